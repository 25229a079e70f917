// Every window of the program, reached as a user reaches it: through the main window's commands
// and menus and the windows' own buttons, with the real wiring. The window probe's list names
// the windows; a window that no route here reaches fails the test.
//
// A route takes the steps; the window it ends on is noted when it is shown (a part of a window,
// "TGraphForm.PanelEdit", when that child of the window is shown). A modal window or a pop-up
// menu that is the route's target is closed at once, so that the route goes on; the other
// modal windows on the way are answered by the route, as a user answers them.
#include "tests/program/ProgramJourney.h"

#include "app/controls/HintMenu.h"
#include "app/controls/KorpListBox.h"
#include "app/controls/KorpSpeedButton.h"
#include "app/controls/KorpWizardLink.h"
#include "app/HelpSelectFile.h"
#include "app/ShellOpen.h"
#include "app/Questions.h"
#include "persons/EditName.h"
#include "persons/Names.h"
#include "persons/Tasks.h"
#include "persons/Indi.h"
#include "persons/merge.h"
#include "records/EditEvent.h"
#include "records/EditEvent_Witness.h"
#include "records/EditMultimedia.h"
#include "records/Locations.h"
#include "records/Media_AddWizard.h"
#include "records/Media_Scanner.h"
#include "records/Notes.h"
#include "records/Media.h"
#include "records/Sources.h"
#include "app/ExportWizard.h"
#include "app/Install.h"
#include "chart/ChartTypes.h"
#include "chartwindow/Book.h"
#include "chartwindow/Book_Lists.h"
#include "chartwindow/GraphContent.h"

#include <QDialog>
#include <QDir>
#include <QImage>
#include <QMimeData>
#include <QProcess>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Notes the class names (with their base classes) of every window that is shown, and
// "Class.child" for every named child of such a window that is shown.
class TShownWindows final : public QObject {
 public:
  void Watch() { qApp->installEventFilter(this); }
  ~TShownWindows() override {
    if (qApp) qApp->removeEventFilter(this);
  }
  bool Seen(const QString& name) const { return seen_.count(name) > 0; }
  void Forget() { seen_.clear(); }
  // Notes a window now (a modal window or a pop-up that a route shows before the event loop
  // has delivered its show event to us).
  void Note(QWidget* widget) {
    if (widget->isWindow())
      for (const QMetaObject* meta = widget->metaObject(); meta; meta = meta->superClass())
        seen_.insert(QString::fromLatin1(meta->className()));
    if (widget->objectName().isEmpty()) return;
    // A named part of every window it lies in or drops down from.
    for (QWidget* above = widget->parentWidget(); above; above = above->parentWidget()) {
      if (!above->isWindow()) continue;
      for (const QMetaObject* meta = above->metaObject(); meta; meta = meta->superClass())
        seen_.insert(QString::fromLatin1(meta->className()) + QLatin1Char('.') + widget->objectName());
    }
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && watched->isWidgetType()) Note(static_cast<QWidget*>(watched));
    return false;
  }

 private:
  std::set<QString> seen_;
};

// The names window-probe --list prints.
QStringList ProbeList() {
  QProcess probe;
  probe.start(QStringLiteral(ZELM_WINDOW_PROBE), {QStringLiteral("--list")});
  if (!probe.waitForFinished(60000)) return {};
  return QString::fromUtf8(probe.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

class EveryWindowTest : public TProgramJourney {
 protected:
  void SetUp() override {
    TProgramJourney::SetUp();
    shown_.Watch();
    // The desktop's opener is an edge: nothing outside the program starts.
    openerScope_ = std::make_unique<ScopedShellOpener>(opener_);
    closer_.setInterval(10);
    QObject::connect(&closer_, &QTimer::timeout, [this] { CloseTarget(); });
  }
  void TearDown() override {
    closer_.stop();
    TProgramJourney::TearDown();
    openerScope_.reset();
  }

  // A modal window or pop-up of the target's class is noted and closed; any other modal
  // window or pop-up that nobody answers for ten seconds is cancelled and named, so that a
  // route that takes a wrong turn fails instead of waiting for ever. (A route's own answer
  // may take a few seconds in a sanitizer build: a person search over the whole file.)
  void CloseTarget() {
    QWidget* popup = QApplication::activePopupWidget();
    QWidget* modal = QApplication::activeModalWidget();
    for (QWidget* window : {popup, modal}) {
      if (!window || !window->isVisible()) continue;
      shown_.Note(window);
      // A part of a window ("TGraphForm.FrameStyleMenu") closes when it is the pop-up; the
      // window itself is the route's to answer.
      const bool target = targetPart_.isEmpty() ? window->inherits(targetClass_.constData())
                                                : window->objectName() == targetPart_;
      if (!target) continue;
      Close(window);
      return;
    }
    // A pop-up menu runs its own loop above the modal window: it is the one that waits.
    QWidget* waiting = popup ? popup : modal;
    if (waiting && waiting == waiting_) {
      if (waitingSince_.elapsed() > 10000) {
        stuck_.push_back(QString::fromLatin1(waiting->metaObject()->className()) +
                         (waiting->objectName().isEmpty() ? QString() : QLatin1Char('.') + waiting->objectName()));
        Close(waiting);
        waiting_ = nullptr;
      }
    } else {
      waiting_ = waiting;
      waitingSince_.start();
    }
  }
  static void Close(QWidget* window) {
    if (auto* dialog = qobject_cast<QDialog*>(window))
      dialog->reject();
    else
      window->close();
  }

  // Closes every window but the main window (and the hidden preferences window).
  void CloseWindows() {
    for (int round = 0; round < 3; ++round) {
      for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && window != main_.get() && window != setup_.get()) window->close();
      Settle(30);
    }
  }

  // The person window on Victoria.
  TIndiForm* VictoriasWindow() {
    TIndividual* victoria = Person("Victoria", "Hanover");
    if (!victoria) return nullptr;
    FindPerson("Victoria", "Hanover", victoria);
    TIndiForm* window = PersonWindow();
    if (window) Activate(window);
    return window;
  }
  TGraphForm* VictoriasChart(const char* action = "GraphAncestors") {
    TIndividual* victoria = Person("Victoria", "Hanover");
    return victoria ? OpenChart(action, "Victoria", "Hanover", victoria) : nullptr;
  }
  // A chart of Victoria's ancestors with her box selected in the change tool: the edit panel.
  TGraphForm* ChartWithABoxSelected() {
    TGraphForm* chart = VictoriasChart();
    if (!chart) return nullptr;
    TIndiRep* box = BoxOf(*chart, Person("Victoria", "Hanover"));
    if (!box) return nullptr;
    chart->PreviewToolArrow->trigger();
    const QPoint at = PixelOfBox(*chart, *box);
    if (at.x() < 0) return chart;
    MouseMoveTo(chart->KorpPrintPreview1->viewport(), at);
    QTest::mouseClick(chart->KorpPrintPreview1->viewport(), Qt::LeftButton, {}, at);
    Settle();
    return chart;
  }
  // The edit panel's contents button drops down the contents' presets; their last entry edits
  // the contents of the selected box.
  static void EditContentsOfTheBox(TGraphForm& chart) {
    AnswerPopup([](QMenu* menu) {
      if (menu->actions().isEmpty()) return;
      menu->setActiveAction(menu->actions().constLast());
      QTest::keyClick(menu, Qt::Key_Return);
    });
    chart.FrameContentsButton->click();
  }
  // Victoria's Sources page "+" answered with a new source: the source editor on it.
  void SourceEditorOnANewSource() {
    TIndiForm* window = VictoriasWindow();
    if (!window) return;
    AnswerSourcePicker("Parish register");
    window->IndiPageControl->setCurrentWidget(window->SheetSources);
    window->IndiAddSource->click();
    Settle();
  }
  // The source editor on a new source, given a new repository through its picker.
  TEditSourceForm* SourceEditorWithANewRepository() {
    SourceEditorOnANewSource();
    TEditSourceForm* editor = SourceEditorWindow();
    if (!editor) return nullptr;
    AnswerModal<TRepoNewOrSelectForm>([](TRepoNewOrSelectForm* picker) {
      picker->EditTitle->setText(QStringLiteral("Royal Archives"));
      picker->CreateButton->click();
    });
    editor->AddRepositoryButton->click();
    Settle();
    return editor;
  }
  TEditSourceForm* SourceEditorWindow() const { return qobject_cast<TEditSourceForm*>(Windows().Get(TSingleWindow::SourceEditor)); }
  // A picture file in the data folder.
  fs::path Picture(const char* name) const {
    const fs::path file = ProgramFamilyFile().parent_path() / name;
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    picture.save(QString::fromStdString(file.string()));
    return file;
  }
  // Answers the next pop-up menu that drops down.
  static void AnswerPopup(std::function<void(QMenu*)> answer) {
    auto* timer = new QTimer(&PopupAnswers());
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, answer] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (!menu || !menu->isVisible()) return;
      timer->stop();
      timer->deleteLater();
      answer(menu);
    });
    timer->start();
  }
  static void CancelPopupAnswers() {
    for (QTimer* timer : PopupAnswers().findChildren<QTimer*>(Qt::FindDirectChildrenOnly)) delete timer;
  }
  static QObject& PopupAnswers() {
    static QObject holder;
    return holder;
  }
  void TriggerNamed(const char* name) {
    auto* action = main_->findChild<QAction*>(QString::fromLatin1(name));
    ASSERT_NE(action, nullptr) << name;
    action->trigger();
    Settle();
  }

  struct TRoute {
    const char* window;
    std::function<void()> reach;
    // What shows that the window was reached, when not its name: a named part of it.
    const char* seenAs = nullptr;
  };
  // The program ended and started again with those switches on its command line; the route
  // answers what the start shows. Afterwards the program starts as before.
  void RestartWith(const std::vector<std::string>& switches) {
    const fs::path original = fs::path(ZELM_SOURCE_DIR) / "tests" / "data" / "royal92.ged";
    StopProgram();
    EXPECT_FALSE(StartProgramWith(original, switches));
    StopProgram();
    StartProgram(original);
  }
  std::vector<TRoute> Routes();

  TShownWindows shown_;
  TRecordingShellOpener opener_;
  std::unique_ptr<ScopedShellOpener> openerScope_;
  QTimer closer_;
  QByteArray targetClass_;
  QString targetPart_;
  QWidget* waiting_ = nullptr;
  QElapsedTimer waitingSince_;
  QStringList stuck_;
  bool uninstalling_ = false;
};

std::vector<EveryWindowTest::TRoute> EveryWindowTest::Routes() {
  return {
      // The start-up shows the main window: the program was started in the test's set-up.
      {"TMainForm", [] {}},
      {"TSetupForm", [this] { Trigger("EditPreferences"); }},
      {"TWelcomeForm", [this] { Trigger("HelpWelcomeForm"); }},
      {"TStatusForm", [this] { Trigger("FileStatus"); }},
      {"TErrorReportForm", [this] { Trigger("FileErrorReport"); }},
      {"TAboutForm", [this] { TriggerNamed("MenuAbout"); }},
      {"TCharacterSetForm", [this] { Trigger("CharacterTable"); }},
      {"TIndiNewOrSelectForm", [this] { Trigger("EditIndiFind"); }},
      {"TSearchOptionsForm",
       [this] {
         AnswerModal<TIndiNewOrSelectForm>([](TIndiNewOrSelectForm* form) {
           form->OptionsButton->click();
           form->CancelButton->click();
         });
         Trigger("EditIndiFind");
       }},
      {"TEditDateForm",
       [this] {
         AnswerModal<TIndiNewOrSelectForm>([](TIndiNewOrSelectForm* form) {
           form->DateEditButton->click();
           form->CancelButton->click();
         });
         Trigger("EditIndiFind");
       }},
      {"TIndiForm", [this] { VictoriasWindow(); }},
      {"TEditNameForm",
       [this] {
         if (TIndiForm* window = VictoriasWindow()) window->AddNameButton->click();
       }},
      {"TEditEventForm",
       [this] {
         if (TIndiForm* window = VictoriasWindow()) window->EventRows[0].detail->click();
       }},
      {"TEditWitnessForm",
       [this] {
         TIndiForm* window = VictoriasWindow();
         if (!window) return;
         window->EventRows[0].detail->click();
         Settle();
         TEditEventForm* editor = EventEditor();
         if (!editor) return;
         editor->PageControl->setCurrentWidget(editor->SheetWitnesses);
         TIndividual* albert = Person("Albert Augustus", "");
         AnswerPersonSelection("Albert Augustus", "", albert);
         editor->WitnessButtons[0]->click();
       }},
      {"TMergeForm", [this] { Trigger("EditIndiMerge"); }},
      {"TMergeAutoForm", [this] { Trigger("EditAutoMerge"); }},
      {"TNamesForm", [this] { Trigger("EditLastNames"); }},
      {"TNotesForm", [this] { Trigger("EditNotes"); }},
      {"TEditNoteForm",
       [this] {
         TIndiForm* window = VictoriasWindow();
         if (!window) return;
         window->IndiPageControl->setCurrentWidget(window->SheetNotes);
         window->IndiAddNote->click();
       }},
      {"TEditSubmitterForm", [this] { Trigger("EditSubmitter"); }},
      {"TSourcesForm", [this] { Trigger("EditSources"); }},
      {"TSourceNewOrSelectForm",
       [this] {
         TIndiForm* window = VictoriasWindow();
         if (!window) return;
         window->IndiPageControl->setCurrentWidget(window->SheetSources);
         window->IndiAddSource->click();
       }},
      {"TNewOrSelectForm",
       [this] {
         TIndiForm* window = VictoriasWindow();
         if (!window) return;
         window->IndiPageControl->setCurrentWidget(window->SheetSources);
         window->IndiAddSource->click();
       }},
      {"TEditSourceForm", [this] { SourceEditorOnANewSource(); }},
      {"TRepoNewOrSelectForm",
       [this] {
         SourceEditorOnANewSource();
         if (TEditSourceForm* editor = SourceEditorWindow()) editor->AddRepositoryButton->click();
       }},
      {"TEditRepositoryForm",
       [this] {
         TEditSourceForm* editor = SourceEditorWithANewRepository();
         if (!editor) return;
         editor->EditRepository->click();
       }},
      {"TEditCallNumberForm",
       [this] {
         TEditSourceForm* editor = SourceEditorWithANewRepository();
         if (!editor) return;
         editor->AddCallNumber->click();
       }},
      {"TEditSourceEventForm",
       [this] {
         SourceEditorOnANewSource();
         if (TEditSourceForm* editor = SourceEditorWindow()) editor->AddDataEvent->click();
       }},
      {"TLocationsForm", [this] { Trigger("EditLocations"); }},
      {"TMapForm", [this] { Trigger("EditMap"); }},
      {"TMediaForm", [this] { Trigger("EditMedia"); }},
      {"TMediaAddWizardForm",
       [this] {
         TIndiForm* window = VictoriasWindow();
         if (!window) return;
         window->IndiPageControl->setCurrentWidget(window->SheetMedia);
         window->IndiAddMultimedia->click();
       }},
      {"TEditMultimediaForm", [this] { DropFilesOnTheMainWindow({Picture("osborne.png")}); }},
      {"TTaskForm", [this] { Trigger("EditTasks"); }},
      {"TGraphForm", [this] { VictoriasChart(); }},
      {"TGraphForm.PanelEdit", [this] { ChartWithABoxSelected(); }},
      {"TKorpHintMenu",
       [this] {
         if (TGraphForm* chart = VictoriasChart()) chart->ToolButton1->click();
       }},
      {"TSaveLayoutForm",
       [this] {
         if (TGraphForm* chart = VictoriasChart()) chart->SaveLayout->trigger();
       }},
      {"TLayoutsForm",
       [this] {
         if (TGraphForm* chart = VictoriasChart()) chart->ManageLayouts->trigger();
       }},
      {"TGraphLinesForm",
       [this] {
         if (TGraphForm* chart = VictoriasChart()) chart->EditLines->Click();
       }},
      // The contents editor's prefix menu: a text of the user's own, in the symbol picker.
      {"TGraphSymbolForm",
       [this] {
         TGraphForm* chart = ChartWithABoxSelected();
         if (!chart) return;
         AnswerModal<TGraphContentForm>([](TGraphContentForm* form) {
           if (form->ContentList->count() > 0) form->ContentList->item(0)->setSelected(true);
           form->PrefixButton->click();
           (void)QTest::qWaitFor([form] { return form->PrefixMenu->isVisible(); }, 2000);
           if (auto* user = form->PrefixMenu->findChild<QAction*>(QStringLiteral("ext1")); user && form->PrefixMenu->isVisible()) {
             form->PrefixMenu->setActiveAction(user);
             QTest::keyClick(form->PrefixMenu, Qt::Key_Return);
           }
           Settle(50);
           form->reject();
         });
         EditContentsOfTheBox(*chart);
       }},
      {"TGraphDistancesForm",
       [this] {
         if (TGraphForm* chart = VictoriasChart()) chart->EditDistances->Click();
       }},
      {"TGraphGenerationLimitsForm",
       [this] {
         if (TGraphForm* chart = VictoriasChart()) chart->EditGenerationLimits->Click();
       }},
      {"TGraphBordersForm",
       [this] {
         if (TGraphForm* chart = ChartWithABoxSelected()) chart->MarginsButton->trigger();
       }},
      {"TGraphShadowForm",
       [this] {
         if (TGraphForm* chart = ChartWithABoxSelected()) chart->weitereEinstellungen1->trigger();
       }},
      {"TGraphContentForm",
       [this] {
         if (TGraphForm* chart = ChartWithABoxSelected()) EditContentsOfTheBox(*chart);
       }},
      {"TPrintLayoutForm",
       [this] {
         if (TGraphForm* chart = VictoriasChart()) chart->PreviewPrint->trigger();
       }},
      {"TGraphExportForm",
       [this] {
         TGraphForm* chart = VictoriasChart();
         if (!chart) return;
         const fs::path file = ProgramFamilyFile().parent_path() / "ancestors.jpg";
         programDialogs_.answers.push_back(TFileDialogAnswer{QString::fromStdString(file.string()), 1});
         chart->SaveToDisk->trigger();
       }},
      {"TBookForm", [this] { Trigger("BookCreate"); }},
      {"TExportWizardForm", [this] { Trigger("FileExportWizard"); }},
      {"TComponentDownloadForm", [this] { Trigger("HelpDownload"); }},
      // The start-up shows the splash: the program was started in the test's set-up.
      {"TSplashForm", [] {}},
      {"TGraphForm.FrameStyleMenu",
       [this] {
         if (TGraphForm* chart = ChartWithABoxSelected()) chart->FrameFillStyle->click();
       }},
      {"TGraphForm.Schmuckrahmen2",
       [this] {
         TGraphForm* chart = ChartWithABoxSelected();
         if (!chart) return;
         chart->FrameFillStyle->click();
         Settle();
         if (!chart->FrameStyleMenu->isVisible()) return;
         chart->FrameStyleMenu->setActiveAction(chart->Schmuckrahmen2->menuAction());
         QTest::keyClick(chart->FrameStyleMenu, Qt::Key_Right);
         Settle(100);
       }},
      {"TBookSectionOptionsForm",
       [this] {
         Trigger("BookCreate");
         TBookForm* book = BookForm();
         if (!book) return;
         auto add = [&](bool registerList) {
           const auto& entries = AvailableOutputEntries();
           for (std::size_t i = 0; i < entries.size(); ++i) {
             if (entries[i].IsHeading() || ChartTypeRow(entries[i].chartType).registerList != registerList) continue;
             book->AvailableOutput->setCurrentRow(static_cast<int>(i));
             AnswerPersonSelection("Victoria", "Hanover", Person("Victoria", "Hanover"));
             book->AddButton->click();
             Settle();
             CancelPendingAnswers();
             return;
           }
         };
         add(false);
         add(true);
       }},
      {"TExportWizardForm.Options",
       [this] {
         AnswerModal<TExportWizardForm>([this](TExportWizardForm* wizard) {
           wizard->GEDCOMexport->Click();
           wizard->SelectIndisAll->Click();
           Settle(100);
           wizard->reject();
         });
         Trigger("FileExportWizard");
       },
       "TExportWizardForm.PanelOptions"},
      {"TExportWizardForm.Drives",
       [this] {
         AnswerModal<TExportWizardForm>([this](TExportWizardForm* wizard) {
           wizard->DiskExport->Click();
           wizard->SelectIndisAll->Click();
           Settle(50);
           wizard->Next->click();
           Settle(100);
           wizard->reject();
         });
         Trigger("FileExportWizard");
       },
       "TExportWizardForm.PanelDisk"},
      // The installer and the uninstaller run when the command line asks for them.
      {"TInstallForm", [this] { RestartWith({"/install"}); }},
      {"TInstallForm.Types",
       [this] {
         AnswerModal<TInstallForm>([](TInstallForm* installer) {
           installer->Continue->click();
           Settle(50);
           installer->reject();
         });
         RestartWith({"/install"});
       },
       "TInstallForm.Page2"},
      {"TInstallForm.Uninstall",
       [this] {
         AnswerModal<TInstallForm>([this](TInstallForm* installer) {
           uninstalling_ = installer->UninstallButton && installer->UninstallButton->isVisible();
           installer->reject();
         });
         RestartWith({"/uninstall"});
         EXPECT_TRUE(uninstalling_) << "the installer came without its uninstall link";
       },
       "TInstallForm"},
      // A partner for a father whose family lost its mother: the children without a mother are
      // offered to the new partnership.
      {"TCoSelectForm",
       [this] {
         TIndiForm* window = VictoriasWindow();
         if (!window) return;
         programQuestions_.defaultConfirm = true;
         programQuestions_.defaultAnswer = TMessageAnswer::Yes;
         window->ButtonDeleteMother->click();
         Settle();
         window->ButtonGotoFather->click();
         Settle();
         AnswerModal<TIndiNewOrSelectForm>([](TIndiNewOrSelectForm* form) {
           form->Lastname->setText(QStringLiteral("Dubois"));
           form->Firstname->setText(QStringLiteral("Julie"));
           form->SetSex('F');
           form->CreateButton->click();
         });
         window->ButtonAddMarriage->click();
         Settle();
         programQuestions_.defaultConfirm = false;
         programQuestions_.defaultAnswer = TMessageAnswer::Cancel;
       }},
      // The program's own question box, with the program's questions instead of the test's
      // script for once: deleting a person asks first.
      {"TConfirmForm",
       [this] {
         if (!VictoriasWindow()) return;
         TQtQuestions boxes;
         ScopedQuestions real(boxes);
         // The command asks whom to delete first; the box that follows is the target and is
         // cancelled, so Victoria stays.
         AnswerPersonSelection("Victoria", "Hanover", Person("Victoria", "Hanover"));
         Trigger("EditIndiDelete");
       }},
      {"TProgressForm",
       [this] {
         TGraphForm* chart = VictoriasChart();
         if (!chart) return;
         const fs::path file = ProgramFamilyFile().parent_path() / "ancestors.pdf";
         programDialogs_.answers.push_back(TFileDialogAnswer{QString::fromStdString(file.string()), 1});
         chart->SaveToDisk->trigger();
       }},
      {"THelpSelectFileForm",
       [this] {
         const fs::path folder = DefaultManualFolders().user;
         fs::create_directories(folder);
         for (const char* name : {"zelm-dansk-1-53.pdf", "zelm-svenska-1-53.pdf"}) std::ofstream(folder / name) << "%PDF-1.4\n";
         Trigger("HelpContents");
         for (const char* name : {"zelm-dansk-1-53.pdf", "zelm-svenska-1-53.pdf"}) fs::remove(folder / name);
       }},
      {"TEditLocationForm",
       [this] {
         Trigger("EditLocations");
         TLocationsForm* places = LocationsWindow();
         if (!places || places->Listbox->count() == 0) return;
         places->Listbox->setCurrentRow(0);
         places->ButtonEditLocation->click();
       }},
      {"TEditEventTypeForm",
       [this] {
         Trigger("EditEventTypes");
         for (TNamesForm* index : NamesForms()) {
           if (!index->isVisible()) continue;
           for (int row = 0; row < index->Listbox->count(); ++row) {
             index->Listbox->setCurrentRow(row);
             Settle(5);
             if (!index->ButtonEditName->isEnabled()) continue;
             index->ButtonEditName->click();
             return;
           }
         }
       }},
      {"TEventNewOrSelectForm",
       [this] {
         Trigger("EditNotes");
         TNotesForm* notes = NotesWindow();
         if (!notes || notes->Listbox->count() == 0) return;
         notes->Listbox->setCurrentRow(0);
         Settle();
         AnswerPersonSelection("Victoria", "Hanover", Person("Victoria", "Hanover"));
         notes->ButtonAddPeople->click();
       }},
      {"TMediaCheckForm",
       [this] {
         // The check looks at the file's media: two pictures dropped on the main window are
         // added at once.
         DropFilesOnTheMainWindow({Picture("balmoral.png"), Picture("kew-palace.png")});
         Trigger("EditMedia");
         if (TMediaForm* media = MediaWindow()) media->CheckButton->click();
       }},
      {"TMediaOverlayForm",
       [this] {
         DropFilesOnTheMainWindow({Picture("frogmore.png")});
         for (QWidget* window : QApplication::topLevelWidgets())
           if (auto* viewer = qobject_cast<TEditMultimediaForm*>(window); viewer && viewer->isVisible()) {
             viewer->FullScreen->trigger();
             Settle(100);
             viewer->FullScreen->trigger();
             return;
           }
       },
       // The title banner lies on the full-screen viewer, a part of its window.
       "TEditMultimediaForm.MediaOverlayForm"},
      {"TScanDialog",
       [this] {
         TIndiForm* window = VictoriasWindow();
         if (!window) return;
         // The scanner is an edge of the program: one scanner with a flatbed.
         const TScannerFactory program = WizardScannerFactory();
         WizardScannerFactory() = [](QObject* parent) -> IScanner* {
           auto* scanner = new TScriptedScanner(parent);
           scanner->devices = {TScannerDevice{QStringLiteral("test:0"), QStringLiteral("Noname"), QStringLiteral("frontend-tester")}};
           scanner->options.source = {true, {"Flatbed"}, "Flatbed"};
           return scanner;
         };
         AnswerModal<TMediaAddWizardForm>([this](TMediaAddWizardForm* wizard) {
           wizard->AddFromTwain->Click();
           (void)QTest::qWaitFor([wizard] { return wizard->TwainNext->isEnabled(); }, 2000);
           wizard->TwainNext->click();
           wizard->TwainNext2->click();
           (void)QTest::qWaitFor([this] { return shown_.Seen(QStringLiteral("TScanDialog")); }, 2000);
           (void)QTest::qWaitFor([wizard] { return QApplication::activeModalWidget() == wizard; }, 2000);
           wizard->reject();
         });
         window->IndiPageControl->setCurrentWidget(window->SheetMedia);
         window->IndiAddMultimedia->click();
         Settle();
         WizardScannerFactory() = program;
       }},
      {"TEditTaskForm",
       [this] {
         Trigger("EditTasks");
         if (TTaskForm* tasks = TaskWindow()) tasks->AddTaskClick();
       }},
      // A birth after the death, stored when the person window loses the focus: the advisor
      // names the failed check.
      {"TTaskAdvisorForm",
       [this] {
         TIndiForm* window = VictoriasWindow();
         if (!window) return;
         QLineEdit* birth = window->EventRows[0].date;
         birth->setFocus();
         birth->selectAll();
         QTest::keyClicks(birth, QStringLiteral("1 JAN 1950"));
         Activate(main_.get());
         Settle(100);
       }},
  };
}

// The windows that no command or button of the program reaches yet. They are printed on every
// run; one that a route reaches after all fails the test until it leaves this list.
//  - TSelectEventForm asks for the event type of the events list, and no command starts that
//    list: the Lists menu has no entry for it, nor has the book's list of available output.
const std::set<QString>& KnownGaps() {
  static const std::set<QString> gaps = {QStringLiteral("TSelectEventForm")};
  return gaps;
}

TEST_F(EveryWindowTest, EveryWindowOfTheProbesListIsReachedThroughTheProgram) {
  const QStringList names = ProbeList();
  ASSERT_GT(names.size(), 40) << "window-probe --list printed " << names.join(QLatin1Char(' ')).toStdString();
  StartOn("royal92.ged");
  // The start-up shows the splash and then the main window.
  const std::set<QString> startUp = {QStringLiteral("TSplashForm"), QStringLiteral("TMainForm")};
  std::set<QString> shownAtStart;
  for (const QString& name : startUp)
    if (shown_.Seen(name)) shownAtStart.insert(name);
  closer_.start();

  std::map<QString, TRoute> routes;
  for (const TRoute& route : Routes()) routes.emplace(QString::fromLatin1(route.window), route);
  QStringList unreached, withoutRoute;
  for (const QString& name : names) {
    const auto route = routes.find(name);
    if (KnownGaps().count(name)) {
      std::fprintf(stderr, "known gap, no route of the program reaches it yet: %s\n", qPrintable(name));
      EXPECT_EQ(route, routes.end()) << name.toStdString() << " has a route now: take it off the known gaps";
      continue;
    }
    if (route == routes.end()) {
      withoutRoute << name;
      continue;
    }
    SCOPED_TRACE(name.toStdString());
    shown_.Forget();
    stuck_.clear();
    targetClass_ = name.section(QLatin1Char('.'), 0, 0).toLatin1();
    targetPart_ = name.section(QLatin1Char('.'), 1);
    route->second.reach();
    Settle(50);
    CancelPendingAnswers();
    CancelPopupAnswers();
    const QString seenAs = route->second.seenAs ? QString::fromLatin1(route->second.seenAs) : name;
    const bool reached = startUp.count(name) ? shownAtStart.count(name) > 0 : shown_.Seen(seenAs);
    if (!reached) unreached << name;
    EXPECT_TRUE(stuck_.isEmpty()) << "left waiting in " << stuck_.join(QLatin1String(", ")).toStdString();
    ASSERT_TRUE(main_->isVisible());
    CloseWindows();
  }
  EXPECT_TRUE(unreached.isEmpty()) << "not shown by their route: " << unreached.join(QLatin1String(", ")).toStdString();
  EXPECT_TRUE(withoutRoute.isEmpty()) << "no route of the program reaches: " << withoutRoute.join(QLatin1String(", ")).toStdString();
}

}  // namespace
