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

void TGedcomReadSession::LogImportMessage(int level, AnsiView message, AnsiView tag, AnsiView value,
                                          TRecordWithNotes* owner, bool skip) {
  log.Add(level, message, tag, value);
  TNote* note = nullptr;
  if (owner && level > 0) KeepUnknownAsNotes();
  if (owner && keepUnknownAnswer_ == 1) {
    note = NewNote();
    note->text.push_back(TrimText(tag) + " " + TrimText(value));
    owner->AddNote(note);
  }
  if (skip) SkipGEDCOMBlock(owner, note);
}

void TGedcomReadSession::LogImportMessage(int level, AnsiView message, AnsiView tag, AnsiView value,
                                          TRecordWithNotes* owner, bool skip, std::uint64_t lineNumber) {
  if (lineNumber == 0) {
    LogImportMessage(level, message, tag, value, owner, skip);
    return;
  }
  // The log line names the line; a note made of it keeps the value alone.
  log.Add(level, message, tag, AnsiString(value) + " (line " + std::to_string(lineNumber) + ")");
  TNote* note = nullptr;
  if (owner && level > 0) KeepUnknownAsNotes();
  if (owner && keepUnknownAnswer_ == 1) {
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
  AnsiString tag(Line().tag), value(Line().value);
  log.Add(level, message, tag, value + " (line " + std::to_string(input_->LineNumber()) + ")");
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
      log.Add(1, "Ignoring Block ", headTag, headValue + " (line " + std::to_string(headLine) + ")");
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

void TGedcomReadSession::CheckDateFitsItsLine(const TDate& date) {
  // A DATE line cannot go on in CONC lines: the writer cuts what the 250 characters of a
  // line after "DATE " do not hold.
  constexpr std::size_t LongestDate = 250 - 5;
  if (Line().value.size() + 32 < LongestDate) return;  // the written form is never much longer
  if (FormatGedcomDate(date).size() > LongestDate) LogNotice(1, "value too long for its line, cut when saved:");
}
