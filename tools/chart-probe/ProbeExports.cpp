// chart-probe --format bmp|tga|jpg|gif|emf: the chart window's picture and metafile exports of
// one page, through the routines below the window.
#include "ProbeExports.h"

#include "chart/ChartExport.h"
#include "chart/GraphOutput.h"
#include "model/FileIO.h"
#include "output/qt/QPainterCanvas.h"
#include "output/qt/QtPictureService.h"

#include <cstdio>
#include <iostream>

int WriteExportFile(TGraphOutput& output, const std::string& format, std::int32_t page, int dotsPerInch,
                    const std::string& out) {
  if (out.empty()) {
    std::cerr << "chart-probe: --format " << format << " needs --out\n";
    return 1;
  }
  // The pictures are drawn with the real fonts, as in the window.
  QtCanvasFactory factory;
  ScopedCanvasFactory factoryScope(factory);
  std::string bytes;
  try {
    if (format == "emf") {
      QtPictureService pictures;
      bytes = DrawPageMetafile(output, dotsPerInch, page, &pictures);
    } else {
      const TChartExportFormat kind = ChartExportFormatOf("chart." + format, ExportsAsList(output));
      const TExportResolution resolution(output.chartWidth, output.chartHeight, dotsPerInch);
      if (resolution.Resolution() != dotsPerInch)
        std::cerr << "chart-probe: the resolution is lowered to " << resolution.Resolution() << " dpi\n";
      const Bitmap picture = DrawPagePicture(output, resolution.Resolution(), page);
      bytes = EncodePagePicture(picture, kind, resolution.Resolution());
    }
    WriteFileAtomically(out, bytes);
  } catch (const std::exception& error) {
    std::cerr << "chart-probe: cannot write " << out << ": " << error.what() << "\n";
    return 1;
  }
  return 0;
}
