#pragma once
// PNG files of bitmaps with their transparency: every bitmap is written as 8-bit RGBA (colour
// type 6), the alpha being the opacity (255 - the bitmap's transparency byte).
#include "output/Bitmap.h"

#include <string>

// Raises std::runtime_error for an empty bitmap or when zlib fails.
std::string EncodePng(const Bitmap& bitmap);
