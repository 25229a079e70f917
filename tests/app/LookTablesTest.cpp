// The pictures and hints that the main window and the other windows ask for exist.
#include "app/Actions.h"
#include "app/Images.h"
#include "app/Main_Toolbar.h"
#include "app/Setup_TaskChecks.h"
#include "model/BuiltInTexts.h"
#include "model/LookupMisses.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/ProgramTest.h"

#include <QImage>
#include <QListWidget>
#include <QToolButton>
#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// Indexes the built-in rows by number. `emplace` does not overwrite, so the first row wins if a
// number occurs twice.
std::map<std::int32_t, std::string> Table(std::span<const TBuiltInText> rows) {
  std::map<std::int32_t, std::string> table;
  for (const TBuiltInText& row : rows) table.emplace(row.number, row.text);
  return table;
}

// A hint both tables hold with a text.
void ExpectHint(int number, const std::string& of) {
  // Built at the first call and shared by the later ones, since the tests call this once per
  // action or button.
  static const auto english = Table(EnglishTexts());
  static const auto german = Table(GermanTexts());
  for (const auto* table : {&english, &german}) {
    auto found = table->find(number);
    // A lone "-" counts as no text, like an empty one.
    EXPECT_TRUE(found != table->end() && !found->second.empty() && found->second != "-")
        << "hint " << number << " of " << of << " missing in the " << (table == &english ? "English" : "German")
        << " table";
  }
}

// A picture with something drawn on it.
bool Drawn(const QPixmap& picture) {
  // Looks for one pixel that is not fully transparent. A null picture gives an image without rows,
  // so the loops do not run and the answer is false.
  const QImage image = picture.toImage();
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qAlpha(image.pixel(x, y)) > 0) return true;
  return false;
}

}  // namespace

TEST(LookTables, EveryActionWithATagHasItsHintInBothTables) {
  for (const TActionSpec& spec : MainActionSpecs()) {
    // Hints are numbered 1000 above the tag: a tag of 2 asks for hint 1002. Actions with a tag of
    // 0 or below are not checked.
    if (spec.tag > 0) ExpectHint(spec.tag + 1000, spec.name);
  }
}

TEST(LookTables, EveryDefaultToolbarEntryWithACaptionNumberHasItsHint) {
  int captioned = 0;
  for (const TBuiltInToolbutton& entry : DefaultMainToolbar()) {
    if (entry.lngid <= 0) continue;
    ++captioned;
    ExpectHint(entry.lngid + 1000, entry.action.toStdString());
  }
  // Without this count the test would also pass if no entry had a number and the loop checked
  // nothing.
  EXPECT_EQ(captioned, 8);
}

// The image numbers the windows ask for: the main window's actions and the windows' own.
TEST(LookTables, EveryImageNumberTheWindowsAskForHasAPicture) {
  TestApplication();
  // Numbers without a picture, such as 18, must stay out of this list; 18 serves as the
  // counterexample below.
  const int numbers[] = {
      0,   1,   2,   3,   4,   5,   6,   7,   8,   9,   10,  11,  12,  13,  14,  15,  16,  17,  19,  20,
      21,  22,  38,  39,  40,  41,  42,  43,  49,  50,  51,  52,  54,  60,  62,  63,  65,  66,  68,  69,
      70,  71,  72,  73,  74,  75,  76,  77,  78,  80,  84,  85,  86,  87,  88,  89,  90,  91,  92,  94,
      95,  96,  97,  120, 125, 126, 127, 128, 129, 130, 140, 144, 145, 146, 148, 150, 151, 152, 153, 155,
      156, 157, 192, 194, 195, 196, 197, 198, 199, 200, 201, 202, 203, 204, 205, 206, 207, 208, 209, 210,
      211, 212, 213, 214, 215};
  for (const TActionSpec& spec : MainActionSpecs()) {
    if (spec.image >= 0) {
      // `DrawImage` reports through `own` whether the number has its own picture. Starting from
      // false, a true can come only from the call.
      bool own = false;
      DrawImage(spec.image, 16, &own);
      EXPECT_TRUE(own) << spec.name << " asks for image " << spec.image;
    }
  }
  // Forgets misses noted earlier, so the empty list below speaks for the numbers of this loop
  // alone.
  ClearLookupMisses();
  for (const int number : numbers) {
    bool own = false;
    EXPECT_TRUE(Drawn(DrawImage(number, 16, &own))) << number;
    EXPECT_TRUE(own) << number;
    EXPECT_TRUE(Drawn(DrawImage(number, 24))) << number;
  }
  EXPECT_TRUE(LookupMisses().empty());
  // A number without a picture is empty and noted, never a stand-in.
  bool own = true;
  EXPECT_FALSE(Drawn(DrawImage(18, 16, &own)));
  EXPECT_FALSE(own);
  ASSERT_EQ(LookupMisses().size(), 1u);
  EXPECT_EQ(DescribeLookupMiss(LookupMisses().front()), "picture 18");
  // The misses are shared by the process; the expected one must not reach later tests.
  ClearLookupMisses();
}

namespace {

// Fixture for tests with the whole program running on temporary settings. `TearDown` stops the
// program before `settings_` is destroyed with the fixture.
class TaskChecksPageOfTheProgram : public TProgramTest {
 protected:
  void SetUp() override {
    TestApplication();
    CommandLine() = TCommandLineValues();
  }
  void TearDown() override { Stop(); }
  TTemporarySettings settings_;
};

}  // namespace

// The page is made with the preferences window, before the main window has its pictures: the
// buttons get theirs when the window shows.
TEST_F(TaskChecksPageOfTheProgram, AddAndDeleteHaveGlyphsAndHintsAndWork) {
  Start();
  setup_->show();
  auto* page = setup_->findChild<TTaskCheckPage*>();
  ASSERT_NE(page, nullptr);
  for (QToolButton* button : {page->AddButton(), page->DeleteButton()}) {
    EXPECT_FALSE(button->icon().isNull());
    EXPECT_FALSE(button->toolTip().isEmpty());
    EXPECT_FALSE(button->toolTip().startsWith(QLatin1Char('<')));
  }
  // The count is also the index of the row added next: with three rows the new one is row 3. So
  // `before` serves to select it for deletion.
  const int before = page->List()->count();
  page->AddButton()->click();
  EXPECT_EQ(page->List()->count(), before + 1);
  page->List()->setCurrentRow(before);
  page->List()->item(before)->setSelected(true);
  page->DeleteButton()->click();
  EXPECT_EQ(page->List()->count(), before);
  setup_->hide();
}
