#pragma once
// Events and attributes of persons and families, the fixed table of the 52 event kinds, and
// the witnesses of an event.
#include "model/GEDCOMclasses_Base.h"
#include "model/GEDCOMclasses_Date.h"

#include <array>
#include <cstdint>
#include <memory>

// The event kinds: index into EventTags.
enum TEventKind : std::uint8_t {
  EventNone = 0,
  EventOther = 1,  // EVEN: the description is the kind's own name
  EventCensus = 2,
  EventAdoption = 3,
  EventBirth = 4,
  EventBurial = 6,
  EventBaptism = 7,
  EventChristening = 10,
  EventCremation = 13,
  EventDeath = 14,
  EventOccupation = 31,
  EventDivorce = 38,
  EventMarriage = 44,
  EventWitnessLink = 46,  // the witness's mirror of an event it takes part in
};
constexpr int EventKindCount = 52;

struct TEventTag {
  const char* tag;
  std::uint8_t rank;  // order of events on the same date (lower first)
};
extern const std::array<TEventTag, EventKindCount> EventTags;
// Language text of the name of an event kind: 9100 + kind.
constexpr int EventNameTextBase = 9100;
AnsiString EventKindName(int kind);

// The kind of a GEDCOM tag (0 when unknown). Like every tag table it answers for the longest
// stored prefix: BIRTH finds BIRT.
int EventTagIndex(AnsiView tag);

// Roles of a witness.
enum TWitnessRole : std::uint8_t {
  WitnessRoleText = 1,      // free role text
  WitnessGodparent = 2,     // GODPARENT
  WitnessOfMarriage = 3,    // WITNESS_OF_MARRIAGE
};

// A person taking part in an event: the witness, its mirror event of kind 46, and the person
// or family that owns the witnessed event.
struct TWitnessRecord {
  TIndividual* witness = nullptr;
  TEvent* linkEvent = nullptr;
  TRecordWithGUID* owner = nullptr;
  std::uint8_t roleKind = WitnessRoleText;
  AnsiString roleText;

  // Field paths (FieldPaths.h): "<NEWLINE>", PERSON.R and ROLE.
  AnsiString GetFieldText(AnsiView path) const;
};

class TWitnesses : public TOwnList<TWitnessRecord> {};

class TEvent : public TRecordWithMMandNotesAndSources {
 public:
  TEvent();
  explicit TEvent(int kind);
  // Frees what the event owns. Links to other records (witnesses and their mirror events)
  // are undone by UnlinkEvent before, which every delete path calls.
  ~TEvent() override;

  // The small fields first, so that they share one word (the two flags are one byte).
  std::uint8_t kind = EventNone;
  std::uint8_t restriction = 0;  // RESN: 0 none, 1 confidential, 2 locked, 3 privacy
  bool exportMark = false;
  bool preferred : 1 = false;
  // Read as "Y" without any other value ("1 DEAT Y"): the event is asserted and never empty.
  bool asserted : 1 = false;
  std::int32_t sequenceNumber = 0;
  TDate date;
  AnsiString place;
  AnsiString description;
  TRareText temple;
  std::unique_ptr<TAge> age;
  std::unique_ptr<TAge> husbandAge;
  std::unique_ptr<TAge> wifeAge;
  TRareText agency;
  TRareText cause;
  // The second text of an event line with a TYPE: for an attribute (whose description is its
  // value) the TYPE text; for other events (whose description is the TYPE) the value of the
  // event line ("1 EVEN Army service").
  TRareText detail;
  std::unique_ptr<TAddress> address;
  std::unique_ptr<TWitnesses> witnesses;
  TEvent* linkedEvent = nullptr;  // kind 46: the event the owner of this list witnesses
  std::unique_ptr<TXrefRecord> loadRecord;

  // An event is empty only when it carries nothing at all; kind 46 never is.
  bool IsEmpty() const override;

  void SetAgency(AnsiView text);
  void SetCause(AnsiView text);
  void NeedWitnesses();
  int WitnessCount() const { return witnesses ? witnesses->Count() : 0; }
  // For kind 46: the record in the linked event's witnesses whose link event is this one (the
  // last found); null otherwise.
  TWitnessRecord* GetWitnessRecord() const;
  // The date of the event, for kind 46 that of the linked event.
  const TDate& EffectiveDate() const;
  // One line for event lists: date, name or value, place.
  AnsiString GetDisplayText() const;
  // For kind 46: the role and the owner of the witnessed event.
  AnsiString GetWitnessLinkText() const;

  // Load records (GEDCOMclasses_Xref.h).
  TEventXREF* CreateXref(AnsiView identifier = {});
  TEventXREF* Xref() const;
  // Resolves and frees the load record; `owner` is the person or family of the event.
  void ResolveXrefs(TRecordWithGUID* owner);
  void FreeXref() { loadRecord.reset(); }

  // Field paths (FieldPaths.h); `owner` is the person the event belongs to (null for family
  // events), which CALCAGE needs. Both raise EFieldPathError for a bad index.
  AnsiString GetFieldText(AnsiView path, TIndividual* owner);
  std::int32_t GetFieldCount(AnsiView path);

  // Chart representations (not owned; told when the event is freed).
  void AddRep(TRecordRep* rep) {
    if (rep) NeedRareReps().AddRep(rep);
  }
  void RemoveRep(TRecordRep* rep) {
    if (TRecordReps* reps = RareReps()) reps->RemoveRep(rep);
  }
  const std::vector<TRecordRep*>& Reps() const;
};

// The events of a person or family; the list owns them.
class TEvents : public TOwnList<TEvent> {
 public:
  // Appends a new event of that kind and answers it.
  TEvent* AddNew(int kind);
  // The preferred event of that kind, else the first, else null.
  TEvent* FindByType(int kind) const;
  // Among the EVEN events with exactly that description: the preferred, else the first.
  TEvent* FindCustom(AnsiView description) const;
  // The n-th event of that kind, counted from 1 (n of 1 or less gives the first).
  TEvent* FindNthOfType(int kind, int n) const;
  void NormalizePreferred();
  void SortByDate();

  AnsiString GetPlace(int kind) const;
  const TDate* GetDate(int kind) const;
  AnsiString GetDateText(int kind) const;
  AnsiString GetDescription(int kind) const;
  // The convenience setters: make the event when a text is set, free it when it becomes
  // empty.
  void SetPlace(int kind, AnsiView text);
  void SetDateText(int kind, AnsiView text);
  void SetDescription(int kind, AnsiView text);

  // Unlinks the event (witnesses, mirror) and frees it.
  void DeleteEvent(TEvent* event);
};

// Undoes every link between the event and other records: each witness record is deleted and
// its mirror event is taken out of the witness's list and freed; a mirror event's record is
// taken out of the witnessed event. The event itself stays.
void UnlinkEvent(TEvent* event);

// Year, month, day comparison of two events for SortByDate (see TEvents::SortByDate).
int CompareEventsByDate(const TEvent* a, const TEvent* b);
