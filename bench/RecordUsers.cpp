// Times the record windows' lists on the synthetic family file: the source editor's citation
// list of the most cited source, the sources window's people list of the repository with the
// most cited sources, and the notes window's users list of the most used note. Arguments: the
// generator (default: the shared one) and the number of persons (default 100,000).
#include "BenchTargets.h"
#include "SyntheticTree.h"
#include "records/EditSource_Citations.h"
#include "records/Notes_Users.h"
#include "records/Sources_Operations.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <unordered_map>

namespace {

double Milliseconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  const std::string generator = argc > 1 ? argv[1] : DefaultGenerator().string();
  const int persons = argc > 2 ? std::atoi(argv[2]) : 100000;
  const std::filesystem::path file = std::filesystem::temp_directory_path() / "zelm-bench-record-users.ged";
  if (!WriteSyntheticFile(generator, persons, file)) {
    std::fprintf(stderr, "the generator %s did not run\n", generator.c_str());
    return 1;
  }
  TFamTree tree;
  TCurrentTreeScope scope(&tree);
  const bool read = ReadBenchmarkFile(tree, file);
  std::filesystem::remove(file);
  if (!read) {
    std::fprintf(stderr, "the synthetic file could not be read\n");
    return 1;
  }
  std::printf("%d persons, %d sources, %d repositories, %d notes\n", tree.individuals.Count(), tree.sources.Count(),
              tree.repositories.Count(), tree.notes.Count());

  std::unordered_map<const TSource*, int> cited;
  tree.ForEachCitationList([&](TSourceCits& citations) {
    for (const TSourceCit* citation : citations) ++cited[citation->source];
  });
  TSource* mostCited = nullptr;
  for (const auto& [source, count] : cited)
    if (source && (!mostCited || count > cited[mostCited])) mostCited = const_cast<TSource*>(source);
  std::unordered_map<const TRepository*, int> repositoryCitations;
  for (const TSource* source : tree.sources)
    if (source->repository) repositoryCitations[source->repository] += cited[source];
  TRepository* busiest = nullptr;
  for (const auto& [repository, count] : repositoryCitations)
    if (!busiest || count > repositoryCitations[busiest]) busiest = const_cast<TRepository*>(repository);
  TNote* mostUsed = nullptr;
  for (TNote* note : tree.notes)
    if (!mostUsed || note->UseCount() > mostUsed->UseCount()) mostUsed = note;

  // A list that opens with its window: at most 500 ms each, as the places window's list.
  TBenchTargets targets;
  auto start = std::chrono::steady_clock::now();
  std::size_t entries = SourceCitationList(&tree, mostCited).size();
  targets.AtMost("citation list of the most cited source, " + std::to_string(entries) + " entries", Milliseconds(start),
                 500, "ms");
  start = std::chrono::steady_clock::now();
  entries = busiest ? FillPeopleList(&tree, {busiest}).size() : 0;
  targets.AtMost(std::string("people list of the busiest repository, ") + std::to_string(entries) + " entries" +
                     (busiest ? "" : " (the file has no repository)"),
                 Milliseconds(start), 500, "ms");
  start = std::chrono::steady_clock::now();
  entries = mostUsed ? NoteUsers(&tree, mostUsed).size() : 0;
  targets.AtMost(std::string("users list of the most used note, ") + std::to_string(entries) + " entries" +
                     (mostUsed ? "" : " (the file has no note)"),
                 Milliseconds(start), 500, "ms");
  return targets.Finish();
}
