#pragma once
// The page model of a drawing printed as a poster over several paper sheets: the size of one
// drawn page, the page count, the paper, its four unprintable margins and the overlap between
// neighbouring sheets. It draws nothing itself: its owner draws a page in the render handler.
//
// Sheet geometry: with printable width PW = paper width - left - right margin and step
// SX = PW - overlap (likewise down), sheet column c (from 1) covers the page's x range from
// (c - 1) * SX to (c - 1) * SX + paper width, its printable part starting at
// (c - 1) * SX + left margin. Sheets are numbered from 1, page by page, row by row, left to right.
#include "output/Canvas.h"

#include <functional>

class TKorpPrintDocument {
 public:
  // Draws page renderPage (from 1) with its top-left corner at offset, one millimetre covering
  // horizontalPixelsPerMM * zoom by verticalPixelsPerMM * zoom pixels. The sender identifies who
  // asks (the preview passes itself); it may be null.
  using RenderHandler = std::function<void(const void* sender, Canvas& canvas, int renderPage, CanvasPoint offset,
                                           double horizontalPixelsPerMM, double verticalPixelsPerMM, double zoom)>;

  virtual ~TKorpPrintDocument() = default;

  // Lengths in millimetres.
  double Width() const { return width_; }
  void SetWidth(double value) { width_ = value; }
  double Height() const { return height_; }
  void SetHeight(double value) { height_ = value; }
  double PageOverlap() const { return pageOverlap_; }
  void SetPageOverlap(double value) { pageOverlap_ = value; }
  int NumPages() const { return numPages_; }
  void SetNumPages(int value) { numPages_ = value; }
  double PaperWidth() const { return paperWidth_; }
  void SetPaperWidth(double value) { paperWidth_ = value; }
  double PaperHeight() const { return paperHeight_; }
  void SetPaperHeight(double value) { paperHeight_ = value; }

  // The margin setters keep each margin within 0 and paper - opposite margin - 1 (so at least
  // 1 mm stays printable where the paper allows); a value equal to the current margin changes
  // nothing, any other fires the margin-change handler, also when the value was limited.
  double LeftMargin() const { return leftMargin_; }
  void SetLeftMargin(double value);
  double RightMargin() const { return rightMargin_; }
  void SetRightMargin(double value);
  double TopMargin() const { return topMargin_; }
  void SetTopMargin(double value);
  double BottomMargin() const { return bottomMargin_; }
  void SetBottomMargin(double value);

  std::function<void()> onMarginChange;
  RenderHandler onRender;

  // Sheets across and down one page: 1 when the page fits the paper, else
  // Trunc((size - paper) / step) + 2 (one sheet more when the rest is exactly a whole number
  // of steps). A step of 0 or less (overlap at or above the printable size) counts as 1 mm.
  int GetPagesAcross() const;
  int GetPagesDown() const;

  double PrintableWidth() const { return paperWidth_ - leftMargin_ - rightMargin_; }
  double PrintableHeight() const { return paperHeight_ - topMargin_ - bottomMargin_; }
  // The distance from one sheet's start to the next one's (PW - overlap), at least 1 mm when
  // that is 0 or less.
  double SheetStepX() const;
  double SheetStepY() const;

  // Calls the render handler when one is set.
  virtual void RenderPage(const void* sender, Canvas& canvas, int renderPage, CanvasPoint offset,
                          double horizontalPixelsPerMM, double verticalPixelsPerMM, double zoom);

 private:
  void SetMargin(double& margin, double value, double paper, double opposite);

  double width_ = 0;
  double height_ = 0;
  int numPages_ = 0;
  double pageOverlap_ = 0;
  double paperWidth_ = 0;
  double paperHeight_ = 0;
  double leftMargin_ = 0;
  double topMargin_ = 0;
  double bottomMargin_ = 0;
  double rightMargin_ = 0;
};

// The highest sheet count across or down that the document reports: a drawing far larger than
// its step would otherwise overflow the count.
inline constexpr int kMaxSheetsPerDirection = 100000;
