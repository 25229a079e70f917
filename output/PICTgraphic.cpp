/*
 * Decodes a PICT picture into a Bitmap in one forward pass over the data. The loading calls hand
 * the whole file in memory to a PictReader, whose Read loop takes opcode after opcode; for a
 * bitmap opcode ReadPixelData reads the headers, has PrepareBitmap make the target, unpacks the
 * rows with UnpackBitsRuns and lets StoreRow convert them. The reader's methods share position_,
 * so they must be called in the order in which the fields stand in the file. Damaged data end the
 * pass with EPICTError, and the graphic's previous bitmap is replaced only after a complete read.
 */
#include "output/PICTgraphic.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// With unitSize 1 the bytes 02 0A 0B 0C FE 07 give 0A 0B 0C 07 07 07: flag 02 copies three bytes,
// flag FE (254) repeats 07 257 - 254 = 3 times.
std::size_t UnpackBitsRuns(const std::uint8_t* packed, std::size_t packedSize,
                           std::uint8_t* unpacked, std::size_t unpackedSize, int unitSize) {
  const std::size_t unit = unitSize == 2 ? 2 : 1;
  std::size_t in = 0, out = 0;
  while (in < packedSize && out < unpackedSize) {
    const std::uint8_t flag = packed[in++];
    if (flag < 0x80) {
      const std::size_t bytes = (std::size_t(flag) + 1) * unit;
      // in never passes packedSize and out never passes unpackedSize, so these unsigned
      // subtractions cannot wrap.
      const std::size_t available = std::min({bytes, packedSize - in, unpackedSize - out});
      std::copy_n(packed + in, available, unpacked + out);
      in += std::min(bytes, packedSize - in);
      out += available;
    } else {
      const std::size_t repeats = 257 - std::size_t(flag);
      // A repeat run needs one whole unit; half a word at the end of the input stops the decoding.
      if (packedSize - in < unit) break;
      for (std::size_t r = 0; r < repeats && out < unpackedSize; ++r)
        for (std::size_t b = 0; b < unit && out < unpackedSize; ++b) unpacked[out++] = packed[in + b];
      in += unit;
    }
  }
  return out;
}

namespace {

// to_chars writes lower case without leading zeros, hence the two steps after it: Hex(0x9A, 4)
// gives 009A. digits is a minimum, longer values are not cut.
std::string Hex(std::size_t value, int digits) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, 16);
  std::string text(buffer, result.ptr);
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (text.size() < std::size_t(digits)) text.insert(0, std::size_t(digits) - text.size(), '0');
  return text;
}

struct Rect {
  int top, left, bottom, right;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
};

// Borrows the data and the target bitmap, so both must outlive it. Serves a single Read, because
// byteOpcodes_ and haveBitmap_ are not reset.
class PictReader {
 public:
  PictReader(const std::uint8_t* data, std::size_t size, Bitmap& bitmap)
      : data_(data), size_(size), bitmap_(bitmap) {}

  void Read() {
    // 512 plus the 2-byte size and the 8-byte frame leads to OpcodeOffset, 522.
    position_ = 512;
    Skip(2);  // version 1 picture size
    frame_ = ReadRect();
    bool done = false;
    while (!done) {
      // The first opcode is read as a word. A version 1 file starts with the bytes 11 01, read as
      // 0x1101, and changes to one-byte opcodes from there; version 2 starts with 0x0011 and stays
      // with words.
      const int opcode = byteOpcodes_ ? U8() : U16();
      switch (opcode) {
        case 0x0000: break;
        case 0x0001: {  // clip region
          const int regionSize = U16();
          // The size includes its own two bytes; a smaller one would wrap in the subtraction
          // below.
          if (regionSize < 2) throw EPICTError("PICT clip region is damaged");
          Skip(std::size_t(regionSize) - 2);
          break;
        }
        case 0x0011:
          if (U16() != 0x02FF) throw EPICTError("PICT file is not extended version 2");
          break;
        case 0x0098:
        case 0x009A:
          // Direct pixels depend on the depth fields that ReadPixelData reads only with word
          // opcodes.
          if (opcode == 0x009A && byteOpcodes_) UnknownOpcode(opcode);
          ReadPixelData(opcode);
          break;
        case 0x00A1: {  // long comment
          Skip(2);
          const std::size_t commentSize = U16();
          Skip(commentSize);
          if (!byteOpcodes_ && (commentSize & 1)) Skip(1);  // opcodes are word-aligned
          break;
        }
        case 0x0C00: Skip(24); break;
        case 0x1101: byteOpcodes_ = true; break;
        case 0x00FF: done = true; break;
        default: UnknownOpcode(opcode);
      }
    }
    if (!haveBitmap_) throw EPICTError("PICT file holds no bitmap image");
  }

 private:
  [[noreturn]] void UnknownOpcode(int opcode) const {
    // position_ already lies behind the opcode: a bad word opcode at 522 is reported with address
    // 020C, which is 524.
    throw EPICTError("unknown opcode: " + Hex(std::size_t(opcode), 4) + "  (ADR: " + Hex(position_, 4));
  }

  void Need(std::size_t count) const {
    // The min keeps the difference from wrapping when position_ lies beyond the data, as after the
    // jump to 512 in a shorter file; nothing is left then and the first read throws.
    if (count > size_ - std::min(position_, size_)) throw EPICTError("PICT file ends unexpectedly");
  }
  void Skip(std::size_t count) {
    Need(count);
    position_ += count;
  }
  int U8() {
    Need(1);
    return data_[position_++];
  }
  int U16() {
    Need(2);
    const int value = (data_[position_] << 8) | data_[position_ + 1];
    position_ += 2;
    return value;
  }
  int S16() {
    const int value = U16();
    // Two's complement by hand: 0xFFFE is 65534 - 65536 = -2.
    return value >= 0x8000 ? value - 0x10000 : value;
  }
  Rect ReadRect() {
    Rect rect;
    rect.top = S16();
    rect.left = S16();
    rect.bottom = S16();
    rect.right = S16();
    return rect;
  }

  void ReadPixelData(int opcode) {
    if (opcode == 0x009A) Skip(4);  // base address
    // The top bit is a flag and not part of the length: 0x8050 means 80 bytes.
    const std::size_t rowBytes = std::size_t(U16() & 0x7FFF);
    const Rect bounds = ReadRect();
    int pixelSize = 0, componentCount = 0;
    if (!byteOpcodes_) {
      int words[18];
      for (int& word : words) word = U16();
      pixelSize = words[9];
      componentCount = words[10];
    }
    // The mode steers the rest: 0 is 1-bit, 1 is 4-bit, 2 is 8-bit, 3 is 16-bit and 4 is 32-bit in
    // planes. It stays -1 for a depth that does not fit the opcode.
    int mode = -1;
    if (byteOpcodes_) {
      mode = 0;
    } else if (opcode == 0x0098) {
      if (pixelSize == 4) mode = 1;
      if (pixelSize == 8) mode = 2;
    } else {
      if (pixelSize == 16) mode = 3;
      if (pixelSize == 32) mode = 4;
    }
    if (mode < 0)
      throw EPICTError("unknown pixel encoding. Pixeldepth=" + std::to_string(pixelSize) +
                       " Packtype=" + std::to_string(componentCount));
    std::vector<std::uint32_t> palette;
    if (mode == 1 || mode == 2) {
      Skip(6);  // seed and flags
      // The file stores the count less one, so 255 stands for 256 entries.
      const std::size_t entries = std::size_t(U16()) + 1;
      if (entries > 256) throw EPICTError("PICT colour table has more than 256 entries");
      for (std::size_t i = 0; i < entries; ++i) {
        U16();  // value
        // Components are 16 bits wide and the high byte is kept. The initialisers run from left to
        // right, which matches the file's order.
        const int red = U16() >> 8, green = U16() >> 8, blue = U16() >> 8;
        palette.push_back(MakeColor(std::uint8_t(red), std::uint8_t(green), std::uint8_t(blue)));
      }
    }
    Skip(18);  // source and destination rectangles, transfer mode

    // Sides can reach 65535, whose product does not fit 32 bits, so the limit is tested in 64 bits
    // and before the bitmap is allocated.
    const std::int64_t frameWidth = frame_.Width(), frameHeight = frame_.Height();
    if (frameWidth <= 0 || frameHeight <= 0 || frameWidth * frameHeight > TPICTGraphic::MaxPixels)
      throw EPICTError("PICT picture frame is empty or too large");
    // A negative width would become a huge size below. Zero is accepted and stores no pixels.
    if (bounds.Width() < 0 || bounds.Height() < 0) throw EPICTError("PICT bitmap bounds are damaged");
    PrepareBitmap(mode, static_cast<int>(frameWidth), static_cast<int>(frameHeight), palette);

    const std::size_t boundsWidth = std::size_t(bounds.Width());
    const int planes = componentCount == 4 ? 4 : 3;
    std::size_t unpackedSize = 0;
    switch (mode) {
      case 0: unpackedSize = (boundsWidth + 7) / 8; break;
      case 1: unpackedSize = (boundsWidth + 1) / 2; break;
      case 2: unpackedSize = boundsWidth; break;
      case 3: unpackedSize = 2 * boundsWidth; break;
      case 4: unpackedSize = std::size_t(planes) * boundsWidth; break;
    }
    std::vector<std::uint8_t> unpacked(std::max<std::size_t>(unpackedSize, 1));
    const std::size_t rowBufferSize = rowBytes + 10;
    const int pixels = static_cast<int>(std::min<std::int64_t>(std::int64_t(boundsWidth), frameWidth));
    for (int row = 0; row < bounds.Height(); ++row) {
      // Row lengths take one byte up to 250 row bytes and a word above that.
      const std::size_t count = rowBytes <= 250 ? std::size_t(U8()) : std::size_t(U16());
      if (count > rowBufferSize) throw EPICTError("PICT row data are longer than the row");
      Need(count);
      // A row whose runs end early is left with zeros instead of pixels of the row before.
      std::fill(unpacked.begin(), unpacked.end(), 0);
      UnpackBitsRuns(data_ + position_, count, unpacked.data(), unpackedSize, mode == 3 ? 2 : 1);
      position_ += count;
      // Rows below the frame are still read, so that position_ reaches the next opcode.
      if (row < frameHeight) StoreRow(mode, row, unpacked.data(), pixels, boundsWidth, planes);
    }
    if (!byteOpcodes_ && (position_ & 1)) Skip(1);
    haveBitmap_ = true;
  }

  void PrepareBitmap(int mode, int width, int height, std::vector<std::uint32_t>& palette) {
    const PixelFormat format =
        mode == 0 ? PixelFormat::Mono1 : (mode <= 2 ? PixelFormat::Indexed8 : PixelFormat::Argb32);
    // A further image of the same format and size is drawn over the earlier one from the top left
    // corner; any other replaces the bitmap.
    if (!haveBitmap_ || bitmap_.Format() != format || bitmap_.Width() != width ||
        bitmap_.Height() != height)
      bitmap_ = Bitmap(width, height, format);
    if (mode == 0) bitmap_.SetPalette({MakeColor(255, 255, 255), MakeColor(0, 0, 0)});
    if (mode == 1 || mode == 2) bitmap_.SetPalette(std::move(palette));
  }

  void StoreRow(int mode, int row, const std::uint8_t* source, int pixels, std::size_t boundsWidth,
                int planes) {
    switch (mode) {
      case 0: std::copy_n(source, (std::size_t(pixels) + 7) / 8, bitmap_.Row(row)); break;
      case 1: {
        std::uint8_t* target = bitmap_.Row(row);
        // The high half of a byte is the left pixel: 0xA3 gives indexes 10 and 3.
        for (int x = 0; x < pixels; ++x)
          target[x] = (x & 1) ? (source[x >> 1] & 0x0F) : (source[x >> 1] >> 4);
        break;
      }
      case 2: std::copy_n(source, std::size_t(pixels), bitmap_.Row(row)); break;
      case 3: {
        std::uint32_t* target = bitmap_.Row32(row);
        for (int x = 0; x < pixels; ++x) {
          const int word = (source[2 * x] << 8) | source[2 * x + 1];
          // Repeating the top bits spreads 0 to 31 over 0 to 255: 31 gives 248 | 7 = 255, 16 gives
          // 128 | 4 = 132.
          auto expand = [](int five) { return std::uint8_t((five << 3) | (five >> 2)); };
          target[x] = MakeColor(expand((word >> 10) & 31), expand((word >> 5) & 31), expand(word & 31));
        }
        break;
      }
      case 4: {
        std::uint32_t* target = bitmap_.Row32(row);
        // Each plane is as wide as the bounds, even if fewer pixels are kept: with 10 pixels and 4
        // planes red starts at 10, green at 20, blue at 30.
        const std::uint8_t* red = source + (planes == 4 ? boundsWidth : 0);
        const std::uint8_t* green = red + boundsWidth;
        const std::uint8_t* blue = green + boundsWidth;
        for (int x = 0; x < pixels; ++x) {
          const std::uint8_t clear = planes == 4 ? std::uint8_t(255 - source[x]) : 0;
          target[x] = MakeColor(red[x], green[x], blue[x], clear);
        }
        break;
      }
    }
  }

  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t position_ = 0;
  Bitmap& bitmap_;
  Rect frame_{};
  bool byteOpcodes_ = false;
  bool haveBitmap_ = false;
};

}  // namespace

// Version 1 needs 524 bytes for its two-byte sign, version 2 needs 526.
bool TPICTGraphic::HasPICTSignature(const std::uint8_t* data, std::size_t size) {
  if (!data || size < OpcodeOffset + 2) return false;
  const std::uint8_t* p = data + OpcodeOffset;
  if (p[0] == 0x11 && p[1] == 0x01) return true;
  return size >= OpcodeOffset + 4 && p[0] == 0x00 && p[1] == 0x11 && p[2] == 0x02 && p[3] == 0xFF;
}

void TPICTGraphic::LoadFromMemory(const std::uint8_t* data, std::size_t size) {
  Bitmap bitmap;
  // Null data count as empty, so Read throws before touching them.
  PictReader reader(data, data ? size : 0, bitmap);
  reader.Read();
  bitmap_ = std::move(bitmap);
}

void TPICTGraphic::LoadFromFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw EPICTError("Cannot open the PICT file " + path.string());
  std::vector<std::uint8_t> data((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (file.bad()) throw EPICTError("Cannot read the PICT file " + path.string());
  LoadFromMemory(data.data(), data.size());
}
