// The import log, the one-time question whether unrecognised data become notes, and the
// skipping of unrecognised blocks.
#include "gedcom/GEDCOMfile_Internal.h"

#include "model/ShellServices.h"

namespace {
constexpr int KeepUnknownQuestion = 8530;
}

void TImportLog::Add(int level, AnsiView message, AnsiView tag, AnsiView value) {
  if (lines_.size() < MaxLines) {
    AnsiString line;
    line.reserve(message.size() + tag.size() + value.size() + 2);
    line.append(message);
    line += ' ';
    line.append(tag);
    line += ' ';
    line.append(value);
    lines_.push_back(std::move(line));
  }
  RaiseLevel(level);
}

void TImportLog::Clear() {
  lines_.clear();
  highestLevel_ = 0;
}

AnsiString TImportLog::Text() const {
  AnsiString text;
  for (const AnsiString& line : lines_) {
    text += line;
    text += '\n';
  }
  return text;
}

bool TGedcomReadSession::KeepUnknownAsNotes() {
  if (keepUnknownAnswer_ == 0) {
    bool keep = options.keepUnknownAsNotes ? *options.keepUnknownAsNotes : ConfirmAction(KeepUnknownQuestion);
    keepUnknownAnswer_ = keep ? 1 : 2;
  }
  return keepUnknownAnswer_ == 1;
}

namespace {

// A log line keeps this much of a value (a BLOB or a long note line is not printed whole).
constexpr std::size_t LoggedValueLength = 200;

AnsiString LoggedValue(AnsiView value) {
  if (value.size() <= LoggedValueLength) return AnsiString(value);
  return AnsiString(value.substr(0, LoggedValueLength)) + "... (" + std::to_string(value.size()) + " characters)";
}

}  // namespace

void TGedcomReadSession::EnterRecord(AnsiView tag, AnsiView identifier, TIndividual* person) {
  recordTag_ = AnsiString(tag);
  recordIdentifier_ = TrimText(identifier);
  recordPerson_ = person;
}

AnsiString TGedcomReadSession::RecordContext() const {
  if (recordTag_.empty()) return {};
  AnsiString text = "in ";
  if (!recordIdentifier_.empty() && recordIdentifier_.front() == '@') {
    text += recordIdentifier_;
    text += ' ';
  }
  text += recordTag_;
  if (recordPerson_) {
    // "Surname, Given names"; without a surname the given names alone.
    AnsiString name = TrimText(recordPerson_->GetListName());
    if (!name.empty() && name.front() == ',') name = TrimText(AnsiView(name).substr(1));
    if (!name.empty() && name.back() == ',') name = TrimText(AnsiView(name).substr(0, name.size() - 1));
    if (!name.empty()) text += " " + name;
  }
  return text;
}

void TGedcomReadSession::LogImportMessage(int level, AnsiView message, AnsiView tag, AnsiView value,
                                          TRecordWithNotes* owner, bool skip) {
  LogImportMessage(level, message, tag, value, owner, skip, 0);
}

void TGedcomReadSession::LogImportMessage(int level, AnsiView message, AnsiView tag, AnsiView value,
                                          TRecordWithNotes* owner, bool skip, std::uint64_t lineNumber) {
  if (owner && level > 0) KeepUnknownAsNotes();
  const bool asNote = owner && keepUnknownAnswer_ == 1;
  // The log line names the line, the record and what became of the data; a note made of
  // it keeps the value alone.
  AnsiString where;
  if (lineNumber != 0) where = "line " + std::to_string(lineNumber);
  if (lineNumber != 0 || owner || skip) {
    if (AnsiString context = RecordContext(); !context.empty()) where += (where.empty() ? "" : ", ") + context;
  }
  if (asNote)
    where += where.empty() ? "kept as a note" : "; kept as a note";
  else if (owner || skip)
    where += where.empty() ? "dropped" : "; dropped";
  AnsiString logged = LoggedValue(value);
  if (!where.empty()) logged += (logged.empty() ? "(" : " (") + where + ")";
  log.Add(level, message, tag, logged);
  TNote* note = nullptr;
  if (asNote) {
    note = NewNote();
    note->text.push_back(TrimText(tag) + " " + TrimText(value));
    owner->AddNote(note);
  }
  if (skip) SkipGEDCOMBlock(owner, note);
}

void TGedcomReadSession::LogCurrentLine(int level, AnsiView message, TRecordWithNotes* owner, bool skip) {
  // Tag and value live in the line buffer, which the skip overwrites: copy them first.
  AnsiString tag(Line().tag), value(Line().value);
  LogImportMessage(level, message, tag, value, owner, skip, input_->LineNumber());
}

void TGedcomReadSession::LogNotice(int level, AnsiView message) {
  AnsiString tag(Line().tag);
  AnsiString where = "line " + std::to_string(input_->LineNumber());
  if (AnsiString context = RecordContext(); !context.empty()) where += ", " + context;
  log.Add(level, message, tag, LoggedValue(Line().value) + " (" + where + ")");
}

void TGedcomReadSession::SkipGEDCOMBlock(TRecordWithNotes* owner, TNote* note) {
  input_->Unread();
  input_->Next();
  const int head = Line().level;
  AnsiString headTag(Line().tag), headValue(Line().value);
  const std::uint64_t headLine = input_->LineNumber();
  std::uint64_t skipped = 0;
  while (NextInBlock(head)) {
    if (skipped++ == 0) {
      AnsiString where = "line " + std::to_string(headLine);
      if (AnsiString context = RecordContext(); !context.empty()) where += ", " + context;
      where += KeepUnknownAsNotes() ? "; kept as a note" : "; dropped";
      log.Add(1, "Ignoring Block ", headTag, LoggedValue(headValue) + " (" + where + ")");
      if (KeepUnknownAsNotes() && !note) {
        note = NewNote();
        note->text.push_back(headTag + " " + headValue);
        if (owner) owner->AddNote(note);
      }
    }
    if (note) note->text.push_back(AnsiString(Line().tag) + " " + AnsiString(Line().value));
  }
  linesSkipped_ += skipped;
}

namespace {

// A day that the month of a Gregorian or Julian date does not have ("31 FEB 1900").
bool ImpossibleDay(int day, int month, int year, bool bc, int calendar) {
  if (day == 0 || month < 1 || month > 12) return false;
  if (calendar != CalendarGregorian && calendar != CalendarJulian) return false;
  static constexpr int Days[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (day > Days[month - 1]) return true;
  if (month != 2 || day != 29 || year == 0 || bc) return false;
  const bool leap = calendar == CalendarJulian ? year % 4 == 0 : IsGregorianLeapYear(year);
  return !leap;
}

}  // namespace

void TGedcomReadSession::CheckReadDate(const TDate& date) {
  if (ImpossibleDay(date.day, date.month, date.year, date.bc, date.calendar) ||
      ImpossibleDay(date.day2, date.month2, date.year2, date.bc2, date.calendar))
    LogNotice(1, "day not in its month, kept as read:");
  // A DATE line cannot go on in CONC lines: the writer cuts what the 250 characters of a
  // line after "DATE " do not hold.
  constexpr std::size_t LongestDate = 250 - 5;
  if (Line().value.size() + 32 < LongestDate) return;  // the written form is never much longer
  if (FormatGedcomDate(date).size() > LongestDate) LogNotice(1, "value too long for its line, cut when saved:");
}
