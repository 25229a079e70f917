#pragma once
// The chart output interface: the one object through which the chart window, the books and
// the exports handle a chart of any kind. An output holds its layout and its reps; the chart
// window builds it (Throw, Build), lays it out page by page (ThrowDisplayLists, PreparePage),
// draws the current page (Render), hit-tests (RepAt, RepsIn) and exports it (the writers).
//
// Three families derive from it: the trees (TGraphTree), the list and page charts and the
// books. Outputs are held through std::shared_ptr; an output never owns another one except a
// book its sections.
//
// No operation is re-entered: while PreparePage, Build, Throw, ThrowDisplayLists, a writer or
// Render runs on an output, a second call of any of them on the same output (from a paint or
// from the progress callback) returns at once and leaves the output alone. The public
// operations are the guarded entry points; the families implement the protected Do...
// operations and call those of each other freely. The engine never runs an event loop: where
// the chart window must let events through, the output calls its progress callback.
//
// Lengths are millimetres unless said otherwise.
#include "chart/GraphRep.h"
#include "chart/RenderSettings.h"
#include "model/AnsiString.h"
#include "model/GEDCOMclasses.h"
#include "model/ShellServices.h"

#include <cstdint>
#include <iosfwd>
#include <limits>
#include <memory>
#include <variant>
#include <vector>

class Canvas;
class TGraphBook;
class TGraphOutput;
class TPrintPDF;

struct RectMm {
  double left = 0, top = 0, right = 0, bottom = 0;
};

// How Render draws: the selection marks of selected frames and content lines, and the look of
// the navigate (hand) tool.
struct RenderFlags {
  bool markSelection = false;
  bool handTool = false;
};

// What the chart window sets before a layout pass: the canvas to measure on, its pixels per
// mm, the page geometry and the page margins of the layout.
struct TLayoutGeometry {
  Canvas* canvas = nullptr;
  double xScale = 0, yScale = 0;  // pixels per mm (pixels per inch / 25.4)
  double paperWidth = 0, paperHeight = 0, printableWidth = 0, printableHeight = 0;
  double marginLeft = 0, marginTop = 0, marginRight = 0, marginBottom = 0;
  // The pixels per inch of the canvas measured on (the screen's, for the chart window); the
  // PDF writers measure the boxes and make the shadows at it.
  double pixelsPerInch = 96;
};

// What the chart window sets before drawing: the canvas, its pixels per mm, the clip rectangle
// in mm (the output widens it by 5 mm on every side), the pixel offsets of the page on the
// canvas and the page to draw (1 when the chart is one poster over several sheets).
struct TDrawContext {
  Canvas* canvas = nullptr;
  double xScale = 0, yScale = 0;
  RectMm clip;
  int offsetX = 0, offsetY = 0;
  std::int32_t page = 1;
};

// The hint areas the chart window lets an output record into (the window owns the list).
class THintList : public std::vector<TRep*> {};

// The reps and fonts that a rectangle selects (RepsIn): whole boxes, and the fonts (each with
// its content kind at the same index) of the runs that lie wholly inside.
struct TRepsInRect {
  std::vector<TRep*> reps;
  std::vector<TRenderContents*> contents;
  std::vector<TRenderFont*> fonts;
};

// One entry of UsedContentsList: a content kind, or the connector settings of a tree.
using TUsedContent = std::variant<TRenderContents*, TRenderConnector*>;

// Where the incremental pagination of a list stopped.
struct TPaginationState {
  std::int32_t nextRepIndex = 0;
  double currentY = 0, headerHeight = 0, footerHeight = 0, lastRightEdge = 0, lastTop = 0;
};

// An individual an output refers to without owning it: cleared when the individual is freed.
class TIndividualLink final : public TRecordRep {
 public:
  TIndividualLink() = default;
  explicit TIndividualLink(TIndividual* individual) { Set(individual); }
  ~TIndividualLink() { Set(nullptr); }
  TIndividualLink(const TIndividualLink&) = delete;
  TIndividualLink& operator=(const TIndividualLink&) = delete;

  void Set(TIndividual* individual);
  TIndividual* Get() const { return individual_; }
  void RecordDeleted() override { individual_ = nullptr; }

 private:
  TIndividual* individual_ = nullptr;
};

class TGraphOutput : public IRepOutput, public std::enable_shared_from_this<TGraphOutput> {
 public:
  // PreparePage with this page lays out every page.
  static constexpr std::int32_t AllPages = std::numeric_limits<std::int32_t>::max();

  TGraphOutput();
  virtual ~TGraphOutput();
  TGraphOutput(const TGraphOutput&) = delete;
  TGraphOutput& operator=(const TGraphOutput&) = delete;

  // ---- The operations the chart window calls (guarded against re-entry)

  // Makes every rep of the chart from the family tree and the layout; page count -1, pages
  // prepared 0.
  void Build();
  // Gives every rep its text runs.
  void BuildDisplayLists();
  // Lays out the pages up to `page` (nothing when that many are prepared); AllPages lays out
  // everything.
  void PreparePage(std::int32_t page);
  // Frees every rep.
  void Throw();
  // Forgets the layout: every rep's rectangle and runs, the page parts; page count -1, pages
  // prepared 0, second pass needed false.
  void ThrowDisplayLists();
  // Draws the current page on the canvas of the drawing context.
  void Render(RenderFlags flags, double zoom);
  // The writers. RTF gets the tables the caller wrote into the document header (for index
  // lookups); PDF writes the current page (the caller registers the fonts of EnumFontNames).
  void RenderSVG(std::ostream& out);
  void RenderHTML(std::ostream& out);
  void RenderTXT(std::ostream& out);
  void RenderRTF(std::ostream& out, const std::vector<AnsiString>& fontTable,
                 const std::vector<AnsiString>& colorTable);
  void RenderPDF(TPrintPDF& pdf);

  // ---- Questions (not guarded: they change nothing)

  // The chart's title for a page (0: the title of the chart as a whole).
  virtual AnsiString Caption(std::int32_t page) = 0;
  // The font names the layout uses (PDF names with styles when asked).
  virtual std::vector<AnsiString> EnumFontNames(bool withStyle) const;
  // The RRGGBB colours the layout uses, each once.
  virtual std::vector<AnsiString> EnumColors() const;
  virtual void SelectIndi(TIndividual* individual);
  // The rep under a point; none by default.
  virtual TRep* RepAt(std::int32_t page, double x, double y);
  virtual TRepsInRect RepsIn(std::int32_t page, double left, double top, double width, double height);
  virtual std::vector<TUsedContent> UsedContentsList();
  // The individuals the chart shows, each once; none by default.
  virtual std::unique_ptr<TIndividualRefs> ShownIndividuals();
  // The reps of a list chart in reading order; none for every other output.
  virtual const TRepList* ListReps() const { return nullptr; }

  // ---- Layout

  // Reads the layout of that name for the output's chart type into the output's layout; on
  // success the name is kept and the modified flag cleared.
  bool LoadLayout(AnsiView layoutName);
  // Builds the rep's runs into its box when it has none (the rep must have a content kind).
  void EnsureRenderList(TRep* rep);

  // ---- What the chart window sets

  void SetLayoutGeometry(const TLayoutGeometry& geometry);
  void SetDrawContext(const TDrawContext& context);
  // The flag that puts a selected box's kind name in a band above it: set for the header and
  // footer, and for the persons and partnerships of the trees and the ancestor page (chart
  // types 1 to 6); clear for every other kind.
  void SetContentCaptionFlags();

  // ---- State

  int BookPageOffset() const override { return pageOffset; }
  bool Busy() const { return busy_ > 0; }
  // How often an operation was called while another one ran (each call returned at once).
  int RefusedReentries() const { return refusedReentries_; }

  TIndividual* StartIndividual() const { return startIndividual_.Get(); }
  void SetStartIndividual(TIndividual* individual) { startIndividual_.Set(individual); }
  TIndividual* SelectedIndividual() const { return selectedIndividual_.Get(); }

  TRenderSettings* Layout() const { return layout_.get(); }
  void SetLayout(std::unique_ptr<TRenderSettings> layout) { layout_ = std::move(layout); }

  std::uint8_t chartType = 0;
  AnsiString layoutName;
  bool layoutModified = false;
  double chartWidth = 0, chartHeight = 0;
  std::int32_t pageCount = 0;  // -1 while not all pages are laid out
  TGraphBook* book = nullptr;
  std::int32_t pageOffset = 0;
  bool inTableOfContents = true;
  std::int32_t pagesPrepared = 0;
  TPaginationState pagination;
  std::int64_t startKekuleNumber = 0;
  AnsiString startNumbering;
  std::weak_ptr<TGraphOutput> referredOutput;
  bool secondPassNeeded = false;
  double paperWidth = 0, paperHeight = 0, printableWidth = 0, printableHeight = 0;
  Canvas* canvas = nullptr;
  double xScale = 0, yScale = 0;
  // The pixels per inch of the last layout pass (96 until a window lays the output out).
  double pixelsPerInch = 96;
  std::uint8_t offeredFieldGroups = 0;
  RectMm visible;
  int offsetX = 0, offsetY = 0;
  std::int32_t currentPage = 0;
  bool isList = false;
  // Diagnostics (seconds, steady clock): the phases of the last PreparePage and the last
  // ThrowDisplayLists.
  double measuringSeconds = 0, balancingSeconds = 0, routingSeconds = 0;
  double throwDisplayListsSeconds = 0;
  // The chart window's hint list (not owned); no output fills it yet.
  THintList* hints = nullptr;
  // Called while long operations run (the chart window lets events through there).
  TProgressCallback progress;

 protected:
  virtual void DoBuild() = 0;
  virtual void DoBuildDisplayLists() {}
  virtual void DoPreparePage(std::int32_t page) = 0;
  virtual void DoThrow() = 0;
  virtual void DoThrowDisplayLists();
  virtual void DoRender(RenderFlags flags, double zoom);
  virtual void DoRenderSVG(std::ostream&) {}
  virtual void DoRenderHTML(std::ostream&) {}
  virtual void DoRenderTXT(std::ostream&) {}
  virtual void DoRenderRTF(std::ostream&, const std::vector<AnsiString>&, const std::vector<AnsiString>&) {}
  virtual void DoRenderPDF(TPrintPDF&) {}

  void ReportProgress(int percent) const;

 private:
  friend class TOutputOperation;
  int busy_ = 0;
  int refusedReentries_ = 0;
  std::unique_ptr<TRenderSettings> layout_;
  TIndividualLink startIndividual_;
  TIndividualLink selectedIndividual_;
};

// In debug builds a refused re-entry is a failed assertion unless a test has installed a
// handler; the handler is called with the output instead.
using TReentryHandler = void (*)(const TGraphOutput& output);
void SetReentryHandler(TReentryHandler handler);

// ---- Page parts

// The header, footer or background of an output's page.
class TOutputRep : public TRep {
 public:
  TOutputRep(TGraphOutput* output, TRenderContents* contents, TRepList* ownerList);
  ~TOutputRep() override;
  AnsiString GetFieldText(AnsiView path) override;
  std::int32_t GetFieldCount(AnsiView) override { return 1; }
  TGraphOutput* Output() const { return output_; }

 private:
  AnsiString SubHeaderTitle(AnsiView which);
  TGraphOutput* output_;
};

// A sub-header: a sort group of a list, a heading of the ancestor pages, a generation header
// of a tree.
class TSubHeaderRep : public TRep {
 public:
  TSubHeaderRep(std::int32_t prefixText, std::int32_t suffixText, AnsiView title, AnsiView numberText,
                TRenderContents* contents, TGraphOutput* output, TRepList* ownerList);
  AnsiString GetFieldText(AnsiView path) override;
  std::int32_t GetFieldCount(AnsiView) override { return 1; }

  std::int32_t prefixText;  // language text numbers; 0 = none
  std::int32_t suffixText;
  AnsiString title;
  AnsiString numberText;
  std::int32_t value = 0;
};

// One line of a table of contents: the book section it names.
class TTableOfContentsRep : public TRep {
 public:
  TTableOfContentsRep(TGraphOutput* tableOfContents, std::weak_ptr<TGraphOutput> listedOutput, TRepList* ownerList,
                      TRenderContents* contents);
  AnsiString GetFieldText(AnsiView path) override;
  std::int32_t GetFieldCount(AnsiView) override { return 1; }
  std::shared_ptr<TGraphOutput> ListedOutput() const { return listedOutput_.lock(); }

 private:
  TGraphOutput* tableOfContents_;
  std::weak_ptr<TGraphOutput> listedOutput_;
};

// A box of the user-defined page: quoted literals and formulas only.
class TFreeRep : public TRep {
 public:
  TFreeRep(TGraphOutput* output, TRenderContents* contents, TRepList* ownerList);
  AnsiString GetFieldText(AnsiView path) override;
  std::int32_t GetFieldCount(AnsiView) override { return 1; }
};

// Adds to `result` what the rectangle selects of the rep: the rep with the fonts of all its
// lines when it lies wholly inside; else, when it overlaps, the fonts of its runs that lie
// wholly inside. Each font once, with the rep's content kind beside it.
void AddRepInRect(TRep* rep, std::int32_t page, TRepsInRect& result, double left, double top, double width,
                  double height);
