// The public GEDCOM files of other programs: each loads with sane counts.
#include "ReaderTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// The folder comes from a macro set by the build and may be absent, in which case the tests below
// skip themselves.
const std::filesystem::path CorpusFolder = std::filesystem::path(ZELM_CORPUS_DIR) / "gedcom";

std::string ReadBytes(const std::filesystem::path& path) {
  // Binary mode keeps line ends and encoding bytes as they are in the file.
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Level-0 records of a tag, counted on the raw bytes (any of the usual line ends; UTF-16 files
// are counted on their low bytes).
int CountRecords(std::string bytes, std::string_view tag) {
  // The text was passed by value, so the caller's bytes keep their zeros for the reader.
  std::erase(bytes, '\0');
  int count = 0;
  std::size_t start = 0;
  while (start < bytes.size()) {
    // A CR LF pair gives an extra empty line between the two characters, which matches nothing.
    std::size_t end = bytes.find_first_of("\r\n", start);
    if (end == std::string::npos) end = bytes.size();
    std::string_view line(bytes.data() + start, end - start);
    if (line.starts_with("0 @")) {
      // Starts behind the opening "@": in "0 @I1@ INDI" the closing one is at 5, and the rest, "
      // INDI", must equal the tag exactly.
      std::size_t close = line.find('@', 3);
      if (close != std::string_view::npos && line.substr(close + 1) == " " + std::string(tag)) ++count;
    }
    start = end + 1;
  }
  return count;
}

TEST(GedcomCorpus, EveryFileLoadsWithSaneCounts) {
  if (!std::filesystem::exists(CorpusFolder)) GTEST_SKIP() << "no corpus";
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(CorpusFolder)) {
    std::string bytes = ReadBytes(entry.path());
    TReadResult result = ReadGedcomText(bytes);
    ++files;
    EXPECT_TRUE(result.ok) << entry.path();
    // The reader may hold more persons than there are records, but families must match exactly.
    EXPECT_GE(result.tree->individuals.Count(), CountRecords(bytes, "INDI")) << entry.path();
    EXPECT_EQ(result.tree->families.Count(), CountRecords(bytes, "FAM")) << entry.path();
    // Loading alone must not mark the tree as changed.
    EXPECT_FALSE(result.tree->Modified()) << entry.path();
  }
  // An empty folder would pass the loop without checking anything.
  EXPECT_GE(files, 10);
}

TEST(GedcomCorpus, TortureTestFillsEveryRecordKind) {
  if (!std::filesystem::exists(CorpusFolder)) GTEST_SKIP() << "no corpus";
  for (const char* name : {"TGC55C.ged", "TGC551LF.ged"}) {
    TReadResult result = ReadGedcomText(ReadBytes(CorpusFolder / name));
    const TFamTree& tree = *result.tree;
    EXPECT_EQ(tree.submitters.Count(), 3) << name;
    EXPECT_GE(tree.repositories.Count(), 1) << name;
    TIndividual* joseph = nullptr;
    for (TIndividual* person : tree.individuals)
      if (person->FirstNames().starts_with("Joseph Tag") && person->LastName() == "Le Torture") joseph = person;  // SPFX Le
    // The checks below use the pointer, so a missing person must end the test.
    ASSERT_NE(joseph, nullptr) << name;
    EXPECT_GE(joseph->events.Count(), 20) << name;
    EXPECT_GE(joseph->GetMoreNameCount(), 1) << name;
    EXPECT_GE(joseph->NoteCount(), 1) << name;
    EXPECT_GE(joseph->CitationCount(), 1) << name;
    EXPECT_GE(joseph->MediaCount(), 1) << name;
    // The ANSEL special characters of the notes, where Windows-1252 has them.
    std::string dump = result.Dump();
    // The dump is UTF-8, so each special character is expected as two bytes.
    EXPECT_THAT(dump, ::testing::HasSubstr("A2 slash o - uppercase (\xC3\x98)"));
    EXPECT_THAT(dump, ::testing::HasSubstr("CO degree sign (\xC2\xB0)"));
    EXPECT_THAT(dump, ::testing::HasSubstr("B5 ligature ae - lowercase (\xC3\xA6)"));
  }
}

}  // namespace
