// Content lines that an edit destroys leave the chart window's selection first: the content
// editor's delete and a preset, each over a picture whose own frame a click selected, on a real
// tree chart of a small family with a picture.
#include "chartwindow/Graph.h"

#include "app/Questions.h"
#include "app/controls/KorpWizardLink.h"
#include "chart/ChartWindowCalls.h"
#include "chart/GraphRep.h"
#include "chart/RenderContent.h"
#include "chartwindow/GraphContent.h"
#include "chartwindow/Graph_Presets.h"
#include "output/PictureService.h"
#include "output/qt/KorpPrintPreview.h"
#include "output/qt/QPainterCanvas.h"
#include "tests/chartwindow/ChartWindowTestSupport.h"
#include "tests/model_qt/QtTestApplication.h"

#include <QListWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class GraphFreedLinesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestApplication();
    LoadLanguageFile(LanguageEnglish, {});
    canvasScope = std::make_unique<ScopedCanvasFactory>(qtFactory);
    family.context.pictures = &pictures;
    questionsScope = std::make_unique<ScopedQuestions>(questions);
    form = std::make_unique<TGraphForm>();
    form->SetOutput(family.Make(1, family.Person(1)), false);
    form->InitChart();
    form->resize(1000, 800);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    form->SetBusy(false);
    // The persons get the photo preset, so that their boxes show the picture line.
    form->SelectLinks[TRenderSettings::KindIndi]->Click();
    form->ApplyContentPreset(static_cast<int>(TPresetMenu::Persons), static_cast<int>(TPersonPreset::Photo));
    form->ClearSelection();
    form->UpdatePanels();
  }
  void TearDown() override {
    form.reset();
    questionsScope.reset();
    canvasScope.reset();
  }
  TRenderContents& Persons() { return form->Output()->Layout()->Contents(TRenderSettings::KindIndi); }
  QWidget* View() { return form->KorpPrintPreview1->viewport(); }
  QPoint Pixel(double x, double y) {
    const CanvasPoint origin = form->KorpPrintPreview1->Geometry().PageOrigin(0);
    const double scale = form->KorpPrintPreview1->Geometry().pixelsPerMMX * form->Zoom();
    return {origin.x + int(std::lround(scale * x)), origin.y + int(std::lround(scale * y))};
  }
  void ClickAt(QPoint at) {
    QTest::mouseMove(View(), at);
    QTest::mouseClick(View(), Qt::LeftButton, {}, at);
  }
  // A click on the picture of Eva's box; the picture line's own frame is then selected.
  TRenderFrame* ClickThePicture() {
    form->PreRenderAllPages();
    for (TRep* rep : NavigableReps(*form->Output(), 1)) {
      if (!dynamic_cast<TIndiRep*>(rep) || !rep->RenderList()) continue;
      const TRenderList& list = *rep->RenderList();
      for (std::size_t i = 0; i < list.Count(); ++i) {
        const TRenderListEntry& run = *list.GetItem(i);
        if (!run.picture) continue;
        ClickAt(Pixel(rep->left + run.x + run.width / 2, rep->top + run.y + run.height / 2));
        TRenderContent* line = Persons().GetItem(static_cast<std::size_t>(run.contentLine));
        return line->ownFrame.get();
      }
    }
    return nullptr;
  }
  // What must hold once the line is gone: the freed frame is not in the selection, the
  // persons' frame 1 is (the picture line has only a font 1), and a click in the page view
  // (which clears the selection) is safe.
  void ExpectOnlyLiveFramesSelected(const TRenderFrame* freed) {
    const TGraphSelection& selection = form->Selection();
    EXPECT_EQ(std::count(selection.SelectedFrames.begin(), selection.SelectedFrames.end(), freed), 0);
    EXPECT_TRUE(selection.IsSelected(Persons().Frame(1)));
    EXPECT_EQ(selection.CurrentContents, &Persons());
    for (const TRenderContent* line : selection.SelectedFontLines) {
      bool live = false;
      for (const auto& each : Persons().Lines()) live = live || each.get() == line;
      EXPECT_TRUE(live);
    }
    form->UpdatePanels();
    ClickAt(QPoint(5, 5));
    ClickAt(QPoint(6, 6));
  }

  TChartWindowFamily family{std::string(ZELM_SOURCE_DIR) + "/tests/chartwindow/data/picture.ged"};
  QtCanvasFactory qtFactory;
  TRecordingPictureService pictures;
  std::unique_ptr<ScopedCanvasFactory> canvasScope;
  TScriptedQuestions questions;
  std::unique_ptr<ScopedQuestions> questionsScope;
  std::unique_ptr<TGraphForm> form;
};

TEST_F(GraphFreedLinesTest, TheEditorsDeleteTakesThePicturesOwnFrameOutOfTheSelection) {
  TRenderFrame* own = ClickThePicture();
  ASSERT_NE(own, nullptr);
  ASSERT_TRUE(form->Selection().IsSelected(own));
  ASSERT_EQ(form->Selection().SelectedFrames.size(), 1u);
  form->runContentDialog = [](TGraphContentForm& editor) {
    editor.show();
    std::vector<bool> highlighted(editor.ContentList->count(), false);
    for (std::size_t i = 0; i < editor.contents->Count(); ++i)
      if (editor.contents->GetItem(i)->ownFrame) highlighted[i] = true;
    editor.SetHighlighted(highlighted);
    editor.SpeedButton2Click();
  };
  const std::size_t lines = Persons().Count();
  form->ChangeContents();
  ASSERT_EQ(Persons().Count(), lines - 1);
  ExpectOnlyLiveFramesSelected(own);
}

TEST_F(GraphFreedLinesTest, APresetOverTheSelectedPictureTakesItsOwnFrameOutOfTheSelection) {
  TRenderFrame* own = ClickThePicture();
  ASSERT_NE(own, nullptr);
  ASSERT_TRUE(form->Selection().IsSelected(own));
  form->ApplyContentPreset(static_cast<int>(TPresetMenu::Persons), static_cast<int>(TPersonPreset::Standard));
  ExpectOnlyLiveFramesSelected(own);
}

}  // namespace
