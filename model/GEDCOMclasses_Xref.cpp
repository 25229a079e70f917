// Load records and the end of a load.
#include "model/GEDCOMclasses_Xref.h"

#include "model/GEDCOMclasses_Internal.h"
#include "model/Numbers.h"
#include "model/TextRoutines.h"

#include <algorithm>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <unordered_set>

using namespace gedcom_classes;

namespace {

AnsiString NamelessPlaceKey(float latitude, float longitude, AnsiView postalCode);
AnsiString NamelessPlaceKey(const TLocation& place) {
  return NamelessPlaceKey(place.latitude, place.longitude, place.postalCode);
}

// Places have no identifier index of their own; while the end of a load runs, the places
// with a load record are indexed here (the first of equal identifiers wins, as in the linear
// search), and the places by name, so that resolving events stays linear.
struct TPlaceLookup {
  TStringHashTable byIdentifier;
  std::unordered_map<AnsiString, TLocation*> byName;
  // The places without a name by their coordinates and postal code.
  std::unordered_map<AnsiString, TLocation*> namelessByCoordinates;

  explicit TPlaceLookup(const TLocations& places) {
    for (TLocation* place : places) {
      byName.try_emplace(place->name, place);
      if (place->name.empty()) namelessByCoordinates.try_emplace(NamelessPlaceKey(*place), place);
      if (!place->loadRecord || place->loadRecord->identifier.empty()) continue;
      if (!byIdentifier.LookupExact(place->loadRecord->identifier))
        byIdentifier.AddObject(place->loadRecord->identifier, place);
    }
  }
};

TPlaceLookup* activePlaces = nullptr;

// A place without a name is told apart from others by its coordinates and postal code.
AnsiString NamelessPlaceKey(float latitude, float longitude, AnsiView postalCode) {
  AnsiString key(reinterpret_cast<const char*>(&latitude), sizeof latitude);
  key.append(reinterpret_cast<const char*>(&longitude), sizeof longitude);
  key.append(postalCode);
  return key;
}

TLocation* FindPlaceByID(TLocations& places, AnsiView identifier) {
  if (identifier.empty()) return nullptr;
  if (activePlaces) return activePlaces->byIdentifier.LookupObjectExact<TLocation>(identifier);
  return places.FindByID(identifier);
}

TLocation* FindOrAddPlace(TLocations& places, AnsiView name) {
  if (!activePlaces) return places.FindOrAdd(name);
  AnsiString key(name);
  auto found = activePlaces->byName.find(key);
  if (found != activePlaces->byName.end()) return found->second;
  TLocation* place = places.FindOrAdd(name);
  activePlaces->byName.emplace(std::move(key), place);
  return place;
}

// The place without a name that holds exactly these coordinates and postal code, else a new
// one: events that give coordinates without a place name keep each their own coordinates.
TLocation* FindOrAddNamelessPlace(TLocations& places, float latitude, float longitude, AnsiView postalCode) {
  const AnsiString key = NamelessPlaceKey(latitude, longitude, postalCode);
  if (activePlaces) {
    auto found = activePlaces->namelessByCoordinates.find(key);
    if (found != activePlaces->namelessByCoordinates.end()) return found->second;
  } else {
    for (TLocation* place : places)
      if (place->name.empty() && NamelessPlaceKey(*place) == key) return place;
  }
  TLocation* place = places.Add(std::make_unique<TLocation>());
  place->latitude = latitude;
  place->longitude = longitude;
  place->postalCode = AnsiString(postalCode);
  if (activePlaces) activePlaces->namelessByCoordinates.emplace(key, place);
  return place;
}

// Whether a record is already in one of the family link lists (a person's families, a family's
// children), while the end of a load links them: a long list (a man in thousands of families,
// a family of thousands of children) is looked up in a set made on the first question about it
// and told of every later addition, so that linking stays linear; a short one is searched. A
// list must be forgotten when something is removed from it.
class TLinkIndex {
 public:
  bool Contains(const TFamilyRefs& list, const TFamily* family) {
    if (list.Count() <= ShortList) return list.Contains(family);
    return SetOf(&list, [&](auto& set) { for (TFamily* item : list) set.insert(item); }).contains(family);
  }
  bool Contains(const TChildren& list, const TIndividual* child) {
    if (list.GetCount() <= ShortList) return list.IndexOf(child) >= 0;
    return SetOf(&list, [&](auto& set) {
             for (int i = 0; i < list.GetCount(); ++i) set.insert(list.GetChild(i));
           }).contains(child);
  }
  void AddUnique(TFamilyRefs& list, TFamily* family) {
    if (Contains(list, family)) return;
    list.Add(family);
    Added(&list, family);
  }
  void AddChild(TChildren& list, TIndividual* child, int fatherRelation, int motherRelation) {
    if (Contains(list, child)) return;
    list.AddNew(child, fatherRelation, motherRelation);
    Added(&list, child);
  }
  void Forget(const void* list) { sets_.erase(list); }

 private:
  static constexpr int ShortList = 16;
  using Set = std::unordered_set<const void*>;

  template <class Fill>
  const Set& SetOf(const void* list, Fill&& fill) {
    auto [found, made] = sets_.try_emplace(list);
    if (made) fill(found->second);
    return found->second;
  }
  void Added(const void* list, const void* item) {
    if (auto found = sets_.find(list); found != sets_.end()) found->second.insert(item);
  }

  std::unordered_map<const void*, Set> sets_;
};

// The index of the load that is ending; without one (a record resolved on its own) the lists
// are searched.
TLinkIndex* activeLinks = nullptr;

void AddFamilyLink(TFamilyRefs& list, TFamily* family) {
  if (activeLinks) {
    activeLinks->AddUnique(list, family);
  } else {
    list.AddUnique(family);
  }
}

void AddChildLink(TChildren& list, TIndividual* child, int fatherRelation, int motherRelation) {
  if (activeLinks) {
    activeLinks->AddChild(list, child, fatherRelation, motherRelation);
  } else {
    list.Add(child, fatherRelation, motherRelation);
  }
}

template <class Xref>
const Xref& XrefOf(const std::unique_ptr<TXrefRecord>& record) {
  // A load record of the base kind (as the writer may leave) holds no identifiers. The kinds
  // are final, so comparing the type is the cast without its search.
  static_assert(std::is_final_v<Xref>);
  static const Xref none;
  return record && typeid(*record) == typeid(Xref) ? static_cast<const Xref&>(*record) : none;
}

// The load record as its kind, null for none or another kind.
template <class Xref>
Xref* XrefIfOf(const std::unique_ptr<TXrefRecord>& record) {
  static_assert(std::is_final_v<Xref>);
  return record && typeid(*record) == typeid(Xref) ? static_cast<Xref*>(record.get()) : nullptr;
}

template <class Xref>
Xref* MakeXref(std::unique_ptr<TXrefRecord>& slot, AnsiView identifier) {
  auto made = std::make_unique<Xref>();
  made->identifier = AnsiString(identifier);
  Xref* result = made.get();
  slot = std::move(made);
  return result;
}

void LinkNotes(TRecordWithNotes& record, const TIdentifierList& identifiers) {
  if (identifiers.empty() || !FamTree) return;
  for (const AnsiString& identifier : identifiers)
    if (TNote* note = FamTree->notes.FindByID(identifier)) record.AddNote(note);
}

void LinkMedia(TRecordWithMMandNotes& record, const TIdentifierList& identifiers) {
  if (identifiers.empty() || !FamTree) return;
  for (const AnsiString& identifier : identifiers)
    if (TMultimedia* medium = FamTree->media.FindByID(identifier)) record.AddMedium(medium);
}

void ResolveCitations(TSourceCits& citations, TRecord* owner) {
  for (TSourceCit* citation : citations) citation->ResolveXrefs(owner);
}

const AnsiString& At(const TIdentifierList& list, std::size_t index) {
  static const AnsiString empty;
  return index < list.size() ? list[index] : empty;
}

// A relation code of a child as the file gave it: 0 to 5, anything else 0.
int RelationCode(int code) { return code >= 0 && code <= 5 ? code : 0; }

// Resolves the events of a person or family, frees those left empty (last first) and sorts
// the rest by date.
void ResolveEvents(TEvents& events, TRecordWithGUID* owner) {
  if (events.Empty()) return;
  // Link events appended while resolving (a person that witnesses its own event) have no
  // load record; only the events there were before are resolved.
  const int count = events.Count();
  for (int i = 0; i < count; ++i) events.GetItem(i)->ResolveXrefs(owner);
  for (int i = events.Count() - 1; i >= 0; --i) {
    TEvent* event = events.GetItem(i);
    if (event->IsEmpty()) events.DeleteEvent(event);
  }
  events.SortByDate();
  events.NormalizePreferred();
}

TNote* NewOneLineNote(AnsiView line) {
  TNote* note = NewNote();
  note->text.emplace_back(line);
  return note;
}

}  // namespace

void TFamilyXREF::AddChild(AnsiView child, int fatherRelation, int motherRelation, AnsiView note) {
  TChildLoadLink& link = children.emplace_back();
  link.child = AnsiString(child);
  link.fatherRelation = static_cast<std::uint8_t>(std::clamp(fatherRelation, 0, 255));
  link.motherRelation = static_cast<std::uint8_t>(std::clamp(motherRelation, 0, 255));
  link.note = note;
}

void TEventXREF::AddWitness(AnsiView witness, AnsiView role) {
  witnesses.emplace_back(witness);
  witnessRoles.emplace_back(role);
}

bool TEventXREF::HoldsNothing() const {
  return identifier.empty() && notes.empty() && media.empty() && witnesses.empty() && place.empty() &&
         latitude == NoLoadCoordinate && longitude == NoLoadCoordinate && postalCode.empty();
}

// ---------------------------------------------------------------------------------------
// Making and reading load records

TIndividualXREF* TIndividual::CreateXref(AnsiView identifier) { return MakeXref<TIndividualXREF>(loadRecord, identifier); }
TIndividualXREF* TIndividual::Xref() const { return XrefIfOf<TIndividualXREF>(loadRecord); }
TFamilyXREF* TFamily::CreateXref(AnsiView identifier) { return MakeXref<TFamilyXREF>(loadRecord, identifier); }
TFamilyXREF* TFamily::Xref() const { return XrefIfOf<TFamilyXREF>(loadRecord); }
TEventXREF* TEvent::CreateXref(AnsiView identifier) { return MakeXref<TEventXREF>(loadRecord, identifier); }
TEventXREF* TEvent::Xref() const { return XrefIfOf<TEventXREF>(loadRecord); }
TSourceXREF* TSource::CreateXref(AnsiView identifier) { return MakeXref<TSourceXREF>(loadRecord, identifier); }
TSourceXREF* TSource::Xref() const { return XrefIfOf<TSourceXREF>(loadRecord); }
TSourceCitXREF* TSourceCit::CreateXref() { return MakeXref<TSourceCitXREF>(loadRecord, {}); }
TSourceCitXREF* TSourceCit::Xref() const { return XrefIfOf<TSourceCitXREF>(loadRecord); }
TRepositoryXREF* TRepository::CreateXref(AnsiView identifier) { return MakeXref<TRepositoryXREF>(loadRecord, identifier); }
TRepositoryXREF* TRepository::Xref() const { return XrefIfOf<TRepositoryXREF>(loadRecord); }
TTaskXREF* TTask::CreateXref() { return MakeXref<TTaskXREF>(loadRecord, {}); }
TTaskXREF* TTask::Xref() const { return XrefIfOf<TTaskXREF>(loadRecord); }
TLocationXREF* TLocation::CreateXref(AnsiView identifier) { return MakeXref<TLocationXREF>(loadRecord, identifier); }
TLocationXREF* TLocation::Xref() const { return XrefIfOf<TLocationXREF>(loadRecord); }

// ---------------------------------------------------------------------------------------
// Resolution of each kind

void TSource::ResolveXrefs() {
  if (!loadRecord || !FamTree) return;
  const auto& xref = XrefOf<TSourceXREF>(loadRecord);
  if (!xref.repository.empty()) {
    // An identifier that names nothing leaves a repository the reader made in place.
    if (TRepository* found = FamTree->repositories.FindByID(xref.repository)) repository = found;
  } else if (!repository && !callNumbers.Empty()) {
    // Call numbers need a repository to be written under; one the reader made stays.
    repository = NewRepository();
  }
  LinkNotes(*this, xref.notes);
  LinkMedia(*this, xref.media);
  if (abbreviation.empty()) {
    AnsiString joined;
    for (std::size_t i = 0; i < title.size(); ++i) {
      if (i > 0) joined += "\r\n";
      joined += title[i];
    }
    abbreviation = std::move(joined);
  }
}

void TRepository::ResolveXrefs() {
  if (!loadRecord) return;
  LinkNotes(*this, XrefOf<TRepositoryXREF>(loadRecord).notes);
}

void TLocation::ResolveXrefs() {
  if (!loadRecord) return;
  const auto& xref = XrefOf<TLocationXREF>(loadRecord);
  ResolveCitations(Citations(), this);
  RemoveDuplicateCitations(Citations());
  LinkNotes(*this, xref.notes);
  LinkMedia(*this, xref.media);
}

void TSourceCit::ResolveXrefs(TRecord* /*owner*/) {
  if (!loadRecord || !FamTree) return;
  const auto& xref = XrefOf<TSourceCitXREF>(loadRecord);
  if (!xref.source.empty()) {
    if (TSource* found = FamTree->sources.FindByID(xref.source)) source = found;
  }
  if (!source) {
    // The cited source is missing from the file: an empty one stands in for it. It keeps the
    // identifier and is indexed under it, so that every citation of it finds the same one.
    TSource* placeholder = NewSource();
    placeholder->CreateXref(xref.source);
    FamTree->sources.AddToIndex(xref.source, placeholder);
    source = placeholder;
  }
  LinkNotes(*this, xref.notes);
  LinkMedia(*this, xref.media);
  loadRecord.reset();
}

void TTask::ResolveXrefs() {
  if (!loadRecord || !FamTree) return;
  const auto& xref = XrefOf<TTaskXREF>(loadRecord);
  if (!xref.repository.empty()) repository = FamTree->repositories.FindByID(xref.repository);
  TRecordWithGUID* found = nullptr;
  if (!xref.subject.empty()) {
    found = FamTree->individuals.FindByID(xref.subject);
    if (!found) found = FamTree->families.FindByID(xref.subject);
  }
  subject = found;
  if (!found) automatic = false;
  LinkNotes(*this, xref.notes);
}

void TEvent::ResolveXrefs(TRecordWithGUID* owner) {
  if (!loadRecord || !FamTree) return;
  const auto& xref = XrefOf<TEventXREF>(loadRecord);
  ResolveCitations(Citations(), this);
  RemoveDuplicateCitations(Citations());
  LinkNotes(*this, xref.notes);
  LinkMedia(*this, xref.media);

  for (std::size_t i = 0; i < xref.witnesses.size(); ++i) {
    TIndividual* witness = FamTree->individuals.FindByID(xref.witnesses[i]);
    if (!witness) continue;
    const AnsiString& role = At(xref.witnessRoles, i);
    auto record = std::make_unique<TWitnessRecord>();
    record->witness = witness;
    record->owner = owner;
    if (role == "GODPARENT") {
      record->roleKind = WitnessGodparent;
    } else if (role == "WITNESS_OF_MARRIAGE") {
      record->roleKind = WitnessOfMarriage;
    } else {
      record->roleKind = WitnessRoleText;
      record->roleText = role;
    }
    TEvent* link = witness->events.AddNew(EventWitnessLink);
    link->SetLinkedEvent(this);
    record->linkEvent = link;
    NeedWitnesses().Add(std::move(record));
  }

  if (!xref.place.empty() || xref.latitude > NoLoadCoordinate || xref.longitude > NoLoadCoordinate ||
      !xref.postalCode.empty()) {
    const float latitude = xref.latitude > NoLoadCoordinate ? static_cast<float>(xref.latitude) : NoCoordinate;
    const float longitude = xref.longitude > NoLoadCoordinate ? static_cast<float>(xref.longitude) : NoCoordinate;
    TLocation* found = FindPlaceByID(FamTree->places, xref.place);
    if (found) {
      if (place.empty()) place = found->name;
    } else if (!place.empty()) {
      found = FindOrAddPlace(FamTree->places, place);
    } else {
      found = FindOrAddNamelessPlace(FamTree->places, latitude, longitude, xref.postalCode);
    }
    // Without a place name the event holds its place by the record, so that a save writes
    // its coordinates back below an empty place line.
    if (place.empty()) SetNamelessPlace(found);
    if (latitude != NoCoordinate) found->latitude = latitude;
    if (longitude != NoCoordinate) found->longitude = longitude;
    if (!xref.postalCode.empty()) found->postalCode = xref.postalCode;
  }
  FreeXref();
}

void TIndividual::ResolveXrefs() {
  if (!loadRecord || !FamTree) return;
  TFamTree& tree = *FamTree;
  const auto& xref = XrefOf<TIndividualXREF>(loadRecord);

  auto addParentFamily = [&](const AnsiString& identifier) {
    if (TFamily* family = tree.families.FindByID(identifier)) AddFamilyLink(parentFamilies, family);
  };
  if (!xref.firstParentFamily.empty()) addParentFamily(xref.firstParentFamily);
  for (const AnsiString& identifier : xref.parentFamilies) addParentFamily(identifier);
  for (const AnsiString& identifier : xref.ownFamilies)
    if (TFamily* family = tree.families.FindByID(identifier)) AddFamilyLink(families_, family);

  ResolveCitations(Citations(), this);
  for (TName* name : names_) ResolveCitations(name->citations, this);
  ResolveCitations(names_.mainNameCitations, this);
  RemoveDuplicateCitations(Citations());

  for (std::size_t i = 0; i < xref.associations.size(); ++i) {
    TIndividual* other = tree.individuals.FindByID(xref.associations[i]);
    if (!other) continue;
    const AnsiString& relation = At(xref.associationRelations, i);
    if (relation == "DISTINCT_FROM") {
      // A person is never distinct from itself.
      if (other == this) continue;
      AddDistinctFrom(other);
      other->AddDistinctFrom(this);
    } else if (UpperCaseText(relation) == "GODFATHER") {
      TEvent* christening = events.FindByType(EventChristening);
      if (!christening) christening = events.AddNew(EventChristening);
      auto record = std::make_unique<TWitnessRecord>();
      record->witness = other;
      record->owner = this;
      record->roleKind = WitnessGodparent;
      TEvent* link = other->events.AddNew(EventWitnessLink);
      link->SetLinkedEvent(christening);
      record->linkEvent = link;
      christening->NeedWitnesses().Add(std::move(record));
    } else {
      AddNote(NewOneLineNote("unknown relation: " + relation + " to " + other->GetListName()));
    }
  }

  LinkNotes(*this, xref.notes);
  LinkMedia(*this, xref.media);
  ResolveEvents(events, this);
  loadRecord.reset();
}

void TFamily::ResolveXrefs() {
  if (!loadRecord || !FamTree) return;
  TFamTree& tree = *FamTree;
  const auto& xref = XrefOf<TFamilyXREF>(loadRecord);

  if (!xref.husband.empty()) husband = tree.individuals.FindByID(xref.husband);
  if (!xref.wife.empty()) wife = tree.individuals.FindByID(xref.wife);
  // Two records of one identifier can make one person both partners: he keeps one place.
  if (wife && wife == husband) wife = nullptr;
  if (husband) AddFamilyLink(husband->Families(), this);
  if (wife) AddFamilyLink(wife->Families(), this);
  OrderPartnersBySex();

  for (const TChildLoadLink& link : xref.children) {
    TIndividual* child = tree.individuals.FindByID(link.child);
    if (!child) continue;
    AddChildLink(children, child, RelationCode(link.fatherRelation), RelationCode(link.motherRelation));
    AddFamilyLink(child->parentFamilies, this);
    if (!link.note.empty()) child->AddNote(NewOneLineNote(link.note));
  }

  ResolveCitations(Citations(), this);
  RemoveDuplicateCitations(Citations());
  LinkNotes(*this, xref.notes);
  LinkMedia(*this, xref.media);

  if (!events.Empty()) {
    // The status comes from the events as read, before those that hold nothing are removed.
    if (status == StatusUnknown && events.FindByType(EventMarriage)) status = StatusMarried;
    if ((status == StatusUnknown || status == StatusMarried) && events.FindByType(EventDivorce))
      status = StatusDivorced;
    ResolveEvents(events, this);
  }
}

void TIndividual::CheckFamilyLinks() {
  for (TFamily* family : parentFamilies) AddChildLink(family->children, this, 0, 0);
  for (int i = 0; i < families_.Count();) {
    TFamily* family = families_.GetItem(i);
    if (family->husband != this && family->wife != this) {
      // The place the person's sex gives; a person of unknown sex takes the first free one.
      const bool woman = SexLetter() == "F";
      if (woman && !family->wife) {
        family->wife = this;
      } else if (!family->husband) {
        family->husband = this;
      } else if (!family->wife) {
        family->wife = this;
      } else {
        // Both places are held by others: the person does not belong to this family.
        families_.Delete(i);
        if (activeLinks) activeLinks->Forget(&families_);
        continue;
      }
      family->OrderPartnersBySex();
    }
    ++i;
  }
  if (families_.Count() > 1) SortFamiliesByDate(families_);
}

// ---------------------------------------------------------------------------------------
// The start and the end of a load

void ClearLoadRecords(TFamTree& tree) {
  auto clearCitations = [](TSourceCits& citations) {
    for (TSourceCit* citation : citations) citation->loadRecord.reset();
  };
  auto clearEvents = [&](TEvents& events) {
    for (TEvent* event : events) {
      event->loadRecord.reset();
      clearCitations(event->Citations());
    }
  };
  for (TIndividual* individual : tree.individuals) {
    individual->loadRecord.reset();
    clearCitations(individual->Citations());
    individual->ForEachNameCitationList(clearCitations);
    clearEvents(individual->events);
  }
  for (TFamily* family : tree.families) {
    family->loadRecord.reset();
    clearCitations(family->Citations());
    clearEvents(family->events);
  }
  for (TSource* source : tree.sources) source->loadRecord.reset();
  for (TRepository* repository : tree.repositories) repository->loadRecord.reset();
  for (TTask* task : tree.tasks) task->loadRecord.reset();
  for (TLocation* place : tree.places) {
    place->loadRecord.reset();
    clearCitations(place->Citations());
  }
}

TLoadStart BeginLoadXrefs(TFamTree& tree) {
  ClearLoadRecords(tree);
  for (TMultimedia* medium : tree.media)
    if (medium->identifier != TemporaryMediumIdentifier) medium->identifier.clear();
  return TLoadStart{tree.individuals.Count(), tree.families.Count()};
}

namespace {

AnsiString AddressKey(const TRepository* repository) {
  AnsiString key = repository->name;
  key += '\0';
  for (const AnsiString& line : repository->address->lines) {
    key += line;
    key += "\r\n";
  }
  return key;
}

// Repositories of equal name and equal address lines (both with an address) become one: the
// first in list order takes the sources, tasks and notes of the later ones, which are freed.
void MergeDuplicateRepositories(TFamTree& tree) {
  std::unordered_map<AnsiString, TRepository*> first;
  std::unordered_map<const TRepository*, TRepository*> mergedInto;
  for (TRepository* repository : tree.repositories) {
    if (!repository->address) continue;
    auto [entry, inserted] = first.try_emplace(AddressKey(repository), repository);
    if (inserted) continue;
    TRepository* kept = entry->second;
    mergedInto.emplace(repository, kept);
    for (int i = 0; i < repository->NoteCount(); ++i) kept->AddNote(repository->GetNote(i));
    while (repository->NoteCount() > 0) repository->RemoveNote(repository->GetNote(0));
    // Identifiers that named the merged one name the kept one from now on (tasks are
    // resolved later).
    if (repository->loadRecord) {
      const AnsiString& identifier = repository->loadRecord->identifier;
      if (tree.repositories.FindByID(identifier) == repository) tree.repositories.AddToIndex(identifier, kept);
    }
  }
  if (mergedInto.empty()) return;
  auto survivor = [&](TRepository* repository) {
    auto found = mergedInto.find(repository);
    return found == mergedInto.end() ? repository : found->second;
  };
  for (TSource* source : tree.sources) source->repository = survivor(source->repository);
  for (TTask* task : tree.tasks) task->repository = survivor(task->repository);
  TRepositories::Items items = tree.repositories.ExtractAll();
  for (auto& item : items)
    if (!mergedInto.count(item.get())) tree.repositories.Add(std::move(item));
  items.clear();  // frees the merged ones
}

// Every later repository of exactly the same name as an earlier one gets " (2)", " (3)" ...
// appended, counted anew for each earlier one.
void NumberEqualRepositoryNames(TFamTree& tree) {
  std::vector<TRepository*> list(tree.repositories.begin(), tree.repositories.end());
  // Positions of the repositories by their current name.
  std::unordered_map<AnsiString, std::vector<std::size_t>> byName;
  for (std::size_t i = 0; i < list.size(); ++i) byName[list[i]->name].push_back(i);
  for (std::size_t k = 0; k < list.size(); ++k) {
    auto bucket = byName.find(list[k]->name);
    if (bucket == byName.end()) continue;
    std::vector<std::size_t>& positions = bucket->second;
    std::vector<std::size_t> later, kept;
    for (std::size_t position : positions) (position > k ? later : kept).push_back(position);
    if (later.empty()) continue;
    positions = std::move(kept);
    int number = 2;
    for (std::size_t position : later) {
      TRepository* renamed = list[position];
      renamed->name += " (" + std::to_string(number++) + ")";
      std::vector<std::size_t>& target = byName[renamed->name];
      target.insert(std::upper_bound(target.begin(), target.end(), position), position);
    }
  }
}

}  // namespace

void ResolveLoadXrefs(TFamTree& tree, const TLoadStart& start, const TProgressCallback& progress,
                      std::vector<TRefusedChildLink>* refused) {
  TCurrentTreeScope current(&tree);
  const bool wasLoading = tree.Loading();
  tree.SetLoading(true);
  auto report = [&](int percent) {
    if (progress) progress(percent);
  };
  // Also when a step fails, no index is left behind.
  struct TRestore {
    TFamTree& tree;
    bool loading;
    void DropIndexes() {
      activePlaces = nullptr;
      activeLinks = nullptr;
      tree.individuals.DropIndex();
      tree.families.DropIndex();
      tree.notes.DropIndex();
      tree.media.DropIndex();
      tree.sources.DropIndex();
      tree.repositories.DropIndex();
    }
    ~TRestore() {
      DropIndexes();
      tree.SetLoading(loading);
    }
  } restore{tree, wasLoading};

  // The positions of the steps follow their cost on a large file: the persons' and families'
  // links take most of the time, and their loops move the bar as they go.
  // 1. The load-time indexes.
  tree.families.BuildIndex();
  tree.individuals.BuildIndex();
  tree.notes.BuildIndex();
  tree.media.BuildIndex();
  tree.sources.BuildIndex();
  tree.repositories.BuildIndex();
  TPlaceLookup places(tree.places);
  activePlaces = &places;
  report(91);

  // 2. Sources. Placeholders made for missing sources are appended meanwhile; they need
  // nothing resolved.
  const int sourceCount = tree.sources.Count();
  for (int i = 0; i < sourceCount; ++i) {
    TSource* source = tree.sources.GetItem(i);
    source->ResolveXrefs();
    source->FreeXref();
  }

  // 3. Repositories. Their load records are freed after the merge, which re-points their
  // identifiers in the index.
  for (TRepository* repository : tree.repositories) {
    if (!repository->loadRecord) continue;
    repository->ResolveXrefs();
    if (repository->loadRecord->identifier == FTWRepositoryIdentifier && repository->name.empty() &&
        repository->NoteCount() == 1 && repository->GetNote(0)->text.size() == 1) {
      TNote* note = repository->GetNote(0);
      repository->name = note->text.front();
      repository->RemoveNote(note);
    }
  }
  // 4. and 5. Duplicates.
  MergeDuplicateRepositories(tree);
  for (TRepository* repository : tree.repositories) repository->FreeXref();
  NumberEqualRepositoryNames(tree);

  // 6. Places (places made meanwhile for event places have no load record).
  const int placeCount = tree.places.Count();
  for (int i = 0; i < placeCount; ++i) tree.places.GetItem(i)->ResolveXrefs();
  report(92);

  // 7. Individuals of this load.
  TLinkIndex links;
  activeLinks = &links;
  const int individualCount = tree.individuals.Count();
  TProgressStretch individualSteps(progress, 92, 95, individualCount - start.firstIndividual);
  for (int i = start.firstIndividual; i < individualCount; ++i) {
    individualSteps.Step(i - start.firstIndividual);
    tree.individuals.GetItem(i)->ResolveXrefs();
  }
  individualSteps.Finish();

  // 8. Families of this load, with their positions for the sort of step 9; then tasks.
  // A partner of a family is never one of its children. Only the family's own links decide
  // that (no later family adds it to the partner's parent families or the children), so it
  // is settled right after the family's links, while its partners are at hand.
  auto refusePartnersAsChildren = [&](TFamily* family) {
    for (TIndividual* partner : {family->husband, family->wife}) {
      if (!partner) continue;
      bool child = family->children.IndexOf(partner) >= 0;
      bool parent = partner->parentFamilies.Contains(family);
      if (!child && !parent) continue;
      if (child) family->children.Remove(partner);
      partner->parentFamilies.RemoveAll(family);
      links.Forget(&family->children);
      links.Forget(&partner->parentFamilies);
      if (refused) refused->push_back({partner, family, family->loadRecord ? family->loadRecord->identifier : AnsiString()});
    }
  };
  const int familyCount = tree.families.Count();
  TProgressStretch familySteps(progress, 95, 97, familyCount - start.firstFamily);
  for (int i = start.firstFamily; i < familyCount; ++i) {
    familySteps.Step(i - start.firstFamily);
    TFamily* family = tree.families.GetItem(i);
    family->ResolveXrefs();
    if (family->loadRecord) family->loadRecord->listPosition = i;
    refusePartnersAsChildren(family);
  }
  for (TTask* task : tree.tasks) {
    task->ResolveXrefs();
    task->FreeXref();
  }
  familySteps.Finish();

  // 9. Family links, then the remaining load records.
  TProgressStretch linkSteps(progress, 97, 98, individualCount - start.firstIndividual);
  for (int i = start.firstIndividual; i < individualCount; ++i) {
    linkSteps.Step(i - start.firstIndividual);
    tree.individuals.GetItem(i)->CheckFamilyLinks();
  }
  activeLinks = nullptr;
  linkSteps.Finish();
  for (TFamily* family : tree.families) family->FreeXref();
  for (TLocation* place : tree.places) place->FreeXref();

  // 10. The header submitter.
  if (!tree.headerSubmitter) {
    if (!tree.headerSubmitterId.empty())
      tree.headerSubmitter = tree.submitters.FindByID(tree.headerSubmitterId);
    else if (tree.submitters.Count() == 1)
      tree.headerSubmitter = tree.submitters.GetItem(0);
  }
  report(99);

  // 11. The indexes go; the tree counts as unchanged.
  restore.DropIndexes();
  tree.SetModified(false);
  report(100);
}
