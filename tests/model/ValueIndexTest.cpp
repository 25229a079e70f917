/*
 * Checks the lists of values (surnames, first names, occupations, witness roles and so on)
 * gathered from a family tree, the edits made through them, and the grouping of persons into
 * islands joined by family or witness links. Most tests build TValueFixture, which makes its
 * records in the current tree, so a tree must be current before the fixture is constructed.
 * Entry() then looks a value up in a freshly built index and hands it to PersonsOfEntry or
 * RenameValue, and Texts() and Names() turn results into strings to compare. The expected lists
 * and the island sizes 7, 2 and 1 follow from the fixture's records, so a person or event added
 * there shifts expectations in several tests.
 */
#include "RecordsTestSupport.h"

#include "model/Islands.h"
#include "model/Language_Internal.h"
#include "model/ValueIndex.h"

#include <algorithm>
#include <functional>
#include <set>
#include <utility>
#include <vector>

namespace {

// The hand-written family of the value index tests, made in the current tree.
struct TValueFixture {
  // Plain pointers to records made through NewIndividual and NewFamily; the fixture has no
  // destructor and frees none of them. They dangle once a test deletes the record or its tree.
  TIndividual *hans, *anna, *maria, *karl, *pate, *witnessOnly, *loner, *child, *twin1, *twin2;
  TFamily *hansAnna, *karlMaria, *partnerless;
  TEvent* baptism;

  static TIndividual* Person(AnsiView first, AnsiView last, int sex) {
    TIndividual* person = NewIndividual();
    person->SetFirstNames(first);
    person->SetLastName(last);
    person->sex = static_cast<std::uint8_t>(sex);
    return person;
  }
  // Sets the link in both directions, on the family and in each partner's own family list. Either
  // partner may be null and is then skipped.
  static TFamily* Couple(TIndividual* husband, TIndividual* wife) {
    TFamily* family = NewFamily();
    family->husband = husband;
    family->wife = wife;
    if (husband) husband->AddFamily(family);
    if (wife) wife->AddFamily(family);
    return family;
  }
  // Enters the child in the family and the family in the child's parentFamilies. Code that walks
  // from either end relies on both halves.
  static void AddChild(TFamily* family, TIndividual* child) {
    family->children.Add(child);
    child->parentFamilies.Add(family);
  }
  // Makes a witness record on the event and a mirror event of kind EventWitnessLink among the
  // witness's own events, each pointing to the other. The owner is the person or family that holds
  // the event, and text matters for a free role such as WitnessRoleText.
  static void Witness(TEvent* event, TRecordWithGUID* owner, TIndividual* witness, int role, AnsiView text = {}) {
    // Must come before Witnesses() is used below, since an event has no witness list until one is
    // asked for. A further call on the same event keeps the list it has, so several witnesses can
    // be added one by one.
    event->NeedWitnesses();
    auto record = std::make_unique<TWitnessRecord>();
    record->witness = witness;
    record->owner = owner;
    record->roleKind = static_cast<std::uint8_t>(role);
    record->roleText = AnsiString(text);
    TEvent* link = witness->events.AddNew(EventWitnessLink);
    link->SetLinkedEvent(event);
    // The link has to be stored before the record is moved into the list, because the local
    // pointer is empty after the move.
    record->linkEvent = link;
    event->Witnesses()->Add(std::move(record));
  }

  // The order of creation matters: Hans is made first and twin1 before twin2, and the island tests
  // expect them as the first persons of their islands.
  TValueFixture() {
    hans = Person("Hans", "Meier", SexMale);
    anna = Person("Anna", "meier", SexFemale);
    maria = Person("Maria", "Schmidt", SexFemale);
    // The part between slashes is the surname, so this further name puts Maria under Weber as well
    // as Schmidt.
    maria->AddMoreName(NameMarried, "Maria /Weber/");
    karl = Person("Karl", "Weber", SexMale);
    // Nothing stands between the slashes, so this variation carries first names alone. It adds
    // "Carl Otto" to the first names but no entry to the surnames.
    karl->AddMoreName(NameVariation, "Carl Otto //");
    pate = Person("Paul", "Pate", SexUnknown);
    witnessOnly = Person("Wilma", "Zeugin", SexFemale);
    loner = Person("Otto", "Allein", SexMale);
    child = Person("Klaus", "Meier", SexMale);
    twin1 = Person("Eins", "Waise", SexUnknown);
    twin2 = Person("Zwei", "Waise", SexUnknown);
    hans->AddAttribute(EventOccupation, "Bauer");
    karl->AddAttribute(EventOccupation, "Bauer");
    anna->AddAttribute(EventOccupation, "Lehrerin");
    maria->AddAttribute(36, "Bauer");  // a title with the text of an occupation
    // The occupation has the same text as Karl's surname, which shows whether a surname rename
    // stays out of occupations.
    pate->AddAttribute(EventOccupation, "Weber");
    hans->AddAttribute(33, "ev.");
    anna->AddAttribute(33, "ev.");
    karl->AddAttribute(33, "rk.");
    anna->events.AddNew(EventOther)->description = "Graduation party";
    karl->events.AddNew(2);   // census
    karl->events.AddNew(34);  // residence
    hansAnna = Couple(hans, anna);
    hansAnna->events.AddNew(EventMarriage)->description = "civil";
    karlMaria = Couple(karl, maria);
    // Without a description this marriage falls under "<empty>" in the marriage types, beside the
    // "civil" one above.
    karlMaria->events.AddNew(EventMarriage);
    AddChild(hansAnna, child);
    baptism = child->events.AddNew(EventBaptism);
    // One role is given to a man, a person of unknown sex and a woman, because the index splits
    // godparents by sex: Hans and Paul fall under "Godfather|SM", Maria under "Godmother|SF".
    Witness(baptism, child, hans, WitnessGodparent);
    Witness(baptism, child, pate, WitnessGodparent);
    Witness(baptism, child, maria, WitnessGodparent);
    Witness(baptism, child, witnessOnly, WitnessRoleText, "Zeuge");
    // Item 0 is the marriage added above, the only event this family has at this point.
    Witness(karlMaria->events.GetItem(0), karlMaria, anna, WitnessOfMarriage);
    // With no husband or wife, the twins are joined only by being children of the same family,
    // which must be enough to make them an island of two.
    partnerless = NewFamily();
    AddChild(partnerless, twin1);
    AddChild(partnerless, twin2);
  }
};

std::vector<AnsiString> Texts(const std::vector<TValueEntry>& entries) {
  std::vector<AnsiString> texts;
  for (const TValueEntry& entry : entries) texts.push_back(entry.text);
  return texts;
}

// Matches the text exactly, so "Meier" does not find "meier". The result points into the given
// vector and is valid only while that vector lives; callers that pass a temporary may test the
// pointer within the same expression but not keep it.
const TValueEntry* Find(const std::vector<TValueEntry>& entries, AnsiView text) {
  for (const TValueEntry& entry : entries)
    if (entry.text == text) return &entry;
  return nullptr;
}

// Builds the index anew on each call, so it sees earlier changes to the tree. It returns a copy
// because the list is local. A missing text is reported as a failure and yields a default entry,
// which lets the test go on without a null pointer.
TValueEntry Entry(TFamTree& tree, int mode, AnsiView text) {
  std::vector<TValueEntry> entries = ValueIndexEntries(tree, mode);
  const TValueEntry* found = Find(entries, text);
  EXPECT_TRUE(found) << "mode " << mode << " lacks " << text;
  return found ? *found : TValueEntry{};
}

std::vector<AnsiString> Names(const std::vector<TIndividual*>& persons) {
  std::vector<AnsiString> names;
  for (const TIndividual* person : persons) names.push_back(person->GetListName());
  return names;
}

}  // namespace

TEST_F(RecordsTest, ValueIndexListsEachModesValues) {
  // Covers the order and the texts of the lists. An ending "|S" marks a built-in role or event
  // kind, with M or F behind it where the name depends on the sex; "Zeuge", typed in as a free
  // role, has no ending.
  TValueFixture f;
  using List = std::vector<AnsiString>;
  struct Case {
    int mode;
    List texts;
  } cases[] = {
      {ValueModeSurnames, {"Allein", "Meier", "meier", "Pate", "Schmidt", "Waise", "Weber", "Zeugin"}},
      {ValueModeFirstNames, {"Anna", "Carl Otto", "Eins", "Hans", "Karl", "Klaus", "Maria", "Otto", "Paul", "Wilma", "Zwei"}},
      {ValueModeOccupations, {"Bauer", "Lehrerin", "Weber"}},
      {ValueModeReligions, {"ev.", "rk."}},
      {ValueModeTitles, {"Bauer"}},
      {ValueModeMarriageTypes, {"<empty>", "civil"}},
      {ValueModeWitnessRoles, {"Godfather|SM", "Godmother|SF", "Marriage Witness|S", "Zeuge"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Texts(ValueIndexEntries(tree_, c.mode)), c.texts) << "mode " << c.mode;
  // Meier and meier are two entries; the one-pass collection keeps them in byte order.
  EXPECT_EQ(Texts(CollectValues(tree_, ValueModeSurnames))[1], "Meier");
  // In byte order small letters follow all capitals, so "meier" moves behind "Zeugin" and "Pate"
  // takes index 2, where the list above has "meier".
  EXPECT_EQ(Texts(CollectValues(tree_, ValueModeSurnames))[2], "Pate");

  std::vector<TValueEntry> events = ValueIndexEntries(tree_, ValueModeEventTypes);
  const TValueEntry* party = Find(events, "Graduation party");
  ASSERT_TRUE(party);
  EXPECT_EQ(party->object, 1);
  EXPECT_FALSE(IsStandardEntry(*party));
  // The key is put together from EventKindName instead of being written out, so it follows
  // whatever name the current language gives the kind.
  const TValueEntry* occupation = Find(events, EventKindName(EventOccupation) + "|S");
  ASSERT_TRUE(occupation);
  // For a standard entry the object field holds the event kind itself; the shown text is the
  // entry's text without its "|S" ending.
  EXPECT_EQ(occupation->object, EventOccupation);
  EXPECT_EQ(ValueEntryShownText(*occupation), EventKindName(EventOccupation));
  EXPECT_FALSE(Find(events, EventKindName(EventWitnessLink) + "|S"));  // witness links are no kind of their own
  EXPECT_TRUE(Find(events, EventKindName(EventMarriage) + "|S"));       // family events count too
  EXPECT_EQ(Texts(ValueIndexEntries(tree_, ValueModeNationalities)), List{});
}

// Persons appear by their main list name even when another name made the match: Maria is found
// under Weber through her married name but listed as "Schmidt, Maria". The order ignores case, so
// "meier, Anna" stands before "Meier, Hans"; byte order would reverse them.
TEST_F(RecordsTest, ValueIndexPersonsOfAnEntry) {
  TValueFixture f;
  using List = std::vector<AnsiString>;
  struct Case {
    int mode;
    const char* entry;
    List persons;
  } cases[] = {
      {ValueModeSurnames, "Weber", {"Schmidt, Maria", "Weber, Karl"}},
      {ValueModeSurnames, "meier", {"meier, Anna"}},
      {ValueModeFirstNames, "Carl Otto", {"Weber, Karl"}},
      {ValueModeOccupations, "Bauer", {"Meier, Hans", "Weber, Karl"}},
      {ValueModeTitles, "Bauer", {"Schmidt, Maria"}},
      {ValueModeWitnessRoles, "Godfather|SM", {"Meier, Hans", "Pate, Paul"}},
      {ValueModeWitnessRoles, "Godmother|SF", {"Schmidt, Maria"}},
      {ValueModeWitnessRoles, "Marriage Witness|S", {"meier, Anna"}},
      {ValueModeWitnessRoles, "Zeuge", {"Zeugin, Wilma"}},
      {ValueModeMarriageTypes, "<empty>", {"Schmidt, Maria", "Weber, Karl"}},
      {ValueModeMarriageTypes, "civil", {"meier, Anna", "Meier, Hans"}},
      {ValueModeEventTypes, "Graduation party", {"meier, Anna"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Names(PersonsOfEntry(tree_, c.mode, Entry(tree_, c.mode, c.entry))), c.persons) << c.entry;
  // A family kind lists both partners of the families that hold it.
  EXPECT_EQ(Names(PersonsOfEntry(tree_, ValueModeEventTypes,
                                 Entry(tree_, ValueModeEventTypes, EventKindName(EventMarriage) + "|S"))),
            (List{"meier, Anna", "Meier, Hans", "Schmidt, Maria", "Weber, Karl"}));
}

// The steps build on each other: Weber becomes Wagner and later "von Berg". Each entry is
// therefore looked up just before its rename, since one taken at the start would name a text that
// is gone.
TEST_F(RecordsTest, ValueIndexRenames) {
  TValueFixture f;
  // Renaming meier leaves Meier alone.
  EXPECT_TRUE(RenameValue(tree_, ValueModeSurnames, Entry(tree_, ValueModeSurnames, "meier"), "Mayer"));
  EXPECT_EQ(f.anna->LastName(), "Mayer");
  EXPECT_EQ(f.hans->LastName(), "Meier");
  // A surname is renamed in the further names too, and in no other field.
  EXPECT_TRUE(RenameValue(tree_, ValueModeSurnames, Entry(tree_, ValueModeSurnames, "Weber"), "Wagner"));
  EXPECT_EQ(f.karl->LastName(), "Wagner");
  EXPECT_EQ(f.maria->GetMoreName(0)->lastName, "Wagner");
  EXPECT_EQ(f.maria->LastName(), "Schmidt");
  // Paul's occupation has the same text as the renamed surname and must keep it.
  EXPECT_EQ(f.pate->events.GetDescription(EventOccupation), "Weber");
  // An occupation is renamed only in occupations.
  EXPECT_TRUE(RenameValue(tree_, ValueModeOccupations, Entry(tree_, ValueModeOccupations, "Bauer"), "Landwirt"));
  EXPECT_EQ(f.hans->events.GetDescription(EventOccupation), "Landwirt");
  EXPECT_EQ(f.karl->events.GetDescription(EventOccupation), "Landwirt");
  // Maria's title "Bauer" is the counterpart: same text, other kind of event, so it stays.
  EXPECT_EQ(f.maria->events.GetDescription(36), "Bauer");
  // The godparent entry shown for men covers men and unknown sex, and turns into a free role.
  TValueEntry godfather = Entry(tree_, ValueModeWitnessRoles, "Godfather|SM");
  EXPECT_EQ(RenamePresetText(ValueModeWitnessRoles, godfather), "Godfather");
  // Giving back the preset text counts as no change. The role stays a standard one, which is why
  // the same entry can still be used for the real rename that follows.
  EXPECT_FALSE(RenameValue(tree_, ValueModeWitnessRoles, godfather, "Godfather"));
  EXPECT_TRUE(RenameValue(tree_, ValueModeWitnessRoles, godfather, "Pate"));
  // Maria is a godparent at the same baptism but belongs to "Godmother|SF", so her record keeps
  // its standard role while those of Hans and Paul become free text.
  for (const TWitnessRecord* record : *f.baptism->Witnesses()) {
    if (record->witness == f.maria) {
      EXPECT_EQ(record->roleKind, WitnessGodparent);
    } else if (record->witness == f.hans || record->witness == f.pate) {
      EXPECT_EQ(record->roleKind, WitnessRoleText);
      EXPECT_EQ(record->roleText, "Pate");
    }
  }
  EXPECT_TRUE(Find(ValueIndexEntries(tree_, ValueModeWitnessRoles), "Pate"));
  // "<empty>" stands for the empty marriage value.
  TValueEntry empty = Entry(tree_, ValueModeMarriageTypes, "<empty>");
  EXPECT_EQ(RenamePresetText(ValueModeMarriageTypes, empty), "<empty>");
  // The placeholder given back unchanged must not be stored as a real description.
  EXPECT_FALSE(RenameValue(tree_, ValueModeMarriageTypes, empty, "<empty>"));
  EXPECT_TRUE(RenameValue(tree_, ValueModeMarriageTypes, empty, "religious"));
  // Only the marriage without a description takes the new text; the "civil" one is left as it was.
  EXPECT_EQ(f.karlMaria->events.GetItem(0)->description, "religious");
  EXPECT_EQ(f.hansAnna->events.GetItem(0)->description, "civil");
  // A slash in a renamed surname is a blank, in the main and the further names alike.
  EXPECT_TRUE(RenameValue(tree_, ValueModeSurnames, Entry(tree_, ValueModeSurnames, "Wagner"), "von/Berg"));
  EXPECT_EQ(f.karl->LastName(), "von Berg");
  EXPECT_EQ(f.maria->GetMoreName(0)->lastName, "von Berg");
  // The same text changes nothing.
  tree_.SetModified(false);
  EXPECT_FALSE(RenameValue(tree_, ValueModeSurnames, Entry(tree_, ValueModeSurnames, "Meier"), "Meier"));
  // A rename that returns false must also leave the modified flag alone, which was cleared just
  // before.
  EXPECT_FALSE(tree_.Modified());
}

TEST_F(RecordsTest, ValueIndexEventKindChange) {
  TValueFixture f;
  // Taken once, before any change. The pointers from Find stay valid because this vector is not
  // touched again.
  std::vector<TValueEntry> events = ValueIndexEntries(tree_, ValueModeEventTypes);
  struct Case {
    AnsiString entry;
    bool changes;
  } cases[] = {
      {"Graduation party", false},
      {EventKindName(2) + "|S", false},   // census
      {EventKindName(34) + "|S", false},  // residence
      {EventKindName(EventMarriage) + "|S", false},
      {EventKindName(EventBaptism) + "|S", true},
      {EventKindName(EventOccupation) + "|S", true},
  };
  for (const Case& c : cases) {
    const TValueEntry* entry = Find(events, c.entry);
    // ASSERT stops the test here, as the next line dereferences the entry.
    ASSERT_TRUE(entry) << c.entry;
    EXPECT_EQ(CanChangeEventKind(*entry), c.changes) << c.entry;
  }
  // The census kind is refused here too, not only by CanChangeEventKind, so a caller that skips
  // that check still changes nothing.
  EXPECT_FALSE(ChangeEventKind(tree_, 2, EventBirth, ""));
  // An attribute's value goes when its kind changes; an other event takes the type text.
  EXPECT_TRUE(ChangeEventKind(tree_, EventOccupation, EventOther, "Handwerk"));
  // Hans's "Bauer" event is now found by its new type text "Handwerk".
  EXPECT_EQ(f.hans->events.FindCustom("Handwerk") != nullptr, true);
  EXPECT_TRUE(ChangeEventKind(tree_, 33, EventBirth, "ignored"));
  // The empty description shows two things: the old value "ev." was dropped, and the text passed
  // in was not used, since the new kind is not EventOther.
  EXPECT_EQ(f.hans->events.FindByType(EventBirth)->description, "");
}

TEST_F(RecordsTest, ValueIndexGivesAndRemovesValues) {
  TValueFixture f;
  // Removing the main first names promotes the variation's first names.
  RemoveValue(tree_, f.karl, ValueModeFirstNames, "Karl");
  EXPECT_EQ(f.karl->FirstNames(), "Carl Otto");
  // The variation had no surname of its own, so nothing is left in it once its first names move to
  // the main name, and it disappears.
  EXPECT_EQ(f.karl->GetMoreNameCount(), 0);
  // Giving a surname adds a variation; a value already there adds nothing.
  GiveValue(tree_, f.hans, ValueModeSurnames, "Maier");
  GiveValue(tree_, f.hans, ValueModeSurnames, "Maier");
  ASSERT_EQ(f.hans->GetMoreNameCount(), 1);
  EXPECT_EQ(f.hans->GetMoreName(0)->lastName, "Maier");
  GiveValue(tree_, f.hans, ValueModeFirstNames, "Johann/Georg");
  // The first name goes into a second variation at index 1 and does not fill up the "Maier" one at
  // index 0. As in a rename, the slash becomes a blank.
  EXPECT_EQ(f.hans->GetMoreName(1)->firstNames, "Johann Georg");
  GiveValue(tree_, f.anna, ValueModeOccupations, "Bauer");
  // Anna already had the occupation "Lehrerin" and gets "Bauer" in addition. Karl shows as "Weber,
  // Carl Otto" because of the promotion at the start of this test.
  EXPECT_EQ(Names(PersonsOfEntry(tree_, ValueModeOccupations, Entry(tree_, ValueModeOccupations, "Bauer"))),
            (std::vector<AnsiString>{"meier, Anna", "Meier, Hans", "Weber, Carl Otto"}));
  RemoveValueFromAll(tree_, ValueModeOccupations, "Bauer");
  EXPECT_FALSE(Find(ValueIndexEntries(tree_, ValueModeOccupations), "Bauer"));
  // Removal from all persons is limited to the mode given, so the title with the same text
  // survives.
  EXPECT_EQ(f.maria->events.GetDescription(36), "Bauer");
}

TEST_F(RecordsTest, ValueIndexCaseConversions) {
  TValueFixture f;
  // The literal is split because a hex escape takes in every hex digit that follows, and "e" is
  // one. The sharp s has no capital in the case table and stays the same in every conversion.
  f.loner->SetLastName("stra\xDF" "e");
  f.maria->GetMoreName(0)->lastName = "o'weber-smith";
  struct Case {
    TCaseConversion conversion;
    const char* loner;
    const char* married;
  } cases[] = {
      {CaseToUpper, "STRA\xDF" "E", "O'WEBER-SMITH"},
      {CaseToLower, "stra\xDF" "e", "o'weber-smith"},
      {CaseToCapitalInitials, "Stra\xDF" "e", "O'Weber-Smith"},
  };
  // Each case starts from the result of the one before, so their order matters: the initials are
  // made from the all-lower names. In "Stra\xDF" "e" the sharp s has to count as a letter, or the
  // "e" behind it would be taken for the start of a word.
  for (const Case& c : cases) {
    EXPECT_TRUE(ConvertNameCase(tree_, ValueModeSurnames, c.conversion));
    EXPECT_EQ(f.loner->LastName(), c.loner);
    EXPECT_EQ(f.maria->GetMoreName(0)->lastName, c.married);
  }
  EXPECT_TRUE(ConvertNameCase(tree_, ValueModeFirstNames, CaseToUpper));
  // The conversion reaches further names as well as the main ones.
  EXPECT_EQ(f.karl->GetMoreName(0)->firstNames, "CARL OTTO");
  // Only the name modes can be converted; for occupations the call returns false.
  EXPECT_FALSE(ConvertNameCase(tree_, ValueModeOccupations, CaseToUpper));
}

// Makes its own trees and so does not use the RecordsTest fixture; it therefore has to set up a
// fixed locale itself.
TEST(ValueIndex, EveryChangeMarksTheTreeModified) {
  FixedLocale locale;
  ScopedLocale localeScope(locale);
  // One row for each kind of change. The return values are not looked at, so every row must name a
  // value that exists in the fixture; otherwise nothing would change and the check of the flag
  // would fail.
  struct Case {
    const char* name;
    std::function<void(TFamTree&, TValueFixture&)> change;
  } cases[] = {
      {"further surname rename",
       [](TFamTree& t, TValueFixture&) { RenameValue(t, ValueModeSurnames, Entry(t, ValueModeSurnames, "Weber"), "W"); }},
      {"further first names rename",
       [](TFamTree& t, TValueFixture&) {
         // "Carl Otto" occurs only in Karl's variation, so this row covers a rename that touches
         // no main name.
         RenameValue(t, ValueModeFirstNames, Entry(t, ValueModeFirstNames, "Carl Otto"), "C");
       }},
      {"occupation rename",
       [](TFamTree& t, TValueFixture&) { RenameValue(t, ValueModeOccupations, Entry(t, ValueModeOccupations, "Weber"), "W"); }},
      {"event kind",
       [](TFamTree& t, TValueFixture&) { ChangeEventKind(t, EventBaptism, EventChristening, ""); }},
      {"witness role",
       [](TFamTree& t, TValueFixture&) { RenameValue(t, ValueModeWitnessRoles, Entry(t, ValueModeWitnessRoles, "Zeuge"), "Z"); }},
      {"marriage value",
       [](TFamTree& t, TValueFixture&) {
         RenameValue(t, ValueModeMarriageTypes, Entry(t, ValueModeMarriageTypes, "civil"), "c");
       }},
      {"add value", [](TFamTree& t, TValueFixture& f) { GiveValue(t, f.loner, ValueModeTitles, "Dr."); }},
      {"remove value", [](TFamTree& t, TValueFixture& f) { RemoveValue(t, f.anna, ValueModeReligions, "ev."); }},
      {"remove from all", [](TFamTree& t, TValueFixture&) { RemoveValueFromAll(t, ValueModeReligions, "ev."); }},
      {"case conversion", [](TFamTree& t, TValueFixture&) { ConvertNameCase(t, ValueModeSurnames, CaseToUpper); }},
  };
  // Every case gets a fresh tree, so no change can profit from an earlier one. The flag is cleared
  // after the fixture is built, so that only the change under test can set it.
  for (const Case& c : cases) {
    TFamTree tree;
    TCurrentTreeScope scope(&tree);
    TValueFixture fixture;
    tree.SetModified(false);
    {
      // The change runs with another tree current: the tree passed in is the one marked.
      TCurrentTreeScope none(nullptr);
      c.change(tree, fixture);
    }
    EXPECT_TRUE(tree.Modified()) << c.name;
  }
}

TEST_F(RecordsTest, IslandsOfTheFixture) {
  TValueFixture f;
  std::vector<TIsland> islands = FindIslands(tree_);
  // Hans, Anna, their child, the godparents Paul and Maria, the witness and Karl (Maria's
  // partner); the twins of the family without partners; the loner.
  ASSERT_EQ(islands.size(), 3u);
  EXPECT_EQ(islands[0].count, 7);
  EXPECT_EQ(islands[0].firstIndividual, f.hans);
  EXPECT_EQ(islands[1].count, 2);
  EXPECT_EQ(islands[1].firstIndividual, f.twin1);
  EXPECT_EQ(islands[2].count, 1);
  EXPECT_EQ(islands[2].firstIndividual, f.loner);
  for (TIndividual* person : tree_.individuals) EXPECT_TRUE(person->islandMark);
  std::vector<TIndividual*> persons = IslandPersons(tree_, f.hans);
  // Wilma is tied to the others by nothing but her witness role at the baptism, so finding her
  // shows that the walk follows witness links as well as families.
  EXPECT_NE(std::find(persons.begin(), persons.end(), f.witnessOnly), persons.end());
  // The entries of mode 8: count, a blank and "Persons" ("Person" for one), largest first.
  EXPECT_EQ(Texts(ValueIndexEntries(tree_, ValueModeIslands)),
            (std::vector<AnsiString>{"7 Persons", "2 Persons", "1 Person"}));
  // Entry 1 is the island of the twins, whose family has no partners to walk through.
  std::vector<TValueEntry> entries = ValueIndexEntries(tree_, ValueModeIslands);
  EXPECT_EQ(Names(PersonsOfEntry(tree_, ValueModeIslands, entries[1])),
            (std::vector<AnsiString>{"Waise, Eins", "Waise, Zwei"}));
}

// The walk that the islands' entries keep gives each island's persons as a walk of its own
// does; a walk that no longer fits the entry is left aside.
TEST_F(RecordsTest, IslandPersonsFromTheKeptWalk) {
  TValueFixture f;
  std::vector<TIndividual*> walk;
  const std::vector<TValueEntry> entries = ValueIndexEntries(tree_, ValueModeIslands, &walk);
  // The walk covers the whole tree, the single person included, with the islands laid one after
  // another.
  ASSERT_EQ(walk.size(), static_cast<std::size_t>(tree_.individuals.Count()));
  for (const TValueEntry& entry : entries) {
    SCOPED_TRACE(entry.text);
    EXPECT_EQ(walk[entry.walkStart], entry.firstIndividual);
    const std::vector<TIndividual*> own = IslandPersons(tree_, entry.firstIndividual);
    // An entry's persons are the stretch of the walk from walkStart on. The order has to agree as
    // well as the members.
    EXPECT_TRUE(std::equal(own.begin(), own.end(), walk.begin() + static_cast<std::ptrdiff_t>(entry.walkStart)));
    EXPECT_EQ(PersonsOfEntry(tree_, ValueModeIslands, entry, &walk), PersonsOfEntry(tree_, ValueModeIslands, entry));
  }
  // Reversing ten persons (7 + 2 + 1) leaves none in place, as position k now holds the one from 9
  // - k. The person at the entry's walkStart is then no longer its firstIndividual, and the twins
  // must still come out right.
  std::vector<TIndividual*> stale(walk.rbegin(), walk.rend());
  EXPECT_EQ(Names(PersonsOfEntry(tree_, ValueModeIslands, entries[1], &stale)),
            (std::vector<AnsiString>{"Waise, Eins", "Waise, Zwei"}));
}

// The walk leaves the events out while no witness list exists: the count of the lists must
// follow every list made and freed.
TEST_F(RecordsTest, WitnessListsAreCounted) {
  // The count covers all witness lists in existence, not those of one tree, so the test compares
  // against the starting value and not against zero.
  const long before = TWitnesses::Existing();
  TIndividual* person = NewIndividual();
  TEvent* event = person->events.AddNew(EventBaptism);
  event->NeedWitnesses();
  event->NeedWitnesses();
  // Two calls on the same event make one list, so the count rises by one.
  EXPECT_EQ(TWitnesses::Existing(), before + 1);
  tree_.DeleteIndividual(person);
  EXPECT_EQ(TWitnesses::Existing(), before);
}

// A long list is sorted by list name in parts side by side; the order is that of one stable
// sort by the list names: equal names (also of other pairs of surname and first names, as the
// call-name marks are left out, or differing in case) keep the tree's order.
TEST_F(RecordsTest, ManyPersonsOfAnEntryInTheOrderOfAStableSort) {
  const char* lastNames[] = {"Meier", "meier", "Bauer", "Zorn", "", "Ölmann", "Abel"};
  const char* firstNames[] = {"Anna", "_Anna_", "anna", "Karl Otto", "Karl _Otto_", "", "Zoe"};
  constexpr int count = 45000;
  for (int i = 0; i < count; ++i) {
    TIndividual* person = NewIndividual();
    // As i * 7 drops out modulo 7, the surname changes every five persons: 0 to 4 are "Meier", 5
    // to 9 "meier". The first name index moves by 3 per person and shifts once more every eleven,
    // which mixes the pairs and spreads equal names over the whole list.
    person->SetLastName(lastNames[(i * 7 + i / 5) % 7]);
    person->SetFirstNames(firstNames[(i * 3 + i / 11) % 7]);
    person->AddAttribute(EventOccupation, "Bauer");
  }
  // For occupations the text alone is enough to find the persons, so the entry is made by hand.
  // Everyone has this occupation, and the result must hold the entire tree.
  TValueEntry entry;
  entry.text = "Bauer";
  const std::vector<TIndividual*> persons = PersonsOfEntry(tree_, ValueModeOccupations, entry);
  std::vector<std::pair<AnsiString, TIndividual*>> named;
  for (TIndividual* person : tree_.individuals) named.emplace_back(person->GetListName(), person);
  // The reference starts from the tree's order and sorts with the locale's comparison, so names
  // that compare equal stay in that order.
  std::stable_sort(named.begin(), named.end(), [](const auto& a, const auto& b) {
    return CurrentLocale().CompareText(a.first, b.first, true) < 0;
  });
  std::vector<TIndividual*> expected;
  for (const auto& [name, person] : named) expected.push_back(person);
  // Compares the persons themselves, since equal list names would hide two persons that had
  // changed places.
  EXPECT_TRUE(persons == expected);
}

// The new family of three is created after the twins and the loner but must come before both, so
// the order depends on the size and not on when the persons were made. It also joins a parent and
// children with no second partner.
TEST_F(RecordsTest, IslandsOrderLargestFirst) {
  TValueFixture f;
  TIndividual* a = NewIndividual();
  TIndividual* b = NewIndividual();
  TIndividual* c = NewIndividual();
  TFamily* family = NewFamily();
  family->husband = a;
  a->AddFamily(family);
  TValueFixture::AddChild(family, b);
  TValueFixture::AddChild(family, c);
  std::vector<int> counts;
  for (const TIsland& island : FindIslands(tree_)) counts.push_back(island.count);
  EXPECT_EQ(counts, (std::vector<int>{7, 3, 2, 1}));
}

TEST_F(RecordsTest, LongLineIsOneIsland) {
  // Each person the only child of the one before: a chain deeper than any call stack.
  constexpr int length = 100000;
  TIndividual* parent = NewIndividual();
  for (int i = 1; i < length; ++i) {
    TFamily* family = NewFamily();
    family->husband = parent;
    parent->AddFamily(family);
    TIndividual* child = NewIndividual();
    family->children.Add(child);
    child->parentFamilies.Add(family);
    parent = child;
  }
  // The walk has to reach all 100000 persons without recursing once per generation.
  std::vector<TIsland> islands = FindIslands(tree_);
  ASSERT_EQ(islands.size(), 1u);
  EXPECT_EQ(islands[0].count, length);
}

TEST(ValueIndex, EveryModeHasItsTextsInBothLanguages) {
  // The language is shared state, so it is saved here and put back after the loop for the tests
  // that follow.
  const std::uint8_t saved = LanguageInternal::MutableState().language;
  for (std::uint8_t language : {LanguageGerman, LanguageEnglish}) {
    LanguageInternal::MutableState().language = language;
    // Created anew for each language, so the place names of one cannot hide duplicates in the
    // other.
    std::set<AnsiString> places;
    for (int mode = 1; mode <= ValueIndexModeCount; ++mode) {
      const TValueIndexMode& row = ValueIndexMode(mode);
      EXPECT_EQ(row.mode, mode);
      // The numbers of the texts for empty lists run in step with the modes, from 5530 for mode 1
      // to 5540 for mode 11. A mode inserted in between would shift the ones after it.
      EXPECT_EQ(row.emptyText, 5529 + mode);
      for (int number : {row.titleText, row.emptyText})
        EXPECT_NE(LangText(number), "<" + std::to_string(number) + ">") << number;
      places.insert(row.placeName);
    }
    // Eleven different names for eleven modes: no two modes may share a place name.
    EXPECT_EQ(places.size(), 11u);
    // The texts of the merge windows.
    for (int number : {5080, 5081, 5082, 5083, 3480, 3481, 3482, 3200, 3490, 1940, 1941, 1942})
      EXPECT_NE(LangText(number), "<" + std::to_string(number) + ">") << number;
  }
  LanguageInternal::MutableState().language = saved;
  // Modes count from 1, so 0 and 12 are the nearest values outside the range on either side.
  EXPECT_THROW(ValueIndexMode(0), std::out_of_range);
  EXPECT_THROW(ValueIndexMode(12), std::out_of_range);
}
