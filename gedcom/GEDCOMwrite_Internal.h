#pragma once
// The line writer of the GEDCOM writer and the record writer that uses it.
#include "gedcom/GEDCOMwrite.h"

#include <functional>
#include <string_view>
#include <vector>

namespace gedcom_write {

// Longest text of one line after the level and its blank.
constexpr std::size_t MaxLineText = 250;
// Length of the pieces of CONC and CONT lines.
constexpr std::size_t PieceLength = 70;

// The length of the next piece of `rest` to write where `limit` characters are wanted and at
// most `maxLength` fit. The split never falls next to a blank or tab, since other programs
// trim lines (a piece may be shorter than the limit, or longer when a run of blanks leaves no
// other place); only a run of blanks longer than the line is split inside.
std::size_t NextPieceLength(AnsiView rest, std::size_t limit, std::size_t maxLength);

// Splits a text at its line breaks (CR LF, CR or LF; each one break) into lines.
std::vector<AnsiView> SplitAtLineBreaks(AnsiView text);

// Lines with CR LF into a buffer that is handed on in large blocks.
class TGedcomLineWriter {
 public:
  using Sink = std::function<void(std::string_view)>;
  // Without a sink everything stays in the buffer (Text()).
  explicit TGedcomLineWriter(Sink sink = {});

  // The record that cut values are reported for.
  void SetRecord(AnsiView record) { record_ = AnsiString(record); }

  // "level tag".
  void Line(int level, AnsiView tag);
  // "level tag value". A value (and every CONC or CONT piece) that begins with "@" or holds
  // "@@" is written with every "@" doubled, so it never reads as a pointer and reads back as
  // it was. A value too long for the line goes on in CONC lines; line breaks
  // start CONT lines where the reader keeps them as line breaks of the value, and become
  // blanks elsewhere. Only the values that GEDCOM does not let continue (DATE, TIME, AGE,
  // SEX, _UID, RIN) are cut, and reported.
  void Line(int level, AnsiView tag, AnsiView value);
  // "level tag pointer" for the identifiers this writer gives.
  void PointerLine(int level, AnsiView tag, AnsiView pointer);
  // "level identifier tag" for level-0 records.
  void RecordLine(AnsiView identifier, AnsiView tag);
  // The first line after the tag, the further lines as CONT, each in CONC pieces of 70;
  // nothing for no lines. Line breaks inside a line start CONT lines too.
  void Text(int level, AnsiView tag, const std::vector<AnsiString>& lines);
  // Every line as CONT (and CONC pieces) at the level.
  void ContinuedLines(int level, const std::vector<AnsiString>& lines);
  // A CONT line of a value that may hold line breaks (each becomes a CONT line of its own).
  void ContinuedLine(int level, AnsiView line);

  const std::vector<TGedcomCutValue>& CutValues() const { return cut_; }
  // Hands the rest of the buffer to the sink.
  void Flush();
  // The buffer (without sink).
  const AnsiString& Buffer() const { return buffer_; }

 private:
  void Begin(int level);
  void End();
  // Writes `value` as `tag` line (or CONT) and its further CONC pieces.
  void PiecedLine(int level, AnsiView tag, AnsiView value);
  // The line "level head value" with the value escaped, then its further CONC pieces at
  // `concLevel`: the first piece near `firstLimit` characters (at most `firstMax`), the others
  // near `limit`.
  void WritePieces(int level, AnsiView head, AnsiView value, std::size_t firstLimit, std::size_t firstMax,
                   std::size_t limit, int concLevel);
  // The same with pieces as long as the line allows.
  void LongLine(int level, AnsiView tag, AnsiView value);

  Sink sink_;
  AnsiString buffer_;
  std::size_t lineStart_ = 0;  // where the line being written begins in the buffer
  AnsiString record_;
  AnsiString scratch_;
  std::vector<TGedcomCutValue> cut_;
};

// Writes the records of a tree (see WriteGEDCOM).
void WriteTree(TFamTree& tree, AnsiView fileName, const TGedcomWriteOptions& options,
               TGedcomLineWriter& out);

}  // namespace gedcom_write
