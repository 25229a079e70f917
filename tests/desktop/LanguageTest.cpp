// The language chosen in the preferences is the language of the next start (without an
// installation, as scripts/run starts the program).
#include "tests/desktop/DesktopTest.h"

#include "app/SetupForm.h"
#include "model/Language.h"

#include <QListWidget>

class LanguageTest : public TDesktopTest {};

TEST_F(LanguageTest, TheLanguageChosenInThePreferencesIsThatOfTheNextStart) {
  ASSERT_NO_FATAL_FAILURE(StartOnDesktop(SampleFile()));
  ASSERT_EQ(LanguageState().language, LanguageEnglish);
  const QString english = main_->Action("FileSave")->text();
  bool picked = false;
  AnswerModal<TSetupForm>([&](TSetupForm* form) {
    EXPECT_TRUE(WaitForActiveWindow(form));
    QListWidget* list = form->LangList;
    for (int row = 0; row < list->count(); ++row) {
      if (list->item(row)->text() != QStringLiteral("deutsch")) continue;
      list->scrollToItem(list->item(row));
      picked = static_cast<bool>(ClickAt(list->viewport(), list->visualItemRect(list->item(row)).center()));
    }
    EXPECT_TRUE(WaitUntil([&] { return LanguageState().language == LanguageGerman; }, "German chosen"));
    form->close();
  });
  Trigger("EditPreferences");
  ASSERT_TRUE(picked);
  ASSERT_EQ(LanguageState().language, LanguageGerman);
  const QString german = main_->Action("FileSave")->text();
  ASSERT_NE(german, english);

  // The user quits and starts the program again.
  ASSERT_TRUE(RestartProgram());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(main_.get(), 10000));
  ASSERT_TRUE(WaitForWmState(main_.get(), TWmState::Normal));
  EXPECT_EQ(LanguageState().language, LanguageGerman);
  EXPECT_EQ(main_->Action("FileSave")->text(), german);
}
