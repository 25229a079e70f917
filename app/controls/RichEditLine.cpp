/*
 * Holds a QTextEdit to one line by repairing its document after each change instead of filtering
 * input. The constructor ties textChanged to TextChanged, which joins blocks, drops separators,
 * cuts the length, forces the format and restores the selection, in that order. The selection is
 * carried as two plain positions, adjusted at each removal, because the edits go through cursors
 * of their own.
 */
#include "app/controls/RichEditLine.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

TRichEditLine::TRichEditLine(QWidget* parent) : QTextEdit(parent) {
  setLineWrapMode(QTextEdit::NoWrap);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setTabChangesFocus(true);
  setAcceptRichText(true);
  document()->setDocumentMargin(2);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  connect(this, &QTextEdit::textChanged, this, [this] { TextChanged(); });
}

QSize TRichEditLine::sizeHint() const {
  // Font height 16, margin 2 and frame 1 give 16 + 4 + 2 = 22.
  const int height = fontMetrics().height() + 2 * static_cast<int>(document()->documentMargin()) + 2 * frameWidth();
  return {QTextEdit::sizeHint().width(), height};
}

QSize TRichEditLine::minimumSizeHint() const { return {20, sizeHint().height()}; }

void TRichEditLine::keyPressEvent(QKeyEvent* event) {
  // One line: Enter goes to the window (its default button), not into the text.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    event->ignore();
    return;
  }
  QTextEdit::keyPressEvent(event);
}

void TRichEditLine::TextChanged() {
  // The edits and format changes below emit textChanged again; the flag turns those nested calls
  // away.
  if (inChange_) return;
  inChange_ = true;
  QTextCursor cursor = textCursor();
  int start = cursor.selectionStart();
  int end = cursor.selectionEnd();
  // Remembers which end the caret was on, so that a selection made backwards stays backwards.
  const bool caretAtStart = cursor.position() == start;
  QTextDocument* doc = document();
  // Remove the line breaks between the blocks; each one before a selection end moves it back.
  while (doc->blockCount() > 1) {
    const QTextBlock second = doc->firstBlock().next();
    // A break takes one position, just before the next block. In "ab", "cd" the second block
    // starts at 3, so the break is at 2 and a caret at 4 moves to 3.
    const int breakPosition = second.position() - 1;
    QTextCursor join(doc);
    join.setPosition(breakPosition);
    join.setPosition(breakPosition + 1, QTextCursor::KeepAnchor);
    join.removeSelectedText();
    if (breakPosition < start) --start;
    if (breakPosition < end) --end;
  }
  // Other line separators a paste may bring.
  for (const QChar separator : {QChar(0x2028), QChar(0x2029), QChar('\n'), QChar('\r')}) {
    QTextCursor found = doc->find(QString(separator));
    while (!found.isNull()) {
      const int position = found.selectionStart();
      found.removeSelectedText();
      if (position < start) --start;
      if (position < end) --end;
      // Searches on from the same position, where the character after the removed one now stands.
      found = doc->find(QString(separator), position);
    }
  }
  // characterCount includes the final paragraph mark, hence the - 1. Separators are gone by now
  // and don't use up the limit.
  const int length = doc->characterCount() - 1;
  if (MaxLength > 0 && length > MaxLength) {
    QTextCursor cut(doc);
    cut.setPosition(MaxLength);
    cut.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    cut.removeSelectedText();
  }
  const int newLength = doc->characterCount() - 1;
  // The cut may have removed the text the selection stood in.
  start = std::clamp(start, 0, newLength);
  end = std::clamp(end, 0, newLength);
  if (newLength > 0 && ForcedAttributes != 0) {
    const QFont own = font();
    QTextCharFormat forced;
    // pointSizeF is negative for a font sized in pixels; 9 points then stand in.
    if (ForcedAttributes & caSize) forced.setFontPointSize(own.pointSizeF() > 0 ? own.pointSizeF() : 9);
    if (ForcedAttributes & caFace) forced.setFontFamilies({own.family()});
    if (ForcedAttributes & caColor) forced.setForeground(palette().color(QPalette::Text));
    if (ForcedAttributes & caBold) forced.setFontWeight(own.weight());
    if (ForcedAttributes & caItalic) forced.setFontItalic(own.italic());
    if (ForcedAttributes & caStrikeOut) forced.setFontStrikeOut(own.strikeOut());
    if (ForcedAttributes & caUnderline) forced.setFontUnderline(own.underline());
    QTextCursor all(doc);
    all.select(QTextCursor::Document);
    // Only where a character differs, so that an unchanged text is not touched.
    bool differs = false;
    for (QTextBlock block = doc->begin(); block.isValid() && !differs; block = block.next()) {
      for (auto it = block.begin(); !it.atEnd() && !differs; ++it) {
        const QTextCharFormat format = it.fragment().charFormat();
        const auto props = forced.properties();
        for (auto p = props.cbegin(); p != props.cend(); ++p) {
          // A property missing from the fragment gives an invalid value, which counts as a
          // difference.
          if (format.property(p.key()) != p.value()) {
            differs = true;
            break;
          }
        }
      }
    }
    // Merging sets just the forced properties; others, such as an unforced underline, stay.
    if (differs) all.mergeCharFormat(forced);
    // New typing continues in the forced format.
    QTextCharFormat typing = currentCharFormat();
    typing.merge(forced);
    setCurrentCharFormat(typing);
  }
  QTextCursor restored(doc);
  if (caretAtStart) {
    // The first call places the anchor, the second moves the caret.
    restored.setPosition(end);
    restored.setPosition(start, QTextCursor::KeepAnchor);
  } else {
    restored.setPosition(start);
    restored.setPosition(end, QTextCursor::KeepAnchor);
  }
  setTextCursor(restored);
  // Cleared before OnChange, so a change made there is handled in full and calls OnChange again.
  inChange_ = false;
  if (OnChange) OnChange();
}
