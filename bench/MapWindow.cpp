// The world map's paint as the window does it (into a picture of 1200 by 600 pixels) at the
// whole world, at a 10-degree view over Europe and across the date line; and the places
// window's collection and the place suggestions for a prefix that matches nothing, on a
// synthetic family file of 100,000 persons (made by the generator of the shared folder).
// Prints the median of five runs each beside its target (the machine may be busy with other
// work). Usage: bench_MapWindow [generator [persons]]
#include "BenchTargets.h"

#include "gedcom/GEDCOMfile.h"
#include "model/GEDCOMclasses.h"
#include "records/GISclasses.h"
#include "records/Locations_Places.h"
#include "records/Map.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

template <class Work>
double MedianMilliseconds(Work work) {
  std::vector<double> times;
  for (int run = 0; run < 5; ++run) {
    auto start = std::chrono::steady_clock::now();
    work();
    times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication application(argc, argv);
  const std::filesystem::path shared = ZELM_SHARED_DIR;
  const std::string generator = argc > 1 ? argv[1] : (shared / "tools" / "gen_gedcom.py").string();
  const int persons = argc > 2 ? std::atoi(argv[2]) : 100000;

  TBenchTargets targets;
  TFamTree tree;
  TCurrentTreeScope scope(&tree);
  const double decode = MedianMilliseconds([] {
    TGIS set;
    set.LoadFromResource("MAP");
  });
  targets.AtMost("decoding the built-in data", decode, 50, "ms");

  auto* map = new TMapForm;
  map->PaintBox1->setFixedSize(1200, 600);
  map->adjustSize();
  struct TView {
    const char* name;
    TMapView view;
  } views[] = {{"the whole world", WholeWorldView()},
               {"a 10-degree view over Europe", {45, 5, 55, 15}},
               {"a view across the date line", {-50, 150, 10, 210}}};
  QImage picture(1200, 600, QImage::Format_RGB32);
  for (const TView& view : views) {
    map->AnimateZoomTo(view.view);
    while (map->AnimationStep() < MapAnimationSteps) map->Timer1Timer();
    const double milliseconds = MedianMilliseconds([&] {
      QPainter painter(&picture);
      map->PaintBox1Paint(painter);
    });
    targets.AtMost(std::string("one paint of 1200 x 600 at ") + view.name, milliseconds, 30, "ms");
  }
  map->close();
  delete map;

  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("zelm-bench-map-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const std::filesystem::path file = folder / ("synthetic-" + std::to_string(persons) + ".ged");
  const std::string command = "python3 '" + generator + "' " + std::to_string(persons) + " > '" + file.string() + "'";
  if (std::system(command.c_str()) != 0 || !ReadGEDCOM(file)) {
    std::fprintf(stderr, "cannot make or read the synthetic file: %s\n", command.c_str());
    std::filesystem::remove_all(folder);
    return 1;
  }
  std::filesystem::remove_all(folder);
  std::size_t texts = 0;
  const double collection = MedianMilliseconds([&] { texts = CollectPlaceTexts(&tree, {}).size(); });
  std::printf("%d persons, %zu place texts\n", tree.individuals.Count(), texts);
  targets.AtMost("the places window's collection of " + std::to_string(tree.individuals.Count()) + " persons",
                 collection, 500, "ms");
  const double suggestions = MedianMilliseconds([&] {
    std::vector<AnsiString> items;
    SuggestPlaceNames(&tree, items, "Qxzv");
  });
  targets.AtMost("place suggestions for a prefix that matches nothing", suggestions, 50, "ms");
  return targets.Finish();
}
