// The date dialog and the Julian month grid, offscreen.
#include "model/DateConversion.h"
#include "model/DateFormat.h"
#include "model/Language.h"
#include "model/Platform.h"
#include "model/qt/AnsiQString.h"
#include "app/EntryPoints.h"
#include "records/EditDate.h"
#include "records/EditDate_Rules.h"
#include "records/JulianCalendar.h"
#include "tests/model_qt/QtTestApplication.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

class EditDateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestApplication();
    LoadLanguageFile(LanguageEnglish, {});
    // The copy has to be taken before SetDateFormat, or TearDown would restore the test's own
    // format.
    saved_ = DateFormatSettings();
    SetDateFormat("d.M.yyyy");
  }
  void TearDown() override { DateFormatSettings() = saved_; }

  // Builds the text the dialog is given or expected to return. It goes through FormatDisplayDate,
  // so it follows the format in force at the moment of the call. A part left 0 is missing:
  // Display(DateFrom, 0, 0, 1850) stands for a date with only a year.
  static AnsiString Display(int qualifier, int day, int month, int year, int day2 = 0, int month2 = 0, int year2 = 0) {
    TDate date = TDate::Temporary();
    date.qualifier = static_cast<std::uint8_t>(qualifier);
    date.day = static_cast<std::uint16_t>(day);
    date.month = static_cast<std::uint16_t>(month);
    date.year = static_cast<std::uint16_t>(year);
    date.day2 = static_cast<std::uint16_t>(day2);
    date.month2 = static_cast<std::uint16_t>(month2);
    date.year2 = static_cast<std::uint16_t>(year2);
    return FormatDisplayDate(date);
  }
  static QString HebrewMonth(const TEditDateForm& form) { return form.HebrewMonthEdit->currentText(); }

  TDateFormatSettings saved_;
};

TEST_F(EditDateTest, PeriodDialogTurnsAnAboutDateIntoAnExactOne) {
  TEditDateForm form(nullptr, true);
  // The period form offers four kinds and "about" is not among them, so the list falls back to
  // index 0. OK then writes the date back as exact, with day, month and year unchanged.
  form.Fill(Display(DateAbout, 12, 3, 1900));
  form.show();
  EXPECT_EQ(form.Typ->count(), 4);
  EXPECT_EQ(form.Typ->currentIndex(), 0);
  form.OKClick();
  EXPECT_EQ(form.result(), 1);
  EXPECT_EQ(form.ResultText(), Display(DateExact, 12, 3, 1900));
}

TEST_F(EditDateTest, BetweenDateShowsBothFieldsWithAndBetween) {
  TEditDateForm form;
  form.Fill(Display(DateBetween, 1, 1, 1850, 31, 12, 1860));
  form.show();
  // In the full form the list index equals the qualifier value, so the constant serves as the
  // index. The period form counts its own four entries instead.
  EXPECT_EQ(form.Typ->currentIndex(), DateBetween);
  EXPECT_TRUE(form.Edit2->isVisible());
  EXPECT_EQ(form.Edit2Label->text(), AnsiToQString(LangText(8032)));
  EXPECT_EQ(form.Edit1->text(), "1.1.1850");
  EXPECT_EQ(form.Edit2->text(), "31.12.1860");
  // A kind without a second date hides the field and shows the word after the date.
  form.Typ->setCurrentIndex(DateBefore);
  EXPECT_FALSE(form.Edit2->isVisible());
  form.OKClick();
  // The expected text is built from a date that still carries the second day, so hiding the field
  // must not make the result differ from what the formatter gives for such a date.
  EXPECT_EQ(form.ResultText(), Display(DateBefore, 1, 1, 1850, 31, 12, 1860));
}

TEST_F(EditDateTest, ThePagesShowTheSameDay) {
  TEditDateForm form;
  // 13 March 1900 Gregorian is 29 February 1900 Julian (a Julian leap year) and 13 Adar II 5660.
  form.Fill("13.3.1900");
  form.show();
  EXPECT_EQ(form.GregorianCalendar->selectedDate(), QDate(1900, 3, 13));
  // 28 February Julian is 12 March Gregorian here, so the 13th falls on a day the Gregorian 1900
  // lacks. Converting with the Gregorian leap rule would show 1 March instead.
  EXPECT_EQ(form.JulianCalendar->Year(), 1900);
  EXPECT_EQ(form.JulianCalendar->Month(), 2);
  EXPECT_EQ(form.JulianCalendar->Day(), 29);
  EXPECT_EQ(form.JulianMonthEdit->value(), 2);
  EXPECT_EQ(form.HebrewYearEdit->value(), 5660);
  EXPECT_EQ(form.Label10->text(), "13.3.1900");
  // A date without a day shows day 1 of its month.
  TEditDateForm monthOnly;
  monthOnly.Fill("3.1900");
  EXPECT_EQ(monthOnly.GregorianCalendar->selectedDate(), QDate(1900, 3, 1));
  EXPECT_EQ(monthOnly.GregorianMonthEdit->value(), 3);
}

TEST_F(EditDateTest, HebrewMonthListFollowsTheYear) {
  TEditDateForm form;
  // Changing the year alone refills the month list. Index 6 is the seventh month counted from
  // Tishri, which is Adar II only in a leap year.
  form.HebrewYearEdit->setValue(5784);  // a leap year
  ASSERT_EQ(form.HebrewMonthEdit->count(), 13);
  EXPECT_EQ(form.HebrewMonthEdit->itemText(6), "Adar II");
  form.HebrewMonthEdit->setCurrentIndex(6);
  form.HebrewDayEdit->setValue(14);
  EXPECT_EQ(form.Label10->text(), "24.3.2024");
  // In a common year Adar II becomes Adar I.
  form.HebrewYearEdit->setValue(5785);
  // Keeping the old index would not do: with Adar II gone, index 6 is Nisan. The selection has to
  // be carried over by month.
  EXPECT_EQ(form.HebrewMonthEdit->count(), 12);
  EXPECT_EQ(HebrewMonth(form), "Adar I");
}

TEST_F(EditDateTest, NisanStaysNisanAcrossLeapAndCommonYears) {
  TEditDateForm form;
  form.Fill("13.4.2025");  // 15 Nisan 5785, a common year
  EXPECT_EQ(form.HebrewYearEdit->value(), 5785);
  EXPECT_EQ(form.HebrewMonthEdit->count(), 12);
  EXPECT_EQ(HebrewMonth(form), "Nisan");
  EXPECT_EQ(form.HebrewDayEdit->value(), 15);
  // Nisan stands at index 7 of thirteen months but at index 6 of twelve, so each year change must
  // move the index to keep the month. Day 15 is kept too, which gives 23.4.2024 and then 13.4.2025
  // again.
  form.HebrewYearEdit->setValue(5784);
  EXPECT_EQ(HebrewMonth(form), "Nisan");
  EXPECT_EQ(form.Label10->text(), "23.4.2024");
  form.HebrewYearEdit->setValue(5785);
  EXPECT_EQ(HebrewMonth(form), "Nisan");
  EXPECT_EQ(form.Label10->text(), "13.4.2025");
}

TEST_F(EditDateTest, GregorianDoubleClickFillsTheFieldLastEntered) {
  TEditDateForm form;
  form.Fill(Display(DateBetween, 1, 1, 1850, 31, 12, 1860));
  form.show();
  // The target field follows keyboard focus, and focus only arrives in an active window. Without
  // this wait the click on Edit2 might not count as entering it.
  QApplication::setActiveWindow(&form);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  QTest::mouseClick(form.Edit2, Qt::LeftButton);
  EXPECT_EQ(form.TargetEdit(), 2);
  form.GregorianCalendar->setSelectedDate(QDate(1855, 6, 7));
  // Selecting a date in code does not emit activated, which QCalendarWidget sends on a double
  // click or Enter, so the signal is sent by hand.
  Q_EMIT form.GregorianCalendar->activated(QDate(1855, 6, 7));
  EXPECT_EQ(form.Edit2->text(), "7.6.1855");
  EXPECT_EQ(form.Edit1->text(), "1.1.1850");
  form.OKClick();
  EXPECT_EQ(form.ResultText(), Display(DateBetween, 1, 1, 1850, 7, 6, 1855));
}

TEST_F(EditDateTest, GregorianSpinsIgnoreYearZero) {
  TEditDateForm form;
  form.Fill("13.4.2025");
  form.GregorianYearEdit->setValue(0);
  EXPECT_EQ(form.GregorianCalendar->selectedDate(), QDate(2025, 4, 13));
  // A valid year is applied with the month kept, but the day goes to 1: 13.4.2025 becomes
  // 1.4.1990.
  form.GregorianYearEdit->setValue(1990);
  EXPECT_EQ(form.GregorianCalendar->selectedDate(), QDate(1990, 4, 1));
}

TEST_F(EditDateTest, DateWithMonthNameShowsInTheFields) {
  // Set before the form is filled, because both the text from Display and the dialog's reading of
  // it depend on the current format.
  SetDateFormat("d MMM yyyy");
  TEditDateForm form;
  form.Fill(Display(DateExact, 12, 3, 1871));
  EXPECT_EQ(form.Typ->currentIndex(), 0);
  EXPECT_EQ(form.Edit1->text(), AnsiToQString(Display(DateExact, 12, 3, 1871)));
  EXPECT_EQ(form.GregorianCalendar->selectedDate(), QDate(1871, 3, 12));
}

TEST_F(EditDateTest, CancelAnswersTwoAndTypedTextIsKeptAsUnderstood) {
  TEditDateForm form;
  form.Fill("12.3.1900");
  form.CancelClick();
  EXPECT_EQ(form.result(), 2);
  TEditDateForm typed;
  typed.Fill("");
  typed.Edit1->setText("4.7.1776");
  typed.OKClick();
  EXPECT_EQ(typed.ResultText(), Display(DateExact, 4, 7, 1776));
}

TEST_F(EditDateTest, EntryPointsRunTheDialogModally) {
  ConnectDateDialog();
  // Answers the modal dialog once it shows: a new date, then OK.
  QTimer::singleShot(0, [] {
    auto* form = qobject_cast<TEditDateForm*>(QApplication::activeModalWidget());
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->Typ->count(), 4);  // the period form
    form->Typ->setCurrentIndex(3);     // from .. to
    form->Edit1->setText("1.1.1850");
    form->Edit2->setText("1.1.1860");
    form->OKClick();
  });
  AnsiString result;
  EXPECT_EQ(EditDatePeriodDialog(Display(DateFrom, 0, 0, 1850), result), 1);
  EXPECT_EQ(result, Display(DateFromTo, 1, 1, 1850, 1, 1, 1860));
  QTimer::singleShot(0, [] {
    auto* form = qobject_cast<TEditDateForm*>(QApplication::activeModalWidget());
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->Typ->count(), 10);
    // Plain reject() answers 0, unlike CancelClick, which answers 2.
    form->reject();
  });
  EXPECT_EQ(EditDateDialog("12.3.1900", result), 0);
  // Clearing the hooks also undoes ConnectDateDialog for the tests that follow.
  EventEntryPoints().EditDateDialog = nullptr;
  EventEntryPoints().EditDatePeriodDialog = nullptr;
  EXPECT_EQ(EditDateDialog("12.3.1900", result), 0);  // no dialog in this build: nothing
}

TEST(JulianCalendarTest, NewGridShowsTodayWithDayNamesOfItsLocale) {
  TestApplication();
  const FixedClock clock(EncodeDate(2026, 12, 14));
  const ScopedClock scope(clock);
  for (const QLocale& locale : {QLocale(QLocale::German, QLocale::Germany), QLocale(QLocale::English, QLocale::UnitedStates)}) {
    TJulianCalendar grid;
    grid.setLocale(locale);
    EXPECT_EQ(grid.Year(), 2026);
    EXPECT_EQ(grid.Month(), 12);
    EXPECT_EQ(grid.Day(), 14);
    EXPECT_TRUE(grid.UseCurrentDate());
    // Qt numbers weekdays from Monday as 1 to Sunday as 7, so the default first column, Sunday, is
    // day 7 and the next one is day 1.
    EXPECT_EQ(grid.CellText(0, 0), locale.dayName(7, QLocale::ShortFormat));
    EXPECT_EQ(grid.CellText(1, 0), locale.dayName(1, QLocale::ShortFormat));
    EXPECT_EQ(grid.CellText(grid.CurrentColumn(), grid.CurrentRow()), "14");
  }
}

TEST(JulianCalendarTest, GridCellsSetterAndClicks) {
  TestApplication();
  TJulianCalendar grid;
  // Seven columns by seven rows, the top row holding the day names.
  grid.resize(7 * 30, 7 * 20);
  int changes = 0;
  QObject::connect(&grid, &TJulianCalendar::Change, [&changes] { ++changes; });
  grid.SetDate(1900, 2, 29);  // 1900 is a Julian leap year
  EXPECT_EQ(grid.Day(), 29);
  EXPECT_FALSE(grid.UseCurrentDate());
  // 1 February 1900 Julian is a Tuesday: with Sunday first, day 1 stands in column 2.
  EXPECT_EQ(grid.CellText(2, 1), "1");
  EXPECT_EQ(grid.CellText(1, 1), "");
  // Day 29 is 28 days after day 1, so it stands in the same column four rows further down.
  EXPECT_EQ(grid.CellText(2, 5), "29");
  EXPECT_EQ(grid.CellText(3, 5), "");
  changes = 0;
  grid.SetDay(30);   // past the month's end
  grid.SetMonth(13);
  grid.SetYear(0);
  grid.SetDay(29);   // unchanged
  EXPECT_EQ(changes, 0);
  // A click selects only numbered cells.
  QTest::mouseClick(&grid, Qt::LeftButton, {}, grid.CellRect(3, 2).center());
  EXPECT_EQ(grid.Day(), 9);
  // Column 0 of the first week lies before day 1 and is blank, so the day stays.
  QTest::mouseClick(&grid, Qt::LeftButton, {}, grid.CellRect(0, 1).center());
  EXPECT_EQ(grid.Day(), 9);
  grid.SetReadOnly(true);
  // This cell holds 16, a valid day, so only the read-only state keeps 9 selected.
  QTest::mouseClick(&grid, Qt::LeftButton, {}, grid.CellRect(3, 3).center());
  EXPECT_EQ(grid.Day(), 9);
  // Monday as first day moves day 1 one column to the left.
  grid.SetStartOfWeek(1);
  EXPECT_EQ(grid.CellText(1, 1), "1");
  EXPECT_EQ(grid.CellText(0, 0), grid.locale().dayName(1, QLocale::ShortFormat));
}

TEST(JulianCalendarTest, MonthOffsetsPlaceDayOneUnderItsWeekday) {
  // For every month of a few years, day 1 stands under its weekday (Sunday first).
  for (int year : {1582, 1700, 1900, 2026}) {
    for (int month = 1; month <= 12; ++month) {
      const int offset = JulianMonthOffset(year, month, 0);
      const TGridCell cell = JulianDayCell(offset, 1);
      EXPECT_EQ(cell.row, 1);
      // Columns count from 0 and weekdays from 1 with Sunday first, hence the added 1.
      EXPECT_EQ(cell.column + 1, DayNumberWeekday(JulianToDayNumber(1, month, year))) << year << "-" << month;
      const int last = JulianDaysPerMonth(year, month);
      const TGridCell end = JulianDayCell(offset, last);
      // The worst case is a 31-day month starting in column 6: its last day is cell 36 counted
      // from 0, which is row 6, column 1. Six weeks below the heading are enough.
      EXPECT_LE(end.row, 6);
      // JulianCellDay must be the inverse of JulianDayCell, since clicks go from cell to day and
      // drawing from day to cell.
      EXPECT_EQ(JulianCellDay(offset, last, end.column, end.row), last);
    }
  }
}

}  // namespace
