#include "model/LookupMisses.h"

#include "model/Language.h"
#include "model/qt/TranslateForm.h"
#include "tests/model_qt/QtTestApplication.h"

#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QToolButton>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

bool Noted(TLookupKind kind, std::int32_t number) {
  const auto misses = LookupMisses();
  return std::any_of(misses.begin(), misses.end(),
                     [&](const TLookupMiss& miss) { return miss.kind == kind && miss.number == number; });
}

QIcon SomeIcon() {
  QPixmap picture(16, 16);
  picture.fill(Qt::red);
  return QIcon(picture);
}

class LookupMissesTest : public ::testing::Test {
 protected:
  LookupMissesTest() {
    TestApplication();
    LoadLanguageFile(LanguageEnglish, {});
    ClearLookupMisses();
  }
  ~LookupMissesTest() override { ClearLookupMisses(); }
};

}  // namespace

TEST_F(LookupMissesTest, ATextInNeitherTableIsNotedOnce) {
  EXPECT_EQ(LangText(123456), "<123456>");
  EXPECT_EQ(LangText(123456), "<123456>");
  EXPECT_TRUE(Noted(TLookupKind::Text, 123456));
  EXPECT_EQ(LookupMisses().size(), 1u);
  // A look-up that may find nothing (a hint) is no miss of a text.
  LangTextNoPlaceholder(123457);
  EXPECT_FALSE(Noted(TLookupKind::Text, 123457));
  // A text that exists is none either.
  LangText(1);
  EXPECT_EQ(LookupMisses().size(), 1u);
  EXPECT_EQ(DescribeLookupMiss(LookupMisses().front()), "text 123456");
}

// Which translated objects need a hint, and which are noted without one. 1001 has its hint
// 2001; the numbers from 60000 have no texts.
TEST_F(LookupMissesTest, ActionsAndPictureOnlyButtonsWithoutAHintAreNoted) {
  QWidget window;
  QMenu menu(&window);
  QAction* withHint = menu.addAction(QString());
  SetTextTag(withHint, 1001);
  QAction* withoutHint = menu.addAction(QString());
  withoutHint->setObjectName("NoHintItem");
  SetTextTag(withoutHint, 60000);
  auto* pictureOnly = new QToolButton(&window);
  pictureOnly->setObjectName("PictureOnly");
  pictureOnly->setIcon(SomeIcon());
  SetTextTag(pictureOnly, 60001);
  auto* captioned = new QPushButton("text", &window);
  SetTextTag(captioned, 60002);  // a caption says what it does: no hint needed
  auto* bare = new QPushButton(&window);
  bare->setObjectName("Bare");
  bare->setIcon(SomeIcon());
  SetTextTag(bare, 60003);
  TranslateForm(&window);

  EXPECT_FALSE(withHint->statusTip().isEmpty());
  EXPECT_FALSE(Noted(TLookupKind::Hint, 2001));
  EXPECT_TRUE(Noted(TLookupKind::Hint, 61000));
  EXPECT_TRUE(Noted(TLookupKind::Hint, 61001));
  EXPECT_FALSE(Noted(TLookupKind::Hint, 61002));
  EXPECT_TRUE(Noted(TLookupKind::Hint, 61003));
  const auto misses = LookupMisses();
  const auto item = std::find_if(misses.begin(), misses.end(), [](const TLookupMiss& m) { return m.number == 61001; });
  ASSERT_NE(item, misses.end());
  EXPECT_EQ(DescribeLookupMiss(*item), "hint 61001 (PictureOnly QToolButton)");
  // A missing hint shows nothing, never its number.
  EXPECT_TRUE(pictureOnly->toolTip().isEmpty());
  EXPECT_TRUE(withoutHint->statusTip().isEmpty());
}
