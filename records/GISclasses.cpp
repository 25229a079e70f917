/*
 * Unpacks map curves from a compact byte format into latitude and longitude points and keeps them
 * in an ordered set of layers. LoadFromResource fetches built-in bytes and hands them to
 * LoadFromBytes, which reads layer headers and curve records; AddChainCurve then walks the
 * direction steps of a curve, and AddPoint collects the points and widens the bounds. The last
 * layer is the grid, and inserting, finding and freeing layers rely on that position. The program
 * shares one set through GIS().
 */
#include "records/GISclasses.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace {

// Curve count at 0 (4 bytes), name at 4 (16 bytes), colour at 20 (4 bytes).
constexpr std::size_t LayerHeaderSize = 24;
// Latitude, longitude and divisor (12 bytes), the closed flag (1) and the step count (4). The
// steps follow, one byte each.
constexpr std::size_t CurveRecordSize = 17;
constexpr std::size_t LayerNameSize = 16;

// Lowest byte first, whatever the machine's own order; the bytes 44, 1, 0, 0 give 44 + 256 = 300.
// Reading byte by byte also allows unaligned positions, which 17-byte records produce.
std::int32_t ReadInt32(const std::uint8_t* bytes) {
  std::uint32_t value = std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 | std::uint32_t{bytes[2]} << 16 |
                        std::uint32_t{bytes[3]} << 24;
  std::int32_t result;
  std::memcpy(&result, &value, sizeof result);
  return result;
}

float ReadFloat(const std::uint8_t* bytes) {
  std::uint32_t value = std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 | std::uint32_t{bytes[2]} << 16 |
                        std::uint32_t{bytes[3]} << 24;
  float result;
  std::memcpy(&result, &value, sizeof result);
  return result;
}

TChainDirections MakeDirections(int directionBits) {
  TChainDirections directions;
  const int count = 1 << directionBits;
  directions.sine.resize(static_cast<std::size_t>(count));
  directions.cosine.resize(static_cast<std::size_t>(count));
  for (int k = 0; k < count; ++k) {
    // Six bits give 64 directions, so k = 16 is a quarter turn: sine 1, cosine about 0.
    double angle = static_cast<double>(k) / count * 2 * std::numbers::pi;
    directions.sine[static_cast<std::size_t>(k)] = static_cast<float>(std::sin(angle));
    directions.cosine[static_cast<std::size_t>(k)] = static_cast<float>(std::cos(angle));
  }
  return directions;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Curves and layers

void TCoastLine::AddPoint(const TLatLon& point) {
  points_.push_back(point);
  minLatitude = std::min<double>(minLatitude, point.latitude);
  maxLatitude = std::max<double>(maxLatitude, point.latitude);
  minLongitude = std::min<double>(minLongitude, point.longitude);
  maxLongitude = std::max<double>(maxLongitude, point.longitude);
}

const TLatLon& TCoastLine::GetItem(int index) const {
  if (index < 0 || index >= Count()) throw EListIndexError(index);
  return points_[static_cast<std::size_t>(index)];
}

// Fewer than two points count as closed. The exact comparison works for chain curves because
// AddChainCurve repeats the start point unchanged.
bool TCoastLine::IsClosed() const {
  if (points_.size() < 2) return true;
  return points_.front().latitude == points_.back().latitude && points_.front().longitude == points_.back().longitude;
}

const TChainDirections& ChainDirections(int directionBits) {
  // Built once, on the first call, and indexed by the number of bits. Entry 0 stays empty, and the
  // clamp below keeps requests away from it.
  static const std::array<TChainDirections, 8> tables = [] {
    std::array<TChainDirections, 8> made;
    for (int bits = 1; bits < 8; ++bits) made[static_cast<std::size_t>(bits)] = MakeDirections(bits);
    return made;
  }();
  return tables[static_cast<std::size_t>(std::clamp(directionBits, 1, 7))];
}

TCoastLine* TGISLayer::AddChainCurve(bool closed, int stepCount, int directionBits, const std::uint8_t* steps,
                                     float divisor, float latitude, float longitude) {
  directionBits = std::clamp(directionBits, 1, 7);
  const TChainDirections& directions = ChainDirections(directionBits);
  auto curve = std::make_unique<TCoastLine>();
  // The running position is kept in double, so rounding a stored point to float does not add up
  // along the curve.
  double runningLatitude = latitude;
  double runningLongitude = longitude;
  curve->AddPoint({latitude, longitude});
  for (int i = 0; i < stepCount; ++i) {
    ApplyChainStep(directions, directionBits, steps[i], divisor, runningLatitude, runningLongitude);
    curve->AddPoint({static_cast<float>(runningLatitude), static_cast<float>(runningLongitude)});
  }
  // A closed curve of 10 steps ends up with 12 points: the start, the 10 steps and the start
  // again.
  if (closed) curve->AddPoint({latitude, longitude});
  return curves.Add(std::move(curve));
}

// ---------------------------------------------------------------------------------------
// The layer set

TGIS::TGIS() {
  auto grid = std::make_unique<TGISLayer>();
  grid->name = "Grid";
  grid->color = 0x808080;
  grid->grid = true;
  grid->visible = false;
  layers.Add(std::move(grid));
}

TGISLayer* TGIS::InsertLayer(std::unique_ptr<TGISLayer> layer) {
  // Inserts just before the grid: with three layers the index is 2 and the grid moves to 3. An
  // empty set gives index 0.
  return layers.Insert(std::max(0, layers.Count() - 1), std::move(layer));
}

bool TGIS::LoadFromResource(AnsiView name) {
  std::span<const std::uint8_t> bytes = BuiltInData(name);
  if (bytes.empty()) return false;
  LoadFromBytes(bytes);
  return true;
}

bool TGIS::LoadFromBytes(std::span<const std::uint8_t> bytes) {
  const std::uint8_t* data = bytes.data();
  const std::size_t size = bytes.size();
  std::size_t position = 0;
  while (position < size) {
    if (size - position < LayerHeaderSize) return false;
    const std::int32_t count = ReadInt32(data + position);
    // Dividing the remaining bytes avoids an overflow in a multiplication. With 100 bytes after
    // the header at most 5 curves can follow.
    if (count < 0 || static_cast<std::size_t>(count) > (size - position - LayerHeaderSize) / CurveRecordSize)
      return false;
    const char* name = reinterpret_cast<const char*>(data + position + 4);
    auto layer = std::make_unique<TGISLayer>();
    // A name that fills its 16 bytes has no terminating zero, so the length is bounded.
    layer->name.assign(name, strnlen(name, LayerNameSize));
    layer->color = static_cast<std::uint32_t>(ReadInt32(data + position + 20));
    TGISLayer* added = InsertLayer(std::move(layer));
    position += LayerHeaderSize;
    for (std::int32_t i = 0; i < count; ++i) {
      if (size - position < CurveRecordSize) return false;
      const std::uint8_t* record = data + position;
      const float latitude = ReadFloat(record);
      const float longitude = ReadFloat(record + 4);
      const float divisor = ReadFloat(record + 8);
      const bool closed = record[12] != 0;
      const std::int32_t stepCount = ReadInt32(record + 13);
      // The steps must fit in the bytes after the record, since AddChainCurve reads them without a
      // check of its own.
      if (stepCount < 0 || static_cast<std::size_t>(stepCount) > size - position - CurveRecordSize) return false;
      if (!std::isfinite(divisor) || divisor == 0 || !std::isfinite(latitude) || !std::isfinite(longitude))
        return false;
      added->AddChainCurve(closed, stepCount, 6, record + CurveRecordSize, divisor, latitude, longitude);
      position += CurveRecordSize + static_cast<std::size_t>(stepCount);
    }
  }
  return true;
}

int TGIS::MaxCurvePoints() const {
  int largest = 0;
  for (const TGISLayer* layer : layers)
    for (const TCoastLine* curve : layer->curves) largest = std::max(largest, curve->Count());
  return largest;
}

// Deletes from the front until one layer is left, which is the grid because InsertLayer keeps it
// last.
void TGIS::FreeLoadedLayers() {
  while (layers.Count() > 1) layers.Delete(0);
}

TGISLayer* TGIS::GridLayer() const { return layers.Empty() ? nullptr : layers.GetItem(layers.Count() - 1); }

TGIS& GIS() {
  static TGIS set;
  return set;
}
