// Odd files and other programs' constructs: what the import log says of them, what a save
// writes of them, and that what a load makes of them reads back the same.
#include "gedcom/GEDCOMfile.h"
#include "gedcom/GEDCOMwrite.h"
#include "model/Language.h"
#include "ReaderTestSupport.h"
#include "WriterTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace writer_test;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

namespace {

// Puts a carriage return before each line feed, so "0 HEAD\n" becomes "0 HEAD\r\n". The input must
// have bare line feeds, since an existing "\r\n" would end up as "\r\r\n". The number of lines
// stays the same, so line numbers expected in the log hold for both forms of a file.
std::string Crlf(std::string text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// What one round trip leaves behind. The tests look at the first tree and its log in read, at the
// saved bytes in written, and at the log of the second read in copy. The field comparison holds
// what the two dumps disagree on, so an empty list of differences means that the save lost nothing
// the dump shows.
struct TTrip {
  TReadResult read;
  std::string written;
  TReadResult copy;
  TDumpComparison comparison;
};

// Reads the file, writes what it read under a fixed clock and reads that again.
TTrip Trip(std::string_view file) {
  TTrip trip;
  // Read with the default options, under which the expected log lines end in "dropped" for data
  // that has no place. Tests that want such data as notes have to call the reader themselves with
  // options of their own.
  trip.read = ReadGedcomText(file);
  // The clock is declared before the scope that refers to it and is therefore destroyed after it.
  // Both stay in force until the function returns, so the second read runs under the fixed time as
  // well.
  FixedClock clock(Stamp(2026, 12, 14, 9, 5, 3));
  ScopedClock clockScope(clock);
  TGedcomWriteOptions options;
  // GUIDs that the writer has to make come from the test's own source instead of the default one.
  options.newGUID = CountingGUIDs();
  trip.written = WriteGEDCOMToString(*trip.read.tree, "family.ged", options);
  // Dumped after the write, so the comparison starts from the tree in the state in which the write
  // left it.
  const std::string before = DumpFamTree(*trip.read.tree);
  trip.copy = ReadGedcomText(trip.written);
  trip.comparison = CompareRoundTripDumps(before, trip.copy.Dump());
  return trip;
}

const char* const DupFile =
    "0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME First /Dup/\n1 SEX M\n1 FAMS @F1@\n0 @I1@ INDI\n"
    "1 NAME Second /Dup/\n1 SEX F\n1 FAMS @F1@\n0 @I2@ INDI\n1 NAME Child /Dup/\n1 FAMC @F1@\n"
    "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I1@\n1 CHIL @I2@\n0 @F1@ FAM\n1 HUSB @I2@\n1 CHIL @I1@\n0 TRLR\n";

// Odd files: each gives its warning line, and what was read goes through a save unchanged.
TEST(GedcomOddFiles, WarningsAndStableRoundTrip) {
  struct Case {
    const char* name;
    std::string file;
    // An empty list is an expectation too: the log must then hold no message that speaks of "the
    // file".
    std::vector<const char*> log;  // parts of the import log
    // Set where the save writes the odd value back as it was, so the second read has to complain
    // again. The check that the second log stays quiet is left out for such a case.
    bool loggedAgain = false;      // what is logged stays in the saved file (and is logged again)
  };
  // A complete small file with links in both directions. The next cases cut it at a known text, so
  // changing its lines also changes where they cut: the trailer cut removes just the last line,
  // while the cut at "1 SEX" leaves a person with a name and takes the whole family away.
  const std::string whole = GedcomFile("OTHER", "0 @I1@ INDI\n1 NAME Anna /Berg/\n1 SEX F\n1 FAMS @F1@\n"
                                                "0 @F1@ FAM\n1 WIFE @I1@\n");
  const Case cases[] = {
      {"whole file", whole, {}},
      {"without trailer", whole.substr(0, whole.rfind("0 TRLR")), {"the file ends without TRLR: it may be incomplete"}},
      {"cut in a record", whole.substr(0, whole.find("1 SEX")), {"the file ends without TRLR"}},
      {"empty", "", {"the file is empty"}},
      {"header only", "0 HEAD\n1 CHAR ANSI\n0 TRLR\n", {"the file holds no record"}},
      {"links to missing records",
       GedcomFile("OTHER", "0 @I1@ INDI\n1 FAMC @F9@\n1 FAMS @F8@\n0 @F1@ FAM\n1 HUSB @I7@\n1 CHIL @I6@\n1 NOTE @N5@\n"),
       {"links to records that are not in the file, not followed: 2 to persons, 2 to families, 1 to notes"}},
      {"one identifier, two records", Crlf(DupFile),
       {"identifier of two records (lines 3 and 7); links to it go to the later one: INDI @I1@",
        "identifier of two records (lines 14 and 18); links to it go to the later one: FAM @F1@"}},
      {"range without its second date", GedcomFile("OTHER", "0 @I1@ INDI\n1 BIRT\n2 DATE BET 1900\n"), {}},
      {"impossible days",
       GedcomFile("OTHER", "0 @I1@ INDI\n1 BIRT\n2 DATE 31 FEB 1900\n1 DEAT\n2 DATE 29 FEB 1900\n1 BURI\n2 DATE 31 APR 1900\n"
                           "1 CHR\n2 DATE 29 FEB 1904\n"),
       {"day not in its month, kept as read: DATE 31 FEB 1900 (line 6, in @I1@ INDI)",
        "day not in its month, kept as read: DATE 29 FEB 1900 (line 8",
        "day not in its month, kept as read: DATE 31 APR 1900 (line 10"},
       true},
  };
  for (const Case& c : cases) {
    TTrip trip = Trip(c.file);
    const std::string log = trip.read.LogText();
    for (const char* part : c.log) EXPECT_THAT(log, HasSubstr(part)) << c.name << "\n" << log;
    if (c.log.empty()) EXPECT_THAT(log, Not(HasSubstr("the file"))) << c.name << "\n" << log;
    EXPECT_THAT(trip.comparison.differences, IsEmpty()) << c.name << "\n" << trip.written;
    // Reading the saved file must raise no message above level 0. The save has to have settled the
    // oddity, for instance by writing a trailer or by leaving out links that lead nowhere.
    if (!c.loggedAgain) EXPECT_EQ(trip.copy.Log().HighestLevel(), 0) << c.name << "\n" << trip.copy.LogText();
  }
}

// The lines that the end of a read writes come in one order: the links to missing records,
// the aliases and associations, the child links refused.
TEST(GedcomOddFiles, LinesOfTheEndOfAReadKeepTheirOrder) {
  // Each kind of late message is provoked once or twice. @I1@ is both child and partner of @F1@,
  // which makes him his own child. @I7@, @F8@ and @M4@ do not exist and give the counts of one
  // person, one family and one medium.
  TReadResult read = ReadGedcomText(GedcomFile(
      "OTHER", "0 @I1@ INDI\n1 NAME John /Smith/\n1 FAMC @F1@\n1 FAMS @F1@\n1 ASSO @I2@\n2 RELA Friend\n"
               "1 ALIA @I2@\n1 ALIA @I9@\n0 @I2@ INDI\n1 NAME Jack /Smyth/\n1 FAMC @F8@\n"
               "0 @F1@ FAM\n1 HUSB @I1@\n1 CHIL @I7@\n1 OBJE @M4@\n"));
  const std::string log = read.LogText();
  // The ASSO line stands before both ALIA lines in the file, yet its message comes after theirs,
  // so this order is that of the reader's closing steps and not that of the input. The alias to
  // the missing @I9@ has a message of its own and is not counted among the links to persons, which
  // is why that count is 1 and not 2.
  const std::vector<std::string> inOrder = {
      "links to records that are not in the file, not followed: 1 to persons, 1 to families, 1 to media",
      "ALIA of Smith, John kept as the further name a.k.a.", "ALIA of Smith, John names no person of the file",
      "ASSO of Smith, John kept as a note", "a person is never a child of his own family: @F1@ Smith, John"};
  // Each search starts where the previous match ended, so a text that occurs only earlier in the
  // log counts as not found. The assertion must stop the test at a miss, because adding a length
  // to npos would wrap round to a small position and make the later searches meaningless.
  std::size_t at = 0;
  for (const std::string& part : inOrder) {
    const std::size_t found = log.find(part, at);
    ASSERT_NE(found, std::string::npos) << part << "\n" << log;
    at = found + part.size();
  }
}

// Three dates, one of them impossible: 29 FEB 1904 and 28 FEB 1900 both exist. A count of exactly
// 1 shows that the bad day is not reported twice and that the good ones are not reported at all.
TEST(GedcomOddFiles, ImpossibleDaysAreLoggedOnceEach) {
  TReadResult read = ReadGedcomText(
      GedcomFile("OTHER", "0 @I1@ INDI\n1 BIRT\n2 DATE 31 FEB 1900\n1 CHR\n2 DATE 29 FEB 1904\n1 DEAT\n2 DATE 28 FEB 1900\n"));
  std::size_t count = 0;
  // The comparison yields a bool, which adds 1 for a line with the message and 0 for another.
  for (const AnsiString& line : read.Log().Lines()) count += line.find("day not in its month") != AnsiString::npos;
  EXPECT_EQ(count, 1u) << read.LogText();
  // The day is kept as it was read, neither moved to 3 March nor cut down to month and year.
  EXPECT_THAT(read.Dump(), HasSubstr("date: 31 FEB 1900"));
}

// An open BET must not gain an AND with nothing behind it. The complete FROM and TO range in the
// same file shows that ranges with two dates still get their second half.
TEST(GedcomOddFiles, RangeWithoutItsSecondDateIsWrittenAsRead) {
  TTrip trip = Trip(GedcomFile("OTHER", "0 @I1@ INDI\n1 BIRT\n2 DATE BET 1900\n1 DEAT\n2 DATE FROM 1950 TO 1960\n"));
  EXPECT_THAT(trip.written, HasSubstr("2 DATE BET 1900\r\n"));
  EXPECT_THAT(trip.written, Not(HasSubstr("AND \r\n")));
  EXPECT_THAT(trip.written, HasSubstr("2 DATE FROM 1950 TO 1960\r\n"));
}

TEST(GedcomOddFiles, DuplicateIdentifiersMakeNoPersonBothPartners) {
  TTrip trip = Trip(Crlf(DupFile));
  for (TFamily* family : trip.read.tree->families) {
    // The test for a husband comes first because a family without partners has two null pointers,
    // which are equal and would fail the comparison.
    if (family->husband) EXPECT_NE(family->husband, family->wife);
  }
  EXPECT_THAT(trip.comparison.differences, IsEmpty()) << trip.written;
}

// A family that the file cut after its head line is rebuilt from its members' FAMS lines:
// each partner takes the place of his or her sex, whatever the order of the records.
TEST(GedcomOddFiles, RebuiltFamilyPutsPartnersBySex) {
  // The body holds person records whose FAMS lines are the sole source for the partners; husband
  // and wife are the list names expected after the rebuild. An empty text stands for a place that
  // stays free.
  struct Case {
    const char* name;
    const char* body;
    const char* husband;
    const char* wife;
  };
  // The first two cases hold the same couple in opposite order and expect the same result. In the
  // last one Kim has no SEX line and comes first, yet Eva must still become the wife, so Kim is
  // left with the husband's place. Filling the places in order of reading and sex in turn would
  // not be enough if the first comer could block the second.
  const Case cases[] = {
      {"woman first", "0 @I1@ INDI\n1 NAME Eva /W/\n1 SEX F\n1 FAMS @F1@\n0 @I2@ INDI\n1 NAME Adam /M/\n1 SEX M\n1 FAMS @F1@\n",
       "M, Adam", "W, Eva"},
      {"man first", "0 @I2@ INDI\n1 NAME Adam /M/\n1 SEX M\n1 FAMS @F1@\n0 @I1@ INDI\n1 NAME Eva /W/\n1 SEX F\n1 FAMS @F1@\n",
       "M, Adam", "W, Eva"},
      {"woman alone", "0 @I1@ INDI\n1 NAME Eva /W/\n1 SEX F\n1 FAMS @F1@\n", "", "W, Eva"},
      {"unknown sex first", "0 @I3@ INDI\n1 NAME Kim /U/\n1 FAMS @F1@\n0 @I1@ INDI\n1 NAME Eva /W/\n1 SEX F\n1 FAMS @F1@\n",
       "U, Kim", "W, Eva"},
  };
  for (const Case& c : cases) {
    // Put together by hand, because GedcomFile would add a trailer. The text ends straight after
    // the head line of the family, with neither HUSB nor WIFE, as in a file that broke off there.
    const std::string file = "0 HEAD\n1 CHAR ANSI\n" + std::string(c.body) + "0 @F1@ FAM\n";
    TTrip trip = Trip(file);
    // An assertion rather than an expectation, since the next line takes the first family and
    // needs one to exist.
    ASSERT_EQ(trip.read.tree->families.Count(), 1) << c.name;
    TFamily* family = trip.read.tree->families.GetItem(0);
    // A missing partner is compared as a default AnsiString, which keeps the null pointer from
    // being followed.
    EXPECT_EQ(family->husband ? family->husband->GetListName() : AnsiString(), c.husband) << c.name;
    EXPECT_EQ(family->wife ? family->wife->GetListName() : AnsiString(), c.wife) << c.name;
    EXPECT_THAT(trip.comparison.differences, IsEmpty()) << c.name << "\n" << trip.written;
  }
}

// ---------------------------------------------------------------------------------------
// Saving beside the real file

class GedcomSaveFiles : public ::testing::Test {
 protected:
  // Gives each test a folder of its own, named after the process and the running test, so test
  // programs running side by side do not touch each other's files. A folder with that name may be
  // left from an aborted run whose process number has come round again, so it is removed before
  // the new one is made.
  GedcomSaveFiles() {
    folder_ = std::filesystem::temp_directory_path() / ("zelm-save-" + std::to_string(::getpid()) + "-" +
                                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
  }
  // Clears the folder after failed tests too. Symbolic links inside it are removed as links,
  // without following them.
  ~GedcomSaveFiles() override { std::filesystem::remove_all(folder_); }

  // Reads the text into a temporary tree and writes that to the path, so no tree outlives the
  // call. Neither clock nor GUID source is fixed here, unlike in Trip; tests that use it should
  // look for parts of the file and not compare it whole.
  static void Save(const std::string& file, const std::filesystem::path& to) {
    TReadResult read = ReadGedcomText(file);
    TGedcomWriteOptions options;
    options.relock = false;
    WriteGEDCOM(*read.tree, to, options);
  }

  std::filesystem::path folder_;
};

TEST_F(GedcomSaveFiles, SaveThroughALinkWritesTheRealFileAndKeepsTheLink) {
  std::filesystem::create_directories(folder_ / "real");
  std::filesystem::create_directories(folder_ / "work");
  Save(GedcomFile("OTHER", "0 @I1@ INDI\n1 NAME Old /Name/\n"), folder_ / "real/tree.ged");
  // The target is relative and counts from the folder of the link, here "work", not from the
  // working directory of the process. Resolving it the wrong way would miss "real/tree.ged".
  std::filesystem::create_symlink("../real/tree.ged", folder_ / "work/tree.ged");
  // A link to the link: the chain is followed to its end.
  std::filesystem::create_symlink(folder_ / "work/tree.ged", folder_ / "second.ged");

  // The path leads from second.ged to work/tree.ged and on to real/tree.ged. Replacing the file at
  // the given path by a rename would turn the link into a plain file and leave the real one with
  // the old name.
  Save(GedcomFile("OTHER", "0 @I1@ INDI\n1 NAME New /Name/\n"), folder_ / "second.ged");

  EXPECT_TRUE(std::filesystem::is_symlink(folder_ / "work/tree.ged"));
  EXPECT_TRUE(std::filesystem::is_symlink(folder_ / "second.ged"));
  EXPECT_THAT(ReadAll(folder_ / "real/tree.ged"), HasSubstr("1 NAME New /Name/"));
  // The backup holds the content from before the second save and lies beside the real file, not
  // beside either link.
  EXPECT_THAT(ReadAll(folder_ / "real/tree.ged.backup"), HasSubstr("1 NAME Old /Name/"));
  EXPECT_FALSE(std::filesystem::exists(folder_ / "work/tree.ged.backup"));
  // Asks for the status of the link itself. A plain exists() follows links, so a backup that was a
  // link leading nowhere would look as if it were absent.
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(folder_ / "second.ged.backup")));
}

TEST_F(GedcomSaveFiles, LeftoverTemporaryFilesOfEndedProcessesGo) {
  const std::filesystem::path target = folder_ / "f.ged";
  Save(GedcomFile("OTHER", "0 @I1@ INDI\n"), target);
  // The number of a process that has ended for certain: a child that was waited for.
  pid_t child = ::fork();
  // The child must leave through _exit. A normal exit would run the exit handlers copied from the
  // test program and could write out its buffered output a second time.
  if (child == 0) ::_exit(0);
  // A failed fork gives -1, which must reach neither waitpid nor the file names below.
  ASSERT_GT(child, 0);
  ::waitpid(child, nullptr, 0);
  const std::string dead = std::to_string(child);
  // The parent of the test program is a running process other than this one, so its file has to
  // stay because its owner lives, not because it belongs to the caller.
  const std::string alive = std::to_string(::getppid());
  // Five leftovers, of which two may go: the plain one and the ".previous-backup" one of the ended
  // process. The others stay because their process runs, because they belong to g.ged, or because
  // "x" is no process number. The last name is spelled as a std::string since the braced list
  // needs one element type for the loop to deduce.
  for (const std::string& name : {"f.ged.tmp-" + dead + "-0", "f.ged.tmp-" + dead + "-3.previous-backup",
                                  "f.ged.tmp-" + alive + "-0", "g.ged.tmp-" + dead + "-0", std::string("f.ged.tmp-x-0")})
    std::ofstream(folder_ / name) << "left";

  // Opening the file removes those of ended processes; a save does too.
  TFamTree tree;
  TGedcomReader opener(tree, {});
  // Reads from the path and not from a text, because the cleaning depends on the name of the file
  // that is opened.
  opener.ReadFile(target);
  EXPECT_FALSE(std::filesystem::exists(folder_ / ("f.ged.tmp-" + dead + "-0")));
  EXPECT_FALSE(std::filesystem::exists(folder_ / ("f.ged.tmp-" + dead + "-3.previous-backup")));
  EXPECT_TRUE(std::filesystem::exists(folder_ / ("f.ged.tmp-" + alive + "-0")));
  EXPECT_TRUE(std::filesystem::exists(folder_ / ("g.ged.tmp-" + dead + "-0")));
  EXPECT_TRUE(std::filesystem::exists(folder_ / "f.ged.tmp-x-0"));

  // A fresh leftover is needed, since the read above has already removed the earlier ones. Save
  // takes its tree from a text, so the removal checked next can come only from writing to the
  // target.
  std::ofstream(folder_ / ("f.ged.tmp-" + dead + "-1")) << "left";
  Save(GedcomFile("OTHER", "0 @I1@ INDI\n"), target);
  EXPECT_FALSE(std::filesystem::exists(folder_ / ("f.ged.tmp-" + dead + "-1")));
}

// Opening a pipe for reading normally waits until some process opens it for writing, and here none
// does. If the reader waited, this test would hang instead of failing.
TEST_F(GedcomSaveFiles, APipeWithoutWriterReadsAsAnEmptyFile) {
  const std::filesystem::path pipe = folder_ / "pipe.ged";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  // Both settings are tried because keeping a lock could take another way of opening the file. The
  // summary must say "not locked" in either case, even when a lock was asked for.
  for (bool keepLocked : {false, true}) {
    TFamTree tree;
    TGedcomReadOptions options;
    options.keepLocked = keepLocked;
    options.keepUnknownAsNotes = false;
    TGedcomReader reader(tree, options);
    reader.ReadFile(pipe);  // returns: no wait for a writer
    EXPECT_THAT(Windows1252::ToUtf8(reader.Log().Text()), HasSubstr("the file is empty"));
    EXPECT_FALSE(reader.Summary().locked);
  }
}

// ---------------------------------------------------------------------------------------
// Other programs' constructs through a save

TEST(GedcomOtherPrograms, ConstructsSurviveASave) {
  // One construct per case: the lines its save must hold, the texts it must not hold and the
  // messages of the first read. Line ends in the expected lines matter: "1 SSN 123-45-6789\r\n2
  // TYPE" also proves that nothing stands between the two lines.
  struct Case {
    const char* name;
    std::string body;
    std::vector<const char*> written;     // lines of the saved file
    std::vector<const char*> notWritten;  // texts the saved file must not hold
    std::vector<const char*> log;         // parts of the import log
    // A null pointer stands for a header without a CHAR line, which leaves the reader to judge the
    // bytes for itself.
    const char* charset = "ANSI";
  };
  // Many forbidden texts are the traces of a particular misreading. "1B2C3D4E05F6" would come from
  // taking the hyphen of the GUID as a digit 0, "aseparate" from trimming the blank before a CONC
  // line, and "\xC3\x83" from taking UTF-8 bytes as Windows-1252 and encoding them again. A range
  // with one Julian date must not make both Julian, so it becomes a phrase after INT, whereas "12
  // to 20 BC" puts both years before Christ.
  const Case cases[] = {
      {"attribute value and its TYPE",
       "0 @I1@ INDI\n1 SSN 123-45-6789\n2 TYPE Social security\n2 TYPE Second\n",
       {"1 SSN 123-45-6789\r\n2 TYPE Social security\r\n"},
       {"Second"},
       {"second TYPE of an event, dropped: TYPE Second (line 7, in @I1@ INDI"}},
      {"EVEN value and its TYPE", "0 @I1@ INDI\n1 EVEN Army service\n2 TYPE Military\n",
       {"1 EVEN Army service\r\n2 TYPE Military\r\n"}, {}, {}},
      {"family attribute value", "0 @F1@ FAM\n1 NCHI 42\n", {"1 EVEN 42\r\n2 TYPE Number of Children\r\n"}, {}, {}},
      {"_UID that is no hexadecimal GUID",
       "0 @I1@ INDI\n1 _UID 1B2C3D4E-5F60-4A1B-9C2D-3E4F5A6B7C8D\n0 @I2@ INDI\n1 _UID A1B2C3D4E5F6G7H8\n"
       "0 @I3@ INDI\n1 _UID 0123456789ABCDEF0123456789ABCDEF0000\n",
       {"1 _UID 1B2C3D4E-5F60-4A1B-9C2D-3E4F5A6B7C8D\r\n", "1 _UID A1B2C3D4E5F6G7H8\r\n",
        "1 _UID 0123456789ABCDEF0123456789ABCDEF0000\r\n"},
       {"1B2C3D4E05F6"},
       {}},
      {"GIVN and SURN of the NAME line", "0 @I1@ INDI\n1 NAME Maria /de Medici/\n2 SPFX de\n2 SURN Medici\n"
                                         "2 SOUR @S1@\n0 @I2@ INDI\n1 NAME John Henry /X/\n2 GIVN John, Henry\n"
                                         "0 @S1@ SOUR\n1 TITL Book\n",
       {"1 NAME Maria /de Medici/\r\n2 SOUR @S1@\r\n"},
       {"VARIATION"},
       {}},
      {"SURN that differs", "0 @I1@ INDI\n1 NAME Maria /Medici/\n2 SURN Medicis\n", {"1 NAME Maria /Medici/\r\n1 NAME VARIATION  /Medicis/\r\n"}, {}, {}},
      {"date not understood in full",
       "0 @I1@ INDI\n1 BIRT\n2 DATE AFT. 1140 ? - 1138\n1 DEAT\n2 DATE 5 MAR - 7 MAR 1900\n",
       {"AFT. 1140 ? - 1138)", "5 MAR - 7 MAR 1900)"},
       {"INT 5 MAR ("},
       {"date kept as phrase: DATE AFT. 1140 ? - 1138 (line 6"}},
      {"calendars of a range", "0 @I1@ INDI\n1 BIRT\n2 DATE BET 1650 AND @#DJULIAN@ 1690\n1 DEAT\n"
                               "2 DATE FROM @#DJULIAN@ 1650 TO @#DJULIAN@ 1690\n",
       {"2 DATE INT 1650 (BET 1650 AND @#DJULIAN@ 1690)\r\n", "2 DATE FROM @#DJULIAN@ 1650 TO @#DJULIAN@ 1690\r\n"},
       {"BET @#DJULIAN@ 1650"},
       {"date kept as phrase: DATE BET 1650 AND @#DJULIAN@ 1690"}},
      {"B.C. at the end of a range", "0 @I1@ INDI\n1 BIRT\n2 DATE 12 to 20 BC\n",
       {"2 DATE FROM 12 B.C. TO 20 B.C.\r\n"}, {}, {}},
      {"QUAY 0", "0 @I1@ INDI\n1 BIRT\n2 SOUR @S1@\n3 QUAY 0\n0 @S1@ SOUR\n1 TITL Book\n", {"3 QUAY 0\r\n"}, {}, {}},
      {"source event list", "0 @S1@ SOUR\n1 DATA\n2 EVEN BIRT, DEAT, MARR\n3 DATE 1900\n3 PLAC Ulm\n",
       {"2 EVEN BIRT\r\n3 DATE 1900\r\n3 PLAC Ulm\r\n2 EVEN DEAT\r\n3 DATE 1900\r\n3 PLAC Ulm\r\n2 EVEN MARR\r\n"}, {}, {}},
      {"event QUAY in GEDCOM's words", "0 @I1@ INDI\n1 BIRT\n2 QUAY 0\n1 DEAT\n2 QUAY 1\n1 BURI\n2 QUAY 3\n",
       {"unreliable evidence", "questionable reliability of evidence", "direct and primary evidence"},
       {"secured information from primary source", "indirectly gathered"},
       {}},
      {"two FILE lines", "0 @M1@ OBJE\n1 FILE first.jpg\n2 FORM jpg\n1 FILE second.jpg\n2 FORM png\n1 TITL Picture\n"
                         "0 @I1@ INDI\n1 OBJE @M1@\n",
       {"1 FILE first.jpg\r\n"},
       {"second.jpg"},
       {"further FILE of a medium, not kept: FILE second.jpg (line 7, in @M1@ OBJE"}},
      {"CONC joins exactly", "0 @I1@ INDI\n1 SOUR This is a \n2 CONC separate source\n",
       {"This is a separate source"}, {"aseparate"}, {}},
      {"_EMAIL beside EMAIL", "0 @U1@ SUBM\n1 NAME Me\n1 EMAIL first@example.org\n1 _EMAIL second@example.org\n",
       {"first@example.org"},
       {"second@example.org"},
       {"further e-mail address of a submitter, dropped: _EMAIL second@example.org (line 7, in @U1@ SUBM"}},
      {"ASSO and ALIA", "0 @I1@ INDI\n1 NAME John /Smith/\n1 ASSO @I2@\n2 RELA Friend\n1 ALIA @I2@\n"
                        "0 @I2@ INDI\n1 NAME Jack /Smyth/\n",
       {"1 NAME a.k.a. Jack /Smyth/\r\n", "unknown relation: Friend to Smyth, Jack"},
       {"@I2@ //"},
       {"ASSO of Smith, John kept as a note: ASSO unknown relation: Friend to Smyth, Jack",
        "ALIA of Smith, John kept as the further name a.k.a. ALIA Smyth, Jack (@I2@)"}},
      {"UTF-8 without CHAR", "0 @I1@ INDI\n1 NAME Anne /Chamb\xC3\xA9ry/\n", {"Chamb\xC3\xA9ry"}, {"\xC3\x83"},
       {"no CHAR line in the header: the bytes are UTF-8 and were read as UTF-8"}, nullptr},
      {"log line names the record", "0 @I1@ INDI\n1 NAME John /Smith/\n1 FAMC @F1@\n2 PEDI adopted\n2 _XYZ\n3 _DEEP 1\n",
       {}, {}, {"in @I1@ INDI Smith, John; dropped)"}},
      {"BLOB not logged whole", "0 @M1@ OBJE\n1 BLOB\n2 CONT " + std::string(3000, 'x') + "\n", {}, {}, {"... (", " characters)"}},
  };
  for (const Case& c : cases) {
    std::string file = c.charset ? GedcomFile("OTHER", c.body, c.charset) : "0 HEAD\n1 SOUR OTHER\n" + c.body + "0 TRLR\n";
    TTrip trip = Trip(file);
    // Converted so that accented letters can be compared with the UTF-8 bytes of the expected
    // texts.
    const std::string written = Windows1252::ToUtf8(trip.written);
    const std::string log = trip.read.LogText();
    for (const char* line : c.written) EXPECT_THAT(written, HasSubstr(line)) << c.name << "\n" << written;
    for (const char* text : c.notWritten) EXPECT_THAT(written, Not(HasSubstr(text))) << c.name << "\n" << written;
    // Unlike in the test of odd files, an empty list checks nothing here. A case that should stay
    // silent is not held to that.
    for (const char* part : c.log) EXPECT_THAT(log, HasSubstr(part)) << c.name << "\n" << log;
    // Covers what the listed texts leave out: whatever else the first read took in must come back
    // from the saved file.
    EXPECT_THAT(trip.comparison.differences, IsEmpty()) << c.name << "\n" << written;
  }
}

// What other programs write that was changed or lost before: each is kept, mended or logged.
// The body starts at line 4 of each file.
TEST(GedcomOtherPrograms, ValuesKeptMendedOrLogged) {
  // The same layout as in the test before, without a character set, since these cases all use the
  // default of GedcomFile.
  struct Case {
    const char* name;
    std::string body;
    std::vector<const char*> written;
    std::vector<const char*> notWritten;
    std::vector<const char*> log;
  };
  // Some expectations need working out. N5E-05 is 5 times 10 to the power -5 and is written as
  // N0.00005, while E505 is past 180 degrees and is dropped alone, leaving its latitude. Birth and
  // burial without a place name have equal coordinates and share @L1@, the death gets @L2@, and
  // "@L3@" must not appear. In "marr.  /Schmidt/" the two blanks enclose a given name that is not
  // there, and "Meier" without slashes counts as a surname.
  const Case cases[] = {
      {"LDS status with a date of its own",
       "0 @F1@ FAM\n1 SLGS\n2 DATE 3 MAR 1950\n2 TEMP SLAKE\n2 STAT COMPLETED\n3 DATE 9 SEP 1999\n",
       {"1 SLGS\r\n2 DATE 3 MAR 1950\r\n"},
       {"1999"},
       {"status of the ordinance, which has no place for it; the ordinance keeps its own date: STAT COMPLETED (line 8"}},
      {"married names with and without slashes",
       "0 @I1@ INDI\n1 NAME Anna /Muster/\n1 _MARNM /Schmidt/\n1 _HEIRATNAME Berta /Schulz/\n1 _MARNM Meier\n",
       {"1 NAME marr.  /Schmidt/\r\n", "1 NAME marr. Berta /Schulz/\r\n", "1 NAME marr.  /Meier/\r\n"},
       {"//", "/Berta/"},
       {}},
      {"_WITN pointers and texts",
       "0 @I1@ INDI\n1 NAME Anna /Muster/\n1 CENS\n2 DATE 1900\n2 _WITN @I2@\n3 TYPE Neighbour\n2 _WITN Hans Huber\n"
       "0 @I2@ INDI\n1 NAME Karl /Roth/\n0 @F1@ FAM\n1 WIFE @I1@\n1 MARR\n2 _WITN Eva Lind\n2 _WITN @I2@\n",
       {"2 _WTN @I2@\r\n3 TYPE Neighbour\r\n", "Witness: Hans Huber", "Marriage Witness: Eva Lind",
        "2 _WTN @I2@\r\n3 TYPE WITNESS_OF_MARRIAGE\r\n"},
       {"Marriage Witness: Hans Huber", ": @I2@"},
       {}},
      {"QUAY of a source in GEDCOM's words", "0 @S1@ SOUR\n1 TITL Book\n1 QUAY 3\n0 @S2@ SOUR\n1 TITL Other\n1 QUAY 0\n",
       {"direct and primary evidence", "unreliable evidence or estimated data"},
       {"indirectly gathered", "QUAY: 0"},
       {}},
      {"coordinates as read, and beyond their range",
       "0 @I1@ INDI\n1 BIRT\n2 PLAC Paris\n3 MAP\n4 LATI N48.8566\n4 LONG E2.3522\n"
       "1 DEAT\n2 PLAC Ulm\n3 MAP\n4 LATI N5E-05\n4 LONG E505\n1 BURI\n2 PLAC Rome\n3 MAP\n4 LATI S91\n",
       {"4 LATI N48.8566\r\n4 LONG E2.3522\r\n", "2 PLAC Ulm\r\n3 MAP\r\n4 LATI N0.00005\r\n3 _LOC"},
       {"48.85660", "E505", "S91"},
       {"longitude beyond 180 degrees, the place keeps no longitude: LONG E505 (line 14",
        "latitude beyond 90 degrees, the place keeps no latitude: LATI S91 (line 18"}},
      {"coordinates without a place name",
       "0 @I1@ INDI\n1 BIRT\n2 PLAC\n3 MAP\n4 LATI N48.8566\n4 LONG E2.3522\n1 DEAT\n2 MAP\n3 LATI S33.9\n"
       "1 BURI\n2 PLAC\n3 MAP\n4 LATI N48.8566\n4 LONG E2.3522\n",
       {"1 BIRT\r\n2 PLAC\r\n3 MAP\r\n4 LATI N48.8566\r\n4 LONG E2.3522\r\n3 _LOC @L1@\r\n",
        "1 DEAT\r\n2 PLAC\r\n3 MAP\r\n4 LATI S33.9\r\n3 _LOC @L2@\r\n",
        "1 BURI\r\n2 PLAC\r\n3 MAP\r\n4 LATI N48.8566\r\n4 LONG E2.3522\r\n3 _LOC @L1@\r\n",
        "0 @L2@ _LOC\r\n1 NAME\r\n1 MAP\r\n2 LATI S33.9\r\n"},
       {"PLAC N", "PLAC S", "NAME N", "@L3@"},
       {}},
      {"repeated e-mail, fax and web addresses",
       "0 @I1@ INDI\n1 RESI\n2 EMAIL a@example.org\n2 EMAIL b@example.org\n2 FAX 1\n2 FAX 2\n2 WWW http://a\n"
       "2 WWW http://b\n0 @U1@ SUBM\n1 NAME Me\n1 WWW http://c\n1 WWW http://d\n",
       {"a@example.org", "FAX 1\r\n", "http://a", "http://c"},
       {"b@example.org", "FAX 2", "http://b", "http://d"},
       {"further e-mail, fax or web address of one address, the first one is kept: EMAIL b@example.org (line 7",
        "the first one is kept: FAX 2 (line 9", "the first one is kept: WWW http://b (line 11",
        "the first one is kept: WWW http://d (line 15"}},
      {"CONT with an identifier", "0 @N1@ NOTE First\n1 @N1@ CONT second\n0 @I1@ INDI\n1 NOTE @N1@\n",
       {"1 CONT First\r\n1 CONT second\r\n"},
       {},
       {"identifier before a continuation line, not needed; the line is read as the continuation it is: @N1@ CONT second (line 5"}},
      {"text below SEX", "0 @I1@ INDI\n1 NAME Anna /Muster/\n1 SEX F\n2 CONT see the parish register\n",
       {"1 SEX F\r\n", "see the parish register"},
       {},
       {"text below the sex, kept as a note of the person: SEX see the parish register (line 6"}},
      {"text of a task inside a person", "0 @I1@ INDI\n1 NAME Anna /Muster/\n1 _TODO Find the will\n2 _PRIO 2\n",
       {"Find the will"}, {}, {}},
      {"address line continued", "0 @I1@ INDI\n1 RESI\n2 ADDR\n3 ADR1 Main Street 1\n4 CONT Backyard\n",
       {"Main Street 1\r\n", "Backyard\r\n"}, {}, {}},
      {"address parts after an ADDR without a value",
       "0 @U1@ SUBM\n1 NAME Me\n1 ADDR\n2 ADR1 1900 43rd Street West\n2 CITY Billings\n",
       {"1 ADDR 1900 43rd Street West\r\n2 CONT Billings\r\n"}, {"1 ADDR\r\n"}, {}},
      {"address parts of a residence after an ADDR without a value",
       "0 @I1@ INDI\n1 RESI\n2 ADDR\n3 ADR1 Main Street 1\n3 CITY Town\n",
       {"2 ADDR Main Street 1\r\n3 CONT Town\r\n"}, {"2 ADDR\r\n"}, {}},
      {"medium of a call number not known",
       "0 @S1@ SOUR\n1 TITL Book\n1 REPO @R1@\n2 CALN 123\n3 MEDI Mikrofiche\n0 @R1@ REPO\n1 NAME Archive\n",
       {"2 CALN 123\r\n"},
       {},
       {"medium of a call number not known, the call number keeps no medium: MEDI Mikrofiche (line 8"}},
      {"lines of a medium record", "0 @M1@ OBJE\n1 FILE a.jpg\n1 RIN 77\n1 REFN X1\n0 @I1@ INDI\n1 OBJE @M1@\n",
       {"1 FILE a.jpg\r\n"},
       {"77", "X1"},
       {"note, reference number or record number of a medium, which cannot hold them: RIN 77 (line 6, in @M1@ OBJE; dropped)",
        "which cannot hold them: REFN X1 (line 7, in @M1@ OBJE; dropped)"}},
  };
  for (const Case& c : cases) {
    TTrip trip = Trip(GedcomFile("OTHER", c.body));
    // Converted for the comparison alone; the second read inside Trip worked on the bytes as they
    // were saved.
    const std::string written = Windows1252::ToUtf8(trip.written);
    const std::string log = trip.read.LogText();
    for (const char* line : c.written) EXPECT_THAT(written, HasSubstr(line)) << c.name << "\n" << written;
    for (const char* text : c.notWritten) EXPECT_THAT(written, Not(HasSubstr(text))) << c.name << "\n" << written;
    for (const char* part : c.log) EXPECT_THAT(log, HasSubstr(part)) << c.name << "\n" << log;
    EXPECT_THAT(trip.comparison.differences, IsEmpty()) << c.name << "\n" << written;
  }
}

// With unknown data kept as notes, an ordinance's status and a further address value are notes.
TEST(GedcomOtherPrograms, StatusAndFurtherAddressValuesKeptAsNotes) {
  TGedcomReadOptions options;
  // The opposite of the setting under which the cases above expect "dropped". The date below STAT
  // must go into the note along with its status and must not replace the 1950 of the ordinance.
  options.keepUnknownAsNotes = true;
  TReadResult read = ReadGedcomText(GedcomFile("OTHER", "0 @I1@ INDI\n1 BAPL\n2 DATE 1950\n2 STAT BIC\n3 DATE 1999\n"
                                                        "1 RESI\n2 EMAIL a@example.org\n2 EMAIL b@example.org\n"),
                                    options);
  const std::string dump = read.Dump();
  EXPECT_THAT(dump, HasSubstr("STAT BIC"));
  EXPECT_THAT(dump, HasSubstr("DATE 1999"));
  EXPECT_THAT(dump, HasSubstr("EMAIL b@example.org"));
  EXPECT_THAT(read.LogText(), HasSubstr("(line 7, in @I1@ INDI; kept as a note)"));
}

// Coordinates, media and ordinances as other programs write them: with a place name, with an
// empty PLAC, with MAP straight below the event, without hemisphere letters; a 5.5.1 medium
// with FORM below FILE, an inline medium, ordinance statuses. A save and a read give the same
// tree, and the saved file names no place the file did not name.
TEST(GedcomOtherPrograms, DialectsOfCoordinatesMediaAndOrdinancesSurviveASave) {
  struct Case {
    const char* name;
    std::string body;
    std::vector<const char*> written;
  };
  // Numbers without a letter take it from their sign: 52.52 becomes N52.52 and 13.405 becomes
  // E13.405. Birth and burial of the second case then have the same coordinates and share @L1@,
  // although one gives MAP below an empty PLAC and the other straight below the event. The last
  // event of the third case has no LONG line, and its latitude must survive alone.
  const Case cases[] = {
      {"5.5.1 with and without place names",
       "0 @I1@ INDI\n1 NAME Anna /Muster/\n1 BIRT\n2 DATE 1 JAN 1900\n2 PLAC Paris, France\n3 MAP\n4 LATI N48.8566\n"
       "4 LONG E2.3522\n1 DEAT\n2 DATE 1970\n2 PLAC\n3 MAP\n4 LATI N51.5074\n4 LONG W0.1278\n1 OBJE @O1@\n"
       "0 @O1@ OBJE\n1 FILE photos/anna.jpg\n2 FORM jpg\n3 TYPE photo\n2 TITL Anna 1920\n1 RIN 99\n",
       {"2 PLAC Paris, France\r\n3 MAP\r\n4 LATI N48.8566\r\n4 LONG E2.3522\r\n",
        "2 PLAC\r\n3 MAP\r\n4 LATI N51.5074\r\n4 LONG W0.1278\r\n", "1 TITL Anna 1920\r\n"}},
      {"MAP below the event, coordinates without letters",
       "0 @I1@ INDI\n1 NAME Karl /Berg/\n1 BIRT\n2 PLAC\n3 MAP\n4 LATI 52.52\n4 LONG 13.405\n1 BURI\n2 MAP\n"
       "3 LATI N52.52\n3 LONG E13.405\n1 CHR\n2 PLAC Berlin\n2 MAP\n3 LATI N52.52\n3 LONG E13.405\n",
       {"1 BIRT\r\n2 PLAC\r\n3 MAP\r\n4 LATI N52.52\r\n4 LONG E13.405\r\n3 _LOC @L1@\r\n",
        "1 BURI\r\n2 PLAC\r\n3 MAP\r\n4 LATI N52.52\r\n4 LONG E13.405\r\n3 _LOC @L1@\r\n", "2 PLAC Berlin\r\n"}},
      {"inline medium and an event with a latitude alone",
       "0 @I1@ INDI\n1 NAME Mia /Roth/\n1 OBJE\n2 FORM jpg\n2 FILE C:\\pics\\mia.jpg\n2 TITL Mia\n2 NOTE on it\n"
       "2 _PRIM Y\n1 EVEN\n2 TYPE Survey\n2 PLAC\n3 MAP\n4 LATI N10.5\n",
       {"1 FILE C:\\pics\\mia.jpg\r\n", "2 TYPE Survey\r\n2 PLAC\r\n3 MAP\r\n4 LATI N10.5\r\n3 _LOC"}},
      {"ordinances with statuses",
       "0 @I1@ INDI\n1 NAME Eli /Smith/\n1 BAPL\n2 DATE 5 MAY 1960\n2 TEMP SLAKE\n2 STAT CHILD\n1 ENDL\n"
       "2 STAT UNCLEARED\n1 FAMC @F1@\n0 @F1@ FAM\n1 CHIL @I1@\n1 SLGS\n2 STAT SUBMITTED\n2 TEMP LOGAN\n",
       {"1 BAPL\r\n2 DATE 5 MAY 1960\r\n2 TEMP SLAKE\r\n", "1 SLGS\r\n2 TEMP LOGAN\r\n"}},
  };
  for (const Case& c : cases) {
    TTrip trip = Trip(GedcomFile("OTHER", c.body));
    for (const char* line : c.written) EXPECT_THAT(trip.written, HasSubstr(line)) << c.name << "\n" << trip.written;
    // These prefixes would show a place named after its coordinates, such as "PLAC N52.52". They
    // would also match real names, so a new case must not use a place starting with N, S or E or a
    // person starting with N or S. "NAME E" cannot join the list because of Eli in the last case.
    for (const char* invented : {"PLAC N", "PLAC S", "PLAC E", "NAME N", "NAME S"})
      EXPECT_THAT(trip.written, Not(HasSubstr(invented))) << c.name;
    EXPECT_THAT(trip.comparison.differences, IsEmpty()) << c.name << "\n" << trip.written;
  }
}

// With unknown data kept as notes, what a medium record cannot hold becomes a note record of
// its own (a medium has no notes), an unknown ordinance status and call number medium become
// notes of their event and source; each is logged where it stood, and a save keeps the notes.
TEST(GedcomOtherPrograms, MediumLinesAndUnknownWordsKeptAsNotes) {
  TGedcomReadOptions options;
  // Trip reads with the default options, so this test goes through reading, writing and reading
  // again by itself.
  options.keepUnknownAsNotes = true;
  // In "CONC  wedding" the first blank separates tag and value and the second belongs to the
  // value, which gives "the wedding" once joined. The medium also points to @N1@, a note record
  // that exists in its own right.
  const std::string file = GedcomFile(
      "OTHER",
      "0 @M1@ OBJE\n1 FILE a.jpg\n1 NOTE Taken at the\n2 CONC  wedding\n2 CONT by Karl\n1 REFN X1\n2 TYPE shelf\n"
      "1 RIN 77\n1 NOTE @N1@\n0 @N1@ NOTE Own record\n0 @I1@ INDI\n1 OBJE @M1@\n1 ENDL\n2 STAT QUALIFIED\n"
      "0 @S1@ SOUR\n1 TITL Book\n1 REPO @R1@\n2 CALN 123\n3 MEDI Mikrofiche\n0 @R1@ REPO\n1 NAME Archive\n");
  TReadResult read = ReadGedcomText(file, options);
  const std::string log = read.LogText();
  for (const char* part : {"NOTE Taken at the (line 6, in @M1@ OBJE; kept as a note)",
                           "REFN X1 (line 9, in @M1@ OBJE; kept as a note)", "RIN 77 (line 11, in @M1@ OBJE; kept as a note)",
                           "NOTE @N1@ (line 12, in @M1@ OBJE; dropped)", "STAT QUALIFIED (line 17",
                           "MEDI Mikrofiche (line 22"})
    EXPECT_THAT(log, HasSubstr(part)) << log;
  FixedClock clock(Stamp(2026, 12, 14, 9, 5, 3));
  ScopedClock clockScope(clock);
  TGedcomWriteOptions writeOptions;
  writeOptions.newGUID = CountingGUIDs();
  const std::string written = WriteGEDCOMToString(*read.tree, "family.ged", writeOptions);
  // The leading blank in " NOTE\r\n" follows the identifier of the record, so these texts do not
  // depend on how the new notes are numbered. "2 NOTE @N" and "1 NOTE @N" likewise stop before the
  // number and show just that the ordinance and the source point to a note.
  for (const char* part : {" NOTE\r\n1 CONT Taken at the wedding\r\n1 CONT by Karl\r\n",
                           " NOTE\r\n1 CONT REFN X1\r\n1 CONT TYPE shelf\r\n", " NOTE\r\n1 CONT RIN 77\r\n",
                           " NOTE\r\n1 CONT Own record\r\n", "1 ENDL\r\n2 NOTE @N", "CONT STAT QUALIFIED\r\n",
                           "CONT MEDI Mikrofiche\r\n", "2 CALN 123\r\n1 NOTE @N"})
    EXPECT_THAT(written, HasSubstr(part)) << written;
  const std::string before = read.Dump();
  // The second read uses the same options as the first, so both trees were built by the same
  // rules.
  EXPECT_THAT(CompareRoundTripDumps(before, ReadGedcomText(written, options).Dump()).differences, IsEmpty());
}

// A person whose _UID is no GUID of this program keeps it as its only _UID.
TEST(GedcomOtherPrograms, OwnUidTextGetsNoSecondUid) {
  TTrip trip = Trip(GedcomFile("OTHER", "0 @I1@ INDI\n1 _UID A1B2C3D4E5F6G7H8\n0 @I2@ INDI\n1 NAME A /B/\n"));
  const std::string& written = trip.written;
  // Splits the saved text at the head of the second person. What comes before it is the header and
  // the first person, so each _UID can be assigned to its owner.
  const std::size_t second = written.find("0 @I2@");
  ASSERT_NE(second, std::string::npos);
  const std::string first = written.substr(0, second);
  EXPECT_THAT(first, HasSubstr("1 _UID A1B2C3D4E5F6G7H8\r\n"));
  // First and last occurrence are the same place, which means exactly one _UID, as the line above
  // has already found one.
  EXPECT_EQ(first.find("_UID"), first.rfind("_UID")) << first;
  EXPECT_THAT(written.substr(second), HasSubstr("1 _UID "));  // a person without one still gets one
}

// The header's lines before its CHAR line are read in the character set that line names.
TEST(GedcomOtherPrograms, HeaderLinesBeforeCharUseTheFilesCharacterSet) {
  const std::string file = "0 HEAD\n1 SOUR TEST\n2 CORP M\xE8uller Soft\n1 COPR \xC3 2001\n1 CHAR ANSEL\n"
                           "0 @I1@ INDI\n1 NAME A /B/\n0 TRLR\n";
  TReadResult read = ReadGedcomText(file);
  EXPECT_EQ(Windows1252::ToUtf8(read.tree->corporation), "M\xC3\xBCller Soft");
  EXPECT_THAT(read.LogText(), HasSubstr("\xC2\xA9 2001"));
  EXPECT_THAT(read.LogText(), Not(HasSubstr("\xC3\x83")));
}

// The log keeps its lines as text numbers, tag, value and line number: they read in the
// language in use when they are shown.
TEST(GedcomOtherPrograms, TheLogReadsInTheLanguageInUse) {
  TReadResult read = ReadGedcomText("0 HEAD\n1 SOUR TEST\n1 COPR \xC3 2001\n1 CHAR ANSEL\n0 @I1@ INDI\n1 NAME A /B/\n"
                                    "1 FAMS @F9@\n0 TRLR\n");
  // The language is changed after the read, and the same log is then asked for its text twice.
  // Text fixed at reading time would come out the same both times. English is loaded last and so
  // stays in force, which suits the English messages that the other tests expect.
  ASSERT_TRUE(LoadLanguageFile(LanguageGerman, {}));
  const std::string german = read.LogText();
  ASSERT_TRUE(LoadLanguageFile(LanguageEnglish, {}));
  const std::string english = read.LogText();
  EXPECT_THAT(english, HasSubstr("data of the file header that this program does not know: COPR \xC2\xA9 2001 (line 3, in HEAD; dropped)\n"));
  // The blank before the line end belongs to the message: each part of the list of counts is
  // expected to end with one.
  EXPECT_THAT(english, HasSubstr("links to records that are not in the file, not followed: 1 to families \n"));
  EXPECT_THAT(german, HasSubstr("Angabe im Kopf der Datei, die dieses Programm nicht kennt: COPR \xC2\xA9 2001 (Zeile 3, in HEAD; weggelassen)\n"));
  // The literal is split after \xBC because a hexadecimal escape takes in all hexadecimal digits
  // that follow, and "b" and "e" of the next word are such digits.
  EXPECT_THAT(german, HasSubstr("Verweise auf Datens\xC3\xA4tze, die nicht in der Datei stehen, nicht \xC3\xBC"
                                "bernommen: 1 auf Familien \n"));
}

// Without CHAR line, bytes that are not UTF-8 stay Windows-1252, and the log says so.
TEST(GedcomOtherPrograms, FileWithoutCharThatIsNoUtf8) {
  // In UTF-8 \xE9 opens a sequence of three bytes and must be followed by continuation bytes. An
  // "r" follows, so the text cannot be UTF-8, while in Windows-1252 the same byte is "é".
  TReadResult read = ReadGedcomText("0 HEAD\n0 @I1@ INDI\n1 NAME Anne /Chamb\xE9ry/\n0 TRLR\n");
  EXPECT_EQ(Windows1252::ToUtf8(read.tree->individuals.GetItem(0)->LastName()), "Chamb\xC3\xA9ry");
  EXPECT_THAT(read.LogText(), HasSubstr("the bytes were read as Windows-1252"));
}

}  // namespace
