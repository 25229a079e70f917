// The font service on fontconfig (face and style to a file) and FreeType (metrics, type
// flags, outlines).
#include "model/Numbers.h"
#include "model/Windows1252.h"
#include "output/FontFuncs.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H

#include <algorithm>

namespace {

constexpr std::uintmax_t maxFontFileBytes = 256u << 20;

// Brings font units to thousandths of an em: 1229 at 2048 units per em is 600.1, so 600.
// unitsPerEm must not be zero.
int Scale(double value, double unitsPerEm) {
  return static_cast<int>(RoundHalfEvenToInt(value * 1000.0 / unitsPerEm));
}

AnsiString WithoutBlanks(AnsiView text) {
  AnsiString out;
  for (char c : text)
    if (c != ' ') out.push_back(c);
  return out;
}

// The glyph of a Windows-1252 code: through Unicode, or through the symbol range for fonts
// that only have a symbol character map.
FT_UInt GlyphOfCode(FT_Face face, unsigned code, bool symbolMap, TSymbolEncoding symbols) {
  // A substituted symbol face goes through FaceCharacter unless the file's own symbol map was
  // selected. That map takes the codes directly, first in the 0xF000 range (0x41 as 0xF041), then
  // bare. Glyph 0, the missing-glyph shape, may come back and is measured like any other.
  if (symbols != TSymbolEncoding::None && !symbolMap)
    return FT_Get_Char_Index(face, FaceCharacter(symbols, static_cast<unsigned char>(code)));
  if (symbolMap) {
    FT_UInt glyph = FT_Get_Char_Index(face, 0xF000 + code);
    return glyph ? glyph : FT_Get_Char_Index(face, code);
  }
  return FT_Get_Char_Index(face, Windows1252::ToUnicode(static_cast<unsigned char>(code)));
}

// Fills info from an open face. info.Symbols must be set beforehand, because it decides which
// glyph a code means.
void ReadMetrics(FT_Face face, TFontFaceInfo& info) {
  const TSymbolEncoding symbols = info.Symbols;
  const double unitsPerEm = face->units_per_EM ? face->units_per_EM : 1000;
  bool symbolMap = false;
  if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0)
    symbolMap = FT_Select_Charmap(face, FT_ENCODING_MS_SYMBOL) == 0;

  int left = 1000, bottom = 1000, right = 0, top = 0;
  for (unsigned code = 0; code < 256; ++code) {
    FT_UInt glyph = GlyphOfCode(face, code, symbolMap, symbols);
    // Unscaled loading gives font units, so Scale alone does the rounding. A glyph that fails to
    // load leaves its width at 0 and the box untouched.
    if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) != 0) continue;
    const FT_Glyph_Metrics& m = face->glyph->metrics;
    info.Widths[code] = Scale(static_cast<double>(face->glyph->advance.x), unitsPerEm);
    left = std::min(left, Scale(static_cast<double>(m.horiBearingX), unitsPerEm));
    right = std::max(right, Scale(static_cast<double>(m.horiBearingX + m.width), unitsPerEm));
    bottom = std::min(bottom, Scale(static_cast<double>(m.horiBearingY - m.height), unitsPerEm));
    top = std::max(top, Scale(static_cast<double>(m.horiBearingY), unitsPerEm));
  }
  info.BoxLeft = left;
  info.BoxBottom = bottom;
  info.BoxRight = right;
  info.BoxTop = top;

  auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  // FreeType marks a missing OS/2 table with version 0xFFFF. usWinDescent is already positive,
  // while the face's descender is normally negative and so changes sign in the other branch.
  if (os2 && os2->version != 0xFFFF) {
    info.Ascent = Scale(os2->usWinAscent, unitsPerEm);
    info.Descent = Scale(os2->usWinDescent, unitsPerEm);
  } else {
    info.Ascent = Scale(static_cast<double>(face->ascender), unitsPerEm);
    info.Descent = Scale(-static_cast<double>(face->descender), unitsPerEm);
  }
  info.CellHeight = info.Ascent + info.Descent;
  // italicAngle is 16.16 fixed point: -786432 / 65536 is -12 degrees.
  if (auto* post = static_cast<TT_Postscript*>(FT_Get_Sfnt_Table(face, FT_SFNT_POST)))
    info.ItalicAngle = static_cast<double>(post->italicAngle) / 65536.0;
  info.Embedding = EmbeddingFromTypeFlags(FT_Get_FSType_Flags(face));
  info.HasMetrics = true;
}

}  // namespace

// Owns both libraries' handles. Either stays null when its start failed, and Describe tests for
// that before using it.
struct FontconfigFontService::Handles {
  FcConfig* config = nullptr;
  FT_Library freetype = nullptr;
  ~Handles() {
    if (freetype) FT_Done_FreeType(freetype);
    if (config) FcConfigDestroy(config);
  }
};

FontconfigFontService::FontconfigFontService(const std::filesystem::path& configFile)
    : handles_(std::make_unique<Handles>()) {
  if (configFile.empty()) {
    handles_->config = FcInitLoadConfigAndFonts();
  } else {
    // Starts from an empty configuration, so only fonts the given file leads to can be found.
    // FcConfigBuildFonts then scans its directories; without that step matching would have no
    // fonts to choose from.
    handles_->config = FcConfigCreate();
    if (handles_->config) {
      FcConfigParseAndLoad(handles_->config,
                           reinterpret_cast<const FcChar8*>(configFile.c_str()), FcTrue);
      FcConfigBuildFonts(handles_->config);
    }
  }
  if (FT_Init_FreeType(&handles_->freetype) != 0) handles_->freetype = nullptr;
}

FontconfigFontService::~FontconfigFontService() = default;

const TFontFaceInfo& FontconfigFontService::Describe(AnsiView faceName, bool bold, bool italic) {
  // The key holds the style as asked for, before substitution may turn italic on, so the same
  // request finds its entry again.
  auto key = std::make_tuple(AnsiString(faceName), bold, italic);
  if (auto found = cache_.find(key); found != cache_.end()) return *found->second;
  auto info = std::make_unique<TFontFaceInfo>();
  info->RequestedFace = AnsiString(faceName);
  info->RequestedBold = bold;
  info->RequestedItalic = italic;

  // The face is looked up as the chart engine measures it: through the substitution table.
  const TFontSubstitute substitute = SubstituteFont(faceName);
  info->Symbols = substitute.symbols;
  italic = italic || substitute.italic;
  FcPattern* match = nullptr;
  if (handles_->config) {
    FcPattern* pattern = FcPatternCreate();
    std::string family = Windows1252::ToUtf8(substitute.family.empty() ? AnsiString(faceName) : substitute.family);
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // FcFontMatch expects both substitutions to have been applied to the pattern beforehand.
    FcConfigSubstitute(handles_->config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    match = FcFontMatch(handles_->config, pattern, &result);
    FcPatternDestroy(pattern);
  }

  // file and matchedFamily will point into match, so match is destroyed only after their last use.
  FcChar8* file = nullptr;
  if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
    int index = 0, weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
    FcPatternGetInteger(match, FC_INDEX, 0, &index);
    FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
    FcPatternGetInteger(match, FC_SLANT, 0, &slant);
    FcBool embolden = FcFalse;
    FcPatternGetBool(match, FC_EMBOLDEN, 0, &embolden);
    FcChar8* matchedFamily = nullptr;
    if (FcPatternGetString(match, FC_FAMILY, 0, &matchedFamily) == FcResultMatch && matchedFamily)
      info->FaceName = Windows1252::FromUtf8(reinterpret_cast<const char*>(matchedFamily));
    // Bold counts as simulated when the file is lighter than demibold or fontconfig itself asks
    // for emboldening. For italic, an oblique face counts as having the style.
    info->SimulatedBold = bold && (weight < FC_WEIGHT_DEMIBOLD || embolden);
    info->SimulatedItalic = italic && slant == FC_SLANT_ROMAN;
    std::filesystem::path path(reinterpret_cast<const char*>(file));
    // Variable fonts name their named instances with the instance in the high bits.
    int faceIndex = index & 0xFFFF;

    FT_Face face = nullptr;
    if (handles_->freetype && FT_New_Face(handles_->freetype, path.c_str(), faceIndex, &face) == 0) {
      // Metrics are read before the sfnt test, so another font format still gets widths, but its
      // File stays empty and FontData gives nothing for it.
      ReadMetrics(face, *info);
      if (FT_IS_SFNT(face)) {
        FT_ULong glyfLength = 0;
        // With no buffer and a length of 0, FreeType only reports the table's size.
        info->TrueTypeOutlines =
            FT_Load_Sfnt_Table(face, TTAG_glyf, 0, nullptr, &glyfLength) == 0 && glyfLength > 0;
        info->File = path;
        info->FaceIndex = faceIndex;
        TttfInfo names;
        ReadTrueTypeNames(path, names, faceIndex);
        info->PostScriptName = names.PostScriptName;
      } else {
        info->Message = info->FaceName + " is not a TrueType font.";
      }
      // Asked before FT_Done_Face, since the name string belongs to the face.
      if (info->PostScriptName.empty())
        if (const char* name = FT_Get_Postscript_Name(face)) info->PostScriptName = name;
      FT_Done_Face(face);
    } else {
      info->Message = "The font file " + Windows1252::FromUtf8(path.string()) +
                      " for " + AnsiString(faceName) + " cannot be read.";
    }
  } else {
    info->Message = "No font file for " + AnsiString(faceName) + " found.";
  }
  if (match) FcPatternDestroy(match);
  if (info->PostScriptName.empty()) info->PostScriptName = WithoutBlanks(faceName);

  // Failures are kept too, so a missing font is not searched for again. Entries are held by
  // pointer and not removed, which keeps the returned reference valid.
  auto& stored = cache_[key];
  stored = std::move(info);
  return *stored;
}

std::optional<std::string> FontconfigFontService::FontData(const TFontFaceInfo& face) {
  if (face.File.empty() || !face.TrueTypeOutlines) return std::nullopt;
  auto data = ReadWholeFile(face.File, maxFontFileBytes);
  if (!data) return std::nullopt;
  auto standAlone = ExtractSfntFace(*data, face.FaceIndex);
  // The index is 0 because the extracted file holds the face alone. The bytes are tested again
  // since the file may have changed after Describe looked at it.
  if (!standAlone || !SfntHasTable(*standAlone, 0, "glyf")) return std::nullopt;
  return standAlone;
}
