// The person window's creation, layout, language messages and life cycle.
#include "persons/Indi.h"
#include "model/DateFormat.h"

#include "app/controls/SizeGrip.h"
#include "persons/CoSelect_Chooser.h"

#include "app/EntryPoints.h"
#include "app/Fonts.h"
#include "app/Images.h"
#include "app/Main.h"
#include "app/SetupForm.h"
#include "app/WindowRegistry.h"
#include "app/controls/FittedText.h"
#include "app/controls/KorpListBox.h"
#include "app/controls/KorpSplitter.h"
#include "app/controls/RichEditLine.h"
#include "model/Language.h"
#include "model/Numbers.h"
#include "model/WindowDimensions.h"
#include "model/qt/AnsiQString.h"
#include "model/qt/TranslateForm.h"
#include "model/qt/WindowPlaces.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>

namespace {

// These sizes are plain pixels and do not follow the screen's dots per inch, unlike the window's
// own width and height. RowHeight fits inside RowSpacing with 3 pixels to spare between two rows.
constexpr int ButtonSide = 22;
constexpr int RowHeight = 21;
constexpr int RowSpacing = 24;
// The key under which showEvent looks up the stored place and pane heights and closeEvent writes
// them; both must use the same name or the stored place is not found again.
constexpr char IndiWindowPlaceName[] = "Indi";

int Rounded(double value) { return static_cast<int>(RoundHalfEvenToInt(value)); }

// The button gets a fixed size, so a caller that wants a wider one must lift both the minimum and
// the maximum size afterwards, as the relation, gender and status buttons do. A tag of 0 leaves it
// without a text number, to be given one later or to get its hint directly.
QToolButton* IndiNewButton(QWidget* parent, const char* name, int tag) {
  auto* button = new QToolButton(parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setAutoRaise(true);
  button->setFixedSize(ButtonSide, ButtonSide);
  button->setIconSize(QSize(16, 16));
  if (tag) SetTextTag(button, tag);
  return button;
}

// A tag of 0 makes a label without a text number, used for labels that show data, such as the
// father's name or the number of children.
QLabel* IndiNewLabel(QWidget* parent, const char* name, int tag) {
  auto* label = new QLabel(parent);
  label->setObjectName(QString::fromLatin1(name));
  if (tag) SetTextTag(label, tag);
  return label;
}

// A link: a flat button drawn as underlined text.
QPushButton* NewLink(QWidget* parent, const char* name, int tag) {
  auto* link = new QPushButton(parent);
  link->setObjectName(QString::fromLatin1(name));
  link->setFlat(true);
  link->setCursor(Qt::PointingHandCursor);
  link->setStyleSheet(QStringLiteral("QPushButton { color: #0000c0; text-decoration: underline; border: none; "
                                     "text-align: right; padding: 0px; } QPushButton:disabled { color: #808080; }"));
  // Translation sets the text of a button that has one.
  link->setText(QStringLiteral("?"));
  SetTextTag(link, tag);
  return link;
}

// The parent may be null: lists meant for a tab page are made without one, and BuildListPage then
// moves them onto their page.
TKorpListBox* NewList(QWidget* parent, const char* name) {
  auto* list = new TKorpListBox(parent);
  list->setObjectName(QString::fromLatin1(name));
  return list;
}

// The partner and children lists draw an uncertain entry's text in red (a light red while
// selected), 2 pixels from the left.
class TUncertainEntryDelegate final : public QStyledItemDelegate {
 public:
  // The test is asked again at each painting, so a row's colour follows the records without being
  // stored in the row. The parent must outlive the view's use of the delegate, because
  // setItemDelegate does not take ownership.
  TUncertainEntryDelegate(QObject* parent, std::function<bool(const QModelIndex&)> uncertain)
      : QStyledItemDelegate(parent), uncertain_(std::move(uncertain)) {}

  // Draws the whole row itself and does not call the base class, so an icon, a check mark or a
  // focus frame on an item would not appear without code for it here.
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem item = option;
    // Fills the copy with the row's text, font and state-dependent data; the option handed in is
    // const and does not hold the item's text yet.
    initStyleOption(&item, index);
    const bool selected = item.state & QStyle::State_Selected;
    // Paired with restore below, so that the pen and font set here do not carry over to the next
    // row the view paints.
    painter->save();
    painter->fillRect(item.rect, selected ? item.palette.color(QPalette::Highlight) : item.palette.color(QPalette::Base));
    QColor text = selected ? item.palette.color(QPalette::HighlightedText) : item.palette.color(QPalette::Text);
    // The first half of the condition matters: calling an empty std::function throws.
    if (uncertain_ && uncertain_(index)) text = selected ? QColor(255, 160, 160) : QColor(255, 0, 0);
    painter->setPen(text);
    painter->setFont(item.font);
    // An entry wider than the list ends in "..."; the list shows it whole as a hint.
    const QRect textRect = item.rect.adjusted(2, 0, 0, 0);
    const QString shown = QFontMetrics(item.font).elidedText(item.text, Qt::ElideRight, textRect.width());
    painter->drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, shown);
    painter->restore();
  }

 private:
  std::function<bool(const QModelIndex&)> uncertain_;
};

// The text colour of a panel or label; disabled controls keep their grey.
void SetTextColour(QWidget* widget, const QColor& colour) {
  QPalette palette = widget->palette();
  // The Disabled group is left out on purpose of the loop, which is what keeps a disabled control
  // grey.
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
    palette.setColor(group, QPalette::WindowText, colour);
    palette.setColor(group, QPalette::ButtonText, colour);
  }
  widget->setPalette(palette);
}

}  // namespace

// Returns one object that lives as long as the program, by reference, so hooks set through one
// call are seen by later ones.
TTaskAdvisorHooks& TaskAdvisorHooks() {
  static TTaskAdvisorHooks hooks;
  return hooks;
}

// Collects the window's settings afresh at each call, so a caller sees a change in the set-up form
// the next time it asks. Without a set-up form the program's defaults apply.
TIndiSettings CurrentIndiSettings() {
  TIndiSettings result;
  const TShellSettings defaults = TShellSettings::Defaults();
  // The defaults need a name of their own, since this reference may point to them until the
  // function ends.
  const TShellSettings& settings = SetupForm() ? SetupForm()->Settings : defaults;
  for (int i = 0; i < 8; ++i) result.personRowKinds[i] = settings.PersonEventRowKinds[i];
  for (int i = 0; i < 4; ++i) result.familyRowKinds[i] = settings.FamilyEventRowKinds[i];
  result.taskAdvisor = settings.TaskAdvisor;
  result.showMediaIcons = settings.ShowMediaIcons;
  result.systemFrameColour = settings.UseWinColorFrames(CurrentScreenFacts());
  result.systemFontColours = settings.UseWinColorFonts();
  return result;
}

// Gives null when no window is registered, so callers must test the result.
TIndiForm* PersonWindow() { return qobject_cast<TIndiForm*>(Windows().Get(TSingleWindow::PersonWindow)); }

// Nothing is registered here because the constructor does that itself; a second call therefore
// finds the first window instead of making another.
TIndiForm* ObtainPersonWindow() {
  if (TIndiForm* window = PersonWindow()) return window;
  return new TIndiForm(MainForm());
}

// The window enters the registry as the last step, once FormCreate has made its controls, so that
// nobody can find a half-built window through PersonWindow.
TIndiForm::TIndiForm(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("IndiForm"));
  if (MainForm() && parent == MainForm()) {
    PrepareToolWindow(this);
  } else {
    setWindowFlags(windowFlags() | Qt::Tool);
  }
  // A closed window deletes itself. ObtainPersonWindow then builds a new one, so no caller may
  // keep a pointer to this window across a close.
  setAttribute(Qt::WA_DeleteOnClose);
  // Passing this as the context ends the connection when the window is destroyed, although the
  // application object that sends the signal lives on.
  connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* window) { FocusWindowChanged(window); });
  FormCreate();
  Windows().Set(TSingleWindow::PersonWindow, this);
}

// closeEvent cancels the requests as well, but a window destroyed together with its parent gets no
// close event.
TIndiForm::~TIndiForm() { CancelPortraitRequests(); }

// The override wins when it is above 0, then the window's own screen, then the primary one, and 96
// when there is no screen. Sizes in this code are given for 96 dots and scaled from there: a width
// of 624 becomes 780 at 120 dots.
double TIndiForm::PixelsPerInch() const {
  if (PixelsPerInchOverride > 0) return PixelsPerInchOverride;
  const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
  return screen ? screen->logicalDotsPerInchY() : 96.0;
}

// One index covers both groups: rows 0 to 7 are the person's, rows 8 to 11 the partnership's, so
// row 9 reads familyRowKinds_[1]. An index outside that range gives 0, the same as a row that is
// switched off.
int TIndiForm::RowKind(int row) const {
  if (row < 0 || row >= 12) return 0;
  return row < 8 ? personRowKinds_[static_cast<std::size_t>(row)] : familyRowKinds_[static_cast<std::size_t>(row - 8)];
}

// The flag keeps PostLanguageChange from replacing these kinds with those of the settings. The row
// labels and the highest rows in use are worked out there too, so the new kinds take full effect
// after its next run.
void TIndiForm::SetRowKinds(const std::array<int, 8>& person, const std::array<int, 4>& family) {
  personRowKinds_ = person;
  familyRowKinds_ = family;
  rowKindsOverridden_ = true;
}

// ---------------------------------------------------------------------------------------
// Creation

void TIndiForm::FormCreate() {
  LoadedPortraitFile = QStringLiteral("\x01");  // names no file
  WantedPortraitFile.clear();
  FirstNamesChanged = false;
  const TIndiSettings settings = CurrentIndiSettings();
  personRowKinds_ = settings.personRowKinds;
  familyRowKinds_ = settings.familyRowKinds;
  setMinimumWidth(Rounded(624 * PixelsPerInch() / 96));

  Splitter = new TKorpSplitterPanes(Qt::Vertical, this);
  Splitter->setObjectName(QStringLiteral("Splitter"));
  Splitter->setChildrenCollapsible(false);
  Panel1 = new QWidget(Splitter);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel2 = new QWidget(Splitter);
  Panel2->setObjectName(QStringLiteral("Panel2"));
  Panel3 = new QWidget(Splitter);
  Panel3->setObjectName(QStringLiteral("Panel3"));
  ChildrenArea = new QWidget(Splitter);
  ChildrenArea->setObjectName(QStringLiteral("ChildrenArea"));
  // The order of the panes must match the order of the heights that ArrangePanels passes to
  // setSizes: parents, person, partnerships, children.
  for (QWidget* pane : {Panel1, Panel2, Panel3, ChildrenArea}) Splitter->addWidget(pane);
  // The window lays out the panels itself: the splitters only report where they are dragged.
  for (int index = 1; index <= 3; ++index) {
    TKorpSplitter* handle = Splitter->Splitter(index);
    handle->setObjectName(QStringLiteral("Splitter%1").arg(index));
    handle->SetResizeStyle(krsUpdateManual);
    handle->SetAutoSnap(false);
    // A drag takes two steps: this call limits the proposed size and works out the target heights,
    // and the Moved signal then applies them in SplitterMoved.
    handle->OnCanResize = [this, index](TKorpSplitter*, int& newSize) { return SplitterCanResize(index, newSize); };
    connect(handle, &TKorpSplitter::Moved, this, [this] { SplitterMoved(); });
  }

  // The builders use the four panes made above as parents, so they cannot run earlier. They create
  // controls without placing them; the positions come from ArrangePanels.
  BuildParentsPanel();
  BuildPersonPanel();
  BuildPartnershipPanel();
  BuildChildrenArea();
  ConnectListHandlers();
  // Stands in for the program's own size grip.
  SizeGrip = new TSizeGrip(this);
  SizeGrip->setObjectName(QStringLiteral("SizeGrip"));

  ConnectParentHandlers();
  ConnectPartnerHandlers();
  ConnectDropHandlers();
  ConnectEventHandlers();

  // The size for a window without a stored place; showEvent replaces it with the stored one, or
  // widens it when the date column turns out too narrow.
  resize(Rounded(700 * PixelsPerInch() / 96), Rounded(580 * PixelsPerInch() / 96));
  setWindowTitle(TranslatedText(30437));
  TranslateForm(this);
}

void TIndiForm::BuildParentsPanel() {
  LabelFather = IndiNewLabel(Panel1, "LabelFather", 5000);
  Father = IndiNewLabel(Panel1, "Father", 0);
  ButtonSelectFather = IndiNewButton(Panel1, "ButtonSelectFather", 29470);
  ButtonGotoFather = IndiNewButton(Panel1, "ButtonGotoFather", 3200);
  ButtonDeleteFather = IndiNewButton(Panel1, "ButtonDeleteFather", 29472);
  FatherRelation = IndiNewButton(Panel1, "FatherRelation", 0);
  LabelMother = IndiNewLabel(Panel1, "LabelMother", 5001);
  Mother = IndiNewLabel(Panel1, "Mother", 0);
  ButtonSelectMother = IndiNewButton(Panel1, "ButtonSelectMother", 29471);
  ButtonGotoMother = IndiNewButton(Panel1, "ButtonGotoMother", 3200);
  ButtonDeleteMother = IndiNewButton(Panel1, "ButtonDeleteMother", 29473);
  MotherRelation = IndiNewButton(Panel1, "MotherRelation", 0);
  // Lifts the fixed size IndiNewButton gave these two, since ArrangePanels stretches them over the
  // rest of the name column and a fixed width would hold them at 22 pixels.
  for (QToolButton* relation : {FatherRelation, MotherRelation}) {
    relation->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    relation->setMinimumSize(0, 0);
    relation->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  }
  MoreParents = NewLink(Panel1, "MoreParents", 3233);
  connect(MoreParents, &QPushButton::clicked, this, [this] { MoreParentsClick(); });
  OtherParents = NewList(Panel1, "OtherParents");
  AddParents = IndiNewButton(Panel1, "AddParents", 3230);
  DeleteParents = IndiNewButton(Panel1, "DeleteParents", 3232);
}

// Puts a list and its three buttons on a new page and hands the buttons back through the reference
// parameters; the tags are in the order add, edit, delete. The page has no parent yet: the caller
// must add it to a tab control, which then owns it.
QWidget* TIndiForm::BuildListPage(QWidget* list, QToolButton*& add, QToolButton*& edit, QToolButton*& remove,
                                  std::array<int, 3> tags) {
  auto* page = new QWidget;
  auto* layout = new QHBoxLayout(page);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->setSpacing(4);
  list->setParent(page);
  layout->addWidget(list, 1);
  auto* buttons = new QVBoxLayout;
  buttons->setSpacing(0);
  // The list must have its name before it comes here, because the buttons' names are built from
  // it: IndiEvents gives IndiEventsAdd, IndiEventsEdit and IndiEventsDelete.
  const QString base = list->objectName();
  add = IndiNewButton(page, "", tags[0]);
  edit = IndiNewButton(page, "", tags[1]);
  remove = IndiNewButton(page, "", tags[2]);
  add->setObjectName(base + QStringLiteral("Add"));
  edit->setObjectName(base + QStringLiteral("Edit"));
  remove->setObjectName(base + QStringLiteral("Delete"));
  buttons->addWidget(add);
  // The two stretches hold the add button at the top, the edit button in the middle and the delete
  // button at the bottom, whatever the height of the page.
  buttons->addStretch(1);
  buttons->addWidget(edit);
  buttons->addStretch(1);
  buttons->addWidget(remove);
  layout->addLayout(buttons);
  return page;
}

// Makes the controls of consecutive event rows and files them in EventRows from firstRow on. There
// is no layout on the page; PlaceEventRowColumns sets the positions. With firstRow 8 and i 2 the
// row is EventRows[10] and its label is LabelFamEvent3.
QWidget* TIndiForm::BuildEventRowsPage(int firstRow, int rowCount) {
  auto* page = new QWidget;
  for (int i = 0; i < rowCount; ++i) {
    EventRow& row = EventRows[static_cast<std::size_t>(firstRow + i)];
    const QString number = QString::number(i + 1);
    // The person's page is recognised by starting at row 0, so a page starting anywhere else gets
    // partnership names.
    const bool person = firstRow == 0;
    row.label = new QLabel(page);
    row.label->setObjectName((person ? QStringLiteral("LabelIndiEvent") : QStringLiteral("LabelFamEvent")) + number);
    // The partnership rows keep the names the form has always given them.
    static const char* const familyNames[4][4] = {{"FamEvent1Date", "famevent1field2", "FamEvent1Type", "FamEvent1Detail"},
                                                  {"FamEvent2Date", "FamEvent2field2", "FamEvent2type", "FamEvent2Detail"},
                                                  {"FamEvent3Date", "Famevent3field2", "famevent3type", "FamEvent3Detail"},
                                                  {"FamEvent4date", "Famevent4Field2", "famevent4type", "FamEvent4detail"}};
    // A person row builds its name from the number and the suffix, such as IndiEvent3Date, while a
    // partnership row takes it from the table by row and part. The table has four rows, so a
    // partnership page must not have more.
    auto name = [&](int part, const char* suffix) {
      return person ? QStringLiteral("IndiEvent") + number + QString::fromLatin1(suffix)
                    : QString::fromLatin1(familyNames[i][part]);
    };
    row.date = new QLineEdit(page);
    row.date->setObjectName(name(0, "Date"));
    // A range too long for the column shows "..." and, in its hint, whole.
    ElideWhenCut(row.date);
    row.place = new QLineEdit(page);
    row.place->setObjectName(name(1, "Field2"));
    row.description = new QLineEdit(page);
    row.description->setObjectName(name(2, "Type"));
    row.detail = IndiNewButton(page, "", 0);
    row.detail->setObjectName(name(3, "Detail"));
    row.detail->setAutoRaise(false);
    row.inLabel = new QLabel(page);
    row.inLabel->setObjectName((person ? QStringLiteral("LabelIn") : QStringLiteral("LabelInM")) + number);
    SetTextTag(row.inLabel, 5049);
    row.inLabel->setAlignment(Qt::AlignCenter);
    // Makes a shortcut letter in the label's text lead to the date field.
    row.label->setBuddy(row.date);
    // The description edit lies over the "in" label, which only shows beside a date.
    row.description->raise();
    for (QLineEdit* edit : {row.date, row.place, row.description}) edit->setFixedHeight(RowHeight);
  }
  return page;
}

void TIndiForm::BuildPersonPanel() {
  LabelPerson = IndiNewLabel(Panel2, "LabelPerson", 5010);
  LabelLastname = IndiNewLabel(Panel2, "LabelLastname", 5011);
  Lastname = new TKorpSmartEdit(Panel2);
  Lastname->setObjectName(QStringLiteral("Lastname"));
  Lastname->setFixedHeight(RowHeight);
  EditMainNameButton = IndiNewButton(Panel2, "EditMainNameButton", 0);
  LabelFirstName = IndiNewLabel(Panel2, "LabelFirstName", 5012);
  FirstName = new TRichEditLine(Panel2);
  FirstName->setObjectName(QStringLiteral("FirstName"));
  FirstName->ForcedAttributes = caBold | caColor | caFace | caItalic | caSize | caStrikeOut;
  FirstName->MaxLength = 120;
  FirstName->setFixedHeight(RowHeight + 2);
  // Text put in while Busy is set comes from the program and must not count as an edit of the
  // first names.
  FirstName->OnChange = [this] {
    if (!Busy) FirstNamesChanged = true;
  };
  LabelLastname->setBuddy(Lastname);
  LabelFirstName->setBuddy(FirstName);
  ButtonUnderlineName = IndiNewButton(Panel2, "ButtonUnderlineName", 0);
  ButtonUnderlineName->setText(QStringLiteral("U"));
  {
    QFont underlined = ButtonUnderlineName->font();
    underlined.setUnderline(true);
    ButtonUnderlineName->setFont(underlined);
  }
  Gender = IndiNewButton(Panel2, "Gender", 3209);
  Gender->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  // As with the relation buttons, the fixed size has to go so that the layout can give the button
  // the width its text needs.
  Gender->setMinimumSize(0, 0);
  Gender->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  MoreNames = NewLink(Panel2, "MoreNames", 3203);
  connect(MoreNames, &QPushButton::clicked, this, [this] {
    // The further names' editor opens from here; until then the list shows.
    NamesPanel->setVisible(true);
    MoreNames->setVisible(false);
    ArrangePanels();
  });
  NamesPanel = new QWidget(Panel2);
  NamesPanel->setObjectName(QStringLiteral("NamesPanel"));
  Names = NewList(NamesPanel, "Names");
  AddNameButton = IndiNewButton(NamesPanel, "AddNameButton", 3204);
  EditNameButton = IndiNewButton(NamesPanel, "EditNameButton", 29474);
  DeleteNameButton = IndiNewButton(NamesPanel, "DeleteNameButton", 29475);
  connect(Names, &QListWidget::currentRowChanged, this, [this] { NamesClick(); });
  MainImageButton = new QPushButton(Panel2);
  MainImageButton->setObjectName(QStringLiteral("MainImageButton"));
  MainImageButton->setFlat(true);

  IndiPageControl = new QTabWidget(Panel2);
  IndiPageControl->setObjectName(QStringLiteral("IndiPageControl"));
  IndiPageControl->setDocumentMode(false);
  IndiPageControl->setUsesScrollButtons(true);
  SheetDates = BuildEventRowsPage(0, 8);
  IndiEvents = NewList(nullptr, "IndiEvents");
  SheetFacts = BuildListPage(IndiEvents, IndiAddEvent, IndiEditEvent, IndiDeleteEvent, {3260, 3261, 3262});
  IndiSources = NewList(nullptr, "IndiSources");
  SheetSources = BuildListPage(IndiSources, IndiAddSource, IndiEditSource, IndiDeleteSource, {29405, 29406, 29407});
  IndiNotes = NewList(nullptr, "IndiNotes");
  SheetNotes = BuildListPage(IndiNotes, IndiAddNote, IndiEditNote, IndiDeleteNote, {3270, 29408, 29409});
  IndiDocuments = new QListWidget;
  IndiDocuments->setObjectName(QStringLiteral("IndiDocuments"));
  SheetMedia = BuildListPage(IndiDocuments, IndiAddMultimedia, IndiEditMedia, IndiDeleteMultimedia, {3280, 3281, 3282});
  const std::array<std::pair<QWidget*, int>, 5> pages{{{SheetDates, 5040}, {SheetFacts, 5050}, {SheetSources, 5150},
                                                       {SheetNotes, 5200}, {SheetMedia, 5300}}};
  const char* names[] = {"SheetDates", "SheetFacts", "SheetSources", "SheetNotes", "SheetMedia"};
  for (std::size_t i = 0; i < pages.size(); ++i) {
    pages[i].first->setObjectName(QString::fromLatin1(names[i]));
    // The tab starts without a caption; the number of its text goes on the page in the next line,
    // for the translation to use.
    IndiPageControl->addTab(pages[i].first, QString());
    SetTextTag(pages[i].first, pages[i].second);
  }
  // Connected after the tabs were added, because adding the first tab to an empty tab control
  // already emits currentChanged. That would store and show a person while the later panels do not
  // exist yet.
  connect(IndiPageControl, &QTabWidget::currentChanged, this, [this] { IndiPageControlChange(); });
  for (TKorpListBox* list : {IndiEvents, IndiSources, IndiNotes})
    connect(list, &QListWidget::currentRowChanged, this, [this] { UpdateButtonsOfLists(); });
  connect(IndiDocuments, &QListWidget::currentRowChanged, this, [this] { UpdateButtonsOfLists(); });
}

void TIndiForm::BuildPartnershipPanel() {
  LabelMarriages = IndiNewLabel(Panel3, "LabelMarriages", 5020);
  Marriages = NewList(Panel3, "Marriages");
  // Lets the view measure one row and use the result for the others, which holds because
  // ArrangePanels gives the rows one common height.
  Marriages->setUniformItemSizes(true);
  // A row carries the address of its family record as a number, without owning it. The rows must
  // therefore be gone before a family is freed, since a repaint would follow the address;
  // IndividualDeleted and closeEvent clear the list for that reason.
  Marriages->setItemDelegate(new TUncertainEntryDelegate(Marriages, [this](const QModelIndex& index) {
    auto* family = reinterpret_cast<TFamily*>(index.data(Qt::UserRole).value<quintptr>());
    return family && family->status == StatusUncertain;
  }));
  connect(Marriages, &QListWidget::currentRowChanged, this, [this] {
    // Clearing or filling the list also changes the current row. Without this test such a change
    // would store the controls in the middle of an update.
    if (Busy) return;
    // The rows still show the partnership chosen before: store them into it, then show the new one.
    StoreIndividual();
    ShowMarriage();
    ButtonDeleteMarriage->setEnabled(Marriages->currentRow() >= 0);
  });
  ButtonAddMarriage = IndiNewButton(Panel3, "ButtonAddMarriage", 3240);
  ButtonDeleteMarriage = IndiNewButton(Panel3, "ButtonDeleteMarriage", 3242);
  ButtonGotoMarried = IndiNewButton(Panel3, "ButtonGotoMarried", 3241);
  LabelMarriageStatus = IndiNewLabel(Panel3, "LabelMarriageStatus", 5047);
  MarriageStatus = IndiNewButton(Panel3, "MarriageStatus", 0);
  MarriageStatus->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  MarriageStatus->setMinimumSize(0, 0);
  MarriageStatus->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);

  MarriagePageControl = new QTabWidget(Panel3);
  MarriagePageControl->setObjectName(QStringLiteral("MarriagePageControl"));
  MarriagePageControl->setUsesScrollButtons(true);
  // The partnership's rows follow the person's eight in EventRows, hence the start at 8.
  SheetMDates = BuildEventRowsPage(8, 4);
  MarriageEvents = NewList(nullptr, "MarriageEvents");
  SheetMFacts = BuildListPage(MarriageEvents, MarriageAddEvent, MarriageEditEvent, MarriageDeleteEvent, {3260, 3261, 3262});
  MarrSources = NewList(nullptr, "MarrSources");
  SheetMSources = BuildListPage(MarrSources, MarrAddSource, MarrEditSource, MarrDeleteSource, {29405, 29406, 29407});
  MarriageNotes = NewList(nullptr, "MarriageNotes");
  SheetMNotes = BuildListPage(MarriageNotes, MarriageAddNote, MarriageEditNote, MarriageDeleteNote, {3270, 29408, 29409});
  MarriageDocuments = new QListWidget;
  MarriageDocuments->setObjectName(QStringLiteral("MarriageDocuments"));
  SheetMMedia = BuildListPage(MarriageDocuments, MarriageAddMultimedia, MarriageEditMedia, MarriageDeleteMultimedia, {3280, 3281, 3282});
  const std::array<std::pair<QWidget*, int>, 5> pages{{{SheetMDates, 5040}, {SheetMFacts, 5050}, {SheetMSources, 5150},
                                                       {SheetMNotes, 5200}, {SheetMMedia, 5300}}};
  const char* names[] = {"SheetMDates", "SheetMFacts", "SheetMSources", "SheetMNotes", "SheetMMedia"};
  for (std::size_t i = 0; i < pages.size(); ++i) {
    pages[i].first->setObjectName(QString::fromLatin1(names[i]));
    MarriagePageControl->addTab(pages[i].first, QString());
    SetTextTag(pages[i].first, pages[i].second);
  }
  // Like the person's tabs, connected after the pages were added, so no layout runs on a
  // half-built panel.
  connect(MarriagePageControl, &QTabWidget::currentChanged, this, [this] { ArrangePanels(); });
  for (TKorpListBox* list : {MarriageEvents, MarrSources, MarriageNotes})
    connect(list, &QListWidget::currentRowChanged, this, [this] { UpdateButtonsOfLists(); });
  connect(MarriageDocuments, &QListWidget::currentRowChanged, this, [this] { UpdateButtonsOfLists(); });
}

void TIndiForm::BuildChildrenArea() {
  LabelChildren = IndiNewLabel(ChildrenArea, "LabelChildren", 5030);
  NumChildren = IndiNewLabel(ChildrenArea, "NumChildren", 0);
  Children = NewList(ChildrenArea, "Children");
  Children->setUniformItemSizes(true);
  // Whether a child is uncertain is a matter of its link to this family and not of the child's own
  // record, so the entry is looked up in the selected family's list. An uncertain relation to
  // either parent is enough. A row that no longer matches the selected family is painted as a
  // normal one.
  Children->setItemDelegate(new TUncertainEntryDelegate(Children, [this](const QModelIndex& index) {
    auto* child = reinterpret_cast<TIndividual*>(index.data(Qt::UserRole).value<quintptr>());
    TFamily* family = GetSelectedFamily();
    if (!child || !family || family->children.GetCount() == 0) return false;
    const int entry = family->children.IndexOf(child);
    if (entry < 0) return false;
    return family->children.GetFatherRelation(entry) == RelationUncertain ||
           family->children.GetMotherRelation(entry) == RelationUncertain;
  }));
  connect(Children, &QListWidget::currentRowChanged, this,
          [this] { ButtonDeleteChild->setEnabled(Children->currentRow() >= 0); });
  ButtonAddChild = IndiNewButton(ChildrenArea, "ButtonAddChild", 0);
  SetTextTag(ButtonAddChild, 3250);
  ButtonDeleteChild = IndiNewButton(ChildrenArea, "ButtonDeleteChild", 3252);
  ButtonGotoChild = IndiNewButton(ChildrenArea, "ButtonGotoChild", 3251);
}

// ---------------------------------------------------------------------------------------
// Language messages

void TIndiForm::PreLanguageChange() {
  // Must come before the change: PostLanguageChange fills the controls again from the record, and
  // edits not stored by then would be lost.
  if (shown_) StoreIndividual();
}

// Gives the event rows their kinds and texts, measures the label column, then shows the person
// again and renews fonts, hints and icons. The layout comes at the end, because it measures what
// the earlier steps have set.
void TIndiForm::PostLanguageChange() {
  if (!rowKindsOverridden_) {
    const TIndiSettings settings = CurrentIndiSettings();
    personRowKinds_ = settings.personRowKinds;
    familyRowKinds_ = settings.familyRowKinds;
  }
  // The person's rows start from a fixed lowest value, so that panel keeps room for some rows even
  // if fewer are in use; the partnership's can go down to 0. Both feed the minimum panel heights
  // in ArrangePanels.
  HighestPersonRow = LowestHighestPersonRow;
  HighestPartnershipRow = 0;
  const double dots = PixelsPerInch();
  int labelColumn = Rounded(dots * 58 / 96);
  const QFont interfaceFont = InterfaceFont();
  QFont smallFont = interfaceFont;
  smallFont.setPointSize(7);
  for (int row = 0; row < 12; ++row) {
    EventRow& controls = EventRows[static_cast<std::size_t>(row)];
    const int kind = RowKind(row);
    const bool person = row < 8;
    // Counts from 1 within its own group: row 7 is number 8 of the person, row 8 is number 1 of
    // the partnership and row 11 its number 4.
    const int number = person ? row + 1 : row - 7;
    // What is kept is the highest row in use, not how many are used: a gap below it does not lower
    // the value.
    if (kind != 0) {
      if (person) HighestPersonRow = std::max(HighestPersonRow, number);
      else HighestPartnershipRow = std::max(HighestPartnershipRow, number);
    }
    SetTextTag(controls.label, EventRowTextNumber(RowLabel, kind));
    SetTextTag(controls.date, EventRowTextNumber(RowDate, kind));
    SetTextTag(controls.place, EventRowTextNumber(RowPlace, kind));
    SetTextTag(controls.detail, EventRowTextNumber(RowDetail, kind));
    // Undoes the small, wrapped form that an earlier run may have given the label; otherwise the
    // width would be measured with the wrong font.
    controls.label->setWordWrap(false);
    controls.label->setFont(interfaceFont);
    TranslateComponent(controls.label);
    controls.label->setText(controls.label->text().trimmed());
    controls.label->adjustSize();
    // A label too wide for its column takes the small font and wraps. The column was made
    // for a narrow font of about 4 pixels' average character width; it grows with a wider
    // interface font, so that the usual event names keep the interface font.
    const int room = std::max(Rounded(dots * 58 / 96),
                              Rounded(58.0 * QFontMetrics(interfaceFont).averageCharWidth() / 4)) - 2;
    // For example, at 96 dots and an average character width of 6, the room is the larger of 58
    // and 87, less 2, which is 85. A label of 80 pixels keeps the interface font and one of 90
    // gets the small one.
    if (kind != 0 && controls.label->sizeHint().width() > room) {
      controls.label->setFont(smallFont);
      controls.label->setWordWrap(true);
      TranslateComponent(controls.label);
      controls.label->setText(controls.label->text().trimmed());
    }
    // The twelve rows share one column, so the widest label decides: at 96 dots a label of 70
    // pixels asks for 74, while one of 130 is held to 100. Rows that are switched off have no say.
    if (kind != 0) labelColumn = std::max(labelColumn, std::min(controls.label->sizeHint().width() + 4, Rounded(dots * 100 / 96)));
    for (QWidget* control : {static_cast<QWidget*>(controls.date), static_cast<QWidget*>(controls.place),
                             static_cast<QWidget*>(controls.detail)})
      TranslateComponent(control);
    // A detail button's hint is the event's name for the kinds without a text of their own.
    if (TextTag(controls.detail) >= 8100 && TextTag(controls.detail) < 8100 + EventKindCount) {
      // Set after the button was translated above, so that this hint is the one that stays.
      controls.detail->setToolTip(TranslatedText(EventNameTextBase + kind));
    }
  }
  // Kept for PlaceEventRowColumns, which the layout at the end of this method calls; it must hold
  // the new width by then.
  labelColumnWidth_ = labelColumn;
  if (shown_) ShowIndividual(shown_, nullptr);
  ApplyColoursAndFonts();
  ButtonUnderlineName->setToolTip(TranslatedHint(4202, true));
  EditMainNameButton->setToolTip(TranslatedText(30499));
  MainImageButton->setToolTip(TranslatedText(30500));
  Names->SetNoItemsText(TranslatedText(5019));
  Marriages->SetNoItemsText(TranslatedText(5029));
  Children->SetNoItemsText(TranslatedText(5039));
  IndiEvents->SetNoItemsText(TranslatedText(5409));
  MarriageEvents->SetNoItemsText(TranslatedText(5409));
  IndiNotes->SetNoItemsText(TranslatedText(5209));
  MarriageNotes->SetNoItemsText(TranslatedText(5209));
  IndiSources->SetNoItemsText(TranslatedText(5159));
  MarrSources->SetNoItemsText(TranslatedText(5159));
  // Without a main window there are no image lists, and the buttons simply keep the icons they
  // have.
  if (TMainForm* main = MainForm()) {
    const TImageLists& images = main->Images();
    for (QToolButton* edit : {EditMainNameButton, EditNameButton, IndiEditEvent, IndiEditSource, IndiEditNote, IndiEditMedia,
                              MarriageEditEvent, MarrEditSource, MarriageEditNote, MarriageEditMedia})
      edit->setIcon(images.EditDummy);
    for (QToolButton* add : {AddNameButton, AddParents, IndiAddEvent, IndiAddSource, IndiAddNote, IndiAddMultimedia,
                             ButtonAddMarriage, MarriageAddEvent, MarrAddSource, MarriageAddNote, MarriageAddMultimedia,
                             ButtonAddChild})
      add->setIcon(images.AddDummy);
    for (QToolButton* remove : {DeleteNameButton, DeleteParents, IndiDeleteEvent, IndiDeleteSource, IndiDeleteNote,
                                IndiDeleteMultimedia, ButtonDeleteMarriage, MarriageDeleteEvent, MarrDeleteSource,
                                MarriageDeleteNote, MarriageDeleteMultimedia, ButtonDeleteChild, ButtonDeleteFather,
                                ButtonDeleteMother})
      remove->setIcon(images.DeleteDummy);
    for (QToolButton* arrow : {FatherRelation, MotherRelation, MarriageStatus}) arrow->setIcon(images.ArrowDummy);
    for (EventRow& row : EventRows) row.detail->setIcon(images.EditDummy);
    // Select and go to father and mother, go to partner and child: images of their own.
    const std::pair<QToolButton*, int> relationButtons[] = {{ButtonSelectFather, 9}, {ButtonSelectMother, 10},
                                                           {ButtonGotoFather, 12},   {ButtonGotoMother, 13},
                                                           {ButtonGotoMarried, 14},  {ButtonGotoChild, 15}};
    for (const auto& [button, image] : relationButtons) button->setIcon(images.MenuIcon(image));
  }
  ShowSex();
  // Has to be last: the layout reads the texts, fonts, icons and size hints changed above.
  ArrangePanels();
}

void TIndiForm::ApplyColoursAndFonts() {
  const TIndiSettings settings = CurrentIndiSettings();
  // The number holds blue in its highest byte and red in its lowest: D1 is 209, B6 is 182 and AF
  // is 175.
  ApplyFrameColor(this, 0xD1B6AF);  // RGB 175, 182, 209
  setFont(InterfaceFont());
  for (QLabel* heading : {LabelFather, LabelMother, LabelPerson, LabelMarriages, LabelChildren})
    heading->setFont(InterfaceHeadingFont());
  const QColor windowText = palette().color(QPalette::WindowText);
  // The system colour is written out to the same widgets instead of skipping them, because an
  // earlier call may have given them the colours of the other branch.
  if (settings.systemFontColours) {
    for (QWidget* widget : {static_cast<QWidget*>(Panel1), static_cast<QWidget*>(Panel2), static_cast<QWidget*>(Panel3),
                            static_cast<QWidget*>(LabelFather), static_cast<QWidget*>(LabelMother),
                            static_cast<QWidget*>(LabelPerson), static_cast<QWidget*>(LabelMarriages),
                            static_cast<QWidget*>(LabelChildren)})
      SetTextColour(widget, windowText);
  } else {
    // A panel's colour passes down to the child controls without one of their own, so the headings
    // need theirs set separately. The children area gets no colour of its own, just its heading
    // does.
    SetTextColour(Panel1, QColor(50, 0, 128));
    SetTextColour(Panel2, QColor(0, 64, 64));
    SetTextColour(Panel3, QColor(78, 0, 0));
    SetTextColour(LabelFather, QColor(100, 0, 255));
    SetTextColour(LabelMother, QColor(100, 0, 255));
    SetTextColour(LabelPerson, QColor(0, 128, 128));
    SetTextColour(LabelMarriages, QColor(157, 0, 0));
    SetTextColour(LabelChildren, QColor(0, 128, 0));
  }
}

// ---------------------------------------------------------------------------------------
// Layout

void TIndiForm::ArrangePanels() {
  // Setting a minimum height, pane sizes or a font in here can lead back to this method through a
  // resize or a splitter message; the flag turns such nested calls away. The second test covers
  // calls that arrive before FormCreate has made the splitter.
  if (arranging_ || !Splitter) return;
  arranging_ = true;
  setFont(InterfaceFont());
  const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
  const bool smallScreen = screen && screen->geometry().width() < SmallScreenWidth;
  // Kept as a member because the splitter handlers limit a drag by the same minimum heights.
  MinimumHeights = PanelMinimumHeights(PixelsPerInch(), HighestPersonRow, HighestPartnershipRow, smallScreen);
  // The client's minimum: the frame is the window system's.
  setMinimumHeight(MinimumWindowHeight(MinimumHeights, 0, 0));
  Panel1->setMinimumHeight(MinimumHeights[PanelParents]);
  Panel2->setMinimumHeight(MinimumHeights[PanelPerson]);
  Panel3->setMinimumHeight(MinimumHeights[PanelPartnerships]);
  ChildrenArea->setMinimumHeight(MinimumHeights[PanelChildren]);

  // Read after the minimum height was set, since raising that can enlarge the window at once. The
  // nested layout is turned away by arranging_, so this pass has to work with the new size itself.
  const int clientWidth = width();
  const int clientHeight = height();
  Splitter->setGeometry(0, 0, clientWidth, clientHeight);
  // Takes the present heights as the wish and returns those that suit the window. The result is
  // written back, so it is also the starting point of the next layout.
  const TPanelHeights heights = ArrangePanelHeights(panelHeights_, clientHeight, MinimumHeights);
  panelHeights_ = heights.panels;
  ChildrenAreaHeight = heights.children;
  Splitter->setSizes({heights.panels[0], heights.panels[1], heights.panels[2], std::max(0, heights.children)});

  // Parents panel: three columns.
  const TParentsColumns columns = ParentsPanelColumns(clientWidth);
  const int p1 = heights.panels[0];
  const int headingHeight = std::max(18, QFontMetrics(InterfaceHeadingFont()).height());
  // On a small screen the parents' rows are packed into the panel: the headings in the
  // interface font (bold) once the panel is too low for the heading font.
  QFont parentsHeading = InterfaceHeadingFont();
  if (smallScreen && p1 <= 60) {
    parentsHeading = InterfaceFont();
    parentsHeading.setBold(true);
  }
  LabelFather->setFont(parentsHeading);
  LabelMother->setFont(parentsHeading);
  const int parentsHeadingHeight =
      smallScreen ? std::min(headingHeight, std::max(13, QFontMetrics(parentsHeading).height())) : headingHeight;
  const int nameTop = 1 + parentsHeadingHeight;
  // With a heading of 18 pixels the name starts at 19. A panel 80 high puts the buttons at 37,
  // right below the name; in one 50 high they move up to 27 so that they stay inside the panel.
  const int buttonTop = std::max(nameTop, std::min(p1 - ButtonSide - 1, nameTop + 18));
  LabelFather->setGeometry(columns.fatherLeft, 1, columns.nameWidth, parentsHeadingHeight);
  Father->setGeometry(columns.fatherLeft, nameTop, columns.nameWidth, 18);
  LabelMother->setGeometry(columns.motherLeft, 1, columns.nameWidth, parentsHeadingHeight);
  Mother->setGeometry(columns.motherLeft, nameTop, columns.nameWidth, 18);
  const std::array<QToolButton*, 4> fatherButtons{ButtonSelectFather, ButtonGotoFather, ButtonDeleteFather, FatherRelation};
  const std::array<QToolButton*, 4> motherButtons{ButtonSelectMother, ButtonGotoMother, ButtonDeleteMother, MotherRelation};
  for (std::size_t i = 0; i < 4; ++i) {
    // The column result gives button positions for the mother alone. The father's buttons take the
    // same offsets, counted from his own column.
    const int fatherLeft = columns.fatherLeft + columns.motherButtons[i] - columns.motherLeft;
    // The first three buttons are square. The fourth, the relation, takes what is left of the name
    // column: with a column of 180 and an offset of 72 it is 108 wide.
    const int width = i < 3 ? ButtonSide : std::max(ButtonSide, columns.nameWidth - (fatherLeft - columns.fatherLeft));
    fatherButtons[i]->setGeometry(fatherLeft, buttonTop, width, ButtonSide);
    motherButtons[i]->setGeometry(columns.motherButtons[i], buttonTop, width, ButtonSide);
  }
  MoreParents->setGeometry(columns.otherParentsLeft, 1, columns.otherParentsWidth, headingHeight);
  OtherParents->setGeometry(columns.otherParentsLeft, 2, columns.otherParentsWidth, std::max(20, p1 - 4));
  AddParents->move(columns.otherParentsButtonsLeft, 2);
  DeleteParents->move(columns.otherParentsButtonsLeft, std::max(2, p1 - ButtonSide - 2));

  // Person panel: names on the left, the pages on the right.
  const int p2 = heights.panels[1];
  // Half of any extra width goes to the pages and half to the left side. A client width of 700
  // gives 37 + 265 = 302, one of 800 gives 87 + 265 = 352; narrow windows stop at 240.
  const int pageLeft = std::max(240, (clientWidth - 625) / 2 + 265);
  QFontMetrics metrics(font());
  // The children heading counts here as well, because the children list starts at the same left
  // edge as the name fields.
  const int labelsWidth = std::max({metrics.horizontalAdvance(LabelLastname->text()), metrics.horizontalAdvance(LabelFirstName->text()),
                                    QFontMetrics(InterfaceHeadingFont()).horizontalAdvance(LabelChildren->text())}) + 10;
  const int fieldLeft = std::max(Rounded(PixelsPerInch() * 80 / 96), labelsWidth);
  // The 34 pixels hold a gap of 4, a button of 22 and 8 pixels before the pages.
  const int fieldRight = pageLeft - 34;
  const int fieldWidth = std::max(40, fieldRight - fieldLeft);
  LabelPerson->setGeometry(3, 1, fieldRight - 3, headingHeight);
  const int row1 = 1 + headingHeight + 2;
  LabelLastname->setGeometry(3, row1, fieldLeft - 5, RowHeight);
  Lastname->setGeometry(fieldLeft, row1, fieldWidth, RowHeight);
  EditMainNameButton->move(fieldRight + 4, row1);
  const int row2 = row1 + RowSpacing;
  LabelFirstName->setGeometry(3, row2, fieldLeft - 5, RowHeight);
  FirstName->setGeometry(fieldLeft, row2, fieldWidth, RowHeight + 2);
  ButtonUnderlineName->move(fieldRight + 4, row2);
  const int row3 = row2 + RowSpacing + 1;
  // The gender button and the link to further names share this line from opposite ends. Each is
  // limited to half the field's width, so they cannot overlap.
  Gender->setGeometry(fieldLeft, row3, std::min(fieldWidth / 2, Gender->sizeHint().width()), ButtonSide);
  const int moreNamesWidth = std::min(fieldWidth / 2, MoreNames->sizeHint().width() + 4);
  MoreNames->setGeometry(fieldRight - moreNamesWidth, row3, moreNamesWidth, ButtonSide);
  const int namesTop = row3 + RowSpacing;
  // The panel spans the list and the column of buttons beside it. The controls inside are placed
  // relative to it, which is why their positions below start at 0.
  NamesPanel->setGeometry(fieldLeft, namesTop, fieldRight + 4 + ButtonSide - fieldLeft, std::max(10, p2 - 6 - namesTop));
  Names->setGeometry(0, 0, fieldWidth, NamesPanel->height());
  AddNameButton->move(fieldWidth + 4, 0);
  DeleteNameButton->move(fieldWidth + 4, std::max(0, NamesPanel->height() - ButtonSide));
  EditNameButton->move(fieldWidth + 4, (AddNameButton->y() + DeleteNameButton->y()) / 2);
  const int imageTop = row3;
  // The portrait is a square below the labels, limited by both the panel's height and the label
  // column. With row3 at 70, a panel 100 high leaves 28 pixels; one 80 high leaves 8, which is
  // under 16, and the button is hidden.
  const int side = std::max(0, std::min(p2 - 2 - imageTop, fieldLeft - 2 - 3));
  MainImageButton->setGeometry(3, imageTop, side, side);
  MainImageButton->setVisible(side >= 16);
  ShowPortraitButton();
  IndiPageControl->setGeometry(pageLeft, 2, std::max(50, clientWidth - 4 - pageLeft), std::max(20, p2 - 2 - 1));

  // Partnership panel.
  const int p3 = heights.panels[2];
  LabelMarriages->setGeometry(3, 1, pageLeft - 6, headingHeight);
  const int listTop = 1 + headingHeight + 2;
  ButtonAddMarriage->move(fieldRight + 4, listTop);
  ButtonDeleteMarriage->move(fieldRight + 4, std::max(listTop, p3 - 4 - ButtonSide));
  ButtonGotoMarried->move(fieldRight + 4, (ButtonAddMarriage->y() + ButtonDeleteMarriage->y()) / 2);
  // The status row under the partner list.
  const int statusTop = std::max(listTop + 20, p3 - 2 - ButtonSide);
  // The list ends 2 pixels above the status row. In a panel 150 high with listTop at 21, the
  // status row is at 126 and the list 103 high. In a very low panel the status row stays at least
  // 20 pixels below the list's top.
  Marriages->setGeometry(3, listTop, fieldRight - 3, std::max(20, statusTop - 2 - listTop));
  const int statusLabelWidth = metrics.horizontalAdvance(LabelMarriageStatus->text()) + 6;
  LabelMarriageStatus->setGeometry(3, statusTop, statusLabelWidth, ButtonSide);
  MarriageStatus->setGeometry(3 + statusLabelWidth, statusTop,
                              std::min(fieldRight - 3 - statusLabelWidth, MarriageStatus->sizeHint().width() + 8), ButtonSide);
  MarriagePageControl->setGeometry(pageLeft, 2, std::max(50, clientWidth - 4 - pageLeft), std::max(20, p3 - 2 - 1));
  // Both lists rely on rows of equal height, so new rows need a layout to get this one. A width of
  // 0 in the hint keeps long names from widening the row.
  const int itemHeight = std::max(16, metrics.height() + 2);
  for (TKorpListBox* list : {Marriages, Children}) {
    for (int i = 0; i < list->count(); ++i) list->item(i)->setSizeHint(QSize(0, itemHeight));
  }

  // Children area.
  const int childrenHeight = std::max(0, heights.children);
  // The children list reaches to the buttons at the right, so that long names are not cut.
  const int childrenRight = clientWidth - 20 - 2 * ButtonSide - 6;  // clear of the size grip
  Children->setGeometry(fieldLeft, 6, std::max(fieldWidth, childrenRight - fieldLeft), std::max(16, childrenHeight - 12));
  LabelChildren->setGeometry(3, 6, fieldLeft - 5, headingHeight);
  NumChildren->setGeometry(3, 6 + headingHeight, fieldLeft - 5, 18);
  // Room for two buttons side by side was kept on the right: a gap of 4, two buttons of 22 and 2
  // pixels between them make 50. With the list ending 70 pixels before the window's edge, 20
  // remain for the size grip.
  const int childButtons = Children->x() + Children->width() + 4;
  ButtonAddChild->move(childButtons, 6);
  ButtonDeleteChild->move(childButtons, std::max(6, 6 + Children->height() - ButtonSide));
  ButtonGotoChild->move(childButtons + ButtonSide + 2, std::max(6, 6 + Children->height() - ButtonSide));

  // Needs the final sizes of the two tab controls, which it falls back on for pages that are not
  // visible.
  PlaceEventRowColumns();
  SizeGrip->setGeometry(clientWidth - SizeGrip->sizeHint().width(), clientHeight - SizeGrip->sizeHint().height(),
                        SizeGrip->sizeHint().width(), SizeGrip->sizeHint().height());
  // The splitter fills the whole client area, so the grip has to be brought to the front to be
  // seen and reached.
  SizeGrip->raise();
  // This is the one place that clears the flag; a return added further up would stop every later
  // layout.
  arranging_ = false;
}

int QualifiedDateFieldWidth(const QFontMetrics& metrics) {
  // The longest of the qualified dates of one day in the user's date format and language; the
  // field's frame and text margins come on top.
  int widest = 0;
  // The words for the five qualifiers differ in length from language to language, so none of them
  // can be taken as the longest beforehand.
  for (const char* sample : {"ABT 30 DEC 1997", "EST 30 DEC 1997", "CAL 30 DEC 1997", "BEF 30 DEC 1997", "AFT 30 DEC 1997"}) {
    TDate date = TDate::Temporary();
    // A sample that cannot be parsed does not count. Should none be readable, the result is just
    // the 10 pixels of the margin.
    if (ParseGedcomDate(date, sample)) widest = std::max(widest, metrics.horizontalAdvance(AnsiToQString(FormatDisplayDate(date))));
  }
  return widest + 10;
}

void TIndiForm::WidenForQualifiedDates() {
  // The window of its default size grows until the date column's share of the row holds a
  // qualified date; it stays centred where it was put, and within the screen. The pages grow
  // by half of what the window grows.
  if (dateColumnShortfall_ <= 0) return;
  const QRect available = screen() ? screen()->availableGeometry() : QRect();
  // The date gets 80 of 203 parts of the row, and the row gains half of what the window gains, so
  // one missing pixel costs 203/40 of window width. Adding 39 rounds up, and 2 more are spare: a
  // shortfall of 10 gives 2069 / 40 = 51, plus 2 makes 53.
  int wider = width() + (dateColumnShortfall_ * 203 + 39) / 40 + 2;
  if (!available.isEmpty()) wider = std::min(wider, available.width());
  // Nothing is left to gain when the window is already as wide as the screen's available area.
  const int growth = wider - width();
  if (growth <= 0) return;
  QPoint place = pos() - QPoint(growth / 2, 0);
  // QRect::right is the last pixel inside the area, hence the 1 added. The inner maximum keeps the
  // upper bound from falling below the lower one, which std::clamp requires.
  if (!available.isEmpty()) place.setX(std::clamp(place.x(), available.left(), std::max(available.left(), available.right() + 1 - wider)));
  resize(wider, height());
  move(place);
  ArrangePanels();
}

// Places the rows of both event pages, the person's eight and then the partnership's four. It also
// records how much the person's date column lacks, which WidenForQualifiedDates uses afterwards.
void TIndiForm::PlaceEventRowColumns() {
  for (int group = 0; group < 2; ++group) {
    QWidget* page = group == 0 ? SheetDates : SheetMDates;
    // A page that was never shown has no size yet: take the page control's.
    QTabWidget* tabs = group == 0 ? IndiPageControl : MarriagePageControl;
    const int pageWidth = page->width() > 100 && page->isVisible() ? page->width() : tabs->width() - 6;
    const int first = group == 0 ? 0 : 8;
    const int count = group == 0 ? 8 : 4;
    // The rows in use share the page's height, 24 pixels apart at most (packed on a low page).
    int rowsInUse = 0;
    for (int i = 0; i < count; ++i) rowsInUse += RowKind(first + i) != 0;
    const int pageHeight = page->height() > 20 && page->isVisible() ? page->height() : tabs->height() - tabs->tabBar()->height() - 4;
    // With eight rows, a page 200 high gives 196 / 8 = 24, while one 170 high gives 20, raised to
    // 22 so that fields of 21 pixels do not touch. With no row in use the division is avoided.
    const int spacing = rowsInUse > 0 ? std::clamp((pageHeight - 4) / rowsInUse, RowHeight + 1, RowSpacing) : RowSpacing;
    int top = 3;
    const int qualifiedDate = EventRows[static_cast<std::size_t>(first)].date
                                  ? QualifiedDateFieldWidth(EventRows[static_cast<std::size_t>(first)].date->fontMetrics())
                                  : 0;
    for (int i = 0; i < count; ++i) {
      EventRow& row = EventRows[static_cast<std::size_t>(first + i)];
      const int kind = RowKind(first + i);
      const int left = 4;
      const int detailLeft = pageWidth - 4 - ButtonSide;
      const int inWidth = std::max(12, row.inLabel->sizeHint().width() + 4);
      const int dateLeft = left + labelColumnWidth_;
      // The date takes its share of the row; on a window too narrow for that share to hold a
      // qualified date, the date takes what it needs from the place.
      const int rowWidth = detailLeft - 8 - inWidth - dateLeft;
      const int share = Rounded(rowWidth * 80.0 / 203);
      // The person's first row speaks for the others, as they share the same columns. The
      // partnership's page does not take part in widening the window.
      if (group == 0 && i == 0) dateColumnShortfall_ = std::max(0, qualifiedDate - share);
      // With a row width of 280 and a qualified date of 130, the share is 110, the shortfall 20
      // and the date gets 130. With a row width of 150 the share is 59, and the date gets 90 so
      // that the place keeps 60.
      const int dateWidth = std::max({30, share, std::min(qualifiedDate, rowWidth - 60)});
      row.detail->setGeometry(detailLeft, top, ButtonSide, RowHeight);
      row.date->setGeometry(dateLeft, top, dateWidth, RowHeight);
      row.inLabel->setGeometry(dateLeft + dateWidth, top, inWidth, RowHeight);
      const int placeLeft = dateLeft + dateWidth + inWidth;
      row.place->setGeometry(placeLeft, top, std::max(20, detailLeft - 8 - placeLeft), RowHeight);
      // Covers the date, the "in" label and the place together, so the description can stand in
      // for all three.
      row.description->setGeometry(dateLeft, top, std::max(20, detailLeft - 8 - dateLeft), RowHeight);
      // A wrapped label needs the height that its text takes at the column's width; a label on one
      // line can use its own hint.
      const QSize labelSize = row.label->wordWrap() ? QSize(labelColumnWidth_ - 2, row.label->heightForWidth(labelColumnWidth_ - 2))
                                                    : row.label->sizeHint();
      // Centres the label on the fields. A label taller than the row gets a negative offset and
      // spreads evenly above and below: a height of 27 starts 3 pixels higher.
      row.label->setGeometry(left, top + (RowHeight - labelSize.height()) / 2, std::min(labelSize.width(), labelColumnWidth_ - 2),
                             labelSize.height());
      // Rows that are switched off take no room.
      if (kind != 0) top += spacing;
    }
  }
}

// Moves nothing itself. It corrects the proposed size in place, notes the heights that follow from
// it and accepts; SplitterMoved carries them out.
bool TIndiForm::SplitterCanResize(int index, int& newSize) {
  newSize = ClampSplitterProposal(index, newSize, panelHeights_, height(), MinimumHeights);
  SetSplitterLimits();
  // Must use the size already limited above, or the targets could break the minimum heights.
  SplitterTargets = SplitterTargetHeights(index, newSize, panelHeights_, ChildrenAreaHeight, height(), MinimumHeights);
  splitterTargetsPending_ = true;
  return true;
}

void TIndiForm::SplitterMoved() {
  // A drag that ends, or a press without a move, brings no new heights.
  if (arranging_ || !splitterTargetsPending_) return;
  splitterTargetsPending_ = false;
  // Holds back painting while many controls move, so that no half-arranged state shows.
  setUpdatesEnabled(false);
  panelHeights_ = SplitterTargets.panels;
  ArrangePanels();
  setUpdatesEnabled(true);
  update();
  // The layout may have settled on another height for the children than the drag aimed at; the
  // target is brought into line with it.
  SplitterTargets.children = ChildrenAreaHeight;
}

// The limits of a splitter depend on the present heights of the panels and the window, so they
// have to be worked out anew for the three splitters when those change.
void TIndiForm::SetSplitterLimits() {
  if (!Splitter) return;
  for (int index = 1; index <= 3; ++index) {
    const TSplitterLimits limits = SplitterSizeLimits(index, panelHeights_, height(), MinimumHeights);
    if (TKorpSplitter* handle = Splitter->Splitter(index)) handle->SetSizeLimits(limits.minimum, limits.maximum);
  }
}

void TIndiForm::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  ArrangePanels();
}

// ---------------------------------------------------------------------------------------
// Life cycle

void TIndiForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // A spontaneous event comes from the window system, for instance when a minimised window
  // returns. The place and the fonts are already set then.
  if (event->spontaneous()) return;
  Closing = false;
  bool defaultSize = false;
  if (!shownOnce_) {
    shownOnce_ = true;
    if (const TWindowDimension* place = WindowDimensions().Find(IndiWindowPlaceName)) {
      for (std::size_t i = 0; i < 3; ++i) {
        // A stored height of 0 or less counts as not stored and leaves the panel's own default in
        // force.
        if (place->paneSizes[i] > 0) panelHeights_[i] = place->paneSizes[i];
      }
    }
    defaultSize = !RestoreWindowDimension(IndiWindowPlaceName, this);
  }
  ApplyInterfaceFont(this);
  TranslateForm(this);
  ArrangePanels();
  // Runs after the layout, which measures the shortfall. A window with a stored place is left
  // alone, so a width the user chose is kept.
  if (defaultSize) WidenForQualifiedDates();
  // The splitter lays out its panes once shown: set the heights again then.
  const std::array<int, 3> heights = panelHeights_;
  // Runs from the event loop after the showing is done, and not at all if the window is destroyed
  // before. The heights are carried as a copy because a layout in the meantime may overwrite
  // panelHeights_.
  QMetaObject::invokeMethod(this, [this, heights] {
    panelHeights_ = heights;
    ArrangePanels();
    SetSplitterLimits();
  }, Qt::QueuedConnection);
}

void TIndiForm::closeEvent(QCloseEvent* event) {
  // Set first, so that losing the focus during the close does not make Deactivated store a second
  // time.
  Closing = true;
  CancelPortraitRequests();
  StoreIndividual();
  // Comes after the storing, which needs the person, and before the updates below, which then run
  // without one.
  shown_ = nullptr;
  UpdateSources();
  UpdateNotes();
  // Nothing may reach the records once the window is closed.
  Busy = true;
  // Clearing the list changes its current row, and the handler for that would store the person;
  // Busy makes it return at once.
  Marriages->clear();
  Children->clear();
  RowsFamily = nullptr;
  Busy = false;
  // The panes are stored as the window's own heights: the splitter's may lag behind.
  StoreWindowDimension(IndiWindowPlaceName, this);
  TWindowDimension& place = WindowDimensions().Obtain(IndiWindowPlaceName);
  for (std::size_t i = 0; i < 3; ++i) place.paneSizes[i] = panelHeights_[i];
  // The entry is cleared only while it still names this window, so another window registered since
  // then is not lost. The closed window is destroyed a little later, and PersonWindow must not
  // return it until then.
  if (Windows().Get(TSingleWindow::PersonWindow) == this) Windows().Set(TSingleWindow::PersonWindow, nullptr);
  event->accept();
}

void TIndiForm::FocusWindowChanged(QWindow* focusWindow) {
  // A tool window counts as active while its main window is (shared activation), so the
  // window follows the focus itself: losing it to any other window is its deactivation.
  QWindow* own = windowHandle();
  // There is no window handle until the native window has been created, and the signal may arrive
  // before that.
  if (!own) return;
  if (focusWindow == own) {
    hasFocus_ = true;
  } else if (hasFocus_) {
    // Remembering the focus makes Deactivated run once for each loss: later moves between other
    // windows pass by. A null focus window, when the whole program loses the focus, counts as a
    // loss too.
    hasFocus_ = false;
    Deactivated();
  }
}

void TIndiForm::Deactivated() {
  // closeEvent stores by itself and then lets go of the person, so a deactivation that comes with
  // it must not store again. The charts are rebuilt in either case.
  if (!Closing) StoreIndividual();
  if (TMainForm* main = MainForm()) main->RebuildAllCharts();
}

void TIndiForm::IndiPageControlChange() {
  if (Busy) return;
  // Storing has to come first, because showing the person again fills the controls from the record
  // and would drop edits not yet stored.
  StoreIndividual();
  ShowIndividual(shown_, nullptr);
  ArrangePanels();
}

// To be called while the person still exists. If it is the one shown, the window empties;
// otherwise the lists are cleared at once, since their rows hold addresses of records, and filled
// again later.
void TIndiForm::IndividualDeleted(TIndividual* individual) {
  if (!individual) return;
  if (individual == shown_) {
    // Let go without storing into a person about to be freed.
    shown_ = nullptr;
    ShowIndividual(nullptr, nullptr);
    return;
  }
  // A relative in the lists: forget the entries now, show the person again once it is gone.
  Busy = true;
  Marriages->clear();
  RowsFamily = nullptr;
  Children->clear();
  Busy = false;
  // Queued so that it runs from the event loop, after the deletion in progress has finished and
  // the records no longer name the person.
  QMetaObject::invokeMethod(this, [this] {
    // Tested again because the window may have been closed, or the shown person deleted as well,
    // before this runs.
    if (shown_) ShowIndividual(shown_, nullptr);
  }, Qt::QueuedConnection);
}

void TIndiForm::RefreshAll() {
  if (!shown_) return;
  // Keeps pending edits, which reading the record again would otherwise overwrite.
  StoreIndividual();
  ShowIndividual(shown_, nullptr);
}

// ---------------------------------------------------------------------------------------
// The shell's entries

void ConnectPersonWindow() {
  ConnectCoSelectChooser();
  TPersonEntryPoints& entries = PersonEntryPoints();
  // Looks the window up at each call and captures nothing, so the entry stays valid after a window
  // was closed and deleted.
  entries.OpenPersonWindow = [](TIndividual* individual) {
    if (!individual) return;
    TIndiForm* window = ObtainPersonWindow();
    // The person is set before the window is shown, so the layout done on showing already has the
    // contents to measure.
    window->ShowIndividual(individual, nullptr);
    window->show();
    window->raise();
    window->activateWindow();
  };
  entries.ShownIndividual = []() -> TIndividual* {
    // Asks for an existing window without making one, so a mere question does not open the person
    // window.
    TIndiForm* window = PersonWindow();
    return window ? window->Shown() : nullptr;
  };
}
