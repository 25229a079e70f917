#pragma once
// The notes window (every note of the family tree, a search over their lines, the records that
// use the selected note), the note editor (any number open at once, each on one note) and the
// submitter editor (the tree's header submitter, modal).
#include "model/GEDCOMclasses.h"
#include "app/WindowBase.h"
#include "records/RecordWindowFrame.h"
#include "records/Sources_Operations.h"

#include <QColor>
#include <QDialog>
#include <QPointer>
#include <QTextCursor>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <utility>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TDragPayload;
class TSizeGrip;
class TKorpSplitterPanes;
class TKorpListBox;
class TNoteListDelegate;

// The notices of the record deletions as the open windows of the program take them: the main
// window's hand-off and broadcasts, the notes window's refill and the sources tree's rebuild.
TRecordNotices ProgramRecordNotices();

class TNotesForm final : public TRecordWindowFrame {
  Q_OBJECT

 public:
  explicit TNotesForm(QWidget* parent = nullptr);
  ~TNotesForm() override;

  void FillNoteList();
  void ListboxClick();
  void PeopleClick();
  void ButtonSearchClick();
  void Edit1Change();
  void FillTimerTimer();
  void ButtonAddNoteClick();
  void ButtonEditNoteClick();
  void ButtonDeleteNoteClick();
  void ButtonGotoPersonClick();
  void ButtonAddPeopleClick();
  void ButtonDeletePeopleClick();

  TNote* SelectedNote() const;
  TRecord* SelectedUser() const;

  // IProgramWindow.
  void RefreshNotes() override { FillNoteList(); }
  void RefreshAll() override { FillNoteList(); }
  void RecordDeleted(TRecord* record) override;
  void IndividualDeleted(TIndividual* individual) override;
  void PreLanguageChange() override {}
  void PostLanguageChange() override;

  QLabel* LabelNotes = nullptr;
  QPushButton* ButtonSearch = nullptr;
  QWidget* SearchPanel = nullptr;
  QLineEdit* Edit1 = nullptr;
  TKorpListBox* Listbox = nullptr;
  QPushButton* ButtonAddNote = nullptr;
  QPushButton* ButtonEditNote = nullptr;
  QPushButton* ButtonDeleteNote = nullptr;
  QTimer* FillTimer = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FormCreate();
  void ApplyTexts();
  void ApplyLooks();
  void SelectNote(const TNote* note);
  // The entries are measured anew (after a refill or a removal).
  void MeasureEntriesAnew();
  // The drag of the selected note (none without one), freed by the drag.
  TDragPayload* MakeNoteDrag() const;
  bool busy_ = false;
  bool shownOnce_ = false;
  int lastClientHeight_ = 0;
  QPoint dragStart_;
  TNoteListDelegate* entrySizes_ = nullptr;
  // A note being deleted: left out of the refills the deletion's broadcast brings.
  const TNote* leavingNote_ = nullptr;
};

class TEditNoteForm final : public QWidget, public IProgramWindow {
  Q_OBJECT

 public:
  explicit TEditNoteForm(QWidget* parent = nullptr);
  ~TEditNoteForm() override;

  void ShowNote(TNote* note, const QString& ownerText, bool isNew, TRecordWithNotes* owner, const QColor& colour);
  void MemoChange();
  void OKClick();
  void CancelClick();

  TNote* Note() const { return note_; }
  TRecordWithNotes* OwnerRecord() const { return owner_; }
  // The text as the note gets it: what the memo holds, without the breaks it shows in very
  // long lines.
  QString MemoText() const;
  bool IsNew() const { return new_; }

  // IProgramWindow.
  void RecordDeleted(TRecord* record) override;
  void IndividualDeleted(TIndividual* individual) override;
  void PreLanguageChange() override {}
  void PostLanguageChange() override;
  const void* ShownRecord() const override { return note_; }

  QPlainTextEdit* Memo = nullptr;
  QPushButton* OK = nullptr;
  QPushButton* Cancel = nullptr;
  QCheckBox* Confidential = nullptr;
  TSizeGrip* SizeGrip1 = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  // Closes without storing and without freeing (the note went, or the window is done).
  void CloseQuietly();
  // Cancel's work: a new note is freed (through the one deletion of notes).
  void FreeIfNew();
  // Puts the text into the memo, long lines broken into paragraphs of a bounded length.
  void ShowText(const QString& text);
  TNote* note_ = nullptr;
  bool new_ = false;
  TRecordWithNotes* owner_ = nullptr;
  bool done_ = false;
  // Each break the memo shows in a long line, as the cursors just before and just after it;
  // edits move them, and a break whose character the user deleted is no longer between them.
  std::vector<std::pair<QTextCursor, QTextCursor>> breaks_;
  QColor colour_;
};

// A new note (identifier "@NEWNOTE@") in its own editor; it links to the owner when confirmed.
// Returns the note at once: the editor is not modal.
TNote* NewNoteDialog(TRecordWithNotes* owner, const QString& ownerText, const QColor& colour);
void EditNoteDialog(TNote* note, const QString& ownerText, const QColor& colour);

class TEditSubmitterForm final : public QDialog {
  Q_OBJECT

 public:
  explicit TEditSubmitterForm(QWidget* parent = nullptr);

  // Shows the submitter (none: empty fields) modally and on OK stores it, making the tree's
  // header submitter when there was none. The dialog's result.
  int EditSubmitter(TSubmitter* submitter);
  // Fills the fields (the first step of EditSubmitter) and stores them (its last), for those
  // that show the dialog themselves.
  void ShowSubmitter(TSubmitter* submitter);
  void StoreSubmitter(TSubmitter* submitter);

  QLineEdit* Name = nullptr;
  QPlainTextEdit* Address = nullptr;
  QLineEdit* Phone[3] = {};
  QPushButton* OK = nullptr;
  QPushButton* CancelButton = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;
};

// The notes window while it exists.
TNotesForm* NotesWindow();
// The note editors open now.
std::vector<TEditNoteForm*> NoteEditors();
// The Submitter command: the header submitter in the submitter editor.
void EditTreeSubmitter();
// Registers the notes window's maker, the note dialogs and the submitter command.
void ConnectNoteWindows();
