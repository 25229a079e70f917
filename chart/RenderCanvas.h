#pragma once
// Drawing chart boxes and connector lines on a canvas: the screen previews, the printer and
// the image exports all draw through these.
//
// A box is drawn in three layers: the soft shadow of its frame, the frame (fill or gradient,
// picture, line, the selection mark of the chart window) and its text runs (prefixes,
// suffixes, underlined call names, picture runs, the highlight of selected content lines).
//
// Positions are a pixel offset plus box coordinates in millimetres, a zoom and an x and y
// scale in pixels per millimetre: a length L mm becomes L x scale x zoom pixels. Pixel values
// are computed in double precision and rounded half to even; a box or connector whose pixel
// position lies outside the 32-bit range is not drawn.
#include "chart/GraphConnector.h"
#include "chart/RenderContent.h"
#include "chart/RenderSettings.h"
#include "model/AnsiString.h"
#include "output/Bitmap.h"
#include "output/CanvasTypes.h"

#include <cstdint>
#include <memory>
#include <vector>

class Canvas;
struct RenderFlags;

// Where a box lands on the canvas: the pixel offset of the page, the zoom and the pixels per
// millimetre.
struct TDrawPlacement {
  double xOffset = 0, yOffset = 0;
  double zoom = 1;
  double xScale = 1, yScale = 1;
};

// How one box is drawn.
struct TDrawRepOptions {
  bool noShadow = false;        // the navigate tool draws no shadows
  bool markSelection = false;   // selection marks and highlighted content lines
  bool collapseBreaks = false;  // the runs are built with collapsed empty lines when missing
  // The places (pixels) that a selection mark's caption must not cover: the page title and
  // the captions drawn before it. A caption that would is left out, the outline marks the
  // box alone; a caption drawn is added. None: captions go where they fall.
  std::vector<CanvasRect>* takenCaptionPlaces = nullptr;
};
// The options of Render's flags: markSelection marks, the hand tool draws no shadows.
TDrawRepOptions DrawRepOptionsFor(const RenderFlags& flags, bool collapseBreaks);

// The selection mark's light blue, also the highlight of selected content lines.
constexpr CanvasColor SelectionLightBlue = CanvasColor::Rgb(200, 206, 255);

// ---- Boxes

// Shadow, frame and text of a box. Nothing without a rep or a frame, or when the box's left
// or top edge in pixels lies outside the 32-bit range.
void DrawRep(TRenderContents& contents, Canvas& canvas, TRep* rep, const TDrawPlacement& placement,
             const TDrawRepOptions& options);

// A frame over a box given in zoomed millimetres (left, top, width, height already multiplied
// by the zoom): fill or gradient, picture, line and, with `markSelection` and the frame's
// selected flag, the selection mark with the caption.
struct TFrameBox {
  double left = 0, top = 0, width = 0, height = 0;
};
void DrawFrame(const TRenderFrame& frame, Canvas& canvas, const TDrawPlacement& placement, const TFrameBox& box,
               bool captionAbove, AnsiView caption, bool markSelection, TRep* rep,
               std::vector<CanvasRect>* takenCaptionPlaces = nullptr);

// The frame's shape in black (the shadow source): its edges when it has only a line, the
// whole box when it fills, white where a picture is transparent. The box is `width` x
// `height` mm at the zoom, drawn with its top left corner at (originX, originY) pixels.
void DrawShadowMask(const TRenderFrame& frame, Canvas& canvas, TRep* rep, double zoom, double yScale, double xScale,
                    double height, double width, int originX = 0, int originY = 0);

// The blurred shadow mask of a box (MakeShadowMask of its shadow source: the frame's shape
// and the text in black) for the part (x0, y0, width, height pixels) of the box of
// boxWidth x boxHeight pixels at the zoom and scales, with `margin` pixels around it and the
// blur radius. Boxes of one size and frame whose text lies wholly on the frame's black share
// the mask (the text then changes nothing): it is kept in a small cache.
std::shared_ptr<const Bitmap> BoxShadowMask(TRenderContents& contents, const TRenderFrame& frame, TRep* rep,
                                            const TDrawPlacement& placement, int boxWidth, int boxHeight, int x0,
                                            int y0, int width, int height, int margin, double radius,
                                            double pixelsPerInch, bool markSelection, bool collapseBreaks,
                                            std::uint64_t* sharedId = nullptr);
// `sharedId`, when given, becomes a number that only this shared mask has (0 for a mask of
// its box alone), by which writers find a mask they wrote before. Empties that cache:
void ClearShadowMaskCache();

// The runs of a box (built first when the rep has none), at the pixel offset of the
// placement. `blackText` draws every run in black (the shadow source).
void DrawRepText(TRenderContents& contents, Canvas& canvas, TRep* rep, const TDrawPlacement& placement,
                 bool blackText, bool markSelection, bool collapseBreaks);

// A picture run: the content line's own frame (`templateFrame`) over the run's pixel box, the
// picture of the reference ("@file@") inside its margins. `context` loads the picture when the
// template frame has none.
void DrawPictureRun(Canvas& canvas, AnsiView pictureReference, bool markSelection, const TRenderFrame* templateFrame,
                    const TLayoutContext* context, const TDrawPlacement& placement, double height, double width,
                    double top, double left);

// Writes the text (cut at 1023 characters) with its baseline at y + baselineOffset so that it
// covers exactly `width` pixels: each character advances by its whole-pixel width, and the
// difference is spread one pixel at a time over the characters at positions Round(n x k / d).
// With a measuring font other than the current one (the font the text was laid out in, when it
// is drawn at another zoom), each character's origin is instead its origin in the measuring
// font scaled to `width` (ScaledOrigins, in fractional pixels), so that the glyphs keep their
// places relative to each other at every zoom.
void TextOutToWidth(Canvas& canvas, int x, int y, AnsiView text, int baselineOffset, int width,
                    const CanvasFont* measuringFont = nullptr);
// The advances TextOutToWidth uses for measured advances and a target width.
std::vector<int> SpreadAdvances(std::vector<int> advances, int width);
// The origin of each character from the text's start when the measured advances are scaled to
// `width`; empty when they sum to nothing.
std::vector<double> ScaledOrigins(const std::vector<int>& measured, int width);

// A gradient over the rectangle. Mode 1 runs from the start colour to the end colour; any
// other mode has the start colour at both edges and the end colour in the middle. The angle
// (degrees) is brought into -45 < angle <= 135 by steps of 180 that exchange the colours;
// 0 runs from top to bottom, 90 from right to left.
void DrawGradient(Canvas& canvas, const CanvasRect& rect, int mode, CanvasColor endColor, CanvasColor startColor,
                  double angle);

// The chart window's mark of a selected box, given in pixels: a light blue outline with the
// caption in a band above the box (captionAbove) or in a tab at its left. The caption is
// hidden at zoom 0.25 and below, and when it would cover one of `takenCaptionPlaces` (a drawn
// caption is added to them).
void DrawSelectionMark(Canvas& canvas, AnsiView caption, bool captionAbove, double zoom, double yScale, double xScale,
                       double height, double width, double top, double left, double pageLeft = -1e9,
                       double pageTop = -1e9, std::vector<CanvasRect>* takenCaptionPlaces = nullptr);

// Where the selection mark of a box goes (pixels). Below zoom 1 the band and the caption's
// height shrink with the zoom; a caption under 8 pixels is left out (the outline alone marks
// the box); a caption wider than its box widens its band; a tab that would leave the page (its
// left or top edge in pixels) goes inside the box's top-left corner.
struct TSelectionMarkPlace {
  int band = 0;           // the caption band above the box
  int captionPixels = 0;  // the caption's font height; 0 when it is left out
  int tab = 0;            // the tab left of the box
  CanvasRect area;        // all the mark covers
  CanvasRect outline;     // the outer outline
  CanvasPoint text;       // where the caption is written
  CanvasRect caption;     // what the caption covers; empty when it is left out
};
TSelectionMarkPlace SelectionMarkPlace(Canvas& canvas, AnsiView caption, bool captionAbove, double zoom, double yScale,
                                       double xScale, double height, double width, double top, double left,
                                       double pageLeft = -1e9, double pageTop = -1e9);

// ---- Connectors

// The connector's polyline with rounded corners, its jump marks (circles, numbers and arrow
// heads; `noMarks` leaves out circles and arrow heads) and, where the layout's marker flags
// and `markerFlags` share a bit, a point marker at both ends.
void DrawConnector(const TRenderConnector& settings, Canvas& canvas, const TConnectorRep& connector,
                   const TDrawPlacement& placement, bool noMarks, std::uint8_t markerFlags);
// Five horizontal lines of 4 pixels around the point.
void DrawPointMarker(Canvas& canvas, int x, int y);

// Whether the frame fills for the rep: its fill flag, or its fill condition gives a text.
bool FrameFills(const TRenderFrame& frame, TRep* rep);

// ---- Pixel arithmetic

// Round half to even of a pixel value; false for a value outside the 32-bit range or NaN.
bool PixelInRange(double value);
// The rounded value, limited to +-2^29 so that widths and sums stay inside int.
int ToPixel(double value);
