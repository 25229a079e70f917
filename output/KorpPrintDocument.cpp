/*
 * Computes how many paper sheets a page needs and how far apart they start, limits margin changes
 * and passes drawing on to the owner's handler. Counts and steps are worked out from the current
 * sizes at each call, so nothing has to be refreshed after a setter.
 */
#include "output/KorpPrintDocument.h"

#include <algorithm>
#include <cmath>

namespace {

double Step(double step) { return step > 0 ? step : 1.0; }

// Size 500 on paper 210 with step 190: 290 / 190 truncates to 1, giving 3 sheets, which reach 2 *
// 190 + 210 = 590.
int SheetCount(double size, double paper, double step) {
  if (!(size > paper)) return 1;  // also a NaN size
  const double further = std::trunc((size - paper) / step);
  if (!(further < kMaxSheetsPerDirection - 2)) return kMaxSheetsPerDirection;
  return static_cast<int>(further) + 2;
}

}  // namespace

void TKorpPrintDocument::SetMargin(double& margin, double value, double paper, double opposite) {
  if (value == margin) return;
  double limited = std::min(value, paper - opposite - 1);
  // The paper size may still be 0 or tiny: the floor comes after the upper limit.
  limited = std::max(limited, 0.0);
  // NaN passes both limits above: comparisons with it are false, so each returns its first
  // argument.
  if (std::isnan(limited)) limited = 0;
  margin = limited;
  // Runs after the store, so the handler reads the limited margin.
  if (onMarginChange) onMarginChange();
}

void TKorpPrintDocument::SetLeftMargin(double value) { SetMargin(leftMargin_, value, paperWidth_, rightMargin_); }
void TKorpPrintDocument::SetRightMargin(double value) { SetMargin(rightMargin_, value, paperWidth_, leftMargin_); }
void TKorpPrintDocument::SetTopMargin(double value) { SetMargin(topMargin_, value, paperHeight_, bottomMargin_); }
void TKorpPrintDocument::SetBottomMargin(double value) { SetMargin(bottomMargin_, value, paperHeight_, topMargin_); }

double TKorpPrintDocument::SheetStepX() const { return Step(PrintableWidth() - pageOverlap_); }
double TKorpPrintDocument::SheetStepY() const { return Step(PrintableHeight() - pageOverlap_); }

int TKorpPrintDocument::GetPagesAcross() const { return SheetCount(width_, paperWidth_, SheetStepX()); }
int TKorpPrintDocument::GetPagesDown() const { return SheetCount(height_, paperHeight_, SheetStepY()); }

void TKorpPrintDocument::RenderPage(const void* sender, Canvas& canvas, int renderPage, CanvasPoint offset,
                                    double horizontalPixelsPerMM, double verticalPixelsPerMM, double zoom) {
  if (onRender) onRender(sender, canvas, renderPage, offset, horizontalPixelsPerMM, verticalPixelsPerMM, zoom);
}
