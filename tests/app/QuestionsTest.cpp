/*
 * Checks how the program asks its user for confirmation or text, and when it asks before opening
 * an address, a local file or a file dialog. The first group works on real confirm windows:
 * AnswerNextConfirmForm gets its callback before the call that opens the window, because that call
 * returns only after the window has been answered. The later tests put scripted objects in place
 * through scope objects, fill their answer lists beforehand and then read what was asked, opened
 * or requested.
 */
#include "app/ConfirmForm.h"
#include "app/FileDialogs.h"
#include "app/Questions.h"
#include "app/SetupForm.h"
#include "app/ShellOpen.h"
#include "app/SplashForm.h"
#include "tests/app/AppTestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// Puts a TQtQuestions in place for the length of one test. TearDown takes the pointer out again
// while questions_ still exists, so nothing is left pointing at a destroyed member.
class QuestionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestApplication();
    SetQuestions(&questions_);
  }
  void TearDown() override { SetQuestions(nullptr); }
  TTemporarySettings settings_;
  TQtQuestions questions_;
};

}  // namespace

TEST_F(QuestionsTest, TickingTheStopBoxAndAnsweringNoTicksTheOption) {
  bool option = false;
  bool sawStopBox = false;
  AnswerNextConfirmForm([&](TConfirmForm* form) {
    sawStopBox = form->CheckBox1->isVisible();
    // A check box reacts to clicks on its indicator and label, not on its whole width, so the
    // click goes near the left edge at half height instead of the widget's centre.
    QTest::mouseClick(form->CheckBox1, Qt::LeftButton, {}, QPoint(5, form->CheckBox1->height() / 2));
    QTest::mouseClick(form->Button2, Qt::LeftButton);
  });
  // The tick counts even though the answer is No: the call returns false and still sets option to
  // true.
  EXPECT_FALSE(ConfirmAction(8507, &option));
  EXPECT_TRUE(sawStopBox);
  EXPECT_TRUE(option);
  // The next question with that box answers Yes without showing anything.
  EXPECT_TRUE(ConfirmAction(8507, &option));
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(QuestionsTest, EscapeAnswersNoAndYesAnswersYes) {
  QString caption;
  AnswerNextConfirmForm([&](TConfirmForm* form) {
    caption = form->windowTitle();
    QTest::keyClick(form, Qt::Key_Escape);
  });
  EXPECT_FALSE(ConfirmAction(8520));
  EXPECT_EQ(caption, "Confirm Operation");
  // Starts as true so that the check below fails if the callback never runs.
  bool stopBoxShown = true;
  AnswerNextConfirmForm([&](TConfirmForm* form) {
    stopBoxShown = form->CheckBox1->isVisible();
    QTest::mouseClick(form->Button1, Qt::LeftButton);
  });
  // No option pointer is passed here, so there is nothing a stop box could set and the box stays
  // hidden.
  EXPECT_TRUE(ConfirmAction(8520));
  EXPECT_FALSE(stopBoxShown);
}

TEST_F(QuestionsTest, AskForText) {
  QString text = "Meier";
  QString okText;
  AnswerNextConfirmForm([&](TConfirmForm* form) {
    okText = form->Button1->text();
    QTest::keyClick(form, Qt::Key_Escape);
  });
  // After Escape the caller's text must be untouched, which is why it starts with a value that can
  // be compared.
  EXPECT_FALSE(AskForText(8570, text));
  EXPECT_EQ(text, "Meier");
  EXPECT_EQ(okText, "&OK");

  AnswerNextConfirmForm([&](TConfirmForm* form) {
    form->Edit1->clear();
    QTest::mouseClick(form->Button1, Qt::LeftButton);
  });
  // An emptied field confirmed with OK is a valid answer. Callers must tell it from a cancel by
  // the return value, not by testing the text for emptiness.
  EXPECT_TRUE(AskForText(8570, text));
  EXPECT_TRUE(text.isEmpty());
}

TEST_F(QuestionsTest, TheSplashWindowHidesDuringAQuestion) {
  auto* splash = new TSplashForm;
  splash->show();
  // Starts as true, the opposite of what is expected, so a callback that does not run is noticed.
  bool visibleDuringQuestion = true;
  AnswerNextConfirmForm([&](TConfirmForm* form) {
    visibleDuringQuestion = splash->isVisible();
    QTest::mouseClick(form->Button1, Qt::LeftButton);
  });
  EXPECT_TRUE(ConfirmAction(8520));
  EXPECT_FALSE(visibleDuringQuestion);
  EXPECT_TRUE(splash->isVisible());

  // A ticked option box asks nothing and leaves the splash window as it is.
  bool option = true;
  EXPECT_TRUE(ConfirmAction(8507, &option));
  EXPECT_TRUE(splash->isVisible());
  delete splash;
}

TEST(NamedQuestionsTest, TextsAndOptionBoxes) {
  TestApplication();
  TTemporarySettings settings;
  TScriptedQuestions questions;
  ScopedQuestions scope(questions);
  TSetupForm setup;
  // One named question: the method that asks it, the number of its text, and the ConfirmSettings
  // flag its stop box sets. A null box marks a question that must be asked without offering a stop
  // box.
  struct TCase {
    bool (TSetupForm::*query)();
    int text;
    bool ConfirmSettings::*box;
  };
  const TCase cases[] = {
      {&TSetupForm::QueryRemoveFromAllPeople, 8517, nullptr},
      {&TSetupForm::QueryRemoveFather, 8501, &ConfirmSettings::ConfirmParentChildDelete},
      {&TSetupForm::QueryRemoveChild, 8504, &ConfirmSettings::ConfirmParentChildDelete},
      {&TSetupForm::QueryRemovePartner, 8505, &ConfirmSettings::ConfirmPartnerDelete},
      {&TSetupForm::QueryDeleteSource, 8513, &ConfirmSettings::ConfirmSourceDelete},
      {&TSetupForm::QueryDeleteSourceCit, 8514, &ConfirmSettings::ConfirmSourceCitDelete},
      {&TSetupForm::QueryDeleteRepository, 8515, &ConfirmSettings::ConfirmRepositoryDelete},
      {&TSetupForm::QueryDeleteTask, 8516, &ConfirmSettings::ConfirmTaskDelete},
      {&TSetupForm::QueryDeleteIndividual, 8507, &ConfirmSettings::ConfirmIndividualDelete},
      {&TSetupForm::QueryDeleteMarkedIndividuals, 8511, &ConfirmSettings::ConfirmMultipleIndiDelete},
      {&TSetupForm::QueryUnknownSex, 8512, &ConfirmSettings::ConfirmUnknownSexBox},
      {&TSetupForm::QueryMerge, 8508, nullptr},
      {&TSetupForm::QueryDownloadManual, 8540, nullptr},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.text);
    questions.asked.clear();
    // The case before may have ticked its box, so the options start afresh; otherwise a question
    // sharing that flag, such as 8504 after 8501, would be answered without being asked.
    setup.ConfirmOptions = {};
    // Answers No with the stop box ticked, so one call shows both the returned answer and the
    // stored tick.
    questions.confirmAnswers = {{false, true}};
    EXPECT_FALSE((setup.*c.query)());
    ASSERT_EQ(questions.asked.size(), 1u);
    EXPECT_EQ(questions.asked[0].textNumber, c.text);
    EXPECT_EQ(questions.asked[0].offeredStopAsking, c.box != nullptr);
    if (c.box) {
      EXPECT_TRUE(setup.ConfirmOptions.*c.box);
      EXPECT_TRUE((setup.*c.query)());  // answered at once
      EXPECT_EQ(questions.asked.size(), 1u);
    }
  }
  questions.asked.clear();
  // QueryDeleteName returns true without asking: after both calls just one entry is recorded, and
  // its text is that of ShowOperationDone.
  EXPECT_TRUE(setup.QueryDeleteName());
  EXPECT_TRUE(setup.ShowOperationDone());
  ASSERT_EQ(questions.asked.size(), 1u);
  EXPECT_EQ(questions.asked[0].text, "Operation done.");
  EXPECT_EQ(questions.asked[0].caption, "Done.");
}

TEST(ShellOpenTest, OnlyWebAndMailAddressesOpenWithoutAsking) {
  TestApplication();
  TScriptedQuestions questions;
  ScopedQuestions scope(questions);
  TRecordingShellOpener opener;
  ScopedShellOpener openerScope(opener);
  struct TCase {
    const char* address;
    bool asks;
  };
  const TCase cases[] = {
      {"https://example.org/a", false}, {"http://example.org", false}, {"mailto:a@example.org", false},
      {"www.example.org", false},       {"file:///etc/passwd", true},  {"/home/user/run.sh", true},
      {"javascript:alert(1)", true},    {"smb://server/share", true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.address);
    questions.asked.clear();
    opener.opened.clear();
    // The answer is No in each round, so an address that needs a question stays unopened and one
    // that needs none still opens.
    questions.messageAnswers = {TMessageAnswer::No};
    const bool opened = OpenAddress(c.address);
    EXPECT_EQ(questions.asked.size(), c.asks ? 1u : 0u);
    EXPECT_EQ(opened, !c.asks);
    EXPECT_EQ(opener.opened.size(), c.asks ? 0u : 1u);
  }
  // The same kind of address that was refused above opens once the answer is Yes, while an address
  // of blanks fails.
  questions.messageAnswers = {TMessageAnswer::Yes};
  EXPECT_TRUE(OpenAddress("file:///tmp/x.txt"));
  EXPECT_FALSE(OpenAddress("  "));
}

TEST(ShellOpenTest, ProgramsAndDesktopEntriesAreAskedAbout) {
  TestApplication();
  TTemporarySettings settings;
  TScriptedQuestions questions;
  ScopedQuestions scope(questions);
  TRecordingShellOpener opener;
  ScopedShellOpener openerScope(opener);
  const auto document = settings.root / "manual.pdf";
  const auto script = settings.root / "run.sh";
  const auto entry = settings.root / "evil.desktop";
  TTemporarySettings::Write(document, "%PDF");
  TTemporarySettings::Write(script, "#!/bin/sh\n");
  TTemporarySettings::Write(entry, "[Desktop Entry]\n");
  // The script gets the execute permission, but the desktop entry does not: it must lead to a
  // question without it.
  std::filesystem::permissions(script, std::filesystem::perms::owner_exec, std::filesystem::perm_options::add);

  EXPECT_TRUE(OpenLocalFile(document));
  EXPECT_TRUE(questions.asked.empty());
  ASSERT_EQ(opener.opened.size(), 1u);
  EXPECT_EQ(opener.opened[0], QUrl::fromLocalFile(QString::fromStdString(document.string())));

  questions.messageAnswers = {TMessageAnswer::No, TMessageAnswer::No};
  EXPECT_FALSE(OpenLocalFile(script));
  EXPECT_FALSE(OpenLocalFile(entry));
  // Both counters run on from the document above: two questions for the two refused files, and
  // still the one opened address.
  EXPECT_EQ(questions.asked.size(), 2u);
  EXPECT_EQ(opener.opened.size(), 1u);
}

TEST(FileDialogsTest, ScriptedAnswersAndRecordedRequests) {
  TScriptedFileDialogs dialogs;
  ScopedFileDialogs scope(dialogs);
  // Answers are used up in order, one for each dialog; nullopt stands for a cancelled dialog.
  dialogs.answers = {TFileDialogAnswer{"/tmp/a.ged", 2}, std::nullopt};
  TFileDialogRequest request;
  request.filters = GedcomOrAllFilter();
  request.filterIndex = 2;
  auto first = CurrentFileDialogs().SaveFile(request);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->fileName, "/tmp/a.ged");
  EXPECT_EQ(first->filterIndex, 2);
  EXPECT_FALSE(CurrentFileDialogs().OpenFile(request));
  EXPECT_FALSE(CurrentFileDialogs().OpenFile(request));  // an empty script cancels
  // The extra parentheses keep the commas in the braces from splitting the macro's arguments.
  EXPECT_EQ(dialogs.requestWasSave, (std::vector<bool>{true, false, false}));
}
