// The merge marks of the page view's context menu: the person of a box goes to the merge
// window, which the person editing connects; without it the marks do nothing.
#include "chartwindow/Graph.h"

#include "chart/GraphRep.h"

void TGraphForm::mark11Click() {
  auto* person = dynamic_cast<TIndiRep*>(PopupRep);
  if (!person) return;
  TEditorEntryPoints& entries = EditorEntryPoints();
  if (person->Individual() && entries.SetMergeLeftPerson) entries.SetMergeLeftPerson(person->Individual());
  if (entries.RefreshMergeWindow) entries.RefreshMergeWindow();
  Repaint();
}

void TGraphForm::mark21Click() {
  auto* person = dynamic_cast<TIndiRep*>(PopupRep);
  if (!person) return;
  TEditorEntryPoints& entries = EditorEntryPoints();
  if (entries.SetMergeRightPerson) entries.SetMergeRightPerson(person->Individual());
  if (entries.RefreshMergeWindow) entries.RefreshMergeWindow();
  Repaint();
}
