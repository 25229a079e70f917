// The chart window's tool bar look: pictures on every action, the captions shown or hidden as
// the preferences ask, and the face box with the installed TrueType faces.
#include "chartwindow/Graph.h"

#include "app/Setup.h"
#include "app/SetupForm.h"
#include "app/controls/KorpSpeedButton.h"
#include "app/controls/KorpWizardLink.h"
#include "chartwindow/ChartFontNames.h"
#include "model/Language.h"
#include "output/qt/KorpPrintPreview.h"
#include "output/qt/QPainterCanvas.h"
#include "tests/chartwindow/ChartWindowTestSupport.h"
#include "tests/model_qt/QtTestApplication.h"

#include <QAction>
#include <QComboBox>
#include <QImage>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <fstream>
#include <set>

namespace {

// A picture that is not all one colour.
bool HasDrawing(const QIcon& icon, int size) {
  // An icon without a picture gives an image of size zero; the loops then add nothing and the
  // result is false.
  const QImage image = icon.pixmap(size, size).toImage();
  std::set<QRgb> colours;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) colours.insert(image.pixel(x, y));
  // One flat shape on a plain ground has two colours and does not count; at least three are
  // needed.
  return colours.size() > 2;
}

// A fontconfig file over the given folders.
std::filesystem::path FontConfig(const std::vector<std::filesystem::path>& folders) {
  const auto folder = std::filesystem::temp_directory_path() / "zelm-chart-faces";
  std::filesystem::create_directories(folder);
  const auto file = folder / "fonts.conf";
  std::ofstream out(file);
  out << "<?xml version=\"1.0\"?>\n<fontconfig>\n";
  for (const auto& dir : folders) out << "  <dir>" << dir.string() << "</dir>\n";
  // A cache folder of its own keeps the scan of these fonts apart from the user's font cache. The
  // stream is closed on return, so the caller gets the path of a finished file.
  out << "  <cachedir>" << (folder / "cache").string() << "</cachedir>\n</fontconfig>\n";
  return file;
}

// Opens a chart window over the test family. Tests that change preferences create the setup form
// first, alter its Settings or the screen facts, and call PostLanguageChange to make the open
// window take them up.
class GraphToolbarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestApplication();
    canvasScope = std::make_unique<ScopedCanvasFactory>(qtFactory);
  }
  void TearDown() override {
    form.reset();
    setup.reset();
    // Removes a screen override that a test has left set, so the next test starts with the real
    // screen.
    SetScreenFactsOverride(nullptr);
    canvasScope.reset();
  }
  TGraphForm& Open() {
    form = std::make_unique<TGraphForm>();
    // Fixes the scale at 96 pixels per inch, about 3.78 per millimetre, whatever screen the test
    // runs on.
    form->KorpPrintPreview1->SetPixelsPerMM(96 / 25.4, 96 / 25.4);
    form->SetOutput(family.Make(1, family.Person(1)), false);
    form->InitChart();
    form->SetBusy(false);
    return *form;
  }
  QtCanvasFactory qtFactory;
  std::unique_ptr<ScopedCanvasFactory> canvasScope;
  TChartWindowFamily family;
  std::unique_ptr<TSetupForm> setup;
  std::unique_ptr<TGraphForm> form;
};

TEST_F(GraphToolbarTest, EveryToolHasAPictureAndEveryKindLinkOne) {
  Open();
  for (QAction* action : {form->PreviewToolArrow, form->PreviewToolHand, form->PreviewZoomIn, form->PreviewZoomOut,
                          form->PreviewZoomFit, form->PreviewShowBorders, form->PreviewPrint, form->SaveToWord,
                          form->SaveToPDF, form->SaveToDisk}) {
    SCOPED_TRACE(action->objectName().toStdString());
    // Both sizes are checked, since an icon can hold a separate picture for each.
    EXPECT_TRUE(HasDrawing(action->icon(), 16));
    EXPECT_TRUE(HasDrawing(action->icon(), 24));
    EXPECT_FALSE(action->toolTip().isEmpty());
  }
  EXPECT_TRUE(HasDrawing(form->ToolButton1->icon(), 16));
  for (TKorpWizardLink* link : form->SelectLinks) {
    // The link is dereferenced right below, so an empty entry has to end the test here.
    ASSERT_TRUE(link);
    EXPECT_TRUE(HasDrawing(QIcon(QPixmap::fromImage(link->Glyph())), 16)) << link->objectName().toStdString();
    EXPECT_EQ(link->Glyph().size(), QSize(16, 16));
  }
  // The frame-name button shows the picture of the selected kind's link.
  form->SelectFramesByKind("indi", false);
  // QImage compares the format as well as the pixels, so both sides are brought to ARGB32 before
  // they are compared.
  const QImage shown = form->FrameNameButton->Glyph().convertToFormat(QImage::Format_ARGB32);
  EXPECT_EQ(shown, TGraphForm::KindIcon(TRenderSettings::KindIndi).pixmap(16, 16).toImage().convertToFormat(
                       QImage::Format_ARGB32));
  EXPECT_EQ(shown, form->SelectLinks[TRenderSettings::KindIndi]->Glyph().convertToFormat(QImage::Format_ARGB32));
  // The pictures differ from one another.
  const QImage in = form->PreviewZoomIn->icon().pixmap(16, 16).toImage();
  const QImage out = form->PreviewZoomOut->icon().pixmap(16, 16).toImage();
  EXPECT_NE(in, out);
}

TEST_F(GraphToolbarTest, TheToolBarIsTransparentUnlessBackgroundsUseTheSystemColour) {
  // The window is not given the setup form; it has to exist before the window opens so that its
  // settings can be found.
  setup = std::make_unique<TSetupForm>();
  TScreenFacts screen;
  screen.width = 1920;
  screen.colorDepth = 32;
  SetScreenFactsOverride(&screen);
  Open();
  form->resize(1039, 806);
  form->show();
  // The first and last pass use the same value, so the change is tested in both directions on one
  // window.
  for (bool system : {false, true, false}) {
    SCOPED_TRACE(system);
    setup->Settings.ForceWinColorBackground = system;
    form->PostLanguageChange();
    EXPECT_EQ(form->ToolBar1->property("transparent").toBool(), !system);
    // Paints the whole window in this state; the picture itself is not compared.
    form->grab();
  }
}

TEST_F(GraphToolbarTest, CaptionsFollowThePreferencesAndTheScreenWidth) {
  setup = std::make_unique<TSetupForm>();
  struct Case {
    bool setting;
    int screenWidth;
    Qt::ToolButtonStyle style;
  };
  // Captions need both the preference and a wide enough screen: at 1920 the preference decides,
  // while at 800 they stay off although it is on.
  const Case cases[] = {{true, 1920, Qt::ToolButtonTextUnderIcon},
                        {false, 1920, Qt::ToolButtonIconOnly},
                        {true, 800, Qt::ToolButtonIconOnly}};
  Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screenWidth);
    setup->Settings.ShowIconCaptions = c.setting;
    TScreenFacts screen;
    screen.width = c.screenWidth;
    // The override takes the address of a local of this pass, so it is withdrawn at the end of the
    // pass, before the local goes away.
    SetScreenFactsOverride(&screen);
    // Preferences changed: the language-change message reaches every window.
    form->PostLanguageChange();
    EXPECT_EQ(form->ToolBar1->toolButtonStyle(), c.style);
    EXPECT_EQ(form->ToolButton1->toolButtonStyle(), c.style);
    // At its design width the whole bar fits, the layout button included.
    form->resize(1039, 806);
    // The bar is sized anew after the style change, so the hint is measured with the current
    // captions.
    form->ToolBar1->adjustSize();
    EXPECT_LE(form->ToolBar1->sizeHint().width(), 1039);
    // So in German, whose captions are longer.
    LoadLanguageFile(LanguageGerman, {});
    form->PostLanguageChange();
    form->ToolBar1->adjustSize();
    EXPECT_LE(form->ToolBar1->sizeHint().width(), 1039);
    // English is restored within the pass, as the next case and the window opened below expect it.
    LoadLanguageFile(LanguageEnglish, {});
    form->PostLanguageChange();
    // A window opened afterwards starts so too.
    TGraphForm later;
    EXPECT_EQ(later.ToolBar1->toolButtonStyle(), c.style);
    SetScreenFactsOverride(nullptr);
  }
}

TEST_F(GraphToolbarTest, TheFaceBoxListsTrueTypeFacesOnceEachSorted) {
  const std::filesystem::path liberation = "/usr/share/fonts/truetype/liberation2";
  // The count of Liberation Sans rows below needs these fonts, so the test is skipped on a machine
  // without them.
  if (!std::filesystem::exists(liberation)) GTEST_SKIP() << "no Liberation fonts";
  const std::filesystem::path fixtures = std::filesystem::path(ZELM_SOURCE_DIR) / "tests/output/fonts";
  // The last two folders bring in faces that must be left out; they are only useful together with
  // the checks for their names below.
  const std::filesystem::path config = FontConfig({liberation, fixtures, "/usr/share/fonts/opentype/urw-base35"});
  const std::vector<TChartFontFace> faces = ChartFontFaces(config);
  int liberationSans = 0;
  for (const TChartFontFace& face : faces) {
    // Counts exact matches only, so a related family with a longer name is not added.
    liberationSans += face.name == "Liberation Sans" ? 1 : 0;
    // The CFF and bitmap faces cannot go into a PDF as TrueType: they are not offered.
    EXPECT_EQ(face.name.find("Nimbus"), std::string::npos) << face.name;
    EXPECT_NE(face.name, "FixtureCFF");
    EXPECT_NE(face.name, "FixtureBitmap");
  }
  // Regular, bold and italic files: one row.
  EXPECT_EQ(liberationSans, 1);
  // Comparing neighbours is enough to prove the order. Names that differ only in case compare as 0
  // and pass; repeated rows are caught further down. An empty or single-entry list skips the loop.
  for (std::size_t i = 1; i < faces.size(); ++i)
    EXPECT_LE(QString::fromStdString(faces[i - 1].name).compare(QString::fromStdString(faces[i].name),
                                                               Qt::CaseInsensitive),
              0);

  // The window's box shows each of them once (beside the names layouts use for them), a
  // symbol face marked as one.
  TGraphForm::fontConfigFile = config;
  Open();
  // The path is a static shared by all chart windows. It is needed only while this one opens, and
  // is cleared at once so that later windows do not list the test's fonts.
  TGraphForm::fontConfigFile.clear();
  ASSERT_TRUE(form->FontName);
  // The box may hold more rows than there are faces, because of the extra layout names, so the
  // count is only a lower bound.
  EXPECT_GE(form->FontName->count(), int(faces.size()));
  for (const TChartFontFace& face : faces) {
    const QString name = QString::fromStdString(face.name);
    int rows = 0;
    for (int i = 0; i < form->FontName->count(); ++i) rows += form->FontName->itemText(i) == name ? 1 : 0;
    // Counting every row finds duplicates, which findText below would miss because it stops at the
    // first match.
    EXPECT_EQ(rows, 1) << face.name;
    const int row = form->FontName->findText(name);
    ASSERT_GE(row, 0) << face.name;
    // The row's data is a flag: false for character set 0 and true for any other, which marks a
    // symbol face.
    EXPECT_EQ(form->FontName->itemData(row).toBool(), face.charSet != 0) << face.name;
  }
}

}  // namespace
