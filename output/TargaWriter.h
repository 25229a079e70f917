#pragma once
// Targa files (.tga) of bitmaps: uncompressed true colour (image type 2), 24 bits per pixel in
// the order blue, green, red, rows from the bottom, no image id and no colour map; the 18-byte
// header is followed by the pixels alone. Transparency is dropped; indexed bitmaps are written
// with the colours of their palettes.
#include "output/Bitmap.h"

#include <string>

// Raises std::runtime_error for an empty bitmap or one wider or higher than 65535 pixels.
std::string EncodeTarga(const Bitmap& bitmap);
