/*
 * Builds a dialog whose controls edit the connector settings of the layout that EditedLayout()
 * returns. The constructor creates and connects the controls but loads no values, so Fill() has to
 * run before the dialog shows the layout's state. After that each handler writes its one value
 * straight into the layout, marks the layout modified and redraws the chart. Updating is shared by
 * Fill() and the handlers: while it is set, a control that reports a change writes nothing back.
 */
#include "chartwindow/GraphLines.h"

#include "app/Fonts.h"
#include "app/controls/KorpColorPicker.h"
#include "app/controls/KorpHeader.h"
#include "app/controls/KorpSpeedButton.h"
#include "chartwindow/Graph.h"
#include "chartwindow/LayoutColorQt.h"
#include "chartwindow/LayoutSettings.h"
#include "model/Language.h"
#include "model/qt/AnsiQString.h"

#include <QAction>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>

#include <cmath>

namespace {

QString GraphLinesText(int number) { return AnsiToQString(LangText(number)); }

}  // namespace

TGraphLinesForm::TGraphLinesForm(TGraphForm& graph) : QDialog(&graph), graph_(graph) {
  setObjectName(QStringLiteral("GraphLinesForm"));
  setWindowTitle(GraphLinesText(5630));
  ApplyInterfaceFont(this);
  auto* grid = new QGridLayout(this);
  grid->setColumnStretch(0, 1);
  QFont headerFont = InterfaceFont();
  headerFont.setBold(true);
  headerFont.setItalic(true);
  int row = 0;
  // Both helpers advance the shared row counter, so the order of the calls below is the order on
  // screen. A header spans the two grid columns.
  auto header = [&](int index, int tag) {
    auto* band = new TKorpHeader(this);
    band->setObjectName(QStringLiteral("KorpHeader%1").arg(index + 1));
    band->SetCaption(GraphLinesText(tag));
    band->setFont(headerFont);
    grid->addWidget(band, row++, 0, 1, 2);
    Headers[static_cast<std::size_t>(index)] = band;
  };
  auto labelled = [&](int tag, QWidget* control) {
    auto* label = new QLabel(GraphLinesText(tag), this);
    // The buddy lets a mnemonic in the label text move the focus to the control beside it.
    label->setBuddy(control);
    grid->addWidget(label, row, 0);
    grid->addWidget(control, row++, 1);
    return label;
  };
  header(0, 5630);
  LineWidthButton = new TKorpSpeedButton(this);
  LineWidthButton->setObjectName(QStringLiteral("LineWidthButton"));
  LineWidthButton->SetHasDropdownArrow(true);
  LineWidthButton->SetMargin(4);
  LineWidthButton->setMinimumWidth(100);
  LinewidthMenu = new QMenu(this);
  LinewidthMenu->setObjectName(QStringLiteral("LinewidthMenu"));
  // Hidden items are added too. Fill() searches the same list, so a layout with a hidden width
  // still gets its caption on the button.
  for (const TLineWidthItem& item : LineWidthItems()) {
    QAction* action = LinewidthMenu->addAction(QString::fromLatin1(item.caption));
    action->setStatusTip(GraphLinesText(30491));
    action->setData(item.width);
    action->setVisible(item.visible);
  }
  connect(LinewidthMenu, &QMenu::triggered, this, [this](QAction* item) { N01mm1Click(item); });
  connect(LineWidthButton, &QAbstractButton::clicked, this, [this] { LineWidthButtonClick(); });
  labelled(5604, LineWidthButton);
  RadiusEdit = new QSpinBox(this);
  RadiusEdit->setObjectName(QStringLiteral("RadiusEdit"));
  // The range is set before the signal is connected, so setting it up cannot reach
  // RadiusEditChange().
  RadiusEdit->setRange(0, 20);
  connect(RadiusEdit, &QSpinBox::valueChanged, this, [this] { RadiusEditChange(); });
  labelled(5631, RadiusEdit);
  auto picker = [&](const char* name, int line) {
    auto* control = new TKorpColorPicker(this);
    control->setObjectName(QString::fromLatin1(name));
    // The pickers share one handler; the line number captured by value tells it which colour to
    // write.
    connect(control, &TKorpColorPicker::OnChange, this,
            [this, line](const QColor& color) { TreeLineColorChange(line, color); });
    return control;
  };
  // The number bound to each picker has to agree with its position in Picker(): Fill() reads
  // colours by that position and TreeLineColorChange() writes them by this number.
  TreeLineColorMarried = picker("TreeLineColorMarried", LineMarried);
  TreeLineColorUnmarried = picker("TreeLineColorUnmarried", LineUnmarried);
  TreeLineColorChild = picker("TreeLineColorChild", 3);
  TreeLineColorAdopted = picker("TreeLineColorAdopted", 4);
  TreeLineColorChildUnsecured = picker("TreeLineColorChildUnsecured", 5);
  TreeLineColorMarriageUnsecured = picker("TreeLineColorMarriageUnsecured", 6);
  TreeLineColorMarriageUnknown = picker("TreeLineColorMarriageUnknown", 7);
  TreeLineColorDivorced = picker("TreeLineColorDivorced", 8);
  header(1, 5020);
  // These three labels are kept because Fill() greys them out on charts without partnership boxes.
  PartnershipLabels[0] = labelled(8121, TreeLineColorMarried);
  PartnershipLabels[1] = labelled(8123, TreeLineColorDivorced);
  PartnershipLabels[2] = labelled(8122, TreeLineColorUnmarried);
  labelled(8120, TreeLineColorMarriageUnknown);
  labelled(8124, TreeLineColorMarriageUnsecured);
  header(2, 5030);
  labelled(8131, TreeLineColorChild);
  labelled(8151, TreeLineColorAdopted);
  labelled(8124, TreeLineColorChildUnsecured);
  OkButton = new QPushButton(QStringLiteral("OK"), this);
  OkButton->setObjectName(QStringLiteral("OkButton"));
  OkButton->setDefault(true);
  grid->addWidget(OkButton, row, 1, Qt::AlignRight);
  // The changes are already in the layout by now, so OK merely closes the dialog.
  connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
}

TKorpColorPicker* TGraphLinesForm::Picker(int line) const {
  const std::array<TKorpColorPicker*, 8> pickers = {
      TreeLineColorMarried,        TreeLineColorUnmarried,         TreeLineColorChild,
      TreeLineColorAdopted,        TreeLineColorChildUnsecured,    TreeLineColorMarriageUnsecured,
      TreeLineColorMarriageUnknown, TreeLineColorDivorced};
  return pickers.at(static_cast<std::size_t>(line - 1));
}

void TGraphLinesForm::Fill() {
  TRenderSettings* layout = graph_.EditedLayout();
  if (!layout) return;
  // Setting the controls below can emit their change signals; without the flag, merely showing a
  // layout would mark it modified.
  Updating = true;
  // The partnership headers and the labels of married, divorced and not married only apply
  // where the chart has partnership boxes.
  const bool partnerships = graph_.HasPartnershipBoxes();
  Headers[1]->setEnabled(partnerships);
  for (QLabel* label : PartnershipLabels) label->setEnabled(partnerships);
  // The box holds whole numbers from 0 to 20. A radius of 2.4 shows as 2 and one of 25 as 20,
  // while the layout keeps its own value until the user edits the box.
  RadiusEdit->setValue(static_cast<int>(std::lround(layout->connector.cornerRadius)));
  for (int line = 1; line <= 8; ++line) Picker(line)->SetSelectionColor(ToQColor(layout->connector.LineColor(line)));
  QString width;
  // A width that matches no item leaves the button without text.
  for (const TLineWidthItem& item : LineWidthItems())
    if (item.width == layout->connector.lineWidth) width = QString::fromLatin1(item.caption);
  LineWidthButton->setText(width);
  Updating = false;
}

void TGraphLinesForm::LineWidthButtonClick() {
  // popup() returns at once; the choice arrives later through the menu's triggered signal. The
  // point is the button's lower left corner, so the menu opens below it.
  LinewidthMenu->popup(LineWidthButton->mapToGlobal(QPoint(0, LineWidthButton->height())));
}

void TGraphLinesForm::N01mm1Click(QAction* item) {
  TRenderSettings* layout = graph_.EditedLayout();
  // The layout is fetched anew on each change because the edited one may differ from the one
  // Fill() showed, or be missing.
  if (Updating || graph_.Busy() || !layout || !item) return;
  layout->connector.lineWidth = item->data().toInt();
  LineWidthButton->setText(item->text());
  graph_.MarkLayoutModified();
  graph_.UpdateChart();
}

void TGraphLinesForm::RadiusEditChange() {
  TRenderSettings* layout = graph_.EditedLayout();
  if (Updating || graph_.Busy() || !layout) return;
  if (RadiusEdit->value() < 0) {
    RadiusEdit->setValue(0);  // reports the change again, with 0
    return;
  }
  layout->connector.cornerRadius = static_cast<float>(RadiusEdit->value());
  graph_.MarkLayoutModified();
  graph_.UpdateChart();
}

void TGraphLinesForm::TreeLineColorChange(int line, const QColor& color) {
  TRenderSettings* layout = graph_.EditedLayout();
  if (Updating || graph_.Busy() || !layout) return;
  layout->connector.LineColor(line) = FromQColor(color);
  graph_.MarkLayoutModified();
  graph_.UpdateChart();
}
