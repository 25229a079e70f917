// The content presets: their lines per chart type against a reviewed golden text, the edge
// cases spelled out, and the presets applied on a chart window of the test family.
#include "chartwindow/Graph.h"
#include "chartwindow/Graph_Presets.h"

#include "app/Questions.h"
#include "chart/ChartTypes.h"
#include "chart/ChartWindowCalls.h"
#include "model/IniFile.h"
#include "chart/GraphRep.h"
#include "chart/RenderContent.h"
#include "tests/chartwindow/ChartWindowTestSupport.h"
#include "tests/model_qt/QtTestApplication.h"

#include <QMenu>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

// DumpPresetLines works on a content kind and not on bare lines, so the lines are moved into a
// scratch person kind first. Partnership, header and footer presets go through the same kind,
// which keeps the text in one format.
std::string Dump(TPresetLines lines) {
  TRenderContents contents(ContentIndividual, true);
  ReplaceContentLines(contents, std::move(lines));
  return DumpPresetLines(contents);
}

// Only the paths (a break as "break"), one per line.
std::string Paths(TPresetLines lines) {
  std::string out;
  // A line break that carries a path, such as PICTURES[1].<NEWLINE>, prints that path; just a
  // break without one becomes "break".
  for (const auto& line : lines) out += (line->newline && line->info.empty() ? std::string("break") : line->info) + "\n";
  return out;
}

// Builds the whole golden text: nine chart rows with five person and four partnership presets
// each, then four headers and three footers, 88 sections in all. The order of the rows is part of
// the text, so moving a row changes the comparison.
std::string AllPresets() {
  std::string out;
  const std::pair<int, const char*> rows[] = {{1, "AncestorsTree"},         {6, "AncestorsPage"},
                                              {10, "IndividualList"},       {19, "FamilyGroupList"},
                                              {18, "IndividualGroupList"},  {21, "BirthdayList"},
                                              {9, "DescendentList"},        {16, "IndiPages"},
                                              {0, "book"}};
  const char* persons[] = {"STANDARD", "OCCUPATION", "PHOTO", "EXTENDED", "COMPLETE"};
  const char* partnerships[] = {"STANDARD", "PHOTO", "EXTENDED", "COMPLETE"};
  for (const auto& [type, name] : rows) {
    // The index is cast to the preset type, so the name arrays have to follow the order of its
    // values, or a section would stand under the wrong heading.
    for (int i = 0; i < 5; ++i)
      out += std::string("== ") + name + " person " + persons[i] + "\n" +
             Dump(PersonPresetLines(type, static_cast<TPersonPreset>(i)));
    for (int i = 0; i < 4; ++i)
      out += std::string("== ") + name + " partnership " + partnerships[i] + "\n" +
             Dump(PartnershipPresetLines(type, static_cast<TPartnershipPreset>(i)));
  }
  const char* headers[] = {"STANDARD", "USERTITLE", "SUBM", "COMPLETE"};
  for (int i = 0; i < 4; ++i)
    out += std::string("== header ") + headers[i] + "\n" + Dump(HeaderPresetLines(static_cast<THeaderPreset>(i), "My Title"));
  const char* footers[] = {"STANDARD", "USERTITLE", "EXTENDED"};
  for (int i = 0; i < 3; ++i)
    out += std::string("== footer ") + footers[i] + "\n" + Dump(FooterPresetLines(static_cast<TFooterPreset>(i), "Foot"));
  return out;
}

TEST(ContentPresets, LinesMatchTheGoldenText) {
  // Presets carry words of the loaded language, such as the prefix "Father: ", so the language has
  // to be set before any lines are made.
  LoadLanguageFile(LanguageEnglish, {});
  const std::string golden = std::string(ZELM_SOURCE_DIR) + "/tests/chartwindow/data/presets.golden";
  const std::string actual = AllPresets();
  // With the variable set, the golden file is rewritten and then compared with itself, so such a
  // run proves nothing about the presets. The temporary stream closes at the end of this
  // statement, before the file is opened for reading. Binary mode keeps line ends and single bytes
  // above 127 as they are.
  if (std::getenv("ZELM_WRITE_GOLDEN")) std::ofstream(golden, std::ios::binary) << actual;
  std::ifstream in(golden, std::ios::binary);
  ASSERT_TRUE(in) << golden;
  std::stringstream expected;
  expected << in.rdbuf();
  EXPECT_EQ(actual, expected.str());
}

TEST(ContentPresets, EdgeCases) {
  LoadLanguageFile(LanguageEnglish, {});
  const std::string birth = "BIRT.\"*\"\nBIRT.DATE\nBIRT.LOCATION\n";
  // The sign is the single byte 0x86 and not a UTF-8 sequence. The hex escape ends at the
  // backslash that follows, so it takes in no further characters.
  const std::string death = "DEAT.\"\x86\"\nDEAT.DATE\nDEAT.LOCATION\n";
  const std::string burial = "BURI.\"o\"\nBURI.DATE\nBURI.LOCATION\n";
  const std::string christening = "CHR.\"~\"\nCHR.DATE\nCHR.LOCATION\n";
  EXPECT_EQ(Paths(PersonPresetLines(10, TPersonPreset::Standard)), "LASTNAME\nFIRSTNAMES\n" + birth + death);
  for (const auto& line : PersonPresetLines(10, TPersonPreset::Standard)) EXPECT_EQ(line->alignment, AlignLeft);
  EXPECT_EQ(Paths(PersonPresetLines(1, TPersonPreset::Standard)),
            "FIRSTNAMES\nbreak\nLASTNAME\nbreak\n" + birth + "break\n" + death);
  for (const auto& line : PersonPresetLines(1, TPersonPreset::Standard)) {
    // In a tree the text lines are centred, but the breaks between them keep the left alignment.
    EXPECT_EQ(line->alignment, line->newline ? AlignLeft : AlignCentred) << line->info;
    EXPECT_TRUE(line->HasSexFonts());
  }
  // Paths takes its lines by value, so the preset is made a second time for the comparison and
  // this copy stays whole for the checks below it.
  TPresetLines familyBook = PersonPresetLines(19, TPersonPreset::Extended);
  EXPECT_EQ(Paths(PersonPresetLines(19, TPersonPreset::Extended)),
            "INDI_NO\nFIRSTNAMES\nLASTNAME\n" + birth + "break\n" + christening + "break\n" + death + "break\n" +
                burial + "MARRIAGES[ALL].FAM_NO\n");
  const TRenderContent& number = *familyBook.back();
  EXPECT_EQ(number.prefix, (TRenderPrefix{true, "\xD8", "Wingdings"}));
  // The burial is followed by its date, its place and the family number, so its sign is the fourth
  // line from the end. The assertion on the path guards this count.
  const TRenderContent& cross = *familyBook[familyBook.size() - 4];
  ASSERT_EQ(cross.info, "BURI.\"o\"");
  for (int n = 1; n <= 3; ++n) EXPECT_EQ(cross.Font(n)->Font().face, "Wingdings");

  TPresetLines photo = PersonPresetLines(1, TPersonPreset::Photo);
  ASSERT_GE(photo.size(), 2u);
  EXPECT_EQ(photo[0]->info, "PICTURES[1].PICTURE");
  // A picture has no text that could differ by sex, so its line is made with one font; the
  // read-back test has to allow for this.
  EXPECT_FALSE(photo[0]->HasSexFonts());
  ASSERT_TRUE(photo[0]->ownFrame);
  EXPECT_EQ(photo[0]->ownFrame->widthMode, 2);
  EXPECT_EQ(photo[0]->ownFrame->width, 40);
  EXPECT_EQ(photo[0]->ownFrame->height, 40);
  // The break after the picture carries the picture's path as well, unlike the plain breaks, whose
  // path is empty.
  EXPECT_EQ(photo[1]->info, "PICTURES[1].<NEWLINE>");
  EXPECT_TRUE(photo[1]->newline);

  // The book's own row: centred, no breaks, no lines of a chart kind.
  EXPECT_EQ(Paths(PersonPresetLines(0, TPersonPreset::Standard)), "FIRSTNAMES\nLASTNAME\n" + birth + death);
  // The prefixes keep their trailing blanks.
  TPresetLines group = PersonPresetLines(18, TPersonPreset::Standard);
  EXPECT_EQ(group[3]->prefix.text, "Father: ");
  TPresetLines sheet = PersonPresetLines(16, TPersonPreset::Standard);
  EXPECT_EQ(sheet[5]->info, "EVENTS[ALL].LOCATION");
  EXPECT_EQ(sheet[5]->prefix.text, "in ");
  // The custom header: the answer as a literal, 18 points, bold.
  TPresetLines title = HeaderPresetLines(THeaderPreset::UserTitle, "Our \"Family\"");
  // The answer is wrapped in one pair of quotes and its own quotes stay unescaped, so a reader of
  // the path has to go by the outermost pair.
  EXPECT_EQ(title[0]->info, "\"Our \"Family\"\"");
  EXPECT_EQ(title[0]->Font(1)->Font().size, 18);
}

// Every preset read back from a layout file as it was made (a break without a path reads
// back with caption number 8218, which captions it the same).
TEST(ContentPresets, LinesReadBackFromALayoutFileAsMade) {
  LoadLanguageFile(LanguageEnglish, {});
  TLayoutContext context;
  // The folder does not exist, so layouts stored on the machine cannot change the result;
  // "Standard" must be readable without it.
  context.layoutsFolder = "/nonexistent/zelm-layouts";
  context.log = [](AnsiView) {};
  // A layout file reads every person line with fonts for all three sexes; the picture line
  // is made with one.
  auto normalised = [](std::string text) {
    // The searched text is 16 characters long, and the replacement does not contain it, so the
    // loop comes to an end.
    for (std::size_t at; (at = text.find("break [8218 0 0]")) != std::string::npos;) text.replace(at, 16, "break [0 0 0]");
    // Removes fonts 2 and 3 in front of a frame: 34 characters, counted with the leading blank and
    // the word "frame", which is put back.
    for (std::size_t at; (at = text.find(" font2 Arial 9 font3 Arial 9 frame")) != std::string::npos;)
      text.replace(at, 34, " frame");
    return text;
  };
  // Yields the first pair of lines that differ, for the failure message. When one text is the
  // beginning of the other, no pair differs and the lengths are reported instead.
  auto firstDifference = [](const std::string& a, const std::string& b) {
    std::istringstream x(a), y(b);
    std::string left, right;
    while (std::getline(x, left) && std::getline(y, right))
      if (left != right) return left + "\n  against\n" + right;
    return std::string("(lengths differ)");
  };
  using K = TRenderSettings;
  for (int chartType : {1, 6, 10, 16, 18, 19, 21}) {
    const TChartTypeRow& row = ChartTypeRow(chartType);
    for (int preset = 0; preset < 5; ++preset) {
      TRenderSettings made(&context);
      ASSERT_TRUE(made.ReadLayoutForChartType("Standard", chartType));
      ReplaceContentLines(made.Contents(K::KindIndi), PersonPresetLines(chartType, static_cast<TPersonPreset>(preset)));
      ReplaceContentLines(made.Contents(K::KindPartnership),
                          PartnershipPresetLines(chartType, static_cast<TPartnershipPreset>(preset % 4)));
      ReplaceContentLines(made.Contents(K::KindHeader),
                          HeaderPresetLines(static_cast<THeaderPreset>(preset % 4), "A \"quoted\" = title"));
      ReplaceContentLines(made.Contents(K::KindFooter), FooterPresetLines(static_cast<TFooterPreset>(preset % 3), "Foot"));
      TIniFile file;
      made.WriteLayout(file, row.family, row.sectionKey);
      TRenderSettings back(&context);
      // Family and section key must be those used for writing, or the lines would be looked up in
      // other sections.
      ASSERT_TRUE(back.ReadLayout("Mine", row.family, &file, row.sectionKey));
      // The read-back side alone is normalised, since reading is what adds the caption number and
      // the two extra fonts.
      for (std::size_t kind : {K::KindIndi, K::KindPartnership, K::KindHeader, K::KindFooter})
        EXPECT_EQ(normalised(DumpPresetLines(back.Contents(kind))), DumpPresetLines(made.Contents(kind)))
            << chartType << " " << preset << " " << kind;
      // Once read back, the layout writes the same bytes each time.
      TIniFile again;
      // The comparison starts with the second file, because the first reading may still fill in
      // values that the made layout did not have. From then on writing and reading must change
      // nothing.
      back.WriteLayout(again, row.family, row.sectionKey);
      TRenderSettings backAgain(&context);
      ASSERT_TRUE(backAgain.ReadLayout("Mine", row.family, &again, row.sectionKey));
      TIniFile third;
      backAgain.WriteLayout(third, row.family, row.sectionKey);
      const std::string first = again.ToBytes(), second = third.ToBytes();
      EXPECT_TRUE(first == second) << chartType << " " << preset << ": " << firstDifference(first, second);
    }
  }
}

TEST(ContentPresets, MenuByContentKind) {
  TRenderSettings layout;
  using K = TRenderSettings;
  const std::pair<std::size_t, TPresetMenu> cases[] = {
      {K::KindIndi, TPresetMenu::Persons},       {K::KindIndi2, TPresetMenu::Persons},
      {K::KindPartnership, TPresetMenu::Partnership}, {K::KindHeader, TPresetMenu::Header},
      {K::KindFooter, TPresetMenu::Footer},      {K::KindLocation, TPresetMenu::Default},
      {K::KindSubheader3, TPresetMenu::Default}, {K::KindBackground, TPresetMenu::Default},
      {K::KindToc, TPresetMenu::None},           {K::KindUser, TPresetMenu::None},
  };
  for (const auto& [kind, menu] : cases) EXPECT_EQ(PresetMenuFor(layout, &layout.Contents(kind)), menu) << kind;
  TRenderSettings other;
  // The contents are matched by identity and not by kind: the persons of another layout get no
  // menu, although the same kind of this layout has one.
  EXPECT_EQ(PresetMenuFor(layout, &other.Contents(K::KindIndi)), TPresetMenu::None);
  EXPECT_EQ(PresetMenuFor(layout, nullptr), TPresetMenu::None);
}

class GraphPresetsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Qt widgets can be created only after the application object exists, so this comes before any
    // form.
    TestApplication();
    SetQuestions(&questions);
  }
  void TearDown() override {
    // The window goes first, while the scripted questions are still installed, so nothing it does
    // on closing meets a missing question handler.
    form.reset();
    SetQuestions(nullptr);
  }
  // Puts a chart of person 1 into a new window, initialises it and ends the busy state, in this
  // order. A second call replaces the earlier window, so references taken from it no longer hold.
  TGraphForm& Open(int chartType) {
    form = std::make_unique<TGraphForm>();
    form->SetOutput(family.Make(chartType, family.Person(1)), false);
    form->InitChart();
    form->SetBusy(false);
    return *form;
  }
  TChartWindowFamily family;
  TScriptedQuestions questions;
  // Declared last, and so destroyed before the family whose persons its chart shows.
  std::unique_ptr<TGraphForm> form;
};

TEST_F(GraphPresetsTest, APresetReplacesTheSelectedBoxesLines) {
  TGraphForm& window = Open(10);
  TRenderSettings& layout = *window.Output()->Layout();
  window.SelectFramesByKind("indi", false);
  ASSERT_EQ(window.Selection().CurrentContents, &layout.Contents(TRenderSettings::KindIndi));
  // Fonts of the old lines selected, and the mouse over a line.
  ASSERT_FALSE(window.Selection().SelectedFonts.empty());
  const auto before = NavigableReps(*window.Output(), 1);
  ASSERT_FALSE(before.empty());
  // Both hover fields are set to things the preset is about to replace. The line pointer would
  // dangle after that, so the window has to reset it.
  window.HoverRep = before.front();
  window.HoverContent = layout.Contents(TRenderSettings::KindIndi).GetItem(0);
  QMenu menu;
  window.FillContentPresetsMenu(menu);
  EXPECT_EQ(menu.objectName(), "PersonsContentPresets");
  ASSERT_EQ(menu.actions().size(), 7);
  EXPECT_EQ(menu.actions().back()->text(), "Edit Field List");
  window.ApplyContentPreset(static_cast<int>(TPresetMenu::Persons), static_cast<int>(TPersonPreset::Occupation));
  // The expected text is made from the preset itself in a fresh kind, so the test holds when the
  // preset's lines are changed.
  EXPECT_EQ(DumpPresetLines(layout.Contents(TRenderSettings::KindIndi)),
            [] {
              TRenderContents contents(ContentIndividual, true);
              ReplaceContentLines(contents, PersonPresetLines(10, TPersonPreset::Occupation));
              return DumpPresetLines(contents);
            }());
  EXPECT_TRUE(window.Output()->layoutModified);
  // The selected fonts belonged to the lines just removed, so the selection must not keep them.
  EXPECT_TRUE(window.Selection().SelectedFonts.empty());
  EXPECT_EQ(window.HoverContent, nullptr);
  EXPECT_FALSE(NavigableReps(*window.Output(), 1).empty());
  // Painting the window once more walks the new lines and would run into a pointer left over from
  // the old ones.
  window.grab();
}

// The "Complete" preset in a tree lists the events one per line: events without attendants,
// notes or sources add no empty lines, and none stands between the name and the events.
TEST_F(GraphPresetsTest, TheCompletePresetLeavesNoEmptyLinesBetweenEvents) {
  TGraphForm& window = Open(1);
  TRenderSettings& layout = *window.Output()->Layout();
  window.SelectFramesByKind("indi", false);
  window.ApplyContentPreset(static_cast<int>(TPresetMenu::Persons), static_cast<int>(TPersonPreset::Complete));
  window.grab();
  int boxesWithEvents = 0;
  for (TRep* rep : NavigableReps(*window.Output(), 1)) {
    auto* person = dynamic_cast<TIndiRep*>(rep);
    // Boxes of other kinds follow other presets, and a box without a render list has nothing to
    // count.
    if (!person || rep->contents != &layout.Contents(TRenderSettings::KindIndi) || !rep->RenderList()) continue;
    const TRenderList& runs = *rep->RenderList();
    int lines = 0, events = 0;
    for (std::size_t i = 0; i < runs.Count(); ++i) {
      const TRenderListEntry& run = *runs.GetItem(i);
      if (run.startsLine) ++lines;
      const bool empty = run.text.empty();
      const bool nextEmpty = i + 1 < runs.Count() && runs.GetItem(i + 1)->text.empty();
      // One empty run is allowed, as is one that stays on its line. What must not occur is an
      // empty run followed by another empty one that opens a line, since that shows as a blank
      // line.
      EXPECT_FALSE(empty && nextEmpty && runs.GetItem(i + 1)->startsLine)
          << person->Individual()->GetListName() << ": an empty line after run " << i;
    }
    // The comparison binds tighter than the addition, so each event with a year or a place adds
    // one.
    for (const TEvent* event : person->Individual()->events) events += event->date.year != 0 || !event->place.empty();
    if (events > 0) ++boxesWithEvents;
    // At most two lines more than events: a person with three events may fill five lines.
    EXPECT_LE(lines, static_cast<int>(person->Individual()->events.Count()) + 2);
  }
  // Without a box that has events, the loop above would pass without having tested anything.
  EXPECT_GT(boxesWithEvents, 0);
}

TEST_F(GraphPresetsTest, ACustomTitleAnsweredNoChangesNothing) {
  TGraphForm& window = Open(1);
  TRenderContents& header = window.Output()->Layout()->Contents(TRenderSettings::KindHeader);
  // A preset is applied to the selected kind, so the header has to be selected first; the
  // selection also serves the second attempt.
  window.Selection().SelectContents(&header, false);
  const std::string before = DumpPresetLines(header);
  // An answer without a value stands for a declined question. The question must still have been
  // asked, but lines and modified mark stay as they were.
  questions.textAnswers.push_back(std::nullopt);
  window.ApplyContentPreset(static_cast<int>(TPresetMenu::Header), static_cast<int>(THeaderPreset::UserTitle));
  ASSERT_EQ(questions.asked.size(), 1u);
  EXPECT_EQ(questions.asked.back().textNumber, 8571);
  EXPECT_EQ(DumpPresetLines(header), before);
  EXPECT_FALSE(window.Output()->layoutModified);
  questions.textAnswers.push_back(QStringLiteral("Roth"));
  window.ApplyContentPreset(static_cast<int>(TPresetMenu::Header), static_cast<int>(THeaderPreset::UserTitle));
  ASSERT_EQ(header.Count(), 1u);
  EXPECT_EQ(header.GetItem(0)->info, "\"Roth\"");
  EXPECT_TRUE(window.Output()->layoutModified);
}

}  // namespace
