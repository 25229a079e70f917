// The preferences window's rules without its widgets.
#include "app/Setup_Rules.h"

#include "model/DateFormat.h"
#include "model/Language.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fstream>

namespace {

// Binary mode keeps the bytes exactly as given, including the \r\n line ends and single bytes
// above 127. The folder must already exist. The stream closes on return, so the file is complete
// when the caller reads it.
std::filesystem::path SetupRulesTestWriteFile(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
  return path;
}

// Puts back the language and date format other tests rely on. As a destructor it also runs when an
// ASSERT leaves the test early.
struct EnglishAfterwards {
  ~EnglishAfterwards() {
    LoadLanguageFile(LanguageEnglish, {});
    SetDateFormat("d.M.yyyy");
  }
};

}  // namespace

// The letters for day, month and year are matched in either case and become d, M and y, and a
// blank becomes a dot. In "T. MMMM JJJJ" the dot stays and the blank after it adds another, which
// gives "d..MMMM.yyyy".
TEST(SetupRulesTest, TypedDatePatterns) {
  const struct {
    const char* typed;
    const char* pattern;
  } cases[] = {
      {"TT.MM.JJJJ", "dd.MM.yyyy"},
      {"t m j", "d.M.y"},
      {"MM/TT/JJ", "MM/dd/yy"},
      {"T. MMMM JJJJ", "d..MMMM.yyyy"},
      {"dd-xx", "dd-xx"},  // other characters stay
      {"", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DatePatternFromInput(c.typed, "T", "M", "J"), c.pattern) << c.typed;
  // An empty letter text matches nothing.
  EXPECT_EQ(DatePatternFromInput("TT", "", "M", "J"), "TT");
}

TEST(SetupRulesTest, TheCurrentLanguagesLettersAndTheChangedHint) {
  EnglishAfterwards restore;
  ASSERT_TRUE(LoadLanguageFile(LanguageGerman, {}));
  // Without letters of its own, the call takes them from the loaded language, here T, M and J.
  EXPECT_EQ(DatePatternFromInput("TT.MM.JJJJ"), "dd.MM.yyyy");
  EXPECT_EQ(DatePatternFromInput("t m j"), "d.M.y");

  SetDateFormat("dd.MM.yyyy");
  // The hint is the current pattern as the field shows it. Applying it unchanged must report
  // false, as no new pattern results.
  const AnsiString hint = DateFormatSettings().inputPattern;
  EXPECT_FALSE(ApplyTypedDatePattern(hint));
  EXPECT_TRUE(ApplyTypedDatePattern("T.M.JJJJ"));
  EXPECT_EQ(DateFormatSettings().pattern, "d.M.yyyy");
  // Only the case differs from the line before, so the pattern is already d.M.yyyy and nothing
  // changes.
  EXPECT_FALSE(ApplyTypedDatePattern("t.m.jjjj"));
}

TEST(SetupRulesTest, SlideShowTimesPushEachOther) {
  using C = TSlideShowChange;
  // The four values are the delay, the title time in force, the value kept in the title field, and
  // whether the title shows. For a delay of 2 with a title time of 3, the title becomes 2 - 1 = 1.
  // Switching the title off sets the time to 0 but leaves the field's value, so that ticking can
  // bring it back. The delay stops at 1000 and the title time therefore at 999.
  const struct {
    TSlideShowTimes before;
    C change;
    int value;
    TSlideShowTimes after;
  } cases[] = {
      // A delay not above the title time shortens the title ...
      {{5, 3, 3, true}, C::Delay, 2, {2, 1, 1, true}},
      {{5, 3, 3, true}, C::Delay, 3, {3, 2, 2, true}},
      {{5, 3, 3, true}, C::Delay, 4, {4, 3, 3, true}},
      // ... or, when it cannot be shorter, switches it off.
      {{5, 1, 1, true}, C::Delay, 1, {1, 0, 1, false}},
      {{5, 0, 3, false}, C::Delay, 1, {1, 0, 3, false}},
      {{5, 3, 3, true}, C::Delay, 5000, {1000, 3, 3, true}},
      // A title time not below the delay lengthens the delay.
      {{4, 3, 3, true}, C::TitleTime, 5, {6, 5, 5, true}},
      {{10, 3, 3, true}, C::TitleTime, 5, {10, 5, 5, true}},
      {{4, 3, 3, true}, C::TitleTime, 1000, {1000, 999, 999, true}},
      {{4, 3, 3, true}, C::TitleTime, 0, {4, 1, 1, true}},
      // Ticking takes the box's value under the same rule; unticking clears the time.
      {{2, 0, 5, false}, C::ShowTitle, 1, {6, 5, 5, true}},
      {{9, 0, 5, false}, C::ShowTitle, 1, {9, 5, 5, true}},
      {{9, 5, 5, true}, C::ShowTitle, 0, {9, 0, 5, false}},
  };
  for (const auto& c : cases) {
    const TSlideShowTimes got = SlideShowRules(c.before, c.change, c.value);
    EXPECT_EQ(got, c.after) << int(c.change) << " " << c.value << ": " << got.delay << " "
                            << got.titleTime << " " << got.titleBox << " " << got.showTitle;
  }
}

TEST(SetupRulesTest, NewTempleCodesTakeTheSmallestFreeNumber) {
  TLDSTempleList temples = {{"SLAKE", "Salt Lake, Utah"}};
  EXPECT_EQ(NewTempleCode(temples), "TEMP1");
  // The code is worked out from the list before the new entry joins it, so TEMP1 does not collide
  // with itself.
  temples.push_back({NewTempleCode(temples), ""});
  EXPECT_EQ(NewTempleCode(temples), "TEMP2");
  temples.push_back({"temp3", ""});  // other case counts as taken
  temples.push_back({NewTempleCode(temples), ""});
  EXPECT_EQ(temples.back().code, "TEMP2");
  // TEMP1, TEMP2 and temp3 are taken by now, so the next free number is 4.
  EXPECT_EQ(NewTempleCode(temples), "TEMP4");
  temples.erase(temples.begin() + 1);  // TEMP1 free again
  EXPECT_EQ(NewTempleCode(temples), "TEMP1");
  EXPECT_EQ(NewTempleCode({}), "TEMP1");
}

TEST(SetupRulesTest, TypedTempleCodes) {
  const TLDSTempleList temples = {{"SLAKE", "Salt Lake, Utah"}, {"TEMP1", "New"}};
  const struct {
    const char* typed;
    const char* kept;
  } cases[] = {
      {"PROVO", "PROVO"},
      {"slake", "TEMP1"},  // another temple's code in other case
      {"SLAKE", "TEMP1"},
      {"", "TEMP1"},
      {"A=B", "TEMP1"},  // the temple file cannot hold it
      {"[X", "TEMP1"},
      {"temp1", "temp1"},  // its own code in other case is a change of spelling
  };
  // Index 1 is the temple being edited. A refused text gives back its present code, TEMP1, and the
  // check for duplicates must leave out this entry so that temp1 is accepted.
  for (const auto& c : cases) EXPECT_EQ(AcceptedTempleCode(temples, 1, c.typed), c.kept) << c.typed;
}

TEST(SetupRulesTest, EventBoxesByKindAndLdsSupport) {
  EnglishAfterwards restore;
  ASSERT_TRUE(LoadLanguageFile(LanguageEnglish, {}));
  const auto sorted = [](const std::vector<TEventChoice>& choices) {
    // Starts at 2 because entry 0 is the empty choice, which stays in front whatever its sort
    // order; the first pair compared is 1 and 2.
    for (std::size_t i = 2; i < choices.size(); ++i)
      if (CurrentLocale().CompareText(choices[i - 1].name, choices[i].name, true) > 0) return false;
    return true;
  };
  const auto has = [](const std::vector<TEventChoice>& choices, int kind) {
    return std::any_of(choices.begin(), choices.end(), [&](const auto& c) { return c.kind == kind; });
  };

  const auto person = PersonEventChoices(false);
  const auto personLds = PersonEventChoices(true);
  const auto family = FamilyEventChoices(false);
  const auto familyLds = FamilyEventChoices(true);
  for (const auto* choices : {&person, &personLds, &family, &familyLds}) {
    ASSERT_FALSE(choices->empty());
    EXPECT_EQ(choices->front(), (TEventChoice{"-----", 0}));
    EXPECT_TRUE(sorted(*choices));
  }
  // 37 is the empty choice and 36 kinds. LDS support adds the four kinds 47 to 50, giving 41.
  EXPECT_EQ(person.size(), 37u);
  EXPECT_EQ(personLds.size(), 41u);
  EXPECT_TRUE(has(person, 36) && !has(person, 37) && !has(person, 47));
  EXPECT_TRUE(has(personLds, 47) && has(personLds, 50) && !has(personLds, 51));

  // For families LDS support adds just kind 51, so 13 becomes 14.
  EXPECT_EQ(family.size(), 13u);
  EXPECT_EQ(familyLds.size(), 14u);
  for (int kind : {1, 2, 34, 37, 45}) EXPECT_TRUE(has(family, kind)) << kind;
  EXPECT_FALSE(has(family, 3) || has(family, 51));
  // A kind that is not found gives index 0, the empty choice, so comparing the name also proves
  // that 51 is in the list.
  EXPECT_EQ(familyLds[EventChoiceIndex(familyLds, 51)].name, "Sealing to Spouse (LDS)");
  EXPECT_EQ(person[EventChoiceIndex(person, 2)].kind, 2);
  EXPECT_EQ(EventChoiceIndex(person, 0), 0u);
  EXPECT_EQ(EventChoiceIndex(person, 51), 0u);  // not offered: the empty choice
}

TEST(SetupRulesTest, LanguageEntriesFromLanguageFiles) {
  QTemporaryDir program, user;
  ASSERT_TRUE(program.isValid() && user.isValid());
  const std::filesystem::path programDir = program.path().toStdString();
  const std::filesystem::path userDir = user.path().toStdString();
  const std::string flag(135, 'D');
  // The string is split after \xE7 because the a of "ais" is a hex digit and would otherwise be
  // read as part of the escape.
  SetupRulesTestWriteFile(programDir / "named.lng", "[Customizer]\r\n1=Fran\xE7" "ais\r\n[Flag]\r\nPixels=" + flag + "\r\n");
  SetupRulesTestWriteFile(programDir / "nameless.lng", "[Flag]\r\nPixels=" + flag + "\r\n");
  // substr(1) drops one character, and the remaining 134 are too few for a flag.
  SetupRulesTestWriteFile(programDir / "short.lng", "[Customizer]\r\n1=Kurz\r\n[Flag]\r\nPixels=" + flag.substr(1) + "\r\n");
  SetupRulesTestWriteFile(programDir / "a(b).lng", "[Customizer]\r\n1=Sprache (neu)\r\n");
  SetupRulesTestWriteFile(programDir / "shared.lng", "[Customizer]\r\n1=Program copy\r\n");
  // The same file name in both folders: the list must show one entry for it, and the user's copy
  // wins.
  SetupRulesTestWriteFile(userDir / "shared.lng", "[Customizer]\r\n1=User copy\r\n");
  SetupRulesTestWriteFile(programDir / "readme.txt", "[Customizer]\r\n1=Not a language\r\n");
  // A folder ending in .lng and a text file with language content must both stay out of the list.
  std::filesystem::create_directory(programDir / "folder.lng");

  const TLanguageEntry named = LanguageEntryFromFile(programDir / "named.lng", "named.lng");
  EXPECT_EQ(named, (TLanguageEntry{"Fran\xE7" "ais (named.lng)", flag, LanguageFromFile, "named.lng"}));

  const auto entries = LanguageEntries(programDir, userDir);
  std::vector<AnsiString> shown;
  for (const auto& e : entries) shown.push_back(e.shown);
  // Built-in languages first, then files by file name across both folders, so the user's
  // shared.lng stands between nameless.lng and short.lng.
  EXPECT_EQ(shown, (std::vector<AnsiString>{"deutsch", "english", "Sprache (neu) (a(b).lng)",
                                            "Fran\xE7" "ais (named.lng)", " (nameless.lng)",
                                            "User copy (shared.lng)", "Kurz (short.lng)"}));
  ASSERT_EQ(entries.size(), 7u);
  EXPECT_EQ(entries[0].language, LanguageGerman);
  EXPECT_EQ(entries[1].language, LanguageEnglish);
  EXPECT_EQ(entries[0].flagPixels.size(), 135u);
  EXPECT_EQ(entries[2].file.string(), "a(b).lng");  // beside the program: by name
  EXPECT_EQ(entries[4].flagPixels, flag);
  EXPECT_EQ(entries[5].file.string(), (userDir / "shared.lng").string());  // the user's: by full path
  // The incomplete flag is dropped as a whole, while the entry itself stays in the list.
  EXPECT_EQ(entries[6].flagPixels, "");

  // A file that cannot be read is still listed, by its file name.
  const TLanguageEntry missing = LanguageEntryFromFile(programDir / "gone.lng", "gone.lng");
  EXPECT_EQ(missing.shown, " (gone.lng)");
  EXPECT_EQ(missing.flagPixels, "");
  // A missing folder adds nothing.
  EXPECT_EQ(LanguageEntries(programDir / "none", userDir / "none").size(), 2u);
}

// White space around the answer is ignored and an answer of nothing else counts as none. The name
// must match completely: korp-zelm.desktop.old belongs to another program although it begins
// alike.
TEST(SetupRulesTest, AssociationStateFromTheDesktopsAnswer) {
  const struct {
    const char* answer;
    TGedcomAssociation state;
    int text;
  } cases[] = {
      {"", TGedcomAssociation::None, 5702},
      {" \n", TGedcomAssociation::None, 5702},
      {"korp-zelm.desktop\n", TGedcomAssociation::ThisProgram, 5703},
      {"korp-zelm.desktop", TGedcomAssociation::ThisProgram, 5703},
      {"gramps.desktop\n", TGedcomAssociation::AnotherProgram, 5704},
      {"korp-zelm.desktop.old\n", TGedcomAssociation::AnotherProgram, 5704},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AssociationFromAnswer(c.answer), c.state) << c.answer;
    EXPECT_EQ(AssociationTextNumber(c.state), c.text);
  }
}

// The path is escaped twice: first for the quoted argument, where a quote, backtick, dollar or
// backslash gets a backslash, then for the desktop file's string value, where each backslash is
// doubled. One backslash thus becomes two and then four. A percent sign is doubled so that it is
// not read as a field code like %f.
TEST(SetupRulesTest, DesktopExecLines) {
  const struct {
    const char* path;
    const char* line;
  } cases[] = {
      {"/usr/bin/zelm", R"("/usr/bin/zelm" %f)"},
      {"/opt/my app/zelm", R"("/opt/my app/zelm" %f)"},
      {R"(/a"b)", R"("/a\\"b" %f)"},
      {"/a$b", R"("/a\\$b" %f)"},
      {"/a`b", R"("/a\\`b" %f)"},
      {"/a%b", R"("/a%%b" %f)"},
      {R"(/a\b)", R"("/a\\\\b" %f)"},
      {"/h\xC3\xA4user/zelm", "\"/h\xC3\xA4user/zelm\" %f"},
  };
  for (const auto& c : cases) EXPECT_EQ(DesktopExecLine(c.path), c.line) << c.path;
  // With false the %f is left out, so the line takes no file.
  EXPECT_EQ(DesktopExecLine("/usr/bin/zelm", false), R"("/usr/bin/zelm")");
  // Line breaks, an empty path and bytes that are not valid UTF-8 give no line at all: a lone E4,
  // a cut-off sequence, an overlong form and a surrogate.
  for (const char* refused : {"/a\nb", "/a\rb", "/h\xE4user", "/a\xC3", "/a\xC0\xAF", "/\xED\xA0\x80", ""})
    EXPECT_EQ(DesktopExecLine(refused), std::nullopt) << refused;
}
