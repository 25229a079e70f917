/*
 * Chains the GIF steps for a single picture; the colours must be counted before the palette is
 * designed, and the table settled by Optimize before the bytes can be saved.
 */
#include "output/GifWriter.h"

#include "output/KorpGIF.h"
#include "output/Quant.h"

#include <stdexcept>

std::vector<std::uint8_t> EncodeGif(const Bitmap& bitmap) {
  if (bitmap.IsEmpty() || bitmap.Width() > 0xFFFF || bitmap.Height() > 0xFFFF)
    throw std::invalid_argument("GIF: the picture must be 1 to 65535 pixels a side");
  TGIFimage image;
  image.SetWidth(bitmap.Width());
  image.SetHeight(bitmap.Height());
  TGIFframe& frame = image.AddFrame();
  frame.LoadFromBitmap(bitmap);
  image.CountColors();
  // Both pointers skip the same leading transparent entries, so colour i and count i belong
  // together.
  const std::vector<std::uint32_t> palette = QuantizePalette(
      image.GetOpaqueColors(), image.GetOpaqueColorCounts(), image.GetOpaqueColorCount(), 256);
  const int size = static_cast<int>(palette.size());
  frame.MapToPalette(palette.data(), size, 1);
  image.Optimize(0, palette.data(), size);
  return image.SaveToBytes();
}
