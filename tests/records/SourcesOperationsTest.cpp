/*
 * Checks the operations behind the sources window on plain records: building and searching the
 * tree, regrouping, listing citers, merging, and deleting sources, repositories, notes and media.
 * The tests set up citations at the places a source can be used, run one operation and count what
 * is left. Where the order of announcements matters, a NoticeLog is passed in and its event texts
 * are compared. Operations that free records must hand them off while they can still be read.
 */
#include "records/Sources_Operations.h"

#include "RecordsTestSupport.h"

#include <algorithm>
#include <string>

namespace {

// Records every notice in order; a record handed off or broadcast is read there, which the
// address sanitizer checks is still alive.
struct NoticeLog {
  std::vector<std::string> events;
  // The callbacks hold a pointer to this log, so the log must outlive the notices and must not be
  // moved while they are in use.
  TRecordNotices Notices() {
    TRecordNotices notices;
    notices.recordDeleted = [this](TRecord* record) {
      (void)record->IsEmpty();
      // The kind is found by trying one type after another. A record that is no citation, source
      // or note is logged as a repository.
      events.push_back(dynamic_cast<TSourceCit*>(record) ? "deleted citation"
                       : dynamic_cast<TSource*>(record)  ? "deleted source"
                       : dynamic_cast<TNote*>(record)    ? "deleted note"
                                                         : "deleted repository");
    };
    notices.notesChanged = [this](TNote* note) {
      (void)note->UseCount();
      events.push_back("notes changed");
    };
    notices.sourcesChanged = [this](TSource* source) {
      events.push_back("sources changed " + source->GetDisplayTitle());
    };
    notices.repositoriesChanged = [this](TRepository* repository) {
      events.push_back("repositories changed " + repository->name);
    };
    notices.mediaChanged = [this](TMultimedia* medium) {
      // Null is a regular value here: a media notice without a medium tells listeners to refresh
      // without naming one.
      events.push_back(medium ? "media changed " + medium->title : "media changed none");
    };
    notices.refillNotesWindow = [this] { events.push_back("notes window"); };
    notices.rebuildSourcesTree = [this] { events.push_back("sources tree"); };
    return notices;
  }
  int Count(const std::string& event) const { return static_cast<int>(std::count(events.begin(), events.end(), event)); }
};

std::vector<std::string> Texts(const std::vector<TSourceTreeNode>& nodes) {
  std::vector<std::string> texts;
  // Each level adds one blank, so a source below a repository is set off by one. Blanks belonging
  // to the name itself are kept on top of that.
  for (const TSourceTreeNode& node : nodes)
    texts.push_back(std::string(node.level, ' ') + SourceTreeNodeText(node.record));
  return texts;
}

TEST_F(RecordsTest, SourceTreeShowsRepositoriesFirstInByteOrderOfUpperCase) {
  TRepository* archive = Repository("Stadtarchiv");
  Repository("");
  Source("Zoll");
  Source("\xC4rzte");  // "Ärzte": 0xC4 sorts after "Z"
  Source("kirchenbuch", archive);
  // Sorts as "Adressbuch" and so comes before "kirchenbuch", but its text keeps both blanks. With
  // the blank for the level, three are expected.
  Source("  Adressbuch", archive);  // trimmed before comparing
  NewSource();                      // no title
  std::vector<std::string> expected = {"untitled repository", "Stadtarchiv", "   Adressbuch", " kirchenbuch",
                                       "no title", "Zoll", "\xC4rzte"};
  EXPECT_EQ(Texts(SourceTreeNodes(&tree_)), expected);
}

TEST_F(RecordsTest, IncrementalSearchMatchesTheStartWithoutCase) {
  std::vector<AnsiString> texts = {"Adressbuch", "Kirchenbuch", "Kirchenbuch Nord"};
  // The comparison runs over the shorter of the two texts, so typing more than an entry holds
  // still matches it: "Adressbuch und mehr" finds entry 0. The first match wins, and -1 means
  // none.
  struct Case {
    const char* typed;
    int found;
  } cases[] = {{"kir", 1}, {"KIRCHENBUCH N", 1} /* over the shorter length */, {"a", 0}, {"x", -1}, {"Adressbuch und mehr", 0}};
  for (const Case& c : cases) EXPECT_EQ(IncrementalSearchFind(texts, c.typed), c.found) << c.typed;
}

TEST_F(RecordsTest, DropOnlyMovesASourceOntoAnotherRepository) {
  TRepository* own = Repository("Own");
  TRepository* other = Repository("Other");
  TSource* source = Source("S", own);
  TSource* loose = Source("Loose");
  EXPECT_FALSE(SourceTreeDropAllowed(source, own));
  EXPECT_TRUE(SourceTreeDropAllowed(source, other));
  // A source without a repository may be dropped on any of them, whereas a source as target or a
  // repository as the thing dragged is refused.
  EXPECT_TRUE(SourceTreeDropAllowed(loose, own));
  EXPECT_FALSE(SourceTreeDropAllowed(source, loose));
  EXPECT_FALSE(SourceTreeDropAllowed(other, own));
  Saved();
  // A refused move must not mark the tree; the accepted one below has to.
  EXPECT_FALSE(RegroupSource(source, own));
  EXPECT_FALSE(Modified());
  EXPECT_TRUE(RegroupSource(source, other));
  EXPECT_EQ(source->repository, other);
  EXPECT_TRUE(Modified());
}

TEST_F(RecordsTest, PeopleListOfARepositoryListsEveryCiter) {
  TRepository* archive = Repository("Archive");
  TSource* first = Source("First", archive);
  TSource* second = Source("Second", archive);
  TSource* elsewhere = Source("Elsewhere");
  TIndividual* own = Person("Own");
  Cite(own, first);
  TIndividual* byEvent = Person("Event");
  TEvent* birth = byEvent->events.AddNew(EventBirth);
  // The birth year shows up in the list text as "(1900-)", with the end left open because there is
  // no death.
  birth->date.SetText("1900");
  Cite(birth, second);
  TIndividual* byName = Person("Name");
  byName->AddMoreName(NameAlias, "Alias /Doe/");
  byName->AddNameCitation(0, Citation(second));
  TIndividual* husband = Person("Husband");
  TIndividual* wife = Person("Wife");
  TFamily* family = Family(husband, wife);
  // The family's citation lists both spouses, and the husband's own one below adds no second line
  // for him.
  Cite(family, first);
  Cite(family->events.AddNew(EventMarriage), second);
  Cite(husband, first);  // listed once all the same
  // Places cite sources as well and are listed after the persons, since "Location" sorts after
  // "Doe".
  TLocation* place = NewLocation("Bern");
  Cite(place, first);
  Cite(Person("Other"), elsewhere);

  std::vector<std::string> texts;
  for (const TSourceUserEntry& entry : FillPeopleList(&tree_, {archive})) texts.push_back(entry.text);
  // Persons with their life dates, as the other person lists show them.
  EXPECT_EQ(texts, (std::vector<std::string>{"Doe, Event (1900-)", "Doe, Husband", "Doe, Name", "Doe, Own", "Doe, Wife",
                                             "Location: Bern"}));
  // No repository or source selected gives an empty list, not all citers.
  EXPECT_TRUE(FillPeopleList(&tree_, {}).empty());
  ASSERT_EQ(FillPeopleList(&tree_, {elsewhere}).size(), 1u);
}

TEST_F(RecordsTest, MergeSourcesRepointsEveryCitationAndFreesTheOthers) {
  TSource* kept = Source("Kept");
  TSource* merged = Source("Merged");
  TSource* third = Source("Third");
  TIndividual* person = Person("P");
  person->AddMoreName(NameNickname, "Nick /Doe/");
  // Index -1 needs no further name, while 0 addresses the nickname added just before. The list
  // gathers seven citations on the person, names, events, family and place, each of which must be
  // repointed.
  std::vector<TSourceCit*> citations = {
      Cite(person, merged), person->AddNameCitation(-1, Citation(merged)), person->AddNameCitation(0, Citation(third)),
      Cite(person->events.AddNew(EventBirth), merged)};
  TFamily* family = Family(person, nullptr);
  citations.push_back(Cite(family, third));
  citations.push_back(Cite(family->events.AddNew(EventMarriage), merged));
  citations.push_back(Cite(NewLocation("Place"), merged));
  Cite(person, kept);
  NoticeLog log;
  // The first entry survives and takes over the citations of the others.
  MergeSources({kept, merged, third}, log.Notices());
  EXPECT_EQ(tree_.sources.Count(), 1);
  // The seven collected citations plus the one that pointed at the kept source from the start.
  EXPECT_EQ(tree_.CountCitationsOf(kept), 8);
  for (TSourceCit* citation : citations) EXPECT_EQ(citation->source, kept);
  EXPECT_EQ(log.Count("deleted source"), 2);
  EXPECT_EQ(log.Count("sources changed Merged"), 1);
}

TEST_F(RecordsTest, RemoveSourceRefusesASourceStillCited) {
  TSource* source = Source("Cited");
  Cite(Person("P"), source);
  // RemoveSource leaves citations alone and therefore refuses while one exists. DeleteSource is
  // the call that clears them first.
  EXPECT_FALSE(RemoveSource(source));
  EXPECT_TRUE(tree_.sources.Contains(source));
}

TEST_F(RecordsTest, MergeAllWithSameNameKeepsTheFirstOfEachName) {
  TSource* first = Source("Kirchenbuch");
  // Names are compared with case, so this spelling counts as another name and stays.
  TSource* otherCase = Source("kirchenbuch");
  TSource* second = Source("Kirchenbuch");
  // Two sources without any title are not taken as equal, so both survive.
  TSource* untitledOne = NewSource();
  TSource* byTitle = NewSource();
  byTitle->title = {"Kirchenbuch"};  // the same display title from the title line
  TSource* untitledTwo = NewSource();
  Cite(Person("A"), second);
  Cite(Person("B"), byTitle);
  std::vector<int> figures;
  // Two sources are merged away: the second "Kirchenbuch" and the one that has this name only
  // through its title line. Each brings one citation to the first.
  EXPECT_EQ(MergeAllWithSameName(&tree_, {}, [&](int percent) { figures.push_back(percent); }), 2);
  std::vector<TSource*> left(tree_.sources.begin(), tree_.sources.end());
  EXPECT_EQ(left, (std::vector<TSource*>{first, otherCase, untitledOne, untitledTwo}));
  EXPECT_EQ(tree_.CountCitationsOf(first), 2);
  ASSERT_FALSE(figures.empty());
  // After the first step: (1 + 2) / (2 + 4) * 100.
  EXPECT_EQ(figures.front(), 50);
  EXPECT_EQ(figures.back(), 100);
  EXPECT_TRUE(std::is_sorted(figures.begin(), figures.end()));
}

TEST_F(RecordsTest, MergeAllProgressRoundsHalfToEven) {
  // The figure is (first + second) / (second + third) * 100, and a half goes to the even
  // neighbour: 12.5 gives 12 but 37.5 gives 38.
  EXPECT_EQ(MergeAllProgress(1, 0, 8), 12);   // 12.5
  EXPECT_EQ(MergeAllProgress(3, 0, 8), 38);   // 37.5
  // With nothing to do the divisor would be zero, so the result is set to 100.
  EXPECT_EQ(MergeAllProgress(0, 0, 0), 100);
}

TEST_F(RecordsTest, DeleteSourceFreesEveryCitationAfterItsHandOff) {
  TSource* source = Source("Much cited");
  TSource* kept = Source("Kept");
  TIndividual* person = Person("P");
  person->AddMoreName(NameAlias, "A /B/");
  Cite(person, source);
  person->AddNameCitation(-1, Citation(source));
  person->AddNameCitation(0, Citation(source));
  Cite(person->events.AddNew(EventBirth), source, "12");
  TFamily* family = Family(person, Person("Q"));
  Cite(family, source);
  Cite(family->events.AddNew(EventMarriage), source);
  Cite(NewLocation("Place"), source);
  TSourceCit* other = Cite(person, kept);
  TNote* note = Note("on a citation");
  // The first citation on the person is one of the source about to go, so this note's only use
  // must vanish along with it.
  person->GetCitation(0)->AddNote(note);
  NoticeLog log;
  Saved();
  EXPECT_TRUE(DeleteSource(source, log.Notices()));
  // The source is handed off before anything else is announced, so that windows drop it before
  // they refresh.
  EXPECT_EQ(log.events.front(), "deleted source");
  // Seven citations: the person, its two names, the birth, the family, the marriage and the place.
  // Each is handed off on its own.
  EXPECT_EQ(log.Count("deleted citation"), 7);
  EXPECT_EQ(log.Count("sources changed Much cited"), 1);
  EXPECT_EQ(log.events.back(), "media changed none");
  EXPECT_EQ(tree_.sources.Count(), 1);
  EXPECT_EQ(person->CitationCount(), 1);
  // The same object as before, so the citation of the other source was left untouched, not
  // rebuilt.
  EXPECT_EQ(person->GetCitation(0), other);
  EXPECT_EQ(note->UseCount(), 0);
  EXPECT_TRUE(Modified());
  EXPECT_FALSE(DeleteSource(source));  // no longer in the tree: nothing happens
}

TEST_F(RecordsTest, DeleteVisitAsksOncePerKindAndNoEndsIt) {
  TRepository* archive = Repository("Archive");
  TSource* a = Source("A", archive);
  TSource* b = Source("B");
  TSource* c = Source("C");
  int sourceQuestions = 0;
  auto no = [&] {
    ++sourceQuestions;
    return false;
  };
  // The first "no" stops the visit, so the question is asked once and none of the three sources is
  // deleted.
  TDeleteVisitResult refused = DeleteSelectedRecords({a, b, c}, no, [] { return true; });
  EXPECT_TRUE(refused.stopped);
  EXPECT_EQ(sourceQuestions, 1);
  EXPECT_EQ(tree_.sources.Count(), 3);

  sourceQuestions = 0;
  // The callback counts its calls and answers yes. The repository question may stay empty, since
  // no repository is in the selection.
  TDeleteVisitResult yes = DeleteSelectedRecords({a, b, c}, [&] { return ++sourceQuestions > 0; }, {});
  EXPECT_EQ(sourceQuestions, 1);
  EXPECT_EQ(yes.sourcesDeleted, 3);
  EXPECT_EQ(tree_.sources.Count(), 0);
}

TEST_F(RecordsTest, DeleteVisitOfARepositoryAndItsSource) {
  TRepository* archive = Repository("Archive");
  TSource* listed = Source("Listed", archive);
  TSource* kept = Source("Kept", archive);
  // The call number belongs to the source that survives and must outlast the repository it was
  // used with.
  kept->callNumbers.Add(std::make_unique<TSourceCallNumber>(TSourceCallNumber{"K 12", 2}));
  TTask* task = Task("Visit the archive");
  task->repository = archive;
  std::vector<std::string> questions;
  NoticeLog log;
  // The selection is collected in tree order, which puts the repository before its source. That
  // order decides which question comes first.
  std::vector<TRecord*> selection;
  for (const TSourceTreeNode& node : SourceTreeNodes(&tree_))
    if (node.record != kept) selection.push_back(node.record);
  TDeleteVisitResult result = DeleteSelectedRecords(
      selection,
      [&] {
        questions.push_back("source");
        return true;
      },
      [&] {
        questions.push_back("repository");
        return true;
      },
      log.Notices());
  EXPECT_EQ(questions, (std::vector<std::string>{"repository", "source"}));
  // The unselected source is not counted or deleted; it only loses its repository.
  EXPECT_EQ(result.repositoriesDeleted, 1);
  EXPECT_EQ(result.sourcesDeleted, 1);
  EXPECT_FALSE(tree_.sources.Contains(listed));
  EXPECT_EQ(kept->repository, nullptr);
  EXPECT_EQ(kept->callNumbers.Count(), 1);
  EXPECT_EQ(task->repository, nullptr);
  EXPECT_EQ(log.Count("repositories changed Archive"), 1);
  // The opening steps are fixed: hand off the repository, broadcast it while its name can still be
  // read, then rebuild the tree and the notes window.
  std::vector<std::string> firstSteps(log.events.begin(), log.events.begin() + 4);
  EXPECT_EQ(firstSteps, (std::vector<std::string>{"deleted repository", "repositories changed Archive", "sources tree",
                                                  "notes window"}));
}

TEST_F(RecordsTest, DeleteNoteEverywhereRemovesEveryLinkThenFreesIt) {
  // Used in six places below, so its removal has to reach the person, two events, the family, the
  // repository and a citation.
  TNote* shared = Note("shared");
  TNote* once = Note("once");
  TIndividual* person = Person("P");
  person->AddNote(shared);
  person->events.AddNew(EventBirth)->AddNote(shared);
  person->events.AddNew(EventDeath)->AddNote(shared);
  TFamily* family = Family(person, nullptr);
  family->AddNote(shared);
  TRepository* repository = Repository("R");
  repository->AddNote(shared);
  TSourceCit* citation = Cite(person, Source("S"));
  citation->AddNote(shared);
  person->AddNote(once);
  NoticeLog log;
  DeleteNoteEverywhere(shared, log.Notices());
  // One hand-off and one broadcast for the note, however many links were removed.
  EXPECT_EQ(log.events, (std::vector<std::string>{"deleted note", "notes changed"}));
  EXPECT_EQ(tree_.notes.Count(), 1);
  EXPECT_EQ(person->NoteCount(), 1);
  EXPECT_EQ(family->NoteCount(), 0);
  EXPECT_EQ(repository->NoteCount(), 0);
  EXPECT_EQ(citation->NoteCount(), 0);
  EXPECT_EQ(person->events.GetItem(0)->NoteCount(), 0);
  // The other note of the same person keeps its link.
  EXPECT_EQ(once->UseCount(), 1);
}

TEST_F(RecordsTest, FreeUnusedMediumFreesOnlyAnUnusedOne) {
  TMultimedia* medium = NewMultimedia();
  medium->title = "Photo";
  TIndividual* person = Person("P");
  TEvent* event = person->events.AddNew(EventBirth);
  event->AddMedium(medium);
  person->AddMedium(medium);
  NoticeLog log;
  // The person still uses the medium, so the next call must refuse and stay silent.
  event->RemoveMedium(medium);
  EXPECT_FALSE(FreeUnusedMedium(medium, log.Notices()));
  EXPECT_TRUE(log.events.empty());
  person->RemoveMedium(medium);
  EXPECT_TRUE(FreeUnusedMedium(medium, log.Notices()));
  // The first broadcast can still read the title; the second carries null, once the medium is
  // gone.
  EXPECT_EQ(log.events, (std::vector<std::string>{"media changed Photo", "media changed none"}));
  EXPECT_EQ(tree_.media.Count(), 0);
}

TEST_F(RecordsTest, TreeHoldsRecordFollowsTheRecordsLifetime) {
  TIndividual* person = Person("P");
  person->AddMoreName(NameAlias, "A /B/");
  TSourceCit* nameCitation = person->AddNameCitation(0, Citation(Source("S")));
  TEvent* event = person->events.AddNew(EventBirth);
  TNote* note = Note("n");
  TRepository* repository = Repository("R");
  // Records nested inside others are found too, such as a citation on a further name or an event
  // of a person.
  for (const TRecord* record : std::vector<const TRecord*>{person, nameCitation, event, note, repository})
    EXPECT_TRUE(TreeHoldsRecord(&tree_, record));
  TFamTree other;
  // A live record of one tree is unknown to another tree.
  EXPECT_FALSE(TreeHoldsRecord(&other, person));
  DeleteNoteEverywhere(note);
  DeleteRepository(repository);
  person->events.DeleteEvent(event);
  // Only the addresses are compared: asking about freed records is safe.
  EXPECT_FALSE(TreeHoldsRecord(&tree_, note));
  EXPECT_FALSE(TreeHoldsRecord(&tree_, repository));
  EXPECT_FALSE(TreeHoldsRecord(&tree_, event));
  EXPECT_FALSE(TreeHoldsRecord(&tree_, nullptr));
}

TEST_F(RecordsTest, RemovePeopleTakesTheSourcesCitationsFromPersonAndFamilies) {
  TSource* source = Source("S");
  TSource* other = Source("O");
  TIndividual* person = Person("P");
  person->AddMoreName(NameAlias, "A /B/");
  Cite(person, source);
  Cite(person, other);
  Cite(person->events.AddNew(EventBirth), source);
  person->AddNameCitation(0, Citation(source));
  TFamily* family = Family(person, Person("Q"));
  Cite(family, source);
  Cite(family->events.AddNew(EventMarriage), source);
  // The person cites this source already, and a second citation of it is refused. The birth does
  // not cite the other source yet, so it can take one.
  EXPECT_FALSE(CanTakeCitationOf(person, source));
  EXPECT_TRUE(CanTakeCitationOf(person->events.GetItem(0), other));
  // A repository is no record that carries citations, so the answer is no whatever the source.
  EXPECT_FALSE(CanTakeCitationOf(Repository("R"), other));
  Saved();
  // The five are on the person, the birth, the further name, the family and the marriage. The
  // citation of the other source is not counted and stays.
  EXPECT_EQ(RemoveSourceCitationsFrom(person, source), 5);
  EXPECT_EQ(tree_.CountCitationsOf(source), 0);
  EXPECT_EQ(tree_.CountCitationsOf(other), 1);
  EXPECT_TRUE(Modified());
}

}  // namespace
