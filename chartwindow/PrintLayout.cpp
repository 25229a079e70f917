/*
 * The print set-up dialog of a chart: it edits printer, paper, margins, overlap and orientation,
 * and hands the page range and copies to its caller. The settings live in two places, the output's
 * layout (margins, overlap, the automatic flags) and the printer service (device, paper,
 * orientation). A change is written to its place and followed by Apply, which updates the chart
 * and reads the results back into the widgets. While ReadPrinterSettings or the first showing
 * fills the widgets, busy_ is set and the handlers that change settings return at once. Lengths
 * are in millimetres.
 */
#include "chartwindow/PrintLayout.h"

#include "app/Fonts.h"
#include "app/Guard.h"
#include "chart/GraphOutput.h"
#include "chart/RenderSettings.h"
#include "chartwindow/Graph.h"
#include "model/Language.h"
#include "model/Platform.h"
#include "model/qt/AnsiQString.h"
#include "model/qt/TranslateForm.h"
#include "output/PrinterService.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// A QPointer turns null when the form is destroyed, so PrintLayoutForm() gives null then and not a
// dangling pointer. With several forms it holds the one built last.
QPointer<TPrintLayoutForm> currentForm;

QString PrintLayoutText(int number) { return AnsiToQString(LangText(number)); }

// Returns the widget in its own type, so that it can be created, tagged and put into a layout in
// one expression.
template <class Widget>
Widget* Tagged(Widget* widget, int tag, const char* name) {
  SetTextTag(widget, tag);
  widget->setObjectName(QString::fromLatin1(name));
  return widget;
}

QGroupBox* Group(int tag, const char* name, QWidget* parent) {
  return Tagged(new QGroupBox(PrintLayoutText(tag), parent), tag, name);
}

// The box has no validator and takes any text; ReadMillimetres or NumberOr sorts out what is not a
// number when the value is needed.
QLineEdit* NumberBox(const char* name, QWidget* parent) {
  auto* box = new QLineEdit(parent);
  box->setObjectName(QString::fromLatin1(name));
  box->setMaximumWidth(70);
  box->setAlignment(Qt::AlignRight);
  return box;
}

// The sheet in its orientation, with lines of text on it.
QPixmap OrientationPixmap(bool landscape) {
  // The long side takes 56 of the 60 pixels. A portrait sheet starts at (10, 2) and ends at 58 in
  // height, so its shadow, shifted by 2, just reaches the edge of the pixmap.
  const int w = landscape ? 56 : 40, h = landscape ? 40 : 56;
  QPixmap pixmap(60, 60);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  const QRect sheet((60 - w) / 2, (60 - h) / 2, w, h);
  painter.fillRect(sheet.translated(2, 2), QColor(128, 128, 128));
  painter.fillRect(sheet, Qt::white);
  painter.setPen(Qt::black);
  // With a one pixel pen drawRect covers one pixel more than the rectangle's width and height, so
  // the rectangle is made one smaller to keep the outline on the sheet.
  painter.drawRect(sheet.adjusted(0, 0, -1, -1));
  painter.setPen(QColor(0, 0, 160));
  // In portrait top is 2 and bottom() is 57, so lines run from 8 to 48 in steps of 5, nine in all.
  // In landscape they run from 16 to 41, six in all.
  for (int y = sheet.top() + 6; y < sheet.bottom() - 4; y += 5)
    painter.drawLine(sheet.left() + 5, y, sheet.right() - 5, y);
  return pixmap;
}

// The whole text must be an integer that fits an int: " 12 " gives 12, while an empty text, "3a"
// or "1,5" gives the fallback. A minus sign is accepted.
std::int32_t NumberOr(const QString& text, std::int32_t fallback) {
  bool ok = false;
  const int value = text.trimmed().toInt(&ok);
  return ok ? value : fallback;
}

}  // namespace

TPrintLayoutForm* PrintLayoutForm() { return currentForm.data(); }

// QString::number writes "." in any locale, so the separator is put in afterwards: 12.34 becomes
// "12.3", or "12,3" with a comma. A value shown in a box and read back is thus rounded to a tenth.
QString MillimetreText(double mm) {
  QString text = QString::number(mm, 'f', 1);
  const char separator = CurrentLocale().DecimalSeparator();
  if (separator != '.') text.replace(QLatin1Char('.'), QLatin1Char(separator));
  return text;
}

std::optional<double> ReadMillimetres(const QString& text) {
  std::string number = text.trimmed().toStdString();
  const char separator = CurrentLocale().DecimalSeparator();
  if (number.empty()) return std::nullopt;
  // Turns the user's separator into the "." that is parsed below. With a comma as separator "12,5"
  // becomes "12.5", but a typed "." is refused, so "1.250" is not quietly taken for 1.25.
  for (char& c : number) {
    if (c == separator) c = '.';
    else if (c == '.' && separator != '.') return std::nullopt;
  }
  // strtod stops at the first character it cannot use, so the number counts just when it stopped
  // at the end of the text: "12mm" and "1.2.3" are refused.
  char* end = nullptr;
  const double value = std::strtod(number.c_str(), &end);
  if (end != number.c_str() + number.size() || !std::isfinite(value)) return std::nullopt;
  // strtod also reads exponents and hexadecimal, so "1e2" would pass as 100; such spellings are
  // refused here. Negative numbers do pass, and CheckValues raises them to its lower limits.
  if (number.find_first_of("eExXnN") != std::string::npos) return std::nullopt;
  return value;
}

TPrintLayoutForm::TPrintLayoutForm(QWidget* parent, TGraphForm* chart) : QDialog(parent), chart_(chart) {
  currentForm = this;
  setObjectName(QStringLiteral("PrintLayoutForm"));
  SetTextTag(this, 5950);
  setWindowTitle(PrintLayoutText(5950));
  // Set before the first showing, because changing the flags of a visible window hides it.
  setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
  setModal(true);

  auto* layout = new QVBoxLayout(this);
  auto* columns = new QHBoxLayout;
  layout->addLayout(columns);
  auto* left = new QVBoxLayout;
  auto* right = new QVBoxLayout;
  columns->addLayout(left, 1);
  columns->addLayout(right, 1);

  // Printer and paper.
  QGroupBox* printerGroup = Group(3977, "PrinterGroup", this);
  auto* printerGrid = new QGridLayout(printerGroup);
  // The printer and paper boxes stay empty here; ReadPrinterSettings fills them at the first
  // showing.
  PrinterSelect = new QComboBox(printerGroup);
  PrinterSelect->setObjectName(QStringLiteral("PrinterSelect"));
  PrinterSelect->setMinimumContentsLength(24);
  printerGrid->addWidget(PrinterSelect, 0, 0, 1, 2);
  printerGrid->addWidget(Tagged(new QLabel(PrintLayoutText(3978), printerGroup), 3978, "PaperLabel"), 1, 0);
  PageSizes = new QComboBox(printerGroup);
  PageSizes->setObjectName(QStringLiteral("PageSizes"));
  printerGrid->addWidget(PageSizes, 1, 1);
  Button1 = Tagged(new QPushButton(PrintLayoutText(5950), printerGroup), 5950, "Button1");
  printerGrid->addWidget(Button1, 2, 1, Qt::AlignRight);
  printerGrid->setColumnStretch(1, 1);
  left->addWidget(printerGroup);

  // Margins.
  QGroupBox* marginsGroup = Group(5970, "MarginsGroup", this);
  auto* marginsGrid = new QGridLayout(marginsGroup);
  TopMarginMM = NumberBox("TopMarginMM", marginsGroup);
  BottomMarginMM = NumberBox("BottomMarginMM", marginsGroup);
  LeftMarginMM = NumberBox("LeftMarginMM", marginsGroup);
  RightMarginMM = NumberBox("RightMarginMM", marginsGroup);
  marginsGrid->addWidget(Tagged(new QLabel(PrintLayoutText(5971), marginsGroup), 5971, "TopLabel"), 0, 0);
  marginsGrid->addWidget(TopMarginMM, 0, 1);
  marginsGrid->addWidget(Tagged(new QLabel(PrintLayoutText(5972), marginsGroup), 5972, "BottomLabel"), 0, 2);
  marginsGrid->addWidget(BottomMarginMM, 0, 3);
  marginsGrid->addWidget(Tagged(new QLabel(PrintLayoutText(5973), marginsGroup), 5973, "LeftLabel"), 1, 0);
  marginsGrid->addWidget(LeftMarginMM, 1, 1);
  marginsGrid->addWidget(Tagged(new QLabel(PrintLayoutText(5974), marginsGroup), 5974, "RightLabel"), 1, 2);
  marginsGrid->addWidget(RightMarginMM, 1, 3);
  MarginsAutoCheckbox = Tagged(new QCheckBox(PrintLayoutText(3970), marginsGroup), 3970, "MarginsAutoCheckbox");
  marginsGrid->addWidget(MarginsAutoCheckbox, 2, 0, 1, 4);
  left->addWidget(marginsGroup);

  // Overlap (posters).
  OverlapGroup = Group(5976, "OverlapGroup", this);
  auto* overlapLayout = new QHBoxLayout(OverlapGroup);
  OverlapMM = NumberBox("OverlapMM", OverlapGroup);
  overlapLayout->addWidget(OverlapMM);
  overlapLayout->addStretch(1);
  left->addWidget(OverlapGroup);
  left->addStretch(1);

  // Orientation.
  OrientationGroup = Group(3980, "OrientationGroup", this);
  auto* orientationLayout = new QHBoxLayout(OrientationGroup);
  auto* orientationButtons = new QVBoxLayout;
  OrientationAutoCheckbox = Tagged(new QCheckBox(PrintLayoutText(3971), OrientationGroup), 3971, "OrientationAutoCheckbox");
  OrientationPortraitButton =
      Tagged(new QRadioButton(PrintLayoutText(3972), OrientationGroup), 3972, "OrientationPortraitButton");
  OrientationLandscapeButton =
      Tagged(new QRadioButton(PrintLayoutText(3973), OrientationGroup), 3973, "OrientationLandscapeButton");
  orientationButtons->addWidget(OrientationAutoCheckbox);
  orientationButtons->addWidget(OrientationPortraitButton);
  orientationButtons->addWidget(OrientationLandscapeButton);
  orientationButtons->addStretch(1);
  orientationLayout->addLayout(orientationButtons, 1);
  OrientationPicture = new QLabel(OrientationGroup);
  OrientationPicture->setObjectName(QStringLiteral("OrientationPicture"));
  OrientationPicture->setFixedSize(60, 60);
  orientationLayout->addWidget(OrientationPicture);
  right->addWidget(OrientationGroup);

  // Range.
  QGroupBox* rangeGroup = Group(3981, "RangeGroup", this);
  auto* rangeGrid = new QGridLayout(rangeGroup);
  PrintAll = Tagged(new QRadioButton(PrintLayoutText(3975), rangeGroup), 3975, "PrintAll");
  PrintAll->setChecked(true);
  PrintRange = Tagged(new QRadioButton(PrintLayoutText(3976), rangeGroup), 3976, "PrintRange");
  FromPage = NumberBox("FromPage", rangeGroup);
  FromPage->setText(QStringLiteral("1"));
  ToPage = NumberBox("ToPage", rangeGroup);
  rangeGrid->addWidget(PrintAll, 0, 0, 1, 4);
  rangeGrid->addWidget(PrintRange, 1, 0);
  rangeGrid->addWidget(FromPage, 1, 1);
  rangeGrid->addWidget(Tagged(new QLabel(PrintLayoutText(5967), rangeGroup), 5967, "ToLabel"), 1, 2);
  rangeGrid->addWidget(ToPage, 1, 3);
  rangeGrid->setColumnStretch(4, 1);
  right->addWidget(rangeGroup);

  // Copies.
  QGroupBox* copiesGroup = Group(5968, "CopiesGroup", this);
  auto* copiesGrid = new QGridLayout(copiesGroup);
  copiesGrid->addWidget(Tagged(new QLabel(PrintLayoutText(5969), copiesGroup), 5969, "CopiesLabel"), 0, 0);
  Copies = new QSpinBox(copiesGroup);
  Copies->setObjectName(QStringLiteral("Copies"));
  Copies->setRange(1, 1000);
  Copies->setValue(1);
  copiesGrid->addWidget(Copies, 0, 1);
  Collate = Tagged(new QCheckBox(PrintLayoutText(3979), copiesGroup), 3979, "Collate");
  copiesGrid->addWidget(Collate, 1, 0, 1, 2);
  copiesGrid->setColumnStretch(2, 1);
  right->addWidget(copiesGroup);
  right->addStretch(1);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  PrintButton = Tagged(new QPushButton(PrintLayoutText(3148), this), 3148, "PrintButton");
  PrintButton->setDefault(true);
  ButtonOK = Tagged(new QPushButton(PrintLayoutText(3002), this), 3002, "ButtonOK");
  buttons->addWidget(PrintButton);
  buttons->addWidget(ButtonOK);
  layout->addLayout(buttons);

  // The result code PrintNow lets the caller tell printing from closing with ButtonOK. Neither
  // button writes settings, since the handlers write them as they are changed.
  connect(PrintButton, &QPushButton::clicked, this, [this] { done(PrintNow); });
  connect(ButtonOK, &QPushButton::clicked, this, &QDialog::accept);
  // activated and clicked come from the user and not from setCurrentIndex or setChecked, so
  // refilling the widgets does not set off these handlers.
  connect(PrinterSelect, &QComboBox::activated, this, [this] { RunGuarded([this] { PrinterSelectChange(); }); });
  connect(PageSizes, &QComboBox::activated, this, [this] { RunGuarded([this] { PageSizesChange(); }); });
  connect(OrientationPortraitButton, &QRadioButton::clicked, this,
          [this] { RunGuarded([this] { OrientationClick(false); }); });
  connect(OrientationLandscapeButton, &QRadioButton::clicked, this,
          [this] { RunGuarded([this] { OrientationClick(true); }); });
  connect(OrientationAutoCheckbox, &QCheckBox::clicked, this, [this](bool checked) {
    RunGuarded([this, checked] {
      if (busy_ || !chart_->Output()) return;
      chart_->Output()->Layout()->automaticOrientation = checked;
      Apply();
    });
  });
  connect(MarginsAutoCheckbox, &QCheckBox::clicked, this, [this](bool checked) {
    RunGuarded([this, checked] {
      if (busy_ || !chart_->Output()) return;
      chart_->Output()->Layout()->automaticMargins = checked;
      Apply();
    });
  });
  connect(Button1, &QPushButton::clicked, this, [this] { RunGuarded([this] { PageSetupClick(); }); });
  // editingFinished comes with Enter or when the focus leaves, so a half-typed number, such as the
  // 1 of 15, is not corrected or applied too early.
  for (QLineEdit* box : {LeftMarginMM, RightMarginMM, TopMarginMM, BottomMarginMM, OverlapMM})
    connect(box, &QLineEdit::editingFinished, this, [this] { RunGuarded([this] { CheckValues(); }); });
  // Typing a page number selects the range. The setText calls that renew the default range do not
  // emit textEdited and leave the choice alone.
  for (QLineEdit* box : {FromPage, ToPage})
    connect(box, &QLineEdit::textEdited, this, [this] { PrintRange->setChecked(true); });
}

TPrintLayoutForm::~TPrintLayoutForm() {
  // The boxes are destroyed after this object has stopped being a print set-up; a box that
  // loses the focus on the way must not reach the checks of the window that is gone.
  for (QLineEdit* box : {LeftMarginMM, RightMarginMM, TopMarginMM, BottomMarginMM, OverlapMM, FromPage, ToPage})
    if (box) box->disconnect(this);
}

void TPrintLayoutForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The set-up runs at the first showing; later ones keep what the widgets hold.
  if (shown_) return;
  shown_ = true;
  busy_ = true;
  ApplyInterfaceFont(this);
  if (TGraphOutput* output = chart_->Output()) {
    const TRenderSettings& layout = *output->Layout();
    left_ = layout.pageMarginLeft;
    right_ = layout.pageMarginRight;
    top_ = layout.pageMarginTop;
    bottom_ = layout.pageMarginBottom;
    overlap_ = layout.overlap;
  }
  ShowMargins();
  OverlapMM->setText(MillimetreText(overlap_));
  TranslateForm(this);
  // CheckValues returns at once while busy_ is set, so it is cleared first. The call is forced
  // because the boxes were just filled from the members and might show no change, yet the chart
  // and the printer's data are still to be read.
  busy_ = false;
  // The first showing applies and fills everything.
  CheckValues(true);
}

// setText does not emit editingFinished, so CheckValues can call this without being called again.
void TPrintLayoutForm::ShowMargins() {
  LeftMarginMM->setText(MillimetreText(left_));
  RightMarginMM->setText(MillimetreText(right_));
  TopMarginMM->setText(MillimetreText(top_));
  BottomMarginMM->setText(MillimetreText(bottom_));
}

// Text that is not a number is replaced by the last good value, in the box as well as in the
// result.
double TPrintLayoutForm::ReadBox(QLineEdit* box, double last) const {
  const std::optional<double> value = ReadMillimetres(box->text());
  if (!value) {
    box->setText(MillimetreText(last));
    return last;
  }
  return *value;
}

void TPrintLayoutForm::CheckValues(bool force) {
  if (busy_) return;
  TGraphOutput* output = chart_->Output();
  if (!output) return;
  // A margin may not be smaller than the edge the printer cannot print: with printerLeft_ at 4.2 a
  // typed 2 becomes 4.2. There is no upper limit here.
  double left = std::max(ReadBox(LeftMarginMM, left_), printerLeft_);
  double right = std::max(ReadBox(RightMarginMM, right_), printerRight_);
  double top = std::max(ReadBox(TopMarginMM, top_), printerTop_);
  double bottom = std::max(ReadBox(BottomMarginMM, bottom_), printerBottom_);
  double overlap = ReadBox(OverlapMM, overlap_);
  const double printableWidth = paperWidth_ - left - right;
  const double printableHeight = paperHeight_ - top - bottom;
  // An overlap at or beyond the printable size would leave no step between the sheets.
  const double overlapLimit = std::max(0.0, std::min(printableWidth, printableHeight) - 1);
  // With 210 by 297 paper and margins of 10 the printable area is 190 by 277, so the limit is 189
  // and an overlap of 250 becomes 189. If the margins use up the paper, the limit is 0; it must
  // not go below, because clamp needs its bounds in order.
  overlap = std::clamp(overlap, 0.0, overlapLimit);
  // Compares with the members, so it has to come before they are overwritten.
  const bool changed = left != left_ || right != right_ || top != top_ || bottom != bottom_ || overlap != overlap_ ||
                       printableWidth != printableWidth_ || printableHeight != printableHeight_;
  left_ = left;
  right_ = right;
  top_ = top;
  bottom_ = bottom;
  overlap_ = overlap;
  printableWidth_ = printableWidth;
  printableHeight_ = printableHeight;
  ShowMargins();
  OverlapMM->setText(MillimetreText(overlap_));
  // The layout must hold the new values before Apply, because ReadPrinterSettings takes the
  // margins back from it.
  TRenderSettings& layout = *output->Layout();
  layout.pageMarginLeft = left;
  layout.pageMarginRight = right;
  layout.pageMarginTop = top;
  layout.pageMarginBottom = bottom;
  layout.overlap = overlap;
  // Leaving a box without a change does not update the chart.
  if (changed || force) Apply();
}

// The chart is updated before the settings are read, so that margins, orientation and page count
// are shown as they stand after the update.
void TPrintLayoutForm::Apply() {
  update();
  chart_->UpdateChart();
  ReadPrinterSettings();
}

void TPrintLayoutForm::ReadPrinterSettings() {
  TGraphOutput* output = chart_->Output();
  if (!output) return;
  // The former state is put back at the end, so a call made while busy_ is already set does not
  // clear it too early.
  const bool wasBusy = busy_;
  busy_ = true;
  IPrinterService& printer = CurrentPrinterService();
  const bool hasPrinter = printer.HasPrinter();

  // The printers, sorted, each with its index.
  PrinterSelect->clear();
  const std::vector<std::string> names = printer.PrinterNames();
  std::vector<int> order(names.size());
  for (std::size_t i = 0; i < names.size(); ++i) order[i] = int(i);
  // Sorts indices and not names, because the service knows a printer by its index. The names "B",
  // "A" give the order 1, 0, so the first entry shows "A" and carries 1 as its data.
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return names[a] < names[b]; });
  for (int index : order) PrinterSelect->addItem(QString::fromStdString(names[index]), index);
  const int current = printer.PrinterIndex();
  // findData gives -1 for a printer that is not in the list, which leaves the box without a
  // selection.
  PrinterSelect->setCurrentIndex(PrinterSelect->findData(current));
  PrinterSelect->setEnabled(names.size() > 1);

  // The papers of the device, read again when the device changed.
  const std::string device = current >= 0 && current < int(names.size()) ? names[current] : std::string();
  // The first pass lists the papers whatever the device is called, thanks to papersListed_; after
  // that the list is kept until the device's name differs.
  if (!papersListed_ || device != listedDevice_) {
    listedDevice_ = device;
    papersListed_ = true;
    PageSizes->clear();
    std::vector<TPrinterPaper> papers = printer.Papers();
    std::stable_sort(papers.begin(), papers.end(),
                     [](const TPrinterPaper& a, const TPrinterPaper& b) { return a.name < b.name; });
    for (const TPrinterPaper& paper : papers) PageSizes->addItem(QString::fromStdString(paper.name), paper.id);
  }
  int paperAt = PageSizes->findData(printer.CurrentPaperId());
  // When the current paper is not listed, id 256 is tried and then the smallest id below 1000: of
  // 9, 5 and 1100 the entry with 5 is shown. If nothing fits, paperAt stays -1 and no entry is
  // selected. This affects the display; no paper is selected in the service.
  if (paperAt < 0) paperAt = PageSizes->findData(256);
  if (paperAt < 0) {
    int smallest = 1000;
    for (int i = 0; i < PageSizes->count(); ++i) {
      const int id = PageSizes->itemData(i).toInt();
      if (id < smallest) {
        smallest = id;
        paperAt = i;
      }
    }
  }
  PageSizes->setCurrentIndex(paperAt);
  PageSizes->setEnabled(PageSizes->count() > 1);
  Button1->setEnabled(hasPrinter);

  // Orientation: "reduce Pages" and the overlap only for a poster.
  const bool poster = chart_->SpansSheets();
  const TRenderSettings& layout = *output->Layout();
  OrientationAutoCheckbox->setVisible(poster);
  OrientationAutoCheckbox->setChecked(layout.automaticOrientation);
  // The orientation comes from the printer service, whereas the automatic flag above comes from
  // the layout.
  const bool landscape = printer.Orientation() == TPrinterOrientation::Landscape;
  // Both calls are needed: Qt does not let the checked button of an exclusive pair be unchecked,
  // so the call that passes true does the switching.
  OrientationLandscapeButton->setChecked(landscape);
  OrientationPortraitButton->setChecked(!landscape);
  ShowOrientationPicture(landscape);
  OverlapGroup->setVisible(poster);
  MarginsAutoCheckbox->setChecked(layout.automaticMargins);
  // Read back from the layout, so margins that the chart's update has changed appear in the boxes.
  left_ = layout.pageMarginLeft;
  right_ = layout.pageMarginRight;
  top_ = layout.pageMarginTop;
  bottom_ = layout.pageMarginBottom;
  ShowMargins();

  // Without a printer the sizes are those of an upright A4 sheet with no unprintable edge, so
  // margins can still be set from 0 upwards.
  if (!hasPrinter) {
    printerLeft_ = printerTop_ = printerRight_ = printerBottom_ = 0;
    paperWidth_ = 210;
    paperHeight_ = 297;
  } else {
    const TPrinterMargins margins = printer.UnprintableMargins();
    printerLeft_ = margins.left;
    printerTop_ = margins.top;
    printerRight_ = margins.right;
    printerBottom_ = margins.bottom;
    paperWidth_ = printer.PaperWidth();
    paperHeight_ = printer.PaperHeight();
  }
  // Renewed for the new paper and margins, so that the next CheckValues compares with the present
  // state.
  printableWidth_ = paperWidth_ - left_ - right_;
  printableHeight_ = paperHeight_ - top_ - bottom_;
  PrintButton->setEnabled(hasPrinter);

  // The range starts afresh at each reading, because the number of pages may have changed; whether
  // all pages or a range is chosen stays as it was.
  FromPage->setText(QStringLiteral("1"));
  // Without pages there is no last page to offer. ToPageNumber then falls back to the first page,
  // as the box is empty.
  if (output->pageCount < 1) {
    ToPage->setEnabled(false);
    ToPage->clear();
  } else {
    SetDefaultToPage();
  }
  busy_ = wasBusy;
}

void TPrintLayoutForm::SetDefaultToPage() {
  TGraphOutput* output = chart_->Output();
  if (!output) return;
  ToPage->setEnabled(true);
  const TKorpPrintDocument& document = chart_->Document();
  // A poster's last page is its number of sheets: 3 across and 4 down give 12. The first factor is
  // widened to 64 bits so that the product cannot overflow a 32-bit integer.
  const std::int64_t last = chart_->SpansSheets()
                                ? std::int64_t(document.GetPagesAcross()) * document.GetPagesDown()
                                : std::int64_t(document.NumPages());
  ToPage->setText(QString::number(last));
}

void TPrintLayoutForm::ShowOrientationPicture(bool landscape) {
  OrientationPicture->setPixmap(OrientationPixmap(landscape));
}

void TPrintLayoutForm::PrinterSelectChange() {
  if (busy_) return;
  // The entry's data is the service's printer index; the row would be wrong because the list is
  // sorted.
  const int index = PrinterSelect->currentData().toInt();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  CurrentPrinterService().SelectPrinter(index);
  QApplication::restoreOverrideCursor();
  // Comes after the selection, since it reads the papers, margins and paper size of the new
  // device.
  Apply();
}

void TPrintLayoutForm::PageSizesChange() {
  if (busy_) return;
  CurrentPrinterService().SelectPaper(PageSizes->currentData().toInt());
  Apply();
}

void TPrintLayoutForm::OrientationClick(bool landscape) {
  if (busy_ || !chart_->Output()) return;
  // A choice by hand ends the automatic orientation. The flag is cleared before Apply, so the
  // update already runs without it.
  chart_->Output()->Layout()->automaticOrientation = false;
  CurrentPrinterService().SetOrientation(landscape ? TPrinterOrientation::Landscape : TPrinterOrientation::Portrait);
  Apply();
}

void TPrintLayoutForm::PageSetupClick() {
  if (busy_) return;
  CurrentPrinterService().PageSetup();
  // Whatever the service's page set-up changed, from device to orientation, is read back here.
  Apply();
}

// This and the getters below read the widgets directly, so the caller must ask before the form is
// destroyed; closing it keeps the values.
bool TPrintLayoutForm::AllPages() const { return PrintAll->isChecked(); }

std::int32_t TPrintLayoutForm::FromPageNumber() const { return NumberOr(FromPage->text(), 1); }

// An empty or unreadable end gives the start page, so a start of 5 with no end means page 5 alone.
std::int32_t TPrintLayoutForm::ToPageNumber() const { return NumberOr(ToPage->text(), FromPageNumber()); }

int TPrintLayoutForm::CopyCount() const { return Copies->value(); }

bool TPrintLayoutForm::Collated() const { return Collate->isChecked(); }
