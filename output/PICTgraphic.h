#pragma once
// TPICTGraphic reads the bitmap images of Macintosh PICT pictures (QuickDraw versions 1 and 2):
// packed bits rectangles (1-bit in version 1, 4- and 8-bit indexed in version 2) and direct
// bits rectangles (16 and 32 bits, the latter with 3 planes R, G, B or 4 planes A, R, G, B).
// Comments, clip regions and headers are skipped; any other drawing opcode is refused.
//
// The file is outside input: every size is checked before it is used, the picture may hold at
// most MaxPixels pixels, colour tables at most 256 entries, and no run writes past its row.
// A damaged file raises EPICTError, never more.
//
// Results: version 1 gives Mono1 (palette white, black); 4- and 8-bit give Indexed8 with the
// file's colour table; 16-bit (5 bits per component) and 32-bit give Argb32, opaque unless the
// file has an alpha plane (transparency = 255 - alpha).
#include "output/Bitmap.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <stdexcept>

class EPICTError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TPICTGraphic {
 public:
  static constexpr std::int64_t MaxPixels = 64'000'000;
  // The picture's first opcode starts here, behind the 512-byte header, size and frame.
  static constexpr std::size_t OpcodeOffset = 522;

  void LoadFromMemory(const std::uint8_t* data, std::size_t size);
  void LoadFromFile(const std::filesystem::path& path);

  const Bitmap& GetBitmap() const { return bitmap_; }
  Bitmap TakeBitmap() { return std::move(bitmap_); }

  // True when the data carry a PICT version opcode at byte 522 (0x0011 0x02FF, or 0x1101): the
  // only sign of the format besides a file's extension.
  static bool HasPICTSignature(const std::uint8_t* data, std::size_t size);

 private:
  Bitmap bitmap_;
};

// Decodes PackBits runs from `packed` into `unpacked`, in units of unitSize bytes (1, or 2 for
// big-endian words copied as they stand). A flag byte f below 0x80 copies f + 1 units, one of
// 0x80 or more repeats the next unit 257 - f times. Runs are cut at the end of either buffer.
// Answers the number of bytes written.
std::size_t UnpackBitsRuns(const std::uint8_t* packed, std::size_t packedSize,
                           std::uint8_t* unpacked, std::size_t unpackedSize, int unitSize);
