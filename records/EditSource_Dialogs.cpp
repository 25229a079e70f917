// The small dialogs around sources: the source and repository pickers, the call-number dialog
// and the recorded-events dialog.
#include "records/EditSource.h"

#include "app/EntryPoints.h"
#include "app/Fonts.h"
#include "app/Images.h"
#include "app/Main.h"
#include "app/SetupForm.h"
#include "app/controls/KorpListBox.h"
#include "app/controls/ListItems.h"
#include "model/DateFormat.h"
#include "model/Language.h"
#include "model/Platform.h"
#include "model/qt/AnsiQString.h"
#include "model/qt/TranslateForm.h"
#include "model/qt/WindowPlaces.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr std::uint32_t PickerColour = 0xAEC6D2;

// The conversion to the base pointer comes first, because SelectButtonClick casts the stored void
// pointer back to TRecord*. A pointer stored straight from a derived type would not be sure to
// survive that round trip.
void* RecordData(TRecord* record) { return static_cast<void*>(record); }

// Sorted by text with the locale's case-insensitive comparison, equal texts keeping their order.
template <class Value>
void EditSourceDialogsSortByText(std::vector<std::pair<AnsiString, Value>>& entries) {
  const ILocale& locale = CurrentLocale();
  std::stable_sort(entries.begin(), entries.end(), [&locale](const auto& a, const auto& b) {
    return locale.CompareText(a.first, b.first, true) < 0;
  });
}

// A combo box's entries: the texts of the numbers, sorted, each carrying its number.
void FillNumberedTexts(QComboBox* box, int textBase, int first, int last) {
  // The sort order follows the language, so a row says nothing about its number; callers find a
  // row by its item data. With base 9100 and the range 1 to 45, texts 9101 to 9145 are read, and
  // the entry for 9107 carries 7.
  std::vector<std::pair<AnsiString, int>> entries;
  for (int number = first; number <= last; ++number) entries.emplace_back(LangText(textBase + number), number);
  EditSourceDialogsSortByText(entries);
  for (const auto& [text, number] : entries) box->addItem(AnsiToQString(text), number);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// The pickers

TNewOrSelectForm::TNewOrSelectForm(QWidget* parent, bool repositories)
    : QDialog(parent ? parent : static_cast<QWidget*>(MainForm())), repositories_(repositories) {
  // One form serves both pickers. The flag picks the texts, the list contents, the stored window
  // size and the kind of record that Create makes.
  setObjectName(repositories ? QStringLiteral("RepoNewOrSelectForm") : QStringLiteral("SourceNewOrSelectForm"));
  setModal(true);
  setMinimumSize(360, 320);
  SetTextTag(this, repositories ? 5870 : 5860);

  auto* grid = new QGridLayout(this);
  LabelSelect = new QLabel(this);
  LabelSelect->setObjectName(QStringLiteral("LabelSelect"));
  SetTextTag(LabelSelect, repositories ? 5871 : 5861);
  grid->addWidget(LabelSelect, 0, 0, 1, 2);
  ListBox = new TKorpListBox(this);
  ListBox->setObjectName(QStringLiteral("ListBox"));
  grid->addWidget(ListBox, 1, 0);
  auto* column = new QVBoxLayout;
  SelectButton = new QPushButton(this);
  SelectButton->setObjectName(QStringLiteral("SelectButton"));
  SetTextTag(SelectButton, 3011);
  SelectButton->setText(QStringLiteral("Select"));
  column->addWidget(SelectButton);
  column->addStretch(1);
  CancelButton = new QPushButton(this);
  CancelButton->setObjectName(QStringLiteral("CancelButton"));
  SetTextTag(CancelButton, 3001);
  CancelButton->setText(QStringLiteral("Cancel"));
  column->addWidget(CancelButton);
  grid->addLayout(column, 1, 1);
  Label1 = new QLabel(this);
  Label1->setObjectName(QStringLiteral("Label1"));
  SetTextTag(Label1, repositories ? 5872 : 5862);
  grid->addWidget(Label1, 2, 0, 1, 2);
  EditTitle = new QLineEdit(this);
  EditTitle->setObjectName(QStringLiteral("EditTitle"));
  EditTitle->setMaxLength(248);
  // The filter lets the Enter key switch to Create as soon as the title field gets the focus.
  EditTitle->installEventFilter(this);
  grid->addWidget(EditTitle, 3, 0);
  CreateButton = new QPushButton(this);
  CreateButton->setObjectName(QStringLiteral("CreateButton"));
  SetTextTag(CreateButton, 3010);
  CreateButton->setText(QStringLiteral("Create"));
  grid->addWidget(CreateButton, 3, 1);
  grid->setColumnStretch(0, 1);
  grid->setRowStretch(1, 1);

  // Push buttons in a dialog are auto-default from the start, so a focused one would take over the
  // Enter key. Turning that off leaves the choice to ListBoxClick and eventFilter.
  for (QPushButton* button : {SelectButton, CreateButton, CancelButton}) button->setAutoDefault(false);
  connect(SelectButton, &QPushButton::clicked, this, [this] { SelectButtonClick(); });
  connect(CreateButton, &QPushButton::clicked, this, [this] { CreateButtonClick(); });
  connect(CancelButton, &QPushButton::clicked, this, [this] { CancelButtonClick(); });
  connect(ListBox, &QListWidget::currentItemChanged, this, [this] { ListBoxClick(); });
  connect(ListBox, &QListWidget::itemDoubleClicked, this, [this] { SelectButtonClick(); });
}

// Null after a cancelled dialog, since the cast of a null result is null.
TSource* TSourceNewOrSelectForm::Source() const { return dynamic_cast<TSource*>(Result()); }

TRepository* TRepoNewOrSelectForm::Repository() const { return dynamic_cast<TRepository*>(Result()); }

// Rebuilds the list from the tree and drops any earlier choice. Without a main window the global
// tree is used; without a tree the list stays empty and a title can still be typed.
void TNewOrSelectForm::Fill() {
  filled_ = true;
  TFamTree* tree = MainForm() ? MainForm()->Tree() : FamTree;
  ListBox->clear();
  EditTitle->clear();
  result_ = nullptr;
  std::vector<std::pair<AnsiString, TRecord*>> entries;
  if (tree) {
    if (repositories_) {
      for (TRepository* repository : tree->repositories)
        entries.emplace_back(repository->name.empty() ? LangText(5133) : repository->name, repository);
    } else {
      for (TSource* source : tree->sources) entries.emplace_back(source->GetDisplayTitle(), source);
    }
  }
  // The source picker selects the first source in tree order; the list is sorted after.
  TRecord* first = !repositories_ && !entries.empty() ? entries.front().second : nullptr;
  EditSourceDialogsSortByText(entries);
  for (const auto& [text, record] : entries) {
    auto* item = AddListItem(ListBox, AnsiToQString(text));
    // The item borrows the record's address; the list does not own the record.
    item->setData(Qt::UserRole, QVariant::fromValue(RecordData(record)));
    // The match is by record because sorting has moved the rows. With "Parish" before "Census" in
    // the tree, the list shows "Census" on top but "Parish" is selected. For repositories nothing
    // is preselected.
    if (record == first) ListBox->setCurrentItem(item);
  }
  // Called directly because a list without a current item sends no change signal, and the buttons
  // still need their state.
  ListBoxClick();
  // Sources start in the list, ready to be picked. Repositories, or an empty list, start in the
  // title field, and the focus it receives makes Create the default through eventFilter.
  if (!repositories_ && ListBox->count() > 0) {
    ListBox->setFocus();
  } else {
    EditTitle->setFocus();
  }
}

// The setup runs on the first show; a later show of the same dialog keeps its list and its choice.
void TNewOrSelectForm::showEvent(QShowEvent* event) {
  if (!filled_) {
    TranslateForm(this);
    ApplyFrameColor(this, PickerColour);
    setFont(InterfaceFont());
    LabelSelect->setFont(InterfaceHeadingFont());
    Label1->setFont(InterfaceHeadingFont());
    // The minimum size has to be set before the stored dimension is restored, otherwise it would
    // overwrite it.
    resize(minimumSize());
    RestoreWindowDimension(repositories_ ? "SelectRepository" : "SelectSource", this);
    Fill();
  }
  QDialog::showEvent(event);
}

// Accepting, rejecting, Escape and the title bar's close button end here, so the window size is
// stored for each of them. Escape and the close button arrive as Rejected (0) and must not leave a
// record behind as the answer.
void TNewOrSelectForm::done(int result) {
  StoreWindowDimension(repositories_ ? "SelectRepository" : "SelectSource", this);
  if (result == QDialog::Rejected) result_ = nullptr;
  QDialog::done(result);
}

// The event is passed on after the default button is switched, so the field still gets its focus.
// Enter goes back to Select when the list's current item changes.
bool TNewOrSelectForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == EditTitle && event->type() == QEvent::FocusIn) {
    SelectButton->setDefault(false);
    CreateButton->setDefault(true);
  }
  return QDialog::eventFilter(watched, event);
}

// Without a current item there is nothing to select, so Enter creates instead.
void TNewOrSelectForm::ListBoxClick() {
  const bool selected = ListBox->currentItem() != nullptr;
  SelectButton->setEnabled(selected);
  SelectButton->setDefault(selected);
  CreateButton->setDefault(!selected);
}

void TNewOrSelectForm::SelectButtonClick() {
  QListWidgetItem* item = ListBox->currentItem();
  if (!item) return;
  // The cast mirrors RecordData: the pointer went in as a TRecord* and has to come out as one.
  result_ = static_cast<TRecord*>(item->data(Qt::UserRole).value<void*>());
  done(1);
}

// Without a tree nothing can be created and the dialog stays open. The title is not checked, so an
// empty one makes a record without a name; Fill lists such a repository under text 5133.
void TNewOrSelectForm::CreateButtonClick() {
  if (!FamTree) return;
  const AnsiString text = QStringToAnsi(EditTitle->text());
  if (repositories_) {
    TRepository* repository = NewRepository();
    repository->name = text;
    result_ = repository;
  } else {
    TSource* source = NewSource();
    // The typed text becomes a title of a single line and also the abbreviation.
    source->title = {text};
    source->abbreviation = text;
    result_ = source;
  }
  MarkTreeModified();
  done(1);
}

// The code 2 is not Rejected, so done would keep the result; it has to be cleared here.
void TNewOrSelectForm::CancelButtonClick() {
  result_ = nullptr;
  done(2);
}

// The dialog's return code can be ignored, because a cancelled picker has a null result. The
// record is not owned by the picker and may be used after the picker is gone.
TSource* SelectOrCreateSource(QWidget* parent) {
  TSourceNewOrSelectForm picker(parent);
  picker.exec();
  return picker.Source();
}

TRepository* SelectOrCreateRepository(QWidget* parent) {
  TRepoNewOrSelectForm picker(parent);
  picker.exec();
  return picker.Repository();
}

// ---------------------------------------------------------------------------------------
// The call-number dialog

TEditCallNumberForm::TEditCallNumberForm(QWidget* parent)
    : QDialog(parent ? parent : static_cast<QWidget*>(MainForm())) {
  setObjectName(QStringLiteral("EditCallNumberForm"));
  setModal(true);
  SetTextTag(this, 5153);
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  Title = new QLineEdit(this);
  Title->setObjectName(QStringLiteral("Title"));
  Title->setMaxLength(120);
  Title->setMinimumWidth(260);
  auto* titleLabel = new QLabel(this);
  SetTextTag(titleLabel, 5153);
  titleLabel->setBuddy(Title);
  form->addRow(titleLabel, Title);
  MediaType = new QComboBox(this);
  MediaType->setObjectName(QStringLiteral("MediaType"));
  auto* typeLabel = new QLabel(this);
  SetTextTag(typeLabel, 5300);
  typeLabel->setBuddy(MediaType);
  form->addRow(typeLabel, MediaType);
  layout->addLayout(form);
  OKButton = new QPushButton(this);
  OKButton->setObjectName(QStringLiteral("OKButton"));
  SetTextTag(OKButton, 3000);
  OKButton->setText(QStringLiteral("OK"));
  OKButton->setDefault(true);
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  row->addWidget(OKButton);
  layout->addLayout(row);
  // Enter or a click ends with 1, Escape with 0. The dialog takes no record and writes to none, so
  // the values are there for the caller to read from its fields.
  connect(OKButton, &QPushButton::clicked, this, [this] { done(1); });

  // The entries must exist before SelectMediaType, which searches them by number.
  FillNumberedTexts(MediaType, CallNumberMediaTextBase, 0, CallNumberMediaCount - 1);
  SelectMediaType(0);
  TranslateForm(this);
  setFont(InterfaceFont());
}

// A box without a selection counts as type 0.
int TEditCallNumberForm::MediaTypeValue() const {
  return MediaType->currentIndex() >= 0 ? MediaType->currentData().toInt() : 0;
}

// The row is searched by type because the entries are sorted by text. A type outside the list,
// such as CallNumberMediaCount itself, falls back to type 0.
void TEditCallNumberForm::SelectMediaType(int type) {
  int at = MediaType->findData(type);
  if (at < 0) at = MediaType->findData(0);
  MediaType->setCurrentIndex(at);
}

// ---------------------------------------------------------------------------------------
// The recorded-events dialog

TEditSourceEventForm::TEditSourceEventForm(TSourceEvent* entry, QWidget* parent)
    : QDialog(parent ? parent : static_cast<QWidget*>(MainForm())), entry_(entry) {
  // The entry is edited in place and must outlive the dialog. Its fields are read here once and
  // written back in Button1Click, so leaving by Cancel or Escape changes nothing.
  setObjectName(QStringLiteral("EditSourceEventForm"));
  setModal(true);
  SetTextTag(this, 5162);
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  EventCode = new QComboBox(this);
  EventCode->setObjectName(QStringLiteral("EventCode"));
  EventCode->setMaxVisibleItems(11);
  EventCode->setMinimumWidth(260);
  auto* codeLabel = new QLabel(this);
  SetTextTag(codeLabel, 5180);
  codeLabel->setBuddy(EventCode);
  form->addRow(codeLabel, EventCode);
  auto* dateRow = new QHBoxLayout;
  Date = new QLineEdit(this);
  Date->setObjectName(QStringLiteral("Date"));
  // Leaving the date field reformats its text, which eventFilter notices.
  Date->installEventFilter(this);
  dateRow->addWidget(Date, 1);
  DateEditButton = new QToolButton(this);
  DateEditButton->setObjectName(QStringLiteral("DateEditButton"));
  DateEditButton->setIcon(MainForm() ? MainForm()->Images().MenuIcon(19) : QIcon(DrawImage(19, 16)));
  DateEditButton->setToolTip(TranslatedText(2921));
  dateRow->addWidget(DateEditButton);
  auto* dateLabel = new QLabel(this);
  SetTextTag(dateLabel, 5163);
  dateLabel->setBuddy(Date);
  form->addRow(dateLabel, dateRow);
  Jurisdiction = new QLineEdit(this);
  Jurisdiction->setObjectName(QStringLiteral("Jurisdiction"));
  Jurisdiction->setMaxLength(248);
  auto* placeLabel = new QLabel(this);
  SetTextTag(placeLabel, 5101);
  placeLabel->setBuddy(Jurisdiction);
  form->addRow(placeLabel, Jurisdiction);
  layout->addLayout(form);
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  Button1 = new QPushButton(this);
  Button1->setObjectName(QStringLiteral("Button1"));
  SetTextTag(Button1, 3000);
  Button1->setText(QStringLiteral("OK"));
  Button1->setDefault(true);
  row->addWidget(Button1);
  CancelButton = new QPushButton(this);
  CancelButton->setObjectName(QStringLiteral("CancelButton"));
  SetTextTag(CancelButton, 3001);
  CancelButton->setText(QStringLiteral("Cancel"));
  row->addWidget(CancelButton);
  layout->addLayout(row);
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(CancelButton, &QPushButton::clicked, this, [this] { done(2); });
  connect(DateEditButton, &QToolButton::clicked, this, [this] { DateEditButtonClick(); });

  FillNumberedTexts(EventCode, 9100, 1, 45);
  if (entry_) {
    // The list is sorted by text, so the code is looked up. An entry without a kind, or with a
    // code outside 1 to 45, shows the first row.
    const int at = entry_->kind ? EventCode->findData(static_cast<int>(entry_->kind)) : -1;
    EventCode->setCurrentIndex(at >= 0 ? at : 0);
    // Button1Click formats the period the same way to detect an edit, so both places must use the
    // same formatter.
    Date->setText(AnsiToQString(FormatDisplayDate(entry_->period)));
    Jurisdiction->setText(AnsiToQString(entry_->place));
    Jurisdiction->setCursorPosition(0);  // a long place shows its beginning, as the other place fields do
  }
  TranslateForm(this);
  setFont(InterfaceFont());
}

bool TEditSourceEventForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Date && event->type() == QEvent::FocusOut) {
    // Switching to another window or opening the field's context menu also takes the focus away,
    // but the user has not finished typing then. Reformatting at that moment would change a
    // half-typed date.
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) DateExit();
  }
  return QDialog::eventFilter(watched, event);
}

// Parses the text and shows it again in display form, so the user sees how the date was
// understood. The entry itself is not touched.
void TEditSourceEventForm::DateExit() {
  TDate date = TDate::Temporary();
  date.SetText(QStringToAnsi(Date->text()));
  date.MakePeriod();
  Date->setText(AnsiToQString(FormatDisplayDate(date)));
}

// The date dialog starts from the text in the field, not from the stored period. Unless it answers
// 1, the field keeps its text.
void TEditSourceEventForm::DateEditButtonClick() {
  AnsiString result;
  if (EditDatePeriodDialog(QStringToAnsi(Date->text()), result) == 1) Date->setText(AnsiToQString(result));
}

void TEditSourceEventForm::Button1Click() {
  if (entry_) {
    // The period changes only when its text was edited: a calendar or a phrase that the
    // display text does not carry survives an untouched OK.
    const AnsiString typed = QStringToAnsi(Date->text());
    if (typed != FormatDisplayDate(entry_->period)) {
      TDate period = TDate::Temporary();
      period.SetText(typed);
      period.MakePeriod();
      period.noModify = false;
      entry_->period = period;
    }
    // Place and code are written on every OK, unlike the period.
    entry_->place = QStringToAnsi(Jurisdiction->text());
    // The codes run from 1 to 45 and so fit the byte. Without a selected row the old kind stays.
    if (EventCode->currentIndex() >= 0) entry_->kind = static_cast<std::uint8_t>(EventCode->currentData().toInt());
  }
  done(1);
}
