#pragma once
// The date dialog: one date text with its kind (exact, before, after, between, ...), one or
// two dates typed in the user's format, and the first date shown on three calendar pages
// (Gregorian, Julian, Hebrew). The dialog ends with 1 (OK), 2 (Cancel) or 0 (closed
// otherwise); its result text is the display text of the edited date.
#include "model/GEDCOMclasses_Date.h"
#include "model/ShellServices.h"

#include <QDialog>

class QCalendarWidget;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class TJulianCalendar;

class TEditDateForm final : public QDialog, public ILanguageChangeAware {
  Q_OBJECT
 public:
  explicit TEditDateForm(QWidget* parent = nullptr, bool periodMode = false);
  ~TEditDateForm() override;

  // Parses the text into the edited date and fills the fields and pages.
  void Fill(AnsiView text);
  // The display text of the edited date.
  AnsiString ResultText() const;
  const TDate& EditedDate() const { return date_; }
  int TargetEdit() const { return targetEdit_; }

  // Handlers.
  void TypClick();
  void Edit1Exit();
  void Edit2Exit();
  void OKClick();
  void CancelClick();
  void GregorianSpinChange();
  void GregorianDoubleClick();
  void JulianSpinChange();
  void HebrewEditChange();

  void PreLanguageChange() override {}
  void PostLanguageChange() override;

  QComboBox* Typ = nullptr;
  QLineEdit* Edit1 = nullptr;
  QLabel* Edit2Label = nullptr;
  QLineEdit* Edit2 = nullptr;
  QLabel* Edit3Label = nullptr;
  QPushButton* Button1 = nullptr;
  QPushButton* Cancel = nullptr;
  QTabWidget* PageControl1 = nullptr;
  QCalendarWidget* GregorianCalendar = nullptr;
  QSpinBox* GregorianMonthEdit = nullptr;
  QSpinBox* GregorianYearEdit = nullptr;
  TJulianCalendar* JulianCalendar = nullptr;
  QSpinBox* JulianYearEdit = nullptr;
  QSpinBox* JulianMonthEdit = nullptr;
  QSpinBox* HebrewYearEdit = nullptr;
  QComboBox* HebrewMonthEdit = nullptr;
  QSpinBox* HebrewDayEdit = nullptr;
  QLabel* Label10 = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void RebuildKindList();
  // Makes the Hebrew month list that of the year, keeping the selected month (Adar II of a
  // common year becomes Adar I).
  void MatchHebrewMonths(int year);
  void ShowOnPages(int day, int month, int year, bool bc);
  void ReadField(QLineEdit* field, bool second);

  TDate date_ = TDate::Temporary();
  bool periodMode_ = false;
  int targetEdit_ = 1;
  int selectedKind_ = 0;
  bool busy_ = false;
};

// Runs the dialog modally on the display text; result holds the dialog's text when it
// answers 1.
int RunEditDateDialog(const AnsiString& text, AnsiString& result, bool periodMode);

// Fills the date dialog entries of the event entry points.
void ConnectDateDialog();
