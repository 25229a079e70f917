// Fills the person selection's candidate list for the synthetic family file: every person
// with its sort key, then sorted (with byte keys and with the keys of a German collation);
// then the same with a surname search and with an event search; each list also collected and
// sorted in one step, as the selection window fills its list. Arguments: the generator
// (default: the shared one) and the number of persons (default 100,000); a GEDCOM file (a name
// ending in .ged) in place of the generator is read as it is.
#include "BenchTargets.h"
#include "SyntheticTree.h"
#include "gedcom/PersonCandidates.h"
#include "model/Platform.h"
#include "model/ProcessHeap.h"
#include "model/qt/SystemLocale.h"

#include <QLocale>

#include <algorithm>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

double Milliseconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The selection window's list of a large file fills within half a second.
TBenchTargets targets;

void Fill(const TFamTree& tree, const char* what, const TIndividualPredicate& predicate) {
  const auto start = std::chrono::steady_clock::now();
  TCandidates list;
  CollectCandidates(&tree, list, predicate, {}, nullptr, {}, nullptr, nullptr);
  const double collected = Milliseconds(start);
  SortCandidates(list);
  std::printf("%-32s %7zu candidates: collected in %7.1f ms, sorted in %7.1f ms, %7.1f ms in all\n", what, list.size(),
              collected, Milliseconds(start) - collected, Milliseconds(start));
  targets.AtMost(std::string(what) + ", collected and sorted", Milliseconds(start), 500, "ms");
  // As the selection window fills its list: both steps in one.
  const auto together = std::chrono::steady_clock::now();
  TCandidates joined;
  CollectSortedCandidates(&tree, joined, predicate, nullptr, {}, nullptr);
  std::printf("%-32s %7zu candidates: collected and sorted in one in %7.1f ms\n", what, joined.size(),
              Milliseconds(together));
  targets.Holds(std::string(what) + ", the same list collected and sorted in one",
                joined.size() == list.size() &&
                    std::equal(joined.begin(), joined.end(), list.begin(), [](const TCandidate& a, const TCandidate& b) {
                      return a.individual == b.individual && a.sortKey == b.sortKey;
                    }));
  targets.AtMost(std::string(what) + ", collected and sorted in one", Milliseconds(together), 500, "ms");
}

}  // namespace

int main(int argc, char** argv) {
  SetUpProcessHeap();  // as the program does
  const std::string generator = argc > 1 ? argv[1] : DefaultGenerator().string();
  const int persons = argc > 2 ? std::atoi(argv[2]) : 100000;
  const bool given = std::string_view(generator).ends_with(".ged");
  const std::filesystem::path file =
      given ? std::filesystem::path(generator) : std::filesystem::temp_directory_path() / "zelm-bench-candidates.ged";
  if (!given && !WriteSyntheticFile(generator, persons, file)) {
    std::fprintf(stderr, "the generator %s did not run\n", generator.c_str());
    return 1;
  }
  TFamTree tree;
  TCurrentTreeScope scope(&tree);
  const bool read = ReadBenchmarkFile(tree, file);
  if (!given) std::filesystem::remove(file);
  if (!read) {
    std::fprintf(stderr, "the synthetic file could not be read\n");
    return 1;
  }
  std::printf("%d persons\n", tree.individuals.Count());

  Fill(tree, "everybody", {});
  {
    // The program's own locale: the sort keys of the user's collation (German here).
    TSystemLocale german(QLocale(QLocale::German, QLocale::Germany));
    ScopedLocale scope(german);
    Fill(tree, "everybody, German collation", {});
  }
  Search.LastName = "S*";
  Fill(tree, "surname S*", PreparedSearchPredicate());  // as the selection window searches
  Search.LastName.clear();
  Search.EventOption = SearchFindEvent;
  Search.EventCode = EventBirth;
  ParseGedcomDate(Search.EventDate, "ABT 1850");
  Fill(tree, "born about 1850", PreparedSearchPredicate());
  Search.EventOption = SearchMissingEvent;
  Search.EventCode = EventBurial;
  Fill(tree, "without burial", PreparedSearchPredicate());
  return targets.Finish();
}
