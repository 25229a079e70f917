// chart-probe: looks into the chart engine from the command line.
//
//   chart-probe layout --layout NAME --type N [--layouts DIR] [--lang en|de]
//
// loads the layout NAME for chart type N (1 to 28) as a chart output loads it (the built-in
// layout, or the file NAME.layout in DIR, by default the program's layouts folder) and prints
// the loaded layout as text. Exit 0 when the layout was read, 1 with the reason otherwise.
//
//   chart-probe build FILE.ged --type N [--persons K|K,L,...|all] [--events TAG,TAG,...]
//     [--layout NAME] [--layouts DIR] [--kekule K] [--lang en|de] [--metrics fixed|fonts]
//     [--dpi D] [--screen-dpi S] [--zoom Z] [--today YYYY-MM-DD] [--page P|all] [--book SPEC]
//     [--format dump|txt|rtf|html|svg|pdf|png|bmp|tga|jpg|gif|emf] [--out PATH] [--perpage N]
//
// reads the family file, creates the chart output of type N for the individuals of --persons
// (positions in the individual list from 1; default 1), loads the layout (default
// "Standard"), plays the chart window's calls headless, lays out every page and writes the
// chosen format to --out or standard output (with --page all each page into its own file,
// "-<page>" before the extension). --metrics fixed (the default) measures with fixed metrics,
// fonts with the real fonts on an image canvas of D pixels per inch (96). --format png draws the
// page on an image canvas of D pixels per inch at zoom Z (1), the whole page visible; a picture
// above 32767 pixels on a side or 64 million pixels is refused. --format bmp, tga, jpg and gif
// write the page as the chart window's "To Disk" does at D dots per inch (lowered within the
// resolution dialog's limits) from the chart as a window on a screen of S pixels per inch (96)
// lays it out: measured at S, drawn at D. --format emf writes the page as a metafile at D
// pixels per inch, measured at D: the window's metafile has its screen's resolution. With
// --metrics fonts these are the window's files of the same chart. Exit 0 when the chart
// was written; 1 with the reason when the file could not be read, an argument is wrong or the
// format is not there yet; 2 with a message, writing nothing, when the chart kind does not
// write the format (the trees write no txt and no rtf, the lists no svg, a book only pdf, rtf
// and txt). The list charts write txt, rtf and html as the chart window writes
// those documents (the RTF header and tables, the XHTML page); --events chooses the event
// types of the events list (every type by default); --perpage sets the generations of an
// ancestor page. A layout without paper gets A4 (200 x 287 mm printable).
#include "chart/BoxWriters.h"
#include "chart/ChartTypes.h"
#include "chart/ChartWindowCalls.h"
#include "chart/ExportWriters.h"
#include "chart/GraphBook.h"
#include "chart/GraphFactory.h"
#include "chart/LayoutDump.h"
#include "chart/OutputDump.h"
#include "chart/PictureCache.h"
#include "chart/RenderSettings.h"
#include "model/FileIO.h"
#include "model/Language.h"
#include "model/Numbers.h"
#include "model/Platform.h"
#include "model/ProcessHeap.h"
#include "model/Windows1252.h"
#include "gedcom/GEDCOMfile.h"
#include "output/FixedMetrics.h"
#include "output/RecordingCanvas.h"
#include "output/tnpdf.h"
#include "output/qt/QPainterCanvas.h"
#include "ProbeExports.h"
#include "ProbePictures.h"

#include <QGuiApplication>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

namespace {

// Under fixed metrics the writers measure with fixed metrics too; bitmaps are not drawn on.
class FixedMetricsFactory final : public CanvasFactory {
 public:
  std::unique_ptr<Canvas> CreateMeasuringCanvas(double pixelsPerInch) const override {
    return std::make_unique<FixedMetrics>(pixelsPerInch);
  }
  std::unique_ptr<Canvas> CreateBitmapCanvas(Bitmap& target, double pixelsPerInch) const override {
    return RecordingCanvasFactory().CreateBitmapCanvas(target, pixelsPerInch);
  }
};

int Usage(const std::string& reason) {
  std::cerr << "chart-probe: " << reason << "\n"
            << "usage: chart-probe layout --layout NAME --type N [--layouts DIR] [--lang en|de]\n"
            << "       chart-probe build FILE.ged --type N [--persons K|K,L,...|all] [--events TAG,...]\n"
            << "         [--layout NAME] [--layouts DIR] [--kekule K] [--lang en|de] [--metrics fixed|fonts]\n"
            << "         [--dpi D] [--screen-dpi S] [--zoom Z] [--today YYYY-MM-DD] [--page P|all] [--book SPEC]\n"
            << "         [--format dump|txt|rtf|html|svg|pdf|png|bmp|tga|jpg|gif|emf] [--out PATH] [--perpage N]\n";
  return 1;
}

// A format that the chart kind does not write: nothing is written.
int NotWritten(const std::string& kind, const std::string& format) {
  std::cerr << "chart-probe: " << kind << " is not written as " << format << "; nothing was written\n";
  return 2;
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

// The file of one page with --page all: "-<page>" before the extension.
std::filesystem::path PageFile(const std::filesystem::path& out, std::int32_t page) {
  std::filesystem::path file = out;
  file.replace_filename(out.stem().string() + "-" + std::to_string(page) + out.extension().string());
  return file;
}

// A4 with 5 mm that the printer cannot reach on every side, when the layout names no paper.
void UseA4WhenUnset(TRenderSettings& layout) {
  if (layout.paperWidth > 0 && layout.paperHeight > 0) return;
  layout.paperWidth = 210;
  layout.paperHeight = 297;
  layout.printableWidth = 200;
  layout.printableHeight = 287;
}

bool WriteText(const std::string& text, const std::string& out) {
  if (out.empty()) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    return true;
  }
  std::ofstream file(out, std::ios::binary);
  file.write(text.data(), static_cast<std::streamsize>(text.size()));
  return static_cast<bool>(file);
}

int BuildCommand(const std::vector<std::string>& args, int argc, char** argv) {
  std::string gedcom, type, persons, events, layoutName = "Standard", folder, kekule = "1", language = "en",
                      metrics = "fixed", dpi = "96", zoom = "1", today, page = "1", bookSpec, format = "dump", out,
                      perPage, screenDpi = "96";
  for (std::size_t i = 0; i < args.size(); ++i) {
    auto value = [&](std::string& into) {
      if (i + 1 >= args.size()) return false;
      into = args[++i];
      return true;
    };
    bool ok = true;
    if (args[i] == "--type") ok = value(type);
    else if (args[i] == "--persons") ok = value(persons);
    else if (args[i] == "--events") ok = value(events);
    else if (args[i] == "--layout") ok = value(layoutName);
    else if (args[i] == "--layouts") ok = value(folder);
    else if (args[i] == "--kekule") ok = value(kekule);
    else if (args[i] == "--lang") ok = value(language);
    else if (args[i] == "--metrics") ok = value(metrics);
    else if (args[i] == "--dpi") ok = value(dpi);
    else if (args[i] == "--screen-dpi") ok = value(screenDpi);
    else if (args[i] == "--zoom") ok = value(zoom);
    else if (args[i] == "--today") ok = value(today);
    else if (args[i] == "--page") ok = value(page);
    else if (args[i] == "--book") ok = value(bookSpec);
    else if (args[i] == "--format") ok = value(format);
    else if (args[i] == "--out") ok = value(out);
    else if (args[i] == "--perpage") ok = value(perPage);
    else if (!args[i].empty() && args[i][0] != '-' && gedcom.empty()) gedcom = args[i];
    else return Usage("unknown option " + args[i]);
    if (!ok) return Usage(args[i] + " needs a value");
  }
  if (gedcom.empty()) return Usage("no family file");
  if (type.empty() && !bookSpec.empty()) type = "6";  // the sections give the types
  const std::optional<std::int32_t> chartType = ParseInt32(type);
  if (!chartType || *chartType < 1 || *chartType > ChartTypeCount) return Usage("--type must be 1 to 28");
  if (language != "en" && language != "de") return Usage("--lang must be en or de");
  if (metrics != "fixed" && metrics != "fonts") return Usage("--metrics must be fixed or fonts");
  const std::optional<std::int32_t> pixelsPerInch = ParseInt32(dpi);
  if (!pixelsPerInch || *pixelsPerInch < 10 || *pixelsPerInch > 2400) return Usage("--dpi must be 10 to 2400");
  const std::optional<std::int32_t> screenPixelsPerInch = ParseInt32(screenDpi);
  if (!screenPixelsPerInch || *screenPixelsPerInch < 10 || *screenPixelsPerInch > 2400)
    return Usage("--screen-dpi must be 10 to 2400");
  const std::optional<double> zoomValue = ParseFileNumber(zoom);
  if (!zoomValue || !(*zoomValue > 0) || *zoomValue > 100) return Usage("--zoom must be above 0 and at most 100");
  const std::optional<std::int32_t> kekuleValue = ParseInt32(kekule);
  if (!kekuleValue || *kekuleValue < 0) return Usage("--kekule must be a number of 0 or more");
  const bool allPages = page == "all";
  const std::optional<std::int32_t> pageValue = allPages ? std::optional<std::int32_t>(1) : ParseInt32(page);
  if (!pageValue || *pageValue < 1) return Usage("--page must be a page number or all");
  std::optional<TDateTime> todayValue;
  if (!today.empty()) {
    int year = 0, month = 0, day = 0;
    if (today.size() != 10 || today[4] != '-' || today[7] != '-') return Usage("--today must be YYYY-MM-DD");
    std::optional<std::int32_t> y = ParseInt32(today.substr(0, 4)), m = ParseInt32(today.substr(5, 2)),
                                d = ParseInt32(today.substr(8, 2));
    if (!y || !m || !d || *m < 1 || *m > 12 || *d < 1 || *d > 31 || *y < 1) return Usage("--today must be YYYY-MM-DD");
    year = *y, month = *m, day = *d;
    todayValue = EncodeDate(year, month, day);
  }
  static const std::vector<std::string> formats = {"dump", "txt", "rtf", "html", "svg", "pdf", "png",
                                                  "bmp", "tga", "jpg", "gif", "emf"};
  if (std::find(formats.begin(), formats.end(), format) == formats.end()) return Usage("unknown format " + format);
  // --book: "type[>section],...", sections counted from 1.
  std::vector<std::pair<std::int32_t, std::int32_t>> bookSections;
  if (!bookSpec.empty()) {
    std::stringstream items(bookSpec);
    std::string item;
    while (std::getline(items, item, ',')) {
      const std::size_t arrow = item.find('>');
      const std::optional<std::int32_t> sectionType = ParseInt32(item.substr(0, arrow));
      std::optional<std::int32_t> referred = 0;
      if (arrow != std::string::npos) referred = ParseInt32(item.substr(arrow + 1));
      if (!sectionType || *sectionType < 1 || *sectionType > ChartTypeCount || !referred || *referred < 0 ||
          *referred > static_cast<std::int32_t>(bookSections.size()))
        return Usage("--book: bad section " + item);
      bookSections.emplace_back(*sectionType, *referred);
    }
    if (bookSections.empty()) return Usage("--book: no sections");
    if (format != "pdf" && format != "rtf" && format != "txt") return NotWritten("a book", format);
  }
  if (bookSections.empty()) {
    const bool tree = *chartType >= 1 && *chartType <= 5;
    if (tree && (format == "txt" || format == "rtf")) return NotWritten("a tree", format);
    if (!tree && format == "svg") return NotWritten("a list", format);
  }
  const AnsiString layout = Windows1252::FromUtf8(layoutName);
  if (!IsValidLayoutName(layout)) return Usage("the layout name is not a file name: " + layoutName);
  LoadLanguageFile(language == "de" ? LanguageGerman : LanguageEnglish, {});

  TFamTree tree;
  TGedcomReadOptions options;
  options.keepUnknownAsNotes = false;
  TGedcomReader reader(tree, options);
  const bool read = reader.ReadFile(gedcom);
  if (!read && reader.Summary().linesRead == 0)
    return Usage("the family file could not be read: " + gedcom);
  TCurrentTreeScope current(&tree);

  std::vector<TIndividual*> individuals;
  if (persons.empty()) {
    // The default: the first individual, none in a file without individuals.
    if (tree.individuals.Count() > 0) individuals.push_back(tree.individuals.GetItem(0));
  } else if (persons == "all") {
    for (TIndividual* individual : tree.individuals) individuals.push_back(individual);
  } else {
    std::stringstream list(persons);
    std::string item;
    while (std::getline(list, item, ',')) {
      const std::optional<std::int32_t> position = ParseInt32(item);
      if (!position || *position < 1 || *position > tree.individuals.Count())
        return Usage("--persons: no individual " + item);
      individuals.push_back(tree.individuals.GetItem(*position - 1));
    }
  }
  if (!events.empty() && *chartType != 15) return Usage("--events is for the events list (type 15)");
  TEventTypeSet eventTypes;
  if (events.empty()) {
    eventTypes.set();
  } else {
    std::stringstream tags(events);
    std::string tag;
    while (std::getline(tags, tag, ',')) {
      const int kind = EventTagIndex(Windows1252::FromUtf8(tag));
      if (kind <= 0 || static_cast<std::size_t>(kind) >= eventTypes.size() || EventTags[static_cast<std::size_t>(kind)].tag != tag)
        return Usage("--events: no event type " + tag);
      eventTypes.set(static_cast<std::size_t>(kind));
    }
  }

  std::unique_ptr<QGuiApplication> application;
  std::unique_ptr<Canvas> canvas;
  const bool exportPicture = format == "bmp" || format == "tga" || format == "jpg" || format == "gif" || format == "emf";
  if (metrics == "fonts" || format == "png" || exportPicture) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    application = std::make_unique<QGuiApplication>(argc, argv);
  }
  // The exports measure on canvases of the same kind as the layout.
  QtCanvasFactory qtFactory;
  FixedMetricsFactory fixedFactory;
  std::unique_ptr<ScopedCanvasFactory> factoryScope;
  // The pixel pictures are laid out as on the window's screen and drawn at their own resolution.
  const bool drawnAtOwnResolution = exportPicture && format != "emf";
  const std::int32_t measuringPixelsPerInch = drawnAtOwnResolution ? *screenPixelsPerInch : *pixelsPerInch;
  if (metrics == "fonts") {
    canvas = std::make_unique<QImageCanvas>(16, 16, measuringPixelsPerInch);
    factoryScope = std::make_unique<ScopedCanvasFactory>(qtFactory);
  } else {
    canvas = std::make_unique<FixedMetrics>(measuringPixelsPerInch);
    factoryScope = std::make_unique<ScopedCanvasFactory>(fixedFactory);
  }
  std::unique_ptr<FixedClock> clock;
  std::unique_ptr<ScopedClock> clockScope;
  if (todayValue) {
    clock = std::make_unique<FixedClock>(*todayValue + 0.5);
    clockScope = std::make_unique<ScopedClock>(*clock);
  }

  TPictureCache cache;
  TLayoutContext context;
  context.pictureCache = &cache;
  if (!folder.empty()) context.layoutsFolder = folder;
  std::vector<std::string> log;
  context.log = [&](AnsiView line) { log.push_back(Windows1252::ToUtf8(line)); };

  std::shared_ptr<TGraphOutput> output;
  if (bookSections.empty()) {
    output = CreateGraphOutput(*chartType, individuals, eventTypes, {}, &context);
    if (!output) return Usage("chart type " + type + " has no output yet");
    output->startKekuleNumber = *kekuleValue;
    if (!output->LoadLayout(layout)) return Usage("the layout was not read");
    UseA4WhenUnset(*output->Layout());
  } else {
    auto book = std::make_shared<TGraphBook>();
    for (const auto& [sectionType, referred] : bookSections) {
      std::weak_ptr<TGraphOutput> referredOutput;
      if (referred > 0) referredOutput = book->sections.Shared(static_cast<std::size_t>(referred - 1));
      std::shared_ptr<TGraphOutput> section =
          CreateGraphOutput(sectionType, individuals, eventTypes, referredOutput, &context);
      if (!section) return Usage("chart type " + std::to_string(sectionType) + " has no output yet");
      section->startKekuleNumber = *kekuleValue;
      if (!section->LoadLayout(layout)) return Usage("the layout was not read");
      UseA4WhenUnset(*section->Layout());
      book->sections.Add(section);
    }
    // The book's paper and margins are the first section's.
    const TRenderSettings& first = *book->sections.Shared(0)->Layout();
    TRenderSettings& own = *book->Layout();
    own.paperWidth = first.paperWidth;
    own.paperHeight = first.paperHeight;
    own.printableWidth = first.printableWidth;
    own.printableHeight = first.printableHeight;
    own.pageMarginLeft = first.pageMarginLeft;
    own.pageMarginTop = first.pageMarginTop;
    own.pageMarginRight = first.pageMarginRight;
    own.pageMarginBottom = first.pageMarginBottom;
    output = book;
  }
  if (!perPage.empty()) {
    const std::optional<std::int32_t> generations = ParseInt32(perPage);
    if (!generations) return Usage("--perpage must be a number");
    output->Layout()->limitGenerationsPerPage = *generations;
  }
  TChartWindowRun run;
  run.canvas = canvas.get();
  run.zoom = *zoomValue;
  run.currentPage = *pageValue;
  PlayChartWindowCalls(*output, run);
  output->PreparePage(TGraphOutput::AllPages);
  for (const std::string& line : log) std::cerr << "log: " << line << "\n";

  const bool tree_ = bookSections.empty() && *chartType >= 1 && *chartType <= 5;
  if (!tree_ && (format == "txt" || format == "rtf" || format == "html")) {
    output->currentPage = 1;
    std::ostringstream text;
    if (format == "txt") output->RenderTXT(text);
    else if (format == "rtf") WriteRtfDocument(*output, text);
    else WriteHtmlDocument(*output, text);
    return WriteText(text.str(), out) ? 0 : Usage("cannot write " + out);
  }
  if (format == "pdf") {
    if (out.empty()) return Usage("--format pdf needs --out");
    TPrintPDF pdf;
    pdf.FileName = std::filesystem::path(out);
    try {
      WritePdfDocument(*output, pdf);
    } catch (const std::exception& error) {
      return Usage(std::string("cannot write the PDF: ") + error.what());
    }
    for (const AnsiString& warning : pdf.Warnings) std::cerr << "pdf: " << Windows1252::ToUtf8(warning) << "\n";
    return 0;
  }
  if (tree_ && (format == "svg" || format == "html")) {
    output->currentPage = 1;
    std::ostringstream text;
    if (format == "svg") output->RenderSVG(text);
    else WriteHtmlDocument(*output, text);
    return WriteText(text.str(), out) ? 0 : Usage("cannot write " + out);
  }
  if (exportPicture) {
    // The current page, page 1 of a poster.
    if (*pageValue > std::max(output->pagesPrepared, 1)) return Usage("the chart has " + std::to_string(output->pagesPrepared) + " pages");
    return WriteExportFile(*output, format, *pageValue, *pixelsPerInch, out);
  }
  if (format != "dump" && format != "png") return Usage("format " + format + " is not there yet");
  if (*pageValue > std::max(output->pagesPrepared, 1) && !allPages)
    return Usage("the chart has " + std::to_string(output->pagesPrepared) + " pages");
  if (format == "png") return WritePagePictures(*output, *pageValue, allPages, *pixelsPerInch, *zoomValue, out);
  if (!allPages) {
    const std::string text = DumpGraphOutputPage(*output, *pageValue);
    return WriteText(text, out) ? 0 : Usage("cannot write " + out);
  }
  for (std::int32_t p = 1; p <= output->pagesPrepared; ++p) {
    const std::string text = DumpGraphOutputPage(*output, p);
    if (out.empty()) std::fwrite(text.data(), 1, text.size(), stdout);
    else if (!WriteText(text, PageFile(out, p).string())) return Usage("cannot write " + out);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  SetUpProcessHeap();
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) return Usage("no command");
  const std::string command = args.front();
  args.erase(args.begin());
  if (command == "layout") return LayoutCommand(args);
  if (command == "build") return BuildCommand(args, argc, argv);
  return Usage("unknown command " + command);
}
