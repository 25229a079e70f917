// The program's wiring fills every entry of every table through which the windows reach one
// another; an empty entry in the wired program is reported, never passed over in silence.
#include "program/Wiring.h"

#include "app/EntryPoints.h"
#include "tests/model_qt/QtTestApplication.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The names of the entries of the table that are empty; the count of entries visited.
template <class Table>
void CollectEmpty(const Table& table, std::vector<std::string>& empty, int& visited) {
  int count = 0;
  table.ForEachEntry([&](const auto& entry) {
    ++count;
    if (!entry.Filled()) empty.emplace_back(entry.Name());
  });
  EXPECT_EQ(count, Table::EntryCount);
  visited += count;
}

std::vector<std::string> EmptyEntries(int& visited) {
  std::vector<std::string> empty;
  CollectEmpty(PersonEntryPoints(), empty, visited);
  CollectEmpty(ChartEntryPoints(), empty, visited);
  CollectEmpty(RecordEditorEntryPoints(), empty, visited);
  CollectEmpty(EventEntryPoints(), empty, visited);
  CollectEmpty(EditorEntryPoints(), empty, visited);
  CollectEmpty(DuplicateEntryPoints(), empty, visited);
  return empty;
}

class WiringTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestApplication();
    ConnectProgram();
  }
};

TEST_F(WiringTest, EveryEntryOfEveryTableIsFilled) {
  int visited = 0;
  const std::vector<std::string> empty = EmptyEntries(visited);
  std::string names;
  for (const std::string& name : empty) names += "\n  " + name;
  EXPECT_TRUE(empty.empty()) << "empty entries after the program's wiring:" << names;
  EXPECT_GT(visited, 30);
  EXPECT_TRUE(EntriesRequired());
}

TEST_F(WiringTest, AScopedReplacementPutsTheProgramsEntryBack) {
  auto& entry = EditorEntryPoints().SelectOrCreateSource;
  ASSERT_TRUE(entry.Filled());
  {
    TScopedEntry scoped(entry, [](QWidget*) { return static_cast<TSource*>(nullptr); });
    EXPECT_EQ(entry(nullptr), nullptr);
    {
      // Nested scopes unwind in order.
      TScopedEntry inner(entry, std::function<TSource*(QWidget*)>());
      EXPECT_FALSE(entry.Filled());
    }
    EXPECT_TRUE(entry.Filled());
    EXPECT_EQ(entry(nullptr), nullptr);
  }
  // The program's own function again: the source picker (not called here, it is modal).
  EXPECT_TRUE(entry.Filled());
}

#ifdef NDEBUG
TEST_F(WiringTest, AnEmptyEntryInTheProgramWritesOneLineNamingIt) {
  TScopedEntry emptied(EditorEntryPoints().RefillMediaWindow, std::function<void()>());
  testing::internal::CaptureStderr();
  const bool filled = static_cast<bool>(EditorEntryPoints().RefillMediaWindow);
  const std::string written = testing::internal::GetCapturedStderr();
  EXPECT_FALSE(filled);
  EXPECT_EQ(written, "zelm: the entry EditorEntryPoints().RefillMediaWindow is empty: its command does nothing\n");
}
#else
TEST_F(WiringTest, AnEmptyEntryInTheProgramAsserts) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  TScopedEntry emptied(EditorEntryPoints().RefillMediaWindow, std::function<void()>());
  EXPECT_DEATH((void)static_cast<bool>(EditorEntryPoints().RefillMediaWindow), "RefillMediaWindow is empty");
}
#endif

}  // namespace
