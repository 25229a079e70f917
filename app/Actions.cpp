/*
 * Holds the table of the program's menu commands and the rule that switches a menu item with
 * sub-items by what those can do. The table is plain data: a row gives a command's name, category,
 * text and image numbers, shortcut and enabling condition, and creates no action itself. The menu
 * function works on finished QAction objects and reads their present state, so the states of the
 * single commands have to be set before it runs.
 */
#include "app/Actions.h"

#include <QAction>
#include <QMenu>

// The list is built on the first call and lives until the program ends, so callers may keep the
// reference and pointers to its rows.
const std::vector<TActionSpec>& MainActionSpecs() {
  using E = TActionEnabled;
  // Five rows have text number 0 and image -1 together: EditIndiFind, EditEventTypes,
  // EditWitnessRoles, EditMarriageTypes and BookCreate. A row without the last value gets chart
  // kind 0; the kinds that are given differ from row to row, while images may be shared: 65 serves
  // four ancestor lists with kinds 7, 13, 14 and 12.
  static const std::vector<TActionSpec> specs = {
      {"FileNew", "File", 1001, 0, "", E::Always},
      {"FileOpen", "File", 1002, 1, "Ctrl+O", E::Always},
      {"FileSave", "File", 1003, 2, "Ctrl+S", E::FileOpen},
      {"FileSaveAs", "File", 1004, 62, "F12", E::FileOpen},
      {"FileExportWizard", "File", 1020, 195, "", E::FileHasPersons},
      {"FileMerge", "File", 1011, 194, "", E::FileOpen},
      {"FileErrorReport", "File", 1005, 197, "", E::ErrorReport},
      {"FileStatus", "File", 1006, 196, "", E::FileOpen},
      {"FileExit", "File", 1099, 22, "Alt+F4", E::Always},
      {"EditIndiNew", "Edit", 1110, 7, "Ctrl+N", E::FileOpen},
      {"EditIndiEdit", "Edit", 1111, 8, "Ctrl+E", E::FileHasPersons},
      {"EditIndiFind", "Edit", 0, -1, "Ctrl+F", E::FileHasPersons},
      {"EditIndiDelete", "Edit", 1112, 40, "", E::FileHasPersons},
      {"EditIndiMerge", "Edit", 1114, 41, "", E::FileHasPersons},
      {"EditAutoMerge", "Edit", 1115, 42, "", E::FileHasPersons},
      {"EditLocations", "Edit", 1130, 5, "", E::FileHasPersons},
      {"EditSources", "Edit", 1133, 43, "", E::FileHasPersons},
      {"EditNotes", "Edit", 1131, 3, "", E::FileHasPersons},
      {"EditMedia", "Edit", 1132, 4, "", E::FileHasPersons},
      {"EditLastNames", "Edit", 1140, 86, "", E::FileHasPersons},
      {"EditFirstNames", "Edit", 1141, 87, "", E::FileHasPersons},
      {"EditOccupations", "Edit", 1142, 88, "", E::FileHasPersons},
      {"EditReligions", "Edit", 1143, 89, "", E::FileHasPersons},
      {"EditNationalities", "Edit", 1144, 90, "", E::FileHasPersons},
      {"EditEducation", "Edit", 1145, 91, "", E::FileHasPersons},
      {"EditTitles", "Edit", 1146, 92, "", E::FileHasPersons},
      {"EditIslands", "Edit", 1147, 96, "", E::FileHasPersons},
      {"EditEventTypes", "Edit", 0, -1, "", E::FileHasPersons},
      {"EditWitnessRoles", "Edit", 0, -1, "", E::FileHasPersons},
      {"EditMarriageTypes", "Edit", 0, -1, "", E::FileHasPersons},
      {"EditMap", "Edit", 1135, 60, "", E::FileOpen},
      {"EditTasks", "Edit", 1134, 54, "", E::FileHasPersons},
      {"EditSubmitter", "Edit", 1150, 198, "", E::FileOpen},
      {"EditPreferences", "Edit", 1199, 6, "", E::Always},
      {"ListAncestors", "Lists", 1310, 65, "Ctrl+F2", E::FileHasPersons, 7},
      {"ListAncestorsFathers", "Lists", 1317, 65, "", E::FileHasPersons, 13},
      {"ListAncestorsMothers", "Lists", 1318, 65, "", E::FileHasPersons, 14},
      {"ListTOLAncestors", "Lists", 1313, 65, "", E::FileHasPersons, 12},
      {"ListDescendentsOutline", "Lists", 1311, 66, "Ctrl+F3", E::FileHasPersons, 8},
      {"ListDescendants", "Lists", 1319, 66, "", E::FileHasPersons, 9},
      {"ListIndividuals", "Lists", 1312, 68, "Ctrl+F6", E::FileHasPersons, 10},
      {"ListPersonalRecordsheet", "Lists", 1314, 68, "", E::FileHasPersons, 16},
      {"ListBookOfPersons", "Lists", 1315, 69, "", E::FileHasPersons, 18},
      {"ListFamilies", "Lists", 1320, 70, "Ctrl+F7", E::FileHasPersons, 11},
      {"ListFamilyGroupSheets", "Lists", 1321, 70, "", E::FileHasPersons, 17},
      {"ListBookOfFamilies", "Lists", 1316, 70, "", E::FileHasPersons, 19},
      {"ListSources", "Lists", 1330, 205, "", E::FileHasPersons, 24},
      {"ListLocations", "Lists", 1331, 206, "", E::FileHasPersons, 25},
      {"ListTasks", "Lists", 1332, 207, "", E::FileHasPersons, 26},
      {"ListBirthdays", "Lists", 1333, 208, "", E::FileHasPersons, 21},
      {"ListOccupations", "Lists", 1334, 209, "", E::FileHasPersons, 22},
      {"BookCreate", "Lists", 0, -1, "", E::FileHasPersons},
      {"GraphAncestors", "Graph", 1410, 199, "Shift+F2", E::FileHasPersons, 1},
      {"GraphDescendants", "Graph", 1411, 200, "Shift+F3", E::FileHasPersons, 2},
      {"GraphAncestorsAndDescendants", "Graph", 1412, 201, "Shift+F4", E::FileHasPersons, 3},
      {"GraphSingleFamily", "Graph", 1413, 202, "Shift+F5", E::FileHasPersons, 4},
      {"GraphFullFamily", "Graph", 1415, 203, "Shift+F6", E::FileHasPersons, 5},
      {"GraphAncestorsPage", "Graph", 1414, 204, "", E::FileHasPersons, 6},
      {"CharacterTable", "Help", 1710, 71, "", E::Always},
      {"HelpContents", "Help", 1820, 80, "F1", E::Always},
      {"HelpWelcomeForm", "Help", 1833, 97, "", E::Always},
      {"HelpHomepage", "Help", 1832, 95, "", E::Always},
      {"HelpDownload", "Help", 1840, 94, "", E::Always},
      {"HelpInstallToThisComputer", "Help", 1850, 140, "", E::PortableOnly},
  };
  return specs;
}

// Items without a menu keep their state. An item whose menu is empty or holds only separators ends
// up disabled and hidden, since neither flag is raised for it.
void UpdateMenuVisibility(const QList<QAction*>& items) {
  for (QAction* item : items) {
    QMenu* menu = item->menu();
    if (!menu) continue;
    // The nested menus go first, because the loop below reads the enabled and visible state this
    // call has just given to their items.
    UpdateMenuVisibility(menu->actions());
    bool anyEnabled = false;
    bool anyVisible = false;
    for (QAction* sub : menu->actions()) {
      if (sub->isSeparator()) continue;
      // The two flags are gathered apart: with one sub-item visible but disabled and the others
      // hidden and disabled, the item shows greyed.
      anyEnabled = anyEnabled || sub->isEnabled();
      anyVisible = anyVisible || sub->isVisible();
    }
    item->setEnabled(anyEnabled);
    item->setVisible(anyVisible);
  }
}
