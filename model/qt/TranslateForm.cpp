/*
 * Puts numbered language texts on a tree of Qt objects as captions, tool tips and status tips.
 * TranslateForm wraps the walk in the window's language-change calls; TranslateTree hands each
 * child widget back to TranslateForm, so the two recurse into each other and children are finished
 * before their parent. TranslateComponent then reads the object's tag and branches on its class.
 * The tag is kept on the object itself and texts are looked up anew on each run, so the walk can
 * be repeated after a change of language.
 */
#include "model/qt/TranslateForm.h"

#include "model/Language.h"
#include "model/LookupMisses.h"
#include "model/ShellServices.h"
#include "model/qt/AnsiQString.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDockWidget>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QVariant>
#include <QWidget>

namespace {

constexpr int HintOffset = 1000;

// Only the pair CR LF is replaced; a single CR or LF passes through unchanged.
QString ToQt(AnsiView text) {
  QString result = AnsiToQString(text);
  result.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return result;
}

// The status bar shows one line.
QString StatusLine(QString hint) {
  // Hints come here after ToQt, so a former CR LF is one "\n" by now and yields one blank, not
  // two.
  hint.replace(QLatin1Char('\n'), QLatin1Char(' '));
  return hint;
}

void SetHint(QWidget* widget, const QString& hint) {
  widget->setToolTip(hint);
  widget->setStatusTip(StatusLine(hint));
}

void SetHint(QAction* action, const QString& hint) {
  action->setToolTip(hint);
  action->setStatusTip(StatusLine(hint));
}

bool IsWindowOfItsOwn(const QWidget* widget) {
  if (!widget->isWindow()) return false;
  // Menus and combo-box lists are windows too, but parts of the one that holds them; a
  // floating dock widget stays a part of its main window.
  const Qt::WindowType type = widget->windowType();
  if (type == Qt::Popup || type == Qt::ToolTip || type == Qt::SplashScreen) return false;
  return qobject_cast<const QDockWidget*>(widget) == nullptr;
}

// The tab widget that shows `page` as one of its pages, or nullptr.
QTabWidget* TabWidgetOfPage(QWidget* page) {
  // QTabWidget keeps its pages in an inner QStackedWidget, so the tab widget is the page's
  // grandparent, not its parent.
  auto* stack = qobject_cast<QStackedWidget*>(page->parentWidget());
  if (!stack) return nullptr;
  auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget());
  // The index test rejects a stack that sits in a tab widget without `page` being one of the tabs.
  if (!tabs || tabs->indexOf(page) < 0) return nullptr;
  return tabs;
}

// An object's name and class, for the list of missing hints.
std::string Where(const QObject* object) {
  return object->objectName().toStdString() + " " + object->metaObject()->className();
}

// A hint; an empty one is noted as missing.
template <typename T>
void SetNeededHint(T* object, int number, bool wrap) {
  // An empty hint is noted but still set, which clears the tip left from the previous language.
  const QString hint = TranslatedHint(number, wrap);
  if (hint.isEmpty()) NoteLookupMiss(TLookupKind::Hint, number, Where(object));
  SetHint(object, hint);
}

void TranslateAction(QAction* action, int tag) {
  if (action->isSeparator()) return;
  // The owner decides, not where the action is shown: an action owned by a window and merely added
  // to a menu takes the path below, with its hint wrapped.
  if (qobject_cast<QMenu*>(action->parent())) {
    // An item of a menu.
    action->setText(ToQt(MenuCaption(LangText(tag))));
    SetNeededHint(action, tag + HintOffset, false);
    return;
  }
  // An action without text keeps none, so one that shows only its icon does not suddenly gain a
  // caption.
  if (!action->text().isEmpty()) action->setText(TranslatedText(tag));
  SetNeededHint(action, tag + HintOffset, true);
}

// A button that shows a picture and no text (one that has neither yet is judged when shown).
bool IsPictureOnly(const QAbstractButton* button) {
  if (button->icon().isNull()) return false;
  if (auto* tool = qobject_cast<const QToolButton*>(button)) {
    // With this style a text may be set and yet not be seen, so the text alone would not tell.
    if (tool->toolButtonStyle() == Qt::ToolButtonIconOnly) return true;
  }
  return button->text().isEmpty();
}

// The order of the tests matters: check boxes, radio buttons and tool buttons are QAbstractButtons
// too and must be caught before the general button branch, and the test for a tab page comes late
// because a page can be of any widget class.
void TranslateWidget(QWidget* widget, int tag) {
  if (auto* menu = qobject_cast<QMenu*>(widget)) {
    menu->setTitle(ToQt(MenuCaption(LangText(tag))));
    // The menu's own action is the entry that a menu bar or parent menu shows, so the hint belongs
    // there.
    SetHint(menu->menuAction(), TranslatedHint(tag + HintOffset, false));
    return;
  }
  if (auto* checkBox = qobject_cast<QCheckBox*>(widget)) {
    checkBox->setText(TranslatedText(tag));
    // A check box's caption says what it does: a hint only when there is one.
    const QString hint = TranslatedHint(tag + HintOffset, true);
    // Without a hint text, whatever tip the check box already has stays.
    if (!hint.isEmpty()) SetHint(checkBox, hint);
    return;
  }
  if (auto* radio = qobject_cast<QRadioButton*>(widget)) {
    radio->setText(TranslatedText(tag));
    return;
  }
  if (auto* toolButton = qobject_cast<QToolButton*>(widget)) {
    if (!toolButton->text().isEmpty()) {
      QString text = TranslatedText(tag);
      // "Open..." becomes "Open" on the button, while a menu item with the same tag keeps its
      // dots.
      if (text.endsWith(QStringLiteral("..."))) text.chop(3);
      toolButton->setText(text);
    }
    // Asked after the text is set, so the new caption counts, not the old one.
    if (IsPictureOnly(toolButton)) SetNeededHint(toolButton, tag + HintOffset, true);
    else SetHint(toolButton, TranslatedHint(tag + HintOffset, true));
    return;
  }
  if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
    if (!button->text().isEmpty()) button->setText(TranslatedText(tag));
    if (IsPictureOnly(button)) SetNeededHint(button, tag + HintOffset, true);
    else SetHint(button, TranslatedHint(tag + HintOffset, true));
    return;
  }
  if (auto* label = qobject_cast<QLabel*>(widget)) {
    QString text = TranslatedText(tag);
    QWidget* buddy = label->buddy();
    // A label that names a field reads "Name:"; a check box has a caption of its own, so a label
    // pointing to one gets no colon.
    if (buddy && !qobject_cast<QCheckBox*>(buddy)) text += QLatin1Char(':');
    label->setText(text);
    SetHint(label, TranslatedHint(tag + HintOffset, true));
    return;
  }
  if (auto* group = qobject_cast<QGroupBox*>(widget)) {
    group->setTitle(TranslatedText(tag));
    return;
  }
  if (qobject_cast<QLineEdit*>(widget) || qobject_cast<QComboBox*>(widget) ||
      qobject_cast<QAbstractSpinBox*>(widget) || qobject_cast<QTextEdit*>(widget) ||
      qobject_cast<QPlainTextEdit*>(widget)) {
    // The tag itself is the hint's number here, without the offset, since these fields have no
    // caption.
    SetHint(widget, TranslatedHint(tag, false));
    return;
  }
  // Reached only by widgets that no branch above took: a group box used directly as a page gets
  // its own title, and its tab text stays unchanged.
  if (QTabWidget* tabs = TabWidgetOfPage(widget)) {
    tabs->setTabText(tabs->indexOf(widget), TranslatedText(tag));
    return;
  }
  if (widget->isWindow()) widget->setWindowTitle(TranslatedText(tag));
}

// Translates the children of `component`, then the component.
void TranslateTree(QObject* component) {
  // The list is copied: a window's handlers may add or remove children.
  const QObjectList children = component->children();
  for (QObject* child : children) {
    if (auto* widget = qobject_cast<QWidget*>(child)) {
      if (IsWindowOfItsOwn(widget)) continue;
      // Through TranslateForm rather than TranslateTree, so that a nested widget's language-change
      // calls surround its own subtree.
      TranslateForm(widget);
    } else {
      // Objects that are not widgets, such as actions, have no such calls but may have children
      // with tags.
      TranslateTree(child);
    }
  }
  TranslateComponent(component);
}

}  // namespace

void SetTextTag(QObject* object, int tag) { object->setProperty(TextTagProperty, tag); }

int TextTag(const QObject* object) {
  bool ok = false;
  // An object without the property returns an invalid QVariant, which leaves `ok` false and so
  // gives 0.
  const int tag = object->property(TextTagProperty).toInt(&ok);
  return ok ? tag : 0;
}

QString TranslatedText(int number) { return ToQt(LangText(number)); }

QString TranslatedHint(int number, bool wrap) {
  const AnsiString hint = LangTextNoPlaceholder(number);
  // True for an empty text as well as for one of blanks only.
  if (hint.find_first_not_of(' ') == AnsiString::npos) return {};
  return ToQt(wrap ? WrapHintText(hint) : hint);
}

// "Delete %NAME% now" has its signs at 7 and 12, so copying resumes at 13 and gives "Delete (...)
// now". "50% off" has no closing sign, so copying resumes right after the first one and gives
// "50(...) off".
AnsiString MenuCaption(AnsiView text) {
  AnsiString caption;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t percent = text.find('%', at);
    if (percent == AnsiView::npos) {
      caption += text.substr(at);
      break;
    }
    caption += text.substr(at, percent - at);
    caption += "(...)";
    const std::size_t closing = text.find('%', percent + 1);
    // A lone "%" is replaced by itself.
    at = closing == AnsiView::npos ? percent + 1 : closing + 1;
  }
  return caption;
}

void TranslateForm(QWidget* window) {
  auto* aware = dynamic_cast<ILanguageChangeAware*>(window);
  if (aware) aware->PreLanguageChange();
  TranslateOwnedComponents(window);
  if (aware) aware->PostLanguageChange();
}

void TranslateOwnedComponents(QObject* component) { TranslateTree(component); }

void TranslateComponent(QObject* component) {
  const int tag = TextTag(component);
  // Tag 0 stands for "no tag", and both bounds are exclusive: 1 to 65534 are translated.
  if (tag <= 0 || tag >= 65535) return;
  // Tested first, because such a control may also derive from a Qt class handled below. The
  // interface is no QObject, hence dynamic_cast.
  if (auto* own = dynamic_cast<ITextTagTranslatable*>(component)) {
    own->TranslateTextTag(tag);
  } else if (auto* action = qobject_cast<QAction*>(component)) {
    TranslateAction(action, tag);
  } else if (auto* widget = qobject_cast<QWidget*>(component)) {
    TranslateWidget(widget, tag);
  }
}
