// The whole-tree date check of the task advisor on synthetic family files of 10,000 and
// 100,000 persons (made by the shared generator into a temporary folder). The program checks a
// tree right after its read at its start: each file is read and checked nine times so, each
// time in a process of its own, the sizes taking turns; the medians of these runs and their
// ratio have the targets. Then each file is read and checked nine times in this process, where
// each read follows the freeing of the tree before (as when another file is opened), and the
// first tree of each size is checked once more (the run finds the tasks). Prints the medians,
// the ratios between the sizes, and whether the tasks made are those the check has always made
// for these files: their list in the form of `gedcom-probe tasks` has a known fingerprint for
// each size the generator makes by default.
//   bench_TaskAdvisor [generator] [persons...]
//   bench_TaskAdvisor --one-check FILE         (one read and check; prints the check's seconds)
//   bench_TaskAdvisor --task-list FILE         (one read and check, then the task list's refresh
//                                               as the task window makes it: prints the seconds
//                                               of the check, of closing the fixed tasks and of
//                                               listing them in each order)
#include "BenchTargets.h"
#include "SyntheticTree.h"

#include "model/Language.h"
#include "model/ProcessHeap.h"
#include "model/ResearchTasks.h"
#include "model/TaskAdvisor.h"
#include "model/TextRoutines.h"
#include "model/Windows1252.h"

#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace {

double Seconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The check of 10,000 persons takes about 10 ms, which a busy moment of the machine easily
// doubles: the median of nine runs holds still where that of three does not.
constexpr int FreshRuns = 9;

// One read and check of the file in a new process of this program; negative when it failed.
double CheckInNewProcess(const std::filesystem::path& file) {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return -1;
  const std::string command = "'" + self.string() + "' --one-check '" + file.string() + "'";
  FILE* child = ::popen(command.c_str(), "r");
  if (!child) return -1;
  double seconds = -1;
  if (std::fscanf(child, "%lf", &seconds) != 1) seconds = -1;
  return ::pclose(child) == 0 ? seconds : -1;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// FNV-1a over the tasks from `first` on, as `gedcom-probe tasks` lists them (without its last
// line): record, check, priority, title and text, each link shown as the linked person's place.
std::uint64_t TaskListFingerprint(const TFamTree& tree, int first) {
  std::unordered_map<const void*, std::string> names;
  std::unordered_map<AnsiString, const TIndividual*> byGuid;
  int position = 0;
  for (const TIndividual* person : tree.individuals) {
    names[person] = "INDI#" + std::to_string(++position);
    for (int i = 0; i < person->GetGUIDCount(); ++i) byGuid.try_emplace(person->GetGUIDText(i), person);
  }
  position = 0;
  for (const TFamily* family : tree.families) names[family] = "FAM#" + std::to_string(++position);
  auto name = [&](const void* record) -> std::string {
    if (!record) return "-";
    auto found = names.find(record);
    return found == names.end() ? "?" : found->second;
  };
  std::uint64_t hash = 1469598103934665603ull;
  auto add = [&](const std::string& text) {
    for (unsigned char c : text) hash = (hash ^ c) * 1099511628211ull;
  };
  for (int i = first; i < tree.tasks.Count(); ++i) {
    const TTask* task = tree.tasks.GetItem(i);
    add(name(task->subject) + " check " + std::to_string(task->checkNumber) + " priority " +
        std::to_string(task->priority) + "\n");
    add("  title: " + Windows1252::ToUtf8(task->title) + "\n");
    for (const AnsiString& line : task->text) {
      AnsiString shown;
      std::size_t at = 0;
      for (;;) {
        std::size_t start = line.find("HREF=\"", at);
        if (start == AnsiString::npos) break;
        start += 6;
        std::size_t end = line.find('"', start);
        if (end == AnsiString::npos) break;
        shown += line.substr(at, start - at);
        AnsiView target = AnsiView(line).substr(start, end - start);
        if (target.starts_with("UID")) {
          auto found = byGuid.find(UpperCaseText(target.substr(3)));
          shown += name(found == byGuid.end() ? nullptr : found->second);
        } else {
          shown += AnsiString(target);
        }
        at = end;
      }
      shown += line.substr(at);
      add("  text: " + Windows1252::ToUtf8(shown) + "\n");
    }
  }
  return hash;
}

// The fingerprints of the tasks the check makes for the generator's files (seed 1), taken
// from `gedcom-probe tasks` of the check as it was before it was made linear.
const std::map<int, std::uint64_t> KnownFingerprints = {
    {10000, 0xc110cebe48632b17ull},
    {100000, 0x0b5ac5dd630aa97eull},
};

}  // namespace

int main(int argc, char** argv) {
  SetUpProcessHeap();  // as the program does
  if (argc == 3 && std::string_view(argv[1]) == "--one-check") {
    LoadLanguageFile(LanguageEnglish, {});
    const TTaskCheckList checks(BuiltInTaskChecks());
    TFamTree tree;
    if (!ReadBenchmarkFile(tree, argv[2])) return 1;
    const auto start = std::chrono::steady_clock::now();
    CheckWholeTree(&tree, checks);
    std::printf("%.9f\n", Seconds(start));
    return 0;
  }
  if (argc == 3 && std::string_view(argv[1]) == "--task-list") {
    LoadLanguageFile(LanguageEnglish, {});
    const TTaskCheckList checks(BuiltInTaskChecks());
    TFamTree tree;
    if (!ReadBenchmarkFile(tree, argv[2])) return 1;
    auto start = std::chrono::steady_clock::now();
    CheckWholeTree(&tree, checks);
    std::printf("whole-tree check: %.3f s (%d tasks)\n", Seconds(start), tree.tasks.Count());
    start = std::chrono::steady_clock::now();
    const int closed = CloseFixedAutoTasks(tree, checks);
    std::printf("closing the fixed tasks: %.3f s (%d closed)\n", Seconds(start), closed);
    for (int order : {TaskOrderPriority, TaskOrderDate, TaskOrderRepository}) {
      start = std::chrono::steady_clock::now();
      const std::size_t listed = ListedTasks(tree, false, "*", order).size();
      std::printf("listing in order %d: %.3f s (%zu tasks)\n", order, Seconds(start), listed);
    }
    return 0;
  }
  std::string generator = argc > 1 ? argv[1] : DefaultGenerator().string();
  std::vector<int> sizes;
  for (int i = 2; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
  if (sizes.empty()) sizes = {10000, 100000};
  if (!std::filesystem::exists(generator)) {
    std::fprintf(stderr, "the generator %s is missing (bench_TaskAdvisor GENERATOR [persons...])\n", generator.c_str());
    return 1;
  }
  LoadLanguageFile(LanguageEnglish, {});
  std::filesystem::path folder = std::filesystem::temp_directory_path() / ("zelm-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const TTaskCheckList checks(BuiltInTaskChecks());
  TBenchTargets targets;
  // What one size's runs found.
  struct TSizeRuns {
    int persons = 0;
    std::filesystem::path file;
    std::vector<double> startUp;  // each in a process of its own
    std::vector<double> fresh;    // in this process
    std::uint64_t fingerprint = 0;
    int made = 0, individuals = 0, families = 0;
    double second = 0;
  };
  std::vector<TSizeRuns> runs;
  for (int persons : sizes) {
    TSizeRuns size;
    size.persons = persons;
    size.file = folder / ("synthetic-" + std::to_string(persons) + ".ged");
    if (!WriteSyntheticFile(generator, persons, size.file)) {
      std::fprintf(stderr, "cannot make the synthetic file of %d persons\n", persons);
      std::filesystem::remove_all(folder);
      return 1;
    }
    runs.push_back(std::move(size));
  }
  // The sizes take turns, run by run: the speed of this machine changes from minute to minute
  // by as much as half, and the ratio between the sizes is only sound where both medians come
  // from the same minutes.
  for (int run = 0; run < FreshRuns; ++run) {
    for (TSizeRuns& size : runs) {
      const double seconds = CheckInNewProcess(size.file);
      if (seconds < 0) {
        std::fprintf(stderr, "cannot check the synthetic file of %d persons in a new process\n", size.persons);
        std::filesystem::remove_all(folder);
        return 1;
      }
      size.startUp.push_back(seconds);
    }
  }
  for (int run = 0; run < FreshRuns; ++run) {
    for (TSizeRuns& size : runs) {
      TFamTree tree;
      if (!ReadBenchmarkFile(tree, size.file)) {
        std::fprintf(stderr, "cannot read the synthetic file of %d persons\n", size.persons);
        std::filesystem::remove_all(folder);
        return 1;
      }
      const int before = tree.tasks.Count();
      auto start = std::chrono::steady_clock::now();
      CheckWholeTree(&tree, checks);
      size.fresh.push_back(Seconds(start));
      size.made = tree.tasks.Count() - before;
      size.individuals = tree.individuals.Count();
      size.families = tree.families.Count();
      if (run == 0) {
        size.fingerprint = TaskListFingerprint(tree, before);
        start = std::chrono::steady_clock::now();
        CheckWholeTree(&tree, checks);
        size.second = Seconds(start);
        if (tree.tasks.Count() - before != size.made) std::printf("the second run made tasks\n");
      }
    }
  }
  std::vector<double> medians, reopenMedians;
  for (const TSizeRuns& size : runs) {
    medians.push_back(Median(size.startUp));
    reopenMedians.push_back(Median(size.fresh));
    std::printf("%7d persons, %6d families: %d tasks made (fingerprint %016" PRIx64 "), a second run %.3f s\n",
                size.individuals, size.families, size.made, size.fingerprint, size.second);
    const std::string name = std::to_string(size.persons) + " persons";
    const std::string runsText = " (median of " + std::to_string(FreshRuns) + ", each in a new process)";
    if (size.persons == 100000) {
      targets.AtMost("whole-tree check of " + name + runsText, medians.back(), 1.0, "s");
    } else {
      std::printf("whole-tree check of %s%s: %.4f s\n", name.c_str(), runsText.c_str(), medians.back());
    }
    std::printf("whole-tree check of %s read after another tree was freed (median of %d): %.4f s\n", name.c_str(),
                FreshRuns, reopenMedians.back());
    if (auto known = KnownFingerprints.find(size.persons); known != KnownFingerprints.end()) {
      targets.Holds("the tasks of " + name + " are those made before", size.fingerprint == known->second);
    }
  }
  for (std::size_t i = 1; i < medians.size(); ++i) {
    const double sizeRatio = static_cast<double>(sizes[i]) / sizes[i - 1];
    const std::string between = std::to_string(sizes[i - 1]) + " to " + std::to_string(sizes[i]) + " persons";
    const double ratio = medians[i - 1] > 0 ? medians[i] / medians[i - 1] : 0.0;
    targets.AtMost(between + ", times the time", ratio, sizeRatio * 1.1, "times");
    const double reopenRatio = reopenMedians[i - 1] > 0 ? reopenMedians[i] / reopenMedians[i - 1] : 0.0;
    std::printf("%s, times the time of a tree read after another was freed: %.3f times\n", between.c_str(), reopenRatio);
  }
  std::filesystem::remove_all(folder);
  return targets.Finish();
}
