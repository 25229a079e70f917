// The notes window, the note editor and the submitter editor offscreen on trees built here,
// with a scripted person selection and link chooser and a recording window for the broadcasts.
#include "RecordsTestSupport.h"
#include "records/EditEvent_Choosers.h"
#include "records/Notes.h"
#include "records/Notes_LongLines.h"
#include "records/Notes_Users.h"

#include "app/EntryPoints.h"
#include "app/WindowRegistry.h"
#include "app/controls/KorpCheckListBox.h"
#include "app/controls/KorpListBox.h"
#include "app/controls/KorpSmartEdit.h"
#include "model/qt/AnsiQString.h"
#include "tests/model_qt/QtTestApplication.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QComboBox>
#include <QLabel>
#include <QCloseEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>

#include <gtest/gtest.h>

namespace {

// Stands in the registry for an open window that shows notes: counts the refreshes.
class TRecordingWindow final : public QWidget, public IProgramWindow {
 public:
  void RefreshNotes() override { ++noteRefreshes; }
  void RecordDeleted(TRecord* record) override { deleted.push_back(record); }
  void PreLanguageChange() override {}
  void PostLanguageChange() override {}
  int noteRefreshes = 0;
  std::vector<TRecord*> deleted;
};

class NotesFormTest : public RecordsTest {
 protected:
  NotesFormTest() {
    TestApplication();
    recording_ = std::make_unique<TRecordingWindow>();
    recording_->show();
    Windows().Set(TSingleWindow::TaskEditor, recording_.get());
  }
  ~NotesFormTest() override {
    for (TEditNoteForm* editor : NoteEditors()) editor->close();
    if (QWidget* notes = Windows().Get(TSingleWindow::NotesWindow)) notes->close();
    Windows().Set(TSingleWindow::TaskEditor, nullptr);
    LinkChooser() = nullptr;
    PersonEntryPoints().SelectOrCreateIndividuals = nullptr;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  static QStringList Texts(const QListWidget* list) {
    QStringList texts;
    for (int i = 0; i < list->count(); ++i) texts << list->item(i)->text();
    return texts;
  }
  TNotesForm* OpenNotes() {
    auto* form = new TNotesForm;
    form->show();
    return form;
  }
  std::unique_ptr<TRecordingWindow> recording_;
};

TEST_F(NotesFormTest, TheSearchFiltersAfterTheTimerAndTheHiddenRowShowsEveryNote) {
  Note("Zebra");
  TNote* match = Note("first");
  match->text.push_back("has abc inside");
  Note("alpha");
  TNotesForm* form = OpenNotes();
  EXPECT_EQ(Texts(form->Listbox), (QStringList{"alpha", "first", "Zebra"}));
  form->ButtonSearchClick();
  form->Edit1->setText(QStringLiteral("abc"));
  EXPECT_TRUE(form->FillTimer->isActive());
  EXPECT_EQ(form->Listbox->count(), 3);  // nothing before the timer fires
  form->FillTimerTimer();
  EXPECT_EQ(Texts(form->Listbox), QStringList{"first"});
  EXPECT_FALSE(form->FillTimer->isActive());
  form->ButtonSearchClick();  // hidden: the text has no effect
  form->FillTimerTimer();
  EXPECT_EQ(form->Listbox->count(), 3);
}

TEST_F(NotesFormTest, DeletingTheSharedNoteClosesItsEditorsRemovesItsLinksAndKeepsThePosition) {
  TIndividual* anna = Person("Anna", "Roe", SexFemale);
  TIndividual* hans = Person("Hans", "Roe", SexMale);
  TFamily* family = Family(hans, anna);
  TEvent* birth = anna->events.AddNew(EventBirth);
  TEvent* death = anna->events.AddNew(EventDeath);
  TRepository* archive = Repository("Archive");
  TSourceCit* citation = Cite(anna, Source("Parish book"));
  Note("a first");
  TNote* shared = Note("b shared");
  Note("c last");
  for (TRecordWithNotes* record : std::initializer_list<TRecordWithNotes*>{anna, birth, death, family, archive, citation})
    record->AddNote(shared);
  EditNoteDialog(shared, QString(), Qt::gray);
  EditNoteDialog(shared, QString(), Qt::gray);
  ASSERT_EQ(NoteEditors().size(), 2u);
  NoteEditors().front()->Memo->setPlainText(QStringLiteral("typed, never stored"));

  TNotesForm* form = OpenNotes();
  form->Listbox->setCurrentRow(1);
  ASSERT_EQ(form->SelectedNote(), shared);
  // Both partners, the repository and the cited source, each once.
  EXPECT_EQ(form->People->count(), 4);
  EXPECT_TRUE(Texts(form->People).contains(QStringLiteral("Repository: Archive")));
  EXPECT_TRUE(Texts(form->People).contains(QStringLiteral("Source: Parish book")));
  Saved();
  form->ButtonDeleteNoteClick();
  EXPECT_TRUE(NoteEditors().empty());
  EXPECT_EQ(tree_.notes.Count(), 2);
  for (TRecordWithNotes* record : std::initializer_list<TRecordWithNotes*>{anna, birth, death, family, archive, citation})
    EXPECT_EQ(record->NoteCount(), 0);
  EXPECT_TRUE(Modified());
  EXPECT_EQ(recording_->deleted, std::vector<TRecord*>{shared});
  EXPECT_EQ(Texts(form->Listbox), (QStringList{"a first", "c last"}));
  EXPECT_EQ(form->Listbox->currentRow(), 1);

  form->ButtonDeleteNoteClick();  // the last: the new last is selected
  EXPECT_EQ(Texts(form->Listbox), QStringList{"a first"});
  EXPECT_EQ(form->Listbox->currentRow(), 0);
  form->ButtonDeleteNoteClick();  // the only one: the list is empty
  EXPECT_EQ(form->Listbox->count(), 0);
  EXPECT_EQ(form->Listbox->NoItemsText(), QStringLiteral("no notes - click on + to add a note"));
  EXPECT_FALSE(form->ButtonDeleteNote->isEnabled());
  EXPECT_EQ(tree_.notes.Count(), 0);
}

TEST_F(NotesFormTest, AddUsersLinksTheChosenRecordsAndUnlinkingAPersonTakesItsEventsToo) {
  TIndividual* anna = Person("Anna");
  TIndividual* otto = Person("Otto");
  TEvent* birth = otto->events.AddNew(EventBirth);
  TNote* note = Note("note");
  PersonEntryPoints().SelectOrCreateIndividuals = [&](const TPersonSelectRequest&) {
    return std::vector<TIndividual*>{anna, otto};
  };
  std::vector<std::pair<int, int>> runs;
  LinkChooser() = [&](const TLinkChooserRequest& request) -> std::vector<TRecord*> {
    runs.emplace_back(request.index, request.count);
    EXPECT_TRUE(request.offerRecords);
    if (request.individual == anna) return {anna};
    // Otto's birth is offered only while it does not link the note yet.
    EXPECT_TRUE(request.filter(birth));
    return {birth};
  };
  TNotesForm* form = OpenNotes();
  Saved();
  const int refreshes = recording_->noteRefreshes;
  form->ButtonAddPeopleClick();
  EXPECT_EQ(runs, (std::vector<std::pair<int, int>>{{0, 2}, {1, 2}}));
  EXPECT_TRUE(anna->HasNote(note));
  EXPECT_TRUE(birth->HasNote(note));
  EXPECT_TRUE(Modified());
  EXPECT_GT(recording_->noteRefreshes, refreshes);
  EXPECT_EQ(form->People->count(), 2);

  for (int i = 0; i < form->People->count(); ++i)
    if (form->People->item(i)->text() == AnsiToQString(otto->GetListName())) form->People->setCurrentRow(i);
  ASSERT_EQ(form->SelectedUser(), otto);
  form->ButtonDeletePeopleClick();
  EXPECT_FALSE(birth->HasNote(note));
  EXPECT_TRUE(anna->HasNote(note));
  EXPECT_EQ(Texts(form->People), QStringList{AnsiToQString(anna->GetListName())});
}

TEST_F(NotesFormTest, TheNoteEditorStoresOnlyChangesAndLeavesNoEmptyNewNote) {
  TIndividual* anna = Person("Anna");
  // OK is enabled exactly with a line; OK on an empty new note and the close box free it.
  TNote* empty = NewNoteDialog(anna, QStringLiteral("Anna"), Qt::gray);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->identifier, "@NEWNOTE@");
  TEditNoteForm* editor = NoteEditors().back();
  EXPECT_EQ(editor->windowTitle(), QStringLiteral("of Anna"));
  EXPECT_FALSE(editor->OK->isEnabled());
  editor->Memo->setPlainText(QStringLiteral("  "));
  EXPECT_TRUE(editor->OK->isEnabled());
  editor->OKClick();
  EXPECT_EQ(tree_.notes.Count(), 0);
  NewNoteDialog(anna, QString(), Qt::gray);
  NoteEditors().back()->Memo->setPlainText(QStringLiteral("typed"));
  NoteEditors().back()->close();
  EXPECT_EQ(tree_.notes.Count(), 0);
  EXPECT_EQ(anna->NoteCount(), 0);

  // A new note confirmed is linked to its owner and confidential when ticked.
  TNote* fresh = NewNoteDialog(anna, QString(), Qt::gray);
  NoteEditors().back()->Memo->setPlainText(QStringLiteral("line one\nline two"));
  NoteEditors().back()->Confidential->setChecked(true);
  Saved();
  NoteEditors().back()->OKClick();
  EXPECT_TRUE(anna->HasNote(fresh));
  EXPECT_EQ(fresh->text, (std::vector<AnsiString>{"line one", "line two"}));
  EXPECT_EQ(fresh->restriction, 1);
  EXPECT_TRUE(Modified());

  // OK on an unchanged note marks nothing and still tells the note lists.
  Saved();
  const int refreshes = recording_->noteRefreshes;
  EditNoteDialog(fresh, QString(), Qt::gray);
  EXPECT_TRUE(NoteEditors().back()->Confidential->isChecked());
  NoteEditors().back()->OKClick();
  EXPECT_FALSE(Modified());
  EXPECT_EQ(recording_->noteRefreshes, refreshes + 1);
  EXPECT_TRUE(NoteEditors().empty());
}

// Long lines are shown as pieces of a bounded length, broken after a blank of the piece's
// second half when there is one; joining the breaks gives the text back.
TEST(NoteLongLines, BreakingAndJoiningGiveTheTextBack) {
  struct Case {
    QString text;
    qsizetype longest;
    QString shown;
  };
  const Case cases[] = {
      {QString(), 4, QString()},
      {QStringLiteral("abcd\nefgh"), 4, QStringLiteral("abcd\nefgh")},
      {QStringLiteral("abcdefghij"), 4, QStringLiteral("abcd\nefgh\nij")},
      {QStringLiteral("ab cdefgh"), 4, QStringLiteral("ab c\ndefg\nh")},  // a blank in the first half is passed over
      {QStringLiteral("abc defg hij"), 4, QStringLiteral("abc \ndefg\n hij")},
      {QStringLiteral("xxxxxx\n\nyyyyy\n"), 5, QStringLiteral("xxxxx\nx\n\nyyyyy\n")},
  };
  for (const Case& c : cases) {
    std::vector<qsizetype> breaks;
    const QString shown = BreakLongLines(c.text, c.longest, breaks);
    EXPECT_EQ(shown, c.shown) << c.text.toStdString();
    for (qsizetype at : breaks) EXPECT_EQ(shown[at], QLatin1Char('\n'));
    EXPECT_EQ(JoinBrokenLines(shown, breaks), c.text) << c.text.toStdString();
  }
  // A position that no longer holds a line end is passed over.
  EXPECT_EQ(JoinBrokenLines(QStringLiteral("ab\ncd"), {1, 2, 9}), QStringLiteral("abcd"));
  // Ten megabytes on one line: pieces of the bounded length.
  std::vector<qsizetype> breaks;
  const QString huge(10 << 20, QLatin1Char('x'));
  const QString shown = BreakLongLines(huge, NoteParagraphLength, breaks);
  EXPECT_EQ(static_cast<qsizetype>(breaks.size()), (huge.size() - 1) / NoteParagraphLength);
  EXPECT_EQ(JoinBrokenLines(shown, breaks), huge);
}

// The editor shows a long line in paragraphs and stores it as one line, also after edits at,
// before and after a break, a line end typed there and a break deleted by the user.
TEST_F(NotesFormTest, TheNoteEditorKeepsALongLineOneLineThroughEdits) {
  TIndividual* anna = Person("Anna");
  TNote* note = NewNote();
  const AnsiString line = AnsiString(NoteParagraphLength, 'a') + AnsiString(NoteParagraphLength, 'b') + "c";
  note->text = {"short", line};
  anna->AddNote(note);
  Saved();
  EditNoteDialog(note, QString(), Qt::gray);
  TEditNoteForm* editor = NoteEditors().back();
  QTextDocument* document = editor->Memo->document();
  ASSERT_EQ(document->blockCount(), 4);
  EXPECT_EQ(editor->MemoText().toStdString(), std::string("short\n") + line);
  // Unchanged: nothing is marked.
  editor->OKClick();
  EXPECT_FALSE(Modified());
  EXPECT_EQ(note->text, (std::vector<AnsiString>{"short", line}));

  EditNoteDialog(note, QString(), Qt::gray);
  editor = NoteEditors().back();
  document = editor->Memo->document();
  const int firstBreak = 6 + static_cast<int>(NoteParagraphLength);  // after "short\n" and the a's
  QTextCursor cursor(document);
  // Typed just before and just after the first break, both stay on the one line.
  cursor.setPosition(firstBreak);
  cursor.insertText(QStringLiteral("1"));
  cursor.setPosition(firstBreak + 2);
  cursor.insertText(QStringLiteral("2"));
  // A line end typed right before the second break is a line end of the note.
  const int secondBreak = firstBreak + 2 + 1 + static_cast<int>(NoteParagraphLength);
  ASSERT_EQ(document->characterAt(secondBreak), QChar::ParagraphSeparator);
  cursor.setPosition(secondBreak);
  cursor.insertText(QStringLiteral("\n"));
  editor->OKClick();
  EXPECT_EQ(note->text, (std::vector<AnsiString>{"short", AnsiString(NoteParagraphLength, 'a') + "12" +
                                                              AnsiString(NoteParagraphLength, 'b'), "c"}));
  EXPECT_TRUE(Modified());

  // A break the user deletes joins what it parted; the rest of the text stays as it was.
  note->text = {line};
  EditNoteDialog(note, QString(), Qt::gray);
  editor = NoteEditors().back();
  QTextCursor remove(editor->Memo->document());
  remove.setPosition(static_cast<int>(NoteParagraphLength));
  remove.deleteChar();
  EXPECT_EQ(editor->MemoText().toStdString(), std::string(line));
  // Text set anew (as a paste of everything) has no breaks of the editor's.
  editor->Memo->setPlainText(QStringLiteral("x\ny"));
  EXPECT_EQ(editor->MemoText(), QStringLiteral("x\ny"));
  editor->CancelClick();
}

// A note of ten megabytes on one line: the notes window and the note editor show at once; the
// list entry is cut, the editor keeps the whole line.
TEST_F(NotesFormTest, ATenMegabyteNoteShowsAtOnce) {
  TIndividual* anna = Person("Anna");
  TNote* note = Note("");
  note->text = {AnsiString(10 << 20, 'x')};
  anna->AddNote(note);
  Saved();
  QElapsedTimer timer;
  timer.start();
  TNotesForm* notes = OpenNotes();
  notes->grab();
  // Generous: a hang took more than half a minute.
  EXPECT_LT(timer.elapsed(), 20000);
  ASSERT_EQ(notes->Listbox->count(), 1);
  EXPECT_EQ(notes->Listbox->item(0)->text(), QString(NoteEntryLength, QLatin1Char('x')) + QStringLiteral(" ..."));
  timer.restart();
  EditNoteDialog(note, QStringLiteral("Anna"), Qt::gray);
  TEditNoteForm* editor = NoteEditors().back();
  editor->grab();
  EXPECT_LT(timer.elapsed(), 20000);
  editor->OKClick();
  EXPECT_FALSE(Modified());
  ASSERT_EQ(note->text.size(), 1u);
  EXPECT_EQ(note->text[0].size(), std::size_t{10} << 20);
}

TEST_F(NotesFormTest, ANewNoteWhoseOwnerWentStaysInTheTreeUnlinked) {
  TIndividual* anna = Person("Anna");
  TEvent* birth = anna->events.AddNew(EventBirth);
  TNote* note = NewNoteDialog(birth, QString(), Qt::gray);
  TEditNoteForm* editor = NoteEditors().back();
  editor->Memo->setPlainText(QStringLiteral("kept"));
  // The hand-off before the event is freed reaches the open editor.
  editor->RecordDeleted(birth);
  anna->events.DeleteEvent(birth);
  editor->OKClick();
  ASSERT_EQ(tree_.notes.Count(), 1);
  EXPECT_EQ(tree_.notes.GetItem(0), note);
  EXPECT_EQ(note->text, std::vector<AnsiString>{"kept"});
  EXPECT_EQ(note->UseCount(), 0);
}

TEST_F(NotesFormTest, TheSubmitterKeepsItsLaterPhonesAndIsMadeWhenMissing) {
  TEditSubmitterForm form;
  // No submitter: OK makes "SUBM1" the header submitter.
  form.ShowSubmitter(nullptr);
  form.Name->setText(QStringLiteral("Erika"));
  Saved();
  form.StoreSubmitter(nullptr);
  ASSERT_NE(tree_.headerSubmitter, nullptr);
  EXPECT_EQ(tree_.headerSubmitter->identifier, "SUBM1");
  EXPECT_EQ(tree_.headerSubmitter->name, "Erika");
  EXPECT_TRUE(Modified());

  TSubmitter* submitter = tree_.headerSubmitter;
  submitter->address.phones = {"1", "2", "3", "4", "5"};
  form.ShowSubmitter(submitter);
  EXPECT_EQ(form.Phone[2]->text(), QStringLiteral("3"));
  // Each field has its label saying which number it is, whole, and a long number fits its field.
  for (int i = 0; i < 3; ++i) {
    auto* caption = form.findChild<QLabel*>(QStringLiteral("PhoneLabel%1").arg(i + 1));
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->text(), QStringLiteral("Phone %1:").arg(i + 1));
    EXPECT_EQ(caption->buddy(), form.Phone[i]);
  }
  form.show();
  QApplication::processEvents();
  for (int i = 0; i < 3; ++i) {
    auto* caption = form.findChild<QLabel*>(QStringLiteral("PhoneLabel%1").arg(i + 1));
    EXPECT_GE(caption->width(), caption->fontMetrics().horizontalAdvance(caption->text()));
    EXPECT_GE(form.Phone[i]->width(), form.Phone[i]->fontMetrics().horizontalAdvance(QStringLiteral("+1 (406) 555-1232")) + 12);
  }
  form.hide();
  Saved();
  form.StoreSubmitter(submitter);  // untouched
  EXPECT_FALSE(Modified());
  form.Phone[0]->setText(QStringLiteral("10"));
  form.Phone[1]->clear();
  form.Phone[2]->setText(QStringLiteral("30"));
  form.StoreSubmitter(submitter);
  EXPECT_EQ(submitter->address.phones, (std::vector<AnsiString>{"10", "30", "4", "5"}));
  EXPECT_TRUE(Modified());
  Saved();
  form.Name->setText(QStringLiteral("Erika Roe"));
  form.StoreSubmitter(submitter);
  EXPECT_TRUE(Modified());
}

TEST_F(NotesFormTest, TheLinkChooserTicksSelectsAndCreates) {
  TIndividual* anna = Person("Anna", "Roe", SexFemale);
  TIndividual* hans = Person("Hans", "Roe", SexMale);
  TFamily* family = Family(hans, anna);
  TEvent* birth = anna->events.AddNew(EventBirth);
  TEventNewOrSelectForm form;
  form.FillForIndividual(anna, true, 3, 1, {}, true);
  EXPECT_EQ(form.Label3->text(), QStringLiteral("2/3"));
  EXPECT_EQ(form.ComboBox3->count(), 2);
  EXPECT_FALSE(form.SelectButton->isEnabled());
  int birthRow = -1;
  for (int row = 0; row < form.CheckListBox1->count(); ++row)
    if (form.CheckListBox1->item(row)->text() == AnsiToQString(birth->GetDisplayText())) birthRow = row;
  ASSERT_GE(birthRow, 0);
  form.CheckListBox1->Toggle(birthRow);
  EXPECT_TRUE(form.SelectButton->isEnabled());
  form.SelectButtonClick();
  EXPECT_EQ(form.Result, std::vector<TRecord*>{birth});

  // Create on the partnership appends the new event at once.
  form.FillForIndividual(anna, true, 1, 0, {}, true);
  form.ComboBox3->setCurrentIndex(1);
  EXPECT_EQ(form.EventCode->currentData().toInt(), 1);
  form.CreateButtonClick();
  ASSERT_EQ(family->events.Count(), 1);
  EXPECT_EQ(form.Result, std::vector<TRecord*>{family->events.GetItem(0)});
}

TEST_F(NotesFormTest, TheEventTypeDialogOffersAnOldLdsCodeOnly) {
  TEditEventTypeForm form;
  form.eventCode = 47;
  form.show();
  QStringList codes;
  for (int i = 0; i < form.EventCode->count(); ++i) codes << QString::number(form.EventCode->itemData(i).toInt());
  EXPECT_TRUE(codes.contains(QStringLiteral("47")));
  EXPECT_FALSE(codes.contains(QStringLiteral("48")));
  EXPECT_EQ(form.EventCode->currentData().toInt(), 47);
  EXPECT_FALSE(form.EventType->isVisible());
  form.EventCode->setCurrentIndex(form.EventCode->findData(1));
  EXPECT_TRUE(form.EventType->isVisible());
  form.EventType->setText(QStringLiteral("Journey"));
  EXPECT_EQ(form.eventCode, 1);
  EXPECT_EQ(form.typeText, QStringLiteral("Journey"));
  EXPECT_EQ(form.LabelNewTag->text(), QStringLiteral("EVEN Journey"));
  form.close();
}

}  // namespace

namespace {

TEST_F(NotesFormTest, TheNoteEditorOpenedFromTheNotesWindowIsTitledNote) {
  Note("a note");
  TNotesForm* form = OpenNotes();
  ASSERT_EQ(form->Listbox->count(), 1);
  form->Listbox->setCurrentRow(0);
  form->ButtonEditNote->click();
  ASSERT_FALSE(NoteEditors().empty());
  EXPECT_EQ(NoteEditors().back()->windowTitle(), QStringLiteral("Note"));
}

// With nothing to list below, the buttons beside the users list stay at the right edge.
TEST_F(NotesFormTest, TheButtonsStayAtTheRightEdgeWhileTheUsersListIsHidden) {
  TNotesForm* form = OpenNotes();
  form->resize(500, 400);
  QCoreApplication::processEvents();
  ASSERT_FALSE(form->People->isVisible());
  const auto right = [form](QWidget* button) { return button->mapTo(form, QPoint(button->width(), 0)).x(); };
  EXPECT_EQ(right(form->ButtonGotoPerson), right(form->ButtonAddNote));
  EXPECT_GT(right(form->ButtonGotoPerson), form->width() - 40);
}

TEST_F(NotesFormTest, TheSubmittersFieldsShowTheStartOfTheirTexts) {
  TEditSubmitterForm form;
  form.show();
  auto submitter = std::make_unique<TSubmitter>();
  submitter->name = "A submitter whose name is far longer than the field that shows it";
  submitter->address.phones = {"Submitter phone number 1 with a long extension text"};
  form.ShowSubmitter(submitter.get());
  EXPECT_EQ(form.Name->cursorPosition(), 0);
  EXPECT_EQ(form.Phone[0]->cursorPosition(), 0);
  form.close();
}

}  // namespace
