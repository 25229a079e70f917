/*
 * Turns canvas calls into the records of an enhanced metafile (EMF), appended to one string in
 * drawing order. Each record is written through a Record object, whose destructor pads it, fills
 * in its size and counts it, so one must end before the next begins. Pens, brushes, fonts and the
 * text colour are written lazily: a drawing call first selects what it needs, and a record appears
 * only when the state differs from the last one written. Text is measured on a separate canvas.
 * Finish puts the header before the records and the end record after them.
 */
#include "output/EmfCanvas.h"

#include "model/Numbers.h"
#include "model/Windows1252.h"
#include "output/PictureService.h"
#include "output/tnpdf.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Record types.
constexpr std::uint32_t EMR_HEADER = 1, EMR_POLYBEZIER = 2, EMR_POLYGON = 3, EMR_POLYLINE = 4, EMR_EOF = 14,
                        EMR_SETBKMODE = 18, EMR_SETPOLYFILLMODE = 19, EMR_SETTEXTALIGN = 22,
                        EMR_SETTEXTCOLOR = 24, EMR_MOVETOEX = 27, EMR_INTERSECTCLIPRECT = 30,
                        EMR_SELECTOBJECT = 37, EMR_CREATEPEN = 38, EMR_CREATEBRUSHINDIRECT = 39,
                        EMR_DELETEOBJECT = 40, EMR_ELLIPSE = 42, EMR_RECTANGLE = 43, EMR_ARC = 45,
                        EMR_LINETO = 54, EMR_EXTSELECTCLIPRGN = 75, EMR_STRETCHDIBITS = 81,
                        EMR_EXTCREATEFONTINDIRECTW = 82, EMR_EXTTEXTOUTW = 84, EMR_EXTCREATEPEN = 95,
                        EMR_ALPHABLEND = 114;
// The high bit marks a stock object, which needs no create record, takes no slot and is not
// deleted.
constexpr std::uint32_t StockNullBrush = 0x80000005u, StockNullPen = 0x80000008u;
// Slots 1 and 2 serve pens, 3 and 4 brushes, 5 and 6 fonts. The header states this number, so a
// new kind of object with slots of its own must raise it.
constexpr std::uint32_t HandleCount = 7;  // slot 0 is the metafile's own

// The values are the PS_ styles of GDI. SelectPen takes the stock null pen for Clear, so that code
// does not reach a pen record from there.
std::uint32_t PenStyleCode(PenStyle style) {
  switch (style) {
    case PenStyle::Solid: return 0;
    case PenStyle::Dash: return 1;
    case PenStyle::Dot: return 2;
    case PenStyle::DashDot: return 3;
    case PenStyle::DashDotDot: return 4;
    case PenStyle::Clear: return 5;
  }
  return 0;
}

// Overwrites four bytes that are already in the string, low byte first whatever the byte order of
// the machine.
void Put32At(std::string& out, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

CanvasRect BoundsOf(std::span<const CanvasPoint> points) {
  // Right and bottom are inclusive here, unlike elsewhere in CanvasRect, so an empty set needs -1
  // to differ from the single pixel (0, 0).
  if (points.empty()) return {0, 0, -1, -1};
  CanvasRect r{points[0].x, points[0].y, points[0].x, points[0].y};
  for (const CanvasPoint& p : points) {
    r.left = std::min(r.left, p.x);
    r.top = std::min(r.top, p.y);
    r.right = std::max(r.right, p.x);
    r.bottom = std::max(r.bottom, p.y);
  }
  return r;
}

}  // namespace

// One record being written into the buffer: the type and a size fixed when it ends, padded to
// four bytes.
class TEmfCanvas::Record {
 public:
  // The second word holds the place of the size, which is known only when the record ends.
  // Everything goes straight into the canvas's buffer, so a second Record opened meanwhile would
  // land inside this one.
  Record(TEmfCanvas& canvas, std::uint32_t type) : canvas_(canvas), start_(canvas.records_.size()) {
    U32(type);
    U32(0);
  }
  ~Record() {
    std::string& out = canvas_.records_;
    while ((out.size() - start_) % 4 != 0) out.push_back('\0');
    // Padding comes first because the stored size includes it: 86 bytes written become a record of
    // 88.
    Put32At(out, start_ + 4, static_cast<std::uint32_t>(out.size() - start_));
    ++canvas_.recordCount_;
  }
  Record(const Record&) = delete;
  Record& operator=(const Record&) = delete;

  void U8(std::uint8_t value) { canvas_.records_.push_back(static_cast<char>(value)); }
  void U16(std::uint16_t value) {
    U8(value & 0xFF);
    U8(value >> 8);
  }
  void U32(std::uint32_t value) {
    U16(value & 0xFFFF);
    U16(value >> 16);
  }
  void I32(std::int32_t value) { U32(static_cast<std::uint32_t>(value)); }
  void F32(float value) {
    std::uint32_t bits;
    // Copies the bit pattern of the float; a cast would convert the number instead.
    std::memcpy(&bits, &value, 4);
    U32(bits);
  }
  void Rect(const CanvasRect& r) {
    I32(r.left);
    I32(r.top);
    I32(r.right);
    I32(r.bottom);
  }
  void Point(CanvasPoint p) {
    I32(p.x);
    I32(p.y);
  }
  void Bytes(const void* data, std::size_t size) { canvas_.records_.append(static_cast<const char*>(data), size); }
  void Pad() {
    while ((canvas_.records_.size() - start_) % 4 != 0) U8(0);
  }
  // Offset of the next byte from the record's start.
  std::uint32_t Offset() const { return static_cast<std::uint32_t>(canvas_.records_.size() - start_); }
  void PatchU32(std::uint32_t offset, std::uint32_t value) { Put32At(canvas_.records_, start_ + offset, value); }

 private:
  TEmfCanvas& canvas_;
  // An index and not a pointer, as the string may move its storage while it grows.
  std::size_t start_;
};

TEmfCanvas::TEmfCanvas(double widthMm, double heightMm, double pixelsPerInch, IPictureService* pictures)
    : widthMm_(std::isfinite(widthMm) ? std::max(0.0, widthMm) : 0.0),
      heightMm_(std::isfinite(heightMm) ? std::max(0.0, heightMm) : 0.0),
      pixelsPerInch_(pixelsPerInch > 0 && std::isfinite(pixelsPerInch) ? pixelsPerInch : 96),
      width_(static_cast<int>(std::clamp<std::int64_t>(RoundHalfEvenToInt(widthMm_ * pixelsPerInch_ / 25.4), 1, 1 << 24))),
      height_(static_cast<int>(std::clamp<std::int64_t>(RoundHalfEvenToInt(heightMm_ * pixelsPerInch_ / 25.4), 1, 1 << 24))),
      pictures_(pictures),
      measuring_(CurrentCanvasFactory().CreateMeasuringCanvas(pixelsPerInch_)) {
  // The base class calls FontChanged only when a font changes, so the starting font is handed over
  // here.
  measuring_->SetFont(Font());
  {
    // The braces end each record before the next one starts. These settings are written once and
    // hold for the whole picture, and the text and polygon records below rely on them.
    Record r(*this, EMR_SETBKMODE);
    r.U32(1);  // TRANSPARENT: the canvas fills text cells itself
  }
  {
    Record r(*this, EMR_SETTEXTALIGN);
    r.U32(24);  // TA_BASELINE | TA_LEFT | TA_NOUPDATECP
  }
  {
    Record r(*this, EMR_SETPOLYFILLMODE);
    r.U32(1);  // ALTERNATE
  }
}

TEmfCanvas::~TEmfCanvas() = default;

std::string TEmfCanvas::Finish() const {
  // The header is built in a string of its own and the records stay untouched, so calling this
  // again gives the same file, or a longer one after more drawing.
  std::string header;
  auto put32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) header.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  };
  constexpr std::uint32_t headerSize = 108, eofSize = 20;
  const std::uint32_t total = headerSize + static_cast<std::uint32_t>(records_.size()) + eofSize;
  // The reference device: 254 mm of exactly the canvas's resolution.
  const std::uint32_t devicePixels = static_cast<std::uint32_t>(std::max<std::int64_t>(1, RoundHalfEvenToInt(pixelsPerInch_ * 10)));
  put32(EMR_HEADER);
  put32(headerSize);
  // The bounds reach the pixel after the last one, so that readers that take right - left as the
  // width give the picture its whole size.
  put32(0), put32(0), put32(static_cast<std::uint32_t>(width_)), put32(static_cast<std::uint32_t>(height_));
  // The frame is in hundredths of a millimetre, so a picture 100 mm wide has 10000 here, while the
  // bounds above are in pixels.
  put32(0), put32(0);
  put32(static_cast<std::uint32_t>(RoundHalfEvenToInt(widthMm_ * 100)));
  put32(static_cast<std::uint32_t>(RoundHalfEvenToInt(heightMm_ * 100)));
  put32(0x464D4520);  // " EMF"
  put32(0x00010000);
  put32(total);
  // The header and the end record are counted too, but neither passes through Record, hence the 2.
  put32(recordCount_ + 2);
  header.push_back(static_cast<char>(HandleCount)), header.push_back(0);  // handles
  header.push_back(0), header.push_back(0);                              // reserved
  put32(0), put32(0);                                                     // no description
  put32(0);                                                               // no palette
  // At 96 pixels per inch this is 960 pixels on 254 mm, or ten inches, from which a reader gets
  // the resolution back.
  put32(devicePixels), put32(devicePixels);                               // szlDevice
  put32(254), put32(254);                                                 // szlMillimeters
  put32(0), put32(0), put32(0);                                           // no pixel format, no OpenGL
  put32(254000), put32(254000);                                           // szlMicrometers
  header += records_;
  // The end record repeats its size in its last word, so that it can be found from the end of the
  // file. The 16 is the offset at which palette entries would start.
  put32(EMR_EOF), put32(eofSize), put32(0), put32(16), put32(eofSize);  // no palette
  return header;
}

// ---- Objects

void TEmfCanvas::SelectPen(bool clear) {
  const CanvasPen& pen = Pen();
  clear = clear || pen.style == PenStyle::Clear;
  // Between two clear pens colour and width do not matter, so no record is needed. After a
  // FillRect penClear_ is true, which makes the next outlined shape select its pen again.
  if (penWritten_ && clear == penClear_ && (clear || pen == pen_)) return;
  // Zero means that no created pen is in use: either none was written yet or the stock one is
  // selected.
  const int previous = penWritten_ && !penClear_ ? penSlot_ : 0;
  if (clear) {
    Record r(*this, EMR_SELECTOBJECT);
    r.U32(StockNullPen);
  } else {
    // The new pen goes into the slot that is free, is selected, and only then is the old one
    // deleted, so the selected object is not deleted while in use. A black pen in slot 1 followed
    // by a red one gives: create 2, select 2, delete 1.
    const int slot = previous == 1 ? 2 : 1;
    if (pen.width <= 1) {
      Record r(*this, EMR_CREATEPEN);
      r.U32(static_cast<std::uint32_t>(slot));
      r.U32(PenStyleCode(pen.style));
      // The width is stored as a point, of which only x counts.
      r.I32(1), r.I32(0);
      r.U32(pen.color.ToWindowsColor());
    } else {
      // A wider pen is a solid geometric one with round ends and joins.
      Record r(*this, EMR_EXTCREATEPEN);
      r.U32(static_cast<std::uint32_t>(slot));
      // Both offsets point to the end of the record, which is 52 bytes long, and both sizes are 0.
      r.U32(52), r.U32(0), r.U32(52), r.U32(0);  // no pattern bitmap
      r.U32(0x00010000);                         // PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_ROUND | PS_JOIN_ROUND
      r.U32(static_cast<std::uint32_t>(pen.width));
      r.U32(0);  // BS_SOLID
      r.U32(pen.color.ToWindowsColor());
      r.U32(0), r.U32(0);  // no hatch, no style entries
    }
    Record r(*this, EMR_SELECTOBJECT);
    r.U32(static_cast<std::uint32_t>(slot));
    penSlot_ = slot;
  }
  if (previous) {
    Record r(*this, EMR_DELETEOBJECT);
    r.U32(static_cast<std::uint32_t>(previous));
  }
  penWritten_ = true;
  penClear_ = clear;
  pen_ = pen;
}

void TEmfCanvas::SelectBrush() {
  const CanvasBrush& brush = Brush();
  if (brushWritten_ && brush == brush_) return;
  const bool clear = brush.style == BrushStyle::Clear;
  // The same exchange of two slots as for pens, with 3 and 4. A clear brush leaves no slot in use,
  // so the next solid one starts at 3 again.
  const int previous = brushWritten_ && brush_.style != BrushStyle::Clear ? brushSlot_ : 0;
  if (clear) {
    Record r(*this, EMR_SELECTOBJECT);
    r.U32(StockNullBrush);
  } else {
    const int slot = previous == 3 ? 4 : 3;
    {
      Record r(*this, EMR_CREATEBRUSHINDIRECT);
      r.U32(static_cast<std::uint32_t>(slot));
      r.U32(0);  // BS_SOLID
      r.U32(brush.color.ToWindowsColor());
      r.U32(0);
    }
    Record r(*this, EMR_SELECTOBJECT);
    r.U32(static_cast<std::uint32_t>(slot));
    brushSlot_ = slot;
  }
  if (previous) {
    Record r(*this, EMR_DELETEOBJECT);
    r.U32(static_cast<std::uint32_t>(previous));
  }
  brushWritten_ = true;
  brush_ = brush;
}

void TEmfCanvas::SelectFont() {
  const CanvasFont& font = Font();
  // The comparison covers the whole font, colour included, so a change of colour alone writes a
  // new font object as well as the text colour below.
  if (!fontWritten_ || !(font == font_)) {
    const int previous = fontWritten_ ? fontSlot_ : 0;
    const int slot = previous == 5 ? 6 : 5;
    {
      Record r(*this, EMR_EXTCREATEFONTINDIRECTW);
      r.U32(static_cast<std::uint32_t>(slot));
      // LOGFONTW: the em height as a negative character height.
      r.I32(-FontEmPixels(font, pixelsPerInch_));
      r.I32(0), r.I32(0), r.I32(0);
      r.I32(font.Bold() ? 700 : 400);
      r.U8(font.Italic() ? 1 : 0), r.U8(font.Underline() ? 1 : 0), r.U8(font.StrikeOut() ? 1 : 0);
      r.U8(font.charset);
      r.U8(0), r.U8(0), r.U8(0), r.U8(0);  // precisions, quality, pitch and family
      std::u16string face = Windows1252::ToUtf16(font.face);
      // The face field has 32 units and must end in a zero, so at most 31 are kept. The loop
      // writes all 32 to keep the record's size fixed.
      face.resize(std::min<std::size_t>(face.size(), 31));
      for (std::size_t i = 0; i < 32; ++i) r.U16(i < face.size() ? face[i] : 0);
    }
    {
      Record r(*this, EMR_SELECTOBJECT);
      r.U32(static_cast<std::uint32_t>(slot));
    }
    if (previous) {
      Record r(*this, EMR_DELETEOBJECT);
      r.U32(static_cast<std::uint32_t>(previous));
    }
    fontSlot_ = slot;
    fontWritten_ = true;
    font_ = font;
  }
  // GDI holds the text colour apart from the font, so it has a record and a memory of its own.
  if (!textColorWritten_ || !(font.color == textColor_)) {
    Record r(*this, EMR_SETTEXTCOLOR);
    r.U32(font.color.ToWindowsColor());
    textColorWritten_ = true;
    textColor_ = font.color;
  }
}

// ---- Measuring

void TEmfCanvas::FontChanged() {
  measuring_->SetFont(Font());
  // The widths are not measured here but when AdvanceTable is next asked, so several font changes
  // in a row cost nothing extra.
  advancesValid_ = false;
}

CanvasTextMetrics TEmfCanvas::TextMetrics() { return measuring_->TextMetrics(); }

const std::vector<int>& TEmfCanvas::AdvanceTable() {
  // Filled once per font. The reference stays the same from font to font while its contents
  // change, so a caller must not hold on to it across SetFont.
  if (!advancesValid_) {
    advances_.assign(256, 0);
    for (int c = 0; c < 256; ++c) advances_[static_cast<std::size_t>(c)] = measuring_->CharWidth(static_cast<unsigned char>(c));
    advancesValid_ = true;
  }
  return advances_;
}

// ---- Clipping

void TEmfCanvas::ClipChanged() {
  {
    // An intersect record can only narrow the clip, so the old one is removed first. Without this,
    // a clip of 0 to 100 followed by one of 50 to 200 would leave 50 to 100.
    Record r(*this, EMR_EXTSELECTCLIPRGN);
    r.U32(0);  // no region data: back to the whole picture
    r.U32(5);  // RGN_COPY
  }
  if (HasClip()) {
    Record r(*this, EMR_INTERSECTCLIPRECT);
    r.Rect(ClipRectangle());
  }
}

// ---- Lines and shapes

void TEmfCanvas::DrawLine(CanvasPoint from, CanvasPoint to) {
  SelectPen(false);
  CanvasPoint end = to;
  if (Pen().width <= 1) {
    // The canvas has stepped back from the end already; LineTo leaves its end out, so it goes
    // one pixel further along the major axis.
    const int dx = to.x - from.x, dy = to.y - from.y;
    // A line from (0, 0) to (10, 0) arrives with its end at (9, 0) and is written with (10, 0)
    // again. The step is 1, 0 or -1 on each axis.
    const int major = std::max(std::abs(dx), std::abs(dy));
    if (major == 0) {
      // A single pixel has no direction; one step to the right makes the line cover just that
      // pixel.
      end = {to.x + 1, to.y};
    } else {
      end = {to.x + static_cast<int>(RoundHalfEvenToInt(static_cast<double>(dx) / major)),
             to.y + static_cast<int>(RoundHalfEvenToInt(static_cast<double>(dy) / major))};
    }
  }
  {
    Record r(*this, EMR_MOVETOEX);
    r.Point(from);
  }
  Record r(*this, EMR_LINETO);
  r.Point(end);
}

void TEmfCanvas::PointsRecord(std::uint32_t type, std::span<const CanvasPoint> points, bool withBrush) {
  if (points.empty()) return;
  // Selecting may write records of its own, so it has to be done before this record is opened. The
  // same order holds in the other drawing methods.
  SelectPen(false);
  if (withBrush) SelectBrush();
  Record r(*this, type);
  r.Rect(BoundsOf(points));
  r.U32(static_cast<std::uint32_t>(points.size()));
  for (const CanvasPoint& p : points) r.Point(p);
}

void TEmfCanvas::Polyline(std::span<const CanvasPoint> points) { PointsRecord(EMR_POLYLINE, points, false); }

void TEmfCanvas::PolyBezier(std::span<const CanvasPoint> points) {
  if (points.size() < 4) return;
  // Keeps the start point and whole groups of three: of 9 points, 1 + 8 / 3 * 3 = 7 are written
  // and the last two dropped.
  PointsRecord(EMR_POLYBEZIER, points.first(1 + (points.size() - 1) / 3 * 3), false);
}

void TEmfCanvas::Polygon(std::span<const CanvasPoint> points) {
  if (points.size() < 2) return;
  PointsRecord(EMR_POLYGON, points, true);
}

void TEmfCanvas::BoxRecord(std::uint32_t type, const CanvasRect& box) {
  // The caller must have selected the pen already, because FillRect wants none and the other
  // shapes want the current one.
  SelectBrush();
  Record r(*this, type);
  r.Rect(box);
}

void TEmfCanvas::Rectangle(const CanvasRect& rect) {
  SelectPen(false);
  BoxRecord(EMR_RECTANGLE, rect);
}

void TEmfCanvas::FillRect(const CanvasRect& rect) {
  if (rect.IsEmpty() || Brush().style == BrushStyle::Clear) return;
  // A rectangle without outline fills one pixel less to the right and below.
  SelectPen(true);
  // For 10 to 20 the record says 21, and without an outline the pixels 10 to 19 are filled.
  BoxRecord(EMR_RECTANGLE, {rect.left, rect.top, rect.right + 1, rect.bottom + 1});
}

void TEmfCanvas::Ellipse(const CanvasRect& box) {
  SelectPen(false);
  BoxRecord(EMR_ELLIPSE, box);
}

void TEmfCanvas::Arc(const CanvasRect& box, CanvasPoint start, CanvasPoint end) {
  // An arc is only a line, so the brush is left as it is.
  SelectPen(false);
  Record r(*this, EMR_ARC);
  r.Rect(box);
  r.Point(start);
  r.Point(end);
}

// ---- Text

void TEmfCanvas::DrawTextRun(int x, int baseline, AnsiView text, std::span<const int> advances, int total) {
  if (text.empty()) return;
  SelectFont();
  const CanvasTextMetrics metrics = TextMetrics();
  std::u16string characters;
  // For a symbol font the byte is the glyph code, so it becomes a 16-bit unit of the same value.
  // The other character sets go through Windows-1252.
  if (Font().charset == SymbolCharset) {
    for (char c : text) characters.push_back(static_cast<unsigned char>(c));
  } else {
    characters = Windows1252::ToUtf16(text);
  }
  Record r(*this, EMR_EXTTEXTOUTW);
  // The total may be negative, so the left and right edges are sorted.
  r.Rect({std::min(x, x + total), baseline - metrics.ascent, std::max(x, x + total), baseline + metrics.descent});
  r.U32(1);  // GM_COMPATIBLE
  r.F32(0), r.F32(0);
  // EMRTEXT
  r.Point({x, baseline});
  r.U32(static_cast<std::uint32_t>(characters.size()));
  // The places of the string and of the advances are counted from the record's start and known
  // only once they are reached, so both fields are written as 0 and patched. With three characters
  // the string starts at 76 and the advances at 84.
  const std::uint32_t offStringField = r.Offset();
  r.U32(0);
  r.U32(0);  // no options
  r.Rect({0, 0, -1, -1});
  const std::uint32_t offDxField = r.Offset();
  r.U32(0);
  r.PatchU32(offStringField, r.Offset());
  for (char16_t c : characters) r.U16(static_cast<std::uint16_t>(c));
  // An odd number of 16-bit characters leaves two bytes to fill before the 32-bit advances.
  r.Pad();
  r.PatchU32(offDxField, r.Offset());
  // The record needs one advance per written character, so a shorter list is filled up with zeros.
  for (std::size_t i = 0; i < characters.size(); ++i) r.I32(i < advances.size() ? advances[i] : 0);
}

// ---- Pictures

void TEmfCanvas::BitmapRecord(const CanvasRect& target, const Bitmap& bitmap, std::uint8_t constantAlpha, bool blend,
                              bool premultipliedCoverage) {
  if (target.IsEmpty() || bitmap.IsEmpty()) return;
  // Indexed bitmaps become 32-bit ones, so that a single pixel loop serves every format.
  const Bitmap argb = bitmap.Format() == PixelFormat::Argb32 ? bitmap : bitmap.ConvertedTo(PixelFormat::Argb32);
  const int w = argb.Width(), h = argb.Height();
  // A 32-bit bottom-up DIB: blue, green, red and (for a blend) premultiplied alpha.
  std::string bits;
  bits.reserve(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
  // The last row goes first, which matches the positive height in the info header.
  for (int y = h - 1; y >= 0; --y) {
    const std::uint32_t* row = argb.Row32(y);
    for (int x = 0; x < w; ++x) {
      const std::uint32_t c = row[x];
      std::uint8_t red = ColorRed(c), green = ColorGreen(c), blue = ColorBlue(c), alpha = 255;
      if (blend && premultipliedCoverage) {
        // In these bitmaps the top byte already is the coverage and the colours are already
        // multiplied by it, so the pixel goes over unchanged.
        alpha = ColorTransparency(c);
      } else if (blend) {
        // Here the top byte is a transparency, so it is turned round and the colours are
        // multiplied, as the blend record expects. Red 200 with transparency 155 gets alpha 100
        // and becomes (20000 + 127) / 255 = 78.
        alpha = static_cast<std::uint8_t>(255 - ColorTransparency(c));
        red = static_cast<std::uint8_t>((red * alpha + 127) / 255);
        green = static_cast<std::uint8_t>((green * alpha + 127) / 255);
        blue = static_cast<std::uint8_t>((blue * alpha + 127) / 255);
      }
      bits.push_back(static_cast<char>(blue));
      bits.push_back(static_cast<char>(green));
      bits.push_back(static_cast<char>(red));
      bits.push_back(static_cast<char>(alpha));
    }
  }
  // Shared by both records below; its 40 bytes are the info size they state, and the pixels must
  // follow directly.
  auto infoHeader = [&](Record& r) {
    r.U32(40);
    r.I32(w), r.I32(h);
    r.U16(1), r.U16(32);
    r.U32(0);  // BI_RGB
    r.U32(static_cast<std::uint32_t>(bits.size()));
    r.I32(0), r.I32(0), r.U32(0), r.U32(0);
  };
  // Record bounds include their last pixel, while the target is half-open.
  const CanvasRect bounds{target.left, target.top, target.right - 1, target.bottom - 1};
  if (!blend) {
    Record r(*this, EMR_STRETCHDIBITS);
    r.Rect(bounds);
    r.I32(target.left), r.I32(target.top);
    r.I32(0), r.I32(0), r.I32(w), r.I32(h);
    // Offset and size of the info header, then of the pixels. The fixed part takes 80 bytes and 80
    // + 40 = 120, so a field added before the header shifts both offsets.
    r.U32(80), r.U32(40), r.U32(120), r.U32(static_cast<std::uint32_t>(bits.size()));
    r.U32(0);            // DIB_RGB_COLORS
    r.U32(0x00CC0020);   // SRCCOPY
    r.I32(target.Width()), r.I32(target.Height());
    infoHeader(r);
    r.Bytes(bits.data(), bits.size());
    return;
  }
  Record r(*this, EMR_ALPHABLEND);
  r.Rect(bounds);
  r.I32(target.left), r.I32(target.top), r.I32(target.Width()), r.I32(target.Height());
  // BLENDFUNCTION: AC_SRC_OVER, no flags, the constant opacity, AC_SRC_ALPHA.
  r.U8(0), r.U8(0), r.U8(constantAlpha), r.U8(1);
  r.I32(0), r.I32(0);
  r.F32(1), r.F32(0), r.F32(0), r.F32(1), r.F32(0), r.F32(0);  // the source's transform
  r.U32(0);                                                    // background colour
  r.U32(0);                                                    // DIB_RGB_COLORS
  // As above, with a fixed part of 108 bytes: the pixels start at 108 + 40 = 148.
  r.U32(108), r.U32(40), r.U32(148), r.U32(static_cast<std::uint32_t>(bits.size()));
  r.I32(w), r.I32(h);
  infoHeader(r);
  r.Bytes(bits.data(), bits.size());
}

void TEmfCanvas::StretchDraw(const CanvasRect& target, const Bitmap& bitmap) {
  bool transparent = false;
  if (bitmap.Format() == PixelFormat::Argb32) {
    // Stops at the first pixel that is not opaque. A bitmap without one is written as a plain
    // copy, which needs no blending from the reader; indexed bitmaps take that way too.
    for (int y = 0; y < bitmap.Height() && !transparent; ++y) {
      const std::uint32_t* row = bitmap.Row32(y);
      for (int x = 0; x < bitmap.Width(); ++x)
        if (ColorTransparency(row[x]) != 0) {
          transparent = true;
          break;
        }
    }
  }
  BitmapRecord(target, bitmap, 255, transparent, false);
}

void TEmfCanvas::AlphaBlend(const CanvasRect& target, const Bitmap& source, double opacity, bool perPixelAlpha) {
  const bool coverage = perPixelAlpha && source.Format() == PixelFormat::Argb32;
  if (coverage) {
    // The opacity goes into the record as one byte, and the reader multiplies it with the coverage
    // of each pixel.
    BitmapRecord(target, source, OpacityToByte(opacity), true, true);
    return;
  }
  // The source covers fully: only the opacity mixes.
  Bitmap opaque = source.ConvertedTo(PixelFormat::Argb32);
  for (int y = 0; y < opaque.Height(); ++y) {
    std::uint32_t* row = opaque.Row32(y);
    // A top byte of 0 means opaque, so BitmapRecord gives every pixel alpha 255 and leaves its
    // colours unchanged.
    for (int x = 0; x < opaque.Width(); ++x) row[x] &= 0x00FFFFFFu;
  }
  BitmapRecord(target, opaque, OpacityToByte(opacity), true, false);
}

void TEmfCanvas::DrawSvg(const CanvasRect& target, std::string_view svg) {
  if (!pictures_ || target.IsEmpty()) return;
  int w = 1, h = 1;
  // The size is passed in points: 96 pixels at 96 pixels per inch are 72.
  VectorRasterSize(static_cast<float>(target.Width() * 72.0 / pixelsPerInch_),
                   static_cast<float>(target.Height() * 72.0 / pixelsPerInch_), w, h);
  try {
    // The picture goes into the metafile as pixels, not as vector records. Only a picture error is
    // swallowed below; other exceptions reach the caller.
    const Bitmap raster = pictures_->RasterizeSvg(svg, w, h);
    StretchDraw(target, raster);
  } catch (const EPictureError&) {
    // Unreadable data draws nothing, as on every canvas.
  }
}
