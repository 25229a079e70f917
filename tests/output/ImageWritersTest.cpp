// The BMP, Targa and GIF writers: the headers byte for byte, and the pixels read back in their
// places by independent readers (netpbm and ImageMagick, skipped when missing).
#include "output/BmpWriter.h"
#include "output/GifWriter.h"
#include "output/KorpGIF.h"
#include "output/TargaWriter.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// 3 by 2: red, green, blue on top; white, black and a dark blue-grey below.
Bitmap Sample() {
  Bitmap bitmap(3, 2, PixelFormat::Argb32);
  bitmap.SetPixel(0, 0, MakeColor(255, 0, 0));
  bitmap.SetPixel(1, 0, MakeColor(0, 255, 0));
  bitmap.SetPixel(2, 0, MakeColor(0, 0, 255));
  bitmap.SetPixel(0, 1, MakeColor(255, 255, 255));
  bitmap.SetPixel(1, 1, MakeColor(0, 0, 0));
  bitmap.SetPixel(2, 1, MakeColor(10, 20, 30, 255));  // transparency is dropped
  return bitmap;
}

// The sample in plain PPM, as netpbm writes it.
const char* const kSamplePlainPpm = "P3\n3 2\n255\n255 0 0 0 255 0 0 0 255 \n255 255 255 0 0 0 10 20 30 \n";

std::vector<int> Bytes(const std::string& data, std::size_t count) {
  std::vector<int> bytes;
  for (std::size_t i = 0; i < count && i < data.size(); ++i) bytes.push_back(static_cast<unsigned char>(data[i]));
  return bytes;
}

bool Have(const char* program) {
  return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0;
}

std::string RunCommand(const std::string& command) {
  std::string output;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
    pclose(pipe);
  }
  return output;
}

std::string Squeeze(std::string text) {
  // Plain PNM output puts line breaks at its own places; compare the numbers only.
  std::string result;
  bool blank = false;
  for (char c : text) {
    if (c == ' ' || c == '\n' || c == '\t' || c == '\r') {
      blank = true;
      continue;
    }
    if (blank && !result.empty()) result += ' ';
    blank = false;
    result += c;
  }
  return result;
}

std::filesystem::path WriteTemporary(const std::string& name, const std::string& data) {
  const std::filesystem::path path = std::filesystem::temp_directory_path() / ("zelm-imagewriters-" + std::to_string(getpid()) + "-" + name);
  std::ofstream(path, std::ios::binary) << data;
  return path;
}

}  // namespace

TEST(ImageWriters, BmpAndTargaHeadersAndPixelsAreTheExpectedBytes) {
  const std::string bmp = EncodeBmp(Sample(), 150);
  const std::vector<int> bmpHeader = {
      'B', 'M', 78, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,                       // file header
      40, 0, 0, 0, 3, 0, 0, 0, 2, 0, 0, 0, 1, 0, 24, 0, 0, 0, 0, 0,        // size, planes, bits, BI_RGB
      24, 0, 0, 0, 0x12, 0x17, 0, 0, 0x12, 0x17, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};  // 5906 pixels per metre
  ASSERT_EQ(bmp.size(), 78u);
  EXPECT_EQ(Bytes(bmp, 54), bmpHeader);
  // Rows from the bottom, blue green red, padded to 12 bytes.
  const std::vector<int> bmpPixels = {255, 255, 255, 0, 0, 0, 30, 20, 10, 0, 0, 0,
                                      0, 0, 255, 0, 255, 0, 255, 0, 0, 0, 0, 0};
  EXPECT_EQ(Bytes(bmp.substr(54), 24), bmpPixels);

  const std::string tga = EncodeTarga(Sample());
  const std::vector<int> tgaHeader = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 2, 0, 24, 0};
  ASSERT_EQ(tga.size(), 18u + 18u);
  EXPECT_EQ(Bytes(tga, 18), tgaHeader);
  const std::vector<int> tgaPixels = {255, 255, 255, 0, 0, 0, 30, 20, 10, 0, 0, 255, 0, 255, 0, 255, 0, 0};
  EXPECT_EQ(Bytes(tga.substr(18), 18), tgaPixels);

  // An indexed bitmap is written with its palette's colours; empty bitmaps are refused.
  Bitmap grey(1, 1, PixelFormat::Indexed8);
  grey.SetPixel(0, 0, 77);
  EXPECT_EQ(Bytes(EncodeTarga(grey).substr(18), 3), (std::vector<int>{77, 77, 77}));
  EXPECT_EQ(Bytes(EncodeBmp(grey).substr(54), 4), (std::vector<int>{77, 77, 77, 0}));
  EXPECT_THROW(EncodeBmp(Bitmap()), std::runtime_error);
  EXPECT_THROW(EncodeTarga(Bitmap()), std::runtime_error);
}

TEST(ImageWriters, IndependentReadersFindThePixelsInTheirPlaces) {
  const std::filesystem::path bmp = WriteTemporary("sample.bmp", EncodeBmp(Sample(), 150));
  const std::filesystem::path tga = WriteTemporary("sample.tga", EncodeTarga(Sample()));
  bool checked = false;
  if (Have("bmptopnm") && Have("tgatoppm") && Have("pnmtoplainpnm")) {
    checked = true;
    EXPECT_EQ(Squeeze(RunCommand("bmptopnm '" + bmp.string() + "' 2>/dev/null | pnmtoplainpnm")), Squeeze(kSamplePlainPpm));
    EXPECT_EQ(Squeeze(RunCommand("tgatoppm '" + tga.string() + "' 2>/dev/null | pnmtoplainpnm")), Squeeze(kSamplePlainPpm));
  }
  if (Have("identify") && Have("convert")) {
    checked = true;
    EXPECT_EQ(RunCommand("identify -format '%m %w %h' '" + bmp.string() + "'"), "BMP3 3 2");
    EXPECT_EQ(RunCommand("identify -format '%m %w %h' '" + tga.string() + "'"), "TGA 3 2");
    // A Targa with its origin at the bottom is read as such and turned upright by -auto-orient.
    for (const std::filesystem::path& file : {bmp, tga}) {
      SCOPED_TRACE(file.string());
      EXPECT_EQ(Squeeze(RunCommand("convert '" + file.string() + "' -auto-orient -compress none ppm:-")), Squeeze(kSamplePlainPpm));
    }
  }
  std::filesystem::remove(bmp);
  std::filesystem::remove(tga);
  if (!checked) GTEST_SKIP() << "neither netpbm nor ImageMagick is installed";
}

TEST(ImageWriters, GifIsOneFrameOnTheGlobalTableWithTheColoursInPlace) {
  const std::vector<std::uint8_t> bytes = EncodeGif(Sample());
  const std::string gif(bytes.begin(), bytes.end());
  ASSERT_GT(gif.size(), 13u);
  EXPECT_EQ(gif.substr(0, 6), "GIF89a");
  EXPECT_EQ(Bytes(gif.substr(6), 4), (std::vector<int>{3, 0, 2, 0}));
  EXPECT_NE(static_cast<unsigned char>(gif[10]) & 0x80, 0) << "a global colour table";
  EXPECT_EQ(gif.find("NETSCAPE2.0"), std::string::npos) << "no loop extension";
  EXPECT_EQ(static_cast<unsigned char>(gif.back()), 0x3B);
  if (Have("convert")) {
    const std::filesystem::path file = WriteTemporary("sample.gif", gif);
    EXPECT_EQ(Squeeze(RunCommand("convert '" + file.string() + "' -auto-orient -compress none ppm:-")), Squeeze(kSamplePlainPpm));
    std::filesystem::remove(file);
  }
  EXPECT_THROW(EncodeGif(Bitmap()), std::invalid_argument);
}
