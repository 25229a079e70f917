#pragma once
// Small value types of the drawing canvas: colours, points and rectangles in device pixels,
// pens, brushes, fonts and font metrics.
#include "model/AnsiString.h"

#include <algorithm>
#include <cstdint>

// A colour as the canvas draws it: red, green and blue bytes.
struct CanvasColor {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;

  static constexpr CanvasColor Rgb(int red, int green, int blue) {
    return {Clamp(red), Clamp(green), Clamp(blue)};
  }
  // A Windows colour value: $00BBGGRR (red in the low byte).
  static constexpr CanvasColor FromWindowsColor(std::uint32_t bbggrr) {
    return {static_cast<std::uint8_t>(bbggrr & 0xFF), static_cast<std::uint8_t>((bbggrr >> 8) & 0xFF),
            static_cast<std::uint8_t>((bbggrr >> 16) & 0xFF)};
  }
  // A layout colour: RRGGBB (blue in the low byte).
  static constexpr CanvasColor FromLayoutColor(std::uint32_t rrggbb) {
    return {static_cast<std::uint8_t>((rrggbb >> 16) & 0xFF), static_cast<std::uint8_t>((rrggbb >> 8) & 0xFF),
            static_cast<std::uint8_t>(rrggbb & 0xFF)};
  }
  constexpr std::uint32_t ToWindowsColor() const {
    return static_cast<std::uint32_t>(red) | (static_cast<std::uint32_t>(green) << 8) |
           (static_cast<std::uint32_t>(blue) << 16);
  }
  constexpr std::uint32_t ToLayoutColor() const {
    return (static_cast<std::uint32_t>(red) << 16) | (static_cast<std::uint32_t>(green) << 8) |
           static_cast<std::uint32_t>(blue);
  }
  friend constexpr bool operator==(const CanvasColor&, const CanvasColor&) = default;

  static constexpr CanvasColor Black() { return {0, 0, 0}; }
  static constexpr CanvasColor White() { return {255, 255, 255}; }

 private:
  static constexpr std::uint8_t Clamp(int v) { return static_cast<std::uint8_t>(std::clamp(v, 0, 255)); }
};

// A device pixel position.
struct CanvasPoint {
  int x = 0;
  int y = 0;
  friend constexpr bool operator==(const CanvasPoint&, const CanvasPoint&) = default;
};

// A rectangle in device pixels, half-open as in GDI: it covers the pixels from left to right - 1
// and from top to bottom - 1.
struct CanvasRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  constexpr int Width() const { return right - left; }
  constexpr int Height() const { return bottom - top; }
  constexpr bool IsEmpty() const { return right <= left || bottom <= top; }
  constexpr bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
  constexpr CanvasRect Intersected(const CanvasRect& other) const {
    return {std::max(left, other.left), std::max(top, other.top), std::min(right, other.right),
            std::min(bottom, other.bottom)};
  }
  friend constexpr bool operator==(const CanvasRect&, const CanvasRect&) = default;
};

// Pen styles of GDI. The broken styles apply to 1-pixel pens only; a wider pen draws solid.
enum class PenStyle { Solid, Dash, Dot, DashDot, DashDotDot, Clear };

struct CanvasPen {
  CanvasColor color = CanvasColor::Black();
  int width = 1;  // pixels; 0 or less draws 1 pixel wide
  PenStyle style = PenStyle::Solid;
  friend constexpr bool operator==(const CanvasPen&, const CanvasPen&) = default;
};

enum class BrushStyle { Solid, Clear };

struct CanvasBrush {
  CanvasColor color = CanvasColor::White();
  BrushStyle style = BrushStyle::Solid;
  friend constexpr bool operator==(const CanvasBrush&, const CanvasBrush&) = default;
};

// Font style bits.
enum FontStyleBits : std::uint8_t {
  FontBold = 1,
  FontItalic = 2,
  FontUnderline = 4,
  FontStrikeOut = 8,
};

// Character sets of a font as GDI numbers them; only the symbol set changes how bytes map to
// glyphs (the byte is the glyph code of a symbol font, not a Windows-1252 character).
enum FontCharset : std::uint8_t {
  AnsiCharset = 0,
  DefaultCharset = 1,
  SymbolCharset = 2,
};

// A font as the program asks for it. The size is in points at the canvas's own pixels per inch;
// a pixel height above 0 takes the place of the size (the em height in device pixels).
struct CanvasFont {
  AnsiString face = "Arial";
  int size = 10;
  int pixelHeight = 0;
  std::uint8_t style = 0;
  std::uint8_t charset = DefaultCharset;
  CanvasColor color = CanvasColor::Black();

  bool Bold() const { return (style & FontBold) != 0; }
  bool Italic() const { return (style & FontItalic) != 0; }
  bool Underline() const { return (style & FontUnderline) != 0; }
  bool StrikeOut() const { return (style & FontStrikeOut) != 0; }
  friend bool operator==(const CanvasFont&, const CanvasFont&) = default;
};

// The current font's metrics in whole device pixels (as GetTextMetrics gives them).
struct CanvasTextMetrics {
  int ascent = 0;
  int descent = 0;
  int height = 0;           // ascent + descent
  int internalLeading = 0;  // height - em height
  int externalLeading = 0;  // extra space the font asks for between lines
  int averageCharWidth = 0;
  friend constexpr bool operator==(const CanvasTextMetrics&, const CanvasTextMetrics&) = default;
};

// Where the reference point of a text output lies on the text (SetTextAlign).
enum class TextAlignHorizontal { Left, Center, Right };
enum class TextAlignVertical { Top, Baseline, Bottom };

struct CanvasTextAlign {
  TextAlignHorizontal horizontal = TextAlignHorizontal::Left;
  TextAlignVertical vertical = TextAlignVertical::Top;
  friend constexpr bool operator==(const CanvasTextAlign&, const CanvasTextAlign&) = default;
};

// The em height in device pixels of a font on a device: the pixel height when given, else the
// point size scaled as GDI does (MulDiv(size, pixels per inch, 72), halves away from zero),
// at least 1 and at most 16384 pixels.
int FontEmPixels(const CanvasFont& font, double pixelsPerInchY);
