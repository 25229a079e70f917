/*
 * Checks the parts of a chart window that depend on a layout's content kinds: their names, the
 * selection of frames and fonts, the values shown for what is selected, and the print options per
 * chart type. Boxes refer to contents of a layout, and clicks, rubber bands and whole-kind choices
 * turn these into selected frames and fonts. A selected object is listed in the selection and
 * flagged on itself, so both have to change together. The lists and summaries are then derived
 * from the selection, where the first kind chosen is the current one.
 */
#include "chartwindow/GraphSelection.h"

#include "chart/GraphBook.h"
#include "chart/RenderContent.h"
#include "chart/GraphRep.h"
#include "tests/chartwindow/ChartWindowTestSupport.h"

#include <gtest/gtest.h>

namespace {

using K = TRenderSettings;

// ---- Content-kind names and name tabs

TEST(ContentKindNames, ByChartType) {
  LoadLanguageFile(LanguageEnglish, {});
  struct Case {
    int chartType;
    const char* indi2;
  } cases[] = {{1, "Persons (2)"}, {6, "Last Column"}, {8, "Partner"}, {16, "Partner+Children"},
               {17, "Children"},   {18, "Children"},   {19, "Children"}, {20, "Persons (2)"}};
  // Of the names checked here, just that of the second person kind varies with the chart type:
  // type 6 calls it "Last Column", type 8 "Partner". The others must come out the same in each
  // round.
  for (const Case& c : cases) {
    TRenderSettings layout;
    SetContentKindNames(layout, c.chartType);
    EXPECT_EQ(layout.Contents(K::KindIndi2).displayName, c.indi2) << c.chartType;
    EXPECT_EQ(layout.Contents(K::KindIndi).displayName, "Persons");
    EXPECT_EQ(layout.Contents(K::KindPartnership).displayName, "Partnerships");
    EXPECT_EQ(layout.Contents(K::KindEvent).displayName, "");
    EXPECT_EQ(layout.Contents(K::KindHeader).displayName, "Page Header");
    EXPECT_EQ(layout.Contents(K::KindSubheader).displayName, "Subheader");
    EXPECT_EQ(layout.Contents(K::KindSubheader3).displayName, "Subheader 3");
    EXPECT_EQ(layout.Contents(K::KindFooter).displayName, "Page Footer");
    EXPECT_EQ(layout.Contents(K::KindSource).displayName, "Source");
    EXPECT_EQ(layout.Contents(K::KindLocation).displayName, "Location");
    EXPECT_EQ(layout.Contents(K::KindTask).displayName, "Task");
    EXPECT_EQ(layout.Contents(K::KindBackground).displayName, "Background");
    EXPECT_EQ(layout.Contents(K::KindToc).displayName, "Table of Contents Entry");
    EXPECT_EQ(layout.Contents(K::KindUser).displayName, "User-Defined");
  }
}

// The panels call the events, which have no name of their own, "Events" in the language.
TEST(ContentKindNames, ThePanelsCaptionTheEventsInTheLanguage) {
  TRenderSettings layout;
  for (const auto& [language, events] : {std::pair{LanguageEnglish, "Events"}, {LanguageGerman, "Ereignisse"}}) {
    LoadLanguageFile(language, {});
    // The names are stored as text in the layout, so they have to be set again after each change
    // of language.
    SetContentKindNames(layout, 11);
    EXPECT_EQ(ContentKindCaption(layout.Contents(K::KindEvent), K::KindEvent, "event"), events);
    EXPECT_EQ(ContentKindCaption(layout.Contents(K::KindIndi), K::KindIndi, "indi"),
              layout.Contents(K::KindIndi).displayName);
  }
  // The language is shared by the whole test program, so it is put back for the tests that follow.
  LoadLanguageFile(LanguageEnglish, {});
}

TEST(ContentKindNames, NameTabsOfAnOutputAndOfEveryBookSection) {
  TChartWindowFamily family;
  // Types 6 and 7 lie on either side of the limit: up to 6 the persons and partnerships have their
  // name above, from 7 on they do not.
  for (int type : {1, 5, 6, 7, 12}) {
    auto output = family.Make(type, family.Person(1));
    ASSERT_TRUE(output);
    NameContentKinds(*output);
    const bool tree = type <= 6;
    TRenderSettings& layout = *output->Layout();
    EXPECT_EQ(layout.Contents(K::KindIndi).captionAbove, tree) << type;
    EXPECT_EQ(layout.Contents(K::KindPartnership).captionAbove, tree) << type;
    EXPECT_TRUE(layout.Contents(K::KindHeader).captionAbove);
    EXPECT_TRUE(layout.Contents(K::KindFooter).captionAbove);
    EXPECT_FALSE(layout.Contents(K::KindBackground).captionAbove);
    // The second person kind gets no tab even in a tree, where the first one has it.
    EXPECT_FALSE(layout.Contents(K::KindIndi2).captionAbove);
  }
  auto book = std::make_shared<TGraphBook>();
  // Each section has its own layout. Types 6 and 8 differ both in the name of the second person
  // kind and in the tabs, so a section named by its neighbour's type would show.
  book->sections.Add(family.Make(6, family.Person(1)));
  book->sections.Add(family.Make(8, family.Person(4)));
  NameContentKinds(*book);
  TRenderSettings& first = *book->sections.GetItem(0)->Layout();
  TRenderSettings& second = *book->sections.GetItem(1)->Layout();
  EXPECT_EQ(first.Contents(K::KindIndi2).displayName, "Last Column");
  EXPECT_TRUE(first.Contents(K::KindIndi).captionAbove);
  EXPECT_EQ(second.Contents(K::KindIndi2).displayName, "Partner");
  EXPECT_FALSE(second.Contents(K::KindIndi).captionAbove);
}

// ---- The selection

class SelectionTest : public ::testing::Test {
 protected:
  // Prepares one tree layout with boxes for a man, a woman and a person of unknown sex, whose
  // frames and fonts are numbers 1, 2 and 3. All three boxes share the person kind, so a mark set
  // through one of them is seen through the others.
  void SetUp() override {
    layout.ReadLayoutForChartType("Standard", 1);
    SetContentKindNames(layout, 1);
    indi = &layout.Contents(K::KindIndi);
    // The rules below tell the sexes apart, which needs three separate frames and lines to select.
    ASSERT_TRUE(indi->HasSexFrames());
    ASSERT_GE(indi->Count(), 2u);
    man = std::make_unique<TIndiRep>(family.Person(2), indi, nullptr, nullptr, 0);
    woman = std::make_unique<TIndiRep>(family.Person(1), indi, nullptr, nullptr, 0);
    unknown = std::make_unique<TIndiRep>(family.Person(7), indi, nullptr, nullptr, 0);
    header = std::make_unique<TFakeRep>(&layout.Contents(K::KindHeader), 0, 0, 10, 10);
    background = std::make_unique<TFakeRep>(&layout.Contents(K::KindBackground), 0, 0, 10, 10);
    changes = 0;
    selection.onChange = [this] { ++changes; };
  }
  // Which of the person kind's frames are selected, "1-3" style: "1", "123", "".
  std::string Frames() const {
    std::string out;
    for (int n = 1; n <= 3; ++n)
      if (selection.IsSelected(indi->Frame(n))) out += char('0' + n);
    return out;
  }
  // Which fonts of line `index` are selected.
  std::string Fonts(std::size_t index) {
    std::string out;
    for (int n = 1; n <= 3; ++n)
      if (selection.IsSelected(indi->GetItem(index)->Font(n))) out += char('0' + n);
    return out;
  }
  // Finds a line that has a path and no frame of its own. A line with its own frame selects that
  // frame instead of the box's, and a break has no path, so neither would show the ordinary rules.
  TRenderContent* FirstPlainLine() {
    for (std::size_t i = 0; i < indi->Count(); ++i)
      if (!indi->GetItem(i)->ownFrame && !indi->GetItem(i)->info.empty()) return indi->GetItem(i);
    return nullptr;
  }
  // Returns 0 for a line that is not found too, so it may be asked just for lines of this kind.
  std::size_t IndexOf(const TRenderContent* line) {
    for (std::size_t i = 0; i < indi->Count(); ++i)
      if (indi->GetItem(i) == line) return i;
    return 0;
  }

  TChartWindowFamily family;
  TRenderSettings layout;
  TRenderContents* indi = nullptr;
  std::unique_ptr<TIndiRep> man, woman, unknown;
  std::unique_ptr<TFakeRep> header, background;
  TGraphSelection selection;
  int changes = 0;
};

TEST_F(SelectionTest, SelectRepPartRules) {
  TRenderContent* line = FirstPlainLine();
  ASSERT_TRUE(line);
  const std::size_t index = IndexOf(line);
  struct Case {
    const char* what;
    TRep* rep;
    bool withLine;
    bool allSexes;
    bool add;
    std::string frames, lineFonts;
  };
  // The digits name the frames and fonts expected: "2" is the woman's, "123" all three. With Ctrl
  // a click on a line marks the fonts alone and leaves the frames out, so that several lines can
  // be gathered without their boxes.
  const Case cases[] = {
      // rule 2: a line of a person, Select-Mode: the line's three fonts and the three frames
      {"line, man, Select-Mode", man.get(), true, true, false, "123", "123"},
      {"line, man, Select-Mode, Ctrl", man.get(), true, true, true, "", "123"},
      // rule 3: the font and frame of the sex
      {"line, woman", woman.get(), true, false, false, "2", "2"},
      {"line, unknown sex, Ctrl", unknown.get(), true, false, true, "", "3"},
      // rule 4: the kind's three frames, every line's fonts
      {"box, man, Select-Mode", man.get(), false, true, false, "123", "123"},
      // rule 5: the frame of the sex and that font of every line
      {"box, man", man.get(), false, false, false, "1", "1"},
      {"box, woman", woman.get(), false, false, false, "2", "2"},
  };
  for (const Case& c : cases) {
    // Each case starts from nothing, since with Ctrl an earlier mark would be taken away again.
    selection.ClearSelection();
    selection.selectAllSexes = c.allSexes;
    selection.SelectRepPart(c.rep, c.withLine ? line : nullptr, c.add, background.get()->contents);
    EXPECT_EQ(Frames(), c.frames) << c.what;
    EXPECT_EQ(Fonts(index), c.lineFonts) << c.what;
    // The current kind follows the frames: a Ctrl click that marks fonts alone leaves it unset.
    EXPECT_EQ(selection.CurrentContents, c.frames.empty() ? nullptr : indi) << c.what;
  }
  // rule 5: the background is never selected by a click outside the lines; a header is.
  selection.ClearSelection();
  selection.SelectRepPart(background.get(), nullptr, false, background->contents);
  EXPECT_TRUE(selection.Empty());
  selection.SelectRepPart(header.get(), nullptr, false, background->contents);
  EXPECT_TRUE(selection.IsSelected(header->contents->Frame(1)));
  EXPECT_EQ(selection.CurrentContents, header->contents);
  // No rep: nothing.
  selection.ClearSelection();
  // A line without a box is not enough, as the sex and the kind are taken from the box.
  selection.SelectRepPart(nullptr, line, false, nullptr);
  EXPECT_TRUE(selection.Empty());
}

TEST_F(SelectionTest, LineWithItsOwnFrameSelectsThatFrameAndTheLinesFonts) {
  // The new line goes to the end of the kind, which is why its fonts are looked up at the last
  // index below.
  auto& own = indi->Add(TRenderContent::Create(true, "PICTURE", 0));
  own.ownFrame = std::make_unique<TRenderFrame>();
  selection.SelectRepPart(woman.get(), &own, false, nullptr);
  EXPECT_TRUE(selection.IsSelected(own.ownFrame.get()));
  EXPECT_EQ(Frames(), "");
  // All three fonts are marked although the box clicked is a woman's, and none of the box's frames
  // is.
  EXPECT_EQ(Fonts(indi->Count() - 1), "123");
  // The frame is not one of the kind's three, so the selection records beside it which kind it
  // belongs to.
  EXPECT_EQ(selection.SelectedFrameContents.front(), indi);
}

TEST_F(SelectionTest, CtrlClickTogglesOneBoxAndKeepsTheRest) {
  // With all sexes switched on, one click would mark all three frames and the boxes could not be
  // told apart.
  selection.selectAllSexes = false;
  selection.SelectRepPart(man.get(), nullptr, false, nullptr);
  selection.SelectRepPart(woman.get(), nullptr, true, nullptr);
  EXPECT_EQ(Frames(), "12");
  // The second click on the man takes out frame 1 and font 1 of the lines, and the woman's marks
  // remain. The flags on the objects must follow, as the checks below show.
  selection.SelectRepPart(man.get(), nullptr, true, nullptr);
  EXPECT_EQ(Frames(), "2");
  EXPECT_FALSE(indi->Frame(1)->selected);
  EXPECT_TRUE(indi->Frame(2)->selected);
  EXPECT_FALSE(indi->GetItem(0)->Font(1)->selected);
}

TEST_F(SelectionTest, RubberBandRules) {
  TRenderContent* line = FirstPlainLine();
  ASSERT_TRUE(line);
  const std::size_t index = IndexOf(line);
  struct Case {
    const char* what;
    bool allSexes, ctrl;
    bool wholeBox;  // the woman's box wholly inside; else only a run of the line
    std::string frames, lineFonts;
  };
  // A box wholly inside the band marks frames and no fonts. A run of text marks its font and,
  // without Ctrl, the frame too; in Select-Mode both are widened to all three sexes.
  const Case cases[] = {
      {"box, Select-Mode", true, false, true, "123", ""},
      {"box", false, false, true, "2", ""},
      {"run, Select-Mode", true, false, false, "123", "123"},
      {"run, Select-Mode, Ctrl", true, true, false, "", "123"},
      {"run", false, false, false, "2", "2"},
      {"run, Ctrl", false, true, false, "", "2"},
  };
  for (const Case& c : cases) {
    selection.ClearSelection();
    selection.selectAllSexes = c.allSexes;
    TRepsInRect found;
    if (c.wholeBox) {
      found.reps.push_back(woman.get());
    } else {
      // A run is given as its font and, at the same place in the second list, the kind it belongs
      // to. Font 2 is the woman's, so "2" is expected where the sexes are kept apart.
      found.fonts.push_back(line->Font(2));
      found.contents.push_back(indi);
    }
    selection.SelectRect(found, c.ctrl);
    EXPECT_EQ(Frames(), c.frames) << c.what;
    EXPECT_EQ(Fonts(index), c.lineFonts) << c.what;
  }
  // Ctrl toggles what a second band finds; an empty band selects nothing.
  selection.ClearSelection();
  selection.selectAllSexes = false;
  TRepsInRect found;
  found.reps.push_back(man.get());
  selection.SelectRect(found, false);
  // The same box is banded twice: the first time marks frame 1, the second, with Ctrl, removes it.
  selection.SelectRect(found, true);
  EXPECT_EQ(Frames(), "");
  // Without Ctrl a band replaces the selection, so one that finds nothing leaves it empty.
  selection.SelectRect({}, false);
  EXPECT_TRUE(selection.Empty());
}

TEST_F(SelectionTest, SelectContentsWithAndWithoutAdd) {
  TRenderContents* header = &layout.Contents(K::KindHeader);
  selection.SelectContents(header, false);
  selection.SelectContents(indi, true);
  EXPECT_EQ(Frames(), "123");
  EXPECT_TRUE(selection.IsSelected(header->Frame(1)));
  // Adding a second kind does not change the current one, which stays the kind selected first.
  EXPECT_EQ(selection.CurrentContents, header);
  // Lines without fonts per sex are passed over, because they cannot show all three numbers.
  for (std::size_t i = 0; i < indi->Count(); ++i)
    if (indi->GetItem(i)->HasSexFonts()) {
      EXPECT_EQ(Fonts(i), "123") << i;
    }
  // With the add flag and frame 1 selected, the kind is taken out again.
  selection.SelectContents(indi, true);
  EXPECT_EQ(Frames(), "");
  EXPECT_TRUE(selection.IsSelected(header->Frame(1)));
  // Without it the selection is replaced.
  selection.SelectContents(indi, false);
  EXPECT_EQ(Frames(), "123");
  EXPECT_FALSE(selection.IsSelected(header->Frame(1)));
  // The replaced selection starts anew, so the current kind now moves to the persons.
  EXPECT_EQ(selection.CurrentContents, indi);
}

TEST_F(SelectionTest, ClearSelectionResetsEveryMark) {
  selection.SelectContents(indi, false);
  selection.SelectContents(&layout.Contents(K::KindFooter), true);
  const int before = changes;
  selection.ClearSelection();
  EXPECT_GT(changes, before);
  EXPECT_TRUE(selection.Empty());
  EXPECT_EQ(selection.CurrentContents, nullptr);
  // Goes through all kinds of the layout and not just the two selected, since a flag left on any
  // frame or font would still be drawn as selected.
  for (std::size_t kind = 0; kind < K::KindCount; ++kind) {
    TRenderContents& contents = layout.Contents(kind);
    // A kind need not have a frame for each sex, so the numbers that give none are skipped; the
    // fonts of a line are treated alike.
    for (int n = 1; n <= 3; ++n)
      if (contents.Frame(n)) EXPECT_FALSE(contents.Frame(n)->selected);
    for (const auto& line : contents.Lines())
      for (int n = 1; n <= 3; ++n)
        if (line->Font(n)) EXPECT_FALSE(line->Font(n)->selected);
  }
  const int after = changes;
  selection.ClearSelection();
  EXPECT_EQ(changes, after);  // nothing selected: no repaint
}

TEST_F(SelectionTest, ContentListRows) {
  TRenderContents& footer = layout.Contents(K::KindFooter);
  selection.SelectContents(indi, false);
  // Marks the footer's frame but none of its fonts, so its rows are listed without being selected.
  selection.SelectFrame(footer.Frame(1), &footer, SelectOn);
  const auto rows = ContentListRows(layout, selection);
  ASSERT_FALSE(rows.empty());
  // The current kind (persons) has no heading row; the footer has one.
  EXPECT_NE(rows.front().text.rfind("!", 0), 0u);
  // A heading is a row without a line, recognised by that and not by its "!".
  auto heading = std::find_if(rows.begin(), rows.end(), [](const TContentListRow& r) { return !r.line; });
  ASSERT_NE(heading, rows.end());
  EXPECT_EQ(heading->text, "!Page Footer");
  EXPECT_EQ(heading->contents, &footer);
  // Every line of the persons with a caption has its row; a line that starts a new line ends
  // in "-" and the number of its line; all of them selected (their fonts are).
  int count = 1;
  // Moves on just for lines that have a caption, so it falls behind the index of the lines
  // wherever one is left out.
  std::size_t row = 0;
  for (std::size_t i = 0; i < indi->Count(); ++i) {
    const TRenderContent* line = indi->GetItem(i);
    // Counting starts at 1 for the first line, and a break at the very beginning does not raise
    // it. A break at the second place is therefore numbered 2.
    if (i > 0 && line->newline) ++count;
    AnsiString caption = ContentCaption(line->lng1, line->lng2, line->lng3, line->info);
    // The number is added before the test for an empty caption, so a break without a caption still
    // gets a row, such as "-2".
    if (line->newline) caption += "-" + std::to_string(count);
    if (caption.empty()) continue;
    ASSERT_LT(row, rows.size());
    EXPECT_EQ(rows[row].text, caption);
    EXPECT_EQ(rows[row].line, line);
    EXPECT_TRUE(rows[row].selected);
    ++row;
  }
  // Makes sure the layout contains a break at all, or the numbering would not have been tested.
  EXPECT_GE(count, 2);
  // The footer's rows: not selected (only its frame is).
  for (auto it = heading + 1; it != rows.end(); ++it) EXPECT_FALSE(it->selected) << it->text;
}

TEST(ContentListRowsCount, LineNumbersAndEmptyCaptions) {
  LoadLanguageFile(LanguageEnglish, {});
  TRenderSettings layout;
  TRenderContents& kind = layout.Contents(K::KindSource);
  kind.displayName = "Source";
  kind.Add(TRenderContent::Create(false, "TITLE", 0, 5151));
  kind.Add(TRenderContent::Create(false, "", 0));  // no caption: no row
  kind.AddNewLine();
  kind.Add(TRenderContent::Create(false, "\"Literal\"", 0, 8218));
  kind.AddNewLine();
  TGraphSelection selection;
  TRenderContents& other = layout.Contents(K::KindIndi);
  // Selected first, so that the persons become the current kind and the source kind is listed with
  // its heading.
  selection.SelectFrame(other.Frame(1), &other, SelectOn);
  selection.SelectFrame(kind.Frame(1), &kind, SelectOn);
  std::vector<std::string> texts;
  for (const TContentListRow& row : ContentListRows(layout, selection))
    if (row.contents == &kind) texts.push_back(row.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"!Source", "Source", "-2", "\"Literal\"", "-3"}));
}

// ---- Edit-panel values

TEST(FrameSummary, FillStateByFrameSequence) {
  auto solid = [](std::uint32_t rrggbb) {
    auto frame = std::make_unique<TRenderFrame>();
    frame->fill = true;
    frame->fillColor = TLayoutColor::FromRRGGBB(rrggbb);
    return frame;
  };
  auto gradient = [](std::uint32_t from, std::uint32_t to) {
    auto frame = std::make_unique<TRenderFrame>();
    frame->fill = true;
    frame->gradient = true;
    frame->fillColor = TLayoutColor::FromRRGGBB(from);
    frame->gradientColor = TLayoutColor::FromRRGGBB(to);
    frame->gradientAngle = 45;
    return frame;
  };
  // The fill is off on purpose: a frame with a picture counts as filled all the same. The picture
  // flag is set again after the name, so it holds whatever the setter does with it.
  auto picture = [](const char* name) {
    auto frame = std::make_unique<TRenderFrame>();
    frame->fill = false;
    frame->hasPicture = true;
    frame->SetPictureFileName(name);
    frame->hasPicture = true;
    return frame;
  };
  auto none = [] {
    auto frame = std::make_unique<TRenderFrame>();
    frame->fill = false;
    return frame;
  };
  struct Case {
    const char* what;
    std::vector<std::unique_ptr<TRenderFrame>> frames;
    TFillState state;
  };
  std::vector<Case> cases;
  // The frames are owned by unique pointers, which an initialiser list cannot move, so they are
  // pushed one by one. The fold over the comma operator keeps them in the order written, and the
  // results depend on that order.
  auto add = [&](const char* what, TFillState state, auto... frames) {
    Case c{what, {}, state};
    (c.frames.push_back(std::move(frames)), ...);
    cases.push_back(std::move(c));
  };
  add("one solid", TFillState::Solid, solid(0xFF0000));
  add("two solids alike", TFillState::Solid, solid(0xFF0000), solid(0xFF0000));
  add("two solids differ", TFillState::None, solid(0xFF0000), solid(0x00FF00));
  // A gradient takes over from a solid fill before it, but a solid fill after a gradient makes the
  // result mixed, which is reported as None.
  add("solid then gradient", TFillState::Gradient, solid(0xFF0000), gradient(1, 2));
  add("gradient then solid", TFillState::None, gradient(1, 2), solid(0xFF0000));
  add("picture then same picture", TFillState::Picture, picture("a.png"), picture("a.png"));
  add("picture then other picture", TFillState::None, picture("a.png"), picture("b.png"));
  add("picture then gradient", TFillState::Gradient, picture("a.png"), gradient(1, 2));
  // Two solids that differ give None, and the gradient after them still turns the result into
  // Gradient, so None is not final.
  add("solids differ then gradient", TFillState::Gradient, solid(1), solid(2), gradient(3, 4));
  // Frames without a fill are passed over and neither set nor spoil the common state.
  add("unfilled frames do not count", TFillState::Solid, none(), solid(7), none());
  add("nothing filled", TFillState::None, none());
  for (const Case& c : cases) {
    std::vector<TRenderFrame*> frames;
    for (const auto& f : c.frames) frames.push_back(f.get());
    EXPECT_EQ(SummarizeFrames(frames).state, c.state) << c.what;
  }
  // The first filled frame's values are kept.
  auto first = gradient(0x112233, 0x445566);
  auto second = solid(0x778899);
  auto third = gradient(0xAAAAAA, 0xBBBBBB);
  // The state goes from Gradient to None at the solid frame and back to Gradient at the third. The
  // colours and the angle are still those of the first frame.
  const TFrameFillSummary summary = SummarizeFrames({first.get(), second.get(), third.get()});
  EXPECT_EQ(summary.state, TFillState::Gradient);
  EXPECT_EQ(summary.fillColor, TLayoutColor::FromRRGGBB(0x112233));
  EXPECT_EQ(summary.gradientColor, TLayoutColor::FromRRGGBB(0x445566));
  EXPECT_EQ(summary.gradientAngle, 45);
}

TEST(FrameSummary, CommonLineAndShadowColours) {
  TRenderFrame a, b, c;
  a.lineColor = b.lineColor = TLayoutColor::FromRRGGBB(0x102030);
  // This frame draws no line, so its white must not disturb the colour that the other two share.
  c.line = false;
  c.lineColor = TLayoutColor::FromRRGGBB(0xFFFFFF);
  a.shadow = true;
  a.shadowColor = TLayoutColor::FromRRGGBB(0x010101);
  EXPECT_EQ(SummarizeFrames({&a, &b, &c}).lineColor, TLayoutColor::FromRRGGBB(0x102030));
  EXPECT_EQ(SummarizeFrames({&a, &b, &c}).shadowColor, TLayoutColor::FromRRGGBB(0x010101));
  // Now two drawn lines differ: the common colour becomes empty, while the answer whether there is
  // a line at all stays true.
  b.lineColor = TLayoutColor::FromRRGGBB(0x000001);
  EXPECT_FALSE(SummarizeFrames({&a, &b}).lineColor.has_value());
  EXPECT_TRUE(SummarizeFrames({&a, &b}).anyLine);
  EXPECT_FALSE(SummarizeFrames({&c}).anyLine);
}

TEST(FontSummary, CommonValuesOverFontsOfLinesWithoutOwnFrame) {
  TRenderContents kind(ContentSource, false);
  auto& one = kind.Add(TRenderContent::Create(false, "TITLE", 0));
  auto& two = kind.Add(TRenderContent::Create(false, "AUTHOR", 0));
  auto& framed = kind.Add(TRenderContent::Create(false, "PICTURE", 0));
  framed.ownFrame = std::make_unique<TRenderFrame>();
  one.font1.EditFont() = {"Arial", 10, TLayoutColor::Black(), FontBold};
  two.font1.EditFont() = {"Arial", 12, TLayoutColor::Black(), FontBold | FontItalic};
  // Differs from the others in face, size, colour and style, so it would show in each value below
  // if it were counted.
  framed.font1.EditFont() = {"Courier", 30, TLayoutColor::White(), 0};
  TGraphSelection selection;
  selection.SelectFont(&one.font1, &one, SelectOn);
  selection.SelectFont(&two.font1, &two, SelectOn);
  selection.SelectFont(&framed.font1, &framed, SelectOn);
  const TFontSummary summary = SummarizeFonts(selection);
  // Three fonts are selected, but the one whose line has its own frame is left out.
  EXPECT_EQ(summary.count, 2);
  EXPECT_EQ(summary.face, "Arial");
  // The sizes 10 and 12 differ, and 0 stands for no common size.
  EXPECT_EQ(summary.size, 0);
  EXPECT_EQ(summary.color, TLayoutColor::Black());
  // A style is reported when all counted fonts have it: both are bold, but just one is italic.
  EXPECT_TRUE(summary.bold);
  EXPECT_FALSE(summary.italic);
}

// ---- Print options

TEST(PrintOptions, VisibilityForEveryChartType) {
  // Columns: lines, distances, family frames, generation headers, siblings, generation limits,
  // ancestor limit (and Kekule), descendant limit, indent: for a chart that uses connectors and
  // is paged (not a poster).
  const char* expected[29] = {
      nullptr,
      "11001110 0",  // 1
      "11000101 0", "11001111 0", "11001000 0", "11000110 0", "11110110 0", "01100110 0",
      "01000101 1",  // 8
      "01000101 0", "01000100 0", "01000100 0", "01000110 0", "01000100 0", "01000100 0",
      "01000000 0", "01000000 0", "01000000 0", "01000000 0", "01000000 0", "01000000 0",
      "01000000 0", "01000000 0", "01000000 0", "01000000 0", "01000000 0", "01000000 0",
      "01000000 0", "01000000 0"};
  // The table has an unused first entry, so the chart type is its index. Type 8, "01000101 1",
  // shows distances, generation limits with the one for descendants, and the indent, which no
  // other type has.
  for (int type = 1; type <= 28; ++type) {
    const TPrintOptionVisibility v = PrintOptionsFor(type, false, true, 0, false);
    std::string row;
    for (bool flag : {v.lines, v.distances, v.createFamilyFrames, v.generationHeaders, v.generation0Siblings,
                      v.generationLimits, v.generationLimitAncestors, v.generationLimitDescendants})
      row += flag ? '1' : '0';
    row += ' ';
    row += v.indent ? '1' : '0';
    EXPECT_EQ(row, expected[type]) << "chart type " << type;
    // The starting number has no column of its own, as it appears together with the limit for
    // ancestors.
    EXPECT_EQ(v.startKekule, v.generationLimitAncestors);
    EXPECT_FALSE(v.sortAndGroup);
    EXPECT_FALSE(v.generationLimit);
  }
  // Each of these calls changes arguments the table keeps fixed. Generation headers, which type 1
  // lacks in the table, appear with the second one set.
  EXPECT_TRUE(PrintOptionsFor(1, true, true, 0, false).generationHeaders);
  EXPECT_TRUE(PrintOptionsFor(7, false, false, 2, false).sortAndGroup);
  EXPECT_FALSE(PrintOptionsFor(1, true, false, 2, false).sortAndGroup);
  // Type 1 shows its lines in the table, and here, without connectors, they are gone.
  EXPECT_FALSE(PrintOptionsFor(1, true, false, 2, false).lines);
  EXPECT_TRUE(PrintOptionsFor(6, false, false, 0, true).generationLimit);
}

}  // namespace
