/*
 * Checks the rules behind the add wizard without creating a window: names for scanned pages,
 * addresses from shortcut files, the list of recent folders, and media made from files, addresses
 * and pages. The naming tests pass in their own existence check and touch no disk, while the
 * shortcut tests write real files to a folder of their own. The media tests run on the tree of the
 * records fixture, where a new medium is linked to the person handed in. Paths are UTF-8 and
 * stored text is Windows-1252, so several cases check the conversion or its refusal.
 */
#include "records/Media_AddWizardLogic.h"

#include "RecordsTestSupport.h"
#include "records/Media_Users.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <set>

namespace fs = std::filesystem;

namespace {

TEST(ScanPageFileName, NumbersPagesAndSkipsExistingFiles) {
  const fs::path folder = "/scans";
  std::set<fs::path> existing;
  // Looks the set up by reference, so every name inserted later counts as taken in the next call.
  auto exists = [&](const fs::path& path) { return existing.contains(path); };
  // Three feeder pages in an empty folder.
  for (int page = 1; page <= 3; ++page) {
    // With false as the fourth argument even the first page is numbered, giving "Scan (1)" to
    // "Scan (3)". With true, as below, a first page keeps the plain title while that name is free.
    TScanPageName name = ScanPageFileName(folder, "Scan", page, false, exists);
    EXPECT_EQ(name.path, folder / ("Scan (" + std::to_string(page) + ").bmp"));
    existing.insert(name.path);
  }
  existing.clear();
  TScanPageName single = ScanPageFileName(folder, "Scan", 1, true, exists);
  EXPECT_EQ(single.name, "Scan");
  EXPECT_EQ(single.path, folder / "Scan.bmp");
  existing.insert(single.path);
  EXPECT_EQ(ScanPageFileName(folder, "Scan", 1, true, exists).name, "Scan (2)");
  // The next press of a flatbed: page 2 of the dialog, the next free number.
  existing.insert(folder / "Scan (2).bmp");
  // Counting starts at the page number: "Scan (2)" is taken, so the result is "Scan (3)".
  EXPECT_EQ(ScanPageFileName(folder, "Scan", 2, true, exists).name, "Scan (3)");
}

TEST(ScanPageFileName, TheTitleStaysInsideTheFolder) {
  // Both kinds of slash become "_" and leading dots are dropped: "../x/y" turns into ".._x_y" and
  // then "_x_y". Dots further in stay, as in "_.._etc". If nothing is left, the name falls back to
  // "Scan".
  struct {
    const char* title;
    const char* name;
  } cases[] = {{"../x/y", "_x_y"}, {"..\\..\\etc", "_.._etc"}, {"...", "Scan"}, {"", "Scan"},
               {".hidden", "hidden"}, {"Letter 1900", "Letter 1900"}};
  for (const auto& c : cases) {
    // A null existence check is allowed and means that no name is taken, so each title comes back
    // without a number.
    TScanPageName name = ScanPageFileName("/scans", c.title, 1, true, nullptr);
    EXPECT_EQ(name.name, c.name) << c.title;
    EXPECT_EQ(name.path.parent_path(), fs::path("/scans")) << c.title;
  }
  // Windows-1252 titles become UTF-8 file names.
  EXPECT_EQ(ScanPageFileName("/s", "Br\xFC" "cke", 1, true, nullptr).path, fs::path("/s/Br\xC3\xBC" "cke.bmp"));
}

class ShortcutFilesTest : public ::testing::Test {
 protected:
  ShortcutFilesTest() {
    // The random number keeps runs apart that share the system's temporary folder, as the
    // destructor deletes the whole folder.
    folder_ = fs::temp_directory_path() / ("zelm-shortcuts-" + std::to_string(std::random_device{}()));
    fs::create_directories(folder_);
  }
  ~ShortcutFilesTest() override { fs::remove_all(folder_); }
  // The temporary stream is closed at the end of its statement, so the file is complete when its
  // path is returned. Binary mode keeps the line ends exactly as each case spells them.
  fs::path Write(const char* name, const std::string& text) {
    std::ofstream(folder_ / name, std::ios::binary) << text;
    return folder_ / name;
  }
  fs::path folder_;
};

TEST_F(ShortcutFilesTest, AddressesOfUrlAndLinkDesktopFiles) {
  EXPECT_EQ(ReadShortcutAddress(Write("Zelm.url", "[InternetShortcut]\r\nURL=https://example.org/a\r\n")),
            "https://example.org/a");
  // Suffix, section and key are matched without regard to case, and the blanks around "=" are not
  // part of the address.
  EXPECT_EQ(ReadShortcutAddress(Write("Upper.URL", "[internetshortcut]\nurl = http://x.test/\n")), "http://x.test/");
  // The file is UTF-8 and the address comes back in Windows-1252: the two bytes C3 BC become the
  // single byte FC.
  EXPECT_EQ(ReadShortcutAddress(Write("Link.desktop",
                                      "[Desktop Entry]\nType=Link\nName=Wiki\nURL=https://de.example/M\xC3\xBCller\n")),
            "https://de.example/M\xFCller");
  // A desktop file counts only as a link. This one has a URL line, but its type is Application, so
  // the result is empty.
  EXPECT_EQ(ReadShortcutAddress(Write("App.desktop", "[Desktop Entry]\nType=Application\nExec=sh\nURL=http://no\n")), "");
  EXPECT_EQ(ReadShortcutAddress(Write("Other.url", "just some text\n")), "");
  // The suffix decides before the content does: the same lines in a .txt file give no address.
  EXPECT_EQ(ReadShortcutAddress(Write("notes.txt", "[InternetShortcut]\nURL=http://no\n")), "");
  EXPECT_EQ(ReadShortcutAddress(folder_ / "missing.url"), "");
  // A folder may carry the suffix of a shortcut, and it must give an empty address just as a
  // missing file does.
  fs::create_directory(folder_ / "folder.url");
  EXPECT_EQ(ReadShortcutAddress(folder_ / "folder.url"), "");
}

TEST(PushRecentFolder, MovesToTopKeepsTenSkipsEmpty) {
  std::vector<AnsiString> folders = {"/a", "", "/b", "/c"};
  EXPECT_EQ(PushRecentFolder(folders, "/b"), (std::vector<AnsiString>{"/b", "/a", "/c"}));
  // An empty new folder is not put in front, but the empty entry already in the list is still
  // removed.
  EXPECT_EQ(PushRecentFolder(folders, ""), (std::vector<AnsiString>{"/a", "/b", "/c"}));
  std::vector<AnsiString> ten;
  for (int i = 0; i < 10; ++i) ten.push_back("/f" + std::to_string(i));
  // The list is full with "/f0" to "/f9". The new folder goes in front and the oldest, "/f9",
  // drops out, which leaves "/f8" at the end.
  std::vector<AnsiString> pushed = PushRecentFolder(ten, "/new");
  ASSERT_EQ(pushed.size(), 10u);
  EXPECT_EQ(pushed.front(), "/new");
  EXPECT_EQ(pushed.back(), "/f8");
}

}  // namespace

namespace {

class MediaAddingTest : public RecordsTest {};

TEST_F(MediaAddingTest, SeveralFilesBecomeAddedMediaTitledByTheirNames) {
  TIndividual* person = Person("P");
  Saved();
  // None of these paths exists, and adding does not need them to. The middle one is refused for
  // its folder: a stored file name is the whole path in Windows-1252, which has no Greek capital
  // omega.
  TAddedMedia result = AddMediaFromFileList(
      {"/photos/Anna 1900.jpg", "/photos/\xCE\xA9mega/x.png", "/photos/M\xC3\xBCller.TIF"}, person);
  ASSERT_EQ(result.added.size(), 2u);
  EXPECT_EQ(result.refused, std::vector<fs::path>{"/photos/\xCE\xA9mega/x.png"});
  EXPECT_EQ(result.added[0]->identifier, AddedMediumIdentifier);
  EXPECT_EQ(result.added[0]->title, "Anna 1900");
  EXPECT_EQ(result.added[0]->format, "JPEG");
  EXPECT_EQ(result.added[1]->title, "M\xFCller");
  EXPECT_EQ(result.added[1]->fileName, "/photos/M\xFCller.TIF");
  // The suffix gives the format whatever its case, so ".TIF" becomes "TIFF".
  EXPECT_EQ(result.added[1]->format, "TIFF");
  EXPECT_TRUE(person->HasMedium(result.added[0]));
  EXPECT_TRUE(person->HasMedium(result.added[1]));
  EXPECT_TRUE(Modified());
  EXPECT_EQ(tree_.media.Count(), 2);
  EXPECT_EQ(StorableFileName("/a/\xCE\xA9.jpg"), std::nullopt);
  EXPECT_EQ(StorableFileName("/a/b.jpg"), AnsiString("/a/b.jpg"));
}

TEST_F(MediaAddingTest, TheWizardsOwnMedia) {
  TIndividual* person = Person("P");
  TMultimedia* web = NewWebAddressMedium("Zelm", "https://example.org/", person);
  EXPECT_EQ(web->identifier, WizardMediumIdentifier);
  EXPECT_EQ(web->format, "URL");
  EXPECT_EQ(web->fileName, "https://example.org/");
  EXPECT_TRUE(person->HasMedium(web));
  // Without a record the medium is still created, but nothing uses it, so its use count is 0.
  TMultimedia* page = NewScannedPageMedium("Scan (2)", "/scans/Scan (2).bmp", nullptr);
  EXPECT_EQ(page->format, "BMP");
  EXPECT_EQ(page->UseCount(), 0);
  // The flag adds "wav" to the picture formats passed in. Without it the set comes back unchanged.
  EXPECT_EQ(MediaReadableFormats({"png"}, true), (std::set<AnsiString>{"png", "wav"}));
  EXPECT_EQ(MediaReadableFormats({"png"}, false), (std::set<AnsiString>{"png"}));
}

}  // namespace
