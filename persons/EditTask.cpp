// The task editor: showing a task, its commands and storing it on closing.
#include "persons/EditTask.h"

#include "app/controls/ListItems.h"
#include "model/DateFormat.h"
#include "model/Language.h"
#include "model/Numbers.h"
#include "model/Platform.h"
#include "model/ResearchTasks.h"
#include "model/WindowDimensions.h"
#include "model/qt/AnsiQString.h"
#include "model/qt/TranslateForm.h"
#include "model/qt/WindowPlaces.h"
#include "persons/Tasks.h"

#include "app/DragPayload.h"
#include "app/EntryPoints.h"
#include "app/Fonts.h"
#include "app/Images.h"
#include "app/Main.h"
#include "app/SetupForm.h"
#include "app/WindowRegistry.h"
#include "app/controls/HelpPanel.h"
#include "app/controls/KorpListBox.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

namespace {

// Key under which the window's size and place are stored on closing and looked up in the
// constructor, so both calls must use the same text.
constexpr char EditTaskWindowPlaceName[] = "EditTask";

QString EditTaskQ(AnsiView text) { return AnsiToQString(text); }

// Puts CR LF between the lines, not after the last: two lines get one break, and an empty vector
// gives an empty string.
QString JoinedLines(const std::vector<AnsiString>& lines) {
  AnsiString joined;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) joined += "\r\n";
    joined += lines[i];
  }
  return EditTaskQ(joined);
}

// Numbers are formatted with a point, which is then swapped for the locale's separator. With a
// comma locale, 12.5 is shown as "12,5". ExpensesValue reverses this.
AnsiString ExpensesText(double value) {
  AnsiString text = FormatShortestNumber(value);
  const char separator = CurrentLocale().DecimalSeparator();
  for (char& c : text) {
    if (c == '.') c = separator;
  }
  return text;
}

// Turns what the user typed back into a number: "12,5" under a comma locale becomes "12.5" before
// parsing. Surrounding blanks are dropped, and text that does not parse counts as 0.
double ExpensesValue(const QString& field) {
  AnsiString text = QStringToAnsi(field.trimmed());
  const char separator = CurrentLocale().DecimalSeparator();
  for (char& c : text) {
    if (c == separator) c = '.';
  }
  return ParseFileNumber(text).value_or(0);
}

// The model keeps dates as a day count in a double, whereas the date picker needs a QDate.
// StoreTask goes the other way with EncodeDate.
QDate DayCountToDate(double value) {
  int year = 0, month = 0, day = 0;
  DecodeDate(value, year, month, day);
  return QDate(year, month, day);
}

}  // namespace

// Builds the pages, wires the handlers, enters the window in the registry and only then loads the
// task. Widgets created here without a parent get one when their page's layout takes them. The
// task is not owned: links to repository and notes change in it at once, while the other fields
// wait for StoreTask.
TEditTaskForm::TEditTaskForm(TTask* task, QWidget* parent)
    : QWidget(parent),
      task_(task),
      Tabs(new QTabWidget(this)),
      HelpPanel1(new THelpPanel),
      SpeedButton1(new QToolButton),
      Priority(new QComboBox),
      PriorityLabel(new QLabel),
      HasDate(new QCheckBox),
      DateTimePicker1(new QDateEdit),
      ProgressTrackBar(new QSlider(Qt::Horizontal)),
      LabelProgress(new QLabel),
      RepositoryCaption(new QLabel),
      LabelRepository(new QLabel),
      AddRepositoryButton(new QToolButton),
      EditRepository(new QToolButton),
      DeleteRepository(new QToolButton),
      Expenses(new QLineEdit),
      LabelCurr(new QLabel),
      Notes(new TKorpListBox),
      ButtonAddNote(new QToolButton),
      ButtonEditNote(new QToolButton),
      ButtonDeleteNote(new QToolButton),
      OKbutton(new QPushButton(this)) {
  setObjectName(QStringLiteral("TEditTaskForm"));
  PrepareToolWindow(this);
  SetTextTag(this, 5351);
  setMinimumSize(360, 320);
  resize(440, 400);

  // Description
  auto* description = new QWidget;
  auto* descriptionLayout = new QVBoxLayout(description);
  descriptionLayout->setContentsMargins(6, 6, 6, 6);
  descriptionLayout->addWidget(HelpPanel1, 1);
  SpeedButton1->setText(QStringLiteral("-"));
  SetTextTag(SpeedButton1, 3361);
  SpeedButton1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  SpeedButton1->setAutoRaise(true);
  auto* linkRow = new QHBoxLayout;
  linkRow->addWidget(SpeedButton1);
  linkRow->addStretch(1);
  descriptionLayout->addLayout(linkRow);
  Tabs->addTab(description, QString());
  SetTextTag(description, 5355);

  // Details
  auto* details = new QWidget;
  auto* grid = new QGridLayout(details);
  grid->setContentsMargins(8, 8, 8, 8);
  grid->setVerticalSpacing(8);
  SetTextTag(PriorityLabel, 5361);
  PriorityLabel->setBuddy(Priority);
  // Three blank rows must exist before PostLanguageChange labels them by index and before ShowTask
  // selects one of them.
  Priority->addItems({QString(), QString(), QString()});
  grid->addWidget(PriorityLabel, 0, 0);
  grid->addWidget(Priority, 0, 1, 1, 3);
  SetTextTag(HasDate, 5362);
  grid->addWidget(HasDate, 1, 0);
  DateTimePicker1->setCalendarPopup(true);
  grid->addWidget(DateTimePicker1, 1, 1, 1, 3);
  // One slider step stands for ten percent, so position 7 means 70 % and 10 means finished.
  ProgressTrackBar->setRange(0, 10);
  ProgressTrackBar->setPageStep(1);
  ProgressTrackBar->setTickPosition(QSlider::TicksBelow);
  grid->addWidget(ProgressTrackBar, 2, 0, 1, 3);
  LabelProgress->setMinimumWidth(50);
  grid->addWidget(LabelProgress, 2, 3);
  SetTextTag(RepositoryCaption, 5131);
  RepositoryCaption->setBuddy(EditRepository);
  grid->addWidget(RepositoryCaption, 3, 0);
  LabelRepository->setTextInteractionFlags(Qt::NoTextInteraction);
  grid->addWidget(LabelRepository, 3, 1);
  auto* repositoryButtons = new QHBoxLayout;
  for (QToolButton* button : {AddRepositoryButton, EditRepository, DeleteRepository}) {
    button->setAutoRaise(true);
    button->setFixedSize(24, 24);
    repositoryButtons->addWidget(button);
  }
  grid->addLayout(repositoryButtons, 3, 2, 1, 2);
  auto* expensesCaption = new QLabel(details);
  expensesCaption->setObjectName(QStringLiteral("ExpensesCaption"));
  SetTextTag(expensesCaption, 30460);
  expensesCaption->setBuddy(Expenses);
  grid->addWidget(expensesCaption, 4, 0);
  grid->addWidget(Expenses, 4, 1, 1, 2);
  grid->addWidget(LabelCurr, 4, 3);
  grid->setColumnStretch(1, 1);
  grid->setRowStretch(5, 1);
  Tabs->addTab(details, QString());
  SetTextTag(details, 5356);

  // Notes
  auto* notesPage = new QWidget;
  auto* notesLayout = new QVBoxLayout(notesPage);
  notesLayout->setContentsMargins(6, 6, 6, 6);
  auto* noteButtons = new QHBoxLayout;
  for (QToolButton* button : {ButtonAddNote, ButtonEditNote, ButtonDeleteNote}) {
    button->setAutoRaise(true);
    button->setFixedSize(24, 24);
    noteButtons->addWidget(button);
  }
  noteButtons->addStretch(1);
  notesLayout->addLayout(noteButtons);
  notesLayout->addWidget(Notes, 1);
  Tabs->addTab(notesPage, QString());
  SetTextTag(notesPage, 5200);

  SetTextTag(OKbutton, 3000);
  OKbutton->setText(QStringLiteral("OK"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  layout->addWidget(Tabs, 1);
  auto* bottom = new QHBoxLayout;
  bottom->addStretch(1);
  bottom->addWidget(OKbutton);
  layout->addLayout(bottom);

  if (TMainForm* main = MainForm()) {
    const TImageLists& images = main->Images();
    SpeedButton1->setIcon(images.DummyGotoPerson);
    AddRepositoryButton->setIcon(images.AddDummy);
    EditRepository->setIcon(images.EditDummy);
    DeleteRepository->setIcon(images.DeleteDummy);
    ButtonAddNote->setIcon(images.AddDummy);
    ButtonEditNote->setIcon(images.EditDummy);
    ButtonDeleteNote->setIcon(images.DeleteDummy);
  }

  HelpPanel1->SetBrowserMode(bmEditBoth);
  HelpPanel1->OnHyperlink = [this](const QString& target) { HelpPanel1Hyperlink(target); };
  connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
  // Fires only when the check mark really changes, which is why ShowTask also sets the picker's
  // enabled state itself.
  connect(HasDate, &QCheckBox::toggled, DateTimePicker1, &QWidget::setEnabled);
  connect(ProgressTrackBar, &QSlider::valueChanged, this, [this] { ProgressTrackBarChange(); });
  Expenses->installEventFilter(this);
  // In a Qt scroll area the viewport receives the drag and drop events, so the filter has to sit
  // there and not on the text body itself.
  HelpPanel1->Body()->viewport()->installEventFilter(this);
  connect(Expenses, &QLineEdit::editingFinished, this, [this] { ExpensesExit(); });
  connect(AddRepositoryButton, &QToolButton::clicked, this, [this] { AddRepositoryButtonClick(); });
  // The repository is read from the task at the moment of the click, since it may have been
  // replaced or removed after the button was wired.
  connect(EditRepository, &QToolButton::clicked, this, [this] {
    if (task_->repository && RecordEditorEntryPoints().OpenRepositoryEditor)
      RecordEditorEntryPoints().OpenRepositoryEditor(task_->repository);
  });
  // Only the task's link is cleared; the repository record itself stays in the tree.
  connect(DeleteRepository, &QToolButton::clicked, this, [this] {
    task_->repository = nullptr;
    MarkTreeModified();
    UpdateLinks();
  });
  connect(ButtonAddNote, &QToolButton::clicked, this, [this] { ButtonAddNoteClick(); });
  connect(ButtonEditNote, &QToolButton::clicked, this, [this] { ButtonEditNoteClick(); });
  connect(Notes, &QListWidget::itemDoubleClicked, this, [this] { ButtonEditNoteClick(); });
  connect(ButtonDeleteNote, &QToolButton::clicked, this, [this] { ButtonDeleteNoteClick(); });
  setAcceptDrops(true);
  // OK merely closes the window. The storing happens in closeEvent, so closing by the title bar
  // keeps the edits just the same.
  connect(OKbutton, &QPushButton::clicked, this, [this] { close(); });

  // Registering makes this the window that TaskEditor() finds. ShowTaskEditor closes an earlier
  // editor before it gets here.
  Windows().Set(TSingleWindow::TaskEditor, this);
  ApplyInterfaceFont(this);
  TranslateForm(this);
  RestoreWindowDimension(EditTaskWindowPlaceName, this);
  ShowTask();
}

TEditTaskForm::~TEditTaskForm() {
  // An editor waiting for deferred deletion may be destroyed after a newer one has registered, so
  // the entry is cleared only if it is still this window.
  if (Windows().Get(TSingleWindow::TaskEditor) == this) Windows().Set(TSingleWindow::TaskEditor, nullptr);
}

// Copies the task into the controls without changing it; StoreTask is the counterpart and must
// cover the same fields.
void TEditTaskForm::ShowTask() {
  Priority->setCurrentIndex(TaskPriorityRow(task_->priority));
  ProgressTrackBar->setValue(TaskProgressPosition(*task_));
  // Called directly because the slider sends no valueChanged when the new value equals the old
  // one. A task at position 0 would otherwise get no progress text.
  ProgressTrackBarChange();
  HasDate->setChecked(task_->date != 0);
  DateTimePicker1->setEnabled(task_->date != 0);
  // A date of 0 means the task has none. The picker then shows today as a starting value, which
  // StoreTask ignores as long as the box is unchecked.
  DateTimePicker1->setDate(DayCountToDate(task_->date != 0 ? task_->date : CurrentClock().Today()));
  Expenses->setText(EditTaskQ(ExpensesText(task_->expenses)));
  HelpPanel1->SetContent(EditTaskQ(task_->title), JoinedLines(task_->text));
  UpdateLinks();
}

// Builds the Qt display format from the program's date settings, so that the picker shows day,
// month and year in the chosen order. With a two-digit day, month form 2, a point for both
// separators and the default order, the result is "dd.MM.yyyy".
void TEditTaskForm::ApplyDateFormat() {
  const TDateFormatSettings& format = DateFormatSettings();
  const QString day = format.twoDigitDay ? QStringLiteral("dd") : QStringLiteral("d");
  // Qt reads one to four letters M as number, two-digit number, short name and full name. The
  // clamp keeps the count in that range: a form of 0 gives "M", and one of 6 gives "MMMM".
  const int monthLetters = std::clamp(static_cast<int>(format.monthForm), 1, 4);
  const QString month(monthLetters, u'M');
  const QString year = QStringLiteral("yyyy");
  const QString s1 = EditTaskQ(format.separator1), s2 = EditTaskQ(format.separator2);
  QString parts[3];
  switch (format.order) {
    case OrderDayYearMonth: parts[0] = day; parts[1] = year; parts[2] = month; break;
    case OrderMonthDayYear: parts[0] = month; parts[1] = day; parts[2] = year; break;
    case OrderMonthYearDay: parts[0] = month; parts[1] = year; parts[2] = day; break;
    case OrderYearMonthDay: parts[0] = year; parts[1] = month; parts[2] = day; break;
    case OrderYearDayMonth: parts[0] = year; parts[1] = day; parts[2] = month; break;
    default: parts[0] = day; parts[1] = month; parts[2] = year; break;
  }
  DateTimePicker1->setDisplayFormat(parts[0] + s1 + parts[1] + s2 + parts[2]);
}

// Refreshes the texts that depend on language or locale, including the date format and the
// progress label. It ends with UpdateLinks because the text shown for a missing repository is
// translated too.
void TEditTaskForm::PostLanguageChange() {
  const int row = Priority->currentIndex();
  Priority->setItemText(0, EditTaskQ(LangText(5364)));
  Priority->setItemText(1, EditTaskQ(LangText(5365)));
  Priority->setItemText(2, EditTaskQ(LangText(5366)));
  Priority->setCurrentIndex(row);
  LabelCurr->setText(EditTaskQ(CurrentLocale().CurrencySymbol()));
  ApplyDateFormat();
  ProgressTrackBarChange();
  static_cast<TKorpListBox*>(Notes)->SetNoItemsText(EditTaskQ(LangText(5209)));
  // The picture-only buttons say what they do; an empty description says where to type.
  const std::pair<QToolButton*, int> hints[] = {{AddRepositoryButton, 31306}, {EditRepository, 31307},
                                                {DeleteRepository, 31308},    {ButtonAddNote, 4270},
                                                {ButtonEditNote, 30494},      {ButtonDeleteNote, 30495}};
  for (const auto& [button, text] : hints) button->setToolTip(EditTaskQ(LangText(text)));
  HelpPanel1->Body()->setPlaceholderText(EditTaskQ(LangText(31309)));
  HelpPanel1->TitleEdit()->setPlaceholderText(EditTaskQ(LangText(31314)));
  UpdateLinks();
}

// Rebuilds the repository line and the note list from the task and sets which buttons can be used.
// It has to run after each change to these links, because the list keeps no record of its own
// beyond raw pointers.
void TEditTaskForm::UpdateLinks() {
  const bool hasRepository = task_->repository != nullptr;
  EditRepository->setEnabled(hasRepository && static_cast<bool>(RecordEditorEntryPoints().OpenRepositoryEditor));
  DeleteRepository->setEnabled(hasRepository);
  LabelRepository->setText(hasRepository ? EditTaskQ(task_->repository->name) : EditTaskQ(LangText(5132)));
  Notes->clear();
  std::vector<TNote*> notes;
  for (int i = 0; i < task_->NoteCount(); ++i) {
    if (TNote* note = task_->GetNote(i)) notes.push_back(note);
  }
  // Notes are ordered by their text, line by line, so one without text comes first. The stable
  // sort leaves notes with equal text in the task's own order.
  std::stable_sort(notes.begin(), notes.end(), [](const TNote* a, const TNote* b) { return a->text < b->text; });
  for (TNote* note : notes) {
    auto* item = AddListItem(Notes, note->text.empty() ? QString() : EditTaskQ(note->text.front()).left(200));
    // The item carries the bare pointer to the note and does not own it. SelectedNote and
    // RecordDeleted rely on it, and it must not outlive the note.
    item->setData(Qt::UserRole, QVariant::fromValue(static_cast<void*>(note)));
  }
  // Selecting the first row gives the edit and delete buttons, enabled below for a list that is
  // not empty, a note to work on.
  if (Notes->count() > 0) Notes->setCurrentRow(0);
  AddRepositoryButton->setEnabled(static_cast<bool>(EditorEntryPoints().SelectOrCreateRepository));
  ButtonAddNote->setEnabled(static_cast<bool>(EditorEntryPoints().NewNoteDialog));
  ButtonEditNote->setEnabled(Notes->count() > 0 && static_cast<bool>(EditorEntryPoints().EditNoteDialog));
  ButtonDeleteNote->setEnabled(Notes->count() > 0);
  // Tab 2 is the notes page, the third one added; its icon tells whether the task has notes
  // without opening the page. Reordering the tabs means changing this index and the one in
  // LinkDroppedNote.
  if (TMainForm* main = MainForm()) Tabs->setTabIcon(2, main->Images().MenuIcon(notes.empty() ? 3 : 49));
}

// Position 4 is shown as "40 %", while position 10 gets a translated text instead of a percentage.
// A finished task also has its priority box disabled, though the chosen row is kept and still
// stored.
void TEditTaskForm::ProgressTrackBarChange() {
  const int position = ProgressTrackBar->value();
  LabelProgress->setText(position >= 10 ? EditTaskQ(LangText(5369)) : QString::number(position * 10) + QStringLiteral(" %"));
  Priority->setEnabled(position < 10);
}

// Parses and rewrites the field so that the user sees the amount that will be stored. The task is
// untouched until StoreTask, and a second run on the same text changes nothing.
void TEditTaskForm::ExpensesExit() { Expenses->setText(EditTaskQ(ExpensesText(ExpensesValue(Expenses->text())))); }

// Lets the user pick or create a person, proposing the one currently shown, and inserts a link to
// that person into the description. Cancelling leaves the text alone.
void TEditTaskForm::SpeedButton1Click() {
  TPersonSelectRequest request;
  request.mode = 0;
  request.caption = windowTitle();
  request.parent = this;
  if (PersonEntryPoints().ShownIndividual) {
    if (TIndividual* shown = PersonEntryPoints().ShownIndividual()) request.preselected.push_back(shown);
  }
  TIndividual* person = SelectOrCreateIndividual(request);
  if (!person) return;
  HelpPanel1->Body()->setFocus();
  HelpPanel1->InsertLink(EditTaskQ(PersonLinkText(*person)), EditTaskQ(PersonLinkTarget(*person)));
  // The blank after the link separates it from whatever is typed next.
  HelpPanel1->InsertText(QStringLiteral(" "));
}

// Follows person links only: other targets are ignored, as is a link whose person can't be found
// in the tree.
void TEditTaskForm::HelpPanel1Hyperlink(const QString& target) {
  if (!target.startsWith(QLatin1String("UID")) || !FamTree) return;
  if (TIndividual* person = FindLinkedPerson(*FamTree, QStringToAnsi(target))) {
    if (PersonEntryPoints().OpenPersonWindow) PersonEntryPoints().OpenPersonWindow(person);
  }
}

// Writes the controls back to the task, then refreshes the task list. It runs on closing and also
// before a dropped note is linked, so it must be able to run more than once.
void TEditTaskForm::StoreTask() {
  // After Discard the task may already be gone, so nothing below may touch it.
  if (discarded_ || !task_) return;
  // Title and text are converted back from markup only if the user changed them; otherwise the
  // task keeps its lines exactly as they were. Clearing the flag lets a later call skip this step.
  if (HelpPanel1->Modified()) {
    task_->title = QStringToAnsi(HelpPanel1->Caption());
    task_->text = TaskTextLinesFromMarkup(QStringToAnsi(HelpPanel1->Text()));
    HelpPanel1->ClearModified();
  }
  task_->priority = TaskPriorityFromRow(Priority->currentIndex());
  task_->progress = TaskProgressFromPosition(ProgressTrackBar->value());
  if (HasDate->isChecked()) {
    const QDate date = DateTimePicker1->date();
    task_->date = EncodeDate(date.year(), date.month(), date.day());
  } else {
    task_->date = 0;
  }
  task_->expenses = ExpensesValue(Expenses->text());
  MarkTreeModified();
  FillTaskList();
}

// Closes without storing. The flag must be set before closing, because closeEvent calls StoreTask,
// which then returns at once.
void TEditTaskForm::Discard() {
  discarded_ = true;
  CloseAndFree(this);
}

// Closes the editor if its task is about this person or about one of the person's families. This
// is an ordinary close, not a Discard, so the edits are still stored.
void TEditTaskForm::IndividualDeleted(TIndividual* individual) {
  if (!individual || !task_) return;
  bool about = task_->subject == individual;
  for (TFamily* family : individual->Families()) {
    if (task_->subject == family) about = true;
  }
  if (about) CloseAndFree(this);
}

// Handles three cases: the task itself goes and is discarded, its subject goes and the editor
// stores and closes, or a linked repository or note goes and only the list is refreshed. The task
// is tested first because storing into it would be wrong.
void TEditTaskForm::RecordDeleted(TRecord* record) {
  if (!record || !task_ || discarded_) return;
  if (record == task_) {
    // The task itself goes: nothing to store into.
    Discard();
    return;
  }
  if (record == task_->subject) {
    // A family about to be freed takes its tasks along: store and close first.
    CloseAndFree(this);
    return;
  }
  bool held = record == task_->repository;
  for (int i = 0; i < Notes->count() && !held; ++i) {
    // Compares addresses only and does not look into the record. The items were filled from TNote
    // pointers, so a match requires the TRecord part to lie at the same address.
    held = Notes->item(i)->data(Qt::UserRole).value<void*>() == static_cast<void*>(record);
  }
  if (held) {
    // The list's items point at the record: empty them now, show the links again once the
    // record is unlinked and freed.
    Notes->clear();
    // The task may still hold the record now, and an immediate UpdateLinks would put it back in
    // the list. Passing the form as context makes Qt drop the call if the form is destroyed first.
    QTimer::singleShot(0, this, [this] {
      if (!discarded_) UpdateLinks();
    });
  }
}

TNote* TEditTaskForm::SelectedNote() const {
  QListWidgetItem* item = Notes->currentItem();
  if (!item) return nullptr;
  auto* note = static_cast<TNote*>(item->data(Qt::UserRole).value<void*>());
  // The item may be older than the task's links, so a note counts as selected only while the task
  // still has it.
  return note && task_->HasNote(note) ? note : nullptr;
}

void TEditTaskForm::AddRepositoryButtonClick() {
  const auto& picker = EditorEntryPoints().SelectOrCreateRepository;
  if (!picker) return;
  TRepository* repository = picker(this);
  // The task can be discarded while the picker is open, so the flag is tested again before the
  // task is touched. A null result means nothing was chosen and keeps the old repository.
  if (!repository || discarded_) return;
  task_->repository = repository;
  MarkTreeModified();
  UpdateLinks();
}

void TEditTaskForm::ButtonAddNoteClick() {
  const auto& dialog = EditorEntryPoints().NewNoteDialog;
  if (!dialog) return;
  // The dialog gets the task itself and its result is not used; whatever it added is picked up
  // when UpdateLinks reads the task's notes again.
  dialog(task_, windowTitle(), palette().color(QPalette::Window));
  if (discarded_) return;
  UpdateLinks();
}

// Serves both the button and a double click in the list, so it must cope with no note being
// selected.
void TEditTaskForm::ButtonEditNoteClick() {
  TNote* note = SelectedNote();
  const auto& dialog = EditorEntryPoints().EditNoteDialog;
  if (!note || !dialog) return;
  dialog(note, windowTitle(), palette().color(QPalette::Window));
  if (discarded_) return;
  UpdateLinks();
}

void TEditTaskForm::ButtonDeleteNoteClick() {
  TNote* note = SelectedNote();
  if (!note) return;
  // A note used elsewhere is only unlinked from this task, without a question. With a use count of
  // 1 this task is its last user, so the note is deleted from the tree after confirmation.
  if (note->UseCount() > 1) {
    task_->RemoveNote(note);
  } else {
    const bool confirmed = SetupForm() ? SetupForm()->QueryDeleteNote() : ConfirmAction(8506);
    // While the question was open the task may have been discarded or the note unlinked, so both
    // are tested again before anything is removed.
    if (!confirmed || discarded_ || !task_->HasNote(note)) return;
    // Unlinking comes before the announcement and the deletion, so that the task no longer holds
    // the note once it is freed.
    task_->RemoveNote(note);
    // Windows that show the note let go of it before it is freed.
    AnnounceRecordDeleted(note);
    if (FamTree) FamTree->DeleteNote(note);
  }
  MarkTreeModified();
  UpdateLinks();
  if (EditorEntryPoints().RefillNotesWindow) EditorEntryPoints().RefillNotesWindow();
}

// Decides only whether the drag is shown as welcome. LinkDroppedNote checks again at the drop,
// when the note may be gone.
bool TEditTaskForm::AcceptsDrag(const QMimeData* data) const {
  const TDragPayload* payload = TDragPayload::From(data);
  return payload && payload->tag == 2 && payload->record != nullptr && !discarded_;
}

// Returns true when the note is linked afterwards, including when it already was; a note is not
// added twice.
bool TEditTaskForm::LinkDroppedNote(const TDragPayload& payload) {
  if (payload.tag != 2 || !FamTree || discarded_) return false;
  // The dragged note may have gone since the drag started.
  TNote* note = nullptr;
  // The payload's pointer is compared with the notes in the tree and never followed, so a note
  // freed during the drag simply isn't found.
  for (TNote* held : FamTree->notes) {
    if (static_cast<TRecord*>(held) == payload.record) note = held;
  }
  if (!note) return false;
  // Typed changes go into the task before the new link does, and the notes page is then brought
  // forward to show the result.
  StoreTask();
  Tabs->setCurrentIndex(2);
  if (!task_->HasNote(note)) {
    task_->AddNote(note);
    MarkTreeModified();
  }
  UpdateLinks();
  if (EditorEntryPoints().RefillNotesWindow) EditorEntryPoints().RefillNotesWindow();
  return true;
}

void TEditTaskForm::dragEnterEvent(QDragEnterEvent* event) {
  if (AcceptsDrag(event->mimeData())) event->acceptProposedAction();
  else event->ignore();
}

void TEditTaskForm::dragMoveEvent(QDragMoveEvent* event) {
  if (AcceptsDrag(event->mimeData())) event->acceptProposedAction();
  else event->ignore();
}

void TEditTaskForm::dropEvent(QDropEvent* event) {
  const TDragPayload* payload = TDragPayload::From(event->mimeData());
  if (payload && LinkDroppedNote(*payload)) event->acceptProposedAction();
  else event->ignore();
}

bool TEditTaskForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Expenses && event->type() == QEvent::FocusOut) ExpensesExit();
  // The text body takes drops of its own; a dragged note is linked to the task instead.
  if (watched == HelpPanel1->Body()->viewport()) {
    switch (event->type()) {
      case QEvent::DragEnter:
      case QEvent::DragMove: {
        // Qt derives the drag enter event from the drag move event, so this cast holds for both
        // cases.
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (!AcceptsDrag(drag->mimeData())) break;
        drag->acceptProposedAction();
        return true;
      }
      case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const TDragPayload* payload = TDragPayload::From(drop->mimeData());
        // Any other payload is left to the text body's own handling.
        if (!payload || payload->tag != 2) break;
        if (LinkDroppedNote(*payload)) drop->acceptProposedAction();
        // The event is consumed even if linking failed, so the text body never inserts a dragged
        // note as text.
        return true;
      }
      default: break;
    }
  }
  return QWidget::eventFilter(watched, event);
}

// Common end of the editor, whether by OK, the title bar or the program. Deletion is deferred with
// deleteLater because the close event is still being handled here.
void TEditTaskForm::closeEvent(QCloseEvent* event) {
  if (!stored_) {
    // Set before storing, so that a second close event, even one arriving during StoreTask, does
    // not store again.
    stored_ = true;
    StoreTask();
    StoreWindowDimension(EditTaskWindowPlaceName, this);
  }
  // The entry is cleared now, not only in the destructor, so that TaskEditor() stops returning a
  // window that is about to be deleted.
  if (Windows().Get(TSingleWindow::TaskEditor) == this) Windows().Set(TSingleWindow::TaskEditor, nullptr);
  event->accept();
  deleteLater();
}

// Gives nullptr when no editor is registered, since qobject_cast accepts a null pointer.
TEditTaskForm* TaskEditor() { return qobject_cast<TEditTaskForm*>(Windows().Get(TSingleWindow::TaskEditor)); }

TEditTaskForm* ShowTaskEditor(TTask* task) {
  // The open editor is closed first, so its edits are in the task before the new one reads it,
  // even when both show the same task. Calling with nullptr therefore just closes the editor.
  if (TEditTaskForm* open = TaskEditor()) CloseAndFree(open);
  if (!task) return nullptr;
  auto* editor = new TEditTaskForm(task, MainForm());
  editor->show();
  editor->raise();
  editor->activateWindow();
  return editor;
}

// For a task that is about to be removed: its editor goes without storing, while an editor showing
// another task stays open. Only the pointers are compared.
void DiscardTaskEditorOf(const TTask* task) {
  TEditTaskForm* editor = TaskEditor();
  if (editor && editor->Task() == task) editor->Discard();
}
