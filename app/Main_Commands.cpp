// The main window's commands beyond the File menu: the person commands, the single tool
// windows, the chart and list commands with the choice of the persons they start from, the
// home page and the installer, the Window menu and Close All.
#include "app/Actions.h"
#include "app/CharacterSet.h"
#include "app/ComponentDownload.h"
#include "app/EntryPoints.h"
#include "app/ExportWizard.h"
#include "app/Guard.h"
#include "app/Main.h"
#include "app/SetupForm.h"
#include "app/ShellOpen.h"
#include "app/WaitCursor.h"
#include "app/WindowRegistry.h"
#include "chart/GraphFactory.h"
#include "model/GEDCOMclasses.h"
#include "model/Language.h"
#include "model/ShellServices.h"
#include "model/qt/AnsiQString.h"
#include "model/qt/TranslateForm.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QMenu>

#include <unordered_set>

namespace {

// The caption colour of the person selection of the main window's commands.
const QColor SelectionCaptionColour(0, 128, 128);

TPersonSelectRequest PersonRequest(int mode) {
  TPersonSelectRequest request;
  request.mode = mode;
  request.captionColour = SelectionCaptionColour;
  request.caption = AnsiToQString(LangText(5010));
  request.sexPreset = 2;
  return request;
}

// The individual the person window shows, nullptr when none or no person window.
TIndividual* PersonWindowIndividual() {
  const auto& shown = PersonEntryPoints().ShownIndividual;
  return shown ? shown() : nullptr;
}

bool AsksForOne(int kind) { return (kind >= 1 && kind <= 9) || (kind >= 12 && kind <= 14); }
bool AsksForSeveral(int kind) { return kind >= 16 && kind <= 20; }
constexpr int EventsKind = 15;
// The hint of a Window-menu entry for an open window.
constexpr int WindowEntryHintText = 31305;

// The single tool window of each command.
struct TToolWindowCommand {
  const char* action;
  TSingleWindow window;
  bool closesWelcome;
};
constexpr TToolWindowCommand ToolWindowCommands[] = {
    {"EditIndiMerge", TSingleWindow::MergeWindow, true},
    {"EditAutoMerge", TSingleWindow::AutoMergeWindow, true},
    {"EditLocations", TSingleWindow::PlacesWindow, true},
    {"EditSources", TSingleWindow::SourcesWindow, true},
    {"EditNotes", TSingleWindow::NotesWindow, true},
    {"EditMedia", TSingleWindow::MediaWindow, true},
    {"EditMap", TSingleWindow::MapWindow, true},
    {"EditTasks", TSingleWindow::TaskWindow, true},
    {"BookCreate", TSingleWindow::BookComposer, true},
    {"CharacterTable", TSingleWindow::CharacterTable, true},
    // The value indexes, modes 1 to 11.
    {"EditLastNames", TSingleWindow::LastNamesIndex, false},
    {"EditFirstNames", TSingleWindow::FirstNamesIndex, false},
    {"EditOccupations", TSingleWindow::OccupationsIndex, false},
    {"EditReligions", TSingleWindow::ReligionsIndex, false},
    {"EditNationalities", TSingleWindow::NationalitiesIndex, false},
    {"EditEducation", TSingleWindow::EducationsIndex, false},
    {"EditTitles", TSingleWindow::TitlesIndex, false},
    {"EditIslands", TSingleWindow::IslandsIndex, false},
    {"EditEventTypes", TSingleWindow::EventTypesIndex, false},
    {"EditWitnessRoles", TSingleWindow::WitnessRolesIndex, false},
    {"EditMarriageTypes", TSingleWindow::MarriageTypesIndex, false},
};

// A window the Window menu lists: a visible top-level window of the program other than the
// main window (menus, tool tips and the splash are not windows here).
bool IsListedWindow(QWidget* widget, const QWidget* main) {
  if (widget == main || !widget->isVisible() || qobject_cast<QMenu*>(widget)) return false;
  switch (widget->windowType()) {
    case Qt::Window:
    case Qt::Dialog:
    case Qt::Tool: return true;
    default: return false;
  }
}

QString EntryText(const QString& caption) {
  QString text = caption;
  return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

}  // namespace

void TMainForm::ConnectCommands() {
  SetActionHandler(QStringLiteral("EditIndiNew"), [this] { EditIndiNewExecute(); });
  SetActionHandler(QStringLiteral("EditIndiEdit"), [this] { EditIndiEditExecute(); });
  SetActionHandler(QStringLiteral("EditIndiFind"), [this] { EditIndiFindExecute(); });
  SetActionHandler(QStringLiteral("EditIndiDelete"), [this] { EditIndiDeleteExecute(); });
  for (const TToolWindowCommand& command : ToolWindowCommands) {
    const TSingleWindow window = command.window;
    const bool closesWelcome = command.closesWelcome;
    SetActionHandler(QString::fromLatin1(command.action), [this, window, closesWelcome] {
      if (closesWelcome) CloseWelcomeWindow();
      Windows().Open(window);
    });
  }
  for (const TActionSpec& spec : MainActionSpecs()) {
    if (spec.chartKind == 0) continue;
    const int kind = spec.chartKind;
    SetActionHandler(QString::fromLatin1(spec.name), [this, kind] { OpenChartWindow(kind); });
  }
  ConnectCharacterTable();
  SetActionHandler(QStringLiteral("EditPreferences"), [] {
    if (TSetupForm* setup = SetupForm()) setup->exec();
  });
  SetActionHandler(QStringLiteral("HelpInstallToThisComputer"), [this] { HelpInstallToThisComputerExecute(); });
  SetActionHandler(QStringLiteral("HelpDownload"), [] { RunComponentDownload(); });
  SetActionHandler(QStringLiteral("FileExportWizard"), [this] {
    CloseWelcomeWindow();
    StoreOpenEditors();
    RunExportWizard();
  });
  SetActionHandler(QStringLiteral("EditSubmitter"), [this] {
    CloseWelcomeWindow();
    if (const auto& edit = RecordEditorEntryPoints().EditSubmitter) edit();
  });
  // The preferences window and the download window connect their commands
  // themselves; the status, error report, manual and welcome commands
  // come with their windows.

  CreateChartOutput = [this](int kind, const std::vector<TIndividual*>& startList, int eventType) {
    TEventTypeSet eventTypes;
    if (eventType > 0 && static_cast<std::size_t>(eventType) < eventTypes.size()) eventTypes.set(static_cast<std::size_t>(eventType));
    return CreateGraphOutput(kind, startList, eventTypes, {}, &layoutContext_);
  };
  LoadChartLayout = [](TGraphOutput& output, const AnsiString& name) { return output.LoadLayout(name); };
}

// ---------------------------------------------------------------------------------------
// Charts

bool TMainForm::SelectIndividualsForKind(int kind, std::vector<TIndividual*>& startList, int& eventType) {
  startList.clear();
  eventType = 0;
  TIndividual* preset = PersonWindowIndividual();
  if (AsksForOne(kind)) {
    TPersonSelectRequest request = PersonRequest(2);
    if (preset) request.preselected.push_back(preset);
    TIndividual* chosen = SelectOrCreateIndividual(request);
    if (!chosen) return false;
    startList.push_back(chosen);
    return true;
  }
  if (AsksForSeveral(kind)) {
    TPersonSelectRequest request = PersonRequest(4);
    if (preset) request.preselected.push_back(preset);
    startList = SelectOrCreateSeveralIndividuals(request);
    return !startList.empty();
  }
  if (kind == EventsKind) {
    const auto& select = ChartEntryPoints().SelectEventType;
    const int chosen = select ? select() : 0;
    if (chosen <= 0) return false;
    eventType = chosen;
    if (tree_) {
      for (TIndividual* individual : tree_->individuals) {
        if (individual->events.FindByType(chosen)) startList.push_back(individual);
      }
    }
    return true;
  }
  return true;
}

void TMainForm::OpenChartWindow(int kind) {
  CloseWelcomeWindow();
  std::vector<TIndividual*> startList;
  int eventType = 0;
  if (!SelectIndividualsForKind(kind, startList, eventType)) return;

  TWaitCursor wait;
  std::shared_ptr<TGraphOutput> output = CreateChartOutput ? CreateChartOutput(kind, startList, eventType) : nullptr;
  if (!output) return;
  // The layout of the preview, else "Standard", else the one the output came with.
  const AnsiString preview = SetupForm() ? SetupForm()->Settings.PreviewLayout : AnsiString("Standard");
  if (LoadChartLayout && !LoadChartLayout(*output, preview) && preview != "Standard") {
    LoadChartLayout(*output, "Standard");
  }

  const auto& create = ChartEntryPoints().CreateChartWindow;
  IOpenedChartWindow* window = create ? create() : nullptr;
  // Without a chart window in this build the output goes again with its last owner.
  if (!window) return;
  window->SetOutput(output, false);
  try {
    window->InitChart();
  } catch (...) {
    // A chart that cannot be built leaves no hidden window behind.
    CloseAndFree(window->Widget());
    throw;
  }
  AddChartWindow(window->Widget());
  // The new chart comes to the front, above the windows that were active before.
  window->Widget()->show();
  window->Widget()->raise();
  window->Widget()->activateWindow();
  window->SetBusy(false);
}

// ---------------------------------------------------------------------------------------
// Persons

void TMainForm::EditIndiNewExecute() {
  CloseWelcomeWindow();
  TIndividual* individual = SelectOrCreateIndividual(PersonRequest(1));
  if (!individual) return;
  UpdateActionStates();
  OpenPersonWindow(individual);
}

void TMainForm::EditPerson(bool openSearchRow) {
  CloseWelcomeWindow();
  StoreOpenEditors();
  TPersonSelectRequest request = PersonRequest(2);
  if (TIndividual* shown = PersonWindowIndividual()) request.preselected.push_back(shown);
  request.openSearchRow = openSearchRow;
  OpenPersonWindow(SelectOrCreateIndividual(request));
}

void TMainForm::EditIndiEditExecute() { EditPerson(false); }

void TMainForm::EditIndiFindExecute() { EditPerson(true); }

void TMainForm::OpenPersonWindow(TIndividual* individual) {
  if (!individual) return;
  if (const auto& open = PersonEntryPoints().OpenPersonWindow) open(individual);
}

void TMainForm::EditRecord(TRecord* record) {
  if (!record) return;
  const TRecordEditorEntryPoints& editors = RecordEditorEntryPoints();
  if (auto* individual = dynamic_cast<TIndividual*>(record)) {
    OpenPersonWindow(individual);
  } else if (auto* family = dynamic_cast<TFamily*>(record)) {
    OpenPersonWindow(family->husband ? family->husband : family->wife);
  } else if (auto* place = dynamic_cast<TLocation*>(record)) {
    if (editors.OpenPlaceEditor) editors.OpenPlaceEditor(place);
  } else if (auto* repository = dynamic_cast<TRepository*>(record)) {
    if (editors.OpenRepositoryEditor) editors.OpenRepositoryEditor(repository);
  } else if (auto* source = dynamic_cast<TSource*>(record)) {
    if (editors.OpenSourceEditor) editors.OpenSourceEditor(source, nullptr);
  } else if (auto* citation = dynamic_cast<TSourceCit*>(record)) {
    if (editors.OpenSourceEditor && citation->source) editors.OpenSourceEditor(citation->source, citation);
  } else if (auto* task = dynamic_cast<TTask*>(record)) {
    if (editors.ShowTaskEditor) editors.ShowTaskEditor(task);
  }
}

void TMainForm::EditIndiDeleteExecute() {
  CloseWelcomeWindow();
  StoreOpenEditors();
  TPersonSelectRequest request = PersonRequest(4);
  if (TIndividual* shown = PersonWindowIndividual()) request.preselected.push_back(shown);
  const std::vector<TIndividual*> chosen = SelectOrCreateSeveralIndividuals(request);
  if (chosen.empty() || !tree_) return;
  TSetupForm* setup = SetupForm();
  bool confirmed = false;
  if (chosen.size() == 1) {
    confirmed = setup ? setup->QueryDeleteIndividual() : ConfirmAction(8507);
  } else {
    confirmed = setup ? setup->QueryDeleteMarkedIndividuals() : ConfirmAction(8511);
  }
  if (confirmed) {
    // Each person once: a second delete of the same pointer would free it twice.
    std::unordered_set<TIndividual*> deleted;
    for (TIndividual* individual : chosen) {
      if (!individual || !deleted.insert(individual).second || !tree_->individuals.Contains(individual)) continue;
      IndividualDeleted(individual);
      tree_->DeleteIndividual(individual);
      RefreshAllWindows();
    }
  }
  UpdateActionStates();
}

// ---------------------------------------------------------------------------------------
// Help

void TMainForm::HelpInstallToThisComputerExecute() {
  // An installer that stops this copy ends the program.
  if (!CurrentStartUpServices().RunInstaller(false)) close();
}

// ---------------------------------------------------------------------------------------
// The Window menu

void TMainForm::MakeWindowMenuClick() {
  try {
    QList<QWidget*> open;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (IsListedWindow(widget, this)) open.append(widget);
    }
    // Entries of windows that closed go; the others take their window's caption.
    for (auto it = windowEntries_.begin(); it != windowEntries_.end();) {
      QAction* entry = it->first.data();
      QWidget* window = it->second.data();
      if (!entry || !window || !open.contains(window)) {
        if (entry) {
          WindowMenu->removeAction(entry);
          entry->deleteLater();
        }
        it = windowEntries_.erase(it);
        continue;
      }
      if (entry->text() != EntryText(window->windowTitle())) entry->setText(EntryText(window->windowTitle()));
      entry->setStatusTip(TranslatedText(WindowEntryHintText));
      open.removeAll(window);
      ++it;
    }
    // The windows without an entry, in screen order.
    for (QWidget* window : open) {
      QAction* entry = WindowMenu->addAction(EntryText(window->windowTitle()));
      entry->setObjectName(QStringLiteral("WindowEntry"));
      entry->setStatusTip(TranslatedText(WindowEntryHintText));
      QPointer<QWidget> target = window;
      connect(entry, &QAction::triggered, this, [target] {
        if (!target) return;
        target->show();
        target->raise();
        target->activateWindow();
      });
      windowEntries_.emplace_back(entry, window);
    }
  } catch (...) {
    // The menu opens with the entries it has.
  }
}

void TMainForm::CloseAllWindows() {
  QList<QPointer<QWidget>> windows;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (IsListedWindow(widget, this)) windows.append(widget);
  }
  for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
    if (*it) (*it)->close();
  }
}
