// The world map offscreen at 1440 by 720 pixels on places built here: what the picture shows
// where (pixel probes), dragging, the grid, the hovered place and its click, the animation.
#include "RecordsTestSupport.h"
#include "records/Map.h"

#include "app/EntryPoints.h"
#include "model/qt/AnsiQString.h"
#include "records/GISclasses.h"
#include "tests/model_qt/QtTestApplication.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Gives 4 pixels to each of the 360 by 180 degrees, so the whole world fits exactly and pixels can
// be worked out by hand.
constexpr int Width = 1440;
constexpr int Height = 720;
const QColor Land(216, 230, 190);
const QColor Lake(166, 202, 240);
// The sea has the lakes' blue: water against the pale green land.
const QColor Sea = Lake;
const QColor Grey(128, 128, 128);

// Opens the form on the fixture's tree with five places, one without coordinates, and runs the
// opening animation to its end by calling the timer's handler, so that no test waits for real
// time. The tree owns the places; hamburg_ merely points into it.
class MapFormTest : public RecordsTest {
 protected:
  MapFormTest() {
    // Qt needs its application object before the first widget is made.
    TestApplication();
    hamburg_ = Place("Hamburg", 53.55f, 9.99f);
    Place("Sydney", -33.87f, 151.21f);
    Place("Honolulu", 21.31f, -157.86f);
    Place("Null Island", 0, 0);
    Place("Nowhere", NoCoordinate, NoCoordinate);
    form_ = new TMapForm;
    form_->PaintBox1->setFixedSize(Width, Height);
    form_->adjustSize();
    form_->show();
    while (form_->AnimationStep() < MapAnimationSteps) form_->Timer1Timer();
  }
  // The form may already be gone once closed; form_ then reads null and the delete does nothing.
  // The entry point is reset because a test may have set it to a function that refers to its own
  // local variables.
  ~MapFormTest() override {
    if (form_) form_->close();
    delete form_.data();
    RecordEditorEntryPoints().OpenPlaceEditor = nullptr;
  }
  TLocation* Place(AnsiView name, float latitude, float longitude) {
    auto place = std::make_unique<TLocation>();
    place->name = AnsiString(name);
    place->latitude = latitude;
    place->longitude = longitude;
    return tree_.places.Add(std::move(place));
  }
  QImage Grab(const char* name) {
    QImage picture = form_->PaintBox1->grab().toImage();
    // Kept beside the test program for a look.
    picture.save(QDir::current().filePath(QStringLiteral("map-%1.png").arg(QLatin1String(name))));
    return picture;
  }
  // Projects with the form's present view, so a picture must be probed before the view changes
  // again.
  QColor At(const QImage& picture, double latitude, double longitude) const {
    const TScreenPoint point = form_->GeoToScreen(latitude, longitude);
    return picture.pixelColor(point.x, point.y);
  }
  void Drag(QPoint from, QPoint to) {
    form_->PaintBox1MouseDown(from, Qt::LeftButton);
    form_->PaintBox1MouseMove(to, Qt::LeftButton);
    form_->PaintBox1MouseUp(to, Qt::LeftButton);
  }

  TLocation* hamburg_ = nullptr;
  QPointer<TMapForm> form_;
};

TEST_F(MapFormTest, ShowsLandSeaLakesAndTheMarkersOfPlacesWithCoordinates) {
  ASSERT_EQ(GIS().layers.Count(), 5);
  const QImage picture = Grab("world");
  EXPECT_DOUBLE_EQ(form_->Geometry().Scale(), 4.0);
  EXPECT_EQ(At(picture, 45, 80), Land) << "central Asia";
  EXPECT_EQ(At(picture, 0, -150), Sea) << "middle Pacific";
  EXPECT_EQ(At(picture, 42.5, 50.5), Lake) << "Caspian Sea";
  EXPECT_EQ(At(picture, 47.7, -87.5), Lake) << "Lake Superior";
  EXPECT_EQ(At(picture, -1, 33), Lake) << "Lake Victoria";
  // The marker's middle is neither land nor sea.
  const QColor marker = At(picture, hamburg_->latitude, hamburg_->longitude);
  EXPECT_NE(marker, Land);
  EXPECT_NE(marker, Sea);
  // The place without coordinates has none: no pixel of that colour where -1000 would land.
  int markerPixels = 0;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) markerPixels += picture.pixelColor(x, y) == marker;
  // Null Island counts, since 0, 0 is a position and not a missing one. The exact 100 pixels also
  // rule out markers that overlap or are drawn twice.
  EXPECT_EQ(markerPixels, 4 * 25) << "four places with coordinates, 5 by 5 inner pixels each";
}

TEST_F(MapFormTest, TheGreatLakesShowInTheLakeColourWithTheirIslandsAsLand) {
  // The order is south, west, north, east. The width decides the scale, 1440 / 17 = 84.7 pixels
  // per degree, so about 8.5 of the 9 degrees of latitude are seen.
  form_->AnimateZoomTo(41, -93, 50, -76);
  while (form_->AnimationStep() < MapAnimationSteps) form_->Timer1Timer();
  const QImage picture = Grab("great-lakes");
  EXPECT_EQ(At(picture, 47.7, -87.5), Lake) << "Lake Superior";
  EXPECT_EQ(At(picture, 44, -87), Lake) << "Lake Michigan";
  EXPECT_EQ(At(picture, 44.5, -82.5), Lake) << "Lake Huron";
  EXPECT_EQ(At(picture, 42.2, -81.2), Lake) << "Lake Erie";
  // This point and the next lie within the lakes' outer shores, so they would show the lake colour
  // if the islands were lost under the fill.
  EXPECT_EQ(At(picture, 45.85, -82.4), Land) << "Manitoulin Island";
  EXPECT_EQ(At(picture, 48, -88.9), Land) << "Isle Royale";
  EXPECT_EQ(At(picture, 43.5, -84.5), Land) << "Michigan";
}

TEST_F(MapFormTest, DraggingKeepsLandAndMarkersBesideTheirRepeatedCoastlines) {
  // Half the world to the east: the view reaches from -360 to 0, where the curves and markers
  // shifted by -360 degrees are seen.
  Drag({700, 300}, {700 + 180 * 4, 300});
  // 720 pixels are 180 degrees, and the land follows the mouse to the east, so the west edge goes
  // from -180 to -360.
  EXPECT_DOUBLE_EQ(form_->View().west, -360);
  const QImage half = Grab("dragged-half");
  EXPECT_EQ(At(half, 45, 80 - 360), Land);
  EXPECT_EQ(At(half, 0, -150), Sea);
  const QColor marker = At(half, hamburg_->latitude, hamburg_->longitude - 360);
  EXPECT_NE(marker, Land);
  EXPECT_NE(marker, Sea);
  // A whole turn shows the same land and markers again.
  Drag({100, 300}, {100 + 180 * 4, 300});
  // Another 180 degrees would put the west edge at -540; it is moved back by a whole turn to -180,
  // so the points are probed at their own longitudes again.
  const QImage whole = Grab("dragged-whole");
  EXPECT_EQ(At(whole, 45, 80), Land);
  EXPECT_EQ(At(whole, 42.5, 50.5), Lake);
  EXPECT_EQ(At(whole, hamburg_->latitude, hamburg_->longitude), marker);
}

TEST_F(MapFormTest, TheGridDrawsTheEquatorInGrey) {
  // The same pixel on the equator is read twice, as sea without the grid and as grey with it.
  const TScreenPoint sea = form_->GeoToScreen(0, -150);
  EXPECT_EQ(Grab("no-grid").pixelColor(sea.x, sea.y), Sea);
  form_->GridOnOff->setChecked(true);
  form_->GridOnOffExecute();
  EXPECT_EQ(Grab("grid").pixelColor(sea.x, sea.y), Grey);
  // The grid's layer outlives the form, so the grid is switched off again before the test ends.
  form_->GridOnOff->setChecked(false);
  form_->GridOnOffExecute();
}

TEST_F(MapFormTest, TheHoveredPlaceShowsItsNameAndOpensOnAClick) {
  std::vector<TLocation*> opened;
  RecordEditorEntryPoints().OpenPlaceEditor = [&opened](TLocation* place) { opened.push_back(place); };
  Grab("before-hover");
  const TScreenPoint point = form_->GeoToScreen(hamburg_->latitude, hamburg_->longitude);
  // 4 pixels, here one degree, beside the marker's middle still count as being on it.
  const QPoint near(point.x + 4, point.y);
  form_->PaintBox1MouseMove(near, Qt::NoButton);
  EXPECT_EQ(form_->HoveredPlace(), hamburg_);
  EXPECT_EQ(form_->PaintBox1->toolTip(), QStringLiteral("Hamburg"));
  EXPECT_EQ(form_->PaintBox1->cursor().shape(), Qt::PointingHandCursor);
  double latitude = 0;
  double longitude = 0;
  // The status gives the mouse's position, not the place's: Hamburg's middle is in row 146, which
  // reads back as 90 - 146 / 4 = 53.5 degrees, and the column 4 pixels to its right as 11 degrees
  // east.
  form_->ScreenToGeo(near.x(), near.y(), form_->View(), latitude, longitude);
  const AnsiString status = FormatDegrees("N", "S", latitude) + " : " + FormatDegrees("E", "W", longitude);
  EXPECT_EQ(form_->StatusText(), AnsiToQString(status));
  EXPECT_TRUE(form_->StatusText().startsWith(QStringLiteral("53\u00B0 ")));

  form_->PaintBox1MouseDown(near, Qt::LeftButton);
  form_->PaintBox1MouseUp(near, Qt::LeftButton);
  EXPECT_EQ(opened, std::vector<TLocation*>{hamburg_});

  // Elsewhere nothing is hovered and a click opens nothing.
  const QPoint sea(10, 360);
  form_->PaintBox1MouseMove(sea, Qt::NoButton);
  EXPECT_EQ(form_->HoveredPlace(), nullptr);
  EXPECT_TRUE(form_->PaintBox1->toolTip().isEmpty());
  form_->PaintBox1MouseDown(sea, Qt::LeftButton);
  form_->PaintBox1MouseUp(sea, Qt::LeftButton);
  EXPECT_EQ(opened.size(), 1u);
}

TEST_F(MapFormTest, TheAnimationReachesItsTargetAfterTenSteps) {
  const TMapView target = ViewAroundPlace(hamburg_->latitude, hamburg_->longitude);
  form_->AnimateZoomTo(target);
  EXPECT_EQ(form_->AnimationStep(), 1) << "the first step runs at once";
  EXPECT_TRUE(form_->Timer1->isActive());
  // AnimateZoomTo has done step 1 itself, so nine ticks complete the ten. The last one lands
  // exactly on the target and stops the timer.
  for (int i = 0; i < 9; ++i) form_->Timer1Timer();
  EXPECT_EQ(form_->View(), target);
  EXPECT_FALSE(form_->Timer1->isActive());
}

TEST_F(MapFormTest, ClosingFreesTheCoastlinesAndKeepsTheGrid) {
  // From here on the test asks GIS() and not the form, which closing may have destroyed.
  form_->close();
  EXPECT_EQ(GIS().layers.Count(), 1);
  EXPECT_TRUE(GIS().layers.GetItem(0)->grid);
}

}  // namespace
