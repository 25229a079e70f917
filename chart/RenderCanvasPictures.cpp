#include "chart/RenderCanvasPictures.h"

#include "model/Numbers.h"
#include "output/Canvas.h"
#include "output/ShadowFuncs.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

namespace {

// The value of an attribute of the first tag that starts with `tag`, or empty.
std::string_view AttributeOf(std::string_view xml, std::string_view tag, std::string_view name) {
  const std::size_t start = xml.find(tag);
  if (start == std::string_view::npos) return {};
  const std::size_t end = xml.find('>', start);
  const std::string_view element = xml.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
  std::size_t at = 0;
  while ((at = element.find(name, at)) != std::string_view::npos) {
    const bool wordStart = at > 0 && (element[at - 1] == ' ' || element[at - 1] == '\n' || element[at - 1] == '\t' ||
                                      element[at - 1] == '\r');
    std::size_t next = at + name.size();
    while (next < element.size() && element[next] == ' ') ++next;
    if (wordStart && next < element.size() && element[next] == '=') {
      ++next;
      while (next < element.size() && element[next] == ' ') ++next;
      if (next < element.size() && (element[next] == '"' || element[next] == '\'')) {
        const char quote = element[next];
        const std::size_t close = element.find(quote, next + 1);
        if (close == std::string_view::npos) return {};
        return element.substr(next + 1, close - next - 1);
      }
    }
    at = next;
  }
  return {};
}

// Leading number of a length ("400", "210mm", "12.5px"); nullopt for none.
std::optional<double> LeadingNumber(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == ',')) text.remove_prefix(1);
  double value = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  if (result.ec != std::errc()) return std::nullopt;
  return value;
}

bool SvgSize(std::string_view svg, double& width, double& height) {
  std::string_view box = AttributeOf(svg, "<svg", "viewBox");
  if (!box.empty()) {
    double values[4];
    int count = 0;
    while (count < 4) {
      while (!box.empty() && (box.front() == ' ' || box.front() == ',')) box.remove_prefix(1);
      double value = 0;
      const auto result = std::from_chars(box.data(), box.data() + box.size(), value);
      if (result.ec != std::errc()) break;
      values[count++] = value;
      box.remove_prefix(static_cast<std::size_t>(result.ptr - box.data()));
    }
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

int Rounded(double value) {
  return static_cast<int>(RoundHalfEvenToInt(std::clamp(value, -double(1 << 29), double(1 << 29))));
}

void Recolor(Bitmap& bitmap, const TShading& shading) {
  RecolorBitmap(bitmap, shading.fillColor.ToWindowsColor(), TLayoutColor::White().ToWindowsColor(),
                shading.lineColor.ToWindowsColor());
}

}  // namespace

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
  if (!keepAspect || !PictureSize(picture, pictureWidth, pictureHeight)) return box;
  double left = box.left, top = box.top;
  double width = box.Width(), height = box.Height();
  if (width <= 0 || height <= 0) return box;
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
                            double pixelsPerInch) {
  Bitmap part(visible.Width(), visible.Height(), PixelFormat::Argb32);
  if (picture.IsVector()) {
    part.Fill(TransparentWhite);
    std::unique_ptr<Canvas> canvas = CurrentCanvasFactory().CreateBitmapCanvas(part, pixelsPerInch);
    canvas->DrawSvg({target.left - visible.left, target.top - visible.top, target.right - visible.left,
                     target.bottom - visible.top},
                    picture.Svg());
    return part;
  }
  const Bitmap& source = picture.GetBitmap();
  const Bitmap converted = source.Format() == PixelFormat::Argb32 ? Bitmap() : source.ConvertedTo(PixelFormat::Argb32);
  const Bitmap& pixels = source.Format() == PixelFormat::Argb32 ? source : converted;
  const std::int64_t targetWidth = target.Width(), targetHeight = target.Height();
  std::vector<int> columns(static_cast<std::size_t>(visible.Width()));
  for (int x = 0; x < visible.Width(); ++x)
    columns[static_cast<std::size_t>(x)] =
        static_cast<int>((std::int64_t(visible.left - target.left + x) * pixels.Width()) / targetWidth);
  for (int y = 0; y < visible.Height(); ++y) {
    const int sourceY = static_cast<int>((std::int64_t(visible.top - target.top + y) * pixels.Height()) / targetHeight);
    const std::uint32_t* from = pixels.Row32(std::clamp(sourceY, 0, pixels.Height() - 1));
    std::uint32_t* to = part.Row32(y);
    for (int x = 0; x < visible.Width(); ++x)
      to[x] = from[std::clamp(columns[static_cast<std::size_t>(x)], 0, pixels.Width() - 1)];
  }
  return part;
}

void DrawPictureInto(Canvas& canvas, const TPicture& picture, const CanvasRect& target,
                     const std::optional<TShading>& shading) {
  if (target.IsEmpty() || picture.IsEmpty()) return;
  if (picture.IsBitmap() && picture.GetBitmap().IsEmpty()) return;
  const CanvasRect visible = target.Intersected(canvas.ClipBox());
  if (visible.IsEmpty()) return;
  if (picture.IsVector() && !shading) {
    canvas.DrawSvg(target, picture.Svg());
    return;
  }
  Bitmap part = RasterizePicturePart(picture, target, visible, canvas.PixelsPerInchY());
  if (shading) Recolor(part, *shading);
  canvas.StretchDraw(visible, part);
}

void DrawPictureOutline(Canvas& canvas, const TPicture& picture, const CanvasRect& target) {
  if (target.IsEmpty() || picture.IsEmpty()) return;
  if (picture.IsBitmap() && picture.GetBitmap().IsEmpty()) return;
  const CanvasRect visible = target.Intersected(canvas.ClipBox());
  if (visible.IsEmpty()) return;
  Bitmap part = RasterizePicturePart(picture, target, visible, canvas.PixelsPerInchY());
  bool anyClear = false;
  for (int y = 0; y < part.Height(); ++y) {
    std::uint32_t* row = part.Row32(y);
    for (int x = 0; x < part.Width(); ++x) {
      const std::uint8_t clear = ColorTransparency(row[x]);
      anyClear = anyClear || clear != 0;
      row[x] = MakeColor(clear, clear, clear);
    }
  }
  if (anyClear) canvas.StretchDraw(visible, part);
}
