#pragma once
// The program's dialog filters on Qt's file dialogs, the picture formats this build reads, and
// the mark of highlighted pages on tab widgets.
#include "model/AnsiString.h"
#include "model/DialogFilters.h"

#include <QString>
#include <QStringList>
#include <set>

class QFileDialog;
class QIcon;
class QTabWidget;

// The filters as Qt name filters ("family tree files (*.ged)"), one per filter.
QStringList QtNameFilters(const TFileFilters& filters);
// The 1-based position of the chosen name filter (QFileDialog::selectedNameFilter), or 0.
int SelectedFilterIndex(const TFileFilters& filters, const QString& selectedNameFilter);
// Gives the dialog the filters and selects the one at `selectedIndex` (1-based; the first
// when out of range). Masks match file names without regard to case (FAMILY.GED is a
// family tree file).
void ApplyFileFilters(QFileDialog& dialog, const TFileFilters& filters, int selectedIndex = 1);

// The lower-case names of the picture formats that Qt's image readers handle in this build
// (the installed image-format plug-ins and the program's own readers that are registered).
std::set<AnsiString> ReadablePictureFormats();

// Shows `mark` at the right of the tab of page `index` while the page is highlighted (it
// holds something the user should look at), and nothing otherwise.
void SetPageMark(QTabWidget* tabs, int index, bool highlighted, const QIcon& mark);
// True while the page's tab shows the mark.
bool HasPageMark(const QTabWidget* tabs, int index);
