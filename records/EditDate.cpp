/*
 * Lets the user enter a date or period as text, with three calendar pages as a help, in a modal
 * dialog. RunEditDateDialog fills the form from a text, runs it and formats the outcome from
 * date_, which holds the date in between. The two text fields are parsed into date_ when they lose
 * the focus and again on OK, and the kind list sets its qualifier. The Julian and Hebrew pages
 * show the date converted, but nothing chosen there goes back into date_. While busy_ is set,
 * changes the code makes to the widgets are not taken for input.
 */
#include "records/EditDate.h"

#include "app/EntryPoints.h"
#include "app/Fonts.h"
#include "model/DateConversion.h"
#include "model/DateFormat.h"
#include "model/Language.h"
#include "model/qt/AnsiQString.h"
#include "model/qt/TranslateForm.h"
#include "records/EditDate_Rules.h"
#include "records/JulianCalendar.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

constexpr int TextCaption = 5940;
constexpr int TextGregorian = 5930;
constexpr int TextGregorianNote = 5931;
constexpr int TextJulian = 5932;
constexpr int TextJulianNote = 5933;
constexpr int TextHebrew = 5934;
constexpr int TextOK = 3000;
constexpr int TextCancel = 3001;
// Limits the year fields as well as the Gregorian calendar, so the calendar can follow each year
// offered from 1 up.
constexpr int HighestYear = 3000;

// A value set later is forced into this range by Qt: a year of 3500 shows as 3000 in the year
// fields, while date_ keeps 3500.
QSpinBox* SpinBox(QWidget* parent, const char* name, int minimum, int maximum) {
  auto* spin = new QSpinBox(parent);
  spin->setObjectName(QLatin1String(name));
  spin->setRange(minimum, maximum);
  return spin;
}

QLabel* NoteLabel(QWidget* parent, int tag) {
  auto* label = new QLabel(parent);
  SetTextTag(label, tag);
  label->setWordWrap(true);
  return label;
}

}  // namespace

TEditDateForm::TEditDateForm(QWidget* parent, bool periodMode)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), periodMode_(periodMode) {
  setObjectName(QStringLiteral("EditDateForm"));
  SetTextTag(this, TextCaption);
  setModal(true);
  setMinimumWidth(380);

  Typ = new QComboBox(this);
  Typ->setObjectName(QStringLiteral("Typ"));
  Typ->setMaxVisibleItems(10);
  Edit1 = new QLineEdit(this);
  Edit1->setObjectName(QStringLiteral("Edit1"));
  Edit2Label = new QLabel(this);
  Edit2Label->setObjectName(QStringLiteral("Edit2Label"));
  Edit2 = new QLineEdit(this);
  Edit2->setObjectName(QStringLiteral("Edit2"));
  Edit3Label = new QLabel(this);
  Edit3Label->setObjectName(QStringLiteral("Edit3Label"));

  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName(QStringLiteral("PageControl1"));
  // The three pages are made without a parent; addTab below hands them to the tab widget, which
  // then owns them.
  auto* gregorian = new QWidget;
  gregorian->setObjectName(QStringLiteral("Gregorian"));
  SetTextTag(gregorian, TextGregorian);
  GregorianCalendar = new QCalendarWidget(gregorian);
  GregorianCalendar->setObjectName(QStringLiteral("GregorianCalendar"));
  GregorianCalendar->setFirstDayOfWeek(Qt::Sunday);
  GregorianCalendar->setDateRange(QDate(1, 1, 1), QDate(HighestYear, 12, 31));
  GregorianCalendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
  // The month and year fields below the calendar take the place of its navigation bar.
  GregorianCalendar->setNavigationBarVisible(false);
  GregorianMonthEdit = SpinBox(gregorian, "GregorianMonthEdit", 1, 12);
  GregorianYearEdit = SpinBox(gregorian, "GregorianYearEdit", 0, HighestYear);
  {
    auto* layout = new QGridLayout(gregorian);
    layout->addWidget(GregorianCalendar, 0, 0, 1, 2);
    layout->addWidget(GregorianMonthEdit, 1, 0);
    layout->addWidget(GregorianYearEdit, 1, 1);
    layout->addWidget(NoteLabel(gregorian, TextGregorianNote), 2, 0, 1, 2);
  }
  auto* julian = new QWidget;
  julian->setObjectName(QStringLiteral("Julian"));
  SetTextTag(julian, TextJulian);
  JulianCalendar = new TJulianCalendar(julian);
  JulianCalendar->setObjectName(QStringLiteral("JulianCalendar"));
  JulianCalendar->SetStartOfWeek(0);
  JulianMonthEdit = SpinBox(julian, "JulianMonthEdit", 1, 12);
  JulianYearEdit = SpinBox(julian, "JulianYearEdit", 0, HighestYear);
  {
    auto* layout = new QGridLayout(julian);
    layout->addWidget(JulianCalendar, 0, 0, 1, 2);
    layout->addWidget(JulianMonthEdit, 1, 0);
    layout->addWidget(JulianYearEdit, 1, 1);
    layout->addWidget(NoteLabel(julian, TextJulianNote), 2, 0, 1, 2);
    layout->setRowStretch(0, 1);
  }
  auto* hebrew = new QWidget;
  hebrew->setObjectName(QStringLiteral("Hebrew"));
  SetTextTag(hebrew, TextHebrew);
  HebrewDayEdit = SpinBox(hebrew, "HebrewDayEdit", 1, 30);
  HebrewMonthEdit = new QComboBox(hebrew);
  HebrewMonthEdit->setObjectName(QStringLiteral("HebrewMonthEdit"));
  // Room for the 13 months of a leap year without scrolling.
  HebrewMonthEdit->setMaxVisibleItems(13);
  HebrewYearEdit = SpinBox(hebrew, "HebrewYearEdit", 0, 7000);
  Label10 = new QLabel(hebrew);
  Label10->setObjectName(QStringLiteral("Label10"));
  Label10->setAlignment(Qt::AlignCenter);
  {
    auto* layout = new QGridLayout(hebrew);
    layout->addWidget(HebrewDayEdit, 0, 0);
    layout->addWidget(HebrewMonthEdit, 0, 1);
    layout->addWidget(HebrewYearEdit, 0, 2);
    layout->addWidget(Label10, 1, 0, 1, 3);
    layout->setRowStretch(2, 1);
  }
  PageControl1->addTab(gregorian, QStringLiteral("Gregorian"));
  PageControl1->addTab(julian, QStringLiteral("Julian"));
  PageControl1->addTab(hebrew, QStringLiteral("Hebrew"));

  Button1 = new QPushButton(this);
  Button1->setObjectName(QStringLiteral("Button1"));
  SetTextTag(Button1, TextOK);
  Button1->setText(QStringLiteral("&OK"));
  Button1->setDefault(true);
  Cancel = new QPushButton(this);
  Cancel->setObjectName(QStringLiteral("Cancel"));
  SetTextTag(Cancel, TextCancel);
  Cancel->setText(QStringLiteral("&Cancel"));

  auto* fields = new QHBoxLayout;
  fields->addWidget(Edit1, 1);
  fields->addWidget(Edit2Label);
  fields->addWidget(Edit2, 1);
  fields->addWidget(Edit3Label);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(Button1);
  buttons->addWidget(Cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Typ);
  layout->addLayout(fields);
  layout->addWidget(PageControl1, 1);
  layout->addLayout(buttons);

  // eventFilter learns from these widgets which field a day picked in the calendar goes to, and
  // when a typed date is complete.
  for (QWidget* widget : {static_cast<QWidget*>(Edit1), static_cast<QWidget*>(Edit2), static_cast<QWidget*>(Typ),
                          static_cast<QWidget*>(Button1), static_cast<QWidget*>(Cancel)}) {
    widget->installEventFilter(this);
  }
  connect(Typ, &QComboBox::currentIndexChanged, this, [this] {
    // The check stands here and not in TypClick, because Fill and PostLanguageChange call TypClick
    // themselves to bring the labels up to date.
    if (!busy_) TypClick();
  });
  connect(Edit1, &QLineEdit::returnPressed, this, [this] { Edit1Exit(); });
  connect(Button1, &QPushButton::clicked, this, [this] { OKClick(); });
  connect(Cancel, &QPushButton::clicked, this, [this] { CancelClick(); });
  connect(GregorianMonthEdit, &QSpinBox::valueChanged, this, [this] { GregorianSpinChange(); });
  connect(GregorianYearEdit, &QSpinBox::valueChanged, this, [this] { GregorianSpinChange(); });
  connect(GregorianCalendar, &QCalendarWidget::activated, this, [this] { GregorianDoubleClick(); });
  connect(JulianMonthEdit, &QSpinBox::valueChanged, this, [this] { JulianSpinChange(); });
  connect(JulianYearEdit, &QSpinBox::valueChanged, this, [this] { JulianSpinChange(); });
  connect(HebrewYearEdit, &QSpinBox::valueChanged, this, [this] { HebrewEditChange(); });
  connect(HebrewMonthEdit, &QComboBox::currentIndexChanged, this, [this] { HebrewEditChange(); });
  connect(HebrewDayEdit, &QSpinBox::valueChanged, this, [this] { HebrewEditChange(); });

  busy_ = true;
  // The list is still empty, and 0 entries match neither 12 nor 13, so this call fills it.
  MatchHebrewMonths(HebrewYearEdit->value());
  busy_ = false;
  RebuildKindList();
}

TEditDateForm::~TEditDateForm() = default;

// Sets the widgets under busy_, so that their signals change nothing in date_ halfway. The signal
// of the kind list is held back as well, hence the call of TypClick at the end, which sets the
// labels and shows or hides the second field.
void TEditDateForm::Fill(AnsiView text) {
  date_ = TDate::Temporary();
  date_.SetText(text);
  busy_ = true;
  ShowOnPages(date_.day, date_.month, date_.year, date_.bc);
  Edit1->setText(AnsiToQString(
      FormatDatePart(date_.day, date_.month, date_.year, date_.bc, date_.dualYear, date_.calendar)));
  Edit2->setText(AnsiToQString(
      FormatDatePart(date_.day2, date_.month2, date_.year2, date_.bc2, date_.dualYear2, date_.calendar)));
  selectedKind_ = DateKindEntryOfQualifier(date_.qualifier, periodMode_);
  Typ->setCurrentIndex(selectedKind_);
  busy_ = false;
  TypClick();
}

// Formats date_ and not the fields: typed text counts only once ReadField has parsed it.
AnsiString TEditDateForm::ResultText() const { return FormatDisplayDate(date_); }

// Shows a Gregorian date on all three pages, with 1 in place of a missing day or month. The Julian
// page gets the converted date only when the day is known: 24.12.1900 shows there as 11.12.1900,
// but May 1800 without a day as 1 May 1800, unconverted.
void TEditDateForm::ShowOnPages(int day, int month, int year, bool bc) {
  const bool wasBusy = busy_;
  busy_ = true;
  GregorianYearEdit->setValue(year);
  GregorianMonthEdit->setValue(month >= 1 ? month : 1);
  JulianYearEdit->setValue(year);
  JulianMonthEdit->setValue(month >= 1 ? month : 1);
  const QDate shown(year, month >= 1 ? month : 1, day >= 1 ? day : 1);
  // An impossible date such as 31 February, or a year below 1, leaves the calendar where it was.
  if (shown.isValid() && year >= 1) GregorianCalendar->setSelectedDate(shown);
  // A year before Christ goes into the conversion as a negative number.
  const std::int32_t dayNumber = GregorianToDayNumber(day >= 1 ? day : 1, month >= 1 ? month : 1, bc ? -year : year);
  if (day >= 1 && dayNumber > 0) {
    int julianDay = 0, julianMonth = 0, julianYear = 0;
    DayNumberToJulian(dayNumber, julianDay, julianMonth, julianYear);
    JulianYearEdit->setValue(julianYear);
    JulianMonthEdit->setValue(julianMonth);
    JulianCalendar->SetDate(julianYear, julianMonth, julianDay);
  } else if (year >= 1) {
    JulianCalendar->SetDate(year, month >= 1 ? month : 1, 1);
  }
  if (dayNumber > 0) {
    int hebrewDay = 0, hebrewMonth = 0, hebrewYear = 0;
    DayNumberToHebrewChecked(dayNumber, hebrewDay, hebrewMonth, hebrewYear);
    if (hebrewYear > 0) {
      HebrewYearEdit->setValue(hebrewYear);
      // The list must have the 12 or 13 months of this year before the position is set, since a
      // month's position depends on whether the year is a leap year.
      MatchHebrewMonths(hebrewYear);
      HebrewMonthEdit->setCurrentIndex(HebrewMonthPosition(hebrewMonth, IsHebrewLeapYear(hebrewYear)));
      HebrewDayEdit->setValue(hebrewDay);
    }
  }
  // Cleared for a moment even when the caller had set it, because HebrewEditChange returns at once
  // while busy_ is set and Label10 would keep the old date. Afterwards the caller's state is put
  // back.
  busy_ = false;
  HebrewEditChange();
  busy_ = wasBusy;
}

// Refills the month list only when its length no longer fits the year. The chosen month is carried
// over by its number, kept as the item's data, because its position can differ between the two
// lists; with nothing chosen yet it is month 1.
void TEditDateForm::MatchHebrewMonths(int year) {
  const bool leap = IsHebrewLeapYear(year);
  const int wanted = leap ? 13 : 12;
  if (HebrewMonthEdit->count() == wanted) return;
  const int month = HebrewMonthEdit->currentIndex() >= 0 ? HebrewMonthEdit->currentData().toInt() : 1;
  // Clearing and filling change the current entry. Without the blocker that would call
  // HebrewEditChange, which would come back into this method with the list half filled.
  const QSignalBlocker blocker(HebrewMonthEdit);
  HebrewMonthEdit->clear();
  for (const THebrewMonthEntry& entry : HebrewMonthEntries(leap))
    HebrewMonthEdit->addItem(AnsiToQString(entry.name), entry.month);
  HebrewMonthEdit->setCurrentIndex(HebrewMonthPosition(month >= 1 ? month : 1, leap));
}

// Converts the Hebrew fields to a Gregorian date and shows it in Label10, nothing more.
void TEditDateForm::HebrewEditChange() {
  if (busy_) return;
  const int year = HebrewYearEdit->value();
  // A new year may need another month list, so this comes before the month is read.
  MatchHebrewMonths(year);
  const int month = HebrewMonthEdit->currentData().toInt();
  int day = 0, gregorianMonth = 0, gregorianYear = 0;
  DayNumberToGregorian(HebrewToDayNumber(HebrewDayEdit->value(), month, year), day, gregorianMonth, gregorianYear);
  Label10->setText(QStringLiteral("%1.%2.%3").arg(day).arg(gregorianMonth).arg(gregorianYear));
}

void TEditDateForm::RebuildKindList() {
  const bool wasBusy = busy_;
  // Clearing the list and adding the first entry change the current index. Without busy_ TypClick
  // would store that as the user's choice, and selectedKind_ would be lost before it is set again
  // below.
  busy_ = true;
  Typ->clear();
  for (int qualifier : DateKindQualifiers(periodMode_)) Typ->addItem(AnsiToQString(DateKindEntryText(qualifier)));
  Typ->setCurrentIndex(selectedKind_);
  busy_ = wasBusy;
}

// Carries the chosen kind into date_ and adapts the labels and the second field to it. An empty
// selection (-1) counts as the first entry.
void TEditDateForm::TypClick() {
  selectedKind_ = std::max(0, Typ->currentIndex());
  const int qualifier = DateKindQualifierOfEntry(selectedKind_, periodMode_);
  date_.qualifier = static_cast<std::uint8_t>(qualifier);
  const TDateKindLabels labels = DateKindLabels(qualifier);
  Edit2Label->setText(AnsiToQString(labels.between));
  Edit3Label->setText(AnsiToQString(labels.after));
  Edit2->setVisible(DateKindHasSecondDate(qualifier));
}

// Replaces all parts of one of the two dates with what the field's text yields. Only the first
// date moves the calendar pages.
void TEditDateForm::ReadField(QLineEdit* field, bool second) {
  int day = 0, month = 0, year = 0;
  bool bc = false, dualYear = false;
  ParseFormattedDate(QStringToAnsi(field->text()), day, month, bc, dualYear, year);
  // The parts are stored in 16 bits. Limiting them first turns -5 into 0 and 70000 into 65535,
  // where a plain cast would wrap 70000 round to 4464.
  auto part = [](int value) { return static_cast<std::uint16_t>(std::clamp(value, 0, 65535)); };
  if (second) {
    date_.day2 = part(day);
    date_.month2 = part(month);
    date_.year2 = part(year);
    date_.bc2 = bc;
    date_.dualYear2 = dualYear;
  } else {
    date_.day = part(day);
    date_.month = part(month);
    date_.year = part(year);
    date_.bc = bc;
    date_.dualYear = dualYear;
    ShowOnPages(day, month, year, bc);
  }
}

void TEditDateForm::Edit1Exit() { ReadField(Edit1, false); }
void TEditDateForm::Edit2Exit() { ReadField(Edit2, true); }

// Reads both fields once more, because Enter can trigger the default button while the focus, and
// so the unread text, is still in a field.
void TEditDateForm::OKClick() {
  Edit1Exit();
  Edit2Exit();
  done(1);
}

// A result of its own, different from the 0 that QDialog returns when Escape or the title bar
// closes the dialog.
void TEditDateForm::CancelClick() { done(2); }

// Turns the calendar to the first of the chosen month; date_ stays as it is until a day is
// activated.
void TEditDateForm::GregorianSpinChange() {
  if (busy_) return;
  const QDate date(GregorianYearEdit->value(), GregorianMonthEdit->value(), 1);
  // A year the calendar cannot show (0) keeps the previous display.
  if (!date.isValid() || date < GregorianCalendar->minimumDate() || date > GregorianCalendar->maximumDate()) return;
  GregorianCalendar->setSelectedDate(date);
}

// Writes the activated day into the field that eventFilter noted as target. OK parses both fields
// again, so the text set here is what counts in the end.
void TEditDateForm::GregorianDoubleClick() {
  const QDate chosen = GregorianCalendar->selectedDate();
  // The calendar's range is the years 1 to 3000, so the parts fit into 16 bits and the date is
  // never before Christ.
  date_.day = static_cast<std::uint16_t>(chosen.day());
  date_.month = static_cast<std::uint16_t>(chosen.month());
  date_.year = static_cast<std::uint16_t>(chosen.year());
  date_.bc = false;
  date_.dualYear = false;
  const QString text = AnsiToQString(FormatDatePart(chosen.day(), chosen.month(), chosen.year(), false, false, 0));
  (targetEdit_ == 2 ? Edit2 : Edit1)->setText(text);
}

void TEditDateForm::JulianSpinChange() {
  if (busy_) return;
  const int year = JulianYearEdit->value();
  if (year < 1) return;
  // The day goes to 1 first, so that the steps to the new year and month do not pass through a
  // date that does not exist, such as the 31st of a month with 30 days.
  JulianCalendar->SetDay(1);
  JulianCalendar->SetYear(year);
  JulianCalendar->SetMonth(JulianMonthEdit->value());
}

void TEditDateForm::PostLanguageChange() {
  // The calendar pages name months and days in the program's language (a language file keeps
  // the system's names).
  const std::uint8_t language = LanguageState().language;
  if (language == LanguageGerman || language == LanguageEnglish) {
    const QLocale locale(language == LanguageGerman ? QLocale::German : QLocale::English);
    GregorianCalendar->setLocale(locale);
    // With a new locale QCalendarWidget takes over that locale's first day of the week, Monday for
    // German, so Sunday is set again.
    GregorianCalendar->setFirstDayOfWeek(Qt::Sunday);
    JulianCalendar->setLocale(locale);
    JulianCalendar->update();
  }
  RebuildKindList();
  // RebuildKindList keeps the chosen kind but works under busy_, so the labels around the second
  // field get their new language only through this call.
  TypClick();
}

void TEditDateForm::showEvent(QShowEvent* event) {
  // Done at each showing, so the texts and the font are those in force at that moment.
  TranslateForm(this);
  ApplyInterfaceFont(this);
  QDialog::showEvent(event);
}

// Focus on Edit2 makes it the target of a picked day; focus on another watched widget makes that
// Edit1. The calendar itself is not watched, so a click into it keeps the target.
bool TEditDateForm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn) {
    targetEdit_ = watched == Edit2 ? 2 : 1;
  } else if (event->type() == QEvent::FocusOut) {
    if (watched == Edit1) Edit1Exit();
    if (watched == Edit2) Edit2Exit();
  }
  return QDialog::eventFilter(watched, event);
}

// The result is filled whichever way the dialog closes, so the caller must look at the answer: 1
// for OK, 2 for Cancel, 0 when it was closed otherwise.
int RunEditDateDialog(const AnsiString& text, AnsiString& result, bool periodMode) {
  // Owned by the window the user typed in, so that it stays above it and the activation goes
  // back there when it closes.
  TEditDateForm form(QApplication::activeWindow(), periodMode);
  form.Fill(text);
  const int answer = form.exec();
  result = form.ResultText();
  return answer;
}

// Both entries run the same dialog; the last argument decides whether the kind list offers the
// kinds of a date or those of a period.
void ConnectDateDialog() {
  TEventEntryPoints& entries = EventEntryPoints();
  entries.EditDateDialog = [](const AnsiString& text, AnsiString& result) {
    return RunEditDateDialog(text, result, false);
  };
  entries.EditDatePeriodDialog = [](const AnsiString& text, AnsiString& result) {
    return RunEditDateDialog(text, result, true);
  };
}
