// The world map's data work without drawing: decoding the built-in coastline data, as the map
// does when it opens, and the projection, culling and point reduction of one paint of a
// 1200 by 600 map at the whole world, at a 10-degree view over Europe and across the date
// line. Prints the best of five runs each, beside its target (those of the map window's paint).
#include "BenchTargets.h"

#include "records/GISclasses.h"
#include "records/Map_Geometry.h"

#include <chrono>
#include <cstdio>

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

int main() {
  const double decode = BestMilliseconds([] {
    TGIS set;
    set.LoadFromResource("MAP");
  });
  TGIS set;
  set.LoadFromResource("MAP");
  int curves = 0;
  for (const TGISLayer* layer : set.layers) curves += layer->curves.Count();
  std::printf("the built-in data: %d curves, longest %d points\n", curves, set.MaxCurvePoints());
  TBenchTargets targets;
  targets.AtMost("decoding the built-in data", decode, 50, "ms");
  struct View {
    const char* name;
    TMapView view;
  };
  const View views[] = {{"the whole world", WholeWorldView()},
                        {"10 degrees over Europe", {45, 5, 55, 15}},
                        {"across the date line", {-30, 150, 30, 230}}};
  for (const View& view : views) {
    long long points = 0;
    const double milliseconds = BestMilliseconds([&] {
      const TMapGeometry geometry(view.view, 1200, 600);
      std::vector<TScreenPoint> buffer(static_cast<std::size_t>(set.MaxCurvePoints()));
      points = 0;
      for (const TGISLayer* layer : set.layers)
        for (const TCoastLine* curve : layer->curves)
          for (double shift : MapShifts)
            if (CurveIsDrawn(*curve, shift, geometry)) points += ReduceCurvePoints(*curve, shift, geometry, buffer);
    });
    std::printf("one paint at %s draws %lld points\n", view.name, points);
    targets.AtMost(std::string("one paint's points at ") + view.name, milliseconds, 30, "ms");
  }
  return targets.Finish();
}
