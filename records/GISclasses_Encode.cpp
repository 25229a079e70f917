// The coastline encoder: outline rings in, layer blocks of chain code out. The encoder moves
// with the decoder's own arithmetic (its direction tables, its running position in doubles),
// so what it checks against the outline is exactly what the map will draw.
#include "records/GISclasses.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <tuple>

namespace {

// Six direction bits leave the top two bits of a step byte for the length, stored less one, which
// is why a step is 1 to 4 units long. Length 3 in direction 16 (north) packs as (2 << 6) | 16 =
// 144.
constexpr int DirectionBits = 6;
constexpr int DirectionCount = 1 << DirectionBits;
constexpr int MaximumLength = 4;

double Distance(double x1, double y1, double x2, double y2) { return std::hypot(x1 - x2, y1 - y2); }

// The outline as a polyline in step units (x = longitude, y = latitude, times the divisor),
// closed back to its first point, with the arc length at the start of every segment.
class TOutline {
 public:
  // The first point is appended again so that the way back to it is a segment like the others. A
  // ring (0,0), (1,0), (1,1) with divisor 60 gets the starts 0, 60, 120 and about 204.9, the last
  // being the full length.
  TOutline(const TGeoRing& ring, double divisor) {
    for (const TGeoPoint& point : ring) points_.push_back({point.longitude * divisor, point.latitude * divisor});
    if (!points_.empty()) points_.push_back(points_.front());
    starts_.push_back(0);
    for (std::size_t i = 1; i < points_.size(); ++i)
      starts_.push_back(starts_.back() + Distance(points_[i - 1].x, points_[i - 1].y, points_[i].x, points_[i].y));
  }
  double Length() const { return starts_.back(); }
  std::size_t Segments() const { return points_.size() < 2 ? 0 : points_.size() - 1; }

  // The nearest point of the outline to (x, y) whose arc length lies from `from` to `to`:
  // its arc length and distance. `segment` is a segment at or before `from`.
  void Nearest(double x, double y, double from, double to, std::size_t segment, double& at, double& distance) const {
    // When no segment falls in the range, the distance stays infinite, so a caller that compares
    // it with a tolerance rejects the point.
    at = from;
    distance = std::numeric_limits<double>::infinity();
    // The starts never decrease, so the scan can stop at the first segment that begins beyond
    // `to`.
    for (std::size_t i = segment; i < Segments() && starts_[i] <= to; ++i) {
      const double length = starts_[i + 1] - starts_[i];
      if (starts_[i + 1] < from) continue;
      const TPoint& a = points_[i];
      const TPoint& b = points_[i + 1];
      double t = 0;
      if (length > 0) t = ((x - a.x) * (b.x - a.x) + (y - a.y) * (b.y - a.y)) / (length * length);
      // The projection is confined to the part of the segment inside the range: for a segment
      // starting at 10 with length 20 and a range of 15 to 20, t runs from 0.25 to 0.5. A segment
      // of length zero counts as its single point, t = 0.
      const double low = length > 0 ? std::max(0.0, (from - starts_[i]) / length) : 0;
      const double high = length > 0 ? std::min(1.0, (to - starts_[i]) / length) : 0;
      // std::clamp requires low <= high, so an empty part is passed over first.
      if (low > high) continue;
      t = std::clamp(t, low, high);
      const double px = a.x + t * (b.x - a.x);
      const double py = a.y + t * (b.y - a.y);
      const double d = Distance(x, y, px, py);
      // The strict comparison keeps the earlier arc length when two places are equally near.
      if (d < distance) {
        distance = d;
        at = starts_[i] + t * length;
      }
    }
  }
  // The point at an arc length; `segment` is a segment at or before it.
  void PointAt(double at, std::size_t segment, double& x, double& y) const {
    std::size_t i = SegmentAt(at, segment);
    const double length = starts_[i + 1] - starts_[i];
    const double t = length > 0 ? std::clamp((at - starts_[i]) / length, 0.0, 1.0) : 0;
    x = points_[i].x + t * (points_[i + 1].x - points_[i].x);
    y = points_[i].y + t * (points_[i + 1].y - points_[i].y);
  }
  // The segment that holds the arc length (the last one at the end).
  std::size_t SegmentAt(double at, std::size_t from) const {
    // The search only goes forward, so `from` must not lie beyond the wanted segment. An arc
    // length exactly on a corner belongs to the segment that starts there, and segments of length
    // zero are stepped over.
    std::size_t i = from;
    while (i + 1 < Segments() && starts_[i + 1] <= at) ++i;
    return i;
  }

 private:
  struct TPoint {
    double x;
    double y;
  };
  std::vector<TPoint> points_;
  std::vector<double> starts_;
};

// The result of EncodeRing: the start point already rounded to the floats of the curve record, and
// the step bytes as they are written.
struct TEncodedCurve {
  int level = 1;
  float latitude = 0;
  float longitude = 0;
  std::vector<std::uint8_t> steps;
  double largestDistance = 0;  // units
  std::size_t order = 0;       // input order, for equal sizes
};

// Chain-codes one unwrapped ring. Answers false for a ring smaller than one step.
bool EncodeRing(const TGeoRing& ring, double divisor, double tolerance, TEncodedCurve& curve) {
  if (ring.size() < 2) return false;
  // The extents start inverted and infinite, so the first point sets all four.
  double minX = std::numeric_limits<double>::infinity(), maxX = -minX, minY = minX, maxY = -minX;
  for (const TGeoPoint& point : ring) {
    minX = std::min(minX, point.longitude * divisor);
    maxX = std::max(maxX, point.longitude * divisor);
    minY = std::min(minY, point.latitude * divisor);
    maxY = std::max(maxY, point.latitude * divisor);
  }
  // Both extents must be under one unit for a ring to be left out. With divisor 60, a ring of 0.01
  // by 0.01 degrees spans 0.6 units and is dropped, while a long thin one is kept.
  if (maxX - minX < 1 && maxY - minY < 1) return false;

  const TOutline outline(ring, divisor);
  const TChainDirections& directions = ChainDirections(DirectionBits);
  // The record stores the start as floats, so the walk begins at the rounded values; starting at
  // the exact point would shift every checked position against the decoded one.
  curve.latitude = static_cast<float>(ring.front().latitude);
  curve.longitude = static_cast<float>(ring.front().longitude);
  const double startX = static_cast<double>(curve.longitude) * divisor;
  const double startY = static_cast<double>(curve.latitude) * divisor;
  double latitude = curve.latitude;
  double longitude = curve.longitude;
  // `at` is the arc length reached so far and `segment` the segment that holds it. They move
  // together and never backwards, which lets each search begin where the last one ended.
  double at = 0;
  std::size_t segment = 0;
  const double total = outline.Length();
  // How far ahead on the outline a step may be matched: the longest step, the tolerance at both of
  // its ends, and 2 units to spare, so 10 units at tolerance 2. Without the limit, a point could
  // be matched to a much later stretch that happens to pass close by, cutting off what lies
  // between.
  const double window = MaximumLength + 2 * tolerance + 2;
  // A safe bound on the steps: every step advances along the outline or nears the start.
  const std::size_t limit = static_cast<std::size_t>(total) * 4 + 1000;

  // Positions are measured after rounding to float, as the decoded points are stored, while the
  // running position stays in doubles so that the rounding does not add up from step to step.
  auto unitsOf = [divisor](double lat, double lon, double& x, double& y) {
    x = static_cast<double>(static_cast<float>(lon)) * divisor;
    y = static_cast<double>(static_cast<float>(lat)) * divisor;
  };
  while (curve.steps.size() < limit) {
    double x = 0, y = 0;
    unitsOf(latitude, longitude, x, y);
    // The second condition matters for short outlines: with a length of 8 and a window of 10, the
    // start itself is within the window of the end, and the walk would stop before its first step.
    const bool nearEnd = total - at <= window && at >= total / 2;
    // A gap of up to one unit is left here, because the closed flag makes the decoder add a copy
    // of the first point.
    if (nearEnd && Distance(x, y, startX, startY) <= 1) break;
    // Each step that keeps the point within the tolerance of the outline is a candidate; the
    // one that gets furthest along the outline wins.
    int best = -1;
    // Starting below zero lets a candidate at arc length 0 count. The margin used below makes near
    // ties go to the one tried first, that is, to the longer step and then the lower direction.
    double bestAt = -1;
    double bestDistance = 0;
    for (int length = MaximumLength; length >= 1; --length) {
      for (int direction = 0; direction < DirectionCount; ++direction) {
        const std::uint8_t step = static_cast<std::uint8_t>(((length - 1) << DirectionBits) | direction);
        double lat = latitude, lon = longitude;
        ApplyChainStep(directions, DirectionBits, step, divisor, lat, lon);
        double cx = 0, cy = 0;
        unitsOf(lat, lon, cx, cy);
        double candidateAt = 0, distance = 0;
        // Searching from `at` onwards means that a candidate cannot be credited with a stretch
        // already passed.
        outline.Nearest(cx, cy, at, std::min(total, at + window), segment, candidateAt, distance);
        if (distance > tolerance) continue;
        if (candidateAt > bestAt + 1e-9) {
          best = step;
          bestAt = candidateAt;
          bestDistance = distance;
        }
      }
    }
    // Near the end, progress along the outline stops growing at its full length although the start
    // may still be more than a unit away, so the choice changes from progress to closeness to the
    // start.
    if (best < 0 || (nearEnd && bestAt <= at + 1e-9)) {
      // At the end, head for the start; where no step keeps the tolerance, for the outline a
      // little ahead.
      double targetX = startX, targetY = startY;
      // The target one unit ahead, not the nearest point, leads the walk onwards as well as back
      // to the outline.
      if (!nearEnd) outline.PointAt(std::min(total, at + 1), segment, targetX, targetY);
      double bestRemaining = std::numeric_limits<double>::infinity();
      for (int length = MaximumLength; length >= 1; --length) {
        for (int direction = 0; direction < DirectionCount; ++direction) {
          const std::uint8_t step = static_cast<std::uint8_t>(((length - 1) << DirectionBits) | direction);
          double lat = latitude, lon = longitude;
          ApplyChainStep(directions, DirectionBits, step, divisor, lat, lon);
          double cx = 0, cy = 0;
          unitsOf(lat, lon, cx, cy);
          const double remaining = Distance(cx, cy, targetX, targetY);
          // This choice ignores the tolerance and always finds a step, so `best` is a valid byte
          // afterwards. What it costs in distance goes into largestDistance.
          if (remaining < bestRemaining) {
            bestRemaining = remaining;
            best = step;
          }
        }
      }
      ApplyChainStep(directions, DirectionBits, static_cast<std::uint8_t>(best), divisor, latitude, longitude);
      curve.steps.push_back(static_cast<std::uint8_t>(best));
      double cx = 0, cy = 0;
      unitsOf(latitude, longitude, cx, cy);
      double newAt = 0, distance = 0;
      // Near the end the point may lie closer to the outline's beginning than to its last stretch,
      // so the distance is measured from arc length 0. That arc length is then not taken over,
      // because it would throw the walk back.
      outline.Nearest(cx, cy, nearEnd ? 0 : at, std::min(total, at + window), nearEnd ? 0 : segment, newAt, distance);
      curve.largestDistance = std::max(curve.largestDistance, distance);
      if (!nearEnd) {
        at = std::max(at, newAt);
        segment = outline.SegmentAt(at, segment);
      }
      continue;
    }
    ApplyChainStep(directions, DirectionBits, static_cast<std::uint8_t>(best), divisor, latitude, longitude);
    curve.steps.push_back(static_cast<std::uint8_t>(best));
    curve.largestDistance = std::max(curve.largestDistance, bestDistance);
    at = bestAt;
    // The segment must follow `at`, since the next Nearest and PointAt calls start their scans
    // from it.
    segment = outline.SegmentAt(at, segment);
  }
  return true;
}

// Shifting the bits out from the lowest byte gives little-endian output whatever the byte order of
// the machine: 300 becomes 2C 01 00 00.
void PutInt32(std::vector<std::uint8_t>& out, std::int32_t value) {
  std::uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
}

// The float's bit pattern is copied, not its value converted, so 60 is written as 00 00 70 42.
void PutFloat(std::vector<std::uint8_t>& out, float value) {
  std::uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
}

struct TBox {
  double minX, minY, maxX, maxY;
};

// A ring without points keeps the inverted infinite box, which no point lies inside.
TBox BoxOf(const TGeoRing& ring) {
  TBox box{std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(),
           -std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
  for (const TGeoPoint& point : ring) {
    box.minX = std::min(box.minX, point.longitude);
    box.maxX = std::max(box.maxX, point.longitude);
    box.minY = std::min(box.minY, point.latitude);
    box.maxY = std::max(box.maxY, point.latitude);
  }
  return box;
}

TGeoRing WithoutRepeatedEnd(const TGeoRing& ring) {
  // The loop removes several repeats of the first point but leaves at least one point. Only
  // exactly equal coordinates count, so an end 360 degrees away stays.
  TGeoRing open = ring;
  while (open.size() > 1 && open.front().longitude == open.back().longitude &&
         open.front().latitude == open.back().latitude)
    open.pop_back();
  return open;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Geometry of rings

bool RingContains(const TGeoRing& ring, double longitude, double latitude) {
  bool inside = false;
  const std::size_t count = ring.size();
  // For an empty ring, count - 1 wraps round, but the loop ends before j is used and the answer is
  // false.
  for (std::size_t i = 0, j = count - 1; i < count; j = i++) {
    const TGeoPoint& a = ring[i];
    const TGeoPoint& b = ring[j];
    // Counts the edges crossed by a line going east from the point. Comparing with > on both ends
    // counts a corner at the point's own latitude consistently, and leaves out level edges, so the
    // division is never by zero.
    if ((a.latitude > latitude) != (b.latitude > latitude) &&
        longitude < (b.longitude - a.longitude) * (latitude - a.latitude) / (b.latitude - a.latitude) + a.longitude)
      inside = !inside;
  }
  return inside;
}

double DistanceFromRing(const TGeoRing& ring, double longitude, double latitude) {
  // Stays infinite for a ring without points.
  double best = std::numeric_limits<double>::infinity();
  const std::size_t count = ring.size();
  for (std::size_t i = 0; i < count; ++i) {
    const TGeoPoint& a = ring[i];
    const TGeoPoint& b = ring[(i + 1) % count];
    const double dx = b.longitude - a.longitude;
    const double dy = b.latitude - a.latitude;
    // This is the squared length, which is what the projection divides by; a repeated point gives
    // 0 and is measured as a point.
    const double length = dx * dx + dy * dy;
    double t = length > 0 ? ((longitude - a.longitude) * dx + (latitude - a.latitude) * dy) / length : 0;
    t = std::clamp(t, 0.0, 1.0);
    best = std::min(best, Distance(longitude, latitude, a.longitude + t * dx, a.latitude + t * dy));
  }
  return best;
}

TGeoRing UnwrapRing(const TGeoRing& source) {
  TGeoRing ring = WithoutRepeatedEnd(source);
  if (ring.empty()) return ring;
  for (std::size_t i = 1; i < ring.size(); ++i) {
    // Each point is placed relative to its already unwrapped predecessor: from 179 to -179 the
    // difference -358 becomes 2, so the second point is stored as 181.
    double step = ring[i].longitude - ring[i - 1].longitude;
    step -= 360 * std::round(step / 360);
    ring[i].longitude = ring[i - 1].longitude + step;
  }
  // The way back to the first point, unwrapped like the others, ends 360 degrees from it when
  // the ring goes round a pole: close it along that pole's latitude.
  double back = ring.front().longitude - ring.back().longitude;
  back -= 360 * std::round(back / 360);
  // Zero for an ordinary ring, 360 or -360 for one round a pole. Longitudes 0, 90, 180, -90 unwrap
  // to 0, 90, 180, 270; the way back is 90, and 270 + 90 - 0 = 360. The test against 180 tells the
  // cases apart despite rounding.
  const double shift = ring.back().longitude + back - ring.front().longitude;
  if (std::abs(shift) > 180) {
    double latitudes = 0;
    for (const TGeoPoint& point : ring) latitudes += point.latitude;
    // The sign of the summed latitudes picks the pole, with north for a sum of zero.
    const double pole = latitudes < 0 ? -90 : 90;
    const double from = ring.back().longitude;
    const double to = ring.front().longitude;
    const int pieces = 4;  // pieces shorter than 180 degrees
    // The added points go to the pole, along it back to the first longitude, and leave the last
    // edge to run down to the first point. From 270 to 0 they lie at 270, 202.5, 135, 67.5 and 0.
    ring.push_back({from, pole});
    for (int piece = 1; piece < pieces; ++piece) ring.push_back({from + (to - from) * piece / pieces, pole});
    ring.push_back({to, pole});
  }
  // The ring where most of it is seen: its middle between -180 and 180.
  TBox box = BoxOf(ring);
  const double middle = (box.minX + box.maxX) / 2;
  // The whole ring moves by full turns, so its shape stays and parts may reach past 180. A ring
  // from 170 to 200 has its middle at 185 and becomes -190 to -160.
  const double turn = -360 * std::round(middle / 360);
  if (turn != 0)
    for (TGeoPoint& point : ring) point.longitude += turn;
  return ring;
}

std::vector<int> CoastlineRingLevels(const std::vector<TGeoPolygon>& polygons) {
  struct THole {
    // Points into the caller's polygons, which must stay in place while the levels are worked out.
    const TGeoRing* ring;
    TBox box;
  };
  std::vector<THole> holes;
  for (const TGeoPolygon& polygon : polygons)
    for (std::size_t i = 1; i < polygon.size(); ++i) holes.push_back({&polygon[i], BoxOf(polygon[i])});
  std::vector<int> levels;
  for (const TGeoPolygon& polygon : polygons) {
    // A polygon without rings adds no level, in step with EncodeCoastline, which takes one level
    // for each ring it meets.
    if (polygon.empty()) continue;
    int outer = 1;
    const TGeoRing& ring = polygon.front();
    if (!ring.empty()) {
      // One point stands for the whole ring, which relies on outer rings not crossing the outlines
      // of holes.
      const TGeoPoint& probe = ring.front();
      for (const THole& hole : holes) {
        if (hole.ring == &ring) continue;
        // The box test is cheap and spares most calls of RingContains, which walks the whole hole.
        if (probe.longitude < hole.box.minX || probe.longitude > hole.box.maxX || probe.latitude < hole.box.minY ||
            probe.latitude > hole.box.maxY)
          continue;
        if (RingContains(*hole.ring, probe.longitude, probe.latitude)) {
          outer = 3;
          break;
        }
      }
    }
    levels.push_back(outer);
    // A hole takes the level after its outer ring: 2 in land, 4 in an island.
    for (std::size_t i = 1; i < polygon.size(); ++i) levels.push_back(outer + 1);
  }
  return levels;
}

std::vector<TLevelledRing> JoinShorePieces(const std::vector<TLevelledRing>& pieces, int* unjoined) {
  // Where a piece ends or starts: level, longitude brought to -180 .. 180 (both ends of the
  // date line alike) and latitude, in millionths of a degree.
  using TEnd = std::tuple<int, long long, long long>;
  auto endOf = [](int level, const TGeoPoint& point) {
    double longitude = point.longitude - 360 * std::floor((point.longitude + 180) / 360);
    long long x = std::llround(longitude * 1e6);
    // Rounding can turn 179.9999999 into 180000000, which is the same meridian as -180000000 and
    // must give the same key.
    if (x >= 180'000'000) x -= 360'000'000;
    return TEnd{level, x, std::llround(point.latitude * 1e6)};
  };
  // Several pieces may start at the same place. Equal keys keep their order of insertion, so the
  // lowest unused piece is taken first.
  std::multimap<TEnd, std::size_t> starts;
  for (std::size_t i = 0; i < pieces.size(); ++i)
    if (!pieces[i].ring.empty()) starts.emplace(endOf(pieces[i].level, pieces[i].ring.front()), i);
  std::vector<bool> used(pieces.size(), false);
  std::vector<TLevelledRing> rings;
  int open = 0;
  for (std::size_t first = 0; first < pieces.size(); ++first) {
    if (used[first] || pieces[first].ring.empty()) continue;
    used[first] = true;
    TLevelledRing ring = pieces[first];
    const TEnd start = endOf(ring.level, ring.ring.front());
    for (;;) {
      const TEnd end = endOf(ring.level, ring.ring.back());
      // The size test keeps a piece of one point from passing as a finished ring.
      if (end == start && ring.ring.size() > 1) {
        ring.ring.pop_back();  // the first point again, perhaps 360 degrees on
        break;
      }
      auto [from, to] = starts.equal_range(end);
      while (from != to && used[from->second]) ++from;
      if (from == to) {
        ++open;
        break;
      }
      used[from->second] = true;
      const TGeoRing& next = pieces[from->second].ring;
      // The next piece's first point is the one the ring already ends with, so it is skipped.
      // Longitudes are copied as they stand and may jump by 360 degrees here; UnwrapRing smooths
      // that out before encoding.
      ring.ring.insert(ring.ring.end(), next.begin() + 1, next.end());
    }
    rings.push_back(std::move(ring));
  }
  if (unjoined) *unjoined = open;
  return rings;
}

std::vector<std::uint8_t> EncodeCoastline(const std::vector<TGeoPolygon>& polygons,
                                          const TCoastlineEncodeOptions& options, TCoastlineReport* report) {
  const std::vector<int> levels = CoastlineRingLevels(polygons);
  std::vector<TLevelledRing> rings;
  // Runs over the rings in the same order as CoastlineRingLevels; the two loops must stay alike,
  // or rings get each other's levels.
  std::size_t ringIndex = 0;
  for (const TGeoPolygon& polygon : polygons)
    for (const TGeoRing& ring : polygon) rings.push_back({levels[ringIndex++], ring});
  return EncodeCoastlineRings(rings, options, report);
}

std::vector<std::uint8_t> EncodeCoastlineRings(const std::vector<TLevelledRing>& rings,
                                               const TCoastlineEncodeOptions& options, TCoastlineReport* report) {
  std::vector<TEncodedCurve> layers[4];
  std::size_t ringIndex = 0;
  int leftOut = 0;
  for (const TLevelledRing& ring : rings) {
    const int level = std::clamp(ring.level, 1, 4);
    TEncodedCurve curve;
    curve.level = level;
    // Rings that are left out also use up a number, so the order reflects the input alone.
    curve.order = ringIndex++;
    if (EncodeRing(UnwrapRing(ring.ring), options.divisor, options.tolerance, curve))
      layers[level - 1].push_back(std::move(curve));
    else
      ++leftOut;
  }
  std::vector<std::uint8_t> out;
  TCoastlineReport summary;
  summary.ringsLeftOut = leftOut;
  for (int level = 0; level < 4; ++level) {
    std::vector<TEncodedCurve>& curves = layers[level];
    // Size here means the number of steps, not the area. The input order settles equal counts,
    // which keeps the output repeatable.
    std::stable_sort(curves.begin(), curves.end(), [](const TEncodedCurve& a, const TEncodedCurve& b) {
      if (a.steps.size() != b.steps.size()) return a.steps.size() > b.steps.size();
      return a.order < b.order;
    });
    // A layer without curves still gets its header, so an input without rings gives four headers,
    // 96 bytes.
    PutInt32(out, static_cast<std::int32_t>(curves.size()));
    char name[16] = {};
    // Copying at most 15 characters into the zeroed array leaves a final zero byte, and all 16
    // bytes are written.
    std::strncpy(name, CoastlineLayerNames[static_cast<std::size_t>(level)], sizeof name - 1);
    out.insert(out.end(), name, name + sizeof name);
    PutInt32(out, static_cast<std::int32_t>(CoastlineLayerColor));
    TCoastlineLayerReport layerReport;
    layerReport.name = CoastlineLayerNames[static_cast<std::size_t>(level)];
    for (const TEncodedCurve& curve : curves) {
      PutFloat(out, curve.latitude);
      PutFloat(out, curve.longitude);
      PutFloat(out, options.divisor);
      out.push_back(1);
      PutInt32(out, static_cast<std::int32_t>(curve.steps.size()));
      out.insert(out.end(), curve.steps.begin(), curve.steps.end());
      ++layerReport.curves;
      layerReport.steps += static_cast<std::int64_t>(curve.steps.size());
      summary.longestCurve = std::max<std::int64_t>(summary.longestCurve, static_cast<std::int64_t>(curve.steps.size()));
      // Curves measure in units, the report in degrees: 1.5 units at divisor 60 are 0.025 degrees.
      summary.largestDistance = std::max(summary.largestDistance, curve.largestDistance / options.divisor);
    }
    summary.layers.push_back(layerReport);
  }
  summary.bytes = out.size();
  if (report) *report = summary;
  return out;
}
