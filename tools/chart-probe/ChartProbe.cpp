// chart-probe: looks into the chart engine from the command line.
//
//   chart-probe layout --layout NAME --type N [--layouts DIR] [--lang en|de]
//
// loads the layout NAME for chart type N (1 to 28) as a chart output loads it (the built-in
// layout, or the file NAME.layout in DIR, by default the program's layouts folder) and prints
// the loaded layout as text. Exit 0 when the layout was read, 1 with the reason otherwise.
#include "chart/BoxWriters.h"
#include "chart/ChartTypes.h"
#include "chart/ChartWindowCalls.h"
#include "chart/GraphFactory.h"
#include "chart/OutputDump.h"
#include "chart/LayoutDump.h"
#include "chart/PictureCache.h"
#include "chart/RenderSettings.h"
#include "gedcom/GEDCOMfile.h"
#include "model/DateFormat.h"
#include "model/FileIO.h"
#include "model/Platform.h"
#include "output/FixedMetrics.h"
#include "model/Language.h"
#include "model/Numbers.h"
#include "model/Windows1252.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

int Usage(const std::string& reason) {
  std::cerr << "chart-probe: " << reason << "\n"
            << "usage: chart-probe layout --layout NAME --type N [--layouts DIR] [--lang en|de]\n"
            << "       chart-probe build --gedcom FILE --type N [--layout NAME] [--person N]... [--format "
               "dump|txt|rtf|html] [--out FILE] [--lang en|de] [--today YYYY-MM-DD] [--perpage N]\n";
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

// A4 with 5 mm that the printer cannot reach on every side, when the layout names no paper.
void UseA4WhenUnset(TRenderSettings& layout) {
  if (layout.paperWidth > 0 && layout.paperHeight > 0) return;
  layout.paperWidth = 210;
  layout.paperHeight = 297;
  layout.printableWidth = 200;
  layout.printableHeight = 287;
}

int BuildCommand(const std::vector<std::string>& args) {
  std::string gedcom, type, layout = "Standard", format = "dump", outFile, language = "en", today, perPage;
  std::vector<std::string> persons;
  for (std::size_t i = 0; i < args.size(); ++i) {
    auto value = [&](std::string& into) {
      if (i + 1 >= args.size()) return false;
      into = args[++i];
      return true;
    };
    bool ok = true;
    std::string person;
    if (args[i] == "--gedcom") ok = value(gedcom);
    else if (args[i] == "--type") ok = value(type);
    else if (args[i] == "--layout") ok = value(layout);
    else if (args[i] == "--format") ok = value(format);
    else if (args[i] == "--out") ok = value(outFile);
    else if (args[i] == "--lang") ok = value(language);
    else if (args[i] == "--today") ok = value(today);
    else if (args[i] == "--perpage") ok = value(perPage);
    else if (args[i] == "--person") {
      ok = value(person);
      persons.push_back(person);
    } else return Usage("unknown option " + args[i]);
    if (!ok) return Usage(args[i] + " needs a value");
  }
  if (gedcom.empty()) return Usage("--gedcom is missing");
  std::optional<std::int32_t> chartType = ParseInt32(type);
  if (!chartType || *chartType < 1 || *chartType > ChartTypeCount) return Usage("--type must be 1 to 28");
  if (format != "dump" && format != "txt" && format != "rtf" && format != "html")
    return Usage("--format must be dump, txt, rtf or html");
  if (language != "en" && language != "de") return Usage("--lang must be en or de");
  LoadLanguageFile(language == "de" ? LanguageGerman : LanguageEnglish, {});
  SetDateFormat("dd.MM.yyyy");
  TDateTime day = CurrentClock().Today();
  if (!today.empty()) {
    int year = 0, month = 0, dayOfMonth = 0;
    if (std::sscanf(today.c_str(), "%d-%d-%d", &year, &month, &dayOfMonth) != 3) return Usage("--today is YYYY-MM-DD");
    day = EncodeDate(year, month, dayOfMonth);
  }
  FixedClock clock(day);
  ScopedClock clockScope(clock);
  FixedLocale locale;
  ScopedLocale localeScope(locale);

  TFamTree tree;
  TCurrentTreeScope treeScope(&tree);
  TGedcomReadOptions options;
  options.keepUnknownAsNotes = false;
  TGedcomReader reader(tree, options);
  if (!reader.ReadFile(gedcom) && reader.Summary().linesRead == 0) return Usage("the family file could not be read");

  std::vector<TIndividual*> individuals;
  for (const std::string& text : persons) {
    std::optional<std::int32_t> position = ParseInt32(text);
    if (!position || *position < 1 || *position > tree.individuals.Count()) return Usage("no person " + text);
    individuals.push_back(tree.individuals.GetItem(*position - 1));
  }
  if (individuals.empty() && tree.individuals.Count() > 0) individuals.push_back(tree.individuals.GetItem(0));
  TEventTypeSet events;
  events.set();
  TPictureCache cache;
  TLayoutContext context;
  context.pictureCache = &cache;
  context.log = [](AnsiView line) { std::cerr << "log: " << Windows1252::ToUtf8(line) << "\n"; };
  std::shared_ptr<TGraphOutput> output = CreateGraphOutput(*chartType, individuals, events, {}, &context);
  if (!output) return Usage("no chart of type " + type);
  if (!output->LoadLayout(Windows1252::FromUtf8(layout))) return Usage("the layout was not read");
  if (!perPage.empty()) output->Layout()->limitGenerationsPerPage = StrToIntDef(perPage, 0);
  UseA4WhenUnset(*output->Layout());

  FixedMetrics canvas;
  TChartWindowRun run;
  run.canvas = &canvas;
  run.render = false;
  BuildAndPaginate(*output, run);
  output->PreparePage(TGraphOutput::AllPages);
  output->currentPage = 1;

  std::ostringstream text;
  if (format == "dump") text << DumpGraphOutput(*output);
  else if (format == "txt") output->RenderTXT(text);
  else if (format == "rtf") WriteRtfDocument(*output, text);
  else WriteHtmlDocument(*output, text);
  const std::string bytes = text.str();
  if (outFile.empty()) {
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
  } else {
    std::ofstream file(outFile, std::ios::binary);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!file) return Usage("cannot write " + outFile);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) return Usage("no command");
  const std::string command = args.front();
  args.erase(args.begin());
  if (command == "layout") return LayoutCommand(args);
  if (command == "build") return BuildCommand(args);
  return Usage("unknown command " + command);
}
