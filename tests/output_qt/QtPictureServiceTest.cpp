// The picture service on Qt: reading pictures and metafiles, rasterising the frame pictures.
#include "output/qt/QtPictureService.h"

#include "TestApp.h"
#include "output/ShadowFuncs.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

const std::filesystem::path FrameFolder = std::filesystem::path(ZELM_SOURCE_DIR) / "chart/frames";
const std::filesystem::path MediaFolder = std::filesystem::path(ZELM_CORPUS_DIR) / "media";

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class PictureServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestApp();
    folder = std::filesystem::temp_directory_path() / ("zelm-pictures-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
  }
  void TearDown() override { std::filesystem::remove_all(folder); }
  std::filesystem::path Write(const std::string& name, const std::string& bytes) {
    std::ofstream(folder / name, std::ios::binary) << bytes;
    return folder / name;
  }
  std::filesystem::path folder;
  QtPictureService service;
};

// Little-endian words of a metafile.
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
  for (int w : header) checksum ^= w;
  for (int w : header) Words(wmf, {w});
  Words(wmf, {checksum});
  // Header: type 1, 9 words, version 0x300, size in words, 0 objects, largest record 7 words.
  Words(wmf, {1, 9, 0x0300, 9 + 5 + 5 + 7 + 3, 0, 0, 7, 0, 0});
  Words(wmf, {5, 0, 0x020B, 0, 0});          // SetWindowOrg 0, 0
  Words(wmf, {5, 0, 0x020C, 1440, 1440});    // SetWindowExt
  Words(wmf, {7, 0, 0x041B, 1200, 1200, 200, 200});  // Rectangle
  Words(wmf, {3, 0, 0});                     // EOF
  return wmf;
}

struct Rgb {
  int red, green, blue;
};

}  // namespace

TEST_F(PictureServiceTest, RasterPicturesOfTheCorpusAndTheirFailures) {
  if (!std::filesystem::exists(MediaFolder)) GTEST_SKIP() << "no corpus";
  for (const char* name : {"ImgFile.JPG", "ImgFile.PNG", "ImgFile.BMP", "ImgFile.GIF", "ImgFile.PIC"}) {
    TPicture picture = service.ReadPicture(MediaFolder / name);
    ASSERT_TRUE(picture.IsBitmap()) << name;
    EXPECT_GT(picture.GetBitmap().Width(), 0) << name;
  }
  std::string jpeg = ReadFile(MediaFolder / "ImgFile.JPG");
  EXPECT_THROW(service.ReadPicture(Write("damaged.jpg", jpeg.substr(0, 20))), EPictureError);
  EXPECT_THROW(service.ReadPicture(Write("unknown.xyz", "no picture format at all")), EPictureError);
  EXPECT_THROW(service.ReadPicture(folder / "missing.png"), EPictureError);
}

// A damaged PICT picture says what is wrong with it, in the PICT reader's own words; other
// pictures keep Qt's message.
TEST_F(PictureServiceTest, ADamagedPictPictureReportsTheReadersOwnMessage) {
  // The header, the picture's size and frame, the version opcode, then the end of the picture:
  // no bitmap at all.
  std::string pict(512 + 10, '\0');
  pict += std::string("\x00\x11\x02\xFF\x00\xFF", 6);
  const struct {
    const char* name;
    const char* message;
  } cases[] = {{"empty.pct", "PICT file holds no bitmap image"}, {"empty.pic", "PICT file holds no bitmap image"}};
  for (const auto& c : cases) {
    try {
      service.ReadPicture(Write(c.name, pict));
      ADD_FAILURE() << c.name << " was read";
    } catch (const EPictureError& error) {
      EXPECT_EQ(std::string(error.what()), c.message) << c.name;
    }
  }
  // A damaged PNG read after the PICT is Qt's to explain.
  try {
    service.ReadPicture(Write("damaged.png", "\x89PNG\r\n\x1A\n and nothing more"));
    ADD_FAILURE() << "the PNG was read";
  } catch (const EPictureError& error) {
    EXPECT_EQ(std::string(error.what()).find("PICT"), std::string::npos) << error.what();
  }
}

TEST_F(PictureServiceTest, VectorPicturesAndMetafiles) {
  TPicture svg = service.ReadPicture(FrameFolder / "CFRAME05.svg");
  EXPECT_TRUE(svg.IsVector());
  EXPECT_THROW(service.ReadPicture(Write("bad.svg", "<svg")), EPictureError);
  TPicture wmf = service.ReadPicture(Write("box.WMF", SmallWmf()));
  ASSERT_TRUE(wmf.IsVector());
  EXPECT_NE(wmf.Svg().find("<svg"), std::string_view::npos);
  EXPECT_FALSE(service.RasterizeSvg(wmf.Svg(), 20, 20).IsEmpty());
  EXPECT_THROW(service.ReadPicture(Write("broken.wmf", SmallWmf().substr(0, 30))), EPictureError);
  EXPECT_THROW(service.ReadPicture(Write("broken.emf", "EMF? not at all")), EPictureError);
}

TEST_F(PictureServiceTest, EveryFramePictureRendersIntoANonEmptyBitmap) {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(FrameFolder)) {
    ++count;
    const Bitmap bitmap = service.RasterizeSvg(ReadFile(entry.path()), 120, 60);
    ASSERT_EQ(bitmap.Width(), 120);
    int opaque = 0;
    for (int y = 0; y < bitmap.Height(); ++y)
      for (int x = 0; x < bitmap.Width(); ++x) opaque += ColorTransparency(bitmap.PixelColor(x, y)) == 0;
    EXPECT_GT(opaque, 120 * 60 / 2) << entry.path();
  }
  EXPECT_EQ(count, 17);
  EXPECT_THROW(service.RasterizeSvg("<svg", 10, 10), EPictureError);
  EXPECT_THROW(service.RasterizeSvg(ReadFile(FrameFolder / "FRAME00.svg"), 0, 10), EPictureError);
}

// Recoloured as a frame is drawn (red to the fill colour, green to white, blue to the line
// colour), each CFRAME has the fill colour at its centre and the line colour in its ornament.
TEST_F(PictureServiceTest, RecolouredFramesShowFillAndLineColours) {
  const Rgb fill{0x3A, 0x61, 0x8A};
  const Rgb line{0xC4, 0x67, 0x62};
  struct Probe {
    const char* name;
    int x, y;
  };
  const Probe probes[] = {{"CFRAME00", 3, 50}, {"CFRAME01", 4, 50}, {"CFRAME02", 4, 50}, {"CFRAME03", 3, 50},
                          {"CFRAME04", 3, 50}, {"CFRAME05", 4, 50}, {"CFRAME06", 3, 15}, {"CFRAME07", 4, 50}};
  auto windows = [](Rgb c) { return std::uint32_t(c.red) | (std::uint32_t(c.green) << 8) | (std::uint32_t(c.blue) << 16); };
  auto near = [](std::uint32_t color, Rgb want) {
    return std::abs(ColorRed(color) - want.red) <= 2 && std::abs(ColorGreen(color) - want.green) <= 2 &&
           std::abs(ColorBlue(color) - want.blue) <= 2;
  };
  for (const Probe& probe : probes) {
    Bitmap bitmap = service.RasterizeSvg(ReadFile(FrameFolder / (std::string(probe.name) + ".svg")), 200, 100);
    RecolorBitmap(bitmap, windows(fill), 0xFFFFFF, windows(line));
    const std::uint32_t centre = bitmap.PixelColor(100, 50);
    const std::uint32_t ornament = bitmap.PixelColor(probe.x, probe.y);
    EXPECT_TRUE(near(centre, fill)) << probe.name << " centre " << std::hex << centre;
    EXPECT_TRUE(near(ornament, line)) << probe.name << " ornament " << std::hex << ornament;
  }
}

// A camera photo of 36 megapixels, above what Qt decodes by default, reads at a size a chart
// box or a screen shows of it, its aspect kept.
TEST_F(PictureServiceTest, CameraPhotosDecodeAtTheSizeTheyAreShown) {
  QByteArray jpeg;
  {
    QImage photo(7360, 4912, QImage::Format_Grayscale8);
    photo.fill(200);
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(photo.save(&buffer, "JPEG", 50));
  }
  const auto file = Write("camera.jpg", jpeg.toStdString());
  TPicture picture = service.ReadPicture(file);
  ASSERT_TRUE(picture.IsBitmap());
  const Bitmap& bitmap = picture.GetBitmap();
  EXPECT_LE(static_cast<std::int64_t>(bitmap.Width()) * bitmap.Height(), QtPictureService::MaxDecodedPixels);
  EXPECT_GE(bitmap.Width(), 1000);
  EXPECT_NEAR(static_cast<double>(bitmap.Width()) / bitmap.Height(), 7360.0 / 4912.0, 0.01);
  EXPECT_EQ(DiagnosePictureFile(file).kind, TPictureFileProblem::None);
}

// What the messages of a picture that gives none name.
TEST_F(PictureServiceTest, PictureProblemsAreNamed) {
  // A PPM header of 20000 x 20000 pixels: more than a picture may have.
  const auto huge = Write("huge.ppm", "P6\n20000 20000\n255\n" + std::string(64, '\0'));
  const TPictureFileProblem problem = DiagnosePictureFile(huge);
  EXPECT_EQ(problem.kind, TPictureFileProblem::TooManyPixels);
  EXPECT_EQ(problem.width, 20000);
  EXPECT_EQ(problem.height, 20000);
  try {
    service.ReadPicture(huge);
    ADD_FAILURE() << "read";
  } catch (const EPictureError& error) {
    EXPECT_STREQ(error.what(), "the picture is too large to decode (20000 x 20000 pixels)");
  }
  EXPECT_EQ(DiagnosePictureFile(Write("text.png", "no picture format at all")).kind, TPictureFileProblem::UnknownFormat);
  EXPECT_EQ(DiagnosePictureFile(folder).kind, TPictureFileProblem::Unreadable);
}
