#pragma once
// The kinds of media and the arithmetic of their thumbnails, without pictures or windows.
#include "model/AnsiString.h"

#include <cstddef>
#include <cstdint>
#include <set>

// The kind of a medium; the numbers index the kind icons of the image lists.
enum TMediaKind : int {
  MediaKindPicture = 0,
  MediaKindSound = 1,
  MediaKindOther = 2,
  MediaKindVideo = 3,
  MediaKindWebAddress = 4,
};

// The kind of a medium's format (or of a file extension, with or without its dot), compared
// without regard to case: BMP, EMF and JPEG pictures, WAV and MP3 sounds, AVI videos, URL web
// addresses; any other format is a picture when `pictureFormats` (the lower-case names of the
// picture formats the readers know) holds it, else another document.
TMediaKind MediaKindOf(AnsiView format, const std::set<AnsiString>& pictureFormats);

// A rectangle by its edges, right and bottom inside it.
struct TEdgeRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  bool operator==(const TEdgeRect&) const = default;
};

// Where a picture of pictureWidth by pictureHeight lies when fitted into a box of boxWidth by
// boxHeight keeping its aspect ratio, centred: it spans the whole height (right edge the rounded
// left edge plus its fitted width) or the whole width (bottom edge likewise); the far edge of
// the spanned side is the box's last row or column. Halves round to even. A picture without
// width or height fills the box.
TEdgeRect FitPictureRect(int boxWidth, int boxHeight, int pictureWidth, int pictureHeight);

// Rows of pixels of three bytes each (the channels are averaged alike, in whatever order).
struct TPixelRows {
  std::uint8_t* bits = nullptr;
  int width = 0;
  int height = 0;
  std::ptrdiff_t bytesPerLine = 0;
};

// Each pixel of `target` becomes the average, per channel and truncated, of the blockWidth by
// blockHeight pixels of `source` it stands for. Nothing when the source has no rows; target
// pixels whose block would reach past the source stay as they are.
void ShrinkBoxFilter(const TPixelRows& source, const TPixelRows& target, int blockWidth, int blockHeight);
