/*
 * Supplies the book composer and the section menu with their data, and builds, fills and unwraps
 * books without touching a widget. The table of rows gives captions and chart types;
 * MakeBookSection has the factory build a section of such a type and then gives it a layout.
 * ConvertChartToBook wraps a chart in a new book, and ResultOfConversion takes the section out
 * again when a single one is left. Apart from the constant table no state is kept here, so the
 * answers follow from the book passed in and, for layouts, from the files in the layouts folder.
 */
#include "chartwindow/Book_Lists.h"

#include "chart/ChartTypes.h"
#include "chart/GraphFactory.h"
#include "chart/RenderSettings.h"
#include "model/FileIO.h"
#include "model/Language.h"
#include "model/TextRoutines.h"

#include <algorithm>
#include <filesystem>
#include <string>

namespace {

TGraphTypeEntry Heading(int text) { return TGraphTypeEntry{-1, 0, {}, text}; }
TGraphTypeEntry Entry(int text, int chartType) {
  return TGraphTypeEntry{GraphTypeImageIndex(chartType), chartType, {}, text};
}

// A layout the section can take: a built-in one or a layout file of the layouts folder (the
// engine reads a name without a file as an empty layout).
bool LayoutAvailable(const TLayoutContext* context, AnsiView name) {
  // Built-in names need no file, so they are accepted before the folder is looked at.
  if (IsBuiltInLayoutName(name)) return true;
  // The name has to be a plain file name: an empty one, or one that holds a path separator, is
  // turned down before the folder is read.
  if (name.empty() || name.find_first_of("/\\") != AnsiView::npos) return false;
  const std::filesystem::path folder = context ? context->LayoutsFolder() : TLayoutContext().LayoutsFolder();
  // Both sides are upper-cased for the comparison, so the name "Fancy" finds a file
  // "fancy.LAYOUT".
  const AnsiString wanted = UpperCaseText(AnsiString(name) + ".layout");
  std::error_code error;
  // The error_code forms do not throw: a folder that is missing or cannot be read ends the loop,
  // and the layout counts as not available.
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
    if (it->is_regular_file(error) && UpperCaseText(PathToAnsi(it->path().filename())) == wanted) return true;
  return false;
}

void CopyPageSetup(const TRenderSettings& from, TRenderSettings& to) {
  to.pageMarginLeft = from.pageMarginLeft;
  to.pageMarginTop = from.pageMarginTop;
  to.pageMarginRight = from.pageMarginRight;
  to.pageMarginBottom = from.pageMarginBottom;
  to.automaticOrientation = from.automaticOrientation;
  to.automaticMargins = from.automaticMargins;
}

}  // namespace

const std::vector<TGraphTypeEntry>& AvailableOutputEntries() {
  // The order is the order on screen, and rows are addressed by their index. Every heading has an
  // entry directly below it, so EntryRowForSelection finds a row from whichever heading it starts.
  static const std::vector<TGraphTypeEntry> entries = {
      Heading(1301),     Entry(1310, 7),    Entry(1317, 13),   Entry(1318, 14),   Entry(1313, 12),
      Entry(1414, 6),    Heading(1302),     Entry(1311, 8),    Entry(1319, 9),    Heading(1303),
      Entry(1312, 10),   Entry(1314, 16),   Entry(1320, 11),   Entry(1321, 17),   Entry(1316, 19),
      Heading(1305),     Entry(1331, 25),   Entry(1334, 22),   Entry(1333, 21),   Entry(1330, 24),
      Entry(1332, 26),   Entry(1335, 27),   Entry(1336, 28),
  };
  return entries;
}

// Copies the text and leaves the access marks out: "&Lists && more" becomes "Lists & more". A
// single "&" at the very end is dropped as well.
AnsiString EntryCaption(const TGraphTypeEntry& entry) {
  AnsiString text = LangText(entry.textNumber);
  AnsiString out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // "&&" stands for one "&"; a single "&" marks the access key.
    if (text[i] == '&') {
      if (i + 1 < text.size() && text[i + 1] == '&') {
        out.push_back('&');
        ++i;
      }
      continue;
    }
    out.push_back(text[i]);
  }
  return out;
}

// In the table above row 6 is a heading: moving up from there gives 5, otherwise 7. Row 0 is a
// heading with nothing above it, so moving up onto it falls through to the search below and gives
// 1.
int EntryRowForSelection(const std::vector<TGraphTypeEntry>& entries, int row, bool movingUp) {
  const int count = static_cast<int>(entries.size());
  if (row < 0 || row >= count) return -1;
  if (!entries[static_cast<std::size_t>(row)].IsHeading()) return row;
  if (movingUp) {
    for (int above = row - 1; above >= 0; --above)
      if (!entries[static_cast<std::size_t>(above)].IsHeading()) return above;
  }
  for (int below = row + 1; below < count; ++below)
    if (!entries[static_cast<std::size_t>(below)].IsHeading()) return below;
  return -1;
}

std::vector<std::size_t> RegisterListCandidates(const TGraphBook& book) {
  std::vector<std::size_t> candidates;
  const auto& sections = book.sections.Items();
  for (std::size_t i = 0; i < sections.size(); ++i) {
    const TGraphOutput& section = *sections[i];
    if (!ChartTypeRow(section.chartType).mayBeReferredTo) continue;
    // The link is weak: once the indexed section is gone, lock() gives nothing and this section
    // can be a candidate again.
    if (section.referredOutput.lock()) continue;
    candidates.push_back(i);
  }
  return candidates;
}

AnsiString SectionRowCaption(TGraphOutput& section) {
  AnsiString caption = section.Caption(0);
  // The shared pointer keeps the indexed section alive while its caption is read. When that
  // section is gone, the row shows the plain caption.
  if (std::shared_ptr<TGraphOutput> indexed = section.referredOutput.lock())
    caption += " (" + LangText(30425) + " " + indexed->Caption(0) + ") ";
  return caption;
}

AnsiString PageCountText(std::int32_t count) {
  if (count == 1) return "1 " + LangText(5635);
  return std::to_string(count) + " " + LangText(5636);
}

AnsiString SectionPageCountText(const TGraphOutput& section) {
  if (section.pageCount < 1) return {};
  return PageCountText(section.pageCount);
}

TBookComposerState BookComposerState(const TGraphBook* book, int selected) {
  TBookComposerState state;
  const int count = book ? static_cast<int>(book->sections.Count()) : 0;
  // The other flags hang on this one, so a null book, -1 or an index past the end leaves them off.
  // With three sections and index 2, moveUp is on and moveDown is off (2 < 2 fails).
  const bool any = book && selected >= 0 && selected < count;
  state.remove = any;
  state.viewSection = any;
  state.includeInToc = any;
  state.moveUp = any && selected > 0;
  state.moveDown = any && selected < count - 1;
  if (any) state.includeInTocChecked = book->sections.GetItem(selected)->inTableOfContents;
  return state;
}

std::shared_ptr<TGraphBook> NewEmptyBook() {
  auto book = std::make_shared<TGraphBook>();
  TRenderSettings& layout = *book->Layout();
  layout.pageMarginLeft = layout.pageMarginTop = layout.pageMarginRight = layout.pageMarginBottom = 10.0;
  layout.automaticOrientation = false;
  layout.automaticMargins = false;
  return book;
}

std::shared_ptr<TGraphOutput> MakeBookSection(int chartType, const std::vector<TIndividual*>& individuals,
                                              int eventType, std::weak_ptr<TGraphOutput> referred,
                                              const TLayoutContext* context, AnsiView layoutName) {
  TEventTypeSet eventTypes;
  // The event type is an index into the set. Zero, a negative number or one past the set's size
  // leaves the set empty.
  if (eventType > 0 && static_cast<std::size_t>(eventType) < eventTypes.size())
    eventTypes.set(static_cast<std::size_t>(eventType));
  std::shared_ptr<TGraphOutput> section =
      CreateGraphOutput(chartType, individuals, eventTypes, std::move(referred), context);
  if (!section) return nullptr;
  // The availability test comes first because an unknown name would load as an empty layout;
  // LoadLayout's result alone would then not lead to "Standard".
  if (!LayoutAvailable(context, layoutName) || !section->LoadLayout(layoutName)) section->LoadLayout("Standard");
  return section;
}

std::shared_ptr<TGraphBook> ConvertChartToBook(std::shared_ptr<TGraphOutput> chart, const TLayoutContext* context) {
  std::shared_ptr<TGraphBook> book = NewEmptyBook();
  if (chart && chart->Layout()) CopyPageSetup(*chart->Layout(), *book->Layout());
  // A section the factory does not make is left out, and the rest of the book is still built.
  for (int chartType : {28, 27})
    if (std::shared_ptr<TGraphOutput> section = MakeBookSection(chartType, {}, 0, {}, context, "Standard"))
      book->sections.Add(std::move(section));
  if (chart) book->sections.Add(std::move(chart));
  return book;
}

std::shared_ptr<TGraphOutput> ResultOfConversion(const std::shared_ptr<TGraphBook>& book) {
  if (!book || book->sections.Count() != 1) return book;
  std::shared_ptr<TGraphOutput> section = book->sections.Shared(0);
  // The section goes on without the book, so its pointer back is cleared before the book can be
  // freed.
  section->book = nullptr;
  return section;
}

std::int32_t SectionFirstPage(const TGraphBook& book, std::size_t section) {
  std::int32_t page = 1;
  // A count of -1 (pages not prepared yet) adds nothing: with counts 3, -1 and 2, the section at
  // index 3 starts on page 1 + 3 + 0 + 2 = 6.
  for (std::size_t i = 0; i < section && i < book.sections.Count(); ++i)
    page += std::max<std::int32_t>(book.sections.Shared(i)->pageCount, 0);
  return page;
}

std::vector<TBookMenuEntry> BookMenuEntries(TGraphBook& book) {
  std::vector<TBookMenuEntry> entries;
  for (std::size_t i = 0; i < book.sections.Count(); ++i) {
    TGraphOutput& section = *book.sections.Shared(i);
    entries.push_back({section.Caption(0), PageCountText(section.pageCount), SectionFirstPage(book, i)});
  }
  return entries;
}
