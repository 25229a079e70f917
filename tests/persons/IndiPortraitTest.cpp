// The person window's portrait: the placeholder, the loading picture and the portrait, the
// hand-off only while the file is still wanted, and the reader's refusals.
#include "tests/persons/PersonsTestSupport.h"

#include "app/SetupForm.h"
#include "app/WindowRegistry.h"
#include "model/Language.h"
#include "model/WindowDimensions.h"
#include "persons/Indi.h"
#include "persons/Indi_Lists.h"
#include "persons/Indi_Portrait.h"
#include "tests/model_qt/QtTestApplication.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <condition_variable>
#include <mutex>

namespace {

// Holds every read until opened.
class TLatch {
 public:
  // The flag is never reset, so one call releases the reads already waiting, and any later Wait
  // passes straight through.
  void Open() {
    std::lock_guard lock(mutex_);
    open_ = true;
    opened_.notify_all();
  }
  void Wait() {
    std::unique_lock lock(mutex_);
    // The condition is tested before sleeping and after each wakeup, so a read that arrives after
    // Open does not block and a spurious wakeup lets nothing through.
    opened_.wait(lock, [this] { return open_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable opened_;
  bool open_ = false;
};

// Gives each test a shown window and its own loaders. A test shows a person, lets the reads end
// with Settle, then checks the source shown by the form and the counters Started and HandedOver on
// the loaders.
class PortraitTest : public PersonsTest {
 protected:
  PortraitTest() {
    TestApplication();
    LoadLanguageFile(LanguageEnglish, {});
    setup_ = std::make_unique<TSetupForm>();
    WindowDimensions().Clear();
    // The form is handed no pointer to the loaders, yet its reads are counted on this object, so
    // it has to exist before a person is shown.
    loaders_ = std::make_unique<TPortraitLoaders>();
    form_ = new TIndiForm;
    form_->PixelsPerInchOverride = 96;
    form_->resize(760, 640);
    form_->show();
  }
  ~PortraitTest() override {
    // Opened first, because a test that stopped early may leave a read blocked in Wait, and that
    // read uses members of this fixture.
    latch_.Open();
    // The form goes before the loaders. The closing test sets form_ to null, which makes this
    // delete do nothing.
    delete form_;
    loaders_.reset();
    // Drops the wizard callback, which holds a reference to a local vector of a test that has
    // already ended.
    EditorEntryPoints() = {};
    setup_.reset();
    WindowDimensions().Clear();
  }

  // Qt picks the file format from the suffix of the name. A failed save is reported but does not
  // stop the test, and the path is returned either way.
  QString Picture(const char* name, int width, int height) {
    const QString file = dir_.filePath(QString::fromLatin1(name));
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    EXPECT_TRUE(image.save(file));
    return file;
  }
  // Makes a new person on each call, with the file as the only medium added here. The file is not
  // opened, so a path that holds no picture can be passed too.
  TIndividual* WithMedium(const QString& file) {
    TIndividual* person = Person("P");
    TMultimedia* medium = NewMultimedia();
    medium->fileName = file.toStdString();
    person->AddMedium(medium);
    return person;
  }
  // Must run before the person is shown, since it replaces the function the loaders read with. The
  // cancelled flag is passed on only after the latch opens, so a held read does not react to
  // cancelling while it waits.
  void HoldReads() {
    TPortraitRead real = ReadPortraitPicture;
    loaders_->Read = [this, real](const QString& file, const std::atomic<bool>& cancelled) {
      latch_.Wait();
      return real(file, cancelled);
    };
  }
  // The order matters: first the reads end, then the event loop delivers what they posted to the
  // window. After HoldReads the latch must be open before this call, or it would wait for a read
  // that cannot end.
  void Settle() {
    loaders_->WaitForDone();
    QApplication::processEvents();
  }
  QSize Glyph() const { return form_->MainImageButton->iconSize(); }

  QTemporaryDir dir_;
  TLatch latch_;
  std::unique_ptr<TSetupForm> setup_;
  std::unique_ptr<TPortraitLoaders> loaders_;
  TIndiForm* form_ = nullptr;
};

TEST_F(PortraitTest, PersonWithoutMediaShowsThePlaceholderAndOffersTheWizard) {
  std::vector<TRecordWithMMandNotes*> wizard;
  EditorEntryPoints().RunMediaAddWizard = [&wizard](TRecordWithMMandNotes* record) {
    wizard.push_back(record);
    // The null result means no wizard window is opened; the call only notes which record it was
    // given.
    return static_cast<QWidget*>(nullptr);
  };
  TIndividual* person = Person("Ohne");
  form_->ShowIndividual(person);
  EXPECT_EQ(form_->PortraitSource(), TIndiForm::TPortraitSource::Placeholder);
  EXPECT_EQ(loaders_->Started, 0);
  form_->MainImageButton->click();
  ASSERT_EQ(wizard.size(), 1u);
  EXPECT_EQ(wizard[0], person);
}

TEST_F(PortraitTest, LoadingPictureUntilTheReadEndsThenThePortrait) {
  HoldReads();
  TIndividual* person = WithMedium(Picture("large.png", 3000, 2000));
  form_->ShowIndividual(person);
  // This check does not race with the read, which cannot get past the latch yet.
  EXPECT_EQ(form_->PortraitSource(), TIndiForm::TPortraitSource::Loading);
  EXPECT_EQ(loaders_->Started, 1);
  latch_.Open();
  Settle();
  EXPECT_EQ(form_->PortraitSource(), TIndiForm::TPortraitSource::Portrait);
  EXPECT_EQ(loaders_->HandedOver, 1);
  // The width of the file is kept apart from the bitmap, which is scaled down: 3000 by 2000 has to
  // shrink by a factor of about 5.9 for its longer side to fit 512.
  EXPECT_EQ(form_->PortraitWidth, 3000);
  EXPECT_LE(std::max(form_->PortraitBitmap.width(), form_->PortraitBitmap.height()), 512);
  EXPECT_EQ(form_->PortraitBitmap.format(), QImage::Format_RGB888);
  // Showing the same person again reads nothing.
  form_->ShowIndividual(person);
  EXPECT_EQ(loaders_->Started, 1);
  EXPECT_EQ(form_->PortraitSource(), TIndiForm::TPortraitSource::Portrait);
}

TEST_F(PortraitTest, OnlyTheLastOfQuicklyShownPersonsIsDrawn) {
  HoldReads();
  std::vector<TIndividual*> persons;
  for (const char* name : {"a.png", "b.png", "c.png", "d.png"}) persons.push_back(WithMedium(Picture(name, 40, 30)));
  for (TIndividual* person : persons) form_->ShowIndividual(person);
  latch_.Open();
  Settle();
  // Started also counts the three reads that were overtaken. With the latch closed none of them
  // can finish before d.png is shown, so only that last one is still wanted when the results
  // arrive.
  EXPECT_EQ(loaders_->Started, 4);
  EXPECT_EQ(loaders_->HandedOver, 1);
  EXPECT_TRUE(form_->LoadedPortraitFile.endsWith(QStringLiteral("d.png")));
}

TEST_F(PortraitTest, ClosingTheWindowWhileReadingHandsNothingBack) {
  HoldReads();
  form_->ShowIndividual(WithMedium(Picture("x.png", 40, 30)));
  // The window frees itself once closed.
  QPointer<TIndiForm> window(form_);
  // The window deletes itself, so the fixture must not delete it again.
  form_ = nullptr;
  window->close();
  QApplication::processEvents();
  // Opened only after the window has closed, so the read ends when nobody is left to take its
  // picture.
  latch_.Open();
  Settle();
  EXPECT_EQ(loaders_->HandedOver, 0);
  EXPECT_TRUE(window.isNull());
}

TEST_F(PortraitTest, TallFillsTheHeightWideFillsTheWidth) {
  // A button of 70 gives a picture area of 60. The tall 30 by 60 picture fills the height and
  // stays 30 wide, the wide one does the reverse, and the square of 40 is enlarged by 1.5 to fill
  // both.
  form_->MainImageButton->resize(70, 70);
  struct Case {
    const char* name;
    int width, height;
    bool fullHeight, fullWidth;
  };
  for (const Case& c : {Case{"tall.png", 30, 60, true, false}, Case{"wide.png", 60, 30, false, true},
                        Case{"square.png", 40, 40, true, true}}) {
    form_->ShowIndividual(WithMedium(Picture(c.name, c.width, c.height)));
    Settle();
    // Settle processes events, during which a layout may change the button, so the size is set
    // again and the glyph worked out anew for it.
    form_->MainImageButton->resize(70, 70);
    form_->ShowPortraitButton();
    ASSERT_EQ(form_->PortraitSource(), TIndiForm::TPortraitSource::Portrait) << c.name;
    EXPECT_EQ(Glyph().height() == 60, c.fullHeight) << c.name;
    EXPECT_EQ(Glyph().width() == 60, c.fullWidth) << c.name;
  }
  // The square picture came last, so its glyph is the one still on the button.
  EXPECT_EQ(Glyph(), QSize(60, 60));
}

TEST_F(PortraitTest, ReaderRefusesWhatIsNoRegularPicture) {
  const QString fifo = dir_.filePath(QStringLiteral("pipe.jpg"));
  // Nothing ever writes to this FIFO, so an ordinary blocking open for reading would wait without
  // end.
  ASSERT_EQ(mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
  const QString text = dir_.filePath(QStringLiteral("text.png"));
  {
    // The inner block closes the file, so its content is on disk before the reader looks at it.
    // The suffix claims a PNG, but the content is plain text.
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("no picture");
  }
  std::atomic<bool> running{false};
  QElapsedTimer timer;
  timer.start();
  EXPECT_FALSE(ReadPortraitPicture(fifo, running));
  EXPECT_FALSE(ReadPortraitPicture(text, running));
  EXPECT_FALSE(ReadPortraitPicture(dir_.filePath(QStringLiteral("missing.png")), running));
  std::atomic<bool> cancelled{true};
  // The picture itself is good, as the same kind of file is accepted on the next line with the
  // other flag, so the refusal comes from the flag being set already.
  EXPECT_FALSE(ReadPortraitPicture(Picture("ok.png", 10, 10), cancelled));
  EXPECT_TRUE(ReadPortraitPicture(Picture("ok2.png", 10, 10), running));
  // A run-length coded Targa picture, which Qt's own reader refuses.
  const QString tga = dir_.filePath(QStringLiteral("red.TGA"));
  {
    const unsigned char bytes[] = {0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2, 0, 24, 0x20, 0x83, 0, 0, 255};
    QFile file(tga);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(reinterpret_cast<const char*>(bytes), sizeof bytes);
  }
  const auto portrait = ReadPortraitPicture(tga, running);
  ASSERT_TRUE(portrait);
  EXPECT_EQ(portrait->image.size(), QSize(2, 2));
  // A reader that waited on the FIFO would never return: the limit only catches such a wait, with room
  // for a loaded machine and the sanitizers.
  EXPECT_LT(timer.elapsed(), 20000);

  // A FIFO as the first medium: the loading picture stays, and nothing waits on it.
  form_->ShowIndividual(WithMedium(fifo));
  Settle();
  // A refused read hands nothing over, so nothing replaces the loading picture, even after the
  // read has ended.
  EXPECT_EQ(form_->PortraitSource(), TIndiForm::TPortraitSource::Loading);
  EXPECT_EQ(loaders_->HandedOver, 0);
}

}  // namespace
