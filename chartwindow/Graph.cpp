/*
 * Shows one chart or book in a window: a page overview on the left, the page view in the middle,
 * the select and edit panels on the right. RebuildChart has the output build its reps,
 * PaginateChart lays them out on pages through pager_, and ShowPage brings both previews and the
 * page controls to the current page; Render draws when a preview asks. The busy flag turns away
 * paints, mouse input and idle pagination while the chart changes. Pointers to reps do not outlast
 * a rebuild, so ForgetReps has to run before it.
 */
#include "chartwindow/Graph.h"

#include "app/Fonts.h"
#include "app/controls/HintMenu.h"
#include "app/controls/KorpSpeedButton.h"
#include "app/controls/KorpWizardLink.h"
#include "app/Guard.h"
#include "app/LongRun.h"
#include "app/Images.h"
#include "app/Main.h"
#include "app/Questions.h"
#include "app/SetupForm.h"
#include "app/controls/ListItems.h"
#include "app/controls/SizeGrip.h"
#include "chart/ChartWindowCalls.h"
#include "chart/GraphBook.h"
#include "chart/GraphConnector.h"
#include "chart/GraphListKinds.h"
#include "chart/RenderCanvas.h"
#include "chartwindow/Book.h"
#include "chartwindow/PrintLayout.h"
#include "model/Language.h"
#include "model/qt/AnsiQString.h"
#include "model/qt/TranslateForm.h"
#include "output/qt/KorpPrintPreview.h"
#include "output/qt/QPainterCanvas.h"
#include "output/qt/QtPrinterService.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QPointer>
#include <QComboBox>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRubberBand>
#include <QScrollArea>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

// In pixels along one axis. PreviewMouseMove turns a press into a drag beyond this distance, and
// with the hand tool PreviewMouseUp takes a release within it as a click.
constexpr int DragThreshold = 4;

// The selection links in the kinds' order, with their keys.
struct TKindLink {
  std::size_t kind;
  const char* key;
  const char* name;
};
const std::array<TKindLink, TRenderSettings::KindCount>& KindLinks() {
  using K = TRenderSettings;
  // UpdatePanels reads a row by its kind number, so the row at index n has to describe kind n. A
  // new kind needs its row at the matching place.
  static const std::array<TKindLink, K::KindCount> links = {{
      {K::KindBackground, "background", "LinkSelectBackground"},
      {K::KindIndi, "indi", "LinkSelectPerson"},
      {K::KindIndi2, "indi2", "LinkSelectPerson2"},
      {K::KindPartnership, "partnership", "LinkSelectFamily"},
      {K::KindEvent, "event", "LinkSelectEvents"},
      {K::KindHeader, "header", "LinkSelectHeader"},
      {K::KindSubheader, "subheader", "LinkSelectSubheader"},
      {K::KindSubheader2, "subheader2", "LinkSelectSubheader2"},
      {K::KindSubheader3, "subheader3", "LinkSelectSubheader3"},
      {K::KindSubheader4, "subheader4", "LinkSelectSubheader4"},
      {K::KindFooter, "footer", "LinkSelectFooter"},
      {K::KindSource, "source", "LinkSelectSources"},
      {K::KindLocation, "location", "LinkSelectLocations"},
      {K::KindTask, "task", "LinkSelectTasks"},
      {K::KindToc, "toc", "LinkSelectToc"},
      {K::KindUser, "user", "LinkSelectText"},
  }};
  return links;
}

QString Text(int number) { return AnsiToQString(LangText(number)); }

// A positive tag gives the text of the language file, and the tag stays on the action so that a
// change of language can find it. With tag 0 the fallback is the fixed text. The owner frees the
// action.
QAction* MakeAction(QWidget* owner, const char* name, int tag, const QString& fallback) {
  auto* action = new QAction(owner);
  action->setObjectName(QString::fromLatin1(name));
  if (tag > 0) {
    SetTextTag(action, tag);
    action->setText(Text(tag));
  } else {
    action->setText(fallback);
  }
  return action;
}

// Compares addresses, so the contents have to come from the same layout that the list of used
// contents was taken from.
bool IsUsed(const std::vector<TUsedContent>& used, const TRenderContents* contents) {
  for (const TUsedContent& entry : used)
    if (const auto* kind = std::get_if<TRenderContents*>(&entry); kind && *kind == contents) return true;
  return false;
}

bool ConnectorUsed(const std::vector<TUsedContent>& used) {
  for (const TUsedContent& entry : used)
    if (std::holds_alternative<TRenderConnector*>(entry)) return true;
  return false;
}

// The window's Busy flag and the hourglass for a piece of work; both are given back however
// the work ends (an exception from the engine included).
class TWorkScope {
 public:
  // The flag's earlier value is not kept: a scope inside another one, such as PaginateChart's
  // within RebuildChart's, clears the flag at its own end. Code that holds the flag around such a
  // call has to save it and set it again, as showEvent does.
  TWorkScope(TGraphBusyFlag& busy, bool cursor) : busy_(busy), cursor_(cursor) {
    busy_ = true;
    if (cursor_) QApplication::setOverrideCursor(Qt::WaitCursor);
  }
  ~TWorkScope() { Release(); }
  TWorkScope(const TWorkScope&) = delete;
  TWorkScope& operator=(const TWorkScope&) = delete;
  void Release() {
    // Qt keeps override cursors on a stack, so a second restore would take away somebody else's
    // cursor. The mark makes a repeated Release harmless, also when the destructor follows a call
    // by hand.
    if (released_) return;
    released_ = true;
    busy_ = false;
    if (cursor_) QApplication::restoreOverrideCursor();
  }

 private:
  TGraphBusyFlag& busy_;
  bool cursor_;
  bool released_ = false;
};

}  // namespace

// One handler shared by the chart windows, returned by reference so that it can be replaced. The
// default opens persons and ignores other records; ConnectChartWindow puts the main window's
// editor in its place.
std::function<void(TRecord*)>& TGraphForm::EditRecordHandler() {
  static std::function<void(TRecord*)> handler = [](TRecord* record) {
    auto* individual = dynamic_cast<TIndividual*>(record);
    if (individual && PersonEntryPoints().OpenPersonWindow) PersonEntryPoints().OpenPersonWindow(individual);
  };
  return handler;
}

// A tool window of the main window, as the other tool windows are: the window manager keeps it
// above the main window, and it is hidden while the main window is minimised. It can be
// maximised over the main window's client area.
TGraphForm::TGraphForm(QWidget* mainWindow) : QWidget(mainWindow, Qt::Tool | Qt::WindowMaximizeButtonHint) {
  setObjectName(QStringLiteral("TGraphForm"));
  FormCreate();
  // Makes up for paints that Render refused while the flag was set; without it a preview could
  // stay blank until something else repaints it.
  busy_.onClear = [this] { RepaintPreviews(); };
}

TGraphForm::~TGraphForm() {
  // The callbacks are taken off before the state is cleared, so that clearing the selection does
  // not ask a half-destroyed window to repaint. The output is shared and may live on elsewhere, so
  // its hints pointer is cleared as well.
  busy_.onClear = nullptr;
  ForgetReps();
  selection_.onChange = nullptr;
  selection_.ClearSelection();
  document_.onRender = nullptr;
  document_.onMarginChange = nullptr;
  if (pager_.output) pager_.output->hints = nullptr;
}

// ---------------------------------------------------------------------------------------
// Creation

void TGraphForm::FormCreate() {
  // The flag stays set when this function ends. The first RebuildChart clears it through its
  // scope, or SetBusy does.
  busy_ = true;
  resize(1039, 806);
  setMinimumSize(300, 200);
  setFont(InterfaceFont());
  selection_.onChange = [this] { Repaint(); };

  // Start values in millimetres: one A4 sheet upright with 10 mm margins, so that the previews
  // have a page to show before a chart arrives.
  document_.SetWidth(210);
  document_.SetHeight(297);
  document_.SetPageOverlap(5.0);
  document_.SetNumPages(1);
  document_.SetPaperWidth(210);
  document_.SetPaperHeight(297);
  document_.SetLeftMargin(10);
  document_.SetRightMargin(10);
  document_.SetTopMargin(10);
  document_.SetBottomMargin(10);
  document_.onRender = [this](const void* sender, Canvas& canvas, int page, CanvasPoint offset, double xScale,
                              double yScale, double zoom) {
    RunGuarded([&] { Render(sender, canvas, page, offset, xScale, yScale, zoom); });
  };
  document_.onMarginChange = [this] { RunGuarded([this] { MarginChange(); }); };

  CreateActions();

  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 0);
  root->setSpacing(0);

  ToolBar1 = new QToolBar(this);
  ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
  ToolBar1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  ToolBar1->installEventFilter(this);
  SetToolBarBackground();
  ToolBar1->addAction(PreviewToolArrow);
  ToolBar1->addAction(PreviewToolHand);
  ToolBar1->addSeparator();
  ToolBar1->addAction(PreviewZoomIn);
  ToolBar1->addAction(PreviewZoomOut);
  ToolBar1->addAction(PreviewZoomFit);
  ToolBar1->addAction(PreviewShowBorders);
  ToolBar1->addSeparator();
  ToolBar1->addAction(PreviewPrint);
  ToolBar1->addAction(SaveToWord);
  ToolBar1->addAction(SaveToPDF);
  ToolBar1->addAction(SaveToDisk);
  ToolBar1->addSeparator();
  LayoutMenu = new TKorpHintMenu(this);
  LayoutMenu->setObjectName(QStringLiteral("LayoutMenu"));
  SaveLayout = MakeAction(this, "SaveLayout", 3161, QString());
  ManageLayouts = MakeAction(this, "ManageLayouts", 3170, QString());
  connect(SaveLayout, &QAction::triggered, this, [this] { RunGuarded([this] { SaveLayoutExecute(); }); });
  connect(ManageLayouts, &QAction::triggered, this, [this] { RunGuarded([this] { ManageLayoutsExecute(); }); });
  // ToolButton1 is made just below; the handler reads the member when the menu closes, and by then
  // it is there.
  connect(LayoutMenu, &QMenu::aboutToHide, this, [this] { ToolButton1->setDown(false); });
  ToolButton1 = new QToolButton(this);
  ToolButton1->setObjectName(QStringLiteral("ToolButton1"));
  ToolButton1->setPopupMode(QToolButton::DelayedPopup);
  connect(ToolButton1, &QToolButton::clicked, this, [this] { RunGuarded([this] { ToolButton1Click(); }); });
  SetTextTag(ToolButton1, 3166);
  ToolButton1->setText(Text(3166));
  ToolBar1->addWidget(ToolButton1);
  root->addWidget(ToolBar1);

  auto* middle = new QHBoxLayout;
  middle->setContentsMargins(0, 0, 0, 0);
  middle->setSpacing(0);

  LeftPanel = new QWidget(this);
  LeftPanel->setObjectName(QStringLiteral("LeftPanel"));
  LeftPanel->setFixedWidth(150);
  auto* leftLayout = new QVBoxLayout(LeftPanel);
  leftLayout->setContentsMargins(0, 0, 0, 0);
  KorpPrintPreview2 = new TKorpPrintPreview(LeftPanel);
  KorpPrintPreview2->setObjectName(QStringLiteral("KorpPrintPreview2"));
  KorpPrintPreview2->SetDocument(&document_);
  KorpPrintPreview2->SetZoom(0.14);
  KorpPrintPreview2->SetTileVertical(true);
  KorpPrintPreview2->SetShowBottomPageNumbers(true);
  KorpPrintPreview2->SetShowCurrentPageBorder(true);
  KorpPrintPreview2->SetTrackGrab(true);
  leftLayout->addWidget(KorpPrintPreview2);
  middle->addWidget(LeftPanel);

  KorpPrintPreview1 = new TKorpPrintPreview(this);
  KorpPrintPreview1->setObjectName(QStringLiteral("KorpPrintPreview1"));
  KorpPrintPreview1->SetDocument(&document_);
  KorpPrintPreview1->SetShowFullPages(true);
  KorpPrintPreview1->SetShowMarginArrows(true);
  KorpPrintPreview1->SetTrackMargins(true);
  KorpPrintPreview1->SetTrackGrab(false);
  KorpPrintPreview1->SetZoom(1.0);
  KorpPrintPreview1->SetTileVertical(true);
  KorpPrintPreview1->SetBackgroundColor(QColor(176, 176, 176));
  KorpPrintPreview1->setContextMenuPolicy(Qt::CustomContextMenu);
  // Moves have to arrive without a button held as well, since the rep under the mouse is looked up
  // on each move. A scroll area gets its mouse events through the viewport, hence the tracking and
  // the event filter there.
  KorpPrintPreview1->setMouseTracking(true);
  KorpPrintPreview1->viewport()->setMouseTracking(true);
  KorpPrintPreview1->viewport()->installEventFilter(this);
  middle->addWidget(KorpPrintPreview1, 1);
  const auto& cursors = ProgramCursors();
  for (TKorpPrintPreview* preview : {KorpPrintPreview1, KorpPrintPreview2}) {
    preview->SetGrabCursor1(cursors[1]);
    preview->SetGrabCursor2(cursors[2]);
  }
  // As a child of the viewport the band uses the same pixel coordinates as the mouse events of the
  // page view.
  RubberBand = new QRubberBand(QRubberBand::Rectangle, KorpPrintPreview1->viewport());
  RubberBand->hide();

  RightPanel = new QWidget(this);
  RightPanel->setObjectName(QStringLiteral("RightPanel"));
  RightPanel->setFixedWidth(264);
  RightPanel->installEventFilter(this);
  auto* rightLayout = new QVBoxLayout(RightPanel);
  rightLayout->setContentsMargins(4, 4, 4, 4);
  // This order matters: CreateSelectPanel makes the header labels, and CreateEditPanel puts one of
  // them into its own layout.
  CreateSelectPanel();
  CreateEditPanel();
  ConnectSettingsLinks();
  rightLayout->addWidget(PanelSelect);
  rightLayout->addWidget(PanelEdit);
  middle->addWidget(RightPanel);
  root->addLayout(middle, 1);

  auto* bottom = new QHBoxLayout;
  bottom->setContentsMargins(2, 2, 0, 0);
  PanelPage = new QWidget(this);
  PanelPage->setObjectName(QStringLiteral("PanelPage"));
  auto* pageLayout = new QHBoxLayout(PanelPage);
  pageLayout->setContentsMargins(0, 0, 0, 0);
  pageLayout->setSpacing(2);
  const std::array<QAction*, 4> pageActions = {PreviewPageFirst, PreviewPagePrev, PreviewPageNext, PreviewPageLast};
  for (std::size_t i = 0; i < 4; ++i) {
    SpeedButtons[i] = new QToolButton(PanelPage);
    SpeedButtons[i]->setObjectName(QStringLiteral("SpeedButton%1").arg(i + 1));
    SpeedButtons[i]->setDefaultAction(pageActions[i]);
    SpeedButtons[i]->setToolButtonStyle(Qt::ToolButtonTextOnly);
    pageLayout->addWidget(SpeedButtons[i]);
    // The page field goes in after the second button, between previous and next.
    if (i == 1) {
      EditPage = new QLineEdit(PanelPage);
      EditPage->setObjectName(QStringLiteral("EditPage"));
      EditPage->setFixedWidth(60);
      EditPage->setAlignment(Qt::AlignCenter);
      pageLayout->addWidget(EditPage);
      // Qt sends this on Return and also when the field loses the focus, so EditPageDone has to
      // cope with an unchanged text.
      connect(EditPage, &QLineEdit::editingFinished, this, [this] { RunGuarded([this] { EditPageDone(); }); });
    }
  }
  PanelPage->setToolTip(Text(5975));
  PanelPageCaption = new QLabel(PanelPage);
  PanelPageCaption->setObjectName(QStringLiteral("PanelPageCaption"));
  pageLayout->addWidget(PanelPageCaption);
  bottom->addWidget(PanelPage);
  bottom->addSpacing(12);
  PageCount = new QLabel(this);
  PageCount->setObjectName(QStringLiteral("PageCount"));
  bottom->addWidget(PageCount, 1);
  SizeGrip1 = new TSizeGrip(this);
  SizeGrip1->setObjectName(QStringLiteral("SizeGrip1"));
  bottom->addWidget(SizeGrip1, 0, Qt::AlignBottom | Qt::AlignRight);
  root->addLayout(bottom);

  PopupMenu1 = new TKorpHintMenu(this);
  PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
  PopupMenu1->addAction(PreviewToolArrow);
  PopupMenu1->addAction(PreviewToolHand);
  PopupMenu1->addSeparator();
  PopupMenu1->addAction(GoToPerson);
  // The merge marks: the person of the box as the merge window's person to keep or to merge.
  mark11 = PopupMenu1->addAction(Text(3400));
  mark11->setObjectName(QStringLiteral("mark11"));
  SetTextTag(mark11, 3400);
  connect(mark11, &QAction::triggered, this, [this] { RunGuarded([this] { mark11Click(); }); });
  mark21 = PopupMenu1->addAction(Text(3401));
  mark21->setObjectName(QStringLiteral("mark21"));
  SetTextTag(mark21, 3401);
  connect(mark21, &QAction::triggered, this, [this] { RunGuarded([this] { mark21Click(); }); });
  connect(KorpPrintPreview1, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& position) { RunGuarded([&] { ContextMenu(position); }); });

  connect(KorpPrintPreview1, &TKorpPrintPreview::MousePressed, this,
          [this](QMouseEvent* event) { RunGuarded([&] { PreviewMouseDown(event); }); });
  connect(KorpPrintPreview1, &TKorpPrintPreview::MouseMoved, this,
          [this](QMouseEvent* event) { RunGuarded([&] { PreviewMouseMove(event, true); }); });
  connect(KorpPrintPreview1, &TKorpPrintPreview::MouseReleased, this,
          [this](QMouseEvent* event) { RunGuarded([&] { PreviewMouseUp(event); }); });
  connect(KorpPrintPreview1, &TKorpPrintPreview::MouseDoubleClicked, this,
          [this](QMouseEvent*) { RunGuarded([this] { PreviewDoubleClick(); }); });
  connect(KorpPrintPreview1, &TKorpPrintPreview::PageChange, this, [this] {
    RunGuarded([this] {
      // A page equal to the current one is passed over, so the SetCurrentPage calls inside
      // ShowPage cannot start a round of signals between the previews.
      if (busy_ || !Output()) return;
      const int page = KorpPrintPreview1->CurrentPage();
      if (page < 1 || page == pager_.currentPage) return;
      pager_.currentPage = page;
      // Naming the page view as the asking one keeps ShowPage from scrolling it under the user's
      // hand.
      ShowPage(KorpPrintPreview1);
    });
  });
  connect(KorpPrintPreview2, &TKorpPrintPreview::PageChange, this, [this] {
    RunGuarded([this] {
      if (busy_ || !Output()) return;
      const int page = KorpPrintPreview2->CurrentPage();
      if (page < 1 || page == pager_.currentPage) return;
      pager_.currentPage = page;
      ShowPage(KorpPrintPreview2);
      // A page picked in the overview may lie in another section of a book, and the panels show
      // the layout of the current page's section.
      UpdatePanels();
    });
  });

  showBorders_ = false;
  SetToolbarPictures();
  CreateBookActions();
  // Translation runs once the book actions exist, so that it reaches them too. ApplyIconCaptions
  // comes after it here, in showEvent and in PostLanguageChange, so that its captions are the last
  // ones set.
  TranslateOwnedComponents(this);
  ApplyIconCaptions();
}

// Runs before the widgets are made, because the tool bar, the page buttons and the popup menu in
// FormCreate are filled with these actions.
void TGraphForm::CreateActions() {
  PreviewToolArrow = MakeAction(this, "PreviewToolArrow", 5960, {});
  PreviewToolArrow->setCheckable(true);
  PreviewToolArrow->setChecked(true);
  PreviewToolHand = MakeAction(this, "PreviewToolHand", 5961, {});
  PreviewToolHand->setCheckable(true);
  PreviewZoomIn = MakeAction(this, "PreviewZoomIn", 3120, {});
  PreviewZoomOut = MakeAction(this, "PreviewZoomOut", 3121, {});
  PreviewZoomFit = MakeAction(this, "PreviewZoomFit", 4122, {});
  PreviewShowBorders = MakeAction(this, "PreviewShowBorders", 5963, {});
  PreviewShowBorders->setCheckable(true);
  PreviewPrint = MakeAction(this, "PreviewPrint", 5964, {});
  SaveToWord = MakeAction(this, "SaveToWord", 5965, {});
  SaveToPDF = MakeAction(this, "SaveToPDF", 5966, {});
  SaveToDisk = MakeAction(this, "SaveToDisk", 3190, {});
  PreviewSexSelect = MakeAction(this, "PreviewSexSelect", 5962, {});
  PreviewSexSelect->setCheckable(true);
  PreviewSexSelect->setChecked(true);
  PreviewPageFirst = MakeAction(this, "PreviewPageFirst", 0, QStringLiteral("|<"));
  PreviewPagePrev = MakeAction(this, "PreviewPagePrev", 0, QStringLiteral("<"));
  PreviewPageNext = MakeAction(this, "PreviewPageNext", 0, QStringLiteral(">"));
  PreviewPageLast = MakeAction(this, "PreviewPageLast", 0, QStringLiteral(">|"));
  GoToPerson = MakeAction(this, "GoToPerson", 4200, {});


  auto guarded = [this](QAction* action, std::function<void()> handler) {
    // The handler is copied into the connection. With the window as context, Qt drops the
    // connection when the window goes.
    connect(action, &QAction::triggered, this, [handler] { RunGuarded(handler); });
  };
  guarded(PreviewToolArrow, [this] { SetHandTool(false); });
  // Triggering the hand a second time goes back to the arrow. SetHandTool then sets the check
  // marks of both actions, so they cannot both be on.
  guarded(PreviewToolHand, [this] { SetHandTool(!handTool_); });
  guarded(PreviewZoomIn, [this] { ZoomIn(); });
  guarded(PreviewZoomOut, [this] { ZoomOut(); });
  guarded(PreviewZoomFit, [this] { ZoomFit(); });
  guarded(PreviewShowBorders, [this] {
    showBorders_ = !showBorders_;
    PreviewShowBorders->setChecked(showBorders_);
    KorpPrintPreview1->SetShowMargins(showBorders_);
    KorpPrintPreview1->SetShowBackgroundPageNumbers(showBorders_);
  });
  guarded(PreviewSexSelect, [this] { selection_.selectAllSexes = PreviewSexSelect->isChecked(); });
  guarded(PreviewPageFirst, [this] { PageFirst(); });
  guarded(PreviewPagePrev, [this] { PagePrevious(); });
  guarded(PreviewPageNext, [this] { PageNext(); });
  guarded(PreviewPageLast, [this] { PageLast(); });
  guarded(GoToPerson, [this] { GoToPopupPerson(); });
  guarded(PreviewPrint, [this] { PrintExecute(); });
  guarded(SaveToWord, [this] { SaveToWordExecute(); });
  guarded(SaveToPDF, [this] { SaveToPDFExecute(); });
  guarded(SaveToDisk, [this] { SavePrintoutExecute(); });
  // Adding the actions to the window itself lets a shortcut given to one of them work in this
  // window, whether or not a button shows it.
  for (QAction* action : {PreviewPrint, SaveToWord, SaveToPDF, SaveToDisk, PreviewToolArrow, PreviewToolHand,
                          PreviewZoomIn, PreviewZoomOut, PreviewZoomFit, PreviewShowBorders, PreviewSexSelect})
    addAction(action);
}

// Builds one hidden link per kind and the block of chart options. Nothing is decided here about
// what is shown: UpdatePanels shows the links and options that suit the section on the current
// page.
void TGraphForm::CreateSelectPanel() {
  PanelSelect = new QWidget(RightPanel);
  PanelSelect->setObjectName(QStringLiteral("PanelSelect"));
  auto* layout = new QVBoxLayout(PanelSelect);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  QFont heading = InterfaceFont();
  heading.setBold(true);
  heading.setItalic(true);
  BookSectionButton = new QPushButton(PanelSelect);
  BookSectionButton->setObjectName(QStringLiteral("BookSectionButton"));
  BookSectionButton->hide();
  layout->addWidget(BookSectionButton);
  // The labels are made here but not all placed here: the first two go into this panel, and
  // CreateEditPanel takes the third.
  for (std::size_t i = 0; i < KorpHeaders.size(); ++i) {
    KorpHeaders[i] = new QLabel(PanelSelect);
    KorpHeaders[i]->setObjectName(QStringLiteral("KorpHeader%1").arg(i + 1));
    KorpHeaders[i]->setFont(heading);
  }
  KorpHeaders[0]->setText(Text(5641));
  SetTextTag(KorpHeaders[0], 5641);  // it follows a change of language
  layout->addWidget(KorpHeaders[0]);
  auto* linkFrame = new QWidget(PanelSelect);
  auto* linkLayout = new QVBoxLayout(linkFrame);
  linkLayout->setContentsMargins(0, 0, 0, 5);
  linkLayout->setSpacing(0);
  const auto& links = KindLinks();
  for (std::size_t i = 0; i < links.size(); ++i) {
    auto* link = new TKorpWizardLink(linkFrame);
    link->setObjectName(QString::fromLatin1(links[i].name));
    link->hide();
    const AnsiString key = links[i].key;
    connect(link, &TKorpWizardLink::clicked, this, [this, key] {
      RunGuarded([&] {
        // With Ctrl held the kind is added to the selection; without it the kind replaces what was
        // selected. The keys are read at the click.
        SelectFramesByKind(key, (QGuiApplication::keyboardModifiers() & Qt::ControlModifier) != 0);
      });
    });
    // Filed by kind number, so that UpdatePanels can go through links and layout contents with one
    // index.
    SelectLinks[links[i].kind] = link;
    linkLayout->addWidget(link);
  }
  layout->addWidget(linkFrame);
  layout->addSpacing(13);
  KorpHeaders[1]->setText(Text(5642));
  SetTextTag(KorpHeaders[1], 5642);  // it follows a change of language
  OptionsHeader = KorpHeaders[1];
  layout->addWidget(KorpHeaders[1]);
  OptionsFrame = new QWidget(PanelSelect);
  OptionsFrame->setObjectName(QStringLiteral("OptionsFrame"));
  auto* options = new QVBoxLayout(OptionsFrame);
  options->setContentsMargins(0, 4, 0, 0);
  options->setSpacing(5);
  auto link = [&](const char* name, int tag) {
    auto* button = new TKorpWizardLink(OptionsFrame);
    button->setObjectName(QString::fromLatin1(name));
    button->SetCaption(Text(tag));
    // An empty picture of the kinds' size lines the titles up with theirs.
    QImage blank(16, 16, QImage::Format_ARGB32);
    blank.fill(Qt::transparent);
    button->SetGlyph(blank);
    options->addWidget(button);
    return button;
  };
  // The handlers of the print options are the chart options' part. The links translate
  // themselves from their tags, except the generation limits' one: the hint number of its
  // caption holds an unrelated text, which would become its description. PostLanguageChange
  // sets its caption.
  EditLines = link("EditLines", 5630);
  SetTextTag(EditLines, 5630);
  EditDistances = link("EditDistances", 5640);
  SetTextTag(EditDistances, 5640);
  EditSortAndGroup = link("EditSortAndGroup", 5693);
  SetTextTag(EditSortAndGroup, 5693);
  connect(EditSortAndGroup, &TKorpWizardLink::clicked, this, [this] { EditSortAndGroupExecute(); });
  EditGenerationLimits = link("EditGenerationLimits", 8211);
  auto check = [&](const char* name, int tag) {
    auto* box = new QCheckBox(Text(tag), OptionsFrame);
    box->setObjectName(QString::fromLatin1(name));
    SetTextTag(box, tag);
    options->addWidget(box);
    return box;
  };
  CheckBox1 = check("EditCreateFamilyFrames", 5655);
  CheckBox2 = check("EditGenerationHeaders", 5653);
  CheckBox3 = check("EditGeneration0Siblings", 5654);
  // The spin boxes sit in rows of 32 pixels with their captions.
  auto row = [&](QWidget* field, int tag) {
    auto* line = new QWidget(OptionsFrame);
    line->setFixedHeight(32);
    auto* lineLayout = new QHBoxLayout(line);
    lineLayout->setContentsMargins(0, 0, 0, 0);
    auto* caption = new QLabel(Text(tag), line);
    SetTextTag(caption, tag);
    caption->setWordWrap(true);
    lineLayout->addWidget(caption, 1);
    // The field is made without a parent and gets the row as its parent here. UpdatePanels relies
    // on that: it shows or hides parentWidget(), which takes the caption along with the field.
    field->setParent(line);
    field->setFixedWidth(56);
    lineLayout->addWidget(field);
    options->addWidget(line);
  };
  auto spin = [&](const char* name, int low, int high, int tag) {
    auto* box = new QSpinBox;
    box->setObjectName(QString::fromLatin1(name));
    box->setRange(low, high);
    row(box, tag);
    return box;
  };
  GenerationLimit = spin("GenerationLimit", 3, 7, 5650);
  GenerationLimitAnc = spin("GenerationLimitAnc", 0, 100, 5651);
  GenerationLimitDesc = spin("GenerationLimitDesc", 0, 100, 5652);
  EditStartKekule = new QLineEdit;
  EditStartKekule->setObjectName(QStringLiteral("EditStartKekule"));
  row(EditStartKekule, 5657);
  EditIndent = spin("EditIndent", 0, 100, 5643);
  // The option fields have to exist by now, since their handlers are connected here.
  ConnectChartOptions();
  layout->addSpacing(4);
  layout->addWidget(OptionsFrame);
  layout->addStretch(1);
}

// The counterpart of the select panel: it starts hidden, and UpdatePanels swaps the two as soon as
// a frame is selected.
void TGraphForm::CreateEditPanel() {
  PanelEdit = new QWidget(RightPanel);
  PanelEdit->setObjectName(QStringLiteral("PanelEdit"));
  auto* layout = new QVBoxLayout(PanelEdit);
  layout->setContentsMargins(0, 0, 0, 0);
  FrameSelectNone = new QPushButton(Text(3025), PanelEdit);
  FrameSelectNone->setObjectName(QStringLiteral("FrameSelectNone"));
  SetTextTag(FrameSelectNone, 3025);
  connect(FrameSelectNone, &QPushButton::clicked, this, [this] { RunGuarded([this] { FrameSelectNoneExecute(); }); });
  layout->addWidget(FrameSelectNone);
  FrameNameButton = new TKorpSpeedButton(PanelEdit);
  FrameNameButton->setObjectName(QStringLiteral("FrameNameButton"));
  layout->addWidget(FrameNameButton);
  CreateFontBlock(layout);
  CreateFrameBlock(layout);
  FrameContentsButton = new QPushButton(PanelEdit);
  FrameContentsButton->setObjectName(QStringLiteral("FrameContentsButton"));
  layout->addWidget(FrameContentsButton);
  connect(FrameContentsButton, &QPushButton::clicked, this, [this] { FrameContentsButtonClick(); });
  // Adding the label to this layout moves it from the select panel, where it was made, to the edit
  // panel.
  layout->addWidget(KorpHeaders[2]);
  KorpHeaders[2]->setText(Text(5620));
  SetTextTag(KorpHeaders[2], 5620);  // it follows a change of language
  ContentList = new QListWidget(PanelEdit);
  ContentList->setObjectName(QStringLiteral("ContentList"));
  ContentList->setSelectionMode(QAbstractItemView::ExtendedSelection);
  layout->addWidget(ContentList, 1);
  ConnectContentList();
  PanelEdit->hide();
}

// ---------------------------------------------------------------------------------------
// Opening, showing, closing

void TGraphForm::SetOutput(std::shared_ptr<TGraphOutput> output, bool borrowed) {
  // Whatever points into the old output is let go of before the assignment may free it: the reps
  // under the mouse, the selection and the hints. Nothing is built here; InitChart or RebuildChart
  // has to follow.
  ForgetReps();
  selection_.ClearSelection();
  if (pager_.output) pager_.output->hints = nullptr;
  pager_.output = std::move(output);
  pager_.borrowedOutput = borrowed;
}

void TGraphForm::SetBusy(bool busy) {
  const bool was = busy_;
  busy_ = busy;
  // While the window was busy IdlePaginate turned back, so the remaining pages (count -1) are
  // asked for again when the flag goes from set to clear.
  if (was && !busy && Output() && Output()->pageCount == -1)
    if (TMainForm* main = MainForm()) main->RequestIdleWork();
  // A request to centre that came while the window was busy is still standing; it is tried once
  // control is back in the event loop.
  if (!busy && centreOnStart_ && isVisible())
    QTimer::singleShot(0, this, [this] { RunGuarded([this] { CentreOnStartPerson(); }); });
}

// To be called after SetOutput for a new chart. It builds and paginates, starts on page 1 with
// nothing selected, and leaves a request to centre on the start person.
void TGraphForm::InitChart() {
  busy_ = true;
  // The pressed rep and the selection go before the rebuild, which makes new reps.
  PressedRep = nullptr;
  selection_.ClearSelection();
  RebuildChart();
  pager_.currentPage = 1;
  if (Output()) {
    const QString caption = AnsiToQString(StripUnderlineMarks(Output()->Caption(1)));
    if (windowTitle() != caption) setWindowTitle(caption);
  }
  ShowPage(nullptr);
  // As a release of no button at (0, 0): the selection cleared, the panels updated.
  ClearSelection();
  ResetGesture();
  UpdatePanels();
  // If the window is not visible yet the request stays set, and showEvent tries it.
  centreOnStart_ = true;
  if (isVisible()) QTimer::singleShot(0, this, [this] { RunGuarded([this] { CentreOnStartPerson(); }); });
}

void TGraphForm::CentreOnStartPerson() {
  TGraphOutput* output = Output();
  // While busy it waits for the flag to clear (SetBusy asks again).
  if (!centreOnStart_ || !output || !isVisible() || busy_ || output->Busy()) return;
  // Used up before the tests below, so a chart on separate pages, or one without the person, is
  // not tried again at each show.
  centreOnStart_ = false;
  // Centring is meant for a chart that spans sheets; with separate pages the view stays on the
  // current page.
  if (!SpansSheets()) return;
  // The selected individual; before any is selected, the start person.
  TIndividual* start = output->SelectedIndividual() ? output->SelectedIndividual() : output->StartIndividual();
  if (!start) return;
  // A chart across several sheets is handled as one page 1, here as in the drawing and the mouse
  // handlers.
  for (TRep* rep : NavigableReps(*output, 1))
    if (auto* person = dynamic_cast<TIndiRep*>(rep); person && person->Individual() == start) {
      const double x = rep->left + rep->width / 2, y = rep->top + rep->height / 2;
      KorpPrintPreview1->CenterOn(x, y);
      // Then exactly: the box's centre pixel onto the view's centre (as far as the chart goes).
      const PreviewGeometry& geometry = KorpPrintPreview1->Geometry();
      const CanvasPoint origin = geometry.PageOrigin(0);
      const QPoint middle = KorpPrintPreview1->viewport()->rect().center();
      const double scale = geometry.pixelsPerMMX * geometry.zoom;
      // The scroll position moves by the distance between the box's centre and the view's centre.
      // With 4 pixels per mm at zoom 0.5, a box at 100 mm lies 200 pixels from the page origin;
      // with the origin at 30 and the view's middle at 400 the change is 30 + 200 - 400 = -170.
      KorpPrintPreview1->SetScrollHPosition(KorpPrintPreview1->ScrollHPosition() + origin.x +
                                            static_cast<int>(std::lround(scale * x)) - middle.x());
      KorpPrintPreview1->SetScrollVPosition(KorpPrintPreview1->ScrollVPosition() + origin.y +
                                            static_cast<int>(std::lround(geometry.pixelsPerMMY * geometry.zoom * y)) -
                                            middle.y());
      return;
    }
}

void TGraphForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // A spontaneous event comes from the window system, for instance when the window is restored
  // from its icon; the chart is still valid then and is not rebuilt.
  if (event->spontaneous()) return;
  // RebuildChart clears the flag at its end, so the earlier value is remembered here and put back
  // below.
  const bool wasBusy = busy_;
  busy_ = true;
  TranslateOwnedComponents(this);
  ApplyIconCaptions();
  UpdateOverviewZoom();
  FormResize();
  if (Output()) {
    RebuildChart();
  }
  busy_ = wasBusy;
  // The page view has its size once the window's layout has run.
  if (centreOnStart_) QTimer::singleShot(0, this, [this] { RunGuarded([this] { CentreOnStartPerson(); }); });
}

void TGraphForm::closeEvent(QCloseEvent* event) {
  // An export between its pages is asked to stop; the window closes once it has.
  if (PostponeCloseWhileRunning(this, false, [self = QPointer<TGraphForm>(this)] {
        // The call comes later, when the running work has ended; the QPointer is null if the
        // window was destroyed in the meantime.
        if (self) self->close();
      })) {
    event->ignore();
    return;
  }
  if (Output() && Output()->layoutModified) {
    bool stopAsking = false;
    // A save handler set from outside takes the place of the window's own saving. Declining closes
    // the window without saving the layouts.
    if (CurrentQuestions().Confirm(8527, false, stopAsking))
      RunGuarded(onSaveLayout ? onSaveLayout : std::function<void()>([this] { SaveModifiedLayouts(); }));
  }
  ForgetReps();
  if (TMainForm* main = MainForm()) {
    // The list holds QPointers: the first call takes this window out, the second the entries whose
    // windows are already destroyed.
    main->ChartWindowList.removeAll(QPointer<QWidget>(this));
    main->ChartWindowList.removeAll(QPointer<QWidget>());
  }
  // The window is freed later, perhaps after the family tree: its output (and the reps that
  // know their records) goes now. A borrowed output lives on with its owner.
  selection_.ClearSelection();
  if (pager_.output) pager_.output->hints = nullptr;
  // Gives up this window's share; the output is freed here unless somebody else holds it too. The
  // reps and the selection had to be let go of before this.
  pager_.output.reset();
  event->accept();
  deleteLater();
}

void TGraphForm::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  FormResize();
}

// Gives the global rectangle below the main window's tool bar. An empty rectangle (no main window,
// one that is hidden or minimised, or no room left) tells changeEvent to leave the window as it
// is.
QRect TGraphForm::MaximisedPlace() const {
  TMainForm* main = MainForm();
  if (!main || !main->isVisible() || main->isMinimized()) return {};
  const QRect client(main->mapToGlobal(QPoint(0, 0)), main->size());
  int top = client.top();
  if (main->ToolBar2 && main->ToolBar2->isVisible())
    top = main->ToolBar2->mapToGlobal(QPoint(0, main->ToolBar2->height())).y();
  if (top >= client.bottom()) return {};
  // QRect's bottom is the last row inside, hence the + 1: a client area from 100 to 699 with the
  // tool bar ending at 140 gives a height of 699 - 140 + 1 = 560.
  return QRect(client.left(), top, client.width(), client.bottom() - top + 1);
}

void TGraphForm::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() != QEvent::WindowStateChange || !isMaximized()) return;
  // Over the main window's client area where the window manager lets the window go there;
  // elsewhere it stays maximised as the window manager does it.
  const QRect place = MaximisedPlace();
  if (place.isValid()) {
    // Put off until the state change has been dealt with. The window may have been restored by
    // then, so its state is tested again.
    QTimer::singleShot(0, this, [this, place] {
      if (isMaximized()) setGeometry(place);
    });
  }
}

// Hides the page view when the side panels leave it no room: with both panels shown the sum is 150
// + 20 + 264 = 434, and the window has to be wider than that. PaginateChart and SetHandTool call
// this too, since they show and hide panels.
void TGraphForm::FormResize() {
  // A resize may come before FormCreate has made the page view.
  if (!KorpPrintPreview1) return;
  // isVisibleTo asks for the panel's own state, so the sum is right even while the window itself
  // is still hidden.
  int side = LeftPanel->isVisibleTo(this) ? LeftPanel->width() + 20 : 20;
  if (RightPanel->isVisibleTo(this)) side += RightPanel->width();
  KorpPrintPreview1->setVisible(width() > side);
}

void TGraphForm::PostLanguageChange() {
  // The chart is built anew first, then the widgets follow. Texts without a tag, such as the tool
  // tip below and the caption of the generation limits, have to be set by hand.
  RebuildChart();
  PanelPage->setToolTip(Text(5975));
  TranslateOwnedComponents(this);
  EditGenerationLimits->SetCaption(Text(8211));
  FillContentList();
  ApplyIconCaptions();
  for (QToolButton* button : SpeedButtons) button->setToolButtonStyle(Qt::ToolButtonTextOnly);
  SetToolBarBackground();
  UpdatePanels();
}

void TGraphForm::SetToolBarBackground() {
  // The tool bar is transparent unless the set-up form exists and asks for the window colour.
  // eventFilter reads the property and suppresses the bar's own painting.
  const bool transparent = !(SetupForm() && SetupForm()->UseWinColorBackground());
  ToolBar1->setProperty("transparent", transparent);
  ToolBar1->setAutoFillBackground(false);
  ToolBar1->update();
}

// ---------------------------------------------------------------------------------------
// Rebuild and pagination

void TGraphForm::ForgetReps() {
  // These point to reps and lines of the current chart. A rebuild, a new pagination or a change of
  // output makes them stale, and the next mouse event or hand-tool paint would follow them, so
  // this runs before each of those. ButtonDown goes too, as it belongs to the pressed rep.
  HoverRep = nullptr;
  HoverContent = nullptr;
  PressedRep = nullptr;
  PopupRep = nullptr;
  ButtonDown = false;
}

// Throws the reps away, builds them again from the output's settings and paginates. Without an
// output it does nothing, so callers need not test. The selection is left alone here.
void TGraphForm::RebuildChart() {
  TGraphOutput* output = Output();
  if (!output) return;
  {
    // No hourglass while a drag is under way. The block ends before the idle request below,
    // because IdlePaginate turns back while the flag is set.
    TWorkScope work(busy_, !KorpPrintPreview1->IsDragging());
    NameContentKinds(*output);
    ForgetReps();
    output->Throw();
    output->Build();
    PaginateChart();
  }
  if (output->pageCount == -1)
    if (TMainForm* main = MainForm()) main->RequestIdleWork();
  // A descendant list that stopped at its cap ends in a line that says so; the window says it
  // too, once, so that the list is not taken for complete.
  if (auto* list = dynamic_cast<TAncList*>(output); list && list->StoppedAfter() > 0 && !toldOfCutList_) {
    // Set before the message appears, so that a rebuild while it is open does not show a second
    // one.
    toldOfCutList_ = true;
    ShowWarning(AnsiToQString(StoppedListText(list->StoppedAfter())));
  }
}

// Lays the built reps out on pages and brings the rest of the window in line. Changed margins come
// straight here without a rebuild. A page count of -1 afterwards means that the number of pages is
// still open and IdlePaginate finishes the job.
void TGraphForm::PaginateChart() {
  TGraphOutput* output = Output();
  if (!output) return;
  const bool dragging = KorpPrintPreview1->IsDragging();
  {
    TWorkScope work(busy_, !dragging);
    ForgetReps();
    // Pixels per millimetre times 25.4 gives pixels per inch: about 3.78 becomes 96.
    pager_.SetPixelsPerInch(KorpPrintPreview1->Geometry().pixelsPerMMX * 25.4);
    pager_.PaginateChart(dragging);
    // While the total is unknown the label shows a running number; a known total clears it.
    if (output->pageCount == -1) PageCount->setText(QString::number(pager_.currentPage));
    else PageCount->clear();
    // One page needs no overview. During a margin drag the panel stays as it is, because showing
    // or hiding it would move the page under the mouse.
    if (!KorpPrintPreview1->IsDraggingMargin()) LeftPanel->setVisible(output->pageCount != 1);
  }
  // From here on the scope above has cleared the busy flag, so the repaints asked for below are
  // not refused on its account.
  ShowPage(nullptr);
  UpdatePanels();
  UpdateOverviewZoom();
  Repaint();
  KorpPrintPreview2->viewport()->update();
  PanelPageCaption->setText(AnsiToQString(pager_.PosterSizeText()));
  // The overview may have come or gone, which changes the room left for the page view.
  FormResize();
  if (output->pageCount == -1)
    if (TMainForm* main = MainForm()) main->RequestIdleWork();
}

// One step of the pagination left over, called in idle time. True means that there is nothing to
// do for now; this includes a busy window, since SetBusy and PaginateChart ask for idle work again
// later.
bool TGraphForm::IdlePaginate() {
  TGraphOutput* output = Output();
  if (!output) return true;
  if (busy_) return true;
  if (output->pageCount != -1) return true;
  const bool done = pager_.IdlePaginate(false);
  if (output->pageCount != -1) {
    // The print set-up serving this window learns the last page.
    if (TPrintLayoutForm* setup = PrintLayoutForm(); setup && setup->Chart() == this) setup->SetDefaultToPage();
    PageCount->clear();
    // The total has just become known: a chart that turned out to have one page loses its
    // overview.
    LeftPanel->setVisible(output->pageCount != 1);
    ShowPage(nullptr);
    Repaint();
    KorpPrintPreview2->viewport()->update();
  } else {
    // Still counting: the label shows how far the preparation has come.
    PageCount->setText(QString::number(output->pagesPrepared));
  }
  return done;
}

void TGraphForm::PrepareAllPages() {
  pager_.PrepareAllPages();
  Repaint();
  KorpPrintPreview2->viewport()->update();
}

// Draws each page once into a small off-screen canvas whose picture is thrown away. The scale
// 3.7795 is 96 pixels per inch divided by 25.4, and the extent of 1e9 keeps parts from being
// skipped as out of view.
void TGraphForm::PreRenderAllPages() {
  PrepareAllPages();
  TGraphOutput* output = Output();
  if (!output) return;
  QImageCanvas canvas(100, 100, 96);
  // A count of 0 or -1 still draws page 1.
  const std::int32_t pages = std::max(output->pageCount, 1);
  for (std::int32_t page = 1; page <= pages; ++page)
    pager_.RenderOutput(canvas, page, ::RenderFlags{}, 1.0, 3.779527559055118, 3.779527559055118, 0, 0, 1e9, 1e9);
}

// Brings title, page actions, page field and both previews to pager_.currentPage, so callers set
// that first. `asking` names the widget the change came from; a preview that asked is not
// scrolled, and null or the page field leaves both free to scroll.
void TGraphForm::ShowPage(QObject* asking) {
  if (!Output()) return;
  const TPageState state = pager_.ShowPage();
  const QString caption = AnsiToQString(pager_.PageCaption());
  if (windowTitle() != caption) setWindowTitle(caption);
  // A poster has no separate pages to leaf through, so the page controls go away, as does the
  // export to Word.
  for (QAction* action : {PreviewPageFirst, PreviewPagePrev, PreviewPageNext, PreviewPageLast})
    action->setVisible(!state.poster);
  for (QToolButton* button : SpeedButtons) button->setVisible(!state.poster);
  PreviewPageFirst->setEnabled(state.firstEnabled);
  PreviewPagePrev->setEnabled(state.previousEnabled);
  PreviewPageNext->setEnabled(state.nextEnabled);
  PreviewPageLast->setEnabled(state.lastEnabled);
  EditPage->setVisible(!state.poster);
  EditPage->setText(QString::number(pager_.currentPage));
  SaveToWord->setVisible(!state.poster);
  const int page = pager_.currentPage;
  KorpPrintPreview1->SetCurrentPage(page);
  KorpPrintPreview2->SetCurrentPage(page);
  if (asking != KorpPrintPreview2) KorpPrintPreview2->ScrollPageIntoView(page);
  // The page view scrolls when the page is wholly out of sight; otherwise it keeps the place the
  // user is looking at.
  if (asking != KorpPrintPreview1 && !KorpPrintPreview1->IsPageVisible(page)) KorpPrintPreview1->ScrollPageIntoView(page);
}

// Takes the page as it is given. PagePrevious and PageNext test the bounds before they call, and
// PageLast first has the pages counted.
void TGraphForm::SetCurrentPage(std::int32_t page) {
  pager_.currentPage = page;
  ShowPage(EditPage);
  UpdatePanels();
}

void TGraphForm::EditPageDone() {
  bool ok = false;
  const int typed = EditPage->text().trimmed().toInt(&ok);
  // A text that is no number stands for the current page, so the branch below writes the right
  // number back into the field.
  const int page = ok ? typed : pager_.currentPage;
  if (page != pager_.currentPage) {
    pager_.currentPage = page;
    ShowPage(EditPage);
    Repaint();
  } else {
    EditPage->setText(QString::number(pager_.currentPage));
  }
}

void TGraphForm::SelectIndividual(TIndividual* individual) {
  TGraphOutput* output = Output();
  // Selecting the same individual again is passed over and costs no repaint.
  if (!output || busy_ || output->Busy() || individual == output->SelectedIndividual()) return;
  output->SelectIndi(individual);
  Repaint();
}

void TGraphForm::MarginChange() {
  // A margin change reported while a pagination holds the flag is ignored, so the pagination
  // cannot start itself again.
  if (busy_ || !Output()) return;
  if (pager_.MarginChange()) PaginateChart();
}

// ---------------------------------------------------------------------------------------
// Drawing

void TGraphForm::Repaint() {
  // update() queues a paint and does not draw at once, so several calls in a row end in one paint.
  // The view is tested because the selection's callback is set before the view is made.
  if (KorpPrintPreview1) KorpPrintPreview1->viewport()->update();
}

void TGraphForm::RepaintPreviews() {
  for (TKorpPrintPreview* preview : {KorpPrintPreview1, KorpPrintPreview2})
    if (preview) preview->viewport()->update();
}

// Draws one page for whoever asks through the document: a preview, or another sender such as a
// print. The page itself comes from pager_.RenderOutput; the hand tool's buttons are laid over it
// in the page view.
void TGraphForm::Render(const void* sender, Canvas& canvas, int page, CanvasPoint offset, double xScale,
                        double yScale, double zoom) {
  TGraphOutput* output = Output();
  if (exporting_ || busy_ || !output || output->Busy()) {
    // A paint refused now is asked for again: when the window's flag clears, or soon for the
    // output's own work (an export scope repaints when it ends).
    if (busy_) {
      busy_.PaintRefused();
    } else if (output && output->Busy() && !exporting_ && !makeUpPaintQueued_) {
      // The mark lets many refused paints share one timer. After 20 ms both previews are asked to
      // paint, and if the output is still busy the next refusal starts another wait.
      makeUpPaintQueued_ = true;
      QTimer::singleShot(20, this, [this] {
        makeUpPaintQueued_ = false;
        RepaintPreviews();
      });
    }
    return;
  }
  // A sender that is neither preview has no viewport, so its drawing area is taken as unlimited
  // (1e9) and nothing is left out.
  const TKorpPrintPreview* preview = sender == KorpPrintPreview1   ? KorpPrintPreview1
                                     : sender == KorpPrintPreview2 ? KorpPrintPreview2
                                                                   : nullptr;
  const double width = preview ? preview->viewport()->width() - offset.x : 1e9;
  const double height = preview ? preview->viewport()->height() - offset.y : 1e9;
  ::RenderFlags flags;
  flags.handTool = handTool_;
  // Selected frames are marked in the page view alone, not in the overview, and not with the hand
  // tool.
  flags.markSelection = preview == KorpPrintPreview1 && !handTool_ && !selection_.SelectedFrames.empty();
  pager_.RenderOutput(canvas, page, flags, zoom, xScale, yScale, offset.x, offset.y, width, height);
  if (preview != KorpPrintPreview1) return;
  if (!pageCheckQueued_) {
    // A paint may follow from scrolling, which can move the current page out of sight. The check
    // waits for the event loop because ShowPage changes widgets, which must not happen in the
    // middle of a paint; the mark keeps it to one check at a time.
    pageCheckQueued_ = true;
    QTimer::singleShot(0, this, [this] { RunGuarded([this] { CheckVisiblePage(); }); });
  }
  if (handTool_) DrawNavigateButtons(canvas, page, offset, xScale, yScale, zoom, static_cast<int>(width + offset.x),
                                     static_cast<int>(height + offset.y));
}

// Keeps the current page within the pages on screen. With pages 4 and 5 visible, a current page 2
// becomes 4, a 7 becomes 5, and a 4 stays.
void TGraphForm::CheckVisiblePage() {
  pageCheckQueued_ = false;
  if (busy_ || !Output() || SpansSheets()) return;
  // The view counts pages from 0, the pager from 1.
  const int first = KorpPrintPreview1->FirstVisiblePage() + 1;
  const int last = KorpPrintPreview1->LastVisiblePage() + 1;
  if (last < first) return;
  int page = pager_.currentPage;
  if (page < first) page = first;
  else if (page > last) page = last;
  if (page == pager_.currentPage) return;
  pager_.currentPage = page;
  ShowPage(EditPage);
  UpdatePanels();
}

// Lays push buttons over the parts one can jump from or open, then draws the connectors and texts
// again, because the buttons cover what RenderOutput has put there. PressedRep marks the button
// under the mouse, and ButtonDown shows it pushed in.
void TGraphForm::DrawNavigateButtons(Canvas& canvas, int page, CanvasPoint offset, double xScale, double yScale,
                                     double zoom, int width, int height) {
  auto* qtCanvas = dynamic_cast<QPainterCanvas*>(&canvas);
  TGraphOutput* output = Output();
  // The style needs a QPainter, so a canvas of another kind gets no buttons.
  if (!qtCanvas || !output) return;
  QPainter& painter = qtCanvas->Painter();
  const std::int32_t renderPage = SpansSheets() ? 1 : page;
  const TDrawPlacement placement{double(offset.x), double(offset.y), zoom, xScale, yScale};
  // From millimetres to pixels: at zoom 0.5 with 4 pixels per mm and an offset of 30, 100 mm lands
  // at 30 + 200 = 230.
  auto pixelX = [&](double mm) { return offset.x + static_cast<int>(std::lround(zoom * xScale * mm)); };
  auto pixelY = [&](double mm) { return offset.y + static_cast<int>(std::lround(zoom * yScale * mm)); };
  const QRect drawn(0, 0, width, height);
  auto drawButton = [&](const QRect& box, bool hot, bool pressed) {
    QStyleOptionButton option;
    option.rect = box;
    option.state = QStyle::State_Enabled | QStyle::State_Raised;
    if (hot) option.state |= QStyle::State_MouseOver;
    if (pressed) option.state = (option.state & ~QStyle::State_Raised) | QStyle::State_Sunken;
    style()->drawControl(QStyle::CE_PushButton, &option, &painter, KorpPrintPreview1);
  };
  for (TRep* rep : NavigableReps(*output, renderPage)) {
    if (auto* connector = dynamic_cast<TConnectorRep*>(rep)) {
      for (const TConnectorPoint& point : connector->points) {
        if (!point.firstMark && !point.secondMark) continue;
        const QRect box = QRect(QPoint(pixelX(point.x - 2), pixelY(point.y - 2)), QPoint(pixelX(point.x + 2), pixelY(point.y + 2)))
                              .adjusted(-2, -2, 2, 2);
        // Buttons outside the drawn area are skipped.
        if (!box.intersects(drawn)) continue;
        // A connector has marks at both ends; HoverMark tells which of them the mouse is on, so
        // the other end's button stays plain.
        const bool thisMark = PressedRep == rep && HoverMark == point.firstMark;
        drawButton(box, thisMark, thisMark && ButtonDown);
      }
      // A connector without settings of its own takes those of the output's layout; without either
      // it is not drawn again.
      if (const TRenderConnector* settings = connector->Settings() ? connector->Settings()
                                             : output->Layout()   ? &output->Layout()->connector
                                                                  : nullptr) {
        DrawConnector(*settings, canvas, *connector, placement, false, 0);
      }
      continue;
    }
    // On separate pages the other pages' reps are left out; across sheets they belong to one
    // drawing.
    if (rep->page != renderPage && !SpansSheets()) continue;
    const QRect box = QRect(QPoint(pixelX(rep->left), pixelY(rep->top)),
                            QPoint(pixelX(rep->left + rep->width), pixelY(rep->top + rep->height)))
                          .adjusted(-2, -2, 2, 2);
    if (!box.intersects(drawn)) continue;
    drawButton(box, PressedRep == rep, PressedRep == rep && ButtonDown);
    if (rep->contents) DrawRepText(*rep->contents, canvas, rep, placement, false, false, output->isList);
  }
}

// ---------------------------------------------------------------------------------------
// Zoom, pages and tools

double TGraphForm::Zoom() const { return KorpPrintPreview1->Zoom(); }

void TGraphForm::SetZoom(double zoom) { KorpPrintPreview1->SetZoom(std::clamp(zoom, 0.01, 10.0)); }
void TGraphForm::SetZoomAt(double zoom, QPoint anchor) {
  KorpPrintPreview1->SetZoom(std::clamp(zoom, 0.01, 10.0), anchor);
}
// 1.414 is about the square root of 2, so two steps double the zoom and two steps out halve it.
void TGraphForm::ZoomIn() { SetZoom(std::min(Zoom() * 1.414, 10.0)); }
void TGraphForm::ZoomOut() { SetZoom(std::max(Zoom() / 1.414, 0.01)); }
void TGraphForm::ZoomFit() { SetZoom(KorpPrintPreview1->GetFitZoom(1, 1)); }

void TGraphForm::UpdateOverviewZoom() {
  if (!KorpPrintPreview2) return;
  const double fit = KorpPrintPreview2->GetFitWidthZoom(1);
  // The 0.95 leaves a small gap beside the page. A fit of zero or less is not used.
  if (fit > 0) KorpPrintPreview2->SetZoom(fit * 0.95);
  // The page numbers below the pages are drawn at the font size times the zoom: the overview's
  // font grows with its small zoom, so that they come out at the window font's size.
  const double zoom = KorpPrintPreview2->Zoom();
  if (zoom > 0) {
    QFont labels = font();
    // With a 9-point font and zoom 0.15 the overview gets 60 points, which are drawn as 60 * 0.15
    // = 9. pointSizeF is -1 for a font sized in pixels, hence the lower bound of 1.
    labels.setPointSizeF(std::max(1.0, font().pointSizeF()) / zoom);
    if (KorpPrintPreview2->font() != labels) KorpPrintPreview2->setFont(labels);
  }
}

void TGraphForm::PageFirst() { SetCurrentPage(1); }
void TGraphForm::PagePrevious() {
  if (pager_.currentPage >= 2) SetCurrentPage(pager_.currentPage - 1);
}
void TGraphForm::PageNext() {
  if (!Output()) return;
  // With -1 the last page is not known yet, so going on is allowed.
  if (Output()->pageCount == -1 || pager_.currentPage < Output()->pageCount) SetCurrentPage(pager_.currentPage + 1);
}
void TGraphForm::PageLast() {
  if (!Output()) return;
  // The number of pages may still be open; preparing them all makes it known before it is used.
  PrepareAllPages();
  SetCurrentPage(Output()->pageCount);
}

// Over a chart that spans sheets the wheel zooms; over separate pages it scrolls.
void TGraphForm::wheelEvent(QWheelEvent* event) {
  QWidget* focus = QApplication::focusWidget();
  // With the focus in the content list or a font box the wheel must not move the chart behind it.
  if (focus && (focus == ContentList || ContentList->isAncestorOf(focus) || focus == FontName || focus == FontSize ||
                FontSize->isAncestorOf(focus))) {
    event->ignore();
    return;
  }
  if (!Output()) return;
  const int delta = event->angleDelta().y();
  RunGuarded([&] {
    if (SpansSheets()) {
      // The point under the pointer stays where it is.
      const QPoint at = KorpPrintPreview1->viewport()->mapFromGlobal(event->globalPosition().toPoint());
      // One notch of 120 gives the factor 1.12, a notch back 0.88; the result stays within 0.01 to
      // 10.
      SetZoomAt(std::min(std::max((delta * 0.001 + 1) * Zoom(), 0.01), 10.0), at);
    } else {
      // Turning the wheel towards the user gives a negative delta, which raises the scroll
      // position and moves down the pages.
      KorpPrintPreview1->SetScrollVPosition(KorpPrintPreview1->ScrollVPosition() - delta);
    }
  });
  event->accept();
}

// Switches between the hand tool, which grabs the page and opens records, and the arrow, which
// selects and edits. A gesture begun with the other tool is dropped, and hiding the right panel
// changes the room for the page view, hence FormResize.
void TGraphForm::SetHandTool(bool on) {
  handTool_ = on;
  PreviewToolHand->setChecked(on);
  PreviewToolArrow->setChecked(!on);
  RightPanel->setVisible(!on);
  KorpPrintPreview1->SetTrackGrab(on);
  ResetGesture();
  FormResize();
  UpdatePanels();
  Repaint();
}

// ---------------------------------------------------------------------------------------
// Panels

TRenderSettings* TGraphForm::PanelLayout(std::vector<TUsedContent>* used) {
  // The layout the panels work on: the one of the section that holds the current page. With no
  // output or no section the result is null and `used` is left as it was, so callers pass an empty
  // list.
  TGraphOutput* output = Output();
  if (!output) return nullptr;
  const TPageSection section = PageSection(*output, pager_.currentPage);
  if (!section.output) return nullptr;
  if (used) *used = section.output->UsedContentsList();
  return section.output->Layout();
}

void TGraphForm::SelectFramesByKind(AnsiView key, bool add) {
  if (handTool_) SetHandTool(false);
  // A kind is selected for both sexes. setChecked does not send triggered, which is what sets the
  // selection's own flag, so that flag is set by hand on the next line.
  PreviewSexSelect->setChecked(true);
  selection_.selectAllSexes = true;
  std::vector<TUsedContent> used;
  if (TRenderSettings* layout = PanelLayout(&used)) {
    // The dot closes the key, so "indi." cannot be taken for "indi2.".
    TRenderContents* kind = layout->ContentsByPrefix(AnsiString(key) + ".");
    // A kind that does not occur in the section is not selected, even if the layout has settings
    // for it.
    if (kind && IsUsed(used, kind)) selection_.SelectContents(kind, add);
  }
  UpdatePanels();
}

// Brings both panels in line with the selection, the tool and the section on the current page. It
// changes widgets and leaves the chart alone, so the handlers here can end with it; whoever
// changes one of those three has to call it.
void TGraphForm::UpdatePanels() {
  if (!PanelSelect) return;
  TGraphOutput* output = Output();
  const bool anyFrame = !selection_.SelectedFrames.empty();
  // The select and edit panels exclude each other: one selected frame is enough to switch to
  // editing.
  PanelSelect->setVisible(!anyFrame);
  PanelEdit->setVisible(anyFrame);
  PreviewToolHand->setChecked(handTool_);
  PreviewToolArrow->setChecked(!handTool_);
  for (QAction* action : {PreviewPrint, SaveToWord, SaveToPDF, SaveToDisk}) action->setEnabled(!handTool_);
  FrameSelectNone->setVisible(!handTool_ && anyFrame);
  KorpPrintPreview1->SetShowFullPages(!handTool_);
  KorpPrintPreview1->SetShowMarginArrows(!handTool_);

  std::vector<TUsedContent> used;
  TRenderSettings* layout = PanelLayout(&used);
  auto* book = output ? dynamic_cast<TGraphBook*>(output) : nullptr;
  BookSectionButton->setVisible(book != nullptr);
  if (book) {
    const TPageSection section = PageSection(*output, pager_.currentPage);
    BookSectionButton->setText(section.output ? AnsiToQString(section.output->Caption(0)) : QString());
  }
  for (std::size_t kind = 0; kind < SelectLinks.size(); ++kind) {
    TKorpWizardLink* link = SelectLinks[kind];
    // Taken from the same layout as the list of used contents, because IsUsed compares addresses.
    // Without a layout the link is hidden.
    TRenderContents* contents = layout ? &layout->Contents(kind) : nullptr;
    const bool visible = contents && IsUsed(used, contents);
    link->setVisible(visible);
    // The kind's select action: checked in the change tool while one of its frames is
    // selected, never for the persons; the persons' kinds show their by-sex entries with them.
    if (QAction* action = FrameSelectActions[kind]) {
      const bool checkable = kind != TRenderSettings::KindIndi;
      const bool selected = contents && std::find(selection_.SelectedFrameContents.begin(),
                                                  selection_.SelectedFrameContents.end(),
                                                  contents) != selection_.SelectedFrameContents.end();
      action->setVisible(visible);
      action->setCheckable(checkable);
      action->setChecked(checkable && !handTool_ && selected);
    }
    if (kind == TRenderSettings::KindIndi || kind == TRenderSettings::KindIndi2) {
      // The by-sex actions lie in one array: 0 to 2 belong to the first persons' kind, 3 to 5 to
      // the second.
      const std::size_t first = kind == TRenderSettings::KindIndi ? 0 : 3;
      for (std::size_t i = first; i < first + 3; ++i)
        if (QAction* action = FrameSelectSexActions[i]) {
          action->setVisible(visible);
          action->setCheckable(false);
        }
    }
    if (!contents) continue;
    const QString name = AnsiToQString(ContentKindCaption(*contents, kind, KindLinks()[kind].key));
    // The select action reads as the kind's link does.
    if (QAction* action = FrameSelectActions[kind]) {
      action->setText(name);
      action->setStatusTip(Text(30900));
      action->setToolTip(Text(30900));
    }
    // The link's title has room for one line: a longer name (from the layout or the language)
    // is cut short and shown whole in the hint.
    const int room = RightPanel->width() - 8 - link->ImageRect().width() - 24;
    // With the panel 264 wide and a 16-pixel picture the room is 264 - 8 - 16 - 24 = 216 pixels.
    const QString shown = QFontMetrics(link->TitleFont()).elidedText(name, Qt::ElideRight, room);
    if (link->Caption() != shown) link->SetCaption(shown);
    link->setToolTip(shown == name ? QString() : name);
  }

  // In a book the options block shows and edits the section that holds the current page.
  TGraphOutput* optionsOutput = output;
  bool poster = SpansSheets();
  if (book) {
    // SpansSheets speaks for the whole book, so for a section the question is answered anew: it is
    // a poster when its chart is wider or higher than its paper, or smaller.
    optionsOutput = PageSection(*output, pager_.currentPage).output;
    poster = optionsOutput && optionsOutput->Layout() &&
             (optionsOutput->chartWidth != optionsOutput->Layout()->paperWidth ||
              optionsOutput->chartHeight != optionsOutput->Layout()->paperHeight);
  }
  const int chartType = optionsOutput ? optionsOutput->chartType : 0;
  // The chart type, the poster state, the use of connectors and the number of sort entries decide
  // which options make sense; the lines below just carry the answer to the widgets.
  const TPrintOptionVisibility options =
      PrintOptionsFor(chartType, poster, ConnectorUsed(used), layout ? layout->sortList.Count() : 0,
                      optionsOutput && dynamic_cast<TAncPage*>(optionsOutput) != nullptr);
  EditLines->setVisible(options.lines);
  EditDistances->setVisible(options.distances);
  EditSortAndGroup->setVisible(options.sortAndGroup);
  CheckBox1->setVisible(options.createFamilyFrames);
  CheckBox2->setVisible(options.generationHeaders);
  CheckBox3->setVisible(options.generation0Siblings);
  EditGenerationLimits->setVisible(options.generationLimits);
  GenerationLimit->parentWidget()->setVisible(options.generationLimit);
  GenerationLimitAnc->parentWidget()->setVisible(options.generationLimitAncestors);
  GenerationLimitDesc->parentWidget()->setVisible(options.generationLimitDescendants);
  EditStartKekule->parentWidget()->setVisible(options.startKekule);
  EditIndent->parentWidget()->setVisible(options.indent);
  if (layout) {
    // Filling in the values must not look like an edit by the user: without the blockers the
    // fields' signals would reach the option handlers while the panel is being refreshed.
    const QSignalBlocker b1(CheckBox1), b2(CheckBox2), b3(CheckBox3), b4(GenerationLimit), b5(GenerationLimitAnc),
        b6(GenerationLimitDesc), b7(EditIndent);
    CheckBox1->setChecked(layout->optionFamilyFrames);
    CheckBox2->setChecked(layout->optionGenerationHeaders);
    CheckBox3->setChecked(layout->optionGeneration0Siblings);
    GenerationLimit->setValue(layout->limitGenerationsPerPage);
    GenerationLimitAnc->setValue(layout->limitGenerationsAncestors);
    GenerationLimitDesc->setValue(layout->limitGenerationsDescendents);
    EditIndent->setValue(layout->outlineIndent);
    if (optionsOutput) EditStartKekule->setText(QString::number(optionsOutput->startKekuleNumber));
  }
  const bool anyOption = options.lines || options.distances || options.sortAndGroup || options.createFamilyFrames ||
                         options.generationHeaders || options.generation0Siblings || options.generationLimits ||
                         options.generationLimit || options.generationLimitAncestors ||
                         options.generationLimitDescendants || options.indent;
  // A block without options is hidden together with its heading.
  OptionsFrame->setVisible(anyOption);
  OptionsHeader->setVisible(anyOption);

  FillContentList();
  SyncContentPanel();
  SyncEditPanel();
  RightPanel->setVisible(!handTool_);
  KorpPrintPreview1->SetTrackGrab(handTool_);
}

// Fills the list with the lines of the selected frames' contents and names the current kind on the
// buttons above it. UpdatePanels calls it each time, so items and their pointers last until the
// next call.
void TGraphForm::FillContentList() {
  if (!ContentList) return;
  // The old value is put back at the end, since this may run while a caller holds the flag.
  const bool wasBusy = busy_;
  busy_ = true;
  // Clearing the list and selecting rows would otherwise run the handlers for a change by the
  // user.
  const QSignalBlocker blocker(ContentList);
  ContentList->clear();
  TRenderSettings* layout = PanelLayout(nullptr);
  if (layout) {
    if (TRenderContents* current = selection_.CurrentContents) {
      // KindCount stands for "no kind of this layout": it stays when the current contents belong
      // to another section's layout.
      std::size_t currentKind = TRenderSettings::KindCount;
      for (std::size_t kind = 0; kind < TRenderSettings::KindCount; ++kind)
        if (current == &layout->Contents(kind)) currentKind = kind;
      const QString name = AnsiToQString(ContentKindCaption(*current, currentKind, AnsiView()));
      FrameContentsButton->setText(Text(5620) + " " + name);
      FrameNameButton->setText(name);
      // The by-sex menus of the frame editing read the tag: -1 persons, -2 persons (2).
      const bool first = current == &layout->Contents(TRenderSettings::KindIndi);
      const bool second = current == &layout->Contents(TRenderSettings::KindIndi2);
      FrameNameButton->setProperty("kindTag", first ? -1 : second ? -2 : 0);
      // Only the persons' kinds drop their by-sex menus down.
      FrameNameButton->SetHasDropdownArrow(first || second);
      // The kind's picture, the one its selection link shows.
      for (int kind = 0; kind < TRenderSettings::KindCount; ++kind)
        if (current == &layout->Contents(kind)) FrameNameButton->SetGlyph(KindIcon(kind).pixmap(16, 16).toImage());
    }
    for (const TContentListRow& row : ContentListRows(*layout, selection_)) {
      auto* item = AddListItem(ContentList, AnsiToQString(row.text));
      // A row without a line is a heading and is set in bold.
      if (!row.line) {
        QFont bold = item->font();
        bold.setBold(true);
        item->setFont(bold);
      }
      item->setSelected(row.selected);
      // The edit panel's commands find the line (none for a heading) and its kind here.
      item->setData(Qt::UserRole, QVariant::fromValue<void*>(row.line));
      item->setData(Qt::UserRole + 1, QVariant::fromValue<void*>(row.contents));
    }
  }
  busy_ = wasBusy;
}

void TGraphForm::ClickPreview() {
  ClearSelection();
  UpdatePanels();
  KorpPrintPreview1->setFocus();
}

// ---------------------------------------------------------------------------------------
// Mouse

bool TGraphForm::eventFilter(QObject* watched, QEvent* event) {
  // The wheel over the font boxes neither changes their face or size nor reaches the page view.
  if ((watched == FontName || watched == FontSize) && event->type() == QEvent::Wheel) return true;
  // The filter sees the press before the page view does, so the view does not start to grab on its
  // own. The event is not consumed and still reaches it.
  if (KorpPrintPreview1 && watched == KorpPrintPreview1->viewport() && event->type() == QEvent::MouseButtonPress) {
    // In the change tool the window pans itself (a rubber band instead with Alt or Shift).
    if (!handTool_) KorpPrintPreview1->SetTrackGrab(false);
  }
  // A transparent tool bar draws no panel: the window's background shows between the buttons.
  if (watched == ToolBar1 && event->type() == QEvent::Paint && ToolBar1->property("transparent").toBool()) return true;
  if (watched == RightPanel && event->type() == QEvent::Resize) RightPanelResize();
  if (KorpPrintPreview1 && watched == KorpPrintPreview1->viewport() && event->type() == QEvent::Leave) {
    // With the pointer gone from the view no button may stay highlighted or pushed in.
    if (PressedRep || ButtonDown) {
      PressedRep = nullptr;
      ButtonDown = false;
      Repaint();
    }
  }
  return QWidget::eventFilter(watched, event);
}

void TGraphForm::ResetGesture() {
  // 0 means no gesture, 1 a button is down, 2 the mouse has moved beyond the threshold; panning_
  // or rubberBand_ then tells which kind of drag it is.
  DragState = 0;
  panning_ = false;
  rubberBand_ = false;
  if (RubberBand) RubberBand->hide();
  dragStart_ = QPoint();
}

// Finds the rep and line under the mouse, then carries on a drag or the hand tool's highlight. The
// press and release handlers call it with withButton false to refresh what is under the mouse
// without moving a drag on.
void TGraphForm::PreviewMouseMove(QMouseEvent* event, bool withButton) {
  TGraphOutput* output = Output();
  if (busy_ || !output || output->Busy()) return;
  const QPoint position = event->position().toPoint();
  const auto point = KorpPrintPreview1->PointToPage(position.x(), position.y());
  const std::int32_t page = SpansSheets() ? 1 : point.page;
  HoverRep = point.outside ? nullptr : output->RepAt(page, point.x, point.y);
  HoverContent = HoverRep && HoverRep->contents ? HoverRep->contents->ContentAt(HoverRep, point.x, point.y) : nullptr;
  const bool leftDown = withButton && (event->buttons() & Qt::LeftButton);
  const bool bandKeys = (event->modifiers() & (Qt::AltModifier | Qt::ShiftModifier)) != 0;
  if (DragState == 1 && leftDown &&
      (std::abs(position.x() - dragStart_.x()) > DragThreshold ||
       std::abs(position.y() - dragStart_.y()) > DragThreshold)) {
    DragState = 2;
    // Plain dragging pans, dragging with Alt or Shift draws the band. A margin being dragged is
    // the preview's own affair and starts neither.
    if (!handTool_ && !bandKeys && !KorpPrintPreview1->IsDraggingMargin()) panning_ = true;
    if (!handTool_ && bandKeys && !KorpPrintPreview1->IsDraggingMargin()) rubberBand_ = true;
  }
  if (DragState == 0) {
    const auto& cursors = ProgramCursors();
    KorpPrintPreview1->viewport()->setCursor(handTool_ ? cursors[1] : cursors[4]);
  }
  if (DragState == 2 && panning_ && leftDown) {
    const QPoint delta = position - lastMouse_;
    // The chart follows the mouse: 10 pixels to the right lower the scroll position by 10. The
    // step is taken from the last event, not from the start of the drag.
    KorpPrintPreview1->SetScrollHPosition(KorpPrintPreview1->ScrollHPosition() - delta.x());
    KorpPrintPreview1->SetScrollVPosition(KorpPrintPreview1->ScrollVPosition() - delta.y());
  }
  if (DragState == 2 && rubberBand_ && leftDown) {
    // The view must not take hold of a margin that the band crosses; the release turns this on
    // again.
    KorpPrintPreview1->SetTrackMargins(false);
    // normalized() allows for a drag up or to the left, which would give a negative size.
    RubberBand->setGeometry(QRect(dragStart_, position).normalized());
    RubberBand->show();
  }
  lastMouse_ = position;
  if (handTool_) {
    TRep* pressed = nullptr;
    bool mark = HoverMark;
    if (auto* connector = dynamic_cast<TConnectorRep*>(HoverRep)) {
      pressed = connector;
      mark = connector->HitFirstMark(point.x, point.y);
    } else if (dynamic_cast<TIndiRep*>(HoverRep)) {
      pressed = HoverRep;
    }
    // A repaint is asked for when the highlight really changes, not on each move.
    if (pressed != PressedRep || mark != HoverMark) {
      PressedRep = pressed;
      HoverMark = mark;
      if (!pressed) ButtonDown = false;
      Repaint();
    }
  }
}

void TGraphForm::PreviewMouseDown(QMouseEvent* event) {
  TGraphOutput* output = Output();
  if (busy_ || !output || output->Busy() || event->button() != Qt::LeftButton) return;
  const QPoint position = event->position().toPoint();
  dragStart_ = position;
  lastMouse_ = position;
  pressModifiers_ = event->modifiers();
  const auto point = KorpPrintPreview1->PointToPage(position.x(), position.y());
  // The page pressed on becomes the current one. The previews are told directly and not through
  // ShowPage, which might scroll the view under the mouse.
  if (!SpansSheets() && !point.outside && point.page >= 1 && point.page != pager_.currentPage) {
    pager_.currentPage = point.page;
    KorpPrintPreview1->SetCurrentPage(point.page);
    KorpPrintPreview2->SetCurrentPage(point.page);
  }
  // Refreshes HoverRep, and for the hand tool PressedRep, for the place of the press; the test
  // below needs them.
  PreviewMouseMove(event, false);
  if (handTool_ && PressedRep) {
    ButtonDown = true;
    DragState = 1;
    Repaint();
    return;
  }
  if (!handTool_ && (event->modifiers() & (Qt::AltModifier | Qt::ShiftModifier)))
    KorpPrintPreview1->viewport()->setCursor(ProgramCursors()[4]);
  DragState = 1;
}

// Ends the gesture. With the hand tool a click opens the rep; with the arrow a click selects what
// lies under the mouse, the band selects what it encloses, and a pan leaves the selection as it
// is.
void TGraphForm::PreviewMouseUp(QMouseEvent* event) {
  TGraphOutput* output = Output();
  if (busy_ || !output || output->Busy()) return;
  const QPoint position = event->position().toPoint();
  PreviewMouseMove(event, false);
  const bool ctrl = (event->modifiers() & Qt::ControlModifier) != 0;
  if (handTool_) {
    if (DragState != 0) {
      TRep* rep = PressedRep;
      const bool near = std::abs(position.x() - dragStart_.x()) < DragThreshold &&
                        std::abs(position.y() - dragStart_.y()) < DragThreshold;
      // The state is put back before the rep is opened, so that the button does not stay pushed in
      // behind a window that opens.
      DragState = 0;
      ButtonDown = false;
      Repaint();
      if (rep && near) OpenRep(rep);
    }
    ResetGesture();
    UpdatePanels();
    return;
  }
  // A new selection replaces the old one unless Ctrl is held. Panning and dragging a margin are no
  // selection, so they keep it.
  if (!ctrl && !panning_ && !KorpPrintPreview1->IsDraggingMargin()) ClearSelection();
  // Remembered here so that its row can be looked up once UpdatePanels has filled the content
  // list.
  const TRenderContent* line = HoverContent;
  if (DragState == 1) {
    std::vector<TUsedContent> used;
    TRenderSettings* layout = PanelLayout(&used);
    // A click beside the reps still has a meaning: the layout's background is passed along for it.
    selection_.SelectRepPart(HoverRep, HoverContent, ctrl,
                             layout ? &layout->Contents(TRenderSettings::KindBackground) : nullptr);
  } else if (DragState == 2 && rubberBand_) {
    RubberBand->hide();
    KorpPrintPreview1->SetTrackMargins(true);
    const auto a = KorpPrintPreview1->PointToPage(dragStart_.x(), dragStart_.y());
    const auto b = KorpPrintPreview1->PointToPage(position.x(), position.y());
    // The band may have been drawn in any direction; the smaller values give its top left corner,
    // the absolute differences its size.
    const double left = std::min(a.x, b.x), top = std::min(a.y, b.y);
    const TRepsInRect found = output->RepsIn(SpansSheets() ? 1 : pager_.currentPage, left, top,
                                             std::abs(a.x - b.x), std::abs(a.y - b.y));
    selection_.SelectRect(found, ctrl);
  } else if (DragState == 2) {
    KorpPrintPreview1->SetTrackMargins(true);
  }
  UpdatePanels();
  if (line && !ctrl && !selection_.SelectedFrames.empty()) {
    TRenderSettings* layout = PanelLayout(nullptr);
    if (layout) {
      // These are the rows FillContentList has just used, in the same order, so an index here is a
      // row of the list. The test against count() guards against a shorter list.
      const auto rows = ContentListRows(*layout, selection_);
      for (std::size_t i = 0; i < rows.size() && static_cast<int>(i) < ContentList->count(); ++i)
        if (rows[i].line == line) ContentList->setCurrentRow(static_cast<int>(i));
    }
  }
  ResetGesture();
}

void TGraphForm::PreviewDoubleClick() {
  if (busy_ || !handTool_ || !HoverRep) return;
  OpenRep(HoverRep);
}

// A connector jumps to its other end; a person, a family or a place opens its record through
// EditRecordHandler; other reps do nothing.
void TGraphForm::OpenRep(TRep* rep) {
  if (auto* connector = dynamic_cast<TConnectorRep*>(rep)) {
    // The other jump mark comes into the middle of the page view.
    for (const TConnectorPoint& point : connector->points) {
      // HoverMark true means that the first mark was hit, so the point with the second mark is
      // looked for, and the other way round.
      if ((HoverMark && point.secondMark) || (!HoverMark && point.firstMark)) {
        KorpPrintPreview1->CenterOn(point.x, point.y);
        return;
      }
    }
    return;
  }
  TRecord* record = nullptr;
  if (auto* person = dynamic_cast<TIndiRep*>(rep)) record = person->Individual();
  else if (auto* family = dynamic_cast<TFamRep*>(rep)) record = family->Family();
  else if (auto* place = dynamic_cast<TLocationRep*>(rep)) record = place->Place();
  if (record && EditRecordHandler()) EditRecordHandler()(record);
}

void TGraphForm::ContextMenu(const QPoint& position) {
  // Kept apart from HoverRep, which changes as the mouse moves on to the menu. ForgetReps clears
  // it, so a rebuild while the menu is open leaves its commands without a person.
  PopupRep = HoverRep;
  ResetGesture();
  GoToPerson->setEnabled(dynamic_cast<TIndiRep*>(PopupRep) != nullptr);
  mark11->setEnabled(dynamic_cast<TIndiRep*>(PopupRep) != nullptr);
  mark21->setEnabled(dynamic_cast<TIndiRep*>(PopupRep) != nullptr);
  PopupMenu1->popup(KorpPrintPreview1->viewport()->mapToGlobal(position));
}

void TGraphForm::GoToPopupPerson() {
  // The cast of a null pointer gives null, so a rep forgotten in the meantime ends here.
  auto* person = dynamic_cast<TIndiRep*>(PopupRep);
  if (!person || !person->Individual()) return;
  if (PersonEntryPoints().OpenPersonWindow) PersonEntryPoints().OpenPersonWindow(person->Individual());
}

// ---------------------------------------------------------------------------------------

void ConnectChartWindow() {
  // Static because its address is handed over: it has to exist as long as printing is possible.
  static QtPrinterService printer;
  SetPrinterService(&printer);
  // The window becomes a child of the main window and arranges for its own deletion when it
  // closes, so the caller must not delete it.
  ChartEntryPoints().CreateChartWindow = []() -> IOpenedChartWindow* { return new TGraphForm(MainForm()); };
  ConnectBookComposer();
  // A double click on a record opens the editor that fits it, as the main window's jumps do.
  TGraphForm::EditRecordHandler() = [](TRecord* record) {
    if (TMainForm* main = MainForm()) main->EditRecord(record);
  };
}
