#pragma once
// A one-line edit that completes the typed text from candidates that its owner supplies on
// demand. At every change of the text the edit asks its owner (OnBuildItems) for the
// candidates of the new text, unless the text is the one they were last built for; after a
// key that types a letter or digit (or any key of the numeric keypad, or a function key) it
// puts the first candidate in and selects the completed tail, with the caret at the typed
// length and the anchor at the end, so the next typed character replaces the tail. The
// owner's change and key handlers (OnChange, OnKeyDown) are kept apart from the edit's own
// handling and run after it. Without OnBuildItems the edit is a plain edit.
#include <QLineEdit>
#include <QStringList>

#include <functional>

class QKeyEvent;

class TKorpSmartEdit : public QLineEdit {
  Q_OBJECT
 public:
  explicit TKorpSmartEdit(QWidget* parent = nullptr);

  bool AutoComplete = true;
  // The candidates in the owner's order; the first one is the completion. The owner fills it
  // from OnBuildItems.
  QStringList& Items() { return items_; }
  const QStringList& Items() const { return items_; }

  // Asked to fill Items for a text (Items is empty when it is called).
  std::function<void(TKorpSmartEdit* sender, const QString& searchString)> OnBuildItems;
  // The owner's handlers: after every change of the text (after the completion), and at every
  // key press before the edit handles the key.
  std::function<void(TKorpSmartEdit* sender)> OnChange;
  std::function<void(TKorpSmartEdit* sender, QKeyEvent* event)> OnKeyDown;

  // The text Items was last built for.
  const QString& LastSearchText() const { return lastSearchText_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void TextChanged();

  QStringList items_;
  QString lastSearchText_;
  bool lastKeyCompletes_ = false;
  bool completing_ = false;
};

// Whether a key press may complete: a key that types an ASCII letter or digit, any key of the
// numeric keypad, or a function key. Never space, Backspace, Delete, the cursor keys,
// punctuation or accented letters.
bool SmartEditKeyCompletes(int key, bool keypad, const QString& text);
