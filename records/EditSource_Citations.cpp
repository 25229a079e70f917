/*
 * Gathers what an editor needs to show and change the citations of one source: the citations found
 * across the tree, the event and role choices for a citation, and the removal of one. The lists
 * are built anew on each call and sorted by their shown text in the current locale. A citation
 * entry carries raw pointers to the owning record and the citation, and that same pair is what the
 * removal takes. The tree keeps ownership, so entries naming a removed citation must be dropped or
 * rebuilt.
 */
#include "records/EditSource_Citations.h"

#include "model/GEDCOMclasses.h"
#include "model/Language.h"
#include "model/MergeSort.h"
#include "model/Platform.h"

#include <algorithm>
#include <memory>
#include <set>

namespace {

constexpr int TextAdditionalName = 5520;
constexpr int EditSourceCitationsTextOtherFunction = 9200;
constexpr int RecordedEventCodeCount = 45;

template <class Entry>
void EditSourceCitationsSortByText(std::vector<Entry>& entries) {
  // The sort is stable, so entries whose texts compare equal keep the order in which they were
  // added.
  const ILocale& locale = CurrentLocale();
  StableMergeSort(entries, [&locale](const Entry& a, const Entry& b) { return locale.CompareText(a.text, b.text, true); });
}

}  // namespace

// Walks persons, then families, then places, and yields one entry per citation, so an owner citing
// the source twice appears twice. A null tree or source gives an empty list.
std::vector<TSourceCitationEntry> SourceCitationList(TFamTree* tree, const TSource* source) {
  std::vector<TSourceCitationEntry> entries;
  if (!tree || !source) return entries;
  // The owner's name is made only for a list that cites the source: most records cite none.
  auto cites = [source](const TSourceCits& citations) {
    for (const TSourceCit* citation : citations)
      if (citation->source == source) return true;
    return false;
  };
  auto addList = [&](const TSourceCits& citations, TRecord* owner, const auto& text) {
    if (!cites(citations)) return;
    AnsiString shownBase = text();
    for (TSourceCit* citation : citations) {
      if (citation->source != source) continue;
      AnsiString shown = shownBase;
      // With a base text of "Miller" and page "12" the entry reads "Miller (12)"; without a page
      // it stays "Miller".
      if (!citation->page.empty()) shown += " (" + citation->page + ")";
      entries.push_back({shown, {owner, citation}});
    }
  };
  auto addEvents = [&](const TEvents& events, TRecord* owner, const auto& name) {
    for (const TEvent* event : events)
      addList(event->Citations(), owner, [&] { return name() + " - " + EventKindName(event->kind); });
  };
  for (TIndividual* person : tree->individuals) {
    auto name = [person] { return person->GetListName(); };
    addList(person->Citations(), person, name);
    auto nameText = [&] { return name() + " - " + LangText(TextAdditionalName); };
    // The owner stays the person although the list belongs to a name, because removal starts from
    // a record and searches its names itself.
    person->ForEachNameCitationList([&](const TSourceCits& citations) { addList(citations, person, nameText); });
    addEvents(person->events, person, name);
  }
  for (TFamily* family : tree->families) {
    auto name = [family] { return family->GetCoupleName(); };
    addList(family->Citations(), family, name);
    addEvents(family->events, family, name);
  }
  for (TLocation* place : tree->places) addList(place->Citations(), place, [place] { return place->name; });
  EditSourceCitationsSortByText(entries);
  return entries;
}

// Kinds recorded in the source narrow the choice: with 3 and 7 recorded, only those two are
// offered. With none recorded in 1 to 45, or no source, all 45 are.
std::vector<TCodeEntry> CitationEventCodes(const TSource* source, int citationCode) {
  std::set<int> recorded;
  if (source)
    for (const TSourceEvent* event : source->recordedEvents)
      if (event->kind >= 1 && event->kind <= RecordedEventCodeCount) recorded.insert(event->kind);
  std::vector<TCodeEntry> entries;
  for (int code = 1; code <= RecordedEventCodeCount; ++code)
    if (recorded.empty() || recorded.count(code)) entries.push_back({EventKindName(code), code});
  // Keeps the citation's present code selectable even when the source doesn't record it or it lies
  // above 45.
  if (citationCode > 0 &&
      std::none_of(entries.begin(), entries.end(), [&](const TCodeEntry& entry) { return entry.code == citationCode; }))
    entries.push_back({EventKindName(citationCode), citationCode});
  EditSourceCitationsSortByText(entries);
  // Inserted after sorting so that the blank choice, code 0, stays first.
  entries.insert(entries.begin(), TCodeEntry{AnsiString(), 0});
  return entries;
}

std::vector<TCodeEntry> CitationRoleEntries() {
  std::vector<TCodeEntry> entries = {
      {LangText(EditSourceCitationsTextOtherFunction), RoleText}, {LangText(5031), RoleChild},   {LangText(5000), RoleFather},
      {LangText(5001), RoleMother},            {LangText(5021), RoleHusband}, {LangText(5022), RoleWife},
      {LangText(5023), RoleSpouse},
  };
  EditSourceCitationsSortByText(entries);
  entries.insert(entries.begin(), TCodeEntry{AnsiString(), NoRoleCode});
  return entries;
}

int CitationRoleEntryIndex(const std::vector<TCodeEntry>& entries, int roleCode, AnsiView roleText) {
  // A free-text role without text counts as no match, although the list has an entry for that
  // code.
  if (roleCode == RoleText && roleText.empty()) return -1;
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (entries[i].code == roleCode) return static_cast<int>(i);
  return -1;
}

bool RemoveCitationFrom(TRecord* record, TSourceCit* citation, const std::function<void(TRecord* record)>& freeing) {
  if (!record || !citation) return false;
  std::unique_ptr<TSourceCit> owned;
  // One list owns the citation; should a damaged tree name it twice, the second list only
  // lets go of it, so that it is freed once.
  auto take = [&owned](std::unique_ptr<TSourceCit> taken) {
    if (!taken) return;
    if (owned)
      (void)taken.release();
    else
      owned = std::move(taken);
  };
  auto fromEvents = [&](TEvents& events) {
    for (TEvent* event : events) take(event->Citations().Extract(citation));
  };
  if (auto* holder = dynamic_cast<TRecordWithMMandNotesAndSources*>(record)) take(holder->Citations().Extract(citation));
  if (auto* person = dynamic_cast<TIndividual*>(record)) {
    fromEvents(person->events);
    // Starts at -1, so two additional names give the indices -1, 0 and 1.
    for (int nameIndex = -1; nameIndex < person->GetMoreNameCount(); ++nameIndex)
      take(person->RemoveNameCitation(nameIndex, citation));
  } else if (auto* family = dynamic_cast<TFamily*>(record)) {
    fromEvents(family->events);
  }
  if (!owned) return false;
  // Runs once the citation is out of its lists but before it is destroyed, so the callback can
  // still read it and let go of pointers to it.
  if (freeing) freeing(owned.get());
  owned.reset();
  MarkTreeModified();
  return true;
}
