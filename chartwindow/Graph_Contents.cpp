// The chart window's openers of the content editor.
#include "chartwindow/Graph.h"
#include "app/controls/HintMenu.h"

#include "app/Guard.h"
#include "app/Main.h"
#include "chart/ChartWindowCalls.h"
#include "chart/GraphBook.h"
#include "chartwindow/GraphContent.h"
#include "model/Language.h"
#include "model/qt/AnsiQString.h"

#include <QMenu>
#include <QPushButton>

namespace {

// The output a content edit changes: for a book the section that holds the current page.
TGraphOutput* EditedOutput(TGraphOutput* output, std::int32_t page) {
  // A plain chart, or no output at all, comes back unchanged; just a book is narrowed to the
  // section of the page, and to the book itself when the page yields no section.
  if (!output || !dynamic_cast<TGraphBook*>(output)) return output;
  TGraphOutput* section = PageSection(*output, page).output;
  return section ? section : output;
}

// The record kind of a sort list's tree by chart type.
int SortKindOfChartType(int chartType) {
  switch (chartType) {
    case 11:  // family list
    case 17:  // family group sheets
    case 19:  // family group list
      return ContentPartnership;
    case 15:  // events
    case 20:  // address list
      return ContentEvent;
    case 24:
      return ContentSource;
    case 25:
      return ContentLocation;
    case 26:
      return ContentTask;
    default:
      return ContentIndividual;
  }
}

// The window's runContentDialog, when set, takes the place of the modal exec. The form lives on
// the caller's stack, so it must not be used after this call.
void RunContentForm(TGraphForm& window, TGraphContentForm& form) {
  if (window.runContentDialog)
    window.runContentDialog(form);
  else
    form.exec();
}

}  // namespace

// Mode 1 edits the selected contents and fails without them; any other mode edits the layout's
// sort list and needs no selection. On false the form may be partly filled and must not be run.
bool TGraphForm::PrepareContentForm(TGraphContentForm& form, int mode) {
  TGraphOutput* output = EditedOutput(Output(), CurrentPage());
  if (!output || !output->Layout()) return false;
  form.mode = mode;
  if (mode == 1) {
    TRenderContents* current = Selection().CurrentContents;
    if (!current) return false;
    form.contents = current;
    form.kind = current->contentKind;
    // The condition covers both tests: page parts are centred in every chart, other kinds only
    // when the chart spans sheets.
    form.newAlignment = SpansSheets() || current->contentKind == ContentPagePart ? AlignCentred : AlignLeft;
  } else {
    form.sortList = &output->Layout()->sortList;
    form.kind = SortKindOfChartType(output->chartType);
  }
  form.fieldFlags = output->offeredFieldGroups;
  form.chartWindow = this;
  form.output = output;
  if (TMainForm* main = MainForm()) form.familyTree = main->Tree();
  return true;
}

void TGraphForm::ChangeContents() {
  TGraphContentForm form(this);
  if (PrepareContentForm(form, 1)) RunContentForm(*this, form);
}

void TGraphForm::EditSortAndGroupExecute() {
  TGraphContentForm form(this);
  if (PrepareContentForm(form, 2)) RunContentForm(*this, form);
}

// The menu is built anew at each click, because its entries depend on the kind of the current
// contents. It stays empty when the output has no layout, and then nothing pops up. Since exec
// blocks until the menu closes, a local menu is enough.
void TGraphForm::FrameContentsButtonClick() {
  if (!Selection().CurrentContents) return;
  TKorpHintMenu menu(this);
  FillContentPresetsMenu(menu);
  if (menu.isEmpty()) return;
  menu.exec(FrameContentsButton->mapToGlobal(FrameContentsButton->rect().bottomRight()));
}
