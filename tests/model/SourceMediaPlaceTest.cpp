/*
 * Checks the records around sources, citations, media, notes, addresses and places, along with
 * reading and writing coordinates. The fixture's helpers create records in tree_, where they refer
 * to one another by pointer, so several tests check what a deletion does to those references.
 * Display texts are tested with a measuring function of 7 pixels per character, which lets each
 * cut be worked out by counting. Coordinate parsing depends on the current locale, which the test
 * sets through scopes.
 */
#include "RecordsTestSupport.h"

#include <algorithm>
#include <cmath>

// The title sources are filled from the weakest to the strongest, so each step shows the new one
// taking over: the general text 8110, then the call number, the first title line and finally the
// abbreviation.
TEST_F(RecordsTest, SourceDisplayTitles) {
  TSource* source = NewSource();
  EXPECT_EQ(source->GetDisplayTitle(), T(8110));
  // A title of one empty line counts as no title, so the general text must still appear.
  source->title = {""};  // "1 TITL" without value
  EXPECT_EQ(source->GetDisplayTitle(), T(8110));
  auto number = std::make_unique<TSourceCallNumber>();
  number->mediaType = 11;
  number->callNumber = "17";
  source->callNumbers.Add(std::move(number));
  EXPECT_EQ(source->GetDisplayTitle(), T(9311) + " 17");
  source->title = {"Church book", "vol. 2"};
  EXPECT_EQ(source->GetDisplayTitle(), "Church book");
  source->abbreviation = "CB";
  EXPECT_EQ(source->GetDisplayTitle(), "CB");
  EXPECT_STREQ(CallNumberMediaTag(11), "PHOTO");
  EXPECT_EQ(CallNumberMediaFromTag("TOMBSTONE"), 12);
  // Tags are matched with exact case; an unknown one gives 0.
  EXPECT_EQ(CallNumberMediaFromTag("photo"), 0);
}

TEST_F(RecordsTest, CitationTextsAreCutToWidth) {
  TSource* source = NewSource();
  source->abbreviation = "Church book";
  TSourceCit citation;
  citation.text = {"quoted", "more"};
  // Without a source the quoted text is shown, and the dots mark its second line. A null measuring
  // function means that nothing is cut to width.
  EXPECT_EQ(citation.GetDisplayText(nullptr, 0), "quoted ...");
  citation.SetSource(source);
  citation.page = "5";
  EXPECT_EQ(citation.GetDisplayText(nullptr, 0), "Church book, 5");
  TTextWidth width = [](AnsiView text) { return static_cast<int>(text.size()) * 7; };
  // "Church book, 5" has 14 characters and just fits. With room for 13, the dots and their blank
  // take 4 and leave 9 for "Church bo". With room for 3, the bare " ..." is returned although it
  // is wider than the room.
  EXPECT_EQ(citation.GetDisplayText(&width, 14 * 7), "Church book, 5");
  EXPECT_EQ(citation.GetDisplayText(&width, 13 * 7), "Church bo ...");
  EXPECT_EQ(citation.GetDisplayText(&width, 3 * 7), " ...");
}

TEST_F(RecordsTest, DuplicateCitationsCompareDatesByValue) {
  TSource* source = NewSource();
  TIndividual* person = NewIndividual();
  // Source and page are the same in each citation, so only the recorded date can tell them apart.
  // Of the four, one of the two plain 1900 citations goes and three remain.
  auto make = [&](AnsiView date) {
    auto citation = std::make_unique<TSourceCit>();
    citation->source = source;
    citation->page = "5";
    ParseGedcomDate(citation->recordedDate, date);
    return person->AddCitation(std::move(citation));
  };
  make("");
  make("1900");
  make("1900");
  // Display texts that look alike but differ in value stay apart.
  make("@#DJULIAN@ 1900");
  RemoveDuplicateCitations(person->Citations());
  EXPECT_EQ(person->CitationCount(), 3);
  EXPECT_TRUE(person->CitesSource(source));
}

TEST_F(RecordsTest, CloneCopiesTheRecordedDateByValue) {
  TSourceCit citation;
  citation.page = "12";
  citation.text = {"a", "b"};
  citation.quality = 3;
  citation.roleCode = RoleFather;
  ParseGedcomDate(citation.recordedDate, "BET 1850 AND 1860");
  // The note is not cloned, and SameContent still holds, so the notes are no part of that
  // comparison.
  citation.AddNote(NewNote());
  std::unique_ptr<TSourceCit> copy = citation.Clone();
  EXPECT_TRUE(copy->SameContent(citation));
  EXPECT_EQ(copy->recordedDate.qualifier, DateBetween);
  EXPECT_EQ(copy->recordedDate.year2, 1860);
  EXPECT_EQ(copy->NoteCount(), 0);
}

TEST_F(RecordsTest, RecordedEventsSortByNameThenYear) {
  // Year order alone would give 1880, 1890, 1900, and name order alone would leave the deaths as
  // added, 1900 before 1880. Only both keys together give the expected list.
  TSource* source = NewSource();
  auto add = [&](int kind, AnsiView year) {
    auto event = std::make_unique<TSourceEvent>();
    event->kind = static_cast<std::uint8_t>(kind);
    ParseGedcomDate(event->period, year);
    source->recordedEvents.Add(std::move(event));
  };
  // Birth before Death by name; two deaths by year.
  add(EventDeath, "1900");
  add(EventBirth, "1890");
  add(EventDeath, "1880");
  source->recordedEvents.Sort();
  std::vector<int> years;
  for (const TSourceEvent* event : source->recordedEvents) years.push_back(event->period.year);
  EXPECT_EQ(years, (std::vector<int>{1890, 1880, 1900}));
}

TEST_F(RecordsTest, ACitedSourceIsNotFreed) {
  TSource* source = NewSource();
  TIndividual* person = NewIndividual();
  TEvent* birth = person->events.AddNew(EventBirth);
  auto citation = std::make_unique<TSourceCit>();
  citation->source = source;
  TSourceCit* cited = birth->AddCitation(std::move(citation));
  EXPECT_EQ(tree_.CountCitationsOf(source), 1);
  // In a debug build the statement runs in a child process that must die with this message, so the
  // source here survives. In a release build it runs in this process, and the inner check requires
  // DeleteSource to refuse.
  EXPECT_DEBUG_DEATH(EXPECT_FALSE(tree_.DeleteSource(source)), "still cited");
  birth->RemoveCitation(cited);
  EXPECT_TRUE(tree_.DeleteSource(source));
  EXPECT_EQ(tree_.sources.Count(), 0);
}

TEST_F(RecordsTest, DeletingARepositoryClearsItsReferences) {
  TRepository* repository = NewRepository();
  TSource* source = NewSource();
  source->repository = repository;
  TTask* task = tree_.AddTask(NewTask());
  task->repository = repository;
  // Sources and tasks both hold plain pointers to the repository, so both must be set to null or
  // they would point to a freed record.
  tree_.DeleteRepository(repository);
  EXPECT_EQ(source->repository, nullptr);
  EXPECT_EQ(task->repository, nullptr);
}

TEST_F(RecordsTest, MediaFormatsAndPictures) {
  struct Case {
    const char* file;
    const char* format;
    // The extension decides the format regardless of case, and "wmf" is filed under EMF. An
    // unknown extension is kept in capitals, including the accented letter, and is no picture. The
    // dot in "dir.x/noext" belongs to the folder, so the format stays empty.
    bool picture;
  } cases[] = {
      {"a.jpg", "JPEG", true}, {"b.Tif", "TIFF", true}, {"c.png", "PNG", true}, {"d.mp3", "MP3", false},
      {"e.wmf", "EMF", true},  {"dir.x/noext", "", false}, {"f.\xE4ps", "\xC4PS", false},
  };
  for (const Case& c : cases) {
    TMultimedia* medium = NewTemporaryMedium(c.file);
    EXPECT_EQ(medium->identifier, "@TEMPORARY@");
    EXPECT_EQ(medium->format, c.format) << c.file;
    EXPECT_EQ(medium->IsPicture(), c.picture) << c.file;
  }
  TIndividual* person = NewIndividual();
  TMultimedia* sound = NewMultimedia();
  sound->format = "WAV";
  TMultimedia* first = NewTemporaryMedium("1.jpg");
  TMultimedia* second = NewTemporaryMedium("2.jpg");
  for (TMultimedia* medium : {sound, first, second}) person->AddMedium(medium);
  EXPECT_EQ(person->MediaCount(), 3);
  EXPECT_EQ(person->PictureCount(), 2);
  // The index counts pictures only: the sound comes first in the list but takes no number, so 1 is
  // the second picture and 2 is past the end.
  EXPECT_EQ(person->GetPicture(1), second);
  EXPECT_EQ(person->GetPicture(2), nullptr);
  EXPECT_TRUE(person->HasEqualMedium(first));
}

TEST_F(RecordsTest, AddressesAndNoteTexts) {
  TAddress address;
  address.fax = "0815";
  EXPECT_FALSE(address.IsEmpty());
  TAddress blankLines;
  blankLines.lines = {"", ""};
  blankLines.phones = {"  "};
  EXPECT_FALSE(blankLines.IsEmpty());  // a line of blanks is not empty
  // IsEmpty also tidies the address: the call above removed the two empty lines. The blank phone
  // entry stays and keeps the address from being empty until it is cleared.
  EXPECT_TRUE(blankLines.lines.empty());
  blankLines.phones.clear();
  EXPECT_TRUE(blankLines.IsEmpty());

  TNote* note = NewNote();
  EXPECT_EQ(note->GetShortText(nullptr, 0), "");
  note->text = {"first", "second", "third"};
  EXPECT_EQ(note->GetShortText(nullptr, 0), "first ...");
}

// A list entry fits its text to the width; a very long one-line text is measured only as far
// as it can show (a character is at least a pixel wide), so a note of megabytes costs what a
// short one does.
TEST_F(RecordsTest, ShortTextsAreMeasuredOnlyAsFarAsTheyCanShow) {
  std::size_t longestMeasured = 0;
  int calls = 0;
  // The lambda records the longest text it was given and how often it was called, so the cost of
  // the cut can be checked without timing.
  const TTextWidth measure = [&](AnsiView text) {
    longestMeasured = std::max(longestMeasured, text.size());
    ++calls;
    return static_cast<int>(text.size()) * 7;
  };
  TNote* note = NewNote();
  note->text = {AnsiString(10 << 20, 'x')};
  const AnsiString shown = note->GetShortText(&measure, 200);
  EXPECT_EQ(shown, AnsiString(24, 'x') + " ...");  // 28 characters of 7 pixels
  // In 200 pixels at most 200 characters could show, so about that many is all that may be
  // measured. Fewer than 20 calls rules out shortening one character at a time, which would take
  // well over a hundred.
  EXPECT_LE(longestMeasured, 210u);
  EXPECT_LT(calls, 20);
  // Short texts: whole when they fit, cut with " ..." when not, nothing for no room.
  note->text = {"short", "second line"};
  EXPECT_EQ(note->GetShortText(&measure, 200), "short ...");
  note->text = {"abcdefghij"};
  // Ten characters need exactly 70 pixels and fit. At 69, five characters and the four of " ..."
  // take 63, and a sixth would need 70.
  EXPECT_EQ(note->GetShortText(&measure, 70), "abcdefghij");
  EXPECT_EQ(note->GetShortText(&measure, 69), "abcde ...");
  EXPECT_EQ(note->GetShortText(&measure, 0), " ...");
  EXPECT_EQ(note->GetShortText(&measure, -5), " ...");
}

TEST(Coordinates, Format) {
  EXPECT_EQ(FormatCoordinate(12.5f), "12\xB0 30' 0\"");
  // The seconds round up to 60 here, and the carry must pass through the minutes into the degrees
  // instead of showing 60.
  EXPECT_EQ(FormatCoordinate(0.999999f), "1\xB0 0' 0\"");
  EXPECT_EQ(FormatCoordinate(NoCoordinate), "");
  // A value far outside the range of coordinates gives an empty text, like a missing one.
  EXPECT_EQ(FormatCoordinate(1e30f), "");
}

TEST(Coordinates, Parse) {
  FixedLocale point;
  ScopedLocale scope(point);
  struct Case {
    const char* text;
    // The sign covers the whole value, so -12 and 30 minutes is -12.5, and it must survive degrees
    // of 0. Results are rounded to five decimals: 52 + 31/60 + 12.4/3600 is 52.520111 and gives
    // 52.52011. Text that cannot be read or is out of range gives -1000.
    double degrees;
  } cases[] = {
      {"12\xB0 30'", 12.5},
      {"-12\xB0 30'", -12.5},
      {"-0\xB0 30'", -0.5},
      {"52\xB0 31' 12.4\"", 52.52011},
      {"7.123456", 7.12346},
      {"   ", -1000},
      {"abc", -1000},
      {"x\xB0 30'", -1000},
      {"10\xB0", 10},
      {"1e300", -1000},
  };
  for (const Case& c : cases) EXPECT_NEAR(ParseCoordinate(c.text), c.degrees, 1e-9) << c.text;
  FixedLocale german;
  german.decimalSeparator = ',';
  // The inner scope replaces the point with a comma, so "7.12" is now unreadable; there is no
  // fallback to the other separator.
  ScopedLocale germanScope(german);
  EXPECT_EQ(ParseCoordinate("7.12"), -1000);
  EXPECT_NEAR(ParseCoordinate("7,12"), 7.12, 1e-9);
}

TEST_F(RecordsTest, PlacesAndTasks) {
  TLocation* place = NewLocation("Hamburg");
  // A name alone leaves a place empty; one coordinate is enough to change that.
  EXPECT_TRUE(place->IsEmpty());
  place->latitude = 53.55f;
  EXPECT_FALSE(place->IsEmpty());
  EXPECT_EQ(tree_.places.FindByName("hamburg"), nullptr);
  EXPECT_EQ(tree_.places.FindOrAdd("Hamburg"), place);
  TLocation* merged = tree_.places.FindOrAdd("Bremen");
  // The identifier is set after the place was added, so FindByID has to see the current load
  // record and not one from the time of adding.
  merged->loadRecord = std::make_unique<TXrefRecord>();
  merged->loadRecord->identifier = "P1";
  EXPECT_EQ(tree_.places.FindByID("P1"), merged);

  std::unique_ptr<TTask> task = NewTask();
  EXPECT_EQ(task->priority, 1);
  EXPECT_EQ(tree_.tasks.Count(), 0);
  tree_.AddTask(std::move(task));
  EXPECT_EQ(tree_.tasks.Count(), 1);
}
