/*
 * Edits the four margins of the frames selected in a chart window through spin boxes that can
 * stand empty. Fill reads the margins the selection has in common into the fields; a later change
 * in a field goes through its own handler into Change, which writes the number to the selected
 * frames, marks the layout modified and updates the chart. The Updating flag keeps the two
 * directions apart: it is up while Fill writes the fields, so showing a margin is not taken for an
 * edit. OK only closes the dialog, as the margins are in the frames by then.
 */
#include "chartwindow/GraphBorders.h"

#include "chart/RenderSettings.h"
#include "chartwindow/Graph.h"
#include "chartwindow/LayoutSettings.h"
#include "app/Fonts.h"
#include "model/Language.h"
#include "model/qt/AnsiQString.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString GraphBordersText(int number) { return AnsiToQString(LangText(number)); }

// The illustration between the fields: a frame with its text block inside.
class TMarginsPicture final : public QWidget {
 public:
  using QWidget::QWidget;
  QSize sizeHint() const override { return {110, 70}; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const QRect outer = rect().adjusted(4, 4, -5, -5);
    painter.setPen(QPen(QColor(0, 0, 128), 2));
    painter.fillRect(outer, Qt::white);
    painter.drawRect(outer);
    const QRect inner = outer.adjusted(16, 12, -16, -12);
    painter.fillRect(inner, QColor(200, 207, 255));
    painter.setPen(QPen(QColor(128, 128, 128), 1, Qt::DashLine));
    painter.drawRect(inner);
  }
};

}  // namespace

std::optional<int> TOptionalSpinBox::Value() const {
  // value() gives a number even while the text is empty, so emptiness has to be asked first.
  if (Empty()) return std::nullopt;
  return value();
}

QValidator::State TOptionalSpinBox::validate(QString& input, int& pos) const {
  // The base class treats an empty text as unfinished input; accepting it lets the field stay
  // empty.
  if (input.trimmed().isEmpty()) return QValidator::Acceptable;
  return QSpinBox::validate(input, pos);
}

void TOptionalSpinBox::fixup(QString& input) const {
  if (input.trimmed().isEmpty()) return;
  QSpinBox::fixup(input);
}

TGraphBordersForm::TGraphBordersForm(TGraphForm& graph) : QDialog(&graph), graph_(graph) {
  setObjectName(QStringLiteral("GraphBordersForm"));
  setWindowTitle(GraphBordersText(5970));
  ApplyInterfaceFont(this);
  auto* grid = new QGridLayout(this);
  auto field = [&](const char* name, int tag, int row, int column) {
    auto* box = new TOptionalSpinBox(this);
    box->setObjectName(QString::fromLatin1(name));
    box->setRange(0, 100);
    auto* label = new QLabel(GraphBordersText(tag), this);
    label->setBuddy(box);
    auto* cell = new QVBoxLayout;
    cell->addWidget(label, 0, Qt::AlignHCenter);
    cell->addWidget(box, 0, Qt::AlignHCenter);
    grid->addLayout(cell, row, column, Qt::AlignCenter);
    return box;
  };
  // The order of creation is also the Tab order: top, left, right, bottom, then OK, whatever the
  // grid cells.
  FrameBTop = field("FrameBTop", 5971, 0, 1);
  FrameBLeft = field("FrameBLeft", 5973, 1, 0);
  FrameBRight = field("FrameBRight", 5974, 1, 2);
  FrameBBottom = field("FrameBBottom", 5972, 2, 1);
  grid->addWidget(new TMarginsPicture(this), 1, 1, Qt::AlignCenter);
  OkButton = new QPushButton(QStringLiteral("OK"), this);
  OkButton->setObjectName(QStringLiteral("OkButton"));
  OkButton->setDefault(true);
  grid->addWidget(OkButton, 3, 2, Qt::AlignRight);
  connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
  connect(FrameBTop, &QSpinBox::textChanged, this, [this] { FrameBTopChange(); });
  connect(FrameBLeft, &QSpinBox::textChanged, this, [this] { FrameBLeftChange(); });
  connect(FrameBBottom, &QSpinBox::textChanged, this, [this] { FrameBBottomChange(); });
  connect(FrameBRight, &QSpinBox::textChanged, this, [this] { FrameBRightChange(); });
}

void TGraphBordersForm::Fill() {
  Updating = true;
  const TCommonMargins common = CommonMargins(graph_.Selection().SelectedFrames);
  auto show = [](TOptionalSpinBox* box, std::optional<int> value) {
    // A common margin of 5 shows 5; no common margin, or a negative one such as -1, leaves the
    // field empty.
    if (value && *value >= 0) box->setValue(*value);
    else box->SetEmpty();
  };
  show(FrameBTop, common.top);
  show(FrameBLeft, common.left);
  show(FrameBBottom, common.bottom);
  show(FrameBRight, common.right);
  Updating = false;
}

// The setter is a plain function pointer, so the lambdas passed in must capture nothing.
void TGraphBordersForm::Change(TOptionalSpinBox* field, void (*set)(TRenderFrame&, int)) {
  if (Updating || graph_.Busy()) return;
  const std::optional<int> value = field->Value();
  if (!value) return;
  // With three frames selected all three are set first; the chart is then updated once, not once
  // per frame.
  for (TRenderFrame* frame : graph_.Selection().SelectedFrames) set(*frame, *value);
  graph_.MarkLayoutModified();
  graph_.UpdateChart();
}

void TGraphBordersForm::FrameBTopChange() {
  Change(FrameBTop, [](TRenderFrame& frame, int mm) { frame.SetMarginTop(mm); });
}
void TGraphBordersForm::FrameBLeftChange() {
  Change(FrameBLeft, [](TRenderFrame& frame, int mm) { frame.SetMarginLeft(mm); });
}
void TGraphBordersForm::FrameBBottomChange() {
  Change(FrameBBottom, [](TRenderFrame& frame, int mm) { frame.SetMarginBottom(mm); });
}
void TGraphBordersForm::FrameBRightChange() {
  Change(FrameBRight, [](TRenderFrame& frame, int mm) { frame.SetMarginRight(mm); });
}
