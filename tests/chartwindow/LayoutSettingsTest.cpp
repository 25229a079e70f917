// What the layout settings dialogs show and change, below the windows: common margins, the
// shadow's start values and changes, numbers in the user's format and the generation rows.
#include "chartwindow/LayoutSettings.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The returned vector owns the frames, so each test keeps it in a local variable for as long as
// the raw pointers made from it are in use.
std::vector<std::unique_ptr<TRenderFrame>> Frames(int count) {
  std::vector<std::unique_ptr<TRenderFrame>> frames;
  for (int i = 0; i < count; ++i) frames.push_back(std::make_unique<TRenderFrame>());
  return frames;
}
// Borrowed pointers in the order of the frames. The order matters: ShadowStartValues takes its
// numbers from the first frame that has a shadow.
std::vector<TRenderFrame*> Pointers(const std::vector<std::unique_ptr<TRenderFrame>>& frames) {
  std::vector<TRenderFrame*> out;
  for (const auto& frame : frames) out.push_back(frame.get());
  return out;
}

TEST(LayoutSettingsTest, CommonMarginsEmptyWhereTheFramesDiffer) {
  auto frames = Frames(2);
  frames[0]->SetMargins(2, 4, 6, 4);
  frames[1]->SetMargins(3, 4, 6, 4);
  const TCommonMargins common = CommonMargins(Pointers(frames));
  // The tops are 2 and 3, so there is no common value to show; the other three sides agree and
  // keep theirs.
  EXPECT_FALSE(common.top);
  EXPECT_EQ(common.left, 4);
  EXPECT_EQ(common.bottom, 6);
  EXPECT_EQ(common.right, 4);
  // With no frames at all a margin is empty too, not 0.
  EXPECT_FALSE(CommonMargins({}).left);
}

TEST(LayoutSettingsTest, ShadowStartValuesFromTheFirstShadowAndMixedColour) {
  auto frames = Frames(3);
  // No frame has a shadow yet, so these are the fixed start values offered for a new one.
  const TShadowValues none = ShadowStartValues(Pointers(frames));
  EXPECT_FLOAT_EQ(none.xOffset, 1.0f);
  EXPECT_FLOAT_EQ(none.blurRadius, 0.5f);
  EXPECT_FLOAT_EQ(none.alpha, 0.5f);
  EXPECT_FALSE(none.colorMixed);
  // Frame 0 stays without a shadow, so the values must come from frame 1. Frame 2 only adds a
  // second colour: the colour reported is still that of frame 1, with colorMixed set beside it.
  frames[1]->shadow = true;
  frames[1]->shadowXOffset = -1.0f;
  frames[1]->shadowAlpha = 0.25f;
  frames[1]->shadowColor = TLayoutColor::FromRRGGBB(0x112233);
  frames[2]->shadow = true;
  frames[2]->shadowColor = TLayoutColor::FromRRGGBB(0x445566);
  const TShadowValues values = ShadowStartValues(Pointers(frames));
  EXPECT_FLOAT_EQ(values.xOffset, -1.0f);
  EXPECT_FLOAT_EQ(values.alpha, 0.25f);
  EXPECT_EQ(values.color, TLayoutColor::FromRRGGBB(0x112233));
  EXPECT_TRUE(values.colorMixed);
}

TEST(LayoutSettingsTest, AFirstShadowTakesTheDialogsValuesThenTheChange) {
  auto frames = Frames(2);
  frames[1]->shadow = true;
  frames[1]->shadowXOffset = 2.0f;
  frames[1]->shadowAlpha = 0.9f;
  TShadowFields fields;
  fields.xOffset = 1.0f;
  fields.yOffset = 1.0f;
  fields.blurRadius = 0.5f;
  // Opacity is a percentage in the dialog and a fraction in the frame: 30 becomes an alpha of 0.3.
  fields.opacity = 30;
  ApplyShadowChange(Pointers(frames), fields, TShadowChange::Opacity);
  EXPECT_TRUE(frames[0]->shadow);
  EXPECT_FLOAT_EQ(frames[0]->shadowXOffset, 1.0f);
  EXPECT_FLOAT_EQ(frames[0]->shadowYOffset, 1.0f);
  EXPECT_FLOAT_EQ(frames[0]->shadowBlurRadius, 0.5f);
  EXPECT_FLOAT_EQ(frames[0]->shadowAlpha, 0.3f);
  EXPECT_FLOAT_EQ(frames[1]->shadowXOffset, 2.0f);  // a shadow of its own keeps its offset
  EXPECT_FLOAT_EQ(frames[1]->shadowAlpha, 0.3f);

  // The blur radius is held between 0 and 5: 7 ends as 5, and -1 ends as 0.
  fields.blurRadius = 7.0f;
  ApplyShadowChange(Pointers(frames), fields, TShadowChange::BlurRadius);
  EXPECT_FLOAT_EQ(frames[0]->shadowBlurRadius, 5.0f);
  fields.blurRadius = -1.0f;
  ApplyShadowChange(Pointers(frames), fields, TShadowChange::BlurRadius);
  EXPECT_FLOAT_EQ(frames[0]->shadowBlurRadius, 0.0f);
  fields.xOffset.reset();  // not a number: 0
  ApplyShadowChange(Pointers(frames), fields, TShadowChange::XOffset);
  EXPECT_FLOAT_EQ(frames[1]->shadowXOffset, 0.0f);
}

TEST(LayoutSettingsTest, NumbersInTheUsersFormat) {
  struct Case {
    const char* text;
    char separator;
    std::optional<double> value;
  };
  // Blanks around a number are ignored, but the whole text must be a number with the given
  // separator: "1,5" with a point as separator gives nothing, not 1. "inf" is refused as well.
  const Case cases[] = {{"1,5", ',', 1.5}, {"1.5", '.', 1.5}, {" 2 ", ',', 2.0}, {"", ',', std::nullopt},
                        {"x", '.', std::nullopt}, {"1,5", '.', std::nullopt}, {"inf", '.', std::nullopt},
                        {"-1", '.', -1.0}};
  for (const Case& c : cases) EXPECT_EQ(ParseLocaleNumber(c.text, c.separator), c.value) << c.text;
  EXPECT_EQ(FormatLocaleNumber(0.5, ','), "0,5");
  EXPECT_EQ(FormatLocaleNumber(1.0, ','), "1");
}

TEST(LayoutSettingsTest, GenerationRowsAndTheirStackingForEveryChartType) {
  for (int type = 1; type <= 28; ++type) {
    const TGenerationRows rows = GenerationRowsFor(type);
    EXPECT_EQ(rows.perPage, type == 6) << type;
    EXPECT_EQ(rows.ancestors, type == 1 || type == 3 || type == 5 || type == 6 || type == 7 || type == 12) << type;
    EXPECT_EQ(rows.descendants, type == 2 || type == 3 || type == 8 || type == 9) << type;
    const TGenerationStack stack = StackGenerationRows(rows, 25);
    // The expected layout is built up beside the real one: rows start at 10 and each shown row
    // takes 32, while a hidden row has top -1 and takes no room. Type 6 shows two rows, at 10 and
    // 42, which leaves 74; OK is then at 84 and the height is 74 + 25 + 20 = 119.
    int expected = 10;
    const bool shown[3] = {rows.perPage, rows.ancestors, rows.descendants};
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(stack.rowTop[static_cast<std::size_t>(i)], shown[i] ? expected : -1) << type;
      if (shown[i]) expected += 32;
    }
    EXPECT_EQ(stack.okTop, expected + 10) << type;
    EXPECT_EQ(stack.clientHeight, expected + 25 + 20) << type;
  }
  const TGenerationStack descendants = StackGenerationRows(GenerationRowsFor(2), 25);
  EXPECT_EQ(descendants.rowTop[2], 10);
  // One row only: 10 + 32 + 10.
  EXPECT_EQ(descendants.okTop, 52);
}

TEST(LayoutSettingsTest, WidthItemsAreTenthsOneToSixteen) {
  int visible = 0;
  for (std::size_t i = 0; i < LineWidthItems().size(); ++i) {
    // The index gives the width in tenths of a millimetre: item 15 is 16 tenths, the 1.6 mm of its
    // caption.
    EXPECT_EQ(LineWidthItems()[i].width, static_cast<int>(i) + 1);
    visible += LineWidthItems()[i].visible ? 1 : 0;
  }
  EXPECT_EQ(visible, 7);
  EXPECT_STREQ(LineWidthItems()[15].caption, "1.6 mm  1/16 in");
}

}  // namespace
