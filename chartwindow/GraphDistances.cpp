/*
 * Lays number fields over a drawing of the boxes and writes a changed number straight into the
 * layout being edited. Fill copies the layout's values into the fields with Updating set; after
 * that a change runs the field's handler, which passes the field and a member pointer to Change.
 * Change stores the number, marks the layout modified and redraws the chart. OK therefore has
 * nothing to apply and just closes the dialog. The layout is asked of the graph form at each use
 * and not kept.
 */
#include "chartwindow/GraphDistances.h"

#include "app/Fonts.h"
#include "chartwindow/Graph.h"
#include "chartwindow/GraphBorders.h"
#include "model/Language.h"
#include "model/qt/AnsiQString.h"

#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString GraphDistancesText(int number) { return AnsiToQString(LangText(number)); }

// Two partner boxes, their partnership box below them, the connector lines and a child; the
// arrows show the distances the fields beside them set.
class TDistancesPicture final : public QWidget {
 public:
  using QWidget::QWidget;
  // The painted coordinates and the field positions in the constructor both assume this size,
  // which the constructor also makes fixed.
  QSize sizeHint() const override { return {380, 250}; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    const QColor box(97, 142, 192), fill(225, 235, 248), arrow(196, 0, 0);
    auto drawBox = [&](const QRect& r) {
      painter.setPen(QPen(box, 2));
      painter.setBrush(fill);
      painter.drawRoundedRect(r, 4, 4);
    };
    // The lines and arrows below repeat the edges of these boxes as plain numbers: the partners
    // end at y = 15 + 40 = 55, the partnership box runs from 85 to 85 + 26 = 111, and the child
    // starts at 195. Moving a box means moving its arrows and fields as well.
    const QRect husband(40, 15, 110, 40), wife(230, 15, 110, 40), partnership(135, 85, 110, 26),
        child(135, 195, 110, 40);
    drawBox(husband);
    drawBox(wife);
    drawBox(partnership);
    drawBox(child);
    // drawBox leaves its own thicker pen set, so the pen is chosen again before the connector.
    painter.setPen(QPen(Qt::black, 1));
    painter.drawLine(190, 111, 190, 150);
    painter.drawLine(190, 150, 190, 195);
    // Expects y1 above y2: the head at y1 points up and the one at y2 points down, each 4 pixels
    // long. It leaves the arrow pen set.
    auto vArrow = [&](int x, int y1, int y2) {
      painter.setPen(QPen(arrow, 1));
      painter.drawLine(x, y1, x, y2);
      painter.drawLine(x - 3, y1 + 4, x, y1);
      painter.drawLine(x + 3, y1 + 4, x, y1);
      painter.drawLine(x - 3, y2 - 4, x, y2);
      painter.drawLine(x + 3, y2 - 4, x, y2);
    };
    painter.setPen(QPen(arrow, 1));
    // Spans the gap between the partners, from 40 + 110 = 150 to 230.
    painter.drawLine(150, 35, 230, 35);
    painter.drawLine(154, 32, 150, 35);
    painter.drawLine(154, 38, 150, 35);
    painter.drawLine(226, 32, 230, 35);
    painter.drawLine(226, 38, 230, 35);
    vArrow(255, 55, 85);
    vArrow(255, 111, 135);
    painter.setPen(QPen(Qt::black, 1, Qt::DashLine));
    // The dashed line at y = 150 marks where the distance above it, from 135, meets the one below
    // it, down to 195. SpaceY and SpaceY2 stand beside these two arrows.
    painter.drawLine(100, 150, 280, 150);
    vArrow(120, 135, 150);
    vArrow(120, 150, 195);
  }
};

}  // namespace

TGraphDistancesForm::TGraphDistancesForm(TGraphForm& graph) : QDialog(&graph), graph_(graph) {
  setObjectName(QStringLiteral("GraphDistancesForm"));
  setWindowTitle(GraphDistancesText(5640));
  ApplyInterfaceFont(this);
  auto* column = new QVBoxLayout(this);
  Image6 = new TDistancesPicture(this);
  Image6->setObjectName(QStringLiteral("Image6"));
  Image6->setFixedSize(Image6->sizeHint());
  column->addWidget(Image6);
  auto field = [&](const char* name, int minimum, QPoint place) {
    // The fields are children of the picture, so their places are in its coordinates and sit
    // outside the column layout.
    auto* box = new TOptionalSpinBox(Image6);
    box->setObjectName(QString::fromLatin1(name));
    box->setRange(minimum, 100);
    box->setFixedWidth(56);
    box->move(place);
    return box;
  };
  SpaceI = field("SpaceI", 0, {162, 45});
  // This distance alone may be negative, down to -10; the others start at 0.
  MarriageOTop = field("MarriageOTop", -10, {265, 58});
  MarriageOBottom = field("MarriageOBottom", 0, {265, 110});
  SpaceY = field("SpaceY", 0, {58, 124});
  SpaceY2 = field("SpaceY2", 0, {58, 160});
  MarriageOLeft = field("MarriageOLeft", 0, {70, 86});
  MarriageORight = field("MarriageORight", 0, {250, 86});
  // These two fields have no arrow in the picture and stay hidden, but they are filled and
  // connected like the rest.
  MarriageOLeft->hide();
  MarriageORight->hide();
  OkButton = new QPushButton(QStringLiteral("OK"), this);
  OkButton->setObjectName(QStringLiteral("OkButton"));
  OkButton->setDefault(true);
  column->addWidget(OkButton, 0, Qt::AlignRight);
  connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
  const std::pair<TOptionalSpinBox*, void (TGraphDistancesForm::*)()> handlers[] = {
      {SpaceI, &TGraphDistancesForm::SpaceIChange},
      {MarriageOTop, &TGraphDistancesForm::MarriageOTopChange},
      {MarriageOBottom, &TGraphDistancesForm::MarriageOBottomChange},
      {SpaceY, &TGraphDistancesForm::SpaceYChange},
      {SpaceY2, &TGraphDistancesForm::SpaceY2Change},
      {MarriageOLeft, &TGraphDistancesForm::MarriageOLeftChange},
      {MarriageORight, &TGraphDistancesForm::MarriageORightChange}};
  for (const auto& [box, handler] : handlers)
    connect(box, &QSpinBox::textChanged, this, [this, handler = handler] { (this->*handler)(); });
}

void TGraphDistancesForm::Fill() {
  TRenderSettings* layout = graph_.EditedLayout();
  if (!layout) return;
  // Without this flag each setValue that alters a field would come back through Change, mark the
  // layout modified and redraw the chart.
  Updating = true;
  SpaceI->setValue(layout->spacingIndiHorizontal);
  MarriageOTop->setValue(layout->spacingPartnershipTop);
  MarriageOBottom->setValue(layout->spacingPartnershipBottom);
  SpaceY->setValue(layout->spacingLinesTop);
  SpaceY2->setValue(layout->spacingLinesBottom);
  MarriageOLeft->setValue(layout->spacingPartnershipLeft);
  MarriageORight->setValue(layout->spacingPartnershipRight);
  Updating = false;
}

void TGraphDistancesForm::Change(TOptionalSpinBox* field, int TRenderSettings::*value) {
  if (Updating || graph_.Busy()) return;
  TRenderSettings* layout = graph_.EditedLayout();
  const std::optional<int> number = field->Value();
  // A field without a number leaves the layout's last value in place, so clearing it to type a new
  // one does not set a distance of 0.
  if (!layout || !number) return;
  // The number has to be stored before UpdateChart, so that the redraw can use it.
  layout->*value = *number;
  graph_.MarkLayoutModified();
  graph_.UpdateChart();
}

void TGraphDistancesForm::SpaceIChange() { Change(SpaceI, &TRenderSettings::spacingIndiHorizontal); }
void TGraphDistancesForm::MarriageOTopChange() { Change(MarriageOTop, &TRenderSettings::spacingPartnershipTop); }
void TGraphDistancesForm::MarriageOBottomChange() {
  Change(MarriageOBottom, &TRenderSettings::spacingPartnershipBottom);
}
void TGraphDistancesForm::SpaceYChange() { Change(SpaceY, &TRenderSettings::spacingLinesTop); }
void TGraphDistancesForm::SpaceY2Change() { Change(SpaceY2, &TRenderSettings::spacingLinesBottom); }
void TGraphDistancesForm::MarriageOLeftChange() { Change(MarriageOLeft, &TRenderSettings::spacingPartnershipLeft); }
void TGraphDistancesForm::MarriageORightChange() {
  Change(MarriageORight, &TRenderSettings::spacingPartnershipRight);
}
