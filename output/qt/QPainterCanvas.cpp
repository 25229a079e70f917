/*
 * Carries out the canvas operations with a QPainter, keeping to GDI's pixel rules for edges and
 * pens. Rectangles are put in order first, and their right and bottom edges lie outside the shape.
 * Measuring and drawing of text share one font entry, found through a table in the canvas and a
 * second one for the thread. QImageCanvas adds an image and painter of its own. When it was made
 * for a Bitmap, the drawing reaches that bitmap only in the destructor, so the bitmap must outlive
 * the canvas and shows the result only afterwards.
 */
#include "output/qt/QPainterCanvas.h"

#include "model/Numbers.h"
#include "model/qt/AnsiQString.h"
#include "output/FontSubstitution.h"
#include "output/qt/BitmapQImage.h"

#include <QCoreApplication>
#include <QFont>
#include <QGlyphRun>
#include <QPainterPath>
#include <QPaintDevice>
#include <QSvgRenderer>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <vector>
#include <numbers>

namespace {

QColor ToQColor(CanvasColor c) { return QColor(c.red, c.green, c.blue); }

QPoint ToQPoint(CanvasPoint p) { return QPoint(p.x, p.y); }

CanvasRect Normalized(const CanvasRect& r) {
  return {std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right), std::max(r.top, r.bottom)};
}

int Rounded(double v) { return static_cast<int>(RoundHalfEvenToInt(v)); }

// Angle in degrees, counter-clockwise on screen, of the ray from the centre through p.
double RayAngle(double cx, double cy, CanvasPoint p) {
  // Screen y grows downwards, hence cy - p.y: a point straight above the centre gives 90. Results
  // run from -180 to 180.
  return std::atan2(cy - p.y, p.x - cx) * 180.0 / std::numbers::pi;
}

}  // namespace

// Takes the resolution from the painter's device, or 96 when the painter has none.
QPainterCanvas::QPainterCanvas(QPainter& painter)
    : QPainterCanvas(painter, painter.device() ? painter.device()->logicalDpiX() : 96,
                     painter.device() ? painter.device()->logicalDpiY() : 96) {}

// A clip already set on the painter is remembered here and stays the outer limit of the clips set
// later.
QPainterCanvas::QPainterCanvas(QPainter& painter, double pixelsPerInchX, double pixelsPerInchY)
    : painter_(painter),
      pixelsPerInchX_(pixelsPerInchX > 0 ? pixelsPerInchX : 96),
      pixelsPerInchY_(pixelsPerInchY > 0 ? pixelsPerInchY : 96),
      hadClip_(painter.hasClipping()),
      initialClip_(painter.hasClipping() ? painter.clipRegion() : QRegion()) {
  // Shapes are drawn without smoothing so that they cover whole pixels; only text gets soft edges.
  painter_.setRenderHint(QPainter::Antialiasing, false);
  painter_.setRenderHint(QPainter::TextAntialiasing, true);
}

CanvasRect QPainterCanvas::DeviceBounds() const {
  const QPaintDevice* device = painter_.device();
  if (!device) return {};
  return {0, 0, device->width(), device->height()};
}

void QPainterCanvas::ClipChanged() {
  // Goes back to the initial clip first, because intersecting with the current one could only
  // shrink it: after a clip 50 wide, one 100 wide would stay at 50.
  if (hadClip_) {
    painter_.setClipRegion(initialClip_);
  } else {
    painter_.setClipping(false);
  }
  if (HasClip()) {
    const CanvasRect r = Normalized(ClipRectangle());
    painter_.setClipRect(QRect(r.left, r.top, r.Width(), r.Height()), hadClip_ ? Qt::IntersectClip : Qt::ReplaceClip);
  }
}

QPen QPainterCanvas::StrokePen() const {
  const CanvasPen& pen = Pen();
  if (pen.style == PenStyle::Clear) return QPen(Qt::NoPen);
  QPen result(ToQColor(pen.color));
  if (pen.width <= 1) {
    result.setWidth(1);
    result.setCapStyle(Qt::SquareCap);
    result.setJoinStyle(Qt::MiterJoin);
    // GDI's patterns of the broken styles, in pixels.
    switch (pen.style) {
      // Qt counts dash lengths in pen widths, so the numbers are pixels only because the width is
      // 1 here: Dash draws 18 and skips 6.
      case PenStyle::Dash: result.setDashPattern({18, 6}); break;
      case PenStyle::Dot: result.setDashPattern({3, 3}); break;
      case PenStyle::DashDot: result.setDashPattern({9, 6, 3, 6}); break;
      case PenStyle::DashDotDot: result.setDashPattern({9, 3, 3, 3, 3, 3}); break;
      default: break;
    }
  } else {
    // A wider GDI pen is solid, with round ends and joins.
    result.setWidth(pen.width);
    result.setCapStyle(Qt::RoundCap);
    result.setJoinStyle(Qt::RoundJoin);
  }
  return result;
}

// Sets both pen and brush each time, since the painter keeps what the previous shape left. Without
// the reset to NoBrush, the path in PolyBezier would be filled as well.
void QPainterCanvas::PreparePainter(bool withBrush) {
  painter_.setPen(StrokePen());
  if (withBrush && Brush().style == BrushStyle::Solid) {
    painter_.setBrush(ToQColor(Brush().color));
  } else {
    painter_.setBrush(Qt::NoBrush);
  }
}

void QPainterCanvas::DrawLine(CanvasPoint from, CanvasPoint to) {
  PreparePainter(false);
  if (Pen().width <= 1) {
    painter_.drawLine(ToQPoint(from), ToQPoint(to));
  } else {
    // Pixel 10 spans 10 to 11, so adding a half puts the axis of a wide line on the pixel's
    // centre.
    painter_.drawLine(QPointF(from.x + 0.5, from.y + 0.5), QPointF(to.x + 0.5, to.y + 0.5));
  }
}

void QPainterCanvas::Polyline(std::span<const CanvasPoint> points) {
  if (points.size() < 2 || Pen().style == PenStyle::Clear) return;
  PreparePainter(false);
  if (Pen().width <= 1) {
    QPolygon polygon;
    for (std::size_t i = 0; i + 1 < points.size(); ++i) polygon << ToQPoint(points[i]);
    const CanvasPoint before = points[points.size() - 2];
    // The final point is replaced by the pixel LineEndPixel returns. If that is the point before
    // it, nothing is added, which avoids a segment of no length.
    const CanvasPoint last = LineEndPixel(before, points.back());
    if (!(last == before)) polygon << ToQPoint(last);
    // Happens when two points were given and the second fell away; a polyline needs two, so the
    // one pixel is drawn by itself.
    if (polygon.size() == 1) {
      painter_.drawPoint(polygon[0]);
    } else {
      painter_.drawPolyline(polygon);
    }
  } else {
    QPolygonF polygon;
    for (CanvasPoint p : points) polygon << QPointF(p.x + 0.5, p.y + 0.5);
    painter_.drawPolyline(polygon);
  }
}

void QPainterCanvas::PolyBezier(std::span<const CanvasPoint> points) {
  if (points.size() < 4 || Pen().style == PenStyle::Clear) return;
  PreparePainter(false);
  QPainterPath path(QPointF(points[0].x + 0.5, points[0].y + 0.5));
  // Each curve takes two control points and an end point and starts where the last one ended. An
  // incomplete group at the end is ignored: of 8 points, 0 to 6 make two curves and the last is
  // unused.
  for (std::size_t i = 1; i + 2 < points.size(); i += 3) {
    path.cubicTo(QPointF(points[i].x + 0.5, points[i].y + 0.5), QPointF(points[i + 1].x + 0.5, points[i + 1].y + 0.5),
                 QPointF(points[i + 2].x + 0.5, points[i + 2].y + 0.5));
  }
  painter_.drawPath(path);
}

void QPainterCanvas::Polygon(std::span<const CanvasPoint> points) {
  if (points.size() < 2) return;
  PreparePainter(true);
  QPolygon polygon;
  for (CanvasPoint p : points) polygon << ToQPoint(p);
  // With the odd-even rule, areas the outline encloses twice stay empty. Qt draws the closing
  // edge, so the first point need not be repeated.
  painter_.drawPolygon(polygon, Qt::OddEvenFill);
}

void QPainterCanvas::Rectangle(const CanvasRect& given) {
  const CanvasRect r = Normalized(given);
  const bool outline = Pen().style != PenStyle::Clear;
  if (Brush().style == BrushStyle::Solid) {
    // Without an outline GDI fills one pixel less to the right and below.
    const int shrink = outline ? 0 : 1;
    if (r.Width() - shrink > 0 && r.Height() - shrink > 0) {
      painter_.fillRect(QRect(r.left, r.top, r.Width() - shrink, r.Height() - shrink), ToQColor(Brush().color));
    }
  }
  if (!outline || r.IsEmpty()) return;
  PreparePainter(false);
  if (Pen().width <= 1) {
    // Qt's outline reaches one pixel beyond the size it is given, so a rectangle 10 wide is passed
    // as 9 and covers exactly 10 pixels.
    painter_.drawRect(QRect(r.left, r.top, r.Width() - 1, r.Height() - 1));
  } else {
    painter_.drawRect(QRectF(r.left + 0.5, r.top + 0.5, r.Width() - 1, r.Height() - 1));
  }
}

void QPainterCanvas::FillRect(const CanvasRect& given) {
  const CanvasRect r = Normalized(given);
  // Fills the full rectangle whatever the pen is, and with any brush style but Clear, whereas
  // Rectangle fills only for Solid.
  if (r.IsEmpty() || Brush().style == BrushStyle::Clear) return;
  painter_.fillRect(QRect(r.left, r.top, r.Width(), r.Height()), ToQColor(Brush().color));
}

void QPainterCanvas::Ellipse(const CanvasRect& given) {
  const CanvasRect r = Normalized(given);
  if (r.Width() < 2 || r.Height() < 2) return;
  PreparePainter(true);
  const int shrink = Pen().style == PenStyle::Clear ? 1 : 0;
  // The outline runs through pixel centres: at left 0 and width 10 it goes from 0.5 to 9.5.
  // Without a pen the shape is one pixel smaller, as in Rectangle.
  painter_.drawEllipse(QRectF(r.left + 0.5, r.top + 0.5, r.Width() - 1 - shrink, r.Height() - 1 - shrink));
}

void QPainterCanvas::Arc(const CanvasRect& given, CanvasPoint start, CanvasPoint end) {
  const CanvasRect r = Normalized(given);
  if (r.Width() < 2 || r.Height() < 2 || Pen().style == PenStyle::Clear) return;
  PreparePainter(false);
  const double cx = (r.left + r.right) / 2.0;
  const double cy = (r.top + r.bottom) / 2.0;
  // Start and end only give directions from the centre; they need not lie on the curve.
  const double from = RayAngle(cx, cy, start);
  // The arc runs counter-clockwise, so the span is brought above 0 and up to 360: from 170 to -170
  // the difference is -340, which becomes 20. Two points on the same ray give a full turn.
  double span = RayAngle(cx, cy, end) - from;
  while (span <= 0) span += 360;
  while (span > 360) span -= 360;
  if (start == end) span = 360;
  // Qt takes angles in sixteenths of a degree, so 90 degrees are passed as 1440.
  painter_.drawArc(QRectF(r.left + 0.5, r.top + 0.5, r.Width() - 1, r.Height() - 1), Rounded(from * 16),
                   Rounded(span * 16));
}

// One table for each thread, because a QRawFont may be used only in the thread that made it.
// Canvases of the same thread share the entries through it.
QPainterCanvas::FontTable& QPainterCanvas::ThreadFonts() {
  static thread_local FontTable fonts;
  static thread_local bool registered = false;
  if (!registered) {
    // The main thread's fonts go before the application, whose font database they use.
    if (QCoreApplication* application = QCoreApplication::instance()) {
      // Set only once an application exists; until then each call tries again, so the clean-up is
      // not missed when fonts are used early.
      registered = true;
      if (QThread::currentThread() == application->thread()) qAddPostRoutine([] { ThreadFonts().clear(); });
    }
  }
  return fonts;
}

// Looks in three places: the entry in use, this canvas's table, then the thread's table. Only when
// all of them fail is the font built, and it is then stored in both tables.
const QPainterCanvas::FontEntry& QPainterCanvas::CurrentFont() {
  if (current_) return *current_;
  const CanvasFont& font = Font();
  const int em = FontEmPixels(font, pixelsPerInchY_);
  // Underline and strike-out are left out of the key: DrawGlyphs paints them as bars, so they
  // change neither glyphs nor widths. The colour is absent for the same reason.
  const std::uint8_t styleBits = font.style & (FontBold | FontItalic);
  FontKey key{font.face, em, styleBits, static_cast<std::uint8_t>(font.charset == SymbolCharset)};
  auto found = fonts_.find(key);
  if (found != fonts_.end()) {
    current_ = found->second.get();
    return *current_;
  }
  // Emptying the table cannot leave current_ dangling, since this point is reached only while
  // current_ is null.
  if (fonts_.size() >= 64) fonts_.clear();
  FontTable& shared = ThreadFonts();
  auto known = shared.find(key);
  std::shared_ptr<const FontEntry> entry;
  if (known != shared.end()) {
    entry = known->second;
  } else {
    entry = MakeFont(font, em);
    // Entries dropped here live on in the canvases that still hold them through their own shared
    // pointers.
    if (shared.size() >= 256) shared.clear();
    shared.emplace(key, entry);
  }
  // Must be read before the move below empties entry. The font object itself stays where it is,
  // kept alive by fonts_.
  current_ = entry.get();
  fonts_.emplace(std::move(key), std::move(entry));
  return *current_;
}

std::shared_ptr<const QPainterCanvas::FontEntry> QPainterCanvas::MakeFont(const CanvasFont& font, int em) {
  auto entry = std::make_shared<FontEntry>();
  // Every face goes through the substitution table, so that measuring, drawing and the PDF
  // writer use the same font file.
  const TFontSubstitute substitute = SubstituteFont(font.face);
  QFont qfont(AnsiToQString(substitute.family));
  qfont.setPixelSize(em);
  qfont.setBold(font.Bold());
  qfont.setItalic(font.Italic() || substitute.italic);
  // Without kerning a character's width does not depend on its neighbours, so the widths in a
  // table of 256 can simply be added up.
  qfont.setKerning(false);
  qfont.setHintingPreference(QFont::PreferNoHinting);
  qfont.setStyleStrategy(QFont::PreferOutline);
  entry->raw = QRawFont::fromFont(qfont);

  // The glyphs of the 256 bytes: the characters of a symbol face's map, the glyph codes
  // themselves for another font of the symbol character set, else Windows-1252.
  entry->advances.assign(256, 0);
  entry->glyphs.assign(256, 0);
  if (entry->raw.isValid()) {
    QList<quint32> glyphs(256, 0);
    for (int b = 0; b < 256; ++b) {
      char32_t character = 0;
      if (substitute.symbols != TSymbolEncoding::None) {
        character = FaceCharacter(substitute.symbols, static_cast<unsigned char>(b));
      } else if (font.charset == SymbolCharset) {
        character = static_cast<char32_t>(b);
      } else {
        character = FaceCharacter(TSymbolEncoding::None, static_cast<unsigned char>(b));
      }
      // Each byte is looked up by itself, so a character that yields no glyph leaves 0 in its own
      // place and does not shift the ones behind it.
      const QList<quint32> one = entry->raw.glyphIndexesForString(QString::fromUcs4(&character, 1));
      if (!one.isEmpty()) glyphs[b] = one.front();
    }
    for (int b = 0; b < 256; ++b) entry->glyphs[b] = glyphs[b];
    const QList<QPointF> advances = entry->raw.advancesForGlyphIndexes(glyphs, QRawFont::UseDesignMetrics);
    // Widths are rounded to whole pixels and never negative; text measured from this table is
    // placed with the same numbers.
    for (int b = 0; b < 256 && b < advances.size(); ++b) entry->advances[b] = std::max(0, Rounded(advances[b].x()));
    CanvasTextMetrics& m = entry->metrics;
    m.ascent = Rounded(entry->raw.ascent());
    m.descent = Rounded(entry->raw.descent());
    m.height = m.ascent + m.descent;
    // The part of the cell height beyond the em size: ascent 15 and descent 4 at em 16 give 3.
    m.internalLeading = m.height - em;
    m.externalLeading = std::max(0, Rounded(entry->raw.leading()));
    m.averageCharWidth = Rounded(entry->raw.averageCharWidth());
    entry->underlinePosition = entry->raw.underlinePosition();
    entry->lineThickness = entry->raw.lineThickness();
  } else {
    // No font at all: fixed metrics keep measuring and drawing going.
    entry->advances.assign(256, std::max(1, em / 2));
    // An em of 20 gives 16, 4 and 20, and 10 for the average width. Taking the fifth off em keeps
    // the first two adding up to the third when the division rounds: 11 and 2 for 13.
    entry->metrics = {em - em / 5, em / 5, em, 0, 0, std::max(1, em / 2)};
    entry->underlinePosition = em / 10.0;
  }
  return entry;
}

QRawFont QPainterCanvas::CurrentRawFont() { return CurrentFont().raw; }

// The reference points into the current font entry, so it must not be kept beyond a change of
// font.
const std::vector<int>& QPainterCanvas::AdvanceTable() { return CurrentFont().advances; }

CanvasTextMetrics QPainterCanvas::TextMetrics() { return CurrentFont().metrics; }

// Turns widths into start positions: advances of 7, 5 and 6 place the glyphs at 0, 7 and 12. There
// must be at least one advance for each byte of text.
void QPainterCanvas::DrawTextRun(int x, int baseline, AnsiView text, std::span<const int> advances, int total) {
  std::vector<double> origins;
  origins.reserve(text.size());
  double pen = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    origins.push_back(pen);
    pen += advances[i];
  }
  DrawGlyphs(x, baseline, text, origins, total);
}

void QPainterCanvas::DrawPlacedTextRun(int x, int baseline, AnsiView text, std::span<const double> offsets, int total) {
  std::vector<double> origins;
  origins.reserve(text.size());
  // An offset that is infinite or not a number becomes 0, so that glyph is drawn at the start of
  // the run.
  for (std::size_t i = 0; i < text.size(); ++i) origins.push_back(std::isfinite(offsets[i]) ? offsets[i] : 0.0);
  DrawGlyphs(x, baseline, text, origins, total);
}

void QPainterCanvas::DrawGlyphs(int x, int baseline, AnsiView text, const std::vector<double>& origins, int total) {
  const FontEntry& entry = CurrentFont();
  const QColor color = ToQColor(Font().color);
  // Without a usable font no glyphs are drawn, but the bars below still are, from the fixed
  // metrics.
  if (entry.raw.isValid()) {
    QList<quint32> glyphs;
    QList<QPointF> positions;
    glyphs.reserve(static_cast<qsizetype>(text.size()));
    positions.reserve(static_cast<qsizetype>(text.size()));
    for (std::size_t i = 0; i < text.size(); ++i) {
      glyphs << entry.glyphs[AnsiByte(text[i])];
      positions << QPointF(x + origins[i], baseline);
    }
    QGlyphRun run;
    run.setRawFont(entry.raw);
    run.setGlyphIndexes(glyphs);
    run.setPositions(positions);
    painter_.setPen(color);
    // The positions already contain x and the baseline, so the run itself is drawn at the origin.
    painter_.drawGlyphRun(QPointF(0, 0), run);
  }
  if (Font().Underline() || Font().StrikeOut()) {
    const int thickness = std::max(1, Rounded(entry.lineThickness));
    // A negative total means the text runs to the left: x 100 and total -30 give a bar from 70 to
    // 100.
    const int left = std::min(x, x + total);
    const int width = std::abs(total);
    if (Font().Underline()) {
      // The bar is centred on the font's underline position, which is taken as at least one pixel
      // below the baseline: position 2 and thickness 3 start it at baseline + 1.
      const int y = baseline + std::max(1, Rounded(entry.underlinePosition)) - thickness / 2;
      painter_.fillRect(QRect(left, y, width, thickness), color);
    }
    if (Font().StrikeOut()) {
      // The middle of the bar lies three tenths of the ascent above the baseline, 6 pixels for an
      // ascent of 20.
      const int y = baseline - Rounded(entry.metrics.ascent * 0.3) - thickness / 2;
      painter_.fillRect(QRect(left, y, width, thickness), color);
    }
  }
}

void QPainterCanvas::DrawSvg(const CanvasRect& given, std::string_view svg) {
  const CanvasRect r = Normalized(given);
  if (r.IsEmpty() || svg.empty()) return;
  // The last SVG stays parsed, so drawing the same text again skips the parsing. Text that failed
  // is remembered as well and is not tried a second time.
  if (!svg_ || svgText_ != svg) {
    svg_ = std::make_unique<QSvgRenderer>(QByteArray(svg.data(), static_cast<qsizetype>(svg.size())));
    svgText_.assign(svg);
  }
  if (!svg_->isValid()) return;
  painter_.save();
  painter_.setRenderHint(QPainter::Antialiasing, true);
  svg_->render(&painter_, QRectF(r.left, r.top, r.Width(), r.Height()));
  painter_.restore();
}

void QPainterCanvas::StretchDraw(const CanvasRect& given, const Bitmap& bitmap) {
  const CanvasRect r = Normalized(given);
  if (r.IsEmpty() || bitmap.IsEmpty()) return;
  const QImage image = BitmapToQImageOpaque(bitmap);
  if (image.isNull()) return;
  painter_.save();
  // Without smoothing a target pixel takes the colour of one source pixel, so enlarged pictures
  // keep hard pixel edges.
  painter_.setRenderHint(QPainter::SmoothPixmapTransform, false);
  painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
  painter_.drawImage(QRect(r.left, r.top, r.Width(), r.Height()), image);
  painter_.restore();
}

void QPainterCanvas::AlphaBlend(const CanvasRect& given, const Bitmap& source, double opacity, bool perPixelAlpha) {
  const CanvasRect r = Normalized(given);
  if (r.IsEmpty() || source.IsEmpty()) return;
  QImage image;
  if (perPixelAlpha && source.Format() == PixelFormat::Argb32) {
    // The top byte is a coverage and the colours are premultiplied by it; a colour above its
    // coverage is limited so that the image stays a valid premultiplied one.
    image = QImage(source.Width(), source.Height(), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) return;
    for (int y = 0; y < source.Height(); ++y) {
      const std::uint32_t* from = source.Row32(y);
      QRgb* to = reinterpret_cast<QRgb*>(image.scanLine(y));
      for (int x = 0; x < source.Width(); ++x) {
        const std::uint32_t p = from[x];
        const int a = ColorTransparency(p);
        // With coverage 100, a red of 120 is stored as 100, while one of 80 stays as it is.
        to[x] = qRgba(std::min<int>(ColorRed(p), a), std::min<int>(ColorGreen(p), a), std::min<int>(ColorBlue(p), a), a);
      }
    }
  } else {
    // The RGB32 format has no alpha, so in this case the picture is blended by the opacity alone.
    image = BitmapToQImage(source).convertToFormat(QImage::Format_RGB32);
    if (image.isNull()) return;
  }
  painter_.save();
  painter_.setRenderHint(QPainter::SmoothPixmapTransform, false);
  painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
  // Applies on top of any coverage in the pixels: a half-covered pixel at half opacity adds about
  // a quarter of its colour.
  painter_.setOpacity(OpacityToByte(opacity) / 255.0);
  painter_.drawImage(QRect(r.left, r.top, r.Width(), r.Height()), image);
  painter_.restore();
}

QImageCanvas::Holder QImageCanvas::MakeHolder(QImage image, double pixelsPerInch) {
  Holder h;
  // The image lives on the heap because the painter keeps its address; moving the Holder moves
  // only the pointers.
  h.image = std::make_unique<QImage>(std::move(image));
  // An inch is 0.0254 metres, so 96 pixels per inch become 3780 dots per metre.
  const int dotsPerMeter = Rounded((pixelsPerInch > 0 ? pixelsPerInch : 96) / 0.0254);
  h.image->setDotsPerMeterX(dotsPerMeter);
  h.image->setDotsPerMeterY(dotsPerMeter);
  h.painter = std::make_unique<QPainter>(h.image.get());
  return h;
}

QImageCanvas::QImageCanvas(int width, int height, double pixelsPerInch)
    : QImageCanvas(MakeHolder(
                       [&] {
                         // At least 1 by 1, because an image of size zero is null and cannot be
                         // painted on.
                         QImage image(std::max(1, width), std::max(1, height), QImage::Format_ARGB32_Premultiplied);
                         image.fill(Qt::white);
                         return image;
                       }(),
                       pixelsPerInch),
                   pixelsPerInch) {}

QImageCanvas::QImageCanvas(Bitmap& target, double pixelsPerInch)
    : QImageCanvas(MakeHolder(
                       [&] {
                         // A 32-bit bitmap goes straight into the painter's format, one pass.
                         if (target.Format() == PixelFormat::Argb32) {
                           QImage image = BitmapToPremultipliedQImage(target);
                           if (!image.isNull()) return image;
                         }
                         QImage image = BitmapToQImage(target);
                         // A bitmap that gives no image is replaced by a black one, so the painter
                         // always gets something to draw on.
                         if (image.isNull()) {
                           image = QImage(std::max(1, target.Width()), std::max(1, target.Height()),
                                          QImage::Format_ARGB32_Premultiplied);
                           image.fill(Qt::black);
                         }
                         return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
                       }(),
                       pixelsPerInch),
                   pixelsPerInch) {
  // Set only here, so canvases built from a width and height write nothing back. The pointer does
  // not own the bitmap.
  writeBack_ = &target;
}

namespace {

// Pixel memory of clear image canvases, kept between them: a fresh buffer of a large picture
// costs more in first touches of its pages than the drawing.
class TPixelBufferPool {
 public:
  using Buffer = std::vector<std::uint32_t>;
  // The buffer may be larger than asked for and still hold old pixels, so the caller has to clear
  // what it uses.
  std::unique_ptr<Buffer> Take(std::size_t words) {
    std::unique_ptr<Buffer> buffer;
    {
      std::lock_guard lock(mutex_);
      // The smallest that is large enough, else the largest, which grows.
      auto best = free_.end();
      // With free sizes of 100, 400 and 250, a request for 200 gets the 250. A request for 500
      // gets the 400, which is then enlarged below.
      for (auto it = free_.begin(); it != free_.end(); ++it) {
        const bool fits = (*it)->size() >= words;
        if (best == free_.end() || (fits && ((*best)->size() < words || (*it)->size() < (*best)->size())) ||
            (!fits && (*best)->size() < words && (*it)->size() > (*best)->size()))
          best = it;
      }
      if (best != free_.end()) {
        buffer = std::move(*best);
        free_.erase(best);
      }
    }
    if (!buffer) buffer = std::make_unique<Buffer>();
    // Growing happens after the lock is released, so other threads need not wait for the
    // allocation.
    if (buffer->size() < words) buffer->resize(words);
    return buffer;
  }
  void Give(std::unique_ptr<Buffer> buffer) {
    if (!buffer || buffer->size() > kLargestKept) return;
    std::lock_guard lock(mutex_);
    free_.push_back(std::move(buffer));
    // The front of the list has been there longest and is the one given up when a fifth buffer
    // comes in.
    if (free_.size() > kBuffersKept) free_.erase(free_.begin());
  }

 private:
  static constexpr std::size_t kBuffersKept = 4;
  // Four bytes a word make this 64 MiB, the pixels of a 4096 by 4096 picture. A larger buffer is
  // freed instead of kept.
  static constexpr std::size_t kLargestKept = std::size_t(16) << 20;  // words
  std::mutex mutex_;
  std::vector<std::unique_ptr<Buffer>> free_;
};

TPixelBufferPool& PixelBuffers() {
  // One pool for all threads, made on first use, which is why Take and Give lock it.
  static TPixelBufferPool pool;
  return pool;
}

// A clear premultiplied image on pooled memory, which goes back to the pool with the image.
QImage ClearImage(int width, int height) {
  // Both sides are widened before multiplying, so the product is not computed in int, where large
  // pictures could overflow.
  const std::size_t words = std::size_t(width) * std::size_t(height);
  std::unique_ptr<TPixelBufferPool::Buffer> buffer = PixelBuffers().Take(words);
  std::fill_n(buffer->data(), words, 0u);
  uchar* bits = reinterpret_cast<uchar*>(buffer->data());
  // From here on the image owns the buffer: Qt calls the function below when the last copy sharing
  // these pixels goes away.
  auto* held = buffer.release();
  QImage image(
      bits, width, height, qsizetype(width) * 4, QImage::Format_ARGB32_Premultiplied,
      [](void* info) { PixelBuffers().Give(std::unique_ptr<TPixelBufferPool::Buffer>(static_cast<TPixelBufferPool::Buffer*>(info))); },
      held);
  // A null image never runs its clean-up function, so the buffer has to be handed back here.
  if (image.isNull()) PixelBuffers().Give(std::unique_ptr<TPixelBufferPool::Buffer>(held));
  return image;
}

}  // namespace

QImageCanvas::QImageCanvas(Bitmap& target, double pixelsPerInch, StartClear)
    : QImageCanvas(MakeHolder(
                       [&] {
                         // The bitmap's own pixels are not read: the drawing starts on a
                         // transparent image, which replaces them at the end.
                         QImage image = ClearImage(std::max(1, target.Width()), std::max(1, target.Height()));
                         // If the pooled memory gives no image, Qt allocates one itself, with the
                         // same transparent start.
                         if (image.isNull()) {
                           image = QImage(std::max(1, target.Width()), std::max(1, target.Height()),
                                          QImage::Format_ARGB32_Premultiplied);
                           image.fill(Qt::transparent);
                         }
                         return image;
                       }(),
                       pixelsPerInch),
                   pixelsPerInch) {
  writeBack_ = &target;
}

QImageCanvas::QImageCanvas(Holder holder, double pixelsPerInch)
    : QPainterCanvas(*holder.painter, pixelsPerInch, pixelsPerInch),
      image_(std::move(holder.image)),
      painter_(std::move(holder.painter)) {}

QImageCanvas::~QImageCanvas() {
  // Ends the painting before the image is read, and before either object is destroyed, as a
  // painter must not outlive its image while active.
  painter_->end();
  if (!writeBack_ || writeBack_->IsEmpty()) return;
  // An exception leaving a destructor would end the program, so a failed write-back is caught
  // here.
  try {
    // With matching format and size the pixels go straight into the bitmap's own memory, without
    // an image in between.
    if (writeBack_->Format() == PixelFormat::Argb32 && image_->format() == QImage::Format_ARGB32_Premultiplied &&
        image_->width() == writeBack_->Width() && image_->height() == writeBack_->Height()) {
      PremultipliedQImageIntoBitmap(*image_, *writeBack_);
      return;
    }
    // The longer way undoes the premultiplication first. For formats other than 32 bits the result
    // is then converted with the bitmap's own palette, so its colour table stays the same.
    Bitmap drawn = QImageToBitmap(image_->convertToFormat(QImage::Format_ARGB32));
    if (writeBack_->Format() == PixelFormat::Argb32) {
      *writeBack_ = std::move(drawn);
    } else {
      *writeBack_ = drawn.ConvertedTo(writeBack_->Format(), &writeBack_->Palette());
    }
  } catch (const std::exception&) {
    // Out of memory: the bitmap keeps what it held.
  }
}

std::unique_ptr<Canvas> QtCanvasFactory::CreateMeasuringCanvas(double pixelsPerInch) const {
  // Measuring needs only a painter and a resolution, so the size of the image does not matter.
  return std::make_unique<QImageCanvas>(10, 10, pixelsPerInch);
}

std::unique_ptr<Canvas> QtCanvasFactory::CreateBitmapCanvas(Bitmap& target, double pixelsPerInch) const {
  return std::make_unique<QImageCanvas>(target, pixelsPerInch);
}

std::unique_ptr<Canvas> QtCanvasFactory::CreateClearBitmapCanvas(Bitmap& target, double pixelsPerInch) const {
  // The clear start covers only 32-bit bitmaps that have pixels; others are left to the base
  // class.
  if (target.Format() != PixelFormat::Argb32 || target.IsEmpty()) return CanvasFactory::CreateClearBitmapCanvas(target, pixelsPerInch);
  return std::make_unique<QImageCanvas>(target, pixelsPerInch, QImageCanvas::StartClear{});
}
