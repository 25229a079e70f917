// The medium viewer and its slide show.
#include "records/EditMultimedia.h"

#include "model/FileIO.h"
#include "model/MediumFilePath.h"
#include "app/Fonts.h"
#include "app/Images.h"
#include "app/Main.h"
#include "app/Questions.h"
#include "app/SetupForm.h"
#include "app/ShellOpen.h"
#include "app/WindowRegistry.h"
#include "app/controls/KorpControlBar.h"
#include "model/qt/AnsiQString.h"
#include "model/LookupMisses.h"
#include "model/qt/TranslateForm.h"
#include "output/qt/BitmapQImage.h"
#include "output/qt/QtPictureService.h"
#include "records/EditMultimedia_Overlay.h"
#include "records/Media.h"
#include "records/Media_Thumbnails.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeDatabase>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QStringList>
#include <QStyle>
#include <QSvgRenderer>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The file a message about a medium names: the one the viewer looked for, else the stored name.
QString PictureFileName(const AnsiString& stored, const std::filesystem::path& file) {
  return file.empty() ? AnsiToQString(stored) : QFile::decodeName(file.c_str());
}

// The text that says why an existing picture file gave no picture.
QString UnreadablePictureReason(const std::filesystem::path& file) {
  // Called once reading has failed; it examines the file anew to find the cause that the message
  // names.
  const TPictureFileProblem problem = DiagnosePictureFile(file);
  // Rounds up to whole megabytes: 1 byte gives 1, and 1048577 bytes give 2. A file just over the
  // limit therefore never shows the same number as the limit.
  const auto megabytes = [](std::uintmax_t bytes) { return QString::number((bytes + (1u << 20) - 1) >> 20); };
  // The text with each "%s" in turn replaced by the next value.
  const auto filled = [](QString text, const QStringList& values) {
    int from = 0;
    for (const QString& value : values) {
      const int at = text.indexOf(QStringLiteral("%s"), from);
      if (at < 0) break;
      text.replace(at, 2, value);
      // Continues behind the inserted value, so a "%s" inside a value is not taken for the next
      // placeholder. Values beyond the last placeholder are dropped by the break above.
      from = at + static_cast<int>(value.size());
    }
    return text;
  };
  switch (problem.kind) {
    case TPictureFileProblem::NotRegularFile: return TranslatedText(30605);
    case TPictureFileProblem::Unreadable: return TranslatedText(30602);
    case TPictureFileProblem::TooLarge:
      return filled(TranslatedText(30606), {megabytes(problem.bytes), megabytes(QtPictureService::MaxFileBytes)});
    case TPictureFileProblem::TooManyPixels:
      return filled(TranslatedText(30607), {QString::number(problem.width), QString::number(problem.height)});
    case TPictureFileProblem::Incomplete: return TranslatedText(30608);
    case TPictureFileProblem::UnknownFormat: return TranslatedText(30609);
    // None means that the examination found nothing although reading failed; it shares the general
    // text with Damaged.
    case TPictureFileProblem::Damaged:
    case TPictureFileProblem::None: break;
  }
  return TranslatedText(30610);
}

// The fixed height of Panel1, which BarsHeight also counts for the title row. The two uses must
// stay equal, or the window heights worked out from BarsHeight would be off.
constexpr int TitleRowHeight = 41;
constexpr int MinimumScrollBoxHeight = 70;

// The pointer does not own the player and turns null by itself when the player is destroyed.
QPointer<IMediaPlayer>& SharedPlayer() {
  static QPointer<IMediaPlayer> player;
  return player;
}

// The viewer whose notices the shared player delivers now.
QPointer<TEditMultimediaForm>& PlayerHolder() {
  static QPointer<TEditMultimediaForm> holder;
  return holder;
}

// The connections from the player to the viewer in PlayerHolder. They are kept so that the next
// holder, or the closing one, can cut exactly these; holder and list must change together.
QList<QMetaObject::Connection>& HolderConnections() {
  static QList<QMetaObject::Connection> connections;
  return connections;
}

// Null before the setup form exists, so the callers below bring defaults of their own.
const TShellSettings* ShellSettings() { return SetupForm() ? &SetupForm()->Settings : nullptr; }

// Turns the bits of the setting into a set of kinds. Web addresses have no bit and are never in
// the set; StepTo and SlideshowTimer give that kind to list items that cannot be shown here.
std::set<TMediaKind> IncludedSlideshowKinds() {
  const int mask = ShellSettings() ? ShellSettings()->SlideshowMask
                                   : (SlideshowImages | SlideshowSound | SlideshowOle | SlideshowVideo);
  std::set<TMediaKind> kinds;
  if (mask & SlideshowImages) kinds.insert(MediaKindPicture);
  if (mask & SlideshowSound) kinds.insert(MediaKindSound);
  if (mask & SlideshowOle) kinds.insert(MediaKindOther);
  if (mask & SlideshowVideo) kinds.insert(MediaKindVideo);
  return kinds;
}

int SlideshowTextDelay() { return ShellSettings() ? ShellSettings()->SlideshowTextDelay : 3; }

// Frees the banner that shows, if any.
void DropBanner() {
  // The shared pointer is cleared before the delete, so code that runs during the destruction does
  // not find the dying banner through MediaOverlayForm.
  if (TMediaOverlayForm* banner = MediaOverlayForm().data()) {
    MediaOverlayForm() = nullptr;
    delete banner;
  }
}

// The setting counts seconds and the timer milliseconds. A setting of 0 or less becomes 1000,
// since a timer with interval 0 would fire without pause; with no settings the result is 5000.
int SlideshowDelayMs() { return 1000 * std::max(1, ShellSettings() ? ShellSettings()->SlideshowDelay : 5); }

// The kind a viewer shows: a medium of another kind counts by its file's extension.
TMediaKind ShownKindOf(const TMultimedia& medium) {
  TMediaKind kind = MediaKindOf(medium.format);
  if (kind == MediaKindOther) {
    // Backslashes become slashes so that QFileInfo sees the folders. Without that,
    // "C:\old.pics\scan" would get the suffix "pics\scan"; with it the suffix is empty, as it
    // should be for a file without an extension.
    const QString suffix = QFileInfo(AnsiToQString(medium.fileName).replace('\\', '/')).suffix().toUpper();
    kind = MediaKindOf(QStringToAnsi(suffix));
    // An extension that maps to the web address kind still belongs to a file, which is shown as a
    // document.
    if (kind == MediaKindWebAddress) kind = MediaKindOther;
  }
  return kind;
}

// Draws a magnifying glass, a circle with a handle, and puts the sign into it: a cross for '+', a
// bar for '-', a small frame for '='. Another character leaves the glass empty.
QIcon DrawnIcon(QChar sign) {
  QPixmap picture(16, 16);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(QColor(0x30, 0x50, 0x90), 1.6));
  painter.drawEllipse(QRectF(1.5, 1.5, 10, 10));
  painter.drawLine(QPointF(10, 10), QPointF(14.5, 14.5));
  painter.setPen(QPen(QColor(0x30, 0x50, 0x90), 1.4));
  if (sign == '+' || sign == '-') painter.drawLine(QPointF(4, 6.5), QPointF(9, 6.5));
  if (sign == '+') painter.drawLine(QPointF(6.5, 4), QPointF(6.5, 9));
  if (sign == '=') painter.drawRect(QRectF(4, 4, 5, 5));
  return QIcon(picture);
}

}  // namespace

// Takes effect for viewers created afterwards: a viewer picks up its player in the constructor and
// keeps it.
void RegisterViewerMediaPlayer(IMediaPlayer* player) { SharedPlayer() = player; }
IMediaPlayer* RegisteredViewerMediaPlayer() { return SharedPlayer().data(); }

// Opens a viewer that deletes itself when it closes (WA_DeleteOnClose), so the caller must not
// delete the result or use it after closing. ShowMedium runs after show(), because its fitting
// measures the window and its frame.
TEditMultimediaForm* TEditMultimediaForm::CreateViewer(QWidget* owner, QListWidget* opener, TMultimedia* medium,
                                                       TRecordWithMMandNotes* record, TViewerDoneCallback done) {
  auto* viewer = new TEditMultimediaForm(owner, opener, medium, record, std::move(done));
  Windows().MediumViewers.append(viewer);
  viewer->show();
  viewer->ShowMedium();
  return viewer;
}

// medium_ moves on with the slide show, while createdFor_ stays with the medium the viewer was
// opened for; the done callback gets the latter.
TEditMultimediaForm::TEditMultimediaForm(QWidget* owner, QListWidget* opener, TMultimedia* medium,
                                         TRecordWithMMandNotes* record, TViewerDoneCallback done)
    : QWidget(nullptr), medium_(medium), createdFor_(medium), record_(record), done_(std::move(done)) {
  setObjectName(QStringLiteral("EditMultimediaForm"));
  // True while a callback is still owed. RunDone clears it, so the callback runs once, whether OK
  // or closing comes first.
  pending_ = static_cast<bool>(done_);
  if (MainForm() && (!owner || owner == MainForm())) {
    PrepareToolWindow(this);
  } else {
    // With another owner the viewer becomes its child, so it is destroyed together with that
    // window.
    setParent(owner, Qt::Tool);
  }
  setAttribute(Qt::WA_DeleteOnClose);
  opener_ = opener;
  // Finds the window that holds the opener's list. FindInOpenerList gives up the slide show once
  // that window is no longer visible.
  for (QWidget* up = opener; up; up = up->parentWidget()) {
    if (up->isWindow()) {
      openerForm_ = up;
      break;
    }
  }
  player_ = RegisteredViewerMediaPlayer();
  if (!player_) {
    player_ = CreateQtMediaPlayer(this).release();
    ownPlayer_ = true;
  }
  FormCreate();
}

// Covers a viewer destroyed without a closeEvent, for instance together with its owner. After a
// normal close PlayerHolder is already empty and nothing is left to cut here.
TEditMultimediaForm::~TEditMultimediaForm() {
  if (PlayerHolder() == this) {
    for (const QMetaObject::Connection& connection : HolderConnections()) disconnect(connection);
    HolderConnections().clear();
  }
}

void TEditMultimediaForm::FormCreate() {
  setMinimumHeight(119);
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 0);
  root->setSpacing(0);

  // The control bar lies over the window's top (the layout keeps room for it), so that in
  // full screen it can slide away over the picture.
  KorpControlBar1 = new TKorpControlBar(Qt::Horizontal, this);
  KorpControlBar1->setObjectName(QStringLiteral("KorpControlBar1"));
  ImageToolbar = new QToolBar(KorpControlBar1);
  ImageToolbar->setObjectName(QStringLiteral("ImageToolbar"));
  ImageToolbar->setIconSize(QSize(16, 16));
  KorpControlBar1->AddBar(ImageToolbar);

  // The numbers of text and hint are stored on the action instead of the texts themselves, so
  // ApplyTexts can fetch both again after a change of language.
  auto makeAction = [this](const char* name, int text, int hint, const QIcon& icon, void (TEditMultimediaForm::*handler)()) {
    auto* action = new QAction(icon, QString(), this);
    action->setObjectName(QLatin1String(name));
    SetTextTag(action, text);
    action->setProperty("zelmHintTag", hint);
    connect(action, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
    return action;
  };
  QStyle* look = style();
  ZoomIn = makeAction("ZoomIn", 3120, 4120, DrawnIcon('+'), &TEditMultimediaForm::ZoomInExecute);
  ZoomOut = makeAction("ZoomOut", 3121, 4121, DrawnIcon('-'), &TEditMultimediaForm::ZoomOutExecute);
  ZoomFit = makeAction("ZoomFit", 3122, 4122, DrawnIcon('='), &TEditMultimediaForm::ZoomFitExecute);
  WavPlay = makeAction("WavPlay", 3130, 4130, look->standardIcon(QStyle::SP_MediaPlay), &TEditMultimediaForm::WavPlayExecute);
  WavPause = makeAction("WavPause", 3131, 4131, look->standardIcon(QStyle::SP_MediaPause), &TEditMultimediaForm::WavPauseExecute);
  WavStop = makeAction("WavStop", 3132, 4132, look->standardIcon(QStyle::SP_MediaStop), &TEditMultimediaForm::WavStopExecute);
  SlideshowPrev = makeAction("SlideshowPrev", 3136, 4136, look->standardIcon(QStyle::SP_MediaSkipBackward),
                             &TEditMultimediaForm::SlideshowPrevExecute);
  SlideshowAuto = makeAction("SlideshowAuto", 3135, 4135, look->standardIcon(QStyle::SP_MediaSeekForward),
                             &TEditMultimediaForm::SlideshowAutoExecute);
  // The check mark stands for a running show. A click flips it by itself, so the code that starts
  // or stops the show sets it explicitly.
  SlideshowAuto->setCheckable(true);
  SlideshowNext = makeAction("SlideshowNext", 3137, 4137, look->standardIcon(QStyle::SP_MediaSkipForward),
                             &TEditMultimediaForm::SlideshowNextExecute);
  FullScreen = makeAction("FullScreen", 3123, 4123, look->standardIcon(QStyle::SP_TitleBarMaxButton),
                          &TEditMultimediaForm::FullScreenExecute);
  const QIcon editIcon = MainForm() ? MainForm()->Images().ButtonIcon(20) : QIcon();
  EditMedium = makeAction("EditMedium", 3124, 4124, editIcon, &TEditMultimediaForm::EditMediumExecute);
  WavPause->setEnabled(false);
  WavStop->setEnabled(false);
  // ShowMedium reaches two separators by position: actions()[3] is Separator1 after the three zoom
  // actions, and actions()[7] is Separator2 after the three play actions. Inserting or moving an
  // action before them means adjusting those indexes.
  ImageToolbar->addAction(ZoomIn);
  ImageToolbar->addAction(ZoomOut);
  ImageToolbar->addAction(ZoomFit);
  ImageToolbar->addSeparator()->setObjectName(QStringLiteral("Separator1"));
  ImageToolbar->addAction(WavPlay);
  ImageToolbar->addAction(WavPause);
  ImageToolbar->addAction(WavStop);
  ImageToolbar->addSeparator()->setObjectName(QStringLiteral("Separator2"));
  ImageToolbar->addAction(SlideshowPrev);
  ImageToolbar->addAction(SlideshowAuto);
  ImageToolbar->addAction(SlideshowNext);
  ImageToolbar->addSeparator();
  ImageToolbar->addAction(FullScreen);
  ImageToolbar->addAction(EditMedium);

  Panel1 = new QWidget(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setMinimumWidth(300);
  Panel1->setFixedHeight(TitleRowHeight);
  auto* row = new QHBoxLayout(Panel1);
  row->setContentsMargins(5, 4, 5, 4);
  LabelTitle = new QLabel(Panel1);
  LabelTitle->setObjectName(QStringLiteral("LabelTitle"));
  row->addWidget(LabelTitle);
  TitleEdit = new QLineEdit(Panel1);
  TitleEdit->setObjectName(QStringLiteral("TitleEdit"));
  row->addWidget(TitleEdit, 1);
  OKbutton = new QPushButton(QStringLiteral("OK"), Panel1);
  OKbutton->setObjectName(QStringLiteral("OKbutton"));
  OKbutton->setDefault(true);
  row->addWidget(OKbutton);
  root->addWidget(Panel1);
  connect(TitleEdit, &QLineEdit::textChanged, this, [this] { TitleEditChange(); });
  connect(OKbutton, &QPushButton::clicked, this, [this] { OKbuttonClick(); });

  ScrollBox1 = new QScrollArea(this);
  ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
  ScrollBox1->setAlignment(Qt::AlignCenter);
  // The content keeps the size that ApplyZoom gives it, and the scroll bars appear when it is
  // larger than the view. A resizable content would be stretched to the view instead.
  ScrollBox1->setWidgetResizable(false);
  ScrollBox1->setMinimumHeight(MinimumScrollBoxHeight);
  // Mouse moves without a pressed button have to reach eventFilter, because in full screen they
  // bring the tool bar back.
  ScrollBox1->viewport()->setMouseTracking(true);
  ScrollBox1->viewport()->installEventFilter(this);
  content_ = new QWidget;
  content_->setObjectName(QStringLiteral("Content"));
  content_->resize(100, 100);
  Image1 = new QLabel(content_);
  Image1->setObjectName(QStringLiteral("Image1"));
  // The label stretches its pixmap to its own size. Zooming therefore just changes the geometry,
  // and the pixmap keeps its full resolution.
  Image1->setScaledContents(true);
  OleContainer1 = new QLabel(content_);
  OleContainer1->setObjectName(QStringLiteral("OleContainer1"));
  OleContainer1->setAlignment(Qt::AlignCenter);
  OleContainer1->setWordWrap(true);
  for (QWidget* shown : {static_cast<QWidget*>(Image1), static_cast<QWidget*>(OleContainer1)}) {
    shown->setCursor(ProgramCursors()[1]);
    shown->setMouseTracking(true);
    shown->installEventFilter(this);
    shown->hide();
  }
  ScrollBox1->setWidget(content_);
  root->addWidget(ScrollBox1, 1);

  StatusBar = new QStatusBar(this);
  StatusBar->setObjectName(QStringLiteral("StatusBar"));
  StatusBar->setSizeGripEnabled(false);
  StatusPanel0 = new QLabel(StatusBar);
  StatusPanel0->setObjectName(QStringLiteral("StatusPanel0"));
  StatusPanel0->setAlignment(Qt::AlignCenter);
  StatusPanel0->setFixedWidth(50);
  StatusPanel1 = new QLabel(StatusBar);
  StatusPanel1->setObjectName(QStringLiteral("StatusPanel1"));
  StatusBar->addWidget(StatusPanel0);
  StatusBar->addWidget(StatusPanel1, 1);
  root->addWidget(StatusBar);

  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  // A starting value only. Full screen starts the timer with the 1000 ms delay, and Timer1Timer
  // switches it to the 50 ms steps of the sliding bar.
  Timer1->setInterval(100);
  connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
  Slideshow = new QTimer(this);
  Slideshow->setObjectName(QStringLiteral("Slideshow"));
  Slideshow->setInterval(5000);
  connect(Slideshow, &QTimer::timeout, this, [this] { SlideshowTimer(); });

  setMouseTracking(true);
  KorpControlBar1->setMouseTracking(true);
  KorpControlBar1->installEventFilter(this);
  setFont(InterfaceFont());
  ApplyTexts();
  // Reserves the bar's place at the top. This comes after ApplyTexts because captions under the
  // icons make the bar higher.
  root->setContentsMargins(0, KorpControlBar1->sizeHint().height(), 0, 0);
}

void TEditMultimediaForm::ApplyTexts() {
  LabelTitle->setText(TranslatedText(5310));
  TitleEdit->setToolTip(TranslatedHint(7310, false));
  const bool captions = !ShellSettings() || ShellSettings()->ShowIconCaptions;
  ImageToolbar->setToolButtonStyle(captions ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonIconOnly);
  // Actions without a number, such as the separators, are left alone. A hint number that yields no
  // text is noted as a lookup miss.
  for (QAction* action : ImageToolbar->actions()) {
    if (const int tag = TextTag(action)) action->setText(TranslatedText(tag));
    if (const int hint = action->property("zelmHintTag").toInt()) {
      const QString text = TranslatedHint(hint, true);
      if (text.isEmpty()) NoteLookupMiss(TLookupKind::Hint, hint, action->objectName().toStdString());
      action->setToolTip(text);
      action->setStatusTip(QString(text).replace(QLatin1Char('\n'), QLatin1Char(' ')));
    }
  }
  // The window title is built by ViewerCaption, so it is made again together with the other texts.
  TitleEditChange();
}

void TEditMultimediaForm::PostLanguageChange() {
  ApplyTexts();
  setFont(InterfaceFont());
}

std::filesystem::path TEditMultimediaForm::CurrentFile() const {
  if (!medium_) return {};
  return MediumFilePath(*medium_, MainForm() ? MainForm()->FamilyFileName() : std::filesystem::path());
}

// ---------------------------------------------------------------------------------------
// Showing

void TEditMultimediaForm::ShowMedium() {
  if (!medium_) return;
  // The full name is kept beside the label, since the label itself holds a shortened form.
  // Panel1Resize can then show more of the name again when the window grows.
  StatusPanel1->setProperty("fullName", AnsiToQString(medium_->fileName));
  // This title remains when the method ends early for a missing file; otherwise ViewerTitleText
  // replaces it further down.
  TitleEdit->setText(medium_->title.empty() ? TranslatedText(8110) : AnsiToQString(medium_->title));
  Image1->hide();
  OleContainer1->hide();
  if (VideoPanel) VideoPanel->hide();
  Panel1Resize();
  if (medium_->fileName.empty()) return;
  const std::filesystem::path file = CurrentFile();
  // With the error code, exists() reports an unreachable path as a result and does not throw.
  std::error_code error;
  if (file.empty() || !std::filesystem::exists(file, error)) {
    ShowWarning(TranslatedText(30600).replace(QStringLiteral("%s"), PictureFileName(medium_->fileName, file)));
    return;
  }
  // The override cursor applies to the whole application and is stacked. A return added between
  // here and restoreOverrideCursor would leave the wait cursor on.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  kind_ = ShownKindOf(*medium_);
  if (kind_ == MediaKindPicture) {
    // The size to fall back on: LoadPicture leaves natural_ alone when it fails, and the later
    // zoom steps need a size that is not empty.
    natural_ = {100, 100};
    LoadPicture(file);
  } else if (kind_ == MediaKindOther) {
    ShowDocument(file);
  } else if (kind_ == MediaKindVideo) {
    // The panel comes with the media library, which loads when the first video is shown.
    if (!VideoPanel) {
      VideoPanel = CreateVideoPanel(content_);
      VideoPanel->setObjectName(QStringLiteral("VideoPanel"));
      VideoPanel->hide();
    }
    // Gives the player its file, so that the video size may already be known. Until it is, 320 x
    // 240 stands in, and the VideoSizeChanged notice later sets the real size and fits the window
    // again.
    PrepareMediaplayer();
    const QSize size = player_->VideoSize();
    natural_ = size.isEmpty() ? TViewerSize{320, 240} : TViewerSize{size.width(), size.height()};
  }
  QApplication::restoreOverrideCursor();
  TitleEdit->setText(AnsiToQString(ViewerTitleText(medium_->title, medium_->fileName, true)));

  // Lifts the height limit that a sound shown before may have left; SetClientSize would otherwise
  // hold the window down to the height of the bars.
  setMaximumHeight(QWIDGETSIZE_MAX);
  const bool sound = kind_ == MediaKindSound || kind_ == MediaKindVideo;
  for (QAction* action : {WavPlay, WavPause, WavStop}) action->setVisible(sound);
  for (QAction* action : {ZoomIn, ZoomOut, ZoomFit}) action->setVisible(kind_ != MediaKindSound);
  const QList<QAction*> actions = ImageToolbar->actions();
  // This separator stands between the zoom and the play actions, and a video is the one kind that
  // shows both groups.
  actions[3]->setVisible(kind_ == MediaKindVideo);
  // Stepping needs the list the viewer was opened from; without it the three slide show actions
  // and their separator are hidden.
  const bool walks = openerForm_ && opener_;
  for (QAction* action : {SlideshowPrev, SlideshowAuto, SlideshowNext, actions[7]}) action->setVisible(walks);
  UpdateSlideshowActions();
  KorpControlBar1->setMinimumWidth(ImageToolbar->sizeHint().width() + 10);
  // The bar lies outside the layout: the window keeps it whole, except for a sound, whose
  // window is 300 pixels wide (the tool bar then folds its last buttons into its menu).
  setMinimumWidth(kind_ == MediaKindSound ? Panel1->minimumWidth()
                                          : std::max(Panel1->minimumWidth(), KorpControlBar1->minimumWidth()));

  const QColor face = palette().color(QPalette::Window);
  auto paintBox = [this](const QColor& colour) {
    QPalette look = ScrollBox1->palette();
    look.setColor(QPalette::Window, colour);
    ScrollBox1->setPalette(look);
    ScrollBox1->viewport()->setAutoFillBackground(true);
    ScrollBox1->viewport()->setPalette(look);
    content_->setPalette(look);
  };
  if (kind_ == MediaKindPicture || kind_ == MediaKindOther) {
    paintBox(fullScreen_ ? Qt::black : face);
    ScrollBox1->show();
    // The title row's height cancels out, so this is the height of the bars plus the minimum of
    // the scroll box.
    setMinimumHeight(TitleRowHeight + BarsHeight() - TitleRowHeight + MinimumScrollBoxHeight);
    if (!fullScreen_) {
      const TViewerSize client{width(), height()};
      // After a sound has made the window low, remembered_ lets the window return to its earlier
      // size. Without a result the window keeps the size it has.
      if (auto restored = ClientAfterSound(client, remembered_)) SetClientSize(restored->width, restored->height);
    }
    // Fitted before the label is shown, so the picture does not first appear in the geometry of
    // the medium before it.
    ZoomFitExecute();
    (kind_ == MediaKindPicture ? static_cast<QWidget*>(Image1) : OleContainer1)->show();
  } else if (kind_ == MediaKindSound) {
    ScrollBox1->hide();
    setMinimumHeight(BarsHeight());
    if (!fullScreen_) {
      // Minimum and maximum are now equal, which fixes the height. Both limits must be set before
      // SetClientSize, since it clamps to them.
      setMaximumHeight(BarsHeight());
      const TViewerSize wanted = ClientForSound({width(), height()}, BarsHeight(), remembered_);
      SetClientSize(wanted.width, wanted.height);
    }
    if (Slideshow->isActive()) {
      WavPlayExecute();
      // In a window the show asks at once whether it can go on while the sound plays, for example
      // to pictures. In full screen this waits until the title banner has faded; see onFaded in
      // ShowTitleOverlay.
      if (!fullScreen_) SlideshowTimer();
    }
  } else if (kind_ == MediaKindVideo) {
    ZoomFitExecute();
    paintBox(Qt::black);
    ScrollBox1->show();
    VideoPanel->show();
    setMinimumHeight(BarsHeight() + MinimumScrollBoxHeight);
    // Played after the panel is shown, as the panel is the player's video output.
    if (Slideshow->isActive()) WavPlayExecute();
  }
  update();
}

// Reads a bitmap, or draws a vector picture at its own default size, and sets natural_ to the size
// in pixels. If no image results, it clears the label and warns with the reason.
void TEditMultimediaForm::LoadPicture(const std::filesystem::path& file) {
  QImage image;
  try {
    QtPictureService pictures;
    const TPicture picture = pictures.ReadPicture(file);
    if (picture.IsBitmap()) {
      image = BitmapToQImage(picture.GetBitmap());
    } else if (picture.IsVector()) {
      const std::string_view svg = picture.Svg();
      QSvgRenderer renderer(QByteArray(svg.data(), static_cast<qsizetype>(svg.size())));
      // A drawing that is invalid or has no default size leaves the image null and ends in the
      // warning below.
      if (renderer.isValid() && !renderer.defaultSize().isEmpty()) {
        image = QImage(renderer.defaultSize(), QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels, so it must be filled before drawing; white also
        // backs the transparent parts of the drawing.
        image.fill(Qt::white);
        QPainter painter(&image);
        renderer.render(&painter);
      }
    }
  } catch (const std::exception&) {
    image = QImage();  // an unreadable picture leaves the empty area
  }
  if (image.isNull()) {
    Image1->setPixmap(QPixmap());
    ShowWarning(TranslatedText(30601).replace(QStringLiteral("%s"), PictureFileName(medium_->fileName, file)) +
                QLatin1Char('\n') + UnreadablePictureReason(file));
    return;
  }
  Image1->setPixmap(QPixmap::fromImage(image));
  natural_ = {image.width(), image.height()};
}

void TEditMultimediaForm::ShowDocument(const std::filesystem::path& file) {
  // Documents open in their own program; the viewer shows the file's type icon and name.
  const QString name = QString::fromStdString(file.string());
  const QMimeType type = QMimeDatabase().mimeTypeForFile(name);
  // Goes from the exact type icon over the generic one to the style's file icon, as an icon theme
  // need not have the first two.
  QIcon icon = QIcon::fromTheme(type.iconName());
  if (icon.isNull()) icon = QIcon::fromTheme(type.genericIconName());
  if (icon.isNull()) icon = style()->standardIcon(QStyle::SP_FileIcon);
  const QPixmap picture = icon.pixmap(64, 64);
  QPixmap shown(160, 110);
  shown.fill(Qt::transparent);
  {
    // The inner block ends the painter before the pixmap is handed to the label. The 64 pixel icon
    // starts at (160 - 64) / 2 = 48 from the left and 6 from the top, so it ends at 70, above the
    // name that begins at 76.
    QPainter painter(&shown);
    painter.drawPixmap((shown.width() - 64) / 2, 6, picture);
    painter.setPen(palette().color(QPalette::WindowText));
    const QString text = painter.fontMetrics().elidedText(QFileInfo(name).fileName(), Qt::ElideMiddle, 150);
    painter.drawText(QRect(0, 76, shown.width(), 30), Qt::AlignCenter, text);
  }
  OleContainer1->setPixmap(shown);
  natural_ = {shown.width(), shown.height()};
}

void TEditMultimediaForm::Panel1Resize() {
  const QString full = StatusPanel1->property("fullName").toString();
  const QFontMetrics metrics(StatusPanel1->font());
  // The width left for the name: a status bar of 400 pixels leaves 400 - 50 - 25 = 325. The name
  // is measured in the label's own font, so the shortened form fits what is drawn.
  const int room = StatusBar->width() - StatusPanel0->width() - 25;
  const AnsiString shortened = ShortenFileName(
      QStringToAnsi(full), [&metrics](AnsiView text) { return metrics.horizontalAdvance(AnsiToQString(text)); }, room);
  StatusPanel1->setText(AnsiToQString(shortened));
}

// ---------------------------------------------------------------------------------------
// Zoom

QWidget* TEditMultimediaForm::ShownContent() const {
  // The result can be null, because the video panel does not exist before the first video;
  // ApplyZoom checks for that.
  if (kind_ == MediaKindPicture) return Image1;
  if (kind_ == MediaKindOther) return OleContainer1;
  return VideoPanel;
}

TViewerSize TEditMultimediaForm::ContentSize() const {
  if (kind_ == MediaKindSound) return {};
  return ZoomedSize(natural_, zoom_);
}

// Sums the rows that are not content. isHidden() asks whether a row itself was hidden, so the sum
// also holds before the window is shown. Bars of 40 and 20 with the title row give 40 + 41 + 20 =
// 101; in full screen 40 remain.
int TEditMultimediaForm::BarsHeight() const {
  const int bar = KorpControlBar1->sizeHint().height();
  const int title = Panel1->isHidden() ? 0 : TitleRowHeight;
  const int status = StatusBar->isHidden() ? 0 : StatusBar->sizeHint().height();
  return bar + title + status;
}

// Collects the measures from which RoomForContent works out how large the content may become.
// Without a main window the free area of the screen takes its place.
TViewerSize TEditMultimediaForm::Room() const {
  TRoomInput input;
  if (MainForm()) {
    input.mainClient = {MainForm()->width(), MainForm()->height()};
  } else if (const QScreen* shownOn = screen()) {
    input.mainClient = {shownOn->availableGeometry().width(), shownOn->availableGeometry().height()};
  }
  input.client = {width(), height()};
  const QRect frame = frameGeometry();
  input.window = {frame.left(), frame.top(), frame.width(), frame.height()};
  input.barsHeight = BarsHeight();
  return RoomForContent(input);
}

// A maximised or full-screen window keeps its size. Otherwise the size is held within the current
// limits, so callers must set these first, and the minimum height must not exceed the maximum.
void TEditMultimediaForm::SetClientSize(int width, int height) {
  if (isFullScreen() || isMaximized()) return;
  resize(std::max(width, minimumWidth()), std::clamp(height, minimumHeight(), maximumHeight()));
}

// The common end of the zoom commands: it brings zoom_ to a usable value and passes it on to the
// status text, the content, the shown widget and the two buttons. Callers set zoom_ beforehand and
// adjust window and scroll bars afterwards.
void TEditMultimediaForm::ApplyZoom() {
  zoom_ = EffectiveZoom(zoom_);
  StatusPanel0->setText(AnsiToQString(ZoomText(zoom_)));
  const TViewerSize sized = ZoomedSize(natural_, zoom_);
  content_->resize(sized.width, sized.height);
  if (QWidget* shown = ShownContent()) shown->setGeometry(0, 0, sized.width, sized.height);
  ZoomIn->setEnabled(ZoomInEnabled(sized.width, zoom_));
  ZoomOut->setEnabled(ZoomOutEnabled(sized.width, zoom_));
}

void TEditMultimediaForm::ZoomFitExecute() {
  Timer1->stop();
  zoom_ = 1.0;
  QSize screenSize(1024, 768);
  if (const QScreen* shownOn = screen()) screenSize = shownOn->size();
  zoom_ = FitZoomFactor(natural_, Room(), fullScreen_, {screenSize.width(), screenSize.height()});
  ApplyZoom();
  if (!fullScreen_ && !isMaximized()) {
    const TViewerSize content = ContentSize();
    // Content of 400 x 300 with bars of 101 pixels gives a window of 404 x 405, unless the limits
    // in SetClientSize say otherwise.
    SetClientSize(content.width + 4, content.height + 4 + BarsHeight());
  }
  CenterContent();
  // Zooming stopped the timer that hides the tool bar; in full screen its delay begins anew.
  if (fullScreen_) Timer1->start(1000);
}

void TEditMultimediaForm::ZoomInExecute() {
  Timer1->stop();
  // Each step doubles, so 0.5 becomes 1 and then 2. The window grows if ClientAfterZoomIn gives a
  // size for it; in the other cases the content is scrolled.
  zoom_ = EffectiveZoom(zoom_) * 2;
  ApplyZoom();
  const TViewerSize content = ContentSize();
  const QSize box = ScrollBox1->viewport()->size();
  if (auto client = ClientAfterZoomIn(content, {box.width(), box.height()}, Room());
      client && !fullScreen_ && !isMaximized()) {
    SetClientSize(client->width, client->height + BarsHeight());
  }
  QScrollBar* horizontal = ScrollBox1->horizontalScrollBar();
  QScrollBar* vertical = ScrollBox1->verticalScrollBar();
  // Measured anew, because SetClientSize may just have changed the view that box still describes.
  const QSize view = ScrollBox1->viewport()->size();
  horizontal->setValue(ScrollAfterZoomIn(horizontal->value(), view.width()));
  vertical->setValue(ScrollAfterZoomIn(vertical->value(), view.height()));
  CenterContent();
}

void TEditMultimediaForm::ZoomOutExecute() {
  Timer1->stop();
  QScrollBar* horizontal = ScrollBox1->horizontalScrollBar();
  QScrollBar* vertical = ScrollBox1->verticalScrollBar();
  // Read before ApplyZoom: once the content shrinks, the scroll bars cut their values to the new
  // range and the old position is lost.
  const int oldX = horizontal->value();
  const int oldY = vertical->value();
  zoom_ = EffectiveZoom(zoom_) / 2;
  ApplyZoom();
  const QSize box = ScrollBox1->viewport()->size();
  horizontal->setValue(ScrollAfterZoomOut(oldX, box.width()));
  vertical->setValue(ScrollAfterZoomOut(oldY, box.height()));
  const TViewerSize content = ContentSize();
  // The window shrinks when the content is more than 4 pixels smaller than the view in both
  // directions. In a view of 400 x 300, content of 390 x 290 shrinks it, while 398 x 200 does not.
  if (content.width < box.width() - 4 && content.height < box.height() - 4 && !fullScreen_ && !isMaximized())
    SetClientSize(content.width + 4, content.height + 4 + BarsHeight());
  CenterContent();
}

void TEditMultimediaForm::CenterContent() {
  // In a window the layout places the scroll box. In full screen it is placed by hand in the
  // middle of the screen, with the thickness of the scroll bars taken into account.
  if (!fullScreen_) return;
  const QSize screenSize = screen() ? screen()->size() : size();
  const TViewerSize content = ContentSize();
  const TViewerRect place =
      CenterContentRect(content, {screenSize.width(), screenSize.height()},
                        ScrollBox1->horizontalScrollBar()->sizeHint().height(),
                        ScrollBox1->verticalScrollBar()->sizeHint().width());
  ScrollBox1->setGeometry(place.left, place.top, place.width, place.height);
}

// ---------------------------------------------------------------------------------------
// Panning and the full-screen tool bar

bool TEditMultimediaForm::eventFilter(QObject* watched, QEvent* event) {
  // Dragging and double-clicking work on the picture or document label. Mouse moves are also
  // examined for the other watched widgets, because they bring back the full-screen tool bar.
  const bool onContent = watched == Image1 || watched == OleContainer1;
  if (event->type() == QEvent::MouseButtonPress && onContent) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() == Qt::LeftButton) {
      static_cast<QWidget*>(watched)->setCursor(ProgramCursors()[2]);
      const QPoint at = mouse->position().toPoint();
      pan_.Press(at.x(), at.y());
    }
  } else if (event->type() == QEvent::MouseButtonRelease && onContent) {
    static_cast<QWidget*>(watched)->setCursor(ProgramCursors()[1]);
    pan_.Release();
  } else if (event->type() == QEvent::MouseButtonDblClick && onContent) {
    EditMediumExecute();
    return true;
  } else if (event->type() == QEvent::MouseMove) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (onContent) {
      const QPoint at = mouse->position().toPoint();
      if (auto scroll = pan_.Move(at.x(), at.y(), (mouse->buttons() & Qt::LeftButton) != 0)) {
        // The step is added to the present value; the scroll bar itself stops at its ends.
        ScrollBox1->horizontalScrollBar()->setValue(ScrollBox1->horizontalScrollBar()->value() + scroll->width);
        ScrollBox1->verticalScrollBar()->setValue(ScrollBox1->verticalScrollBar()->value() + scroll->height);
      }
    }
    if (fullScreen_) {
      // The lower edge of the bar as far as it has slid. A bar of height 40 at y = -38 ends at 1,
      // so the pointer must reach the top two pixel rows to bring it back.
      const int barBottom = mapToGlobal(KorpControlBar1->geometry().bottomLeft()).y();
      if (mouse->globalPosition().y() <= barBottom + 0.0 || watched == KorpControlBar1) {
        Timer1->stop();
        Timer1->setInterval(1000);
        KorpControlBar1->move(0, 0);
      } else if (!Timer1->isActive()) {
        // Started only when idle, since otherwise each mouse move would restart the delay and the
        // bar would stay while the mouse moves.
        Timer1->start(1000);
      }
    }
  }
  return QWidget::eventFilter(watched, event);
}

void TEditMultimediaForm::Timer1Timer() {
  // Once the delay has passed the bar slides up 2 pixels every 50 ms.
  if (Timer1->interval() != 50) Timer1->setInterval(50);
  // Gives the next position, or nothing once the bar is hidden far enough; the timer then rests
  // until the mouse moves or a command starts it.
  if (auto top = NextHidingToolBarTop(KorpControlBar1->y(), KorpControlBar1->height())) {
    KorpControlBar1->move(0, *top);
  } else {
    Timer1->stop();
  }
}

void TEditMultimediaForm::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The bar is outside the layout and must be given its width here. In full screen its y is kept,
  // so a bar that has slid away does not jump back on a resize.
  KorpControlBar1->setGeometry(0, fullScreen_ ? KorpControlBar1->y() : 0, width(), KorpControlBar1->sizeHint().height());
  KorpControlBar1->raise();
  if (TMediaOverlayForm* banner = Banner()) banner->Place();
  Panel1Resize();
}

void TEditMultimediaForm::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() != QEvent::WindowStateChange || !isMaximized() || fullScreen_) return;
  // Maximised, the viewer covers the main window's client area below its tool bar where the
  // window manager lets it go there.
  TMainForm* main = MainForm();
  if (!main || !main->isVisible() || main->isMinimized()) return;
  const QPoint origin = main->mapToGlobal(QPoint(0, 0));
  const int toolBar = main->ToolBar2 && main->ToolBar2->isVisible() ? main->ToolBar2->height() : 0;
  const TViewerRect place = MaximisedViewerRect({origin.x(), origin.y(), main->width(), main->height()}, toolBar);
  if (place.width <= 0 || place.height <= 0) return;
  // Deferred until the window system's change of state has been handled. By then the viewer may
  // have left that state, so it is asked again; with this as context the call is dropped if the
  // viewer is gone.
  QTimer::singleShot(0, this, [this, place] {
    if (isMaximized() && !fullScreen_) setGeometry(place.left, place.top, place.width, place.height);
  });
}

void TEditMultimediaForm::FullScreenExecute() {
  Timer1->stop();
  auto* root = static_cast<QVBoxLayout*>(layout());
  if (!fullScreen_) {
    // Set before ShowMedium, because that method and the zoom, centring and resize code choose
    // their branch by it.
    fullScreen_ = true;
    EditMedium->setEnabled(false);
    Panel1->hide();
    StatusBar->hide();
    // Without the margin the picture uses the full height and the bar lies over it.
    root->setContentsMargins(0, 0, 0, 0);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    setAutoFillBackground(true);
    ScrollBox1->setFrameShape(QFrame::NoFrame);
    showFullScreen();
    ShowMedium();
    // ZoomFitExecute starts this timer in full screen, but a sound does not pass through it, so
    // the delay is started here as well.
    Timer1->start(1000);
    ShowTitleOverlay();
  } else {
    // Only a banner of this viewer is dropped; one shown by another viewer stays.
    if (Banner()) DropBanner();
    fullScreen_ = false;
    EditMedium->setEnabled(true);
    setPalette(QPalette());
    setAutoFillBackground(false);
    ScrollBox1->setFrameShape(QFrame::StyledPanel);
    Panel1->show();
    StatusBar->show();
    root->setContentsMargins(0, KorpControlBar1->sizeHint().height(), 0, 0);
    // The bar may have slid away in full screen, and in a window nothing would move it back.
    KorpControlBar1->move(0, 0);
    showNormal();
    ShowMedium();
  }
}

void TEditMultimediaForm::keyPressEvent(QKeyEvent* event) {
  // Escape and Space have their meaning in full screen alone; in a window they go on to the base
  // class.
  if (fullScreen_ && event->key() == Qt::Key_Escape) {
    FullScreenExecute();
    return;
  }
  if (fullScreen_ && event->key() == Qt::Key_Space) {
    SlideshowAutoExecute();
    return;
  }
  QWidget::keyPressEvent(event);
}

void TEditMultimediaForm::EditMediumExecute() {
  Timer1->stop();
  // A video is not handed to another program; it plays in the viewer.
  if (kind_ == MediaKindVideo || !medium_) return;
  OpenLocalFile(CurrentFile());  // the shell's answer is ignored
}

// ---------------------------------------------------------------------------------------
// Sound and video

void TEditMultimediaForm::PrepareMediaplayer() {
  const std::filesystem::path file = CurrentFile();
  TEditMultimediaForm* former = PlayerHolder().data();
  // A file the player already holds is left untouched, so a sound continues or resumes from its
  // position. Another file stops the player first.
  if (player_->Source() != file) {
    if (!player_->Source().empty()) {
      player_->Stop();
      playing_ = false;
      // The former viewer hears once that its file stopped.
      if (former && former != this) former->MediaPlayer1Notify();
      player_->SetSource({});
    }
    player_->SetSource(file);
  }
  // Moves the player's notices to this viewer. If it already has them they stay as they are, since
  // connecting twice would deliver each notice twice.
  if (former != this || HolderConnections().isEmpty()) {
    for (const QMetaObject::Connection& connection : HolderConnections()) disconnect(connection);
    HolderConnections().clear();
    PlayerHolder() = this;
    HolderConnections() << connect(player_, &IMediaPlayer::StateChanged, this, [this] { MediaPlayer1Notify(); })
                        << connect(player_, &IMediaPlayer::EndOfMedia, this, [this] { MediaPlayer1Notify(); })
                        << connect(player_, &IMediaPlayer::ErrorOccurred, this,
                                   [this](const QString& text) {
                                     StatusPanel0->setText(text);
                                     MediaPlayer1Notify();
                                   })
                        << connect(player_, &IMediaPlayer::DurationChanged, this,
                                   [this](long long length) {
                                     // While nothing plays, this panel can show the zoom, which a
                                     // late length must not replace.
                                     if (playing_) StatusPanel0->setText(AnsiToQString(PlayLengthText(length)));
                                   })
                        << connect(player_, &IMediaPlayer::VideoSizeChanged, this, [this](QSize size) {
                             if (kind_ != MediaKindVideo || size.isEmpty()) return;
                             natural_ = {size.width(), size.height()};
                             ZoomFitExecute();
                           });
  }
}

void TEditMultimediaForm::WavPlayExecute() {
  if (playing_) return;
  PrepareMediaplayer();
  if (kind_ == MediaKindVideo) player_->SetVideoOutput(VideoPanel);
  // A file played to its end starts from the beginning; a paused one goes on where it was.
  if (player_->Duration() > 0 && player_->Position() >= player_->Duration()) player_->SetPosition(0);
  StatusPanel0->setText(AnsiToQString(PlayLengthText(player_->Duration())));
  // Set before Play(), because a notice sent during the call is judged by this flag. An error that
  // is known at once takes it back below.
  playing_ = true;
  player_->Play();
  if (!player_->ErrorText().isEmpty()) {
    StatusPanel0->setText(player_->ErrorText());
    playing_ = false;
    return;
  }
  WavPause->setEnabled(true);
  WavStop->setEnabled(true);
  WavPlay->setEnabled(false);
}

void TEditMultimediaForm::WavPauseExecute() {
  // Another viewer may have given the shared player a different file in the meantime, and that one
  // must not be paused from here.
  if (player_->Source() == CurrentFile()) player_->Pause();
  WavPlay->setEnabled(true);
  WavPause->setEnabled(false);
  playing_ = false;
}

void TEditMultimediaForm::WavStopExecute() {
  if (player_->Source() == CurrentFile()) player_->Stop();
  playing_ = false;
  WavPause->setEnabled(false);
  WavStop->setEnabled(false);
  WavPlay->setEnabled(true);
}

void TEditMultimediaForm::MediaPlayer1Notify() {
  // Counts as stopped also when another viewer has taken over the player or an error is pending.
  const bool stopped = PlayerHolder() != this || player_->GetState() == IMediaPlayer::State::Stopped ||
                       !player_->ErrorText().isEmpty();
  // One end of play can bring several notices, such as a change of state and the end of the
  // medium. The first clears playing_, and the later ones end here.
  if (!playing_ || !stopped) return;
  playing_ = false;
  WavPause->setEnabled(false);
  WavStop->setEnabled(false);
  WavPlay->setEnabled(true);
  // When the sound or video is over, the show is asked at once whether it moves on and does not
  // wait for the next tick.
  if (Slideshow->isActive() && PlayerHolder() == this) SlideshowTimer();
}

// ---------------------------------------------------------------------------------------
// The slide show

int TEditMultimediaForm::FindInOpenerList() {
  // Gives the position of the current medium in the opener's list, or -1. Once the opener's window
  // is found hidden, openerForm_ stays null, so the slide show does not return even if that window
  // is shown again.
  if (openerForm_ && !openerForm_->isVisible()) openerForm_ = nullptr;
  if (!openerForm_ || !opener_) {
    openerForm_ = nullptr;
    return -1;
  }
  for (int i = 0; i < opener_->count(); ++i) {
    if (ItemMedium(opener_->item(i)) == medium_) return i;
  }
  return -1;
}

void TEditMultimediaForm::UpdateSlideshowActions() {
  const int index = FindInOpenerList();
  const bool enabled = openerForm_ && opener_ && opener_->count() > 0 && index >= 0;
  for (QAction* action : {SlideshowPrev, SlideshowAuto, SlideshowNext}) action->setEnabled(enabled);
  // A show that has lost its list or its medium ends here, and the check mark goes with it.
  if (!enabled && Slideshow->isActive()) {
    Slideshow->stop();
    SlideshowAuto->setChecked(false);
  }
}

void TEditMultimediaForm::StepTo(bool forward) {
  const int index = FindInOpenerList();
  if (index < 0) {
    UpdateSlideshowActions();
    return;
  }
  // The kinds run parallel to the rows of the list, so the index found by NextShowable is also a
  // row. Web addresses and rows without a medium keep their place and are marked with a kind the
  // show does not include.
  std::vector<TMediaKind> kinds;
  for (int i = 0; i < opener_->count(); ++i) {
    const TMultimedia* medium = ItemMedium(opener_->item(i));
    kinds.push_back(medium && medium->format != "URL" ? ShownKindOf(*medium) : MediaKindWebAddress);
  }
  const int next = NextShowable(kinds, index, IncludedSlideshowKinds(), forward);
  if (next < 0) return;
  TMultimedia* medium = ItemMedium(opener_->item(next));
  // With a single showable medium the next one can be the same, and it is not loaded again.
  if (medium != medium_) {
    medium_ = medium;  // a playing sound plays on under the next pictures
    ShowMedium();
  }
  if (fullScreen_) ShowTitleOverlay();
  // Restarting gives the new medium its full delay, also when the step came from a button shortly
  // before a tick.
  if (Slideshow->isActive()) Slideshow->start(SlideshowDelayMs());
}

void TEditMultimediaForm::ShowTitleOverlay() {
  DropBanner();
  const int hold = SlideshowTextDelay();
  if (hold <= 0) {
    // The viewer needs the focus for Escape and Space; with a banner this happens after it has
    // faded.
    setFocus();
    return;
  }
  auto* banner = new TMediaOverlayForm(this);
  MediaOverlayForm() = banner;
  // The banner is a child of this viewer and dies with it.
  banner->onFaded = [this] {
    setFocus();
    if (kind_ == MediaKindSound && Slideshow->isActive()) SlideshowTimer();
  };
  banner->ShowCaption(TitleEdit->text(), hold);
}

TMediaOverlayForm* TEditMultimediaForm::Banner() const {
  TMediaOverlayForm* banner = MediaOverlayForm().data();
  // The banner is shared by the whole program, so the parent decides whether it belongs to this
  // viewer.
  return banner && banner->parentWidget() == this ? banner : nullptr;
}

void TEditMultimediaForm::SlideshowNextExecute() { StepTo(true); }
void TEditMultimediaForm::SlideshowPrevExecute() { StepTo(false); }

void TEditMultimediaForm::SlideshowAutoExecute() {
  if (Slideshow->isActive()) {
    Slideshow->stop();
    SlideshowAuto->setChecked(false);
    return;
  }
  if (FindInOpenerList() < 0) {
    UpdateSlideshowActions();
    return;
  }
  // Started before the first medium plays or changes, because ShowMedium and StepTo ask whether
  // the show is running.
  Slideshow->start(SlideshowDelayMs());
  SlideshowAuto->setChecked(true);
  // A sound that is not yet playing is played first; in the other cases the show begins with a
  // step to the next medium.
  if (kind_ == MediaKindSound && !playing_) {
    WavPlayExecute();
  } else {
    StepTo(true);
  }
}

void TEditMultimediaForm::SlideshowTimer() {
  // Runs on the timer's tick, but is also called when play ends, when the banner has faded and
  // when a sound begins in a window. It gathers the state and leaves the decision to
  // SlideshowTickAdvances.
  const int index = FindInOpenerList();
  if (index < 0) {
    UpdateSlideshowActions();
    return;
  }
  TSlideshowTick tick;
  tick.bannerShown = MediaOverlayForm() && MediaOverlayForm()->isVisible();
  tick.videoPlaying = playing_ && kind_ == MediaKindVideo;
  tick.soundOrVideoPlaying = playing_;
  // The next medium matters while something plays, as there is one player for both. A picture
  // next, or the same file again, leaves nextPlaysAnotherFile false; a sound or video from another
  // file sets it.
  if (playing_) {
    std::vector<TMediaKind> kinds;
    for (int i = 0; i < opener_->count(); ++i) {
      const TMultimedia* medium = ItemMedium(opener_->item(i));
      kinds.push_back(medium && medium->format != "URL" ? ShownKindOf(*medium) : MediaKindWebAddress);
    }
    const int next = NextShowable(kinds, index, IncludedSlideshowKinds(), true);
    if (next >= 0) {
      const TMultimedia* medium = ItemMedium(opener_->item(next));
      const TMediaKind kind = kinds[static_cast<std::size_t>(next)];
      tick.nextPlaysAnotherFile =
          (kind == MediaKindSound || kind == MediaKindVideo) && medium && medium->fileName != medium_->fileName;
    }
  }
  if (SlideshowTickAdvances(tick)) StepTo(true);
}

// ---------------------------------------------------------------------------------------
// Title, OK and closing

void TEditMultimediaForm::TitleEditChange() { setWindowTitle(AnsiToQString(ViewerCaption(QStringToAnsi(TitleEdit->text())))); }

void TEditMultimediaForm::OKbuttonClick() {
  bool changed = false;
  TFamTree* tree = MainForm() ? MainForm()->Tree() : FamTree;
  if (medium_ && tree) changed = ApplyViewerTitle(*tree, *medium_, QStringToAnsi(TitleEdit->text()));
  // Read before RunDone clears it. The main window is told of a changed title only when no
  // callback was waiting.
  const bool hadCallback = pending_;
  // Comes before the closing, so the opener hears of an OK; the RunDone(true) in closeEvent then
  // finds nothing pending.
  RunDone(false);
  if (changed && !hadCallback && MainForm()) {
    // The lists showing the title fill again once this window is gone.
    QTimer::singleShot(0, MainForm(), [] {
      if (MainForm()) MainForm()->MediaChanged(nullptr);
    });
  }
  // The window closes after the click has been handled, since closing also deletes the viewer.
  QTimer::singleShot(0, this, [this] { close(); });
}

void TEditMultimediaForm::RunDone(bool cancelled) {
  if (!pending_) return;
  // Cleared, and the callback moved out, before the call: a callback that closes the viewer gets
  // here again and must not run twice.
  pending_ = false;
  TViewerDoneCallback done = std::move(done_);
  if (done) done(cancelled, record_, createdFor_);
}

void TEditMultimediaForm::closeEvent(QCloseEvent* event) {
  if (Banner()) DropBanner();
  // Stopped before the player: its stop can bring a notice, and MediaPlayer1Notify would step a
  // running show on in the closing window.
  Slideshow->stop();
  Timer1->stop();
  // Only the holder may stop and empty the player, as another viewer may be playing with it.
  if (PlayerHolder() == this) {
    if (playing_) player_->Stop();
    player_->SetSource({});
    for (const QMetaObject::Connection& connection : HolderConnections()) disconnect(connection);
    HolderConnections().clear();
    PlayerHolder() = nullptr;
  }
  playing_ = false;
  // Closing without OK reports a cancel.
  RunDone(true);
  QWidget::closeEvent(event);
}

void TEditMultimediaForm::IndividualDeleted(TIndividual* individual) {
  // Compares the pointers and does not read the record. The callback later receives null for the
  // record instead of a deleted one.
  if (individual && static_cast<TRecord*>(individual) == static_cast<TRecord*>(record_)) record_ = nullptr;
}

void TEditMultimediaForm::RecordDeleted(TRecord* record) {
  if (record && record == static_cast<TRecord*>(record_)) record_ = nullptr;
}
