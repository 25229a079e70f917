// The whole-tree date check of the task advisor on synthetic family files of 10,000 and
// 100,000 persons (made by the shared generator into a temporary folder): each file is read,
// then checked twice (the first run makes the tasks, the second finds them). Prints the times,
// the tasks made and the ratio between the sizes, so that a run that is not linear shows.
//   bench_TaskAdvisor [generator] [persons...]
#include "SyntheticTree.h"

#include "model/Language.h"
#include "model/TaskAdvisor.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

double Seconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path shared = std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "shared";
  std::string generator = argc > 1 ? argv[1] : (shared / "tools" / "gen_gedcom.py").string();
  std::vector<int> sizes;
  for (int i = 2; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
  if (sizes.empty()) sizes = {10000, 100000};
  LoadLanguageFile(LanguageEnglish, {});
  std::filesystem::path folder = std::filesystem::temp_directory_path() / ("zelm-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const TTaskCheckList checks(BuiltInTaskChecks());
  std::vector<double> firstRuns;
  for (int persons : sizes) {
    std::filesystem::path file = folder / ("synthetic-" + std::to_string(persons) + ".ged");
    TFamTree tree;
    if (!WriteSyntheticFile(generator, persons, file) || !ReadBenchmarkFile(tree, file)) {
      std::fprintf(stderr, "cannot make or read the synthetic file of %d persons\n", persons);
      std::filesystem::remove_all(folder);
      return 1;
    }
    const int before = tree.tasks.Count();
    auto start = std::chrono::steady_clock::now();
    bool failed = CheckWholeTree(&tree, checks);
    double first = Seconds(start);
    const int made = tree.tasks.Count() - before;
    start = std::chrono::steady_clock::now();
    CheckWholeTree(&tree, checks);
    double second = Seconds(start);
    firstRuns.push_back(first);
    std::printf("%7d persons, %6d families: first run %.3f s (%d tasks made%s), second run %.3f s (%d made)\n",
                tree.individuals.Count(), tree.families.Count(), first, made, failed ? "" : ", no failure", second,
                tree.tasks.Count() - before - made);
    std::fflush(stdout);
  }
  for (std::size_t i = 1; i < firstRuns.size(); ++i)
    std::printf("%d to %d persons: %.1f times the time\n", sizes[i - 1], sizes[i],
                firstRuns[i - 1] > 0 ? firstRuns[i] / firstRuns[i - 1] : 0.0);
  std::filesystem::remove_all(folder);
  return 0;
}
