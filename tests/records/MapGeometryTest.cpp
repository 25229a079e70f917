/*
 * Checks the arithmetic of the world map without a window. A TMapGeometry, made from a view in
 * degrees and a box in pixels, fixes one scale for both directions; projecting, thinning curves,
 * placing grid lines and finding the place under the mouse all work from it. Zooming, dragging and
 * animating take a view and return a new one, so a changed view needs a new geometry before
 * anything is projected. The last tests cover the texts for positions and markers.
 */
#include "records/Map_Geometry.h"

#include "model/GEDCOMclasses.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

TMapView View(double south, double west, double north, double east) { return {south, west, north, east}; }

// Makes a closed ring: the first corner is added again at the end. Points take latitude before
// longitude.
TCoastLine Square(double south, double west, double north, double east) {
  TCoastLine curve;
  curve.AddPoint({static_cast<float>(south), static_cast<float>(west)});
  curve.AddPoint({static_cast<float>(south), static_cast<float>(east)});
  curve.AddPoint({static_cast<float>(north), static_cast<float>(east)});
  curve.AddPoint({static_cast<float>(north), static_cast<float>(west)});
  curve.AddPoint({static_cast<float>(south), static_cast<float>(west)});
  return curve;
}

}  // namespace

TEST(MapGeometry, ScaleFillsTheBox) {
  EXPECT_DOUBLE_EQ(MapScale(WholeWorldView(), 720, 360), 2);
  struct Row {
    TMapView view;
    int width, height;
    double scale;
  };
  // Taking the larger scale leaves no empty edge: at 50, the first box shows 6 of its 10 degrees
  // of latitude. The 1440 degrees of the second view would fit at 0.5, but the world's 180 degrees
  // must fill 360 pixels, hence 2. A view without width or height starts at 1 and is raised until
  // the world fills the box: 400 / 360 = 1.11 and 300 / 180 = 1.67.
  const Row rows[] = {
      {View(40, 0, 50, 10), 500, 300, 50},           // the larger of 50 and 30
      {View(-90, -720, 90, 720), 720, 360, 2},       // never smaller than the world
      {View(10, 10, 10, 20), 400, 200, 400 / 360.0}, // no height: 1, then at least width / 360
      {View(10, 20, 30, 20), 300, 300, 300 / 180.0}, // no width
  };
  for (const Row& row : rows) {
    const double scale = MapScale(row.view, row.width, row.height);
    EXPECT_NEAR(scale, row.scale, 1e-9);
    EXPECT_GE(scale, row.width / 360.0);
    EXPECT_GE(scale, row.height / 180.0);
  }
}

TEST(MapGeometry, ProjectionAndItsInverse) {
  const TMapGeometry world(WholeWorldView(), 720, 360);
  EXPECT_EQ(world.GeoToScreen(90, -180), (TScreenPoint{0, 0}));
  EXPECT_EQ(world.GeoToScreen(0, 0), (TScreenPoint{360, 180}));
  EXPECT_EQ(world.GeoToScreen(-90, 180), (TScreenPoint{720, 360}));
  const TMapGeometry europe(View(45, 0, 55, 20), 1200, 600);
  for (const auto& [x, y] : std::vector<std::pair<double, double>>{{0, 0}, {123.25, 77.25}, {1199, 599}, {-40, 900}}) {
    double latitude = 0, longitude = 0;
    europe.ScreenToGeo(x, y, latitude, longitude);
    const TScreenPoint back = europe.GeoToScreen(latitude, longitude);
    // The way back ends on whole pixels, so 123.25 returns as 123. Points outside the box must
    // survive the round trip too.
    EXPECT_EQ(back.x, std::lround(x));
    EXPECT_EQ(back.y, std::lround(y));
  }
  // Far beyond the integer range, and no number at all, stay within it.
  const TMapGeometry close(View(53.5, 9.9, 53.51, 9.91), 1000, 1000);
  // At 100000 pixels per degree, 1e12 degrees would overflow an int. The limits have the same size
  // on both sides, and NaN ends at the lower one.
  EXPECT_EQ(close.GeoToScreen(-90, 1e12).x, 2147483647);
  EXPECT_EQ(close.GeoToScreen(-90, -1e12).x, -2147483647);
  EXPECT_EQ(close.GeoToScreen(1e12, 0).y, -2147483647);
  EXPECT_EQ(close.GeoToScreen(std::numeric_limits<double>::quiet_NaN(), 0).y, -2147483647);
  // The area shown: the world in a box wider than 2:1 shows less latitude.
  const TMapView shown = TMapGeometry(WholeWorldView(), 1000, 400).AreaShown();
  // 1000 / 360 = 2.78 pixels per degree, so the 400 pixels of height hold 144 degrees, 72 on each
  // side of the equator.
  EXPECT_NEAR(shown.west, -180, 1e-9);
  EXPECT_NEAR(shown.east, 180, 1e-9);
  EXPECT_NEAR(shown.north, 72, 1e-9);
  EXPECT_NEAR(shown.south, -72, 1e-9);
}

TEST(MapGeometry, CurvesAndTheirPoints) {
  const TMapGeometry world(WholeWorldView(), 720, 360);
  struct Row {
    const char* what;
    TCoastLine curve;
    double shift;
    bool drawn;
  };
  // At 2 pixels per degree, 0.4 degrees are 0.8 pixels, too little to draw. A shift of 360 brings
  // -200 .. -190 to 160 .. 170, pixels 680 to 700; a shift of -360 brings 185 .. 190 to pixels 10
  // to 20.
  const Row rows[] = {
      {"inside", Square(0, 0, 10, 10), 0, true},
      {"too narrow", Square(0, 0, 10, 0.4), 0, false},
      {"too low", Square(0, 0, 0.4, 10), 0, false},
      {"left of the box", Square(0, -200, 10, -190), 0, false},
      {"shifted into the box", Square(0, -200, 10, -190), 360, true},
      {"right of the box", Square(0, 185, 10, 190), 0, false},
      {"shifted into the box from the right", Square(0, 185, 10, 190), -360, true},
  };
  for (const Row& row : rows) EXPECT_EQ(CurveIsDrawn(row.curve, row.shift, world), row.drawn) << row.what;
  EXPECT_FALSE(CurveIsDrawn(TCoastLine(), 0, world));

  TCoastLine curve;
  for (float longitude : {0.0f, 0.5f, 1.0f, 1.6f, 3.0f, 500.0f, 600.0f}) curve.AddPoint({0, longitude});
  std::vector<TScreenPoint> buffer;
  // Distance is measured from the last point kept: 3.0 lands at 366, 3 pixels past 363, and stays.
  // 500 would land at 1360 and is held at 720 + 100 = 820.
  const int kept = ReduceCurvePoints(curve, 0, world, buffer);
  // 0, 0.5 and 1.0 lie within 2 pixels of the first; 1.6 is 3.2 pixels away; 500 and 600 are
  // both pulled to 100 pixels right of the box, the second adds nothing.
  ASSERT_EQ(kept, 4);
  EXPECT_EQ(buffer[0], (TScreenPoint{360, 180}));
  EXPECT_EQ(buffer[1].x, 363);
  EXPECT_EQ(buffer[2].x, 366);
  EXPECT_EQ(buffer[3], (TScreenPoint{820, 180}));
  // The buffer has room for each point of the curve and isn't cut to the result, so just the first
  // kept entries may be used.
  EXPECT_GE(buffer.size(), curve.Points().size());
}

TEST(MapGeometry, Grid) {
  // A larger scale gets a finer grid. The values stand on both sides of each change, between 10
  // and 20 and between 50 and 60, without fixing the exact limits.
  EXPECT_EQ(GridStep(1), 15);
  EXPECT_EQ(GridStep(10), 15);
  EXPECT_EQ(GridStep(20), 5);
  EXPECT_EQ(GridStep(50), 5);
  EXPECT_EQ(GridStep(60), 1);
  const TMapGeometry world(WholeWorldView(), 720, 360);
  const std::vector<TGridLine> latitudes = LatitudeGridLines(world, 15);
  ASSERT_EQ(latitudes.size(), 13u);
  EXPECT_EQ(latitudes.front().degrees, -90);
  EXPECT_EQ(latitudes.front().label, "-90\xB0");
  for (const TGridLine& line : latitudes) EXPECT_EQ(line.solid, line.degrees == 0) << line.degrees;
  EXPECT_EQ(latitudes[6].position, 180);
  // Longitude lines: -360 .. 360 where they come near the box; solid every 12 steps.
  struct Row {
    int step;
    TMapView view;
    int solidEvery;
  };
  const Row rows[] = {{15, WholeWorldView(), 180}, {5, View(0, -30, 20, 30), 60}, {1, View(0, -5, 5, 5), 12}};
  for (const Row& row : rows) {
    const TMapGeometry geometry(row.view, 720, 360);
    for (const TGridLine& line : LongitudeGridLines(geometry, row.step)) {
      // This holds for negative degrees too, as -180 % 180 is 0. The bounds below let a line lie
      // up to 199 pixels outside the box.
      EXPECT_EQ(line.solid, line.degrees % row.solidEvery == 0) << row.step << " " << line.degrees;
      EXPECT_GE(line.position, -199);
      EXPECT_LE(line.position, 720 + 199);
    }
  }
  // Around the date line the labels stay within -179 .. 180.
  const TMapGeometry across(View(-10, 150, 10, 250), 1000, 200);
  bool sawLabel = false;
  // 195 is labelled 195 - 360 = -165, while 180 keeps its sign. sawLabel makes sure that the line
  // at 195 was there to be checked.
  for (const TGridLine& line : LongitudeGridLines(across, 15)) {
    if (line.degrees == 195) {
      EXPECT_EQ(line.label, "-165\xB0");
      sawLabel = true;
    }
    if (line.degrees == 180) {
      EXPECT_EQ(line.label, "180\xB0");
    }
  }
  EXPECT_TRUE(sawLabel);
}

// Grid labels only where they fit: each keeps its extent from the others, the solid lines'
// labels before the dotted ones.
TEST(MapGeometry, GridLabelsThatFit) {
  auto lines = [](std::initializer_list<std::pair<int, bool>> places) {
    std::vector<TGridLine> made;
    for (const auto& [position, solid] : places) made.push_back({0, position, solid, "0\xB0"});
    return made;
  };
  struct Case {
    std::vector<TGridLine> lines;
    int extent;
    std::vector<bool> kept;
  } cases[] = {
      {lines({{0, false}, {40, false}, {80, false}}), 30, {true, true, true}},      // room for all
      {lines({{0, false}, {14, false}, {28, false}, {42, false}}), 30, {true, false, false, true}},
      {lines({{0, false}, {14, true}, {28, false}, {44, false}}), 30, {false, true, false, true}},  // solid first
      {lines({{100, false}, {86, false}, {72, false}}), 20, {true, false, true}},  // falling positions
      {lines({{0, false}, {30, false}}), 30, {true, true}},                        // just touching is room
      {{}, 30, {}},
  };
  // In the third case the solid line at 14 is placed first; 0 and 28 are 14 away and lose their
  // labels, 44 is exactly 30 away and keeps its own. Distance counts in both directions, as
  // positions fall when latitudes rise.
  for (const Case& c : cases) EXPECT_EQ(GridLabelsThatFit(c.lines, c.extent), c.kept);
  // At world scale on a small box the longitudes no longer all fit, the latitudes do.
  const TMapGeometry world(TMapView{}, 360, 180);
  const std::vector<TGridLine> longitudes = LongitudeGridLines(world, GridStep(world.Scale()));
  const std::vector<bool> kept = GridLabelsThatFit(longitudes, 30);
  const auto shown = std::count(kept.begin(), kept.end(), true);
  EXPECT_GT(shown, 4);
  EXPECT_LT(shown, static_cast<long>(longitudes.size()));
}

TEST(MapGeometry, ZoomAnimationAndDrag) {
  // In twice and out twice returns to the view after the first paint.
  const int width = 1000, height = 400;
  const TMapView first = TMapGeometry(WholeWorldView(), width, height).AreaShown();
  TMapView view = first;
  // Each zoomed view goes through AreaShown, which fits it to the shape of the box, and the steps
  // must still undo each other.
  for (auto zoom : {ZoomInView, ZoomInView, ZoomOutView, ZoomOutView})
    view = TMapGeometry(zoom(view), width, height).AreaShown();
  EXPECT_NEAR(view.south, first.south, 1e-9);
  EXPECT_NEAR(view.west, first.west, 1e-9);
  EXPECT_NEAR(view.north, first.north, 1e-9);
  EXPECT_NEAR(view.east, first.east, 1e-9);
  // Zooming in stops at 0.01 degrees.
  view = View(53, 9, 54, 11);
  for (int i = 0; i < 40; ++i) view = ZoomInView(view);
  // The limit applies to the smaller side; the other stays twice as long, and the centre doesn't
  // move.
  EXPECT_NEAR(view.north - view.south, SmallestMapView, 1e-12);
  EXPECT_NEAR(view.east - view.west, 2 * SmallestMapView, 1e-12);
  EXPECT_NEAR((view.north + view.south) / 2, 53.5, 1e-9);
  EXPECT_TRUE(std::isfinite(MapScale(view, width, height)));
  EXPECT_EQ(ViewAroundPlace(53.55, 9.99), View(50.55, 6.99, 56.55, 12.99));

  const TMapView start = WholeWorldView();
  const TMapView target = View(40, 0, 50, 20);
  // Both ends must come back exactly, so that the map rests on its target. In between the edges
  // move evenly: at step 5 south is (-90 + 40) / 2 = -25 and east is (180 + 20) / 2 = 100.
  EXPECT_EQ(AnimationStepView(start, target, 0), start);
  EXPECT_EQ(AnimationStepView(start, target, 10), target);
  const TMapView middle = AnimationStepView(start, target, 5);
  EXPECT_DOUBLE_EQ(middle.south, -25);
  EXPECT_DOUBLE_EQ(middle.east, 100);

  // Dragging north beyond the pole stops at 90 and keeps the size; past 360 moves back.
  const TMapView pressed = View(60, 0, 80, 40);
  // The arguments are the view when pressed, the point pressed and the point reached; the view
  // moves against the mouse. 60 .. 80 would become 80 .. 100 and is pushed back whole to 70 .. 90.
  TMapView dragged = DragView(pressed, 70, 20, 50, 20);  // the mouse moved 20 degrees south
  EXPECT_DOUBLE_EQ(dragged.north, 90);
  EXPECT_DOUBLE_EQ(dragged.south, 70);
  dragged = DragView(View(-80, 0, -60, 40), -70, 20, -50, 20);
  EXPECT_DOUBLE_EQ(dragged.south, -90);
  EXPECT_DOUBLE_EQ(dragged.north, -70);
  // 300 .. 350 would become 320 .. 370, past 360, so both edges drop by 360 to -40 .. 10. The case
  // below mirrors it: -370 .. -320 becomes -10 .. 40.
  dragged = DragView(View(0, 300, 20, 350), 10, 320, 10, 300);  // 20 degrees further east
  EXPECT_DOUBLE_EQ(dragged.west, -40);
  EXPECT_DOUBLE_EQ(dragged.east, 10);
  dragged = DragView(View(0, -350, 20, -300), 10, -320, 10, -300);
  EXPECT_DOUBLE_EQ(dragged.west, -10);
  EXPECT_DOUBLE_EQ(dragged.east, 40);
}

TEST(MapGeometry, PlacesUnderTheMouse) {
  TFamTree tree;
  // NewLocation is given no tree and adds to the current one, so this scope must stand before the
  // first call.
  TCurrentTreeScope scope(&tree);
  TLocation* none = NewLocation("Nowhere");
  TLocation* hamburg = NewLocation("Hamburg");
  hamburg->latitude = 53.55f;
  hamburg->longitude = 9.99f;
  TLocation* honolulu = NewLocation("Honolulu");
  honolulu->latitude = 21.31f;
  honolulu->longitude = -157.86f;
  const TMapGeometry world(WholeWorldView(), 1440, 720);
  const TScreenPoint at = world.GeoToScreen(hamburg->latitude, hamburg->longitude);
  EXPECT_EQ(FindPlaceAt(tree.places, world, at.x + 4, at.y - 4), hamburg);
  EXPECT_EQ(FindPlaceAt(tree.places, world, at.x + 7, at.y), nullptr);
  EXPECT_TRUE(PlaceMarkerPoints(*none, world).empty());
  ASSERT_EQ(PlaceMarkerPoints(*hamburg, world).size(), 3u);
  // Entry 1 is the place at its own longitude, entry 2 the same place 360 degrees further east,
  // which for Honolulu is 202.14 and so within the view from 150 to 230 below.
  EXPECT_EQ(PlaceMarkerPoints(*hamburg, world)[1], at);
  // Dragged across the date line, Honolulu is found beside its repeated coastline.
  const TMapGeometry east(View(0, 150, 40, 230), 1440, 720);
  const TScreenPoint repeated = east.GeoToScreen(honolulu->latitude, honolulu->longitude + 360);
  EXPECT_EQ(FindPlaceAt(tree.places, east, repeated.x, repeated.y), honolulu);
  EXPECT_EQ(PlaceMarkerPoints(*honolulu, east)[2], repeated);
}

TEST(MapGeometry, DegreesText) {
  struct Row {
    double value;
    const char* text;
  };
  // The first letter is for values above 0, so 0 itself gets W or S. Longitudes are brought within
  // one turn first: 190 becomes -170, and -180 becomes 180 east. Rounded seconds carry, which
  // makes 10.99999 a full 11. A value that is no position, such as -1000, 1e30 or NaN, gives an
  // empty text.
  const Row rows[] = {
      {52.5, "52\xB0 30' 0\"E"},     {-0.5, "0\xB0 30' 0\"W"},      {0, "0\xB0 0' 0\"W"},
      {-1000, ""},                   {190, "170\xB0 0' 0\"W"},      {-180, "180\xB0 0' 0\"E"},
      {10.9999999, "11\xB0 0' 0\"E"}, {10.99999, "11\xB0 0' 0\"E"}, {45.25, "45\xB0 15' 0\"E"},
      {1e30, ""},                    {std::numeric_limits<double>::quiet_NaN(), ""},
  };
  for (const Row& row : rows) EXPECT_EQ(FormatDegrees("E", "W", row.value), row.text) << row.value;
  EXPECT_EQ(FormatDegrees("N", "S", 52.5), "52\xB0 30' 0\"N");
  EXPECT_EQ(FormatDegrees("N", "S", 0), "0\xB0 0' 0\"S");
  // 59.9999 minutes: the seconds round to 60 and carry.
  EXPECT_EQ(FormatDegrees("N", "S", 12 + 59.9999 / 60), "13\xB0 0' 0\"N");
}

// A marker is named by its place's name; a place without one, by its coordinates.
TEST(MapGeometry, MarkerTextOfPlacesWithAndWithoutName) {
  TLocation named;
  named.name = "Paris";
  named.latitude = 48.8566f;
  named.longitude = 2.3522f;
  EXPECT_EQ(PlaceMarkerText(named), "Paris");
  TLocation nameless;
  // Latitude comes first in the text, and the minus turns into S: 0.5 degrees are the 30 minutes,
  // 0.25 the 15.
  nameless.latitude = -33.5f;
  nameless.longitude = 151.25f;
  EXPECT_EQ(PlaceMarkerText(nameless), "33\xB0 30' 0\"S : 151\xB0 15' 0\"E");
}
