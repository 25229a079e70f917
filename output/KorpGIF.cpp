/*
 * Codes and decodes GIF LZW streams, maps frame pixels to colour-table indexes, gathers colour
 * statistics and writes the GIF89a file. The image owns the frames and the single global table; a
 * frame points back to its image and reads that table when it indexes, codes or decodes. Optimize
 * drives the coding: it maps the frames onto a palette if one is given, settles the table from the
 * colours left, then has the frames compress themselves. SaveToBytes only assembles what is
 * stored, so it must follow Optimize, and pixels changed later reach the file only after another
 * Optimize.
 */
#include "output/KorpGIF.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <numeric>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// ---- LZW ----

int ColorBits(int n) {
  // For n = 5 the powers 2 and 4 are too small and 8 fits, so the answer is 3.
  for (int bits = 1; bits < 8; ++bits)
    if ((1 << bits) >= n) return bits;
  return 8;
}

// A size of 1 would not work: clear and end would be 2 and 3, and the first free code 4 would not
// fit the starting width of 2 bits.
int LZWMinCodeSize(int n) { return n <= 2 ? 2 : ColorBits(n); }

namespace {

// Packs codes into bytes from the low bit up. With a null output it keeps only the bit count,
// which lets the same encoder measure a stream before storage is reserved for it.
class BitWriter {
 public:
  explicit BitWriter(std::vector<std::uint8_t>* output) : output_(output) {}
  void Put(std::uint32_t code, int width) {
    bits_ += width;
    if (!output_) return;
    buffer_ |= std::uint64_t(code) << filled_;
    filled_ += width;
    // Fewer than 8 bits stay behind after the loop, so with codes of at most 12 bits the buffer
    // holds no more than 19.
    while (filled_ >= 8) {
      output_->push_back(static_cast<std::uint8_t>(buffer_ & 0xFF));
      buffer_ >>= 8;
      filled_ -= 8;
    }
  }
  std::int64_t Finish() {
    // The last partial byte is padded with zero bits; the returned count leaves this padding out.
    if (output_ && filled_ > 0) output_->push_back(static_cast<std::uint8_t>(buffer_ & 0xFF));
    filled_ = 0;
    buffer_ = 0;
    return bits_;
  }

 private:
  std::vector<std::uint8_t>* output_;
  std::uint64_t buffer_ = 0;
  int filled_ = 0;
  std::int64_t bits_ = 0;
};

// Codes stay below 4096, so this value cannot be mistaken for one.
constexpr std::uint16_t EmptyCode = 0xFFFF;

}  // namespace

// Extends the current string (prefix) while the dictionary knows it, else writes its code and
// starts again from the new byte. Indexes 1 1 1 at code size 2 give clear 4, then 1, then 6 (the
// new string 1 1), then end 5: four codes of 3 bits, 12 bits in all, stored as 0x8C 0x0B. With no
// indexes only clear and end are written.
std::int64_t GIFLZWEncode(const std::uint8_t* indexes, std::size_t count, int minCodeSize,
                          int tableLimit, std::vector<std::uint8_t>* output) {
  if (minCodeSize < 2 || minCodeSize > 8) throw std::invalid_argument("LZW code size must be 2 to 8");
  // The lower bound leaves room for one new code between two clear codes; the upper one keeps
  // codes within GIF's 12 bits.
  tableLimit = std::clamp(tableLimit, (1 << minCodeSize) + 3, 4096);
  const int clear = 1 << minCodeSize;
  const int end = clear + 1;
  const std::size_t columns = std::size_t(1) << minCodeSize;
  // One row per code, one column per byte value: the code of (row, byte), or EmptyCode.
  std::vector<std::uint16_t> dictionary(4096 * columns, EmptyCode);
  BitWriter writer(output);
  int width = minCodeSize + 1;
  int next = clear + 2;
  writer.Put(clear, width);
  int prefix = -1;
  for (std::size_t i = 0; i < count; ++i) {
    // The mask keeps an index that is too large from reaching into the next row of the dictionary.
    const std::uint8_t byte = static_cast<std::uint8_t>(indexes[i] & (columns - 1));
    if (prefix < 0) {
      prefix = byte;
      continue;
    }
    std::uint16_t& slot = dictionary[std::size_t(prefix) * columns + byte];
    if (slot != EmptyCode) {
      prefix = slot;
      continue;
    }
    slot = static_cast<std::uint16_t>(next);
    // A row is emptied when its code is handed out, so leftovers from before a clear code cannot
    // match. This is why the reset below needs to empty only the rows of the single-byte codes.
    std::fill_n(dictionary.begin() + std::ptrdiff_t(next) * std::ptrdiff_t(columns), columns, EmptyCode);
    writer.Put(static_cast<std::uint32_t>(prefix), width);
    prefix = byte;
    ++next;
    // The width grows one entry later than in the decoder, which adds each entry one code behind.
    // At code size 2, entry 8 makes next 9 here and the following code takes 4 bits; the decoder
    // has then just added entry 7 and reached 8.
    if (next == (1 << width) + 1) ++width;
    if (next >= tableLimit) {
      // The clear code still goes out at the old width, because the decoder resets only after
      // reading it. The prefix is kept: its byte has not been written yet and becomes the first
      // code after the clear.
      writer.Put(clear, width);
      width = minCodeSize + 1;
      std::fill_n(dictionary.begin(), std::size_t(clear) * columns, EmptyCode);
      next = clear + 2;
    }
  }
  if (prefix >= 0) {
    writer.Put(static_cast<std::uint32_t>(prefix), width);
    // A decoder adds a table entry for this last code too and may widen its codes for the one
    // that follows: widen the end code the same way.
    if (next == (1 << width) && width < 12) ++width;
  }
  writer.Put(end, width);
  return writer.Finish();
}

// Each table entry is a previous code plus one byte, so a string is rebuilt by following prefix
// links backwards. The first byte and the length are stored per code, which gives the place to
// start filling and the byte that completes a code not yet in the table.
std::vector<std::uint8_t> GIFLZWDecode(const std::uint8_t* stream, std::size_t size,
                                       int minCodeSize, std::size_t maxPixels) {
  if (minCodeSize < 2 || minCodeSize > 8) throw Ecorrupt("Decoder Failed.");
  const int clear = 1 << minCodeSize;
  const int end = clear + 1;
  std::vector<std::uint16_t> prefix(4096);
  std::vector<std::uint8_t> suffix(4096), first(4096);
  std::vector<std::uint16_t> length(4096);
  for (int code = 0; code < clear; ++code) {
    suffix[code] = first[code] = static_cast<std::uint8_t>(code);
    length[code] = 1;
  }
  std::vector<std::uint8_t> pixels;
  // The reservation is capped at 2^24 so that a huge maxPixels does not claim the memory before
  // any data is decoded.
  pixels.reserve(std::min<std::size_t>(maxPixels, 1 << 24));
  std::vector<std::uint8_t> text(4096);
  int width = minCodeSize + 1;
  int next = clear + 2;
  int previous = -1;
  std::uint64_t buffer = 0;
  int filled = 0;
  std::size_t position = 0;
  for (;;) {
    while (filled < width && position < size) {
      buffer |= std::uint64_t(stream[position++]) << filled;
      filled += 8;
    }
    // Leftover bits too few for a code end the decoding quietly, so the result may hold fewer than
    // maxPixels indexes.
    if (filled < width) break;  // end of the stream
    const int code = static_cast<int>(buffer & ((1u << width) - 1));
    buffer >>= width;
    filled -= width;
    if (code == clear) {
      width = minCodeSize + 1;
      next = clear + 2;
      previous = -1;
      continue;
    }
    if (code == end) break;
    // The first code after a clear must be a single byte, and it adds no entry since there is no
    // previous string to extend.
    if (previous < 0) {
      if (code >= clear) throw Ecorrupt("Decoder Failed.");
      if (pixels.size() >= maxPixels) throw Ecorrupt("More pixel data than pixels!");
      pixels.push_back(static_cast<std::uint8_t>(code));
      previous = code;
      continue;
    }
    if (code > next || (code == next && next >= 4096)) throw Ecorrupt("Decoder Failed.");
    // The string of the code, or for the code not yet in the table the previous string and its
    // first byte.
    const int known = code == next ? previous : code;
    int n = length[known];
    // Fills from the end, because the links lead from the last byte to the first. The length stops
    // the walk, so the prefix of a single-byte code is not used.
    for (int c = known, i = n - 1; i >= 0; --i) {
      text[i] = suffix[c];
      c = prefix[c];
    }
    // In the stream 4, 1, 6, 5 at code size 2, code 6 arrives while next is still 6: the previous
    // string 1 plus its first byte gives 1 1.
    if (code == next) text[n++] = first[previous];
    if (pixels.size() + std::size_t(n) > maxPixels) throw Ecorrupt("More pixel data than pixels!");
    pixels.insert(pixels.end(), text.begin(), text.begin() + n);
    // Once 4096 codes exist the table stays as it is, and decoding goes on at 12 bits until a
    // clear code comes.
    if (next < 4096) {
      prefix[next] = static_cast<std::uint16_t>(previous);
      suffix[next] = text[0];
      first[next] = first[previous];
      length[next] = static_cast<std::uint16_t>(length[previous] + 1);
      ++next;
      if (next == (1 << width) && width < 12) ++width;
    }
    previous = code;
  }
  return pixels;
}

// ---- TGIFframe ----

TGIFframe::TGIFframe(TGIFimage& image) : image_(&image) {}

const GIFColorTable& TGIFframe::ColorTable() const { return image_->GlobalColorTable(); }
// Before the table is settled its size is 0; the minimum of 2 still gives a valid code size.
int TGIFframe::ColorTableSize() const { return std::max(image_->GlobalColorTableSize(), 2); }

std::vector<std::uint8_t> TGIFframe::IndexPixels() const {
  const GIFColorTable& table = ColorTable();
  const int tableSize = ColorTableSize();
  THashTable histogram;
  AddToHistogram(histogram);
  std::vector<std::uint32_t> colors;
  std::vector<std::int32_t> counts;
  histogram.GetColors(colors, counts);
  for (std::uint32_t color : colors) {
    // The count field is reused to hold the colour's table index. The nearest entry is thus
    // searched once per distinct colour, and the pixel loop below only looks it up.
    THashTable::Entry* entry = histogram.Find(color);
    // NoTransparentIndex lies above any table size, so without a transparent entry such a colour
    // falls through to the nearest-colour search.
    if (ColorTransparency(color) == 255 && TransparentIndex < std::uint32_t(tableSize)) {
      entry->count = static_cast<std::int32_t>(TransparentIndex);
      continue;
    }
    int best = 0;
    std::int64_t bestDistance = -1;
    for (int i = 0; i < tableSize; ++i) {
      if (std::uint32_t(i) == TransparentIndex) continue;
      const int dr = int(ColorRed(color)) - table[i].red;
      const int dg = int(ColorGreen(color)) - table[i].green;
      const int db = int(ColorBlue(color)) - table[i].blue;
      const std::int64_t distance = dr * dr + dg * dg + db * db;
      if (bestDistance < 0 || distance < bestDistance) {
        bestDistance = distance;
        best = i;
        if (distance == 0) break;
      }
    }
    entry->count = best;
  }
  std::vector<std::uint8_t> indexes(std::size_t(Width()) * std::size_t(Height()));
  const std::uint32_t* pixels = Pixels();
  // Relies on AddToHistogram having entered the colour of each pixel; the result of Find is not
  // checked for null.
  for (std::size_t i = 0; i < indexes.size(); ++i)
    indexes[i] = static_cast<std::uint8_t>(histogram.Find(pixels[i])->count);
  return indexes;
}

std::int64_t TGIFframe::CompressBest(int strategy, bool countOnly) {
  (void)strategy;  // only the standard strategy exists: a clear code whenever the table fills
  const std::vector<std::uint8_t> indexes = IndexPixels();
  const int minCodeSize = LZWMinCodeSize(ColorTableSize());
  // The first pass only counts, so that the stream can be reserved at its exact size: 12 bits need
  // (12 + 7) / 8 = 2 bytes.
  const std::int64_t bits =
      GIFLZWEncode(indexes.data(), indexes.size(), minCodeSize, LZWStandardTableLimit, nullptr);
  if (countOnly) return bits;
  std::vector<std::uint8_t> stream;
  stream.reserve(static_cast<std::size_t>((bits + 7) / 8));
  GIFLZWEncode(indexes.data(), indexes.size(), minCodeSize, LZWStandardTableLimit, &stream);
  codeStream_ = std::move(stream);
  minCodeSize_ = minCodeSize;
  strategy_ = 0;
  tableLimit_ = LZWStandardTableLimit;
  return bits;
}

void TGIFframe::Decode() {
  const std::size_t pixelCount = std::size_t(Width()) * std::size_t(Height());
  const std::vector<std::uint8_t> indexes =
      GIFLZWDecode(codeStream_.data(), codeStream_.size(), minCodeSize_, pixelCount);
  const GIFColorTable& table = ColorTable();
  std::uint32_t* pixels = Pixels();
  // Only decoded indexes are written back: a stream that ends early leaves the remaining pixels
  // untouched.
  for (std::size_t i = 0; i < indexes.size(); ++i) {
    const std::uint8_t index = indexes[i];
    pixels[i] = index == TransparentIndex
                    ? TransparentWhite
                    : MakeColor(table[index].red, table[index].green, table[index].blue);
  }
  Changed();
}

namespace {

void PutWord(std::vector<std::uint8_t>& out, int value) {
  out.push_back(static_cast<std::uint8_t>(value & 0xFF));
  out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

bool FitsWord(int value, int lowest) { return value >= lowest && value <= 65535; }

int Log2(int powerOfTwo) {
  int bits = 0;
  while ((1 << bits) < powerOfTwo) ++bits;
  return bits;
}

}  // namespace

void TGIFframe::WriteTo(std::vector<std::uint8_t>& out) const {
  if (!FitsWord(Left, 0) || !FitsWord(Top, 0) || !FitsWord(Width(), 1) || !FitsWord(Height(), 1))
    throw std::invalid_argument("GIF frames must lie within 1 to 65535 pixels");
  // CompressBest sets a code size of at least 2, so 0 means that no stream has been made.
  if (minCodeSize_ == 0) throw std::logic_error("GIF frame is not coded yet");
  out.push_back(0x2C);
  PutWord(out, Left);
  PutWord(out, Top);
  PutWord(out, Width());
  PutWord(out, Height());
  // No local colour table, not interlaced: the size bits stay 0 as well.
  out.push_back(0x00);
  out.push_back(static_cast<std::uint8_t>(minCodeSize_));
  // A sub-block carries its length in one byte, hence at most 255 bytes each: 600 bytes become
  // blocks of 255, 255 and 90. The zero length written after the loop ends the list.
  for (std::size_t offset = 0; offset < codeStream_.size(); offset += 255) {
    const std::size_t block = std::min<std::size_t>(255, codeStream_.size() - offset);
    out.push_back(static_cast<std::uint8_t>(block));
    out.insert(out.end(), codeStream_.begin() + std::ptrdiff_t(offset),
               codeStream_.begin() + std::ptrdiff_t(offset + block));
  }
  out.push_back(0x00);
}

// ---- TGIFimage ----

TGIFimage::TGIFimage() = default;
TGIFimage::~TGIFimage() = default;

TGIFframe& TGIFimage::AddFrame() {
  // Frames are held by pointer, so references returned earlier stay valid when the vector grows.
  frames_.push_back(std::make_unique<TGIFframe>(*this));
  statisticsStale_ = true;
  return *frames_.back();
}

std::uint32_t TGIFimage::GetColorCount() {
  CountColors();
  return static_cast<std::uint32_t>(colors_.size());
}

void TGIFimage::ComposeFrame(std::size_t index, TRGBAbitmap& display) const {
  const TGIFframe& frame = *frames_[index];
  frame.DrawTo(frame.Left, frame.Top, display);
}

void TGIFimage::CountColors() {
  // The flag is set by AddFrame and by Optimize with a palette, so the image size and the frame
  // pixels must be in place before the first count.
  if (!statisticsStale_) return;
  TRGBAbitmap display(std::max(Width(), 0), std::max(Height(), 0));
  display.Clear();
  THashTable histogram;
  bool anyTransparency = false;
  for (std::size_t i = 0; i < frames_.size(); ++i) {
    // The display is not cleared between frames: each is drawn over the ones before it, and the
    // whole display is counted after each step.
    ComposeFrame(i, display);
    display.AddToHistogram(histogram);
    anyTransparency = anyTransparency || frames_[i]->HasTransparency();
  }
  std::vector<std::uint32_t> colors;
  std::vector<std::int32_t> counts;
  histogram.GetColors(colors, counts);
  std::vector<std::size_t> order(colors.size());
  std::iota(order.begin(), order.end(), std::size_t(0));
  // Fully transparent entries first, then by falling count; the order among equal counts does
  // not matter.
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    const bool clearA = ColorTransparency(colors[a]) == 255;
    const bool clearB = ColorTransparency(colors[b]) == 255;
    if (clearA != clearB) return clearA;
    return counts[a] > counts[b];
  });
  colors_.clear();
  counts_.clear();
  colors_.reserve(order.size() + 1);
  counts_.reserve(order.size() + 1);
  const bool firstIsClear = !order.empty() && ColorTransparency(colors[order[0]]) == 255;
  if (!firstIsClear && anyTransparency) {
    colors_.push_back(TransparentWhite);
    counts_.push_back(1);
  }
  for (std::size_t i : order) {
    colors_.push_back(colors[i]);
    counts_.push_back(counts[i]);
  }
  transparentLeading_ = 0;
  // The sort put the transparent colours in front, so skipping this run leaves exactly the opaque
  // ones for the GetOpaque methods.
  while (transparentLeading_ < colors_.size() && ColorTransparency(colors_[transparentLeading_]) == 255)
    ++transparentLeading_;
  statisticsStale_ = false;
}

std::uint32_t TGIFimage::GetOpaqueColorCount() {
  CountColors();
  return static_cast<std::uint32_t>(colors_.size() - transparentLeading_);
}

const std::uint32_t* TGIFimage::GetOpaqueColors() {
  CountColors();
  return colors_.data() + transparentLeading_;
}

const std::int32_t* TGIFimage::GetOpaqueColorCounts() {
  CountColors();
  return counts_.data() + transparentLeading_;
}

const std::vector<std::uint32_t>& TGIFimage::Colors() {
  CountColors();
  return colors_;
}

const std::vector<std::int32_t>& TGIFimage::ColorCounts() {
  CountColors();
  return counts_;
}

std::vector<std::uint32_t> TGIFimage::GetTableColors() const {
  THashTable histogram;
  for (const auto& frame : frames_)
    if (frame->UsesGlobalTable) frame->AddToHistogram(histogram);
  std::vector<std::uint32_t> colors;
  std::vector<std::int32_t> counts;
  histogram.GetColors(colors, counts);
  return colors;
}

// Builds the table from the colours the frames really contain, replacing the entries, size and
// transparent index that Optimize set from the palette. A palette of 200 colours of which 5 are
// used ends as a table of 8 entries. The frames must be coded afterwards, since their indexes
// refer to this order.
void TGIFimage::SettleColorTable() {
  const std::vector<std::uint32_t> colors = GetTableColors();
  if (colors.size() > 256)
    throw Eoptfail("Optimizer failed. Too many colors left for Global color Table.");
  std::uint32_t transparentIndex = TGIFframe::NoTransparentIndex;
  for (std::size_t i = 0; i < colors.size(); ++i) {
    if (ColorTransparency(colors[i]) == 255) {
      globalTable_[i] = GIFColor{255, 255, 255};
      transparentIndex = static_cast<std::uint32_t>(i);
    } else {
      globalTable_[i] = GIFColor{ColorRed(colors[i]), ColorGreen(colors[i]), ColorBlue(colors[i])};
    }
  }
  globalTableSize_ = 1 << ColorBits(static_cast<int>(colors.size()));
  for (auto& frame : frames_)
    if (frame->UsesGlobalTable) frame->TransparentIndex = transparentIndex;
}

void TGIFimage::Optimize(int strategy, const std::uint32_t* palette, int paletteSize) {
  // The guard resets busy_ also when an exception leaves the method.
  struct BusyGuard {
    bool& flag;
    explicit BusyGuard(bool& f) : flag(f) { flag = true; }
    ~BusyGuard() { flag = false; }
  } guard(busy_);
  if (palette && paletteSize > 0) {
    if (paletteSize > 256) throw Eoptfail("Optimizer failed. Too many colors left for Global color Table.");
    std::uint32_t transparentIndex = TGIFframe::NoTransparentIndex;
    for (int i = 0; i < paletteSize; ++i) {
      globalTable_[i] = GIFColor{ColorRed(palette[i]), ColorGreen(palette[i]), ColorBlue(palette[i])};
      if (ColorTransparency(palette[i]) == 255) transparentIndex = static_cast<std::uint32_t>(i);
    }
    for (auto& frame : frames_) {
      // Mapping first brings the frames down to the palette's colours, so that SettleColorTable
      // stays within its 256 entries.
      frame->MapToPalette(palette, paletteSize, 1);
      frame->UsesGlobalTable = true;
      frame->TransparentIndex = transparentIndex;
    }
    statisticsStale_ = true;
  }
  SettleColorTable();
  for (auto& frame : frames_) frame->CompressBest(strategy, false);
}

std::vector<std::uint8_t> TGIFimage::SaveToBytes() const {
  if (!FitsWord(Width(), 1) || !FitsWord(Height(), 1))
    throw std::invalid_argument("GIF width and height must be 1 to 65535 pixels");
  // A settled table has at least 2 entries, even for an image without frames.
  if (globalTableSize_ < 2) throw std::logic_error("GIF colour table is not settled yet");
  std::vector<std::uint8_t> out = {'G', 'I', 'F', '8', '9', 'a'};
  out.reserve(64 + std::size_t(globalTableSize_) * 3);
  PutWord(out, Width());
  PutWord(out, Height());
  // The high bits announce a global table and 8 bits per colour channel; the low three hold the
  // exponent less one. A table of 8 entries gives 0xF0 + 3 - 1 = 0xF2.
  out.push_back(static_cast<std::uint8_t>(0xF0 + Log2(globalTableSize_) - 1));
  out.push_back(0);  // background colour index
  out.push_back(0);  // pixel aspect ratio
  for (int i = 0; i < globalTableSize_; ++i) {
    out.push_back(globalTable_[i].red);
    out.push_back(globalTable_[i].green);
    out.push_back(globalTable_[i].blue);
  }
  for (const auto& frame : frames_) frame->WriteTo(out);
  out.push_back(0x3B);
  return out;
}

void TGIFimage::SaveToFile(const std::filesystem::path& path) const {
  // The bytes are made first, so an image that cannot be saved raises its error before the disk is
  // touched.
  const std::vector<std::uint8_t> bytes = SaveToBytes();
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
  // For out/a.gif the pattern is out/.a.gif.XXXXXX; mkstemp replaces the X's in place, so the
  // string must be writable. The same folder keeps the rename within one file system.
  std::string pattern = (folder / ("." + path.filename().string() + ".XXXXXX")).string();
  auto fail = [&](const char* what, int error) {
    throw std::filesystem::filesystem_error(what, path, std::error_code(error, std::generic_category()));
  };
  const int fd = ::mkstemp(pattern.data());
  if (fd < 0) fail("Cannot create the GIF file", errno);
  const std::filesystem::path temporary = pattern;
  std::size_t written = 0;
  while (written < bytes.size()) {
    // A write may take only part of the bytes, so the loop goes on from where it stopped, and an
    // interrupted call is repeated.
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      // errno is saved before the cleanup calls, which may overwrite it.
      const int error = errno;
      ::close(fd);
      std::error_code ignored;
      std::filesystem::remove(temporary, ignored);
      fail("Cannot write the GIF file", error);
    }
    written += static_cast<std::size_t>(n);
  }
  // The data is flushed before the rename so that the final name does not come to stand for
  // unwritten contents. mkstemp creates the file for its owner only, hence the change of mode.
  if (::fsync(fd) != 0 || ::fchmod(fd, 0644) != 0) {
    const int error = errno;
    ::close(fd);
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
    fail("Cannot write the GIF file", error);
  }
  if (::close(fd) != 0) {
    const int error = errno;
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
    fail("Cannot write the GIF file", error);
  }
  std::error_code renameError;
  std::filesystem::rename(temporary, path, renameError);
  if (renameError) {
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
    throw std::filesystem::filesystem_error("Cannot write the GIF file", path, renameError);
  }
}
