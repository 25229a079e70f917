/*
 * Sorts media formats into kinds and does the arithmetic of thumbnails. The functions are
 * independent and keep no state; the pixel memory belongs to the caller.
 */
#include "records/Media_Kinds.h"

#include "model/Numbers.h"
#include "model/TextRoutines.h"

#include <algorithm>

// The fixed names are tested before the set, so ".wav" is a sound even if the set holds "wav",
// while "jpg" can become a picture through the set alone.
TMediaKind MediaKindOf(AnsiView format, const std::set<AnsiString>& pictureFormats) {
  AnsiString text = UpperCaseText(format);
  if (!text.empty() && text.front() == '.') text.erase(0, 1);
  if (text == "BMP" || text == "EMF" || text == "JPEG") return MediaKindPicture;
  if (text == "WAV" || text == "MP3") return MediaKindSound;
  if (text == "AVI") return MediaKindVideo;
  if (text == "URL") return MediaKindWebAddress;
  // Tested before the loop, so that an empty entry in the set cannot turn a medium without a
  // format into a picture.
  if (text.empty()) return MediaKindOther;
  for (const AnsiString& known : pictureFormats)
    if (UpperCaseText(known) == text) return MediaKindPicture;
  return MediaKindOther;
}

// A 200 by 100 picture in a 100 by 80 box compares 10000 with 16000 and so spans the width: the
// fitted height is 50, which gives top 15, bottom 65, left 0 and right 99.
TEdgeRect FitPictureRect(int boxWidth, int boxHeight, int pictureWidth, int pictureHeight) {
  if (pictureWidth <= 0 || pictureHeight <= 0 || boxWidth <= 0 || boxHeight <= 0)
    return {0, 0, std::max(boxWidth - 1, 0), std::max(boxHeight - 1, 0)};
  const double w = boxWidth, h = boxHeight, pw = pictureWidth, ph = pictureHeight;
  TEdgeRect rect;
  // Compared as products, so that equal ratios meet exactly.
  if (w * ph >= pw * h) {
    double fittedWidth = h / ph * pw;
    rect.left = static_cast<int>(RoundHalfEvenToInt((w - fittedWidth) / 2));
    rect.right = static_cast<int>(RoundHalfEvenToInt(fittedWidth + rect.left));
    rect.top = 0;
    rect.bottom = boxHeight - 1;
  } else {
    double fittedHeight = w / pw * ph;
    rect.top = static_cast<int>(RoundHalfEvenToInt((h - fittedHeight) / 2));
    rect.bottom = static_cast<int>(RoundHalfEvenToInt(fittedHeight + rect.top));
    rect.left = 0;
    rect.right = boxWidth - 1;
  }
  return rect;
}

void ShrinkBoxFilter(const TPixelRows& source, const TPixelRows& target, int blockWidth, int blockHeight) {
  if (!source.bits || source.height <= 0 || !target.bits || blockWidth <= 0 || blockHeight <= 0) return;
  // Whole blocks count: a source 10 pixels wide with blocks of 3 gives 3 columns, and its last
  // pixel is not read.
  const int columns = std::min(target.width, source.width / blockWidth);
  const int rows = std::min(target.height, source.height / blockHeight);
  const unsigned blockSize = static_cast<unsigned>(blockWidth) * static_cast<unsigned>(blockHeight);
  for (int y = 0; y < rows; ++y) {
    std::uint8_t* out = target.bits + y * target.bytesPerLine;
    for (int x = 0; x < columns; ++x) {
      // With a 32-bit unsigned, a sum holds up to 16,843,009 pixels of value 255 before it wraps.
      unsigned sums[3] = {0, 0, 0};
      for (int dy = 0; dy < blockHeight; ++dy) {
        const std::uint8_t* in = source.bits + (y * blockHeight + dy) * source.bytesPerLine + x * blockWidth * 3;
        for (int dx = 0; dx < blockWidth; ++dx, in += 3) {
          sums[0] += in[0];
          sums[1] += in[1];
          sums[2] += in[2];
        }
      }
      for (int channel = 0; channel < 3; ++channel) out[x * 3 + channel] = static_cast<std::uint8_t>(sums[channel] / blockSize);
    }
  }
}
