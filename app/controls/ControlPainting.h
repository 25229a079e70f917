#pragma once
// What the program's own controls share when they paint: the screen's colour depth (one value
// that tests can set), Windows colour values, glyph transparency and the angled gradient.
#include <QColor>
#include <QImage>

#include <cstdint>

class QPainter;
class QRect;

// Bits per pixel of the main screen, or the value set for tests. The shell's screen facts read
// it too, so the whole program sees one depth.
int ControlColorDepth();
// 0 returns to the screen's own depth.
void SetControlColorDepthOverride(int bitsPerPixel);

// A Windows colour value ($BBGGRR) as a Qt colour and back.
QColor FromWindowsColor(std::uint32_t bbggrr);
std::uint32_t ToWindowsColor(const QColor& colour);

// True when any pixel of the image is not fully opaque.
bool HasTransparentPixels(const QImage& image);
// A glyph with its transparency: an image with any pixel that is not fully opaque keeps its
// alpha; an opaque one becomes transparent wherever it has the colour of its bottom-left pixel.
QImage TransparentGlyph(const QImage& image);
// An image made transparent wherever it has the given colour (pixels of any other colour keep
// their alpha).
QImage TransparentIn(const QImage& image, QColor transparent);

// Fills the rectangle with a gradient from the first to the second colour ($BBGGRR) at an angle
// in degrees; below 15 bits per pixel nothing is drawn.
void PaintAngleGradient(QPainter& painter, const QRect& rect, std::uint32_t first,
                        std::uint32_t second, float angle);
