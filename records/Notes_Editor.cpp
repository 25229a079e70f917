// The note editor: one note's lines and confidential mark, in a small window of its own; any
// number are open at once.
#include "records/Notes.h"

#include "app/Fonts.h"
#include "app/Main.h"
#include "app/Questions.h"
#include "app/SetupForm.h"
#include "app/WindowRegistry.h"
#include "app/controls/SizeGrip.h"
#include "model/Language.h"
#include "model/qt/AnsiQString.h"
#include "model/qt/TranslateForm.h"
#include "model/qt/WindowPlaces.h"
#include "records/Notes_LongLines.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextOption>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr char NotesEditorWindowPlaceName[] = "EditNote";
constexpr int NotesEditorTextOf = 8201;
constexpr int TextNote = 5201;
constexpr int NotesEditorTextConfidential = 5450;
constexpr int NotesEditorTextOK = 3000;
constexpr int NotesEditorTextCancel = 3001;
constexpr int NotesEditorTextCharactersReplaced = 5415;
constexpr char NewNoteIdentifier[] = "@NEWNOTE@";

// The main window's tree wins whenever that window exists, even if it is null; the global tree
// serves only without a main window. Callers must check for null.
TFamTree* NotesEditorShownTree() { return MainForm() ? MainForm()->Tree() : FamTree; }

// The memo's lines as the note keeps them; replaced counts what Windows-1252 cannot hold.
std::vector<AnsiString> MemoLines(const QString& text, std::size_t* replaced) {
  // Adds to replaced without resetting it, so the caller starts it at zero.
  std::vector<AnsiString> lines;
  // Splitting an empty text would give one empty line; an empty memo must give no lines at all.
  if (text.isEmpty()) return lines;
  // Empty parts are kept, so blank lines survive: "a\n\nb" gives three lines and "a\n" gives two.
  for (const QString& line : text.split(QLatin1Char('\n'))) {
    std::size_t count = 0;
    lines.push_back(QStringToAnsi(line, &count));
    *replaced += count;
  }
  return lines;
}

QString NoteText(const TNote& note) {
  QStringList lines;
  for (const AnsiString& line : note.text) lines << AnsiToQString(line);
  return lines.join(QLatin1Char('\n'));
}

}  // namespace

// Returns a copy of the open list, so a caller may close editors while looping over it, although
// closing takes them out of the registry.
std::vector<TEditNoteForm*> NoteEditors() {
  std::vector<TEditNoteForm*> editors;
  for (const QPointer<QWidget>& window : Windows().NoteEditors) {
    if (auto* editor = qobject_cast<TEditNoteForm*>(window.data())) editors.push_back(editor);
  }
  return editors;
}

TEditNoteForm::TEditNoteForm(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("EditNoteForm"));
  if (MainForm() && parent == MainForm()) {
    PrepareToolWindow(this);
  } else {
    setWindowFlags(windowFlags() | Qt::Tool);
  }
  // close() thereby also deletes the editor, but Qt defers that to the event loop, so code running
  // after close() in the same call may still use the object.
  setAttribute(Qt::WA_DeleteOnClose);
  setMinimumSize(310, 140);
  resize(360, 220);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(8, 8, 8, 0);
  outer->setSpacing(6);
  Memo = new QPlainTextEdit(this);
  Memo->setObjectName(QStringLiteral("Memo"));
  Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  outer->addWidget(Memo, 1);
  auto* row = new QHBoxLayout;
  Confidential = new QCheckBox(this);
  Confidential->setObjectName(QStringLiteral("Confidential"));
  SetTextTag(Confidential, NotesEditorTextConfidential);
  row->addWidget(Confidential);
  row->addStretch(1);
  OK = new QPushButton(this);
  OK->setObjectName(QStringLiteral("OK"));
  OK->setDefault(true);
  SetTextTag(OK, NotesEditorTextOK);
  OK->setText(TranslatedText(NotesEditorTextOK));
  Cancel = new QPushButton(this);
  Cancel->setObjectName(QStringLiteral("Cancel"));
  SetTextTag(Cancel, NotesEditorTextCancel);
  Cancel->setText(TranslatedText(NotesEditorTextCancel));
  row->addWidget(OK);
  row->addWidget(Cancel);
  outer->addLayout(row);
  SizeGrip1 = new TSizeGrip(this);
  outer->addWidget(SizeGrip1, 0, Qt::AlignRight | Qt::AlignBottom);
  connect(Memo, &QPlainTextEdit::textChanged, this, [this] { MemoChange(); });
  connect(OK, &QPushButton::clicked, this, [this] { OKClick(); });
  connect(Cancel, &QPushButton::clicked, this, [this] { CancelClick(); });
  Windows().NoteEditors.append(this);
}

// Covers an editor destroyed without being closed; after closeEvent there is nothing left to
// remove.
TEditNoteForm::~TEditNoteForm() { Windows().NoteEditors.removeAll(this); }

// Fills the editor for one note and shows it. done_ is not reset here, so an editor that has
// finished cannot be given another note.
void TEditNoteForm::ShowNote(TNote* note, const QString& ownerText, bool isNew, TRecordWithNotes* owner,
                             const QColor& colour) {
  colour_ = colour;
  const bool system = SetupForm() && SetupForm()->UseWinColorFrames();
  QPalette looks = palette();
  looks.setColor(QPalette::Window, system ? QApplication::palette().color(QPalette::Button) : colour);
  setPalette(looks);
  setAutoFillBackground(true);
  // ShowText is skipped for a null note, so the old break cursors have to go here.
  breaks_.clear();
  Memo->clear();
  // "Note of" names the owner; a note opened without one (from the notes window) is "Note".
  setWindowTitle(ownerText.isEmpty() ? TranslatedText(TextNote) : TranslatedText(NotesEditorTextOf) + QLatin1Char(' ') + ownerText);
  note_ = note;
  new_ = isNew;
  owner_ = owner;
  if (note_) ShowText(NoteText(*note_));
  // Only the value 1 counts as confidential; other values show as unchecked.
  Confidential->setChecked(note_ && note_->restriction == 1);
  MemoChange();
  // Showing runs showEvent, which moves the cursor to the start of the text, so the memo must be
  // filled before this.
  show();
  raise();
  activateWindow();
}

void TEditNoteForm::PostLanguageChange() {
  TranslateOwnedComponents(this);
  setFont(InterfaceFont());
}

void TEditNoteForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The window system also sends show events, for instance on restoring a minimised window;
  // handling those would throw the cursor back to the start and undo the user's placement.
  if (event->spontaneous()) return;
  TranslateOwnedComponents(this);
  setFont(InterfaceFont());
  RestoreWindowDimension(NotesEditorWindowPlaceName, this);
  Memo->moveCursor(QTextCursor::Start);
  Memo->setFocus();
}

void TEditNoteForm::ShowText(const QString& text) {
  breaks_.clear();
  std::vector<qsizetype> breaks;
  const QString shown = BreakLongLines(text, NoteParagraphLength, breaks);
  // Paragraphs of one long run wrap anywhere: looking for word ends in them costs the square
  // of their length. Notes of ordinary lines wrap at word ends.
  Memo->setWordWrapMode(breaks.empty() ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::WrapAnywhere);
  Memo->setPlainText(shown);
  QTextDocument* document = Memo->document();
  breaks_.reserve(breaks.size());
  // Inside an edit block placing a cursor lays nothing out (the lines of every paragraph
  // would be made at once otherwise).
  QTextCursor placing(document);
  placing.beginEditBlock();
  // The pair encloses just the inserted break: for a break at 5 the cursors stand at 5 and 6.
  // Three characters typed at the start move them to 8 and 9; deleting the break brings both to 5.
  for (qsizetype at : breaks) {
    QTextCursor before(document);
    before.setPosition(static_cast<int>(at));
    QTextCursor after(document);
    after.setPosition(static_cast<int>(at) + 1);
    // Text typed right after the break goes behind it.
    after.setKeepPositionOnInsert(true);
    breaks_.emplace_back(before, after);
  }
  placing.endEditBlock();
}

QString TEditNoteForm::MemoText() const {
  const QString shown = Memo->toPlainText();
  if (breaks_.empty()) return shown;
  std::vector<qsizetype> breaks;
  breaks.reserve(breaks_.size());
  for (const auto& [before, after] : breaks_) {
    // A distance of one means the break is still there and is taken out again. Otherwise the user
    // removed it, and a line break typed in its place counts as the note's own.
    if (after.position() == before.position() + 1) breaks.push_back(before.position());
  }
  std::sort(breaks.begin(), breaks.end());
  return JoinBrokenLines(shown, breaks);
}

// Spaces alone count as text here, so OKClick has to check for a blank new note itself.
void TEditNoteForm::MemoChange() { OK->setEnabled(!Memo->document()->isEmpty()); }

void TEditNoteForm::OKClick() {
  if (done_) return;
  TFamTree* tree = NotesEditorShownTree();
  // The tree may have changed while the editor was open; the pointer is looked up in it before the
  // note is touched, and if it is absent nothing is stored.
  if (!note_ || !tree || !tree->notes.Contains(note_)) {
    CloseQuietly();
    return;
  }
  const QString text = MemoText();
  // A blank new note is cancelled and thereby freed; an existing note may be stored blank.
  if (text.trimmed().isEmpty() && new_) {
    CancelClick();
    return;
  }
  std::size_t replaced = 0;
  std::vector<AnsiString> lines = MemoLines(text, &replaced);
  const std::uint8_t restriction = Confidential->isChecked() ? 1 : 0;
  // Both marks are reduced to 0 or 1 first, so a note with another restriction value does not
  // count as changed just because its box is unchecked.
  if (lines != note_->text || restriction != (note_->restriction == 1 ? 1 : 0)) {
    note_->text = std::move(lines);
    note_->restriction = restriction;
    MarkTreeModified();
  }
  // The owner may have been freed while the editor was open: the note then stays in the tree
  // unlinked.
  if (owner_ && TreeHoldsRecord(tree, owner_) && !owner_->HasNote(note_)) {
    owner_->AddNote(note_);
    MarkTreeModified();
  }
  // CloseQuietly clears note_, and the notice below still needs the note.
  TNote* note = note_;
  // The note is now confirmed: with new_ off, closing the editor while the warning is up cannot
  // free it.
  new_ = false;
  if (replaced > 0) ShowWarning(AnsiToQString(LangText(NotesEditorTextCharactersReplaced)));
  CloseQuietly();
  // Sent last, when this editor is already out of the registry, and even if nothing was changed.
  // The reference keeps the temporary notices alive during the call.
  if (const auto& changed = ProgramRecordNotices().notesChanged) changed(note);
}

void TEditNoteForm::CancelClick() {
  if (done_) return;
  // Must come before CloseQuietly, which forgets the note without freeing it.
  FreeIfNew();
  CloseQuietly();
}

// The members are copied and cleared before the deletion, because its broadcast can come back to
// RecordDeleted here, which then returns at once on done_.
void TEditNoteForm::FreeIfNew() {
  TNote* note = note_;
  const bool wasNew = new_;
  done_ = true;
  new_ = false;
  note_ = nullptr;
  owner_ = nullptr;
  TFamTree* tree = NotesEditorShownTree();
  // A note the tree no longer holds is left alone, so it is not freed twice.
  if (wasNew && note && tree && tree->notes.Contains(note)) DeleteNoteEverywhere(note, ProgramRecordNotices());
}

void TEditNoteForm::CloseQuietly() {
  // Set before close(), which runs closeEvent at once; that would otherwise treat the closing as
  // Cancel.
  done_ = true;
  note_ = nullptr;
  owner_ = nullptr;
  close();
}

void TEditNoteForm::closeEvent(QCloseEvent* event) {
  StoreWindowDimension(NotesEditorWindowPlaceName, this);
  // The close box acts as Cancel: a new note's editor leaves no empty note nobody asked for.
  if (!done_) FreeIfNew();
  // Deletion comes later, so the editor leaves the registry now and NoteEditors() stops listing
  // it.
  Windows().NoteEditors.removeAll(this);
  event->accept();
}

void TEditNoteForm::RecordDeleted(TRecord* record) {
  if (!record || done_) return;
  if (record == note_) {
    // The note goes: close without storing and without freeing.
    new_ = false;
    CloseQuietly();
  } else if (record == owner_) {
    // The editor stays open; OK then stores the note without linking it.
    owner_ = nullptr;
  }
}

void TEditNoteForm::IndividualDeleted(TIndividual* individual) {
  if (individual && static_cast<TRecord*>(individual) == static_cast<TRecord*>(owner_)) owner_ = nullptr;
}

// Returns null without a tree. Cancel frees the note, so the caller must not rely on the pointer
// after the editor closes.
TNote* NewNoteDialog(TRecordWithNotes* owner, const QString& ownerText, const QColor& colour) {
  if (!NotesEditorShownTree()) return nullptr;
  TNote* note = NewNote(NewNoteIdentifier);
  auto* editor = new TEditNoteForm(MainForm());
  editor->ShowNote(note, ownerText, true, owner, colour);
  return note;
}

void EditNoteDialog(TNote* note, const QString& ownerText, const QColor& colour) {
  if (!note || !NotesEditorShownTree()) return;
  auto* editor = new TEditNoteForm(MainForm());
  // Without an owner OK changes only the note and adds no link.
  editor->ShowNote(note, ownerText, false, nullptr, colour);
}
