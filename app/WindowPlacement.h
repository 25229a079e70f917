#pragma once
// Where a window opens that has no stored place (or whose stored place lies on no screen): the
// program puts it there itself, so that it opens at the same place with or without a window
// manager. The status window and the character table stand at the right edge of the main
// window's client area just below its toolbar; other tool windows are centred over that client
// area; dialogs are centred over the window that opened them. A window that was moved before
// it is shown (its stored place, a place of its own) keeps that place.
#include <QRect>
#include <QSize>

class QWidget;

// The main window's client area (below its menu and toolbar) in screen coordinates; empty when
// there is no shown main window.
QRect MainClientArea();

// The place of a window of `size` (its frame included) centred over `over`, kept on `screen`
// where that is not empty.
QRect CentredOver(const QSize& size, const QRect& over, const QRect& screen);
// The place of a window of `size` at the top right corner of `area`, kept on `screen` where that
// is not empty.
QRect AtTopRightOf(const QSize& size, const QRect& area, const QRect& screen);

// Moves the window to the right edge of the main window's client area, just below its toolbar.
void PlaceAtClientAreaRightEdge(QWidget* window);

// Places each window without a place of its own when it is first shown, as described above.
// Installed once for the application.
void InstallWindowPlacer();
