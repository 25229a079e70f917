// The chart output interface: page parts, the table-of-contents line, the factory, the chart
// window's settings, re-entry and freed records.
#include "TreeTestSupport.h"

#include "model/DateFormat.h"
#include "model/Platform.h"
#include "model/ShellServices.h"
#include "output/RecordingCanvas.h"

#include <atomic>

namespace {

// A list output with nothing of its own: for the page parts that look at list charts.
class TStubList final : public TGraphOutput {
 public:
  // The layout is needed because SetContentCaptionFlags writes to it, and isList makes the page
  // parts search ListReps for sub-headers.
  TStubList() {
    isList = true;
    SetLayout(std::make_unique<TRenderSettings>());
  }
  AnsiString Caption(std::int32_t page) override { return "Stub " + std::to_string(page); }
  const TRepList* ListReps() const override { return &reps; }
  TRepList reps;

 protected:
  void DoBuild() override {}
  // Raises the prepared page but leaves pageCount alone, so this list's length stays unknown
  // however far it is prepared. The idle-round test depends on that.
  void DoPreparePage(std::int32_t page) override { pagesPrepared = std::max(pagesPrepared, page); }
  void DoThrow() override {}
};

// CountReentry is a plain function and can't capture a local counter, so the count lives here and
// must be set to zero before use.
int reentries = 0;
void CountReentry(const TGraphOutput&) { ++reentries; }

}  // namespace

TEST_F(TreeTest, PageFieldsOfTheHeader) {
  Read(FixturePath("families.ged"));
  auto tree = Tree(1, Person(1));
  TPlainShell shell;
  shell.familyFileName = "/home/user/family/Moss family.ged";
  ScopedShell shellScope(shell);
  FixedClock clock(EncodeDate(2024, 2, 29) + 0.5);
  ScopedClock clockScope(clock);
  // The date format is shared by the whole program, so it is saved here and put back at the end to
  // keep other tests unaffected.
  const TDateFormatSettings saved = DateFormatSettings();
  SetDateFormat("dd.MM.yyyy");
  NewSubmitter()->name = "Ann Archivist";

  // This header has no page assigned yet, which is the text export case in the first row below.
  TOutputRep header(tree.get(), &tree->Layout()->Contents(TRenderSettings::KindHeader), nullptr);
  const std::pair<const char*, const char*> cases[] = {
      {"PAGENO", "1"},  // a header made for a text export (page -1)
      {"TITLE", "Ancestors of Adam Moss"},
      {"FILENAME", "Moss family.ged"},
      {"DATE", "29.02.2024"},
      {"SUBM.NAME", "Ann Archivist"},
      {"SUBHEADERS.FIRST", ""},  // trees have no sub-header groups
      {"SUBHEADERS.LAST", ""},
      {"<NEWLINE>", "<NEWLINE>"},
      {"OTHER", ""},
  };
  for (const auto& [path, expected] : cases) EXPECT_EQ(header.GetFieldText(path), expected) << path;
  EXPECT_EQ(header.GetFieldCount("ANYTHING"), 1);
  header.page = 2;
  // Page 2 of an output that starts behind 3 other pages is page 2 + 3 = 5 of the book.
  tree->pageOffset = 3;
  EXPECT_EQ(header.GetFieldText("PAGENO"), "5");
  DateFormatSettings() = saved;
}

TEST(GraphOutputTest, SubHeadersOfAListPage) {
  LoadLanguageFile(LanguageEnglish, {});
  TStubList list;
  TRenderContents contents(ContentSubheader, false);
  // The order of the calls matters: a rep belongs to the last heading before it in the list, even
  // if that heading is on an earlier page.
  auto heading = [&](const char* title, std::int32_t page) {
    auto* rep = new TSubHeaderRep(0, 0, title, "", &contents, &list, &list.reps);
    rep->page = page;
    list.reps.push_back(rep);
  };
  auto entry = [&](std::int32_t page) {
    auto* rep = new TFreeRep(&list, &contents, &list.reps);
    rep->page = page;
    list.reps.push_back(rep);
  };
  heading("A", 1);
  entry(1);
  entry(2);  // page 2 begins inside group A
  heading("B", 2);
  entry(2);
  entry(3);
  TOutputRep header(&list, &contents, nullptr);
  // FIRST names the group in which the page begins, and LAST the last heading that starts later on
  // the page, if there is one. Page 2 begins with an entry of A and then starts B, so it gives A
  // and B. Page 3 only continues B, so LAST is empty. Page 4 has no reps at all and yields the XXX
  // placeholder.
  const std::tuple<std::int32_t, const char*, const char*> cases[] = {
      {1, "A", ""}, {2, "A", "B"}, {3, "B", ""}, {4, "XXX", ""}};
  for (const auto& [page, first, last] : cases) {
    header.page = page;
    EXPECT_EQ(header.GetFieldText("SUBHEADERS.FIRST"), first) << page;
    EXPECT_EQ(header.GetFieldText("SUBHEADERS.LAST"), last) << page;
  }
  // The reps were created with new in the two lambdas, and the test frees them itself once the
  // header no longer reads them.
  for (TRep* rep : list.reps) delete rep;
}

TEST(GraphOutputTest, SubHeaderAndFreeFields) {
  LoadLanguageFile(LanguageEnglish, {});
  TStubList list;
  // The number text "12a" is not a whole number and reads as 0, while "-2" further down is kept.
  // The title text and the name are joined without a space.
  TSubHeaderRep header(10000, 0, "Smith", "12a", nullptr, &list, nullptr);
  header.page = 3;
  // The offset is set to show that a sub-header leaves it out, whereas the page header adds it.
  list.pageOffset = 10;
  EXPECT_EQ(header.GetFieldText("TITLE"), "Ancestors ofSmith");
  EXPECT_EQ(header.GetFieldText("NUMBER"), "0");
  EXPECT_EQ(header.GetFieldText("PAGENO"), "3");  // no page offset
  header.numberText = "-2";
  EXPECT_EQ(header.GetFieldText("NUMBER"), "-2");
  TFreeRep free(&list, nullptr, nullptr);
  EXPECT_EQ(free.GetFieldText("<NEWLINE>"), "<NEWLINE>");
  EXPECT_EQ(free.GetFieldText("TITLE"), "");
}

TEST(GraphOutputTest, TableOfContentsLines) {
  auto toc = std::make_shared<TStubList>();
  auto section = std::make_shared<TStubList>();
  section->pageOffset = 4;
  TTableOfContentsRep self(toc.get(), toc, nullptr, nullptr);
  TTableOfContentsRep other(toc.get(), section, nullptr, nullptr);
  // A table of contents that lists itself knows its first page before it is laid out.
  EXPECT_EQ(self.GetFieldText("XREFPAGENO"), "1");
  EXPECT_FALSE(toc->secondPassNeeded);
  // Asking for the page of a section that isn't laid out gives a placeholder and, as a side
  // effect, records that the table of contents needs a second pass. The flag therefore has to be
  // checked as false before this call.
  EXPECT_EQ(other.GetFieldText("XREFPAGENO"), "#NA#");
  EXPECT_TRUE(toc->secondPassNeeded);
  // One prepared page is enough: the section's offset of 4 is then used and gives page 5.
  section->PreparePage(1);
  EXPECT_EQ(other.GetFieldText("XREFPAGENO"), "5");
  // The title is the listed section's caption for page 0, which stands for the whole output and
  // not for one page.
  EXPECT_EQ(other.GetFieldText("TITLE"), "Stub 0");
  // Throwing the display lists also clears the request for a second pass, so the next layout
  // starts without it.
  toc->ThrowDisplayLists();
  EXPECT_FALSE(toc->secondPassNeeded);
  section.reset();  // a section removed from the book
  EXPECT_EQ(other.GetFieldText("TITLE"), "");
  EXPECT_FALSE(other.ListedOutput());
}

TEST_F(TreeTest, FactoryMakesTheTreesWithTheirStartValues) {
  Read(FixturePath("families.ged"));
  for (int type = 1; type <= 5; ++type) {
    // Person 2 is put first to show that the start person is the first in the list, not the one
    // with the lowest number.
    auto output = CreateGraphOutput(type, {Person(2), Person(1)});
    ASSERT_TRUE(output) << type;
    auto* tree = dynamic_cast<TAncDescTree*>(output.get());
    ASSERT_TRUE(tree);
    // Chart types 1 to 5 are the same tree class in modes 0 to 4.
    EXPECT_EQ(tree->Mode(), type - 1);
    EXPECT_EQ(output->chartType, type);
    EXPECT_EQ(output->StartIndividual(), Person(2));
    EXPECT_EQ(output->startKekuleNumber, 1);
    EXPECT_EQ(output->startNumbering, "1");
    EXPECT_TRUE(output->Layout());
    EXPECT_FALSE(output->isList);
  }
  // Valid types run from 1 to 28; outside that range the factory returns an empty pointer.
  for (int type : {0, 29, -1, 256}) EXPECT_FALSE(CreateGraphOutput(type, {Person(1)})) << type;
  // The list and page charts.
  for (int type = 6; type <= 28; ++type) {
    auto output = CreateGraphOutput(type, {Person(1)});
    ASSERT_TRUE(output) << type;
    EXPECT_TRUE(output->isList) << type;
    EXPECT_EQ(output->chartType, type);
  }
  // An empty person list is allowed: the output is made all the same and has no start person.
  auto individuals = CreateGraphOutput(10, {});
  ASSERT_TRUE(individuals);
  EXPECT_EQ(individuals->StartIndividual(), nullptr);
  EXPECT_EQ(CreateGraphOutput(22, {})->Caption(0), LangText(11014));
  auto empty = CreateGraphOutput(2, {});
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->StartIndividual(), nullptr);
}

TEST_F(TreeTest, LoadLayoutKeepsTheNameAndClearsTheModifiedFlag) {
  Read(FixturePath("families.ged"));
  auto output = CreateGraphOutput(2, {Person(1)});
  // The flag is set beforehand so that the load has something to clear.
  output->layoutModified = true;
  EXPECT_TRUE(output->LoadLayout("Glow"));
  EXPECT_EQ(output->layoutName, "Glow");
  EXPECT_FALSE(output->layoutModified);
  // A value from the layout itself shows that its contents were loaded, not just its name taken
  // over.
  EXPECT_EQ(output->Layout()->spacingLinesTop, 5);
  EXPECT_FALSE(output->EnumFontNames(false).empty());
  EXPECT_FALSE(output->EnumColors().empty());
}

TEST_F(TreeTest, TheChartWindowSettings) {
  Read(FixturePath("families.ged"));
  for (int type : {1, 5}) {
    auto output = Make(type, Person(1));
    output->SetContentCaptionFlags();
    const TRenderSettings& layout = *output->Layout();
    for (std::size_t kind = 0; kind < TRenderSettings::KindCount; ++kind) {
      // In a tree these four kinds get their caption above. The list checked below keeps it for
      // the header but not for individuals, so the setting depends on the chart type.
      const bool expected = kind == TRenderSettings::KindHeader || kind == TRenderSettings::KindFooter ||
                            kind == TRenderSettings::KindIndi || kind == TRenderSettings::KindPartnership;
      EXPECT_EQ(layout.Contents(kind).captionAbove, expected) << kind;
    }
  }
  TStubList list;
  list.chartType = 10;
  list.SetContentCaptionFlags();
  EXPECT_FALSE(list.Layout()->Contents(TRenderSettings::KindIndi).captionAbove);
  EXPECT_TRUE(list.Layout()->Contents(TRenderSettings::KindHeader).captionAbove);

  auto output = Make(2, Person(1));
  // Each field has a different value, so that two swapped fields would show up in the checks.
  TLayoutGeometry geometry{&canvas, 2, 3, 210, 297, 200, 287, 11, 12, 13, 14};
  output->SetLayoutGeometry(geometry);
  EXPECT_EQ(output->canvas, &canvas);
  EXPECT_EQ(output->xScale, 2);
  EXPECT_EQ(output->yScale, 3);
  EXPECT_EQ(output->paperHeight, 297);
  EXPECT_EQ(output->printableWidth, 200);
  EXPECT_EQ(output->Layout()->pageMarginTop, 12);
  EXPECT_EQ(output->Layout()->pageMarginBottom, 14);
  // The visible area is the clip rectangle made larger by 5 on each side: 10 - 5 = 5 and 20 - 5 =
  // 15 at the top left, 110 + 5 = 115 and 220 + 5 = 225 at the bottom right.
  TDrawContext draw{&canvas, 4, 5, {10, 20, 110, 220}, 7, 8, 1};
  output->SetDrawContext(draw);
  EXPECT_EQ(output->visible.left, 5);
  EXPECT_EQ(output->visible.top, 15);
  EXPECT_EQ(output->visible.right, 115);
  EXPECT_EQ(output->visible.bottom, 225);
  EXPECT_EQ(output->offsetX, 7);
  EXPECT_EQ(output->offsetY, 8);
  EXPECT_EQ(output->currentPage, 1);
}

TEST_F(TreeTest, TheChartWindowCallOrderAndItsIdleRounds) {
  Read(FixturePath("pedigree.ged"));
  auto output = Make(3, Person(2));
  TChartWindowRun run;
  run.canvas = &canvas;
  EXPECT_EQ(BuildAndPaginate(*output, run), 0);  // a tree is one page: no idle round
  EXPECT_EQ(output->pageCount, 1);
  EXPECT_EQ(output->pagesPrepared, 1);
  // Layout units are millimetres: 96 pixels per inch divided by 25.4 millimetres per inch.
  EXPECT_DOUBLE_EQ(output->xScale, 96 / 25.4);
  EXPECT_GT(output->chartWidth, 0);
  // The list stub needs idle rounds until it knows its count: it never does.
  TStubList list;
  // The limit is what ends this run, as the stub's page count stays unknown. Page 1 is prepared
  // first and each of the 5 idle rounds adds one more, which gives 6.
  run.maximumIdleRounds = 5;
  EXPECT_EQ(Paginate(list, run), 5);
  EXPECT_EQ(list.pagesPrepared, 6);
}

TEST_F(TreeTest, AnOperationCalledWhileAnotherRunsReturnsAtOnce) {
  Read(FixturePath("pedigree.ged"));
  auto output = Make(1, Person(1));
  // Starting again from an empty output makes the PreparePage call below do a full layout, with
  // the progress callback already in place.
  output->Throw();
  output->Build();
  SetLayoutPassGeometry(*output, &canvas);
  reentries = 0;
  SetReentryHandler(CountReentry);
  int calls = 0;
  // The callback runs in the middle of the layout and tries four operations. Each must be refused
  // and reported once, which is why the expected total is 4 * calls.
  output->progress = [&](int) {
    ++calls;
    output->PreparePage(1);  // a paint during the layout
    output->ThrowDisplayLists();
    output->Throw();
    output->Build();
  };
  output->PreparePage(1);
  // Both hooks are removed before anything else is laid out, or the comparison output below would
  // add to the count.
  output->progress = nullptr;
  SetReentryHandler(nullptr);
  // If the callback had not run, the two comparisons with 4 * calls would hold as 0 == 0 and prove
  // nothing.
  EXPECT_GT(calls, 0);
  EXPECT_EQ(reentries, 4 * calls);
  EXPECT_EQ(output->RefusedReentries(), 4 * calls);
  EXPECT_FALSE(output->Busy());
  // The layout was not disturbed: it equals one made without interruptions.
  auto quiet = Tree(1, Person(1));
  EXPECT_EQ(DumpGraphOutput(*output), DumpGraphOutput(*quiet));
}

TEST_F(TreeTest, FreedRecordsAreNeverTouchedAgain) {
  for (int type = 1; type <= 5; ++type) {
    // The records are read again for each chart type because the loop body deletes some of them.
    Read(FixturePath("families.ged"));
    // This local variable hides the fixture's member of the same name, so the family data is
    // reached through this->tree from here on.
    auto tree = Tree(type, Person(1));
    tree->SelectIndi(Person(4));
    // Delete a family, an event of a partner, a child and the start person.
    TIndividual* beth = Person(2);
    TEvent* birth = beth->events.AddNew(EventBirth);
    tree->PreparePage(1);
    TFamily* second = Person(1)->GetFamily(1);
    this->tree->DeleteFamily(second);
    beth->events.DeleteEvent(birth);
    this->tree->DeleteIndividual(Person(4));
    // Deleting a record must clear the chart's pointers to it: the selection here, and the start
    // person after the second deletion.
    EXPECT_EQ(tree->SelectedIndividual(), nullptr);
    this->tree->DeleteIndividual(Person(1));
    EXPECT_EQ(tree->StartIndividual(), nullptr);
    // Drawn and hit-tested before and after a new layout, with the records gone.
    RecordingCanvas drawing(96, {0, 0, 2000, 2000});
    TDrawContext context;
    context.canvas = &drawing;
    context.xScale = context.yScale = 96 / 25.4;
    context.clip = {0, 0, tree->chartWidth, tree->chartHeight};
    tree->SetDrawContext(context);
    // The first pass works on display lists made before the deletions, the second after they have
    // been thrown away.
    for (int pass = 0; pass < 2; ++pass) {
      tree->Render(RenderFlags{true, false}, 1);
      // A grid 2 units apart covers the whole chart. The results don't matter; the calls are there
      // to make each rep they hit work without its record.
      for (double y = 0; y < tree->chartHeight; y += 2)
        for (double x = 0; x < tree->chartWidth; x += 2) tree->RepAt(1, x, y);
      tree->ThrowDisplayLists();
    }
    EXPECT_FALSE(drawing.Records().empty());
    tree->ThrowDisplayLists();
    tree->PreparePage(1);
    // Even without a start person the chart must still give a caption.
    EXPECT_FALSE(tree->Caption(0).empty());
    tree->BuildDisplayLists();
    DumpGraphOutput(*tree);
    tree->Throw();
    tree->Build();  // no start person: no reps
    EXPECT_TRUE(tree->PersonRow(0).empty());
    tree->PreparePage(1);
  }
}
