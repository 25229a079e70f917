/*
 * Checks the GIF writer byte by byte and its LZW coder by round trips. Sample pictures are built,
 * saved to bytes or to a file, and read back along separate paths: a small parser of the layout,
 * the project's own decoder, and giflib when the build has it. Comparing the parsed code stream
 * with the frame's own stream ties the container to the coder. The tests that write files share
 * one folder per process and remove it at their end, because one of them counts the entries it
 * finds there.
 */
#include "gifsamples/GifSamples.h"
#include "output/KorpGIF.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include <unistd.h>

#ifdef ZELM_HAVE_GIFLIB
#include <gif_lib.h>
#endif

namespace {

// The process id keeps test programs running at the same time apart. Within one process the path
// is the same at each call, and a folder that already exists is accepted, so a test must remove it
// when done.
std::filesystem::path TestFolder() {
  const auto folder = std::filesystem::temp_directory_path() /
                      ("zelm-gif-test-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  return folder;
}

struct Parsed {
  int packed = 0, minCodeSize = 0, imagePacked = 0;
  std::vector<int> blockSizes;
  std::vector<std::uint8_t> stream;
  bool trailer = false;
};

// Reads back the layout this writer produces: header, table, one image, trailer.
Parsed Parse(const std::vector<std::uint8_t>& bytes) {
  Parsed p;
  p.packed = bytes.at(10);
  // The table starts after 6 signature bytes and 7 of screen description. The low three bits N of
  // the packed byte give 2^(N+1) entries of three bytes: 0xF1 means 4 entries, so the image begins
  // at 13 + 12 = 25.
  std::size_t at = 13 + 3 * (std::size_t(1) << ((p.packed & 7) + 1));
  // An image separator right behind the table also shows that no extension block was written in
  // between.
  EXPECT_EQ(bytes.at(at), 0x2C);
  p.imagePacked = bytes.at(at + 9);
  p.minCodeSize = bytes.at(at + 10);
  // Skips the separator, eight bytes of position and size, the packed byte and the code size,
  // which leaves the position on the first block's length.
  at += 11;
  // Each block is a length byte and that many data bytes; a length of zero ends the chain. Joining
  // the blocks gives back the unbroken code stream.
  while (bytes.at(at) != 0) {
    const int n = bytes[at];
    p.blockSizes.push_back(n);
    p.stream.insert(p.stream.end(), bytes.begin() + std::ptrdiff_t(at + 1),
                    bytes.begin() + std::ptrdiff_t(at + 1 + n));
    at += 1 + std::size_t(n);
  }
  // The position still rests on the zero length, so the trailer must come next and be the last
  // byte of the file.
  p.trailer = bytes.at(at + 1) == 0x3B && at + 2 == bytes.size();
  return p;
}

}  // namespace

// The bit count is the smallest that can number the colours, held between 1 and 8: 5 colours need
// 3, 17 need 5, and 1000 still give 8. The LZW code size is the same number but at least 2.
TEST(KorpGIFTest, ColorBitsAndMinCodeSize) {
  const struct {
    int n, bits, minCode;
  } cases[] = {{0, 1, 2}, {1, 1, 2}, {2, 1, 2}, {3, 2, 2}, {4, 2, 2}, {5, 3, 3},
               {16, 4, 4}, {17, 5, 5}, {128, 7, 7}, {129, 8, 8}, {256, 8, 8}, {1000, 8, 8}};
  for (const auto& c : cases) {
    EXPECT_EQ(ColorBits(c.n), c.bits) << c.n;
    EXPECT_EQ(LZWMinCodeSize(c.n), c.minCode) << c.n;
  }
}

TEST(KorpGIFTest, OnePixelFileIsExact) {
  const auto image = gifsamples::MakeGif(1, 1, [](int, int) { return MakeColor(0x12, 0x34, 0x56); });
  // Codes fill each byte from its low bit up. 0x44, 0x01 holds 4 (clear), 0 (the pixel) and 5
  // (end) at three bits each, nine bits in all and therefore two bytes.
  const std::vector<std::uint8_t> expected = {
      'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0xF0, 0, 0,  // screen: table of 2
      0x12, 0x34, 0x56, 0, 0, 0,                                // the colour, then black
      0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0x00,                       // image, no local table
      2, 2, 0x44, 0x01, 0,                                      // clear, 0, end at 3 bits
      0x3B};
  EXPECT_EQ(image->SaveToBytes(), expected);
}

// The low three bits of the packed byte are the colour bits less one: 5 colours take 3 bits and
// give 0xF2, 129 take 8 and give 0xF7.
TEST(KorpGIFTest, HeaderBytesByColourCount) {
  const struct {
    int colours, packed, minCode;
  } cases[] = {{2, 0xF0, 2}, {3, 0xF1, 2}, {4, 0xF1, 2}, {5, 0xF2, 3}, {129, 0xF7, 8}, {256, 0xF7, 8}};
  for (const auto& c : cases) {
    const auto image = gifsamples::MakeColourCountGif(c.colours);
    const Parsed p = Parse(image->SaveToBytes());
    EXPECT_EQ(p.packed, c.packed) << c.colours;
    EXPECT_EQ(p.minCodeSize, c.minCode) << c.colours;
    EXPECT_EQ(p.imagePacked, 0) << c.colours;
    EXPECT_TRUE(p.trailer) << c.colours;
    // The frame decodes to its own pixels through the written table.
    TGIFframe& frame = image->GetFrame(0);
    // The copy has to be taken before Decode, or the decoded pixels would only be compared with
    // themselves.
    TRGBAbitmap original = frame;
    frame.Decode();
    for (int y = 0; y < frame.Height(); ++y)
      for (int x = 0; x < frame.Width(); ++x)
        ASSERT_EQ(frame.GetPixel(x, y), original.GetPixel(x, y)) << c.colours;
  }
}

TEST(KorpGIFTest, NoiseFillsTheDictionaryAndRoundTrips) {
  const auto image = gifsamples::MakeNoiseGif();
  TGIFframe& frame = image->GetFrame(0);
  const Parsed p = Parse(image->SaveToBytes());
  EXPECT_EQ(p.stream, frame.CodeStream());
  // More than two blocks are required so that the loop below really meets full blocks ahead of the
  // last one.
  ASSERT_GT(p.blockSizes.size(), 2u);
  for (std::size_t i = 0; i + 1 < p.blockSizes.size(); ++i) ASSERT_EQ(p.blockSizes[i], 255);
  // Division rounded up: 510 bytes need 2 blocks and 511 need 3. An extra block after an exact
  // multiple of 255 would fail here.
  EXPECT_EQ(p.blockSizes.size(), (frame.CodeStream().size() + 254) / 255);
  const std::vector<std::uint8_t> indexes = frame.IndexPixels();
  EXPECT_EQ(GIFLZWDecode(p.stream.data(), p.stream.size(), 8, indexes.size()), indexes);
}

TEST(KorpGIFTest, LZWRoundTripsAtEveryLengthAndCodeSize) {
  // A fixed seed gives the same noise on each run, so a failing length can be repeated.
  std::mt19937 random(3);
  for (int minCodeSize : {2, 3, 8}) {
    for (std::size_t length : {1u, 2u, 3u, 5u, 17u, 100u, 1000u, 5000u, 70000u}) {
      std::vector<std::uint8_t> data(length);
      // Runs and noise mixed, so that codes of every length occur.
      for (std::size_t i = 0; i < length; ++i)
        data[i] = static_cast<std::uint8_t>((i % 7 < 3 ? i / 50 : random()) % (1u << minCodeSize));
      std::vector<std::uint8_t> stream;
      // The encoder returns the length in bits, and the stream holds it rounded up to bytes. At
      // code size 8 the longest input yields far more codes than the 4096 that twelve bits can
      // number.
      const std::int64_t bits = GIFLZWEncode(data.data(), data.size(), minCodeSize, 4096, &stream);
      EXPECT_EQ(std::int64_t(stream.size()), (bits + 7) / 8);
      // Without an output vector the encoder only measures, and the measure must agree with a real
      // encoding.
      EXPECT_EQ(GIFLZWEncode(data.data(), data.size(), minCodeSize, 4096, nullptr), bits);
      // Garbage after the stream must not be read: the end code has the width a decoder expects.
      stream.insert(stream.end(), 8, 0xFF);
      EXPECT_EQ(GIFLZWDecode(stream.data(), stream.size(), minCodeSize, length), data)
          << minCodeSize << " " << length;
    }
  }
  // Every length up to 600 with a growing alphabet: the end code after each width change.
  for (std::size_t length = 1; length < 600; ++length) {
    std::vector<std::uint8_t> data(length);
    // As 37 leaves 1 when divided by 4, this is simply the cycle 0, 1, 2, 3, which uses the whole
    // alphabet of code size 2.
    for (std::size_t i = 0; i < length; ++i) data[i] = static_cast<std::uint8_t>(i * 37 % 4);
    std::vector<std::uint8_t> stream;
    GIFLZWEncode(data.data(), data.size(), 2, 4096, &stream);
    stream.insert(stream.end(), 4, 0xFF);
    ASSERT_EQ(GIFLZWDecode(stream.data(), stream.size(), 2, length), data) << length;
  }
}

TEST(KorpGIFTest, DecoderRefusesBadStreams) {
  // Clear (4), then code 7 while the next free code is 6.
  const std::uint8_t tooHigh[] = {0x3C, 0x00};
  try {
    // 0x3C read from the low bit is 100 and then 111, which are codes 4 and 7. The limit of 100
    // pixels plays no part in this failure.
    GIFLZWDecode(tooHigh, 2, 2, 100);
    FAIL();
  } catch (const Ecorrupt& e) {
    EXPECT_STREQ(e.what(), "Decoder Failed.");
  }
  std::vector<std::uint8_t> data(50, 1), stream;
  GIFLZWEncode(data.data(), data.size(), 2, 4096, &stream);
  try {
    // The stream itself is valid and holds 50 pixels, but only 49 are allowed, so the pixel limit
    // alone causes the error.
    GIFLZWDecode(stream.data(), stream.size(), 2, 49);
    FAIL();
  } catch (const Ecorrupt& e) {
    EXPECT_STREQ(e.what(), "More pixel data than pixels!");
  }
}

TEST(KorpGIFTest, ColourStatisticsPutTransparencyFirst) {
  auto image = gifsamples::MakeGif(4, 1, [](int x, int) {
    return x == 0 ? TransparentWhite : (x == 1 ? MakeColor(1, 1, 1) : MakeColor(2, 2, 2));
  });
  // Behind the transparent entry the colours go by falling count: the one seen twice comes before
  // the one seen once, although it appears later in the picture.
  EXPECT_EQ(image->Colors(), (std::vector<std::uint32_t>{TransparentWhite, MakeColor(2, 2, 2), MakeColor(1, 1, 1)}));
  EXPECT_EQ(image->ColorCounts(), (std::vector<std::int32_t>{1, 2, 1}));
  EXPECT_EQ(image->GetOpaqueColorCount(), 2u);
  EXPECT_EQ(image->GetOpaqueColors()[0], MakeColor(2, 2, 2));
  // The clear colour is written as white and its place is the transparent index.
  const TGIFframe& frame = image->GetFrame(0);
  ASSERT_NE(frame.TransparentIndex, TGIFframe::NoTransparentIndex);
  const GIFColor clear = image->GlobalColorTable()[frame.TransparentIndex];
  EXPECT_EQ(clear.red + clear.green + clear.blue, 3 * 255);

  // Partly transparent pixels only: transparent white is put in front.
  auto partly = gifsamples::MakeGif(2, 1, [](int x, int) { return x ? MakeColor(5, 5, 5, 100) : MakeColor(5, 5, 5); });
  EXPECT_EQ(partly->Colors().front(), TransparentWhite);
  // No pixel has this colour, yet its count is 1 and not 0. The two colours really present both
  // count as opaque, the partly transparent one included.
  EXPECT_EQ(partly->ColorCounts().front(), 1);
  EXPECT_EQ(partly->GetOpaqueColorCount(), 2u);
}

TEST(KorpGIFTest, TooManyColoursAndSizesAreRefused) {
  auto image = std::make_unique<TGIFimage>();
  image->SetWidth(300);
  image->SetHeight(1);
  TGIFframe& frame = image->AddFrame();
  frame.SetSize(300, 1);
  // Red alone would repeat from x = 256 on. The green value 1 keeps those pixels distinct, so
  // there are 300 colours for a table of at most 256.
  for (int x = 0; x < 300; ++x) frame.SetPixel(x, 0, MakeColor(std::uint8_t(x), std::uint8_t(x / 256), 0));
  try {
    image->Optimize(0);
    FAIL();
  } catch (const Eoptfail& e) {
    EXPECT_STREQ(e.what(), "Optimizer failed. Too many colors left for Global color Table.");
  }
  // The busy state must be given up when Optimize leaves by an exception too.
  EXPECT_FALSE(image->Busy());

  auto wide = gifsamples::MakeGif(2, 1, [](int, int) { return 0u; });
  // The format stores the width in 16 bits, so 65535 is the last value that fits and 65536 must be
  // refused before anything is written.
  wide->SetWidth(65536);
  EXPECT_THROW(wide->SaveToBytes(), std::invalid_argument);
  wide->SetWidth(65535);
  EXPECT_NO_THROW(wide->SaveToBytes());
}

TEST(KorpGIFTest, SaveReplacesThroughATemporaryFile) {
  const auto folder = TestFolder();
  const auto path = folder / "picture.gif";
  const auto image = gifsamples::MakeColourCountGif(3);
  image->SaveToFile(path);
  image->SaveToFile(path);  // over an existing file
  EXPECT_EQ(std::filesystem::file_size(path), image->SaveToBytes().size());
  EXPECT_THROW(image->SaveToFile(folder / "missing" / "x.gif"), std::filesystem::filesystem_error);
  // A failed write leaves nothing behind; a refused picture leaves the old file.
  auto wide = gifsamples::MakeGif(2, 1, [](int, int) { return 0u; });
  wide->SetWidth(70000);
  EXPECT_THROW(wide->SaveToFile(path), std::invalid_argument);
  EXPECT_EQ(std::filesystem::file_size(path), image->SaveToBytes().size());
  // Only the picture may remain. A leftover temporary file or a newly made "missing" folder would
  // raise the count.
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    (void)entry;
    ++files;
  }
  EXPECT_EQ(files, 1);
  std::filesystem::remove_all(folder);
}

TEST(KorpGIFTest, QuantisedChainKeepsTheColoursClose) {
  const auto image = gifsamples::MakeGradientGif();
  EXPECT_EQ(image->GlobalColorTableSize(), 256);
  TGIFframe& frame = image->GetFrame(0);
  frame.Decode();
  long long error = 0;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 200; ++x) {
      const std::uint32_t want = MakeColor(std::uint8_t(x * 255 / 199), std::uint8_t(y * 255 / 199),
                                           std::uint8_t((x + y) / 2));
      const std::uint32_t got = frame.GetPixel(x, y);
      // The sum runs over 200 * 200 pixels and three channels, so a mean below 7 allows a total
      // error of less than 840000.
      error += std::abs(ColorRed(want) - ColorRed(got)) + std::abs(ColorGreen(want) - ColorGreen(got)) +
               std::abs(ColorBlue(want) - ColorBlue(got));
    }
  // Mean error per channel; ImageMagick's own quantiser reaches about 5 on this picture.
  EXPECT_LT(double(error) / (200 * 200 * 3), 7.0);
}

#ifdef ZELM_HAVE_GIFLIB
TEST(KorpGIFTest, GiflibReadsTheSameIndexes) {
  const auto folder = TestFolder();
  std::vector<std::pair<std::string, std::unique_ptr<TGIFimage>>> samples;
  samples.emplace_back("one", gifsamples::MakeGif(1, 1, [](int, int) { return 0u; }));
  // The counts lie on and around table sizes: 3 and 4 share a table of four, while 129 already
  // needs the full 256 entries.
  for (int n : {2, 3, 4, 129, 256}) samples.emplace_back("c" + std::to_string(n), gifsamples::MakeColourCountGif(n));
  samples.emplace_back("noise", gifsamples::MakeNoiseGif());
  samples.emplace_back("transparent", gifsamples::MakeTransparentGif());
  samples.emplace_back("gradient", gifsamples::MakeGradientGif());
  for (auto& [name, image] : samples) {
    const auto path = folder / (name + ".gif");
    image->SaveToFile(path);
    int error = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
    ASSERT_NE(gif, nullptr) << name;
    ASSERT_EQ(DGifSlurp(gif), GIF_OK) << name << " " << gif->Error;
    ASSERT_EQ(gif->ImageCount, 1) << name;
    const SavedImage& saved = gif->SavedImages[0];
    EXPECT_EQ(saved.ImageDesc.Width, image->Width());
    EXPECT_EQ(saved.ImageDesc.Height, image->Height());
    EXPECT_EQ(saved.ExtensionBlockCount, 0);
    ASSERT_NE(gif->SColorMap, nullptr);
    EXPECT_EQ(gif->SColorMap->ColorCount, image->GlobalColorTableSize());
    for (int i = 0; i < gif->SColorMap->ColorCount; ++i) {
      EXPECT_EQ(gif->SColorMap->Colors[i].Red, image->GlobalColorTable()[i].red);
      EXPECT_EQ(gif->SColorMap->Colors[i].Blue, image->GlobalColorTable()[i].blue);
    }
    const std::vector<std::uint8_t> indexes = image->GetFrame(0).IndexPixels();
    // Must stop the test on a mismatch, because the comparison below reads as many bytes from
    // giflib's raster as there are indexes.
    ASSERT_EQ(indexes.size(), std::size_t(saved.ImageDesc.Width) * std::size_t(saved.ImageDesc.Height));
    EXPECT_TRUE(std::equal(indexes.begin(), indexes.end(), saved.RasterBits)) << name;
    DGifCloseFile(gif, &error);
  }
  std::filesystem::remove_all(folder);
}
#endif
