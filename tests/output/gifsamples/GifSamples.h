#pragma once
// Sample pictures for the GIF tests, shared by the unit tests and the giftext check.
#include "output/KorpGIF.h"
#include "output/Quant.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace gifsamples {

// A GIF of width × height whose pixel (x, y) is colour(x, y), its colours taken as they are
// (at most 256), or quantised first when `quantise` is set, as the chart export does.
inline std::unique_ptr<TGIFimage> MakeGif(int width, int height,
                                          const std::function<std::uint32_t(int, int)>& colour,
                                          bool quantise = false) {
  auto image = std::make_unique<TGIFimage>();
  image->SetWidth(width);
  image->SetHeight(height);
  TGIFframe& frame = image->AddFrame();
  Bitmap bitmap(width, height, PixelFormat::Argb32);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) bitmap.SetPixel(x, y, colour(x, y));
  frame.LoadFromBitmap(bitmap);
  // LoadFromBitmap makes every pixel opaque; keep the samples' own transparency.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) frame.SetPixel(x, y, colour(x, y));
  if (quantise) {
    image->CountColors();
    const std::vector<std::uint32_t> palette = QuantizePalette(
        image->GetOpaqueColors(), image->GetOpaqueColorCounts(), image->GetOpaqueColorCount(), 256);
    frame.MapToPalette(palette.data(), static_cast<int>(palette.size()), 1);
    image->Optimize(0, palette.data(), static_cast<int>(palette.size()));
  } else {
    image->Optimize(0);
  }
  return image;
}

// n distinct colours, pixel i taking colour i mod n.
inline std::unique_ptr<TGIFimage> MakeColourCountGif(int n) {
  const int width = n < 16 ? 4 : 16;
  const int height = (n + width - 1) / width;
  return MakeGif(width, height, [=](int x, int y) {
    const int i = (y * width + x) % n;
    return MakeColor(std::uint8_t(i * 7), std::uint8_t(255 - i), std::uint8_t(i / 2));
  });
}

// 512 × 512 of random indexes over 256 colours: fills the code table many times over.
inline std::unique_ptr<TGIFimage> MakeNoiseGif() {
  std::mt19937 random(42);
  std::vector<std::uint32_t> pixels(512 * 512);
  for (std::uint32_t& p : pixels) {
    const int i = int(random() % 256);
    p = MakeColor(std::uint8_t(i), std::uint8_t(i ^ 0x55), std::uint8_t(255 - i));
  }
  return MakeGif(512, 512, [&](int x, int y) { return pixels[std::size_t(y) * 512 + std::size_t(x)]; });
}

// A picture with fully transparent pixels (every third one) on two colours.
inline std::unique_ptr<TGIFimage> MakeTransparentGif() {
  return MakeGif(9, 5, [](int x, int y) {
    if ((x + y) % 3 == 0) return TransparentWhite;
    return x < 4 ? MakeColor(200, 10, 10) : MakeColor(10, 10, 200);
  });
}

// A gradient of 40000 colours, quantised to 256.
inline std::unique_ptr<TGIFimage> MakeGradientGif() {
  return MakeGif(200, 200, [](int x, int y) {
    return MakeColor(std::uint8_t(x * 255 / 199), std::uint8_t(y * 255 / 199), std::uint8_t((x + y) / 2));
  }, true);
}

}  // namespace gifsamples
