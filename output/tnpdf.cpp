// The PDF writer's document framing: objects, header, information, content streams, fonts,
// shadings, resources, page tree, catalog and cross-reference table.
//
// Each object is built in memory and appended to the file in one piece; the cross-reference
// offsets are the running total of the object sizes, so the file is never read back.
#include "output/tnpdf.h"

#include "model/Numbers.h"
#include "model/Platform.h"
#include "model/TextRoutines.h"
#include "model/Windows1252.h"
#include "output/TrueTypeSymbolic.h"
#include "output/tnpdf_Packer.h"

#include <zlib.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

namespace {

constexpr std::string_view crlf = "\r\n";
// Object numbers fill the six places of the placeholder of a numbered dictionary.
constexpr std::uint32_t maxObjects = 999999;

// The longest result, the smallest 64-bit integer, has a sign and 19 digits, so 24 bytes always
// suffice and the error code needs no check.
AnsiString Decimal(std::int64_t value) {
  char buffer[24];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return AnsiString(buffer, result.ptr);
}

AnsiString Reference(std::uint32_t object) { return Decimal(object) + " 0 R"; }

// The glyph name of a character in the form "uniXXXX" (or "uXXXXX" beyond the basic plane).
AnsiString GlyphNameOf(char32_t c) {
  // The digits come out from the highest four bits down: for U+2713 the shift runs 12, 8, 4, 0 and
  // gives "uni2713".
  static const char digits[] = "0123456789ABCDEF";
  const int width = c > 0xFFFF ? 6 : 4;
  AnsiString name = c > 0xFFFF ? "u" : "uni";
  for (int shift = (width - 1) * 4; shift >= 0; shift -= 4) name += digits[(c >> shift) & 0xF];
  return name;
}

void AddLine(std::string& buffer, AnsiView text) {
  buffer.append(text);
  buffer.append(crlf);
}

AnsiString TwoDigits(int value) {
  AnsiString text = Decimal(value);
  return text.size() < 2 ? "0" + text : text;
}

// "YYYYMMDDHHmmSS" of the clock's local time.
AnsiString PDFDate(TDateTime now) {
  // The time is rounded to whole milliseconds before day and time are split. A value a hair before
  // midnight thus moves to the next day as 00:00:00 and can never give an hour of 24.
  constexpr std::int64_t msPerDay = 86400000;
  std::int64_t totalMs = RoundHalfEvenToInt(now * static_cast<double>(msPerDay));
  std::int64_t days = totalMs / msPerDay;
  std::int64_t ms = totalMs % msPerDay;
  // Division truncates towards zero, so a negative time borrows a day: -0.25 is -21600000 ms,
  // which becomes day -1 and 64800000 ms, that is 18:00.
  if (ms < 0) {
    ms += msPerDay;
    --days;
  }
  int year = 0, month = 0, day = 0;
  DecodeDate(static_cast<TDateTime>(days), year, month, day);
  std::int64_t seconds = ms / 1000;
  AnsiString yearText = Decimal(year);
  while (yearText.size() < 4) yearText.insert(0, "0");
  return yearText + TwoDigits(month) + TwoDigits(day) + TwoDigits(static_cast<int>(seconds / 3600)) +
         TwoDigits(static_cast<int>(seconds / 60 % 60)) + TwoDigits(static_cast<int>(seconds % 60));
}

// A text string of the information dictionary: UTF-16BE with a byte-order mark, written in
// hexadecimal, so that no byte needs escaping and Windows-1252 characters survive.
AnsiString InfoText(AnsiView text) {
  // Other text gets four hexadecimal digits per UTF-16 unit, so "A" becomes <FEFF0041>.
  if (text.empty()) return "()";
  static constexpr char hex[] = "0123456789ABCDEF";
  AnsiString out = "<FEFF";
  for (char16_t unit : Windows1252::ToUtf16(text))
    for (int shift = 12; shift >= 0; shift -= 4) out.push_back(hex[(unit >> shift) & 0xF]);
  out.push_back('>');
  return out;
}

// Pairs a font text as it stands in FontsList with the PDF base font name. The style suffixes are
// those that TPDFFont::GetStyledName appends, so a change there must be made in the table as well.
struct StandardFont {
  std::string_view text;
  std::string_view baseFont;
};

// Font texts that name the standard Type 1 fonts, compared exactly.
constexpr StandardFont standardFonts[] = {
    {"Arial", "Helvetica"},
    {"Arial-Bold", "Helvetica-Bold"},
    {"Arial-BoldItalic", "Helvetica-BoldOblique"},
    {"Arial-Italic", "Helvetica-Oblique"},
    {"Courier New", "Courier"},
    {"Courier New-Bold", "Courier-Bold"},
    {"Courier New-BoldItalic", "Courier-BoldOblique"},
    {"Courier New-Italic", "Courier-Oblique"},
    {"Times New Roman", "Times-Roman"},
    {"Times New Roman-Bold", "Times-Bold"},
    {"Times New Roman-BoldItalic", "Times-BoldItalic"},
    {"Times New Roman-Italic", "Times-Italic"},
    {"Symbol", "Symbol"},
    {"ZapfDingBats", "ZapfDingbats"},
    {"ZapfDingbats", "ZapfDingbats"},
};

// Returns null for a text not in the table; WriteFont then describes the font through the font
// service and writes widths and a descriptor for it.
const StandardFont* FindStandardFont(AnsiView text) {
  for (const auto& font : standardFonts)
    if (font.text == text) return &font;
  return nullptr;
}

// A scale or a page side in user units: general form with ten significant digits.
AnsiString ScaleText(double value) {
  char buffer[32];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 10);
  return AnsiString(buffer, result.ptr);
}

}  // namespace

// A dictionary or array numbered when it is closed: its first line holds a placeholder that
// the number overwrites, padded with blanks to six places. One that is never closed (an
// error came first) is dropped, never half written.
class TPDFobject {
 public:
  // Kind 0 opens a dictionary, any other kind an array. No object number is taken yet, so objects
  // nested in time are numbered in the order in which they are closed.
  TPDFobject(TPrintPDF& owner, int kind) : owner_(owner), kind_(kind) {
    AddLine(buffer_, "xxxxxx 0 obj");
    AddLine(buffer_, kind_ == 0 ? "<<" : "[");
  }
  TPDFobject(const TPDFobject&) = delete;
  TPDFobject& operator=(const TPDFobject&) = delete;

  void WriteLine(AnsiView text) { AddLine(buffer_, text); }

  // Takes the number, puts it over the six x's and hands the text to the owner. Number 12 gives
  // "12", four blanks of padding and then " 0 obj", so the buffer keeps its length. Call it once
  // per object: a second call would append the closing lines again and take another number.
  std::uint32_t Close() {
    AddLine(buffer_, kind_ == 0 ? ">>" : "]");
    AddLine(buffer_, "endobj");
    number_ = owner_.NextObjectNumber();
    AnsiString text = Decimal(number_);
    text.resize(6, ' ');
    buffer_.replace(0, 6, text);
    owner_.AppendObject(buffer_);
    return number_;
  }

 private:
  TPrintPDF& owner_;
  int kind_;
  std::string buffer_;
  std::uint32_t number_ = 0;
};

AnsiString FormatPDFNumber(double value) {
  if (!std::isfinite(value)) value = 0;
  char buffer[400];
  // Nine significant digits first, then four decimals.
  auto rounded = std::to_chars(buffer, buffer + sizeof buffer, value,
                               std::chars_format::scientific, 8);
  double nine = 0;
  std::from_chars(buffer, rounded.ptr, nine);
  auto fixed = std::to_chars(buffer, buffer + sizeof buffer, nine, std::chars_format::fixed, 4);
  AnsiString text(buffer, fixed.ptr);
  // Small negative values such as -0.00001 round to a negative zero, which is written without its
  // sign.
  if (text == "-0.0000") text = "0.0000";
  return text;
}

// The lowest byte is written first, as red: 0x0080FF gives "1.0000 0.5020 0.0000".
AnsiString FormatPDFColor(TPDFColor color) {
  return FormatPDFNumber((color & 0xFF) / 255.0) + " " +
         FormatPDFNumber(((color >> 8) & 0xFF) / 255.0) + " " +
         FormatPDFNumber(((color >> 16) & 0xFF) / 255.0);
}

// Bytes that would end a name or start another token are written as # and two hexadecimal digits,
// so "Courier New" becomes "Courier#20New". The # itself is escaped too, as a reader would
// otherwise take it for the start of such a code. The leading slash is the caller's to write.
AnsiString EscapePDFName(AnsiView name) {
  static constexpr char hex[] = "0123456789ABCDEF";
  static constexpr std::string_view delimiters = "()<>[]{}/%#";
  AnsiString out;
  for (char c : name) {
    unsigned char byte = AnsiByte(c);
    if (byte < '!' || byte > '~' || delimiters.find(c) != std::string_view::npos) {
      out.push_back('#');
      out.push_back(hex[byte >> 4]);
      out.push_back(hex[byte & 0xF]);
    } else {
      out.push_back(c);
    }
  }
  return out;
}

// Escapes text for a literal string in parentheses, which the caller adds: "a(b)" becomes
// "a\(b\)". Without the backslashes an unpaired parenthesis would end the string too early or too
// late.
AnsiString EscapePDFText(AnsiView text) {
  AnsiString out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '(' || c == ')' || c == '\\') out.push_back('\\');
    out.push_back(c);
  }
  return out;
}

AnsiString TPDFFont::GetStyledName() const {
  bool bold = Style & Bold, italic = Style & Italic;
  if (bold && italic) return Name + "-BoldItalic";
  if (bold) return Name + "-Bold";
  if (italic) return Name + "-Italic";
  return Name;
}

TPrintPDF::TPrintPDF(IFontService* fonts) : fonts_(fonts) {}

TPrintPDF::~TPrintPDF() { CloseFile(); }

// Abandons a document that is still open, without completing it or reporting errors; a finished
// one has already been closed by EndDoc. Calling it with no file open is harmless, which BeginDoc
// and the destructor rely on.
void TPrintPDF::CloseFile() {
  packer_.reset();  // its last jobs end first
  if (file_) std::fclose(file_);
  file_ = nullptr;
}

TPDFImagePacker& TPrintPDF::Packer() {
  if (!packer_) packer_ = std::make_unique<TPDFImagePacker>();
  return *packer_;
}

// Packed images carry the object number they were given earlier, so they may land in the file
// behind objects with higher numbers; the table in starts_ absorbs that. They go through
// PutObject, since AppendObject calls this method and would recurse.
void TPrintPDF::AppendPackedImages(bool wait) {
  if (!packer_) return;
  for (const TPDFPackedObject& object : packer_->Take(wait)) PutObject(object.number, object.text);
}

// Numbers run from 1 without gaps; 0 belongs to the head of the cross-reference table's free list.
// A number once taken must be written before EndDoc reaches WriteXref, which throws for a missing
// object.
std::uint32_t TPrintPDF::NextObjectNumber() {
  if (objectCount_ >= maxObjects)
    throw EPDFError("The PDF document needs more than 999,999 objects and cannot be written.");
  return ++objectCount_;
}

// Does not advance offset_: the callers that write something with a place in the cross-reference
// table do so themselves.
void TPrintPDF::WriteRaw(std::string_view bytes) {
  if (!file_) throw EPDFError("The PDF document is not open.");
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size())
    throw EPDFError("Cannot write " + FileName.string() + ": " + std::strerror(errno));
}

// The number is read back from the text, so the buffer must begin with its digits. If none can be
// read it stays 0 and PutObject throws. Images that have finished packing are then appended behind
// this object, never inside it.
void TPrintPDF::AppendObject(const std::string& buffer) {
  // Every object's text begins with its number.
  std::uint32_t number = 0;
  std::from_chars(buffer.data(), buffer.data() + buffer.size(), number);
  PutObject(number, buffer);
  AppendPackedImages(false);
}

void TPrintPDF::PutObject(std::uint32_t number, const std::string& buffer) {
  if (number == 0) throw EPDFError("An object of the PDF document has no number.");
  // Numbers may arrive out of order, so the table grows to the number at hand and fills the gap
  // with 0. Zero can mean "not written" because the header occupies the start of the file and no
  // object begins there.
  if (starts_.size() <= number) starts_.resize(std::size_t(number) + 1, 0);
  starts_[number] = offset_;
  WriteRaw(buffer);
  offset_ += buffer.size();
}

// Kind 0 opens a dictionary, 1 an array, and other values leave the body to the caller, as streams
// and bare numbers need. Unlike TPDFobject, it takes the number at once, so the object must be
// finished with EndObject, using the same kind.
std::string TPrintPDF::BeginObject(int kind) {
  std::string buffer;
  AddLine(buffer, Decimal(NextObjectNumber()) + " 0 obj");
  if (kind == 0) AddLine(buffer, "<<");
  if (kind == 1) AddLine(buffer, "[");
  return buffer;
}

void TPrintPDF::EndObject(std::string& buffer, int kind) {
  if (kind == 0) AddLine(buffer, ">>");
  if (kind == 1) AddLine(buffer, "]");
  AddLine(buffer, "endobj");
  AppendObject(buffer);
  buffer.clear();
}

std::string TPrintPDF::StreamData(const std::string& raw, bool fast) const {
  if (!Compress) return raw;
  return PackedStream(raw, fast);
}

// Returns the zlib stream that /FlateDecode expects. The scratch buffer belongs to the calling
// thread, so several threads can pack at the same time without a lock.
std::string TPrintPDF::PackedStream(const std::string& raw, bool fast) {
  // Packed into memory kept between streams: a fresh buffer of the bound of a large image
  // costs more in first touches of its pages than the packing.
  static thread_local std::vector<Bytef> scratch;
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  if (scratch.size() < size) scratch.resize(size);
  const int result = compress2(scratch.data(), &size, reinterpret_cast<const Bytef*>(raw.data()),
                               static_cast<uLong>(raw.size()), fast ? Z_BEST_SPEED : Z_DEFAULT_COMPRESSION);
  std::string packed(reinterpret_cast<const char*>(scratch.data()), size);
  // A scratch buffer of more than 64 MiB is given back, so that one huge stream does not hold its
  // memory for the thread's life. The result has been copied out before this point, and a failure
  // is thrown after it.
  if (scratch.size() > (std::size_t(64) << 20)) std::vector<Bytef>().swap(scratch);
  if (result != Z_OK) throw EPDFError("Cannot compress a PDF stream.");
  return packed;
}

void TPrintPDF::Line(AnsiView text) { AddLine(content_, text); }

// Starts a fresh document, dropping one that is still open. The page size must be set before the
// call, because the header's version depends on it. FontsList is not cleared: fonts already in it
// are written into this document too, whether used or not.
void TPrintPDF::BeginDoc() {
  CloseFile();
  pageNumber_ = 1;
  objectCount_ = 0;
  imageCount_ = 0;
  offset_ = 0;
  starts_.clear();
  contentObjects_.clear();
  fontObjects_.clear();
  shadingPairs_.clear();
  shadingObjects_.clear();
  images_.clear();
  file_ = std::fopen(FileName.c_str(), "wb");
  if (!file_)
    throw EPDFError("Cannot create " + FileName.string() + ": " + std::strerror(errno));
  WriteHeader();
  // The information dictionary must be the first object to take a number, since the trailer refers
  // to it as "1 0 R".
  WriteInfo();
  content_.clear();
}

// Ends the current page and starts the next; the first page exists from BeginDoc on, and EndDoc
// writes the last. One content stream is written per page, so pageNumber_ matches the number of
// entries in contentObjects_ by the end.
void TPrintPDF::NewPage() {
  WritePageContent();
  ++pageNumber_;
  content_.clear();
}

// The order matters. Fonts and shadings follow the last page content, the resources need the
// numbers of both, the pages need the resources, and the catalog needs the page tree and outlines.
// The cross-reference table comes last, when the start of each object is known.
void TPrintPDF::EndDoc() {
  WritePageContent();
  AppendPackedImages(true);
  WriteOutlines();
  WriteFonts();
  WriteShadings();
  WriteResources();
  WritePages();
  WriteCatalog();
  WriteXref();
  WriteRaw("%%EOF\r\n");
  std::FILE* file = file_;
  // Cleared before closing, so that the destructor does not close the file a second time when the
  // check below throws. The result of fclose matters because buffered bytes may reach the disk
  // only here.
  file_ = nullptr;
  if (std::fclose(file) != 0)
    throw EPDFError("Cannot write " + FileName.string() + ": " + std::strerror(errno));
}

void TPrintPDF::WriteHeader() {
  // The /UserUnit entry that WritePages adds for large pages came with PDF 1.6; other documents
  // keep the lower version.
  const std::string_view header = UserUnit() > 1 ? "%PDF-1.6\r\n" : "%PDF-1.4\r\n";
  WriteRaw(header);
  offset_ = header.size();
}

void TPrintPDF::WriteInfo() {
  TPDFobject info(*this, 0);
  AnsiString date = "(D:" + PDFDate(CurrentClock().Now()) + ")";
  info.WriteLine("/Producer " + InfoText(Producer));
  info.WriteLine("/Author " + InfoText(Author));
  info.WriteLine("/CreationDate " + date);
  info.WriteLine("/Creator " + InfoText(Creator));
  info.WriteLine("/Keywords " + InfoText(Keywords));
  info.WriteLine("/Subject " + InfoText(Subject));
  info.WriteLine("/Title " + InfoText(Title));
  info.WriteLine("/ModDate " + date);
  info.Close();
}

// Gives the number of points per user unit, so that the longer side stays within MaxPageUnits. The
// division rounds up: a side of MaxPageUnits + 1 already gives 2. Widening to 64 bits first keeps
// the absolute value and the sum from overflowing. Header, page content and page dictionaries each
// call this, so the page size must stay the same throughout a document.
int TPrintPDF::UserUnit() const {
  const std::int64_t side = std::max<std::int64_t>(std::abs(std::int64_t(PageWidth)), std::abs(std::int64_t(PageHeight)));
  if (side <= MaxPageUnits) return 1;
  return static_cast<int>((side + MaxPageUnits - 1) / MaxPageUnits);
}

void TPrintPDF::WritePageContent() {
  const int unit = UserUnit();
  if (unit > 1) {
    // The page is drawn in points; the matrix brings them into the page's user units.
    const AnsiString scale = ScaleText(1.0 / unit);
    content_.insert(0, "q\r\n" + scale + " 0 0 " + scale + " 0 0 cm\r\n");
    content_.append("Q\r\n");
  }
  std::string data = StreamData(content_);
  // Foretells the number BeginObject takes next. The stream's length is an object of its own right
  // behind it: if the stream is 8, its dictionary refers to 9. Nothing may take a number between
  // the two, and appending packed images takes none.
  std::uint32_t number = objectCount_ + 1;
  std::string buffer = BeginObject(2);
  AddLine(buffer, "<<");
  AddLine(buffer, "/Length " + Reference(number + 1));
  if (Compress) AddLine(buffer, "/Filter [/FlateDecode]");
  AddLine(buffer, ">>");
  AddLine(buffer, "stream");
  buffer.append(data);
  AddLine(buffer, "endstream");
  EndObject(buffer, 2);
  contentObjects_.push_back(number);

  std::string length = BeginObject(2);
  AddLine(length, Decimal(static_cast<std::int64_t>(data.size())));
  EndObject(length, 2);
  content_.clear();
}

void TPrintPDF::WriteOutlines() {
  TPDFobject outlines(*this, 0);
  outlines.WriteLine("/Type /Outlines");
  outlines.WriteLine("/Count 0");
  outlinesObject_ = outlines.Close();
}

void TPrintPDF::WriteFonts() {
  // Writing a font may not add fonts, so the count is taken once.
  const std::size_t count = FontsList.size();
  for (std::size_t i = 0; i < count; ++i) WriteFont(i);
}

// Writes the objects of one font in a fixed sequence, whose numbers are foretold from the count
// before it. With 20 objects before, the dictionary is 21, widths 22, descriptor 23, font file 24,
// its packed length 25, its plain length 26 and the /ToUnicode map 27. A standard font stops after
// the first, a font without data after the third. An object inserted here shifts all the later
// references.
void TPrintPDF::WriteFont(std::size_t index) {
  const AnsiString text = FontsList[index];
  const StandardFont* standard = FindStandardFont(text);
  IFontService& fonts = fonts_ ? *fonts_ : DefaultFontService();
  const std::uint32_t before = objectCount_;

  AnsiString baseFont;
  const TFontFaceInfo* face = nullptr;
  if (standard) {
    baseFont = AnsiString(standard->baseFont);
  } else {
    TFontRequest request = ParseFontText(text);
    face = &fonts.Describe(request.Face, request.Bold, request.Italic);
    baseFont = GetPDFBaseFontName(text, fonts);
    if (baseFont.empty()) baseFont = "Font" + Decimal(static_cast<std::int64_t>(index + 1));
  }

  // A symbol face drawn in its substitute is embedded as a symbolic font whose own character
  // map takes the single-byte codes, so that every viewer finds the ornaments by their codes.
  std::optional<std::string> fontData;
  bool symbolFile = false;
  // A font that cannot be embedded is still written with its widths and descriptor; the loss is
  // reported in Warnings and does not stop the document.
  if (face) {
    if (face->Embedding == 2) {
      Warnings.push_back("<" + text + "> cannot be embedded.");
    } else {
      fontData = fonts.FontData(*face);
      if (!fontData) Warnings.push_back("cannot embed " + text);
    }
    if (fontData && face->Symbols != TSymbolEncoding::None) {
      // If no symbolic font can be made, the font data stay as they are, and the dictionary below
      // names the glyphs through /Differences instead.
      const TSymbolEncoding symbols = face->Symbols;
      if (std::optional<std::string> symbolic =
              MakeSymbolicTrueType(*fontData, [symbols](unsigned char code) { return FaceCharacter(symbols, code); })) {
        fontData = std::move(symbolic);
        symbolFile = true;
      }
    }
  }

  {
    TPDFobject dictionary(*this, 0);
    dictionary.WriteLine("/Type /Font");
    dictionary.WriteLine("/Name /F" + Decimal(static_cast<std::int64_t>(index + 1)));
    dictionary.WriteLine(standard ? "/Subtype /Type1" : "/Subtype /TrueType");
    dictionary.WriteLine("/BaseFont /" + EscapePDFName(baseFont));
    // These two standard fonts bring their own encoding, so they get no /Encoding entry.
    bool symbolic = standard && (standard->baseFont == "Symbol" ||
                                 standard->baseFont == "ZapfDingbats");
    if (symbolFile) {
      // No encoding: the font's symbol map gives the glyphs; the text is told by ToUnicode.
      dictionary.WriteLine("/ToUnicode " + Reference(before + 7));
    } else if (face && face->Symbols != TSymbolEncoding::None) {
      // A symbol face drawn in its substitute: each code named by the character it maps to,
      // so that viewers find the glyph through the font's Unicode table and text extraction
      // gives the symbols back.
      AnsiString differences = "/Encoding << /Type /Encoding /BaseEncoding /WinAnsiEncoding /Differences [32";
      // The 32 in the array sets the code of the first name, and each further name takes the next
      // code. A code without a character therefore needs /.notdef; leaving it out would shift all
      // names behind it by one.
      for (unsigned code = 32; code < 256; ++code) {
        const char32_t c = FaceCharacter(face->Symbols, static_cast<unsigned char>(code));
        differences += c == 0xFFFD ? AnsiString(" /.notdef") : " /" + GlyphNameOf(c);
      }
      dictionary.WriteLine(differences + "] >>");
    } else if (text == "Wingdings" || text == "Wingdings 2" || text == "Wingdings 3" ||
        text == "Webdings")
      dictionary.WriteLine("/Encoding /MacRomanEncoding");
    else if (!symbolic)
      dictionary.WriteLine("/Encoding /WinAnsiEncoding");
    if (!standard) {
      dictionary.WriteLine("/FirstChar 0");
      dictionary.WriteLine("/LastChar 255");
      dictionary.WriteLine("/Widths " + Reference(before + 2));
      dictionary.WriteLine("/FontDescriptor " + Reference(before + 3));
    }
    // The position in fontObjects_ gives the resource name: entry 0 is /F1. It must match the
    // position in FontsList, from which FontNumber gets its numbers.
    fontObjects_.push_back(dictionary.Close());
  }
  if (standard) return;

  {
    TPDFobject widths(*this, 1);
    // One width per code, beginning with code 0, as /FirstChar 0 and /LastChar 255 in the
    // dictionary promise.
    for (int width : face->Widths) widths.WriteLine(Decimal(width));
    widths.Close();
  }
  {
    TPDFobject descriptor(*this, 0);
    descriptor.WriteLine("/Type /FontDescriptor");
    descriptor.WriteLine("/FontName /" + EscapePDFName(baseFont));
    descriptor.WriteLine(symbolFile ? "/Flags 4 % Bit 3: symbolic" : "/Flags 262178 % Bits 2, 6, and 19");
    descriptor.WriteLine("/FontBBox [" + Decimal(face->BoxLeft) + " " + Decimal(face->BoxBottom) +
                         " " + Decimal(face->BoxRight) + " " + Decimal(face->BoxTop) + "]");
    descriptor.WriteLine("/MissingWidth " + Decimal(face->Widths[' ']));
    descriptor.WriteLine("/StemV " + Decimal(face->Widths['l']));
    descriptor.WriteLine("/CapHeight " + Decimal(face->CellHeight));
    descriptor.WriteLine("/Ascent " + Decimal(face->Ascent));
    // The face holds the descent as a positive distance and the sign is added here: 212 becomes
    // -212.
    descriptor.WriteLine("/Descent -" + Decimal(face->Descent));
    descriptor.WriteLine("/ItalicAngle " + FormatGeneralNumber(face->ItalicAngle));
    if (fontData) descriptor.WriteLine("/FontFile2 " + Reference(before + 4));
    descriptor.Close();
  }
  if (!fontData) return;

  // A font file goes whole into every document that uses it: at the quickest level it packs
  // in half the time to a few per cent more.
  std::string data = StreamData(*fontData, true);
  std::string buffer = BeginObject(2);
  AddLine(buffer, "<<");
  AddLine(buffer, "/Length " + Reference(before + 5));
  AddLine(buffer, "/Length1 " + Reference(before + 6));
  if (Compress) AddLine(buffer, "/Filter [/FlateDecode]");
  AddLine(buffer, ">>");
  AddLine(buffer, "stream");
  buffer.append(data);
  AddLine(buffer, "endstream");
  EndObject(buffer, 2);
  std::string length = BeginObject(2);
  AddLine(length, Decimal(static_cast<std::int64_t>(data.size())));
  EndObject(length, 2);
  // This is the size of the font file before packing, so it comes from fontData, while /Length
  // comes from the packed data.
  std::string length1 = BeginObject(2);
  AddLine(length1, Decimal(static_cast<std::int64_t>(fontData->size())));
  EndObject(length1, 2);
  if (!symbolFile) return;

  // The characters of the codes, for copying and searching text.
  std::string cmap =
      "/CIDInit /ProcSet findresource begin\r\n12 dict begin\r\nbegincmap\r\n"
      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\r\n"
      "/CMapName /Adobe-Identity-UCS def\r\n/CMapType 2 def\r\n"
      "1 begincodespacerange\r\n<00> <FF>\r\nendcodespacerange\r\n";
  std::vector<std::string> entries;
  for (unsigned code = 32; code < 256; ++code) {
    char32_t c = FaceCharacter(face->Symbols, static_cast<unsigned char>(code));
    // Codes without a character are left out here, unlike in /Differences, because each entry
    // states its own code.
    if (c == 0xFFFD || c == 0) continue;
    char buffer[32];
    // Characters beyond the basic plane are written as a surrogate pair: U+1F4A1 leaves 0xF4A1
    // after the subtraction and gives D83D DCA1.
    if (c > 0xFFFF) {
      const char32_t v = c - 0x10000;
      std::snprintf(buffer, sizeof buffer, "<%02X> <%04X%04X>", code, unsigned(0xD800 + (v >> 10)),
                    unsigned(0xDC00 + (v & 0x3FF)));
    } else {
      std::snprintf(buffer, sizeof buffer, "<%02X> <%04X>", code, unsigned(c));
    }
    entries.push_back(buffer);
  }
  // A bfchar block of a character map may hold at most 100 entries. All 224 codes from 32 to 255
  // would give blocks of 100, 100 and 24.
  for (std::size_t first = 0; first < entries.size(); first += 100) {
    const std::size_t count = std::min<std::size_t>(100, entries.size() - first);
    cmap += Decimal(static_cast<std::int64_t>(count)) + " beginbfchar\r\n";
    for (std::size_t i = first; i < first + count; ++i) cmap += entries[i] + "\r\n";
    cmap += "endbfchar\r\n";
  }
  cmap += "endcmap\r\nCMapName currentdict /CMap defineresource pop\r\nend\r\nend\r\n";
  const std::string packed = StreamData(cmap);
  std::string unicode = BeginObject(2);
  AddLine(unicode, "<<");
  AddLine(unicode, "/Length " + Decimal(static_cast<std::int64_t>(packed.size())));
  if (Compress) AddLine(unicode, "/Filter [/FlateDecode]");
  AddLine(unicode, ">>");
  AddLine(unicode, "stream");
  unicode.append(packed);
  AddLine(unicode, "endstream");
  EndObject(unicode, 2);
}

void TPrintPDF::WriteShadings() {
  // Each pair gives a linear blend from the first colour to the second. The shadings are stored in
  // the order of shadingPairs_, which gives them their resource names from /Sh1 on.
  for (const auto& [first, second, mirrored] : shadingPairs_) {
    std::uint32_t function;
    {
      TPDFobject dictionary(*this, 0);
      dictionary.WriteLine("/FunctionType 2");
      dictionary.WriteLine("/Domain [0.0 1.0]");
      dictionary.WriteLine("/C0 [" + first + " ]");
      dictionary.WriteLine("/C1 [ " + second + "]");
      dictionary.WriteLine("/N 1.0");
      function = dictionary.Close();
    }
    if (mirrored) {
      // The same blend forth to the middle and back: a stitching function of two halves.
      TPDFobject stitching(*this, 0);
      stitching.WriteLine("/FunctionType 3");
      stitching.WriteLine("/Domain [0.0 1.0]");
      stitching.WriteLine("/Functions [" + Reference(function) + " " + Reference(function) + "]");
      stitching.WriteLine("/Bounds [0.5]");
      // The second half runs the blend backwards: at 0.75, halfway through that half, the inner
      // function gets 0.5, and at 1.0 it gets 0, the first colour again.
      stitching.WriteLine("/Encode [0.0 1.0 1.0 0.0]");
      function = stitching.Close();
    }
    TPDFobject shading(*this, 0);
    shading.WriteLine("/Extend[false false]");
    shading.WriteLine("/ColorSpace/DeviceRGB");
    shading.WriteLine("/Function " + Reference(function));
    shading.WriteLine("/Coords[0 0 1 0]");
    shading.WriteLine("/ShadingType 2");
    shadingObjects_.push_back(shading.Close());
  }
}

// One dictionary serves all pages, so a page may use any image, font or shading of the document.
void TPrintPDF::WriteResources() {
  TPDFobject resources(*this, 0);
  resources.WriteLine("/ProcSet [ /PDF /Text /ImageC]");
  resources.WriteLine("/XObject << ");
  for (const auto& image : images_)
    resources.WriteLine("/Im" + Decimal(image.ImageNumber) + " " + Reference(image.ObjectNumber));
  resources.WriteLine(">>");
  resources.WriteLine("/Font << ");
  for (std::size_t i = 0; i < fontObjects_.size(); ++i)
    resources.WriteLine("/F" + Decimal(static_cast<std::int64_t>(i + 1)) + " " +
                        Reference(fontObjects_[i]) + " ");
  resources.WriteLine(">>");
  resources.WriteLine("/Shading << ");
  for (std::size_t i = 0; i < shadingObjects_.size(); ++i)
    resources.WriteLine("/Sh" + Decimal(static_cast<std::int64_t>(i + 1)) + " " +
                        Reference(shadingObjects_[i]) + " ");
  resources.WriteLine(">>");
  resourcesObject_ = resources.Close();
}

// The tree lists its pages before they exist: with the tree at 40, three pages are 41, 42 and 43.
// No other object may take a number until the loop below has written them all.
void TPrintPDF::WritePages() {
  // The page tree takes the next number and the pages follow it directly.
  pagesObject_ = objectCount_ + 1;
  {
    TPDFobject tree(*this, 0);
    tree.WriteLine("/Type /Pages");
    tree.WriteLine("/Kids [");
    for (std::size_t k = 1; k <= contentObjects_.size(); ++k)
      tree.WriteLine(Reference(pagesObject_ + static_cast<std::uint32_t>(k)));
    tree.WriteLine("]");
    tree.WriteLine("/Count " + Decimal(pageNumber_));
    tree.Close();
  }
  for (std::uint32_t contents : contentObjects_) {
    TPDFobject page(*this, 0);
    page.WriteLine("/Type /Page");
    page.WriteLine("/Parent " + Reference(pagesObject_));
    // The viewer multiplies the box by the user unit: with a unit of 2, a side of 20000 points is
    // written as 10000. WritePageContent scales the drawing by the same factor.
    const int unit = UserUnit();
    if (unit > 1) {
      page.WriteLine("/MediaBox [ 0 0 " + ScaleText(double(PageWidth) / unit) + " " +
                     ScaleText(double(PageHeight) / unit) + "]");
      page.WriteLine("/UserUnit " + Decimal(unit));
    } else {
      page.WriteLine("/MediaBox [ 0 0 " + Decimal(PageWidth) + " " + Decimal(PageHeight) + "]");
    }
    page.WriteLine("/Contents " + Reference(contents));
    page.WriteLine("/Resources " + Reference(resourcesObject_));
    page.Close();
  }
}

void TPrintPDF::WriteCatalog() {
  TPDFobject catalog(*this, 0);
  catalog.WriteLine("/Type /Catalog");
  catalog.WriteLine("/Pages " + Reference(pagesObject_));
  catalog.WriteLine("/Outlines " + Reference(outlinesObject_));
  catalogObject_ = catalog.Close();
}

void TPrintPDF::WriteXref() {
  std::string buffer;
  AddLine(buffer, "xref");
  AddLine(buffer, "0 " + Decimal(objectCount_ + 1));
  AddLine(buffer, "0000000000 65535 f");
  for (std::uint32_t n = 1; n <= objectCount_; ++n) {
    // Catches a number that was taken but whose object never reached the file, such as a
    // BeginObject without its EndObject.
    if (n >= starts_.size() || (starts_[n] == 0))
      throw EPDFError("Object " + Decimal(n) + " of the PDF document was never written.");
    AnsiString offset = Decimal(static_cast<std::int64_t>(starts_[n]));
    // Entries have a fixed length of 20 bytes, line end included, so that readers can jump to
    // them. The first object, right behind the ten bytes of the header, gets 0000000010.
    if (offset.size() < 10) offset.insert(0, 10 - offset.size(), '0');
    AddLine(buffer, offset + " 00000 n");
  }
  AddLine(buffer, "trailer");
  AddLine(buffer, "<< /Size " + Decimal(objectCount_ + 1));
  AddLine(buffer, "/Root " + Reference(catalogObject_));
  AddLine(buffer, "/Info 1 0 R");
  AddLine(buffer, ">>");
  AddLine(buffer, "startxref");
  // offset_ has not moved since the last object, so it is still the place where the table itself
  // begins.
  AddLine(buffer, Decimal(static_cast<std::int64_t>(offset_)));
  WriteRaw(buffer);
  offset_ += buffer.size();
}

// Returns the number in the font's resource name, from 1. Case is ignored, and the spelling
// already in the list is the one that WriteFont uses. Entries must not be removed or reordered
// while a document is open, since page content may already use their numbers.
int TPrintPDF::FontNumber(const TPDFFont& font) {
  AnsiString wanted = UpperCaseText(font.GetStyledName());
  for (std::size_t i = 0; i < FontsList.size(); ++i)
    if (UpperCaseText(FontsList[i]) == wanted) return static_cast<int>(i + 1);
  // Fonts are written at the end of the document, so a font met first here joins the list.
  FontsList.push_back(font.GetStyledName());
  return static_cast<int>(FontsList.size());
}
