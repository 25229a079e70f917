// Draws the descendants tree of about 10,000 boxes of the tree layout benchmark (a founder of
// the synthetic file of 100,000 persons) on an image canvas of a window's size: at zoom 1 (a
// corner of the tree) and at the zoom that fits the tree's width, as the chart window does
// it, and prints the times. Without the generator a tree of the same size is made in memory
// (each couple with three children).
//
//   bench_TreeDrawing [layout] [window width] [window height] [generator]
#include "BenchTargets.h"
#include "chart/ChartWindowCalls.h"
#include "chart/GraphFactory.h"
#include "chart/GraphTree.h"
#include "chart/PictureCache.h"
#include "model/GEDCOMclasses.h"
#include "model/Language.h"
#include "model/Platform.h"
#include "output/qt/QPainterCanvas.h"
#include "SyntheticTree.h"

#include <QGuiApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string>
#include <unistd.h>

namespace {

double Seconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

TIndividual* NewPerson(int number, int sex) {
  TIndividual* person = NewIndividual();
  person->sex = static_cast<std::uint8_t>(sex);
  person->SetFirstNames(sex == SexMale ? "Johann Georg" : "Anna Maria");
  person->SetLastName("Person" + std::to_string(number));
  TEvent* birth = person->events.AddNew(EventBirth);
  birth->date.year = static_cast<std::uint16_t>(1700 + number % 300);
  return person;
}

// One draw of the whole window at the zoom, the tree's corner at the window's corner.
double Draw(TGraphOutput& output, QImageCanvas& window, double zoom) {
  const double scale = window.PixelsPerInchX() / 25.4;
  TDrawContext context;
  context.canvas = &window;
  context.xScale = context.yScale = scale;
  context.clip = {0, 0, window.Image().width() / (scale * zoom), window.Image().height() / (scale * zoom)};
  output.SetDrawContext(context);
  const auto start = std::chrono::steady_clock::now();
  output.Render(RenderFlags{}, zoom);
  return Seconds(start);
}

// A descendants tree of `target` persons in memory; answers the founder.
TIndividual* MakeTreeInMemory(int target) {
  int persons = 0;
  TIndividual* root = NewPerson(++persons, SexMale);
  std::deque<TIndividual*> open{root};
  while (!open.empty() && persons < target) {
    TIndividual* parent = open.front();
    open.pop_front();
    TIndividual* partner = NewPerson(++persons, parent->sex == SexMale ? SexFemale : SexMale);
    TFamily* family = NewFamily();
    family->husband = parent->sex == SexMale ? parent : partner;
    family->wife = parent->sex == SexMale ? partner : parent;
    family->status = StatusMarried;
    parent->AddFamily(family);
    partner->AddFamily(family);
    for (int c = 0; c < 3 && persons < target; ++c) {
      TIndividual* child = NewPerson(++persons, c % 2 ? SexFemale : SexMale);
      family->children.Add(child);
      child->parentFamilies.Add(family);
      open.push_back(child);
    }
  }
  return root;
}

// The chart window lays the tree out within a second and paints a window's view within a tenth.
TBenchTargets targets;

void DrawTree(TIndividual* founder, const std::string& layoutName, int windowWidth, int windowHeight) {
  TPictureCache cache;
  TLayoutContext context{nullptr, &cache, {}, [](AnsiView) {}};
  std::shared_ptr<TGraphOutput> output = CreateGraphOutput(2, {founder}, {}, {}, &context);
  if (!output || !output->LoadLayout(AnsiString(layoutName))) {
    std::fprintf(stderr, "bench_TreeDrawing: no descendants tree with layout %s\n", layoutName.c_str());
    return;
  }
  QImageCanvas window(windowWidth, windowHeight, 96);
  TChartWindowRun run;
  run.canvas = &window;
  run.render = false;
  auto start = std::chrono::steady_clock::now();
  BuildAndPaginate(*output, run);
  const double layoutSeconds = Seconds(start);
  auto& tree = dynamic_cast<TGraphTree&>(*output);
  long boxes = 0, connectors = 0;
  for (std::int32_t g = tree.LowestGeneration(); g <= tree.HighestGeneration(); ++g) {
    boxes += static_cast<long>(tree.PersonRow(g).size() + tree.PartnershipRow(g).size());
    connectors += static_cast<long>(tree.ConnectorRow(g).size());
  }
  std::printf("layout %s: %ld boxes, %ld connectors, %.0f x %.0f mm, laid out in %.3f s; window %d x %d\n",
              layoutName.c_str(), boxes, connectors, output->chartWidth, output->chartHeight, layoutSeconds,
              windowWidth, windowHeight);
  targets.AtMost("layout of " + std::to_string(boxes) + " boxes", layoutSeconds, 1.0, "s");

  const double first = Draw(*output, window, 1);
  double best = first;
  for (int i = 0; i < 4; ++i) best = std::min(best, Draw(*output, window, 1));
  std::printf("  zoom 1, a corner of the tree: first %.4f s, best of 5 %.4f s\n", first, best);
  targets.AtMost("the first paint at zoom 1", first, 0.1, "s");

  const double fitZoom = output->chartWidth > 0 ? windowWidth / (output->chartWidth * 96 / 25.4) : 1;
  const double fitFirst = Draw(*output, window, fitZoom);
  double fitBest = fitFirst;
  for (int i = 0; i < 4; ++i) fitBest = std::min(fitBest, Draw(*output, window, fitZoom));
  std::printf("  zoom %.5f, the whole width: first %.4f s, best of 5 %.4f s\n", fitZoom, fitFirst, fitBest);
  targets.AtMost("the first paint of the whole width", fitFirst, 0.1, "s");
}

}  // namespace

int main(int argc, char** argv) {
  const std::string layoutName = argc > 1 ? argv[1] : "Standard";
  const int windowWidth = argc > 2 ? std::atoi(argv[2]) : 1600;
  const int windowHeight = argc > 3 ? std::atoi(argv[3]) : 1000;
  const std::string generator = argc > 4 ? argv[4] : DefaultGenerator().string();
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  int qtArgc = 1;
  QGuiApplication application(qtArgc, argv);
  LoadLanguageFile(LanguageEnglish, {});
  FixedClock clock(EncodeDate(2026, 1, 1));
  ScopedClock clockScope(clock);
  QtCanvasFactory factory;
  ScopedCanvasFactory factoryScope(factory);

  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("zelm-bench-drawing-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const std::filesystem::path file = folder / "big.ged";
  TFamTree tree;
  TCurrentTreeScope current(&tree);
  TIndividual* founder = nullptr;
  if (WriteSyntheticFile(generator, 100000, file) && ReadBenchmarkFile(tree, file)) {
    long founderBoxes = 0;
    founder = FindFounder(tree, 10000, founderBoxes);
    std::printf("synthetic file: %d persons, founder with %ld boxes\n", tree.individuals.Count(), founderBoxes);
  }
  std::filesystem::remove_all(folder);
  if (!founder) {
    std::printf("no synthetic file: a tree of 10,000 persons made in memory\n");
    founder = MakeTreeInMemory(10000);
  }
  DrawTree(founder, layoutName, windowWidth, windowHeight);
  return targets.Finish();
}
