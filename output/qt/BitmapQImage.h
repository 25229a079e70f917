#pragma once
// Conversions between the output layer's Bitmap and QImage. Qt's alpha is an opacity (255
// opaque), the bitmap's top byte a transparency (255 clear): each conversion turns one into the
// other.
#include "output/Bitmap.h"

#include <QImage>

// Mono1 gives Format_Mono, Indexed8 Format_Indexed8 (the colour table covers every index that
// occurs), Argb32 Format_ARGB32.
QImage BitmapToQImage(const Bitmap& bitmap);
// The same, but an Argb32 bitmap without any transparency gives Format_RGB32.
QImage BitmapToQImageOpaque(const Bitmap& bitmap);
// Mono and MonoLSB give Mono1, Indexed8 Indexed8, Grayscale8 Indexed8 with 256 greys, every
// other format Argb32.
Bitmap QImageToBitmap(const QImage& image);

// An Argb32 bitmap as a premultiplied QImage, in one pass; a null image when out of memory.
QImage BitmapToPremultipliedQImage(const Bitmap& bitmap);
// A premultiplied QImage of the bitmap's size written into the Argb32 bitmap, in one pass.
void PremultipliedQImageIntoBitmap(const QImage& image, Bitmap& bitmap);
