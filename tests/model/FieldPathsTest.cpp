// Field paths: golden tables over a three-generation family.
#include "RecordsTestSupport.h"

#include "model/FieldPaths.h"

#include <string>

namespace {

// One expected answer. Text and count are asked separately and need not agree: a path can give an
// empty text and still count 1, or give text and count 0.
struct Row {
  AnsiString path;
  AnsiString text;  // NoText: the row checks only the count
  int count;        // -1: the row checks only the text
};

// GetFieldText takes no ALL, so rows with ALL check the count only.
const AnsiString NoText = "\x01";

// Builds the same records anew for every test: johann, his son karl, and paul, the son of karl and
// anna, with a source, a repository, notes and media around them. The expected indexes and counts
// in the tables follow from the order and number of the records made here, so one more event or
// family changes them.
class FieldPathsTest : public RecordsTest {
 protected:
  FieldPathsTest() {
    johann = Person("Johann", "Berg", SexMale);
    karl = Person("Karl _Otto_", "Berg", SexMale);
    anna = Person("Anna", "Kurz", SexFemale);
    paul = Person("Paul", "Berg", SexMale);

    grandparents = Couple(johann, nullptr);
    grandparents->status = StatusMarried;  // no marriage event
    AddChild(grandparents, karl);
    TEvent* johannBirth = AddEvent(johann->events, EventBirth, "1850");
    (void)johannBirth;

    // Karl's families: first one without wife and with an undated marriage, then Anna's.
    alone = Couple(karl, nullptr);
    // A status without a divorce event: DIV must still count 1 for this family.
    alone->status = StatusDivorced;
    // The empty text leaves the marriage undated, so the search for the first marriage's sort date
    // has to go on to the family of 1905.
    AddEvent(alone->events, EventMarriage, "")->place = "Koeln";
    // Created after the family without a wife, so this one is number 2 for karl but number 1 for
    // anna. The partner number rows depend on that.
    parents = Couple(karl, anna);
    parents->status = StatusMarried;
    marriage = AddEvent(parents->events, EventMarriage, "1905");
    marriage->place = "Bonn";
    // The event takes ownership of the age. HusbandAge is null until one is set, so this must come
    // before the line that writes the years.
    marriage->SetHusbandAge(std::make_unique<TAge>());
    marriage->HusbandAge()->years = 25;
    marriage->SetAddress(std::make_unique<TAddress>());
    marriage->Address()->lines = {"Kirchweg 1", "Bonn"};
    AddChild(parents, paul);

    karlBirth = AddEvent(karl->events, EventBirth, "12 MAR 1880");
    // Bonn here and at the marriage with anna makes the 2 of LOCATIONUSE[BONN]. The occupation and
    // the death below have no place, and those two are what the empty place text finds.
    karlBirth->place = "Bonn";
    TEvent* occupation = karl->events.AddNew(EventOccupation);
    occupation->description = "Baker";
    // From 12 March 1880 to 3 June 1950 is 70 full years, so the calculated age and the recorded
    // one set below agree.
    TEvent* death = AddEvent(karl->events, EventDeath, "3 JUN 1950");
    death->SetAge(std::make_unique<TAge>());
    death->Age()->years = 70;
    // The slashes mark the last name, which the paths read as Berg, with Kalle as the first name.
    karl->AddMoreName(NameNickname, "Kalle /Berg/");
    TNote* note = NewNote();
    // Texts kept as lines are read back with a line break after each, the last one included.
    note->text = {"Line one", "Line two"};
    karl->AddNote(note);
    // The sound is added before the picture so that PICTURES[1] has to pass over a medium that is
    // no picture.
    TMultimedia* sound = NewMultimedia();
    sound->format = "WAV";
    sound->fileName = "/media/voice.wav";
    karl->AddMedium(sound);
    TMultimedia* picture = NewMultimedia();
    picture->format = "JPEG";
    picture->fileName = "/pics/karl.jpg";
    karl->AddMedium(picture);

    repository = NewRepository();
    repository->name = "Stadtarchiv";
    repository->address = std::make_unique<TAddress>();
    repository->address->lines = {"Markt 1"};
    TNote* repositoryNote = NewNote();
    repositoryNote->text = {"Open Mondays"};
    repository->AddNote(repositoryNote);
    source = NewSource();
    source->title = {"Kirchenbuch", "Bonn"};
    source->author = {"Pfarrer Lenz"};
    source->abbreviation = "KB Bonn";
    source->agency = "Pfarramt";
    source->repository = repository;
    auto callNumber = std::make_unique<TSourceCallNumber>();
    callNumber->callNumber = "KB 12";
    callNumber->mediaType = 2;
    source->callNumbers.Add(std::move(callNumber));
    auto recorded = std::make_unique<TSourceEvent>();
    recorded->kind = EventBirth;
    SetDate(recorded->period, "FROM 1870 TO 1890");
    recorded->place = "Bonn";
    source->recordedEvents.Add(std::move(recorded));

    // AddCitation takes ownership and returns the plain pointer to fill in. This citation and the
    // one on the birth make the 2 of SOURCEUSE[KB BONN].
    citation = karl->AddCitation(std::make_unique<TSourceCit>());
    citation->source = source;
    citation->page = "p. 12";
    citation->text = {"entry 7"};
    citation->recordedEvent = EventBirth;
    citation->roleCode = RoleFather;
    SetDate(citation->recordedDate, "1880");
    TSourceCit* birthCitation = karlBirth->AddCitation(std::make_unique<TSourceCit>());
    birthCitation->source = source;

    // paul gets no birth, so his current age has to be reckoned from this christening.
    christening = AddEvent(paul->events, EventChristening, "15 APR 1906");
    christening->place = "Bonn";
    Witness(christening, paul, johann, WitnessGodparent);
    // Witness put the mirror event behind johann's birth, so the last entry of his list is the
    // link.
    link = johann->events.GetItem(johann->events.Count() - 1);
  }

  // Compares a record with a table of rows. The extra arguments go to GetFieldText alone; events
  // use them for the person who owns the event, which an event needs for a calculated age.
  template <class Record, class... Extra>
  void Check(Record& record, const std::vector<Row>& rows, Extra... extra) {
    for (const Row& row : rows) {
      if (row.text != NoText) {
        EXPECT_EQ(record.GetFieldText(row.path, extra...), row.text) << row.path;
      }
      // Decided at compile time: for a record type without GetFieldCount the counts in the rows
      // are passed over.
      if constexpr (requires { record.GetFieldCount(row.path); }) {
        if (row.count >= 0) {
          EXPECT_EQ(record.GetFieldCount(row.path), row.count) << row.path;
        }
      }
    }
  }

  TIndividual *johann, *karl, *anna, *paul;
  TFamily *grandparents, *alone, *parents;
  TEvent *marriage, *karlBirth, *christening, *link;
  TRepository* repository;
  TSource* source;
  TSourceCit* citation;
};

TEST_F(FieldPathsTest, Individuals) {
  const AnsiString born = Shown("12 MAR 1880");
  // EncodeDate gives a date number, and the cast drops its fraction so that the text has digits
  // only.
  const AnsiString serial = std::to_string(static_cast<long>(EncodeDate(1880, 3, 12)));
  // A step without an index reads the first entry. Months and days below 10 get a leading blank,
  // and sort dates are filled up with blanks, so 12 March 1880 begins "1880 312" and a bare year
  // leaves the rest blank. Places and source abbreviations are matched against an upper-case
  // index, hence 2 for BONN and 0 for Bonn. An index past the end counts 0 for events, marriages
  // and sources but 1 for notes, pictures and further names. The current age runs on past a
  // recorded death: 1880 + 146 = 2026.
  Check(*karl, {
      {"\"Mr. K.\"", "Mr. K.", 0},
      {"\"", "", 0},
      {"<NEWLINE>", "<NEWLINE>", 1},
      {"LASTNAME", "Berg", 1},
      {"FIRSTNAMES", "Karl _Otto_", 1},
      {"FIRSTNAMESSHORT", "K. _Otto_", 0},
      {"MORENAMES[1].FIRSTNAME", "Kalle", 1},
      {"MORENAMES[1].LASTNAME", "Berg", 1},
      {"MORENAMES[1].TYPE", T(9210), 1},
      {"MORENAMES[1].\"a.b\"", "a.b", 1},
      {"MORENAMES[2].TYPE", "", 1},
      {"MARRIAGES[1].WIFE.FIRSTNAMES", "", 0},
      {"MARRIAGES[2].WIFE.FIRSTNAMES", "Anna", 1},
      {"MARRIAGES[2].WIFE_PARTNER_NO", "1", 1},
      {"MARRIAGES[2].HUSB_PARTNER_NO", "2", 1},
      {"MARRIAGES[ALL]", NoText, 2},
      {"MARRIAGES", "", 0},
      {"MARRIAGES.HUSB.LASTNAME", "Berg", 1},
      {"MARRIAGES[3].HUSB.LASTNAME", "", 0},
      {"PARENTS[1].HUSB.FIRSTNAMES", "Johann", 1},
      {"PARENTS", "", 1},
      {"NOTES[1].TEXT", "Line one\r\nLine two\r\n", 1},
      {"NOTES[2].TEXT", "", 1},
      {"PICTURES[1]", "@/pics/karl.jpg@", 1},
      {"PICTURES[1].<NEWLINE>", "<NEWLINE>", 1},
      {"PICTURES[2]", "", 1},
      {"SOURCES[1].PAGE", "p. 12", 1},
      {"SOURCES[1].INDEX", "1", 1},
      {"SOURCES[1].ABBR", "KB Bonn", 1},
      {"SOURCES[2].PAGE", "", 0},
      {"SOURCES[ALL]", NoText, 1},
      {"EVENTS[1].DATE", born, 1},
      {"EVENTS[ALL]", NoText, 3},
      {"EVENTS[4].DATE", "", 0},
      {"BIRT.DATE", born, 1},
      {"BIRTH.DATE", born, 1},
      {"BIRT[0].LOCATION", "Bonn", 1},
      {"BIRT.YEAR", "1880", 1},
      {"BIRT.MONTH", " 3", 1},
      {"BIRT.DAY", "12", 1},
      {"BIRT.SORTDATE", "1880 312        ", 1},
      {"BIRT.SERIALDATE", serial, 0},
      {"BIRT.TYPE", "", 0},
      {"OCCU.NAME", T(9131) + " Baker", 1},
      {"OCCU.TYPE", "Baker", 0},
      {"OCCU[ALL]", NoText, 1},
      {"OCCU[2].NAME", "", 0},
      {"OCCU[2]", "", 1},  // an event tag without rest counts its kind
      {"DEAT.AGE.YEARS", "70", 0},
      {"DEAT.CALCAGE.YEARS", "70", 0},
      {"SEX", "M", 0},
      {"NUMBER_OF_CHILDREN", "1", 0},
      {"CHILD_NO", "1", 0},
      {"NUMBER_OF_PARTNERS", "2", 0},
      {"NUMBER_OF_PARENTS", "1", 0},
      {"NUMBER_OF_UNKNOWN_PARTNERS", "1", 0},
      {"ESTIMATED_BIRTH_YEAR", "1880", 0},
      // The first marriage has no date; the second gives the sort date.
      {"FIRSTMARRIAGESORTDATE", "1905            ", 0},
      {"LOCATIONUSE[BONN]", "2", 0},
      {"LOCATIONUSE[Bonn]", "0", 0},
      {"LOCATIONUSE[ST. LOUIS]", "2", 0},  // splits at the dot: an empty place text
      {"SOURCEUSE[KB BONN]", "2", 0},
      {"SOURCEUSE[NONE]", "0", 0},
      {"CURRENTAGE.YEARS", "146", 0},
      {"ALIVE", "", 1},
      {"EVENTS", "", 0},
      {"UNKNOWN", "", 0},
  });
  // The line runs from the nearest ancestor upwards, but NUMBER counts from the oldest: entry 2 is
  // johann with number 1, entry 1 has number 2. The count is the length of the line whatever the
  // index. A bad index gives empty text here, where EVENTS[x] raises an error.
  Check(*paul, {
      {"PATERNALLINE[1].NUMBER", "2", 2},
      {"PATERNALLINE[2].NUMBER", "1", 2},
      {"PATERNALLINE[2].FIRSTNAMES", "Johann", 2},
      {"PATERNALLINE[3].NUMBER", "", 2},
      {"PATERNALLINE[x].NUMBER", "", 2},
      {"PATERNALLINE[0].NUMBER", "", 2},
      {"CHR.ATTENDANTS[1].ROLE", T(9201), 1},
      {"CURRENTAGE.YEARS", "120", 0},  // from the christening
  });
}

TEST_F(FieldPathsTest, FamiliesEventsAndWitnesses) {
  // The name of the marriage ends in a blank because the kind is followed by a description that is
  // empty here. MARR alone counts the marriage itself, and DIV counts 0 since there is neither a
  // divorce event nor that status.
  Check(*parents, {
      {"<NEWLINE>", "<NEWLINE>", 1},
      {"HUSB.FIRSTNAMES", "Karl _Otto_", 1},
      {"HUSB[7].FIRSTNAMES", "Karl _Otto_", 1},  // the index is ignored
      {"WIFE.LASTNAME", "Kurz", 1},
      {"HUSB_PARTNER_NO", "2", 1},
      {"WIFE_PARTNER_NO", "1", 1},
      {"NUMBER_OF_CHILDREN", "1", 0},
      {"STATUS", T(8121), 1},
      {"STATUS_CODE", "4", 0},
      {"MARR.DATE", Shown("1905"), 1},
      {"MARRIAGE.LOCATION", "Bonn", 1},
      {"MARR.NAME", T(9144) + " ", 1},
      {"MARR.HUSB_AGE.YEARS", "25", 0},
      {"MARR.WIFE_AGE.YEARS", "", 0},
      {"MARR.ADDRESS", "Kirchweg 1\r\nBonn\r\n", 1},
      {"MARR.CALCAGE.YEARS", "", 0},  // no owner person
      {"EVENTS[1].LOCATION", "Bonn", 1},
      {"EVENTS[2].LOCATION", "", 0},
      {"EVENTS[ALL]", NoText, 1},
      {"MARR", "", 1},
      {"DIV", "", 0},
      {"\"lit\"", "", 0},  // families take no literals
  });
  // Without a wife the paths through WIFE count 0. Both MARR and DIV count 1, the first from the
  // event and the second from the status.
  Check(*alone, {
      {"WIFE.LASTNAME", "", 0},
      {"WIFE_PARTNER_NO", "", 0},
      {"HUSB_PARTNER_NO", "1", 1},
      {"MARR", "", 1},
      {"DIV", "", 1},  // divorced without event
  });
  // The status alone makes MARR count 1, but a path that goes on to the date counts 0, as there is
  // no event to read it from.
  Check(*grandparents, {{"MARR", "", 1}, {"MARR.DATE", "", 0}});

  // A witness link reads the date and place of the event it mirrors.
  Check(*link, {
      {"DATE", Shown("15 APR 1906"), 1},
      {"MONTH", " 4", 1},
      {"LOCATION", "Bonn", 1},
      {"NAME", T(9201) + " " + T(8204) + " Paul Berg", 1},
      {"AGENCY", "", 1},
      {"ADDRESS", "", 1},
      {"SERIALDATE", std::to_string(static_cast<long>(EncodeDate(1906, 4, 15))), 0},
  }, johann);
  // The second attendant does not exist, yet the path counts 1, while SOURCES[2] of an event
  // counts 0 in the next table. Whether an entry exists must therefore be read from the text here.
  Check(*christening, {
      {"ATTENDANTS[1].PERSON.FIRSTNAMES", "Johann", 1},
      {"ATTENDANTS[1].ROLE", T(9201), 1},
      {"ATTENDANTS[2].ROLE", "", 1},
      {"<NEWLINE>", "<NEWLINE>", 1},
      {"\"x.y\"", "x.y", 0},
  }, paul);
  // The birth has one citation of its own, so its index is 1 although karl himself carries
  // another. Even with the owner given, a birth has no calculated age.
  Check(*karlBirth, {
      {"SOURCES[1].INDEX", "1", 1},
      {"SOURCES[1].ABBR", "KB Bonn", 1},
      {"SOURCES", "", 1},
      {"SOURCES[ALL]", NoText, 1},
      {"SOURCES[2].PAGE", "", 0},
      {"CALCAGE.YEARS", "", 0},
  }, karl);
  // For an event of this kind the description takes the place of the kind's name, so NAME and TYPE
  // read the same.
  TEvent* other = karl->events.AddNew(EventOther);
  other->description = "Festival";
  EXPECT_EQ(other->GetFieldText("NAME", karl), "Festival");
  EXPECT_EQ(other->GetFieldText("TYPE", karl), "Festival");
  anna->sex = SexFemale;
  // The same role reads as text 9201 for johann and 9202 for anna: the wording follows the sex of
  // the witness.
  Witness(christening, paul, anna, WitnessGodparent);
  EXPECT_EQ(christening->GetFieldText("ATTENDANTS[2].ROLE", paul), T(9202));
}

TEST_F(FieldPathsTest, SourcesCitationsAndTheOtherRecords) {
  // A citation counts 1 for a tag it does not know, where a person counts 0. Notes and pictures
  // count 0 because none are attached.
  Check(*citation, {
      {"<NEWLINE>", "<NEWLINE>", 1},
      {"PAGE", "p. 12", 1},
      {"ABBR", "KB Bonn", 1},
      {"TITLE", "Kirchenbuch\r\nBonn\r\n", 1},
      {"TEXT", "entry 7\r\n", 1},
      {"RECEVENT", T(9104), 1},
      {"ROLE", T(5000), 1},
      {"RECDATE", Shown("1880"), 1},
      {"NOTES", "", 0},
      {"PICTURES[1]", "", 0},
      {"ANYTHING", "", 1},
  });
  // Everything after REPOSITORY is handed on to the linked repository. These paths and AGENCY give
  // text but count 0, so a count of 0 does not mean that there is nothing to read.
  Check(*source, {
      {"<NEWLINE>", "<NEWLINE>", 1},
      {"TITLE", "Kirchenbuch\r\nBonn\r\n", 1},
      {"AUTHOR", "Pfarrer Lenz\r\n", 1},
      {"PUBLICATION", "", 1},
      {"ABBR", "KB Bonn", 1},
      {"AGENCY", "Pfarramt", 0},
      {"CALLNUMBERS[1].NUMBER", "KB 12", 1},
      {"CALLNUMBERS[1].MEDIATYPE", T(9302), 1},
      {"CALLNUMBERS[2].NUMBER", "", 1},
      {"DATAEVENTS[1].EVENT", T(9104), 1},
      {"DATAEVENTS[1].TIMERANGE", Shown("FROM 1870 TO 1890"), 1},
      {"DATAEVENTS[1].LOCATION", "Bonn", 1},
      {"DATAEVENTS[1].\"a.b\"", "a.b", 1},
      {"REPOSITORY.NAME", "Stadtarchiv", 0},
      {"REPOSITORY.ADDRESS", "Markt 1\r\n", 0},
      {"REPOSITORY.NOTES[1].TEXT", "Open Mondays\r\n", 0},
  });
  TSubmitter* submitter = NewSubmitter("@U1@");
  submitter->name = "Eva";
  EXPECT_EQ(submitter->GetFieldText("NAME"), "Eva");
  EXPECT_EQ(submitter->GetFieldText("<NEWLINE>"), "<NEWLINE>");
  // GetPicture counts from 0 and passes over the sound, so this is the medium that PICTURES[1]
  // names.
  TMultimedia* medium = karl->GetPicture(0);
  EXPECT_EQ(medium->GetFieldText(""), "@/pics/karl.jpg@");
  EXPECT_EQ(medium->GetFieldText("<NEWLINE>"), "<NEWLINE>");

  TLocation* place = NewLocation("Bonn");
  place->latitude = 50;
  // The sign goes into the word for the direction: 8.5 becomes 8 degrees and 0.5 * 60 = 30
  // minutes, with text 5121 for the negative side.
  place->longitude = -8.5f;
  place->postalCode = "53111";
  TSourceCit* placeCitation = place->AddCitation(std::make_unique<TSourceCit>());
  placeCitation->page = "p. 1";
  Check(*place, {
      {"NAME", "Bonn", 1},
      {"POSTALCODE", "53111", 0},
      {"LATITUDE", "50\xB0 0' 0\" " + T(5122), 1},
      {"LONGITUDE", "8\xB0 30' 0\" " + T(5121), 1},
      {"SOURCES[1].INDEX", "1", 1},
      {"SOURCES[1].PAGE", "p. 1", 1},
      {"SOURCES[ALL]", NoText, 1},
  });
  // A location whose coordinates were not set gives empty text and count 0, not zero degrees.
  TLocation* unset = NewLocation("Nowhere");
  Check(*unset, {{"LATITUDE", "", 0}, {"LONGITUDE", "", 0}});

  auto made = NewTask();
  made->title = "Search";
  // Tags are dropped, but the lone sign in the second line has no closing partner and must
  // survive.
  made->text = {"Check <b>the</b> <i>church</i> book", "a < b"};
  made->priority = 2;
  made->progress = 50;
  made->date = EncodeDate(2026, 6, 1);
  made->expenses = 12.5;
  made->repository = repository;
  // The tree takes ownership and made is empty afterwards, so the task is reached through the
  // returned pointer.
  TTask* task = tree_.AddTask(std::move(made));
  Check(*task, {
      {"TITLE", "Search", 0},
      {"TEXT", "Check the church book\r\na < b\r\n", 1},
      {"PRIORITY", "2", 0},
      {"PROGRESS", "50", 0},
      {"DATE", "01.06.2026", 0},
      {"EXPENSES", "12.5", 0},
      {"REPOSITORY.NAME", "Stadtarchiv", 0},
      {"NOTES", "", 0},
  });
  // Date pattern and decimal sign are read at each call: the same task now gives other texts
  // without being changed itself.
  locale_.shortDatePattern = "M/d/yy";
  locale_.decimalSeparator = ',';
  EXPECT_EQ(task->GetFieldText("DATE"), "6/1/26");
  EXPECT_EQ(task->GetFieldText("EXPENSES"), "12,5");
  // A date of 0 means that none is set and gives empty text.
  task->date = 0;
  EXPECT_EQ(task->GetFieldText("DATE"), "");
}

TEST_F(FieldPathsTest, BadIndexesRaiseTheOneFieldPathError) {
  // Paths of a layout file with indexes that are no whole number, or are 0 or less.
  for (AnsiView path : {"EVENTS[x].DATE", "EVENTS[ALL].DATE", "NOTES[0].TEXT", "MARRIAGES[-1].WIFE",
                        "SOURCES[].PAGE", "BIRT[x].DATE", "MORENAMES[0].TYPE", "PICTURES[ALL]"}) {
    // The direct call raises, while the helper turns the same error into empty text.
    EXPECT_THROW(karl->GetFieldText(path), EFieldPathError) << path;
    EXPECT_EQ(FieldTextOrEmpty(*karl, path), "") << path;
  }
  for (AnsiView path : {"EVENTS[x].DATE", "MARRIAGES[0].WIFE.LASTNAME", "SOURCES[y].PAGE", "BIRT[z].DATE"}) {
    // Counting raises on these indexes too, and the matching helper answers 0.
    EXPECT_THROW(karl->GetFieldCount(path), EFieldPathError) << path;
    EXPECT_EQ(FieldCountOrZero(*karl, path), 0) << path;
  }
  EXPECT_THROW(parents->GetFieldText("EVENTS[0].DATE"), EFieldPathError);
  EXPECT_THROW(marriage->GetFieldText("ATTENDANTS[x].ROLE", nullptr), EFieldPathError);
  EXPECT_THROW(source->GetFieldText("CALLNUMBERS[0].NUMBER"), EFieldPathError);
  EXPECT_EQ(FieldTextOrEmpty(*marriage, "SOURCES[q].PAGE", nullptr), "");
  // That this path raises is shown by the first loop. Here the contents of the error matter: the
  // index as it was written and the reason, which is out of range because 0 is a number but no
  // valid entry.
  try {
    karl->GetFieldText("NOTES[0].TEXT");
  } catch (const EFieldPathError& error) {
    EXPECT_EQ(error.Index(), "0");
    EXPECT_EQ(error.GetReason(), EFieldPathError::OutOfRange);
  }
  // Indexes that a step does not use are not read, and an event tag reads 0 as the first.
  EXPECT_EQ(karl->GetFieldText("LASTNAME[x]"), "Berg");
  // A negative index on an event tag is likewise taken as the first event.
  EXPECT_EQ(karl->GetFieldText("BIRT[-3].YEAR"), "1880");
  EXPECT_EQ(karl->GetFieldCount("NOTES[x]"), 1);
}

// A path of a crafted layout that goes round a family 30,000 times is a bad path, as a bad
// index is, and costs no more stack than the steps it may take; the steps end with each call.
TEST_F(FieldPathsTest, PathsOfTooManyStepsAreBadPaths) {
  std::string round;
  // One round leads from karl to his second family and through its husband back to karl, so it
  // takes two steps and ends where it began. Any number of rounds names the same person.
  for (int i = 0; i < 15000; ++i) round += "MARRIAGES[2].HUSB.";
  EXPECT_THROW(karl->GetFieldText(round + "LASTNAME"), EFieldPathError);
  EXPECT_EQ(FieldTextOrEmpty(*karl, round + "LASTNAME"), "");
  EXPECT_EQ(FieldCountOrZero(*karl, round + "NOTES"), 0);
  try {
    karl->GetFieldText(round + "LASTNAME");
  } catch (const EFieldPathError& error) {
    EXPECT_EQ(error.GetReason(), EFieldPathError::TooDeep);
  }
  std::string allowed;
  // The longest path of whole rounds that fits the limit: a round takes two steps and the closing
  // tag one. With a limit of 101, for instance, 50 rounds make 100 steps and the tag is the last
  // one allowed.
  for (int i = 0; i < (MaxFieldPathSteps - 1) / 2; ++i) allowed += "MARRIAGES[2].HUSB.";
  EXPECT_EQ(karl->GetFieldText(allowed + "LASTNAME"), "Berg");
  EXPECT_EQ(karl->GetFieldCount(allowed + "NOTES"), 1);
}

TEST(FieldPathSyntax, SplitFieldPath) {
  // Without brackets the index is "1", and an unclosed bracket gives an empty one. The path is cut
  // at the first dot before the brackets are looked at: LOCATIONUSE[ST. LOUIS] becomes
  // LOCATIONUSE[ST, whose bracket is open, and the rest " LOUIS]". A quoted literal is kept whole,
  // with its dots and brackets.
  struct Case {
    AnsiView path, tag, index, rest;
  } cases[] = {
      {"LASTNAME", "LASTNAME", "1", ""},
      {"BIRT.DATE", "BIRT", "1", "DATE"},
      {"MARRIAGES[2].WIFE.FIRSTNAMES", "MARRIAGES", "2", "WIFE.FIRSTNAMES"},
      {"EVENTS[ALL]", "EVENTS", "ALL", ""},
      {"NOTES[3", "NOTES", "", ""},
      {"LOCATIONUSE[ST. LOUIS]", "LOCATIONUSE", "", " LOUIS]"},
      {"\"a.b[1]\"", "\"a.b[1]\"", "1", ""},
      {"", "", "1", ""},
      {".X", "", "1", "X"},
  };
  for (const Case& c : cases) {
    TFieldPathStep step = SplitFieldPath(c.path);
    EXPECT_EQ(step.tag, c.tag) << c.path;
    EXPECT_EQ(step.index, c.index) << c.path;
    EXPECT_EQ(step.rest, c.rest) << c.path;
  }
}

TEST(FieldPathSyntax, RemoveMarkupAndPicturePaths) {
  EXPECT_EQ(RemoveMarkup("a <b>word</b> here"), "a word here");
  EXPECT_EQ(RemoveMarkup("<x><y>"), "");
  EXPECT_EQ(RemoveMarkup("lone < stays"), "lone < stays");
  // A tag needs both signs: <b> goes and leaves the blanks on either side of it, while the later
  // sign without a partner stays.
  EXPECT_EQ(RemoveMarkup("a <b> c < d"), "a  c < d");
  EXPECT_EQ(RemoveMarkup("x > y"), "x > y");
  // Only a PICTURES step makes a picture reference; a text beginning with "@" is text.
  EXPECT_TRUE(IsPictureFieldPath("PICTURES[1]"));
  EXPECT_TRUE(IsPictureFieldPath("MARRIAGES[1].WIFE.PICTURES[2]"));
  EXPECT_TRUE(IsPictureFieldPath("BIRT.PICTURES"));
  // The last step decides, so a line break asked of a picture is text.
  EXPECT_FALSE(IsPictureFieldPath("PICTURES[1].<NEWLINE>"));
  EXPECT_FALSE(IsPictureFieldPath("NOTES[1].TEXT"));
  EXPECT_FALSE(IsPictureFieldPath("LASTNAME"));
  // The dot lies inside the quotes, so this is one literal and no PICTURES step.
  EXPECT_FALSE(IsPictureFieldPath("\"PICTURES.x\""));
  EXPECT_FALSE(IsPictureFieldPath(""));
}

}  // namespace
