/*
 * Tests the PICT reader on pictures assembled byte by byte in memory, on corpus files and on files
 * written by ImageMagick. The Picture builder writes the file header in its constructor; a test
 * then appends image records and the end opcode, or deliberately wrong bytes, and passes the
 * result to Load or ErrorOf. Expected pixels come from the rows handed to the builder or from
 * ImageMagick's own reading of the same file. Tests that need the corpus or ImageMagick skip
 * themselves where these are absent.
 */
#include "output/PICTgraphic.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using PictBytes = std::vector<std::uint8_t>;

// PICT numbers are stored high byte first. Only the low 16 bits are kept, so 0x0098 becomes the
// bytes 00 98.
void Word(PictBytes& b, int value) {
  b.push_back(std::uint8_t((value >> 8) & 0xFF));
  b.push_back(std::uint8_t(value & 0xFF));
}
// The order is top, left, bottom, right, so callers pass the height before the width.
void Rect(PictBytes& b, int top, int left, int bottom, int right) {
  Word(b, top);
  Word(b, left);
  Word(b, bottom);
  Word(b, right);
}
// PackBits as literal runs of at most 128 bytes.
PictBytes Pack(const PictBytes& row) {
  PictBytes packed;
  for (std::size_t at = 0; at < row.size(); at += 128) {
    const std::size_t n = std::min<std::size_t>(128, row.size() - at);
    // A literal run's count byte is its length less one. A row of 130 bytes becomes 127 with 128
    // bytes, then 1 with the last two.
    packed.push_back(std::uint8_t(n - 1));
    packed.insert(packed.end(), row.begin() + std::ptrdiff_t(at), row.begin() + std::ptrdiff_t(at + n));
  }
  return packed;
}

// Appends straight to a public byte vector, so tests can mix its records with bytes of their own.
// The order of calls is the order in the file, and End has to come last.
struct Picture {
  PictBytes bytes;
  explicit Picture(int width, int height, bool version1 = false) {
    // The 512 empty bytes, the size word and the eight bytes of the frame put the version opcode
    // at offset 522.
    bytes.assign(512, 0);
    Word(bytes, 0);
    Rect(bytes, 0, 0, height, width);
    if (version1) {
      bytes.push_back(0x11);
      bytes.push_back(0x01);
    } else {
      // Version 2 takes two-byte opcodes. With the version words, the header opcode and its 24
      // data bytes, the first record starts at 552.
      Word(bytes, 0x0011);
      Word(bytes, 0x02FF);
      Word(bytes, 0x0C00);
      bytes.insert(bytes.end(), 24, 0);
    }
  }
  // Rows already as the packed bytes to store, each with its count.
  void Rows(int rowBytes, const std::vector<PictBytes>& packedRows) {
    for (const PictBytes& row : packedRows) {
      // The width of the count depends on the unpacked row size and not on the packed one: one
      // byte up to 250, a word above that.
      if (rowBytes <= 250)
        bytes.push_back(std::uint8_t(row.size()));
      else
        Word(bytes, int(row.size()));
      bytes.insert(bytes.end(), row.begin(), row.end());
    }
    // Version 2 opcodes begin at even offsets, so a record of odd length gets a filler byte.
    if (bytes.size() & 1) bytes.push_back(0);
  }
  void PixMap(int rowBytes, int width, int height, int pixelSize, int components) {
    // The high bit of the row size marks a pixel map with depth and components, as opposed to a
    // plain one-bit map.
    Word(bytes, rowBytes | 0x8000);
    Rect(bytes, 0, 0, height, width);
    // Each 72, 0 pair is a resolution of 72.0 in 16.16 form. The pixel type is 16 for direct
    // colour and 0 for palette indexes.
    const int words[18] = {0, 0, 0, 0, 0, 72, 0, 72, components > 1 ? 16 : 0, pixelSize,
                           components, 8, 0, 0, 0, 0, 0, 0};
    for (int w : words) Word(bytes, w);
  }
  void Indexed(int width, int height, int pixelSize, const std::vector<std::uint32_t>& table,
               const std::vector<PictBytes>& rows) {
    // Rounded up to whole bytes: three pixels of 4 bits are 12 bits and take 2 bytes.
    const int rowBytes = (width * pixelSize + 7) / 8;
    Word(bytes, 0x0098);
    PixMap(rowBytes, width, height, pixelSize, 1);
    bytes.insert(bytes.end(), 6, 0);
    // The table stores the number of its last entry, so 256 colours are written as 255.
    Word(bytes, int(table.size()) - 1);
    for (std::size_t i = 0; i < table.size(); ++i) {
      Word(bytes, int(i));
      // Channels are 16 bits wide in the file. Multiplying by 257 repeats the byte in both halves,
      // so 0x12 becomes 0x1212 and 255 becomes 65535.
      Word(bytes, ColorRed(table[i]) * 257);
      Word(bytes, ColorGreen(table[i]) * 257);
      Word(bytes, ColorBlue(table[i]) * 257);
    }
    Rect(bytes, 0, 0, height, width);
    Rect(bytes, 0, 0, height, width);
    Word(bytes, 0);
    std::vector<PictBytes> packed;
    for (const PictBytes& row : rows) packed.push_back(Pack(row));
    Rows(rowBytes, packed);
  }
  // Rows as they stand are packed as literal runs, or stored as given with `raw`.
  void Direct(int width, int height, int pixelSize, int components, const std::vector<PictBytes>& rows,
              bool raw = false) {
    const int rowBytes = width * pixelSize / 8;
    Word(bytes, 0x009A);
    Word(bytes, 0);
    Word(bytes, 0xFF);
    PixMap(rowBytes, width, height, pixelSize, components);
    Rect(bytes, 0, 0, height, width);
    Rect(bytes, 0, 0, height, width);
    Word(bytes, 0x40);
    std::vector<PictBytes> packed;
    for (const PictBytes& row : rows) {
      if (raw) {
        packed.push_back(row);
      } else if (pixelSize == 16) {
        // Word units: literal runs of word count - 1.
        PictBytes p;
        // Here the count is in pixels of two bytes: a row of 4 bytes is 2 words and gets a count
        // of 1. The row forms a single run, so it may hold at most 128 pixels.
        p.push_back(std::uint8_t(row.size() / 2 - 1));
        p.insert(p.end(), row.begin(), row.end());
        packed.push_back(p);
      } else {
        packed.push_back(Pack(row));
      }
    }
    Rows(rowBytes, packed);
  }
  void End() { Word(bytes, 0x00FF); }
};

Bitmap Load(const PictBytes& bytes) {
  TPICTGraphic picture;
  picture.LoadFromMemory(bytes.data(), bytes.size());
  return picture.TakeBitmap();
}

// Only the reader's own exception is turned into text. Another type escapes and fails the test,
// and a load that succeeds returns a text that matches none of the expected messages.
std::string ErrorOf(const PictBytes& bytes) {
  try {
    Load(bytes);
  } catch (const EPICTError& e) {
    return e.what();
  }
  return "(no error)";
}

bool HaveImageMagick() { return std::system("command -v convert-im6.q16 >/dev/null 2>&1") == 0; }

// ImageMagick's own reading of a picture, as RGBA bytes.
PictBytes ImageMagickRgba(const std::filesystem::path& path) {
  const std::string command = "convert-im6.q16 '" + path.string() + "' -depth 8 rgba:- 2>/dev/null";
  // Stays empty when the command cannot run or writes nothing, which the size check in
  // ExpectSameColours then reports.
  PictBytes result;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    std::uint8_t buffer[65536];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) result.insert(result.end(), buffer, buffer + n);
    ::pclose(pipe);
  }
  return result;
}

PictBytes PictReadFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return PictBytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// Every pixel's red, green and blue equal ImageMagick's.
void ExpectSameColours(const Bitmap& bitmap, const PictBytes& rgba) {
  // The size comes first because the loop indexes the bytes without a check of its own.
  ASSERT_EQ(rgba.size(), std::size_t(bitmap.Width()) * std::size_t(bitmap.Height()) * 4);
  for (int y = 0; y < bitmap.Height(); ++y)
    for (int x = 0; x < bitmap.Width(); ++x) {
      const std::uint32_t c = bitmap.PixelColor(x, y);
      const std::uint8_t* p = &rgba[(std::size_t(y) * std::size_t(bitmap.Width()) + std::size_t(x)) * 4];
      // ImageMagick's fourth byte is left out here, so transparency needs a separate comparison.
      ASSERT_EQ(MakeColor(ColorRed(c), ColorGreen(c), ColorBlue(c)), MakeColor(p[0], p[1], p[2]))
          << x << "," << y;
    }
}

const std::filesystem::path Media = std::filesystem::path(ZELM_CORPUS_DIR) / "media";

}  // namespace

TEST(PICTgraphicTest, EightBitPaletteAndFourBitExpanded) {
  std::vector<std::uint32_t> table;
  // Each entry differs from the others, so a wrong index shows up as a wrong colour.
  for (int i = 0; i < 256; ++i) table.push_back(MakeColor(std::uint8_t(i), std::uint8_t(255 - i), 7));
  Picture eight(3, 2);
  eight.Indexed(3, 2, 8, table, {{0, 1, 255}, {128, 2, 3}});
  eight.End();
  const Bitmap bitmap = Load(eight.bytes);
  ASSERT_EQ(bitmap.Format(), PixelFormat::Indexed8);
  EXPECT_EQ(bitmap.Palette(), table);
  // For an indexed bitmap GetPixel gives the palette index and PixelColor the colour behind it:
  // index 128 stands for 128, 127, 7.
  EXPECT_EQ(bitmap.GetPixel(2, 0), 255u);
  EXPECT_EQ(bitmap.PixelColor(0, 1), MakeColor(128, 127, 7));

  Picture four(3, 1);
  // The high nibble is the left pixel, so 0x21, 0x00 reads as 2, 1, 0 and the last nibble is
  // filler.
  four.Indexed(3, 1, 4, {MakeColor(1, 1, 1), MakeColor(2, 2, 2), MakeColor(3, 3, 3)}, {{0x21, 0x00}});
  four.End();
  const Bitmap nibbles = Load(four.bytes);
  ASSERT_EQ(nibbles.Format(), PixelFormat::Indexed8);
  EXPECT_EQ(nibbles.GetPixel(0, 0), 2u);
  EXPECT_EQ(nibbles.GetPixel(1, 0), 1u);
  EXPECT_EQ(nibbles.GetPixel(2, 0), 0u);
}

TEST(PICTgraphicTest, VersionOneMonochrome) {
  Picture picture(10, 2, true);
  // Version 1 opcodes are single bytes and need no even offset, so this record is built by hand
  // instead of through the builder's methods.
  picture.bytes.push_back(0x98);
  // With the high bit clear this is a plain bitmap: no depth or colour table follows, only the
  // three rectangles and the mode.
  Word(picture.bytes, 2);  // rowBytes
  Rect(picture.bytes, 0, 0, 2, 10);
  Rect(picture.bytes, 0, 0, 2, 10);
  Rect(picture.bytes, 0, 0, 2, 10);
  Word(picture.bytes, 0);
  // Row 0: 1000 0000 01..; row 1 as a repeat run of 0xFF.
  const PictBytes row0 = {1, 0x80, 0x40}, row1 = {0xFF, 0xFF};
  picture.bytes.push_back(std::uint8_t(row0.size()));
  picture.bytes.insert(picture.bytes.end(), row0.begin(), row0.end());
  picture.bytes.push_back(std::uint8_t(row1.size()));
  picture.bytes.insert(picture.bytes.end(), row1.begin(), row1.end());
  picture.bytes.push_back(0xFF);
  const Bitmap bitmap = Load(picture.bytes);
  ASSERT_EQ(bitmap.Format(), PixelFormat::Mono1);
  EXPECT_EQ(bitmap.Width(), 10);
  EXPECT_EQ(bitmap.PixelColor(0, 0), MakeColor(0, 0, 0));  // 1 is black
  EXPECT_EQ(bitmap.PixelColor(1, 0), MakeColor(255, 255, 255));
  EXPECT_EQ(bitmap.PixelColor(9, 0), MakeColor(0, 0, 0));
  EXPECT_EQ(bitmap.PixelColor(5, 1), MakeColor(0, 0, 0));
}

TEST(PICTgraphicTest, DirectSixteenAndThirtyTwoBit) {
  Picture sixteen(2, 1);
  // 0x7C00 pure red, 0x03E0 pure green (5 bits each).
  sixteen.Direct(2, 1, 16, 3, {{0x7C, 0x00, 0x03, 0xE0}});
  sixteen.End();
  const Bitmap words = Load(sixteen.bytes);
  ASSERT_EQ(words.Format(), PixelFormat::Argb32);
  EXPECT_EQ(words.GetPixel(0, 0), MakeColor(255, 0, 0));
  EXPECT_EQ(words.GetPixel(1, 0), MakeColor(0, 255, 0));

  Picture three(2, 1);
  // A row holds its channels one after another: both reds, both greens, both blues. The first
  // pixel therefore takes bytes 0, 2 and 4, which are 10, 30 and 50.
  three.Direct(2, 1, 32, 3, {{10, 20, 30, 40, 50, 60}});  // planes R, G, B
  three.End();
  const Bitmap rgb = Load(three.bytes);
  EXPECT_EQ(rgb.GetPixel(0, 0), MakeColor(10, 30, 50));
  EXPECT_EQ(rgb.GetPixel(1, 0), MakeColor(20, 40, 60));

  Picture four(2, 1);
  four.Direct(2, 1, 32, 4, {{255, 64, 10, 20, 30, 40, 50, 60}});  // planes A, R, G, B
  four.End();
  const Bitmap argb = Load(four.bytes);
  EXPECT_EQ(argb.GetPixel(0, 0), MakeColor(10, 30, 50, 0));
  // The file stores opacity while the colour stores transparency, so 64 becomes 255 - 64 = 191.
  EXPECT_EQ(argb.GetPixel(1, 0), MakeColor(20, 40, 60, 191));
}

TEST(PICTgraphicTest, ErrorsOfThePicture) {
  Picture notV2(1, 1);
  // Cuts the picture right before its version opcode, so that other version words can take that
  // place.
  notV2.bytes.resize(522);
  Word(notV2.bytes, 0x0011);
  Word(notV2.bytes, 0x0001);
  EXPECT_EQ(ErrorOf(notV2.bytes), "PICT file is not extended version 2");

  Picture line(1, 1);
  Word(line.bytes, 0x0020);
  // The address is the position after the opcode was read: 552 + 2 = 554, or 022A in hexadecimal.
  EXPECT_EQ(ErrorOf(line.bytes), "unknown opcode: 0020  (ADR: 022A");

  Picture deep(1, 1);
  Word(deep.bytes, 0x009A);
  Word(deep.bytes, 0);
  Word(deep.bytes, 0xFF);
  deep.PixMap(3, 1, 1, 24, 3);
  EXPECT_EQ(ErrorOf(deep.bytes), "unknown pixel encoding. Pixeldepth=24 Packtype=3");

  Picture empty(1, 1);
  empty.End();
  EXPECT_EQ(ErrorOf(empty.bytes), "PICT file holds no bitmap image");
  // A hundred bytes do not even cover the 512 that come before the picture.
  EXPECT_EQ(ErrorOf(PictBytes(100, 0)), "PICT file ends unexpectedly");
}

TEST(PICTgraphicTest, HostileSizesAreRefusedOrCut) {
  // More than 256 colour-table entries.
  Picture colours(1, 1);
  Word(colours.bytes, 0x0098);
  colours.PixMap(1, 1, 1, 8, 1);
  colours.bytes.insert(colours.bytes.end(), 6, 0);
  // As the stored number is the count less one, 256 announces 257 entries, the smallest count that
  // is too large.
  Word(colours.bytes, 256);
  EXPECT_EQ(ErrorOf(colours.bytes), "PICT colour table has more than 256 entries");

  // A frame beyond the pixel cap, and an empty one.
  for (auto [width, height] : {std::pair{32000, 32000}, std::pair{0, 5}}) {
    Picture frame(width, height);
    // The image inside is a valid single pixel, so only the frame can be the reason for the
    // refusal.
    frame.Direct(1, 1, 32, 3, {{1, 2, 3}});
    EXPECT_EQ(ErrorOf(frame.bytes), "PICT picture frame is empty or too large");
  }

  // A row whose count runs past rowBytes + 10.
  Picture longRow(2, 1);
  Word(longRow.bytes, 0x009A);
  Word(longRow.bytes, 0);
  Word(longRow.bytes, 0xFF);
  longRow.PixMap(8, 2, 1, 32, 3);
  // Stands for the two rectangles and the mode, 8 + 8 + 2 bytes, so that the row count comes next.
  longRow.bytes.insert(longRow.bytes.end(), 18, 0);
  // The row size is 8 and the limit 18, so 19 is the first count to be refused.
  longRow.bytes.push_back(19);
  longRow.bytes.insert(longRow.bytes.end(), 19, 0);
  EXPECT_EQ(ErrorOf(longRow.bytes), "PICT row data are longer than the row");

  // Bounds larger than the frame and runs longer than the row: cut, nothing written outside.
  Picture bigBounds(2, 1);
  // 0x81 repeats the following byte 257 - 129 = 128 times, while a row of four pixels with three
  // channels needs only 12 bytes.
  bigBounds.Direct(4, 3, 32, 3, {{0x81, 9}, {0x81, 9}, {0x81, 9}}, true);  // 128 copies of 9 per row
  bigBounds.End();
  const Bitmap cut = Load(bigBounds.bytes);
  EXPECT_EQ(cut.Width(), 2);
  EXPECT_EQ(cut.Height(), 1);
  EXPECT_EQ(cut.GetPixel(1, 0), MakeColor(9, 9, 9));

  // Every truncation of a valid picture gives an error, never more.
  Picture valid(3, 2);
  valid.Direct(3, 2, 32, 4, {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, {0xF5, 7}});
  valid.End();
  ASSERT_NO_THROW(Load(valid.bytes));
  // The longest cut tried drops the whole end opcode, so a picture with its rows complete but no
  // end must be refused as well.
  for (std::size_t size = 0; size + 1 < valid.bytes.size(); ++size) {
    // A new reader for each length keeps the result of one attempt from influencing the next.
    TPICTGraphic picture;
    EXPECT_THROW(picture.LoadFromMemory(valid.bytes.data(), size), EPICTError) << size;
  }
}

TEST(PICTgraphicTest, OddLongCommentIsPadded) {
  Picture picture(1, 1);
  Word(picture.bytes, 0x00A1);
  Word(picture.bytes, 100);  // kind
  // The stored length is 3, yet four bytes follow. A reader that did not skip the filler would
  // take the next opcode from an odd offset.
  Word(picture.bytes, 3);
  picture.bytes.insert(picture.bytes.end(), {'a', 'b', 'c', 0});
  Word(picture.bytes, 0x0001);  // clip region of 10 bytes
  // The region's size includes its own word: 2 + 8 bytes of rectangle.
  Word(picture.bytes, 10);
  Rect(picture.bytes, 0, 0, 1, 1);
  picture.Direct(1, 1, 32, 3, {{5, 6, 7}});
  picture.End();
  EXPECT_EQ(Load(picture.bytes).GetPixel(0, 0), MakeColor(5, 6, 7));
}

TEST(PICTgraphicTest, SignatureAtByte522) {
  Picture v2(1, 1), v1(1, 1, true);
  EXPECT_TRUE(TPICTGraphic::HasPICTSignature(v2.bytes.data(), v2.bytes.size()));
  EXPECT_TRUE(TPICTGraphic::HasPICTSignature(v1.bytes.data(), v1.bytes.size()));
  // With 523 bytes only the first half of the version opcode at offset 522 is present, which is
  // not enough to recognise it.
  EXPECT_FALSE(TPICTGraphic::HasPICTSignature(v2.bytes.data(), 523));
  PictBytes other(600, 0);
  EXPECT_FALSE(TPICTGraphic::HasPICTSignature(other.data(), other.size()));
}

TEST(PICTgraphicTest, CorpusPictures) {
  if (!std::filesystem::exists(Media)) GTEST_SKIP() << "no corpus";
  TPICTGraphic picture;
  picture.LoadFromFile(Media / "ImgFile.PIC");
  const Bitmap& bitmap = picture.GetBitmap();
  EXPECT_EQ(bitmap.Width(), 100);
  EXPECT_EQ(bitmap.Height(), 100);
  EXPECT_EQ(bitmap.Format(), PixelFormat::Argb32);
  const PictBytes mac = PictReadFile(Media / "ImgFile.MAC");
  // A file of another format has to fail both ways, in the signature test and in a full load.
  EXPECT_FALSE(TPICTGraphic::HasPICTSignature(mac.data(), mac.size()));
  TPICTGraphic macPaint;
  EXPECT_THROW(macPaint.LoadFromFile(Media / "ImgFile.MAC"), EPICTError);
  // This skip comes late on purpose: the checks above need only the corpus and have already run.
  if (!HaveImageMagick()) GTEST_SKIP() << "ImageMagick not installed";
  ExpectSameColours(bitmap, ImageMagickRgba(Media / "ImgFile.PIC"));
}

TEST(PICTgraphicTest, PicturesWrittenByImageMagick) {
  if (!HaveImageMagick()) GTEST_SKIP() << "ImageMagick not installed";
  const auto folder = std::filesystem::temp_directory_path() / ("zelm-pict-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const int width = 37, height = 5;
  // A picture of 40 colours (written with a palette), one of many colours and one with alpha.
  std::string few = "P6\n37 5\n255\n", many = few, alpha =
      "P7\nWIDTH 37\nHEIGHT 5\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
  std::vector<int> alphas;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // The remainder limits the picture to 40 different colours, few enough for a palette.
      const int i = (x * 3 + y) % 40;
      few += {char(i * 6), char(200 - i), char(i * i % 256)};
      const char r = char(x * 7), g = char(y * 50), b = char((x * y) % 256);
      many += {r, g, b};
      // Kept in a list of its own, in row order, so that the loaded alpha can be compared with the
      // source.
      alphas.push_back((x * 13 + y * 40) % 256);
      alpha += {r, g, b, char(alphas.back())};
    }
  struct Case {
    const char* name;
    std::string data;
    PixelFormat format;
    const char* options;
  } cases[] = {{"few.ppm", few, PixelFormat::Indexed8, "-type Palette"},
               {"many.ppm", many, PixelFormat::Argb32, ""},
               {"alpha.pam", alpha, PixelFormat::Argb32, ""}};
  for (const Case& c : cases) {
    const auto source = folder / c.name;
    // The unnamed stream is closed at the end of this statement, so the file is complete before
    // the converter opens it.
    std::ofstream(source, std::ios::binary) << c.data;
    const auto pict = folder / (std::string(c.name) + ".pict");
    // A failed conversion ends the test here; otherwise the load below would fail on a missing
    // file and hide the cause.
    ASSERT_EQ(std::system(("convert-im6.q16 '" + source.string() + "' " + c.options + " '" +
                             pict.string() + "'").c_str()), 0);
    TPICTGraphic picture;
    picture.LoadFromFile(pict);
    const Bitmap& bitmap = picture.GetBitmap();
    // The format shows which path the reader took: the palette picture must stay indexed, the
    // other two must arrive as direct colour.
    EXPECT_EQ(bitmap.Format(), c.format) << c.name;
    ExpectSameColours(bitmap, ImageMagickRgba(pict));
    if (std::string(c.name) == "alpha.pam") {
      // ImageMagick reads its own alpha plane back as opaque; compare with the source instead.
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
          ASSERT_EQ(255 - ColorTransparency(bitmap.GetPixel(x, y)), alphas[std::size_t(y * width + x)]);
    }
  }
  std::filesystem::remove_all(folder);
}
