// Writes the sample GIF files of the tests into the folder given as argument, for the giftext
// check.
#include "GifSamples.h"

#include <cstdio>
#include <filesystem>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: write_sample_gifs FOLDER\n");
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::filesystem::create_directories(folder);
  try {
    gifsamples::MakeGif(1, 1, [](int, int) { return MakeColor(0, 0, 0); })->SaveToFile(folder / "one.gif");
    for (int n : {2, 3, 4, 129, 256})
      gifsamples::MakeColourCountGif(n)->SaveToFile(folder / ("colors" + std::to_string(n) + ".gif"));
    gifsamples::MakeNoiseGif()->SaveToFile(folder / "noise.gif");
    gifsamples::MakeTransparentGif()->SaveToFile(folder / "transparent.gif");
    gifsamples::MakeGradientGif()->SaveToFile(folder / "gradient.gif");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "write_sample_gifs: %s\n", e.what());
    return 1;
  }
  return 0;
}
