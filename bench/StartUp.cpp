// The time from the program's start to its first shown main window with a large family file on
// the command line, beside the time the reader alone takes for that file (what gedcom-probe load
// measures), in one run, so that the window's share of the start shows. Without a number of
// persons it measures 100,000 and 300,000; each figure is the best of three runs.
//   bench_StartUp [generator] [persons...]
#include "BenchTargets.h"
#include "SyntheticTree.h"

#include "app/CmdParam.h"
#include "app/Main.h"
#include "app/Program.h"
#include "app/Questions.h"
#include "app/SetupForm.h"
#include "gedcom/GEDCOMfile.h"
#include "model/GEDCOMclasses.h"
#include "model/ProcessHeap.h"

#include <QApplication>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

double Seconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  SetUpProcessHeap();  // as the program does
  const std::string generator = argc > 1 ? argv[1] : DefaultGenerator().string();
  std::vector<int> sizes;
  for (int i = 2; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
  if (sizes.empty()) sizes = {100000, 300000};
  if (!std::filesystem::exists(generator)) {
    std::fprintf(stderr, "the generator %s is missing (bench_StartUp GENERATOR [persons...])\n", generator.c_str());
    return 1;
  }
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  int qtArgc = 1;
  char* qtArgv[] = {argv[0], nullptr};
  QApplication application(qtArgc, qtArgv);
  QTemporaryDir folder;
  setenv("XDG_CONFIG_HOME", (folder.path() + "/config").toLocal8Bit().constData(), 1);
  TProgramSeams seams;
  TScriptedQuestions questions;  // the reader's question is answered No, as the probe's read does
  SetQuestions(&questions);
  TBenchTargets targets;
  for (int persons : sizes) {
    const std::filesystem::path file = (folder.path() + "/synthetic.ged").toStdString();
    if (!WriteSyntheticFile(generator, persons, file)) {
      std::fprintf(stderr, "cannot run the generator %s\n", generator.c_str());
      return 1;
    }
    double bestRead = 1e9, bestStart = 1e9;
    int individuals = 0;
    for (int run = 0; run < 3; ++run) {
      {
        TFamTree tree;
        TGedcomReadOptions options;
        options.keepUnknownAsNotes = false;
        TGedcomReader reader(tree, options);
        const auto start = std::chrono::steady_clock::now();
        reader.ReadFile(file);
        bestRead = std::min(bestRead, Seconds(start));
      }
      {
        CommandLine() = TCommandLineValues();
        CommandLine().handsOffMode = true;
        CommandLine().commandLineFile = file;
        const auto start = std::chrono::steady_clock::now();
        TMainForm mainForm;
        std::unique_ptr<TSetupForm> setupForm;  // the program's own start of its windows
        StartProgramWindows(mainForm, setupForm);
        QCoreApplication::processEvents();
        bestStart = std::min(bestStart, Seconds(start));
        individuals = mainForm.Tree() ? mainForm.Tree()->individuals.Count() : 0;
        mainForm.close();
      }
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    std::printf("%d persons (%d read): reader alone %.3f s, start to the first shown main window %.3f s\n", persons,
                individuals, bestRead, bestStart);
    targets.AtMost(std::to_string(persons) + " persons, first shown main window / reader alone", bestStart / bestRead,
                   1.2, "times");
  }
  SetQuestions(nullptr);
  return targets.Finish();
}
