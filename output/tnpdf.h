#pragma once
// TPrintPDF writes a PDF 1.4 file page by page: set the file name, page size, document texts
// and fonts, call BeginDoc, draw on the first page, NewPage before each further page, and
// EndDoc, which writes the fonts, shadings, resources, page tree, catalog and cross-reference
// table. Images are written while the pages are drawn. Fonts other than the standard Type 1
// fonts are embedded as TrueType font files when their rights allow it; a symbol face (drawn
// in its substitute) as a symbolic font whose own map takes its single-byte codes. A page
// beyond 14,400 points on a side makes the file PDF 1.6 with a user unit (see UserUnit).
//
// Page coordinates are points from the top left corner, y growing downward; the writer turns
// them into PDF's upward coordinates itself.
#include "model/AnsiString.h"
#include "output/Bitmap.h"
#include "output/FontFuncs.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// A colour with red in the low byte, then green, then blue.
using TPDFColor = std::uint32_t;
// No colour: a rectangle with it as line or fill colour is not stroked or not filled.
constexpr TPDFColor PDFColorNone = 0x1FFFFFFF;

// A number in page content: fixed notation, four decimals, "." whatever the locale, the
// value first rounded to nine significant digits.
AnsiString FormatPDFNumber(double value);
// Red, green and blue each divided by 255, as FormatPDFNumber, separated by blanks.
AnsiString FormatPDFColor(TPDFColor color);
// A PDF name (without its "/"): bytes outside "!".."~" and the delimiters as "#xx".
AnsiString EscapePDFName(AnsiView name);
// Text of a literal string: "(", ")" and "\" preceded by a backslash.
AnsiString EscapePDFText(AnsiView text);

// Failures of the writer: the file cannot be written, the document is too large.
class EPDFError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The font of the next text: face name, style bits and size in points.
struct TPDFFont {
  static constexpr std::uint8_t Bold = 1;
  static constexpr std::uint8_t Italic = 2;
  AnsiString Name = "Courier New";
  std::uint8_t Style = 0;
  int Size = 12;
  // The font text by which FontsList names the font: the name, followed by "-Bold",
  // "-BoldItalic" or "-Italic".
  AnsiString GetStyledName() const;
};

// A picture already written to the file.
struct TPDFImage {
  std::uint32_t ObjectNumber = 0;
  int ImageNumber = 0;  // the picture is "/Im" ImageNumber in the resources
  AnsiString Name;
  float Width = 0;   // the size at which it was first placed, points
  float Height = 0;
};

struct TPDFPoint {
  float X = 0;
  float Y = 0;
};

// Pixel data of an image XObject, rows from top to bottom without padding.
struct TPDFImageData {
  enum class Format { Rgb8, Gray1, Gray8 };
  int Width = 0;
  int Height = 0;
  Format PixelFormat = Format::Rgb8;
  std::string Bytes;  // Rgb8: 3 bytes a pixel; Gray1: (Width + 7) / 8 bytes a row, leftmost
                      // pixel in the highest bit; Gray8: 1 byte a pixel
};

// A picture that is not a bitmap (a vector picture, a JPEG picture), which the writer
// rasterises before it writes it.
class TPDFGraphic {
 public:
  virtual ~TPDFGraphic() = default;
  // A vector picture is rasterised at 300 dots per inch of its placed size (at most 8,000,000
  // pixels and 5000 pixels a side); any other at its own pixel size.
  virtual bool IsVector() const = 0;
  // The own size in pixels; false when the picture cannot tell it.
  virtual bool PixelSize(int& width, int& height) const = 0;
  // Draws the picture stretched over the whole of `target`, an Argb32 bitmap that comes fully
  // transparent. Raises when the picture cannot be drawn.
  virtual void Render(Bitmap& target) const = 0;
};

// A JPEG picture, decoded with libjpeg.
class TPDFJpegGraphic final : public TPDFGraphic {
 public:
  explicit TPDFJpegGraphic(std::string data) : data_(std::move(data)) {}
  bool IsVector() const override { return false; }
  bool PixelSize(int& width, int& height) const override;
  void Render(Bitmap& target) const override;
  // The picture at its own size, opaque. Raises EPDFError for data that is no JPEG picture
  // or a picture above 64 million pixels.
  Bitmap Decode() const;

 private:
  std::string data_;
};

// The pixel size at which a vector picture placed at width by height points is rasterised.
void VectorRasterSize(float width, float height, int& pixelWidth, int& pixelHeight);

class TPDFobject;
class TPDFImagePacker;

class TPrintPDF {
 public:
  // The fonts come from the given service, or from the program's font service.
  explicit TPrintPDF(IFontService* fonts = nullptr);
  ~TPrintPDF();
  TPrintPDF(const TPrintPDF&) = delete;
  TPrintPDF& operator=(const TPrintPDF&) = delete;

  std::filesystem::path FileName;
  int PageWidth = 612;   // points, in every page's MediaBox
  int PageHeight = 792;  // points; also the base of the coordinate flip
  // A page side above this many points is beyond what PDF 1.4 readers take.
  static constexpr int MaxPageUnits = 14400;
  // The user unit of the pages: 1, or for a page larger than MaxPageUnits on a side the
  // smallest whole number of points per unit that brings both sides within it. Such a
  // document is written as PDF 1.6 with /UserUnit, its MediaBox and content scaled down by
  // the unit, so the page keeps its real size.
  int UserUnit() const;
  int LineWidth = 1;     // stroke width in points of lines, curves and rectangles
  bool Compress = true;  // Flate-compress content streams, font files and image data
  TPDFFont Font;
  // The fonts of the document, one font text a line; /F1 is the first. A text drawn in a
  // font not listed here adds it.
  std::vector<AnsiString> FontsList;
  AnsiString Title, Author, Creator, Keywords, Subject, Producer;
  // Problems met while writing (fonts written without their font file); read after EndDoc.
  std::vector<AnsiString> Warnings;

  // The page being drawn, from 1; after EndDoc the number of pages.
  int PageNumber() const { return pageNumber_; }

  // Creates (overwrites) FileName and writes the header and the document information.
  void BeginDoc();
  // Finishes the current page and begins the next.
  void NewPage();
  // Writes everything that the pages refer to and closes the file.
  void EndDoc();

  // Drawing on the current page.
  void DrawLine(TPDFColor color, float x1, float y1, float x2, float y2);
  void DrawBezier(TPDFColor color, TPDFPoint start, TPDFPoint end, TPDFPoint control1,
                  TPDFPoint control2);
  void DrawCircle(TPDFColor color, float centerX, float centerY, float radius);
  // A rectangle between two opposite corners; a colour PDFColorNone is not painted.
  void DrawRectangle(TPDFColor lineColor, TPDFColor fillColor, float x1, float y1, float x2,
                     float y2);
  // A linear gradient from the first colour to the second; angle 0 runs from the top to the
  // bottom, 90 from the right to the left, 270 from the left to the right. Mirrored, it runs
  // from the first colour at both ends to the second in the middle.
  void FillGradientRect(TPDFColor firstColor, TPDFColor secondColor, float x1, float y1,
                        float x2, float y2, double angle, bool mirrored = false);
  // Windows-1252 text in the current Font; (x, y) is the left end of the baseline.
  void TextOut(AnsiView text, TPDFColor color, float x, float y);

  // Pictures, placed over the rectangle at (x, y) of width by height points. A picture with
  // a name is written once and used again wherever it is drawn under that name: a bitmap
  // always, another picture when it was first placed at least as large. With `recolor` the
  // picture's red, green and blue channels become the three colours (see RecolorBitmap).
  // The caller's bitmap is never changed.
  void DrawGraphic(const Bitmap& bitmap, AnsiView name, float x, float y, float width,
                   float height, bool recolor = false, TPDFColor colorForRed = 0,
                   TPDFColor colorForGreen = 0, TPDFColor colorForBlue = 0);
  void DrawGraphic(const TPDFGraphic& graphic, AnsiView name, float x, float y, float width,
                   float height, bool recolor = false, TPDFColor colorForRed = 0,
                   TPDFColor colorForGreen = 0, TPDFColor colorForBlue = 0);
  // Paints a soft-edged shape in one colour (soft shadows): `mask` is an 8-bit bitmap whose
  // palette index 0 is fully covered and 255 clear; opacity 0..1 (clamped).
  // Places the picture last written under the name again (for a colour mask, its coloured
  // image); false when the document has none of that name.
  bool PlaceNamedImage(AnsiView name, float x, float y, float width, float height);
  void DrawColorMask(const Bitmap& mask, AnsiView name, float x, float y, float width,
                     float height, TPDFColor color, double opacity);

  // The writer's own steps behind the picture operations, each returning the object number of
  // the image written. kind 0 is a colour image, 1 an image mask, 2 a grey image; maskObject
  // and softMaskObject name masks already written (0 for none). A bitmap goes by its format:
  // Argb32 as RGB, Mono1 as 1 bit a pixel (the palette index), Indexed8 as grey
  // Round((255 - index) x opacity).
  std::uint32_t WriteImageXObject(const TPDFImageData& image, int kind,
                                  std::uint32_t maskObject = 0,
                                  std::uint32_t softMaskObject = 0);
  std::uint32_t WriteImageXObject(const Bitmap& bitmap, int kind, std::uint32_t maskObject,
                                  double opacity, std::uint32_t softMaskObject);
  std::uint32_t WriteImage(const Bitmap& bitmap, int kind, std::uint32_t maskObject,
                           double opacity, std::uint32_t softMaskObject, bool recolor,
                           TPDFColor colorForRed, TPDFColor colorForGreen,
                           TPDFColor colorForBlue);
  std::uint32_t WriteImage(const TPDFGraphic& graphic, bool recolor, TPDFColor colorForRed,
                           TPDFColor colorForGreen, TPDFColor colorForBlue, float width,
                           float height);
  // The image number of the image written last.
  int ImageCount() const { return imageCount_; }
  // Places a written image: "/Im" imageNumber scaled over the rectangle.
  void PlaceImage(int imageNumber, float x, float y, float width, float height);
  // Records a written image for reuse by name.
  void AddImage(const TPDFImage& image) { images_.push_back(image); }
  // The last image of that name (case-sensitive) that may be reused at the given size: any
  // when sizeMatters is false, else only one first placed at least as wide and as high.
  const TPDFImage* FindImage(AnsiView name, bool sizeMatters, float width, float height) const;
  const std::vector<TPDFImage>& Images() const { return images_; }
  // The number of the last object begun or written.
  std::uint32_t ObjectCount() const { return objectCount_; }

 private:
  friend class TPDFobject;

  std::uint32_t NextObjectNumber();
  // Plain objects, numbered when begun: "N 0 obj", then "<<" (kind 0), "[" (kind 1) or
  // nothing (kind 2).
  std::string BeginObject(int kind);
  void EndObject(std::string& buffer, int kind);
  // Writes an object (numbered at its start), then the packed images that are ready.
  void AppendObject(const std::string& buffer);
  void PutObject(std::uint32_t number, const std::string& buffer);
  // The images packed on the helper thread; with `wait` all that were handed to it.
  void AppendPackedImages(bool wait);
  TPDFImagePacker& Packer();
  void WriteRaw(std::string_view bytes);
  void Line(AnsiView text);  // one content line of the current page
  // The stream packed when Compress is set; `fast` packs at the quickest level (for images,
  // whose large even runs pack nearly as well at it, and font files).
  std::string StreamData(const std::string& raw, bool fast = false) const;
  static std::string PackedStream(const std::string& raw, bool fast);

  void WriteHeader();
  void WriteInfo();
  void WritePageContent();
  void WriteOutlines();
  void WriteFonts();
  void WriteFont(std::size_t index);
  void WriteShadings();
  void WriteResources();
  void WritePages();
  void WriteCatalog();
  void WriteXref();
  void CloseFile();
  int FontNumber(const TPDFFont& font);
  AnsiString Point(float x, float y) const;

  IFontService* fonts_;
  std::FILE* file_ = nullptr;
  int pageNumber_ = 1;
  std::uint32_t objectCount_ = 0;
  int imageCount_ = 0;
  std::uint64_t offset_ = 0;
  std::vector<std::uint64_t> starts_;  // of each object by number, from 1
  std::unique_ptr<TPDFImagePacker> packer_;
  std::string content_;
  std::vector<std::uint32_t> contentObjects_;
  std::vector<std::uint32_t> fontObjects_;
  struct TShadingKey {
    AnsiString first, second;
    bool mirrored = false;
    friend bool operator==(const TShadingKey&, const TShadingKey&) = default;
  };
  std::vector<TShadingKey> shadingPairs_;
  std::vector<std::uint32_t> shadingObjects_;
  std::vector<TPDFImage> images_;
  std::uint32_t resourcesObject_ = 0;
  std::uint32_t pagesObject_ = 0;
  std::uint32_t outlinesObject_ = 0;
  std::uint32_t catalogObject_ = 0;
};
