// Any bytes as an ini file: reading, writing and erasing never fail, and a file written by the
// codec reads back to the same bytes.
#include "model/IniFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  TIniFile ini = TIniFile::FromBytes(bytes);
  std::vector<AnsiString> sections = ini.SectionNames();
  for (const AnsiString& section : sections) {
    for (const auto& [name, value] : ini.SectionValues(section)) {
      if (ini.ReadString(section, name, "\x01") != value) __builtin_trap();
    }
  }
  std::string written = ini.ToBytes();
  if (TIniFile::FromBytes(written).ToBytes() != written) __builtin_trap();

  // Writes with the file's own names and bytes of the input as value.
  AnsiString value(bytes.substr(0, 64));
  AnsiString section = sections.empty() ? AnsiString("Zelm") : sections.back();
  ini.WriteString(section, "Key", value);
  TIniFile reread = TIniFile::FromBytes(ini.ToBytes());
  AnsiString expected = value;
  for (char& c : expected) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  if (reread.ReadString(section, "Key", "\x01") != expected) __builtin_trap();
  ini.WriteString(section, value, "x");
  if (!sections.empty()) ini.EraseSection(sections.front());
  ini.EraseKey(section, "Key");
  (void)ini.ToBytes();
  return 0;
}
