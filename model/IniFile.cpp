/*
 * Keeps a settings file as a list of lines, each with its original text plus what was parsed from
 * it, so that lines nobody changes can be written back as they stood. FromBytes decodes and splits
 * the input, ParseLine classifies each line, and Reindex records where the section headers are.
 * Lookups go from HeadersOf through ForEachEntry to the entry lines, and ValueOf cuts the value
 * out of the text on demand. Writes and erasures edit the lines, and must then bring the positions
 * in sections_ up to date, because every lookup starts from them.
 */
#include "model/IniFile.h"

#include "model/FileIO.h"
#include "model/Numbers.h"
#include "model/TextRoutines.h"
#include "model/Windows1252.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <unordered_set>

namespace {

constexpr std::size_t npos = AnsiString::npos;

// Carriage returns, line feeds, vertical tabs and form feeds count as blanks here too, not just
// spaces and tabs.
bool IniFileIsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// Copies nothing: the result is a view into the caller's text and lives no longer than that.
AnsiView Trim(AnsiView text) {
  while (!text.empty() && IniFileIsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IniFileIsBlank(text.back())) text.remove_suffix(1);
  return text;
}

bool SameName(AnsiView a, AnsiView b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (UpperCaseChar(a[i]) != UpperCaseChar(b[i])) return false;
  }
  return true;
}

// Line breaks cannot live inside a line.
AnsiString WithoutLineBreaks(AnsiView text) {
  // Replaced one for one, so a CR LF pair becomes two blanks and the length stays the same.
  AnsiString out(text);
  std::replace(out.begin(), out.end(), '\r', ' ');
  std::replace(out.begin(), out.end(), '\n', ' ');
  return out;
}

bool IsQuote(char c) { return c == '"' || c == '\''; }

// The value as it must stand in the file so that the reader gives it back unchanged.
AnsiString EncodeValue(AnsiView value) {
  // A value already in quotes gets a second pair, since ValueOf takes off exactly one: "a" is
  // stored as ""a"" and reads back as "a". A single quote character alone needs none, as the
  // reader strips only from two characters on.
  bool needsQuotes = !value.empty() && (IniFileIsBlank(value.front()) || IniFileIsBlank(value.back()) ||
                                        (value.size() >= 2 && IsQuote(value.front()) && value.back() == value.front()));
  if (!needsQuotes) return AnsiString(value);
  AnsiString out;
  out.reserve(value.size() + 2);
  out += '"';
  out += value;
  out += '"';
  return out;
}

}  // namespace

// Leaves the kind as Other for blank lines, comments and text that is neither header nor entry;
// such a line keeps its text but is not found by lookups.
TIniFile::Line TIniFile::ParseLine(AnsiString text) {
  Line line;
  line.text = std::move(text);
  AnsiView view = line.text;
  std::size_t start = 0;
  while (start < view.size() && IniFileIsBlank(view[start])) ++start;
  if (start == view.size() || view[start] == ';') return line;
  if (view[start] == '[') {
    // The last bracket closes the name, so "[a]b] x" names the section "a]b" and the rest is
    // ignored. Without a closing bracket the line may still be an entry, as "[x=1" is.
    std::size_t close = view.rfind(']');
    if (close != npos && close > start) {
      line.kind = LineKind::Section;
      line.name = AnsiString(Trim(view.substr(start + 1, close - start - 1)));
      return line;
    }
  }
  // The first equals sign divides the line: "a=b=c" is the name "a" with the value "b=c".
  std::size_t equals = view.find('=', start);
  if (equals == npos) return line;
  line.kind = LineKind::Entry;
  line.name = AnsiString(Trim(view.substr(start, equals - start)));
  // Blanks after the equals sign belong to the part before the value, so "name =  x" has its value
  // at 8. With no value this is the length of the text, which substr still accepts.
  std::size_t valueStart = equals + 1;
  while (valueStart < view.size() && IniFileIsBlank(view[valueStart])) ++valueStart;
  line.valueStart = valueStart;
  return line;
}

// Trims before looking for quotes, so blanks inside the quotes survive while those outside are
// dropped.
AnsiString TIniFile::ValueOf(const Line& line) {
  AnsiView value = Trim(AnsiView(line.text).substr(line.valueStart));
  if (value.size() >= 2 && IsQuote(value.front()) && value.back() == value.front()) {
    value = value.substr(1, value.size() - 2);
  }
  return AnsiString(value);
}

TIniFile TIniFile::FromBytes(std::string_view bytes) {
  TIniFile ini;
  AnsiString text;
  // substr shortens itself to what is there, so input shorter than a mark compares unequal instead
  // of throwing.
  auto starts = [&](std::string_view mark) { return bytes.substr(0, mark.size()) == mark; };
  if (starts("\xEF\xBB\xBF")) {
    ini.encoding_ = Encoding::Utf8Bom;
    text = Windows1252::FromUtf8(bytes.substr(3));
  } else if (starts("\xFF\xFE") || starts("\xFE\xFF")) {
    bool little = starts("\xFF\xFE");
    ini.encoding_ = little ? Encoding::Utf16LittleEndian : Encoding::Utf16BigEndian;
    std::u16string units;
    units.reserve(bytes.size() / 2);
    // Starts behind the mark and takes whole pairs; an odd last byte is dropped. The bytes 41 00
    // give 0x0041 in little-endian order, as 00 41 do in big-endian order.
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
      unsigned char a = AnsiByte(bytes[i]), b = AnsiByte(bytes[i + 1]);
      units += static_cast<char16_t>(little ? (a | (b << 8)) : ((a << 8) | b));
    }
    text = Windows1252::FromUtf16(units);
  } else {
    text = AnsiString(bytes);
  }

  // A settings file can hold many thousands of lines: room for all of them at once.
  ini.lines_.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
  std::size_t begin = 0;
  // A line feed at the very end adds no empty line: "a\nb\n" gives two lines, and so does "a\nb".
  while (begin < text.size()) {
    std::size_t end = text.find('\n', begin);
    if (end == npos) end = text.size();
    std::size_t lineEnd = end;
    if (lineEnd > begin && text[lineEnd - 1] == '\r') --lineEnd;
    ini.lines_.push_back(ParseLine(text.substr(begin, lineEnd - begin)));
    begin = end + 1;
  }
  ini.Reindex();
  return ini;
}

TIniFile TIniFile::Load(const std::filesystem::path& path) { return FromBytes(ReadFileBytes(path)); }

TIniFile TIniFile::LoadOrEmpty(const std::filesystem::path& path) {
  try {
    return Load(path);
  } catch (const EInOutError& error) {
    // Only a missing file counts as empty. Other errors go on to the caller, so an unreadable file
    // is not mistaken for one without settings.
    if (error.Code() == ENOENT) return TIniFile();
    throw;
  }
}

// Lines go out from their text alone; the parsed name and kind play no part. The last line gets a
// line end even if the file had none.
std::string TIniFile::ToBytes() const {
  AnsiString text;
  for (const Line& line : lines_) {
    text += line.text;
    text += "\r\n";
  }
  switch (encoding_) {
    case Encoding::Ansi:
      return text;
    case Encoding::Utf8Bom:
      return "\xEF\xBB\xBF" + Windows1252::ToUtf8(text);
    case Encoding::Utf16LittleEndian:
    case Encoding::Utf16BigEndian: {
      bool little = encoding_ == Encoding::Utf16LittleEndian;
      std::string out = little ? "\xFF\xFE" : "\xFE\xFF";
      // Each 16-bit unit is split by hand, so the byte order follows encoding_ and not the
      // machine.
      for (char16_t unit : Windows1252::ToUtf16(text)) {
        char low = static_cast<char>(unit & 0xFF), high = static_cast<char>(unit >> 8);
        out += little ? low : high;
        out += little ? high : low;
      }
      return out;
    }
  }
  return text;
}

// Does not reset modified_, so Modified still answers true after a save.
void TIniFile::Save(const std::filesystem::path& path) const { WriteFileAtomically(path, ToBytes()); }

void TIniFile::EraseMarked(const std::vector<bool>& erase) {
  std::size_t kept = 0;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    if (!erase[i]) {
      // The test avoids moving a line onto itself, which could lose its text.
      if (kept != i) lines_[kept] = std::move(lines_[i]);
      ++kept;
    }
  }
  lines_.resize(kept);
  Reindex();
  modified_ = true;
}

void TIniFile::Reindex() {
  sections_.clear();
  sections_.reserve(static_cast<std::size_t>(
      std::count_if(lines_.begin(), lines_.end(), [](const Line& line) { return line.kind == LineKind::Section; })));
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const Line& line = lines_[i];
    // Positions are added in rising order, so front() is the first header of a name. A header with
    // an empty name is left out, yet its line still ends the section before it.
    if (line.kind == LineKind::Section && !line.name.empty()) sections_[UpperCaseText(line.name)].push_back(i);
  }
}

// With headers at 0 and 5, a line inserted at 3 makes the second 6. The order within each list is
// kept, and a single insertion needs no full Reindex.
void TIniFile::ShiftHeaders(std::size_t at) {
  for (auto& [name, headers] : sections_) {
    for (std::size_t& header : headers) {
      if (header >= at) ++header;
    }
  }
}

// Null when there is no such section. The pointer leads into sections_, so it must not be used
// after Reindex.
const std::vector<std::size_t>* TIniFile::HeadersOf(AnsiView section) const {
  if (section.empty()) return nullptr;
  auto found = sections_.find(UpperCaseText(section));
  return found == sections_.end() ? nullptr : &found->second;
}

// Passes line indexes to visit until it answers false. Several sections of the same name are
// walked one after another, as if they were one. The visitor must not insert or erase lines, as
// the walk holds positions.
template <class Visit>
void TIniFile::ForEachEntry(AnsiView section, Visit&& visit) const {
  const std::vector<std::size_t>* headers = HeadersOf(section);
  if (!headers) return;
  for (std::size_t header : *headers) {
    for (std::size_t i = header + 1; i < lines_.size() && lines_[i].kind != LineKind::Section; ++i) {
      const Line& line = lines_[i];
      if (line.kind == LineKind::Entry && !line.name.empty()) {
        if (!visit(i)) return;
      }
    }
  }
}

std::size_t TIniFile::FindEntry(AnsiView section, AnsiView name) const {
  std::size_t found = npos;
  if (name.empty()) return found;
  ForEachEntry(section, [&](std::size_t i) {
    if (!SameName(lines_[i].name, name)) return true;
    found = i;
    // Stops at the first match, so of duplicate names the earliest in the file counts.
    return false;
  });
  return found;
}

// True for a header without entries as well.
bool TIniFile::SectionExists(AnsiView section) const { return HeadersOf(section) != nullptr; }

bool TIniFile::ValueExists(AnsiView section, AnsiView name) const { return FindEntry(section, name) != npos; }

std::optional<AnsiString> TIniFile::Find(AnsiView section, AnsiView name) const {
  std::size_t i = FindEntry(section, name);
  if (i == npos) return std::nullopt;
  return ValueOf(lines_[i]);
}

// An entry that is present but empty gives an empty text; the fallback is for a missing entry
// only.
AnsiString TIniFile::ReadString(AnsiView section, AnsiView name, AnsiView fallback) const {
  std::optional<AnsiString> value = Find(section, name);
  return value ? *value : AnsiString(fallback);
}

std::optional<std::int32_t> ParseIniInteger(AnsiView text) {
  // Needs a digit after the mark, so "0x" alone is left to the decimal reader.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    std::uint32_t number = 0;
    auto [end, error] = std::from_chars(text.data() + 2, text.data() + text.size(), number, 16);
    // Leftover characters or more than 32 bits make the whole text invalid, not just its tail.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    // Keeps the bit pattern: "0x80000000" gives -2147483648.
    return static_cast<std::int32_t>(number);
  }
  return ParseInt32(text);
}

std::int32_t TIniFile::ReadInteger(AnsiView section, AnsiView name, std::int32_t fallback) const {
  std::optional<AnsiString> value = Find(section, name);
  if (!value) return fallback;
  // A value that is no number gives the fallback, just like a missing one.
  return ParseIniInteger(*value).value_or(fallback);
}

// Words such as "true" are not numbers, so they give the fallback.
bool TIniFile::ReadBool(AnsiView section, AnsiView name, bool fallback) const {
  return ReadInteger(section, name, fallback ? 1 : 0) != 0;
}

void TIniFile::WriteString(AnsiView section, AnsiView name, AnsiView value) {
  // Names are stored trimmed by ParseLine, so the arguments must be trimmed too, or an existing
  // entry would not be found and a second one added.
  section = Trim(section);
  name = Trim(name);
  if (section.empty() || name.empty()) return;
  AnsiString encoded = EncodeValue(WithoutLineBreaks(value));

  std::size_t existing = FindEntry(section, name);
  if (existing != npos) {
    Line& line = lines_[existing];
    // Keeps the text up to the value, so "Key = old" becomes "Key = new" with its spelling and
    // spacing. valueStart therefore stays right and the line needs no new parse.
    AnsiString text = line.text.substr(0, line.valueStart) + encoded;
    // Writing the same text again leaves modified_ alone.
    if (text != line.text) {
      line.text = std::move(text);
      modified_ = true;
    }
    return;
  }

  modified_ = true;
  Line entry = ParseLine(WithoutLineBreaks(name) + "=" + encoded);
  // Behind the last entry of the first section of that name, or right behind its header.
  if (const std::vector<std::size_t>* headers = HeadersOf(section)) {
    // Takes the place behind the last entry, not the end of the section. With a header at 2,
    // entries at 3 and 5, a blank line at 6 and the next header at 7, the new line goes to 6 and
    // the blank line still separates the sections.
    std::size_t insertAt = headers->front() + 1;
    for (std::size_t i = insertAt; i < lines_.size() && lines_[i].kind != LineKind::Section; ++i) {
      if (lines_[i].kind == LineKind::Entry) insertAt = i + 1;
    }
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insertAt), std::move(entry));
    // The later headers have moved down; this section's own header lies before insertAt and keeps
    // its place.
    ShiftHeaders(insertAt);
    return;
  }
  // One blank line sets the new section apart, unless the file is empty or already ends in one.
  if (!lines_.empty() && !Trim(lines_.back().text).empty()) lines_.push_back(ParseLine(""));
  lines_.push_back(ParseLine("[" + WithoutLineBreaks(section) + "]"));
  const Line& header = lines_.back();
  // Must come before the next push_back, which may move the lines and leave the reference
  // dangling. The new header is the last one, so the list stays in rising order.
  if (!header.name.empty()) sections_[UpperCaseText(header.name)].push_back(lines_.size() - 1);
  lines_.push_back(std::move(entry));
}

void TIniFile::WriteInteger(AnsiView section, AnsiView name, std::int32_t value) {
  // The longest number, -2147483648, takes 11 characters, so the conversion cannot run out of
  // room.
  char buffer[16];
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  (void)error;
  WriteString(section, name, AnsiView(buffer, static_cast<std::size_t>(end - buffer)));
}

void TIniFile::WriteBool(AnsiView section, AnsiView name, bool value) { WriteInteger(section, name, value ? 1 : 0); }

std::vector<AnsiString> TIniFile::SectionNames() const {
  std::vector<AnsiString> names;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const Line& line = lines_[i];
    if (line.kind != LineKind::Section || line.name.empty()) continue;
    // The first header of each name.
    if (const std::vector<std::size_t>* headers = HeadersOf(line.name); headers && headers->front() == i) {
      names.push_back(line.name);
    }
  }
  return names;
}

// Goes through SectionValues, so it lists the same names in the same order.
std::vector<AnsiString> TIniFile::KeyNames(AnsiView section) const {
  std::vector<AnsiString> names;
  for (auto& [name, value] : SectionValues(section)) names.push_back(name);
  return names;
}

std::vector<std::pair<AnsiString, AnsiString>> TIniFile::SectionValues(AnsiView section) const {
  std::vector<std::pair<AnsiString, AnsiString>> values;
  std::unordered_set<AnsiString> seen;  // upper-cased names
  ForEachEntry(section, [&](std::size_t i) {
    // insert reports whether the name is new, so later duplicates are passed over and the value
    // agrees with what Find gives.
    if (seen.insert(UpperCaseText(lines_[i].name)).second) values.emplace_back(lines_[i].name, ValueOf(lines_[i]));
    return true;
  });
  return values;
}

// Removes duplicates too, in all sections of that name; otherwise a later one would come to light
// as the new value. Lines are marked first and removed afterwards, so the positions stay valid
// during the walk.
void TIniFile::EraseKey(AnsiView section, AnsiView name) {
  std::vector<bool> erase(lines_.size(), false);
  bool any = false;
  ForEachEntry(section, [&](std::size_t i) {
    if (SameName(lines_[i].name, name)) erase[i] = any = true;
    return true;
  });
  // Nothing matched: lines, index and modified_ stay as they were.
  if (!any) return;
  EraseMarked(erase);
}

void TIniFile::EraseSection(AnsiView section) {
  if (section.empty()) return;
  std::vector<bool> erase(lines_.size(), false);
  bool any = false;
  if (const std::vector<std::size_t>* headers = HeadersOf(section)) {
    // Every block under this name goes, including the comments and blank lines up to the next
    // header of any name. The header list is used only before EraseMarked, which rebuilds it.
    for (std::size_t header : *headers) {
      erase[header] = any = true;
      for (std::size_t i = header + 1; i < lines_.size() && lines_[i].kind != LineKind::Section; ++i) erase[i] = true;
    }
  }
  if (!any) return;
  EraseMarked(erase);
}
