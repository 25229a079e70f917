// Builds and lays out tree charts with real fonts and prints the box count and the times of
// Build and of the measuring, balancing and routing phases:
// - the descendants tree of a founder of the synthetic file of 100,000 persons whose
//   descendants with their partners make about 10,000 boxes (found by one walk over the
//   family data, not by building trees);
// - the ancestors tree and the full family tree of the first person of royal92.ged.
//   bench_TreeLayout [generator] [persons] [boxes]
#include "BenchTargets.h"
#include "chart/ChartWindowCalls.h"
#include "chart/GraphFactory.h"
#include "chart/GraphTree.h"
#include "chart/PictureCache.h"
#include "gedcom/GEDCOMfile.h"
#include "model/Language.h"
#include "output/qt/QPainterCanvas.h"
#include "SyntheticTree.h"

#include <QGuiApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace {

double Seconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A chart opens at once: build and layout within a second each.
TBenchTargets targets;

void Run(const char* what, int chartType, TIndividual* start, Canvas& canvas, TLayoutContext& context) {
  std::shared_ptr<TGraphOutput> output = CreateGraphOutput(chartType, {start}, {}, {}, &context);
  output->LoadLayout("Standard");
  TChartWindowRun run;
  run.canvas = &canvas;
  output->SetContentCaptionFlags();
  const auto started = std::chrono::steady_clock::now();
  output->Throw();
  output->Build();
  const double build = Seconds(started);
  const auto laying = std::chrono::steady_clock::now();
  Paginate(*output, run);
  const double layout = Seconds(laying);
  auto& tree = dynamic_cast<TGraphTree&>(*output);
  long boxes = 0, partnerships = 0, connectors = 0;
  for (std::int32_t g = tree.LowestGeneration(); g <= tree.HighestGeneration(); ++g) {
    boxes += static_cast<long>(tree.PersonRow(g).size());
    partnerships += static_cast<long>(tree.PartnershipRow(g).size());
    connectors += static_cast<long>(tree.ConnectorRow(g).size());
  }
  std::printf("%-40s boxes %6ld partnerships %6ld connectors %6ld generations %d..%d passes %d\n", what, boxes,
              partnerships, connectors, tree.LowestGeneration(), tree.HighestGeneration(), tree.BalancingPasses());
  std::printf("%-40s build %.3f s  measuring %.3f s  balancing %.3f s  routing %.3f s  (layout %.3f s)  %.0f x %.0f mm\n",
              "", build, output->measuringSeconds, output->balancingSeconds, output->routingSeconds, layout,
              output->chartWidth, output->chartHeight);
  targets.AtMost(std::string(what) + ", build", build, 1.0, "s");
  targets.AtMost(std::string(what) + ", layout", layout, 1.0, "s");
}

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path shared = ZELM_SHARED_DIR;
  const std::string generator = argc > 1 ? argv[1] : DefaultGenerator().string();
  const int persons = argc > 2 ? std::atoi(argv[2]) : 100000;
  const double wanted = argc > 3 ? std::atof(argv[3]) : 10000;
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  int qtArgc = 1;
  QGuiApplication application(qtArgc, argv);
  LoadLanguageFile(LanguageEnglish, {});
  QImageCanvas canvas(16, 16, 96);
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
    const auto walking = std::chrono::steady_clock::now();
    long founderBoxes = 0;
    TIndividual* founder = FindFounder(tree, wanted, founderBoxes);
    std::printf("founder search over %d persons: %.3f s (%ld boxes)\n", tree.individuals.Count(), Seconds(walking),
                founderBoxes);
    if (founder) Run("synthetic: descendants tree", 2, founder, canvas, context);
  }
  std::filesystem::remove_all(folder);

  const std::filesystem::path royal = shared / "corpus" / "gedcom" / "royal92.ged";
  TFamTree tree;
  if (std::filesystem::exists(royal) && ReadBenchmarkFile(tree, royal) && tree.individuals.Count() > 0) {
    TCurrentTreeScope current(&tree);
    Run("royal92: ancestors tree", 1, tree.individuals.GetItem(0), canvas, context);
    Run("royal92: full family tree", 5, tree.individuals.GetItem(0), canvas, context);
  }
  return targets.Finish();
}
