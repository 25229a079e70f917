#pragma once
// Call-name marks on a one-line rich text edit: the marked text is shown without its "_"
// marks with the call name underlined, and read back with the marks put in again.
#include "model/AnsiString.h"

class QTextEdit;

// Shows the text without marks, each run between two marks underlined (an open run to the
// end). The edit's selection is kept; it does not repaint while the text is rebuilt.
void ShowUnderlineMarkedText(AnsiView marked, QTextEdit* edit);
// The edit's text with "_" before every character where underlining starts or stops, and at
// the end when the last character is underlined.
AnsiString GetUnderlineMarkedText(const QTextEdit* edit);
