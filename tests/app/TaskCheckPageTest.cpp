/*
 * Checks that the page of task checks writes what the user does straight into the settings and the
 * check list it was given by pointer, with no confirming step. The fixture owns both objects and
 * starts them afresh for each test, the list from the built-in checks. A test builds its page on
 * top of them, acts through the boxes, menus and links, and reads the results back from those two
 * objects.
 */
#include "app/Setup.h"
#include "app/Setup_TaskChecks.h"
#include "model/Language.h"
#include "model/TaskChecks.h"
#include "tests/model_qt/QtTestApplication.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

namespace {

struct TaskCheckPageTest : ::testing::Test {
  // The members are built before this body runs, so the application comes after them but still
  // before a test creates its first widget.
  TaskCheckPageTest() : checks(BuiltInTaskChecks()) { TestApplication(); }
  TShellSettings settings;
  TTaskCheckList checks;
};

TEST_F(TaskCheckPageTest, BoxesShowTheirSettingsAndSetThemAtOnce) {
  settings.TasksCheckOnOpen = false;
  settings.TasksShowOnOpen = true;
  settings.TaskAdvisor = false;
  TTaskCheckPage page(&settings, nullptr, &checks);
  EXPECT_FALSE(page.CheckOnOpenBox()->isChecked());
  EXPECT_TRUE(page.ShowOnOpenBox()->isChecked());
  EXPECT_FALSE(page.AdvisorBox()->isChecked());
  // Filling the boxes must not write back: the settings still hold the values set above.
  EXPECT_FALSE(settings.TasksCheckOnOpen);
  EXPECT_TRUE(settings.TasksShowOnOpen);
  page.AdvisorBox()->setChecked(true);
  EXPECT_TRUE(settings.TaskAdvisor);
  EXPECT_FALSE(checks.Changed());
}

TEST_F(TaskCheckPageTest, MenusAndSpanEditChangeTheCheck) {
  TTaskCheckPage page(&settings, nullptr, &checks);
  page.resize(500, 400);
  page.show();
  ASSERT_EQ(page.List()->count(), checks.Count());
  page.ClickLink(0, QStringLiteral("DATE1"), QPoint(10, 10));
  EXPECT_TRUE(page.DateMenu()->isVisible());
  page.DateMenu()->actions()[1]->trigger();  // death
  page.DateMenu()->hide();
  EXPECT_EQ(checks.Get(0).Date1, CheckDateDeath);
  EXPECT_TRUE(checks.Changed());

  // A check with a span: the edit shows over the span, Enter hides it and stores 3 with the old sign.
  int withSpan = -1;
  // Runs to the end, so the last check with a span is taken; -1 remains if there is none.
  for (int i = 0; i < checks.Count(); ++i) {
    if (TaskCheckSpanValue(checks.Get(i)) != 0) withSpan = i;
  }
  ASSERT_GE(withSpan, 0);
  const TTaskCheck before = checks.Get(withSpan);
  page.ClickLink(withSpan, QStringLiteral("TIMESPAN"), QPoint(10, 10));
  ASSERT_TRUE(page.SpanEdit()->isVisible());
  page.SpanEdit()->setText(QStringLiteral("3"));
  QTest::keyClick(page.SpanEdit(), Qt::Key_Return);
  EXPECT_FALSE(page.SpanEdit()->isVisible());
  EXPECT_EQ(TaskCheckSpanValue(checks.Get(withSpan)), 3);
  const TTaskCheck& after = checks.Get(withSpan);
  // The span value carries no sign, so the signs are compared separately: -5 years must become -3,
  // not 3.
  EXPECT_EQ(after.AddY < 0, before.AddY < 0);
  EXPECT_EQ(after.AddM < 0, before.AddM < 0);

  const int count = checks.Count();
  page.AddTaskCheckClick();
  EXPECT_EQ(checks.Count(), count + 1);
  EXPECT_EQ(page.List()->count(), count + 1);
  page.DeleteTaskCheckClick();
  EXPECT_EQ(checks.Count(), count);
}

}  // namespace
