#pragma once
// The chart window: one chart output (a chart or a book) laid out over printer sheets and shown
// in two previews of one print document, the page view in the middle and the overview on the
// left. On the right either the selection panel (which kinds of boxes to select, the print
// options) or the edit panel (the selected frames and content lines). The window is thin: the
// pagination, the paper from the printer and the page state live in TGraphPager, the selection
// rules in TGraphSelection.
#include "app/EntryPoints.h"
#include "app/WindowBase.h"
#include "chartwindow/GraphPaging.h"
#include "chart/ChartExport.h"
#include "chartwindow/GraphSelection.h"
#include "chartwindow/Graph_FramesRules.h"
#include "output/KorpPrintDocument.h"

#include <QPoint>
#include <QPointer>
#include <QWidget>

#include <array>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>

class QAction;
class QCheckBox;
class QColor;
class QComboBox;
class QFrame;
class QIcon;
class QSlider;
class QVBoxLayout;
class TKorpColorPicker;
class TKorpSpeedButton;
class TKorpWizardLink;
class QDialog;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QRubberBand;
class TSizeGrip;
class QSpinBox;
class QToolBar;
class QToolButton;
class QMouseEvent;
class TKorpHintMenu;
class TKorpPrintPreview;
class TRecord;
class TRenderContent;
class TBookForm;
class TGraphContentForm;
class TGraphExportForm;
class TPrintLayoutForm;

// The chart window's Busy flag. The previews draw nothing while it is set, and nothing else
// asks for that paint again: a paint refused under the flag is made up by `onClear` when the
// flag clears.
class TGraphBusyFlag {
 public:
  TGraphBusyFlag& operator=(bool on) {
    const bool was = on_;
    on_ = on;
    if (was && !on && refused_) {
      refused_ = false;
      if (onClear) onClear();
    }
    return *this;
  }
  operator bool() const { return on_; }
  void PaintRefused() { refused_ = true; }
  std::function<void()> onClear;

 private:
  bool on_ = true;
  bool refused_ = false;
};

class TGraphForm final : public QWidget, public IChartWindow, public IOpenedChartWindow {
  Q_OBJECT
 public:
  // A top-level window (the main window, when given, as its transient parent).
  explicit TGraphForm(QWidget* mainWindow = nullptr);
  ~TGraphForm() override;

  // ---- IOpenedChartWindow
  QWidget* Widget() override { return this; }
  IChartWindow* Chart() override { return this; }
  void SetOutput(std::shared_ptr<TGraphOutput> output, bool borrowed) override;
  void InitChart() override;
  void SetBusy(bool busy) override;

  // ---- IChartWindow
  bool IdlePaginate() override;
  void SelectIndividual(TIndividual* individual) override;
  void UpdateChart() override { RebuildChart(); }
  void PostLanguageChange() override;
  void IndividualDeleted(TIndividual*) override {}

  // ---- The chart
  TGraphOutput* Output() const { return pager_.output.get(); }
  bool BorrowedOutput() const { return pager_.borrowedOutput; }
  bool Busy() const { return busy_; }
  void RebuildChart();
  void PaginateChart();
  void ShowPage(QObject* asking);
  bool SpansSheets() const { return pager_.SpansSheets(); }
  void PrepareAllPages();
  // Every page laid out and drawn once, so that every page's runs exist (printing, export).
  void PreRenderAllPages();
  std::int32_t CurrentPage() const { return pager_.currentPage; }
  void SetCurrentPage(std::int32_t page);
  TGraphPager& Pager() { return pager_; }
  TKorpPrintDocument& Document() { return document_; }

  // ---- Selection
  TGraphSelection& Selection() { return selection_; }
  void ClearSelection() { selection_.ClearSelection(); }
  // The kind of the key (indi, indi2, partnership, header, ...), for a book that of the
  // current page's section; the change tool becomes active and "Select-Mode" checked.
  void SelectFramesByKind(AnsiView key, bool add);
  void UpdatePanels();
  void FillContentList();
  // After a layout was saved: the selection cleared and the page view focused.
  void ClickPreview();

  // ---- Content editing
  // The content editor over the current contents (the lines of the selected boxes' kind).
  void ChangeContents();
  // The content editor over the sort keys of the layout.
  void EditSortAndGroupExecute();
  // The menu of the contents button, dropped down at its left bottom corner.
  void FrameContentsButtonClick();
  // Gives the content editor its state: mode 1 the current contents, mode 2 the sort keys.
  // False when there is nothing to edit.
  bool PrepareContentForm(TGraphContentForm& form, int mode);
  // The content editor as the openers run it (empty: shown modally).
  std::function<void(TGraphContentForm&)> runContentDialog;

  // ---- Content presets (the menu of the contents button)
  // Fills the presets menu for the current contents: the presets of its kind, then "Edit Field
  // List"; nothing for the kinds without one.
  void FillContentPresetsMenu(QMenu& menu);
  // Replaces every line of the current contents by the preset of the menu (a TPresetMenu) and
  // number (in the menu's order); the custom title and footer ask first and change nothing on
  // No. The layout is marked modified and the chart rebuilt.
  void ApplyContentPreset(int menu, int preset);

  // ---- Chart options of the options block (on the edited layout and output)
  void EditCreateFamilyFramesExecute();
  void EditGenerationHeadersExecute();
  void EditGeneration0SiblingsExecute();
  void GenerationLimitChange();
  void GenerationLimitAncChange();
  void GenerationLimitDescChange();
  void EditIndentChange();
  void EditStartKekuleChange();

  // ---- Merge marks of the page view's context menu (on PopupRep, a person's box only)
  // The box's individual becomes the merge window's person to keep.
  void mark11Click();
  // The box's individual (none without one) becomes the person to merge.
  void mark21Click();
  QAction* mark11 = nullptr;
  QAction* mark21 = nullptr;

  // ---- Books
  // Turns the chart into a book (a user-defined page, a table of contents and the chart) and
  // runs the book composer on it modally; on a book, the composer edits that book. With one
  // section left afterwards the window shows that section alone again.
  void ConvertToBookExecute();
  // The section menu of a book: one item per section with its page count, then "Edit Book".
  void BookSectionButtonClick();
  // Shows the first page of the book's section.
  void ShowBookSection(std::size_t section);
  // Lets go of everything that points into the output's layouts and reps: the selection, the
  // reps under the mouse and the panel's content list.
  void ForgetOutputPointers();
  // The composer as Convert to Book runs it (empty: modally).
  std::function<void(TBookForm&)> runBookComposer;
  QAction* ConvertToBook = nullptr;
  QToolButton* ToolButton7 = nullptr;
  QMenu* BookMenu = nullptr;

  // ---- Tools
  bool HandTool() const { return handTool_; }
  void SetHandTool(bool on);
  double Zoom() const;
  void SetZoom(double zoom);
  // The same keeping the point at `anchor` of the page view (its viewport pixels) in place.
  void SetZoomAt(double zoom, QPoint anchor);
  void ZoomIn();
  void ZoomOut();
  void ZoomFit();
  void PageFirst();
  void PagePrevious();
  void PageNext();
  void PageLast();

  // Opens a record of the chart in its editor. By default an individual is shown in the person
  // window; the main window's record editor replaces it.
  static std::function<void(TRecord*)>& EditRecordHandler();
  // Saving the layout runs SaveLayoutExecute when empty.
  std::function<void()> onSaveLayout;

  // ---- Exports
  // Set while a print run or an export uses the output, so that the previews do not draw.
  bool Exporting() const { return exporting_; }
  // "To Disk": the save dialog, then the file in the format its extension names.
  void SavePrintoutExecute();
  // Writes the chart into the file in the format its extension names (the picture formats ask
  // for the resolution first). False when nothing was written: no format, a format the chart
  // does not write, cancelled, or a failure (shown in a warning).
  bool SaveToFile(const std::filesystem::path& file);
  bool SaveAsRTF(const std::filesystem::path& file);
  bool SaveAsTXT(const std::filesystem::path& file);
  bool SaveAsPDF(const std::filesystem::path& file);
  bool SaveAsSVG(const std::filesystem::path& file);
  bool SaveAsHTML(const std::filesystem::path& file);
  // Bitmap, Targa, JPEG and GIF at the resolution.
  bool SaveAsPicture(const std::filesystem::path& file, TChartExportFormat format, double dotsPerInch);
  bool SaveAsWMF(const std::filesystem::path& file);
  // "-> Word" and "-> PDF": the file in the personal folder, then opened.
  void SaveToWordExecute();
  void SaveToPDFExecute();
  // The personal folder of the settings (the quick exports' folder and the save dialog's first).
  std::filesystem::path PersonalFolder() const;
  // The resolution dialog as the picture exports run it (empty: shown modally); true for OK.
  std::function<bool(TGraphExportForm&)> runExportDialog;
  // The screen's resolution the dialog starts from (0: that of the window's screen).
  double screenDotsPerInch = 0;
  // Called after the progress window moved for each page of a PDF export.
  std::function<void(std::int32_t page, std::int32_t count)> onPdfPage;
  // The personal folder instead of the settings' (tests).
  std::filesystem::path personalDirOverride;

  // ---- Printing
  // "Print": the print set-up, then the chosen sheets on the printer.
  void PrintExecute();
  // The print set-up as "Print" runs it (empty: shown modally); its answer is the dialog's
  // result (QDialog::Accepted for "Close", TPrintLayoutForm::PrintNow for "Print Now").
  std::function<int(TPrintLayoutForm&)> runPrintDialog;

  // ---- Layouts
  // The layouts folder of the program's layout context.
  std::filesystem::path LayoutsFolder() const;
  // The output whose layout the window edits: the output, or for a book the section that
  // holds the current page (none when no section holds it).
  TGraphOutput* LayoutTarget() const;
  // Fills the layout menu: saving, managing, the built-in layouts and the layout files of the
  // chart's family, the current layout checked.
  void MakeLayoutMenus();
  // Rebuilds the layout menu and drops it down at the layout button's left bottom corner.
  void ToolButton1Click();
  // Applies the layout the item names (in its data).
  void LayoutMenuItemClick(QAction* item);
  void SaveLayoutExecute();
  // The save-layout dialog for one output's layout (the chart, or a section of a book).
  void SaveLayoutOf(TGraphOutput* target);
  // What the closing question's Yes runs: Save Layout, for a book once for each marked
  // section in book order.
  void SaveModifiedLayouts();
  void ManageLayoutsExecute();
  QAction* SaveLayout = nullptr;
  QAction* ManageLayouts = nullptr;

  // ---- Layout settings dialogs
  // The layout the window's edits go into: that of LayoutTarget, else the output's own.
  TRenderSettings* EditedLayout() const;
  // Marks the edited layout modified (in a book also the book) and shows the "*".
  void MarkLayoutModified();
  void MarginsButtonClick();
  void weitereEinstellungen1Click();
  void EditDistancesExecute();
  void EditLinesExecute();
  void EditGenerationLimitsExecute();
  // The chart has partnership boxes (their selection link is shown).
  bool HasPartnershipBoxes() const;
  // Runs a settings dialog (empty: modally); tests answer it themselves.
  std::function<void(QDialog&)> runSettingsDialog;

  // ---- Edit panel: selecting by kind and sex, fonts, alignment and content lines
  // (Graph_EditPanel.cpp)
  // A kind's link or action: the kind's frames, with Ctrl added to or taken from the selection.
  void FrameSelectKindExecute(AnsiView key);
  // One sex's frame (n: 1 male, 2 female, 3 unknown) of the persons (or persons 2) and its fonts;
  // with Ctrl toggled (the actions pass the keyboard's state at the click).
  void FrameSelectSexExecute(bool secondPersons, int n, bool ctrl);
  void FrameSelectNoneExecute();
  void FrameNameButtonClick();
  void FontNameChange();
  void FontSizeChange();
  void FontBoldExecute();
  void FontItalicExecute();
  void FontUnderlineExecute();
  void FontUppercaseExecute();
  void FontColorButtonChange(const QColor& color);
  void AlignmentButtonOldRightClick();
  void FontLeftJustifyExecute();
  void FontCenterJustifyExecute();
  void FontRightJustifyExecute();
  void FontLeftTabExecute();
  void FontRightTabExecute();
  void FontSuperscriptExecute();
  void FontSubscriptExecute();
  void ContentListClick(int row);
  void ContentListHotkeyDelete();
  void ToolButton4Click();
  void RightPanelResize();
  // The panel's controls from the selection's fonts and frames (Busy meanwhile).
  void SyncContentPanel();
  void SyncEditPanel();
  // After an edit: the layout marked modified, the pages laid out again.
  void RefreshAfterEdit();

  // ---- Edit panel: frame fill, outline, shadow, margins and indent (Graph_Frames.cpp)
  void FrameFillStyleClick();
  void FrameLineButtonClick();
  void FrameShadowButtonClick();
  // The decorative previews, made once.
  void Schmuckrahmen1Click();
  void keinRahmen1Click();
  void Vollfarbe1Click();
  void Farbverlauf1Click();
  // A decorative item "CFRAME0n-rrggbb".
  void Schmuckrahmen2Click(const AnsiString& item);
  void eigenesBild1Click();
  void FrameFillSolidChange(const QColor& color);
  void FrameFillSolidDefaultSelect();
  void FrameFillColor1Change(const QColor& color);
  void FrameFillColor2Change(const QColor& color);
  void FrameFillAngleButtonLeftClick();
  void TrackBar1Change(int angle);
  void SpeedButton5Click();
  // An outline width in tenths of a millimetre (0: "no Border").
  void MenuItem21Click(int width);
  void FrameLineColorChange(const QColor& color);
  void FrameLineColorDefaultSelect();
  void keinSchatten1Click();
  void N32Click(int tag);
  void FrameShadowColorChange(const QColor& color);
  void Indent1Click();

  // The edit panel's controls.
  QWidget* FontBlock = nullptr;
  QComboBox* FontName = nullptr;
  QComboBox* FontSize = nullptr;
  TKorpSpeedButton* FontBoldButton = nullptr;
  TKorpSpeedButton* FontItalicButton = nullptr;
  TKorpSpeedButton* FontUnderlineButton = nullptr;
  TKorpSpeedButton* FontUpperCaseButton = nullptr;
  TKorpSpeedButton* FontSuperscriptButton = nullptr;
  TKorpSpeedButton* FontSubscriptButton = nullptr;
  QAction* FontBold = nullptr;
  QAction* FontItalic = nullptr;
  QAction* FontUnderline = nullptr;
  QAction* FontUppercase = nullptr;
  TKorpColorPicker* FontColorButton = nullptr;
  TKorpSpeedButton* AlignmentButton = nullptr;
  TKorpHintMenu* AlignmentMenu = nullptr;
  QAction* links1 = nullptr;
  QAction* zentriert1 = nullptr;
  QAction* rechts1 = nullptr;
  QAction* FontLeftTab1 = nullptr;
  QAction* FontRightTab1 = nullptr;
  QLabel* PdfWarningLabel = nullptr;
  QMenu* IndiSexSelectPopup = nullptr;
  QMenu* Indi2SexSelectPopup = nullptr;
  QToolButton* ToolButton4 = nullptr;
  QMenu* PopupMenu4 = nullptr;
  // The kind actions (FrameSelectIndi ..) in the kinds' order, and the six by-sex actions.
  std::array<QAction*, TRenderSettings::KindCount> FrameSelectActions{};
  std::array<QAction*, 6> FrameSelectSexActions{};
  QWidget* FrameBlock = nullptr;
  TKorpSpeedButton* FrameFillStyle = nullptr;
  TKorpHintMenu* FrameStyleMenu = nullptr;
  QAction* keinRahmen1 = nullptr;
  QAction* Vollfarbe1 = nullptr;
  QAction* Farbverlauf1 = nullptr;
  QMenu* Schmuckrahmen2 = nullptr;
  QAction* eigenesBild1 = nullptr;
  QAction* MarginsButton = nullptr;
  QAction* HngenderEinzug1 = nullptr;
  // The decorative grid's buttons, column by column (each holds its item in its data).
  std::vector<QToolButton*> DecorativeButtons;
  TKorpColorPicker* FrameFillSolid = nullptr;
  TKorpColorPicker* FrameFillColor1 = nullptr;
  TKorpColorPicker* FrameFillColor2 = nullptr;
  TKorpSpeedButton* FrameFillAngleButton = nullptr;
  QFrame* Panel2 = nullptr;
  QSlider* FrameFillAngle = nullptr;
  TKorpSpeedButton* SpeedButton5 = nullptr;
  TKorpSpeedButton* FrameLineButton = nullptr;
  TKorpHintMenu* LineWidthMenu1 = nullptr;
  TKorpColorPicker* FrameLineColor = nullptr;
  TKorpSpeedButton* FrameShadowButton = nullptr;
  TKorpHintMenu* ShadowMenu = nullptr;
  QAction* keinSchatten1 = nullptr;
  QAction* weitereEinstellungen1 = nullptr;
  TKorpColorPicker* FrameShadowColor = nullptr;
  // The two shadow grids' buttons (hard, then soft), each holding its tag in its data.
  std::vector<QToolButton*> ShadowButtons;

  // The components.
  TKorpPrintPreview* KorpPrintPreview1 = nullptr;  // page view
  TKorpPrintPreview* KorpPrintPreview2 = nullptr;  // overview
  QWidget* LeftPanel = nullptr;
  QWidget* PanelPage = nullptr;
  QLabel* PanelPageCaption = nullptr;
  std::array<QToolButton*, 4> SpeedButtons{};
  QLineEdit* EditPage = nullptr;
  QLabel* PageCount = nullptr;
  QToolBar* ToolBar1 = nullptr;
  QWidget* RightPanel = nullptr;
  QWidget* PanelSelect = nullptr;
  QWidget* PanelEdit = nullptr;
  std::array<QLabel*, 4> KorpHeaders{};
  QPushButton* BookSectionButton = nullptr;
  QPushButton* FrameSelectNone = nullptr;
  TKorpSpeedButton* FrameNameButton = nullptr;
  QPushButton* FrameContentsButton = nullptr;
  QListWidget* ContentList = nullptr;
  TSizeGrip* SizeGrip1 = nullptr;
  QMenu* PopupMenu1 = nullptr;
  TKorpHintMenu* LayoutMenu = nullptr;
  QRubberBand* RubberBand = nullptr;
  // One link per content kind (in TRenderSettings::Kind order).
  std::array<TKorpWizardLink*, TRenderSettings::KindCount> SelectLinks{};
  QWidget* OptionsHeader = nullptr;
  QWidget* OptionsFrame = nullptr;
  TKorpWizardLink* EditLines = nullptr;
  TKorpWizardLink* EditDistances = nullptr;
  TKorpWizardLink* EditSortAndGroup = nullptr;
  TKorpWizardLink* EditGenerationLimits = nullptr;
  QCheckBox* CheckBox1 = nullptr;
  QCheckBox* CheckBox2 = nullptr;
  QCheckBox* CheckBox3 = nullptr;
  QSpinBox* GenerationLimit = nullptr;
  QSpinBox* GenerationLimitAnc = nullptr;
  QSpinBox* GenerationLimitDesc = nullptr;
  QLineEdit* EditStartKekule = nullptr;
  QSpinBox* EditIndent = nullptr;

  QAction* PreviewToolHand = nullptr;
  QAction* PreviewToolArrow = nullptr;
  QAction* PreviewZoomIn = nullptr;
  QAction* PreviewZoomOut = nullptr;
  QAction* PreviewZoomFit = nullptr;
  QAction* PreviewShowBorders = nullptr;
  QAction* PreviewPrint = nullptr;
  QAction* SaveToWord = nullptr;
  QAction* SaveToPDF = nullptr;
  QAction* SaveToDisk = nullptr;
  QAction* PreviewSexSelect = nullptr;
  QAction* PreviewPageFirst = nullptr;
  QAction* PreviewPagePrev = nullptr;
  QAction* PreviewPageNext = nullptr;
  QAction* PreviewPageLast = nullptr;
  QAction* GoToPerson = nullptr;
  QToolButton* ToolButton1 = nullptr;
  // The fontconfig file the face box reads (empty: the system's; tests set their own).
  static inline std::filesystem::path fontConfigFile;

  // The pictures of the tool bar.
  enum class ToolbarPicture { ChangeTool, NavigateTool, ZoomIn, ZoomOut, ZoomFit, Borders, Print, ToWord, ToPdf, ToDisk, Layouts };
  static QIcon ToolbarIcon(ToolbarPicture picture);
  // The picture of a box kind (16 and 24 pixels), the one its selection link shows.
  static QIcon KindIcon(int kind);
  // Whether the tool bar shows its captions beside the pictures (the preferences' icon captions).
  static bool ShowIconCaptions();

  // The mouse state of the page view (read by tests).
  TRep* HoverRep = nullptr;
  const TRenderContent* HoverContent = nullptr;
  TRep* PopupRep = nullptr;
  TRep* PressedRep = nullptr;
  bool ButtonDown = false;
  bool HoverMark = false;
  int DragState = 0;  // 0 idle, 1 pressed, 2 dragging

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FormCreate();
  void ConnectChartOptions();
  void GenerationLimitFieldChange(QSpinBox* field, int TRenderSettings::*limit);
  void OptionSwitch(QCheckBox* box, bool TRenderSettings::*option);
  void CreateActions();
  // The tool bar's and the selection links' pictures; the captions as the preferences ask.
  void SetToolbarPictures();
  void ApplyIconCaptions();
  void CreateBookActions();
  void CreateSelectPanel();
  void CreateEditPanel();
  void CreateFontBlock(QVBoxLayout* layout);
  void ConnectContentList();
  void CreateFrameBlock(QVBoxLayout* layout);
  void FillFontNames();
  void SetAlignment(std::uint8_t alignment);
  void ApplyToFrames(const std::function<void(const TFrameList&)>& edit);
  bool decorativePreviewsMade_ = false;
  // The links of the lines and distances dialogs.
  void ConnectSettingsLinks();
  void FormResize();
  // Where the window goes when maximised: the main window's client area below its tool bar.
  QRect MaximisedPlace() const;
  void ForgetReps();
  void Render(const void* sender, Canvas& canvas, int page, CanvasPoint offset, double xScale, double yScale,
              double zoom);
  void DrawNavigateButtons(Canvas& canvas, int page, CanvasPoint offset, double xScale, double yScale, double zoom,
                           int width, int height);
  void CheckVisiblePage();
  void MarginChange();
  void PreviewMouseDown(QMouseEvent* event);
  void PreviewMouseMove(QMouseEvent* event, bool withButton);
  void PreviewMouseUp(QMouseEvent* event);
  void PreviewDoubleClick();
  void OpenRep(TRep* rep);
  void ResetGesture();
  void EditPageDone();
  void UpdateOverviewZoom();
  void ContextMenu(const QPoint& position);
  void GoToPopupPerson();
  TRenderSettings* PanelLayout(std::vector<TUsedContent>* used);
  void Repaint();
  // The tool bar draws no panel of its own (the window shows through) unless backgrounds use
  // the system colour; set at creation and at every language change.
  void SetToolBarBackground();
  void CentreOnStartPerson();
  // Both previews, the page view and the overview.
  void RepaintPreviews();
  // The export's failure shown in one warning box.
  void ShowExportError(const std::filesystem::path& file, const std::exception& error);
  // Writes the text that `write` makes of the chart (from its first page) into the file, as
  // UTF-8 when `toUtf8` (the engine's text is Windows-1252); false after the warning.
  bool SaveTextExport(const std::filesystem::path& file, const std::function<void(TGraphOutput&, std::ostream&)>& write,
                      bool toUtf8 = false);
  // The current page as the picture exports draw it (page 1 of a poster).
  std::int32_t ExportPage() const;

  TKorpPrintDocument document_;
  TGraphPager pager_{document_};
  TGraphSelection selection_;
  TGraphBusyFlag busy_;
  // A descendant list cut at its cap has said so once in this window.
  bool toldOfCutList_ = false;
  bool exporting_ = false;
  bool makeUpPaintQueued_ = false;
  // A new chart printed over several sheets opens with its start person's box in the middle of
  // the page view, once the view has its size.
  bool centreOnStart_ = false;
  bool handTool_ = false;
  bool showBorders_ = false;
  bool pageCheckQueued_ = false;
  bool panning_ = false;
  bool rubberBand_ = false;
  QPoint dragStart_;
  QPoint lastMouse_;
  Qt::KeyboardModifiers pressModifiers_;
};

// Fills the chart window's entry (ChartEntryPoints().CreateChartWindow) and the program's
// printer service.
void ConnectChartWindow();
