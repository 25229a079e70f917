#pragma once
// TJulianCalendar: a month of the Julian calendar as a 7 by 7 grid, a row of the short day
// names of the widget's locale above six rows of day numbers. Year, month and day are set
// through one indexed setter (1 year, 2 month, 3 day); a click on a numbered cell selects that
// day. New grids show today (the program's clock) taken as a Julian date.
#include <QWidget>

class TJulianCalendar : public QWidget {
  Q_OBJECT
 public:
  explicit TJulianCalendar(QWidget* parent = nullptr);

  enum TDatePart { PartYear = 1, PartMonth = 2, PartDay = 3 };
  int GetDatePart(int index) const;
  // A value below 1, a month above 12, a day past the month's end and an unchanged value are
  // ignored; otherwise the part is set, UseCurrentDate goes off, the grid is updated and
  // Change is sent.
  void SetDatePart(int index, int value);
  int Year() const { return GetDatePart(PartYear); }
  int Month() const { return GetDatePart(PartMonth); }
  int Day() const { return GetDatePart(PartDay); }
  void SetYear(int value) { SetDatePart(PartYear, value); }
  void SetMonth(int value) { SetDatePart(PartMonth, value); }
  void SetDay(int value) { SetDatePart(PartDay, value); }
  // Shows the date: day 1 first, then year and month, then the day.
  void SetDate(int year, int month, int day);

  // 0 Sunday .. 6 Saturday.
  int StartOfWeek() const { return startOfWeek_; }
  void SetStartOfWeek(int day);
  bool UseCurrentDate() const { return useCurrentDate_; }
  // Switching it on shows today again.
  void SetUseCurrentDate(bool use);
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }
  int GridLineWidth() const { return lineWidth_; }

  virtual int DaysPerMonth(int year, int month) const;
  virtual int DaysThisMonth() const;
  virtual bool IsLeapYear(int year) const;
  virtual void UpdateCalendar();

  // The text of a cell: the short day name in row 0, the day number or nothing below.
  QString CellText(int column, int row) const;
  int CurrentColumn() const { return column_; }
  int CurrentRow() const { return row_; }
  QRect CellRect(int column, int row) const;

  QSize sizeHint() const override;

 Q_SIGNALS:
  void Change();
  void Clicked();
  void DoubleClicked();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void ShowToday();
  // Selects the cell when it holds a number (and the grid is not read-only).
  bool SelectCell(int column, int row);
  bool CellAt(const QPoint& point, int& column, int& row) const;

  int year_ = 1, month_ = 1, day_ = 1;
  int startOfWeek_ = 0;
  bool useCurrentDate_ = true;
  bool readOnly_ = false;
  int monthOffset_ = 0;
  bool updating_ = false;
  int column_ = 0, row_ = 1;
  int lineWidth_ = 1;
};
