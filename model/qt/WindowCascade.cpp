/*
 * Computes positions for new windows from rectangles alone, keeping no state between calls.
 * CascadedPlace walks a diagonal of candidates, first from the anchor or home and then from the
 * screen's corner, and remembers the least covering one in case none is free. PlaceClearOf tries
 * fixed positions beside the rectangles to avoid. In both, an empty screen rectangle means that
 * every place fits.
 */
#include "model/qt/WindowCascade.h"

#include <QPoint>

#include <algorithm>
#include <cstddef>
#include <limits>

namespace {

// Enough steps to cross any screen; a place is tried at most this often per run of the cascade.
constexpr int CascadeStepsAtMost = 200;

bool CascadeFits(const QRect& place, const QRect& screen) { return screen.isEmpty() || screen.contains(place); }

QRect CascadeKeptOn(QRect place, const QRect& screen) {
  if (screen.isEmpty()) return place;
  // The place must not be larger than the screen, or the upper bound of the clamp falls below the
  // lower one; CascadedPlace shrinks the size first. On a screen from 0 to 1000, a place 300 wide
  // at 900 moves to 700.
  place.moveLeft(std::clamp(place.left(), screen.left(), screen.left() + screen.width() - place.width()));
  place.moveTop(std::clamp(place.top(), screen.top(), screen.top() + screen.height() - place.height()));
  return place;
}

std::size_t WhollyCovered(const QRect& place, const std::vector<QRect>& open) {
  // A window of exactly the same rectangle counts as covered; empty rectangles do not count.
  return static_cast<std::size_t>(
      std::count_if(open.begin(), open.end(), [&](const QRect& window) { return !window.isEmpty() && place.contains(window); }));
}

}  // namespace

QRect CascadedPlace(const TCascadeRequest& request) {
  QSize size = request.size.expandedTo(QSize(1, 1));
  if (!request.screen.isEmpty()) size = size.boundedTo(request.screen.size());
  // At least 1, since a step of 0 would test the same place over and over.
  const int step = std::max(request.step, 1);
  const QPoint diagonal(step, step);

  QRect best;
  std::size_t bestCovered = std::numeric_limits<std::size_t>::max();
  // True when the place covers nothing wholly: it is taken.
  auto consider = [&](const QRect& place) {
    const std::size_t covered = WhollyCovered(place, request.open);
    // Strictly less, so the earliest of equally good places wins.
    if (covered < bestCovered) {
      best = place;
      bestCovered = covered;
    }
    return covered == 0;
  };

  // Down and right from the anchor, or from home (kept on the screen) without one.
  QRect place = request.anchor.isEmpty() ? CascadeKeptOn(QRect(request.home.topLeft(), size), request.screen)
                                         : QRect(request.anchor.topLeft() + diagonal, size);
  // With an anchor at (100, 100) and a step of 24 the candidates are (124, 124), (148, 148) and so
  // on. The start after an anchor is not pushed onto the screen: if it does not fit, the loop ends
  // at once and the corner run takes over.
  for (int i = 0; i < CascadeStepsAtMost && CascadeFits(place, request.screen); ++i, place.translate(diagonal))
    if (consider(place)) return place;
  // Off the screen: again from its top-left corner.
  if (!request.screen.isEmpty()) {
    place = QRect(request.screen.topLeft(), size);
    for (int i = 0; i < CascadeStepsAtMost && CascadeFits(place, request.screen); ++i, place.translate(diagonal))
      if (consider(place)) return place;
  }
  if (best.isEmpty()) best = CascadeKeptOn(QRect(request.home.topLeft(), size), request.screen);
  return best;
}

QRect PlaceClearOf(const QRect& preferred, const std::vector<QRect>& avoid, const QRect& screen) {
  auto clear = [&](const QRect& place) {
    return std::none_of(avoid.begin(), avoid.end(), [&](const QRect& other) { return place.intersects(other); });
  };
  if (clear(preferred)) return preferred;
  for (const QRect& other : avoid) {
    // bottom() is the last row inside the rectangle, hence + 1: top 0 and height 100 give bottom
    // 99 and a place starting at 100.
    const QRect below(QPoint(preferred.left(), other.bottom() + 1), preferred.size());
    // Subtracting the width makes the edges touch without overlapping: 500 - 200 puts the place on
    // columns 300 to 499.
    const QRect left(QPoint(other.left() - preferred.width(), preferred.top()), preferred.size());
    for (const QRect& place : {below, left})
      if (CascadeFits(place, screen) && clear(place)) return place;
  }
  return preferred;
}
