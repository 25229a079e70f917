// The chart options of the chart window's options block: the three switches, the generation
// limits, the indentation and the start Kekulé number. They act on the edited output: the
// chart, or in a book the section that holds the current page.
#include "chartwindow/Graph.h"

#include "chart/ChartWindowCalls.h"
#include "chart/GraphBook.h"
#include "model/qt/AnsiQString.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QSpinBox>

#include <algorithm>
#include <charconv>

namespace {

// A page that belongs to no section falls back to the book itself, so the result is null only when
// the output is.
TGraphOutput* OptionsOutput(TGraphOutput* output, std::int32_t page) {
  if (!output || !dynamic_cast<TGraphBook*>(output)) return output;
  TGraphOutput* section = PageSection(*output, page).output;
  return section ? section : output;
}

}  // namespace

// clicked and textEdited come from the user's actions, not from setChecked or setText.
// valueChanged also fires when the program sets a spin box, which is why the handlers test busy_.
void TGraphForm::ConnectChartOptions() {
  connect(CheckBox1, &QCheckBox::clicked, this, [this] { EditCreateFamilyFramesExecute(); });
  connect(CheckBox2, &QCheckBox::clicked, this, [this] { EditGenerationHeadersExecute(); });
  connect(CheckBox3, &QCheckBox::clicked, this, [this] { EditGeneration0SiblingsExecute(); });
  connect(GenerationLimit, &QSpinBox::valueChanged, this, [this] { GenerationLimitChange(); });
  connect(GenerationLimitAnc, &QSpinBox::valueChanged, this, [this] { GenerationLimitAncChange(); });
  connect(GenerationLimitDesc, &QSpinBox::valueChanged, this, [this] { GenerationLimitDescChange(); });
  connect(EditIndent, &QSpinBox::valueChanged, this, [this] { EditIndentChange(); });
  connect(EditStartKekule, &QLineEdit::textEdited, this, [this] { EditStartKekuleChange(); });
}

// The member pointer lets the three switches share one path. The setting must be written before
// RebuildChart, which is called last so that the chart is made with the new value. In a book only
// the section of the current page is changed and marked.
void TGraphForm::OptionSwitch(QCheckBox* box, bool TRenderSettings::*option) {
  TGraphOutput* output = OptionsOutput(Output(), CurrentPage());
  if (busy_ || !output || !output->Layout()) return;
  output->Layout()->*option = box->isChecked();
  output->layoutModified = true;
  MarkLayoutModified();
  RebuildChart();
}

void TGraphForm::EditCreateFamilyFramesExecute() { OptionSwitch(CheckBox1, &TRenderSettings::optionFamilyFrames); }
void TGraphForm::EditGenerationHeadersExecute() { OptionSwitch(CheckBox2, &TRenderSettings::optionGenerationHeaders); }
void TGraphForm::EditGeneration0SiblingsExecute() {
  OptionSwitch(CheckBox3, &TRenderSettings::optionGeneration0Siblings);
}

// Layout files keep the generation limits, so a changed limit marks the layout modified.
void TGraphForm::GenerationLimitFieldChange(QSpinBox* field, int TRenderSettings::*limit) {
  TGraphOutput* output = OptionsOutput(Output(), CurrentPage());
  // While a new number is being typed the field can be empty for a moment; the old limit then
  // stays, and the chart is not rebuilt.
  if (busy_ || !output || !output->Layout() || field->cleanText().trimmed().isEmpty()) return;
  output->Layout()->*limit = std::clamp(field->value(), field->minimum(), field->maximum());
  output->layoutModified = true;
  MarkLayoutModified();
  RebuildChart();
}

void TGraphForm::GenerationLimitChange() {
  GenerationLimitFieldChange(GenerationLimit, &TRenderSettings::limitGenerationsPerPage);
}
void TGraphForm::GenerationLimitAncChange() {
  GenerationLimitFieldChange(GenerationLimitAnc, &TRenderSettings::limitGenerationsAncestors);
}
void TGraphForm::GenerationLimitDescChange() {
  GenerationLimitFieldChange(GenerationLimitDesc, &TRenderSettings::limitGenerationsDescendents);
}

// An empty field leaves the indentation alone, and a text that toInt cannot read sets it to 12.
// Unlike the limits, this value leaves layoutModified untouched and only calls for new pagination,
// not for a rebuilt chart.
void TGraphForm::EditIndentChange() {
  TGraphOutput* output = OptionsOutput(Output(), CurrentPage());
  const QString text = EditIndent->cleanText().trimmed();
  if (busy_ || !output || !output->Layout() || text.isEmpty()) return;
  bool ok = false;
  const int indent = text.toInt(&ok);
  output->Layout()->outlineIndent = ok ? indent : 12;
  PaginateChart();
}

// The number is kept on the output itself, so no layout is needed and none is marked modified.
void TGraphForm::EditStartKekuleChange() {
  TGraphOutput* output = OptionsOutput(Output(), CurrentPage());
  const std::string text = EditStartKekule->text().trimmed().toStdString();
  if (busy_ || !output || text.empty()) return;
  std::int64_t number = 1;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  // The whole text must be a number that fits 64 bits: "12a" stops at the letter and counts as 1,
  // as does an overflow. Zero and negative numbers are raised to 1 by the next test.
  if (error != std::errc() || end != text.data() + text.size()) number = 1;
  if (number <= 0) number = 1;
  // Typing that leaves the value the same, such as "07" after "7", spares a rebuild.
  if (number == output->startKekuleNumber) return;
  output->startKekuleNumber = number;
  RebuildChart();
}
