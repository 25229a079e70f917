#pragma once
// The main window's action list and menus. Each action is a QAction named after the action
// (objectName), carrying its text number as text tag (caption = tag, hint = tag + 1000 when
// translated), its category and its image number.
#include <QKeySequence>
#include <QList>
#include <QString>

#include <vector>

class QAction;
class QMenu;
class QMenuBar;
class QObject;

// When an action is enabled (UpdateActionStates).
enum class TActionEnabled { Always, FileOpen, FileHasPersons, ErrorReport, PortableOnly };

struct TActionSpec {
  const char* name;
  const char* category;  // "File", "Edit", "Lists", "Graph", "Help"
  int tag;               // 0: no text (a hidden action)
  int image;             // -1: none
  const char* shortcut;  // portable text ("Ctrl+O"), empty for none
  TActionEnabled enabled;
  int chartKind = 0;     // the chart kind of the Lists and Graph commands
};

// The action list in its order.
const std::vector<TActionSpec>& MainActionSpecs();

// The property names the actions carry beside the text tag.
inline constexpr char ActionCategoryProperty[] = "zelmActionCategory";
inline constexpr char ActionImageProperty[] = "zelmImageIndex";
inline constexpr char ActionChartKindProperty[] = "zelmChartKind";

// Enabled and visible of every menu item with sub-items, settled from the bottom up: enabled
// when at least one sub-item is enabled, visible when at least one is visible. Separators do
// not count as items.
void UpdateMenuVisibility(const QList<QAction*>& items);
