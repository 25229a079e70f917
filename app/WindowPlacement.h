#pragma once
// Where a window opens that has no stored place (or whose stored place lies on no screen): the
// program puts it there itself, so that it opens at the same place with or without a window
// manager. The status window and the character table stand at the right edge of the main
// window's client area just below its toolbar (the character table clear of the status window);
// the first tool window is centred over that client area and the next ones cascade from the
// last one opened, chart windows on their own (WindowCascade.h); dialogs are centred over the
// window that opened them. A window that was moved before it is shown (its stored place, a place
// of its own) keeps that place.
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

// Moves the window to the right edge of the main window's client area, just below its toolbar;
// where `clearOf` is on the screen there, below it or to its left instead.
void PlaceAtClientAreaRightEdge(QWidget* window, const QWidget* clearOf = nullptr);

// Places each window without a place of its own when it is first shown, as described above.
// Installed once for the application.
void InstallWindowPlacer();
