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

class TWitnesses : public TOwnList<TWitnessRecord> {
 public:
  TWitnesses();
  TWitnesses(TWitnesses&& other) noexcept;
  TWitnesses& operator=(TWitnesses&& other) noexcept = default;
  ~TWitnesses();
  // The number of witness lists in the process. None: no event of any tree has a witness and
  // no mirror event finds its record, so a walk over the links may leave the events out.
  static long Existing();
};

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
  std::unique_ptr<TXrefRecord> loadRecord;

  // An event is empty only when it carries nothing at all; kind 46 never is.
  bool IsEmpty() const override;

  // The fields few events have live in one block made on their first write. A read never
  // makes it: without the block the texts read empty and the pointers null. Writing an empty
  // text or a null where there is no block leaves it unmade.
  bool HasRareFields() const { return rareFields_ != nullptr; }
  const AnsiString& Temple() const { return rareFields_ ? rareFields_->temple.str() : TRareText::None(); }
  const AnsiString& Agency() const { return rareFields_ ? rareFields_->agency.str() : TRareText::None(); }
  const AnsiString& Cause() const { return rareFields_ ? rareFields_->cause.str() : TRareText::None(); }
  // The second text of an event line with a TYPE: for an attribute (whose description is its
  // value) the TYPE text; for other events (whose description is the TYPE) the value of the
  // event line ("1 EVEN Army service").
  const AnsiString& Detail() const { return rareFields_ ? rareFields_->detail.str() : TRareText::None(); }
  TAge* Age() const { return rareFields_ ? rareFields_->age.get() : nullptr; }
  TAge* HusbandAge() const { return rareFields_ ? rareFields_->husbandAge.get() : nullptr; }
  TAge* WifeAge() const { return rareFields_ ? rareFields_->wifeAge.get() : nullptr; }
  TAddress* Address() const { return rareFields_ ? rareFields_->address.get() : nullptr; }
  TWitnesses* Witnesses() const { return rareFields_ ? rareFields_->witnesses.get() : nullptr; }
  // Kind 46: the event the owner of this list witnesses.
  TEvent* LinkedEvent() const { return rareFields_ ? rareFields_->linkedEvent : nullptr; }
  // The place record without a name that holds the coordinates of an event whose file gave
  // coordinates but no place name (places are found by their name, which this one lacks).
  // It stands for the event's place only while the place text is empty; null otherwise.
  TLocation* NamelessPlace() const { return rareFields_ ? rareFields_->namelessPlace : nullptr; }

  void SetTemple(AnsiView text);
  // These two mark the tree modified when the text changes.
  void SetAgency(AnsiView text);
  void SetCause(AnsiView text);
  void SetDetail(AnsiView text);
  void SetAge(std::unique_ptr<TAge> value);
  void SetHusbandAge(std::unique_ptr<TAge> value);
  void SetWifeAge(std::unique_ptr<TAge> value);
  void SetAddress(std::unique_ptr<TAddress> value);
  void SetLinkedEvent(TEvent* event);
  void SetNamelessPlace(TLocation* place);
  // The age, address or witness list, made empty when the event has none.
  TAge& NeedAge();
  TAge& NeedHusbandAge();
  TAge& NeedWifeAge();
  TAddress& NeedAddress();
  TWitnesses& NeedWitnesses();
  int WitnessCount() const { return rareFields_ && rareFields_->witnesses ? rareFields_->witnesses->Count() : 0; }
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

 private:
  // The rare fields. An event that has the block mostly has one or two of them set, so the
  // texts stay one pointer each while empty.
  struct TRareFields {
    TRareText temple;
    TRareText agency;
    TRareText cause;
    TRareText detail;
    std::unique_ptr<TAge> age;
    std::unique_ptr<TAge> husbandAge;
    std::unique_ptr<TAge> wifeAge;
    std::unique_ptr<TAddress> address;
    std::unique_ptr<TWitnesses> witnesses;
    TEvent* linkedEvent = nullptr;
    TLocation* namelessPlace = nullptr;
  };
  TRareFields& NeedRareFields() {
    if (!rareFields_) rareFields_ = std::make_unique<TRareFields>();
    return *rareFields_;
  }

  std::unique_ptr<TRareFields> rareFields_;
};

#if defined(__linux__) && defined(__GLIBCXX__) && UINTPTR_MAX == UINT64_MAX
// A large file holds a few events per person, and the allocator rounds each event up to its
// next size class: at most 160 bytes keeps events in the 160-byte class instead of the 256-byte
// one. Fields that would push past it belong in the rare block.
static_assert(sizeof(TEvent) <= 160, "TEvent outgrows the allocator's 160-byte size class");
#endif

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
