// Books: page offsets and the page mapping, delegation to the sections, the table of contents'
// second pass, register lists over sections, and removing sections.
#include "TreeTestSupport.h"

#include "chart/ChartWindowCalls.h"
#include "chart/ExportWriters.h"
#include "chart/GraphBook.h"
#include "chart/GraphFactory.h"
#include "output/tnpdf.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

namespace {

// Counts matches that don't overlap, since each search resumes behind the last match. The part
// must not be empty, or the search would stay on the same spot forever.
std::size_t GraphBookTestCountOf(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
  return count;
}

// A section of a fixed number of pages, laid out all at once or one page per call.
class PagesSection final : public TGraphOutput {
 public:
  PagesSection(AnsiString name, std::int32_t pages, bool stepwise = false)
      : name_(std::move(name)), pages_(pages), stepwise_(stepwise) {}
  AnsiString Caption(std::int32_t page) override { return name_ + " " + std::to_string(page); }

 protected:
  // A page count of -1 means "not known yet", and DoPreparePage does work only in that state.
  void DoBuild() override {
    pageCount = -1;
    pagesPrepared = 0;
  }
  // A stepwise section advances to the requested page, never backwards and never past its end.
  // With 10 pages, a request for 4 leaves 4 prepared and the count at -1; a request for 10 or more
  // sets the count to 10. A section that isn't stepwise finishes on the first request, whatever
  // the page.
  void DoPreparePage(std::int32_t page) override {
    if (pageCount >= 0) return;
    pagesPrepared = stepwise_ ? std::min(std::max(page, pagesPrepared), pages_) : pages_;
    if (pagesPrepared == pages_) pageCount = pages_;
  }
  void DoThrow() override {}
  // The braces make each section's part recognisable, so a test can see both the order of the
  // sections and the separators the book puts between them.
  void DoRenderRTF(std::ostream& out, const std::vector<AnsiString>&, const std::vector<AnsiString>&) override {
    out << "{" << name_ << "}";
  }

 private:
  AnsiString name_;
  std::int32_t pages_;
  bool stepwise_;
};

// Turns the two output parameters into one value, so that section index and inner page can be
// compared together.
std::pair<std::int32_t, std::int32_t> Mapped(TGraphBook& book, std::int32_t page) {
  std::int32_t section = 0, inner = 0;
  book.PageToSection(page, section, inner);
  return {section, inner};
}

class GraphBookTest : public TreeTest {
 protected:
  // Makes a real chart over the first three persons with every event type switched on. The fixed
  // paper size in millimetres keeps the page breaks, and so the expected page numbers, independent
  // of any printer. The referred output is passed weakly and stays owned by the book.
  std::shared_ptr<TGraphOutput> Section(int type, std::weak_ptr<TGraphOutput> referred = {}) {
    TEventTypeSet events;
    events.set();
    std::shared_ptr<TGraphOutput> output =
        CreateGraphOutput(type, {Person(1), Person(2), Person(3)}, events, referred, &context);
    EXPECT_TRUE(output);
    EXPECT_TRUE(output->LoadLayout("Standard"));
    TRenderSettings& layout = *output->Layout();
    layout.paperWidth = 210;
    layout.paperHeight = 297;
    layout.printableWidth = 200;
    layout.printableHeight = 287;
    return output;
  }
  // Gives the book the paper of its first section and then lays out all pages without drawing. The
  // book needs at least one section. Calling it again builds everything anew, which is how the
  // tests pick up changed flags or removed sections.
  void LayOut(TGraphBook& book) {
    const TRenderSettings& first = *book.sections.Shared(0)->Layout();
    TRenderSettings& own = *book.Layout();
    own.paperWidth = first.paperWidth;
    own.paperHeight = first.paperHeight;
    own.printableWidth = first.printableWidth;
    own.printableHeight = first.printableHeight;
    TChartWindowRun run;
    run.canvas = &canvas;
    run.render = false;
    run.maximumIdleRounds = 1000;
    BuildAndPaginate(book, run);
    book.PreparePage(TGraphOutput::AllPages);
  }
};

}  // namespace

TEST(GraphBookPagesTest, SectionsMapTheirPagesAndGiveTheirCaptions) {
  TGraphBook book;
  book.sections.Add(std::make_shared<PagesSection>("A", 3));
  book.sections.Add(std::make_shared<PagesSection>("B", 2));
  book.Build();
  book.PreparePage(TGraphOutput::AllPages);
  EXPECT_EQ(book.pageCount, 5);
  EXPECT_EQ(book.sections.GetItem(1)->pageOffset, 3);
  // The array is indexed by book page. Sections count from 0 and their pages from 1: page 4 lies
  // behind the 3 pages of A, so it is page 4 - 3 = 1 of section 1. Page 0 is treated like page 1,
  // and page 6, past the end, gives -1 for both.
  const std::pair<std::int32_t, std::int32_t> expected[] = {{0, 1}, {0, 1}, {0, 2}, {0, 3}, {1, 1}, {1, 2}, {-1, -1}};
  for (std::int32_t page = 0; page <= 6; ++page) EXPECT_EQ(Mapped(book, page), expected[page]) << page;
  EXPECT_EQ(book.Caption(4), "B 1");
  EXPECT_EQ(book.Caption(6), "");

  // C joins after the layout, yet the RTF output includes it. Three sections give two separators,
  // none before the first or after the last.
  book.sections.Add(std::make_shared<PagesSection>("C", 1));
  std::ostringstream rtf;
  book.RenderRTF(rtf, {}, {});
  EXPECT_EQ(rtf.str(), "{A}\\sect{B}\\sect{C}");
}

TEST(GraphBookPagesTest, AnUnfinishedSectionHoldsEveryPageFromItsOffsetOn) {
  TGraphBook book;
  book.sections.Add(std::make_shared<PagesSection>("A", 2));
  book.sections.Add(std::make_shared<PagesSection>("B", 10, true));
  book.sections.Add(std::make_shared<PagesSection>("C", 1));
  book.Build();
  // A takes 2 of the 4 pages, so B is asked for 4 - 2 = 2 of its 10. The book's count stays
  // unknown as long as B's is.
  book.PreparePage(4);
  EXPECT_EQ(book.pageCount, -1);
  EXPECT_EQ(book.pagesPrepared, 4);
  // Page 7 is laid out on the way: B is still unfinished and holds it.
  EXPECT_EQ(Mapped(book, 7), (std::pair<std::int32_t, std::int32_t>{1, 5}));
  EXPECT_EQ(book.sections.GetItem(1)->pageCount, -1);
  // Page 13 is 2 + 10 + 1, so B has to be finished before the page can fall to C. With C laid out
  // as well, the book's total becomes known.
  EXPECT_EQ(Mapped(book, 13), (std::pair<std::int32_t, std::int32_t>{2, 1}));
  EXPECT_EQ(book.pageCount, 13);
}

TEST(GraphBookPagesTest, ABookWithoutSectionsDrawsWritesAndHitsNothing) {
  TGraphBook book;
  book.Build();
  book.PreparePage(TGraphOutput::AllPages);
  // An empty book maps page 1 to section 0, which does not exist, and not to -1. Code using the
  // mapping must therefore check that the section is there.
  EXPECT_EQ(Mapped(book, 1), (std::pair<std::int32_t, std::int32_t>{0, 1}));
  EXPECT_EQ(book.RepAt(1, 10, 10), nullptr);
  EXPECT_TRUE(book.RepsIn(1, 0, 0, 100, 100).reps.empty());
  book.currentPage = 1;
  book.Render(RenderFlags{}, 1);
  std::ostringstream rtf;
  book.RenderRTF(rtf, {}, {});
  EXPECT_EQ(rtf.str(), "");
  EXPECT_EQ(book.Caption(1), "");
}

TEST_F(GraphBookTest, ATableOfContentsFirstShowsTheLaterSectionsFirstPages) {
  Read(std::string(ZELM_SOURCE_DIR) + "/tests/chart/data/lists.ged");
  TGraphBook book;
  book.sections.Add(Section(27));
  book.sections.Add(Section(10));
  book.sections.Add(Section(17));
  LayOut(book);
  // More than two pages means that the sections have offsets worth checking.
  ASSERT_GT(book.pageCount, 2);
  TGraphOutput& toc = *book.sections.GetItem(0);
  TGraphOutput& individuals = *book.sections.GetItem(1);
  TGraphOutput& families = *book.sections.GetItem(2);
  EXPECT_EQ(individuals.pageOffset, toc.pageCount);
  EXPECT_EQ(families.pageOffset, toc.pageCount + individuals.pageCount);
  std::vector<AnsiString> pages;
  for (TRep* rep : *toc.ListReps())
    if (auto* line = dynamic_cast<TTableOfContentsRep*>(rep)) pages.push_back(RepFieldText(line, "XREFPAGENO"));
  // An offset is the number of pages in front of a section, so its first page is the offset plus
  // 1. The table of contents comes first in the book but needs offsets that are known only after
  // the later sections are laid out, hence its second pass.
  EXPECT_EQ(pages, (std::vector<AnsiString>{"1", std::to_string(individuals.pageOffset + 1),
                                            std::to_string(families.pageOffset + 1)}));

  // PAGENO counts the book's pages.
  for (TRep* rep : *families.ListReps())
    if (rep->page == 1 && dynamic_cast<TRecordRep*>(rep) && !RepFieldText(rep, "PAGENO").empty()) {
      // One record carrying the field is enough, since it has to show the book's page number and
      // not the section's own page 1.
      EXPECT_EQ(RepFieldText(rep, "PAGENO"), std::to_string(families.pageOffset + 1));
      break;
    }
  // The book's page of the families' first page is theirs.
  EXPECT_EQ(Mapped(book, families.pageOffset + 1), (std::pair<std::int32_t, std::int32_t>{2, 1}));
  EXPECT_EQ(book.Caption(families.pageOffset + 1), families.Caption(1));
}

TEST_F(GraphBookTest, TheTableOfContentsListsOnlyTheSectionsLeftInIt) {
  Read(std::string(ZELM_SOURCE_DIR) + "/tests/chart/data/lists.ged");
  TGraphBook book;
  book.sections.Add(Section(27));
  book.sections.Add(Section(10));
  book.sections.Add(Section(17));
  TGraphOutput& toc = *book.sections.GetItem(0);
  TGraphOutput& individuals = *book.sections.GetItem(1);
  TGraphOutput& families = *book.sections.GetItem(2);
  // Reads the display list afresh on each call, because LayOut replaces the entries between the
  // two uses.
  auto listed = [&toc] {
    std::vector<AnsiString> pages;
    for (TRep* rep : *toc.ListReps())
      if (auto* line = dynamic_cast<TTableOfContentsRep*>(rep)) pages.push_back(RepFieldText(line, "XREFPAGENO"));
    return pages;
  };
  // The flag only hides the section from the table of contents. The section stays in the book, and
  // the families' expected page is still taken from their real offset.
  individuals.inTableOfContents = false;
  LayOut(book);
  EXPECT_EQ(listed(), (std::vector<AnsiString>{"1", std::to_string(families.pageOffset + 1)}));
  individuals.inTableOfContents = true;
  LayOut(book);
  EXPECT_EQ(listed(), (std::vector<AnsiString>{"1", std::to_string(individuals.pageOffset + 1),
                                               std::to_string(families.pageOffset + 1)}));
}

TEST_F(GraphBookTest, RegisterListsGiveThePagesOfTheirReferredSectionAndSurviveItsRemoval) {
  Read(std::string(ZELM_SOURCE_DIR) + "/tests/chart/data/lists.ged");
  TGraphBook book;
  book.sections.Add(Section(27));
  book.sections.Add(Section(10));
  // The register list gets a weak reference to section 1. The book remains the owner, so removing
  // that section there really ends its life.
  book.sections.Add(Section(15, book.sections.Shared(1)));
  LayOut(book);
  TGraphOutput& individuals = *book.sections.GetItem(1);
  ASSERT_EQ(individuals.pageOffset, book.sections.GetItem(0)->pageCount);
  std::size_t referring = 0;
  for (TRep* rep : *book.sections.GetItem(2)->ListReps()) {
    const AnsiString page = RepFieldText(rep, "INDEXREF[1].PAGE_NO");
    // Entries without a page reference, such as headings, have an empty field and are passed over.
    if (page.empty()) continue;
    ++referring;
    EXPECT_EQ(page, std::to_string(individuals.pageOffset + 1));  // the individual list has one page
  }
  // Without this the loop could skip every entry and the test would still pass.
  EXPECT_GT(referring, 0u);

  // Removing the referred section: the register list and the table of contents are made again
  // without it, and the book draws and writes cleanly.
  book.sections.Remove(1);
  EXPECT_TRUE(book.sections.GetItem(1)->referredOutput.expired());
  LayOut(book);
  for (TRep* rep : *book.sections.GetItem(1)->ListReps()) EXPECT_EQ(RepFieldText(rep, "INDEXREF[1].PAGE_NO"), "");
  std::ostringstream rtf;
  book.RenderRTF(rtf, book.EnumFontNames(false), book.EnumColors());
  // Two sections are left, so there is one separator.
  EXPECT_EQ(GraphBookTestCountOf(rtf.str(), "\\sect"), 1u);
  TPrintPDF pdf;
  pdf.FileName = std::filesystem::temp_directory_path() / "zelm-book-removed.pdf";
  WritePdfDocument(book, pdf);
  std::filesystem::remove(pdf.FileName);
  // The writer must end on the book's last page, with the removed section's pages no longer
  // counted.
  EXPECT_EQ(pdf.PageNumber(), book.pageCount);
}
