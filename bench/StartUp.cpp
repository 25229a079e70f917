// The time from the program's start to its first shown main window with a large family file on
// the command line (its first paint with the family, the splash gone), beside the time the reader
// alone takes for that file (what gedcom-probe load measures), in one run, so that the window's
// share of the start shows; and the time until the start-up is done, the whole-tree check and the
// task window included. Without a number of persons it measures 100,000 and 300,000; each figure
// is the best of seven runs (the first reads of a process find its memory fresh, and a busy
// machine slows a run now and then). A GEDCOM file (a name ending in .ged) in place of a number
// is measured as it is, without the generator.
//   bench_StartUp [generator] [persons or file.ged...]
#include "BenchTargets.h"
#include "FirstPaint.h"
#include "SyntheticTree.h"

#include "app/CmdParam.h"
#include "app/Main.h"
#include "app/Program.h"
#include "app/Questions.h"
#include "app/SetupForm.h"
#include "gedcom/GEDCOMfile.h"
#include "model/GEDCOMclasses.h"
#include "model/ProcessHeap.h"
#include "program/Wiring.h"

#include <QApplication>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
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
  std::vector<std::filesystem::path> givenFiles;
  for (int i = 2; i < argc; ++i) {
    if (std::string_view(argv[i]).ends_with(".ged"))
      givenFiles.emplace_back(argv[i]);
    else
      sizes.push_back(std::atoi(argv[i]));
  }
  if (sizes.empty() && givenFiles.empty()) sizes = {100000, 300000};
  if (!sizes.empty() && !std::filesystem::exists(generator)) {
    std::fprintf(stderr, "the generator %s is missing (bench_StartUp GENERATOR [persons...])\n", generator.c_str());
    return 1;
  }
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  int qtArgc = 1;
  char* qtArgv[] = {argv[0], nullptr};
  QApplication application(qtArgc, qtArgv);
  ConnectProgram();  // as the program does: the start runs the whole-tree check and opens the task window
  QTemporaryDir folder;
  setenv("XDG_CONFIG_HOME", (folder.path() + "/config").toLocal8Bit().constData(), 1);
  TProgramSeams seams;
  TScriptedQuestions questions;  // the reader's question is answered No, as the probe's read does
  SetQuestions(&questions);
  TBenchTargets targets;
  const std::size_t runs = sizes.size() + givenFiles.size();
  for (std::size_t index = 0; index < runs; ++index) {
    const bool given = index >= sizes.size();
    const std::filesystem::path file =
        given ? givenFiles[index - sizes.size()] : std::filesystem::path((folder.path() + "/synthetic.ged").toStdString());
    if (!given && !WriteSyntheticFile(generator, sizes[index], file)) {
      std::fprintf(stderr, "cannot run the generator %s\n", generator.c_str());
      return 1;
    }
    double bestRead = 1e9, bestStart = 1e9, bestDone = 1e9;
    int individuals = 0;
    for (int run = 0; run < 7; ++run) {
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
        TFirstPaintClock firstPaint(mainForm);
        std::unique_ptr<TSetupForm> setupForm;  // the program's own start of its windows
        StartProgramWindows(mainForm, setupForm);
        QCoreApplication::processEvents();
        bestDone = std::min(bestDone, Seconds(start));
        if (firstPaint.Painted())
          bestStart = std::min(bestStart, std::chrono::duration<double>(*firstPaint.Painted() - start).count());
        individuals = mainForm.Tree() ? mainForm.Tree()->individuals.Count() : 0;
        mainForm.close();
      }
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    const std::string what = given ? file.filename().string() : std::to_string(sizes[index]) + " persons";
    std::printf("%s (%d read): reader alone %.3f s, start to the first shown main window %.3f s, start-up done (the "
                "whole-tree check and the task window included) %.3f s\n",
                what.c_str(), individuals, bestRead, bestStart, bestDone);
    targets.AtMost(what + ", first shown main window / reader alone", bestStart / bestRead, 1.2, "times");
  }
  SetQuestions(nullptr);
  return targets.Finish();
}
