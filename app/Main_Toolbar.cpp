// The main toolbar: built from the stored button list or the defaults, stored at exit.
#include "app/Main_Toolbar.h"

#include "app/Actions.h"
#include "app/Main.h"
#include "app/SetupForm.h"
#include "model/Numbers.h"
#include "model/RegistryFuncs.h"
#include "model/TextRoutines.h"
#include "model/qt/AnsiQString.h"
#include "model/qt/TranslateForm.h"

#include <QAction>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QToolBar>

#include <charconv>
#include <map>

namespace {

// Positions 00 to 3E are read; an entry stored at 3F or beyond is ignored.
constexpr int MaxStoredButtons = 63;
constexpr int SeparatorWidth = 8;
constexpr char EndMark[] = "#####";
constexpr char MainToolbarSection[] = "Toolbars\\Main";

// NN + key: the position in two upper-case hexadecimal digits.
AnsiString Position(int index, const char* key) {
  // Position 26 with ".action" gives "1A.action": 26 >> 4 is 1 and 26 & 15 is 10, the digit A. The
  // masks keep two digits, so 256 would give 00 again.
  static constexpr char Digits[] = "0123456789ABCDEF";
  AnsiString text;
  text += Digits[(index >> 4) & 0xF];
  text += Digits[index & 0xF];
  return text + key;
}

AnsiString NumberText(int value) {
  // The longest 32-bit value, "-2147483648", takes 11 characters, so the conversion cannot run out
  // of room. It writes no terminator, hence the string is made from both ends.
  char digits[16];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  return AnsiString(digits, end);
}

QAction* FindAction(const QList<QAction*>& actions, const QString& name) {
  // A separator's entry has an empty name; without this test it would match the first action that
  // has no object name.
  if (name.isEmpty()) return nullptr;
  for (QAction* action : actions) {
    if (action->objectName() == name) return action;
  }
  return nullptr;
}

QIcon ButtonIconOf(QAction* action) {
  // The flag tells an action without the property from one with picture 0, as toInt gives 0 for
  // both. Plug-in commands without a picture carry -1 and also end at the action's own icon.
  bool numbered = false;
  const int image = action->property(ActionImageProperty).toInt(&numbered);
  if (TMainForm* main = MainForm(); main && numbered && image >= 0) {
    const QIcon icon = main->Images().ButtonIcon(image);
    if (!icon.isNull()) return icon;
  }
  return action->icon();
}

}  // namespace

const std::vector<TBuiltInToolbutton>& DefaultMainToolbar() {
  // Built at the first call and kept until the program ends, so the returned reference stays
  // valid. Entries with number 0 keep the caption of their action.
  static const std::vector<TBuiltInToolbutton> entries = {
      {QStringLiteral("FileNew"), 0, {}},
      {QStringLiteral("FileOpen"), 0, {}},
      {QStringLiteral("FileSave"), 0, {}},
      {QString(), 0, {}},
      {QStringLiteral("EditIndiNew"), 3100, {}},
      {QStringLiteral("EditIndiEdit"), 3101, {}},
      {QString(), 0, {}},
      {QStringLiteral("EditLocations"), 3110, {}},
      {QStringLiteral("EditSources"), 3113, {}},
      {QStringLiteral("EditNotes"), 3111, {}},
      {QStringLiteral("EditMedia"), 3112, {}},
      {QStringLiteral("EditTasks"), 3114, {}},
      {QStringLiteral("EditMap"), 3115, {}},
      {QString(), 0, {}},
      {QStringLiteral("HelpContents"), 0, {}},
  };
  return entries;
}

// ---------------------------------------------------------------------------------------
// The button

TToolbarButton::TToolbarButton(QWidget* parent) : QToolButton(parent) {
  setAutoRaise(true);
  // A click leaves the keyboard focus where it was, so the action runs with the user's control
  // still focused.
  setFocusPolicy(Qt::NoFocus);
  connect(this, &QToolButton::clicked, this, [this] {
    if (action_) action_->trigger();
  });
}

void TToolbarButton::SetAction(QAction* action) {
  // SetToolbarListItem calls this twice for a newly added button; without the disconnect each
  // change of the action would be followed twice, and an earlier action would still steer the
  // button.
  if (changed_) disconnect(changed_);
  action_ = action;
  if (action) {
    changed_ = connect(action, &QAction::changed, this, [this] { FollowAction(); });
    // Lifts the fixed width the button has if it was a separator before.
    setMinimumWidth(0);
    setMaximumWidth(QWIDGETSIZE_MAX);
  } else {
    setIcon(QIcon());
    setText(QString());
    setToolTip(QString());
    setFixedWidth(SeparatorWidth);
  }
  FollowAction();
}

void TToolbarButton::TranslateTextTag(int tag) {
  if (!action_) return;
  setText(ToolbarCaption(TranslatedText(tag)));
  // The hint's number lies 1000 above the caption's: tag 3100 takes its hint from 4100.
  setToolTip(TranslatedHint(tag + 1000, true));
}

void TToolbarButton::FollowAction() {
  // The pointer turns null when the action is deleted; from then on the button counts as a
  // separator, disabled but visible.
  setEnabled(action_ && action_->isEnabled());
  // On a toolbar the toolbar's entry of the button decides whether it shows.
  const bool visible = !action_ || action_->isVisible();
  if (auto* toolbar = qobject_cast<QToolBar*>(parentWidget())) {
    for (QAction* item : toolbar->actions()) {
      if (toolbar->widgetForAction(item) == this) {
        item->setVisible(visible);
        return;
      }
    }
  }
  // Reached while the toolbar has no entry for the button yet, as in the first SetAction call of
  // SetToolbarListItem.
  setVisible(visible);
}

void TToolbarButton::paintEvent(QPaintEvent* event) {
  if (action_) {
    QToolButton::paintEvent(event);
    return;
  }
  QPainter painter(this);
  QStyleOption option;
  option.initFrom(this);
  option.state |= QStyle::State_Horizontal;
  option.rect = rect();
  style()->drawPrimitive(QStyle::PE_IndicatorToolBarSeparator, &option, &painter, this);
}

// ---------------------------------------------------------------------------------------
// Building

std::vector<TBuiltInToolbutton> ReadStoredToolbar(AnsiView name) {
  // Upper-case keys on both sides make the lookup ignore case. Of two keys that differ only in
  // case, the first one read wins, as emplace does not overwrite.
  std::map<AnsiString, AnsiString> values;
  for (auto& [key, value] : ReadSettingSection("Toolbars\\" + AnsiString(name))) {
    values.emplace(UpperCaseText(key), value);
  }
  // Gives null for a missing key and a pointer to an empty text for an empty value. The difference
  // matters for ".action": missing ends the list, empty is a separator.
  auto value = [&](int index, const char* key) -> const AnsiString* {
    auto found = values.find(UpperCaseText(Position(index, key)));
    return found == values.end() ? nullptr : &found->second;
  };
  std::vector<TBuiltInToolbutton> entries;
  for (int index = 0; index < MaxStoredButtons; ++index) {
    const AnsiString* action = value(index, ".action");
    if (!action || *action == EndMark) break;
    TBuiltInToolbutton entry;
    entry.action = AnsiToQString(*action);
    if (const AnsiString* lngid = value(index, ".lngid")) entry.lngid = StrToIntDef(*lngid, 0);
    if (const AnsiString* caption = value(index, ".caption")) entry.caption = *caption;
    entries.push_back(std::move(entry));
  }
  return entries;
}

void ClearToolbar(QToolBar* toolbar) {
  // Works on a copy, because removeAction changes the toolbar's own list during the loop.
  const QList<QAction*> old = toolbar->actions();
  for (auto it = old.rbegin(); it != old.rend(); ++it) {
    QAction* item = *it;
    toolbar->removeAction(item);
    // The button's own entry of the toolbar goes with its button (freed later: the rebuild may
    // run from a click of one of them).
    if (item->parent() == toolbar) item->deleteLater();
  }
}

// Has to run while the actions still exist: a button whose action is gone is noted as a separator.
// LoadActionPlugins therefore takes this list before it removes the plug-in actions.
std::vector<TBuiltInToolbutton> ToolbarEntries(const QToolBar* toolbar) {
  std::vector<TBuiltInToolbutton> entries;
  for (TToolbarButton* button : ToolbarButtons(toolbar)) {
    TBuiltInToolbutton entry;
    if (QAction* action = button->Action()) entry.action = action->objectName();
    const int tag = TextTag(button);
    if (tag > 0) entry.lngid = tag;
    if (tag == -1) entry.caption = QStringToAnsi(button->text());
    entries.push_back(std::move(entry));
  }
  return entries;
}

void BuildToolbar(QToolBar* toolbar, const QList<QAction*>& actions, AnsiView name, bool useDefaults) {
  toolbar->setUpdatesEnabled(false);
  ClearToolbar(toolbar);
  std::vector<TBuiltInToolbutton> stored;
  if (!useDefaults) stored = ReadStoredToolbar(name);
  // An empty stored list counts as none, so a toolbar saved without buttons comes back with the
  // defaults.
  if (name == "Main") BuildToolbarFromList(useDefaults || stored.empty() ? DefaultMainToolbar() : stored, toolbar, actions);
  toolbar->setUpdatesEnabled(true);
}

void BuildToolbarFromList(const std::vector<TBuiltInToolbutton>& entries, QToolBar* toolbar,
                          const QList<QAction*>& actions) {
  for (const TBuiltInToolbutton& entry : entries) {
    QAction* action = FindAction(actions, entry.action);
    auto* button = new TToolbarButton(toolbar);
    // Comes before the caption steps, since it sets the action's caption and tag, which they then
    // replace. An own caption is applied last and wins over a language text.
    SetToolbarListItem(toolbar, action, button);
    if (!action) continue;
    if (entry.lngid > 0) {
      SetTextTag(button, entry.lngid);
      TranslateComponent(button);
    }
    if (!entry.caption.empty()) {
      button->setText(AnsiToQString(entry.caption));
      SetTextTag(button, -1);
    }
  }
}

QString ToolbarCaption(const QString& actionCaption) {
  QString text = actionCaption;
  // "&Open..." becomes "Open"; a second "..." in the caption would stay.
  const qsizetype dots = text.indexOf(QStringLiteral("..."));
  if (dots >= 0) text.remove(dots, 3);
  text.remove(QLatin1Char('&'));
  return text;
}

// Serves new buttons and ones already on the toolbar, which keep their place and only get new
// contents.
void SetToolbarListItem(QToolBar* toolbar, QAction* action, TToolbarButton* button) {
  if (action) {
    button->setIcon(ButtonIconOf(action));
    button->setText(ToolbarCaption(action->text()));
    SetTextTag(button, TextTag(action));
    button->setToolTip(action->toolTip());
  } else {
    SetTextTag(button, 0);
  }
  button->SetAction(action);
  button->setToolButtonStyle(toolbar->toolButtonStyle());
  button->setIconSize(toolbar->iconSize());
  // The unique connection lets the function run again for the same button without connecting it
  // twice.
  QObject::connect(toolbar, &QToolBar::toolButtonStyleChanged, button, &QToolButton::setToolButtonStyle,
                   Qt::UniqueConnection);
  QObject::connect(toolbar, &QToolBar::iconSizeChanged, button, &QToolButton::setIconSize, Qt::UniqueConnection);
  for (QAction* item : toolbar->actions()) {
    if (toolbar->widgetForAction(item) == button) return;
  }
  toolbar->addWidget(button);
  // The first call came before the toolbar had an entry for the button, so it could set only the
  // button's own visibility. This one passes the action's state to the new entry.
  button->SetAction(action);
}

TToolbarButton* InsertToolbarButton(QToolBar* toolbar, int position, QAction* action) {
  auto* button = new TToolbarButton(toolbar);
  const QList<TToolbarButton*> buttons = ToolbarButtons(toolbar);
  // A negative or too large position inserts nothing here; SetToolbarListItem then appends the
  // button.
  if (position >= 0 && position < buttons.size()) {
    for (QAction* item : toolbar->actions()) {
      // The position counts buttons, not toolbar entries, so the entry to insert before is found
      // through its widget.
      if (toolbar->widgetForAction(item) == buttons[position]) {
        toolbar->insertWidget(item, button);
        break;
      }
    }
  }
  SetToolbarListItem(toolbar, action, button);
  return button;
}

void RemoveToolbarButton(QToolBar* toolbar, TToolbarButton* button) {
  for (QAction* item : toolbar->actions()) {
    if (toolbar->widgetForAction(item) != button) continue;
    toolbar->removeAction(item);
    // Hidden at once, because the button lives on until its entry is freed.
    button->hide();
    if (item->parent() == toolbar) item->deleteLater();
    return;
  }
}

void SetOwnToolbarCaption(TToolbarButton* button, const QString& caption) {
  button->setText(caption);
  // The tag -1 makes SaveToolbar and ToolbarEntries keep the text; with 0 they would drop it.
  SetTextTag(button, -1);
}

QList<TToolbarButton*> ToolbarButtons(const QToolBar* toolbar) {
  QList<TToolbarButton*> buttons;
  for (QAction* item : toolbar->actions()) {
    if (auto* button = qobject_cast<TToolbarButton*>(toolbar->widgetForAction(item))) buttons.append(button);
  }
  return buttons;
}

// ---------------------------------------------------------------------------------------
// Storing

void SaveToolbar(const QToolBar* toolbar) {
  std::vector<std::pair<AnsiString, AnsiString>> values;
  int index = 0;
  for (TToolbarButton* button : ToolbarButtons(toolbar)) {
    QAction* action = button->Action();
    // Written for separators too, with an empty value: ReadStoredToolbar stops at the first
    // missing ".action" and would lose the buttons behind it.
    values.emplace_back(Position(index, ".action"), action ? QStringToAnsi(action->objectName()) : AnsiString());
    const int tag = TextTag(button);
    if (tag > 0) values.emplace_back(Position(index, ".lngid"), NumberText(tag));
    if (tag == -1) values.emplace_back(Position(index, ".caption"), QStringToAnsi(button->text()));
    ++index;
  }
  WriteSettingValues(MainToolbarSection, values);
}

void TMainForm::BuildToolbar() {
  const int size = images_.buttonSize;
  // Size and style are set before the buttons are made, as each button copies both from the
  // toolbar.
  ToolBar2->setIconSize(QSize(size, size));
  ToolBar2->setToolButtonStyle(SetupForm() && SetupForm()->UseIconCaptions() ? Qt::ToolButtonTextUnderIcon
                                                                              : Qt::ToolButtonIconOnly);
  ::BuildToolbar(ToolBar2, ActionList, "Main", false);
}

// If 12 buttons were stored and 10 remain, SaveToolbar writes only 00 to 09; a leftover
// "0A.action" would be read as an eleventh button.
void TMainForm::StoreToolbar() {
  // The stored list goes first, so that no key of a longer list survives.
  DeleteSettingsSection(MainToolbarSection);
  ::SaveToolbar(ToolBar2);
}
