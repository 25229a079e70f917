/*
 * Gathers the distinct values of one kind in a family tree (surnames, first names, attribute
 * texts, event types, witness roles, marriage types, islands), finds the persons behind one of
 * them, and renames, gives, removes or recases values across the tree. The mode number selects the
 * kind of value everywhere. CollectValues makes the entries, and PersonsOfEntry and RenameValue
 * later compare the tree's records with the text and object of such an entry, so it must come back
 * to them as collected, markers included. Island entries also point into the walk that collecting
 * filled, so that same vector belongs with them. Edits work directly on the persons, families and
 * witness records and set the tree's modified flag.
 */
#include "model/ValueIndex.h"

#include "model/GEDCOMclasses_Internal.h"
#include "model/Islands.h"
#include "model/Language.h"
#include "model/PersonOrder.h"
#include "model/Platform.h"
#include "model/TextRoutines.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <stdexcept>

namespace {

// Language texts of the witness roles.
constexpr int GodfatherText = 9201;
constexpr int GodmotherText = 9202;
constexpr int MarriageWitnessText = 9203;
constexpr int IslandPersonsText = 5821;
constexpr int IslandPersonText = 5010;

// The rows must stand in the order of the mode numbers, because ValueIndexMode takes row mode - 1:
// event types are mode 9 and therefore the ninth row.
const TValueIndexMode Modes[ValueIndexModeCount] = {
    {ValueModeSurnames, 1140, "LastNames", 5530, 0, 6},
    {ValueModeFirstNames, 1141, "FirstNames", 5531, 0, 6},
    {ValueModeOccupations, 1142, "Occupations", 5532, 31, 7},
    {ValueModeReligions, 1143, "Religions", 5533, 33, 7},
    {ValueModeNationalities, 1144, "Nationalities", 5534, 28, 7},
    {ValueModeEducations, 1145, "Educations", 5535, 26, 7},
    {ValueModeTitles, 1146, "Titles", 5536, 36, 7},
    {ValueModeIslands, 1147, "Islands", 5537, 0, 0},
    {ValueModeEventTypes, 5400, "EventTypes", 5538, 0, 0},
    {ValueModeWitnessRoles, 5500, "WitnessRoles", 5539, 0, 0},
    {ValueModeMarriageTypes, 5045, "MarriageTypes", 5540, 0, 0},
};

// The marker of the godparent entries by sex.
constexpr const char* MaleGodparentMarker = "|SM";
// RecordFitsRoleEntry recognizes a godmother entry by these last three characters, so the marker's
// length and the 3 used there must change together.
constexpr const char* FemaleGodparentMarker = "|SF";

// The case-sensitive sorted list of distinct entries the collection builds.
class TSortedEntries {
 public:
  explicit TSortedEntries(bool keepEmpty) : keepEmpty_(keepEmpty) {}
  // A binary search finds the first entry that is not less than the text. Inserting there keeps
  // the list sorted at all times, so no sort is needed at the end.
  void Insert(AnsiView text, int object) {
    if (text.empty() && !keepEmpty_) return;
    auto place = std::lower_bound(entries_.begin(), entries_.end(), text,
                                  [](const TValueEntry& entry, AnsiView key) { return AnsiView(entry.text) < key; });
    // The text alone decides what a duplicate is: the object of the first insertion stays and that
    // of a later one is dropped.
    if (place != entries_.end() && AnsiView(place->text) == text) return;
    TValueEntry entry;
    entry.text = AnsiString(text);
    entry.object = object;
    entries_.insert(place, std::move(entry));
  }
  // Moves the entries out, so it is called once, after the last Insert.
  std::vector<TValueEntry> Take() { return std::move(entries_); }

 private:
  bool keepEmpty_;
  std::vector<TValueEntry> entries_;
};

// A missing person counts as not female, so a godparent record without a linked witness falls
// under the godfather entry, both when collecting and when searching.
bool IsFemale(const TIndividual* person) { return person && person->sex == SexFemale; }

// The entry of a person's witness record in mode 10.
void InsertWitnessRole(TSortedEntries& entries, const TWitnessRecord& record) {
  switch (record.roleKind) {
    case WitnessGodparent:
      if (IsFemale(record.witness))
        entries.Insert(LangText(GodmotherText) + FemaleGodparentMarker, WitnessGodparent);
      else
        entries.Insert(LangText(GodfatherText) + MaleGodparentMarker, WitnessGodparent);
      break;
    case WitnessOfMarriage:
      entries.Insert(LangText(MarriageWitnessText) + StandardEntryMarker, WitnessOfMarriage);
      break;
    default:
      // Every other role kind is listed by its free text and gets the object WitnessRoleText;
      // RecordFitsRoleEntry folds the kinds in the same way.
      entries.Insert(record.roleText, WitnessRoleText);
      break;
  }
}

// The entry of an event in mode 9. `listed` remembers the standard kinds put in already, so
// that the kind's text is made once, not once per event.
void InsertEventKind(TSortedEntries& entries, const TEvent* event, std::array<bool, EventKindCount>& listed) {
  const int kind = event->kind;
  // Link events only lead to witness records, which mode 10 lists by role.
  if (kind == EventWitnessLink) return;
  if (kind == EventOther) {
    // The object 1 marks free text, so IsStandardEntry does not take a description that happens to
    // contain the marker for a standard kind.
    entries.Insert(event->description, 1);
  } else if (kind < 0 || kind >= EventKindCount || !listed[static_cast<std::size_t>(kind)]) {
    // Only kinds inside the array can be remembered. For a kind outside it the text is made for
    // each such event, and Insert drops the repetition.
    if (kind >= 0 && kind < EventKindCount) listed[static_cast<std::size_t>(kind)] = true;
    entries.Insert(EventKindName(kind) + StandardEntryMarker, kind);
  }
}

// An empty marriage type is listed as EmptyValueText, so that it can be seen and chosen.
// MarriageValueOf turns the entry back into the stored empty text before anything is compared or
// written.
AnsiString MarriageEntryText(const AnsiString& value) { return value.empty() ? AnsiString(EmptyValueText) : value; }
AnsiString MarriageValueOf(AnsiView entryText) {
  return entryText == EmptyValueText ? AnsiString() : AnsiString(entryText);
}

// Kinds of mode 9 whose entry lists the partners of the families that hold them too.
bool ListsFamilyPartners(int kind) {
  // For other kinds PersonsOfEntry lists only the persons who hold the event themselves.
  return kind == 1 || kind == 2 || kind == 34 || (kind >= 37 && kind <= 45) || kind == 51;
}

// Whether a witness record belongs to the mode-10 entry.
bool RecordFitsRoleEntry(const TWitnessRecord& record, const TValueEntry& entry) {
  const int roleKind = entry.object;
  // Without this folding, a record of some other role kind would be listed by its text but would
  // never be found again from its entry.
  const int recordKind =
      record.roleKind == WitnessGodparent || record.roleKind == WitnessOfMarriage ? int{record.roleKind} : int{WitnessRoleText};
  if (recordKind != roleKind) return false;
  if (roleKind == WitnessRoleText) return record.roleText == entry.text;
  if (roleKind == WitnessGodparent) {
    // The size is tested first because size() - 3 would wrap around for a shorter text.
    const bool femaleEntry = entry.text.size() >= 3 && entry.text.compare(entry.text.size() - 3, 3, FemaleGodparentMarker) == 0;
    return femaleEntry == IsFemale(record.witness);
  }
  // For a marriage witness the kind alone decides; the entry's text comes from the language table
  // and is not stored in the record.
  return true;
}

// Calls visit(record) for every witness record that the person holds (through its link events).
template <class Visit>
void ForEachHeldWitnessRecord(const TIndividual* person, Visit&& visit) {
  for (const TEvent* event : person->events) {
    if (event->kind != EventWitnessLink) continue;
    // A link event without a record is passed over, so visit can rely on a real record.
    if (TWitnessRecord* record = event->GetWitnessRecord()) visit(*record);
  }
}

int EventKindOfMode(int mode) { return ValueIndexMode(mode).eventKind; }

}  // namespace

// Raises std::out_of_range for a mode outside 1 to ValueIndexModeCount. CollectValues and
// PersonsOfEntry call it first just for this check, so a wrong mode stops them before they do any
// work.
const TValueIndexMode& ValueIndexMode(int mode) {
  if (mode < 1 || mode > ValueIndexModeCount) throw std::out_of_range("value index mode " + std::to_string(mode));
  return Modes[mode - 1];
}

bool IsStandardEntry(const TValueEntry& entry) {
  return entry.object != 1 && entry.text.rfind(StandardEntryMarker) != AnsiString::npos;
}

AnsiString ValueEntryShownText(const TValueEntry& entry) {
  if (!IsStandardEntry(entry)) return entry.text;
  // Cuts at the last marker, so an earlier occurrence inside the text itself stays visible.
  return entry.text.substr(0, entry.text.rfind(StandardEntryMarker));
}

std::vector<TValueEntry> CollectValues(TFamTree& tree, int mode, std::vector<TIndividual*>* islandWalk) {
  ValueIndexMode(mode);
  if (mode == ValueModeIslands) {
    std::vector<TValueEntry> entries;
    const AnsiString persons = LangText(IslandPersonsText);
    const AnsiString person = LangText(IslandPersonText);
    // Islands bypass the sorted list: two islands of 3 persons have the same text but must stay
    // two entries, told apart by their first person and walk start.
    for (const TIsland& island : FindIslands(tree, islandWalk)) {
      TValueEntry entry;
      entry.text = std::to_string(island.count) + " " + (island.count == 1 ? person : persons);
      entry.firstIndividual = island.firstIndividual;
      entry.count = island.count;
      entry.walkStart = island.walkStart;
      entries.push_back(std::move(entry));
    }
    return entries;
  }
  // A person without surname or an attribute without value is no value of its own.
  TSortedEntries entries(!ValueModeEditsPersons(mode));
  const int kind = EventKindOfMode(mode);
  // Shared by the pass over the persons and the one over the families, so a kind that occurs in
  // both has its text made once.
  std::array<bool, EventKindCount> listedKinds{};
  for (const TIndividual* person : tree.individuals) {
    switch (mode) {
      case ValueModeSurnames:
        entries.Insert(person->LastName(), 0);
        for (const TName* name : person->Names()) entries.Insert(name->lastName, 0);
        break;
      case ValueModeFirstNames:
        entries.Insert(person->FirstNames(), 0);
        for (const TName* name : person->Names()) entries.Insert(name->firstNames, 0);
        break;
      case ValueModeEventTypes:
        for (const TEvent* event : person->events) InsertEventKind(entries, event, listedKinds);
        break;
      case ValueModeWitnessRoles:
        ForEachHeldWitnessRecord(person, [&](const TWitnessRecord& record) { InsertWitnessRole(entries, record); });
        break;
      // Marriage types are stored only in the families' events, which are read after this loop.
      case ValueModeMarriageTypes:
        break;
      default:
        for (const TEvent* event : person->events)
          if (event->kind == kind) entries.Insert(event->description, 0);
        break;
    }
  }
  if (mode == ValueModeEventTypes || mode == ValueModeMarriageTypes) {
    for (const TFamily* family : tree.families) {
      for (const TEvent* event : family->events) {
        if (mode == ValueModeEventTypes)
          InsertEventKind(entries, event, listedKinds);
        else if (event->kind == EventMarriage)
          entries.Insert(event->description.empty() ? AnsiView(EmptyValueText) : AnsiView(event->description), 0);
      }
    }
  }
  return entries.Take();
}

void SortValuesForDisplay(std::vector<TValueEntry>& entries, int mode) {
  // Islands keep the order in which FindIslands delivered them.
  if (mode == ValueModeIslands) return;
  const ILocale& locale = CurrentLocale();
  // The entries arrive in byte order. The stable sort keeps that order among texts the locale
  // treats as equal, so the display order does not vary from call to call.
  std::stable_sort(entries.begin(), entries.end(), [&](const TValueEntry& a, const TValueEntry& b) {
    return locale.CompareText(a.text, b.text, true) < 0;
  });
}

std::vector<TValueEntry> ValueIndexEntries(TFamTree& tree, int mode, std::vector<TIndividual*>* islandWalk) {
  std::vector<TValueEntry> entries = CollectValues(tree, mode, islandWalk);
  SortValuesForDisplay(entries, mode);
  return entries;
}

std::vector<TIndividual*> PersonsOfEntry(TFamTree& tree, int mode, const TValueEntry& entry,
                                         const std::vector<TIndividual*>* islandWalk) {
  ValueIndexMode(mode);
  std::vector<TIndividual*> persons;
  if (mode == ValueModeIslands) {
    const std::size_t count = static_cast<std::size_t>(std::max(entry.count, 0));
    // The walk is used only if it still fits the entry: the start lies inside it, enough persons
    // follow, and the same person stands at the start. With 10 persons in the walk and a start of
    // 7, a count of 3 fits and takes positions 7 to 9, while 4 does not. Subtracting instead of
    // adding start and count keeps the test free of overflow. Otherwise the island is walked anew,
    // provided the tree still holds its first person; if not, the list stays empty.
    if (islandWalk && entry.firstIndividual && entry.walkStart < islandWalk->size() &&
        count <= islandWalk->size() - entry.walkStart && (*islandWalk)[entry.walkStart] == entry.firstIndividual) {
      const auto from = islandWalk->begin() + static_cast<std::ptrdiff_t>(entry.walkStart);
      persons.assign(from, from + static_cast<std::ptrdiff_t>(count));
    } else if (entry.firstIndividual && tree.individuals.Contains(entry.firstIndividual)) {
      persons = IslandPersons(tree, entry.firstIndividual);
    }
    SortPersonsByListName(persons);
    return persons;
  }
  // Each person is looked at once below; its visited flag tells the partners' pass whether
  // the person is listed already.
  auto add = [&](TIndividual* person) {
    // The marks are not cleared on return, so whoever uses islandMark next has to reset it first.
    if (!person || person->islandMark) return;
    person->islandMark = true;
    persons.push_back(person);
  };
  const int kind = EventKindOfMode(mode);
  // An entry of free text stands for EventOther and is matched by its description; a standard
  // entry is matched by its kind alone. Outside mode 9 the value is not used.
  const int entryKind = mode == ValueModeEventTypes ? (IsStandardEntry(entry) ? entry.object : EventOther) : 0;
  auto eventFits = [&](const TEvent* event) {
    return event->kind == entryKind && (entryKind != EventOther || event->description == entry.text);
  };
  for (TIndividual* person : tree.individuals) {
    // Clears a mark left by earlier work, which would otherwise make add skip the person. All
    // marks are fresh before the partners' pass below, since this loop visits every person first.
    person->islandMark = false;
    bool fits = false;
    switch (mode) {
      case ValueModeSurnames:
        fits = person->LastName() == entry.text;
        for (const TName* name : person->Names()) fits = fits || name->lastName == entry.text;
        break;
      case ValueModeFirstNames:
        fits = person->FirstNames() == entry.text;
        for (const TName* name : person->Names()) fits = fits || name->firstNames == entry.text;
        break;
      case ValueModeEventTypes:
        for (const TEvent* event : person->events) fits = fits || eventFits(event);
        break;
      case ValueModeWitnessRoles:
        ForEachHeldWitnessRecord(person, [&](const TWitnessRecord& record) {
          fits = fits || RecordFitsRoleEntry(record, entry);
        });
        break;
      case ValueModeMarriageTypes:
        break;
      default:
        for (const TEvent* event : person->events)
          fits = fits || (event->kind == kind && event->description == entry.text);
        break;
    }
    if (fits) add(person);
  }
  // These events belong to a family, so both partners are listed. A partner who was already found
  // through an event of their own is marked and not added twice, and a missing partner is skipped
  // by add.
  if (mode == ValueModeMarriageTypes || (mode == ValueModeEventTypes && ListsFamilyPartners(entryKind))) {
    const AnsiString marriageValue = MarriageValueOf(entry.text);
    for (TFamily* family : tree.families) {
      bool fits = false;
      for (const TEvent* event : family->events) {
        if (mode == ValueModeEventTypes)
          fits = fits || eventFits(event);
        else
          fits = fits || (event->kind == EventMarriage && event->description == marriageValue);
      }
      if (!fits) continue;
      add(family->husband);
      add(family->wife);
    }
  }
  SortPersonsByListName(persons);
  return persons;
}

// The text the rename starts from, without markers. RenameValue compares the new text with it, so
// leaving the preset unchanged counts as no rename.
AnsiString RenamePresetText(int mode, const TValueEntry& entry) {
  if (mode == ValueModeMarriageTypes) return MarriageEntryText(MarriageValueOf(entry.text));
  if (mode == ValueModeWitnessRoles || mode == ValueModeEventTypes) return ValueEntryShownText(entry);
  return entry.text;
}

bool RenameValue(TFamTree& tree, int mode, const TValueEntry& entry, AnsiView newText) {
  // Event types are refused here even if the mode allows renaming; they are changed through
  // ChangeEventKind.
  if (!ValueModeRenames(mode) || mode == ValueModeEventTypes) return false;
  if (newText == RenamePresetText(mode, entry)) return false;
  TCurrentTreeScope current(&tree);
  bool changed = false;
  const AnsiString& old = entry.text;
  switch (mode) {
    case ValueModeSurnames:
    case ValueModeFirstNames: {
      const bool surname = mode == ValueModeSurnames;
      // Further-name parts are stored as the main name's setters store them.
      const AnsiString value = gedcom_classes::SlashesToBlanks(newText);
      for (TIndividual* person : tree.individuals) {
        if ((surname ? person->LastName() : person->FirstNames()) == old) {
          if (surname)
            person->SetLastName(value);
          else
            person->SetFirstNames(value);
          changed = true;
        }
        for (TName* name : person->Names()) {
          AnsiString& part = surname ? name->lastName : name->firstNames;
          if (part != old) continue;
          part = value;
          changed = true;
        }
      }
      break;
    }
    case ValueModeWitnessRoles:
      for (TIndividual* person : tree.individuals) {
        ForEachHeldWitnessRecord(person, [&](TWitnessRecord& record) {
          if (!RecordFitsRoleEntry(record, entry)) return;
          // A renamed standard role becomes free text: a godparent record loses its kind, and the
          // next collection lists it under the new text without a marker.
          record.roleKind = WitnessRoleText;
          record.roleText = AnsiString(newText);
          changed = true;
        });
      }
      break;
    case ValueModeMarriageTypes: {
      const AnsiString oldValue = MarriageValueOf(old);
      const AnsiString newValue = MarriageValueOf(newText);
      // Different texts can mean the same stored value. Renaming the EmptyValueText entry to an
      // empty text passes the preset test above, yet both sides are empty here and nothing is
      // written.
      if (oldValue == newValue) return false;
      for (TFamily* family : tree.families) {
        for (TEvent* event : family->events) {
          if (event->kind != EventMarriage || event->description != oldValue) continue;
          event->description = newValue;
          changed = true;
        }
      }
      break;
    }
    default: {
      const int kind = EventKindOfMode(mode);
      for (TIndividual* person : tree.individuals) {
        for (TEvent* event : person->events) {
          if (event->kind != kind || event->description != old) continue;
          event->description = AnsiString(newText);
          changed = true;
        }
      }
      break;
    }
  }
  // A rename that matched no record leaves the modified flag as it was.
  if (changed) tree.SetModified(true);
  return changed;
}

bool EventKindCanBeChanged(int kind) {
  // None of the kinds in ListsFamilyPartners is among these, which fits ChangeEventKind: it walks
  // the persons' events and leaves the families' events alone.
  return (kind >= 3 && kind <= 33) || kind == 35 || kind == 36 || (kind >= 47 && kind <= 50);
}

// The object is an event kind only in entries of mode 9, so only those may be passed.
bool CanChangeEventKind(const TValueEntry& entry) { return IsStandardEntry(entry) && EventKindCanBeChanged(entry.object); }

bool ChangeEventKind(TFamTree& tree, int oldKind, int newKind, AnsiView typeText) {
  if (!EventKindCanBeChanged(oldKind)) return false;
  // A link event must lead to a witness record, so an ordinary event cannot be turned into one; no
  // kind and numbers beyond the table are refused as well.
  if (newKind <= EventNone || newKind >= EventKindCount || newKind == EventWitnessLink) return false;
  bool changed = false;
  for (TIndividual* person : tree.individuals) {
    for (TEvent* event : person->events) {
      if (event->kind != oldKind) continue;
      event->kind = static_cast<std::uint8_t>(newKind);
      // The old description is not kept: EventOther takes the given type text, and each other kind
      // starts with an empty description.
      event->description = newKind == EventOther ? AnsiString(typeText) : AnsiString();
      changed = true;
    }
  }
  if (changed) tree.SetModified(true);
  return changed;
}

// Does nothing without a person or in a mode that does not edit persons. Names have their slashes
// replaced first, because GEDCOM uses slashes to set off the surname within a name; attribute
// values are passed on unchanged.
void GiveValue(TFamTree& tree, TIndividual* person, int mode, AnsiView value) {
  if (!person || !ValueModeEditsPersons(mode)) return;
  TCurrentTreeScope current(&tree);
  if (mode == ValueModeSurnames)
    person->AddLastName(gedcom_classes::SlashesToBlanks(value));
  else if (mode == ValueModeFirstNames)
    person->AddFirstNames(gedcom_classes::SlashesToBlanks(value));
  else
    person->AddAttribute(EventKindOfMode(mode), value);
  tree.SetModified(true);
}

void RemoveValue(TFamTree& tree, TIndividual* person, int mode, AnsiView value) {
  if (!person || !ValueModeEditsPersons(mode)) return;
  TCurrentTreeScope current(&tree);
  if (mode == ValueModeSurnames)
    person->RemoveLastName(value);
  else if (mode == ValueModeFirstNames)
    person->RemoveFirstNames(value);
  else
    person->RemoveAttribute(EventKindOfMode(mode), value);
  // Set whether or not the person held the value.
  tree.SetModified(true);
}

void RemoveValueFromAll(TFamTree& tree, int mode, AnsiView value) {
  if (!ValueModeEditsPersons(mode)) return;
  TCurrentTreeScope current(&tree);
  TValueEntry entry;
  entry.text = AnsiString(value);
  // PersonsOfEntry returns a finished list of its own, so removing values while going through it
  // does not disturb the search. Only the entry's text matters in these modes, which is why its
  // other fields keep their defaults.
  for (TIndividual* person : PersonsOfEntry(tree, mode, entry)) RemoveValue(tree, person, mode, value);
  tree.SetModified(true);
}

bool ConvertNameCase(TFamTree& tree, int mode, TCaseConversion conversion) {
  if (!ValueModeConvertsCase(mode)) return false;
  TCurrentTreeScope current(&tree);
  auto convert = [conversion](AnsiView text) {
    switch (conversion) {
      case CaseToUpper:
        return UpperCaseText(text);
      case CaseToLower:
        return LowerCaseText(text);
      // Any conversion other than upper or lower case gives title case.
      default:
        return CapitalizeWords(text);
    }
  };
  const bool surname = mode == ValueModeSurnames;
  bool changed = false;
  for (TIndividual* person : tree.individuals) {
    const AnsiString& main = surname ? person->LastName() : person->FirstNames();
    // Converted into a separate string before the setter runs, because main may refer to the very
    // text the setter replaces; it is not read afterwards.
    AnsiString converted = convert(main);
    if (converted != main) {
      changed = true;
      if (surname)
        person->SetLastName(converted);
      else
        person->SetFirstNames(converted);
    }
    for (TName* name : person->Names()) {
      AnsiString& part = surname ? name->lastName : name->firstNames;
      // Slashes are replaced here too, so a further name that contains one counts as changed even
      // if its case was already right.
      AnsiString value = gedcom_classes::SlashesToBlanks(convert(part));
      if (value == part) continue;
      part = std::move(value);
      changed = true;
    }
  }
  // The flag is set even if every name already had the wanted case; only the returned value tells
  // whether something changed.
  tree.SetModified(true);
  return changed;
}
