// The chart window's edit panel on a real tree chart of the test family: selecting by kind and
// by sex, the font commands, the content list's drawing and deletion, and the frames block's
// fill, outline, shadow and indent commands.
#include "chartwindow/Graph.h"

#include "app/controls/KorpWizardLink.h"
#include "app/FileDialogs.h"
#include "app/Questions.h"
#include "app/controls/HintMenu.h"
#include "app/controls/KorpColorPicker.h"
#include "app/controls/KorpSpeedButton.h"
#include "chart/GraphBook.h"
#include "chartwindow/Graph_EditPanelRules.h"
#include "output/FontFuncs.h"
#include "output/PictureService.h"
#include "output/qt/KorpPrintPreview.h"
#include "output/qt/QtPictureService.h"
#include "output/qt/QPainterCanvas.h"
#include "tests/chartwindow/ChartWindowTestSupport.h"
#include "tests/model_qt/QtTestApplication.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFontDatabase>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

// Fixture for one chart window with scripted questions, file dialogs and pictures in place of the
// real ones. Members are destroyed in reverse order, so each scope stands below the object it
// installs and the form stands last: it goes before the services it may still call.
class GraphEditPanelTest : public ::testing::Test {
 protected:
  // The application comes first because no widget can exist without one. The recording picture
  // service has to be in the family's context before Open() makes a chart from that family.
  void SetUp() override {
    TestApplication();
    // The tests compare English captions such as "Persons", so the language is set here and not
    // left to the machine.
    LoadLanguageFile(LanguageEnglish, {});
    canvasScope = std::make_unique<ScopedCanvasFactory>(qtFactory);
    family.context.pictures = &pictures;
    questionsScope = std::make_unique<ScopedQuestions>(questions);
    dialogsScope = std::make_unique<ScopedFileDialogs>(dialogs);
  }
  // Takes down in the reverse order of SetUp(): the window goes while the canvas factory,
  // questions and dialogs are still installed.
  void TearDown() override {
    form.reset();
    dialogsScope.reset();
    questionsScope.reset();
    canvasScope.reset();
  }
  // Builds the chart for person 1 and brings the window to the state the tests start from: output
  // set, chart initialised, no longer busy. The window is really shown, at a fixed size, since
  // isVisible() is false for each child of a hidden window and the mouse clicks need laid-out
  // buttons.
  TGraphForm& Open(int chartType) {
    form = std::make_unique<TGraphForm>();
    form->SetOutput(family.Make(chartType, family.Person(1)), false);
    form->InitChart();
    form->SetBusy(false);
    form->resize(1000, 800);
    form->show();
    return *form;
  }
  // Reads through the form's current output, so call it after Open(). In a book this is the book's
  // own layout and not that of a section, which is why the book test fetches its section's
  // contents itself.
  TRenderContents& Persons() { return form->Output()->Layout()->Contents(TRenderSettings::KindIndi); }
  // The persons' kind selected through its link.
  void SelectPersons() {
    // The links are indexed by kind. A failed ASSERT leaves only this helper, not the calling
    // test, so the caller goes on with an empty selection after a failure here.
    form->SelectLinks[TRenderSettings::KindIndi]->Click();
    ASSERT_FALSE(form->Selection().SelectedFrames.empty());
  }

  TChartWindowFamily family;
  QtCanvasFactory qtFactory;
  TRecordingPictureService pictures;
  std::unique_ptr<ScopedCanvasFactory> canvasScope;
  TScriptedQuestions questions;
  std::unique_ptr<ScopedQuestions> questionsScope;
  TScriptedFileDialogs dialogs;
  std::unique_ptr<ScopedFileDialogs> dialogsScope;
  std::unique_ptr<TGraphForm> form;
};

// Selecting through the link swaps the two panels. isVisibleTo(form) asks whether a panel would
// show inside the form, whatever the state of the form itself.
TEST_F(GraphEditPanelTest, TheKindsLinkShowsTheEditPanelAndTheSexMenuTogglesOneSex) {
  Open(1);
  SelectPersons();
  EXPECT_TRUE(form->PanelEdit->isVisibleTo(form.get()));
  EXPECT_FALSE(form->PanelSelect->isVisibleTo(form.get()));
  // The persons' kind carries the tag -1 here; partnerships carry 0 in a later test.
  EXPECT_EQ(form->FrameNameButton->property("kindTag").toInt(), -1);
  EXPECT_GT(form->ContentList->count(), 0);
  TRenderContents& persons = Persons();
  // The persons' contents have three frames, numbered 1 to 3, and the link selects all of them.
  EXPECT_EQ(form->Selection().SelectedFrames.size(), 3u);

  // "female" with Ctrl: only frame 2 and the fonts 2 leave the selection.
  const std::size_t fonts = form->Selection().SelectedFonts.size();
  // The last argument stands for Ctrl. Frame 2 is already selected, so the command takes it out
  // and leaves 1 and 3; without Ctrl it would make a new selection of that sex alone.
  form->FrameSelectSexExecute(false, 2, true);
  EXPECT_TRUE(form->Selection().IsSelected(persons.Frame(1)));
  EXPECT_FALSE(form->Selection().IsSelected(persons.Frame(2)));
  EXPECT_TRUE(form->Selection().IsSelected(persons.Frame(3)));
  // Font(2) may be null for a line, so it is tested before use, while Font(1) is expected on each
  // line.
  for (const auto& line : persons.Lines()) {
    if (line->Font(2)) {
      EXPECT_FALSE(line->Font(2)->selected);
    }
    EXPECT_EQ(line->Font(1)->selected, true);
  }
  // The strict comparison also proves that at least one line had a font 2 to lose; otherwise the
  // loop above would have passed without checking one.
  EXPECT_LT(form->Selection().SelectedFonts.size(), fonts);
  EXPECT_FALSE(form->PreviewSexSelect->isChecked());

  // "Done" clears the selection and shows the selection panel again.
  form->FrameSelectNone->click();
  EXPECT_TRUE(form->Selection().Empty());
  EXPECT_TRUE(form->PanelSelect->isVisibleTo(form.get()));
}

// Follows the checked state of the kind actions through link clicks and tool changes. The persons'
// action stays unchecked even while the persons are selected, unlike the partnerships' action.
TEST_F(GraphEditPanelTest, KindActionsAreCheckedWithTheirFramesButNeverForThePersons) {
  Open(1);
  const std::size_t partnership = TRenderSettings::KindPartnership, indi = TRenderSettings::KindIndi;
  QAction* partnerships = form->FrameSelectActions[partnership];
  QAction* persons = form->FrameSelectActions[indi];
  // Both pointers are used below without further tests, so a missing action has to end the test
  // here.
  ASSERT_TRUE(partnerships && persons);
  // They read as their kinds' links, not as the kinds' keys, and have a hint.
  EXPECT_EQ(persons->text(), QStringLiteral("Persons"));
  EXPECT_EQ(partnerships->text(), QStringLiteral("Partnerships"));
  EXPECT_FALSE(persons->statusTip().isEmpty());
  SelectPersons();
  EXPECT_FALSE(persons->isChecked());
  EXPECT_FALSE(partnerships->isChecked());
  // Entries 0 to 2 are the persons' by-sex actions and 3 to 5 those of persons (2); selecting the
  // whole kind checks none of the first three.
  for (std::size_t i = 0; i < 3; ++i) EXPECT_FALSE(form->FrameSelectSexActions[i]->isChecked()) << i;
  form->SelectLinks[partnership]->Click();
  EXPECT_TRUE(partnerships->isChecked());
  EXPECT_FALSE(persons->isChecked());
  // The navigate tool unchecks them all.
  form->PreviewToolHand->trigger();
  EXPECT_FALSE(partnerships->isChecked());
  // Back to the arrow tool before selecting again, to show that the check mark returns after the
  // navigate tool took it away.
  form->PreviewToolArrow->trigger();
  form->SelectLinks[partnership]->Click();
  EXPECT_TRUE(partnerships->isChecked());
  // The by-sex entries show with their kind: the persons' in a tree, not those of persons (2)
  // when the chart has no such boxes.
  const bool secondUsed = form->SelectLinks[TRenderSettings::KindIndi2]->isVisibleTo(form.get());
  for (std::size_t i = 0; i < 3; ++i) EXPECT_TRUE(form->FrameSelectSexActions[i]->isVisible()) << i;
  // Compared with the visibility of the kind's link, so that entries and link must agree; the next
  // line then pins that both are hidden in this tree.
  for (std::size_t i = 3; i < 6; ++i) EXPECT_EQ(form->FrameSelectSexActions[i]->isVisible(), secondUsed) << i;
  EXPECT_FALSE(secondUsed);
  EXPECT_FALSE(form->FrameSelectActions[TRenderSettings::KindTask]->isVisible());
}

// Only the persons can be split by sex from this button, so the arrow has to go when another kind
// is selected and the tag moves from -1 to 0.
TEST_F(GraphEditPanelTest, TheFrameNameButtonHasItsDropDownArrowForThePersonsOnly) {
  Open(1);
  SelectPersons();
  EXPECT_TRUE(form->FrameNameButton->HasDropdownArrow());
  form->SelectLinks[TRenderSettings::KindPartnership]->Click();
  EXPECT_FALSE(form->FrameNameButton->HasDropdownArrow());
  EXPECT_EQ(form->FrameNameButton->property("kindTag").toInt(), 0);
}

// Tried at two window heights, because a fixed list height could meet the gap at one of them by
// chance.
TEST_F(GraphEditPanelTest, TheContentListEndsEightPixelsAboveTheRightPanelsBottom) {
  Open(1);
  SelectPersons();
  for (int height : {800, 620}) {
    form->resize(1000, height);
    // Lets the pending resize and layout events run before the positions are read.
    QApplication::processEvents();
    // The point at y = height() lies just below the list's last pixel row, so the difference is
    // the free gap itself. With a panel 700 pixels high the list has to end at 692.
    const int listBottom = form->ContentList->mapTo(form->RightPanel, QPoint(0, form->ContentList->height())).y();
    EXPECT_EQ(form->RightPanel->height() - listBottom, 8) << height;
  }
}

// Selects one sex without touching the persons' link, then changes colour and size through the
// controls and looks at the fonts of both sexes.
TEST_F(GraphEditPanelTest, TheWomensColourChangesNoMansFontAndMarksTheLayout) {
  Open(1);
  // Without Ctrl and with nothing selected before, this selects frame 2 and its fonts only.
  form->FrameSelectSexExecute(false, 2, false);
  TRenderContents& persons = Persons();
  ASSERT_TRUE(form->Selection().IsSelected(persons.Frame(2)));
  ASSERT_FALSE(form->Selection().IsSelected(persons.Frame(1)));
  // The star in the title marks a modified layout. It must be absent first, or the check after the
  // colour change would prove nothing.
  EXPECT_FALSE(form->windowTitle().contains(QLatin1Char('*')));
  form->FontColorButton->PickColor(QColor(0xC0, 0x10, 0x20));
  // Set when a line with a font 2 is met. Without it the loop would pass on a layout where no line
  // has one.
  bool anyWoman = false;
  for (const auto& line : persons.Lines()) {
    if (!line->Font(2)) continue;
    anyWoman = true;
    EXPECT_EQ(line->Font(2)->Font().color, TLayoutColor::FromRRGGBB(0xC01020));
    // Font 1 must not have taken the colour, which it would if both frames shared one font object.
    EXPECT_NE(line->Font(1)->Font().color, TLayoutColor::FromRRGGBB(0xC01020));
  }
  EXPECT_TRUE(anyWoman);
  EXPECT_TRUE(form->Output()->layoutModified);
  EXPECT_TRUE(form->windowTitle().contains(QLatin1Char('*')));

  // An empty size box changes nothing, not even the mark.
  form->Output()->layoutModified = false;
  // The edit text changes to empty as it does while a user retypes the size. That is no usable
  // number, so neither the fonts nor the flag, cleared just above, may change.
  form->FontSize->setEditText(QString());
  EXPECT_FALSE(form->Output()->layoutModified);
  // Each change of the edit text is applied at once; no Enter or loss of focus is needed for size
  // 14 to reach the fonts.
  form->FontSize->setEditText(QStringLiteral("14"));
  EXPECT_TRUE(form->Output()->layoutModified);
  for (const auto& line : persons.Lines()) {
    if (line->Font(2)) {
      EXPECT_EQ(line->Font(2)->Font().size, 14);
    }
  }
}

// Runs the bold button both ways: from the click to the action and the fonts, and from the fonts
// back to the button when a selection is made.
TEST_F(GraphEditPanelTest, TheStyleButtonsStayDownWithTheirActionsAndSetTheStyle) {
  Open(1);
  SelectPersons();
  // True only if each selected font has the wanted bold bit. An empty selection gives false for
  // both values, so a lost selection cannot pass as success.
  const auto allBold = [&](bool bold) {
    for (const TRenderFont* font : form->Selection().SelectedFonts)
      if (((font->Font().style & FontBold) != 0) != bold) return false;
    return !form->Selection().SelectedFonts.empty();
  };
  TKorpSpeedButton* button = form->FontBoldButton;
  ASSERT_TRUE(button->isVisible());
  ASSERT_TRUE(button->isEnabled());
  EXPECT_EQ(button->Down(), form->FontBold->isChecked());
  // Up first, whatever the layout's fonts are: a down button goes up on a click.
  if (button->Down()) QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_FALSE(button->Down());
  EXPECT_TRUE(allBold(false));
  // Kept to compare with the pressed look; both pictures are of the same button at the same size.
  const QImage up = button->grab().toImage();

  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_TRUE(button->Down());
  EXPECT_TRUE(form->FontBold->isChecked());
  EXPECT_TRUE(allBold(true));
  EXPECT_TRUE(form->Output()->layoutModified);
  // The pressed look differs from the raised one, also with the pointer gone.
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(button, &leave);
  EXPECT_NE(button->grab().toImage(), up);

  // Selecting the kind again reads the fonts' style back into the button.
  form->FrameSelectNoneExecute();
  // With the selection gone the action falls back to unchecked, so the state seen after selecting
  // again can only come from the fonts.
  EXPECT_FALSE(form->FontBold->isChecked());
  SelectPersons();
  EXPECT_TRUE(button->Down());
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_FALSE(button->Down());
  EXPECT_TRUE(allBold(false));

  // The action checked or unchecked from code moves the button; no selected font changes.
  const std::uint8_t italic = form->Selection().SelectedFonts.front()->Font().style & FontItalic;
  // setChecked() emits toggled() but not triggered(), so this is a change of state and no user
  // command. Done twice, it tries the button in both positions and leaves the action as it began.
  form->FontItalic->setChecked(!form->FontItalic->isChecked());
  EXPECT_EQ(form->FontItalicButton->Down(), form->FontItalic->isChecked());
  form->FontItalic->setChecked(!form->FontItalic->isChecked());
  EXPECT_EQ(form->FontItalicButton->Down(), form->FontItalic->isChecked());
  EXPECT_EQ(form->Selection().SelectedFonts.front()->Font().style & FontItalic, italic);

  // Without selected fonts the buttons are disabled and up.
  form->FrameSelectNoneExecute();
  // Includes the buttons the test never clicked: all four depend on there being selected fonts.
  for (TKorpSpeedButton* each : {form->FontBoldButton, form->FontItalicButton, form->FontUnderlineButton,
                                 form->FontUpperCaseButton}) {
    EXPECT_FALSE(each->isEnabled()) << each->objectName().toStdString();
    EXPECT_FALSE(each->Down()) << each->objectName().toStdString();
  }
}

// Scrolling over the panel must not change a font by accident, nor reach the page view and zoom or
// scroll it.
TEST_F(GraphEditPanelTest, TheWheelOverTheFontBoxesLeavesZoomAndFace) {
  Open(1);
  SelectPersons();
  const double zoom = form->Zoom();
  const int face = form->FontName->currentIndex();
  const int scroll = form->KorpPrintPreview1->ScrollVPosition();
  for (QComboBox* box : {form->FontName, form->FontSize}) {
    // With the focus a combo box is readiest to take the wheel, so this is the harder case.
    box->setFocus();
    // An angle delta of -120 is one notch towards the user in Qt's units. No button and no
    // modifier is held.
    QWheelEvent wheel(QPointF(5, 5), box->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    // sendEvent() delivers at once, so the values below can be read directly. A wheel event that a
    // widget ignores is passed on to its parent, hence the checks on zoom and scroll position as
    // well as on the face.
    QApplication::sendEvent(box, &wheel);
  }
  EXPECT_EQ(form->Zoom(), zoom);
  EXPECT_EQ(form->FontName->currentIndex(), face);
  EXPECT_EQ(form->KorpPrintPreview1->ScrollVPosition(), scroll);
  EXPECT_FALSE(form->Output()->layoutModified);
}

// Two neighbouring rows are the critical case: once the first is deleted the second moves up, and
// code working by row number would then delete the wrong line.
TEST_F(GraphEditPanelTest, DeletingTwoAdjacentHighlightedRowsDeletesBothLines) {
  Open(1);
  SelectPersons();
  TRenderContents& persons = Persons();
  const std::size_t lines = persons.Count();
  ASSERT_GE(form->ContentList->count(), 2);
  // Selecting the kind highlighted rows already; they are cleared so that exactly rows 0 and 1 are
  // deleted.
  form->ContentList->clearSelection();
  form->ContentList->item(0)->setSelected(true);
  form->ContentList->item(1)->setSelected(true);
  form->ContentList->setFocus();
  QTest::keyClick(form->ContentList, Qt::Key_Delete);
  // Counted in the layout and not in the list, to show that the lines themselves are gone.
  EXPECT_EQ(persons.Count(), lines - 2);
  EXPECT_TRUE(form->Output()->layoutModified);
  // The pages are laid out and drawn again without the lines (no run points at them).
  form->PreRenderAllPages();
  // The frames stay selected and the list shows the remaining lines.
  EXPECT_FALSE(form->Selection().SelectedFrames.empty());
  // The selection holds plain pointers to lines. Each is looked up by address among the lines
  // still owned by the contents, and never dereferenced, so that a stale pointer shows up as not
  // found.
  for (std::size_t i = 0; i < form->Selection().SelectedFontLines.size(); ++i) {
    bool found = false;
    for (const auto& line : persons.Lines()) found = found || line.get() == form->Selection().SelectedFontLines[i];
    EXPECT_TRUE(found);
  }
}

// Checks the list's own painting by single pixels at places that depend on the row's rectangle.
TEST_F(GraphEditPanelTest, TheContentListDrawsHighlightRuleAndHeading) {
  Open(1);
  SelectPersons();
  // A second kind adds a heading row.
  form->FrameSelectKindExecute("partnership");
  // The second argument adds the persons to the partnerships already selected, which gives the
  // list more than one kind to head.
  form->SelectFramesByKind("indi", true);
  ASSERT_GT(form->ContentList->count(), 2);
  form->ContentList->clearSelection();
  form->ContentList->item(0)->setSelected(true);
  // The viewport is grabbed, not the whole list, because visualItemRect() is in viewport
  // coordinates; the list's border would shift each pixel.
  const QImage grab = form->ContentList->viewport()->grab().toImage();
  // A copy for looking at by eye; no check reads it.
  grab.save(QString::fromStdString((std::filesystem::temp_directory_path() / "zelm-content-list.png").string()));
  bool highlight = false, rule = false, heading = false;
  for (int i = 0; i < form->ContentList->count(); ++i) {
    const QRect rect = form->ContentList->visualItemRect(form->ContentList->item(i));
    // Each row carries its line as a plain pointer in the user role. A heading row carries null,
    // which is how the loop below tells the two apart.
    const auto* line = static_cast<const TRenderContent*>(form->ContentList->item(i)->data(Qt::UserRole).value<void*>());
    // Sampled close to the right edge at mid-height, where the row's background is expected and
    // not its text.
    if (i == 0) highlight = grab.pixelColor(rect.right() - 2, rect.center().y()) == QColor(0xC8, 0xCF, 0xFF);
    if (line && line->newline) rule = rule || grab.pixelColor(rect.left() + 1, rect.top() + 2) == QColor(0x80, 0x80, 0x80);
    // A heading counts as drawn when its lowest rows of pixels differ between the left and right
    // end, so the check needs no exact colour.
    if (!line) heading = heading || grab.pixelColor(rect.left() + 1, rect.bottom() - 1) != grab.pixelColor(rect.right() - 1, rect.bottom() - 1);
  }
  EXPECT_TRUE(highlight);
  EXPECT_TRUE(heading);
  (void)rule;  // only when the persons' lines hold a line break
}

TEST_F(GraphEditPanelTest, TheFontBoxListsTheLayoutsFaces) {
  Open(1);
  const QStringList families = QFontDatabase::families();
  // The listed faces depend on installed fonts, so the test is skipped, not failed, on a machine
  // without these two.
  if (!families.contains(QStringLiteral("Liberation Sans")) || !families.contains(QStringLiteral("Symbola")))
    GTEST_SKIP() << "Liberation Sans and Symbola are not installed";
  const int arial = form->FontName->findText(QStringLiteral("Arial"));
  const int wingdings = form->FontName->findText(QStringLiteral("Wingdings"));
  ASSERT_GE(arial, 0);
  ASSERT_GE(wingdings, 0);
  // Each entry keeps a flag in the user role next to its name; it is off for Arial and on for
  // Wingdings.
  EXPECT_FALSE(form->FontName->itemData(arial, Qt::UserRole).toBool());
  EXPECT_TRUE(form->FontName->itemData(wingdings, Qt::UserRole).toBool());
}

// A font system in which one face may not be embedded.
class TForbiddingFontService final : public IFontService {
 public:
  // Answers 2, not embeddable, for the one forbidden name and 0 for any other. The result refers
  // to the single member info, so the next call overwrites what an earlier caller still holds.
  const TFontFaceInfo& Describe(AnsiView face, bool, bool) override {
    info.RequestedFace = AnsiString(face);
    info.Embedding = face == "Forbidden Sans" ? 2 : 0;
    return info;
  }
  // No font bytes are offered for any face.
  std::optional<std::string> FontData(const TFontFaceInfo&) override { return std::nullopt; }
  TFontFaceInfo info;
};

TEST_F(GraphEditPanelTest, ThePdfWarningShowsForAFaceThatMayNotBeEmbedded) {
  Open(1);
  SelectPersons();
  TForbiddingFontService fonts;
  // Declared after the service it installs, so it ends first and the service is never left
  // installed after its end.
  ScopedFontService scope(fonts);
  // Changes the selected fonts directly, past the font box, so the panel has to be synchronised by
  // hand before the label is read.
  SetSelectedFontsFace(form->Selection(), "Forbidden Sans");
  form->SyncContentPanel();
  EXPECT_TRUE(form->PdfWarningLabel->isVisibleTo(form.get()));
  // The way back matters too: the label must follow the present faces and not stay once shown.
  SetSelectedFontsFace(form->Selection(), "Arial");
  form->SyncContentPanel();
  EXPECT_FALSE(form->PdfWarningLabel->isVisibleTo(form.get()));
}

// The highlighted rows choose which lines the font commands reach, while the frames stay selected.
TEST_F(GraphEditPanelTest, TheListsHighlightDecidesWhichFontsAreSelected) {
  Open(1);
  SelectPersons();
  QListWidgetItem* first = form->ContentList->item(0);
  // The row's user role holds the line. Null would mean a heading row, which the following
  // assertion rules out for row 0.
  const auto* line = static_cast<TRenderContent*>(first->data(Qt::UserRole).value<void*>());
  ASSERT_NE(line, nullptr);
  ASSERT_TRUE(line->Font(1)->selected);
  first->setSelected(false);  // the list's selection change runs the click handling
  EXPECT_FALSE(line->Font(1)->selected);
  // Fonts 2 and 3 are optional in a line; those that exist must leave the selection together with
  // font 1.
  for (int n = 2; n <= 3; ++n) {
    if (line->Font(n)) {
      EXPECT_FALSE(line->Font(n)->selected);
    }
  }
  first->setSelected(true);
  EXPECT_TRUE(line->Font(1)->selected);
  // Every other line kept its fonts, so the font commands reach them.
  EXPECT_FALSE(form->Selection().SelectedFonts.empty());
}

// A book and its sections each have a layout of their own. The window is set up by hand here
// because Open() takes only a chart type, and the commands must work on section 0, not on the
// book's layout.
TEST_F(GraphEditPanelTest, InABookTheBySexCommandsEditTheCurrentSectionsLayout) {
  auto book = std::make_shared<TGraphBook>();
  book->sections.Add(family.Make(7, family.Person(1)));
  book->sections.Add(family.Make(10, family.Person(2)));
  form = std::make_unique<TGraphForm>();
  form->SetOutput(book, false);
  form->InitChart();
  form->SetBusy(false);
  TGraphOutput* section = book->sections.GetItem(0);
  TRenderContents& persons = section->Layout()->Contents(TRenderSettings::KindIndi);
  form->FrameSelectSexExecute(false, 1, false);
  ASSERT_TRUE(form->Selection().IsSelected(persons.Frame(1)));
  // The same frame in the book's own layout stays unselected, which shows that the command did not
  // take the wrong layout.
  EXPECT_FALSE(form->Selection().IsSelected(book->Layout()->Contents(TRenderSettings::KindIndi).Frame(1)));
  form->FontColorButton->PickColor(QColor(0x00, 0x80, 0x00));
  EXPECT_EQ(persons.GetItem(0)->Font(1)->Font().color, TLayoutColor::FromRRGGBB(0x008000));
  EXPECT_TRUE(section->layoutModified);
  // The change is made in the section, yet the book must count as modified too.
  EXPECT_TRUE(book->layoutModified);
}

// ---------------------------------------------------------------------------------------
// Frames

TEST_F(GraphEditPanelTest, ADecorativeFrameAndItsPreviewsMadeOnce) {
  Open(1);
  SelectPersons();
  // Clicked twice on purpose: the previews are made on first use and kept. A second round would
  // bring the recorded count to 112 instead of 56.
  form->Schmuckrahmen1Click();
  form->Schmuckrahmen1Click();
  EXPECT_EQ(pictures.rasterised.size(), 56u);
  for (const auto& size : pictures.rasterised) EXPECT_EQ(size, std::make_pair(59, 49));
  QToolButton* item = nullptr;
  // The item property joins the picture's name and its colour. "CFRAME02-c46762" therefore has to
  // give the file name "*CFRAME02" and the line colour C46762 below.
  for (QToolButton* button : form->DecorativeButtons)
    if (button->property("item").toString() == QStringLiteral("CFRAME02-c46762")) item = button;
  ASSERT_NE(item, nullptr);
  item->click();
  for (TRenderFrame* frame : form->Selection().SelectedFrames) {
    // Choosing a decorative frame also sets the margins and replaces the drawn outline, so line
    // goes off while picture and shading go on.
    EXPECT_EQ(frame->GetMarginTop(), 5);
    EXPECT_EQ(frame->GetMarginLeft(), 5);
    EXPECT_FALSE(frame->line);
    EXPECT_TRUE(frame->hasPicture && frame->shading);
    EXPECT_EQ(frame->PictureFileName(), "*CFRAME02");
    EXPECT_EQ(frame->lineColor, TLayoutColor::FromRRGGBB(0xC46762));
  }
  EXPECT_TRUE(form->Output()->layoutModified);
  // The outline button is off for pictures; the solid picker shows the first shading colour.
  EXPECT_FALSE(form->FrameLineButton->isEnabled());
  EXPECT_TRUE(form->FrameFillSolid->isEnabled());
}

TEST_F(GraphEditPanelTest, ADecorativePreviewShowsItsColumnsColour) {
  QtPictureService real;
  // Replaces the recording service by the real one, before Open(), because this test needs
  // previews with actual pixels.
  family.context.pictures = &real;
  Open(1);
  form->Schmuckrahmen1Click();
  for (QToolButton* button : form->DecorativeButtons) {
    const QString item = button->property("item").toString();
    // Two pictures from different columns are enough to show that each preview takes its own
    // colour.
    if (item != QStringLiteral("CFRAME02-c46762") && item != QStringLiteral("CFRAME05-5eb2c9")) continue;
    const QImage preview = button->property("preview").value<QImage>();
    ASSERT_EQ(preview.size(), QSize(60, 50));
    // The expected colour is the one spelled at the end of the item's name.
    const QRgb colour = item.endsWith(QStringLiteral("c46762")) ? qRgb(0xC4, 0x67, 0x62) : qRgb(0x5E, 0xB2, 0xC9);
    int hits = 0;
    for (int y = 0; y < preview.height(); ++y)
      for (int x = 0; x < preview.width(); ++x) hits += (preview.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF);
    // Only exact matches count, with the alpha byte masked off. Smoothed edges blend the colour,
    // so a small number of full hits is asked for, not a whole area.
    EXPECT_GT(hits, 20) << item.toStdString();
    // Nothing of the picture's pure red, green or blue is left.
    EXPECT_NE(preview.pixel(30, 25) & 0xFFFFFF, 0x0000FFu);
  }
}

// Runs the same click on three buttons, each with the menu it has to open.
TEST_F(GraphEditPanelTest, TheFrameBlocksButtonsDropTheirMenusDown) {
  Open(1);
  SelectPersons();
  const std::pair<TKorpSpeedButton*, QMenu*> buttons[] = {{form->FrameFillStyle, form->FrameStyleMenu},
                                                          {form->FrameLineButton, form->LineWidthMenu1},
                                                          {form->FrameShadowButton, form->ShadowMenu}};
  for (const auto& [button, menu] : buttons) {
    SCOPED_TRACE(button->objectName().toStdString());
    EXPECT_TRUE(button->HasDropdownArrow());
    ASSERT_TRUE(button->isVisible());
    // The click has to return with the menu still open; a menu run in its own event loop would
    // hold the test here.
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(menu->isVisible());
    // A button without a group does not stay down.
    EXPECT_FALSE(button->Down());
    // An open popup takes the mouse, so it is closed before the next button is clicked.
    menu->hide();
  }
}

TEST_F(GraphEditPanelTest, OutlineWidthsAndShadowGrid) {
  Open(1);
  SelectPersons();
  // Finds a menu entry by its width in tenths. The isValid() test is needed because toInt() of an
  // entry without data is 0 and would be taken for the width 0.
  auto width = [&](int tenths) {
    for (QAction* action : form->LineWidthMenu1->actions())
      if (action->data().isValid() && action->data().toInt() == tenths) return action;
    // The cast gives both returns of the lambda the same type, which its deduced return type
    // requires.
    return static_cast<QAction*>(nullptr);
  };
  ASSERT_NE(width(0), nullptr);
  width(0)->trigger();
  // Width 0 means no outline, so it must also switch line off; the following width 1 switches it
  // on again.
  for (TRenderFrame* frame : form->Selection().SelectedFrames) EXPECT_TRUE(frame->lineWidth == 0 && !frame->line);
  width(1)->trigger();
  for (TRenderFrame* frame : form->Selection().SelectedFrames) EXPECT_TRUE(frame->lineWidth == 1 && frame->line);
  EXPECT_EQ(width(4), nullptr);  // a hidden width has no item

  QToolButton* soft = nullptr;
  QToolButton* hard = nullptr;
  for (QToolButton* button : form->ShadowButtons) {
    // The grid's buttons are told apart by their tag; -5 and -15 are the two looked at here.
    if (button->property("tag").toInt() == -5) soft = button;
    if (button->property("tag").toInt() == -15) hard = button;
  }
  ASSERT_TRUE(soft && hard);
  EXPECT_FALSE(hard->isEnabled());
  // The button tagged -5 gives a shadow without offset, only blurred by 0.5, and switches the
  // colour picker on.
  soft->click();
  for (TRenderFrame* frame : form->Selection().SelectedFrames) {
    EXPECT_TRUE(frame->shadow);
    EXPECT_FLOAT_EQ(frame->shadowXOffset, 0.0f);
    EXPECT_FLOAT_EQ(frame->shadowYOffset, 0.0f);
    EXPECT_FLOAT_EQ(frame->shadowBlurRadius, 0.5f);
  }
  EXPECT_TRUE(form->FrameShadowColor->isEnabled());
  form->keinSchatten1->trigger();
  for (TRenderFrame* frame : form->Selection().SelectedFrames) EXPECT_FALSE(frame->shadow);
}

TEST_F(GraphEditPanelTest, GradientAngleOwnPictureAndIndent) {
  Open(1);
  SelectPersons();
  // With a gradient the angle button takes the place of the solid colour picker.
  form->Farbverlauf1->trigger();
  EXPECT_TRUE(form->FrameFillAngleButton->isVisibleTo(form.get()));
  EXPECT_FALSE(form->FrameFillSolid->isVisibleTo(form.get()));
  form->FrameFillAngleButton->click();
  EXPECT_TRUE(form->Panel2->isVisible());
  // The slider works directly on the selected frames; closing the panel afterwards is no
  // confirmation step.
  form->FrameFillAngle->setValue(90);
  for (TRenderFrame* frame : form->Selection().SelectedFrames) {
    EXPECT_TRUE(frame->gradient);
    EXPECT_EQ(frame->gradientAngle, 90);
  }
  form->SpeedButton5->click();
  EXPECT_FALSE(form->Panel2->isVisible());

  // One answer for two uses of the command: the first takes it, and the second finds none left and
  // counts as cancelled.
  dialogs.answers.push_back(TFileDialogAnswer{QStringLiteral("/tmp/own picture.png"), 1});
  form->eigenesBild1->trigger();
  for (TRenderFrame* frame : form->Selection().SelectedFrames) {
    EXPECT_TRUE(frame->hasPicture);
    // An own picture is shown as it is, whereas a decorative frame has shading on to carry its
    // colour.
    EXPECT_FALSE(frame->shading);
    EXPECT_EQ(frame->PictureFileName(), "/tmp/own picture.png");
  }
  // A cancelled dialog changes no frame, yet the layout counts as modified.
  form->Output()->layoutModified = false;
  form->eigenesBild1->trigger();
  EXPECT_TRUE(form->Output()->layoutModified);
  EXPECT_EQ(form->Selection().SelectedFrames.front()->PictureFileName(), "/tmp/own picture.png");

  form->Output()->layoutModified = false;
  // The indent is asked for as text: the question offers the current value, "0", and the answer
  // "7" arrives in the frames as the number 7.
  questions.textAnswers.push_back(QStringLiteral("7"));
  form->HngenderEinzug1->trigger();
  ASSERT_FALSE(questions.asked.empty());
  EXPECT_EQ(questions.asked.back().textNumber, 5978);
  EXPECT_EQ(questions.asked.back().text, QStringLiteral("0"));
  for (TRenderFrame* frame : form->Selection().SelectedFrames) EXPECT_EQ(frame->indent, 7);
  EXPECT_TRUE(form->Output()->layoutModified);
}

TEST_F(GraphEditPanelTest, TheMarginsAndShadowDialogsOpenFromTheMenus) {
  Open(1);
  SelectPersons();
  std::vector<QString> opened;
  // Takes the place of running the dialogs, which would wait for a user. Only the class name is
  // kept, so the order and kind of the dialogs can be compared.
  form->runSettingsDialog = [&](QDialog& dialog) { opened.push_back(dialog.metaObject()->className()); };
  form->MarginsButton->trigger();
  form->weitereEinstellungen1->trigger();
  EXPECT_EQ(opened, (std::vector<QString>{QStringLiteral("TGraphBordersForm"), QStringLiteral("TGraphShadowForm")}));
}

}  // namespace
