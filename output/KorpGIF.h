#pragma once
// GIF89a writing: the image and frame classes, the colour statistics of the image, the global
// colour table, LZW coding and decoding, and the file writer.
//
// The export chain: TGIFimage image; image.SetWidth/SetHeight; TGIFframe& frame =
// image.AddFrame(); frame.LoadFromBitmap(bitmap); image.CountColors(); QuantizePalette(
// image.GetOpaqueColors(), image.GetOpaqueColorCounts(), image.GetOpaqueColorCount(), 256);
// frame.MapToPalette(palette, size, 1); image.Optimize(0, palette, size);
// image.SaveToFile(path).
#include "output/RGBAbitmap.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <vector>

// A code stream that does not decode.
class Ecorrupt : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
// A colour table that cannot be made.
class Eoptfail : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The smallest b from 1 to 8 with 2^b >= n (8 for anything above 128).
int ColorBits(int n);
// 2 for n up to 2, else ColorBits(n).
int LZWMinCodeSize(int n);

// The code-table size at which the standard strategy writes a clear code.
constexpr int LZWStandardTableLimit = 4096;

// LZW-codes the index bytes (each below 2^minCodeSize) with codes packed least significant bit
// first; a clear code is written each time the next free code reaches tableLimit. With a null
// output only the bits are counted. Answers the number of bits.
std::int64_t GIFLZWEncode(const std::uint8_t* indexes, std::size_t count, int minCodeSize,
                          int tableLimit, std::vector<std::uint8_t>* output);
// Standard GIF decoding of a code stream into at most maxPixels indexes; stops at the end code
// or the end of the stream. Raises Ecorrupt "Decoder Failed." for a code above the next free
// code and "More pixel data than pixels!" when the stream holds more than maxPixels.
std::vector<std::uint8_t> GIFLZWDecode(const std::uint8_t* stream, std::size_t size,
                                       int minCodeSize, std::size_t maxPixels);

class TBasicFrame : public TRGBAbitmap {
 public:
  int Left = 0;   // the frame's place in the image
  int Top = 0;
  int Delay = 0;  // milliseconds
};

struct GIFColor {
  std::uint8_t red = 0, green = 0, blue = 0;
};
using GIFColorTable = std::array<GIFColor, 256>;

class TGIFimage;

class TGIFframe : public TBasicFrame {
 public:
  static constexpr std::uint32_t NoTransparentIndex = 0xFFFF;

  explicit TGIFframe(TGIFimage& image);

  TGIFimage& Image() const { return *image_; }
  std::uint32_t TransparentIndex = NoTransparentIndex;
  std::uint8_t Disposal = 0;
  std::uint8_t Interlaced = 0;
  bool UsesGlobalTable = true;  // frames of this writer never carry a local table

  // The colour table this frame is coded against and its (power-of-two) size.
  const GIFColorTable& ColorTable() const;
  int ColorTableSize() const;

  // One palette index per pixel, rows from the top: the nearest table entry by squared RGB
  // distance (the transparent index skipped, the first of equal entries), a fully transparent
  // colour taking the transparent index.
  std::vector<std::uint8_t> IndexPixels() const;
  // Codes the pixels once counting bits, then (unless countOnly) writes the code stream with the
  // best strategy; strategy 0 is the standard one. Answers the bit count.
  std::int64_t CompressBest(int strategy, bool countOnly);
  // Rebuilds the pixels from the code stream; Ecorrupt when it does not decode.
  void Decode();

  const std::vector<std::uint8_t>& CodeStream() const { return codeStream_; }
  int MinCodeSize() const { return minCodeSize_; }
  // The image descriptor and the code stream in sub-blocks, appended to `out`.
  void WriteTo(std::vector<std::uint8_t>& out) const;

 private:
  TGIFimage* image_;
  std::vector<std::uint8_t> codeStream_;
  int minCodeSize_ = 0;
  int strategy_ = 0;
  int tableLimit_ = LZWStandardTableLimit;
};

class TBasicImage {
 public:
  virtual ~TBasicImage() = default;
  int Width() const { return width_; }
  int Height() const { return height_; }
  virtual void SetWidth(int width) { width_ = width; }
  virtual void SetHeight(int height) { height_ = height; }
  virtual std::uint32_t GetColorCount() = 0;

 private:
  int width_ = 0;
  int height_ = 0;
};

class TGIFimage : public TBasicImage {
 public:
  TGIFimage();
  ~TGIFimage() override;
  TGIFimage(const TGIFimage&) = delete;
  TGIFimage& operator=(const TGIFimage&) = delete;

  // A new empty frame, owned by the image.
  TGIFframe& AddFrame();
  const std::vector<std::unique_ptr<TGIFframe>>& GetFrames() const { return frames_; }
  TGIFframe& GetFrame(std::size_t index) { return *frames_.at(index); }

  std::uint32_t GetColorCount() override;

  // The colour statistics of the composed frames: fully transparent colours first, then by
  // falling count; transparent white is put in front when a frame has transparency but no
  // colour is fully transparent.
  void CountColors();
  std::uint32_t GetOpaqueColorCount();
  const std::uint32_t* GetOpaqueColors();
  const std::int32_t* GetOpaqueColorCounts();
  // Every histogram colour and count (CountColors first).
  const std::vector<std::uint32_t>& Colors();
  const std::vector<std::int32_t>& ColorCounts();

  // With a palette (at most 256 entries) every frame is mapped onto it; then the colours of the
  // frames make the global table (Eoptfail above 256) and every frame is coded.
  void Optimize(int strategy, const std::uint32_t* palette = nullptr, int paletteSize = 0);
  // The distinct colours of the frames that use the global table, in hash-table order.
  std::vector<std::uint32_t> GetTableColors() const;
  void SettleColorTable();

  const GIFColorTable& GlobalColorTable() const { return globalTable_; }
  int GlobalColorTableSize() const { return globalTableSize_; }
  bool Busy() const { return busy_; }

  // The GIF89a file as bytes; Optimize must have run. Width, height, and every frame's place
  // and size must lie within 1..65535 (std::invalid_argument otherwise).
  std::vector<std::uint8_t> SaveToBytes() const;
  // Writes the file through a temporary file in the same folder that is renamed into place, so
  // a failed write leaves the old file (or none) and no partial one. Raises
  // std::filesystem::filesystem_error on write errors.
  void SaveToFile(const std::filesystem::path& path) const;

 private:
  void ComposeFrame(std::size_t index, TRGBAbitmap& display) const;

  std::vector<std::unique_ptr<TGIFframe>> frames_;
  GIFColorTable globalTable_{};
  int globalTableSize_ = 0;
  bool busy_ = false;
  std::vector<std::uint32_t> colors_;
  std::vector<std::int32_t> counts_;
  std::size_t transparentLeading_ = 0;
  bool statisticsStale_ = true;
};
