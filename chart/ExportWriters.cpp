/*
 * Writes the boxes and connectors of a chart as PDF drawing calls or as SVG text, and a whole
 * chart as a PDF document. For a box the shadow comes first, then the frame, then the text runs,
 * which are laid out anew on a measuring canvas; later output covers earlier output, so the order
 * matters. Layout sizes are in mm: the PDF side scales them to points, the SVG side to pixels at
 * 96 per inch. A picture or shadow that fails is logged and left out, while an error of the PDF
 * writer goes on to the caller.
 */
#include "chart/ExportWriters.h"

#include "chart/BoxWriters.h"
#include "chart/GraphOutput.h"
#include "chart/GraphRep.h"
#include "chart/RenderCanvas.h"
#include "chart/RenderCanvasPictures.h"
#include "chart/RenderContent.h"
#include "model/Numbers.h"
#include "model/Windows1252.h"
#include "output/Base64.h"
#include "output/Canvas.h"
#include "output/FontSubstitution.h"
#include "output/JpegWriter.h"
#include "output/PngWriter.h"
#include "output/ShadowFuncs.h"
#include "output/tnpdf.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <exception>
#include <iostream>
#include <memory>
#include <numbers>
#include <ostream>

namespace {

// The SVG user unit, 96 to the inch: 10 mm become about 37.8.
constexpr double kSvgPixelsPerMm = 96.0 / 25.4;
// The SVG writer's own resolution, a single-precision value.
constexpr float kSvgMeasureScale = 3.7795277f;
// Coordinates in mm that differ by no more than this count as equal, so that rounding noise
// neither decides the direction of a connector segment nor draws an empty line.
constexpr double kSame = 0.0001;
// In mm: how far a connector's line stays away from the centre of a jump mark, and the radius of
// the mark's circle in SVG. The two belong together, or the line would enter the circle or end
// before it.
constexpr double kMarkGap = 2.0;
// The largest bitmap made for a shadow or an embedded picture.
constexpr double kMaxPixels = 8'000'000;
// Applies beside the limit on the area: 5000 x 1600 pixels just fit both, while 5000 x 5000 fit
// only this one.
constexpr int kMaxSide = 5000;

void ExportWritersWrite(std::ostream& out, std::string_view text) {
  if (!text.empty()) out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

// Halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. NaN and infinity become 0,
// which keeps them out of the integer casts that many callers make.
double Round(double value) { return std::isfinite(value) ? RoundHalfEven(value) : 0.0; }

void LogWriterFailure(AnsiView what, const std::exception& error) {
  std::cerr << "chart export: " << Windows1252::ToUtf8(what) << ": " << error.what() << '\n';
}

std::string Hex(TLayoutColor color) { return ColorToRRGGBB(color); }

// A number for element ids: the stream position, or a running count where the stream has none.
std::string StreamPositionId(std::ostream& out) {
  static long long fallback = 0;
  // tellp gives -1 where the stream has no position; the count then yields -1, -2 and so on, which
  // no real position can equal. Two ids taken at the same position would be the same, so the
  // element that carries the id has to be written before the next one is asked for.
  const std::streamoff position = out.tellp();
  return std::to_string(position >= 0 ? static_cast<long long>(position) : --fallback);
}

// Null for a run that belongs to no line, or whose index lies past the contents. The callers then
// write no prefix and no suffix, and leave a picture run out.
const TRenderContent* ExportWritersLineOfRun(const TRenderContents& contents, const TRenderListEntry& run) {
  if (run.contentLine < 0 || static_cast<std::size_t>(run.contentLine) >= contents.Count()) return nullptr;
  return contents.GetItem(static_cast<std::size_t>(run.contentLine));
}

// A prefix or suffix may name its own font; an empty name means the font of the run it belongs to.
AnsiView FaceOr(AnsiView face, AnsiView fallback) { return face.empty() ? fallback : face; }

// Put as conditions that must hold, so that NaN fails too: every comparison with it is false.
bool BitmapSizeFits(double width, double height) {
  return width >= 1 && height >= 1 && width <= kMaxSide && height <= kMaxSide && width * height <= kMaxPixels;
}

// The runs of the box built, wrapped and aligned on the measuring canvas at `scale` pixels
// per mm.
void BuildRuns(TRenderContents& contents, const TRenderFrame& frame, Canvas& canvas, TRep* rep, double scale,
               bool collapseBreaks, TRenderList& runs) {
  BuildRenderList(contents, &canvas, rep, scale, scale, runs, collapseBreaks);
  // The text may use the box less its margins: in a box 50 mm wide with side margins of 2 and 3
  // mm, lines wrap at 45 mm.
  WrapRenderList(contents, runs, &canvas, scale, rep->height - frame.marginTop.mm - frame.marginBottom.mm,
                 rep->width - frame.marginLeft.mm - frame.marginRight.mm, frame.indent);
  // Where a run is moved to depends on the runs that share its line, so alignment has to follow
  // wrapping.
  contents.AlignRuns(runs, rep);
}

// The blurred shadow of the box at `q` pixels per mm: the frame's shape and the text in black,
// blurred, as a bitmap whose alpha is the shadow's cover; `marginMm` is the mm the mask
// reaches beyond the box on every side. Empty when the box is too small or too large.
std::shared_ptr<const Bitmap> ShadowMaskBitmap(TRenderContents& contents, const TRenderFrame& frame, TRep* rep,
                                               double zoom, double p, bool collapseBreaks, double& marginMm,
                                               std::uint64_t* sharedId = nullptr) {
  const double q = zoom * p;
  const double width = Round(rep->width * q), height = Round(rep->height * q);
  // A negative, NaN or infinite radius counts as no blur, and the margin around the box is then 0.
  const double blur = std::isfinite(frame.shadowBlurRadius) ? std::max(0.0, static_cast<double>(frame.shadowBlurRadius)) : 0.0;
  // Cuts the blur down to whole pixels. With a radius of 2 mm, zoom 3 and p 3.78, q is 11.34 and v
  // is 22; marginMm becomes 22 / 11.34 * 2, about 3.88 mm, and margin 44 pixels. The caller places
  // the image by marginMm, so it is worked out from the cut value and not from the radius.
  const double v = std::trunc(blur * q);
  marginMm = v / q * 2;
  const double margin = Round(q * marginMm);
  // Tested with the margin on both sides, as that is the size the blurred mask needs. The test
  // also stands before the casts to int below, which then get values of at most 5000. Callers have
  // to expect a null result.
  if (!BitmapSizeFits(width + 2 * margin, height + 2 * margin)) return nullptr;
  TDrawPlacement placement;
  placement.zoom = zoom;
  placement.xScale = placement.yScale = p;
  // Brings the left edge of the box to pixel 0 wherever it stands on the chart: at 20 mm and q
  // 11.34 the offset is -227 pixels.
  placement.xOffset = Round(-rep->left * q);
  placement.yOffset = Round(-rep->top * q);
  return BoxShadowMask(contents, frame, rep, placement, static_cast<int>(width), static_cast<int>(height), 0, 0,
                       static_cast<int>(width), static_cast<int>(height), static_cast<int>(margin),
                       q * blur, p * 25.4, false, collapseBreaks, sharedId);
}

// The 8-bit mask of 255 minus the shadow's alpha byte, read straight from the shadow.
Bitmap InvertedAlphaOf(const Bitmap& shadow) {
  Bitmap mask(shadow.Width(), shadow.Height(), PixelFormat::Indexed8);
  if (shadow.Format() != PixelFormat::Argb32) return mask;
  for (int y = 0; y < shadow.Height(); ++y) {
    const std::uint32_t* source = shadow.Row32(y);
    std::uint8_t* target = mask.Row(y);
    // Argb32 keeps alpha in the top byte. A pixel 0xC0000000 has alpha 192 and gives 63; full
    // shadow gives 0 and no shadow 255.
    for (int x = 0; x < shadow.Width(); ++x) target[x] = static_cast<std::uint8_t>(255 - (source[x] >> 24));
  }
  return mask;
}

// A layout picture for the PDF writer: bitmaps at their own size, vector pictures rasterised
// by the writer within its limits. A built-in frame that keeps its border within the frame's
// margins is drawn for the box's size (`widthMm` wide, with the given margins).
class TFramePictureGraphic final : public TPDFGraphic {
 public:
  // Keeps only a reference to the picture and a pointer to the frame, so both must outlive the
  // object. A frame is passed only for a picture whose border is kept; without one the default fit
  // is used.
  TFramePictureGraphic(const TPicture& picture, const TRenderFrame* frame = nullptr, double widthMm = 0,
                       double heightMm = 0)
      : picture_(picture), frame_(frame), widthMm_(widthMm), heightMm_(heightMm) {}
  bool IsVector() const override { return picture_.IsVector(); }
  bool PixelSize(int& width, int& height) const override {
    double w = 0, h = 0;
    // The negated comparisons turn NaN away as well, and the upper limit keeps the rounded sizes
    // within int.
    if (!PictureSize(picture_, w, h) || !(w >= 1) || !(h >= 1) || w > 1e6 || h > 1e6) return false;
    width = static_cast<int>(Round(w));
    height = static_cast<int>(Round(h));
    return true;
  }
  void Render(Bitmap& target) const override {
    const CanvasRect box{0, 0, target.Width(), target.Height()};
    TPictureFit fit;
    // The fit needs pixels per mm of this very raster: a box 50 mm wide on a target of 600 pixels
    // gives 12. Testing for sizes above 0 avoids a division by zero.
    if (frame_ && widthMm_ > 0 && heightMm_ > 0)
      fit = PictureFitFor(*frame_, target.Width() / widthMm_, target.Height() / heightMm_);
    if (target.Format() != PixelFormat::Argb32) return;
    // Frames of other colours and boxes of other documents with this size share the drawing.
    const std::shared_ptr<const Bitmap> drawn =
        CachedPictureRaster(picture_, target.Width(), target.Height(), 96, std::nullopt, fit);
    // The cached drawing is copied only if its size and format are exactly those of the target;
    // otherwise the picture is drawn straight into it. The copy takes the whole bitmap in one go,
    // so it relies on 32-bit rows that follow one another without a gap.
    if (drawn->Width() == target.Width() && drawn->Height() == target.Height() &&
        drawn->Format() == PixelFormat::Argb32)
      std::copy_n(drawn->Row32(0), std::size_t(target.Width()) * std::size_t(target.Height()), target.Row32(0));
    else
      RasterizePictureInto(target, picture_, box, box, 96, fit);
  }

 private:
  const TPicture& picture_;
  const TRenderFrame* frame_;
  double widthMm_, heightMm_;
};

// Whether the frame's picture keeps its border within the margins, and so is drawn for each
// box size.
bool PictureKeepsBorder(const TRenderFrame& frame) { return PictureFitFor(frame, 1, 1).slices != nullptr; }

// The size part of the name of a picture drawn for the box: tenths of a millimetre.
std::string BoxSizeName(double width, double height) {
  // A box of 52.34 x 20 mm gives "@523x200". Boxes that round to the same tenths get the same name
  // and so can share one image.
  return "@" + std::to_string(static_cast<long long>(Round(width * 10))) + "x" +
         std::to_string(static_cast<long long>(Round(height * 10)));
}

// The box fitted to the picture's proportions in whole millimetres.
void FitKeepAspect(const TPicture& picture, double& height, double& width, double& top, double& left) {
  // Changes the caller's values in place; they come as height, width, top, left. If the size of
  // the picture is not known or not above 0, the box stays as it is.
  double pw = 0, ph = 0;
  if (!PictureSize(picture, pw, ph) || !(pw > 0) || !(ph > 0)) return;
  if (width / height > pw / ph) {
    // The box is too wide for the picture: height and top stay, and the width shrinks around the
    // centre. A 400 x 200 picture in a box 100 wide and 30 high at left 10 gets the width 400 * 30
    // / 200 = 60 and the left edge 10 + 50 - 30 = 30.
    const double fitted = Round(pw * height / ph);
    left = Round(left + width / 2 - fitted / 2);
    width = fitted;
  } else {
    // The box is too high, or fits already: width and left stay. The same picture in a box 50 wide
    // and 40 high at top 10 gets the height 25, and its top is 17.5 rounded to 18.
    const double fitted = Round(ph * width / pw);
    top = Round(top + height / 2 - fitted / 2);
    height = fitted;
  }
}

TPDFColor PdfColor(TLayoutColor color) { return color.value & 0xFFFFFF; }

AnsiString ShadedImageName(const TRenderFrame& frame) {
  AnsiString name = frame.PictureFileName();
  // One picture file looks different in each pair of colours, so the colours become part of the
  // name. Without them two shaded frames with the same file could not be told apart by name.
  if (frame.shading) name += "\\" + Hex(frame.fillColor) + "-" + Hex(frame.lineColor);
  return name;
}

void UsePdfFont(TPrintPDF& pdf, AnsiView face, int size, std::uint8_t style) {
  pdf.Font.Name = AnsiString(face);
  pdf.Font.Size = size;
  // Only bold and italic are passed on; WriteRepPDF draws underlines itself, as filled bars.
  pdf.Font.Style = static_cast<std::uint8_t>(((style & FontBold) ? TPDFFont::Bold : 0) |
                                             ((style & FontItalic) ? TPDFFont::Italic : 0));
}

// The pixels per mm at which a frame picture drawn for its box is embedded in SVG.
constexpr double kSvgPicturePixelsPerMm = 2 * 96 / 25.4;

// The picture as the PNG an SVG image embeds, with its transparency: at its own pixel size,
// or, for a built-in frame that keeps its border within the margins, drawn for the box of
// width x height mm. Recoloured for a shaded frame. Empty when it cannot be had.
std::string PicturePng(const TRenderFrame& frame, double widthMm, double heightMm) {
  const TPicture& picture = frame.Picture();
  double w = 0, h = 0;
  TPictureFit fit;
  // Only vector pictures are drawn for the size of the box. A bitmap keeps its own pixel size and
  // is stretched by the SVG image element.
  if (picture.IsVector() && PictureKeepsBorder(frame)) {
    // At about 7.56 pixels per mm a box 50 mm wide gets 378 pixels. The lower limit of 1 keeps a
    // very narrow box from rounding to an empty bitmap.
    w = std::max(1.0, Round(widthMm * kSvgPicturePixelsPerMm));
    h = std::max(1.0, Round(heightMm * kSvgPicturePixelsPerMm));
    fit = PictureFitFor(frame, w / widthMm, h / heightMm);
  } else {
    if (!PictureSize(picture, w, h)) return {};
    w = Round(w);
    h = Round(h);
  }
  if (!BitmapSizeFits(w, h)) {
    // The smallest factor satisfies both side limits and the area limit. For 10000 x 2000 pixels
    // the factors are 0.5, 2.5 and about 0.63, so 0.5 is taken and 5000 x 1000 remain. Rounding
    // down afterwards keeps the result from passing a limit again.
    const double shrink = std::min({kMaxSide / w, kMaxSide / h, std::sqrt(kMaxPixels / (w * h))});
    w = std::max(1.0, std::floor(w * shrink));
    h = std::max(1.0, std::floor(h * shrink));
    // The margins were worked out for the size before shrinking; left alone, they would make the
    // border too thick for the smaller bitmap.
    if (fit.slices) fit.marginPixels *= shrink;
  }
  const CanvasRect box{0, 0, static_cast<int>(w), static_cast<int>(h)};
  // A bitmap that already has the wanted size is only converted to 32 bits, which spares its
  // pixels a resampling.
  Bitmap image = picture.IsBitmap() && picture.GetBitmap().Width() == box.right &&
                         picture.GetBitmap().Height() == box.bottom
                     ? picture.GetBitmap().ConvertedTo(PixelFormat::Argb32)
                     : RasterizePicturePart(picture, box, box, 96, fit);
  if (frame.shading)
    RecolorBitmap(image, frame.fillColor.ToWindowsColor(), TLayoutColor::White().ToWindowsColor(),
                  frame.lineColor.ToWindowsColor());
  return EncodePng(image);
}

}  // namespace

// to_chars takes no notice of the locale, so the decimal sign is a point everywhere, as SVG needs
// it. With 15 significant digits even the longest result, with sign and exponent, fits well within
// the buffer.
std::string FloatText(double value) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
  return std::string(buffer, result.ptr);
}

// SVG lengths are written without a unit: 25.4 mm come out as 96.
std::string SvgLength(double mm) { return FloatText(mm * kSvgPixelsPerMm); }

// ---------------------------------------------------------------------------------------
// PDF

void WriteFramePDF(const TRenderFrame& frame, TPrintPDF& pdf, TRep* rep, double scale, double height, double width,
                   double top, double left) {
  // The sizes come as height, width, top, left and are copies, so fitting a picture below changes
  // them for this call only.
  const bool fills = FrameFills(frame, rep);
  if (!fills && !frame.line) return;
  const double s = scale;
  // lineWidth counts tenths of a millimetre, and the PDF writer is given whole units: 5 is 0.5 mm,
  // about 1.4 points, and becomes 1.
  const int lineWidth = static_cast<int>(Round(s * frame.lineWidth / 10.0));
  auto lineRect = [&](double l, double t, double w, double h) {
    pdf.LineWidth = lineWidth;
    // The PDF writer takes two opposite corners, not a corner and a size, hence the sums.
    pdf.DrawRectangle(PdfColor(frame.lineColor), PDFColorNone, float(l * s), float(t * s), float((l + w) * s),
                      float((t + h) * s));
  };
  if (!fills) {
    lineRect(left, top, width, height);
  } else if (frame.gradient) {
    // As on the screen: the fill colour at both edges, the gradient colour in the middle.
    pdf.FillGradientRect(PdfColor(frame.fillColor), PdfColor(frame.gradientColor), float(left * s), float(top * s),
                         float((left + width) * s), float((top + height) * s), frame.gradientAngle, true);
    // The line lies with half its width inside the edge, so it is drawn after the fill, which
    // would cover that half.
    if (frame.line) lineRect(left, top, width, height);
  } else if (frame.hasPicture) {
    const TPicture& picture = frame.Picture();
    // This shrinks the box itself, so the line drawn further down surrounds the fitted picture and
    // not the whole of the original box.
    if (frame.keepAspect && !picture.IsEmpty()) FitKeepAspect(picture, height, width, top, left);
    if (!picture.IsEmpty()) {
      try {
        AnsiString name = ShadedImageName(frame);
        const bool keepsBorder = picture.IsVector() && PictureKeepsBorder(frame);
        // An image with a kept border is drawn for one box size, so the size has to be in its
        // name. Other pictures are only scaled and keep the same name at any size.
        if (keepsBorder) name += BoxSizeName(width, height);
        const float x = float(left * s), y = float(top * s), w = float(width * s), h = float(height * s);
        if (picture.IsBitmap())
          pdf.DrawGraphic(picture.GetBitmap(), name, x, y, w, h, frame.shading, PdfColor(frame.fillColor),
                          PdfColor(TLayoutColor::White()), PdfColor(frame.lineColor));
        else
          pdf.DrawGraphic(TFramePictureGraphic(picture, keepsBorder ? &frame : nullptr, width, height), name, x, y, w,
                          h, frame.shading, PdfColor(frame.fillColor), PdfColor(TLayoutColor::White()),
                          PdfColor(frame.lineColor));
      } catch (const EPDFError&) {
        // An error of the PDF writer goes on to the caller. Other failures cost only the picture:
        // they are logged, and the frame's line is still drawn.
        throw;
      } catch (const std::exception& error) {
        LogWriterFailure("picture \"" + frame.PictureFileName() + "\"", error);
      }
    }
    if (frame.line) lineRect(left, top, width, height);
  } else {
    // The line colour is passed in either case; a width of 0 marks the frame that has no line.
    pdf.LineWidth = frame.line ? lineWidth : 0;
    pdf.DrawRectangle(PdfColor(frame.lineColor), PdfColor(frame.fillColor), float(left * s), float(top * s),
                      float((left + width) * s), float((top + height) * s));
  }
}

void WritePictureRunPDF(const TRenderContents& contents, TPrintPDF& pdf, AnsiView pictureFileName,
                        const TRenderFrame* templateFrame, double scale, double height, double width, double top,
                        double left) {
  if (!templateFrame) return;
  // The picture gets a temporary frame without a line, while the template supplies the background
  // and the margins. The context comes from the template or, if it has none, from the contents'
  // first frame.
  TRenderFrame picture(templateFrame->Context() ? templateFrame->Context() : contents.frame1.Context());
  picture.line = false;
  picture.fill = true;
  picture.keepAspect = true;
  picture.hasPicture = true;
  picture.SetPictureFileName(pictureFileName);
  // The template goes first, as its fill would otherwise hide the picture.
  WriteFramePDF(*templateFrame, pdf, nullptr, scale, height, width, top, left);
  const int mt = templateFrame->GetMarginTop(), mb = templateFrame->GetMarginBottom();
  const int ml = templateFrame->GetMarginLeft(), mr = templateFrame->GetMarginRight();
  // The picture goes inside the template's margins, in whole millimetres: 40 x 30 at left 10 and
  // top 20 with margins of 2 becomes 36 x 26 at left 12 and top 22. FitKeepAspect then centres it
  // there.
  WriteFramePDF(picture, pdf, nullptr, scale, Round(height - mt - mb), Round(width - ml - mr), Round(top + mt),
                Round(left + ml));
}

void WriteRepPDF(TRenderContents& contents, TPrintPDF& pdf, TRep* rep, bool collapseBreaks, double pixelsPerInch) {
  if (!rep) return;
  const TRenderFrame* frame = contents.FrameForRep(rep);
  if (!frame) return;
  constexpr double k = PdfPointsPerMm;
  // Two scales are in use: p is pixels per mm for measuring, k is points per mm for writing. The
  // positions and sizes of runs are in mm and need only k, while a width measured directly on the
  // canvas has to be divided by p first.
  const double p = pixelsPerInch / 25.4;
  const double left = rep->left, top = rep->top, width = rep->width, height = rep->height;

  if (frame->shadow) {
    try {
      double d = 0;
      std::uint64_t shared = 0;
      // Zoom 3 makes the mask finer than the measuring canvas: at 96 pixels per inch it has 288.
      const std::shared_ptr<const Bitmap> shadow =
          ShadowMaskBitmap(contents, *frame, rep, 3, p, collapseBreaks, d, &shared);
      if (shadow && !shadow->IsEmpty()) {
        // Boxes with the same shadow share its images.
        const AnsiString name = shared ? "shadow " + std::to_string(shared) + " " + Hex(frame->shadowColor) + " " +
                                             FloatText(frame->shadowAlpha)
                                       : AnsiString();
        // The mask reaches d beyond the box on every side, so d is taken from the corner and 2 * d
        // added to the size. A box at left 20, 50 mm wide, with an offset of 1 and d of 3.88, gets
        // an image from 17.12 that is 57.76 wide.
        const float x = float((left + frame->shadowXOffset - d) * k), y = float((top + frame->shadowYOffset - d) * k);
        const float w = float((2 * d + width) * k), h = float((2 * d + height) * k);
        // Tries the image already stored under the name first; only if there is none is the mask
        // inverted and handed over.
        if (name.empty() || !pdf.PlaceNamedImage(name, x, y, w, h)) {
          pdf.DrawColorMask(InvertedAlphaOf(*shadow), name, x, y, w, h, PdfColor(frame->shadowColor),
                            frame->shadowAlpha);
        }
      }
    } catch (const EPDFError&) {
      throw;
    } catch (const std::exception& error) {
      LogWriterFailure("shadow", error);
    }
  }

  WriteFramePDF(*frame, pdf, rep, k, height, width, top, left);

  // This has to be the resolution that p was worked out from, or the runs would be measured at one
  // scale and converted to mm at another.
  std::unique_ptr<Canvas> canvas = CurrentCanvasFactory().CreateMeasuringCanvas(pixelsPerInch);
  TRenderList runs;
  BuildRuns(contents, *frame, *canvas, rep, p, collapseBreaks, runs);
  for (std::size_t i = 0; i < runs.Count(); ++i) {
    const TRenderListEntry& run = *runs.GetItem(i);
    if (run.text.empty()) continue;
    const TRenderContent* line = ExportWritersLineOfRun(contents, run);
    // The width of a run includes its prefix and suffix. X is where the run's own text starts,
    // after the prefix; Y is the top of the line and Y + A its baseline.
    const double X = (run.x + run.prefixWidth) * k + left * k;
    const double Y = top * k + run.y * k;
    const double H = run.height * k;
    const double A = run.ascent * k;
    if (IsPictureRef(run)) {
      const AnsiView ref(run.text);
      // The file name is the run's text without its first and last character; a text shorter than
      // two characters gives an empty name.
      WritePictureRunPDF(contents, pdf, ref.size() >= 2 ? ref.substr(1, ref.size() - 2) : AnsiView(),
                         line ? line->ownFrame.get() : nullptr, k, run.height,
                         run.width - run.prefixWidth - run.suffixWidth, top + run.y, left + run.x + run.prefixWidth);
      continue;
    }
    const TPDFColor color = PdfColor(run.color);
    if (run.prefixWidth != 0 && line) {
      UsePdfFont(pdf, FaceOr(line->prefix.fontFace, run.fontFace), run.size, run.style);
      pdf.TextOut(line->prefix.text, color, float(run.x * k + left * k), float(Y + A));
    }
    // The font is a setting of the writer that stays until changed, and the prefix may have set
    // another face.
    UsePdfFont(pdf, run.fontFace, run.size, run.style);
    pdf.TextOut(run.text, color, float(X), float(Y + A));
    auto bar = [&](double from, double to) {
      // An underline is a filled bar without a border, from halfway between the baseline and the
      // bottom of the line down to the bottom. With H 14 and A 11 it covers 12.5 to 14 below Y.
      pdf.LineWidth = 0;
      pdf.DrawRectangle(PDFColorNone, color, float(from), float(Y + H), float(to), float(Y + (H + A) / 2));
    };
    auto measured = [&](AnsiView text) {
      // The canvas measures in pixels: dividing by p gives mm, and multiplying by k gives points.
      return MeasureFontText(canvas.get(), run.fontFace, run.size, text, run.style).textWidth / p * k;
    };
    if (run.style & FontUnderline) {
      bar(X, X + measured(run.text));
    } else if (run.callNameStart > 0 && run.callNameEnd >= run.callNameStart) {
      const AnsiView all(run.text);
      // The call name range counts from 1 and includes both ends: 6 to 10 becomes from 5 and to
      // 10, five characters. The limits keep a range that runs past the text from making substr
      // throw, and keep to from falling below from.
      const std::size_t from = std::min<std::size_t>(static_cast<std::size_t>(run.callNameStart - 1), all.size());
      const std::size_t to = std::clamp<std::size_t>(static_cast<std::size_t>(run.callNameEnd), from, all.size());
      const double w1 = measured(all.substr(0, from)), w2 = measured(all.substr(from, to - from));
      if (w2 > 0) bar(X + w1, X + w1 + w2);
    }
    if (run.suffixWidth != 0 && line) {
      UsePdfFont(pdf, FaceOr(line->suffix.fontFace, run.fontFace), run.size, run.style);
      // The suffix starts its own width before the end of the run.
      pdf.TextOut(line->suffix.text, color, float((run.x + run.width - run.suffixWidth) * k + left * k), float(Y + A));
    }
  }
}

namespace {

// Moves along one axis only, x if the points differ there and y otherwise, which suits segments
// that run level or upright. From (10, 5) towards (30, 5) by 2 gives (12, 5). Equal points give
// the start unmoved; a distance longer than the segment goes past its end.
TConnectorPoint StepTowards(const TConnectorPoint& from, const TConnectorPoint& to, double distance) {
  TConnectorPoint p = from;
  // The result is an ordinary point of the line, so the marks that came with the copy are cleared.
  p.firstMark = p.secondMark = false;
  auto sign = [](double v) { return v > kSame ? 1.0 : v < -kSame ? -1.0 : 0.0; };
  if (std::abs(to.x - from.x) > kSame)
    p.x += distance * sign(to.x - from.x);
  else
    p.y += distance * sign(to.y - from.y);
  return p;
}

bool Differ(const TConnectorPoint& a, const TConnectorPoint& b) {
  return std::abs(a.x - b.x) > kSame || std::abs(a.y - b.y) > kSame;
}

}  // namespace

void WriteConnectorPDF(const TRenderConnector& settings, TPrintPDF& pdf, const TConnectorRep& connector) {
  const TConnectorPointList& points = connector.points;
  if (points.empty()) return;
  constexpr double k = PdfPointsPerMm;
  const TPDFColor color = PdfColor(connector.color);
  pdf.LineWidth = static_cast<int>(Round(settings.lineWidth / 10.0 * k));
  auto pt = [](const TConnectorPoint& p) { return TPDFPoint{float(p.x * k), float(p.y * k)}; };
  auto line = [&](const TConnectorPoint& a, const TConnectorPoint& b) {
    if (Differ(a, b)) pdf.DrawLine(color, float(a.x * k), float(a.y * k), float(b.x * k), float(b.y * k));
  };
  auto mark = [&](const TConnectorPoint& p, const TConnectorPoint& towards) {
    pdf.DrawCircle(color, float(p.x * k), float(p.y * k), float(2 * k));
    if (!connector.jumpNumber.empty()) {
      // Jump numbers always in the font the canvas draws them in.
      pdf.Font.Name = "Arial";
      pdf.Font.Style = 0;
      pdf.Font.Size = 9;
      // Text is placed by its left end here, so the number is moved left and down to sit about the
      // middle of the circle.
      pdf.TextOut(connector.jumpNumber, color, float((p.x - 0.8) * k), float((p.y + 1) * k));
    }
    const double a = PointAngle(towards.y - p.y, towards.x - p.x);
    const double ten = 10 * std::numbers::pi / 180;
    // The tip lies 3 mm from the centre, and the two feet 2 mm from it, 10 degrees to either side.
    // For a mark at (10, 10) that points right, the tip is (13, 10) and the feet are about (11.97,
    // 10.35) and (11.97, 9.65).
    const TConnectorPoint tip{p.x + 3 * std::cos(a), p.y + 3 * std::sin(a)};
    for (double side : {ten, -ten})
      line(tip, TConnectorPoint{p.x + 2 * std::cos(a + side), p.y + 2 * std::sin(a + side)});
  };
  // The end of what is drawn so far. Each branch below draws on from here and moves it forward, so
  // a branch that left it behind would make the next line start in the wrong place.
  TConnectorPoint current = points.front();
  for (std::size_t i = 1; i < points.size(); ++i) {
    const TConnectorPoint& point = points[i];
    const TConnectorPoint* next = i + 1 < points.size() ? &points[i + 1] : nullptr;
    if (point.firstMark) {
      line(current, StepTowards(point, current, kMarkGap));
      mark(point, next ? *next : points[i - 1]);
      // The points between the two marks are skipped: with the first mark at index 2 and the
      // second at 5, i stops at 4 and the loop goes on with 5. If there is no second mark, i
      // reaches the last point and the connector ends here.
      current = next ? StepTowards(point, *next, kMarkGap) : point;
      while (i + 1 < points.size() && !points[i + 1].secondMark) ++i;
    } else if (point.secondMark) {
      // The arrow points back along the segment that was left out. The line goes on 2 mm past the
      // mark, or not at all if this is the last point.
      mark(point, points[i - 1]);
      current = next ? StepTowards(point, *next, kMarkGap) : point;
    } else if (next) {
      const TCorner corner = CornerPoints(points[i - 1], point, *next, settings.cornerRadius);
      line(current, corner.incomingEnd);
      // The control points lie halfway between the ends of the curve and the corner. A corner at
      // (10, 0) with the ends (8, 0) and (10, 2) gets (9, 0) and (10, 1), a curve close to a
      // quarter circle.
      const TConnectorPoint c1{(corner.incomingEnd.x + point.x) / 2, (corner.incomingEnd.y + point.y) / 2};
      const TConnectorPoint c2{(corner.outgoingStart.x + point.x) / 2, (corner.outgoingStart.y + point.y) / 2};
      if (Differ(corner.incomingEnd, corner.outgoingStart))
        pdf.DrawBezier(color, pt(corner.incomingEnd), pt(corner.outgoingStart), pt(c1), pt(c2));
      current = corner.outgoingStart;
    } else {
      line(current, point);
      current = point;
    }
  }
}

// ---------------------------------------------------------------------------------------
// SVG

void WriteFrameSVG(const TRenderFrame& frame, std::ostream& out, TRep* rep, double height, double width, double top,
                   double left) {
  const bool fills = FrameFills(frame, rep);
  if (!fills && !frame.line) return;
  // Also turns away NaN and negative sizes, which would make invalid attributes.
  if (!(width >= 0.001) || !(height >= 0.001)) return;
  const std::string L = Hex(frame.lineColor), F = Hex(frame.fillColor), S = SvgLength(frame.lineWidth / 10.0);
  // The text ends inside the height attribute. Whatever is added must start with the closing
  // quote, as lineOnly does.
  auto rect = [&](double l, double t, double w, double h) {
    return "<rect x=\"" + SvgLength(l) + "\" y=\"" + SvgLength(t) + "\" width=\"" + SvgLength(w) + "\" height=\"" +
           SvgLength(h);
  };
  const std::string lineOnly = "\" fill=\"none\" stroke=\"#" + L + "\" stroke-width=\"" + S + "\"/>";
  std::string tags;
  if (!fills) {
    tags = rect(left, top, width, height) + lineOnly;
  } else if (frame.gradient) {
    // As on the screen: the fill colour at both edges, the gradient colour in the middle, the
    // lines of one colour at the frame's angle (0: rows, 90: columns).
    const std::string id = "gradient" + StreamPositionId(out);
    const double angle = frame.gradientAngle * std::numbers::pi / 180.0;
    // Rounded, so that the right angles give exact axes.
    const double nx = std::round(std::sin(angle) * 1e9) / 1e9, ny = -std::round(std::cos(angle) * 1e9) / 1e9;
    // Half the extent of the box along the gradient's direction, so that the first and last stop
    // fall on its outermost edges or corners. For 60 x 20 mm it is 30 at 90 degrees and about 28.3
    // at 45.
    const double reach = (std::abs(width * nx) + std::abs(height * ny)) / 2;
    const double cx = left + width / 2, cy = top + height / 2;
    tags = "<linearGradient gradientUnits=\"userSpaceOnUse\" x1=\"" + SvgLength(cx - nx * reach) + "\" y1=\"" +
           SvgLength(cy - ny * reach) + "\" x2=\"" + SvgLength(cx + nx * reach) + "\" y2=\"" + SvgLength(cy + ny * reach) +
           "\" id=\"" + id + "\"><stop offset=\"0\" stop-color=\"#" + F + "\" /><stop offset=\"0.5\" stop-color=\"#" +
           Hex(frame.gradientColor) + "\" /><stop offset=\"1\" stop-color=\"#" + F + "\" /></linearGradient>" +
           rect(left, top, width, height) + "\" fill=\"url(#" + id + ")\" " +
           (frame.line ? "stroke=\"#" + L + "\" stroke-width=\"" + S + "\"/>" : std::string("stroke=\"none\"/>"));
  } else if (frame.hasPicture) {
    const TPicture& picture = frame.Picture();
    if (frame.keepAspect && !picture.IsEmpty()) FitKeepAspect(picture, height, width, top, left);
    if (!picture.IsEmpty()) {
      try {
        // The tag is put together only once the picture is encoded. If that fails, tags is still
        // empty and the frame's line is added on its own.
        const std::string png = PicturePng(frame, width, height);
        if (!png.empty())
          tags = "<image x=\"" + SvgLength(left) + "\" y=\"" + SvgLength(top) + "\" width=\"" + SvgLength(width) +
                 "\" height=\"" + SvgLength(height) +
                 "\" preserveAspectRatio=\"none meet\" xlink:href=\"data:image/png;base64," + EncodeBase64Lines(png) +
                 "\" />";
      } catch (const std::exception& error) {
        LogWriterFailure("picture \"" + frame.PictureFileName() + "\"", error);
      }
    }
    if (frame.line) tags += rect(left, top, width, height) + lineOnly;
  } else {
    tags = rect(left, top, width, height) + "\" fill=\"#" + F + "\" " +
           (frame.line ? "stroke=\"#" + L + "\" stroke-width=\"" + S + "\"/>" : std::string("stroke=\"none\"/>"));
  }
  ExportWritersWrite(out, tags + "\r\n");
}

void WritePictureRunSVG(const TRenderContents& contents, std::ostream& out, AnsiView pictureFileName,
                        const TRenderFrame* templateFrame, double height, double width, double top, double left) {
  if (!templateFrame) return;
  // Follows the same steps as WritePictureRunPDF, down to the rounding, so a change in one is
  // needed in the other to keep both outputs alike.
  TRenderFrame picture(templateFrame->Context() ? templateFrame->Context() : contents.frame1.Context());
  picture.line = false;
  picture.fill = true;
  picture.keepAspect = true;
  picture.hasPicture = true;
  picture.SetPictureFileName(pictureFileName);
  WriteFrameSVG(*templateFrame, out, nullptr, height, width, top, left);
  const int mt = templateFrame->GetMarginTop(), mb = templateFrame->GetMarginBottom();
  const int ml = templateFrame->GetMarginLeft(), mr = templateFrame->GetMarginRight();
  WriteFrameSVG(picture, out, nullptr, Round(height - mt - mb), Round(width - ml - mr), Round(top + mt),
                Round(left + ml));
}

void WriteRepFrameSVG(TRenderContents& contents, std::ostream& out, TRep* rep) {
  if (!rep) return;
  const TRenderFrame* frame = contents.FrameForRep(rep);
  if (!frame) return;
  // Measuring uses this rounded scale, while the coordinates written go through SvgLength with the
  // exact one.
  const double p = kSvgMeasureScale;
  const double left = rep->left, top = rep->top, width = rep->width, height = rep->height;

  if (frame->shadow) {
    try {
      double s = 0;
      const std::shared_ptr<const Bitmap> mask = ShadowMaskBitmap(contents, *frame, rep, 1, p, false, s);
      if (mask && !mask->IsEmpty()) {
        // JPEG has no alpha channel, so the shadow's cover is sent as brightness, which is what an
        // SVG mask goes by. The colour and the opacity come from the rectangle below.
        const std::string jpeg = EncodeJpeg(ExtractAlphaMask(*mask));
        const std::string id = "mask" + StreamPositionId(out);
        // The mask's image and the coloured rectangle share these four values; they have to cover
        // the same area for the shadow to keep its place.
        const std::string X = SvgLength(left + frame->shadowXOffset - s), Y = SvgLength(top + frame->shadowYOffset - s),
                          W = SvgLength(2 * s + width), H = SvgLength(2 * s + height);
        ExportWritersWrite(out, "<mask id=\"" + id + "\"><image x=\"" + X + "\" y=\"" + Y + "\" width=\"" + W + "\" height=\"" + H +
                       "\" preserveAspectRatio=\"none meet\" xlink:href=\"data:image/jpeg;base64," +
                       EncodeBase64Lines(jpeg) + "\" /></mask>");
        ExportWritersWrite(out, "<rect x=\"" + X + "\" y=\"" + Y + "\" width=\"" + W + "\" height=\"" + H + "\" fill=\"#" +
                       Hex(frame->shadowColor) + "\" stroke=\"none\" mask=\"url(#" + id + ")\" opacity=\"" +
                       FloatText(frame->shadowAlpha) + "\" />");
      }
    } catch (const std::exception& error) {
      LogWriterFailure("shadow", error);
    }
  }

  WriteFrameSVG(*frame, out, rep, height, width, top, left);
}

void WriteRepSVG(TRenderContents& contents, std::ostream& out, TRep* rep) {
  if (!rep) return;
  const TRenderFrame* frame = contents.FrameForRep(rep);
  if (!frame) return;
  const double p = kSvgMeasureScale;
  const double left = rep->left, top = rep->top;
  WriteRepFrameSVG(contents, out, rep);

  std::unique_ptr<Canvas> canvas = CurrentCanvasFactory().CreateMeasuringCanvas(p * 25.4);
  TRenderList runs;
  BuildRuns(contents, *frame, *canvas, rep, p, false, runs);
  for (std::size_t i = 0; i < runs.Count(); ++i) {
    const TRenderListEntry& run = *runs.GetItem(i);
    if (run.text.empty()) continue;
    const TRenderContent* line = ExportWritersLineOfRun(contents, run);
    if (IsPictureRef(run)) {
      const AnsiView ref(run.text);
      WritePictureRunSVG(contents, out, ref.size() >= 2 ? ref.substr(1, ref.size() - 2) : AnsiView(),
                         line ? line->ownFrame.get() : nullptr, run.height,
                         run.width - run.prefixWidth - run.suffixWidth, top + run.y, left + run.x + run.prefixWidth);
      continue;
    }
    // SVG places text by its baseline, so the ascent is added to the top of the run.
    const std::string Y = SvgLength(top + run.y + run.ascent);
    std::string style;
    if (run.style & FontBold) style += "font-weight=\"bold\" ";
    if (run.style & FontItalic) style += "font-style=\"italic\" ";
    if (run.style & FontUnderline) style += "text-decoration=\"underline\" ";
    const std::string color = Hex(run.color);
    // Writes content as it stands, since it may hold tspan tags. Callers must escape the text
    // beforehand.
    auto text = [&](double x, AnsiView face, const std::string& content) {
      ExportWritersWrite(out, "<text x=\"" + SvgLength(x) + "\" y=\"" + Y + "\" font-family=\"" + CssFontFamily(face) +
                     "\" font-size=\"" + std::to_string(run.size) + "pt\" fill=\"#" + color + "\" " + style +
                     (DrawnItalicOnly(face, run.style) ? "font-style=\"italic\" " : "") + ">" +
                     content + "</text>\r\n");
    };
    // Whether the face is a symbol font affects the escaping, so each piece is escaped for the
    // face it is written in.
    auto escaped = [](AnsiView face, AnsiView value) { return XmlEscapeText(value, SubstituteFont(face).symbols); };
    if (run.prefixWidth != 0 && line) {
      const AnsiView face = FaceOr(line->prefix.fontFace, run.fontFace);
      text(left + run.x, face, escaped(face, line->prefix.text));
    }
    std::string content;
    // The range is read as in WriteRepPDF, from 1 with both ends included. The text is cut before
    // it is escaped, because escaping makes it longer and would shift the positions. A run that is
    // underlined throughout needs no separate part.
    if (run.callNameStart > 0 && run.callNameEnd >= run.callNameStart && !(run.style & FontUnderline)) {
      const AnsiView all(run.text);
      const std::size_t from = std::min<std::size_t>(static_cast<std::size_t>(run.callNameStart - 1), all.size());
      const std::size_t to = std::clamp<std::size_t>(static_cast<std::size_t>(run.callNameEnd), from, all.size());
      content = escaped(run.fontFace, all.substr(0, from)) + "<tspan text-decoration=\"underline\" >" +
                escaped(run.fontFace, all.substr(from, to - from)) + "</tspan>" +
                escaped(run.fontFace, all.substr(to));
    } else {
      content = escaped(run.fontFace, run.text);
    }
    text(left + run.x + run.prefixWidth, run.fontFace, content);
    if (run.suffixWidth != 0 && line) {
      const AnsiView face = FaceOr(line->suffix.fontFace, run.fontFace);
      text(left + run.x + run.width - run.suffixWidth, face, escaped(face, line->suffix.text));
    }
  }
}

void WriteConnectorSVG(const TRenderConnector& settings, std::ostream& out, const TConnectorRep& connector) {
  const TConnectorPointList& points = connector.points;
  if (points.empty()) return;
  const std::string color = Hex(connector.color);
  // Starts with the quote that closes the fill value before it, so it only fits directly after
  // such an open attribute.
  const std::string stroke = "\" stroke=\"#" + color + "\" stroke-width=\"" + SvgLength(settings.lineWidth / 10.0) + "\"";
  auto at = [](const TConnectorPoint& p) { return SvgLength(p.x) + " " + SvgLength(p.y) + " "; };
  std::string tags, d;
  bool drawn = false;  // the path in `d` has a line or an arc
  // Ends the current path. A path that holds nothing but its starting point is dropped, as happens
  // between two jump marks.
  auto flush = [&] {
    if (drawn) tags += "<path fill=\"none" + stroke + " d=\"" + d + "\" />";
    d.clear();
    drawn = false;
  };
  auto moveTo = [&](const TConnectorPoint& p) {
    flush();
    d = "M " + at(p);
  };
  // A jump mark as on screen: the circle, the number in it and the arrow head pointing along
  // the line that leaves the mark.
  auto mark = [&](const TConnectorPoint& p, const TConnectorPoint& towards) {
    // The line up to the mark is closed first, so that the elements follow in drawing order and
    // the mark's own path stays separate.
    flush();
    tags += "<circle cx=\"" + SvgLength(p.x) + "\" cy=\"" + SvgLength(p.y) + "\" r=\"" + SvgLength(kMarkGap) +
            "\" fill=\"none" + stroke + " />";
    if (!connector.jumpNumber.empty())
      tags += "<text x=\"" + SvgLength(p.x) + "\" y=\"" + SvgLength(p.y + 1) + "\" font-family=\"" +
              CssFontFamily("Arial") + "\" font-size=\"9pt\" text-anchor=\"middle\" fill=\"#" + color + "\">" +
              XmlEscapeText(connector.jumpNumber) + "</text>";
    const double a = PointAngle(towards.y - p.y, towards.x - p.x);
    const double ten = 10 * std::numbers::pi / 180;
    const TConnectorPoint tip{p.x + 3 * std::cos(a), p.y + 3 * std::sin(a)};
    const TConnectorPoint side1{p.x + 2 * std::cos(a + ten), p.y + 2 * std::sin(a + ten)};
    const TConnectorPoint side2{p.x + 2 * std::cos(a - ten), p.y + 2 * std::sin(a - ten)};
    tags += "<path fill=\"none" + stroke + " d=\"M " + at(side1) + "L " + at(tip) + "L " + at(side2) + "\" />";
  };
  moveTo(points.front());
  for (std::size_t i = 1; i < points.size(); ++i) {
    const TConnectorPoint& point = points[i];
    const TConnectorPoint* next = i + 1 < points.size() ? &points[i + 1] : nullptr;
    if (point.firstMark) {
      // A stub up to the first mark; nothing is drawn from there to the second mark.
      d += "L " + at(StepTowards(point, points[i - 1], kMarkGap));
      drawn = true;
      mark(point, next ? *next : points[i - 1]);
      // If the second mark follows, the path begun here stays without a line and is thrown away by
      // the next flush. The skipping of points works as in WriteConnectorPDF.
      moveTo(next ? StepTowards(point, *next, kMarkGap) : point);
      while (i + 1 < points.size() && !points[i + 1].secondMark) ++i;
    } else if (point.secondMark) {
      mark(point, points[i - 1]);
      moveTo(next ? StepTowards(point, *next, kMarkGap) : point);
    } else if (next) {
      const TCorner corner = CornerPoints(points[i - 1], point, *next, settings.cornerRadius);
      const TConnectorPoint& t = corner.incomingEnd;
      const TConnectorPoint& f = corner.outgoingStart;
      // Sweep 1 turns clockwise on screen, where y grows downwards. Going right to (10, 0) and
      // then down, t is (8, 0) and f is (10, 2): the first comparison is true and the second
      // false, so the sweep is 1. Going down to (0, 10) and then right, t is (0, 8) and f is (2,
      // 10), which gives 0.
      const char* sweep = "1 ";
      if (point.x == t.x)
        sweep = ((point.y >= t.y) == (point.x > f.x)) ? "1 " : "0 ";
      else if (point.y == t.y)
        sweep = ((point.x >= t.x) != (point.y >= f.y)) ? "1 " : "0 ";
      // A radius of 0 needs no case of its own, since SVG draws such an arc as a straight line.
      d += "L " + at(t) + "A " + SvgLength(corner.radius) + " " + SvgLength(corner.radius) + " 0 0 " + sweep + at(f);
      drawn = true;
    } else {
      d += "L " + at(point);
      drawn = true;
    }
  }
  // The last path is still open at this point and would be lost without this call.
  flush();
  ExportWritersWrite(out, tags);
}

// ---------------------------------------------------------------------------------------
// Documents

void WritePdfDocument(TGraphOutput& output, TPrintPDF& pdf, const TPdfPageCallback& pageCallback) {
  // A page count that is unknown or 0 is replaced by the number of pages prepared so far, but at
  // least one page is written.
  const std::int32_t pages = output.pageCount > 0 ? output.pageCount : std::max(output.pagesPrepared, 1);
  auto points = [](double mm) {
    // Whole points: paper of 210 x 297 mm gives 595 x 842. A size that is not finite is rounded to
    // 0 and then raised to 1 by the lower limit.
    const double value = Round(mm / 25.4 * 72);
    return static_cast<int>(std::clamp(value, 1.0, 14400.0 * 100));
  };
  // A list's pages have the paper's size, a tree's page the chart's.
  pdf.PageWidth = points(output.isList ? output.paperWidth : output.chartWidth);
  pdf.PageHeight = points(output.isList ? output.paperHeight : output.chartHeight);
  pdf.Title = output.Caption(1);
  pdf.FontsList = output.EnumFontNames(true);
  pdf.BeginDoc();
  // RenderPDF takes its page from the output's currentPage, so the loop moves that field and the
  // old value is put back afterwards.
  const std::int32_t current = output.currentPage;
  for (std::int32_t page = 1; page <= pages; ++page) {
    if (pageCallback) pageCallback(page, pages);
    // The first page is there after BeginDoc, so new ones are asked for only from page 2 on.
    if (page > 1) pdf.NewPage();
    output.currentPage = page;
    output.RenderPDF(pdf);
  }
  output.currentPage = current;
  pdf.EndDoc();
}
