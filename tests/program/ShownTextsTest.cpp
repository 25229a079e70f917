// What the program's windows show, tried in the real program: the empty lists' texts drawn in
// the lists, and windows that show no English once the user has switched to German.
#include "tests/program/ProgramJourney.h"

#include "app/ErrorReport.h"
#include "app/Status.h"
#include "app/WindowRegistry.h"
#include "gedcom/GEDCOMfile.h"
#include "app/controls/HelpPanel.h"
#include "app/controls/KorpListBox.h"
#include "chartwindow/Book.h"
#include "chartwindow/Graph.h"
#include "model/BuiltInTexts.h"
#include "model/Language.h"
#include "persons/EditTask.h"
#include "persons/Indi.h"
#include "persons/Tasks.h"
#include "model/DateFormat.h"
#include "model/WindowDimensions.h"
#include "model/qt/TranslateForm.h"
#include "records/EditEvent.h"
#include "records/EditMultimedia.h"
#include "records/Media_Thumbnails.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QToolButton>
#include <QTest>

#include <map>
#include <set>

namespace fs = std::filesystem;

namespace {

// A person with a birth that has no witness, citation, note or medium.
const char* const ShownTextsTestFamily =
    "0 HEAD\n1 SOUR ZELM\n1 CHAR UTF-8\n"
    "0 @I1@ INDI\n1 NAME Anna /Lindqvist/\n1 SEX F\n1 BIRT\n2 DATE 3 MAR 1901\n2 PLAC Uppsala\n"
    "0 TRLR\n";

// The texts a German user would read as English: a row of the English table that no row of the
// German table reads alike (an accelerator's "&" left out on both sides).
class TEnglishRows {
 public:
  TEnglishRows() {
    std::set<QString> german;
    for (const TBuiltInText& row : GermanTexts()) german.insert(Plain(QString::fromUtf8(row.text)));
    for (const TBuiltInText& row : EnglishTexts()) {
      const QString text = Plain(QString::fromUtf8(row.text));
      if (text.size() > 1 && !german.count(text)) english_.emplace(text, row.number);
    }
  }
  // The shown texts that are such a row, each with its number.
  std::vector<std::string> Among(const QStringList& shown) const {
    std::vector<std::string> found;
    for (const QString& text : shown) {
      const auto row = english_.find(Plain(text));
      if (row != english_.end()) found.push_back(std::to_string(row->second) + " \"" + text.toStdString() + "\"");
    }
    return found;
  }

 private:
  static QString Plain(QString text) { return text.remove(QLatin1Char('&')).trimmed(); }
  std::map<QString, int> english_;
};

// Every text the window shows (its title, captions, hints, tabs, list and menu entries).
QStringList ShownTexts(QWidget* window) {
  QStringList texts{window->windowTitle()};
  const auto hint = [&texts](const QWidget* widget) {
    if (!widget->toolTip().isEmpty()) texts << widget->toolTip();
  };
  for (QWidget* widget : window->findChildren<QWidget*>()) {
    if (!widget->isVisibleTo(window)) continue;
    hint(widget);
    if (auto* label = qobject_cast<QLabel*>(widget)) texts << label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) texts << button->text();
    if (auto* group = qobject_cast<QGroupBox*>(widget)) texts << group->title();
    if (auto* tabs = qobject_cast<QTabWidget*>(widget))
      for (int i = 0; i < tabs->count(); ++i) texts << tabs->tabText(i) << tabs->tabToolTip(i);
    if (auto* list = qobject_cast<QListWidget*>(widget)) {
      for (int i = 0; i < list->count(); ++i) texts << list->item(i)->text() << list->item(i)->toolTip();
      if (auto* box = qobject_cast<TKorpListBox*>(list)) texts << box->NoItemsText();
    }
  }
  return texts;
}

QStringList MenuTexts(const QMenu* menu) {
  QStringList texts;
  for (const QAction* action : menu->actions()) texts << action->text() << action->toolTip();
  return texts;
}

// Whether the list's middle third shows grey text (the empty list's text) and its top rows none.
bool DrawsGreyTextInItsMiddle(QListWidget& list) {
  const QImage image = list.viewport()->grab().toImage();
  const auto grey = [&image](int top, int bottom) {
    for (int y = top; y < bottom; ++y)
      for (int x = 0; x < image.width(); ++x) {
        const QColor c = image.pixelColor(x, y);
        if (c.red() == c.green() && c.green() == c.blue() && c.red() > 80 && c.red() < 180) return true;
      }
    return false;
  };
  return grey(image.height() / 3, 2 * image.height() / 3) && !grey(0, 4);
}

class ShownTextsTest : public TProgramJourney {
 protected:
  void TearDown() override {
    TProgramJourney::TearDown();
    LoadLanguageFile(LanguageEnglish, {});
  }
  void StartOnFamily() {
    ASSERT_TRUE(folder_.isValid());
    const fs::path file = fs::path(folder_.path().toStdString()) / "lindqvist.ged";
    std::ofstream(file, std::ios::binary) << ShownTextsTestFamily;
    StartProgram(file);
    ASSERT_NE(main_->Tree(), nullptr);
  }
  // The event editor on Anna's birth, from the person window's row button.
  TEditEventForm* BirthEditor() {
    TIndividual* anna = Person("Anna", "Lindqvist");
    if (!anna) return nullptr;
    main_->OpenPersonWindow(anna);
    TIndiForm* window = PersonWindow();
    if (!window) return nullptr;
    Activate(window);
    window->EventRows[0].detail->click();
    Settle();
    return EventEditor();
  }
  // The user picks "deutsch" on the preferences' language page and closes the window.
  void SwitchToGerman() {
    bool picked = false;
    AnswerModal<TSetupForm>([&picked](TSetupForm* form) {
      for (int row = 0; row < form->LangList->count(); ++row) {
        if (form->LangList->item(row)->text() != QStringLiteral("deutsch")) continue;
        form->LangList->setCurrentRow(row);
        picked = true;
      }
      form->close();
    });
    Trigger("EditPreferences");
    ASSERT_TRUE(picked);
    ASSERT_EQ(LanguageState().language, LanguageGerman);
    Settle();
  }

  // A family file of that text in the test's folder.
  fs::path FamilyFile(const char* name, const std::string& text) {
    const fs::path file = fs::path(folder_.path().toStdString()) / name;
    std::ofstream(file, std::ios::binary) << text;
    return file;
  }
  TIndiForm* PersonWindowOf(const char* first, const char* last) {
    TIndividual* person = Person(first, last);
    if (!person) return nullptr;
    main_->OpenPersonWindow(person);
    TIndiForm* window = PersonWindow();
    if (window) Activate(window);
    Settle();
    return window;
  }
  static TEditMultimediaForm* ShownViewer() {
    for (QWidget* window : QApplication::topLevelWidgets())
      if (auto* viewer = qobject_cast<TEditMultimediaForm*>(window); viewer && viewer->isVisible()) return viewer;
    return nullptr;
  }

  QTemporaryDir folder_;
  TEnglishRows english_;
};

// The event editor's empty witness, source and note lists say so inside the list, in the
// language in use; so does the task editor's empty notes list.
TEST_F(ShownTextsTest, EmptyListsDrawTheirTextInTheList) {
  StartOnFamily();
  TEditEventForm* editor = BirthEditor();
  ASSERT_NE(editor, nullptr);
  const std::pair<QWidget*, QListWidget*> pages[] = {
      {editor->SheetWitnesses, editor->Witnesses}, {editor->SheetSources, editor->SourceCits}, {editor->SheetNotes, editor->Notes}};
  const int texts[] = {5509, 5159, 5209};
  const auto expectDrawn = [&](const char* language) {
    for (std::size_t i = 0; i < std::size(pages); ++i) {
      SCOPED_TRACE(std::string(language) + " " + std::to_string(texts[i]));
      editor->PageControl->setCurrentWidget(pages[i].first);
      Settle();
      auto* list = qobject_cast<TKorpListBox*>(pages[i].second);
      ASSERT_NE(list, nullptr);
      ASSERT_EQ(list->count(), 0);
      EXPECT_EQ(list->NoItemsText(), TranslatedText(texts[i]));
      EXPECT_TRUE(DrawsGreyTextInItsMiddle(*list));
    }
  };
  expectDrawn("English");
  EXPECT_EQ(editor->Notes->property("emptyText").toInt(), 5209);
  EXPECT_EQ(qobject_cast<TKorpListBox*>(editor->Notes)->NoItemsText(), QStringLiteral("no notes - click on + to add a note"));
  SwitchToGerman();
  expectDrawn("German");

  Trigger("EditTasks");
  TTaskForm* tasks = TaskWindow();
  ASSERT_NE(tasks, nullptr);
  tasks->AddTaskClick();
  Settle();
  TEditTaskForm* task = TaskEditor();
  ASSERT_NE(task, nullptr);
  auto* notes = qobject_cast<TKorpListBox*>(task->NotesList());
  ASSERT_NE(notes, nullptr);
  notes->window()->raise();
  Settle();
  ASSERT_EQ(notes->count(), 0);
  EXPECT_EQ(notes->NoItemsText(), TranslatedText(5209));
  EXPECT_TRUE(DrawsGreyTextInItsMiddle(*notes));
  // The new task's empty description says where to type, in German.
  EXPECT_EQ(task->HelpPanel()->Body()->placeholderText(), QStringLiteral("die Beschreibung der Aufgabe hier eingeben"));
  EXPECT_FALSE(task->HelpPanel()->TitleEdit()->placeholderText().isEmpty());
}

// After a switch to German the open book composer, the status window of a program without a
// file and the event editor's witness and media pop-ups show no English.
TEST_F(ShownTextsTest, AfterASwitchToGermanTheWindowsShowNoEnglish) {
  StartOnFamily();
  Trigger("BookCreate");
  TBookForm* book = BookForm();
  ASSERT_NE(book, nullptr);
  TEditEventForm* editor = BirthEditor();
  ASSERT_NE(editor, nullptr);
  // In English the same check finds the English rows it looks for.
  EXPECT_FALSE(english_.Among(ShownTexts(book)).empty());
  EXPECT_FALSE(english_.Among(MenuTexts(editor->PopupWitnesses)).empty());
  SwitchToGerman();
  EXPECT_EQ(english_.Among(ShownTexts(book)), std::vector<std::string>());
  EXPECT_EQ(english_.Among(ShownTexts(editor)), std::vector<std::string>());
  EXPECT_EQ(english_.Among(MenuTexts(editor->PopupWitnesses)), std::vector<std::string>());
  EXPECT_EQ(english_.Among(MenuTexts(editor->MenuMedia)), std::vector<std::string>());
  EXPECT_EQ(book->Label1->text(), TranslatedText(30420));
}

// After a switch to German the menus name the keys of their shortcuts in German, the Window
// menu's entries for the open windows keep a hint, and an open chart window's panel headers and
// the page box's hint follow.
TEST_F(ShownTextsTest, AfterASwitchToGermanShortcutsWindowEntriesAndChartPanelsAreGerman) {
  StartOnFamily();
  QAction* newPerson = main_->Action(QStringLiteral("EditIndiNew"));
  ASSERT_NE(newPerson, nullptr);
  EXPECT_EQ(newPerson->shortcut().toString(QKeySequence::NativeText), QStringLiteral("Ctrl+N"));
  TGraphForm* chart = OpenChart("GraphAncestors", "Anna", "Lindqvist", Person("Anna", "Lindqvist"));
  ASSERT_NE(chart, nullptr);
  EXPECT_EQ(chart->PanelPage->toolTip(), QStringLiteral("Print Area"));
  const auto windowEntryHints = [this] {
    main_->MakeWindowMenuClick();
    QStringList hints;
    for (QAction* entry : main_->WindowMenu->actions())
      if (entry->objectName() == QLatin1String("WindowEntry")) hints << entry->statusTip();
    hints.removeDuplicates();  // one entry for each open window, the chart window among them
    return hints;
  };
  EXPECT_EQ(windowEntryHints(), QStringList{QStringLiteral("Bring this window to the front")});

  SwitchToGerman();
  EXPECT_EQ(newPerson->shortcut().toString(QKeySequence::NativeText), QStringLiteral("Strg+N"));
  EXPECT_EQ(QKeySequence(QStringLiteral("Shift+Del")).toString(QKeySequence::NativeText), QStringLiteral("Umschalt+Entf"));
  EXPECT_EQ(windowEntryHints(), QStringList{QStringLiteral("Dieses Fenster nach vorn holen")});
  QStringList headers;
  for (QLabel* header : chart->KorpHeaders) headers << header->text();
  EXPECT_EQ(headers, (QStringList{QStringLiteral("Layout-Abschnitte"), QStringLiteral("Layout-Optionen"),
                                  TranslatedText(5620), TranslatedText(5600)}));
  EXPECT_EQ(chart->PanelPage->toolTip(), TranslatedText(5975));
  EXPECT_NE(TranslatedText(5975), QStringLiteral("Print Area"));
}

// The welcome window opened beside the open Tasks window leaves it uncovered.
TEST_F(ShownTextsTest, TheWelcomeWindowDoesNotHideTheTasksWindow) {
  StartOnFamily();
  main_->resize(1100, 760);
  Settle();
  Trigger("EditTasks");
  TTaskForm* tasks = TaskWindow();
  ASSERT_NE(tasks, nullptr);
  Settle();
  ASSERT_TRUE(tasks->isVisible());
  Trigger("HelpWelcomeForm");
  Settle();
  QWidget* welcome = Windows().Get(TSingleWindow::WelcomeWindow);
  ASSERT_NE(welcome, nullptr);
  EXPECT_TRUE(welcome->isVisible());
  EXPECT_FALSE(welcome->frameGeometry().intersects(tasks->frameGeometry()))
      << welcome->frameGeometry().x() << "+" << welcome->frameGeometry().width() << " / " << tasks->frameGeometry().x() << "+"
      << tasks->frameGeometry().width() << " in " << main_->width();
}

TEST_F(ShownTextsTest, TheStatusWindowWithoutAFileShowsNoEnglishAfterASwitchToGerman) {
  StartProgram();
  ASSERT_EQ(main_->Tree(), nullptr);
  main_->FileStatusExecute();
  auto* status = qobject_cast<TStatusForm*>(Windows().Get(TSingleWindow::StatusWindow));
  ASSERT_NE(status, nullptr);
  Settle();
  EXPECT_EQ(status->IndiCount->text(), QStringLiteral("<no tree>"));
  SwitchToGerman();
  EXPECT_EQ(english_.Among(ShownTexts(status)), std::vector<std::string>());
  EXPECT_EQ(status->IndiCount->text(), QStringLiteral("<kein Stammbaum>"));
  // The count shows whole.
  EXPECT_LE(status->IndiCount->fontMetrics().horizontalAdvance(status->IndiCount->text()), status->IndiCount->width());
}

// The error report of a file whose header lines before its CHAR line are ANSEL: the copyright
// sign and the corporation's umlaut show as such; after a switch to German the log's lines
// show and are saved in German.
TEST_F(ShownTextsTest, TheErrorReportShowsTheHeadersCharactersAndTheLogInTheLanguageInUse) {
  StartProgram(fs::path(ZELM_SOURCE_DIR) / "tests" / "gedcom" / "header" / "ansel.ged");
  struct TReport {
    QStringList lines;
    QString corporation;
    std::string saved;
    std::vector<std::string> english;  // the window's texts that are English
  };
  const fs::path savedFile = fs::path(folder_.path().toStdString()) / "report.txt";
  const auto report = [&] {
    TReport shown;
    programDialogs_.answers.push_back(TFileDialogAnswer{QString::fromStdString(savedFile.string()), 1});
    AnswerModal<TErrorReportForm>([this, &shown](TErrorReportForm* form) {
      for (int i = 0; i < form->ListBox1->count(); ++i) shown.lines << form->ListBox1->item(i)->text();
      shown.english = english_.Among(ShownTexts(form));
      shown.corporation = form->LabelCorp->text();
      form->Button1->click();
      form->CloseButton->click();
    });
    Trigger("FileErrorReport");
    shown.saved = ReadFile(savedFile);
    return shown;
  };
  const TReport english = report();
  const QString log = english.lines.join(QLatin1Char('\n'));
  EXPECT_TRUE(log.contains(QString::fromUtf8("COPR \u00A9 2001"))) << log.toStdString();
  EXPECT_FALSE(log.contains(QString::fromUtf8("\u00C3"))) << log.toStdString();
  EXPECT_EQ(english.corporation, QString::fromUtf8("M\u00FCller Soft"));
  EXPECT_EQ(QString::fromUtf8(english.saved), log + QLatin1Char('\n'));

  SwitchToGerman();
  const TReport german = report();
  ASSERT_EQ(german.lines.size(), english.lines.size());
  const QString germanLog = german.lines.join(QLatin1Char('\n'));
  EXPECT_TRUE(germanLog.contains(TranslatedText(LogUnknownInHeader) + QStringLiteral(" COPR \u00A9 2001 (") +
                                 TranslatedText(LogAtLine).replace(QStringLiteral("%s"), QStringLiteral("4"))))
      << germanLog.toStdString();
  for (int i = 0; i < german.lines.size(); ++i) EXPECT_NE(german.lines[i], english.lines[i]);
  EXPECT_EQ(QString::fromUtf8(german.saved), germanLog + QLatin1Char('\n'));
  EXPECT_FALSE(english.english.empty());
  EXPECT_EQ(german.english, std::vector<std::string>());
}

// A run-length coded Targa picture (the corpus's, which Qt's own reader refuses) shows as the
// person's portrait, as a thumbnail of his media list and in the viewer; a missing file and a
// file that is no picture each give a message naming the file.
TEST_F(ShownTextsTest, ATargaPictureShowsAsPortraitThumbnailAndInTheViewer) {
  const fs::path targa = fs::path(ZELM_CORPUS_DIR) / "media" / "ImgFile.TGA";
  if (!fs::exists(targa)) GTEST_SKIP() << "no corpus";
  const fs::path damaged = FamilyFile("damaged.png", "no picture at all");
  const fs::path missing = fs::path(folder_.path().toStdString()) / "gone.png";
  StartProgram(FamilyFile("media.ged", "0 HEAD\n1 SOUR ZELM\n1 GEDC\n2 VERS 5.5.1\n1 CHAR UTF-8\n"
                                       "0 @I1@ INDI\n1 NAME Tove /Ekdahl/\n1 OBJE @M1@\n1 OBJE @M2@\n1 OBJE @M3@\n"
                                       "0 @M1@ OBJE\n1 FILE " + targa.string() + "\n2 FORM tga\n"
                                       "0 @M2@ OBJE\n1 FILE " + missing.string() + "\n2 FORM png\n"
                                       "0 @M3@ OBJE\n1 FILE " + damaged.string() + "\n2 FORM png\n0 TRLR\n"));
  TIndiForm* window = PersonWindowOf("Tove", "Ekdahl");
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([window] { return window->PortraitSource() == TIndiForm::TPortraitSource::Portrait; }, 10000));
  EXPECT_EQ(QSize(window->PortraitWidth, window->PortraitHeight), QSize(100, 100));
  EXPECT_FALSE(window->PortraitBitmap.isNull());

  window->IndiPageControl->setCurrentWidget(window->SheetMedia);
  window->MenuIndiMediaIconsClick();
  TMultimedia* picture = main_->Tree()->media.GetItem(0);
  ASSERT_TRUE(QTest::qWaitFor([picture] { return !CachedThumbnail(*picture).isNull(); }, 10000));
  Settle();
  const QImage thumbnail = CachedThumbnail(*picture).convertToFormat(QImage::Format_ARGB32);
  QListWidgetItem* item = window->IndiDocuments->item(0);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->icon().pixmap(thumbnail.size()).toImage().convertToFormat(QImage::Format_ARGB32), thumbnail);

  // The viewer, opened from the list, shows the picture without a message.
  const std::size_t before = programQuestions_.asked.size();
  window->IndiDocuments->setCurrentRow(0);
  window->IndiDocumentsDblClick();
  Settle();
  TEditMultimediaForm* viewer = ShownViewer();
  ASSERT_NE(viewer, nullptr);
  EXPECT_EQ(programQuestions_.asked.size(), before);
  EXPECT_EQ(viewer->NaturalSize(), (TViewerSize{100, 100}));
  EXPECT_FALSE(viewer->Image1->pixmap().isNull());
  viewer->close();
  Settle();

  // The missing file and the one that is no picture: each message names its file.
  for (const auto& [row, file] : {std::pair{1, missing}, std::pair{2, damaged}}) {
    SCOPED_TRACE(file.string());
    const std::size_t asked = programQuestions_.asked.size();
    Activate(window);
    window->IndiDocuments->setCurrentRow(row);
    window->IndiDocumentsDblClick();
    Settle();
    ASSERT_EQ(programQuestions_.asked.size(), asked + 1);
    EXPECT_TRUE(programQuestions_.asked.back().text.contains(QString::fromStdString(file.string())))
        << programQuestions_.asked.back().text.toStdString();
    if (TEditMultimediaForm* shown = ShownViewer()) shown->close();
    Settle();
  }
}

// At its default size the person window shows a qualified date of the user's format whole in
// its date field: in German "geschätzt 30 Dez 1997", and each qualified English date.
TEST_F(ShownTextsTest, AQualifiedDateShowsWholeInThePersonWindowsDateField) {
  StartProgram(FamilyFile("dates.ged", "0 HEAD\n1 SOUR ZELM\n1 CHAR UTF-8\n"
                                       "0 @I1@ INDI\n1 NAME Ester /Holm/\n1 BIRT\n2 DATE EST 30 DEC 1997\n0 TRLR\n"));
  SetDateFormat("d MMM yyyy");
  const auto fieldOfNewWindow = [this](const char* date) -> QLineEdit* {
    // A window of the default size: none is open and none has a stored place yet.
    if (TIndiForm* old = PersonWindow()) old->close();
    Settle();
    WindowDimensions().Clear();
    TIndividual* ester = Person("Ester", "Holm");
    if (!ester) return nullptr;
    TDate parsed;
    if (!ParseGedcomDate(parsed, date)) return nullptr;
    ester->events.FindNthOfType(EventBirth, 1)->date = parsed;
    TIndiForm* window = PersonWindowOf("Ester", "Holm");
    return window ? window->EventRows[0].date : nullptr;
  };
  const auto expectWhole = [](QLineEdit* field, const QString& text) {
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->text(), text);
    // The text and the field's frame and margins.
    EXPECT_LE(field->fontMetrics().horizontalAdvance(text) + 8, field->width()) << text.toStdString();
  };
  for (const auto& [date, shown] : {std::pair{"ABT 30 DEC 1997", "about 30 Dec 1997"}, std::pair{"EST 30 DEC 1997", "estimated 30 Dec 1997"},
                                    std::pair{"CAL 30 DEC 1997", "calculated 30 Dec 1997"}, std::pair{"BEF 30 DEC 1997", "before 30 Dec 1997"},
                                    std::pair{"AFT 30 DEC 1997", "after 30 Dec 1997"}})
    expectWhole(fieldOfNewWindow(date), QString::fromUtf8(shown));
  SwitchToGerman();
  expectWhole(fieldOfNewWindow("EST 30 DEC 1997"), QString::fromUtf8("geschätzt 30 Dez 1997"));
}

}  // namespace
