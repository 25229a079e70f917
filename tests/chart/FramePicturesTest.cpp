// The built-in frame pictures compiled into the program.
#include "chart/FramePictures.h"
#include "chart/PictureCache.h"
#include "model/ShellServices.h"

#include <gtest/gtest.h>

#include <regex>

// Both counts are pinned at 17, so adding a built-in picture means changing the name list, the
// picture data and this test together.
TEST(FramePictures, EveryListedNameHasPlainStretchingSvg) {
  const std::vector<AnsiString>& names = BuiltInFramePictureNames();
  ASSERT_EQ(names.size(), 17u);
  EXPECT_EQ(BuiltInFramePictureData().size(), 17u);
  for (const AnsiString& name : names) {
    std::optional<std::string_view> svg = BuiltInFramePictureSvg(name);
    // This check is fatal because the next step dereferences the optional, which must not be empty
    // there.
    ASSERT_TRUE(svg) << name;
    const std::string text(*svg);
    // With "none" an SVG stretches to whatever box it is drawn in instead of keeping its
    // proportions.
    EXPECT_NE(text.find("preserveAspectRatio=\"none\""), std::string::npos) << name;
    EXPECT_NE(text.find("version=\"1.1\""), std::string::npos) << name;
    // These would let a picture run script, depend on fonts or load something from outside. The
    // two url( entries match http and file addresses, while a reference such as url(#id) within
    // the picture still passes.
    for (const char* banned : {"<script", "<text", "href", "<image", "<foreignObject", "url(h", "url(f", "@import"})
      EXPECT_EQ(text.find(banned), std::string::npos) << name << " holds " << banned;
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test.
    if (name.rfind("CFRAME", 0) == 0) {
      // Recoloured frames hold only pure red, green and blue (mixtures come from opacity).
      const std::regex color("#[0-9A-Fa-f]{6}");
      for (auto it = std::sregex_iterator(text.begin(), text.end(), color); it != std::sregex_iterator(); ++it) {
        const std::string c = it->str();
        EXPECT_TRUE(c == "#FF0000" || c == "#00FF00" || c == "#0000FF") << name << " " << c;
      }
    }
  }
  // Lookup ignores case, and the numbering has gaps: there is no CFRAME08.
  EXPECT_TRUE(BuiltInFramePictureSvg("cframe05"));
  EXPECT_FALSE(BuiltInFramePictureSvg("CFRAME08"));
}

TEST(PictureCache, KeepsThirtyOneFilePicturesAndNeverStoresBuiltInNames) {
  TFramePictureNameList frames;
  TPictureCache cache(&frames);
  const TPicture picture = TPicture::FromBitmap(Bitmap(1, 1, PixelFormat::Argb32));
  // This fills the cache exactly to its limit with file1.png as the oldest entry, so the next new
  // name pushes that one out.
  for (int i = 1; i <= 31; ++i) cache.CachePicture("file" + std::to_string(i) + ".png", picture);
  EXPECT_EQ(cache.Count(), 31u);
  EXPECT_TRUE(cache.IsPictureCached("FILE1.PNG"));
  cache.CachePicture("file32.png", picture);
  EXPECT_EQ(cache.Count(), 31u);
  EXPECT_FALSE(cache.IsPictureCached("file1.png"));
  EXPECT_TRUE(cache.IsPictureCached("file2.png"));
  // A name cached again moves to the end and keeps its picture.
  const TPicture other = TPicture::FromBitmap(Bitmap(2, 2, PixelFormat::Argb32));
  // Caching a known name in a full cache still drops the oldest entry. The 31 names file2 to
  // file32 lose file2 and file5 moves to the end, leaving 30. So file33 fits without an eviction,
  // and file34 then pushes out file3, not file5.
  cache.CachePicture("File5.PNG", other);
  EXPECT_EQ(cache.Names().back(), "file5.png");
  EXPECT_TRUE(cache.GetCachedPicture("file5.png")->SharesDataWith(picture));
  EXPECT_FALSE(cache.IsPictureCached("file2.png"));  // the oldest went first
  cache.CachePicture("file33.png", picture);
  EXPECT_EQ(cache.Count(), 31u);
  cache.CachePicture("file34.png", picture);
  EXPECT_TRUE(cache.IsPictureCached("file5.png"));
  EXPECT_FALSE(cache.IsPictureCached("file3.png"));

  // A leading star marks a built-in name. The bitmap passed here is ignored: the count stays at 31
  // and the later fetch returns the vector picture.
  cache.CachePicture("*CFRAME05", picture);
  EXPECT_EQ(cache.Count(), 31u);
  // Being reported as cached does not promise a picture: a starred name passes here even if it is
  // unknown, and the fetch then comes back empty.
  EXPECT_TRUE(cache.IsPictureCached("*anything"));
  EXPECT_TRUE(cache.GetCachedPicture("*cframe05")->IsVector());
  EXPECT_FALSE(cache.GetCachedPicture("*NOSUCH"));
  EXPECT_FALSE(cache.GetCachedPicture("not-cached.png"));
  // A built-in name the program's frame-picture list does not hold is not found.
  TFramePictureNameList fewer({"FRAME00"});
  // The cache consults the list through this pointer at lookup time, so the list is declared first
  // and outlives it.
  TPictureCache small(&fewer);
  EXPECT_FALSE(small.GetCachedPicture("*CFRAME05"));
  EXPECT_TRUE(small.GetCachedPicture("*frame00"));
  cache.ClearPictureCache();
  EXPECT_EQ(cache.Count(), 0u);
}
