/*
 * Converts between a text with marks and the underlining in a QTextEdit. Both directions go
 * through a plain text and a mask with one flag per character, which must stay equally long.
 * Showing paints the mask run by run over freshly set text; reading rebuilds text and mask from
 * the document's fragments and leaves placing the marks to MarkedFromUnderlined.
 */
#include "model/qt/UnderlineMarkedText.h"

#include "model/GEDCOMclasses_Individual.h"
#include "model/qt/AnsiQString.h"

#include <algorithm>
#include <vector>

#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

void ShowUnderlineMarkedText(AnsiView marked, QTextEdit* edit) {
  if (!edit) return;
  const TUnderlinedText shown = UnderlinedFromMarked(marked);
  const QTextCursor old = edit->textCursor();
  const int anchor = old.anchor(), position = old.position();
  const bool updates = edit->updatesEnabled();
  edit->setUpdatesEnabled(false);
  edit->setPlainText(AnsiToQString(shown.text));
  QTextCursor cursor(edit->document());
  QTextCharFormat underline, plain;
  underline.setFontUnderline(true);
  // Set explicitly, so that underlining already in the edit's character format does not remain on
  // unmarked runs.
  plain.setFontUnderline(false);
  // One character of the model text is one character of the edit (Windows-1252 maps into the
  // basic plane), so the mask indexes the edit's positions directly.
  const int length = static_cast<int>(shown.underlined.size());
  // Each pass formats one run of equal flags: a mask of 1 1 1 0 0 gives the runs 0 to 3 and 3 to
  // 5.
  for (int start = 0; start < length;) {
    int end = start;
    const bool on = shown.underlined[static_cast<std::size_t>(start)];
    while (end < length && shown.underlined[static_cast<std::size_t>(end)] == on) ++end;
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    cursor.mergeCharFormat(on ? underline : plain);
    start = end;
  }
  QTextCursor restored(edit->document());
  // The count includes the closing paragraph separator: five characters count as 6, so 5 is the
  // last valid position; an empty document gives 0.
  const int last = edit->document()->characterCount() - 1;
  // Anchor first, then position, which keeps the direction of the selection.
  restored.setPosition(std::min(anchor, last));
  restored.setPosition(std::min(position, last), QTextCursor::KeepAnchor);
  edit->setTextCursor(restored);
  edit->setUpdatesEnabled(updates);
}

AnsiString GetUnderlineMarkedText(const QTextEdit* edit) {
  if (!edit) return AnsiString();
  AnsiString text;
  std::vector<bool> underlined;
  for (QTextBlock block = edit->document()->begin(); block.isValid(); block = block.next()) {
    if (block != edit->document()->begin()) {
      // Paragraphs are joined by one blank that is never underlined, with its own flag in the
      // mask.
      text += ' ';
      underlined.push_back(false);
    }
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      if (!fragment.isValid()) continue;
      AnsiString piece = QStringToAnsi(fragment.text());
      text += piece;
      // The converted piece's length is used, not the fragment's, so mask and text stay in step.
      underlined.insert(underlined.end(), piece.size(), fragment.charFormat().fontUnderline());
    }
  }
  return MarkedFromUnderlined(text, underlined);
}
