// libFuzzer target: the coastline decoder on arbitrary bytes. It must end on any input, read
// nothing outside the bytes and keep the grid layer last.
#include "records/GISclasses.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TGIS set;
  set.LoadFromBytes(std::span<const std::uint8_t>(data, size));
  if (set.layers.Count() < 1 || !set.GridLayer()->grid) std::abort();
  (void)set.MaxCurvePoints();
  set.FreeLoadedLayers();
  return 0;
}
