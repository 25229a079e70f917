// Any bytes as a layout file: reading it for a chart type and writing it back never fail, and
// what was written reads back to the same layout. A small chart of that type, built under the
// layout that was read, then exports as PDF, as a picture and (a tree) as SVG without a fault.
#include "chart/ChartExport.h"
#include "chart/ChartTypes.h"
#include "chart/ChartWindowCalls.h"
#include "chart/ExportWriters.h"
#include "chart/GraphFactory.h"
#include "chart/LayoutDump.h"
#include "chart/PictureCache.h"
#include "chart/RenderSettings.h"
#include "gedcom/GEDCOMfile.h"
#include "model/IniFile.h"
#include "model/ShellServices.h"
#include "output/FixedMetrics.h"
#include "output/PictureService.h"
#include "output/tnpdf.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <sstream>

namespace {

// Three generations with a marriage, a second partnership and an event of each kind the
// lists show.
constexpr std::string_view kFamily =
    "0 HEAD\n1 CHAR UTF-8\n"
    "0 @I1@ INDI\n1 NAME Anna /Berg/\n1 SEX F\n1 BIRT\n2 DATE 1 MAR 1900\n2 PLAC Bonn\n1 FAMC @F1@\n"
    "0 @I2@ INDI\n1 NAME Carl /Berg/\n1 SEX M\n1 OCCU Smith\n1 FAMS @F1@\n1 FAMS @F2@\n"
    "0 @I3@ INDI\n1 NAME Dora /Eck/\n1 SEX F\n1 DEAT\n2 DATE 1950\n1 FAMS @F1@\n"
    "0 @I4@ INDI\n1 NAME Emma /Fink/\n1 SEX F\n1 FAMS @F2@\n"
    "0 @F1@ FAM\n1 HUSB @I2@\n1 WIFE @I3@\n1 CHIL @I1@\n1 MARR\n2 DATE 1899\n2 PLAC Köln\n"
    "0 @F2@ FAM\n1 HUSB @I2@\n1 WIFE @I4@\n0 TRLR\n";

// Builds the chart of the type for the first person under the layout and writes its exports.
void ExportChart(int chartType, const TIniFile& ini, TLayoutContext& context) {
  static TFamTree* tree = [] {
    auto* made = new TFamTree;
    TGedcomReadOptions options;
    TGedcomReader reader(*made, options);
    reader.ReadBytes(kFamily);
    return made;
  }();
  TCurrentTreeScope scope(tree);
  TEventTypeSet events;
  events.set();
  std::shared_ptr<TGraphOutput> output =
      CreateGraphOutput(chartType, {tree->individuals.GetItem(0)}, events, {}, &context);
  if (!output || !output->Layout()) return;
  const TChartTypeRow& row = ChartTypeRow(chartType);
  output->Layout()->ReadLayout("Fuzzed", row.family, &ini, row.sectionKey);
  TRenderSettings& layout = *output->Layout();
  layout.paperWidth = 210;
  layout.paperHeight = 297;
  layout.printableWidth = 200;
  layout.printableHeight = 287;
  // The exports measure and draw on the recording canvases of the default factory.
  FixedMetrics canvas(96);
  TChartWindowRun run;
  run.canvas = &canvas;
  run.maximumIdleRounds = 1000;
  PlayChartWindowCalls(*output, run);
  output->PreparePage(TGraphOutput::AllPages);

  static const std::filesystem::path pdfFile =
      std::filesystem::temp_directory_path() / ("zelm-fuzz-layout-" + std::to_string(::getpid()) + ".pdf");
  TPrintPDF pdf;
  pdf.FileName = pdfFile;
  try {
    WritePdfDocument(*output, pdf);
  } catch (const EPDFError&) {
    // A page too large for PDF is refused with a message, as the window's export does.
  }
  output->currentPage = 1;
  (void)DrawPagePicture(*output, 24, 1);
  if (chartType >= 1 && chartType <= 5) {
    std::ostringstream svg;
    output->RenderSVG(svg);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  // The first byte chooses the chart type; pictures named by the file are never opened.
  const int chartType = 1 + data[0] % ChartTypeCount;
  std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  TRecordingPictureService pictures;
  TFramePictureNameList frames;
  TPictureCache cache(&frames);
  TLayoutContext context;
  context.pictures = &pictures;
  context.pictureCache = &cache;
  context.layoutsFolder = "/nonexistent-zelm-fuzz";
  context.log = [](AnsiView) {};

  const TChartTypeRow& row = ChartTypeRow(chartType);
  const TIniFile ini = TIniFile::FromBytes(bytes);
  TRenderSettings settings(&context);
  settings.ReadLayout("Fuzzed", row.family, &ini, row.sectionKey);
  TIniFile written = ini;
  settings.WriteLayout(written, row.family, row.sectionKey);
  const TIniFile reread = TIniFile::FromBytes(written.ToBytes());
  TRenderSettings again(&context);
  again.ReadLayout("Fuzzed", row.family, &reread, row.sectionKey);
  // A second save of what was read back changes nothing more.
  TIniFile second = reread;
  again.WriteLayout(second, row.family, row.sectionKey);
  TRenderSettings third(&context);
  const TIniFile thirdFile = TIniFile::FromBytes(second.ToBytes());
  third.ReadLayout("Fuzzed", row.family, &thirdFile, row.sectionKey);
  if (DumpRenderSettings(third) != DumpRenderSettings(again)) __builtin_trap();
  ExportChart(chartType, ini, context);
  return 0;
}
