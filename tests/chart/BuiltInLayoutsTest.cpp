// The built-in layouts: goldens of every layout, chart type and language, the tables they are
// made of, and every built-in layout through a layout file and back.
#include "LayoutTestSupport.h"

#include "chart/ChartTypes.h"
#include "chart/LayoutDump.h"
#include "model/Numbers.h"

#include <cstdlib>
#include <sstream>

namespace {

// Builds the built-in layouts and checks them against dumps stored in this folder, against values
// written out in the tests, and against copies read back from an ini file. An English dump is
// stored in full, a German one only as its differing lines, and the helpers below convert between
// the two forms. Texts of the language table enter a layout while it is built, so a test loads the
// language first and the layout after it. Before an original is compared with its copy,
// ApplyFormatLimits reduces it to what a file can carry.
const std::filesystem::path GoldenFolder = std::filesystem::path(ZELM_SOURCE_DIR) / "tests/chart/goldens";

// Spaces become underscores: "Hamburg by Night", type 3 and "de" give "Hamburg_by_Night_3_de.txt".
std::string GoldenName(std::string_view layout, int type, std::string_view language) {
  std::string name(layout);
  for (char& c : name)
    if (c == ' ') c = '_';
  return name + "_" + std::to_string(type) + "_" + std::string(language) + ".txt";
}

// Reads in binary, so line ends are compared as they are stored. A file that cannot be opened
// gives nullopt, which the caller can tell from an empty file.
std::optional<std::string> ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A last line counts with or without its line feed: "a\nb" and "a\nb\n" both give two lines.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::stringstream in(text);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

// The German dump as the lines in which it differs from the English one: a first line
// "lines <count>", then "<line number><tab><German line>" for every line that differs.
std::string LanguageDifference(const std::string& english, const std::string& german) {
  const std::vector<std::string> from = SplitLines(english), to = SplitLines(german);
  std::string difference = "lines " + std::to_string(to.size()) + "\n";
  for (std::size_t i = 0; i < to.size(); ++i)
    if (i >= from.size() || from[i] != to[i]) difference += std::to_string(i + 1) + "\t" + to[i] + "\n";
  return difference;
}

// The English dump with a difference of LanguageDifference applied.
std::string ApplyLanguageDifference(const std::string& english, const std::string& difference) {
  std::vector<std::string> lines = SplitLines(english);
  const std::vector<std::string> changes = SplitLines(difference);
  if (changes.empty() || changes[0].rfind("lines ", 0) != 0) return "(bad difference)";
  // Shortens or lengthens the text to the German count; lines added here are empty until an entry
  // fills them. A count that cannot be read becomes 0, so any entry after it is then out of range.
  lines.resize(static_cast<std::size_t>(ParseInt32(changes[0].substr(6)).value_or(0)));
  for (std::size_t i = 1; i < changes.size(); ++i) {
    const std::size_t tab = changes[i].find('\t');
    const std::optional<std::int32_t> number = ParseInt32(changes[i].substr(0, tab));
    // Line numbers start at 1. The test for the tab must come before the substr below: npos + 1 is
    // 0 and would take the whole entry as the line's text.
    if (tab == std::string::npos || !number || *number < 1 || static_cast<std::size_t>(*number) > lines.size())
      return "(bad difference)";
    // Only the first tab separates, so the German line may hold tabs itself.
    lines[static_cast<std::size_t>(*number - 1)] = changes[i].substr(tab + 1);
  }
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

}  // namespace

// The dumps of chart-probe, kept as goldens; the German ones, where they differ from the
// English, as the lines that differ. ZELM_UPDATE_GOLDENS=1 writes them anew.
TEST_F(LayoutTest, GoldensOfEveryBuiltInLayout) {
  // Only the presence of the variable counts, not its value.
  const bool update = std::getenv("ZELM_UPDATE_GOLDENS") != nullptr;
  if (update) std::filesystem::create_directories(GoldenFolder);
  for (std::string_view layout : BuiltInLayoutNames) {
    for (int type = 1; type <= ChartTypeCount; ++type) {
      // The language has to be loaded before each Load, because the dump shows the texts the
      // layout was built with.
      LoadLanguageFile(LanguageEnglish, {});
      const std::string english = DumpRenderSettings(*Load(AnsiString(layout), type));
      LoadLanguageFile(LanguageGerman, {});
      const std::string german = DumpRenderSettings(*Load(AnsiString(layout), type));
      const std::filesystem::path englishFile = GoldenFolder / GoldenName(layout, type, "en");
      const std::filesystem::path germanFile = GoldenFolder / GoldenName(layout, type, "de");
      if (update) {
        std::ofstream(englishFile, std::ios::binary) << english;
        // The old file goes first, so a German dump that has become equal to the English one
        // leaves no outdated difference behind.
        std::filesystem::remove(germanFile);
        if (german != english) std::ofstream(germanFile, std::ios::binary) << LanguageDifference(english, german);
        continue;
      }
      EXPECT_EQ(ReadText(englishFile).value_or("(missing)"), english) << englishFile;
      const std::optional<std::string> difference = ReadText(germanFile);
      // No German file means that the German dump equals the English one. The difference is
      // applied to the dump just made, not to the stored one, so a change in a line shared by both
      // languages fails only in the English check above.
      EXPECT_EQ(difference ? ApplyLanguageDifference(english, *difference) : english, german) << germanFile;
    }
  }
  // The message is evaluated only when the check fails, so front() is never called on an empty
  // log.
  EXPECT_TRUE(log.empty()) << log.front();
}

TEST_F(LayoutTest, StandardPersonBoxesOfListsAndTrees) {
  // Kept in a variable because the reference taken next points into it.
  auto list = Load("Standard", IndividualList);
  const TRenderContents& listIndi = list->Contents(TRenderSettings::KindIndi);
  EXPECT_EQ(Infos(listIndi), (std::vector<std::string>{"LASTNAME", "FIRSTNAMES", "BIRT.\"*\"", "BIRT.DATE",
                                                         "BIRT.LOCATION", "DEAT.\"\x86\"", "DEAT.DATE",
                                                         "DEAT.LOCATION", "<break>"}));
  for (const auto& line : listIndi.Lines()) EXPECT_EQ(line->alignment, AlignLeft);
  for (int n = 1; n <= 3; ++n) {
    EXPECT_FALSE(listIndi.Frame(n)->line);
    EXPECT_FALSE(listIndi.Frame(n)->fill);
  }
  auto tree = Load("Standard", AncestorsTree);
  const TRenderContents& treeIndi = tree->Contents(TRenderSettings::KindIndi);
  EXPECT_EQ(Infos(treeIndi), (std::vector<std::string>{"FIRSTNAMES", "<break>", "LASTNAME", "<break>", "BIRT.\"*\"",
                                                         "BIRT.DATE", "BIRT.LOCATION", "<break>", "DEAT.\"\x86\"",
                                                         "DEAT.DATE", "DEAT.LOCATION", "<break>"}));
  // In a tree the texts are centred and only the line breaks stay left, while a list has every
  // line on the left.
  for (const auto& line : treeIndi.Lines()) EXPECT_EQ(line->alignment, line->newline ? AlignLeft : AlignCentred);
  EXPECT_TRUE(treeIndi.frame1.line);
  EXPECT_EQ(tree->Contents(TRenderSettings::KindHeader).frame1.fillColor, TLayoutColor::FromRRGGBB(0xE0E0E0));
  EXPECT_FALSE(tree->Contents(TRenderSettings::KindPartnership).frame1.fill);
  // A layout file called "Back in Black" begins tree boxes with the occupations.
  EXPECT_EQ(Infos(Load("Back in Black", AncestorsTree)->Contents(TRenderSettings::KindIndi))[4], "OCCU[ALL].TYPE");
  // The name changes nothing at the start of a list: it begins with the last name, as Standard
  // does.
  EXPECT_EQ(Infos(Load("Back in Black", IndividualList)->Contents(TRenderSettings::KindIndi))[0], "LASTNAME");
}

TEST_F(LayoutTest, EventBoxAndPageParts) {
  auto events = Load("Standard", EventsList);
  const std::vector<std::string> infos = Infos(events->Contents(TRenderSettings::KindEvent));
  // An ASSERT, because the indexes up to 4 below would run past the end of a shorter list.
  ASSERT_GE(infos.size(), 5u);
  // After the names the type: a generic event's description, an attribute's value.
  EXPECT_EQ(infos[2], "TYPE");
  EXPECT_EQ(events->Contents(TRenderSettings::KindEvent).GetItem(2)->lng1, 9131);
  EXPECT_EQ(infos[3], "DATE");
  EXPECT_EQ(infos[4], "LOCATION");
  const TRenderContent& page = *events->Contents(TRenderSettings::KindEvent).GetItem(5);
  // The page reference's prefix from the language table.
  EXPECT_EQ(page.prefix, (TRenderPrefix{true, "p.", ""}));
  LoadLanguageFile(LanguageGerman, {});
  // The prefix is fixed when the layout is built, so a new Load is needed to see the German one;
  // events keeps its English texts.
  EXPECT_EQ(Load("Standard", EventsList)->Contents(TRenderSettings::KindEvent).GetItem(5)->prefix,
            (TRenderPrefix{true, "S.", ""}));
  LoadLanguageFile(LanguageEnglish, {});
  const TRenderContent& title = *events->Contents(TRenderSettings::KindHeader).GetItem(0);
  EXPECT_EQ(title.info, "TITLE");
  EXPECT_EQ(title.alignment, AlignCentred);
  EXPECT_EQ(title.font1.Font().size, 18);
  EXPECT_EQ(title.font1.Font().style, FontBold);
  EXPECT_EQ(Infos(events->Contents(TRenderSettings::KindFooter)), (std::vector<std::string>{"PAGENO"}));
  // The events list prints a page number in its footer, while the tree's footer has no lines at
  // all.
  EXPECT_EQ(Load("Standard", AncestorsTree)->Contents(TRenderSettings::KindFooter).Count(), 0u);
  // Sources in Times New Roman, texts italic 8.
  const TRenderContents& sources = events->Contents(TRenderSettings::KindEvent);
  EXPECT_EQ(sources.GetItem(15)->info, "SOURCES[ALL].<NEWLINE>");
  EXPECT_EQ(sources.GetItem(15)->font1.Font().face, "Times New Roman");
  EXPECT_EQ(sources.GetItem(18)->info, "SOURCES[ALL].TEXT");
  EXPECT_EQ(sources.GetItem(18)->font1.Font().style, FontItalic);
  EXPECT_EQ(sources.GetItem(18)->font1.Font().size, 8);
}

// An info that is TEXT or ends in .TEXT becomes italic at size 8, and the others here stay upright
// at 9. EXT and TEX are parts of TEXT with only three characters, shorter than the word they are
// compared with, and must not match.
TEST(BuiltInFontRules, ShortInfosKeepTheirFont) {
  const std::pair<const char*, bool> cases[] = {{"AGE", false}, {"EXT", false}, {"TEXT", true}, {"NOTES[1].TEXT", true},
                                                {"TEX", false}};
  for (auto [info, italic] : cases) {
    // A new line for each case, because the rules change the fonts of the line they are given.
    TRenderContent line(false, info, AlignLeft);
    ApplyBuiltInFontRules(line, "indi.", "Standard");
    EXPECT_EQ(line.font1.Font().style == FontItalic, italic) << info;
    EXPECT_EQ(line.font1.Font().size, italic ? 8 : 9) << info;
  }
}

TEST_F(LayoutTest, SubheaderCaptionsInTheLanguageOfTheBuild) {
  auto english = Load("Standard", IndiPages);
  EXPECT_EQ(english->Contents(TRenderSettings::KindSubheader).GetItem(0)->info, "\"Parents\"");
  LoadLanguageFile(LanguageGerman, {});
  // The English layout above was built before the switch, so the two captions come from the same
  // code under two languages.
  auto german = Load("Standard", IndiPages);
  EXPECT_EQ(german->Contents(TRenderSettings::KindSubheader).GetItem(0)->info, "\"Eltern\"");
  // A field name is no caption and stays the same in German.
  EXPECT_EQ(german->Contents(TRenderSettings::KindSubheader2).GetItem(1)->info, "NUMBER");
  auto sheets = Load("Standard", FamilyGroupSheets);
  EXPECT_EQ(sheets->Contents(TRenderSettings::KindSubheader4).GetItem(0)->info, "\"Kinder\"");
  EXPECT_TRUE(sheets->Contents(TRenderSettings::KindSubheader).newPagePerBox);
  const TRenderContent& caption = *sheets->Contents(TRenderSettings::KindSubheader).GetItem(0);
  EXPECT_EQ(caption.font1.Font().size, 12);
  EXPECT_EQ(caption.font1.Font().style, FontBold);
  auto groups = Load("Standard", IndividualGroupList);
  const TRenderContent& father = *groups->Contents(TRenderSettings::KindIndi).GetItem(3);
  EXPECT_EQ(father.info, "PARENTS[ALL].HUSB.FIRSTNAMES");
  EXPECT_EQ(father.prefix.text, "Vater: ");
}

TEST_F(LayoutTest, GlowFrames) {
  auto glow = Load("Glow", AncestorsTree);
  const TRenderContents& indi = glow->Contents(TRenderSettings::KindIndi2);
  // One line colour for each of the three frames, so frame n uses lines[n - 1].
  const std::uint32_t lines[] = {0x618EC0, 0xC46762, 0x909090};
  for (int n = 1; n <= 3; ++n) {
    const TRenderFrame& f = *indi.Frame(n);
    EXPECT_EQ(f.PictureFileName(), "*CFRAME05");
    EXPECT_TRUE(f.Picture().IsVector());
    EXPECT_TRUE(f.hasPicture && f.shading && f.fill && !f.line);
    EXPECT_EQ(f.fillColor, TLayoutColor::White());
    // The colour is set although line is false. ApplyFormatLimits keeps it too for a frame whose
    // picture is shaded, as these are.
    EXPECT_EQ(f.lineColor, TLayoutColor::FromRRGGBB(lines[n - 1]));
    EXPECT_EQ(f.GetMarginTop(), 7);
    EXPECT_EQ(f.GetMarginLeft(), 7);
    EXPECT_TRUE(f.shadow);
    // The shadow values are exact binary fractions, so the floats can be compared without a
    // tolerance.
    EXPECT_EQ(f.shadowXOffset, 2.0f);
    EXPECT_EQ(f.shadowYOffset, 2.0f);
    EXPECT_EQ(f.shadowBlurRadius, 0.5f);
    EXPECT_EQ(f.shadowAlpha, 0.25f);
  }
  const TRenderContents& persons = glow->Contents(TRenderSettings::KindIndi);
  EXPECT_EQ(Infos(persons)[0], "KEKULE");
  EXPECT_EQ(persons.GetItem(0)->font1.Font().size, 12);
  EXPECT_EQ(persons.GetItem(4)->info, "LASTNAME");
  EXPECT_EQ(persons.GetItem(4)->font3->upperCase, 1);
  EXPECT_EQ(persons.GetItem(5)->font2->Font().size, 12);  // the break after the last name
  EXPECT_EQ(persons.GetItem(2)->font1.Font().face, "Tahoma");
  // Only the ancestors tree begins with the KEKULE line; the descendants tree of the same layout
  // starts with the first names.
  EXPECT_EQ(Infos(Load("Glow", DescendentsTree)->Contents(TRenderSettings::KindIndi))[0], "FIRSTNAMES");
  EXPECT_EQ(glow->Contents(TRenderSettings::KindFooter).frame1.GetMarginBottom(), 7);
}

TEST_F(LayoutTest, PinnedLiteralsAndFrames) {
  auto pinned = Load("Pinned", DescendentsTree);
  const TRenderContents& indi = pinned->Contents(TRenderSettings::KindIndi);
  const TRenderContent& top = *indi.GetItem(0);
  const TRenderContent& bottom = *indi.GetItem(indi.Count() - 1);
  EXPECT_EQ(top.info, "\"\xD0\xD1\"");
  EXPECT_EQ(bottom.info, "\"\xD4\xCD\"");
  // The first and the last line share these colours, and fonts 1 to 3 take them in order.
  const std::uint32_t colors[] = {0x000080, 0x800000, 0x000000};
  for (const TRenderContent* line : {&top, &bottom}) {
    for (int n = 1; n <= 3; ++n) {
      EXPECT_EQ(line->Font(n)->Font().face, "Wingdings");
      EXPECT_EQ(line->Font(n)->Font().size, 12);
      EXPECT_EQ(line->Font(n)->Font().color, TLayoutColor::FromRRGGBB(colors[n - 1]));
    }
  }
  EXPECT_EQ(indi.GetItem(2)->font1.Font().face, "Monotype Corsiva");
  EXPECT_EQ(indi.frame2->PictureFileName(), "*CFRAME07");
  EXPECT_EQ(indi.frame2->lineColor, TLayoutColor::FromRRGGBB(0x800000));
  EXPECT_EQ(indi.frame3->lineColor, TLayoutColor::FromRRGGBB(0x808080));
  EXPECT_EQ(indi.frame1.fillColor, TLayoutColor::FromRRGGBB(0xFFFF99));
  EXPECT_EQ(indi.frame1.GetMarginRight(), 3);
  EXPECT_EQ(pinned->Contents(TRenderSettings::KindBackground).frame1.fillColor, TLayoutColor::FromRRGGBB(0xE1C8A0));
  EXPECT_TRUE(pinned->optionGenerationHeaders);
  // Lists have no decorations.
  EXPECT_EQ(Infos(Load("Pinned", IndividualList)->Contents(TRenderSettings::KindIndi))[0], "LASTNAME");
}

TEST_F(LayoutTest, FamilyGroupListNumbersAndWingdingsPrefix) {
  auto s = Load("Standard", FamilyGroupList);
  const TRenderContents& indi = s->Contents(TRenderSettings::KindIndi);
  EXPECT_EQ(Infos(indi), (std::vector<std::string>{"INDI_NO", "\"=IF(INDI_NO=\"\",\"   \",\"\")\"", "LASTNAME",
                                                     "FIRSTNAMES", "BIRT.\"*\"", "BIRT.DATE", "BIRT.LOCATION",
                                                     "DEAT.\"\x86\"", "DEAT.DATE", "DEAT.LOCATION",
                                                     "FATHER.INDI_NO"}));
  // Index 10 is the last of the eleven lines, the father's number. The prefix names a font of its
  // own, since its character has to be drawn in Wingdings and not in the font of the line.
  EXPECT_EQ(indi.GetItem(10)->prefix, (TRenderPrefix{true, "\xD8", "Wingdings"}));
  EXPECT_EQ(indi.frame1.indent, 5.0);
  const TRenderContents& children = s->Contents(TRenderSettings::KindIndi2);
  // Read from the end, so the check holds whatever number of lines comes before it.
  EXPECT_EQ(children.GetItem(children.Count() - 1)->info, "MARRIAGES[ALL].HUSB.INDI_NO");
  EXPECT_EQ(s->Contents(TRenderSettings::KindPartnership).frame1.indent, 10.0);
  EXPECT_EQ(s->Contents(TRenderSettings::KindPartnership).frame1.GetMarginLeft(), 5);
}

TEST_F(LayoutTest, OtherLayoutsFramesAndFonts) {
  auto hamburg = Load("Hamburg by Night", AncestorsTree);
  EXPECT_EQ(hamburg->Contents(TRenderSettings::KindBackground).frame1.PictureFileName(), "*HAMBURGBYNIGHT");
  EXPECT_EQ(hamburg->Contents(TRenderSettings::KindIndi).GetItem(0)->font2->Font().color, TLayoutColor::White());
  EXPECT_EQ(hamburg->Contents(TRenderSettings::KindHeader).GetItem(0)->font1.Font().color, TLayoutColor::Black());
  EXPECT_EQ(hamburg->Contents(TRenderSettings::KindFooter).frame1.fillColor, TLayoutColor::Black());
  EXPECT_EQ(hamburg->connector.LineColor(LineChild), TLayoutColor::White());
  auto tahiti = Load("Tahiti", FullFamilyTree);
  const TRenderContent& picture = *tahiti->Contents(TRenderSettings::KindIndi).GetItem(0);
  EXPECT_EQ(picture.info, "PICTURES[1].PICTURE");
  // Passes if the line has no fonts by sex, or if its second font is shared with the first. The
  // order matters: font2 may be null and is used only after HasSexFonts has said yes.
  EXPECT_FALSE(picture.HasSexFonts() && !picture.font2->SharesFontWith(picture.font1));
  // An ASSERT, because the checks below go through the pointer.
  ASSERT_TRUE(picture.ownFrame);
  EXPECT_EQ(picture.ownFrame->widthMode, 2);
  // The width counts only together with the mode above; with mode 0 a layout file would not keep
  // it.
  EXPECT_EQ(picture.ownFrame->width, 40);
  EXPECT_FALSE(picture.ownFrame->fill || picture.ownFrame->line);
  const TRenderFrame& tahitiFrame = *tahiti->Contents(TRenderSettings::KindIndi).frame3;
  EXPECT_TRUE(tahitiFrame.gradient);
  EXPECT_EQ(tahitiFrame.gradientColor, TLayoutColor::FromRRGGBB(0xFFCC00));
  EXPECT_EQ(tahiti->Contents(TRenderSettings::KindPartnership).GetItem(1)->font1.Font().color, TLayoutColor::White());
  auto color = Load("Color", FamilyList);
  const TRenderContents& partnership = color->Contents(TRenderSettings::KindPartnership);
  EXPECT_EQ(partnership.GetItem(0)->font1.Font().style, FontBold);  // HUSB.LASTNAME
  EXPECT_EQ(partnership.GetItem(0)->font1.Font().color, TLayoutColor::FromRRGGBB(0x0000A0));
  EXPECT_EQ(partnership.GetItem(3)->font1.Font().color, TLayoutColor::FromRRGGBB(0xA00000));  // WIFE.LASTNAME
  EXPECT_EQ(partnership.GetItem(5)->font1.Font().size, 8);  // MARR[ALL]."oo"
  auto colorList = Load("Color", IndividualList);
  // One line, three colours: font 1 is blue, font 2 red and font 3 black.
  const TRenderContent& birth = *colorList->Contents(TRenderSettings::KindIndi).GetItem(2);
  EXPECT_EQ(birth.font1.Font().color, TLayoutColor::FromRRGGBB(0x0000A0));
  EXPECT_EQ(birth.font2->Font().color, TLayoutColor::FromRRGGBB(0xA00000));
  EXPECT_EQ(birth.font3->Font().color, TLayoutColor::Black());
}

TEST_F(LayoutTest, BuiltInSortKeys) {
  // Writes each sort key as one text: info, null handling, " g" for a subheader, level, " desc" if
  // descending, format and the three language numbers. Without a subheader nothing separates null
  // handling from level, so "FIRSTNAMES 10" means null handling 1 and level 0, not ten. An empty
  // format leaves two spaces, as in "LASTNAME 1 g1  5011/0/0".
  auto keys = [&](int type) {
    std::vector<std::string> out;
    // Held in a variable so that the entries stay alive through the loop.
    auto settings = Load("Standard", type);
    for (const auto& e : settings->sortList.Entries()) {
      out.push_back(e->info + " " + std::to_string(e->nullHandling) + (e->subheader ? " g" : "") +
                    std::to_string(e->subheaderLevel) + (e->ascending ? "" : " desc") + " " + e->subheaderFormat + " " +
                    std::to_string(e->lng1) + "/" + std::to_string(e->lng2) + "/" + std::to_string(e->lng3));
    }
    return out;
  };
  using V = std::vector<std::string>;
  EXPECT_EQ(keys(IndividualList), (V{"LASTNAME 1 g1  5011/0/0", "FIRSTNAMES 10  5012/0/0", "BIRT.SORTDATE 10  9104/5410/0"}));
  EXPECT_EQ(keys(FamilyList), (V{"HUSB.LASTNAME 1 g1  5021/5011/0", "WIFE.LASTNAME 10  5022/5011/0", "MARR.SORTDATE 10  9144/5410/0"}));
  EXPECT_EQ(keys(TopOfLineList), (V{"GENERATION 2 g1 GENERATIONNAME 8211/0/0", "KEKULE 10  8210/0/0"}));
  EXPECT_EQ(keys(DescendentList), (V{"GENERATION 0 g1 desc GENERATIONNAME 8211/0/0", "HENRY_MODERN 10  8230/0/0"}));
  EXPECT_EQ(keys(BirthdayList), (V{"BIRT.MONTH 2 g1 LONGMONTH 9104/5410/0", "BIRT.DAY 10  9104/5410/0"}));
  EXPECT_EQ(keys(25), (V{"NAME 20  5101/0/0"}));
  EXPECT_EQ(keys(26), (V{"TITLE 20  5351/0/0"}));
  EXPECT_EQ(keys(24), (V{"ABBR 20  5152/0/0", "TITLE 10  5166/0/0"}));
  const V groups{"HUSB.LASTNAME 3 g1  5021/5011/0", "WIFE.LASTNAME 10  5022/5011/0", "HUSB.BIRT.SORTDATE 10  5021/9104/5410",
                 "MARR.SORTDATE 00  9144/5410/0", "WIFE.BIRT.SORTDATE 10  5022/9104/5410"};
  EXPECT_EQ(keys(IndividualGroupList), groups);
  V family = groups;
  // The same keys as the group list, but the first one opens no subheader: "3 g1" becomes "30",
  // null handling 3 and level 0.
  family[0] = "HUSB.LASTNAME 30  5021/5011/0";
  EXPECT_EQ(keys(FamilyGroupList), family);
  EXPECT_EQ(keys(22), (V{"TYPE 2 g1  9131/9131/0"}));
  EXPECT_EQ(keys(23), (V{"CAUSE 2 g1  5430/0/0"}));
  EXPECT_EQ(keys(EventsList), (V{"KIND 1 g1  1000/0/0"}));
  // These types have no sort keys of their own.
  for (int type : std::initializer_list<int>{AncestorsTree, AncestorsPage, DescendentOutline, IndiPages, 20, TableOfContents, WhitePage})
    EXPECT_TRUE(keys(type).empty()) << type;
}

TEST_F(LayoutTest, BuiltInLayoutValues) {
  struct Row {
    const char* layout;
    int partnershipTop, partnershipBottom, linesTop, linesBottom, width;
    float radius;
    std::uint32_t main;
    bool headers;
  };
  // Glow has its own spacing, line width and corner radius, Tahiti wider lines with square
  // corners, and Pinned is the only one with generation headers. The last name is no built-in
  // layout and must give the values of Standard.
  const Row rows[] = {{"Standard", 2, 2, 2, 2, 2, 1.0f, 0x000000, false},
                      {"Color", 2, 2, 2, 2, 2, 1.0f, 0x000000, false},
                      {"Hamburg by Night", 2, 2, 2, 2, 2, 1.0f, 0xFFFFFF, false},
                      {"Glow", 5, 4, 5, 4, 8, 3.0f, 0xC0C0C0, false},
                      {"Tahiti", 2, 2, 2, 2, 4, 0.0f, 0xFFFFFF, false},
                      {"Pinned", 2, 2, 2, 2, 2, 1.0f, 0x000000, true},
                      {"A file without a family section", 2, 2, 2, 2, 2, 1.0f, 0x000000, false}};
  for (const Row& row : rows) {
    auto s = Load(row.layout, AncestorsTree);
    EXPECT_EQ(s->limitGenerationsPerPage, 5) << row.layout;
    EXPECT_EQ(s->limitGenerationsAncestors, 99);
    EXPECT_EQ(s->limitGenerationsDescendents, 99);
    EXPECT_EQ(s->spacingPartnershipTop, row.partnershipTop) << row.layout;
    EXPECT_EQ(s->spacingPartnershipBottom, row.partnershipBottom);
    EXPECT_EQ(s->spacingPartnershipLeft, 0);
    EXPECT_EQ(s->spacingIndiHorizontal, 3);
    EXPECT_EQ(s->spacingLinesTop, row.linesTop);
    EXPECT_EQ(s->spacingLinesBottom, row.linesBottom);
    EXPECT_EQ(s->connector.lineWidth, row.width) << row.layout;
    EXPECT_EQ(s->connector.cornerRadius, row.radius) << row.layout;
    for (int n : {1, 2, 3, 4, 7, 8}) EXPECT_EQ(s->connector.LineColor(n), TLayoutColor::FromRRGGBB(row.main)) << row.layout << n;
    EXPECT_EQ(s->connector.LineColor(5), TLayoutColor::FromRRGGBB(0xFF0000));
    EXPECT_EQ(s->connector.LineColor(6), TLayoutColor::FromRRGGBB(0xFF0000));
    EXPECT_EQ(s->optionGenerationHeaders, row.headers) << row.layout;
    EXPECT_FALSE(s->optionFamilyFrames || s->optionGeneration0Siblings);
  }
}

namespace {

// What a layout file cannot hold, applied to a layout before it is compared with its copy
// read back from a file:
// - the lines of a kind with the same info share their attribute keys (all line breaks of a
//   kind, so the 12-point break of "Glow" takes the size of the last break), the last one
//   written wins;
// - a caption number 0 reads back as 8218;
// - line-break lines store neither alignment, own frame, prefix nor suffix and read back with
//   fonts for all three sexes;
// - a frame stores its colours only where they are in use, its indent as an integer and its
//   size only with a size mode; the new-page flag of a kind is not stored at all.
void ApplyFormatLimits(TRenderSettings& s) {
  // Brings one frame to the state it has after being written and read. What the file leaves out
  // falls back to the reader's defaults, and these are the constants assigned here.
  auto frameLimits = [](TRenderFrame& f) {
    for (TFrameMargin* m : {&f.marginTop, &f.marginBottom, &f.marginLeft, &f.marginRight}) {
      // A negative margin comes back as an expression: its number moves into the text and mm
      // becomes 0. A margin that already has an expression stays as it is.
      if (m->expression.empty() && m->mm < 0) {
        m->expression = AnsiString(std::to_string(m->mm));
        m->mm = 0;
      }
    }
    // These three are taken before anything is reset, because the steps below overwrite the fields
    // they come from.
    const bool fillWritten = f.fill && !f.hasPicture;
    const TLayoutColor fillColor = f.fillColor;
    const TLayoutColor lineColor = f.lineColor;
    if (!f.line) {
      f.lineColor = TLayoutColor::Black();
      f.lineWidth = 2;
    }
    // A frame with a picture reads back as filled even if it was not, so from here on f.fill no
    // longer tells whether a fill colour was written. The lines below ask fillWritten instead.
    f.fill = fillWritten || f.hasPicture;
    if (!fillWritten) f.fillColor = TLayoutColor::White();
    // A gradient is stored only as part of a written fill, so a frame with a picture loses it.
    f.gradient = fillWritten && f.gradient;
    if (!f.gradient) {
      f.gradientColor = TLayoutColor::FromRRGGBB(0x0000FF);
      f.gradientAngle = 0;
    }
    f.shading = f.hasPicture && f.shading;
    // A shaded picture uses both colours, so they are put back after the resets above. A frame of
    // Glow has a picture, shading and no line: its line colour 0x618EC0 first turns black and is
    // restored here, while its line width stays at the default 2.
    if (f.shading) {
      f.fillColor = fillColor;
      f.lineColor = lineColor;
    }
    if (!f.shadow) {
      f.shadowColor = TLayoutColor::Black();
      f.shadowXOffset = f.shadowYOffset = 1.0f;
      f.shadowBlurRadius = 0.5f;
      f.shadowAlpha = 0.5f;
    }
    // An indent of zero or below reads back as 0.
    f.indent = f.indent > 0 ? RoundHalfEvenToInt(f.indent) : 0;
    if (f.widthMode == 0) f.width = 0;
    if (f.heightMode == 0) f.height = 0;
  };
  for (std::size_t k = 0; k < TRenderSettings::KindCount; ++k) {
    TRenderContents& contents = s.Contents(k);
    contents.newPagePerBox = false;
    // Frame gives null for a frame the kind does not have, and such a frame is skipped.
    for (int n = 1; n <= 3; ++n)
      if (TRenderFrame* f = contents.Frame(n)) frameLimits(*f);
    auto& lines = contents.Lines();
    for (auto& line : lines) {
      if (line->lng1 == 0) line->lng1 = 8218;
      if (line->ownFrame) frameLimits(*line->ownFrame);
      if (line->newline) {
        line->alignment = AlignLeft;
        line->ownFrame.reset();
        line->prefix = line->suffix = TRenderPrefix();
        // A break that had only one font gets the other two as the reader would make them. Both
        // are created before the rules run, so that the rules work on a line with all three.
        if (!line->font2) {
          const TRenderFont first = line->font1;
          line->font2 = std::make_unique<TRenderFont>();
          line->font3 = std::make_unique<TRenderFont>();
          // "Copy" is the name under which the test below loads the file, so the rules choose the
          // same fonts here as in reading.
          ApplyBuiltInFontRules(*line, TRenderSettings::KindPrefixes[k], "Copy");
          // The rules also set the first font, but that one was in the file and keeps its own
          // value.
          line->font1 = first;
        }
      }
    }
    // Runs after the loop above has finished with all lines, because a line copies from a later
    // one that must already be in its final state. With breaks at 1, 3, 7 and 11, the first three
    // each take the values of 11.
    for (std::size_t i = 0; i < lines.size(); ++i) {
      // Searches from the end down to i + 1, so the first match is the last line with this info.
      // That line finds no match of its own and is never changed, so the values it hands on are
      // the original ones.
      for (std::size_t j = lines.size(); j-- > i + 1;) {
        if (lines[j]->info != lines[i]->info) continue;
        const TRenderContent& last = *lines[j];
        TRenderContent& line = *lines[i];
        line.lng1 = last.lng1, line.lng2 = last.lng2, line.lng3 = last.lng3;
        line.font1 = last.font1;
        // Copies the value through the pointers, so each line keeps a font object of its own. A
        // line without the font does not get one.
        if (last.font2 && line.font2) *line.font2 = *last.font2;
        if (last.font3 && line.font3) *line.font3 = *last.font3;
        break;
      }
    }
  }
}

}  // namespace

TEST_F(LayoutTest, EveryBuiltInLayoutThroughAFileAndBack) {
  for (std::string_view layout : BuiltInLayoutNames) {
    // One ini for all types of a layout, so each type is read back from a file that already holds
    // the types written before it.
    TIniFile ini;
    for (int type = 1; type <= ChartTypeCount; ++type) {
      const TChartTypeRow& row = ChartTypeRow(type);
      auto original = Load(AnsiString(layout), type);
      original->WriteLayout(ini, row.family, row.sectionKey);
      // Goes through the bytes of the file and not the object in memory, so writing and parsing
      // the text are tested as well.
      TIniFile reread = TIniFile::FromBytes(ini.ToBytes());
      auto copy = Load("Copy", type, &reread);
      // Only after WriteLayout: reduced earlier, the file would be written from values that
      // already fit it, and a loss in writing could go unseen.
      ApplyFormatLimits(*original);
      EXPECT_EQ(DumpRenderSettings(*copy), DumpRenderSettings(*original)) << layout << " " << type;
    }
  }
}
