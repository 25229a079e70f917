/*
 * Writes a layout as labelled values so that two layouts can be compared as plain text.
 * DumpRenderSettings goes through the box kinds with their frames and content lines, then the
 * connector, spacing, limits, options, page and sort entries. Small helpers turn one value each
 * into text, and DumpRenderFrame joins them into a single line without a line break, so that its
 * callers can put a label before it. Equal values give equal text, so changing a helper, a label
 * or the order changes dumps that were stored earlier.
 */
#include "chart/LayoutDump.h"

#include "model/Numbers.h"

#include <charconv>

namespace {

std::string Text(AnsiView text) {
  static constexpr char digits[] = "0123456789ABCDEF";
  std::string out = "\"";
  for (char c : text) {
    // The byte has to be unsigned: a negative char would give a negative index into the digits.
    // 0xE4 splits into 14 and 4 and is written as \xE4. Quotes and backslashes lie in the
    // printable range and are copied as they are.
    const unsigned char byte = AnsiByte(c);
    if (byte < 0x20 || byte > 0x7E) {
      out += "\\x";
      out += digits[byte >> 4];
      out += digits[byte & 15];
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// Writes the shortest digits that read back as the same float, independent of the locale. Keep
// this overload apart from the double one: 0.1f gives "0.1" here, but widened to double it would
// show the digits of its rounding error.
std::string Number(float value) {
  char buffer[64];
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return error == std::errc() ? std::string(buffer, end) : "?";
}

std::string Number(double value) { return FormatShortestNumber(value); }
std::string Number(int value) { return std::to_string(value); }
std::string Flag(bool value) { return value ? "1" : "0"; }
std::string Color(TLayoutColor color) { return ColorToHex(color); }

// A margin with an expression shows both the number held and the expression, such as 5="abc"; a
// plain margin shows the number alone.
std::string Margin(const TFrameMargin& margin) {
  return margin.expression.empty() ? Number(margin.mm) : Number(margin.mm) + "=" + Text(margin.expression);
}

// Bitmaps are told apart by width and height only, so two different pictures of the same size give
// the same text.
std::string Picture(const TPicture& picture) {
  switch (picture.GetKind()) {
    case TPicture::Kind::None: return "none";
    case TPicture::Kind::Vector: return "vector";
    case TPicture::Kind::Bitmap:
      return "bitmap " + Number(picture.GetBitmap().Width()) + "x" + Number(picture.GetBitmap().Height());
  }
  return "?";
}

std::string Font(const TRenderFont& font) {
  const TLayoutFont& f = font.Font();
  // Three fixed places, with a dash for a style that is off: bold and underlined gives "B-U".
  std::string style;
  style += (f.style & FontBold) ? 'B' : '-';
  style += (f.style & FontItalic) ? 'I' : '-';
  style += (f.style & FontUnderline) ? 'U' : '-';
  return Text(f.face) + " size=" + Number(f.size) + " color=" + Color(f.color) + " style=" + style +
         " upper=" + Number(font.upperCase) + " position=" + Number(font.position);
}

std::string Affix(const TRenderPrefix& affix) {
  return "present=" + Flag(affix.present) + " text=" + Text(affix.text) + " face=" + Text(affix.fontFace);
}

}  // namespace

// Values are written even when their switch is off, so a shadow offset still shows beside shadow=0
// and a difference in an inactive setting is not lost. The margins run top, bottom, left, right,
// unlike the page margins in DumpRenderSettings, which run left, top, right, bottom. The file name
// and the loaded kind are separate: a named picture that did not load shows its name and
// loaded=none.
std::string DumpRenderFrame(const TRenderFrame& f) {
  return "margins=" + Margin(f.marginTop) + "," + Margin(f.marginBottom) + "," + Margin(f.marginLeft) + "," +
         Margin(f.marginRight) + " size=" + Number(f.width) + "x" + Number(f.height) + " modes=" +
         Number(f.widthMode) + "," + Number(f.heightMode) + " indent=" + Number(f.indent) + " line=" + Flag(f.line) +
         " " + Color(f.lineColor) + " width=" + Number(f.lineWidth) + " fill=" + Flag(f.fill) + " " +
         Color(f.fillColor) + " condition=" + Text(f.fillCondition) + " gradient=" + Flag(f.gradient) + " " +
         Color(f.gradientColor) + " angle=" + Number(f.gradientAngle) + " shadow=" + Flag(f.shadow) + " " +
         Color(f.shadowColor) + " offset=" + Number(f.shadowXOffset) + "," + Number(f.shadowYOffset) + " blur=" +
         Number(f.shadowBlurRadius) + " alpha=" + Number(f.shadowAlpha) + " picture=" + Flag(f.hasPicture) + " " +
         Text(f.PictureFileName()) + " loaded=" + Picture(f.Picture()) + " shading=" + Flag(f.shading) +
         " keepaspect=" + Flag(f.keepAspect);
}

std::string DumpRenderSettings(const TRenderSettings& s) {
  std::string out;
  // Every line goes through this lambda, which adds the line break, so the dump ends with one too.
  auto line = [&](const std::string& text) { out += text + "\n"; };
  for (std::size_t k = 0; k < TRenderSettings::KindCount; ++k) {
    const TRenderContents& contents = s.Contents(k);
    line("kind " + std::string(TRenderSettings::KindPrefixes[k]) + " content=" + Number(contents.contentKind) +
         " newpage=" + Flag(contents.newPagePerBox) + " lines=" + Number(static_cast<int>(contents.Count())));
    // Frames are numbered from 1, and a number without a frame is left out.
    for (int n = 1; n <= 3; ++n)
      if (const TRenderFrame* frame = contents.Frame(n)) line("  frame." + Number(n) + " " + DumpRenderFrame(*frame));
    for (std::size_t i = 0; i < contents.Count(); ++i) {
      const TRenderContent& c = *contents.GetItem(i);
      line("  line " + Number(static_cast<int>(i + 1)) + " info=" + Text(c.info) + " lng=" + Number(c.lng1) + "/" +
           Number(c.lng2) + "/" + Number(c.lng3) + " newline=" + Flag(c.newline) + " alignment=" +
           Number(c.alignment) + " tab=" + Number(c.tabPosition) + " format=" + Text(c.format));
      // Fonts 2 and 3 are compared with the first by their text, not by address. A separate font
      // object with the same values is therefore also shortened to "as font.1", and a missing one
      // gives no line.
      const std::string first = Font(c.font1);
      line("    font.1 " + first);
      for (int n = 2; n <= 3; ++n) {
        if (const TRenderFont* font = c.Font(n)) {
          const std::string text = Font(*font);
          line("    font." + Number(n) + (text == first ? " as font.1" : " " + text));
        }
      }
      // An affix that is switched off but still holds a text or a font face is written as well; it
      // is left out only when nothing is set.
      if (c.prefix.present || !c.prefix.text.empty() || !c.prefix.fontFace.empty()) line("    prefix " + Affix(c.prefix));
      if (c.suffix.present || !c.suffix.text.empty() || !c.suffix.fontFace.empty()) line("    suffix " + Affix(c.suffix));
      if (c.ownFrame) line("    frame " + DumpRenderFrame(*c.ownFrame));
    }
  }
  std::string colors;
  // Connector line colours count from 1 to 8; the comma goes before each colour but the first.
  for (int n = 1; n <= 8; ++n) colors += (n > 1 ? "," : "") + Color(s.connector.LineColor(n));
  line("connector colors=" + colors + " width=" + Number(s.connector.lineWidth) + " radius=" +
       Number(s.connector.cornerRadius) + " shape=" + Number(s.connector.shape) + " markers=" +
       Number(s.connector.markerFlags));
  line("spacing partnership=" + Number(s.spacingPartnershipTop) + "," + Number(s.spacingPartnershipBottom) + "," +
       Number(s.spacingPartnershipLeft) + "," + Number(s.spacingPartnershipRight) + " indi=" +
       Number(s.spacingIndiHorizontal) + " lines=" + Number(s.spacingLinesTop) + "," + Number(s.spacingLinesBottom));
  line("limits perpage=" + Number(s.limitGenerationsPerPage) + " ancestors=" + Number(s.limitGenerationsAncestors) +
       " descendents=" + Number(s.limitGenerationsDescendents));
  line("options familyframes=" + Flag(s.optionFamilyFrames) + " generationheaders=" +
       Flag(s.optionGenerationHeaders) + " generation0siblings=" + Flag(s.optionGeneration0Siblings));
  line("page margins=" + Number(s.pageMarginLeft) + "," + Number(s.pageMarginTop) + "," + Number(s.pageMarginRight) +
       "," + Number(s.pageMarginBottom) + " paper=" + Number(s.paperWidth) + "x" + Number(s.paperHeight) +
       " printable=" + Number(s.printableWidth) + "x" + Number(s.printableHeight) + " overlap=" + Number(s.overlap) +
       " automatic=" + Flag(s.automaticOrientation) + "," + Flag(s.automaticMargins) + " outlineindent=" +
       Number(s.outlineIndent));
  // Sort entries keep their list order and are numbered from 1, so a changed order shows as
  // changed lines. An empty list writes nothing.
  for (std::size_t i = 0; i < s.sortList.Count(); ++i) {
    const TSortEntry& e = *s.sortList.GetItem(i);
    line("sort " + Number(static_cast<int>(i + 1)) + " info=" + Text(e.info) + " nulls=" + Number(e.nullHandling) +
         " grouped=" + Flag(e.subheader) + " level=" + Number(e.subheaderLevel) + " ascending=" + Flag(e.ascending) +
         " format=" + Text(e.subheaderFormat) + " lng=" + Number(e.lng1) + "/" + Number(e.lng2) + "/" +
         Number(e.lng3));
  }
  return out;
}
