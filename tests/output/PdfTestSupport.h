/*
 * Gives the PDF tests repeatable input and ways to look into the result. The fake font service
 * answers with made-up metrics, so written files do not depend on installed fonts. ReadFile loads
 * a finished file, StreamData cuts out one stream and Inflate unpacks it, while CheckXref follows
 * the table from the end of the file to the objects.
 */
#pragma once
// Helpers of the PDF writer tests: a font service with fixed answers, reading a written file
// back and checking its cross-reference table.
#include "output/FontFuncs.h"
#include "output/tnpdf.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <charconv>
#include <filesystem>
#include <string>

namespace pdf_test {

// Faces with fixed metrics: every face is found, "Restricted Face" may not be embedded and
// "Refused Face" gives no data.
class FakeFontService final : public IFontService {
 public:
  // The entry is filled in again on each call. References handed out stay valid as long as the
  // service lives, since std::map does not move its elements.
  const TFontFaceInfo& Describe(AnsiView face, bool bold, bool italic) override {
    auto& info = faces_[std::make_tuple(AnsiString(face), bold, italic)];
    info.RequestedFace = AnsiString(face);
    info.File = "/fonts/fake.ttf";
    info.FaceName = AnsiString(face);
    // "Fake Face" has nine characters and becomes Fake9(PS). The brackets force escaping when the
    // name is written.
    info.PostScriptName = "Fake" + std::to_string(face.size()) + "(PS)";
    info.SimulatedBold = bold;
    info.SimulatedItalic = italic;
    info.TrueTypeOutlines = true;
    info.Embedding = face == "Restricted Face" ? 2 : 0;
    info.HasMetrics = true;
    // The widths repeat after five codes: 400, 450, 500, 550, 600, then 400 again for code 5.
    for (int code = 0; code < 256; ++code) info.Widths[code] = 400 + code % 5 * 50;
    info.BoxLeft = -50;
    info.BoxBottom = -210;
    info.BoxRight = 1000;
    info.BoxTop = 900;
    info.Ascent = 905;
    info.Descent = 212;
    info.CellHeight = 1117;
    info.ItalicAngle = italic ? -12.5 : 0;
    return info;
  }
  std::optional<std::string> FontData(const TFontFaceInfo& face) override {
    if (face.RequestedFace == "Refused Face") return std::nullopt;
    // The length is given because the data contains a zero byte: 14 characters and 3 more bytes.
    return std::string("FAKE FONT DATA\0\x01\x02", 17);
  }

 private:
  std::map<std::tuple<AnsiString, bool, bool>, TFontFaceInfo> faces_;
};

inline std::filesystem::path TempFile(const std::string& name) {
  auto folder = std::filesystem::temp_directory_path() / "zelm-pdf-tests";
  std::filesystem::create_directories(folder);
  return folder / name;
}

inline std::string ReadFile(const std::filesystem::path& path) {
  // A file that cannot be read gives an empty text, which CheckXref then reports.
  return ReadWholeFile(path, 1u << 30).value_or("");
}

// The data of the n-th stream of the file (from 0), as written.
inline std::string StreamData(const std::string& pdf, int n) {
  std::size_t at = 0;
  for (int i = 0; i <= n; ++i) {
    at = pdf.find("\r\nstream\r\n", at);
    if (at == std::string::npos) return {};
    // Steps over the ten characters of the marker, so the data starts here and the next search
    // goes on behind it.
    at += 10;
  }
  return pdf.substr(at, pdf.find("endstream", at) - at);
}

inline std::string Inflate(const std::string& data) {
  // Output is limited to 1 MiB; data that is larger or damaged gives the failure text below.
  std::string out(1 << 20, '\0');
  uLongf size = out.size();
  if (uncompress(reinterpret_cast<Bytef*>(out.data()), &size,
                 reinterpret_cast<const Bytef*>(data.data()), data.size()) != Z_OK)
    return "<inflate failed>";
  out.resize(size);
  return out;
}

inline std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  // Moves on by one character, so overlapping matches count: "aa" is found twice in "aaa".
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++count;
  return count;
}

inline long long NumberAt(const std::string& text, std::size_t at) {
  // Stays -1 if no number starts exactly at that place; from_chars skips no blanks.
  long long value = -1;
  std::from_chars(text.data() + at, text.data() + text.size(), value);
  return value;
}

// Checks the cross-reference table: one entry per object plus the free entry, each entry
// pointing at its object's "N 0 obj", and startxref at "xref". Returns the object count.
inline int CheckXref(const std::string& pdf) {
  EXPECT_TRUE(pdf.starts_with("%PDF-1.4\r\n") || pdf.starts_with("%PDF-1.6\r\n"));
  EXPECT_TRUE(pdf.ends_with("%%EOF\r\n"));
  std::size_t start = pdf.rfind("startxref\r\n");
  // The ASSERT macros need a function returning void, so this failure is added by hand before
  // leaving.
  if (start == std::string::npos) {
    ADD_FAILURE() << "no startxref";
    return 0;
  }
  long long xref = NumberAt(pdf, start + 11);
  EXPECT_EQ(pdf.compare(static_cast<std::size_t>(xref), 6, "xref\r\n"), 0);
  // The line behind "xref" reads "0 N", so N starts 8 characters in.
  long long count = NumberAt(pdf, static_cast<std::size_t>(xref) + 8);
  std::size_t entries = pdf.find("\r\n", static_cast<std::size_t>(xref) + 6) + 2;
  EXPECT_EQ(pdf.substr(entries, 20), "0000000000 65535 f\r\n");
  for (long long n = 1; n < count; ++n) {
    // Entries are 20 bytes wide, ten of them the offset, so entry 3 lies 60 bytes behind the free
    // one.
    std::string entry = pdf.substr(entries + 20 * n, 20);
    EXPECT_EQ(entry.substr(10), " 00000 n\r\n") << n;
    auto offset = static_cast<std::size_t>(NumberAt(entry, 0));
    std::string number = std::to_string(n);
    EXPECT_EQ(pdf.compare(offset, number.size(), number), 0) << "object " << n;
    // Blanks may pad the number. An offset to object 12 would pass the comparison for 1, but
    // leaves "2 0 obj" here and fails.
    std::size_t behind = pdf.find_first_not_of(' ', offset + number.size());
    EXPECT_EQ(pdf.compare(behind, 7, "0 obj\r\n"), 0) << "object " << n;
  }
  EXPECT_NE(pdf.find("trailer\r\n<< /Size " + std::to_string(count) + "\r\n"), std::string::npos);
  return static_cast<int>(count - 1);
}

inline std::size_t CountOf(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  // Unlike Count, moves on by the whole part, so "aa" is found once in "aaa". The part must not be
  // empty, or the search would stand still.
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
  return count;
}

}  // namespace pdf_test
