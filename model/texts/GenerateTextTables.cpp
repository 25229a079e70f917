// Build-time generator of the built-in text tables: reads the German and English table files
// (one row a line: number, a tab, the text; UTF-8; empty lines and lines beginning with "#"
// are skipped) and writes a C++ source file with the rows as Windows-1252 string literals.
// Any malformed row, duplicate number or character outside Windows-1252 fails the build.
#include "model/Windows1252.h"

#include <charconv>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Row {
  long number;
  std::string text;  // Windows-1252
};

bool ReadTable(const char* path, std::vector<Row>& rows) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::cerr << path << ": cannot be read\n";
    return false;
  }
  std::string line;
  std::set<long> seen;
  int lineNumber = 0;
  bool ok = true;
  while (std::getline(in, line)) {
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (lineNumber == 1 && line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
    if (line.empty() || line[0] == '#') continue;
    auto tab = line.find('\t');
    long number = 0;
    auto [end, error] = std::from_chars(line.data(), line.data() + (tab == std::string::npos ? 0 : tab), number);
    if (tab == std::string::npos || error != std::errc() || end != line.data() + tab ||
        number < 1 || number > 999999) {
      std::cerr << path << ":" << lineNumber << ": expected a number 1-999999, a tab and a text\n";
      ok = false;
      continue;
    }
    if (!seen.insert(number).second) {
      std::cerr << path << ":" << lineNumber << ": number " << number << " appears twice\n";
      ok = false;
      continue;
    }
    std::size_t replaced = 0;
    std::string text = Windows1252::FromUtf8(std::string_view(line).substr(tab + 1), &replaced);
    if (replaced != 0) {
      std::cerr << path << ":" << lineNumber << ": text has characters outside Windows-1252\n";
      ok = false;
      continue;
    }
    if (text.empty()) {
      std::cerr << path << ":" << lineNumber << ": empty text (write \"-\" for the empty text)\n";
      ok = false;
      continue;
    }
    rows.push_back({number, text});
  }
  return ok;
}

// A string literal of Windows-1252 bytes: printable ASCII as is, everything else as a
// three-digit octal escape (never ambiguous with a following digit).
std::string Literal(const std::string& text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c >= 0x20 && c < 0x7F && c != '?') {
      out += static_cast<char>(c);
    } else {
      char buffer[8];
      std::snprintf(buffer, sizeof buffer, "\\%03o", c);
      out += buffer;
    }
  }
  out += '"';
  return out;
}

void WriteTable(std::ostream& out, const char* name, const std::vector<Row>& rows) {
  out << "constexpr TBuiltInText " << name << "[] = {\n";
  for (const Row& row : rows) out << "    {" << row.number << ", " << Literal(row.text) << "},\n";
  out << "};\n\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: " << argv[0] << " GERMAN.txt ENGLISH.txt OUTPUT.cpp\n";
    return 2;
  }
  std::vector<Row> german;
  std::vector<Row> english;
  bool ok = ReadTable(argv[1], german);
  ok = ReadTable(argv[2], english) && ok;
  if (!ok) return 1;
  std::ostringstream out;
  out << "// Generated from model/texts/german.txt and english.txt. Do not edit.\n"
      << "#include \"model/BuiltInTexts.h\"\n\nnamespace {\n\n";
  WriteTable(out, "German", german);
  WriteTable(out, "English", english);
  out << "}  // namespace\n\n"
      << "std::span<const TBuiltInText> GermanTexts() { return German; }\n"
      << "std::span<const TBuiltInText> EnglishTexts() { return English; }\n";
  // Rewrite only when the contents change, so an unchanged table does not rebuild.
  std::string text = out.str();
  {
    std::ifstream old(argv[3], std::ios::binary);
    std::stringstream current;
    current << old.rdbuf();
    if (old && current.str() == text) return 0;
  }
  std::ofstream file(argv[3], std::ios::binary | std::ios::trunc);
  file << text;
  file.close();
  if (!file) {
    std::cerr << argv[3] << ": cannot be written\n";
    return 1;
  }
  return 0;
}
