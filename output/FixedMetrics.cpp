/*
 * Derives the metrics and a 256-entry advance table from one number, the em in pixels, which is
 * worked out afresh from the current font on each call.
 */
#include "output/FixedMetrics.h"

#include "model/Numbers.h"

namespace {

int Part(int em, double share) { return static_cast<int>(RoundHalfEvenToInt(em * share)); }

}  // namespace

FixedMetrics::FixedMetrics(double pixelsPerInch) : pixelsPerInch_(pixelsPerInch > 0 ? pixelsPerInch : 720) {}

int FixedMetrics::Em() const { return FontEmPixels(Font(), pixelsPerInch_); }

CanvasTextMetrics FixedMetrics::TextMetrics() {
  const int em = Em();
  CanvasTextMetrics metrics;
  metrics.ascent = Part(em, 0.8);
  metrics.descent = Part(em, 0.4);
  metrics.height = metrics.ascent + metrics.descent;
  metrics.internalLeading = metrics.height - em;
  metrics.averageCharWidth = Part(em, 0.5);
  return metrics;
}

const std::vector<int>& FixedMetrics::AdvanceTable() {
  const int em = Em();
  // Only the em is compared, so a font change that leaves it alone keeps the table.
  if (em != advancesEm_) {
    advances_.assign(256, Part(em, 0.5));
    advancesEm_ = em;
  }
  return advances_;
}

void FixedMetrics::FontChanged() { ++fontChanges_; }
