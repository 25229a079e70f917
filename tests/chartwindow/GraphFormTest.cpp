// The chart window offscreen: on the recording fake output (the order of calls, captions, the
// page controls) and on real charts of the test family (zoom, wheel, mouse gestures, pixels).
#include "chartwindow/Graph.h"

#include "app/controls/KorpSpeedButton.h"
#include "app/controls/KorpWizardLink.h"
#include "chart/ChartWindowCalls.h"
#include "chart/ExportWriters.h"
#include "app/Questions.h"
#include "chart/GraphListKinds.h"
#include "chart/GraphTree.h"
#include "chart/OutputDump.h"
#include "output/qt/KorpPrintPreview.h"
#include "output/qt/QPainterCanvas.h"
#include "output/tnpdf.h"
#include "tests/chartwindow/ChartWindowTestSupport.h"
#include "tests/model_qt/QtTestApplication.h"

#include <QAction>
#include <QCheckBox>
#include <QSpinBox>
#include <QFontMetrics>
#include <QListWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

// Measuring canvases of Qt, with the resolutions asked for recorded.
class TRecordingQtFactory final : public CanvasFactory {
 public:
  // Notes the resolution before forwarding to Qt's factory, so the canvas is a real measuring
  // canvas and the list keeps the order of the requests. Bitmap canvases are passed on unrecorded.
  std::unique_ptr<Canvas> CreateMeasuringCanvas(double pixelsPerInch) const override {
    asked.push_back(pixelsPerInch);
    return qt.CreateMeasuringCanvas(pixelsPerInch);
  }
  std::unique_ptr<Canvas> CreateBitmapCanvas(Bitmap& target, double pixelsPerInch) const override {
    return qt.CreateBitmapCanvas(target, pixelsPerInch);
  }
  // Mutable because the factory interface declares its creating methods const, yet each measuring
  // request has to be noted here.
  mutable std::vector<double> asked;
  QtCanvasFactory qt;
};

// Fixture shared by the tests: it owns the window, the canvas scope and the list of records the
// window asked to open. A test calls Open first, then drives the window through its methods,
// actions or synthetic mouse and wheel events. The helpers read the member form, so they may not
// be used before Open.
class GraphFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestApplication();
    LoadLanguageFile(LanguageEnglish, {});
    // The program measures and draws with Qt's canvases.
    canvasScope = std::make_unique<ScopedCanvasFactory>(qtFactory);
    // The handler is static, shared by all windows, so the earlier one is kept and put back in
    // TearDown. The lambda holds this fixture's address and would dangle if it stayed installed
    // after the test.
    previousHandler = TGraphForm::EditRecordHandler();
    TGraphForm::EditRecordHandler() = [this](TRecord* record) { opened.push_back(record); };
  }
  void TearDown() override {
    // The window goes first, while the canvas factory and the record handler it may use are still
    // installed.
    form.reset();
    canvasScope.reset();
    TGraphForm::EditRecordHandler() = previousHandler;
  }
  // A window on the output, built, its page view at a fixed scale; shown when asked.
  TGraphForm& Open(std::shared_ptr<TGraphOutput> output, bool show = false, double pixelsPerInch = 96) {
    // A second Open in the same test replaces the window. The new one is constructed before the
    // old one is destroyed, so pointers to the old window's widgets or reps must be fetched again.
    form = std::make_unique<TGraphForm>();
    // Fixes the scale whatever screen the test runs on: 96 / 25.4 is about 3.78 pixels per mm, 120
    // / 25.4 about 4.72. It is set before the output is attached and laid out, and
    // PdfMeasuresAtTheResolutionOfTheLayout relies on it reaching the output.
    form->KorpPrintPreview1->SetPixelsPerMM(pixelsPerInch / 25.4, pixelsPerInch / 25.4);
    form->SetOutput(std::move(output), false);
    form->InitChart();
    if (show) {
      form->resize(1000, 800);
      form->show();
      EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }
    // Tests start with a window that is not busy, since a busy one neither draws pages nor counts
    // them. Tests about the busy state set it themselves.
    form->SetBusy(false);
    return *form;
  }
  QWidget* View() { return form->KorpPrintPreview1->viewport(); }
  // The pixel of a point in mm on page 1 of the page view.
  QPoint Pixel(double x, double y) {
    // The page origin plus the distance in mm times pixels per mm times zoom, rounded. At 96
    // pixels per inch 10 mm gives 38 pixels at zoom 1 and 76 at zoom 2. The horizontal scale
    // serves both axes because Open sets the two equal. A result is out of date after a change of
    // zoom or scroll position.
    const CanvasPoint origin = form->KorpPrintPreview1->Geometry().PageOrigin(0);
    const double scale = form->KorpPrintPreview1->Geometry().pixelsPerMMX * form->Zoom();
    return {origin.x + int(std::lround(scale * x)), origin.y + int(std::lround(scale * y))};
  }
  QPoint Centre(const TRep* rep) { return Pixel(rep->left + rep->width / 2, rep->top + rep->height / 2); }
  void Drag(QPoint from, QPoint to, Qt::KeyboardModifiers modifiers) {
    QTest::mousePress(View(), Qt::LeftButton, modifiers, from);
    // A small first step, so that the gesture begins close to the press before the long move to
    // the end point.
    QTest::mouseMove(View(), from + QPoint(2, 2));
    // Built by hand because QTest::mouseMove takes no modifiers. A move changes no button, hence
    // NoButton, while the held left button is given in the buttons argument; the window can then
    // see both the drag and the Shift or Alt key.
    QMouseEvent move(QEvent::MouseMove, QPointF(to), View()->mapToGlobal(QPointF(to)), Qt::NoButton, Qt::LeftButton,
                     modifiers);
    QApplication::sendEvent(View(), &move);
    QTest::mouseRelease(View(), Qt::LeftButton, modifiers, to);
  }
  // Sends the event straight to the window, not to the page view, with the pointer at the window's
  // centre. The delta is Qt's angle delta: 120 is one notch of a common mouse wheel, and a
  // positive value turns away from the user.
  void Wheel(int delta) {
    const QPoint at = form->rect().center();
    QWheelEvent event(QPointF(at), QPointF(form->mapToGlobal(at)), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(form.get(), &event);
  }
  // The first person box among the navigable reps of page 1, or null when there is none. The box
  // belongs to the output, so the pointer should not be used after the chart is built again.
  TIndiRep* FirstPersonRep(TGraphOutput& output) {
    for (TRep* rep : NavigableReps(output, 1))
      if (auto* person = dynamic_cast<TIndiRep*>(rep)) return person;
    return nullptr;
  }

  QtCanvasFactory qtFactory;
  // Declared after qtFactory, which it refers to, so that by member order too the scope ends
  // before the factory.
  std::unique_ptr<ScopedCanvasFactory> canvasScope;
  std::unique_ptr<TGraphForm> form;
  std::vector<TRecord*> opened;
  std::function<void(TRecord*)> previousHandler;
};

// ---- On the recording output

TEST_F(GraphFormTest, InitChartPlaysTheLandedOrderOfCalls) {
  auto fake = std::make_shared<TRecordingOutput>(1);
  Open(fake);
  // A second output of the same kind goes through BuildAndPaginate without a window. Equal call
  // lists show that the window adds, drops and reorders nothing.
  auto landed = std::make_shared<TRecordingOutput>(1);
  QImageCanvas canvas(8, 8, 96);
  TChartWindowRun run;
  run.canvas = &canvas;
  run.render = false;
  BuildAndPaginate(*landed, run);
  EXPECT_EQ(fake->PassCalls(), landed->PassCalls());
  // The literal list is checked as well, since the comparison above would still hold if both paths
  // changed together.
  EXPECT_EQ(fake->PassCalls(),
            (std::vector<std::string>{"Throw", "Build", "Geometry 1 3779", "ThrowDisplayLists", "PreparePage 1"}));
  EXPECT_EQ(form->windowTitle(), "Title (Layout)");
  // The star in the title stands for a modified layout. The flag is set behind the window's back,
  // so ShowPage is called to make it compose the title again.
  fake->layoutModified = true;
  form->ShowPage(nullptr);
  EXPECT_EQ(form->windowTitle(), "Title (Layout*)");
}

TEST_F(GraphFormTest, OverviewOnlyForChartsOfSeveralPages) {
  Open(std::make_shared<TRecordingOutput>(1));
  // The window is not shown here, so isVisible would be false for every child. isVisibleTo tells
  // whether the panel would appear if the window did.
  EXPECT_FALSE(form->LeftPanel->isVisibleTo(form.get()));
  Open(std::make_shared<TRecordingOutput>(3));
  // IdlePaginate does a piece of the counting per call and returns true once nothing is left to
  // do. The page count is checked after the loop because until then later pages may not be
  // counted.
  while (!form->IdlePaginate()) {
  }
  EXPECT_EQ(form->Output()->pageCount, 3);
  EXPECT_TRUE(form->LeftPanel->isVisibleTo(form.get()));
  EXPECT_TRUE(form->PreviewPageNext->isEnabled());
  EXPECT_FALSE(form->PreviewPagePrev->isEnabled());
  EXPECT_TRUE(form->EditPage->isVisibleTo(form.get()));
  EXPECT_EQ(form->PanelPageCaption->text(), "");
}

TEST_F(GraphFormTest, PosterHidesThePageControlsAndRendersPageOne) {
  // One page of 400 x 180 mm, large enough that the window treats the chart as a poster spread
  // over several sheets.
  auto fake = std::make_shared<TRecordingOutput>(1, 400, 180);
  Open(fake);
  EXPECT_TRUE(form->SpansSheets());
  EXPECT_FALSE(form->EditPage->isVisibleTo(form.get()));
  EXPECT_FALSE(form->PreviewPageNext->isVisible());
  EXPECT_FALSE(form->SpeedButtons[0]->isVisibleTo(form.get()));
  EXPECT_FALSE(form->SaveToWord->isVisible());
  EXPECT_EQ(form->PanelPageCaption->text(), "400 x 180 mm");
  QImageCanvas canvas(50, 50, 96);
  // Page 2 is asked for on purpose: a poster has one logical page, so the output must still be
  // told to render page 1.
  form->Document().RenderPage(form->KorpPrintPreview1, canvas, 2, {0, 0}, 3.78, 3.78, 1);
  EXPECT_EQ(fake->renderedPage, 1);
  EXPECT_FALSE(fake->renderedFlags.markSelection);
}

TEST_F(GraphFormTest, PagesTypedAndPastThePreparedOnes) {
  auto fake = std::make_shared<TRecordingOutput>(6);
  Open(fake);
  // Opening prepares the first page alone; later pages are prepared when they are visited or when
  // idle counting reaches them.
  EXPECT_EQ(fake->pagesPrepared, 1);
  form->PageNext();
  EXPECT_EQ(form->CurrentPage(), 2);
  EXPECT_EQ(fake->pagesPrepared, 2);
  EXPECT_EQ(form->KorpPrintPreview1->CurrentPage(), 2);
  // Text that is no page number leaves the page as it is and the field goes back to the current
  // page, here "2".
  form->EditPage->setText("x1");
  // Setting the text from code does not raise editingFinished, so the signal is emitted by hand as
  // if Enter had been pressed.
  emit form->EditPage->editingFinished();
  EXPECT_EQ(form->CurrentPage(), 2);
  EXPECT_EQ(form->EditPage->text(), "2");
  form->EditPage->setText("4");
  // Jumps from page 2 to page 4, past the pages visited so far, so the ones between have to be
  // prepared on the way.
  emit form->EditPage->editingFinished();
  EXPECT_EQ(form->CurrentPage(), 4);
  form->PageLast();
  EXPECT_EQ(form->CurrentPage(), 6);
  EXPECT_FALSE(form->PreviewPageNext->isEnabled());
  form->PagePrevious();
  EXPECT_EQ(form->CurrentPage(), 5);
  form->PageFirst();
  EXPECT_EQ(form->CurrentPage(), 1);
}

TEST_F(GraphFormTest, BusyWindowIsNotCountedUntilBusyClears) {
  auto fake = std::make_shared<TRecordingOutput>(3);
  Open(fake);
  form->SetBusy(true);
  // While busy the call reports true, meaning no idle work now, and prepares nothing. True
  // therefore does not by itself mean that all pages are counted.
  EXPECT_TRUE(form->IdlePaginate());
  EXPECT_EQ(fake->pagesPrepared, 1);
  form->SetBusy(false);
  // One call prepares one page: the count goes from 1 to 2 of 3, and false says that page 3 is
  // still to come.
  EXPECT_FALSE(form->IdlePaginate());
  EXPECT_EQ(fake->pagesPrepared, 2);
}

TEST_F(GraphFormTest, NothingIsDrawnWhileBusy) {
  auto fake = std::make_shared<TRecordingOutput>(1);
  Open(fake);
  form->SetBusy(true);
  QImageCanvas canvas(50, 50, 96);
  // Drops the calls made while opening, so that what is recorded from here on comes from
  // RenderPage.
  fake->calls.clear();
  form->Document().RenderPage(form->KorpPrintPreview1, canvas, 1, {0, 0}, 3.78, 3.78, 1);
  EXPECT_TRUE(fake->calls.empty());
  form->SetBusy(false);
  form->Document().RenderPage(form->KorpPrintPreview1, canvas, 1, {0, 0}, 3.78, 3.78, 1);
  EXPECT_EQ(fake->calls, std::vector<std::string>{"Render 1"});
}

// ---- On real charts

TEST_F(GraphFormTest, ZoomStaysWithinItsLimitsAndTheWheelScrollsAPagedList) {
  TChartWindowFamily family;
  Open(family.Make(1, family.Person(1)), true);
  ASSERT_TRUE(form->SpansSheets());
  const double before = form->Zoom();
  Wheel(120);
  // One notch multiplies the zoom by 1.12; the tolerance allows for rounding in the
  // multiplication.
  EXPECT_NEAR(form->Zoom(), before * 1.12, 1e-9);
  // Far more turning than needed, so the zoom must stop exactly at its upper limit of 10; the loop
  // after it does the same for the lower limit of 0.01.
  for (int i = 0; i < 100; ++i) Wheel(1200);
  EXPECT_DOUBLE_EQ(form->Zoom(), 10);
  for (int i = 0; i < 100; ++i) Wheel(-960);
  EXPECT_DOUBLE_EQ(form->Zoom(), 0.01);
  // The action starts at 0.01 and has to reach 10 within thirty steps. That is a factor of 1000,
  // so a step must enlarge by about 1.26 on average.
  for (int i = 0; i < 30; ++i) form->PreviewZoomIn->trigger();
  EXPECT_DOUBLE_EQ(form->Zoom(), 10);
  for (int i = 0; i < 30; ++i) form->PreviewZoomOut->trigger();
  EXPECT_DOUBLE_EQ(form->Zoom(), 0.01);

  Open(family.Make(10, family.Person(1)), true);
  ASSERT_FALSE(form->SpansSheets());
  form->KorpPrintPreview1->SetScrollVPosition(300);
  // Read back rather than taken as 300, because the scroll range may cut the requested position
  // short.
  const int position = form->KorpPrintPreview1->ScrollVPosition();
  ASSERT_GT(position, 0);
  const double zoom = form->Zoom();
  Wheel(120);
  // On a paged list the same notch scrolls up by 120 pixels, for example from 300 to 180, and
  // leaves the zoom alone.
  EXPECT_EQ(form->KorpPrintPreview1->ScrollVPosition(), position - 120);
  EXPECT_DOUBLE_EQ(form->Zoom(), zoom);
}

TEST_F(GraphFormTest, NavigateToolOpensAPersonOnAShortClickOnly) {
  TChartWindowFamily family;
  Open(family.Make(1, family.Person(1)), true);
  form->PreviewToolHand->trigger();
  ASSERT_TRUE(form->HandTool());
  EXPECT_FALSE(form->RightPanel->isVisible());
  EXPECT_FALSE(form->PreviewPrint->isEnabled());
  TIndiRep* rep = FirstPersonRep(*form->Output());
  ASSERT_TRUE(rep);
  const QPoint centre = Centre(rep);
  QTest::mouseMove(View(), centre);
  QTest::mousePress(View(), Qt::LeftButton, {}, centre);
  // Released 3 pixels away on both axes, which still counts as a click. The straight distance is
  // about 4.2, more than the 4 pixels that fail below, so the limit applies to each axis by
  // itself.
  QTest::mouseRelease(View(), Qt::LeftButton, {}, centre + QPoint(3, 3));
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], rep->Individual());
  QTest::mousePress(View(), Qt::LeftButton, {}, centre);
  // Four pixels along one axis already make it a drag, so the list of opened records stays at one.
  QTest::mouseRelease(View(), Qt::LeftButton, {}, centre + QPoint(4, 0));
  EXPECT_EQ(opened.size(), 1u);
  // The person buttons drawn over the chart (kept as an artefact).
  QTest::mouseMove(View(), centre);
  QApplication::processEvents();
  // With an error code the call does not throw, so a folder that can't be made costs the picture
  // and not the test.
  std::error_code error;
  std::filesystem::create_directories("artefacts", error);
  View()->grab().save("artefacts/navigate-tool.png");
  form->PreviewToolArrow->trigger();
  EXPECT_FALSE(form->HandTool());
  EXPECT_TRUE(form->RightPanel->isVisible());
}

TEST_F(GraphFormTest, DoubleClickInTheNavigateToolOpensAFamily) {
  TChartWindowFamily family;
  Open(family.Make(1, family.Person(1)), true);
  auto* tree = dynamic_cast<TGraphTree*>(form->Output());
  ASSERT_TRUE(tree);
  TFamRep* partnership = nullptr;
  // Searches the generations from the lowest up and stops after the first row that holds a
  // partnership box. Boxes without width are passed over, as there would be nothing to click on;
  // within a row the last match wins.
  for (std::int32_t g = tree->LowestGeneration(); g <= tree->HighestGeneration() && !partnership; ++g)
    for (TRep* rep : tree->PartnershipRow(g))
      if (auto* fam = dynamic_cast<TFamRep*>(rep); fam && fam->width > 0) partnership = fam;
  ASSERT_TRUE(partnership);
  // Not in the change tool.
  QTest::mouseMove(View(), Centre(partnership));
  QTest::mouseDClick(View(), Qt::LeftButton, {}, Centre(partnership));
  EXPECT_TRUE(opened.empty());
  form->PreviewToolHand->trigger();
  QTest::mouseMove(View(), Centre(partnership));
  QTest::mouseDClick(View(), Qt::LeftButton, {}, Centre(partnership));
  // Looks at the last record opened and not at the count, since a double click also contains
  // single presses and releases.
  ASSERT_FALSE(opened.empty());
  EXPECT_EQ(opened.back(), partnership->Family());
}

TEST_F(GraphFormTest, DraggedMarginLaysTheChartOutAgain) {
  TChartWindowFamily family;
  Open(family.Make(10, family.Person(1)), true);
  // A reference into the output's own settings, so the values checked below are those the new
  // layout worked with.
  TRenderSettings& layout = *form->Output()->Layout();
  const double right = layout.pageMarginRight;
  form->Document().SetLeftMargin(30);
  EXPECT_DOUBLE_EQ(layout.pageMarginLeft, 30);
  EXPECT_DOUBLE_EQ(layout.pageMarginRight, right);
  // What is left of a page 210 mm wide after both margins; the right margin keeps its value.
  EXPECT_DOUBLE_EQ(layout.printableWidth, 210 - 30 - right);
  // Moving a margin lays the chart out again but does not mark the layout as modified.
  EXPECT_FALSE(form->Output()->layoutModified);
  // Fetched after the margin change, so that the list examined is the one the new layout produced.
  const TRepList* reps = form->Output()->ListReps();
  ASSERT_TRUE(reps && !reps->empty());
  EXPECT_DOUBLE_EQ(reps->front()->left, 30);  // the header moved with the margin
}

TEST_F(GraphFormTest, WheelLeavesTheChartWhileTheContentListHasTheFocus) {
  TChartWindowFamily family;
  Open(family.Make(1, family.Person(1)), true);
  // Selects the person frames first, which gives the content list entries and makes it usable for
  // the focus.
  form->SelectFramesByKind("indi", false);
  form->ContentList->setFocus();
  QApplication::processEvents();
  const double zoom = form->Zoom();
  // On this poster chart a notch would otherwise zoom, as the zoom test shows; with the focus in
  // the list it must not.
  Wheel(120);
  EXPECT_DOUBLE_EQ(form->Zoom(), zoom);
}

TEST_F(GraphFormTest, ChangeToolClicksBandsAndPans) {
  TChartWindowFamily family;
  Open(family.Make(1, family.Person(1)), true);
  TIndiRep* rep = FirstPersonRep(*form->Output());
  ASSERT_TRUE(rep);
  EXPECT_TRUE(form->PanelSelect->isVisible());
  // A click selects the box's frames and switches to the edit panel.
  QTest::mouseMove(View(), Centre(rep));
  QTest::mouseClick(View(), Qt::LeftButton, {}, Centre(rep));
  EXPECT_FALSE(form->Selection().SelectedFrames.empty());
  EXPECT_TRUE(form->PanelEdit->isVisible());
  EXPECT_FALSE(form->PanelSelect->isVisible());
  EXPECT_TRUE(form->FrameSelectNone->isVisible());
  // "None" clears it and switches back.
  QTest::mouseClick(form->FrameSelectNone, Qt::LeftButton);
  EXPECT_TRUE(form->Selection().SelectedFrames.empty());
  EXPECT_TRUE(form->PanelSelect->isVisible());
  // Shift+drag and Alt+drag draw a band that selects the boxes inside.
  const QPoint from = Pixel(rep->left - 1, rep->top - 1), to = Pixel(rep->left + rep->width + 1, rep->top + rep->height + 1);
  // The band reaches 1 mm beyond the box on every side, so the box lies wholly inside. The
  // selection is cleared before each key, so the second pass can't succeed on what the first one
  // left.
  for (Qt::KeyboardModifier keys : {Qt::ShiftModifier, Qt::AltModifier}) {
    form->ClearSelection();
    form->UpdatePanels();
    Drag(from, to, keys);
    EXPECT_TRUE(form->Selection().IsSelected(rep->contents->Frame(1))) << int(keys);
    // The drag state has to be back at 0 after the release, or the next mouse move would carry on
    // the old gesture.
    EXPECT_EQ(form->DragState, 0);
  }
  // A plain drag pans and selects nothing.
  form->ClearSelection();
  // Enlarges the chart beyond the view, so that there is room to scroll; without it a pan would
  // change nothing.
  form->SetZoom(4);
  const int h = form->KorpPrintPreview1->ScrollHPosition(), v = form->KorpPrintPreview1->ScrollVPosition();
  Drag(QPoint(400, 300), QPoint(300, 200), Qt::NoModifier);
  EXPECT_TRUE(form->Selection().Empty());
  // Compared as a pair: it is enough that one of the two scroll positions moved.
  EXPECT_NE(std::make_pair(h, v), std::make_pair(form->KorpPrintPreview1->ScrollHPosition(),
                                                 form->KorpPrintPreview1->ScrollVPosition()));
  // In the navigate tool any drag pans, with or without keys.
  form->PreviewToolHand->trigger();
  const int v2 = form->KorpPrintPreview1->ScrollVPosition();
  Drag(QPoint(400, 200), QPoint(400, 300), Qt::ShiftModifier);
  EXPECT_NE(form->KorpPrintPreview1->ScrollVPosition(), v2);
  EXPECT_TRUE(form->Selection().Empty());
}

TEST_F(GraphFormTest, SelectionLinksAndTheContentList) {
  TChartWindowFamily family;
  Open(family.Make(1, family.Person(1)), true);
  TKorpWizardLink* persons = form->SelectLinks[TRenderSettings::KindIndi];
  ASSERT_TRUE(persons->isVisible());
  EXPECT_EQ(persons->Caption(), "Persons");
  QTest::mouseClick(persons, Qt::LeftButton);
  TRenderContents& indi = form->Output()->Layout()->Contents(TRenderSettings::KindIndi);
  // The link selects more than one frame of the kind at a time, here checked for frames 1 and 3.
  EXPECT_TRUE(form->Selection().IsSelected(indi.Frame(1)));
  EXPECT_TRUE(form->Selection().IsSelected(indi.Frame(3)));
  EXPECT_EQ(form->FrameNameButton->text(), "Persons");
  EXPECT_EQ(form->FrameContentsButton->text(), "Contents Persons");
  EXPECT_GT(form->ContentList->count(), 0);
  EXPECT_TRUE(form->ContentList->item(0)->isSelected());
  // A kind the chart does not use is not offered.
  EXPECT_FALSE(form->SelectLinks[TRenderSettings::KindTask]->isVisible());
  // A name too long for the link's one title line is cut short and shown whole in the hint.
  form->ClearSelection();
  // Kept because the long name is written into the chart's own settings, and the later checks
  // expect the short one again.
  const AnsiString shortName = indi.displayName;
  indi.displayName = "Persons of the family with a rather long name";
  form->UpdatePanels();
  // U+2026 is the ellipsis put in place of the cut part. The next check measures the shortened
  // caption in the link's own title font against its title rectangle.
  EXPECT_TRUE(persons->Caption().endsWith(QChar(0x2026))) << persons->Caption().toStdString();
  EXPECT_LE(QFontMetrics(persons->TitleFont()).horizontalAdvance(persons->Caption()), persons->TitleRect().width());
  EXPECT_EQ(persons->toolTip(), "Persons of the family with a rather long name");
  indi.displayName = shortName;
  form->UpdatePanels();
  EXPECT_EQ(persons->Caption(), "Persons");
  EXPECT_TRUE(persons->toolTip().isEmpty());
  // A language change names the kinds and the tools anew.
  form->ClearSelection();
  LoadLanguageFile(LanguageGerman, {});
  // Loading a language file does not rename what the window already shows; this call makes it
  // fetch its captions again, the window title included.
  form->PostLanguageChange();
  EXPECT_EQ(persons->Caption(), "Personen");
  EXPECT_EQ(form->EditLines->Caption(), "Linien");
  EXPECT_EQ(form->EditDistances->Caption(), QString::fromUtf8("Abst\u00E4nde"));
  EXPECT_TRUE(form->EditLines->Description().isEmpty());
  EXPECT_EQ(form->EditGenerationLimits->Caption(), "Generation");
  EXPECT_TRUE(form->EditGenerationLimits->Description().isEmpty());
  EXPECT_EQ(form->PreviewToolHand->text(), "Navigieren");
  EXPECT_EQ(form->windowTitle(), "Vorfahren von Anna Roth (Standard)");
  // The language is global to the program, so English is put back for the tests that follow.
  LoadLanguageFile(LanguageEnglish, {});
}

TEST_F(GraphFormTest, PixelsOfThePageViewAtZoomOneAndTwo) {
  TChartWindowFamily family;
  Open(family.Make(1, family.Person(1)), true);
  TIndiRep* rep = FirstPersonRep(*form->Output());
  ASSERT_TRUE(rep);
  const std::string dump = DumpGraphOutputPage(*form->Output(), 1);
  EXPECT_NE(dump.find("Anna"), std::string::npos);
  // The pictures stay beside the test program as artefacts.
  const std::filesystem::path folder = std::filesystem::current_path() / "artefacts";
  for (double zoom : {1.0, 2.0}) {
    form->SetZoom(zoom);
    // Scrolled to the start, so that the page's corner lies inside the grabbed picture. The events
    // are then processed so that the view has settled before the grab.
    form->KorpPrintPreview1->SetScrollHPosition(0);
    form->KorpPrintPreview1->SetScrollVPosition(0);
    QApplication::processEvents();
    const QImage picture = View()->grab().toImage();
    const CanvasPoint origin = form->KorpPrintPreview1->Geometry().PageOrigin(0);
    // The page is white at its origin, the background grey just outside.
    EXPECT_EQ(QColor(picture.pixel(origin.x + 1, origin.y + 1)), QColor(Qt::white)) << zoom;
    // Checked where the view leaves some background to the left of the page; with less than 3
    // pixels there would be no pixel to read.
    if (origin.x > 2) EXPECT_NE(QColor(picture.pixel(origin.x - 2, origin.y + 10)), QColor(Qt::white)) << zoom;
    // The box's frame line: dark at its left edge, white inside near it.
    form->KorpPrintPreview1->CenterOn(rep->left + rep->width / 2, rep->top + rep->height / 2);
    QApplication::processEvents();
    const QImage boxPicture = View()->grab().toImage();
    // (Low in the box, below its text.)
    const QPoint edge = Pixel(rep->left, rep->top + rep->height * 0.9);
    int darkest = 255;
    // Takes the darkest of three neighbouring pixels, because rounding may put the thin frame line
    // one pixel to either side of the computed edge.
    for (int dx = -1; dx <= 1; ++dx) darkest = std::min(darkest, qGray(boxPicture.pixel(edge.x() + dx, edge.y())));
    EXPECT_LT(darkest, 100) << zoom;
    // 1.5 mm is about 6 pixels at zoom 1 and 11 at zoom 2, enough to be clear of the frame line on
    // both sides.
    const QPoint inside = Pixel(rep->left + 1.5, rep->top + rep->height * 0.9);
    EXPECT_GT(qGray(boxPicture.pixel(inside)), 200) << zoom;
    const QPoint outside = Pixel(rep->left - 1.5, rep->top + rep->height * 0.9);
    EXPECT_GT(qGray(boxPicture.pixel(outside)), 200) << zoom;
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    boxPicture.save(QString::fromStdString((folder / ("page-view-zoom-" + std::to_string(int(zoom)) + ".png")).string()));
  }
}

// Records for each paint of a widget whether the chart window was busy then.
class TPaintWatch final : public QObject {
 public:
  // Installs itself as event filter on the watched widget. It keeps a reference to the window, so
  // it must be gone before the window is; as a local of the test body it ends before TearDown.
  TPaintWatch(QWidget* watched, const TGraphForm& form) : form_(form) { watched->installEventFilter(this); }
  std::vector<bool> busyAtPaint;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) busyAtPaint.push_back(form_.Busy());
    // Returning false lets the event go on to the widget, which paints as usual; the filter sees
    // it just before.
    return false;
  }

 private:
  const TGraphForm& form_;
};

TEST_F(GraphFormTest, AClickOnABoxLeavesThePageViewDrawnAtEveryZoom) {
  TChartWindowFamily family;
  Open(family.Make(1, family.Person(1)), true);
  TIndiRep* rep = FirstPersonRep(*form->Output());
  ASSERT_TRUE(rep);
  TPaintWatch watch(View(), *form);
  for (double zoom : {0.5, 1.0, 2.0}) {
    form->ClearSelection();
    form->UpdatePanels();
    form->SetZoom(zoom);
    form->KorpPrintPreview1->CenterOn(rep->left + rep->width / 2, rep->top + rep->height / 2);
    QApplication::processEvents();
    // Forgets the paints caused by zooming and centring, so that those counted below follow the
    // click.
    watch.busyAtPaint.clear();
    QTest::mouseMove(View(), Centre(rep));
    QTest::mouseClick(View(), Qt::LeftButton, {}, Centre(rep));
    ASSERT_TRUE(form->PanelEdit->isVisible()) << zoom;
    // Several rounds, since handling one event can post others, such as a layout change that leads
    // to a further paint.
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    // Must stop the test when it fails, because back() on an empty vector is undefined.
    ASSERT_FALSE(watch.busyAtPaint.empty()) << zoom;
    // The last paint decides what stays on screen. Pages are not drawn while the window is busy,
    // so a last paint in that state would leave the view without its chart.
    EXPECT_FALSE(watch.busyAtPaint.back()) << zoom;
  }
}

TEST_F(GraphFormTest, AnAncestorPosterOpensWithTheStartPersonMidView) {
  const std::string file = std::string(ZELM_CORPUS_DIR) + "/gedcom/royal92.ged";
  // The corpus is optional: without the file the test is reported as skipped, not as failed.
  if (!std::filesystem::exists(file)) GTEST_SKIP() << "no corpus";
  TChartWindowFamily royal(file);
  Open(royal.Make(1, royal.Person(1)), true);
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  ASSERT_TRUE(form->SpansSheets());
  EXPECT_DOUBLE_EQ(form->Zoom(), 1.0);
  const TIndiRep* start = nullptr;
  // Finds the box by its person and not by its position, as the start person need not be the first
  // navigable rep.
  for (TRep* rep : NavigableReps(*form->Output(), 1))
    if (auto* person = dynamic_cast<TIndiRep*>(rep); person && person->Individual() == royal.Person(1)) start = person;
  ASSERT_NE(start, nullptr);
  const QPoint centre = Centre(start);
  const QPoint middle = View()->rect().center();
  EXPECT_LE(std::abs(centre.x() - middle.x()), 2) << centre.x() << " " << middle.x();
  // Mid-view as far as the scroll range lets the view go.
  const QScrollBar* vertical = form->KorpPrintPreview1->verticalScrollBar();
  // Near the edge of the chart the view can't scroll far enough to centre the box, so a scroll bar
  // at either end of its range is accepted in place of the 2 pixel tolerance.
  const bool verticalAtEnd = vertical->value() == vertical->minimum() || vertical->value() == vertical->maximum();
  EXPECT_TRUE(std::abs(centre.y() - middle.y()) <= 2 || verticalAtEnd) << centre.y() << " " << middle.y();
  // A rebuild keeps the place.
  const int h = form->KorpPrintPreview1->ScrollHPosition(), v = form->KorpPrintPreview1->ScrollVPosition();
  // From here on the scroll positions alone are compared; the box found above is not used again,
  // because a rebuild may replace it.
  form->RebuildChart();
  QApplication::processEvents();
  EXPECT_EQ(form->KorpPrintPreview1->ScrollHPosition(), h);
  EXPECT_EQ(form->KorpPrintPreview1->ScrollVPosition(), v);
}

TEST_F(GraphFormTest, TheOverviewsFontMakesItsPageNumbersTheWindowFontsSize) {
  TChartWindowFamily family;
  Open(family.Make(10, family.Person(1)), true);
  TKorpPrintPreview* overview = form->KorpPrintPreview2;
  ASSERT_LT(overview->Zoom(), 0.5);
  // The overview scales its text along with its pages, so its font must be larger by the inverse
  // of the zoom. At zoom 0.25 a window font of 9 points needs 36, and 36 x 0.25 is 9 again.
  EXPECT_NEAR(overview->font().pointSizeF() * overview->Zoom(), form->font().pointSizeF(), 0.01);
  EXPECT_TRUE(overview->Geometry().ShowsTexts(overview->font().pointSizeF()));
}

TEST_F(GraphFormTest, FamilyGroupSheetsWithoutAFamilyHaveTheirOwnCaption) {
  TChartWindowFamily family;
  TIndividual* single = family.Person(12);
  // The caption under test depends on a person without any family, so the sample data is checked
  // first.
  ASSERT_TRUE(single->Families().Empty());
  Open(family.Make(17, single), true);
  EXPECT_EQ(form->windowTitle(), "Family Group Sheets (Standard)");
  EXPECT_EQ(form->Output()->Caption(1), "Family Group Sheets");
}

TEST_F(GraphFormTest, RebuildWhilePopupRepIsSetThenGoToPerson) {
  TChartWindowFamily family;
  Open(family.Make(1, family.Person(1)), true);
  TIndividual* shown = nullptr;
  // The entry point is global and its replacement refers to a local variable by reference, so the
  // old one has to be put back before the test returns.
  auto previous = PersonEntryPoints().OpenPersonWindow;
  PersonEntryPoints().OpenPersonWindow = [&](TIndividual* individual) { shown = individual; };
  // Stands for a context menu left open over a box while the chart is built again. The window must
  // drop the pointer, or the menu action would reach for a box that no longer exists.
  form->PopupRep = FirstPersonRep(*form->Output());
  form->UpdateChart();
  EXPECT_EQ(form->PopupRep, nullptr);
  form->GoToPerson->trigger();
  EXPECT_EQ(shown, nullptr);
  PersonEntryPoints().OpenPersonWindow = previous;
}

TEST_F(GraphFormTest, MergeMarksHandOnlyPersonBoxesToTheMergeWindow) {
  TChartWindowFamily family;
  Open(family.Make(1, family.Person(1)), true);
  // Copies the whole set of entry points, so that one assignment at the end restores all three
  // replaced below.
  TEditorEntryPoints saved = EditorEntryPoints();
  std::vector<std::string> calls;
  TIndividual* left = nullptr;
  TIndividual* right = nullptr;
  EditorEntryPoints().SetMergeLeftPerson = [&](TIndividual* person) { calls.push_back("left"), left = person; };
  EditorEntryPoints().SetMergeRightPerson = [&](TIndividual* person) { calls.push_back("right"), right = person; };
  EditorEntryPoints().RefreshMergeWindow = [&] { calls.push_back("refresh"); };
  TIndiRep* rep = FirstPersonRep(*form->Output());
  ASSERT_NE(rep, nullptr);
  form->PopupRep = rep;
  form->mark11Click();
  form->mark21Click();
  // Each mark first hands over the person and then refreshes the merge window, so the refresh
  // already finds the new person.
  EXPECT_EQ(calls, (std::vector<std::string>{"left", "refresh", "right", "refresh"}));
  EXPECT_EQ(left, rep->Individual());
  EXPECT_EQ(right, rep->Individual());
  // No box under the menu: nothing.
  calls.clear();
  form->PopupRep = nullptr;
  form->mark11Click();
  form->mark21Click();
  EXPECT_TRUE(calls.empty());
  EditorEntryPoints() = saved;
}

TEST_F(GraphFormTest, PdfMeasuresAtTheResolutionOfTheLayout) {
  TChartWindowFamily family;
  Open(family.Make(1, family.Person(1)), false, 120);
  EXPECT_DOUBLE_EQ(form->Output()->pixelsPerInch, 120);
  // Writes the PDF under a recording factory of its own and returns the resolutions asked for. The
  // scope is declared after the factory and so ends before it. The file itself is of no interest
  // and is removed at once.
  auto pdfOf = [](TGraphOutput& output) {
    TRecordingQtFactory recording;
    ScopedCanvasFactory scope(recording);
    TPrintPDF pdf;
    pdf.FileName = std::filesystem::temp_directory_path() / "zelm-chart-window-120.pdf";
    WritePdfDocument(output, pdf);
    std::filesystem::remove(pdf.FileName);
    return recording.asked;
  };
  const std::vector<double> asked = pdfOf(*form->Output());
  // Without this the loop below would pass on an empty list and prove nothing.
  ASSERT_FALSE(asked.empty());
  for (double ppi : asked) EXPECT_DOUBLE_EQ(ppi, 120);
  // An output no window laid out writes at 96.
  auto other = family.Make(1, family.Person(1));
  // Tiny, as it serves for measuring alone: with render off nothing is drawn on it.
  QImageCanvas canvas(8, 8, 96);
  TChartWindowRun run;
  run.canvas = &canvas;
  run.render = false;
  BuildAndPaginate(*other, run);
  for (double ppi : pdfOf(*other)) EXPECT_DOUBLE_EQ(ppi, 96);
}

// ---- The chart options of the options block

TEST_F(GraphFormTest, ChartOptionsRebuildAndMarkWhatLayoutsKeep) {
  auto fake = std::make_shared<TRecordingOutput>(1);
  Open(fake);
  TRenderSettings& layout = *fake->Layout();
  // One option: how to change it, how to tell that the value arrived, whether it marks the layout
  // as modified, and which passes it sets off.
  struct TCase {
    std::function<void()> change;
    std::function<bool()> stored;
    bool marks;
    bool rebuilds;  // built anew, or only laid out again
  };
  // The cases share one window and run in order. A value may be corrected on its way: 9
  // generations per page ends as 7, and a start number of -5 becomes 1. The last number has 14
  // digits and would not fit in 32 bits. The line edit is given its text and then textEdited by
  // hand, because setText does not emit that signal.
  const std::vector<TCase> cases = {
      {[&] { form->CheckBox1->click(); }, [&] { return layout.optionFamilyFrames; }, true, true},
      {[&] { form->GenerationLimit->setValue(9); }, [&] { return layout.limitGenerationsPerPage == 7; }, true, true},
      {[&] { form->GenerationLimitDesc->setValue(42); }, [&] { return layout.limitGenerationsDescendents == 42; }, true,
       true},
      {[&] { form->EditIndent->setValue(30); }, [&] { return layout.outlineIndent == 30; }, false, false},
      {[&] {
         form->EditStartKekule->setText("-5");
         Q_EMIT form->EditStartKekule->textEdited("-5");
       },
       [&] { return fake->startKekuleNumber == 1; }, false, true},
      {[&] {
         form->EditStartKekule->setText("12345678901234");
         Q_EMIT form->EditStartKekule->textEdited("12345678901234");
       },
       [&] { return fake->startKekuleNumber == 12345678901234; }, false, true},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    // Reset for each case, so that an earlier change can't lend its mark or its calls to the next
    // one.
    fake->layoutModified = false;
    fake->calls.clear();
    cases[i].change();
    EXPECT_TRUE(cases[i].stored());
    EXPECT_EQ(fake->layoutModified, cases[i].marks);
    const std::vector<std::string> passes = fake->PassCalls();
    ASSERT_FALSE(passes.empty());
    // The presence of "Build" tells a full rebuild from a new layout. The indent is the one case
    // that is laid out again without it.
    EXPECT_EQ(std::count(passes.begin(), passes.end(), "Build") > 0, cases[i].rebuilds);
  }
  // The same Kekulé number again, or a busy window, changes nothing.
  fake->calls.clear();
  // Relies on the last case having left exactly this number in place, so that there is nothing new
  // to act on.
  Q_EMIT form->EditStartKekule->textEdited("12345678901234");
  form->SetBusy(true);
  form->CheckBox2->click();
  form->SetBusy(false);
  EXPECT_TRUE(fake->PassCalls().empty());
  EXPECT_FALSE(layout.optionGenerationHeaders);
}

TEST_F(GraphFormTest, ADescendantListCutAtItsCapSaysSoOnce) {
  // Thirty couples, each couple's two children the next couple and the last couple the
  // children of the first: every line of descent doubles without end.
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("zelm-looped-" + std::to_string(::getpid()) + ".ged");
  {
    // Binary mode keeps the line ends as written, and the enclosing block closes the file before
    // it is read.
    std::ofstream out(file, std::ios::binary);
    out << "0 HEAD\r\n1 CHAR UTF-8\r\n";
    // Couple g consists of persons 2g - 1 and 2g, husband and wife of family g and children of
    // family g % 30 + 1. For g = 1 these are persons 1 and 2, children of family 2; for g = 30
    // persons 59 and 60, children of family 1.
    for (int g = 1; g <= 30; ++g) {
      for (int k = 0; k < 2; ++k) {
        out << "0 @I" << 2 * g - 1 + k << "@ INDI\r\n1 NAME P" << 2 * g - 1 + k << " /Gen" << g << "/\r\n1 SEX "
            << (k ? "F" : "M") << "\r\n1 FAMS @F" << g << "@\r\n1 FAMC @F" << g % 30 + 1 << "@\r\n";
      }
    }
    for (int g = 1; g <= 30; ++g) {
      // The same relation seen from the parents, which must agree with the FAMC lines above:
      // family 2 has couple 1 as children, and family 1 has couple 30, which closes the loop.
      const int children = g == 1 ? 30 : g - 1;
      out << "0 @F" << g << "@ FAM\r\n1 HUSB @I" << 2 * g - 1 << "@\r\n1 WIFE @I" << 2 * g << "@\r\n1 CHIL @I"
          << 2 * children - 1 << "@\r\n1 CHIL @I" << 2 * children << "@\r\n";
    }
    out << "0 TRLR\r\n";
  }
  TChartWindowFamily family(file.string());
  std::filesystem::remove(file);
  // Answers in place of the user and keeps the message texts. It has to be installed before Open,
  // because the list is built there and the message appears then.
  TScriptedQuestions questions;
  ScopedQuestions questionScope(questions);
  auto output = family.Make(9, family.Person(1));
  auto* list = dynamic_cast<TAncList*>(output.get());
  ASSERT_TRUE(list);
  // Set before the chart is built. The lines of descent grow by 2, 4, 8, 16 and 32 persons, 62
  // after five generations, so a cap of 50 is soon reached.
  list->descendantCap = 50;
  Open(output);
  ASSERT_EQ(list->StoppedAfter(), 50u);
  ASSERT_EQ(questions.MessageTexts().size(), 1u);
  EXPECT_EQ(questions.MessageTexts()[0], "The list stopped after 50 entries.");
  form->RebuildChart();
  // The list is cut again on the rebuild, but the count stays at one: the user is not told a
  // second time.
  EXPECT_EQ(questions.MessageTexts().size(), 1u);
}

}  // namespace
