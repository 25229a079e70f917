#pragma once
// Texts the program puts into controls narrower than the text.
//
// Lists whose entries are cut to the list's width: the entries are made again whenever the
// width of the list's viewport changes. A list filled before its window is laid out (a page of a
// window not shown yet) has no real width then; it gets it at the first layout, and again when
// the user resizes the window.
#include <QString>

#include <functional>

class QAbstractItemView;
class QLabel;
class QLineEdit;
class QPushButton;
class QString;
class QTabWidget;
class QWidget;

// Calls `refill` (after the resize has been handled, once for a burst of resizes) when the
// list's viewport width differs from the one of the last call; the current row stays where it
// was when the list still has it. The list owns what this sets up.
void RefillOnWidthChange(QAbstractItemView* list, std::function<void()> refill);

// Fields the program fills show the start of their text, as a user reads it: a field given a
// longer text than it shows would otherwise show its end. Every one-line field of the window
// without the keyboard focus has its cursor put at its start.
void ShowFieldStarts(QWidget* window);
// The same for one field.
void ShowFieldStart(QLineEdit* field);

// A field of a text that may be wider than the field (a date range): without the keyboard focus
// a text that does not fit shows its start and "..." in the field's width, and the field's hint
// shows it whole; with the focus the field shows and edits the whole text as always. The field
// owns what this sets up.
void ElideWhenCut(QLineEdit* field);
// The longest start of the text that fits the width in the field's font with "..." behind it,
// followed by "..."; the text itself when it fits.
QString ElidedFieldText(const QLineEdit* field, const QString& text, int width);

// Tab widgets show every tab whole, without the tab bar's scroll arrows: when the tabs (their
// texts, pictures and marks) need more than the tab widget's width, the window widens until
// they fit, and its least width with it, so that the default size keeps them whole. A window
// not shown, or one that cannot widen further, is left as it is.
void WidenForTabs(QTabWidget* tabs);
// Does so from now on: once the tab widget is shown, whenever it is resized and whenever its
// tabs change (a text, a picture or a mark; a tab shown or hidden), after the change has been
// laid out. The tab widget owns what this sets up.
void KeepTabsWhole(QTabWidget* tabs);

// A one-line label shows the text whole when it fits, else its start ending in "...", again
// whenever the label's width changes. WholeLabelText gives the text as set.
void SetElidedLabelText(QLabel* label, const QString& text);
QString WholeLabelText(const QLabel* label);

// A push button keeps room on both sides of its caption ("Abbrechen" does not fill its button
// edge to edge): its least width is the caption's plus 12 pixels on each side and its frame.
// Called again after the caption changes.
void PadButtonCaption(QPushButton* button);
