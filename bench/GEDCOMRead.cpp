// The first load of a family file in a fresh process, as a user starts the program and opens
// a file: synthetic GEDCOM files of 10,000, 100,000 and 300,000 persons (made by the shared
// generator into a temporary folder) are each loaded and saved by three fresh processes, with
// transparent huge pages available and once more with them switched off for the process. It
// prints the load and save times, the peak memory of the load and of the whole process, and
// the time per million lines, so that a load that is not linear in the file size shows.
//   bench_GEDCOMRead [generator] [persons...]
#include "BenchTargets.h"
#include "gedcom/GEDCOMfile.h"
#include "gedcom/GEDCOMwrite.h"
#include "model/ProcessHeap.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr const char* ChildCommand = "--load-and-save";

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

double PeakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// The anonymous memory of this process on huge pages, in MB.
double HugePageMegabytes() {
  std::ifstream in("/proc/self/smaps_rollup");
  std::string word;
  while (in >> word)
    if (word == "AnonHugePages:") {
      double kilobytes = 0;
      in >> kilobytes;
      return kilobytes / 1024.0;
    }
  return 0;
}

// The child: loads IN, saves it to OUT and writes one line of figures to stdout; the tree is
// left to the end of the process, as the tools do.
int LoadAndSave(const char* in, const char* out) {
  auto started = std::chrono::steady_clock::now();
  TKeptUntilExit<TFamTree> kept;
  TFamTree& tree = *kept;
  TGedcomReadSummary summary;
  {
    TGedcomReadOptions options;
    options.keepUnknownAsNotes = false;
    TGedcomReader reader(tree, options);
    if (!reader.ReadFile(in)) {
      std::fprintf(stderr, "cannot read %s: %s\n", in, reader.Summary().error.c_str());
      return 1;
    }
    summary = reader.Summary();
  }
  double load = Seconds(started);
  double loadPeak = PeakMegabytes();
  double huge = HugePageMegabytes();
  auto saveStarted = std::chrono::steady_clock::now();
  try {
    WriteGEDCOM(tree, out, TGedcomWriteOptions{});
  } catch (const std::exception& error) {
    std::fprintf(stderr, "cannot save %s: %s\n", out, error.what());
    return 1;
  }
  double save = Seconds(saveStarted);
  std::printf("%d %llu %.6f %.6f %.1f %.1f\n", tree.individuals.Count(),
              static_cast<unsigned long long>(summary.linesRead), load, save, loadPeak, huge);
  std::fflush(stdout);
  return 0;
}

struct TRun {
  int individuals = 0;
  unsigned long long lines = 0;
  double load = 0, save = 0, loadPeak = 0, hugePages = 0;
  double processSeconds = 0, processPeak = 0;
};

// One fresh process: this program again, with the child command.
bool RunChild(const std::filesystem::path& file, const std::filesystem::path& saved, bool hugePages, TRun& run) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return false;
  std::fflush(stdout);
  auto started = std::chrono::steady_clock::now();
  pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
    dup2(pipeEnds[1], STDOUT_FILENO);
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    // Kept across exec: the child's heap gets no transparent huge pages at all.
    if (!hugePages && prctl(PR_SET_THP_DISABLE, 1, 0, 0, 0) != 0) _exit(3);
    execl("/proc/self/exe", "bench_GEDCOMRead", ChildCommand, file.c_str(), saved.c_str(), static_cast<char*>(nullptr));
    _exit(4);
  }
  close(pipeEnds[1]);
  std::string output;
  char buffer[256];
  for (ssize_t got; (got = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) output.append(buffer, static_cast<std::size_t>(got));
  close(pipeEnds[0]);
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  run.processSeconds = Seconds(started);
  run.processPeak = static_cast<double>(usage.ru_maxrss) / 1024.0;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
  return std::sscanf(output.c_str(), "%d %llu %lf %lf %lf %lf", &run.individuals, &run.lines, &run.load, &run.save,
                     &run.loadPeak, &run.hugePages) == 6;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  SetUpProcessHeap();
  if (argc == 4 && std::strcmp(argv[1], ChildCommand) == 0) return LoadAndSave(argv[2], argv[3]);

  // The generator lies in the shared folder beside the project, as the test corpus does.
  const std::filesystem::path shared = ZELM_SHARED_DIR;
  std::string generator = argc > 1 ? argv[1] : (shared / "tools" / "gen_gedcom.py").string();
  std::vector<int> sizes;
  for (int i = 2; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
  if (sizes.empty()) sizes = {10000, 100000, 300000};
  constexpr int runs = 3;
  std::filesystem::path folder = std::filesystem::temp_directory_path() / ("zelm-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  std::printf("First load and save in a fresh process, median of %d processes (load times: fastest-slowest)\n", runs);
  int result = 0;
  // The load is linear (the time per million lines of the largest file at most 1.25 times that
  // of the smallest) and, from 100,000 persons, within the million-person budget: 3 s and 2 GiB
  // per million persons.
  TBenchTargets targets;
  for (bool hugePages : {true, false}) {
    double firstRate = 0;
    std::printf("transparent huge pages %s:\n", hugePages ? "available" : "switched off");
    for (int persons : sizes) {
      std::filesystem::path file = folder / ("synthetic-" + std::to_string(persons) + ".ged");
      if (!std::filesystem::exists(file)) {
        std::string command = "python3 '" + generator + "' " + std::to_string(persons) + " > '" + file.string() + "'";
        if (std::system(command.c_str()) != 0) {
          std::fprintf(stderr, "cannot run the generator: %s\n", command.c_str());
          std::filesystem::remove_all(folder);
          return 1;
        }
      }
      std::vector<TRun> done;
      for (int run = 0; run < runs; ++run) {
        TRun figures;
        if (!RunChild(file, folder / "saved.ged", hugePages, figures)) {
          std::fprintf(stderr, "the load of %s failed\n", file.c_str());
          result = 1;
          break;
        }
        done.push_back(figures);
      }
      if (done.empty()) continue;
      auto collect = [&](double TRun::*field) {
        std::vector<double> values;
        for (const TRun& run : done) values.push_back(run.*field);
        return values;
      };
      std::vector<double> loads = collect(&TRun::load);
      double load = Median(loads);
      std::printf("%7d persons %6.1f MB %8llu lines: load %.3f s (%.3f-%.3f), %.3f s per million lines, peak %.0f MiB"
                  " (huge pages %.0f MiB); save %.3f s; process %.3f s, peak %.0f MiB\n",
                  done[0].individuals, static_cast<double>(std::filesystem::file_size(file)) / 1e6, done[0].lines, load,
                  *std::min_element(loads.begin(), loads.end()), *std::max_element(loads.begin(), loads.end()),
                  load / static_cast<double>(done[0].lines) * 1e6, Median(collect(&TRun::loadPeak)),
                  Median(collect(&TRun::hugePages)), Median(collect(&TRun::save)), Median(collect(&TRun::processSeconds)),
                  Median(collect(&TRun::processPeak)));
      const std::string what =
          std::to_string(persons) + " persons" + (hugePages ? "" : " without huge pages");
      const double millions = done[0].individuals / 1e6;
      if (persons >= 100000) {  // below, the process's own start and memory count too much
        targets.AtMost(what + ", load", load, 3.0 * millions, "s");
        targets.AtMost(what + ", peak of the load", Median(collect(&TRun::loadPeak)), 2048.0 * millions, "MiB");
      }
      const double rate = load / static_cast<double>(done[0].lines) * 1e6;
      if (firstRate == 0) {
        firstRate = rate;
      } else {
        targets.AtMost(what + ", time per million lines against the smallest file", rate / firstRate, 1.25, "times");
      }
      std::fflush(stdout);
    }
  }
  std::filesystem::remove_all(folder);
  if (result != 0) return result;
  return targets.Finish();
}
