#pragma once
// The plan of a print run below the print dialog: which sheets come out in which order, and for
// each where the chart lies on it. A poster (a chart drawn as one page over several sheets)
// prints its sheets, numbered from 1 row by row, each showing its part of page 1 with the print
// document's overlap; any other chart prints its pages, each at the layout's margins.
//
// Copies are made by hand: collated copies repeat the whole range (1, 2, 1, 2), uncollated ones
// each page (1, 1, 2, 2). The range prints the pages that exist and nothing else: its end is cut
// to the chart's last page (sheets across x down for a poster), and a range that is then empty
// prints no sheet.
#include "chart/GraphOutput.h"
#include "output/CanvasTypes.h"

#include <cstdint>
#include <vector>

class TKorpPrintDocument;

// The origin in the chart (mm) of a sheet (from 1): the print document's left and top margins
// for a chart that is not a poster; for a poster, with columns = the document's sheets across,
// left margin + step across x ((sheet - 1) mod columns) and top margin + step down x
// ((sheet - 1) div columns), the steps being the printable size less the overlap.
double SheetOriginX(const TKorpPrintDocument& document, bool poster, std::int64_t sheet);
double SheetOriginY(const TKorpPrintDocument& document, bool poster, std::int64_t sheet);

// One sheet of a run.
struct TPrintSheet {
  std::int32_t page = 1;        // the page of the range (a sheet of a poster)
  std::int32_t renderPage = 1;  // the page to prepare and draw: 1 for a poster
  bool newSheet = false;        // a new sheet before it (all but the very first)
  double originX = 0, originY = 0;  // the sheet's origin in the chart (mm)
  CanvasPoint offset;           // the drawing offset in printer pixels
  CanvasRect clip;              // the layout's printable area in printer pixels
  RectMm visible;               // from the origin to the origin plus the paper size (mm)
};

struct TPrintRun {
  bool poster = false;
  std::int32_t pageCount = 0;  // the output's page count (a poster's is its sheets)
  bool allPages = true;
  std::int32_t fromPage = 1, toPage = 1;  // for a range of pages
  std::int32_t copies = 1;                 // 0 or less prints nothing
  bool collate = false;
  // The printer: pixels per mm across and down, and its physical offsets in pixels (0 when the
  // job draws from the paper's corner).
  double pixelsPerMmX = 1, pixelsPerMmY = 1;
  int physicalOffsetX = 0, physicalOffsetY = 0;
  // The layout's printable area: its left and top margins and printable size (mm).
  double marginLeft = 0, marginTop = 0, printableWidth = 0, printableHeight = 0;
};

class TPrintPlan {
 public:
  // The document's paper, margins, overlap and sheets across and down are read now.
  TPrintPlan(const TKorpPrintDocument& document, const TPrintRun& run);

  std::int32_t SheetsAcross() const { return across_; }
  std::int32_t SheetsDown() const { return down_; }
  // The chart's last page: sheets across x down for a poster, else the page count.
  std::int32_t LastPageOfChart() const { return lastOfChart_; }
  // The range after cutting; empty when last < first.
  std::int32_t FirstPage() const { return first_; }
  std::int32_t LastPage() const { return last_; }
  bool IsEmpty() const { return SheetCount() == 0; }
  std::int32_t OuterCopies() const { return outer_; }
  std::int32_t InnerCopies() const { return inner_; }

  // Sheets in the order they print: outer copies, pages, inner copies.
  std::int64_t SheetCount() const;
  // The sheet at the index (0 <= index < SheetCount()).
  TPrintSheet Sheet(std::int64_t index) const;
  // Every sheet (for small runs; a loop over Sheet keeps no list).
  std::vector<TPrintSheet> Sheets() const;

 private:
  TPrintSheet SheetOfPage(std::int32_t page) const;

  const TKorpPrintDocument& document_;
  TPrintRun run_;
  std::int32_t across_ = 1, down_ = 1, lastOfChart_ = 0, first_ = 1, last_ = 0, outer_ = 1, inner_ = 1;
};
