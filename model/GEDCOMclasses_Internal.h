#pragma once
// Helpers shared by the GEDCOMclasses_*.cpp files.
#include "model/TextRoutines.h"
#include "model/AnsiString.h"

class TDate;

namespace gedcom_classes {

// Language texts the records show.
enum TextNumber : int {
  TextIn = 5049,             // "in"
  TextUnknownPartner = 8100, // "unknown"
  TextNoTitle = 8110,        // "no title"
  TextStatusBase = 8120,     // 8120-8124 family status
  TextWitnessOf = 8204,      // "Witness of"
  TextGodfather = 9201,
  TextGodmother = 9202,
  TextMarriageWitness = 9203,
  TextNameKindBase = 9210,   // 9210-9213 kinds of further names
};

AnsiString Text(int number);
// The date as the user sees it.
AnsiString DisplayDate(const TDate& date);
// True when the date's display text is empty: an exact date without any part or phrase
// (every other qualifier shows its word). Decided on the value, not on the language.
bool DateShowsNothing(const TDate& date);
// Without the characters up to the blank at both ends (as the program trims).
// Every "/" a blank, then trimmed.
AnsiString SlashesToBlanks(AnsiView text);

}  // namespace gedcom_classes
