#pragma once
// The main toolbar: its buttons come from the stored list of section "Toolbars\Main" (keys
// NN.action, NN.lngid, NN.caption with NN the button's position in two upper-case hexadecimal
// digits), or from the built-in default list, and are stored there again at exit.
//
// A button's text tag says where its caption comes from: above 0 that language text, -1 its
// own caption, 0 (or any other value) the caption of its action. A button without an action
// is a separator.
#include "model/AnsiString.h"
#include "model/qt/TranslateForm.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QToolButton>

#include <vector>

class QAction;
class QToolBar;

// One entry of a button list: the action's name (empty: a separator), the caption's language
// text number (0: none), the own caption (empty: none).
struct TBuiltInToolbutton {
  QString action;
  int lngid = 0;
  AnsiString caption;
};

// The default main toolbar (15 entries).
const std::vector<TBuiltInToolbutton>& DefaultMainToolbar();

// One button of the toolbar: it runs its action when clicked and follows the action's enabled
// and visible states; without an action it is a separator 8 pixels wide. Translated, it shows
// the caption text of its tag cleaned as ToolbarCaption says, and its hint.
class TToolbarButton final : public QToolButton, public ITextTagTranslatable {
  Q_OBJECT
 public:
  explicit TToolbarButton(QWidget* parent = nullptr);
  QAction* Action() const { return action_.data(); }
  void SetAction(QAction* action);
  void TranslateTextTag(int tag) override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void FollowAction();
  QPointer<QAction> action_;
  QMetaObject::Connection changed_;
};

// The stored entries of "Toolbars\" + name: NN.action from "00" on, up to the first missing key
// (or a value "#####"), at most 63 entries.
std::vector<TBuiltInToolbutton> ReadStoredToolbar(AnsiView name);
// Rebuilds the toolbar's buttons. Only the toolbar named "Main" gets buttons: the stored ones,
// or the defaults when asked for or when none are stored.
void BuildToolbar(QToolBar* toolbar, const QList<QAction*>& actions, AnsiView name, bool useDefaults);
// Appends one button per entry; an entry whose action is empty or not in `actions` becomes a
// separator.
void BuildToolbarFromList(const std::vector<TBuiltInToolbutton>& entries, QToolBar* toolbar,
                          const QList<QAction*>& actions);
// Frees every button of the toolbar (later: the rebuild may run from a click of one of them).
void ClearToolbar(QToolBar* toolbar);
// The toolbar's buttons as entries: the action's name ("" for a separator), the text number of
// a button whose tag is above 0, the own caption of one whose tag is -1.
std::vector<TBuiltInToolbutton> ToolbarEntries(const QToolBar* toolbar);
// Fills the button from the action (nullptr: a separator) and puts it at the end of the
// toolbar when it is not on it yet.
void SetToolbarListItem(QToolBar* toolbar, QAction* action, TToolbarButton* button);
// A new button for the action (nullptr: a separator) at `position` of the toolbar's buttons
// (at the end when past them), filled by SetToolbarListItem.
TToolbarButton* InsertToolbarButton(QToolBar* toolbar, int position, QAction* action);
// Takes the button off the toolbar and frees it later (it may be on the call stack).
void RemoveToolbarButton(QToolBar* toolbar, TToolbarButton* button);
// Gives the button its own caption, stored as such at exit.
void SetOwnToolbarCaption(TToolbarButton* button, const QString& caption);
// The toolbar's buttons in their order.
QList<TToolbarButton*> ToolbarButtons(const QToolBar* toolbar);
// The caption a button takes from an action: the first "..." and every "&" removed.
QString ToolbarCaption(const QString& actionCaption);
// Writes the toolbar's buttons to "Toolbars\Main" over the keys of their positions (the stored
// section is not removed first).
void SaveToolbar(const QToolBar* toolbar);
