#pragma once
// Soft drop shadows of chart boxes and the recolouring of frame pictures, on plain bitmaps.
//
// Shadow masks are Argb32 bitmaps whose top byte is a COVERAGE: 255 is full shadow, 0 none
// (the inverse of the bitmap's usual transparency byte; InvertAlpha turns one into the other).
// The routines here work on pictures that are already rasterised; output/qt draws the same
// masks with QPainter.
#include "output/Bitmap.h"

#include <cstdint>
#include <stdexcept>

// alpha = blue, every pixel.
void CopyBlueToAlpha(Bitmap& bitmap);
// alpha = 255 - blue, every pixel: dark parts become shadow.
void CopyInvertedBlueToAlpha(Bitmap& bitmap);
// alpha = 255 - alpha, every pixel.
void InvertAlpha(Bitmap& bitmap);
// The top bytes of a 32-bit bitmap as a new Indexed8 bitmap of the same size with 256 greys.
Bitmap ExtractAlphaMask(const Bitmap& bitmap);
// Copies the top bytes into `mask`, an 8-bit bitmap of the same size (std::invalid_argument
// otherwise).
void ExtractAlphaMask(const Bitmap& bitmap, Bitmap& mask);

// Running box average of the top bytes of n pixels that lie `step` pixels apart, in place:
// the window of position i covers i - r - 1 .. i + r cut at the line's ends, and the divisor is
// the number of values in it. Every index is kept inside the line, whatever r.
void BoxBlurLine(std::uint32_t* first, int n, std::ptrdiff_t step, int r);
// Box-blurs the top bytes in place, rows then columns, with r = the rounded radius. Raises
// std::invalid_argument "Alpha blurring only works for 32-bit bitmaps" for other formats.
void BlurAlphaChannel(Bitmap& bitmap, double radius);

// A mask of width + 2 × margin by height + 2 × margin pixels. Without a graphic the box is
// black from (margin, margin) up to but not including (margin + width - 1, margin + height - 1)
// on white; a graphic (any format, drawn over white through its transparency and stretched to
// width × height by nearest pixel) takes the box's place. Then alpha = 255 - blue, and a radius
// above 0 blurs it.
Bitmap MakeShadowMask(int width, int height, int margin, const Bitmap* graphic, double radius);

// The margin of the mask that DrawSoftShadow uses: 2 × Trunc(radius + 1).
int SoftShadowMargin(double radius);

// The mask coloured for blending: every pixel = `winColor` ($BBGGRR) premultiplied by the
// pixel's coverage a (Round(a × channel / 255)), coverage kept.
void ColorShadowMask(Bitmap& mask, std::uint32_t winColor);

// Blends a premultiplied mask (as ColorShadowMask leaves it) onto an Argb32 target at (x, y),
// unscaled and cut to the target, with the constant opacity: each target channel becomes
// mask × o + target × (1 - a × o / 255), o being the clamped opacity's byte / 255; the target's
// opacity grows by the same rule (its top byte stays a transparency).
void BlendShadowMask(Bitmap& target, int x, int y, const Bitmap& mask, double opacity);

// A coloured soft shadow of the box (or the graphic) at x, y, width, height blended onto the
// target: the mask of SoftShadowMargin(radius), coloured, placed at (x - margin, y - margin).
// An opacity outside 0..1 is clamped.
void DrawSoftShadow(Bitmap& target, int x, int y, int width, int height, const Bitmap* graphic,
                    double opacity, double radius, std::uint32_t winColor);

// Maps every pixel through the colour matrix (colours as $BBGGRR): new red = Round(c1.red × R +
// c2.red × G + c3.red × B) with the colours' channels divided by 255, limited to 255, green and
// blue alike; the top byte is kept. An indexed bitmap becomes Argb32 first.
void RecolorBitmap(Bitmap& bitmap, std::uint32_t colorForRed, std::uint32_t colorForGreen,
                   std::uint32_t colorForBlue);
