// The record readers: the rules of the format, the dialects of other programs and the round
// trip of every line that the writer writes.
#include "ReaderTestSupport.h"
#include "gedcom/GEDCOMfile_Internal.h"

#include "model/DateFormat.h"
#include "model/ShellServices.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// The producer string goes into the header and the same reader then takes the body by that
// program's habits. All cases share one check, so a new dialect rule needs just one more row with
// a body as small as the rule allows.
TEST(GedcomReader, DialectRules) {
  // A producer may carry further header lines after a line break, as "FTW" followed by "2 VERS
  // 5.0" does, for rules that look at more than the program's name.
  struct Case {
    const char* name;
    const char* producer;
    const char* body;
    std::vector<const char*> expected;  // lines of the dump
  };
  // Some expected texts differ from what the plain format would give. A GEN-Master CONT joins
  // without a line break, so "ab" and "cd" give "abcd". In the FTW place that holds an occupation,
  // the second blank after CONC is not kept, giving "Farmerand smith". A birth name found in a
  // note becomes the last name, and the surname from the NAME line moves to a second name.
  const Case cases[] = {
      {"FTW custom tags", "FTW\n2 VERS 5.0",
       "0 @I1@ INDI\n1 _MILT\n2 DATE 1916\n0 @F1@ FAM\n1 _SEPR\n",
       {"  event: EVEN", "    description: Military Service", "    description: Separation"}},
      {"FTW attribute place", "FTW", "0 @I1@ INDI\n1 OCCU\n2 PLAC Farmer\n3 CONC  and smith\n",
       {"    description: Farmerand smith"}},
      {"GEN-Master CONT is CONC", "GEN-Master\n2 VERS 3.0", "0 @I1@ INDI\n1 NOTE ab\n2 CONT cd\n", {"  text: abcd"}},
      {"GEN-Master markers", "GEN-Master\n2 VERS 3.0",
       "0 @I1@ INDI\n1 NAME Eva /Lange/\n1 NOTE  Geburtsname: Krause Todesursache: Fieber\n",
       {"  last name: Krause", "  name: 2  / Lange", "    cause: Fieber"}},
      {"Familiendatei NOTE is CONT", "Familiendatei\n2 VERS V1.0", "0 @I1@ INDI\n1 NOTE a\n1 NOTE b\n",
       {"  text: a", "  text: b"}},
      {"AHNENWIN CONT ends the event", "AHNENWIN\n2 VERS 4.0", "0 @I1@ INDI\n1 BIRT\n2 DATE 1900\n2 CONT more\n",
       {"  text: more"}},
      {"GenDaWin baptism", "GenDaWin(c) 2001", "0 @I1@ INDI\n1 BAPM\n2 DATE 1800\n", {"  event: CHR"}},
      {"GESW quality", "GESW 3", "0 @I1@ INDI\n1 BIRT\n2 DATE 1800\n2 QUAY r\n", {"    date: CAL 1800"}},
      {"Pro-S-Ahn place notes", "Pro-S-Ahn 2", "0 @I1@ INDI\n1 BIRT\n2 PLAC Ulm\n3 NOTE Donau\n",
       {"    place: Ulm, Donau"}},
      {"PRO-GEN church and ORDI", "PRO-GEN 3", "0 @I1@ INDI\n1 CHR\n2 _CHUR St. Peter\n0 @F1@ FAM\n1 ORDI\n2 DATE 1900\n",
       {"    agency: St. Peter", "  event: MARR"}},
      {"Familienchronik birth name", "Familienchronik", "0 @I1@ INDI\n1 NAME Eva /Lange/\n1 NOTE Geburtsname: Ott\n",
       {"  last name: Ott", "  name: 2  / Lange"}},
      {"MacFamilyTree tags", "MFT\n2 NAME MacFamilyTree", "0 @I1@ INDI\n1 DEED x\n", {"    description: Deed"}},
  };
  for (const Case& c : cases) {
    TReadResult result = ReadGedcomText(GedcomFile(c.producer, c.body));
    std::string dump = result.Dump();
    // The added line break pins the end of the line, so "  text: a" is not satisfied by "  text:
    // ab". The start is not pinned: a line with deeper indentation matches as well.
    for (const char* line : c.expected) EXPECT_THAT(dump, HasSubstr(std::string(line) + "\n")) << c.name << "\n" << dump;
  }
}

// One person carries all the events, and each expectation searches the whole dump. Where the owner
// of a detail matters, the expected text spans two lines, so the detail must stand directly under
// its event or citation.
TEST(GedcomReader, EventRules) {
  // CHR holds a book, a section and an entry number in tags of its own. The first two become the
  // title of a new source and the number becomes the page of the citation. The last line puts a
  // marriage on a person instead of a family.
  TReadResult result = ReadGedcomText(GedcomFile("TEST",
                                                 "0 @I1@ INDI\n"
                                                 "1 DEAT Y\n"
                                                 "1 EVEN Y\n"
                                                 "1 BIRT\n2 DATE 1850\n3 STAT c\n"
                                                 "1 RESI\n2 FROM 1850\n2 TO 1860\n"
                                                 "1 CHR\n2 _CHUR Kirchenbuch\n2 _STAM Taufen\n2 _REGNR 17\n"
                                                 "1 BURI\n2 RESN locked\n2 PLAC Ulm\n3 _LAD 52\n3 _LAM 30\n3 _LAS 36\n"
                                                 "1 MARR\n2 DATE 1880\n"));
  std::string dump = result.Dump();
  // The Y after DEAT says that the event took place and is not kept as text. The same Y after EVEN
  // has no such meaning and stays as the description.
  EXPECT_THAT(dump, HasSubstr("  event: DEAT\n    asserted\n"));
  EXPECT_THAT(dump, HasSubstr("  event: EVEN\n    description: Y\n"));
  // The STAT line below the date changes its form: 1850 with status "c" reads as ABT 1850.
  EXPECT_THAT(dump, HasSubstr("    date: ABT 1850\n"));
  EXPECT_THAT(dump, HasSubstr("    date: FROM 1850 TO 1860\n"));
  EXPECT_THAT(dump, HasSubstr("    citation: SOUR#1\n      page: 17\n"));
  EXPECT_THAT(dump, HasSubstr("SOUR#1\n  title: Kirchenbuch Taufen\n"));
  EXPECT_THAT(dump, HasSubstr("    restriction: 2\n"));
  // Degrees, minutes and seconds arrive in three lines: 52 + 30/60 + 36/3600 = 52 + 0.5 + 0.01 =
  // 52.51. No line break is expected after it, so further digits would match too.
  EXPECT_THAT(dump, HasSubstr("latitude: 52.51"));
  // The language text is Windows-1252 while the dump is UTF-8, hence the conversion before the two
  // are compared.
  EXPECT_THAT(dump, HasSubstr("    description: " + Windows1252::ToUtf8(LangText(9144)) + "\n"));
}

// Covers how a family's status, its children's relations and its witnesses are gathered from lines
// that may stand beside the line they belong to instead of below it.
TEST(GedcomReader, FamilyRules) {
  SetDateFormat("dd.MM.yyyy");
  // The level 1 lines _FREL, _MREL and CSTA belong to the CHIL line before them, so moving a line
  // here changes which child it describes. The two CSTA records come first; one names a known
  // relation, the other does not.
  TReadResult result = ReadGedcomText(GedcomFile("TEST",
                                                 "0 @S1@ CSTA\n1 NAME Legitimiert\n"
                                                 "0 @S2@ CSTA\n1 NAME adoptiert\n"
                                                 "0 @I1@ INDI\n0 @I2@ INDI\n0 @I3@ INDI\n0 @I4@ INDI\n"
                                                 "0 @F1@ FAM\n1 HUSB @I1@\n1 MARR\n2 DATE NOT MARRIED\n"
                                                 "1 CHIL @I2@\n1 _FREL adopted\n1 _MREL 4\n"
                                                 "1 CHIL @I3@\n2 CSTA @S1@\n1 CHIL @I4@\n1 CSTA @S2@\n"
                                                 "1 RELI catholic\n"
                                                 "0 @F2@ FAM\n1 _STAT DIVORCED\n1 DIV N\n"
                                                 "0 @F3@ FAM\n1 _RMARR\n2 DATE 1900\n1 MARR\n2 DATE 1899\n1 _MWITN @I1@\n"));
  std::string dump = result.Dump();
  // The words NOT MARRIED in place of a marriage date set the status of the family to 2.
  EXPECT_THAT(dump, HasSubstr("FAM#1\n  husband: INDI#1\n  wife: -\n  status: 2\n"));
  // The word "adopted" and the bare number 4 are both accepted as a relation: the first gives 2
  // for the father, the second is taken as it stands for the mother.
  EXPECT_THAT(dump, HasSubstr("  child: INDI#2 father 2 mother 4\n"));
  // I3 points to "Legitimiert", which is no relation, so both sides stay at 1 and the word is kept
  // as a note of the child, checked at the end of this test.
  EXPECT_THAT(dump, HasSubstr("  child: INDI#3 father 1 mother 1\n"));
  // A single CSTA line sets both parents: "adoptiert" gives 2 for father and mother alike.
  EXPECT_THAT(dump, HasSubstr("  child: INDI#4 father 2 mother 2\n"));
  EXPECT_THAT(dump, HasSubstr("  event: RELI\n    description: catholic\n"));
  // This family has both _STAT DIVORCED and DIV N, and status 1 is the result for the two lines
  // together.
  EXPECT_THAT(dump, HasSubstr("FAM#2\n  husband: -\n  wife: -\n  status: 1\n"));
  // The witness goes to the civil marriage (1899), not to the religious one.
  EXPECT_THAT(dump, HasSubstr("    date: 1899\n    witness: INDI#1 role 3"));
  // The child note of a status that is no relation.
  TIndividual* third = result.tree->individuals.GetItem(2);
  // An assertion that ends the test, because the next line follows the pointer to the first note.
  ASSERT_EQ(third->NoteCount(), 1);
  EXPECT_EQ(third->GetNote(0)->text.at(0), "Legitimiert");
}

// The CSTA record has no lines below it. A reader that steps forward in search of its NAME line
// must stop at the next level 0 line; if it consumed that line, the person would be missing and
// the count would be 0.
TEST(GedcomReader, ChildStatusDoesNotSwallowTheNextRecord) {
  TReadResult result = ReadGedcomText(GedcomFile("TEST", "0 @S3@ CSTA\n0 @I1@ INDI\n1 NAME A /B/\n"));
  EXPECT_EQ(result.tree->individuals.Count(), 1);
}

// Blank notes, inline sources and media files in one person. The counts matter as much as the
// texts, since they show which records were dropped or merged.
TEST(GedcomReader, NotesCitationsAndMedia) {
  TReadResult result = ReadGedcomText(GedcomFile("TEST",
                                                 "0 @N1@ NOTE\n1 CONC abc\n1 CONT def\n"
                                                 "0 @N2@ NOTE ~secret\n"
                                                 "0 @N3@ NOTE  \n"
                                                 "0 @I1@ INDI\n1 NOTE @N1@\n1 NOTE   \n"
                                                 "1 SOUR Kirchenbuch Berlin\n2 CONC  Band 3\n2 STAT ok\n"
                                                 "1 SOUR Kirchenbuch Berlin Band 3 (ok)\n"
                                                 "1 SOUR short\n1 SOUR short\n"
                                                 "1 OBJE\n2 FILE C:\\foto\\a.jpeg\n1 OBJE\n2 FILE x.wmf\n"
                                                 "1 PHOTO x ab\n"));
  // Three note records give two notes: N3 holds nothing but blanks and is dropped. The person's
  // own blank NOTE line goes the same way, which leaves the reference to N1 as the single note
  // below.
  ASSERT_EQ(result.tree->notes.Count(), 2);
  // N1 has no text on its own line, so the CONC text begins the first line instead of following an
  // empty one, and CONT opens the second.
  EXPECT_EQ(result.tree->notes.GetItem(0)->text, (std::vector<AnsiString>{"abc", "def"}));
  EXPECT_EQ(result.tree->notes.GetItem(1)->text, (std::vector<AnsiString>{"secret"}));
  // The leading tilde is a mark, not text: it sets the restriction and is removed from the note.
  EXPECT_EQ(result.tree->notes.GetItem(1)->restriction, 1);
  TIndividual* person = result.tree->individuals.GetItem(0);
  EXPECT_EQ(person->NoteCount(), 1);
  // Both long inline texts cite one source (and the equal citations become one); each short one
  // makes its own source.
  ASSERT_EQ(person->CitationCount(), 3);
  // One source for the two long texts plus one for each of the two short ones. Citations 1 and 2
  // are the short ones, and they must point to different sources although their texts are equal.
  EXPECT_EQ(result.tree->sources.Count(), 3);
  EXPECT_NE(person->GetCitation(1)->source, person->GetCitation(2)->source);
  TSource* inlineSource = person->GetCitation(0)->source;
  EXPECT_EQ(inlineSource->title, (std::vector<AnsiString>{"Kirchenbuch Berlin Band 3"}));
  // The STAT text is added in brackets to the abbreviation but not to the title. The second inline
  // text already contains "(ok)", so it equals this abbreviation and finds the same source.
  EXPECT_EQ(inlineSource->abbreviation, "Kirchenbuch Berlin Band 3 (ok)");
  ASSERT_EQ(result.tree->media.Count(), 3);
  EXPECT_EQ(result.tree->media.GetItem(0)->format, "JPEG");
  // The format name is not always the file's extension: x.wmf is stored as EMF, as a.jpeg is
  // stored as JPEG.
  EXPECT_EQ(result.tree->media.GetItem(1)->format, "EMF");
  EXPECT_EQ(result.tree->media.GetItem(2)->fileName, "ab");  // shorter than the suffix: kept whole
}

TEST(GedcomReader, UnknownDataBecomeNotesWhenTheUserSaysSo) {
  const std::string file = GedcomFile("TEST", "0 @I1@ INDI\n1 _ZZZ value\n0 SUBN\n1 X a\n1 Y b\n");
  TFixedQuestionService yes(true);
  ScopedQuestionService scope(yes);
  TGedcomReadOptions options;
  // With the option empty, neither true nor false, the reader has to ask the user. The question
  // service set above answers yes.
  options.keepUnknownAsNotes.reset();
  TFamTree tree;
  TGedcomReader reader(tree, options);
  ASSERT_TRUE(reader.ReadBytes(file));
  // The whole list is compared, so the question must come exactly once although the file has two
  // unknown blocks.
  EXPECT_EQ(yes.asked, (std::vector<int>{8530}));
  ASSERT_EQ(tree.individuals.GetItem(0)->NoteCount(), 1);
  EXPECT_EQ(tree.individuals.GetItem(0)->GetNote(0)->text.at(0), "_ZZZ value");
  // The submission block becomes a note of its own.
  EXPECT_EQ(tree.notes.GetItem(tree.notes.Count() - 1)->text, (std::vector<AnsiString>{"SUBN ", "X a", "Y b"}));
  // An unknown block counts once, by its first line: _ZZZ is one and SUBN with its two lower lines
  // is the other. Keeping them as notes does not take them out of the count.
  EXPECT_EQ(reader.Summary().linesSkipped, 2u);
  EXPECT_THAT(Windows1252::ToUtf8(reader.Log().Text()), HasSubstr("lines skipped: 2  \ndone.  \n"));
}

// Each round adds an unknown line with a lower line, 80000 lines in all. The log must end at its
// limit exactly, while the summary still counts all 40000 blocks.
TEST(GedcomReader, TheLogStopsAt30000LinesButTheCountsGoOn) {
  std::string body = "0 @I1@ INDI\n";
  for (int i = 0; i < 40000; ++i) body += "1 _X" + std::to_string(i) + " v\n2 _Y w\n";
  TReadResult result = ReadGedcomText(GedcomFile("TEST", body));
  EXPECT_EQ(result.Log().Lines().size(), TImportLog::MaxLines);
  EXPECT_EQ(result.reader->Summary().linesSkipped, 40000u);
}

// A value of megabytes is kept whole by the note made of it, while its log lines show its first
// characters with "..." and still name the line; short values stay whole.
TEST(GedcomReader, LogLinesShowAFewHundredCharactersOfALongValue) {
  const std::string huge(10 << 20, 'x');
  const std::string file = GedcomFile("TEST", "0 @I1@ INDI\n1 _LONG " + huge + "\n2 _MORE " + huge + "\n1 _SHORT abc\n");
  TGedcomReadOptions options;
  options.keepUnknownAsNotes = true;
  TReadResult result = ReadGedcomText(file, options);
  ASSERT_TRUE(result.ok);
  // The shortened form is 200 characters, three dots and the full length, here 10485760. The
  // checks below also forbid a run of 201, so the cut must fall exactly at 200.
  const std::string shown = std::string(200, 'x') + "... (" + std::to_string(huge.size()) + " characters)";
  int longLines = 0;
  bool shortLine = false;
  for (const AnsiString& line : result.Log().Lines()) {
    EXPECT_LE(line.size(), 600u) << line.substr(0, 80);
    EXPECT_EQ(line.find(std::string(201, 'x')), AnsiString::npos) << line.substr(0, 80);
    if (line.find(shown) != AnsiString::npos) {
      ++longLines;
      // The line number has to follow the shortened value directly; otherwise the user could not
      // find the place in the file.
      EXPECT_NE(line.find(shown + " (line "), AnsiString::npos) << line.substr(0, 80);
    }
    shortLine = shortLine || line.find("_SHORT abc (line 7") != AnsiString::npos;
  }
  EXPECT_EQ(longLines, 2);  // the unknown line and the block it begins
  EXPECT_TRUE(shortLine) << result.LogText();
  // The note keeps the whole value.
  const TIndividual* person = result.tree->individuals.GetItem(0);
  ASSERT_GE(person->NoteCount(), 1);
  // The note begins with the tag and a blank, and "_LONG " makes the 6 extra characters.
  EXPECT_EQ(person->GetNote(0)->text.at(0).size(), huge.size() + 6);
}

// The sample must read without a single warning, while a file from another producer reaches level
// 2 even with an empty body. Reading must also leave the tree unmodified, or the user would be
// asked about changes never made.
TEST(GedcomReader, OwnFilesLeaveTheLogAtLevelZero) {
  std::ifstream sample(std::string(ZELM_SOURCE_DIR) + "/data/samples/sample.ged", std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(sample)), std::istreambuf_iterator<char>());
  TReadResult own = ReadGedcomText(bytes);
  EXPECT_TRUE(own.ok);
  EXPECT_EQ(own.Log().HighestLevel(), 0) << own.LogText();
  EXPECT_EQ(ReadGedcomText(GedcomFile("OTHER", "")).Log().HighestLevel(), 2);
  EXPECT_FALSE(own.tree->Modified());
}

// Puts lines of many record types into one file headed as the program's own. A clean log shows
// that no line was unknown, and the dump then shows that the values arrived in their fields.
TEST(GedcomReader, EveryLineTheWriterWritesReadsBack) {
  TReadResult result = ReadGedcomText(GedcomFile("ZELM\n2 VERS 1.50\n1 DATE 1 JAN 2026\n2 TIME 10:00:00",
      "0 @U1@ SUBM\n1 NAME Sub\n1 FAX 123\n1 WWW http://s.example\n"
      "0 @I1@ INDI\n1 NAME Anna /Ott/\n1 AFN 11\n1 RFN 22\n1 REFN 33\n2 TYPE user\n"
      "1 DEAT Y\n1 CHAN\n2 DATE 1 JAN 2000\n3 TIME 12:00:00\n"
      "1 BIRT\n2 PLAC Ulm\n3 MAP\n4 LATI N48.4\n4 LONG E9.98\n"
      "0 @F1@ FAM\n1 HUSB @I1@\n1 RELI catholic\n"
      "0 @R1@ REPO\n1 NAME Archive\n1 ADDR Street 1\n2 CONT Town\n1 PHON 1\n1 EMAIL a@b.example\n1 FAX 2\n"
      "1 WWW http://r.example\n1 CHAN\n2 DATE 2 JAN 2000\n1 CREA\n2 DATE 1 JAN 2000\n"
      "0 @S1@ SOUR\n1 TITL T\n1 REPO @R1@\n"
      "0 @P1@ _LOC\n1 NAME Berlin\n1 MAP\n2 LATI N52.5\n2 LONG E13.4\n1 CHAN\n2 DATE 3 JAN 2000\n"
      "0 _TASK\n1 TITL Look\n1 _AUTO 4\n2 _REC @I1@\n1 DATE 5 MAY 2020\n2 TIME 06:00:00\n1 CHAN\n2 DATE 4 JAN 2000\n"
      "0 @O1@ OBJE\n1 FILE a.png\n"));
  EXPECT_EQ(result.Log().HighestLevel(), 0) << result.LogText();
  std::string dump = result.Dump();
  // AFN and RFN come back as references whose type is the tag itself, while REFN takes its type
  // from the TYPE line below it. The _AUTO line gives two values, the switch and the number of the
  // check.
  for (const char* line : {"  fax: 123\n", "  web: http://s.example\n", "  reference: 11 type AFN\n",
                           "  reference: 22 type RFN\n", "  reference: 33 type user\n", "  event: DEAT\n    asserted\n",
                           "  event: RELI\n    description: catholic\n", "  email: a@b.example\n", "  fax: 2\n",
                           "  web: http://r.example\n", "  latitude: 52.5\n", "  longitude: 13.4\n", "  automatic: yes\n",
                           "  check: 4\n", "  subject: INDI#1\n", "  latitude: 48.4\n"}) {
    EXPECT_THAT(dump, HasSubstr(line)) << dump;
  }
  TIndividual* person = result.tree->individuals.GetItem(0);
  // Dates are counted in days with the time as a fraction: 12:00 is 0.5, and 06:00 in the task
  // below is 0.25.
  EXPECT_DOUBLE_EQ(person->Changed(), EncodeDate(2000, 1, 1) + 0.5);
  EXPECT_DOUBLE_EQ(result.tree->tasks.GetItem(0)->date, EncodeDate(2020, 5, 5) + 0.25);
  EXPECT_NE(result.tree->repositories.GetItem(0)->Changed(), 0);
  EXPECT_NE(result.tree->places.GetItem(0)->Changed(), 0);
  EXPECT_NE(result.tree->tasks.GetItem(0)->Changed(), 0);
}

TEST(GedcomReader, TasksInTheUsersFormatAndTheLinkLine) {
  // The date 24.12.2020 and the amount 12,5 can be read by these two settings, so the scope must
  // be in place before the read begins.
  FixedLocale locale;
  locale.shortDatePattern = "dd.MM.yyyy";
  locale.decimalSeparator = ',';
  ScopedLocale scope(locale);
  TReadResult result = ReadGedcomText(GedcomFile("TEST",
      "0 @I1@ INDI\n1 NAME A<b>\"c /D/\n1 _TODO\n2 TITL t\n2 DUE_DATE 24.12.2020\n2 EXPENSES 12,5\n2 PRTY 5\n"
      "0 _TODO\n1 PRIORITY 3\n1 COMPLETE Yes\n"));
  ASSERT_EQ(result.tree->tasks.Count(), 2);
  TTask* first = result.tree->tasks.GetItem(0);
  EXPECT_DOUBLE_EQ(first->date, EncodeDate(2020, 12, 24));
  EXPECT_DOUBLE_EQ(first->expenses, 12.5);
  // Priorities are mapped to the program's own scale, not copied: PRTY 5 becomes 1 here, and
  // PRIORITY 3 becomes 2 in the second task.
  EXPECT_EQ(first->priority, 1);
  ASSERT_FALSE(first->text.empty());
  // The last text line links to the person who held the task. The characters <, > and the quote in
  // the name would break the markup, so A<b>"c appears as Abc.
  EXPECT_THAT(first->text.back(), HasSubstr("\">Abc D</A>"));
  EXPECT_EQ(result.tree->tasks.GetItem(1)->priority, 2);
  EXPECT_EQ(result.tree->tasks.GetItem(1)->progress, 100);
}

// The second half reads the same file into a tree that already holds it. Equal pointers in the two
// reads must not meet: the new @I1@ is a second person, tied to the second family.
TEST(GedcomReader, ReadingTwiceGivesTheSameDumpAndAMergeAddsCitations) {
  const std::string file = GedcomFile("TEST", "0 @I1@ INDI\n1 NAME A /B/\n1 FAMS @F1@\n0 @F1@ FAM\n1 HUSB @I1@\n");
  EXPECT_EQ(ReadGedcomText(file).Dump(), ReadGedcomText(file).Dump());
  TReadResult result = ReadGedcomText(file);
  // NewSource takes no tree, so the current tree has to be set before the merge source is made.
  TCurrentTreeScope current(result.tree.get());
  TSource* merge = NewSource();
  TGedcomReadOptions options;
  options.mergeSource = merge;
  options.keepUnknownAsNotes = false;
  TGedcomReader second(*result.tree, options);
  ASSERT_TRUE(second.ReadBytes(file));
  EXPECT_EQ(result.tree->individuals.Count(), 2);
  EXPECT_TRUE(result.tree->individuals.GetItem(1)->CitesSource(merge));
  // The merge source marks just what this read added, so the person from the first read must stay
  // without it.
  EXPECT_FALSE(result.tree->individuals.GetItem(0)->CitesSource(merge));
  EXPECT_EQ(result.tree->individuals.GetItem(1)->GetFamily(0), result.tree->families.GetItem(1));
}

TEST(GedcomReader, CoordinatesAndPointers) {
  // A leading S or minus sign makes the value negative, and a comma serves as the decimal sign as
  // well as a point.
  EXPECT_DOUBLE_EQ(ParseGedcomCoordinate("S12,5"), -12.5);
  EXPECT_DOUBLE_EQ(ParseGedcomCoordinate("+7.25"), 7.25);
  EXPECT_DOUBLE_EQ(ParseGedcomCoordinate("-7.25"), -7.25);
  // Empty input gives -1000, which lies outside the range of any latitude or longitude and so
  // cannot be taken for a real place.
  EXPECT_DOUBLE_EQ(ParseGedcomCoordinate(""), -1000);
  // An exponent is part of the number; the value is read correctly rounded.
  EXPECT_DOUBLE_EQ(ParseGedcomCoordinate("5E-05"), 0.00005);
  // Compared for exact equality, where EXPECT_DOUBLE_EQ would let a value a few rounding steps
  // away pass.
  EXPECT_EQ(ParseGedcomCoordinate("N48.8566"), 48.8566);
  // The first E means east, and the last e has no digits after it, so it is no exponent and the
  // number ends at 12.5.
  EXPECT_DOUBLE_EQ(ParseGedcomCoordinate("E12.5e"), 12.5);
  EXPECT_EQ(TrimGedcomPointer(" @I1@ "), "I1");
  EXPECT_EQ(GedcomTagCode("NOTE Some text"), GedcomTagCode("NOTE"));
  EXPECT_STREQ(GedcomTagText(GedcomTagCode("BIRTH")), "BIRT");
}

TEST(GedcomReader, TagCodesOfEveryTagAndOfNearMisses) {
  // Every tag of the table finds its own code (or, for a tag written twice, the same code as
  // its first row); texts around them go by the longest known beginning.
  for (int code = 1; code < GedcomTagCount; ++code) {
    const AnsiView tag = GedcomTagText(code);
    // Compares the texts and not the codes, because a tag that stands in the table twice is found
    // under the code of its first row.
    EXPECT_STREQ(GedcomTagText(GedcomTagCode(tag)), GedcomTagText(code)) << tag;
    EXPECT_EQ(GedcomTagCode(AnsiString(tag) + "Q"), GedcomTagCode(AnsiString(tag) + "QQQQQQQQQQ")) << tag;
    EXPECT_EQ(GedcomTagCode(AnsiString(tag) + AnsiString(1, '\0')), GedcomTagCode(tag)) << tag;
  }
  EXPECT_EQ(GedcomTagCode(""), 0);
  EXPECT_EQ(GedcomTagCode("Q"), 0);
  EXPECT_EQ(GedcomTagCode("birt"), 0);
  // The explicit length keeps the zero byte and the T inside the view. The search must end at the
  // zero byte and give the same code as "BI".
  EXPECT_EQ(GedcomTagCode(AnsiView("BI\0T", 4)), GedcomTagCode("BI"));
}

}  // namespace

// Links given twice, from one side only or from both, in lists long enough to be looked up
// by set while the load links them: each link once, in the order of the lines.
TEST(GedcomReader, LongLinkListsKeepEachLinkOnceInOrder) {
  std::string body = "0 @I1@ INDI\n1 NAME Father /Big/\n1 SEX M\n";
  for (int i = 1; i <= 40; ++i) body += "1 FAMS @F" + std::to_string(i) + "@\n";
  body += "1 FAMS @F3@\n1 FAMS @F3@\n";
  body += "0 @I2@ INDI\n1 NAME Mother /Big/\n1 SEX F\n1 FAMS @F1@\n";
  for (int c = 0; c < 40; ++c) {
    body += "0 @C" + std::to_string(c) + "@ INDI\n1 NAME Child" + std::to_string(c) + " /Big/\n1 FAMC @F1@\n";
    if (c == 5) body += "1 FAMC @F1@\n";
  }
  for (int i = 1; i <= 45; ++i) {  // the last five name him only from the family's side
    body += "0 @F" + std::to_string(i) + "@ FAM\n1 HUSB @I1@\n";
    // F1 alone receives a wife and children; the other 44 families exist just to make the father's
    // list long.
    if (i != 1) continue;
    body += "1 WIFE @I2@\n";
    for (int c = 0; c < 40; c += 2) body += "1 CHIL @C" + std::to_string(c) + "@\n";
    // C4 is already among the even children listed above, so these two lines must add nothing.
    body += "1 CHIL @C4@\n1 CHIL @C4@\n";
  }
  TReadResult result = ReadGedcomText(GedcomFile("TEST", body));
  const TFamTree& tree = *result.tree;
  const TIndividual* father = tree.individuals.GetItem(0);
  // The father's own lines name 40 families and repeat F3 twice. F41 to F45 come from their HUSB
  // lines, which makes 45 without duplicates.
  ASSERT_EQ(father->GetFamilyCount(), 45);
  for (int i = 0; i < 45; ++i) EXPECT_EQ(father->GetFamily(i), tree.families.GetItem(i)) << i;
  const TFamily* family = tree.families.GetItem(0);
  ASSERT_EQ(family->children.GetCount(), 40);
  // The children the family lists, then those that only name the family, in the file's order.
  for (int k = 0; k < 40; ++k) {
    // F1 lists the 20 even children, so k = 3 is C6. The odd ones follow from their own FAMC
    // lines: k = 20 is C1 and k = 39 is C39. Father and mother take the first two places among the
    // individuals, hence the 2 added below.
    const int child = k < 20 ? 2 * k : 2 * (k - 20) + 1;
    EXPECT_EQ(family->children.GetChild(k), tree.individuals.GetItem(2 + child)) << k;
    EXPECT_EQ(family->children.GetEntryNumber(k), k + 1) << k;
  }
  // C5 names F1 twice in its own lines, and the link must still be there once.
  EXPECT_EQ(tree.individuals.GetItem(2 + 5)->parentFamilies.Count(), 1);
  // The mother is linked from both sides, by her FAMS line and by the WIFE line of F1, and this
  // too must leave a single family.
  EXPECT_EQ(tree.individuals.GetItem(1)->GetFamilyCount(), 1);
}
