#pragma once
// The main window: the menus and toolbar of the program's commands, the name of the open family
// file and the owner of the current tree. Its StartUp (called by the entry point after show())
// is the program's start-up sequence; closing it is the program's shutdown. It is the
// application shell of the lower layers (layouts folder, caption, frame pictures, progress
// window) and sends the broadcasts that keep the open windows in step with the data.
//
// Windows of later kinds plug in here:
// - single windows register in Windows() (app/WindowRegistry.h), chart windows with
//   AddChartWindow; all of them implement IProgramWindow (app/WindowBase.h);
// - command handlers are set with SetActionHandler(name, handler) on the actions of
//   MainActionSpecs() (app/Actions.h); each runs inside the program's guard;
// - the installer, the whole-tree check and the welcome and task windows are reached through
//   IStartUpServices.
#include "app/Images.h"
#include "app/WindowBase.h"
#include "chart/LayoutContext.h"
#include "chart/PictureCache.h"
#include "gedcom/GEDCOMwrite.h"
#include "gedcom/PluginLib.h"
#include "model/ShellServices.h"
#include "model/WindowDimensions.h"
#include "output/qt/QtPictureService.h"

#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>

#include <filesystem>
#include <optional>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

class IGedcomFileSystem;
class TGraphOutput;
class TIndividual;
class QLabel;
class QMenu;
class QProgressBar;
class QToolBar;
class QWindow;
class QDragEnterEvent;
class QDropEvent;
class QUrl;
class TFamTree;
class TMainBackground;
class TMultimedia;
class TRecord;
class TNote;

// What the start-up asks of windows and services that come with their own parts of the
// program. The defaults: the installer window (app/Install.cpp), no task check, no task
// window; the welcome window is the shell's own.
class IStartUpServices {
 public:
  virtual ~IStartUpServices() = default;
  // The installer window, modal; false when this copy is not to go on.
  virtual bool RunInstaller(bool uninstall);  // app/Install.cpp
  // Checks the whole tree, reporting its progress in percent; true when checks failed.
  virtual bool CheckWholeTree(const TProgressCallback& progress) {
    (void)progress;
    return false;
  }
  // The welcome window (app/Welcome.h).
  virtual void ShowWelcomeWindow();
  virtual void ShowTaskWindow() {}
};
IStartUpServices& CurrentStartUpServices();
void SetStartUpServices(IStartUpServices* services);  // nullptr: the defaults

// The name of a family file that has none yet.
extern const std::filesystem::path UnnamedFileName;

// The display name of a family file: the file name (without folder) before the first ".GED"
// (compared without regard to case), the whole file name when it has none; text 5090 for an
// unnamed tree.
QString FamilyDisplayName(const std::filesystem::path& fileName);
// The main caption: display name, "*" when modified, " - Zelm!".
QString MainTitle(const std::filesystem::path& fileName, bool modified);

class TMainForm final : public QMainWindow, public IApplicationShell, public IProgramWindow, public IPluginCallbacks {
  Q_OBJECT
 public:
  explicit TMainForm(QWidget* parent = nullptr);
  ~TMainForm() override;

  // The first showing, before StartUp: the window opens maximised, as the start-up leaves it,
  // over the place it is restored to at the start-up's end (the stored one, if any), so that it
  // is laid out and painted at its final size before the family is read.
  void ShowForStartUp();
  // The start-up sequence; false when the installer stopped it.
  bool StartUp();

  // ---- The family file and the tree
  std::filesystem::path CurrentFileName;
  TFamTree* Tree() const { return tree_.get(); }
  // Replaces the current tree (CloseAllToolWindows first); the tree becomes FamTree.
  void SetTree(std::unique_ptr<TFamTree> tree);
  // Frees the current tree (CloseAllToolWindows first).
  void FreeTree();
  // Set by the program when closing this window ends the process: the close then leaves the
  // tree to the end of the process (KeepUntilExit) instead of freeing it record by record.
  void SetTreeKeptAtExit(bool kept) { treeKeptAtExit_ = kept; }
  // Takes over a tree that the reader made current (FamTree) when none was owned.
  void AdoptCurrentTree();
  // The save question; true when the caller may go on (the lock is then released).
  bool QuerySave();
  // Writes the tree to the file (all records, no privacy options, the file locked again);
  // false, with an error box naming the file, when the write fails. The file becomes
  // CurrentFileName only after the write succeeded.
  bool SaveFamilyFile(const std::filesystem::path& fileName);
  // The writer's file system (tests fail writes through it); nullptr: the system's.
  IGedcomFileSystem* saveFileSystem = nullptr;

  // ---- The family file on disk (Main_FileSafety.cpp)
  // Before a file is read: the whole, newer copy that an unfinished save of it left is offered;
  // taken, it becomes the file, and the file as it was its backup.
  void OfferUnfinishedSave(const std::filesystem::path& file);
  // After a read: a file that was cut off says so in the status bar and in a box with the
  // first lines of the import log.
  void WarnIfFileIsCut(const std::filesystem::path& file);
  // The save dialog, offering a name beside the current file that no file has.
  std::optional<std::filesystem::path> AskAnotherSaveName();
  // Before a save replaces `fileName`: a file that another program holds is not replaced (when
  // it took the place of this tree's file, another name is asked for); a file changed on disk
  // since it was read or written (or while it was saved: `changedDuringSave`) asks whether to
  // save under another name, overwrite or cancel.
  enum class TTargetAnswer { Write, Overwrite, AnotherName, Cancel };
  TTargetAnswer AskBeforeReplacing(const std::filesystem::path& fileName, bool changedDuringSave = false);
  // Characters that the reads into this tree could not keep are "?" in it. The first save over
  // the opened file asks before it replaces the original (a second save would rotate its
  // backup away): Save, Save As (another name), or Cancel. Once answered Save, or once saved
  // under another name, the question does not come again for this tree.
  enum class TLossAnswer { Save, SaveAs, Cancel };
  TLossAnswer AskBeforeSavingLoss();
  // Adds what the last read could not keep (after an open or a merge).
  void NoteReadLoss();
  // After opening a file: a warning when the read lost characters outside Windows-1252, with
  // their number and the first of them.
  void WarnOfReadLoss();

  // ---- The File commands
  void FileNewExecute();
  void FileOpenExecute();
  // The one open routine: `filterIndex` is the open dialog's (1-based) or -1 for a dropped
  // file. False when no file is open afterwards.
  bool OpenFamilyFile(const std::filesystem::path& fileName, int filterIndex, bool addToRecentDocuments);
  void FileSaveExecute();
  void FileSaveAsExecute();
  void FileMergeExecute();
  void FileExitExecute();
  // The files dropped on the main window, in their order (the local files of the URL list).
  void DropFiles(const QList<QUrl>& urls);
  // Whether the error report command may be enabled (the last read logged a warning or error).
  bool ErrorReportAvailable() const { return errorReportAvailable_; }

  // ---- The commands of the small shell windows
  // Status: frees the status window and unchecks the command when it exists, else opens it
  // and checks the command.
  void FileStatusExecute();
  // The error report window, modal.
  void FileErrorReportExecute();
  // The manual: the one of the interface language, the only one there is, or the one chosen
  // in the manual chooser; without any, the download question.
  void HelpContentsExecute();
  void HelpWelcomeFormExecute();
  void HelpHomepageExecute();

  // ---- Commands
  QList<QAction*> ActionList;
  QAction* Action(const QString& name) const;
  void SetActionHandler(const QString& name, std::function<void()> handler);
  // Message 2001: runs the first action whose tag is `tag`; nothing when none.
  void RunActionByTag(int tag);
  // Posts message 2001, so that the caller's handler returns before the command runs.
  void PostRunActionByTag(int tag);
  void UpdateActionStates();
  void UpdateMenuVisibility();
  void UpdateCaption();
  // The application title: the caption the program is known by while a file is open.
  QString ApplicationTitle() const { return applicationTitle_; }

  // ---- The commands of the Edit, Lists, Charts, Window and Help menus (app/Main_Commands.cpp)
  // The persons a chart of that kind starts from (`startList`, in order) and the chosen event
  // type (0: none); false when the user cancelled.
  bool SelectIndividualsForKind(int kind, std::vector<TIndividual*>& startList, int& eventType);
  // Opens a chart or list window of that kind (1 to 28).
  void OpenChartWindow(int kind);
  // What chart opening makes its outputs with (kind, start list, event type) and loads their
  // layouts with; tests put recording ones in.
  std::function<std::shared_ptr<TGraphOutput>(int, const std::vector<TIndividual*>&, int)> CreateChartOutput;
  std::function<bool(TGraphOutput&, const AnsiString&)> LoadChartLayout;
  void EditIndiNewExecute();
  void EditIndiEditExecute();
  void EditIndiFindExecute();
  void EditIndiDeleteExecute();
  // Shows the individual in the person window and brings it to the front; nullptr: nothing.
  void OpenPersonWindow(TIndividual* individual);
  // Opens the editor that fits the record's class (another window's jump to a record): the
  // person window for an individual, or for a family its husband (else its wife); the place,
  // repository, source and task editors; nothing for none or any other class.
  void EditRecord(TRecord* record);
  void HelpInstallToThisComputerExecute();
  // The Window menu's entries of the open windows, renewed (run when the menu is about to open).
  void MakeWindowMenuClick();
  // Close All: every window but the main window, from the last to the first.
  void CloseAllWindows();

  // ---- The main toolbar (app/Main_Toolbar.cpp): built at start, stored at exit.
  void StoreToolbar();
  // Rebuilds the main toolbar from the stored buttons (the defaults when none are stored).
  void BuildToolbar();

  // ---- The action plug-ins' commands (app/Main_Plugins.cpp)
  // (Re)creates the plug-in actions of the loaded action plug-ins, their pictures and menu
  // entries; the toolbar's buttons are built again on the new actions.
  void LoadActionPlugins();
  // Takes the plug-in entries out of an item of the container (the menu bar or a menu) and its
  // sub-items, the last first; a menu made for plug-in paths that is left empty goes too.
  void RemovePluginMenuItems(QWidget* container, QAction* item);
  // Runs the plug-in command of the action's name; nothing when there is none.
  void PluginActionExecute(QAction* action);
  // Takes the plug-in command's enabled and visible states (run in the action update).
  void PluginActionUpdate(QAction* action);
  // The plug-in actions of the action list in their order.
  QList<QAction*> PluginActions() const;
  // The callbacks of the plug-ins: the open file ("" also for an unnamed tree), the save
  // question (QuerySave), and reading the commands again with the menus and toolbar rebuilt.
  std::filesystem::path CurrentGEDCOMfile() override;
  bool RequestSave() override;
  void ReloadActions() override;

  // ---- Windows
  QList<QPointer<QWidget>> ChartWindowList;
  void AddChartWindow(QWidget* chartWindow);
  void CloseAllToolWindows();
  // Hides the visible tool and chart windows and remembers them; restoring shows them again.
  void FormMinimize();
  void FormRestore();
  // FormRestore once the main window has stayed restored for RestoreSettleMilliseconds and is
  // on the screen again.
  void RestoreWhenBackOnScreen();
  bool BackOnScreen() const;
  static constexpr int RestoreSettleMilliseconds = 150;
  QWidget* LastActiveWindow() const { return lastActiveWindow_.data(); }
  void ActiveFormChange(QWindow* focusWindow);

  // ---- Broadcasts
  void NotesChanged(TNote* note);
  void MediaChanged(TMultimedia* medium);
  void SourcesChanged(const TRecord* record);
  void RepositoriesChanged(const TRecord* record);
  void CurrentIndividualChanged();
  void RebuildAllCharts();
  void IndividualDeleted(TIndividual* individual) override;
  // Hands a record about to be freed (any kind but an individual or a medium) to every open
  // window; the event editor on it, or on an event it holds, closes and stores.
  void RecordDeleted(TRecord* record) override;
  void RefreshAllWindows();

  // ---- Idle work
  // Starts the idle work again (a chart window calls it after paginating).
  void RequestIdleWork();
  // One idle turn: the chart windows' IdlePaginate in list order until one did work; true when
  // work is left.
  bool RunIdleTurn();
  bool IdleWorkRunning() const { return idleTimer_.isActive(); }
  // The slow update: the actions' own update handlers, then UpdateCaption.
  void ActionListUpdate();
  void AddActionUpdateHandler(std::function<void()> handler) { actionUpdateHandlers_.push_back(std::move(handler)); }

  // ---- IApplicationShell
  std::filesystem::path LayoutDir() const override;
  std::filesystem::path FamilyFileName() const override { return CurrentFileName; }
  AnsiString MainCaption() const override;
  void SetMainCaption(AnsiView caption) override;
  const IFramePictureList& FramePictures() const override { return framePictures_; }
  IProgressWindow* ProgressWindow() override;

  // ---- Language messages
  void PreLanguageChange() override;
  void PostLanguageChange() override;

  // The program's one layout context: every chart output gets it.
  const TLayoutContext& LayoutContext() const { return layoutContext_; }
  const TImageLists& Images() const { return images_; }

  // The visible parts.
  QLabel* LabelCurrentFile = nullptr;
  QLabel* MainTree = nullptr;
  QWidget* MobilePanel = nullptr;
  QLabel* LabelMobile = nullptr;
  QLabel* LabelMobile2 = nullptr;
  QLabel* MobileImage = nullptr;
  QToolBar* ToolBar2 = nullptr;
  QProgressBar* ProgressBar = nullptr;
  QMenu* WindowMenu = nullptr;

  // Whether StartUp asked for the welcome window (for tests and the probe).
  bool welcomeWindowRequested = false;
  // Whether the last close was refused (cancelled save).
  bool closeRefused = false;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void FormCreate();
  void CreateActions();
  void CreateMenus();
  void LoadImages();
  void LoadFrames();
  void PlaceWithoutStoredPlace();
  void LoadStartUpFile();
  void FormResize();
  void ConnectFileCommands();
  void ConnectShellWindowCommands();
  void ConnectCommands();
  void EditPerson(bool openSearchRow);
  void CloseWelcomeWindow();
  // Every open editor and window stores what was typed into it (before a command reads or
  // writes the tree: save, save as, export, merge, open, close).
  void StoreOpenEditors();
  // The reader's progress: the main window's bar, window events let through without user input.
  void ReadProgress(int percent);
  // The whole-tree check after a file is opened, its progress on the main window's bar; true
  // when checks failed.
  bool CheckWholeTreeShowingProgress();
  void RunAction(const QString& name);
  bool FormClose();
  void AddPluginMenuEntry(QAction* action, AnsiView menuPath);
  void UpdatePluginActions();

  std::unique_ptr<TFamTree> tree_;
  TImageLists images_;
  TFramePictureNameList framePictures_{{}};
  std::unique_ptr<QtPictureService> pictureService_;
  std::unique_ptr<TPictureCache> pictureCache_;
  TLayoutContext layoutContext_;
  TMainBackground* background_ = nullptr;
  // Set by ShowForStartUp: the stored place it showed the window over (none: the default place).
  std::optional<std::optional<TWindowDimension>> shownForStartUpOver_;
  QString applicationTitle_;
  std::map<QString, std::function<void()>> handlers_;
  std::vector<std::function<void()>> actionUpdateHandlers_;
  QTimer idleTimer_;
  QTimer actionTimer_;
  QPointer<QWidget> lastActiveWindow_;
  // The window that holds the focus: it stores its edits when the focus goes elsewhere.
  QPointer<QWidget> focusedWindow_;
  QPointer<QWidget> fieldBeforeMenuBar_;
  QList<QPointer<QWidget>> hiddenByMinimise_;
  QAction* windowMenuEnd_ = nullptr;
  // The Window menu's entry of each open window.
  std::vector<std::pair<QPointer<QAction>, QPointer<QWidget>>> windowEntries_;
  bool shutDown_ = false;
  bool treeKeptAtExit_ = false;
  bool errorReportAvailable_ = false;
  std::uint64_t lostCharacters_ = 0;
  AnsiString firstLostCharacter_;
  bool lossAccepted_ = false;
  // The family file whose lock the last answered question to save let go, as it was held (an
  // open cancelled after it holds the file again while it is still that file).
  std::filesystem::path releasedLockName_;
  std::optional<TGedcomFileIdentity> releasedLockIdentity_;
  // The length of the image lists before the plug-in pictures (-1: not known yet).
  int pluginImageBase_ = -1;
};

// The main window while it exists.
TMainForm* MainForm();

// The text `number` in the current language, each "%s" in turn taking `first` and `second`.
QString FileSafetyText(int number, const std::filesystem::path& first = {}, const std::filesystem::path& second = {});
