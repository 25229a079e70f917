#pragma once
// The medium viewer: a picture with zoom and drag-to-pan, a sound or video through the media
// player, or a document's type icon; the title field with OK, full screen and the slide show
// through the list the viewer was opened from.
#include "model/GEDCOMclasses.h"
#include "app/WindowBase.h"
#include "records/EditMultimedia_Logic.h"
#include "records/MediaPlayer.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QAction;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QScrollArea;
class QStatusBar;
class QTimer;
class QToolBar;
class TKorpControlBar;
class TMediaOverlayForm;

// What becomes of the viewed medium when the viewer is confirmed (OK) or cancelled (any other
// close); runs at most once.
using TViewerDoneCallback = std::function<void(bool cancelled, TRecordWithMMandNotes* record, TMultimedia* medium)>;

// The player the viewers share (the main window's); none: every viewer makes its own.
void RegisterViewerMediaPlayer(IMediaPlayer* player);
IMediaPlayer* RegisteredViewerMediaPlayer();

class TEditMultimediaForm final : public QWidget, public IProgramWindow {
  Q_OBJECT

 public:
  // Opens a viewer on the medium and shows it; `opener` is the media list it was opened from
  // (the slide show walks its items), `record` the record a new medium is for.
  static TEditMultimediaForm* CreateViewer(QWidget* owner, QListWidget* opener, TMultimedia* medium,
                                           TRecordWithMMandNotes* record, TViewerDoneCallback done);
  ~TEditMultimediaForm() override;

  void ShowMedium();

  void ZoomInExecute();
  void ZoomOutExecute();
  void ZoomFitExecute();
  void WavPlayExecute();
  void WavPauseExecute();
  void WavStopExecute();
  void SlideshowPrevExecute();
  void SlideshowNextExecute();
  void SlideshowAutoExecute();
  void FullScreenExecute();
  void EditMediumExecute();
  void OKbuttonClick();
  void TitleEditChange();
  void SlideshowTimer();
  void Timer1Timer();
  // Frees a banner that shows and, with a text delay, shows the title's banner (full screen).
  void ShowTitleOverlay();
  // This viewer's title banner while it shows.
  TMediaOverlayForm* Banner() const;

  TMultimedia* Medium() const { return medium_; }
  TRecordWithMMandNotes* Record() const { return record_; }
  double Zoom() const { return zoom_; }
  TMediaKind Kind() const { return kind_; }
  bool Playing() const { return playing_; }
  TViewerSize NaturalSize() const { return natural_; }
  bool IsFullScreen() const { return fullScreen_; }

  const void* ShownRecord() const override { return medium_; }
  void IndividualDeleted(TIndividual* individual) override;
  void RecordDeleted(TRecord* record) override;
  void PreLanguageChange() override {}
  void PostLanguageChange() override;

  TKorpControlBar* KorpControlBar1 = nullptr;
  QToolBar* ImageToolbar = nullptr;
  QWidget* Panel1 = nullptr;
  QLabel* LabelTitle = nullptr;
  QLineEdit* TitleEdit = nullptr;
  QPushButton* OKbutton = nullptr;
  QScrollArea* ScrollBox1 = nullptr;
  QLabel* Image1 = nullptr;
  QLabel* OleContainer1 = nullptr;  // a document: its type icon and file name
  QWidget* VideoPanel = nullptr;  // made when the first video is shown
  QStatusBar* StatusBar = nullptr;
  QLabel* StatusPanel0 = nullptr;
  QLabel* StatusPanel1 = nullptr;
  QTimer* Timer1 = nullptr;
  QTimer* Slideshow = nullptr;

  QAction* ZoomIn = nullptr;
  QAction* ZoomOut = nullptr;
  QAction* ZoomFit = nullptr;
  QAction* WavPlay = nullptr;
  QAction* WavPause = nullptr;
  QAction* WavStop = nullptr;
  QAction* SlideshowPrev = nullptr;
  QAction* SlideshowAuto = nullptr;
  QAction* SlideshowNext = nullptr;
  QAction* FullScreen = nullptr;
  QAction* EditMedium = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  TEditMultimediaForm(QWidget* owner, QListWidget* opener, TMultimedia* medium, TRecordWithMMandNotes* record,
                      TViewerDoneCallback done);
  void FormCreate();
  void ApplyTexts();
  void ApplyZoom();
  QWidget* ShownContent() const;
  TViewerSize ContentSize() const;
  TViewerSize Room() const;
  int BarsHeight() const;
  void SetClientSize(int width, int height);
  void CenterContent();
  void PrepareMediaplayer();
  void MediaPlayer1Notify();
  void LoadPicture(const std::filesystem::path& file);
  void ShowDocument(const std::filesystem::path& file);
  void Panel1Resize();
  // The index of the shown medium in the opener list, or -1 (forgetting a closed opener).
  int FindInOpenerList();
  void StepTo(bool forward);
  void UpdateSlideshowActions();
  void RunDone(bool cancelled);
  std::filesystem::path CurrentFile() const;

  TMultimedia* medium_;
  TMultimedia* createdFor_;
  TRecordWithMMandNotes* record_;
  TViewerDoneCallback done_;
  bool pending_ = false;
  QPointer<QListWidget> opener_;
  QPointer<QWidget> openerForm_;
  IMediaPlayer* player_ = nullptr;
  bool ownPlayer_ = false;
  TMediaKind kind_ = MediaKindPicture;
  double zoom_ = 1.0;
  TViewerSize natural_{100, 100};
  TRememberedClient remembered_;
  TPanState pan_;
  bool playing_ = false;
  bool fullScreen_ = false;
  QWidget* content_ = nullptr;
};
