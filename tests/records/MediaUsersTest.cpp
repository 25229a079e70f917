/*
 * Checks how media are listed, how the users of a medium are found and unlinked, and how media are
 * linked, removed, or settled after a viewer closes. Each fixture test builds records in tree_,
 * runs one or more of these functions and inspects the links left on the records. Where the
 * modified mark matters, Saved() comes first to clear it, so that Modified() afterwards reports
 * only what the tested call did. The neighbour index test needs no tree and runs without the
 * fixture.
 */
#include "records/Media_Users.h"

#include "RecordsTestSupport.h"

#include <string>

namespace {

// Keeps the order of the users, so comparing the result with a literal list checks sorting and
// duplicates as well as the texts.
std::vector<std::string> MediumUserTexts(const std::vector<TMediumUser>& users) {
  std::vector<std::string> texts;
  for (const TMediumUser& user : users) texts.push_back(user.text);
  return texts;
}

class MediaUsersTest : public RecordsTest {
 protected:
  // Gives the medium a file name made from its title: "beta" becomes "beta.jpg". Without a second
  // argument, NewMultimedia gets an empty identifier.
  TMultimedia* Medium(AnsiView title, AnsiView identifier = {}) {
    TMultimedia* medium = NewMultimedia(identifier);
    medium->title = AnsiString(title);
    medium->format = "JPEG";
    medium->fileName = AnsiString(title) + ".jpg";
    return medium;
  }
};

TEST_F(MediaUsersTest, TemporaryMediaAreNotListed) {
  TMultimedia* first = Medium("b");
  NewTemporaryMedium("/x/new.jpg");
  TMultimedia* added = Medium("a", AddedMediumIdentifier);
  // The list follows creation order, not the titles: "b" stays ahead of "a". The medium with
  // AddedMediumIdentifier counts as a regular one; only the temporary one is left out.
  EXPECT_EQ(MediaToList(&tree_), (std::vector<TMultimedia*>{first, added}));
  EXPECT_TRUE(MediaToList(nullptr).empty());
}

TEST_F(MediaUsersTest, UsersAreListedOnceInOrder) {
  TMultimedia* medium = Medium("shared");
  TIndividual* person = Person("Paul");
  // Used by the person's event and by the person's own citation: the person once, the
  // source once.
  person->events.AddNew(EventBirth)->AddMedium(medium);
  TSource* cited = Source("Church book");
  Cite(person, cited)->AddMedium(medium);
  Cite(person->events.AddNew(EventDeath), cited)->AddMedium(medium);  // event without the medium
  TIndividual* husband = Person("Hans");
  TIndividual* wife = Person("Wilma");
  TFamily* family = Family(husband, wife);
  // A family has no entry of its own in the result: its link shows up as both partners, Hans and
  // Wilma.
  family->AddMedium(medium);
  // Examined although the family links the medium itself.
  TEvent* marriage = family->events.AddNew(EventMarriage);
  marriage->AddMedium(medium);
  Cite(marriage, Source("Wedding register"))->AddMedium(medium);
  // A citation of an event of a family that does not link the medium: not examined.
  Cite(Family(Person("Otto"), nullptr)->events.AddNew(EventDivorce), Source("Court"))->AddMedium(medium);
  NewLocation("Zug")->AddMedium(medium);
  Source("Own link")->AddMedium(medium);
  Person("Unrelated");
  // Entries come sorted by text, although Paul was created before Hans. "Court" and Otto are
  // missing because their family has no link to the medium itself.
  EXPECT_EQ(MediumUserTexts(MediumUsers(&tree_, medium)),
            (std::vector<std::string>{"Doe, Hans", "Doe, Paul", "Doe, Wilma", "Location: Zug", "Source: Church book",
                                      "Source: Own link", "Source: Wedding register"}));
  EXPECT_TRUE(MediumUsers(&tree_, Medium("unused")).empty());
  Saved();
  // The result is dropped on purpose: this call is here to show that a mere query leaves the tree
  // unmarked.
  MediumUsers(&tree_, medium);
  EXPECT_FALSE(Modified());
}

TEST_F(MediaUsersTest, UnlinkingASourceEntryUnlinksItsCitations) {
  TMultimedia* medium = Medium("m");
  TIndividual* person = Person("P");
  TSource* source = Source("S");
  TSourceCit* ownCitation = Cite(person, source);
  ownCitation->AddMedium(medium);
  TSourceCit* eventCitation = Cite(person->events.AddNew(EventBirth), source);
  eventCitation->AddMedium(medium);
  TSourceCit* otherSource = Cite(person, Source("T"));
  otherSource->AddMedium(medium);
  Saved();
  // Unlinking by source reaches the citations of that source on the person and on the person's
  // event alike, while the same person's citation of "T" keeps its link.
  EXPECT_TRUE(UnlinkMediumUser(&tree_, source, medium));
  EXPECT_TRUE(Modified());
  EXPECT_FALSE(ownCitation->HasMedium(medium));
  EXPECT_FALSE(eventCitation->HasMedium(medium));
  EXPECT_TRUE(otherSource->HasMedium(medium));
  EXPECT_EQ(MediumUserTexts(MediumUsers(&tree_, medium)), (std::vector<std::string>{"Source: T"}));
  Saved();
  // Nothing is left to unlink for this source, so the call returns false and must not mark the
  // tree.
  EXPECT_FALSE(UnlinkMediumUser(&tree_, source, medium));
  EXPECT_FALSE(Modified());
}

TEST_F(MediaUsersTest, UnlinkingAPersonTakesItsEventsAndFamilies) {
  TMultimedia* medium = Medium("m");
  TIndividual* person = Person("P");
  person->AddMedium(medium);
  TEvent* event = person->events.AddNew(EventBirth);
  event->AddMedium(medium);
  TSourceCit* eventCitation = Cite(event, Source("S"));
  eventCitation->AddMedium(medium);
  TFamily* family = Family(person, Person("Q"));
  family->AddMedium(medium);
  TEvent* familyEvent = family->events.AddNew(EventMarriage);
  // The marriage itself does not link the medium, only its citation does, so the unlinking has to
  // look into citations of family events too.
  Cite(familyEvent, Source("U"))->AddMedium(medium);
  TSourceCit* ownCitation = Cite(person, Source("V"));
  ownCitation->AddMedium(medium);
  TLocation* place = NewLocation("Zug");
  place->AddMedium(medium);
  Saved();
  EXPECT_TRUE(UnlinkMediumUser(&tree_, person, medium));
  EXPECT_TRUE(Modified());
  EXPECT_FALSE(person->HasMedium(medium));
  EXPECT_FALSE(event->HasMedium(medium));
  EXPECT_FALSE(eventCitation->HasMedium(medium));
  EXPECT_FALSE(family->HasMedium(medium));
  EXPECT_FALSE(familyEvent->GetCitation(0)->HasMedium(medium));
  // The person's direct citation survives; it belongs to the entry of source "V", not to the
  // person's.
  EXPECT_TRUE(ownCitation->HasMedium(medium));
  EXPECT_TRUE(UnlinkMediumUser(&tree_, place, medium));
  // Seven links were made: unlinking the person took five, the place one, and the person's own
  // citation holds the last.
  EXPECT_EQ(medium->UseCount(), 1);
}

TEST_F(MediaUsersTest, SortingLinkingAndRemoving) {
  TMultimedia* b = Medium("beta");
  TMultimedia* a = Medium("Alpha");
  TMultimedia* a2 = Medium("alpha");
  std::vector<TMultimedia*> media = MediaToList(&tree_);
  SortMediaByTitle(media);
  // The list came in as beta, Alpha, alpha; the two spellings of alpha keep their relative order.
  EXPECT_EQ(media, (std::vector<TMultimedia*>{a, a2, b}));

  TIndividual* person = Person("P");
  TFamily* family = Family(person, nullptr);
  TEvent* event = person->events.AddNew(EventBirth);
  person->AddMedium(b);
  Saved();
  // The return value counts new links: person already has b, so three records give 2.
  EXPECT_EQ(LinkMediumToRecords(&tree_, {person, family, event}, b), 2);
  EXPECT_TRUE(Modified());
  Saved();
  EXPECT_EQ(LinkMediumToRecords(&tree_, {person, family}, b), 0);
  EXPECT_FALSE(Modified());

  // Removing a medium also drops the links to it, as the person shows. Of the three media only a2
  // remains. From here on b serves merely as a pointer to look up and is not read through.
  EXPECT_EQ(RemoveMedia(&tree_, {b, a}), 2);
  EXPECT_TRUE(Modified());
  EXPECT_FALSE(person->HasMedium(b));
  EXPECT_EQ(tree_.media.Count(), 1);
  EXPECT_EQ(RemoveMedia(&tree_, {b}), 0);  // already gone: not touched
}

TEST(DeleteNeighbourIndex, NoneForTheFirstElseTheNextOrThePrevious) {
  struct {
    // Both indexes count positions before the deletion: deleting 2 of 5 gives 3, the next one, and
    // deleting the last, 4 of 5, gives 3, the previous one. The first element and indexes outside
    // the list, such as 3 of 3 or -1, give -1.
    int deleted, count, neighbour;
  } cases[] = {{0, 5, -1}, {2, 5, 3}, {4, 5, 3}, {1, 2, 0}, {0, 1, -1}, {3, 3, -1}, {-1, 3, -1}};
  for (const auto& c : cases) EXPECT_EQ(DeleteNeighbourIndex(c.deleted, c.count), c.neighbour) << c.deleted;
}

TEST_F(MediaUsersTest, AViewersOutcomeSettlesItsMedium) {
  TIndividual* person = Person("P");
  // Confirmed from a person's list: "@ADDED@" and linked, the tree marked.
  TMultimedia* confirmed = NewTemporaryMedium("/x/a.jpg");
  Saved();
  // The second argument tells whether the viewer was cancelled; the third is the record to link,
  // or null for none.
  EXPECT_EQ(SettleViewedMedium(&tree_, false, person, confirmed), confirmed);
  EXPECT_EQ(confirmed->identifier, AddedMediumIdentifier);
  EXPECT_TRUE(person->HasMedium(confirmed));
  EXPECT_TRUE(Modified());
  // Cancelled: the temporary medium is gone.
  TMultimedia* cancelled = NewTemporaryMedium("/x/b.jpg");
  EXPECT_EQ(SettleViewedMedium(&tree_, true, person, cancelled), nullptr);
  EXPECT_EQ(tree_.media.Count(), 1);
  EXPECT_FALSE(person->HasMedium(cancelled));
  // An existing medium is left alone when cancelled; confirmed without record it only stays.
  Saved();
  EXPECT_EQ(SettleViewedMedium(&tree_, true, person, confirmed), confirmed);
  EXPECT_EQ(SettleViewedMedium(&tree_, false, nullptr, confirmed), confirmed);
  EXPECT_EQ(SettleViewedMedium(&tree_, false, person, confirmed), confirmed);  // already linked
  EXPECT_FALSE(Modified());
  EXPECT_EQ(tree_.media.Count(), 1);
  // The person was deleted while the viewer was open: the medium stays, unlinked.
  TMultimedia* orphan = NewTemporaryMedium("/x/c.jpg");
  tree_.DeleteIndividual(person);
  // person is no longer in the tree, so the pointer may only be looked up, not followed.
  // Confirming still turns the temporary medium into an added one.
  EXPECT_EQ(SettleViewedMedium(&tree_, false, person, orphan), orphan);
  EXPECT_EQ(orphan->identifier, AddedMediumIdentifier);
  EXPECT_EQ(orphan->UseCount(), 0);
  // A medium no longer in the tree is not touched.
  TFamTree other;
  // orphan belongs to tree_, so the lookup in the empty tree fails and the result is null.
  EXPECT_EQ(SettleViewedMedium(&other, true, nullptr, orphan), nullptr);
}

}  // namespace
