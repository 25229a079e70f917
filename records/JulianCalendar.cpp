/*
 * Draws one month as a 7 by 7 grid and lets the mouse and the arrow keys choose a day. The year,
 * month and day fields are the state; UpdateCalendar derives the month's offset in the grid and
 * the selected cell from them, and painting, cell texts and clicks work from these results. Clicks
 * and keys go back through SetDatePart, which checks the value, updates the grid and sends Change.
 * Code that writes the date fields or the first weekday directly has to call UpdateCalendar
 * afterwards, or numbers and highlight still belong to the old date.
 */
#include "records/JulianCalendar.h"

#include "model/Platform.h"
#include "records/EditDate_Rules.h"

#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>

TJulianCalendar::TJulianCalendar(QWidget* parent) : QWidget(parent) {
  setFocusPolicy(Qt::StrongFocus);
  setBackgroundRole(QPalette::Base);
  setAutoFillBackground(true);
  ShowToday();
}

void TJulianCalendar::ShowToday() {
  int year = 0, month = 0, day = 0;
  DecodeDate(CurrentClock().Today(), year, month, day);
  // The parts go straight into the fields, past the checks of SetDatePart, so a part out of range
  // falls back to 1 here. No Change is sent and useCurrentDate_ stays as it is.
  year_ = year > 0 ? year : 1;
  month_ = month >= 1 && month <= 12 ? month : 1;
  day_ = day >= 1 ? day : 1;
  UpdateCalendar();
}

int TJulianCalendar::GetDatePart(int index) const {
  switch (index) {
    case PartYear: return year_;
    case PartMonth: return month_;
    case PartDay: return day_;
    default: return 0;
  }
}

void TJulianCalendar::SetDatePart(int index, int value) {
  if (value < 1) return;
  int* part = nullptr;
  switch (index) {
    case PartYear: part = &year_; break;
    case PartMonth:
      if (value > 12) return;
      part = &month_;
      break;
    case PartDay:
      // The limit is that of the month shown at this moment: while April is shown, 31 is refused.
      if (value > DaysThisMonth()) return;
      part = &day_;
      break;
    default: return;
  }
  if (*part == value) return;
  *part = value;
  useCurrentDate_ = false;
  UpdateCalendar();
  Q_EMIT Change();
}

void TJulianCalendar::SetDate(int year, int month, int day) {
  // Day 1 exists in every month, so no step leaves a day past the month's end. Listeners see the
  // dates in between: going from 31 January 1900 to 30 April 1901 sends Change four times.
  SetDay(1);
  SetYear(year);
  SetMonth(month);
  SetDay(day);
}

void TJulianCalendar::SetStartOfWeek(int day) {
  if (day < 0 || day > 6 || day == startOfWeek_) return;
  startOfWeek_ = day;
  UpdateCalendar();
}

void TJulianCalendar::SetUseCurrentDate(bool use) {
  if (use == useCurrentDate_) return;
  useCurrentDate_ = use;
  if (use) ShowToday();
}

int TJulianCalendar::DaysPerMonth(int year, int month) const { return JulianDaysPerMonth(year, month); }
int TJulianCalendar::DaysThisMonth() const { return DaysPerMonth(year_, month_); }
bool TJulianCalendar::IsLeapYear(int year) const { return JulianIsLeapYear(year); }

void TJulianCalendar::UpdateCalendar() {
  // Lets SelectCell pass its read-only check, so that a read-only grid still follows dates set by
  // the program.
  updating_ = true;
  monthOffset_ = JulianMonthOffset(year_, month_, startOfWeek_);
  const TGridCell cell = JulianDayCell(monthOffset_, day_);
  SelectCell(cell.column, cell.row);
  updating_ = false;
  update();
}

QString TJulianCalendar::CellText(int column, int row) const {
  if (row == 0) {
    // With the week starting on Monday (1), column 6 gives 7 % 7 = 0, Sunday, which QLocale
    // numbers 7.
    const int weekday = (column + startOfWeek_) % 7;  // 0 Sunday
    return locale().dayName(weekday == 0 ? 7 : weekday, QLocale::ShortFormat);
  }
  const int day = JulianCellDay(monthOffset_, DaysThisMonth(), column, row);
  return day ? QString::number(day) : QString();
}

bool TJulianCalendar::SelectCell(int column, int row) {
  if (row < 1 || row > 6 || column < 0 || column > 6) return false;
  if (readOnly_ && !updating_) return false;
  if (!JulianCellDay(monthOffset_, DaysThisMonth(), column, row)) return false;
  column_ = column;
  row_ = row;
  return true;
}

QRect TJulianCalendar::CellRect(int column, int row) const {
  // Six lines separate seven columns. At the hinted width of 238 this gives (238 - 6) / 7 = 33,
  // and the pixel left over stays blank at the right.
  const int width = std::max(1, (this->width() - 6 * lineWidth_) / 7);
  const int height = std::max(1, (this->height() - 6 * lineWidth_) / 7);
  return {column * (width + lineWidth_), row * (height + lineWidth_), width, height};
}

bool TJulianCalendar::CellAt(const QPoint& point, int& column, int& row) const {
  for (int r = 0; r < 7; ++r) {
    for (int c = 0; c < 7; ++c) {
      if (CellRect(c, r).contains(point)) {
        column = c;
        row = r;
        return true;
      }
    }
  }
  return false;
}

QSize TJulianCalendar::sizeHint() const { return {7 * 34, 7 * 22}; }

void TJulianCalendar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QPalette& colours = palette();
  for (int row = 0; row < 7; ++row) {
    for (int column = 0; column < 7; ++column) {
      const QRect cell = CellRect(column, row);
      const bool fixed = row == 0;
      const bool current = !fixed && column == column_ && row == row_;
      if (fixed) {
        painter.fillRect(cell, colours.button());
      } else if (current) {
        painter.fillRect(cell, colours.highlight());
      }
      painter.setPen(current ? colours.highlightedText().color() : colours.text().color());
      painter.drawText(cell, Qt::AlignCenter, CellText(column, row));
    }
  }
  painter.setPen(colours.mid().color());
  for (int i = 1; i < 7; ++i) {
    // The diagonal cell yields both the left edge of column i and the top edge of row i.
    const QRect cell = CellRect(i, i);
    painter.drawLine(cell.left() - 1, 0, cell.left() - 1, height());
    painter.drawLine(0, cell.top() - 1, width(), cell.top() - 1);
  }
}

void TJulianCalendar::mousePressEvent(QMouseEvent* event) {
  int column = 0, row = 0;
  // CellAt fills column and row before SelectCell reads them; day names and empty cells are
  // refused there.
  if (event->button() == Qt::LeftButton && CellAt(event->position().toPoint(), column, row) && SelectCell(column, row)) {
    SetDay(JulianCellDay(monthOffset_, DaysThisMonth(), column_, row_));
    update();
  }
  Q_EMIT Clicked();
}

void TJulianCalendar::mouseDoubleClickEvent(QMouseEvent* event) {
  mousePressEvent(event);
  Q_EMIT DoubleClicked();
}

void TJulianCalendar::keyPressEvent(QKeyEvent* event) {
  if (readOnly_) return QWidget::keyPressEvent(event);
  int step = 0;
  switch (event->key()) {
    case Qt::Key_Left: step = -1; break;
    case Qt::Key_Right: step = 1; break;
    case Qt::Key_Up: step = -7; break;
    case Qt::Key_Down: step = 7; break;
    default: return QWidget::keyPressEvent(event);
  }
  const int day = day_ + step;
  // Steps stay within the month: Down from 28 gives 35 and is ignored.
  if (day >= 1 && day <= DaysThisMonth()) SetDay(day);
}
