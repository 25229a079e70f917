#pragma once
// The print set-up of a chart window: printer, paper, margins, orientation, range, copies and,
// for a poster, the overlap of its sheets. Every change lays the chart out again at once, so
// the page view shows what will be printed; the printer and layout changes stay after "Close".
// While the dialog exists it is the program's one print set-up (PrintLayoutForm()).
#include <QDialog>

#include <optional>
#include <string>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class TGraphForm;

class TPrintLayoutForm final : public QDialog {
  Q_OBJECT
 public:
  // The dialog's result for "Print Now" ("Close" is QDialog::Accepted).
  static constexpr int PrintNow = 2;

  TPrintLayoutForm(QWidget* parent, TGraphForm* chart);
  ~TPrintLayoutForm() override;

  TGraphForm* Chart() const { return chart_; }
  bool Busy() const { return busy_; }

  // Fills the controls from the printer and the layout.
  void ReadPrinterSettings();
  // Repaints, lays the chart out again and reads the printer again.
  void Apply();
  // `ToPage` enabled with the chart's last page (sheets across x down for a poster).
  void SetDefaultToPage();
  // The margins and the overlap as typed: raised to the printer's margins, the overlap kept
  // below the printable size; the layout takes them and Apply runs when anything changed (or
  // always, with `force`).
  void CheckValues(bool force = false);

  // The printer's unprintable margins and paper as last read (mm).
  double PrinterMarginLeft() const { return printerLeft_; }
  double PrinterMarginTop() const { return printerTop_; }
  double PaperWidth() const { return paperWidth_; }
  double PaperHeight() const { return paperHeight_; }

  // The choices "Print Now" prints with.
  bool AllPages() const;
  std::int32_t FromPageNumber() const;
  std::int32_t ToPageNumber() const;
  int CopyCount() const;
  bool Collated() const;

  QComboBox* PrinterSelect = nullptr;
  QComboBox* PageSizes = nullptr;
  QPushButton* Button1 = nullptr;  // Page Setup
  QLineEdit* LeftMarginMM = nullptr;
  QLineEdit* RightMarginMM = nullptr;
  QLineEdit* TopMarginMM = nullptr;
  QLineEdit* BottomMarginMM = nullptr;
  QCheckBox* MarginsAutoCheckbox = nullptr;
  QGroupBox* OrientationGroup = nullptr;
  QCheckBox* OrientationAutoCheckbox = nullptr;
  QRadioButton* OrientationPortraitButton = nullptr;
  QRadioButton* OrientationLandscapeButton = nullptr;
  QLabel* OrientationPicture = nullptr;
  QRadioButton* PrintAll = nullptr;
  QRadioButton* PrintRange = nullptr;
  QLineEdit* FromPage = nullptr;
  QLineEdit* ToPage = nullptr;
  QSpinBox* Copies = nullptr;
  QCheckBox* Collate = nullptr;
  QGroupBox* OverlapGroup = nullptr;
  QLineEdit* OverlapMM = nullptr;
  QPushButton* ButtonOK = nullptr;     // Close
  QPushButton* PrintButton = nullptr;  // Print Now

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void PrinterSelectChange();
  void PageSizesChange();
  void OrientationClick(bool landscape);
  void PageSetupClick();
  void ShowOrientationPicture(bool landscape);
  void ShowMargins();
  // The box's number in the user's format; the last value when the text is not one.
  double ReadBox(QLineEdit* box, double last) const;

  TGraphForm* chart_;
  bool busy_ = false;
  bool shown_ = false;
  std::string listedDevice_;
  bool papersListed_ = false;
  double printerLeft_ = 0, printerTop_ = 0, printerRight_ = 0, printerBottom_ = 0;
  double paperWidth_ = 210, paperHeight_ = 297;
  double left_ = 0, right_ = 0, top_ = 0, bottom_ = 0, overlap_ = 5;
  double printableWidth_ = 0, printableHeight_ = 0;
};

// The print set-up while it exists, else nullptr.
TPrintLayoutForm* PrintLayoutForm();
// A number with one decimal in the user's format, and its reading (none when not a number).
QString MillimetreText(double mm);
std::optional<double> ReadMillimetres(const QString& text);
