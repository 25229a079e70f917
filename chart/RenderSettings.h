#pragma once
// Layouts: how every kind of box of a chart looks and what it shows. One TRenderSettings holds
// one layout: sixteen content kinds (content lines and frames), the connector lines, the sort
// keys of the list charts, spacing, generation limits, options and a few page values. A layout
// is built in or read from a layout file (an ini file: one section per chart family shared by
// the chart types of the family, one per chart type).
//
// All lengths are millimetres.
#include "chart/LayoutContext.h"
#include "gedcom/Parser.h"
#include "model/AnsiString.h"
#include "output/CanvasTypes.h"
#include "output/PictureService.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

class TIniFile;
class Canvas;
class TRep;
class TRenderList;

// A layout colour: red in the lowest byte, then green, then blue. Layout files write it as
// RRGGBB. It is a type of its own so that it does not mix with RRGGBB integers or with the
// Windows colour values ($BBGGRR) of other code.
struct TLayoutColor {
  std::uint32_t value = 0;

  static constexpr TLayoutColor Rgb(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    return {std::uint32_t(red) | (std::uint32_t(green) << 8) | (std::uint32_t(blue) << 16)};
  }
  // From an RRGGBB literal as a layout file writes it: FromRRGGBB(0x618EC0).
  static constexpr TLayoutColor FromRRGGBB(std::uint32_t rrggbb) {
    return Rgb(std::uint8_t(rrggbb >> 16), std::uint8_t(rrggbb >> 8), std::uint8_t(rrggbb));
  }
  constexpr std::uint8_t Red() const { return value & 0xFF; }
  constexpr std::uint8_t Green() const { return (value >> 8) & 0xFF; }
  constexpr std::uint8_t Blue() const { return (value >> 16) & 0xFF; }
  constexpr std::uint32_t ToRRGGBB() const { return (std::uint32_t(Red()) << 16) | (std::uint32_t(Green()) << 8) | Blue(); }
  constexpr CanvasColor ToCanvasColor() const { return {Red(), Green(), Blue()}; }
  // The same colour as a Windows colour value (what RecolorBitmap takes).
  constexpr std::uint32_t ToWindowsColor() const { return value; }
  friend constexpr bool operator==(TLayoutColor, TLayoutColor) = default;

  static constexpr TLayoutColor Black() { return Rgb(0, 0, 0); }
  static constexpr TLayoutColor White() { return Rgb(255, 255, 255); }
};

// ---- Colour and text helpers of layout files

// Two upper-case hexadecimal digits.
AnsiString ByteToHex(std::uint8_t value);
// The value of one hexadecimal digit of either case; 0 for any other character.
int HexDigitValue(char digit);
// The value of a text of hexadecimal digits (each other character counts as 0).
std::int32_t HexToInt(AnsiView digits);
// "RRGGBB", upper case.
AnsiString ColorToHex(TLayoutColor color);
AnsiString ColorToRRGGBB(TLayoutColor color);
// Three pairs of digits, red first; missing or wrong digits count as 0.
TLayoutColor HexToColor(AnsiView rrggbb);
// Every " becomes \" and then every = becomes \e; UnescapeLayoutValue undoes it in the same
// order. Backslashes themselves are not escaped (the files that exist rely on it).
AnsiString EscapeLayoutValue(AnsiView value);
AnsiString UnescapeLayoutValue(AnsiView value);
// Deletes every key of the section whose name begins with the prefix (without regard to case,
// as keys are compared).
void DeleteIniKeysWithPrefix(TIniFile& ini, AnsiView section, AnsiView prefix);

// Layout names become file names in the layouts folder: a name that is empty, holds "/", "\"
// or a control character, or is "." or "..", is refused.
bool IsValidLayoutName(AnsiView name);
// The six layouts that have no file, compared exactly.
bool IsBuiltInLayoutName(AnsiView name);
extern const std::array<std::string_view, 6> BuiltInLayoutNames;

// A fast, read-only view of a layout file: every lookup is a hash lookup (sections and keys
// without regard to case, values as the ini file reads them).
class TLayoutIniReader {
 public:
  explicit TLayoutIniReader(const TIniFile& ini);
  bool SectionExists(AnsiView section) const;
  std::optional<AnsiString> Find(AnsiView section, AnsiView key) const;
  AnsiString ReadString(AnsiView section, AnsiView key, AnsiView fallback) const;
  // A decimal integer (or "0x" digits); anything else gives the fallback.
  std::int32_t ReadInteger(AnsiView section, AnsiView key, std::int32_t fallback) const;
  // A decimal number with a point or a comma; anything else gives the fallback.
  double ReadFloat(AnsiView section, AnsiView key, double fallback) const;
  // Number of keys in the section.
  std::size_t KeyCount(AnsiView section) const;

 private:
  static AnsiString Key(AnsiView section, AnsiView key);
  std::unordered_map<AnsiString, AnsiString> values_;
  std::unordered_map<AnsiString, std::size_t> sections_;  // upper-case name -> key count
};

// Writes a layout into an ini file. Replacing the keys under a prefix (the keys of a frame or
// of a line's attributes) writes the new keys and then deletes those under the prefix that
// were not written, compared without regard to case, as DeleteIniKeysWithPrefix before the
// writes would; the family section's keys are indexed once, so a save stays fast however
// many lines the file holds.
class TLayoutIniWriter {
 public:
  TLayoutIniWriter(TIniFile& ini, AnsiView familySection);
  TIniFile& Ini() { return ini_; }
  void WriteString(AnsiView section, AnsiView key, AnsiView value);
  void WriteInteger(AnsiView section, AnsiView key, std::int32_t value);
  // Begin and end of the replacement of the family-section keys under a prefix; they nest.
  void BeginReplace(AnsiView prefix);
  void EndReplace();

 private:
  TIniFile& ini_;
  AnsiString family_;
  std::vector<AnsiString> keys_;  // upper-case family keys, sorted
  std::vector<AnsiString> prefixes_;
  std::vector<AnsiString> written_;  // upper-case keys written since the outermost BeginReplace
};

// ---- Safe ranges of layout values

// A layout file is outside input: each number read from one is held to these ranges, without
// a message. They hold every value the layout dialogs set, keep the layout's integer
// arithmetic far from overflow and keep a chart from costing more than one under the
// dialogs' largest values.
namespace LayoutRange {
constexpr int MarginMax = 100;              // mm, a frame's margins (a margin formula's value: +-)
constexpr int FrameSizeMax = 100;           // mm, a frame's fixed width and height
constexpr double IndentMax = 100;           // mm, a frame's hanging indent (+-)
constexpr int LineWidthMax = 16;            // tenths of a mm, frames and connectors
constexpr int GradientAngleMax = 360;       // degrees
constexpr float ShadowBlurMax = 5.0f;       // mm
constexpr float ShadowOffsetMax = 100.0f;   // mm (+-)
constexpr int FontSizeMax = 500;            // points
constexpr float TabMax = 1000.0f;           // mm
constexpr int SpacingMin = -10;             // mm, the partnership box's top distance
constexpr int SpacingMax = 100;             // mm
constexpr int CornerRadiusMax = 20;         // mm
constexpr int GenerationsMax = 100;         // ancestor and descendant limits
constexpr int GenerationsPerPageMin = 2;    // generations on a page of the ancestor pages
constexpr int GenerationsPerPageMax = 10;
}  // namespace LayoutRange

// ---- Fonts

// The font of a content line: face, size in points, colour and style bits (FontBold,
// FontItalic, FontUnderline of the canvas).
struct TLayoutFont {
  AnsiString face = "Arial";
  int size = 9;
  TLayoutColor color = TLayoutColor::Black();
  std::uint8_t style = 0;
  friend bool operator==(const TLayoutFont&, const TLayoutFont&) = default;
};

// A content line's font with its upper-case flag (1: the value is shown in capitals), its
// vertical position (0 normal, 1 subscript, 2 superscript; not stored in files) and the
// chart window's selection flag. The font itself may be shared with the other fonts of the
// line (a person line read without fonts by sex shows all sexes in font.1's font); editing it
// through EditFont gives this font its own copy first.
class TRenderFont {
 public:
  TRenderFont() : font_(std::make_shared<TLayoutFont>()) {}
  TRenderFont(const TRenderFont& other) = default;  // shares the font
  TRenderFont& operator=(const TRenderFont& other) = default;

  // Arial, 9, plain, black, upper-case 0, position 0 (an own font object).
  void Reset();
  const TLayoutFont& Font() const { return *font_; }
  TLayoutFont& EditFont();
  void ShareFontWith(const TRenderFont& other) { font_ = other.font_; }
  bool SharesFontWith(const TRenderFont& other) const { return font_ == other.font_; }

  std::uint8_t upperCase = 0;
  std::uint8_t position = 0;
  bool selected = false;

 private:
  std::shared_ptr<TLayoutFont> font_;
};

// Reads a font from the keys face, size, color, bold, italic, underline and uppercase after
// the prefix; writes them.
void ReadRenderFont(const TLayoutIniReader& ini, TRenderFont& font, AnsiView section, AnsiView prefix);
void WriteRenderFont(TIniFile& ini, const TRenderFont& font, AnsiView section, AnsiView prefix);
void WriteRenderFont(TLayoutIniWriter& ini, const TRenderFont& font, AnsiView section, AnsiView prefix);

// ---- Frames

struct TFrameMargin {
  int mm = 1;
  AnsiString expression;  // when not empty, a formula evaluated for each box
  TParsedFormula parsed;  // the expression's parse, made at its first evaluation
  friend bool operator==(const TFrameMargin&, const TFrameMargin&) = default;
};

class TRenderFrame {
 public:
  // Create: width and height 40 with modes 0, then Reset.
  explicit TRenderFrame(const TLayoutContext* context = nullptr);

  // Drops the picture; margins 1, indent 0, black line of width 2, white fill without
  // condition, gradient off (colour 0000FF, angle 0). Keeps the margin expressions, the size
  // modes and sizes, the shadow, the shading, the keep-aspect and the selected flag.
  void Reset();

  // The margins without a box (the integer margins).
  int GetMarginTop() const { return marginTop.mm; }
  int GetMarginBottom() const { return marginBottom.mm; }
  int GetMarginLeft() const { return marginLeft.mm; }
  int GetMarginRight() const { return marginRight.mm; }
  // The margins of a box: the integer margin without an expression or without a rep; else the
  // expression's value for the rep as a 32-bit integer, 0 when it is none (RenderContent.cpp).
  int GetMarginTop(TRep* rep) const;
  int GetMarginBottom(TRep* rep) const;
  int GetMarginLeft(TRep* rep) const;
  int GetMarginRight(TRep* rep) const;
  // Set the integer margin and keep an expression.
  void SetMarginTop(int mm) { marginTop.mm = mm; }
  void SetMarginBottom(int mm) { marginBottom.mm = mm; }
  void SetMarginLeft(int mm) { marginLeft.mm = mm; }
  void SetMarginRight(int mm) { marginRight.mm = mm; }
  void SetMargins(int top, int right, int bottom, int left);

  // The frame fills, has a fill condition, draws a line or shows a picture.
  bool HasDrawing() const;

  const AnsiString& PictureFileName() const { return pictureFileName_; }
  // Nothing when the name equals the current one (exactly); otherwise drops the picture,
  // stores the name and loads it.
  void SetPictureFileName(AnsiView name);
  // Loads the picture of the current name: "*" names and cached names from the picture cache,
  // other names from the file ("\" read as "/", relative names in the layouts folder). Never
  // throws: a picture that cannot be had leaves the frame without one and writes a log line.
  void LoadPicture();
  const TPicture& Picture() const { return picture_; }

  const TLayoutContext* Context() const { return context_; }
  void SetContext(const TLayoutContext* context) { context_ = context; }

  void LoadFromIni(const TLayoutIniReader* ini, AnsiView section, AnsiView prefix);
  void SaveToIni(TIniFile& ini, AnsiView section, AnsiView prefix) const;
  void SaveToIni(TLayoutIniWriter& ini, AnsiView section, AnsiView prefix) const;

  TFrameMargin marginTop, marginBottom, marginLeft, marginRight;
  std::uint8_t widthMode = 0;   // 0 no constraint, 1 maximum, 2 constant
  std::uint8_t heightMode = 0;
  int width = 40;
  int height = 40;
  double indent = 0.0;
  bool line = true;
  TLayoutColor lineColor = TLayoutColor::Black();  // also the second shading colour
  int lineWidth = 2;                               // tenths of a millimetre
  bool fill = true;
  TLayoutColor fillColor = TLayoutColor::White();  // also the first shading colour
  AnsiString fillCondition;
  bool gradient = false;
  TLayoutColor gradientColor = TLayoutColor::FromRRGGBB(0x0000FF);
  int gradientAngle = 0;
  bool shadow = false;
  float shadowXOffset = 0.0f;
  float shadowYOffset = 0.0f;
  float shadowBlurRadius = 0.0f;
  TLayoutColor shadowColor = TLayoutColor::Black();
  float shadowAlpha = 0.0f;
  bool hasPicture = false;
  bool shading = false;
  bool keepAspect = false;
  bool selected = false;
  // The drawing's count of shaded copies; -1 after every load of the picture.
  int shadedCopyCount = -1;

 private:
  const TLayoutContext* context_;
  AnsiString pictureFileName_;
  TPicture picture_;
};

// ---- Content lines

struct TRenderPrefix {
  bool present = false;
  AnsiString text;
  AnsiString fontFace;  // empty: the line's font
  friend bool operator==(const TRenderPrefix&, const TRenderPrefix&) = default;
};

enum TContentAlignment : std::uint8_t {
  AlignLeft = 0,
  AlignRight = 1,
  AlignCentred = 2,
  AlignLeftTab = 3,
  AlignRightTab = 4,
};

class TRenderContent {
 public:
  // Create: newline when the info holds "<NEWLINE>", tab position 12, font.1 reset, font.2 and
  // font.3 only with fonts by sex.
  TRenderContent(bool sexFonts, AnsiView info, std::uint8_t alignment, int lng1 = 0, int lng2 = 0, int lng3 = 0);
  static std::unique_ptr<TRenderContent> Create(bool sexFonts, AnsiView info, std::uint8_t alignment, int lng1 = 0,
                                                int lng2 = 0, int lng3 = 0);
  // A line-break line: fonts by sex, no info, left, newline set.
  static std::unique_ptr<TRenderContent> CreateNewLine();

  // font.1, font.2 or font.3 (n = 1..3); nullptr where the line has none.
  TRenderFont* Font(int n);
  const TRenderFont* Font(int n) const;
  bool HasSexFonts() const { return font2 != nullptr; }
  // font.1 for a rep that is not a person and for men, font.2 for women, font.3 otherwise;
  // nullptr where the line has none (RenderContent.cpp).
  TRenderFont* FontForRep(const TRep* rep);
  const TRenderFont* FontForRep(const TRep* rep) const;
  // The selected flag of the own frame, else that of FontForRep.
  bool IsSelectedFor(const TRep* rep) const;

  // Face when not empty, size when not 0, colour when given, then style and upper-case flag,
  // on every font of the line.
  void SetFont(AnsiView face, int size, std::uint8_t upperCase, std::uint8_t style, std::optional<TLayoutColor> color);
  void SetFontName(AnsiView face);
  void SetFontSize(int size);
  void SetFontStyle(std::uint8_t style, std::uint8_t upperCase);
  void SetFontColor(std::optional<TLayoutColor> color);

  // The face as PDF embeds it: "-Bold", "-Italic" or "-BoldItalic" appended by the style.
  static AnsiString PdfFontName(const TLayoutFont& font);
  // Adds the faces of the fonts and of prefix and suffix, each once.
  void EnumFontNames(std::vector<AnsiString>& names, bool withStyle) const;
  // Adds the RRGGBB texts of the fonts' colours, each once.
  void EnumColors(std::vector<AnsiString>& colors) const;

  // Reads a line from the chart-type section (`<kind><n>.`) and its attributes from the
  // family section.
  static std::unique_ptr<TRenderContent> CreateFromIni(const TLayoutIniReader& ini, AnsiView linePrefix,
                                                       AnsiView chartSection, AnsiView familySection,
                                                       AnsiView layoutName, const TLayoutContext* context);
  // Applies the built-in font rules of the layout, then the attributes stored in the family
  // section under `<kind>"<key info>".` (keyInfo: the info as it stands in key names, escaped).
  void LoadFromIni(const TLayoutIniReader* ini, AnsiView layoutName, AnsiView linePrefix, AnsiView familySection,
                   AnsiView keyInfo, const TLayoutContext* context);
  void SaveToIni(TIniFile& ini, AnsiView familySection, AnsiView linePrefix, AnsiView chartSection) const;
  void SaveToIni(TLayoutIniWriter& ini, AnsiView familySection, AnsiView linePrefix, AnsiView chartSection) const;

  int lng1 = 0, lng2 = 0, lng3 = 0;
  TRenderFont font1;
  std::unique_ptr<TRenderFont> font2;
  std::unique_ptr<TRenderFont> font3;
  AnsiString info;
  AnsiString format;
  bool newline = false;
  std::uint8_t alignment = AlignLeft;
  float tabPosition = 12.0f;
  TRenderPrefix prefix;
  TRenderPrefix suffix;
  std::unique_ptr<TRenderFrame> ownFrame;
};

// ---- Content kinds

enum TContentKind : std::uint8_t {
  ContentIndividual = 0,
  ContentPartnership = 1,
  ContentEvent = 2,
  ContentSource = 3,
  ContentLocation = 4,
  ContentTask = 5,
  ContentSubheader = 6,
  ContentPagePart = 7,
};

class TRenderContents {
 public:
  TRenderContents(std::uint8_t contentKind, bool sexFrames, const TLayoutContext* context = nullptr);

  // Resets the frames and frees the lines; kind, display name and new-page flag stay.
  void Clear();
  std::size_t Count() const { return lines_.size(); }
  TRenderContent* GetItem(std::size_t index) { return lines_.at(index).get(); }
  const TRenderContent* GetItem(std::size_t index) const { return lines_.at(index).get(); }
  TRenderContent& Add(std::unique_ptr<TRenderContent> line);
  TRenderContent& AddNewLine() { return Add(TRenderContent::CreateNewLine()); }
  std::vector<std::unique_ptr<TRenderContent>>& Lines() { return lines_; }
  const std::vector<std::unique_ptr<TRenderContent>>& Lines() const { return lines_; }
  // The parsed formulas of the lines, by their text after loop expansion: each is parsed once
  // for all boxes (the layout check when the layout is read leaves its parses here).
  TFormulaCache& Formulas() const { return formulas_; }

  // frame.1, frame.2 or frame.3 (n = 1..3); nullptr where the kind has none.
  TRenderFrame* Frame(int n);
  const TRenderFrame* Frame(int n) const;
  bool HasSexFrames() const { return frame2 != nullptr; }
  // frame.1 without a rep, for a rep that is not a person and for men; frame.2 for women,
  // frame.3 otherwise; nullptr where the kind has none (RenderContent.cpp).
  TRenderFrame* FrameForRep(const TRep* rep);
  const TRenderFrame* FrameForRep(const TRep* rep) const;
  // Aligns each line of the runs and puts its runs on one baseline, then moves them by the
  // frame's left and top margins.
  void AlignRuns(TRenderList& list, TRep* rep) const;
  // Builds, wraps and aligns the rep's runs into its box when it has none.
  void EnsureRenderList(Canvas* canvas, TRep* rep, bool collapseBreaks, double yScale, double xScale);
  // The content line of the first run that holds the point (mm on the page, edges
  // included); nullptr when none does or the rep has no runs.
  const TRenderContent* ContentAt(const TRep* rep, double x, double y) const;

  void LoadFromIni(const TLayoutIniReader* ini, AnsiView layoutName, AnsiView kindPrefix, AnsiView chartSection,
                   AnsiView familySection);
  void SaveToIni(TIniFile& ini, AnsiView familySection, AnsiView kindPrefix, AnsiView chartSection) const;
  void SaveToIni(TLayoutIniWriter& ini, AnsiView familySection, AnsiView kindPrefix, AnsiView chartSection) const;

  void EnumFontNames(std::vector<AnsiString>& names, bool withStyle) const;
  void EnumColors(std::vector<AnsiString>& colors) const;

  std::uint8_t contentKind;
  AnsiString displayName;     // set by the chart window
  bool captionAbove = false;  // set by the chart window
  bool newPagePerBox = false;
  TRenderFrame frame1;
  std::unique_ptr<TRenderFrame> frame2;
  std::unique_ptr<TRenderFrame> frame3;

 private:
  const TLayoutContext* context_;
  std::vector<std::unique_ptr<TRenderContent>> lines_;
  mutable TFormulaCache formulas_;
};

// ---- Connector lines and sort keys

struct TRenderConnector {
  // Colour of the key lines.<n>.color, n = 1..8.
  TLayoutColor& LineColor(int n) { return lineColors.at(static_cast<std::size_t>(n - 1)); }
  const TLayoutColor& LineColor(int n) const { return lineColors.at(static_cast<std::size_t>(n - 1)); }

  // 1 married, 2 unmarried, 3 child, 4 adopted, 5 child unsecured, 6 marriage unsecured,
  // 7 marriage unknown, 8 divorced.
  std::array<TLayoutColor, 8> lineColors{};
  int lineWidth = 0;
  float cornerRadius = 0.0f;
  int shape = 0;
  std::uint8_t markerFlags = 0;
};
enum TConnectorLine : int {
  LineMarried = 1,
  LineUnmarried = 2,
  LineChild = 3,
  LineAdopted = 4,
  LineChildUnsecured = 5,
  LineMarriageUnsecured = 6,
  LineMarriageUnknown = 7,
  LineDivorced = 8,
};

enum TNullHandling : std::uint8_t {
  NullsFirst = 0,
  NullsLast = 1,
  NullsDropped = 2,
  NullsNextKey = 3,
};

struct TSortEntry {
  AnsiString info;
  std::uint8_t nullHandling = NullsFirst;
  bool subheader = false;
  int subheaderLevel = 0;  // 1 for the first grouped key, 2 for the second ...
  bool ascending = true;
  AnsiString subheaderFormat;
  AnsiString groupValue;  // the value of the last sub-header made
  int lng1 = 0, lng2 = 0, lng3 = 0;
};

class TSortList {
 public:
  // Appends an ascending key; a grouped key gets the level one above the grouped keys before.
  TSortEntry& AddEntry(AnsiView info, std::uint8_t nullHandling, bool subheader, AnsiView subheaderFormat, int lng1 = 0,
                       int lng2 = 0, int lng3 = 0);
  std::size_t Count() const { return entries_.size(); }
  TSortEntry* GetItem(std::size_t index) { return entries_.at(index).get(); }
  const TSortEntry* GetItem(std::size_t index) const { return entries_.at(index).get(); }
  std::vector<std::unique_ptr<TSortEntry>>& Entries() { return entries_; }
  const std::vector<std::unique_ptr<TSortEntry>>& Entries() const { return entries_; }
  void Clear() { entries_.clear(); }
  void ResetGroupValues();

  void LoadFromIni(const TLayoutIniReader* ini, AnsiView prefix, AnsiView chartSection);
  void SaveToIni(TIniFile& ini, AnsiView prefix, AnsiView chartSection) const;
  void SaveToIni(TLayoutIniWriter& ini, AnsiView prefix, AnsiView chartSection) const;

 private:
  std::vector<std::unique_ptr<TSortEntry>> entries_;
};

// ---- The layout

class TRenderSettings {
 public:
  // The sixteen kinds, in the order in which they are held and saved.
  enum Kind : std::size_t {
    KindBackground, KindIndi, KindIndi2, KindPartnership, KindEvent, KindHeader, KindSubheader, KindSubheader2,
    KindSubheader3, KindSubheader4, KindFooter, KindSource, KindLocation, KindTask, KindToc, KindUser, KindCount
  };
  // Key prefixes of the kinds, in that order.
  static const std::array<std::string_view, KindCount> KindPrefixes;

  explicit TRenderSettings(const TLayoutContext* context = nullptr);

  TRenderContents& Contents(std::size_t kind) { return *contents_.at(kind); }
  const TRenderContents& Contents(std::size_t kind) const { return *contents_.at(kind); }
  // The kind of a key prefix ("indi."); nullptr for none.
  TRenderContents* ContentsByPrefix(AnsiView prefix);

  // Loads the layout of a name for a chart type (its family section and its own section).
  // Built-in names ignore `ini`; other names read `ini`, or, without one, the file
  // `<layouts folder>/<name>.layout` (found without regard to case when the exact name is not
  // there; a refused name or a missing file reads as empty). Always true.
  bool ReadLayout(AnsiView layoutName, AnsiView familySection, const TIniFile* ini, AnsiView chartSection);
  // The same, with the family and section of a chart type (1..28).
  bool ReadLayoutForChartType(AnsiView layoutName, int chartType, const TIniFile* ini = nullptr);
  // Stores the layout: the chart-type section anew, the family section updated.
  void WriteLayout(TIniFile& ini, AnsiView familySection, AnsiView chartSection) const;

  void EnumFontNames(std::vector<AnsiString>& names, bool withStyle) const;
  void EnumColors(std::vector<AnsiString>& colors) const;

  const TLayoutContext* Context() const { return context_; }

  TRenderConnector connector;
  TSortList sortList;
  double pageMarginLeft = 0, pageMarginTop = 0, pageMarginRight = 0, pageMarginBottom = 0;
  double paperWidth = 0, paperHeight = 0, printableWidth = 0, printableHeight = 0;
  double overlap = 5.0;  // print overlap of poster sheets; not stored in layout files
  bool automaticOrientation = false;
  bool automaticMargins = false;
  int spacingPartnershipTop = 0, spacingPartnershipBottom = 0, spacingPartnershipLeft = 0,
      spacingPartnershipRight = 0;
  int spacingIndiHorizontal = 0;
  int spacingLinesTop = 0, spacingLinesBottom = 0;
  int limitGenerationsPerPage = 0;
  int limitGenerationsAncestors = 0;
  int limitGenerationsDescendents = 0;
  bool optionFamilyFrames = false;
  bool optionGenerationHeaders = false;
  bool optionGeneration0Siblings = false;
  int outlineIndent = 12;

 private:
  void ReadFrom(const TLayoutIniReader* ini, AnsiView layoutName, AnsiView familySection, AnsiView chartSection);
  // Empties each content line whose formula the formula language cannot read, and logs it.
  void RefuseUnreadableFormulas(AnsiView layoutName, const std::function<void(AnsiView)>& log);
  const TLayoutContext* context_;
  std::array<std::unique_ptr<TRenderContents>, KindCount> contents_;
};

// ---- Built-in layouts

// The frames of a kind after they were reset, by layout, family and chart type.
void SetDefaultFrames(TRenderContents& contents, AnsiView kindPrefix, AnsiView layoutName, AnsiView family,
                      AnsiView chartSection);
// Appends the built-in lines of a kind for a chart type and applies the font rules and the
// stored attributes of the family section to them.
void SetDefaultContents(TRenderContents& contents, AnsiView kindPrefix, const TLayoutIniReader* ini,
                        AnsiView layoutName, AnsiView family, AnsiView chartSection, const TLayoutContext* context);
// The built-in font rules of a layout, applied to every line that is made or read.
void ApplyBuiltInFontRules(TRenderContent& line, AnsiView linePrefix, AnsiView layoutName);
// The built-in sort keys of a chart type.
void AddBuiltInSortKeys(TSortList& list, AnsiView chartSection);
// Spacing, limits, connector and options of a layout without a family section.
void SetBuiltInLayoutValues(TRenderSettings& settings, AnsiView layoutName);
