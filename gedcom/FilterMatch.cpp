/*
 * Decides whether a person meets a filter tree or a searched name. A name search splits the text
 * into words and strikes out those matched by one name text after another, stopping as soon as
 * none is left. The two visitor templates fix which texts are looked at, and both the plain
 * functions and TPreparedNameSearch go through them, so their answers agree. The prepared form
 * keeps the remaining words as bits instead of a list and remembers the bits of each name text.
 */
#include "gedcom/FilterMatch.h"

#include "model/FieldPaths.h"
#include "model/GEDCOMclasses.h"
#include "model/Numbers.h"
#include "model/StringSimplify.h"
#include "model/TextRoutines.h"

#include <vector>

namespace {

using Words = std::vector<AnsiString>;

// Removes the searched words that match a word of the name; answers whether any remain.
bool RemoveWordsOf(AnsiView name, Words& searched, int precision) {
  // With nothing to search for, the first text visited ends the search with a match, before any
  // name is split.
  if (searched.empty()) return false;
  Words words;
  SplitWords(name, words, precision);
  RemoveMatchedWords(words, searched);
  return !searched.empty();
}

int TitleEventKind() {
  static const int kind = EventTagIndex("TITL");
  return kind;
}

// Hands `leavesNone` each surname text that a surname search looks at, in order: the person's
// own, then as the options say the partners', the children's, the titles and the further
// names'; true as soon as one answers true (no searched word is left).
template <class LeavesNone>
bool VisitSearchedSurnameTexts(const TIndividual& individual, const TNameSearchOptions& options, LeavesNone&& leavesNone) {
  if (leavesNone(individual.LastName())) return true;
  if (options.partners) {
    for (const TFamily* family : individual.Families()) {
      // A person who is not the husband is taken for the wife, so the partner is the other side,
      // and null when that side is empty.
      const TIndividual* partner = family->husband == &individual ? family->wife : family->husband;
      if (partner && leavesNone(partner->LastName())) return true;
    }
  }
  if (options.children) {
    for (const TFamily* family : individual.Families()) {
      for (int i = 0; i < family->children.GetCount(); ++i) {
        const TIndividual* child = family->children.GetChild(i);
        if (child && leavesNone(child->LastName())) return true;
      }
    }
  }
  if (options.titles) {
    for (const TEvent* event : individual.events) {
      if (event->kind == TitleEventKind() && leavesNone(event->description)) return true;
    }
  }
  if (options.furtherNames) {
    for (const TName* name : individual.Names()) {
      if (leavesNone(name->lastName)) return true;
    }
  }
  return false;
}

// The same for a first-name search: the person's first names, then the further names'.
template <class LeavesNone>
bool VisitSearchedFirstNameTexts(const TIndividual& individual, const TNameSearchOptions& options,
                                 LeavesNone&& leavesNone) {
  if (leavesNone(individual.FirstNames())) return true;
  if (options.furtherNames) {
    for (const TName* name : individual.Names()) {
      if (leavesNone(name->firstNames)) return true;
    }
  }
  return false;
}

bool FieldNumberAtMost(TIndividual& individual, const TFilter& filter) {
  AnsiString field = FieldTextOrEmpty(individual, UpperCaseText(filter.Attribute));
  // A field that is no whole number counts as 0 and such a value as -1, so two unreadable texts
  // compare as 0 <= -1, which is false.
  return StrToIntDef(field, 0) <= StrToIntDef(filter.Value, -1);
}

bool FieldNumberAtLeast(TIndividual& individual, const TFilter& filter) {
  AnsiString field = FieldTextOrEmpty(individual, UpperCaseText(filter.Attribute));
  // The defaults are swapped here: two unreadable texts compare as -1 >= 0, which is again false.
  return StrToIntDef(field, -1) >= StrToIntDef(filter.Value, 0);
}

}  // namespace

TNameSearchOptions TNameSearchOptions::FromFlags(std::uint8_t flags, int precision) {
  // Flags 5 give partners and titles without children. The bits say nothing of further names,
  // which keep their default of true.
  TNameSearchOptions options;
  options.precision = precision;
  options.partners = (flags & 1) != 0;
  options.children = (flags & 2) != 0;
  options.titles = (flags & 4) != 0;
  return options;
}

bool SurnameMatches(const TIndividual& individual, AnsiView text, const TNameSearchOptions& options) {
  const int precision = options.precision;
  Words searched;
  SplitWords(text, searched, precision);
  // The list of searched words shrinks across the texts, so a search for two surnames can be met
  // by the person's own name and a partner's together.
  if (VisitSearchedSurnameTexts(individual, options,
                                [&](AnsiView name) { return !RemoveWordsOf(name, searched, precision); }))
    return true;
  return searched.empty();
}

bool FirstNamesMatches(const TIndividual& individual, AnsiView text, const TNameSearchOptions& options) {
  const int precision = options.precision;
  Words searched;
  SplitWords(text, searched, precision);
  if (VisitSearchedFirstNameTexts(individual, options,
                                  [&](AnsiView name) { return !RemoveWordsOf(name, searched, precision); }))
    return true;
  return searched.empty();
}

TPreparedNameSearch::TPreparedNameSearch(AnsiView text, const TNameSearchOptions& options)
    : text_(text), options_(options) {
  SplitWords(text, searched_, options.precision);
  prepared_ = searched_.size() <= 64;
  // Three words give the mask 7, binary 111. Shifting a 64-bit number by 64 is undefined, so
  // exactly 64 words get their full mask separately.
  if (prepared_) all_ = searched_.size() == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << searched_.size()) - 1;
}

// The answer depends only on the name text and the fixed searched words, so it stays valid for the
// life of the object. This const method fills the cache, so threads sharing one object need a lock
// around it.
std::uint64_t TPreparedNameSearch::Matched(AnsiView name) const {
  auto found = matched_.find(name);
  if (found != matched_.end()) return found->second;
  // A searched word goes when any word of the name matches it, whatever the other searched
  // words do, so the words that one name removes are the same whichever remain.
  Words words;
  SplitWords(name, words, options_.precision);
  std::uint64_t bits = 0;
  for (std::size_t k = 0; k < searched_.size(); ++k) {
    // Each searched word is tried alone; an emptied pattern means that it matched. If only the
    // first and third words match, bits is 5.
    Words pattern = {searched_[k]};
    RemoveMatchedWords(words, pattern);
    if (pattern.empty()) bits |= std::uint64_t{1} << k;
  }
  matched_.emplace(AnsiString(name), bits);
  return bits;
}

bool TPreparedNameSearch::SurnameMatches(const TIndividual& individual) const {
  // The leading colons pick the free function; without them the name would mean this member.
  if (!prepared_) return ::SurnameMatches(individual, text_, options_);
  // With three words left is 7; a last name matching the first word leaves 6, and a partner
  // matching the other two leaves 0, which ends the visit.
  std::uint64_t left = all_;
  if (VisitSearchedSurnameTexts(individual, options_, [&](AnsiView name) { return LeavesNone(left, name); }))
    return true;
  return left == 0;
}

bool TPreparedNameSearch::FirstNamesMatches(const TIndividual& individual) const {
  if (!prepared_) return ::FirstNamesMatches(individual, text_, options_);
  std::uint64_t left = all_;
  if (VisitSearchedFirstNameTexts(individual, options_, [&](AnsiView name) { return LeavesNone(left, name); }))
    return true;
  return left == 0;
}

bool TPreparedNameSearch::LeavesNone(std::uint64_t& left, AnsiView name) const {
  // Text without words starts at 0 and matches here without touching the cache, as RemoveWordsOf
  // does for an empty list.
  if (left == 0) return true;
  left &= ~Matched(name);
  return left == 0;
}

// Walks the filter tree by recursion, passing the same options down. "And" stops at the first
// subfilter that fails, "or" at the first that holds.
bool FilterMatchesIndividual(TIndividual& individual, const TFilter& filter, const TNameSearchOptions& options) {
  switch (filter.Operator) {
    case foNone:
      return true;
    case foAnd:
      for (std::size_t i = 0; i < filter.Subfilters.Count(); ++i) {
        if (!FilterMatchesIndividual(individual, *filter.Subfilters.GetItem(i), options)) return false;
      }
      return true;
    case foOr:
      for (std::size_t i = 0; i < filter.Subfilters.Count(); ++i) {
        if (FilterMatchesIndividual(individual, *filter.Subfilters.GetItem(i), options)) return true;
      }
      return false;
    case foNot: {
      const TFilter* first = filter.Subfilters.GetItem(0);
      return first && !FilterMatchesIndividual(individual, *first, options);
    }
    case foEqual:
    case foLike:
      // The name attributes are recognised only as written in capitals; any other spelling
      // reads the field of the same name, which compares exactly.
      if (filter.Attribute == "LASTNAME") return SurnameMatches(individual, filter.Value, options);
      if (filter.Attribute == "FIRSTNAMES") return FirstNamesMatches(individual, filter.Value, options);
      // The precision and the wildcards of a name search play no part here, not even for foLike.
      return FieldTextOrEmpty(individual, UpperCaseText(filter.Attribute)) == filter.Value;
    case foLessOrEqual:
      return FieldNumberAtMost(individual, filter);
    case foGreaterOrEqual:
      return FieldNumberAtLeast(individual, filter);
    default:
      return false;
  }
}
