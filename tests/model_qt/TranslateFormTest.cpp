/*
 * Builds a dialog whose widgets, menus and actions carry text numbers, translates it into German
 * and then into English, and checks the captions, tool tips and status tips that come out.
 * SetTextTag stores the number on the object; TranslateForm then uses the language loaded last, so
 * a language has to be loaded before each run. A window that is aware of language changes is
 * called before and after its own translation. The last test checks the helpers for captions,
 * hints and tags on their own.
 */
#include "model/qt/TranslateForm.h"

#include "model/DateFormat.h"
#include "model/Language.h"
#include "model/ShellServices.h"
#include "model/qt/AnsiQString.h"
#include "tests/model_qt/QtTestApplication.h"

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A window that logs its language messages with the caption its label has at that moment.
class LoggingDialog : public QDialog, public ILanguageChangeAware {
 public:
  // The caption in the entry proves the moment of the call: the old text must still be there now,
  // and the new one in PostLanguageChange.
  void PreLanguageChange() override { log.push_back("pre " + Caption()); }
  void PostLanguageChange() override { log.push_back("post " + Caption()); }
  std::string Caption() const { return indentLabel ? indentLabel->text().toStdString() : ""; }

  QLabel* indentLabel = nullptr;
  std::vector<std::string> log;
};

// A control of the program's own that translates itself.
class OwnControl : public QWidget, public ITextTagTranslatable {
 public:
  using QWidget::QWidget;
  void TranslateTextTag(int tag) override { tags.push_back(tag); }
  // One entry per call, so a control reached twice in one run would show up as a repeated number.
  std::vector<int> tags;
};

// Returns the same pointer with its own type, so that an object can be created, tagged and stored
// in one expression.
template <class T>
T* Tagged(T* object, int tag) {
  SetTextTag(object, tag);
  return object;
}

// The dialog is the Qt ancestor of everything created here, directly or through a menu, group or
// tab widget, and deletes it all. The pointers are therefore valid only as long as this struct
// lives.
struct TestDialog {
  LoggingDialog dialog;
  QLineEdit* indentEdit;
  QLabel* marginsLabel;
  QCheckBox* frameOptionsBox;  // its hint number has no text
  QCheckBox* protectionBox;
  QMenu* menu;
  QAction* percentWords;
  QAction* lonePercent;
  QAction* longHint;
  QAction* emptyAction;
  QPushButton* okButton;
  QToolButton* openButton;
  QRadioButton* iconsRadio;
  QGroupBox* group;
  QTabWidget* tabs;
  QWidget* listPage;
  OwnControl* own;
  QLabel* untagged;
  QLabel* outOfRange;
  QDialog* childWindow;
  QLabel* childWindowLabel;

  TestDialog() {
    SetTextTag(&dialog, 1415);
    dialog.indentLabel = Tagged(new QLabel("x", &dialog), 1954);
    indentEdit = Tagged(new QLineEdit(&dialog), 2002);
    // The buddy decides about the colon: with an edit field as buddy, text 1954 is shown as
    // "Indent:", while the label without a buddy in the child widget test gets plain "Indent".
    dialog.indentLabel->setBuddy(indentEdit);
    marginsLabel = Tagged(new QLabel("x", &dialog), 1955);
    protectionBox = Tagged(new QCheckBox("x", &dialog), 20141);
    marginsLabel->setBuddy(protectionBox);
    frameOptionsBox = Tagged(new QCheckBox("x", &dialog), 1953);
    // There is no hint to replace this tool tip, so it has to come through both translations
    // unchanged.
    frameOptionsBox->setToolTip("kept");
    menu = Tagged(new QMenu("x", &dialog), 1400);
    percentWords = Tagged(menu->addAction("x"), 20120);
    lonePercent = Tagged(menu->addAction("x"), 9040);
    longHint = Tagged(new QAction("x", &dialog), 20010);
    // Shares its number with the OK button but has no caption. An action without text stays
    // without one, while the button gets "&OK".
    emptyAction = Tagged(new QAction(&dialog), 3000);
    okButton = Tagged(new QPushButton("x", &dialog), 3000);
    openButton = Tagged(new QToolButton(&dialog), 1002);
    openButton->setText("x");
    group = Tagged(new QGroupBox("x", &dialog), 1955);
    iconsRadio = Tagged(new QRadioButton("x", group), 1929);
    tabs = new QTabWidget(&dialog);
    // The number sits on the page, but its text appears on the tab. The page is created without a
    // parent and addTab takes it over.
    listPage = Tagged(new QWidget, 1928);
    tabs->addTab(listPage, "x");
    own = Tagged(new OwnControl(tabs), 1954);
    untagged = new QLabel("untouched", &dialog);
    // This number lies outside the range of texts: the label keeps its caption and does not show a
    // number in brackets.
    outOfRange = Tagged(new QLabel("untouched", &dialog), 65535);
    childWindow = Tagged(new QDialog(&dialog), 1954);
    childWindow->setWindowTitle("own window");
    childWindowLabel = Tagged(new QLabel("untouched", childWindow), 1954);
  }
};

// Expected texts are written as Windows-1252 bytes, so xE4 stands for the letter ä.
QString Q(const char* ansi) { return AnsiToQString(ansi); }

class TranslateFormTest : public ::testing::Test {
 protected:
  TranslateFormTest() {
    TestApplication();
    SetDateFormat("dd.MM.yyyy");
  }
  // The loaded language is shared by the whole program, so English is put back for the tests that
  // follow.
  ~TranslateFormTest() override { LoadLanguageFile(LanguageEnglish, {}); }
};

}  // namespace

TEST_F(TranslateFormTest, TranslatesADialogIntoGermanAndEnglish) {
  TestDialog t;

  ASSERT_TRUE(LoadLanguageFile(LanguageGerman, {}));
  TranslateForm(&t.dialog);
  EXPECT_EQ(t.dialog.windowTitle(), Q("Alle Verwandten"));
  EXPECT_EQ(t.dialog.indentLabel->text(), Q("Einzug:"));
  EXPECT_EQ(t.marginsLabel->text(), Q("R\xE4nder"));  // its buddy is a check box
  // The literal is split because a hex escape takes in every hex digit that follows, and the f of
  // the word would count as one.
  EXPECT_EQ(t.indentEdit->toolTip(), Q("\xD6" "ffnet oder importiert einen vorhandenen Stammbaum"));
  EXPECT_EQ(t.frameOptionsBox->text(), Q("Weitere Rahmenoptionen"));
  EXPECT_EQ(t.frameOptionsBox->toolTip(), Q("kept"));
  EXPECT_EQ(t.protectionBox->toolTip(), Q("alle Daten werden exportiert, auch die der lebenden Personen"));
  EXPECT_EQ(t.menu->title(), Q("&Grafiken"));
  EXPECT_EQ(t.percentWords->text(), Q("Alle (...)s Personen"));
  EXPECT_EQ(t.lonePercent->text(), Q("Generation (...)i"));
  EXPECT_EQ(t.longHint->text(), Q("Aus diesem Stammbaum"));
  EXPECT_EQ(t.longHint->toolTip(), Q("Verkn\xFCpfung zu Medien, die bereits in dieser Datei\ngespeichert sind"));
  // The status tip has a single line, so the line break of the tool tip becomes a blank.
  EXPECT_EQ(t.longHint->statusTip(), Q("Verkn\xFCpfung zu Medien, die bereits in dieser Datei gespeichert sind"));
  EXPECT_EQ(t.emptyAction->text(), QString());
  EXPECT_EQ(t.okButton->text(), Q("&OK"));
  EXPECT_EQ(t.openButton->text(), Q("\xD6&ffnen"));
  EXPECT_EQ(t.group->title(), Q("R\xE4nder"));
  EXPECT_EQ(t.iconsRadio->text(), Q("Symbole"));
  EXPECT_EQ(t.tabs->tabText(0), Q("Liste"));
  EXPECT_EQ(t.untagged->text(), Q("untouched"));
  EXPECT_EQ(t.outOfRange->text(), Q("untouched"));
  // A window of its own translates itself when it is shown.
  EXPECT_EQ(t.childWindow->windowTitle(), Q("own window"));
  EXPECT_EQ(t.childWindowLabel->text(), Q("untouched"));
  // Each object once.
  EXPECT_EQ(t.own->tags, std::vector<int>{1954});
  // The window stores its edits before and lays itself out after the translation.
  EXPECT_EQ(t.dialog.log, (std::vector<std::string>{"pre x", "post Einzug:"}));

  ASSERT_TRUE(LoadLanguageFile(LanguageEnglish, {}));
  // The second run starts from the stored numbers, not from the captions, so German text already
  // in place does not matter.
  TranslateForm(&t.dialog);
  EXPECT_EQ(t.dialog.indentLabel->text(), Q("Indent:"));
  EXPECT_EQ(t.marginsLabel->text(), Q("Margins"));
  EXPECT_EQ(t.protectionBox->toolTip(), Q("all data will be exported, including living persons"));
  EXPECT_EQ(t.frameOptionsBox->toolTip(), Q("kept"));
  EXPECT_EQ(t.percentWords->text(), Q("All (...)s Persons"));
  EXPECT_EQ(t.lonePercent->text(), Q("Generation (...)i"));
  EXPECT_EQ(t.longHint->toolTip(), Q("Link to media already stored in this file"));
  EXPECT_EQ(t.openButton->text(), Q("&Open"));
  EXPECT_EQ(t.tabs->tabText(0), Q("List"));
  EXPECT_EQ(t.own->tags, (std::vector<int>{1954, 1954}));
  EXPECT_EQ(t.dialog.log.back(), "post Indent:");
}

TEST_F(TranslateFormTest, ChildWidgetsGetTheLanguageMessagesAroundTheirOwnTranslation) {
  LoadLanguageFile(LanguageEnglish, {});
  QWidget window;
  auto* inner = new LoggingDialog;  // a plain child widget here, not a window; no buddy
  // A QDialog is a window by default. The Qt::Widget flag makes it an ordinary child, since the
  // translation of a parent leaves separate windows alone.
  inner->setParent(&window, Qt::Widget);
  inner->indentLabel = Tagged(new QLabel("x", inner), 1954);
  TranslateOwnedComponents(&window);
  EXPECT_EQ(inner->log, (std::vector<std::string>{"pre x", "post Indent"}));
}

TEST(TranslateFormPieces, MenuCaptionsAndHints) {
  // Placeholders are masked for menus. Two percent signs with a name between them become one
  // "(...)", and a single sign is replaced alone, leaving the letters after it. In "a %b% c % d"
  // the first two signs form a pair and the third stands alone.
  struct Case {
    const char* text;
    const char* caption;
  } cases[] = {
      {"All %s Persons", "All (...)s Persons"},  // a lone "%"
      {"%DATE2% after %DATE1%", "(...) after (...)"},
      {"100% sure", "100(...) sure"},
      {"a %b% c % d", "a (...) c (...) d"},
      {"%%", "(...)"},
      {"plain", "plain"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(MenuCaption(c.text), c.caption) << c.text;

  LoadLanguageFile(LanguageEnglish, {});
  EXPECT_EQ(TranslatedHint(123456, true), QString());  // a missing hint is no blank tool tip
  // Unlike a hint, a missing text does show its number, in angle brackets.
  EXPECT_EQ(TranslatedText(123456), QString("<123456>"));
  SetDateFormat("dd.MM.yyyy");
  // The date pattern in this hint comes from the format set just above. Without the fixture, this
  // test has to set the language and the format itself.
  EXPECT_EQ(TranslatedHint(6041, false), QString("Birthday\n DD.MM.YYYY "));

  QObject object;
  // An object that was never tagged reports 0.
  EXPECT_EQ(TextTag(&object), 0);
  SetTextTag(&object, 20010);
  EXPECT_EQ(TextTag(&object), 20010);
}
