/*
 * Shows text with underscore marks as underlined text in a QTextEdit, reads the marks back, and
 * checks that the selection stays when the text is replaced.
 */
#include "model/qt/UnderlineMarkedText.h"

#include "tests/model_qt/QtTestApplication.h"

#include <QTextEdit>
#include <gtest/gtest.h>

TEST(UnderlineMarkedText, ShowsAndReadsBackTheMarks) {
  TestApplication();
  QTextEdit edit;
  const char* cases[] = {"Johann _Georg_ Friedrich", "_Anna_", "Ann _Marie", "", "plain \xE4" "rger"};
  // A mark left open runs to the end of the text, so "Ann _Marie" comes back with a closing mark.
  const char* expected[] = {"Johann _Georg_ Friedrich", "_Anna_", "Ann _Marie_", "", "plain \xE4rger"};
  for (int i = 0; i < 5; ++i) {
    ShowUnderlineMarkedText(cases[i], &edit);
    EXPECT_EQ(GetUnderlineMarkedText(&edit), expected[i]) << cases[i];
  }
  ShowUnderlineMarkedText("Karl _Heinz_", &edit);
  EXPECT_EQ(edit.toPlainText(), QString("Karl Heinz"));
  QTextCursor cursor = edit.textCursor();
  // Anchor 2 and position 4 select "rl"; both must be the same after the next text is shown.
  cursor.setPosition(2);
  cursor.setPosition(4, QTextCursor::KeepAnchor);
  edit.setTextCursor(cursor);
  ShowUnderlineMarkedText("Karl _Otto_", &edit);
  EXPECT_EQ(edit.textCursor().anchor(), 2);
  EXPECT_EQ(edit.textCursor().position(), 4);
}
