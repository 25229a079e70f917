#pragma once
// The commands of the action plug-ins in the main window: each command is an action of the
// main window's action list named after the command, with no category and marked as a plug-in
// action; it gets the plug-in's picture in the image lists and a menu entry at the place its
// menu path names ("Tools|Export|My format": the captions of the menus, then the entry's).
#include "gedcom/PluginLib.h"
#include "model/AnsiString.h"

#include <QIcon>
#include <QImage>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

class QAction;
class QWidget;

// The property that marks a plug-in command's action, and the one of a menu made for plug-in
// menu paths.
inline constexpr char PluginActionProperty[] = "zelmPluginAction";
inline constexpr char PluginMenuProperty[] = "zelmPluginMenu";
// The last part of the menu path a plug-in command's entry was made for (the entry shows the
// command's caption): a second command of that path finds it.
inline constexpr char PluginMenuPartProperty[] = "zelmPluginMenuPart";

bool IsPluginAction(const QAction* action);

// A plug-in picture with its transparency: a picture with any pixel that is not fully opaque
// keeps its alpha, an opaque one is transparent wherever it has its bottom-left pixel's colour.
QImage PluginPicture(const TPluginBitmap& bitmap);
// One icon of both sizes (the 24-pixel picture when there is one); its disabled look is QIcon's.
QIcon PluginIcon(const TPluginBitmap& small, const std::optional<TPluginBitmap>& large);

// The parts of a menu path separated by "|", each at most 999 characters; none for "".
std::vector<AnsiString> SplitMenuPath(AnsiView path);
// Whether a menu caption names that part of a menu path: every "&" removed, compared without
// regard to case.
bool SameMenuCaption(const QString& caption, AnsiView part);

// The window handle given to plug-in commands: the window's X11 id under X11, else 0.
std::uintptr_t PluginWindowHandle(QWidget* window);
