/*
 * Runs a modal window in which the user picks persons from a sorted, searchable list or creates a
 * new one, and hands the answer back as person pointers. Prepare must come before exec: it copies
 * the request and the last search into the form, and the first show event then arranges the window
 * and fills the list. Changes to the search fields go through one delayed timer to FillListBox,
 * which rebuilds candidates_. The list model works on that same vector, so it is detached before
 * the vector changes and attached again afterwards. The global Search carries the search terms
 * from one window to the next, while chosen_ holds first the preselection and in the end the
 * result.
 */
#include "persons/IndiNewOrSelect.h"

#include "app/Fonts.h"
#include "app/Main.h"
#include "app/Questions.h"
#include "app/SetupForm.h"
#include "app/controls/KorpSmartEdit.h"
#include "app/controls/SizeGrip.h"
#include "model/DateFormat.h"
#include "model/GEDCOMclasses.h"
#include "model/Language.h"
#include "model/TextRoutines.h"
#include "model/qt/AnsiQString.h"
#include "model/qt/TranslateForm.h"
#include "model/qt/WindowPlaces.h"
#include "persons/IndiNewOrSelect_List.h"
#include "persons/IndiNewOrSelect_Rules.h"
#include "persons/SearchOptions.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <unordered_map>

namespace {

// The window's own colour when the program does not use the system's ($BBGGRR).
constexpr std::uint32_t SelectionWindowColour = 0xD1B6AF;
// One place name serves the modes of the window alike. Only modes with a list store under it (see
// done), so a create-only window restores dimensions that a list window left.
constexpr char IndiNewOrSelectWindowPlaceName[] = "IndiSelect";
// The wait after the last change in a search field before the list is filled again. With keys at
// 0, 200 and 400 ms the timer restarts each time and the list is filled once, at about 900 ms.
constexpr int FillDelayMilliseconds = 500;

// Sets two palette roles because labels draw their text with WindowText while item views use Text.
// With only one of them set, either the labels or the list would keep the old colour.
void IndiNewOrSelectSetTextColour(QWidget* widget, const QColor& colour) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::WindowText, colour);
  palette.setColor(QPalette::Text, colour);
  widget->setPalette(palette);
}

// Halves each component by integer division, so the default caption colour (0, 128, 128) becomes
// the darker (0, 64, 64). An alpha value is not carried over; the result is opaque.
QColor Halved(const QColor& colour) { return QColor(colour.red() / 2, colour.green() / 2, colour.blue() / 2); }

// A field holding only blanks gives an empty string here and so counts as no search term.
QString TrimmedField(const QLineEdit* edit) { return edit->text().trimmed(); }

}  // namespace

// ---- Entry points -----------------------------------------------------------------------

void ConnectPersonSelection() { PersonEntryPoints().SelectOrCreateIndividuals = RunPersonSelection; }

// The form lives on the stack for the length of exec, so its answer is returned by value. The list
// holds plain pointers to persons; the form does not delete them when it goes.
std::vector<TIndividual*> RunPersonSelection(const TPersonSelectRequest& request) {
  QWidget* parent = request.parent ? request.parent : QApplication::activeWindow();
  TIndiNewOrSelectForm form(parent);
  form.Prepare(request);
  // The result of exec has to be asked first: chosen_ starts out as the preselection, so without
  // this test a cancelled window would return the preselected persons as if they had been picked.
  if (form.exec() != QDialog::Accepted) return {};
  return form.Chosen();
}

// Returns 1 when a date was taken. Text is written back only on that answer when the registered
// dialog is used, so a caller can keep its old text on any other value.
int EditDateDialog(QString& text) {
  if (EventEntryPoints().EditDateDialog) {
    // This call goes to the overload with separate input and output strings, not to this function
    // again.
    AnsiString result;
    const int answer = EditDateDialog(QStringToAnsi(text), result);
    if (answer == 1) text = AnsiToQString(result);
    return answer;
  }
  // With no date dialog registered, a plain text prompt stands in. Its yes or no is mapped to 1
  // and 2 so that callers test for 1 in both cases.
  return AskForText(5410, text) ? 1 : 2;
}

// ---- The window -------------------------------------------------------------------------

TIndiNewOrSelectForm::TIndiNewOrSelectForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("IndiNewOrSelectForm"));
  setModal(true);
  setSizeGripEnabled(false);
  BuildControls();
  // Single shot, so one change causes one fill. Every later change has to start the timer again
  // through RestartSearch.
  FillTimer.setSingleShot(true);
  FillTimer.setInterval(FillDelayMilliseconds);
  connect(&FillTimer, &QTimer::timeout, this, [this] { FillTimerTimer(); });
}

// The model is a child object of the window and is deleted by the base class destructor, after
// members such as candidates_ are already gone. Detaching it here keeps it from pointing into a
// destroyed vector in between.
TIndiNewOrSelectForm::~TIndiNewOrSelectForm() {
  // The model must not outlive the list it shows.
  if (model_) model_->SetCandidates(nullptr);
}

// Creates the widgets and connects them, but decides nothing about the mode: it runs in the
// constructor, before Prepare has stored the request. Visibility, sizes and default buttons follow
// in FormShow. English texts set here are starting values beside the text numbers given to
// SetTextTag.
void TIndiNewOrSelectForm::BuildControls() {
  // Returns a plain QWidget pointer, which is why the calls below cast the result back to the type
  // they have just created.
  auto named = [](QWidget* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
  };
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 6, 8, 4);
  layout->setSpacing(6);

  // ---- The select part
  Panel1 = named(new QWidget(this), "Panel1");
  auto* selectLayout = new QVBoxLayout(Panel1);
  selectLayout->setContentsMargins(0, 0, 0, 0);
  PanelSelTop = named(new QWidget(Panel1), "PanelSelTop");
  auto* topLayout = new QVBoxLayout(PanelSelTop);
  topLayout->setContentsMargins(0, 0, 0, 0);
  auto* headingRow = new QHBoxLayout;
  LabelSelect = static_cast<QLabel*>(named(new QLabel(PanelSelTop), "LabelSelect"));
  SetTextTag(LabelSelect, 5820);
  SearchButton = static_cast<QPushButton*>(named(new QPushButton(PanelSelTop), "SearchButton"));
  SetTextTag(SearchButton, 3012);
  SearchButton->setText(QStringLiteral("Search"));
  SearchButton->setCheckable(true);
  headingRow->addWidget(LabelSelect);
  headingRow->addStretch(1);
  headingRow->addWidget(SearchButton);
  topLayout->addLayout(headingRow);

  SearchRow = named(new QWidget(PanelSelTop), "SearchRow");
  auto* searchLayout = new QGridLayout(SearchRow);
  searchLayout->setContentsMargins(0, 0, 0, 0);
  EditSearchLastName = static_cast<QLineEdit*>(named(new QLineEdit(SearchRow), "EditSearchLastName"));
  SetTextTag(EditSearchLastName, 6013);
  EditSearchFirstName = static_cast<QLineEdit*>(named(new QLineEdit(SearchRow), "EditSearchFirstName"));
  SetTextTag(EditSearchFirstName, 6012);
  OptionsButton = static_cast<QPushButton*>(named(new QPushButton(SearchRow), "OptionsButton"));
  SetTextTag(OptionsButton, 3013);
  OptionsButton->setText(QStringLiteral("Options"));
  EventOption = static_cast<QToolButton*>(named(new QToolButton(SearchRow), "EventOption"));
  EventOption->setAutoRaise(true);
  EventOption->setToolButtonStyle(Qt::ToolButtonTextOnly);
  PopupMenu2 = new QMenu(this);
  PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
  const int optionTexts[] = {5830, 5831, 5832};
  const char* optionNames[] = {"N1", "N11", "N21"};
  // The option index is used twice: as the offset of the menu text (option 2 has text 5832) and as
  // the value stored in eventOption_. ShowEventOptionText counts on the same offset, so the order
  // of both arrays must stay as it is.
  for (int option = 0; option < 3; ++option) {
    QAction* action = PopupMenu2->addAction(QString());
    action->setObjectName(QString::fromLatin1(optionNames[option]));
    SetTextTag(action, optionTexts[option]);
    connect(action, &QAction::triggered, this, [this, option] { SetEventOption(option); });
  }
  EventCode = static_cast<QComboBox*>(named(new QComboBox(SearchRow), "EventCode"));
  EventCode->setMaxVisibleItems(11);
  EventCode->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  EventCode->setMinimumContentsLength(12);
  EventType = static_cast<QLineEdit*>(named(new QLineEdit(SearchRow), "EventType"));
  EventDate = static_cast<QLineEdit*>(named(new QLineEdit(SearchRow), "EventDate"));
  SetTextTag(EventDate, 5410);
  DateEditButton = static_cast<QToolButton*>(named(new QToolButton(SearchRow), "DateEditButton"));
  DateEditButton->setText(QStringLiteral("..."));
  searchLayout->addWidget(EditSearchLastName, 0, 0, 1, 2);
  searchLayout->addWidget(EditSearchFirstName, 0, 2, 1, 3);
  searchLayout->addWidget(OptionsButton, 0, 5);
  searchLayout->addWidget(EventOption, 1, 0);
  searchLayout->addWidget(EventCode, 1, 1);
  // EventType and EventDate lie over the same cells of this row. What the user sees there is
  // decided by the visibility flags from EventFieldsFor, not by the layout.
  searchLayout->addWidget(EventType, 1, 2, 1, 3);
  searchLayout->addWidget(EventDate, 1, 2, 1, 2);
  searchLayout->addWidget(DateEditButton, 1, 4);
  searchLayout->setColumnStretch(1, 1);
  searchLayout->setColumnStretch(2, 1);
  topLayout->addWidget(SearchRow);
  selectLayout->addWidget(PanelSelTop);

  PanelSelect = named(new QWidget(Panel1), "PanelSelect");
  auto* listRow = new QHBoxLayout(PanelSelect);
  listRow->setContentsMargins(0, 0, 0, 0);
  ListView1 = new TCandidateListView(PanelSelect);
  ListView1->setObjectName(QStringLiteral("ListView1"));
  model_ = new TCandidateListModel(this);
  // setModel gives the view a new selection model, so it must come before the selectionChanged
  // connection further down, which would otherwise be made to an object no longer in use.
  ListView1->setModel(model_);
  ListView1->installEventFilter(this);
  listRow->addWidget(ListView1, 1);
  auto* listButtons = new QVBoxLayout;
  SelectButton = static_cast<QPushButton*>(named(new QPushButton(PanelSelect), "SelectButton"));
  SetTextTag(SelectButton, 3011);
  SelectButton->setText(QStringLiteral("Select"));
  MarkMenuButton = static_cast<QPushButton*>(named(new QPushButton(PanelSelect), "MarkMenuButton"));
  SetTextTag(MarkMenuButton, 3014);
  MarkMenuButton->setText(QStringLiteral("Mark"));
  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
  struct TMarkItem {
    const char* name;
    int text;
    std::function<void()> run;
  };
  const TMarkItem markItems[] = {
      {"Alle1", 1930, [this] { MarkAll(); }},
      {"Vorfahren1", 1931, [this] { MarkRelativesOf(static_cast<int>(TRelativesCommand::Ancestors)); }},
      {"Nachfahren1", 1932, [this] { MarkRelativesOf(static_cast<int>(TRelativesCommand::Descendants)); }},
      {"Verwandte1", 1933, [this] { MarkRelativesOf(static_cast<int>(TRelativesCommand::AllRelatives)); }},
      {"x1", 1935, [this] { MarkRelativesOf(static_cast<int>(TRelativesCommand::AllRelativesAndAttendants)); }},
      {"LDAP1", 1936, [this] { MarkByLocation(); }},
      {"Auswahlumkehren1", 1934, [this] { InvertSelection(); }},
  };
  for (const TMarkItem& item : markItems) {
    QAction* action = PopupMenu1->addAction(QString());
    action->setObjectName(QString::fromLatin1(item.name));
    SetTextTag(action, item.text);
    // The connection keeps its own copy of the function object, so the local array may disappear
    // when this method ends.
    connect(action, &QAction::triggered, this, item.run);
  }
  auto* countRow = new QHBoxLayout;
  CountLabel = static_cast<QLabel*>(named(new QLabel(PanelSelect), "CountLabel"));
  LabelCountText = static_cast<QLabel*>(named(new QLabel(PanelSelect), "LabelCountText"));
  SetTextTag(LabelCountText, 5821);
  countRow->addWidget(CountLabel);
  countRow->addWidget(LabelCountText);
  countRow->addStretch(1);
  ProgressBar = new QProgressBar(PanelSelect);
  ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
  ProgressBar->setRange(0, 100);
  ProgressBar->setTextVisible(false);
  ProgressBar->setMaximumHeight(12);
  ProgressBar->hide();
  listButtons->addWidget(SelectButton);
  listButtons->addWidget(MarkMenuButton);
  listButtons->addStretch(1);
  listButtons->addLayout(countRow);
  listButtons->addWidget(ProgressBar);
  listRow->addLayout(listButtons);
  selectLayout->addWidget(PanelSelect, 1);
  layout->addWidget(Panel1, 1);

  // ---- The create part
  PanelNew = named(new QWidget(this), "PanelNew");
  auto* newLayout = new QGridLayout(PanelNew);
  newLayout->setContentsMargins(0, 0, 0, 0);
  LabelCreate = static_cast<QLabel*>(named(new QLabel(PanelNew), "LabelCreate"));
  SetTextTag(LabelCreate, 5810);
  LabelLastname = static_cast<QLabel*>(named(new QLabel(PanelNew), "LabelLastname"));
  SetTextTag(LabelLastname, 5011);
  LabelFirstname = static_cast<QLabel*>(named(new QLabel(PanelNew), "LabelFirstname"));
  SetTextTag(LabelFirstname, 5012);
  Lastname = new TKorpSmartEdit(PanelNew);
  Lastname->setObjectName(QStringLiteral("Lastname"));
  Lastname->setMaxLength(120);
  Firstname = static_cast<QLineEdit*>(named(new QLineEdit(PanelNew), "Firstname"));
  Firstname->setMaxLength(120);
  Gender = static_cast<QToolButton*>(named(new QToolButton(PanelNew), "Gender"));
  Gender->setIconSize(QSize(16, 16));
  Gender->setToolTip(TranslatedText(30501));
  SexMenu = new QMenu(this);
  SexMenu->setObjectName(QStringLiteral("SexMenu"));
  const struct {
    const char* name;
    int text;
    // The letter for a deliberately chosen unknown sex is '-', not '?'. CreateButtonClick asks for
    // confirmation only on '?', the value for a sex nobody has set.
    char letter;
  } sexItems[] = {{"Male", 3207, 'M'}, {"Female", 3208, 'F'}, {"Unknown", 3209, '-'}};
  for (const auto& item : sexItems) {
    QAction* action = SexMenu->addAction(QString());
    action->setObjectName(QString::fromLatin1(item.name));
    SetTextTag(action, item.text);
    // Copied into a local so that the handler holds the letter itself and not a reference to the
    // local table.
    const char letter = item.letter;
    connect(action, &QAction::triggered, this, [this, letter] { SetSex(letter); });
  }
  CreateButton = static_cast<QPushButton*>(named(new QPushButton(PanelNew), "CreateButton"));
  SetTextTag(CreateButton, 3010);
  CreateButton->setText(QStringLiteral("Create"));
  LabelLastname->setBuddy(Lastname);
  LabelFirstname->setBuddy(Firstname);
  newLayout->addWidget(LabelCreate, 0, 0, 1, 4);
  newLayout->addWidget(LabelLastname, 1, 0);
  newLayout->addWidget(LabelFirstname, 1, 1);
  newLayout->addWidget(Lastname, 2, 0);
  newLayout->addWidget(Firstname, 2, 1);
  newLayout->addWidget(Gender, 2, 2);
  newLayout->addWidget(CreateButton, 2, 3);
  newLayout->setColumnStretch(0, 1);
  newLayout->setColumnStretch(1, 1);
  layout->addWidget(PanelNew);

  // ---- Cancel and the size grip
  auto* bottomRow = new QHBoxLayout;
  CancelButton = static_cast<QPushButton*>(named(new QPushButton(this), "CancelButton"));
  SetTextTag(CancelButton, 3001);
  CancelButton->setText(QStringLiteral("Cancel"));
  SizeGrip1 = new TSizeGrip(this);
  SizeGrip1->setObjectName(QStringLiteral("SizeGrip1"));
  bottomRow->addStretch(1);
  bottomRow->addWidget(CancelButton);
  bottomRow->addWidget(SizeGrip1, 0, Qt::AlignBottom | Qt::AlignRight);
  layout->addLayout(bottomRow);

  // ---- Handlers
  // The three menu buttons pop their menus up below themselves.
  EventOption->setMenu(PopupMenu2);
  EventOption->setPopupMode(QToolButton::InstantPopup);
  Gender->setMenu(SexMenu);
  Gender->setPopupMode(QToolButton::InstantPopup);
  MarkMenuButton->setMenu(PopupMenu1);
  connect(SearchButton, &QPushButton::clicked, this, [this] { SearchButtonClick(); });
  connect(OptionsButton, &QPushButton::clicked, this, [this] { OptionsButtonClick(); });
  // textEdited is sent only for input by the user, not for setText. Prepare can therefore fill the
  // search fields without starting the timer.
  connect(EditSearchLastName, &QLineEdit::textEdited, this, [this] { RestartSearch(); });
  connect(EditSearchFirstName, &QLineEdit::textEdited, this, [this] { RestartSearch(); });
  // Enter in a search field selects from the list as it stands for the text typed so far.
  EditSearchLastName->installEventFilter(this);
  EditSearchFirstName->installEventFilter(this);
  // Clearing and filling the combo box changes its index too. Without the flag, a refill would run
  // EventCodeChange in the middle, overwrite eventKind_ and lose the kind that is to be selected
  // again.
  connect(EventCode, &QComboBox::currentIndexChanged, this, [this] {
    if (!fillingEventCodes_) EventCodeChange();
  });
  connect(EventType, &QLineEdit::textEdited, this, [this] { EventCodeChange(); });
  connect(EventDate, &QLineEdit::textEdited, this, [this] { EventCodeChange(); });
  connect(EventDate, &QLineEdit::editingFinished, this, [this] { EventDateExit(); });
  connect(DateEditButton, &QToolButton::clicked, this, [this] { DateEditButtonClick(); });
  connect(ListView1, &QListView::doubleClicked, this, [this] { SelectButtonClick(); });
  connect(ListView1->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { UpdateSelectionState(); });
  // A click on a row that is already selected changes no selection and sends no selectionChanged.
  // This connection still makes Select the default button again and brings the count up to date.
  connect(ListView1, &QListView::clicked, this, [this] { UpdateSelectionState(); });
  connect(SelectButton, &QPushButton::clicked, this, [this] { SelectButtonClick(); });
  connect(CreateButton, &QPushButton::clicked, this, [this] { CreateButtonClick(); });
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
  // Reads tree_ when the items are built, not when the handler is set. At this point tree_ has not
  // yet been taken over by Prepare.
  Lastname->OnBuildItems = [this](TKorpSmartEdit* edit, const QString& text) {
    std::vector<AnsiString> completions;
    CollectLastNameCompletions(tree_, completions, QStringToAnsi(text));
    for (const AnsiString& name : completions) edit->Items().append(AnsiToQString(name));
  };
  // Typing a name moves the default to Create, so that Enter creates the person. Any selection in
  // the list moves it back to Select in UpdateSelectionState.
  Lastname->OnChange = [this](TKorpSmartEdit*) { CreateButton->setDefault(true); };
  connect(Firstname, &QLineEdit::textChanged, this, [this] { CreateButton->setDefault(true); });
}

// Takes over the request and fills the fields, without sizing the window or filling the list.
// Those wait for FormShow, which reads mode_, openSearchRowAtStart_ and the event settings stored
// here.
void TIndiNewOrSelectForm::Prepare(const TPersonSelectRequest& request) {
  tree_ = FamTree;
  mode_ = request.mode;
  openSearchRowAtStart_ = request.openSearchRow;
  chosen_ = request.preselected;
  // Null entries are dropped once here, so that the later comparison with the rows sees only real
  // persons.
  chosen_.erase(std::remove(chosen_.begin(), chosen_.end(), nullptr), chosen_.end());
  candidateFilter_ = request.filter;
  sexPreset_ = request.sexPreset;

  ApplyFrameColor(this, SelectionWindowColour);
  ApplyInterfaceFont(this);
  const QColor caption = request.captionColour.isValid() ? request.captionColour : QColor(0, 128, 128);
  for (QLabel* heading : {LabelCreate, LabelSelect}) {
    heading->setFont(InterfaceHeadingFont());
    IndiNewOrSelectSetTextColour(heading, caption);
  }
  for (QWidget* widget : std::initializer_list<QWidget*>{LabelLastname, LabelFirstname, CountLabel, LabelCountText, ListView1})
    IndiNewOrSelectSetTextColour(widget, Halved(caption));

  setWindowTitle(request.caption.isEmpty() ? TranslatedText(5800) : request.caption);
  // A preset of 0 gives male, 1 gives female, and any other value gives '?', which makes
  // CreateButtonClick ask before it creates the person.
  sexLetter_ = sexPreset_ == 0 ? 'M' : sexPreset_ == 1 ? 'F' : '?';
  ShowSexPicture();

  ListView1->hide();
  candidates_.clear();
  model_->SetCandidates(&candidates_);
  Lastname->clear();
  Firstname->clear();
  EditSearchLastName->setText(AnsiToQString(Search.LastName));
  EditSearchFirstName->setText(AnsiToQString(Search.FirstNames));
  // An event option beyond the known range falls back to 0, because the number is also used as an
  // offset to a text in ShowEventOptionText.
  eventOption_ = Search.EventOption <= SearchMissingEvent ? static_cast<int>(Search.EventOption) : 0;
  ShowEventOptionText();
  EventType->setText(AnsiToQString(Search.EventType));
  EventDate->setText(AnsiToQString(FormatDisplayDate(Search.EventDate)));
  eventKind_ = Search.EventCode;
  // The surname goes into both halves, since the wanted person may be in the list or still have to
  // be created. It replaces the last name left over from the previous search; the other search
  // fields keep their old values.
  if (!request.surnamePreset.empty()) {
    Lastname->setText(AnsiToQString(request.surnamePreset));
    EditSearchLastName->setText(AnsiToQString(request.surnamePreset));
  }
}

// Shows the picture for the current letter, or text when there is no main window or the picture is
// missing. In the text form '-' and '?' both appear as a question mark, although they behave
// differently on creation.
void TIndiNewOrSelectForm::ShowSexPicture() {
  QPixmap picture;
  if (TMainForm* main = MainForm()) {
    const TImageLists& images = main->Images();
    picture = sexLetter_ == 'M' ? images.Male : sexLetter_ == 'F' ? images.Female : images.UnknownSex;
  }
  if (picture.isNull()) {
    Gender->setIcon({});
    Gender->setText(sexLetter_ == '-' ? QStringLiteral("?") : QString(QChar(sexLetter_)));
  } else {
    Gender->setIcon(QIcon(picture));
    Gender->setText({});
  }
}

void TIndiNewOrSelectForm::ShowEventOptionText() {
  EventOption->setText(TranslatedText(5830 + eventOption_));
}

void TIndiNewOrSelectForm::showEvent(QShowEvent* event) {
  // A dialog can receive more than one show event. Running FormShow again would close the search
  // row, fill the list anew and drop the user's selection.
  if (!shownOnce_) {
    shownOnce_ = true;
    FormShow();
  }
  QDialog::showEvent(event);
}

// The order matters. Texts are translated before sizes are measured, because the size hints depend
// on them; the search row is opened before the list is filled, because the fill uses the search
// only while the row is open; and the focus comes last, when the visible parts are settled.
void TIndiNewOrSelectForm::FormShow() {
  // 1. Font, count, the search row closed.
  ApplyInterfaceFont(this);
  CountLabel->clear();
  SearchRow->hide();
  searchRowOpen_ = false;
  SearchButton->setChecked(false);

  // 2. The parts of the mode.
  const TSelectionModeParts parts = SelectionModeParts(mode_);
  PanelNew->setVisible(parts.createPart);
  Panel1->setVisible(parts.selectPart);
  // Several selected rows are possible only in modes that return several persons; the Mark menu is
  // hidden together with that ability.
  ListView1->setSelectionMode(parts.severalRows ? QAbstractItemView::ExtendedSelection
                                                : QAbstractItemView::SingleSelection);
  MarkMenuButton->setVisible(parts.severalRows);

  // 4. Translation (which fills the event kinds), then the texts set by hand.
  TranslateForm(this);
  ShowEventOptionText();
  EditSearchLastName->setPlaceholderText(TranslatedText(5011));
  EditSearchFirstName->setPlaceholderText(TranslatedText(5012));
  EventDate->setPlaceholderText(TranslatedText(5410));
  if (TMainForm* main = MainForm()) SearchButton->setIcon(main->Images().SearchDummy);

  // The buttons share one width, so they stand in one column at the right.
  int buttonWidth = 0;
  // The widest translated text sets the width for all four buttons, including those hidden in the
  // current mode.
  for (QPushButton* button : {SelectButton, MarkMenuButton, CreateButton, CancelButton}) {
    button->setMinimumWidth(0);
    buttonWidth = std::max(buttonWidth, button->sizeHint().width());
  }
  for (QPushButton* button : {SelectButton, MarkMenuButton, CreateButton, CancelButton}) button->setFixedWidth(buttonWidth);

  // 3. Height and the default button by mode.
  if (mode_ == SelectionCreateOnly) {
    // Without a list there is nothing to stretch vertically, so the height is fixed to what the
    // create part needs and only the width can change, starting at 420 or more.
    CreateButton->setDefault(true);
    adjustSize();
    resize(std::max(width(), 420), sizeHint().height());
    setFixedHeight(sizeHint().height());
  } else {
    SelectButton->setDefault(true);
    resize(std::max(sizeHint().width(), 460), 460);
  }
  RestoreWindowDimension(IndiNewOrSelectWindowPlaceName, this);
  // The restored height belongs to a window with a list, so the height of the create part is fixed
  // once more.
  if (mode_ == SelectionCreateOnly) setFixedHeight(sizeHint().height());

  // The fields of the event condition as the last search left them.
  const TEventFields fields = EventFieldsFor(eventOption_, eventKind_);
  EventCode->setVisible(fields.kind);
  EventType->setVisible(fields.words);
  EventDate->setVisible(fields.date);
  DateEditButton->setVisible(fields.date);

  // 5. The search row.
  if (openSearchRowAtStart_) OpenSearchRow();

  // 6. The list.
  if (mode_ != SelectionCreateOnly) FillListBox();
  ProgressBar->hide();

  // 7. Focus.
  const bool listFocused = ListView1->isVisibleTo(this) && parts.selectPart && !openSearchRowAtStart_;
  // The test above uses isVisibleTo because the window itself is not on screen yet and isVisible
  // would still be false. If neither branch applies, the focus stays where OpenSearchRow put it.
  if (listFocused) {
    ListView1->setFocus();
  } else if (parts.createPart) {
    Lastname->setFocus();
  }

  // 8. The preselection waits for the list's focus or the first tick of the timer.
  preselectionPending_ = mode_ != SelectionCreateOnly;
  // Opening the search row may have started the timer, but the list has just been filled with
  // those same terms. The waiting fill is dropped so that it is not done twice.
  FillTimer.stop();
  fillPending_ = false;
  // If the list gets the focus, the event filter applies the preselection. Otherwise no focus
  // event may ever come, and the timer does it; fillPending_ is false then, so that tick does not
  // fill the list again.
  if (preselectionPending_ && !listFocused) FillTimer.start();
}

void TIndiNewOrSelectForm::PostLanguageChange() {
  Gender->setToolTip(TranslatedText(30501));
  FillEventCodes();
  ShowEventOptionText();
}

// Rebuilds the combo box in the order of the current language. Each item carries its kind as data,
// so the position may change without harm: kind 7 shows text 9107 wherever it is sorted.
void TIndiNewOrSelectForm::FillEventCodes() {
  const bool lds = SetupForm() && SetupForm()->Settings.LDSSupport;
  fillingEventCodes_ = true;
  EventCode->clear();
  int selected = -1;
  for (int kind : SortedSearchEventKinds(lds)) {
    if (kind == eventKind_) selected = EventCode->count();
    EventCode->addItem(AnsiToQString(LangText(9100 + kind)), kind);
  }
  // The index stays -1 when eventKind_ is not among the listed kinds, and the combo box then shows
  // no entry.
  EventCode->setCurrentIndex(selected);
  fillingEventCodes_ = false;
}

// An event counts as a search term only when both an option and a kind are chosen; an option alone
// narrows nothing.
bool TIndiNewOrSelectForm::SearchIsSet() const {
  return !TrimmedField(EditSearchLastName).isEmpty() || !TrimmedField(EditSearchFirstName).isEmpty() ||
         (eventOption_ != SearchNoEvent && eventKind_ != 0);
}

void TIndiNewOrSelectForm::OpenSearchRow() {
  SearchRow->show();
  searchRowOpen_ = true;
  SearchButton->setChecked(true);
  EditSearchLastName->setFocus();
  if (SearchIsSet()) RestartSearch();
}

// The fields keep their text, but with searchRowOpen_ false FillListBox ignores them. A mark
// command needs the full list at once, so it is filled directly. A plain close uses the timer, and
// only if there were terms that could have narrowed the list.
void TIndiNewOrSelectForm::CloseSearchRow(bool fromMarkCommand) {
  SearchRow->hide();
  searchRowOpen_ = false;
  SearchButton->setChecked(false);
  if (fromMarkCommand) {
    FillListBox();
  } else if (SearchIsSet()) {
    RestartSearch();
  }
}

void TIndiNewOrSelectForm::SearchButtonClick() {
  if (searchRowOpen_) {
    CloseSearchRow(false);
  } else {
    OpenSearchRow();
  }
}

void TIndiNewOrSelectForm::OptionsButtonClick() {
  TSearchOptionsForm options(this);
  if (options.exec() == QDialog::Accepted) RestartSearch();
}

// Starting a running timer sets it back to the full delay. The flag records that the list is out
// of date, which FillTimerTimer and the event filter check before they apply a preselection.
void TIndiNewOrSelectForm::RestartSearch() {
  fillPending_ = true;
  FillTimer.start();
}

void TIndiNewOrSelectForm::SetEventOption(int option) {
  eventOption_ = std::clamp(option, 0, 2);
  ShowEventOptionText();
  EventCodeChange();
}

// Reads the kind from the combo box, shows the fields that go with it and asks for a new fill. An
// index of -1 means no kind and is stored as 0.
void TIndiNewOrSelectForm::EventCodeChange() {
  const int index = EventCode->currentIndex();
  eventKind_ = index >= 0 ? EventCode->itemData(index).toInt() : 0;
  const TEventFields fields = EventFieldsFor(eventOption_, eventKind_);
  EventCode->setVisible(fields.kind);
  EventType->setVisible(fields.words);
  EventDate->setVisible(fields.date);
  DateEditButton->setVisible(fields.date);
  // Words left in a hidden field would still be copied into Search and take part without being
  // seen. Clearing by program sends no textEdited, so this does not lead back into this method.
  if (!fields.words) EventType->clear();
  RestartSearch();
}

void TIndiNewOrSelectForm::EventDateExit() {
  // The date dialog takes the focus from the field, which can send editingFinished again. The flag
  // stops a second dialog from opening over the first.
  if (checkingDate_) return;
  TDate date = TDate::Temporary();
  if (ParseDateInput(date, QStringToAnsi(EventDate->text()))) {
    // An understood date is rewritten in the display format. No new fill is needed, as typing has
    // already started one.
    EventDate->setText(AnsiToQString(FormatDisplayDate(date)));
    return;
  }
  // Not understood: never taken silently.
  QString text = AnsiToQString(FormatDisplayDate(date));
  checkingDate_ = true;
  const int answer = EditDateDialog(text);
  checkingDate_ = false;
  if (answer == 1) {
    // setText does not count as user input, so the search has to be restarted by hand here.
    EventDate->setText(text);
    RestartSearch();
  } else {
    EventDate->setFocus();
  }
}

void TIndiNewOrSelectForm::DateEditButtonClick() {
  TDate date = TDate::Temporary();
  // The result is not tested: the user asked for the dialog, so it opens whether or not the field
  // could be read.
  ParseDateInput(date, QStringToAnsi(EventDate->text()));
  QString text = AnsiToQString(FormatDisplayDate(date));
  checkingDate_ = true;
  const int answer = EditDateDialog(text);
  checkingDate_ = false;
  if (answer == 1) {
    EventDate->setText(text);
    RestartSearch();
  }
}

// Also called directly by SelectButtonClick, which does not wait for the delay. While a
// preselection is pending, the list is refilled only if a search has changed; after that, each
// tick means a refill.
void TIndiNewOrSelectForm::FillTimerTimer() {
  FillTimer.stop();
  if (preselectionPending_) {
    // A search typed before the list was entered still narrows the list first.
    if (fillPending_) FillListBox();
    ApplyPreselection();
  } else {
    FillListBox();
  }
}

void TIndiNewOrSelectForm::FillProgress() {
  // repaint draws at once. An ordinary update would wait for the event loop, which does not run
  // while the persons are being collected.
  ProgressBar->repaint();
}

// Rebuilds the list in one go: the fields are stored in Search, the matching persons are
// collected, and the view is attached again. The terms are stored even when the search row is
// closed, but they filter only while it is open and at least one name or an event kind is set.
void TIndiNewOrSelectForm::FillListBox() {
  // 1.
  FillTimer.stop();
  fillPending_ = false;
  ProgressBar->setValue(0);
  ListView1->setUpdatesEnabled(false);
  // The model lets go of the vector before it is cleared and refilled, so it cannot hand the view
  // rows that are changing.
  model_->SetCandidates(nullptr);
  candidates_.clear();

  // This local function hides the method of the same name within FillListBox. Every way out must
  // call it; otherwise the view would stay without updates and the model without a list.
  auto done = [this] {
    // FillListBoxDone.
    model_->SetCandidates(&candidates_);
    ProgressBar->hide();
    const int rows = RowCount();
    // Straight after a fill only the number of rows is shown, such as 250. Once the selection is
    // counted, UpdateCount turns it into the form 3 / 250.
    CountLabel->setText(QString::number(rows));
    ListView1->setUpdatesEnabled(true);
    ListView1->show();
    ListView1->setEnabled(rows > 0);
    SelectButton->setEnabled(rows > 0);
  };
  // 2. No tree or no person list.
  if (!tree_) {
    done();
    return;
  }
  const int persons = tree_->individuals.Count();
  // 3.
  const bool showProgress = persons > 1000;
  ProgressBar->setVisible(showProgress);

  // 4. The search as the fields hold it.
  Search.LastName = QStringToAnsi(TrimmedField(EditSearchLastName));
  // Writing to the global is what lets the next window start with these terms, since Prepare reads
  // them back.
  Search.FirstNames = QStringToAnsi(TrimmedField(EditSearchFirstName));
  Search.EventOption = static_cast<std::uint8_t>(eventOption_);
  if (eventOption_ != SearchNoEvent) {
    Search.EventCode = static_cast<std::uint8_t>(eventKind_);
    Search.EventType = QStringToAnsi(EventType->text());
  } else {
    // With no event option the kind and words are emptied, so that leftovers in the fields do not
    // count as a search.
    Search.EventCode = 0;
    Search.EventType.clear();
  }
  ParseDateInput(Search.EventDate, QStringToAnsi(EventDate->text()));

  // 5.
  const bool searching =
      searchRowOpen_ && (!Search.LastName.empty() || !Search.FirstNames.empty() || Search.EventCode != 0);
  // 6.
  if (persons == 0) {
    done();
    return;
  }
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  // The callback and the collecting call share this variable: its address is passed on below, and
  // the callback reads it by reference. It must therefore outlive the call.
  int percent = 0;
  TCandidateProgress progress;
  if (showProgress) {
    // The bar is drawn again when its percentage changes, not at every step of the walk.
    progress = [this, &percent](void*) {
      if (percent == ProgressBar->value()) return;
      ProgressBar->setValue(percent);
      FillProgress();
    };
  }
  // Search has to be complete before this line, because the predicate is built without being given
  // any terms. Outside a search an empty predicate is passed.
  CollectSortedCandidates(tree_, candidates_, searching ? PreparedSearchPredicate() : TIndividualPredicate(), nullptr,
                          progress, &percent);
  // Override cursors are kept as a stack, so each set needs exactly one restore. A return added
  // between the two would leave the wait cursor on.
  QGuiApplication::restoreOverrideCursor();
  // 7.
  done();
}

int TIndiNewOrSelectForm::RowCount() const { return static_cast<int>(candidates_.size()); }

std::vector<TIndividual*> TIndiNewOrSelectForm::Rows() const {
  std::vector<TIndividual*> rows;
  rows.reserve(candidates_.size());
  for (const TCandidate& candidate : candidates_) rows.push_back(candidate.individual);
  return rows;
}

// Gives the selected rows as ascending ranges that neither overlap nor touch. Ranges (5,7), (0,2)
// and (3,4) are sorted first; then 3 <= 2 + 1 joins the second to the first, 5 <= 4 + 1 joins the
// third, and (0,7) remains.
std::vector<std::pair<int, int>> TIndiNewOrSelectForm::SelectedRowRanges() const {
  // From the selection's ranges, not row by row: a marked group can be thousands of ranges,
  // and asking the selection about each row of each range would take the square of that.
  std::vector<std::pair<int, int>> ranges;
  for (const QItemSelectionRange& range : ListView1->selectionModel()->selection()) {
    if (range.isValid()) ranges.emplace_back(range.top(), range.bottom());
  }
  // Joining looks only at the last range kept, which works only if the ranges come in order of
  // their first row.
  std::sort(ranges.begin(), ranges.end());
  std::vector<std::pair<int, int>> joined;
  for (const auto& range : ranges) {
    if (!joined.empty() && range.first <= joined.back().second + 1) {
      joined.back().second = std::max(joined.back().second, range.second);
    } else {
      joined.push_back(range);
    }
  }
  return joined;
}

// Persons come out in list order, not in the order in which they were clicked. Rows for which the
// model gives no person are skipped.
std::vector<TIndividual*> TIndiNewOrSelectForm::SelectedIndividuals() const {
  std::vector<TIndividual*> individuals;
  for (const auto& [first, last] : SelectedRowRanges()) {
    for (int row = first; row <= last; ++row) {
      if (TIndividual* individual = model_->IndividualAt(row)) individuals.push_back(individual);
    }
  }
  return individuals;
}

void TIndiNewOrSelectForm::UpdateCount() {
  long long selected = 0;
  // Both ends belong to the range, so rows 2 to 4 count as 3.
  for (const auto& [first, last] : SelectedRowRanges()) selected += last - first + 1;
  CountLabel->setText(QStringLiteral("%1 / %2").arg(selected).arg(RowCount()));
}

void TIndiNewOrSelectForm::UpdateSelectionState() {
  const bool anySelected = ListView1->selectionModel()->hasSelection();
  SelectButton->setEnabled(anySelected);
  SelectButton->setDefault(true);
  UpdateCount();
}

// Marks the persons of the request after the list is there. chosen_ still holds the preselection
// at this time; it is replaced only when the user confirms.
void TIndiNewOrSelectForm::ApplyPreselection() {
  const TSelectionModeParts parts = SelectionModeParts(mode_);
  const TPreselection preselection = PreselectionRows(candidates_, chosen_, parts.severalRows);
  QItemSelectionModel* selection = ListView1->selectionModel();
  selection->clearSelection();
  if (preselection.focus >= 0) {
    const QModelIndex focus = model_->index(preselection.focus);
    // NoUpdate moves only the current row. The selection is made separately below, so that the
    // focus row does not disturb it.
    selection->setCurrentIndex(focus, QItemSelectionModel::NoUpdate);
    QItemSelection rows;
    for (int row : preselection.rows) rows.select(model_->index(row), model_->index(row));
    selection->select(rows, QItemSelectionModel::Select);
    ListView1->scrollTo(focus);
  }
  // When no row was selected before and none is found now, no selectionChanged is sent, so the
  // count has to be refreshed here.
  UpdateCount();
  preselectionPending_ = false;
}

// Turns flags per row into whole ranges, which keeps the selection small. Flags 0, 1, 1, 0, 1 give
// the ranges 1 to 2 and 4 to 4. If the flags and the rows differ in number, the shorter length
// counts.
void TIndiNewOrSelectForm::SetRowSelection(const std::vector<bool>& selected) {
  QItemSelection rows;
  const int count = std::min(RowCount(), static_cast<int>(selected.size()));
  for (int row = 0; row < count;) {
    if (!selected[static_cast<std::size_t>(row)]) {
      ++row;
      continue;
    }
    // Runs forward to the last flagged row of the group, and the outer loop goes on behind it, so
    // each row is visited once.
    int end = row;
    while (end + 1 < count && selected[static_cast<std::size_t>(end + 1)]) ++end;
    rows.select(model_->index(row), model_->index(end));
    row = end + 1;
  }
  // Cleared first: the selection compares a new selection with the old one range by range.
  ListView1->selectionModel()->clearSelection();
  ListView1->selectionModel()->select(rows, QItemSelectionModel::Select);
  // Called directly because replacing an empty selection with an empty one sends no signal, and
  // the button and count would stay as they were.
  UpdateSelectionState();
}

void TIndiNewOrSelectForm::MarkAll() { ListView1->selectAll(); }

// With 10 rows and rows 2 to 4 selected, the result is rows 0 to 1 and 5 to 9. Rows start as true
// and the selected ones are taken out.
void TIndiNewOrSelectForm::InvertSelection() {
  const int count = RowCount();
  if (count == 0) return;
  // The rows between the selected ranges, selected afresh: toggling a whole list over a
  // selection of many ranges splits each range against every other.
  std::vector<bool> inverted(static_cast<std::size_t>(count), true);
  for (const auto& [first, last] : SelectedRowRanges()) {
    for (int row = std::max(first, 0); row <= last && row < count; ++row) inverted[static_cast<std::size_t>(row)] = false;
  }
  SetRowSelection(inverted);
}

void TIndiNewOrSelectForm::MarkByLocation() {
  QString name;
  if (!AskForText(1937, name)) return;
  SetRowSelection(LocationRows(candidates_, QStringToAnsi(name)));
}

// Replaces the selection with the persons the command finds from the selected ones. The search is
// closed on the way, because relatives hidden by it would have no row to mark.
void TIndiNewOrSelectForm::MarkRelativesOf(int command) {
  // Taken before the list is filled again, and as person pointers: the old row numbers mean
  // nothing in the new list.
  const std::vector<TIndividual*> starts = SelectedIndividuals();
  ListView1->setUpdatesEnabled(false);
  // Every person needs a row.
  CloseSearchRow(true);
  SetRowSelection(MarkRelativesRows(tree_, candidates_, starts, static_cast<TRelativesCommand>(command)));
  ListView1->setUpdatesEnabled(true);
}

void TIndiNewOrSelectForm::SelectButtonClick() {
  // A search typed within the fill delay narrows the list now, so that the choice is taken
  // from the rows the typed text gives (the first one when no preselected person is among them).
  if (FillTimer.isActive()) {
    // Must be worked out before the call, which resets both flags. It is true exactly when that
    // call fills the list again.
    const bool refills = fillPending_ || !preselectionPending_;
    FillTimerTimer();
    // The first row is taken only after a refill. If the tick merely applied a preselection that
    // found nobody, nothing is chosen on the user's behalf.
    if (refills && !ListView1->selectionModel()->hasSelection() && RowCount() > 0) {
      const QModelIndex first = model_->index(0);
      ListView1->selectionModel()->setCurrentIndex(first, QItemSelectionModel::ClearAndSelect);
    }
  }
  std::vector<TIndividual*> chosen;
  if (SelectionModeParts(mode_).severalRows) {
    chosen = SelectedIndividuals();
  } else {
    const QModelIndex current = ListView1->currentIndex();
    // The current row can be one that is not selected, since focus and selection are separate. In
    // that case the first selected row is taken instead.
    if (current.isValid() && ListView1->selectionModel()->isSelected(current)) {
      if (TIndividual* individual = model_->IndividualAt(current.row())) chosen.push_back(individual);
    } else {
      chosen = SelectedIndividuals();
      if (chosen.size() > 1) chosen.resize(1);
    }
  }
  // Nothing selected leaves the window open and chosen_ untouched.
  if (chosen.empty()) return;
  chosen_ = std::move(chosen);
  accept();
}

void TIndiNewOrSelectForm::SetSex(char letter) {
  sexLetter_ = letter;
  ShowSexPicture();
}

// Creates the person in the tree and returns it as the only choice. Without a tree the click does
// nothing, and a refused question leaves the window open with the fields as they are.
void TIndiNewOrSelectForm::CreateButtonClick() {
  if (!tree_) return;
  // Only the untouched '?' leads to the question. Whoever picked Unknown in the menu has '-' here
  // and has already decided.
  if (sexLetter_ == '?') {
    const bool create = SetupForm() ? SetupForm()->QueryUnknownSex() : ConfirmAction(8512);
    if (!create) return;
  }
  // NewIndividual gets no tree as an argument, so the scope is set up before it and lasts until
  // this method ends.
  TCurrentTreeScope scope(tree_);
  TIndividual* individual = NewIndividual();
  individual->SetLastName(QStringToAnsi(Lastname->text()));
  individual->SetFirstNames(QStringToAnsi(Firstname->text()));
  // The difference between '-' and '?' matters only inside this window; both are stored as "?".
  individual->SetSexLetter(sexLetter_ == 'M' ? "M" : sexLetter_ == 'F' ? "F" : "?");
  chosen_ = {individual};
  accept();
}

bool TIndiNewOrSelectForm::eventFilter(QObject* watched, QEvent* event) {
  if ((watched == EditSearchLastName || watched == EditSearchFirstName) && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && SelectionModeParts(mode_).selectPart) {
      SelectButtonClick();
      // The key is consumed, since the dialog would otherwise also press its default button, which
      // may be Create after a name was typed.
      return true;
    }
  }
  // First entry into the list. The event is not consumed, so the view still handles its focus;
  // ApplyPreselection resets the flag, so later entries leave the user's selection alone.
  if (watched == ListView1 && event->type() == QEvent::FocusIn && preselectionPending_) {
    // ListView1Enter.
    if (fillPending_) FillListBox();
    ApplyPreselection();
  }
  return QDialog::eventFilter(watched, event);
}

// Accepting, cancelling and closing the window all end here. chosen_ is left alone because
// RunPersonSelection reads it after exec has returned.
void TIndiNewOrSelectForm::done(int result) {
  // FormClose.
  FillTimer.stop();
  // A create-only window has a fixed small height, which would spoil the stored size for windows
  // with a list.
  if (mode_ != SelectionCreateOnly) StoreWindowDimension(IndiNewOrSelectWindowPlaceName, this);
  ListView1->hide();
  model_->SetCandidates(nullptr);
  candidates_.clear();
  // clear keeps the memory reserved; this asks for it to be given back, as the list can hold a
  // whole tree.
  candidates_.shrink_to_fit();
  QDialog::done(result);
}
