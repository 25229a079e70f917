// The own controls take their texts from their tag when a window is translated.
#include "app/controls/ColorButton.h"
#include "app/controls/KorpSpeedButton.h"
#include "app/controls/KorpWizardLink.h"
#include "model/Language.h"
#include "model/qt/TranslateForm.h"

#include "ControlsTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Gives four controls the same tag, translates their window once in German and once in English,
// and compares each text and hint with what the language lookup returns for that tag.
TEST(ControlTranslationTest, OwnControlsTranslateByTheirTag) {
  ControlsTestApp();
  ASSERT_TRUE(LoadLanguageFile(LanguageGerman, {}));
  const int tag = 20012;
  // If these lookups were empty, the comparisons below could pass without anything having been
  // translated.
  ASSERT_FALSE(TranslatedText(tag).isEmpty());
  ASSERT_FALSE(TranslatedHint(tag + 1000, false).isEmpty());
  QWidget window;
  auto* speed = new TKorpSpeedButton(&window);
  auto* empty = new TKorpSpeedButton(&window);
  auto* colour = new TColorButton(&window);
  auto* link = new TKorpWizardLink(&window);
  speed->setText(QStringLiteral("x"));
  for (QWidget* control : std::initializer_list<QWidget*>{speed, empty, colour, link})
    SetTextTag(control, tag);
  TranslateForm(&window);
  EXPECT_EQ(speed->text(), TranslatedText(tag));
  EXPECT_EQ(speed->toolTip(), TranslatedHint(tag + 1000, true));
  EXPECT_TRUE(empty->text().isEmpty());  // an empty caption stays empty
  EXPECT_EQ(empty->toolTip(), TranslatedHint(tag + 1000, true));
  EXPECT_EQ(colour->text(), TranslatedText(tag));
  // The colour button takes its hint from the tag itself, 20012, the other controls from 21012.
  EXPECT_EQ(colour->toolTip(), TranslatedHint(tag, false));
  EXPECT_EQ(link->Caption(), TranslatedText(tag));
  EXPECT_EQ(link->Description(), TranslatedHint(tag + 1000, false));
  // The expected text is looked up again after the switch, so the link must follow its tag and not
  // keep the German caption.
  LoadLanguageFile(LanguageEnglish, {});
  TranslateForm(&window);
  EXPECT_EQ(link->Caption(), TranslatedText(tag));
}

}  // namespace
