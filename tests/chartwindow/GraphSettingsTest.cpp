// The layout settings dialogs over a real tree chart of the test family: each edit goes into
// the layout at once, marks it modified and is written when the layout is saved.
#include "chartwindow/Graph.h"

#include "app/controls/KorpWizardLink.h"
#include "app/controls/KorpColorPicker.h"
#include "chart/LayoutLibrary.h"
#include "chartwindow/GraphBorders.h"
#include "chartwindow/GraphDistances.h"
#include "chartwindow/GraphGenerationLimits.h"
#include "chartwindow/GraphLines.h"
#include "chartwindow/GraphShadow.h"
#include "model/Platform.h"
#include "output/qt/QPainterCanvas.h"
#include "tests/chartwindow/ChartWindowTestSupport.h"
#include "tests/model_qt/QtTestApplication.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// A test opens a form on a chart, puts its edits into onDialog and triggers the command that
// builds a dialog. The form hands that dialog to runSettingsDialog, which is replaced here, so the
// edits run inside the call and the layout can be checked as soon as the command returns.
class GraphSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The application must exist before a form is made, as Qt widgets cannot be created without
    // one.
    TestApplication();
    LoadLanguageFile(LanguageEnglish, {});
    canvasScope = std::make_unique<ScopedCanvasFactory>(qtFactory);
    // The process id keeps test processes that run at the same time out of each other's folder;
    // the removal below clears what an earlier process with the same id may have left.
    folder = fs::temp_directory_path() / ("zelm-settings-test-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    family.context.layoutsFolder = folder;
  }
  void TearDown() override {
    // The form goes first, while the canvas factory it was opened under is still in place.
    form.reset();
    canvasScope.reset();
    fs::remove_all(folder);
  }
  TGraphForm& Open(int chartType) {
    // The new form is built before the assignment destroys the old one, so a test that opens
    // several charts has two forms alive for a moment.
    form = std::make_unique<TGraphForm>();
    form->SetOutput(family.Make(chartType, family.Person(1)), false);
    form->InitChart();
    form->SetBusy(false);
    // onDialog is read when a dialog runs, not now, so a test can set it after Open. While it is
    // empty, the dialog passes without any edit.
    form->runSettingsDialog = [this](QDialog& dialog) {
      if (onDialog) onDialog(dialog);
    };
    return *form;
  }
  // The layout saved into a file of the folder, as text.
  std::string SavedLayout() {
    const fs::path file = SaveLayoutFile(*form->Output()->Layout(), form->Output()->chartType, folder, "Saved");
    std::ifstream in(file);
    std::stringstream text;
    // If the file cannot be read the text stays empty, so a search for a key finds nothing and the
    // test fails.
    text << in.rdbuf();
    return text.str();
  }

  TChartWindowFamily family;
  QtCanvasFactory qtFactory;
  std::unique_ptr<ScopedCanvasFactory> canvasScope;
  fs::path folder;
  std::unique_ptr<TGraphForm> form;
  // The callbacks capture locals of the test body by reference and stay stored after it ends, so
  // TearDown must not run a dialog.
  std::function<void(QDialog&)> onDialog;
};

TEST_F(GraphSettingsTest, MarginsDialogShowsCommonMarginsAndSetsOneSide) {
  Open(1);
  form->SelectFramesByKind("indi", false);
  std::vector<TRenderFrame*> frames = form->Selection().SelectedFrames;
  // Two frames are the least that can disagree on a margin, and frames[1] is read below.
  ASSERT_GE(frames.size(), 2u);
  for (TRenderFrame* frame : frames) frame->SetMargins(3, 1, 1, 1);
  // The tops are now 2 on the first frame and 3 on the others, so the dialog has no common value
  // and shows an empty field; the left margin is 1 throughout and is shown.
  frames[0]->SetMarginTop(2);
  onDialog = [&](QDialog& dialog) {
    auto& borders = static_cast<TGraphBordersForm&>(dialog);
    EXPECT_TRUE(borders.FrameBTop->Empty());
    EXPECT_EQ(borders.FrameBLeft->text(), QStringLiteral("1"));
    // With the old text selected the typed 4 replaces the 1; otherwise the digits would be joined,
    // as in 14.
    borders.FrameBLeft->selectAll();
    QTest::keyClicks(borders.FrameBLeft, QStringLiteral("4"));
  };
  form->MarginsButtonClick();
  for (TRenderFrame* frame : frames) EXPECT_EQ(frame->GetMarginLeft(), 4);
  // The empty top field must not be written back: 2 and 3 survive the edit of the left side.
  EXPECT_EQ(frames[0]->GetMarginTop(), 2);
  EXPECT_EQ(frames[1]->GetMarginTop(), 3);
  EXPECT_TRUE(form->Output()->layoutModified);
  EXPECT_TRUE(form->windowTitle().endsWith(QStringLiteral("*)")));
  EXPECT_NE(SavedLayout().find("margin.left=4"), std::string::npos);
}

TEST_F(GraphSettingsTest, ShadowDialogStartsAFirstShadowWithAllItsValues) {
  Open(1);
  form->SelectFramesByKind("indi", false);
  std::vector<TRenderFrame*> frames = form->Selection().SelectedFrames;
  ASSERT_FALSE(frames.empty());
  // Only the first frame has a shadow when the dialog opens, so the edits must also switch it on
  // for the rest.
  for (TRenderFrame* frame : frames) frame->shadow = false;
  frames[0]->shadow = true;
  frames[0]->shadowXOffset = -1.0f;
  frames[0]->shadowYOffset = 1.0f;
  frames[0]->shadowBlurRadius = 0.5f;
  frames[0]->shadowAlpha = 0.5f;
  FixedLocale german;
  // With a comma as separator, 0.5 has to appear as "0,5" and the typed "1,5" has to be read as
  // 1.5. The scope lasts to the end of the test, so the layout is saved under it too.
  german.decimalSeparator = ',';
  ScopedLocale scope(german);
  onDialog = [&](QDialog& dialog) {
    auto& shadow = static_cast<TGraphShadowForm&>(dialog);
    EXPECT_TRUE(shadow.ShadowXmm->text().isEmpty());
    EXPECT_EQ(shadow.ShadowGaussMM->text(), QStringLiteral("0,5"));
    shadow.ShadowXmm->setText(QStringLiteral("1"));
    // The slider counts in percent: 30 becomes an alpha of 0.3.
    shadow.Opacity->setValue(30);
    shadow.ShadowGaussMM->setText(QStringLiteral("1,5"));
  };
  form->weitereEinstellungen1Click();
  for (TRenderFrame* frame : frames) {
    EXPECT_TRUE(frame->shadow);
    EXPECT_FLOAT_EQ(frame->shadowXOffset, 1.0f);
    // The vertical offset is not edited in the dialog, yet each frame must end with the first
    // one's value of 1.
    EXPECT_FLOAT_EQ(frame->shadowYOffset, 1.0f);
    EXPECT_FLOAT_EQ(frame->shadowBlurRadius, 1.5f);
    EXPECT_FLOAT_EQ(frame->shadowAlpha, 0.3f);
  }
  EXPECT_TRUE(form->Output()->layoutModified);
  EXPECT_NE(SavedLayout().find("shadow.alpha="), std::string::npos);
}

TEST_F(GraphSettingsTest, DistancesKeepTheirRangesAndAreSaved) {
  Open(1);
  onDialog = [&](QDialog& dialog) {
    auto& distances = static_cast<TGraphDistancesForm&>(dialog);
    // Both values lie below their ranges and are stopped at the lower end: -20 becomes -10, as
    // this distance may be negative, and -5 becomes 0.
    distances.MarriageOTop->setValue(-20);
    distances.SpaceI->setValue(-5);
  };
  form->EditDistancesExecute();
  TRenderSettings& layout = *form->Output()->Layout();
  EXPECT_EQ(layout.spacingPartnershipTop, -10);
  EXPECT_EQ(layout.spacingIndiHorizontal, 0);
  EXPECT_TRUE(form->Output()->layoutModified);
  EXPECT_NE(SavedLayout().find("spacing.partnership.top=-10"), std::string::npos);
}

TEST_F(GraphSettingsTest, LinesDialogStoresWidthRadiusAndColours) {
  Open(1);
  onDialog = [&](QDialog& dialog) {
    auto& lines = static_cast<TGraphLinesForm&>(dialog);
    QAction* half = nullptr;
    // The width is picked by its caption, so the test does not depend on the order of the menu.
    for (QAction* item : lines.LinewidthMenu->actions())
      if (item->text() == QStringLiteral("0.5 mm")) half = item;
    // A failed ASSERT leaves only this lambda; the checks after EditLinesExecute still run.
    ASSERT_NE(half, nullptr);
    half->trigger();
    lines.RadiusEdit->setValue(-3);
    // The box raises -3 to 0 at once; the 4 set next is what reaches the layout.
    EXPECT_EQ(lines.RadiusEdit->value(), 0);
    lines.RadiusEdit->setValue(4);
    lines.TreeLineColorDivorced->PickColor(QColor(0xC4, 0x67, 0x62));
  };
  form->EditLinesExecute();
  const TRenderConnector& connector = form->Output()->Layout()->connector;
  // Widths are stored in tenths of a millimetre, so 0.5 mm is 5.
  EXPECT_EQ(connector.lineWidth, 5);
  EXPECT_FLOAT_EQ(connector.cornerRadius, 4.0f);
  EXPECT_EQ(connector.LineColor(LineDivorced), TLayoutColor::FromRRGGBB(0xC46762));
  EXPECT_TRUE(form->Output()->layoutModified);
  const std::string saved = SavedLayout();
  EXPECT_NE(saved.find("lines.width=5"), std::string::npos);
  EXPECT_NE(saved.find("lines.8.color=C46762"), std::string::npos) << saved;
}

TEST_F(GraphSettingsTest, PartnershipLabelsOnlyWithPartnershipBoxes) {
  for (const auto& [type, partnerships] : {std::pair{1, true}, std::pair{6, false}, std::pair{5, true}}) {
    Open(type);
    // Starts as the opposite of what the chart type should give, so a dialog that never opens
    // leaves a wrong value and fails the check below.
    bool enabled = !partnerships;
    onDialog = [&](QDialog& dialog) {
      enabled = static_cast<TGraphLinesForm&>(dialog).PartnershipLabels[0]->isEnabled();
    };
    form->EditLinesExecute();
    EXPECT_EQ(enabled, form->HasPartnershipBoxes()) << type;
    if (type == 6) {
      EXPECT_FALSE(enabled);  // the ancestor page: connectors, no partnership boxes
    }
  }
}

TEST_F(GraphSettingsTest, TheLinksOpenTheLinesAndDistancesDialogs) {
  Open(1);
  std::vector<QString> opened;
  onDialog = [&](QDialog& dialog) { opened.push_back(dialog.objectName()); };
  form->EditLines->Click();
  form->EditDistances->Click();
  EXPECT_EQ(opened, (std::vector<QString>{"GraphLinesForm", "GraphDistancesForm"}));
  EXPECT_EQ(form->EditLines->Caption(), QStringLiteral("Lines"));
}

TEST_F(GraphSettingsTest, GenerationLimitsOfADescendantsTree) {
  Open(2);
  onDialog = [&](QDialog& dialog) {
    auto& limits = static_cast<TGraphGenerationLimitsForm&>(dialog);
    // isHidden asks whether the widget itself was hidden, so it also works for a dialog that is
    // not on the screen, where isVisible would be false throughout.
    EXPECT_TRUE(limits.GenerationLimit->isHidden());
    EXPECT_TRUE(limits.GenerationLimitAnc->isHidden());
    EXPECT_FALSE(limits.GenerationLimitDesc->isHidden());
    // The one remaining row moves up to the top and the button follows it, leaving no gap for the
    // two hidden rows.
    EXPECT_EQ(limits.GenerationLimitDesc->y(), 10);
    EXPECT_EQ(limits.OkButton->y(), 52);
    limits.GenerationLimitDesc->setValue(4);
  };
  // The option's link opens the dialog.
  form->resize(1000, 800);
  // A child widget counts as visible only when its window is shown, which the check and the click
  // below rely on.
  form->show();
  ASSERT_TRUE(form->EditGenerationLimits->isVisible());
  QTest::mouseClick(form->EditGenerationLimits, Qt::LeftButton);
  EXPECT_EQ(form->Output()->Layout()->limitGenerationsDescendents, 4);
  EXPECT_TRUE(form->Output()->layoutModified);
  EXPECT_NE(SavedLayout().find("limit.generations.descendents=4"), std::string::npos);
}

TEST_F(GraphSettingsTest, GenerationLimitsCaptionsShowWholeInGerman) {
  // Loaded before the form is made, so that the form and its dialog start with the German
  // captions.
  LoadLanguageFile(LanguageGerman, {});
  Open(1);
  int shown = 0;
  onDialog = [&](QDialog& dialog) {
    auto& limits = static_cast<TGraphGenerationLimitsForm&>(dialog);
    const std::pair<QLabel*, QSpinBox*> rows[] = {{limits.Label1, limits.GenerationLimit},
                                                 {limits.Label2, limits.GenerationLimitAnc},
                                                 {limits.Label3, limits.GenerationLimitDesc}};
    for (const auto& [label, box] : rows) {
      if (box->isHidden()) continue;
      ++shown;
      EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text())) << label->text().toStdString();
      // right() is the last column inside the label: one at x 10 with width 90 ends at 99, so the
      // box must start at 100 or later.
      EXPECT_GT(box->x(), label->geometry().right());
      EXPECT_LE(box->geometry().right(), dialog.width());
    }
  };
  form->EditGenerationLimitsExecute();
  // The language is not tied to the form and TearDown does not reset it, so it is put back here.
  LoadLanguageFile(LanguageEnglish, {});
  // Hidden rows are skipped above; without this count the test would pass with no row checked.
  EXPECT_GT(shown, 0);
}

}  // namespace
