/*
 * Joins several chart outputs into one document: work on the whole document runs over the sections
 * in order, while work on one page goes to the section that holds it. Pagination is lazy:
 * DoPreparePage walks the sections from the first, adds up their page counts and stops once the
 * requested page is reached. PageToSection relies on those counts to turn a book page into a
 * section and a page inside it. A page count of -1 means that pagination is unfinished, in the
 * book as in a section. Removing or moving a section throws the display lists, because the page
 * offsets behind it change.
 */
#include "chart/GraphBook.h"

#include "chart/GraphListKinds.h"
#include "chart/RenderSettings.h"

#include <algorithm>
#include <ostream>

// ---------------------------------------------------------------------------------------
// Sections

TGraphOutput* TBookSections::GetItem(std::int32_t index) const {
  // The index is signed so that the -1 PageToSection reports for a page of no section ends here as
  // a null pointer.
  if (index < 0 || static_cast<std::size_t>(index) >= items_.size()) return nullptr;
  return items_[static_cast<std::size_t>(index)].get();
}

void TBookSections::Add(std::shared_ptr<TGraphOutput> section) {
  if (!section) return;
  section->book = &book_;
  items_.push_back(std::move(section));
  book_.GiveSectionsToTables();
}

void TBookSections::Remove(std::size_t index) {
  if (index >= items_.size()) return;
  // This copy keeps the section alive until the end of the method, so the comparison with
  // `referredOutput` below still finds it after the list has let it go.
  const std::shared_ptr<TGraphOutput> removed = items_[index];
  items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
  removed->book = nullptr;
  for (const std::shared_ptr<TGraphOutput>& section : items_) {
    bool affected = false;
    if (section->referredOutput.lock() == removed) {
      section->referredOutput.reset();
      affected = true;
    }
    // Tables are rebuilt whether or not they refer to the removed section, since their list held
    // it.
    if (dynamic_cast<TTableOfContents*>(section.get())) affected = true;
    if (affected) {
      // Its reps may point into the removed section: made again without it.
      section->Throw();
      if (auto* table = dynamic_cast<TTableOfContents*>(section.get())) {
        table->sections.clear();
        for (const std::shared_ptr<TGraphOutput>& other : items_) table->sections.push_back(other);
      }
      section->Build();
    }
  }
  book_.ThrowDisplayLists();
}

void TBookSections::Move(std::size_t from, std::size_t to) {
  if (from >= items_.size() || to >= items_.size() || from == to) return;
  std::shared_ptr<TGraphOutput> section = items_[from];
  items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(from));
  // `to` counts in the list after the erase, so the section ends up exactly at that index: moving
  // 0 to 2 in A B C D gives B C D, then B C A D.
  items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(to), std::move(section));
  book_.GiveSectionsToTables();
  book_.ThrowDisplayLists();
}

// ---------------------------------------------------------------------------------------
// The book

TGraphBook::TGraphBook() {
  chartType = 0;
  // The book needs a layout of its own because HandOnPageSetup copies the page margins from it.
  SetLayout(std::make_unique<TRenderSettings>());
}

TGraphBook::~TGraphBook() {
  // Sections are shared and may outlive the book, so their back pointers are cleared while the
  // list still exists.
  for (const std::shared_ptr<TGraphOutput>& section : sections.Items()) section->book = nullptr;
}

void TGraphBook::GiveSectionsToTables() {
  for (const std::shared_ptr<TGraphOutput>& section : sections.Items())
    if (auto* table = dynamic_cast<TTableOfContents*>(section.get())) {
      table->sections.clear();
      // A table receives the whole list, itself included, as weak pointers; strong ones would make
      // it keep itself alive.
      for (const std::shared_ptr<TGraphOutput>& other : sections.Items()) table->sections.push_back(other);
    }
}

void TGraphBook::DoBuild() {
  // The tables get their current section list before they are built themselves.
  GiveSectionsToTables();
  for (const std::shared_ptr<TGraphOutput>& section : sections.Items()) section->Build();
  pageCount = -1;
  pagesPrepared = 0;
}

void TGraphBook::DoBuildDisplayLists() {
  for (const std::shared_ptr<TGraphOutput>& section : sections.Items()) section->BuildDisplayLists();
}

void TGraphBook::DoThrow() {
  pageCount = -1;
  pagesPrepared = 0;
  for (const std::shared_ptr<TGraphOutput>& section : sections.Items()) section->Throw();
}

void TGraphBook::DoThrowDisplayLists() {
  for (const std::shared_ptr<TGraphOutput>& section : sections.Items()) {
    section->ThrowDisplayLists();
    // Offsets are assigned again by the next DoPreparePage, which starts counting at the first
    // section.
    section->pageOffset = 0;
  }
  pageCount = -1;
  pagesPrepared = 0;
  secondPassNeeded = false;
}

void TGraphBook::HandOnPageSetup(TGraphOutput& section) {
  section.canvas = canvas;
  section.xScale = xScale;
  section.yScale = yScale;
  section.paperWidth = paperWidth;
  section.paperHeight = paperHeight;
  section.printableWidth = printableWidth;
  section.printableHeight = printableHeight;
  section.pixelsPerInch = pixelsPerInch;
  // Margins are copied only when both sides have a layout; otherwise the section keeps its own.
  if (TRenderSettings* own = section.Layout(); own && Layout()) {
    own->pageMarginLeft = Layout()->pageMarginLeft;
    own->pageMarginRight = Layout()->pageMarginRight;
    own->pageMarginTop = Layout()->pageMarginTop;
    own->pageMarginBottom = Layout()->pageMarginBottom;
  }
}

// Example with sections of 3 and 4 pages and page 5 requested: the first section finishes with 3
// pages and is then counted, leaving 2. The second gets offset 3 and prepares up to its page 2. If
// it is still unfinished there with 2 pages prepared, the book records 5 prepared pages and an
// open page count.
void TGraphBook::DoPreparePage(std::int32_t page) {
  if (pagesPrepared >= page) return;
  chartWidth = paperWidth;
  chartHeight = paperHeight;
  std::int64_t remaining = page;
  std::int32_t sum = 0;
  std::size_t index = 0;
  const std::size_t count = sections.Count();
  while (index < count && remaining > 0) {
    TGraphOutput& section = *sections.Shared(index);
    if (section.pageCount >= 0) {
      sum += section.pageCount;
      pagesPrepared = std::max(pagesPrepared, sum);
      remaining -= section.pageCount;
      ++index;
      continue;
    }
    section.pageOffset = sum;
    HandOnPageSetup(section);
    if (remaining != 1) section.PreparePage(1);
    // One call: the section prepares its pages up to the page asked for.
    section.PreparePage(static_cast<std::int32_t>(std::min<std::int64_t>(remaining, AllPages)));
    if (section.pageCount < 0) {
      pageCount = -1;
      pagesPrepared = section.pagesPrepared + sum;
      return;
    }
    pagesPrepared = section.pagesPrepared + sum;
    // A section that needs a second pass forces the remaining sections to be paginated in full,
    // whatever page was asked for, because the second pass below runs only after the last section
    // has been counted.
    if (section.secondPassNeeded) remaining = AllPages;
    // The same section is counted by the branch above.
  }
  // The requested page was reached before the last section, so the total is not known yet.
  if (index < count) return;
  for (const std::shared_ptr<TGraphOutput>& section : sections.Items()) {
    if (!section->secondPassNeeded) continue;
    // The offset is saved across the throw so that the section is laid out again with the same
    // page numbers.
    const std::int32_t offset = section->pageOffset;
    section->ThrowDisplayLists();
    section->pageOffset = offset;
    HandOnPageSetup(*section);
    section->PreparePage(1);
    if (section->pageCount < 0) section->PreparePage(AllPages);
    section->secondPassNeeded = false;
  }
  pageCount = pagesPrepared;
}

void TGraphBook::PageToSection(std::int32_t page, std::int32_t& section, std::int32_t& sectionPage) {
  DoPreparePage(page);
  // Pages up to 1 map to the first section without looking at the counts. In an empty book this
  // still yields index 0, for which GetItem returns none.
  if (page <= 1) {
    section = 0;
    sectionPage = 1;
    return;
  }
  std::int32_t p = page;
  const std::size_t count = sections.Count();
  for (std::size_t i = 0; i < count; ++i) {
    // With sections of 3 and 4 pages, page 5 is past the first section, becomes 2 and falls in the
    // second.
    const TGraphOutput& s = *sections.Shared(i);
    // An unfinished section holds every page from its offset on.
    if (s.pageCount < 0 || p <= s.pageCount) {
      section = static_cast<std::int32_t>(i);
      sectionPage = p;
      return;
    }
    p -= s.pageCount;
  }
  section = -1;
  sectionPage = -1;
}

AnsiString TGraphBook::Caption(std::int32_t page) {
  // Page 0 or less asks for the caption of the document as a whole, taken from the first section
  // without paginating.
  if (page <= 0) return sections.Count() > 0 ? sections.Shared(0)->Caption(0) : AnsiString();
  std::int32_t index = -1, inner = -1;
  PageToSection(page, index, inner);
  TGraphOutput* section = sections.GetItem(index);
  return section ? section->Caption(inner) : AnsiString();
}

TGraphOutput* TGraphBook::SectionForPage(std::int32_t page) {
  std::int32_t index = -1, inner = -1;
  PageToSection(page, index, inner);
  TGraphOutput* section = sections.GetItem(index);
  if (!section) return nullptr;
  // This changes the section's own current page, which its Render and RenderPDF then work from.
  section->currentPage = inner;
  section->canvas = canvas;
  section->xScale = xScale;
  section->yScale = yScale;
  section->pixelsPerInch = pixelsPerInch;
  section->visible = visible;
  section->offsetX = offsetX;
  section->offsetY = offsetY;
  return section;
}

void TGraphBook::DoRender(RenderFlags flags, double zoom) {
  if (TGraphOutput* section = SectionForPage(currentPage)) section->Render(flags, zoom);
}

void TGraphBook::DoRenderPDF(TPrintPDF& pdf) {
  if (TGraphOutput* section = SectionForPage(currentPage)) section->RenderPDF(pdf);
}

void TGraphBook::DoRenderSVG(std::ostream& out) {
  // Unlike DoRender and DoRenderPDF, this and the following text formats write the sections in
  // full, regardless of the current page.
  for (const std::shared_ptr<TGraphOutput>& section : sections.Items()) section->RenderSVG(out);
}

void TGraphBook::DoRenderHTML(std::ostream& out) {
  for (const std::shared_ptr<TGraphOutput>& section : sections.Items()) section->RenderHTML(out);
}

void TGraphBook::DoRenderTXT(std::ostream& out) {
  for (const std::shared_ptr<TGraphOutput>& section : sections.Items()) section->RenderTXT(out);
}

void TGraphBook::DoRenderRTF(std::ostream& out, const std::vector<AnsiString>& fontTable,
                             const std::vector<AnsiString>& colorTable) {
  bool first = true;
  for (const std::shared_ptr<TGraphOutput>& section : sections.Items()) {
    // The RTF section break stands between sections, so none precedes the first; 5 is the length
    // of the control word in bytes.
    if (!first) out.write("\\sect", 5);
    first = false;
    section->RenderRTF(out, fontTable, colorTable);
  }
}

TRep* TGraphBook::RepAt(std::int32_t page, double x, double y) {
  std::int32_t index = -1, inner = -1;
  PageToSection(page, index, inner);
  TGraphOutput* section = sections.GetItem(index);
  return section ? section->RepAt(inner, x, y) : nullptr;
}

TRepsInRect TGraphBook::RepsIn(std::int32_t page, double left, double top, double width, double height) {
  std::int32_t index = -1, inner = -1;
  PageToSection(page, index, inner);
  TGraphOutput* section = sections.GetItem(index);
  return section ? section->RepsIn(inner, left, top, width, height) : TRepsInRect{};
}

void TGraphBook::SelectIndi(TIndividual* individual) {
  for (const std::shared_ptr<TGraphOutput>& section : sections.Items()) section->SelectIndi(individual);
}

std::vector<AnsiString> TGraphBook::EnumFontNames(bool withStyle) const {
  std::vector<AnsiString> names;
  // Names keep the order in which they first occur, and a name used by several sections is listed
  // once. EnumColors merges in the same way.
  for (const std::shared_ptr<TGraphOutput>& section : sections.Items())
    for (const AnsiString& name : section->EnumFontNames(withStyle))
      if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
  return names;
}

std::vector<AnsiString> TGraphBook::EnumColors() const {
  std::vector<AnsiString> colors;
  for (const std::shared_ptr<TGraphOutput>& section : sections.Items())
    for (const AnsiString& color : section->EnumColors())
      if (std::find(colors.begin(), colors.end(), color) == colors.end()) colors.push_back(color);
  return colors;
}
