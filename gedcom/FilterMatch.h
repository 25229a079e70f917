#pragma once
// What a filter string and a searched name mean for a person. The person selection, the mark
// commands and the person groups call these; they hold no state of their own.
#include "gedcom/LDAPfilter.h"
#include "model/AnsiString.h"

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

class TIndividual;

// The options of a person search.
struct TNameSearchOptions {
  // The level of name simplification (0 compares the words as typed, 1 to 3 ever coarser).
  int precision = 0;
  // Surnames: also the surnames of the person's partners, of the children of the person's
  // families, and the value texts of the person's title events.
  bool partners = true;
  bool children = true;
  bool titles = true;
  // Surnames and first names: also the person's further names. The person search always
  // has it on.
  bool furtherNames = true;

  // The options from the search window's option bits (1 partners, 2 children, 4 titles).
  static TNameSearchOptions FromFlags(std::uint8_t flags, int precision);
};

// True when every word of the searched text matches a word of the person's last name or,
// for the words that remain and as the options allow, of the partners' and children's last
// names, the titles and the last names of the further names. Words are split and simplified
// at the options' precision; searched words may hold "*", "." and "?". A text without words
// matches everyone.
bool SurnameMatches(const TIndividual& individual, AnsiView text, const TNameSearchOptions& options);

// The same for first names: the person's first names (call-name marks split words), then the
// first names of the further names.
bool FirstNamesMatches(const TIndividual& individual, AnsiView text, const TNameSearchOptions& options);

// SurnameMatches and FirstNamesMatches of one searched text for many persons, with the same
// answers: the searched words are split once, and which of them the words of a name match is
// worked out once for each distinct name text met.
class TPreparedNameSearch {
 public:
  TPreparedNameSearch(AnsiView text, const TNameSearchOptions& options);
  bool SurnameMatches(const TIndividual& individual) const;
  bool FirstNamesMatches(const TIndividual& individual) const;

 private:
  // The searched words, by their place in the text, that a word of the name matches.
  std::uint64_t Matched(AnsiView name) const;
  // Takes the searched words that the name matches out of `left`; true when none is left.
  bool LeavesNone(std::uint64_t& left, AnsiView name) const;

  AnsiString text_;
  TNameSearchOptions options_;
  std::vector<AnsiString> searched_;
  std::uint64_t all_ = 0;  // a bit for each searched word
  bool prepared_ = false;  // at most 64 words; more are matched as the plain functions do
  struct TTextHash {
    using is_transparent = void;
    std::size_t operator()(AnsiView text) const { return std::hash<AnsiView>{}(text); }
  };
  mutable std::unordered_map<AnsiString, std::uint64_t, TTextHash, std::equal_to<>> matched_;
};

// Whether the person meets the filter:
// - no operator (a failed parse) is true;
// - "&" holds when every subfilter holds (true without subfilters), "|" when one does (false
//   without subfilters), "!" when its first subfilter does not (false without one);
// - "=" and "~=" on the attribute exactly LASTNAME or FIRSTNAMES match names as above; on any
//   other attribute the field text of the upper-cased attribute must equal the value exactly;
// - "<=" compares the field text as a whole number (0 when it is none) with the value as a
//   whole number (-1 when it is none), ">=" the same with -1 and 0, so that a missing number
//   never matches. A number is the whole text: an optional sign and digits, nothing else.
// A field path with a bad index reads as empty text.
bool FilterMatchesIndividual(TIndividual& individual, const TFilter& filter, const TNameSearchOptions& options);
