#pragma once
// Reads Targa files (.tga): uncompressed and run-length coded pictures of every usual kind:
// colour-mapped (image types 1 and 9, 8-bit indices into a map of 15, 16, 24 or 32 bits),
// true colour (types 2 and 10, 15, 16, 24 or 32 bits per pixel) and greyscale (types 3 and 11,
// 8 bits, or 16 with an alpha byte). Rows may run from the top or the bottom and pixels from
// the left or the right. Alpha bits are read as transparency when the header counts them.
#include "output/Bitmap.h"

#include <cstddef>
#include <cstdint>
#include <stdexcept>

class ETargaError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The picture as an Argb32 bitmap; ETargaError with the reason for anything else (a kind it
// does not read, a header that does not describe a picture, data that end early, more than
// 256 megapixels).
Bitmap DecodeTarga(const std::uint8_t* data, std::size_t size);

// True when the 18-byte header describes a picture this reader reads (Targa has no signature;
// this tells Targa files from other data well enough to pick the reader).
bool LooksLikeTarga(const std::uint8_t* data, std::size_t size);
