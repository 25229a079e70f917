/*
 * Holds the behaviour of a single event and of a person's or family's list of events. Less common
 * fields sit in a separately allocated block that is made when first needed, so readers go through
 * accessors and writers through the Set and Need methods. A witness link is an event that mirrors
 * another one: its date and text come from the linked event and from that event's witness record,
 * and both sides point at each other. Those pointers must be cut with UnlinkEvent before an event
 * is freed, which DeleteEvent does. The list's setters by kind create, change or drop an event and
 * mark the tree modified.
 */
#include "model/GEDCOMclasses.h"
#include "model/GEDCOMclasses_Internal.h"

#include <algorithm>
#include <atomic>
#include <utility>

using namespace gedcom_classes;

// The position in the table is the event kind, so entries can't be reordered or inserted without
// changing the kind numbers. The number beside a tag is its rank among events whose dates compare
// equal: BIRT at position 4 has rank 1 and DEAT at position 14 has rank 9, so a birth and a death
// in the same year sort birth first.
const std::array<TEventTag, EventKindCount> EventTags = {{
    {"----", 0}, {"EVEN", 7}, {"CENS", 7}, {"ADOP", 2}, {"BIRT", 1}, {"BLES", 7}, {"BURI", 10},
    {"BAPM", 2}, {"BARM", 4}, {"BASM", 4}, {"CHR", 2},  {"CHRA", 7}, {"CONF", 4}, {"CREM", 10},
    {"DEAT", 9}, {"EMIG", 7}, {"FCOM", 3}, {"GRAD", 6}, {"IMMI", 7}, {"NATU", 7}, {"ORDN", 7},
    {"PROB", 10}, {"RETI", 8}, {"WILL", 8}, {"CAST", 1}, {"DSCR", 7}, {"EDUC", 5}, {"IDNO", 7},
    {"NATI", 7}, {"NCHI", 7}, {"NMR", 7},  {"OCCU", 7}, {"PROP", 7}, {"RELI", 7}, {"RESI", 7},
    {"SSN", 7},  {"TITL", 7}, {"ANUL", 9}, {"DIV", 9},  {"DIVF", 8}, {"ENGA", 1}, {"MARB", 2},
    {"MARC", 3}, {"MARL", 4}, {"MARR", 5}, {"MARS", 8}, {"---2", 7}, {"BAPL", 3}, {"CONL", 3},
    {"ENDL", 3}, {"SLGC", 3}, {"SLGS", 4},
}};

// Needs the name texts to be numbered in the same order as the kinds, without gaps; the kind is
// not range-checked here.
AnsiString EventKindName(int kind) { return Text(EventNameTextBase + kind); }



namespace {

// Built on the first call and kept for the rest of the run; the value stored for a tag is its
// position in EventTags, that is, the kind.
const TStringHashTable& EventTagTable() {
  static const std::unique_ptr<TStringHashTable> table = [] {
    auto built = std::make_unique<TStringHashTable>();
    for (int i = 0; i < EventKindCount; ++i)
      built->Add(EventTags[static_cast<std::size_t>(i)].tag, static_cast<TStringHashTable::Value>(i));
    return built;
  }();
  return *table;
}

}  // namespace

int EventTagIndex(AnsiView tag) { return static_cast<int>(EventTagTable().Lookup(tag)); }

// ---------------------------------------------------------------------------------------
// TEvent

TEvent::TEvent() = default;

TEvent::TEvent(int eventKind) : kind(static_cast<std::uint8_t>(eventKind)) {}

TEvent::~TEvent() {
  // The reps go first, while the event is still whole.
  if (TRecordReps* reps = RareReps()) reps->DetachAll();
}

// An event without reps answers with one shared empty vector, so the returned reference is valid
// in either case.
const std::vector<TRecordRep*>& TEvent::Reps() const {
  static const std::vector<TRecordRep*> none;
  TRecordReps* reps = RareReps();
  return reps ? reps->Reps() : none;
}

// SetEventField deletes an event once this answers true, so a new field that carries user data has
// to be tested here or it would be lost with the event. The preferred mark alone does not keep an
// event.
bool TEvent::IsEmpty() const {
  // A link has its content in the linked event, so its own blank fields say nothing about it.
  if (kind == EventWitnessLink) return false;
  if (asserted) return false;
  if (!DateShowsNothing(date)) return false;
  if (!place.empty() || !description.empty() || !Cause().empty() || !Temple().empty() || !Agency().empty() ||
      !Detail().empty() || NamelessPlace())
    return false;
  if (restriction != 0) return false;
  // TAge::IsEmpty ignores the qualifier, so CHILD with 0 years, months and days needs the extra
  // test, as does an age that kept only its text.
  for (const auto* ageValue : {Age(), HusbandAge(), WifeAge()})
    if (ageValue && (!ageValue->IsEmpty() || ageValue->qualifier != AgeExact || !ageValue->text.empty())) return false;
  if (NoteCount() > 0 || MediaCount() > 0 || WitnessCount() > 0 || CitationCount() > 0) return false;
  if (TAddress* address = Address(); address && !address->IsEmpty()) return false;
  return true;
}

// Clearing a field that was never set must not allocate the block, hence the test. Unlike
// SetAgency and SetCause, this does not mark the tree modified, so that is left to the caller.
void TEvent::SetTemple(AnsiView text) {
  if (rareFields_ || !text.empty()) NeedRareFields().temple = text;
}

void TEvent::SetAgency(AnsiView text) {
  if (Agency() == text) return;
  NeedRareFields().agency = text;
  MarkTreeModified();
}

void TEvent::SetCause(AnsiView text) {
  if (Cause() == text) return;
  NeedRareFields().cause = text;
  MarkTreeModified();
}

void TEvent::SetDetail(AnsiView text) {
  if (rareFields_ || !text.empty()) NeedRareFields().detail = text;
}

// Takes ownership and frees the previous age; null removes it.
void TEvent::SetAge(std::unique_ptr<TAge> value) {
  if (rareFields_ || value) NeedRareFields().age = std::move(value);
}

void TEvent::SetHusbandAge(std::unique_ptr<TAge> value) {
  if (rareFields_ || value) NeedRareFields().husbandAge = std::move(value);
}

void TEvent::SetWifeAge(std::unique_ptr<TAge> value) {
  if (rareFields_ || value) NeedRareFields().wifeAge = std::move(value);
}

void TEvent::SetAddress(std::unique_ptr<TAddress> value) {
  if (rareFields_ || value) NeedRareFields().address = std::move(value);
}

// The pointer does not own the event; UnlinkEvent resets it before either side goes away.
void TEvent::SetLinkedEvent(TEvent* event) {
  if (rareFields_ || event) NeedRareFields().linkedEvent = event;
}

void TEvent::SetNamelessPlace(TLocation* place) {
  if (rareFields_ || place) NeedRareFields().namelessPlace = place;
}

namespace {

// Asking for a part creates it, so code that only reads should use the plain accessors and test
// for null.
template <class T>
T& NeedEventPart(std::unique_ptr<T>& part) {
  if (!part) part = std::make_unique<T>();
  return *part;
}

}  // namespace

namespace {
std::atomic<long> existingWitnessLists{0};
}  // namespace

TWitnesses::TWitnesses() { ++existingWitnessLists; }
// The moved-from list still exists and will count itself down in its own destructor, so the new
// one has to be counted as well.
TWitnesses::TWitnesses(TWitnesses&& other) noexcept : TOwnList<TWitnessRecord>(std::move(other)) {
  ++existingWitnessLists;
}
TWitnesses::~TWitnesses() { --existingWitnessLists; }
long TWitnesses::Existing() { return existingWitnessLists.load(std::memory_order_relaxed); }

TAge& TEvent::NeedAge() { return NeedEventPart(NeedRareFields().age); }
TAge& TEvent::NeedHusbandAge() { return NeedEventPart(NeedRareFields().husbandAge); }
TAge& TEvent::NeedWifeAge() { return NeedEventPart(NeedRareFields().wifeAge); }
TAddress& TEvent::NeedAddress() { return NeedEventPart(NeedRareFields().address); }
TWitnesses& TEvent::NeedWitnesses() { return NeedEventPart(NeedRareFields().witnesses); }

// Finds the record by its back pointer in the linked event's witness list; null when this is no
// link, or no record names it. If several records did, the last would be taken.
TWitnessRecord* TEvent::GetWitnessRecord() const {
  TEvent* linked = LinkedEvent();
  if (kind != EventWitnessLink || !linked || !linked->Witnesses()) return nullptr;
  TWitnessRecord* found = nullptr;
  for (TWitnessRecord* record : *linked->Witnesses())
    if (record->linkEvent == this) found = record;
  return found;
}

// Lets a witness link sort and show with the date of the event it mirrors. The reference may point
// into that other event, so it must not be kept beyond the event's life.
const TDate& TEvent::EffectiveDate() const {
  if (kind == EventWitnessLink && LinkedEvent()) return LinkedEvent()->date;
  return date;
}

// Builds the role followed by the name of the person or couple that owns the witness record. A
// witness who is missing or whose sex letter is not F gets the godfather wording; other roles give
// the name alone.
AnsiString TEvent::GetWitnessLinkText() const {
  const TWitnessRecord* record = GetWitnessRecord();
  if (!record) return AnsiString();
  AnsiString text;
  switch (record->roleKind) {
    case WitnessRoleText:
      text = record->roleText + " ";
      break;
    case WitnessGodparent:
      text = Text(record->witness && record->witness->SexLetter() == "F" ? TextGodmother : TextGodfather) +
             " " + Text(TextWitnessOf) + " ";
      break;
    case WitnessOfMarriage:
      text = Text(TextMarriageWitness) + " " + Text(TextWitnessOf) + " ";
      break;
    default:
      break;
  }
  if (auto* person = dynamic_cast<const TIndividual*>(record->owner))
    text += StripUnderlineMarks(person->GetFullName());
  else if (auto* family = dynamic_cast<const TFamily*>(record->owner))
    text += family->GetCoupleName();
  return text;
}

// A birth with description "at home" and place "Rome" gives the date, a colon, the kind name, ":
// at home", the word for "in" and "Rome". A custom event shows its description in place of the
// kind name.
AnsiString TEvent::GetDisplayText() const {
  AnsiString text;
  if (kind == EventWitnessLink) {
    if (const TEvent* linked = LinkedEvent()) {
      text = DisplayDate(linked->date);
      if (!text.empty()) text += ": ";
    }
    text = TrimText(text + GetWitnessLinkText());
    return text;
  }
  text = DisplayDate(date);
  if (!text.empty()) text += ": ";
  if (kind == EventOther)
    text += description;
  else if (!description.empty())
    text += EventKindName(kind) + ": " + description;
  else
    text += EventKindName(kind);
  text = TrimText(text);
  if (!place.empty()) text += " " + Text(TextIn) + " " + place;
  return text;
}

// Cuts the links in both directions. For an event with witnesses, each record is dropped and its
// mirror event in the witness's list is freed; for a mirror, only the records naming it are
// removed and the linked event stays.
void UnlinkEvent(TEvent* event) {
  if (!event) return;
  if (TWitnesses* witnesses = event->Witnesses()) {
    // Runs backwards because each extraction shortens the list. The record is owned by this pass
    // and freed at its end.
    for (int i = witnesses->Count() - 1; i >= 0; --i) {
      std::unique_ptr<TWitnessRecord> record = witnesses->ExtractAt(i);
      TEvent* link = record->linkEvent;
      if (!link) continue;
      // The mirror no longer points here, whatever happens to it.
      link->SetLinkedEvent(nullptr);
      if (record->witness) record->witness->events.Extract(link).reset();
    }
  }
  if (event->kind == EventWitnessLink && event->LinkedEvent() && event->LinkedEvent()->Witnesses()) {
    TWitnesses& records = *event->LinkedEvent()->Witnesses();
    for (int i = records.Count() - 1; i >= 0; --i)
      if (records.GetItem(i)->linkEvent == event) records.Delete(i);
  }
  event->SetLinkedEvent(nullptr);
}

// ---------------------------------------------------------------------------------------
// TEvents

TEvent* TEvents::AddNew(int kind) { return Add(std::make_unique<TEvent>(kind)); }

// The preferred event of the kind wins, otherwise the first in list order; null when there is
// none. The getters and setters by kind below all work on this event.
TEvent* TEvents::FindByType(int kind) const {
  TEvent* first = nullptr;
  for (TEvent* event : *this) {
    if (event->kind != kind) continue;
    if (event->preferred) return event;
    if (!first) first = event;
  }
  return first;
}

TEvent* TEvents::FindCustom(AnsiView description) const {
  TEvent* first = nullptr;
  for (TEvent* event : *this) {
    if (event->kind != EventOther || event->description != description) continue;
    if (event->preferred) return event;
    if (!first) first = event;
  }
  return first;
}

// Counts from 1 in list order and ignores the preferred mark; n falls only on a matching kind, so
// n = 2 reaches 0 at the second match.
TEvent* TEvents::FindNthOfType(int kind, int n) const {
  if (n < 1) n = 1;
  for (TEvent* event : *this)
    if (event->kind == kind && --n == 0) return event;
  return nullptr;
}

// Leaves at most one preferred event per kind, the first one marked. With births 2 and 3 of three
// marked, only birth 2 keeps the mark.
void TEvents::NormalizePreferred() {
  // Without a preferred event there is nothing to change.
  if (std::none_of(begin(), end(), [](const TEvent* event) { return event->preferred; })) return;
  std::array<int, 256> counts{};
  std::array<bool, 256> havePreferred{};
  for (TEvent* event : *this) {
    ++counts[event->kind];
    if (event->preferred) {
      if (havePreferred[event->kind])
        event->preferred = false;
      else
        havePreferred[event->kind] = true;
    }
  }
  // The only event of its kind is found by FindByType without a mark, so the mark is dropped.
  for (TEvent* event : *this)
    if (counts[event->kind] == 1) event->preferred = false;
}

// Orders by date, then rank, kind and sequence number. A missing date part compares as equal, so
// "1900" and "5 MAR 1900" are decided by rank. A kind beyond the table borrows rank 0 from the
// first entry.
int CompareEventsByDate(const TEvent* a, const TEvent* b) {
  if (a == b) return 0;
  int byDate = CompareDates(a->EffectiveDate(), b->EffectiveDate());
  if (byDate != 0) return byDate;
  int rankA = EventTags[a->kind < EventKindCount ? a->kind : 0].rank;
  int rankB = EventTags[b->kind < EventKindCount ? b->kind : 0].rank;
  if (rankA != rankB) return rankA < rankB ? -1 : 1;
  if (a->kind != b->kind) return a->kind < b->kind ? -1 : 1;
  if (a->sequenceNumber != b->sequenceNumber) return a->sequenceNumber < b->sequenceNumber ? -1 : 1;
  return 0;
}

void TEvents::SortByDate() { Sort(CompareEventsByDate); }

AnsiString TEvents::GetPlace(int kind) const {
  TEvent* event = FindByType(kind);
  return event ? event->place : AnsiString();
}

// Points into the event itself, so it is valid only until that event is deleted; null when the
// kind is absent.
const TDate* TEvents::GetDate(int kind) const {
  TEvent* event = FindByType(kind);
  return event ? &event->date : nullptr;
}

AnsiString TEvents::GetDateText(int kind) const {
  TEvent* event = FindByType(kind);
  return event ? DisplayDate(event->date) : AnsiString();
}

AnsiString TEvents::GetDescription(int kind) const {
  TEvent* event = FindByType(kind);
  return event ? event->description : AnsiString();
}

// An event that is not in this list is left untouched. Unlinking comes first, while the event
// still exists, so that no mirror or witness record keeps a pointer to freed memory.
void TEvents::DeleteEvent(TEvent* event) {
  if (!event || !Contains(event)) return;
  UnlinkEvent(event);
  Extract(event).reset();
}

namespace {

// The common course of the convenience setters: make the event for a text, clear the field
// for no text and free the event when nothing is left in it.
template <class Has, class Store, class Clear>
void SetEventField(TEvents& events, int kind, bool textGiven, bool markOnStore, Has differs, Store store,
                   Clear clear) {
  TEvent* event = events.FindByType(kind);
  if (textGiven) {
    if (!event) {
      // A new event marks the tree at once, even when markOnStore is false.
      event = events.AddNew(kind);
      MarkTreeModified();
    }
    event->kind = static_cast<std::uint8_t>(kind);
    if (differs(*event)) {
      store(*event);
      if (markOnStore) MarkTreeModified();
    }
  } else if (event) {
    // The clear callback answers true only if there was something to remove, so clearing an
    // already blank field does not mark the tree by itself.
    if (clear(*event)) MarkTreeModified();
    // Clearing the last content removes the event too; the pointer is dead after this.
    if (event->IsEmpty()) {
      events.DeleteEvent(event);
      MarkTreeModified();
    }
  }
}

}  // namespace

// Trimmed before the test, so a text of blanks clears the place. The date and description setters
// take their text as given.
void TEvents::SetPlace(int kind, AnsiView text) {
  AnsiString value = TrimText(text);
  SetEventField(
      *this, kind, !value.empty(), true, [&](TEvent& e) { return e.place != value; },
      [&](TEvent& e) { e.place = value; },
      [](TEvent& e) {
        if (e.place.empty()) return false;
        e.place.clear();
        return true;
      });
}

// Compares with the displayed form, so entering the text already shown does not parse the date
// again.
void TEvents::SetDateText(int kind, AnsiView text) {
  SetEventField(
      *this, kind, !text.empty(), false, [&](TEvent& e) { return DisplayDate(e.date) != text; },
      // Parsing marks the tree when a number of the date changes.
      [&](TEvent& e) { e.date.SetText(text); },
      [](TEvent& e) {
        if (DateShowsNothing(e.date)) return false;
        // A fresh date also resets the qualifier, calendar and phrase, not just the numbers.
        e.date = TDate();
        return true;
      });
}

void TEvents::SetDescription(int kind, AnsiView text) {
  SetEventField(
      *this, kind, !text.empty(), true, [&](TEvent& e) { return e.description != text; },
      [&](TEvent& e) { e.description = AnsiString(text); },
      [](TEvent& e) {
        if (e.description.empty()) return false;
        e.description.clear();
        return true;
      });
}
