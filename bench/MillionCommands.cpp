// The commands a user gives on a family file of a million persons (one made before, named on
// the command line), each timed from the command until its window is shown and the events it
// posted are handled: every list window of the Edit menu, the statistics, the map, the save
// with its progress window, the GEDCOM 6 export, each chart kind that starts from one person
// (from the person in the middle of the file and from a founder with about 10,000 descendants'
// boxes) and, last, the kinds over the whole tree. Each figure says whether it answered within
// a second; the commands above a second must show progress and be cancelable. The person
// selection window is timed as a user works in it: opened, searched by its search row (an
// event with a date, a surname, first names) and marked by its mark menu. With --only, the
// commands whose names hold one of the given words run (the start always runs; for example
// --only EditIslands,EditMedia or --only "search row,chart kind 5 ").
// The sources and notes windows are also timed at what a user does next in them. The word Editing
// runs the person window's commands (open a person, go to the father, a partner and a child,
// change the last name and close, a new person, a delete), the merge, automatic merge and book
// windows, and the PDF of a chart.
//   bench_MillionCommands FILE.ged [--whole-tree] [--only WORD[,WORD...]]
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
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMenu>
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
#include <utility>
#include <vector>

namespace {

double CommandSeconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The words of --only; empty: every command runs.
std::vector<std::string> onlyWords;

bool CommandWanted(const std::string& name) {
  if (onlyWords.empty()) return true;
  for (const std::string& word : onlyWords) {
    if (name.find(word) != std::string::npos) return true;
  }
  return false;
}

void TimeCommand(const std::string& name, const std::function<void()>& command) {
  if (!CommandWanted(name)) return;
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
    std::fprintf(stderr, "usage: bench_MillionCommands FILE.ged [--whole-tree] [--only WORD[,WORD...]]\n");
    return 1;
  }
  const std::filesystem::path file = argv[1];
  bool wholeTree = false;
  for (int i = 2; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--whole-tree") {
      wholeTree = true;
    } else if (argument == "--only" && i + 1 < argc) {
      std::string_view words = argv[++i];
      while (!words.empty()) {
        const std::size_t comma = words.find(',');
        if (comma != 0) onlyWords.emplace_back(words.substr(0, comma));
        words = comma == std::string_view::npos ? std::string_view() : words.substr(comma + 1);
      }
    } else {
      std::fprintf(stderr, "unknown argument %s\n", argv[i]);
      return 1;
    }
  }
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
  {
    const std::vector<std::string> words = std::exchange(onlyWords, {});
    TimeCommand("the start with the file", [&] { StartProgramWindows(mainForm, setupForm); });
    onlyWords = words;
  }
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
    QAction* command = mainForm.Action(QString::fromLatin1(action));
    if (!command) continue;
    TimeCommand(std::string("the command ") + action, [&] { command->trigger(); });
    if (CommandWanted(std::string("the command ") + action)) {
      // The next steps in its window belong to the command.
      const std::vector<std::string> words = std::exchange(onlyWords, {});
      TimeNextSteps(action);
      onlyWords = words;
    }
    mainForm.CloseAllToolWindows();
    QCoreApplication::processEvents();
  }

  if (onlyWords.empty() || std::find(onlyWords.begin(), onlyWords.end(), "Editing") != onlyWords.end()) {
    // The word Editing runs the whole group.
    const std::vector<std::string> words = std::exchange(onlyWords, {});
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
    onlyWords = words;
  }

  TimeCommand("save as GEDCOM (with its progress window)",
              [&] { mainForm.SaveFamilyFile((folder.path() + "/saved.ged").toStdString()); });
  TimeCommand("export as GEDCOM 6", [&] { ExportGEDCOM6(*tree, (folder.path() + "/saved.xml").toStdString(), true); });

  TIndividual* middle = tree->individuals.GetItem(tree->individuals.Count() / 2);
  // The person selection of several persons (as the charts of several persons ask), with the
  // middle person preselected: opened, then its search row used as a user does, then its mark
  // menu on the middle person. A search is timed from the end of the window's pause for typing.
  {
    TIndiNewOrSelectForm* selection = nullptr;
    auto openSelection = [&] {
      selection = new TIndiNewOrSelectForm(&mainForm);
      selection->setAttribute(Qt::WA_DeleteOnClose);
      TPersonSelectRequest request;
      request.mode = 4;
      request.preselected = {middle};
      selection->Prepare(request);
      selection->show();
      if (selection->FillTimer.isActive()) selection->FillTimerTimer();
    };
    auto rows = [&] {
      std::printf("(%d rows, %zu selected) ", selection->RowCount(), selection->SelectedIndividuals().size());
    };
    auto typed = [](QLineEdit* edit, const QString& text) {
      edit->setText(text);
      emit edit->textEdited(text);
    };
    auto search = [&] {
      if (selection->FillTimer.isActive()) selection->FillTimerTimer();
      QCoreApplication::processEvents();
      rows();
    };
    auto clearSearch = [&] {
      typed(selection->EditSearchLastName, QString());
      typed(selection->EditSearchFirstName, QString());
      selection->SetEventOption(SearchNoEvent);
      selection->FillListBox();
    };
    const std::string opening = "the person selection window (several persons)";
    if (CommandWanted(opening)) {
      TimeCommand(opening, [&] {
        openSelection();
        rows();
      });
    } else if (CommandWanted("search row") || CommandWanted("mark menu")) {
      openSelection();
    }
    if (selection) {
      selection->SearchButton->click();
      QCoreApplication::processEvents();
      TimeCommand("search row: Find, birth, date 1850", [&] {
        selection->SetEventOption(SearchFindEvent);
        const int birth = selection->EventCode->findData(static_cast<int>(EventBirth));
        selection->EventCode->setCurrentIndex(birth);
        typed(selection->EventDate, QStringLiteral("1850"));
        selection->EventDateExit();
        search();
      });
      TimeCommand("search row: Find, birth, date ABT 1850", [&] {
        typed(selection->EventDate, QStringLiteral("ABT 1850"));
        selection->EventDateExit();
        search();
      });
      TimeCommand("search row: Missing, burial", [&] {
        selection->SetEventOption(SearchMissingEvent);
        selection->EventCode->setCurrentIndex(selection->EventCode->findData(static_cast<int>(EventBurial)));
        search();
      });
      clearSearch();
      TimeCommand("search row: surname Krüger", [&] {
        typed(selection->EditSearchLastName, QStringLiteral("Krüger"));
        search();
      });
      clearSearch();
      TimeCommand("search row: first names Anna", [&] {
        typed(selection->EditSearchFirstName, QStringLiteral("Anna"));
        search();
      });
      clearSearch();
      // The mark menu on the middle person, selected afresh before each command.
      for (const char* command : {"Alle1", "Vorfahren1", "Nachfahren1", "Verwandte1", "x1", "LDAP1", "Auswahlumkehren1"}) {
        QAction* action = selection->PopupMenu1->findChild<QAction*>(QString::fromLatin1(command));
        if (!action) continue;
        selection->ApplyPreselection();
        QCoreApplication::processEvents();
        if (std::string_view(command) == "LDAP1") questions.textAnswers.push_back(QStringLiteral("Leipzig, Sachsen"));
        TimeCommand("mark menu: " + action->text().toStdString() + " (the middle person selected)", [&] {
          action->trigger();
          rows();
        });
      }
      selection->close();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }

  // The founder is looked for when a chart of the founder is timed.
  bool chartsOfTheFounder = false;
  for (int kind = 1; kind <= 28 && !chartsOfTheFounder; ++kind)
    chartsOfTheFounder = CommandWanted("chart kind " + std::to_string(kind) + " of the founder");
  long founderBoxes = 0;
  TIndividual* founder = chartsOfTheFounder ? FindFounder(*tree, 10000, founderBoxes) : nullptr;
  if (chartsOfTheFounder) std::printf("the founder has %ld descendants' boxes\n", founderBoxes);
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
