/*
 * Lets the user edit the drop shadow of the chart window's selected frames, writing every accepted
 * change straight into them. Fill loads the controls from the selection. After that each control's
 * signal goes through a small handler into Change, which reads all the controls again and passes
 * them on with a mark of the one that changed. Updating separates the two directions: while Fill
 * sets the controls, their signals must not write back.
 */
#include "chartwindow/GraphShadow.h"

#include "app/Fonts.h"
#include "app/controls/KorpColorPicker.h"
#include "chartwindow/Graph.h"
#include "chartwindow/LayoutColorQt.h"
#include "chartwindow/LayoutSettings.h"
#include "model/Language.h"
#include "model/Platform.h"
#include "model/qt/AnsiQString.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

#include <cmath>

namespace {

QString GraphShadowText(int number) { return AnsiToQString(LangText(number)); }

// Gives no value when the text does not parse as a number with the current locale's decimal
// separator, so a half-typed entry reaches Change as an absent field and not as zero.
std::optional<float> FieldNumber(const QLineEdit* field) {
  const std::optional<double> value =
      ParseLocaleNumber(QStringToAnsi(field->text()), CurrentLocale().DecimalSeparator());
  if (!value) return std::nullopt;
  return static_cast<float>(*value);
}

}  // namespace

TGraphShadowForm::TGraphShadowForm(TGraphForm& graph) : QDialog(&graph), graph_(graph) {
  setObjectName(QStringLiteral("GraphShadowForm"));
  setWindowTitle(GraphShadowText(5660));
  ApplyInterfaceFont(this);
  auto* form = new QFormLayout(this);
  auto edit = [&](const char* name, int tag) {
    auto* field = new QLineEdit(this);
    field->setObjectName(QString::fromLatin1(name));
    field->setMaximumWidth(80);
    form->addRow(GraphShadowText(tag), field);
    return field;
  };
  ShadowXmm = edit("ShadowXmm", 5661);
  ShadowYmm = edit("ShadowYmm", 5662);
  ShadowGaussMM = edit("ShadowGaussMM", 5664);
  ShadowColor = new TKorpColorPicker(this);
  ShadowColor->setObjectName(QStringLiteral("ShadowColor"));
  form->addRow(GraphShadowText(5670), ShadowColor);
  Opacity = new QSlider(Qt::Horizontal, this);
  Opacity->setObjectName(QStringLiteral("Opacity"));
  Opacity->setRange(0, 100);
  Opacity->setTickInterval(50);
  Opacity->setTickPosition(QSlider::TicksBelow);
  Opacity->setMinimumWidth(150);
  form->addRow(GraphShadowText(5663), Opacity);
  OkButton = new QPushButton(QStringLiteral("OK"), this);
  OkButton->setObjectName(QStringLiteral("OkButton"));
  OkButton->setDefault(true);
  form->addRow(QString(), OkButton);
  // OK only closes the dialog, since the changes are already in the frames by then. The change
  // signals are connected last because each handler reads all the controls, which must exist by
  // then.
  connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
  connect(ShadowXmm, &QLineEdit::textChanged, this, [this] { ShadowXmmChange(); });
  connect(ShadowYmm, &QLineEdit::textChanged, this, [this] { ShadowYmmChange(); });
  connect(ShadowGaussMM, &QLineEdit::textChanged, this, [this] { ShadowGaussMMChange(); });
  connect(ShadowColor, &TKorpColorPicker::OnChange, this, [this] { ShadowColorChange(); });
  connect(Opacity, &QSlider::valueChanged, this, [this] { OpacityChange(); });
}

// Must run under Updating: setText, clear and setValue emit the same signals as the user's edits,
// and without the flag the first one would send half-loaded controls to the frames.
void TGraphShadowForm::Fill() {
  Updating = true;
  const TShadowValues values = ShadowStartValues(graph_.Selection().SelectedFrames);
  const char separator = CurrentLocale().DecimalSeparator();
  auto show = [separator](QLineEdit* field, float value) {
    // A negative number means there is nothing to show and empties the field; 0 is a real value
    // and is displayed.
    if (value >= 0) field->setText(AnsiToQString(FormatLocaleNumber(value, separator)));
    else field->clear();
  };
  show(ShadowXmm, values.xOffset);
  show(ShadowYmm, values.yOffset);
  show(ShadowGaussMM, values.blurRadius);
  // The slider counts in percent: an alpha of 0.356 becomes 35.6 and rounds to 36, a negative
  // alpha shows as 0.
  Opacity->setValue(values.alpha < 0 ? 0 : static_cast<int>(std::lround(values.alpha * 100.0f)));
  if (values.colorMixed) ShadowColor->SetMixed(true);
  else ShadowColor->SetSelectionColor(ToQColor(values.color));
  Updating = false;
}

void TGraphShadowForm::Change(TShadowChange change) {
  if (Updating || graph_.Busy()) return;
  TShadowFields fields;
  fields.xOffset = FieldNumber(ShadowXmm);
  fields.yOffset = FieldNumber(ShadowYmm);
  fields.blurRadius = FieldNumber(ShadowGaussMM);
  fields.opacity = Opacity->value();
  // A mixed colour stays unset in the fields, so there is no single colour to pass on.
  if (!ShadowColor->Mixed()) fields.color = FromQColor(ShadowColor->SelectionColor());
  ApplyShadowChange(graph_.Selection().SelectedFrames, fields, change);
  graph_.MarkLayoutModified();
  graph_.UpdateChart();
}

void TGraphShadowForm::ShadowXmmChange() { Change(TShadowChange::XOffset); }
void TGraphShadowForm::ShadowYmmChange() { Change(TShadowChange::YOffset); }
void TGraphShadowForm::ShadowGaussMMChange() { Change(TShadowChange::BlurRadius); }
void TGraphShadowForm::ShadowColorChange() { Change(TShadowChange::Color); }
void TGraphShadowForm::OpacityChange() { Change(TShadowChange::Opacity); }
