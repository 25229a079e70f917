// Written files read back: the kitchen sink gives the same bytes after a read and a second
// write, and every corpus file saves into a file that passes the independent check and keeps
// its persons' and families' names, dates and children.
#include "gedcom/GEDCOMfile.h"
#include "gedcom/GEDCOMwrite.h"
#include "WriterTestSupport.h"
#include "model/TextRoutines.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <regex>

#include <unistd.h>
#include <set>

using namespace writer_test;

namespace {

bool ReadInto(TFamTree& tree, AnsiView bytes) {
  TGedcomReadOptions options;
  options.keepUnknownAsNotes = false;
  TGedcomReader reader(tree, options);
  bool ok = reader.ReadBytes(bytes);
  EXPECT_EQ(reader.Log().HighestLevel(), 0) << "our own file reads without warnings";
  return ok;
}

class GedcomRoundTripTest : public KitchenSinkTest {};

TEST_F(GedcomRoundTripTest, KitchenSinkWritesTheSameBytesAfterARead) {
  // A medium made on the fly is not written, so the next media would move up a place.
  tree_.RemoveMediumEverywhere(temporaryMedium_);
  std::string first = WriteGEDCOMToString(tree_, "family.ged", Options());
  TFamTree copy;
  ASSERT_TRUE(ReadInto(copy, first));
  TGedcomWriteOptions options = Options();
  std::string second = WriteGEDCOMToString(copy, "family.ged", options);
  if (second != first) {
    std::ofstream("/tmp/zelm-rt-first.ged", std::ios::binary) << first;
    std::ofstream("/tmp/zelm-rt-second.ged", std::ios::binary) << second;
  }
  EXPECT_TRUE(second == first) << "see /tmp/zelm-rt-first.ged and /tmp/zelm-rt-second.ged";
}

TEST_F(GedcomRoundTripTest, MarkedExportReadsBack) {
  MarkSome();
  TGedcomWriteOptions options = Options();
  options.allRecords = false;
  options.hideLiving = true;
  std::string first = WriteGEDCOMToString(tree_, "family.ged", options);
  TFamTree copy;
  ASSERT_TRUE(ReadInto(copy, first));
  EXPECT_EQ(copy.individuals.Count(), 3);
  EXPECT_EQ(copy.families.Count(), 2);
  EXPECT_EQ(copy.individuals.GetItem(2)->LastName(), "Jung");
  EXPECT_EQ(copy.individuals.GetItem(2)->FirstNames(), "");
}

// Names, dates and children of every person and family, by list position.
std::vector<std::string> Essentials(const TFamTree& tree) {
  std::vector<std::string> lines;
  for (const TIndividual* person : tree.individuals) {
    std::string line = person->FirstNames() + "/" + person->LastName();
    // The end of a load sorts events by date, which leaves undated ones where they come.
    std::vector<std::string> dates;
    for (const TEvent* event : person->events) dates.push_back(FormatGedcomDate(event->date));
    std::sort(dates.begin(), dates.end());
    for (const std::string& date : dates) line += " " + date;
    lines.push_back(line);
  }
  for (const TFamily* family : tree.families) {
    std::string line = "family " + std::to_string(tree.individuals.IndexOf(family->husband)) + " " +
                       std::to_string(tree.individuals.IndexOf(family->wife));
    for (int i = 0; i < family->children.GetCount(); ++i)
      line += " " + std::to_string(tree.individuals.IndexOf(family->children.GetChild(i)));
    for (const TEvent* event : family->events) line += " " + FormatGedcomDate(event->date);
    lines.push_back(line);
  }
  return lines;
}

TEST(GedcomCorpusSave, EveryCorpusFileSavesIntoACheckedFile) {
  std::filesystem::path corpus = std::filesystem::path(ZELM_CORPUS_DIR) / "gedcom";
  if (!std::filesystem::exists(corpus)) GTEST_SKIP() << "no corpus";
  FixedClock clock(EncodeDate(2026, 12, 14));
  ScopedClock clockScope(clock);
  auto folder = std::filesystem::temp_directory_path() / ("zelm-corpus-save-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
    SCOPED_TRACE(entry.path().filename().string());
    TFamTree tree;
    TGedcomReadOptions readOptions;
    readOptions.keepUnknownAsNotes = false;
    ASSERT_TRUE(TGedcomReader(tree, readOptions).ReadFile(entry.path()));
    auto target = folder / entry.path().filename();
    TGedcomWriteOptions options;
    options.newGUID = CountingGUIDs();
    WriteGEDCOM(tree, target, options);
    std::string bytes = ReadAll(target);
    EXPECT_THAT(CheckGedcomFile(bytes), ::testing::IsEmpty());
    TFamTree copy;
    ASSERT_TRUE(TGedcomReader(copy, readOptions).ReadFile(target));
    EXPECT_EQ(Essentials(copy), Essentials(tree));
  }
  std::filesystem::remove_all(folder);
}

// ---- The source file itself, read line by line without the reader

// What the source file says of one person or family.
struct TSourceRecord {
  std::string name;                  // the first NAME value of a person
  std::vector<std::string> prefixes; // the SPFX values below it
  std::vector<std::string> dates;    // the DATE values of its events
  std::vector<std::string> children; // the CHIL identifiers of a family
  std::string husband, wife;
};

struct TSourceFile {
  std::vector<std::string> personIds, familyIds;
  std::map<std::string, TSourceRecord> records;
};

// The lines of the file as bytes (UTF-16 read on its low bytes; the characters beyond ASCII
// are left out of the comparison below).
TSourceFile ReadSourceFile(std::string bytes) {
  std::erase(bytes, '\0');
  TSourceFile file;
  TSourceRecord* record = nullptr;
  std::string levelOneTag;
  bool inFirstName = false;
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find_first_of("\r\n", start);
    if (end == std::string::npos) end = bytes.size();
    std::string line = bytes.substr(start, end - start);
    start = end + 1;
    std::size_t at = line.find_first_not_of(" \t");
    if (at == std::string::npos || !std::isdigit(static_cast<unsigned char>(line[at]))) continue;
    std::size_t blank = line.find(' ', at);
    if (blank == std::string::npos) continue;
    int level = std::atoi(line.c_str() + at);
    std::size_t tagStart = line.find_first_not_of(' ', blank);
    if (tagStart == std::string::npos) continue;
    std::size_t tagEnd = line.find(' ', tagStart);
    std::string tag = line.substr(tagStart, tagEnd == std::string::npos ? std::string::npos : tagEnd - tagStart);
    std::string value = tagEnd == std::string::npos ? "" : line.substr(tagEnd + 1);
    if (level == 0) {
      record = nullptr;
      std::string kind = value.substr(0, value.find(' '));
      if (tag.starts_with("@") && (kind == "INDI" || kind == "FAM")) {
        (kind == "INDI" ? file.personIds : file.familyIds).push_back(tag);
        record = &file.records[tag];
      }
      continue;
    }
    if (!record) continue;
    if (level == 1) {
      levelOneTag = tag;
      inFirstName = false;
      if (tag == "NAME" && record->name.empty() && !value.empty()) {
        record->name = value;
        inFirstName = true;
      }
      if (tag == "CHIL") record->children.push_back(TrimText(value));
      if (tag == "HUSB") record->husband = TrimText(value);
      if (tag == "WIFE") record->wife = TrimText(value);
    } else if (level == 2) {
      if (tag == "SPFX" && inFirstName) record->prefixes.push_back(value);
      if (tag == "DATE" && EventTagIndex(levelOneTag) != 0) record->dates.push_back(TrimText(value));
    }
  }
  return file;
}

// The words of a name made of ASCII letters and digits only: a word next to any other byte
// (a character that another character set writes differently) is left out.
std::multiset<std::string> AsciiWords(const std::string& text) {
  std::multiset<std::string> words;
  auto plain = [](unsigned char c) { return std::isalnum(c) && c < 0x80; };
  auto foreign = [](unsigned char c) { return c >= 0x80 || c < 0x20 || c == '?'; };
  std::size_t i = 0;
  while (i < text.size()) {
    if (!plain(static_cast<unsigned char>(text[i]))) {
      ++i;
      continue;
    }
    std::size_t j = i;
    while (j < text.size() && plain(static_cast<unsigned char>(text[j]))) ++j;
    bool before = i > 0 && foreign(static_cast<unsigned char>(text[i - 1]));
    bool after = j < text.size() && foreign(static_cast<unsigned char>(text[j]));
    if (!before && !after) words.insert(text.substr(i, j - i));
    i = j;
  }
  return words;
}

// A date value in the writer's spelling, with the normalisations that lose nothing: upper
// case, single blanks, no leading zeros, no calendar escapes (the writer names the calendar
// that a Hebrew or French month word gives, and leaves out the Gregorian one), a question
// mark as ABT.
std::string CanonicalDate(std::string text) {
  for (char& c : text) c = UpperCaseChar(c);
  for (auto at = text.find("@#D"); at != std::string::npos; at = text.find("@#D")) {
    auto close = text.find('@', at + 3);
    text.erase(at, close == std::string::npos ? std::string::npos : close + 1 - at);
  }
  bool question = text.find('(') == std::string::npos && text.find('?') != std::string::npos;
  if (question) std::erase(text, '?');
  std::string out;
  bool digitRun = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == ' ' || c == '\t') {
      if (!out.empty() && out.back() != ' ') out += ' ';
      digitRun = false;
      continue;
    }
    bool digit = c >= '0' && c <= '9';
    bool wordStart = out.empty() || out.back() == ' ';
    if (digit && !digitRun && wordStart && c == '0' && i + 1 < text.size() && text[i + 1] >= '0' && text[i + 1] <= '9')
      continue;
    digitRun = digit;
    out += c;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  // A dual year written whole (1699/1700) is written by the last two digits (1699/00).
  static const std::regex wholeDualYear("([0-9]{3,4})/[0-9]{1,2}([0-9]{2})");
  out = std::regex_replace(out, wholeDualYear, "$1/$2");
  return question ? "ABT " + out : out;
}

// True when the tree keeps the source date: the same date in the writer's spelling, or the
// whole text as the date's phrase.
bool KeepsDate(const std::string& source, const TDate& date) {
  if (!date.phrase.empty() && date.phrase == source) return true;
  return CanonicalDate(FormatGedcomDate(date)) == CanonicalDate(source);
}

// Compares a loaded tree with its source file: every person's name words (with its surname
// prefixes), every date of its events, every child of every family (except a partner of the
// family, whom the reader refuses as child), by the order of the records.
void ExpectTreeKeepsSource(const TFamTree& tree, const TSourceFile& source, const std::string& what) {
  ASSERT_GE(tree.individuals.Count(), static_cast<int>(source.personIds.size())) << what;
  ASSERT_EQ(tree.families.Count(), static_cast<int>(source.familyIds.size())) << what;
  std::map<std::string, const TIndividual*> persons;
  for (std::size_t i = 0; i < source.personIds.size(); ++i) {
    const TIndividual* person = tree.individuals.GetItem(static_cast<int>(i));
    const TSourceRecord& record = source.records.at(source.personIds[i]);
    persons[source.personIds[i]] = person;
    std::string name = record.name;
    for (const std::string& prefix : record.prefixes) name += " " + prefix;
    EXPECT_EQ(AsciiWords(person->FirstNames() + " " + person->LastName()), AsciiWords(name))
        << what << " " << source.personIds[i] << " " << record.name;
    std::vector<const TDate*> dates;
    for (const TEvent* event : person->events) dates.push_back(&event->date);
    for (const std::string& text : record.dates) {
      auto found = std::find_if(dates.begin(), dates.end(), [&](const TDate* date) { return KeepsDate(text, *date); });
      EXPECT_TRUE(found != dates.end()) << what << " " << source.personIds[i] << " DATE " << text << " in "
                                        << person->GetListName();
      if (found != dates.end()) dates.erase(found);
    }
  }
  for (std::size_t i = 0; i < source.familyIds.size(); ++i) {
    const TFamily* family = tree.families.GetItem(static_cast<int>(i));
    const TSourceRecord& record = source.records.at(source.familyIds[i]);
    for (const std::string& child : record.children) {
      auto person = persons.find(child);
      if (person == persons.end() || child == record.husband || child == record.wife) continue;
      EXPECT_GE(family->children.IndexOf(person->second), 0) << what << " " << source.familyIds[i] << " CHIL " << child;
    }
    std::vector<const TDate*> dates;
    for (const TEvent* event : family->events) dates.push_back(&event->date);
    for (const std::string& text : record.dates) {
      auto found = std::find_if(dates.begin(), dates.end(), [&](const TDate* date) { return KeepsDate(text, *date); });
      EXPECT_TRUE(found != dates.end()) << what << " " << source.familyIds[i] << " DATE " << text;
      if (found != dates.end()) dates.erase(found);
    }
  }
}

// Every corpus file, read and also saved and read again, keeps what its own lines say of its
// persons and families. The normalisations allowed, since they lose nothing:
// - names are compared by their words of ASCII letters and digits, so blanks, the slashes,
//   call-name marks (an unpaired "_" becoming a blank) and the spelling of other characters in
//   other character sets do not count; a surname prefix (SPFX) joins the surname;
// - dates: upper case, single blanks, no leading zeros ("01 JAN" is "1 JAN"), calendar escapes
//   (written where the month word names the calendar), a dual year written whole ("1699/1700")
//   is written "1699/00", "?" is ABT; a text that is no date is kept whole as the phrase;
// - children: a partner of a family is never its child (the reader refuses that link), and a
//   family may gain a child that only the child's FAMC line names.
TEST(GedcomCorpusSave, EveryCorpusFileKeepsTheNamesDatesAndChildrenOfItsSource) {
  std::filesystem::path corpus = std::filesystem::path(ZELM_CORPUS_DIR) / "gedcom";
  if (!std::filesystem::exists(corpus)) GTEST_SKIP() << "no corpus";
  FixedClock clock(EncodeDate(2026, 12, 14));
  ScopedClock clockScope(clock);
  for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
    const std::string name = entry.path().filename().string();
    SCOPED_TRACE(name);
    TSourceFile source = ReadSourceFile(ReadAll(entry.path()));
    TFamTree tree;
    TGedcomReadOptions readOptions;
    readOptions.keepUnknownAsNotes = false;
    ASSERT_TRUE(TGedcomReader(tree, readOptions).ReadFile(entry.path()));
    ExpectTreeKeepsSource(tree, source, "read");
    TGedcomWriteOptions options;
    options.newGUID = CountingGUIDs();
    AnsiString written = WriteGEDCOMToString(tree, name, options);
    TFamTree copy;
    ASSERT_TRUE(TGedcomReader(copy, readOptions).ReadBytes(written));
    ExpectTreeKeepsSource(copy, source, "saved and read again");
  }
}

TEST(GedcomSaveLock, RelockHoldsTheNewFileAndFreesTheOld) {
  FixedClock clock(EncodeDate(2026, 12, 14));
  ScopedClock clockScope(clock);
  auto folder = std::filesystem::temp_directory_path() / ("zelm-save-lock-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  auto file = folder / "family.ged";
  TFamTree tree;
  TGedcomWriteOptions options;
  options.relock = true;
  WriteGEDCOM(tree, file, options);
  EXPECT_TRUE(IsGEDCOMFileLocked());
  EXPECT_EQ(TGedcomFileLock::TryLock(file), nullptr) << "a second lock on the saved file fails";
  WriteGEDCOM(tree, file, options);
  EXPECT_EQ(TGedcomFileLock::TryLock(file), nullptr);
  // The lock of the first file, now the backup, is given up.
  EXPECT_NE(TGedcomFileLock::TryLock(folder / "family.ged.backup"), nullptr);
  UnlockGEDCOMFile();
  EXPECT_NE(TGedcomFileLock::TryLock(file), nullptr);
  std::filesystem::remove_all(folder);
}

}  // namespace
