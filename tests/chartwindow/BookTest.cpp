// Books: the composer's lists and texts below the window, the composer offscreen under the
// real main window (adding, indexing, removing, moving, the table-of-contents flag, View
// Book), and a chart window turning its chart into a book and back.
#include "app/CmdParam.h"
#include "app/FileDialogs.h"
#include "app/Main.h"
#include "app/Questions.h"
#include "app/SetupForm.h"
#include "app/WindowRegistry.h"
#include "app/controls/KorpWizardLink.h"
#include "chart/GraphBook.h"
#include "chart/GraphListKinds.h"
#include "chartwindow/Book.h"
#include "chartwindow/Book_Lists.h"
#include "chartwindow/Graph.h"
#include "chartwindow/GraphContent.h"
#include "gedcom/GEDCOMfile.h"
#include "model/qt/AnsiQString.h"
#include "tests/app/AppTestSupport.h"
#include "tests/chartwindow/ChartWindowTestSupport.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>

namespace {

// Returns the first row whose text number matches, or -1 if there is none. Callers use the result
// as a row without checking it, so they must ask for a number that the list contains.
int RowOfText(const std::vector<TGraphTypeEntry>& entries, int text) {
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (entries[i].textNumber == text) return static_cast<int>(i);
  return -1;
}

// Keeps the book's order, so comparing the result with a list such as {28, 27, 7} checks which
// sections exist and where they stand.
std::vector<int> SectionTypes(const TGraphBook& book) {
  std::vector<int> types;
  for (const auto& section : book.sections.Items()) types.push_back(section->chartType);
  return types;
}

// The sections a table of contents lists, in its order.
std::vector<TGraphOutput*> ListedSections(const TGraphOutput& table) {
  // A table without reps gives an empty list. The shared pointers are dropped at once, so the raw
  // ones hold only as long as the book still owns the sections.
  std::vector<TGraphOutput*> listed;
  if (const TRepList* reps = table.ListReps())
    for (TRep* rep : *reps)
      if (auto* line = dynamic_cast<TTableOfContentsRep*>(rep)) listed.push_back(line->ListedOutput().get());
  return listed;
}

// ---- Below the window

TEST(BookLists, AvailableEntriesAndHeadingsMoveOnToTheNextEntry) {
  // This test has no fixture that loads a language, and the caption compared below is the English
  // one.
  LoadLanguageFile(LanguageEnglish, {});
  const auto& entries = AvailableOutputEntries();
  // Fatal on a mismatch, because the lines below index the list directly.
  ASSERT_EQ(entries.size(), 23u);
  EXPECT_TRUE(entries[0].IsHeading());
  EXPECT_EQ(entries[0].imageIndex, -1);
  EXPECT_EQ(entries[1].chartType, 7);
  EXPECT_EQ(entries.back().chartType, 28);
  // Neither the events list nor the cause-of-death list can be chosen.
  for (const TGraphTypeEntry& entry : entries) {
    EXPECT_NE(entry.chartType, 15);
    EXPECT_NE(entry.chartType, 23);
    EXPECT_TRUE(entry.description.empty());
  }
  // Row of the heading with text 1302. The row after it is the first entry that can be chosen
  // under that heading.
  const int descendants = RowOfText(entries, 1302);
  EXPECT_EQ(EntryCaption(entries[static_cast<std::size_t>(descendants + 1)]), "Descendants...");
  struct Case {
    int row;
    bool up;
    int expected;
  };
  // A heading passes the selection on in the direction of travel: the row below when moving down,
  // the row above when moving up. Row 0 has nothing above it, so moving up also ends on row 1. Row
  // 3 is an ordinary entry and stays. Rows -1 and 99 lie outside the 23 entries and give -1.
  for (const Case& c : {Case{descendants, false, descendants + 1}, Case{0, false, 1}, Case{3, false, 3},
                        Case{descendants, true, descendants - 1}, Case{0, true, 1}, Case{-1, false, -1},
                        Case{99, false, -1}})
    EXPECT_EQ(EntryRowForSelection(entries, c.row, c.up), c.expected) << c.row << " " << c.up;
}

TEST(BookLists, TextsCandidatesAndButtonStates) {
  TChartWindowFamily family;
  auto book = NewEmptyBook();
  // These are the values of a fresh book. The conversion test uses different ones, so that copied
  // margins can be told from the defaults.
  EXPECT_EQ(book->Layout()->pageMarginLeft, 10.0);
  EXPECT_EQ(book->Layout()->pageMarginBottom, 10.0);
  EXPECT_FALSE(book->Layout()->automaticMargins);
  EXPECT_EQ(BookComposerState(book.get(), -1).remove, false);

  std::shared_ptr<TGraphOutput> individuals = family.Make(10, nullptr);
  book->sections.Add(individuals);
  book->sections.Add(family.Make(27, nullptr));
  // The result holds positions in the book, not outputs: only section 0 can be indexed, while the
  // type 27 section at position 1 cannot.
  EXPECT_EQ(RegisterListCandidates(*book), (std::vector<std::size_t>{0}));
  // The fourth argument is the section to be indexed. It is what later adds the "(index to ...)"
  // part to the row's caption.
  std::shared_ptr<TGraphOutput> places = MakeBookSection(25, {}, 0, individuals, &family.context, "Standard");
  book->sections.Add(places);
  // The location list indexes a section and may not be indexed itself.
  EXPECT_EQ(RegisterListCandidates(*book), (std::vector<std::size_t>{0}));
  EXPECT_EQ(SectionRowCaption(*places), places->Caption(0) + " (index to " + individuals->Caption(0) + ") ");
  EXPECT_EQ(SectionRowCaption(*individuals), individuals->Caption(0));

  struct PageCase {
    std::int32_t count;
    const char* text;
  };
  for (const PageCase& c : {PageCase{-1, ""}, PageCase{0, ""}, PageCase{1, "1 Page"}, PageCase{12, "12 Pages"}}) {
    // The count is set by hand, so the text can be tested without laying out any pages. Counts of
    // -1 and 0 both give an empty text, and 1 takes the singular.
    places->pageCount = c.count;
    EXPECT_EQ(SectionPageCountText(*places), c.text) << c.count;
  }

  struct StateCase {
    int selected;
    bool remove, up, down;
  };
  // The book has three sections, so the valid rows are 0 to 2. The first cannot move up and the
  // last cannot move down. Row 3 is one past the end and disables everything, just as -1 does.
  for (const StateCase& c : {StateCase{-1, false, false, false}, StateCase{0, true, false, true},
                             StateCase{1, true, true, true}, StateCase{2, true, true, false},
                             StateCase{3, false, false, false}}) {
    const TBookComposerState state = BookComposerState(book.get(), c.selected);
    EXPECT_EQ(state.remove, c.remove) << c.selected;
    // The table-of-contents box is enabled for the same rows as Remove, so one expected value
    // serves both.
    EXPECT_EQ(state.includeInToc, c.remove) << c.selected;
    EXPECT_EQ(state.moveUp, c.up) << c.selected;
    EXPECT_EQ(state.moveDown, c.down) << c.selected;
  }
  // Whether the box is checked comes from the section's own flag, apart from whether it is
  // enabled.
  places->inTableOfContents = false;
  EXPECT_FALSE(BookComposerState(book.get(), 2).includeInTocChecked);
  EXPECT_TRUE(BookComposerState(book.get(), 0).includeInTocChecked);
  // A missing book is valid input and leaves the buttons disabled.
  EXPECT_FALSE(BookComposerState(nullptr, 0).remove);
}

TEST(BookLists, AnUnreadableLayoutGivesStandard) {
  TChartWindowFamily family;
  std::shared_ptr<TGraphOutput> section = MakeBookSection(10, {}, 0, {}, &family.context, "No Such Layout");
  ASSERT_TRUE(section);
  EXPECT_EQ(section->layoutName, "Standard");
  // A chart type that cannot be made gives a null pointer, unlike an unknown layout name, which
  // still gives a section.
  EXPECT_FALSE(MakeBookSection(0, {}, 0, {}, &family.context, "Standard"));
}

TEST(BookLists, ConversionKeepsTheChartsPageSetupAndUndoes) {
  TChartWindowFamily family;
  std::shared_ptr<TGraphOutput> chart = family.Make(7, family.Person(1));
  // All three values differ from those of an empty book (10, 10 and false), so finding them in the
  // converted book shows that they came from the chart.
  chart->Layout()->pageMarginLeft = 17;
  chart->Layout()->pageMarginTop = 3;
  chart->Layout()->automaticMargins = true;
  std::shared_ptr<TGraphBook> book = ConvertChartToBook(chart, &family.context);
  // The conversion puts two sections in front and leaves the chart as the last one.
  EXPECT_EQ(SectionTypes(*book), (std::vector<int>{28, 27, 7}));
  EXPECT_EQ(book->Layout()->pageMarginLeft, 17);
  EXPECT_EQ(book->Layout()->pageMarginTop, 3);
  EXPECT_TRUE(book->Layout()->automaticMargins);
  for (const auto& section : book->sections.Items()) EXPECT_EQ(section->book, book.get());
  // With more than the chart left in it, the book itself is the result.
  EXPECT_EQ(ResultOfConversion(book), book);
  // The list closes up after each removal, so removing position 0 twice takes out types 28 and 27
  // and leaves the chart alone.
  book->sections.Remove(0);
  book->sections.Remove(0);
  // A book holding just the chart gives back that same chart object, not a copy, with its link to
  // the book cleared.
  std::shared_ptr<TGraphOutput> back = ResultOfConversion(book);
  EXPECT_EQ(back, chart);
  EXPECT_EQ(back->book, nullptr);
  // The chart has to survive the end of the book with its own page setup intact.
  book.reset();
  EXPECT_EQ(chart->Layout()->pageMarginLeft, 17);
}

// ---- The composer and the chart window under the main window

class BookFormTest : public ::testing::Test {
 protected:
  // The order matters: the application must exist before any widget, and the scripted questions,
  // dialogs and printer must be in place before StartUp can call on them.
  void SetUp() override {
    TestApplication();
    SetQuestions(&questions_);
    SetFileDialogs(&dialogs_);
    // The command line values are global, so what an earlier test left there is cleared before
    // this one sets its file.
    CommandLine() = TCommandLineValues();
    ConnectChartWindow();
    SetPrinterService(&noPrinter_);
    // The test opens a copy under the temporary settings folder, so anything written to the family
    // file stays out of the source tree.
    const std::filesystem::path fixture = settings_.root / "data" / "family.ged";
    std::filesystem::create_directories(fixture.parent_path());
    std::filesystem::copy_file(std::filesystem::path(ZELM_SOURCE_DIR) / "tests/chartwindow/data/family.ged", fixture);
    // Must be set before StartUp, which opens this file. The tree expected at the end of SetUp
    // comes from it.
    CommandLine().commandLineFile = fixture;
    setup_ = std::make_unique<TSetupForm>();
    main_ = std::make_unique<TMainForm>();
    main_->show();
    ASSERT_TRUE(main_->StartUp());
    ASSERT_TRUE(main_->Tree());
  }
  // Takes things down in dependency order: the other windows, then the main window, then the setup
  // form. The global services are reset last, because they point to members of this fixture that
  // are destroyed right after.
  void TearDown() override {
    Windows().Clear();
    // No event loop is running here, so widgets waiting for deleteLater go only when these events
    // are sent explicitly. This happens while the main window still exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    main_.reset();
    setup_.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    UnlockGEDCOMFile();
    SetPrinterService(nullptr);
    SetFileDialogs(nullptr);
    SetQuestions(nullptr);
    CommandLine() = TCommandLineValues();
  }
  // Positions count from 1 as in the tests' wording, while GetItem counts from 0.
  TIndividual* Person(int position) { return main_->Tree()->individuals.GetItem(position - 1); }
  // Uses the main window's layout context, as a chart opened from that window would, and is not
  // yet laid out.
  std::shared_ptr<TGraphOutput> Chart(int type, int person) {
    auto output = CreateGraphOutput(type, {Person(person)}, {}, {}, &main_->LayoutContext());
    output->LoadLayout("Standard");
    return output;
  }
  // Goes through the registered entry points in the order the window needs: output, initialising,
  // registration with the main window, showing, and only then the end of the busy state. The
  // caller doesn't own the returned pointer, and it dangles once the window has been closed and
  // deleted.
  TGraphForm* OpenChart(std::shared_ptr<TGraphOutput> output) {
    IOpenedChartWindow* window = ChartEntryPoints().CreateChartWindow();
    window->SetOutput(std::move(output), false);
    window->InitChart();
    main_->AddChartWindow(window->Widget());
    window->Widget()->show();
    window->SetBusy(false);
    return dynamic_cast<TGraphForm*>(window->Widget());
  }
  // A composer on a new book whose person question answers with the first person.
  std::unique_ptr<TBookForm> Composer() {
    auto form = std::make_unique<TBookForm>();
    form->NewBook();
    // Replaces the dialog that asks for persons. Returning false stands for Cancel, and the
    // counter shows whether the question was asked at all.
    form->selectIndividualsForKind = [this](int, std::vector<TIndividual*>& start, int& eventType) {
      ++personQuestions;
      if (!answerPersons) return false;
      start = {Person(1)};
      eventType = 0;
      return true;
    };
    // Replaces running the section dialog modally. It records the captions on offer, then picks
    // row chooseIndexed or rejects if that is negative. The record is cleared each time, so it
    // describes the last question only.
    form->runSectionOptions = [this](TBookSectionOptionsForm& options) {
      offered.clear();
      for (int i = 0; i < options.ListSections->count(); ++i) offered.push_back(options.ListSections->item(i)->text());
      if (chooseIndexed < 0) return int(QDialog::Rejected);
      options.ListSections->setCurrentRow(chooseIndexed);
      // Choosing a row must enable OK, or a user could not accept the dialog.
      EXPECT_TRUE(options.OK->isEnabled());
      return int(QDialog::Accepted);
    };
    form->show();
    return form;
  }
  // Finds the row by chart type and presses the real button. A type that is not in the list leaves
  // the current row unchanged, and the button then acts on that row.
  void Add(TBookForm& form, int chartType) {
    const auto& entries = AvailableOutputEntries();
    for (std::size_t i = 0; i < entries.size(); ++i)
      if (entries[i].chartType == chartType) form.AvailableOutput->setCurrentRow(static_cast<int>(i));
    form.AddButton->click();
  }
  void Select(TBookForm& form, int row) {
    // Depending on the selection mode, making a row current need not select it, so both are set.
    // The row must exist, as item() gives null otherwise.
    form.ListBox1->setCurrentRow(row);
    form.ListBox1->item(row)->setSelected(true);
  }

  // Members are destroyed in reverse order, so the settings and scripted services declared here
  // outlive the windows below.
  TTemporarySettings settings_;
  TScriptedQuestions questions_;
  TScriptedFileDialogs dialogs_;
  TFakePrinterService noPrinter_;
  std::unique_ptr<TSetupForm> setup_;
  std::unique_ptr<TMainForm> main_;
  int personQuestions = 0;
  bool answerPersons = true;
  // Row to pick when asked for the section to index; a negative value cancels the question.
  int chooseIndexed = 0;
  QStringList offered;
};

TEST_F(BookFormTest, HeadingClickSelectsTheNextEntryAndEnablesAdd) {
  auto form = Composer();
  const auto& entries = AvailableOutputEntries();
  // Row 0 is a heading, so a new composer starts on row 1.
  EXPECT_EQ(form->AvailableOutput->currentRow(), 1);
  const int heading = RowOfText(entries, 1302);
  QListWidgetItem* item = form->AvailableOutput->item(heading);
  // visualItemRect is in viewport coordinates, so the click has to go to the viewport rather than
  // to the list widget.
  QTest::mouseClick(form->AvailableOutput->viewport(), Qt::LeftButton, {},
                    form->AvailableOutput->visualItemRect(item).center());
  EXPECT_EQ(form->AvailableOutput->currentRow(), heading + 1);
  EXPECT_EQ(form->AvailableOutput->currentItem()->text(), "Descendants...");
  EXPECT_TRUE(form->AddButton->isEnabled());
  // Entries are two lines high, headings one.
  EXPECT_GT(form->AvailableOutput->visualItemRect(form->AvailableOutput->item(heading + 1)).height(),
            form->AvailableOutput->visualItemRect(item).height());
}

TEST_F(BookFormTest, AddIndexRemoveAndMove) {
  auto form = Composer();
  TGraphBook& book = *form->Book();
  // A cancelled person question adds nothing.
  answerPersons = false;
  Add(*form, 10);
  // The question was asked once and refused, which separates a cancelled question from an Add that
  // never got that far.
  EXPECT_EQ(personQuestions, 1);
  EXPECT_EQ(book.sections.Count(), 0u);
  answerPersons = true;
  Add(*form, 10);
  ASSERT_EQ(book.sections.Count(), 1u);
  // The book owns the section, so this raw pointer is good only until the section is removed
  // further down.
  TGraphOutput* individuals = book.sections.GetItem(0);
  EXPECT_EQ(individuals->book, &book);
  EXPECT_EQ(individuals->layoutName, "Standard");
  // The location list offers the individual list and then shows what it indexes.
  Add(*form, 25);
  ASSERT_EQ(book.sections.Count(), 2u);
  EXPECT_EQ(offered, QStringList{AnsiToQString(individuals->Caption(0))});
  TGraphOutput* places = book.sections.GetItem(1);
  // The reference is a weak pointer: the location list does not keep the section it indexes alive.
  EXPECT_EQ(places->referredOutput.lock().get(), individuals);
  EXPECT_EQ(form->ListBox1->item(1)->text(),
            AnsiToQString(places->Caption(0) + " (index to " + individuals->Caption(0) + ") "));
  // A section just added becomes the selected row.
  EXPECT_EQ(form->SelectedSection(), 1);
  // A cancelled section question adds the list without an index.
  chooseIndexed = -1;
  Add(*form, 22);
  ASSERT_EQ(book.sections.Count(), 3u);
  EXPECT_FALSE(book.sections.GetItem(2)->referredOutput.lock());

  // Moving the first section up changes nothing; down swaps it with its neighbour.
  Select(*form, 0);
  EXPECT_FALSE(form->MoveUp->isEnabled());
  // Calling the handler directly gets past the disabled button and shows that the handler itself
  // ignores the first row.
  form->MoveUpClick();
  EXPECT_EQ(book.sections.GetItem(0), individuals);
  form->MoveDown->click();
  EXPECT_EQ(book.sections.GetItem(1), individuals);
  // The selection follows the moved section from row 0 to row 1, so pressing Up next moves the
  // same section back.
  EXPECT_EQ(form->SelectedSection(), 1);
  form->MoveUp->click();
  EXPECT_EQ(book.sections.GetItem(0), individuals);

  // Removing the indexed section closes a window on it and leaves the location list alone.
  TGraphForm* window = OpenChart(book.sections.Shared(0));
  // Turns null when the widget is destroyed, which happens only after the deferred deletes are
  // sent below.
  QPointer<QWidget> watched(window);
  Select(*form, 0);
  form->RemoveButton->click();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(watched.isNull());
  EXPECT_EQ(book.sections.Count(), 2u);
  EXPECT_EQ(book.sections.GetItem(0), places);
  EXPECT_FALSE(places->referredOutput.lock());
  // With its reference gone, the row falls back to the plain caption without the "(index to ...)"
  // part.
  EXPECT_EQ(form->ListBox1->item(0)->text(), AnsiToQString(places->Caption(0)));
}

TEST_F(BookFormTest, TheTableOfContentsFlagAndViewBook) {
  auto form = Composer();
  form->Button3->show();
  Add(*form, 27);
  Add(*form, 10);
  Add(*form, 7);
  TGraphBook& book = *form->Book();
  form->Button3->click();
  ASSERT_EQ(main_->ChartWindowList.size(), 1);
  auto* window = qobject_cast<TGraphForm*>(main_->ChartWindowList.front().data());
  ASSERT_TRUE(window);
  EXPECT_EQ(window->Output(), &book);
  // The window shows the composer's own book rather than a copy, so changes in the composer reach
  // it directly.
  EXPECT_TRUE(window->BorrowedOutput());
  TGraphOutput* table = book.sections.GetItem(0);
  // Three lines for three sections: the table of contents lists itself too.
  EXPECT_EQ(ListedSections(*table).size(), 3u);
  // View Book again brings the same window forward.
  form->Button3->click();
  EXPECT_EQ(main_->ChartWindowList.size(), 1);

  Select(*form, 1);
  EXPECT_TRUE(form->CheckIncludeInTOC->isChecked());
  form->CheckIncludeInTOC->click();
  EXPECT_FALSE(book.sections.GetItem(1)->inTableOfContents);
  // The table changes as soon as the box is clicked, with no layout requested by the test in
  // between.
  EXPECT_EQ(ListedSections(*table), (std::vector<TGraphOutput*>{table, book.sections.GetItem(2)}));
  form->CheckIncludeInTOC->click();
  EXPECT_EQ(ListedSections(*table).size(), 3u);

  // Removing a section while the window shows the book, with a selection and the mouse over
  // a box of that section.
  window->ShowBookSection(1);
  window->SelectFramesByKind("indi", false);
  const TRepList* reps = book.sections.GetItem(1)->ListReps();
  ASSERT_TRUE(reps && !reps->empty());
  // Points all three at a box of the section about to go. Its boxes go with it, so the window has
  // to drop these pointers and its selection during the removal.
  window->HoverRep = window->PopupRep = window->PressedRep = reps->front();
  Select(*form, 1);
  form->RemoveButton->click();
  EXPECT_EQ(book.sections.Count(), 2u);
  EXPECT_EQ(window->HoverRep, nullptr);
  EXPECT_EQ(window->PopupRep, nullptr);
  EXPECT_TRUE(window->Selection().SelectedFrames.empty());
  // Laying out and painting again would run into any leftover pointer to the removed section.
  window->PrepareAllPages();
  window->grab();

  // Once the window laid the book out, the composer's rows show the page counts.
  form->FillSectionList(0);
  // The row keeps its page count text under this role, apart from the caption.
  EXPECT_EQ(form->ListBox1->item(0)->data(Qt::UserRole + 2).toString(), "1 Page");

  // The window outlives the composer and keeps its book.
  std::weak_ptr<TGraphBook> watched = form->SharedBook();
  form.reset();
  EXPECT_FALSE(watched.expired());
  window->PageLast();
  // Pages count from 1, so the last page number equals the page count.
  EXPECT_EQ(window->Output()->pageCount, window->CurrentPage());
  window->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(watched.expired());
}

TEST_F(BookFormTest, TheMainWindowsBookCommandOpensOneComposerOnANewBook) {
  main_->Action(QStringLiteral("BookCreate"))->trigger();
  TBookForm* form = BookForm();
  ASSERT_TRUE(form);
  EXPECT_TRUE(form->isVisible());
  // Masks out the hint flags, leaving only the window type to compare.
  EXPECT_EQ(form->windowFlags() & Qt::WindowType_Mask, Qt::Tool);
  EXPECT_EQ(form->parentWidget(), main_.get());
  EXPECT_TRUE(form->Button3->isVisibleTo(form));
  ASSERT_TRUE(form->Book());
  EXPECT_EQ(form->Book()->sections.Count(), 0u);
  main_->Action(QStringLiteral("BookCreate"))->trigger();
  // A second trigger brings back the existing composer instead of opening another.
  EXPECT_EQ(BookForm(), form);
  // View Book, then the composer closed: the window keeps its book and stays usable.
  form->selectIndividualsForKind = [](int, std::vector<TIndividual*>&, int&) { return true; };
  Add(*form, 10);
  Add(*form, 27);
  form->Button3->click();
  ASSERT_EQ(main_->ChartWindowList.size(), 1);
  auto* window = qobject_cast<TGraphForm*>(main_->ChartWindowList.front().data());
  ASSERT_TRUE(window);
  form->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(BookForm());
  auto* book = dynamic_cast<TGraphBook*>(window->Output());
  ASSERT_TRUE(book);
  EXPECT_EQ(book->sections.Count(), 2u);
  window->PageLast();
  window->ShowBookSection(1);
  // Section 1 starts right after the pages of section 0: if that had 3 pages, this would be page
  // 4.
  EXPECT_EQ(window->CurrentPage(), book->sections.GetItem(0)->pageCount + 1);
  window->grab();
}

TEST_F(BookFormTest, ConvertingAChartIntoABookAndBack) {
  std::shared_ptr<TGraphOutput> chart = Chart(7, 1);
  chart->Layout()->pageMarginLeft = 21;
  TGraphForm* window = OpenChart(chart);
  // A main window's composer goes when the conversion starts.
  main_->Action(QStringLiteral("BookCreate"))->trigger();
  QPointer<QWidget> mainComposer(BookForm());
  // Pointers into the chart before converting: a selection and the mouse over a box.
  window->SelectFramesByKind("indi", false);
  // The chart also holds boxes of other kinds, so the loop stops at the first person box.
  for (TRep* rep : *chart->ListReps())
    if (dynamic_cast<TIndiRep*>(rep)) {
      window->HoverRep = window->PopupRep = rep;
      break;
    }
  // These start out as the opposite of what is expected, so the checks fail if the composer
  // callback never runs.
  std::vector<int> typesSeen;
  bool busySeen = false;
  bool viewBookShown = true;
  // Stands in for the modal composer and runs inside the trigger below, so it sees the state in
  // the middle of the conversion: window busy, book already shown, old box pointers cleared.
  window->runBookComposer = [&](TBookForm& composer) {
    typesSeen = SectionTypes(*composer.Book());
    busySeen = window->Busy();
    viewBookShown = composer.Button3->isVisibleTo(&composer);
    EXPECT_EQ(BookForm(), &composer);
    EXPECT_EQ(window->Output(), composer.Book());
    EXPECT_EQ(window->HoverRep, nullptr);
  };
  window->ConvertToBook->trigger();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(mainComposer.isNull());
  EXPECT_EQ(typesSeen, (std::vector<int>{28, 27, 7}));
  EXPECT_TRUE(busySeen);
  EXPECT_FALSE(viewBookShown);
  EXPECT_FALSE(window->Busy());
  auto* book = dynamic_cast<TGraphBook*>(window->Output());
  ASSERT_TRUE(book);
  EXPECT_EQ(book->Layout()->pageMarginLeft, 21);
  EXPECT_TRUE(window->BookSectionButton->isVisibleTo(window) || window->PanelEdit->isVisibleTo(window));

  // The section menu: one item per section, then "Edit Book"; an item shows its first page.
  window->BookSectionButton->click();
  const QList<QAction*> items = window->BookMenu->actions();
  // Three sections, a separator and the "Edit Book" item, which is the ConvertToBook action
  // itself.
  ASSERT_EQ(items.size(), 5);
  EXPECT_TRUE(items[3]->isSeparator());
  EXPECT_EQ(items[4], window->ConvertToBook);
  // Qt sets text after a tab in the menu's shortcut column, which is where the page count appears.
  EXPECT_TRUE(items[0]->text().endsWith(QStringLiteral("\t1 Page")));
  window->BookMenu->hide();
  items[2]->trigger();
  EXPECT_EQ(window->CurrentPage(), 1 + book->sections.GetItem(0)->pageCount + book->sections.GetItem(1)->pageCount);
  // pageOffset counts the pages before a section, so its first page is one more.
  EXPECT_EQ(window->CurrentPage(), book->sections.GetItem(2)->pageOffset + 1);

  // Editing the book again: the two added sections removed, the chart comes back alone.
  window->SelectFramesByKind("indi", false);
  // Now the output is already a book, so the composer gets that same book instead of a new one.
  // Removing row 0 twice leaves the chart alone.
  window->runBookComposer = [&](TBookForm& composer) {
    EXPECT_EQ(composer.Book(), book);
    for (int i = 0; i < 2; ++i) {
      composer.ListBox1->setCurrentRow(0);
      composer.ListBox1->item(0)->setSelected(true);
      composer.RemoveButton->click();
    }
    composer.Button4->click();
  };
  window->ConvertToBook->trigger();
  EXPECT_EQ(window->Output(), chart.get());
  EXPECT_EQ(chart->book, nullptr);
  EXPECT_EQ(chart->Layout()->pageMarginLeft, 21);
  EXPECT_FALSE(window->BookSectionButton->isVisibleTo(window));
  window->grab();
}

// A book made from an ancestor list: on the list's pages the options block shows the list's
// options with its values, and an edit through the content editor or an option switch marks
// the book, whose caption names the section's layout and whose closing asks to save.
TEST_F(BookFormTest, ABookOfAnAncestorListOffersItsOptionsAndKeepsItsEdits) {
  std::shared_ptr<TGraphOutput> chart = Chart(7, 1);
  chart->Layout()->limitGenerationsAncestors = 7;
  TGraphForm* window = OpenChart(chart);
  // An editing session that changes nothing keeps all three sections, so the window stays on the
  // book.
  window->runBookComposer = [](TBookForm&) {};
  window->ConvertToBook->trigger();
  auto* book = dynamic_cast<TGraphBook*>(window->Output());
  ASSERT_TRUE(book);
  ASSERT_EQ(SectionTypes(*book), (std::vector<int>{28, 27, 7}));
  TGraphOutput* list = book->sections.GetItem(2);
  // The title ends with a layout name in brackets, and a page without such a name must not leave
  // an empty pair.
  auto noEmptyBrackets = [&] {
    EXPECT_FALSE(window->windowTitle().endsWith(QStringLiteral("()"))) << window->windowTitle().toStdString();
  };
  noEmptyBrackets();
  window->PrepareAllPages();
  // The offset is known only after all pages are prepared, and it must be above 0 because two
  // sections come first.
  ASSERT_GT(list->pageOffset, 0);
  window->SetCurrentPage(list->pageOffset + 1);
  noEmptyBrackets();
  EXPECT_TRUE(window->windowTitle().endsWith(QStringLiteral(" (Standard)"))) << window->windowTitle().toStdString();

  // The options block: the ancestor limit and the Kekule field with the list's values.
  EXPECT_TRUE(window->GenerationLimitAnc->parentWidget()->isVisibleTo(window));
  EXPECT_TRUE(window->EditStartKekule->parentWidget()->isVisibleTo(window));
  EXPECT_TRUE(window->EditGenerationLimits->isVisibleTo(window));
  // The 7 set on the chart before the conversion shows that the field reads the section on the
  // current page.
  EXPECT_EQ(window->GenerationLimitAnc->value(), 7);
  EXPECT_EQ(window->EditStartKekule->text(), QString::number(list->startKekuleNumber));

  // A line deleted through the content editor.
  window->SelectFramesByKind("indi", false);
  ASSERT_NE(window->Selection().CurrentContents, nullptr);
  // Acts for the user: highlights the first line and calls the button's handler. The list must
  // have at least one line.
  window->runContentDialog = [](TGraphContentForm& editor) {
    editor.show();
    std::vector<bool> highlighted(editor.ContentList->count(), false);
    highlighted[0] = true;
    editor.SetHighlighted(highlighted);
    editor.SpeedButton2Click();
  };
  window->ChangeContents();
  EXPECT_TRUE(list->layoutModified);
  // Changing a section must mark the book as well. The star in the title shows the change.
  EXPECT_TRUE(book->layoutModified);
  EXPECT_TRUE(window->windowTitle().endsWith(QStringLiteral(" (Standard*)"))) << window->windowTitle().toStdString();

  // An option switch, from unmarked.
  list->layoutModified = book->layoutModified = false;
  window->FrameSelectNone->click();
  window->PrepareAllPages();
  // The edit may have moved pages, so the offset is read again after preparing them.
  window->SetCurrentPage(list->pageOffset + 1);
  ASSERT_FALSE(window->windowTitle().contains(QStringLiteral("*")));
  EXPECT_TRUE(window->windowTitle().endsWith(QStringLiteral(" (Standard)")));
  ASSERT_TRUE(window->CheckBox1->isVisibleTo(window));
  window->CheckBox1->click();
  EXPECT_TRUE(list->layoutModified);
  EXPECT_TRUE(book->layoutModified);
  EXPECT_TRUE(window->windowTitle().endsWith(QStringLiteral(" (Standard*)"))) << window->windowTitle().toStdString();

  // Closing asks whether to save, and saves when told to.
  bool saved = false;
  window->onSaveLayout = [&] { saved = true; };
  questions_.confirmAnswers = {{true, false}};
  // Taken just before closing, so the comparison proves that exactly one new question was asked.
  const std::size_t asked = questions_.asked.size();
  window->close();
  ASSERT_EQ(questions_.asked.size(), asked + 1);
  EXPECT_EQ(questions_.asked.back().textNumber, 8527);
  EXPECT_TRUE(saved);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A book of the royal family: an individual list, a location list indexing it and a table of
// contents; every page number of the table is the first page of its section.
TEST(BookCorpus, TableOfContentsPagesAreTheSectionsFirstPages) {
  const std::filesystem::path file = std::filesystem::path(ZELM_CORPUS_DIR) / "gedcom" / "royal92.ged";
  // The corpus need not be present, in which case the test is skipped rather than failed.
  if (!std::filesystem::exists(file)) GTEST_SKIP() << "no corpus";
  TestApplication();
  LoadLanguageFile(LanguageEnglish, {});
  auto tree = std::make_unique<TFamTree>();
  TGedcomReadOptions options;
  TGedcomReader reader(*tree, options);
  reader.ReadFile(file.string());
  // Declared after the tree, so it is destroyed first and the current tree is never one already
  // deleted.
  TCurrentTreeScope scope(tree.get());
  TPictureCache cache;
  TLayoutContext context;
  context.pictureCache = &cache;
  std::shared_ptr<TGraphBook> book = NewEmptyBook();
  std::shared_ptr<TGraphOutput> individuals = MakeBookSection(10, {}, 0, {}, &context, "Standard");
  book->sections.Add(individuals);
  book->sections.Add(MakeBookSection(25, {}, 0, individuals, &context, "Standard"));
  book->sections.Add(MakeBookSection(27, {}, 0, {}, &context, "Standard"));
  // Declared last, so the window goes before the context, cache and tree used by its book.
  TGraphForm window;
  window.SetOutput(book, false);
  window.InitChart();
  window.SetBusy(false);
  window.PrepareAllPages();
  ASSERT_GT(book->pageCount, 3);
  TGraphOutput* table = book->sections.GetItem(2);
  const TRepList* reps = table->ListReps();
  ASSERT_TRUE(reps);
  int lines = 0;
  for (TRep* rep : *reps) {
    auto* line = dynamic_cast<TTableOfContentsRep*>(rep);
    if (!line) continue;
    ++lines;
    const std::shared_ptr<TGraphOutput> listed = line->ListedOutput();
    ASSERT_TRUE(listed);
    // The search has no end check: it relies on each listed output being one of this book's
    // sections.
    std::size_t index = 0;
    while (book->sections.GetItem(static_cast<std::int32_t>(index)) != listed.get()) ++index;
    EXPECT_EQ(line->GetFieldText("XREFPAGENO"), std::to_string(SectionFirstPage(*book, index)));
  }
  // Without this count, a table with no lines would pass, since the loop would have checked
  // nothing.
  EXPECT_EQ(lines, 3);
  // If the first section had just one page, the second would start on page 2 and a mere section
  // number would look like a correct page number.
  EXPECT_GT(book->sections.GetItem(0)->pageCount, 1);
}

}  // namespace
