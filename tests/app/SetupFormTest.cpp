/*
 * Runs the preferences window on temporary settings and checks both directions: stored values
 * appear in the widgets when the window is shown, and clicks or typed text reach Settings,
 * ConfirmOptions, the language, the date format and the temple list. Tests prepare the settings
 * first, then show the window, then read or work its widgets. The fixture keeps the data folder
 * inside the temporary root and records calls to the desktop instead of making them. Some fields
 * act at once, others when they are left or the window closes, and the tests keep these cases
 * apart.
 */
#include "app/DesktopIntegration.h"
#include "app/FileDialogs.h"
#include "app/Questions.h"
#include "app/SetupForm.h"
#include "app/controls/KorpSpeedButton.h"
#include "gedcom/TempleFile.h"
#include "model/GEDCOMclasses_Event.h"
#include "model/qt/AnsiQString.h"
#include "model/qt/TranslateForm.h"
#include "tests/app/AppTestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTest>

#include <cstdlib>

namespace {

// Builds a fresh window for each test, with its data folder, language folders and desktop
// integration redirected before a test body runs. The window is held by pointer because it can be
// created only after TestApplication has run.
class SetupFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestApplication();
    const char* old = std::getenv("XDG_DATA_HOME");
    // The value is copied into a string because the pointer from getenv may no longer be valid
    // after setenv.
    savedDataHome_ = old ? old : "";
    setenv("XDG_DATA_HOME", (settings_.root / "data").string().c_str(), 1);
    SetDesktopIntegration(&desktop_);
    form_ = std::make_unique<TSetupForm>();
    form_->languageProgramFolder = settings_.root / "program";
    form_->languageUserFolder = settings_.root / "data" / "Korp" / "Zelm";
  }
  void TearDown() override {
    // The window goes first, while the desktop integration is still in place and the temples are
    // still loaded.
    form_.reset();
    SetDesktopIntegration(nullptr);
    FreeLDSTemples();
    // A variable that was set but empty was saved like a missing one, so it comes back as unset.
    if (savedDataHome_.empty()) unsetenv("XDG_DATA_HOME");
    else setenv("XDG_DATA_HOME", savedDataHome_.c_str(), 1);
  }
  // Fills the widgets from Settings and leaves the window hidden. It is made non-modal first, and
  // processEvents lets work queued by the showing finish before the test goes on. Texts and states
  // can be read afterwards, but the language list is empty again after hiding.
  void ShowAndHide() {
    form_->setModal(false);
    form_->show();
    QApplication::processEvents();
    form_->hide();
  }
  static QStringList Entries(const QComboBox* box) {
    QStringList entries;
    for (int i = 0; i < box->count(); ++i) entries << box->itemText(i);
    return entries;
  }

  TTemporarySettings settings_;
  TRecordingDesktopIntegration desktop_;
  std::unique_ptr<TSetupForm> form_;
  std::string savedDataHome_;
};

// Builds the text of a language file. An empty name leaves out key 1 and an empty flag leaves out
// the whole Flag section, so a test can make files lacking either. Text 1303 is included so that a
// switch to the file shows in a label.
std::string LanguageFile(const std::string& name, const std::string& flag) {
  std::string text = "[Customizer]\r\n";
  if (!name.empty()) text += "1=" + name + "\r\n";
  text += "1303=Leute\r\n";
  if (!flag.empty()) text += "[Flag]\r\nPixels=" + flag + "\r\n";
  return text;
}

}  // namespace

TEST_F(SetupFormTest, ShowingSetsEveryPageFromTheSettingsAndChangesNone) {
  TShellSettings& s = form_->Settings;
  s.ForceWinColorFont = true;
  s.OverrideSystemFormat = true;
  s.TwoDigitYearConvert = false;
  s.ShowIconCaptions = false;
  s.DontShowWelcomeForm = true;
  s.LayoutDir = "/tmp/layouts";
  s.PersonalDir = "/tmp/personal";
  s.PreviewLayout = "Mine";
  s.LDSSupport = true;
  s.SlideshowDelay = 7;
  // A title time of 0 means no title: its box must appear unticked and the time field disabled.
  s.SlideshowTextDelay = 0;
  s.SlideshowMask = SlideshowSound | SlideshowOle;
  s.PersonEventRowKinds[2] = EventTagIndex("OCCU");
  s.Confirm.ConfirmPartnerDelete = true;
  // A copy taken before the first showing, since s refers to the window's own Settings and would
  // change with them.
  const TShellSettings before = s;
  // The second round catches values that survive one showing but are altered by hiding and showing
  // again.
  for (int round = 0; round < 2; ++round) {
    ShowAndHide();
    const struct {
      const char* what;
      bool shown;
      bool expected;
    } boxes[] = {
        {"ForceWinPanels", form_->ForceWinPanels->isChecked(), false},
        {"ForceWinFonts", form_->ForceWinFonts->isChecked(), true},
        {"OverrideSystemDateF", form_->OverrideSystemDateF->isChecked(), true},
        {"EditDateFormat enabled", form_->EditDateFormat->isEnabled(), true},
        {"TwoDigitYearConvert", form_->TwoDigitYearConvert->isChecked(), false},
        {"ShowIconCaptions", form_->ShowIconCaptions->isChecked(), false},
        {"DontShowWelcomeForm", form_->DontShowWelcomeForm->isChecked(), true},
        {"checkLDSsupport", form_->checkLDSsupport->isChecked(), true},
        {"EditLDStemples enabled", form_->EditLDStemples->isEnabled(), true},
        {"SlidePictures", form_->SlidePictures->isChecked(), false},
        {"SlideSound", form_->SlideSound->isChecked(), true},
        {"SlideVideo", form_->SlideVideo->isChecked(), false},
        {"SlideOLE", form_->SlideOLE->isChecked(), true},
        {"SlideShowShowTitle", form_->SlideShowShowTitle->isChecked(), false},
        {"ConfirmPartnerDelete", form_->ConfirmBoxes[2]->isChecked(), true},
        {"ConfirmIndividualDelete", form_->ConfirmBoxes[0]->isChecked(), false},
    };
    for (const auto& box : boxes) EXPECT_EQ(box.shown, box.expected) << box.what << " round " << round;
    EXPECT_EQ(form_->EditLayoutFolder->text(), QStringLiteral("/tmp/layouts"));
    EXPECT_EQ(form_->EditPersonalFolder->text(), QStringLiteral("/tmp/personal"));
    EXPECT_EQ(form_->EditStandardLayout->text(), QStringLiteral("Mine"));
    EXPECT_EQ(form_->SlideShowDelay->value(), 7);
    // The field shows 3 although the stored time is 0. It keeps a usable value for the moment the
    // title is ticked again, and showing it must not write 3 into the settings.
    EXPECT_EQ(form_->SlideShowTitleDisplayTime->value(), 3);
    EXPECT_FALSE(form_->SlideShowTitleDisplayTime->isEnabled());
    EXPECT_EQ(form_->IndiEventCode[2]->currentText(), AnsiToQString(LangText(EventNameTextBase + EventTagIndex("OCCU"))));
    EXPECT_EQ(form_->Label2->text(), AnsiToQString(LangText(5702)));
    EXPECT_FALSE(form_->LabelOS->text().isEmpty());
    EXPECT_TRUE(form_->LabelOS2->text().startsWith(QStringLiteral("Qt ")));
    EXPECT_EQ(form_->ListView1->count(), TSetupForm::PageCount);
    EXPECT_EQ(form_->ListView1->item(1)->text(), AnsiToQString(LangText(5770)));
  }
  const TShellSettings& after = form_->Settings;
  EXPECT_EQ(after.ForceWinColorFont, before.ForceWinColorFont);
  EXPECT_EQ(after.OverrideSystemFormat, before.OverrideSystemFormat);
  EXPECT_EQ(after.ShowIconCaptions, before.ShowIconCaptions);
  EXPECT_EQ(after.LayoutDir, before.LayoutDir);
  EXPECT_EQ(after.PersonalDir, before.PersonalDir);
  EXPECT_EQ(after.PreviewLayout, before.PreviewLayout);
  EXPECT_EQ(after.SlideshowDelay, before.SlideshowDelay);
  EXPECT_EQ(after.SlideshowTextDelay, before.SlideshowTextDelay);
  EXPECT_EQ(after.SlideshowMask, before.SlideshowMask);
  EXPECT_EQ(after.PersonEventRowKinds, before.PersonEventRowKinds);
  EXPECT_EQ(after.FamilyEventRowKinds, before.FamilyEventRowKinds);
  // The confirm flags in use live in ConfirmOptions, so these are compared with the stored set, in
  // which ConfirmPartnerDelete is true.
  EXPECT_EQ(form_->ConfirmOptions, before.Confirm);
}

TEST_F(SetupFormTest, EventBoxesFollowLdsSupportAndAChoiceChangesTheRow) {
  ShowAndHide();
  QComboBox* third = form_->IndiEventCode[2];
  EXPECT_EQ(third->itemText(0), QStringLiteral("-----"));
  // 37 entries are the empty choice and 36 event kinds. LDS support adds four kinds, which makes
  // 41 after the click below.
  EXPECT_EQ(third->count(), 37);
  EXPECT_FALSE(Entries(form_->FamEventCode[0]).contains(AnsiToQString(LangText(9151))));
  // One click must both change the setting and refill the event boxes while the window exists,
  // without another showing.
  form_->checkLDSsupport->click();
  EXPECT_TRUE(form_->Settings.LDSSupport);
  EXPECT_EQ(third->count(), 41);
  EXPECT_TRUE(Entries(form_->FamEventCode[0]).contains(AnsiToQString(LangText(9151))));

  const int census = third->findText(AnsiToQString(LangText(9102)));
  ASSERT_GE(census, 0);
  third->setCurrentIndex(census);
  // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user, so the
  // test emits it itself.
  Q_EMIT third->activated(census);
  // The row stores the event kind, not the position in the box: text 9102 belongs to kind 2,
  // wherever the sorting puts it.
  EXPECT_EQ(form_->Settings.PersonEventRowKinds[2], 2);
  EXPECT_EQ(third->currentText(), AnsiToQString(LangText(9102)));
}

TEST_F(SetupFormTest, SlideShowBoxesPushEachOther) {
  form_->Settings.SlideshowDelay = 5;
  form_->Settings.SlideshowTextDelay = 3;
  ShowAndHide();
  // The title time must stay below the delay. With a delay of 2 the title drops from 3 to 1; with
  // a delay of 1 no time is left for it, so it becomes 0 and the title is switched off.
  form_->SlideShowDelay->setValue(2);
  EXPECT_EQ(form_->Settings.SlideshowTextDelay, 1);
  EXPECT_EQ(form_->SlideShowTitleDisplayTime->value(), 1);
  form_->SlideShowDelay->setValue(1);
  EXPECT_EQ(form_->Settings.SlideshowTextDelay, 0);
  EXPECT_FALSE(form_->SlideShowShowTitle->isChecked());
  EXPECT_FALSE(form_->SlideShowTitleDisplayTime->isEnabled());
  // Ticking takes the value 1 still in the time field. The delay of 1 is not above it and so grows
  // to 2.
  form_->SlideShowShowTitle->click();
  EXPECT_EQ(form_->Settings.SlideshowTextDelay, 1);
  EXPECT_EQ(form_->Settings.SlideshowDelay, 2);
  // From the other side the delay gives way: a title time of 5 raises it from 2 to 6.
  form_->SlideShowTitleDisplayTime->setValue(5);
  EXPECT_EQ(form_->Settings.SlideshowDelay, 6);
  EXPECT_EQ(form_->SlideShowDelay->value(), 6);
  form_->SlideSound->click();
  EXPECT_EQ(form_->Settings.SlideshowMask & SlideshowSound, 0);
}

TEST_F(SetupFormTest, TheLanguageListAndTheSwitch) {
  // 135 characters make a complete flag. The file short.lng gets 134 and must be listed without an
  // icon.
  const std::string flag(135, '9');
  std::string fuchsia = flag;
  // One differing pixel in the first place lets the icon test tell a transparent pixel from a
  // coloured one.
  fuchsia[0] = 'D';
  TTemporarySettings::Write(settings_.root / "program" / "a(b).lng", LanguageFile("Sprache (neu)", fuchsia));
  TTemporarySettings::Write(settings_.root / "program" / "nameless.lng", LanguageFile("", flag));
  TTemporarySettings::Write(settings_.root / "program" / "short.lng", LanguageFile("Kurz", std::string(134, '9')));
  TTemporarySettings::Write(settings_.root / "program" / "gone.lng", LanguageFile("Weg", ""));
  form_->setModal(false);
  // The window stays open here instead of going through ShowAndHide, because hiding it empties the
  // language list.
  form_->show();
  QListWidget* list = form_->LangList;
  QStringList shown;
  for (int i = 0; i < list->count(); ++i) shown << list->item(i)->text();
  // The two built-in languages come first, then the files in the order of their file names, not of
  // the names shown: a(b), gone, nameless, short. A file without a name keeps its place with an
  // empty name before the brackets.
  EXPECT_EQ(shown, (QStringList{"deutsch", "english", "Sprache (neu) (a(b).lng)", "Weg (gone.lng)",
                                " (nameless.lng)", "Kurz (short.lng)"}));
  EXPECT_FALSE(list->item(0)->icon().isNull());
  EXPECT_FALSE(list->item(4)->icon().isNull());
  EXPECT_TRUE(list->item(5)->icon().isNull());
  const QImage icon = list->item(2)->icon().pixmap(FlagWidth, FlagHeight).toImage();
  EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0);
  // The mask drops the alpha byte, so only the colour of the second pixel is compared.
  EXPECT_EQ(icon.pixel(1, 0) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(list->currentRow(), 1);

  // Selecting a row switches the language at once, and the texts of the open window must follow
  // without another showing.
  list->setCurrentRow(0);
  EXPECT_EQ(LanguageState().language, LanguageGerman);
  EXPECT_EQ(form_->ListView1->item(0)->text(), AnsiToQString(LangText(5720)));
  EXPECT_EQ(form_->KorpColorBitBtn1->text(), AnsiToQString(LangText(3000)));

  list->setCurrentRow(2);
  EXPECT_EQ(LanguageState().language, LanguageFromFile);
  // A file from the program folder is remembered by its bare name, even when that name contains
  // brackets like those put around it in the list.
  EXPECT_EQ(LanguageState().fileName, std::filesystem::path("a(b).lng"));
  EXPECT_EQ(form_->LabelPerson->text(), QStringLiteral("Leute"));

  // A file that went away meanwhile: a warning naming it, the language stays.
  std::filesystem::remove(settings_.root / "program" / "gone.lng");
  TScriptedQuestions questions;
  // The warning is answered with Ok by default, so that selecting the missing file does not wait
  // for a user.
  questions.defaultAnswer = TMessageAnswer::Ok;
  ScopedQuestions scope(questions);
  list->setCurrentRow(3);
  EXPECT_EQ(LanguageState().fileName, std::filesystem::path("a(b).lng"));
  ASSERT_EQ(questions.MessageTexts().size(), 1u);
  EXPECT_TRUE(questions.MessageTexts()[0].contains(QStringLiteral("gone.lng")));
  // The selection goes back to the language still in use, so the list does not show a choice that
  // was not carried out.
  EXPECT_EQ(form_->LangList->currentItem()->text(), QStringLiteral("Sprache (neu) (a(b).lng)"));
  form_->hide();
  EXPECT_EQ(list->count(), 0);
}

TEST_F(SetupFormTest, TheAssociationLabelFollowsTheDesktop) {
  ShowAndHide();
  EXPECT_EQ(form_->Label2->text(), AnsiToQString(LangText(5702)));
  form_->KorpColorBitBtn2->click();
  EXPECT_EQ(desktop_.associations, 1);
  EXPECT_EQ(form_->Label2->text(), AnsiToQString(LangText(5703)));

  // Now the desktop names another program and the attempt fails. The label must follow the state
  // the desktop reports, and the failure text must reach the user unchanged.
  desktop_.state = TGedcomAssociation::AnotherProgram;
  desktop_.result = {false, QStringLiteral("xdg-mime failed")};
  TScriptedQuestions questions;
  questions.defaultAnswer = TMessageAnswer::Ok;
  ScopedQuestions scope(questions);
  form_->KorpColorBitBtn2->click();
  EXPECT_EQ(form_->Label2->text(), AnsiToQString(LangText(5704)));
  ASSERT_EQ(questions.MessageTexts().size(), 1u);
  EXPECT_EQ(questions.MessageTexts()[0], QStringLiteral("xdg-mime failed"));
}

// The desktop's tool is slow: the window asks it once per showing, and only when the page of
// the answer shows, so that the window opens at once on every other page.
TEST_F(SetupFormTest, TheDesktopIsAskedOncePerShowingWhenItsPageShows) {
  // This state gives text 5704, which differs from the 5702 of a desktop without an association,
  // so the label shows whether the desktop's answer was really used.
  desktop_.state = TGedcomAssociation::AnotherProgram;
  form_->ShowPage(TSetupForm::PageAppearance);
  form_->setModal(false);
  form_->show();
  QApplication::processEvents();
  EXPECT_EQ(desktop_.queries, 0);
  form_->ShowPage(TSetupForm::PageFiles);
  EXPECT_EQ(desktop_.queries, 1);
  EXPECT_EQ(form_->Label2->text(), AnsiToQString(LangText(5704)));
  form_->ShowPage(TSetupForm::PageAppearance);
  form_->ShowPage(TSetupForm::PageFiles);
  // A language change rewrites the label from the answer already held; it must not start another
  // query.
  form_->PostLanguageChange();
  EXPECT_EQ(desktop_.queries, 1);
  EXPECT_EQ(form_->Label2->text(), AnsiToQString(LangText(5704)));
  form_->hide();
  // The state changes while the window is hidden, so an answer kept from the first showing would
  // give the wrong label.
  desktop_.state = TGedcomAssociation::ThisProgram;
  form_->show();  // opened again on the page of the answer: asked anew
  QApplication::processEvents();
  EXPECT_EQ(desktop_.queries, 2);
  EXPECT_EQ(form_->Label2->text(), AnsiToQString(LangText(5703)));
  form_->hide();
}

TEST_F(SetupFormTest, FoldersFromTheChooserAndTyped) {
  ShowAndHide();
  TScriptedFileDialogs dialogs;
  ScopedFileDialogs scope(dialogs);
  // The first chooser returns a folder and the second is cancelled.
  dialogs.folderAnswers = {QStringLiteral("/srv/layouts"), std::nullopt};
  form_->SpeedButton1->click();
  EXPECT_EQ(form_->Settings.LayoutDir, std::filesystem::path("/srv/layouts"));
  EXPECT_EQ(form_->EditLayoutFolder->text(), QStringLiteral("/srv/layouts"));
  form_->SpeedButton2->click();
  ASSERT_EQ(dialogs.folderRequests.size(), 2u);
  EXPECT_EQ(dialogs.folderRequests[1].first, AnsiToQString(LangText(5709)));
  // The cancelled chooser must leave the personal folder alone. It is not empty beforehand, so
  // clearing it by mistake would be noticed.
  EXPECT_NE(form_->Settings.PersonalDir, std::filesystem::path());
  EXPECT_EQ(form_->EditPersonalFolder->text().toStdString(), form_->Settings.PersonalDir.string());
  form_->EditPersonalFolder->setFocus();
  // Selecting the whole text makes the typed path replace the old one instead of being added to
  // it.
  form_->EditPersonalFolder->selectAll();
  QTest::keyClicks(form_->EditPersonalFolder, QStringLiteral("/home/me"));
  EXPECT_EQ(form_->Settings.PersonalDir, std::filesystem::path("/home/me"));
}

TEST_F(SetupFormTest, ConfirmBoxesAndPreviewLayoutActAtOnce) {
  ShowAndHide();
  form_->ConfirmBoxes[0]->click();
  EXPECT_TRUE(form_->ConfirmOptions.ConfirmIndividualDelete);
  EXPECT_TRUE(form_->QueryDeleteIndividual());  // no question asked
  // The layout name reaches Settings as soon as the text changes; the field need not be left
  // first.
  form_->EditStandardLayout->setText(QStringLiteral("Book"));
  EXPECT_EQ(form_->Settings.PreviewLayout, "Book");
}

TEST_F(SetupFormTest, TheTempleEditor) {
  // The list has to be loaded before LDSTemples() is used to replace its contents.
  LoadLDSTemples();
  LDSTemples()->assign({{"SLAKE", "Salt Lake, Utah"}, {"ABA", "Aba, Nigeria"}});
  form_->Settings.LDSSupport = true;
  ShowAndHide();
  form_->EditLDStemplesClick();
  EXPECT_FALSE(form_->LDSEditor->isHidden());
  // The selected entry is the second of the stored list, so the first stored temple must not be
  // taken for the selected one.
  EXPECT_EQ(form_->LDSList->currentItem()->text(), QStringLiteral("Aba, Nigeria"));
  EXPECT_EQ(form_->LDStempleAbbr->text(), QStringLiteral("ABA"));

  form_->AddLDStempleClick();
  form_->AddLDStempleClick();
  EXPECT_EQ(form_->LDStempleAbbr->text(), QStringLiteral("TEMP2"));
  ASSERT_EQ(LDSTemples()->size(), 4u);
  // New temples go to the end: after the two assigned ones, TEMP1 is at index 2 and TEMP2, the
  // selected one, at index 3.
  EXPECT_EQ((*LDSTemples())[2].code, "TEMP1");

  // A code another temple has in other case, an empty one and one the file cannot hold.
  for (const char* typed : {"slake", "", "A=B"}) {
    form_->LDStempleAbbr->setText(QString::fromLatin1(typed));
    // setText clears the modified mark that typing would leave, so the mark is set by hand before
    // the field is left.
    form_->LDStempleAbbr->setModified(true);
    form_->LDStempleAbbrExit();
    EXPECT_EQ(form_->LDStempleAbbr->text(), QStringLiteral("TEMP2")) << typed;
  }
  form_->LDStempleAbbr->setText(QStringLiteral("NEW"));
  form_->LDStempleAbbrExit();
  form_->LDSTempleName->setText(QStringLiteral("Neu"));
  form_->LDSTempleName->setModified(true);
  // Closing takes the typed name in.
  form_->reject();
  // Dropping the list and loading it again makes the check read what closing saved, not what was
  // still in memory.
  FreeLDSTemples();
  LoadLDSTemples();
  bool found = false;
  for (const TLDSTemple& temple : *LDSTemples()) {
    if (temple.code == "NEW") found = temple.name == "Neu";
    // The code was renamed, not copied, so TEMP2 must be gone.
    EXPECT_NE(temple.code, "TEMP2");
  }
  EXPECT_TRUE(found);

  form_->show();
  form_->EditLDStemplesClick();
  const int before = form_->LDSList->count();
  form_->LDSList->setCurrentRow(0);
  // Deleting the first row must remove one entry from both the shown and the stored list and leave
  // the new first row selected.
  form_->DeleteLDStempleClick();
  EXPECT_EQ(form_->LDSList->count(), before - 1);
  EXPECT_EQ(form_->LDSList->currentRow(), 0);
  EXPECT_EQ(static_cast<int>(LDSTemples()->size()), before - 1);
  form_->hide();
}

namespace {

// A window that notes the language messages and what its label read at each.
class TRecordingWindow final : public QWidget, public IProgramWindow {
 public:
  TRecordingWindow() {
    label = new QLabel(QStringLiteral("x"), this);
    // The tag has to be there before TranslateForm runs, which then replaces the "x" with the text
    // of the current language.
    SetTextTag(label, 1303);
    TranslateForm(this);
  }
  void PreLanguageChange() override { log << QStringLiteral("1000 ") + label->text(); }
  void PostLanguageChange() override { log << QStringLiteral("2000 ") + label->text(); }
  QLabel* label;
  QStringList log;
};

}  // namespace

TEST_F(SetupFormTest, EveryWindowHearsTheLanguageChangeAroundItsNewTexts) {
  TRecordingWindow window;
  window.show();
  form_->setModal(false);
  form_->show();
  // Drops anything noted while the windows were being shown, so the log holds just this one
  // change.
  window.log.clear();
  form_->LangList->setCurrentRow(0);
  // The first message still finds the old text and the second finds the new one, so windows can
  // save something in the old language and rebuild it in the new.
  EXPECT_EQ(window.log, (QStringList{"1000 Persons", "2000 Personen"}));

  // The system's locale or colours changed: the language is applied again.
  window.log.clear();
  QEvent change(QEvent::LocaleChange);
  // sendEvent delivers the event before it returns, so the log can be checked right away.
  QApplication::sendEvent(form_.get(), &change);
  EXPECT_EQ(window.log, (QStringList{"1000 Personen", "2000 Personen"}));
  form_->hide();
}

TEST_F(SetupFormTest, TheTypedDatePatternInGermanAndClosingTakesItIn) {
  LoadLanguageFile(LanguageGerman, {});
  form_->Settings.OverrideSystemFormat = true;
  form_->setModal(false);
  form_->show();
  form_->EditDateFormat->setText(QStringLiteral("TT.MM.JJJJ"));
  // setText clears the modified mark; setting it makes the text count as typed when the window
  // closes without the field being left.
  form_->EditDateFormat->setModified(true);
  form_->reject();  // as Escape does
  EXPECT_EQ(DateFormatSettings().pattern, "dd.MM.yyyy");
  // The stored pattern uses d, M and y whatever the language. The German letters T, M and J belong
  // to the field and are put back when the window is shown again.
  EXPECT_EQ(form_->Settings.OverrideFormat, "dd.MM.yyyy");
  form_->show();
  EXPECT_EQ(form_->EditDateFormat->text(), QStringLiteral("TT.MM.JJJJ"));
  // Lower-case letters are accepted and the blanks become dots, which gives d.M.y.
  form_->EditDateFormat->setText(QStringLiteral("t m j"));
  form_->EditDateFormatExit();
  EXPECT_EQ(DateFormatSettings().pattern, "d.M.y");
  form_->hide();
}

TEST_F(SetupFormTest, AnEightBitScreenTakesTheColourBoxesAway) {
  const TScreenFacts eightBits{8, 1920};
  // The override is passed by address, so eightBits must outlive its use. It is taken back below
  // before the variable goes out of scope.
  SetScreenFactsOverride(&eightBits);
  ShowAndHide();
  EXPECT_FALSE(form_->ForceWinPanels->isEnabled());
  EXPECT_FALSE(form_->ForceWinFonts->isEnabled());
  EXPECT_FALSE(form_->ForceWinBackgrounds->isEnabled());
  SetScreenFactsOverride(nullptr);
  // The boxes are judged anew at each showing, so they must come back once the override is gone.
  ShowAndHide();
  EXPECT_TRUE(form_->ForceWinPanels->isEnabled());
  form_->show();
  form_->ShowIconCaptions->click();
  EXPECT_EQ(form_->Settings.ShowIconCaptions, form_->ShowIconCaptions->isChecked());
  form_->ForceWinBackgrounds->click();
  EXPECT_TRUE(form_->Settings.ForceWinColorBackground);
  EXPECT_TRUE(form_->UseWinColorBackground());
  form_->hide();
}
