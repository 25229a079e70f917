// The chart window's layout menu, applying a layout, saving it and the layout manager, on real
// charts of the test family with a layouts folder of their own.
#include "chartwindow/Graph.h"

#include "app/Questions.h"
#include "app/controls/HintMenu.h"
#include "chart/LayoutLibrary.h"
#include "chartwindow/Layouts.h"
#include "output/qt/KorpPrintPreview.h"
#include "output/qt/QPainterCanvas.h"
#include "tests/chartwindow/ChartWindowTestSupport.h"
#include "tests/model_qt/QtTestApplication.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Drives a real chart window through its layout commands and checks the outcome in three places:
// the layout files on disk, the menu entries, and the output's layout name and modified mark.
// Tests put files in a private folder first and then build a window on a chart whose context
// points at that folder. Questions are answered from queues that a test must fill before the call
// that asks. The save dialog blocks its caller, so a timer armed beforehand operates it from
// inside the dialog's event loop.
class GraphLayoutsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestApplication();
    LoadLanguageFile(LanguageEnglish, {});
    canvasScope = std::make_unique<ScopedCanvasFactory>(qtFactory);
    // The process id keeps test runs that go on at the same time apart, and the removal below
    // clears leftovers of an earlier process that had the same id.
    folder = fs::temp_directory_path() / ("zelm-layouts-test-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    family.context.layoutsFolder = folder;
    questionsScope = std::make_unique<ScopedQuestions>(questions);
  }
  void TearDown() override {
    // The window goes first, while the scripted questions and the canvas factory are still
    // installed. After the closing test the pointer is already null and this does nothing.
    form.reset();
    questionsScope.reset();
    canvasScope.reset();
    fs::remove_all(folder);
  }
  // A second call replaces the window, so menu actions and references taken from the earlier one
  // must not be used afterwards.
  TGraphForm& Open(int chartType) {
    form = std::make_unique<TGraphForm>();
    form->SetOutput(family.Make(chartType, family.Person(1)), false);
    form->InitChart();
    form->SetBusy(false);
    return *form;
  }
  // A layout file of the chart type, saved from the standard layout.
  void WriteLayout(int chartType, const char* name) {
    std::shared_ptr<TGraphOutput> output = family.Make(chartType, family.Person(1));
    SaveLayoutFile(*output->Layout(), chartType, folder, name);
  }
  // Rebuilds the menu before reading it, which makes actions fetched earlier unreliable. Section
  // headings are actions too, so their texts are part of the result.
  std::vector<QString> MenuTexts() {
    form->MakeLayoutMenus();
    std::vector<QString> texts;
    for (QAction* action : form->LayoutMenu->actions()) texts.push_back(action->text());
    return texts;
  }
  // Matches the action's data, not its text, so a name is given with a plain "&". It does not
  // rebuild the menu, and gives null when no entry fits.
  QAction* LayoutItem(const QString& name) {
    for (QAction* action : form->LayoutMenu->actions())
      if (!action->isSeparator() && action->data().toString() == name) return action;
    return nullptr;
  }

  TChartWindowFamily family;
  QtCanvasFactory qtFactory;
  std::unique_ptr<ScopedCanvasFactory> canvasScope;
  TScriptedQuestions questions;
  std::unique_ptr<ScopedQuestions> questionsScope;
  fs::path folder;
  std::unique_ptr<TGraphForm> form;
};

TEST_F(GraphLayoutsTest, MenuListsBuiltInLayoutsAndTheFilesOfTheChartsFamily) {
  WriteLayout(1, "Smith & Jones");
  // Chart type 10 belongs to another family: this file must be missing from the tree's menu and be
  // the only own layout in the list's menu below.
  WriteLayout(10, "Only lists");
  Open(1);
  ASSERT_TRUE(form->SpansSheets());
  // Qt takes a single "&" in a menu text as a shortcut mark, so the file name's "&" has to appear
  // doubled.
  const std::vector<QString> tree = {"Save Layout", "Manage Layouts", "Predefined Layouts", "Standard", "Color",
                                     "Glow", "Hamburg by Night", "Pinned", "Tahiti", "My Layouts", "Smith && Jones"};
  EXPECT_EQ(MenuTexts(), tree);
  ASSERT_TRUE(LayoutItem("Standard"));
  EXPECT_TRUE(LayoutItem("Standard")->isChecked());
  EXPECT_FALSE(LayoutItem("Color")->isChecked());
  EXPECT_TRUE(form->LayoutMenu->actions()[2]->isSeparator());

  Open(10);
  const std::vector<QString> list = {"Save Layout", "Manage Layouts", "Predefined Layouts", "Standard",
                                     "Color", "Hamburg by Night", "My Layouts", "Only lists"};
  EXPECT_EQ(MenuTexts(), list);
}

TEST_F(GraphLayoutsTest, ApplyingALayoutLoadsItsFileAndClearsTheMark) {
  WriteLayout(1, "Smith & Jones");
  Open(1);
  form->Output()->layoutModified = true;
  form->ShowPage(nullptr);
  EXPECT_TRUE(form->windowTitle().contains('*'));
  form->MakeLayoutMenus();
  QAction* item = LayoutItem("Smith & Jones");
  ASSERT_TRUE(item);
  item->trigger();
  EXPECT_EQ(form->Output()->layoutName, "Smith & Jones");
  EXPECT_FALSE(form->Output()->layoutModified);
  EXPECT_FALSE(form->windowTitle().contains('*'));
  EXPECT_TRUE(form->Selection().Empty());
  // The check marks are read from a freshly built menu, and the item is looked up again instead of
  // reusing the old pointer.
  form->MakeLayoutMenus();
  EXPECT_TRUE(LayoutItem("Smith & Jones")->isChecked());
  EXPECT_FALSE(LayoutItem("Standard")->isChecked());
}

TEST_F(GraphLayoutsTest, SaveLayoutWritesTheFileAndTheMenuChecksIt) {
  Open(1);
  form->Output()->layoutModified = true;
  bool answered = false;
  // Must be armed before SaveLayoutExecute, which returns only once the dialog closes. A failed
  // ASSERT leaves just this lambda, so the flag set near its end proves that the checks were
  // reached.
  QTimer::singleShot(20, [&] {
    auto* dialog = form->findChild<TSaveLayoutForm*>();
    ASSERT_TRUE(dialog);
    EXPECT_FALSE(dialog->OkButton->isEnabled());
    // A built-in name in another case is refused.
    dialog->NameEdit->setText("glow");
    // QLineEdit sends textEdited only for typing, not for setText, so the signal is sent by hand.
    Q_EMIT dialog->NameEdit->textEdited("glow");
    EXPECT_FALSE(dialog->OkButton->isEnabled());
    dialog->NameEdit->setText("Mine");
    Q_EMIT dialog->NameEdit->textEdited("Mine");
    EXPECT_TRUE(dialog->RadioNewFile->isChecked());
    EXPECT_TRUE(dialog->OkButton->isEnabled());
    answered = true;
    dialog->OkButton->click();
    // If OK was refused the dialog would stay open and the test would hang.
    if (dialog->isVisible()) dialog->reject();
  });
  form->SaveLayoutExecute();
  EXPECT_TRUE(answered);
  EXPECT_TRUE(fs::exists(folder / "Mine.layout"));
  EXPECT_EQ(form->Output()->layoutName, "Mine");
  EXPECT_FALSE(form->Output()->layoutModified);
  EXPECT_FALSE(form->windowTitle().contains('*'));
  ASSERT_TRUE(LayoutItem("Mine"));
  EXPECT_TRUE(LayoutItem("Mine")->isChecked());
}

TEST_F(GraphLayoutsTest, AFailedSaveKeepsTheMarkAndTheDialogOpen) {
  // The layouts "folder" is a file: nothing can be written below it.
  fs::remove_all(folder);
  { std::ofstream(folder) << "x"; }
  Open(1);
  form->Output()->layoutModified = true;
  questions.messageAnswers.push_back(TMessageAnswer::Ok);
  bool stillOpen = false;
  QTimer::singleShot(20, [&] {
    auto* dialog = form->findChild<TSaveLayoutForm*>();
    ASSERT_TRUE(dialog);
    dialog->NameEdit->setText("Mine");
    Q_EMIT dialog->NameEdit->textEdited("Mine");
    dialog->OkButton->click();
    // Read right after OK and before Cancel, since only then does it tell whether the failed save
    // left the dialog open.
    stillOpen = dialog->isVisible();
    dialog->CancelButton->click();
    if (dialog->isVisible()) dialog->reject();
  });
  form->SaveLayoutExecute();
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(questions.MessageTexts().size(), 1u);
  EXPECT_TRUE(form->Output()->layoutModified);
  EXPECT_EQ(form->Output()->layoutName, "Standard");
  fs::remove(folder);
}

TEST_F(GraphLayoutsTest, ClosingAModifiedLayoutAsksAndYesOpensTheSaveDialog) {
  Open(1);
  form->Output()->layoutModified = true;
  questions.confirmAnswers.push_back({true, false});
  bool dialogShown = false;
  // Tests the pointer instead of asserting, so a missing dialog shows up as dialogShown staying
  // false.
  QTimer::singleShot(20, [&] {
    auto* dialog = form->findChild<TSaveLayoutForm*>();
    dialogShown = dialog && dialog->isVisible();
    if (dialog) dialog->CancelButton->click();
  });
  form->close();
  // The closed window frees itself.
  form.release();
  // No event loop runs here, so the pending deletion is carried out by hand, before TearDown
  // removes the scopes the window may still need.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_FALSE(questions.asked.empty());
  EXPECT_EQ(questions.asked.front().textNumber, 8527);
  EXPECT_TRUE(dialogShown);
}

TEST_F(GraphLayoutsTest, ManagerKeepsTheWorkingRowAndDeletesAndRenamesFiles) {
  WriteLayout(1, "Alpha");
  WriteLayout(1, "Beta");
  WriteLayout(10, "Lists");
  TLayoutsForm manager(nullptr, folder, "Trees", "Standard", true);
  // Alpha, Beta and the working row make three; "Lists" is of the other family and is left out.
  ASSERT_EQ(manager.ListBox1->count(), 3);
  EXPECT_EQ(manager.ListBox1->item(2)->text(), "Standard*");
  EXPECT_EQ(manager.ListBox1->currentRow(), 2);
  EXPECT_FALSE(manager.LayoutRemove->isEnabled());
  EXPECT_FALSE(manager.LayoutRename->isEnabled());

  manager.ListBox1->setCurrentRow(0);
  EXPECT_TRUE(manager.LayoutRemove->isEnabled());
  // The first value is the answer: false keeps the file, and true in the second round deletes it,
  // taking the rows from three to two.
  questions.confirmAnswers.push_back({false, false});
  manager.LayoutRemoveClick();
  EXPECT_TRUE(fs::exists(folder / "Alpha.layout"));
  questions.confirmAnswers.push_back({true, false});
  manager.LayoutRemoveClick();
  EXPECT_FALSE(fs::exists(folder / "Alpha.layout"));
  ASSERT_EQ(manager.ListBox1->count(), 2);
  ASSERT_FALSE(questions.asked.empty());
  EXPECT_EQ(questions.asked.back().textNumber, 8518);

  manager.ListBox1->setCurrentRow(0);
  ASSERT_EQ(manager.ListBox1->currentItem()->text(), "Beta");
  questions.textAnswers.push_back(QString("Gamma"));
  manager.LayoutRenameClick();
  EXPECT_TRUE(fs::exists(folder / "Gamma.layout"));
  EXPECT_FALSE(fs::exists(folder / "Beta.layout"));
  EXPECT_EQ(manager.ListBox1->item(0)->text(), "Gamma");
  // A rename onto another file's name does nothing.
  questions.textAnswers.push_back(QString("lists"));
  // "lists" differs from the existing "Lists" only in case, and that file is not even shown in
  // this manager, yet the name counts as taken.
  manager.ListBox1->setCurrentRow(0);
  manager.LayoutRenameClick();
  EXPECT_TRUE(fs::exists(folder / "Gamma.layout"));
}

}  // namespace
