/*
 * Checks the GEDCOM writer from the outside in three stages: the formatting of single values, the
 * splitting of long or multi-line values into lines, and the bytes and files that a whole save
 * produces. Whole-tree tests take their records from KitchenSinkTest and compare the output with
 * golden files, then pass it through CheckGedcomFile. The save tests run against a real temporary
 * folder, with a file system that can be told to fail at one step and a lock that only keeps
 * notes. After each failed save they look at the folder's contents, the backup and the lock
 * together, because the writer must keep all three consistent.
 */
#include "gedcom/GEDCOMwrite.h"
#include "gedcom/GEDCOMwrite_Internal.h"
#include "WriterTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace writer_test;
using gedcom_write::NextPieceLength;

namespace {

// The expected text is the short decimal form, not the digits the float really holds: 48.8566f is
// about 48.856602 but must print as 48.8566. Small values must be written out, so 5e-05f gives
// 0.00005. Negative zero counts as positive and takes the second letter, which a test of the sign
// bit alone would get wrong.
TEST(GedcomWriteFormats, CoordinatesHaveTenDigitsAndNoExponent) {
  struct Case {
    float value;
    char negative, positive;
    const char* text;
  } cases[] = {
      {52.51f, 'S', 'N', "N52.51"},
      {-13.4f, 'S', 'N', "S13.4"},
      {-13.4f, 'W', 'E', "W13.4"},
      {48.8566f, 'S', 'N', "N48.8566"},
      {0.0f, 'S', 'N', "N0"},
      {-0.0f, 'W', 'E', "E0"},
      {180.0f, 'W', 'E', "E180"},
      {1e-7f, 'S', 'N', "N0.0000001"},
      {-0.0001f, 'W', 'E', "W0.0001"},
      {5e-05f, 'S', 'N', "N0.00005"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatGedcomCoordinate(c.negative, c.positive, c.value), c.text) << c.value;
}

TEST(GedcomWriteFormats, AmountsAndTimes) {
  EXPECT_EQ(FormatGedcomAmount(12.5), "12.50");
  // 0.125 is exact in binary and so a true tie between 0.12 and 0.13; the even digit wins.
  EXPECT_EQ(FormatGedcomAmount(0.125), "0.12");
  // A negative amount that rounds to zero must lose its minus sign as well.
  EXPECT_EQ(FormatGedcomAmount(-0.001), "0.00");
  // This amount is beyond the range of a 64-bit integer, so formatting through whole cents would
  // overflow.
  EXPECT_EQ(FormatGedcomAmount(1e20), "100000000000000000000.00");
  EXPECT_EQ(FormatGedcomTime(Stamp(2020, 1, 1, 9, 5, 3)), "09:05:03");
  // A fraction of a second is written with three digits, and only when there is one: 59.25 gives
  // 59.250, while the 3 above gives 03.
  EXPECT_EQ(FormatGedcomTime(Stamp(2020, 1, 1, 23, 59, 59.25)), "23:59:59.250");
  EXPECT_EQ(FormatGedcomTime(EncodeDate(2020, 1, 1)), "00:00:00");
}

TEST(GedcomWriteLines, PiecesNeverSplitNextToABlank) {
  std::string words;
  while (words.size() < 200) words += "abc de ";
  // The pattern is seven characters long, so a cut at 70 would follow a blank (index 69) and a cut
  // at 69 would precede it. The longest cut within 70 that touches no blank is 68, between the d
  // and the e.
  std::size_t length = NextPieceLength(words, 70, 245);
  EXPECT_LE(length, 70u);
  EXPECT_NE(words[length - 1], ' ');
  EXPECT_NE(words[length], ' ');
  // No place in the first 70: the piece grows.
  std::string run = "x" + std::string(100, ' ') + "yz";
  // The run has 103 characters. A cut after the x has a blank behind it and the cuts among the
  // blanks touch blanks too, so the first place that fits is 102, between y and z.
  EXPECT_EQ(NextPieceLength(run, 70, 245), run.size() - 1);
  std::string longer = "x" + std::string(300, ' ') + "yz";
  // Here the first fitting place would be 302, past the hard limit, so the limit wins although the
  // piece then ends in a blank.
  EXPECT_EQ(NextPieceLength(longer, 70, 245), 245u);
  EXPECT_EQ(NextPieceLength("short", 70, 245), 5u);
}

TEST(GedcomWriteLines, TextGoesOnInConcAndContLines) {
  gedcom_write::TGedcomLineWriter out;
  std::string line(150, 'a');
  // The 150 characters split into 70, 70 and 10. A line break inside one list entry counts like a
  // new entry, so x and y get a CONT line each, and an empty entry still gets its CONT line with
  // the blank after the tag.
  out.Text(1, "TEXT", {line, "", "x\r\ny", line});
  // CONC pieces of the first line stand below it; those of a CONT line beside it.
  std::string a70(70, 'a');
  EXPECT_EQ(out.Buffer(), "1 TEXT " + a70 + "\r\n2 CONC " + a70 + "\r\n2 CONC " + std::string(10, 'a') +
                              "\r\n2 CONT \r\n2 CONT x\r\n2 CONT y\r\n2 CONT " + a70 + "\r\n2 CONC " + a70 +
                              "\r\n2 CONC " + std::string(10, 'a') + "\r\n");
  gedcom_write::TGedcomLineWriter single;
  // Writes nothing to the buffer; it names the record that later cut values are reported under, so
  // it has to come before the lines.
  single.SetRecord("@S1@");
  // A value goes on in CONT lines at its line breaks and in CONC lines where it is too long;
  // only a value that GEDCOM does not let continue is cut and reported.
  single.Line(1, "ABBR", "one\r\ntwo\nthree");
  // A single value is split only at 245 characters, not at 70 as in Text: 300 gives 245 and 55.
  single.Line(1, "ABBR", std::string(300, 'b'));
  // The line break, two characters here, turns into one blank, and this does not count as a cut.
  single.Line(1, "PLAC", "Ulm\r\nDonau");
  // The value has 302 characters with its brackets. The first 245 stay, which are the opening
  // bracket and 244 letters, so the closing bracket is lost.
  single.Line(2, "DATE", "(" + std::string(300, 'd') + ")");
  EXPECT_EQ(single.Buffer(), "1 ABBR one\r\n2 CONT two\r\n2 CONT three\r\n1 ABBR " + std::string(245, 'b') +
                                 "\r\n2 CONC " + std::string(55, 'b') + "\r\n1 PLAC Ulm Donau\r\n2 DATE (" +
                                 std::string(244, 'd') + "\r\n");
  EXPECT_THAT(single.CutValues(), ::testing::ElementsAre(TGedcomCutValue{"@S1@", "DATE"}));
}

class GedcomWriteTest : public KitchenSinkTest {
 protected:
  // The file name is fixed so that the result can be compared byte for byte; cut may stay null
  // when the list of shortened values is of no interest.
  std::string Write(const TGedcomWriteOptions& options, std::vector<TGedcomCutValue>* cut = nullptr) {
    return WriteGEDCOMToString(tree_, "family.ged", options, cut);
  }
};

TEST_F(GedcomWriteTest, KitchenSinkMatchesItsGoldenFile) {
  std::vector<TGedcomCutValue> cut;
  std::string bytes = Write(Options(), &cut);
  ExpectGolden(bytes, "kitchen-sink.ged");
  EXPECT_THAT(CheckGedcomFile(bytes), ::testing::IsEmpty());
  EXPECT_THAT(cut, ::testing::IsEmpty()) << "the long abbreviation goes on in a CONC line";
  // The identifiers stay in the records.
  EXPECT_EQ(note_->identifier, "@N1@");
  EXPECT_EQ(temporaryNote_->identifier, "@N2@");
  EXPECT_EQ(picture_->identifier, "@O1@");
  EXPECT_EQ(temporaryMedium_->identifier, "@TEMPORARY@");
  EXPECT_EQ(link_->identifier, "@O3@");
  // Stops the test here if there is no record, since the next line dereferences it.
  ASSERT_TRUE(stranger_->loadRecord);
  EXPECT_EQ(stranger_->loadRecord->identifier, "@I4@");
  EXPECT_TRUE(berlin_->written);
  EXPECT_FALSE(unused_->written);
  // A second save under the same clock gives the same bytes.
  EXPECT_EQ(Write(Options()), bytes);
}

TEST_F(GedcomWriteTest, PrivacyVariantsMatchTheirGoldenFiles) {
  struct Variant {
    const char* name;
    bool marked, hideLiving, givenNames, furtherNames, mediaPath;
  } variants[] = {
      {"kitchen-sink-marked.ged", true, false, false, true, false},
      {"kitchen-sink-hide-living.ged", true, true, false, true, false},
      {"kitchen-sink-given-names.ged", true, true, true, true, false},
      {"kitchen-sink-no-further-names.ged", false, false, false, false, false},
      {"kitchen-sink-media-path.ged", false, false, false, true, true},
  };
  MarkSome();
  // MarkSome leaves Anna out, as the marked export test below relies on; these variants need her
  // in the file.
  anna_->exportMark = true;
  for (const Variant& v : variants) {
    // Options start afresh for each variant, but the tree and its marks are shared, so a variant
    // also shows that the saves before it did not disturb the tree.
    TGedcomWriteOptions options = Options();
    // With allRecords set the whole tree is wanted even though some records carry marks.
    options.allRecords = !v.marked;
    options.hideLiving = v.hideLiving;
    options.givenNamesOfLiving = v.givenNames;
    options.furtherNames = v.furtherNames;
    options.alternativeMediaPath = v.mediaPath;
    std::string bytes = Write(options);
    ExpectGolden(bytes, v.name);
    EXPECT_THAT(CheckGedcomFile(bytes), ::testing::IsEmpty()) << v.name;
  }
}

TEST_F(GedcomWriteTest, MarkedExportLeavesOutEverythingUnmarked) {
  MarkSome();
  TGedcomWriteOptions options = Options();
  options.allRecords = false;
  std::string bytes = Write(options);
  EXPECT_THAT(CheckGedcomFile(bytes), ::testing::IsEmpty());
  // Anna and the stranger are not written, nor any line pointing to them.
  EXPECT_EQ(bytes.find("Anna"), std::string::npos);
  EXPECT_EQ(bytes.find("Fremd"), std::string::npos);
  // Searching for the bare identifier finds the record's own first line as well as pointers to it
  // from other records.
  EXPECT_EQ(bytes.find("@I4@"), std::string::npos);
  EXPECT_EQ(anna_->loadRecord, nullptr);
  EXPECT_EQ(bytes.find("Erika"), std::string::npos);
  EXPECT_EQ(bytes.find("Fremder"), std::string::npos);
  // The searches above would also succeed on an empty file; this one proves that marked records
  // were written.
  EXPECT_NE(bytes.find("Ohne Bezug"), std::string::npos);
}

// ---------------------------------------------------------------------------------------
// The save sequence

// The real file system, with one chosen operation failing.
class FailingFileSystem final : public IGedcomFileSystem {
 public:
  enum Operation { None, FailCreate, FailWrite, FailSync, FailRename, FailLink };
  Operation failing = None;
  // Only Rename counts its calls against this; the other operations fail on each call while they
  // are chosen.
  int failAt = 1;  // the n-th call of that operation fails
  int renames = 0;

  // Wraps the real temporary file and asks the owner at each call whether to fail, so the owner
  // must outlive it.
  class File final : public IGedcomOutputFile {
   public:
    File(std::unique_ptr<IGedcomOutputFile> inner, FailingFileSystem& owner) : inner_(std::move(inner)), owner_(owner) {}
    const std::filesystem::path& Path() const override { return inner_->Path(); }
    void Write(std::string_view bytes) override {
      // Thrown before the inner file is touched, so none of these bytes reach it.
      if (owner_.failing == FailingFileSystem::FailWrite) throw EInOutError("write failed", 5);
      inner_->Write(bytes);
    }
    void SyncAndClose() override {
      if (owner_.failing == FailingFileSystem::FailSync) throw EInOutError("sync failed", 5);
      inner_->SyncAndClose();
    }

   private:
    std::unique_ptr<IGedcomOutputFile> inner_;
    FailingFileSystem& owner_;
  };

  std::unique_ptr<IGedcomOutputFile> CreateTemporary(const std::filesystem::path& target) override {
    if (failing == FailCreate) throw EInOutError("create failed", 28);
    return std::make_unique<File>(SystemGedcomFileSystem().CreateTemporary(target), *this);
  }
  bool Exists(const std::filesystem::path& path) override { return SystemGedcomFileSystem().Exists(path); }
  void Rename(const std::filesystem::path& from, const std::filesystem::path& to) override {
    // The counter moves only while FailRename is chosen, because the first condition is tested
    // first. It is not reset, so a new count needs a new object.
    if (failing == FailRename && ++renames == failAt) throw EInOutError("rename failed", 5);
    SystemGedcomFileSystem().Rename(from, to);
  }
  void LinkOrCopy(const std::filesystem::path& from, const std::filesystem::path& to) override {
    if (failing == FailLink) throw EInOutError("link failed", 5);
    SystemGedcomFileSystem().LinkOrCopy(from, to);
  }
  // Remove and SyncFolder are noexcept: an error thrown from them would end the program, so they
  // have no failing variant.
  void Remove(const std::filesystem::path& path) noexcept override { SystemGedcomFileSystem().Remove(path); }
  void SyncFolder(const std::filesystem::path& folder) noexcept override { SystemGedcomFileSystem().SyncFolder(folder); }
};

// A lock that records what the writer asks of it.
class RecordingLock final : public IGedcomFileLock {
 public:
  std::filesystem::path held;
  int releases = 0;
  bool IsHeldOn(const std::filesystem::path& file) const override {
    // Compares resolved paths, not file identity: a lock on family.ged still counts as held after
    // another file has taken that name. The weak form also accepts paths that do not exist yet.
    return !held.empty() && std::filesystem::weakly_canonical(file) == std::filesystem::weakly_canonical(held);
  }
  void Release() override {
    held.clear();
    ++releases;
  }
  bool Take(const std::filesystem::path& file) override {
    // Replaces whatever was held without counting a release, so a test sees a missing Release in
    // the counter.
    held = file;
    return true;
  }
};

class GedcomSaveTest : public KitchenSinkTest {
 protected:
  GedcomSaveTest() {
    folder_ = std::filesystem::temp_directory_path() /
              ("zelm-save-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A run that was broken off may have left files here, which would upset the exact listings
    // from Names.
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    file_ = folder_ / "family.ged";
    backup_ = folder_ / "family.ged.backup";
  }
  ~GedcomSaveTest() override { std::filesystem::remove_all(folder_); }

  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder_)) names.push_back(entry.path().filename());
    // The directory iterator gives no particular order. Any temporary file left over appears in
    // this list too.
    std::sort(names.begin(), names.end());
    return names;
  }

  std::filesystem::path folder_, file_, backup_;
};

TEST_F(GedcomSaveTest, TwoSavesLeaveTheFirstInTheBackup) {
  TGedcomWriteOptions options = Options();
  WriteGEDCOM(tree_, file_, options);
  // Read before the second save, which moves these bytes to the backup name.
  std::string first = ReadAll(file_);
  EXPECT_NE(first.find("1 FILE family.ged\r\n"), std::string::npos);
  // Makes the two saves differ, so that the backup can be told from the new file.
  johann_->SetLastName("Neu");
  WriteGEDCOM(tree_, file_, options);
  EXPECT_EQ(ReadAll(backup_), first);
  EXPECT_NE(ReadAll(file_).find("Johann _Georg_ /Neu/"), std::string::npos);
  EXPECT_THAT(Names(), ::testing::ElementsAre("family.ged", "family.ged.backup"));
}

TEST_F(GedcomSaveTest, EveryFailureLeavesTheFileAndABackup) {
  std::ofstream(file_, std::ios::binary) << "current";
  std::ofstream(backup_, std::ios::binary) << "older";
  // The older backup stays until the file as it is replaces it (the first rename); a failure
  // after that leaves the file and its second name as the backup.
  struct Case {
    FailingFileSystem::Operation operation;
    int at;
    const char* backup;
  } cases[] = {{FailingFileSystem::FailCreate, 1, "older"}, {FailingFileSystem::FailWrite, 1, "older"},
               {FailingFileSystem::FailSync, 1, "older"},   {FailingFileSystem::FailLink, 1, "older"},
               {FailingFileSystem::FailRename, 1, "older"}, {FailingFileSystem::FailRename, 2, "current"}};
  for (const Case& c : cases) {
    // A new file: the backup may be a second name of the family file.
    std::filesystem::remove(backup_);
    std::ofstream(backup_, std::ios::binary) << "older";
    FailingFileSystem files;
    files.failing = c.operation;
    // With 2, the first rename passes and makes the current file the backup; the second, which
    // would put the new file in place, throws.
    files.failAt = c.at;
    RecordingLock lock;
    lock.held = file_;
    TGedcomWriteOptions options = Options();
    options.fileSystem = &files;
    options.lock = &lock;
    options.relock = true;
    EXPECT_THROW(WriteGEDCOM(tree_, file_, options), EInOutError) << c.operation << " " << c.at;
    EXPECT_EQ(ReadAll(file_), "current") << c.operation << " " << c.at;
    EXPECT_EQ(ReadAll(backup_), c.backup) << c.operation << " " << c.at;
    EXPECT_THAT(Names(), ::testing::ElementsAre("family.ged", "family.ged.backup"));
    // Even a failure at the second rename finds the lock untouched, so it may be given up only
    // after the new file is in place.
    EXPECT_EQ(lock.releases, 0);
    EXPECT_TRUE(lock.IsHeldOn(file_));
  }
}

TEST_F(GedcomSaveTest, FirstSaveWithoutBackupAndRelock) {
  FailingFileSystem files;
  RecordingLock lock;
  TGedcomWriteOptions options = Options();
  options.fileSystem = &files;
  options.lock = &lock;
  options.relock = true;
  // A failed first save leaves nothing behind.
  files.failing = FailingFileSystem::FailRename;
  EXPECT_THROW(WriteGEDCOM(tree_, file_, options), EInOutError);
  EXPECT_THAT(Names(), ::testing::IsEmpty());
  files.failing = FailingFileSystem::None;
  WriteGEDCOM(tree_, file_, options);
  EXPECT_THAT(Names(), ::testing::ElementsAre("family.ged"));
  EXPECT_TRUE(lock.IsHeldOn(file_));
  // Nothing was held before, so the lock was taken without a release.
  EXPECT_EQ(lock.releases, 0);
  WriteGEDCOM(tree_, file_, options);
  // The lock held on the old file (now the backup) was given up for the new one.
  EXPECT_EQ(lock.releases, 1);
  EXPECT_TRUE(lock.IsHeldOn(file_));
  EXPECT_THAT(Names(), ::testing::ElementsAre("family.ged", "family.ged.backup"));
}

}  // namespace
