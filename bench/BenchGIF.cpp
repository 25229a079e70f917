// Times the GIF export chain on a 2000 × 2000 picture of 200,000 colours: colour statistics,
// palette design, mapping, coding and writing; the whole chain beside its target.
#include "BenchTargets.h"

#include "output/KorpGIF.h"
#include "output/Quant.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>

int main() {
  using Clock = std::chrono::steady_clock;
  const int size = 2000;
  // The fixed seed gives the same colours in every run, so times can be compared.
  std::mt19937 random(1);
  std::vector<std::uint32_t> colours(200000);
  // Keeps 24 bits. Two draws may coincide, so the distinct count printed later can be a little
  // under 200,000.
  for (std::uint32_t& c : colours) c = random() & 0xFFFFFF;
  Bitmap bitmap(size, size, PixelFormat::Argb32);
  // Goes through the colours in a cycle: 4,000,000 pixels use each entry 20 times, and the rows
  // repeat every 100. Pixel (5, 101) has index 202,005 and takes entry 2,005, as (5, 1) does.
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x)
      bitmap.SetPixel(x, y, colours[(std::size_t(y) * size + std::size_t(x)) % colours.size()]);

  auto seconds = [](Clock::time_point from) {
    return std::chrono::duration<double>(Clock::now() - from).count();
  };
  // Started once, after the picture is made. Each later reading is a running total, so the report
  // subtracts neighbours, and the last one is the whole chain.
  const auto start = Clock::now();
  TGIFimage image;
  image.SetWidth(size);
  image.SetHeight(size);
  TGIFframe& frame = image.AddFrame();
  frame.LoadFromBitmap(bitmap);
  image.CountColors();
  const double counted = seconds(start);
  const std::uint32_t distinct = image.GetOpaqueColorCount();
  const std::vector<std::uint32_t> palette = QuantizePalette(
      image.GetOpaqueColors(), image.GetOpaqueColorCounts(), image.GetOpaqueColorCount(), 256);
  const double quantised = seconds(start);
  frame.MapToPalette(palette.data(), int(palette.size()), 1);
  const double mapped = seconds(start);
  image.Optimize(0, palette.data(), int(palette.size()));
  const auto path = std::filesystem::temp_directory_path() / "zelm-bench.gif";
  image.SaveToFile(path);
  const double written = seconds(start);
  std::printf("colours %u, palette %zu, file %ju bytes\n", distinct, palette.size(),
              std::uintmax_t(std::filesystem::file_size(path)));
  std::printf("count %.2f s, quantise %.2f s, map %.2f s, code and write %.2f s, total %.2f s\n", counted,
              quantised - counted, mapped - quantised, written - mapped, written);
  // Removed after its size has been printed above.
  std::filesystem::remove(path);
  TBenchTargets targets;
  targets.AtMost("GIF of 2000 x 2000 pixels in 200,000 colours, the whole chain", written, 5.0, "s");
  return targets.Finish();
}
