// The chart window's layout settings dialogs: margins and shadow of the selected frames, and
// the distances, lines and generation limits of the edited layout.
#include "chartwindow/Graph.h"

#include "app/Guard.h"
#include "app/controls/KorpWizardLink.h"
#include "chart/GraphBook.h"
#include "chartwindow/GraphBorders.h"
#include "chartwindow/GraphDistances.h"
#include "chartwindow/GraphGenerationLimits.h"
#include "chartwindow/GraphLines.h"
#include "chartwindow/GraphShadow.h"


namespace {

// Fill must come before the dialog is shown. A set runSettingsDialog replaces the modal run. The
// result of exec is not looked at, so nothing here applies or takes back a dialog's changes.
template <class Dialog>
void RunDialog(TGraphForm& graph) {
  Dialog dialog(graph);
  dialog.Fill();
  if (graph.runSettingsDialog) graph.runSettingsDialog(dialog);
  else dialog.exec();
}

}  // namespace

// The layout target has precedence over the window's own output. The result is null when there is
// neither, so callers must check it.
TRenderSettings* TGraphForm::EditedLayout() const {
  if (TGraphOutput* target = LayoutTarget()) return target->Layout();
  return Output() ? Output()->Layout() : nullptr;
}

// Flags both the target and the shown output. Without an output it returns early and leaves even
// the target unflagged.
void TGraphForm::MarkLayoutModified() {
  TGraphOutput* output = Output();
  if (!output) return;
  if (TGraphOutput* target = LayoutTarget()) target->layoutModified = true;
  output->layoutModified = true;
}

// Reads the answer from the partnership selection link. isHidden, unlike isVisible, does not turn
// true just because a parent is not shown.
bool TGraphForm::HasPartnershipBoxes() const {
  const TKorpWizardLink* link = SelectLinks[TRenderSettings::KindPartnership];
  return link && !link->isHidden();
}

void TGraphForm::MarginsButtonClick() { RunDialog<TGraphBordersForm>(*this); }
void TGraphForm::weitereEinstellungen1Click() { RunDialog<TGraphShadowForm>(*this); }
void TGraphForm::EditDistancesExecute() { RunDialog<TGraphDistancesForm>(*this); }
void TGraphForm::EditLinesExecute() { RunDialog<TGraphLinesForm>(*this); }
void TGraphForm::EditGenerationLimitsExecute() { RunDialog<TGraphGenerationLimitsForm>(*this); }

// Each handler runs inside RunGuarded. With this as the context object, Qt drops the connections
// when the window is destroyed.
void TGraphForm::ConnectSettingsLinks() {
  connect(EditLines, &TKorpWizardLink::clicked, this, [this] { RunGuarded([this] { EditLinesExecute(); }); });
  connect(EditDistances, &TKorpWizardLink::clicked, this,
          [this] { RunGuarded([this] { EditDistancesExecute(); }); });
  connect(EditGenerationLimits, &TKorpWizardLink::clicked, this,
          [this] { RunGuarded([this] { EditGenerationLimitsExecute(); }); });
}
