// The arithmetic of the program's own controls.
#include "app/controls/ControlGeometry.h"

#include <gtest/gtest.h>

#include <set>

TEST(ControlGeometryTest, SpeedButtonGlyphCounts) {
  const struct {
    int width, height, current, count;
  } cases[] = {
      {64, 16, 1, 4}, {80, 16, 2, 1}, {50, 16, 3, 3}, {16, 16, 2, 1},
      {32, 16, 1, 2}, {48, 16, 1, 3}, {0, 0, 2, 2},   {0, 16, 2, 2},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SpeedButtonGlyphCount(c.width, c.height, c.current), c.count)
        << c.width << "x" << c.height;
}

TEST(ControlGeometryTest, SpeedButtonLayouts) {
  const TControlPoint glyph16{16, 16}, text{20, 13}, none{0, 0};
  const struct {
    TButtonLayoutInput in;
    TButtonLayoutResult out;
  } cases[] = {
      // Margin and spacing -1 share the room in three.
      {{{0, 0, 40, 24}, {}, glyph16, text, blGlyphLeft, -1, -1, baCenter}, {{1, 4}, {18, 6, 38, 19}}},
      // Left justify with margin -1: as far from the left as from the top.
      {{{0, 0, 40, 24}, {}, glyph16, text, blGlyphLeft, -1, -1, baLeftJustify}, {{4, 4}, {21, 6, 41, 19}}},
      // Margin -1, spacing given: centred as a group.
      {{{0, 0, 50, 24}, {}, glyph16, text, blGlyphLeft, -1, 4, baCenter}, {{5, 4}, {25, 6, 45, 19}}},
      // Given margin, spacing -1, glyph right.
      {{{0, 0, 50, 24}, {}, glyph16, text, blGlyphRight, 2, -1, baCenter}, {{32, 4}, {6, 6, 26, 19}}},
      // Given margin and spacing; left justify puts the glyph at the margin.
      {{{0, 0, 40, 24}, {}, glyph16, text, blGlyphLeft, 3, 2, baLeftJustify}, {{3, 4}, {21, 6, 41, 19}}},
      // Glyph top and bottom, centred across.
      {{{0, 0, 40, 50}, {}, glyph16, text, blGlyphTop, -1, -1, baCenter}, {{12, 7}, {10, 30, 30, 43}}},
      {{{0, 0, 40, 50}, {}, glyph16, text, blGlyphBottom, 3, 2, baCenter}, {{12, 31}, {10, 16, 30, 29}}},
      // Without caption the spacing is 0.
      {{{0, 0, 40, 24}, {}, glyph16, none, blGlyphLeft, -1, 4, baCenter}, {{12, 4}, {28, 12, 28, 12}}},
      // The client's corner and the down offset move both.
      {{{1, 1, 41, 25}, {1, 1}, glyph16, text, blGlyphLeft, -1, -1, baCenter}, {{3, 6}, {20, 8, 40, 21}}},
      // Right-to-left reading swaps glyph left and right.
      {{{0, 0, 40, 24}, {}, glyph16, text, blGlyphLeft, -1, -1, baCenter, true}, {{23, 4}, {2, 6, 22, 19}}},
  };
  int row = 0;
  for (const auto& c : cases) {
    const TButtonLayoutResult got = LayoutSpeedButton(c.in);
    EXPECT_EQ(got, c.out) << "row " << row << ": glyph " << got.glyph.x << "," << got.glyph.y
                          << " caption " << got.caption.left << "," << got.caption.top << ","
                          << got.caption.right << "," << got.caption.bottom;
    ++row;
  }
}

TEST(ControlGeometryTest, DropDownArrowCorners) {
  EXPECT_EQ(SpeedButtonArrow({10, 6, 30, 19}), (TArrowCorners{{33, 11}, {39, 11}, {36, 14}}));
  EXPECT_EQ(SpeedButtonArrow({0, 0, 0, 0}), (TArrowCorners{{3, -1}, {9, -1}, {6, 2}}));
}

TEST(ControlGeometryTest, CaptionAutoColors) {
  const struct {
    std::uint32_t fill, caption;
  } cases[] = {
      {0x808080, 0x000000}, {0x7F7F7F, 0xFFFFFF}, {0xFFFFFF, 0x000000}, {0x000000, 0xFFFFFF},
      {0x0000FF, 0xFFFFFF}, {0x01000000 + 0x7F7F7F, 0x000000},  // the upper bits count as blue
  };
  for (const auto& c : cases) EXPECT_EQ(CaptionAutoColor(c.fill), c.caption) << std::hex << c.fill;
}

TEST(ControlGeometryTest, SizeGripDiagonals) {
  const auto marked = [](int w, int h, TGripLine kind) {
    std::set<int> result;
    const auto lines = SizeGripDiagonals(w, h);
    for (std::size_t k = 0; k < lines.size(); ++k)
      if (lines[k] == kind) result.insert(static_cast<int>(k));
    return result;
  };
  using S = std::set<int>;
  EXPECT_EQ(marked(17, 17, TGripLine::Shadow), (S{3, 4, 7, 8, 11, 12}));
  EXPECT_EQ(marked(17, 17, TGripLine::Highlight), (S{5, 9, 13}));
  EXPECT_EQ(SizeGripDiagonals(17, 17).size(), 17u);
  EXPECT_EQ(marked(32, 40, TGripLine::Highlight), (S{8, 9, 16, 17, 24, 25}));
  EXPECT_EQ(marked(32, 40, TGripLine::Shadow), (S{4, 5, 6, 7, 12, 13, 14, 15, 20, 21, 22, 23}));
  EXPECT_EQ(marked(8, 8, TGripLine::Highlight), S{});
  EXPECT_EQ(marked(8, 8, TGripLine::Shadow), (S{3, 5, 7}));
  EXPECT_TRUE(SizeGripDiagonals(0, 10).empty());
  EXPECT_EQ(SizeGripShadowColor(0xFFFFFF), 0x7F7F7Fu);
  EXPECT_EQ(SizeGripShadowColor(0x80C0FE), 0x40607Fu);
}

TEST(ControlGeometryTest, GradientAnglesAndColours) {
  const std::uint32_t a = 0x0000FF, b = 0xFF0000;
  const struct {
    int angle;
    TGradientSetup setup;
  } cases[] = {
      {0, {0, a, b}},      {45, {45, a, b}},   {135, {135, a, b}},  {180, {0, b, a}},
      {270, {90, b, a}},   {-45, {135, b, a}}, {136, {-44, b, a}},  {-44, {-44, a, b}},
      {360, {0, a, b}},    {-180, {0, b, a}},
  };
  for (const auto& c : cases) EXPECT_EQ(NormalizeGradient(c.angle, a, b), c.setup) << c.angle;

  EXPECT_EQ(GradientColor(0x102030, 0xFFFFFF, 0), 0x102030u);
  EXPECT_EQ(GradientColor(0x102030, 0xFFFFFF, 1), 0xFFFFFFu);
  EXPECT_EQ(GradientColor(0x000000, 0x0000FF, 0.5), 0x000080u);  // 127.5 to the even 128
  EXPECT_EQ(GradientColor(0x000003, 0x000000, 0.5), 0x000002u);  // 1.5 to 2
  EXPECT_EQ(GradientColor(0x000001, 0x000000, 0.5), 0x000000u);  // 0.5 to 0
  EXPECT_EQ(GradientColor(0x0000FF, 0x000000, 0.1), 0x0000E5u);  // 1 - t in single precision: 229
}

TEST(ControlGeometryTest, GradientLines) {
  const std::uint32_t a = 0x0000FF, b = 0xFF0000;
  const TControlRect rect{10, 20, 50, 40};  // 40 by 20
  // 0: one row per line from the top, the first colour first.
  const auto rows = GradientLines(rect, 0, a, b);
  ASSERT_EQ(rows.size(), 20u);
  EXPECT_EQ(rows[0], (TGradientLine{{10, 20}, {50, 20}, a}));
  EXPECT_EQ(rows[10].color, GradientColor(a, b, 0.5));
  EXPECT_EQ(rows[19].from.y, 39);
  // 180 is 0 with the colours swapped.
  EXPECT_EQ(GradientLines(rect, 180, a, b), GradientLines(rect, 0, b, a));
  // 90: one column per line from the right edge leftwards.
  const auto columns = GradientLines(rect, 90, a, b);
  ASSERT_EQ(columns.size(), 41u);
  EXPECT_EQ(columns[0], (TGradientLine{{50, 20}, {50, 40}, a}));
  EXPECT_EQ(columns[40], (TGradientLine{{10, 20}, {10, 40}, b}));
  EXPECT_EQ(GradientLines(rect, 270, a, b), GradientLines(rect, 90, b, a));
  EXPECT_EQ(GradientLines(rect, -45, a, b), GradientLines(rect, 135, b, a));
  // 45: k = 40, h = 60; 121 slanted lines from the right edge, rising to the left.
  const auto slanted = GradientLines(rect, 45, a, b);
  ASSERT_EQ(slanted.size(), 121u);
  EXPECT_EQ(slanted[0], (TGradientLine{{50, 20}, {10, -20}, a}));
  EXPECT_EQ(slanted[120], (TGradientLine{{50, 80}, {10, 40}, b}));
  // -30 falls to the left instead: the right end above the left one.
  const auto falling = GradientLines(rect, -30, a, b);
  EXPECT_LT(falling[0].from.y, falling[0].to.y);
  EXPECT_EQ(falling[0].to, (TControlPoint{10, 20}));
  // 60 and 120: lines from the top to the bottom edge, moving leftwards.
  const auto steep = GradientLines(rect, 60, a, b);
  EXPECT_EQ(steep[0].from, (TControlPoint{50, 20}));
  EXPECT_GT(steep[0].to.x, 50);
  const auto back = GradientLines(rect, 120, a, b);
  EXPECT_EQ(back[0].to, (TControlPoint{50, 40}));
  EXPECT_GT(back[0].from.x, 50);
  EXPECT_EQ(back.back().color, b);
  EXPECT_TRUE(GradientLines({0, 0, 0, 10}, 30, a, b).empty());
}

TEST(ControlGeometryTest, ControlBarShades) {
  const auto rows = ControlBarShades(30, 0xC0C0C0, 0xFFFFFF, 0x808080);
  ASSERT_EQ(rows.size(), 31u);
  EXPECT_EQ(rows[0], 0xDFDFDFu);  // half-way to the light colour, truncated
  EXPECT_EQ(rows[9], 0xC3C3C3u);
  for (int i = 10; i <= 20; ++i) EXPECT_EQ(rows[i], 0xC0C0C0u) << i;
  EXPECT_EQ(rows[21], 0xBCBCBCu);
  EXPECT_EQ(rows[30], 0xA0A0A0u);  // half-way to the dark one
  // Channels blend one by one.
  const auto mixed = ControlBarShades(3, 0x000000, 0x0000FF, 0xFF0000);
  ASSERT_EQ(mixed.size(), 4u);
  EXPECT_EQ(mixed[0], 0x00007Fu);
  EXPECT_EQ(mixed[1], 0x000000u);
  EXPECT_EQ(mixed[3], 0x7F0000u);
  // A bar of no extent still has its lines.
  EXPECT_EQ(ControlBarShades(0, 0xC0C0C0, 0xFFFFFF, 0x808080).size(), 2u);
}

TEST(ControlGeometryTest, WizardLinkGlyphCounts) {
  const struct {
    int width, height, count;
  } cases[] = {{24, 24, 1}, {48, 24, 2}, {72, 24, 3}, {96, 24, 4}, {120, 24, 1}, {50, 24, 1}, {0, 0, 1}};
  for (const auto& c : cases) EXPECT_EQ(WizardLinkGlyphCount(c.width, c.height), c.count) << c.width;
}

TEST(ControlGeometryTest, WizardLinkLayoutAt96PixelsPerInch) {
  const TControlRect image{8, 8, 32, 32};
  // A 16-pixel title font gives a 20-pixel title, centred on the image and 4 pixels higher.
  const TWizardLinkLayout wrapped = LayoutWizardLink(300, image, -16, 96, 3 * 13);
  EXPECT_EQ(wrapped.title, (TControlRect{40, 6, 292, 26}));
  EXPECT_EQ(wrapped.description, (TControlRect{40, 26, 294, 65}));
  EXPECT_EQ(wrapped.height, 70);  // description bottom + 5
  // Without a description the link is as high as its image allows.
  const TWizardLinkLayout bare = LayoutWizardLink(300, image, 16, 96, -1);
  EXPECT_EQ(bare.description, (TControlRect{40, 26, 294, 31}));
  EXPECT_EQ(bare.height, 37);  // image bottom + 5
  // Twice the pixels per inch double the title's height.
  EXPECT_EQ(LayoutWizardLink(300, image, -16, 192, -1).title.Height(), 40);
}

TEST(ControlGeometryTest, SplitterSizesForMousePositions) {
  using S = TSplitterSide;
  const struct {
    S side;
    int mouse;
    TSplitterSize result;
  } cases[] = {
      {S::Left, 21, {120, 20}},  {S::Left, 81, {150, 50}},    {S::Left, -89, {30, -70}},
      {S::Top, 21, {120, 20}},   {S::Right, 21, {80, 20}},    {S::Right, -79, {150, -50}},
      {S::Right, 91, {30, 70}},  {S::Bottom, -79, {150, -50}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SplitterNewSize(c.side, 100, 1, c.mouse, 30, 150), c.result)
        << int(c.side) << " " << c.mouse;
  EXPECT_EQ(SplitterMaxSize(400, 30, 150, 100), 320);
}

TEST(ControlGeometryTest, SplitterDrags) {
  const auto drag = [](TSplitterDrag d, std::initializer_list<int> moves, bool escape = false) {
    d.Press(0, 100, 300);
    for (int m : moves) d.Move(m);
    if (escape)
      d.Escape();
    else
      d.Release();
    return d;
  };
  TSplitterDrag plain;
  TSplitterDrag d = drag(plain, {10, 20});
  EXPECT_EQ(d.NeighbourSize(), 120);
  EXPECT_EQ(d.MovedCount(), 2);  // applied, then stopped
  EXPECT_FALSE(d.Dragging());
  // A second drag that changes nothing notices once.
  d.Press(0, 120, 300);
  d.Release();
  EXPECT_EQ(d.NeighbourSize(), 120);
  EXPECT_EQ(d.MovedCount(), 3);

  // Below the minimum: snapped to 0, or held at the minimum without AutoSnap.
  EXPECT_EQ(drag(plain, {-80}).NeighbourSize(), 0);
  TSplitterDrag noSnap;
  noSnap.autoSnap = false;
  EXPECT_EQ(drag(noSnap, {-80}).NeighbourSize(), 30);
  EXPECT_EQ(drag(plain, {500}).NeighbourSize(), 300);

  // A refusing handler keeps the size; a changing one is followed.
  TSplitterDrag refusing;
  refusing.canResize = [](int&, void*) { return false; };
  EXPECT_EQ(drag(refusing, {20, 40}).NeighbourSize(), 100);
  TSplitterDrag rounding;
  rounding.canResize = [](int& size, void*) {
    size = size / 10 * 10;
    return true;
  };
  EXPECT_EQ(drag(rounding, {23}).NeighbourSize(), 120);

  // Manual updates notice every accepted move and never resize.
  TSplitterDrag manual;
  manual.resizeStyle = krsUpdateManual;
  const TSplitterDrag m = drag(manual, {5, 10, 15});
  EXPECT_EQ(m.NeighbourSize(), 100);
  EXPECT_EQ(m.MovedCount(), 4);

  // Escape keeps the size and notices once.
  const TSplitterDrag e = drag(plain, {20}, true);
  EXPECT_EQ(e.NeighbourSize(), 100);
  EXPECT_EQ(e.MovedCount(), 1);
  EXPECT_FALSE(e.Dragging());

  // Live updates resize at each move.
  TSplitterDrag live;
  live.resizeStyle = krsUpdate;
  live.Press(0, 100, 300);
  live.Move(20);
  EXPECT_EQ(live.NeighbourSize(), 120);
  EXPECT_EQ(live.MovedCount(), 1);
}
