#include "app/controls/KorpSmartEdit.h"
#include "tests/model_qt/QtTestApplication.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

struct KorpSmartEditTestWithApplication : ::testing::Test {
  KorpSmartEditTestWithApplication() { TestApplication(); }
};

// An edit whose owner offers "Smith" for every text that "Smith" begins with (case-blind).
struct SmartEditFixture : KorpSmartEditTestWithApplication {
  SmartEditFixture() {
    edit.OnBuildItems = [this](TKorpSmartEdit* sender, const QString& text) {
      ++builds;
      if (!text.isEmpty() && QStringLiteral("Smith").startsWith(text, Qt::CaseInsensitive))
        sender->Items().append(QStringLiteral("Smith"));
    };
    edit.OnChange = [this](TKorpSmartEdit* sender) { changes.push_back(sender->text()); };
  }
  // The text, the caret and the selected tail.
  void ExpectShown(const QString& text, int caret, const QString& selected) {
    EXPECT_EQ(edit.text(), text);
    EXPECT_EQ(edit.cursorPosition(), caret);
    EXPECT_EQ(edit.selectedText(), selected);
  }
  TKorpSmartEdit edit;
  int builds = 0;
  std::vector<QString> changes;
};

}  // namespace

TEST_F(SmartEditFixture, CompletesTheTypedLettersAndSelectsTheTail) {
  QTest::keyClick(&edit, Qt::Key_S, Qt::ShiftModifier);
  ExpectShown("Smith", 1, "mith");
  QTest::keyClick(&edit, Qt::Key_M);
  ExpectShown("Smith", 2, "ith");
  QTest::keyClick(&edit, Qt::Key_I);
  ExpectShown("Smith", 3, "th");
  // Shift with a cursor key extends from the caret.
  QTest::keyClick(&edit, Qt::Key_Left, Qt::ShiftModifier);
  EXPECT_EQ(edit.selectedText(), "ith");
  // The owner's change handler ran once per typed key, after the completion.
  EXPECT_EQ(changes, (std::vector<QString>{"Smith", "Smith", "Smith"}));
  // The items are those of the completed text, built once for it.
  EXPECT_EQ(edit.LastSearchText(), "Smith");
  EXPECT_EQ(edit.Items(), QStringList{"Smith"});
}

TEST_F(SmartEditFixture, KeysThatNeverComplete) {
  // Backspace deletes the selected tail and leaves the typed text.
  QTest::keyClicks(&edit, "Sm");
  QTest::keyClick(&edit, Qt::Key_Backspace);
  ExpectShown("Sm", 2, "");
  // Delete at the end.
  QTest::keyClick(&edit, Qt::Key_I);
  QTest::keyClick(&edit, Qt::Key_Delete);
  ExpectShown("Smi", 3, "");

  // A space, a hyphen or an accented letter, typed where the owner would offer a completion.
  struct TCase {
    Qt::Key key;
    const char* text;
  };
  const TCase cases[] = {{Qt::Key_Space, " "}, {Qt::Key_Minus, "-"}, {Qt::Key_Eacute, "\u00E9"}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.text);
    edit.clear();
    edit.OnBuildItems = [](TKorpSmartEdit* sender, const QString&) { sender->Items().append("Smith"); };
    QKeyEvent press(QEvent::KeyPress, c.key, Qt::NoModifier, QString::fromUtf8(c.text));
    QApplication::sendEvent(&edit, &press);
    EXPECT_EQ(edit.text(), QString::fromUtf8(c.text));
    EXPECT_FALSE(edit.hasSelectedText());
  }
  // Switched off, nothing completes.
  edit.clear();
  edit.AutoComplete = false;
  QTest::keyClick(&edit, Qt::Key_S);
  EXPECT_EQ(edit.text(), "s");
}

TEST_F(SmartEditFixture, WithoutBuildItemsItIsAPlainEdit) {
  edit.OnBuildItems = nullptr;
  QTest::keyClicks(&edit, "Smi");
  edit.setText("Jones");
  EXPECT_EQ(edit.text(), "Jones");
  EXPECT_EQ(changes, (std::vector<QString>{"S", "Sm", "Smi", "Jones"}));
  EXPECT_TRUE(edit.Items().isEmpty());
}

TEST_F(SmartEditFixture, AnUnchangedTextKeepsItsItems) {
  QTest::keyClick(&edit, Qt::Key_X);
  const int afterFirst = builds;
  // The same text set again is no change; another text builds anew.
  edit.setText("x");
  EXPECT_EQ(builds, afterFirst);
  edit.setText("y");
  EXPECT_EQ(builds, afterFirst + 1);
}

TEST(SmartEditKeyTest, KeysThatComplete) {
  struct TCase {
    int key;
    bool keypad;
    const char* text;
    bool completes;
  };
  const TCase cases[] = {
      {Qt::Key_A, false, "a", true},        {Qt::Key_7, false, "7", true},       {Qt::Key_7, true, "7", true},
      {Qt::Key_Plus, true, "+", true},      {Qt::Key_F5, false, "", true},       {Qt::Key_Space, false, " ", false},
      {Qt::Key_Backspace, false, "\b", false}, {Qt::Key_Delete, false, "", false}, {Qt::Key_Left, false, "", false},
      {Qt::Key_Period, false, ".", false},  {Qt::Key_Adiaeresis, false, "\u00E4", false},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(SmartEditKeyCompletes(c.key, c.keypad, QString::fromUtf8(c.text)), c.completes) << c.key;
  }
}
