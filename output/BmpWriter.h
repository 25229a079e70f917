#pragma once
// Windows bitmap files (.bmp) of bitmaps: 24 bits per pixel, a BITMAPFILEHEADER and a
// BITMAPINFOHEADER (54 bytes in all), rows from the bottom, each padded to four bytes, and the
// resolution as pixels per metre. Transparency is dropped; indexed bitmaps are written with
// the colours of their palettes.
#include "output/Bitmap.h"

#include <string>

// Raises std::runtime_error for an empty bitmap or one whose file would exceed 4 GB.
std::string EncodeBmp(const Bitmap& bitmap, double pixelsPerInch = 96);
