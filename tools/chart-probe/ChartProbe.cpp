// chart-probe: looks into the chart engine from the command line.
//
//   chart-probe layout --layout NAME --type N [--layouts DIR] [--lang en|de]
//
// loads the layout NAME for chart type N (1 to 28) as a chart output loads it (the built-in
// layout, or the file NAME.layout in DIR, by default the program's layouts folder) and prints
// the loaded layout as text. Exit 0 when the layout was read, 1 with the reason otherwise.
#include "chart/ChartTypes.h"
#include "chart/LayoutDump.h"
#include "chart/PictureCache.h"
#include "chart/RenderSettings.h"
#include "model/FileIO.h"
#include "model/Language.h"
#include "model/Numbers.h"
#include "model/Windows1252.h"

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

namespace {

int Usage(const std::string& reason) {
  std::cerr << "chart-probe: " << reason << "\n"
            << "usage: chart-probe layout --layout NAME --type N [--layouts DIR] [--lang en|de]\n";
  return 1;
}

int LayoutCommand(const std::vector<std::string>& args) {
  std::string name, type, folder, language = "en";
  for (std::size_t i = 0; i < args.size(); ++i) {
    auto value = [&](std::string& into) {
      if (i + 1 >= args.size()) return false;
      into = args[++i];
      return true;
    };
    bool ok = true;
    if (args[i] == "--layout") ok = value(name);
    else if (args[i] == "--type") ok = value(type);
    else if (args[i] == "--layouts") ok = value(folder);
    else if (args[i] == "--lang") ok = value(language);
    else return Usage("unknown option " + args[i]);
    if (!ok) return Usage(args[i] + " needs a value");
  }
  if (name.empty()) return Usage("--layout is missing");
  std::optional<std::int32_t> chartType = ParseInt32(type);
  if (!chartType || *chartType < 1 || *chartType > ChartTypeCount) return Usage("--type must be 1 to 28");
  if (language != "en" && language != "de") return Usage("--lang must be en or de");
  LoadLanguageFile(language == "de" ? LanguageGerman : LanguageEnglish, {});

  std::vector<std::string> log;
  TPictureCache cache;
  TLayoutContext context;
  context.pictureCache = &cache;
  if (!folder.empty()) context.layoutsFolder = folder;
  context.log = [&](AnsiView line) { log.push_back(Windows1252::ToUtf8(line)); };

  const AnsiString layoutName = Windows1252::FromUtf8(name);
  if (!IsValidLayoutName(layoutName)) return Usage("the layout name is not a file name: " + name);
  if (!IsBuiltInLayoutName(layoutName)) {
    const std::filesystem::path dir = context.LayoutsFolder();
    std::error_code error;
    if (!std::filesystem::is_directory(dir, error)) return Usage("no layouts folder " + dir.string());
  }
  TRenderSettings settings(&context);
  if (!settings.ReadLayoutForChartType(layoutName, *chartType)) return Usage("the layout was not read");
  std::fputs(DumpRenderSettings(settings).c_str(), stdout);
  for (const std::string& line : log) std::cerr << "log: " << line << "\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) return Usage("no command");
  const std::string command = args.front();
  args.erase(args.begin());
  if (command == "layout") return LayoutCommand(args);
  return Usage("unknown command " + command);
}
