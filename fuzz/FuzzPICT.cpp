// libFuzzer target: the PICT reader on arbitrary bytes. Any outcome but EPICTError or a bitmap
// (a crash, a hang, a leak, an out-of-bounds access) is a fault.
#include "output/PICTgraphic.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TPICTGraphic picture;
  try {
    picture.LoadFromMemory(data, size);
    const Bitmap& bitmap = picture.GetBitmap();
    if (!bitmap.IsEmpty()) (void)bitmap.PixelColor(bitmap.Width() - 1, bitmap.Height() - 1);
  } catch (const EPICTError&) {
  }
  return 0;
}
