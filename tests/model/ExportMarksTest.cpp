// Export marks spread from the marked persons under the privacy options.
#include "RecordsTestSupport.h"

#include "model/GEDCOMclasses_Export.h"

namespace {

// Each test sets exportMark on chosen records, calls Mark and checks which other records got a
// mark. The fixture's two persons differ in whether they count as living, which decides if their
// details may follow them.
class ExportMarksTest : public RecordsTest {
 protected:
  ExportMarksTest() {
    // A dead person (born 1800) and a living one (born 2000).
    dead = Person("Karl", "Berg", SexMale);
    // Neither person gets a death event here, so their birth years tell the dead from the living.
    AddEvent(dead->events, EventBirth, "1800")->place = "Bonn";
    living = Person("Eva", "Berg", SexFemale);
    AddEvent(living->events, EventBirth, "2000")->place = "Koeln";
  }

  TNote* AddNote(TRecordWithNotes* record, std::uint8_t restriction = 0) {
    TNote* note = NewNote();
    note->text = {"note"};
    note->restriction = restriction;
    record->AddNote(note);
    return note;
  }
  TMultimedia* AddMedium(TRecordWithMMandNotes* record, AnsiView format) {
    TMultimedia* medium = NewMultimedia();
    medium->format = AnsiString(format);
    record->AddMedium(medium);
    return medium;
  }
  TSourceCit* Cite(TRecordWithMMandNotesAndSources* record, TSource* source) {
    // The record takes over the citation; the returned pointer is what the test goes on using.
    TSourceCit* citation = record->AddCitation(std::make_unique<TSourceCit>());
    citation->source = source;
    return citation;
  }
  // The calls below pass bare values, in this order: details of living persons, sources, notes,
  // media mode, confidential records.
  void Mark(bool livingDetails, bool sources, bool notes, int mediaMode, bool confidential) {
    MarkForExport(tree_, livingDetails, sources, notes, static_cast<std::uint8_t>(mediaMode), confidential);
  }

  TIndividual* dead;
  TIndividual* living;
};

TEST_F(ExportMarksTest, LivingPersonsWithoutLivingDetailsExportOnlyThemselves) {
  TNote* note = AddNote(living);
  TSource* source = NewSource();
  Cite(living, source);
  living->exportMark = true;
  // Sources, notes and confidential records are all allowed here, yet nothing spreads from a
  // living person while its details are off.
  Mark(false, true, true, 0, true);
  EXPECT_TRUE(living->exportMark);
  EXPECT_FALSE(living->events.GetItem(0)->exportMark);
  EXPECT_FALSE(note->exportMark);
  EXPECT_FALSE(source->exportMark);
  EXPECT_EQ(tree_.places.Count(), 0);

  // Runs on top of the marks already set: the person is still marked, and allowing details now
  // adds its event, note and source.
  Mark(true, true, true, 0, true);
  EXPECT_TRUE(living->events.GetItem(0)->exportMark);
  EXPECT_TRUE(note->exportMark);
  EXPECT_TRUE(source->exportMark);
  EXPECT_EQ(tree_.individuals.GetMarkedCount(), 1);
}

TEST_F(ExportMarksTest, RestrictedEventsAndNotes) {
  // RESN 1 and 3 are restricted, 2 (locked) is not.
  TNote* confidential = AddNote(dead, 1);
  TNote* locked = AddNote(dead, 2);
  TNote* privacy = AddNote(dead, 3);
  TEvent* secret = AddEvent(dead->events, EventDeath, "1870");
  secret->restriction = 1;
  TNote* eventNote = AddNote(secret);
  dead->exportMark = true;
  // Confidential records are refused, which drops restrictions 1 and 3. A refused event also holds
  // back its own note, although that note has no restriction.
  Mark(false, false, true, 0, false);
  EXPECT_FALSE(confidential->exportMark);
  EXPECT_TRUE(locked->exportMark);
  EXPECT_FALSE(privacy->exportMark);
  EXPECT_FALSE(secret->exportMark);
  EXPECT_FALSE(eventNote->exportMark);  // its event is not exported

  ClearExportMarks(tree_);
  // ClearExportMarks takes the persons' marks away too, so the starting person must be marked
  // again before each run.
  dead->exportMark = true;
  Mark(false, false, true, 0, true);
  EXPECT_TRUE(confidential->exportMark);
  EXPECT_TRUE(secret->exportMark);
  EXPECT_TRUE(eventNote->exportMark);

  // Without the notes option no note is marked.
  ClearExportMarks(tree_);
  EXPECT_FALSE(dead->exportMark);
  EXPECT_FALSE(secret->exportMark);
  dead->exportMark = true;
  // Allowing confidential records doesn't replace the notes option: even the unrestricted locked
  // note stays out.
  Mark(false, false, false, 0, true);
  EXPECT_FALSE(locked->exportMark);
}

TEST_F(ExportMarksTest, MediaModes) {
  TMultimedia* jpeg = AddMedium(dead, "JPEG");
  TMultimedia* url = AddMedium(dead, "URL");
  TEvent* birth = dead->events.GetItem(0);
  TMultimedia* eventJpeg = AddMedium(birth, "JPEG");
  TMultimedia* eventUrl = AddMedium(birth, "URL");
  TSource* source = NewSource();
  TSourceCit* citation = Cite(dead, source);
  TMultimedia* citationUrl = AddMedium(citation, "URL");
  TMultimedia* sourceJpeg = AddMedium(source, "JPEG");
  TFamily* family = Couple(dead, nullptr);
  TMultimedia* familyUrl = AddMedium(family, "URL");
  TMultimedia* familyJpeg = AddMedium(family, "JPEG");
  // The media hang on a person, an event, a citation, a source and a family, so each place is
  // tried under each mode.
  std::vector<TMultimedia*> all{jpeg, url, eventJpeg, eventUrl, citationUrl, sourceJpeg, familyUrl, familyJpeg};

  // Mode 0 takes every medium, mode 1 just those with the format URL, and mode 2 none.
  struct Case {
    int mode;
    std::vector<bool> marked;  // in the order of `all`
  } cases[] = {
      {0, {true, true, true, true, true, true, true, true}},
      {1, {false, true, false, true, true, false, true, false}},
      {2, {false, false, false, false, false, false, false, false}},
  };
  for (const Case& c : cases) {
    // Without clearing, the marks of mode 0 would still stand when mode 1 is checked.
    ClearExportMarks(tree_);
    dead->exportMark = true;
    // Sources are on because the citation's and the source's media are reached through them.
    Mark(false, true, false, c.mode, false);
    std::vector<bool> marked;
    for (TMultimedia* medium : all) marked.push_back(medium->exportMark);
    EXPECT_EQ(marked, c.marked) << "media mode " << c.mode;
  }
}

TEST_F(ExportMarksTest, FamiliesTakeTheirMarksFromThePartners) {
  TIndividual* deadWife = Person("Anna", "Kurz", SexFemale);
  AddEvent(deadWife->events, EventBirth, "1805");
  TFamily* couple = Couple(dead, deadWife);
  TEvent* marriage = AddEvent(couple->events, EventMarriage, "1825");
  TFamily* withLiving = Couple(dead, living);
  TEvent* laterMarriage = AddEvent(withLiving->events, EventMarriage, "2020");
  TFamily* single = Couple(living, nullptr);
  single->exportMark = true;  // the one partner's (clear) mark wins
  TFamily* empty = Couple(nullptr, nullptr);
  empty->exportMark = true;
  TFamily* unmarkedPartners = Couple(living, deadWife);
  unmarkedPartners->exportMark = true;  // kept: neither partner is marked
  dead->exportMark = true;

  // With two partners one marked partner is enough. A single partner's mark is copied, even when
  // clear. With no partner, or two unmarked ones, the family keeps the mark it had.
  Mark(false, false, false, 0, false);
  EXPECT_TRUE(couple->exportMark);  // the husband is marked, the wife not
  EXPECT_TRUE(marriage->exportMark);
  EXPECT_TRUE(withLiving->exportMark);
  EXPECT_FALSE(laterMarriage->exportMark);  // a living partner: no details
  EXPECT_FALSE(single->exportMark);
  EXPECT_TRUE(empty->exportMark);
  EXPECT_TRUE(unmarkedPartners->exportMark);
  // Marks go from partners to families and not back, so the wife stays out.
  EXPECT_FALSE(deadWife->exportMark);

  // Now the living partner no longer holds back the events of the family.
  Mark(true, false, false, 0, false);
  EXPECT_TRUE(laterMarriage->exportMark);
}

TEST_F(ExportMarksTest, SourcesOfNamesRepositoriesAndPlaces) {
  TSource* mainNameSource = NewSource();
  TSource* furtherNameSource = NewSource();
  TSource* eventSource = NewSource();
  TSource* uncited = NewSource();
  TRepository* repository = NewRepository();
  eventSource->repository = repository;
  TNote* sourceNote = AddNote(eventSource);
  // Index -1 stands for the main name and 0 for the first further name, so the nickname has to be
  // added before its citation.
  dead->AddNameCitation(-1, std::make_unique<TSourceCit>())->source = mainNameSource;
  dead->AddMoreName(NameNickname, "Kalle //");
  dead->AddNameCitation(0, std::make_unique<TSourceCit>())->source = furtherNameSource;
  // One chain from the birth event to its citation, the source and the repository, with notes on
  // the citation and the source to show that they follow.
  TSourceCit* eventCitation = Cite(dead->events.GetItem(0), eventSource);
  TNote* citationNote = AddNote(eventCitation);
  // A place record with a note; the birth place Bonn has none yet; an event without place
  // text names no place.
  TLocation* koeln = NewLocation("Koeln");
  TNote* placeNote = AddNote(koeln);
  AddEvent(dead->events, EventDeath, "1870")->place = "Koeln";
  AddEvent(dead->events, EventBurial, "1870");
  dead->exportMark = true;
  // Building the records may have set the flag, so it is cleared to show that marking doesn't set
  // it.
  tree_.SetModified(false);

  Mark(false, true, true, 0, false);
  EXPECT_TRUE(mainNameSource->exportMark);
  EXPECT_TRUE(furtherNameSource->exportMark);
  EXPECT_TRUE(eventSource->exportMark);
  EXPECT_FALSE(uncited->exportMark);
  EXPECT_TRUE(repository->exportMark);
  EXPECT_TRUE(sourceNote->exportMark);
  EXPECT_TRUE(citationNote->exportMark);
  EXPECT_TRUE(koeln->exportMark);
  EXPECT_TRUE(placeNote->exportMark);
  // Bonn has no place record, and marking makes none: the tree changes only in its marks.
  EXPECT_EQ(tree_.places.FindByName("Bonn"), nullptr);
  EXPECT_FALSE(tree_.Modified());
  EXPECT_EQ(tree_.places.Count(), 1);

  // Without sources, neither sources nor repositories.
  ClearExportMarks(tree_);
  dead->exportMark = true;
  Mark(false, false, true, 0, false);
  EXPECT_FALSE(eventSource->exportMark);
  EXPECT_FALSE(repository->exportMark);
  // Notes are still on, but this one hangs on a citation, which isn't taken without sources.
  EXPECT_FALSE(citationNote->exportMark);
  EXPECT_EQ(tree_.places.Count(), 1);
}

}  // namespace
