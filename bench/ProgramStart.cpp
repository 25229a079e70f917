// The start of the real program as a user starts it: the zelm executable beside this benchmark
// runs as a child process with a generated family file on its command line, in a fresh
// temporary HOME each time, on the offscreen platform and, where Xvfb is installed, on an X
// server of its own without a window manager and with openbox. The program writes its start's
// steps on standard error (ZELM_START_STEPS=1), each from its own clock since the process began:
// the splash painted, each status text and progress step painted, the read's beginning, the main
// window painted with the family, the start-up done (the whole-tree check and its window
// included). Each start alternates with a fresh `gedcom-probe load` of the same file, the
// reader's whole process; the figures are the medians of five such pairs, after one pair that
// is left out (the first runs after the generator find fresh memory, which this machine gives
// slower than memory a process used just before: the figures are of reused memory).
//   bench_ProgramStart [persons...]        (default 10000 100000 300000 1000000)
#include "BenchTargets.h"
#include "SyntheticTree.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// A child process with its standard error on a pipe (standard output goes to /dev/null).
struct TChild {
  pid_t pid = -1;
  int errorPipe = -1;
};

std::vector<std::string> EnvironmentWith(const std::map<std::string, std::string>& changes) {
  std::vector<std::string> result;
  for (char** entry = environ; *entry; ++entry) {
    const std::string_view text(*entry);
    const std::string name(text.substr(0, text.find('=')));
    if (!changes.contains(name)) result.emplace_back(text);
  }
  for (const auto& [name, value] : changes)
    if (!value.empty()) result.push_back(name + "=" + value);
  return result;
}

std::optional<TChild> Spawn(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                            bool keepStandardError = true) {
  int pipeEnds[2];
  if (pipe2(pipeEnds, O_CLOEXEC) != 0) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  if (keepStandardError)
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 2);
  else
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv, envp;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  for (const std::string& entry : environment) envp.push_back(const_cast<char*>(entry.c_str()));
  envp.push_back(nullptr);
  TChild child;
  const int error = posix_spawn(&child.pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(pipeEnds[1]);
  if (error != 0) {
    close(pipeEnds[0]);
    return std::nullopt;
  }
  child.errorPipe = pipeEnds[0];
  return child;
}

// Reads the child's standard error line by line until it closes or `limitSeconds` pass; each
// line goes to `onLine`, which may return true to stop reading early.
template <typename OnLine>
void ReadLines(TChild& child, double limitSeconds, OnLine onLine) {
  const auto start = Clock::now();
  std::string pending;
  char buffer[4096];
  for (;;) {
    const double left = limitSeconds - SecondsSince(start);
    if (left <= 0) return;
    pollfd poller{child.errorPipe, POLLIN, 0};
    if (poll(&poller, 1, static_cast<int>(left * 1000) + 1) <= 0) {
      if (errno == EINTR) continue;
      return;
    }
    const ssize_t got = read(child.errorPipe, buffer, sizeof buffer);
    if (got <= 0) return;
    pending.append(buffer, static_cast<std::size_t>(got));
    for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
      const std::string line = pending.substr(0, end);
      pending.erase(0, end + 1);
      if (onLine(line)) return;
    }
  }
}

// Waits for the child; its peak resident memory in bytes.
long long Finish(TChild& child) {
  if (child.errorPipe >= 0) close(child.errorPipe);
  child.errorPipe = -1;
  int status = 0;
  rusage usage{};
  while (wait4(child.pid, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  return static_cast<long long>(usage.ru_maxrss) * 1024;
}

// One run of the reader's whole process: its time and peak memory; nothing when it failed.
struct TReaderRun {
  double seconds = 0;
  long long peakBytes = 0;
};

std::optional<TReaderRun> RunReader(const std::string& probe, const std::filesystem::path& file,
                                    const std::vector<std::string>& environment) {
  const auto start = Clock::now();
  std::optional<TChild> child = Spawn({probe, "load", file.string()}, environment, false);
  if (!child) return std::nullopt;
  TReaderRun run;
  run.peakBytes = Finish(*child);
  run.seconds = SecondsSince(start);
  return run;
}

// The steps of one start, in the program's own seconds since its process began.
struct TStartRun {
  std::optional<double> splash, readBegins, mainWindow, done;
  std::vector<std::pair<double, std::string>> painted;  // every painted step up to the main window, in order
  long long peakBytes = 0;
};

std::optional<TStartRun> RunProgram(const std::string& program, const std::filesystem::path& file,
                                    const std::vector<std::string>& environment) {
  std::optional<TChild> child = Spawn({program, file.string()}, environment);
  if (!child) return std::nullopt;
  TStartRun run;
  constexpr std::string_view prefix = "zelm-start ";
  ReadLines(*child, 120, [&run, prefix](const std::string& line) {
    if (!line.starts_with(prefix)) return false;
    char* rest = nullptr;
    const double seconds = std::strtod(line.c_str() + prefix.size(), &rest);
    std::string step = rest && *rest == ' ' ? std::string(rest + 1) : std::string();
    if (step == "splash painted") run.splash = seconds;
    if (step == "file read begins") run.readBegins = seconds;
    if (step == "start-up done") {
      run.done = seconds;
      return true;
    }
    const bool paintedStep = step == "splash painted" || step.starts_with("status painted") ||
                             step.starts_with("progress painted") || step == "main window painted with the family";
    if (paintedStep && !run.mainWindow) run.painted.emplace_back(seconds, step);
    if (step == "main window painted with the family" && !run.mainWindow) run.mainWindow = seconds;
    return false;
  });
  kill(child->pid, SIGKILL);  // the program keeps running after its start: the family stays open
  run.peakBytes = Finish(*child);
  return run;
}

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// A display of its own: an Xvfb server, and openbox on it when asked for.
class TDisplay {
 public:
  ~TDisplay() {
    for (TChild* child : {&windowManager_, &server_}) {
      if (child->pid > 0) {
        kill(child->pid, SIGTERM);
        Finish(*child);
      }
    }
  }

  // Starts the server; false when Xvfb cannot be started.
  bool Start(const std::filesystem::path& xvfb) {
    int pipeEnds[2];
    if (pipe2(pipeEnds, 0) != 0) return false;
    std::optional<TChild> server = Spawn({xvfb.string(), "-displayfd", std::to_string(pipeEnds[1]), "-screen", "0",
                                          "1600x1200x24", "-nolisten", "tcp"},
                                         EnvironmentWith({}), false);
    close(pipeEnds[1]);
    if (!server) {
      close(pipeEnds[0]);
      return false;
    }
    server_ = *server;
    close(server_.errorPipe);
    server_.errorPipe = pipeEnds[0];
    std::string number;
    ReadLines(server_, 10, [&number](const std::string& line) {
      number = line;
      return true;
    });
    close(server_.errorPipe);
    server_.errorPipe = -1;
    if (number.empty()) return false;
    name_ = ":" + number;
    return true;
  }

  // Starts openbox on the display and gives it a moment to take the screen.
  bool StartWindowManager(const std::filesystem::path& openbox, const std::filesystem::path& home) {
    std::optional<TChild> manager =
        Spawn({openbox.string(), "--sm-disable"}, EnvironmentWith({{"DISPLAY", name_}, {"HOME", home.string()}}), false);
    if (!manager) return false;
    windowManager_ = *manager;
    close(windowManager_.errorPipe);
    windowManager_.errorPipe = -1;
    usleep(1500 * 1000);
    return waitpid(windowManager_.pid, nullptr, WNOHANG) == 0;
  }

  const std::string& Name() const { return name_; }

 private:
  TChild server_, windowManager_;
  std::string name_;
};

std::filesystem::path FindProgram(const char* name) {
  const char* path = std::getenv("PATH");
  std::string_view folders = path ? path : "/usr/bin:/bin";
  while (!folders.empty()) {
    const std::size_t colon = folders.find(':');
    const std::filesystem::path candidate = std::filesystem::path(folders.substr(0, colon)) / name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    if (colon == std::string_view::npos) break;
    folders.remove_prefix(colon + 1);
  }
  return {};
}

struct TPlatform {
  std::string title;
  std::string qtPlatform;
  bool windowManager = false;
};

}  // namespace

int main(int argc, char** argv) {
  std::vector<int> sizes;
  for (int i = 1; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
  if (sizes.empty()) sizes = {10000, 100000, 300000, 1000000};
  const std::filesystem::path binaries = std::filesystem::absolute(argv[0]).parent_path();
  const std::string program = (binaries / "zelm").string(), probe = (binaries / "gedcom-probe").string();
  const std::string generator = DefaultGenerator().string();
  for (const std::string& needed : {program, probe, generator}) {
    if (!std::filesystem::exists(needed)) {
      std::fprintf(stderr, "%s is missing\n", needed.c_str());
      return 1;
    }
  }
  char folderTemplate[] = "/tmp/bench_ProgramStart.XXXXXX";
  if (!mkdtemp(folderTemplate)) return 1;
  const std::filesystem::path folder = folderTemplate;

  std::vector<TPlatform> platforms{{"offscreen", "offscreen", false}};
  const std::filesystem::path xvfb = FindProgram("Xvfb"), openbox = FindProgram("openbox");
  TDisplay plainDisplay, managedDisplay;
  std::string plainName, managedName;
  if (xvfb.empty()) {
    std::printf("Xvfb is not installed: the X server's starts are left out (scripts/setup installs it)\n");
  } else {
    if (plainDisplay.Start(xvfb)) {
      platforms.push_back({"Xvfb without a window manager", "xcb", false});
      plainName = plainDisplay.Name();
    }
    std::filesystem::create_directories(folder / "openbox-home");
    if (openbox.empty()) {
      std::printf("openbox is not installed: the start under a window manager is left out (scripts/setup installs it)\n");
    } else if (managedDisplay.Start(xvfb) && managedDisplay.StartWindowManager(openbox, folder / "openbox-home")) {
      platforms.push_back({"Xvfb with openbox", "xcb", true});
      managedName = managedDisplay.Name();
    } else {
      std::printf("openbox did not start: the start under a window manager is left out\n");
    }
  }
  std::printf("load average at the beginning %s\n", LoadAverage().c_str());
  std::printf("each figure is the median of 5 pairs of a reader's process and a start, taking turns, after one pair left "
              "out: every run follows another on the same file, so the figures are of reused memory\n");
  std::fflush(stdout);

  TBenchTargets targets;
  const std::filesystem::path file = folder / "synthetic.ged";
  for (const int persons : sizes) {
    if (!WriteSyntheticFile(generator, persons, file)) {
      std::fprintf(stderr, "cannot run the generator %s\n", generator.c_str());
      return 1;
    }
    for (const TPlatform& platform : platforms) {
      const std::string what = std::to_string(persons) + " persons, " + platform.title;
      std::vector<double> reader, readerPeak, splash, readBegins, firstStep, longestWait, mainWindow, done,
          mainRatio, doneRatio, startPeak;
      bool splashFirst = true;
      int failed = 0, number = 0;
      std::string longestWaitStep;  // the steps around the longest wait of all runs
      double longestOfAll = 0;
      for (int pair = 0; pair < 6; ++pair) {
        const std::filesystem::path home = folder / ("home" + std::to_string(++number));
        std::filesystem::create_directories(home);
        const std::vector<std::string> environment = EnvironmentWith(
            {{"HOME", home.string()},
             {"XDG_CONFIG_HOME", ""},
             {"XDG_DATA_HOME", ""},
             {"XDG_CACHE_HOME", ""},
             {"XDG_RUNTIME_DIR", home.string()},
             {"QT_QPA_PLATFORM", platform.qtPlatform},
             {"DISPLAY", platform.qtPlatform != "xcb" ? "" : platform.windowManager ? managedName : plainName},
             {"ZELM_START_STEPS", "1"}});
        const std::optional<TReaderRun> read = RunReader(probe, file, environment);
        const std::optional<TStartRun> start = RunProgram(program, file, environment);
        std::error_code ignored;
        std::filesystem::remove_all(home, ignored);
        if (pair == 0) continue;  // the warm-up pair
        if (!read || !start || !start->splash || !start->readBegins || !start->mainWindow || !start->done) {
          ++failed;
          continue;
        }
        reader.push_back(read->seconds);
        readerPeak.push_back(static_cast<double>(read->peakBytes) / 1e9);
        startPeak.push_back(static_cast<double>(start->peakBytes) / 1e9);
        splash.push_back(*start->splash);
        readBegins.push_back(*start->readBegins);
        splashFirst = splashFirst && *start->splash < *start->readBegins;
        std::optional<double> first;
        double wait = 0;
        std::string waitedFor;
        for (std::size_t i = 0; i < start->painted.size(); ++i) {
          if (!first && start->painted[i].second.starts_with("progress painted")) first = start->painted[i].first;
          if (i > 0 && start->painted[i].first - start->painted[i - 1].first > wait) {
            wait = start->painted[i].first - start->painted[i - 1].first;
            waitedFor = start->painted[i - 1].second + " to " + start->painted[i].second;
          }
        }
        firstStep.push_back(first ? *first - *start->splash : 1e9);
        longestWait.push_back(wait);
        if (wait >= longestOfAll) {
          longestOfAll = wait;
          longestWaitStep = waitedFor;
        }
        mainWindow.push_back(*start->mainWindow);
        done.push_back(*start->done);
        mainRatio.push_back(*start->mainWindow / read->seconds);
        doneRatio.push_back(*start->done / read->seconds);
      }
      std::printf("== %s ==\n", what.c_str());
      if (failed > 0) {
        targets.Holds(what + ": every start reported its steps (" + std::to_string(failed) + " of 5 did not)", false);
        if (reader.empty()) continue;
      }
      std::printf("reader alone (gedcom-probe load, whole process) %.3f s, peak %.2f GB; start: splash painted %.3f s, "
                  "the read begins %.3f s, main window with the family %.3f s, start-up done %.3f s, peak %.2f GB\n",
                  Median(reader), Median(readerPeak), Median(splash), Median(readBegins), Median(mainWindow),
                  Median(done), Median(startPeak));
      targets.Holds(what + ": the splash is painted before the read begins (every start)", splashFirst);
      targets.AtMost(what + ": first progress step after the splash", Median(firstStep), 0.3, "s");
      targets.AtMost(what + ": longest wait between painted steps until the main window (the longest of all: " +
                         std::to_string(longestOfAll).substr(0, 5) + " s, " + longestWaitStep + ")",
                     Median(longestWait), 0.5, "s");
      targets.AtMost(what + ": main window painted with the family / reader", Median(mainRatio), 1.2, "times");
      targets.AtMost(what + ": start-up done / reader", Median(doneRatio), 1.5, "times");
      if (platform.qtPlatform == "offscreen") {
        if (persons == 100000) targets.AtMost(what + ": reader alone", Median(reader), 0.3, "s");
        if (persons == 1000000) targets.AtMost(what + ": reader alone", Median(reader), 2.5, "s");
        if (persons == 1000000) targets.AtMost(what + ": reader's peak memory", Median(readerPeak), 2.0, "GB");
      }
    }
  }
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  return targets.Finish();
}
