/*
 * Checks three plain functions with tables of input and expected output: the kind of a medium from
 * its format text, the place of a picture inside a box, and the shrinking of an image by averaging
 * blocks. None of them needs a Qt application or a tree, so each case is a direct call.
 */
#include "records/Media_Kinds.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(MediaKindOf, FixedFormatsThenTheRegisteredPictureFormats) {
  const std::set<AnsiString> none;
  // Lower case and without a dot: the formats under test have to be brought to this form before
  // they are looked up.
  const std::set<AnsiString> registered = {"png", "pdf", "tiff"};
  // Each case is asked twice, without and with the registered formats. PDF and PNG turn from other
  // to picture, while sound, video and web address stay as they are. One leading dot is dropped,
  // so ".png" is found and "..PNG" is not.
  struct {
    const char* format;
    TMediaKind withoutList;
    TMediaKind withList;
  } cases[] = {
      {"jpeg", MediaKindPicture, MediaKindPicture}, {".JPEG", MediaKindPicture, MediaKindPicture},
      {"JPEG", MediaKindPicture, MediaKindPicture}, {"BMP", MediaKindPicture, MediaKindPicture},
      {"emf", MediaKindPicture, MediaKindPicture},  {"mp3", MediaKindSound, MediaKindSound},
      {"WAV", MediaKindSound, MediaKindSound},      {"avi", MediaKindVideo, MediaKindVideo},
      {"url", MediaKindWebAddress, MediaKindWebAddress}, {"PDF", MediaKindOther, MediaKindPicture},
      {"PNG", MediaKindOther, MediaKindPicture},    {".png", MediaKindOther, MediaKindPicture},
      {"", MediaKindOther, MediaKindOther},         {".", MediaKindOther, MediaKindOther},
      {"PNTG", MediaKindOther, MediaKindOther},     {"..PNG", MediaKindOther, MediaKindOther},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    EXPECT_EQ(MediaKindOf(c.format, none), c.withoutList);
    EXPECT_EQ(MediaKindOf(c.format, registered), c.withList);
  }
}

TEST(FitPictureRect, CentresAndRoundsHalvesToEven) {
  // The expected numbers are left, top, right and bottom. For 400 by 100 in 192 by 192 the height
  // is 192 * 100 / 400 = 48, the top (192 - 48) / 2 = 72 and the bottom 72 + 48 = 120. A side that
  // is spanned ends at 191.
  struct {
    int boxWidth, boxHeight, pictureWidth, pictureHeight;
    TEdgeRect expected;
  } cases[] = {
      {192, 192, 400, 100, {0, 72, 191, 120}},    // spans the width, white above and below
      {192, 192, 100, 400, {72, 0, 120, 191}},    // spans the height
      {192, 192, 50, 50, {0, 0, 192, 191}},       // same ratio: the height is spanned
      {192, 192, 64, 1, {0, 94, 191, 97}},        // (192 - 3) / 2 = 94.5 rounds to 94
      {192, 192, 1, 64, {94, 0, 97, 191}},
      {192, 192, 0, 10, {0, 0, 191, 191}},        // no width: the box
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.pictureWidth << "x" << c.pictureHeight);
    EXPECT_EQ(FitPictureRect(c.boxWidth, c.boxHeight, c.pictureWidth, c.pictureHeight), c.expected);
  }
}

TEST(ShrinkBoxFilter, AveragesBlocksTruncated) {
  // Two by two source pixels into one: the channels 1, 2, 2, 2 average to 1 (7 / 4 truncated).
  std::vector<std::uint8_t> source = {1, 10, 0, 2, 20, 255, 2, 30, 255, 2, 40, 255};
  std::vector<std::uint8_t> target = {9, 9, 9};
  // An image is given as data, width, height and bytes per row. The second channel gives 100 / 4 =
  // 25, the third 765 / 4 = 191.25, cut to 191.
  ShrinkBoxFilter({source.data(), 2, 2, 6}, {target.data(), 1, 1, 3}, 2, 2);
  EXPECT_EQ(target, (std::vector<std::uint8_t>{1, 25, 191}));

  // Padded rows: four by two pixels into two by one, each block its own average.
  std::vector<std::uint8_t> padded(2 * 16, 0);
  // A row is 12 bytes of pixels and 4 of padding. The right block holds 201 in the upper row and
  // 202 in the lower, so its average of 201.5 is cut to 201.
  for (int x = 0; x < 4; ++x)
    for (int y = 0; y < 2; ++y)
      for (int c = 0; c < 3; ++c) padded[y * 16 + x * 3 + c] = static_cast<std::uint8_t>(x < 2 ? 100 : 201 + y);
  std::vector<std::uint8_t> halves(6, 0);
  ShrinkBoxFilter({padded.data(), 4, 2, 16}, {halves.data(), 2, 1, 6}, 2, 2);
  EXPECT_EQ(halves, (std::vector<std::uint8_t>{100, 100, 100, 201, 201, 201}));

  // Without source rows nothing changes.
  std::vector<std::uint8_t> untouched = {7, 7, 7};
  // Zero source rows but one target row: the target must keep its bytes, and no division by an
  // empty block may happen.
  ShrinkBoxFilter({source.data(), 2, 0, 6}, {untouched.data(), 1, 1, 3}, 2, 2);
  EXPECT_EQ(untouched, (std::vector<std::uint8_t>{7, 7, 7}));
}

}  // namespace
