/*
 * Holds pixels in three formats and recycles large buffers. The sizing constructor checks the
 * dimensions and takes 32-bit words through TakeWords; the owning pointer's release object
 * remembers the buffer's capacity and, when the pointer lets go, hands a buffer of suitable size
 * to a process-wide pool that later TakeWords calls draw from. Colours are read in two steps, the
 * stored value from GetPixel and then the palette in PixelColor, and ConvertedTo builds on that.
 * The pool is guarded by its mutex, while a Bitmap has no lock of its own.
 */
#include "output/Bitmap.h"

#include "model/Numbers.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

double ClampOpacity(double opacity) {
  if (!(opacity > 0.0)) return 0.0;  // also NaN
  return opacity < 1.0 ? opacity : 1.0;
}

std::uint8_t OpacityToByte(double opacity) {
  // An opacity of 0.5 gives 127.5, which rounds to the even 128.
  return static_cast<std::uint8_t>(RoundHalfEven(ClampOpacity(opacity) * 255.0));
}

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPoolWords = false;  // the sanitizer sees every buffer come and go
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPoolWords = false;
#else
constexpr bool kPoolWords = true;
#endif
#else
constexpr bool kPoolWords = true;
#endif

// Buffers from 256 KiB to 32 MiB are kept, at most 64 MiB in all.
constexpr std::size_t kPooledFrom = std::size_t(64) << 10;  // words
constexpr std::size_t kPooledUpTo = std::size_t(8) << 20;
constexpr std::size_t kPoolBudget = std::size_t(16) << 20;

// The mutex guards both other fields. `words` is the sum of the capacities in `free`, so whoever
// adds or removes an entry must adjust it under the same lock.
struct TWordPool {
  std::mutex mutex;
  std::vector<std::pair<std::uint32_t*, std::size_t>> free;  // oldest first
  std::size_t words = 0;
};

TWordPool& WordPool() {
  static TWordPool* pool = new TWordPool;  // never freed: bitmaps may go after the statics
  return *pool;
}

}  // namespace

// Returns a buffer of at least `words` words, from the pool if one fits, else from the heap. A
// request for 0 still gets one word, so the pointer is not null. With `zeroed` false the contents
// are undefined and the caller must overwrite them.
Bitmap::Words Bitmap::TakeWords(std::size_t words, bool zeroed) {
  if (words == 0) words = 1;
  if (kPoolWords && words >= kPooledFrom && words <= kPooledUpTo) {
    TWordPool& pool = WordPool();
    std::uint32_t* found = nullptr;
    std::size_t capacity = 0;
    {
      std::lock_guard lock(pool.mutex);
      // The smallest that holds the words without being more than twice as large.
      auto best = pool.free.end();
      // A request for 100000 words accepts capacities from 100000 to 200000; a larger buffer stays
      // in the pool, so small bitmaps do not tie up big memory.
      for (auto it = pool.free.begin(); it != pool.free.end(); ++it)
        if (it->second >= words && it->second <= 2 * words && (best == pool.free.end() || it->second < best->second))
          best = it;
      if (best != pool.free.end()) {
        found = best->first;
        capacity = best->second;
        pool.words -= capacity;
        pool.free.erase(best);
      }
    }
    if (found) {
      // Done after the lock is released, so clearing megabytes does not hold up other threads.
      // Words beyond the request keep their old contents.
      if (zeroed) std::memset(found, 0, words * 4);
      // Carries the real capacity rather than the requested size; otherwise the pool would record
      // the buffer as smaller when it comes back.
      return Words(found, BitmapWordsRelease{capacity});
    }
    return Words(zeroed ? new std::uint32_t[words]() : new std::uint32_t[words], BitmapWordsRelease{words});
  }
  return Words(zeroed ? new std::uint32_t[words]() : new std::uint32_t[words], BitmapWordsRelease{words});
}

void BitmapWordsRelease::operator()(std::uint32_t* words) const {
  if (!words) return;
  if (kPoolWords && capacity >= kPooledFrom && capacity <= kPooledUpTo) {
    TWordPool& pool = WordPool();
    std::lock_guard lock(pool.mutex);
    // The release also runs inside destructors and noexcept moves, where an escaping exception
    // would end the program.
    try {
      pool.free.emplace_back(words, capacity);
    } catch (...) {
      delete[] words;  // no room for the entry: the buffer goes to the heap
      return;
    }
    pool.words += capacity;
    // Drops the oldest buffers first. One buffer is at most half the budget, so the one just added
    // survives: with two of 8 Mi words kept, a third pushes out the first.
    while (pool.words > kPoolBudget && !pool.free.empty()) {
      delete[] pool.free.front().first;
      pool.words -= pool.free.front().second;
      pool.free.erase(pool.free.begin());
    }
    return;
  }
  delete[] words;
}

std::size_t Bitmap::BytesPerRowFor(int width, PixelFormat format) {
  const auto w = static_cast<std::size_t>(width);
  switch (format) {
    case PixelFormat::Mono1: return (w + 7) / 8;
    case PixelFormat::Indexed8: return w;
    case PixelFormat::Argb32: return w * 4;
  }
  return 0;
}

std::vector<std::uint32_t> Bitmap::DefaultPalette(PixelFormat format) {
  std::vector<std::uint32_t> palette;
  if (format == PixelFormat::Mono1) {
    palette = {MakeColor(0, 0, 0), MakeColor(255, 255, 255)};
  } else if (format == PixelFormat::Indexed8) {
    palette.resize(256);
    for (int i = 0; i < 256; ++i) palette[i] = MakeColor(i, i, i);
  }
  return palette;
}

Bitmap::Bitmap() = default;

Bitmap::Bitmap(int width, int height, PixelFormat format) : format_(format) {
  if (width < 0 || height < 0) throw std::invalid_argument("Bitmap size must not be negative");
  const std::int64_t rowBytes = static_cast<std::int64_t>(BytesPerRowFor(width, format));
  // Dividing the limit by the height, instead of multiplying, keeps the test itself from
  // overflowing; the height check avoids a division by zero.
  if (rowBytes > MaxRowBytes || (height > 0 && rowBytes > MaxTotalBytes / height))
    throw std::length_error("Bitmap is too large");
  width_ = width;
  height_ = height;
  bytesPerRow_ = static_cast<std::size_t>(rowBytes);
  // Rounds the bytes up to whole words: a Mono1 bitmap of 9 by 3 has rows of 2 bytes, 6 in all,
  // and takes 2 words.
  const std::size_t words = (bytesPerRow_ * static_cast<std::size_t>(height_) + 3) / 4;
  words_ = TakeWords(words, true);
  palette_ = DefaultPalette(format);
}

Bitmap::Bitmap(const Bitmap& other)
    : width_(other.width_),
      height_(other.height_),
      format_(other.format_),
      bytesPerRow_(other.bytesPerRow_),
      palette_(other.palette_) {
  // A default-constructed or moved-from bitmap has no buffer, and its copy has none either. A
  // sized bitmap without pixels still owns one word, hence the minimum of 1 in the copy below.
  if (other.words_) {
    const std::size_t words = (bytesPerRow_ * static_cast<std::size_t>(height_) + 3) / 4;
    words_ = TakeWords(words, false);
    std::memcpy(words_.get(), other.words_.get(), (words > 0 ? words : 1) * 4);
  }
}

Bitmap& Bitmap::operator=(const Bitmap& other) {
  if (this != &other) {
    // The copy is finished before this bitmap changes, so a failed allocation leaves it as it was.
    Bitmap copy(other);
    *this = std::move(copy);
  }
  return *this;
}

Bitmap::Bitmap(Bitmap&& other) noexcept
    : width_(other.width_),
      height_(other.height_),
      format_(other.format_),
      bytesPerRow_(other.bytesPerRow_),
      words_(std::move(other.words_)),
      palette_(std::move(other.palette_)) {
  // The source has lost its buffer; zero dimensions make it empty, so pixel access by coordinates
  // stays away from the null pointer.
  other.width_ = other.height_ = 0;
  other.bytesPerRow_ = 0;
}

Bitmap& Bitmap::operator=(Bitmap&& other) noexcept {
  if (this != &other) {
    width_ = other.width_;
    height_ = other.height_;
    format_ = other.format_;
    bytesPerRow_ = other.bytesPerRow_;
    // The buffer held until now is released here, possibly into the pool.
    words_ = std::move(other.words_);
    palette_ = std::move(other.palette_);
    other.width_ = other.height_ = 0;
    other.bytesPerRow_ = 0;
  }
  return *this;
}

Bitmap::~Bitmap() = default;

std::uint8_t* Bitmap::Bits() { return reinterpret_cast<std::uint8_t*>(words_.get()); }
const std::uint8_t* Bitmap::Bits() const {
  return reinterpret_cast<const std::uint8_t*>(words_.get());
}

std::uint8_t* Bitmap::Row(int y) { return Bits() + bytesPerRow_ * static_cast<std::size_t>(y); }
const std::uint8_t* Bitmap::Row(int y) const {
  return Bits() + bytesPerRow_ * static_cast<std::size_t>(y);
}
// Counts in words, which works because an Argb32 row is exactly `width_` words without padding.
std::uint32_t* Bitmap::Row32(int y) {
  return words_.get() + static_cast<std::size_t>(width_) * static_cast<std::size_t>(y);
}
const std::uint32_t* Bitmap::Row32(int y) const {
  return words_.get() + static_cast<std::size_t>(width_) * static_cast<std::size_t>(y);
}

// Checks the size before changing anything. Shorter palettes, even empty ones, are accepted, so an
// index may lack an entry.
void Bitmap::SetPalette(std::vector<std::uint32_t> palette) {
  const std::size_t limit = format_ == PixelFormat::Mono1 ? 2 : 256;
  if (palette.size() > limit) throw std::invalid_argument("Bitmap palette has too many entries");
  palette_ = std::move(palette);
}

std::uint32_t Bitmap::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  switch (format_) {
    // Pixel 10 lies in byte 1, shifted right by 5, as bit 7 is the leftmost.
    case PixelFormat::Mono1: return (Row(y)[x >> 3] >> (7 - (x & 7))) & 1;
    case PixelFormat::Indexed8: return Row(y)[x];
    case PixelFormat::Argb32: return Row32(y)[x];
  }
  return 0;
}

void Bitmap::SetPixel(int x, int y, std::uint32_t value) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  switch (format_) {
    case PixelFormat::Mono1: {
      std::uint8_t& byte = Row(y)[x >> 3];
      const std::uint8_t bit = std::uint8_t(0x80u >> (x & 7));
      byte = (value & 1) ? (byte | bit) : (byte & ~bit);
      break;
    }
    case PixelFormat::Indexed8: Row(y)[x] = static_cast<std::uint8_t>(value); break;
    case PixelFormat::Argb32: Row32(y)[x] = value; break;
  }
}

std::uint32_t Bitmap::PixelColor(int x, int y) const {
  const std::uint32_t value = GetPixel(x, y);
  if (format_ == PixelFormat::Argb32) return value;
  // Outside the bitmap the value is 0, so an indexed format answers with its first palette entry
  // there.
  return value < palette_.size() ? palette_[value] : MakeColor(0, 0, 0);
}

void Bitmap::Fill(std::uint32_t value) {
  if (IsEmpty()) return;
  switch (format_) {
    case PixelFormat::Mono1:
      // Also sets the spare bits at the end of each row, which belong to no pixel.
      std::memset(Bits(), (value & 1) ? 0xFF : 0x00, bytesPerRow_ * std::size_t(height_));
      break;
    case PixelFormat::Indexed8:
      std::memset(Bits(), static_cast<std::uint8_t>(value), bytesPerRow_ * std::size_t(height_));
      break;
    case PixelFormat::Argb32:
      std::fill_n(words_.get(), std::size_t(width_) * std::size_t(height_), value);
      break;
  }
}

namespace {

// Transparency weighs as much as a colour channel. With black and white, grey 127 goes to black
// (48387 against 49152) and grey 128 to white. An empty palette gives 0.
int NearestEntry(const std::vector<std::uint32_t>& palette, std::uint32_t color) {
  int best = 0;
  std::int64_t bestDistance = -1;
  for (std::size_t i = 0; i < palette.size(); ++i) {
    std::int64_t distance = 0;
    for (int shift = 0; shift < 32; shift += 8) {
      const int d = int((color >> shift) & 0xFF) - int((palette[i] >> shift) & 0xFF);
      distance += d * d;
    }
    if (bestDistance < 0 || distance < bestDistance) {
      bestDistance = distance;
      best = static_cast<int>(i);
      if (distance == 0) break;
    }
  }
  return best;
}

}  // namespace

Bitmap Bitmap::ConvertedTo(PixelFormat format, const std::vector<std::uint32_t>* palette) const {
  Bitmap result(width_, height_, format);
  if (format != PixelFormat::Argb32 && palette) result.SetPalette(*palette);
  // The copy keeps this bitmap's own palette and indices; the loop below would remap them to the
  // default palette.
  if (format == format_ && format != PixelFormat::Argb32 && !palette) {
    result = *this;
    return result;
  }
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      const std::uint32_t color = PixelColor(x, y);
      if (format == PixelFormat::Argb32)
        result.Row32(y)[x] = color;
      else
        result.SetPixel(x, y, static_cast<std::uint32_t>(NearestEntry(result.palette_, color)));
    }
  }
  return result;
}

// Compares pixel by pixel, not by memory, because spare Mono1 bits may differ between equal
// pictures. Indexed bitmaps with different palettes are unequal even if they show the same
// colours.
bool Bitmap::operator==(const Bitmap& other) const {
  if (width_ != other.width_ || height_ != other.height_ || format_ != other.format_) return false;
  if (format_ != PixelFormat::Argb32 && palette_ != other.palette_) return false;
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x)
      if (GetPixel(x, y) != other.GetPixel(x, y)) return false;
  return true;
}
