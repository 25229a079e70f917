// chart-probe --format png: the pages of a laid-out chart drawn on image canvases, as the
// chart window draws them with the whole page visible.
#include "ProbePictures.h"

#include "chart/GraphOutput.h"
#include "model/Numbers.h"
#include "output/qt/QPainterCanvas.h"

#include <QBuffer>
#include <QImage>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>

namespace {

// Draws chart pages as PNG pictures, either to numbered files or to standard output. One pixel
// size is worked out for the whole run, from the chart's extent or, where that is not positive,
// from the paper's, and a size beyond the two limits here ends the run before anything is drawn.
// Each page then gets its own canvas and draw context, is rendered by the shared output object and
// is encoded at once.
constexpr double kLargestSide = 32767;
constexpr double kLargestArea = 64.0 * 1000 * 1000;

// Keeps the folder and the extension: "out/chart.png" and page 3 give "out/chart-3.png".
std::filesystem::path ProbePicturesPageFile(const std::filesystem::path& out, std::int32_t page) {
  std::filesystem::path file = out;
  file.replace_filename(out.stem().string() + "-" + std::to_string(page) + out.extension().string());
  return file;
}

}  // namespace

bool PagePictureSize(double widthMm, double heightMm, int pixelsPerInch, double zoom, int& width, int& height,
                     std::string& refusal) {
  // Pixels per millimetre: 210 mm at 96 dpi and zoom 1 gives 793.7, rounded to 794.
  const double scale = pixelsPerInch / 25.4 * zoom;
  // A zero or negative extent still yields one pixel, which also keeps the divisions below away
  // from zero.
  const double w = std::max(1.0, static_cast<double>(RoundHalfEvenToInt(std::max(0.0, widthMm) * scale)));
  const double h = std::max(1.0, static_cast<double>(RoundHalfEvenToInt(std::max(0.0, heightMm) * scale)));
  if (w <= kLargestSide && h <= kLargestSide && w * h <= kLargestArea) {
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
  }
  // The largest density at which the picture fits, a little below the limits.
  const double factor = std::min({kLargestSide / w, kLargestSide / h, std::sqrt(kLargestArea / (w * h))});
  // Both sides shrink together, hence the square root for the area. 20000 x 20000 pixels at 600
  // dpi gives the factor 0.4, and 600 * 0.4 * 0.999 is floored to 239.
  const int fitting = static_cast<int>(std::floor(pixelsPerInch * factor * 0.999));
  refusal = "the picture would be " + std::to_string(static_cast<long long>(w)) + " x " +
            std::to_string(static_cast<long long>(h)) +
            " pixels (at most 32767 on a side and 64 million in all); ";
  refusal += fitting >= 10 ? "--dpi " + std::to_string(fitting) + " fits" : "a smaller --zoom is needed";
  return false;
}

int WritePagePictures(TGraphOutput& output, std::int32_t firstPage, bool allPages, int pixelsPerInch, double zoom,
                      const std::string& out) {
  QtCanvasFactory factory;
  ScopedCanvasFactory factoryScope(factory);
  // Without allPages the loop runs once.
  const std::int32_t lastPage = allPages ? std::max(output.pagesPrepared, 1) : firstPage;
  const double widthMm = output.chartWidth > 0 ? output.chartWidth : output.paperWidth;
  const double heightMm = output.chartHeight > 0 ? output.chartHeight : output.paperHeight;
  int width = 0, height = 0;
  std::string refusal;
  if (!PagePictureSize(widthMm, heightMm, pixelsPerInch, zoom, width, height, refusal)) {
    std::cerr << "chart-probe: " << refusal << "\n";
    return 1;
  }
  for (std::int32_t page = firstPage; page <= lastPage; ++page) {
    QImageCanvas canvas(width, height, pixelsPerInch);
    TDrawContext context;
    context.canvas = &canvas;
    // The zoom is left out here because Render receives it separately; the canvas size already
    // includes it.
    context.xScale = context.yScale = pixelsPerInch / 25.4;
    context.clip = {0, 0, widthMm, heightMm};
    context.page = page;
    output.SetDrawContext(context);
    output.Render(RenderFlags{}, zoom);
    const QImage image = canvas.Image().convertToFormat(QImage::Format_RGB32);
    if (out.empty()) {
      QByteArray bytes;
      QBuffer buffer(&bytes);
      buffer.open(QIODevice::WriteOnly);
      if (!image.save(&buffer, "PNG")) return 1;
      std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stdout);
      continue;
    }
    const std::filesystem::path file = allPages ? ProbePicturesPageFile(out, page) : std::filesystem::path(out);
    if (!image.save(QString::fromStdString(file.string()), "PNG")) {
      std::cerr << "chart-probe: cannot write " << file.string() << "\n";
      return 1;
    }
  }
  return 0;
}
