// The places window and the connections of the place windows.
#include "records/Locations.h"

#include "app/DragPayload.h"
#include "app/EntryPoints.h"
#include "app/Fonts.h"
#include "app/Images.h"
#include "app/Main.h"
#include "app/SetupForm.h"
#include "app/WindowRegistry.h"
#include "app/controls/KorpListBox.h"
#include "app/controls/KorpSplitter.h"
#include "app/controls/ListItems.h"
#include "app/controls/SizeGrip.h"
#include "model/qt/AnsiQString.h"
#include "model/qt/TranslateForm.h"
#include "model/qt/WindowPlaces.h"
#include "records/EditEvent.h"
#include "records/Locations_Editor.h"
#include "records/Map.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDrag>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr char LocationsWindowPlaceName[] = "Locations";
constexpr std::uint32_t LocationsOwnWindowColour = 0xC8CDBD;  // RGB 189, 205, 200, as the notes window
constexpr int LocationsTextCaption = 5100;
constexpr int TextSearch = 3012;
constexpr int TextEditHint = 4311;
constexpr int TextNoLocations = 5109;
constexpr int PlaceDragTag = 1;

// Asked anew at each use instead of being kept, so the window works on the tree that is open at
// that moment. Without a main window the global tree is used.
TFamTree* LocationsShownTree() { return MainForm() ? MainForm()->Tree() : FamTree; }

TIndividual* ItemPerson(const QListWidgetItem* item) {
  return static_cast<TIndividual*>(TRecordWindowFrame::RowRecord(item));
}

}  // namespace

// Created by the first call and shared from then on: whoever fills the entries and the window that
// calls them reach the same object.
TPlacesWindowHooks& PlacesWindowHooks() {
  static TPlacesWindowHooks hooks;
  return hooks;
}

TLocationsForm* LocationsWindow() {
  return qobject_cast<TLocationsForm*>(Windows().Get(TSingleWindow::PlacesWindow));
}

TLocationsForm::TLocationsForm(QWidget* parent)
    : TRecordWindowFrame(parent, "LocationsForm", TSingleWindow::PlacesWindow, LocationsWindowPlaceName) {
  FormCreate();
  Register();
}

TLocationsForm::~TLocationsForm() = default;

// The frame's BuildUpperPanel comes first, since Panel1, TitleRow, UpperLayout and Heading are
// used right after it. Signals are connected once the widgets exist, and the closing ListboxClick
// gives the buttons their state for an empty list.
void TLocationsForm::FormCreate() {
  BuildUpperPanel(TRecordFrameShape{}, "LabelLocations");
  LabelLocations = Heading;
  const TImageLists* images = MainForm() ? &MainForm()->Images() : nullptr;
  SearchButton = new QPushButton(Panel1);
  SearchButton->setObjectName(QStringLiteral("SearchButton"));
  if (images) SearchButton->setIcon(images->SearchDummy);
  TitleRow->addWidget(SearchButton);
  Edit1 = new QLineEdit(Panel1);
  Edit1->setObjectName(QStringLiteral("Edit1"));
  Edit1->hide();
  UpperLayout->addWidget(Edit1);
  Listbox = new TKorpListBox(Panel1);
  Listbox->setObjectName(QStringLiteral("Listbox"));
  // Mouse events of an item view arrive at its viewport, so a filter on the list itself would miss
  // the start of a drag.
  Listbox->viewport()->installEventFilter(this);
  ButtonEditLocation = MakeButton(Panel1, "ButtonEditLocation", images ? images->EditDummy : QIcon());
  AddListRow(Listbox, {ButtonEditLocation, nullptr});
  BuildUsersPanel({&ButtonAddPeople, nullptr, &ButtonDeletePeople, &ButtonGotoPerson});

  FillTimer = new QTimer(this);
  FillTimer->setObjectName(QStringLiteral("FillTimer"));
  // Edit1Change restarts the timer at each change of the text, so the list is refilled once, half
  // a second after the last keystroke, and not for every letter.
  FillTimer->setSingleShot(true);
  FillTimer->setInterval(500);

  connect(FillTimer, &QTimer::timeout, this, [this] { FillTimerTimer(); });
  connect(SearchButton, &QPushButton::clicked, this, [this] { SearchButtonClick(); });
  connect(Edit1, &QLineEdit::textChanged, this, [this] { Edit1Change(); });
  connect(Listbox, &QListWidget::currentItemChanged, this, [this] {
    // Clearing and filling move the current item as well. Without this check each such move would
    // look up the persons of a place in the middle of a fill.
    if (!filling_) ListboxClick();
  });
  connect(Listbox, &QListWidget::itemDoubleClicked, this, [this] { ButtonEditLocationClick(); });
  Listbox->OnHotkeyEdit = [this] { ButtonEditLocationClick(); };
  connect(ButtonEditLocation, &QPushButton::clicked, this, [this] { ButtonEditLocationClick(); });
  connect(People, &QListWidget::currentItemChanged, this, [this] {
    if (!filling_) PeopleClick();
  });
  connect(People, &QListWidget::itemDoubleClicked, this, [this] { PeopleDblClick(); });
  People->OnHotkeyEdit = [this] { PeopleDblClick(); };
  People->OnHotkeyAdd = [this] { ButtonAddPeopleClick(); };
  People->OnHotkeyDelete = [this] { ButtonDeletePeopleClick(); };
  connect(ButtonGotoPerson, &QPushButton::clicked, this, [this] { PeopleDblClick(); });
  connect(ButtonAddPeople, &QPushButton::clicked, this, [this] { ButtonAddPeopleClick(); });
  connect(ButtonDeletePeople, &QPushButton::clicked, this, [this] { ButtonDeletePeopleClick(); });
  ApplyTexts();
  ListboxClick();
}

void TLocationsForm::ApplyTexts() {
  ApplyFrameTexts(LocationsTextCaption);
  SearchButton->setText(TranslatedText(TextSearch));
  ButtonEditLocation->setToolTip(TranslatedText(TextEditHint));
  Listbox->SetNoItemsText(TranslatedText(TextNoLocations));
}

void TLocationsForm::ApplyLooks() { ApplyFrameLooks(LocationsOwnWindowColour); }

void TLocationsForm::PostLanguageChange() {
  // Message 2000: texts, colour and fonts again.
  ApplyTexts();
  ApplyLooks();
}

void TLocationsForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // A spontaneous show comes from the window system, for example when a minimised window is
  // restored; list, focus and position are then left alone.
  if (event->spontaneous()) return;
  if (!shownOnce_) {
    shownOnce_ = true;
    ApplyLooks();
    RestorePlace(minimumSize());
  }
  Listbox->setFocus();
  // Comes after the base class call, when the window counts as visible; FillLocationList does
  // nothing for a hidden window.
  if (stale_) FillLocationList();
}

void TLocationsForm::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // Catches changes marked with MarkStale while the user worked in another window. The filling_
  // test keeps a fill that is under way from starting a second one.
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && stale_ && !filling_) FillLocationList();
}

void TLocationsForm::closeEvent(QCloseEvent* event) {
  // A refill still waiting from typing must not run once the lists are emptied. filling_ then
  // keeps the clearing from running the selection handlers.
  FillTimer->stop();
  filling_ = true;
  Listbox->clear();
  People->clear();
  entries_.clear();
  filling_ = false;
  StorePlaceAndLeave();
  event->accept();
}

void TLocationsForm::FillLocationList() {
  // Set before the early return, so that a call for a hidden window leaves the list marked and the
  // next showEvent fills it. It is cleared only when the fill is complete.
  stale_ = true;
  pattern_ = PlaceSearchPattern(QStringToAnsi(Edit1->text()));
  TFamTree* tree = LocationsShownTree();
  if (!tree || !isVisible()) return;
  filling_ = true;
  Listbox->hide();
  People->hide();
  // The selection is remembered by its text, since row numbers shift when places come, go or are
  // filtered out.
  const AnsiString selected = SelectedPlace();
  const bool hadSelection = Listbox->currentItem() != nullptr;
  Listbox->clear();
  People->clear();
  // The persons of a text are found when it is selected: a large file's places each have
  // tens of thousands.
  entries_ = CollectPlaceTexts(tree, Edit1->isVisible() ? AnsiView(pattern_) : AnsiView(), false);
  int select = -1;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    auto* item = AddListItem(Listbox, AnsiToQString(entries_[i].text));
    // The row carries its index into entries_, which ListboxClick uses to find the place. List and
    // entries_ therefore have to be replaced together.
    item->setData(Qt::UserRole, static_cast<int>(i));
    if (hadSelection && entries_[i].text == selected) select = static_cast<int>(i);
  }
  // Three outcomes: the place selected before is selected again; if it is gone, nothing is
  // selected; if nothing was selected before, the first row is taken.
  if (select < 0 && !hadSelection && !entries_.empty()) select = 0;
  if (select >= 0) {
    Listbox->setCurrentRow(select);
    Listbox->scrollToItem(Listbox->item(select));
  }
  Listbox->show();
  filling_ = false;
  // The selection handler was muted during the fill, so it is run once here for the final
  // selection, after filling_ has been switched off.
  ListboxClick();
  stale_ = false;
}

AnsiString TLocationsForm::SelectedPlace() const {
  QListWidgetItem* item = Listbox->currentItem();
  return item ? QStringToAnsi(item->text()) : AnsiString();
}

// A hidden list of persons counts as no selection, even if it still has a current item.
TIndividual* TLocationsForm::SelectedPerson() const { return People->isVisible() ? ItemPerson(People->currentItem()) : nullptr; }

void TLocationsForm::SearchButtonClick() {
  Edit1->setVisible(!Edit1->isVisible());
  if (Edit1->isVisible()) Edit1->setFocus();
  // FillLocationList filters only while the field is visible. With a text in it, showing or hiding
  // the field therefore switches the filter on or off and calls for a new list.
  if (!Edit1->text().isEmpty()) FillLocationList();
}

void TLocationsForm::Edit1Change() { FillTimer->start(); }

void TLocationsForm::FillTimerTimer() {
  FillTimer->stop();
  FillLocationList();
}

void TLocationsForm::ListboxClick() {
  People->clear();
  QListWidgetItem* item = Listbox->currentItem();
  ButtonEditLocation->setEnabled(item != nullptr);
  ButtonAddPeople->setEnabled(item != nullptr);
  if (item) {
    const int index = item->data(Qt::UserRole).toInt();
    std::vector<TRecordUser> rows;
    // The index is checked against entries_ before use. An index outside gives no persons, and
    // FillUsers gets an empty list.
    if (index >= 0 && index < static_cast<int>(entries_.size())) {
      const std::vector<TIndividual*> persons =
          PlaceUsers(LocationsShownTree(), entries_[static_cast<std::size_t>(index)].text);
      rows.reserve(persons.size());
      for (TIndividual* person : persons) rows.push_back({person->GetListNameWithDates(), person});
    }
    FillUsers(rows);
  }
  PeopleClick();
  // Drops a refill still waiting from typing. After a fill it would only repeat the work; after a
  // selection it would replace the list under the user's hand.
  FillTimer->stop();
}

void TLocationsForm::PeopleClick() {
  const bool selected = People->isVisible() && People->currentItem() != nullptr;
  ButtonGotoPerson->setEnabled(selected);
  ButtonDeletePeople->setEnabled(selected);
}

void TLocationsForm::PeopleDblClick() {
  TIndividual* person = ItemPerson(People->currentItem());
  if (person && MainForm()) MainForm()->EditRecord(person);
}

void TLocationsForm::ButtonEditLocationClick() {
  const AnsiString place = SelectedPlace();
  TFamTree* tree = LocationsShownTree();
  if (place.empty() || !tree) return;
  // The list also holds texts known from events alone, with no place record behind them. The
  // editor works on a record, so one is added where none is found.
  TLocation* record = tree->places.FindOrAdd(place);
  if (TMainForm* main = MainForm()) {
    main->EditRecord(record);
  } else if (const auto& open = RecordEditorEntryPoints().OpenPlaceEditor) {
    open(record);
  }
}

void TLocationsForm::ButtonAddPeopleClick() {
  // Copied before the dialogs open, and copied again into the filter below, so the place stays the
  // same for the whole run whatever happens to the list meanwhile.
  const AnsiString place = SelectedPlace();
  if (place.empty() || !LocationsShownTree()) return;
  TPersonSelectRequest request;
  request.mode = 2;
  request.parent = this;
  const std::vector<TIndividual*> chosen = SelectOrCreateSeveralIndividuals(request);
  if (chosen.empty()) return;
  const int count = static_cast<int>(chosen.size());
  // Only events whose place differs are offered; the persons and families themselves are not.
  const TChooserFilter differs = [place](const TRecord* record) {
    const auto* event = dynamic_cast<const TEvent*>(record);
    return event && event->place != place;
  };
  for (int i = 0; i < count; ++i) {
    const auto& choose = PlacesWindowHooks().ChooseRecords;
    if (!choose) continue;
    std::vector<TEvent*> events;
    // The chooser opens once per person and is told the position, such as index 1 of 3. A
    // cancelled one returns no records, changes nothing for that person, and the loop goes on with
    // the next.
    for (TRecord* record : choose(chosen[static_cast<std::size_t>(i)], false, count, i, differs, true))
      if (auto* event = dynamic_cast<TEvent*>(record)) events.push_back(event);
    SetPlaceOfEvents(events, place);
  }
  AfterPeopleChange();
}

void TLocationsForm::ButtonDeletePeopleClick() {
  const AnsiString place = SelectedPlace();
  TIndividual* person = SelectedPerson();
  if (place.empty() || !person || !LocationsShownTree()) return;
  ClearPlaceOfPerson(person, place);
  AfterPeopleChange();
}

void TLocationsForm::AfterPeopleChange() {
  if (IProgramWindow* person = Windows().Window(TSingleWindow::PersonWindow)) person->RefreshAll();
  if (TMainForm* main = MainForm()) main->RebuildAllCharts();
  FillLocationList();
}

void TLocationsForm::IndividualDeleted(TIndividual* individual) {
  if (!individual) return;
  // The entries and rows hold plain pointers to persons, which must go before the record does. The
  // list of places is only marked stale, so deleting many persons does not refill it each time.
  for (TPlaceEntry& entry : entries_) std::erase(entry.persons, individual);
  filling_ = true;
  RemoveUser(individual);
  filling_ = false;
  PeopleClick();
  stale_ = true;
}

// The payload holds a copy of the text, so the drag does not depend on the row staying in the
// list. The new object is handed to the caller; nothing here keeps it.
TDragPayload* TLocationsForm::MakeListboxDrag() const {
  const AnsiString place = SelectedPlace();
  if (place.empty()) return nullptr;
  auto* payload = new TDragPayload(PlaceDragTag, Listbox);
  payload->text = AnsiToQString(place);
  return payload;
}

bool TLocationsForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Listbox->viewport() &&
      StartListDrag(Listbox, event, dragStart_, [this] { return MakeListboxDrag(); })) {
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------
// The connections

void ConnectPlaceWindows() {
  TWindowRegistry& windows = Windows();
  // Only the makers are stored here; a window is created when its maker is called.
  windows.SetMaker(TSingleWindow::PlacesWindow,
                   [] { return static_cast<QWidget*>(new TLocationsForm(MainForm())); });
  windows.SetMaker(TSingleWindow::MapWindow, [] { return static_cast<QWidget*>(CreateMapWindow()); });
  RecordEditorEntryPoints().OpenPlaceEditor = [](TLocation* place) { OpenPlaceEditorWindow(place); };
  EditorEntryPoints().RefillPlacesWindow = [] {
    // Does nothing while the places window does not exist; a window created later starts out stale
    // and fills itself when shown.
    if (TLocationsForm* places = LocationsWindow()) places->FillLocationList();
  };
  // The tree is looked up inside the function, at each request, so suggestions follow a change of
  // the open file.
  EventEntryPoints().SuggestPlaceNames = [](const AnsiString& typed) {
    std::vector<AnsiString> items;
    SuggestPlaceNames(LocationsShownTree(), items, typed);
    return items;
  };
}
