// The time from the program's start to its first shown main window with a large family file on
// the command line, beside the time the reader alone takes for that file (what gedcom-probe load
// measures), in one run, so that the window's share of the start shows.
//   bench_StartUp [generator] [persons]        (default 100,000 persons)
#include "app/CmdParam.h"
#include "app/Main.h"
#include "app/Program.h"
#include "app/Questions.h"
#include "app/SetupForm.h"
#include "app/SplashForm.h"
#include "gedcom/GEDCOMfile.h"
#include "model/GEDCOMclasses.h"

#include <QApplication>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

double Seconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  const int persons = argc > 2 ? std::atoi(argv[2]) : 100000;
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  int qtArgc = 1;
  char* qtArgv[] = {argv[0], nullptr};
  QApplication application(qtArgc, qtArgv);
  // The generator lies in the shared folder beside the checkout (build/bin/../../../shared).
  const std::filesystem::path shared =
      std::filesystem::path(QCoreApplication::applicationDirPath().toStdString()) / ".." / ".." / ".." / "shared";
  const std::string generator = argc > 1 ? argv[1] : (shared / "tools" / "gen_gedcom.py").lexically_normal().string();
  QTemporaryDir folder;
  setenv("XDG_CONFIG_HOME", (folder.path() + "/config").toLocal8Bit().constData(), 1);
  const std::filesystem::path file = (folder.path() + "/synthetic.ged").toStdString();
  const std::string command = "python3 '" + generator + "' " + std::to_string(persons) + " > '" + file.string() + "'";
  if (std::system(command.c_str()) != 0) {
    std::fprintf(stderr, "cannot run the generator: %s\n", command.c_str());
    return 1;
  }

  TProgramSeams seams;
  TScriptedQuestions questions;  // the reader's question is answered No, as the probe's read does
  SetQuestions(&questions);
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
      auto* splash = new TSplashForm;
      splash->show();
      TSetupForm setupForm;
      mainForm.show();
      mainForm.StartUp();
      QCoreApplication::processEvents();
      bestStart = std::min(bestStart, Seconds(start));
      individuals = mainForm.Tree() ? mainForm.Tree()->individuals.Count() : 0;
      mainForm.close();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  SetQuestions(nullptr);
  std::printf("%d persons (%d read): reader alone %.3f s, start to the first shown main window %.3f s (%.2f times)\n",
              persons, individuals, bestRead, bestStart, bestStart / bestRead);
  return 0;
}
