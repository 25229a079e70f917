// The File commands of the main window: new, open (GEDCOM directly, other formats through the
// import plug-ins), save, save as (GEDCOM or GEDCOM 6 XML), merge, exit, and the files dropped
// on the main window.
#include "app/FileDialogs.h"
#include "app/Guard.h"
#include "app/LongRun.h"
#include "app/Main.h"
#include "app/ProgressForm.h"
#include "app/EntryPoints.h"
#include "app/Questions.h"
#include "app/Setup.h"
#include "app/StartSteps.h"
#include "app/SetupForm.h"
#include "app/WaitCursor.h"
#include "app/WindowRegistry.h"
#include "gedcom/FamilyFileSafety.h"
#include "gedcom/GEDCOM6file.h"
#include "gedcom/GEDCOMfile.h"
#include "gedcom/PluginLib.h"
#include "gedcom/UserFolders.h"
#include "model/FileIO.h"
#include "model/GEDCOMclasses.h"
#include "model/Language.h"
#include "model/qt/TranslateForm.h"
#include "model/qt/AnsiQString.h"

#include <QAction>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QUrl>
#include <QWindow>

#include <stdexcept>
#include <string>

namespace {

QString Wrapped5780() {
  return AnsiToQString(WrapHintText(LangText(5780))).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

QString MainFilesPathText(const std::filesystem::path& path) { return QString::fromStdString(path.string()); }

bool HasGedExtension(const std::filesystem::path& file) {
  return QString::fromStdString(file.extension().string()).compare(QStringLiteral(".ged"), Qt::CaseInsensitive) == 0;
}

// A backup is opened unnamed, so that Save never writes over it: its file name (not a folder
// on its way) holds ".backup".
bool IsBackupName(const std::filesystem::path& file) { return file.filename().string().find(".backup") != std::string::npos; }

// A GEDCOM 6 name: the first ".xml" of the name is its end.
bool IsXmlName(const std::filesystem::path& file) {
  const std::string name = file.string();
  const std::size_t at = name.find(".xml");
  return at != std::string::npos && at + 4 == name.size();
}

bool MainFilesSamePath(const std::filesystem::path& a, const std::filesystem::path& b) {
  std::error_code ignored;
  return std::filesystem::absolute(a, ignored).lexically_normal() == std::filesystem::absolute(b, ignored).lexically_normal();
}

QString InitialFolder() {
  if (TSetupForm* setup = SetupForm()) return MainFilesPathText(setup->Settings.PersonalDir);
  return MainFilesPathText(DefaultPersonalDir());
}

// The shell's list of recent documents: the desktop keeps none that a program adds to.
void AddToRecentDocuments(const std::filesystem::path&) {}

}  // namespace

void TMainForm::ConnectFileCommands() {
  SetActionHandler(QStringLiteral("FileNew"), [this] { FileNewExecute(); });
  SetActionHandler(QStringLiteral("FileOpen"), [this] { FileOpenExecute(); });
  SetActionHandler(QStringLiteral("FileSave"), [this] { FileSaveExecute(); });
  SetActionHandler(QStringLiteral("FileSaveAs"), [this] { FileSaveAsExecute(); });
  SetActionHandler(QStringLiteral("FileMerge"), [this] { FileMergeExecute(); });
  SetActionHandler(QStringLiteral("FileExit"), [this] { FileExitExecute(); });
}

void TMainForm::CloseWelcomeWindow() { Windows().Close(TSingleWindow::WelcomeWindow); }

void TMainForm::ReadProgress(int percent) {
  ProgressBar->setValue(percent);
  if (!ProgressBar->isVisible()) ProgressBar->show();
  // Paint and timers go on; clicks and keys wait, so nothing starts a second read or closes a
  // window while this one runs.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

bool TMainForm::CheckWholeTreeShowingProgress() {
  // As the read's bar: painted when the percentage changes, at most ten times a second.
  QElapsedTimer sincePainted;
  sincePainted.start();
  int shown = -1;
  const bool failed = CurrentStartUpServices().CheckWholeTree([this, &sincePainted, &shown](int percent) {
    if (percent == shown || (shown >= 0 && percent < 100 && sincePainted.elapsed() < 100)) return;
    shown = percent;
    sincePainted.restart();
    ReadProgress(percent);
    if (StartStepsReported() && windowHandle() && windowHandle()->isExposed())
      ReportStartStep("check progress painted " + std::to_string(percent));
  });
  ProgressBar->hide();
  return failed;
}

// ---------------------------------------------------------------------------------------
// New and Open

void TMainForm::FileNewExecute() {
  if (!QuerySave()) return;
  CloseAllToolWindows();
  FreeTree();
  SetTree(std::make_unique<TFamTree>());
  errorReportAvailable_ = false;
  CurrentFileName = UnnamedFileName;
  UpdateCaption();
  UpdateActionStates();
  // The user makes the first person at once (nothing until the person commands are connected).
  if (QAction* newPerson = Action(QStringLiteral("EditIndiNew"))) newPerson->trigger();
}

void TMainForm::FileOpenExecute() {
  TFileDialogRequest request;
  request.filters = OpenFileFilter();
  request.defaultSuffix = QStringLiteral("ged");
  StoreOpenEditors();
  request.initialFolder = InitialFolder();
  if (!QuerySave()) return;
  const std::optional<TFileDialogAnswer> chosen = CurrentFileDialogs().OpenFile(request);
  if (!chosen) return;
  CloseWelcomeWindow();
  OpenFamilyFile(chosen->fileName.toStdString(), chosen->filterIndex, false);
}

bool TMainForm::OpenFamilyFile(const std::filesystem::path& fileName, int filterIndex, bool addToRecentDocuments) {
  setEnabled(false);
  setCursor(Qt::WaitCursor);
  TWaitCursor wait;
  struct TEnableAgain {
    TMainForm* form;
    ~TEnableAgain() {
      form->unsetCursor();
      form->setEnabled(true);
    }
  } enableAgain{this};

  CloseAllToolWindows();
  const std::filesystem::path openedFileName = CurrentFileName;

  TZelmImportPlugin* plugin = nullptr;
  if (!HasGedExtension(fileName) || filterIndex > 3) plugin = PlugIns().FindImportPlugin(fileName);

  std::filesystem::path readFile = fileName;
  // The converted file lives in a folder of its own that only the user may read; the folder
  // goes with everything in it when the open ends.
  std::unique_ptr<QTemporaryDir> importFolder;
  if (plugin) {
    importFolder = std::make_unique<QTemporaryDir>();
    if (!importFolder->isValid()) throw std::runtime_error(importFolder->errorString().toStdString());
    QFile::setPermissions(importFolder->path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QTemporaryFile temporary(importFolder->path() + QStringLiteral("/~XXXXXX.ged"));
    temporary.setAutoRemove(false);
    if (!temporary.open()) throw std::runtime_error(temporary.errorString().toStdString());
    readFile = temporary.fileName().toStdString();
    temporary.close();
    CurrentFileName.clear();
    UpdateActionStates();
    plugin->Import(fileName, readFile, static_cast<std::uintptr_t>(winId()));
    if (!std::filesystem::exists(readFile)) {
      // The plug-in gave up: no file is open.
      FreeTree();
      errorReportAvailable_ = false;
      UpdateActionStates();
      return false;
    }
  }

  if (!plugin) OfferUnfinishedSave(fileName);
  // The family open until now waits aside while the file is read: a cancelled read puts it
  // back as it was, with its name, its loss notes and, while the file is unchanged, its lock.
  struct TFamilyAside {
    std::unique_ptr<TFamTree> tree;
    std::filesystem::path fileName;
    bool errorReport = false;
    std::uint64_t lostCharacters = 0;
    AnsiString firstLost;
    bool lossAccepted = false;
  } aside{std::move(tree_), openedFileName, errorReportAvailable_, lostCharacters_, firstLostCharacter_, lossAccepted_};
  if (FamTree == aside.tree.get()) FamTree = nullptr;
  SetTree(std::make_unique<TFamTree>());
  ProgressBar->setValue(0);
  ProgressBar->show();
  bool ok = false;
  bool cancelled = false;
  {
    // The read lets window events through; its progress window alone takes clicks and keys, and
    // its Cancel (or a close of the program) stops the read.
    TCancelableProgress progress(this);
    try {
      ok = ReadGEDCOM(readFile, [this, &progress](int percent) {
        ProgressBar->setValue(percent);
        progress.Step(percent);
      }, true);
    } catch (const TLongRunStopped&) {
      cancelled = true;
    } catch (const std::exception&) {
      ok = false;
    }
  }
  AdoptCurrentTree();
  if (cancelled) {
    FreeTree();
    tree_ = std::move(aside.tree);
    FamTree = tree_.get();
    CurrentFileName = aside.fileName;
    errorReportAvailable_ = aside.errorReport;
    lostCharacters_ = aside.lostCharacters;
    firstLostCharacter_ = aside.firstLost;
    lossAccepted_ = aside.lossAccepted;
    // The lock the question to save let go comes back while the file on disk is the one held.
    if (!IsGEDCOMFileLocked() && !releasedLockName_.empty() && MainFilesSamePath(releasedLockName_, CurrentFileName) &&
        LockGEDCOMFile(releasedLockName_) && LockedGEDCOMFileIdentity() != releasedLockIdentity_)
      UnlockGEDCOMFile();
    releasedLockName_.clear();
    ProgressBar->hide();
    UpdateActionStates();
    repaint();
    if (plugin) {
      std::error_code ignored;
      std::filesystem::remove(readFile, ignored);
    }
    return false;
  }
  releasedLockName_.clear();
  // The family of before goes once the new one is read.
  {
    TWaitCursor freeing;
    aside.tree.reset();
  }
  if (ok) {
    CurrentFileName = fileName;
    errorReportAvailable_ = ImportLog().HasWarnings();
    NoteReadLoss();
    WarnOfReadLoss();
    if (IsBackupName(fileName)) CurrentFileName = UnnamedFileName;
    // A file whose mode bits forbid writing is not held for saving, even where the user may
    // open it for writing anyway (root): it is saved under another name only.
    if (!plugin && IsGEDCOMFileLocked() && IsFileReadOnly(fileName)) UnlockGEDCOMFile();
    if (!IsGEDCOMFileLocked()) ShowWarning(Wrapped5780());
    WarnIfFileIsCut(plugin ? readFile : fileName);
    if (addToRecentDocuments) AddToRecentDocuments(fileName);
  } else {
    CurrentFileName.clear();
    errorReportAvailable_ = false;
    UnlockGEDCOMFile();
    ShowMessageBox(TranslatedText(30431), TranslatedText(30430), TMessageButtons::Ok, TMessageIcon::Error);
  }
  ProgressBar->hide();
  repaint();

  TSetupForm* setup = SetupForm();
  if (ok && setup && setup->Settings.TasksCheckOnOpen && CheckWholeTreeShowingProgress() &&
      setup->Settings.TasksShowOnOpen) {
    CurrentStartUpServices().ShowTaskWindow();
  }
  UpdateActionStates();

  if (plugin) {
    // The lock of the read is on the converted file, which goes now; the tree stays unnamed,
    // holding whatever was read.
    UnlockGEDCOMFile();
    std::error_code ignored;
    std::filesystem::remove(readFile, ignored);
    importFolder.reset();
    CurrentFileName = UnnamedFileName;
    UpdateActionStates();
  }
  return !CurrentFileName.empty();
}

// ---------------------------------------------------------------------------------------
// Save and Save As

void TMainForm::FileSaveExecute() {
  CloseWelcomeWindow();
  StoreOpenEditors();
  if (!tree_ || CurrentFileName.empty()) return;
  if (CurrentFileName == UnnamedFileName || !IsGEDCOMFileLocked()) {
    FileSaveAsExecute();
    return;
  }
  switch (AskBeforeSavingLoss()) {
    case TLossAnswer::Save: break;
    case TLossAnswer::SaveAs: FileSaveAsExecute(); return;
    case TLossAnswer::Cancel: return;
  }
  std::filesystem::path target = CurrentFileName;
  if (target.is_relative()) target = ProgramFolder() / target;
  SaveFamilyFile(target);
  UpdateCaption();
}

void TMainForm::FileSaveAsExecute() {
  CloseWelcomeWindow();
  StoreOpenEditors();
  if (!tree_ || CurrentFileName.empty()) return;
  TFileDialogRequest request;
  request.initialFolder = InitialFolder();
  request.filters = GedcomFilter();
  request.defaultSuffix = QStringLiteral("ged");
  // A file this program does not hold (in use elsewhere, or read-only) is saved under another name.
  if (CurrentFileName != UnnamedFileName)
    request.fileName = MainFilesPathText(IsGEDCOMFileLocked() ? CurrentFileName : FreeNameBeside(CurrentFileName));
  const std::optional<TFileDialogAnswer> chosen = CurrentFileDialogs().SaveFile(request);
  if (!chosen) return;
  const std::filesystem::path target = chosen->fileName.toStdString();

  if (IsXmlName(target)) {
    // GEDCOM 6 XML is an export: the open file stays the working file, with its name, its
    // lock and its modified flag.
    try {
      TWaitCursor wait;
      // Its progress window's Cancel (or a close of the program) stops the export before the
      // file is written: an older file of the name stays as it was.
      TCancelableProgress progress(this);
      ExportGEDCOM6(*tree_, target, true, [&progress](int percent) { progress.Step(percent); });
    } catch (const TLongRunStopped&) {
      UpdateCaption();
      return;
    } catch (const std::exception& error) {
      ShowMessageBox(MainFilesPathText(target) + QStringLiteral("\n\n") + QString::fromUtf8(error.what()), TranslatedText(30430),
                     TMessageButtons::Ok, TMessageIcon::Error);
      return;
    }
    UpdateCaption();
    return;
  }

  // A failed write keeps the old name and the old lock: the writer may have moved the lock to
  // an existing file of the chosen name, so it is put back.
  const bool wasLocked = IsGEDCOMFileLocked();
  const std::filesystem::path oldLock = wasLocked ? LockedGEDCOMFileName() : std::filesystem::path();
  if (!SaveFamilyFile(target)) {
    if (wasLocked && (!IsGEDCOMFileLocked() || LockedGEDCOMFileName() != oldLock)) LockGEDCOMFile(oldLock);
    if (!wasLocked) UnlockGEDCOMFile();
  } else {
    // The opened file stays as it was; later saves go to the new one.
    lossAccepted_ = true;
  }
  UpdateCaption();
}

// ---------------------------------------------------------------------------------------
// Merge and Exit

void TMainForm::FileMergeExecute() {
  CloseWelcomeWindow();
  struct TMergeEnd {
    TMainForm* form;
    ~TMergeEnd() {
      if (form->tree_) form->tree_->SetModified(true);
      form->UpdateActionStates();
    }
  } end{this};
  if (!tree_) return;
  StoreOpenEditors();

  TFileDialogRequest request;
  request.filters = OpenFileFilter();
  request.defaultSuffix = QStringLiteral("ged");
  request.initialFolder = InitialFolder();
  const std::optional<TFileDialogAnswer> chosen = CurrentFileDialogs().OpenFile(request);
  if (!chosen) return;
  const std::filesystem::path file = chosen->fileName.toStdString();

  bool ok = false;
  {
    TWaitCursor wait;
    TCurrentTreeScope scope(tree_.get());
    TSource* source = NewSource();
    source->title = {PathToAnsi(file)};
    source->abbreviation = PathToAnsi(file.filename());
    setEnabled(false);
    ProgressBar->setValue(0);
    ProgressBar->show();
    TLongRun read;
    try {
      ok = ReadGEDCOM(file, [this](int percent) { ReadProgress(percent); }, false, source);
    } catch (const std::exception&) {
      ok = false;
    }
    ProgressBar->hide();
    setEnabled(true);
  }
  if (ok) {
    errorReportAvailable_ = ImportLog().HasWarnings();
    NoteReadLoss();
  } else {
    errorReportAvailable_ = false;
    ShowMessageBox(TranslatedText(30431), TranslatedText(30430), TMessageButtons::Ok, TMessageIcon::Error);
  }
  UpdateActionStates();
  // Persons of both files sharing a GUID go to the duplicate window, also after a failed read:
  // the records read before the failure stay in the tree.
  const auto& sharedIds = DuplicateEntryPoints().ShowSharedIdDuplicates;
  if (!(sharedIds && sharedIds())) {
    if (TSetupForm* setup = SetupForm()) {
      setup->ShowOperationDone();
    } else {
      ShowMessageBox(QStringLiteral("Operation done."), QStringLiteral("Done."), TMessageButtons::Ok, TMessageIcon::Information);
    }
  }
}

void TMainForm::FileExitExecute() {
  CloseWelcomeWindow();
  close();
}

// ---------------------------------------------------------------------------------------
// Dropped files

void TMainForm::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TMainForm::dropEvent(QDropEvent* event) {
  const QList<QUrl> urls = event->mimeData()->urls();
  event->acceptProposedAction();
  RunGuarded([this, urls] { DropFiles(urls); });
}

void TMainForm::DropFiles(const QList<QUrl>& urls) {
  std::vector<std::filesystem::path> files;
  for (const QUrl& url : urls) {
    if (url.isLocalFile()) files.emplace_back(url.toLocalFile().toStdString());
  }
  for (const std::filesystem::path& file : files) {
    if (HasGedExtension(file)) {
      if (QuerySave()) OpenFamilyFile(file, -1, true);
      return;
    }
    if (PlugIns().FindImportPlugin(file)) {
      if (QuerySave()) OpenFamilyFile(file, -1, false);
      return;
    }
    if (!tree_) continue;
    const auto& view = EditorEntryPoints().ViewDroppedMedium;
    // A single other file opens in the medium viewer (which keeps or frees the temporary
    // medium); without a viewer in this build it is left alone.
    if (files.size() < 2 && !view) continue;
    TCurrentTreeScope scope(tree_.get());
    TMultimedia* medium = NewTemporaryMedium(PathToAnsi(file));
    if (files.size() < 2) {
      RunGuarded([&view, medium] { view(medium); });
      return;
    }
    medium->identifier = "@ADDED@";
    medium->title = PathToAnsi(file.stem());
    MediaChanged(medium);
    Windows().Open(TSingleWindow::MediaWindow);
  }
}
