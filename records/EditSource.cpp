// The source and citation editor.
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
#include "app/controls/KorpSplitter.h"
#include "app/controls/ListItems.h"
#include "model/DateFormat.h"
#include "model/Language.h"
#include "model/ShellServices.h"
#include "model/qt/AnsiQString.h"
#include "model/qt/FileDialogFilters.h"
#include "model/qt/TranslateForm.h"
#include "model/qt/WindowPlaces.h"
#include "records/Media.h"
#include "records/Sources.h"
#include "records/Sources_Operations.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDrag>
#include <QMouseEvent>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Shared key of RestoreWindowDimension in showEvent and StoreWindowDimension in closeEvent.
constexpr char WindowPlaceName[] = "EditSource";
constexpr std::uint32_t EditSourceOwnWindowColour = 0xAEC6D2;
constexpr int TextSource = 5151;
// The values are tab indexes. They must follow the order of the addTab calls in FormCreate and of
// the title arrays in ApplyTexts, or marks and titles land on the wrong tabs.
enum TSourcePage { PageData = 0, PageEntries = 1, PagePublication = 2, PageSourceNotes = 3, PageSourceMedia = 4 };
enum TCitPage { PageCitData = 0, PageCitEntry = 1, PageQuality = 2, PageCitNotes = 3, PageCitMedia = 4 };

// Holds the one open editor without owning it. The form deletes itself on closing, and the
// QPointer then reads as null instead of dangling.
QPointer<TEditSourceForm>& EditSourceEditorSlot() {
  static QPointer<TEditSourceForm> editor;
  return editor;
}

// With a main window its tree counts, even when that is null; the global tree serves only when
// there is no main window.
TFamTree* EditSourceShownTree() { return MainForm() ? MainForm()->Tree() : FamTree; }

QIcon EditSourceMenuImage(int number) { return MainForm() ? MainForm()->Images().MenuIcon(number) : QIcon(); }

// A picture-only button: the image of the main window's menu images.
void EditSourceSetButtonImage(QToolButton* button, int number) {
  button->setText(QString());
  button->setIcon(EditSourceMenuImage(number));
}

std::vector<AnsiString> MemoLines(const QPlainTextEdit* memo) {
  std::vector<AnsiString> lines;
  const QString text = memo->toPlainText();
  // Splitting an empty text would give one empty line, which differs from an empty list, so an
  // untouched empty memo would be stored as a change. Empty lines between others are kept: "a",
  // "", "b" stays three lines.
  if (text.isEmpty()) return lines;
  for (const QString& line : text.split(QLatin1Char('\n'))) lines.push_back(QStringToAnsi(line));
  return lines;
}

QString JoinLines(const std::vector<AnsiString>& lines) {
  QStringList list;
  for (const AnsiString& line : lines) list << AnsiToQString(line);
  return list.join(QLatin1Char('\n'));
}

template <class T>
bool StoreIfChanged(T& field, const T& value) {
  // Answers whether the field was written, so that only real changes mark the tree. Callers
  // collect the answers with |=, which evaluates its right side each time; with || the fields
  // after the first changed one would not be stored.
  if (field == value) return false;
  field = value;
  return true;
}

QToolButton* SmallButton(QWidget* parent, const char* name, const QIcon& icon, const char* text) {
  auto* button = new QToolButton(parent);
  button->setObjectName(QLatin1String(name));
  button->setIcon(icon);
  if (icon.isNull()) button->setText(QLatin1String(text));
  button->setFixedSize(24, 24);
  return button;
}

// A picture-only button keeps the number of its hint, for a change of language.
constexpr char EditSourceHintProperty[] = "zelmHintText";
void SetEditSourceHint(QToolButton* button, int number) { button->setProperty(EditSourceHintProperty, number); }

// A list with its add, edit and delete buttons beside it.
QWidget* ListPage(QWidget* parent, const char* name, QListWidget* list, QToolButton* buttons[3]) {
  auto* page = new QWidget(parent);
  page->setObjectName(QLatin1String(name));
  auto* row = new QHBoxLayout(page);
  row->setContentsMargins(4, 4, 4, 4);
  // The callers create the list before its page exists, with the form as parent; from here on the
  // page owns it.
  list->setParent(page);
  row->addWidget(list, 1);
  auto* column = new QVBoxLayout;
  const TImageLists* images = MainForm() ? &MainForm()->Images() : nullptr;
  // The order add, edit, delete is fixed: connectList in FormCreate gives hints and handlers by
  // these indexes.
  buttons[0] = SmallButton(page, "Add", images ? images->AddDummy : QIcon(), "+");
  buttons[1] = SmallButton(page, "Edit", images ? images->EditDummy : QIcon(), "...");
  buttons[2] = SmallButton(page, "Delete", images ? images->DeleteDummy : QIcon(), "-");
  for (int i = 0; i < 3; ++i) column->addWidget(buttons[i]);
  column->addStretch(1);
  row->addLayout(column);
  return page;
}

// The pointer was put into the item by FillNotesOf and is not owned by it. An item can outlast its
// note until the next refill, so DeleteNoteClick asks the owner with HasNote before it uses the
// note.
TNote* NoteOfItem(const QListWidgetItem* item) {
  return item ? static_cast<TNote*>(item->data(Qt::UserRole).value<void*>()) : nullptr;
}

// The rows of the citation list: a row too long for the list keeps what follows its last " - "
// whole (the event it cites and the page) and ends its owner's name in "..."; the list shows the
// whole row as a hint.
class TCitationRowDelegate final : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    const QWidget* view = option->widget;
    // Qt's styles leave this margin plus one pixel at either side of an item's text, so the room
    // must be measured without it; otherwise the style would shorten the finished text a second
    // time.
    const int margin = (view ? view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) : 2) + 1;
    const int room = option->rect.width() - 2 * margin;
    const QFontMetrics& metrics = option->fontMetrics;
    if (room <= 0 || metrics.horizontalAdvance(option->text) <= room) return;
    const qsizetype cut = option->text.lastIndexOf(QStringLiteral(" - "));
    // Without a separator, or with nothing in front of it, there is no owner's name to shorten,
    // and the normal shortening at the end applies.
    if (cut <= 0) return;
    const QString tail = option->text.mid(cut);
    const int headRoom = room - metrics.horizontalAdvance(tail);
    // When less than two wide letters and the dots would remain of the name, the row is left to
    // the normal shortening as well.
    if (headRoom < metrics.horizontalAdvance(QStringLiteral("WW\u2026"))) return;
    option->text = metrics.elidedText(option->text.left(cut), Qt::ElideRight, headRoom) + tail;
  }
};

}  // namespace

TEditSourceForm* SourceEditor() { return EditSourceEditorSlot().data(); }

TEditSourceForm::TEditSourceForm(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("EditSourceForm"));
  // close() also destroys the form, but later, from the event loop. In between it can still be
  // called, which is why closeEvent sets closed_ and the refreshing methods test it.
  setAttribute(Qt::WA_DeleteOnClose);
  setAcceptDrops(true);
  setMinimumSize(700, 520);
  FormCreate();
}

TEditSourceForm::~TEditSourceForm() = default;

void TEditSourceForm::FormCreate() {
  // Builds the window once, with mostly empty captions: widgets get a text tag here and ApplyTexts
  // fills in the words, so a change of language needs no rebuilding. The source takes the upper
  // pane, the citations the lower one, and the signals are connected last, when both halves exist.
  // Without a main window there are no images, and the small buttons show their fallback
  // characters.
  const TImageLists* images = MainForm() ? &MainForm()->Images() : nullptr;
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(6, 6, 6, 6);
  Splitter1 = new TKorpSplitterPanes(Qt::Vertical, this);
  Splitter1->setObjectName(QStringLiteral("Splitter1"));
  Splitter1->setChildrenCollapsible(false);
  outer->addWidget(Splitter1, 1);

  // ---- The source
  SourcePanel = new QWidget(Splitter1);
  SourcePanel->setObjectName(QStringLiteral("SourcePanel"));
  SourcePanel->setMinimumHeight(170);
  auto* upper = new QHBoxLayout(SourcePanel);
  upper->setContentsMargins(0, 0, 0, 0);
  auto* left = new QGridLayout;
  Label7 = new QLabel(SourcePanel);
  Label7->setObjectName(QStringLiteral("Label7"));
  SetTextTag(Label7, 5152);
  EditAbbr = new QLineEdit(SourcePanel);
  EditAbbr->setObjectName(QStringLiteral("EditAbbr"));
  EditAbbr->setMaxLength(248);
  left->addWidget(Label7, 0, 0);
  left->addWidget(EditAbbr, 0, 1, 1, 4);
  LabelRepositoryCaption = new QLabel(SourcePanel);
  LabelRepositoryCaption->setObjectName(QStringLiteral("LabelRepositoryCaption"));
  SetTextTag(LabelRepositoryCaption, 5131);
  LabelRepository = new QLabel(SourcePanel);
  LabelRepository->setObjectName(QStringLiteral("LabelRepository"));
  LabelRepository->setFrameShape(QFrame::StyledPanel);
  AddRepositoryButton = SmallButton(SourcePanel, "AddRepositoryButton", QIcon(), "+");
  EditRepository = SmallButton(SourcePanel, "EditRepository", images ? images->EditDummy : QIcon(), "...");
  DeleteRepository = SmallButton(SourcePanel, "DeleteRepository", images ? images->DeleteDummy : QIcon(), "-");
  left->addWidget(LabelRepositoryCaption, 1, 0);
  left->addWidget(LabelRepository, 1, 1);
  left->addWidget(AddRepositoryButton, 1, 2);
  left->addWidget(EditRepository, 1, 3);
  left->addWidget(DeleteRepository, 1, 4);
  CallNumberButton = new QPushButton(SourcePanel);
  CallNumberButton->setObjectName(QStringLiteral("CallNumberButton"));
  SetTextTag(CallNumberButton, 3343);
  CallNumberButton->setText(QStringLiteral("Call Numbers"));
  left->addWidget(CallNumberButton, 2, 1, Qt::AlignLeft | Qt::AlignTop);
  CallNumbers = new QListWidget(SourcePanel);
  CallNumbers->setObjectName(QStringLiteral("CallNumbers"));
  // The list reaches to the repository's buttons, its own buttons stand below the last of
  // them: a call number of a longer media word ("sonstiges") still fits.
  left->addWidget(CallNumbers, 3, 1, 3, 3);
  AddCallNumber = SmallButton(SourcePanel, "AddCallNumber", images ? images->AddDummy : QIcon(), "+");
  EditCallNumber = SmallButton(SourcePanel, "EditCallNumber", images ? images->EditDummy : QIcon(), "...");
  DeleteCallNumber = SmallButton(SourcePanel, "DeleteCallNumber", images ? images->DeleteDummy : QIcon(), "-");
  left->addWidget(AddCallNumber, 3, 4);
  left->addWidget(EditCallNumber, 4, 4);
  left->addWidget(DeleteCallNumber, 5, 4);
  left->setRowStretch(5, 1);
  left->setColumnStretch(1, 1);
  upper->addLayout(left, 2);

  SourcePageControl = new QTabWidget(SourcePanel);
  SourcePageControl->setObjectName(QStringLiteral("SourcePageControl"));
  KeepTabsWhole(SourcePageControl);
  SourceText = new QPlainTextEdit(SourcePageControl);
  SourceText->setObjectName(QStringLiteral("SourceText"));
  SourcePageControl->addTab(SourceText, QString());
  auto* entriesPage = new QWidget(SourcePageControl);
  entriesPage->setObjectName(QStringLiteral("TabSheet10"));
  auto* entriesLayout = new QGridLayout(entriesPage);
  ListEvents = new QListWidget(entriesPage);
  ListEvents->setObjectName(QStringLiteral("ListEvents"));
  entriesLayout->addWidget(ListEvents, 0, 0, 4, 1);
  AddDataEvent = SmallButton(entriesPage, "AddDataEvent", images ? images->AddDummy : QIcon(), "+");
  EditDataEvent = SmallButton(entriesPage, "EditDataEvent", images ? images->EditDummy : QIcon(), "...");
  DeleteDataEvent = SmallButton(entriesPage, "DeleteDataEvent", images ? images->DeleteDummy : QIcon(), "-");
  entriesLayout->addWidget(AddDataEvent, 0, 1);
  entriesLayout->addWidget(EditDataEvent, 1, 1);
  entriesLayout->addWidget(DeleteDataEvent, 2, 1);
  entriesLayout->setRowStretch(3, 1);
  auto* agencyLabel = new QLabel(entriesPage);
  SetTextTag(agencyLabel, 5420);
  Agency = new QLineEdit(entriesPage);
  Agency->setObjectName(QStringLiteral("Agency"));
  Agency->setMaxLength(120);
  agencyLabel->setBuddy(Agency);
  auto* agencyRow = new QHBoxLayout;
  agencyRow->addWidget(agencyLabel);
  agencyRow->addWidget(Agency, 1);
  entriesLayout->addLayout(agencyRow, 4, 0, 1, 2);
  SourcePageControl->addTab(entriesPage, QString());
  auto* publicationPage = new QWidget(SourcePageControl);
  publicationPage->setObjectName(QStringLiteral("TabSheet4"));
  auto* publicationLayout = new QGridLayout(publicationPage);
  auto memoRow = [&](int row, int tag, QPlainTextEdit*& memo, const char* name) {
    auto* label = new QLabel(publicationPage);
    SetTextTag(label, tag);
    memo = new QPlainTextEdit(publicationPage);
    memo->setObjectName(QLatin1String(name));
    publicationLayout->addWidget(label, row, 0, Qt::AlignTop);
    publicationLayout->addWidget(memo, row, 1);
  };
  memoRow(0, 5166, EditTitle, "EditTitle");
  memoRow(1, 5167, Author, "Author");
  memoRow(2, 5165, Publication, "Publication");
  SourcePageControl->addTab(publicationPage, QString());
  // ListPage fills this array with its three buttons. It is needed just until connectList has run
  // at the end; the handlers capture the form and a flag, not the array.
  QToolButton* sourceNoteButtons[3];
  SourceNotes = new TKorpListBox(this);
  // The rows are fitted to the list's width when they are filled, so a new width needs new texts.
  RefillOnWidthChange(SourceNotes, [this] { FillSourceNotes(); });
  SourceNotes->setObjectName(QStringLiteral("SourceNotes"));
  SourcePageControl->addTab(ListPage(SourcePageControl, "SheetNotes", SourceNotes, sourceNoteButtons), QString());
  QToolButton* sourceMediaButtons[3];
  SourceMedia = new QListWidget(this);
  SourceMedia->setObjectName(QStringLiteral("SourceMedia"));
  SourcePageControl->addTab(ListPage(SourcePageControl, "SheetMedia", SourceMedia, sourceMediaButtons), QString());
  upper->addWidget(SourcePageControl, 3);

  // ---- The citations
  auto* lowerPanel = new QWidget(Splitter1);
  lowerPanel->setObjectName(QStringLiteral("CitPanel"));
  lowerPanel->setMinimumHeight(160);
  auto* lower = new QHBoxLayout(lowerPanel);
  lower->setContentsMargins(0, 0, 0, 0);
  auto* citLeft = new QGridLayout;
  LabelCit = new QLabel(lowerPanel);
  LabelCit->setObjectName(QStringLiteral("LabelCit"));
  SetTextTag(LabelCit, 5170);
  citLeft->addWidget(LabelCit, 0, 0, 1, 2);
  ListSourceCits = new TKorpListBox(lowerPanel);
  ListSourceCits->setObjectName(QStringLiteral("ListSourceCits"));
  // A row too long for the list keeps its end, which names the event it cites; the list shows
  // the whole row as a hint.
  ListSourceCits->setItemDelegate(new TCitationRowDelegate(ListSourceCits));
  ListSourceCits->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  citLeft->addWidget(ListSourceCits, 1, 0, 5, 1);
  AddSourceCits = SmallButton(lowerPanel, "AddSourceCits", images ? images->AddDummy : QIcon(), "+");
  DeleteSourceCit = SmallButton(lowerPanel, "DeleteSourceCit", images ? images->DeleteDummy : QIcon(), "-");
  ChangeSourceButton = SmallButton(lowerPanel, "ChangeSourceButton", QIcon(), "S");
  ButtonGotoPerson = SmallButton(lowerPanel, "ButtonGotoPerson", images ? images->DummyGotoPerson : QIcon(), ">");
  citLeft->addWidget(AddSourceCits, 1, 1);
  citLeft->addWidget(DeleteSourceCit, 2, 1);
  citLeft->addWidget(ChangeSourceButton, 3, 1);
  citLeft->addWidget(ButtonGotoPerson, 4, 1);
  citLeft->setRowStretch(5, 1);
  lower->addLayout(citLeft, 2);

  CitPageControl = new QTabWidget(lowerPanel);
  CitPageControl->setObjectName(QStringLiteral("CitPageControl"));
  KeepTabsWhole(CitPageControl);
  auto* citData = new QWidget(CitPageControl);
  citData->setObjectName(QStringLiteral("SheetCitData"));
  auto* citDataLayout = new QGridLayout(citData);
  auto* pageLabel = new QLabel(citData);
  SetTextTag(pageLabel, 5176);
  EditPage = new QLineEdit(citData);
  EditPage->setObjectName(QStringLiteral("EditPage"));
  EditPage->setMaxLength(248);
  pageLabel->setBuddy(EditPage);
  auto* textLabel = new QLabel(citData);
  SetTextTag(textLabel, 5177);
  CitText = new QPlainTextEdit(citData);
  CitText->setObjectName(QStringLiteral("CitText"));
  textLabel->setBuddy(CitText);
  citDataLayout->addWidget(pageLabel, 0, 0);
  citDataLayout->addWidget(EditPage, 0, 1);
  citDataLayout->addWidget(textLabel, 1, 0, Qt::AlignTop);
  citDataLayout->addWidget(CitText, 1, 1);
  CitPageControl->addTab(citData, QString());
  auto* citEntry = new QWidget(CitPageControl);
  citEntry->setObjectName(QStringLiteral("TabSheet9"));
  auto* citEntryLayout = new QGridLayout(citEntry);
  auto* dateLabel = new QLabel(citEntry);
  SetTextTag(dateLabel, 5410);
  CitEventDate = new QLineEdit(citEntry);
  CitEventDate->setObjectName(QStringLiteral("CitEventDate"));
  // The form must see why the focus leaves the field, which the line edit's own signals do not
  // tell; eventFilter reads the reason from the FocusOut event.
  CitEventDate->installEventFilter(this);
  DateEditButton = SmallButton(citEntry, "DateEditButton", QIcon(), "...");
  DateEditButton->setToolTip(TranslatedText(2921));
  auto* codeLabel = new QLabel(citEntry);
  SetTextTag(codeLabel, 5180);
  CitEventCode = new QComboBox(citEntry);
  CitEventCode->setObjectName(QStringLiteral("CitEventCode"));
  codeLabel->setBuddy(CitEventCode);
  dateLabel->setBuddy(CitEventDate);
  CitEventRoleLabel = new QLabel(citEntry);
  CitEventRoleLabel->setObjectName(QStringLiteral("CitEventRoleLabel"));
  SetTextTag(CitEventRoleLabel, 5183);
  CitEventRole = new QComboBox(citEntry);
  CitEventRole->setObjectName(QStringLiteral("CitEventRole"));
  CitEventRoleLabel->setBuddy(CitEventRole);
  CitEventRoleString = new QLineEdit(citEntry);
  CitEventRoleString->setObjectName(QStringLiteral("CitEventRoleString"));
  CitEventRoleString->setMaxLength(120);
  citEntryLayout->addWidget(codeLabel, 0, 0);
  citEntryLayout->addWidget(CitEventCode, 0, 1, 1, 2);
  citEntryLayout->addWidget(dateLabel, 1, 0);
  citEntryLayout->addWidget(CitEventDate, 1, 1);
  citEntryLayout->addWidget(DateEditButton, 1, 2);
  citEntryLayout->addWidget(CitEventRoleLabel, 2, 0);
  citEntryLayout->addWidget(CitEventRole, 2, 1, 1, 2);
  citEntryLayout->addWidget(CitEventRoleString, 3, 1, 1, 2);
  citEntryLayout->setRowStretch(4, 1);
  citEntryLayout->setColumnStretch(1, 1);
  CitPageControl->addTab(citEntry, QString());
  auto* quality = new QWidget(CitPageControl);
  quality->setObjectName(QStringLiteral("TabSheet6"));
  auto* qualityLayout = new QVBoxLayout(quality);
  const char* qualityNames[5] = {"QUAYnone", "QUAY1", "QUAY2", "QUAY3", "QUAY4"};
  const int qualityTexts[5] = {5195, 5191, 5192, 5193, 5194};
  // The index in QUAY is the quality shown, 1 to 4, with 0 for none. The loop only places "none"
  // last on the page. The buttons exclude one another because they share a parent.
  for (int q : {1, 2, 3, 4, 0}) {
    QUAY[q] = new QRadioButton(quality);
    QUAY[q]->setObjectName(QLatin1String(qualityNames[q]));
    SetTextTag(QUAY[q], qualityTexts[q]);
    qualityLayout->addWidget(QUAY[q]);
  }
  qualityLayout->addStretch(1);
  CitPageControl->addTab(quality, QString());
  QToolButton* citNoteButtons[3];
  CitNotes = new TKorpListBox(this);
  RefillOnWidthChange(CitNotes, [this] { FillCitNotes(); });
  CitNotes->setObjectName(QStringLiteral("CitNotes"));
  CitPageControl->addTab(ListPage(CitPageControl, "SheetCitNotes", CitNotes, citNoteButtons), QString());
  QToolButton* citMediaButtons[3];
  CitMedia = new QListWidget(this);
  CitMedia->setObjectName(QStringLiteral("CitMedia"));
  CitPageControl->addTab(ListPage(CitPageControl, "SheetCitMedia", CitMedia, citMediaButtons), QString());
  lower->addWidget(CitPageControl, 3);

  // ---- The shared media menu
  MenuMedia = new QMenu(this);
  // One menu serves both media lists. The list that opened it is noted in mediaMenuList_ just
  // before the popup, and each action compares it with CitMedia when triggered. The handler is
  // captured by value because the parameter is gone by then.
  auto mediaAction = [this](int tag, std::function<void(bool)> handler, const char* name) {
    QAction* action = MenuMedia->addAction(QString(), this, [this, handler] { handler(mediaMenuList_ == CitMedia); });
    action->setObjectName(QLatin1String(name));
    SetTextTag(action, tag);
    return action;
  };
  mediaAction(4280, [this](bool cit) { AddMediumClick(cit); }, "AddMedium");
  mediaAction(4281, [this](bool cit) { OpenMediumClick(cit); }, "OpenMedium");
  mediaAction(4282, [this](bool cit) { DeleteMediumClick(cit); }, "DeleteMedium");
  MenuMedia->addSeparator();
  mediaAction(1926, [this](bool cit) { MoveMedium(cit, -1); }, "MoveUp");
  mediaAction(1927, [this](bool cit) { MoveMedium(cit, 1); }, "MoveDown");
  MenuMedia->addSeparator();
  mediaAction(1928, [this](bool) { SetMediaIcons(false); }, "MediaList");
  mediaAction(1929, [this](bool) { SetMediaIcons(true); }, "MediaIcons");
  for (QListWidget* list : {SourceMedia, CitMedia}) {
    // Mouse and drop events of an item view arrive at its viewport, so the filter for reordering
    // sits there and not on the list.
    list->viewport()->installEventFilter(this);
    list->viewport()->setAcceptDrops(true);
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(list, &QWidget::customContextMenuRequested, this, [this, list](const QPoint& at) {
      mediaMenuList_ = list;
      const bool item = list->currentItem() != nullptr;
      // The source's list offers adding even without a source, because AddMediumClick creates one
      // on demand. A citation is not created that way, so its list needs a current one.
      const bool owner = MediaOwner(list == CitMedia) != nullptr || (list == SourceMedia);
      const QList<QAction*> actions = MenuMedia->actions();
      for (QAction* action : actions) {
        const QString name = action->objectName();
        if (name == QLatin1String("AddMedium")) action->setEnabled(owner);
        if (name == QLatin1String("OpenMedium") || name == QLatin1String("DeleteMedium")) action->setEnabled(item);
        if (name == QLatin1String("MoveUp")) action->setEnabled(item && list->currentRow() > 0);
        if (name == QLatin1String("MoveDown")) action->setEnabled(item && list->currentRow() < list->count() - 1);
      }
      MenuMedia->popup(list->viewport()->mapToGlobal(at));
    });
  }

  // ---- Connections
  connect(EditAbbr, &QLineEdit::textChanged, this, [this] { EditAbbrChange(); });
  const std::pair<QToolButton*, int> hints[] = {
      {AddSourceCits, 30906},    {DeleteSourceCit, 30407},     {ChangeSourceButton, 30907},
      {ButtonGotoPerson, 30908}, {AddRepositoryButton, 30909}, {EditRepository, 30910},
      {DeleteRepository, 30911}, {AddCallNumber, 30912},       {EditCallNumber, 30913},
      {DeleteCallNumber, 30914}, {AddDataEvent, 31311},       {EditDataEvent, 31312},
      {DeleteDataEvent, 31313}};
  for (const auto& [button, hint] : hints) SetEditSourceHint(button, hint);
  connect(AddRepositoryButton, &QToolButton::clicked, this, [this] { AddRepositoryButtonClick(); });
  connect(EditRepository, &QToolButton::clicked, this, [this] { EditRepositoryClick(); });
  connect(DeleteRepository, &QToolButton::clicked, this, [this] { DeleteRepositoryClick(); });
  connect(CallNumberButton, &QPushButton::clicked, this, [this] { CallNumberButtonClick(); });
  connect(AddCallNumber, &QToolButton::clicked, this, [this] { AddCallNumberClick(); });
  connect(EditCallNumber, &QToolButton::clicked, this, [this] { EditCallNumberClick(); });
  connect(DeleteCallNumber, &QToolButton::clicked, this, [this] { DeleteCallNumberClick(); });
  connect(CallNumbers, &QListWidget::itemDoubleClicked, this, [this] { EditCallNumberClick(); });
  connect(CallNumbers, &QListWidget::currentRowChanged, this, [this](int row) {
    EditCallNumber->setEnabled(row >= 0);
    DeleteCallNumber->setEnabled(row >= 0);
  });
  connect(AddDataEvent, &QToolButton::clicked, this, [this] { AddDataEventClick(); });
  connect(EditDataEvent, &QToolButton::clicked, this, [this] { EditDataEventClick(); });
  connect(DeleteDataEvent, &QToolButton::clicked, this, [this] { DeleteDataEventClick(); });
  connect(ListEvents, &QListWidget::itemDoubleClicked, this, [this] { EditDataEventClick(); });
  connect(ListEvents, &QListWidget::currentRowChanged, this, [this](int row) {
    EditDataEvent->setEnabled(row >= 0);
    DeleteDataEvent->setEnabled(row >= 0);
  });
  // Filling the list also changes its current row. Without the filling_ test each refill would be
  // taken for a click, storing the fields and starting another fill in the middle of the first.
  connect(ListSourceCits, &QListWidget::currentRowChanged, this, [this] {
    if (!filling_) ListSourceCitsClick();
  });
  connect(ListSourceCits, &QListWidget::itemDoubleClicked, this, [this] { ButtonGotoPersonClick(); });
  ListSourceCits->OnHotkeyAdd = [this] { AddSourceCitsClick(); };
  ListSourceCits->OnHotkeyDelete = [this] { DeleteSourceCitClick(); };
  ListSourceCits->OnHotkeyEdit = [this] { ButtonGotoPersonClick(); };
  connect(AddSourceCits, &QToolButton::clicked, this, [this] { AddSourceCitsClick(); });
  connect(DeleteSourceCit, &QToolButton::clicked, this, [this] { DeleteSourceCitClick(); });
  connect(ChangeSourceButton, &QToolButton::clicked, this, [this] { ChangeSourceButtonClick(); });
  connect(ButtonGotoPerson, &QToolButton::clicked, this, [this] { ButtonGotoPersonClick(); });
  // Clearing and refilling a combo box emits this signal too, so the handler runs only outside a
  // fill.
  connect(CitEventCode, &QComboBox::currentIndexChanged, this, [this] {
    if (!filling_) CitEventCodeChange();
  });
  connect(CitEventRole, &QComboBox::currentIndexChanged, this, [this] {
    if (!filling_) CitEventRoleChange();
  });
  // textEdited comes from typing alone and not from setText, so this connection needs no filling_
  // test.
  connect(CitEventRoleString, &QLineEdit::textEdited, this, [this] { CitEventRoleStringChange(); });
  connect(DateEditButton, &QToolButton::clicked, this, [this] { DateEditButtonClick(); });
  // Wires one add, edit, delete group. The flag cit, captured by the handlers, picks citation or
  // source, so the same click methods serve both halves of the window.
  auto connectList = [this](QToolButton* buttons[3], bool cit, bool notes) {
    const int hints[2][3] = {{5280, 5281, 5282}, {4270, 30494, 30495}};
    for (int i = 0; i < 3; ++i) SetEditSourceHint(buttons[i], hints[notes ? 1 : 0][i]);
    if (notes) {
      connect(buttons[0], &QToolButton::clicked, this, [this, cit] { AddNoteClick(cit); });
      connect(buttons[1], &QToolButton::clicked, this, [this, cit] { EditNoteClick(cit); });
      connect(buttons[2], &QToolButton::clicked, this, [this, cit] { DeleteNoteClick(cit); });
    } else {
      connect(buttons[0], &QToolButton::clicked, this, [this, cit] { AddMediumClick(cit); });
      connect(buttons[1], &QToolButton::clicked, this, [this, cit] { OpenMediumClick(cit); });
      connect(buttons[2], &QToolButton::clicked, this, [this, cit] { DeleteMediumClick(cit); });
    }
  };
  connectList(sourceNoteButtons, false, true);
  connectList(citNoteButtons, true, true);
  connectList(sourceMediaButtons, false, false);
  connectList(citMediaButtons, true, false);
  for (bool cit : {false, true}) {
    TKorpListBox* notes = NotesList(cit);
    connect(notes, &QListWidget::itemDoubleClicked, this, [this, cit] { EditNoteClick(cit); });
    notes->OnHotkeyAdd = [this, cit] { AddNoteClick(cit); };
    notes->OnHotkeyEdit = [this, cit] { EditNoteClick(cit); };
    notes->OnHotkeyDelete = [this, cit] { DeleteNoteClick(cit); };
    connect(MediaList(cit), &QListWidget::itemDoubleClicked, this, [this, cit] { OpenMediumClick(cit); });
  }
}

// ---------------------------------------------------------------------------------------
// Looks and texts

void TEditSourceForm::ApplyTexts() {
  // Sets the words of the window and can be repeated at any time. It empties and rebuilds the role
  // box, which loses its selection, so SetSource and PostLanguageChange call ShowSource afterwards
  // to select the citation's role again.
  TranslateOwnedComponents(this);
  const int sourceTabs[5] = {5155, 5160, 5165, 5200, 5300};
  for (int i = 0; i < 5; ++i) SourcePageControl->setTabText(i, TranslatedText(sourceTabs[i]));
  const int citTabs[5] = {5155, 5180, 5190, 5200, 5300};
  for (int i = 0; i < 5; ++i) CitPageControl->setTabText(i, TranslatedText(citTabs[i]));
  SourceNotes->SetNoItemsText(TranslatedText(5209));
  CitNotes->SetNoItemsText(TranslatedText(5209));
  for (QToolButton* button : findChildren<QToolButton*>()) {
    const int hint = button->property(EditSourceHintProperty).toInt();
    // Buttons without the property read as 0 and are left alone, such as DateEditButton, which
    // gets its tip in FormCreate.
    if (hint == 0) continue;
    button->setToolTip(TranslatedHint(hint, true));
    button->setStatusTip(TranslatedHint(hint, false));
  }
  for (QAction* action : MenuMedia->actions())
    if (const int tag = TextTag(action)) action->setText(TranslatedText(tag));
  // The role entries, rebuilt in the language.
  roleEntries_ = CitationRoleEntries();
  // The old value is put back instead of false because fills nest: ShowSource calls
  // FillCitationList while it is still filling, and a plain false would switch the handlers on too
  // early. Here the flag also protects data: clear() reports index -1, which CitEventRoleChange
  // would take as "no role" and wipe the citation's role with.
  const bool wasFilling = filling_;
  filling_ = true;
  CitEventRole->clear();
  // The code travels as the item's data; ShowCitation finds entries by it and CitEventRoleChange
  // reads it back.
  for (const TCodeEntry& entry : roleEntries_) CitEventRole->addItem(AnsiToQString(entry.text), entry.code);
  filling_ = wasFilling;
  // The caption contains a translated word, so it is rebuilt although the abbreviation is the
  // same.
  EditAbbrChange();
}

void TEditSourceForm::ApplyLooks() {
  ApplyFrameColor(this, EditSourceOwnWindowColour);
  setFont(InterfaceFont());
  Label7->setFont(InterfaceHeadingFont());
  LabelCit->setFont(InterfaceHeadingFont());
  EditSourceSetButtonImage(AddRepositoryButton, 84);
  EditSourceSetButtonImage(ChangeSourceButton, 43);
  EditSourceSetButtonImage(DateEditButton, 19);
}

void TEditSourceForm::PostLanguageChange() {
  ApplyTexts();
  ApplyLooks();
  // Comes last because ApplyTexts has emptied the role box and the lists contain translated texts.
  ShowSource();
}

void TEditSourceForm::EditAbbrChange() {
  // A line break read from a file would split the caption.
  const QString abbreviation = EditAbbr->text().simplified();
  setWindowTitle(abbreviation.isEmpty() ? TranslatedText(TextSource)
                                        : TranslatedText(TextSource) + QStringLiteral(": ") + abbreviation);
}

void TEditSourceForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // A spontaneous show comes from the window system, for example on restoring a minimised window.
  // Neither that nor a later show() may reset the size, the splitter and the chosen tabs.
  if (event->spontaneous() || shownOnce_) return;
  shownOnce_ = true;
  ApplyTexts();
  ApplyLooks();
  // The minimum size is the starting point; a remembered place is applied after it and so has the
  // last word.
  resize(minimumSize());
  RestoreWindowDimension(WindowPlaceName, this);
  SourcePageControl->setCurrentIndex(0);
  CitPageControl->setCurrentIndex(0);
  // The lower pane gets the odd pixel: a height of 521 is split into 260 and 261.
  Splitter1->setSizes({height() / 2, height() - height() / 2});
}

// ---------------------------------------------------------------------------------------
// Showing

void TEditSourceForm::SetSource(TSource* source, TSourceCit* citation) {
  // A null source makes this an editor for a new source, which NeedSource creates when first
  // needed. A null citation lets ShowSource take the first one listed.
  source_ = source;
  citation_ = citation;
  changed_ = false;
  // With another source an empty call number list is again hidden behind its button.
  callNumbersOpened_ = false;
  ApplyTexts();
  ShowSource();
}

// Rebuilds the whole window from source_ and citation_. The text fields are overwritten, so the
// click handlers store them with GetData before they come here. The fill runs under filling_, and
// ShowCitation follows once the flag is restored and the current citation is settled.
void TEditSourceForm::ShowSource() {
  if (closed_) return;
  const bool wasFilling = filling_;
  filling_ = true;
  FillSourceNotes();
  FillSourceMedia();
  FillCitationList();
  LabelRepository->setText(TranslatedText(5132));
  ListEvents->clear();
  EditRepository->setEnabled(false);
  DeleteRepository->setEnabled(false);
  CallNumbers->clear();
  if (!source_) {
    for (QPlainTextEdit* memo : {SourceText, Author, Publication, EditTitle}) memo->clear();
    EditAbbr->clear();
    Agency->clear();
  } else {
    SourceText->setPlainText(JoinLines(source_->text));
    Author->setPlainText(JoinLines(source_->author));
    Publication->setPlainText(JoinLines(source_->publication));
    EditTitle->setPlainText(JoinLines(source_->title));
    EditAbbr->setText(AnsiToQString(source_->abbreviation));
    // The entries are sorted in place before the rows are made, so a row number is also the index
    // into recordedEvents; EditDataEventClick and DeleteDataEventClick depend on that.
    source_->recordedEvents.Sort();
    for (const TSourceEvent* entry : source_->recordedEvents) {
      QString text = TranslatedText(9100 + entry->kind);
      const AnsiString period = FormatDisplayDate(entry->period);
      if (!period.empty()) text += QLatin1Char(' ') + AnsiToQString(period);
      AddListItem(ListEvents, text);
    }
    Agency->setText(AnsiToQString(source_->agency));
    // A source without abbreviation shows its first title line there; the next store keeps it.
    if (source_->abbreviation.empty() && !source_->title.empty() && !source_->title.front().empty())
      EditAbbr->setText(AnsiToQString(source_->title.front()));
    if (TRepository* repository = source_->repository) {
      LabelRepository->setText(AnsiToQString(repository->name.empty() ? LangText(5133) : repository->name));
      EditRepository->setEnabled(true);
      DeleteRepository->setEnabled(true);
      for (const TSourceCallNumber* number : source_->callNumbers)
        AddListItem(CallNumbers, TranslatedText(CallNumberMediaTextBase + number->mediaType) + QLatin1Char(' ') +
                                 AnsiToQString(number->callNumber));
    }
  }
  const bool repository = source_ && source_->repository;
  // Three cases: without a repository both the list and the button are hidden; with one but no
  // call numbers just the button shows; with call numbers, or once the button was pressed, the
  // list and its buttons show instead.
  const bool listShown = repository && (source_->callNumbers.Count() > 0 || callNumbersOpened_);
  for (QWidget* widget : std::initializer_list<QWidget*>{CallNumbers, AddCallNumber, EditCallNumber, DeleteCallNumber})
    widget->setVisible(listShown);
  CallNumberButton->setVisible(repository && !listShown);
  EditCallNumber->setEnabled(false);
  DeleteCallNumber->setEnabled(false);
  EditDataEvent->setEnabled(false);
  DeleteDataEvent->setEnabled(false);
  // The current citation: the first of the list when there is none; none when not listed.
  int row = -1;
  for (std::size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].ref.citation == citation_) row = static_cast<int>(i);
  // entries_ was refilled by FillCitationList above, so its first element matches the first row.
  if (!citation_ && !entries_.empty()) {
    citation_ = entries_.front().ref.citation;
    row = 0;
  }
  if (row < 0) citation_ = nullptr;
  ListSourceCits->setCurrentRow(row);
  filling_ = wasFilling;
  // Setting the same text again emits no signal, so the caption is brought up to date by a direct
  // call.
  EditAbbrChange();
  ShowCitation();
}

// Row i of the list belongs to entries_[i]; the two are filled together and other methods index
// entries_ by the current row. The entries hold plain pointers into the tree, so they hold good
// only until citations are added or removed. citation_ itself is not changed here: if it is no
// longer listed, no row gets selected by this method.
void TEditSourceForm::FillCitationList() {
  const bool wasFilling = filling_;
  filling_ = true;
  ListSourceCits->clear();
  entries_ = source_ ? SourceCitationList(EditSourceShownTree(), source_) : std::vector<TSourceCitationEntry>();
  int row = -1;
  for (const TSourceCitationEntry& entry : entries_) {
    AddListItem(ListSourceCits, AnsiToQString(entry.text));
    if (entry.ref.citation == citation_) row = ListSourceCits->count() - 1;
  }
  if (row >= 0) ListSourceCits->setCurrentRow(row);
  filling_ = wasFilling;
  // Runs after the row is set, because the delete button depends on the current row.
  UpdateCitationButtons();
  if (entries_.empty()) {
    CitPageControl->setCurrentIndex(PageCitData);
    EditPage->clear();
    CitText->clear();
  }
}

void TEditSourceForm::UpdateCitationButtons() {
  const bool any = !entries_.empty();
  ListSourceCits->setEnabled(any);
  ButtonGotoPerson->setEnabled(any);
  DeleteSourceCit->setEnabled(any && ListSourceCits->currentRow() >= 0);
  ChangeSourceButton->setEnabled(any && citation_);
  // Adding needs just a tree: AddSourceCitsClick creates a missing source itself.
  AddSourceCits->setEnabled(EditSourceShownTree() != nullptr);
}

// Shows citation_ in the lower pages, or empties and disables them when there is none. It stores
// nothing, so whoever changes citation_ must have called GetData before, while the fields still
// belonged to the old citation.
void TEditSourceForm::ShowCitation() {
  if (closed_) return;
  const bool wasFilling = filling_;
  filling_ = true;
  FillCitNotes();
  FillCitMedia();
  CitPageControl->setEnabled(citation_ != nullptr);
  // Without a citation the two fields take the window's colour, so they look as inactive as they
  // are.
  const QColor base = citation_ ? palette().color(QPalette::Base) : palette().color(QPalette::Window);
  for (QWidget* field : std::initializer_list<QWidget*>{EditPage, CitText}) {
    QPalette colours = field->palette();
    colours.setColor(QPalette::Base, base);
    field->setPalette(colours);
  }
  // The choice of codes depends on the source and on the citation's own code, so the box is
  // refilled for each citation. codeEntries_ is set before the box so that both follow the same
  // order.
  codeEntries_ = CitationEventCodes(source_, citation_ ? citation_->recordedEvent : 0);
  CitEventCode->clear();
  for (const TCodeEntry& entry : codeEntries_) CitEventCode->addItem(AnsiToQString(entry.text), entry.code);
  if (!citation_) {
    EditPage->clear();
    CitText->clear();
    CitEventDate->clear();
    CitEventCode->setCurrentIndex(-1);
    CitEventRole->setCurrentIndex(-1);
    CitEventRoleString->clear();
    CitEventRoleString->hide();
    CitPageControl->setCurrentIndex(PageCitData);
    for (QRadioButton* button : QUAY) {
      // An exclusive group does not let its checked button be unchecked. The exclusion is lifted
      // for a moment so that no button remains checked.
      button->setAutoExclusive(false);
      button->setChecked(false);
      button->setAutoExclusive(true);
    }
    shownQuality_ = -1;
  } else {
    EditPage->setText(AnsiToQString(citation_->page));
    CitText->setPlainText(JoinLines(citation_->text));
    CitEventDate->setText(AnsiToQString(FormatDisplayDate(citation_->recordedDate)));
    // A code of 0 means no event is recorded, which is shown as no selection.
    CitEventCode->setCurrentIndex(citation_->recordedEvent ? CitEventCode->findData(citation_->recordedEvent) : -1);
    CitEventRole->setEnabled(citation_->recordedEvent != 0);
    CitEventRoleLabel->setEnabled(citation_->recordedEvent != 0);
    CitEventRole->setCurrentIndex(CitationRoleEntryIndex(roleEntries_, citation_->roleCode, citation_->roleText));
    CitEventRoleString->setText(AnsiToQString(citation_->roleText));
    // The entry with code 0 is the one for a free text. findData gives -1 when there is no such
    // entry, and the current index may be -1 as well, so the test for otherFunction >= 0 keeps two
    // misses from counting as a match.
    const int otherFunction = CitEventRole->findData(0);
    CitEventRoleString->setVisible(citation_->recordedEvent != 0 && citation_->roleCode == RoleText &&
                                   CitEventRole->currentIndex() == otherFunction && otherFunction >= 0);
    // A value outside 1 to 4 is shown as "none" but not changed. With 7 stored, button 0 is
    // checked and shownQuality_ is 0, so GetCitData sees no new choice and leaves the 7 in place.
    const int quality = citation_->quality >= 1 && citation_->quality <= 4 ? citation_->quality : 0;
    shownQuality_ = quality;
    QUAY[quality]->setChecked(true);
  }
  filling_ = wasFilling;
  UpdateCitationButtons();
  ShowFieldStarts(this);
}

// Fills one notes list for either half of the window; a null record leaves it empty. The texts
// come already fitted to the viewport's width, measured with the list's own font, so the font must
// be set before filling. The first row becomes current, and the tab's mark shows whether there are
// notes at all.
void TEditSourceForm::FillNotesOf(TRecordWithNotes* record, TKorpListBox* list, QTabWidget* tabs, int page) {
  list->clear();
  if (record) {
    const QFontMetrics metrics(list->font());
    // Holds metrics by reference, so it must not be kept beyond this call.
    const TTextWidth measure = [&metrics](AnsiView text) { return metrics.horizontalAdvance(AnsiToQString(text)); };
    for (const auto& item : record->FillNotesList({}, list->viewport()->width(), measure)) {
      auto* entry = AddListItem(list, AnsiToQString(item.text));
      // The note's address goes with the row; NoteOfItem takes it out again with the same role and
      // the same type.
      entry->setData(Qt::UserRole, QVariant::fromValue(static_cast<void*>(item.ref.note)));
    }
  }
  if (list->count()) list->setCurrentRow(0);
  SetPageMark(tabs, page, list->count() > 0, EditSourceMenuImage(list->count() > 0 ? 49 : 3));
}

// Fills one media list for either half of the window; a null record leaves it empty. The rows
// follow the record's media order, which MoveMedium and MoveMediumTo rely on when they use row
// numbers as media indexes.
void TEditSourceForm::FillMediaOf(TRecordWithMMandNotes* record, QListWidget* list, QTabWidget* tabs, int page) {
  list->clear();
  if (record) {
    for (const auto& item : record->FillMediaList({})) {
      auto* entry = AddListItem(list, AnsiToQString(item.text));
      SetItemMedium(entry, item.ref.medium, record);
    }
  }
  const bool icons = SetupForm() && SetupForm()->Settings.ShowMediaIcons;
  // Large icons need both the setting and the hook; if one is missing, the plain list with small
  // icons is used. The view mode is set back here because an earlier fill may have changed it.
  if (icons && EditorEntryPoints().FillMediaLargeIcons) {
    EditorEntryPoints().FillMediaLargeIcons(list);
  } else {
    list->setViewMode(QListView::ListMode);
    const std::vector<QIcon>* small = MainForm() ? &MainForm()->Images().SmallImages : nullptr;
    for (int i = 0; i < list->count(); ++i) {
      const TMultimedia* medium = ItemMedium(list->item(i));
      // Image 1 is for media of format "WAV", image 0 for the others. The size is tested before
      // the access because the vector of small images may be shorter.
      const std::size_t image = medium && medium->format == "WAV" ? 1 : 0;
      if (small && image < small->size()) list->item(i)->setIcon((*small)[image]);
    }
  }
  SetPageMark(tabs, page, list->count() > 0, EditSourceMenuImage(list->count() > 0 ? 50 : 4));
}

void TEditSourceForm::FillSourceNotes() { FillNotesOf(source_, SourceNotes, SourcePageControl, PageSourceNotes); }
void TEditSourceForm::FillSourceMedia() { FillMediaOf(source_, SourceMedia, SourcePageControl, PageSourceMedia); }
void TEditSourceForm::FillCitNotes() { FillNotesOf(citation_, CitNotes, CitPageControl, PageCitNotes); }
void TEditSourceForm::FillCitMedia() { FillMediaOf(citation_, CitMedia, CitPageControl, PageCitMedia); }

void TEditSourceForm::RefreshSources() {
  if (closed_) return;
  // If the tree no longer holds the source, source_ may point to a freed record, so nothing is
  // read from it.
  if (source_ && EditSourceShownTree() && !EditSourceShownTree()->sources.Contains(source_)) return;
  ShowSource();
}

void TEditSourceForm::RefreshNotes() {
  FillSourceNotes();
  FillCitNotes();
}

void TEditSourceForm::RefreshMedia() {
  FillSourceMedia();
  FillCitMedia();
}

// ---------------------------------------------------------------------------------------
// Storing

bool TEditSourceForm::FieldsTyped() const {
  // Looks at the source's own fields only; the citation's fields do not justify creating a source.
  for (const QPlainTextEdit* memo : {SourceText, Author, Publication, EditTitle})
    if (!memo->toPlainText().isEmpty()) return true;
  return !EditAbbr->text().isEmpty() || !Agency->text().isEmpty();
}

// Makes sure there is a source before something is attached to it. A new one sets changed_, so the
// next GetData marks the tree and tells the main window even if no field was typed. It answers
// false when no tree is open, and callers must then stop.
bool TEditSourceForm::NeedSource() {
  if (source_) return true;
  if (!FamTree) return false;
  source_ = NewSource();
  changed_ = true;
  return true;
}

// Tells whether citation_ is still in the tree and still cites this source. Addresses are compared
// first, and source is read from the list's element, so a citation_ that was freed meanwhile is
// not dereferenced. The walk covers the citation lists of the whole tree.
bool TEditSourceForm::CitationHeld() const {
  TFamTree* tree = EditSourceShownTree();
  if (!citation_ || !source_ || !tree) return false;
  bool held = false;
  tree->ForEachCitationList([&](TSourceCits& citations) {
    for (const TSourceCit* citation : citations)
      if (citation == citation_ && citation->source == source_) held = true;
  });
  return held;
}

// Writes the fields into the records; handlers call it before they alter or redraw anything, so
// typing is not lost. storing_ keeps a nested call out. changed_ stays set until SetSource, so a
// handler that alters the source itself sets changed_ and calls this again to have the tree marked
// and the change announced.
void TEditSourceForm::GetData() {
  if (closed_ || storing_ || !EditSourceShownTree()) return;
  if (!source_) {
    // A new-source editor makes its source only when there is something to store.
    if (!FieldsTyped()) return;
    NeedSource();
  }
  storing_ = true;
  // The citation may have been deleted or moved to another source elsewhere; it is checked before
  // GetCitData writes to it.
  if (citation_ && !CitationHeld()) citation_ = nullptr;
  if (citation_) GetCitData();
  bool changed = false;
  changed |= StoreIfChanged(source_->title, MemoLines(EditTitle));
  changed |= StoreIfChanged(source_->author, MemoLines(Author));
  changed |= StoreIfChanged(source_->publication, MemoLines(Publication));
  changed |= StoreIfChanged(source_->text, MemoLines(SourceText));
  changed |= StoreIfChanged(source_->abbreviation, QStringToAnsi(EditAbbr->text()));
  changed |= StoreIfChanged(source_->agency, QStringToAnsi(Agency->text()));
  if (changed) changed_ = true;
  // Released before the notice below, which may lead back into this form; by then the records
  // already match the fields.
  storing_ = false;
  if (changed_) {
    MarkTreeModified();
    if (MainForm()) MainForm()->SourcesChanged(source_);
  }
}

// Stores page, text, event code, date and quality of the current citation. The role is not among
// them: its handlers write it at once. It sends no notice of its own but sets changed_, which
// GetData looks at afterwards.
void TEditSourceForm::GetCitData() {
  if (!citation_) return;
  bool changed = false;
  changed |= StoreIfChanged(citation_->page, QStringToAnsi(EditPage->text()));
  changed |= StoreIfChanged(citation_->text, MemoLines(CitText));
  // No selection counts as code 0, the same value that ShowCitation shows as no selection.
  const int code = CitEventCode->currentIndex() >= 0 ? CitEventCode->currentData().toInt() : 0;
  changed |= StoreIfChanged(citation_->recordedEvent, static_cast<std::uint8_t>(code));
  // The date only when its text was edited: a calendar or phrase the display text lacks stays.
  const AnsiString date = QStringToAnsi(CitEventDate->text());
  if (date != FormatDisplayDate(citation_->recordedDate)) {
    citation_->recordedDate.noModify = false;
    citation_->recordedDate.SetText(date);
    changed = true;
  }
  // The quality only when another button than the one shown is chosen: a value read from a
  // file outside 1 to 4 survives.
  for (int q = 0; q <= 4; ++q) {
    if (QUAY[q]->isChecked() && q != shownQuality_) {
      changed |= StoreIfChanged(citation_->quality, q == 0 ? NoQuality : static_cast<std::int32_t>(q));
      shownQuality_ = q;
    }
  }
  if (changed) changed_ = true;
}

// ---------------------------------------------------------------------------------------
// Field handlers

void TEditSourceForm::CitEventCodeChange() {
  // Adjusts the role fields to the new code. The code itself is not stored here but by the next
  // GetCitData.
  const bool code = CitEventCode->currentIndex() >= 0 && CitEventCode->currentData().toInt() != 0;
  CitEventRole->setEnabled(code);
  CitEventRoleLabel->setEnabled(code);
  CitEventRoleString->setVisible(code && citation_ && citation_->roleCode == RoleText &&
                                 CitEventRole->currentIndex() > 0);
}

// Stores the role at once. The first entry and no selection both mean "no role" and also delete
// the free text. A code of 0 further down the list marks the entry that lets the user type a role,
// so the text field appears for it.
void TEditSourceForm::CitEventRoleChange() {
  if (!citation_) return;
  const int index = CitEventRole->currentIndex();
  const int code = index > 0 ? CitEventRole->currentData().toInt() : 0;
  // The field is an unsigned byte, so a negative entry code is stored as 0 instead of wrapping to
  // a large number.
  bool changed = StoreIfChanged(citation_->roleCode, static_cast<std::uint8_t>(code < 0 ? 0 : code));
  if (index <= 0) {
    changed |= StoreIfChanged(citation_->roleText, AnsiString());
    CitEventRoleString->clear();
  }
  CitEventRoleString->setVisible(code == 0 && index > 0);
  if (changed) {
    changed_ = true;
    MarkTreeModified();
  }
}

void TEditSourceForm::CitEventRoleStringChange() {
  if (!citation_) return;
  if (StoreIfChanged(citation_->roleText, QStringToAnsi(CitEventRoleString->text()))) {
    changed_ = true;
    MarkTreeModified();
  }
}

// Rewrites the typed date in the display format when the field is left, by reading it into a
// temporary date. Only the field changes; the citation gets the date from GetCitData. Both compare
// with the same display text, so an unchanged date is recognised in either place.
void TEditSourceForm::CitEventDateExit() {
  TDate date = TDate::Temporary();
  const AnsiString typed = QStringToAnsi(CitEventDate->text());
  // An untouched field keeps its text (and so the stored date).
  if (citation_ && typed == FormatDisplayDate(citation_->recordedDate)) return;
  date.SetText(typed);
  CitEventDate->setText(AnsiToQString(FormatDisplayDate(date)));
}

void TEditSourceForm::DateEditButtonClick() {
  AnsiString result;
  // An answer of 1 means the dialog was confirmed; otherwise the field keeps its text. The new
  // date is stored like a typed one.
  if (EditDateDialog(QStringToAnsi(CitEventDate->text()), result) == 1) CitEventDate->setText(AnsiToQString(result));
}

bool TEditSourceForm::eventFilter(QObject* watched, QEvent* event) {
  for (bool cit : {false, true}) {
    QListWidget* list = MediaList(cit);
    // A handled event stops here, so the list does not start or accept a drag of its own as well.
    if (watched == list->viewport() && MediaReorderEvent(list, cit, event)) return true;
  }
  if (watched == CitEventDate && event->type() == QEvent::FocusOut) {
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    // Switching to another window or opening a menu is not leaving the field: the user comes back
    // to it and should find a half-typed date as it was. The event then goes on, because the line
    // edit needs it too.
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) CitEventDateExit();
  }
  return QWidget::eventFilter(watched, event);
}

// Lets the user reorder a media list by dragging within it. The press is noted but passed on, so
// the list still selects the row; a move that is long enough starts the drag, and the drop ends in
// MoveMediumTo. A true answer means the event is used up.
bool TEditSourceForm::MediaReorderEvent(QListWidget* list, bool forCitation, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type == QEvent::MouseButtonPress) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() == Qt::LeftButton) dragStart_ = mouse->position().toPoint();
    return false;
  }
  if (type == QEvent::MouseMove) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    // A list with fewer than two rows has nothing to reorder. The distance keeps a slightly shaky
    // click from becoming a drag.
    if (!(mouse->buttons() & Qt::LeftButton) || list->count() < 2 || !list->currentItem() ||
        (mouse->position().toPoint() - dragStart_).manhattanLength() < QApplication::startDragDistance())
      return false;
    auto* drag = new QDrag(list);
    // Tag 0 together with the list as source marks a drag as this list's own; the test below
    // relies on both. The drag object takes over the payload.
    drag->setMimeData(new TDragPayload(0, list));
    // exec returns after the drop, so the drop event passes through this filter while this call is
    // still waiting.
    drag->exec(Qt::MoveAction);
    return true;
  }
  if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop) return false;
  auto* drop = static_cast<QDropEvent*>(event);
  const TDragPayload* payload = TDragPayload::From(drop->mimeData());
  // Notes and media from other windows go on to the window.
  if (!payload || payload->tag != 0 || payload->source != list) return false;
  drop->acceptProposedAction();
  // The press made the dragged row current, so that row is the origin. Below the last row indexAt
  // gives -1, which MoveMediumTo takes as the end.
  if (type == QEvent::Drop) MoveMediumTo(forCitation, list->currentRow(), list->indexAt(drop->position().toPoint()).row());
  return true;
}

void TEditSourceForm::MoveMediumTo(bool forCitation, int from, int to) {
  TRecordWithMMandNotes* owner = MediaOwner(forCitation);
  if (!owner || from < 0 || from >= owner->MediaCount()) return;
  // A target outside the list, such as the -1 of a drop on the blank area, means the last place.
  if (to < 0 || to >= owner->MediaCount()) to = owner->MediaCount() - 1;
  if (to == from) return;
  GetData();
  // Successive swaps carry the medium to its new place.
  const int step = to > from ? 1 : -1;
  // Moving 1 to 3 in A B C D gives A C B D, then A C D B; the media in between keep their order,
  // which one swap of 1 and 3 would not do.
  for (int i = from; i != to; i += step) owner->ExchangeMedia(i, i + step);
  MarkTreeModified();
  RefreshMedia();
  // The refill set no row or an old one, so the moved medium is selected again.
  MediaList(forCitation)->setCurrentRow(to);
  if (const auto& refill = EditorEntryPoints().RefillMediaWindow) refill();
}

// ---------------------------------------------------------------------------------------
// Citations

void TEditSourceForm::ListSourceCitsClick() {
  // The fields still show the previous citation, so citation_ may move on only after GetData has
  // stored them. The other way round, the old text would be written into the newly chosen
  // citation.
  const int row = ListSourceCits->currentRow();
  DeleteSourceCit->setEnabled(row >= 0);
  if (row < 0 || row >= static_cast<int>(entries_.size())) return;
  TSourceCit* chosen = entries_[static_cast<std::size_t>(row)].ref.citation;
  // Storing may broadcast and rebuild the list, so the choice is looked up again afterwards.
  GetData();
  // Starts from none, so a chosen citation that is no longer listed leaves the page empty instead
  // of showing a stale pointer.
  citation_ = nullptr;
  const bool wasFilling = filling_;
  filling_ = true;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].ref.citation == chosen) {
      citation_ = chosen;
      ListSourceCits->setCurrentRow(static_cast<int>(i));
    }
  }
  filling_ = wasFilling;
  ShowCitation();
}

void TEditSourceForm::ButtonGotoPersonClick() {
  const int row = ListSourceCits->currentRow();
  if (row < 0 || row >= static_cast<int>(entries_.size())) return;
  // Taken before GetData, because storing may rebuild entries_ and make the row number mean
  // another entry. Whether the tree still holds the record is tested afterwards.
  TRecord* record = entries_[static_cast<std::size_t>(row)].ref.record;
  GetData();
  if (record && TreeHoldsRecord(EditSourceShownTree(), record) && MainForm()) MainForm()->EditRecord(record);
}

// Cites the source from records of one or more chosen persons. For each person the hook may offer
// a choice of records; each record that can hold citations gets a new one. citation_ moves along,
// so the last one added is selected and shown at the end.
void TEditSourceForm::AddSourceCitsClick() {
  if (!NeedSource()) return;
  GetData();
  TPersonSelectRequest request;
  request.mode = 2;
  request.sexPreset = 2;
  request.parent = this;
  const std::vector<TIndividual*> chosen = SelectOrCreateSeveralIndividuals(request);
  if (chosen.empty()) return;
  const int count = static_cast<int>(chosen.size());
  // Limits the choice to records that can carry citations at all.
  const auto filter = [](const TRecord* record) {
    return dynamic_cast<const TRecordWithMMandNotesAndSources*>(record) != nullptr;
  };
  for (int i = 0; i < count; ++i) {
    TIndividual* person = chosen[static_cast<std::size_t>(i)];
    std::vector<TRecord*> records;
    if (SourceWindowHooks().ChooseRecords) {
      records = SourceWindowHooks().ChooseRecords(person, i, count, filter);
    } else {
      // Without the hook the citation goes to the person as a whole.
      records.push_back(person);
    }
    for (TRecord* record : records) {
      auto* holder = dynamic_cast<TRecordWithMMandNotesAndSources*>(record);
      if (!holder) continue;
      auto citation = std::make_unique<TSourceCit>();
      // The source is set before the citation is handed over; after the move the record owns it
      // and this method keeps just the returned pointer.
      citation->SetSource(source_);
      citation_ = holder->AddCitation(std::move(citation));
    }
  }
  FillCitationList();
  ShowCitation();
  if (MainForm()) MainForm()->SourcesChanged(source_);
}

void TEditSourceForm::DeleteSourceCitClick() {
  const int row = ListSourceCits->currentRow();
  if (row < 0 || row >= static_cast<int>(entries_.size())) return;
  // A copy, not a reference: the question below can deactivate and reactivate this window, and
  // changeEvent then rebuilds entries_.
  const TRecordSourceCitRef ref = entries_[static_cast<std::size_t>(row)].ref;
  if (!ref.record || !ref.citation) return;
  TSetupForm* setup = SetupForm();
  if (!(setup ? setup->QueryDeleteSourceCit() : ConfirmAction(8514))) return;
  // The record may have gone while the question was open, so it is looked up again before it is
  // touched. In that case the list is just brought up to date.
  if (!TreeHoldsRecord(EditSourceShownTree(), ref.record)) {
    FillCitationList();
    return;
  }
  // Cleared before the citation is removed, so that a call back into the form during the removal
  // does not work with it.
  if (citation_ == ref.citation) citation_ = nullptr;
  RemoveCitationFrom(ref.record, ref.citation, [](TRecord* record) {
    if (TMainForm* main = MainForm()) main->RecordDeleted(record);
  });
  citation_ = nullptr;
  MarkTreeModified();
  FillCitationList();
  ShowCitation();
  if (MainForm()) MainForm()->SourcesChanged(source_);
}

// Moves the current citation to another source. The editor stays with the old source, so the
// citation disappears from this list and the page ends up empty.
void TEditSourceForm::ChangeSourceButtonClick() {
  if (!citation_ || !source_) return;
  GetData();
  TSource* chosen = nullptr;
  if (const auto& picker = EditorEntryPoints().SelectOrCreateSource) chosen = picker(this);
  // The picker may run for a while and let other things change, so the citation is checked again.
  // Choosing the same source counts as no change.
  if (!chosen || chosen == source_ || !citation_ || !CitationHeld()) return;
  TSource* old = source_;
  citation_->SetSource(chosen);
  citation_ = nullptr;
  MarkTreeModified();
  if (MainForm()) {
    // Both sources are announced, because one has lost a citation and the other has gained it.
    MainForm()->SourcesChanged(old);
    MainForm()->SourcesChanged(chosen);
  }
  FillCitationList();
  ShowCitation();
}

// ---------------------------------------------------------------------------------------
// Repository and call numbers

void TEditSourceForm::AddRepositoryButtonClick() {
  if (!NeedSource()) return;
  GetData();
  TRepository* chosen = nullptr;
  if (const auto& picker = EditorEntryPoints().SelectOrCreateRepository) chosen = picker(this);
  // The source is tested again because the picker ran in between.
  if (!chosen || !source_) return;
  if (source_->repository != chosen) {
    source_->repository = chosen;
    // The first GetData stored the typing. The flag and the second call mark the tree and announce
    // the new link, which GetData cannot see in any field.
    changed_ = true;
    GetData();
  }
  ShowSource();
}

void TEditSourceForm::EditRepositoryClick() {
  if (source_ && source_->repository && MainForm()) MainForm()->EditRecord(source_->repository);
}

void TEditSourceForm::DeleteRepositoryClick() {
  // Storing comes first because it may change what is tested below. Only the link is cut; the
  // repository record is not deleted.
  GetData();
  if (!source_ || !source_->repository) return;
  source_->repository = nullptr;  // the call numbers stay
  changed_ = true;
  GetData();
  ShowSource();
}

void TEditSourceForm::CallNumberButtonClick() {
  // Remembered so that ShowSource keeps the empty list open, for instance when it redraws after an
  // action elsewhere in the window. Nothing in the records changes.
  callNumbersOpened_ = true;
  for (QWidget* widget : std::initializer_list<QWidget*>{CallNumbers, AddCallNumber, EditCallNumber, DeleteCallNumber})
    widget->show();
  CallNumberButton->hide();
}

void TEditSourceForm::AddCallNumberClick() {
  TEditCallNumberForm dialog(this);
  // The source is created only after the dialog was confirmed, so cancelling leaves no empty
  // source in the tree.
  if (dialog.exec() != 1 || !NeedSource()) return;
  GetData();
  auto number = std::make_unique<TSourceCallNumber>();
  number->callNumber = QStringToAnsi(dialog.Title->text());
  number->mediaType = static_cast<std::uint8_t>(dialog.MediaTypeValue());
  source_->callNumbers.Add(std::move(number));
  changed_ = true;
  GetData();
  ShowSource();
}

void TEditSourceForm::EditCallNumberClick() {
  const int row = CallNumbers->currentRow();
  // The rows were listed in the order of callNumbers, so the row is the index; the upper bound
  // guards against a list that has changed since.
  if (!source_ || row < 0 || row >= source_->callNumbers.Count()) return;
  TSourceCallNumber* number = source_->callNumbers.GetItem(row);
  TEditCallNumberForm dialog(this);
  dialog.Title->setText(AnsiToQString(number->callNumber));
  dialog.SelectMediaType(number->mediaType);
  if (dialog.exec() != 1) return;
  // Stores the typed fields, which ShowSource below fills again from the source. The second call
  // announces the call number's change.
  GetData();
  bool changed = StoreIfChanged(number->callNumber, QStringToAnsi(dialog.Title->text()));
  changed |= StoreIfChanged(number->mediaType, static_cast<std::uint8_t>(dialog.MediaTypeValue()));
  if (changed) changed_ = true;
  GetData();
  ShowSource();
}

void TEditSourceForm::DeleteCallNumberClick() {
  // Read before GetData: the notice it sends may refill the list and lose the selection. The
  // bounds are tested afterwards, against the list as it is then.
  const int row = CallNumbers->currentRow();
  GetData();
  if (!source_ || row < 0 || row >= source_->callNumbers.Count()) return;
  source_->callNumbers.Delete(row);
  changed_ = true;
  GetData();
  ShowSource();
}

// ---------------------------------------------------------------------------------------
// Recorded events

void TEditSourceForm::AddDataEventClick() {
  // The dialog edits an entry that belongs to no source yet; when it is cancelled, or no source
  // can be made, the pointer frees it.
  auto entry = std::make_unique<TSourceEvent>();
  entry->period.noModify = true;
  TEditSourceEventForm dialog(entry.get(), this);
  if (dialog.exec() != 1 || !NeedSource()) return;
  GetData();
  entry->period.noModify = false;
  // The source takes ownership here. ShowSource then sorts the entry into its place.
  source_->recordedEvents.Add(std::move(entry));
  changed_ = true;
  GetData();
  ShowSource();
}

void TEditSourceForm::EditDataEventClick() {
  const int row = ListEvents->currentRow();
  if (!source_ || row < 0 || row >= source_->recordedEvents.Count()) return;
  TSourceEvent* entry = source_->recordedEvents.GetItem(row);
  // The dialog writes straight into the entry, so a copy taken before is the only way to see
  // afterwards whether something changed.
  const TSourceEvent before = *entry;
  TEditSourceEventForm dialog(entry, this);
  if (dialog.exec() != 1) return;
  GetData();
  // The phrase is compared separately, because two dates can look the same on display and still
  // differ in it.
  if (before.kind != entry->kind || before.place != entry->place ||
      FormatDisplayDate(before.period) != FormatDisplayDate(entry->period) ||
      before.period.phrase != entry->period.phrase) {
    changed_ = true;
    GetData();
  }
  // Redrawn even without a change; the entries are sorted again, so an entry with a new date may
  // move to another row.
  ShowSource();
}

void TEditSourceForm::DeleteDataEventClick() {
  // Read before GetData for the same reason as in DeleteCallNumberClick.
  const int row = ListEvents->currentRow();
  GetData();
  if (!source_ || row < 0 || row >= source_->recordedEvents.Count()) return;
  source_->recordedEvents.Delete(row);
  changed_ = true;
  GetData();
  ShowSource();
}

// ---------------------------------------------------------------------------------------
// Notes and media

TRecordWithMMandNotes* TEditSourceForm::MediaOwner(bool forCitation) const {
  // Null when there is no such record; the callers test for it. The casts give both branches one
  // common type.
  return forCitation ? static_cast<TRecordWithMMandNotes*>(citation_) : static_cast<TRecordWithMMandNotes*>(source_);
}

QListWidget* TEditSourceForm::MediaList(bool forCitation) const { return forCitation ? CitMedia : SourceMedia; }

TKorpListBox* TEditSourceForm::NotesList(bool forCitation) const { return forCitation ? CitNotes : SourceNotes; }

// To be called after a note was linked or unlinked: it updates the notes window, if that is hooked
// up, and both note lists here, since one note can be linked to the source and to its citation.
void TEditSourceForm::AfterLinkChange() {
  if (const auto& refill = EditorEntryPoints().RefillNotesWindow) refill();
  RefreshNotes();
}

// A missing source is created for a note, a missing citation is not.
void TEditSourceForm::AddNoteClick(bool forCitation) {
  if (!forCitation && !NeedSource()) return;
  GetData();
  TRecordWithMMandNotes* owner = MediaOwner(forCitation);
  // GetData may have dropped a citation that the tree no longer holds. This test therefore also
  // covers the uses of citation_ and source_ below.
  if (!owner) return;
  QString caption;
  if (forCitation) {
    caption = citation_->text.empty() ? QString() : AnsiToQString(citation_->text.front());
  } else {
    caption = AnsiToQString(source_->GetDisplayTitle());
  }
  if (const auto& dialog = EditorEntryPoints().NewNoteDialog) dialog(owner, caption, palette().color(QPalette::Window));
  RefreshNotes();
}

void TEditSourceForm::EditNoteClick(bool forCitation) {
  // Taken from the row before GetData, which may lead to a refill that replaces the items.
  TNote* note = NoteOfItem(NotesList(forCitation)->currentItem());
  GetData();
  if (!note) return;
  const QString caption = forCitation || !source_ ? QString() : AnsiToQString(source_->GetDisplayTitle());
  if (const auto& dialog = EditorEntryPoints().EditNoteDialog) dialog(note, caption, palette().color(QPalette::Window));
  RefreshNotes();
}

// Unlinks the note from its owner first. If that was its last use, the user is asked whether the
// note itself should go too; after a "no" it stays in the tree without a link here.
void TEditSourceForm::DeleteNoteClick(bool forCitation) {
  TNote* note = NoteOfItem(NotesList(forCitation)->currentItem());
  GetData();
  TRecordWithMMandNotes* owner = MediaOwner(forCitation);
  if (!note || !owner || !owner->HasNote(note)) return;
  // Counted before the unlinking, so 1 stands for the link that is about to go. Counted
  // afterwards, a note with one more user would look unused.
  const bool onlyHere = note->UseCount() <= 1;
  owner->RemoveNote(note);
  MarkTreeModified();
  if (onlyHere) {
    TSetupForm* setup = SetupForm();
    if (setup ? setup->QueryDeleteNote() : ConfirmAction(8506)) DeleteNoteEverywhere(note, MainWindowNotices());
  }
  AfterLinkChange();
}

// Runs the wizard for the source, created if missing, or for the current citation. If the wizard
// hands back a viewer window, that is brought to the front, since this form would otherwise cover
// it.
void TEditSourceForm::AddMediumClick(bool forCitation) {
  if (!forCitation && !NeedSource()) return;
  GetData();
  TRecordWithMMandNotes* owner = MediaOwner(forCitation);
  if (!owner) return;
  if (const auto& wizard = EditorEntryPoints().RunMediaAddWizard) {
    if (QWidget* viewer = wizard(owner)) {
      viewer->raise();
      viewer->activateWindow();
    }
  }
  RefreshMedia();
}

void TEditSourceForm::OpenMediumClick(bool forCitation) {
  QListWidget* list = MediaList(forCitation);
  TMultimedia* medium = ItemMedium(list->currentItem());
  if (!medium) return;
  if (const auto& open = EditorEntryPoints().OpenMedium) open(medium, list);
}

// Unlinks the medium from its owner. Other than with a note, nothing is asked here when no use is
// left: the medium goes straight to FreeUnusedMedium.
void TEditSourceForm::DeleteMediumClick(bool forCitation) {
  TMultimedia* medium = ItemMedium(MediaList(forCitation)->currentItem());
  GetData();
  TRecordWithMMandNotes* owner = MediaOwner(forCitation);
  if (!medium || !owner || !owner->HasMedium(medium)) return;
  owner->RemoveMedium(medium);
  MarkTreeModified();
  // Counted after the unlinking, so 0 means nobody uses the medium any more. While it is still
  // used elsewhere, the main window is told of the change instead.
  if (medium->UseCount() <= 0) {
    FreeUnusedMedium(medium, MainWindowNotices());
  } else if (MainForm()) {
    MainForm()->MediaChanged(nullptr);
  }
  RefreshMedia();
}

// Moves the selected medium one place, with step -1 for up and 1 for down. At either end the other
// place lies outside the list and nothing happens.
void TEditSourceForm::MoveMedium(bool forCitation, int step) {
  QListWidget* list = MediaList(forCitation);
  TRecordWithMMandNotes* owner = MediaOwner(forCitation);
  const int row = list->currentRow();
  const int other = row + step;
  if (!owner || row < 0 || other < 0 || other >= owner->MediaCount()) return;
  GetData();
  owner->ExchangeMedia(row, other);
  MarkTreeModified();
  RefreshMedia();
  // The refill rebuilt the rows, so the selection is set on the medium's new place; repeated moves
  // then carry the same medium on.
  list->setCurrentRow(other);
  if (const auto& refill = EditorEntryPoints().RefillMediaWindow) refill();
}

// The setting applies to the whole program, so with a main window the change is announced there;
// without one this form refreshes its own lists.
void TEditSourceForm::SetMediaIcons(bool icons) {
  if (SetupForm()) SetupForm()->Settings.ShowMediaIcons = icons;
  if (MainForm()) {
    MainForm()->MediaChanged(nullptr);
  } else {
    RefreshMedia();
  }
}

// ---------------------------------------------------------------------------------------
// Drops

namespace {

// The dropped note, when the tree still holds it (looked up by address only).
TRecord* DroppedRecord(const TDragPayload* payload) {
  // Tag 2 stands for a note. The payload's address is compared but not followed, so a note deleted
  // during the drag does no harm and gives null.
  if (!payload || !FamTree || payload->tag != 2) return nullptr;
  for (TNote* note : FamTree->notes)
    if (static_cast<TRecord*>(note) == payload->record) return note;
  return nullptr;
}

// The dropped medium, when the tree still holds it.
TMultimedia* DroppedMedium(const TDragPayload* payload) {
  // Tag 3 stands for a medium, which is accepted only while the tree's media list contains it.
  if (!payload || !FamTree || payload->tag != 3 || !payload->medium) return nullptr;
  return FamTree->media.Contains(payload->medium) ? payload->medium : nullptr;
}

}  // namespace

// Links a dropped note to the citation or the source and answers true only if a link was made. A
// note already linked there is refused, as is a record of another kind. The page with the notes is
// brought forward so that the user sees the result.
bool TEditSourceForm::DropRecord(TRecord* record, bool onCitation) {
  if (!record || !source_) return false;
  GetData();
  TRecordWithMMandNotes* owner = MediaOwner(onCitation);
  if (!owner) return false;
  QTabWidget* tabs = onCitation ? CitPageControl : SourcePageControl;
  if (auto* note = dynamic_cast<TNote*>(record)) {
    if (owner->HasNote(note)) return false;
    // The two names come from different enumerations, so both are turned into int to give the
    // conditional one type.
    tabs->setCurrentIndex(onCitation ? int(PageCitNotes) : int(PageSourceNotes));
    owner->AddNote(note);
    MarkTreeModified();
    AfterLinkChange();
  } else {
    return false;
  }
  show();
  raise();
  return true;
}

// The counterpart for media. A medium that the record already has is refused, so it is not listed
// twice.
bool TEditSourceForm::DropMedium(TMultimedia* medium, bool onCitation) {
  if (!medium || !source_) return false;
  GetData();
  TRecordWithMMandNotes* owner = MediaOwner(onCitation);
  if (!owner || owner->HasMedium(medium)) return false;
  QTabWidget* tabs = onCitation ? CitPageControl : SourcePageControl;
  tabs->setCurrentIndex(onCitation ? int(PageCitMedia) : int(PageSourceMedia));
  owner->AddMedium(medium);
  MarkTreeModified();
  RefreshMedia();
  // A window that lists the users of a medium now has one more to show.
  if (const auto& refill = EditorEntryPoints().RefillMediumUsers) refill();
  show();
  raise();
  return true;
}

// Tags 2 and 3 are notes and media. Without a source nothing is accepted, because a drop does not
// create one. The check is made on the kind alone; whether the tree still holds the object is
// decided at the drop.
void TEditSourceForm::dragEnterEvent(QDragEnterEvent* event) {
  const TDragPayload* payload = TDragPayload::From(event->mimeData());
  if (source_ && payload && (payload->tag == 2 || payload->tag == 3)) {
    event->acceptProposedAction();
  } else {
    event->ignore();
  }
}

// Qt asks again for each move, so the same conditions as on entering must hold here, or the drop
// would be refused halfway.
void TEditSourceForm::dragMoveEvent(QDragMoveEvent* event) {
  const TDragPayload* payload = TDragPayload::From(event->mimeData());
  if (source_ && payload && (payload->tag == 2 || payload->tag == 3)) {
    event->acceptProposedAction();
  } else {
    event->ignore();
  }
}

void TEditSourceForm::dropEvent(QDropEvent* event) {
  const TDragPayload* payload = TDragPayload::From(event->mimeData());
  TRecord* record = DroppedRecord(payload);
  TMultimedia* medium = DroppedMedium(payload);
  const QPoint at = event->position().toPoint();
  // The panel's geometry is relative to the splitter, so the point is translated from the form to
  // the splitter first. Everything outside the upper panel, the splitter's handle included, counts
  // as the citation's half.
  const bool onCitation = !SourcePanel->geometry().contains(Splitter1->mapFrom(this, at));
  // At most one of the two is set, because a payload has either tag 2 or tag 3.
  if ((record && DropRecord(record, onCitation)) || (medium && DropMedium(medium, onCitation))) {
    event->acceptProposedAction();
  } else {
    event->ignore();
  }
}

// ---------------------------------------------------------------------------------------
// Activation, closing and the hand-offs

void TEditSourceForm::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // Windows exchange data through the activation: on leaving, the typed text is stored so that
  // other windows find it, and on coming back the citation list is read again, since citations may
  // have been added or deleted there. The form's own dialogs trigger this too, so handlers must
  // not keep positions in entries_ across a dialog.
  if (event->type() != QEvent::ActivationChange || closed_) return;
  if (isActiveWindow()) {
    const bool wasFilling = filling_;
    filling_ = true;
    FillCitationList();
    filling_ = wasFilling;
    ShowCitation();
  } else {
    GetData();
  }
}

// The order matters. GetData does nothing once closed_ is set, so it comes first; then closed_
// shuts out later refreshes, and the entries are cleared because their pointers into the tree are
// no longer looked after.
void TEditSourceForm::closeEvent(QCloseEvent* event) {
  GetData();
  closed_ = true;
  entries_.clear();
  ListSourceCits->clear();
  StoreWindowDimension(WindowPlaceName, this);
  // Both registrations are removed only if they still point to this form, so an editor opened in
  // the meantime stays registered.
  if (EditSourceEditorSlot() == this) EditSourceEditorSlot() = nullptr;
  if (Windows().Get(TSingleWindow::SourceEditor) == this) Windows().Set(TSingleWindow::SourceEditor, nullptr);
  event->accept();
}

void TEditSourceForm::IndividualDeleted(TIndividual* individual) { RecordDeleted(individual); }

// Drops each pointer to a record that is going away. If it is the source itself, the editor
// closes; if neither the citation nor a listed entry is concerned, the window stays as it is, and
// the user's selection with it.
void TEditSourceForm::RecordDeleted(TRecord* record) {
  if (!record || closed_) return;
  if (record == source_) {
    close();
    return;
  }
  bool listed = record == citation_;
  for (const TSourceCitationEntry& entry : entries_)
    if (entry.ref.record == record || entry.ref.citation == record) listed = true;
  if (!listed) return;
  // Stores the fields and may rebuild entries_, so the entries to drop are picked out afterwards.
  GetData();
  if (record == citation_) citation_ = nullptr;
  // A person's going takes its names' and events' citations along.
  std::vector<TSourceCitationEntry> kept;
  for (TSourceCitationEntry& entry : entries_) {
    if (entry.ref.record == record || entry.ref.citation == record) {
      // The shown citation can belong to the deleted record without being that record itself, and
      // must then be forgotten as well.
      if (entry.ref.citation == citation_) citation_ = nullptr;
      continue;
    }
    kept.push_back(std::move(entry));
  }
  // The list is filled from the entries kept and not by FillCitationList, which would collect the
  // citations from the tree again.
  entries_ = std::move(kept);
  const bool wasFilling = filling_;
  filling_ = true;
  ListSourceCits->clear();
  int row = -1;
  for (const TSourceCitationEntry& entry : entries_) {
    AddListItem(ListSourceCits, AnsiToQString(entry.text));
    // The test for citation_ keeps a null current citation from matching an entry without one.
    if (entry.ref.citation == citation_ && citation_) row = ListSourceCits->count() - 1;
  }
  ListSourceCits->setCurrentRow(row);
  filling_ = wasFilling;
  ShowCitation();
}

// ---------------------------------------------------------------------------------------
// Opening

namespace {

// Replaces an open editor by a new one. close() runs closeEvent at once, so the old form stores
// its fields and gives up its registrations before the new form takes them; its destruction waits
// for the event loop.
TEditSourceForm* NewEditor() {
  if (TEditSourceForm* open = SourceEditor()) {
    open->close();
    open->hide();
    open->deleteLater();
  }
  auto* editor = new TEditSourceForm(MainForm());
  if (MainForm()) {
    PrepareToolWindow(editor);
  } else {
    // Without a main window there is no parent to belong to, so the form is made a tool window by
    // its flags.
    editor->setWindowFlags(editor->windowFlags() | Qt::Tool);
  }
  EditSourceEditorSlot() = editor;
  Windows().Set(TSingleWindow::SourceEditor, editor);
  return editor;
}

}  // namespace

TEditSourceForm* OpenSourceEditor(TSource* source, TSourceCit* citation) {
  if (!source) return nullptr;
  TEditSourceForm* editor = NewEditor();
  // Shown before it is filled: the first show restores the window's size, and the notes are fitted
  // to the width the lists have then. showEvent also resets the tabs, which would otherwise happen
  // after the filling.
  editor->show();
  editor->SetSource(source, citation);
  editor->raise();
  editor->activateWindow();
  return editor;
}

// Opens the editor with empty fields. No source is added to the tree yet; that happens when typed
// text is stored or when an action needs a source, so closing an untouched window leaves nothing
// behind.
TEditSourceForm* OpenNewSourceEditor() {
  TEditSourceForm* editor = NewEditor();
  editor->show();
  editor->SetSource(nullptr, nullptr);
  editor->raise();
  editor->activateWindow();
  return editor;
}
