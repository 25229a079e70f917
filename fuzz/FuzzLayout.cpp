// Any bytes as a layout file: reading it for a chart type and writing it back never fail, and
// what was written reads back to the same layout.
#include "chart/ChartTypes.h"
#include "chart/LayoutDump.h"
#include "chart/PictureCache.h"
#include "chart/RenderSettings.h"
#include "model/IniFile.h"
#include "model/ShellServices.h"
#include "output/PictureService.h"

#include <cstddef>
#include <cstdint>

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
  return 0;
}
