/*
 * Exercises the services through which model code asks questions, reports progress and reads
 * settings, using simple replacements that last for one test. A scope object makes a question
 * service, shell or settings backend current; the functions under test then reach it without being
 * handed it, and the tests read back what it recorded or stored. Each replacement is declared
 * before its scope, so it is destroyed after it. The path and window place tests check how text
 * becomes file names and numbers, and which text is refused.
 */
#include "model/FileIO.h"
#include "model/RegistryFuncs.h"
#include "model/ShellServices.h"
#include "model/WindowDimensions.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

namespace fs = std::filesystem;

TEST(ShellServices, ConfirmActionAndItsOptionBox) {
  // The first argument is the answer to give, the second whether the stop box gets ticked. The
  // service collects the question numbers in asked over the whole test, so the last check still
  // begins with 8530.
  TFixedQuestionService questions(true, false);
  ScopedQuestionService scope(questions);
  EXPECT_TRUE(ConfirmAction(8530));  // no option box: asked, no stop box
  bool ticked = true;
  EXPECT_TRUE(ConfirmAction(8507, &ticked));  // ticked: Yes at once, nothing asked
  EXPECT_EQ(questions.asked, (std::vector<int>{8530}));

  // The answer and the stop box are independent: the option is set although the answer is No.
  // Passing that option again would then give Yes at once, as ticked does above.
  questions.answer = false;
  questions.stopAsking = true;
  bool option = false;
  EXPECT_FALSE(ConfirmAction(8505, &option));  // the stop box ticks the option box
  EXPECT_TRUE(option);
  bool untouched = false;
  questions.stopAsking = false;
  EXPECT_FALSE(ConfirmAction(8505, &untouched));
  EXPECT_FALSE(untouched);
  EXPECT_EQ(questions.asked, (std::vector<int>{8530, 8505, 8505}));
}

// No scope is opened here, so this relies on the scopes of other tests having ended with those
// tests.
TEST(ShellServices, WithoutAShellQuestionsAreAnsweredNo) { EXPECT_FALSE(ConfirmAction(8530)); }

TEST(ShellServices, ShellValuesAndProgress) {
  TPlainShell shell;
  shell.layoutDir = "/data/layouts";
  ScopedShell scope(shell);
  EXPECT_EQ(GetLayoutDir(), fs::path("/data/layouts"));
  CurrentShell().SetMainCaption("FAILED!");
  EXPECT_EQ(shell.mainCaption, "FAILED!");
  SetProgressPosition(50);  // no progress window: nothing happens
  shell.hasProgressWindow = true;
  SetProgressPosition(30);
  SetProgressPosition(140);
  SetProgressPosition(-3);
  // Positions are held within 0 to 100: 140 arrives as 100 and -3 as 0. The first 50 is absent
  // because there was no progress window yet.
  EXPECT_EQ(shell.progressPositions, (std::vector<int>{30, 100, 0}));
  EXPECT_TRUE(CurrentShell().FramePictures().Contains("cframe07"));
  EXPECT_TRUE(CurrentShell().FramePictures().Contains("HamburgByNight"));
  EXPECT_FALSE(CurrentShell().FramePictures().Contains("FRAME08"));
  EXPECT_EQ(BuiltInFramePictureNames().size(), 17u);
}

// A stretch of a task moves the percentage on evenly from where it is and only when it changes:
// each value once, in order, up to its end; with no items it goes to its end at once.
TEST(ShellServices, ProgressStretchMovesEvenlyAndOnlyOnChange) {
  std::vector<int> seen;
  const TProgressCallback record = [&seen](int percent) { seen.push_back(percent); };
  // Three percent spread over 12000 items gives a new value about every 4000 items. The starting
  // 92 is not reported, and the second Finish adds nothing because 95 has already been reached.
  TProgressStretch stretch(record, 92, 95, 12000);
  for (long long i = 0; i < 12000; ++i) stretch.Step(i);
  stretch.Finish();
  stretch.Finish();
  EXPECT_EQ(seen, (std::vector<int>{93, 94, 95}));

  seen.clear();
  // A count of 0 must not end in a division by zero; Step and Finish together report the end value
  // 60 just once.
  TProgressStretch empty(record, 40, 60, 0);
  empty.Step(0);
  empty.Finish();
  EXPECT_EQ(seen, (std::vector<int>{60}));

  // A callback without a target is allowed. There is nothing to compare, so the test passes if the
  // stretch runs to its end without trying to call it.
  const TProgressCallback none;
  TProgressStretch silent(none, 0, 100, 5000);
  for (long long i = 0; i < 5000; ++i) silent.Step(i);
  silent.Finish();
}

TEST(ShellServices, LayoutFilePath) {
  EXPECT_EQ(LayoutFilePath("/l", "Standard"), fs::path("/l/Standard.layout"));
  // The name's single byte DF becomes the UTF-8 pair C3 9F in the path. The literals are split
  // because a hex escape takes in every hex digit that follows, and the "e" of "eltern" is one.
  EXPECT_EQ(LayoutFilePath("/l", "Gro\xDF" "eltern"), fs::path("/l/Gro\xC3\x9F" "eltern.layout"));
  // Empty names, both kinds of slash, two dots anywhere and control characters give no path, so a
  // layout name cannot lead out of the folder. The name with a zero byte needs its explicit
  // length, or the view would end at that byte.
  for (AnsiView bad : {AnsiView(""), AnsiView("../x"), AnsiView("a/b"), AnsiView("a\\b"), AnsiView(".."),
                       AnsiView("x..y"), AnsiView("a\0b", 3), AnsiView("a\nb")}) {
    EXPECT_EQ(LayoutFilePath("/l", bad), std::nullopt) << bad;
  }
}

TEST(WindowDimensions, ParseAndFormat) {
  struct Case {
    const char* text;
    std::optional<std::array<std::int32_t, 7>> numbers;
  };
  // The four place numbers are required and must be whole; blanks around them are ignored. A
  // missing or unreadable pane size becomes 0 without shifting the others, so "x,5" gives 0 and 5,
  // and an eighth number is ignored.
  const Case cases[] = {
      {"10,20,800,600,0,0,0", std::array<std::int32_t, 7>{10, 20, 800, 600, 0, 0, 0}},
      {"-5, 7 ,1024,768,200,150,3", std::array<std::int32_t, 7>{-5, 7, 1024, 768, 200, 150, 3}},
      {"1,2,3,4", std::array<std::int32_t, 7>{1, 2, 3, 4, 0, 0, 0}},  // sizes may be missing
      {"1,2,3,4,x,5", std::array<std::int32_t, 7>{1, 2, 3, 4, 0, 5, 0}},
      {"1,2,3,4,5,6,7,8", std::array<std::int32_t, 7>{1, 2, 3, 4, 5, 6, 7}},
      {"1,2,3", std::nullopt},
      {"1,2,x,4,0,0,0", std::nullopt},
      {"", std::nullopt},
      {"1.5,2,3,4", std::nullopt},
  };
  for (const Case& c : cases) {
    std::optional<TWindowDimension> place = ParseWindowDimension("Main", c.text);
    // Stopping here on a mismatch is what makes reading *c.numbers below valid once place is known
    // to hold a value.
    ASSERT_EQ(place.has_value(), c.numbers.has_value()) << c.text;
    if (!place) continue;
    const auto& n = *c.numbers;
    EXPECT_EQ(place->formName, "Main");
    EXPECT_EQ((std::array<std::int32_t, 7>{place->left, place->top, place->width, place->height, place->paneSizes[0],
                                           place->paneSizes[1], place->paneSizes[2]}),
              n)
        << c.text;
  }
  // All seven numbers are written, zeros included. The form name is left out because it serves as
  // the key in the settings.
  TWindowDimension place{"Indi", -8, 0, 1280, 1000, {300, 0, 12}};
  EXPECT_EQ(FormatWindowDimension(place), "-8,0,1280,1000,300,0,12");
}

TEST(WindowDimensions, LoadAndSaveThroughTheSettings) {
  // The process id keeps test runs at the same time apart. The folder is cleared first because a
  // failed ASSERT below returns before the final removal.
  fs::path root = fs::temp_directory_path() / ("zelm-places-" + std::to_string(::getpid()));
  fs::remove_all(root);
  TSettingsLocations locations;
  locations.userFolder = root / "config";
  locations.machineFolder = root / "etc";
  locations.programPath = root / "bin" / "zelm";
  TFileSettingsBackend backend(locations);
  ScopedSettingsBackend scope(backend);
  fs::create_directories(root / "config" / "Korp");
  WriteFileAtomically(root / "config" / "Korp" / "Zelm.conf",
                      "[Windows]\r\nMain=10,20,800,600,0,0,0\r\nBroken=a,b\r\nIndi=1,2,3,4,5,6,7\r\n");
  TWindowDimensions list;
  list.Load();
  ASSERT_EQ(list.Entries().size(), 2u);  // the unreadable entry is dropped
  EXPECT_EQ(list.Find("Indi")->paneSizes[2], 7);
  EXPECT_EQ(list.Find("indi"), nullptr);  // names compare exactly
  // Obtain gives a reference into the list: for Main only the width changes and the loaded numbers
  // stay, while Notes is new and is filled as a whole.
  list.Obtain("Main").width = 900;
  list.Obtain("Notes") = TWindowDimension{"Notes", 1, 1, 2, 2, {}};
  list.Save();
  // Reading the file again shows what reached the disk. Save must update single entries rather
  // than rewrite the section from the list, or the dropped Broken line would be lost.
  TIniFile stored = TIniFile::Load(root / "config" / "Korp" / "Zelm.conf");
  EXPECT_EQ(stored.ReadString("Windows", "Main", ""), "10,20,900,600,0,0,0");
  EXPECT_EQ(stored.ReadString("Windows", "Notes", ""), "1,1,2,2,0,0,0");
  EXPECT_EQ(stored.ReadString("Windows", "Broken", ""), "a,b");  // left as it was
  fs::remove_all(root);
}
