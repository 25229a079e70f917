/*
 * Asks fontconfig for its fonts, keeps the TrueType outline faces and files each family once as
 * Latin or symbol. The two coverage tests judge one font entry at a time, a map merges the entries
 * of a family, and a last sort orders the names for display. Fontconfig's objects are held in
 * unique_ptr with the deleters below, so the early returns, which give an empty list, free them
 * too.
 */
#include "chartwindow/ChartFontNames.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <map>
#include <memory>

namespace {

struct ConfigDeleter {
  void operator()(FcConfig* config) const { FcConfigDestroy(config); }
};
struct PatternDeleter {
  void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
struct ObjectSetDeleter {
  void operator()(FcObjectSet* set) const { FcObjectSetDestroy(set); }
};
struct FontSetDeleter {
  void operator()(FcFontSet* set) const { FcFontSetDestroy(set); }
};

// Latin text needs the ASCII letters and digits and the common accented letters of Western
// European languages.
bool CoversLatin(const FcCharSet* chars) {
  // A small letter lies 32 above its capital ('A' is 65, 'a' is 97), so one loop tests both.
  for (FcChar32 c = 'A'; c <= 'Z'; ++c)
    if (!FcCharSetHasChar(chars, c) || !FcCharSetHasChar(chars, c + 32)) return false;
  for (FcChar32 c = '0'; c <= '9'; ++c)
    if (!FcCharSetHasChar(chars, c)) return false;
  for (FcChar32 c : {0xE4u, 0xE9u, 0xF6u, 0xFCu, 0xDFu})
    if (!FcCharSetHasChar(chars, c)) return false;
  return true;
}

// A symbol face's cmap maps its byte codes into the private area from U+F020 (fontconfig
// reports them there).
bool IsSymbolFace(const FcCharSet* chars) {
  int found = 0;
  for (FcChar32 c = 0xF020; c <= 0xF0FF; ++c) found += FcCharSetHasChar(chars, c) ? 1 : 0;
  // The range has 224 codes; 32 of them are enough, so a symbol font with gaps still counts.
  return found >= 32;
}

}  // namespace

std::vector<TChartFontFace> ChartFontFaces(const std::filesystem::path& configFile) {
  std::unique_ptr<FcConfig, ConfigDeleter> own;
  // Null makes FcFontList use fontconfig's current configuration.
  FcConfig* config = nullptr;
  if (!configFile.empty()) {
    own.reset(FcConfigCreate());
    if (!own) return {};
    if (!FcConfigParseAndLoad(own.get(), reinterpret_cast<const FcChar8*>(configFile.c_str()), FcTrue) ||
        !FcConfigBuildFonts(own.get()))
      return {};
    config = own.get();
  }
  std::unique_ptr<FcPattern, PatternDeleter> pattern(FcPatternCreate());
  std::unique_ptr<FcObjectSet, ObjectSetDeleter> objects(
      FcObjectSetBuild(FC_FAMILY, FC_FONTFORMAT, FC_CHARSET, FC_OUTLINE, nullptr));
  if (!pattern || !objects) return {};
  // The list is declared after the configuration, so it is destroyed before it.
  std::unique_ptr<FcFontSet, FontSetDeleter> fonts(FcFontList(config, pattern.get(), objects.get()));
  if (!fonts) return {};

  // Name -> character set; a face listed with Latin coverage in any of its files is Latin.
  std::map<std::string, int> faces;
  for (int i = 0; i < fonts->nfont; ++i) {
    FcPattern* font = fonts->fonts[i];
    FcChar8* format = nullptr;
    // Strings and character sets read from a pattern stay the pattern's property and are not freed
    // here.
    if (FcPatternGetString(font, FC_FONTFORMAT, 0, &format) != FcResultMatch ||
        std::string(reinterpret_cast<const char*>(format)) != "TrueType")
      continue;
    FcBool outline = FcFalse;
    // A font without this entry passes; an explicit false drops it.
    if (FcPatternGetBool(font, FC_OUTLINE, 0, &outline) == FcResultMatch && !outline) continue;
    FcCharSet* chars = nullptr;
    if (FcPatternGetCharSet(font, FC_CHARSET, 0, &chars) != FcResultMatch || !chars) continue;
    int charSet;
    // The Latin test comes first, so a font that passes both tests is filed as 0.
    if (CoversLatin(chars))
      charSet = 0;
    else if (IsSymbolFace(chars))
      charSet = 2;
    else
      continue;
    FcChar8* family = nullptr;
    if (FcPatternGetString(font, FC_FAMILY, 0, &family) != FcResultMatch || !family) continue;
    const std::string name(reinterpret_cast<const char*>(family));
    if (name.empty()) continue;
    auto [at, added] = faces.emplace(name, charSet);
    // Latin is the smaller number, so the minimum lets it win in whichever order the files come: 2
    // and then 0 gives 0.
    if (!added) at->second = std::min(at->second, charSet);
  }
  std::vector<TChartFontFace> result;
  result.reserve(faces.size());
  for (const auto& [name, charSet] : faces) result.push_back({name, charSet});
  // As a sorted box sorts: without regard to case.
  auto lower = [](std::string text) {
    for (char& c : text) c = (c >= 'A' && c <= 'Z') ? char(c + 32) : c;
    return text;
  };
  // The map hands the names over in byte order, and the stable sort keeps that order among names
  // that differ in case alone.
  std::stable_sort(result.begin(), result.end(),
                   [&](const TChartFontFace& a, const TChartFontFace& b) { return lower(a.name) < lower(b.name); });
  return result;
}
