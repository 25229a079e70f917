// The layout library: listing the layouts folder, the naming rules, saving, renaming, deleting.
#include "LayoutTestSupport.h"

#include "chart/LayoutLibrary.h"
#include "model/FileIO.h"

namespace {

// Runs the layout library against real files in a test folder. ListLayoutFiles turns that folder
// into TLayoutFileInfo entries, and these feed the lookup, family filter, save dialog, rename,
// delete and manager row functions. A list is a snapshot, so a test that adds a file lists the
// folder again before looking it up. The save and rename tests compare whole file contents from
// before and after, which shows what was changed as well as what had to stay untouched.
std::vector<AnsiString> Names(const std::vector<TLayoutFileInfo>& files) {
  std::vector<AnsiString> names;
  for (const auto& file : files) names.push_back(file.name);
  return names;
}

std::string Bytes(const std::filesystem::path& path) { return ReadFileBytes(path); }

// The lines of one section, from its header up to the next section.
std::string SectionText(const std::string& bytes, const std::string& section) {
  // The brackets are part of the search, so a section name that merely occurs in a key or a value
  // does not match.
  const std::size_t start = bytes.find("[" + section + "]");
  if (start == std::string::npos) return {};
  // The search relies on CRLF line ends. With a bare LF before the next header the section would
  // run on to the end of the text.
  const std::size_t end = bytes.find("\r\n[", start);
  // The match starts at the line break before the next header, and the 2 keeps that break. In
  // "[A]\r\nx=1\r\n[B]" end is 8, so 10 characters are taken: "[A]\r\nx=1\r\n". The last section
  // has no such match and runs to the end.
  std::string text = bytes.substr(start, end == std::string::npos ? std::string::npos : end + 2 - start);
  // A section that is followed by a new one ends with the blank line put before it.
  while (text.size() >= 4 && text.compare(text.size() - 4, 4, "\r\n\r\n") == 0) text.resize(text.size() - 2);
  return text;
}

class LayoutLibraryTest : public LayoutTest {
 protected:
  // Mixes files that must be listed with near misses, each of which breaks one condition:
  // extension, content, size or being a file at all.
  void WriteFolder() {
    WriteFile("TreesOnly.layout", "[Trees]\nlines.width=3\n[AncestorsTree]\n");
    WriteFile("ListsOnly.layout", "[Lists]\n[IndividualList]\n");
    WriteFile("Both.layout", "[Trees]\n[Lists]\n[IndividualList]\n[FamilyList]\n");
    // The extension in capitals must count as ".layout" too.
    WriteFile("Old.LAYOUT", "[Trees]\n");
    WriteFile("alpha.layout", "[Trees]\n");
    WriteFile("standard.layout", "[Lists]\n");
    WriteFile("notes.txt", "[Trees]\n[Lists]\n");
    // The length has to be given, because the text holds a null byte: 8 + 3 + 8 = 19. Without it
    // the string would end after "[Trees]\n" and the file would be a readable one.
    WriteFile("binary.layout", std::string("[Trees]\n\0\x01\x02[Lists]\n", 19));
    std::string big = "[Trees]\n[Lists]\n";
    // One byte over the limit, padded with spaces, so that the size is the reason to leave it out
    // and not the content.
    big.resize(MaxLayoutFileBytes + 1, ' ');
    WriteFile("big.layout", big);
    std::filesystem::create_directory(folder / "folder.layout");
  }
};

}  // namespace

TEST_F(LayoutLibraryTest, ListsTheReadableLayoutFilesWithTheirSections) {
  WriteFolder();
  const auto files = ListLayoutFiles(folder);
  // Binary, oversized, non-".layout" files and folders are absent; the order ignores case.
  EXPECT_EQ(Names(files), (std::vector<AnsiString>{"alpha", "Both", "ListsOnly", "Old", "standard", "TreesOnly"}));
  // The filter keeps the order of the list. "Both" has the two family sections and therefore turns
  // up in both results.
  EXPECT_EQ(Names(LayoutFilesOfFamily(files, "Trees")), (std::vector<AnsiString>{"alpha", "Both", "Old", "TreesOnly"}));
  EXPECT_EQ(Names(LayoutFilesOfFamily(files, "Lists")), (std::vector<AnsiString>{"Both", "ListsOnly", "standard"}));

  // The lookup ignores case, while the path found keeps the spelling on disk, including the
  // extension.
  const TLayoutFileInfo* old = FindListedLayoutFile(files, "old");
  ASSERT_NE(old, nullptr);
  EXPECT_EQ(old->path, folder / "Old.LAYOUT");
  const TLayoutFileInfo* both = FindListedLayoutFile(files, "Both");
  ASSERT_NE(both, nullptr);
  // Runs from one below the first chart type to one above the last, so numbers outside the range
  // must answer false as well.
  for (int type = 0; type <= ChartTypeCount + 1; ++type) {
    EXPECT_EQ(both->HasChartType(type), type == IndividualList || type == FamilyList) << type;
  }
  EXPECT_TRUE(FindListedLayoutFile(files, "TreesOnly")->HasChartType(AncestorsTree));

  // A folder that does not exist gives an empty list and no exception.
  EXPECT_TRUE(ListLayoutFiles(folder / "missing").empty());
}

TEST(LayoutLibraryNames, MenuBuiltInsCaptionsAndAccelerators) {
  // The captions compared below are English, so that language has to be loaded first.
  LoadLanguageFile(LanguageEnglish, {});
  EXPECT_EQ(MenuBuiltInLayoutNames(false), (std::vector<AnsiString>{"Standard", "Color", "Hamburg by Night"}));
  EXPECT_EQ(MenuBuiltInLayoutNames(true),
            (std::vector<AnsiString>{"Standard", "Color", "Glow", "Hamburg by Night", "Pinned", "Tahiti"}));

  // A single "&" goes and so does a doubled one, with no "&" left in its place. Of the dots just
  // one group of three is cut from the end: "wait...." becomes "wait.".
  const std::vector<std::pair<const char*, const char*>> strip = {
      {"&Ancestors...", "Ancestors"}, {"Ancestors a&nd Descendants...", "Ancestors and Descendants"},
      {"a&&b", "ab"}, {"wait....", "wait."}, {"", ""}, {"plain", "plain"}};
  for (const auto& [in, out] : strip) EXPECT_EQ(StripMenuAccelerators(in), out) << in;

  // Indexed by chart type, which starts at 1, so slot 0 is a filler and the array has one element
  // more than there are types. A new chart type needs its caption here, or its slot stays a null
  // pointer.
  const std::array<const char*, ChartTypeCount + 1> captions = {
      "AncestorsTree" /* unused */, "Ancestors", "Descendants", "Ancestors and Descendants", "Parents and Children",
      "All Relatives", "Ancestors Page", "Ancestors", "Descendants", "Descendants List", "List of Individuals",
      "Family List", "Top of Line Ancestors", "Paternal Line", "Maternal Line", "(Events)", "Personal Recordsheet",
      "Family Group Sheets", "(Family Book Style)", "Family Book", "(Addresses)", "Birthday List",
      "List of Occupations", "Table of Contents", "List of Sources", "List of Locations", "List of Tasks",
      "TableOfContents", "WhitePage"};
  for (int type = 1; type <= ChartTypeCount; ++type) {
    EXPECT_EQ(ChartTypeCaption(type), captions[static_cast<std::size_t>(type)]) << type;
  }
  EXPECT_EQ(LayoutFamilyCaption("Trees"), "Charts");
  EXPECT_EQ(LayoutFamilyCaption("Lists"), "Lists");
}

TEST_F(LayoutLibraryTest, SaveDialogOkRule) {
  WriteFile("Family.layout", "[Trees]\n");
  // Puts a file on disk under a built-in name, to tell "may not be created" from "may be added
  // to".
  WriteFile("Glow.layout", "[Lists]\n");
  const auto files = ListLayoutFiles(folder);
  using C = TSaveLayoutChoice;
  struct Case {
    const char* typed;
    C choice;
    const char* chosen;
    bool ok;
  };
  // The choice decides which name counts. NewFile looks at the typed name and AddToFile at the
  // chosen one, so "My Layout" is fine for a new file but does not help when adding with nothing
  // chosen.
  const Case cases[] = {
      {"", C::NewFile, "", false},
      {"standard", C::NewFile, "", false},
      {"STANDARD", C::NewFile, "", false},
      {"Glow", C::NewFile, "", false},
      {"tahiti", C::NewFile, "", false},
      {"Pinned", C::NewFile, "", false},
      {"a/b", C::NewFile, "", false},
      {"..", C::NewFile, "", false},
      {"FAMILY", C::NewFile, "", false},    // an existing file in another case
      {"My Layout", C::NewFile, "", true},
      {"Standard 2", C::NewFile, "", true},
      {"My Layout", C::AddToFile, "", false},  // adding needs a chosen file
      {"", C::AddToFile, "Family", true},
      {"", C::AddToFile, "Glow", true},        // a file of a reserved name may be added to
      {"", C::AddToFile, "Nowhere", false},    // not a listed file
      {"", C::NewFile, "Family", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SaveLayoutOkEnabled(c.typed, c.choice, c.chosen, files), c.ok) << c.typed << " / " << c.chosen;
  }
  EXPECT_EQ(SaveLayoutTargetName("typed", C::NewFile, "chosen"), "typed");
  EXPECT_EQ(SaveLayoutTargetName("typed", C::AddToFile, "chosen"), "chosen");
}

TEST_F(LayoutLibraryTest, SavingANewLayoutMakesTheFolderAndTheFile) {
  auto layout = Load("Standard", AncestorsTree);
  layout->spacingIndiHorizontal = 8;
  // Neither "new" nor "layouts" is made here, so the save has to create two levels.
  const std::filesystem::path sub = folder / "new" / "layouts";
  const std::filesystem::path written = SaveLayoutFile(*layout, AncestorsTree, sub, "Mine");
  EXPECT_EQ(written, sub / "Mine.layout");
  // There was no earlier file to keep, so no backup may appear.
  EXPECT_FALSE(std::filesystem::exists(sub / "Mine.layout.backup"));
  const auto files = ListLayoutFiles(sub);
  ASSERT_EQ(Names(files), std::vector<AnsiString>{"Mine"});
  EXPECT_TRUE(files[0].hasTrees);
  // Saving a tree writes the family section of the trees and leaves that of the lists out.
  EXPECT_FALSE(files[0].hasLists);
  EXPECT_TRUE(files[0].HasChartType(AncestorsTree));

  // Load is given a bare name, so the context has to point at the new folder first.
  context.layoutsFolder = sub;
  auto back = Load("Mine", AncestorsTree);
  EXPECT_EQ(back->spacingIndiHorizontal, 8);

  // A book has no chart type to save under; a name that is no file name is refused.
  EXPECT_THROW(SaveLayoutFile(*layout, 0, sub, "Book"), EInOutError);
  // Joined to the folder as it stands, this name would lead to "new/escape.layout", one level up,
  // which is the path checked next.
  EXPECT_THROW(SaveLayoutFile(*layout, AncestorsTree, sub, "../escape"), EInOutError);
  EXPECT_FALSE(std::filesystem::exists(folder / "new" / "escape.layout"));
}

TEST_F(LayoutLibraryTest, SavingIntoAFileKeepsTheOtherSectionsAndABackup) {
  // Holds what a save could easily lose: comments, keys and a section the library does not know,
  // and the section of another chart type.
  const std::string original =
      "; made by hand\n"
      "[Lists]\n"
      "spacing.indi.horizontal=9\n"
      "future.key=keep me\n"
      "[IndividualList]\n"
      "indi.count=0\n"
      "[FamilyList]\n"
      "; the family list\n"
      "partnership.count=0\n"
      "newer.option=42\n"
      "[Unknown Section]\n"
      "x=1\n";
  WriteFile("Both.layout", original, true);
  // Read back from disk and not taken from the literal, whose line ends are LF while the checks
  // below look for CRLF.
  const std::string before = Bytes(folder / "Both.layout");
  auto layout = Load("Standard", IndividualList);
  layout->spacingIndiHorizontal = 5;

  SaveLayoutFile(*layout, IndividualList, folder, "both");  // found without regard to case
  const std::string after = Bytes(folder / "Both.layout");
  // Tells the two spellings apart only on a file system that is case sensitive.
  EXPECT_FALSE(std::filesystem::exists(folder / "both.layout"));
  EXPECT_EQ(Bytes(folder / "Both.layout.backup"), before);
  EXPECT_EQ(SectionText(after, "FamilyList"), SectionText(before, "FamilyList"));
  EXPECT_EQ(SectionText(after, "Unknown Section"), SectionText(before, "Unknown Section"));
  // Searching backwards from position 0 can match only at the very start, so this checks that the
  // text begins with the comment.
  EXPECT_EQ(after.rfind("; made by hand\r\n", 0), 0u);
  // Within the shared section a known key takes the new value, here 9 to 5, and an unknown key
  // stays.
  EXPECT_NE(SectionText(after, "Lists").find("future.key=keep me\r\n"), std::string::npos);
  EXPECT_NE(SectionText(after, "Lists").find("spacing.indi.horizontal=5\r\n"), std::string::npos);
  EXPECT_EQ(SectionText(after, "IndividualList").find("indi.count=0\r\n"), std::string::npos);

  // The family section is shared: the family list now reads the saved layout's spacing.
  EXPECT_EQ(Load("Both", FamilyList)->spacingIndiHorizontal, 5);
  // The backup is no layout file of the lists.
  EXPECT_EQ(Names(ListLayoutFiles(folder)), std::vector<AnsiString>{"Both"});

  // A second save replaces the backup with the file as it was before it.
  layout->spacingIndiHorizontal = 6;
  SaveLayoutFile(*layout, IndividualList, folder, "Both");
  EXPECT_EQ(Bytes(folder / "Both.layout.backup"), after);
}

TEST_F(LayoutLibraryTest, SavingIntoAFileThatCannotBeReadWritesNothing) {
  // 8 characters of header line and 3 bytes make 11. The length is given because of the null
  // bytes.
  const std::string binary("[Lists]\n\0\0\x7F", 11);
  WriteFile("Binary.layout", binary);
  // A folder in the place of the target file, as a second way for the reading to fail.
  std::filesystem::create_directory(folder / "Folder.layout");
  auto layout = Load("Standard", IndividualList);
  for (const char* name : {"Binary", "Folder"}) {
    // A try block instead of EXPECT_THROW, because the message is checked too: it has to name the
    // file concerned.
    try {
      SaveLayoutFile(*layout, IndividualList, folder, name);
      ADD_FAILURE() << name << " was written";
    } catch (const EInOutError& error) {
      EXPECT_NE(std::string(error.what()).find(std::string(name) + ".layout"), std::string::npos) << error.what();
    }
  }
  // The refusal must leave no trace: the same bytes, no backup and nothing put into the folder.
  EXPECT_EQ(Bytes(folder / "Binary.layout"), binary);
  EXPECT_FALSE(std::filesystem::exists(folder / "Binary.layout.backup"));
  EXPECT_TRUE(std::filesystem::is_empty(folder / "Folder.layout"));
}

TEST_F(LayoutLibraryTest, RenameNeverReplacesAnotherFile) {
  WriteFile("First.layout", "[Trees]\na=1\n");
  WriteFile("Second.layout", "[Trees]\nb=2\n");
  WriteFile("hidden.layout", std::string("\0binary", 7));  // not listed, still never replaced
  const std::string first = Bytes(folder / "First.layout");
  const std::string second = Bytes(folder / "Second.layout");
  const auto files = ListLayoutFiles(folder);
  // A copy, whose path stays "First.layout" even after the file has been renamed.
  const TLayoutFileInfo file = *FindListedLayoutFile(files, "First");

  // Covers names of other files in either case, built-in names, names with a path, the empty name
  // and the file's own unchanged name. "HIDDEN" clashes with a file that is missing from the list,
  // so the list alone cannot decide.
  for (const char* refused : {"SECOND", "Second", "glow", "Standard", "../x", "a/b", "", "First", "HIDDEN"}) {
    EXPECT_FALSE(RenameLayoutFile(file, refused)) << refused;
  }
  EXPECT_FALSE(RenameLayoutAllowed(file, "second", files));
  EXPECT_TRUE(RenameLayoutAllowed(file, "Third", files));
  EXPECT_EQ(Bytes(folder / "First.layout"), first);
  EXPECT_EQ(Bytes(folder / "Second.layout"), second);
  // Where "../x" would have ended up.
  EXPECT_FALSE(std::filesystem::exists(folder.parent_path() / "x.layout"));

  EXPECT_TRUE(RenameLayoutFile(file, "FIRST"));  // a change of case alone
  EXPECT_EQ(Bytes(folder / "FIRST.layout"), first);
  EXPECT_FALSE(std::filesystem::exists(folder / "First.layout"));

  // The listed file's own path is renamed, with the extension ".layout".
  WriteFile("Old.LAYOUT", "[Lists]\n");
  // The earlier list was taken before this file was written.
  const auto again = ListLayoutFiles(folder);
  EXPECT_TRUE(RenameLayoutFile(*FindListedLayoutFile(again, "Old"), "New"));
  EXPECT_TRUE(std::filesystem::exists(folder / "New.layout"));
  EXPECT_FALSE(std::filesystem::exists(folder / "Old.LAYOUT"));
}

TEST_F(LayoutLibraryTest, DeleteAndTheManagerRows) {
  WriteFile("Old.LAYOUT", "[Lists]\n");
  WriteFile("Zeta.layout", "[Lists]\n");
  const auto files = ListLayoutFiles(folder);
  const TLayoutFileInfo old = *FindListedLayoutFile(files, "Old");
  EXPECT_TRUE(DeleteLayoutFile(old));
  EXPECT_FALSE(std::filesystem::exists(folder / "Old.LAYOUT"));
  EXPECT_TRUE(DeleteLayoutFile(old));  // gone already: silent

  struct Case {
    const char* current;
    bool modified;
    std::vector<AnsiString> rows;
    int selected;
    int working;
  };
  // An unmodified layout selects its own row, or row 0 if it is a built-in without one. A modified
  // layout gets an extra row with "*" at the end, here index 2 after the two files, which is both
  // selected and the working row. Without it workingRow is -1.
  const Case cases[] = {
      {"Zeta", false, {"Old", "Zeta"}, 1, -1},
      {"Standard", false, {"Old", "Zeta"}, 0, -1},
      {"Zeta", true, {"Old", "Zeta", "Zeta*"}, 2, 2},
      {"Standard", true, {"Old", "Zeta", "Standard*"}, 2, 2},
  };
  for (const Case& c : cases) {
    // The list dates from before the deletion and the rows are built from it, so "Old" still has
    // row 0.
    const TLayoutManagerRows rows = LayoutManagerRows(files, c.current, c.modified);
    EXPECT_EQ(rows.rows, c.rows) << c.current;
    EXPECT_EQ(rows.selected, c.selected) << c.current;
    EXPECT_EQ(rows.workingRow, c.working) << c.current;
    EXPECT_TRUE(LayoutManagerRowEditable(rows, 0));
    // Row 2 is the working row in the modified cases and lies past the end in the others. Neither
    // can be edited.
    EXPECT_EQ(LayoutManagerRowEditable(rows, 2), false);
    EXPECT_FALSE(LayoutManagerRowEditable(rows, -1));
  }
  // With no rows the fallback to row 0 does not apply, and nothing is selected.
  EXPECT_EQ(LayoutManagerRows({}, "Standard", false).selected, -1);
}
