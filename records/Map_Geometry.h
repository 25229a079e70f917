#pragma once
// The world map's arithmetic below its window: the equirectangular projection of a view into
// the paint box, which curves and points are worth drawing, the grid, zooming, the animation,
// dragging, the place under the mouse and the degrees text of the status bar.
#include "model/AnsiString.h"
#include "records/GISclasses.h"

#include <vector>

class TLocation;
class TLocations;

// A view of the map in degrees.
struct TMapView {
  double south = -90;
  double west = -180;
  double north = 90;
  double east = 180;
  bool operator==(const TMapView&) const = default;
};

struct TScreenPoint {
  int x = 0;
  int y = 0;
  bool operator==(const TScreenPoint&) const = default;
};

// Pixels per degree for a view in a paint box: the larger of width / (east - west) and
// height / (north - south) (1 for a view without width or height), and at least width / 360
// and height / 180, so the world never shows smaller than the box.
double MapScale(const TMapView& view, int width, int height);

// The projection of one view into a paint box of a size. The view is centred in the box and
// fills it; since the larger scale is used, the box shows a little less than the view in one
// direction.
class TMapGeometry {
 public:
  TMapGeometry(const TMapView& view, int width, int height);

  const TMapView& View() const { return view_; }
  double Scale() const { return scale_; }
  int Width() const { return width_; }
  int Height() const { return height_; }

  // The pixel of a geographic position, limited to the 32-bit range before rounding (a
  // position that is not a number lands at the lower limit).
  TScreenPoint GeoToScreen(double latitude, double longitude) const;
  void ScreenToGeo(double x, double y, double& latitude, double& longitude) const;
  // The area the box shows: its top-left and bottom-right corners in degrees.
  TMapView AreaShown() const;

 private:
  TMapView view_;
  int width_;
  int height_;
  double scale_;
};

// The three longitude shifts at which curves and markers are drawn, so the map repeats when
// it is dragged across the date line.
inline constexpr double MapShifts[3] = {-360, 0, 360};

// False when the curve, shifted by that many degrees of longitude, projects to a box narrower
// or lower than 2 pixels or lies wholly outside the paint box: it is skipped without visiting
// its points.
bool CurveIsDrawn(const TCoastLine& curve, double shift, const TMapGeometry& geometry);
// The curve's points projected, limited to -100 .. width + 100 and -100 .. height + 100, each
// kept when it is the first or lies more than 2 pixels from the last kept one in x or in y.
// The buffer is reused; answers the number of points put into it.
int ReduceCurvePoints(const TCoastLine& curve, double shift, const TMapGeometry& geometry,
                      std::vector<TScreenPoint>& buffer);

// The grid: 15 degrees while 15 degrees span at most 150 pixels, else 5, and 1 when 5 degrees
// span more than 250 pixels.
int GridStep(double scale);
struct TGridLine {
  int degrees = 0;       // the line's latitude or longitude
  int position = 0;      // its y (latitude lines) or x (longitude lines) in the paint box
  bool solid = false;    // the equator; longitude lines whose index is divisible by 12
  AnsiString label;      // the number and the degree sign
};
// Latitude lines for every multiple of the step from -90 to 90 whose y lies from -199 to the
// height + 199.
std::vector<TGridLine> LatitudeGridLines(const TMapGeometry& geometry, int step);
// Longitude lines for every multiple of the step from -360 to 360 whose x lies from -199 to
// the width + 199; labels below -179 show the number plus 360, above 180 minus 360.
std::vector<TGridLine> LongitudeGridLines(const TMapGeometry& geometry, int step);
// Which of the lines (in their order, by position) get their labels: each label takes
// `extent` pixels centred on its line, and a label is left out when it would touch the last
// one kept; the solid lines' labels come first.
std::vector<bool> GridLabelsThatFit(const std::vector<TGridLine>& lines, int extent);

// Zoom targets: the same centre with half (in) or twice (out) the height and width; zooming in
// stops at a view of 0.01 degrees in height or width. The whole world; 3 degrees around a place.
constexpr double SmallestMapView = 0.01;
TMapView ZoomInView(const TMapView& view);
TMapView ZoomOutView(const TMapView& view);
TMapView WholeWorldView();
TMapView ViewAroundPlace(double latitude, double longitude, double degrees = 3);
// The view of an animation step (0 to 10): each value (step x target + (10 - step) x start) / 10.
constexpr int MapAnimationSteps = 10;
TMapView AnimationStepView(const TMapView& start, const TMapView& target, int step);

// Dragging: the view at the press moved by the difference between the geographic position
// under the mouse at the press and now (both in the view at the press); then latitudes kept
// within -90 .. 90 by moving the whole view and longitudes within -360 .. 360 by moving both
// by 360.
TMapView DragView(const TMapView& pressed, double pressLatitude, double pressLongitude, double latitude,
                  double longitude);

// The first place (list order) with both coordinates whose position, at one of the three
// shifts, lies within 5 pixels of the mouse in each direction; null when none does.
TLocation* FindPlaceAt(const TLocations& places, const TMapGeometry& geometry, int x, int y);
// Where a place's markers go: its point at each of the three shifts; none without coordinates.
std::vector<TScreenPoint> PlaceMarkerPoints(const TLocation& place, const TMapGeometry& geometry);

// "52° 30' 0"N": degrees, minutes and rounded seconds of a coordinate (computed in 32-bit
// floats; 60 seconds carry into the minutes and 60 minutes into the degrees), the positive
// suffix for a value above 0, else the negative one. Values up to -180 are raised by 360 and
// values above 180 lowered by 360; -1000, and a value that is no number or beyond a thousand
// million degrees, gives the empty text.
AnsiString FormatDegrees(AnsiView positive, AnsiView negative, double value);

// What the map names a place marker by: the place's name, or for a place without a name its
// coordinates in the form of the status bar ("48° 51' 24"N : 2° 21' 8"E").
AnsiString PlaceMarkerText(const TLocation& place);
