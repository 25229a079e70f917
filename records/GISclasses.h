#pragma once
// The coastline layers of the world map: outline curves of land and water decoded from
// chain-coded data, the layer set with its latitude/longitude grid, and the encoder that
// turns outline rings into that data (used by the developer tool coastline-pack).
//
// The data is a sequence of layer blocks up to its end, all numbers little-endian:
//   layer header, 24 bytes: int32 curve count, 16 bytes name (ended by a zero byte, or at 16),
//                           int32 colour (a Windows colour value, $00BBGGRR)
//   curve record, 17 bytes: float latitude, float longitude (the first point, degrees),
//                           float divisor (step units per degree), byte closed flag,
//                           int32 step count n; then n step bytes
// A step byte b moves (b >> 6) + 1 units in direction b & 63, whose angle is d / 64 x 2 pi
// counted from east towards north.
#include "model/AnsiString.h"
#include "model/GEDCOMclasses_Lists.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

struct TLatLon {
  float latitude = 0;
  float longitude = 0;
};

class TCoastLine {
 public:
  // Appends the point and widens the bounding box.
  void AddPoint(const TLatLon& point);
  int Count() const { return static_cast<int>(points_.size()); }
  // EListIndexError outside 0..Count-1.
  const TLatLon& GetItem(int index) const;
  const std::vector<TLatLon>& Points() const { return points_; }
  // True with fewer than two points, or when the first and last points are equal.
  bool IsClosed() const;

  // The bounding box; a curve without points has the box that its first point replaces.
  double minLatitude = 95;
  double minLongitude = 190;
  double maxLatitude = -95;
  double maxLongitude = -190;

 private:
  std::vector<TLatLon> points_;
};

class TCurves : public TOwnList<TCoastLine> {};

class TGISLayer {
 public:
  AnsiString name;
  bool visible = true;
  std::uint32_t color = 0;  // a Windows colour value
  bool shadow = false;      // polygons get a drop shadow
  bool grid = false;        // the latitude/longitude grid, which has no curves
  TCurves curves;

  // Decodes one chain-coded curve and appends it: the steps move from the start point by
  // (b >> directionBits) + 1 units in direction b & (2^directionBits - 1), divisor units per
  // degree; a closed curve gets a copy of its first point at the end. directionBits is 1 to 7.
  TCoastLine* AddChainCurve(bool closed, int stepCount, int directionBits, const std::uint8_t* steps, float divisor,
                            float latitude, float longitude);
};

class TGisLayers : public TOwnList<TGISLayer> {};

class TGIS {
 public:
  // The set starts with its grid layer "Grid": grey ($808080), grid flag set, hidden.
  TGIS();

  TGisLayers layers;

  // Inserts the layer before the last one, so that the grid stays last.
  TGISLayer* InsertLayer(std::unique_ptr<TGISLayer> layer);
  // Decodes the built-in data of that name (BuiltInData); false when there is none.
  bool LoadFromResource(AnsiView name);
  // Decodes every layer block of the bytes into new layers (visible, no shadow) before the
  // grid. Nothing is trusted: a header or curve record cut off by the end, a negative count
  // or step count, a count larger than the bytes left, or a divisor or first point that is
  // not a finite number (a divisor of 0 included) ends the decoding, and the layers and
  // curves decoded before it stay. True when the bytes were decoded to their end.
  bool LoadFromBytes(std::span<const std::uint8_t> bytes);
  // The largest number of points of any curve of any layer (0 without curves).
  int MaxCurvePoints() const;
  // Frees every layer but the last (the grid).
  void FreeLoadedLayers();
  TGISLayer* GridLayer() const;
};

// The program's layer set.
TGIS& GIS();

// Built-in data compiled into the program: "MAP" is the coastline data. An unknown name
// gives an empty span.
std::span<const std::uint8_t> BuiltInData(AnsiView name);

// ---------------------------------------------------------------------------------------
// Chain code arithmetic, shared by the decoder and the encoder so that both move alike.

// sin and cos of k / 2^bits x 2 pi as 32-bit floats, k = 0 .. 2^bits - 1.
struct TChainDirections {
  std::vector<float> sine;
  std::vector<float> cosine;
};
const TChainDirections& ChainDirections(int directionBits);
// Moves the running position by one step byte.
inline void ApplyChainStep(const TChainDirections& directions, int directionBits, std::uint8_t step, double divisor,
                           double& latitude, double& longitude) {
  const int direction = step & ((1 << directionBits) - 1);
  const int length = (step >> directionBits) + 1;
  latitude += length * static_cast<double>(directions.sine[static_cast<std::size_t>(direction)]) / divisor;
  longitude += length * static_cast<double>(directions.cosine[static_cast<std::size_t>(direction)]) / divisor;
}

// ---------------------------------------------------------------------------------------
// The encoder

// One outline ring: points as (longitude, latitude) in degrees, as geographic data gives
// them; the last point may repeat the first.
struct TGeoPoint {
  double longitude = 0;
  double latitude = 0;
};
using TGeoRing = std::vector<TGeoPoint>;
// A polygon: its outer ring, then its holes.
using TGeoPolygon = std::vector<TGeoRing>;

struct TCoastlineEncodeOptions {
  float divisor = 60;      // step units per degree
  double tolerance = 2;    // the largest distance of a decoded point from the outline, in units
};

// Summary of an encoding, for the tool's report.
struct TCoastlineLayerReport {
  AnsiString name;
  int curves = 0;
  std::int64_t steps = 0;
};
struct TCoastlineReport {
  std::vector<TCoastlineLayerReport> layers;
  std::size_t bytes = 0;
  std::int64_t longestCurve = 0;  // steps
  double largestDistance = 0;     // degrees: a decoded point from its source outline
  int ringsLeftOut = 0;           // rings smaller than one step
};

// The layer names and the colour the encoder writes.
inline constexpr std::array<const char*, 4> CoastlineLayerNames = {"land", "lakes", "lake islands", "ponds"};
constexpr std::uint32_t CoastlineLayerColor = 0x808000;

// Encodes polygons into the data format: the level of each ring by containment (an outer ring
// inside no hole is land, a hole a lake, an outer ring inside a hole an island in a lake, a
// hole of such an island a pond), unwrapped longitudes (rings that go round a pole are closed
// along latitude -90 or +90), chain code within the tolerance, every curve closed, the largest
// curves first, four layer blocks in that order. The same input gives the same bytes.
std::vector<std::uint8_t> EncodeCoastline(const std::vector<TGeoPolygon>& polygons,
                                          const TCoastlineEncodeOptions& options = {},
                                          TCoastlineReport* report = nullptr);
// One ring with its level: 1 land, 2 a lake, 3 an island in a lake, 4 a pond on such an island.
struct TLevelledRing {
  int level = 1;
  TGeoRing ring;
};
// Encodes rings whose levels are known, as EncodeCoastline does (a level outside 1 .. 4 counts
// as the nearest of them).
std::vector<std::uint8_t> EncodeCoastlineRings(const std::vector<TLevelledRing>& rings,
                                               const TCoastlineEncodeOptions& options = {},
                                               TCoastlineReport* report = nullptr);
// Joins shoreline pieces cut at the edges of tiles, as a binned shoreline data set hands them
// out, into rings: a piece goes on with the first unused piece of its level that starts where
// it ends (longitudes alike modulo 360, so a ring crosses the date line; within a millionth of
// a degree) until the ring is back at its first point; a piece whose ends meet is a ring of
// its own. A ring that finds no way on ends where its last piece stops (the encoder closes it)
// and is counted in `unjoined`. Rings come in the order of their first pieces.
std::vector<TLevelledRing> JoinShorePieces(const std::vector<TLevelledRing>& pieces, int* unjoined = nullptr);
// The level (1 to 4) of every ring, in the order of the polygons and their rings.
std::vector<int> CoastlineRingLevels(const std::vector<TGeoPolygon>& polygons);
// A ring with its longitudes unwrapped (consecutive points less than 180 degrees apart) and,
// when it goes round a pole, closed along that pole's latitude; without a repeated last point.
TGeoRing UnwrapRing(const TGeoRing& ring);
// The distance of a point from a closed ring's outline, in degrees of the plane (longitude and
// latitude as they stand).
double DistanceFromRing(const TGeoRing& ring, double longitude, double latitude);
// True when the point lies inside the closed ring (even-odd rule on the plane).
bool RingContains(const TGeoRing& ring, double longitude, double latitude);
