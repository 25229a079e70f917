/*
 * Runs the one event editor window, which copies an event into fields on tabbed pages and writes
 * them back when it closes. OpenEventEditorWindow closes an earlier editor, and Open then fills
 * the fields. EventCodeChange shows the fields that suit the event's code, and AnyChange brings
 * labels and buttons up to date after an edit. closeEvent stores through StoreEvent, which also
 * hands a new, non-empty event to its owner. The place is written earlier, when its field is left.
 * While busy_ is set the change handlers do nothing, and until filled_ is set nothing is stored.
 */
#include "records/EditEvent.h"

#include "app/controls/FittedText.h"
#include "app/controls/KorpListBox.h"
#include "app/controls/ListItems.h"
#include "app/controls/SizeGrip.h"
#include "records/Media.h"

#include "app/Fonts.h"
#include "app/Main.h"
#include "app/Questions.h"
#include "app/SetupForm.h"
#include "app/ShellOpen.h"
#include "app/WindowRegistry.h"
#include "gedcom/TempleFile.h"
#include "model/DateFormat.h"
#include "model/Language.h"
#include "model/qt/AnsiQString.h"
#include "model/qt/FileDialogFilters.h"
#include "model/qt/TranslateForm.h"
#include "model/qt/WindowPlaces.h"
#include "records/EditDate.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCompleter>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringListModel>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int EditEventTextCaption = 5401;
constexpr int TextData = 5040;
constexpr int TextDate = 5410;
constexpr int TextLocation = 5101;
constexpr int TextAgency = 5420;
constexpr int TextCause = 5430;
constexpr int TextAddress = 5440;
constexpr int TextConfidential = 5450;
constexpr int TextGotoPerson = 4200;
constexpr int EditEventTextOK = 3000;
constexpr int TextAttendants = 5500;
constexpr int TextCharactersReplaced = 5415;
constexpr int TextYears = 8099, TextMonths = 8098, TextDays = 8097;
constexpr int FieldLimit = 240;
// The mask keeps the low 24 bits, which hold the three colour channels.
constexpr std::uint32_t OwnWindowColour = 0x02D1B6AF & 0xFFFFFF;
constexpr int Margin = 10;
// Distance from one row's top to the next: with a RowHeight of 23 it leaves a gap of 4 pixels.
constexpr int Pitch = 27;
constexpr int RowHeight = 23;
constexpr int AgeFieldWidth = 40;

// The values are tab indexes, so they must follow the order of the addTab calls in the
// constructor. A tab hidden with setTabVisible keeps its index, so the numbers hold for every
// event code.
enum TPage { PageDates = 0, PagePhoneAndWeb = 1, PageWitnesses = 2, PageSources = 3, PageNotes = 4, PageMedia = 5 };

// Holds the current editor for the whole program. The QPointer turns null by itself when the
// window is destroyed, so callers test for null and cannot reach a deleted editor through it.
QPointer<TEditEventForm>& EditorSlot() {
  static QPointer<TEditEventForm> editor;
  return editor;
}

// The lowest byte is red and the third is blue, the reverse of the usual RRGGBB notation: 0x0000FF
// gives pure red, 0xFF0000 pure blue.
QColor FromWindowsColour(std::uint32_t colour) {
  return {static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF), static_cast<int>((colour >> 16) & 0xFF)};
}

// Without a main window there are no images, and the result is a null icon.
QIcon MenuImage(int number) {
  TMainForm* main = MainForm();
  return main ? main->Images().MenuIcon(number) : QIcon();
}

// A picture-only button: the image of the main window's menu images.
void SetButtonImage(QToolButton* button, int number) {
  button->setText(QString());
  button->setIcon(MenuImage(number));
}

// A tag of 0 leaves the label without a text tag. The two age labels use this, because AnyChange
// chooses their text from the owner and the age kind.
QLabel* Label(QWidget* parent, const char* name, int tag) {
  auto* label = new QLabel(parent);
  label->setObjectName(QLatin1String(name));
  if (tag) SetTextTag(label, tag);
  return label;
}

// A limit of 0 leaves Qt's own maximum length in place, so that the date, phone, mail and web
// fields are not cut at FieldLimit.
QLineEdit* LineEdit(QWidget* parent, const char* name, int limit = FieldLimit) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QLatin1String(name));
  if (limit) edit->setMaxLength(limit);
  return edit;
}

QToolButton* Button(QWidget* parent, const char* name, const QString& text) {
  auto* button = new QToolButton(parent);
  button->setObjectName(QLatin1String(name));
  button->setText(text);
  return button;
}

// The caption panel at the window's right edge: the caption text turned upwards. The caption is
// the strip's own, not the label's one-line text: it runs along the strip's height, and a
// caption longer than that is cut with an ellipsis.
class TCaptionStrip final : public QLabel, public ITextTagTranslatable {
 public:
  using QLabel::QLabel;
  // The label's own text stays unset, so the caption is also given as the accessible name, and the
  // repaint has to be requested here.
  void SetCaption(const QString& caption) {
    caption_ = caption;
    setAccessibleName(caption);
    update();
  }
  void TranslateTextTag(int tag) override { SetCaption(TranslatedText(tag)); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    QFont font = this->font();
    font.setBold(true);
    painter.setFont(font);
    // Moving the origin to the bottom left corner and turning by -90 degrees makes x run up the
    // strip and y run to the right. The text rectangle therefore takes its length from the height:
    // a strip 28 wide and 400 high gives 384 by 28, with 8 pixels free at each end.
    painter.translate(0, height());
    painter.rotate(-90);
    const QRect along(8, 0, height() - 16, width());
    painter.drawText(along, Qt::AlignLeft | Qt::AlignVCenter,
                     painter.fontMetrics().elidedText(caption_, Qt::ElideRight, along.width()));
  }

 private:
  QString caption_;
};

}  // namespace

TEditEventForm* EventEditor() { return EditorSlot().data(); }

TEditEventForm::TEditEventForm(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("EditEventForm"));
  // Closing the window also deletes it, so a pointer to an editor must not be kept across close()
  // without a guard such as the QPointer in EditorSlot.
  setAttribute(Qt::WA_DeleteOnClose);
  SetTextTag(this, EditEventTextCaption);

  auto* captionStrip = new TCaptionStrip(this);
  captionStrip->SetCaption(TranslatedText(EditEventTextCaption));
  Panel1Label = captionStrip;
  Panel1Label->setObjectName(QStringLiteral("Panel1Label"));
  SetTextTag(Panel1Label, EditEventTextCaption);

  PageControl = new QTabWidget(this);
  PageControl->setObjectName(QStringLiteral("PageControl"));
  KeepTabsWhole(PageControl);

  // ---- The dates page
  SheetDates = new QWidget;
  SheetDates->setObjectName(QStringLiteral("SheetDates"));
  SetTextTag(SheetDates, TextData);
  EventCode = new QComboBox(SheetDates);
  EventCode->setObjectName(QStringLiteral("EventCode"));
  EventCode->setMaxVisibleItems(11);
  EventType = LineEdit(SheetDates, "EventType");
  EventType->hide();
  typeSuggestions_ = new QStringListModel(this);
  typeCompleter_ = new QCompleter(typeSuggestions_, this);
  typeCompleter_->setCaseSensitivity(Qt::CaseInsensitive);
  EventType->setCompleter(typeCompleter_);
  DateLabel = Label(SheetDates, "DateLabel", TextDate);
  Date = LineEdit(SheetDates, "Date", 0);
  ElideWhenCut(Date);
  DateEditButton = Button(SheetDates, "DateEditButton", QStringLiteral("..."));
  DateEditButton->setToolTip(TranslatedText(2921));
  const int letters[3] = {TextYears, TextMonths, TextDays};
  const char* const rowNames[2][8] = {
      {"Age1Label", "Age1Y", "Age1M", "Age1D", "Age1Yl", "Age1Ml", "Age1Dl", "DateToAge1"},
      {"Age2Label", "age2y", "age2m", "age2d", "Age2Yl", "Age2Ml", "Age2Dl", "DateToAge2"}};
  // The array counts rows from 0, while the handlers, AgeFields and AgeKindMenu count them as 1
  // and 2; hence the row + 1 in the connections.
  for (int row = 0; row < 2; ++row) {
    TAgeRow& age = AgeRows[row];
    age.label = Label(SheetDates, rowNames[row][0], 0);
    age.label->setCursor(Qt::PointingHandCursor);
    age.label->installEventFilter(this);
    for (int part = 0; part < 3; ++part) {
      age.fields[part] = LineEdit(SheetDates, rowNames[row][1 + part], 6);
      age.letters[part] = Label(SheetDates, rowNames[row][4 + part], letters[part]);
      // textEdited reports typing but not setText, so these connections need no busy_ test. The
      // other side of this is that code which sets a field must call AnyChange itself, as
      // DateToAgeClick does.
      connect(age.fields[part], &QLineEdit::textEdited, this, [this] { AnyChange(); });
    }
    age.dateToAge = Button(SheetDates, rowNames[row][7], QStringLiteral("→"));
    age.ageToDate = Button(SheetDates, row == 0 ? "Age1ToDate" : "Age2ToDate", QStringLiteral("←"));
    connect(age.dateToAge, &QToolButton::clicked, this, [this, row] { DateToAgeClick(row + 1); });
    connect(age.ageToDate, &QToolButton::clicked, this, [this, row] { AgeToDateClick(row + 1); });
  }
  LDSTempleLabel = Label(SheetDates, "LDSTempleLabel", 30429);
  LDSTemple = new QComboBox(SheetDates);
  LDSTemple->setObjectName(QStringLiteral("LDSTemple"));
  LocationLabel = Label(SheetDates, "LocationLabel", TextLocation);
  Location = LineEdit(SheetDates, "Location");
  placeSuggestions_ = new QStringListModel(this);
  placeCompleter_ = new QCompleter(placeSuggestions_, this);
  placeCompleter_->setCaseSensitivity(Qt::CaseInsensitive);
  Location->setCompleter(placeCompleter_);
  ButtonEditLocation = Button(SheetDates, "ButtonEditLocation", QStringLiteral("..."));
  // The place editor comes with the places window.
  ButtonEditLocation->setEnabled(false);
  AgencyLabel = Label(SheetDates, "AgencyLabel", TextAgency);
  Agency = LineEdit(SheetDates, "Agency");
  CauseLabel = Label(SheetDates, "CauseLabel", TextCause);
  Cause = LineEdit(SheetDates, "Cause");
  AddressLabel = Label(SheetDates, "AddressLabel", TextAddress);
  Address = new QPlainTextEdit(SheetDates);
  Address->setObjectName(QStringLiteral("Address"));
  Address->setTabChangesFocus(true);
  Confidential = new QCheckBox(SheetDates);
  Confidential->setObjectName(QStringLiteral("Confidential"));
  SetTextTag(Confidential, TextConfidential);

  // ---- Phone and web
  PhoneAndWeb = new QWidget;
  PhoneAndWeb->setObjectName(QStringLiteral("PhoneAndWeb"));
  {
    auto* grid = new QGridLayout(PhoneAndWeb);
    for (int i = 0; i < 3; ++i) {
      Phone[i] = LineEdit(PhoneAndWeb, i == 0 ? "Phone1" : i == 1 ? "Phone2" : "Phone3", 0);
      grid->addWidget(new QLabel(QStringLiteral("Tel"), PhoneAndWeb), i, 0);
      grid->addWidget(Phone[i], i, 1, 1, 2);
      connect(Phone[i], &QLineEdit::textEdited, this, [this] { AnyChange(); });
    }
    eMail = LineEdit(PhoneAndWeb, "eMail", 0);
    ButtonRunEMail = Button(PhoneAndWeb, "ButtonRunEMail", QStringLiteral("@"));
    WebURL = LineEdit(PhoneAndWeb, "WebURL", 0);
    ButtonRunBrowser = Button(PhoneAndWeb, "ButtonRunBrowser", QStringLiteral("www"));
    grid->addWidget(new QLabel(QStringLiteral("eMail"), PhoneAndWeb), 3, 0);
    grid->addWidget(eMail, 3, 1);
    grid->addWidget(ButtonRunEMail, 3, 2);
    grid->addWidget(new QLabel(QStringLiteral("Web"), PhoneAndWeb), 4, 0);
    grid->addWidget(WebURL, 4, 1);
    grid->addWidget(ButtonRunBrowser, 4, 2);
    grid->setRowStretch(5, 1);
    connect(eMail, &QLineEdit::textEdited, this, [this] { AnyChange(); });
    connect(WebURL, &QLineEdit::textEdited, this, [this] { AnyChange(); });
    connect(ButtonRunEMail, &QToolButton::clicked, this, [this] { ButtonRunEMailClick(); });
    connect(ButtonRunBrowser, &QToolButton::clicked, this, [this] { ButtonRunBrowserClick(); });
  }

  SheetWitnesses = MakeListPage(Witnesses, "SheetWitnesses", 5509, WitnessButtons);
  SetTextTag(SheetWitnesses, TextAttendants);
  SheetSources = MakeListPage(SourceCits, "SheetSources", 5159, SourceButtons);
  SheetNotes = MakeListPage(Notes, "SheetNotes", 5209, NoteButtons);
  // The citation and note texts are measured against the list's width when they are filled in, so
  // a new width calls for a new fill. This must follow MakeListPage, which creates the lists.
  RefillOnWidthChange(SourceCits, [this] { FillSourceCits(); });
  RefillOnWidthChange(Notes, [this] { FillNotes(); });
  SheetMedia = MakeListPage(Documents, "SheetMedia", 0, MediumButtons);
  // The list buttons' hints (the text after each tag's number).
  const std::pair<std::array<QToolButton*, 3>*, std::array<int, 3>> listHints[] = {
      {&WitnessButtons, {29402, 29403, 29404}},
      {&SourceButtons, {29405, 29406, 29407}},
      {&NoteButtons, {3270, 29408, 29409}},
      {&MediumButtons, {3280, 3281, 3282}}};
  for (const auto& [buttons, tags] : listHints) {
    for (std::size_t i = 0; i < 3; ++i) SetTextTag((*buttons)[i], tags[i]);
  }
  PageControl->addTab(SheetDates, QStringLiteral("Data"));
  PageControl->addTab(PhoneAndWeb, QStringLiteral("Fon + Web"));
  PageControl->addTab(SheetWitnesses, QStringLiteral("Attendants"));
  PageControl->addTab(SheetSources, AnsiToQString(LangText(5150)));
  PageControl->addTab(SheetNotes, AnsiToQString(LangText(5200)));
  PageControl->addTab(SheetMedia, AnsiToQString(LangText(5300)));
  // Hidden until EventCodeChange finds a code whose layout has this page.
  PageControl->setTabVisible(PagePhoneAndWeb, false);

  OK = new QPushButton(this);
  OK->setObjectName(QStringLiteral("OK"));
  SetTextTag(OK, EditEventTextOK);
  OK->setText(QStringLiteral("&OK"));
  OK->setDefault(true);
  ButtonGotoPerson = new QPushButton(this);
  ButtonGotoPerson->setObjectName(QStringLiteral("ButtonGotoPerson"));
  SetTextTag(ButtonGotoPerson, TextGotoPerson);
  ButtonGotoPerson->setIcon(MenuImage(11));
  SizeGrip1 = new TSizeGrip(this);
  SizeGrip1->setObjectName(QStringLiteral("SizeGrip1"));

  // FormCreate: the temple list, an empty item first.
  LDSTemple->addItem(QString());
  {
    // Works on a copy, so sorting by name does not reorder the shared list; the built-in temples
    // stand in when no list is loaded. Each item carries its temple code as data, which
    // SelectTemple searches. The empty item added before stays at index 0 and stands for no
    // temple.
    std::vector<TLDSTemple> temples;
    if (const TLDSTempleList* list = LDSTemples()) {
      temples = *list;
    } else {
      const auto builtIn = BuiltInLDSTemples();
      temples.assign(builtIn.begin(), builtIn.end());
    }
    std::sort(temples.begin(), temples.end(),
              [](const TLDSTemple& a, const TLDSTemple& b) { return CurrentLocale().CompareText(a.name, b.name, true) < 0; });
    for (const TLDSTemple& temple : temples) LDSTemple->addItem(AnsiToQString(temple.name), AnsiToQString(temple.code));
  }
  setMinimumSize(420, 380);

  connect(OK, &QPushButton::clicked, this, [this] { OKClick(); });
  connect(ButtonGotoPerson, &QPushButton::clicked, this, [this] { ButtonGotoPersonClick(); });
  // currentIndexChanged, toggled and textChanged also fire when the program sets a value, unlike
  // textEdited. These connections therefore test busy_, or filling the fields would look like
  // edits by the user.
  connect(EventCode, &QComboBox::currentIndexChanged, this, [this] {
    if (!busy_) EventCodeChange();
  });
  connect(EventType, &QLineEdit::textEdited, this, [this] {
    EvTypeBuildItems();
    EventCodeChange();
  });
  connect(Location, &QLineEdit::textEdited, this, [this] {
    LocationBuildItems();
    AnyChange();
  });
  connect(Date, &QLineEdit::textEdited, this, [this] { AnyChange(); });
  connect(Agency, &QLineEdit::textEdited, this, [this] { AnyChange(); });
  connect(Cause, &QLineEdit::textEdited, this, [this] { AnyChange(); });
  connect(Address, &QPlainTextEdit::textChanged, this, [this] {
    if (!busy_) AnyChange();
  });
  connect(Confidential, &QCheckBox::toggled, this, [this] {
    if (!busy_) AnyChange();
  });
  connect(LDSTemple, &QComboBox::currentIndexChanged, this, [this] {
    if (!busy_) AnyChange();
  });
  connect(DateEditButton, &QToolButton::clicked, this, [this] { EditorClick(); });
  connect(PageControl, &QTabWidget::currentChanged, this, [this] { FormResize(); });
  // These three fields have work to do when they are left; eventFilter turns their focus loss into
  // DateExit, LocationExit and AgencyExit.
  for (QWidget* field : {static_cast<QWidget*>(Date), static_cast<QWidget*>(Location), static_cast<QWidget*>(Agency)})
    field->installEventFilter(this);
  ConnectLinkHandlers();
}

TEditEventForm::~TEditEventForm() {
  // An editor that was replaced is destroyed later, when the slot may already hold its successor.
  // Without the comparison the old window would clear the new one's entry.
  if (EditorSlot() == this) EditorSlot() = nullptr;
}

// Creates the list and returns it through the reference, with its three buttons in listButtons
// from top to bottom. The buttons start disabled. A nonzero emptyText is kept as a property of the
// list, from which PostLanguageChange reads the text number for an empty list.
QWidget* TEditEventForm::MakeListPage(QListWidget*& list, const char* name, int emptyText,
                                     std::array<QToolButton*, 3>& listButtons) {
  auto* page = new QWidget;
  page->setObjectName(QLatin1String(name));
  list = new TKorpListBox(page);
  list->setObjectName(QLatin1String(name) + QStringLiteral("List"));
  if (emptyText) list->setProperty("emptyText", emptyText);
  auto* buttons = new QVBoxLayout;
  for (int i = 0; i < 3; ++i) {
    auto* button = new QToolButton(page);
    button->setEnabled(false);
    buttons->addWidget(button);
    listButtons[static_cast<std::size_t>(i)] = button;
  }
  buttons->addStretch(1);
  auto* layout = new QHBoxLayout(page);
  layout->addWidget(list, 1);
  layout->addLayout(buttons);
  return page;
}

// The owner is cast to its concrete class before it becomes a void pointer, because a base class
// part may have another address than the whole object. PersonWindowOfOwner compares these bare
// addresses, so both sides must come from the same class. Without an owner the result is null.
const void* TEditEventForm::ShownRecord() const {
  if (auto* individual = dynamic_cast<TIndividual*>(owner_)) return individual;
  if (auto* family = dynamic_cast<TFamily*>(owner_)) return family;
  return owner_;
}

bool TEditEventForm::FamilyOwner() const { return dynamic_cast<TFamily*>(owner_) != nullptr; }

// Expects a request that names an event, either its own newEvent or a pointer to an existing one;
// OpenEventEditorWindow checks this, and event_ is used here without a test. A new event stays
// owned by newEvent_, while event_ is a plain pointer to whichever event is edited.
void TEditEventForm::Open(TEventEditorRequest request) {
  newEvent_ = std::move(request.newEvent);
  event_ = newEvent_ ? newEvent_.get() : request.event;
  owner_ = request.owner;
  ownerCaption_ = request.ownerCaption;
  accentColour_ = request.accentColour;
  codeChangeable_ = request.codeChangeable;
  code_ = event_->kind;
  filled_ = false;
  busy_ = true;
  // Translating runs both language messages; nothing is stored before the fields are filled.
  TranslateForm(this);
  EventCode->setEnabled(codeChangeable_);
  EventType->setText(AnsiToQString(event_->description));
  typeText_ = event_->description;
  // The code list was built under busy_, so no change handler has run yet. EventCodeChange is
  // called by hand once the type text is in its field, because it reads that field for the window
  // title.
  busy_ = false;
  EventCodeChange();
  busy_ = true;
  ButtonGotoPerson->setVisible(dynamic_cast<TIndividual*>(owner_) != nullptr);

  // From here to the end of the fill busy_ holds back AnyChange, which would otherwise run on
  // half-filled fields as the check box, the temple list and the address change.
  const TEventEditorValues values = ReadEventEditorValues(*event_, FamilyOwner());
  Date->setText(AnsiToQString(values.dateText));
  Confidential->setChecked(values.confidential);
  for (int i = 0; i < 3; ++i) Phone[i]->setText(AnsiToQString(values.phones[static_cast<std::size_t>(i)]));
  eMail->setText(AnsiToQString(values.email));
  WebURL->setText(AnsiToQString(values.web));
  Location->setText(AnsiToQString(values.place));
  Agency->setText(AnsiToQString(values.agency));
  Cause->setText(AnsiToQString(values.cause));
  QStringList lines;
  for (const AnsiString& line : values.addressLines) lines << AnsiToQString(line);
  Address->setPlainText(lines.join(QLatin1Char('\n')));
  SelectTemple(values.templeCode);
  ageKinds_[0] = values.ageKind1;
  ageKinds_[1] = values.ageKind2;
  for (int part = 0; part < 3; ++part) {
    AgeRows[0].fields[part]->setText(AnsiToQString(values.age1[static_cast<std::size_t>(part)]));
    AgeRows[1].fields[part]->setText(AnsiToQString(values.age2[static_cast<std::size_t>(part)]));
  }
  busy_ = false;
  filled_ = true;
  // Run for its effect on labels and buttons. It also sets changed_, so the flag is cleared after
  // the call, not before.
  AnyChange();
  changed_ = false;
  FillWitnesses();
  FillSourceCits();
  FillNotes();
  FillMedia();
  ShowFieldStarts(this);
  show();
}

// An added item has text but no data, which is how CollectValues recognises it and takes the code
// from the text instead. The lookup goes by item data, so a temple's displayed name does not
// matter.
void TEditEventForm::SelectTemple(const AnsiString& code) {
  if (code.empty()) {
    LDSTemple->setCurrentIndex(0);
    return;
  }
  const int found = LDSTemple->findData(AnsiToQString(code));
  if (found >= 0) {
    LDSTemple->setCurrentIndex(found);
    return;
  }
  // A code the temple list does not know stays as its own item and is stored back as it is.
  LDSTemple->addItem(AnsiToQString(code));
  LDSTemple->setCurrentIndex(LDSTemple->count() - 1);
}

// Clearing and refilling the combo box changes its current index, since the first item added
// becomes current. Without busy_ that would run EventCodeChange and replace code_ with the first
// entry. The earlier value of busy_ is restored because Open calls this, through TranslateForm,
// with the flag already set.
void TEditEventForm::BuildCodeList() {
  const bool wasBusy = busy_;
  busy_ = true;
  const TSetupForm* setup = SetupForm();
  EventCode->clear();
  for (const TEventCodeEntry& entry : EventEditorCodes(FamilyOwner(), setup && setup->Settings.LDSSupport, code_))
    EventCode->addItem(AnsiToQString(entry.text), entry.code);
  // A code missing from the list gives -1 and leaves nothing selected; EventCodeChange then keeps
  // code_ as it is.
  const int found = EventCode->findData(code_);
  EventCode->setCurrentIndex(found);
  busy_ = wasBusy;
  if (found >= 0 && !busy_) EventCodeChange();
}

// Takes over the selected code and the typed type text, then shows or hides pages and fields by
// the layout of that code. It can run with nothing selected. Hidden fields keep their contents,
// and CollectValues still reads them.
void TEditEventForm::EventCodeChange() {
  if (EventCode->currentIndex() >= 0) code_ = EventCode->currentData().toInt();
  typeText_ = QStringToAnsi(EventType->text());
  const TEventEditorLayout layout = EventEditorLayout(code_, FamilyOwner());
  const int active = PageControl->currentIndex();
  PageControl->setUpdatesEnabled(false);
  PageControl->setTabVisible(PagePhoneAndWeb, layout.phoneAndWeb);
  PageControl->setTabVisible(PageMedia, layout.mediaPage);
  PageControl->setCurrentIndex(active);
  PageControl->setUpdatesEnabled(true);

  EventType->setVisible(layout.typeText);
  for (int row = 0; row < 2; ++row) {
    const bool visible = row == 0 ? layout.ageRow1 : layout.ageRow2;
    TAgeRow& age = AgeRows[row];
    for (QWidget* widget : {static_cast<QWidget*>(age.label), static_cast<QWidget*>(age.dateToAge),
                            static_cast<QWidget*>(age.ageToDate)})
      widget->setVisible(visible);
    for (int part = 0; part < 3; ++part) {
      age.fields[part]->setVisible(visible);
      age.letters[part]->setVisible(visible);
    }
  }
  LDSTemple->setVisible(layout.temple);
  LDSTempleLabel->setVisible(layout.temple);
  Agency->setVisible(layout.agency);
  AgencyLabel->setVisible(layout.agency);
  Cause->setVisible(layout.cause);
  CauseLabel->setVisible(layout.cause);
  Address->setVisible(layout.address);
  AddressLabel->setVisible(layout.address);
  setWindowTitle(AnsiToQString(EventEditorCaption(code_, typeText_, ownerCaption_)));
  // Must follow the visibility changes above, because the layout leaves out the rows of hidden
  // fields.
  LayoutDatesSheet();
  FillWitnesses();
  AnyChange();
  PageControl->setCurrentIndex(PageDates);
}

// Places the fields from top to bottom, moving top on by Pitch for each visible row so that hidden
// rows leave no gap. The sheet counts as at least 300 by 300, which keeps the sums sensible before
// the window has its real size.
void TEditEventForm::LayoutDatesSheet() {
  const int width = std::max(SheetDates->width(), 300);
  const int height = std::max(SheetDates->height(), 300);
  const QFontMetrics metrics(font());
  int labelWidth = 0;
  for (QLabel* label : {DateLabel, AgeRows[0].label, AgeRows[1].label, LDSTempleLabel, LocationLabel, AgencyLabel,
                        CauseLabel, AddressLabel})
    labelWidth = std::max(labelWidth, metrics.horizontalAdvance(label->text()) + 6);
  // The widest label sets the column for all of them, but at most half the sheet, so that long
  // translations leave room for the fields.
  labelWidth = std::min(labelWidth, width / 2);
  const int fieldLeft = Margin + labelWidth;
  const int buttonWidth = RowHeight;
  // Keeps room for a button to the right of the field. With a sheet 430 wide and labels of 100,
  // fieldLeft is 110 and the field is 430 - 110 - 10 - 23 - 5 = 282 wide; the button then runs
  // from 397 to 420, 10 short of the edge.
  const int fieldWidth = std::max(60, width - fieldLeft - Margin - buttonWidth - 5);
  // Unless level is set, the label starts 3 pixels lower and is 3 shorter, so it ends level with
  // its field: at top 41 the label covers 44 to 64 and the field 41 to 64.
  auto place = [&](QLabel* label, QWidget* field, int top, bool level) {
    field->setGeometry(fieldLeft, top, fieldWidth, RowHeight);
    if (label) label->setGeometry(Margin, top + (level ? 0 : 3), labelWidth - 4, level ? RowHeight : RowHeight - 3);
  };
  int top = Margin;
  // isVisibleTo asks whether the field would show if its sheet did. isVisible would be false for
  // every field while the window is still closed or another tab is in front, and the rows would
  // collapse.
  if (EventType->isVisibleTo(SheetDates)) {
    EventCode->setGeometry(Margin, top, labelWidth - 4, RowHeight);
    EventType->setGeometry(fieldLeft, top, fieldWidth, RowHeight);
  } else {
    EventCode->setGeometry(Margin, top, fieldLeft - Margin + fieldWidth, RowHeight);
  }
  top += Pitch + 4;
  place(DateLabel, Date, top, false);
  DateEditButton->setGeometry(fieldLeft + fieldWidth + 5, top, buttonWidth, RowHeight);
  for (TAgeRow& age : AgeRows) {
    if (!age.label->isVisibleTo(SheetDates)) continue;
    top += Pitch;
    age.label->setGeometry(Margin, top, labelWidth - 4, RowHeight);
    // Each part takes 60 pixels: 40 for the field, 2 of gap, 16 for the letter and 2 more. From a
    // fieldLeft of 110 the fields stand at 110, 170 and 230, and the two buttons at 294 and 321.
    int left = fieldLeft;
    for (int part = 0; part < 3; ++part) {
      age.fields[part]->setGeometry(left, top, AgeFieldWidth, RowHeight);
      left += AgeFieldWidth + 2;
      age.letters[part]->setGeometry(left, top, 16, RowHeight);
      left += 18;
    }
    age.dateToAge->setGeometry(left + 4, top, buttonWidth, RowHeight);
    age.ageToDate->setGeometry(left + 8 + buttonWidth, top, buttonWidth, RowHeight);
  }
  if (LDSTemple->isVisibleTo(SheetDates)) {
    top += Pitch;
    place(LDSTempleLabel, LDSTemple, top, false);
  }
  top += Pitch;
  place(LocationLabel, Location, top, false);
  ButtonEditLocation->setGeometry(fieldLeft + fieldWidth + 5, top, buttonWidth, RowHeight);
  if (Agency->isVisibleTo(SheetDates)) {
    top += Pitch;
    place(AgencyLabel, Agency, top, false);
  }
  if (Cause->isVisibleTo(SheetDates)) {
    top += Pitch;
    place(CauseLabel, Cause, top, true);
  }
  // The check box is fixed to the bottom and the address fills what is left above it, but at least
  // one row. With a sheet height of 350 it stands at 324, so an address starting at 200 is 324 - 3
  // - 200 = 121 high.
  const int confidentialTop = height - 3 - RowHeight;
  Confidential->setGeometry(fieldLeft, confidentialTop, fieldWidth, RowHeight);
  if (Address->isVisibleTo(SheetDates)) {
    top += Pitch;
    Address->setGeometry(fieldLeft, top, fieldWidth, std::max(RowHeight, confidentialTop - 3 - top));
    AddressLabel->setGeometry(Margin, top + 3, labelWidth - 4, RowHeight - 3);
  }
}

// Splits the window into the tabs, a caption strip 28 wide at the right and a button row 40 high
// at the bottom: 470 by 440 gives tabs of 442 by 400. The dates sheet is laid out last because its
// size follows from the tabs.
void TEditEventForm::FormResize() {
  const int clientWidth = width(), clientHeight = height();
  PageControl->setGeometry(0, 0, clientWidth - 28, clientHeight - 40);
  Panel1Label->setGeometry(clientWidth - 28, 0, 28, clientHeight - 40);
  const QSize grip = SizeGrip1->sizeHint();
  SizeGrip1->setGeometry(clientWidth - grip.width(), clientHeight - grip.height(), grip.width(), grip.height());
  const QSize okSize = OK->sizeHint().expandedTo(QSize(75, 25));
  OK->setGeometry(clientWidth - grip.width() - 5 - okSize.width(), clientHeight - 33, okSize.width(), okSize.height());
  const QSize gotoSize = ButtonGotoPerson->sizeHint();
  ButtonGotoPerson->setGeometry(8, clientHeight - 33, gotoSize.width(), okSize.height());
  LayoutDatesSheet();
}

void TEditEventForm::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  FormResize();
}

void TEditEventForm::showEvent(QShowEvent* event) {
  ApplyInterfaceFont(this);
  // The size is restored on the first showing, not on later ones, so a window that is hidden and
  // shown again keeps the size the user gave it. The default size comes first; after
  // RestoreWindowDimension it would overwrite the stored one.
  if (!property("placed").toBool()) {
    setProperty("placed", true);
    resize(470, 440);
    RestoreWindowDimension("Event", this);
  }
  QWidget::showEvent(event);
  FormResize();
}

// Storing comes first, while event_ and owner_ still point to their objects. If StoreEvent passed
// a new event on to its owner, newEvent_ no longer holds it and the reset further down does not
// touch it.
void TEditEventForm::closeEvent(QCloseEvent* event) {
  StoreEvent();
  StoreWindowDimension("Event", this);
  LeaveOwnerWhenStillEmpty();
  // An empty new event never joined its owner: it goes while the tree it points into is there.
  newEvent_.reset();
  filled_ = false;
  // The window object can outlive this call until Qt deletes it. With event_ null, a late DateExit
  // or LocationExit returns at once instead of writing to an event that may be gone.
  event_ = nullptr;
  owner_ = nullptr;
  if (EditorSlot() == this) EditorSlot() = nullptr;
  event->accept();
}

// An address left in a hidden phone and web page does not enable its button.
void TEditEventForm::UpdateButtons() {
  const bool phoneTab = PageControl->isTabVisible(PagePhoneAndWeb);
  ButtonRunEMail->setEnabled(eMail->text().contains(QLatin1Char('@')) && phoneTab);
  ButtonRunBrowser->setEnabled(!WebURL->text().isEmpty() && phoneTab);
}

// The common step after an edit: it picks the age labels for the owner and kind, updates the
// buttons and sets changed_. It stores nothing.
void TEditEventForm::AnyChange() {
  if (busy_) return;
  const bool family = FamilyOwner();
  AgeRows[0].label->setText(AnsiToQString(LangText(AgeLabelTextNumber(family, 1, ageKinds_[0]))));
  AgeRows[1].label->setText(AnsiToQString(LangText(AgeLabelTextNumber(family, 2, ageKinds_[1]))));
  // Kinds 0 to 2 (exact, more, less) go with numbers, while 3 to 5 (child, infant, stillborn)
  // stand alone, so the number fields of the first row are locked for them. Their contents are
  // kept.
  const bool numbers = ageKinds_[0] < 3;
  for (int part = 0; part < 3; ++part) {
    AgeRows[0].fields[part]->setEnabled(numbers);
    AgeRows[0].letters[part]->setEnabled(numbers);
  }
  UpdateButtons();
  changed_ = true;
  UpdateAgeButtons();
}

// Row is 1 or 2; other values would index outside AgeRows.
std::array<AnsiString, 3> TEditEventForm::AgeFields(int row) const {
  const TAgeRow& age = AgeRows[row - 1];
  return {QStringToAnsi(age.fields[0]->text()), QStringToAnsi(age.fields[1]->text()),
          QStringToAnsi(age.fields[2]->text())};
}

// A button is enabled when its conversion has what it needs. Date to age needs a birth date and a
// date text that give an age, which is tried here and thrown away; age to date needs a filled age
// field and a birth date that is not empty. Without a birth date both are off.
void TEditEventForm::UpdateAgeButtons() {
  for (int row = 1; row <= 2; ++row) {
    TAgeRow& age = AgeRows[row - 1];
    const TDate* birth = AgeRowBirthDate(owner_, row);
    TAge value;
    age.dateToAge->setEnabled(birth && AgeFromBirthToDateText(*birth, QStringToAnsi(Date->text()), value));
    age.ageToDate->setEnabled(birth && AgeFieldsGiven(AgeFields(row)) && !FormatGedcomDate(*birth).empty());
  }
}

// Replaces the three age fields with the time from birth to the typed date. If either date cannot
// be used, the fields stay as they were. The age kind is not changed.
void TEditEventForm::DateToAgeClick(int row) {
  const TDate* birth = AgeRowBirthDate(owner_, row);
  if (!birth) return;
  TAge age;
  if (!AgeFromBirthToDateText(*birth, QStringToAnsi(Date->text()), age)) return;
  TAgeRow& fields = AgeRows[row - 1];
  fields.fields[0]->setText(QString::number(age.years));
  fields.fields[1]->setText(QString::number(age.months));
  fields.fields[2]->setText(QString::number(age.days));
  AnyChange();
}

// The reverse of DateToAgeClick: adds the typed age to the birth date. An empty result leaves the
// date field alone.
void TEditEventForm::AgeToDateClick(int row) {
  const TDate* birth = AgeRowBirthDate(owner_, row);
  if (!birth) return;
  const AnsiString text = CalculatedDateText(*birth, AgeFields(row));
  if (text.empty()) return;
  Date->setText(AnsiToQString(text));
  AnyChange();
}

void TEditEventForm::SetAgeKind(int row, int kind) {
  ageKinds_[row == 2 ? 1 : 0] = kind;
  AnyChange();
}

// Builds the menu anew each time, since its texts depend on the language, the row and the owner.
// The previous menu is deleted here, so a menu returned earlier must not be used after the next
// call.
QMenu* TEditEventForm::AgeKindMenu(int row) {
  delete ageMenu_;
  ageMenu_ = new QMenu(this);
  ageMenuRow_ = row;
  const bool family = FamilyOwner();
  const int base = AgeMenuTextBase(family, row);
  const char* const names[6] = {"AgeRelExact", "AgeRelMore", "AgeRelLess", "AgeRelChild", "AgeRelInfant", "AgeRelStillborn"};
  // The kind number is also the offset of its text from base. All six actions are created and
  // unsuitable ones hidden, so number, text and object name stay in step.
  for (int kind = 0; kind < 6; ++kind) {
    QAction* action = ageMenu_->addAction(AnsiToQString(LangText(base + kind)));
    action->setObjectName(QLatin1String(names[kind]));
    // Families get kinds 0 to 2. For a person kinds 3 and 4 are added, and kind 5 in a death event
    // alone.
    bool visible = kind < 3 || !family;
    if (kind == 5) visible = visible && code_ == EventDeath;
    action->setVisible(visible);
    connect(action, &QAction::triggered, this, [this, row, kind] { SetAgeKind(row, kind); });
  }
  return ageMenu_;
}

// Fills the completer's list for the text typed so far. The list pops up if there is something to
// offer and the field has the focus, so a call from elsewhere does not open it.
void TEditEventForm::EvTypeBuildItems() {
  QStringList texts;
  for (const AnsiString& text : SuggestEventTypeTexts(code_, owner_, QStringToAnsi(EventType->text())))
    texts << AnsiToQString(text);
  typeSuggestions_->setStringList(texts);
  if (!texts.isEmpty() && EventType->hasFocus()) typeCompleter_->complete();
}

QStringList TEditEventForm::OfferedTypeTexts() const { return typeSuggestions_->stringList(); }

void TEditEventForm::LocationBuildItems() {
  QStringList texts;
  // The place search is an entry point that may not be set; the list is then emptied, and no
  // suggestions remain from an earlier text.
  if (const auto& suggest = EventEntryPoints().SuggestPlaceNames) {
    for (const AnsiString& text : suggest(QStringToAnsi(Location->text()))) texts << AnsiToQString(text);
  }
  placeSuggestions_->setStringList(texts);
  if (!texts.isEmpty() && Location->hasFocus()) placeCompleter_->complete();
}

// Brings a typed date into display form, or opens the date dialog when it cannot be read.
// Cancelling the dialog clears the field and puts the focus back in it. The event itself is not
// changed here. inDateExit_ stops a second run when the dialog or the focus change makes the field
// lose the focus again.
void TEditEventForm::DateExit() {
  if (inDateExit_ || !event_) return;
  const AnsiString text = QStringToAnsi(Date->text());
  // An unchanged field (a Hebrew date or a phrase shown as the event has it) stays as it is.
  if (text == FormatDisplayDate(event_->date)) {
    UpdateAgeButtons();
    return;
  }
  inDateExit_ = true;
  // Parses into a temporary date, so a failed attempt cannot damage the event's own date.
  TDate date = TDate::Temporary();
  if (ParseDateInput(date, text)) {
    Date->setText(AnsiToQString(FormatDisplayDate(date)));
  } else {
    AnsiString result;
    if (EditDateDialog(FormatDisplayDate(date), result) == 1) {
      Date->setText(AnsiToQString(result));
    } else {
      Date->clear();
      Date->setFocus(Qt::OtherFocusReason);
    }
  }
  inDateExit_ = false;
  UpdateAgeButtons();
}

// Shares inDateExit_ with DateExit, so that losing the focus to this dialog does not start a
// second one. Answers other than 1 leave the field as it was.
void TEditEventForm::EditorClick() {
  if (inDateExit_) return;
  inDateExit_ = true;
  AnsiString result;
  const int answer = EditDateDialog(QStringToAnsi(Date->text()), result);
  inDateExit_ = false;
  if (answer != 1) return;
  Date->setText(AnsiToQString(result));
  AnyChange();
}

// Returns the person window if it shows this event's owner or, for a family event, the husband or
// the wife; otherwise null. StoreEvent uses it to refresh that window when it is affected.
IProgramWindow* TEditEventForm::PersonWindowOfOwner() const {
  IProgramWindow* person = Windows().Window(TSingleWindow::PersonWindow);
  if (!person || !owner_) return nullptr;
  const void* shown = person->ShownRecord();
  // Needed before the comparisons below: a window that shows nobody would otherwise match a family
  // whose husband or wife is null.
  if (!shown) return nullptr;
  if (shown == ShownRecord()) return person;
  if (const auto* family = dynamic_cast<const TFamily*>(owner_)) {
    if (shown == family->husband || shown == family->wife) return person;
  }
  return nullptr;
}

// Writes the place into the event at once, without waiting for the window to close, so that the
// places and person windows can show it. An unchanged place returns early and does not mark the
// tree as modified.
void TEditEventForm::LocationExit() {
  if (!event_ || !filled_) return;
  const AnsiString place = QStringToAnsi(Location->text());
  if (place == event_->place) return;
  event_->place = place;
  MarkTreeModified();
  if (IProgramWindow* places = Windows().Window(TSingleWindow::PlacesWindow)) places->RefreshAll();
  if (IProgramWindow* person = Windows().Window(TSingleWindow::PersonWindow)) {
    // Edits waiting in the person window are stored before its fields are refreshed, or the
    // refresh could overwrite them.
    person->StorePendingEdits();
    person->RefreshAll();
  }
}

void TEditEventForm::AgencyExit() {
  if (filled_) MarkTreeModified();
}

// Reads all fields into one value set and leaves the event alone. The count is added to *replaced,
// which the caller must set to 0 first; a null pointer means no counting.
TEventEditorValues TEditEventForm::CollectValues(std::size_t* replaced) const {
  // Model text is Windows-1252: a character it lacks is stored as "?", and counted.
  auto QStringToAnsi = [replaced](const QString& text) {
    std::size_t count = 0;
    AnsiString converted = ::QStringToAnsi(text, &count);
    if (replaced) *replaced += count;
    return converted;
  };
  TEventEditorValues values;
  values.code = code_;
  values.typeText = QStringToAnsi(EventType->text());
  values.dateText = QStringToAnsi(Date->text());
  values.ageKind1 = ageKinds_[0];
  values.ageKind2 = ageKinds_[1];
  values.age1 = AgeFields(1);
  values.age2 = AgeFields(2);
  // AgeFields converts with the global function, which counts nothing here. This second pass drops
  // its results and is there for the count alone.
  for (const TAgeRow& age : AgeRows)
    for (const QLineEdit* field : age.fields) QStringToAnsi(field->text());
  values.place = QStringToAnsi(Location->text());
  values.agency = QStringToAnsi(Agency->text());
  values.cause = QStringToAnsi(Cause->text());
  values.hasTemple = LDSTemple->currentIndex() > 0;
  if (values.hasTemple) {
    const QVariant code = LDSTemple->currentData();
    // A temple from the list gives its code as data; an item added by SelectTemple has none, and
    // its text is the code.
    values.templeCode = QStringToAnsi(code.isValid() ? code.toString() : LDSTemple->currentText());
  }
  const QString address = Address->toPlainText();
  // Splitting an empty text would give one empty line, so an empty address is left without lines.
  // Blank lines between others are kept: "A", a blank and "B" give three entries.
  if (!address.isEmpty()) {
    for (const QString& line : address.split(QLatin1Char('\n'))) values.addressLines.push_back(QStringToAnsi(line));
  }
  for (std::size_t i = 0; i < 3; ++i) values.phones[i] = QStringToAnsi(Phone[i]->text());
  values.email = QStringToAnsi(eMail->text());
  values.web = QStringToAnsi(WebURL->text());
  values.confidential = Confidential->isChecked();
  return values;
}

// Writes the fields into the event, then lets a new event join its owner and refreshes the windows
// that show it. It returns at once if the fields have not been filled, since empty fields would
// then overwrite the event.
void TEditEventForm::StoreEvent() {
  if (!filled_ || !event_) return;
  IProgramWindow* person = PersonWindowOfOwner();
  // The person window stores its own open edits first, because it is refreshed at the end.
  if (person) person->StorePendingEdits();
  std::size_t replaced = 0;
  StoreEventEditorValues(*event_, CollectValues(&replaced), FamilyOwner());
  // Converting to Windows-1252 and back puts the "?" into the fields, so a later store finds
  // nothing more to replace.
  if (replaced > 0) {
    // The fields show what was stored, so the warning comes once.
    for (QLineEdit* field : findChildren<QLineEdit*>()) field->setText(AnsiToQString(::QStringToAnsi(field->text())));
    Address->setPlainText(AnsiToQString(::QStringToAnsi(Address->toPlainText())));
    ShowWarning(AnsiToQString(LangText(TextCharactersReplaced)));
  }
  // An event without content does not join its owner. Otherwise ownership passes to the owner's
  // event list, while event_ goes on as a plain pointer. An owner that is neither a person nor a
  // family has no list here, and the event stays with the editor.
  if (newEvent_ && !newEvent_->IsEmpty() && owner_) {
    TEvents* events = nullptr;
    if (auto* individual = dynamic_cast<TIndividual*>(owner_)) events = &individual->events;
    if (auto* family = dynamic_cast<TFamily*>(owner_)) events = &family->events;
    if (events) {
      events->Add(std::move(newEvent_));
      MarkTreeModified();
      if (IProgramWindow* places = Windows().Window(TSingleWindow::PlacesWindow)) places->RefreshAll();
      if (IProgramWindow* notes = Windows().Window(TSingleWindow::NotesWindow)) notes->RefreshNotes();
      if (IProgramWindow* media = Windows().Window(TSingleWindow::MediaWindow)) media->RefreshMedia();
    }
  }
  // Comes last, so that the person window already finds a newly added event.
  if (person) person->RefreshAll();
}

// Follows a renamed place. A field whose text differs from the old name, for instance because the
// user is typing in it, is left alone.
void TEditEventForm::ReplaceLocationText(const AnsiString& oldText, const AnsiString& newText) {
  if (QStringToAnsi(Location->text()) == oldText) Location->setText(AnsiToQString(newText));
}

// Each item holds a plain pointer to its witness record, so the list must be filled again after
// records are added or removed. ConnectEventEditor offers this function to other windows for that
// purpose. Without an event the list is just emptied.
void TEditEventForm::FillWitnesses() {
  Witnesses->clear();
  if (event_ && event_->Witnesses()) {
    for (TWitnessRecord* record : *event_->Witnesses()) {
      auto* item = AddListItem(Witnesses, AnsiToQString(WitnessItemText(*record)));
      item->setData(Qt::UserRole, QVariant::fromValue(static_cast<void*>(record)));
    }
  }
  Witnesses->sortItems();
  if (Witnesses->count()) Witnesses->setCurrentRow(0);
  SetPageMark(PageControl, PageWitnesses, Witnesses->count() > 0, MenuImage(52));
  UpdateLinkButtons();
}

// The list's current width and font decide how the texts are fitted, which is why a width change
// runs this again. The items point to the citations without owning them.
void TEditEventForm::FillSourceCits() {
  SourceCits->clear();
  if (event_) {
    const QFontMetrics metrics(SourceCits->font());
    // Captures metrics by reference, so the function must not be kept beyond this block.
    const TTextWidth measure = [&metrics](AnsiView text) { return metrics.horizontalAdvance(AnsiToQString(text)); };
    for (const auto& item : event_->FillCitationsList({}, SourceCits->viewport()->width(), measure)) {
      auto* entry = AddListItem(SourceCits, AnsiToQString(item.text));
      entry->setData(Qt::UserRole, QVariant::fromValue(static_cast<void*>(item.ref.citation)));
    }
  }
  SetPageMark(PageControl, PageSources, SourceCits->count() > 0, MenuImage(51));
  UpdateLinkButtons();
}

// Works like FillSourceCits, but also selects the first note.
void TEditEventForm::FillNotes() {
  Notes->clear();
  if (event_) {
    const QFontMetrics metrics(Notes->font());
    const TTextWidth measure = [&metrics](AnsiView text) { return metrics.horizontalAdvance(AnsiToQString(text)); };
    for (const auto& item : event_->FillNotesList({}, Notes->viewport()->width(), measure)) {
      auto* entry = AddListItem(Notes, AnsiToQString(item.text));
      entry->setData(Qt::UserRole, QVariant::fromValue(static_cast<void*>(item.ref.note)));
    }
  }
  if (Notes->count()) Notes->setCurrentRow(0);
  SetPageMark(PageControl, PageNotes, Notes->count() > 0, MenuImage(49));
  UpdateLinkButtons();
}

// Media texts are not measured against the width, so this list needs no refill when the window is
// resized.
void TEditEventForm::FillMedia() {
  Documents->clear();
  if (event_) {
    for (const auto& item : event_->FillMediaList({})) {
      auto* entry = AddListItem(Documents, AnsiToQString(item.text));
      SetItemMedium(entry, item.ref.medium, event_);
    }
    ShowMediaStyle();
  }
  UpdateLinkButtons();
  SetPageMark(PageControl, PageMedia, Documents->count() > 0, MenuImage(50));
}

// Does nothing for a family; Open hides the button in that case.
void TEditEventForm::ButtonGotoPersonClick() {
  auto* individual = dynamic_cast<TIndividual*>(owner_);
  if (!individual) return;
  if (const auto& open = PersonEntryPoints().OpenPersonWindow) open(individual);
}

void TEditEventForm::ButtonRunEMailClick() {
  // Text that gives no address ends here, before the cursor is changed. Override cursors are
  // stacked in Qt, so the set and restore calls below must stay paired.
  const QUrl address = MailAddressOfField(eMail->text());
  if (address.isEmpty()) return;
  QGuiApplication::setOverrideCursor(Qt::BusyCursor);
  OpenAddress(address.toString());
  QGuiApplication::restoreOverrideCursor();
}

void TEditEventForm::ButtonRunBrowserClick() {
  const QString address = WebAddressOfField(WebURL->text());
  if (address.isEmpty()) return;
  QGuiApplication::setOverrideCursor(Qt::BusyCursor);
  OpenAddress(address);
  QGuiApplication::restoreOverrideCursor();
}

// Runs while the old language is still active. A date typed but not yet stored is read into the
// event now, since its words belong to that language; PostLanguageChange then shows it again in
// the new one. The event's date can thus change before the window closes. During Open, filled_ is
// still false and nothing happens.
void TEditEventForm::PreLanguageChange() {
  if (!filled_ || !event_) return;
  const AnsiString text = QStringToAnsi(Date->text());
  if (text != FormatDisplayDate(event_->date)) {
    event_->date.noModify = false;
    event_->date.SetText(text);
  }
  EventCodeChange();
}

// Shows the date, code list, tab titles and empty-list texts in the new language. Open also
// reaches this through TranslateForm, before the fields are filled, and relies on it to build the
// code list for the first time.
void TEditEventForm::PostLanguageChange() {
  if (event_) {
    const bool wasBusy = busy_;
    busy_ = true;
    Date->setText(AnsiToQString(FormatDisplayDate(event_->date)));
    busy_ = wasBusy;
  }
  // The entries' texts depend on the language, so the list is rebuilt. Outside Open this also runs
  // EventCodeChange, which renews the window title.
  BuildCodeList();
  ApplyLooks();
  DateEditButton->setToolTip(TranslatedText(2921));
  // These pages have no text tag, unlike the dates and witnesses pages, so their titles are set by
  // hand.
  PageControl->setTabText(PageSources, AnsiToQString(LangText(5150)));
  PageControl->setTabText(PageNotes, AnsiToQString(LangText(5200)));
  PageControl->setTabText(PageMedia, AnsiToQString(LangText(5300)));
  PageControl->setTabText(PagePhoneAndWeb, QStringLiteral("Fon + Web"));
  RetranslatePopups();
  // The empty lists say so inside the list.
  for (QListWidget* list : {Witnesses, SourceCits, Notes}) {
    const int text = list->property("emptyText").toInt();
    if (auto* box = qobject_cast<TKorpListBox*>(list); box && text) box->SetNoItemsText(AnsiToQString(LangText(text)));
  }
  if (filled_) AnyChange();
}

// Colours the texts with the system's text colour if the settings ask for it, otherwise with the
// accent colour of the request: full strength for the caption strip, darker for the rest. Without
// a setup form the accent colour is used.
void TEditEventForm::ApplyLooks() {
  ApplyFrameColor(this, OwnWindowColour);
  const TSetupForm* setup = SetupForm();
  QPalette palette = this->palette();
  QPalette caption = Panel1Label->palette();
  if (setup && setup->UseWinColorFonts()) {
    const QColor text = QApplication::palette().color(QPalette::WindowText);
    caption.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::WindowText, text);
  } else {
    caption.setColor(QPalette::WindowText, FromWindowsColour(accentColour_));
    // Halves each channel. The mask removes the bit that the shift carries from one byte into the
    // next: 0xFF8040 becomes 0x7FC020 and then 0x7F4020.
    palette.setColor(QPalette::WindowText, FromWindowsColour((accentColour_ >> 1) & 0x7F7F7F));
  }
  setPalette(palette);
  Panel1Label->setPalette(caption);
  SetButtonImage(DateEditButton, 19);
  // The list buttons: the main window's add, edit and delete glyphs.
  if (TMainForm* main = MainForm()) {
    for (const auto* buttons : {&WitnessButtons, &SourceButtons, &NoteButtons, &MediumButtons}) {
      (*buttons)[0]->setIcon(main->Images().AddDummy);
      (*buttons)[1]->setIcon(main->Images().EditDummy);
      (*buttons)[2]->setIcon(main->Images().DeleteDummy);
    }
  }
  for (TAgeRow& age : AgeRows) {
    SetButtonImage(age.ageToDate, 129);
    SetButtonImage(age.dateToAge, 130);
  }
}

// Sees events before the watched widgets do. A focus loss is handled and still passed on, because
// the field needs it too; a press on an age label is consumed.
bool TEditEventForm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut) {
    // Leaving a field for another control of the window; the window losing the focus (to a
    // dialog it opened, another window, a pop-up) is no exit.
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
      if (watched == Date) DateExit();
      if (watched == Location) LocationExit();
      if (watched == Agency) AgencyExit();
    }
  } else if (event->type() == QEvent::MouseButtonPress) {
    for (int row = 1; row <= 2; ++row) {
      if (watched == AgeRows[row - 1].label) {
        QLabel* label = AgeRows[row - 1].label;
        // Opens the menu just below the label. popup returns at once, and the choice arrives later
        // through the action's signal, so the menu has to outlive this call; ageMenu_ keeps it.
        AgeKindMenu(row)->popup(label->mapToGlobal(QPoint(0, label->height())));
        return true;
      }
    }
  }
  return QWidget::eventFilter(watched, event);
}

// Opens the editor for the request and returns it, or null if the request names no event, in which
// case an open editor stays open. Ownership of a new event moves along with the request into Open.
TEditEventForm* OpenEventEditorWindow(TEventEditorRequest request) {
  TEvent* event = request.newEvent ? request.newEvent.get() : request.event;
  if (!event) return nullptr;
  if (TEditEventForm* open = EventEditor()) {
    // Closing stores the old editor's event before the new window reads its own. The window
    // already deletes itself on closing; the further deleteLater does no harm, because Qt deletes
    // the object once.
    open->close();
    open->hide();
    open->deleteLater();
  }
  auto* editor = new TEditEventForm;
  if (MainForm()) PrepareToolWindow(editor);
  else editor->setWindowFlag(Qt::Tool);
  // Entered after the old editor has closed, since its closeEvent empties the slot.
  EditorSlot() = editor;
  Windows().Set(TSingleWindow::EventEditor, editor);
  editor->Open(std::move(request));
  return editor;
}

// Fills the entry points through which other parts of the program reach the editor without knowing
// its class. The date dialog is connected here too, because DateExit and EditorClick depend on it.
void ConnectEventEditor() {
  ConnectDateDialog();
  TEventEntryPoints& entries = EventEntryPoints();
  entries.OpenEventEditor = [](TEventEditorRequest request) { OpenEventEditorWindow(std::move(request)); };
  // Closes the editor if it shows this very event; a null or different event leaves it open.
  // Closing writes the fields back, so the event must still exist when this is called.
  entries.CloseEventEditorOn = [](const TEvent* event) {
    TEditEventForm* editor = EventEditor();
    if (editor && event && editor->Event() == event) {
      editor->close();
      editor->hide();
      editor->deleteLater();
    }
  };
  entries.RefreshEventEditorWitnesses = [] {
    if (TEditEventForm* editor = EventEditor()) editor->FillWitnesses();
  };
}
