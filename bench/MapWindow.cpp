// The world map's paint as the window does it (into a picture of 1200 by 600 pixels) at the
// whole world, at a 10-degree view over Europe and across the date line; and the places
// window's collection and the place suggestions for a prefix that matches nothing, on a
// synthetic family file of 100,000 persons (made by the generator of the shared folder).
// Prints the best of five runs each. Usage: bench_MapWindow [generator [persons]]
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
#include <filesystem>
#include <string>

namespace {

template <class Work>
double BestMilliseconds(Work work) {
  double best = 1e9;
  for (int run = 0; run < 5; ++run) {
    auto start = std::chrono::steady_clock::now();
    work();
    best = std::min(best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication application(argc, argv);
  const std::filesystem::path shared = ZELM_SHARED_DIR;
  const std::string generator = argc > 1 ? argv[1] : (shared / "tools" / "gen_gedcom.py").string();
  const int persons = argc > 2 ? std::atoi(argv[2]) : 100000;

  TFamTree tree;
  TCurrentTreeScope scope(&tree);
  const double decode = BestMilliseconds([] {
    TGIS set;
    set.LoadFromResource("MAP");
  });
  std::printf("decoding the built-in data: %.1f ms (limit 50)\n", decode);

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
    const double milliseconds = BestMilliseconds([&] {
      QPainter painter(&picture);
      map->PaintBox1Paint(painter);
    });
    std::printf("one paint of 1200 x 600 at %s: %.1f ms (limit 30)\n", view.name, milliseconds);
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
  const double collection = BestMilliseconds([&] { texts = CollectPlaceTexts(&tree, {}).size(); });
  std::printf("the places window's collection of %d persons: %.1f ms, %zu place texts (limit 500)\n",
              tree.individuals.Count(), collection, texts);
  const double suggestions = BestMilliseconds([&] {
    std::vector<AnsiString> items;
    SuggestPlaceNames(&tree, items, "Qxzv");
  });
  std::printf("place suggestions for a prefix that matches nothing: %.1f ms (limit 50)\n", suggestions);
  return 0;
}
