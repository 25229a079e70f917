/*
 * Draws the boxes of a chart onto a Canvas and builds their blurred shadows. DrawRep is the path
 * for one box: the shadow, then DrawFrame with fill, edges, picture and selection mark, then
 * DrawRepText on top. Layout coordinates become pixels as offset + zoom x scale x value, are
 * tested with PixelInRange and rounded by ToPixel. BoxShadowMask renders a black-on-white source
 * from the frame and, where needed, the text, blurs it, and shares results for whole boxes through
 * a mutex-guarded list kept in order of use.
 */
#include "chart/RenderCanvas.h"

#include "chart/GraphOutput.h"
#include "chart/RenderCanvasPictures.h"
#include "model/Numbers.h"
#include "model/Windows1252.h"
#include "output/Canvas.h"
#include "output/ShadowFuncs.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <limits>
#include <atomic>
#include <list>
#include <mutex>
#include <numbers>

namespace {

// The largest 32-bit int. PixelInRange turns away values beyond it, so a far-off box is skipped
// instead of being drawn at a clamped place.
constexpr double kLargestPixel = 2147483647.0;
// ToPixel clamps to 2^29 = 536870912, so the sum of two rounded values is at most 2^30 and still
// fits an int.
constexpr double kPixelLimit = double(1 << 29);

int RenderCanvasRound(double value) { return ToPixel(value); }

// The canvas state that a drawing step changes and gives back when it ends.
class TCanvasStateGuard {
 public:
  // Takes a copy of the pen, brush, font, text alignment and clip. The canvas is held by
  // reference, so it must outlive the guard.
  explicit TCanvasStateGuard(Canvas& canvas)
      : canvas_(canvas), pen_(canvas.Pen()), brush_(canvas.Brush()), font_(canvas.Font()), align_(canvas.TextAlign()),
        hadClip_(canvas.HasClip()), clip_(canvas.ClipBox()) {}
  ~TCanvasStateGuard() {
    canvas_.SetPen(pen_);
    canvas_.SetBrush(brush_);
    canvas_.SetFont(font_);
    canvas_.SetTextAlign(align_);
    if (hadClip_) {
      // The clip is set again just when it differs from the saved one, which spares the canvas a
      // needless change. A canvas that had no clip gets ResetClip instead, since setting its old
      // ClipBox would leave it with a clip.
      if (!(canvas_.HasClip() && canvas_.ClipBox() == clip_)) canvas_.SetClipRect(clip_);
    } else {
      canvas_.ResetClip();
    }
  }
  TCanvasStateGuard(const TCanvasStateGuard&) = delete;
  TCanvasStateGuard& operator=(const TCanvasStateGuard&) = delete;
  // Narrows the clip to the rectangle (within the clip in force).
  void ClipTo(const CanvasRect& rect) { canvas_.SetClipRect(clip_.Intersected(rect)); }

 private:
  Canvas& canvas_;
  CanvasPen pen_;
  CanvasBrush brush_;
  CanvasFont font_;
  CanvasTextAlign align_;
  bool hadClip_;
  // The clip at construction. ClipTo intersects with this one, not with the current clip, so a
  // second ClipTo replaces the first instead of narrowing it further.
  CanvasRect clip_;
};

CanvasPen SolidPen(CanvasColor color, int width) { return CanvasPen{color, std::max(1, width), PenStyle::Solid}; }

CanvasColor MixColor(CanvasColor start, CanvasColor end, double p) {
  auto channel = [p](int a, int b) {
    // p = 0 gives the start colour and p = 1 the end colour. From 0 to 255 at p = 0.5 the value
    // 127.5 rounds to the even 128. The clamp keeps a channel valid if p leaves the range 0 to 1.
    return static_cast<int>(std::clamp<std::int64_t>(RoundHalfEvenToInt(a * (1 - p) + b * p), 0, 255));
  };
  return CanvasColor::Rgb(channel(start.red, end.red), channel(start.green, end.green), channel(start.blue, end.blue));
}

// The pen width of a frame edge or a connector: Round(line width / 10 x scale x zoom), at
// least 1.
int LineWidthPixels(int lineWidth, double scale, double zoom) {
  // Dividing by 10.0 keeps the fraction that an integer division would lose: a line width of 5 at
  // scale 4 and zoom 1 gives 0.5 x 4 = 2 pixels.
  const int width = RenderCanvasRound(lineWidth / 10.0 * scale * zoom);
  return width > 0 ? width : 1;
}

// Callers catch a failure, report it here and go on, so one bad picture or shadow does not stop
// the rest of the drawing. The text is Windows-1252 and is converted to UTF-8 for the error
// stream.
void LogDrawingFailure(AnsiView what, const std::exception& error) {
  std::cerr << "chart drawing: " << Windows1252::ToUtf8(what) << ": " << error.what() << '\n';
}

const TRenderContent* RenderCanvasLineOfRun(const TRenderContents& contents, const TRenderListEntry& run) {
  // A run without a valid content line yields null, so callers test the result before using the
  // prefix, suffix or selection. The sign is tested first because a negative index would turn into
  // a huge number when cast to size_t.
  if (run.contentLine < 0 || static_cast<std::size_t>(run.contentLine) >= contents.Count()) return nullptr;
  return contents.GetItem(static_cast<std::size_t>(run.contentLine));
}

// The font a run was measured in when the box was laid out (its own point size).
CanvasFont RunLayoutFont(const Canvas& canvas, AnsiView face, int size, std::uint8_t style, CanvasColor color) {
  CanvasFont font = canvas.Font();
  font.face = AnsiString(face);
  font.size = size;
  // The font starts as a copy of the canvas font, which may still carry the pixel height that
  // UseZoomedRunFont set for the previous run. Clearing it lets the point size decide again.
  font.pixelHeight = 0;
  font.style = style;
  font.charset = IsSymbolFace(face) ? SymbolCharset : DefaultCharset;
  font.color = color;
  return font;
}

// Sets the font a run is drawn in: the layout font with its em scaled by the zoom, so that the
// glyphs keep the size they had when the box was measured (`layoutPixelsPerInch`) whatever the
// zoom; `zoomedSize` is the point size at the zoom, which the records of the drawing keep.
void UseZoomedRunFont(Canvas& canvas, const CanvasFont& layoutFont, int zoomedSize, double zoom,
                      double layoutPixelsPerInch) {
  CanvasFont font = layoutFont;
  font.size = zoomedSize;
  const double em = zoom * FontEmPixels(layoutFont, layoutPixelsPerInch);
  // A layout em of 20 pixels at zoom 0.33 is 6.6 and becomes 7. The lower bound of 1 keeps a tiny
  // zoom from giving 0, which elsewhere means that no pixel height is set.
  font.pixelHeight = static_cast<int>(std::clamp<std::int64_t>(RoundHalfEvenToInt(em), 1, 16384));
  canvas.SetFont(font);
}

// The soft shadow of a box, made only for the part of the box that can show within the clip
// (widened by the blur margin, so that the visible pixels are those of the whole shadow).
void DrawBoxShadow(TRenderContents& contents, const TRenderFrame& frame, Canvas& canvas, TRep* rep,
                   const TDrawPlacement& placement, const TDrawRepOptions& options) {
  const double zoom = placement.zoom, xs = placement.xScale, ys = placement.yScale;
  const double widthPixels = zoom * xs * rep->width;
  const double heightPixels = zoom * ys * rep->height;
  const double shadowLeft = placement.xOffset + RoundHalfEvenToInt(xs * zoom * (rep->left + frame.shadowXOffset));
  const double shadowTop = placement.yOffset + RoundHalfEvenToInt(ys * zoom * (rep->top + frame.shadowYOffset));
  // The range test comes before rounding because ToPixel would clamp a far-off value and so place
  // the shadow somewhere it does not belong. NaN fails the test as well.
  if (!PixelInRange(widthPixels) || !PixelInRange(heightPixels) || !PixelInRange(shadowLeft) ||
      !PixelInRange(shadowTop))
    return;
  const int width = RenderCanvasRound(widthPixels), height = RenderCanvasRound(heightPixels);
  if (width <= 0 || height <= 0) return;
  const double radius = zoom * xs * frame.shadowBlurRadius;
  const int margin = SoftShadowMargin(std::isfinite(radius) ? std::min(radius, kPixelLimit) : 0.0);
  const int x = RenderCanvasRound(shadowLeft), y = RenderCanvasRound(shadowTop);

  // The part of the box's shadow source that the visible pixels depend on.
  const CanvasRect clip = canvas.ClipBox();
  // Finds the part of the box, in box pixels, that the clip can show. With the box at x = 100, 500
  // wide, a clip from 300 to 400 and a margin of 10, x0 is 190 and x1 is 310, so 120 columns are
  // rendered instead of 500. The 64-bit arithmetic keeps the differences of extreme coordinates
  // from overflowing.
  const std::int64_t x0 = std::max<std::int64_t>(0, std::int64_t(clip.left) - x - margin);
  const std::int64_t y0 = std::max<std::int64_t>(0, std::int64_t(clip.top) - y - margin);
  const std::int64_t x1 = std::min<std::int64_t>(width, std::int64_t(clip.right) - x + margin);
  const std::int64_t y1 = std::min<std::int64_t>(height, std::int64_t(clip.bottom) - y + margin);
  if (x1 <= x0 || y1 <= y0) return;
  const int partWidth = static_cast<int>(x1 - x0), partHeight = static_cast<int>(y1 - y0);

  TDrawPlacement textPlacement = placement;
  // Chosen so that the rep's left edge lands on -x0 and its top on -y0: the part's first visible
  // pixel becomes pixel 0 of the source bitmap. The text then lines up with the frame, which
  // BoxShadowMask draws from the same origin.
  textPlacement.xOffset = -zoom * xs * rep->left - static_cast<double>(x0);
  textPlacement.yOffset = -zoom * ys * rep->top - static_cast<double>(y0);
  std::shared_ptr<const Bitmap> shadow =
      BoxShadowMask(contents, frame, rep, textPlacement, width, height, static_cast<int>(x0), static_cast<int>(y0),
                    partWidth, partHeight, margin, radius, canvas.PixelsPerInchY(), options.markSelection,
                    options.collapseBreaks);
  // The mask may be shared with the cache and other boxes, so the shadow colour goes into a copy.
  // This is also why colour and alpha are not part of the cache key.
  Bitmap mask = *shadow;
  ColorShadowMask(mask, frame.shadowColor.ToWindowsColor());
  // The blurred mask begins one margin before the part it was made from. In the example of x =
  // 100, x0 = 190 and margin 10 it starts at 280.
  const int left = x + static_cast<int>(x0) - margin, top = y + static_cast<int>(y0) - margin;
  canvas.AlphaBlend({left, top, left + mask.Width(), top + mask.Height()}, mask, frame.shadowAlpha, true);
}

// Three pieces of a run's text with the call name underlined between them, each as wide as
// its share of the run in the layout font.
void DrawCallNameText(Canvas& canvas, int x, int y, const AnsiString& text, std::int32_t start, std::int32_t end,
                      int baseline, int width, const CanvasFont& layoutFont) {
  const std::size_t size = text.size();
  // start and end count characters from 1, both included, and start must be at least 1. For "Anna
  // Maria Berg" with 6 and 10, from is 5 and to is 10, giving "Anna ", "Maria" and " Berg". The
  // clamps cover an end before the start, which makes the middle piece empty, and an end past the
  // text.
  const std::size_t from = std::min<std::size_t>(static_cast<std::size_t>(start - 1), size);
  const std::size_t to = std::clamp<std::size_t>(static_cast<std::size_t>(std::max(end, 0)), from, size);
  const AnsiString pieces[3] = {text.substr(0, from), text.substr(from, to - from), text.substr(to)};
  CanvasFont font = canvas.Font();
  CanvasFont measuring = layoutFont;
  const CanvasFont drawing = font;
  double measured[3] = {0, 0, 0};
  double total = 0;
  for (int i = 0; i < 3; ++i) {
    // The middle piece is measured with the underline set, in the same style that it is drawn in
    // later.
    measuring.style = i == 1 ? static_cast<std::uint8_t>(layoutFont.style | FontUnderline) : layoutFont.style;
    canvas.SetFont(measuring);
    measured[i] = canvas.TextWidth(pieces[i]);
    total += measured[i];
  }
  canvas.SetFont(drawing);
  int left = x;
  for (int i = 0; i < 3; ++i) {
    // Splits the run's pixel width in proportion to the measured pieces: 30, 50 and 20 in a width
    // of 80 become 24, 40 and 16. A total of 0 gives no width, and TextOutToWidth then draws
    // nothing.
    const int part = total > 0 ? RenderCanvasRound(width * measured[i] / total) : 0;
    measuring.style = i == 1 ? static_cast<std::uint8_t>(layoutFont.style | FontUnderline) : layoutFont.style;
    font.style = i == 1 ? static_cast<std::uint8_t>(drawing.style | FontUnderline) : drawing.style;
    canvas.SetFont(font);
    TextOutToWidth(canvas, left, y, pieces[i], baseline, part, &measuring);
    left += part;
  }
  // The loop leaves the font in the style of the last piece, so the font found on entry is put
  // back for the caller.
  canvas.SetFont(drawing);
}

// Declared ahead because TShadowEntry holds a shared pointer to it before the struct is defined.
struct TBlackRows;

// The frame's shadow source without text, and its blurred mask, for one size.
struct TShadowKey {
  const void* picture = nullptr;  // a bitmap's own; a vector picture is known by its text
  std::size_t svgHash = 0;
  bool fills = false, line = false, hasPicture = false, keepAspect = false;
  int lineWidth = 0;
  int margins[4] = {0, 0, 0, 0};
  AnsiString pictureName;
  // Scales are kept as whole numbers so that differences in the last digits of a double do not
  // cause a miss.
  std::int64_t xScale = 0, yScale = 0, radius = 0, pixelsPerInch = 0;  // millionths
  int boxWidth = 0, boxHeight = 0, margin = 0;
  // Compares all fields. A new frame property that alters the shadow source or its blur needs a
  // field here and an assignment in BoxShadowMask; otherwise boxes that differ in it would share
  // one mask.
  bool operator==(const TShadowKey&) const = default;
};

// An entry can hold a source without a mask: this happens when the first box with this frame had
// text reaching outside the black. Its serial is 0 until the mask is made.
struct TShadowEntry {
  TShadowKey key;
  TPicture picture;  // keeps the data the key points to
  std::shared_ptr<const Bitmap> source;
  std::shared_ptr<const Bitmap> mask;
  std::uint64_t serial = 0;
  std::shared_ptr<const TBlackRows> black;  // of the source
};

constexpr std::size_t kShadowCacheEntries = 64;
constexpr std::int64_t kShadowCachePixels = 4'000'000;   // the largest box kept
constexpr std::int64_t kShadowCacheBudget = 8'000'000;   // the pixels of all boxes kept

// Drops the least recently used boxes beyond the cache's limits.
void TrimShadowCache(std::list<TShadowEntry>& cache) {
  // Expects the caller to hold the cache mutex. Hits and new entries go to the front, so the back
  // is the one unused for longest. Two boxes of 4,000,000 pixels just fit the budget; a third
  // pushes out the last. One entry stays in any case, so the box just added survives.
  std::int64_t pixels = 0;
  for (const TShadowEntry& entry : cache) pixels += std::int64_t(entry.key.boxWidth) * entry.key.boxHeight;
  while (cache.size() > 1 && (cache.size() > kShadowCacheEntries || pixels > kShadowCacheBudget)) {
    pixels -= std::int64_t(cache.back().key.boxWidth) * cache.back().key.boxHeight;
    cache.pop_back();
  }
}

// A local static is created at first use, in a thread-safe way, so the mutex exists even if a
// shadow is asked for during the start of the program.
std::mutex& ShadowCacheMutex() {
  static std::mutex mutex;
  return mutex;
}
// The reference may be used only while ShadowCacheMutex is held.
std::list<TShadowEntry>& ShadowCache() {
  static std::list<TShadowEntry> cache;
  return cache;
}

std::int64_t Millionths(double value) {
  // 1.5 becomes 1500000. Infinity and NaN become 0, as llround has no defined result for them.
  return std::isfinite(value) ? static_cast<std::int64_t>(std::llround(value * 1e6)) : 0;
}

// The black part of each row of a shadow source: the first black pixel and the end of the run
// of black pixels it starts (left = right when the row has none).
struct TBlackRows {
  std::vector<int> left, right;
};

TBlackRows BlackRowsOf(const Bitmap& source) {
  TBlackRows rows;
  rows.left.resize(static_cast<std::size_t>(source.Height()));
  rows.right.resize(static_cast<std::size_t>(source.Height()));
  for (int y = 0; y < source.Height(); ++y) {
    // The mask 0xFFFFFF ignores the alpha byte. A row of two white, two black, one white and one
    // black pixel gives left = 2 and right = 4; the later black pixel is not recorded. A row
    // without black has both at the width.
    const std::uint32_t* row = source.Row32(y);
    int x = 0;
    while (x < source.Width() && (row[x] & 0xFFFFFFu) != 0) ++x;
    const int start = x;
    while (x < source.Width() && (row[x] & 0xFFFFFFu) == 0) ++x;
    rows.left[static_cast<std::size_t>(y)] = start;
    rows.right[static_cast<std::size_t>(y)] = x;
  }
  return rows;
}

// Whether every run of the box lies (with room for the glyphs' overhang) on black pixels of
// the source, so that drawing the text in black would change nothing.
bool TextLiesOnBlack(const TBlackRows& black, int width, int height, const TRenderList& runs, TRep* rep,
                     const TDrawPlacement& placement) {
  const double zoom = placement.zoom, xs = placement.xScale, ys = placement.yScale;
  for (std::size_t i = 0; i < runs.Count(); ++i) {
    const TRenderListEntry& run = *runs.GetItem(i);
    // An empty run draws nothing and cannot spoil the result. Anything doubtful below returns
    // false, which costs an extra rendering of the text but cannot lose any of it.
    if (run.text.empty()) continue;
    if (run.picture) return false;
    const double left = placement.xOffset + zoom * xs * (rep->left + run.x);
    const double top = placement.yOffset + zoom * ys * (rep->top + run.y);
    const double runWidth = zoom * xs * run.width, runHeight = zoom * ys * run.height;
    // One test covers four values, because a NaN or infinity in any of them makes the sum
    // non-finite. It must come before the casts to integers.
    if (!std::isfinite(left + top + runWidth + runHeight)) return false;
    // A run 20 pixels high gets 3 + 6 = 9 pixels of room on each side.
    const double room = 3 + 0.3 * runHeight;
    const std::int64_t x1 = std::int64_t(std::floor(left - room)), x2 = std::int64_t(std::ceil(left + runWidth + room));
    const std::int64_t y1 = std::int64_t(std::floor(top - room)), y2 = std::int64_t(std::ceil(top + runHeight + room));
    // The rows are indexed by y below, so a run that leaves the bitmap has to be turned away
    // first. Its text lies partly beyond the black area anyway.
    if (x1 < 0 || y1 < 0 || x2 > width || y2 > height) return false;
    for (std::int64_t y = y1; y < y2; ++y)
      if (black.left[std::size_t(y)] > x1 || black.right[std::size_t(y)] < x2) return false;
  }
  return true;
}

}  // namespace

void ClearShadowMaskCache() {
  // Masks already handed out stay valid, since their users hold shared pointers. The serial
  // counter is not reset, so a mask made later does not take over an old number.
  std::lock_guard lock(ShadowCacheMutex());
  ShadowCache().clear();
}

// Looks for the frame's source and mask in the cache, makes the source if there is none, then
// decides whether the text adds anything to it. If it does, the box gets a private mask; if not,
// the frame's mask is returned and, for a whole box, kept. Placement must map the rep's corner to
// (-x0, -y0), as DrawBoxShadow sets it up.
std::shared_ptr<const Bitmap> BoxShadowMask(TRenderContents& contents, const TRenderFrame& frame, TRep* rep,
                                            const TDrawPlacement& placement, int boxWidth, int boxHeight, int x0,
                                            int y0, int width, int height, int margin, double radius,
                                            double pixelsPerInch, bool markSelection, bool collapseBreaks,
                                            std::uint64_t* sharedId) {
  static std::atomic<std::uint64_t> serials{0};
  // 0 means that the mask is not shared. It stays so for a part of a box and for a mask with text
  // in it; serials start at 1 and so do not clash with it.
  if (sharedId) *sharedId = 0;
  const double zoom = placement.zoom, xs = placement.xScale, ys = placement.yScale;
  // Only whole boxes are shared.
  const bool whole = x0 == 0 && y0 == 0 && width == boxWidth && height == boxHeight &&
                     std::int64_t(width) * height <= kShadowCachePixels;
  TShadowKey key;
  if (whole) {
    // A bitmap is known by its address. The cache entry keeps a TPicture with that data, so the
    // address cannot be reused for another bitmap while the key is in the list. Vector pictures go
    // by a hash of their text, and SamePictureText then guards against two texts with equal
    // hashes.
    key.picture = frame.hasPicture && frame.Picture().IsBitmap() ? &frame.Picture().GetBitmap() : nullptr;
    key.svgHash = frame.hasPicture ? PictureTextHash(frame.Picture()) : 0;
    key.fills = FrameFills(frame, rep);
    key.line = frame.line;
    key.hasPicture = frame.hasPicture;
    key.keepAspect = frame.keepAspect;
    key.lineWidth = frame.lineWidth;
    key.margins[0] = frame.GetMarginLeft();
    key.margins[1] = frame.GetMarginTop();
    key.margins[2] = frame.GetMarginRight();
    key.margins[3] = frame.GetMarginBottom();
    key.pictureName = frame.PictureFileName();
    key.xScale = Millionths(zoom * xs);
    key.yScale = Millionths(zoom * ys);
    key.radius = Millionths(radius);
    key.pixelsPerInch = Millionths(pixelsPerInch);
    key.boxWidth = boxWidth;
    key.boxHeight = boxHeight;
    key.margin = margin;
  }
  std::shared_ptr<const Bitmap> source, mask;
  std::shared_ptr<const TBlackRows> black;
  std::uint64_t serial = 0;
  bool cached = false;
  if (whole) {
    // The lock covers just the lookup, not the slow rendering below. Two threads may therefore
    // build the same box at once; the later one replaces the other's entry when it stores its own.
    std::lock_guard lock(ShadowCacheMutex());
    std::list<TShadowEntry>& cache = ShadowCache();
    for (auto it = cache.begin(); it != cache.end(); ++it)
      if (it->key == key && SamePictureText(it->picture, frame.Picture())) {
        // Moves the entry to the front without copying it, and the iterator stays valid for the
        // reads that follow.
        cache.splice(cache.begin(), cache, it);
        source = it->source;
        mask = it->mask;
        serial = it->serial;
        black = it->black;
        cached = true;
        break;
      }
  }
  // The shortcut holds just for a filled frame without lines whose picture is stretched over the
  // whole box. A line does not matter to the general path, but keepAspect could leave a margin
  // round the picture, and an empty picture has no outline.
  if (!source && whole && FrameFills(frame, rep) && !frame.line && frame.hasPicture && !frame.keepAspect &&
      !frame.Picture().IsEmpty()) {
    // A picture over the whole box: the source is its outline (black where it is opaque),
    // which the picture cache may already hold.
    const CanvasRect box{0, 0, width, height};
    // The outline is made for exactly width x height, so it is used only if the rep's own scaled
    // size rounds to the same box.
    if (box == CanvasRect{0, 0, ToPixel(zoom * xs * rep->width), ToPixel(zoom * ys * rep->height)})
      source = PictureOutlineRaster(frame.Picture(), width, height, pixelsPerInch,
                                    PictureFitFor(frame, zoom * xs, zoom * ys));
  }
  if (!source) {
    Bitmap frameOnly(width, height, PixelFormat::Argb32);
    // White stands for "no shadow" in the source and black for "shadow"; BlackRowsOf relies on
    // this.
    frameOnly.Fill(MakeColor(255, 255, 255));
    {
      // The inner block ends the canvas before the bitmap is moved out from under it. The origin
      // -x0, -y0 shifts the box so that the wanted part falls into the bitmap.
      std::unique_ptr<Canvas> canvas = CurrentCanvasFactory().CreateBitmapCanvas(frameOnly, pixelsPerInch);
      DrawShadowMask(frame, *canvas, rep, zoom, ys, xs, rep->height, rep->width, -x0, -y0);
    }
    source = std::make_shared<const Bitmap>(std::move(frameOnly));
  }
  // The text in black: nothing to draw where it lies on the frame's black. The runs are
  // measured once for the box; a measuring canvas is made only when they are not there yet.
  if (!rep->RenderList()) {
    std::unique_ptr<Canvas> measuring = CurrentCanvasFactory().CreateMeasuringCanvas(pixelsPerInch);
    contents.EnsureRenderList(measuring.get(), rep, collapseBreaks, ys, xs);
  }
  const TRenderList* runs = rep->RenderList();
  if (!black) black = std::make_shared<const TBlackRows>(BlackRowsOf(*source));
  // Marked lines are highlighted in the source too.
  if (runs && (markSelection || !TextLiesOnBlack(*black, width, height, *runs, rep, placement))) {
    // The source may be in the cache and shared by other boxes, so the text is drawn on a copy.
    Bitmap withText = *source;
    {
      std::unique_ptr<Canvas> canvas = CurrentCanvasFactory().CreateBitmapCanvas(withText, pixelsPerInch);
      DrawRepText(contents, *canvas, rep, placement, true, markSelection, collapseBreaks);
    }
    // The source goes into the cache with a null mask and serial 0, which spares the next box with
    // this frame the rendering of frame and picture. With an entry already found, adding another
    // would give a duplicate.
    if (!mask && whole && !cached) {
      // The frame's own mask is not known yet: keep the source for the next box.
      std::lock_guard lock(ShadowCacheMutex());
      ShadowCache().push_front({key, frame.Picture(), source, nullptr, 0, black});
      TrimShadowCache(ShadowCache());
    }
    // A mask containing text belongs to this box alone, so it is neither stored nor given a
    // serial.
    return std::make_shared<const Bitmap>(MakeShadowMask(width, height, margin, &withText, radius));
  }
  if (!mask) {
    mask = std::make_shared<const Bitmap>(MakeShadowMask(width, height, margin, source.get(), radius));
    if (whole) {
      std::lock_guard lock(ShadowCacheMutex());
      std::list<TShadowEntry>& cache = ShadowCache();
      // Removes the entry that held the source without a mask, or one that another thread stored
      // meanwhile, so that a key stands in the list once.
      std::erase_if(cache, [&](const TShadowEntry& entry) {
        return entry.key == key && SamePictureText(entry.picture, frame.Picture());
      });
      serial = ++serials;
      cache.push_front({key, frame.Picture(), source, mask, serial, black});
      TrimShadowCache(cache);
    }
  }
  if (sharedId) *sharedId = serial;
  return mask;
}

// NaN compares false, so it counts as out of range, as does infinity.
bool PixelInRange(double value) { return std::abs(value) <= kLargestPixel; }

// Halves go to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4. NaN is handled first because
// clamp would pass it on to the integer conversion.
int ToPixel(double value) {
  if (std::isnan(value)) return 0;
  return static_cast<int>(RoundHalfEvenToInt(std::clamp(value, -kPixelLimit, kPixelLimit)));
}

TDrawRepOptions DrawRepOptionsFor(const RenderFlags& flags, bool collapseBreaks) {
  TDrawRepOptions options;
  // The shadow is left out while the hand tool is in use. takenCaptionPlaces keeps its default
  // here; a caller that wants captions kept apart sets it afterwards.
  options.noShadow = flags.handTool;
  options.markSelection = flags.markSelection;
  options.collapseBreaks = collapseBreaks;
  return options;
}

bool FrameFills(const TRenderFrame& frame, TRep* rep) {
  if (frame.fill) return true;
  // Without the fill flag, a frame is filled if its condition names a field that has text for this
  // rep. With a null rep the condition cannot be met. Drawing and shadow both ask here, so they
  // agree on whether the box is filled.
  return !frame.fillCondition.empty() && rep && !RepFieldText(rep, frame.fillCondition).empty();
}

// ---------------------------------------------------------------------------------------
// Boxes

void DrawRep(TRenderContents& contents, Canvas& canvas, TRep* rep, const TDrawPlacement& placement,
             const TDrawRepOptions& options) {
  if (!rep) return;
  const double zoom = placement.zoom;
  const double leftPixels = placement.xOffset + zoom * placement.xScale * rep->left;
  const double topPixels = placement.yOffset + zoom * placement.yScale * rep->top;
  // A box whose corner is out of range is dropped as a whole, before its frame is looked up.
  if (!PixelInRange(leftPixels) || !PixelInRange(topPixels)) return;
  const TRenderFrame* frame = contents.FrameForRep(rep);
  if (frame) {
    if (frame->shadow && !options.noShadow) {
      // A failed shadow is logged, and frame and text are still drawn.
      try {
        DrawBoxShadow(contents, *frame, canvas, rep, placement, options);
      } catch (const std::exception& error) {
        LogDrawingFailure("shadow", error);
      }
    }
    // Only kinds with the name tab carry their name on the selection mark: a tab at the left
    // of a list row would cover the start of its text.
    DrawFrame(*frame, canvas, placement,
              {rep->left * zoom, rep->top * zoom, rep->width * zoom, rep->height * zoom}, contents.captionAbove,
              contents.captionAbove ? AnsiView(contents.displayName) : AnsiView(), options.markSelection, rep,
              options.takenCaptionPlaces);
  }
  // Text goes last so that the fill and picture do not cover it. It is drawn for a rep without a
  // frame too.
  DrawRepText(contents, canvas, rep, placement, false, options.markSelection, options.collapseBreaks);
}

void DrawFrame(const TRenderFrame& frame, Canvas& canvas, const TDrawPlacement& placement, const TFrameBox& box,
               bool captionAbove, AnsiView caption, bool markSelection, TRep* rep,
               std::vector<CanvasRect>* takenCaptionPlaces) {
  const double xs = placement.xScale, ys = placement.yScale, zoom = placement.zoom;
  // The box arrives already multiplied by the zoom, so just scale and offset are applied. A left
  // edge of 10 at zoom 2 comes in as 20 and at scale 4 gives 80 pixels plus the offset. The zoom
  // is still needed below for line widths, the picture fit and the caption.
  const double left = box.left * xs + placement.xOffset;
  const double top = box.top * ys + placement.yOffset;
  const double width = box.width * xs;
  const double height = box.height * ys;
  if (!PixelInRange(left) || !PixelInRange(top) || !std::isfinite(width) || !std::isfinite(height)) return;
  // The right edge is rounded from left + width, not as a rounded left plus a rounded width: 10.4
  // + 20.4 = 30.8 gives 31, where the separate roundings would give 30. Boxes that share an edge
  // in the layout so share it in pixels.
  const CanvasRect rect{RenderCanvasRound(left), RenderCanvasRound(top), RenderCanvasRound(left + width), RenderCanvasRound(top + height)};
  const bool fills = FrameFills(frame, rep);

  TCanvasStateGuard state(canvas);
  // A gradient is drawn even if the frame has a picture, which then goes over it. The plain fill
  // is left out when there is a picture.
  if (fills && frame.gradient) {
    DrawGradient(canvas, rect, 0, frame.gradientColor.ToCanvasColor(), frame.fillColor.ToCanvasColor(),
                 frame.gradientAngle);
  } else if (fills && !frame.hasPicture) {
    canvas.SetPen({CanvasColor::Black(), 1, PenStyle::Clear});
    canvas.SetBrush({frame.fillColor.ToCanvasColor(), BrushStyle::Solid});
    canvas.Rectangle({rect.left, rect.top, RenderCanvasRound(left + width + 1), RenderCanvasRound(top + height + 1)});
  }

  if (frame.line) {
    const CanvasColor color = frame.lineColor.ToCanvasColor();
    // Upright edges take their thickness from the horizontal scale and level edges from the
    // vertical one, so a device with unequal scales gets fitting widths. The right and bottom of
    // the rectangle are exclusive, hence the - 1: a box from 10 to 50 has its right edge at 49.
    canvas.SetPen(SolidPen(color, LineWidthPixels(frame.lineWidth, xs, zoom)));
    canvas.Line(rect.left, rect.top, rect.left, rect.bottom - 1);
    canvas.Line(rect.right - 1, rect.top, rect.right - 1, rect.bottom - 1);
    canvas.SetPen(SolidPen(color, LineWidthPixels(frame.lineWidth, ys, zoom)));
    canvas.Line(rect.left, rect.top, rect.right - 1, rect.top);
    canvas.Line(rect.left, rect.bottom - 1, rect.right - 1, rect.bottom - 1);
  }

  if (fills && frame.hasPicture && !frame.Picture().IsEmpty() && width > 0.5 && height > 0.5) {
    const CanvasRect target =
        FitPictureTarget(frame.Picture(), {rect.left, rect.top, RenderCanvasRound(left + width + 1), RenderCanvasRound(top + height + 1)},
                         frame.keepAspect);
    std::optional<TShading> shading;
    if (frame.shading) shading = TShading{frame.fillColor, frame.lineColor};
    try {
      DrawPictureInto(canvas, frame.Picture(), target, shading, PictureFitFor(frame, xs * zoom, ys * zoom));
    } catch (const std::exception& error) {
      // After a failure the fill and edges stay, and the selection mark below is still drawn.
      LogDrawingFailure("picture \"" + frame.PictureFileName() + "\"", error);
    }
  }

  // The scales are passed as 1 because left, top, width and height are pixels by now. The zoom
  // still goes along to size the caption.
  if (frame.selected && markSelection)
    DrawSelectionMark(canvas, caption, captionAbove, zoom, 1, 1, height, width, top, left, placement.xOffset,
                      placement.yOffset, takenCaptionPlaces);
}

void DrawShadowMask(const TRenderFrame& frame, Canvas& canvas, TRep* rep, double zoom, double yScale, double xScale,
                    double height, double width, int originX, int originY) {
  const bool fills = FrameFills(frame, rep);
  // Without a fill or a line nothing is drawn, and the white source casts no shadow from the
  // frame.
  if (!frame.line && !fills) return;
  const int left = originX, top = originY;
  const int right = ToPixel(left + zoom * xScale * width);
  const int bottom = ToPixel(top + zoom * yScale * height);
  TCanvasStateGuard state(canvas);
  // An unfilled frame casts the shadow of its four edges alone, with the same widths and positions
  // that DrawFrame uses.
  if (!fills) {
    canvas.SetPen(SolidPen(CanvasColor::Black(), LineWidthPixels(frame.lineWidth, xScale, zoom)));
    canvas.Line(left, top, left, bottom - 1);
    canvas.Line(right - 1, top, right - 1, bottom - 1);
    canvas.SetPen(SolidPen(CanvasColor::Black(), LineWidthPixels(frame.lineWidth, yScale, zoom)));
    canvas.Line(left, top, right - 1, top);
    canvas.Line(left, bottom - 1, right - 1, bottom - 1);
    return;
  }
  canvas.SetBrush({CanvasColor::Black(), BrushStyle::Solid});
  // The rectangle is black first, then the picture's outline is put over it, so that a picture
  // with clear areas gets a shadow of its own shape. If the outline fails, the shadow is made from
  // what has been drawn up to then.
  canvas.FillRect({left, top, right, bottom});
  if (frame.hasPicture && !frame.Picture().IsEmpty()) {
    try {
      DrawPictureOutline(canvas, frame.Picture(),
                         FitPictureTarget(frame.Picture(), {left, top, right, bottom}, frame.keepAspect),
                         PictureFitFor(frame, xScale * zoom, yScale * zoom));
    } catch (const std::exception& error) {
      LogDrawingFailure("picture \"" + frame.PictureFileName() + "\"", error);
    }
  }
}

void DrawRepText(TRenderContents& contents, Canvas& canvas, TRep* rep, const TDrawPlacement& placement,
                 bool blackText, bool markSelection, bool collapseBreaks) {
  if (!rep) return;
  const double zoom = placement.zoom, xs = placement.xScale, ys = placement.yScale;
  // The runs must exist before anything is placed; they are measured here if the rep does not have
  // them yet. The scales are passed as y before x.
  contents.EnsureRenderList(&canvas, rep, collapseBreaks, ys, xs);
  const TRenderList* runs = rep->RenderList();
  if (!runs) return;
  // With a clear brush the text does not paint a background over the fill, picture or highlight.
  // There is no state guard here, so the font, pen and brush may be changed on return.
  canvas.SetBrush({canvas.Brush().color, BrushStyle::Clear});

  // When all runs are selected, no line is highlighted by itself. A box without runs does not
  // count as selected, and a run without a content line makes the answer false.
  bool wholeBoxSelected = runs->Count() > 0;
  for (std::size_t i = 0; i < runs->Count() && wholeBoxSelected; ++i) {
    const TRenderContent* line = RenderCanvasLineOfRun(contents, *runs->GetItem(i));
    wholeBoxSelected = line && line->IsSelectedFor(rep);
  }

  const double x0 = placement.xOffset, y0 = placement.yOffset;
  for (std::size_t i = 0; i < runs->Count(); ++i) {
    const TRenderListEntry& run = *runs->GetItem(i);
    // The point size is cut, not rounded: size 10 at zoom 0.25 gives 2, and at zoom 0.09 gives 0,
    // so the run is skipped as too small. Pictures have no point size and get 1.0 to pass the
    // test. Writing it as !(x >= 1) skips NaN too.
    const double scaledSize = run.picture ? 1.0 : std::trunc(zoom * run.size);
    if (run.text.empty() || !(scaledSize >= 1)) continue;
    const int size = static_cast<int>(std::min(scaledSize, 16384.0));
    const double boxLeft = xs * rep->left;
    const double pxValue = zoom * (boxLeft + xs * run.x);
    const double yValue = zoom * ys * (rep->top + run.y);
    if (!PixelInRange(pxValue + x0) || !PixelInRange(yValue + y0)) continue;
    // Positions are rounded without the page offset, which is added afterwards. A move by whole
    // pixels so shifts all runs equally and does not change their distances.
    const int px = RenderCanvasRound(pxValue);
    // run.width includes prefix and suffix. With a width of 50, a prefix of 5 and a suffix of 3,
    // the text begins 5 in and is 50 - 5 - 3 = 42 wide, and the suffix begins at 47, all before
    // scaling.
    const int textX = RenderCanvasRound(zoom * (boxLeft + xs * run.x + xs * run.prefixWidth));
    const int suffixX = RenderCanvasRound(zoom * (boxLeft + xs * (run.x + run.width - run.suffixWidth)));
    const int y = RenderCanvasRound(yValue);
    const int textWidth = RenderCanvasRound(zoom * xs * (run.width - run.prefixWidth - run.suffixWidth));
    const int lineHeight = RenderCanvasRound(zoom * ys * run.height);
    const int baseline = RenderCanvasRound(zoom * ys * run.ascent);
    const TRenderContent* line = RenderCanvasLineOfRun(contents, run);

    if (markSelection && !wholeBoxSelected && line && line->IsSelectedFor(rep)) {
      // The highlight reaches past the run by 0.6 of a blank on both sides: a blank of 2 at scale
      // 5 and zoom 1 gives 6 pixels.
      const int m = RenderCanvasRound(zoom * xs * run.blankWidth * 0.6);
      const int left = RenderCanvasRound(px + x0);
      canvas.SetPen(SolidPen(SelectionLightBlue, 1));
      canvas.SetBrush({SelectionLightBlue, BrushStyle::Solid});
      canvas.Rectangle({left - m, RenderCanvasRound(y + y0), left + RenderCanvasRound(zoom * xs * run.width) + m, RenderCanvasRound(y + y0) + lineHeight});
      // Back to a clear brush, or the text would be drawn with a solid background. This must
      // happen before the run itself is drawn.
      canvas.SetBrush({SelectionLightBlue, BrushStyle::Clear});
    }

    if (run.picture) {
      const TLayoutContext* context = contents.frame1.Context();
      // A picture run takes its look from the line's own frame. Without a line or a frame null is
      // passed, and DrawPictureRun then draws nothing.
      DrawPictureRun(canvas, run.text, markSelection, line ? line->ownFrame.get() : nullptr, context, placement,
                     lineHeight, textWidth, y, textX);
      continue;
    }

    // The glyphs are placed where the layout's measurement puts them, scaled by the zoom, and
    // drawn at the layout's em scaled by the zoom: a small zoom shrinks the text as a whole
    // instead of measuring it again in a font whose rounded widths differ letter by letter.
    const CanvasColor color = blackText ? CanvasColor::Black() : run.color.ToCanvasColor();
    const int top = RenderCanvasRound(y + y0);
    // The vertical scale is in pixels per millimetre, so 25.4 turns it into pixels per inch: 4
    // gives 101.6. The zoom is left out because UseZoomedRunFont multiplies by it.
    const double layoutPixelsPerInch = ys * 25.4;
    if (run.prefixWidth > 0 && line) {
      // The prefix has its own face but shares the size, style and colour of the run, as does the
      // suffix further down. Both are drawn to their own measured widths, so they cannot push the
      // text aside.
      const CanvasFont layoutFont = RunLayoutFont(canvas, line->prefix.fontFace, run.size, run.style, color);
      UseZoomedRunFont(canvas, layoutFont, size, zoom, layoutPixelsPerInch);
      TextOutToWidth(canvas, RenderCanvasRound(px + x0), top, line->prefix.text, baseline,
                     RenderCanvasRound(zoom * xs * run.prefixWidth), &layoutFont);
    }
    const CanvasFont layoutFont = RunLayoutFont(canvas, run.fontFace, run.size, run.style, color);
    UseZoomedRunFont(canvas, layoutFont, size, zoom, layoutPixelsPerInch);
    // If the whole run is underlined already, the call name would not stand out, so the text is
    // drawn in one piece.
    if (run.callNameStart > 0 && (run.style & FontUnderline) == 0) {
      DrawCallNameText(canvas, RenderCanvasRound(textX + x0), top, run.text, run.callNameStart, run.callNameEnd, baseline,
                       textWidth, layoutFont);
    } else {
      TextOutToWidth(canvas, RenderCanvasRound(textX + x0), top, run.text, baseline, textWidth, &layoutFont);
    }
    if (run.suffixWidth > 0 && line) {
      const CanvasFont suffixFont = RunLayoutFont(canvas, line->suffix.fontFace, run.size, run.style, color);
      UseZoomedRunFont(canvas, suffixFont, size, zoom, layoutPixelsPerInch);
      TextOutToWidth(canvas, RenderCanvasRound(suffixX + x0), top, line->suffix.text, baseline,
                     RenderCanvasRound(zoom * xs * run.suffixWidth), &suffixFont);
    }
  }
}

void DrawPictureRun(Canvas& canvas, AnsiView pictureReference, bool markSelection, const TRenderFrame* templateFrame,
                    const TLayoutContext* context, const TDrawPlacement& placement, double height, double width,
                    double top, double left) {
  if (!templateFrame) return;
  // The first and last character of the reference enclose the name and are cut off, so seven
  // characters leave the middle five. A reference shorter than two characters gives an empty name.
  const AnsiString fileName =
      pictureReference.size() >= 2 ? AnsiString(pictureReference.substr(1, pictureReference.size() - 2)) : AnsiString();
  TRenderFrame picture(templateFrame->Context() ? templateFrame->Context() : context);
  picture.line = false;
  picture.fill = true;
  // The picture keeps its proportions within the space the template frame leaves.
  picture.keepAspect = true;
  picture.hasPicture = true;
  picture.selected = templateFrame->selected;
  picture.SetPictureFileName(fileName);

  TDrawPlacement pixels;
  // Left, top, width and height are pixels already, so just the page offsets are taken over.
  // Passing the full placement would scale them a second time.
  pixels.xOffset = placement.xOffset;
  pixels.yOffset = placement.yOffset;
  DrawFrame(*templateFrame, canvas, pixels, {left, top, width, height}, true, "", markSelection, nullptr);
  const double zoom = placement.zoom, xs = placement.xScale, ys = placement.yScale;
  const double marginLeft = templateFrame->GetMarginLeft(), marginRight = templateFrame->GetMarginRight();
  const double marginTop = templateFrame->GetMarginTop(), marginBottom = templateFrame->GetMarginBottom();
  // The margins are in layout units and need scale and zoom, unlike the pixel box they are taken
  // from. The template frame is drawn before this, so the picture lies over its fill.
  const TFrameBox inner{left + RenderCanvasRound(marginLeft * xs * zoom), top + RenderCanvasRound(zoom * marginTop * ys),
                        width - RenderCanvasRound(zoom * xs * (marginLeft + marginRight)),
                        height - RenderCanvasRound(zoom * ys * (marginTop + marginBottom))};
  // Selection marking is off for the inner frame, because the template frame has already drawn the
  // mark.
  DrawFrame(picture, canvas, pixels, inner, true, "", false, nullptr);
  // The text runs that follow in DrawRepText count on a clear brush.
  canvas.SetBrush({canvas.Brush().color, BrushStyle::Clear});
}

std::vector<int> SpreadAdvances(std::vector<int> advances, int width) {
  const std::int64_t n = static_cast<std::int64_t>(advances.size());
  // Returning early for an empty text also keeps the division by n below from dividing by zero.
  if (n == 0) return advances;
  std::int64_t sum = 0;
  for (int advance : advances) sum += advance;
  std::int64_t d = std::int64_t(width) - sum;
  if (d == 0) return advances;
  const int step = d > 0 ? 1 : -1;
  std::int64_t magnitude = std::abs(d);
  // Takes {10, 10, 10} to a width of 35: 5 pixels are missing, so each advance first grows by 5 /
  // 3 = 1, which leaves 2 to spread. A width that is too small works the same way with step -1.
  if (magnitude >= n) {
    // Every advance changes by the whole steps at once.
    const std::int64_t each = magnitude / n;
    for (int& advance : advances)
      advance = static_cast<int>(std::clamp<std::int64_t>(advance + step * each, INT32_MIN, INT32_MAX));
    magnitude -= each * n;
  }
  for (std::int64_t k = 0; k < magnitude; ++k) {
    // Spreads the rest evenly over the text instead of piling it up at one end. In the example
    // with n = 3 and 2 left, the places are 0 and 1.5, rounded to 2, and the result is {12, 11,
    // 12} = 35. The clamp keeps a place rounded up to n within the vector.
    const std::int64_t at = std::clamp<std::int64_t>(
        RoundHalfEvenToInt(static_cast<double>(n) * static_cast<double>(k) / static_cast<double>(magnitude)), 0, n - 1);
    advances[static_cast<std::size_t>(at)] += step;
  }
  return advances;
}

std::vector<double> ScaledOrigins(const std::vector<int>& measured, int width) {
  double total = 0;
  for (int advance : measured) total += advance;
  // With no measured width there is nothing to divide by. The empty result tells TextOutToWidth to
  // fall back on SpreadAdvances.
  if (!(total > 0)) return {};
  std::vector<double> origins;
  origins.reserve(measured.size());
  double sum = 0;
  for (int advance : measured) {
    // Measured advances of 10, 20 and 10 in a width of 20 give the origins 0, 5 and 15. They stay
    // fractional, so rounding errors do not add up along the text.
    origins.push_back(width * sum / total);
    sum += advance;
  }
  return origins;
}

void TextOutToWidth(Canvas& canvas, int x, int y, AnsiView text, int baselineOffset, int width,
                    const CanvasFont* measuringFont) {
  if (text.empty() || width <= 0) return;
  // Text past 1023 characters is not drawn, and those that remain are spread over the full width.
  const AnsiView cut = text.substr(0, std::min<std::size_t>(text.size(), 1023));
  // A separate measuring font means that the glyphs should stand where the layout put them, merely
  // scaled. The drawing font is set back before the output, as the measuring font serves just for
  // the widths. If both fonts are equal, whole-pixel advances do the job.
  if (measuringFont && !(*measuringFont == canvas.Font())) {
    const CanvasFont drawing = canvas.Font();
    canvas.SetFont(*measuringFont);
    const std::vector<int> measured = canvas.CharWidths(cut);
    canvas.SetFont(drawing);
    const std::vector<double> offsets = ScaledOrigins(measured, width);
    if (!offsets.empty()) {
      canvas.TextOutPlaced(x, ToPixel(double(y) + baselineOffset), cut, offsets, width);
      return;
    }
  }
  const std::vector<int> advances = SpreadAdvances(canvas.CharWidths(cut), width);
  const CanvasTextAlign previous = canvas.TextAlign();
  // y is the top of the line, so the baseline offset is added and the alignment set to match. The
  // previous alignment is put back because callers do not save it.
  canvas.SetTextAlign({TextAlignHorizontal::Left, TextAlignVertical::Baseline});
  canvas.TextOut(x, ToPixel(double(y) + baselineOffset), cut, advances);
  canvas.SetTextAlign(previous);
}

void DrawGradient(Canvas& canvas, const CanvasRect& rect, int mode, CanvasColor endColor, CanvasColor startColor,
                  double angle) {
  if (!std::isfinite(angle)) angle = 0;
  angle = std::fmod(angle, 360.0);
  // Brings the angle into the range above -45 up to 135, where the two slanted cases below can
  // handle it. Each half turn reverses the direction, so the colours change places: 200 becomes 20
  // with swapped colours, and -90 becomes 90.
  while (angle <= -45) {
    angle += 180;
    std::swap(startColor, endColor);
  }
  while (angle > 135) {
    angle -= 180;
    std::swap(startColor, endColor);
  }
  auto colorAt = [&](double p) {
    // In any mode but 1 the colours run there and back: p = 0 and p = 1 give the start colour, p =
    // 0.5 the end colour, and p = 0.25 the half mix. Mode 1 goes straight from start to end.
    if (mode != 1) p = 1 - std::abs(2 * p - 1);
    return MixColor(startColor, endColor, p);
  };
  TCanvasStateGuard state(canvas);
  const double left = rect.left, top = rect.top, right = rect.right, bottom = rect.bottom;
  const CanvasRect clip = canvas.ClipBox();
  auto penAt = [&](double p) { canvas.SetPen(SolidPen(colorAt(p), 1)); };

  if (angle == 0) {
    // Only the rows that can show are drawn; each has the colour of its place in the rectangle.
    const int first = std::max(rect.top, clip.top), last = std::min(rect.bottom, clip.bottom);
    for (int row = first; row < last; ++row) {
      penAt(rect.bottom == rect.top ? 1.0 : (row - top) / (bottom - top));
      canvas.Line(rect.left, row, rect.right, row);
    }
    return;
  }
  if (angle == 90) {
    const int first = std::min(rect.right, clip.right) - 1, last = std::max(rect.left, clip.left);
    // Runs from right to left and measures p from the right edge, in line with the slanted case
    // below. Columns outside the clip are skipped without changing the colours of the others.
    for (int column = first; column >= last; --column) {
      penAt(rect.right == rect.left ? 1.0 : (right - column) / (right - left));
      canvas.Line(column, rect.top, column, rect.bottom);
    }
    return;
  }
  // Slanted lines reach beyond the rectangle at both ends of the sweep, so the clip cuts them off.
  // The guard gives the old clip back.
  state.ClipTo(rect);
  const double radians = angle * std::numbers::pi / 180.0;
  const double tangent = std::tan(radians);
  if (angle > 45) {
    // r is how far a line moves sideways over the height, and s the whole way the sweep must
    // cover. For 60 degrees, a height of 100 and a width of 200, r is 57.7, s is 257.7, and 515
    // half-pixel steps are drawn.
    const double r = tangent == 0 ? 0 : (bottom - top) / tangent;
    const double s = std::abs(r) + (right - left);
    if (!(s > 0.3)) return;
    // The cap of 1e7 bounds the number of lines for a huge rectangle.
    const std::int64_t steps = RoundHalfEvenToInt(std::min(2 * s, 1e7));
    for (std::int64_t k = 0; k <= steps; ++k) {
      penAt(std::min(1.0, k / (2 * s)));
      const double c = right - k / 2.0;
      // Above 90 degrees the tangent and so r are negative, and the line leans the other way.
      // Taking c as the bottom end there and as the top end below 90 makes the first line start at
      // a right-hand corner, so no part of the rectangle is missed.
      if (angle >= 90)
        canvas.Line(RenderCanvasRound(c - r), rect.top, RenderCanvasRound(c), rect.bottom);
      else
        canvas.Line(RenderCanvasRound(c), rect.top, RenderCanvasRound(c + r), rect.bottom);
    }
  } else {
    // Flat angles swap the roles: r is the rise over the width, and the sweep goes from top to
    // bottom in steps of half a pixel. The sign of r again decides which end of the line c stands
    // for.
    const double r = tangent * (right - left);
    const double s = std::abs(r) + (bottom - top);
    if (!(s > 0.3)) return;
    const std::int64_t steps = RoundHalfEvenToInt(std::min(2 * s, 1e7));
    for (std::int64_t k = 0; k <= steps; ++k) {
      penAt(std::min(1.0, k / (2 * s)));
      const double c = top + k / 2.0;
      if (angle > 0)
        canvas.Line(rect.right, RenderCanvasRound(c), rect.left, RenderCanvasRound(c - r));
      else
        canvas.Line(rect.right, RenderCanvasRound(c + r), rect.left, RenderCanvasRound(c));
    }
  }
}

namespace {

CanvasFont SelectionMarkFont(int pixels) {
  CanvasFont font;
  font.face = "Segoe UI";
  // The height is given in pixels, with the point size at 0, so the caption does not depend on the
  // resolution of the canvas.
  font.pixelHeight = pixels;
  font.size = 0;
  font.color = CanvasColor::Rgb(0, 0, 255);
  return font;
}

}  // namespace

TSelectionMarkPlace SelectionMarkPlace(Canvas& canvas, AnsiView caption, bool captionAbove, double zoom, double yScale,
                                       double xScale, double height, double width, double top, double left,
                                       double pageLeft, double pageTop) {
  // Works out the mark's geometry without drawing, so that a caption's place can be tested before
  // it is used. The page edges decide whether the caption fits outside the box.
  TSelectionMarkPlace place;
  // The caption shrinks with the zoom below 1 but does not grow above it.
  const double shrink = zoom > 0 && zoom < 1 ? zoom : 1;
  const int captionPixels = RenderCanvasRound(16 * shrink);
  // At zoom 0.5 the caption is 8 pixels high and shown; at 0.4 it is 6 and left out. The test on
  // the zoom itself matters for zero or negative values, for which shrink is 1.
  const bool shown = !caption.empty() && zoom > 0.25 && captionPixels >= 8;
  place.captionPixels = shown ? captionPixels : 0;
  const int margin = captionAbove ? 4 : 0;
  const int boxLeft = RenderCanvasRound(xScale * left), boxTop = RenderCanvasRound(yScale * top);
  const int boxWidth = RenderCanvasRound(xScale * width), boxHeight = RenderCanvasRound(yScale * height);
  int textWidth = 0, tabWidth = 0;
  if (shown) {
    // Measuring needs the caption font on the canvas; the guard takes it off again at the end of
    // the block.
    TCanvasStateGuard state(canvas);
    canvas.SetFont(SelectionMarkFont(captionPixels));
    textWidth = canvas.TextWidth(" " + AnsiString(caption) + " ");
    tabWidth = canvas.TextWidth(AnsiString(caption) + "  ");
  }
  bool inside = false;
  if (captionAbove) {
    place.band = shown ? RenderCanvasRound(14 * shrink) : 0;
    // With the box top at 10, a margin of 4 and a band of 14, the caption would begin at -8. For a
    // page that starts at 0 it is therefore moved inside the box.
    inside = shown && boxTop - margin - place.band < pageTop;
  } else {
    place.tab = tabWidth;
    inside = shown && boxLeft - place.tab - 4 < pageLeft;
  }
  const int x = boxLeft - 4;
  const int y = boxTop - margin;
  if (inside) {
    // Inside the box's top-left corner, over its contents.
    place.outline = {x, y, x + boxWidth + 8, y + boxHeight + 2 * margin};
    place.text = {boxLeft, boxTop - 1};
    place.area = place.outline;
    // The caption can be wider or higher than a small box. The area is what the drawing is clipped
    // to, so it must grow with it.
    place.area.right = std::max(place.area.right, boxLeft + textWidth);
    place.area.bottom = std::max(place.area.bottom, boxTop + captionPixels);
    place.band = captionAbove ? place.band : 0;
    place.tab = 0;
    place.caption = {boxLeft, boxTop, boxLeft + textWidth, boxTop + captionPixels};
    return place;
  }
  // The outline stands 4 pixels outside the box on the left and right, hence + 8. Above and below
  // it keeps a distance of 4 as well if the caption goes above, and none if it is a tab.
  place.outline = {x, y, x + boxWidth + 8, y + boxHeight + 2 * margin};
  place.area = place.outline;
  if (captionAbove) {
    place.area.top -= place.band;
    place.area.right = std::max(place.area.right, x + textWidth);
    place.text = {x, place.area.top - 1};
  } else {
    place.area.left -= place.tab;
    place.text = {place.area.left, place.area.top - 1};
  }
  // Without a caption the rectangle keeps its default. The text is drawn one pixel higher than the
  // rectangle begins, which the + 1 takes back.
  if (shown) place.caption = {place.text.x, place.text.y + 1, place.text.x + textWidth, place.text.y + 1 + captionPixels};
  return place;
}

void DrawSelectionMark(Canvas& canvas, AnsiView caption, bool captionAbove, double zoom, double yScale, double xScale,
                       double height, double width, double top, double left, double pageLeft, double pageTop,
                       std::vector<CanvasRect>* takenCaptionPlaces) {
  // The mark is light blue and blue on nothing: it is drawn straight onto the canvas within
  // the rectangle that a bitmap of the mark would cover.
  TSelectionMarkPlace place = SelectionMarkPlace(canvas, caption, captionAbove, zoom, yScale, xScale, height, width,
                                                 top, left, pageLeft, pageTop);
  if (takenCaptionPlaces && place.captionPixels > 0) {
    // A caption gives way to those placed before it, so the order in which boxes are drawn decides
    // which captions are shown.
    const bool covers = std::any_of(takenCaptionPlaces->begin(), takenCaptionPlaces->end(), [&](const CanvasRect& taken) {
      return !taken.Intersected(place.caption).IsEmpty();
    });
    if (covers) {
      // The place is worked out again with an empty caption, because band, tab and area must
      // shrink as well. The box keeps its outline.
      place = SelectionMarkPlace(canvas, AnsiView(), captionAbove, zoom, yScale, xScale, height, width, top, left,
                                 pageLeft, pageTop);
    } else {
      takenCaptionPlaces->push_back(place.caption);
    }
  }
  if (place.area.IsEmpty()) return;
  TCanvasStateGuard state(canvas);
  state.ClipTo(place.area);
  // The test is on the place and not on the caption, which is still filled when its place was
  // taken.
  if (place.captionPixels > 0) {
    canvas.SetFont(SelectionMarkFont(place.captionPixels));
    canvas.SetBrush({SelectionLightBlue, BrushStyle::Solid});
    canvas.SetTextAlign({TextAlignHorizontal::Left, TextAlignVertical::Top});
    canvas.TextOut(place.text.x, place.text.y, " " + AnsiString(caption) + " ");
  }
  // The clear brush leaves the contents of the box visible. Two nested rectangles with a one-pixel
  // pen give an outline two pixels thick that grows inwards and so stays within the area.
  canvas.SetBrush({SelectionLightBlue, BrushStyle::Clear});
  canvas.SetPen(SolidPen(SelectionLightBlue, 1));
  const CanvasRect& outer = place.outline;
  canvas.Rectangle(outer);
  canvas.Rectangle({outer.left + 1, outer.top + 1, outer.right - 1, outer.bottom - 1});
}
