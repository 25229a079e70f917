/*
 * Merges person M into person K in two phases. BuildMergePlan compares their data and lists the
 * differences as captioned actions, plus side lists for what has no action of its own: citations
 * of names K has, witnesses of matched events and where families go. ExecuteMergePlan applies the
 * checked actions in plan order, then the side lists, and deletes M with the families, notes and
 * media left over. The plan holds plain pointers into the tree, so these records must still exist
 * when it runs, and an action that creates a family must stand before those that fill it.
 */
#include "model/MergePlan.h"

#include "model/Language.h"

#include <unordered_set>

namespace {

// Language texts of the captions.
enum : int {
  DistinctText = 5088,
  AddNameText = 4204,
  AddParentsText = 4230,
  StatusText = 5047,
  AddPartnerText = 4240,
  AddChildText = 4250,
  DateText = 5410,
  LocationText = 5101,
  AgencyText = 5420,
  CauseText = 5430,
  AddEventText = 4260,
  AddNoteText = 4270,
  AddMediumText = 4280,
  MergeCitationText = 5171,
};

AnsiString GedcomDateText(const TDate& date) { return FormatGedcomDate(date); }

AnsiString ListName(const TIndividual* person) { return person ? person->GetListName() : AnsiString(); }

AnsiString MergeCaption(int kind, AnsiView text1, AnsiView text2, const TMergeTarget& target,
                        const TIndividual* individual) {
  // The argument only tells the type wanted. std::get_if gives null when the variant holds another
  // type, so the caption then lacks that part instead of an exception being thrown.
  auto targetAs = [&target]<class T>(T*) -> T* {
    T* const* value = std::get_if<T*>(&target);
    return value ? *value : nullptr;
  };
  const TEvent* event = targetAs(static_cast<TEvent*>(nullptr));
  // For the field kinds (date, place, agency, cause, value) the target is the matched event on K's
  // side, so the caption names that one and not M's.
  const AnsiString eventName = event ? EventKindName(event->kind) : AnsiString();
  switch (kind) {
    case MergeGUID:
      return "ID";
    case MergeDistinct:
      return LangText(DistinctText) + " " + ListName(targetAs(static_cast<TIndividual*>(nullptr)));
    case MergeName:
      return LangText(AddNameText) + ": " + AnsiString(text1) + " " + AnsiString(text2);
    case MergeParents: {
      const TFamily* family = targetAs(static_cast<TFamily*>(nullptr));
      return LangText(AddParentsText) + ": " + (family ? family->GetCoupleName() : AnsiString());
    }
    case MergeFamilyStatus:
      return LangText(StatusText);
    case MergePartner:
      return LangText(AddPartnerText) + ": " + ListName(targetAs(static_cast<TIndividual*>(nullptr)));
    case MergeChild:
      return LangText(AddChildText) + ": " + ListName(individual);
    case MergeEvent:
      return event ? event->GetDisplayText() : AnsiString();
    case MergeDate:
      return eventName + " " + LangText(DateText);
    case MergePlace:
      return eventName + " " + LangText(LocationText);
    case MergeAgency:
      return eventName + " " + LangText(AgencyText);
    case MergeCause:
      return eventName + " " + LangText(CauseText);
    case MergeValueText:
      return eventName + " " + AnsiString(text1);
    case MergeFamilyEvent:
    case MergeNewFamilyEvent:
      return LangText(AddEventText) + ": " + (event ? event->GetDisplayText() : AnsiString());
    case MergeNote:
    case MergeNewFamilyNote: {
      const TNote* note = targetAs(static_cast<TNote*>(nullptr));
      AnsiString firstLine = note && !note->text.empty() ? note->text.front() : AnsiString();
      return LangText(AddNoteText) + ": \"" + firstLine + "...\"";
    }
    case MergeMedium:
    case MergeNewFamilyMedium:
      return LangText(AddMediumText);
    case MergeCitation:
    case MergeNewFamilyCitation:
      return LangText(MergeCitationText);
    default:
      return AnsiString();
  }
}

// Answers the husband for a person who is not in the family at all, so IsPartnerOf also checks
// that K is one of the couple.
TIndividual* OtherPartner(const TFamily* family, const TIndividual* person) {
  return family->husband == person ? family->wife : family->husband;
}

// Looks at K's family list alone; MergeRefusal asks in both directions, so a link held by one side
// is enough.
bool IsPartnerOf(const TIndividual* K, const TIndividual* M) {
  for (const TFamily* family : K->Families())
    if (family && OtherPartner(family, K) == M && (family->husband == K || family->wife == K)) return true;
  return false;
}

// Kinds 15, 17, 19 (or 16, 18, 20) for the notes, media and citations of `source` that the
// receiver lacks; a new family (receiver null) lacks all of them.
void AddAttachments(TMergePlan& plan, const TRecordWithMMandNotesAndSources* source,
                    TRecordWithMMandNotesAndSources* receiver, TTaskInfo* partnerAction) {
  // A partner action means the family does not exist yet and receiver is null; the tests below
  // therefore check newFamily before they touch the receiver.
  const bool newFamily = partnerAction != nullptr;
  for (TNote* note : source->Notes()) {
    // A note counts as present by identity or by its text, so the receiver does not get the same
    // wording twice.
    if (!newFamily && (receiver->HasNote(note) || receiver->HasNoteWithText(note))) continue;
    TTaskInfo* action = AddMergeItem(plan, newFamily ? MergeNewFamilyNote : MergeNote, {}, {}, note, nullptr);
    action->Receiver = receiver;
    action->PartnerAction = partnerAction;
  }
  for (TMultimedia* medium : source->Media()) {
    if (!newFamily && (receiver->HasMedium(medium) || receiver->HasEqualMedium(medium))) continue;
    TTaskInfo* action = AddMergeItem(plan, newFamily ? MergeNewFamilyMedium : MergeMedium, {}, {}, medium, nullptr);
    action->Receiver = receiver;
    action->PartnerAction = partnerAction;
  }
  // Citations are not compared with the receiver's: each one becomes an item.
  for (TSourceCit* citation : source->Citations()) {
    TTaskInfo* action =
        AddMergeItem(plan, newFamily ? MergeNewFamilyCitation : MergeCitation, {}, {}, citation, nullptr);
    action->Receiver = receiver;
    action->PartnerAction = partnerAction;
  }
}

// The event rule: M's event against the events of a receiver (K or one of K's families).
void EventRule(TMergePlan& plan, TEvent* event, TRecordWithGUID* receiver, const TEvents& events, bool isFamily) {
  // Dates are compared as GEDCOM text, the form in which a MergeDate action carries them too.
  const AnsiString date = GedcomDateText(event->date);
  TEvent* match = nullptr;
  // The first event of the same kind without a contradiction is the match; a field filled on one
  // side alone is none. K's birth of 1850 without a place matches M's birth of 1850 in Ulm, while
  // Bonn against Ulm rules it out.
  for (TEvent* candidate : events) {
    if (candidate->kind != event->kind) continue;
    if (CompareMergeField(GedcomDateText(candidate->date), date) == 1) continue;
    if (CompareMergeField(candidate->place, event->place) == 1) continue;
    if (CompareMergeField(candidate->Agency(), event->Agency()) == 1) continue;
    if (CompareMergeField(candidate->description, event->description) == 1) continue;
    if (CompareMergeField(candidate->Cause(), event->Cause()) == 1) continue;
    // Two witness links are the same only when they point to the same witnessed event.
    if (event->kind == EventWitnessLink && candidate->LinkedEvent() != event->LinkedEvent()) continue;
    match = candidate;
    break;
  }
  if (!match) {
    // One item stands for the whole event: CopyEvent brings its notes, media, citations and
    // witnesses along, so none of them is listed here.
    TTaskInfo* action = AddMergeItem(plan, isFamily ? MergeFamilyEvent : MergeEvent, {}, {}, event, nullptr);
    action->Receiver = receiver;
    return;
  }
  const AnsiString matchDate = GedcomDateText(match->date);
  // A match has no contradicting field, so the loop below finds either nothing to do (0) or a gap
  // in the matched event that M's value fills (2).
  const struct {
    int kind;
    const AnsiString& keep;
    const AnsiString& merge;
  } fields[] = {
      {MergeDate, matchDate, date},
      {MergePlace, match->place, event->place},
      {MergeAgency, match->Agency(), event->Agency()},
      {MergeCause, match->Cause(), event->Cause()},
      {MergeValueText, match->description, event->description},
  };
  for (const auto& field : fields)
    if (CompareMergeField(field.keep, field.merge) == 2) AddMergeItem(plan, field.kind, field.merge, {}, match, nullptr);
  AddAttachments(plan, event, match, nullptr);
  // Witnesses get no item; ExecuteMergePlan moves them after the actions have run.
  if (event->WitnessCount() > 0) plan.witnessMoves.push_back({event, match, receiver});
}

// Compares one of M's names with K's main name, then with K's further names. A name K has yields
// no item, but its citations are noted for copying; a null name in that note means the main name.
void NameRule(TMergePlan& plan, const TIndividual* K, AnsiString first, AnsiString last, int nameKind,
              const TSourceCits* citations) {
  if (first == K->FirstNames() && last == K->LastName()) {
    if (!citations->Empty()) plan.nameCitationCopies.push_back({citations, nullptr});
    return;
  }
  // A part equal to K's is emptied, so the item holds just the difference: K "Anna Berg" and M
  // "Anna Wolf" leave an empty first name and "Wolf", which also matches a further name of K
  // stored in that short form.
  if (first == K->FirstNames()) first.clear();
  if (last == K->LastName()) last.clear();
  for (TName* name : K->Names()) {
    if (name->firstNames == first && name->lastName == last) {
      if (!citations->Empty()) plan.nameCitationCopies.push_back({citations, name});
      return;
    }
  }
  TTaskInfo* action = AddMergeItem(plan, MergeName, first, last, {}, nullptr);
  action->NameKind = static_cast<std::uint8_t>(nameKind);
  // Points into M's own name data, which has to last until the item is applied; ExecuteMergePlan
  // deletes M after that.
  action->NameCitations = citations;
}

void FamilyRule(TMergePlan& plan, TIndividual* K, TIndividual* M, TFamily* family) {
  TIndividual* partner = family->husband == M ? family->wife : family->husband;
  if (!partner) {
    for (int c = 0; c < family->children.GetCount(); ++c) {
      // Without a target partner ApplyMergeItem looks for K's families without a partner, and
      // makes one when there is none.
      TTaskInfo* action = AddMergeItem(plan, MergeChild, {}, {}, {}, family->children.GetChild(c));
      action->FatherRelation = static_cast<std::uint8_t>(family->children.GetFatherRelation(c));
      action->MotherRelation = static_cast<std::uint8_t>(family->children.GetMotherRelation(c));
    }
    plan.familyDestinations.push_back({family, nullptr, nullptr});
    return;
  }
  TFamily* G = nullptr;
  bool taken = false;
  for (TFamily* own : K->Families()) {
    if (!own || OtherPartner(own, K) != partner) continue;
    G = own;
    // An unknown or equal status joins the families, and an unknown status on K's side takes over
    // M's. Two known, different statuses do not: unless another of K's families fits, K then gets
    // a second family with the same partner.
    if (family->status == StatusUnknown || family->status == own->status) {
      taken = true;
    } else if (own->status == StatusUnknown) {
      TTaskInfo* action = AddMergeItem(plan, MergeFamilyStatus, {}, {}, partner, nullptr);
      action->Status = family->status;
      taken = true;
    }
  }
  // From here on taken decides and not G: G is also set when K has a family with the partner whose
  // status did not fit.
  if (!taken) {
    // Listed before its events, attachments and children, because ExecuteMergePlan goes through
    // the items in order and these need the family this action creates.
    TTaskInfo* partnerAction = AddMergeItem(plan, MergePartner, {}, {}, partner, nullptr);
    partnerAction->Status = family->status;
    for (TEvent* event : family->events) {
      TTaskInfo* action = AddMergeItem(plan, MergeNewFamilyEvent, {}, {}, event, nullptr);
      action->PartnerAction = partnerAction;
    }
    AddAttachments(plan, family, nullptr, partnerAction);
    // The family to come has no pointer yet, so the destination remembers the action that will
    // create it.
    plan.familyDestinations.push_back({family, nullptr, partnerAction});
  } else {
    for (TEvent* event : family->events) EventRule(plan, event, G, G->events, true);
    AddAttachments(plan, family, G, nullptr);
    plan.familyDestinations.push_back({family, G, nullptr});
  }
  for (int c = 0; c < family->children.GetCount(); ++c) {
    TIndividual* child = family->children.GetChild(c);
    // A child already in G is passed over, and the relations to the parents are not compared.
    if (taken && G->children.IndexOf(child) >= 0) continue;
    // The partner as target tells ApplyMergeItem which of K's families take the child, including
    // one created by the partner action above.
    TTaskInfo* action = AddMergeItem(plan, MergeChild, {}, {}, partner, child);
    action->FatherRelation = static_cast<std::uint8_t>(family->children.GetFatherRelation(c));
    action->MotherRelation = static_cast<std::uint8_t>(family->children.GetMotherRelation(c));
  }
}

// Copies the citations the target list lacks (by content).
void CopyLackingCitations(const TSourceCits& from, TSourceCits& to) {
  for (const TSourceCit* citation : from) {
    bool present = false;
    // The target list is read anew for each citation, so what was just added is compared too.
    for (const TSourceCit* existing : to) present = present || existing->SameContent(*citation);
    if (!present) to.Add(CopyCitationWithLinks(*citation));
  }
}

// Moves the witness records of M's event to another event; with `skipPresent` a witness
// that already witnesses the target stays behind (and goes with M's event).
void MoveWitnesses(TEvent* from, TEvent* to, TRecordWithGUID* owner, bool skipPresent) {
  TWitnesses* records = from->Witnesses();
  // With the same event on both sides and skipPresent off, a record taken out would be added to
  // the same list again, and the loop would not finish.
  if (!records || from == to) return;
  // The index moves on past a record that stays; after ExtractAt the next record stands at the
  // same index.
  for (int i = 0; i < records->Count();) {
    TWitnessRecord* record = records->GetItem(i);
    bool present = false;
    if (skipPresent && to->Witnesses())
      for (const TWitnessRecord* existing : *to->Witnesses()) present = present || existing->witness == record->witness;
    if (present) {
      ++i;
      continue;
    }
    std::unique_ptr<TWitnessRecord> moved = records->ExtractAt(i);
    // The record's owner and the link held by the witness's own event both refer to the witnessed
    // side, so both are redirected; M's event is deleted later.
    moved->owner = owner;
    if (moved->linkEvent) moved->linkEvent->SetLinkedEvent(to);
    to->NeedWitnesses().Add(std::move(moved));
  }
}

// A new event of `owner` that copies M's event; its witnesses move to it.
void CopyEvent(TEvent* source, TEvents& events, TRecordWithGUID* owner, TIndividual* K) {
  TEvent* copy = events.AddNew(source->kind);
  // Read after the copy was added, so the third event gets number 3.
  copy->sequenceNumber = events.Count();
  ParseGedcomDate(copy->date, GedcomDateText(source->date));
  copy->place = source->place;
  copy->SetNamelessPlace(source->NamelessPlace());
  copy->description = source->description;
  copy->SetCause(source->Cause());
  copy->SetAgency(source->Agency());
  copy->SetDetail(source->Detail());
  // M's event goes away with M: the copy keeps all else it holds too (the ages, the address,
  // the temple, the restriction and the bare assertion of "1 DEAT Y").
  copy->SetTemple(source->Temple());
  // Ages and the address belong to their event, so the copy gets objects of its own; a null one
  // stays unset.
  if (const TAge* age = source->Age()) copy->SetAge(std::make_unique<TAge>(*age));
  if (const TAge* age = source->HusbandAge()) copy->SetHusbandAge(std::make_unique<TAge>(*age));
  if (const TAge* age = source->WifeAge()) copy->SetWifeAge(std::make_unique<TAge>(*age));
  if (const TAddress* address = source->Address()) copy->SetAddress(std::make_unique<TAddress>(*address));
  copy->restriction = source->restriction;
  copy->asserted = source->asserted;
  // M was a witness here, so K takes the role: the witnessed event gets a new record for K with
  // the old role and owner. M's own record is left as it is.
  if (source->kind == EventWitnessLink && source->LinkedEvent() && owner == K) {
    const TWitnessRecord* old = source->GetWitnessRecord();
    copy->SetLinkedEvent(source->LinkedEvent());
    auto record = std::make_unique<TWitnessRecord>();
    record->witness = K;
    record->linkEvent = copy;
    record->owner = old ? old->owner : nullptr;
    record->roleKind = old ? old->roleKind : static_cast<std::uint8_t>(WitnessRoleText);
    record->roleText = old ? old->roleText : AnsiString();
    source->LinkedEvent()->NeedWitnesses().Add(std::move(record));
  }
  MoveWitnesses(source, copy, owner, false);
  // The same note and medium records are handed to the copy, whereas citations are cloned.
  for (TNote* note : source->Notes()) copy->AddNote(note);
  for (TMultimedia* medium : source->Media()) copy->AddMedium(medium);
  for (int i = source->CitationCount() - 1; i >= 0; --i)
    copy->AddCitation(CopyCitationWithLinks(*source->GetCitation(i)));
}

// A new family of K and the partner (or K alone).
TFamily* NewFamilyOf(TIndividual* K, TIndividual* partner) {
  // K's own sex decides the place. When it is neither male nor female, a partner who is not female
  // makes K the wife, and without a partner K is the husband.
  TFamily* family = NewFamily();
  bool husband;
  if (K->sex == SexMale)
    husband = true;
  else if (K->sex == SexFemale)
    husband = false;
  else
    husband = !partner || partner->sex == SexFemale;
  family->husband = husband ? K : partner;
  family->wife = husband ? partner : K;
  // Both persons' lists need the family; later items find it through K->Families().
  K->AddFamily(family);
  if (partner) partner->AddFamily(family);
  return family;
}

void AddChildTo(TFamily* family, TIndividual* child, int fatherRelation, int motherRelation) {
  // A child already there gets the new relations instead of a second entry. AddUnique likewise
  // keeps a single link back to the family.
  int index = family->children.IndexOf(child);
  if (index < 0) {
    family->children.Add(child, fatherRelation, motherRelation);
  } else {
    family->children.SetFatherRelation(index, fatherRelation);
    family->children.SetMotherRelation(index, motherRelation);
  }
  child->parentFamilies.AddUnique(family);
}

// Kind 2; answers the name's citation list that received the name.
TSourceCits* ApplyName(TIndividual* K, const TTaskInfo& action) {
  // Text1 is empty when NameRule found K's first names to be the same, so K "Anna" without a last
  // name and M "Anna Berg" give K the last name "Berg" rather than a further name.
  if (action.Text1.empty() && K->LastName().empty()) {
    K->SetLastName(action.Text2);
  } else if (action.Text2.empty() && K->FirstNames().empty()) {
    K->SetFirstNames(action.Text1);
  } else if (K->FirstNames().empty() && K->LastName().empty()) {
    K->SetFirstNames(action.Text1);
    K->SetLastName(action.Text2);
  } else {
    // K's main name has no gap that the texts fit, so they become a further name with the last
    // name between slashes, as GEDCOM writes it: "Anna/Berg/".
    return &K->AddMoreName(action.NameKind, action.Text1 + "/" + action.Text2 + "/")->citations;
  }
  return &K->Names().mainNameCitations;
}

// insert answers whether the pointer is new, so a note used in several places is listed once,
// where it was first met.
void Collect(std::vector<TNote*>& notes, std::unordered_set<const void*>& seen, const TRecordWithNotes* record) {
  for (TNote* note : record->Notes())
    if (seen.insert(note).second) notes.push_back(note);
}
void Collect(std::vector<TMultimedia*>& media, std::unordered_set<const void*>& seen,
             const TRecordWithMMandNotes* record) {
  for (TMultimedia* medium : record->Media())
    if (seen.insert(medium).second) media.push_back(medium);
}

}  // namespace

std::vector<AnsiString> TMergePlan::Captions() const {
  std::vector<AnsiString> captions;
  captions.reserve(items.size());
  for (const TMergeItem& item : items) captions.push_back(item.caption);
  return captions;
}

void TMergePlan::Clear() {
  items.clear();
  nameCitationCopies.clear();
  witnessMoves.clear();
  familyDestinations.clear();
}

// 0 means nothing to take over ("Ulm" and "", or equal values), 2 a gap on K's side ("" and
// "Ulm"), 1 a contradiction ("Ulm" and "Bonn"). An empty value of M thus never contradicts.
int CompareMergeField(AnsiView keepValue, AnsiView mergeValue) {
  if (keepValue == mergeValue || mergeValue.empty()) return 0;
  if (keepValue.empty()) return 2;
  return 1;
}

TTaskInfo* AddMergeItem(TMergePlan& plan, int kind, AnsiView text1, AnsiView text2, TMergeTarget target,
                        TIndividual* individual) {
  auto action = std::make_unique<TTaskInfo>();
  action->Kind = static_cast<std::uint8_t>(kind);
  action->Text1 = AnsiString(text1);
  action->Text2 = AnsiString(text2);
  action->Target = target;
  action->Individual = individual;
  // The action lives on the heap, so this pointer stays good when items grows; callers use it to
  // fill in the remaining fields.
  TTaskInfo* raw = action.get();
  plan.items.push_back({MergeCaption(kind, text1, text2, target, individual), std::move(action)});
  return raw;
}

bool IsAncestorOf(const TIndividual* ancestor, const TIndividual* person) {
  if (!ancestor || !person) return false;
  // The set keeps a loop in the parent links from running forever, and an ancestor reached by two
  // lines is followed once.
  std::unordered_set<const TIndividual*> seen{person};
  std::vector<const TIndividual*> pending{person};
  while (!pending.empty()) {
    const TIndividual* current = pending.back();
    pending.pop_back();
    for (const TFamily* family : current->parentFamilies) {
      if (!family) continue;
      for (const TIndividual* parent : {family->husband, family->wife}) {
        if (!parent) continue;
        if (parent == ancestor) return true;
        if (seen.insert(parent).second) pending.push_back(parent);
      }
    }
  }
  return false;
}

// The null test comes first because the later tests read both persons. The first reason that
// applies is the one answered.
TMergeRefusal MergeRefusal(const TIndividual* K, const TIndividual* M) {
  if (!K || !M) return TMergeRefusal::MissingPerson;
  if (K == M) return TMergeRefusal::SameRecord;
  if (IsPartnerOf(K, M) || IsPartnerOf(M, K)) return TMergeRefusal::Partner;
  if (IsAncestorOf(K, M)) return TMergeRefusal::KeepIsAncestor;
  if (IsAncestorOf(M, K)) return TMergeRefusal::KeepIsDescendant;
  return TMergeRefusal::None;
}

bool BuildMergePlan(TMergePlan& plan, TIndividual* K, TIndividual* M) {
  // Cleared before the check, so a refused pair leaves an empty plan and not the previous one.
  plan.Clear();
  if (MergeRefusal(K, M) != TMergeRefusal::None) return false;
  // 1. GUIDs, 2. distinct links.
  for (int i = 0; i < M->GetGUIDCount(); ++i)
    if (!K->HasGUID(M->GetGUID(i))) AddMergeItem(plan, MergeGUID, M->GetGUIDText(i), {}, {}, nullptr);
  // Links to K and M are left out: the merged person cannot be distinct from itself.
  for (TIndividual* other : M->DistinctFrom())
    if (other != K && other != M) AddMergeItem(plan, MergeDistinct, {}, {}, other, nullptr);
  // 3. Names.
  if (!M->LastName().empty() || !M->FirstNames().empty())
    NameRule(plan, K, M->FirstNames(), M->LastName(), NameVariation, &M->Names().mainNameCitations);
  for (TName* name : M->Names()) NameRule(plan, K, name->firstNames, name->lastName, name->kind, &name->citations);
  // 4. Parents.
  for (int p = 0; p < M->parentFamilies.Count(); ++p) {
    TFamily* family = M->parentFamilies.GetItem(p);
    if (!family) continue;
    // M may be missing from the children of a family it names as its parents; the relations are
    // then 0.
    int index = family->children.IndexOf(M);
    int fatherRelation = index >= 0 ? family->children.GetFatherRelation(index) : 0;
    int motherRelation = index >= 0 ? family->children.GetMotherRelation(index) : 0;
    int keep = family->children.IndexOf(K);
    // Nothing is to be done when K is a child of the family with the same relations; differing
    // ones give an item, and applying it overwrites K's.
    if (keep >= 0 && family->children.GetFatherRelation(keep) == fatherRelation &&
        family->children.GetMotherRelation(keep) == motherRelation)
      continue;
    TTaskInfo* action = AddMergeItem(plan, MergeParents, {}, {}, family, nullptr);
    action->FatherRelation = static_cast<std::uint8_t>(fatherRelation);
    action->MotherRelation = static_cast<std::uint8_t>(motherRelation);
  }
  // 5. Events, 6. families, 7. notes, media and citations.
  for (TEvent* event : M->events) EventRule(plan, event, K, K->events, false);
  for (TFamily* family : M->Families())
    if (family) FamilyRule(plan, K, M, family);
  AddAttachments(plan, M, K, nullptr);
  return true;
}

std::unique_ptr<TSourceCit> CopyCitationWithLinks(const TSourceCit& citation) {
  std::unique_ptr<TSourceCit> copy = citation.Clone();
  // The copy refers to the same notes and media as the original; the citation itself is what gets
  // duplicated.
  for (TNote* note : citation.Notes()) copy->AddNote(note);
  for (TMultimedia* medium : citation.Media()) copy->AddMedium(medium);
  return copy;
}

void ApplyMergeItem(TFamTree& tree, TIndividual* K, TIndividual* M, TTaskInfo& action) {
  (void)M;
  // An unchecked item changes nothing. An unchecked partner action also leaves CreatedFamily null,
  // so the items that refer to it through PartnerAction find no family and do nothing.
  if (!action.Checked || !K) return;
  TCurrentTreeScope current(&tree);
  MarkTreeModified();
  TFamily* newFamily = action.PartnerAction ? action.PartnerAction->CreatedFamily : nullptr;
  switch (action.Kind) {
    case MergeGUID:
      K->AddGUIDText(action.Text1);
      break;
    case MergeDistinct:
      if (TIndividual* other = action.TargetAs<TIndividual>()) {
        K->AddDistinctFrom(other);
        other->AddDistinctFrom(K);
      }
      break;
    case MergeName: {
      TSourceCits* citations = ApplyName(K, action);
      if (action.NameCitations) CopyLackingCitations(*action.NameCitations, *citations);
      break;
    }
    case MergeParents:
      if (TFamily* family = action.TargetAs<TFamily>())
        AddChildTo(family, K, action.FatherRelation, action.MotherRelation);
      break;
    // The target is the partner, not the family: the status goes to K's families with that
    // partner.
    case MergeFamilyStatus:
      for (TFamily* family : K->Families())
        if (family && OtherPartner(family, K) == action.TargetAs<TIndividual>()) family->status = action.Status;
      break;
    case MergePartner:
      // Kept in the action for the later items that fill the family and for moving research tasks.
      action.CreatedFamily = NewFamilyOf(K, action.TargetAs<TIndividual>());
      action.CreatedFamily->status = action.Status;
      break;
    case MergeChild: {
      TIndividual* child = action.Individual;
      if (!child) break;
      TIndividual* partner = action.TargetAs<TIndividual>();
      std::vector<TFamily*> families;
      for (TFamily* family : K->Families())
        if (family && OtherPartner(family, K) == partner) families.push_back(family);
      // A family for K alone is made when no partner is named. With a named partner but no common
      // family, as when the partner item was unchecked, the list stays empty and the child is not
      // added.
      if (families.empty() && !partner) families.push_back(NewFamilyOf(K, nullptr));
      for (TFamily* family : families) AddChildTo(family, child, action.FatherRelation, action.MotherRelation);
      break;
    }
    case MergeEvent:
      if (TEvent* event = action.TargetAs<TEvent>()) CopyEvent(event, K->events, K, K);
      break;
    case MergeFamilyEvent:
      if (auto* family = dynamic_cast<TFamily*>(action.Receiver))
        if (TEvent* event = action.TargetAs<TEvent>()) CopyEvent(event, family->events, family, K);
      break;
    case MergeNewFamilyEvent:
      if (newFamily)
        if (TEvent* event = action.TargetAs<TEvent>()) CopyEvent(event, newFamily->events, newFamily, K);
      break;
    case MergeDate:
      if (TEvent* event = action.TargetAs<TEvent>()) ParseGedcomDate(event->date, action.Text1);
      break;
    case MergePlace:
      if (TEvent* event = action.TargetAs<TEvent>()) event->place = action.Text1;
      break;
    case MergeAgency:
      if (TEvent* event = action.TargetAs<TEvent>()) event->SetAgency(action.Text1);
      break;
    case MergeCause:
      if (TEvent* event = action.TargetAs<TEvent>()) event->SetCause(action.Text1);
      break;
    case MergeValueText:
      if (TEvent* event = action.TargetAs<TEvent>()) event->description = action.Text1;
      break;
    case MergeNote:
    case MergeNewFamilyNote: {
      TRecordWithMMandNotesAndSources* receiver = action.Kind == MergeNote ? action.Receiver : newFamily;
      if (receiver) receiver->AddNote(action.TargetAs<TNote>());
      break;
    }
    case MergeMedium:
    case MergeNewFamilyMedium: {
      TRecordWithMMandNotesAndSources* receiver = action.Kind == MergeMedium ? action.Receiver : newFamily;
      if (receiver) receiver->AddMedium(action.TargetAs<TMultimedia>());
      break;
    }
    case MergeCitation:
    case MergeNewFamilyCitation: {
      TRecordWithMMandNotesAndSources* receiver = action.Kind == MergeCitation ? action.Receiver : newFamily;
      if (TSourceCit* citation = action.TargetAs<TSourceCit>(); citation && receiver)
        receiver->AddCitation(CopyCitationWithLinks(*citation));
      break;
    }
    default:
      break;
  }
}

void ExecuteMergePlan(TFamTree& tree, TMergePlan& plan, TIndividual* K, TIndividual* M,
                      const TMergeCallbacks& callbacks) {
  // The partner and ancestor tests of MergeRefusal are not run again here; BuildMergePlan has made
  // them.
  if (!K || !M || K == M) return;
  TCurrentTreeScope current(&tree);
  // Told before anything changes, so the callback still sees M whole.
  if (callbacks.individualDeleted) callbacks.individualDeleted(M);
  for (TMergeItem& item : plan.items) {
    // Forgets a family from an earlier run, which an unchecked partner action would otherwise pass
    // on.
    item.action->CreatedFamily = nullptr;
    ApplyMergeItem(tree, K, M, *item.action);
  }
  // The events stand in date order, as a loaded file has them.
  K->events.SortByDate();
  for (TFamily* family : K->Families())
    if (family) family->events.SortByDate();
  // What keeps M's data without an action of its own: citations of names K already has,
  // witnesses of matched events, research tasks.
  for (const TNameCitationCopy& copy : plan.nameCitationCopies)
    CopyLackingCitations(*copy.from, copy.to ? copy.to->citations : K->Names().mainNameCitations);
  // Has to come before M is deleted, as the records are taken out of M's events; a witness the
  // target already has is not doubled.
  for (const TWitnessMove& move : plan.witnessMoves) MoveWitnesses(move.from, move.to, move.owner, true);
  // Tasks about M go to K, those about a family of M to the family of K that takes it in or,
  // failing that, to the one its partner action created. This must precede the deletions.
  for (TTask* task : tree.tasks) {
    if (task->subject == M) {
      task->subject = K;
      continue;
    }
    for (const TFamilyDestination& destination : plan.familyDestinations) {
      if (task->subject != destination.family) continue;
      TFamily* receiver = destination.taken;
      if (!receiver && destination.partnerAction) receiver = destination.partnerAction->CreatedFamily;
      if (receiver) task->subject = receiver;
    }
  }
  // The notes and media that may be left unused once M is gone.
  std::vector<TNote*> notes;
  std::vector<TMultimedia*> media;
  std::unordered_set<const void*> seen;
  auto collect = [&](const TRecordWithMMandNotesAndSources* record) {
    Collect(notes, seen, record);
    Collect(media, seen, record);
  };
  // Gathered while M's records still exist; after the deletions M's lists can no longer be read.
  collect(M);
  for (const TEvent* event : M->events) collect(event);
  for (const TFamily* family : M->Families()) {
    if (!family) continue;
    collect(family);
    for (const TEvent* event : family->events) collect(event);
  }
  // M's families, then M.
  std::vector<TFamily*> families(M->Families().begin(), M->Families().end());
  // Runs over the copy, because deleting a family can change M's own list during the loop.
  for (TFamily* family : families) {
    if (!family || !tree.families.Contains(family)) continue;
    // The callback comes before the deletion, while the pointer is still valid.
    if (callbacks.familyDeleted) callbacks.familyDeleted(family);
    tree.DeleteFamily(family);
  }
  tree.DeleteIndividual(M);
  for (TNote* note : notes) {
    // The use count is read after M and the families are gone: what K has taken over still has a
    // use and stays, and so does a note used elsewhere.
    if (note->UseCount() != 0 || !tree.notes.Contains(note)) continue;
    if (callbacks.noteDeleted) callbacks.noteDeleted(note);
    tree.DeleteNote(note);
  }
  for (TMultimedia* medium : media) {
    if (medium->UseCount() != 0 || !tree.media.Contains(medium)) continue;
    if (callbacks.mediumDeleted) callbacks.mediumDeleted(medium);
    tree.RemoveMediumEverywhere(medium);
  }
  tree.SetModified(true);
}
