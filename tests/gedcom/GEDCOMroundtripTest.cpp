// Written files read back: the kitchen sink gives the same bytes after a read and a second
// write, and every corpus file saves into a file that passes the independent check and keeps
// its persons' and families' names, dates and children.
#include "gedcom/GEDCOMfile.h"
#include "gedcom/GEDCOMwrite.h"
#include "WriterTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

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
  auto folder = std::filesystem::temp_directory_path() / "zelm-corpus-save";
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

TEST(GedcomSaveLock, RelockHoldsTheNewFileAndFreesTheOld) {
  FixedClock clock(EncodeDate(2026, 12, 14));
  ScopedClock clockScope(clock);
  auto folder = std::filesystem::temp_directory_path() / "zelm-save-lock";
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
