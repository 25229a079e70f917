// The layout model: colours and texts of layout files, fonts, frames, content lines, kinds,
// sort keys and the layout object.
#include "chart/RenderSettings.h"

#include "chart/PictureCache.h"
#include "model/FileIO.h"
#include "model/IniFile.h"
#include "model/Numbers.h"
#include "model/ShellServices.h"
#include "model/TextRoutines.h"
#include "model/Windows1252.h"

#include <algorithm>
#include <exception>
#include <iostream>

// ---- Context

std::filesystem::path TLayoutContext::LayoutsFolder() const {
  // An empty layoutsFolder means none was set, and the folder is then asked for again on each call
  // rather than stored.
  return layoutsFolder.empty() ? GetLayoutDir() : layoutsFolder;
}

void TLayoutContext::Log(AnsiView line) const {
  if (log) {
    log(line);
  } else {
    // Only this route converts to UTF-8; a log function that is set gets the line in Windows-1252
    // as it came.
    std::cerr << "layout: " << Windows1252::ToUtf8(line) << '\n';
  }
}

// ---- Helpers of layout files

AnsiString ByteToHex(std::uint8_t value) {
  static constexpr char digits[] = "0123456789ABCDEF";
  // The braces build a text of two characters; with parentheses the first would be taken as a
  // repeat count. 0xC5 gives 'C' from the high half (12) and '5' from the low half (5).
  return AnsiString{digits[value >> 4], digits[value & 15]};
}

int HexDigitValue(char digit) {
  if (digit >= '0' && digit <= '9') return digit - '0';
  if (digit >= 'A' && digit <= 'F') return digit - 'A' + 10;
  if (digit >= 'a' && digit <= 'f') return digit - 'a' + 10;
  return 0;
}

std::int32_t HexToInt(AnsiView digits) {
  std::uint32_t value = 0;
  // The sum is unsigned so that more than eight digits wrap instead of overflowing a signed
  // integer. "1FF" runs 1, 31, 511; "FFFFFFFF" comes back as -1.
  for (char c : digits) value = value * 16u + static_cast<std::uint32_t>(HexDigitValue(c));
  return static_cast<std::int32_t>(value);
}

AnsiString ColorToHex(TLayoutColor color) {
  return ByteToHex(color.Red()) + ByteToHex(color.Green()) + ByteToHex(color.Blue());
}

AnsiString ColorToRRGGBB(TLayoutColor color) { return ColorToHex(color); }

TLayoutColor HexToColor(AnsiView rrggbb) {
  // Each digit is checked against the length on its own, so a short text is filled up with zeros
  // on the right: "61F" gives red 0x61, green 0xF0 and blue 0.
  auto pair = [&](std::size_t at) -> std::uint8_t {
    char high = at < rrggbb.size() ? rrggbb[at] : '0';
    char low = at + 1 < rrggbb.size() ? rrggbb[at + 1] : '0';
    return static_cast<std::uint8_t>(HexDigitValue(high) * 16 + HexDigitValue(low));
  };
  return TLayoutColor::Rgb(pair(0), pair(2), pair(4));
}

namespace {

// Goes once from left to right and never looks again at text it has put in. The searched text must
// not be empty: it would be found at the same place forever and the loop would not end.
AnsiString ReplaceAll(AnsiView text, AnsiView from, AnsiView to) {
  AnsiString out;
  out.reserve(text.size());
  std::size_t start = 0;
  while (true) {
    std::size_t at = text.find(from, start);
    if (at == AnsiView::npos) break;
    out.append(text.substr(start, at - start));
    out.append(to);
    start = at + from.size();
  }
  out.append(text.substr(start));
  return out;
}

}  // namespace

// With no "=" left, the value can stand inside a key name, where "=" would end the key. The value
// a="b" becomes a=\"b\" after the inner call and a\e\"b\" after the outer one.
AnsiString EscapeLayoutValue(AnsiView value) { return ReplaceAll(ReplaceAll(value, "\"", "\\\""), "=", "\\e"); }

AnsiString UnescapeLayoutValue(AnsiView value) { return ReplaceAll(ReplaceAll(value, "\\\"", "\""), "\\e", "="); }

void DeleteIniKeysWithPrefix(TIniFile& ini, AnsiView section, AnsiView prefix) {
  const AnsiString upperPrefix = UpperCaseText(prefix);
  for (const AnsiString& key : ini.KeyNames(section)) {
    // A key shorter than the prefix compares as different and stays. An empty prefix matches each
    // key and so empties the section.
    if (UpperCaseText(key).compare(0, upperPrefix.size(), upperPrefix) == 0) ini.EraseKey(section, key);
  }
}

bool IsValidLayoutName(AnsiView name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (char c : name) {
    // Tested as an unsigned byte: where char is signed, accented letters of Windows-1252 would be
    // negative, fall below 0x20 and be refused.
    const unsigned char byte = AnsiByte(c);
    if (c == '/' || c == '\\' || byte < 0x20 || byte == 0x7F) return false;
  }
  return true;
}

const std::array<std::string_view, 6> BuiltInLayoutNames = {"Standard", "Color", "Hamburg by Night",
                                                            "Glow",     "Tahiti", "Pinned"};

bool IsBuiltInLayoutName(AnsiView name) {
  return std::find(BuiltInLayoutNames.begin(), BuiltInLayoutNames.end(), name) != BuiltInLayoutNames.end();
}

// ---- Reader

TLayoutIniReader::TLayoutIniReader(const TIniFile& ini) {
  for (const AnsiString& section : ini.SectionNames()) {
    auto values = ini.SectionValues(section);
    // Recorded even when the section has no keys, so that SectionExists can tell an empty section
    // (KeyCount 0) from one that is not there.
    sections_[UpperCaseText(section)] = values.size();
    // emplace leaves an existing entry alone: of two names that differ only in case, the first one
    // keeps its value.
    for (auto& [name, value] : values) values_.emplace(Key(section, name), std::move(value));
  }
}

AnsiString TLayoutIniReader::Key(AnsiView section, AnsiView key) {
  AnsiString joined = UpperCaseText(section);
  // The zero byte keeps the two parts apart. Without it, section "AB" with key "C" and section "A"
  // with key "BC" would share one entry.
  joined += '\0';
  joined += UpperCaseText(key);
  return joined;
}

bool TLayoutIniReader::SectionExists(AnsiView section) const {
  return !section.empty() && sections_.count(UpperCaseText(section)) != 0;
}

std::size_t TLayoutIniReader::KeyCount(AnsiView section) const {
  auto found = sections_.find(UpperCaseText(section));
  // Uses find because the method is const, and the [] of a map would add an entry for each unknown
  // section asked for.
  return found == sections_.end() ? 0 : found->second;
}

std::optional<AnsiString> TLayoutIniReader::Find(AnsiView section, AnsiView key) const {
  auto found = values_.find(Key(section, key));
  if (found == values_.end()) return std::nullopt;
  return found->second;
}

AnsiString TLayoutIniReader::ReadString(AnsiView section, AnsiView key, AnsiView fallback) const {
  auto value = Find(section, key);
  return value ? *value : AnsiString(fallback);
}

std::int32_t TLayoutIniReader::ReadInteger(AnsiView section, AnsiView key, std::int32_t fallback) const {
  auto value = Find(section, key);
  if (!value) return fallback;
  // The fallback covers both a missing key and a text that is no integer; a stored 0 is a value
  // and is returned as 0.
  return ParseIniInteger(*value).value_or(fallback);
}

double TLayoutIniReader::ReadFloat(AnsiView section, AnsiView key, double fallback) const {
  auto value = Find(section, key);
  if (!value) return fallback;
  AnsiString text = *value;
  // Changes a local copy, so "1,5" is parsed as "1.5" while Find and ReadString still give the
  // text with its comma.
  std::replace(text.begin(), text.end(), ',', '.');
  return ParseFileNumber(text).value_or(fallback);
}

// ---- Fonts

void TRenderFont::Reset() {
  // Makes a new object instead of writing defaults into the present one, which other fonts may
  // share and which must keep its values for them. The selected flag stays as it is.
  font_ = std::make_shared<TLayoutFont>();
  upperCase = 0;
  position = 0;
}

TLayoutFont& TRenderFont::EditFont() {
  // Copying a TRenderFont only shares the font; the split happens here, at the first edit. Fetch
  // the reference anew for each edit: one kept from before the font was shared would write into
  // the other owner's font too.
  if (font_.use_count() > 1) font_ = std::make_shared<TLayoutFont>(*font_);
  return *font_;
}

// ---- Frames

TRenderFrame::TRenderFrame(const TLayoutContext* context) : context_(context) { Reset(); }

void TRenderFrame::Reset() {
  // The empty name drops the picture and loads nothing. In the constructor the name is empty
  // already, so the call returns at once.
  SetPictureFileName("");
  hasPicture = false;
  marginTop.mm = marginBottom.mm = marginLeft.mm = marginRight.mm = 1;
  indent = 0.0;
  line = true;
  lineColor = TLayoutColor::Black();
  lineWidth = 2;
  fill = true;
  fillColor = TLayoutColor::White();
  fillCondition.clear();
  gradient = false;
  gradientColor = TLayoutColor::FromRRGGBB(0x0000FF);
  gradientAngle = 0;
}

void TRenderFrame::SetMargins(int top, int right, int bottom, int left) {
  SetMarginTop(top);
  SetMarginRight(right);
  SetMarginBottom(bottom);
  SetMarginLeft(left);
}

// A fill condition counts even while fill is off. Gradient, shadow and shading alone do not count,
// and a picture counts by the hasPicture flag, which loading one does not set.
bool TRenderFrame::HasDrawing() const { return fill || !fillCondition.empty() || line || hasPicture; }

void TRenderFrame::SetPictureFileName(AnsiView name) {
  // Setting the same name again does not retry a load that failed; LoadPicture has to be called
  // for that.
  if (name == pictureFileName_) return;
  // The old picture must go before the load: when LoadPicture merely logs a failure it leaves
  // picture_ as it was, and only its catch blocks empty it.
  picture_ = TPicture();
  pictureFileName_ = AnsiString(name);
  LoadPicture();
}

void TRenderFrame::LoadPicture() {
  // Besides skipping a pointless load, this guarantees that name[0] below exists.
  if (pictureFileName_.empty()) return;
  const AnsiString& name = pictureFileName_;
  auto log = [&](AnsiView message) {
    if (context_) {
      context_->Log("picture \"" + name + "\": " + AnsiString(message));
    } else {
      std::cerr << "layout: picture \"" << Windows1252::ToUtf8(name) << "\": " << Windows1252::ToUtf8(message)
                << '\n';
    }
  };
  try {
    TPictureCache* cache = context_ ? context_->pictureCache : nullptr;
    // A "*" name is looked up in the cache alone and never tried as a file, even when there is no
    // cache. Other names come this way only if they were cached before, which saves reading the
    // file again.
    if (name[0] == '*' || (cache && cache->IsPictureCached(name))) {
      std::optional<TPicture> cached = cache ? cache->GetCachedPicture(name) : std::nullopt;
      if (cached) {
        picture_ = *cached;
      } else {
        log("not among the built-in frame pictures");
      }
    } else {
      AnsiString slashes = name;
      // Outside Windows a backslash is an ordinary character of a file name, so a layout's
      // "frames\oak.png" would not be found in the folder frames.
      std::replace(slashes.begin(), slashes.end(), '\\', '/');
      std::filesystem::path file = AnsiToPath(slashes);
      if (file.is_relative() && context_) file = context_->LayoutsFolder() / file;
      std::error_code error;
      // The form with an error code returns false instead of throwing, so a path that cannot be
      // examined is logged like a missing file.
      if (!std::filesystem::is_regular_file(file, error)) {
        log("the file does not exist");
      } else if (!context_ || !context_->pictures) {
        log("no picture reader");
      } else {
        TPicture loaded = context_->pictures->ReadPicture(file);
        if (loaded.IsEmpty()) {
          log("the file holds no picture");
        } else {
          picture_ = loaded;
          // Stored under the name as the layout writes it, not under the resolved path, because
          // the test above asks by that name. Empty pictures are not stored and are read again at
          // the next load.
          if (cache) cache->CachePicture(name, picture_);
        }
      }
    }
  } catch (const std::exception& error) {
    // Also reached when caching throws after picture_ was set, so the frame is left without a
    // picture in that case too.
    picture_ = TPicture();
    log(error.what());
  } catch (...) {
    picture_ = TPicture();
    log("unknown error");
  }
  // Runs after failures and exceptions as well, so a count made for the earlier picture does not
  // outlive it.
  shadedCopyCount = -1;
}

// ---- Content lines

TRenderContent::TRenderContent(bool sexFonts, AnsiView info, std::uint8_t alignment, int lng1, int lng2, int lng3)
    : lng1(lng1), lng2(lng2), lng3(lng3), info(info), alignment(alignment) {
  // The marker may stand anywhere in the info, but only in capitals.
  newline = this->info.find("<NEWLINE>") != AnsiString::npos;
  // Both fonts are made or neither: HasSexFonts looks at font2 alone and speaks for font3 as well.
  if (sexFonts) {
    font2 = std::make_unique<TRenderFont>();
    font3 = std::make_unique<TRenderFont>();
  }
}

std::unique_ptr<TRenderContent> TRenderContent::Create(bool sexFonts, AnsiView info, std::uint8_t alignment, int lng1,
                                                       int lng2, int lng3) {
  return std::make_unique<TRenderContent>(sexFonts, info, alignment, lng1, lng2, lng3);
}

std::unique_ptr<TRenderContent> TRenderContent::CreateNewLine() {
  auto line = Create(true, "", AlignLeft);
  // The info is empty, so the constructor found no marker and left the flag off.
  line->newline = true;
  return line;
}

// The setters and Enum methods loop over 1 to 3 and rely on nullptr to skip the fonts this line
// lacks.
TRenderFont* TRenderContent::Font(int n) {
  switch (n) {
    case 1: return &font1;
    case 2: return font2.get();
    case 3: return font3.get();
    default: return nullptr;
  }
}

// Casting const away is allowed here because the other overload changes nothing and the result is
// const again.
const TRenderFont* TRenderContent::Font(int n) const { return const_cast<TRenderContent*>(this)->Font(n); }

void TRenderContent::SetFontName(AnsiView face) {
  if (face.empty()) return;
  // EditFont separates fonts that were shared. With one object for all three, font 1 and font 2
  // each get a copy and font 3, by then the only owner, keeps the original.
  for (int n = 1; n <= 3; ++n)
    if (TRenderFont* font = Font(n)) font->EditFont().face = AnsiString(face);
}

void TRenderContent::SetFontSize(int size) {
  if (size == 0) return;
  for (int n = 1; n <= 3; ++n)
    if (TRenderFont* font = Font(n)) font->EditFont().size = size;
}

// Unlike face, size and colour, these two have no value for "leave as it is": style 0 makes the
// fonts plain, so SetFont replaces both each time.
void TRenderContent::SetFontStyle(std::uint8_t style, std::uint8_t upperCase) {
  for (int n = 1; n <= 3; ++n) {
    if (TRenderFont* font = Font(n)) {
      font->EditFont().style = style;
      font->upperCase = upperCase;
    }
  }
}

void TRenderContent::SetFontColor(std::optional<TLayoutColor> color) {
  // The optional is needed because no colour value is free to mean "none": 0 is black.
  if (!color) return;
  for (int n = 1; n <= 3; ++n)
    if (TRenderFont* font = Font(n)) font->EditFont().color = *color;
}

void TRenderContent::SetFont(AnsiView face, int size, std::uint8_t upperCase, std::uint8_t style,
                             std::optional<TLayoutColor> color) {
  SetFontName(face);
  SetFontSize(size);
  SetFontColor(color);
  SetFontStyle(style, upperCase);
}

AnsiString TRenderContent::PdfFontName(const TLayoutFont& font) {
  const bool bold = (font.style & FontBold) != 0;
  const bool italic = (font.style & FontItalic) != 0;
  // The combination must be tested first, or a bold italic font would end as "-Bold". Underline
  // adds nothing to the name.
  if (bold && italic) return font.face + "-BoldItalic";
  if (bold) return font.face + "-Bold";
  if (italic) return font.face + "-Italic";
  return font.face;
}

namespace {

void AddOnce(std::vector<AnsiString>& list, AnsiString value) {
  // Compares exactly and keeps the order of first appearance, so "Arial" and "arial" are two
  // entries.
  if (std::find(list.begin(), list.end(), value) == list.end()) list.push_back(std::move(value));
}

}  // namespace

void TRenderContent::EnumFontNames(std::vector<AnsiString>& names, bool withStyle) const {
  for (int n = 1; n <= 3; ++n) {
    if (const TRenderFont* font = Font(n)) AddOnce(names, withStyle ? PdfFontName(font->Font()) : font->Font().face);
  }
  // The bare face is added even when styles are asked for. For a bold line in Arial with a prefix
  // in Courier, the list gets Arial-Bold, Courier and then, from the loop below, Courier-Bold.
  if (prefix.present && !prefix.fontFace.empty()) AddOnce(names, prefix.fontFace);
  if (suffix.present && !suffix.fontFace.empty()) AddOnce(names, suffix.fontFace);
  if (!withStyle) return;
  // Prefix and suffix are written in the style of the line's font: those names too.
  for (const TRenderPrefix* part : {&prefix, &suffix}) {
    if (!part->present || part->fontFace.empty()) continue;
    for (int n = 1; n <= 3; ++n)
      if (const TRenderFont* font = Font(n)) {
        // A copy, since only the face is to differ and the line's own font must stay untouched.
        TLayoutFont styled = font->Font();
        styled.face = part->fontFace;
        AddOnce(names, PdfFontName(styled));
      }
  }
}

void TRenderContent::EnumColors(std::vector<AnsiString>& colors) const {
  for (int n = 1; n <= 3; ++n)
    if (const TRenderFont* font = Font(n)) AddOnce(colors, ColorToRRGGBB(font->Font().color));
}

// ---- Content kinds

TRenderContents::TRenderContents(std::uint8_t contentKind, bool sexFrames, const TLayoutContext* context)
    : contentKind(contentKind), frame1(context), context_(context) {
  // Made together, as HasSexFrames judges both by frame2.
  if (sexFrames) {
    frame2 = std::make_unique<TRenderFrame>(context);
    frame3 = std::make_unique<TRenderFrame>(context);
  }
}

void TRenderContents::Clear() {
  for (int n = 1; n <= 3; ++n)
    if (TRenderFrame* frame = Frame(n)) frame->Reset();
  while (!lines_.empty()) lines_.pop_back();
  // The cache is keyed by the lines' formula texts, so it is emptied along with them.
  formulas_.Clear();
}

TRenderContent& TRenderContents::Add(std::unique_ptr<TRenderContent> line) {
  lines_.push_back(std::move(line));
  // The reference stays valid while more lines are added, since the vector holds pointers and
  // growing moves only those. It ends when the line is removed, as in Clear.
  return *lines_.back();
}

TRenderFrame* TRenderContents::Frame(int n) {
  switch (n) {
    case 1: return &frame1;
    case 2: return frame2.get();
    case 3: return frame3.get();
    default: return nullptr;
  }
}

const TRenderFrame* TRenderContents::Frame(int n) const { return const_cast<TRenderContents*>(this)->Frame(n); }

void TRenderContents::EnumFontNames(std::vector<AnsiString>& names, bool withStyle) const {
  for (const auto& line : lines_) line->EnumFontNames(names, withStyle);
}

void TRenderContents::EnumColors(std::vector<AnsiString>& colors) const {
  for (const auto& line : lines_) line->EnumColors(colors);
  // The boxes' colours after the fonts': the lines of the frames that draw one, then the fills
  // of the frames that fill.
  for (int n = 1; n <= 3; ++n)
    if (const TRenderFrame* frame = Frame(n); frame && frame->line) AddOnce(colors, ColorToRRGGBB(frame->lineColor));
  for (int n = 1; n <= 3; ++n)
    if (const TRenderFrame* frame = Frame(n); frame && frame->fill) AddOnce(colors, ColorToRRGGBB(frame->fillColor));
}

// ---- Sort keys

TSortEntry& TSortList::AddEntry(AnsiView info, std::uint8_t nullHandling, bool subheader, AnsiView subheaderFormat,
                                int lng1, int lng2, int lng3) {
  auto entry = std::make_unique<TSortEntry>();
  entry->info = AnsiString(info);
  entry->nullHandling = nullHandling;
  entry->subheader = subheader;
  entry->subheaderFormat = AnsiString(subheaderFormat);
  entry->lng1 = lng1;
  entry->lng2 = lng2;
  entry->lng3 = lng3;
  if (subheader) {
    // Counts before the new entry is appended, so only earlier keys matter: grouped, plain,
    // grouped get the levels 1, 0, 2. The level is fixed here; reordering or removing entries
    // later does not renumber it.
    entry->subheaderLevel =
        1 + static_cast<int>(std::count_if(entries_.begin(), entries_.end(), [](const auto& e) { return e->subheader; }));
  }
  entries_.push_back(std::move(entry));
  return *entries_.back();
}

void TSortList::ResetGroupValues() {
  // Only the remembered values go; the keys and their levels stay.
  for (auto& entry : entries_) entry->groupValue.clear();
}

// ---- The layout

const std::array<std::string_view, TRenderSettings::KindCount> TRenderSettings::KindPrefixes = {
    "background.", "indi.",       "indi2.",      "partnership.", "event.",  "header.",   "subheader.", "subheader2.",
    "subheader3.", "subheader4.", "footer.",     "source.",      "location.", "task.",   "toc.",       "user."};

// The context is kept as a plain pointer, here and in each kind and frame, so it must outlive the
// layout.
TRenderSettings::TRenderSettings(const TLayoutContext* context) : context_(context) {
  // Runs parallel to the enum Kind and to KindPrefixes; a new kind needs its place in all three.
  // An entry missing at the end would compile and count as 0, which is ContentIndividual.
  static constexpr std::array<std::uint8_t, KindCount> kinds = {
      ContentPagePart,  ContentIndividual, ContentIndividual, ContentPartnership, ContentEvent,    ContentPagePart,
      ContentSubheader, ContentSubheader,  ContentSubheader,  ContentSubheader,   ContentPagePart, ContentSource,
      ContentLocation,  ContentTask,       ContentPagePart,   ContentPagePart};
  for (std::size_t i = 0; i < KindCount; ++i) {
    // For the other kinds Frame(2) and Frame(3) return nullptr.
    const bool sexFrames = i == KindIndi || i == KindIndi2 || i == KindEvent;
    contents_[i] = std::make_unique<TRenderContents>(kinds[i], sexFrames, context);
  }
}

// Compares the whole prefix with its dot and in lower case: "indi." finds KindIndi, while "indi"
// and "Indi." find nothing.
TRenderContents* TRenderSettings::ContentsByPrefix(AnsiView prefix) {
  for (std::size_t i = 0; i < KindCount; ++i)
    if (KindPrefixes[i] == prefix) return contents_[i].get();
  return nullptr;
}

void TRenderSettings::EnumFontNames(std::vector<AnsiString>& names, bool withStyle) const {
  // All kinds add to the same list, so a name used by several kinds appears once, at the place of
  // the first.
  for (const auto& contents : contents_) contents->EnumFontNames(names, withStyle);
}

void TRenderSettings::EnumColors(std::vector<AnsiString>& colors) const {
  for (const auto& contents : contents_) contents->EnumColors(colors);
}
