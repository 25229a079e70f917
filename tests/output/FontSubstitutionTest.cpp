// The font substitution table against the fonts the set-up script installs.
#include "output/FontSubstitution.h"

#include <gtest/gtest.h>

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <memory>
#include <string>
#include <vector>

namespace {

// An empty file name means that fontconfig gave no match or no file for it.
struct Match {
  std::string file;
  std::vector<std::string> families;
  int slant = 0;
};

// Asks fontconfig as a program would: both substitution steps must run before FcFontMatch. The
// match is the nearest font installed, often of another family, so a caller has to check the
// families and the slant itself.
Match FindFont(const std::string& family, bool italic) {
  Match match;
  FcConfig* config = FcInitLoadConfigAndFonts();
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* found = FcFontMatch(config, pattern, &result);
  if (found) {
    FcChar8* text = nullptr;
    // The text belongs to the found pattern, so it is copied into the result before
    // FcPatternDestroy releases it.
    if (FcPatternGetString(found, FC_FILE, 0, &text) == FcResultMatch) match.file = reinterpret_cast<char*>(text);
    // A font can carry several family names, for instance in different languages; the loop
    // collects them until the index runs out.
    for (int i = 0; FcPatternGetString(found, FC_FAMILY, i, &text) == FcResultMatch; ++i)
      match.families.emplace_back(reinterpret_cast<char*>(text));
    FcPatternGetInteger(found, FC_SLANT, 0, &match.slant);
    FcPatternDestroy(found);
  }
  FcPatternDestroy(pattern);
  FcConfigDestroy(config);
  return match;
}

// Goes through all characters instead of stopping at the first gap, so that a failure lists each
// one without a glyph. False with an empty list means that FreeType or the file could not be
// opened.
bool HasGlyphs(const std::string& file, const std::vector<char32_t>& characters, std::string& missing) {
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) return false;
  FT_Face face = nullptr;
  bool ok = FT_New_Face(library, file.c_str(), 0, &face) == 0;
  if (ok) {
    for (char32_t c : characters) {
      if (FT_Get_Char_Index(face, c) == 0) {
        ok = false;
        missing += " U+" + std::to_string(static_cast<unsigned>(c));
      }
    }
    FT_Done_Face(face);
  }
  FT_Done_FreeType(library);
  return ok;
}

}  // namespace

TEST(FontSubstitution, TableAndLookups) {
  EXPECT_EQ(SubstituteFont("arial").family, "Liberation Sans");
  EXPECT_TRUE(SubstituteFont("Times New Roman").metricCompatible);
  EXPECT_TRUE(SubstituteFont("Monotype Corsiva").italic);
  EXPECT_EQ(SubstituteFont("WINGDINGS").symbols, TSymbolEncoding::Wingdings);
  EXPECT_EQ(SubstituteFont("Symbol").symbols, TSymbolEncoding::Symbol);
  // A face that is not in the table comes back under its own name, without a symbol encoding.
  const TFontSubstitute other = SubstituteFont("Gentium Plus");
  EXPECT_EQ(other.family, "Gentium Plus");
  EXPECT_EQ(other.symbols, TSymbolEncoding::None);
  EXPECT_EQ(FaceCharacter(TSymbolEncoding::None, 0x86), U'\x2020');
  EXPECT_EQ(FaceCharacter(TSymbolEncoding::None, 0x80), U'\x20AC');
  EXPECT_EQ(FaceCharacter(TSymbolEncoding::Symbol, 'a'), U'\x03B1');
  EXPECT_EQ(FaceCharacter(TSymbolEncoding::Symbol, 0xD6), U'\x221A');
  EXPECT_EQ(FaceCharacter(TSymbolEncoding::Wingdings, 0xFC), U'\x2714');
  // A code without a counterpart gives the replacement character U+FFFD.
  EXPECT_EQ(FaceCharacter(TSymbolEncoding::Wingdings, 0x05), U'\xFFFD');
}

TEST(FontSubstitution, EveryFamilyResolvesToATrueTypeFileOfThatFamily) {
  for (const TFontSubstitute& row : FontSubstitutionTable()) {
    const Match match = FindFont(row.family, row.italic);
    ASSERT_FALSE(match.file.empty()) << row.face;
    EXPECT_TRUE(match.file.ends_with(".ttf")) << row.face << ": " << match.file;
    // The file alone proves nothing, as fontconfig also returns a file for families that are not
    // installed; the wanted family must be among the names of the font.
    EXPECT_NE(std::find(match.families.begin(), match.families.end(), row.family), match.families.end())
        << row.face << ": " << match.file;
    if (row.italic) {
      // Comparing against roman accepts oblique faces as well as italic ones.
      EXPECT_NE(match.slant, FC_SLANT_ROMAN) << row.face;
    }
    // The dagger of the person boxes in every text face.
    std::string missing;
    if (row.symbols == TSymbolEncoding::None) {
      EXPECT_TRUE(HasGlyphs(match.file, {U'\x2020'}, missing)) << row.face;
    }
  }
}

TEST(FontSubstitution, SymbolCodesOfLayoutsAndPresetsHaveGlyphs) {
  const Match symbola = FindFont("Symbola", false);
  ASSERT_FALSE(symbola.file.empty());
  std::vector<char32_t> wingdings;
  // The codes index the table that turns them into Unicode characters, which are then looked up in
  // Symbola. 216 and 0xD8 are the same code, so one character is simply checked twice.
  for (int code : {208, 209, 212, 205, 216, 0xAC, 0xD8, 0xE0, 0xF9, int('o'), int('U'), int('V'), int('W')})
    wingdings.push_back(WingdingsToUnicode()[static_cast<std::size_t>(code)]);
  std::string missing;
  EXPECT_TRUE(HasGlyphs(symbola.file, wingdings, missing)) << missing;
  std::vector<char32_t> symbols;
  for (int code : {int('a'), int('b'), int('p'), int('W'), 0xA5, 0xAE, 0xB1, 0xD6, 0xE5, 0xF2}) symbols.push_back(SymbolToUnicode()[static_cast<std::size_t>(code)]);
  // HasGlyphs appends to the text, so it is emptied to keep the Wingdings gaps out of the message
  // for the Symbol codes.
  missing.clear();
  EXPECT_TRUE(HasGlyphs(symbola.file, symbols, missing)) << missing;
}
