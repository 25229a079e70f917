/*
 * Turns the boxes of a chart into plain text, RTF or HTML and writes the RTF and HTML documents
 * around them. The box writers get a box's runs from BuildRenderList, walk them in order and reach
 * through LineOfRun for the content line that holds prefix, suffix and alignment. Text and RTF
 * leave the flow of lines to the reader's program, while HTML measures, wraps and aligns the runs
 * first and places its spans by millimetres. RTF names fonts and colors by their place in a table,
 * so the lists given to WriteRtfFontTable and WriteRtfColorTable must also be the ones the box
 * writers receive.
 */
#include "chart/BoxWriters.h"

#include "chart/GraphOutput.h"
#include "chart/RenderContent.h"
#include "model/Numbers.h"
#include "model/TextRoutines.h"
#include "output/Canvas.h"
#include "output/FontSubstitution.h"

#include <algorithm>
#include <ostream>
#include <string>

namespace {

void Write(std::ostream& out, std::string_view text) {
  if (!text.empty()) out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

std::string Decimal(long long value) { return std::to_string(value); }

// RTF lengths are whole numbers, so a length is rounded where it is written; sums are made in
// millimetres first and rounded once.
std::string Twips(double mm) { return Decimal(MmToTwips(mm)); }

// Answers null for a run that belongs to no content line, by a negative or too large index.
// Callers test for null before they touch prefix, suffix or alignment.
const TRenderContent* LineOfRun(const TRenderContents& contents, const TRenderListEntry& run) {
  if (run.contentLine < 0 || static_cast<std::size_t>(run.contentLine) >= contents.Count()) return nullptr;
  return contents.GetItem(static_cast<std::size_t>(run.contentLine));
}

bool IsPageNumberLine(const TRenderContent* line) { return line && line->info == "PAGENO"; }
bool IsBreakRun(const TRenderContent* line) { return line && IsLineBreakLine(*line); }

// A run that shows text and begins a new line of its own (the later lines of a value).
bool StartsTextLine(const TRenderListEntry& run, const TRenderContent* line) {
  return run.startsLine && !IsBreakRun(line) && !run.text.empty();
}

// Place 0 of the RTF color table is the empty entry that WriteRtfColorTable puts before the list,
// so list indexes move up by one: the second color has index 1 and gets number 2. A color missing
// from the list gives -1 + 1 = 0, the reader's default color.
std::string ColorNumber(const std::vector<AnsiString>& colorTable, TLayoutColor color) {
  const AnsiString rrggbb = ColorToRRGGBB(color);
  auto it = std::find(colorTable.begin(), colorTable.end(), rrggbb);
  const long long index = it == colorTable.end() ? -1 : it - colorTable.begin();
  return Decimal(index + 1);
}

// Unlike colors, fonts are numbered from 0 without a shift. A face missing from the table also
// gets 0, the font that \deff0 makes the default.
std::string FontNumber(const std::vector<AnsiString>& fontTable, AnsiView face) {
  auto it = std::find(fontTable.begin(), fontTable.end(), face);
  return Decimal(it == fontTable.end() ? 0 : it - fontTable.begin());
}

// Picks the length by the size of the code point: U+00E9 takes two bytes, 0xC0 | 3 = C3 and 0x80 |
// 0x29 = A9, and U+20AC takes three, E2 82 AC. Values are not checked here; XmlEscapeText filters
// them before the call.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// The packed device-independent bitmap (header, no palette, 24-bit rows from the bottom,
// padded to 4 bytes) of a bitmap, as RTF's \dibitmap expects it.
std::string PackedDib(const Bitmap& bitmap) {
  const int width = bitmap.Width(), height = bitmap.Height();
  // Rounds the row up to a multiple of 4 bytes: 5 pixels take 15 bytes, and (15 + 3) / 4 * 4 = 16,
  // so one zero byte follows each row.
  const std::size_t rowBytes = (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4;
  std::string dib;
  auto put32 = [&](std::uint32_t value) {
    for (int i = 0; i < 4; ++i) dib += static_cast<char>((value >> (8 * i)) & 0xFF);
  };
  auto put16 = [&](std::uint16_t value) {
    dib += static_cast<char>(value & 0xFF);
    dib += static_cast<char>(value >> 8);
  };
  // The 40 bytes of BITMAPINFOHEADER, lowest byte first. The order and width of these writes are
  // the format itself. The positive height announces rows from the bottom up, which the loop below
  // must keep to.
  put32(40);
  put32(static_cast<std::uint32_t>(width));
  put32(static_cast<std::uint32_t>(height));
  put16(1);
  put16(24);
  put32(0);
  put32(static_cast<std::uint32_t>(rowBytes * static_cast<std::size_t>(height)));
  put32(3780);  // 96 pixels per inch
  put32(3780);
  put32(0);
  put32(0);
  for (int y = height - 1; y >= 0; --y) {
    std::size_t written = 0;
    for (int x = 0; x < width; ++x) {
      const std::uint32_t color = bitmap.PixelColor(x, y);
      // A 24-bit DIB stores blue, green, red. Writing the low byte first therefore reads
      // PixelColor as 0xRRGGBB.
      dib += static_cast<char>(color & 0xFF);
      dib += static_cast<char>((color >> 8) & 0xFF);
      dib += static_cast<char>((color >> 16) & 0xFF);
      written += 3;
    }
    dib.append(rowBytes - written, '\0');
  }
  return dib;
}

}  // namespace

long long MmToTwips(double mm) { return static_cast<long long>(RoundHalfEven(mm * TwipsPerMm)); }

// Works byte by byte and leaves pure ASCII. Bytes from 0x80 become \'xx, so 0xE9 turns into \'e9,
// which the reader decodes by the code page 1252 that WriteRtfDocument declares. The space after
// \tab ends the control word and is not shown.
AnsiString RtfEscapeText(AnsiView text) {
  static const char hex[] = "0123456789abcdef";
  AnsiString out;
  out.reserve(text.size());
  for (char c : text) {
    const unsigned char byte = AnsiByte(c);
    if (c == '\\' || c == '{' || c == '}') {
      out += '\\';
      out += c;
    } else if (c == '\t') {
      out += "\\tab ";
    } else if (byte < 0x20) {
      // Carriage returns and line feeds are dropped here too, so line breaks have to come from the
      // \line words of WriteRepRTF.
      continue;
    } else if (byte >= 0x80) {
      out += "\\'";
      out += hex[byte >> 4];
      out += hex[byte & 15];
    } else {
      out += c;
    }
  }
  return out;
}

// Takes single-byte text and answers UTF-8. The markup characters are replaced before the byte is
// mapped, and the symbol encoding then decides which character the byte means in its face. The
// apostrophe stays as it is, so results may stand in attributes with double quotes but not in ones
// with single quotes.
std::string XmlEscapeText(AnsiView text, TSymbolEncoding symbols) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    const unsigned char byte = AnsiByte(c);
    switch (c) {
      case '<': out += "&lt;"; continue;
      case '>': out += "&gt;"; continue;
      case '&': out += "&amp;"; continue;
      case '"': out += "&quot;"; continue;
      default: break;
    }
    // Drops control bytes before the mapping. The check is repeated on the mapped character,
    // because what FaceCharacter answers is what ends up in the document.
    if (byte < 0x20 && c != '\t' && c != '\r' && c != '\n') continue;
    char32_t character = FaceCharacter(symbols, byte);
    // XML allows no other control characters either.
    if (character < 0x20 && character != '\t' && character != '\r' && character != '\n') continue;
    // XML 1.0 excludes these two code points, and one of them would make the whole document
    // malformed; the replacement character keeps a visible mark instead.
    if (character == 0xFFFE || character == 0xFFFF) character = 0xFFFD;
    AppendUtf8(out, character);
  }
  return out;
}

// True when the text asks for upright but the substitute family is italic by itself. A style that
// is already italic answers false, so WriteRepHTML does not write font-style twice.
bool DrawnItalicOnly(AnsiView face, std::uint8_t style) {
  return !(style & FontItalic) && SubstituteFont(face).italic;
}

std::string CssFontFamily(AnsiView face) {
  // Removes the characters that could end the quoted name or the style declaration, since face
  // names go into the CSS between single quotes.
  auto kept = [](AnsiView name) {
    AnsiString out;
    for (char c : name)
      if (c != ';' && c != '\'' && c != '"' && c != '\\' && c != '{' && c != '}' && c != ',') out += c;
    return out;
  };
  // The face as the layout names it, then the family that this program draws it in, then the
  // generic family of that one: other machines draw the text at the widths measured here.
  const TFontSubstitute substitute = SubstituteFont(face);
  const AnsiString own = kept(face), family = kept(substitute.family);
  AnsiString list = "'" + own + "'";
  // Compared without regard to case, so a face that is its own substitute is listed once.
  if (!family.empty() && UpperCaseText(family) != UpperCaseText(own)) list += ", '" + family + "'";
  const AnsiString upper = UpperCaseText(family);
  const char* generic = "sans-serif";
  // The order of the tests matters: a name with both MONO and SERIF counts as monospace. SERIF
  // counts only without SANS, so "MS Sans Serif" stays sans-serif.
  if (upper.find("MONO") != AnsiString::npos || upper.find("COURIER") != AnsiString::npos)
    generic = "monospace";
  else if ((upper.find("SERIF") != AnsiString::npos && upper.find("SANS") == AnsiString::npos) ||
           upper.find("TIMES") != AnsiString::npos)
    generic = "serif";
  return XmlEscapeText(list + ", " + generic);
}

std::string CssLength(double mm) { return FormatGeneralNumber(mm, 15) + "mm"; }

// ---------------------------------------------------------------------------------------
// Text

void WriteRepTXT(TRenderContents& contents, std::ostream& out, TRep* rep, double leftOrigin) {
  if (!rep) return;
  TRenderList runs;
  // No canvas and a scale of 1: plain text needs the order of the runs, not measured positions.
  BuildRenderList(contents, nullptr, rep, 1, 1, runs, true);
  const TRenderFrame* frame = contents.FrameForRep(rep);
  if (frame && frame->marginTop.mm > 0) Write(out, "\r\n");
  // One blank for each full 4 mm between the origin and the box: a box at 33 mm with the origin at
  // 10 mm gives 23 / 4 = 5 blanks. A box left of the origin gets none.
  const long long blanks = static_cast<long long>(RoundHalfEven(rep->left - leftOrigin)) / 4;
  const std::string indent(static_cast<std::size_t>(std::max(blanks, 0LL)), ' ');

  bool atLineStart = true;
  // The indent is written just before the first visible piece of a line, so a line that gets no
  // text leaves no stray blanks. Whatever writes into a line must call this first.
  auto begin = [&] {
    if (atLineStart) Write(out, indent);
    atLineStart = false;
  };
  for (std::size_t i = 0; i < runs.Count(); ++i) {
    const TRenderListEntry& run = *runs.GetItem(i);
    const TRenderContent* line = LineOfRun(contents, run);
    // Later lines of a value have no break run between them, so the line is ended here, unless a
    // break has just done so.
    if (StartsTextLine(run, line) && !atLineStart) {
      Write(out, "\r\n");
      atLineStart = true;
    }
    if (run.prefixWidth != 0 && line) {
      begin();
      Write(out, line->prefix.text);
    }
    // Plain text has no pages, so the number is left out, though the line's prefix and suffix are
    // still written.
    if (!run.text.empty() && !IsPageNumberLine(line)) {
      begin();
      Write(out, run.text);
      Write(out, " ");
    }
    if (run.suffixWidth > 0 && line) {
      begin();
      Write(out, line->suffix.text);
    }
    // A break ends a line only if something stands on it, so breaks in a row make no blank lines.
    if (IsBreakRun(line) && run.text.empty() && !atLineStart) {
      Write(out, "\r\n");
      atLineStart = true;
    }
  }
  if (!atLineStart) Write(out, "\r\n");
}

// ---------------------------------------------------------------------------------------
// RTF

void WriteFrameRTF(const TRenderFrame& frame, std::ostream& out, bool positioned, const std::vector<AnsiString>& colorTable,
                   double leftOrigin, double boxWidth, double boxLeft) {
  const double top = frame.marginTop.mm, bottom = frame.marginBottom.mm;
  const double left = frame.marginLeft.mm, right = frame.marginRight.mm;
  Write(out, "\\sb" + Twips(top) + "\\sa" + Twips(bottom));
  // A positioned box becomes an absolute frame, narrowed by its margins: width 60 with margins of
  // 2 gives \absw of 56 mm, and left 30 with origin 10 gives \posx of 22 mm.
  if (positioned) {
    Write(out, "\\phmrg\\fi0\\li0\\ri0\\nowrap\\absw" + Twips(boxWidth - left - right) + "\\posx" +
                   Twips(boxLeft + left - leftOrigin));
  } else {
    // A hanging indent: \li moves the whole paragraph in and the negative \fi pulls the first line
    // back. With margin 2, indent 5 and offset 10, later lines start at 17 mm and the first at 12
    // mm.
    Write(out, "\\fi" + Twips(-frame.indent) + "\\li" + Twips(left + frame.indent + std::max(boxLeft - leftOrigin, 0.0)) +
                   "\\ri" + Twips(right));
  }
  if (frame.fill) Write(out, " \\shading0\\cbpat" + ColorNumber(colorTable, frame.fillColor) + " ");
  if (frame.line) {
    // The line width is held in tenths of a millimetre, so 2 means 0.2 mm.
    const std::string border =
        "\\brdrs\\brdrcf" + ColorNumber(colorTable, frame.lineColor) + "\\brdrw" + Twips(frame.lineWidth / 10.0);
    // The same border is repeated for the four sides and between paragraphs, with the box's
    // margins as the space to the text. Between paragraphs the space is the mean of top and
    // bottom.
    Write(out, "\\brdrt\\brsp" + Twips(top) + border + "\\brdrb\\brsp" + Twips(bottom) + border + "\\brdrl\\brsp" +
                   Twips(left) + border + "\\brdrr\\brsp" + Twips(right) + border + "\\brdrbtw\\brsp" +
                   Twips((top + bottom) / 2) + border + " ");
  }
  if (frame.hasPicture) {
    Write(out, "{\\pict");
    const TPicture& picture = frame.Picture();
    if (picture.IsBitmap()) {
      const Bitmap& bitmap = picture.GetBitmap();
      Write(out, "\\dibitmap0\\picw" + Decimal(bitmap.Width()) + "\\pich" + Decimal(bitmap.Height()) + " ");
      // RTF carries picture data as hexadecimal text, two digits a byte, so the digits take twice
      // the size of the bitmap.
      static const char hex[] = "0123456789ABCDEF";
      const std::string dib = PackedDib(bitmap);
      std::string digits;
      digits.reserve(dib.size() * 2);
      for (char c : dib) {
        const unsigned char byte = AnsiByte(c);
        digits += hex[byte >> 4];
        digits += hex[byte & 15];
      }
      Write(out, digits);
    }
    Write(out, "}");
  }
}

void WriteRepRTF(TRenderContents& contents, std::ostream& out, const std::vector<AnsiString>& fontTable,
                 bool sideBySide, bool separator, double rightEdge, double leftOrigin, bool collapseBreaks, TRep* rep,
                 const std::vector<AnsiString>& colorTable) {
  if (!rep) return;
  TRenderList runs;
  BuildRenderList(contents, nullptr, rep, 1, 1, runs, collapseBreaks);
  Write(out, "\r\n");
  if (contents.newPagePerBox) Write(out, "\\pagebb ");
  const double boxWidth = rep->width, boxLeft = rep->left;
  bool positioned = false;
  if (const TRenderFrame* frame = contents.FrameForRep(rep)) {
    // A box that ends short of the right edge is positioned, to leave room beside it: left 10 and
    // width 60 end at 70, before an edge of 190. A box that reaches the edge flows as a paragraph
    // unless boxes stand side by side. Without a width, sideBySide alone decides.
    positioned = boxWidth > 0 ? (boxLeft + boxWidth < rightEdge || sideBySide) : sideBySide;
    // Word joins neighbouring paragraphs with equal frame settings into one frame; this empty
    // paragraph outside any frame keeps two boxes apart.
    if (separator && positioned) Write(out, "{\\pard\\fs0\\par}");
    WriteFrameRTF(*frame, out, positioned, colorTable, leftOrigin, boxWidth, boxLeft);
  }
  // The group keeps the fonts, colors and styles of this box from reaching the next one. It is
  // closed at the end under the same condition, so the two must change together.
  if (runs.Count() > 0) Write(out, "{");

  AnsiString font;
  // Size, color and style remember what was last written. Size 0 makes the first run with a real
  // size write \fs, while black and plain match the reader's defaults and need no words.
  std::int32_t size = 0;
  TLayoutColor color = TLayoutColor::Black();
  std::uint8_t style = 0;
  std::uint8_t alignment = AlignLeft;
  bool atLineStart = true;
  bool first = true;
  for (std::size_t i = 0; i < runs.Count(); ++i) {
    const TRenderListEntry& run = *runs.GetItem(i);
    const TRenderContent* line = LineOfRun(contents, run);
    // The frame settings of the picture stay inside their own group. The run skips the rest of the
    // loop, so it changes neither the remembered styles nor the start of the line.
    if (IsPictureRef(run)) {
      Write(out, "{");
      if (line && line->ownFrame) WriteFrameRTF(*line->ownFrame, out, true, colorTable, leftOrigin, boxWidth, boxLeft);
      Write(out, "Picture}");
      continue;
    }
    // With collapseBreaks a run without width is skipped at the start of a line, which removes
    // leading breaks and the second of two breaks in a row. Without it everything is kept.
    if (!(run.width > 0 || !atLineStart || !collapseBreaks)) continue;
    if (StartsTextLine(run, line) && !atLineStart) {
      Write(out, "\\line ");
      atLineStart = true;
    }
    const std::uint8_t lineAlignment = line ? line->alignment : static_cast<std::uint8_t>(AlignLeft);
    if (lineAlignment != alignment) {
      alignment = lineAlignment;
      if (alignment == AlignLeft) Write(out, "\\ql ");
      else if (alignment == AlignRight) Write(out, "\\qr ");
      else if (alignment == AlignCentred) Write(out, "\\qc ");
    }
    if (run.prefixWidth > 0 && line && line->prefix.fontFace != font) {
      Write(out, "\\f" + FontNumber(fontTable, line->prefix.fontFace) + " ");
      font = line->prefix.fontFace;
    }
    if (run.style != style || first) {
      // The exclusive or leaves the bits that differ: from bold to bold italic only \i is written,
      // and \b0 comes only when bold ends.
      const std::uint8_t changed = static_cast<std::uint8_t>(run.style ^ style);
      if (changed & FontBold) Write(out, (run.style & FontBold) ? "\\b " : "\\b0 ");
      if (changed & FontItalic) Write(out, (run.style & FontItalic) ? "\\i " : "\\i0 ");
      if (changed & FontUnderline) Write(out, (run.style & FontUnderline) ? "\\ul " : "\\ul0 ");
      style = run.style;
    }
    first = false;
    if (run.color != color) {
      Write(out, "\\cf" + ColorNumber(colorTable, run.color) + " ");
      color = run.color;
    }
    if (run.size != size) {
      // \fs counts half points, so 9 pt is written as \fs18.
      Write(out, "\\fs" + Decimal(static_cast<long long>(run.size) * 2) + " ");
      size = run.size;
    }
    if (run.prefixWidth > 0 && line) {
      Write(out, RtfEscapeText(line->prefix.text));
      atLineStart = false;
    }
    if (run.fontFace != font) Write(out, "\\f" + FontNumber(fontTable, run.fontFace) + " ");
    if (IsPageNumberLine(line)) {
      // The reader fills in the current page number; the run's own text is not written.
      Write(out, "\\chpgn ");
      atLineStart = false;
    } else if (!run.text.empty()) {
      // The call name is given by its first and last character, counted from 1, and a start of 0
      // means none. In "Johann Georg Bach" 8 and 12 become start 7 and end 12, which cuts out
      // "Georg". The end is limited to the text's length.
      if (run.callNameStart > 0 && run.callNameEnd >= run.callNameStart) {
        const std::size_t start = static_cast<std::size_t>(run.callNameStart - 1);
        const std::size_t end = std::min(static_cast<std::size_t>(run.callNameEnd), run.text.size());
        const AnsiView text(run.text);
        Write(out, RtfEscapeText(text.substr(0, std::min(start, text.size()))));
        // The group ends the underline with its brace, so the remembered style needs no change.
        if (start < end) Write(out, "{\\ul " + RtfEscapeText(text.substr(start, end - start)) + "}");
        if (end < text.size()) Write(out, RtfEscapeText(text.substr(end, 1000)));
        Write(out, " ");
      } else {
        Write(out, RtfEscapeText(run.text) + " ");
      }
      atLineStart = false;
    }
    if (run.suffixWidth > 0 && line) {
      if (line->suffix.fontFace != font) {
        Write(out, "\\f" + FontNumber(fontTable, line->suffix.fontFace) + " ");
        font = line->suffix.fontFace;
      }
      Write(out, RtfEscapeText(line->suffix.text));
      atLineStart = false;
    }
    if (IsBreakRun(line) && run.text.empty()) {
      Write(out, "\\line ");
      atLineStart = true;
    }
  }
  if (runs.Count() > 0) Write(out, "\\par }");
}

// ---------------------------------------------------------------------------------------
// HTML

void WriteRepHTML(TRenderContents& contents, std::ostream& out, TRep* rep, Canvas* measuring) {
  if (!rep) return;
  const TRenderFrame* frame = contents.FrameForRep(rep);
  if (!frame) return;
  constexpr double pixelsPerInch = 96;
  constexpr double scale = pixelsPerInch / 25.4;
  // Owns the canvas when the caller gave none. It has to stay in this scope, because measuring
  // points to it until the runs are wrapped.
  std::unique_ptr<Canvas> own;
  if (!measuring) {
    own = CurrentCanvasFactory().CreateMeasuringCanvas(pixelsPerInch);
    measuring = own.get();
  }
  TRenderList runs;
  // The order is fixed: building measures the runs, wrapping breaks them at the width and height
  // inside the margins, and aligning needs the finished lines. Breaks are kept, as positions must
  // match the drawn box.
  BuildRenderList(contents, measuring, rep, scale, scale, runs, false);
  WrapRenderList(contents, runs, measuring, scale, rep->height - frame->marginTop.mm - frame->marginBottom.mm,
                 rep->width - frame->marginLeft.mm - frame->marginRight.mm, frame->indent);
  contents.AlignRuns(runs, rep);

  for (std::size_t i = 0; i < runs.Count(); ++i) {
    const TRenderListEntry& run = *runs.GetItem(i);
    if (run.text.empty() || IsPictureRef(run)) continue;
    const TRenderContent* line = LineOfRun(contents, run);
    std::string stylePart;
    if (run.style & FontBold) stylePart += "font-weight:bold; ";
    if (run.style & FontItalic) stylePart += "font-style:italic; ";
    if (run.style & FontUnderline) stylePart += "text-decoration:underline; ";
    // A positioned span's top is the top of its line box, whose baseline lies the font's
    // ascent below it: the line's top puts the text on the baseline of the other formats.
    // Kept on one line, as measured, also near the page's right edge.
    const std::string top = CssLength(rep->top + run.y);
    // Opens a span that the caller has to close. The face is a parameter because prefix, text and
    // suffix may each have their own, while size, color and style come from the run.
    auto span = [&](double left, AnsiView face) {
      return "<span style=\"position:absolute; left:" + CssLength(left) + "; top:" + top + "; white-space:pre" +
             "; font-family:" + CssFontFamily(face) + "; font-size:" + Decimal(run.size) + "pt; color:#" +
             ColorToRRGGBB(run.color) + "; " + stylePart + (DrawnItalicOnly(face, run.style) ? "font-style:italic; " : "") +
             "\">";
    };
    auto symbolsOf = [](AnsiView face) { return SubstituteFont(face).symbols; };
    // The run's width includes prefix and suffix. With the box at 20, x 10, width 40, prefix 3 and
    // suffix 2, the prefix starts at 30, the text at 33 and the suffix at 68.
    if (run.prefixWidth != 0 && line)
      Write(out, span(rep->left + run.x, line->prefix.fontFace) +
                     XmlEscapeText(line->prefix.text, symbolsOf(line->prefix.fontFace)) + "</span>\r\n");
    const TSymbolEncoding symbols = symbolsOf(run.fontFace);
    std::string text;
    // A run that is underlined as a whole needs no mark for the call name. Otherwise the three
    // parts are escaped separately, so that the inner tags stay markup and offsets count the
    // unescaped bytes.
    if (run.callNameStart > 0 && run.callNameEnd >= run.callNameStart && !(run.style & FontUnderline)) {
      const AnsiView all(run.text);
      const std::size_t start = std::min(static_cast<std::size_t>(run.callNameStart - 1), all.size());
      const std::size_t end = std::min(static_cast<std::size_t>(run.callNameEnd), all.size());
      text = XmlEscapeText(all.substr(0, start), symbols);
      if (start < end)
        text += "<span style=\"text-decoration:underline; \">" + XmlEscapeText(all.substr(start, end - start), symbols) +
                "</span>";
      if (end < all.size()) text += XmlEscapeText(all.substr(end), symbols);
    } else {
      text = XmlEscapeText(run.text, symbols);
    }
    Write(out, span(rep->left + run.x + run.prefixWidth, run.fontFace) + text + "</span>\r\n");
    if (run.suffixWidth != 0 && line)
      Write(out, span(rep->left + run.x + run.width - run.suffixWidth, line->suffix.fontFace) +
                     XmlEscapeText(line->suffix.text, symbolsOf(line->suffix.fontFace)) + "</span>\r\n");
  }
}

// ---------------------------------------------------------------------------------------
// Documents

void WriteRtfFontTable(std::ostream& out, const std::vector<AnsiString>& fontNames) {
  Write(out, "{\\fonttbl");
  // The position in the list is the font's number, the same one FontNumber looks up, so the list
  // must not be sorted or filtered here.
  for (std::size_t i = 0; i < fontNames.size(); ++i)
    Write(out, "{\\f" + Decimal(static_cast<long long>(i)) + "\\fnil " + RtfEscapeText(fontNames[i]) + ";}");
  Write(out, "}\r\n");
}

void WriteRtfColorTable(std::ostream& out, const std::vector<AnsiString>& colors) {
  // The semicolon right after \colortbl is the empty entry 0; without it the numbers from
  // ColorNumber would be off by one.
  Write(out, "{\\colortbl;");
  for (const AnsiString& rrggbb : colors) {
    const TLayoutColor color = HexToColor(rrggbb);
    Write(out, "\\red" + Decimal(color.Red()) + "\\green" + Decimal(color.Green()) + "\\blue" + Decimal(color.Blue()) +
                   ";");
  }
  Write(out, "}\r\n");
}

void WriteRtfDocument(TGraphOutput& output, std::ostream& out) {
  // Collected once, before anything is written, because the tables stand at the head of the
  // document and RenderRTF must refer to the same lists.
  const std::vector<AnsiString> fonts = output.EnumFontNames(false);
  const std::vector<AnsiString> colors = output.EnumColors();
  Write(out, "{\\rtf1\\ansi\\ansicpg1252\\deff0");
  WriteRtfFontTable(out, fonts);
  WriteRtfColorTable(out, colors);
  if (const TRenderSettings* layout = output.Layout()) {
    // The page takes the size of the chart. The text starts at twice the top margin and the header
    // at once: a margin of 10 mm puts the header at 10 mm and the text at 20 mm. Without a layout
    // the reader's default page applies.
    Write(out, "\\paperw" + Twips(output.chartWidth) + "\\paperh" + Twips(output.chartHeight) + "\\margl" +
                   Twips(layout->pageMarginLeft) + "\\margr" + Twips(layout->pageMarginRight) + "\\margt" +
                   Twips(layout->pageMarginTop * 2) + "\\headery" + Twips(layout->pageMarginTop) + "\\margb" +
                   Twips(layout->pageMarginBottom) + "\\footery" + Twips(layout->pageMarginBottom) + "\\deftab1000");
  }
  output.RenderRTF(out, fonts, colors);
  // Closes the group opened by {\rtf1, so RenderRTF has to leave its own braces balanced.
  Write(out, "}");
}

void WriteHtmlDocument(TGraphOutput& output, std::ostream& out) {
  // The declared UTF-8 is what XmlEscapeText produces. As the document is XHTML, text from
  // outside, such as the caption, has to pass through that function to keep it well formed.
  Write(out,
        "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>"
        "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
        "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">"
        "<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>");
  Write(out, XmlEscapeText(output.Caption(0)));
  Write(out, "</title></head><body>");
  output.RenderHTML(out);
  Write(out, "</body></html>");
}
