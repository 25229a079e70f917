/*
 * Runs the public operations of a chart output behind a guard that admits one at a time, and hands
 * the work to the matching Do method, which a chart kind can override. Callers supply the geometry
 * or draw context beforehand, and layout and drawing read it from the output's members. Page
 * headers, subheaders and table of contents entries produce their text on request through
 * GetFieldText, from the state of the output at that moment. At the end, AddRepInRect collects the
 * reps and fonts that lie in a rectangle.
 */
#include "chart/GraphOutput.h"

#include "chart/ChartTypes.h"
#include "chart/RenderContent.h"
#include "model/DateFormat.h"
#include "model/FieldPaths.h"
#include "model/GEDCOMclasses_Date.h"
#include "model/Language.h"
#include "model/Numbers.h"
#include "model/Platform.h"
#include "model/Windows1252.h"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <string>

namespace {

// Shared by all outputs. While it is null, a refused operation trips an assertion instead.
TReentryHandler reentryHandler = nullptr;

AnsiString GraphOutputDecimal(long long value) { return std::to_string(value); }

}  // namespace

void SetReentryHandler(TReentryHandler handler) { reentryHandler = handler; }

// One guarded operation of an output: refuses to start while another one runs.
class TOutputOperation {
 public:
  // A refused guard counts the attempt and reports it but leaves the busy count alone. The caller
  // must ask Entered before doing any work.
  explicit TOutputOperation(TGraphOutput& output) : output_(output) {
    if (output_.busy_ > 0) {
      ++output_.refusedReentries_;
      // With assertions compiled out and no handler set, only the counter shows that a call was
      // refused.
      if (reentryHandler) reentryHandler(output_);
      else assert(!"a chart output operation was called while another one ran");
      return;
    }
    ++output_.busy_;
    entered_ = true;
  }
  ~TOutputOperation() {
    // Only a guard that got in may count down; otherwise a refused inner call would open the
    // output while the outer operation is still running.
    if (entered_) --output_.busy_;
  }
  // A copy would count down a second time for the same operation.
  TOutputOperation(const TOutputOperation&) = delete;
  TOutputOperation& operator=(const TOutputOperation&) = delete;
  bool Entered() const { return entered_; }

 private:
  TGraphOutput& output_;
  bool entered_ = false;
};

// ---------------------------------------------------------------------------------------
// TIndividualLink

void TIndividualLink::Set(TIndividual* individual) {
  // The individual keeps a reference back to this link, so the link signs off from the old
  // individual before signing on to the new one. Null just clears it, and setting the same
  // individual again changes nothing.
  if (individual == individual_) return;
  if (individual_) individual_->RemoveRep(this);
  individual_ = individual;
  if (individual_) individual_->AddRep(this);
}

// ---------------------------------------------------------------------------------------
// TGraphOutput

TGraphOutput::TGraphOutput() = default;
TGraphOutput::~TGraphOutput() = default;

// The guard lasts until the method returns or an exception leaves it. A refused call does nothing,
// and the caller gets no result that says so. Code already inside an operation has to call the Do
// methods directly.
void TGraphOutput::Build() {
  TOutputOperation operation(*this);
  if (operation.Entered()) DoBuild();
}

void TGraphOutput::BuildDisplayLists() {
  TOutputOperation operation(*this);
  if (operation.Entered()) DoBuildDisplayLists();
}

void TGraphOutput::PreparePage(std::int32_t page) {
  TOutputOperation operation(*this);
  if (operation.Entered()) DoPreparePage(page);
}

void TGraphOutput::Throw() {
  TOutputOperation operation(*this);
  if (operation.Entered()) DoThrow();
}

void TGraphOutput::ThrowDisplayLists() {
  TOutputOperation operation(*this);
  // A refused call leaves the previously measured time in place.
  if (!operation.Entered()) return;
  const auto start = std::chrono::steady_clock::now();
  DoThrowDisplayLists();
  throwDisplayListsSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void TGraphOutput::Render(RenderFlags flags, double zoom) {
  TOutputOperation operation(*this);
  if (operation.Entered()) DoRender(flags, zoom);
}

void TGraphOutput::RenderSVG(std::ostream& out) {
  TOutputOperation operation(*this);
  if (operation.Entered()) DoRenderSVG(out);
}

void TGraphOutput::RenderHTML(std::ostream& out) {
  TOutputOperation operation(*this);
  if (operation.Entered()) DoRenderHTML(out);
}

void TGraphOutput::RenderTXT(std::ostream& out) {
  TOutputOperation operation(*this);
  if (operation.Entered()) DoRenderTXT(out);
}

void TGraphOutput::RenderRTF(std::ostream& out, const std::vector<AnsiString>& fontTable,
                             const std::vector<AnsiString>& colorTable) {
  TOutputOperation operation(*this);
  if (operation.Entered()) DoRenderRTF(out, fontTable, colorTable);
}

void TGraphOutput::RenderPDF(TPrintPDF& pdf) {
  TOutputOperation operation(*this);
  if (operation.Entered()) DoRenderPDF(pdf);
}

// A page count of -1 means not yet known. Together with zero prepared pages it makes the next
// PreparePage start again from page 1.
void TGraphOutput::DoThrowDisplayLists() {
  pageCount = -1;
  pagesPrepared = 0;
  secondPassNeeded = false;
}

void TGraphOutput::DoRender(RenderFlags, double) {}

// Callers may pass rough figures, as the value is brought into 0 to 100 before it reaches the
// optional callback.
void TGraphOutput::ReportProgress(int percent) const {
  if (progress) progress(std::clamp(percent, 0, 100));
}

std::vector<AnsiString> TGraphOutput::EnumFontNames(bool withStyle) const {
  std::vector<AnsiString> names;
  if (layout_) layout_->EnumFontNames(names, withStyle);
  return names;
}

std::vector<AnsiString> TGraphOutput::EnumColors() const {
  std::vector<AnsiString> colors;
  if (layout_) layout_->EnumColors(colors);
  return colors;
}

void TGraphOutput::SelectIndi(TIndividual* individual) { selectedIndividual_.Set(individual); }

// This and the next three methods are the answers of an output that offers no lookup of its own:
// no rep, empty results, and for ShownIndividuals a null pointer that callers must test.
TRep* TGraphOutput::RepAt(std::int32_t, double, double) { return nullptr; }

TRepsInRect TGraphOutput::RepsIn(std::int32_t, double, double, double, double) { return {}; }

std::vector<TUsedContent> TGraphOutput::UsedContentsList() { return {}; }

std::unique_ptr<TIndividualRefs> TGraphOutput::ShownIndividuals() { return nullptr; }

// The chart type decides which family and section are read. Name and modified flag change only
// after a successful read, so a failure keeps the former name.
bool TGraphOutput::LoadLayout(AnsiView name) {
  if (!layout_) return false;
  const TChartTypeRow& row = ChartTypeRow(chartType);
  if (!layout_->ReadLayout(name, row.family, nullptr, row.sectionKey)) return false;
  layoutName = AnsiString(name);
  layoutModified = false;
  return true;
}

void TGraphOutput::EnsureRenderList(TRep* rep) {
  // The assertion reports a misuse during development; the test after it makes the call a no-op
  // where assertions are compiled out.
  assert(rep && rep->contents && "EnsureRenderList needs a rep with a content kind");
  if (!rep || !rep->contents) return;
  rep->contents->EnsureRenderList(canvas, rep, true, yScale, xScale);
}

void TGraphOutput::SetLayoutGeometry(const TLayoutGeometry& geometry) {
  canvas = geometry.canvas;
  xScale = geometry.xScale;
  yScale = geometry.yScale;
  paperWidth = geometry.paperWidth;
  paperHeight = geometry.paperHeight;
  printableWidth = geometry.printableWidth;
  printableHeight = geometry.printableHeight;
  pixelsPerInch = geometry.pixelsPerInch;
  // The margins live in the layout and not in the output, so without a layout they are not stored
  // at all.
  if (layout_) {
    layout_->pageMarginLeft = geometry.marginLeft;
    layout_->pageMarginTop = geometry.marginTop;
    layout_->pageMarginRight = geometry.marginRight;
    layout_->pageMarginBottom = geometry.marginBottom;
  }
}

// Sets up drawing without touching paper sizes or margins. The visible area is 5.0 wider than the
// clip on each side, so a clip from 0 to 100 becomes -5 to 105.
void TGraphOutput::SetDrawContext(const TDrawContext& context) {
  constexpr double widening = 5.0;
  canvas = context.canvas;
  xScale = context.xScale;
  yScale = context.yScale;
  visible = {context.clip.left - widening, context.clip.top - widening, context.clip.right + widening,
             context.clip.bottom + widening};
  offsetX = context.offsetX;
  offsetY = context.offsetY;
  currentPage = context.page;
}

void TGraphOutput::SetContentCaptionFlags() {
  if (!layout_) return;
  const bool treeLike = chartType >= 1 && chartType <= 6;
  // Writes the flag for every kind, including false, so that nothing remains from an earlier chart
  // type.
  for (std::size_t kind = 0; kind < TRenderSettings::KindCount; ++kind) {
    bool above = false;
    if (kind == TRenderSettings::KindHeader || kind == TRenderSettings::KindFooter) above = true;
    if ((kind == TRenderSettings::KindIndi || kind == TRenderSettings::KindPartnership) && treeLike) above = true;
    layout_->Contents(kind).captionAbove = above;
  }
}

// ---------------------------------------------------------------------------------------
// Page parts

TOutputRep::TOutputRep(TGraphOutput* output, TRenderContents* contents_, TRepList* ownerList_)
    : TRep(contents_, output, ownerList_, 0), output_(output) {}

TOutputRep::~TOutputRep() { output_ = nullptr; }

// Finds the subheaders that apply to this rep's page. If page 2 opens with entries under B from
// page 1 and then brings C and D, FIRST gives B and LAST gives D. With a single subheader at the
// top of the page, FIRST gives that one and LAST is empty.
AnsiString TOutputRep::SubHeaderTitle(AnsiView which) {
  const TRepList* reps = output_->ListReps();
  if (!reps) return AnsiString();
  TRep* carried = nullptr;
  TRep* first = nullptr;
  TRep* last = nullptr;
  for (TRep* rep : *reps) {
    if (!rep) continue;
    const bool isSubHeader = dynamic_cast<TSubHeaderRep*>(rep) != nullptr;
    // Page content ahead of the page's first subheader still belongs to the one carried over. If
    // none was carried over, first stays null and the next subheader on this page takes the place.
    if (rep->page == page && !dynamic_cast<TOutputRep*>(rep) && !isSubHeader && !first) first = carried;
    if (isSubHeader) {
      if (rep->page < page) carried = rep;
      else if (rep->page == page) {
        if (!first) first = rep;
        else last = rep;
      }
    }
  }
  if (which == "FIRST") return first ? RepFieldText(first, "TITLE") : AnsiString("XXX");
  if (which == "LAST") return last ? RepFieldText(last, "TITLE") : AnsiString();
  return AnsiString();
}

AnsiString TOutputRep::GetFieldText(AnsiView path) {
  if (!output_) return AnsiString();
  const auto [tag, index, rest] = SplitFieldPath(path);
  if (tag == FieldNewLine) return AnsiString(FieldNewLine);
  if (tag == "TITLE") return output_->Caption(page);
  // With an offset of 10, page 2 prints as 12. A rep not placed on a page yet gives "1", and the
  // sum is taken in a wider type so that it cannot overflow.
  if (tag == "PAGENO") return page <= 0 ? AnsiString("1") : GraphOutputDecimal(static_cast<long long>(page) + output_->pageOffset);
  if (tag == "FILENAME") {
    const std::filesystem::path file = CurrentShell().FamilyFileName();
    return Windows1252::FromUtf8(file.filename().string());
  }
  if (tag == "DATE") {
    // The date is read at each request, so it is the day on which the text is produced.
    int year = 0, month = 0, day = 0;
    DecodeDate(CurrentClock().Today(), year, month, day);
    TDate date;
    date.day = static_cast<std::uint16_t>(day);
    date.month = static_cast<std::uint16_t>(month);
    date.year = static_cast<std::uint16_t>(year);
    return FormatDisplayDate(date);
  }
  if (tag == "SUBM") {
    const TFamTree* tree = FamTree;
    if (tree && tree->submitters.Count() > 0) return tree->submitters.GetItem(0)->GetFieldText(rest);
    return AnsiString();
  }
  // Only list outputs answer this tag; for others it gives an empty text like an unknown tag.
  if (tag == "SUBHEADERS" && output_->isList) return SubHeaderTitle(SplitFieldPath(rest).tag);
  return AnsiString();
}

TSubHeaderRep::TSubHeaderRep(std::int32_t prefixText_, std::int32_t suffixText_, AnsiView title_,
                             AnsiView numberText_, TRenderContents* contents_, TGraphOutput* output_,
                             TRepList* ownerList_)
    : TRep(contents_, output_, ownerList_, 0),
      prefixText(prefixText_),
      suffixText(suffixText_),
      title(title_),
      numberText(numberText_) {}

AnsiString TSubHeaderRep::GetFieldText(AnsiView path) {
  const AnsiView tag = SplitFieldPath(path).tag;
  if (tag == FieldNewLine) return AnsiString(FieldNewLine);
  if (tag == "TITLE") {
    AnsiString text;
    // Zero stands for no prefix or suffix; other values are looked up as language texts.
    if (prefixText != 0) text += LangText(prefixText);
    text += title;
    if (suffixText != 0) text += LangText(suffixText);
    return text;
  }
  // A number text that cannot be parsed prints as 0.
  if (tag == "NUMBER") return GraphOutputDecimal(ParseInt32(numberText).value_or(0));
  if (tag == "PAGENO") return GraphOutputDecimal(page);
  return AnsiString();
}

// Holds the listed output weakly, so an entry in the table of contents does not keep a chart
// alive.
TTableOfContentsRep::TTableOfContentsRep(TGraphOutput* tableOfContents, std::weak_ptr<TGraphOutput> listedOutput,
                                         TRepList* ownerList_, TRenderContents* contents_)
    : TRep(contents_, tableOfContents, ownerList_, 0),
      tableOfContents_(tableOfContents),
      listedOutput_(std::move(listedOutput)) {}

AnsiString TTableOfContentsRep::GetFieldText(AnsiView path) {
  // The lock keeps the output in existence for the length of this call. Once it is gone, the entry
  // gives empty text for every tag.
  const std::shared_ptr<TGraphOutput> listed = listedOutput_.lock();
  if (!listed) return AnsiString();
  const AnsiView tag = SplitFieldPath(path).tag;
  if (tag == FieldNewLine) return AnsiString(FieldNewLine);
  if (tag == "TITLE") return listed->Caption(0);
  if (tag == "XREFPAGENO") {
    // The offset of a listed output counts only after at least one of its pages is prepared; an
    // offset of 12 then gives page 13. The table of contents may list itself, and is accepted
    // although it is still being laid out.
    if (listed->pagesPrepared > 0 || listed.get() == tableOfContents_) return GraphOutputDecimal(listed->pageOffset + 1LL);
    // Asks for another pass over the table of contents, because the placeholder has to be replaced
    // once the page number is known.
    if (tableOfContents_) tableOfContents_->secondPassNeeded = true;
    return AnsiString("#NA#");
  }
  return AnsiString();
}

TFreeRep::TFreeRep(TGraphOutput* output_, TRenderContents* contents_, TRepList* ownerList_)
    : TRep(contents_, output_, ownerList_, 0) {}

AnsiString TFreeRep::GetFieldText(AnsiView path) {
  if (SplitFieldPath(path).tag == FieldNewLine) return AnsiString(FieldNewLine);
  return AnsiString();
}

// ---------------------------------------------------------------------------------------
// AddRepInRect

namespace {

// Fonts and contents are parallel lists: the entry at an index of one belongs to the same index of
// the other. A font is listed once, with the contents where it was first found.
void AddFont(TRepsInRect& result, TRenderFont* font, TRenderContents* contents) {
  if (!font) return;
  if (std::find(result.fonts.begin(), result.fonts.end(), font) != result.fonts.end()) return;
  result.fonts.push_back(font);
  result.contents.push_back(contents);
}

}  // namespace

// A rep wholly inside the rectangle is added along with the fonts of all its content lines. One
// that only overlaps is not added itself, but gives the fonts of those runs that lie completely
// inside.
void AddRepInRect(TRep* rep, std::int32_t page, TRepsInRect& result, double left, double top, double width,
                  double height) {
  if (!rep) return;
  TRenderContents* contents = rep->contents;
  if (rep->LiesInRect(page, left, top, width, height)) {
    result.reps.push_back(rep);
    if (contents)
      for (std::size_t i = 0; i < contents->Count(); ++i) AddFont(result, contents->GetItem(i)->FontForRep(rep), contents);
    return;
  }
  // Single runs can be tested only if the rep already has a render list; none is built here.
  if (!contents || !rep->RenderList() || !rep->OverlapsRect(page, left, top, width, height)) return;
  const TRenderList& runs = *rep->RenderList();
  for (std::size_t i = 0; i < runs.Count(); ++i) {
    const TRenderListEntry& run = *runs.GetItem(i);
    // Runs are stored relative to their rep, so the rectangle is shifted instead. For a rep at 30
    // and a rectangle starting at 50, a run must begin at 20 or later.
    const bool inside = run.x >= left - rep->left && run.y >= top - rep->top &&
                        run.x + run.width <= left + width - rep->left && run.y + run.height <= top + height - rep->top;
    // A run can carry a line number that matches no content line, so the range is checked before
    // GetItem.
    if (!inside || run.contentLine < 0 || static_cast<std::size_t>(run.contentLine) >= contents->Count()) continue;
    AddFont(result, contents->GetItem(static_cast<std::size_t>(run.contentLine))->FontForRep(rep), contents);
  }
}
