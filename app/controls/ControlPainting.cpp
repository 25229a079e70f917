/*
 * Links the Qt-free geometry to QPainter and QImage. It converts between $BBGGRR values and
 * QColor, gives glyphs their transparency, and draws the lines that GradientLines computes. The
 * depth override is shared by the whole process and affects gradients too, since they ask
 * ControlColorDepth before drawing.
 */
#include "app/controls/ControlPainting.h"

#include "app/controls/ControlGeometry.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

namespace {
int colorDepthOverride = 0;
}

int ControlColorDepth() {
  if (colorDepthOverride > 0) return colorDepthOverride;
  // The cast fails without a GUI application, where there is no screen to ask; the depth is then
  // 24.
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    if (QScreen* screen = QGuiApplication::primaryScreen()) return screen->depth();
  return 24;
}

void SetControlColorDepthOverride(int bitsPerPixel) { colorDepthOverride = bitsPerPixel; }

QColor FromWindowsColor(std::uint32_t bbggrr) {
  return QColor(static_cast<int>(bbggrr & 0xFF), static_cast<int>((bbggrr >> 8) & 0xFF),
                static_cast<int>((bbggrr >> 16) & 0xFF));
}

std::uint32_t ToWindowsColor(const QColor& colour) {
  return static_cast<std::uint32_t>(colour.red()) |
         (static_cast<std::uint32_t>(colour.green()) << 8) |
         (static_cast<std::uint32_t>(colour.blue()) << 16);
}

bool HasTransparentPixels(const QImage& image) {
  if (!image.hasAlphaChannel()) return false;
  const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < argb.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
    for (int x = 0; x < argb.width(); ++x)
      if (qAlpha(line[x]) != 255) return true;
  }
  return false;
}

QImage TransparentIn(const QImage& image, QColor transparent) {
  QImage result = image.convertToFormat(QImage::Format_ARGB32);
  // The key is compared without alpha, and only fully opaque pixels are cleared, so partly
  // transparent ones keep their value even when the colour matches.
  const QRgb key = transparent.rgb() & 0xFFFFFF;
  for (int y = 0; y < result.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(result.scanLine(y));
    for (int x = 0; x < result.width(); ++x)
      if ((line[x] & 0xFFFFFF) == key && qAlpha(line[x]) == 255) line[x] = 0;
  }
  return result;
}

QImage TransparentGlyph(const QImage& image) {
  // Must come first, since a null image has no bottom-left pixel to read.
  if (image.isNull()) return {};
  if (HasTransparentPixels(image)) return image.convertToFormat(QImage::Format_ARGB32);
  return TransparentIn(image, image.pixelColor(0, image.height() - 1));
}

void PaintAngleGradient(QPainter& painter, const QRect& rect, std::uint32_t first,
                        std::uint32_t second, float angle) {
  if (ControlColorDepth() < 15 || rect.isEmpty()) return;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, false);
  // Slanted lines reach beyond the rectangle; intersecting trims them without widening a clip the
  // caller has set.
  painter.setClipRect(rect, Qt::IntersectClip);
  // TControlRect has exclusive right and bottom edges, while QRect::right() is one less than left
  // plus width, so the edges are computed from the size.
  const TControlRect area{rect.left(), rect.top(), rect.left() + rect.width(),
                          rect.top() + rect.height()};
  for (const TGradientLine& line : GradientLines(area, angle, first, second)) {
    painter.setPen(QPen(FromWindowsColor(line.color), 1));
    painter.drawLine(line.from.x, line.from.y, line.to.x, line.to.y);
  }
  painter.restore();
}
