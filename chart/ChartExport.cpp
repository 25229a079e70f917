/*
 * Takes an export from a file name or a typed resolution to the bytes of a picture or metafile.
 * The extension selects the format, and a second test tells whether the chart's kind writes it.
 * For pictures, TExportResolution keeps the resolution and both pixel sizes consistent by running
 * Compute after each change. DrawPagePicture and DrawPageMetafile then share RenderPageOn, which
 * borrows the output's drawing context for one page, and EncodePagePicture turns the finished
 * bitmap into file bytes.
 */
#include "chart/ChartExport.h"

#include "chart/GraphOutput.h"
#include "model/Numbers.h"
#include "model/Windows1252.h"
#include "output/BmpWriter.h"
#include "output/Canvas.h"
#include "output/EmfCanvas.h"
#include "output/GifWriter.h"
#include "output/JpegWriter.h"
#include "output/TargaWriter.h"

#include <algorithm>
#include <cmath>

namespace {

// Works on its own copy and changes only the letters a to z, so the result does not depend on the
// locale and bytes from 0x80 stay as they are.
AnsiString UpperAscii(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

// Trunc(value x 1000) / 1000. A product that lies a rounding error below a whole thousandth
// (63.5 computed as 63.49999999999999) counts as that thousandth.
double TruncateToThousandths(double value) {
  const double thousandths = value * 1000;
  // The tolerance grows with the value: for 63499.99999999999 it adds about 0.00000006, enough to
  // reach 63500 before the cut, while a true fraction such as 166456.36 still becomes 166456.
  return std::trunc(thousandths + std::fabs(thousandths) * 1e-12) / 1000;
}

}  // namespace

// ---- The format of a file name

TChartExportFormat ChartExportFormatOf(const std::filesystem::path& file, bool exportsAsList) {
  // The extension runs from the last dot, so "a.b.pdf" gives ".PDF"; a name without a dot gives an
  // empty text and ends as None.
  const AnsiString extension = UpperAscii(file.extension().string());
  // For a chart that is not a list, ".RTF" falls through every later test to None. The other
  // extensions are not tied to the kind here, so ".TXT" gives Text even for a tree and
  // ChartKindWrites has to turn it down.
  if (extension == ".RTF" && exportsAsList) return TChartExportFormat::Rtf;
  if (extension == ".TXT") return TChartExportFormat::Text;
  if (extension == ".PDF") return TChartExportFormat::Pdf;
  if (extension == ".BMP") return TChartExportFormat::Bitmap;
  if (extension == ".GIF") return TChartExportFormat::Gif;
  if (extension == ".JPG") return TChartExportFormat::Jpeg;
  if (extension == ".TGA") return TChartExportFormat::Targa;
  if (extension == ".EMF" || extension == ".WMF") return TChartExportFormat::Metafile;
  if (extension == ".SVG") return TChartExportFormat::Svg;
  if (extension == ".HTM" || extension == ".HTML") return TChartExportFormat::Html;
  return TChartExportFormat::None;
}

bool ExportsAsList(const TGraphOutput& output) { return output.isList || output.chartType == 0; }

bool ChartKindWrites(TChartExportFormat format, bool exportsAsList) {
  switch (format) {
    case TChartExportFormat::None:
      return false;
    case TChartExportFormat::Rtf:
    case TChartExportFormat::Text:
      return exportsAsList;
    case TChartExportFormat::Svg:
      return !exportsAsList;
    default:
      return true;
  }
}

// These are the four formats that EncodePagePicture has a case for. A format added here needs a
// case there too, or its encoding comes back empty.
bool IsPictureFormat(TChartExportFormat format) {
  return format == TChartExportFormat::Bitmap || format == TChartExportFormat::Targa ||
         format == TChartExportFormat::Jpeg || format == TChartExportFormat::Gif;
}

// ---- The resolution of the picture exports

TExportResolution::TExportResolution(double widthMm, double heightMm, double dotsPerInch)
    : widthMm_(std::isfinite(widthMm) ? std::max(0.0, widthMm) : 0.0),
      heightMm_(std::isfinite(heightMm) ? std::max(0.0, heightMm) : 0.0) {
  // The member initialiser has already set 96, so an unusable argument leaves that value, and the
  // pixel sizes are computed in either case.
  SetResolution(dotsPerInch);
}

void TExportResolution::SetResolution(double dotsPerInch) {
  if (std::isfinite(dotsPerInch) && dotsPerInch > 0) dotsPerInch_ = dotsPerInch;
  Compute();
}

// Only ever lowers the resolution, so a limit met by an earlier step still holds after the later
// ones. A width of 5000 mm at 300 dpi would need 59055 pixels; 832281.8 / 5000 cut to thousandths
// gives 166.456 dpi, which rounds to 32767 pixels. Cutting instead of rounding keeps the result
// from climbing back over the limit.
void TExportResolution::Compute() {
  constexpr double largestSideMmDots = MaximumSide * 25.4;  // 832281.8
  if (widthMm_ * dotsPerInch_ / 25.4 > MaximumSide) dotsPerInch_ = TruncateToThousandths(largestSideMmDots / widthMm_);
  if (heightMm_ * dotsPerInch_ / 25.4 > MaximumSide) dotsPerInch_ = TruncateToThousandths(largestSideMmDots / heightMm_);
  const double width = std::max(1.0, RoundHalfEven(widthMm_ * dotsPerInch_ / 25.4));
  const double height = std::max(1.0, RoundHalfEven(dotsPerInch_ * heightMm_ / 25.4));
  // Both sides grow with the resolution, so the bytes grow with its square, hence the root. A
  // chart of 1000 x 1000 mm at 300 dpi would take about 558 million bytes; sqrt(64000000 /
  // 4000000) is 4 pixels per mm, or 101.6 dpi, giving 4000 x 4000 pixels. The tests above 0 keep
  // the division from a zero area.
  if (width * height * 4 > MaximumBytes && widthMm_ > 0 && heightMm_ > 0)
    dotsPerInch_ = TruncateToThousandths(std::sqrt(MaximumBytes / (heightMm_ * widthMm_ * 4)) * 25.4);
  pixelWidth_ = static_cast<int>(std::clamp<std::int64_t>(RoundHalfEvenToInt(widthMm_ * dotsPerInch_ / 25.4), 1, MaximumSide));
  pixelHeight_ = static_cast<int>(std::clamp<std::int64_t>(RoundHalfEvenToInt(dotsPerInch_ * heightMm_ / 25.4), 1, MaximumSide));
}

// A typed size is kept only as a resolution, from which Compute derives both sides, so the
// proportions hold: 1000 pixels for 254 mm give 100 dpi. The limits can still lower it, so the
// side may end up smaller than typed.
bool TExportResolution::SetFromPixels(AnsiView text, int current, double mm) {
  if (!(mm > 0)) return false;
  std::int32_t pixels = StrToIntDef(text, current);
  if (pixels <= 0) pixels = current;
  pixels = std::min(pixels, MaximumSide);
  dotsPerInch_ = TruncateToThousandths(pixels * 25.4 / mm);
  // The cut to thousandths yields 0 when the side is longer than 25400 mm per requested pixel; the
  // smallest step keeps the resolution above 0.
  if (!(dotsPerInch_ > 0)) dotsPerInch_ = 0.001;
  Compute();
  return true;
}

bool TExportResolution::SetPixelWidth(AnsiView text) { return SetFromPixels(text, pixelWidth_, widthMm_); }
bool TExportResolution::SetPixelHeight(AnsiView text) { return SetFromPixels(text, pixelHeight_, heightMm_); }

std::int64_t TExportResolution::UncompressedBytes() const {
  return static_cast<std::int64_t>(pixelWidth_) * pixelHeight_ * 4;
}

AnsiString NormalizeResolutionText(AnsiView text, char decimalSeparator) {
  AnsiString result(text);
  for (char& c : result)
    if (c == ',' || c == '.') c = decimalSeparator;
  return result;
}

std::optional<double> ParseResolutionText(AnsiView text, char decimalSeparator) {
  // Blanks around the number are allowed, as the box's users type them.
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  AnsiString number(text);
  // The file form knows "." only: the user's separator becomes it, and any other "." or ","
  // (a thousands separator) makes the text no number.
  for (char& c : number) {
    // The separator has to be tested first, since it is itself a point or comma that the next test
    // refuses. With a comma as separator "96,5" becomes "96.5", while a typed "96.5" gives no
    // number.
    if (c == decimalSeparator) c = '.';
    else if (c == '.' || c == ',' || c == 'e' || c == 'E') return std::nullopt;
  }
  const std::optional<double> value = ParseFileNumber(number);
  if (!value || !std::isfinite(*value) || !(*value > 0)) return std::nullopt;
  return value;
}

AnsiString ResolutionText(double dotsPerInch, char decimalSeparator) {
  // Rounds to thousandths, the same step Compute cuts to, so a lowered resolution such as 166.456
  // is shown in full.
  AnsiString text = FormatGeneralNumber(RoundHalfEven(dotsPerInch * 1000) / 1000, 15);
  for (char& c : text)
    if (c == '.') c = decimalSeparator;
  return text;
}

// ---- The quick exports

std::filesystem::path QuickExportFileName(const std::filesystem::path& personalDir, AnsiView caption, bool pdf) {
  // The caption "Trees: 1/2" gives "Trees 12.RTF". Dropping the slashes and the colon also keeps
  // the caption a single name inside personalDir. An empty caption leaves the extension alone as
  // the name.
  AnsiString name;
  for (char c : caption) {
    switch (c) {
      case '"': case '*': case '/': case ':': case '<': case '>': case '?': case '\\': case '|':
        break;
      default:
        name.push_back(c);
    }
  }
  name += pdf ? ".PDF" : ".RTF";
  return personalDir / std::filesystem::path(Windows1252::ToUtf8(name));
}

// ---- PDF

bool PdfPageTooLarge(double widthMm, double heightMm) {
  // A side of exactly 5080 mm still passes.
  return widthMm > PdfLargestSideMm || heightMm > PdfLargestSideMm;
}

bool PdfPageTooLarge(const TGraphOutput& output) { return PdfPageTooLarge(output.chartWidth, output.chartHeight); }

// ---- A page as a picture

int PagePicturePixels(double mm, double dotsPerInch) {
  // The negated comparison covers zero and negative sizes. The clamp below bounds one side only;
  // the limit on the bytes of the whole picture is kept by TExportResolution, not here.
  if (!std::isfinite(mm) || !(mm > 0)) return 1;
  return static_cast<int>(std::clamp<std::int64_t>(RoundHalfEvenToInt(mm * dotsPerInch / 25.4), 1,
                                                   TExportResolution::MaximumSide));
}

namespace {

// Draws the page on the canvas at the scale (pixels per mm) and zoom, the whole chart visible,
// and puts the output's drawing context back as the window left it, whatever happens.
void RenderPageOn(TGraphOutput& output, Canvas& canvas, double scale, double zoom, std::int32_t page) {
  // Only the output is passed in; the other members copy its state through their initialisers, so
  // the keeper must exist before SetDrawContext changes anything. Its destructor also runs when
  // Render throws. A further context field needs both a copy and a line in the destructor.
  struct ContextKeeper {
    TGraphOutput& output;
    Canvas* canvas = output.canvas;
    double xScale = output.xScale, yScale = output.yScale;
    RectMm visible = output.visible;
    int offsetX = output.offsetX, offsetY = output.offsetY;
    std::int32_t currentPage = output.currentPage;
    ~ContextKeeper() {
      output.canvas = canvas;
      output.xScale = xScale;
      output.yScale = yScale;
      output.visible = visible;
      output.offsetX = offsetX;
      output.offsetY = offsetY;
      output.currentPage = currentPage;
    }
  } keeper{output};
  TDrawContext context;
  context.canvas = &canvas;
  context.xScale = context.yScale = scale;
  context.clip = {0, 0, output.chartWidth, output.chartHeight};
  context.page = page;
  output.SetDrawContext(context);
  output.Render(RenderFlags{}, zoom);
}

}  // namespace

// Scale times zoom is the pixels per mm of the picture: at 192 dpi, 96 / 25.4 times 2 equals 192 /
// 25.4, which matches the size PagePicturePixels computed.
Bitmap DrawPagePicture(TGraphOutput& output, double dotsPerInch, std::int32_t page) {
  constexpr double screenPixelsPerInch = 96;
  Bitmap picture(PagePicturePixels(output.chartWidth, dotsPerInch), PagePicturePixels(output.chartHeight, dotsPerInch),
                 PixelFormat::Argb32);
  picture.Fill(MakeColor(255, 255, 255));
  {
    // The canvas hands its drawing to the bitmap when it goes.
    const std::unique_ptr<Canvas> canvas = CurrentCanvasFactory().CreateBitmapCanvas(picture, screenPixelsPerInch);
    RenderPageOn(output, *canvas, screenPixelsPerInch / 25.4, dotsPerInch / screenPixelsPerInch, page);
  }
  return picture;
}

std::string DrawPageMetafile(TGraphOutput& output, double pixelsPerInch, std::int32_t page, IPictureService* pictures) {
  TEmfCanvas canvas(output.chartWidth, output.chartHeight, pixelsPerInch, pictures);
  RenderPageOn(output, canvas, pixelsPerInch / 25.4, 1, page);
  // RenderPageOn has already put the former canvas back, so the output no longer points at this
  // local one when it goes out of scope.
  return canvas.Finish();
}

// Only the BMP encoder receives the resolution; the other three get the pixels alone.
std::string EncodePagePicture(const Bitmap& picture, TChartExportFormat format, double dotsPerInch) {
  switch (format) {
    case TChartExportFormat::Bitmap:
      return EncodeBmp(picture, dotsPerInch);
    case TChartExportFormat::Targa:
      return EncodeTarga(picture);
    case TChartExportFormat::Jpeg:
      return EncodeJpeg(picture);
    case TChartExportFormat::Gif: {
      // The copy goes by the vector's length, so zero bytes inside the GIF are kept.
      const std::vector<std::uint8_t> bytes = EncodeGif(picture);
      return std::string(bytes.begin(), bytes.end());
    }
    default:
      return {};
  }
}
