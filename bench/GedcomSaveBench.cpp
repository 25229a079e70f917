// Load and save times and peak memory of synthetic family files.
//   bench_GedcomSaveBench [PERSONS...]   (default 10000 100000 300000)
// Each size runs in a child process of its own, so that its peak memory is its own. The files
// are made with ../shared/tools/gen_gedcom.py in a temporary folder.
#include "BenchTargets.h"
#include "gedcom/GEDCOMfile.h"
#include "gedcom/GEDCOMwrite.h"
#include "model/GEDCOMclasses.h"
#include "model/ProcessHeap.h"
#include "SyntheticTree.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// The exit code of a run that missed a target.
constexpr int MissedCode = 3;

int Run(int persons, const std::filesystem::path& folder) {
  auto source = folder / ("bench-" + std::to_string(persons) + ".ged");
  if (!WriteSyntheticFile(DefaultGenerator().string(), persons, source)) {
    std::fprintf(stderr, "cannot run %s\n", DefaultGenerator().string().c_str());
    return 1;
  }
  TFamTree tree;
  TGedcomReadOptions options;
  options.keepUnknownAsNotes = false;
  auto started = std::chrono::steady_clock::now();
  if (!TGedcomReader(tree, options).ReadFile(source)) return 1;
  double load = Seconds(started);
  auto target = folder / ("saved-" + std::to_string(persons) + ".ged");
  started = std::chrono::steady_clock::now();
  WriteGEDCOM(tree, target, TGedcomWriteOptions{});
  double save = Seconds(started);
  started = std::chrono::steady_clock::now();
  WriteGEDCOM(tree, target, TGedcomWriteOptions{});
  double second = Seconds(started);
  started = std::chrono::steady_clock::now();
  std::size_t bytes = WriteGEDCOMToString(tree, "x.ged", TGedcomWriteOptions{}).size();
  double memory = Seconds(started);
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("%7d persons  %6.1f MB  load %.3f s  save %.3f s (again %.3f s, %.2f x load; lines alone %.3f s, %.1f MB)"
              "  peak %.0f MB\n",
              persons, std::filesystem::file_size(source) / 1e6, load, save, second, save / load, memory, bytes / 1e6,
              usage.ru_maxrss / 1024.0);
  // From 100,000 persons within the million-person budget: 3 s per million persons for the load
  // and the save (the peak holds a saved text as well; bench_GEDCOMRead holds the load's peak).
  TBenchTargets targets;
  const double millions = tree.individuals.Count() / 1e6;
  const std::string what = std::to_string(persons) + " persons";
  if (persons >= 100000) {  // below, the process's own start and memory count too much
    targets.AtMost(what + ", load", load, 3.0 * millions, "s");
    targets.AtMost(what + ", save", save, 3.0 * millions, "s");
  }
  std::fflush(stdout);
  return targets.AllMet() ? 0 : MissedCode;
}

}  // namespace

int main(int argc, char** argv) {
  SetUpProcessHeap();  // as the program does
  std::vector<int> sizes;
  for (int i = 1; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
  if (sizes.empty()) sizes = {10000, 100000, 300000};
  auto folder = std::filesystem::temp_directory_path() / ("zelm-save-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  int result = 0;
  TBenchTargets targets;
  for (int persons : sizes) {
    std::fflush(stdout);
    pid_t child = fork();
    if (child == 0) {
      int code = Run(persons, folder);
      std::fflush(stdout);
      _exit(code);
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == MissedCode) {
      targets.Holds("the targets of " + std::to_string(persons) + " persons", false);
    } else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      result = 1;
    } else if (persons >= 100000) {
      targets.Holds("the targets of " + std::to_string(persons) + " persons", true);
    }
  }
  std::filesystem::remove_all(folder);
  if (result != 0) return result;
  return targets.Finish();
}
