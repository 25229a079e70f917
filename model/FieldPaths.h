#pragma once
// Field paths: the text addressing of record data that charts, filters and the content
// editor use (LASTNAME, BIRT.DATE, MARRIAGES[2].WIFE.FIRSTNAMES, SOURCES[1].PAGE). Each step
// is a TAG with an optional [INDEX]; the rest after the first "." goes to the record the TAG
// reaches. Every record class answers GetFieldText and (most) GetFieldCount; those are
// declared with the classes in the GEDCOMclasses headers and defined in FieldPaths.cpp.
//
// Layouts come from files, so paths are outside input: an index that is no whole number, or
// is 0 or less, raises EFieldPathError, the one error of field paths. Every caller catches it
// and takes the field as empty text with count 0 (FieldTextOrEmpty, FieldCountOrZero).
#include "model/AnsiString.h"

#include <cstdint>
#include <stdexcept>
#include <utility>

// A bad index in a field path.
class EFieldPathError : public std::runtime_error {
 public:
  enum Reason { NotANumber, OutOfRange, TooDeep };
  EFieldPathError(AnsiView index, Reason reason);
  const AnsiString& Index() const { return index_; }
  Reason GetReason() const { return reason_; }

 private:
  AnsiString index_;
  Reason reason_;
};

// The most steps a path may take (MARRIAGES.HUSB.MARRIAGES... of a crafted layout would
// otherwise go as deep as the stack); a longer path raises EFieldPathError (TooDeep), as a bad
// index does.
inline constexpr int MaxFieldPathSteps = 200;

// Takes one step of the paths followed on this thread for its lifetime: each field text or
// count that follows a path holds one; the step past MaxFieldPathSteps throws.
class TFieldPathStepGuard {
 public:
  TFieldPathStepGuard();
  ~TFieldPathStepGuard();
  TFieldPathStepGuard(const TFieldPathStepGuard&) = delete;
  TFieldPathStepGuard& operator=(const TFieldPathStepGuard&) = delete;
};

// The step that every class returns unchanged; the chart engine turns it into a line break.
inline constexpr AnsiView FieldNewLine = "<NEWLINE>";

struct TFieldPathStep {
  AnsiView tag;
  AnsiView index;  // "1" when the step has none
  AnsiView rest;
};

// Splits the first step off a path: TAG is the text before the first "." (the whole path
// when there is none or when it begins with a double quote, a quoted literal); INDEX the text
// between "[" and the first "]" of TAG (empty without "]"), "1" without "["; REST the text
// after the ".". The views point into `path`.
void SplitFieldPath(AnsiView path, AnsiView& tag, AnsiView& index, AnsiView& rest);
TFieldPathStep SplitFieldPath(AnsiView path);

// Removes every run from a "<" to the next ">" inclusive; a "<" without ">" after it stays.
AnsiString RemoveMarkup(AnsiView text);

// True when the path reaches a medium through a PICTURES step, so that its text is a picture
// reference "@file@". A text of any other path is only text, whatever it begins with.
bool IsPictureFieldPath(AnsiView path);

// The field text, or empty text when the path has a bad index.
template <class Record, class... Extra>
AnsiString FieldTextOrEmpty(Record& record, AnsiView path, Extra&&... extra) {
  try {
    return record.GetFieldText(path, std::forward<Extra>(extra)...);
  } catch (const EFieldPathError&) {
    return AnsiString();
  }
}

// The field count, or 0 when the path has a bad index.
template <class Record>
std::int32_t FieldCountOrZero(Record& record, AnsiView path) {
  try {
    return record.GetFieldCount(path);
  } catch (const EFieldPathError&) {
    return 0;
  }
}
