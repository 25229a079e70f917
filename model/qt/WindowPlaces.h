#pragma once
// Window places on Qt widgets: a window stores its place and the sizes of up to three panes in
// the program's list of window places (WindowDimensions()) when it closes and restores them
// when it is shown.
//
// The place is the window's geometry without its frame (QWidget::geometry), in both directions.
// The panes are those of the window's splitters: every QSplitter in the window (depth first, in
// child order; child windows of their own are not part of it), and in each splitter every
// handle between two panes, in order, takes the next of the three slots. A slot holds the size
// of the pane before its handle (its width in a horizontal splitter, its height in a vertical
// one).
#include "model/AnsiString.h"
#include "model/WindowDimensions.h"

#include <QRect>
#include <vector>

class QSplitter;
class QWidget;

// Restores the stored place of `formName` on the window; false (nothing changed) when there is
// none. The place is kept on a screen: a place that the screens of now do not hold is moved
// (and shrunk if need be) into the available area of the nearest screen. Where windows cannot
// place themselves (Wayland) only the size is restored. A pane size above 0 is set; on a window
// that is not shown yet it is set when its splitter is first shown, as a splitter lays its panes
// out only then.
bool RestoreWindowDimension(AnsiView formName, QWidget* form, TWindowDimensions& list = WindowDimensions());
// Records the window's place and pane sizes, adding an entry when there is none. A splitter
// that is not shown, and a hidden pane, leave their slot as it was; where windows cannot place
// themselves the stored left and top stay as they were.
void StoreWindowDimension(AnsiView formName, const QWidget* form, TWindowDimensions& list = WindowDimensions());

// The splitters of a window in slot order.
std::vector<QSplitter*> WindowSplitters(const QWidget* form);

// False on platforms where a window cannot choose its own position (Wayland).
bool WindowsCanPlaceThemselves();

// `place` moved into the available area of the nearest of `screens` (shrunk to fit), unless
// the available areas together already hold it. With no screens it stays as it is.
QRect KeepOnScreens(const QRect& place, const std::vector<QRect>& screens);
