#pragma once
// Colour quantiser: designs a palette of at most N colours from a colour histogram by splitting
// clusters in CIE L*u*v* along their principal axis, always the split that lowers the weighted
// error most. The palette colours are the clusters' weighted means.
#include <cstdint>
#include <vector>

// L*u*v* of the quantiser (single precision, the constants of RgbToLuv without transparency).
struct QuantLuv {
  float L, u, v;
};
QuantLuv ColorToLuv(std::uint32_t color);
// Back to a colour 0x00RRGGBB; every component rounded half to even and limited to 0..255.
std::uint32_t LuvToColor(const QuantLuv& luv);

// colours: 0xTTRRGGBB (the transparency byte is ignored); counts: their pixel counts (a count
// below 1 counts as 1). Answers at least one and at most maxColors (at least 1) colours with
// transparency 0; no colours give one entry, black.
std::vector<std::uint32_t> QuantizePalette(const std::uint32_t* colors, const std::int32_t* counts,
                                           std::size_t colorCount, int maxColors);
