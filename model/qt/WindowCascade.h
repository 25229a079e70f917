#pragma once
// Where a window opens that has no stored place, so that the windows open already stay in
// sight: rectangles in, a rectangle out, no widgets. All rectangles are frames (title bar and
// borders included) in screen coordinates.
#include <QRect>
#include <QSize>

#include <vector>

struct TCascadeRequest {
  QSize size;                // the new window's frame
  QRect home;                // where it opens when there is nothing to cascade from
  QRect anchor;              // the window of its kind opened last (empty: none)
  std::vector<QRect> open;   // the windows it should not cover wholly
  QRect screen;              // the screen's available area (empty: no limit)
  int step = 24;             // the offset of one cascade step, about a title bar's height
};

// The first place, cascading one step down and right from the anchor (from `home` without an
// anchor), that lies on the screen and covers none of the open windows wholly; a cascade that
// runs off the screen starts again at the screen's top-left corner. A window larger than the
// screen is shrunk to it. When every place covers some window wholly, the place that covers the
// fewest (the earliest of them).
QRect CascadedPlace(const TCascadeRequest& request);

// `preferred` where it overlaps none of `avoid`; else the first of these that lies on the screen
// and overlaps none of them: below one of them (its right edge kept), to the left of one of them
// (its top kept). `preferred` when there is none.
QRect PlaceClearOf(const QRect& preferred, const std::vector<QRect>& avoid, const QRect& screen);
