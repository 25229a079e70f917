/*
 * Converts pictures between Bitmap and QImage in both directions. Mono and 8-bit rows are copied
 * as bytes, with their colours carried over in a table or palette, while 32-bit pixels are changed
 * one by one because their top byte has the opposite meaning. Each row is copied on its own, since
 * the two classes may pad rows differently; BytesPerRow() bytes have to fit into a Qt scan line.
 * The premultiplied pair handles 32-bit pixels only and joins the alpha change and the
 * multiplication in one step.
 */
#include "output/qt/BitmapQImage.h"

#include <algorithm>
#include <cstring>

namespace {

// 0xTTRRGGBB to Qt's 0xAARRGGBB and back: the top byte is inverted.
constexpr QRgb ToQRgb(std::uint32_t color) { return color ^ 0xFF000000u; }
constexpr std::uint32_t FromQRgb(QRgb rgb) { return rgb ^ 0xFF000000u; }

// An index beyond the palette gets opaque black, so that no pixel points outside the table: with 2
// palette colours and a highest pixel value of 5 the table has 6 entries, 2 to 5 black. A Mono1
// bitmap gets exactly two entries, whatever its palette holds.
QList<QRgb> ColorTable(const Bitmap& bitmap) {
  std::size_t entries = bitmap.Palette().size();
  if (bitmap.Format() == PixelFormat::Indexed8) {
    for (int y = 0; y < bitmap.Height(); ++y) {
      const std::uint8_t* row = bitmap.Row(y);
      for (int x = 0; x < bitmap.Width(); ++x) entries = std::max<std::size_t>(entries, std::size_t(row[x]) + 1);
    }
  } else {
    entries = 2;
  }
  QList<QRgb> table;
  for (std::size_t i = 0; i < entries; ++i)
    table.append(i < bitmap.Palette().size() ? ToQRgb(bitmap.Palette()[i]) : qRgb(0, 0, 0));
  return table;
}

}  // namespace

QImage BitmapToQImage(const Bitmap& bitmap) {
  if (bitmap.IsEmpty()) return QImage();
  QImage::Format format = QImage::Format_ARGB32;
  if (bitmap.Format() == PixelFormat::Mono1) format = QImage::Format_Mono;
  if (bitmap.Format() == PixelFormat::Indexed8) format = QImage::Format_Indexed8;
  QImage image(bitmap.Width(), bitmap.Height(), format);
  if (image.isNull()) return image;  // out of memory
  if (format == QImage::Format_ARGB32) {
    for (int y = 0; y < bitmap.Height(); ++y) {
      const std::uint32_t* source = bitmap.Row32(y);
      QRgb* target = reinterpret_cast<QRgb*>(image.scanLine(y));
      for (int x = 0; x < bitmap.Width(); ++x) target[x] = ToQRgb(source[x]);
    }
  } else {
    image.setColorTable(ColorTable(bitmap));
    for (int y = 0; y < bitmap.Height(); ++y) std::memcpy(image.scanLine(y), bitmap.Row(y), bitmap.BytesPerRow());
  }
  return image;
}

QImage BitmapToQImageOpaque(const Bitmap& bitmap) {
  QImage image = BitmapToQImage(bitmap);
  // A null, mono or indexed image has another format and is returned as it is.
  if (image.format() == QImage::Format_ARGB32) {
    bool clear = false;
    for (int y = 0; y < bitmap.Height() && !clear; ++y) {
      const std::uint32_t* row = bitmap.Row32(y);
      for (int x = 0; x < bitmap.Width(); ++x)
        if (row[x] >> 24) {
          clear = true;
          break;
        }
    }
    // Only the format label changes, no pixel. That is valid because each top byte is 0xFF here,
    // as Format_RGB32 wants it.
    if (!clear) image.reinterpretAsFormat(QImage::Format_RGB32);
  }
  return image;
}

Bitmap QImageToBitmap(const QImage& image) {
  if (image.isNull()) return Bitmap();
  const int width = image.width(), height = image.height();
  switch (image.format()) {
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB: {
      // MonoLSB keeps the leftmost pixel in the lowest bit; the conversion gives both formats the
      // same bit order before the rows are copied.
      const QImage mono = image.convertToFormat(QImage::Format_Mono);
      Bitmap bitmap(width, height, PixelFormat::Mono1);
      std::vector<std::uint32_t> palette;
      for (QRgb rgb : mono.colorTable()) palette.push_back(FromQRgb(rgb));
      palette.resize(2, MakeColor(0, 0, 0));
      bitmap.SetPalette(palette);
      for (int y = 0; y < height; ++y) std::memcpy(bitmap.Row(y), mono.constScanLine(y), bitmap.BytesPerRow());
      return bitmap;
    }
    case QImage::Format_Indexed8:
    case QImage::Format_Grayscale8: {
      Bitmap bitmap(width, height, PixelFormat::Indexed8);
      // For Grayscale8 the bitmap keeps the palette it was created with.
      if (image.format() == QImage::Format_Indexed8) {
        std::vector<std::uint32_t> palette;
        for (QRgb rgb : image.colorTable()) palette.push_back(FromQRgb(rgb));
        if (palette.size() > 256) palette.resize(256);
        bitmap.SetPalette(palette);
      }
      for (int y = 0; y < height; ++y) std::memcpy(bitmap.Row(y), image.constScanLine(y), bitmap.BytesPerRow());
      return bitmap;
    }
    default: {
      const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
      Bitmap bitmap(width, height, PixelFormat::Argb32);
      for (int y = 0; y < height; ++y) {
        const QRgb* source = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        std::uint32_t* target = bitmap.Row32(y);
        for (int x = 0; x < width; ++x) target[x] = FromQRgb(source[x]);
      }
      return bitmap;
    }
  }
}

QImage BitmapToPremultipliedQImage(const Bitmap& bitmap) {
  if (bitmap.IsEmpty() || bitmap.Format() != PixelFormat::Argb32) return QImage();
  QImage image(bitmap.Width(), bitmap.Height(), QImage::Format_ARGB32_Premultiplied);
  if (image.isNull()) return image;
  for (int y = 0; y < bitmap.Height(); ++y) {
    const std::uint32_t* source = bitmap.Row32(y);
    QRgb* target = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < bitmap.Width(); ++x) {
      // A half clear red 0x80FF0000 becomes 0x7FFF0000 with Qt's alpha and 0x7F7F0000
      // premultiplied.
      const std::uint32_t pixel = source[x];
      // Opaque pixels, the usual case, stay as they are.
      target[x] = (pixel >> 24) == 0 ? (pixel | 0xFF000000u) : qPremultiply(ToQRgb(pixel));
    }
  }
  return image;
}

// Sizes and formats are not checked here: the image must be at least as large as the bitmap, and
// both must hold 32-bit pixels.
void PremultipliedQImageIntoBitmap(const QImage& image, Bitmap& bitmap) {
  for (int y = 0; y < bitmap.Height(); ++y) {
    const QRgb* source = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    std::uint32_t* target = bitmap.Row32(y);
    for (int x = 0; x < bitmap.Width(); ++x) {
      const QRgb pixel = source[x];
      // An opaque pixel needs no division, only its top byte cleared. A fully clear one has lost
      // its colour and comes back as 0xFF000000.
      target[x] = qAlpha(pixel) == 255 ? (pixel & 0xFFFFFFu) : FromQRgb(qUnpremultiply(pixel));
    }
  }
}
