/*
 * Edits up to three generation limits of the current layout, showing just the rows that the
 * chart's type calls for. The constructor creates the controls without placing them; Fill loads
 * the values, chooses the rows and sets every position and the dialog's size, so it has to run
 * before the dialog is shown and again when the chart type changes. A changed field goes through
 * its handler to Change, which writes the value into the layout and redraws the chart at once.
 */
#include "chartwindow/GraphGenerationLimits.h"

#include "app/Fonts.h"
#include "chart/GraphOutput.h"
#include "chartwindow/Graph.h"
#include "chartwindow/LayoutSettings.h"
#include "model/Language.h"
#include "model/qt/AnsiQString.h"

#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include <algorithm>
#include <array>

namespace {

QString GraphGenerationLimitsText(int number) { return AnsiToQString(LangText(number)); }

constexpr int LabelLeft = 10;
constexpr int FieldLeft = 210;
constexpr int FieldWidth = 60;

}  // namespace

TGraphGenerationLimitsForm::TGraphGenerationLimitsForm(TGraphForm& graph) : QDialog(&graph), graph_(graph) {
  setObjectName(QStringLiteral("GraphGenerationLimitsForm"));
  setWindowTitle(GraphGenerationLimitsText(5649));
  ApplyInterfaceFont(this);
  // Returns the field and hands the label back through the reference parameter, so one call sets
  // both members of a row.
  auto row = [&](const char* name, int tag, int minimum, int maximum, QLabel*& label) {
    auto* box = new QSpinBox(this);
    box->setObjectName(QString::fromLatin1(name));
    box->setRange(minimum, maximum);
    box->setFixedWidth(FieldWidth);
    label = new QLabel(GraphGenerationLimitsText(tag), this);
    label->setBuddy(box);
    return box;
  };
  GenerationLimit = row("GenerationLimit", 5650, 3, 7, Label1);
  GenerationLimitAnc = row("GenerationLimitAnc", 5651, 0, 100, Label2);
  GenerationLimitDesc = row("GenerationLimitDesc", 5652, 0, 100, Label3);
  OkButton = new QPushButton(QStringLiteral("OK"), this);
  OkButton->setObjectName(QStringLiteral("OkButton"));
  OkButton->setDefault(true);
  // The size has to be known before Fill, which stacks the rows by the button's height and aligns
  // it by its width.
  OkButton->resize(75, 25);
  connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
  connect(GenerationLimit, &QSpinBox::valueChanged, this, [this] { GenerationLimitChange(); });
  connect(GenerationLimitAnc, &QSpinBox::valueChanged, this, [this] { GenerationLimitAncChange(); });
  connect(GenerationLimitDesc, &QSpinBox::valueChanged, this, [this] { GenerationLimitDescChange(); });
}

void TGraphGenerationLimitsForm::Fill() {
  TRenderSettings* layout = graph_.EditedLayout();
  TGraphOutput* target = graph_.LayoutTarget() ? graph_.LayoutTarget() : graph_.Output();
  if (!layout || !target) return;
  // Keeps setValue from writing back. A stored page limit of 9 would show as 7, the top of its
  // range, and without the flag that 7 would replace it in the layout.
  Updating = true;
  GenerationLimit->setValue(layout->limitGenerationsPerPage);
  GenerationLimitAnc->setValue(layout->limitGenerationsAncestors);
  GenerationLimitDesc->setValue(layout->limitGenerationsDescendents);
  const TGenerationRows rows = GenerationRowsFor(target->chartType);
  const TGenerationStack stack = StackGenerationRows(rows, OkButton->height());
  const std::array<std::pair<QSpinBox*, QLabel*>, 3> controls = {
      {{GenerationLimit, Label1}, {GenerationLimitAnc, Label2}, {GenerationLimitDesc, Label3}}};
  // The fields stand right of the widest shown caption, at the usual place when all fit there.
  int fieldLeft = FieldLeft;
  for (std::size_t i = 0; i < controls.size(); ++i) {
    // A negative top marks a row this chart type does not have, so its caption does not widen the
    // dialog.
    if (stack.rowTop[i] < 0) continue;
    QLabel* label = controls[i].second;
    // A caption 230 pixels wide moves the fields to 10 + 230 + 6 = 246; one of 150 needs just 166,
    // so they stay at 210.
    fieldLeft = std::max(fieldLeft, LabelLeft + label->fontMetrics().horizontalAdvance(label->text()) + 6);
  }
  for (std::size_t i = 0; i < controls.size(); ++i) {
    const auto& [box, label] = controls[i];
    const int top = stack.rowTop[i];
    box->setVisible(top >= 0);
    label->setVisible(top >= 0);
    if (top < 0) continue;
    box->move(fieldLeft, top);
    label->setFixedWidth(fieldLeft - LabelLeft - 6);
    // The caption sits 3 pixels lower than the field, to bring its text nearer to the number's
    // line.
    label->move(LabelLeft, top + 3);
  }
  // The button ends where the fields end: at the usual place its left edge is 210 + 60 - 75 = 195,
  // and the dialog is 210 + 60 + 10 = 280 wide.
  OkButton->move(fieldLeft + FieldWidth - OkButton->width(), stack.okTop);
  setFixedSize(fieldLeft + FieldWidth + 10, stack.clientHeight);
  Updating = false;
}

void TGraphGenerationLimitsForm::Change(QSpinBox* field, int* value) {
  // value is null when no layout is being edited. An emptied field still returns a number from
  // value(), so its text is checked to avoid storing a limit nobody typed.
  if (Updating || graph_.Busy() || !value || field->cleanText().trimmed().isEmpty()) return;
  *value = field->value();
  graph_.MarkLayoutModified();
  graph_.UpdateChart();
}

void TGraphGenerationLimitsForm::GenerationLimitChange() {
  TRenderSettings* layout = graph_.EditedLayout();
  // The pointer leads into the layout just fetched and is used at once, so it is not kept beyond
  // this change.
  Change(GenerationLimit, layout ? &layout->limitGenerationsPerPage : nullptr);
}
void TGraphGenerationLimitsForm::GenerationLimitAncChange() {
  TRenderSettings* layout = graph_.EditedLayout();
  Change(GenerationLimitAnc, layout ? &layout->limitGenerationsAncestors : nullptr);
}
void TGraphGenerationLimitsForm::GenerationLimitDescChange() {
  TRenderSettings* layout = graph_.EditedLayout();
  Change(GenerationLimitDesc, layout ? &layout->limitGenerationsDescendents : nullptr);
}
