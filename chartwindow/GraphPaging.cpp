/*
 * Keeps three things in step: the paper and margins of the layout, those of the print document,
 * and the pages the output has prepared. PaginateChart() starts a layout afresh from the printer's
 * values; IdlePaginate(), ShowPage() and PrepareAllPages() then extend it, with a page count of -1
 * meaning that the end is not known yet. The methods work on the shared output and do little or
 * nothing without one. MarginChange() carries margins the other way, from the document into the
 * layout, after which the caller has to paginate again.
 */
#include "chartwindow/GraphPaging.h"

#include "chart/ChartWindowCalls.h"
#include "chart/GraphBook.h"
#include "model/GEDCOMclasses_Individual.h"
#include "model/Numbers.h"
#include "output/Canvas.h"

#include <algorithm>
#include <limits>
#include <string>

namespace {

// A4 upright, in mm.
constexpr double NoPrinterPaperWidth = 210;
constexpr double NoPrinterPaperHeight = 297;

}  // namespace

// The canvas is created here although the resolution already is 96, because SetPixelsPerInch()
// returns early only once a canvas exists. The canvas factory therefore has to be in place before
// a pager is built.
TGraphPager::TGraphPager(TKorpPrintDocument& document) : document_(document) { SetPixelsPerInch(96); }

// Defined where Canvas is a complete type, which the unique_ptr needs to delete it.
TGraphPager::~TGraphPager() = default;

void TGraphPager::SetPixelsPerInch(double pixelsPerInch) {
  if (pixelsPerInch <= 0) pixelsPerInch = 96;
  if (measuringCanvas_ && pixelsPerInch == pixelsPerInch_) return;
  pixelsPerInch_ = pixelsPerInch;
  // This deletes the previous canvas, so a pointer taken from MeasuringCanvas() must not be kept
  // across a change of resolution. The methods that prepare pages hand the current canvas to the
  // output first.
  measuringCanvas_ = CurrentCanvasFactory().CreateMeasuringCanvas(pixelsPerInch);
}

bool TGraphPager::SpansSheets() const {
  if (!output || !output->Layout()) return false;
  const TRenderSettings& layout = *output->Layout();
  // The comparison is exact and one differing side is enough: 420 x 297 on 210 x 297 paper is a
  // poster.
  return output->chartWidth != layout.paperWidth || output->chartHeight != layout.paperHeight;
}

double TGraphPager::GetPrinterMarginLeft() const {
  const IPrinterService& printer = CurrentPrinterService();
  return printer.HasPrinter() ? printer.UnprintableMargins().left : 0;
}
double TGraphPager::GetPrinterMarginRight() const {
  const IPrinterService& printer = CurrentPrinterService();
  return printer.HasPrinter() ? printer.UnprintableMargins().right : 0;
}
double TGraphPager::GetPrinterMarginTop() const {
  const IPrinterService& printer = CurrentPrinterService();
  return printer.HasPrinter() ? printer.UnprintableMargins().top : 0;
}
double TGraphPager::GetPrinterMarginBottom() const {
  const IPrinterService& printer = CurrentPrinterService();
  return printer.HasPrinter() ? printer.UnprintableMargins().bottom : 0;
}

void TGraphPager::CheckPrintSettings() {
  if (!output || !output->Layout()) return;
  TRenderSettings& layout = *output->Layout();
  const IPrinterService& printer = CurrentPrinterService();
  const bool hasPrinter = printer.HasPrinter();
  layout.paperWidth = hasPrinter ? printer.PaperWidth() : NoPrinterPaperWidth;
  layout.paperHeight = hasPrinter ? printer.PaperHeight() : NoPrinterPaperHeight;
  const double left = GetPrinterMarginLeft(), right = GetPrinterMarginRight();
  const double top = GetPrinterMarginTop(), bottom = GetPrinterMarginBottom();
  // Margins are only raised here: with 5 mm unprintable, 3 becomes 5 and 20 stays 20. The
  // printable size below must come afterwards, since it subtracts the final margins: 210 - 20 - 20
  // = 170.
  layout.pageMarginLeft = std::max(layout.pageMarginLeft, left);
  layout.pageMarginRight = std::max(layout.pageMarginRight, right);
  layout.pageMarginTop = std::max(layout.pageMarginTop, top);
  layout.pageMarginBottom = std::max(layout.pageMarginBottom, bottom);
  // What lies inside the page margins (the chart engine puts its boxes there).
  layout.printableWidth = layout.paperWidth - layout.pageMarginLeft - layout.pageMarginRight;
  layout.printableHeight = layout.paperHeight - layout.pageMarginTop - layout.pageMarginBottom;
}

TPaginationResult TGraphPager::PaginateChart(bool dragging) {
  TPaginationResult result;
  if (!output || !output->Layout()) return result;
  TRenderSettings& layout = *output->Layout();
  IPrinterService& printer = CurrentPrinterService();
  for (;;) {
    // Automatic margins are reset to the printer's values first. CheckPrintSettings() alone would
    // never let them shrink again after a change of printer or orientation.
    if (layout.automaticMargins) {
      layout.pageMarginTop = GetPrinterMarginTop();
      layout.pageMarginLeft = GetPrinterMarginLeft();
      layout.pageMarginRight = GetPrinterMarginRight();
      layout.pageMarginBottom = GetPrinterMarginBottom();
    }
    CheckPrintSettings();
    // The canvas, its scales, the layout's paper, printable size and margins.
    SetLayoutPassGeometry(*output, measuringCanvas_.get());
    // The paper first: the document limits each margin by the paper it has.
    document_.SetPaperWidth(layout.paperWidth);
    document_.SetPaperHeight(layout.paperHeight);
    document_.SetTopMargin(layout.pageMarginTop);
    document_.SetLeftMargin(layout.pageMarginLeft);
    document_.SetBottomMargin(layout.pageMarginBottom);
    document_.SetRightMargin(layout.pageMarginRight);
    document_.SetPageOverlap(layout.overlap);

    // The old pages and counts have to go before PreparePage(), or the pass would build on pages
    // laid out for the previous paper.
    output->ThrowDisplayLists();
    output->hints = &hints;
    output->pagesPrepared = 0;
    output->pageCount = -1;
    output->PreparePage(1);
    if (output->pagesPrepared < currentPage) output->PreparePage(currentPage);
    document_.SetNumPages(output->pagesPrepared);
    document_.SetWidth(output->chartWidth);
    document_.SetHeight(output->chartHeight);

    bool anotherTurn = false;
    // The trial swaps the paper in the document alone. The layout keeps its paper, so
    // SpansSheets() is not affected.
    if (SpansSheets() && layout.automaticOrientation && !dragging && printer.HasPrinter()) {
      const auto sheets = [this] {
        // Widened before multiplying, so that a huge poster cannot overflow an int.
        return static_cast<long long>(document_.GetPagesAcross()) * document_.GetPagesDown();
      };
      const long long asItIs = sheets();
      document_.SetPaperWidth(layout.paperHeight);
      document_.SetPaperHeight(layout.paperWidth);
      // Strictly fewer sheets are needed: 2 against 1 turns the printer, 2 against 2 puts the
      // paper back as it was.
      if (sheets() < asItIs) {
        anotherTurn = true;
      } else {
        document_.SetPaperWidth(layout.paperWidth);
        document_.SetPaperHeight(layout.paperHeight);
      }
    }
    // The limit stops an endless flip when each orientation, with its own margins, makes the other
    // look better. Turns 0 and 1 allow another turn; the third pass ends the loop.
    if (!anotherTurn || result.turns > 1) break;
    // Turning the printer changes its paper and perhaps its margins, so the loop starts again from
    // the top and lays everything out anew.
    printer.SetOrientation(printer.Orientation() == TPrinterOrientation::Landscape ? TPrinterOrientation::Portrait
                                                                                   : TPrinterOrientation::Landscape);
    ++result.turns;
  }
  return result;
}

// False asks for another idle turn. With 4 pages prepared, reaching 5 while the count is still
// unknown gives false; staying at 4 gives true, so the caller does not spin.
bool TGraphPager::IdlePaginate(bool busy) {
  if (!output || output->pageCount != -1) return true;
  if (busy || output->Busy()) return true;
  output->canvas = measuringCanvas_.get();
  const std::int32_t before = output->pagesPrepared;
  output->PreparePage(output->pagesPrepared + 1);
  document_.SetNumPages(output->pagesPrepared);
  // A pagination that does not get on has nothing more to give now.
  if (output->pageCount == -1 && output->pagesPrepared == before) return true;
  return output->pageCount != -1;
}

void TGraphPager::PrepareAllPages() {
  if (!output) return;
  // With a known count there is nothing left to lay out, and just the document's page number is
  // refreshed.
  if (output->pageCount == -1) {
    output->canvas = measuringCanvas_.get();
    output->PreparePage(TGraphOutput::AllPages);
  }
  document_.SetNumPages(output->pagesPrepared);
}

TPageState TGraphPager::ShowPage() {
  TPageState state;
  if (!output) return state;
  state.poster = SpansSheets();
  // A poster's pages are its sheets, 3 across and 2 down making 6; the product is capped to fit 32
  // bits.
  state.lastPage = state.poster
                       ? static_cast<std::int32_t>(std::min<long long>(
                             static_cast<long long>(document_.GetPagesAcross()) * document_.GetPagesDown(),
                             std::numeric_limits<std::int32_t>::max()))
                       : output->pageCount;
  if (state.lastPage >= 0 && currentPage > state.lastPage) currentPage = state.lastPage;
  // This follows the upper limit on purpose: a last page of 0 pulls the current page to 0, and
  // this line brings it back to 1.
  if (currentPage < 1) currentPage = 1;
  if (!state.poster && output->pageCount == -1 && currentPage > output->pagesPrepared && !output->Busy()) {
    output->canvas = measuringCanvas_.get();
    output->PreparePage(currentPage);
    // The request may have gone past the end. If page 9 was asked for and the count turns out to
    // be 7, page 7 becomes current.
    if (output->pageCount >= 0 && currentPage > output->pageCount) currentPage = std::max(1, output->pageCount);
    state.lastPage = output->pageCount;
  }
  const bool unknown = state.lastPage < 0;
  // While the end is unknown, next and last stay enabled, as there may be more pages.
  state.nextEnabled = state.lastEnabled = unknown || currentPage < state.lastPage;
  state.firstEnabled = state.previousEnabled = currentPage > 1;
  document_.SetNumPages(output->pagesPrepared);
  return state;
}

AnsiString TGraphPager::PageCaption() {
  if (!output) return AnsiString();
  AnsiString caption = StripUnderlineMarks(output->Caption(currentPage));
  // A book names the layout of the section that holds the page, the one the layout menu and
  // the panel act on; the "*" is the book's own. No brackets without a name.
  AnsiString name = output->layoutName;
  if (dynamic_cast<TGraphBook*>(output.get())) {
    const TGraphOutput* section = PageSection(*output, currentPage).output;
    name = section && section != output.get() ? section->layoutName : AnsiString();
  }
  if (name.empty()) return caption;
  // The caption "Tree" with a modified layout "Plain" becomes "Tree (Plain*)".
  caption += " (" + name;
  if (output->layoutModified) caption += "*";
  caption += ")";
  return caption;
}

AnsiString TGraphPager::PosterSizeText() const {
  if (!SpansSheets()) return AnsiString();
  // Halves go to the even number: 420.5 gives 420 and 421.5 gives 422.
  return std::to_string(RoundHalfEvenToInt(document_.Width())) + " x " +
         std::to_string(RoundHalfEvenToInt(document_.Height())) + " mm";
}

bool TGraphPager::MarginChange() {
  if (!output || !output->Layout() || inMarginChange_) return false;
  // Should setting a document margin below lead back into this method, the flag makes the nested
  // call return false instead of recursing.
  inMarginChange_ = true;
  TRenderSettings& layout = *output->Layout();
  if (!CurrentPrinterService().HasPrinter()) {
    layout.paperWidth = NoPrinterPaperWidth;
    layout.paperHeight = NoPrinterPaperHeight;
  }
  if (document_.LeftMargin() < GetPrinterMarginLeft()) document_.SetLeftMargin(GetPrinterMarginLeft());
  if (document_.RightMargin() < GetPrinterMarginRight()) document_.SetRightMargin(GetPrinterMarginRight());
  if (document_.TopMargin() < GetPrinterMarginTop()) document_.SetTopMargin(GetPrinterMarginTop());
  if (document_.BottomMargin() < GetPrinterMarginBottom()) document_.SetBottomMargin(GetPrinterMarginBottom());
  inMarginChange_ = false;
  // Compared after the raising, so a margin dragged below the unprintable one and pushed back to
  // the layout's value counts as no change and costs no new layout.
  if (document_.LeftMargin() == layout.pageMarginLeft && document_.RightMargin() == layout.pageMarginRight &&
      document_.TopMargin() == layout.pageMarginTop && document_.BottomMargin() == layout.pageMarginBottom)
    return false;
  layout.pageMarginLeft = document_.LeftMargin();
  layout.pageMarginRight = document_.RightMargin();
  layout.pageMarginTop = document_.TopMargin();
  layout.pageMarginBottom = document_.BottomMargin();
  return true;
}

void TGraphPager::RenderOutput(Canvas& canvas, std::int32_t page, RenderFlags flags, double zoom, double xScale,
                               double yScale, int offsetX, int offsetY, double extentWidth, double extentHeight) {
  // Zero would divide by zero in the clip and a negative value would mirror it.
  if (!output || zoom <= 0 || xScale <= 0 || yScale <= 0) return;
  // Pixels divided by zoom and scale give mm. With zoom 2 and 4 pixels per mm, an offset of -200
  // puts the left edge at 25 mm, and an extent of 800 puts the right edge at 100 mm.
  TDrawContext context;
  context.canvas = &canvas;
  context.xScale = xScale;
  context.yScale = yScale;
  // The output widens the clip by 5 mm on every side itself.
  context.clip.left = -offsetX / zoom / xScale;
  context.clip.right = extentWidth / zoom / xScale;
  context.clip.top = -offsetY / zoom / yScale;
  context.clip.bottom = extentHeight / zoom / yScale;
  context.offsetX = offsetX;
  context.offsetY = offsetY;
  // A poster is a single drawing; the offsets choose which sheet's part of it is seen.
  context.page = SpansSheets() ? 1 : page;
  output->SetDrawContext(context);
  output->Render(flags, zoom);
}
