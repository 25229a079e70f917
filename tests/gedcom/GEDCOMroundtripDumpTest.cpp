// Read, write, read again: the dumps of the two trees agree, case by case for what used to get
// lost or move, for every line the writer relies on the reader for, and for every corpus file.
#include "gedcom/GEDCOMfile.h"
#include "gedcom/GEDCOMwrite.h"
#include "ReaderTestSupport.h"
#include "WriterTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

using namespace writer_test;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

namespace {

std::string JoinLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// One round trip of a tree: written under a fixed clock, read back, compared by dump. The copy
// is written once more, which must give the same bytes (nothing moves on a second trip).
struct TRoundTrip {
  std::string first;   // the written file
  std::string before;  // dump of the tree after the save
  TReadResult copy;
  TDumpComparison comparison;
  std::string second;  // the copy written again
};

TRoundTrip RoundTrip(TFamTree& tree) {
  FixedClock clock(Stamp(2026, 12, 14, 9, 5, 3));
  ScopedClock clockScope(clock);
  TGedcomWriteOptions options;
  options.newGUID = CountingGUIDs();
  TRoundTrip trip;
  trip.first = WriteGEDCOMToString(tree, "family.ged", options);
  trip.before = DumpFamTree(tree);
  trip.copy = ReadGedcomText(trip.first);
  EXPECT_TRUE(trip.copy.ok);
  EXPECT_EQ(trip.copy.Log().HighestLevel(), 0) << trip.copy.LogText();
  trip.comparison = CompareRoundTripDumps(trip.before, trip.copy.Dump());
  trip.second = WriteGEDCOMToString(*trip.copy.tree, "family.ged", options);
  return trip;
}

// Reads the file, then makes the round trip of what it read; the dumps must agree.
TRoundTrip ExpectCleanRoundTrip(std::string_view file) {
  TReadResult read = ReadGedcomText(file);
  EXPECT_TRUE(read.ok);
  TRoundTrip trip = RoundTrip(*read.tree);
  EXPECT_THAT(trip.comparison.differences, IsEmpty()) << trip.first;
  EXPECT_THAT(trip.comparison.notes, IsEmpty());
  EXPECT_TRUE(trip.second == trip.first) << "first:\n" << trip.first << "\nsecond:\n" << trip.second;
  return trip;
}

TEST(GedcomRoundTripCases, SubmitterNotesReadBack) {
  // A COMM line becomes a note of the submitter; the writer links it as NOTE @N1@, which
  // must find its note again, also when the note record comes after the submitter.
  TRoundTrip trip = ExpectCleanRoundTrip(GedcomFile("OTHER",
                                                    "1 SUBM @U1@\n"
                                                    "0 @U1@ SUBM\n"
                                                    "1 NAME Anna Sammler\n"
                                                    "1 COMM Compiled from the church books\n"
                                                    "1 NOTE @N9@\n"
                                                    "0 @N9@ NOTE A note record\n"));
  ASSERT_EQ(trip.copy.tree->submitters.Count(), 1);
  const TSubmitter* submitter = trip.copy.tree->submitters.GetItem(0);
  ASSERT_EQ(submitter->NoteCount(), 2);
  EXPECT_EQ(submitter->GetNote(0)->text.front(), "Compiled from the church books");
  EXPECT_EQ(submitter->GetNote(1)->text.front(), "A note record");
  EXPECT_THAT(trip.first, HasSubstr("0 @SUBM@ SUBM\r\n1 NAME Anna Sammler\r\n1 NOTE @N1@\r\n1 NOTE @N2@\r\n"));
}

TEST(GedcomRoundTripCases, OrderOfEventsAndFamiliesStaysPut) {
  // Undated events go by rank, dated ones by date: the title comes before the death by rank,
  // the death before the birth by date, the birth before the title by rank, a circle. The
  // families likewise: unmarried ones go by list position, married ones by date. The end of
  // the load sorts both; a second load of the written file must not move anything.
  TRoundTrip trip = ExpectCleanRoundTrip(GedcomFile("OTHER",
                                                    "0 @I1@ INDI\n"
                                                    "1 NAME Henry /Brand/\n"
                                                    "1 SEX M\n"
                                                    "1 BIRT\n2 DATE 1941\n"
                                                    "1 TITL Viscount Hampden\n"
                                                    "1 DEAT\n2 DATE 1906\n"
                                                    "1 FAMS @F2@\n1 FAMS @F1@\n1 FAMS @F3@\n"
                                                    "0 @F1@ FAM\n1 HUSB @I1@\n1 MARR\n2 DATE 1000\n"
                                                    "0 @F2@ FAM\n1 HUSB @I1@\n"
                                                    "0 @F3@ FAM\n1 HUSB @I1@\n1 MARR\n2 DATE 990\n"));
  // And the sorted order is kept as it is when it is sorted again.
  TIndividual* person = trip.copy.tree->individuals.GetItem(0);
  TCurrentTreeScope scope(trip.copy.tree.get());
  std::vector<TEvent*> events(person->events.begin(), person->events.end());
  std::vector<TFamily*> families(person->Families().begin(), person->Families().end());
  person->events.SortByDate();
  person->SortFamilies();
  EXPECT_EQ(std::vector<TEvent*>(person->events.begin(), person->events.end()), events);
  EXPECT_EQ(std::vector<TFamily*>(person->Families().begin(), person->Families().end()), families);
}

TEST(GedcomRoundTripCases, UnreadableAgeKeepsItsText) {
  TRoundTrip trip = ExpectCleanRoundTrip(GedcomFile("OTHER",
                                                    "0 @I1@ INDI\n"
                                                    "1 BAPM\n2 DATE 1900\n2 AGE 3 months\n"
                                                    "1 DEAT\n2 DATE 1990\n2 AGE 90y\n"));
  EXPECT_THAT(trip.first, HasSubstr("\r\n2 AGE 3 months\r\n"));
  EXPECT_THAT(trip.first, HasSubstr("\r\n2 AGE  90y\r\n"));
  EXPECT_THAT(trip.before, HasSubstr("ages: age=3 months\n"));
}

TEST(GedcomRoundTripCases, MultiLineAbbreviationKeepsItsLineBreak) {
  // The header's DATA source takes its title from DATA and DATE and its abbreviation from the
  // title lines, joined by a line break. The break goes on in a CONT line below ABBR, which
  // reads back as the same break.
  TReadResult read = ReadGedcomText(GedcomFile("OTHER",
                                               "1 SOUR OTHER\n2 DATA Name of source data\n3 DATE 1 JAN 1998\n"
                                               "0 @I1@ INDI\n1 NAME Kim /Lee/\n"));
  ASSERT_EQ(read.tree->sources.Count(), 1);
  EXPECT_EQ(read.tree->sources.GetItem(0)->abbreviation, "Name of source data\r\n1 JAN 1998");
  TRoundTrip trip = RoundTrip(*read.tree);
  EXPECT_THAT(trip.first, HasSubstr("1 ABBR Name of source data\r\n2 CONT 1 JAN 1998\r\n"));
  EXPECT_THAT(trip.comparison.differences, IsEmpty());
  EXPECT_THAT(trip.comparison.notes, IsEmpty());
  EXPECT_TRUE(trip.second == trip.first);

  // Any other change of an abbreviation still counts.
  TDumpComparison changed = CompareRoundTripDumps("SOUR#1\n  abbreviation: A\\r\\nB\n", "SOUR#1\n  abbreviation: A  B\n");
  EXPECT_EQ(changed.differences.size(), 2u);
  TDumpComparison escaped = CompareRoundTripDumps("  abbreviation: A\\\\r\n", "  abbreviation: A\\ \n");
  EXPECT_EQ(escaped.differences.size(), 2u) << "a written backslash is no line break";
}

TEST(GedcomRoundTripCases, PlaceholderSubmitterIsNoSubmitter) {
  {
    // No header submitter: the writer names a placeholder, which reads back as nothing.
    TFamTree tree;
    TCurrentTreeScope scope(&tree);
    NewIndividual()->SetLastName("Lee");
    TRoundTrip trip = RoundTrip(tree);
    EXPECT_THAT(trip.first, HasSubstr("0 @SUBM@ SUBM\r\n1 NAME unknown\r\n"));
    EXPECT_EQ(trip.copy.tree->submitters.Count(), 0);
    EXPECT_THAT(trip.comparison.differences, IsEmpty());
    EXPECT_TRUE(trip.second == trip.first);
  }
  {
    // A real submitter without name is kept.
    TFamTree tree;
    TCurrentTreeScope scope(&tree);
    tree.headerSubmitter = NewSubmitter("@SUBM@");
    TRoundTrip trip = RoundTrip(tree);
    EXPECT_EQ(trip.copy.tree->submitters.Count(), 1);
    EXPECT_EQ(trip.copy.tree->headerSubmitter, trip.copy.tree->submitters.GetItem(0));
    EXPECT_THAT(trip.comparison.differences, IsEmpty());
  }
  // Another program's "unknown" submitter is a submitter with an empty name, as ever.
  TReadResult other = ReadGedcomText(GedcomFile("OTHER", "1 SUBM @SUBM@\n0 @SUBM@ SUBM\n1 NAME unknown\n"));
  ASSERT_EQ(other.tree->submitters.Count(), 1);
  EXPECT_EQ(other.tree->submitters.GetItem(0)->name, "");
}

TEST(GedcomRoundTripCases, EveryLineTheWriterLeavesToTheReaderReadsBack) {
  // Change and creation stamps on events, citations, media and submitters; the subject of a
  // manual task (_REC at level 1, which must not make it automatic); the time below a task's
  // date; e-mail, fax and web address of submitters and repositories.
  TFamTree tree;
  TCurrentTreeScope scope(&tree);
  TSubmitter* submitter = NewSubmitter("@SUBM@");
  submitter->name = "Hans Sammler";
  submitter->address.email = "hans@example.org";
  submitter->address.fax = "+49 30 1235";
  submitter->address.web = "https://example.org/hans";
  submitter->SetChanged(Stamp(2021, 3, 4, 5, 6, 7));
  submitter->SetCreated(Stamp(2020, 1, 2, 3, 4, 5));
  tree.headerSubmitter = submitter;
  TSubmitter* second = NewSubmitter("@U1@");
  second->name = "Erika Helfer";
  second->address.email = "erika@example.org";
  second->SetCreated(Stamp(2019, 9, 9, 9, 9, 9));

  TRepository* repository = NewRepository();
  repository->name = "Archiv";
  repository->address = std::make_unique<TAddress>();
  repository->address->email = "info@archiv.example";
  repository->address->fax = "030 3";
  repository->address->web = "https://archiv.example";
  TSource* source = NewSource();
  source->abbreviation = "KB";
  source->title = {"Kirchenbuch"};
  source->repository = repository;
  TMultimedia* medium = NewMultimedia();
  medium->format = "JPEG";
  medium->fileName = "bild.jpg";
  medium->changed = static_cast<float>(Stamp(2023, 7, 8, 9, 10, 11));
  medium->created = static_cast<float>(Stamp(2022, 1, 1, 12, 0, 0));

  TIndividual* person = NewIndividual();
  person->SetFirstNames("Johann");
  person->SetLastName("M\xFCller");
  person->AddMedium(medium);
  TEvent* birth = person->events.AddNew(EventBirth);
  ParseGedcomDate(birth->date, "12 MAR 1801");
  birth->SetChanged(Stamp(2024, 2, 3, 4, 5, 6));
  birth->SetCreated(Stamp(2023, 2, 3, 4, 5, 6));
  auto citation = std::make_unique<TSourceCit>();
  citation->source = source;
  citation->page = "S. 3";
  citation->SetChanged(Stamp(2024, 1, 1, 1, 1, 1));
  citation->SetCreated(Stamp(2022, 1, 1, 1, 1, 1));
  birth->AddCitation(std::move(citation));
  TFamily* family = NewFamily();
  family->husband = person;
  person->AddFamily(family);

  auto manual = NewTask();
  manual->title = "Taufe suchen";
  manual->subject = person;
  manual->date = Stamp(2026, 1, 15, 14, 30, 0);
  tree.AddTask(std::move(manual));
  auto aboutFamily = NewTask();
  aboutFamily->title = "Hochzeit";
  aboutFamily->subject = family;
  tree.AddTask(std::move(aboutFamily));

  TRoundTrip trip = RoundTrip(tree);
  EXPECT_THAT(trip.comparison.differences, IsEmpty()) << trip.first;
  EXPECT_TRUE(trip.second == trip.first);
  EXPECT_THAT(trip.first, HasSubstr("0 _TASK\r\n1 TITL Taufe suchen\r\n1 _REC @I1@\r\n"));
  EXPECT_THAT(trip.first, HasSubstr("1 DATE 15 JAN 2026\r\n2 TIME 14:30:00\r\n"));
  const TFamTree& copy = *trip.copy.tree;
  ASSERT_EQ(copy.tasks.Count(), 2);
  EXPECT_EQ(copy.tasks.GetItem(0)->subject, copy.individuals.GetItem(0));
  EXPECT_FALSE(copy.tasks.GetItem(0)->automatic);
  EXPECT_EQ(copy.tasks.GetItem(1)->subject, copy.families.GetItem(0));
  // The dump holds every one of them, so the comparison above covers them.
  for (const char* field : {"  email: hans@example.org", "  fax: +49 30 1235", "  web: https://example.org/hans",
                            "  email: info@archiv.example", "  fax: 030 3", "  web: https://archiv.example"})
    EXPECT_THAT(trip.before, HasSubstr(std::string(field) + "\n"));
  EXPECT_THAT(trip.before, HasSubstr("subject: INDI#1\n"));
  EXPECT_EQ(copy.individuals.GetItem(0)->events.GetItem(0)->Created(), birth->Created());
  EXPECT_EQ(copy.media.GetItem(0)->created, medium->created);
  EXPECT_EQ(copy.submitters.GetItem(0)->Created(), submitter->Created());
}

TEST(GedcomCorpusRoundTrip, EveryCorpusFileRoundTripsExactly) {
  std::filesystem::path corpus = std::filesystem::path(ZELM_CORPUS_DIR) / "gedcom";
  if (!std::filesystem::exists(corpus)) GTEST_SKIP() << "no corpus";
  FixedClock clock(EncodeDate(2026, 12, 14));
  ScopedClock clockScope(clock);
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
    const std::string name = entry.path().filename().string();
    SCOPED_TRACE(name);
    ++files;
    TFamTree tree;
    TGedcomReadOptions options;
    options.keepUnknownAsNotes = false;
    ASSERT_TRUE(TGedcomReader(tree, options).ReadFile(entry.path()));
    TGedcomWriteOptions writeOptions;
    writeOptions.newGUID = CountingGUIDs();
    AnsiString written = WriteGEDCOMToString(tree, name, writeOptions);
    TFamTree copy;
    ASSERT_TRUE(TGedcomReader(copy, options).ReadBytes(written));
    TDumpComparison comparison = CompareRoundTripDumps(DumpFamTree(tree), DumpFamTree(copy));
    EXPECT_THAT(comparison.differences, IsEmpty()) << JoinLines(comparison.differences);
    EXPECT_THAT(comparison.notes, IsEmpty());
    // The second trip writes the same bytes: nothing moves or goes on the way.
    AnsiString again = WriteGEDCOMToString(copy, name, writeOptions);
    TFamTree third;
    ASSERT_TRUE(TGedcomReader(third, options).ReadBytes(again));
    EXPECT_TRUE(WriteGEDCOMToString(third, name, writeOptions) == again);
  }
  EXPECT_GE(files, 13);
}

}  // namespace

namespace {

// The constructs of other programs' files that used to get lost on the way in or out: what the
// reader keeps (a line of the dump), what the writer writes, what it must not write, and the
// import-log line where the reader changed or refused something. Every case also makes a clean
// round trip of what was read.
TEST(GedcomFidelity, EveryConstructIsKeptWrittenAndLogged) {
  struct Case {
    const char* name;
    std::string body;  // the records after the header (lines 1 to 3)
    std::string kept;
    std::string written;
    std::string notWritten;
    std::string log;
  };
  const std::string person = "0 @I1@ INDI\n";  // line 4
  const std::string longValue(300, 'x');
  const Case cases[] = {
      {"bare event", person + "1 DEAT\n", "  event: DEAT\n    asserted\n", "\r\n1 DEAT Y\r\n", "", ""},
      {"event with only skipped lines", person + "1 FAMS @F1@\n0 @F1@ FAM\n1 HUSB @I1@\n1 MARR\n2 RIN 5\n",
       "  status: 1\n  event: MARR\n    asserted\n", "\r\n1 MARR Y\r\n", "", "RIN 5 (line 9, in "},
      {"no date", person + "1 DEAT\n2 DATE Decd\n", "    date: (Decd)\n", "\r\n2 DATE (Decd)\r\n", "",
       "date kept as phrase: DATE Decd (line 6, in "},
      {"text ending in a date", person + "1 PROB\n2 DATE PROBATE GRANTED 7 MAR 1790\n",
       "    date: INT 7 MAR 1790 (PROBATE GRANTED 7 MAR 1790)\n",
       "\r\n2 DATE INT 7 MAR 1790 (PROBATE GRANTED 7 MAR 1790)\r\n", "", "date kept as phrase: DATE PROBATE"},
      {"ISO date", person + "1 BIRT\n2 DATE 1900-03-05\n", "    date: 5 MAR 1900\n", "\r\n2 DATE 5 MAR 1900\r\n",
       "1900-03-05", "date of numbers read as day, month and year; it will be written as a GEDCOM date: DATE 1900-03-05 (line 6, in "},
      {"date of numbers in either order", person + "1 BIRT\n2 DATE 05/03/1900\n", "    date: INT 1900 (05/03/1900)\n",
       "\r\n2 DATE INT 1900 (05/03/1900)\r\n", "",
       "date of numbers whose day and month could be either, kept as written with its year only: DATE 05/03/1900 (line 6, in "},
      {"qualified phrase", person + "1 BIRT\n2 DATE ?(unknown)\n", "    date: ABT (unknown)\n",
       "\r\n2 DATE ABT (unknown)\r\n", "(ABT", ""},
      {"B.C. year", person + "1 BIRT\n2 DATE 80 BC\n", "    date: 80 B.C.\n", "\r\n2 DATE 80 B.C.\r\n", "", ""},
      {"dual year", person + "1 BIRT\n2 DATE 1699/1700\n", "    date: 1699/00\n", "\r\n2 DATE 1699/00\r\n", "", ""},
      {"two years", person + "1 BIRT\n2 DATE 1850/1860\n", "    date: INT 1850 (1850/1860)\n",
       "\r\n2 DATE INT 1850 (1850/1860)\r\n", "", "date kept as phrase: DATE 1850/1860 (line 6, in "},
      {"age of zero days", person + "1 DEAT\n2 AGE 0d\n", "    ages: age=0d\n", "\r\n2 AGE 0d\r\n", "", ""},
      {"age below zero years", person + "1 DEAT\n2 AGE <0y\n", "    ages: age=<0y\n", "\r\n2 AGE <0y\r\n", "", ""},
      {"slashes in a further name", person + "1 NAME John /Smith/\n1 NAME Hans/Peter/Meier/\n",
       "  name: 1 Hans Meier / Peter\n", "\r\n1 NAME a.k.a. Hans Meier /Peter/\r\n", "Meier/", ""},
      {"prefix already in the surname", person + "1 NAME Maria /de MEDICIS/\n2 SPFX de\n",
       "  first names: Maria\n  last name: de MEDICIS\n", "\r\n1 NAME Maria /de MEDICIS/\r\n", "de /", ""},
      {"prefix before the surname", person + "1 NAME Jan /Berg/\n2 SPFX van\n",
       "  first names: Jan\n  last name: van Berg\n", "\r\n1 NAME Jan /van Berg/\r\n", "", ""},
      {"suffix", person + "1 NAME John /Smith/ II\n", "  first names: John II\n", "\r\n1 NAME John II /Smith/\r\n",
       "", ""},
      {"CONC under PAGE", person + "1 SOUR @S1@\n2 PAGE abc\n3 CONC def\n0 @S1@ SOUR\n1 TITL T\n",
       "    page: abcdef\n", "\r\n2 PAGE abcdef\r\n", "", ""},
      {"CONT under an attribute", person + "1 OCCU Farmer\n2 CONT and smith\n",
       "    description: Farmer\\r\\nand smith\n", "\r\n1 OCCU Farmer\r\n2 CONT and smith\r\n", "", ""},
      {"long value", person + "1 OCCU " + longValue + "\n", "    description: " + longValue + "\n",
       "\r\n1 OCCU " + std::string(245, 'x') + "\r\n2 CONC " + std::string(55, 'x') + "\r\n", "", ""},
      {"abbreviation equal to the title", person + "1 SOUR @S1@\n0 @S1@ SOUR\n1 TITL Book\n1 ABBR Book\n",
       "  abbreviation: Book\n", "\r\n1 TITL Book\r\n", "ABBR", ""},
      {"text that looks like a pointer", person + "1 TITL @T1@\n0 @T1@ _FOO\n", "    description: @T1@\n",
       "\r\n1 TITL @@T1@@\r\n", "TITL @T1@", "record of a kind this program does not know: _FOO @T1@ (line 6, in "},
      {"doubled at sign", person + "1 EMAIL a@@b.org\n1 OCCU @@home\n", "    description: @home\n",
       "\r\n1 OCCU @@home\r\n", "", ""},
      {"at signs over a CONC line", person + "1 OCCU " + std::string(300, '@') + "\n",
       "    description: " + std::string(150, '@') + "\n",
       "\r\n1 OCCU " + std::string(244, '@') + "\r\n2 CONC " + std::string(56, '@') + "\r\n", "", ""},
      {"own family as parents", person + "1 FAMS @F1@\n1 FAMC @F1@\n0 @F1@ FAM\n1 HUSB @I1@\n1 CHIL @I1@\n",
       "  husband: INDI#1\n", "\r\n1 FAMS @F1@\r\n", "CHIL",
       "FAMC not followed: a person is never a child of his own family: FAMC @F1@ (line 6, in "},
      {"partner as child", person + "1 FAMS @F1@\n0 @F1@ FAM\n1 HUSB @I1@\n1 CHIL @I1@\n", "  husband: INDI#1\n",
       "\r\n1 FAMS @F1@\r\n", "FAMC", "CHIL not followed: a person is never a child of his own family: CHIL @I1@ (line 8, in "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TReadResult read = ReadGedcomText(GedcomFile("OTHER", c.body));
    ASSERT_TRUE(read.ok);
    EXPECT_THAT(read.Dump(), HasSubstr(c.kept));
    if (!c.log.empty()) EXPECT_THAT(read.LogText(), HasSubstr(c.log));
    // A date of numbers has its own one line.
    if (c.log.starts_with("date of numbers")) {
      EXPECT_THAT(read.LogText(), Not(HasSubstr("date kept as phrase")));
    }
    EXPECT_THAT(read.LogText(), Not(HasSubstr("CONC")));
    TRoundTrip trip = RoundTrip(*read.tree);
    EXPECT_THAT(trip.first, HasSubstr(c.written));
    if (!c.notWritten.empty()) EXPECT_THAT(trip.first, Not(HasSubstr(c.notWritten)));
    EXPECT_THAT(trip.comparison.differences, IsEmpty()) << trip.first;
    EXPECT_TRUE(trip.second == trip.first);
  }
}

TEST(GedcomFidelity, ADateTooLongForItsLineIsLoggedAndReported) {
  TReadResult read = ReadGedcomText(GedcomFile("OTHER", "0 @I1@ INDI\n1 BIRT\n2 DATE (" + std::string(260, 'p') + ")\n"));
  EXPECT_THAT(read.LogText(), HasSubstr("value too long for its line, cut when saved: DATE ("));
  std::vector<TGedcomCutValue> cut;
  WriteGEDCOMToString(*read.tree, "family.ged", TGedcomWriteOptions{}, &cut);
  EXPECT_THAT(cut, ::testing::ElementsAre(TGedcomCutValue{"@I1@", "DATE"}));
  // An age is kept as read, so the same holds for it; the line is logged once.
  TReadResult age = ReadGedcomText(GedcomFile("OTHER", "0 @I1@ INDI\n1 DEAT\n2 AGE " + std::string(250, 'a') + "\n"));
  std::string log = age.LogText();
  EXPECT_THAT(log, HasSubstr("value too long for its line, cut when saved: AGE aaa"));
  EXPECT_EQ(log.find("cut when saved"), log.rfind("cut when saved"));
}

}  // namespace
