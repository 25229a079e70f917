#include "app/Main.h"

#include "app/AboutForm.h"
#include "app/Actions.h"
#include "app/CmdParam.h"
#include "app/ComponentDownload.h"
#include "app/Fonts.h"
#include "app/Guard.h"
#include "app/LongRun.h"
#include "app/ModalFocus.h"
#include "app/ProgressForm.h"
#include "app/StartSteps.h"
#include "app/Questions.h"
#include "app/FileDialogs.h"
#include "app/SetupForm.h"
#include "app/SplashForm.h"
#include "app/WaitCursor.h"
#include "app/WindowPlacement.h"
#include "app/WindowRegistry.h"
#include "gedcom/FamilyFileSafety.h"
#include "gedcom/GEDCOMfile.h"
#include "gedcom/GEDCOMwrite.h"
#include "gedcom/PluginLib.h"
#include "gedcom/TempleFile.h"
#include "model/GEDCOMclasses.h"
#include "model/Language.h"
#include "model/ProcessHeap.h"
#include "model/RegistryFuncs.h"
#include "model/WindowDimensions.h"
#include "model/qt/AnsiQString.h"
#include "model/qt/ShortcutKeyNames.h"
#include "model/qt/TranslateForm.h"
#include "model/qt/WindowPlaces.h"
#include "output/qt/PICTformat.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QElapsedTimer>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QRadialGradient>
#include <QScreen>
#include <QTimer>
#include <QToolBar>
#include <QWindow>

#include <cstdio>
#include <string>
#include <system_error>

const std::filesystem::path UnnamedFileName = "\\unnamed";

namespace {

QPointer<TMainForm> currentMainForm;
IStartUpServices defaultStartUpServices;
IStartUpServices* currentStartUpServices = nullptr;

// Message 2001: run the action of a tag.
const QEvent::Type RunActionEventType = static_cast<QEvent::Type>(QEvent::registerEventType());
class TRunActionEvent final : public QEvent {
 public:
  explicit TRunActionEvent(int tag) : QEvent(RunActionEventType), tag(tag) {}
  int tag;
};

QString Wrapped(int textNumber) {
  return AnsiToQString(WrapHintText(LangText(textNumber))).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

template <typename Visit>
void ForEachOpen(const QList<QPointer<QWidget>>& windows, Visit visit) {
  const QList<QPointer<QWidget>> copy = windows;
  for (const QPointer<QWidget>& window : copy) {
    if (!window) continue;
    if (auto* program = dynamic_cast<IProgramWindow*>(window.data())) visit(window.data(), program);
  }
}

// The tree picture in the lower right corner.
QPixmap DrawTreePicture() {
  QPixmap pixmap(180, 200);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0x7A, 0x55, 0x30));
  QPainterPath trunk;
  trunk.moveTo(80, 200);
  trunk.cubicTo(84, 160, 82, 130, 86, 100);
  trunk.lineTo(96, 100);
  trunk.cubicTo(98, 130, 96, 160, 104, 200);
  trunk.closeSubpath();
  p.drawPath(trunk);
  const QPointF crowns[] = {{90, 70}, {55, 90}, {125, 88}, {70, 45}, {112, 48}, {90, 30}};
  for (const QPointF& centre : crowns) {
    QRadialGradient gradient(centre, 38);
    gradient.setColorAt(0, QColor(0x7C, 0xB8, 0x5A, 230));
    gradient.setColorAt(1, QColor(0x3E, 0x7A, 0x34, 210));
    p.setBrush(gradient);
    p.drawEllipse(centre, 36, 30);
  }
  return pixmap;
}

}  // namespace

// The client area: the background picture, stretched. The stretched picture is kept at the
// area's size, so that a paint (the whole area after a step of the start-up, a part of it
// where a label changed) copies it instead of scaling the picture again.
class TMainBackground final : public QWidget {
 public:
  explicit TMainBackground(QWidget* parent) : QWidget(parent) { setObjectName(QStringLiteral("MDIWallpaper1")); }
  bool pictureEnabled = true;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const QColor dark = palette().color(QPalette::Dark);
    if (!pictureEnabled) {
      painter.fillRect(rect(), dark);
      return;
    }
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = (QSizeF(size()) * ratio).toSize();
    if (stretched_.size() != pixels || stretched_.devicePixelRatio() != ratio || stretchedOver_ != dark) {
      if (picture_.isNull()) picture_ = MakePicture();
      stretched_ = QImage(pixels, QImage::Format_RGB32);
      stretched_.setDevicePixelRatio(ratio);
      stretchedOver_ = dark;
      QPainter stretch(&stretched_);
      stretch.fillRect(rect(), dark);
      stretch.setRenderHint(QPainter::SmoothPixmapTransform);
      stretch.drawImage(rect(), picture_);
    }
    painter.drawImage(QPoint(0, 0), stretched_);
  }

 private:
  static QImage MakePicture() {
    QImage image(256, 192, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient sky(0, 0, 0, 192);
    sky.setColorAt(0, QColor(0xDD, 0xE8, 0xF0));
    sky.setColorAt(0.7, QColor(0xF2, 0xF0, 0xE4));
    sky.setColorAt(1, QColor(0xDC, 0xE6, 0xC8));
    p.fillRect(image.rect(), sky);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xC8, 0xD8, 0xB0));
    QPainterPath hills;
    hills.moveTo(0, 192);
    hills.cubicTo(60, 140, 120, 170, 256, 130);
    hills.lineTo(256, 192);
    hills.closeSubpath();
    p.drawPath(hills);
    return image;
  }
  QImage picture_;
  QImage stretched_;  // the picture at the area's size, over the colour it was drawn on
  QColor stretchedOver_;
};

IStartUpServices& CurrentStartUpServices() {
  return currentStartUpServices ? *currentStartUpServices : defaultStartUpServices;
}
void SetStartUpServices(IStartUpServices* services) { currentStartUpServices = services; }

QString FamilyDisplayName(const std::filesystem::path& fileName) {
  if (fileName == UnnamedFileName) return AnsiToQString(LangText(5090));
  const QString name = QString::fromStdString(fileName.filename().string());
  const int dot = name.indexOf(QStringLiteral(".GED"), 0, Qt::CaseInsensitive);
  return dot < 0 ? name : name.left(dot);
}

QString MainTitle(const std::filesystem::path& fileName, bool modified) {
  return FamilyDisplayName(fileName) + (modified ? QStringLiteral("*") : QString()) + QStringLiteral(" - Zelm!");
}

TMainForm* MainForm() { return currentMainForm.data(); }

// ---------------------------------------------------------------------------------------
// Creation

TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent) {
  currentMainForm = this;
  InstallModalFocusReturn();
  FormCreate();
  SetShell(this);
}

TMainForm::~TMainForm() {
  idleTimer_.stop();
  actionTimer_.stop();
  if (!shutDown_) {
    CloseAllToolWindows();
    FreeTree();
    UnlockGEDCOMFile();
  }
  // A late call of a plug-in (its Free at exit) gets the answers of no program.
  if (PlugIns().Callbacks() == this) PlugIns().SetCallbacks(nullptr);
  ComponentDownloadHooks() = {};
  if (&CurrentShell() == this) SetShell(nullptr);
  // What the base classes' destructors send (the children's removal) finds no main window:
  // this object is no TMainForm any more by then.
  if (currentMainForm == this) currentMainForm = nullptr;
}

void TMainForm::FormCreate() {
  setObjectName(QStringLiteral("MainForm"));
  setWindowTitle(QStringLiteral("Zelm! "));
  setAttribute(Qt::WA_QuitOnClose, true);
  InstallWindowPlacer();
  InstallShortcutKeyNames();  // "Strg+N" in German menus
  CurrentFileName.clear();
  ChartWindowList.clear();

  background_ = new TMainBackground(this);
  setCentralWidget(background_);
  LabelCurrentFile = new QLabel(background_);
  LabelCurrentFile->setObjectName(QStringLiteral("LabelCurrentFile"));
  LabelCurrentFile->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  MainTree = new QLabel(background_);
  MainTree->setObjectName(QStringLiteral("MainTree"));
  MainTree->setPixmap(DrawTreePicture());
  MainTree->adjustSize();
  MobilePanel = new QWidget(background_);
  MobilePanel->setObjectName(QStringLiteral("MobilePanel"));
  MobileImage = new QLabel(MobilePanel);
  MobileImage->setObjectName(QStringLiteral("MobileImage"));
  LabelMobile = new QLabel(MobilePanel);
  LabelMobile->setObjectName(QStringLiteral("LabelMobile"));
  SetTextTag(LabelMobile, 5590);
  LabelMobile2 = new QLabel(MobilePanel);
  LabelMobile2->setObjectName(QStringLiteral("LabelMobile2"));
  SetTextTag(LabelMobile2, 5591);
  LabelMobile2->setCursor(Qt::PointingHandCursor);
  LabelMobile2->setStyleSheet(QStringLiteral("QLabel { color: blue; } QLabel:hover { text-decoration: underline; }"));
  LabelMobile2->installEventFilter(this);
  MobilePanel->hide();

  ProgressBar = new QProgressBar(background_);
  ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
  ProgressBar->setRange(0, 100);
  ProgressBar->hide();

  CreateActions();
  CreateMenus();
  ConnectCommands();
  ToolBar2 = new QToolBar(this);
  ToolBar2->setObjectName(QStringLiteral("ToolBar2"));
  ToolBar2->setMovable(false);
  addToolBar(Qt::TopToolBarArea, ToolBar2);
  ToolBar2->installEventFilter(new TToolbarDoubleClick(ToolBar2));

  if (!RestoreWindowDimension("Main", this)) PlaceWithoutStoredPlace();
  setWindowState(Qt::WindowNoState);

  idleTimer_.setInterval(0);
  connect(&idleTimer_, &QTimer::timeout, this, [this] { RunGuarded([this] { RunIdleTurn(); }); });
  actionTimer_.setInterval(250);
  connect(&actionTimer_, &QTimer::timeout, this, [this] { RunGuarded([this] { ActionListUpdate(); }); });
  AddActionUpdateHandler([this] { UpdatePluginActions(); });
  setAcceptDrops(true);
}

void TMainForm::CreateActions() {
  for (const TActionSpec& spec : MainActionSpecs()) {
    auto* action = new QAction(this);
    const QString name = QString::fromLatin1(spec.name);
    action->setObjectName(name);
    // An action without a text has no menu entry or button, only its shortcut (a hidden QAction
    // would be disabled with its shortcut).
    if (spec.tag) {
      SetTextTag(action, spec.tag);
      action->setText(AnsiToQString(LangText(spec.tag)));
    }
    action->setProperty(ActionCategoryProperty, QString::fromLatin1(spec.category));
    action->setProperty(ActionImageProperty, spec.image);
    if (spec.chartKind) action->setProperty(ActionChartKindProperty, spec.chartKind);
    if (*spec.shortcut) action->setShortcut(QKeySequence(QString::fromLatin1(spec.shortcut)));
    // The shortcuts work while a tool window is active (File Save from the person window).
    action->setShortcutContext(Qt::ApplicationShortcut);
    if (spec.enabled == TActionEnabled::PortableOnly) action->setVisible(false);
    connect(action, &QAction::triggered, this, [this, name] { RunAction(name); });
    addAction(action);
    ActionList.append(action);
  }
  ConnectFileCommands();
  ConnectShellWindowCommands();
}

QAction* TMainForm::Action(const QString& name) const {
  for (QAction* action : ActionList) {
    if (action->objectName() == name) return action;
  }
  return nullptr;
}

void TMainForm::SetActionHandler(const QString& name, std::function<void()> handler) {
  handlers_[name] = std::move(handler);
}

void TMainForm::RunAction(const QString& name) {
  auto found = handlers_.find(name);
  if (found == handlers_.end() || !found->second) return;
  RunGuarded(found->second);
}

void TMainForm::CreateMenus() {
  QMenuBar* bar = menuBar();
  bar->installEventFilter(this);
  // The field that had the focus before the menu bar took the keyboard.
  connect(qApp, &QApplication::focusChanged, this, [this, watched = QPointer<QMenuBar>(bar)](QWidget* old, QWidget* now) {
    if (watched && now == watched && old != watched) fieldBeforeMenuBar_ = old;
  });
  auto menu = [&](QMenu* parent, const char* objectName, int tag) {
    QMenu* m = parent ? parent->addMenu(QString()) : bar->addMenu(QString());
    m->setObjectName(QString::fromLatin1(objectName));
    if (tag) {
      SetTextTag(m, tag);
      m->setTitle(AnsiToQString(MenuCaption(LangText(tag))));
    }
    return m;
  };
  auto add = [&](QMenu* m, const char* actionName) {
    QAction* action = Action(QString::fromLatin1(actionName));
    m->addAction(action);
    return action;
  };

  QMenu* file = menu(nullptr, "MenuFile", 1000);
  for (const char* name : {"FileNew", "FileOpen", "FileSave", "FileSaveAs"}) add(file, name);
  file->addSeparator();
  for (const char* name : {"FileMerge", "FileExportWizard", "FileErrorReport", "FileStatus"}) add(file, name);
  file->addSeparator();
  add(file, "FileExit");

  QMenu* edit = menu(nullptr, "MenuEdit", 1100);
  for (const char* name : {"EditIndiNew", "EditIndiEdit", "EditIndiDelete"}) add(edit, name);
  QMenu* merge = menu(edit, "MenuMergePersons", 1113);
  add(merge, "EditIndiMerge");
  add(merge, "EditAutoMerge");
  edit->addSeparator();
  for (const char* name : {"EditLocations", "EditSources", "EditNotes", "EditMedia"}) add(edit, name);
  QMenu* more = menu(edit, "MenuMore", 1139);
  for (const char* name : {"EditLastNames", "EditFirstNames", "EditOccupations", "EditReligions", "EditNationalities",
                           "EditEducation", "EditTitles", "EditIslands"}) {
    add(more, name);
  }
  edit->addSeparator();
  add(edit, "EditMap");
  add(edit, "EditTasks");
  edit->addSeparator();
  add(edit, "EditSubmitter");
  add(edit, "EditPreferences");

  QMenu* lists = menu(nullptr, "MenuLists", 1300);
  QMenu* ancestors = menu(lists, "MenuListAncestors", 1301);
  for (const char* name : {"ListAncestors", "ListAncestorsFathers", "ListAncestorsMothers", "ListTOLAncestors"}) {
    add(ancestors, name);
  }
  QMenu* descendants = menu(lists, "MenuListDescendants", 1302);
  add(descendants, "ListDescendentsOutline");
  add(descendants, "ListDescendants");
  QMenu* persons = menu(lists, "MenuListPersons", 1303);
  add(persons, "ListIndividuals");
  add(persons, "ListPersonalRecordsheet");
  // Family Book Style keeps its action, but its menu entry is hidden.
  QAction* bookOfPersons = Action(QStringLiteral("ListBookOfPersons"));
  auto* hiddenEntry = new QAction(persons);
  hiddenEntry->setObjectName(QStringLiteral("MenuListBookOfPersons"));
  SetTextTag(hiddenEntry, 1315);
  hiddenEntry->setText(bookOfPersons->text());
  hiddenEntry->setVisible(false);
  connect(hiddenEntry, &QAction::triggered, bookOfPersons, &QAction::trigger);
  persons->addAction(hiddenEntry);
  QMenu* families = menu(lists, "MenuListFamilies", 1304);
  for (const char* name : {"ListFamilies", "ListFamilyGroupSheets", "ListBookOfFamilies"}) add(families, name);
  lists->addSeparator();
  for (const char* name : {"ListSources", "ListLocations", "ListTasks", "ListBirthdays", "ListOccupations"}) {
    add(lists, name);
  }

  QMenu* charts = menu(nullptr, "MenuCharts", 1400);
  for (const char* name : {"GraphAncestors", "GraphDescendants", "GraphAncestorsAndDescendants", "GraphSingleFamily",
                           "GraphFullFamily", "GraphAncestorsPage"}) {
    add(charts, name);
  }

  WindowMenu = menu(nullptr, "MenuWindow", 1700);
  add(WindowMenu, "CharacterTable");
  WindowMenu->addSeparator();
  QAction* closeAll = WindowMenu->addAction(AnsiToQString(LangText(1703)));
  closeAll->setObjectName(QStringLiteral("AlleSchlieen1"));
  SetTextTag(closeAll, 1703);
  windowMenuEnd_ = WindowMenu->addSeparator();
  connect(closeAll, &QAction::triggered, this, [this] { RunGuarded([this] { CloseAllWindows(); }); });
  // Qt reports no change of the main menu: the window entries are renewed when it opens.
  connect(WindowMenu, &QMenu::aboutToShow, this, [this] { MakeWindowMenuClick(); });

  QMenu* help = menu(nullptr, "MenuHelp", 0);
  help->setTitle(QStringLiteral("?"));
  for (const char* name : {"HelpContents", "HelpWelcomeForm", "HelpHomepage", "HelpDownload", "HelpInstallToThisComputer"}) {
    add(help, name);
  }
  help->addSeparator();
  QAction* about = help->addAction(AnsiToQString(LangText(1810)));
  about->setObjectName(QStringLiteral("MenuAbout"));
  SetTextTag(about, 1810);
  connect(about, &QAction::triggered, this, [this] {
    RunGuarded([this] {
      TAboutForm form(this);
      form.exec();
    });
  });
}

void TMainForm::LoadImages() {
  ::LoadImages(images_, SetupForm() ? SetupForm()->UseLargeIcons() : false);
  for (QAction* action : ActionList) {
    const int image = action->property(ActionImageProperty).toInt();
    if (image >= 0) action->setIcon(images_.MenuIcon(image));
  }
}

void TMainForm::PlaceWithoutStoredPlace() {
  // Four fifths of the screen, centred: the size the window keeps where nothing maximises it
  // (a display without a window manager) and when it is restored from maximised.
  QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect available = screen->availableGeometry();
  const QSize size(available.width() * 4 / 5, available.height() * 4 / 5);
  setGeometry(QRect(available.center() - QPoint(size.width() / 2, size.height() / 2), size));
}

void TMainForm::LoadFrames() { framePictures_ = TFramePictureNameList(); }

// ---------------------------------------------------------------------------------------
// Start-up

void TMainForm::ShowForStartUp() {
  TWindowDimensions stored;
  stored.Load();
  const TWindowDimension* place = stored.Find("Main");
  shownForStartUpOver_ = place ? std::optional<TWindowDimension>(*place) : std::nullopt;
  if (!RestoreWindowDimension("Main", this, stored)) PlaceWithoutStoredPlace();
  showMaximized();
}

bool TMainForm::StartUp() {
  ApplyInterfaceFont(this);
  QFont labelFont = LabelCurrentFile->font();
  labelFont.setPointSize(16);
  LabelCurrentFile->setFont(labelFont);
  // The splash is painted before the steps begin, which may take seconds. The main window is
  // painted when the window system shows it (a window manager maps it a little later), by the
  // events each step lets through, and at the latest before the file is read.
  PaintShownWindows({SplashForm()});

  ShowLoadStatus(TranslatedText(30440));  // "Loading Settings"
  if (SetupForm()) SetupForm()->LoadSettings();
  CurrentFileName = !CommandLine().commandLineFile.empty() ? CommandLine().commandLineFile
                    : SetupForm()                         ? SetupForm()->Settings.LastGedcomFile
                                                          : std::filesystem::path();

  ShowLoadStatus(TranslatedText(30441));  // "Loading Images"
  LoadImages();
  ShowLoadStatus(TranslatedText(30442));  // "Loading Cursors"
  LoadCursors();

  // On Linux the installer runs only when asked for on the command line.
  bool stopped = false;
  if (CommandLine().uninstallRequested || CommandLine().installRequested) {
    if (TSplashForm* splash = SplashForm()) splash->hide();
    if (!CurrentStartUpServices().RunInstaller(CommandLine().uninstallRequested)) stopped = true;
  }
  if (stopped) {
    CurrentFileName.clear();
    close();
    showMinimized();
    return false;
  }

  ShowLoadStatus(TranslatedText(30443));  // "Loading Dimensions"
  WindowDimensions().Load();
  ShowLoadStatus(TranslatedText(30444));  // "Loading Frames"
  LoadFrames();
  ShowLoadStatus(TranslatedText(30445));  // "Loading Action Plugins"
  PlugIns().SetCallbacks(this);
  PlugIns().LoadProgramPlugins();
  LoadActionPlugins();
  // The download manager replaces plug-in files: their commands stay unusable meanwhile (a
  // command is looked up by name at each call, so an unloaded one does nothing) and are built
  // again on the plug-ins loaded afresh.
  ComponentDownloadHooks().removePluginCommands = [this] {
    for (QAction* action : PluginActions()) action->setEnabled(false);
  };
  ComponentDownloadHooks().rebuildPluginCommands = [this] { LoadActionPlugins(); };
  ShowLoadStatus(TranslatedText(30446));  // "Loading Image Handlers"
  RegisterPICTFormat();
  pictureService_ = std::make_unique<QtPictureService>();
  pictureCache_ = std::make_unique<TPictureCache>(&framePictures_);
  layoutContext_.pictures = pictureService_.get();
  layoutContext_.pictureCache = pictureCache_.get();
  ShowLoadStatus(TranslatedText(30447));  // "Loading Toolbar"
  BuildToolbar();
  ShowLoadStatus(TranslatedText(30448));  // "Loading File"
  LoadLDSTemples();

  PaintShownWindows({this, SplashForm()});
  LoadStartUpFile();

  UpdateCaption();
  UpdateActionStates();
  TranslateForm(this);
  QCoreApplication::processEvents();

  const bool portable = IsPortableSettings();
  if (QAction* install = Action(QStringLiteral("HelpInstallToThisComputer"))) install->setVisible(portable);
  MobilePanel->setVisible(portable);
  UpdateMenuVisibility();

  if (TSplashForm* splash = SplashForm()) {
    splash->hide();
    splash->deleteLater();
  }
  // A window shown maximised over the place restored now keeps its size: nothing is laid out
  // or painted again. Setting the place of a maximised window would shrink it under a window
  // manager, so one that is to get another place is first shown normal.
  const TWindowDimension* place = WindowDimensions().Find("Main");
  const bool placed = isMaximized() && shownForStartUpOver_ &&
                      *shownForStartUpOver_ == (place ? std::optional<TWindowDimension>(*place) : std::nullopt);
  if (!placed) {
    if (isMaximized()) showNormal();
    if (!RestoreWindowDimension("Main", this)) PlaceWithoutStoredPlace();
    showMaximized();
  }
  FormResize();

  // The main window shows the family before anything else runs: the whole-tree check takes a
  // second or more on a large file, and it runs under the wait cursor after the paint.
  if (tree_ && !CurrentFileName.empty()) {
    PaintShownWindows({this});
    if (windowHandle() && windowHandle()->isExposed()) ReportStartStep("main window painted with the family");
  }
  if (SetupForm() && SetupForm()->Settings.TasksCheckOnOpen && tree_ && !CurrentFileName.empty()) {
    TWaitCursor wait;
    if (CheckWholeTreeShowingProgress() && SetupForm()->Settings.TasksShowOnOpen) {
      CurrentStartUpServices().ShowTaskWindow();
    }
    UpdateActionStates();
  }
  if (CommandLine().commandLineFile.empty() && !(SetupForm() && SetupForm()->Settings.DontShowWelcomeForm)) {
    welcomeWindowRequested = true;
    CurrentStartUpServices().ShowWelcomeWindow();
  }

  connect(qApp, &QGuiApplication::focusWindowChanged, this, &TMainForm::ActiveFormChange, Qt::UniqueConnection);
  lastActiveWindow_ = nullptr;
  actionTimer_.start();
  return true;
}

void TMainForm::LoadStartUpFile() {
  if (CurrentFileName.empty() || tree_) return;
  std::filesystem::path file = CurrentFileName;
  if (IsSpecialFile(file)) {
    // A device or a pipe would be read without end or wait for a writer.
    ShowMessageBox(FileSafetyText(31209, file), QStringLiteral("Korp Zelm!"), TMessageButtons::Ok, TMessageIcon::Warning);
    CurrentFileName.clear();
    return;
  }
  OfferUnfinishedSave(file);
  bool openedBackup = false;
  {
    std::error_code error;
    std::filesystem::path backup = FollowSymbolicLinks(file);
    backup += ".backup";
    if (!std::filesystem::exists(file, error) && std::filesystem::is_regular_file(backup, error)) {
      ShowMessageBox(FileSafetyText(31202, file, backup), QStringLiteral("Korp Zelm!"), TMessageButtons::Ok,
                     TMessageIcon::Warning);
      file = backup;
      openedBackup = true;
    }
  }
  SetTree(std::make_unique<TFamTree>());
  // The splash's bar shows the progress of the start-up read; the window's own bar stands in
  // only where no splash is shown.
  const TSplashForm* startSplash = SplashForm();
  const bool ownBar = !(startSplash && startSplash->isVisible());
  if (ownBar) {
    ProgressBar->setValue(0);
    ProgressBar->show();
  }
  bool ok = false;
  std::string reason;
  // The reader reports every few thousand lines; the bar moves when the percentage changes,
  // at most ten times a second (it still moves evenly), so that painting costs the read little.
  QElapsedTimer sincePainted;
  sincePainted.start();
  int shown = -1;
  ReportStartStep("file read begins");
  try {
    ok = ReadGEDCOM(file, [this, ownBar, &sincePainted, &shown](int percent) {
      if (percent == shown || (shown >= 0 && percent < 100 && sincePainted.elapsed() < 100)) return;
      shown = percent;
      sincePainted.restart();
      if (ownBar) {
        ReadProgress(percent);
        if (StartStepsReported() && windowHandle() && windowHandle()->isExposed())
          ReportStartStep("progress painted " + std::to_string(percent));
      } else {
        ShowLoadProgress(percent);
      }
    }, true);
  } catch (const std::exception& error) {
    reason = error.what();
    ok = false;
  }
  AdoptCurrentTree();
  ProgressBar->hide();
  if (!ok) {
    // Dropped silently, as the start goes on without a file; the tree keeps what was read until
    // the next New or Open replaces it.
    std::fprintf(stderr, "zelm: %s cannot be read%s%s\n", file.string().c_str(), reason.empty() ? "" : ": ",
                 reason.c_str());
    CurrentFileName.clear();
    UnlockGEDCOMFile();
    return;
  }
  errorReportAvailable_ = ImportLog().HasWarnings();
  NoteReadLoss();
  if (LastReadCharacterLoss().count > 0) {
    if (TSplashForm* splash = SplashForm(); splash && splash->isVisible()) splash->hide();
    WarnOfReadLoss();
  }
  // A backup is never saved over by Save.
  if (openedBackup) CurrentFileName = UnnamedFileName;
  if (TSplashForm* splash = SplashForm()) splash->repaint();
  // A file whose mode bits forbid writing is not held for saving, even where the user may open
  // it for writing anyway (root): it is saved under another name only.
  if (IsGEDCOMFileLocked() && IsFileReadOnly(file)) UnlockGEDCOMFile();
  if (!IsGEDCOMFileLocked()) {
    if (TSplashForm* splash = SplashForm(); splash && splash->isVisible()) splash->hide();
    ShowWarning(Wrapped(IsFileReadOnly(file) ? 5778 : 5780));
  }
  WarnIfFileIsCut(file);
}

// ---------------------------------------------------------------------------------------
// The tree

void TMainForm::SetTree(std::unique_ptr<TFamTree> tree) {
  CloseAllToolWindows();
  if (FamTree == tree_.get()) FamTree = nullptr;
  tree_ = std::move(tree);
  FamTree = tree_.get();
  lostCharacters_ = 0;
  firstLostCharacter_.clear();
  lossAccepted_ = false;
}

void TMainForm::WarnOfReadLoss() {
  const TCharacterLoss& loss = LastReadCharacterLoss();
  if (loss.count == 0) return;
  QString text = AnsiToQString(LangText(31003));
  text.replace(text.indexOf(QStringLiteral("%s")), 2, QString::number(loss.count));
  const int example = text.indexOf(QStringLiteral("%s"));
  if (example >= 0) text.replace(example, 2, AnsiToQString(loss.firstExample));
  ShowWarning(text);
}

void TMainForm::NoteReadLoss() {
  const TCharacterLoss& loss = LastReadCharacterLoss();
  if (loss.count == 0) return;
  if (lostCharacters_ == 0) firstLostCharacter_ = loss.firstExample;
  lostCharacters_ += loss.count;
}

TMainForm::TLossAnswer TMainForm::AskBeforeSavingLoss() {
  if (lostCharacters_ == 0 || lossAccepted_) return TLossAnswer::Save;
  QString text = AnsiToQString(LangText(31000));
  text.replace(text.indexOf(QStringLiteral("%s")), 2, QString::number(lostCharacters_));
  const int example = text.indexOf(QStringLiteral("%s"));
  if (example >= 0) text.replace(example, 2, AnsiToQString(firstLostCharacter_));
  const TMessageAnswer answer = ShowMessageBox(text, QStringLiteral("Korp Zelm!"), TMessageButtons::SaveSaveAsCancel,
                                               TMessageIcon::Warning);
  if (answer == TMessageAnswer::Save) {
    lossAccepted_ = true;
    return TLossAnswer::Save;
  }
  return answer == TMessageAnswer::SaveAs ? TLossAnswer::SaveAs : TLossAnswer::Cancel;
}

void TMainForm::FreeTree() {
  CloseAllToolWindows();
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  if (FamTree == tree_.get()) FamTree = nullptr;
  tree_.reset();
  QGuiApplication::restoreOverrideCursor();
}

void TMainForm::AdoptCurrentTree() {
  if (FamTree && FamTree != tree_.get() && !tree_) tree_.reset(FamTree);
}

// ---------------------------------------------------------------------------------------
// Commands and captions

void TMainForm::UpdateActionStates() {
  const bool fileOpen = !CurrentFileName.empty() && tree_;
  const bool hasPersons = fileOpen && !tree_->individuals.Empty();
  const std::vector<TActionSpec>& specs = MainActionSpecs();
  for (std::size_t i = 0; i < specs.size() && i < static_cast<std::size_t>(ActionList.size()); ++i) {
    QAction* action = ActionList[static_cast<int>(i)];
    switch (specs[i].enabled) {
      case TActionEnabled::Always:
      case TActionEnabled::PortableOnly: break;
      case TActionEnabled::FileOpen: action->setEnabled(fileOpen); break;
      case TActionEnabled::FileHasPersons: action->setEnabled(hasPersons); break;
      case TActionEnabled::ErrorReport:
        action->setEnabled((fileOpen && errorReportAvailable_) || !PlugIns().Refused().empty());
        break;
    }
  }
  UpdateCaption();
  UpdateMenuVisibility();
}

void TMainForm::UpdateMenuVisibility() { ::UpdateMenuVisibility(menuBar()->actions()); }

void TMainForm::UpdateCaption() {
  if (CurrentFileName.empty()) {
    // No file open: the program's name alone.
    LabelCurrentFile->clear();
    if (windowTitle() != QStringLiteral("Zelm!")) setWindowTitle(QStringLiteral("Zelm!"));
    applicationTitle_ = QStringLiteral("Zelm!");
    return;
  }
  LabelCurrentFile->setText(FamilyDisplayName(CurrentFileName));
  LabelCurrentFile->adjustSize();
  const QString title = MainTitle(CurrentFileName, tree_ && tree_->Modified());
  if (windowTitle() != title) setWindowTitle(title);
  if (applicationTitle_ != title) applicationTitle_ = title;
  FormResize();
}

AnsiString TMainForm::MainCaption() const { return QStringToAnsi(windowTitle()); }

void TMainForm::SetMainCaption(AnsiView caption) { setWindowTitle(AnsiToQString(caption)); }

void TMainForm::RunActionByTag(int tag) {
  for (QAction* action : ActionList) {
    if (TextTag(action) == tag) {
      action->trigger();
      return;
    }
  }
}

void TMainForm::PostRunActionByTag(int tag) { QCoreApplication::postEvent(this, new TRunActionEvent(tag)); }

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == windowHandle() && event->type() == QEvent::Expose) {
    if (!hiddenByMinimise_.isEmpty() && !isMinimized()) RestoreWhenBackOnScreen();
    return false;
  }
  if (watched == LabelMobile2 && event->type() == QEvent::MouseButtonRelease) {
    if (QAction* install = Action(QStringLiteral("HelpInstallToThisComputer"))) install->trigger();
    return true;
  }
  // A menu closed with Escape leaves the menu bar holding the keyboard, where a letter would
  // open the menu it underlines. A letter typed without Alt ends that instead and goes to the
  // field that had the focus.
  if (watched == menuBar() && event->type() == QEvent::KeyPress && !QApplication::activePopupWidget()) {
    auto* key = static_cast<QKeyEvent*>(event);
    const QString text = key->text();
    if (!(key->modifiers() & (Qt::AltModifier | Qt::MetaModifier | Qt::ControlModifier)) && !text.isEmpty() &&
        text.at(0).isPrint()) {
      QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
      QCoreApplication::sendEvent(menuBar(), &escape);
      if (menuBar()->hasFocus()) {
        if (fieldBeforeMenuBar_ && fieldBeforeMenuBar_->window() == this && fieldBeforeMenuBar_->isVisible()) {
          fieldBeforeMenuBar_->setFocus(Qt::OtherFocusReason);
        } else {
          menuBar()->clearFocus();
        }
      }
      QWidget* field = QApplication::focusWidget();
      if (field && field != menuBar()) {
        QKeyEvent typed(QEvent::KeyPress, key->key(), key->modifiers(), text, key->isAutoRepeat(), key->count());
        QCoreApplication::sendEvent(field, &typed);
      }
      return true;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

bool TMainForm::event(QEvent* event) {
  if (event->type() == RunActionEventType) {
    const int tag = static_cast<TRunActionEvent*>(event)->tag;
    RunGuarded([this, tag] { RunActionByTag(tag); });
    return true;
  }
  return QMainWindow::event(event);
}

// ---------------------------------------------------------------------------------------
// Saving

bool TMainForm::SaveFamilyFile(const std::filesystem::path& fileName) {
  if (!tree_) return false;
  TGedcomWriteOptions options;
  options.relock = true;
  options.fileSystem = saveFileSystem;
  // Another name, when the file may not be replaced; the save goes there.
  auto saveUnderAnotherName = [this]() {
    const std::optional<std::filesystem::path> other = AskAnotherSaveName();
    return other && SaveFamilyFile(*other);
  };
  switch (AskBeforeReplacing(fileName)) {
    case TTargetAnswer::Write:
      // The file the lock holds is replaced only as it was read or written.
      if (IsGEDCOMFileLocked() && CheckSaveTarget(fileName) == TSaveTarget::Held)
        options.expectedOnDisk = LockedGEDCOMFileIdentity();
      break;
    case TTargetAnswer::Overwrite: break;
    case TTargetAnswer::AnotherName: return saveUnderAnotherName();
    case TTargetAnswer::Cancel: return false;
  }
  while (true) {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    try {
      // The save lets window events through; its progress window alone takes clicks and keys,
      // and its Cancel (or a close of the program) stops the save, which leaves the family file
      // and its backup as they were.
      TCancelableProgress progress(this);
      options.progress = [&progress](int percent) { progress.Step(percent); };
      WriteGEDCOM(*tree_, fileName, options);
      break;
    } catch (const TLongRunStopped&) {
      QGuiApplication::restoreOverrideCursor();
      return false;
    } catch (const EGedcomFileChanged&) {
      QGuiApplication::restoreOverrideCursor();
      switch (AskBeforeReplacing(fileName, true)) {
        case TTargetAnswer::Write:
        case TTargetAnswer::Overwrite: options.expectedOnDisk.reset(); continue;
        case TTargetAnswer::AnotherName: return saveUnderAnotherName();
        case TTargetAnswer::Cancel: return false;
      }
    } catch (const std::exception& error) {
      QGuiApplication::restoreOverrideCursor();
      ShowMessageBox(QString::fromStdString(fileName.string()) + QStringLiteral("\n\n") + QString::fromUtf8(error.what()),
                     QStringLiteral("Error"), TMessageButtons::Ok, TMessageIcon::Error);
      return false;
    }
  }
  tree_->SetModified(false);
  CurrentFileName = fileName;
  QGuiApplication::restoreOverrideCursor();
  if (!IsGEDCOMFileLocked()) ShowWarning(Wrapped(5780));
  return true;
}

void TMainForm::StoreOpenEditors() {
  TWindowRegistry& windows = Windows();
  QList<QPointer<QWidget>> open;
  for (int i = 0; i < SingleWindowCount; ++i) {
    if (QWidget* window = windows.Get(static_cast<TSingleWindow>(i))) open.append(window);
  }
  open += windows.RepositoryEditors;
  open += windows.TaskAdvisors;
  open += ChartWindowList;
  ForEachOpen(open, [](QWidget*, IProgramWindow* window) { window->StorePendingEdits(); });
}

bool TMainForm::QuerySave() {
  // Every window stores its edits first, so that the modified flag is current.
  StoreOpenEditors();

  TMessageAnswer answer = TMessageAnswer::Yes;
  const bool fileOpen = !CurrentFileName.empty() && tree_;
  if (fileOpen && tree_->Modified()) {
    answer = ShowMessageBox(AnsiToQString(LangText(8520)), QStringLiteral("Korp Zelm!"), TMessageButtons::YesNoCancel,
                            TMessageIcon::Question);
  }
  if (answer == TMessageAnswer::Yes && fileOpen && tree_->Modified()) {
    std::filesystem::path target = CurrentFileName;
    bool chooseName = CurrentFileName == UnnamedFileName || !IsGEDCOMFileLocked();
    if (!chooseName) {
      const TLossAnswer loss = AskBeforeSavingLoss();
      if (loss == TLossAnswer::Cancel) answer = TMessageAnswer::Cancel;
      chooseName = loss == TLossAnswer::SaveAs;
    }
    if (answer != TMessageAnswer::Cancel && chooseName) {
      TFileDialogRequest request;
      request.filters = GedcomOrAllFilter();
      request.defaultSuffix = QStringLiteral("ged");
      if (SetupForm()) request.initialFolder = QString::fromStdString(SetupForm()->Settings.PersonalDir.string());
      // A file this program does not hold is saved under another name.
      if (CurrentFileName != UnnamedFileName)
        request.fileName = QString::fromStdString(
            (IsGEDCOMFileLocked() ? CurrentFileName : FreeNameBeside(CurrentFileName)).string());
      if (auto chosen = CurrentFileDialogs().SaveFile(request)) {
        target = chosen->fileName.toStdString();
      } else {
        answer = TMessageAnswer::Cancel;
      }
    }
    if (answer != TMessageAnswer::Cancel && target != UnnamedFileName) {
      // A failed write keeps everything as it was and refuses to go on.
      if (!SaveFamilyFile(target)) answer = TMessageAnswer::Cancel;
    }
  }
  UpdateCaption();
  if (answer != TMessageAnswer::Cancel) {
    releasedLockName_ = IsGEDCOMFileLocked() ? LockedGEDCOMFileName() : std::filesystem::path();
    releasedLockIdentity_ = LockedGEDCOMFileIdentity();
    UnlockGEDCOMFile();
  }
  return answer != TMessageAnswer::Cancel;
}

// ---------------------------------------------------------------------------------------
// Windows

void TMainForm::AddChartWindow(QWidget* chartWindow) { ChartWindowList.append(chartWindow); }

void TMainForm::CloseAllToolWindows() {
  // The main window is painted again where windows were closed over it; with none open (the
  // start-up's read) nothing is painted.
  bool closed = false;
  for (int i = 0; i < ToolWindowCount; ++i) {
    const auto kind = static_cast<TSingleWindow>(i);
    if (!Windows().Get(kind)) continue;
    Windows().Close(kind);
    closed = true;
  }
  while (!ChartWindowList.isEmpty()) {
    QPointer<QWidget> chart = ChartWindowList.takeLast();
    CloseAndFree(chart);
    closed = true;
  }
  for (auto* list : {&Windows().MediumViewers, &Windows().RepositoryEditors, &Windows().TaskAdvisors,
                     &Windows().NoteEditors}) {
    const QList<QPointer<QWidget>> copy = *list;
    list->clear();
    for (QPointer<QWidget> window : copy) CloseAndFree(window);
    closed = closed || !copy.isEmpty();
  }
  if (closed) update();
}

void TMainForm::FormMinimize() {
  // The tool windows and the chart windows go with the main window. Those hidden by an earlier
  // minimising that was not followed by a restore stay in the list.
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget == this || !widget->isVisible() || widget == SetupForm()) continue;
    if (widget->windowType() != Qt::Tool && !ChartWindowList.contains(widget)) continue;
    if (!hiddenByMinimise_.contains(widget)) hiddenByMinimise_.append(widget);
    widget->hide();
  }
}

bool TMainForm::BackOnScreen() const {
  const QWindow* handle = windowHandle();
  return !isMinimized() && (!handle || handle->isExposed());
}

void TMainForm::RestoreWhenBackOnScreen() {
  if (hiddenByMinimise_.isEmpty()) return;
  // While a window manager iconifies the main window, the toolkit may report it restored for a
  // moment (between the window manager's changes of the window's properties). The windows
  // hidden with it come back once it has stayed restored a little while and is on the screen;
  // shown during such a moment, they would be mapped beside an iconified main window, which a
  // window manager may then never restore.
  QTimer::singleShot(RestoreSettleMilliseconds, this, [this] {
    if (hiddenByMinimise_.isEmpty() || isMinimized()) return;
    if (BackOnScreen()) {
      RunGuarded([this] { FormRestore(); });
    } else if (QWindow* handle = windowHandle()) {
      // Restored but not yet mapped again: its exposure brings them back.
      handle->installEventFilter(this);
    }
  });
}

void TMainForm::FormRestore() {
  const QList<QPointer<QWidget>> windows = hiddenByMinimise_;
  hiddenByMinimise_.clear();
  for (const QPointer<QWidget>& window : windows) {
    if (!window || window == SetupForm()) continue;
    // A window manager that iconified the tool windows with the main window before they were
    // hidden left them minimised; shown so, each would be mapped iconic, and the window manager
    // would iconify the main window, whose transients they are, again at once.
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
  }
}

void TMainForm::ActiveFormChange(QWindow* focusWindow) {
  // A tool window shares the main window's activation, so its own activation change does not
  // tell when the user went to the main window: the focus does. The window that loses it
  // stores what was typed into it at once (the person window follows the focus itself).
  QWidget* left = focusedWindow_.data();
  focusedWindow_ = nullptr;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (focusWindow && widget->windowHandle() == focusWindow) focusedWindow_ = widget;
  }
  if (left && left != focusedWindow_ && left != this && left->isVisible() &&
      left != Windows().Get(TSingleWindow::PersonWindow)) {
    if (auto* program = dynamic_cast<IProgramWindow*>(left)) RunGuarded([program] { program->StorePendingEdits(); });
  }
  if (!focusWindow) return;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget != this && widget->windowHandle() == focusWindow) {
      // Menus and tool tips are no windows, and the character table types into the window
      // active before it.
      if (widget->windowType() == Qt::Popup || widget->windowType() == Qt::ToolTip ||
          widget == Windows().Get(TSingleWindow::CharacterTable)) {
        return;
      }
      lastActiveWindow_ = widget;
      return;
    }
  }
}

void TMainForm::changeEvent(QEvent* event) {
  if (event->type() == QEvent::WindowStateChange) {
    const auto old = static_cast<QWindowStateChangeEvent*>(event)->oldState();
    if (isMinimized() && !(old & Qt::WindowMinimized)) {
      RunGuarded([this] { FormMinimize(); });
    } else if (!isMinimized() && (old & Qt::WindowMinimized)) {
      RestoreWhenBackOnScreen();
    }
  }
  QMainWindow::changeEvent(event);
}

void TMainForm::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  if (!isMinimized()) RestoreWhenBackOnScreen();
  FormResize();
}

void TMainForm::FormResize() {
  if (!background_) return;
  const int width = background_->width();
  const int height = background_->height();
  ProgressBar->setGeometry(0, 0, width, 14);
  LabelCurrentFile->adjustSize();
  LabelCurrentFile->move(width - 20 - LabelCurrentFile->width(), 60);
  if (MobilePanel->isVisible()) {
    LabelMobile->adjustSize();
    LabelMobile2->adjustSize();
    const int textWidth = std::max(LabelMobile->width(), LabelMobile2->width());
    MobileImage->setGeometry(0, 0, 32, 32);
    LabelMobile->move(42, 0);
    LabelMobile2->move(42, LabelMobile->height() + 4);
    MobilePanel->resize(42 + textWidth, std::max(32, LabelMobile->height() + LabelMobile2->height() + 4));
    MobilePanel->move(width - 20 - MobilePanel->width(), LabelCurrentFile->y() + LabelCurrentFile->height() + 10);
  }
  MainTree->move(width - MainTree->width(), height - 50 - MainTree->height());
}

// ---------------------------------------------------------------------------------------
// Shutdown

void TMainForm::closeEvent(QCloseEvent* event) {
  // A read, an export or a search that lets events through ends first (asked to stop where it
  // can); the program closes once it has.
  if (!shutDown_ && PostponeCloseWhileRunning(this, true, [this] { close(); })) {
    event->ignore();
    return;
  }
  bool closes = false;
  RunGuarded([&] { closes = FormClose(); });
  closeRefused = !closes;
  if (closes) {
    event->accept();
  } else {
    event->ignore();
  }
}

bool TMainForm::FormClose() {
  if (shutDown_) return true;
  CloseAllToolWindows();
  if (!QuerySave()) return false;
  if (!HandsOffMode()) SaveLastGedcomFile(CurrentFileName == UnnamedFileName ? std::filesystem::path() : CurrentFileName);
  setAcceptDrops(false);
  if (!isMaximized()) StoreWindowDimension("Main", this);
  if (!HandsOffMode() && SetupForm()) SetupForm()->SaveSettings([this] { StoreToolbar(); });
  FreeLDSTemples();
  if (treeKeptAtExit_) {
    CloseAllToolWindows();
    if (FamTree == tree_.get()) FamTree = nullptr;
    KeepUntilExit(tree_);
  } else {
    FreeTree();
  }
  ChartWindowList.clear();
  PlugIns().SetCallbacks(nullptr);
  PlugIns().UnloadAll();
  idleTimer_.stop();
  actionTimer_.stop();
  shutDown_ = true;
  return true;
}

// ---------------------------------------------------------------------------------------
// Broadcasts

void TMainForm::NotesChanged(TNote* note) {
  if (!note) return;
  auto refresh = [](QWidget* window) {
    if (window && window->isVisible()) {
      if (auto* program = dynamic_cast<IProgramWindow*>(window)) program->RefreshNotes();
    }
  };
  TWindowRegistry& windows = Windows();
  for (TSingleWindow kind : {TSingleWindow::NotesWindow, TSingleWindow::PersonWindow, TSingleWindow::EventEditor,
                             TSingleWindow::PlaceEditor, TSingleWindow::TaskEditor, TSingleWindow::SourceEditor}) {
    refresh(windows.Get(kind));
  }
  ForEachOpen(windows.RepositoryEditors, [](QWidget*, IProgramWindow* window) { window->RefreshNotes(); });
}

void TMainForm::MediaChanged(TMultimedia* medium) {
  TWindowRegistry& windows = Windows();
  if (medium) {
    const QList<QPointer<QWidget>> viewers = windows.MediumViewers;
    for (QPointer<QWidget> viewer : viewers) {
      auto* program = dynamic_cast<IProgramWindow*>(viewer.data());
      if (program && program->ShownRecord() == medium) {
        windows.MediumViewers.removeAll(viewer);
        CloseAndFree(viewer);
      }
    }
  }
  for (TSingleWindow kind : {TSingleWindow::MediaWindow, TSingleWindow::PersonWindow, TSingleWindow::EventEditor,
                             TSingleWindow::PlaceEditor, TSingleWindow::SourceEditor}) {
    QWidget* window = windows.Get(kind);
    if (window && window->isVisible()) {
      if (auto* program = dynamic_cast<IProgramWindow*>(window)) program->RefreshMedia();
    }
  }
}

void TMainForm::SourcesChanged(const TRecord* record) {
  if (!record) return;
  TWindowRegistry& windows = Windows();
  for (TSingleWindow kind : {TSingleWindow::PersonWindow, TSingleWindow::SourceEditor, TSingleWindow::EventEditor,
                             TSingleWindow::PlaceEditor}) {
    QWidget* window = windows.Get(kind);
    if (window && window->isVisible()) {
      if (auto* program = dynamic_cast<IProgramWindow*>(window)) program->RefreshSources();
    }
  }
  // The sources tree and the further-name editor refresh whenever they exist.
  for (TSingleWindow kind : {TSingleWindow::SourcesWindow, TSingleWindow::FurtherNameEditor}) {
    if (IProgramWindow* program = windows.Window(kind)) program->RefreshSources();
  }
}

void TMainForm::RepositoriesChanged(const TRecord* record) {
  if (!record) return;
  for (TSingleWindow kind : {TSingleWindow::SourceEditor, TSingleWindow::TaskEditor}) {
    QWidget* window = Windows().Get(kind);
    if (window && window->isVisible()) {
      if (auto* program = dynamic_cast<IProgramWindow*>(window)) program->RefreshRepositories();
    }
  }
}

void TMainForm::CurrentIndividualChanged() {
  IProgramWindow* person = Windows().Window(TSingleWindow::PersonWindow);
  auto* shown = person ? static_cast<TIndividual*>(const_cast<void*>(person->ShownRecord())) : nullptr;
  ForEachOpen(ChartWindowList, [shown](QWidget*, IProgramWindow* window) {
    if (auto* chart = dynamic_cast<IChartWindow*>(window)) chart->SelectIndividual(shown);
  });
  if (IProgramWindow* status = Windows().Window(TSingleWindow::StatusWindow)) status->RefreshAll();
}

void TMainForm::RebuildAllCharts() {
  ForEachOpen(ChartWindowList, [](QWidget*, IProgramWindow* window) {
    if (auto* chart = dynamic_cast<IChartWindow*>(window)) chart->UpdateChart();
  });
}

void TMainForm::IndividualDeleted(TIndividual* individual) {
  TWindowRegistry& windows = Windows();
  if (IProgramWindow* person = windows.Window(TSingleWindow::PersonWindow)) {
    person->StorePendingEdits();
    if (person->ShownRecord() == individual) windows.Close(TSingleWindow::PersonWindow);
  }
  if (IProgramWindow* editor = windows.Window(TSingleWindow::EventEditor)) {
    const void* record = editor->ShownRecord();
    bool close = record && record == individual;
    if (!close && record && individual) {
      for (TFamily* family : individual->Families()) {
        if (family == record && (family->husband == individual || family->wife == individual)) close = true;
      }
    }
    if (close) windows.Close(TSingleWindow::EventEditor);
  }
  while (!ChartWindowList.isEmpty()) {
    QPointer<QWidget> chart = ChartWindowList.takeLast();
    CloseAndFree(chart);
  }
  // Every other open window lets go of the individual before it is freed.
  QList<QPointer<QWidget>> others;
  for (int i = 0; i < SingleWindowCount; ++i) {
    if (QWidget* window = windows.Get(static_cast<TSingleWindow>(i))) others.append(window);
  }
  others += windows.MediumViewers;
  others += windows.RepositoryEditors;
  others += windows.TaskAdvisors;
  others += windows.NoteEditors;
  ForEachOpen(others, [individual](QWidget*, IProgramWindow* window) { window->IndividualDeleted(individual); });
}

void TMainForm::RecordDeleted(TRecord* record) {
  if (!record) return;
  TWindowRegistry& windows = Windows();
  if (IProgramWindow* editor = windows.Window(TSingleWindow::EventEditor)) {
    if (editor->ShownRecord() == record) windows.Close(TSingleWindow::EventEditor);
  }
  QList<QPointer<QWidget>> open;
  for (int i = 0; i < SingleWindowCount; ++i) {
    if (QWidget* window = windows.Get(static_cast<TSingleWindow>(i))) open.append(window);
  }
  open += windows.MediumViewers;
  open += windows.RepositoryEditors;
  open += windows.TaskAdvisors;
  open += windows.NoteEditors;
  open += ChartWindowList;
  ForEachOpen(open, [record](QWidget*, IProgramWindow* window) { window->RecordDeleted(record); });
}

void TMainForm::RefreshAllWindows() {
  for (TSingleWindow kind : {TSingleWindow::PlacesWindow, TSingleWindow::NotesWindow, TSingleWindow::MediaWindow,
                             TSingleWindow::TaskWindow, TSingleWindow::PersonWindow}) {
    if (IProgramWindow* window = Windows().Window(kind)) window->RefreshAll();
  }
  const QList<QPointer<QWidget>> charts = ChartWindowList;
  for (auto it = charts.rbegin(); it != charts.rend(); ++it) {
    if (auto* chart = dynamic_cast<IChartWindow*>(it->data())) chart->UpdateChart();
  }
}

// ---------------------------------------------------------------------------------------
// Idle work

void TMainForm::RequestIdleWork() {
  if (!idleTimer_.isActive()) idleTimer_.start();
}

bool TMainForm::RunIdleTurn() {
  const QList<QPointer<QWidget>> charts = ChartWindowList;
  bool done = true;
  for (const QPointer<QWidget>& window : charts) {
    auto* chart = dynamic_cast<IChartWindow*>(window.data());
    if (!chart) continue;
    done = chart->IdlePaginate();
    if (!done) break;
  }
  if (done) idleTimer_.stop();
  return !done;
}

void TMainForm::ActionListUpdate() {
  for (const auto& handler : actionUpdateHandlers_) handler();
  UpdateCaption();
}

// ---------------------------------------------------------------------------------------
// Shell and language

std::filesystem::path TMainForm::LayoutDir() const {
  if (TSetupForm* setup = SetupForm()) return setup->GetLayoutDir();
  return ResolveLayoutDir({}, DefaultPersonalDir());
}

IProgressWindow* TMainForm::ProgressWindow() { return ShownProgressForm(); }

void TMainForm::PreLanguageChange() {}

void TMainForm::PostLanguageChange() {
  const bool systemBackground = SetupForm() && SetupForm()->UseWinColorBackground();
  background_->pictureEnabled = !systemBackground;
  MainTree->setVisible(!systemBackground);
  background_->update();
  if (MobilePanel->isVisible()) {
    MobilePanel->hide();
    MobilePanel->show();
  }
  ToolBar2->setToolButtonStyle(SetupForm() && SetupForm()->UseIconCaptions() ? Qt::ToolButtonTextUnderIcon
                                                                              : Qt::ToolButtonIconOnly);
  ToolBar2->updateGeometry();
  FormResize();
}
