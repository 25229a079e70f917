#pragma once
// A book: several chart outputs, its sections, as one document with continuous page numbers.
// Every operation runs over all sections or finds the section that holds a page and delegates
// to it with the page number inside that section.
//
// The book owns its sections through shared pointers; register lists refer to other sections
// and tables of contents list them through weak pointers. Removing a section clears it as the
// referred output of every other section, and the sections that referred to it or listed it
// are thrown and built again, so no rep reaches a removed section.
#include "chart/GraphOutput.h"

#include <memory>
#include <vector>

class TGraphBook;

class TBookSections {
 public:
  explicit TBookSections(TGraphBook& book) : book_(book) {}
  std::size_t Count() const { return items_.size(); }
  // The section at the index; none outside the list.
  TGraphOutput* GetItem(std::int32_t index) const;
  std::shared_ptr<TGraphOutput> Shared(std::size_t index) const { return items_.at(index); }
  // Appends the section; it becomes part of the book.
  void Add(std::shared_ptr<TGraphOutput> section);
  // Removes the section at the index (nothing outside the list); see above.
  void Remove(std::size_t index);
  // Moves the section at `from` to the place `to`.
  void Move(std::size_t from, std::size_t to);
  const std::vector<std::shared_ptr<TGraphOutput>>& Items() const { return items_; }

 private:
  TGraphBook& book_;
  std::vector<std::shared_ptr<TGraphOutput>> items_;
};

class TGraphBook : public TGraphOutput {
 public:
  TGraphBook();
  ~TGraphBook() override;

  TBookSections sections{*this};

  AnsiString Caption(std::int32_t page) override;
  std::vector<AnsiString> EnumFontNames(bool withStyle) const override;
  std::vector<AnsiString> EnumColors() const override;
  void SelectIndi(TIndividual* individual) override;
  TRep* RepAt(std::int32_t page, double x, double y) override;
  TRepsInRect RepsIn(std::int32_t page, double left, double top, double width, double height) override;
  std::vector<TUsedContent> UsedContentsList() override { return {}; }

  // The section index and the page within it of a book page; -1 and -1 for a page of no
  // section. A section whose pagination is unfinished holds every page from its offset on.
  void PageToSection(std::int32_t page, std::int32_t& section, std::int32_t& sectionPage);

 protected:
  void DoBuild() override;
  void DoBuildDisplayLists() override;
  void DoPreparePage(std::int32_t page) override;
  void DoThrow() override;
  void DoThrowDisplayLists() override;
  void DoRender(RenderFlags flags, double zoom) override;
  void DoRenderSVG(std::ostream& out) override;
  void DoRenderHTML(std::ostream& out) override;
  void DoRenderTXT(std::ostream& out) override;
  void DoRenderRTF(std::ostream& out, const std::vector<AnsiString>& fontTable,
                   const std::vector<AnsiString>& colorTable) override;
  void DoRenderPDF(TPrintPDF& pdf) override;

 private:
  friend class TBookSections;
  // Tables of contents list the sections in book order.
  void GiveSectionsToTables();
  // The section that holds the page, with the page in it made its current page and the book's
  // drawing context handed on; none for a page of no section.
  TGraphOutput* SectionForPage(std::int32_t page);
  void HandOnPageSetup(TGraphOutput& section);
};
