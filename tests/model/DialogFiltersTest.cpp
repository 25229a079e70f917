/*
 * Checks how file dialog filters are built, written out and matched. A filter pairs a description
 * with its masks; QtFilterString joins the entries with ";;" for the dialog, and FilterIndexOf
 * turns a chosen entry back into its position. FilterMatches and MaskMatches then decide on file
 * names. The expected descriptions are English, so the fixture loads that language before each of
 * its tests.
 */
#include "model/DialogFilters.h"

#include "model/Language.h"

#include <gtest/gtest.h>

namespace {

class DialogFiltersTest : public ::testing::Test {
 protected:
  DialogFiltersTest() { LoadLanguageFile(LanguageEnglish, {}); }
};

}  // namespace

TEST_F(DialogFiltersTest, OpenFilterWithoutPlugins) {
  const TFileFilters filters = OpenFileFilter({});
  EXPECT_EQ(QtFilterString(filters),
            "all supported formats (*.ged);;family tree files (*.ged);;"
            "family tree backup files (*.ged.backup);;all files (*.*)");
  // Positions count from 1, so filters[0] has index 1 and 0 is left to mean an unknown entry.
  for (int index = 1; index <= 4; ++index) {
    EXPECT_EQ(FilterIndexOf(filters, QtFilterEntry(filters[index - 1])), index);
  }
  EXPECT_EQ(FilterIndexOf(filters, "something else (*.x)"), 0);
}

TEST_F(DialogFiltersTest, OpenFilterWithImportPlugins) {
  // "*.abc" without a bar is its own description. "Two lists" gives two entries, but of these just
  // the first one's *.t1 joins the combined entry. "no masks|" gives none.
  const TFileFilters filters =
      OpenFileFilter({"Korp family files (*.kff)|*.kff;*.KFF2", "*.abc", "Two lists|*.t1|Second|*.t2", "no masks|"});
  EXPECT_EQ(QtFilterString(filters),
            "all supported formats (*.ged *.kff *.KFF2 *.abc *.t1);;family tree files (*.ged);;"
            "family tree backup files (*.ged.backup);;Korp family files (*.kff *.KFF2);;*.abc (*.abc);;"
            "Two lists (*.t1);;Second (*.t2);;all files (*.*)");
  EXPECT_EQ(FilterIndexOf(filters, "Korp family files (*.kff *.KFF2)"), 4);
  EXPECT_EQ(FilterIndexOf(filters, "all files (*.*)"), 8);
}

TEST_F(DialogFiltersTest, DescriptionsShowTheMasksTheyMatch) {
  // A bracketed mask list in the description is replaced by the real masks, while other bracketed
  // text such as "(kept)" stays.
  struct Case {
    TFileFilter filter;
    const char* entry;
  } cases[] = {
      {{"Windows Metafiles (*.wmf,*.emf)", {"*.wmf"}}, "Windows Metafiles (*.wmf)"},
      {{"SGI images (*.rgb;*.rgba;*.bw;*.sgi))", {"*.rgb", "*.sgi"}}, "SGI images (*.rgb *.sgi)"},
      {{"Windows icons", {"*.ico"}}, "Windows icons (*.ico)"},
      {{"Notes (kept)", {"*.txt"}}, "Notes (kept) (*.txt)"},
      {{"", {"*.x"}}, "(*.x)"},
  };
  for (const Case& c : cases) EXPECT_EQ(QtFilterEntry(c.filter), c.entry);
  EXPECT_EQ(QtFilterString(GedcomOrAllFilter()), "family tree files (*.ged);;all files (*.*)");
  EXPECT_EQ(QtFilterString(GedcomFilter()), "family tree files (*.ged)");
  EXPECT_EQ(QtFilterString(ChartExportFilter(true)), "PDF (*.pdf);;Rich Text Files (*.rtf);;TXT (*.txt)");
  EXPECT_EQ(QtFilterString(ChartExportFilter(false)),
            "PDF (*.pdf);;Windows Metafiles (*.wmf);;Truevision Targa image (*.tga);;Windows Bitmaps (*.bmp);;"
            "JPEG Pictures (*.jpg);;CompuServe images (*.gif)");
}

TEST_F(DialogFiltersTest, MasksMatchWithoutRegardToCase) {
  const TFileFilter gedcom{"", {"*.ged"}};
  EXPECT_TRUE(FilterMatches(gedcom, "FAMILY.GED"));
  EXPECT_TRUE(FilterMatches(gedcom, "family.ged"));
  // The mask must cover the whole name, so a trailing ".backup" is too much for "*.ged".
  EXPECT_FALSE(FilterMatches(gedcom, "family.ged.backup"));
  EXPECT_TRUE(FilterMatches({"", {"*.ged.backup"}}, "Family.GED.Backup"));
  EXPECT_TRUE(MaskMatches("*.*", "README"));
  EXPECT_TRUE(MaskMatches("*.p?m", "a.PGM"));
  EXPECT_FALSE(MaskMatches("*.p?m", "a.pm"));
  EXPECT_TRUE(MaskMatches("*a*b*c*d*e", std::string(60, 'a') + "bcde"));
  // Trying every split of 200 letters among the stars would take billions of steps.
  EXPECT_FALSE(MaskMatches("*a*a*a*a*a*a*b", std::string(200, 'a')));
}

TEST_F(DialogFiltersTest, MediaFilterOffersWhatCanBeRead) {
  // One extension brings its whole group: "jpg" alone offers *.jpeg, *.jpe and *.jfif too. The
  // entries don't follow the order of this list.
  const TFileFilters filters = MediaFileFilter({"bmp", "jpg", "png", "tif", "pct", "wmf", "emf", "ppm", "pgm", "wav"});
  EXPECT_EQ(QtFilterString(filters),
            "all supported formats (*.bmp *.rle *.dib *.jpeg *.jpg *.jpe *.jfif *.emf *.wmf *.pic *.pict *.pct "
            "*.tif *.tiff *.ppm *.pgm *.png *.wav);;"
            "Windows Bitmaps (*.bmp *.rle *.dib);;JPEG Pictures (*.jpeg *.jpg *.jpe *.jfif);;"
            "Windows Metafiles (*.emf *.wmf);;Macintosh PICT (*.pic *.pict *.pct);;"
            "Tagged image file format images (*.tif *.tiff);;Portable Map Images (*.ppm *.pgm);;"
            "Portable Network Graphic images (*.png);;Windows Wave Sounds (*.wav);;all files (*.*)");
  EXPECT_EQ(QtFilterString(MediaFileFilter({})), "all files (*.*)");
}

TEST(ParseBarFilter, Pairs) {
  // A loses its repeated and empty masks; B has no masks and D no partner, so both drop out.
  EXPECT_EQ(ParseBarFilter("A|*.a; *.b;;*.a|B||C|*.c|D"),
            (TFileFilters{{"A", {"*.a", "*.b"}}, {"C", {"*.c"}}}));
  EXPECT_TRUE(ParseBarFilter("").empty());
}
