#pragma once
// JPEG files of bitmaps, by libjpeg at its default quality: an Indexed8 bitmap whose palette
// is grey is written as a greyscale picture, any other bitmap as RGB (alpha is dropped).
#include "output/Bitmap.h"

#include <string>

// Raises std::runtime_error for an empty bitmap or when libjpeg fails.
std::string EncodeJpeg(const Bitmap& bitmap);
