#pragma once
// The text, RTF and HTML forms of one box: its text runs with fonts, colours, prefixes,
// suffixes and underlined call names, and in RTF its frame as paragraph settings. The list
// charts call them for every box in reading order (GraphList.h); the documents around them
// (the RTF header with its font and colour tables, the HTML page) are written by
// WriteRtfDocument and WriteHtmlDocument.
//
// Every text that goes into RTF passes RtfEscapeText and every text that goes into HTML passes
// XmlEscapeText, so record data can never open an RTF group or field, nor end an HTML
// element or attribute.
#include "chart/RenderSettings.h"
#include "model/AnsiString.h"
#include "output/FontSubstitution.h"

#include <iosfwd>
#include <vector>

class Canvas;
class TGraphOutput;
class TRep;

// 1 mm in twips.
constexpr double TwipsPerMm = 56.69291338582677;
// Millimetres as whole twips, halves to the even neighbour.
long long MmToTwips(double mm);

// "\", "{" and "}" escaped, a tab as "\tab ", other bytes below 0x20 dropped, bytes from 0x80 as
// "\'hh" (the document is \ansicpg1252).
AnsiString RtfEscapeText(AnsiView text);
// "<", ">", "&" and the double quote as entities; the bytes below 0x20 that XML does not allow
// (all but tab, CR and LF) dropped; the rest converted to UTF-8, in a symbol face through the
// face's symbol map. Safe in element text and in attribute values.
std::string XmlEscapeText(AnsiView text, TSymbolEncoding symbols = TSymbolEncoding::None);
// A font face for a style attribute: escaped as above, without ";", "'", "\", "{" and "}".
std::string CssFontFamily(AnsiView face);
// Whether text in the face is drawn in its substitute's italic though the style is upright, so
// SVG and HTML ask for the italic that the text was measured in.
bool DrawnItalicOnly(AnsiView face, std::uint8_t style);
// The number in general form (at most 15 significant digits, a point) followed by "mm".
std::string CssLength(double mm);

// Plain text: the box indented one blank per 4 mm of its left edge from the origin, its lines
// ending with CR LF.
void WriteRepTXT(TRenderContents& contents, std::ostream& out, TRep* rep, double leftOrigin);
// RTF paragraph text of the box. The font table is the document's list of font names (a name's
// index is its RTF font number; a face not in it writes \f0); the colour table its RRGGBB
// texts (a colour's number is its index + 1).
void WriteRepRTF(TRenderContents& contents, std::ostream& out, const std::vector<AnsiString>& fontTable,
                 bool sideBySide, bool separator, double rightEdge, double leftOrigin, bool collapseBreaks, TRep* rep,
                 const std::vector<AnsiString>& colorTable);
// The frame as paragraph settings: spacing, indents or an absolute position, fill, borders and
// a bitmap picture.
void WriteFrameRTF(const TRenderFrame& frame, std::ostream& out, bool positioned, const std::vector<AnsiString>& colorTable,
                   double leftOrigin, double boxWidth, double boxLeft);
// Absolutely placed spans of the box's runs, measured at 96 pixels per inch on `measuring`
// (a private canvas of the canvas factory when none is given).
void WriteRepHTML(TRenderContents& contents, std::ostream& out, TRep* rep, Canvas* measuring = nullptr);

// The documents around the writers, as the chart window writes them.
// RTF: header with \ansicpg1252, the font table of EnumFontNames, the colour table of
// EnumColors, the page set-up, RenderRTF and the closing brace.
void WriteRtfDocument(TGraphOutput& output, std::ostream& out);
// An XHTML 1.0 Transitional page titled with the escaped caption of page 0, holding RenderHTML.
void WriteHtmlDocument(TGraphOutput& output, std::ostream& out);
// The RTF font and colour tables the document writes.
void WriteRtfFontTable(std::ostream& out, const std::vector<AnsiString>& fontNames);
void WriteRtfColorTable(std::ostream& out, const std::vector<AnsiString>& colors);
