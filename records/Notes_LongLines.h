#pragma once
// A note's text as the note editor shows it: a very long line (a text pasted without line
// breaks, megabytes on one line) is shown as paragraphs of a bounded length, which the text
// control lays out quickly, and joined again when the note is stored. The breaks the editor
// adds are no line ends of the note.
#include <QString>

#include <vector>

// The longest paragraph the editor shows of one line of a note.
constexpr qsizetype NoteParagraphLength = 4000;

// The text with a line end after each piece of at most `longest` characters of a longer line
// (after the last blank of the piece's second half when it has one, so that words stay whole);
// `breaks` gets the positions of those added line ends in the returned text, ascending.
QString BreakLongLines(const QString& text, qsizetype longest, std::vector<qsizetype>& breaks);
// The text without the characters at `breaks` (ascending positions of added line ends); a
// position past the end or not holding a line end is passed over.
QString JoinBrokenLines(const QString& shown, const std::vector<qsizetype>& breaks);
