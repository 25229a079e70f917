/*
 * Turns a text change into fresh candidates and, after a completing key, into a completed text.
 * keyPressEvent notes the kind of key before the base class handles it, since the change signal
 * arrives within that call.
 */
#include "app/controls/KorpSmartEdit.h"

#include <QKeyEvent>

bool SmartEditKeyCompletes(int key, bool keypad, const QString& text) {
  if (keypad) return true;
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return true;
  if (text.size() != 1) return false;
  const char16_t c = text[0].unicode();
  return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

TKorpSmartEdit::TKorpSmartEdit(QWidget* parent) : QLineEdit(parent) {
  connect(this, &QLineEdit::textChanged, this, [this] { TextChanged(); });
}

void TKorpSmartEdit::keyPressEvent(QKeyEvent* event) {
  lastKeyCompletes_ =
      SmartEditKeyCompletes(event->key(), event->modifiers().testFlag(Qt::KeypadModifier), event->text());
  if (OnKeyDown) OnKeyDown(this, event);
  QLineEdit::keyPressEvent(event);
}

void TKorpSmartEdit::TextChanged() {
  if (OnBuildItems) {
    // Read before setText, which moves the caret to the end.
    const int typedLength = hasSelectedText() ? selectionStart() : cursorPosition();
    const QString current = text();
    if (current != lastSearchText_) {
      items_.clear();
      OnBuildItems(this, current);
      lastSearchText_ = current;
    }
    // Putting the completion in changes the text once more; that change only builds the items
    // of the completed text.
    if (completing_) return;
    if (AutoComplete && !items_.isEmpty() && lastKeyCompletes_) {
      // The nested TextChanged returns early on this flag, so OnChange runs once, from the outer
      // call.
      completing_ = true;
      setText(items_.first());
      completing_ = false;
      const int length = static_cast<int>(text().size());
      // With "ko" typed and "korp" put in, setSelection(4, -2) anchors at 4 and leaves the caret
      // at 2.
      if (typedLength < length) setSelection(length, typedLength - length);
      else setCursorPosition(length);
    }
  }
  if (OnChange) OnChange(this);
}
