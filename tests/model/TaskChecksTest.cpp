/*
 * Checks the rules that compare two dates: the sentences describing them, the changes an editor
 * makes to them, and their storage in the settings. A rule holds two date codes and a span in
 * years, months and days; the sign of the span chooses the direction of the sentence, and Severe
 * chooses between "must" and "normally happens". An edit marks the list as changed, and only a
 * marked list is saved. The sentences depend on the language loaded last, which the tests share,
 * so tests that switch it end with English.
 */
#include "model/FileIO.h"
#include "model/GEDCOMclasses_Lists.h"
#include "model/Language.h"
#include "model/RegistryFuncs.h"
#include "model/TaskChecks.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>

namespace fs = std::filesystem;

namespace {

// ID, kind and texts keep their defaults. The date codes are cut to 8 bits, so a test can use a
// code outside the table, such as 200, but none above 255.
TTaskCheck Check(int date1, int date2, int years, int months, int days, bool severe) {
  TTaskCheck check;
  check.Date1 = static_cast<std::uint8_t>(date1);
  check.Date2 = static_cast<std::uint8_t>(date2);
  check.AddY = years;
  check.AddM = months;
  check.AddD = days;
  check.Severe = severe;
  return check;
}

TTaskCheckList ListOf(const TTaskCheck& check) { return TTaskCheckList({check}); }

}  // namespace

// Expects English without loading it, and so depends on other tests restoring it.
TEST(TaskChecks, BuiltInChecksDescribeThemselves) {
  struct Row {
    int id;
    const char* plain;
    const char* linked;
  };
  // The link names follow the fields, not the word order: in check 1000 Date1 is the birth and
  // Date2 the death, and the sentence begins with Date2. Only the plain form carries the %MOTHER%
  // and %FATHER% placeholders.
  const Row rows[] = {
      {1000, "Death must be after Birth", "<A HREF=\"DATE2\">Death</A> must be after <A HREF=\"DATE1\">Birth</A>"},
      {1001, "Earliest Recorded Date must be after Birth",
       "<A HREF=\"DATE2\">Earliest Recorded Date</A> must be after <A HREF=\"DATE1\">Birth</A>"},
      {1002, "Earliest Recorded Date must be after Mother's Birth (%MOTHER%)",
       "<A HREF=\"DATE2\">Earliest Recorded Date</A> must be after <A HREF=\"DATE1\">Mother's Birth</A>"},
      {1003, "Mother's Death (%MOTHER%) must be after Birth",
       "<A HREF=\"DATE2\">Mother's Death</A> must be after <A HREF=\"DATE1\">Birth</A>"},
      {1004, "Earliest Recorded Date must be after Father's Birth (%FATHER%)",
       "<A HREF=\"DATE2\">Earliest Recorded Date</A> must be after <A HREF=\"DATE1\">Father's Birth</A>"},
      {1005, "Father's Death (%FATHER%) must be less than 10 Months prior to Birth",
       "<A HREF=\"DATE2\">Father's Death</A> must be less than <A HREF=\"TIMESPAN\">10</A> "
       "<A HREF=\"TIMEUNITS\">Months</A> prior to <A HREF=\"DATE1\">Birth</A>"},
      {1006, "Birth normally happens at least 14 Years after Mother's Birth (%MOTHER%)",
       "<A HREF=\"DATE2\">Birth</A> normally happens at least <A HREF=\"TIMESPAN\">14</A> "
       "<A HREF=\"TIMEUNITS\">Years</A> after <A HREF=\"DATE1\">Mother's Birth</A>"},
      {1007, "Earliest Recorded Date normally happens at least 14 Years after Mother's Birth (%MOTHER%)",
       "<A HREF=\"DATE2\">Earliest Recorded Date</A> normally happens at least <A HREF=\"TIMESPAN\">14</A> "
       "<A HREF=\"TIMEUNITS\">Years</A> after <A HREF=\"DATE1\">Mother's Birth</A>"},
      {1008, "Birth normally happens at least 14 Years after Father's Birth (%FATHER%)",
       "<A HREF=\"DATE2\">Birth</A> normally happens at least <A HREF=\"TIMESPAN\">14</A> "
       "<A HREF=\"TIMEUNITS\">Years</A> after <A HREF=\"DATE1\">Father's Birth</A>"},
      {1009, "Earliest Recorded Date normally happens at least 14 Years after Father's Birth (%FATHER%)",
       "<A HREF=\"DATE2\">Earliest Recorded Date</A> normally happens at least <A HREF=\"TIMESPAN\">14</A> "
       "<A HREF=\"TIMEUNITS\">Years</A> after <A HREF=\"DATE1\">Father's Birth</A>"},
      {1010, "Mother's Birth (%MOTHER%) normally happens at most 50 Years prior to Birth",
       "<A HREF=\"DATE2\">Mother's Birth</A> normally happens at most <A HREF=\"TIMESPAN\">50</A> "
       "<A HREF=\"TIMEUNITS\">Years</A> prior to <A HREF=\"DATE1\">Birth</A>"},
      {1011, "Wedding must be after Birth", "<A HREF=\"DATE2\">Wedding</A> must be after <A HREF=\"DATE1\">Birth</A>"},
      {1012, "Wedding must be at least 14 Years after Birth",
       "<A HREF=\"DATE2\">Wedding</A> must be at least <A HREF=\"TIMESPAN\">14</A> <A HREF=\"TIMEUNITS\">Years</A> "
       "after <A HREF=\"DATE1\">Birth</A>"},
      {1013, "Death must be after Wedding", "<A HREF=\"DATE2\">Death</A> must be after <A HREF=\"DATE1\">Wedding</A>"},
  };
  const std::vector<TTaskCheck>& builtIn = BuiltInTaskChecks();
  // Stops the test if the lengths differ, because the loop uses one index for both lists.
  ASSERT_EQ(builtIn.size(), std::size(rows));
  for (std::size_t i = 0; i < builtIn.size(); ++i) {
    SCOPED_TRACE(rows[i].id);
    EXPECT_EQ(builtIn[i].ID, rows[i].id);
    EXPECT_EQ(builtIn[i].Kind, 0);
    EXPECT_EQ(DescribeTaskCheck(builtIn[i], false), rows[i].plain);
    EXPECT_EQ(DescribeTaskCheck(builtIn[i], true), rows[i].linked);
  }
  EXPECT_EQ(TaskCheckListEntry(builtIn[0]), "<A HREF=\"COMPARISON\">Check:</A> " + AnsiString(rows[0].linked));
}

// In German the parent's date stands inside the sentence ("... muss nach Geburt der Mutter
// (%MOTHER%) liegen"): no sentence of either language has a double or a trailing blank.
TEST(TaskChecks, DescriptionsHaveSingleBlanksInBothLanguages) {
  for (const TLanguage language : {LanguageGerman, LanguageEnglish}) {
    LoadLanguageFile(language, {});
    for (const TTaskCheck& check : BuiltInTaskChecks()) {
      const AnsiString plain = DescribeTaskCheck(check, false);
      SCOPED_TRACE(plain);
      // A double or trailing blank would show that an empty part of the sentence was joined
      // together with its separator.
      EXPECT_EQ(plain.find("  "), AnsiString::npos);
      EXPECT_NE(plain.back(), ' ');
    }
  }
  const TTaskCheck* motherBirth = nullptr;
  for (const TTaskCheck& check : BuiltInTaskChecks())
    if (check.ID == 1002) motherBirth = &check;
  ASSERT_NE(motherBirth, nullptr);
  LoadLanguageFile(LanguageGerman, {});
  EXPECT_EQ(DescribeTaskCheck(*motherBirth, false), "Fr\xFChestes belegtes Datum muss nach Geburt der Mutter (%MOTHER%) liegen");
  LoadLanguageFile(LanguageEnglish, {});
}

TEST(TaskChecks, OddChecksDescribeThemselves) {
  struct Row {
    TTaskCheck check;
    const char* plain;
  };
  // The direction comes from the span as a whole, the number from one part. With -3 months and 5
  // days the sum is positive, so the sentence reads "less than ... prior to", yet the number shown
  // is the 3 of the months.
  const Row rows[] = {
      // Dates not chosen, and a code outside the table.
      {Check(0, 0, 0, 0, 0, true), "(...) must be after (...)"},
      {Check(200, 1, 0, 0, 0, false), "Birth normally happens after (...)"},
      // One year or one day is singular; the span takes the first non-zero of years, months, days.
      {Check(1, 2, -1, 0, 0, true), "Death must be at least 1 Year after Birth"},
      {Check(1, 2, 0, 0, 1, false), "Death normally happens at most 1 Day prior to Birth"},
      {Check(1, 2, 0, -3, 5, true), "Death must be less than 3 Months prior to Birth"},
      // The lowest 32-bit span reads as its absolute value.
      {Check(1, 2, std::numeric_limits<std::int32_t>::min(), 0, 0, true),
       "Death must be at least 2147483648 Years after Birth"},
  };
  for (const Row& row : rows) EXPECT_EQ(DescribeTaskCheck(row.check, false), row.plain);
}

TEST(TaskChecks, PlaceholdersAreFilledInOnePass) {
  // Inserted text is not searched again, so the %B% inside the value of A stays. Each value fills
  // only the first place with its name, so the second %A% stays too.
  EXPECT_EQ(FillPlaceholders("%A% and %B%, %A% again", {{"A", "<%B%>"}, {"B", "b"}}), "<%B%> and b, %A% again");
  // The false marks a value that is not to be filled in, and its placeholder remains. A single
  // percent sign is plain text.
  EXPECT_EQ(FillPlaceholders("%A%: %MISSING% 100%", {{"A", "a"}, {"MISSING", "x", false}}), "a: %MISSING% 100%");
  // Two percent signs in a row enclose no name. The search goes on with the second one, finds %A%,
  // and leaves the outer signs.
  EXPECT_EQ(FillPlaceholders("%%A%%", {{"A", "a"}}), "%a%");
  // Into a buffer that held text; with more values than the few kept on the stack.
  AnsiString result = "an earlier text, longer than the new one";
  // The values need not come in the order of the text, and nothing of the longer old content may
  // remain.
  FillPlaceholders("%B%-%A%", {{"A", "a"}, {"B", "b"}}, result);
  EXPECT_EQ(result, "b-a");
  std::vector<TPlaceholderValue> many;
  std::vector<AnsiString> names;
  for (int i = 0; i < 12; ++i) names.push_back("P" + std::to_string(i));
  for (int i = 0; i < 12; ++i) many.push_back({names[static_cast<std::size_t>(i)], std::to_string(i)});
  // Names are matched whole: %P11% gives 11 and not something built from the value of P1.
  FillPlaceholders("%P11% %P0% %P11% %P9%", many, result);
  EXPECT_EQ(result, "11 0 %P11% 9");
}

TEST(TaskChecks, EditorChangesFollowTheSentences) {
  TTaskCheckList list = ListOf(Check(1, 2, 0, 0, 0, true));
  // Fetches the entry anew at each call, so it shows the state after the latest change.
  auto span = [&list] {
    const TTaskCheck& check = list.Get(0);
    return std::vector<std::int32_t>{check.AddY, check.AddM, check.AddD};
  };
  using Span = std::vector<std::int32_t>;
  // Without span, "at least" gives -1 year; "less than ... prior to" turns it to +1 year;
  // "after" clears it.
  list.SetComparison(0, 8412);
  // The sign carries the direction: negative means at least that long after, positive means at
  // most that long before. A new sentence keeps the number and turns the sign where needed.
  EXPECT_EQ(span(), (Span{-1, 0, 0}));
  EXPECT_TRUE(list.Get(0).Severe);
  EXPECT_EQ(DescribeTaskCheck(list.Get(0), false), "Death must be at least 1 Year after Birth");
  list.SetComparison(0, 8414);
  EXPECT_EQ(span(), (Span{1, 0, 0}));
  // 8415 has the same direction as 8414, so the span stays and only Severe is cleared.
  list.SetComparison(0, 8415);
  EXPECT_EQ(span(), (Span{1, 0, 0}));
  EXPECT_FALSE(list.Get(0).Severe);
  list.SetComparison(0, 8410);
  EXPECT_EQ(span(), (Span{0, 0, 0}));
  EXPECT_TRUE(list.Get(0).Severe);
  list.SetComparison(0, 9999);  // no sentence of the menu
  EXPECT_EQ(span(), (Span{0, 0, 0}));

  // The unit takes the value of the first non-zero of days, months, years.
  TTaskCheckList years = ListOf(Check(4, 1, -14, 0, 0, false));
  // The number moves as it stands and is not converted: 14 years become 14 months, not 168.
  years.SetUnit(0, TTaskCheckUnit::Months);
  EXPECT_EQ(years.Get(0).AddM, -14);
  EXPECT_EQ(years.Get(0).AddY, 0);
  years.SetUnit(0, TTaskCheckUnit::Days);
  EXPECT_EQ(years.Get(0).AddD, -14);
  TTaskCheckList none = ListOf(Check(4, 1, 0, 0, 0, false));
  none.SetUnit(0, TTaskCheckUnit::Years);
  // With no number to move, the new unit gets 1, since 0 years would still read as no span.
  EXPECT_EQ(none.Get(0).AddY, 1);

  // A hand-made span of mixed signs: its sum's sign decides, and all parts are negated.
  TTaskCheckList mixed = ListOf(Check(1, 2, 1, -20, 0, true));
  // 1 - 20 = -19 is negative, but 8414 needs a positive span, so both parts change sign: -1 + 20 =
  // 19.
  mixed.SetComparison(0, 8414);
  EXPECT_EQ(mixed.Get(0).AddY, -1);
  EXPECT_EQ(mixed.Get(0).AddM, 20);
  TTaskCheckList lowest = ListOf(Check(1, 2, std::numeric_limits<std::int32_t>::min(), 0, 0, true));
  // The lowest 32-bit value has no positive counterpart, so the negation stops at 2147483647
  // instead of overflowing.
  lowest.SetComparison(0, 8414);
  EXPECT_EQ(lowest.Get(0).AddY, std::numeric_limits<std::int32_t>::max());
}

TEST(TaskChecks, SpanEditKeepsTheSign) {
  struct Row {
    const char* typed;
    std::int32_t years;
  };
  // Blanks around a number are ignored. Text that is not wholly a number, or a number too large,
  // counts as 1 and takes the sign of the old span. A typed 0 is accepted and leaves no span.
  const Row rows[] = {
      {"3", -3}, {" 7 ", -7}, {"abc", -1}, {"", -1}, {"12x", -1}, {"99999999999", -1}, {"0", 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.typed);
    TTaskCheckList list = ListOf(Check(4, 1, -14, 0, 0, false));
    EXPECT_EQ(TaskCheckSpanValue(list.Get(0)), 14);
    list.SetSpanText(0, row.typed);
    EXPECT_EQ(list.Get(0).AddY, row.years);
    EXPECT_EQ(list.Get(0).AddM, 0);
  }
  TTaskCheckList positive = ListOf(Check(1, 7, 0, 10, 0, true));
  positive.SetSpanText(0, "abc");
  // The value goes into the part that was in use, here the months, and keeps its plus sign.
  EXPECT_EQ(positive.Get(0).AddM, 1);
}

TEST(TaskChecks, EveryEditorChangeSetsTheFlag) {
  const std::pair<const char*, std::function<void(TTaskCheckList&)>> changes[] = {
      {"date 1", [](TTaskCheckList& list) { list.SetDate(0, 1, 3); }},
      {"date 2", [](TTaskCheckList& list) { list.SetDate(0, 2, 8); }},
      {"comparison", [](TTaskCheckList& list) { list.SetComparison(0, 8413); }},
      {"unit", [](TTaskCheckList& list) { list.SetUnit(0, TTaskCheckUnit::Days); }},
      {"span", [](TTaskCheckList& list) { list.SetSpanText(0, "5"); }},
      {"add", [](TTaskCheckList& list) { list.Add(); }},
      {"delete", [](TTaskCheckList& list) { list.Delete(0); }},
  };
  for (const auto& [name, change] : changes) {
    SCOPED_TRACE(name);
    // Each change gets a fresh list, so a flag set by the row before cannot hide a missing one.
    TTaskCheckList list(BuiltInTaskChecks());
    EXPECT_FALSE(list.Changed());
    change(list);
    EXPECT_TRUE(list.Changed());
  }
  TTaskCheckList list(BuiltInTaskChecks());
  list.SetDate(0, 2, 8);
  EXPECT_EQ(list.Get(0).Date2, 8);
  int added = list.Add();
  // The built-in checks occupy indexes 0 to 13, so the new one is 14. It starts without dates,
  // span or Severe.
  EXPECT_EQ(added, 14);
  EXPECT_EQ(list.Get(added).ID, 0);
  EXPECT_EQ(DescribeTaskCheck(list.Get(added), false), "(...) normally happens after (...)");
  list.Delete(0);
  // Deleting moves the later entries up by one, so an index taken earlier now means another check.
  EXPECT_EQ(list.Get(0).ID, 1001);
  EXPECT_THROW(list.Delete(99), EListIndexError);
}

// ---------------------------------------------------------------------------------------
// Settings

namespace {

// Sets an environment variable for the life of the object. The name is kept as a pointer and must
// outlive it, as string literals do.
class TaskChecksTestScopedEnvironment {
 public:
  TaskChecksTestScopedEnvironment(const char* name, const char* value) : name_(name) {
    // The old value is copied because the pointer from getenv may become invalid with the setenv
    // that follows.
    if (const char* old = std::getenv(name)) old_ = old;
    ::setenv(name, value, 1);
  }
  ~TaskChecksTestScopedEnvironment() {
    // A variable that did not exist before is removed again, since an empty value is not the same
    // as none.
    if (old_)
      ::setenv(name_, old_->c_str(), 1);
    else
      ::unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

class TaskCheckSettings : public ::testing::Test {
 protected:
  // The members set the variables before this body runs, so FromEnvironment already sees the
  // temporary folders. The process number keeps test programs that run side by side apart, and
  // remove_all clears what an aborted run with the same number left behind.
  TaskCheckSettings()
      : root_(fs::temp_directory_path() / ("zelm-taskchecks-" + std::to_string(::getpid()))),
        configHome_("XDG_CONFIG_HOME", (root_ / "config").c_str()),
        configDirs_("XDG_CONFIG_DIRS", (root_ / "etc").c_str()) {
    fs::remove_all(root_);
    fs::create_directories(root_ / "program");
    backend_ = std::make_unique<TFileSettingsBackend>(TSettingsLocations::FromEnvironment(root_ / "program" / "zelm"));
    scope_ = std::make_unique<ScopedSettingsBackend>(*backend_);
  }
  ~TaskCheckSettings() override {
    // The scope refers to the backend, so it ends first, while the backend and its folder still
    // exist.
    scope_.reset();
    fs::remove_all(root_);
  }
  // Has to be the path the backend uses below XDG_CONFIG_HOME. If they differed, Put would write
  // where nothing reads, and the test that no file was written would always pass.
  fs::path UserFile() const { return root_ / "config" / "Korp" / "Zelm.conf"; }
  void Put(const std::string& text) {
    fs::create_directories(UserFile().parent_path());
    WriteFileAtomically(UserFile(), text);
  }

  // The order matters: root_ has to exist before the two variables are built from it, and
  // destruction in reverse order ends scope_ before backend_.
  fs::path root_;
  TaskChecksTestScopedEnvironment configHome_;
  TaskChecksTestScopedEnvironment configDirs_;
  std::unique_ptr<TFileSettingsBackend> backend_;
  std::unique_ptr<ScopedSettingsBackend> scope_;
};

}  // namespace

TEST_F(TaskCheckSettings, StoredCountDecidesTheList) {
  struct Row {
    const char* file;
    int count;
  };
  // A missing count, 65535 and 70000 leave the given list as it is, and a negative count is taken
  // as 0. A count of 3 gives three checks although no entry is stored, so missing keys do not end
  // the reading.
  const Row rows[] = {
      {"", 14},
      {"[TaskCheck]\r\nCount=65535\r\n", 14},
      {"[TaskCheck]\r\nCount=70000\r\n", 14},
      {"[TaskCheck]\r\nCount=0\r\n", 0},
      {"[TaskCheck]\r\nCount=-5\r\n", 0},
      {"[TaskCheck]\r\nCount=3\r\n", 3},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.file);
    Put(row.file);
    TTaskCheckList list(BuiltInTaskChecks());
    // Set beforehand so that the flag can be seen to be cleared by the load, with a stored count
    // or without.
    list.SetChanged(true);
    LoadTaskCheckSettings(list);
    EXPECT_EQ(list.Count(), row.count);
    EXPECT_FALSE(list.Changed());
  }
}

TEST_F(TaskCheckSettings, StoredChecksReplaceTheBuiltInOnes) {
  // The keys begin with the index of the entry. Entry 02 lies past the count and is not read;
  // entry 01 lacks some keys and has a malformed one, which get their defaults.
  Put("[TaskCheck]\r\nCount=2\r\n00.ID=1005\r\n00.Date1=1\r\n00.Date2=7\r\n00.AddM=10\r\n00.Severe=1\r\n"
      "01.id=77\r\n01.Date1=200\r\n01.Date2=4\r\n01.AddM=2000000000\r\n01.AddY=x\r\n02.ID=9\r\n");
  TTaskCheckList list(BuiltInTaskChecks());
  LoadTaskCheckSettings(list);
  ASSERT_EQ(list.Count(), 2);
  const TTaskCheck& first = list.Get(0);
  EXPECT_EQ(first.ID, 1005);
  EXPECT_EQ(first.Date1, 1);
  EXPECT_EQ(first.Date2, 7);
  EXPECT_EQ(first.AddM, 10);
  EXPECT_TRUE(first.Severe);
  const TTaskCheck& second = list.Get(1);
  EXPECT_EQ(second.ID, 77);  // keys are case-insensitive
  EXPECT_EQ(second.Kind, 0);
  EXPECT_TRUE(second.Title.empty());
  EXPECT_TRUE(second.Message.empty());
  EXPECT_EQ(second.Date1, 200);
  EXPECT_EQ(second.AddY, 0);  // malformed: the default
  EXPECT_EQ(second.AddM, 2000000000);
  EXPECT_FALSE(second.Severe);
  // A positive span without Severe gives the "at most ... prior to" form, and date code 200, which
  // has no name, shows as (...).
  EXPECT_EQ(DescribeTaskCheck(second, false),
            "Mother's Birth (%MOTHER%) normally happens at most 2000000000 Months prior to (...)");
}

TEST_F(TaskCheckSettings, WrittenOnlyWhenChanged) {
  TTaskCheckList list(BuiltInTaskChecks());
  LoadTaskCheckSettings(list);
  SaveTaskCheckSettings(list);
  // The list was loaded but not edited, so saving it must not even create the file.
  EXPECT_FALSE(fs::exists(UserFile()));

  // Entry 5 is check 1005 with its 10 months. The edit makes them 11 and marks the list, and the
  // save then writes all entries, not just this one.
  list.SetSpanText(5, "11");
  SaveTaskCheckSettings(list);
  EXPECT_EQ(ReadSettingInt("TaskCheck", "Count", -1), 14);
  EXPECT_EQ(ReadSettingInt("TaskCheck", "05.AddM", -1), 11);
  // The index in the key is hexadecimal: 0D is entry 13, whose ID is 1013.
  EXPECT_EQ(ReadSettingInt("TaskCheck", "0D.ID", -1), 1013);
  EXPECT_EQ(ReadSettingInt("TaskCheck", "00.Severe", -1), 1);

  // Starting from an empty list shows that the 14 checks come from the settings and were not
  // simply left in place.
  TTaskCheckList again(std::vector<TTaskCheck>{});
  LoadTaskCheckSettings(again);
  ASSERT_EQ(again.Count(), 14);
  EXPECT_EQ(again.Get(5).AddM, 11);
  EXPECT_EQ(again.Get(13).Date1, CheckDateWedding);
}

TEST_F(TaskCheckSettings, LongListsUseLongerKeysAndShorterOnesLeaveOldKeys) {
  // 257 entries have the indexes 0 to 256, written as 00 to FF and then 100, so the last key is
  // one digit longer.
  std::vector<TTaskCheck> checks(256);
  checks.push_back(Check(2, 1, 0, 0, -3, true));
  checks.back().ID = 4242;
  TTaskCheckList list(checks);
  // Writes without regard to the changed flag, unlike SaveTaskCheckSettings; this list was never
  // edited.
  WriteTaskCheckSettings(list);
  EXPECT_EQ(ReadSettingInt("TaskCheck", "100.ID", -1), 4242);
  EXPECT_EQ(ReadSettingInt("TaskCheck", "FF.ID", -1), 0);
  TTaskCheckList read;
  LoadTaskCheckSettings(read);
  ASSERT_EQ(read.Count(), 257);
  EXPECT_EQ(read.Get(256).AddD, -3);

  WriteTaskCheckSettings(TTaskCheckList(BuiltInTaskChecks()));
  EXPECT_EQ(ReadSettingInt("TaskCheck", "Count", -1), 14);
  EXPECT_EQ(ReadSettingInt("TaskCheck", "100.ID", -1), 4242);  // stays, never read
  // The stored count of 14 ends the reading long before entry 256, so the old key has no effect.
  LoadTaskCheckSettings(read);
  EXPECT_EQ(read.Count(), 14);
}

TEST(TaskCheckTexts, BothLanguagesHoldTheTexts) {
  const int numbers[] = {5041, 5043, 5045, 5356, 5361, 5362, 5760, 5761, 5762, 5920, 5921, 5922, 5923, 5924, 5925,
                         8300, 8301, 8302, 8303, 8308, 8400, 8401, 8410, 8411, 8412, 8413, 8414, 8415, 8420, 8421};
  for (std::uint8_t language : {LanguageGerman, LanguageEnglish}) {
    ASSERT_TRUE(LoadLanguageFile(language, {}));
    // LangText answers a number it has no text for with the number itself in angle brackets, so a
    // different answer shows that the text exists.
    for (int number : numbers) EXPECT_NE(LangText(number), "<" + std::to_string(number) + ">") << number;
  }
  // Back to English for the tests that do not set a language themselves.
  ASSERT_TRUE(LoadLanguageFile(LanguageEnglish, {}));
}
