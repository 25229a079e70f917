/*
 * Exercises the note list and note-user logic directly on records, with no window open. The tests
 * build small trees with the builders of RecordsTest, call the functions under test and compare
 * lists, link states and the tree's modified flag. One group covers the search text, the filtered
 * list and the row to select after a refill. The other follows the links of a note: who is listed
 * as its user, and which links go when one listed user is unlinked.
 */
#include "records/Notes_Users.h"

#include "RecordsTestSupport.h"

#include <string>

namespace {

std::vector<std::string> NoteUserTexts(const std::vector<TNoteUser>& users) {
  std::vector<std::string> texts;
  for (const TNoteUser& user : users) texts.push_back(user.text);
  return texts;
}

TEST_F(RecordsTest, NoteSearchPatternAndFilter) {
  // The pattern is trimmed, upper-cased and wrapped in stars, but a star already typed is not
  // doubled: "a*" gives "*A*". Blank input gives an empty pattern, which lets all notes through.
  struct Case {
    const char* text;
    const char* pattern;
  } cases[] = {{"abc", "*ABC*"}, {"*abc", "*ABC*"}, {"  abc  ", "*ABC*"}, {"a*", "*A*"}, {"", ""}, {"   ", ""}};
  for (const Case& c : cases) EXPECT_EQ(NoteSearchPattern(c.text), c.pattern) << c.text;

  TNote* match = Note("first line");
  // The hit is on the second line, so a search that looked at the first line alone would miss this
  // note.
  match->text.push_back("has ABC inside");
  TNote* miss = Note("nothing");
  NewNote();  // no lines
  EXPECT_EQ(NotesToList(&tree_, "abc", true), std::vector<TNote*>{match});
  EXPECT_EQ(NotesToList(&tree_, "abc", false).size(), 3u);  // the hidden row filters nothing
  EXPECT_EQ(NotesToList(&tree_, "  ", true).size(), 3u);
  EXPECT_EQ(NotesToList(&tree_, "noth", true), std::vector<TNote*>{miss});
}

TEST_F(RecordsTest, ReselectPositionKeepsThePlace) {
  struct Case {
    // The old position is kept while it is still inside the list. Past the end it becomes the last
    // row (4 of 4 gives 3), -1 becomes row 0, and an empty list gives -1.
    int previous, count, selected;
  } cases[] = {{2, 5, 2}, {4, 4, 3}, {0, 0, -1}, {-1, 3, 0}, {7, 1, 0}};
  for (const Case& c : cases) EXPECT_EQ(ReselectPosition(c.previous, c.count), c.selected);
}

TEST_F(RecordsTest, NoteUsersListEachUserOnceInOrder) {
  TNote* note = Note("shared");
  TIndividual* person = Person("Paul");
  person->AddNote(note);
  person->events.AddNew(EventBirth)->AddNote(note);
  person->events.AddNew(EventDeath)->AddNote(note);
  TSource* citedTwice = Source("Church book");
  // The note hangs on two citations of one source, yet "Church book" appears once, and the citing
  // person gains no further entry from them.
  Cite(person, citedTwice)->AddNote(note);
  Cite(person->events.GetItem(0), citedTwice)->AddNote(note);
  TIndividual* husband = Person("Hans");
  TIndividual* wife = Person("Wilma");
  TFamily* family = Family(husband, wife);
  family->AddNote(note);
  // Not examined: the family links the note itself.
  Cite(family->events.AddNew(EventMarriage), Source("Wedding register"))->AddNote(note);
  TIndividual* eventOnly = Person("Eva");
  TFamily* byEvent = Family(eventOnly, nullptr);
  // Eva is reached only through the event of her family, while Hans and Wilma are reached through
  // the link of the family itself.
  byEvent->events.AddNew(EventDivorce)->AddNote(note);
  NewLocation("Zug")->AddNote(note);
  Repository("Archive")->AddNote(note);
  Task("Look up")->AddNote(note);
  Source("Own link")->AddNote(note);
  Person("Unrelated");
  EXPECT_EQ(NoteUserTexts(NoteUsers(&tree_, note)),
            (std::vector<std::string>{"Doe, Eva", "Doe, Hans", "Doe, Paul", "Doe, Wilma", "Location: Zug",
                                      "Repository: Archive", "Source: Church book", "Source: Own link",
                                      "Task: Look up"}));
  EXPECT_TRUE(NoteUsers(&tree_, Note("unused")).empty());
}

TEST_F(RecordsTest, UnlinkingAPersonLeavesItsOwnCitationsLinked) {
  TNote* note = Note("n");
  TIndividual* person = Person("P");
  person->AddNote(note);
  TEvent* event = person->events.AddNew(EventBirth);
  event->AddNote(note);
  TSourceCit* eventCitation = Cite(event, Source("S"));
  eventCitation->AddNote(note);
  TSourceCit* ownCitation = Cite(person, Source("T"));
  ownCitation->AddNote(note);
  TFamily* family = Family(person, Person("Q"));
  family->AddNote(note);
  TEvent* familyEvent = family->events.AddNew(EventMarriage);
  Cite(familyEvent, Source("U"))->AddNote(note);
  TSourceCit* familyCitation = Cite(family, Source("V"));
  familyCitation->AddNote(note);
  Saved();
  // Five of the seven links go: person, birth, birth citation, family and the citation on the
  // marriage. The citations held directly by the person and by the family stay.
  EXPECT_TRUE(UnlinkNoteUser(&tree_, person, note));
  EXPECT_TRUE(Modified());
  EXPECT_FALSE(person->HasNote(note));
  EXPECT_FALSE(event->HasNote(note));
  EXPECT_FALSE(eventCitation->HasNote(note));
  EXPECT_FALSE(family->HasNote(note));
  EXPECT_FALSE(familyEvent->GetCitation(0)->HasNote(note));
  EXPECT_TRUE(ownCitation->HasNote(note));
  EXPECT_TRUE(familyCitation->HasNote(note));
  EXPECT_EQ(note->UseCount(), 2);
  Saved();
  // With nothing left that this call would remove, it reports false and must not mark the tree,
  // although the note still has two uses.
  EXPECT_FALSE(UnlinkNoteUser(&tree_, person, note));
  EXPECT_FALSE(Modified());
  TSource* source = ownCitation->source;
  source->AddNote(note);
  EXPECT_TRUE(UnlinkNoteUser(&tree_, source, note));
  EXPECT_TRUE(ownCitation->HasNote(note));  // a source entry loses only its own link
}

}  // namespace
