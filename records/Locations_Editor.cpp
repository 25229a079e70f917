// The place editor.
#include "records/Locations_Editor.h"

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
#include "app/controls/SizeGrip.h"
#include "model/Numbers.h"
#include "model/ShellServices.h"
#include "model/TextRoutines.h"
#include "model/qt/AnsiQString.h"
#include "model/qt/FileDialogFilters.h"
#include "model/qt/TranslateForm.h"
#include "model/qt/WindowPlaces.h"
#include "records/EditEvent.h"
#include "records/Locations.h"
#include "records/Map.h"
#include "records/Media.h"
#include "records/Sources_Operations.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

namespace {

constexpr char LocationsEditorWindowPlaceName[] = "EditLocation";
constexpr std::uint32_t LocationsEditorOwnWindowColour = 0xC8CDBD;  // RGB 189, 205, 200, as the notes window
constexpr int LocationsEditorTextCaption = 5101;
constexpr int LocationsEditorTextData = 5040;
constexpr int TextZipCode = 5124;
constexpr int TextMap = 1135;
constexpr int TextLatitude = 5111;
constexpr int TextLongitude = 5110;
constexpr int TextConvert = 3318;
constexpr int TextConvertFrom = 5112;
constexpr int TextMaidenhead = 5113;
constexpr int TextSources = 5150;
constexpr int TextNotes = 5200;
constexpr int TextMedia = 5300;
constexpr int LocationsEditorTextOK = 3000;
constexpr int TextNoNotes = 5209;
constexpr int TextNoSources = 5159;
constexpr int MapImage = 60;
constexpr int ConvertImage = 129;

// The values are tab positions and must match the order of the addTab calls in FormCreate:
// ApplyTexts, SetPageMark and the drops address the pages by these numbers.
enum TLocationsEditorPage { LocationPageData = 0, LocationPageMap = 1, LocationPageSources = 2, LocationPageNotes = 3, LocationPageMedia = 4 };
// Tag 1, the place text dragged from the places window, has no entry here; Panel1DragOver refuses
// it, since its source is not this window's media list.
enum TDragTag { DragReorder = 0, DragNote = 2, DragMedium = 3, DragSource = 4 };

// The one open place editor. The QPointer turns null by itself when the window is destroyed, so
// readers do not meet a dangling pointer.
QPointer<TEditLocationForm>& LocationsEditorEditorSlot() {
  static QPointer<TEditLocationForm> editor;
  return editor;
}

TFamTree* LocationsEditorShownTree() { return MainForm() ? MainForm()->Tree() : FamTree; }

// The medium a drag of tag 3 carries (or, from a drag that names none, the selected one of the
// list it comes from), when the tree still has it.
TMultimedia* DraggedMedium(const TDragPayload& payload) {
  TMultimedia* medium = payload.medium;
  if (!medium) {
    // The source is a guarded pointer as well: if it is gone or is no list widget, the cast gives
    // nullptr and no medium is found.
    auto* list = qobject_cast<QListWidget*>(payload.source.data());
    medium = list ? ItemMedium(list->currentItem()) : nullptr;
  }
  TFamTree* tree = LocationsEditorShownTree();
  return medium && tree && tree->media.Contains(medium) ? medium : nullptr;
}

QIcon LocationsEditorMenuImage(int number) {
  TMainForm* main = MainForm();
  return main ? main->Images().MenuIcon(number) : QIcon(DrawImage(number, 16));
}

// What the deletion sequences tell the open windows.
TRecordNotices WindowNotices() {
  TRecordNotices notices;
  TMainForm* main = MainForm();
  // Without a main window the callbacks stay empty. The others capture the main window's pointer,
  // so the notices are made for one deletion and not kept.
  if (!main) return notices;
  notices.recordDeleted = [main](TRecord* record) { main->RecordDeleted(record); };
  notices.notesChanged = [main](TNote* note) { main->NotesChanged(note); };
  notices.sourcesChanged = [main](TSource* source) { main->SourcesChanged(source); };
  notices.repositoriesChanged = [main](TRepository* repository) { main->RepositoriesChanged(repository); };
  notices.mediaChanged = [main](TMultimedia* medium) { main->MediaChanged(medium); };
  notices.refillNotesWindow = [] {
    if (const auto& refill = EditorEntryPoints().RefillNotesWindow) refill();
  };
  return notices;
}

void LocationsEditorRefillNotesWindow() {
  if (const auto& refill = EditorEntryPoints().RefillNotesWindow) refill();
}

void LocationsEditorRefillMediaWindow() {
  if (TMediaForm* media = MediaWindow()) media->FillMediaList();
}

// A field whose text is selected when it takes the focus, by the keyboard or by a click, so
// that what the user types replaces the number shown ("0" does not become "290").
class TSelectOnFocus final : public QObject {
 public:
  // The field becomes the filter's parent and deletes it, which is why NumberEdit can create one
  // without keeping the pointer.
  explicit TSelectOnFocus(QLineEdit* edit) : QObject(edit) { edit->installEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::FocusIn) {
      // After the click that gave the focus has placed the cursor.
      auto* edit = static_cast<QLineEdit*>(watched);
      // The zero timer runs after the current event is finished. With the field as its context it
      // is dropped if the field is destroyed, and the focus is tested again because it may have
      // moved on by then.
      QTimer::singleShot(0, edit, [edit] {
        if (edit->hasFocus()) edit->selectAll();
      });
    }
    // The event is passed on: the field still needs it to show its cursor, and this filter only
    // adds the selection.
    return false;
  }
};

QLineEdit* NumberEdit(QWidget* parent, const char* name, int width) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QLatin1String(name));
  edit->setFixedWidth(width);
  edit->setAlignment(Qt::AlignRight);
  new TSelectOnFocus(edit);
  return edit;
}

}  // namespace

TEditLocationForm* PlaceEditor() { return LocationsEditorEditorSlot().data(); }

TEditLocationForm* OpenPlaceEditorWindow(TLocation* place) {
  if (!place) return nullptr;
  // Closing the old editor first runs its closeEvent, which stores its place before the new editor
  // reads the tree. This matters when both show the same place. Deletion is left to the event
  // loop, because the call may come from one of the old window's own handlers.
  if (TEditLocationForm* open = PlaceEditor()) {
    open->close();
    open->hide();
    open->deleteLater();
  }
  auto* editor = new TEditLocationForm(MainForm());
  // The fields are filled before the window is shown; a null place was turned away at the top.
  editor->ShowLocation(place);
  editor->show();
  editor->raise();
  editor->activateWindow();
  return editor;
}

TEditLocationForm::TEditLocationForm(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("EditLocationForm"));
  if (MainForm() && parent == MainForm()) {
    PrepareToolWindow(this);
  } else {
    setWindowFlags(windowFlags() | Qt::Tool);
  }
  // The object goes away after closing, so a pointer to the editor must not be kept across a
  // close. PlaceEditor gives the current one or nullptr.
  setAttribute(Qt::WA_DeleteOnClose);
  setAcceptDrops(true);
  FormCreate();
  // The editor is entered in two places, the slot behind PlaceEditor and the window registry.
  // closeEvent removes it from both.
  LocationsEditorEditorSlot() = this;
  Windows().Set(TSingleWindow::PlaceEditor, this);
}

TEditLocationForm::~TEditLocationForm() {
  // The comparison matters when one editor replaces another: the old window is destroyed after the
  // new one has entered itself, and an unconditional reset would remove the new one.
  if (LocationsEditorEditorSlot() == this) LocationsEditorEditorSlot() = nullptr;
}

void TEditLocationForm::FormCreate() {
  // The minimum size is given in inches, so it grows with the screen's resolution. At 96 dots per
  // inch it is 3.9583333 * 96 = 380 by 3.125 * 96 = 300 pixels, and the same 96 is assumed when
  // there is no screen.
  const double dotsPerInch = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->logicalDotsPerInch() : 96;
  setMinimumSize(static_cast<int>(RoundHalfEven(dotsPerInch * 3.9583333)),
                 static_cast<int>(RoundHalfEven(dotsPerInch * 3.125)));
  const TImageLists* images = MainForm() ? &MainForm()->Images() : nullptr;

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(8, 8, 8, 0);
  LabelLocations = new QLabel(this);
  LabelLocations->setObjectName(QStringLiteral("LabelLocations"));
  outer->addWidget(LabelLocations);
  Edit1 = new QLineEdit(this);
  Edit1->setObjectName(QStringLiteral("Edit1"));
  outer->addWidget(Edit1);

  PageControl = new QTabWidget(this);
  PageControl->setObjectName(QStringLiteral("PageControl"));
  KeepTabsWhole(PageControl);
  outer->addWidget(PageControl, 1);

  TabSheet1 = new QWidget;
  TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
  auto* data = new QGridLayout(TabSheet1);
  Postleitzahl = new QLabel(TabSheet1);
  Postleitzahl->setObjectName(QStringLiteral("Postleitzahl"));
  EditPLZ = new QLineEdit(TabSheet1);
  EditPLZ->setObjectName(QStringLiteral("EditPLZ"));
  data->addWidget(Postleitzahl, 0, 0);
  data->addWidget(EditPLZ, 0, 1);
  data->setColumnStretch(1, 1);
  data->setRowStretch(1, 1);
  PageControl->addTab(TabSheet1, QString());

  PageControl->addTab(MakeCoordinatesPage(), QString());

  SheetSources = new QWidget;
  SheetSources->setObjectName(QStringLiteral("SheetSources"));
  SourceCits = new TKorpListBox(SheetSources);
  // The texts of the entries are made for the width of the list, so a change of width calls for a
  // new fill. The notes list is treated the same way.
  RefillOnWidthChange(SourceCits, [this] { FillSourceCits(); });
  SourceCits->setObjectName(QStringLiteral("SourceCits"));
  // MakeListPage creates the three buttons and writes them into the members passed by reference.
  // The connections and icons further down rely on that having happened. It also builds the
  // buttons' names from the page's name, which is therefore set first.
  PageControl->addTab(MakeListPage(SheetSources, SourceCits, AddSource, EditSource, DeleteSource), QString());

  SheetNotes = new QWidget;
  SheetNotes->setObjectName(QStringLiteral("SheetNotes"));
  Notes = new TKorpListBox(SheetNotes);
  RefillOnWidthChange(Notes, [this] { FillNotes(); });
  Notes->setObjectName(QStringLiteral("Notes"));
  PageControl->addTab(MakeListPage(SheetNotes, Notes, ButtonAddNote, ButtonEditNote, ButtonDeleteNote), QString());

  SheetMedia = new QWidget;
  SheetMedia->setObjectName(QStringLiteral("SheetMedia"));
  Documents = new QListWidget(SheetMedia);
  Documents->setObjectName(QStringLiteral("Documents"));
  Documents->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Static movement turns off the view's own moving of items. The order is changed by the drag
  // that eventFilter starts and by the menu, both of which end in MoveMedium and so change the
  // place as well as the list.
  Documents->setMovement(QListView::Static);
  Documents->setContextMenuPolicy(Qt::CustomContextMenu);
  // On the viewport, since that is where an item view receives its mouse events.
  Documents->viewport()->installEventFilter(this);
  PageControl->addTab(MakeListPage(SheetMedia, Documents, ButtonAddMedium, ButtonEditMedium, ButtonDeleteMedium),
                      QString());

  auto* bottom = new QHBoxLayout;
  bottom->addStretch(1);
  ButtonOK = new QPushButton(this);
  ButtonOK->setObjectName(QStringLiteral("ButtonOK"));
  ButtonOK->setDefault(true);
  bottom->addWidget(ButtonOK);
  SizeGrip1 = new TSizeGrip(this);
  bottom->addWidget(SizeGrip1, 0, Qt::AlignBottom);
  outer->addLayout(bottom);

  // The images belong to the main window; without one the buttons work but stay without pictures.
  if (images) {
    for (QPushButton* button : {AddSource, ButtonAddNote, ButtonAddMedium}) button->setIcon(images->AddDummy);
    for (QPushButton* button : {EditSource, ButtonEditNote, ButtonEditMedium}) button->setIcon(images->EditDummy);
    for (QPushButton* button : {DeleteSource, ButtonDeleteNote, ButtonDeleteMedium}) button->setIcon(images->DeleteDummy);
  }

  NorthSouthMenu = new QMenu(this);
  NorthSouthMenu->setObjectName(QStringLiteral("NorthSouthMenu"));
  QAction* north = NorthSouthMenu->addAction(QString(), this, [this] { ChooseLatitudeHemisphere(false); });
  QAction* south = NorthSouthMenu->addAction(QString(), this, [this] { ChooseLatitudeHemisphere(true); });
  north->setObjectName(QStringLiteral("North1"));
  south->setObjectName(QStringLiteral("South1"));
  // The actions are created without text and carry a text number instead. ApplyTexts translates
  // them by it, now and after a change of language, so a new action needs a tag too.
  SetTextTag(north, HemisphereNorth);
  SetTextTag(south, HemisphereSouth);
  EastWestMenu = new QMenu(this);
  EastWestMenu->setObjectName(QStringLiteral("EastWestMenu"));
  QAction* east = EastWestMenu->addAction(QString(), this, [this] { ChooseLongitudeHemisphere(false); });
  QAction* west = EastWestMenu->addAction(QString(), this, [this] { ChooseLongitudeHemisphere(true); });
  east->setObjectName(QStringLiteral("East1"));
  west->setObjectName(QStringLiteral("West1"));
  SetTextTag(east, HemisphereEast);
  SetTextTag(west, HemisphereWest);

  MenuMedia = new QMenu(this);
  MenuMedia->setObjectName(QStringLiteral("MenuMedia"));
  QAction* add = MenuMedia->addAction(QString(), this, [this] { ButtonAddMediumClick(); });
  QAction* open = MenuMedia->addAction(QString(), this, [this] { ButtonEditMediumClick(); });
  QAction* remove = MenuMedia->addAction(QString(), this, [this] { ButtonDeleteMediumClick(); });
  add->setObjectName(QStringLiteral("MenuAddMedium"));
  open->setObjectName(QStringLiteral("MenuOpenMedium"));
  remove->setObjectName(QStringLiteral("MenuDeleteMedium"));
  SetTextTag(add, 4280);
  SetTextTag(open, 4281);
  SetTextTag(remove, 4282);
  MenuMedia->addSeparator();
  // These four actions are kept as members because MenuMediaPopup sets their state directly. The
  // three above are found there by their object names, so renaming one would leave it without its
  // state.
  MenuMoveUpMedium = MenuMedia->addAction(QString(), this, [this] { MenuMoveUpMediumClick(); });
  MenuMoveDownMedium = MenuMedia->addAction(QString(), this, [this] { MenuMoveDownMediumClick(); });
  MenuMedia->addSeparator();
  MenuMediaList = MenuMedia->addAction(QString(), this, [this] { MenuMediaListClick(); });
  MenuMediaIcons = MenuMedia->addAction(QString(), this, [this] { MenuMediaIconsClick(); });
  MenuMediaList->setCheckable(true);
  MenuMediaIcons->setCheckable(true);
  SetTextTag(MenuMoveUpMedium, 1926);
  SetTextTag(MenuMoveDownMedium, 1927);
  SetTextTag(MenuMediaList, 1928);
  SetTextTag(MenuMediaIcons, 1929);
  connect(MenuMedia, &QMenu::aboutToShow, this, [this] { MenuMediaPopup(); });
  // The position arrives in the viewport's coordinates and has to be converted from the viewport,
  // not from the list's outer frame.
  connect(Documents, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { MenuMedia->popup(Documents->viewport()->mapToGlobal(at)); });

  connect(ButtonOK, &QPushButton::clicked, this, [this] { ButtonOKClick(); });
  connect(EditPLZ, &QLineEdit::textChanged, this, [this] { EditPLZChange(); });
  connect(ButtonNorthSouth, &QToolButton::clicked, this,
          [this] { NorthSouthMenu->popup(ButtonNorthSouth->mapToGlobal(QPoint(0, ButtonNorthSouth->height()))); });
  connect(ButtonEastWest, &QToolButton::clicked, this,
          [this] { EastWestMenu->popup(ButtonEastWest->mapToGlobal(QPoint(0, ButtonEastWest->height()))); });
  connect(MapButton, &QPushButton::clicked, this, [this] { MapButtonClick(); });
  connect(ConvertButton, &QPushButton::clicked, this, [this] { ConvertButtonClick(); });
  connect(MaidenConvert, &QToolButton::clicked, this, [this] { MaidenConvertClick(); });
  connect(AddSource, &QPushButton::clicked, this, [this] { AddSourceClick(); });
  connect(EditSource, &QPushButton::clicked, this, [this] { EditSourceClick(); });
  connect(DeleteSource, &QPushButton::clicked, this, [this] { DeleteSourceClick(); });
  connect(SourceCits, &QListWidget::currentItemChanged, this, [this] { UpdateListButtons(); });
  connect(SourceCits, &QListWidget::itemDoubleClicked, this, [this] { EditSourceClick(); });
  SourceCits->OnHotkeyAdd = [this] { AddSourceClick(); };
  SourceCits->OnHotkeyEdit = [this] { EditSourceClick(); };
  SourceCits->OnHotkeyDelete = [this] { DeleteSourceClick(); };
  connect(ButtonAddNote, &QPushButton::clicked, this, [this] { ButtonAddNoteClick(); });
  connect(ButtonEditNote, &QPushButton::clicked, this, [this] { ButtonEditNoteClick(); });
  connect(ButtonDeleteNote, &QPushButton::clicked, this, [this] { ButtonDeleteNoteClick(); });
  connect(Notes, &QListWidget::currentItemChanged, this, [this] { UpdateListButtons(); });
  connect(Notes, &QListWidget::itemDoubleClicked, this, [this] { ButtonEditNoteClick(); });
  Notes->OnHotkeyAdd = [this] { ButtonAddNoteClick(); };
  Notes->OnHotkeyEdit = [this] { ButtonEditNoteClick(); };
  Notes->OnHotkeyDelete = [this] { ButtonDeleteNoteClick(); };
  connect(ButtonAddMedium, &QPushButton::clicked, this, [this] { ButtonAddMediumClick(); });
  connect(ButtonEditMedium, &QPushButton::clicked, this, [this] { ButtonEditMediumClick(); });
  connect(ButtonDeleteMedium, &QPushButton::clicked, this, [this] { ButtonDeleteMediumClick(); });
  connect(Documents, &QListWidget::currentItemChanged, this, [this] { UpdateListButtons(); });
  connect(Documents, &QListWidget::itemDoubleClicked, this, [this] { ButtonEditMediumClick(); });

  // The window learns here when a coordinate field is left. Qt calls the filter installed last
  // first, so this one runs before TSelectOnFocus and has to let the focus events through.
  for (QLineEdit* edit : {EditLatDeg, EditLatMin, EditLatSec, EditLongDeg, EditLongMin, EditLongSec})
    edit->installEventFilter(this);
  // These calls come last because they touch widgets, menus and buttons from all the pages. With
  // no place shown yet, the add buttons start out disabled until ShowLocation fills the lists.
  ApplyTexts();
  UpdateMapButton();
  UpdateListButtons();
}

QWidget* TEditLocationForm::MakeCoordinatesPage() {
  SheetDates = new QWidget;
  SheetDates->setObjectName(QStringLiteral("SheetDates"));
  auto* grid = new QGridLayout(SheetDates);
  grid->setHorizontalSpacing(4);
  // Builds one coordinate row and hands the widgets back through reference parameters, which are
  // members of the window. Latitude and longitude thus keep the same layout.
  auto makeRow = [this, grid](int row, QLabel*& label, const char* labelName, QLineEdit*& degrees, const char* degName,
                              QLineEdit*& minutes, const char* minName, QLineEdit*& seconds, const char* secName,
                              QToolButton*& button, const char* buttonName) {
    label = new QLabel(SheetDates);
    label->setObjectName(QLatin1String(labelName));
    grid->addWidget(label, row, 0);
    degrees = NumberEdit(SheetDates, degName, 60);
    minutes = NumberEdit(SheetDates, minName, 36);
    seconds = NumberEdit(SheetDates, secName, 36);
    const QString signs[3] = {AnsiToQString(AnsiString("\xB0")), QStringLiteral("'"), QStringLiteral("\"")};
    QLineEdit* edits[3] = {degrees, minutes, seconds};
    for (int i = 0; i < 3; ++i) {
      // Fields and signs alternate: for i = 0, 1, 2 the fields take columns 1, 3, 5 and the signs
      // 2, 4, 6. The label has column 0, the direction button 7, and column 8 takes the spare
      // width.
      grid->addWidget(edits[i], row, 1 + 2 * i);
      grid->addWidget(new QLabel(signs[i], SheetDates), row, 2 + 2 * i);
    }
    button = new QToolButton(SheetDates);
    button->setObjectName(QLatin1String(buttonName));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    if (TMainForm* main = MainForm()) button->setIcon(main->Images().ArrowDummy);
    button->setMinimumWidth(40);
    grid->addWidget(button, row, 7);
  };
  makeRow(0, LabelIndiEvent2, "LabelIndiEvent2", EditLatDeg, "EditLatDeg", EditLatMin, "EditLatMin", EditLatSec,
          "EditLatSec", ButtonNorthSouth, "ButtonNorthSouth");
  makeRow(1, LabelLongitude, "LabelLongitude", EditLongDeg, "EditLongDeg", EditLongMin, "EditLongMin", EditLongSec,
          "EditLongSec", ButtonEastWest, "ButtonEastWest");
  grid->setColumnStretch(8, 1);

  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(6);  // the grid's own spacing would leave the two buttons touching
  MapButton = new QPushButton(SheetDates);
  MapButton->setObjectName(QStringLiteral("MapButton"));
  MapButton->setIcon(LocationsEditorMenuImage(MapImage));
  ConvertButton = new QPushButton(SheetDates);
  ConvertButton->setObjectName(QStringLiteral("ConvertButton"));
  buttons->addWidget(MapButton);
  buttons->addWidget(ConvertButton);
  buttons->addStretch(1);
  grid->addLayout(buttons, 2, 0, 1, 9);

  ConvertGroup = new QGroupBox(SheetDates);
  ConvertGroup->setObjectName(QStringLiteral("ConvertGroup"));
  auto* convert = new QHBoxLayout(ConvertGroup);
  Label7 = new QLabel(ConvertGroup);
  Label7->setObjectName(QStringLiteral("Label7"));
  Edit2 = new QLineEdit(ConvertGroup);
  Edit2->setObjectName(QStringLiteral("Edit2"));
  // Room for a locator down to the subsquare, such as JO62QM.
  Edit2->setMaxLength(6);
  Edit2->setAutoFillBackground(true);
  MaidenConvert = new QToolButton(ConvertGroup);
  MaidenConvert->setObjectName(QStringLiteral("MaidenConvert"));
  MaidenConvert->setIcon(LocationsEditorMenuImage(ConvertImage));
  convert->addWidget(Label7);
  convert->addWidget(Edit2, 1);
  convert->addWidget(MaidenConvert);
  // Hidden until ConvertButtonClick shows it in exchange for the button.
  ConvertGroup->hide();
  grid->addWidget(ConvertGroup, 3, 0, 1, 9);
  grid->setRowStretch(4, 1);
  return SheetDates;
}

QWidget* TEditLocationForm::MakeListPage(QWidget* page, QListWidget* list, QPushButton*& add, QPushButton*& edit,
                                         QPushButton*& remove) {
  auto* layout = new QHBoxLayout(page);
  layout->addWidget(list, 1);
  auto* buttons = new QVBoxLayout;
  // The loop runs over the addresses of the reference parameters, so the assignment reaches the
  // caller's own pointers and not copies of them.
  for (QPushButton** button : {&add, &edit, &remove}) {
    *button = new QPushButton(page);
    (*button)->setFixedSize(24, 24);
  }
  // For the page SheetNotes this gives SheetNotesAdd, SheetNotesEdit and SheetNotesDelete.
  add->setObjectName(QLatin1String(page->objectName().toLatin1() + "Add"));
  edit->setObjectName(QLatin1String(page->objectName().toLatin1() + "Edit"));
  remove->setObjectName(QLatin1String(page->objectName().toLatin1() + "Delete"));
  buttons->addWidget(add);
  buttons->addStretch(1);
  buttons->addWidget(edit);
  buttons->addStretch(1);
  buttons->addWidget(remove);
  layout->addLayout(buttons);
  return page;
}

void TEditLocationForm::ApplyTexts() {
  setWindowTitle(TranslatedText(LocationsEditorTextCaption));
  LabelLocations->setText(TranslatedText(LocationsEditorTextCaption));
  PageControl->setTabText(LocationPageData, TranslatedText(LocationsEditorTextData));
  PageControl->setTabText(LocationPageMap, TranslatedText(TextMap));
  PageControl->setTabText(LocationPageSources, TranslatedText(TextSources));
  PageControl->setTabText(LocationPageNotes, TranslatedText(TextNotes));
  PageControl->setTabText(LocationPageMedia, TranslatedText(TextMedia));
  PageControl->setTabIcon(LocationPageMap, LocationsEditorMenuImage(MapImage));
  Postleitzahl->setText(TranslatedText(TextZipCode));
  LabelIndiEvent2->setText(TranslatedText(TextLatitude));
  LabelLongitude->setText(TranslatedText(TextLongitude));
  MapButton->setText(TranslatedText(TextMap));
  ConvertButton->setText(TranslatedText(TextConvert));
  ConvertGroup->setTitle(TranslatedText(TextConvertFrom));
  Label7->setText(TranslatedText(TextMaidenhead));
  ButtonOK->setText(TranslatedText(LocationsEditorTextOK));
  SourceCits->SetNoItemsText(TranslatedText(TextNoSources));
  // The picture-only buttons of the sources, notes and media pages.
  const std::pair<QPushButton*, int> hints[] = {
      {AddSource, 30405},       {EditSource, 30406},      {DeleteSource, 30407},       {ButtonAddNote, 4270},
      {ButtonEditNote, 30494},  {ButtonDeleteNote, 30495}, {ButtonAddMedium, 5280},    {ButtonEditMedium, 5281},
      {ButtonDeleteMedium, 5282}};
  for (const auto& [button, hint] : hints) {
    button->setToolTip(TranslatedHint(hint, true));
    button->setStatusTip(TranslatedHint(hint, false));
  }
  Notes->SetNoItemsText(TranslatedText(TextNoNotes));
  // The menus' items: caption and hint (the caption's number + 1000).
  for (QMenu* menu : {NorthSouthMenu, EastWestMenu, MenuMedia}) {
    for (QAction* action : menu->actions()) TranslateComponent(action);
  }
  // The direction comes from the coordinates held, not from the button's old text, so a change of
  // language translates it without changing the hemisphere.
  ButtonNorthSouth->setText(TranslatedText(HemisphereText(latitude_, true)));
  ButtonEastWest->setText(TranslatedText(HemisphereText(longitude_, false)));
}

void TEditLocationForm::ApplyLooks() {
  ApplyFrameColor(this, LocationsEditorOwnWindowColour);
  setFont(InterfaceFont());
  LabelLocations->setFont(InterfaceHeadingFont());
}

void TEditLocationForm::PostLanguageChange() {
  // Message 2000: texts, colour, glyphs and the lists again.
  ApplyTexts();
  ApplyLooks();
  FillSourceCits();
  FillNotes();
  FillMedia();
}

void TEditLocationForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Restoring a minimised window must not move the focus away from the field the user was in.
  if (event->spontaneous()) return;
  if (!shownOnce_) {
    shownOnce_ = true;
    ApplyLooks();
    // The minimum size is the size for a first use; a stored size is applied after it and wins.
    resize(minimumSize());
    RestoreWindowDimension(LocationsEditorWindowPlaceName, this);
  }
  Edit1->setFocus();
  // The name is left unselected, so that a first keystroke does not replace it. Renaming a place
  // reaches the events that name it, unlike the coordinate fields, which do select their text.
  Edit1->deselect();
}

// ---------------------------------------------------------------------------------------
// Showing the place

void TEditLocationForm::ShowLocation(TLocation* place) {
  place_ = place;
  // The name under which the events know the place. StoreName compares with it and renames from
  // it, so it must hold the stored name and not what is being typed.
  loadedName_ = place ? place->name : AnsiString();
  // setText sends textChanged just as typing does. The flag keeps EditPLZChange from writing the
  // code back and marking the tree as modified merely because a place is shown.
  showing_ = true;
  Edit1->setText(AnsiToQString(loadedName_));
  EditPLZ->setText(place ? AnsiToQString(place->postalCode) : QString());
  showing_ = false;
  // Without a place both values are NoCoordinate, and the remaining calls empty the lists.
  ShowCoordinates(place ? place->latitude : NoCoordinate, place ? place->longitude : NoCoordinate);
  FillSourceCits();
  FillNotes();
  FillMedia();
}

void TEditLocationForm::ShowCoordinates(double latitude, double longitude) {
  // The leading colons select the free function; the plain name would find this method, which
  // returns nothing. The result is kept as parts, and the fields are written from these, so
  // members and display agree. The place itself is not touched until StoreCoordinates runs.
  const TCoordinatesShown shown = ::ShowCoordinates(latitude, longitude);
  latitude_ = shown.latitude;
  longitude_ = shown.longitude;
  ShowParts(latitude_, true);
  ShowParts(longitude_, false);
  UpdateMapButton();
}

void TEditLocationForm::ShowParts(const TCoordinateParts& parts, bool isLatitude) {
  const TCoordinateTexts texts = CoordinateFieldTexts(parts);
  QLineEdit* degrees = isLatitude ? EditLatDeg : EditLongDeg;
  QLineEdit* minutes = isLatitude ? EditLatMin : EditLongMin;
  QLineEdit* seconds = isLatitude ? EditLatSec : EditLongSec;
  degrees->setText(AnsiToQString(texts.degrees));
  minutes->setText(AnsiToQString(texts.minutes));
  seconds->setText(AnsiToQString(texts.seconds));
  QToolButton* button = isLatitude ? ButtonNorthSouth : ButtonEastWest;
  const int tag = HemisphereText(parts, isLatitude);
  // The tag is more than a label: DegreesExit reads it back to learn the hemisphere, so it has to
  // change together with the text.
  SetTextTag(button, tag);
  button->setText(TranslatedText(tag));
}

void TEditLocationForm::UpdateMapButton() {
  // The map needs a point, so one coordinate alone is not enough.
  MapButton->setEnabled(latitude_.HasValue() && longitude_.HasValue());
}

// ---------------------------------------------------------------------------------------
// The coordinate fields

void TEditLocationForm::DegreesExit(bool isLatitude) {
  TCoordinateParts& parts = isLatitude ? latitude_ : longitude_;
  QLineEdit* edit = isLatitude ? EditLatDeg : EditLongDeg;
  const int shown = TextTag(isLatitude ? ButtonNorthSouth : ButtonEastWest);
  // The hemisphere is read from the button beside the field. With South shown and 33 typed,
  // DegreesFieldExit gets "33" and negative = true.
  const bool negative = shown == HemisphereSouth || shown == HemisphereWest;
  DegreesFieldExit(parts, QStringToAnsi(edit->text()), negative);
  // The fields of the row are written again from the parts, so they show what was understood and
  // not what was typed.
  ShowParts(parts, isLatitude);
  UpdateMapButton();
}

void TEditLocationForm::NumberExit(bool isLatitude, bool minutes) {
  TCoordinateParts& parts = isLatitude ? latitude_ : longitude_;
  // Two flags choose one of four fields: (true, false) means the seconds of the latitude, so
  // EditLatSec is read and latitude_.seconds written.
  QLineEdit* edit = minutes ? (isLatitude ? EditLatMin : EditLongMin) : (isLatitude ? EditLatSec : EditLongSec);
  const int value = NumberFieldExit(QStringToAnsi(edit->text()));
  (minutes ? parts.minutes : parts.seconds) = value;
  // While the coordinate has no value the field is shown empty, although the number has been put
  // into the parts.
  edit->setText(parts.HasValue() ? QString::number(value) : QString());
}

void TEditLocationForm::EditLatDegExit() { DegreesExit(true); }
void TEditLocationForm::EditLatMinExit() { NumberExit(true, true); }
void TEditLocationForm::EditLatSecExit() { NumberExit(true, false); }
void TEditLocationForm::EditLongDegExit() { DegreesExit(false); }
void TEditLocationForm::EditLongMinExit() { NumberExit(false, true); }
void TEditLocationForm::EditLongSecExit() { NumberExit(false, false); }

void TEditLocationForm::ChooseLatitudeHemisphere(bool south) {
  // The parts are changed before the button. Its new tag then makes a later DegreesExit use the
  // same hemisphere, where the old tag would bring the old one back.
  ChooseHemisphere(latitude_, south);
  const int tag = south ? HemisphereSouth : HemisphereNorth;
  SetTextTag(ButtonNorthSouth, tag);
  ButtonNorthSouth->setText(TranslatedText(tag));
  UpdateMapButton();
}

void TEditLocationForm::ChooseLongitudeHemisphere(bool west) {
  // The same steps for the longitude, with west as the negative side.
  ChooseHemisphere(longitude_, west);
  const int tag = west ? HemisphereWest : HemisphereEast;
  SetTextTag(ButtonEastWest, tag);
  ButtonEastWest->setText(TranslatedText(tag));
  UpdateMapButton();
}

bool TEditLocationForm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut) {
    // Leaving a field for another control of the window; the window losing the focus is no exit.
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    // Opening a menu or switching to another window leaves the field only for a while, so the text
    // typed is not evaluated yet. If the window is then closed, StorePendingEdits still finds the
    // field as the focus widget and evaluates it.
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
      if (watched == EditLatDeg) EditLatDegExit();
      if (watched == EditLatMin) EditLatMinExit();
      if (watched == EditLatSec) EditLatSecExit();
      if (watched == EditLongDeg) EditLongDegExit();
      if (watched == EditLongMin) EditLongMinExit();
      if (watched == EditLongSec) EditLongSecExit();
    }
  } else if (watched == Documents->viewport()) {
    if (event->type() == QEvent::MouseButtonPress) {
      auto* mouse = static_cast<QMouseEvent*>(event);
      // The press position is kept so that later moves can be measured against it; a small tremble
      // of the hand during a click stays below the start distance.
      if (mouse->button() == Qt::LeftButton) dragStart_ = mouse->position().toPoint();
    } else if (event->type() == QEvent::MouseMove) {
      auto* mouse = static_cast<QMouseEvent*>(event);
      // A reorder starts only from a selected entry of a list with more than one entry.
      if ((mouse->buttons() & Qt::LeftButton) && Documents->count() > 1 && Documents->currentItem() &&
          (mouse->position().toPoint() - dragStart_).manhattanLength() >= QApplication::startDragDistance()) {
        // exec returns when the drag has ended, so a drop on this window runs dropEvent and
        // MoveMedium inside this call. The drag owns the payload given to it.
        auto* drag = new QDrag(Documents);
        drag->setMimeData(new TDragPayload(DragReorder, Documents));
        drag->exec(Qt::MoveAction);
        // The move is used up here; the list must not also take it as dragging a selection.
        return true;
      }
    }
  }
  return QWidget::eventFilter(watched, event);
}

void TEditLocationForm::ConvertButtonClick() {
  ConvertButton->hide();
  Edit2->clear();
  ConvertGroup->show();
  Edit2->setFocus();
}

// Fills the coordinate fields from a locator, or colours the field red if it cannot be read. The
// result goes into the fields and parts; the place gets it when the window closes or the map is
// opened.
void TEditLocationForm::MaidenConvertClick() {
  double longitude = 0;
  double latitude = 0;
  QPalette palette = Edit2->palette();
  if (MaidenheadToLatLon(QStringToAnsi(Edit2->text()), longitude, latitude)) {
    // Takes back the red of an earlier failed attempt.
    palette.setColor(QPalette::Base, Qt::white);
    Edit2->setPalette(palette);
    // Mind the order: MaidenheadToLatLon delivers the longitude first, ShowCoordinates takes the
    // latitude first. Both are plain doubles, so the compiler would not notice an exchange.
    ShowCoordinates(latitude, longitude);
  } else {
    palette.setColor(QPalette::Base, Qt::red);
    Edit2->setPalette(palette);
  }
}

// Turns the parts shown back into the two numbers of the place. It does not mark the tree as
// modified; StorePlace does that itself.
void TEditLocationForm::StoreCoordinates() {
  if (!place_) return;
  place_->latitude = StoredCoordinate(latitude_);
  place_->longitude = StoredCoordinate(longitude_);
}

void TEditLocationForm::MapButtonClick() {
  if (!place_ || !latitude_.HasValue() || !longitude_.HasValue()) return;
  TMapForm* map = CreateMapWindow();
  // Stored before the map is shown and before the view is computed, since that view is made from
  // the place's own values and not from the fields.
  StoreCoordinates();
  map->show();
  map->raise();
  map->activateWindow();
  map->AnimateZoomTo(ViewAroundPlace(place_->latitude, place_->longitude));
}

void TEditLocationForm::EditPLZChange() {
  // Skips the change caused by ShowLocation, and changes arriving when no place is shown.
  if (showing_ || !place_) return;
  // The postal code goes into the place with each change, unlike name and coordinates, which wait
  // for the window to close. StorePlace therefore has no step for it.
  place_->postalCode = TrimText(QStringToAnsi(EditPLZ->text()));
  MarkTreeModified();
}

// ---------------------------------------------------------------------------------------
// Storing

void TEditLocationForm::ButtonOKClick() {
  // The field being edited is left first, so that its exit runs.
  ButtonOK->setFocus(Qt::OtherFocusReason);
  // Storing happens in closeEvent, so the button and the window's own close command end in the
  // same way.
  close();
}

// Evaluates the field that still has the focus, which has had no exit yet, and then stores the
// name. focusWidget names the window's own focus field even while another window is active.
void TEditLocationForm::StorePendingEdits() {
  QWidget* focused = focusWidget();
  if (focused == EditLatDeg) EditLatDegExit();
  if (focused == EditLatMin) EditLatMinExit();
  if (focused == EditLatSec) EditLatSecExit();
  if (focused == EditLongDeg) EditLongDegExit();
  if (focused == EditLongMin) EditLongMinExit();
  if (focused == EditLongSec) EditLongSecExit();
  StoreName();
}

// Stores the name and carries it into the events. A changed name replaces the old text in them; a
// first name goes to the events tied to this nameless place. Since loadedName_ moves on at the
// end, changing A to B and later B to C makes the second call replace B, the text the events hold
// by then.
void TEditLocationForm::StoreName() {
  if (!place_ || stored_) return;
  const AnsiString typed = TrimText(QStringToAnsi(Edit1->text()));
  if (typed != loadedName_ && !typed.empty() && !loadedName_.empty()) {
    IProgramWindow* person = Windows().Window(TSingleWindow::PersonWindow);
    // The person window may hold edits not yet stored. They are stored first, so that the renaming
    // covers them and the refresh afterwards does not throw them away.
    if (person) person->StorePendingEdits();
    RenamePlaceInEvents(LocationsEditorShownTree(), loadedName_, typed);
    if (person) person->RefreshAll();
    // An open event editor shows the place in a field of its own and could write the old name back
    // when it stores.
    if (TEditEventForm* events = EventEditor()) events->ReplaceLocationText(loadedName_, typed);
  } else if (!typed.empty() && loadedName_.empty()) {
    // A place without a name, which events hold by its coordinates: they take the name.
    IProgramWindow* person = Windows().Window(TSingleWindow::PersonWindow);
    if (person) person->StorePendingEdits();
    // There is no old text to search for, so the events are found through the place record itself.
    NamePlaceOfEvents(LocationsEditorShownTree(), place_, typed);
    if (person) person->RefreshAll();
  }
  // With an emptied field neither branch above has run, and the events keep their text.
  // PlaceNameToStore then decides which name the record gets.
  const AnsiString name = PlaceNameToStore(loadedName_, typed);
  // An unchanged name does not mark the tree as modified and does not cause a refill of the places
  // window.
  if (name != place_->name) {
    place_->name = name;
    MarkTreeModified();
    if (TLocationsForm* places = LocationsWindow()) places->MarkStale();
  }
  // Later stores rename from the name stored now.
  loadedName_ = place_->name;
}

void TEditLocationForm::StorePlace() {
  if (!place_ || stored_) return;
  StorePendingEdits();
  // Set after the pending edits, because StoreName returns at once when it finds the flag set and
  // the name would be lost. From here on a second close stores nothing.
  stored_ = true;
  // Must follow StorePendingEdits, which brings the field being edited into the parts.
  StoreCoordinates();
  if (TLocationsForm* places = LocationsWindow()) places->MarkStale();
  MarkTreeModified();
  // The map is told last, when name and coordinates are both in the place.
  if (TMapForm* map = MapWindow()) map->RefreshAll();
}

void TEditLocationForm::closeEvent(QCloseEvent* event) {
  // Storing needs both the place and the fields, so it comes before anything is cleared.
  StorePlace();
  StoreWindowDimension(LocationsEditorWindowPlaceName, this);
  // Marks the editor as finished. Handlers that opened a dialog test place_ when it returns and
  // stop there. It also comes before the lists are cleared, as clearing them runs
  // UpdateListButtons.
  place_ = nullptr;
  SourceCits->clear();
  Notes->clear();
  Documents->clear();
  // Both entries are released now and not in the destructor, because the object lives on until the
  // event loop deletes it and must not be found in the meantime.
  if (LocationsEditorEditorSlot() == this) LocationsEditorEditorSlot() = nullptr;
  if (Windows().Get(TSingleWindow::PlaceEditor) == this) Windows().Set(TSingleWindow::PlaceEditor, nullptr);
  event->accept();
}

void TEditLocationForm::RecordDeleted(TRecord* record) {
  if (!record || !place_) return;
  if (record == place_) {
    // The place itself goes: nothing may be stored into it.
    stored_ = true;
    place_ = nullptr;
    // With place_ already null, StorePlace returns at once, and the rest of closeEvent only puts
    // the window away.
    close();
    return;
  }
  // The rows hold plain pointers. If one of them is the record being deleted, the list is emptied,
  // so that no handler can pick the pointer up again. The addresses are only compared; the record
  // is not read.
  for (int i = 0; i < SourceCits->count(); ++i)
    if (SourceCits->item(i)->data(Qt::UserRole).value<void*>() == record) {
      SourceCits->clear();
      break;
    }
  for (int i = 0; i < Notes->count(); ++i)
    if (Notes->item(i)->data(Qt::UserRole).value<void*>() == record) {
      Notes->clear();
      break;
    }
}

// ---------------------------------------------------------------------------------------
// The lists

void TEditLocationForm::UpdateListButtons() {
  // The buttons follow what their handlers test: a place to add to, a selected row, and an entry
  // point that has been filled in. Where the handler would return without doing anything, the
  // button is disabled.
  const bool hasPlace = place_ != nullptr;
  EditSource->setEnabled(SourceCits->currentItem() != nullptr);
  DeleteSource->setEnabled(SourceCits->currentItem() != nullptr);
  AddSource->setEnabled(hasPlace && static_cast<bool>(EditorEntryPoints().SelectOrCreateSource));
  ButtonAddNote->setEnabled(hasPlace && static_cast<bool>(EditorEntryPoints().NewNoteDialog));
  ButtonEditNote->setEnabled(Notes->currentItem() != nullptr && static_cast<bool>(EditorEntryPoints().EditNoteDialog));
  ButtonDeleteNote->setEnabled(Notes->currentItem() != nullptr);
  ButtonAddMedium->setEnabled(hasPlace && static_cast<bool>(MediaWindowHooks().RunAddWizard));
  ButtonEditMedium->setEnabled(Documents->currentItem() != nullptr);
  ButtonDeleteMedium->setEnabled(Documents->currentItem() != nullptr);
}

TSourceCit* TEditLocationForm::SelectedCitation() const {
  QListWidgetItem* item = SourceCits->currentItem();
  // The pointer was stored as void* from a TSourceCit*, so it has to be cast back to exactly that
  // type.
  return item ? static_cast<TSourceCit*>(item->data(Qt::UserRole).value<void*>()) : nullptr;
}

TNote* TEditLocationForm::SelectedNote() const {
  QListWidgetItem* item = Notes->currentItem();
  return item ? static_cast<TNote*>(item->data(Qt::UserRole).value<void*>()) : nullptr;
}

TMultimedia* TEditLocationForm::SelectedMedium() const { return ItemMedium(Documents->currentItem()); }

void TEditLocationForm::FillSourceCits() {
  SourceCits->clear();
  if (place_) {
    const QFontMetrics metrics(SourceCits->font());
    // Gives the list routine a way to measure text in this list's font. The function refers to the
    // local metrics and is valid within this call alone.
    const TTextWidth measure = [&metrics](AnsiView text) { return metrics.horizontalAdvance(AnsiToQString(text)); };
    for (const auto& entry : place_->FillCitationsList({}, SourceCits->viewport()->width(), measure)) {
      auto* item = AddListItem(SourceCits, AnsiToQString(entry.text));
      item->setData(Qt::UserRole, QVariant::fromValue(static_cast<void*>(entry.ref.citation)));
    }
    // The first row is selected so that the edit and delete commands have something to work on
    // straight after a fill.
    if (SourceCits->count() > 0) SourceCits->setCurrentRow(0);
  }
  // Runs without a place too, so the mark disappears from the tab when the list is empty.
  SetPageMark(PageControl, LocationPageSources, SourceCits->count() > 0, LocationsEditorMenuImage(51));
  UpdateListButtons();
}

void TEditLocationForm::FillNotes() {
  Notes->clear();
  // Works like FillSourceCits: the texts are made for the present width of the list, and the row
  // carries the note's pointer for SelectedNote.
  if (place_) {
    const QFontMetrics metrics(Notes->font());
    const TTextWidth measure = [&metrics](AnsiView text) { return metrics.horizontalAdvance(AnsiToQString(text)); };
    for (const auto& entry : place_->FillNotesList({}, Notes->viewport()->width(), measure)) {
      auto* item = AddListItem(Notes, AnsiToQString(entry.text));
      item->setData(Qt::UserRole, QVariant::fromValue(static_cast<void*>(entry.ref.note)));
    }
    if (Notes->count() > 0) Notes->setCurrentRow(0);
  }
  SetPageMark(PageControl, LocationPageNotes, Notes->count() > 0, LocationsEditorMenuImage(49));
  UpdateListButtons();
}

void TEditLocationForm::FillMedia() {
  Documents->clear();
  if (place_) {
    for (const auto& entry : place_->FillMediaList({})) {
      auto* item = AddListItem(Documents, AnsiToQString(entry.text));
      // The row carries the medium, read back by ItemMedium, together with the place it is linked
      // to.
      SetItemMedium(item, entry.ref.medium, place_);
    }
    // The setting chooses between large pictures and the small icon list. Without the setup form
    // the small icons are used, and without a main window they come from an empty list.
    if (SetupForm() && SetupForm()->Settings.ShowMediaIcons) {
      FillMediaLargeIcons(Documents);
    } else {
      static const std::vector<QIcon> none;
      FillMediaIcons(Documents, MainForm() ? MainForm()->Images().SmallImages : none);
    }
  }
  SetPageMark(PageControl, LocationPageMedia, Documents->count() > 0, LocationsEditorMenuImage(50));
  UpdateListButtons();
}

// ---- Citations

void TEditLocationForm::AddSourceClick() {
  const auto& pick = EditorEntryPoints().SelectOrCreateSource;
  if (!place_ || !pick) return;
  TSource* source = pick(this);
  // place_ is tested again because the editor may have been closed, or its place deleted, while
  // the selection dialog was open.
  if (!source || !place_) return;
  auto citation = std::make_unique<TSourceCit>();
  citation->SetSource(source);
  // The place takes over the new citation. The plain pointer returned serves to open the source
  // editor on this citation and is not kept.
  TSourceCit* added = place_->AddCitation(std::move(citation));
  MarkTreeModified();
  if (const auto& open = RecordEditorEntryPoints().OpenSourceEditor) open(source, added);
  FillSourceCits();
}

void TEditLocationForm::EditSourceClick() {
  TSourceCit* citation = SelectedCitation();
  // A citation without a source has nothing to open.
  if (!citation || !citation->source) return;
  if (const auto& open = RecordEditorEntryPoints().OpenSourceEditor) open(citation->source, citation);
}

void TEditLocationForm::DeleteSourceClick() {
  TSourceCit* citation = SelectedCitation();
  if (!place_ || !citation) return;
  // Read now, since the citation is gone by the time SourcesChanged needs its source.
  TSource* source = citation->source;
  // The row goes first. When RecordDeleted then looks for the citation in this window's rows, it
  // finds none and leaves the rest of the list standing.
  delete SourceCits->takeItem(SourceCits->currentRow());
  // Windows that show the citation let go of it before it is freed.
  if (TMainForm* main = MainForm()) main->RecordDeleted(citation);
  // Telling the windows can close this editor, which sets place_ to null.
  if (!place_) return;
  place_->RemoveCitation(citation);
  MarkTreeModified();
  if (TMainForm* main = MainForm(); main && source) main->SourcesChanged(source);
  FillSourceCits();
}

// ---- Notes

void TEditLocationForm::ButtonAddNoteClick() {
  const auto& dialog = EditorEntryPoints().NewNoteDialog;
  // The button is disabled in these cases, but the hotkey reaches the handler without it.
  if (!place_ || !dialog) return;
  dialog(place_, AnsiToQString(place_->name), palette().color(QPalette::Window));
  if (!place_) return;
  FillNotes();
}

void TEditLocationForm::ButtonEditNoteClick() {
  TNote* note = SelectedNote();
  const auto& dialog = EditorEntryPoints().EditNoteDialog;
  if (!note || !dialog) return;
  dialog(note, windowTitle(), palette().color(QPalette::Window));
}

void TEditLocationForm::ButtonDeleteNoteClick() {
  TNote* note = SelectedNote();
  if (!place_ || !note) return;
  // A note used elsewhere too loses just its link to this place, and no question is asked.
  // Otherwise this is its last use, and the note itself is deleted after the user has agreed.
  if (note->UseCount() > 1) {
    delete Notes->takeItem(Notes->currentRow());
    place_->RemoveNote(note);
    MarkTreeModified();
  } else {
    const bool confirmed = SetupForm() ? SetupForm()->QueryDeleteNote() : ConfirmAction(8506);
    if (!confirmed) return;
    // The row is taken out before the note is freed, so the list does not hold a pointer to a
    // deleted record.
    delete Notes->takeItem(Notes->currentRow());
    // Its editors close, every link goes, the note lists are told, then it is freed.
    DeleteNoteEverywhere(note, WindowNotices());
    MarkTreeModified();
  }
  // Both ways end here, because the number of uses has changed even when the note lives on.
  LocationsEditorRefillNotesWindow();
  FillNotes();
}

// ---- Media

void TEditLocationForm::ButtonAddMediumClick() {
  if (!place_) return;
  RunMediaAddWizard(place_);
  // The wizard may outlast the place; without one there is nothing to show.
  if (place_) FillMedia();
}

void TEditLocationForm::ButtonEditMediumClick() {
  if (TMultimedia* medium = SelectedMedium()) OpenMedium(medium, Documents);
}

void TEditLocationForm::ButtonDeleteMediumClick() {
  TMultimedia* medium = SelectedMedium();
  if (!place_ || !medium) return;
  delete Documents->takeItem(Documents->currentRow());
  place_->RemoveMedium(medium);
  MarkTreeModified();
  // Counted after the link to this place is gone: a medium used here alone has dropped from 1 to 0
  // and is freed, while one with other links stays in the tree.
  if (medium->UseCount() <= 0) FreeUnusedMedium(medium, WindowNotices());
  // Refilled after the medium may have been freed, so the media window does not keep a row for it.
  LocationsEditorRefillMediaWindow();
  FillMedia();
}

// Sets the menu's state just before it opens, which saves updating it on each change of selection.
void TEditLocationForm::MenuMediaPopup() {
  const bool selected = Documents->currentItem() != nullptr;
  const int row = Documents->currentRow();
  for (QAction* action : MenuMedia->actions()) {
    if (action->objectName() == QLatin1String("MenuOpenMedium") ||
        action->objectName() == QLatin1String("MenuDeleteMedium"))
      action->setEnabled(selected);
    if (action->objectName() == QLatin1String("MenuAddMedium")) action->setEnabled(ButtonAddMedium->isEnabled());
  }
  MenuMoveUpMedium->setEnabled(selected && row > 0);
  // With three media and row 2 selected, 2 < 2 is false, so the last one cannot move down.
  MenuMoveDownMedium->setEnabled(selected && row < Documents->count() - 1);
  // Taken from the list as it is shown now and not from the setting, so the check mark matches
  // what the user sees.
  const bool icons = Documents->viewMode() == QListView::IconMode;
  MenuMediaList->setChecked(!icons);
  MenuMediaIcons->setChecked(icons);
}

// Moves a medium by exchanging neighbours, which keeps the order of the others. With A B C D, from
// 0 to 2 exchanges 0 with 1 and 1 with 2 and gives B C A D; one exchange of 0 and 2 would give C B
// A D. Row numbers are used as indices into the place's media.
void TEditLocationForm::MoveMedium(int from, int to) {
  if (!place_ || from < 0 || from >= place_->MediaCount()) return;
  // A target outside the list means the end.
  if (to < 0 || to >= place_->MediaCount()) to = place_->MediaCount() - 1;
  if (from == to) return;
  // Kept to find the medium again after the refill, when it stands in another row.
  TMultimedia* moved = place_->GetMedium(from);
  const int step = to > from ? 1 : -1;
  for (int i = from; i != to; i += step) place_->ExchangeMedia(i, i + step);
  MarkTreeModified();
  FillMedia();
  for (int i = 0; i < Documents->count(); ++i)
    if (ItemMedium(Documents->item(i)) == moved) Documents->setCurrentRow(i);
}

void TEditLocationForm::MenuMoveUpMediumClick() {
  const int row = Documents->currentRow();
  if (row > 0) MoveMedium(row, row - 1);
}

void TEditLocationForm::MenuMoveDownMediumClick() {
  const int row = Documents->currentRow();
  if (row >= 0 && row + 1 < Documents->count()) MoveMedium(row, row + 1);
}

void TEditLocationForm::MenuMediaListClick() {
  if (SetupForm()) SetupForm()->Settings.ShowMediaIcons = false;
  if (MainForm()) {
    // The setting applies to the whole program, so the main window passes the change on; without
    // one, this window refills its own list.
    MainForm()->MediaChanged(nullptr);
  } else {
    FillMedia();
  }
}

void TEditLocationForm::MenuMediaIconsClick() {
  // Loading large pictures can take a while. The override cursor is a stack in Qt, so the restore
  // at the end has to match this call.
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  if (SetupForm()) SetupForm()->Settings.ShowMediaIcons = true;
  if (MainForm()) {
    MainForm()->MediaChanged(nullptr);
  } else {
    FillMedia();
  }
  QGuiApplication::restoreOverrideCursor();
}

void TEditLocationForm::LinkMedium(TMultimedia* medium) {
  // A medium already linked is left alone, so dropping it twice gives one link. A null medium, as
  // DraggedMedium may return, is ignored as well.
  if (!place_ || !medium || place_->HasMedium(medium)) return;
  place_->AddMedium(medium);
  MarkTreeModified();
}

// ---------------------------------------------------------------------------------------
// Drops

bool TEditLocationForm::Panel1DragOver(const TDragPayload& payload) const {
  // One rule for entering, moving and dropping, so the cursor does not promise a drop that is then
  // refused. Notes and sources need a record, a medium must still be in the tree, and other tags
  // are taken only as a reorder within this window's own list of at least two entries.
  if (!place_) return false;
  switch (payload.tag) {
    case DragNote:
    case DragSource: return payload.record != nullptr;
    case DragMedium: return DraggedMedium(payload) != nullptr;
    default: return payload.source == Documents && Documents->count() > 1;
  }
}

void TEditLocationForm::Panel1DragDrop(const TDragPayload& payload, const QPoint& at) {
  if (!Panel1DragOver(payload)) return;
  TFamTree* tree = LocationsEditorShownTree();
  // The dragged record may have gone since the drag started.
  if ((payload.tag == DragNote || payload.tag == DragSource) && !TreeHoldsRecord(tree, payload.record)) return;
  if (payload.tag == DragNote) {
    // The page is brought to the front first, so the user sees where the dropped record went.
    PageControl->setCurrentIndex(LocationPageNotes);
    auto* note = dynamic_cast<TNote*>(payload.record);
    // The cast gives nullptr when the record is no note. A note already linked is not added again,
    // but the list is refilled in both cases.
    if (note && !place_->HasNote(note)) {
      place_->AddNote(note);
      MarkTreeModified();
    }
    FillNotes();
    LocationsEditorRefillNotesWindow();
  } else if (payload.tag == DragMedium) {
    PageControl->setCurrentIndex(LocationPageMedia);
    LinkMedium(DraggedMedium(payload));
    FillMedia();
    if (TMediaForm* media = MediaWindow()) media->MediaListChange();
    LocationsEditorRefillMediaWindow();
  } else if (payload.tag == DragSource) {
    PageControl->setCurrentIndex(LocationPageSources);
    if (auto* source = dynamic_cast<TSource*>(payload.record)) {
      auto citation = std::make_unique<TSourceCit>();
      citation->SetSource(source);
      // Unlike notes and media, sources are not checked for an earlier link: a place can cite one
      // source several times, and each drop makes a citation of its own.
      place_->AddCitation(std::move(citation));
      MarkTreeModified();
      if (TMainForm* main = MainForm()) main->SourcesChanged(source);
    }
    FillSourceCits();
  } else {
    QListWidgetItem* target = Documents->itemAt(at);
    // A reorder starts with the current item, so the current row is the one dragged. A drop on
    // empty space, where there is no item, moves it to the end.
    MoveMedium(Documents->currentRow(), target ? Documents->row(target) : Documents->count() - 1);
    LocationsEditorRefillMediaWindow();
  }
}

namespace {

// May give nullptr; the three event handlers below test for it before they look at the payload.
const TDragPayload* DropPayload(const QDropEvent* event) { return TDragPayload::From(event->mimeData()); }

}  // namespace

void TEditLocationForm::dragEnterEvent(QDragEnterEvent* event) {
  const TDragPayload* payload = DropPayload(event);
  if (payload && Panel1DragOver(*payload)) {
    event->acceptProposedAction();
  } else {
    event->ignore();
  }
}

void TEditLocationForm::dragMoveEvent(QDragMoveEvent* event) {
  const TDragPayload* payload = DropPayload(event);
  // Checked again at each move, since the state can change while the drag is under way, for
  // example when the place is closed.
  if (payload && Panel1DragOver(*payload)) {
    event->acceptProposedAction();
  } else {
    event->ignore();
  }
}

void TEditLocationForm::dropEvent(QDropEvent* event) {
  const TDragPayload* payload = DropPayload(event);
  // The rule is tested once more at the drop itself, as the last move event may be out of date by
  // then.
  if (!payload || !Panel1DragOver(*payload)) {
    event->ignore();
    return;
  }
  event->acceptProposedAction();
  // The event's position is relative to the window, while itemAt expects a point in the list's
  // viewport. Without the conversion a drop would land on a row further down.
  const QPoint at = Documents->viewport()->mapFrom(this, event->position().toPoint());
  Panel1DragDrop(*payload, at);
}
