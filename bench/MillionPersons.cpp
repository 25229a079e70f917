// A family file of a million persons (a one-name study, a village reconstitution) made by the
// shared generator, measured as a user meets it, each step a figure of its own:
// - the load by the reader, its time and the process's peak memory while it reads;
// - the whole-tree date check of the loaded tree and its save as GEDCOM;
// - the program's start to its first shown main window with the file on the command line, and to
//   the end of its start-up (the whole-tree check and the task window);
// - the person window on the person in the middle of the file;
// - the person selection window until its list holds every person;
// - the descendants chart of a founder with about 10,000 boxes.
// It needs one to two gigabytes and some minutes (most of them the generator's).
//   bench_MillionPersons [persons] [generator]        (default 1,000,000 persons)
//   bench_MillionPersons FILE.ged                      (a file made before, measured as it is)
#include "BenchTargets.h"
#include "FirstPaint.h"
#include "SyntheticTree.h"

#include "app/CmdParam.h"
#include "app/EntryPoints.h"
#include "app/Main.h"
#include "app/Program.h"
#include "app/Questions.h"
#include "app/SetupForm.h"
#include "chart/GraphOutput.h"
#include "gedcom/GEDCOMwrite.h"
#include "model/GEDCOMclasses.h"
#include "model/Language.h"
#include "model/ProcessHeap.h"
#include "model/TaskAdvisor.h"
#include "model/TaskChecks.h"
#include "persons/Indi.h"
#include "persons/IndiNewOrSelect.h"
#include "program/Wiring.h"

#include <QApplication>
#include <QProgressBar>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include <sys/resource.h>

namespace {

double Seconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A field of /proc/self/status in kilobytes ("VmHWM", "VmRSS"); 0 when it cannot be read.
long StatusKilobytes(const std::string& field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(field + ":", 0) == 0) return std::atol(line.c_str() + field.size() + 1);
  return 0;
}

// The processor time of the process so far, user and system.
double ProcessorSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Starts the peak of the process's resident memory afresh at its present size.
void ResetPeakMemory() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
}

// Runs the event loop until `done` holds or `limit` seconds have passed.
template <class Done>
void ProcessEventsUntil(Done done, double limit) {
  const auto start = std::chrono::steady_clock::now();
  while (!done() && Seconds(start) < limit) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

}  // namespace

int main(int argc, char** argv) {
  SetUpProcessHeap();  // as the program does
  const bool given = argc > 1 && std::string_view(argv[1]).ends_with(".ged");
  int persons = argc > 1 && !given ? std::atoi(argv[1]) : 1000000;
  const std::string generator = argc > 2 ? argv[2] : DefaultGenerator().string();
  if (persons <= 0 || (!given && !std::filesystem::exists(generator))) {
    std::fprintf(stderr, "the generator %s is missing (bench_MillionPersons [PERSONS] [GENERATOR])\n",
                 generator.c_str());
    return 1;
  }
  QTemporaryDir folder;
  const std::filesystem::path file =
      given ? std::filesystem::path(argv[1]) : std::filesystem::path((folder.path() + "/million.ged").toStdString());
  const std::filesystem::path saved = (folder.path() + "/saved.ged").toStdString();
  const auto generating = std::chrono::steady_clock::now();
  if (!given && !WriteSyntheticFile(generator, persons, file)) {
    std::fprintf(stderr, "cannot run the generator %s\n", generator.c_str());
    return 1;
  }
  if (!given)
    std::printf("the generator made %ju bytes in %.1f s\n", std::uintmax_t{std::filesystem::file_size(file)},
                Seconds(generating));
  std::fflush(stdout);

  TBenchTargets targets;
  std::string size = std::to_string(persons) + " persons";
  double load = 0;
  {
    // The reader alone, as gedcom-probe load reads; the peak counts from the process as it is.
    const long before = StatusKilobytes("VmRSS");
    ResetPeakMemory();
    TFamTree tree;
    const double processorBefore = ProcessorSeconds();
    const auto start = std::chrono::steady_clock::now();
    if (!ReadBenchmarkFile(tree, file)) {
      std::fprintf(stderr, "cannot read %s\n", file.string().c_str());
      return 1;
    }
    load = Seconds(start);
    const double processor = ProcessorSeconds() - processorBefore;
    const long peak = StatusKilobytes("VmHWM");
    const int read = tree.individuals.Count();
    if (given) {
      persons = read;
      size = std::to_string(persons) + " persons";
    }
    std::printf("%d persons and %d families read with %.3f s of processor time; %.0f bytes per person above the "
                "%ld MB the process held before\n",
                read, tree.families.Count(), processor, (peak - before) * 1024.0 / std::max(read, 1), before / 1024);
    targets.AtMost("load of " + size, load, 3.0, "s");
    targets.AtMost("peak memory of the process while it loads " + size, peak / (1024.0 * 1024.0), 2.0, "GB");

    // The save as fast as the load, before the check adds its tasks; the whole-tree check at 1 s
    // per 100,000 persons (linear).
    auto started = std::chrono::steady_clock::now();
    WriteGEDCOM(tree, saved, TGedcomWriteOptions{});
    const double save = Seconds(started);
    std::printf("saved %ju bytes\n", std::uintmax_t{std::filesystem::file_size(saved)});
    targets.AtMost("save of " + size, save, 3.0, "s");
    LoadLanguageFile(LanguageEnglish, {});
    const TTaskCheckList checks(BuiltInTaskChecks());
    const int tasksBefore = tree.tasks.Count();
    started = std::chrono::steady_clock::now();
    CheckWholeTree(&tree, checks);
    const double check = Seconds(started);
    std::printf("the whole-tree check made %d tasks\n", tree.tasks.Count() - tasksBefore);
    targets.AtMost("whole-tree check of " + size, check, persons / 100000.0, "s");
  }
  std::filesystem::remove(saved);

  // The program's own windows.
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  int qtArgc = 1;
  char* qtArgv[] = {argv[0], nullptr};
  QApplication application(qtArgc, qtArgv);
  ConnectProgram();
  setenv("XDG_CONFIG_HOME", (folder.path() + "/config").toLocal8Bit().constData(), 1);
  TProgramSeams seams;
  TScriptedQuestions questions;  // the reader's question is answered No, as the probe's read does
  SetQuestions(&questions);
  {
    CommandLine() = TCommandLineValues();
    CommandLine().handsOffMode = true;
    CommandLine().commandLineFile = file;
    auto started = std::chrono::steady_clock::now();
    TMainForm mainForm;
    TFirstPaintClock firstPaint(mainForm);
    std::unique_ptr<TSetupForm> setupForm;  // the program's own start of its windows
    StartProgramWindows(mainForm, setupForm);
    QCoreApplication::processEvents();
    const double done = Seconds(started);
    TFamTree* tree = mainForm.Tree();
    if (!tree || tree->individuals.Count() == 0 || !firstPaint.Painted()) {
      std::fprintf(stderr, "the program did not open %s\n", file.string().c_str());
      return 1;
    }
    const double start = std::chrono::duration<double>(*firstPaint.Painted() - started).count();
    std::printf("start to the first shown main window: %.2f times the load; the start-up done (the whole-tree check "
                "and the task window included) after %.2f s\n",
                start / load, done);
    targets.AtMost("start to the first shown main window with " + size, start, 1.2 * load, "s");

    TIndividual* middle = tree->individuals.GetItem(tree->individuals.Count() / 2);
    started = std::chrono::steady_clock::now();
    PersonEntryPoints().OpenPersonWindow(middle);
    QCoreApplication::processEvents();
    const double personWindow = Seconds(started);
    targets.Holds("the person window shows the person in the middle of the file",
                  PersonWindow() && PersonWindow()->isVisible());
    targets.AtMost("the person window on the person in the middle of " + size, personWindow, 0.5, "s");

    // The selection as the person window's "edit person" opens it, with that person preselected;
    // the list is filled without the window's pause for typing.
    started = std::chrono::steady_clock::now();
    auto* selection = new TIndiNewOrSelectForm(&mainForm);
    selection->setAttribute(Qt::WA_DeleteOnClose);
    TPersonSelectRequest request;
    request.mode = 2;
    request.preselected = {middle};
    selection->Prepare(request);
    selection->show();
    if (selection->FillTimer.isActive()) selection->FillTimerTimer();
    ProcessEventsUntil([&] { return selection->RowCount() > 0 && !selection->ProgressBar->isVisible(); }, 120);
    const double selectionWindow = Seconds(started);
    std::printf("the person selection window lists %d persons, %zu selected\n", selection->RowCount(),
                selection->SelectedIndividuals().size());
    targets.AtMost("the person selection window with its list of " + size, selectionWindow, 2.0, "s");
    selection->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    long founderBoxes = 0;
    TIndividual* founder = FindFounder(*tree, 10000, founderBoxes);
    if (!founder) {
      targets.Holds("a founder with about 10,000 descendants' boxes", false);
    } else {
      started = std::chrono::steady_clock::now();
      std::shared_ptr<TGraphOutput> output = mainForm.CreateChartOutput(2, {founder}, 0);
      IOpenedChartWindow* window = ChartEntryPoints().CreateChartWindow();
      if (!output || !window || !mainForm.LoadChartLayout(*output, "Standard")) {
        targets.Holds("the descendants chart opens", false);
      } else {
        window->SetOutput(output, false);
        window->InitChart();
        mainForm.AddChartWindow(window->Widget());
        window->Widget()->show();
        window->SetBusy(false);
        QCoreApplication::processEvents();
        const double chart = Seconds(started);
        targets.AtMost("the descendants chart of a founder with " + std::to_string(founderBoxes) + " boxes", chart, 2.0,
                       "s");
        window->Widget()->close();
      }
    }
    if (PersonWindow()) PersonWindow()->close();
    mainForm.close();
  }
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  SetQuestions(nullptr);
  return targets.Finish();
}
