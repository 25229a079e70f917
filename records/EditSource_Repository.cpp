// The repository editor: one window per repository, kept in the window registry.
#include "records/EditSource.h"

#include "app/DragPayload.h"
#include "app/EntryPoints.h"
#include "app/Fonts.h"
#include "app/Images.h"
#include "app/Main.h"
#include "app/SetupForm.h"
#include "app/WindowRegistry.h"
#include "app/controls/FittedText.h"
#include "app/controls/KorpListBox.h"
#include "app/controls/ListItems.h"
#include "model/Language.h"
#include "model/ShellServices.h"
#include "model/qt/AnsiQString.h"
#include "model/qt/FileDialogFilters.h"
#include "model/qt/TranslateForm.h"
#include "records/Sources.h"
#include "records/Sources_Operations.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

namespace {

constexpr std::uint32_t EditSourceRepositoryOwnWindowColour = 0xAEC6D2;
// The index follows the order of the addTab calls in the constructor: address 0, notes 1. Moving a
// tab means changing this too.
constexpr int EditSourceRepositoryPageNotes = 1;

QIcon EditSourceRepositoryMenuImage(int number) { return MainForm() ? MainForm()->Images().MenuIcon(number) : QIcon(); }

// Splitting an empty text would give one empty line, which StoreRepository would take for a change
// and turn into an address. An empty memo therefore gives no lines, while "a" followed by a line
// break gives two, "a" and an empty one.
std::vector<AnsiString> EditSourceRepositoryMemoLines(const QPlainTextEdit* memo) {
  std::vector<AnsiString> lines;
  const QString text = memo->toPlainText();
  if (text.isEmpty()) return lines;
  for (const QString& line : text.split(QLatin1Char('\n'))) lines.push_back(QStringToAnsi(line));
  return lines;
}

QString EditSourceRepositoryJoinLines(const std::vector<AnsiString>& lines) {
  QStringList list;
  for (const AnsiString& line : lines) list << AnsiToQString(line);
  return list.join(QLatin1Char('\n'));
}

// Reads back the pointer that FillNotes stored in the item. No item gives null, so callers can
// pass the current item unchecked.
TNote* EditSourceRepositoryNoteOfItem(const QListWidgetItem* item) {
  return item ? static_cast<TNote*>(item->data(Qt::UserRole).value<void*>()) : nullptr;
}

}  // namespace

TEditRepositoryForm::TEditRepositoryForm(TRepository* repository, QWidget* parent)
    : QWidget(parent), repository_(repository) {
  setObjectName(QStringLiteral("EditRepositoryForm"));
  // Closing destroys the window, which is why the registry holds guarded pointers.
  setAttribute(Qt::WA_DeleteOnClose);
  setAcceptDrops(true);
  setMinimumSize(360, 280);
  SetTextTag(this, 5131);
  auto* layout = new QVBoxLayout(this);
  Label1 = new QLabel(this);
  Label1->setObjectName(QStringLiteral("Label1"));
  SetTextTag(Label1, 5131);
  layout->addWidget(Label1);
  auto* nameRow = new QHBoxLayout;
  auto* nameLabel = new QLabel(this);
  nameLabel->setObjectName(QStringLiteral("LabelName"));
  SetTextTag(nameLabel, 5134);
  EditName = new QLineEdit(this);
  EditName->setObjectName(QStringLiteral("EditName"));
  EditName->setMaxLength(248);
  nameLabel->setBuddy(EditName);
  nameRow->addWidget(nameLabel);
  nameRow->addWidget(EditName, 1);
  layout->addLayout(nameRow);
  PageControl = new QTabWidget(this);
  PageControl->setObjectName(QStringLiteral("PageControl"));
  Address = new QPlainTextEdit(PageControl);
  Address->setObjectName(QStringLiteral("Address"));
  PageControl->addTab(Address, QString());
  auto* notesPage = new QWidget(PageControl);
  notesPage->setObjectName(QStringLiteral("SheetNotes"));
  auto* notesRow = new QHBoxLayout(notesPage);
  Notes = new TKorpListBox(notesPage);
  // The note texts are fitted to the width of the list, so a new width needs a refill.
  RefillOnWidthChange(Notes, [this] { FillNotes(); });
  Notes->setObjectName(QStringLiteral("Notes"));
  notesRow->addWidget(Notes, 1);
  auto* buttons = new QVBoxLayout;
  const TImageLists* images = MainForm() ? &MainForm()->Images() : nullptr;
  // Buttons go into the column in the order of the calls. The short text stands in when there is
  // no icon, as happens without a main window.
  auto makeButton = [&](const char* name, const QIcon& icon, const char* text) {
    auto* button = new QToolButton(notesPage);
    button->setObjectName(QLatin1String(name));
    button->setIcon(icon);
    if (icon.isNull()) button->setText(QLatin1String(text));
    button->setFixedSize(24, 24);
    buttons->addWidget(button);
    return button;
  };
  ButtonAddNote = makeButton("ButtonAddNote", images ? images->AddDummy : QIcon(), "+");
  ButtonEditNote = makeButton("ButtonEditNote", images ? images->EditDummy : QIcon(), "...");
  ButtonDeleteNote = makeButton("ButtonDeleteNote", images ? images->DeleteDummy : QIcon(), "-");
  buttons->addStretch(1);
  notesRow->addLayout(buttons);
  PageControl->addTab(notesPage, QString());
  layout->addWidget(PageControl, 1);

  connect(ButtonAddNote, &QToolButton::clicked, this, [this] { ButtonAddNoteClick(); });
  connect(ButtonEditNote, &QToolButton::clicked, this, [this] { ButtonEditNoteClick(); });
  connect(ButtonDeleteNote, &QToolButton::clicked, this, [this] { ButtonDeleteNoteClick(); });
  connect(Notes, &QListWidget::itemDoubleClicked, this, [this] { ButtonEditNoteClick(); });
  connect(Notes, &QListWidget::currentItemChanged, this, [this] { UpdateNoteButtons(); });
  Notes->OnHotkeyAdd = [this] { ButtonAddNoteClick(); };
  Notes->OnHotkeyEdit = [this] { ButtonEditNoteClick(); };
  Notes->OnHotkeyDelete = [this] { ButtonDeleteNoteClick(); };

  // The name is loaded here once; ShowRepository refreshes the address and the notes but leaves
  // the name field alone. Without a repository the window starts blank and StoreRepository creates
  // the record.
  if (repository_) EditName->setText(AnsiToQString(repository_->name));
  // Needs the tabs, the list and the buttons to exist, so it comes after they are built. The tabs
  // were added without titles and get them here.
  PostLanguageChange();
  Windows().RepositoryEditors.append(this);
}

TEditRepositoryForm::~TEditRepositoryForm() = default;

void TEditRepositoryForm::PostLanguageChange() {
  TranslateOwnedComponents(this);
  setWindowTitle(TranslatedText(5131));
  PageControl->setTabText(0, TranslatedText(5440));
  PageControl->setTabText(EditSourceRepositoryPageNotes, TranslatedText(5200));
  Notes->SetNoItemsText(TranslatedText(5209));
  // The picture-only buttons of the notes page.
  const std::pair<QToolButton*, int> noteHints[] = {{ButtonAddNote, 4270}, {ButtonEditNote, 30494}, {ButtonDeleteNote, 30495}};
  for (const auto& [button, hint] : noteHints) {
    button->setToolTip(TranslatedHint(hint, true));
    button->setStatusTip(TranslatedHint(hint, false));
  }
  ApplyFrameColor(this, EditSourceRepositoryOwnWindowColour);
  setFont(InterfaceFont());
  Label1->setFont(InterfaceHeadingFont());
}

// A show sent by the window system, such as restoring a minimized window, does not reload the
// fields.
void TEditRepositoryForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!event->spontaneous()) ShowRepository();
}

void TEditRepositoryForm::FillNotes() {
  // Clearing comes before the check, so an editor without a repository, or one already closed,
  // ends up with an empty list.
  Notes->clear();
  if (!repository_ || closed_) return;
  const QFontMetrics metrics(Notes->font());
  // Measures in pixels with the list's own font, to match the viewport width passed beside it. It
  // refers to the local metrics and must not be kept beyond this call.
  const TTextWidth measure = [&metrics](AnsiView text) { return metrics.horizontalAdvance(AnsiToQString(text)); };
  for (const auto& item : repository_->FillNotesList({}, Notes->viewport()->width(), measure)) {
    auto* entry = AddListItem(Notes, AnsiToQString(item.text));
    entry->setData(Qt::UserRole, QVariant::fromValue(static_cast<void*>(item.ref.note)));
  }
  // A refill does not remember the selection; it goes back to the first note.
  if (Notes->count()) Notes->setCurrentRow(0);
  SetPageMark(PageControl, EditSourceRepositoryPageNotes, Notes->count() > 0, EditSourceRepositoryMenuImage(Notes->count() > 0 ? 49 : 3));
  UpdateNoteButtons();
}

void TEditRepositoryForm::ShowRepository() {
  FillNotes();
  if (!repository_ || closed_) return;
  // While the user is typing in the address, its text is left alone, so a refresh cannot discard
  // unsaved lines or move the cursor.
  if (!Address->hasFocus()) Address->setPlainText(repository_->address ? EditSourceRepositoryJoinLines(repository_->address->lines) : QString());
  UpdateNoteButtons();
}

void TEditRepositoryForm::UpdateNoteButtons() {
  const bool selected = Notes->currentItem() != nullptr;
  ButtonEditNote->setEnabled(selected);
  ButtonDeleteNote->setEnabled(selected);
}

// Writes the fields back and creates the repository if the window has none yet. It runs whenever
// the window loses activation, so it compares before writing; merely switching windows must not
// mark the tree as modified.
void TEditRepositoryForm::StoreRepository() {
  if (closed_ || !FamTree) return;
  bool changed = false;
  if (!repository_) {
    repository_ = NewRepository();
    changed = true;
  }
  const AnsiString name = QStringToAnsi(EditName->text());
  if (name != repository_->name) {
    repository_->name = name;
    changed = true;
  }
  // An empty memo makes no address.
  const std::vector<AnsiString> lines = EditSourceRepositoryMemoLines(Address);
  // A missing address counts as no lines, so an empty memo compares equal and creates nothing.
  // Emptying an existing address keeps the object with no lines.
  const std::vector<AnsiString> held = repository_->address ? repository_->address->lines : std::vector<AnsiString>();
  if (lines != held) {
    if (!repository_->address) repository_->address = std::make_unique<TAddress>();
    repository_->address->lines = lines;
    changed = true;
  }
  if (!changed) return;
  MarkTreeModified();
  if (TSourcesForm* sources = SourcesWindow()) sources->FillSourceTree();
}

void TEditRepositoryForm::ButtonAddNoteClick() {
  // Storing first gives a new window its repository, which the note needs as its owner. The
  // pointer is still null when no tree is open.
  StoreRepository();
  if (!repository_) return;
  if (const auto& dialog = EditorEntryPoints().NewNoteDialog) {
    dialog(repository_, windowTitle(), palette().color(QPalette::Window));
  }
  ShowRepository();
}

void TEditRepositoryForm::ButtonEditNoteClick() {
  // Pending edits are stored even when no note is selected and the method then stops.
  StoreRepository();
  TNote* note = EditSourceRepositoryNoteOfItem(Notes->currentItem());
  if (!note) return;
  if (const auto& dialog = EditorEntryPoints().EditNoteDialog) {
    dialog(note, windowTitle(), palette().color(QPalette::Window));
  }
  ShowRepository();
}

void TEditRepositoryForm::ButtonDeleteNoteClick() {
  StoreRepository();
  // The note is read before its item is deleted, since the item holds the only pointer to it here.
  TNote* note = EditSourceRepositoryNoteOfItem(Notes->currentItem());
  if (!note || !repository_) return;
  // Taking an item out of the list hands it to the caller, who must delete it. The note itself is
  // unaffected.
  delete Notes->takeItem(Notes->currentRow());
  repository_->RemoveNote(note);
  MarkTreeModified();
  // The count is checked after the removal. A note used by two records still has one use and stays
  // without a question; one used just here drops to 0 and the user is asked. If the user declines,
  // the unused note remains in the tree.
  if (note->UseCount() <= 0) {
    TSetupForm* setup = SetupForm();
    const bool remove = setup ? setup->QueryDeleteNote() : ConfirmAction(8506);
    if (remove) DeleteNoteEverywhere(note, MainWindowNotices());
  }
  if (const auto& refill = EditorEntryPoints().RefillNotesWindow) refill();
  ShowRepository();
}

// Answers whether the note was added. A note from outside the open tree is refused, and so is one
// the repository already has, which prevents a double link.
bool TEditRepositoryForm::DropNote(TNote* note) {
  TFamTree* tree = FamTree;
  if (!note || !tree || !tree->notes.Contains(note)) return false;
  // Must come before the check of the repository, because this call may create it.
  StoreRepository();
  if (!repository_ || repository_->HasNote(note)) return false;
  // Brings the notes page to the front so the user sees where the note went.
  PageControl->setCurrentIndex(EditSourceRepositoryPageNotes);
  repository_->AddNote(note);
  MarkTreeModified();
  ShowRepository();
  if (const auto& refill = EditorEntryPoints().RefillNotesWindow) refill();
  return true;
}

void TEditRepositoryForm::dragEnterEvent(QDragEnterEvent* event) {
  const TDragPayload* payload = TDragPayload::From(event->mimeData());
  // The same test as in dropEvent, so the cursor does not promise a drop that would be refused for
  // its tag.
  if (payload && payload->tag == 2) {
    event->acceptProposedAction();
  } else {
    event->ignore();
  }
}

void TEditRepositoryForm::dropEvent(QDropEvent* event) {
  const TDragPayload* payload = TDragPayload::From(event->mimeData());
  // The record is looked up by address before it is used: it may be gone.
  TNote* note = nullptr;
  if (payload && payload->tag == 2 && FamTree) {
    // Compares addresses without reading through the payload's pointer. If no note in the tree
    // matches, the drop is ignored.
    for (TNote* each : FamTree->notes)
      if (static_cast<TRecord*>(each) == payload->record) note = each;
  }
  if (note && DropNote(note)) {
    event->acceptProposedAction();
  } else {
    event->ignore();
  }
}

void TEditRepositoryForm::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() != QEvent::ActivationChange || closed_) return;
  // The event is sent for gaining and for losing activation. Gaining it reloads what other windows
  // may have changed; losing it stores the edits, so other windows see them. A window without a
  // repository is not reloaded, which keeps its typed address.
  if (isActiveWindow()) {
    if (repository_) ShowRepository();
  } else {
    StoreRepository();
  }
}

void TEditRepositoryForm::closeEvent(QCloseEvent* event) {
  // Must run before closed_ is set, because StoreRepository does nothing once the window counts as
  // closed.
  StoreRepository();
  closed_ = true;
  Notes->clear();
  Windows().RepositoryEditors.removeAll(this);
  event->accept();
}

// Must be called while the record still exists, since StoreRepository reads and may write the
// repository first.
void TEditRepositoryForm::RecordDeleted(TRecord* record) {
  if (!record || closed_) return;
  if (record == repository_) {
    StoreRepository();
    // Set before the pointer is cleared and the window hidden. Hiding can send a deactivation, and
    // an editor with no repository that was not marked closed would create a new one in
    // StoreRepository.
    closed_ = true;
    Windows().RepositoryEditors.removeAll(this);
    repository_ = nullptr;
    hide();
    // Hiding is not closing, so WA_DeleteOnClose does not apply and the deletion is requested
    // here. It is deferred, so a handler of this window that is still running can finish.
    deleteLater();
    return;
  }
  // Going backwards keeps the rows still to be visited in place when one is removed.
  for (int i = Notes->count() - 1; i >= 0; --i)
    if (EditSourceRepositoryNoteOfItem(Notes->item(i)) == record) delete Notes->takeItem(i);
}

TEditRepositoryForm* OpenRepositoryEditor(TRepository* repository) {
  if (!repository) return nullptr;
  for (const QPointer<QWidget>& window : Windows().RepositoryEditors) {
    // An entry whose window is gone casts to null and is skipped. A match is brought to the front,
    // so a repository does not get a second editor.
    auto* editor = qobject_cast<TEditRepositoryForm*>(window.data());
    if (editor && editor->Repository() == repository) {
      editor->show();
      editor->raise();
      editor->activateWindow();
      return editor;
    }
  }
  // The editor enters itself in the registry and is deleted when closed, so the caller must not
  // delete it.
  auto* editor = new TEditRepositoryForm(repository, MainForm());
  if (MainForm()) {
    PrepareToolWindow(editor);
  } else {
    // Changing the flags hides a widget, so this has to come before show.
    editor->setWindowFlags(editor->windowFlags() | Qt::Tool);
  }
  editor->show();
  editor->raise();
  editor->activateWindow();
  return editor;
}
