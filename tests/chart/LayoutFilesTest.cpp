// Layout files: reading and writing, the edge cases of the format, hostile and Windows files.
#include "LayoutTestSupport.h"

#include "chart/LayoutDump.h"
#include "chart/RenderContent.h"
#include "gedcom/Parser.h"

#include <chrono>

namespace {

// The settings are read from text in memory, so most tests need no file on disk.
TIniFile Ini(const std::string& text) { return TIniFile::FromBytes(text); }

const TRenderContent& Line(const TRenderSettings& s, std::size_t kind, std::size_t index) {
  return *s.Contents(kind).GetItem(index);
}

}  // namespace

TEST(LayoutFileHelpers, EscapingIsExactlyTheTwoReplacements) {
  // A quote becomes \" and an equals sign becomes \e, so an escaped text can also serve as a key
  // name, where a plain equals sign would end the name.
  EXPECT_EQ(EscapeLayoutValue("\"=IF(A=\"\",1,2)\""), "\\\"\\eIF(A\\e\\\"\\\",1,2)\\\"");
  EXPECT_EQ(UnescapeLayoutValue(EscapeLayoutValue("\"=IF(A=\"\",1,2)\"")), "\"=IF(A=\"\",1,2)\"");
  // Backslashes are not escaped: "\e" in a value reads back as "=" (kept for the files that exist).
  EXPECT_EQ(UnescapeLayoutValue(EscapeLayoutValue("a\\eb")), "a=b");
}

TEST(LayoutFileHelpers, LayoutNames) {
  for (const char* bad : {"", ".", "..", "../x", "a/b", "a\\b", "a\nb", "tab\there"}) EXPECT_FALSE(IsValidLayoutName(bad)) << bad;
  // The length is given because a plain C string would end at the zero byte and be tested as the
  // valid name "a".
  EXPECT_FALSE(IsValidLayoutName(AnsiView("a\0b", 3)));
  // Two dots are refused only as the whole name or with a path separator. Within a name, or as one
  // dot at its start, they do no harm.
  for (const char* good : {"Back in Black", "a..b", "Gr\xFC" "n", ".hidden"}) EXPECT_TRUE(IsValidLayoutName(good)) << good;
  EXPECT_TRUE(IsBuiltInLayoutName("Hamburg by Night"));
  EXPECT_FALSE(IsBuiltInLayoutName("glow"));  // exactly
}

TEST(LayoutFileHelpers, DeleteKeysWithPrefixIgnoresCase) {
  // The section and the prefix are given in other case than in the text, and the first two keys
  // differ in case from each other. Both go, and the key of the other field keeps its spelling.
  TIniFile ini = Ini("[Lists]\nINDI.\"LASTNAME\".FONT.1.BOLD=1\nindi.\"LASTNAME\".font.1.face=Arial\nindi.\"FIRSTNAMES\".lng.1=5012\n");
  DeleteIniKeysWithPrefix(ini, "lists", "indi.\"lastname\".");
  EXPECT_EQ(ini.KeyNames("Lists"), (std::vector<AnsiString>{"indi.\"FIRSTNAMES\".lng.1"}));
}

TEST_F(LayoutTest, GlowIgnoresAGivenFile) {
  // The file asks for no person lines at all, so using it would be easy to see.
  TIniFile ini = Ini("[Trees]\nindi.frame.1.margin.top=20\n[AncestorsTree]\nindi.count=0\n");
  auto glow = Load("Glow", AncestorsTree, &ini);
  auto builtIn = Load("Glow", AncestorsTree);
  EXPECT_EQ(DumpRenderSettings(*glow), DumpRenderSettings(*builtIn));
  // This rules out that the two dumps are equal only because both layouts are empty.
  EXPECT_GT(glow->Contents(TRenderSettings::KindIndi).Count(), 0u);
}

TEST_F(LayoutTest, MissingChartTypeSectionGivesBuiltInLinesWithTheFilesFrames) {
  // The file has the section shared by the list types but none for FamilyList itself. Frames,
  // fonts and captions come from the first, and the lines to show come from the program.
  TIniFile ini = Ini(
      "[Lists]\nindi.frame.1.margin.top=9\nindi.frame.1.margin.bottom=0\nindi.frame.1.margin.left=0\n"
      "indi.frame.1.margin.right=0\nindi.frame.1.fill.color=123456\n"
      "partnership.\"HUSB.LASTNAME\".lng.1=77\npartnership.\"HUSB.LASTNAME\".font.1.face=Courier New\n"
      "partnership.\"HUSB.LASTNAME\".font.1.bold=1\n");
  auto s = Load("Mine", FamilyList, &ini);
  const TRenderFrame& frame = s->Contents(TRenderSettings::KindIndi).frame1;
  EXPECT_EQ(frame.GetMarginTop(), 9);
  EXPECT_TRUE(frame.fill);
  EXPECT_EQ(frame.fillColor, TLayoutColor::FromRRGGBB(0x123456));
  // The frame is given by its margins and fill alone. No line was asked for, so none is drawn.
  EXPECT_FALSE(frame.line);
  // The FamilyList default lines, with fonts and captions from the Lists section where it has
  // keys for the pair, and their own captions elsewhere.
  const TRenderContents& partnership = s->Contents(TRenderSettings::KindPartnership);
  ASSERT_EQ(Infos(partnership).front(), "HUSB.LASTNAME");
  EXPECT_EQ(partnership.GetItem(0)->lng1, 77);
  EXPECT_EQ(partnership.GetItem(0)->font1.Font().face, "Courier New");
  EXPECT_EQ(partnership.GetItem(0)->font1.Font().style, FontBold);
  // The second line has no keys in the Lists section and keeps the captions of the built-in line.
  // The choice is made for each line and not for the section as a whole.
  EXPECT_EQ(partnership.GetItem(1)->lng1, 5021);
  EXPECT_EQ(partnership.GetItem(1)->lng2, 5012);
  // With the family section the spacing comes from its read defaults.
  EXPECT_EQ(s->spacingLinesTop, 3);
  EXPECT_EQ(s->spacingPartnershipTop, 0);
}

TEST_F(LayoutTest, MissingFamilySectionGivesFileLinesAndBuiltInEverythingElse) {
  // This is the reverse case: the chart type has its section, and the Lists section is missing.
  TIniFile ini = Ini("[IndividualList]\nindi.count=1\nindi.1.info=LASTNAME\nindi.1.alignment=1\n"
                     "options.familyframes=1\nsort.count=0\n");
  auto s = Load("Mine", IndividualList, &ini);
  const TRenderContents& indi = s->Contents(TRenderSettings::KindIndi);
  ASSERT_EQ(indi.Count(), 1u);
  EXPECT_EQ(indi.GetItem(0)->alignment, 1);
  EXPECT_EQ(indi.GetItem(0)->lng1, 0);  // no family section: no captions read
  // With no fonts to read, the second font is the same as the first and not a copy of it.
  EXPECT_TRUE(indi.GetItem(0)->font2->SharesFontWith(indi.GetItem(0)->font1));
  EXPECT_FALSE(indi.frame1.line);  // the built-in frames of lists
  // The spacing shows which source was used: 2 is built in, while a Lists section without this key
  // gives 0, as in the test before.
  EXPECT_EQ(s->spacingPartnershipTop, 2);
  EXPECT_EQ(s->connector.LineColor(LineChildUnsecured), TLayoutColor::FromRRGGBB(0xFF0000));
  EXPECT_FALSE(s->optionFamilyFrames);  // options are read only with the family section
  // The sort keys belong to the chart type's section, so the count of 0 is obeyed although the
  // options in the same section are not read.
  EXPECT_EQ(s->sortList.Count(), 0u);
  EXPECT_EQ(s->Contents(TRenderSettings::KindHeader).Count(), 0u);
}

TEST_F(LayoutTest, SortCountZeroAndMissing) {
  // A count of 0 means that no sorting is wanted. Only a missing count brings back the three
  // built-in keys.
  TIniFile none = Ini("[IndividualList]\nsort.count=0\n");
  EXPECT_EQ(Load("Mine", IndividualList, &none)->sortList.Count(), 0u);
  TIniFile missing = Ini("[IndividualList]\nindi.count=0\n");
  auto builtIn = Load("Mine", IndividualList, &missing);
  ASSERT_EQ(builtIn->sortList.Count(), 3u);
  EXPECT_EQ(builtIn->sortList.GetItem(0)->info, "LASTNAME");
  // Grouped keys from a file get the levels in their order, and keys without info are skipped.
  TIniFile grouped = Ini("[IndividualList]\nsort.count=3\nsort.1.info=A\nsort.1.subheader=1\nsort.2.info=\n"
                         "sort.3.info=C\nsort.3.subheader=1\nsort.3.ascending=0\nsort.3.nullhandling=2\n");
  auto g = Load("Mine", IndividualList, &grouped);
  // The second key has an empty info and is dropped, so the third moves up. Both remaining keys
  // start a subheader, and their levels 1 and 2 follow their order in the list.
  ASSERT_EQ(g->sortList.Count(), 2u);
  EXPECT_EQ(g->sortList.GetItem(0)->subheaderLevel, 1);
  EXPECT_EQ(g->sortList.GetItem(1)->subheaderLevel, 2);
  EXPECT_FALSE(g->sortList.GetItem(1)->ascending);
  EXPECT_EQ(g->sortList.GetItem(1)->nullHandling, 2);
}

TEST_F(LayoutTest, FormulaInfosAreEscapedInValuesAndKeyNames) {
  // Line infos serve both as values and as parts of key names, and these two hold the characters
  // that would break a key: quotes and equals signs.
  const AnsiString formula = "\"=IF(BIRT.DATE=\"\",\"?\",\"\")\"";
  const AnsiString newlineFormula = "\"=A\"<NEWLINE>";
  TRenderSettings s(&context);
  s.ReadLayoutForChartType("Mine", IndividualList, nullptr);
  TRenderContents& indi = s.Contents(TRenderSettings::KindIndi);
  indi.Clear();
  TRenderContent& line = indi.Add(TRenderContent::Create(true, formula, AlignRight, 8218));
  line.SetFontSize(14);
  line.format = "ROMAN";
  TRenderContent& breakLine = indi.Add(TRenderContent::Create(true, newlineFormula, AlignLeft, 8217));
  breakLine.format = "LONGMONTH";
  breakLine.SetFontSize(7);
  TIniFile ini;
  s.WriteLayout(ini, "Lists", "IndividualList");
  EXPECT_EQ(ini.Find("IndividualList", "indi.1.info"), EscapeLayoutValue(formula));
  // Fonts are filed in the shared section under the info and not under the line's number, so the
  // key contains the whole escaped formula.
  EXPECT_TRUE(ini.ValueExists("Lists", "indi.\"" + EscapeLayoutValue(formula) + "\".font.1.size"));
  // The line break is written as a key of its own and also stays in the info. Both must come back
  // when the file is read.
  EXPECT_EQ(ini.Find("IndividualList", "indi.2.newline"), "1");
  EXPECT_EQ(ini.Find("IndividualList", "indi.2.info"), "\\\"\\eA\\\"<NEWLINE>");
  // Neither an equals sign nor a quote reaches a key name.
  for (const AnsiString& key : ini.KeyNames("Lists")) EXPECT_EQ(key.find('='), AnsiString::npos) << key;

  // Going through bytes and parsing them again tests the text of the file, and not just the keys
  // held in memory.
  TIniFile reread = TIniFile::FromBytes(ini.ToBytes());
  auto back = Load("Mine", IndividualList, &reread);
  const TRenderContent& first = Line(*back, TRenderSettings::KindIndi, 0);
  EXPECT_EQ(first.info, formula);
  EXPECT_EQ(first.font1.Font().size, 14);
  EXPECT_EQ(first.format, "ROMAN");
  EXPECT_EQ(first.alignment, AlignRight);
  const TRenderContent& second = Line(*back, TRenderSettings::KindIndi, 1);
  EXPECT_EQ(second.info, newlineFormula);
  EXPECT_TRUE(second.newline);
  EXPECT_EQ(second.format, "LONGMONTH");
  EXPECT_EQ(second.font1.Font().size, 7);
}

TEST_F(LayoutTest, FrameValuesThroughSaveAndLoad) {
  TRenderSettings s(&context);
  s.ReadLayoutForChartType("Mine", IndividualList);
  TRenderFrame& frame = s.Contents(TRenderSettings::KindHeader).frame1;
  // This margin is a plain number when written, but it does not come back as one, as the checks
  // after reading show.
  frame.SetMarginTop(-2);
  frame.marginLeft.expression = "=IF(SEX=\"M\",1,2)";
  frame.fillCondition = "NOTES[1].TEXT";
  frame.gradient = true;
  frame.gradientColor = TLayoutColor::FromRRGGBB(0x2F2FD9);
  frame.gradientAngle = 45;
  frame.shadow = true;
  frame.shadowAlpha = 0.3f;
  frame.shadowXOffset = -1.5f;
  frame.indent = 2.5;  // written rounded (half to even)
  TIniFile ini;
  s.WriteLayout(ini, "Lists", "IndividualList");
  EXPECT_EQ(ini.Find("Lists", "header.frame.1.margin.top"), "-2");
  // The equals signs and quotes of a margin formula are escaped in the same way as those of a
  // line's info.
  EXPECT_EQ(ini.Find("Lists", "header.frame.1.margin.left"), "\\eIF(SEX\\e\\\"M\\\",1,2)");
  EXPECT_EQ(ini.Find("Lists", "header.frame.1.indent"), "2");
  // The float is written in its short form, and that form reads back as exactly the same float
  // below.
  EXPECT_EQ(ini.Find("Lists", "header.frame.1.shadow.alpha"), "0.3");
  EXPECT_EQ(ini.Find("Lists", "dummy"), "1");

  TIniFile reread = TIniFile::FromBytes(ini.ToBytes());
  auto back = Load("Mine", IndividualList, &reread);
  const TRenderFrame& read = back->Contents(TRenderSettings::KindHeader).frame1;
  EXPECT_EQ(read.marginTop.mm, 0);  // a negative margin reads back as an expression
  EXPECT_EQ(read.marginTop.expression, "-2");
  EXPECT_EQ(read.marginLeft.expression, "=IF(SEX=\"M\",1,2)");
  EXPECT_EQ(read.fillCondition, "NOTES[1].TEXT");
  EXPECT_TRUE(read.gradient);
  EXPECT_EQ(read.gradientColor, TLayoutColor::FromRRGGBB(0x2F2FD9));
  EXPECT_EQ(read.gradientAngle, 45);
  EXPECT_EQ(read.shadowAlpha, 0.3f);
  EXPECT_EQ(read.shadowXOffset, -1.5f);
  EXPECT_EQ(read.indent, 2.0);
}

TEST_F(LayoutTest, FloatsReadWithPointOrComma) {
  // Layout files may have been written with either decimal sign, so reading must not depend on the
  // language in use. The section for the chart type is present but empty, which is enough for it
  // to count as found.
  TIniFile ini = Ini("[Lists]\nheader.frame.1.margin.top=1\nheader.frame.1.shadow.color=000000\n"
                     "header.frame.1.shadow.alpha=0,5\nheader.frame.1.shadow.xoffset=1.25\n"
                     "header.frame.1.shadow.yoffset=abc\n[IndividualList]\n");
  auto s = Load("Mine", IndividualList, &ini);
  const TRenderFrame& frame = s->Contents(TRenderSettings::KindHeader).frame1;
  EXPECT_EQ(frame.shadowAlpha, 0.5f);
  EXPECT_EQ(frame.shadowXOffset, 1.25f);
  EXPECT_EQ(frame.shadowYOffset, 1.0f);  // unreadable: the default
}

TEST_F(LayoutTest, TwoListTypesShareOneListsSection) {
  auto individuals = Load("Mine", IndividualList);
  auto families = Load("Mine", FamilyList);
  TIniFile ini;
  individuals->WriteLayout(ini, "Lists", "IndividualList");
  families->WriteLayout(ini, "Lists", "FamilyList");
  // The second save adds its own section and uses the first Lists section again. If it replaced
  // that section, the other list type would lose its fonts and frames.
  EXPECT_EQ(ini.SectionNames(), (std::vector<AnsiString>{"Lists", "IndividualList", "FamilyList"}));
  TIniFile reread = TIniFile::FromBytes(ini.ToBytes());
  EXPECT_EQ(Infos(Load("Mine", IndividualList, &reread)->Contents(TRenderSettings::KindIndi)),
            Infos(individuals->Contents(TRenderSettings::KindIndi)));
  EXPECT_EQ(Infos(Load("Mine", FamilyList, &reread)->Contents(TRenderSettings::KindPartnership)),
            Infos(families->Contents(TRenderSettings::KindPartnership)));
}

TEST_F(LayoutTest, TabPositionsSurviveASave) {
  auto toc = Load("Mine", TableOfContents);
  // Items count from 0 in the program and from 1 in the file, so item 1 is written as toc.2.
  ASSERT_EQ(toc->Contents(TRenderSettings::KindToc).GetItem(1)->tabPosition, 180.0f);
  TIniFile ini;
  toc->WriteLayout(ini, "Lists", "TableOfContents");
  EXPECT_EQ(ini.Find("TableOfContents", "toc.2.tab"), "180");
  // A line without a tab position writes no key for it.
  EXPECT_FALSE(ini.ValueExists("TableOfContents", "toc.1.tab"));
  auto back = Load("Mine", TableOfContents, &ini);
  EXPECT_EQ(back->Contents(TRenderSettings::KindToc).GetItem(1)->tabPosition, 180.0f);
  EXPECT_EQ(back->Contents(TRenderSettings::KindToc).GetItem(1)->alignment, AlignRightTab);
}

TEST_F(LayoutTest, ValuesAreKeptAsReadWithinTheirRanges) {
  // The section [Trees] holds what the tree charts share. The limits are tried within and below
  // their range, and only one of the line colours is given.
  TIniFile ini = Ini("[Trees]\nlimit.generations.perpage=8\nlimit.generations.ancestors=60\n"
                     "limit.generations.descendents=-4\nlines.radius=7\nlines.5.color=00ff00\n"
                     "[AncestorsTree]\noptions.generationheaders=1\noptions.familyframes=2\n");
  auto s = Load("Mine", AncestorsTree, &ini);
  EXPECT_EQ(s->limitGenerationsPerPage, 8);
  EXPECT_EQ(s->limitGenerationsAncestors, 60);
  EXPECT_EQ(s->limitGenerationsDescendents, 0);  // held to the range
  EXPECT_EQ(s->connector.cornerRadius, 7.0f);
  EXPECT_EQ(s->connector.LineColor(5), TLayoutColor::FromRRGGBB(0x00FF00));
  // Colour 6 has no key and keeps its default, so giving colour 5 does not affect the others.
  EXPECT_EQ(s->connector.LineColor(6), TLayoutColor::FromRRGGBB(0xFF0000));
  EXPECT_TRUE(s->optionGenerationHeaders);
  EXPECT_FALSE(s->optionFamilyFrames);  // only exactly 1 sets an option
  EXPECT_EQ(s->connector.shape, 4);
  // The shape has no key in the file and depends on the chart type: 4 for the tree and 2 for the
  // page, although both are read from the same file.
  EXPECT_EQ(Load("Mine", AncestorsPage, &ini)->connector.shape, 2);
  TIniFile out;
  s->WriteLayout(out, "Trees", "AncestorsTree");
  EXPECT_EQ(out.Find("Trees", "limit.generations.perpage"), "8");
  EXPECT_EQ(out.Find("Trees", "limit.generations.ancestors"), "60");
}

TEST_F(LayoutTest, ReadLayoutReplacesTheLayoutButKeepsPageValues) {
  TRenderSettings s(&context);
  // These values are set before a layout is read, to see which of them the reading replaces and
  // which it leaves alone.
  s.paperWidth = 210;
  s.outlineIndent = 7;
  s.overlap = 3;
  s.automaticMargins = true;
  s.connector.markerFlags = 3;
  s.Contents(TRenderSettings::KindIndi).displayName = "Person";
  s.ReadLayoutForChartType("Glow", AncestorsTree);
  EXPECT_EQ(s.paperWidth, 210);
  EXPECT_EQ(s.outlineIndent, 7);
  EXPECT_EQ(s.overlap, 3);
  // The margins are part of the layout, so the value set above is lost. Paper width, outline
  // indent and overlap are not and stay as they were.
  EXPECT_FALSE(s.automaticMargins);
  EXPECT_EQ(s.pageMarginLeft, 10.0);
  EXPECT_EQ(s.connector.markerFlags, 3);
  EXPECT_EQ(s.Contents(TRenderSettings::KindIndi).displayName, "Person");
}

TEST_F(LayoutTest, WindowsFileReadsAndKeepsItsOtherPartsWhenWritten) {
  WriteFile("Gr\xC3\xBCn.layout",
            "; made on Windows\n[LISTS]\nINDI.\"LASTNAME\".FONT.1.FACE=Times New Roman\n"
            "Indi.\"LASTNAME\".Font.1.Bold=1\nINDI.\"LASTNAME\".PREFIX.TEXT=\" \xA7 \"\n"
            "indi.frame.1.MARGIN.TOP=2\n\n[IndividualList]\nINDI.COUNT=1\nINDI.1.INFO=LASTNAME\n\n"
            "[Other]\n; kept\nkey=value\n",
            true);
  // The layout is asked for by its name in the program's one-byte text, while the file on disk has
  // its name in UTF-8. The name must be converted before the file can be found.
  auto s = Load("Gr\xFCn", IndividualList);
  const TRenderContent& line = Line(*s, TRenderSettings::KindIndi, 0);
  EXPECT_EQ(line.font1.Font().face, "Times New Roman");
  EXPECT_EQ(line.font1.Font().style, FontBold);
  // The blanks at both ends are part of the prefix. The quotes in the file protect them and are
  // not part of the value.
  EXPECT_EQ(line.prefix.text, " \xA7 ");
  EXPECT_EQ(s->Contents(TRenderSettings::KindIndi).frame1.GetMarginTop(), 2);

  // The line is no longer bold: the key written in another case must go on save.
  TIniFile ini = TIniFile::Load(folder / "Gr\xC3\xBCn.layout");
  // Clearing the style must delete a key, not just skip writing it, because the save goes into the
  // file that was loaded. A bold key left behind would make the line bold again.
  s->Contents(TRenderSettings::KindIndi).GetItem(0)->SetFontStyle(0, 0);
  s->WriteLayout(ini, "Lists", "IndividualList");
  const std::string bytes = ini.ToBytes();
  // The comments and the unknown section stay, since the save changes only its own keys. The line
  // ends stay in the Windows form.
  EXPECT_NE(bytes.find("; made on Windows\r\n"), std::string::npos);
  EXPECT_NE(bytes.find("[Other]\r\n; kept\r\nkey=value\r\n"), std::string::npos);
  EXPECT_FALSE(ini.ValueExists("Lists", "indi.\"LASTNAME\".font.1.bold"));
  auto back = Load("Mine", IndividualList, &ini);
  EXPECT_EQ(Line(*back, TRenderSettings::KindIndi, 0).font1.Font().style, 0);
  EXPECT_EQ(Line(*back, TRenderSettings::KindIndi, 0).prefix.text, " \xA7 ");
}

// A content line with a formula that the formula language cannot take is refused when the
// layout is read, with the layout's message; the boxes never parse it.
TEST_F(LayoutTest, FormulasTheLanguageCannotTakeAreRefusedWhenTheLayoutIsRead) {
  // The first two formulas nest very deeply, which could exhaust the stack of a recursive parser.
  // The third has no parentheses but 200000 additions, so a limit on parentheses alone would not
  // catch it.
  std::string parentheses = std::string(100000, '(') + "1" + std::string(100000, ')');
  std::string conditions;
  for (int i = 0; i < 50000; ++i) conditions += "IF(1,";
  conditions += "1" + std::string(50000, ')');
  std::string terms = "1";
  for (int i = 0; i < 200000; ++i) terms += "+1";
  std::string file = "[IndividualList]\nindi.count=4\n";
  const std::string formulas[] = {parentheses, conditions, terms, "1+2"};
  // The quotes around the formula are escaped as in a saved layout. The equals sign is left plain,
  // which a value may contain.
  for (int i = 0; i < 4; ++i) file += "indi." + std::to_string(i + 1) + ".info=\\\"=" + formulas[i] + "\\\"\n";
  WriteFile("Huge.layout", file);
  auto s = Load("Huge", IndividualList);
  // A refused formula leaves an empty line in its place, so the number of lines and the places of
  // the others do not change.
  EXPECT_EQ(Infos(s->Contents(TRenderSettings::KindIndi)), (std::vector<std::string>{"", "", "", "\"=1+2\""}));
  EXPECT_TRUE(LogHas("layout \"Huge\": the formula ((((")) << (log.empty() ? "" : log.front());
  EXPECT_TRUE(LogHas("IF(1,IF(1,"));
  EXPECT_TRUE(LogHas("is refused: expression is too complex"));
  // There is one message for each refused formula and none for the good one.
  EXPECT_EQ(log.size(), 3u);
  // The boxes evaluate the parse made when the layout was read.
  const TRenderContents& persons = s->Contents(TRenderSettings::KindIndi);
  // The count is taken after loading. If it is the same after the evaluation, the stored parse was
  // used.
  const std::size_t parsed = FormulaParseCount();
  EXPECT_EQ(EvaluateContentInfo(*persons.GetItem(3), nullptr, persons.GetItem(3)->info, persons.Formulas()), "3");
  EXPECT_EQ(FormulaParseCount(), parsed);
}

TEST_F(LayoutTest, NamesDifferingInCaseFindTheFile) {
  // The name and the ending both differ in case from what is asked for, so the file must be found
  // even where the file system tells them apart.
  WriteFile("MyLayout.LAYOUT", "[IndividualList]\nindi.count=1\nindi.1.info=\\\"found\\\"\n");
  auto s = Load("mylayout", IndividualList);
  EXPECT_EQ(Infos(s->Contents(TRenderSettings::KindIndi)), (std::vector<std::string>{"\"found\""}));
}

TEST_F(LayoutTest, RefusedNamesReadNothingFromDisk) {
  std::filesystem::create_directories(folder / "inner");
  // The layouts folder is now one level further down, so "../x" would lead out of it.
  context.layoutsFolder = folder / "inner";
  WriteFile("x.layout", "[IndividualList]\nindi.count=1\nindi.1.info=\"outside\"\n");
  WriteFile("..layout", "[IndividualList]\nindi.count=1\nindi.1.info=\"outside\"\n");
  // A refused name gives the standard layout. The comparison covers the whole dump, so a single
  // line from a file outside would show.
  const std::string standard = DumpRenderSettings(*Load("Standard", IndividualList));
  for (const char* name : {"../x", "a/b", "a\\b", "..", "."}) {
    // The log is emptied for each name, or the message for the first would let all the later ones
    // pass.
    log.clear();
    EXPECT_EQ(DumpRenderSettings(*Load(name, IndividualList)), standard) << name;
    EXPECT_TRUE(LogHas("not a file name")) << name;
  }
}

TEST_F(LayoutTest, HugeCountsMakeNoMoreLinesThanKeys) {
  // The counts in a file are not to be relied on. The number of lines made is bounded by the keys
  // that are there, so two billion costs neither the time nor the memory for that many lines.
  TIniFile ini = Ini("[Lists]\nx=1\n[IndividualList]\nindi.count=2000000000\nindi.1.info=LASTNAME\n"
                     "sort.count=2000000000\nsort.1.info=A\nevent.count=-5\n");
  const auto start = std::chrono::steady_clock::now();
  auto s = Load("Mine", IndividualList, &ini);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  EXPECT_LE(s->Contents(TRenderSettings::KindIndi).Count(), 6u);
  EXPECT_EQ(s->Contents(TRenderSettings::KindIndi).GetItem(0)->info, "LASTNAME");
  // A negative count is read as none.
  EXPECT_EQ(s->Contents(TRenderSettings::KindEvent).Count(), 0u);
  EXPECT_EQ(s->sortList.Count(), 1u);
}

TEST_F(LayoutTest, BinaryFileReadsAsBuiltIn) {
  std::string bytes;
  // The bytes look random but are the same in each run. The factor is odd, so every 256 steps
  // yield each byte value once, including zero bytes and line breaks.
  for (int i = 0; i < 4096; ++i) bytes += static_cast<char>((i * 7919) % 256);
  WriteFile("noise.layout", bytes);
  auto s = Load("noise", FamilyList);
  EXPECT_EQ(DumpRenderSettings(*s), DumpRenderSettings(*Load("Standard", FamilyList)));
}

TEST_F(LayoutTest, PicturesThatCannotBeHadLeaveFramesEmptyWithALogLine) {
  // The fake reader is told its answer for each path, so what the files contain does not matter.
  // They only have to exist, because a missing file gets a message of its own.
  WriteFile("damaged.jpg", "\xFF\xD8 not really");
  WriteFile("unknown.xyz", "???");
  WriteFile("good.png", "png");
  pictures.Fail(folder / "damaged.jpg", "Premature end of JPEG file");
  pictures.Fail(folder / "unknown.xyz", "Unsupported image format");
  pictures.Answer(folder / "good.png", TPicture::FromBitmap(Bitmap(4, 4, PixelFormat::Argb32)));
  TIniFile ini = Ini(
      "[Trees]\n"
      "indi.frame.1.margin.top=1\nindi.frame.1.picture.filename=damaged.jpg\n"
      "indi.frame.2.margin.top=1\nindi.frame.2.picture.filename=unknown.xyz\n"
      "indi.frame.3.margin.top=1\nindi.frame.3.picture.filename=missing.bmp\n"
      "header.frame.1.margin.top=1\nheader.frame.1.picture.filename=*NOSUCH\n"
      "footer.frame.1.margin.top=1\nfooter.frame.1.picture.filename=sub\\good.png\n"
      "background.frame.1.margin.top=1\nbackground.frame.1.picture.filename=good.png\n"
      "partnership.frame.1.margin.top=1\npartnership.frame.1.picture.filename=*cframe05\n"
      "[AncestorsTree]\n");
  std::unique_ptr<TRenderSettings> s;
  // A picture that cannot be read must not stop the layout from loading.
  EXPECT_NO_THROW(s = Load("Mine", AncestorsTree, &ini));
  const TRenderContents& indi = s->Contents(TRenderSettings::KindIndi);
  for (int n = 1; n <= 3; ++n) {
    // The frame still says that it has a picture although that picture is empty, so the setting
    // itself is not lost.
    EXPECT_TRUE(indi.Frame(n)->hasPicture);
    EXPECT_TRUE(indi.Frame(n)->Picture().IsEmpty()) << n;
  }
  EXPECT_TRUE(s->Contents(TRenderSettings::KindHeader).frame1.Picture().IsEmpty());
  EXPECT_TRUE(s->Contents(TRenderSettings::KindFooter).frame1.Picture().IsEmpty());
  EXPECT_TRUE(LogHas("\"damaged.jpg\": Premature end of JPEG file"));
  EXPECT_TRUE(LogHas("\"unknown.xyz\": Unsupported image format"));
  EXPECT_TRUE(LogHas("\"missing.bmp\": the file does not exist"));
  EXPECT_TRUE(LogHas("\"*NOSUCH\": not among the built-in frame pictures"));
  // "\" reads as "/" and relative names are in the layouts folder.
  EXPECT_TRUE(LogHas("\"sub\\good.png\": the file does not exist"));
  EXPECT_TRUE(s->Contents(TRenderSettings::KindBackground).frame1.Picture().IsBitmap());
  // A name that begins with an asterisk means a built-in picture, which is a vector drawing and
  // does not come from the folder.
  EXPECT_TRUE(s->Contents(TRenderSettings::KindPartnership).frame1.Picture().IsVector());
  // Only the picture that was read from a file is in the cache. Neither the failed ones nor the
  // built-in one leave an entry.
  EXPECT_EQ(cache.Names(), (std::vector<AnsiString>{"good.png"}));
}

TEST_F(LayoutTest, CachedPicturesAreNotReadAgain) {
  WriteFile("a.png", "png");
  pictures.Answer(folder / "a.png", TPicture::FromBitmap(Bitmap(2, 2, PixelFormat::Argb32)));
  TRenderFrame first(&context), second(&context);
  first.SetPictureFileName("a.png");
  second.SetPictureFileName("A.PNG");  // names compare without regard to case
  EXPECT_EQ(pictures.opened.size(), 1u);
  // Both frames use one copy of the picture data, so a layout that names a picture many times
  // holds it once.
  EXPECT_TRUE(second.Picture().SharesDataWith(first.Picture()));
}
