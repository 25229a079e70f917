/*
 * Exercises the lists and the removal behind a source's citations, on small trees built through
 * the RecordsTest helpers. The first three tests read: which records cite a source, and which
 * event and role codes can be offered for a citation. The last one changes the tree, removing
 * citations through the record that owns them and watching what is reported before each is freed.
 */
#include "records/EditSource_Citations.h"

#include "RecordsTestSupport.h"

#include <string>

namespace {

TEST_F(RecordsTest, CitationListNamesEveryOwnerSorted) {
  TSource* source = Source("S");
  TSource* other = Source("O");
  TIndividual* person = Person("Anna", "Berg");
  person->AddMoreName(NameAlias, "Ann /Berg/");
  Cite(person, source, "p. 4");
  // Index -1 addresses the main name and 0 the first further name. The list labels both as an
  // additional name, so only the page tells the two entries apart.
  person->AddNameCitation(-1, Citation(source));
  person->AddNameCitation(0, Citation(source, "7"));
  Cite(person->events.AddNew(EventBirth), source);
  // This citation belongs to another source and must not turn up in the list, which holds the
  // seven citations of the first one.
  Cite(person, other);
  TFamily* family = Family(Person("Carl", "Adler"), person);
  Cite(family, source);
  Cite(family->events.AddNew(EventMarriage), source, "f. 2");
  Cite(NewLocation("Zug"), source);
  std::vector<std::string> texts;
  for (const TSourceCitationEntry& entry : SourceCitationList(&tree_, source)) {
    texts.push_back(entry.text);
    EXPECT_EQ(entry.ref.citation->source, source);
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"Berg, Anna (p. 4)", "Berg, Anna - additional Name",
                                             "Berg, Anna - additional Name (7)", "Berg, Anna - Birth",
                                             "Carl Adler & Anna Berg", "Carl Adler & Anna Berg - Wedding (f. 2)",
                                             "Zug"}));
  std::vector<TSourceCitationEntry> entries = SourceCitationList(&tree_, source);
  // For a citation on an event the entry's record is the person or family that has the event, not
  // the event itself.
  EXPECT_EQ(entries[3].ref.record, person);
  EXPECT_EQ(entries[5].ref.record, family);
}

TEST_F(RecordsTest, RecordedEventCodesFollowTheSource) {
  TSource* none = Source("None");
  std::vector<TCodeEntry> all = CitationEventCodes(none, 0);
  // A source without recorded events restricts nothing: the empty entry with code 0 comes first,
  // followed by 45 event codes.
  ASSERT_EQ(all.size(), 46u);
  EXPECT_EQ(all.front().code, 0);
  EXPECT_TRUE(all.front().text.empty());

  TSource* recording = Source("Recording");
  // Birth is recorded twice but must be offered once. The baptism passed in below is not recorded
  // by the source, yet it has to stay offered so that the citation's current value can be shown.
  for (int kind : {EventBirth, EventDeath, EventBirth}) {
    auto event = std::make_unique<TSourceEvent>();
    event->kind = static_cast<std::uint8_t>(kind);
    recording->recordedEvents.Add(std::move(event));
  }
  std::vector<int> codes;
  for (const TCodeEntry& entry : CitationEventCodes(recording, EventBaptism)) codes.push_back(entry.code);
  // Sorted by text: "" , "Baptism"..., "Birth", "Death".
  std::vector<int> expected = {0, EventBaptism, EventBirth, EventDeath};
  // The sort skips the leading 0 and compares names instead of codes, since the order depends on
  // the language texts.
  std::sort(expected.begin() + 1, expected.end(),
            [](int a, int b) { return EventKindName(a) < EventKindName(b); });
  EXPECT_EQ(codes, expected);
  EXPECT_EQ(CitationEventCodes(recording, EventBirth).size(), 3u);
}

TEST_F(RecordsTest, RoleEntriesSelectByCode) {
  std::vector<TCodeEntry> entries = CitationRoleEntries();
  ASSERT_EQ(entries.size(), 8u);
  EXPECT_EQ(entries.front().code, NoRoleCode);
  struct Case {
    int code;
    const char* text;
    const char* shown;  // null: nothing selected
  } cases[] = {{RoleText, "Godmother", "other Function"}, {RoleText, "", nullptr},    {RoleWife, "", "Wife"},
               {RoleFather, "", "Father"},                {RoleChild, "x", "Child"}};
  // A free role text selects the "other Function" entry only when it is not empty. For a listed
  // role the text is ignored, so RoleChild with "x" still selects "Child".
  for (const Case& c : cases) {
    int index = CitationRoleEntryIndex(entries, c.code, c.text);
    if (!c.shown) {
      EXPECT_EQ(index, -1) << c.code;
    } else {
      ASSERT_GE(index, 0) << c.code;
      EXPECT_EQ(entries[static_cast<std::size_t>(index)].text, c.shown);
    }
  }
}

TEST_F(RecordsTest, RemoveCitationFromFreesTheCitationOnce) {
  TSource* source = Source("S");
  TIndividual* person = Person("P");
  person->AddMoreName(NameAlias, "A /B/");
  TSourceCit* onName = person->AddNameCitation(0, Citation(source));
  TSourceCit* onMainName = person->AddNameCitation(-1, Citation(source));
  TSourceCit* onEvent = Cite(person->events.AddNew(EventBirth), source);
  TFamily* family = Family(person, nullptr);
  TSourceCit* onFamilyEvent = Cite(family->events.AddNew(EventMarriage), source);
  TSourceCit* own = Cite(person, source);
  std::vector<TRecord*> told;
  // The callback has to run while the record is still alive, so it calls a method on it before
  // noting the pointer. Later only the pointer values are compared, because the citations are gone
  // by then.
  auto freeing = [&](TRecord* record) {
    (void)record->IsEmpty();
    told.push_back(record);
  };
  Saved();
  EXPECT_TRUE(RemoveCitationFrom(person, onName, freeing));
  EXPECT_TRUE(RemoveCitationFrom(person, onMainName, freeing));
  EXPECT_TRUE(RemoveCitationFrom(person, onEvent, freeing));
  EXPECT_FALSE(RemoveCitationFrom(person, onFamilyEvent, freeing));  // the family owns it
  EXPECT_TRUE(RemoveCitationFrom(family, onFamilyEvent, freeing));
  // The refused attempt on the person left no trace here: the family's citation is reported once,
  // when the family gives it up.
  EXPECT_EQ(told, (std::vector<TRecord*>{onName, onMainName, onEvent, onFamilyEvent}));
  EXPECT_TRUE(Modified());
  // Of the five citations only the person's direct one is left, and with it the person's list
  // still starts.
  EXPECT_EQ(tree_.CountCitationsOf(source), 1);
  EXPECT_EQ(person->GetCitation(0), own);
}

}  // namespace
