// The Targa reader: every kind it reads on small pictures built byte by byte, the pictures of
// the program's own writer read back, and the files it refuses with their reasons.
#include "output/TargaReader.h"
#include "output/TargaWriter.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using TargaBytes = std::vector<std::uint8_t>;

// Builds the 18-byte Targa header, with two-byte numbers low byte first: width 10000 is 0x2710 and
// is stored as 0x10, 0x27. In the descriptor, 0x20 means rows from the top, 0x10 pixels from right
// to left, and the low four bits count the alpha bits, so 0x28 is top-down with 8 of them.
TargaBytes Header(int type, int width, int height, int bits, int descriptor, int mapType = 0, int mapLength = 0,
             int mapBits = 0, int idLength = 0) {
  return {std::uint8_t(idLength), std::uint8_t(mapType), std::uint8_t(type), 0, 0,
          std::uint8_t(mapLength & 0xFF), std::uint8_t(mapLength >> 8), std::uint8_t(mapBits),
          0, 0, 0, 0,
          std::uint8_t(width & 0xFF), std::uint8_t(width >> 8), std::uint8_t(height & 0xFF), std::uint8_t(height >> 8),
          std::uint8_t(bits), std::uint8_t(descriptor)};
}

TargaBytes Join(TargaBytes head, const TargaBytes& tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

Bitmap Decode(const TargaBytes& bytes) { return DecodeTarga(bytes.data(), bytes.size()); }

// The pixels of a bitmap, rows from the top.
std::vector<std::uint32_t> Pixels(const Bitmap& bitmap) {
  std::vector<std::uint32_t> pixels;
  // PixelColor resolves palettes, so pictures are compared as colours whatever format the bitmap
  // has.
  for (int y = 0; y < bitmap.Height(); ++y)
    for (int x = 0; x < bitmap.Width(); ++x) pixels.push_back(bitmap.PixelColor(x, y));
  return pixels;
}

constexpr std::uint32_t Red = MakeColor(255, 0, 0), Green = MakeColor(0, 255, 0), Blue = MakeColor(0, 0, 255),
                        White = MakeColor(255, 255, 255);

// The same pixel bytes serve both orientations: the file starts with red and green, which form the
// bottom row when the descriptor is 0 and the top row when it is 0x20.
TEST(TargaReader, ReadsEveryKindInBothOrientations) {
  const struct {
    const char* name;
    // Pixels are stored blue, green, red, so 0, 0, 255 is red. File alpha is opacity and is turned
    // round into transparency: 255 becomes 0, and 0 becomes 255. If every alpha byte is 0, the
    // picture is taken as opaque.
    TargaBytes file;
    int width, height;
    std::vector<std::uint32_t> pixels;  // rows from the top
  } cases[] = {
      {"true colour 24 bits, bottom-up", Join(Header(2, 2, 2, 24, 0), {0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255}),
       2, 2, {Blue, White, Red, Green}},
      {"true colour 24 bits, top-down", Join(Header(2, 2, 2, 24, 0x20), {0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255}),
       2, 2, {Red, Green, Blue, White}},
      {"right to left", Join(Header(2, 2, 1, 24, 0x30), {0, 0, 255, 0, 255, 0}), 2, 1, {Green, Red}},
      {"32 bits with alpha", Join(Header(2, 2, 1, 32, 0x28), {0, 0, 255, 255, 0, 255, 0, 0}), 2, 1,
       {Red, MakeColor(0, 255, 0, 255)}},
      {"32 bits, alpha bits counted but all 0: opaque", Join(Header(2, 1, 1, 32, 0x28), {0, 0, 255, 0}), 1, 1, {Red}},
      {"16 bits", Join(Header(2, 2, 1, 16, 0x20), {0x00, 0x7C, 0x1F, 0x00}), 2, 1, {Red, Blue}},
      {"greyscale", Join(Header(3, 2, 1, 8, 0x20), {0, 200}), 2, 1, {MakeColor(0, 0, 0), MakeColor(200, 200, 200)}},
      {"colour-mapped with an image id",
       Join(Header(1, 2, 1, 8, 0x20, 1, 2, 24, 3), {'i', 'd', '!', 0, 0, 255, 0, 255, 0, 1, 0}), 2, 1, {Green, Red}},
      {"run-length true colour, a run across rows and raw pixels",
       Join(Header(10, 2, 2, 24, 0x20), {0x82, 0, 0, 255, 0x00, 255, 0, 0}), 2, 2, {Red, Red, Red, Blue}},
      {"run-length greyscale", Join(Header(11, 3, 1, 8, 0x20), {0x82, 9}), 3, 1,
       {MakeColor(9, 9, 9), MakeColor(9, 9, 9), MakeColor(9, 9, 9)}},
      {"run-length colour-mapped", Join(Header(9, 2, 1, 8, 0x20, 1, 1, 24), {255, 255, 255, 0x81, 0}), 2, 1,
       {White, White}},
  };
  // In run-length data the low seven bits of a packet byte plus one give its length, and the high
  // bit marks a repeat. 0x82 repeats one pixel three times, here past the end of the first row,
  // and 0x00 is followed by a single raw pixel.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(LooksLikeTarga(c.file.data(), c.file.size()));
    const Bitmap bitmap = Decode(c.file);
    ASSERT_EQ(bitmap.Width(), c.width);
    ASSERT_EQ(bitmap.Height(), c.height);
    EXPECT_EQ(Pixels(bitmap), c.pixels);
  }
}

TEST(TargaReader, ReadsWhatTheChartExportWrites) {
  Bitmap picture(3, 2, PixelFormat::Argb32);
  picture.SetPixel(0, 0, Red);
  picture.SetPixel(1, 0, Green);
  picture.SetPixel(2, 0, Blue);
  // Two pixels of this row stay unset, so opaque black must survive the trip as well.
  picture.SetPixel(0, 1, White);
  const std::string file = EncodeTarga(picture);
  EXPECT_EQ(Pixels(DecodeTarga(reinterpret_cast<const std::uint8_t*>(file.data()), file.size())), Pixels(picture));
}

TEST(TargaReader, ReadsTheCorpusPicture) {
  const std::string path = std::string(ZELM_CORPUS_DIR) + "/media/ImgFile.TGA";
  std::ifstream in(path, std::ios::binary);
  // The corpus is optional: without the file the test is skipped, not failed.
  if (!in) GTEST_SKIP() << "no corpus";
  const TargaBytes file((std::istreambuf_iterator<char>(in)), {});
  ASSERT_FALSE(file.empty());
  const Bitmap bitmap = Decode(file);
  EXPECT_EQ(bitmap.Width(), 100);
  EXPECT_EQ(bitmap.Height(), 100);
  EXPECT_EQ(bitmap.PixelColor(0, 99), White);
}

TEST(TargaReader, RefusesWhatItCannotReadWithTheReason) {
  // Each reason is a part of the expected message. 65535 by 65535 pixels must be refused for the
  // size even though the data is short too, so the limit is tested before the data. The 10000 by
  // 10000 picture passes that limit, but its one packet gives only 128 pixels.
  const struct {
    const char* name;
    TargaBytes file;
    const char* reason;
  } cases[] = {
      {"shorter than a header", TargaBytes(10, 0), "too short"},
      {"no picture", Header(0, 1, 1, 24, 0), "holds no picture"},
      {"another kind", Header(7, 1, 1, 24, 0), "no Targa picture"},
      {"Huffman-coded", Header(32, 1, 1, 8, 0), "Huffman"},
      {"no pixels", Header(2, 0, 5, 24, 0), "no pixels"},
      {"odd depth", Header(2, 1, 1, 12, 0), "12 bits per pixel"},
      {"colour map missing", Header(1, 1, 1, 8, 0), "no colour map"},
      {"colour map cut", Join(Header(1, 1, 1, 8, 0, 1, 4, 24), {1, 2, 3}), "colour map"},
      {"pixels cut", Join(Header(2, 2, 2, 24, 0), {1, 2, 3}), "ends before"},
      {"runs cut", Join(Header(10, 4, 1, 24, 0), {0x81, 0, 0, 255}), "ends before"},
      {"a large picture in a few bytes", Join(Header(11, 10000, 10000, 8, 0), {0xFF, 0}), "ends before"},
      {"beyond the pixel limit", Join(Header(11, 65535, 65535, 8, 0), {0xFF, 0}), "too large"},
      {"interleaved", Header(2, 1, 1, 24, 0x40), "interleaved"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      Decode(c.file);
      // Unlike FAIL, this records the failure and lets the remaining cases run.
      ADD_FAILURE() << "read";
    } catch (const ETargaError& error) {
      EXPECT_NE(std::string(error.what()).find(c.reason), std::string::npos) << error.what();
    }
  }
  // The text is exactly 18 bytes, as long as a header, so it has to be turned down for its content
  // and not for its length.
  const TargaBytes text = {'<', 'h', 't', 'm', 'l', '>', ' ', 'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'};
  EXPECT_FALSE(LooksLikeTarga(text.data(), text.size()));
}

}  // namespace
