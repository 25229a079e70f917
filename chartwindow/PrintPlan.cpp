/*
 * Turns a print run into numbered sheets by arithmetic, so any sheet can be had from its index
 * without a list. The constructor settles the page range and splits the copies into an outer and
 * an inner count; SheetCount multiplies these, and Sheet divides an index back into a page.
 * SheetOfPage then places that page, using the two origin functions. The plan holds a reference to
 * the print document and reads its margins, steps and paper again for each sheet, so the document
 * must outlive the plan and stay unchanged during the run.
 */
#include "chartwindow/PrintPlan.h"

#include "model/Numbers.h"
#include "output/KorpPrintDocument.h"

#include <algorithm>
#include <limits>

namespace {

// The clamp happens in 64 bits before the cast, since a huge size times a high resolution may not
// fit an int.
int ToPixels(double mm, double pixelsPerMm) {
  return static_cast<int>(std::clamp<std::int64_t>(RoundHalfEvenToInt(mm * pixelsPerMm), std::numeric_limits<int>::min(),
                                                   std::numeric_limits<int>::max()));
}

}  // namespace

double SheetOriginX(const TKorpPrintDocument& document, bool poster, std::int64_t sheet) {
  if (!poster) return document.LeftMargin();
  // At least one column, or the modulo would divide by zero. With 3 columns, sheet 5 gives (5 - 1)
  // % 3 = 1, the second column.
  const std::int64_t columns = std::max(1, document.GetPagesAcross());
  return document.LeftMargin() + document.SheetStepX() * static_cast<double>((sheet - 1) % columns);
}

double SheetOriginY(const TKorpPrintDocument& document, bool poster, std::int64_t sheet) {
  if (!poster) return document.TopMargin();
  const std::int64_t columns = std::max(1, document.GetPagesAcross());
  // Integer division before the cast picks the row: with 3 columns, sheet 5 gives 4 / 3 = 1, the
  // second row.
  return document.TopMargin() + document.SheetStepY() * static_cast<double>((sheet - 1) / columns);
}

TPrintPlan::TPrintPlan(const TKorpPrintDocument& document, const TPrintRun& run) : document_(document), run_(run) {
  across_ = std::max(1, document.GetPagesAcross());
  down_ = std::max(1, document.GetPagesDown());
  // Multiplied in 64 bits, then cut to the 32-bit range of page numbers.
  const std::int64_t sheets = static_cast<std::int64_t>(across_) * down_;
  lastOfChart_ = run.poster ? static_cast<std::int32_t>(std::min<std::int64_t>(sheets, std::numeric_limits<std::int32_t>::max()))
                            : std::max(0, run.pageCount);
  first_ = run.allPages ? 1 : std::max(1, run.fromPage);
  // With 10 pages, a range of 8 to 15 becomes 8 to 10, while 12 to 15 leaves last 10 below first
  // 12, which SheetCount takes as empty.
  last_ = run.allPages ? lastOfChart_ : std::min(run.toPage, lastOfChart_);
  const bool several = run.copies > 1;
  // At most one of the two counts exceeds 1: three collated copies give outer 3 and inner 1,
  // uncollated ones the reverse.
  outer_ = run.collate && several ? run.copies : 1;
  inner_ = !run.collate && several ? run.copies : 1;
}

std::int64_t TPrintPlan::SheetCount() const {
  // Copies need their own test, because outer and inner stay 1 even for zero copies.
  if (run_.copies < 1 || last_ < first_) return 0;
  return static_cast<std::int64_t>(outer_) * (static_cast<std::int64_t>(last_) - first_ + 1) * inner_;
}

TPrintSheet TPrintPlan::SheetOfPage(std::int32_t page) const {
  TPrintSheet sheet;
  sheet.page = page;
  sheet.renderPage = run_.poster ? 1 : page;
  sheet.originX = SheetOriginX(document_, run_.poster, page);
  sheet.originY = SheetOriginY(document_, run_.poster, page);
  const double firstX = SheetOriginX(document_, run_.poster, 1), firstY = SheetOriginY(document_, run_.poster, 1);
  // The shift is measured from sheet 1, so it is zero for a chart that is not a poster. With a
  // step of 190 mm at 10 pixels per mm, the second sheet across moves the drawing 1900 pixels
  // left.
  sheet.offset = {-run_.physicalOffsetX - ToPixels(sheet.originX - firstX, run_.pixelsPerMmX),
                  -run_.physicalOffsetY - ToPixels(sheet.originY - firstY, run_.pixelsPerMmY)};
  // The same on all sheets. Right and bottom are rounded from the summed millimetres, not from a
  // rounded width, so rounding errors don't add up.
  sheet.clip = {ToPixels(run_.marginLeft, run_.pixelsPerMmX) - run_.physicalOffsetX,
                ToPixels(run_.marginTop, run_.pixelsPerMmY) - run_.physicalOffsetY,
                ToPixels(run_.marginLeft + run_.printableWidth, run_.pixelsPerMmX) - run_.physicalOffsetX,
                ToPixels(run_.marginTop + run_.printableHeight, run_.pixelsPerMmY) - run_.physicalOffsetY};
  sheet.visible = {sheet.originX, sheet.originY, sheet.originX + document_.PaperWidth(),
                   sheet.originY + document_.PaperHeight()};
  return sheet;
}

TPrintSheet TPrintPlan::Sheet(std::int64_t index) const {
  const std::int64_t pages = static_cast<std::int64_t>(last_) - first_ + 1;
  // For pages 1 to 2 with two inner copies, index 2 gives page 1 + 2 / 2 = 2. With two outer
  // copies instead, index 3 gives 3 % 2 = 1, again page 2. The index must lie below SheetCount, as
  // an empty range can make the divisor zero.
  const std::int64_t inPass = index % (pages * inner_);  // within one outer copy
  const std::int32_t page = static_cast<std::int32_t>(first_ + inPass / inner_);
  TPrintSheet sheet = SheetOfPage(page);
  sheet.newSheet = index > 0;
  return sheet;
}

std::vector<TPrintSheet> TPrintPlan::Sheets() const {
  std::vector<TPrintSheet> sheets;
  const std::int64_t count = SheetCount();
  sheets.reserve(static_cast<std::size_t>(count));
  for (std::int64_t i = 0; i < count; ++i) sheets.push_back(Sheet(i));
  return sheets;
}
