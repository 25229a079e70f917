/*
 * Draws a bitmap or SVG picture, or the grey image of its transparency, into a target rectangle,
 * working only on what the clip box lets through. A plain SVG goes straight to the canvas; other
 * pictures become pixels first, through the cache when the whole target is visible, or for the
 * visible part alone. Both of those ways reach RasterizePictureInto, which chooses between slices,
 * SVG drawing and nearest-pixel sampling, and recolouring or the outline step follows on the
 * finished pixels. The cache is a single list shared by all callers, guarded by a mutex and
 * ordered by last use.
 */
#include "chart/RenderCanvasPictures.h"

#include "chart/FramePictures.h"
#include "model/Numbers.h"
#include "output/Canvas.h"
#include "output/ShadowFuncs.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <list>
#include <mutex>
#include <string_view>
#include <vector>

namespace {

// The value of an attribute of the first tag that starts with `tag`, or empty.
std::string_view AttributeOf(std::string_view xml, std::string_view tag, std::string_view name) {
  const std::size_t start = xml.find(tag);
  if (start == std::string_view::npos) return {};
  const std::size_t end = xml.find('>', start);
  const std::string_view element = xml.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
  std::size_t at = 0;
  while ((at = element.find(name, at)) != std::string_view::npos) {
    // The character before the name must be white space; otherwise a search for "width" would stop
    // at "stroke-width".
    const bool wordStart = at > 0 && (element[at - 1] == ' ' || element[at - 1] == '\n' || element[at - 1] == '\t' ||
                                      element[at - 1] == '\r');
    std::size_t next = at + name.size();
    while (next < element.size() && element[next] == ' ') ++next;
    if (wordStart && next < element.size() && element[next] == '=') {
      ++next;
      while (next < element.size() && element[next] == ' ') ++next;
      if (next < element.size() && (element[next] == '"' || element[next] == '\'')) {
        const char quote = element[next];
        // Only the same kind of quote closes the value, so the other kind may occur inside it.
        const std::size_t close = element.find(quote, next + 1);
        if (close == std::string_view::npos) return {};
        return element.substr(next + 1, close - next - 1);
      }
    }
    // `next` is past the whole name, so each failed match moves the search forward and the loop
    // ends.
    at = next;
  }
  return {};
}

// Leading number of a length ("400", "210mm", "12.5px"); nullopt for none.
std::optional<double> LeadingNumber(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == ',')) text.remove_prefix(1);
  double value = 0;
  // Parsing stops at the first character that is not part of the number, so a unit is ignored, not
  // converted: "210mm" counts as 210. from_chars also ignores the locale, which keeps the decimal
  // point fixed.
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  if (result.ec != std::errc()) return std::nullopt;
  return value;
}

// A usable viewBox wins over the width and height attributes. On failure the two outputs are left
// as they were.
bool SvgSize(std::string_view svg, double& width, double& height) {
  std::string_view box = AttributeOf(svg, "<svg", "viewBox");
  if (!box.empty()) {
    double values[4];
    int count = 0;
    while (count < 4) {
      while (!box.empty() && (box.front() == ' ' || box.front() == ',')) box.remove_prefix(1);
      double value = 0;
      const auto result = std::from_chars(box.data(), box.data() + box.size(), value);
      // Fewer than four numbers end the reading early, and the size then comes from the width and
      // height attributes.
      if (result.ec != std::errc()) break;
      values[count++] = value;
      box.remove_prefix(static_cast<std::size_t>(result.ptr - box.data()));
    }
    // A viewBox lists the origin first and then the extent, so "0 0 400 300" gives 400 by 300.
    if (count == 4 && values[2] > 0 && values[3] > 0) {
      width = values[2];
      height = values[3];
      return true;
    }
  }
  const std::optional<double> w = LeadingNumber(AttributeOf(svg, "<svg", "width"));
  const std::optional<double> h = LeadingNumber(AttributeOf(svg, "<svg", "height"));
  if (w && h && *w > 0 && *h > 0) {
    width = *w;
    height = *h;
    return true;
  }
  return false;
}

// The clamp to 2^29 either way keeps the cast to int in range and lets two results be subtracted
// without overflow.
int Rounded(double value) {
  return static_cast<int>(RoundHalfEvenToInt(std::clamp(value, -double(1 << 29), double(1 << 29))));
}

void Recolor(Bitmap& bitmap, const TShading& shading) {
  RecolorBitmap(bitmap, shading.fillColor.ToWindowsColor(), TLayoutColor::White().ToWindowsColor(),
                shading.lineColor.ToWindowsColor());
}

// One piece of a sliced picture: its rectangle in the picture and in the target (pixels from
// the target's corner).
struct TSliceCell {
  double sourceLeft, sourceTop, sourceRight, sourceBottom;
  int left, top, right, bottom;
};

// The target's stops along one axis: fixed intervals at `scale`, stretching ones sharing what
// is left in proportion to their lengths.
std::vector<double> TargetStops(const std::vector<double>& stops, double length, double scale) {
  double fixed = 0, stretching = 0;
  // Intervals alternate, beginning with a fixed one. For stops 0, 10, 90, 100, a length of 300 and
  // a scale of 2, the fixed parts sum to 20 and the stretching one to 80; 260 pixels remain for
  // it, and the stops become 0, 20, 280, 300.
  for (std::size_t i = 0; i + 1 < stops.size(); ++i) (i % 2 == 0 ? fixed : stretching) += stops[i + 1] - stops[i];
  const double rest = std::max(0.0, length - scale * fixed);
  std::vector<double> out{0};
  double at = 0;
  for (std::size_t i = 0; i + 1 < stops.size(); ++i) {
    const double piece = stops[i + 1] - stops[i];
    at += i % 2 == 0 ? scale * piece : (stretching > 0 ? rest * piece / stretching : 0);
    out.push_back(at);
  }
  // The last stop is set outright, so neither summing errors nor an axis without stretching
  // intervals leaves the far edge short of the target.
  out.back() = length;
  return out;
}

// The pieces of a picture that keeps its border in a target of width x height pixels; false
// when the picture stretches as a whole.
bool SliceCells(const TPicture& picture, const TPictureFit& fit, int width, int height, std::vector<TSliceCell>& cells) {
  const TFrameSlices* slices = fit.slices;
  // Written as a negated comparison so that a NaN margin is refused too.
  if (!slices || !(fit.marginPixels > 0) || !picture.IsVector() || width <= 0 || height <= 0) return false;
  if (slices->xStops.size() < 2 || slices->yStops.size() < 2 || !(slices->border > 0)) return false;
  double pictureWidth = 0, pictureHeight = 0;
  if (!PictureSize(picture, pictureWidth, pictureHeight)) return false;
  // The stops in the picture's own units.
  auto own = [](const std::vector<double>& stops, double size) {
    // The stops are rescaled so that the last one equals the picture's size: stops ending at 200
    // are doubled for a picture 400 wide.
    std::vector<double> out;
    for (double stop : stops) out.push_back(stop * size / stops.back());
    return out;
  };
  const std::vector<double> xs = own(slices->xStops, pictureWidth), ys = own(slices->yStops, pictureHeight);
  auto fixedLength = [](const std::vector<double>& stops) {
    double fixed = 0;
    for (std::size_t i = 0; i + 1 < stops.size(); i += 2) fixed += stops[i + 1] - stops[i];
    return fixed;
  };
  // The border is measured in the units of the x stops, so it is converted with their ratio.
  const double border = slices->border * pictureWidth / slices->xStops.back();
  // The border should fill the margin, but the fixed intervals must also fit the target on both
  // axes, so the smallest scale wins. A margin of 12 for a border of 6 asks for 2; fixed parts of
  // 50 in a width of 80 allow only 1.6, and 1.6 is used for both axes, which keeps the corners'
  // shape.
  const double scale = std::min({fit.marginPixels / border, width / fixedLength(xs), height / fixedLength(ys)});
  if (!(scale > 0) || !std::isfinite(scale)) return false;
  // Neighbouring cells round the same stop value, so they share an edge exactly, without gap or
  // overlap.
  const std::vector<double> tx = TargetStops(xs, width, scale), ty = TargetStops(ys, height, scale);
  for (std::size_t j = 0; j + 1 < ys.size(); ++j)
    for (std::size_t i = 0; i + 1 < xs.size(); ++i)
      cells.push_back({xs[i], ys[j], xs[i + 1], ys[j + 1], Rounded(tx[i]), Rounded(ty[j]), Rounded(tx[i + 1]),
                       Rounded(ty[j + 1])});
  return true;
}

// Draws the sliced picture into `part`, the visible part of the target.
void DrawSlices(const TPicture& picture, const std::vector<TSliceCell>& cells, const CanvasRect& target,
                const CanvasRect& visible, Bitmap& part, double pixelsPerInch) {
  double pictureWidth = 0, pictureHeight = 0;
  PictureSize(picture, pictureWidth, pictureHeight);
  std::unique_ptr<Canvas> canvas = CurrentCanvasFactory().CreateClearBitmapCanvas(part, pixelsPerInch);
  const CanvasRect bounds{0, 0, part.Width(), part.Height()};
  // Cells count from the target's corner but `part` starts at the visible corner. With target.left
  // 10 and visible.left 50, dx is -40, and a cell starting at 60 lands at 20.
  const int dx = target.left - visible.left, dy = target.top - visible.top;
  for (const TSliceCell& cell : cells) {
    const CanvasRect piece = CanvasRect{cell.left + dx, cell.top + dy, cell.right + dx, cell.bottom + dy}.Intersected(bounds);
    // Besides saving work, this keeps the source extents, which are divisors below, above zero.
    if (piece.IsEmpty() || cell.sourceRight <= cell.sourceLeft || cell.sourceBottom <= cell.sourceTop) continue;
    const double scaleX = (cell.right - cell.left) / (cell.sourceRight - cell.sourceLeft);
    const double scaleY = (cell.bottom - cell.top) / (cell.sourceBottom - cell.sourceTop);
    // Each cell draws the whole SVG, scaled and shifted so that its own source area falls on the
    // cell, and the clip hides the rest. A source span 10 to 90 going to 20 to 280 has scale 3.25,
    // so with dx 0 the picture starts at -12.5.
    const double left = cell.left + dx - cell.sourceLeft * scaleX, top = cell.top + dy - cell.sourceTop * scaleY;
    canvas->SetClipRect(piece);
    canvas->DrawSvg({Rounded(left), Rounded(top), Rounded(left + pictureWidth * scaleX), Rounded(top + pictureHeight * scaleY)},
                    picture.Svg());
  }
}

// For a shadow source: the picture's transparency as grey, white where it is clear.
bool OutlineOf(Bitmap& part) {
  // The pixels are overwritten in place, so the transparency must be read before each write; the
  // result tells whether any pixel was less than opaque.
  bool anyClear = false;
  for (int y = 0; y < part.Height(); ++y) {
    std::uint32_t* row = part.Row32(y);
    for (int x = 0; x < part.Width(); ++x) {
      const std::uint8_t clear = ColorTransparency(row[x]);
      anyClear = anyClear || clear != 0;
      row[x] = MakeColor(clear, clear, clear);
    }
  }
  return anyClear;
}

// Pictures already drawn at a size, shared by the boxes of that size.
struct TRasterKey {
  const void* data = nullptr;  // a bitmap's own; none for a vector picture, known by its text
  std::size_t svgHash = 0;
  int width = 0, height = 0;
  std::int64_t margin = 0;  // thousandths of a pixel
  std::int64_t pixelsPerInch = 0;
  bool shaded = false;
  std::uint32_t fillColor = 0, lineColor = 0;
  bool outline = false;
  const TFrameSlices* slices = nullptr;
  // Every field takes part in the comparison. Anything new that changes the drawn pixels needs a
  // field here and a line in KeyOf, or boxes would receive each other's rasters.
  bool operator==(const TRasterKey&) const = default;
};

struct TRasterEntry {
  TRasterKey key;
  TPicture picture;  // keeps the data that the key points to
  // Shared, so a raster handed to a caller survives its removal from the cache.
  std::shared_ptr<const Bitmap> raster;
};

constexpr std::size_t kRasterCacheEntries = 48;
constexpr std::int64_t kRasterCachePixels = 4'000'000;   // the largest picture kept
constexpr std::int64_t kRasterCacheBudget = 16'000'000;  // the pixels of all pictures kept

// Held for every access to the list. The function-local statics are created on first use, which
// C++ makes thread-safe.
std::mutex& RasterCacheMutex() {
  static std::mutex mutex;
  return mutex;
}
std::list<TRasterEntry>& RasterCache() {
  static std::list<TRasterEntry> cache;
  return cache;
}


TRasterKey KeyOf(const TPicture& picture, int width, int height, double pixelsPerInch,
                 const std::optional<TShading>& shading, const TPictureFit& fit, bool outline) {
  TRasterKey key;
  // A bitmap is identified by its address, not its pixels, so pixels changed in place still find
  // the old raster until ClearPictureRasterCache is called.
  key.data = picture.IsBitmap() ? &picture.GetBitmap() : nullptr;
  key.svgHash = PictureTextHash(picture);
  key.width = width;
  key.height = height;
  key.slices = fit.slices;
  // Whole thousandths allow exact comparison: 12.3456 pixels becomes 12346. Without slices the
  // margin has no effect and stays 0, so it cannot split equal entries.
  key.margin = fit.slices ? static_cast<std::int64_t>(std::llround(fit.marginPixels * 1000)) : 0;
  // Resolution is passed on only when an SVG is drawn; bitmap sampling ignores it, so bitmaps
  // share entries across resolutions.
  key.pixelsPerInch = picture.IsVector() ? static_cast<std::int64_t>(std::llround(pixelsPerInch * 1000)) : 0;
  // Separates an unshaded picture from one whose shading colours both have the value 0.
  key.shaded = shading.has_value();
  if (shading) {
    key.fillColor = shading->fillColor.value;
    key.lineColor = shading->lineColor.value;
  }
  key.outline = outline;
  return key;
}

// The raster of the key, made by `make` when the cache does not hold it.
template <typename Make>
std::shared_ptr<const Bitmap> CachedRaster(const TPicture& picture, const TRasterKey& key, Make make) {
  // The product is formed in 64 bits so that large sides cannot overflow. A 2000 by 2000 raster is
  // exactly at the limit and is still kept.
  const bool cacheable =
      (key.data || picture.IsVector()) && std::int64_t(key.width) * key.height <= kRasterCachePixels;
  if (cacheable) {
    std::lock_guard lock(RasterCacheMutex());
    std::list<TRasterEntry>& cache = RasterCache();
    // The key holds only a hash of an SVG's text, so the texts are compared as well before a hit
    // counts.
    for (auto it = cache.begin(); it != cache.end(); ++it)
      if (it->key == key && SamePictureText(it->picture, picture)) {
        // Moves the hit to the front without copying, which leaves the least recently used entry
        // at the back for eviction.
        cache.splice(cache.begin(), cache, it);
        return cache.front().raster;
      }
  }
  // Drawing happens outside the lock, so a slow picture does not hold up other threads. Two
  // threads that miss together each draw and add their own copy; the result is the same.
  auto raster = std::make_shared<const Bitmap>(make());
  if (cacheable) {
    std::lock_guard lock(RasterCacheMutex());
    std::list<TRasterEntry>& cache = RasterCache();
    cache.push_front({key, picture, raster});
    // At most so many pictures and so many pixels in all.
    std::int64_t pixels = 0;
    for (const TRasterEntry& entry : cache) pixels += std::int64_t(entry.key.width) * entry.key.height;
    // Four rasters of 4,000,000 pixels fill the budget, and a fifth pushes out the one at the
    // back. The newest entry is never removed here.
    while (cache.size() > 1 && (cache.size() > kRasterCacheEntries || pixels > kRasterCacheBudget)) {
      pixels -= std::int64_t(cache.back().key.width) * cache.back().key.height;
      cache.pop_back();
    }
  }
  return raster;
}

}  // namespace

std::size_t PictureTextHash(const TPicture& picture) {
  return picture.IsVector() ? std::hash<std::string_view>{}(picture.Svg()) : 0;
}

bool SamePictureText(const TPicture& a, const TPicture& b) {
  // A bitmap and a vector picture also count as agreeing, so the answer means something only once
  // the keys match; there `data` is null for a vector and set for a bitmap.
  return a.IsVector() != b.IsVector() || !a.IsVector() || a.Svg() == b.Svg();
}

TPictureFit PictureFitFor(const TRenderFrame& frame, double xPixelsPerMm, double yPixelsPerMm) {
  TPictureFit fit;
  const AnsiView name = frame.PictureFileName();
  // Only names starting with '*' are looked up among the built-in frames; any other picture
  // stretches as a whole.
  if (name.empty() || name[0] != '*') return fit;
  fit.slices = BuiltInFrameSlices(name.substr(1));
  if (!fit.slices) return fit;
  // The narrowest side decides: margins of 5, 4, 6 and 5 mm at 4 pixels per mm give 16 pixels.
  fit.marginPixels = std::min({frame.GetMarginLeft() * xPixelsPerMm, frame.GetMarginRight() * xPixelsPerMm,
                               frame.GetMarginTop() * yPixelsPerMm, frame.GetMarginBottom() * yPixelsPerMm});
  // Resetting drops the slices too, so the picture gets the same cache key as one that never had
  // any.
  if (!(fit.marginPixels > 0) || !std::isfinite(fit.marginPixels)) fit = {};
  return fit;
}

void ClearPictureRasterCache() {
  std::lock_guard lock(RasterCacheMutex());
  RasterCache().clear();
}

bool PictureSize(const TPicture& picture, double& width, double& height) {
  if (picture.IsBitmap()) {
    width = picture.GetBitmap().Width();
    height = picture.GetBitmap().Height();
    return width > 0 && height > 0;
  }
  if (picture.IsVector()) return SvgSize(picture.Svg(), width, height);
  return false;
}

CanvasRect FitPictureTarget(const TPicture& picture, const CanvasRect& box, bool keepAspect) {
  double pictureWidth = 0, pictureHeight = 0;
  // Success means both sizes are above zero, which the divisions below rely on.
  if (!keepAspect || !PictureSize(picture, pictureWidth, pictureHeight)) return box;
  double left = box.left, top = box.top;
  double width = box.Width(), height = box.Height();
  if (width <= 0 || height <= 0) return box;
  // A box wider in proportion than the picture is limited by its height. A 200 by 100 picture in a
  // 300 by 100 box stays 200 wide and moves 50 to the right.
  if (width / height > pictureWidth / pictureHeight) {
    const double fitted = height * pictureWidth / pictureHeight;
    left += (width - fitted) / 2;
    width = fitted;
  } else {
    const double fitted = width * pictureHeight / pictureWidth;
    top += (height - fitted) / 2;
    height = fitted;
  }
  return {Rounded(left), Rounded(top), Rounded(left + width), Rounded(top + height)};
}

Bitmap RasterizePicturePart(const TPicture& picture, const CanvasRect& target, const CanvasRect& visible,
                            double pixelsPerInch, const TPictureFit& fit) {
  Bitmap part(visible.Width(), visible.Height(), PixelFormat::Argb32);
  RasterizePictureInto(part, picture, target, visible, pixelsPerInch, fit);
  return part;
}

void RasterizePictureInto(Bitmap& part, const TPicture& picture, const CanvasRect& target, const CanvasRect& visible,
                          double pixelsPerInch, const TPictureFit& fit) {
  std::vector<TSliceCell> cells;
  if (SliceCells(picture, fit, target.Width(), target.Height(), cells)) {
    DrawSlices(picture, cells, target, visible, part, pixelsPerInch);
    return;
  }
  if (picture.IsVector()) {
    std::unique_ptr<Canvas> canvas = CurrentCanvasFactory().CreateClearBitmapCanvas(part, pixelsPerInch);
    // The SVG keeps the target's full size and is shifted so that the visible corner falls on
    // pixel 0,0 of `part`.
    canvas->DrawSvg({target.left - visible.left, target.top - visible.top, target.right - visible.left,
                     target.bottom - visible.top},
                    picture.Svg());
    return;
  }
  // Whatever is not a vector is taken for a bitmap here, so callers must rule out empty pictures
  // first, as DrawPictureInto and DrawPictureOutline do.
  const Bitmap& source = picture.GetBitmap();
  const Bitmap converted = source.Format() == PixelFormat::Argb32 ? Bitmap() : source.ConvertedTo(PixelFormat::Argb32);
  const Bitmap& pixels = source.Format() == PixelFormat::Argb32 ? source : converted;
  const std::int64_t targetWidth = target.Width(), targetHeight = target.Height();
  // Source columns are the same for every row, so they are worked out once. For a bitmap 100 wide
  // in a target of 400, a visible part starting 50 pixels in begins at source column 50 * 100 /
  // 400 = 12.
  std::vector<int> columns(static_cast<std::size_t>(visible.Width()));
  for (int x = 0; x < visible.Width(); ++x)
    columns[static_cast<std::size_t>(x)] =
        static_cast<int>((std::int64_t(visible.left - target.left + x) * pixels.Width()) / targetWidth);
  for (int y = 0; y < visible.Height(); ++y) {
    const int sourceY = static_cast<int>((std::int64_t(visible.top - target.top + y) * pixels.Height()) / targetHeight);
    // The clamp keeps the row index inside the bitmap whatever the division yields.
    const std::uint32_t* from = pixels.Row32(std::clamp(sourceY, 0, pixels.Height() - 1));
    std::uint32_t* to = part.Row32(y);
    for (int x = 0; x < visible.Width(); ++x)
      to[x] = from[std::clamp(columns[static_cast<std::size_t>(x)], 0, pixels.Width() - 1)];
  }
}

std::shared_ptr<const Bitmap> CachedPictureRaster(const TPicture& picture, int width, int height, double pixelsPerInch,
                                                  const std::optional<TShading>& shading, const TPictureFit& fit) {
  const CanvasRect box{0, 0, width, height};
  return CachedRaster(picture, KeyOf(picture, width, height, pixelsPerInch, shading, fit, false), [&] {
    Bitmap raster = RasterizePicturePart(picture, box, box, pixelsPerInch, fit);
    // Recolouring precedes storage, which is why both shading colours belong to the key.
    if (shading) Recolor(raster, *shading);
    return raster;
  });
}

void DrawPictureInto(Canvas& canvas, const TPicture& picture, const CanvasRect& target,
                     const std::optional<TShading>& shading, const TPictureFit& fit) {
  if (target.IsEmpty() || picture.IsEmpty()) return;
  if (picture.IsBitmap() && picture.GetBitmap().IsEmpty()) return;
  const CanvasRect visible = target.Intersected(canvas.ClipBox());
  if (visible.IsEmpty()) return;
  std::vector<TSliceCell> cells;
  // Only the yes or no matters here; the rasterising step computes the cells again for itself.
  const bool sliced = SliceCells(picture, fit, target.Width(), target.Height(), cells);
  if (picture.IsVector() && !shading && !sliced) {
    canvas.DrawSvg(target, picture.Svg());
    return;
  }
  if (visible == target) {
    // A whole box: drawn once for every box of its size.
    canvas.StretchDraw(visible, *CachedPictureRaster(picture, target.Width(), target.Height(), canvas.PixelsPerInchY(),
                                                     shading, fit));
    return;
  }
  // The cache key has no room for a position, so a partly visible picture is drawn afresh each
  // time.
  Bitmap part = RasterizePicturePart(picture, target, visible, canvas.PixelsPerInchY(), fit);
  if (shading) Recolor(part, *shading);
  canvas.StretchDraw(visible, part);
}

std::shared_ptr<const Bitmap> PictureOutlineRaster(const TPicture& picture, int width, int height, double pixelsPerInch,
                                                   const TPictureFit& fit) {
  const CanvasRect box{0, 0, width, height};
  // The outline depends on transparency alone, so no shading enters the key and boxes with
  // different colours share one entry.
  return CachedRaster(picture, KeyOf(picture, width, height, pixelsPerInch, std::nullopt, fit, true), [&] {
    Bitmap part = RasterizePicturePart(picture, box, box, pixelsPerInch, fit);
    OutlineOf(part);
    return part;
  });
}

void DrawPictureOutline(Canvas& canvas, const TPicture& picture, const CanvasRect& target, const TPictureFit& fit) {
  if (target.IsEmpty() || picture.IsEmpty()) return;
  if (picture.IsBitmap() && picture.GetBitmap().IsEmpty()) return;
  const CanvasRect visible = target.Intersected(canvas.ClipBox());
  if (visible.IsEmpty()) return;
  if (visible == target) {
    std::shared_ptr<const Bitmap> outline =
        PictureOutlineRaster(picture, target.Width(), target.Height(), canvas.PixelsPerInchY(), fit);
    canvas.StretchDraw(visible, *outline);
    return;
  }
  Bitmap part = RasterizePicturePart(picture, target, visible, canvas.PixelsPerInchY(), fit);
  // OutlineOf must run before the draw because it converts the part in place; a part that is
  // opaque throughout is not drawn.
  if (OutlineOf(part)) canvas.StretchDraw(visible, part);
}
