/*
 * Builds the lists of file types for the open, export and media dialogs and turns them into filter
 * strings in Qt's form. Descriptions come from language texts, literals, the media table or texts
 * in the form "description|masks"; masks read from text go through MasksOf, and AppendMasks joins
 * lists without repeating a mask. QtFilterEntry writes one entry, and FilterIndexOf finds a
 * selected entry by writing the entries again, so the list must be the same at both moments. The
 * mask matchers test a file name against the same lists. Nothing is kept between calls.
 */
#include "model/DialogFilters.h"

#include "model/Language.h"
#include "model/TextRoutines.h"

#include <algorithm>

namespace {

// Numbers handed to LangText. None may be 0, because MediaTypes uses 0 for a type that carries its
// own description.
constexpr std::int32_t AllFilesText = 8600;
constexpr std::int32_t GedcomFilesText = 8610;
constexpr std::int32_t GedcomBackupFilesText = 8611;
constexpr std::int32_t AllSupportedText = 8620;
constexpr std::int32_t BitmapsText = 8621;
constexpr std::int32_t JpegText = 8622;
constexpr std::int32_t WaveSoundsText = 8623;
constexpr std::int32_t MetafilesText = 8624;
constexpr std::int32_t RichTextText = 8625;

AnsiView TrimBlanks(AnsiView text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// Keeps empty parts: "a||b" gives three, and an empty text gives one empty part. The parts are
// views into the text, so it must outlive them.
std::vector<AnsiView> Split(AnsiView text, char separator) {
  std::vector<AnsiView> parts;
  while (true) {
    const std::size_t at = text.find(separator);
    parts.push_back(text.substr(0, at));
    if (at == AnsiView::npos) break;
    text.remove_prefix(at + 1);
  }
  return parts;
}

// Masks stay in the order of their first appearance, and blank ones are dropped: "*.jpg; ;*.jpg"
// gives just "*.jpg". Duplicates are compared with regard to case, so "*.JPG" would stay as a
// second mask.
std::vector<AnsiString> MasksOf(AnsiView list) {
  std::vector<AnsiString> masks;
  for (AnsiView part : Split(list, ';')) {
    part = TrimBlanks(part);
    if (part.empty()) continue;
    if (std::find(masks.begin(), masks.end(), part) == masks.end()) masks.emplace_back(part);
  }
  return masks;
}

TFileFilter Filter(AnsiString description, std::vector<AnsiString> masks) {
  return TFileFilter{std::move(description), std::move(masks)};
}

void AppendMasks(std::vector<AnsiString>& masks, const std::vector<AnsiString>& more) {
  for (const AnsiString& mask : more) {
    if (std::find(masks.begin(), masks.end(), mask) == masks.end()) masks.push_back(mask);
  }
}

// Glob match without regard to case; iterative with one back-track point, so linear in
// practice and never exponential.
bool GlobMatches(AnsiView pattern, AnsiView text) {
  // starPattern is the place of the latest star, starText the end of the text it has swallowed so
  // far. With "*.ged" and "a.b.ged" the first dot matches, "b" fails against "g", and the star
  // grows until it covers "a.b".
  std::size_t p = 0, t = 0, starPattern = AnsiView::npos, starText = 0;
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starPattern = p++;
      starText = t;
    } else if (p < pattern.size() && (pattern[p] == '?' || UpperCaseChar(pattern[p]) == UpperCaseChar(text[t]))) {
      ++p;
      ++t;
    } else if (starPattern != AnsiView::npos) {
      // Lets the latest star swallow one more character and tries the rest of the pattern again.
      // Earlier stars need no retry, since their shortest match leaves the most text for what
      // follows.
      p = starPattern + 1;
      t = ++starText;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // Pattern left over after trailing stars means the text was too short. An empty pattern
  // therefore matches only an empty text.
  return p == pattern.size();
}

// A picture or sound type of the media dialog: its description, its masks and the format that
// must be readable for it to be offered.
struct TMediaType {
  std::int32_t textNumber;  // 0: the description below
  const char* description;
  const char* masks;
  const char* format;
};

// In the order the dialog lists them.
constexpr TMediaType MediaTypes[] = {
    {BitmapsText, "", "*.bmp;*.rle;*.dib", "bmp"},
    {JpegText, "", "*.jpeg;*.jpg;*.jpe;*.jfif", "jpeg"},
    {MetafilesText, "", "*.emf", "emf"},
    {MetafilesText, "", "*.wmf", "wmf"},
    {0, "Autodesk images", "*.cel;*.pic", "cel"},
    {0, "Alias/Wavefront images", "*.rla;*.rpf", "rla"},
    {0, "CompuServe images", "*.gif", "gif"},
    {0, "Dr. Halo images", "*.cut", "cut"},
    {0, "Encapsulated Postscript images", "*.eps", "eps"},
    {0, "GFI fax images", "*.fax", "fax"},
    {0, "Kodak Photo-CD images", "*.pcd", "pcd"},
    {0, "Macintosh PICT", "*.pic;*.pict;*.pct", "pict"},
    {0, "SGI images", "*.rgba;*.rgb;*.bw;*.sgi", "sgi"},
    {0, "Tagged image file format images", "*.tif;*.tiff", "tiff"},
    {0, "Truevision Targa images", "*.win;*.vda;*.vst;*.icb;*.tga", "tga"},
    {0, "Paintshop Pro images", "*.psp", "psp"},
    {0, "Photoshop images", "*.psd;*.pdd", "psd"},
    {0, "Portable Map Images", "*.ppm", "ppm"},
    {0, "Portable Map Images", "*.pgm", "pgm"},
    {0, "Portable Map Images", "*.pbm", "pbm"},
    {0, "Portable Network Graphic images", "*.png", "png"},
    {0, "ZSoft Paintbrush images", "*.pcx;*.pcc", "pcx"},
    {0, "Windows icons", "*.ico", "ico"},
    {WaveSoundsText, "", "*.wav", "wav"},
};

// Other names under which readers announce the same formats.
bool IsReadable(const std::set<AnsiString>& readable, AnsiView format) {
  // The set is searched with regard to case, so format names must be in lower case like those in
  // MediaTypes. The other names below work one way: "jpeg" accepts a reader's "jpg", but a table
  // entry named "jpg" would not find "jpeg".
  if (readable.count(AnsiString(format))) return true;
  if (format == "jpeg") return readable.count("jpg") != 0;
  if (format == "tiff") return readable.count("tif") != 0;
  if (format == "sgi") return readable.count("rgb") != 0 || readable.count("rgba") != 0;
  if (format == "pict") return readable.count("pct") != 0;
  return false;
}

}  // namespace

// Reads description and masks in pairs. A last part without a partner is ignored, so "A|*.a|B"
// gives one filter and a text without "|" gives none. Pairs whose mask list is blank are left out.
TFileFilters ParseBarFilter(AnsiView text) {
  TFileFilters filters;
  const std::vector<AnsiView> parts = Split(text, '|');
  for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
    std::vector<AnsiString> masks = MasksOf(parts[i + 1]);
    if (masks.empty()) continue;
    filters.push_back(Filter(AnsiString(TrimBlanks(parts[i])), std::move(masks)));
  }
  return filters;
}

AnsiString QtFilterEntry(const TFileFilter& filter) {
  AnsiView description = TrimBlanks(filter.description);
  // Drop the masks the description names itself; a stray second ")" goes with them.
  if (!description.empty() && description.back() == ')') {
    // Searching from the end leaves earlier parentheses alone: "Scans (old) (*.tif)" becomes
    // "Scans (old)" before the masks are added again. Parentheses without a star, as in "Scans
    // (old)", are part of the name and stay.
    const std::size_t open = description.rfind('(');
    if (open != AnsiView::npos && description.find('*', open) != AnsiView::npos) {
      description = TrimBlanks(description.substr(0, open));
    }
  }
  AnsiString entry(description);
  if (!entry.empty()) entry += ' ';
  entry += '(';
  for (std::size_t i = 0; i < filter.masks.size(); ++i) {
    if (i != 0) entry += ' ';
    entry += filter.masks[i];
  }
  entry += ')';
  return entry;
}

AnsiString QtFilterString(const TFileFilters& filters) {
  AnsiString text;
  for (std::size_t i = 0; i < filters.size(); ++i) {
    if (i != 0) text += ";;";
    text += QtFilterEntry(filters[i]);
  }
  return text;
}

// Counts from 1, with 0 for no match. The text must equal the whole entry, masks included; of two
// equal entries the first is found.
int FilterIndexOf(const TFileFilters& filters, AnsiView selected) {
  for (std::size_t i = 0; i < filters.size(); ++i) {
    if (QtFilterEntry(filters[i]) == selected) return static_cast<int>(i) + 1;
  }
  return 0;
}

bool MaskMatches(AnsiView mask, AnsiView fileName) {
  // "*.*" is every file, also one without a dot, as on Windows.
  if (mask == "*.*") return true;
  return GlobMatches(mask, fileName);
}

// A filter without masks matches no file.
bool FilterMatches(const TFileFilter& filter, AnsiView fileName) {
  return std::any_of(filter.masks.begin(), filter.masks.end(),
                     [&](const AnsiString& mask) { return MaskMatches(mask, fileName); });
}

TFileFilters GedcomOrAllFilter() {
  return {Filter(LangText(GedcomFilesText), {"*.ged"}), Filter(LangText(AllFilesText), {"*.*"})};
}

TFileFilters GedcomFilter() { return {Filter(LangText(GedcomFilesText), {"*.ged"})}; }

TFileFilters OpenFileFilter(const std::vector<AnsiString>& importFilters) {
  TFileFilters pluginFilters;
  std::vector<AnsiString> allMasks = {"*.ged"};
  for (const AnsiString& text : importFilters) {
    const std::size_t bar = text.find('|');
    if (bar == AnsiString::npos) {
      // A text without "|" is its own mask.
      std::vector<AnsiString> masks = MasksOf(text);
      // A text of blanks and semicolons alone would give an entry that matches nothing.
      if (masks.empty()) continue;
      AppendMasks(allMasks, masks);
      pluginFilters.push_back(Filter(AnsiString(TrimBlanks(text)), std::move(masks)));
      continue;
    }
    // "description|masks", possibly several pairs; the first mask list joins the entry of
    // all supported formats.
    AnsiView firstMasks = AnsiView(text).substr(bar + 1);
    // ParseBarFilter below still gives every further pair an entry of its own.
    AppendMasks(allMasks, MasksOf(firstMasks.substr(0, firstMasks.find('|'))));
    for (TFileFilter& filter : ParseBarFilter(text)) pluginFilters.push_back(std::move(filter));
  }
  TFileFilters filters = {Filter(LangText(AllSupportedText), allMasks), Filter(LangText(GedcomFilesText), {"*.ged"}),
                          Filter(LangText(GedcomBackupFilesText), {"*.ged.backup"})};
  filters.insert(filters.end(), pluginFilters.begin(), pluginFilters.end());
  filters.push_back(Filter(LangText(AllFilesText), {"*.*"}));
  return filters;
}

// PDF is entry 1 in both lists, but the later positions depend on textOutput: entry 2 is "*.rtf"
// with it and "*.wmf" without. An index from FilterIndexOf has to be read with the same flag.
TFileFilters ChartExportFilter(bool textOutput) {
  TFileFilters filters = {Filter("PDF", {"*.pdf"})};
  if (textOutput) {
    filters.push_back(Filter(LangText(RichTextText), {"*.rtf"}));
    filters.push_back(Filter("TXT", {"*.txt"}));
  } else {
    filters.push_back(Filter(LangText(MetafilesText), {"*.wmf"}));
    filters.push_back(Filter("Truevision Targa image", {"*.tga"}));
    filters.push_back(Filter(LangText(BitmapsText), {"*.bmp"}));
    filters.push_back(Filter(LangText(JpegText), {"*.jpg"}));
    filters.push_back(Filter("CompuServe images", {"*.gif"}));
  }
  return filters;
}

TFileFilters MediaFileFilter(const std::set<AnsiString>& readableFormats) {
  TFileFilters types;
  std::vector<AnsiString> allMasks;
  for (const TMediaType& type : MediaTypes) {
    if (!IsReadable(readableFormats, type.format)) continue;
    const std::vector<AnsiString> masks = MasksOf(type.masks);
    // A mask that two types share, such as "*.pic" when both "cel" and "pict" are readable,
    // appears once here but stays in both types' own entries.
    AppendMasks(allMasks, masks);
    const AnsiString description = type.textNumber != 0 ? LangText(type.textNumber) : AnsiString(type.description);
    // Types that share a description (the metafiles, the portable maps) share one entry.
    if (!types.empty() && types.back().description == description) {
      // Only the entry added last is compared, so types with the same description must stand next
      // to each other in MediaTypes; apart, they would give two entries with the same name.
      AppendMasks(types.back().masks, masks);
    } else {
      types.push_back(Filter(description, masks));
    }
  }
  TFileFilters filters;
  // With no readable format the list holds only the entry for all files.
  if (!allMasks.empty()) filters.push_back(Filter(LangText(AllSupportedText), std::move(allMasks)));
  filters.insert(filters.end(), types.begin(), types.end());
  filters.push_back(Filter(LangText(AllFilesText), {"*.*"}));
  return filters;
}
