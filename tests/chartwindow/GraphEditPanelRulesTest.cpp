// The edit panel's rules below the window: the rows an alignment reaches, the deletion of
// highlighted content lines with the selection, the font commands, the faces of the font box
// and the frames block's fill, outline and shadow commands.
#include "chartwindow/Graph_EditPanelRules.h"
#include "chartwindow/Graph_FramesRules.h"

#include "output/CanvasTypes.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A kind whose lines are described by a pattern: "." a content line, "|" a line break.
struct TKind {
  explicit TKind(const char* pattern, bool sexes = false) : contents(ContentIndividual, sexes) {
    for (const char* p = pattern; *p; ++p) {
      if (*p == '|') contents.AddNewLine();
      else contents.Add(TRenderContent::Create(sexes, "NAME", AlignLeft));
    }
  }
  TRenderContents contents;
};

// Rows of a heading and the lines of each kind, as the content list shows them.
std::vector<TEditPanelRow> Rows(std::initializer_list<TKind*> kinds) {
  std::vector<TEditPanelRow> rows;
  for (TKind* kind : kinds) {
    rows.push_back({&kind->contents, nullptr, false});
    for (const auto& line : kind->contents.Lines()) rows.push_back({&kind->contents, line.get(), false});
  }
  return rows;
}

TEST(EditPanelRules, AlignmentRangeOverThePrintedLine) {
  TKind first("..|...|."), second("..");
  const auto rows = Rows({&first, &second});
  // Row 0 heading; 1, 2 lines; 3 break; 4, 5, 6 lines; 7 break; 8 line; 9 heading; 10, 11 lines.
  struct Case {
    std::size_t row, first, last;
  } cases[] = {
      {5, 3, 6},    // a word in the middle of a printed line: from its line break to the next
      {1, 1, 2},    // the first line of a kind starts at the kind's first line
      {3, 3, 6},    // a line break itself opens its printed line
      {8, 7, 8},    // the last printed line of a kind ends at the kind's end (the heading)
      {10, 10, 11}, // the second kind does not reach back into the first
      {0, 0, 0},    // a heading is no line
  };
  for (const Case& c : cases) {
    const TRowRange range = AlignmentRange(rows, c.row);
    EXPECT_EQ(range.first, c.first) << "row " << c.row;
    EXPECT_EQ(range.last, c.last) << "row " << c.row;
  }
}

TEST(EditPanelRules, AlignmentGivesWholeLinesAndTabsSingleLines) {
  TKind kind("..|..");
  auto rows = Rows({&kind});
  rows[4].highlighted = true;  // the line after the break
  AlignHighlightedRows(rows, AlignCentred);
  std::vector<int> got;
  for (const auto& line : kind.contents.Lines()) got.push_back(line->alignment);
  EXPECT_EQ(got, (std::vector<int>{0, 0, 2, 2, 2}));
  AlignHighlightedRows(rows, AlignRightTab);
  got.clear();
  for (const auto& line : kind.contents.Lines()) got.push_back(line->alignment);
  EXPECT_EQ(got, (std::vector<int>{0, 0, 2, 4, 2}));
}

TEST(EditPanelRules, DeletingTwoAdjacentHighlightedLinesDeletesBoth) {
  TKind kind("....", true);
  TGraphSelection selection;
  selection.SelectContents(&kind.contents, false);
  auto rows = Rows({&kind});
  TRenderContent* kept = kind.contents.GetItem(0);
  TRenderContent* last = kind.contents.GetItem(3);
  rows[2].highlighted = rows[3].highlighted = true;
  EXPECT_EQ(DeleteHighlightedRows(rows, selection), 2u);
  ASSERT_EQ(kind.contents.Count(), 2u);
  EXPECT_EQ(kind.contents.GetItem(0), kept);
  EXPECT_EQ(kind.contents.GetItem(1), last);
  EXPECT_EQ(rows.size(), 3u);
  // The deleted lines' fonts left the selection; the others and the frames stay.
  EXPECT_EQ(selection.SelectedFonts.size(), 6u);
  for (std::size_t i = 0; i < selection.SelectedFonts.size(); ++i)
    EXPECT_TRUE(selection.SelectedFontLines[i] == kept || selection.SelectedFontLines[i] == last);
  EXPECT_EQ(selection.SelectedFrames.size(), 3u);
}

TEST(EditPanelRules, DeletingTheOnlyLineOfABoxWhoseFontAloneWasSelectedKeepsItsFrame) {
  TKind kind("..", true);
  TGraphSelection selection;
  TRenderContent* line = kind.contents.GetItem(1);
  selection.SelectFont(line->Font(2), line, SelectOn);
  auto rows = Rows({&kind});
  rows[2].highlighted = true;
  EXPECT_EQ(DeleteHighlightedRows(rows, selection), 1u);
  EXPECT_EQ(kind.contents.Count(), 1u);
  EXPECT_TRUE(selection.SelectedFonts.empty());
  ASSERT_EQ(selection.SelectedFrames.size(), 1u);
  EXPECT_EQ(selection.SelectedFrames[0], kind.contents.Frame(2));
}

TEST(EditPanelRules, FontCommandsEditEachSelectedFontAlone) {
  TKind kind(".", true);
  TRenderContent* line = kind.contents.GetItem(0);
  // A line read without fonts by sex: all three share font 1's object.
  line->Font(1)->EditFont().style = FontItalic;
  line->Font(2)->ShareFontWith(*line->Font(1));
  line->Font(3)->ShareFontWith(*line->Font(1));
  TGraphSelection selection;
  selection.SelectFont(line->Font(2), line, SelectOn);

  struct SizeCase {
    const char* text;
    bool edited;
    int size;
  } sizes[] = {{"0", true, 9}, {"x", true, 9}, {"", false, 9}, {"12", true, 12}, {" 14 ", true, 14}};
  for (const SizeCase& c : sizes) {
    EXPECT_EQ(SetSelectedFontsSize(selection, c.text), c.edited) << c.text;
    EXPECT_EQ(line->Font(2)->Font().size, c.size) << c.text;
  }
  SetSelectedFontsStyleBit(selection, FontBold, true);
  EXPECT_EQ(line->Font(2)->Font().style, FontBold | FontItalic);
  SetSelectedFontsStyleBit(selection, FontBold, false);
  EXPECT_EQ(line->Font(2)->Font().style, FontItalic);
  SetSelectedFontsFace(selection, "Times New Roman");
  SetSelectedFontsColor(selection, TLayoutColor::FromRRGGBB(0xC00000));
  SetSelectedFontsUpperCase(selection, true);
  EXPECT_EQ(line->Font(2)->Font().face, "Times New Roman");
  EXPECT_EQ(line->Font(2)->Font().color, TLayoutColor::FromRRGGBB(0xC00000));
  EXPECT_EQ(line->Font(2)->upperCase, 1);
  // The men's and the unknown sex's font did not change with the women's.
  for (int n : {1, 3}) {
    EXPECT_EQ(line->Font(n)->Font().face, "Arial");
    EXPECT_EQ(line->Font(n)->Font().size, 9);
    EXPECT_EQ(line->Font(n)->Font().color, TLayoutColor::Black());
    EXPECT_EQ(line->Font(n)->upperCase, 0);
  }
}

TEST(EditPanelRules, FontBoxListsTableFacesAndLatinOutlineFamilies) {
  const std::vector<TFontSubstitute> table = {
      {"Arial", "Liberation Sans", false, true, TSymbolEncoding::None},
      {"Tahoma", "Not Installed", false, false, TSymbolEncoding::None},
      {"Wingdings", "Symbola", false, false, TSymbolEncoding::Wingdings},
  };
  const std::vector<TInstalledFamily> installed = {
      {"Liberation Sans", true, false, true}, {"Symbola", true, false, true}, {"DejaVu Sans", true, false, true},
      {"arial", true, false, true},            // the table's face already, in another case
      {"Noto Sans CJK", false, false, true},   // covers no Latin
      {"Fixed", true, false, false},           // a bitmap font
      {"OpenSymbol", false, true, true},       // only symbols
  };
  const auto entries = FontNameEntries(table, installed, [](AnsiView a, AnsiView b) {
    std::string x(a), y(b);
    for (char& c : x) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (char& c : y) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return x.compare(y);
  });
  const std::vector<TFontNameEntry> expected = {{"Arial", false},      {"DejaVu Sans", false}, {"Liberation Sans", false},
                                                {"OpenSymbol", true},  {"Symbola", false},     {"Wingdings", true}};
  EXPECT_EQ(entries, expected);
}

// ---------------------------------------------------------------------------------------
// The frames block

TEST(FramesRules, FillCommandsAndTheSolidPickerAfterADecorativeFrame) {
  TRenderFrame a, b;
  const TFrameList frames = {&a, &b};
  SetFramesOwnPicture(frames, "/home/me/bild.png");
  EXPECT_TRUE(a.hasPicture && a.fill && !a.shading && !a.line && !a.gradient);
  EXPECT_EQ(b.PictureFileName(), "/home/me/bild.png");
  // A solid colour keeps the picture; only the three style items clear it.
  SetFramesFillColor(frames, TLayoutColor::FromRRGGBB(0x112233));
  EXPECT_TRUE(a.hasPicture);
  EXPECT_EQ(a.fillColor, TLayoutColor::FromRRGGBB(0x112233));
  SetFramesGradientColor2(frames, TLayoutColor::FromRRGGBB(0x445566));
  EXPECT_TRUE(a.fill && a.gradient);
  SetFramesGradientAngle(frames, 90);
  EXPECT_EQ(b.gradientAngle, 90);
  SetFramesSolid(frames);
  EXPECT_TRUE(a.fill && !a.gradient && !a.hasPicture);
  SetFramesTransparent(frames);
  EXPECT_TRUE(!a.fill && !b.fill);
  a.line = true;
  SetFramesLineColor(frames, TLayoutColor::FromRRGGBB(0xC46762));
  EXPECT_TRUE(a.line);
  EXPECT_FALSE(b.line);  // the colour leaves whether a line is drawn
  SetFramesNoLine(frames);
  EXPECT_FALSE(a.line);
}

TEST(FramesRules, IndentAnswersAndGridItems) {
  TRenderFrame a, b;
  const TFrameList frames = {&a, &b};
  for (const auto& [answer, indent] : std::vector<std::pair<const char*, double>>{{"7", 7}, {"x", 0}, {"", 0}, {" 3 ", 3}}) {
    SetFramesIndent(frames, answer);
    EXPECT_EQ(a.indent, indent) << answer;
    EXPECT_EQ(b.indent, indent) << answer;
  }
  EXPECT_EQ(DecorativeItemText(0, 0), "CFRAME00-3a618a");
  EXPECT_EQ(DecorativeItemText(2, 2), "CFRAME02-c46762");
  EXPECT_EQ(DecorativeItemText(6, 7), "CFRAME07-f2a059");
  const auto hard = ShadowGridTags(false);
  const auto soft = ShadowGridTags(true);
  EXPECT_EQ(hard[0], (std::array<int, 3>{-17, -18, -19}));
  EXPECT_EQ(hard[2], (std::array<int, 3>{-11, -12, -13}));
  EXPECT_EQ(soft[1], (std::array<int, 3>{-4, -5, -6}));
}

}  // namespace
