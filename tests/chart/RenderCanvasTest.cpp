// Drawing boxes and connectors on the recording canvas: which calls the drawing makes, in
// which order, at which pixels.
#include "ContentTestSupport.h"
#include "TreeTestSupport.h"

#include "chart/GraphConnector.h"
#include "chart/RenderCanvas.h"
#include "output/RecordingCanvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// The pointers refer to records that the canvas keeps, in drawing order. ClearRecords or further
// drawing can make them stale, so call this again after either one.
std::vector<const CanvasRecord*> RecordsOf(const RecordingCanvas& canvas, const std::string& op) {
  std::vector<const CanvasRecord*> found;
  for (const CanvasRecord& record : canvas.Records())
    if (record.op == op) found.push_back(&record);
  return found;
}

// Measures are in millimetres relative to the box. At the fixtures' scale of 4 and zoom 1, the
// height of 4 gives 16 pixels and the ascent of 3 puts the baseline 12 pixels below the run's top.
// The font size is in points and scales with the zoom alone.
std::unique_ptr<TRenderListEntry> TextRun(AnsiView text, float x, float y, float width, int size = 9) {
  auto run = std::make_unique<TRenderListEntry>();
  run->text = AnsiString(text);
  run->fontFace = "Arial";
  run->size = size;
  run->x = x;
  run->y = y;
  run->width = width;
  run->height = 4;
  run->ascent = 3;
  run->blankWidth = 1;
  return run;
}

// A box of one content line whose runs the test gives.
class BoxDrawingTest : public ContentTest {
 protected:
  // Outline and fill are switched off so that text and highlights are what DrawRepText leaves on
  // the canvas. The rep has no person, so its text comes from the runs added by hand. At zoom 1
  // and scale 4 the box covers pixels 40..240 x 80..120, the numbers the expectations below start
  // from.
  BoxDrawingTest() : contents_(ContentIndividual, false) {
    contents_.Add(TRenderContent::Create(false, "NAME", AlignLeft));
    contents_.frame1.line = false;
    contents_.frame1.fill = false;
    rep_ = Rep(nullptr, &contents_);
    rep_->left = 10;
    rep_->top = 20;
    rep_->width = 50;
    rep_->height = 10;
  }
  // The render list is created with the first run and takes ownership of the runs. The returned
  // reference lets a test set further fields, such as contentLine or callNameStart, after the run
  // is in the list.
  TRenderListEntry& AddRun(std::unique_ptr<TRenderListEntry> run) {
    if (!rep_->RenderList()) rep_->SetRenderList(std::make_unique<TRenderList>());
    return rep_->RenderList()->Add(std::move(run));
  }
  // The scale is pixels per millimetre at zoom 1, so with the default of 4 a box at 10 mm starts
  // at pixel 40. The offsets keep their defaults unless a test sets them.
  TDrawPlacement Placement(double zoom, double scale = 4) const {
    TDrawPlacement placement;
    placement.zoom = zoom;
    placement.xScale = placement.yScale = scale;
    return placement;
  }

  RecordingCanvas canvas_{96};
  TRenderContents contents_;
  // A plain pointer from the base fixture's Rep, not deleted in this class. It refers to
  // contents_, so the tests can change that object's settings after the rep exists.
  TIndiRep* rep_ = nullptr;
};

}  // namespace

// The expected advances add up to the wanted width, so the text ends exactly where the layout
// measured it. With a remainder of d pixels over n characters, the corrections go to the positions
// Round(i x n / d).
TEST(TextOutToWidthTest, SpreadsTheDifferenceAtItsPositions) {
  struct Case {
    std::vector<int> advances;
    int width;
    std::vector<int> expected;
  };
  const Case cases[] = {
      // 97 pixels drawn to 100: one pixel more at 0, Round(10/3) = 3 and Round(20/3) = 7.
      {{10, 10, 10, 10, 10, 10, 10, 10, 10, 7}, 100, {11, 10, 10, 11, 10, 10, 10, 11, 10, 7}},
      // Two too wide among four: one less at 0 and 2.
      {{5, 5, 5, 5}, 18, {4, 5, 4, 5}},
      // A difference of 25 over 10: 2 each, then 5 more at 0, 2, 4, 6, 8.
      {std::vector<int>(10, 3), 55, {6, 5, 6, 5, 6, 5, 6, 5, 6, 5}},
      // Fitting already: unchanged.
      {{4, 6}, 10, {4, 6}},
  };
  for (const Case& c : cases) EXPECT_EQ(SpreadAdvances(c.advances, c.width), c.expected);
}

// A text without width or without characters must leave no record at all. The remaining width is
// spread over the characters, and the baseline is the top plus the ascent: 10 + 7 = 17.
TEST(TextOutToWidthTest, WritesOnTheBaselineCutsLongTextsAndSkipsZeroWidths) {
  RecordingCanvas canvas(96);
  canvas.SetBrush({CanvasColor::White(), BrushStyle::Clear});
  TextOutToWidth(canvas, 5, 10, "abc", 7, 0);
  TextOutToWidth(canvas, 5, 10, "", 7, 30);
  EXPECT_TRUE(canvas.Records().empty());

  const int advance = canvas.CharWidth('a');
  // Two pixels more than three equal advances: the extra ones go to positions 0 and Round(3/2) =
  // 2, which leaves the middle character unchanged. The expectation relies on the recording canvas
  // giving a, b and c the same width.
  TextOutToWidth(canvas, 5, 10, "abc", 7, 3 * advance + 2);
  ASSERT_EQ(canvas.Records().size(), 1u);
  const CanvasRecord& text = canvas.Records()[0];
  EXPECT_EQ(text.baseline, 17);
  EXPECT_EQ(text.points[0].x, 5);
  EXPECT_EQ(text.advances, (std::vector<int>{advance + 1, advance, advance + 1}));
  // Writing on the baseline needs another vertical alignment than the canvas's own, so the
  // function has to restore it. Otherwise later text placed by its top would shift.
  EXPECT_EQ(canvas.TextAlign().vertical, TextAlignVertical::Top) << "the alignment is given back";

  canvas.ClearRecords();
  // A text of 2000 characters is cut to 1023 before it is written, and it still goes out as one
  // call.
  TextOutToWidth(canvas, 0, 0, AnsiString(2000, 'x'), 0, 5000);
  ASSERT_EQ(canvas.Records().size(), 1u);
  EXPECT_EQ(canvas.Records()[0].text.size(), 1023u);
}

// The limit applies to the size before rounding: 9 x 0.1 = 0.9 would round to 1 but is not drawn,
// while 9 x 0.12 = 1.08 is drawn at size 1.
TEST_F(BoxDrawingTest, RunsBelowOnePointAtTheZoomAreNotDrawn) {
  AddRun(TextRun("Anna", 1, 1, 10, 9));
  DrawRepText(contents_, canvas_, rep_, Placement(0.1), false, false, true);
  EXPECT_TRUE(RecordsOf(canvas_, "Text").empty());
  DrawRepText(contents_, canvas_, rep_, Placement(0.12), false, false, true);
  ASSERT_EQ(RecordsOf(canvas_, "Text").size(), 1u);
  EXPECT_EQ(RecordsOf(canvas_, "Text")[0]->font.size, 1);
}

TEST_F(BoxDrawingTest, RunPixelsFollowTheBoxTheZoomAndTheOffset) {
  TRenderListEntry& run = AddRun(TextRun("Anna", 2, 3, 10));
  run.color = TLayoutColor::FromRRGGBB(0x336699);
  TDrawPlacement placement = Placement(2);
  // The offsets are in pixels and are added after scaling, so the zoom of 2 does not double them.
  placement.xOffset = 100;
  placement.yOffset = 50;
  DrawRepText(contents_, canvas_, rep_, placement, false, false, true);
  auto texts = RecordsOf(canvas_, "Text");
  ASSERT_EQ(texts.size(), 1u);
  // x = Round(2 x (4 x 10 + 4 x 2)) + 100, top = Round(2 x 4 x 23) + 50, baseline 24 below.
  EXPECT_EQ(texts[0]->points[0].x, 196);
  EXPECT_EQ(texts[0]->baseline, 184 + 50 + 24);
  EXPECT_EQ(texts[0]->font.size, 18);
  EXPECT_EQ(texts[0]->font.color, CanvasColor::Rgb(0x33, 0x66, 0x99));
  // The advances are corrected to the run's layout width of 10 mm x 4 x 2 = 80 pixels, whatever
  // the canvas's font itself would give. This keeps the drawn text within the width the layout
  // reserved.
  int sum = 0;
  for (int advance : texts[0]->advances) sum += advance;
  EXPECT_EQ(sum, 80) << "the text covers its measured width";

  canvas_.ClearRecords();
  // The fifth argument selects the shadow pass, which ignores the run's own colour. The place and
  // the text are computed the same way in both passes.
  DrawRepText(contents_, canvas_, rep_, placement, true, false, true);
  EXPECT_EQ(RecordsOf(canvas_, "Text")[0]->font.color, CanvasColor::Black()) << "the shadow's black text";
}

TEST_F(BoxDrawingTest, CallNamesAreDrawnInThreePiecesWithTheMiddleUnderlined) {
  TRenderListEntry& run = AddRun(TextRun("Eva Anna Maria", 0, 0, 14));
  // The positions count from 1 and include both ends: in "Eva Anna Maria" the characters 5 to 8
  // are "Anna". The blanks around the name stay with the outer pieces, so they are not underlined.
  run.callNameStart = 5;
  run.callNameEnd = 8;
  DrawRepText(contents_, canvas_, rep_, Placement(1), false, false, true);
  auto texts = RecordsOf(canvas_, "Text");
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0]->text, "Eva ");
  EXPECT_EQ(texts[1]->text, "Anna");
  EXPECT_EQ(texts[2]->text, " Maria");
  EXPECT_FALSE(texts[0]->font.Underline());
  EXPECT_TRUE(texts[1]->font.Underline());
  EXPECT_FALSE(texts[2]->font.Underline());
  // Each piece starts where the ones before it end; together they cover the run's 56 pixels.
  int x = texts[0]->points[0].x;
  // Walks along the pieces, adding up their advances. A gap or an overlap shows as a wrong start,
  // and the final x gives the total width: 14 mm x 4 = 56 pixels.
  for (const CanvasRecord* piece : texts) {
    EXPECT_EQ(piece->points[0].x, x);
    for (int advance : piece->advances) x += advance;
  }
  EXPECT_EQ(x - texts[0]->points[0].x, 56);

  // An underlined font draws the whole text in one piece.
  canvas_.ClearRecords();
  // Once the whole text is underlined, marking the call name would show nothing, so the split is
  // left out although callNameStart and callNameEnd are still set.
  run.style = FontUnderline;
  DrawRepText(contents_, canvas_, rep_, Placement(1), false, false, true);
  EXPECT_EQ(RecordsOf(canvas_, "Text").size(), 1u);
}

TEST_F(BoxDrawingTest, PrefixAndSuffixInTheirOwnFacesAndTheSelectedLineHighlight) {
  TRenderContent& line = *contents_.GetItem(0);
  line.prefix = {true, "* ", "Wingdings"};
  line.suffix = {true, " !", "Courier New"};
  TRenderListEntry& run = AddRun(TextRun("Anna", 0, 0, 20));
  // The run's width of 20 mm includes prefix and suffix. The text starts 3 x 4 = 12 pixels in, at
  // 52, and the suffix takes the last 2 x 4 = 8 of the 80 pixels, starting at 40 + 72.
  run.prefixWidth = 3;
  run.suffixWidth = 2;
  contents_.Add(TRenderContent::Create(false, "BIRT.DATE", AlignLeft));
  // contentLine ties the run to the second content line. The highlight goes by the line's
  // font1.selected, so this run stays without one while the first line is the selected one.
  AddRun(TextRun("1950", 0, 4, 8)).contentLine = 1;
  line.font1.selected = true;

  DrawRepText(contents_, canvas_, rep_, Placement(1), false, true, true);
  auto texts = RecordsOf(canvas_, "Text");
  ASSERT_EQ(texts.size(), 4u);
  EXPECT_EQ(texts[0]->text, "* ");
  EXPECT_EQ(texts[0]->font.face, "Wingdings");
  // A symbol font needs the symbol charset, otherwise the font choice could fall back to ordinary
  // letters.
  EXPECT_EQ(texts[0]->font.charset, SymbolCharset);
  EXPECT_EQ(texts[0]->points[0].x, 40);
  EXPECT_EQ(texts[1]->points[0].x, 52);
  EXPECT_EQ(texts[2]->text, " !");
  EXPECT_EQ(texts[2]->font.face, "Courier New");
  EXPECT_EQ(texts[2]->points[0].x, 40 + 72);
  // One light blue rectangle, behind the selected line only.
  auto highlights = RecordsOf(canvas_, "Rectangle");
  ASSERT_EQ(highlights.size(), 1u);
  EXPECT_EQ(highlights[0]->brush.color, SelectionLightBlue);
  EXPECT_EQ(highlights[0]->pen.color, SelectionLightBlue);
  // m = Round(4 x 1 x 0.6) = 2 on either side of the run's 80 pixels.
  EXPECT_EQ(highlights[0]->rect, (CanvasRect{38, 80, 122, 96}));
  // This compares addresses within the canvas's records. A lower address means the record was made
  // earlier, so the rectangle is painted first and does not cover the text.
  EXPECT_LT(&*highlights[0], &*texts[0]) << "the highlight lies under the text";

  // Without the mark flag, or with the whole box selected, nothing is highlighted.
  canvas_.ClearRecords();
  DrawRepText(contents_, canvas_, rep_, Placement(1), false, false, true);
  EXPECT_TRUE(RecordsOf(canvas_, "Rectangle").empty());
  // Now both lines of the box are selected, which counts as the whole box. The mark flag is on
  // again here, so it is not the flag that suppresses the highlight.
  contents_.GetItem(1)->font1.selected = true;
  canvas_.ClearRecords();
  DrawRepText(contents_, canvas_, rep_, Placement(1), false, true, true);
  EXPECT_TRUE(RecordsOf(canvas_, "Rectangle").empty());
}

// The line width is in tenths of a millimetre. With 2 at scale 2, zoom 1 gives 0.4 pixels, which
// counts as the thinnest line, and zoom 10 gives 4 pixels.
TEST_F(BoxDrawingTest, FrameEdgesHaveTheZoomedPenWidthAtTheGdiPlaces) {
  TRenderFrame frame;
  frame.fill = false;
  frame.line = true;
  frame.lineWidth = 2;
  for (double zoom : {1.0, 10.0}) {
    canvas_.ClearRecords();
    TDrawPlacement placement = Placement(zoom, 2);
    // DrawFrame takes left, top, width and height with the zoom already applied, while the scale
    // is still to come. At zoom 10 the left edge is therefore 10 x 10 x 2 = 200 and the right one
    // (100 + 200) x 2 = 600.
    DrawFrame(frame, canvas_, placement, {10 * zoom, 5 * zoom, 20 * zoom, 10 * zoom}, true, "", false, nullptr);
    auto lines = RecordsOf(canvas_, "Line");
    ASSERT_EQ(lines.size(), 4u);
    const int left = static_cast<int>(20 * zoom), right = static_cast<int>(60 * zoom);
    const int expectedWidth = zoom == 1 ? 1 : 4;
    // A recorded pen width of 0 and one of 1 both stand for a line one pixel wide, so the
    // comparison treats them alike.
    for (const CanvasRecord* line : lines) EXPECT_EQ(std::max(1, line->pen.width), expectedWidth);
    EXPECT_EQ(lines[0]->points[0].x, left);
    // The right coordinate lies just outside the box, so the right edge is drawn one pixel inside
    // it: at zoom 1 at 59, not 60.
    EXPECT_EQ(lines[1]->points[0].x, right - 1);
  }
}

TEST_F(BoxDrawingTest, FillsGradientsAndConditions) {
  TRenderFrame frame;
  frame.line = false;
  frame.fill = false;
  frame.fillColor = TLayoutColor::FromRRGGBB(0xFFEE00);
  // With fill switched off, the condition decides: the frame is filled when the named content
  // gives text. This rep has no person, so NAME stays empty and nothing may be drawn.
  frame.fillCondition = "NAME";
  DrawFrame(frame, canvas_, Placement(1), {10, 10, 20, 10}, true, "", false, rep_);
  EXPECT_TRUE(canvas_.Records().empty()) << "the condition gives no text for a rep without person";

  // The fill switch is enough by itself. The condition still gives no text, yet the box is filled.
  frame.fill = true;
  DrawFrame(frame, canvas_, Placement(1), {10, 10, 20, 10}, true, "", false, rep_);
  auto fills = RecordsOf(canvas_, "Rectangle");
  ASSERT_EQ(fills.size(), 1u);
  // A rectangle without outline one pixel larger than the box: it fills 40..120 x 40..80.
  EXPECT_EQ(fills[0]->rect, (CanvasRect{40, 40, 121, 81}));
  EXPECT_EQ(fills[0]->pen.style, PenStyle::Clear);
  EXPECT_EQ(fills[0]->brush.color, CanvasColor::Rgb(0xFF, 0xEE, 0x00));

  canvas_.ClearRecords();
  // The gradient takes the place of the solid rectangle. The box is 10 mm x 4 = 40 pixels high,
  // which gives 40 horizontal lines.
  frame.gradient = true;
  DrawFrame(frame, canvas_, Placement(1), {10, 10, 20, 10}, true, "", false, rep_);
  EXPECT_EQ(RecordsOf(canvas_, "Line").size(), 40u) << "one line per row of the box";
  EXPECT_TRUE(RecordsOf(canvas_, "Rectangle").empty());
}

// Turning a gradient by 180 degrees equals exchanging its two colours, so an angle outside the
// handled range is moved by 180 and the colours swap: 270 becomes 90, and -60 becomes 120.
TEST(DrawGradientTest, AnglesAreBroughtIntoRangeByExchangingTheColours) {
  const CanvasColor a = CanvasColor::Rgb(255, 0, 0), b = CanvasColor::Rgb(0, 0, 255);
  // The end colour comes before the start colour, as in DrawGradient. The transcript adds the pen
  // colour to the description of each line, because exchanged colours leave the geometry the same
  // and would otherwise go unnoticed.
  auto transcript = [&](int mode, CanvasColor end, CanvasColor start, double angle) {
    RecordingCanvas canvas(96);
    DrawGradient(canvas, {0, 0, 30, 20}, mode, end, start, angle);
    std::string lines;
    for (const CanvasRecord& record : canvas.Records())
      lines += record.Describe() + " " + std::to_string(record.pen.color.ToLayoutColor()) + "\n";
    return lines;
  };
  EXPECT_EQ(transcript(1, a, b, 180), transcript(1, b, a, 0));
  EXPECT_EQ(transcript(1, a, b, 270), transcript(1, b, a, 90));
  EXPECT_EQ(transcript(1, a, b, -60), transcript(1, b, a, 120));
  EXPECT_NE(transcript(1, a, b, 180), transcript(1, a, b, 0));
  // Mode 0 exchanges the colours by the same rule, so the treatment of the angle does not depend
  // on the mode.
  EXPECT_EQ(transcript(0, a, b, 180), transcript(0, b, a, 0));

  RecordingCanvas canvas(96);
  DrawGradient(canvas, {0, 0, 30, 20}, 1, a, b, 0);
  ASSERT_EQ(canvas.Records().size(), 20u);
  // At angle 0 the first line, at the top, has the start colour b, the fifth argument. The 20
  // lines run down to row 19, the last one inside a height of 20.
  EXPECT_EQ(canvas.Records().front().pen.color, b);
  EXPECT_EQ(canvas.Records().front().points[0], (CanvasPoint{0, 0}));
  EXPECT_EQ(canvas.Records().back().points[0], (CanvasPoint{0, 19}));

  // Slanted gradients stay inside the rectangle.
  canvas.ClearRecords();
  DrawGradient(canvas, {0, 0, 30, 20}, 1, a, b, 30);
  // Slanted lines must sweep past the corners to cover the whole rectangle, so there are more of
  // them than rows. The clip cuts off what lies outside, and a record with empty bounds passes the
  // check below.
  EXPECT_GT(canvas.Records().size(), 20u);
  for (const CanvasRecord& record : canvas.Records())
    EXPECT_TRUE(record.bounds.IsEmpty() || (record.bounds.left >= 0 && record.bounds.right <= 30 &&
                                            record.bounds.top >= 0 && record.bounds.bottom <= 20))
        << record.Describe();
  EXPECT_FALSE(canvas.HasClip()) << "the clip is given back";
}

TEST(DrawSelectionMarkTest, TheMarkAtZoomOneHasItsBandAndItsTab) {
  RecordingCanvas canvas(96);
  // After the caption, the flag for its place above, the zoom and the two scales, the box comes as
  // height, width, top, left. This one covers 60..160 x 50..90.
  DrawSelectionMark(canvas, "Person", true, 1, 1, 1, 40, 100, 50, 60);
  auto texts = RecordsOf(canvas, "Text");
  ASSERT_EQ(texts.size(), 1u);
  auto outlines = RecordsOf(canvas, "Rectangle");
  ASSERT_EQ(outlines.size(), 2u);
  // Band of 14 and margin of 4 above, 4 pixels on either side.
  EXPECT_EQ(outlines[0]->rect, (CanvasRect{56, 46, 56 + 108, 50 + 40 + 4}));
  // The second outline lies one pixel inside the first on all four sides, so the two together make
  // a border of two pixels.
  EXPECT_EQ(outlines[1]->rect, (CanvasRect{57, 47, 56 + 107, 50 + 40 + 3}));
  EXPECT_EQ(texts[0]->text, " Person ");
  EXPECT_EQ(texts[0]->font.face, "Segoe UI");
  EXPECT_EQ(texts[0]->font.pixelHeight, 16);
  // The mark begins at 50 - 4 - 14 = 32, the top less margin and band. The text goes one pixel
  // higher, at 31, and its baseline is the ascent of 13 below that, at 44.
  EXPECT_EQ(texts[0]->points[0], (CanvasPoint{56, 32 - 1 + 13}))
      << "written at (0, -1) of the mark, the baseline an ascent lower";
  EXPECT_EQ(texts[0]->brush.color, SelectionLightBlue);
  // Without the band the caption is a tab at the left: the outline starts at the box - 4.
  RecordingCanvas side(96);
  DrawSelectionMark(side, "Person", false, 1, 1, 1, 40, 100, 50, 60);
  CanvasFont font;
  font.face = "Segoe UI";
  font.pixelHeight = 16;
  // TextWidth measures with the font currently set, so the mark's font has to be chosen before the
  // tab is measured.
  side.SetFont(font);
  const int tab = side.TextWidth("Person  ");
  outlines = RecordsOf(side, "Rectangle");
  ASSERT_EQ(outlines.size(), 2u);
  // With the caption at the side there is no margin above or below: the outline keeps the box's
  // 50..90 and widens by 4 pixels at the left and right. The caption with its two trailing blanks
  // ends where the outline starts.
  EXPECT_EQ(outlines[0]->rect, (CanvasRect{56, 50, 56 + 108, 90}));
  EXPECT_EQ(RecordsOf(side, "Text")[0]->points[0].x, 56 - tab);
}

// Band, caption size and the caption's place over the zoom, for wide and narrow boxes and for
// boxes at the page's edge (the page starts at 0, 0). The box is 40 pixels high at (left, top).
TEST(DrawSelectionMarkTest, TheNameTabScalesBelowZoomOneAndStaysOnThePage) {
  struct Case {
    double zoom;
    bool above;
    double width, left, top;
    int band, captionPixels;
    bool inside;  // the caption inside the box's top-left corner
  };
  // Band and caption shrink with the zoom but do not grow past their size at zoom 1: 14 and 16
  // pixels become 7 and 8 at 0.5 and stay 14 and 16 at 2. At 0.3 the caption would have 16 x 0.3 =
  // 4.8 pixels and is dropped. A caption at the side has no band.
  const Case cases[] = {
      {0.3, true, 100, 60, 50, 0, 0, false},  // a caption under 8 pixels is left out, band and all
      {0.5, true, 100, 60, 50, 7, 8, false},  {1, true, 100, 60, 50, 14, 16, false},
      {2, true, 100, 60, 50, 14, 16, false},  {1, true, 12, 60, 50, 14, 16, false},  // narrow
      {0.5, true, 12, 60, 50, 7, 8, false},   {1, true, 100, 60, 5, 14, 16, true},   // at the top
      {0.5, true, 100, 60, 5, 7, 8, true},     {0.3, false, 100, 200, 50, 0, 0, false},
      {0.5, false, 100, 200, 50, 0, 8, false}, {1, false, 100, 200, 50, 0, 16, false},
      {2, false, 100, 200, 50, 0, 16, false},  {1, false, 100, 60, 50, 0, 16, true},  // at the left
      {0.5, false, 12, 30, 50, 0, 8, true},
  };
  for (const Case& c : cases) {
    RecordingCanvas canvas(96);
    const std::string where = "zoom " + std::to_string(c.zoom) + (c.above ? " above" : " side") + " width " +
                              std::to_string(c.width) + " at " + std::to_string(c.left) + "," + std::to_string(c.top);
    // Left, top and width are not multiplied by the zoom, which affects the caption's size alone.
    // That is why the outline expected below is the same for each zoom.
    const TSelectionMarkPlace place =
        SelectionMarkPlace(canvas, "Persons", c.above, c.zoom, 1, 1, 40, c.width, c.top, c.left, 0, 0);
    EXPECT_EQ(place.band, c.band) << where;
    EXPECT_EQ(place.captionPixels, c.captionPixels) << where;
    // The outline is always the box's, 4 pixels out at the sides.
    EXPECT_EQ(place.outline.left, int(c.left) - 4) << where;
    EXPECT_EQ(place.outline.right, int(c.left + c.width) + 4) << where;
    // Without a caption the area to be painted is just the outline, and there is no text place
    // left to check.
    if (c.captionPixels == 0) {
      EXPECT_EQ(place.area, place.outline) << where;
      continue;
    }
    CanvasFont font;
    font.face = "Segoe UI";
    font.pixelHeight = c.captionPixels;
    canvas.SetFont(font);
    // Above the box the caption has a blank on either side, while at the side it has both blanks
    // at its end. The measuring font must have the scaled height, or the widths would not match
    // the place.
    const int textWidth = canvas.TextWidth(" Persons ");
    const int tabWidth = canvas.TextWidth("Persons  ");
    // The caption is never cut: the area covers it whole, and it stays on the page.
    EXPECT_LE(place.area.left, place.text.x) << where;
    EXPECT_GE(place.area.right, place.text.x + textWidth) << where;
    EXPECT_GE(place.text.x, 0) << where;
    // The text is written one pixel above its cell, so at the top edge of the page y may be -1
    // while the cell itself starts at 0.
    EXPECT_GE(place.text.y + 1, 0) << where;
    // The place inside is tested first because it overrides both others. With the top at 5 and a
    // band of 14, the mark would begin at 5 - 4 - 14 = -13, off the page, so the caption moves to
    // the box's own corner.
    if (c.inside) {
      EXPECT_EQ(place.text, (CanvasPoint{int(c.left), int(c.top) - 1})) << where;
    } else if (c.above) {
      EXPECT_EQ(place.text, (CanvasPoint{int(c.left) - 4, int(c.top) - 4 - c.band - 1})) << where;
    } else {
      // The tab ends at the outline's left edge, so it needs its full width left of the box. Where
      // that would pass the page's edge, the branch for the place inside applies.
      EXPECT_EQ(place.tab, tabWidth) << where;
      EXPECT_EQ(place.text, (CanvasPoint{int(c.left) - 4 - tabWidth, int(c.top) - 1})) << where;
    }
    // Drawn, the caption takes the scaled height and is clipped to nothing less than itself.
    DrawSelectionMark(canvas, "Persons", c.above, c.zoom, 1, 1, 40, c.width, c.top, c.left, 0, 0);
    auto texts = RecordsOf(canvas, "Text");
    // The same canvas served SelectionMarkPlace, so a single text also shows that working out the
    // place draws nothing.
    ASSERT_EQ(texts.size(), 1u) << where;
    EXPECT_EQ(texts[0]->font.pixelHeight, c.captionPixels) << where;
  }
}

TEST_F(BoxDrawingTest, DrawRepLayersShadowFrameAndTextAndSkipsBoxesOutOfRange) {
  contents_.frame1.fill = true;
  contents_.frame1.shadow = true;
  contents_.frame1.shadowBlurRadius = 1;
  contents_.frame1.shadowAlpha = 0.5f;
  contents_.frame1.selected = true;
  contents_.displayName = "Person";
  contents_.captionAbove = true;
  AddRun(TextRun("Anna", 1, 1, 10));
  DrawRep(contents_, canvas_, rep_, Placement(1), {false, true, true});
  std::vector<std::string> ops;
  for (const CanvasRecord& record : canvas_.Records()) ops.push_back(record.op);
  // Shadow, fill, selection mark (caption on its light blue cells, two outlines), text.
  EXPECT_EQ(ops, (std::vector<std::string>{"AlphaBlend", "Rectangle", "FillRect", "Text", "Rectangle", "Rectangle",
                                           "Text"}));

  canvas_.ClearRecords();
  // The one rectangle left is the frame's fill. The frame is still selected and still has its
  // shadow set, so it is the options that suppress both.
  DrawRep(contents_, canvas_, rep_, Placement(1), DrawRepOptionsFor(RenderFlags{false, true}, true));
  EXPECT_TRUE(RecordsOf(canvas_, "AlphaBlend").empty()) << "the hand tool draws no shadows";
  EXPECT_EQ(RecordsOf(canvas_, "Rectangle").size(), 1u) << "and without markSelection no mark";

  canvas_.ClearRecords();
  // 1e12 mm x 4 is far beyond the range of a 32-bit pixel coordinate, and converting it to int
  // would be undefined. The box is left out before such a conversion, shadow and text included.
  rep_->left = 1e12;
  DrawRep(contents_, canvas_, rep_, Placement(1), {false, true, true});
  EXPECT_TRUE(canvas_.Records().empty());
  rep_->left = 10;
  // Comparisons with NaN are false, so a test of the form "too small or too large" would let it
  // through. left goes back to 10 so that top alone is at fault here.
  rep_->top = std::numeric_limits<double>::quiet_NaN();
  DrawRep(contents_, canvas_, rep_, Placement(1), {false, true, true});
  EXPECT_TRUE(canvas_.Records().empty());
}

// Only kinds with the name tab carry their name on the mark (a list row's tab would cover its
// text), and a caption keeps off the page title and the captions before it.
TEST_F(BoxDrawingTest, TheSelectionCaptionKeepsOffTextTitlesAndOtherCaptions) {
  contents_.frame1.selected = true;
  // Without the fill, the rectangles on the canvas are the two outlines of the mark, which is what
  // the count below relies on.
  contents_.frame1.fill = false;
  contents_.displayName = "Persons";
  AddRun(TextRun("Anna", 1, 1, 10));
  for (const bool tab : {false, true}) {
    canvas_.ClearRecords();
    contents_.captionAbove = tab;
    DrawRep(contents_, canvas_, rep_, Placement(1), {false, true, true});
    std::vector<std::string> texts;
    for (const CanvasRecord* record : RecordsOf(canvas_, "Text")) texts.push_back(record->text);
    EXPECT_EQ(texts, tab ? (std::vector<std::string>{" Persons ", "Anna"}) : (std::vector<std::string>{"Anna"}));
    EXPECT_EQ(RecordsOf(canvas_, "Rectangle").size(), 2u) << "the outline marks the box all the same";
  }

  // The list is both input and output: a caption that overlaps an entry is dropped, and a caption
  // that is drawn adds its own place. The boxes below therefore depend on their order.
  std::vector<CanvasRect> taken = {{0, 0, 400, 20}};  // the title across the top
  const struct {
    double left, top;
    // The band would start at 30 - 4 - 14 = 12, above the title's lower edge at 20. For the next
    // box it starts at 120 - 18 = 102, well below it.
    bool caption;
  } boxes[] = {{60, 30, false},    // its band would reach into the title
               {60, 120, true},    // room above
               {100, 120, false},  // its band would cover the caption before
               {300, 120, true}};  // far enough beside it
  for (const auto& box : boxes) {
    RecordingCanvas canvas(96);
    DrawSelectionMark(canvas, "Persons", true, 1, 1, 1, 40, 100, box.top, box.left, 0, 0, &taken);
    EXPECT_EQ(RecordsOf(canvas, "Text").size(), box.caption ? 1u : 0u) << box.left << "," << box.top;
    EXPECT_EQ(RecordsOf(canvas, "Rectangle").size(), 2u);
  }
  // A dropped caption adds nothing to the list, so a box without one does not block those after
  // it.
  EXPECT_EQ(taken.size(), 3u) << "the title and the two captions drawn";
}

TEST_F(BoxDrawingTest, TheShadowBitmapCoversOnlyTheVisiblePartOfTheBox) {
  contents_.frame1.fill = true;
  contents_.frame1.shadow = true;
  contents_.frame1.shadowXOffset = 2;
  contents_.frame1.shadowYOffset = 2;
  contents_.frame1.shadowBlurRadius = 1;
  contents_.frame1.shadowAlpha = 1;
  rep_->left = 0;
  rep_->top = 0;
  rep_->width = 210;
  rep_->height = 297;
  // At zoom 10 the box is 8400 x 11880 pixels; the window shows 400 x 300 of them.
  canvas_.SetClipRect({1000, 2000, 1400, 2300});
  DrawRep(contents_, canvas_, rep_, Placement(10), {false, false, true});
  auto blends = RecordsOf(canvas_, "AlphaBlend");
  ASSERT_EQ(blends.size(), 1u);
  const int margin = 2 * 41;  // 2 x Trunc(10 x 4 x 1 + 1)
  EXPECT_EQ(blends[0]->bitmapWidth, 400 + 4 * margin);
  EXPECT_EQ(blends[0]->bitmapHeight, 300 + 4 * margin);
  EXPECT_EQ(blends[0]->rect.left, 1000 - 2 * margin);
  EXPECT_EQ(blends[0]->rect.top, 2000 - 2 * margin);
}

// ---------------------------------------------------------------------------------------
// Connectors

namespace {

class ConnectorDrawingTest : public ContentTest {
 protected:
  // The two reps anchor the connector, but the tests set its points themselves and so do not
  // depend on their positions. The connector holds a pointer to settings_, which a test may still
  // change before drawing.
  ConnectorDrawingTest() {
    settings_.lineWidth = 5;
    settings_.cornerRadius = 2;
    start_ = Rep(nullptr);
    end_ = Rep(nullptr);
    connector_ = std::make_unique<TConnectorRep>(&settings_, ConnectorChild, start_, AttachBottomCentre, 0, 0, end_,
                                                 AttachTopCentre, 0, 0, &output_, nullptr);
    connector_->color = TLayoutColor::FromRRGGBB(0x00AA00);
  }
  // The connector refers to the reps, the settings and output_, so it is destroyed first, while
  // all of these still exist.
  ~ConnectorDrawingTest() override { connector_.reset(); }
  void Points(std::vector<TConnectorPoint> points) { connector_->points = std::move(points); }
  std::vector<std::string> Ops() const {
    std::vector<std::string> ops;
    for (const CanvasRecord& record : canvas_.Records()) ops.push_back(record.op);
    return ops;
  }
  TDrawPlacement Placement(double zoom, double scale = 4) const {
    TDrawPlacement placement;
    placement.zoom = zoom;
    placement.xScale = placement.yScale = scale;
    return placement;
  }

  TRenderConnector settings_;
  TIndiRep* start_ = nullptr;
  TIndiRep* end_ = nullptr;
  std::unique_ptr<TConnectorRep> connector_;
  RecordingCanvas canvas_{96};
};

}  // namespace

TEST_F(ConnectorDrawingTest, CornersAreArcsWhenTheirCircleIsLargerThanSixPixels) {
  // In pixels the path goes down from (40, 40) to the corner at (40, 120) and then right. With a
  // radius of 2 mm x 4 = 8, the first line stops at y = 112 and the second starts at x = 48, the
  // two ends of the arc.
  Points({{10, 10}, {10, 30}, {40, 30}});
  DrawConnector(settings_, canvas_, *connector_, Placement(1), false, 0);
  EXPECT_EQ(Ops(), (std::vector<std::string>{"Line", "Arc", "Line"}));
  auto lines = RecordsOf(canvas_, "Line");
  EXPECT_EQ(lines[0]->points[0], (CanvasPoint{40, 40}));
  EXPECT_EQ(lines[0]->pen.color, CanvasColor::Rgb(0, 0xAA, 0));
  EXPECT_EQ(lines[0]->pen.width, 2) << "Round(5 / 10 x 4)";
  const CanvasRecord& arc = *RecordsOf(canvas_, "Arc")[0];
  // The circle's box from the corner 2r towards both neighbours: 40..56 x 104..120.
  EXPECT_EQ(arc.rect, (CanvasRect{40, 104, 56, 120}));
  // Counter-clockwise from the incoming end to the outgoing start: the quarter towards the corner.
  EXPECT_EQ(arc.points[0], (CanvasPoint{40, 112}));
  EXPECT_EQ(arc.points[1], (CanvasPoint{48, 120}));

  // At a quarter of the zoom the circle's box is 4 pixels: the corner is cut straight.
  canvas_.ClearRecords();
  DrawConnector(settings_, canvas_, *connector_, Placement(0.25), false, 0);
  // The middle line is the cut across the corner. The radius of 2 pixels still shortens both
  // neighbours, but an arc this small is not drawn.
  EXPECT_EQ(Ops(), (std::vector<std::string>{"Line", "Line", "Line"}));
}

TEST_F(ConnectorDrawingTest, JumpConnectorsHaveTwoMarksAndNothingBetweenThem) {
  connector_->jump = true;
  connector_->jumpNumber = "7";
  // The flags on the points tell where the line is interrupted: it stops before firstMark and goes
  // on after secondMark. In pixels the marks sit at (80, 200) and (320, 360).
  TConnectorPoint first{20, 50}, second{80, 90};
  first.firstMark = true;
  second.secondMark = true;
  Points({{10, 40}, {10, 50}, first, second, {90, 90}, {90, 100}});
  DrawConnector(settings_, canvas_, *connector_, Placement(1), false, 0);
  EXPECT_EQ(RecordsOf(canvas_, "Ellipse").size(), 2u);
  EXPECT_EQ(RecordsOf(canvas_, "Polyline").size(), 2u);
  auto texts = RecordsOf(canvas_, "Text");
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0]->text, "7");
  EXPECT_EQ(texts[0]->font.size, 9);
  EXPECT_EQ(texts[0]->font.face, "Arial");
  // The circle of radius 2 mm around the mark.
  EXPECT_EQ(RecordsOf(canvas_, "Ellipse")[0]->rect, (CanvasRect{72, 192, 88, 208}));
  // No line reaches into the 2 mm before the first mark, nor between the marks.
  for (const CanvasRecord* line : RecordsOf(canvas_, "Line")) {
    for (CanvasPoint p : line->points) {
      // The line towards the first mark runs along y = 200 and must stop at x = 72, the left edge
      // of the circle around (80, 200).
      const bool beforeFirst = p.y == 200 && p.x > 72;
      const bool between = p.x > 80 && p.x < 320 && p.y > 200 && p.y < 360;
      EXPECT_FALSE(beforeFirst || between) << line->Describe();
    }
  }
  // The line after the second mark starts 2 mm from it, towards the next point.
  auto lines = RecordsOf(canvas_, "Line");
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                          [](const CanvasRecord* l) { return l->points[0] == CanvasPoint{328, 360}; }));

  canvas_.ClearRecords();
  // The fifth argument stands for the hand tool. Circles and polylines are left out, but the
  // number is still written at both marks.
  DrawConnector(settings_, canvas_, *connector_, Placement(1), true, 0);
  EXPECT_TRUE(RecordsOf(canvas_, "Ellipse").empty()) << "the hand tool draws its own buttons";
  EXPECT_TRUE(RecordsOf(canvas_, "Polyline").empty());
  EXPECT_EQ(RecordsOf(canvas_, "Text").size(), 2u);

  canvas_.ClearRecords();
  DrawConnector(settings_, canvas_, *connector_, Placement(0.05), false, 0);
  EXPECT_TRUE(RecordsOf(canvas_, "Text").empty()) << "Round(0.45) = 0: no number";
  EXPECT_EQ(RecordsOf(canvas_, "Ellipse").size(), 2u);
}

TEST_F(ConnectorDrawingTest, MarkersOutOfRangeAndEmptyConnectors) {
  // No points have been set yet, so there is nothing to draw, whatever the markers ask for.
  DrawConnector(settings_, canvas_, *connector_, Placement(1), false, 1);
  EXPECT_TRUE(canvas_.Records().empty());
  Points({{10, 10}, {10, 30}});
  settings_.markerFlags = 2;
  DrawConnector(settings_, canvas_, *connector_, Placement(1), false, 1);
  EXPECT_EQ(Ops(), (std::vector<std::string>{"Line"})) << "no bit in common: no markers";
  canvas_.ClearRecords();
  // The last argument is a mask tested against markerFlags: 2 and 1 share no bit, 2 and 3 share
  // bit 2. The line with its markers then makes 5 + 1 + 5 = 11 records.
  DrawConnector(settings_, canvas_, *connector_, Placement(1), false, 3);
  EXPECT_EQ(Ops().size(), 11u) << "five marker lines at each end around the line";
  canvas_.ClearRecords();
  settings_.markerFlags = 0;
  // One point out of range drops the whole connector, even though the other could be drawn.
  Points({{1e12, 10}, {10, 30}});
  DrawConnector(settings_, canvas_, *connector_, Placement(1), false, 0);
  EXPECT_TRUE(canvas_.Records().empty());
}

// ---------------------------------------------------------------------------------------
// Trees

namespace {

class TreeDrawingTest : public TreeTest {
 protected:
  // A descendant tree of the pedigree fixture laid out on the recording canvas, with a fill
  // colour of its own for every kind so that the transcript tells the boxes apart.
  std::shared_ptr<TGraphTree> DrawnTree() {
    Read(FixturePath("pedigree.ged"));
    std::shared_ptr<TGraphOutput> output = Make(2, Person(4));
    TRenderSettings& layout = *output->Layout();
    // The kind is stored in the lowest byte of the fill colour, where DrawnKinds reads it back as
    // blue. Gradient, picture and shadow are switched off because a box must show as one solid
    // rectangle; a gradient, for example, would draw lines instead.
    auto paint = [&](std::size_t kind, std::uint32_t rrggbb) {
      TRenderFrame& frame = layout.Contents(kind).frame1;
      frame.fill = true;
      frame.gradient = false;
      frame.hasPicture = false;
      frame.shadow = false;
      frame.fillColor = TLayoutColor::FromRRGGBB(rrggbb);
      // The alternative frames exist for some kinds only. They get the same look, so it does not
      // matter which of them a box is drawn with.
      if (layout.Contents(kind).frame2) *layout.Contents(kind).frame2 = frame;
      if (layout.Contents(kind).frame3) *layout.Contents(kind).frame3 = frame;
    };
    paint(TRenderSettings::KindBackground, 0x000001);
    paint(TRenderSettings::KindHeader, 0x000002);
    paint(TRenderSettings::KindFooter, 0x000003);
    paint(TRenderSettings::KindIndi, 0x000004);
    paint(TRenderSettings::KindPartnership, 0x000005);
    for (int n = 1; n <= 8; ++n) layout.connector.LineColor(n) = TLayoutColor::FromRRGGBB(0x000006);
    TChartWindowRun run;
    run.canvas = &recording;
    // Building and paginating measures on the same canvas that is drawn on later, so text widths
    // agree. Rendering is left to Draw, which chooses the visible rectangle.
    run.render = false;
    BuildAndPaginate(*output, run);
    // The cast gives null if the output is not a graph tree, which is why the callers assert the
    // result before using it.
    return std::dynamic_pointer_cast<TGraphTree>(output);
  }
  // The kinds in drawing order: 1..5 the boxes by their fill, 6 a connector line.
  std::vector<int> DrawnKinds() const {
    std::vector<int> kinds;
    for (const CanvasRecord& record : recording.Records()) {
      int kind = 0;
      if (record.op == "Rectangle" && record.brush.style == BrushStyle::Solid) kind = record.brush.color.blue;
      if ((record.op == "Line" || record.op == "Arc") && record.pen.color == CanvasColor::Rgb(0, 0, 6)) kind = 6;
      // Neighbouring records of the same kind collapse into one entry, and records of no known
      // kind are passed over. The list thus shows the order of the layers and not the number of
      // boxes.
      if (kind != 0 && (kinds.empty() || kinds.back() != kind)) kinds.push_back(kind);
    }
    return kinds;
  }
  void Draw(TGraphTree& tree, RectMm clip) {
    TDrawContext context;
    context.canvas = &recording;
    context.xScale = tree.xScale;
    context.yScale = tree.yScale;
    context.clip = clip;
    tree.SetDrawContext(context);
    // Clearing comes just before Render, so records left from building the chart or from an
    // earlier drawing do not count.
    recording.ClearRecords();
    tree.Render(RenderFlags{}, 1);
  }
  // Counts independently of Render which person and partnership boxes meet the rectangle. Touching
  // its edge is enough, since the comparisons include equality.
  std::size_t BoxesMeeting(const TGraphTree& tree, const RectMm& visible) const {
    std::size_t count = 0;
    for (std::int32_t g = tree.LowestGeneration(); g <= tree.HighestGeneration(); ++g)
      for (const TRepList* row : {&tree.PersonRow(g), &tree.PartnershipRow(g)})
        for (const TRep* rep : *row)
          if (rep->left <= visible.right && rep->left + rep->width >= visible.left && rep->top <= visible.bottom &&
              rep->top + rep->height >= visible.top)
            ++count;
    return count;
  }

  RecordingCanvas recording{96, {0, 0, 20000, 20000}};
};

}  // namespace

TEST_F(TreeDrawingTest, RenderDrawsPagePartsThenConnectorsThenTheVisibleBoxes) {
  std::shared_ptr<TGraphTree> tree = DrawnTree();
  ASSERT_TRUE(tree);
  // Without a connector between the generations, kind 6 could not appear and the order checked
  // below would mean nothing.
  ASSERT_GT(tree->ConnectorRow(-1).size() + tree->ConnectorRow(0).size(), 0u);
  Draw(*tree, {0, 0, tree->chartWidth, tree->chartHeight});
  std::vector<int> kinds = DrawnKinds();
  ASSERT_GE(kinds.size(), 5u);
  EXPECT_EQ((std::vector<int>(kinds.begin(), kinds.begin() + 4)), (std::vector<int>{1, 2, 3, 6}));
  for (std::size_t i = 4; i < kinds.size(); ++i) EXPECT_TRUE(kinds[i] == 4 || kinds[i] == 5) << i;
  // Counts the fills one by one, which DrawnKinds cannot do because it merges neighbours. The
  // comparison with BoxesMeeting holds because a box is filled once.
  auto boxFills = [&] {
    std::size_t count = 0;
    for (const CanvasRecord& record : recording.Records())
      if (record.op == "Rectangle" && record.brush.style == BrushStyle::Solid &&
          (record.brush.color.blue == 4 || record.brush.color.blue == 5))
        ++count;
    return count;
  };
  // Render draws boxes up to 5 mm outside the clip, so the expected count uses the rectangle
  // widened by 5 on all sides.
  EXPECT_EQ(boxFills(), BoxesMeeting(*tree, {-5, -5, tree->chartWidth + 5, tree->chartHeight + 5}));

  // A small visible rectangle: every connector still, but only the boxes meeting it.
  const TRep* first = PersonsOf(*tree, 0).front();
  // One square millimetre inside the first person's box. That box must meet it, so the comparison
  // below cannot succeed with zero on both sides.
  const RectMm clip{first->left + 1, first->top + 1, first->left + 2, first->top + 2};
  Draw(*tree, clip);
  const std::size_t meeting = BoxesMeeting(*tree, {clip.left - 5, clip.top - 5, clip.right + 5, clip.bottom + 5});
  EXPECT_GE(meeting, 1u);
  EXPECT_EQ(boxFills(), meeting);
  kinds = DrawnKinds();
  EXPECT_NE(std::find(kinds.begin(), kinds.end(), 6), kinds.end());
}

TEST_F(TreeDrawingTest, RepAtAndRepsIn) {
  std::shared_ptr<TGraphTree> tree = DrawnTree();
  ASSERT_TRUE(tree);
  TIndiRep* person = PersonsOf(*tree, 0).front();
  EXPECT_EQ(tree->RepAt(1, person->left + 1, person->top + 1), person) << "the box before the background";
  // The box's area includes its top edge but not its bottom edge, so a point between two stacked
  // boxes belongs to just one of them.
  TRep* below = tree->RepAt(1, person->left + 1, person->top + person->height);
  EXPECT_NE(below, person) << "the lower edge belongs to the box below or the background";
  EXPECT_TRUE(below == tree->BackgroundRep() || (below && below->top == person->top + person->height));
  EXPECT_EQ(tree->RepAt(1, -1000, -1000), nullptr);

  // RepsIn takes left, top, width and height. A box is listed when it lies wholly inside, so the
  // rectangle is half a millimetre larger on each side.
  TRepsInRect whole = tree->RepsIn(1, person->left - 0.5, person->top - 0.5, person->width + 1, person->height + 1);
  ASSERT_EQ(whole.reps.size(), 1u);
  EXPECT_EQ(whole.reps[0], person);
  EXPECT_EQ(whole.fonts.size(), whole.contents.size());
  // Every line's font for the person, each once.
  std::vector<TRenderFont*> fonts;
  // Builds the expected list the way RepsIn should order it: by content line, skipping lines
  // without a font, and with a font shared by several lines listed at its first place only.
  for (std::size_t i = 0; i < person->contents->Count(); ++i)
    if (TRenderFont* font = person->contents->GetItem(i)->FontForRep(person);
        font && std::find(fonts.begin(), fonts.end(), font) == fonts.end())
      fonts.push_back(font);
  EXPECT_EQ(whole.fonts, fonts);
  for (TRenderContents* contents : whole.contents) EXPECT_EQ(contents, person->contents);

  // Over the first run's line only: that line's font and no box.
  const TRenderListEntry& run = *person->RenderList()->GetItem(0);
  // The run's place is relative to its box, so the box's corner is added. The rectangle holds the
  // run but not the box, so the line's font is found and no rep.
  TRepsInRect part = tree->RepsIn(1, person->left + run.x - 0.1, person->top + run.y - 0.1, run.width + 0.2,
                                  run.height + 0.2);
  EXPECT_TRUE(part.reps.empty());
  ASSERT_EQ(part.fonts.size(), 1u);
  EXPECT_EQ(part.fonts[0], person->contents->GetItem(static_cast<std::size_t>(run.contentLine))->FontForRep(person));
}

TEST_F(TreeDrawingTest, UsedContentsAndShownIndividuals) {
  std::shared_ptr<TGraphTree> tree = DrawnTree();
  ASSERT_TRUE(tree);
  std::vector<TUsedContent> used = tree->UsedContentsList();
  TRenderSettings& layout = *tree->Layout();
  ASSERT_GE(used.size(), 6u);
  // The entries come in a fixed order, with the header first and the connector after the five
  // kinds of contents. An entry holds either contents or the connector, and std::get throws if it
  // holds the other one.
  EXPECT_EQ(std::get<TRenderContents*>(used[0]), &layout.Contents(TRenderSettings::KindHeader));
  EXPECT_EQ(std::get<TRenderContents*>(used[4]), &layout.Contents(TRenderSettings::KindPartnership));
  EXPECT_EQ(std::get<TRenderConnector*>(used[5]), &layout.connector);

  std::unique_ptr<TIndividualRefs> shown = tree->ShownIndividuals();
  ASSERT_TRUE(shown);
  std::size_t persons = 0;
  for (std::int32_t g = tree->LowestGeneration(); g <= tree->HighestGeneration(); ++g)
    persons += PersonsOf(*tree, g).size();
  // A person can have several boxes but is listed once, so there may be more boxes than
  // individuals. The loop below compares each pair to show that no one appears twice.
  EXPECT_GE(persons, static_cast<std::size_t>(shown->Count()));
  for (int i = 0; i < shown->Count(); ++i)
    for (int j = i + 1; j < shown->Count(); ++j) EXPECT_NE(shown->GetItem(i), shown->GetItem(j));
  EXPECT_TRUE(shown->Contains(Person(4)));
}

TEST_F(TreeDrawingTest, RenderAndRepAtAfterAPersonIsFreed) {
  // The local is called chart because tree here means the fixture's family tree, from which the
  // person is deleted. In the tests above a local of that name hides it.
  std::shared_ptr<TGraphTree> chart = DrawnTree();
  ASSERT_TRUE(chart);
  TIndiRep* person = PersonsOf(*chart, -1).front();
  TIndividual* individual = person->Individual();
  ASSERT_TRUE(individual);
  const double x = person->left + 1, y = person->top + 1;
  // From here on individual must not be dereferenced. It serves below merely as the address to
  // look for. The box itself remains in the chart and just loses its person.
  tree->DeleteIndividual(individual);
  EXPECT_EQ(person->Individual(), nullptr);
  // The chart window repaints before it builds the chart anew: the boxes keep their runs.
  Draw(*chart, {0, 0, chart->chartWidth, chart->chartHeight});
  EXPECT_GT(recording.Records().size(), 0u);
  EXPECT_EQ(chart->RepAt(1, x, y), person);
  // Laid out again, the box of the freed person measures and draws as an empty box.
  chart->ThrowDisplayLists();
  Draw(*chart, {0, 0, 1000, 1000});
  // The result is of no interest: the call just has to get through while the chart holds a box
  // without a person.
  chart->RepAt(1, x, y);
  EXPECT_FALSE(chart->ShownIndividuals()->Contains(individual));
}
