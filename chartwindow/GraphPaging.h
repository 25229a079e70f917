#pragma once
// The chart window's work on its output below the window: the paper and margins from the
// printer, the layout pass with the orientation check, the page counting of the idle turns,
// the page shown and the window caption, the margins dragged in the page view and the drawing
// of a page. The window owns one and adds what shows on the screen.
#include "chart/GraphOutput.h"
#include "model/AnsiString.h"
#include "output/KorpPrintDocument.h"
#include "output/PrinterService.h"

#include <cstdint>
#include <memory>

class Canvas;

// What one layout pass found, for the window's controls.
struct TPaginationResult {
  int turns = 0;  // how often the printer was turned
};

// What the page navigation shows for the current page.
struct TPageState {
  std::int32_t lastPage = -1;  // -1 while unknown
  bool poster = false;
  bool firstEnabled = false, previousEnabled = false, nextEnabled = false, lastEnabled = false;
};

class TGraphPager {
 public:
  explicit TGraphPager(TKorpPrintDocument& document);
  ~TGraphPager();
  TGraphPager(const TGraphPager&) = delete;
  TGraphPager& operator=(const TGraphPager&) = delete;

  std::shared_ptr<TGraphOutput> output;
  // The output belongs to someone else (a book composer); the window only shares it.
  bool borrowedOutput = false;
  THintList hints;
  std::int32_t currentPage = 1;

  // The resolution the window measures and draws at (the page view's pixels per inch); the
  // layout passes measure on a canvas of this resolution.
  void SetPixelsPerInch(double pixelsPerInch);
  double PixelsPerInch() const { return pixelsPerInch_; }
  Canvas* MeasuringCanvas() const { return measuringCanvas_.get(); }

  // A chart drawn as one drawing over as many sheets as it needs (the trees): its size is not
  // the layout's paper.
  bool SpansSheets() const;
  // The printer's unprintable margins in mm; 0 without a printer.
  double GetPrinterMarginLeft() const;
  double GetPrinterMarginRight() const;
  double GetPrinterMarginTop() const;
  double GetPrinterMarginBottom() const;
  // The layout's paper from the printer (210 x 297 without one), its margins raised to the
  // unprintable ones, its printable size.
  void CheckPrintSettings();

  // The layout pass: lays the output out anew (the pages prepared up to the current page) and
  // turns the printer at most twice when a poster with automatic orientation needs fewer
  // sheets turned. `dragging`: the page view is being dragged (no orientation check).
  TPaginationResult PaginateChart(bool dragging);
  // One page more while the count is unknown; true when nothing is left (or may be done now:
  // while `busy` the output is not stepped).
  bool IdlePaginate(bool busy);
  // Every page laid out.
  void PrepareAllPages();

  // The current page within 1 and the last page (when known); the page prepared when it lies
  // beyond the prepared ones; the document's page count.
  TPageState ShowPage();
  // The caption of the current page without underline marks + " (" + layout + "*" + ")".
  AnsiString PageCaption();
  // "W x H mm" of a poster's document, empty otherwise.
  AnsiString PosterSizeText() const;

  // The document's margins changed (dragged in the page view): raised to the unprintable
  // margins; true when the layout took them and the chart must be laid out again.
  bool MarginChange();

  // Draws a page: the clip in mm from the offsets and the extent in pixels (the part of the
  // canvas right and below the offset), page 1 for a poster.
  void RenderOutput(Canvas& canvas, std::int32_t page, RenderFlags flags, double zoom, double xScale, double yScale,
                    int offsetX, int offsetY, double extentWidth, double extentHeight);

 private:
  TKorpPrintDocument& document_;
  double pixelsPerInch_ = 96;
  std::unique_ptr<Canvas> measuringCanvas_;
  bool inMarginChange_ = false;
};
