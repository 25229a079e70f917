/*
 * Checks the logic behind editing and listing places without opening a window: splitting a stored
 * decimal coordinate into field values and joining them again, reading Maidenhead locators, and
 * finding, renaming, setting and clearing the place texts of events. Places are matched by the
 * text an event holds, so the later tests build persons and families in the fixture's tree_, call
 * a function and compare texts and counts. Where Modified() matters, Saved() goes first, so that
 * the flag speaks for the call under test.
 */
#include "records/Locations_Places.h"

#include "RecordsTestSupport.h"

#include "model/Platform.h"

#include <memory>
#include <string>

namespace {

// The sign at the end comes from factor alone, since 0 degrees can't carry one: -0.1275 reads "0 7
// 39 -".
std::string Parts(const TCoordinateParts& parts) {
  if (!parts.HasValue()) return "none";
  return std::to_string(parts.degrees) + " " + std::to_string(parts.minutes) + " " + std::to_string(parts.seconds) +
         (parts.factor < 0 ? " -" : " +");
}

TEST_F(RecordsTest, ShowCoordinatesSplitsIntoWholeSeconds) {
  // Seconds are rounded and carried: 0.1275 degrees are 7.65 minutes, so 7 minutes and 0.65 * 60 =
  // 39 seconds; 179.99999 leaves 59.964 seconds, which round to 60 and carry up to 180 0 0. A
  // value far out of range, like 3e38, counts as none.
  struct Case {
    double value;
    const char* parts;
  } cases[] = {{52.5, "52 30 0 +"},       {-0.1275, "0 7 39 -"},    {0, "0 0 0 +"},
               {NoCoordinate, "none"},    {13.375, "13 22 30 +"},   {-33.8688, "-33 52 8 -"},
               {52.508333, "52 30 30 +"}, {179.99999, "180 0 0 +"},
               {3e38, "none"}};
  for (const Case& c : cases) EXPECT_EQ(Parts(SplitCoordinate(c.value)), c.parts) << c.value;
  TCoordinatesShown shown = ShowCoordinates(52.5, -0.1275);
  EXPECT_EQ(HemisphereText(shown.latitude, true), HemisphereNorth);
  EXPECT_EQ(HemisphereText(shown.longitude, false), HemisphereWest);
  // The field shows 33 though parts.degrees is -33, because the hemisphere stands for the sign.
  TCoordinateTexts texts = CoordinateFieldTexts(SplitCoordinate(-33.8688));
  EXPECT_EQ(texts.degrees, "33");
  EXPECT_TRUE(CoordinateFieldTexts(SplitCoordinate(NoCoordinate)).degrees.empty());
}

// A fraction in the degrees replaces minutes and seconds, a whole number leaves them: "12.25"
// gives 12 15 0, "12" gives 12 10 20. A typed minus reverses the hemisphere shown, so "-12.5" ends
// positive where a negative one was shown. Empty or unreadable text clears the coordinate, and so
// does the smallest int, whose sign can't be reversed without overflow.
TEST_F(RecordsTest, DegreesFieldExitReadsFractionsAndHemispheres) {
  struct Case {
    const char* text;
    bool negativeShown;
    const char* parts;  // from 5 10 20 +
  } cases[] = {
      {"12.25", false, "12 15 0 +"}, {"12", false, "12 10 20 +"}, {"12", true, "12 10 20 -"},
      {"-12.5", false, "12 30 0 -"}, {"-12.5", true, "12 30 0 +"}, {"", false, "none"},
      {"abc", false, "none"},        {"52.508333", false, "52 30 30 +"}, {"-2147483648\xB0", false, "none"},
  };
  for (const Case& c : cases) {
    TCoordinateParts parts{5, 10, 20, 1};
    DegreesFieldExit(parts, c.text, c.negativeShown);
    EXPECT_EQ(Parts(parts), c.parts) << c.text;
  }
  // "." is a decimal point under a locale with a decimal comma too.
  FixedLocale german;
  german.decimalSeparator = ',';
  german.thousandsSeparator = '.';
  ScopedLocale scope(german);
  TCoordinateParts parts;
  DegreesFieldExit(parts, "12.25", false);
  EXPECT_EQ(Parts(parts), "12 15 0 +");
  // The comma works as well. parts still holds 12 15 0 here, and the new fraction overwrites the
  // old minutes.
  DegreesFieldExit(parts, "12,5", false);
  EXPECT_EQ(Parts(parts), "12 30 0 +");
}

TEST_F(RecordsTest, StoredCoordinateFromTheFields) {
  TCoordinateParts parts = SplitCoordinate(13.375);
  ChooseHemisphere(parts, true);
  EXPECT_FLOAT_EQ(StoredCoordinate(parts), -13.375f);
  // Minutes beyond 59 are added as they are and text that is no number counts as 0: 13 + 75 / 60 =
  // 14.25, negative because of the hemisphere chosen above.
  parts.minutes = NumberFieldExit("75");  // not limited to 0..59
  parts.seconds = NumberFieldExit("x");
  EXPECT_FLOAT_EQ(StoredCoordinate(parts), -14.25f);
  // A loaded 0 keeps its north: minutes typed into it count.
  TCoordinateParts zero = SplitCoordinate(0);
  zero.minutes = 30;
  EXPECT_FLOAT_EQ(StoredCoordinate(zero), 0.5f);
  DegreesFieldExit(parts, "", false);
  EXPECT_EQ(StoredCoordinate(parts), NoCoordinate);
}

// A locator names a square and the result is its middle. In JO62QM, J and O give 9 * 20 - 180 = 0
// and 14 * 10 - 90 = 50 degrees, 6 and 2 add 12 and 2, Q and M add 80 and 30 minutes, and half a
// subsquare makes 13.375 and 52.5 + 1/48. Pairs must be complete and in range, so Y, beyond the
// last subsquare letter X, fails.
TEST_F(RecordsTest, MaidenheadLocators) {
  struct Case {
    const char* locator;
    bool ok;
    double longitude, latitude;
  } cases[] = {{"JO62", true, 13.0, 52.5},
               {"JO62QM", true, 13.375, 52.5 + 1.0 / 48},
               {"jo62qm", true, 13.375, 52.5 + 1.0 / 48},
               {"AA00AA", true, -180 + 2.0 / 48, -90 + 1.0 / 48},
               {"JO6", false, 0, 0},
               {"ZZ99AA", false, 0, 0},
               {"JO62QY", false, 0, 0},
               {"JO6A", false, 0, 0},
               {"JO62QM1", false, 0, 0}};
  for (const Case& c : cases) {
    // No valid case yields 7, so finding it again shows that a failed call leaves both outputs
    // alone.
    double longitude = 7, latitude = 7;
    EXPECT_EQ(MaidenheadToLatLon(c.locator, longitude, latitude), c.ok) << c.locator;
    EXPECT_DOUBLE_EQ(longitude, c.ok ? c.longitude : 7) << c.locator;
    EXPECT_DOUBLE_EQ(latitude, c.ok ? c.latitude : 7) << c.locator;
  }
}

TEST_F(RecordsTest, RenamingAPlaceNeedsTwoNames) {
  TIndividual* person = Person("P");
  TEvent* birth = person->events.AddNew(EventBirth);
  birth->place = "Hamburg";
  TEvent* death = person->events.AddNew(EventDeath);
  death->place = "Hamburg, Germany";
  // An empty old name would match this event; it must stay without a place through the calls
  // below.
  TEvent* noPlace = person->events.AddNew(EventBurial);
  TFamily* family = Family(person, nullptr);
  TEvent* wedding = family->events.AddNew(EventMarriage);
  wedding->place = "Hamburg";
  Saved();
  EXPECT_EQ(RenamePlaceInEvents(&tree_, "Hamburg", ""), 0);
  EXPECT_EQ(RenamePlaceInEvents(&tree_, "", "Altona"), 0);
  EXPECT_TRUE(noPlace->place.empty());
  EXPECT_FALSE(Modified());
  // Whole texts are compared, so "Hamburg, Germany" stays; the 2 are the person's birth and the
  // family's wedding.
  EXPECT_EQ(RenamePlaceInEvents(&tree_, "Hamburg", "Hamburg-Altona"), 2);
  EXPECT_EQ(birth->place, "Hamburg-Altona");
  EXPECT_EQ(wedding->place, "Hamburg-Altona");
  EXPECT_EQ(death->place, "Hamburg, Germany");
  EXPECT_TRUE(Modified());
  // A place without a name that events hold by its coordinates: naming it names them.
  TLocation* nameless = tree_.places.Add(std::make_unique<TLocation>());
  nameless->latitude = 53.55f;
  TEvent* census = person->events.AddNew(EventCensus);
  census->SetNamelessPlace(nameless);
  TEvent* named = person->events.AddNew(EventOccupation);
  // This event has a text of its own, so naming the nameless place counts 1 and leaves Kiel.
  named->place = "Kiel";
  named->SetNamelessPlace(nameless);
  EXPECT_EQ(NamePlaceOfEvents(&tree_, nameless, ""), 0);
  EXPECT_EQ(NamePlaceOfEvents(&tree_, nameless, "Hamburg-Mitte"), 1);
  EXPECT_EQ(census->place, "Hamburg-Mitte");
  EXPECT_EQ(named->place, "Kiel");
  EXPECT_TRUE(noPlace->place.empty());
  EXPECT_EQ(PlaceNameToStore("Hamburg", "  "), "Hamburg");
  EXPECT_EQ(PlaceNameToStore("Hamburg", " Altona "), "Altona");
}

TEST_F(RecordsTest, PlacesWindowListsEachTextWithItsPersons) {
  // Stars and blanks around the text are dropped, the rest is capitalised and put between two
  // stars. With nothing left the pattern is empty, which filters nothing.
  for (const char* text : {"*ham", "ham", "**ham", "  ham*  "}) EXPECT_EQ(PlaceSearchPattern(text), "*HAM*") << text;
  EXPECT_EQ(PlaceSearchPattern("***"), "");
  TIndividual* ann = Person("Ann");
  ann->events.AddNew(EventBirth)->place = "Hamburg";
  ann->events.AddNew(EventDeath)->place = "Hamburg";
  ann->events.AddNew(EventBurial)->place = "hamburg";  // another text
  TIndividual* bob = Person("Bob");
  TIndividual* cid = Person("Cid");
  Family(bob, cid)->events.AddNew(EventMarriage)->place = "Birmingham";
  Family(nullptr, nullptr)->events.AddNew(EventMarriage)->place = "Nowhere";  // no partner: not listed
  NewLocation("Zug");
  NewLocation("Hamburg");
  std::vector<TPlaceEntry> all = CollectPlaceTexts(&tree_, "");
  std::vector<std::string> texts;
  for (const TPlaceEntry& entry : all) texts.push_back(entry.text + ":" + std::to_string(entry.persons.size()));
  // Texts that differ in case stay separate but sort side by side. The location Hamburg joins the
  // entry of its events, Ann counts once for two of them, and Zug, which no event names, is listed
  // with 0 persons.
  EXPECT_EQ(texts, (std::vector<std::string>{"Birmingham:2", "Hamburg:1", "hamburg:1", "Zug:0"}));
  EXPECT_EQ(all[0].persons, (std::vector<TIndividual*>{bob, cid}));
  std::vector<std::string> alone;
  for (const TPlaceEntry& entry : CollectPlaceTexts(&tree_, "", false))
    alone.push_back(entry.text + ":" + std::to_string(PlaceUsers(&tree_, entry.text).size()));
  EXPECT_EQ(alone, texts);
  std::vector<std::string> found;
  for (const TPlaceEntry& entry : CollectPlaceTexts(&tree_, PlaceSearchPattern("ham"))) found.push_back(entry.text);
  EXPECT_EQ(found, (std::vector<std::string>{"Birmingham", "Hamburg", "hamburg"}));
  found.clear();
  for (const TPlaceEntry& entry : CollectPlaceTexts(&tree_, PlaceSearchPattern("ham"), false)) found.push_back(entry.text);
  EXPECT_EQ(found, (std::vector<std::string>{"Birmingham", "Hamburg", "hamburg"}));
}

// A person is listed once under a text however its events and families return to it, and
// persons of the same list name keep the order in which the events named them (the persons'
// own events first, then the families').
TEST_F(RecordsTest, PlacesWindowListsAPersonOnceUnderEachText) {
  TIndividual* firstDan = Person("Dan");
  TIndividual* ann = Person("Ann");
  TIndividual* secondDan = Person("Dan");
  for (const char* place : {"Bern", "Zug", "Bern", "Zug", "Bern"}) ann->events.AddNew(EventBurial)->place = place;
  secondDan->events.AddNew(EventBirth)->place = "Bern";
  TFamily* family = Family(firstDan, ann);
  family->events.AddNew(EventMarriage)->place = "Bern";
  family->events.AddNew(EventDivorce)->place = "Zug";
  Family(firstDan, ann)->events.AddNew(EventMarriage)->place = "Bern";
  std::vector<TPlaceEntry> all = CollectPlaceTexts(&tree_, "");
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].text, "Bern");
  // The two Dans tie in the sorting. secondDan leads because his own birth names Bern before the
  // families bring in firstDan, though firstDan was created earlier.
  EXPECT_EQ(all[0].persons, (std::vector<TIndividual*>{ann, secondDan, firstDan}));
  EXPECT_EQ(all[1].text, "Zug");
  EXPECT_EQ(all[1].persons, (std::vector<TIndividual*>{ann, firstDan}));
  // The window lists the texts alone and asks for the persons of the one selected.
  std::vector<TPlaceEntry> texts = CollectPlaceTexts(&tree_, "", false);
  ASSERT_EQ(texts.size(), all.size());
  for (std::size_t i = 0; i < all.size(); ++i) {
    EXPECT_EQ(texts[i].text, all[i].text);
    EXPECT_TRUE(texts[i].persons.empty());
    EXPECT_EQ(PlaceUsers(&tree_, all[i].text), all[i].persons) << all[i].text;
  }
}

TEST_F(RecordsTest, SuggestPlaceNamesOnlyForAFewMatches) {
  TIndividual* person = Person("P");
  person->events.AddNew(EventBirth)->place = "Hamburg";
  person->events.AddNew(EventDeath)->place = "HAMM";
  person->events.AddNew(EventBurial)->place = "Hamburg";
  NewLocation("Hameln");
  NewLocation("Bremen");
  std::vector<AnsiString> items{"kept"};
  SuggestPlaceNames(&tree_, items, "Ha");
  EXPECT_EQ(items.size(), 1u);
  SuggestPlaceNames(&tree_, items, "ham");
  // Two letters gave nothing, three do for the same names. They are appended behind what items
  // holds, each text once, sorted without regard to case.
  EXPECT_EQ(items, (std::vector<AnsiString>{"kept", "Hamburg", "Hameln", "HAMM"}));
  // These raise the matches to 23, and then none is offered instead of a shortened list.
  for (int i = 0; i < 20; ++i) NewLocation("Hamsterdorf " + std::to_string(i));
  items.clear();
  SuggestPlaceNames(&tree_, items, "ham");
  EXPECT_TRUE(items.empty());
}

TEST_F(RecordsTest, SetAndClearThePlaceOfEvents) {
  TIndividual* ann = Person("Ann");
  TEvent* birth = ann->events.AddNew(EventBirth);
  TEvent* death = ann->events.AddNew(EventDeath);
  death->place = "Bern";
  TIndividual* bob = Person("Bob");
  TEvent* bobsBirth = bob->events.AddNew(EventBirth);
  bobsBirth->place = "Zug";
  TFamily* family = Family(bob, ann);
  TEvent* wedding = family->events.AddNew(EventMarriage);
  Saved();
  // The result counts texts that change, death's move from Bern included; setting the same text
  // again gives 0 and leaves the tree unmodified.
  EXPECT_EQ(SetPlaceOfEvents({birth, wedding, death}, "Zug"), 3);
  EXPECT_TRUE(Modified());
  Saved();
  EXPECT_EQ(SetPlaceOfEvents({birth}, "Zug"), 0);
  EXPECT_FALSE(Modified());
  death->place = "Bern";
  // Reaches Ann's own events and those of her family, but just where the text is Zug, so the death
  // set back to Bern stays. The wedding is Bob's too, yet his own birth isn't touched.
  EXPECT_EQ(ClearPlaceOfPerson(ann, "Zug"), 2);
  EXPECT_TRUE(birth->place.empty());
  EXPECT_TRUE(wedding->place.empty());
  EXPECT_EQ(death->place, "Bern");
  EXPECT_EQ(bobsBirth->place, "Zug");
}

}  // namespace
