/*
 * Checks the media check and the search for missing files on real folders, without a window. Each
 * test builds files below a temporary root and media in a tree of its own, then calls the
 * functions directly. CheckMedia takes a snapshot of the tree and reports the total size and the
 * missing media. ScanForMissing takes wanted media, start folders and a lister, and returns what
 * it found, while RelinkMedium is what writes a new path into the tree. A shared atomic flag
 * cancels both the check and the search.
 */
#include "records/MediaCheck_Scan.h"

#include "model/GEDCOMclasses.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <random>

namespace fs = std::filesystem;

namespace {

class MediaCheckScanTest : public ::testing::Test {
 protected:
  // Makes tree_ the current tree, which is where NewMultimedia puts its media. The scope refers to
  // tree_, so that member must stay declared before it.
  MediaCheckScanTest() : treeScope_(&tree_) {
    root_ = fs::temp_directory_path() / ("zelm-check-" + std::to_string(std::random_device{}()));
    fs::create_directories(root_);
  }
  ~MediaCheckScanTest() override { fs::remove_all(root_); }

  // Creates the parent folders as needed, so a test lays out its whole folder tree through the
  // relative paths it passes.
  fs::path File(const std::string& relative, std::size_t bytes) {
    fs::create_directories((root_ / relative).parent_path());
    std::ofstream(root_ / relative) << std::string(bytes, 'x');
    return root_ / relative;
  }
  TMultimedia* Medium(AnsiView format, AnsiView fileName) {
    TMultimedia* medium = NewMultimedia();
    medium->format = AnsiString(format);
    medium->fileName = AnsiString(fileName);
    return medium;
  }
  // Pairs each medium with its present file name. The order matters: of two media with the same
  // file name, the earlier one gets the first file found.
  std::vector<TWantedMedium> Wanted(std::initializer_list<TMultimedia*> media) {
    std::vector<TWantedMedium> wanted;
    for (TMultimedia* medium : media) wanted.push_back({medium, medium->fileName});
    return wanted;
  }

  TFamTree tree_;
  TCurrentTreeScope treeScope_;
  fs::path root_;
  std::atomic<bool> cancel_{false};
};

TEST_F(MediaCheckScanTest, FileSizeOfStatsTheOnePathOnly) {
  File("ab.jpg", 5);
  EXPECT_EQ(FileSizeOf(root_ / "ab.jpg"), 5u);
  // "ab.jpg" would fit this pattern, so a size of 0 shows that the star is taken as part of the
  // name. A missing file, a folder and an empty path give 0 as well, without an error.
  EXPECT_EQ(FileSizeOf(root_ / "a*.jpg"), 0u);  // no wildcard search
  EXPECT_EQ(FileSizeOf(root_ / "a?.jpg"), 0u);
  EXPECT_EQ(FileSizeOf(root_ / "missing.jpg"), 0u);
  EXPECT_EQ(FileSizeOf(root_), 0u);
  EXPECT_EQ(FileSizeOf({}), 0u);
}

TEST_F(MediaCheckScanTest, TheCheckSumsThePresentFilesAndListsTheMissingInTreeOrder) {
  File("tree/one.jpg", 100);
  File("tree/sub/two.png", 20);
  Medium("JPEG", "one.jpg");
  TMultimedia* gone = Medium("JPEG", "gone.jpg");
  Medium("URL", "ftp://example.org/x.jpg");
  // Relative names start from the folder of the family file, and the backslash counts as a
  // separator, so this is tree/sub/two.png. With one.jpg the total is 100 + 20 = 120.
  Medium("PNG", "sub\\two.png");
  TMultimedia* windows = Medium("JPEG", "D:\\photos\\Anna.JPG");
  // The path exists but is a folder, so the medium is listed as missing.
  TMultimedia* folder = Medium("PNG", "sub");
  // The family file itself is never created: only its folder is needed to resolve the names.
  const fs::path family = root_ / "tree/family.ged";

  std::vector<std::pair<int, int>> progress;
  TCheckResult result = CheckMedia(SnapshotMedia(tree_, family), cancel_,
                                   {[&](int done, int all) { progress.emplace_back(done, all); }});
  EXPECT_FALSE(result.cancelled);
  EXPECT_EQ(result.totalSize, 120u);
  EXPECT_EQ(result.missing, (std::vector<TMultimedia*>{gone, windows, folder}));
  ASSERT_FALSE(progress.empty());
  // All six media count towards the progress, including the web address, and the last report has
  // both numbers equal.
  EXPECT_EQ(progress.back(), std::make_pair(6, 6));

  // With the flag set before the start, the check says it was cancelled and lists nothing as
  // missing, so no medium is taken for lost without having been looked at.
  cancel_ = true;
  TCheckResult cancelled = CheckMedia(SnapshotMedia(tree_, family), cancel_, {});
  EXPECT_TRUE(cancelled.cancelled);
  EXPECT_TRUE(cancelled.missing.empty());
}

TEST(WantedFileName, SplitsAtBothSeparatorsAndUpperCases) {
  EXPECT_EQ(WantedFileName("D:\\photos\\Anna.JPG"), "ANNA.JPG");
  // Upper-casing works on Windows-1252 bytes: FC, the small u with umlaut, becomes DC.
  EXPECT_EQ(WantedFileName("/home/x/M\xFCller.jpg"), "M\xDCLLER.JPG");
  EXPECT_EQ(WantedFileName("plain.png"), "PLAIN.PNG");
  // Nothing follows the last separator, so there is no name to search for.
  EXPECT_EQ(WantedFileName("folder\\"), "");
}

TEST_F(MediaCheckScanTest, TheSearchFindsBreadthFirstAndStaysSafe) {
  // Three files are called ab.png and two media want that name. The walk goes level by level, so w
  // and x are read before y/z, and the third file is not used.
  fs::path anna = File("backup/anna.jpg", 7);
  fs::path firstAb = File("w/ab.png", 3);
  fs::path secondAb = File("x/ab.png", 4);
  File("y/z/ab.png", 5);
  File("bad/hidden.jpg", 1);
  File("\xCE\xA9/omega.jpg", 1);  // a folder named with a character outside Windows-1252
  // The link points back to the root, so a walk that followed it would go round in circles. The
  // second link would lead to backup under another name.
  fs::create_directory_symlink("..", root_ / "w/loop");
  fs::create_directory_symlink(root_ / "backup", root_ / "a-link");

  TMultimedia* missingAnna = Medium("JPEG", "D:\\photos\\Anna.JPG");
  TMultimedia* ab1 = Medium("PNG", "D:\\one\\ab.png");
  TMultimedia* ab2 = Medium("PNG", "E:\\two\\ab.png");
  TMultimedia* hidden = Medium("JPEG", "C:\\hidden.jpg");
  TMultimedia* omega = Medium("JPEG", "omega.jpg");

  std::map<fs::path, int> listings;
  TFolderLister real = FileSystemFolderLister();
  // Counts every listing and then passes it on to the real lister. The false for "bad" plays a
  // folder that cannot be read: it is skipped, hidden.jpg stays missing and the search goes on.
  TFolderLister lister = [&](const fs::path& folder, TFolderIdentity& identity, std::vector<TFolderEntry>& entries) {
    ++listings[folder];
    if (folder.filename() == "bad") return false;
    return real(folder, identity, entries);
  };
  // The second start folder lies inside the first: it is searched once only.
  TScanResult result = ScanForMissing(Wanted({missingAnna, ab1, ab2, hidden, omega}), {root_, root_ / "backup"},
                                      lister, cancel_, {});
  ASSERT_EQ(result.found.size(), 3u);
  std::map<TMultimedia*, fs::path> paths;
  for (const TFoundMedium& found : result.found) paths[found.medium] = found.path;
  EXPECT_EQ(paths[missingAnna], root_.string() + "/backup/anna.jpg");
  EXPECT_EQ(paths[ab1], firstAb);
  EXPECT_EQ(paths[ab2], secondAb);
  EXPECT_FALSE(paths.contains(hidden));
  EXPECT_FALSE(paths.contains(omega));
  // The order of found is the order of discovery. Anna's file of 7 bytes comes first.
  EXPECT_EQ(result.found[0].size, 7u);
  EXPECT_FALSE(result.cancelled);
  // Each folder listed once (the start folder inside the other one again, then passed over),
  // the links never; the walk ends.
  for (const auto& [folder, count] : listings) EXPECT_EQ(count, folder == root_ / "backup" ? 2 : 1) << folder;
  // The map has one key per folder, so backup counts once although it was listed twice. Taking off
  // the unreadable "bad" gives the number of folders searched.
  EXPECT_EQ(result.foldersSearched, static_cast<int>(listings.size()) - 1);  // "bad" failed
  EXPECT_FALSE(listings.contains(root_ / "w/loop"));
  EXPECT_FALSE(listings.contains(root_ / "a-link"));
  EXPECT_TRUE(listings.contains(root_ / "bad"));
}

TEST_F(MediaCheckScanTest, TheSearchEndsWhenNothingIsWantedOrWhenCancelled) {
  File("a/one.jpg", 1);
  File("b/two.jpg", 1);
  File("c/deep/three.jpg", 1);
  TMultimedia* one = Medium("JPEG", "one.jpg");
  TMultimedia* two = Medium("JPEG", "two.jpg");
  TMultimedia* three = Medium("JPEG", "three.jpg");

  int listed = 0;
  TFolderLister real = FileSystemFolderLister();
  auto counting = [&](const fs::path& folder, TFolderIdentity& identity, std::vector<TFolderEntry>& entries) {
    ++listed;
    return real(folder, identity, entries);
  };
  TScanResult onlyOne = ScanForMissing(Wanted({one}), {root_}, counting, cancel_, {});
  EXPECT_EQ(onlyOne.found.size(), 1u);
  // The search stops as soon as the last wanted medium is found, so b and c are never listed.
  EXPECT_EQ(listed, 2);  // the root and "a"

  TScanReport report;
  // Sets the flag from inside the report, just after the first file is found, so the search has to
  // notice it before it reports another.
  report.found = [&](const TFoundMedium&) { cancel_ = true; };
  TScanResult cancelled = ScanForMissing(Wanted({one, two, three}), {root_}, counting, cancel_, report);
  EXPECT_TRUE(cancelled.cancelled);
  ASSERT_EQ(cancelled.found.size(), 1u);  // the relinks made so far stay
  EXPECT_EQ(cancelled.found[0].medium, one);
}

TEST_F(MediaCheckScanTest, RelinkingMarksTheTreeOnlyForAChange) {
  TMultimedia* medium = Medium("JPEG", "D:\\photos\\Anna.JPG");
  // Creating the medium may have marked the tree, so the mark is cleared to let the relink alone
  // set it.
  tree_.SetModified(false);
  EXPECT_TRUE(RelinkMedium(tree_, medium, "/backup/anna.jpg"));
  EXPECT_EQ(medium->fileName, "/backup/anna.jpg");
  EXPECT_TRUE(tree_.Modified());
  tree_.SetModified(false);
  // The same path again is a success but no change, so the tree stays unmarked.
  EXPECT_TRUE(RelinkMedium(tree_, medium, "/backup/anna.jpg"));
  EXPECT_FALSE(tree_.Modified());
  // The path has a character that Windows-1252 lacks and cannot be stored. The call fails and
  // leaves the old file name in place.
  EXPECT_FALSE(RelinkMedium(tree_, medium, "/\xCE\xA9/anna.jpg"));
  EXPECT_EQ(medium->fileName, "/backup/anna.jpg");
  TFamTree other;
  // The medium belongs to tree_, and a tree refuses to relink one it does not hold.
  EXPECT_FALSE(RelinkMedium(other, medium, "/x.jpg"));
}

TEST(DriveRowOf, CaptionIconAndCheckByKind) {
  struct {
    TVolumeKind kind;
    const char* label;
    const char* caption;
    int icon;
    bool checked;
  } cases[] = {
      {TVolumeKind::Removable, "My Stick", "My Stick (/media/v)", 0, false},
      {TVolumeKind::Fixed, "", "/media/v", 1, true},
      {TVolumeKind::Optical, "DVD", "DVD (/media/v)", 2, false},
      {TVolumeKind::Floppy, "", "/media/v", 3, false},
      {TVolumeKind::Network, "", "/media/v", 4, false},
      {TVolumeKind::RamDisk, "", "/media/v", 1, true},
  };
  // A label is followed by the mount point in brackets, and without a label the mount point stands
  // alone. Of these kinds only fixed drives and RAM disks start checked, and they share icon 1.
  for (const auto& c : cases) {
    TVolume volume;
    volume.mountPoint = "/media/v";
    volume.label = c.label;
    volume.kind = c.kind;
    TMediaDriveRow row = DriveRowOf(volume);
    EXPECT_EQ(row.caption, c.caption);
    EXPECT_EQ(row.icon, c.icon) << c.caption;
    EXPECT_EQ(row.checked, c.checked) << c.caption;
    EXPECT_EQ(row.folder, fs::path("/media/v"));
  }
}

}  // namespace
