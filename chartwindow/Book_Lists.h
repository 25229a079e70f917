#pragma once
// What the book composer and the chart window's book commands work with, free of widgets: the
// list of chart types a book can take, the sections a register list can index, the texts of the
// section rows and of the section menu, new books and the sections made for them, and turning a
// chart into a book and back.
#include "chart/GraphBook.h"
#include "chart/LayoutContext.h"
#include "model/AnsiString.h"

#include <cstdint>
#include <memory>
#include <vector>

class TIndividual;
class TRenderSettings;

// One row of the composer's list of what a book can take: a heading (image -1, chart type 0)
// or a chart type with its icon.
struct TGraphTypeEntry {
  int imageIndex = -1;
  int chartType = 0;
  AnsiString description;  // empty for every entry
  int textNumber = 0;      // the caption's text
  bool IsHeading() const { return chartType == 0; }
};

// The rows in the list's order.
const std::vector<TGraphTypeEntry>& AvailableOutputEntries();
// The caption of a row, without the menu's "&" marks.
AnsiString EntryCaption(const TGraphTypeEntry& entry);
// Where a selection that lands on `row` goes: the row itself for an entry; from a heading on to
// the next entry below it (towards the previous entry above it when the selection moved up and
// there is one). -1 when there is none.
int EntryRowForSelection(const std::vector<TGraphTypeEntry>& entries, int row, bool movingUp = false);

// The sections a register list may index: those whose chart type may be referred to and which
// index no other section, by index in book order.
std::vector<std::size_t> RegisterListCandidates(const TGraphBook& book);

// A section's row: its caption of page 0, and " (index to " + caption + ") " when it indexes
// an earlier section.
AnsiString SectionRowCaption(TGraphOutput& section);
// "1 Page" or "N Pages"; empty while the section has not been laid out (a count below 1).
AnsiString SectionPageCountText(const TGraphOutput& section);
// "1 Page" or "N Pages" for a known count (the section menu, after all pages were prepared).
AnsiString PageCountText(std::int32_t count);

// Which of the composer's controls are enabled for the selected section (-1: none).
struct TBookComposerState {
  bool remove = false;
  bool viewSection = false;
  bool includeInToc = false;
  bool includeInTocChecked = false;
  bool moveUp = false;
  bool moveDown = false;
};
TBookComposerState BookComposerState(const TGraphBook* book, int selected);

// A new empty book with the page set-up a layout read from a file starts with: 10 mm margins,
// no automatic orientation, no automatic margins.
std::shared_ptr<TGraphBook> NewEmptyBook();

// A section as the composer adds it: made by the factory, then given the named layout, else
// "Standard". None for a chart type the factory does not know.
std::shared_ptr<TGraphOutput> MakeBookSection(int chartType, const std::vector<TIndividual*>& individuals,
                                              int eventType, std::weak_ptr<TGraphOutput> referred,
                                              const TLayoutContext* context, AnsiView layoutName);

// A chart turned into a book: a user-defined page and a table of contents (each with the
// layout "Standard"), then the chart, in that order. The book's page set-up is the chart's
// (its margins and the automatic orientation and margins flags), so the chart keeps its
// margins as a section and after an undo.
std::shared_ptr<TGraphBook> ConvertChartToBook(std::shared_ptr<TGraphOutput> chart, const TLayoutContext* context);
// What a converted window shows once the composer is done: with one section left that section
// (its book link cleared); otherwise the book.
std::shared_ptr<TGraphOutput> ResultOfConversion(const std::shared_ptr<TGraphBook>& book);

// The entries of the chart window's section menu, once the book has prepared all its pages:
// each section's caption of page 0, its page count text and its first page in the book.
struct TBookMenuEntry {
  AnsiString caption;
  AnsiString pages;
  std::int32_t firstPage = 1;
};
std::vector<TBookMenuEntry> BookMenuEntries(TGraphBook& book);
// The first book page of a section: 1 + the page counts of the sections before it.
std::int32_t SectionFirstPage(const TGraphBook& book, std::size_t section);
