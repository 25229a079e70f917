/*
 * Checks how a font text such as "Arial-Bold" becomes a face, and what is read from or made out of
 * the font file behind it: embedding rights, names, metrics, PDF base font names, single faces of
 * a collection and a symbolic TrueType font. Most lookups go through one shared
 * FontconfigFontService that knows the fixture fonts, while the parsers get file data directly,
 * including damaged data. Where a new font file is produced, FreeType opens it as an independent
 * reader and its glyphs are compared.
 */
#include "output/FontFuncs.h"

#include "FontFixtures.h"
#include "output/TrueTypeSymbolic.h"

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

namespace {

// A file that can't be read is recorded as a failure, but the test goes on with empty data:
// ASSERT_TRUE can't be used in a function that returns a value.
std::string Fixture(const std::string& name) {
  auto data = ReadWholeFile(test_fonts::FixtureFolder() / name, 1 << 20);
  EXPECT_TRUE(data) << name;
  return data.value_or("");
}

}  // namespace

// A suffix counts only at the very end and only if a face name is left before it:
// "Fixture-Dash-Bold" loses just "-Bold", while "-Bold" alone stays a face name without a style.
TEST(FontText, SplitsOnlyAtTheStyleSuffixAtTheEnd) {
  struct Case {
    const char* text;
    const char* face;
    bool bold, italic;
  } cases[] = {
      {"Times New Roman-Bold", "Times New Roman", true, false},
      {"Arial", "Arial", false, false},
      {"Arial-Italic", "Arial", false, true},
      {"Arial-BoldItalic", "Arial", true, true},
      {"Fixture-Dash", "Fixture-Dash", false, false},
      {"Fixture-Dash-Bold", "Fixture-Dash", true, false},
      {"Bold-Face", "Bold-Face", false, false},
      {"-Bold", "-Bold", false, false},
  };
  for (const auto& c : cases) {
    TFontRequest request = ParseFontText(c.text);
    EXPECT_EQ(request.Face, c.face) << c.text;
    EXPECT_EQ(request.Bold, c.bold) << c.text;
    EXPECT_EQ(request.Italic, c.italic) << c.text;
  }
}

// Several bits can be set at once, so their precedence matters: 0x4 wins over 0x2 (0x6 gives 1),
// and 0x200 wins over both 0x4 and 0x8 (0x204 and 0x208 give 2).
TEST(FontEmbedding, MapsTheTypeFlags) {
  struct Case {
    unsigned flags;
    int expected;
  } cases[] = {{0, 0}, {0x2, 2}, {0x4, 1}, {0x6, 1}, {0x8, 0}, {0x200, 2}, {0x204, 2}, {0x208, 2}};
  for (const auto& c : cases) EXPECT_EQ(EmbeddingFromTypeFlags(c.flags), c.expected) << c.flags;
}

TEST(FontEmbedding, ReadsTheRightsOfTheFoundFace) {
  auto& fonts = test_fonts::FixtureService();
  EXPECT_EQ(GetFontEmbedding("Fixture Editable", fonts), 0);
  EXPECT_EQ(GetFontEmbedding("Fixture Preview", fonts), 1);
  EXPECT_EQ(GetFontEmbedding("Fixture Restricted", fonts), 2);
  EXPECT_EQ(GetFontEmbedding("Fixture Bitmap-Bold", fonts), 2);
}

TEST(TrueTypeNames, KeepsTheLastFamilyAndTheFirstPostScriptName) {
  TttfInfo info;
  ReadTrueTypeNames(test_fonts::FixtureFolder() / "FixtureNames.ttf", info);
  // Records are sorted by language: the German ones (0x0407) come before the English ones.
  EXPECT_EQ(info.PostScriptName, "FixtureNamesGerman");
  EXPECT_EQ(info.LanguageID, 0x0407);
  EXPECT_EQ(info.FontFamily, "Fixture Names");
  EXPECT_EQ(info.FontSubfamily, "Regular");
  // UTF-16 names become Windows-1252; a character outside it becomes "?".
  EXPECT_EQ(info.FullName, "Fixture Names Gr\xFCn ?");
  // A 600-byte record is cut to 510 bytes, 255 characters.
  EXPECT_EQ(info.LegalNotice, std::string(255, 'Z'));
}

TEST(TrueTypeNames, MissingOrDamagedFilesGiveEmptyTexts) {
  TttfInfo info;
  // The old value shows that a failed read clears the fields instead of leaving the names of a
  // previous font.
  info.PostScriptName = "old";
  ReadTrueTypeNames("/nonexistent/font.ttf", info);
  EXPECT_EQ(info.PostScriptName, "");

  // Every truncation of a font and a few corrupted bytes: no crash, no read outside the data.
  for (const char* name : {"FixtureNames.ttf", "FixtureCollection.ttc"}) {
    std::string data = Fixture(name);
    // The results are ignored on purpose; what counts is that each length from 0 to one byte short
    // of the file is handled. Face 1 is asked for as well, which FixtureNames.ttf, a single font,
    // doesn't have.
    for (std::size_t length = 0; length < data.size(); ++length) {
      std::string_view part(data.data(), length);
      ReadTrueTypeNamesFromData(part, 0);
      ReadTrueTypeNamesFromData(part, 1);
      ExtractSfntFace(part, 1);
    }
    // The start of the file holds the header and the first directory entries, where a byte of 0xFF
    // turns counts and offsets into values far beyond the data.
    for (std::size_t at = 0; at < 64 && at < data.size(); ++at) {
      std::string damaged = data;
      damaged[at] = '\xFF';
      ReadTrueTypeNamesFromData(damaged, 0);
      ExtractSfntFace(damaged, 0);
    }
  }
  EXPECT_FALSE(ExtractSfntFace("not a font at all", 0));
}

TEST(FontCollection, ExtractsTheFaceAsAStandAloneFont) {
  std::string collection = Fixture("FixtureCollection.ttc");
  EXPECT_EQ(ReadTrueTypeNamesFromData(collection, 1).PostScriptName, "FixtureCollection-Bold");
  // The collection has faces 0 and 1, so index 2 must give empty names instead of falling back to
  // another face.
  EXPECT_EQ(ReadTrueTypeNamesFromData(collection, 2).PostScriptName, "");

  auto face = ExtractSfntFace(collection, 1);
  ASSERT_TRUE(face);
  EXPECT_NE(face->substr(0, 4), "ttcf");
  EXPECT_EQ(ReadTrueTypeNamesFromData(*face, 0).PostScriptName, "FixtureCollection-Bold");
  EXPECT_TRUE(SfntHasTable(*face, 0, "glyf"));

  // The font library reads the extracted face as a font of its own.
  FT_Library library;
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  FT_Face ftFace;
  // FreeType doesn't copy the buffer, so the extracted data must stay alive and unchanged until
  // FT_Done_Face.
  ASSERT_EQ(FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(face->data()),
                               static_cast<FT_Long>(face->size()), 0, &ftFace), 0);
  EXPECT_EQ(ftFace->num_glyphs, 6);
  EXPECT_STREQ(FT_Get_Postscript_Name(ftFace), "FixtureCollection-Bold");
  FT_Done_Face(ftFace);
  FT_Done_FreeType(library);

  auto& fonts = test_fonts::FixtureService();
  const TFontFaceInfo& bold = fonts.Describe("Fixture Collection", true, false);
  EXPECT_EQ(bold.FaceIndex, 1);
  // The collection has a bold face of its own, at index 1, so nothing needs to be simulated.
  // FontData must then return the same bytes that ExtractSfntFace gave for that index.
  EXPECT_FALSE(bold.SimulatedBold);
  auto data = fonts.FontData(bold);
  ASSERT_TRUE(data);
  EXPECT_EQ(*data, *face);
}

TEST(FontService, CffOutlinesCannotBeEmbedded) {
  auto& fonts = test_fonts::FixtureService();
  const TFontFaceInfo& face = fonts.Describe("Fixture CFF", false, false);
  EXPECT_FALSE(face.File.empty());
  EXPECT_FALSE(face.TrueTypeOutlines);
  EXPECT_EQ(face.PostScriptName, "FixtureCFF-Regular");
  EXPECT_EQ(face.Widths['A'], 586);
  // The file is found and its metrics are readable, yet no data is handed out, because the
  // outlines are not TrueType.
  EXPECT_FALSE(fonts.FontData(face));
}

TEST(FontService, MetricsAtAThousandUnitsPerEm) {
  const TFontFaceInfo& face = test_fonts::FixtureService().Describe("Fixture Editable", false, false);
  ASSERT_TRUE(face.HasMetrics);
  EXPECT_EQ(face.FaceName, "Fixture Editable");
  EXPECT_TRUE(face.TrueTypeOutlines);
  // Advances of 2048 units per em: A 1200, X 1300, l 512, space 600, e acute 1100, others
  // the missing glyph's 1024.
  EXPECT_EQ(face.Widths['A'], 586);
  // Widths are scaled by 1000 / 2048 and rounded to the nearest: 1300 gives 634.8, so 635, and 600
  // gives 292.97, so 293.
  EXPECT_EQ(face.Widths['X'], 635);
  EXPECT_EQ(face.Widths['l'], 250);
  EXPECT_EQ(face.Widths[' '], 293);
  EXPECT_EQ(face.Widths[0xE9], 537);
  EXPECT_EQ(face.Widths['B'], 500);
  // The index is a Windows-1252 code. 0x81 has no character there, so it gets the width of the
  // missing glyph, 1024 units or 500.
  EXPECT_EQ(face.Widths[0x81], 500);
  EXPECT_EQ(face.BoxLeft, 0);
  EXPECT_EQ(face.BoxBottom, -15);
  EXPECT_EQ(face.BoxRight, 630);
  EXPECT_EQ(face.BoxTop, 830);
  EXPECT_EQ(face.Ascent, 928);
  EXPECT_EQ(face.Descent, 244);
  // The cell height is the sum of ascent and descent: 928 + 244 = 1172.
  EXPECT_EQ(face.CellHeight, 1172);
  EXPECT_EQ(face.ItalicAngle, 0);
  EXPECT_EQ(test_fonts::FixtureService().Describe("Fixture Italic", false, true).ItalicAngle,
            -12.5);
}

TEST(FontService, BaseFontNamesTellTheSimulatedStyles) {
  auto& fonts = test_fonts::FixtureService();
  struct Case {
    const char* text;
    const char* baseFont;
  } cases[] = {
      {"Fixture Editable", "FixtureEditable-Regular"},
      {"Fixture Editable-Bold", "FixtureEditable-Regular,Bold"},
      {"Fixture Editable-Italic", "FixtureEditable-Regular,Italic"},
      {"Fixture Editable-BoldItalic", "FixtureEditable-Regular,BoldItalic"},
      // A bold face of its own.
      {"Fixture-Dash-Bold", "Fixture-Dash-Bold"},
      {"Fixture Collection-Bold", "FixtureCollection-Bold"},
      // A real italic face and no bold one.
      {"Fixture Italic-Italic", "FixtureItalic-Italic"},
      {"Fixture Italic-BoldItalic", "FixtureItalic-Italic,Bold"},
  };
  // The name is the PostScript name of the face that was found, followed by a comma and only those
  // styles that this face lacks. "Fixture Italic-BoldItalic" finds a real italic face, so just
  // ",Bold" is added.
  for (const auto& c : cases) EXPECT_EQ(GetPDFBaseFontName(c.text, fonts), c.baseFont) << c.text;
}

TEST(FontService, AFaceWithoutFileIsNamedAfterItsFaceName) {
  FontconfigFontService empty(test_fonts::WriteConfig("empty", {}));
  const TFontFaceInfo& face = empty.Describe("No Such Face", true, false);
  EXPECT_TRUE(face.File.empty());
  EXPECT_FALSE(face.Message.empty());
  // Without a file there is no PostScript name to use: the spaces are taken out of the face name,
  // and the bold style is not added.
  EXPECT_EQ(GetPDFBaseFontName("No Such Face-Bold", empty), "NoSuchFace");
  EXPECT_FALSE(empty.FontData(face));
  EXPECT_EQ(GetFontEmbedding("No Such Face", empty), 0);
}

TEST(SymbolicTrueType, EveryCodeMapsToTheGlyphOfItsCharacterAndFreeTypeReadsTheFile) {
  const std::string font = Fixture("FixtureEditable.ttf");
  // The fixture has the letters A, X and l: code c stands for one of them by c % 3 here.
  auto characterOf = [](unsigned char code) { return char32_t(U"AXl"[code % 3]); };
  const std::optional<std::string> symbolic = MakeSymbolicTrueType(font, characterOf);
  ASSERT_TRUE(symbolic);
  FT_Library library;
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  FT_Face face;
  ASSERT_EQ(FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(symbolic->data()),
                               static_cast<FT_Long>(symbolic->size()), 0, &face),
            0);
  // Only the symbol and the Macintosh maps are left; both give each code's glyph.
  ASSERT_EQ(face->num_charmaps, 2);
  for (int map = 0; map < 2; ++map) {
    ASSERT_EQ(FT_Set_Charmap(face, face->charmaps[map]), 0);
    const bool windows = face->charmaps[map]->platform_id == 3;
    EXPECT_EQ(face->charmaps[map]->encoding_id, 0);
    for (unsigned code : {32u, 33u, 0xD0u, 0xFFu}) {
      // The expected glyph is looked up in the source font, so this also requires that the glyph
      // numbers stay the same in the symbolic font. For example code 33 stands for A (33 % 3 = 0)
      // and 0xD0 for X (208 % 3 = 1).
      const unsigned want = TrueTypeGlyphOf(font, characterOf(static_cast<unsigned char>(code)));
      // Glyph 0 is the missing glyph; without this check two failed lookups would compare as
      // equal.
      EXPECT_NE(want, 0u) << code;
      // The map of platform 3 holds the codes shifted up to 0xF000, so code 0x20 is found at
      // 0xF020. The Macintosh map uses the codes as they are.
      EXPECT_EQ(FT_Get_Char_Index(face, windows ? 0xF000 + code : code), want) << map << " " << code;
    }
  }
  FT_Done_Face(face);
  FT_Done_FreeType(library);
  // The whole file sums to the checksum constant.
  std::uint32_t sum = 0;
  // The file is summed as big-endian 32-bit words, with zeros in place of bytes past the end, and
  // the sum wraps at 32 bits.
  for (std::size_t at = 0; at < symbolic->size(); at += 4) {
    std::uint32_t word = 0;
    for (std::size_t k = 0; k < 4; ++k)
      word = (word << 8) | (at + k < symbolic->size() ? std::uint8_t((*symbolic)[at + k]) : 0u);
    sum += word;
  }
  EXPECT_EQ(sum, 0xB1B0AFBAu);
  EXPECT_FALSE(MakeSymbolicTrueType("not a font", characterOf));
}
