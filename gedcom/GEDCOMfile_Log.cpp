// The import log, the one-time question whether unrecognised data become notes, and the
// skipping of unrecognised blocks.
#include "gedcom/GEDCOMfile_Internal.h"

#include "model/GEDCOMclasses_Date.h"
#include "model/Language.h"
#include "model/ShellServices.h"

namespace {
// Builds the lines of the import log and passes over blocks that no reader takes. A message is
// held as text numbers with their arguments and becomes words when it is formatted. The session
// methods put together a line with its number, its record and the fate of its data, hand it to the
// log and, where asked, go on to skip the block below. They share the current input line, the
// record set by EnterRecord and one stored answer on keeping unknown data as notes. The last
// functions check dates just read and report through the same log.
constexpr int KeepUnknownQuestion = 8530;
}

// Stores the number and its arguments unformatted. Number 0 is taken by raw text in Format, so it
// cannot stand for a language text here.
TLogText& TLogText::Add(std::int32_t number, std::vector<AnsiString> arguments) {
  pieces_.push_back(TPiece{number, std::move(arguments), {}});
  return *this;
}

TLogText& TLogText::AddRaw(AnsiView text) {
  if (!text.empty()) pieces_.push_back(TPiece{0, {}, AnsiString(text)});
  return *this;
}

AnsiString TLogText::Format() const {
  AnsiString text;
  for (const TPiece& piece : pieces_) {
    if (piece.number == 0) {
      text += piece.text;
      continue;
    }
    // Each "%s" in turn takes the next argument; an argument holding "%s" stays as it is.
    const AnsiString pattern = LangText(piece.number);
    // The search goes on in the pattern, not in the result: "a %s b %s" with "x" and "%s" gives "a
    // x b %s". Markers without an argument stay in the text, and surplus arguments are dropped.
    std::size_t from = 0;
    for (const AnsiString& argument : piece.arguments) {
      const std::size_t marker = pattern.find("%s", from);
      if (marker == AnsiString::npos) break;
      text.append(pattern, from, marker - from);
      text += argument;
      from = marker + 2;
    }
    text.append(pattern, from, AnsiString::npos);
  }
  return text;
}

AnsiString TImportLogLine::Text() const {
  AnsiString text = message.Format();
  text += ' ';
  text += tag.Format();
  text += ' ';
  AnsiString shownValue = value.Format();
  // The place grows from left to right, and each part brings its separator just when something
  // stands before it: line number, then ", " and the record, then "; " and the fate.
  AnsiString place;
  if (lineNumber != 0) place = TLogText(LogAtLine, {std::to_string(lineNumber)}).Format();
  if (!record.empty()) place += (place.empty() ? "" : ", ") + TLogText(LogInRecord, {record}).Format();
  if (fate != TLogFate::None)
    place += (place.empty() ? "" : "; ") + LangText(fate == TLogFate::KeptAsNote ? LogKeptAsNote : LogDropped);
  if (where || !place.empty()) shownValue += (shownValue.empty() ? "(" : " (") + place + ")";
  text += shownValue;
  return text;
}

void TImportLog::Add(int level, TImportLogLine line) {
  // A full log drops the line, yet the level is raised below, so the highest level also covers
  // messages that found no room.
  if (lines_.size() < MaxLines) lines_.push_back(std::move(line));
  RaiseLevel(level);
}

void TImportLog::Add(int level, TLogText message, TLogText tag, TLogText value) {
  TImportLogLine line;
  line.message = std::move(message);
  line.tag = std::move(tag);
  line.value = std::move(value);
  Add(level, std::move(line));
}

void TImportLog::Clear() {
  lines_.clear();
  highestLevel_ = 0;
}

std::vector<AnsiString> TImportLog::Lines() const {
  std::vector<AnsiString> lines;
  lines.reserve(lines_.size());
  for (const TImportLogLine& line : lines_) lines.push_back(line.Text());
  return lines;
}

AnsiString TImportLog::Text() const {
  AnsiString text;
  for (const TImportLogLine& line : lines_) {
    text += line.Text();
    text += '\n';
  }
  return text;
}

bool TGedcomReadSession::KeepUnknownAsNotes() {
  // 0 means not yet answered, 1 keep, 2 drop. A preset option spares the user the question, and
  // storing the answer keeps it the same for the whole session.
  if (keepUnknownAnswer_ == 0) {
    bool keep = options.keepUnknownAsNotes ? *options.keepUnknownAsNotes : ConfirmAction(KeepUnknownQuestion);
    keepUnknownAnswer_ = keep ? 1 : 2;
  }
  return keepUnknownAnswer_ == 1;
}

namespace {

// A log line keeps this much of a value (a BLOB or a long note line is not printed whole).
constexpr std::size_t LoggedValueLength = 200;

TLogText LoggedValue(AnsiView value) {
  // A value of 200 characters is shown whole; one of 201 shows its first 200, followed by a text
  // that gives the full size.
  if (value.size() <= LoggedValueLength) return value;
  TLogText shown(value.substr(0, LoggedValueLength));
  return shown.Add(LogCutValue, {std::to_string(value.size())});
}

}  // namespace

// Sets the record that later log lines name. The person is held as a pointer and its name is read
// at each log line, so it must stay alive until the next call, and a name read in the meantime
// already shows.
void TGedcomReadSession::EnterRecord(AnsiView tag, AnsiView identifier, TIndividual* person) {
  recordTag_ = AnsiString(tag);
  recordIdentifier_ = TrimText(identifier);
  recordPerson_ = person;
}

AnsiString TGedcomReadSession::RecordContext() const {
  if (recordTag_.empty()) return {};
  AnsiString text;
  if (!recordIdentifier_.empty() && recordIdentifier_.front() == '@') {
    text += recordIdentifier_;
    text += ' ';
  }
  text += recordTag_;
  if (recordPerson_) {
    // "Surname, Given names"; without a surname the given names alone.
    AnsiString name = TrimText(recordPerson_->GetListName());
    // A missing half of the name leaves its comma behind: ", Anna" becomes "Anna" and "Miller,"
    // becomes "Miller".
    if (!name.empty() && name.front() == ',') name = TrimText(AnsiView(name).substr(1));
    if (!name.empty() && name.back() == ',') name = TrimText(AnsiView(name).substr(0, name.size() - 1));
    if (!name.empty()) text += " " + name;
  }
  return text;
}

void TGedcomReadSession::LogImportMessage(int level, TLogText message, TLogText tag, AnsiView value,
                                          TRecordWithNotes* owner, bool skip) {
  // Line number 0 stands for no line: the log then gives none, and names the record just when
  // there is an owner or a skip.
  LogImportMessage(level, std::move(message), std::move(tag), value, owner, skip, 0);
}

void TGedcomReadSession::LogImportMessage(int level, TLogText message, TLogText tag, AnsiView value,
                                          TRecordWithNotes* owner, bool skip, std::uint64_t lineNumber) {
  // Called for its effect of settling the answer before it is read below. At level 0 nothing is
  // asked, and an answer given earlier still counts.
  if (owner && level > 0) KeepUnknownAsNotes();
  const bool asNote = owner && keepUnknownAnswer_ == 1;
  // The log line names the line, the record and what became of the data; a note made of
  // it keeps the value alone.
  TImportLogLine line;
  line.message = std::move(message);
  line.tag = std::move(tag);
  line.value = LoggedValue(value);
  line.lineNumber = lineNumber;
  if (lineNumber != 0 || owner || skip) line.record = RecordContext();
  if (asNote)
    line.fate = TLogFate::KeptAsNote;
  else if (owner || skip)
    line.fate = TLogFate::Dropped;
  // The tag must be formatted now, because the line is moved into the log next.
  const AnsiString noteText = asNote ? line.tag.Format() : AnsiString();
  log.Add(level, std::move(line));
  TNote* note = nullptr;
  if (asNote) {
    note = NewNote();
    // The note takes the whole value, while the log line may have cut it.
    note->text.push_back(TrimText(noteText) + " " + TrimText(value));
    owner->AddNote(note);
  }
  // Handing over the note lets the lines below the current one join it instead of starting a
  // second note.
  if (skip) SkipGEDCOMBlock(owner, note);
}

void TGedcomReadSession::LogCurrentLine(int level, TLogText message, TRecordWithNotes* owner, bool skip) {
  // Tag and value live in the line buffer, which the skip overwrites: copy them first.
  AnsiString tag(Line().tag), value(Line().value);
  LogImportMessage(level, std::move(message), tag, value, owner, skip, input_->LineNumber());
}

void TGedcomReadSession::LogCurrentLineAsOwnNote(int level, TLogText message) {
  AnsiString tag(Line().tag), value(Line().value);
  const bool noteText = Line().code == TagNOTE;
  const bool link = !TrimText(value).empty() && TrimText(value).front() == '@';
  // A link names a note record, which stays as it is; only the link has no place.
  const bool asNote = !link && KeepUnknownAsNotes();
  TImportLogLine line;
  line.message = std::move(message);
  line.tag = tag;
  line.value = LoggedValue(value);
  line.lineNumber = input_->LineNumber();
  line.record = RecordContext();
  line.fate = asNote ? TLogFate::KeptAsNote : TLogFate::Dropped;
  log.Add(level, std::move(line));
  if (asNote && noteText) {
    // ReadNote starts from the line that is still current and takes its continuation lines itself,
    // so no skip may follow.
    ReadNote(nullptr, nullptr);
    return;
  }
  TNote* note = nullptr;
  if (asNote) {
    note = NewNote();
    note->text.push_back(TrimText(tag) + " " + TrimText(value));
  }
  SkipGEDCOMBlock(nullptr, note);
}

void TGedcomReadSession::LogNotice(int level, TLogText message) {
  TImportLogLine line;
  line.message = std::move(message);
  line.tag = AnsiString(Line().tag);
  line.value = LoggedValue(Line().value);
  line.lineNumber = input_->LineNumber();
  line.record = RecordContext();
  // Sets no fate: the notice tells of a line whose reading goes on.
  line.where = true;
  log.Add(level, std::move(line));
}

double TGedcomReadSession::ReadCoordinate(double limit) {
  const double value = ParseGedcomCoordinate(Line().value);
  // -1000 stands for no coordinate and passes without a notice. With limit 90, a value of 95.5 is
  // logged and also comes back as -1000.
  if (value == -1000.0 || (value >= -limit && value <= limit)) return value;
  LogNotice(1, limit < 100 ? LogLatitudeOutOfRange : LogLongitudeOutOfRange);
  return -1000.0;
}

void TGedcomReadSession::SetFirstAddressValue(AnsiString& field, TRecordWithNotes* owner) {
  const AnsiView value = Line().value;
  // The first value wins. The same value again, even with blanks around it, passes silently; a
  // different one is logged.
  if (field.empty())
    field = AnsiString(value);
  else if (field != value && field != TrimView(value))
    LogCurrentLine(1, LogFurtherAddressValue, owner, false);
}

void TGedcomReadSession::SkipGEDCOMBlock(TRecordWithNotes* owner, TNote* note) {
  input_->Unread();
  input_->Next();
  const int head = Line().level;
  // Copied because NextInBlock replaces the current line, while the log line and the note are made
  // after it.
  AnsiString headTag(Line().tag), headValue(Line().value);
  const std::uint64_t headLine = input_->LineNumber();
  std::uint64_t skipped = 0;
  while (NextInBlock(head)) {
    // Logged at the first line below the head, so a block without such lines leaves neither a log
    // line nor a note here.
    if (skipped++ == 0) {
      TImportLogLine line;
      line.message = LogIgnoringBlock;
      line.tag = headTag;
      line.value = LoggedValue(headValue);
      line.lineNumber = headLine;
      line.record = RecordContext();
      line.fate = KeepUnknownAsNotes() ? TLogFate::KeptAsNote : TLogFate::Dropped;
      line.where = true;
      log.Add(1, std::move(line));
      if (KeepUnknownAsNotes() && !note) {
        note = NewNote();
        note->text.push_back(headTag + " " + headValue);
        if (owner) owner->AddNote(note);
      }
    }
    if (note) note->text.push_back(AnsiString(Line().tag) + " " + AnsiString(Line().value));
  }
  // Counts the lines below the head, not the head itself.
  linesSkipped_ += skipped;
}

namespace {

// A day that the month of a Gregorian or Julian date does not have ("31 FEB 1900").
bool ImpossibleDay(int day, int month, int year, bool bc, int calendar) {
  if (day == 0 || month < 1 || month > 12) return false;
  if (calendar != CalendarGregorian && calendar != CalendarJulian) return false;
  static constexpr int Days[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (day > Days[month - 1]) return true;
  // The table allows 29 days in February, so just that day needs the year. A year of 0 or before
  // Christ is not judged.
  if (month != 2 || day != 29 || year == 0 || bc) return false;
  // 29 FEB 1900 is impossible in the Gregorian calendar but valid in the Julian one, where 1900
  // divides by 4.
  const bool leap = calendar == CalendarJulian ? year % 4 == 0 : IsGregorianLeapYear(year);
  return !leap;
}

}  // namespace

void TGedcomReadSession::ReadDateValue(TDate& date, AnsiView value) {
  // At most one notice follows. A clear numeric date that was not read whole falls through to the
  // phrase notice.
  const bool whole = ParseGedcomDate(date, value);
  // Dates of numbers are named as such, so that the user sees how each was taken.
  const TNumericDateForm numeric = NumericDateForm(value);
  if (numeric == NumericClear && whole)
    LogNotice(1, LogNumericDateRead);
  else if (numeric == NumericAmbiguous && date.year != 0)
    LogNotice(1, LogNumericDateAmbiguous);
  else if (!whole)
    LogNotice(1, LogDateAsPhrase);
}

void TGedcomReadSession::CheckReadDate(const TDate& date) {
  // Needs the date's line to be current still, since the notices and the length test use it.
  if (ImpossibleDay(date.day, date.month, date.year, date.bc, date.calendar) ||
      ImpossibleDay(date.day2, date.month2, date.year2, date.bc2, date.calendar))
    LogNotice(1, LogDayNotInMonth);
  // A DATE line cannot go on in CONC lines: the writer cuts what the 250 characters of a
  // line after "DATE " do not hold.
  constexpr std::size_t LongestDate = 250 - 5;
  // Spares the formatting for values of up to 212 characters, as 212 + 32 is below 245.
  if (Line().value.size() + 32 < LongestDate) return;  // the written form is never much longer
  if (FormatGedcomDate(date).size() > LongestDate) LogNotice(1, LogValueTooLong);
}
