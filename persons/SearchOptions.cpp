/*
 * Lets the user change how the person search matches names, through two check boxes and a
 * four-step slider with a picture beside it. The controls are loaded from SearchNameFlags and
 * SearchPrecision in the constructor and again whenever the dialog gets a show event. OkClick
 * alone writes the values back, so edits dropped by Cancel do not survive the next show. Moving
 * the slider runs TrackBar1Change, which has PrecisionPicture draw the picture for the new level.
 */
#include "persons/SearchOptions.h"

#include "app/Fonts.h"
#include "gedcom/PersonCandidates.h"
#include "model/qt/TranslateForm.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>

QPixmap PrecisionPicture(int level, const QColor& face) {
  // A target: level 0 hits the centre with one sharp ring; each looser level widens the hit
  // area by a ring and softens its edge.
  level = std::clamp(level, 0, 3);
  QPixmap picture(26, 26);
  // A new QPixmap has undefined pixels, so the fill has to come before any painting.
  picture.fill(face);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  const QPointF centre(13, 13);
  painter.setPen(QPen(QColor(90, 90, 90), 1));
  painter.setBrush(Qt::white);
  painter.drawEllipse(centre, 11.5, 11.5);
  painter.setBrush(Qt::NoBrush);
  painter.drawEllipse(centre, 7.5, 7.5);
  // The radius grows from 2.5 at level 0 to 2.5 + 3.0 * 3 = 11.5 at level 3, which is exactly the
  // outer ring.
  const double radius = 2.5 + 3.0 * level;
  QRadialGradient hit(centre, radius);
  const QColor red(200, 30, 30);
  hit.setColorAt(0, red);
  // Solid red reaches 0.95 of the radius at level 0 and 1 - 0.75 - 0.05 = 0.20 at level 3. From
  // there the colour fades to alpha 40 at the rim, except at level 0, which stays opaque.
  hit.setColorAt(std::max(0.0, 1.0 - 0.25 * level - 0.05), red);
  hit.setColorAt(1, QColor(200, 30, 30, level == 0 ? 255 : 40));
  painter.setPen(Qt::NoPen);
  painter.setBrush(hit);
  painter.drawEllipse(centre, radius, radius);
  return picture;
}

TSearchOptionsForm::TSearchOptionsForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("SearchOptionsForm"));
  SetTextTag(this, 3013);
  setWindowTitle(QStringLiteral("Options"));
  auto* layout = new QVBoxLayout(this);
  GroupSurname = new QGroupBox(this);
  GroupSurname->setObjectName(QStringLiteral("GroupSurname"));
  SetTextTag(GroupSurname, 5013);
  auto* surnameLayout = new QVBoxLayout(GroupSurname);
  CheckNames = new QCheckBox(GroupSurname);
  CheckNames->setObjectName(QStringLiteral("CheckNames"));
  SetTextTag(CheckNames, 5840);
  CheckTitles = new QCheckBox(GroupSurname);
  CheckTitles->setObjectName(QStringLiteral("CheckTitles"));
  SetTextTag(CheckTitles, 5841);
  surnameLayout->addWidget(CheckNames);
  surnameLayout->addWidget(CheckTitles);
  layout->addWidget(GroupSurname);

  GroupPrecision = new QGroupBox(this);
  GroupPrecision->setObjectName(QStringLiteral("GroupPrecision"));
  SetTextTag(GroupPrecision, 5842);
  auto* precisionLayout = new QHBoxLayout(GroupPrecision);
  TrackBar1 = new QSlider(Qt::Horizontal, GroupPrecision);
  TrackBar1->setObjectName(QStringLiteral("TrackBar1"));
  TrackBar1->setRange(0, 3);
  TrackBar1->setPageStep(1);
  TrackBar1->setTickPosition(QSlider::TicksBelow);
  TrackBar1->setTickInterval(1);
  Image1 = new QLabel(GroupPrecision);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setFixedSize(26, 26);
  precisionLayout->addWidget(TrackBar1, 1);
  precisionLayout->addWidget(Image1);
  layout->addWidget(GroupPrecision);

  auto* buttons = new QHBoxLayout;
  OKButton = new QPushButton(this);
  OKButton->setObjectName(QStringLiteral("OKButton"));
  SetTextTag(OKButton, 3000);
  OKButton->setText(QStringLiteral("OK"));
  OKButton->setDefault(true);
  CancelButton = new QPushButton(this);
  CancelButton->setObjectName(QStringLiteral("CancelButton"));
  SetTextTag(CancelButton, 3001);
  CancelButton->setText(QStringLiteral("Cancel"));
  buttons->addStretch(1);
  buttons->addWidget(OKButton);
  buttons->addWidget(CancelButton);
  layout->addLayout(buttons);
  // The dialog is held at the layout's size hint, so it follows when FormShow changes the texts or
  // the font.
  layout->setSizeConstraint(QLayout::SetFixedSize);

  connect(TrackBar1, &QSlider::valueChanged, this, [this] { TrackBar1Change(); });
  connect(OKButton, &QPushButton::clicked, this, [this] { OkClick(); });
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);

  // The options as they stand, so that the window shows them even before it is shown.
  CheckNames->setChecked(IncludesMarriedNames(SearchNameFlags));
  CheckTitles->setChecked(IncludesTitles(SearchNameFlags));
  TrackBar1->setValue(std::clamp(SearchPrecision, 0, 3));
  // setValue emits valueChanged only when the value differs. A new slider stands at 0, so with
  // precision 0 the picture would stay empty without this direct call.
  TrackBar1Change();
}

void TSearchOptionsForm::showEvent(QShowEvent* event) {
  // Runs before the base class handles the show, so the reloaded values are in place when the
  // dialog appears.
  FormShow();
  QDialog::showEvent(event);
}

void TSearchOptionsForm::FormShow() {
  TranslateForm(this);
  ApplyInterfaceFont(this);
  CheckNames->setChecked(IncludesMarriedNames(SearchNameFlags));
  CheckTitles->setChecked(IncludesTitles(SearchNameFlags));
  TrackBar1->setValue(std::clamp(SearchPrecision, 0, 3));
  TrackBar1Change();
}

void TSearchOptionsForm::TrackBar1Change() {
  Image1->setPixmap(PrecisionPicture(TrackBar1->value(), palette().color(QPalette::Window)));
}

void TSearchOptionsForm::OkClick() {
  SearchNameFlags = SearchNameFlagsFor(CheckNames->isChecked(), CheckTitles->isChecked());
  // The slider's range keeps this within 0 to 3. A stored 7 would be shown as 3, and OK would then
  // store 3.
  SearchPrecision = TrackBar1->value();
  accept();
}
