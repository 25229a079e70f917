/*
 * Holds the map's arithmetic, without widgets or painting. TMapGeometry fixes one scale from a
 * view and a box size and converts between degrees and pixels; the functions for coastlines, grid
 * lines and markers take such a geometry and return pixels or a hit. The functions for zooming,
 * dragging and animation work on views in degrees alone and return a new view, leaving the box's
 * proportions to the next geometry. Screen y grows downwards while latitude grows upwards, which
 * explains the reversed differences.
 */
#include "records/Map_Geometry.h"

#include "model/GEDCOMclasses.h"
#include "model/Numbers.h"

#include <algorithm>
#include <cstdlib>
#include <cmath>

namespace {

// The largest 32-bit int; its negative fits as well, so clamping to both makes the conversion to
// int defined.
constexpr double ScreenLimit = 2147483647.0;
constexpr int PointMargin = 100;
constexpr int GridMargin = 199;
constexpr char DegreeSign = '\xB0';  // Windows-1252

int ToPixel(double value) {
  // NaN passes through clamp unchanged and has no defined int value, so it is sent far off screen
  // instead.
  if (std::isnan(value)) return -static_cast<int>(ScreenLimit);
  return static_cast<int>(RoundHalfEven(std::clamp(value, -ScreenLimit, ScreenLimit)));
}

AnsiString DegreesLabel(int degrees) { return std::to_string(degrees) + DegreeSign; }

TMapView Around(double latitude, double longitude, double halfHeight, double halfWidth) {
  return {latitude - halfHeight, longitude - halfWidth, latitude + halfHeight, longitude + halfWidth};
}

}  // namespace

// Pixels per degree, the same on both axes. The larger ratio wins, so the view fills the box and
// may be cut on one axis, but leaves no empty border. The two lower bounds keep the box from
// showing more than 360 by 180 degrees, however far the view is zoomed out. A view without width
// or height starts from 1.
double MapScale(const TMapView& view, int width, int height) {
  double scale = 1.0;
  if (view.east != view.west && view.north != view.south)
    scale = std::max(width / (view.east - view.west), height / (view.north - view.south));
  scale = std::max(scale, width / 360.0);
  scale = std::max(scale, height / 180.0);
  return scale;
}

TMapGeometry::TMapGeometry(const TMapView& view, int width, int height)
    : view_(view), width_(width), height_(height), scale_(MapScale(view, width, height)) {}

TScreenPoint TMapGeometry::GeoToScreen(double latitude, double longitude) const {
  // The second term centres the view and is negative where the view overflows. The whole world in
  // 600 by 200 pixels gives (200 - 300) / 2 = -50 for y, so the equator lands at 150 - 50 = 100,
  // the middle.
  const double x = (longitude - view_.west) * scale_ + (width_ - scale_ * (view_.east - view_.west)) / 2;
  const double y = scale_ * (view_.north - latitude) + (height_ - scale_ * (view_.north - view_.south)) / 2;
  return {ToPixel(x), ToPixel(y)};
}

// The exact inverse of GeoToScreen before its rounding; it takes fractions of pixels and does not
// limit the result to valid degrees.
void TMapGeometry::ScreenToGeo(double x, double y, double& latitude, double& longitude) const {
  longitude = view_.west + (x - (width_ - (view_.east - view_.west) * scale_) / 2) / scale_;
  latitude = view_.north - (y - (height_ - scale_ * (view_.north - view_.south)) / 2) / scale_;
}

TMapView TMapGeometry::AreaShown() const {
  TMapView shown;
  ScreenToGeo(0, 0, shown.north, shown.west);
  ScreenToGeo(width_, height_, shown.south, shown.east);
  return shown;
}

// Judges by the curve's bounding box alone: one under 2 pixels in either direction, or wholly
// outside the box, is not worth projecting point by point.
bool CurveIsDrawn(const TCoastLine& curve, double shift, const TMapGeometry& geometry) {
  if (curve.Count() == 0) return false;
  const TScreenPoint lowLeft = geometry.GeoToScreen(curve.minLatitude, curve.minLongitude + shift);
  const TScreenPoint highRight = geometry.GeoToScreen(curve.maxLatitude, curve.maxLongitude + shift);
  // Differences of 64 bits: both corners may sit at the limits.
  const std::int64_t width = std::int64_t{highRight.x} - lowLeft.x;
  const std::int64_t height = std::int64_t{lowLeft.y} - highRight.y;
  if (width < 2 || height < 2) return false;
  if (highRight.x < 0 || lowLeft.y < 0 || lowLeft.x > geometry.Width() || highRight.y > geometry.Height())
    return false;
  return true;
}

int ReduceCurvePoints(const TCoastLine& curve, double shift, const TMapGeometry& geometry,
                      std::vector<TScreenPoint>& buffer) {
  // The buffer only grows here, so each index below is valid and a caller can reuse it from curve
  // to curve.
  if (buffer.size() < curve.Points().size()) buffer.resize(curve.Points().size());
  int kept = 0;
  for (const TLatLon& point : curve.Points()) {
    TScreenPoint screen = geometry.GeoToScreen(point.latitude, point.longitude + shift);
    // Points far outside are pulled to 100 pixels beyond the edge. Coordinates stay small for the
    // painter, and long stretches off screen collapse into few points.
    screen.x = std::clamp(screen.x, -PointMargin, geometry.Width() + PointMargin);
    screen.y = std::clamp(screen.y, -PointMargin, geometry.Height() + PointMargin);
    if (kept > 0) {
      const TScreenPoint& last = buffer[static_cast<std::size_t>(kept - 1)];
      // Compared with the last point kept, not the one before, so that slow drift adds up: of x =
      // 0, 1, 2, 3 on one row, 0 and 3 are kept.
      if (std::abs(screen.x - last.x) <= 2 && std::abs(screen.y - last.y) <= 2) continue;
    }
    buffer[static_cast<std::size_t>(kept++)] = screen;
  }
  return kept;
}

// In pixels per degree: 15 degrees up to a scale of 10, 5 degrees up to 50 and 1 degree above
// that.
int GridStep(double scale) {
  if (15 * scale <= 150) return 15;
  if (5 * scale > 250) return 1;
  return 5;
}

std::vector<TGridLine> LatitudeGridLines(const TMapGeometry& geometry, int step) {
  std::vector<TGridLine> lines;
  if (step <= 0) return lines;
  // The integer division starts at a multiple of step, so the equator is always among the lines.
  for (int latitude = -90 / step * step; latitude <= 90; latitude += step) {
    const int y = geometry.GeoToScreen(latitude, geometry.View().west).y;
    if (y < -GridMargin || y > geometry.Height() + GridMargin) continue;
    lines.push_back({latitude, y, latitude == 0, DegreesLabel(latitude)});
  }
  return lines;
}

std::vector<TGridLine> LongitudeGridLines(const TMapGeometry& geometry, int step) {
  std::vector<TGridLine> lines;
  if (step <= 0) return lines;
  // Two full turns, because DragView lets a view reach as far as 360 degrees either way.
  for (int longitude = -360 / step * step; longitude <= 360; longitude += step) {
    const int x = geometry.GeoToScreen(geometry.View().north, longitude).x;
    if (x < -GridMargin || x > geometry.Width() + GridMargin) continue;
    int shown = longitude;
    // Brings labels into -179 to 180: -195 reads 165, 190 reads -170 and -180 reads 180.
    if (shown < -179) shown += 360;
    if (shown > 180) shown -= 360;
    // Every twelfth line is solid: each 180 degrees at step 15, 60 at step 5 and 12 at step 1.
    lines.push_back({longitude, x, (longitude / step) % 12 == 0, DegreesLabel(shown)});
  }
  return lines;
}

// The result runs parallel to lines. With an extent of 30, a solid line at 20 and dotted ones at
// 0, 40 and 55, the solid one is placed first, 0 and 40 are too close to it, and 55 keeps its
// label.
std::vector<bool> GridLabelsThatFit(const std::vector<TGridLine>& lines, int extent) {
  std::vector<bool> kept(lines.size(), false);
  std::vector<int> taken;
  const auto fits = [&](int position) {
    return std::none_of(taken.begin(), taken.end(), [&](int other) { return std::abs(position - other) < extent; });
  };
  // The solid lines first, so that the equator and the main meridians keep their labels.
  for (const bool solid : {true, false}) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (lines[i].solid != solid || !fits(lines[i].position)) continue;
      kept[i] = true;
      taken.push_back(lines[i].position);
    }
  }
  return kept;
}

TMapView ZoomInView(const TMapView& view) {
  const double height = view.north - view.south;
  const double width = view.east - view.west;
  const double smaller = std::min(height, width);
  // Half the size, but no view below the smallest in height or width.
  double factor = 0.5;
  // One factor for both sides keeps the proportions. If the smaller side is 1.5 times the smallest
  // view, half would be too little, so the factor becomes 1 / 1.5 = 0.67.
  if (smaller * factor < SmallestMapView) factor = smaller > 0 ? SmallestMapView / smaller : 1;
  // At or below the smallest size the factor is 1 or more, and zooming in must not enlarge the
  // view.
  if (!(factor < 1)) return view;
  return Around((view.south + view.north) / 2, (view.west + view.east) / 2, height * factor / 2, width * factor / 2);
}

TMapView ZoomOutView(const TMapView& view) {
  const double height = view.north - view.south;
  const double width = view.east - view.west;
  // Around expects half sizes; passing the full ones doubles the view, so 40 degrees of height
  // become 80. MapScale later limits what is shown.
  return Around((view.south + view.north) / 2, (view.west + view.east) / 2, height, width);
}

TMapView WholeWorldView() { return {-90, -180, 90, 180}; }

TMapView ViewAroundPlace(double latitude, double longitude, double degrees) {
  // degrees is the distance to each side: 5 gives a view of 10 by 10 degrees.
  return Around(latitude, longitude, degrees, degrees);
}

TMapView AnimationStepView(const TMapView& start, const TMapView& target, int step) {
  auto mix = [step](double from, double to) {
    // A weighted mean of the fixed ends, so rounding does not pile up from step to step. From -180
    // to -90, step 3 of 10 gives (3 * -90 + 7 * -180) / 10 = -153.
    return (step * to + (MapAnimationSteps - step) * from) / MapAnimationSteps;
  };
  return {mix(start.south, target.south), mix(start.west, target.west), mix(start.north, target.north),
          mix(start.east, target.east)};
}

TMapView DragView(const TMapView& pressed, double pressLatitude, double pressLongitude, double latitude,
                  double longitude) {
  TMapView view = pressed;
  const double up = pressLatitude - latitude;
  const double across = pressLongitude - longitude;
  view.south += up;
  view.north += up;
  view.west += across;
  view.east += across;
  // At a pole the view is moved back without changing its height: -100 to 20 becomes -90 to 30.
  if (view.south < -90) {
    view.north = view.north - view.south - 90;
    view.south = -90;
  }
  if (view.north > 90) {
    view.south = view.south - view.north + 90;
    view.north = 90;
  }
  // A whole turn shows the same part of the world, so 300 to 370 continues as -60 to 10 and the
  // longitudes stay bounded.
  if (view.east > 360) {
    view.west -= 360;
    view.east -= 360;
  } else if (view.west < -360) {
    view.west += 360;
    view.east += 360;
  }
  return view;
}

// Compares in degrees, with a square reaching 5 pixels to each side of the pointer: at 2 pixels
// per degree that is 2.5 degrees. The first match in list order wins.
TLocation* FindPlaceAt(const TLocations& places, const TMapGeometry& geometry, int x, int y) {
  double top = 0, left = 0, bottom = 0, right = 0;
  geometry.ScreenToGeo(x - 5, y - 5, top, left);
  geometry.ScreenToGeo(x + 5, y + 5, bottom, right);
  for (TLocation* place : places) {
    if (place->latitude == NoCoordinate || place->longitude == NoCoordinate) continue;
    if (place->latitude < bottom || place->latitude > top) continue;
    for (double shift : MapShifts) {
      const double longitude = place->longitude + shift;
      if (longitude >= left && longitude <= right) return place;
    }
  }
  return nullptr;
}

std::vector<TScreenPoint> PlaceMarkerPoints(const TLocation& place, const TMapGeometry& geometry) {
  std::vector<TScreenPoint> points;
  if (place.latitude == NoCoordinate || place.longitude == NoCoordinate) return points;
  // The same shifts as in FindPlaceAt, so each copy drawn can also be hit. Points outside the box
  // are included and left to the painter.
  for (double shift : MapShifts) points.push_back(geometry.GeoToScreen(place.latitude, place.longitude + shift));
  return points;
}

AnsiString FormatDegrees(AnsiView positive, AnsiView negative, double value) {
  if (value == NoCoordinate) return {};
  float v = static_cast<float>(value);
  // One turn brings the value into the range above -180 up to 180, so 190 becomes -170 and is
  // shown as 170 degrees with the negative letter.
  if (v <= -180.0f) v += 360.0f;
  if (v > 180.0f) v -= 360.0f;
  const float a = std::fabs(v);
  // Written as a negated comparison so that NaN, which fails every comparison, is caught as well.
  if (!(a < 1e9f)) return {};  // no coordinate at all: nothing to convert into whole degrees
  int degrees = static_cast<int>(std::trunc(a));
  const float m = (a - static_cast<float>(degrees)) * 60.0f;
  int minutes = static_cast<int>(std::trunc(m));
  int seconds = static_cast<int>(RoundHalfEven(static_cast<double>((m - static_cast<float>(minutes)) * 60.0f)));
  // Rounding can yield 60 seconds, which carries upwards: 12.9999 gives 12 degrees, 59 minutes and
  // 59.64 seconds, rounded to 60, and ends as 13 degrees, 0 minutes, 0 seconds.
  if (seconds >= 60) {
    seconds -= 60;
    ++minutes;
  }
  if (minutes >= 60) {
    minutes -= 60;
    ++degrees;
  }
  return std::to_string(degrees) + DegreeSign + " " + std::to_string(minutes) + "' " + std::to_string(seconds) + "\"" +
         AnsiString(v > 0 ? positive : negative);
}

AnsiString PlaceMarkerText(const TLocation& place) {
  if (!place.name.empty()) return place.name;
  // An unnamed place is told apart by its position, in the same form as the status bar's.
  return FormatDegrees("N", "S", place.latitude) + " : " + FormatDegrees("E", "W", place.longitude);
}
