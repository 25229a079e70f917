// The end of a load: records made in code with the identifiers the GEDCOM reader collects.
#include "RecordsTestSupport.h"

#include "model/GEDCOMclasses_Xref.h"

#include <algorithm>
#include <functional>

namespace {

constexpr int ResidenceKind = 34;  // RESI

class XrefTest : public RecordsTest {
 protected:
  TIndividual* ReadPerson(AnsiView id, AnsiView first, AnsiView last, int sex) {
    TIndividual* person = Person(first, last, sex);
    person->CreateXref(id);
    return person;
  }
  TFamily* ReadFamily(AnsiView id, AnsiView husband, AnsiView wife) {
    TFamily* family = NewFamily();
    TFamilyXREF* xref = family->CreateXref(id);
    xref->husband = AnsiString(husband);
    xref->wife = AnsiString(wife);
    return family;
  }
  static TEvent* ReadEvent(TEvents& events, int kind, AnsiView gedcomDate) {
    TEvent* event = AddEvent(events, kind, gedcomDate);
    event->CreateXref();
    return event;
  }
  static TSourceCit* Cite(TRecordWithMMandNotesAndSources* record, AnsiView sourceId) {
    auto citation = std::make_unique<TSourceCit>();
    citation->CreateXref()->source = AnsiString(sourceId);
    return record->AddCitation(std::move(citation));
  }
  TRepository* ReadRepository(AnsiView id, AnsiView name, std::vector<AnsiString> address = {}, bool withAddress = false) {
    TRepository* repository = NewRepository();
    repository->CreateXref(id);
    repository->name = AnsiString(name);
    if (withAddress || !address.empty()) {
      repository->address = std::make_unique<TAddress>();
      repository->address->lines = std::move(address);
    }
    return repository;
  }
  TSource* ReadSource(AnsiView id) {
    TSource* source = NewSource();
    source->CreateXref(id);
    return source;
  }
  static void AddCallNumber(TSource* source, AnsiView number) {
    auto callNumber = std::make_unique<TSourceCallNumber>();
    callNumber->callNumber = AnsiString(number);
    source->callNumbers.Add(std::move(callNumber));
  }

  void Resolve(const TLoadStart& start = {}) {
    progress_.clear();
    ResolveLoadXrefs(tree_, start, [this](int percent) { progress_.push_back(percent); });
  }

  // No record keeps a load record, except sources made for missing identifiers.
  std::vector<AnsiString> LoadRecordsLeft() {
    std::vector<AnsiString> left;
    auto citations = [&](const TSourceCits& list, AnsiView owner) {
      for (const TSourceCit* citation : list)
        if (citation->loadRecord) left.push_back("citation of " + AnsiString(owner));
    };
    auto events = [&](const TEvents& list, AnsiView owner) {
      for (const TEvent* event : list) {
        if (event->loadRecord) left.push_back("event of " + AnsiString(owner));
        citations(event->Citations(), owner);
      }
    };
    for (TIndividual* person : tree_.individuals) {
      if (person->loadRecord) left.push_back("individual " + person->LastName());
      citations(person->Citations(), person->LastName());
      person->ForEachNameCitationList([&](const TSourceCits& list) { citations(list, "name"); });
      events(person->events, person->LastName());
    }
    for (TFamily* family : tree_.families) {
      if (family->loadRecord) left.push_back("family");
      citations(family->Citations(), "family");
      events(family->events, "family");
    }
    for (TSource* source : tree_.sources)
      if (source->loadRecord) left.push_back("source " + source->loadRecord->identifier);
    for (TRepository* repository : tree_.repositories)
      if (repository->loadRecord) left.push_back("repository");
    for (TTask* task : tree_.tasks)
      if (task->loadRecord) left.push_back("task");
    for (TLocation* place : tree_.places)
      if (place->loadRecord) left.push_back("place " + place->name);
    return left;
  }

  bool AnyIndex() const {
    return tree_.individuals.HasIndex() || tree_.families.HasIndex() || tree_.notes.HasIndex() ||
           tree_.media.HasIndex() || tree_.sources.HasIndex() || tree_.repositories.HasIndex();
  }

  std::vector<int> progress_;
};

TEST_F(XrefTest, AFileOfForwardReferencesResolvesAsTheReaderLeftIt) {
  // The family comes first in the file: everything it names is a forward reference. Its
  // husband identifier names a woman and its wife identifier a man.
  TFamily* f1 = ReadFamily("F1", "I2", "I1");
  f1->Xref()->AddChild("I3", 1, 2, "twin");
  f1->Xref()->AddChild("I123", 1, 1, "dangling");  // I12 exists, I123 does not
  TEvent* marriage = ReadEvent(f1->events, EventMarriage, "1920");
  marriage->Xref()->AddWitness("I12", "WITNESS_OF_MARRIAGE");
  marriage->Xref()->AddWitness("I1", "Best man");
  marriage->Xref()->AddWitness("I99", "GODPARENT");  // nobody
  TFamily* f2 = ReadFamily("F2", "", "");            // FAMC of I3 without CHIL

  TIndividual* karl = ReadPerson("I1", "Karl", "Berg", SexMale);
  karl->Xref()->ownFamilies = {"F1", "F1", "F9"};
  karl->Xref()->associations = {"I12", "I12", "I123"};
  karl->Xref()->associationRelations = {"DISTINCT_FROM", "Neighbour", "GODFATHER"};
  TIndividual* anna = ReadPerson("I2", "Anna", "Kurz", SexFemale);
  anna->Xref()->ownFamilies = {"F1"};
  TIndividual* child = ReadPerson("I3", "Paul", "Berg", SexMale);
  child->Xref()->firstParentFamily = "F1";
  child->Xref()->parentFamilies = {"F2", "F1"};
  child->Xref()->associations = {"I1", "I3"};
  child->Xref()->associationRelations = {"godFather", "DISTINCT_FROM"};
  TEvent* birth = ReadEvent(child->events, EventBirth, "1921");
  birth->Xref()->AddWitness("I3", "Self");  // a self-witness
  ReadEvent(child->events, ResidenceKind, "");  // empty: dropped
  TIndividual* i12 = ReadPerson("I12", "Otto", "Lenz", SexMale);

  Resolve();

  // Partners exchanged by sex; both list the family once; dangling identifiers dropped.
  EXPECT_EQ(f1->husband, karl);
  EXPECT_EQ(f1->wife, anna);
  EXPECT_EQ(karl->GetFamilyCount(), 1);
  EXPECT_EQ(anna->Families().Raw(), std::vector<TFamily*>{f1});
  EXPECT_EQ(f1->status, StatusMarried);
  // Children with their codes; the child note; I123 is not I12.
  ASSERT_EQ(f1->children.GetCount(), 1);
  EXPECT_EQ(f1->children.GetChild(0), child);
  EXPECT_EQ(f1->children.GetFatherRelation(0), 1);
  EXPECT_EQ(f1->children.GetMotherRelation(0), 2);
  EXPECT_EQ(i12->parentFamilies.Count(), 0);
  ASSERT_EQ(child->NoteCount(), 1);
  EXPECT_EQ(child->GetNote(0)->text, std::vector<AnsiString>{"twin"});
  // FAMC without CHIL: the person becomes the family's child with codes 0 and 0.
  EXPECT_EQ(child->parentFamilies.Raw(), (std::vector<TFamily*>{f1, f2}));
  ASSERT_EQ(f2->children.GetCount(), 1);
  EXPECT_EQ(f2->children.GetChild(0), child);
  EXPECT_EQ(f2->children.GetFatherRelation(0), 0);

  // Associations: distinct both ways (never from oneself), a note for an unknown relation,
  // the godfather as witness of a new christening with the link event in his own list.
  EXPECT_EQ(karl->DistinctFrom().Raw(), std::vector<TIndividual*>{i12});
  EXPECT_EQ(i12->DistinctFrom().Raw(), std::vector<TIndividual*>{karl});
  EXPECT_EQ(child->DistinctFrom().Count(), 0);
  ASSERT_EQ(karl->NoteCount(), 1);
  EXPECT_EQ(karl->GetNote(0)->text, std::vector<AnsiString>{"unknown relation: Neighbour to Lenz, Otto"});
  TEvent* christening = child->events.FindByType(EventChristening);
  ASSERT_NE(christening, nullptr);
  ASSERT_EQ(christening->WitnessCount(), 1);
  TWitnessRecord* godfather = christening->Witnesses()->GetItem(0);
  EXPECT_EQ(godfather->witness, karl);
  EXPECT_EQ(godfather->roleKind, WitnessGodparent);
  EXPECT_EQ(godfather->owner, child);
  EXPECT_EQ(godfather->linkEvent->LinkedEvent(), christening);
  EXPECT_TRUE(karl->events.Contains(godfather->linkEvent));

  // Witnesses of the marriage: roles by their words, link events in the witnesses' lists.
  ASSERT_EQ(marriage->WitnessCount(), 2);
  EXPECT_EQ(marriage->Witnesses()->GetItem(0)->witness, i12);
  EXPECT_EQ(marriage->Witnesses()->GetItem(0)->roleKind, WitnessOfMarriage);
  EXPECT_EQ(marriage->Witnesses()->GetItem(1)->roleKind, WitnessRoleText);
  EXPECT_EQ(marriage->Witnesses()->GetItem(1)->roleText, "Best man");
  EXPECT_EQ(marriage->Witnesses()->GetItem(1)->owner, f1);
  EXPECT_EQ(i12->events.Count(), 1);
  EXPECT_EQ(i12->events.GetItem(0)->kind, EventWitnessLink);
  // The self-witness links back into the person's own list; the empty event is gone.
  ASSERT_EQ(birth->WitnessCount(), 1);
  EXPECT_EQ(birth->Witnesses()->GetItem(0)->witness, child);
  EXPECT_TRUE(child->events.Contains(birth->Witnesses()->GetItem(0)->linkEvent));
  EXPECT_EQ(child->events.Count(), 3);  // christening, birth, link event

  ASSERT_FALSE(progress_.empty());
  EXPECT_EQ(progress_.front(), 91);
  EXPECT_EQ(progress_.back(), 100);
  EXPECT_TRUE(std::adjacent_find(progress_.begin(), progress_.end(), std::greater_equal<int>()) == progress_.end());
  EXPECT_FALSE(tree_.Modified());
  EXPECT_FALSE(AnyIndex());
  EXPECT_TRUE(LoadRecordsLeft().empty());

  // What resolution made unlinks cleanly again.
  tree_.DeleteIndividual(child);
  tree_.DeleteIndividual(karl);
  EXPECT_EQ(i12->events.Count(), 1);
}

TEST_F(XrefTest, SourcesRepositoriesAndCitations) {
  TRepository* r1 = ReadRepository("R1", "Landesarchiv");
  TSource* s1 = ReadSource("S1");
  s1->title = {"Kirchenbuch", "Berlin"};
  s1->Xref()->repository = "R1";
  TSource* s2 = ReadSource("S2");  // call numbers, no repository
  AddCallNumber(s2, "KB 12");
  TSource* s3 = ReadSource("S3");  // call numbers and a repository the reader made in place
  AddCallNumber(s3, "A 1");
  TRepository* inPlace = NewRepository();
  inPlace->CreateXref("GENREPOSITORY");
  inPlace->name = "Pfarramt";
  s3->repository = inPlace;
  s3->abbreviation = "KB";

  // A repository inside a source record: its name comes from its one-line note, which stays
  // in the tree unlinked.
  TNote* ftwNote = NewNote("N1");
  ftwNote->text = {"Stadtarchiv"};
  TRepository* ftw = ReadRepository(FTWRepositoryIdentifier, "");
  ftw->Xref()->notes = {"N1"};
  TSource* s4 = ReadSource("S4");
  s4->repository = ftw;
  AddCallNumber(s4, "X 9");
  TRepository* ftwNamed = ReadRepository(FTWRepositoryIdentifier, "Named");
  TNote* keptNote = NewNote("N2");
  keptNote->text = {"Note of a named one"};
  ftwNamed->Xref()->notes = {"N2"};

  // Three repositories named Archive, two with equal address lines: those merge, and the
  // other is numbered.
  TRepository* r2 = ReadRepository("R2", "Archive", {"Main St 1", "Town"});
  TNote* r3Note = NewNote("N3");
  r3Note->text = {"r3"};
  TRepository* r3 = ReadRepository("R3", "Archive", {"Main St 1", "Town"});
  r3->Xref()->notes = {"N3"};
  TRepository* r4 = ReadRepository("R4", "Archive");
  TSource* s5 = ReadSource("S5");
  s5->Xref()->repository = "R3";
  auto task = NewTask();
  task->CreateXref()->repository = "R3";
  task->Xref()->subject = "I1";
  task->automatic = true;
  TTask* t1 = tree_.AddTask(std::move(task));
  auto orphanTask = NewTask();
  orphanTask->CreateXref()->subject = "F9";
  orphanTask->automatic = true;
  TTask* t2 = tree_.AddTask(std::move(orphanTask));

  // A missing source cited twice gives one source; a citation names notes and media.
  TIndividual* person = ReadPerson("I1", "Karl", "Berg", SexMale);
  TSourceCit* c1 = Cite(person, "S99");
  TMultimedia* scan = NewMultimedia("O1");
  scan->format = "JPEG";
  c1->Xref()->media = {"O1", "O2"};
  TSourceCit* c2 = Cite(person, "S99");
  c2->page = "p. 2";  // not a duplicate of c1
  TSourceCit* c3 = Cite(person, "S1");
  TSourceCit* nameCitation = person->AddNameCitation(-1, std::make_unique<TSourceCit>());
  nameCitation->CreateXref()->source = "S2";

  NewSubmitter("@U1@");
  TSubmitter* header = NewSubmitter("@U2@");
  tree_.headerSubmitterId = "@U2@";
  const int sourcesBefore = tree_.sources.Count();

  Resolve();

  EXPECT_EQ(s1->repository, r1);
  EXPECT_EQ(s1->abbreviation, "Kirchenbuch\r\nBerlin");  // no line break at the end
  ASSERT_NE(s2->repository, nullptr);
  EXPECT_TRUE(tree_.repositories.Contains(s2->repository));
  EXPECT_EQ(s3->repository, inPlace);
  EXPECT_EQ(inPlace->name, "Pfarramt");

  EXPECT_EQ(ftw->name, "Stadtarchiv");
  EXPECT_EQ(ftw->NoteCount(), 0);
  EXPECT_TRUE(tree_.notes.Contains(ftwNote));
  EXPECT_EQ(ftwNote->UseCount(), 0);
  EXPECT_EQ(ftwNamed->name, "Named");
  EXPECT_EQ(ftwNamed->NoteCount(), 1);

  EXPECT_FALSE(tree_.repositories.Contains(r3));
  EXPECT_EQ(s5->repository, r2);
  EXPECT_EQ(t1->repository, r2);
  EXPECT_TRUE(r2->HasNote(r3Note));
  EXPECT_EQ(r3Note->UseCount(), 1);
  EXPECT_EQ(r2->name, "Archive");
  EXPECT_EQ(r4->name, "Archive (2)");

  EXPECT_EQ(t1->subject, person);
  EXPECT_TRUE(t1->automatic);
  EXPECT_EQ(t2->subject, nullptr);
  EXPECT_FALSE(t2->automatic);

  ASSERT_EQ(tree_.sources.Count(), sourcesBefore + 1);
  TSource* placeholder = tree_.sources.GetItem(sourcesBefore);
  EXPECT_EQ(c1->source, placeholder);
  EXPECT_EQ(c2->source, placeholder);
  EXPECT_EQ(c3->source, s1);
  EXPECT_EQ(nameCitation->source, s2);
  EXPECT_EQ(c1->Media().Raw(), std::vector<TMultimedia*>{scan});
  EXPECT_EQ(tree_.headerSubmitter, header);

  // Only the placeholder keeps its load record, with the missing identifier.
  EXPECT_EQ(LoadRecordsLeft(), std::vector<AnsiString>{"source S99"});
  EXPECT_FALSE(AnyIndex());
}

TEST_F(XrefTest, RepositoryNamesAreNumberedPerEarlierName) {
  // Names in list order and what they become. Only repositories with an address can merge.
  struct Case {
    std::vector<AnsiString> names;
    std::vector<AnsiString> expected;
  } cases[] = {
      {{"Archive", "Archive", "Archive"}, {"Archive", "Archive (2)", "Archive (3)"}},
      {{"A", "B", "A", "B", "A"}, {"A", "B", "A (2)", "B (2)", "A (3)"}},
      // The count starts anew for each earlier name, also one made by numbering.
      {{"A", "A", "A (2)"}, {"A", "A (2)", "A (2) (2)"}},
  };
  for (const Case& c : cases) {
    TFamTree tree;
    TCurrentTreeScope scope(&tree);
    for (const AnsiString& name : c.names) ReadRepository("", name);
    ResolveLoadXrefs(tree, {});
    std::vector<AnsiString> names;
    for (TRepository* repository : tree.repositories) names.push_back(repository->name);
    EXPECT_EQ(names, c.expected);
  }
}

TEST_F(XrefTest, EventPlacesWithAndWithoutRecord) {
  TLocation* bonn = NewLocation("Bonn");
  bonn->CreateXref("L1");
  TLocation* koeln = NewLocation("Koeln");
  koeln->CreateXref("L2");
  TIndividual* person = ReadPerson("I1", "Karl", "Berg", SexMale);
  TEvent* birth = ReadEvent(person->events, EventBirth, "1900");
  birth->Xref()->place = "L1";
  birth->Xref()->latitude = 50.7;
  birth->Xref()->postalCode = "53111";
  TEvent* death = ReadEvent(person->events, EventDeath, "1970");
  death->place = "Berlin";
  death->Xref()->place = "L2";  // found: an event place text is kept
  TEvent* burial = ReadEvent(person->events, EventBurial, "1970");
  burial->place = "Hamm";
  burial->Xref()->longitude = 7.8;  // no place record of that name yet
  TEvent* census = ReadEvent(person->events, EventCensus, "1950");
  census->Xref()->place = "L9";  // not found, no place text
  census->Xref()->latitude = 1;
  TEvent* plain = ReadEvent(person->events, ResidenceKind, "1960");
  plain->place = "Soest";  // no place data: no place record
  TEvent* same = ReadEvent(person->events, EventBaptism, "1900");  // the census's coordinates
  same->Xref()->latitude = 1;
  TEvent* other = ReadEvent(person->events, EventChristening, "1900");  // coordinates of its own
  other->Xref()->latitude = 1;
  other->Xref()->longitude = 2;

  Resolve();

  EXPECT_EQ(birth->place, "Bonn");
  EXPECT_FLOAT_EQ(bonn->latitude, 50.7f);
  EXPECT_EQ(bonn->postalCode, "53111");
  EXPECT_EQ(death->place, "Berlin");
  TLocation* hamm = tree_.places.FindByName("Hamm");
  ASSERT_NE(hamm, nullptr);
  EXPECT_FLOAT_EQ(hamm->longitude, 7.8f);
  TLocation* empty = tree_.places.FindByName("");
  ASSERT_NE(empty, nullptr);
  EXPECT_FLOAT_EQ(empty->latitude, 1.0f);
  // Events without a place name hold their place by its record: equal coordinates share one,
  // other coordinates have one of their own.
  EXPECT_EQ(census->NamelessPlace(), empty);
  EXPECT_EQ(same->NamelessPlace(), empty);
  ASSERT_NE(other->NamelessPlace(), nullptr);
  EXPECT_NE(other->NamelessPlace(), empty);
  EXPECT_FLOAT_EQ(other->NamelessPlace()->longitude, 2.0f);
  EXPECT_FLOAT_EQ(empty->longitude, NoCoordinate);
  EXPECT_EQ(birth->NamelessPlace(), nullptr);
  EXPECT_EQ(tree_.places.FindByName("Soest"), nullptr);
  EXPECT_EQ(tree_.places.Count(), 5);
  EXPECT_TRUE(LoadRecordsLeft().empty());
  // Deleting such a place leaves its events without it.
  tree_.DeleteLocation(other->NamelessPlace());
  EXPECT_EQ(other->NamelessPlace(), nullptr);
  EXPECT_EQ(census->NamelessPlace(), empty);
}

TEST_F(XrefTest, FamilyLinksAreRepairedAndSortedByMarriage) {
  TIndividual* other1 = ReadPerson("I8", "A", "Other", SexMale);
  TIndividual* other2 = ReadPerson("I9", "B", "Other", SexFemale);
  TFamily* late = ReadFamily("F1", "", "I8");  // wife names a man: he moves to the husband place
  ReadEvent(late->events, EventMarriage, "1950");
  TFamily* early = ReadFamily("F2", "", "");
  ReadEvent(early->events, EventMarriage, "1920");
  ReadEvent(early->events, EventDivorce, "1930");
  TFamily* full = ReadFamily("F3", "I8", "I9");
  TIndividual* person = ReadPerson("I1", "Eva", "Berg", SexFemale);
  person->Xref()->ownFamilies = {"F1", "F2", "F3"};

  Resolve();

  EXPECT_EQ(late->husband, other1);
  EXPECT_EQ(late->wife, person);   // the empty place takes the person
  // A woman takes the wife place of a family rebuilt from its members.
  EXPECT_EQ(early->husband, nullptr);
  EXPECT_EQ(early->wife, person);
  EXPECT_EQ(early->status, StatusDivorced);
  EXPECT_EQ(full->husband, other1);
  EXPECT_EQ(full->wife, other2);
  // Not a partner of the full family; the others sorted by their marriages.
  EXPECT_EQ(person->Families().Raw(), (std::vector<TFamily*>{early, late}));
}

TEST_F(XrefTest, AMergeAfterASaveBindsNothingToOldRecords) {
  // The tree as a save leaves it: records keep the load records the writer gave them, with
  // identifiers that the merged file happens to use as well.
  TIndividual* oldPerson = Person("Old", "Person", SexMale);
  oldPerson->CreateXref("I1");
  TFamily* oldFamily = NewFamily();
  oldFamily->CreateXref("F1");
  TSource* oldSource = NewSource();
  oldSource->CreateXref("S1");
  AddCallNumber(oldSource, "KB 1");
  TRepository* oldRepository = NewRepository();
  oldRepository->CreateXref("R1");
  oldSource->repository = oldRepository;
  TSource* oldPlaceholder = NewSource();
  oldPlaceholder->CreateXref("S7");  // left from an earlier load
  TLocation* oldPlace = NewLocation("Altstadt");
  oldPlace->CreateXref("L1");
  TNote* oldNote = NewNote();
  TMultimedia* oldMedium = NewMultimedia("O1");
  oldMedium->format = "JPEG";
  TMultimedia* temporary = NewTemporaryMedium("scan.jpg");

  TLoadStart start = BeginLoadXrefs(tree_);
  EXPECT_EQ(start.firstIndividual, 1);
  EXPECT_EQ(start.firstFamily, 1);
  EXPECT_EQ(temporary->identifier, TemporaryMediumIdentifier);

  // The merged file refers to I1, F1, S1, S7, R1, L1 and O1 without defining them.
  TIndividual* merged = ReadPerson("I2", "New", "Person", SexFemale);
  merged->Xref()->ownFamilies = {"F1"};
  merged->Xref()->firstParentFamily = "F1";
  merged->Xref()->associations = {"I1"};
  merged->Xref()->associationRelations = {"DISTINCT_FROM"};
  merged->Xref()->media = {"O1"};
  Cite(merged, "S1");
  Cite(merged, "S7");
  TEvent* birth = ReadEvent(merged->events, EventBirth, "1990");
  birth->place = "Neustadt";
  birth->Xref()->place = "L1";
  birth->Xref()->latitude = 10;
  TFamily* mergedFamily = ReadFamily("F2", "I1", "I2");
  mergedFamily->Xref()->AddChild("I1");
  TSource* mergedSource = ReadSource("S2");
  mergedSource->Xref()->repository = "R1";
  auto task = NewTask();
  task->CreateXref()->subject = "I1";
  TTask* mergedTask = tree_.AddTask(std::move(task));

  Resolve(start);

  EXPECT_EQ(merged->Families().Raw(), std::vector<TFamily*>{mergedFamily});  // not F1
  EXPECT_EQ(merged->parentFamilies.Count(), 0);
  EXPECT_EQ(merged->DistinctFrom().Count(), 0);
  EXPECT_EQ(merged->MediaCount(), 0);
  for (TSourceCit* citation : merged->Citations()) {
    EXPECT_NE(citation->source, oldSource);
    EXPECT_NE(citation->source, oldPlaceholder);
  }
  EXPECT_EQ(birth->place, "Neustadt");
  EXPECT_EQ(oldPlace->latitude, NoCoordinate);
  EXPECT_EQ(mergedFamily->husband, nullptr);
  EXPECT_EQ(mergedFamily->children.GetCount(), 0);
  EXPECT_EQ(mergedSource->repository, nullptr);
  EXPECT_EQ(mergedTask->subject, nullptr);
  EXPECT_EQ(oldPerson->GetFamilyCount(), 0);
  EXPECT_EQ(oldFamily->children.GetCount(), 0);
  // The old source with call numbers keeps its repository.
  EXPECT_EQ(oldSource->repository, oldRepository);
  EXPECT_EQ(oldNote->UseCount(), 0);
  EXPECT_FALSE(tree_.Modified());
}

TEST_F(XrefTest, HeaderSubmitterChoice) {
  struct Case {
    AnsiString headerId;
    int submitters;
    int expected;  // index of the submitter chosen, -1 none
  } cases[] = {
      {"", 1, 0},         // the only one
      {"", 2, -1},        // several and none named
      {"@U2@", 2, 1},     // the named one
      {"@U3@", 1, -1},    // named but missing: not the only one either
  };
  for (const Case& c : cases) {
    TFamTree tree;
    TCurrentTreeScope scope(&tree);
    for (int i = 1; i <= c.submitters; ++i) NewSubmitter("@U" + std::to_string(i) + "@");
    tree.headerSubmitterId = c.headerId;
    ResolveLoadXrefs(tree, {});
    TSubmitter* expected = c.expected < 0 ? nullptr : tree.submitters.GetItem(c.expected);
    EXPECT_EQ(tree.headerSubmitter, expected) << c.headerId << " " << c.submitters;
  }
}

}  // namespace
