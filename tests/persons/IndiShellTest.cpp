// The person window inside the running program: opened through the shell's entry, storing and
// rebuilding the charts when it loses the focus, the current-person broadcast, and closing
// before a deleted person is freed.
#include "app/CmdParam.h"
#include "app/EntryPoints.h"
#include "app/FileDialogs.h"
#include "app/Main.h"
#include "app/Questions.h"
#include "app/SetupForm.h"
#include "app/WindowRegistry.h"
#include "gedcom/GEDCOMfile.h"
#include "model/GEDCOMclasses.h"
#include "model/qt/AnsiQString.h"
#include "persons/Indi.h"
#include "persons/IndiNewOrSelect.h"
#include "tests/app/AppTestSupport.h"

#include "app/controls/KorpListBox.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <string>
#include <vector>

namespace {

// A chart window that records what it was told.
class TCountingChart final : public QWidget, public IChartWindow {
 public:
  TCountingChart() : QWidget(nullptr, Qt::Tool) {}
  bool IdlePaginate() override { return true; }
  // Only counts. Tests set the count to zero first when earlier calls should not matter.
  void UpdateChart() override { ++rebuilds; }
  void SelectIndividual(TIndividual* individual) override { selected.push_back(individual); }
  int rebuilds = 0;
  // Kept in the order of the calls, so the last entry is the current person as broadcast most
  // recently.
  std::vector<TIndividual*> selected;
};

// Starts the main window on a copy of the sample file, with scripted answers in place of questions
// and file dialogs. Tests then work through PersonEntryPoints and main_, and read the effects from
// the chart, the tree and the person window.
class IndiShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestApplication();
    SetQuestions(&questions_);
    SetFileDialogs(&dialogs_);
    CommandLine() = TCommandLineValues();
    fixture_ = settings_.root / "data" / "sample.ged";
    std::filesystem::create_directories(fixture_.parent_path());
    // Works on a copy below the temporary settings folder, so a test that changes the tree leaves
    // the sample itself alone.
    std::filesystem::copy_file(SampleFile(), fixture_);
    ConnectPersonWindow();
    // Has to be set before StartUp, which takes the file to load from here.
    CommandLine().commandLineFile = fixture_;
    setup_ = std::make_unique<TSetupForm>();
    main_ = std::make_unique<TMainForm>();
    main_->show();
    // If this fails, the test body is skipped, but TearDown still runs and resets the global
    // state.
    ASSERT_TRUE(main_->StartUp());
    ASSERT_NE(main_->Tree(), nullptr);
    chart_ = new TCountingChart;
    main_->AddChartWindow(chart_);
  }
  void TearDown() override {
    // Windows are closed while the main window and its tree still exist, since they may refer to
    // persons in it.
    Windows().Clear();
    // No event loop runs here, so objects marked with deleteLater would otherwise stay alive. The
    // second call below does the same for what the main window and the setup form leave behind.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    main_.reset();
    setup_.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    UnlockGEDCOMFile();
    // The global pointers refer to members of this fixture and would dangle once it is destroyed.
    SetFileDialogs(nullptr);
    SetQuestions(nullptr);
    CommandLine() = TCommandLineValues();
    PersonEntryPoints() = {};
  }

  // Looks the person up in the current tree on each call, so after File New the same index refers
  // to the new tree.
  TIndividual* Person(int index) const { return main_->Tree()->individuals.GetItem(index); }

  TTemporarySettings settings_;
  TScriptedQuestions questions_;
  TScriptedFileDialogs dialogs_;
  std::filesystem::path fixture_;
  std::unique_ptr<TSetupForm> setup_;
  std::unique_ptr<TMainForm> main_;
  TCountingChart* chart_ = nullptr;
};

TEST_F(IndiShellTest, OpensShowsAndBroadcastsTheCurrentPerson) {
  TIndividual* person = Person(0);
  PersonEntryPoints().OpenPersonWindow(person);
  TIndiForm* window = PersonWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(PersonEntryPoints().ShownIndividual(), person);
  // Stops the test here when nothing was broadcast, because back() on an empty vector is
  // undefined.
  ASSERT_FALSE(chart_->selected.empty());
  EXPECT_EQ(chart_->selected.back(), person);
  // A second opening reuses the one window.
  PersonEntryPoints().OpenPersonWindow(Person(1));
  EXPECT_EQ(PersonWindow(), window);
  EXPECT_EQ(window->Shown(), Person(1));
  EXPECT_FALSE(main_->Tree()->Modified());
}

TEST_F(IndiShellTest, LosingTheFocusStoresAndRebuildsTheCharts) {
  TIndividual* person = Person(0);
  PersonEntryPoints().OpenPersonWindow(person);
  TIndiForm* window = PersonWindow();
  ASSERT_NE(window, nullptr);
  // Gives the widget's window the focus (a tool window shares its main window's activation).
  auto activate = [](QWidget* widget) {
    // Activation is only a request to the window system, so the lambda waits until the focus has
    // really moved and returns false if that takes too long.
    widget->activateWindow();
    return QTest::qWaitFor([widget] { return QGuiApplication::focusWindow() == widget->windowHandle(); });
  };
  ASSERT_TRUE(activate(window));
  // Without changes nothing is marked.
  chart_->rebuilds = 0;
  ASSERT_TRUE(activate(main_.get()));
  // The charts are rebuilt on losing the focus even when nothing was edited; only the modified
  // mark depends on a real change.
  EXPECT_EQ(chart_->rebuilds, 1);
  EXPECT_FALSE(main_->Tree()->Modified());
  ASSERT_TRUE(activate(window));
  // The text only sits in the edit field for now. It reaches the birth event of the person when
  // the main window takes the focus on the next line.
  window->EventRows[0].place->setText(QStringLiteral("Neustadt"));
  ASSERT_TRUE(activate(main_.get()));
  EXPECT_EQ(chart_->rebuilds, 2);
  EXPECT_EQ(person->events.GetPlace(EventBirth), "Neustadt");
  EXPECT_TRUE(main_->Tree()->Modified());
}

TEST_F(IndiShellTest, ADeletedPersonsWindowClosesBeforeThePersonIsFreed) {
  TIndividual* person = Person(0);
  PersonEntryPoints().OpenPersonWindow(person);
  QPointer<TIndiForm> window = PersonWindow();
  ASSERT_FALSE(window.isNull());
  // Has to come before DeleteIndividual, while the person is still valid. PersonWindow() is null
  // right afterwards, but the window object itself may last until the posted delete is sent below.
  main_->IndividualDeleted(person);
  EXPECT_EQ(PersonWindow(), nullptr);
  main_->Tree()->DeleteIndividual(person);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(window.isNull());
}

TEST_F(IndiShellTest, AnotherDeletedPersonLeavesTheWindowOnItsPerson) {
  // The first person with a partner: delete the partner.
  TIndividual* person = nullptr;
  TIndividual* partner = nullptr;
  // Both loops stop as soon as a partner is found. Families without a spouse on the other side
  // give null and are passed over.
  for (int i = 0; i < main_->Tree()->individuals.Count() && !partner; ++i) {
    TIndividual* candidate = Person(i);
    for (int f = 0; f < candidate->GetFamilyCount() && !partner; ++f) {
      if (TIndividual* spouse = candidate->GetSpouse(f)) {
        person = candidate;
        partner = spouse;
      }
    }
  }
  ASSERT_NE(partner, nullptr);
  PersonEntryPoints().OpenPersonWindow(person);
  // Taken now, because the partner can no longer be asked for a name after the deletion.
  const QString partnerEntry = AnsiToQString(partner->GetListNameWithDates());
  main_->IndividualDeleted(partner);
  main_->Tree()->DeleteIndividual(partner);
  // Lets the event loop run, so that work posted by the deletion is done before the window is
  // examined.
  QTest::qWait(10);
  TIndiForm* window = PersonWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->Shown(), person);
  // An empty list would let the loop below pass without comparing anything.
  ASSERT_GT(window->Marriages->count(), 0);
  for (int i = 0; i < window->Marriages->count(); ++i) EXPECT_NE(window->Marriages->item(i)->text(), partnerEntry);
}

// File New ends with New Person: the person selection asks for the first person in its
// creating mode, the person is made in the new tree and the person window shows it.
TEST_F(IndiShellTest, FileNewAsksForTheFirstPersonAndShowsIt) {
  ConnectPersonSelection();
  int asked = 0;
  // Queued before the action, because the trigger does not return while the modal form is open;
  // the timer fires inside the event loop of that form.
  QTimer::singleShot(0, [&asked] {
    auto* form = qobject_cast<TIndiNewOrSelectForm*>(QApplication::activeModalWidget());
    // If another window or none is modal, asked stays 0 and the check after the trigger reports
    // it.
    if (!form) return;
    ++asked;
    EXPECT_TRUE(form->CreateButton->isVisible());
    form->Lastname->setText(QStringLiteral("Neumann"));
    form->Firstname->setText(QStringLiteral("Ida"));
    form->SetSex('F');
    form->CreateButtonClick();
  });
  main_->Action(QStringLiteral("FileNew"))->trigger();
  EXPECT_EQ(asked, 1);
  ASSERT_NE(main_->Tree(), nullptr);
  // Exactly one person shows that the tree is a new one and holds nothing from the sample file.
  ASSERT_EQ(main_->Tree()->individuals.Count(), 1);
  TIndividual* made = Person(0);
  EXPECT_EQ(made->LastName(), "Neumann");
  EXPECT_EQ(made->FirstNames(), "Ida");
  EXPECT_EQ(made->sex, SexFemale);
  TIndiForm* window = PersonWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->Shown(), made);
}

}  // namespace
