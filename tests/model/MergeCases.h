/*
 * Builds small family trees and states what merging one person record into another must plan and
 * leave behind. A case's build creates the records through the helpers and stores in a TSetup what
 * its check needs later; the check reads that TSetup and the global FamTree after the merge. The
 * helpers set both ends of each link, which ExpectTreeIntact verifies for a whole tree. Several
 * checks count all records in FamTree, so a case has to start from an empty tree.
 */
#pragma once
// The table of merge cases: each builds two records of one person (K to keep, M to merge) in
// the current tree, gives the captions its plan must have, and checks the tree after the
// merge. The model tests run them; the GEDCOM tests run them once more through a save.
#include "model/GEDCOMclasses.h"
#include "model/MergePlan.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace merge_cases {

// Carries plain pointers from build to check and owns none of the records. Checks use only records
// that outlive the merge; a pointer to M, or to anything removed with it, must not be followed
// afterwards.
struct TSetup {
  TIndividual* K = nullptr;
  TIndividual* M = nullptr;
  // Positions count from 0 in the order of the captions, so {0} switches off the first caption's
  // action.
  std::vector<int> uncheck;  // plan positions left unchecked
  std::map<std::string, TIndividual*> persons;
  std::map<std::string, TFamily*> families;
  std::map<std::string, TNote*> notes;
  std::map<std::string, TEvent*> events;
  TTask* task = nullptr;
};

// Cases fills the members by position, so their order here must match the initialisers there.
struct TCase {
  const char* name;
  std::function<void(TSetup&)> build;
  std::vector<std::string> captions;  // none: no plan can be made
  // Null where planned is false, since there is then no merged tree to look at.
  std::function<void(TSetup&)> check;
  // Tells two kinds of empty caption list apart. False means the pair cannot be merged; true
  // without captions is a plan with no actions that is still carried out, as in the case of the
  // research task about M.
  bool planned = true;
};

inline TIndividual* Person(AnsiView first, AnsiView last, int sex) {
  TIndividual* person = NewIndividual();
  person->SetFirstNames(first);
  person->SetLastName(last);
  person->sex = static_cast<std::uint8_t>(sex);
  return person;
}
// Links both ways: the family points to its partners and each partner lists the family. Either
// partner may be null, which makes a single-parent family. The default StatusUnknown leaves room
// for a status taken over from the other family.
inline TFamily* Couple(TIndividual* husband, TIndividual* wife, int status = StatusUnknown) {
  TFamily* family = NewFamily();
  family->husband = husband;
  family->wife = wife;
  family->status = static_cast<std::uint8_t>(status);
  if (husband) husband->AddFamily(family);
  if (wife) wife->AddFamily(family);
  return family;
}
// The two relations are kept in the family's child list, while the child only lists the family.
// Both sides are needed, as ExpectTreeIntact looks from the family back to the child. A child may
// be added to several families.
inline void AddChild(TFamily* family, TIndividual* child, int fatherRelation = 0, int motherRelation = 0) {
  family->children.Add(child, fatherRelation, motherRelation);
  child->parentFamilies.Add(family);
}
// The date is GEDCOM text such as "ABT 1850"; an empty one leaves the event without a date. The
// returned event already belongs to the list, so callers may go on filling it in.
inline TEvent* AddEvent(TEvents& events, int kind, AnsiView date, AnsiView place = {}) {
  TEvent* event = events.AddNew(kind);
  ParseGedcomDate(event->date, date);
  event->place = AnsiString(place);
  return event;
}
// Ties three things together: the event holds a record, the record names the witness, and the
// witness gets an event of kind EventWitnessLink that points back to the event. NeedWitnesses
// comes first because Witnesses() can be null for an event that has none. The owner is the person
// or family whose event it is, not the witness.
inline TWitnessRecord* Witness(TEvent* event, TRecordWithGUID* owner, TIndividual* witness, int role) {
  event->NeedWitnesses();
  auto record = std::make_unique<TWitnessRecord>();
  record->witness = witness;
  record->owner = owner;
  record->roleKind = static_cast<std::uint8_t>(role);
  TEvent* link = witness->events.AddNew(EventWitnessLink);
  link->SetLinkedEvent(event);
  record->linkEvent = link;
  // The record is complete before this move, because the unique_ptr is empty afterwards.
  return event->Witnesses()->Add(std::move(record));
}
inline TNote* Note(AnsiView text) {
  TNote* note = NewNote();
  note->text.push_back(AnsiString(text));
  return note;
}
// All citations of a case share one source: the loop ends on the last source in the tree, and a
// new one is made only if there is none. Citations therefore differ by their page alone, which is
// what the checks compare.
inline TSourceCit* Cite(TSourceCits& citations, AnsiView page) {
  TSource* cited = nullptr;
  for (TSource* existing : FamTree->sources) cited = existing;
  if (!cited) {
    cited = NewSource();
    cited->title.push_back("Kirchenbuch");
    cited->abbreviation = "Kirchenbuch";
  }
  auto citation = std::make_unique<TSourceCit>();
  citation->source = cited;
  citation->page = AnsiString(page);
  return citations.Add(std::move(citation));
}
inline TSourceCit* Cite(TRecordWithMMandNotesAndSources* record, AnsiView page) {
  return Cite(record->Citations(), page);
}

// The pair Hans Meier (K) and his second record (M), both men, born 1850.
inline void Pair(TSetup& s) {
  // Name, sex and birth are equal, so the pair by itself yields no action and the captions of a
  // case show only what its build adds.
  s.K = Person("Hans", "Meier", SexMale);
  s.M = Person("Hans", "Meier", SexMale);
  AddEvent(s.K->events, EventBirth, "1850");
  AddEvent(s.M->events, EventBirth, "1850");
}

inline int CountKind(const TEvents& events, int kind) {
  int count = 0;
  // The comparison counts as 1 or 0.
  for (const TEvent* event : events) count += event->kind == kind;
  return count;
}

// Every link of the tree leads to a record of the tree and back; use counts match the links.
inline void ExpectTreeIntact(TFamTree& tree) {
  // Partners, children and witnesses are looked up in these sets before they are followed, so a
  // pointer left over from a removed person is reported by its address and not read. ASSERT is
  // used where the next line would follow the pointer.
  std::set<const void*> persons(tree.individuals.begin(), tree.individuals.end());
  std::set<const void*> families(tree.families.begin(), tree.families.end());
  std::set<const void*> notes(tree.notes.begin(), tree.notes.end());
  std::set<const void*> media(tree.media.begin(), tree.media.end());
  std::map<const void*, int> uses;
  for (TFamily* family : tree.families) {
    for (TIndividual* partner : {family->husband, family->wife}) {
      if (!partner) continue;
      ASSERT_TRUE(persons.count(partner));
      EXPECT_TRUE(partner->Families().Contains(family));
    }
    for (int c = 0; c < family->children.GetCount(); ++c) {
      ASSERT_TRUE(persons.count(family->children.GetChild(c)));
      EXPECT_TRUE(family->children.GetChild(c)->parentFamilies.Contains(family));
    }
  }
  // An ASSERT in here leaves only the lambda, so the events of the other records are still
  // checked. ASSERT also requires that the lambda returns nothing.
  auto checkEvents = [&](const TEvents& events, TRecordWithGUID* owner) {
    for (TEvent* event : events) {
      // This looks from the witness's side; the loop below looks from the event's side and
      // compares the link event with the event it started from.
      if (event->kind == EventWitnessLink) {
        ASSERT_TRUE(event->GetWitnessRecord()) << "a link event without its record";
      }
      if (!event->Witnesses()) continue;
      for (const TWitnessRecord* record : *event->Witnesses()) {
        ASSERT_TRUE(persons.count(record->witness));
        // Catches a record that moved to another person or family with its event but still names
        // the former owner.
        EXPECT_EQ(record->owner, owner);
        ASSERT_TRUE(record->linkEvent);
        EXPECT_TRUE(record->witness->events.Contains(record->linkEvent));
        EXPECT_EQ(record->linkEvent->LinkedEvent(), event);
      }
    }
  };
  for (TIndividual* person : tree.individuals) {
    for (TFamily* family : person->Families()) EXPECT_TRUE(families.count(family));
    for (TFamily* family : person->parentFamilies) EXPECT_TRUE(families.count(family));
    for (TIndividual* other : person->DistinctFrom()) EXPECT_TRUE(persons.count(other));
    checkEvents(person->events, person);
  }
  for (TFamily* family : tree.families) checkEvents(family->events, family);
  for (TTask* task : tree.tasks)
    if (task->subject) {
      EXPECT_TRUE(persons.count(task->subject) || families.count(task->subject));
    }
  tree.ForEachRecordWithNotes([&](TRecordWithNotes* record) {
    for (TNote* note : record->Notes()) {
      EXPECT_TRUE(notes.count(note));
      ++uses[note];
    }
    // Not every record with notes can hold media; for the others the cast gives null and only the
    // notes are counted.
    if (auto* withMedia = dynamic_cast<TRecordWithMMandNotes*>(record)) {
      for (TMultimedia* medium : withMedia->Media()) {
        EXPECT_TRUE(media.count(medium));
        ++uses[medium];
      }
    }
  });
  // The map gives 0 for a note that no record was seen to use, so an unused note passes only if
  // its own count is 0 too.
  for (TNote* note : tree.notes) EXPECT_EQ(note->UseCount(), uses[note]);
  for (TMultimedia* medium : tree.media) EXPECT_EQ(medium->UseCount(), uses[medium]);
}

// Makes a fresh list at each call. The lambdas capture nothing and work only through their TSetup
// and FamTree, so the cases do not depend on each other or on their order. Captions are listed in
// plan order, which the positions in uncheck rely on.
inline std::vector<TCase> Cases() {
  std::vector<TCase> cases;
  cases.push_back({"second birth of another date is a new event",
                   [](TSetup& s) {
                     Pair(s);
                     // The births of 1850 match and give no action. This one has no counterpart in
                     // K, so it is the only caption, and K ends with two births.
                     AddEvent(s.M->events, EventBirth, "1852");
                   },
                   {"1852: Birth"},
                   [](TSetup& s) { EXPECT_EQ(CountKind(s.K->events, EventBirth), 2); }});
  cases.push_back({"a birth without date in K takes M's date",
                   [](TSetup& s) {
                     s.K = Person("Hans", "Meier", SexMale);
                     s.M = Person("Hans", "Meier", SexMale);
                     // K's birth has a place and no date, M's a date and no place. Nothing
                     // contradicts, so they are one event and only the date is filled in.
                     AddEvent(s.K->events, EventBirth, "", "Bern");
                     AddEvent(s.M->events, EventBirth, "ABT 1850");
                   },
                   {"Birth Date"},
                   [](TSetup& s) {
                     ASSERT_EQ(CountKind(s.K->events, EventBirth), 1);
                     EXPECT_EQ(FormatGedcomDate(s.K->events.FindByType(EventBirth)->date), "ABT 1850");
                     EXPECT_EQ(s.K->events.FindByType(EventBirth)->place, "Bern");
                   }});
  cases.push_back({"a birth with another place conflicts; dates compare as text",
                   [](TSetup& s) {
                     Pair(s);
                     // Both births are of 1850, so the differing places alone keep them from
                     // matching.
                     s.M->events.GetItem(0)->place = "Bern";
                     s.K->events.GetItem(0)->place = "Basel";
                     // Both deaths have the year 1900, yet "ABT 1900" and "1900" differ as text
                     // and K ends with both. The caption writes ABT as "about".
                     AddEvent(s.M->events, EventDeath, "ABT 1900");
                     AddEvent(s.K->events, EventDeath, "1900");
                   },
                   {"1850: Birth in Bern", "about 1900: Death"},
                   [](TSetup& s) {
                     EXPECT_EQ(CountKind(s.K->events, EventBirth), 2);
                     EXPECT_EQ(CountKind(s.K->events, EventDeath), 2);
                   }});
  cases.push_back({"same partner without status: status, events, notes, new children",
                   [](TSetup& s) {
                     Pair(s);
                     TIndividual* wife = Person("Anna", "Huber", SexFemale);
                     TIndividual* first = Person("Karl", "Meier", SexMale);
                     TIndividual* second = Person("Lena", "Meier", SexFemale);
                     TFamily* keep = Couple(s.K, wife);
                     // The common wife pairs this family with K's, and K's unknown status does not
                     // contradict StatusMarried. The actions therefore fill K's family and no
                     // partner is added.
                     TFamily* merge = Couple(s.M, wife, StatusMarried);
                     AddChild(keep, first);
                     // Karl is a child of both families and needs no action, so Lena is the only
                     // child in the captions.
                     AddChild(merge, first);
                     AddChild(merge, second, RelationAdopted, RelationNatural);
                     AddEvent(merge->events, EventMarriage, "1875", "Bern");
                     merge->AddNote(Note("Heirat in Bern"));
                     s.persons["wife"] = wife;
                     s.persons["second"] = second;
                     s.families["keep"] = keep;
                   },
                   {"Status", "add event: 1875: Wedding in Bern", "add a note: \"Heirat in Bern...\"",
                    "add a child: Meier, Lena"},
                   [](TSetup& s) {
                     TFamily* keep = s.families["keep"];
                     ASSERT_EQ(s.K->GetFamilyCount(), 1);
                     // She was in two families before the merge; M's must be gone from her list as
                     // well.
                     EXPECT_EQ(s.persons["wife"]->GetFamilyCount(), 1);
                     EXPECT_EQ(keep->status, StatusMarried);
                     EXPECT_EQ(keep->events.Count(), 1);
                     EXPECT_EQ(keep->NoteCount(), 1);
                     ASSERT_EQ(keep->children.GetCount(), 2);
                     EXPECT_EQ(keep->children.GetChild(1), s.persons["second"]);
                     // The relation has to travel with the child; a plain move of the pointer
                     // would lose the adoption.
                     EXPECT_EQ(keep->children.GetFatherRelation(1), RelationAdopted);
                     EXPECT_EQ(s.persons["second"]->parentFamilies.Count(), 1);
                   }});
  cases.push_back({"same partner with another status: the partner again as a new family",
                   [](TSetup& s) {
                     Pair(s);
                     TIndividual* wife = Person("Anna", "Huber", SexFemale);
                     // Two known statuses, divorced and married, contradict each other, so M's
                     // marriage cannot be folded into this family.
                     Couple(s.K, wife, StatusDivorced);
                     TFamily* merge = Couple(s.M, wife, StatusMarried);
                     AddEvent(merge->events, EventMarriage, "1875");
                     s.persons["wife"] = wife;
                   },
                   {"add partner: Huber, Anna", "add event: 1875: Wedding"},
                   [](TSetup& s) {
                     ASSERT_EQ(s.K->GetFamilyCount(), 2);
                     // The new family comes behind the one K already had, which keeps index 0.
                     TFamily* added = s.K->GetFamily(1);
                     EXPECT_EQ(added->husband, s.K);
                     EXPECT_EQ(added->wife, s.persons["wife"]);
                     EXPECT_EQ(added->status, StatusMarried);
                     EXPECT_EQ(added->events.Count(), 1);
                   }});
  cases.push_back({"a child of M's single-parent family joins K's family without partner",
                   [](TSetup& s) {
                     Pair(s);
                     // Neither family has a second partner, and that is enough to treat them as
                     // the same one.
                     TFamily* alone = Couple(s.K, nullptr);
                     TFamily* single = Couple(s.M, nullptr);
                     TIndividual* child = Person("Fritz", "Meier", SexMale);
                     AddChild(single, child);
                     s.families["alone"] = alone;
                     s.persons["child"] = child;
                   },
                   {"add a child: Meier, Fritz"},
                   [](TSetup& s) {
                     ASSERT_EQ(s.K->GetFamilyCount(), 1);
                     EXPECT_EQ(s.families["alone"]->children.GetChild(0), s.persons["child"]);
                     // A count of 1 shows that the child has left M's family and is not listed
                     // under both.
                     EXPECT_EQ(s.persons["child"]->parentFamilies.Count(), 1);
                   }});
  cases.push_back({"a child of M's single-parent family gets a new family of K alone",
                   [](TSetup& s) {
                     Pair(s);
                     s.K->sex = SexUnknown;
                     TFamily* single = Couple(s.M, nullptr);
                     TIndividual* child = Person("Fritz", "Meier", SexMale);
                     AddChild(single, child);
                     s.persons["child"] = child;
                   },
                   {"add a child: Meier, Fritz"},
                   [](TSetup& s) {
                     ASSERT_EQ(s.K->GetFamilyCount(), 1);
                     TFamily* family = s.K->GetFamily(0);
                     // With SexUnknown, K takes the husband's place in the new family.
                     EXPECT_EQ(family->husband, s.K);
                     EXPECT_EQ(family->wife, nullptr);
                     EXPECT_EQ(family->children.GetChild(0), s.persons["child"]);
                   }});
  cases.push_back({"M's notes used nowhere else go, shared notes stay",
                   [](TSetup& s) {
                     Pair(s);
                     TIndividual* other = Person("Otto", "Anders", SexMale);
                     TNote* own = Note("nur bei M");
                     TNote* shared = Note("auch bei Otto");
                     TNote* same = Note("gleicher Text");
                     s.M->AddNote(own);
                     s.M->AddNote(shared);
                     other->AddNote(shared);
                     // The two births match and K's already has a note of equal text, so this note
                     // gives no caption and is not taken over.
                     s.M->events.GetItem(0)->AddNote(same);
                     s.K->events.GetItem(0)->AddNote(Note("gleicher Text"));
                     s.notes["shared"] = shared;
                     // Position 0 is the note that only M uses; left unchecked, it has no user
                     // once M is gone.
                     s.uncheck = {0};
                   },
                   {"add a note: \"nur bei M...\"", "add a note: \"auch bei Otto...\""},
                   [](TSetup& s) {
                     // The unchecked note and the note of equal text went with M.
                     EXPECT_EQ(FamTree->notes.Count(), 2);
                     // The two notes left are this one and K's own "gleicher Text".
                     EXPECT_TRUE(FamTree->notes.Contains(s.notes["shared"]));
                     // The two uses are Otto's and K's, K having taken the place of M.
                     EXPECT_EQ(s.notes["shared"]->UseCount(), 2);
                     EXPECT_TRUE(s.K->HasNote(s.notes["shared"]));
                   }});
  cases.push_back({"unchecked partner action: its family events, notes and citations do nothing",
                   [](TSetup& s) {
                     Pair(s);
                     TIndividual* wife = Person("Anna", "Huber", SexFemale);
                     TFamily* merge = Couple(s.M, wife, StatusMarried);
                     AddEvent(merge->events, EventMarriage, "1875");
                     merge->AddNote(Note("Familie"));
                     Cite(merge, "S. 1");
                     // Only the partner action is switched off. The three behind it stay checked
                     // but need the family it would have made, so they must have no effect and
                     // must not end up elsewhere.
                     s.uncheck = {0};
                     s.persons["wife"] = wife;
                   },
                   {"add partner: Huber, Anna", "add event: 1875: Wedding", "add a note: \"Familie...\"",
                    "Source Citation"},
                   [](TSetup& s) {
                     EXPECT_EQ(s.K->GetFamilyCount(), 0);
                     // M's family goes with M, which leaves the wife without a family.
                     EXPECT_EQ(s.persons["wife"]->GetFamilyCount(), 0);
                     EXPECT_EQ(FamTree->families.Count(), 0);
                     EXPECT_EQ(FamTree->notes.Count(), 0);
                   }});
  cases.push_back({"two partners, the first unchecked: the second's events go to the second family",
                   [](TSetup& s) {
                     Pair(s);
                     TIndividual* first = Person("Anna", "Huber", SexFemale);
                     TIndividual* second = Person("Berta", "Graf", SexFemale);
                     AddEvent(Couple(s.M, first, StatusMarried)->events, EventMarriage, "1875");
                     AddEvent(Couple(s.M, second, StatusMarried)->events, EventMarriage, "1885");
                     // With the first partner off, the wedding of 1875 has no family to go to. It
                     // must not slip into the family made for the second partner, which the year
                     // 1885 in the check proves.
                     s.uncheck = {0};
                     s.persons["second"] = second;
                   },
                   {"add partner: Huber, Anna", "add event: 1875: Wedding", "add partner: Graf, Berta",
                    "add event: 1885: Wedding"},
                   [](TSetup& s) {
                     ASSERT_EQ(s.K->GetFamilyCount(), 1);
                     TFamily* family = s.K->GetFamily(0);
                     EXPECT_EQ(family->wife, s.persons["second"]);
                     ASSERT_EQ(family->events.Count(), 1);
                     EXPECT_EQ(family->events.GetItem(0)->date.year, 1885);
                   }});
  cases.push_back({"the spouse of K cannot be merged",
                   [](TSetup& s) {
                     s.K = Person("Hans", "Meier", SexMale);
                     s.M = Person("Anna", "Meier", SexFemale);
                     Couple(s.K, s.M);
                   },
                   {},
                   nullptr,
                   false});
  cases.push_back({"M as K's father cannot be merged",
                   [](TSetup& s) {
                     s.K = Person("Hans", "Meier", SexMale);
                     s.M = Person("Hans", "Meier", SexMale);
                     // M is K's parent in a family without a second partner, so one known parent
                     // is enough to rule the merge out.
                     AddChild(Couple(s.M, nullptr), s.K);
                   },
                   {},
                   nullptr,
                   false});
  cases.push_back({"M as K's great-grandchild cannot be merged",
                   [](TSetup& s) {
                     s.K = Person("Hans", "Meier", SexMale);
                     s.M = Person("Hans", "Meier", SexMale);
                     TIndividual* son = Person("Karl", "Meier", SexMale);
                     TIndividual* grandson = Person("Paul", "Meier", SexMale);
                     AddChild(Couple(s.K, nullptr), son);
                     // The son has two parent families and K is in only one of them, so the search
                     // for ancestors has to follow them all.
                     AddChild(Couple(nullptr, Person("Eva", "Roth", SexFemale)), son);
                     AddChild(Couple(son, nullptr), grandson);
                     // The line of descent runs K, son, grandson, M. The grandson stands in the
                     // wife's place here, so both partner places count as parents.
                     AddChild(Couple(nullptr, grandson), s.M);
                   },
                   {},
                   nullptr,
                   false});
  cases.push_back({"the godparent of M's baptism becomes the godparent of K's matching baptism",
                   [](TSetup& s) {
                     Pair(s);
                     TEvent* keep = AddEvent(s.K->events, EventBaptism, "1850");
                     TEvent* merge = AddEvent(s.M->events, EventBaptism, "1850", "Bern");
                     TIndividual* godfather = Person("Paul", "Pate", SexMale);
                     TIndividual* already = Person("Petra", "Pate", SexFemale);
                     Witness(merge, s.M, godfather, WitnessGodparent);
                     Witness(merge, s.M, already, WitnessGodparent);
                     // Petra is a witness of both baptisms and Paul only of M's, so just Paul has
                     // to be added. Witnesses of matching events move without a caption; the place
                     // is the only one.
                     Witness(keep, s.K, already, WitnessGodparent);
                     s.persons["godfather"] = godfather;
                     s.persons["already"] = already;
                     s.events["keep"] = keep;
                   },
                   {"Baptizing Location"},
                   [](TSetup& s) {
                     TEvent* keep = s.events["keep"];
                     ASSERT_EQ(keep->WitnessCount(), 2);
                     // Petra was there first at index 0, and Paul is added behind her.
                     const TWitnessRecord* record = keep->Witnesses()->GetItem(1);
                     EXPECT_EQ(record->witness, s.persons["godfather"]);
                     EXPECT_EQ(record->owner, s.K);
                     EXPECT_EQ(record->roleKind, WitnessGodparent);
                     ASSERT_EQ(s.persons["godfather"]->events.Count(), 1);
                     // Paul's own link event must lead to K's baptism now, since M's no longer
                     // exists.
                     EXPECT_EQ(s.persons["godfather"]->events.GetItem(0)->LinkedEvent(), keep);
                     EXPECT_EQ(s.persons["godfather"]->events.GetItem(0)->GetWitnessRecord(), record);
                     // A witness of both keeps one link.
                     EXPECT_EQ(s.persons["already"]->events.Count(), 1);
                     EXPECT_EQ(keep->place, "Bern");
                   }});
  cases.push_back({"a witness of M's unmatched event moves with it",
                   [](TSetup& s) {
                     Pair(s);
                     TEvent* merge = AddEvent(s.M->events, EventBaptism, "1850");
                     TIndividual* godfather = Person("Paul", "Pate", SexMale);
                     Witness(merge, s.M, godfather, WitnessGodparent);
                     s.persons["godfather"] = godfather;
                   },
                   {"1850: Baptizing"},
                   [](TSetup& s) {
                     TEvent* baptism = s.K->events.FindByType(EventBaptism);
                     ASSERT_TRUE(baptism);
                     ASSERT_EQ(baptism->WitnessCount(), 1);
                     // The record came from M's event, so its owner has to change from M to K.
                     EXPECT_EQ(baptism->Witnesses()->GetItem(0)->owner, s.K);
                     ASSERT_EQ(s.persons["godfather"]->events.Count(), 1);
                     EXPECT_EQ(s.persons["godfather"]->events.GetItem(0)->LinkedEvent(), baptism);
                   }});
  cases.push_back({"M's unmatched event is copied with all it holds",
                   [](TSetup& s) {
                     Pair(s);
                     TEvent* death = AddEvent(s.M->events, EventDeath, "1900");
                     death->description = "Seuche";
                     death->SetDetail("Typhus");
                     death->SetCause("Fieber");
                     death->SetAgency("Pfarramt");
                     death->SetTemple("SLAKE");
                     // Age and address are optional parts, set here through NeedAge and
                     // NeedAddress; their getters can return null, hence the ASSERTs in the check
                     // before they are read.
                     death->NeedAge().years = 54;
                     death->NeedAddress().lines = {"Kirchweg 3"};
                     death->restriction = 1;
                   },
                   {"1900: Death: Seuche"},
                   [](TSetup& s) {
                     const TEvent* death = s.K->events.FindByType(EventDeath);
                     ASSERT_TRUE(death);
                     EXPECT_EQ(death->description, "Seuche");
                     EXPECT_EQ(death->Detail(), "Typhus");
                     EXPECT_EQ(death->Cause(), "Fieber");
                     EXPECT_EQ(death->Agency(), "Pfarramt");
                     EXPECT_EQ(death->Temple(), "SLAKE");
                     ASSERT_TRUE(death->Age());
                     EXPECT_EQ(death->Age()->years, 54);
                     ASSERT_TRUE(death->Address());
                     EXPECT_EQ(death->Address()->lines, std::vector<AnsiString>{"Kirchweg 3"});
                     EXPECT_EQ(death->restriction, 1);
                   }});
  cases.push_back({"M's event that only asserts a death is copied as one",
                   [](TSetup& s) {
                     Pair(s);
                     // The event has no date, place or description. The flag is all it says, and a
                     // copy without it would be an empty event.
                     s.M->events.AddNew(EventDeath)->asserted = true;
                   },
                   {"Death"},
                   [](TSetup& s) {
                     const TEvent* death = s.K->events.FindByType(EventDeath);
                     ASSERT_TRUE(death);
                     EXPECT_TRUE(death->asserted);
                   }});
  cases.push_back({"a research task about M is about K",
                   [](TSetup& s) {
                     Pair(s);
                     auto task = NewTask();
                     task->title = "Kirchenbuch lesen";
                     // Moving the task to K is no action of the plan, so there is no caption and
                     // nothing to uncheck; it happens with the merge itself.
                     task->subject = s.M;
                     s.task = FamTree->AddTask(std::move(task));
                   },
                   {},
                   [](TSetup& s) {
                     ASSERT_EQ(FamTree->tasks.Count(), 1);
                     EXPECT_EQ(FamTree->tasks.GetItem(0)->subject, s.K);
                   }});
  cases.push_back({"tasks about M's families follow their events; an unused medium goes",
                   [](TSetup& s) {
                     Pair(s);
                     TIndividual* wife = Person("Anna", "Huber", SexFemale);
                     TFamily* keep = Couple(s.K, wife);
                     TFamily* merge = Couple(s.M, wife);
                     TFamily* single = Couple(s.M, nullptr);
                     // One task is about a family that matches K's through the common wife, the
                     // other about a single-parent family without children. The first task moves
                     // to K's family; the second loses its subject with M and is removed.
                     for (TFamily* subject : {merge, single}) {
                       auto task = NewTask();
                       task->title = subject == merge ? "Heirat suchen" : "Familie suchen";
                       task->subject = subject;
                       FamTree->AddTask(std::move(task));
                     }
                     TMultimedia* medium = NewMultimedia();
                     medium->fileName = "bild.jpg";
                     medium->format = "JPEG";
                     s.M->AddMedium(medium);
                     s.families["keep"] = keep;
                     // Switches off the medium's action. Nothing but M uses the medium, so it
                     // leaves the tree together with M.
                     s.uncheck = {0};
                   },
                   {"add a medium"},
                   [](TSetup& s) {
                     ASSERT_EQ(FamTree->tasks.Count(), 1);
                     EXPECT_EQ(FamTree->tasks.GetItem(0)->subject, s.families["keep"]);
                     EXPECT_EQ(FamTree->tasks.GetItem(0)->title, "Heirat suchen");
                     EXPECT_EQ(FamTree->media.Count(), 0);
                   }});
  cases.push_back({"a cited further name: the citation is on K's new further name and keeps its note",
                   [](TSetup& s) {
                     Pair(s);
                     // Slashes enclose the last name. Hans is already the first name in K's main
                     // name, so the new name holds only Huber, which explains the two blanks in
                     // the caption.
                     TName* married = s.M->AddMoreName(NameMarried, "Hans /Huber/");
                     TSourceCit* citation = Cite(married->citations, "S. 7");
                     citation->AddNote(Note("Randnotiz"));
                     Cite(s.M->Names().mainNameCitations, "S. 8");
                     s.notes["margin"] = citation->GetNote(0);
                   },
                   {"add an additional name:  Huber"},
                   [](TSetup& s) {
                     ASSERT_EQ(s.K->GetMoreNameCount(), 1);
                     TName* name = s.K->GetMoreName(0);
                     EXPECT_EQ(name->kind, NameMarried);
                     EXPECT_EQ(name->lastName, "Huber");
                     EXPECT_EQ(name->firstNames, "");
                     ASSERT_EQ(name->citations.Count(), 1);
                     EXPECT_EQ(name->citations.GetItem(0)->page, "S. 7");
                     EXPECT_EQ(name->citations.GetItem(0)->GetNote(0), s.notes["margin"]);
                     // The note is the same object as before, and the single use shows that M's
                     // citation no longer counts.
                     EXPECT_EQ(s.notes["margin"]->UseCount(), 1);
                     // M's main name equals K's: K's main name gets the citation it lacks.
                     ASSERT_EQ(s.K->GetNameCitationCount(-1), 1);
                     // Index -1 means the main name, while further names count from 0. This
                     // citation is taken over without a caption.
                     EXPECT_EQ(s.K->GetNameCitation(-1, 0)->page, "S. 8");
                   }});
  cases.push_back({"a copied event citation keeps its note; citations come last first",
                   [](TSetup& s) {
                     Pair(s);
                     TEvent* death = AddEvent(s.M->events, EventDeath, "1900");
                     // The note hangs on S. 1, which ends up at index 1 because copying reverses
                     // the order. The check thus shows that it followed its own citation and not
                     // the position.
                     Cite(death, "S. 1")->AddNote(Note("Sterbebuch"));
                     Cite(death, "S. 2");
                     // A citation of the person, not of the event, and so an action of its own.
                     Cite(s.M, "S. 3");
                   },
                   {"1900: Death", "Source Citation"},
                   [](TSetup& s) {
                     TEvent* death = s.K->events.FindByType(EventDeath);
                     ASSERT_TRUE(death);
                     ASSERT_EQ(death->CitationCount(), 2);
                     EXPECT_EQ(death->GetCitation(0)->page, "S. 2");
                     EXPECT_EQ(death->GetCitation(1)->page, "S. 1");
                     ASSERT_EQ(death->GetCitation(1)->NoteCount(), 1);
                     EXPECT_EQ(death->GetCitation(1)->GetNote(0)->text.front(), "Sterbebuch");
                     ASSERT_EQ(s.K->CitationCount(), 1);
                     EXPECT_EQ(s.K->GetCitation(0)->page, "S. 3");
                   }});
  cases.push_back({"names, GUIDs, distinct links and parents",
                   [](TSetup& s) {
                     s.K = Person("Hans", "Meier", SexMale);
                     // Johann differs from Hans, so M's main name becomes a further name of K, of
                     // kind NameVariation. The last name is the same and left out, which is why
                     // the caption ends in a blank.
                     s.M = Person("Johann", "Meier", SexMale);
                     s.M->AddMoreName(NameNickname, "Hansi /Meier/");
                     s.M->AddGUIDText("00112233445566778899AABBCCDDEEFF0000");
                     TIndividual* other = Person("Otto", "Anders", SexMale);
                     s.M->AddDistinctFrom(other);
                     other->AddDistinctFrom(s.M);
                     // After the merge this link would set K apart from itself, so it gives no
                     // caption; only the link to Otto is carried over.
                     s.M->AddDistinctFrom(s.K);
                     TFamily* parents = Couple(Person("Jakob", "Meier", SexMale), Person("Eva", "Roth", SexFemale));
                     AddChild(parents, s.M, RelationNatural, RelationNatural);
                     s.persons["other"] = other;
                     s.families["parents"] = parents;
                   },
                   {"ID", "is not the same person as Anders, Otto", "add an additional name: Johann ",
                    "add an additional name: Hansi ", "add a set of parents: Jakob Meier & Eva Roth"},
                   [](TSetup& s) {
                     EXPECT_EQ(s.K->GetGUIDText(0), "00112233445566778899AABBCCDDEEFF0000");
                     EXPECT_TRUE(s.K->DistinctFrom().Contains(s.persons["other"]));
                     EXPECT_TRUE(s.persons["other"]->DistinctFrom().Contains(s.K));
                     // K has replaced M in Otto's list; a count of 2 would mean that M's entry was
                     // still there.
                     EXPECT_EQ(s.persons["other"]->DistinctFrom().Count(), 1);
                     ASSERT_EQ(s.K->GetMoreNameCount(), 2);
                     EXPECT_EQ(s.K->GetMoreName(0)->firstNames, "Johann");
                     EXPECT_EQ(s.K->GetMoreName(0)->kind, NameVariation);
                     EXPECT_EQ(s.K->GetMoreName(1)->kind, NameNickname);
                     ASSERT_EQ(s.K->parentFamilies.Count(), 1);
                     EXPECT_EQ(s.K->GetFatherRelation(0), RelationNatural);
                     // K takes M's place among the children instead of being added beside M.
                     EXPECT_EQ(s.families["parents"]->children.GetCount(), 1);
                   }});
  return cases;
}

}  // namespace merge_cases
