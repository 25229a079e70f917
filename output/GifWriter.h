#pragma once
// A bitmap as a GIF89a file through the GIF chain: the bitmap becomes the one frame of an image
// of its size (on the global colour table, no local table, no loop extension); its colours are
// counted, a palette of at most 256 colours is designed from them (QuantizePalette), the frame
// is mapped onto it perceptually and the palette becomes the global colour table.
#include "output/Bitmap.h"

#include <cstdint>
#include <vector>

// Raises std::invalid_argument for an empty bitmap or one above 65535 pixels a side.
std::vector<std::uint8_t> EncodeGif(const Bitmap& bitmap);
