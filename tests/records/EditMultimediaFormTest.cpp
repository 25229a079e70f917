// The medium viewer offscreen with the scripted player and pictures written here: fitting and
// zoom, the sound layout and its undoing, the slide show through the opener list, a missing
// file, and the done callback's single run.
#include "RecordsTestSupport.h"
#include "records/EditMultimedia.h"
#include "records/EditMultimedia_Overlay.h"
#include "records/Media.h"

#include "app/Questions.h"
#include "app/SetupForm.h"
#include "model/FileIO.h"
#include "model/qt/AnsiQString.h"
#include "tests/model_qt/QtTestApplication.h"

#include <QAction>
#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QScrollArea>
#include <QTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>

#include <sys/stat.h>

namespace {

class EditMultimediaFormTest : public RecordsTest {
 protected:
  EditMultimediaFormTest() {
    TestApplication();
    RegisterViewerMediaPlayer(&player_);
  }
  ~EditMultimediaFormTest() override {
    opener_.reset();
    RegisterViewerMediaPlayer(nullptr);
  }

  TMultimedia* Picture(const char* name, int width, int height, AnsiView title = {}) {
    const QString file = folder_.filePath(QString::fromLatin1(name));
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(Qt::red);
    picture.save(file);
    return Medium(file, "PNG", title);
  }
  TMultimedia* Medium(const QString& file, AnsiView format, AnsiView title = {}) {
    TMultimedia* medium = NewMultimedia("@O1@");
    medium->fileName = PathToAnsi(std::filesystem::path(file.toStdString()));
    medium->format = AnsiString(format);
    medium->title = AnsiString(title);
    return medium;
  }
  TMultimedia* Sound(const char* name) {
    const QString file = folder_.filePath(QString::fromLatin1(name));
    QFile(file).open(QIODevice::WriteOnly);
    return Medium(file, "WAV", "sound");
  }

  // A viewer of the first medium, opened from a list of the media as the media window opens
  // one; the list's window is opener_.
  TEditMultimediaForm* OpenFromList(std::initializer_list<TMultimedia*> media) {
    opener_ = std::make_unique<QWidget>();
    auto* list = new QListWidget(opener_.get());
    for (TMultimedia* medium : media)
      SetItemMedium(new QListWidgetItem(AnsiToQString(medium->title), list), medium);
    opener_->show();
    return TEditMultimediaForm::CreateViewer(opener_.get(), list, *media.begin(), nullptr, {});
  }

  QTemporaryDir folder_;
  std::unique_ptr<QWidget> opener_;
  TScriptedMediaPlayer player_;
  TScriptedQuestions questions_;
  ScopedQuestions questionsScope_{questions_};
};

TEST_F(EditMultimediaFormTest, FitsAPictureAndZoomsWithTheRatioText) {
  TMultimedia* medium = Picture("wide.png", 400, 100);
  Saved();
  TEditMultimediaForm* viewer = TEditMultimediaForm::CreateViewer(nullptr, nullptr, medium, nullptr, {});
  EXPECT_EQ(viewer->Kind(), MediaKindPicture);
  EXPECT_EQ(viewer->NaturalSize(), (TViewerSize{400, 100}));
  EXPECT_EQ(viewer->Zoom(), 1.0);
  EXPECT_EQ(viewer->Image1->size(), QSize(400, 100));
  // Without a title the field shows the file name without extension.
  EXPECT_EQ(viewer->TitleEdit->text(), QStringLiteral("wide"));
  EXPECT_EQ(viewer->windowTitle(), QStringLiteral("Medium wide"));
  viewer->ZoomInExecute();
  viewer->ZoomInExecute();
  EXPECT_EQ(viewer->StatusPanel0->text(), QStringLiteral("4 : 1"));
  EXPECT_EQ(viewer->Image1->size(), QSize(1600, 400));
  EXPECT_FALSE(viewer->ZoomIn->isEnabled());  // 1600 pixels wide
  for (int i = 0; i < 4; ++i) viewer->ZoomOutExecute();
  EXPECT_EQ(viewer->StatusPanel0->text(), QStringLiteral("1 : 4"));
  EXPECT_EQ(viewer->Image1->size(), QSize(100, 25));
  // Previous, next and slide show need an opener list.
  EXPECT_FALSE(viewer->SlideshowNext->isVisible());
  EXPECT_FALSE(viewer->WavPlay->isVisible());
  viewer->close();
  EXPECT_FALSE(Modified());
}

TEST_F(EditMultimediaFormTest, MissingAndUnreadableFiles) {
  TMultimedia* missing = Medium(folder_.filePath("gone.jpg"), "JPEG");
  TEditMultimediaForm* viewer = TEditMultimediaForm::CreateViewer(nullptr, nullptr, missing, nullptr, {});
  ASSERT_EQ(questions_.asked.size(), 1u);
  EXPECT_EQ(questions_.asked[0].text, QStringLiteral("The file %1 cannot be found.").arg(folder_.filePath("gone.jpg")));
  EXPECT_FALSE(viewer->Image1->isVisible());
  viewer->close();

  const QString damaged = folder_.filePath("damaged.png");
  {
    QFile file(damaged);
    file.open(QIODevice::WriteOnly);
    file.write("not a picture");
  }
  viewer = TEditMultimediaForm::CreateViewer(nullptr, nullptr, Medium(damaged, "PNG"), nullptr, {});
  EXPECT_EQ(viewer->NaturalSize(), (TViewerSize{100, 100}));
  EXPECT_EQ(viewer->Image1->size(), QSize(100, 100));
  ASSERT_EQ(questions_.asked.size(), 2u);
  EXPECT_EQ(questions_.asked[1].text, QStringLiteral("The picture %1 cannot be shown.\n"
                                                     "The program does not read its format.")
                                          .arg(damaged));
  viewer->close();
}

// The message names the real reason: a pipe is no regular file, a cut file is incomplete, and
// only a file whose data are broken is damaged.
TEST_F(EditMultimediaFormTest, UnreadablePicturesNameTheirReason) {
  QImage picture(40, 30, QImage::Format_RGB32);
  picture.fill(Qt::darkGreen);
  for (int y = 0; y < 30; ++y) picture.setPixel(y, y, qRgb(y * 8, 0, 255 - y * 8));
  QByteArray png;
  {
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(picture.save(&buffer, "PNG"));
  }
  const auto write = [this](const QString& name, const QByteArray& bytes) {
    const QString path = folder_.filePath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return path;
  };
  QByteArray broken = png;
  const int data = static_cast<int>(broken.indexOf("IDAT"));
  ASSERT_GT(data, 0);
  for (int i = data + 12; i < data + 24 && i < broken.size(); ++i) broken[i] = static_cast<char>(broken[i] ^ 0x5A);
  const QString pipe = folder_.filePath("pipe.png");
  ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
  const struct {
    QString file;
    const char* reason;
  } cases[] = {
      {pipe, "The file is not a regular file (a pipe or a device)."},
      {write("cut.png", png.left(png.size() / 2)), "The file is incomplete: it ends before its picture does."},
      {write("broken.png", broken), "The file is damaged."},
  };
  for (const auto& c : cases) {
    questions_.asked.clear();
    TEditMultimediaForm* viewer = TEditMultimediaForm::CreateViewer(nullptr, nullptr, Medium(c.file, "PNG"), nullptr, {});
    ASSERT_EQ(questions_.asked.size(), 1u) << c.reason;
    EXPECT_EQ(questions_.asked[0].text, QStringLiteral("The picture %1 cannot be shown.\n%2").arg(c.file, c.reason));
    viewer->close();
  }
}

// A run-length coded Targa picture, which Qt's own reader refuses, shows.
TEST_F(EditMultimediaFormTest, ShowsARunLengthCodedTargaPicture) {
  const QString file = folder_.filePath("rle.TGA");
  {
    // 3 by 2 pixels, rows from the top: a run of four red pixels, then two blue ones.
    const unsigned char bytes[] = {0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 2, 0, 24, 0x20,
                                   0x83, 0, 0, 255, 0x81, 255, 0, 0};
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(reinterpret_cast<const char*>(bytes), sizeof bytes);
  }
  TEditMultimediaForm* viewer = TEditMultimediaForm::CreateViewer(nullptr, nullptr, Medium(file, "TGA"), nullptr, {});
  EXPECT_TRUE(questions_.asked.empty());
  EXPECT_EQ(viewer->NaturalSize(), (TViewerSize{3, 2}));
  const QImage shown = viewer->Image1->pixmap().toImage();
  ASSERT_FALSE(shown.isNull());
  EXPECT_EQ(QColor(shown.pixel(0, 0)), QColor(Qt::red));
  EXPECT_EQ(QColor(shown.pixel(2, 1)), QColor(Qt::blue));
  viewer->close();
}

TEST_F(EditMultimediaFormTest, TheSlideShowWaitsForASoundAndTheNextPictureBringsTheSizeBack) {
  TMultimedia* first = Picture("a.png", 200, 150, "A");
  TMultimedia* sound = Sound("b.wav");
  TMultimedia* other = Sound("c.wav");
  TMultimedia* address = Medium(QStringLiteral("https://example.org/"), "URL", "web");
  TEditMultimediaForm* viewer = OpenFromList({first, sound, other, address});
  EXPECT_TRUE(viewer->SlideshowNext->isVisible());
  EXPECT_TRUE(viewer->SlideshowNext->isEnabled());
  const QSize pictureSize = viewer->size();

  viewer->SlideshowAutoExecute();  // starts and goes on to the sound
  EXPECT_TRUE(viewer->Slideshow->isActive());
  EXPECT_TRUE(viewer->SlideshowAuto->isChecked());
  ASSERT_EQ(viewer->Medium(), sound);
  EXPECT_EQ(viewer->Kind(), MediaKindSound);
  EXPECT_EQ(viewer->width(), 300);
  EXPECT_FALSE(viewer->ScrollBox1->isVisible());
  EXPECT_TRUE(viewer->Playing());  // the slide show plays the sound
  EXPECT_EQ(player_.GetState(), IMediaPlayer::State::Playing);
  EXPECT_EQ(viewer->StatusPanel0->text(), QStringLiteral("0:1"));

  // The next is a sound of another file: a tick waits while this one plays; its end moves on.
  viewer->SlideshowTimer();
  EXPECT_EQ(viewer->Medium(), sound);
  player_.FinishPlaying();
  // The second sound starts and plays on under the next showable medium: the web address is
  // passed over, the show wraps to the picture, whose window size comes back.
  ASSERT_EQ(viewer->Medium(), first);
  EXPECT_EQ(viewer->size(), pictureSize);
  EXPECT_EQ(player_.Source(), std::filesystem::path(folder_.filePath("c.wav").toStdString()));
  EXPECT_EQ(player_.GetState(), IMediaPlayer::State::Playing);
  viewer->SlideshowTimer();
  EXPECT_EQ(viewer->Medium(), first);
  player_.FinishPlaying();
  EXPECT_EQ(viewer->Medium(), sound);

  // A closed opener stops the show.
  opener_->hide();
  viewer->SlideshowTimer();
  EXPECT_EQ(viewer->Medium(), sound);
  EXPECT_FALSE(viewer->Slideshow->isActive());
  EXPECT_FALSE(viewer->SlideshowNext->isEnabled());
  viewer->close();
}

TEST_F(EditMultimediaFormTest, TheDoneCallbackRunsOnceAndGetsTheRecordUnlessItWasDeleted) {
  TIndividual* anna = Person("Anna");
  TMultimedia* medium = Picture("new.png", 50, 50);
  struct TRun {
    bool cancelled;
    TRecordWithMMandNotes* record;
    TMultimedia* medium;
  };
  std::vector<TRun> runs;
  auto done = [&runs](bool cancelled, TRecordWithMMandNotes* record, TMultimedia* shown) {
    runs.push_back({cancelled, record, shown});
  };

  Saved();
  TEditMultimediaForm* viewer = TEditMultimediaForm::CreateViewer(nullptr, nullptr, medium, anna, done);
  viewer->TitleEdit->setText(QStringLiteral("Wedding"));
  viewer->OKbuttonClick();
  QTest::qWait(1);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_FALSE(runs[0].cancelled);
  EXPECT_EQ(runs[0].record, anna);
  EXPECT_EQ(runs[0].medium, medium);
  EXPECT_EQ(medium->title, "Wedding");
  EXPECT_TRUE(Modified());

  // Closed without OK: cancelled; a deleted person is no longer handed on.
  viewer = TEditMultimediaForm::CreateViewer(nullptr, nullptr, medium, anna, done);
  viewer->IndividualDeleted(anna);
  viewer->close();
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_TRUE(runs[1].cancelled);
  EXPECT_EQ(runs[1].record, nullptr);
}

TEST_F(EditMultimediaFormTest, TheFullScreenBannerShowsTheTitleHoldsTheShowAndFades) {
  TMultimedia* first = Picture("a.png", 200, 150, "Anna");
  TMultimedia* second = Picture("b.png", 120, 80, "Berta");
  TEditMultimediaForm* viewer = OpenFromList({first, second});
  EXPECT_EQ(viewer->Banner(), nullptr);
  viewer->FullScreenExecute();
  TMediaOverlayForm* banner = viewer->Banner();
  ASSERT_NE(banner, nullptr);
  EXPECT_TRUE(banner->isVisible());
  EXPECT_EQ(banner->Text(), QStringLiteral("Anna"));
  EXPECT_EQ(banner->Timer1->interval(), 3000);  // the default text delay
  // Centred near the bottom of the screen, the screen's width less 20 (plus 2) wide.
  EXPECT_EQ(banner->width(), viewer->width() - 18);
  EXPECT_EQ(banner->geometry().bottom() + 1, viewer->height() - 50);

  // The slide show waits while the banner shows.
  viewer->SlideshowAutoExecute();
  ASSERT_EQ(viewer->Medium(), second);  // starting goes on at once, with the next banner
  banner = viewer->Banner();
  ASSERT_NE(banner, nullptr);
  EXPECT_EQ(banner->Text(), QStringLiteral("Berta"));
  viewer->SlideshowTimer();
  EXPECT_EQ(viewer->Medium(), second);

  // Held, then faded in steps of 40 and closed.
  QPointer<TMediaOverlayForm> watched = banner;
  banner->Timer1Timer();
  EXPECT_TRUE(banner->Fading());
  EXPECT_TRUE(banner->Timer2->isActive());
  std::vector<int> alphas{banner->Alpha()};
  while (watched && watched->isVisible()) {
    watched->Timer2Timer();
    if (watched && watched->isVisible()) alphas.push_back(watched->Alpha());
  }
  EXPECT_EQ(alphas, (std::vector<int>{255, 215, 175, 135, 95, 55, 15}));
  EXPECT_EQ(viewer->Banner(), nullptr);
  QTest::qWait(1);
  EXPECT_TRUE(watched.isNull());  // freed once closed
  viewer->SlideshowTimer();
  EXPECT_EQ(viewer->Medium(), first);

  // Leaving full screen frees the banner.
  ASSERT_NE(viewer->Banner(), nullptr);
  viewer->FullScreenExecute();
  EXPECT_EQ(viewer->Banner(), nullptr);
  viewer->close();
}

TEST_F(EditMultimediaFormTest, WithATextDelayOfNoSecondsNoBannerShowsAndTheShowGoesOn) {
  TSetupForm setup;
  setup.Settings.SlideshowTextDelay = 0;
  TMultimedia* first = Picture("a.png", 200, 150, "Anna");
  TMultimedia* second = Picture("b.png", 120, 80, "Berta");
  TEditMultimediaForm* viewer = OpenFromList({first, second});
  viewer->FullScreenExecute();
  EXPECT_EQ(viewer->Banner(), nullptr);
  EXPECT_EQ(MediaOverlayForm(), nullptr);
  viewer->SlideshowAutoExecute();
  EXPECT_EQ(viewer->Medium(), second);
  EXPECT_EQ(viewer->Banner(), nullptr);
  viewer->SlideshowTimer();
  EXPECT_EQ(viewer->Medium(), first);
  viewer->close();
}

}  // namespace
