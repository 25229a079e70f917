#pragma once
// The value index: the distinct values of one kind found in a family tree (surnames, first
// names, occupations, religions, nationalities, educations, titles, event kinds, witness
// roles, marriage values) or its islands, the persons that carry an entry, and the changes
// made to a value everywhere. The windows that show it stay thin and call these.
#include "model/GEDCOMclasses.h"

#include <cstddef>
#include <vector>

// The modes of the value index.
enum TValueIndexModeNumber : int {
  ValueModeSurnames = 1,
  ValueModeFirstNames = 2,
  ValueModeOccupations = 3,
  ValueModeReligions = 4,
  ValueModeNationalities = 5,
  ValueModeEducations = 6,
  ValueModeTitles = 7,
  ValueModeIslands = 8,
  ValueModeEventTypes = 9,
  ValueModeWitnessRoles = 10,
  ValueModeMarriageTypes = 11,
};
constexpr int ValueIndexModeCount = 11;

struct TValueIndexMode {
  int mode;
  int titleText;          // caption and heading
  const char* placeName;  // the remembered window place
  int emptyText;          // shown while the list is empty
  int eventKind;          // modes 3-7: the kind of the events that hold the value, else 0
  int dragTag;            // 6 for names, 7 for attribute values, 0 without dragging
};

// The row of a mode 1..11; raises std::out_of_range for any other.
const TValueIndexMode& ValueIndexMode(int mode);

// Modes in which the window gives and removes values and adds and removes persons.
inline bool ValueModeEditsPersons(int mode) { return mode >= 1 && mode <= 7; }
// Modes in which an entry can be renamed.
inline bool ValueModeRenames(int mode) { return (mode >= 1 && mode <= 7) || (mode >= 9 && mode <= 11); }
// Modes with the case conversion.
inline bool ValueModeConvertsCase(int mode) { return mode == 1 || mode == 2; }

// The marker that follows the entries of the standard kinds in modes 9 and 10.
inline constexpr const char* StandardEntryMarker = "|S";
// The text of the empty marriage value.
inline constexpr const char* EmptyValueText = "<empty>";

// One entry of the value list. `object`: 0 in modes 1-7 and 11; in mode 9 the event kind of a
// standard entry, 1 for a user-defined one; in mode 10 the role kind (1 a free role text,
// 2 godparent, 3 marriage witness). Mode 8: the island's first individual.
struct TValueEntry {
  AnsiString text;
  int object = 0;
  TIndividual* firstIndividual = nullptr;  // mode 8
  int count = 0;                           // mode 8: persons of the island
  std::size_t walkStart = 0;               // mode 8: where the island's persons begin in the walk
};

// The entry's text as shown: without the marker of modes 9 and 10.
AnsiString ValueEntryShownText(const TValueEntry& entry);
// True for the entries of modes 9 and 10 that carry the marker ("Standard").
bool IsStandardEntry(const TValueEntry& entry);

// Collects the entries of a mode in one pass over the tree. Modes other than 8 give every
// text once, in case-sensitive byte order (modes 1-7 leave out the empty text); mode 8 gives
// the islands largest first and, with `islandWalk`, every person in the order of the island
// walk (FindIslands), which PersonsOfEntry takes in place of a walk of its own.
std::vector<TValueEntry> CollectValues(TFamTree& tree, int mode, std::vector<TIndividual*>* islandWalk = nullptr);
// The display order: the locale's comparison without regard to case; entries that compare
// equal keep their case-sensitive order. Mode 8 keeps its order.
void SortValuesForDisplay(std::vector<TValueEntry>& entries, int mode);
// CollectValues, then SortValuesForDisplay.
std::vector<TValueEntry> ValueIndexEntries(TFamTree& tree, int mode, std::vector<TIndividual*>* islandWalk = nullptr);

// The persons that carry the entry, each once, ordered by list name (the locale's comparison
// without regard to case). Overwrites the persons' visited flags (islandMark). In mode 8 the
// persons are those of `islandWalk` from the entry's walkStart when it is given and still
// holds the island's first individual there (the walk must be of the tree as it is now);
// otherwise the island is walked again.
std::vector<TIndividual*> PersonsOfEntry(TFamTree& tree, int mode, const TValueEntry& entry,
                                         const std::vector<TIndividual*>* islandWalk = nullptr);

// The text the rename question is preset with: "<empty>" in mode 11 for the empty value, the
// text before the marker in mode 10.
AnsiString RenamePresetText(int mode, const TValueEntry& entry);
// Renames the entry's value everywhere (modes 1-7, 10, 11). Nothing changes when the new text
// equals the preset. Every change marks the tree modified; answers whether anything changed.
bool RenameValue(TFamTree& tree, int mode, const TValueEntry& entry, AnsiView newText);

// Mode 9: the kinds whose events only persons carry, which the kind change accepts.
bool EventKindCanBeChanged(int kind);
// True when the mode-9 entry is a standard entry of such a kind.
bool CanChangeEventKind(const TValueEntry& entry);
// Every own event of every person of kind `oldKind` gets `newKind` and as value text
// `typeText` for the other events (kind 1), else an empty value text. Nothing for kinds the
// change does not accept. Answers whether an event changed.
bool ChangeEventKind(TFamTree& tree, int oldKind, int newKind, AnsiView typeText);

// Gives the person the value (modes 1-7): a surname or first names through the person's
// add functions, an event of the mode's kind with the value unless the person has one.
void GiveValue(TFamTree& tree, TIndividual* person, int mode, AnsiView value);
// Removes the value from the person (modes 1-7): surname and first names through the
// person's remove functions (a variation takes the place of a removed main name), every own
// event of the kind with the value.
void RemoveValue(TFamTree& tree, TIndividual* person, int mode, AnsiView value);
// Removes the value from every person that carries it.
void RemoveValueFromAll(TFamTree& tree, int mode, AnsiView value);

enum TCaseConversion : int { CaseToUpper = 0, CaseToLower = 1, CaseToCapitalInitials = 2 };
// Modes 1 and 2: the main surname or first names of every person, and the same part of
// every further name, in upper case, lower case or with capital initials (the Windows-1252
// tables). Answers whether a name changed.
bool ConvertNameCase(TFamTree& tree, int mode, TCaseConversion conversion);
