#pragma once
// A one-line rich text edit: line breaks typed or pasted are removed (the selection kept),
// the text is held to MaxLength characters, and the character attributes named in
// ForcedAttributes are put back to the field's own font after every change (the first-name
// field forces all but underline, which carries the call-name marks). Its change handling does
// not run again for the changes it makes itself; OnChange is told after each change.
#include <QTextEdit>

#include <functional>

enum TCharacterAttribute : unsigned {
  caBold = 1u << 0,
  caColor = 1u << 1,
  caFace = 1u << 2,
  caItalic = 1u << 3,
  caSize = 1u << 4,
  caStrikeOut = 1u << 5,
  caUnderline = 1u << 6,
  caProtected = 1u << 7,
};

class TRichEditLine : public QTextEdit {
  Q_OBJECT
 public:
  explicit TRichEditLine(QWidget* parent = nullptr);

  unsigned ForcedAttributes = 0;
  // 0: no limit.
  int MaxLength = 0;
  // Told after every change of the text (also changes made by the program).
  std::function<void()> OnChange;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void TextChanged();
  bool inChange_ = false;
};
