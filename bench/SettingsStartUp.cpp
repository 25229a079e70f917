// The start of the program with a settings file of 100,000 sections (1.9 MB, as years of use
// and other programs' sections can make it) beside the start with a small one: the time from
// the start to the first shown main window with a small family file, and the time of one
// thousand reads of a setting. The store keeps the parsed file, so the large file costs its one
// reading. The store trusts its copy only of a file that has not changed for a few seconds, as a
// program's start finds its settings; so each run waits until its file is that old.
//   bench_SettingsStartUp [sections]        (default 100,000)
#include "BenchTargets.h"

#include "app/CmdParam.h"
#include "app/Main.h"
#include "app/Program.h"
#include "app/Questions.h"
#include "app/SetupForm.h"
#include "model/GEDCOMclasses.h"
#include "model/ProcessHeap.h"
#include "model/RegistryFuncs.h"

#include <QApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdint>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <time.h>

namespace {

double Seconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

void WriteSettings(const std::filesystem::path& folder, int sections) {
  std::filesystem::create_directories(folder / "Korp");
  std::ofstream out(folder / "Korp" / "Zelm.conf", std::ios::binary);
  out << "[Zelm]\r\nDontShowWelcomeForm=1\r\n";
  for (int i = 0; i < sections; ++i) out << "[Other" << i << "]\r\nKey=" << i << "\r\n";
}

// Waits until the settings file below `folder` has not changed for 4 s, so that the store trusts
// the copy it parses (a copy of a fresher file is parsed again at each read).
void WaitUntilQuiet(const std::filesystem::path& folder) {
  const std::filesystem::path file = folder / "Korp" / "Zelm.conf";
  for (;;) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) return;
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    if (now.tv_sec - std::max(info.st_mtim.tv_sec, info.st_ctim.tv_sec) >= 4) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
}

// Uses the settings below `folder` from now on, as a new start of the program finds them.
void UseSettings(const std::filesystem::path& folder) {
  WaitUntilQuiet(folder);
  setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
  SetSettingsBackend(std::make_unique<TFileSettingsBackend>(TSettingsLocations::FromEnvironment("/nonexistent/zelm")));
}

}  // namespace

int main(int argc, char** argv) {
  SetUpProcessHeap();  // as the program does
  const int sections = argc > 1 ? std::atoi(argv[1]) : 100000;
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  int qtArgc = 1;
  char* qtArgv[] = {argv[0], nullptr};
  QApplication application(qtArgc, qtArgv);
  const std::filesystem::path family = std::filesystem::path(ZELM_SHARED_DIR) / "corpus" / "gedcom" / "royal92.ged";
  if (!std::filesystem::exists(family)) {
    std::fprintf(stderr, "the family file %s is missing\n", family.c_str());
    return 1;
  }
  QTemporaryDir folder;
  const std::filesystem::path small = (folder.path() + "/small").toStdString();
  const std::filesystem::path large = (folder.path() + "/large").toStdString();
  WriteSettings(small, 3);
  WriteSettings(large, sections);
  std::printf("settings files: %ju and %ju bytes\n", std::uintmax_t{std::filesystem::file_size(small / "Korp" / "Zelm.conf")},
              std::uintmax_t{std::filesystem::file_size(large / "Korp" / "Zelm.conf")});

  TProgramSeams seams;
  TScriptedQuestions questions;
  SetQuestions(&questions);
  auto startUp = [&](const std::filesystem::path& settings) {
    UseSettings(settings);
    CommandLine() = TCommandLineValues();
    CommandLine().handsOffMode = true;
    CommandLine().commandLineFile = family;
    const auto start = std::chrono::steady_clock::now();
    double seconds = 0;
    {
      TMainForm mainForm;
      std::unique_ptr<TSetupForm> setupForm;  // the program's own start of its windows
      StartProgramWindows(mainForm, setupForm);
      QCoreApplication::processEvents();
      seconds = Seconds(start);
      mainForm.close();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return seconds;
  };
  auto reads = [&](const std::filesystem::path& settings) {
    UseSettings(settings);
    const auto start = std::chrono::steady_clock::now();
    int found = 0;
    for (int i = 0; i < 1000; ++i) found += ReadSettingInt("Windows", "Main" + std::to_string(i % 7), 0) == 0;
    return found == 1000 ? Seconds(start) : -1.0;
  };
  std::vector<double> smallStarts, largeStarts, smallReads, largeReads;
  for (int run = 0; run < 3; ++run) {
    smallStarts.push_back(startUp(small));
    largeStarts.push_back(startUp(large));
    smallReads.push_back(reads(small));
    largeReads.push_back(reads(large));
  }
  SetQuestions(nullptr);
  TBenchTargets targets;
  std::printf("medians of 3 runs; start with royal92.ged\n");
  std::printf("start to the first shown main window, small settings file: %.3f s\n", Median(smallStarts));
  std::printf("start to the first shown main window, %d sections: %.3f s\n", sections, Median(largeStarts));
  targets.AtMost("start with the large settings file less the start with the small one",
                 Median(largeStarts) - Median(smallStarts), 1.0, "s");
  std::printf("1000 reads of a setting, small settings file: %.4f s\n", Median(smallReads));
  targets.AtMost("1000 reads of a setting, " + std::to_string(sections) + " sections", Median(largeReads), 0.1, "s");
  return targets.Finish();
}
