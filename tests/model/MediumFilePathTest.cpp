/*
 * Checks how a stored media name becomes a path here: relative names start at the family file's
 * folder, absolute ones stand as they are, and Windows drive or server names give an empty path.
 * MediumFilePath adds that a medium of format URL has no file.
 */
#include "model/MediumFilePath.h"

#include "model/GEDCOMclasses.h"

#include <gtest/gtest.h>

namespace {

TEST(MediumFilePath, StoredNamesResolveOnThisSystem) {
  const std::filesystem::path family = "/home/anna/tree/family.ged";
  struct {
    const char* stored;
    const char* expected;
  } cases[] = {
      {"ImgFile.JPG", "/home/anna/tree/ImgFile.JPG"},
      {"sub\\a.png", "/home/anna/tree/sub/a.png"},
      {"../pics/b.gif", "/home/anna/pics/b.gif"},
      {"/srv/photos/c.jpg", "/srv/photos/c.jpg"},
      {"D:\\photos\\Anna.JPG", ""},
      {"c:/photos/Anna.JPG", ""},
      {"\\\\server\\share\\x.png", ""},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    // Both sides are normalised, so that tree/../pics equals pics.
    EXPECT_EQ(StoredFilePath(c.stored, family).lexically_normal(), std::filesystem::path(c.expected).lexically_normal());
  }
  // Without a family file name a relative name names nothing; an absolute one still does.
  EXPECT_TRUE(StoredFilePath("a.png", {}).empty());
  EXPECT_EQ(StoredFilePath("/a.png", {}), std::filesystem::path("/a.png"));
  // Windows-1252 text becomes the UTF-8 bytes of the file name.
  EXPECT_EQ(StoredFilePath("M\xFCller.jpg", family), std::filesystem::path("/home/anna/tree/M\xC3\xBCller.jpg"));
}

TEST(MediumFilePath, WebAddressesNameNoFile) {
  TKorpMedium medium;
  medium.format = "URL";
  medium.fileName = "/index.html";
  EXPECT_TRUE(MediumFilePath(medium, "/x/f.ged").empty());
  // The same name is now an absolute path, so the format alone made the difference.
  medium.format = "JPEG";
  EXPECT_EQ(MediumFilePath(medium, "/x/f.ged"), std::filesystem::path("/index.html"));
  medium.fileName = "x.jpg";
  EXPECT_EQ(MediumFilePath(medium, "/x/f.ged"), std::filesystem::path("/x/x.jpg"));
}

}  // namespace
