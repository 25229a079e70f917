/*
 * Checks how coastline bytes become layers of curves. TData assembles little-endian input by hand,
 * which TGIS::LoadFromBytes decodes into layers placed before the grid layer; other tests feed
 * step bytes straight to AddChainCurve. A set owns its grid layer from the start, and that layer
 * must stay last after loading, after damaged input and after the loaded layers are freed.
 * Decoding stops at the first bad record but keeps the layers and curves finished before it.
 */
#include "records/GISclasses.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

namespace {

// Little-endian data built by hand.
class TData {
 public:
  // Shifting an unsigned copy puts the lowest byte first on any host: 1 becomes 01 00 00 00.
  // Returning the object lets records be chained.
  TData& Int(std::int32_t value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
    return *this;
  }
  // Writes the float's own four bytes by way of Int, so both share one byte order.
  TData& Float(float value) {
    std::int32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return Int(bits);
  }
  // A layer header takes 24 bytes: the count, 16 name bytes and the colour. Short names are padded
  // with zeros, longer ones are cut, and a name of 16 or more leaves no terminating zero. The
  // count is written as given and not checked against the curves that follow, which lets tests
  // announce more curves than they write.
  TData& Layer(std::int32_t count, const char* name, std::uint32_t color = 0x808000) {
    Int(count);
    char field[16] = {};
    std::memcpy(field, name, std::min<std::size_t>(std::strlen(name), sizeof field));
    bytes.insert(bytes.end(), field, field + sizeof field);
    return Int(static_cast<std::int32_t>(color));
  }
  // A curve record takes 17 bytes before its steps: three floats, the closed flag and the number
  // of steps. Each step is one further byte.
  TData& Curve(float latitude, float longitude, float divisor, bool closed, std::vector<std::uint8_t> steps) {
    Float(latitude).Float(longitude).Float(divisor);
    bytes.push_back(closed ? 1 : 0);
    Int(static_cast<std::int32_t>(steps.size()));
    bytes.insert(bytes.end(), steps.begin(), steps.end());
    return *this;
  }
  // A view into the bytes, valid only while this object lives and nothing more is appended.
  std::span<const std::uint8_t> Span() const { return bytes; }

  std::vector<std::uint8_t> bytes;
};

// Counts the grid layer too, so the expected numbers below rely on the grid holding no curves.
int LoadedCurves(const TGIS& set) {
  int curves = 0;
  for (const TGISLayer* layer : set.layers) curves += layer->curves.Count();
  return curves;
}

}  // namespace

TEST(GISclasses, StepBytesMoveByTheDirectionTable) {
  struct Row {
    std::uint8_t step;
    double latitude;
    double longitude;
  };
  const double unit = 1.0 / 60;
  // The low six bits pick one of 64 directions, counted anticlockwise from east, and the high two
  // bits give the length minus 1. So 16 is a quarter turn, north, with length 1, while 255 = 3 *
  // 64 + 63 is direction 63 with length 4. The divisor 60 makes one unit 1/60 degree.
  const Row rows[] = {
      {0, 0, unit},
      {16, unit, 0},
      {32, 0, -unit},
      {48, -unit, 0},
      {255, 4 * std::sin(63.0 / 64 * 2 * M_PI) * unit, 4 * std::cos(63.0 / 64 * 2 * M_PI) * unit},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(int{row.step});
    TGISLayer layer;
    TCoastLine* curve = layer.AddChainCurve(false, 1, 6, &row.step, 60, 10, 20);
    // The start is point 0, so a single step makes two points.
    ASSERT_EQ(curve->Count(), 2);
    EXPECT_NEAR(curve->GetItem(1).latitude, 10 + row.latitude, 1e-5);
    EXPECT_NEAR(curve->GetItem(1).longitude, 20 + row.longitude, 1e-5);
  }
  // 255 goes just south of east.
  TGISLayer layer;
  const std::uint8_t step = 255;
  const TCoastLine* curve = layer.AddChainCurve(false, 1, 6, &step, 60, 0, 0);
  // Direction 63 is about 5.6 degrees short of a full turn: four units give roughly 0.39 units
  // south and 3.98 units east, hence the limit of 3.9.
  EXPECT_LT(curve->GetItem(1).latitude, 0);
  EXPECT_GT(curve->GetItem(1).longitude, 3.9f / 60);
}

TEST(GISclasses, CurvesKeepTheirBoxAndKnowWhetherTheyAreClosed) {
  TGISLayer layer;
  // With no steps the null pointer is allowed. A closed curve still gets its start and a closing
  // point, so it has two points.
  const TCoastLine* empty = layer.AddChainCurve(true, 0, 6, nullptr, 60, 5, 6);
  EXPECT_EQ(empty->Count(), 2);
  EXPECT_TRUE(empty->IsClosed());
  const std::uint8_t steps[] = {0, 16};
  const TCoastLine* open = layer.AddChainCurve(false, 2, 6, steps, 60, 5, 6);
  EXPECT_EQ(open->Count(), 3);
  EXPECT_FALSE(open->IsClosed());
  // The steps go east and then north, so the start is the lower corner of the box and the last
  // point the upper one.
  EXPECT_DOUBLE_EQ(open->minLatitude, 5);
  EXPECT_DOUBLE_EQ(open->minLongitude, 6);
  EXPECT_NEAR(open->maxLatitude, 5 + 1.0 / 60, 1e-6);
  EXPECT_NEAR(open->maxLongitude, 6 + 1.0 / 60, 1e-6);
  TCoastLine fresh;
  EXPECT_TRUE(fresh.IsClosed());
  // An empty curve has an inverted box: the minimum lies above every real latitude and the maximum
  // below every real longitude, so the first point can replace both.
  EXPECT_EQ(fresh.minLatitude, 95);
  EXPECT_EQ(fresh.maxLongitude, -190);
  EXPECT_THROW(fresh.GetItem(0), EListIndexError);
}

TEST(GISclasses, LayersLoadBeforeTheGrid) {
  TGIS set;
  ASSERT_EQ(set.layers.Count(), 1);
  EXPECT_EQ(set.GridLayer()->name, "Grid");
  EXPECT_EQ(set.GridLayer()->color, 0x808080u);
  EXPECT_FALSE(set.GridLayer()->visible);
  EXPECT_EQ(set.MaxCurvePoints(), 0);
  TData data;
  data.Layer(2, "first", 0x0000FF).Curve(1, 2, 60, true, {0, 16, 32}).Curve(3, 4, 60, false, {0});
  // This name fills all 16 bytes of its field, so the reader must not depend on a terminating
  // zero.
  data.Layer(1, "sixteen-letters!").Curve(5, 6, 60, true, {0, 0, 0, 0, 0, 0});
  EXPECT_TRUE(set.LoadFromBytes(data.Span()));
  ASSERT_EQ(set.layers.Count(), 3);
  EXPECT_EQ(set.layers.GetItem(0)->name, "first");
  EXPECT_EQ(set.layers.GetItem(0)->color, 0x0000FFu);
  EXPECT_TRUE(set.layers.GetItem(0)->visible);
  EXPECT_FALSE(set.layers.GetItem(0)->shadow);
  EXPECT_EQ(set.layers.GetItem(1)->name, "sixteen-letters!");
  EXPECT_TRUE(set.layers.GetItem(2)->grid);
  EXPECT_EQ(set.layers.GetItem(0)->curves.Count(), 2);
  // The longest curve has 6 steps plus its start and its closing point; the other two have 5 and 2
  // points.
  EXPECT_EQ(set.MaxCurvePoints(), 8);
  set.FreeLoadedLayers();
  ASSERT_EQ(set.layers.Count(), 1);
  EXPECT_TRUE(set.GridLayer()->grid);
  EXPECT_FALSE(set.LoadFromResource("NOTHING"));
}

TEST(GISclasses, DamagedDataKeepsWhatWasDecodedBefore) {
  TData good;
  good.Layer(1, "good").Curve(1, 2, 60, true, {0, 16});
  struct Row {
    const char* what;
    TData tail;
    int layers;  // loaded, without the grid
    int curves;
  };
  std::vector<Row> rows;
  // Each row starts from a copy of the good layer and then appends its damage. The expected
  // numbers therefore include that one layer and its one curve.
  auto add = [&rows, &good](const char* what, const std::function<void(TData&)>& build, int layers, int curves) {
    Row row{what, good, layers, curves};
    build(row.tail);
    rows.push_back(std::move(row));
  };
  // Only 8 of a header's 24 bytes are there, so no second layer appears.
  add("cut inside a header", [](TData& d) { d.Int(1).Int(0); }, 1, 1);
  // Four floats are 16 bytes, one short of a curve record. The layer stays with the curve read
  // before them.
  add("cut inside a curve record",
      [](TData& d) { d.Layer(2, "cut").Curve(1, 2, 60, true, {0, 16}).Float(1).Float(2).Float(3).Float(4); }, 2, 2);
  // Three steps are announced but two remain. The layer is kept without the incomplete curve.
  add("cut inside the steps", [](TData& d) { d.Layer(1, "cut").Curve(1, 2, 60, true, {0, 0, 0}); d.bytes.pop_back(); }, 2, 1);
  // A bad count rejects the whole layer, even though its header and a usable curve follow.
  add("negative count", [](TData& d) { d.Layer(-1, "neg").Curve(1, 2, 60, true, {0}); }, 1, 1);
  // A million curves cannot fit into the 18 bytes left, so the layer is refused before it is
  // added, although its first curve could be read.
  add("count beyond the data", [](TData& d) { d.Layer(1000000, "big").Curve(1, 2, 60, true, {0}); }, 1, 1);
  add("negative steps", [](TData& d) { d.Layer(1, "neg").Float(1).Float(2).Float(60); d.bytes.push_back(1); d.Int(-5); }, 2, 1);
  add("divisor 0", [](TData& d) { d.Layer(2, "zero").Curve(1, 2, 60, true, {0}).Curve(1, 2, 0, true, {0}); }, 2, 2);
  add("divisor not a number", [](TData& d) { d.Layer(1, "nan").Curve(1, 2, std::numeric_limits<float>::quiet_NaN(), true, {0}); }, 2, 1);
  add("start not finite", [](TData& d) { d.Layer(1, "inf").Curve(std::numeric_limits<float>::infinity(), 2, 60, true, {0}); }, 2, 1);
  // The only undamaged row: a count of 0 is valid, and the name is merely cut to its field.
  add("name without end", [](TData& d) { d.Layer(0, "0123456789abcdefXYZ"); }, 2, 1);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    TGIS set;
    const bool whole = set.LoadFromBytes(row.tail.Span());
    EXPECT_EQ(whole, std::string(row.what) == "name without end");
    EXPECT_EQ(set.layers.Count() - 1, row.layers);
    EXPECT_EQ(LoadedCurves(set), row.curves);
    // The grid must be last even when loading stopped halfway.
    EXPECT_TRUE(set.layers.GetItem(set.layers.Count() - 1)->grid);
  }
  TGIS named;
  TData unended;
  unended.Layer(0, "0123456789abcdefXYZ");
  EXPECT_TRUE(named.LoadFromBytes(unended.Span()));
  EXPECT_EQ(named.layers.GetItem(0)->name, "0123456789abcdef");
  TGIS set;
  // Empty input counts as complete and adds no layer.
  EXPECT_TRUE(set.LoadFromBytes({}));
  EXPECT_EQ(set.layers.Count(), 1);
}
