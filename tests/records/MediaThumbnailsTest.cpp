/*
 * Checks how thumbnails are made, kept in the medium, made in the background and replaced by
 * icons. MakeThumbnail reads a file and stores the picture in the medium. The worker hands its
 * picture to a signal together with the file name it was asked for, and StoreThumbnailIfCurrent
 * keeps it if the medium is still in the tree under that name. ThumbnailNowOrQueued joins the two
 * ways: it returns what is at hand and queues the rest. Worker signals arrive through the event
 * loop, so those tests have to run it.
 */
#include "records/Media_Thumbnails.h"

#include "output/qt/PICTformat.h"
#include "tests/model_qt/QtTestApplication.h"

#include <QElapsedTimer>
#include <QImage>
#include <gtest/gtest.h>

#include <fstream>
#include <random>

namespace fs = std::filesystem;

namespace {

// The folder need not exist. Tests that use it ask first and leave out that part or skip.
const fs::path MediaFolder = fs::path(ZELM_CORPUS_DIR) / "media";

// Writes 16-bit words with the low byte first, the order of Windows metafiles. Larger values are
// cut to their low 16 bits.
void Words(std::string& out, std::initializer_list<int> words) {
  for (int w : words) {
    out += static_cast<char>(w & 0xFF);
    out += static_cast<char>((w >> 8) & 0xFF);
  }
}

// A placeable WMF of 1 x 1 inch holding one rectangle.
std::string SmallWmf() {
  std::string wmf;
  const int header[] = {0xCDD7, 0x9AC6, 0, 0, 0, 1440, 1440, 1440, 0, 0};
  int checksum = 0;
  // The checksum is the exclusive or of the ten header words. The two key words give 0x5711 and
  // three times 1440 leaves one 0x05A0, so it is 0x52B1. A changed header word changes it too.
  for (int w : header) checksum ^= w;
  for (int w : header) Words(wmf, {w});
  Words(wmf, {checksum});
  // All sizes are in words: 9 for this header and 5, 5, 7 and 3 for the records below, 29 in all.
  // The 7 further on is the longest record. Adding or changing a record means correcting both.
  Words(wmf, {1, 9, 0x0300, 9 + 5 + 5 + 7 + 3, 0, 0, 7, 0, 0});
  Words(wmf, {5, 0, 0x020B, 0, 0});
  Words(wmf, {5, 0, 0x020C, 1440, 1440});
  // A record starts with its own length, here 7 words: two for the length, one for the function
  // and four for the corners.
  Words(wmf, {7, 0, 0x041B, 1200, 1200, 200, 200});
  Words(wmf, {3, 0, 0});
  return wmf;
}

// Gives each test an empty tree and a temporary folder that is removed at the end, with helpers to
// write files and add media to the tree.
class MediaThumbnailsTest : public ::testing::Test {
 protected:
  MediaThumbnailsTest() : treeScope_(&tree_) {
    TestApplication();
    // Makes the PICT reader known to Qt before any test asks for a picture.
    RegisterPICTFormat();
    folder_ = fs::temp_directory_path() / ("zelm-thumbs-" + std::to_string(std::random_device{}()));
    fs::create_directories(folder_);
    // The path alone is used: relative media names are taken from its folder, and the file itself
    // is not written.
    family_ = folder_ / "family.ged";
  }
  ~MediaThumbnailsTest() override { fs::remove_all(folder_); }

  fs::path WriteFile(const char* name, const std::string& bytes) {
    std::ofstream(folder_ / name, std::ios::binary) << bytes;
    return folder_ / name;
  }
  // The suffix of the name chooses the file format. A failed save is noted but does not stop the
  // test, as the function has to return a path.
  fs::path WriteImage(const char* name, int width, int height, QColor colour) {
    QImage image(width, height, QImage::Format_RGB888);
    image.fill(colour);
    EXPECT_TRUE(image.save(QString::fromStdString((folder_ / name).string())));
    return folder_ / name;
  }
  TMultimedia* Medium(AnsiView format, AnsiView fileName) {
    TMultimedia* medium = NewMultimedia();
    medium->format = AnsiString(format);
    medium->fileName = AnsiString(fileName);
    return medium;
  }
  static bool IsWhite(QRgb pixel) { return qRed(pixel) == 255 && qGreen(pixel) == 255 && qBlue(pixel) == 255; }
  // Allows each channel to be off by up to 7, since JPEG and scaling shift colours a little.
  static bool IsNear(QRgb pixel, QColor colour) {
    return std::abs(qRed(pixel) - colour.red()) < 8 && std::abs(qGreen(pixel) - colour.green()) < 8 &&
           std::abs(qBlue(pixel) - colour.blue()) < 8;
  }

  // Stands before treeScope_, so the tree outlives the scope that refers to it.
  TFamTree tree_;
  TCurrentTreeScope treeScope_;
  fs::path folder_;
  fs::path family_;
};

TEST_F(MediaThumbnailsTest, AWidePictureIsCentredOnWhiteAndCachedInTheMedium) {
  const QColor red(200, 20, 30);
  WriteImage("wide.png", 400, 100, red);
  TMultimedia* medium = Medium("PNG", "wide.png");  // relative to the family file
  QImage thumbnail = MakeThumbnail(*medium, 48, 48, family_);
  ASSERT_FALSE(thumbnail.isNull());
  EXPECT_EQ(thumbnail.size(), QSize(48, 48));
  // Rows 72 .. 119 of the 192-pixel box: 18 .. 29 of the thumbnail.
  EXPECT_TRUE(IsWhite(thumbnail.pixel(24, 5)));
  EXPECT_TRUE(IsWhite(thumbnail.pixel(24, 16)));
  // Row 24 is the middle of the band. The next check at column 2 shows that the band reaches the
  // left edge.
  EXPECT_TRUE(IsNear(thumbnail.pixel(24, 24), red));
  EXPECT_TRUE(IsNear(thumbnail.pixel(2, 20), red));
  EXPECT_TRUE(IsWhite(thumbnail.pixel(24, 31)));
  EXPECT_TRUE(IsWhite(thumbnail.pixel(24, 45)));

  // With the file gone the second call can succeed from the medium alone.
  fs::remove(folder_ / "wide.png");
  QImage again = MakeThumbnail(*medium, 48, 48, family_);
  EXPECT_EQ(again, thumbnail);
  // Equal to the last pixel, so the cached form must lose nothing.
  EXPECT_EQ(CachedThumbnail(*medium), thumbnail);
}

// Two-colour and palette pictures keep their colours: a scaled decode would lose the palette.
TEST_F(MediaThumbnailsTest, PalettePicturesKeepTheirColours) {
  const QColor red(200, 20, 30), blue(20, 40, 220);
  for (const QImage::Format format : {QImage::Format_Mono, QImage::Format_Indexed8}) {
    SCOPED_TRACE(static_cast<int>(format));
    // Large enough for the scaled decode: the left half red, the right half blue.
    QImage image(800, 800, format);
    // Entry 0 is red and entry 1 blue, which is all that the one-bit format can hold.
    image.setColorTable({red.rgb(), blue.rgb()});
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, x < image.width() / 2 ? 0 : 1);
    const fs::path file = folder_ / "palette.png";
    ASSERT_TRUE(image.save(QString::fromStdString(file.string())));
    // Reads the file back to make sure it still has a palette. If saving had turned it into true
    // colour, the test would prove nothing.
    QImage check(QString::fromStdString(file.string()));
    ASSERT_TRUE(check.format() == QImage::Format_Mono || check.format() == QImage::Format_MonoLSB ||
                check.format() == QImage::Format_Indexed8);
    const QImage thumbnail = ThumbnailOfFile(file, 48, 48);
    ASSERT_EQ(thumbnail.size(), QSize(48, 48));
    // Columns 8 and 40 keep well away from the border at 24, where scaling may mix the two
    // colours.
    for (int y = 4; y < 44; y += 6) {
      EXPECT_TRUE(IsNear(thumbnail.pixel(8, y), red)) << y;
      EXPECT_TRUE(IsNear(thumbnail.pixel(40, y), blue)) << y;
    }
  }
}

TEST_F(MediaThumbnailsTest, WithoutAPictureThereIsNoThumbnailAndNoCache) {
  std::string jpeg;
  {
    WriteImage("good.jpg", 64, 64, Qt::blue);
    std::ifstream in(folder_ / "good.jpg", std::ios::binary);
    // Read in a block of its own, so the stream is closed before the next files are written.
    jpeg.assign(std::istreambuf_iterator<char>(in), {});
  }
  // The first 20 bytes of a real JPEG: the start looks right, but there is no picture to decode.
  fs::path damaged = WriteFile("damaged.jpg", jpeg.substr(0, 20));
  // A readable picture used under the format URL. An empty result then shows that the format
  // decided and not a file that could not be read.
  fs::path named = WriteImage("address.png", 10, 10, Qt::green);
  std::vector<TMultimedia*> media = {
      Medium("URL", named.string()),                          // a web address touches no file
      Medium("JPEG", (folder_ / "missing.jpg").string()),
      Medium("JPEG", damaged.string()),
      Medium("JPEG", "D:\\photos\\Anna.JPG"),                  // a Windows name names no file here
      Medium("PNG", folder_.string()),                        // a folder
  };
  if (fs::exists(MediaFolder / "ImgFile.MAC")) media.push_back(Medium("MAC", (MediaFolder / "ImgFile.MAC").string()));
  for (TMultimedia* medium : media) {
    SCOPED_TRACE(medium->fileName);
    EXPECT_TRUE(MakeThumbnail(*medium, 48, 48, family_).isNull());
    // A failure must leave the medium without a cache, or it would pass for a finished thumbnail
    // on the next fill.
    EXPECT_EQ(medium->thumbnail, nullptr);
  }
}

// A run-length coded Targa picture (which Qt's own reader refuses) gets its thumbnail.
TEST_F(MediaThumbnailsTest, RunLengthCodedTargaPicturesGetThumbnails) {
  const unsigned char bytes[] = {0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2, 0, 24, 0x20, 0x83, 0, 0, 255};
  // The length is given because the data contains zero bytes. Built from the pointer alone, the
  // string would end at the first one.
  fs::path tga = WriteFile("red.tga", std::string(reinterpret_cast<const char*>(bytes), sizeof bytes));
  QImage thumbnail = MakeThumbnail(*Medium("TGA", tga.string()), 48, 48, family_);
  ASSERT_FALSE(thumbnail.isNull());
  EXPECT_EQ(QColor(thumbnail.pixel(24, 24)), QColor(Qt::red));
}

TEST_F(MediaThumbnailsTest, PictFilesAndMetafilesGetThumbnails) {
  fs::path wmf = WriteFile("box.WMF", SmallWmf());
  // The medium says EMF and the file is a WMF with an upper-case suffix: both are metafiles, and
  // the picture must come out all the same.
  TMultimedia* metafile = Medium("EMF", wmf.string());
  QImage picture = MakeThumbnail(*metafile, 48, 48, family_);
  ASSERT_FALSE(picture.isNull());
  EXPECT_NE(metafile->thumbnail, nullptr);
  // Placed after the metafile part, which needs no corpus. GTEST_SKIP leaves the test here.
  if (!fs::exists(MediaFolder)) GTEST_SKIP() << "no corpus";
  for (const char* name : {"ImgFile.PIC", "ImgFile.JPG", "ImgFile.GIF", "ImgFile.BMP", "ImgFile.PNG", "ImgFile.TGA"}) {
    // The same format is given for all six files, so the picture has to come from the file itself
    // and not from what the medium claims.
    TMultimedia* medium = Medium("PICT", (MediaFolder / name).string());
    QImage thumbnail = MakeThumbnail(*medium, 48, 48, family_);
    ASSERT_FALSE(thumbnail.isNull()) << name;
    // One pixel that is not white is enough: it tells a drawn picture from an empty white box.
    bool coloured = false;
    for (int y = 0; y < 48 && !coloured; ++y)
      for (int x = 0; x < 48 && !coloured; ++x) coloured = !IsWhite(thumbnail.pixel(x, y));
    EXPECT_TRUE(coloured) << name;
  }
}

TEST_F(MediaThumbnailsTest, TheWorkerMakesThumbnailsThatAreKeptOnlyForTheSameFile) {
  const QColor green(10, 180, 40);
  fs::path first = WriteImage("a.jpg", 300, 200, green);
  fs::path second = WriteImage("b.png", 50, 80, Qt::black);
  TMultimedia* kept = Medium("JPEG", "a.jpg");
  TMultimedia* renamed = Medium("PNG", "b.png");
  TMultimedia* missing = Medium("PNG", "c.png");

  // Holds what the signal delivers: the medium, the file name at the time of the request and the
  // picture.
  std::vector<std::tuple<TMultimedia*, AnsiString, QImage>> made;
  {
    TThumbnailWorker worker;
    QObject::connect(&worker, &TThumbnailWorker::ThumbnailMade, &worker,
                     [&](TMultimedia* medium, const AnsiString& name, const QImage& picture) {
                       made.emplace_back(medium, name, picture);
                     });
    // The name goes along as it is now, so that a later change can be noticed when the picture
    // comes back.
    worker.Request(kept, first, kept->fileName);
    worker.Request(renamed, second, renamed->fileName);
    worker.Request(missing, folder_ / "c.png", missing->fileName);
    QElapsedTimer clock;
    clock.start();
    while (made.size() < 3 && clock.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  ASSERT_EQ(made.size(), 3u);
  // The checks by index rely on the worker answering in the order of the requests.
  EXPECT_EQ(std::get<0>(made[0]), kept);
  EXPECT_TRUE(IsNear(std::get<2>(made[0]).pixel(24, 24), green));
  EXPECT_TRUE(std::get<2>(made[2]).isNull());

  renamed->fileName = "other.png";  // changed while the worker read the old file
  EXPECT_TRUE(StoreThumbnailIfCurrent(&tree_, kept, std::get<1>(made[0]), std::get<2>(made[0])));
  // The picture was made for "b.png" but the medium now says "other.png", so it is dropped.
  EXPECT_FALSE(StoreThumbnailIfCurrent(&tree_, renamed, std::get<1>(made[1]), std::get<2>(made[1])));
  // The name still fits here, but an empty picture is not stored.
  EXPECT_FALSE(StoreThumbnailIfCurrent(&tree_, missing, std::get<1>(made[2]), std::get<2>(made[2])));
  EXPECT_FALSE(CachedThumbnail(*kept).isNull());
  EXPECT_EQ(renamed->thumbnail, nullptr);
  // A medium that left the tree gets nothing.
  TFamTree other;
  // Medium and name agree, but this tree does not hold the medium. The address has to be looked up
  // in the tree before the medium is touched.
  EXPECT_FALSE(StoreThumbnailIfCurrent(&other, kept, kept->fileName, std::get<2>(made[0])));
}

TEST_F(MediaThumbnailsTest, DestroyingTheWorkerCancelsWhatIsPending) {
  fs::path file = WriteImage("big.jpg", 2000, 1500, Qt::gray);
  int made = 0;
  {
    TThumbnailWorker worker;
    QObject::connect(&worker, &TThumbnailWorker::ThumbnailMade, &worker, [&] { ++made; });
    // No medium is needed: the worker passes the pointer on and must not read through it. Many
    // large pictures keep it busy while the loop adds more.
    for (int i = 0; i < 200; ++i) worker.Request(nullptr, file, "big.jpg");
    // Requests are added much faster than pictures of three million pixels are decoded, so some
    // must still wait when the block ends.
    EXPECT_GT(worker.PendingCount(), 0);
  }
  QCoreApplication::processEvents();
  EXPECT_LT(made, 200);
}

TEST(RegisteredPictureFormats, HoldQtsFormatsAndTheMetafiles) {
  TestApplication();
  std::set<AnsiString> formats = RegisteredPictureFormats();
  EXPECT_TRUE(formats.contains("png"));
  EXPECT_TRUE(formats.contains("wmf"));
  EXPECT_TRUE(formats.contains("emf"));
  // Called without a list of formats, PNG counts as a picture, while it is "other" when an empty
  // list is given. MAC stays "other".
  EXPECT_EQ(MediaKindOf("PNG"), MediaKindPicture);
  EXPECT_EQ(MediaKindOf("MAC"), MediaKindOther);
}

}  // namespace

namespace {

// Follows two fills of a list. In the first, the metafile comes at once and the photo is queued;
// in the second both come from the media.
TEST_F(MediaThumbnailsTest, AFillShowsCachedAndMetafileThumbnailsAtOnceAndQueuesTheRest) {
  fs::path wmf = WriteFile("box.wmf", SmallWmf());
  WriteImage("photo.jpg", 120, 80, Qt::red);
  TMultimedia* metafile = Medium("EMF", wmf.string());
  TMultimedia* photo = Medium("JPEG", "photo.jpg");
  TMultimedia* address = Medium("URL", "https://example.org/");
  TMultimedia* windows = Medium("JPEG", "D:\\photos\\Anna.JPG");
  std::vector<TMultimedia*> made;
  TThumbnailWorker worker;
  QObject::connect(&worker, &TThumbnailWorker::ThumbnailMade, &worker,
                   [&](TMultimedia* medium, const AnsiString& name, const QImage& picture) {
                     // Counts only what was really stored, so an empty or outdated picture would
                     // not end the wait below.
                     if (StoreThumbnailIfCurrent(&tree_, medium, name, picture)) made.push_back(medium);
                   });
  EXPECT_FALSE(ThumbnailNowOrQueued(*metafile, family_, worker).isNull());
  // Empty means two things here: the photo is queued, while the web address and the Windows path
  // get no picture at all. The check of made below tells them apart.
  EXPECT_TRUE(ThumbnailNowOrQueued(*photo, family_, worker).isNull());
  EXPECT_TRUE(ThumbnailNowOrQueued(*address, family_, worker).isNull());
  EXPECT_TRUE(ThumbnailNowOrQueued(*windows, family_, worker).isNull());
  QElapsedTimer clock;
  clock.start();
  while (made.empty() && clock.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_EQ(made, std::vector<TMultimedia*>{photo});
  // The next fill has both at once and reads no file.
  fs::remove(wmf);
  // Both files are gone now, so what the next fill returns cannot have been read again.
  fs::remove(folder_ / "photo.jpg");
  EXPECT_FALSE(ThumbnailNowOrQueued(*metafile, family_, worker).isNull());
  EXPECT_FALSE(ThumbnailNowOrQueued(*photo, family_, worker).isNull());
  // Cached pictures must not be queued a second time.
  EXPECT_EQ(worker.PendingCount(), 0);
}

TEST(KindIcons, EachKindHasItsOwnIconCentredOnWhite) {
  TestApplication();
  std::vector<QImage> icons;
  // The icons are later picked with a kind as index, so this order has to match the values of the
  // kinds.
  for (TMediaKind kind : {MediaKindPicture, MediaKindSound, MediaKindOther, MediaKindVideo, MediaKindWebAddress}) {
    QImage icon = KindIcon(kind, 32);
    ASSERT_EQ(icon.size(), QSize(32, 32));
    EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0);      // transparent around
    // Two points are summed because a drawing may leave one of them open.
    EXPECT_GT(qAlpha(icon.pixel(16, 16)) + qAlpha(icon.pixel(14, 20)), 0);
    // Compared with the icons before it, so after the last round every pair has been compared.
    for (const QImage& other : icons) EXPECT_NE(icon, other);
    icons.push_back(icon);
    EXPECT_EQ(KindIcon(kind, 16).size(), QSize(16, 16));
  }
  QImage shown = KindIconOnWhite(icons[MediaKindOther]);
  // The 32-pixel icon is centred in 48, which leaves (48 - 32) / 2 = 8 pixels on each side. Pixels
  // 3 and 44 lie in that margin, and 8 is added below to reach a point of the icon.
  EXPECT_EQ(shown.size(), QSize(48, 48));
  EXPECT_EQ(shown.pixel(3, 3), qRgb(255, 255, 255));
  EXPECT_EQ(shown.pixel(44, 44), qRgb(255, 255, 255));
  EXPECT_NE(shown.pixel(8 + 6, 8 + 16), qRgb(255, 255, 255));  // the page's left edge
}

}  // namespace
