// Where a window without a stored place opens among the windows open already.
#include "model/qt/WindowCascade.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Qt's right() and bottom() of this rectangle are 1279 and 999, so the expected places below come
// from x + width and y + height instead: a window 300 wide fits up to x = 980, one 200 high up to
// y = 800.
const QRect Screen(0, 0, 1280, 1000);

TEST(WindowCascade, PlacesStepFromTheLastWindowAndStayOnTheScreen) {
  const struct {
    const char* name;
    // The fields are filled in order: the size, the home place, the anchor (the window opened
    // last), the open windows, the screen and the step. With the anchor at (500, 790) a step of 20
    // gives y = 810, and 810 + 200 passes 1000, so the cascade starts again at (0, 0). For the
    // small window at (150, 150), the places at 120 and 140 still contain it wholly, and 160 is
    // the first that doesn't.
    TCascadeRequest request;
    QRect place;
  } cases[] = {
      {"nothing open: home", {{300, 200}, {400, 300, 300, 200}, {}, {}, Screen, 20}, {400, 300, 300, 200}},
      {"home kept on the screen", {{300, 200}, {1100, 900, 300, 200}, {}, {}, Screen, 20}, {980, 800, 300, 200}},
      {"one step from the anchor", {{300, 200}, {400, 300, 300, 200}, {400, 300, 420, 500}, {{400, 300, 420, 500}}, Screen, 20},
       {420, 320, 300, 200}},
      {"off the bottom: again at the top-left", {{300, 200}, {400, 300, 300, 200}, {500, 790, 300, 200}, {{500, 790, 300, 200}}, Screen, 20},
       {0, 0, 300, 200}},
      {"off the right edge: again at the top-left", {{300, 200}, {}, {980, 100, 300, 200}, {{980, 100, 300, 200}}, Screen, 20},
       {0, 0, 300, 200}},
      {"a place that covers a small window is passed", {{300, 200}, {}, {100, 100, 300, 200}, {{100, 100, 300, 200}, {150, 150, 50, 50}}, Screen, 20},
       {160, 160, 300, 200}},
      {"larger than the screen: the screen", {{1500, 1200}, {100, 100, 1500, 1200}, {}, {}, Screen, 20}, {0, 0, 1280, 1000}},
      {"every place covers one: the first", {{1280, 1000}, {0, 0, 1280, 1000}, {}, {{500, 400, 100, 100}}, Screen, 20},
       {0, 0, 1280, 1000}},
      {"no screen: no limit", {{300, 200}, {}, {2000, 2000, 300, 200}, {{2000, 2000, 300, 200}}, {}, 20},
       {2020, 2020, 300, 200}},
      {"a step of 0 still moves", {{300, 200}, {}, {100, 100, 300, 200}, {{100, 100, 300, 200}}, Screen, 0},
       {101, 101, 300, 200}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CascadedPlace(c.request), c.place);
  }
}

// Windows of several sizes opened one after the other: each stays on the screen and none
// covers a window opened before it wholly, through many runs of the cascade.
TEST(WindowCascade, ManyWindowsNeverCoverAnEarlierOneWholly) {
  const QSize sizes[] = {{420, 505}, {277, 345}, {800, 600}, {300, 200}, {600, 700}};
  std::vector<QRect> open;
  QRect anchor;
  for (int i = 0; i < 60; ++i) {
    SCOPED_TRACE(i);
    const QSize size = sizes[i % 5];
    TCascadeRequest request{size, QRect(QPoint(640 - size.width() / 2, 500 - size.height() / 2), size), anchor, {}, Screen, 20};
    // The window opened last and the two before it are still open.
    for (std::size_t k = open.size() > 3 ? open.size() - 3 : 0; k < open.size(); ++k) request.open.push_back(open[k]);
    const QRect place = CascadedPlace(request);
    EXPECT_EQ(place.size(), size);
    EXPECT_TRUE(Screen.contains(place));
    // QRect::contains is true only when the earlier window lies wholly inside the new one, so
    // partial overlap is allowed. Only the windows listed in the request, at most three, are
    // checked.
    for (const QRect& earlier : request.open) EXPECT_FALSE(place.contains(earlier)) << earlier.x() << "," << earlier.y();
    open.push_back(place);
    anchor = place;
  }
}

TEST(WindowCascade, APlaceClearOfAnotherWindowIsBelowOrBesideIt) {
  // This covers x 980 to 1279 and y 90 to 489, so the first free row below it is 490. A height of
  // 340 ends at 830 and fits; a height of 600 would end at 1090, so that window goes left instead,
  // to 980 - 420 = 560.
  const QRect status(980, 90, 300, 400);
  const struct {
    const char* name;
    QRect preferred;
    std::vector<QRect> avoid;
    QRect place;
  } cases[] = {
      {"nothing in the way", {860, 90, 420, 340}, {}, {860, 90, 420, 340}},
      {"clear of it already", {100, 90, 420, 340}, {status}, {100, 90, 420, 340}},
      {"below it", {860, 90, 420, 340}, {status}, {860, 490, 420, 340}},
      {"no room below: to its left", {860, 90, 420, 600}, {status}, {560, 90, 420, 600}},
      {"no room anywhere: where it wanted", {0, 0, 1280, 1000}, {status}, {0, 0, 1280, 1000}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PlaceClearOf(c.preferred, c.avoid, Screen), c.place);
  }
}

}  // namespace
