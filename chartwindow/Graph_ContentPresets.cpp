// The chart window's content presets: the menu of the contents button and the replacement of
// the current contents' lines by a preset.
#include "chartwindow/Graph.h"

#include "app/Guard.h"
#include "app/Questions.h"
#include "chart/ChartWindowCalls.h"
#include "chart/GraphBook.h"
#include "chartwindow/Graph_Presets.h"
#include "model/Language.h"
#include "model/qt/AnsiQString.h"

#include <QListWidget>
#include <QMenu>

#include <algorithm>
#include <array>

namespace {

struct TPresetMenuSpec {
  TPresetMenu menu;
  const char* name;
  std::vector<int> texts;
};

const std::array<TPresetMenuSpec, 5>& PresetMenus() {
  static const std::array<TPresetMenuSpec, 5> menus = {{
      {TPresetMenu::Persons, "PersonsContentPresets", {3820, 3821, 3822, 3823, 3824}},
      {TPresetMenu::Partnership, "MarriageContentPresets", {3830, 3831, 3832, 3833}},
      {TPresetMenu::Header, "HeaderContentPresets", {3800, 3801, 3802, 3803}},
      {TPresetMenu::Footer, "FooterContentPresets", {3810, 3811, 3812}},
      {TPresetMenu::Default, "DefaultContentPresets", {}},
  }};
  return menus;
}

// The output whose contents the presets change: for a book the section of the current page.
TGraphOutput* PresetOutput(TGraphOutput* output, std::int32_t page) {
  if (!output || !dynamic_cast<TGraphBook*>(output)) return output;
  TGraphOutput* section = PageSection(*output, page).output;
  return section ? section : output;
}

}  // namespace

void TGraphForm::FillContentPresetsMenu(QMenu& menu) {
  TGraphOutput* output = PresetOutput(Output(), CurrentPage());
  TRenderContents* current = Selection().CurrentContents;
  if (!output || !output->Layout() || !current) return;
  const TPresetMenu kind = PresetMenuFor(*output->Layout(), current);
  for (const TPresetMenuSpec& spec : PresetMenus()) {
    if (spec.menu != kind) continue;
    menu.setObjectName(QString::fromLatin1(spec.name));
    for (std::size_t i = 0; i < spec.texts.size(); ++i) {
      QAction* item = menu.addAction(AnsiToQString(LangText(spec.texts[i])));
      const int menuKind = static_cast<int>(kind);
      const int preset = static_cast<int>(i);
      connect(item, &QAction::triggered, this,
              [this, menuKind, preset] { RunGuarded([this, menuKind, preset] { ApplyContentPreset(menuKind, preset); }); });
    }
    if (!spec.texts.empty()) menu.addSeparator();
    QAction* edit = menu.addAction(AnsiToQString(LangText(3605)));
    connect(edit, &QAction::triggered, this, [this] { RunGuarded([this] { ChangeContents(); }); });
  }
}

void TGraphForm::ApplyContentPreset(int menu, int preset) {
  TGraphOutput* output = PresetOutput(Output(), CurrentPage());
  TRenderContents* current = Selection().CurrentContents;
  if (busy_ || !output || !output->Layout() || !current) return;
  const auto kind = static_cast<TPresetMenu>(menu);
  if (PresetMenuFor(*output->Layout(), current) != kind) return;

  // The custom texts are asked for before anything changes.
  QString answer;
  if (kind == TPresetMenu::Header && preset == static_cast<int>(THeaderPreset::UserTitle)) {
    answer = AnsiToQString(StripUnderlineMarks(Output()->Caption(1)));
    if (!AskForText(8571, answer)) return;
  } else if (kind == TPresetMenu::Footer && preset == static_cast<int>(TFooterPreset::UserTitle)) {
    if (!AskForText(8572, answer)) return;
  }
  const AnsiString text = QStringToAnsi(answer);

  TPresetLines lines;
  switch (kind) {
    case TPresetMenu::Persons: lines = PersonPresetLines(output->chartType, static_cast<TPersonPreset>(preset)); break;
    case TPresetMenu::Partnership:
      lines = PartnershipPresetLines(output->chartType, static_cast<TPartnershipPreset>(preset));
      break;
    case TPresetMenu::Header: lines = HeaderPresetLines(static_cast<THeaderPreset>(preset), text); break;
    case TPresetMenu::Footer: lines = FooterPresetLines(static_cast<TFooterPreset>(preset), text); break;
    default: return;
  }

  // Everything that points into the old lines goes before they do, and no event comes in
  // between: the reps under the mouse, the content list, the selected fonts.
  if (kind != TPresetMenu::Persons) output->Throw();
  ForgetReps();
  if (ContentList) {
    const QSignalBlocker blocker(ContentList);
    ContentList->clear();
  }
  // The old lines' fonts and own frames leave the selection; the other fonts are unmarked too.
  std::vector<const TRenderContent*> oldLines;
  for (const auto& line : current->Lines()) oldLines.push_back(line.get());
  const std::array<bool, 3> wasSelected = Selection().DeselectLines(oldLines);
  for (TRenderFont* font : Selection().SelectedFonts) font->selected = false;
  Selection().SelectedFonts.clear();
  Selection().SelectedFontLines.clear();
  Selection().ReselectKindFrames(current, wasSelected);
  ReplaceContentLines(*current, std::move(lines));
  output->layoutModified = true;
  MarkLayoutModified();
  RebuildChart();
}
