// The coastline encoder through coastline-pack on small fixtures (TopoJSON, and shoreline pieces
// as gmt coast writes them), joining shoreline pieces, and the built-in data.
#include "records/GISclasses.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>

namespace fs = std::filesystem;

namespace {

const fs::path Fixtures = fs::path(ZELM_SOURCE_DIR) / "tests" / "records";
constexpr double Tolerance = 2.0 / 60 + 1e-6;  // two arc-minutes
constexpr double LongestStep = 4.0 / 60 + 5e-5;  // and the rounding of the points to floats

std::vector<std::uint8_t> ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs coastline-pack on a fixture and answers the bytes it wrote.
std::vector<std::uint8_t> Pack(const std::string& fixture) {
  const fs::path out = fs::temp_directory_path() / ("zelm-coastline-" + std::to_string(::getpid()) + ".map");
  const std::string command = std::string("'") + ZELM_COASTLINE_PACK + "' '" + (Fixtures / fixture).string() + "' '" +
                              out.string() + "' > /dev/null";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  std::vector<std::uint8_t> bytes = ReadBytes(out);
  fs::remove(out);
  return bytes;
}

// Distance of a point from an outline, the outline shifted by whole turns as the map draws it.
double DistanceFrom(const TGeoRing& outline, const TLatLon& point) {
  double best = 1e9;
  for (double shift : {-360.0, 0.0, 360.0}) {
    TGeoRing shifted = outline;
    for (TGeoPoint& p : shifted) p.longitude += shift;
    best = std::min(best, DistanceFromRing(shifted, point.longitude, point.latitude));
  }
  return best;
}

bool InsideCurve(const TCoastLine& curve, double latitude, double longitude) {
  TGeoRing ring;
  for (const TLatLon& point : curve.Points()) ring.push_back({point.longitude, point.latitude});
  for (double shift : {-360.0, 0.0, 360.0})
    if (RingContains(ring, longitude - shift, latitude)) return true;
  return false;
}

bool InsideLayer(const TGISLayer& layer, double latitude, double longitude) {
  for (const TCoastLine* curve : layer.curves)
    if (InsideCurve(*curve, latitude, longitude)) return true;
  return false;
}

}  // namespace

TEST(CoastlineEncoder, FixturesDecodeWithinTheTolerance) {
  struct Row {
    const char* fixture;
    std::vector<int> curves;               // per layer
    std::vector<TGeoRing> outlines;        // the source outlines, in layer order
  };
  const std::vector<Row> rows = {
      {"topojson/island.json", {1, 0, 0, 0}, {{{10, 10}, {12, 10}, {12, 12}, {10, 12}}}},
      {"topojson/lake.json",
       {1, 1, 1, 0},
       {{{0, 0}, {20, 0}, {20, 20}, {0, 20}}, {{5, 5}, {15, 5}, {15, 15}, {5, 15}}, {{8, 8}, {12, 8}, {12, 12}, {8, 12}}}},
      {"topojson/dateline.json", {1, 0, 0, 0}, {{{175, -10}, {185, -10}, {185, 10}, {175, 10}}}},
      {"topojson/southpole.json",
       {1, 0, 0, 0},
       {{{-180, -70}, {-90, -65}, {0, -70}, {90, -65}, {180, -70}, {180, -90}, {-180, -90}}}},
      // Pieces cut at tile edges, out of order, across the date line; the levels from the
      // headers.
      {"shorelines/pieces.txt",
       {2, 1, 1, 1},
       {{{0, 0}, {20, 0}, {20, 20}, {0, 20}},
        {{175, -5}, {185, -5}, {185, 5}, {175, 5}},
        {{5, 5}, {15, 5}, {15, 15}, {5, 15}},
        {{8, 8}, {12, 8}, {12, 12}, {8, 12}},
        {{9, 9}, {11, 9}, {11, 11}, {9, 11}}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.fixture);
    const std::vector<std::uint8_t> bytes = Pack(row.fixture);
    EXPECT_EQ(Pack(row.fixture), bytes);  // the same input gives the same bytes
    TGIS set;
    ASSERT_TRUE(set.LoadFromBytes(bytes));
    ASSERT_EQ(set.layers.Count(), 5);
    std::size_t outline = 0;
    for (int layer = 0; layer < 4; ++layer) {
      const TGISLayer* loaded = set.layers.GetItem(layer);
      EXPECT_EQ(loaded->name, CoastlineLayerNames[static_cast<std::size_t>(layer)]);
      EXPECT_EQ(loaded->color, CoastlineLayerColor);
      ASSERT_EQ(loaded->curves.Count(), row.curves[static_cast<std::size_t>(layer)]) << layer;
      for (const TCoastLine* curve : loaded->curves) {
        EXPECT_TRUE(curve->IsClosed());
        double largest = 0;
        double longestStep = 0;
        for (int i = 0; i < curve->Count(); ++i) {
          const TLatLon& point = curve->GetItem(i);
          largest = std::max(largest, DistanceFrom(row.outlines[outline], point));
          if (i > 0) {
            const TLatLon& before = curve->GetItem(i - 1);
            longestStep = std::max(longestStep, std::hypot(double{point.latitude} - before.latitude,
                                                           double{point.longitude} - before.longitude));
          }
        }
        EXPECT_LE(largest, Tolerance);
        EXPECT_LE(longestStep, LongestStep);
        if (std::string(row.fixture) == "topojson/southpole.json") {
          EXPECT_LT(curve->minLatitude, -90 + Tolerance);
        }
        ++outline;
      }
    }
  }
}

TEST(CoastlineEncoder, RingsAndLevels) {
  // Unwrapping: no jump of 180 degrees or more; a polar ring closes through the pole.
  const TGeoRing dateline = UnwrapRing({{175, -10}, {-175, -10}, {-175, 10}, {175, 10}, {175, -10}});
  ASSERT_EQ(dateline.size(), 4u);
  for (std::size_t i = 1; i < dateline.size(); ++i)
    EXPECT_LT(std::abs(dateline[i].longitude - dateline[i - 1].longitude), 180);
  const TGeoRing polar = UnwrapRing({{-180, -70}, {-90, -70}, {0, -70}, {90, -70}, {180, -70}, {-180, -70}});
  EXPECT_EQ(polar.back().latitude, -90);
  EXPECT_EQ(polar.back().longitude, -180);
  const TGeoRing north = UnwrapRing({{-170, 80}, {-50, 82}, {60, 81}, {170, 80}, {-170, 80}});
  EXPECT_EQ(north.back().latitude, 90);

  // Levels by containment: a hole is a lake, an outer ring inside it an island in the lake
  // and the island's hole a pond.
  const TGeoRing big = {{0, 0}, {20, 0}, {20, 20}, {0, 20}};
  const TGeoRing hole = {{5, 5}, {15, 5}, {15, 15}, {5, 15}};
  const TGeoRing island = {{8, 8}, {12, 8}, {12, 12}, {8, 12}};
  const TGeoRing pond = {{9, 9}, {11, 9}, {11, 11}, {9, 11}};
  const TGeoRing apart = {{30, 30}, {31, 30}, {31, 31}};
  EXPECT_EQ(CoastlineRingLevels({{big, hole}, {island, pond}, {apart}}), (std::vector<int>{1, 2, 3, 4, 1}));

  // Rings smaller than one step are left out.
  TCoastlineReport report;
  std::vector<std::uint8_t> bytes = EncodeCoastline({{{{1, 1}, {1.001, 1}, {1.001, 1.001}}}}, {}, &report);
  EXPECT_EQ(report.ringsLeftOut, 1);
  EXPECT_EQ(bytes.size(), 4u * 24);
}

TEST(CoastlineEncoder, JoinsShorePiecesOfOneLevelEndToStart) {
  // A ring cut into three pieces across the date line, out of order; a lake piece that starts
  // where a land piece ends, which stays apart and finds no way on; a piece closed already.
  const std::vector<TLevelledRing> pieces = {
      {1, {{180, 5}, {175, 5}, {175, -5}}},
      {2, {{175, -5}, {176, -5}, {176, -4}}},
      {1, {{-180, -5}, {-175, -5}, {-175, 5}, {-180, 5}}},
      {1, {{175, -5}, {180, -5}}},
      {3, {{1, 1}, {2, 1}, {2, 2}, {1, 1}}},
  };
  auto points = [](const TLevelledRing& ring) {
    std::vector<std::pair<double, double>> made;
    for (const TGeoPoint& point : ring.ring) made.emplace_back(point.longitude, point.latitude);
    return made;
  };
  using P = std::vector<std::pair<double, double>>;
  int unjoined = -1;
  const std::vector<TLevelledRing> rings = JoinShorePieces(pieces, &unjoined);
  ASSERT_EQ(rings.size(), 3u);
  EXPECT_EQ(rings[0].level, 1);
  // The way back to the first point is not repeated, though it lies 360 degrees on.
  EXPECT_EQ(points(rings[0]), (P{{180, 5}, {175, 5}, {175, -5}, {180, -5}, {-175, -5}, {-175, 5}}));
  EXPECT_EQ(rings[1].level, 2);
  EXPECT_EQ(points(rings[1]), (P{{175, -5}, {176, -5}, {176, -4}}));
  EXPECT_EQ(rings[2].level, 3);
  EXPECT_EQ(points(rings[2]), (P{{1, 1}, {2, 1}, {2, 2}}));
  EXPECT_EQ(unjoined, 1);
}

TEST(CoastlineData, BuiltInMapHoldsTheWorld) {
  const std::span<const std::uint8_t> bytes = BuiltInData("MAP");
  ASSERT_GT(bytes.size(), 100000u);
  EXPECT_TRUE(BuiltInData("map").empty());
  EXPECT_TRUE(BuiltInData("OTHER").empty());
  TGIS set;
  ASSERT_TRUE(set.LoadFromResource("MAP"));
  ASSERT_EQ(set.layers.Count(), 5);
  EXPECT_TRUE(set.layers.GetItem(4)->grid);
  for (const TGISLayer* layer : set.layers)
    for (const TCoastLine* curve : layer->curves) ASSERT_TRUE(curve->IsClosed());
  // Every curve record: divisor 60, closed.
  std::size_t position = 0;
  while (position < bytes.size()) {
    std::int32_t count;
    std::memcpy(&count, bytes.data() + position, 4);
    position += 24;
    for (std::int32_t i = 0; i < count; ++i) {
      float divisor;
      std::memcpy(&divisor, bytes.data() + position + 8, 4);
      EXPECT_EQ(divisor, 60.0f);
      EXPECT_EQ(bytes[position + 12], 1);
      std::int32_t steps;
      std::memcpy(&steps, bytes.data() + position + 13, 4);
      position += 17 + static_cast<std::size_t>(steps);
    }
  }
  EXPECT_EQ(position, bytes.size());

  const TGISLayer& land = *set.layers.GetItem(0);
  const TGISLayer& lakes = *set.layers.GetItem(1);
  const TCoastLine& first = *land.curves.GetItem(0);
  EXPECT_GT(first.maxLongitude - first.minLongitude, 180);
  EXPECT_TRUE(InsideCurve(first, 45, 70));   // central Asia
  EXPECT_TRUE(InsideLayer(land, 5, 22));     // central Africa
  EXPECT_TRUE(InsideLayer(land, -25, 134));  // central Australia
  EXPECT_FALSE(InsideLayer(land, 0, -150));  // the middle of the Pacific
  EXPECT_FALSE(InsideLayer(lakes, 45, 70));
  // The four levels of the shoreline data: lakes and the islands in them.
  EXPECT_GT(lakes.curves.Count(), 1000);
  const TGISLayer& islands = *set.layers.GetItem(2);
  struct Water {
    const char* name;
    double latitude, longitude;
  };
  for (const Water& lake : {Water{"Lake Superior", 47.7, -87.5}, Water{"the Caspian Sea", 42, 50.5},
                            Water{"Lake Victoria", -1, 33}, Water{"Lake Baikal", 53.2, 107.6},
                            Water{"Lake Ladoga", 61, 31.5}, Water{"Vaenern", 58.9, 13.3}}) {
    EXPECT_TRUE(InsideLayer(land, lake.latitude, lake.longitude)) << lake.name;
    EXPECT_TRUE(InsideLayer(lakes, lake.latitude, lake.longitude)) << lake.name;
    EXPECT_FALSE(InsideLayer(islands, lake.latitude, lake.longitude)) << lake.name;
  }
  for (const Water& island : {Water{"Manitoulin Island", 45.85, -82.4}, Water{"Isle Royale", 48, -88.9}})
    EXPECT_TRUE(InsideLayer(islands, island.latitude, island.longitude)) << island.name;
  EXPECT_GT(set.layers.GetItem(3)->curves.Count(), 0);
  EXPECT_GT(set.MaxCurvePoints(), 10000);
}
