#pragma once
// Translating windows into the current language. A widget or action carries the number of its
// caption text (its "tag") in an integer property; its hint is the text of tag + 1000 and is
// shown as tool tip and status tip. Translating a window sets every caption and hint from the
// language tables (LangText).
//
// Captions by class (T = the tag, 0 < T < 65535; objects without a tag are left alone):
// - QAction: outside a menu, text := T when its text is not empty, hint := T + 1000 wrapped;
//   as an item of a QMenu, text := T with "%...%" and a lone "%" shown as "(...)", hint :=
//   T + 1000 unwrapped.
// - QMenu: title as a menu item's text; its hint on its menu action.
// - QPushButton and other buttons: text := T when not empty, hint := T + 1000 wrapped.
// - QToolButton: text := T without a trailing "..." when not empty, hint wrapped.
// - QCheckBox: text := T; hint := T + 1000 wrapped when that text exists.
// - QRadioButton, QGroupBox, a page of a QTabWidget, a window: caption := T.
// - QLabel: text := T, with ":" appended when it has a buddy that is not a check box; hint
//   := T + 1000 wrapped.
// - QLineEdit, QComboBox, QAbstractSpinBox, QTextEdit, QPlainTextEdit: hint := T.
// - The program's own controls implement ITextTagTranslatable and translate themselves.
#include "model/AnsiString.h"

#include <QString>

class QObject;
class QWidget;

// The name of the property that holds the text number.
inline constexpr char TextTagProperty[] = "zelmTextTag";
void SetTextTag(QObject* object, int tag);
// 0 when the object has none.
int TextTag(const QObject* object);

// The program's own controls: they set their texts from their tag themselves.
class ITextTagTranslatable {
 public:
  virtual ~ITextTagTranslatable() = default;
  virtual void TranslateTextTag(int tag) = 0;
};

// Translates a window: its PreLanguageChange (when it is ILanguageChangeAware), then every
// object in it (TranslateOwnedComponents), then its PostLanguageChange.
void TranslateForm(QWidget* window);
// Translates every object below `component` and then the component itself. A child widget gets
// the same treatment as a window: its PreLanguageChange before its own children are
// translated and its PostLanguageChange after. Child windows of their own (dialogs and tool
// windows with this one as parent) are left out: they translate themselves when shown. Each
// object is translated once.
void TranslateOwnedComponents(QObject* component);
// Translates one object from its tag, by its class (see above).
void TranslateComponent(QObject* component);

// The pieces, for the program's own controls. Text conversions to Qt: CR LF becomes "\n".
QString TranslatedText(int number);            // LangText
QString TranslatedHint(int number, bool wrap); // LangTextNoPlaceholder, optionally wrapped;
                                               // a hint of blanks only is empty
// A menu item's caption: every part between two "%" signs, and a lone "%", becomes "(...)".
AnsiString MenuCaption(AnsiView text);
