// The frame-appearance commands over frames: decorative strings and their margins, the shadow
// grid's eighteen tags, the outline widths and the indent question's preset.
#include "chartwindow/FrameAppearance.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Each item string is cut at its hyphen: the part before it becomes the picture name with an
// asterisk in front, the six hex digits after it the colour. "CFRAME02-c46762" gives "*CFRAME02"
// and 0xC46762, and "CFRAME09", with no colour part, is expected to give black.
TEST(FrameAppearanceTest, DecorativeStringsAndMargins) {
  struct Case {
    const char* item;
    const char* name;
    std::uint32_t rrggbb;
    // Empty where no margin is expected for the name, as for "*CFRAME09" and "*OTHER". "*CFRAMEx1"
    // still gets 3, so a name without digits after CFRAME is not enough to lose the margin.
    std::optional<int> margin;
  };
  const Case cases[] = {{"CFRAME00-ffffff", "*CFRAME00", 0xFFFFFF, 3}, {"CFRAME01-000000", "*CFRAME01", 0, 7},
                        {"CFRAME02-c46762", "*CFRAME02", 0xC46762, 5}, {"CFRAME03-000000", "*CFRAME03", 0, 7},
                        {"CFRAME04-000000", "*CFRAME04", 0, 7},        {"CFRAME05-000000", "*CFRAME05", 0, 7},
                        {"CFRAME06-000000", "*CFRAME06", 0, 3},        {"CFRAME07-000000", "*CFRAME07", 0, 3},
                        {"CFRAME09", "*CFRAME09", 0, std::nullopt},    {"CFRAMEx1-000000", "*CFRAMEx1", 0, 3},
                        {"OTHER-00ff00", "*OTHER", 0x00FF00, std::nullopt}};
  for (const Case& c : cases) {
    const TDecorativeItem item = ParseDecorativeItem(c.item);
    EXPECT_EQ(item.pictureName, c.name) << c.item;
    EXPECT_EQ(item.color, TLayoutColor::FromRRGGBB(c.rrggbb)) << c.item;
    EXPECT_EQ(DecorativeMargin(item.pictureName), c.margin) << c.item;
  }
}

// The frame starts with a fill colour and a gradient so that the test can tell what is kept from
// what is reset. The colour in the string goes to the line colour and must not overwrite the fill.
TEST(FrameAppearanceTest, DecorativeFrameKeepsTheFillColourAsShading) {
  TRenderFrame frame;
  frame.fillColor = TLayoutColor::FromRRGGBB(0x123456);
  frame.gradient = true;
  ApplyDecorativeFrame({&frame}, "CFRAME02-c46762");
  EXPECT_FALSE(frame.line);
  EXPECT_FALSE(frame.gradient);
  EXPECT_TRUE(frame.hasPicture);
  EXPECT_TRUE(frame.shading);
  EXPECT_EQ(frame.PictureFileName(), "*CFRAME02");
  EXPECT_EQ(frame.lineColor, TLayoutColor::FromRRGGBB(0xC46762));
  EXPECT_EQ(frame.fillColor, TLayoutColor::FromRRGGBB(0x123456));
  // The margins come from the picture: 5 is the value that the table above expects for
  // "*CFRAME02".
  EXPECT_EQ(frame.GetMarginTop(), 5);
  EXPECT_EQ(frame.GetMarginLeft(), 5);
}

// The tags form two grids of nine, -19 to -11 without blur and -9 to -1 with blur 0.5; -10 belongs
// to neither. Counted from the grid's first tag, the row gives y from -1 to 1 and the column gives
// x from 1 down to -1. Tag -4 is 5 steps after -9, so row 1 and column 2: y 0, x -1.
TEST(FrameAppearanceTest, TheEighteenShadowTags) {
  struct Case {
    int tag;
    float x, y, blur;
  };
  const Case cases[] = {{-19, 1, -1, 0},   {-18, 0, -1, 0},   {-17, -1, -1, 0},  {-16, 1, 0, 0},    {-15, 0, 0, 0},
                        {-14, -1, 0, 0},   {-13, 1, 1, 0},    {-12, 0, 1, 0},    {-11, -1, 1, 0},   {-9, 1, -1, 0.5f},
                        {-8, 0, -1, 0.5f}, {-7, -1, -1, 0.5f}, {-6, 1, 0, 0.5f}, {-5, 0, 0, 0.5f},  {-4, -1, 0, 0.5f},
                        {-3, 1, 1, 0.5f},  {-2, 0, 1, 0.5f},  {-1, -1, 1, 0.5f}};
  for (const Case& c : cases) {
    TRenderFrame frame;
    ApplyShadowTag({&frame}, c.tag);
    EXPECT_TRUE(frame.shadow);
    EXPECT_FLOAT_EQ(frame.shadowXOffset, c.x) << c.tag;
    EXPECT_FLOAT_EQ(frame.shadowYOffset, c.y) << c.tag;
    EXPECT_FLOAT_EQ(frame.shadowBlurRadius, c.blur) << c.tag;
    EXPECT_FLOAT_EQ(frame.shadowAlpha, 0.5f);
  }
}

TEST(FrameAppearanceTest, OutlineWidthAndIndentPreset) {
  TRenderFrame a, b;
  // Width 0 switches the line off as well as storing the width, and width 1 must switch it on
  // again. The checks alternate between a and b to show that the whole list is changed.
  ApplyOutlineWidth({&a, &b}, 0);
  EXPECT_FALSE(a.line);
  EXPECT_EQ(b.lineWidth, 0);
  ApplyOutlineWidth({&a, &b}, 1);
  EXPECT_TRUE(a.line);
  EXPECT_EQ(b.lineWidth, 1);

  struct Case {
    double first, second;
    const char* preset;
  };
  // The preset is a shared indent cut to a whole number: 4.4 in both frames gives "4". Differing
  // indents (3 and 5) give "0", and so does a shared negative one.
  const Case cases[] = {{3, 5, "0"}, {4, 4, "4"}, {4.4, 4.4, "4"}, {-2, -2, "0"}};
  for (const Case& c : cases) {
    a.indent = c.first;
    b.indent = c.second;
    EXPECT_EQ(CommonIndentText({&a, &b}), c.preset) << c.first << " " << c.second;
  }
  EXPECT_EQ(CommonIndentText({}), "0");
}

}  // namespace
