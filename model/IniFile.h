#pragma once
// Ini files as Windows reads and writes its profile files: "[Section]" lines and
// "name=value" lines in Windows-1252, CR LF line ends.
// - Sections and names are compared without regard to case (the program's case tables).
// - Names and values are trimmed of blanks and tabs; a value enclosed in a pair of equal quote
//   characters (" or ') reads without them.
// - Writing a name that exists replaces its value in place; a new name goes behind the last
//   entry of its section, a new section to the end of the file. Every other line (comments
//   beginning with ";", blank lines, other sections, lines the reader does not understand) is
//   kept as it was.
// - Files may also use LF alone, and may begin with a UTF-8 or UTF-16 byte-order mark (their
//   text is then converted to Windows-1252 and written back in the same encoding).
// Lines before the first section, and sections or names that are empty, are kept but never
// found; writes to them are ignored.
#include "model/AnsiString.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

// An ini number: decimal with an optional sign, or "0x" and hexadecimal digits (up to 32 bits,
// so "0xFFFFFFFF" is -1); nullopt for anything else.
std::optional<std::int32_t> ParseIniInteger(AnsiView text);

class TIniFile {
 public:
  TIniFile() = default;

  // Parses the bytes of a file.
  static TIniFile FromBytes(std::string_view bytes);
  // Reads a file; EInOutError when it cannot be read.
  static TIniFile Load(const std::filesystem::path& path);
  // The same, but a file that does not exist gives an empty ini file.
  static TIniFile LoadOrEmpty(const std::filesystem::path& path);

  // The file's bytes, every line ended by CR LF.
  std::string ToBytes() const;
  // Writes the file through a temporary file in the same folder and a rename; EInOutError on
  // failure (the old file is then unchanged).
  void Save(const std::filesystem::path& path) const;

  bool SectionExists(AnsiView section) const;
  bool ValueExists(AnsiView section, AnsiView name) const;
  // The value as Windows reads it (trimmed, a pair of enclosing quotes removed).
  std::optional<AnsiString> Find(AnsiView section, AnsiView name) const;
  AnsiString ReadString(AnsiView section, AnsiView name, AnsiView fallback) const;
  // A decimal number (optional sign) or a hexadecimal one after "0x"; else the fallback.
  std::int32_t ReadInteger(AnsiView section, AnsiView name, std::int32_t fallback) const;
  // A number other than 0 is true.
  bool ReadBool(AnsiView section, AnsiView name, bool fallback) const;

  // Stores the text. Line breaks in names and values become blanks (a line break would end the
  // line); a value that Windows would read back changed (blanks at its ends, enclosing quotes)
  // is written in quotes, so it reads back as it was.
  void WriteString(AnsiView section, AnsiView name, AnsiView value);
  void WriteInteger(AnsiView section, AnsiView name, std::int32_t value);
  void WriteBool(AnsiView section, AnsiView name, bool value);

  // Section names in file order, each once (in the spelling of its first occurrence).
  std::vector<AnsiString> SectionNames() const;
  // The names of a section in file order, each once.
  std::vector<AnsiString> KeyNames(AnsiView section) const;
  // Names and values of a section in file order; for a name that occurs twice, the first.
  std::vector<std::pair<AnsiString, AnsiString>> SectionValues(AnsiView section) const;

  // Removes every line of the name in the section.
  void EraseKey(AnsiView section, AnsiView name);
  // Removes the section: its header and every line up to the next section.
  void EraseSection(AnsiView section);

  // True after any change since loading.
  bool Modified() const { return modified_; }

 private:
  enum class LineKind : unsigned char { Other, Section, Entry };
  enum class Encoding : unsigned char { Ansi, Utf8Bom, Utf16LittleEndian, Utf16BigEndian };
  struct Line {
    AnsiString text;   // the line as in the file, without its line end
    LineKind kind = LineKind::Other;
    AnsiString name;   // section or entry name, trimmed
    std::size_t valueStart = 0;  // entries: where the value begins in `text`
  };

  static Line ParseLine(AnsiString text);
  static AnsiString ValueOf(const Line& line);
  // Index of the first entry of the name, or npos.
  std::size_t FindEntry(AnsiView section, AnsiView name) const;
  void EraseMarked(const std::vector<bool>& erase);
  template <class Visit>
  void ForEachEntry(AnsiView section, Visit&& visit) const;
  // Makes sections_ again from the lines.
  void Reindex();
  // A line was inserted at `at`: the headers behind it move down by one.
  void ShiftHeaders(std::size_t at);
  // The header lines of a section (empty when it does not exist).
  const std::vector<std::size_t>* HeadersOf(AnsiView section) const;

  std::vector<Line> lines_;
  // Upper-cased section name -> the lines of its headers, in file order; every change of the
  // lines keeps it right, so that a lookup in a file of many sections reads only its section.
  std::unordered_map<AnsiString, std::vector<std::size_t>> sections_;
  Encoding encoding_ = Encoding::Ansi;
  bool modified_ = false;
};
