// Builds and lays out list charts with real fonts and prints the times of Build, of the first
// page and of all pages:
// - the IndividualList of the synthetic file of 100,000 persons under the Standard layout;
// - the FamilyGroupList and the AncestorsPage of the first person of royal92.ged;
// - the IndividualList and the AncestorList of royal92.ged written as PDF under the Standard
//   layout and under Glow and Pinned (frame pictures and soft shadows), with each time beside
//   Standard's: Glow should stay within 3 times Standard's time for the individual list,
//   whose figure is printed beside the ancestor list's.
//   bench_ListLayout [generator] [persons] [folder]
// With a folder the royal92 PDFs are kept there (LAYOUT-TYPE.pdf), to compare their page
// images between versions with ListLayoutPages.sh.
#include "BenchTargets.h"
#include "chart/ChartWindowCalls.h"
#include "chart/ExportWriters.h"
#include "chart/GraphFactory.h"
#include "chart/PictureCache.h"
#include "gedcom/GEDCOMfile.h"
#include "model/Language.h"
#include "model/ProcessHeap.h"
#include "output/qt/QPainterCanvas.h"
#include "output/tnpdf.h"
#include "SyntheticTree.h"

#include <QGuiApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

double Seconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The chart window shows a list's first page within a second of its build; a layout with
// shadows writes its PDF within 5 times Standard's time, Glow the individual list within 3
// times.
TBenchTargets targets;

void Run(const char* what, int chartType, const std::vector<TIndividual*>& persons, Canvas& canvas,
         TLayoutContext& context) {
  std::shared_ptr<TGraphOutput> output = CreateGraphOutput(chartType, persons, {}, {}, &context);
  output->LoadLayout("Standard");
  TRenderSettings& layout = *output->Layout();
  layout.paperWidth = 210;
  layout.paperHeight = 297;
  layout.printableWidth = 200;
  layout.printableHeight = 287;
  const auto started = std::chrono::steady_clock::now();
  output->Throw();
  output->Build();
  const double build = Seconds(started);
  SetLayoutPassGeometry(*output, &canvas);
  const auto first = std::chrono::steady_clock::now();
  output->ThrowDisplayLists();
  output->PreparePage(1);
  const double firstPage = Seconds(first);
  const auto all = std::chrono::steady_clock::now();
  output->PreparePage(TGraphOutput::AllPages);
  const double allPages = Seconds(all);
  std::printf("%-36s reps %8zu pages %6d  build %.3f s  first page %.3f s  all pages %.3f s\n", what,
              output->ListReps() ? output->ListReps()->size() : 0, output->pageCount, build, firstPage, allPages);
  targets.AtMost(std::string(what) + ", build and first page", build + firstPage, 1.0, "s");
}

// The list laid out as the chart window does and written as PDF; the seconds of writing.
double WritePdf(int chartType, const std::vector<TIndividual*>& persons, const char* layoutName, Canvas& canvas,
                TLayoutContext& context, const std::filesystem::path& file) {
  std::shared_ptr<TGraphOutput> output = CreateGraphOutput(chartType, persons, {}, {}, &context);
  output->LoadLayout(layoutName);
  TRenderSettings& layout = *output->Layout();
  layout.paperWidth = 210;
  layout.paperHeight = 297;
  layout.printableWidth = 200;
  layout.printableHeight = 287;
  TChartWindowRun run;
  run.canvas = &canvas;
  PlayChartWindowCalls(*output, run);
  output->PreparePage(TGraphOutput::AllPages);
  const auto started = std::chrono::steady_clock::now();
  TPrintPDF pdf;
  pdf.FileName = file;
  WritePdfDocument(*output, pdf);
  return Seconds(started);
}

// The file of one layout's PDF: `file`, or in the keep folder when one is given.
std::filesystem::path PdfFile(const std::filesystem::path& file, const std::filesystem::path& keep, const char* layout,
                              int chartType) {
  if (keep.empty()) return file;
  return keep / (std::string(layout) + "-" + std::to_string(chartType) + ".pdf");
}

// The times of Glow and Pinned against Standard's.
struct TLayoutRatios {
  double glow = 0, pinned = 0;
};

TLayoutRatios ComparePdfLayouts(const char* what, int chartType, const std::vector<TIndividual*>& persons,
                                Canvas& canvas, TLayoutContext& context, const std::filesystem::path& file,
                                const std::filesystem::path& keep) {
  const double standard =
      WritePdf(chartType, persons, "Standard", canvas, context, PdfFile(file, keep, "Standard", chartType));
  std::printf("%-36s PDF Standard %.3f s", what, standard);
  TLayoutRatios ratios;
  for (const char* layout : {"Glow", "Pinned"}) {
    const double seconds = WritePdf(chartType, persons, layout, canvas, context, PdfFile(file, keep, layout, chartType));
    const double ratio = standard > 0 ? seconds / standard : 0.0;
    std::printf("  %s %.3f s (%.1f x)", layout, seconds, ratio);
    (std::string(layout) == "Glow" ? ratios.glow : ratios.pinned) = ratio;
  }
  std::printf("\n");
  return ratios;
}

std::string Times(double ratio) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f x", ratio);
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  SetUpProcessHeap();
  const std::string generator = argc > 1 ? argv[1] : DefaultGenerator().string();
  const int persons = argc > 2 ? std::atoi(argv[2]) : 100000;
  const std::filesystem::path keep = argc > 3 ? std::filesystem::path(argv[3]) : std::filesystem::path();
  if (!keep.empty()) std::filesystem::create_directories(keep);
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  int qtArgc = 1;
  QGuiApplication application(qtArgc, argv);
  LoadLanguageFile(LanguageEnglish, {});
  QImageCanvas canvas(16, 16, 96);
  QtCanvasFactory factory;
  ScopedCanvasFactory factoryScope(factory);
  TPictureCache cache;
  TLayoutContext context;
  context.pictureCache = &cache;
  context.log = [](AnsiView) {};

  const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("zelm-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const std::filesystem::path file = folder / "big.ged";
  if (!WriteSyntheticFile(generator, persons, file)) {
    std::fprintf(stderr, "cannot run the generator: %s\n", generator.c_str());
    std::filesystem::remove_all(folder);
    return 1;
  }
  {
    TFamTree tree;
    if (!ReadBenchmarkFile(tree, file)) {
      std::fprintf(stderr, "cannot read %s\n", file.string().c_str());
      std::filesystem::remove_all(folder);
      return 1;
    }
    TCurrentTreeScope current(&tree);
    Run("synthetic: IndividualList", 10, {}, canvas, context);
  }
  std::filesystem::remove_all(folder);

  const std::filesystem::path royal = std::filesystem::path(ZELM_SHARED_DIR) / "corpus" / "gedcom" / "royal92.ged";
  TFamTree tree;
  if (std::filesystem::exists(royal) && ReadBenchmarkFile(tree, royal) && tree.individuals.Count() > 0) {
    TCurrentTreeScope current(&tree);
    std::vector<TIndividual*> all;
    for (TIndividual* individual : tree.individuals) all.push_back(individual);
    Run("royal92: FamilyGroupList", 19, all, canvas, context);
    Run("royal92: AncestorsPage", 6, {tree.individuals.GetItem(0)}, canvas, context);
    const std::filesystem::path pdf = std::filesystem::temp_directory_path() /
                                      ("zelm-bench-" + std::to_string(::getpid()) + ".pdf");
    const TLayoutRatios individuals =
        ComparePdfLayouts("royal92: IndividualList", 10, {tree.individuals.GetItem(0)}, canvas, context, pdf, keep);
    const TLayoutRatios ancestors =
        ComparePdfLayouts("royal92: AncestorList", 7, {tree.individuals.GetItem(0)}, canvas, context, pdf, keep);
    std::filesystem::remove(pdf);
    // Glow's own target holds for the individual list; the ancestor list's figure stands beside it.
    targets.AtMost("royal92: IndividualList, PDF Glow against Standard (AncestorList " + Times(ancestors.glow) + ")",
                   individuals.glow, 3.0, "times");
    targets.AtMost("royal92: IndividualList, PDF Pinned against Standard", individuals.pinned, 5.0, "times");
    targets.AtMost("royal92: AncestorList, PDF Glow against Standard", ancestors.glow, 5.0, "times");
    targets.AtMost("royal92: AncestorList, PDF Pinned against Standard", ancestors.pinned, 5.0, "times");
  }
  return targets.Finish();
}
