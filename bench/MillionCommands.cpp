// The commands a user gives on a family file of a million persons (one made before, named on
// the command line), each timed from the command until its window is shown and the events it
// posted are handled: every list window of the Edit menu, the statistics, the map, the save
// with its progress window, the GEDCOM 6 export, each chart kind that starts from one person
// (from the person in the middle of the file and from a founder with about 10,000 descendants'
// boxes) and, last, the kinds over the whole tree. Each figure says whether it answered within
// a second; the commands above a second must show progress and be cancelable. With --only, just
// the named commands of the menus run (for example --only EditIslands,EditMedia). The sources
// and notes windows are also timed at what a user does next in them. The word Editing runs the
// person window's commands (open a person, go to the father, a partner and a child, change the
// last name and close, a new person, a delete), the merge, automatic merge and book windows,
// and the PDF of a chart.
//   bench_MillionCommands FILE.ged [--whole-tree] [--only ACTION[,ACTION...]]
#include "SyntheticTree.h"

#include "app/CmdParam.h"
#include "app/EntryPoints.h"
#include "app/Main.h"
#include "app/Program.h"
#include "app/Questions.h"
#include "app/SetupForm.h"
#include "app/controls/KorpListBox.h"
#include "app/WindowRegistry.h"
#include "chartwindow/Graph.h"
#include "chart/GraphOutput.h"
#include "gedcom/GEDCOM6file.h"
#include "model/GEDCOMclasses.h"
#include "model/ProcessHeap.h"
#include "persons/Indi.h"
#include "persons/IndiNewOrSelect.h"
#include "persons/MergeAuto.h"
#include "program/Wiring.h"
#include "records/Notes.h"
#include "records/Sources.h"

#include <QAction>
#include <QApplication>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QModelIndex>
#include <QPushButton>
#include <QString>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace {

double CommandSeconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void TimeCommand(const std::string& name, const std::function<void()>& command) {
  std::printf("%-62s ", name.c_str());
  std::fflush(stdout);
  const auto start = std::chrono::steady_clock::now();
  command();
  QCoreApplication::processEvents();
  const double seconds = CommandSeconds(start);
  std::printf("%7.3f s %s\n", seconds, seconds <= 1.0 ? "within 1 s" : "ABOVE 1 s");
  std::fflush(stdout);
}

// What a user does next in the sources and notes windows, each step timed as a command.
void TimeNextSteps(std::string_view action) {
  if (TSourcesForm* sources = action == "EditSources" ? SourcesWindow() : nullptr) {
    const QModelIndex repository = sources->TreeModel->index(0, 0);
    const QModelIndex source = sources->TreeModel->index(0, 0, repository);
    auto select = [sources](const QModelIndex& index) {
      sources->TreeView->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    };
    if (source.isValid()) TimeCommand("  then a click on the repository's first source", [&] { select(source); });
    TimeCommand("  then typing \"Kirchenbuch M\" to find a source", [&] {
      sources->TreeView->keyboardSearch(QStringLiteral("Kirchenbuch M"));
    });
    if (repository.isValid()) TimeCommand("  then a click on the repository again", [&] { select(repository); });
  }
  if (TNotesForm* notes = action == "EditNotes" ? NotesWindow() : nullptr) {
    TimeCommand("  then a click on the last note", [&] { notes->Listbox->setCurrentRow(notes->Listbox->count() - 1); });
    TimeCommand("  then the search for \"Weber\"", [&] {
      notes->ButtonSearchClick();
      notes->Edit1->setText(QStringLiteral("Weber"));
      notes->FillTimerTimer();
    });
    TimeCommand("  then the search closed", [&] {
      notes->ButtonSearchClick();
      notes->FillTimerTimer();
    });
    TimeCommand("  then the deletion of the selected note", [&] { notes->ButtonDeleteNoteClick(); });
  }
}

}  // namespace

int main(int argc, char** argv) {
  SetUpProcessHeap();
  if (argc < 2 || !std::string_view(argv[1]).ends_with(".ged")) {
    std::fprintf(stderr, "usage: bench_MillionCommands FILE.ged [--whole-tree] [--only ACTION[,ACTION...]]\n");
    return 1;
  }
  const std::filesystem::path file = argv[1];
  bool wholeTree = false;
  std::vector<std::string> only;
  for (int i = 2; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--whole-tree") {
      wholeTree = true;
    } else if (argument == "--only" && i + 1 < argc) {
      for (const QString& name : QString::fromLocal8Bit(argv[++i]).split(u',', Qt::SkipEmptyParts))
        only.push_back(name.toStdString());
    } else {
      std::fprintf(stderr, "unknown argument %s\n", argv[i]);
      return 1;
    }
  }
  const auto chosen = [&only](const char* action) {
    return only.empty() || std::find(only.begin(), only.end(), action) != only.end();
  };
  QTemporaryDir folder;
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  int qtArgc = 1;
  char* qtArgv[] = {argv[0], nullptr};
  QApplication application(qtArgc, qtArgv);
  ConnectProgram();
  setenv("XDG_CONFIG_HOME", (folder.path() + "/config").toLocal8Bit().constData(), 1);
  TProgramSeams seams;
  TScriptedQuestions questions;
  questions.defaultAnswer = TMessageAnswer::No;
  SetQuestions(&questions);
  CommandLine() = TCommandLineValues();
  CommandLine().handsOffMode = true;
  CommandLine().commandLineFile = file;
  TMainForm mainForm;
  std::unique_ptr<TSetupForm> setupForm;
  TimeCommand("the start with the file", [&] { StartProgramWindows(mainForm, setupForm); });
  TFamTree* tree = mainForm.Tree();
  if (!tree || tree->individuals.Count() == 0) {
    std::fprintf(stderr, "the program did not open %s\n", file.string().c_str());
    return 1;
  }
  Windows().Close(TSingleWindow::TaskWindow);

  for (const char* action :
       {"EditLocations", "EditSources", "EditNotes", "EditMedia", "EditLastNames", "EditFirstNames", "EditOccupations",
        "EditReligions", "EditNationalities", "EditEducation", "EditTitles", "EditIslands", "EditEventTypes",
        "EditWitnessRoles", "EditMarriageTypes", "EditMap", "EditTasks", "FileStatus"}) {
    QAction* command = chosen(action) ? mainForm.Action(QString::fromLatin1(action)) : nullptr;
    if (!command) continue;
    TimeCommand(std::string("the command ") + action, [&] { command->trigger(); });
    TimeNextSteps(action);
    mainForm.CloseAllToolWindows();
    QCoreApplication::processEvents();
  }

  if (chosen("Editing")) {
    // A person near the middle of the file with a father, a partner and a child, so that each
    // jump of the person window has somewhere to go.
    TIndividual* person = nullptr;
    for (int index = tree->individuals.Count() / 2; index < tree->individuals.Count() && !person; ++index) {
      TIndividual* candidate = tree->individuals.GetItem(index);
      for (int family = 0; family < candidate->GetFamilyCount(); ++family) {
        TFamily* partnership = candidate->GetFamily(family);
        if (candidate->GetFather() && partnership->husband && partnership->wife && partnership->children.GetCount() > 0)
          person = candidate;
      }
    }
    const auto personWindow = [] { return dynamic_cast<TIndiForm*>(Windows().Get(TSingleWindow::PersonWindow)); };
    if (person) {
      TimeCommand("the person window of a person", [&] { mainForm.OpenPersonWindow(person); });
      if (TIndiForm* form = personWindow()) {
        TimeCommand("the person window: go to the father", [&] { form->GotoFatherClick(); });
        mainForm.OpenPersonWindow(person);
        QCoreApplication::processEvents();
        TimeCommand("the person window: go to the partner", [&] { form->ButtonGotoMarriedClick(); });
        mainForm.OpenPersonWindow(person);
        QCoreApplication::processEvents();
        TimeCommand("the person window: go to a child", [&] { form->ButtonGotoChildClick(); });
        mainForm.OpenPersonWindow(person);
        QCoreApplication::processEvents();
        form->Lastname->setText(form->Lastname->text() + QStringLiteral("x"));
        TimeCommand("the person window closed after a change of the last name", [&] { form->close(); });
      }
    }
    // The new person: the selection window's Create, then the person window of the new person.
    QTimer creator;
    QObject::connect(&creator, &QTimer::timeout, [&creator] {
      for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* select = dynamic_cast<TIndiNewOrSelectForm*>(widget);
        if (!select || !select->isVisible()) continue;
        creator.stop();
        select->Lastname->setText(QStringLiteral("Newcomer"));
        select->Firstname->setText(QStringLiteral("Anna"));
        select->SetSex('F');
        select->CreateButton->click();
      }
    });
    creator.start(1);
    if (QAction* command = mainForm.Action(QStringLiteral("EditIndiNew")))
      TimeCommand("the command EditIndiNew (selection window, Create)", [&] { command->trigger(); });
    creator.stop();
    Windows().Close(TSingleWindow::PersonWindow);
    QCoreApplication::processEvents();
    // The delete after the selection and the question: the same steps as the command.
    TIndividual* victim = tree->individuals.GetItem(tree->individuals.Count() / 3);
    mainForm.OpenPersonWindow(victim);
    QCoreApplication::processEvents();
    TimeCommand("the delete of the person shown", [&] {
      mainForm.IndividualDeleted(victim);
      tree->DeleteIndividual(victim);
      mainForm.RefreshAllWindows();
      mainForm.UpdateActionStates();
    });
    Windows().Close(TSingleWindow::PersonWindow);
    QCoreApplication::processEvents();
    // The duplicate search runs under its progress window with Cancel: the time of its first
    // step and how far it came in 5 s, then its Cancel.
    auto searchStart = std::chrono::steady_clock::now();
    double firstStep = -1;
    int lastPercent = 0;
    bool cancelled = false;
    TMergeAutoForm::SearchProgressHook() = [&](int percent) {
      if (firstStep < 0) firstStep = CommandSeconds(searchStart);
      lastPercent = percent;
      if (CommandSeconds(searchStart) > 5)
        if (TMergeAutoForm* form = MergeAutoForm()) form->stopSearch = cancelled = true;
    };
    for (const char* action : {"EditIndiMerge", "EditAutoMerge", "BookCreate"}) {
      QAction* command = mainForm.Action(QString::fromLatin1(action));
      if (!command) continue;
      searchStart = std::chrono::steady_clock::now();
      TimeCommand(std::string("the command ") + action, [&] { command->trigger(); });
      mainForm.CloseAllToolWindows();
      QCoreApplication::processEvents();
    }
    TMergeAutoForm::SearchProgressHook() = nullptr;
    if (cancelled)
      std::printf("the duplicate search: first progress step after %.3f s, %d %% done in 5 s, then cancelled\n",
                  firstStep, lastPercent);
    else
      std::printf("the duplicate search: first progress step after %.3f s, finished\n", firstStep);
    if (person) {
      std::shared_ptr<TGraphOutput> output = mainForm.CreateChartOutput(1, {person}, 0);
      IOpenedChartWindow* window = ChartEntryPoints().CreateChartWindow();
      if (output && window && mainForm.LoadChartLayout(*output, "Standard")) {
        window->SetOutput(output, false);
        window->InitChart();
        mainForm.AddChartWindow(window->Widget());
        window->Widget()->show();
        window->SetBusy(false);
        QCoreApplication::processEvents();
        if (auto* graph = dynamic_cast<TGraphForm*>(window->Widget()))
          TimeCommand("chart kind 1 of the person saved as PDF",
                      [&] { graph->SaveToFile((folder.path() + "/chart.pdf").toStdString()); });
      }
      mainForm.CloseAllToolWindows();
      QCoreApplication::processEvents();
    }
  }

  if (!only.empty()) {
    tree->SetModified(false);
    mainForm.close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    SetQuestions(nullptr);
    return 0;
  }
  TimeCommand("save as GEDCOM (with its progress window)",
              [&] { mainForm.SaveFamilyFile((folder.path() + "/saved.ged").toStdString()); });
  TimeCommand("export as GEDCOM 6", [&] { ExportGEDCOM6(*tree, (folder.path() + "/saved.xml").toStdString(), true); });

  TIndividual* middle = tree->individuals.GetItem(tree->individuals.Count() / 2);
  long founderBoxes = 0;
  TIndividual* founder = FindFounder(*tree, 10000, founderBoxes);
  std::printf("the founder has %ld descendants' boxes\n", founderBoxes);
  // Each chart's steps: the chart built, its layout loaded, the window made, shown and painted.
  auto chart = [&](int kind, TIndividual* person) {
    std::vector<TIndividual*> start;
    if (person) start.push_back(person);
    auto step = std::chrono::steady_clock::now();
    std::string steps;
    auto stepDone = [&](const char* name) {
      steps += std::string(" ") + name + " " + std::to_string(static_cast<int>(CommandSeconds(step) * 1000)) + " ms";
      step = std::chrono::steady_clock::now();
    };
    std::shared_ptr<TGraphOutput> output = mainForm.CreateChartOutput(kind, start, 0);
    stepDone("built");
    IOpenedChartWindow* window = ChartEntryPoints().CreateChartWindow();
    if (!output || !window || !mainForm.LoadChartLayout(*output, "Standard")) return;
    stepDone("layout");
    window->SetOutput(output, false);
    window->InitChart();
    stepDone("window");
    mainForm.AddChartWindow(window->Widget());
    window->Widget()->show();
    window->SetBusy(false);
    QCoreApplication::processEvents();
    stepDone("shown");
    std::printf("(%s) ", steps.c_str() + 1);
  };
  for (int kind : {1, 2, 3, 4, 5, 6, 7, 8, 9, 12, 13, 14, 16, 17, 18, 19, 20}) {
    for (TIndividual* person : {middle, founder}) {
      if (!person) continue;
      TimeCommand("chart kind " + std::to_string(kind) + (person == middle ? " of the middle person" : " of the founder"),
                  [&] { chart(kind, person); });
      mainForm.CloseAllToolWindows();
      QCoreApplication::processEvents();
    }
  }
  if (wholeTree) {
    for (int kind : {10, 11, 21, 22, 23, 24, 25, 26}) {
      TimeCommand("chart kind " + std::to_string(kind) + " over the whole tree", [&] { chart(kind, nullptr); });
      mainForm.CloseAllToolWindows();
      QCoreApplication::processEvents();
    }
  }
  tree->SetModified(false);
  mainForm.close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  SetQuestions(nullptr);
  return 0;
}
