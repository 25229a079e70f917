// The value index window.
#include "persons/Names.h"

#include "app/controls/ListItems.h"
#include "model/GEDCOMclasses.h"
#include "model/Language.h"
#include "model/ValueIndex.h"
#include "model/qt/AnsiQString.h"
#include "model/qt/TranslateForm.h"
#include "model/qt/WindowPlaces.h"
#include "persons/Indi.h"
#include "persons/Indi_Links.h"

#include "app/DragPayload.h"
#include "app/EntryPoints.h"
#include "app/Main.h"
#include "app/Questions.h"
#include "app/SetupForm.h"
#include "app/WindowRegistry.h"
#include "app/controls/KorpListBox.h"
#include "app/controls/KorpListView.h"
#include "app/controls/KorpSplitter.h"
#include "app/controls/SizeGrip.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDrag>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Runs a window with two linked lists: the values of one mode found in the family tree, and below
// them the persons that carry the selected value. FillList reads the entries from the tree,
// ShowEntries turns them into rows and ListboxClick derives the persons, so a row number in either
// list is an index into the vector behind it. An edit checks tree and mode, stores the person
// window, changes the tree, then refills the lists and refreshes the other windows. Windows are
// registered per mode, and a window that becomes active again refills its lists.
constexpr int MinimumWidth = 275;
constexpr int MinimumHeight = 320;
constexpr int MinimumUpperHeight = 100;
const QColor NamesOwnFaceColour(189, 205, 200);
constexpr int RightTextRole = Qt::UserRole + 1;

// Modes count from 1: mode 1 gives LastNamesIndex itself, mode 8 the identifier seven places after
// it. The identifiers of the modes must therefore stay consecutive and in mode order.
TSingleWindow WindowOfMode(int mode) {
  return static_cast<TSingleWindow>(static_cast<int>(TSingleWindow::LastNamesIndex) + mode - 1);
}

// Draws an entry's text and, right-aligned in silver, the text of its kind (modes 9 and 10).
class TValueEntryDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // The base class paints the whole item first, so the text of the kind lies on top of its
  // background. Rows without data under RightTextRole stop there. The text ends 4 pixels before
  // the right edge, and save and restore keep pen and font from carrying over to the next row,
  // which is painted with the same painter.
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyledItemDelegate::paint(painter, option, index);
    const QString right = index.data(RightTextRole).toString();
    if (right.isEmpty()) return;
    painter->save();
    const bool selected = option.state & QStyle::State_Selected;
    painter->setPen(selected ? option.palette.color(QPalette::HighlightedText) : QColor(192, 192, 192));
    painter->setFont(option.font);
    painter->drawText(option.rect.adjusted(2, 0, -4, 0), Qt::AlignVCenter | Qt::AlignRight | Qt::TextSingleLine, right);
    painter->restore();
  }
};

QToolButton* MakeButton(QWidget* parent, const QIcon& icon, int hintText) {
  auto* button = new QToolButton(parent);
  button->setIcon(icon);
  button->setAutoRaise(true);
  button->setFixedSize(24, 24);
  if (hintText > 0) button->setToolTip(TranslatedHint(hintText, false));
  return button;
}

bool NamesUsesSystemColours() {
  const TShellSettings defaults = TShellSettings::Defaults();
  const TShellSettings& settings = SetupForm() ? SetupForm()->Settings : defaults;
  return settings.UseWinColorFrames(CurrentScreenFacts());
}

}  // namespace

TNamesForm::TNamesForm(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("NamesForm"));
  if (MainForm() && parent == MainForm()) {
    PrepareToolWindow(this);
  } else {
    setWindowFlags(windowFlags() | Qt::Tool);
  }
  // Closing destroys the window, so a pointer to it must not be kept beyond that; closeEvent and
  // the destructor take it out of the registry.
  setAttribute(Qt::WA_DeleteOnClose);
  setMinimumSize(MinimumWidth, MinimumHeight);
  resize(MinimumWidth + 45, 420);
  Build();
}

TNamesForm::~TNamesForm() {
  // The slots are searched because mode_ need not name the right one: a window made by
  // ObtainNamesForm(5) and not yet shown is registered under 5 while mode_ is still 1. A slot is
  // cleared only if it holds this window, so a newer window of the same mode stays registered.
  for (int mode = 1; mode <= ValueIndexModeCount; ++mode)
    if (Windows().Get(WindowOfMode(mode)) == this) Windows().Set(WindowOfMode(mode), nullptr);
}

void TNamesForm::Build() {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(4, 4, 4, 4);
  Splitter1 = new TKorpSplitterPanes(Qt::Vertical, this);
  Splitter1->setObjectName(QStringLiteral("Splitter1"));
  Splitter1->setChildrenCollapsible(false);
  outer->addWidget(Splitter1);

  const TImageLists* images = MainForm() ? &MainForm()->Images() : nullptr;
  const QIcon addIcon = images ? images->AddDummy : QIcon();
  const QIcon deleteIcon = images ? images->DeleteDummy : QIcon();
  const QIcon editIcon = images ? images->EditDummy : QIcon();
  const QIcon gotoIcon = images ? images->DummyGotoPerson : QIcon();

  auto* upper = new QWidget(Splitter1);
  upper->setMinimumHeight(MinimumUpperHeight);
  auto* upperLayout = new QVBoxLayout(upper);
  upperLayout->setContentsMargins(0, 0, 0, 2);
  upperLayout->setSpacing(2);
  auto* upperBar = new QHBoxLayout;
  LabelTitle = new QLabel(upper);
  LabelTitle->setObjectName(QStringLiteral("LabelTitle"));
  QFont bold = LabelTitle->font();
  bold.setBold(true);
  LabelTitle->setFont(bold);
  upperBar->addWidget(LabelTitle, 1);
  ConvertButton = new QPushButton(upper);
  ConvertButton->setObjectName(QStringLiteral("ConvertButton"));
  ConvertMenu = new QMenu(this);
  QAction* toUpper = ConvertMenu->addAction(QString());
  QAction* toLower = ConvertMenu->addAction(QString());
  QAction* toMixed = ConvertMenu->addAction(QString());
  toUpper->setObjectName(QStringLiteral("MenuToUppercase"));
  toLower->setObjectName(QStringLiteral("MenuToLowercase"));
  toMixed->setObjectName(QStringLiteral("MenuToMixedCase"));
  SetTextTag(toUpper, 1940);
  SetTextTag(toLower, 1941);
  SetTextTag(toMixed, 1942);
  connect(toUpper, &QAction::triggered, this, [this] { ConvertCase(CaseToUpper); });
  connect(toLower, &QAction::triggered, this, [this] { ConvertCase(CaseToLower); });
  connect(toMixed, &QAction::triggered, this, [this] { ConvertCase(CaseToCapitalInitials); });
  SetTextTag(ConvertButton, 3490);
  connect(ConvertButton, &QPushButton::clicked, this,
          [this] { ConvertMenu->popup(ConvertButton->mapToGlobal(QPoint(0, ConvertButton->height()))); });
  upperBar->addWidget(ConvertButton);
  ButtonAddName = MakeButton(upper, addIcon, 30483);
  ButtonEditName = MakeButton(upper, editIcon, 30484);
  ButtonDeleteName = MakeButton(upper, deleteIcon, 30485);
  ButtonAddName->setObjectName(QStringLiteral("ButtonAddName"));
  ButtonEditName->setObjectName(QStringLiteral("ButtonEditName"));
  ButtonDeleteName->setObjectName(QStringLiteral("ButtonDeleteName"));
  upperBar->addWidget(ButtonAddName);
  upperBar->addWidget(ButtonEditName);
  upperBar->addWidget(ButtonDeleteName);
  upperLayout->addLayout(upperBar);
  Listbox = new TKorpListBox(upper);
  Listbox->setObjectName(QStringLiteral("Listbox"));
  Listbox->setItemDelegate(new TValueEntryDelegate(Listbox));
  upperLayout->addWidget(Listbox, 1);

  auto* lower = new QWidget(Splitter1);
  lower->setMinimumHeight(80);
  auto* lowerLayout = new QVBoxLayout(lower);
  lowerLayout->setContentsMargins(0, 2, 0, 12);
  lowerLayout->setSpacing(2);
  auto* lowerBar = new QHBoxLayout;
  LabelAssocIndis = new QLabel(lower);
  LabelAssocIndis->setObjectName(QStringLiteral("LabelAssocIndis"));
  LabelAssocIndis->setFont(bold);
  SetTextTag(LabelAssocIndis, 5900);
  lowerBar->addWidget(LabelAssocIndis, 1);
  ButtonGotoPerson = MakeButton(lower, gotoIcon, 4200);
  ButtonAddPeople = MakeButton(lower, addIcon, 30486);
  ButtonDeletePeople = MakeButton(lower, deleteIcon, 30487);
  ButtonGotoPerson->setObjectName(QStringLiteral("ButtonGotoPerson"));
  ButtonAddPeople->setObjectName(QStringLiteral("ButtonAddPeople"));
  ButtonDeletePeople->setObjectName(QStringLiteral("ButtonDeletePeople"));
  lowerBar->addWidget(ButtonGotoPerson);
  lowerBar->addWidget(ButtonAddPeople);
  lowerBar->addWidget(ButtonDeletePeople);
  lowerLayout->addLayout(lowerBar);
  // An island or a common value of a large file lists hundreds of thousands of persons: the
  // list makes the names of the rows it shows only.
  People = new TKorpListView(lower);
  People->setObjectName(QStringLiteral("People"));
  lowerLayout->addWidget(People, 1);

  Splitter1->addWidget(upper);
  Splitter1->addWidget(lower);
  // Dragging the handle sets the share that resizeEvent applies later: sizes of 120 and 280 give
  // 0.3. Sizes set by setSizes do not raise this signal, so a height that resizeEvent had to limit
  // does not overwrite the share.
  connect(Splitter1, &QSplitter::splitterMoved, this, [this] {
    const QList<int> sizes = Splitter1->sizes();
    const int total = sizes.value(0) + sizes.value(1);
    if (total > 0) upperShare_ = static_cast<double>(sizes.value(0)) / total;
  });

  SizeGrip = new TSizeGrip(this);

  // While filling_ is set, rows and entries_ can be out of step, and a row change would look up
  // persons for the wrong entry. The code that sets the flag brings the person list up to date
  // itself.
  connect(Listbox, &QListWidget::currentRowChanged, this, [this] {
    if (!filling_) ListboxClick();
  });
  // The values of modes 1 to 7 drag onto the person window.
  Listbox->viewport()->installEventFilter(this);
  // A double click does not ask whether the button is enabled or visible, so ButtonEditNameClick
  // repeats the checks of tree, selection and mode.
  connect(Listbox, &QListWidget::itemDoubleClicked, this, [this] { ButtonEditNameClick(); });
  connect(People, &TKorpListView::currentRowChanged, this, [this] { UpdateButtons(); });
  connect(People, &TKorpListView::rowDoubleClicked, this, [this] { ButtonGotoPersonClick(); });
  // The keys follow the enabled state of the buttons, but UpdateButtons also enables buttons that
  // ShowList has hidden for the mode. The methods that change the tree therefore test the mode
  // themselves.
  Listbox->OnHotkeyAdd = [this] { if (ButtonAddName->isEnabled()) ButtonAddNameClick(); };
  Listbox->OnHotkeyDelete = [this] { if (ButtonDeleteName->isEnabled()) ButtonDeleteNameClick(); };
  Listbox->OnHotkeyEdit = [this] { if (ButtonEditName->isEnabled()) ButtonEditNameClick(); };
  People->OnHotkeyAdd = [this] { if (ButtonAddPeople->isEnabled()) ButtonAddPeopleClick(); };
  People->OnHotkeyDelete = [this] { if (ButtonDeletePeople->isEnabled()) ButtonDeletePeopleClick(); };
  People->OnHotkeyEdit = [this] { if (ButtonGotoPerson->isEnabled()) ButtonGotoPersonClick(); };
  connect(ButtonAddName, &QToolButton::clicked, this, [this] { ButtonAddNameClick(); });
  connect(ButtonEditName, &QToolButton::clicked, this, [this] { ButtonEditNameClick(); });
  connect(ButtonDeleteName, &QToolButton::clicked, this, [this] { ButtonDeleteNameClick(); });
  connect(ButtonAddPeople, &QToolButton::clicked, this, [this] { ButtonAddPeopleClick(); });
  connect(ButtonDeletePeople, &QToolButton::clicked, this, [this] { ButtonDeletePeopleClick(); });
  connect(ButtonGotoPerson, &QToolButton::clicked, this, [this] { ButtonGotoPersonClick(); });
  ApplyColours();
}

void TNamesForm::ApplyColours() {
  // Starting from the application's palette rather than the window's current one lets the own
  // colours disappear again when the settings change to system colours.
  QPalette own = QApplication::palette(this);
  if (!NamesUsesSystemColours()) {
    own.setColor(QPalette::Window, NamesOwnFaceColour);
    own.setColor(QPalette::Button, NamesOwnFaceColour);
  }
  setPalette(own);
  setAutoFillBackground(true);
}

// mode_ has to be set before FillList, which chooses the values by it, and before the window can
// close, since closeEvent uses it to find the slot and the place name. Buttons that make no sense
// for the mode are hidden here; whether the rest can be used is decided by UpdateButtons.
void TNamesForm::ShowList(int mode) {
  const TValueIndexMode& row = ValueIndexMode(mode);
  mode_ = mode;
  Windows().Set(WindowOfMode(mode), this);
  SetTextTag(LabelTitle, row.titleText);
  SetTextTag(this, row.titleText);
  const bool edits = ValueModeEditsPersons(mode);
  ButtonAddName->setVisible(edits);
  ButtonDeleteName->setVisible(edits);
  ButtonAddPeople->setVisible(edits);
  ButtonDeletePeople->setVisible(edits);
  ButtonEditName->setVisible(ValueModeRenames(mode));
  ConvertButton->setVisible(ValueModeConvertsCase(mode));
  TranslateForm(this);
  RestoreWindowDimension(row.placeName, this);
  FillList();
  // The activation that follows finds the lists just filled.
  filledForActivation_ = true;
  show();
  raise();
  activateWindow();
  Listbox->setFocus();
}

void TNamesForm::PostLanguageChange() {
  ConvertButton->setText(TranslatedText(3490));
  const QList<QAction*> conversions = ConvertMenu->actions();
  // The text numbers follow the order in which Build added the actions: index 0 is upper case with
  // 1940, 1 lower case with 1941, 2 mixed case with 1942. Changing the order of the menu breaks
  // this.
  for (int i = 0; i < conversions.size(); ++i) conversions[i]->setText(TranslatedText(1940 + i));
  LabelAssocIndis->setText(TranslatedText(5900));
  LabelTitle->setText(TranslatedText(ValueIndexMode(mode_).titleText));
  ButtonGotoPerson->setToolTip(TranslatedHint(3200, false));
  const TValueIndexMode& row = ValueIndexMode(mode_);
  setWindowTitle(TranslatedText(row.titleText));
  Listbox->SetNoItemsText(TranslatedText(row.emptyText));
  ApplyColours();
}

// The pointer leads into entries_ and is invalid once FillList or IndividualDeleted has changed
// that vector. Callers that open a dialog or refill the lists copy what they need first. Without a
// current row the list reports -1, which gives nullptr.
const TValueEntry* TNamesForm::SelectedEntry() const {
  const int row = Listbox->currentRow();
  if (row < 0 || row >= static_cast<int>(entries_.size())) return nullptr;
  return &entries_[static_cast<std::size_t>(row)];
}

TIndividual* TNamesForm::SelectedPerson() const {
  const int row = People->currentRow();
  if (row < 0 || row >= static_cast<int>(persons_.size())) return nullptr;
  return persons_[static_cast<std::size_t>(row)];
}

bool TNamesForm::SelectValue(AnsiView text) {
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (AnsiView(entries_[i].text) == text) {
      // Outside a fill, a changed row raises currentRowChanged and so brings in the persons
      // through ListboxClick. If the row was already current, no signal comes and the persons stay
      // as they are. The first entry with the text wins.
      Listbox->setCurrentRow(static_cast<int>(i));
      return true;
    }
  }
  return false;
}

void TNamesForm::FillList() {
  AnsiString keepText;
  int keepObject = 0;
  // Text and object are copied because the entry itself goes away when entries_ is replaced below.
  if (const TValueEntry* entry = SelectedEntry()) {
    keepText = entry->text;
    keepObject = entry->object;
  }
  if (!FamTree) {
    entries_.clear();
    islandWalk_.clear();
    filling_ = true;
    Listbox->clear();
    filling_ = false;
    persons_.clear();
    People->clear();
    UpdateButtons();
    return;
  }
  // The islands' walk is kept, so that the persons of an island need no walk of their own.
  islandWalk_.clear();
  entries_ = ValueIndexEntries(*FamTree, mode_, mode_ == ValueModeIslands ? &islandWalk_ : nullptr);
  ShowEntries(keepText, keepObject);
}

void TNamesForm::ShowEntries(const AnsiString& keepText, int keepObject) {
  filling_ = true;
  Listbox->setUpdatesEnabled(false);
  Listbox->clear();
  // Row 0 is the fallback when the kept entry is gone, for example after its last person lost the
  // value; -1 selects nothing in an empty list.
  int select = entries_.empty() ? -1 : 0;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const TValueEntry& entry = entries_[i];
    QString shown = AnsiToQString(ValueEntryShownText(entry));
    // Only the shown text loses the underscores. entries_ keeps them, so renaming, dragging and
    // SelectValue work with the stored text and not with the row's.
    if (mode_ == ValueModeFirstNames) shown.remove(QLatin1Char('_'));
    auto* item = new QListWidgetItem(shown);
    if (mode_ == ValueModeEventTypes || mode_ == ValueModeWitnessRoles)
      item->setData(RightTextRole, IsStandardEntry(entry) ? QStringLiteral("Standard") : QStringLiteral("User-Defined"));
    Listbox->addItem(item);
    // Islands are matched by text alone, the other modes by text and object together, so an equal
    // text with another object does not count as the kept entry. The loop does not stop at a
    // match, so the last one is selected.
    const bool same = mode_ == ValueModeIslands ? entry.firstIndividual != nullptr && AnsiView(entry.text) == AnsiView(keepText)
                                                : AnsiView(entry.text) == AnsiView(keepText) && entry.object == keepObject;
    if (same) select = static_cast<int>(i);
  }
  Listbox->setCurrentRow(select);
  Listbox->setUpdatesEnabled(true);
  filling_ = false;
  // The row signals were held back by filling_, so the persons are looked up here, once, even when
  // the selected row has the same number as before.
  ListboxClick();
}

void TNamesForm::ListboxClick() {
  // This pointer is only compared with the new persons and not dereferenced, so it does no harm if
  // the person is no longer listed.
  TIndividual* keep = SelectedPerson();
  People->setUpdatesEnabled(false);
  People->clear();
  persons_.clear();
  if (FamTree) {
      // An empty walk is passed as nullptr. It is empty in modes other than the islands and after
      // IndividualDeleted has dropped it.
      if (const TValueEntry* entry = SelectedEntry())
      persons_ = PersonsOfEntry(*FamTree, mode_, *entry, islandWalk_.empty() ? nullptr : &islandWalk_);
  }
  int select = persons_.empty() ? -1 : 0;
  for (std::size_t i = 0; i < persons_.size(); ++i)
    if (persons_[i] == keep) select = static_cast<int>(i);
  // The list asks for a name by row when it needs one, and the function reads persons_ at that
  // moment. persons_ must therefore not change without People being changed along with it, as
  // IndividualDeleted does with RemoveRow.
  People->SetRows(static_cast<int>(persons_.size()),
                  [this](int row) { return AnsiToQString(persons_[static_cast<std::size_t>(row)]->GetListName()); });
  People->setCurrentRow(select);
  People->setUpdatesEnabled(true);
  UpdateButtons();
}

void TNamesForm::UpdateButtons() {
  const bool tree = FamTree != nullptr;
  const TValueEntry* entry = SelectedEntry();
  const bool person = SelectedPerson() != nullptr;
  ButtonAddName->setEnabled(tree);
  ButtonDeleteName->setEnabled(tree && entry);
  bool renames = tree && entry;
  // Mode 9 changes the kind of a standard entry through the event type dialog.
  if (mode_ == ValueModeEventTypes)
    renames = renames && CanChangeEventKind(*entry) && static_cast<bool>(EditorEntryPoints().EditEventType);
  ButtonEditName->setEnabled(renames);
  ButtonAddPeople->setEnabled(tree && entry);
  ButtonDeletePeople->setEnabled(tree && entry && person);
  ButtonGotoPerson->setEnabled(person);
  ConvertButton->setEnabled(tree && !entries_.empty());
}

// The editing methods call this before they change the tree, because RefreshAfterChange shows the
// person anew afterwards. It runs code outside this class, so the callers test the global FamTree
// again before using it.
void TNamesForm::StorePersonWindow() {
  if (TIndiForm* window = PersonWindow()) window->StoreIndividual();
}

// FillAllNamesForms refills this window too while it is visible, in addition to the caller's own
// FillList. Callers select the value they want beforehand, since that second fill keeps the
// selection it finds.
void TNamesForm::RefreshAfterChange() {
  if (TIndiForm* window = PersonWindow()) {
    if (window->isVisible() && window->Shown()) window->ShowIndividual(window->Shown(), window->GetSelectedFamily());
  }
  if (MainForm()) MainForm()->RebuildAllCharts();
  FillAllNamesForms();
}

void TNamesForm::ButtonEditNameClick() {
  const TValueEntry* entry = SelectedEntry();
  if (!FamTree || !entry) return;
  if (mode_ == ValueModeEventTypes) {
    ChangeSelectedEventKind(*entry);
    return;
  }
  if (!ValueModeRenames(mode_)) return;
  // A copy is needed because closing the dialog activates this window again, and changeEvent may
  // then call FillList and replace entries_, leaving the pointer dangling.
  const TValueEntry chosen = *entry;
  QString text = AnsiToQString(RenamePresetText(mode_, chosen));
  if (!AskForText(ValueIndexMode(mode_).titleText, text)) return;
  const AnsiString newText = QStringToAnsi(text);
  // The comparison is with the preset the dialog offered, not with the entry's own text, so
  // confirming the dialog without typing changes nothing.
  if (AnsiView(newText) == AnsiView(RenamePresetText(mode_, chosen))) return;
  StorePersonWindow();
  if (!FamTree) return;
  if (!RenameValue(*FamTree, mode_, chosen, newText)) return;
  FillList();
  // After the rename FillList no longer finds the old text and falls back to row 0, so the new
  // text is selected explicitly.
  SelectValue(newText);
  RefreshAfterChange();
}

void TNamesForm::ChangeSelectedEventKind(const TValueEntry& entry) {
  const auto& dialog = EditorEntryPoints().EditEventType;
  if (!dialog || !CanChangeEventKind(entry)) return;
  // The kind is read before the dialog runs, because entry refers into entries_, which a refill on
  // activation can replace. It must not be used after the dialog returns.
  const int oldKind = entry.object;
  int kind = oldKind;
  QString typeText;
  if (!dialog(kind, typeText) || kind == oldKind) return;
  StorePersonWindow();
  if (!FamTree) return;
  if (!ChangeEventKind(*FamTree, oldKind, kind, QStringToAnsi(typeText))) return;
  FillList();
  RefreshAfterChange();
}

void TNamesForm::ButtonAddNameClick() {
  if (!FamTree || !ValueModeEditsPersons(mode_)) return;
  QString text;
  if (!AskForText(ValueIndexMode(mode_).titleText, text)) return;
  AnsiString value = QStringToAnsi(text.trimmed());
  if (value.empty()) return;
  // A value that is already listed is only selected; no persons are asked for and the tree stays
  // unchanged.
  if (SelectValue(value)) return;
  StorePersonWindow();
  TPersonSelectRequest request;
  request.mode = 0;
  request.caption = text.trimmed();
  if (mode_ == ValueModeSurnames) request.surnamePreset = value;
  request.parent = this;
  const std::vector<TIndividual*> chosen = SelectOrCreateSeveralIndividuals(request);
  // The new value reaches the tree only through GiveValue on a person, so without a chosen person
  // nothing is added. FamTree is tested again because the selection ran in between.
  if (chosen.empty() || !FamTree) return;
  for (TIndividual* person : chosen) GiveValue(*FamTree, person, mode_, value);
  FillList();
  if (mode_ == ValueModeSurnames || mode_ == ValueModeFirstNames) {
    // A surname is stored normalised (slashes become blanks).
    if (!SelectValue(value)) {
      // A typed "Smith/Jones" is not found as such, and the second search uses "Smith Jones".
      AnsiString normal = value;
      std::replace(normal.begin(), normal.end(), '/', ' ');
      SelectValue(normal);
    }
  } else {
    SelectValue(value);
  }
  RefreshAfterChange();
}

void TNamesForm::ButtonDeleteNameClick() {
  const TValueEntry* entry = SelectedEntry();
  if (!FamTree || !entry || !ValueModeEditsPersons(mode_)) return;
  // The copy outlives the question and the refill it may cause on activation, after which entry
  // could point to freed memory.
  const AnsiString value = entry->text;
  if (!ConfirmAction(8517)) return;
  StorePersonWindow();
  if (!FamTree) return;
  RemoveValueFromAll(*FamTree, mode_, value);
  FillList();
  RefreshAfterChange();
}

void TNamesForm::ButtonAddPeopleClick() {
  const TValueEntry* entry = SelectedEntry();
  if (!FamTree || !entry || !ValueModeEditsPersons(mode_)) return;
  const AnsiString value = entry->text;
  StorePersonWindow();
  TPersonSelectRequest request;
  request.mode = 4;
  request.parent = this;
  const std::vector<TIndividual*> chosen = SelectOrCreateSeveralIndividuals(request);
  if (chosen.empty() || !FamTree) return;
  for (TIndividual* person : chosen) GiveValue(*FamTree, person, mode_, value);
  FillList();
  SelectValue(value);
  RefreshAfterChange();
}

void TNamesForm::ButtonDeletePeopleClick() {
  const TValueEntry* entry = SelectedEntry();
  TIndividual* person = SelectedPerson();
  if (!FamTree || !entry || !person || !ValueModeEditsPersons(mode_)) return;
  const AnsiString value = entry->text;
  StorePersonWindow();
  if (!FamTree) return;
  RemoveValue(*FamTree, person, mode_, value);
  // The selected value stays selected if other persons still carry it; otherwise FillList moves to
  // row 0.
  FillList();
  RefreshAfterChange();
}

void TNamesForm::ButtonGotoPersonClick() {
  TIndividual* person = SelectedPerson();
  if (!person) return;
  if (const auto& open = PersonEntryPoints().OpenPersonWindow) open(person);
}

void TNamesForm::ConvertCase(TCaseConversion conversion) {
  if (!FamTree || !ValueModeConvertsCase(mode_)) return;
  StorePersonWindow();
  if (!FamTree) return;
  if (!ConvertNameCase(*FamTree, mode_, conversion)) return;
  FillList();
  RefreshAfterChange();
}

void TNamesForm::IndividualDeleted(TIndividual* individual) {
  // The person leaves the lists at once; the next activation fills them from the tree. Until
  // then an island's persons are found by a walk of their own.
  islandWalk_.clear();
  const auto listed = std::find(persons_.begin(), persons_.end(), individual);
  if (listed != persons_.end()) {
    // The row is worked out before the erase, which invalidates the iterator. Vector and list then
    // lose the same position, so the names of the rows below still match their persons.
    const int row = static_cast<int>(listed - persons_.begin());
    persons_.erase(listed);
    People->RemoveRow(row);
  }
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    // An entry that begins with this person would keep a pointer to a deleted person, so it is
    // dropped as a whole. The loop ends after it, because erasing has shifted the indexes.
    if (entries_[i].firstIndividual != individual) continue;
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
    filling_ = true;
    // takeItem hands the item over to the caller, hence the delete. filling_ keeps the change of
    // the current row from starting a lookup in the tree during the deletion.
    delete Listbox->takeItem(static_cast<int>(i));
    filling_ = false;
    if (mode_ == ValueModeIslands) {
      persons_.clear();
      People->clear();
    }
    break;
  }
  UpdateButtons();
}

void TNamesForm::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() != QEvent::ActivationChange) return;
  // Showing a window that is already active brings no activation, so the flag from ShowList would
  // stay set and suppress the refill on a later return. Losing the activation clears it.
  if (!isActiveWindow()) {
    filledForActivation_ = false;
    return;
  }
  // The activation caused by ShowList uses up the flag and does not fill the lists a second time;
  // the next return to the window does fill them, picking up changes made elsewhere.
  if (filledForActivation_) {
    filledForActivation_ = false;
    return;
  }
  FillList();
}

void TNamesForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The null event asks only for the layout part, which shares out the height and places the grip,
  // without passing a resize to the base class.
  resizeEvent(nullptr);
}

void TNamesForm::resizeEvent(QResizeEvent* event) {
  if (event) QWidget::resizeEvent(event);
  // The upper part keeps its share of the height.
  const QList<int> sizes = Splitter1->sizes();
  const int total = sizes.value(0) + sizes.value(1);
  if (total > 0) {
    // The share is rounded and then raised to the minimum: with a total of 300 and a share of 0.3
    // the result is 90, so the upper part gets 100 and the lower 200. upperShare_ stays 0.3, and a
    // taller window returns to it.
    const int upper = std::max(MinimumUpperHeight, static_cast<int>(total * upperShare_ + 0.5));
    Splitter1->setSizes({upper, std::max(0, total - upper)});
  }
  if (SizeGrip) {
    SizeGrip->MoveToCorner();
    SizeGrip->raise();
  }
}

void TNamesForm::closeEvent(QCloseEvent* event) {
  StoreWindowDimension(ValueIndexMode(mode_).placeName, this);
  // The slot is freed already here because the deletion after closing comes later; until then
  // ObtainNamesForm would return the closing window.
  if (Windows().Get(WindowOfMode(mode_)) == this) Windows().Set(WindowOfMode(mode_), nullptr);
  QWidget::closeEvent(event);
}

TDragPayload* TNamesForm::NewValueDrag() const {
  const TValueEntry* entry = SelectedEntry();
  // The lists of modes 8 and above give no drag. Modes 1 and 2 are marked as names, 3 to 7 as
  // event values, and valueMode tells the receiver which of them it is.
  if (mode_ < 1 || mode_ > 7 || !entry || entry->text.empty()) return nullptr;
  auto* payload = new TDragPayload(mode_ <= 2 ? DragName : DragEventValue, Listbox);
  payload->text = AnsiToQString(entry->text);
  payload->valueMode = mode_;
  return payload;
}

bool TNamesForm::eventFilter(QObject* watched, QEvent* event) {
  // Only events of the list's viewport can start a drag. dragStart_ belongs to the form because
  // press and move arrive as separate events and the position has to last between them.
  if (watched == Listbox->viewport() &&
      StartListDrag(Listbox, event, dragStart_, [this] { return NewValueDrag(); })) {
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

TNamesForm* ObtainNamesForm(int mode) {
  // The cast gives nullptr for an empty slot as well as for a window of another type, and in both
  // cases a new window is made. It is registered at once, so a second call finds it, but its mode_
  // stays 1 until ShowList runs.
  if (auto* form = qobject_cast<TNamesForm*>(Windows().Get(WindowOfMode(mode)))) return form;
  auto* form = new TNamesForm(MainForm());
  form->hide();
  Windows().Set(WindowOfMode(mode), form);
  return form;
}

std::vector<TNamesForm*> NamesForms() {
  std::vector<TNamesForm*> forms;
  for (int mode = 1; mode <= ValueIndexModeCount; ++mode)
    if (auto* form = qobject_cast<TNamesForm*>(Windows().Get(WindowOfMode(mode)))) forms.push_back(form);
  return forms;
}

void FillAllNamesForms() {
  // The loop runs over a list collected beforehand, so a change in the registry does not disturb
  // it. Hidden windows are skipped; ShowList fills them when they are shown.
  for (TNamesForm* form : NamesForms())
    if (form->isVisible()) form->FillList();
}
