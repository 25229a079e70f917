#pragma once
// What the chart window's exports compute below the window, so that the window and chart-probe
// share it: the format a file name asks for, the resolution of the picture exports with its
// limits, the file name of the quick exports, the PDF page-size check and a page drawn as a
// picture. Free of Qt: the picture is drawn through the canvas factory.
#include "model/AnsiString.h"
#include "output/Bitmap.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

class IPictureService;
class TGraphOutput;
class TPrintPDF;

// ---- The format of a file name

enum class TChartExportFormat { None, Rtf, Text, Pdf, Bitmap, Gif, Jpeg, Targa, Metafile, Svg, Html };

// The format that the upper-cased extension names, the first match in this order: ".RTF" (only
// when the chart exports as a list), ".TXT", ".PDF", ".BMP", ".GIF", ".JPG", ".TGA", ".EMF" or
// ".WMF" (both the metafile), ".SVG", ".HTM" or ".HTML". Anything else is None.
TChartExportFormat ChartExportFormatOf(const std::filesystem::path& file, bool exportsAsList);
// A list chart and a book (chart type 0) export as lists: RTF and text of their sections.
bool ExportsAsList(const TGraphOutput& output);
// Whether the chart's kind writes anything in the format: text only for lists and books, SVG
// only for trees; a format it does not write creates no file.
bool ChartKindWrites(TChartExportFormat format, bool exportsAsList);
// The resolution dialog comes first for these formats (bitmap, Targa, JPEG, GIF).
bool IsPictureFormat(TChartExportFormat format);

// ---- The resolution of the picture exports

// The resolution (dots per inch) of a picture of a chart of the given size and the picture's
// pixel sizes, kept within 32767 pixels a side and 64,000,000 bytes uncompressed (4 a pixel):
// a resolution that exceeds a limit is lowered to Trunc(limit x 1000) / 1000. A picture is at
// least 1 pixel a side, also for a chart of zero width or height.
class TExportResolution {
 public:
  static constexpr int MaximumSide = 32767;
  static constexpr double MaximumBytes = 64000000;

  TExportResolution(double widthMm, double heightMm, double dotsPerInch = 96);

  // Takes the resolution (above 0) and computes the sizes, limits included.
  void SetResolution(double dotsPerInch);
  // A typed width or height in pixels: the number (the current size when it is not a whole
  // number or is 0 or less, at most 32767) gives the resolution, then the sizes are computed
  // again. False (and nothing changes) while the chart's size in that direction is 0.
  bool SetPixelWidth(AnsiView text);
  bool SetPixelHeight(AnsiView text);

  double Resolution() const { return dotsPerInch_; }
  int PixelWidth() const { return pixelWidth_; }
  int PixelHeight() const { return pixelHeight_; }
  // Width x height x 4 bytes.
  std::int64_t UncompressedBytes() const;
  double WidthMm() const { return widthMm_; }
  double HeightMm() const { return heightMm_; }

 private:
  void Compute();
  bool SetFromPixels(AnsiView text, int current, double mm);

  double widthMm_, heightMm_;
  double dotsPerInch_ = 96;
  int pixelWidth_ = 1, pixelHeight_ = 1;
};

// The text of the resolution box as the user typed it, with "," and "." both turned into the
// locale's decimal separator (the box shows the changed text).
AnsiString NormalizeResolutionText(AnsiView text, char decimalSeparator);
// The resolution of that text: a number above 0 in the user's format (no thousands
// separators, no exponent); none when it is not one (the dialog disables OK).
std::optional<double> ParseResolutionText(AnsiView text, char decimalSeparator);
// A resolution as the box shows it: at most three decimals, no trailing zeros.
AnsiString ResolutionText(double dotsPerInch, char decimalSeparator);

// ---- The quick exports ("-> Word", "-> PDF")

// personalDir / (caption + ".RTF" or ".PDF") without the characters " * / : < > ? \ and |.
std::filesystem::path QuickExportFileName(const std::filesystem::path& personalDir, AnsiView caption, bool pdf);

// ---- PDF

// The largest page side that PDF viewers take (200 inches).
constexpr double PdfLargestSideMm = 5080;
// True when a page of the chart is wider or higher than that: the export asks first.
bool PdfPageTooLarge(double widthMm, double heightMm);
bool PdfPageTooLarge(const TGraphOutput& output);

// ---- A page as a picture

// The pixel size of a chart page at the resolution: round(mm x dpi / 25.4), at least 1.
int PagePicturePixels(double mm, double dotsPerInch);
// Draws the page of the chart into a white bitmap of PagePicturePixels of the chart's width and
// height, on the canvas factory's bitmap canvas at 96 pixels per inch: zoom dpi / 96, both
// scales 96 / 25.4 pixels per mm, no offsets, the whole chart visible, no marks. The output's
// drawing context is put back afterwards.
Bitmap DrawPagePicture(TGraphOutput& output, double dotsPerInch, std::int32_t page);

// The page drawn on a metafile canvas (TEmfCanvas) at zoom 1 and the window's pixels per inch,
// the whole chart visible: the bytes of an EMF whose frame is the chart's size. SVG pictures
// are rasterised through the picture service (none: they are left out).
std::string DrawPageMetafile(TGraphOutput& output, double pixelsPerInch, std::int32_t page,
                             IPictureService* pictures);

// The bytes of the picture file of a picture format (bitmap, Targa, JPEG, GIF) at the
// resolution; empty for any other format.
std::string EncodePagePicture(const Bitmap& picture, TChartExportFormat format, double dotsPerInch);
