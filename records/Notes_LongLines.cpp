/*
 * Cuts long lines into pieces for display and later takes the cuts out again. The positions
 * BreakLongLines collects count in the returned text, added line ends included, and
 * JoinBrokenLines walks that list to rebuild the text.
 */
#include "records/Notes_LongLines.h"

QString BreakLongLines(const QString& text, qsizetype longest, std::vector<qsizetype>& breaks) {
  breaks.clear();
  // A length of 0 would divide by zero in the reserve below and keep the piece loop from
  // advancing.
  if (longest < 2) longest = 2;
  QString shown;
  shown.reserve(text.size() + text.size() / longest + 1);
  qsizetype lineStart = 0;
  while (lineStart <= text.size()) {
    qsizetype lineEnd = text.indexOf(QLatin1Char('\n'), lineStart);
    if (lineEnd < 0) lineEnd = text.size();
    qsizetype pieceStart = lineStart;
    while (lineEnd - pieceStart > longest) {
      // With longest 10 and a piece starting at 0, places 9 down to 6 are searched; a blank at 7
      // ends the piece at 8.
      qsizetype pieceEnd = pieceStart + longest;
      // A blank in the second half of the piece ends it there, the blank staying on the line.
      for (qsizetype at = pieceEnd - 1; at > pieceStart + longest / 2; --at) {
        if (text[at] == QLatin1Char(' ')) {
          pieceEnd = at + 1;
          break;
        }
      }
      shown.append(QStringView(text).mid(pieceStart, pieceEnd - pieceStart));
      breaks.push_back(shown.size());
      shown.append(QLatin1Char('\n'));
      pieceStart = pieceEnd;
    }
    shown.append(QStringView(text).mid(pieceStart, lineEnd - pieceStart));
    if (lineEnd < text.size()) shown.append(QLatin1Char('\n'));
    lineStart = lineEnd + 1;
  }
  return shown;
}

QString JoinBrokenLines(const QString& shown, const std::vector<qsizetype>& breaks) {
  QString text;
  text.reserve(shown.size());
  qsizetype from = 0;
  for (qsizetype at : breaks) {
    // A repeated position lies below `from` by then and is skipped.
    if (at < from || at >= shown.size() || shown[at] != QLatin1Char('\n')) continue;
    text.append(QStringView(shown).mid(from, at - from));
    from = at + 1;
  }
  text.append(QStringView(shown).mid(from));
  return text;
}
