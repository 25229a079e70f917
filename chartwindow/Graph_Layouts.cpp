// The chart window's layout menu: choosing a layout, saving it and managing the layout files.
#include "chartwindow/Graph.h"

#include "app/Guard.h"
#include "app/Main.h"
#include "app/controls/HintMenu.h"
#include "chart/ChartTypes.h"
#include "chart/ChartWindowCalls.h"
#include "chart/GraphBook.h"
#include "chart/LayoutContext.h"
#include "chart/LayoutLibrary.h"
#include "chartwindow/Layouts.h"
#include "model/Language.h"
#include "model/qt/AnsiQString.h"
#include "output/qt/KorpPrintPreview.h"

#include <QAction>
#include <QApplication>
#include <QToolButton>

namespace {

QString GraphLayoutsText(int number) { return AnsiToQString(LangText(number)); }

// Qt takes a single "&" as a mnemonic: doubled, the name shows as it is.
QString LayoutMenuCaption(AnsiView name) { return AnsiToQString(name).replace(QLatin1Char('&'), QStringLiteral("&&")); }

// A book counts as modified while any of its sections is.
void UpdateBookMark(TGraphOutput& output) {
  // The mark is worked out afresh from all sections, so saving one section clears it only when no
  // other is still modified. An output that is not a book is left alone.
  auto* book = dynamic_cast<TGraphBook*>(&output);
  if (!book) return;
  bool any = false;
  for (const auto& section : book->sections.Items())
    if (section && section->layoutModified) any = true;
  book->layoutModified = any;
}

}  // namespace

// The context of the shown output's own layout comes first, then the main window's; with neither,
// the path is empty.
std::filesystem::path TGraphForm::LayoutsFolder() const {
  if (TGraphOutput* output = Output())
    if (output->Layout() && output->Layout()->Context()) return output->Layout()->Context()->LayoutsFolder();
  if (TMainForm* main = MainForm()) return main->LayoutContext().LayoutsFolder();
  return {};
}

// The output that the layout commands act on: a single chart itself, or in a book the section of
// the current page. Null means there is nothing to act on, and callers must test for it. A single
// chart is returned even if its type has no family, which SaveLayoutOf checks for itself.
TGraphOutput* TGraphForm::LayoutTarget() const {
  TGraphOutput* output = Output();
  if (!output) return nullptr;
  if (!dynamic_cast<TGraphBook*>(output)) return output;
  TGraphOutput* section = PageSection(*output, CurrentPage()).output;
  // A book's own chart type has no family: nothing to list or save under it.
  if (!section || section == output || ChartTypeRow(section->chartType).family.empty()) return nullptr;
  return section;
}

// The menu is rebuilt from nothing, because the enabled items, the checked name and the files
// listed all depend on the target, which in a book changes with the page.
void TGraphForm::MakeLayoutMenus() {
  LayoutMenu->clear();
  TGraphOutput* target = LayoutTarget();
  SaveLayout->setEnabled(target != nullptr);
  ManageLayouts->setEnabled(target != nullptr);
  LayoutMenu->addAction(SaveLayout);
  LayoutMenu->addAction(ManageLayouts);
  LayoutMenu->addSection(GraphLayoutsText(5691));
  auto addLayout = [this, target](AnsiView name) {
    QAction* item = LayoutMenu->addAction(LayoutMenuCaption(name));
    // The click handler reads the name from the item's data, as the caption may differ from it: a
    // layout "A&B" has the caption "A&&B".
    item->setData(AnsiToQString(name));
    item->setCheckable(true);
    item->setChecked(target && target->layoutName == name);
    item->setEnabled(target != nullptr);
    connect(item, &QAction::triggered, this, [this, item] { RunGuarded([this, item] { LayoutMenuItemClick(item); }); });
  };
  for (const AnsiString& name : MenuBuiltInLayoutNames(SpansSheets())) addLayout(name);
  LayoutMenu->addSection(GraphLayoutsText(5695));
  // The family comes from the target, so without one the file section stays empty, below built-in
  // names that are shown but disabled.
  if (!target) return;
  const AnsiView family = ChartTypeRow(target->chartType).family;
  for (const TLayoutFileInfo& file : LayoutFilesOfFamily(ListLayoutFiles(LayoutsFolder()), family)) addLayout(file.name);
}

void TGraphForm::ToolButton1Click() {
  MakeLayoutMenus();
  ToolButton1->setDown(true);
  LayoutMenu->popup(ToolButton1->mapToGlobal(ToolButton1->rect().bottomLeft()));
}

// Loads the chosen layout into the target and refreshes chart, panels and page. While busy_ is
// set, the option handlers return at once, so control values changed during the refresh are not
// taken for edits by the user.
void TGraphForm::LayoutMenuItemClick(QAction* item) {
  if (!item) return;
  TGraphOutput* target = LayoutTarget();
  if (!target) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  busy_ = true;
  // The selection points into the layout that is about to be read anew.
  ClearSelection();
  const AnsiString name = QStringToAnsi(item->data().toString());
  target->LoadLayout(name);
  target->layoutName = name;
  target->layoutModified = false;
  // The target differs from the shown output only when it is a section, and then its book's mark
  // must follow.
  if (target != Output()) UpdateBookMark(*Output());
  if (handTool_) SetHandTool(false);
  RebuildChart();
  UpdatePanels();
  ShowPage(nullptr);
  QApplication::restoreOverrideCursor();
  busy_ = false;
  KorpPrintPreview1->setFocus();
}

void TGraphForm::SaveLayoutExecute() { SaveLayoutOf(LayoutTarget()); }

// In a book, the save dialog opens once for each modified section whose chart type has a family.
// The copied shared pointers keep the sections alive, and the loop valid, should the book's list
// change meanwhile.
void TGraphForm::SaveModifiedLayouts() {
  auto* book = dynamic_cast<TGraphBook*>(Output());
  if (!book) {
    SaveLayoutOf(Output());
    return;
  }
  // Held apart: the dialogs run the event loop.
  const std::vector<std::shared_ptr<TGraphOutput>> sections = book->sections.Items();
  for (const auto& section : sections)
    if (section && section->layoutModified && !ChartTypeRow(section->chartType).family.empty())
      SaveLayoutOf(section.get());
}

// An empty result name means that nothing was saved, so the name and the modified mark stay as
// they were. The preview, caption and menu are refreshed in either case.
void TGraphForm::SaveLayoutOf(TGraphOutput* target) {
  if (!target || !target->Layout() || ChartTypeRow(target->chartType).family.empty()) return;
  TSaveLayoutForm dialog(this, target->chartType, *target->Layout(), LayoutsFolder());
  dialog.exec();
  if (!dialog.ResultName().empty()) {
    target->layoutName = dialog.ResultName();
    target->layoutModified = false;
    if (target != Output()) UpdateBookMark(*Output());
  }
  ClickPreview();
  // The caption shows the name without "*".
  ShowPage(nullptr);
  MakeLayoutMenus();
}

void TGraphForm::ManageLayoutsExecute() {
  TGraphOutput* target = LayoutTarget();
  if (!target) return;
  // The cast gives both branches of the conditional a common type, as it cannot join two unrelated
  // window classes by itself.
  TLayoutsForm dialog(MainForm() ? static_cast<QWidget*>(MainForm()) : this, LayoutsFolder(),
                      AnsiString(ChartTypeRow(target->chartType).family), target->layoutName, target->layoutModified);
  dialog.exec();
}
