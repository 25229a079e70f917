/*
 * Shows repositories and sources as a two-level tree with the list of citing persons and places
 * below it. SourceTreeNodes delivers a sorted flat list, TSourceTreeModel turns it into nodes that
 * point at the records, and a changed selection or focus leads through TreeViewClick to
 * FillPeopleList. The commands call the operations on the family tree, pass them the notices of
 * MainWindowNotices and then rebuild with FillSourceTree. The nodes don't own their records, so
 * HideTree must empty the model before a command frees any. While busy_ is set, selection signals
 * and rebuilds are ignored, so a command has to clear it before its final FillSourceTree.
 */
#include "records/Sources.h"

#include "app/DragPayload.h"
#include "app/EntryPoints.h"
#include "app/Fonts.h"
#include "app/Images.h"
#include "app/LongRun.h"
#include "app/ProgressForm.h"
#include "app/Main.h"
#include "app/SetupForm.h"
#include "app/WindowRegistry.h"
#include "app/controls/KorpListBox.h"
#include "app/controls/KorpSplitter.h"
#include "app/controls/ListItems.h"
#include "model/Language.h"
#include "model/ShellServices.h"
#include "model/qt/AnsiQString.h"
#include "model/qt/TranslateForm.h"
#include "model/qt/WindowPlaces.h"
#include "records/EditSource.h"

#include <QPointer>
#include <QApplication>
#include <QCloseEvent>
#include <QDrag>
#include <QDragMoveEvent>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <optional>

namespace {

constexpr char SourcesWindowPlaceName[] = "Sources";
// The bytes run blue, green, red from the top: 0xAE is 174, 0xC6 is 198 and 0xD2 is 210.
constexpr std::uint32_t SourcesOwnWindowColour = 0xAEC6D2;  // RGB 210, 198, 174
constexpr int SourcesTextCaption = 5150;
constexpr int ImageRepository = 84;
constexpr int ImageSource = 43;

// With a main window its own tree counts, even when that is null; the global FamTree serves when
// there is no main window.
TFamTree* SourcesShownTree() { return MainForm() ? MainForm()->Tree() : FamTree; }

QIcon SourcesMenuImage(int number) {
  TMainForm* main = MainForm();
  return main ? main->Images().MenuIcon(number) : QIcon();
}

// Whether the record is one of the tree's sources or repositories, by address only.
bool ListsHold(TFamTree* tree, const TRecord* record) {
  // The pointer is compared and not followed, so the question may be asked about a record that is
  // already freed.
  for (const TSource* source : tree->sources)
    if (source == record) return true;
  for (const TRepository* repository : tree->repositories)
    if (repository == record) return true;
  return false;
}

}  // namespace

// Without a main window the entries stay empty, which the operations take as nobody to tell.
// Otherwise each callback asks for MainForm() again when it runs, because the main window may have
// gone since the notices were made.
TRecordNotices MainWindowNotices() {
  TRecordNotices notices;
  if (!MainForm()) return notices;
  notices.recordDeleted = [](TRecord* record) {
    if (TMainForm* main = MainForm()) main->RecordDeleted(record);
  };
  notices.notesChanged = [](TNote* note) {
    if (TMainForm* main = MainForm()) main->NotesChanged(note);
  };
  notices.sourcesChanged = [](TSource* source) {
    if (TMainForm* main = MainForm()) main->SourcesChanged(source);
  };
  notices.repositoriesChanged = [](TRepository* repository) {
    if (TMainForm* main = MainForm()) main->RepositoriesChanged(repository);
  };
  notices.mediaChanged = [](TMultimedia* medium) {
    if (TMainForm* main = MainForm()) main->MediaChanged(medium);
  };
  notices.refillNotesWindow = [] {
    if (const auto& refill = EditorEntryPoints().RefillNotesWindow) refill();
  };
  notices.rebuildSourcesTree = [] {
    // If the window is in the middle of a command of its own, FillSourceTree returns at once, and
    // the command rebuilds the tree at its end.
    if (TSourcesForm* window = SourcesWindow()) window->FillSourceTree();
  };
  return notices;
}

// One shared object, built on first use. Callers get a reference and set ChooseRecords on it
// directly.
TSourceWindowHooks& SourceWindowHooks() {
  static TSourceWindowHooks hooks;
  return hooks;
}

// ---------------------------------------------------------------------------------------
// The tree's model

void TSourceTreeModel::Clear() {
  // The reset makes attached views drop their current index and selection. Whoever wants to keep
  // the focus has to remember the record, not the index.
  beginResetModel();
  nodes_.clear();
  roots_.clear();
  endResetModel();
}

// Turns the flat list with levels into nodes linked by their positions in nodes_. The list R (0),
// S (1), T (0) gives nodes 0 to 2, roots_ {0, 2} and node 0 with the child {1}.
void TSourceTreeModel::Fill(TFamTree* tree, const TRecord* leftOut) {
  beginResetModel();
  nodes_.clear();
  roots_.clear();
  int lastRoot = -1;
  bool skipChildren = false;
  for (const TSourceTreeNode& node : SourceTreeNodes(tree)) {
    if (node.level == 0) skipChildren = false;
    if (node.record == leftOut) {
      // A left-out root hides the nodes below it up to the next root. A left-out child gives false
      // here, so its siblings still come in.
      skipChildren = node.level == 0;
      continue;
    }
    if (skipChildren) continue;
    const int at = static_cast<int>(nodes_.size());
    // A child that arrives before any root is made a root itself, as there is no node to hang it
    // on.
    if (node.level == 0 || lastRoot < 0) {
      nodes_.push_back({node.record, -1, {}});
      roots_.push_back(at);
      lastRoot = at;
    } else {
      // Nodes refer to each other by position because push_back may move the whole vector, which
      // would break pointers or references into it.
      nodes_.push_back({node.record, lastRoot, {}});
      nodes_[static_cast<std::size_t>(lastRoot)].children.push_back(at);
    }
  }
  endResetModel();
}

// The index carries the node's position in nodes_. The range check returns null for a position
// that no longer exists, such as one kept from before Clear.
TRecord* TSourceTreeModel::Record(const QModelIndex& index) const {
  if (!index.isValid()) return nullptr;
  const auto at = static_cast<std::size_t>(index.internalId());
  return at < nodes_.size() ? nodes_[at].record : nullptr;
}

// Searches by address and doesn't follow the pointer. The position in nodes_ is not the row, so
// the row is looked up among the node's siblings: roots_ for a root, the parent's children
// otherwise.
QModelIndex TSourceTreeModel::IndexOf(const TRecord* record) const {
  if (!record) return {};
  for (std::size_t i = 0; i < nodes_.size(); ++i) {
    if (nodes_[i].record != record) continue;
    const int parentNode = nodes_[i].parent;
    const std::vector<int>& siblings = parentNode < 0 ? roots_ : nodes_[static_cast<std::size_t>(parentNode)].children;
    for (std::size_t row = 0; row < siblings.size(); ++row)
      if (siblings[row] == static_cast<int>(i)) return createIndex(static_cast<int>(row), 0, static_cast<quintptr>(i));
  }
  return {};
}

// Two nested loops are enough, since Fill creates no node deeper than a root's child.
// SelectedRecords and the keyboard search both take their order from here.
std::vector<QModelIndex> TSourceTreeModel::AllIndexes() const {
  std::vector<QModelIndex> all;
  for (int row = 0; row < static_cast<int>(roots_.size()); ++row) {
    const QModelIndex root = index(row, 0);
    all.push_back(root);
    for (int child = 0; child < rowCount(root); ++child) all.push_back(index(child, 0, root));
  }
  return all;
}

// Qt asks for cells by row; the answer stores the node's position as internal id, which Record and
// parent read back. Rows outside the list give an invalid index.
QModelIndex TSourceTreeModel::index(int row, int column, const QModelIndex& parent) const {
  if (column != 0 || row < 0) return {};
  const std::vector<int>* list = &roots_;
  if (parent.isValid()) list = &nodes_[static_cast<std::size_t>(parent.internalId())].children;
  if (row >= static_cast<int>(list->size())) return {};
  return createIndex(row, 0, static_cast<quintptr>((*list)[static_cast<std::size_t>(row)]));
}

// The parent's row is its place in roots_, not in nodes_. With roots_ {0, 2} and node 3 below node
// 2, the parent's row is 1.
QModelIndex TSourceTreeModel::parent(const QModelIndex& child) const {
  if (!child.isValid()) return {};
  const int parentNode = nodes_[static_cast<std::size_t>(child.internalId())].parent;
  if (parentNode < 0) return {};
  for (std::size_t row = 0; row < roots_.size(); ++row)
    if (roots_[row] == parentNode) return createIndex(static_cast<int>(row), 0, static_cast<quintptr>(parentNode));
  return {};
}

int TSourceTreeModel::rowCount(const QModelIndex& parent) const {
  if (!parent.isValid()) return static_cast<int>(roots_.size());
  // By Qt's convention children hang on column 0 alone.
  if (parent.column() != 0) return 0;
  return static_cast<int>(nodes_[static_cast<std::size_t>(parent.internalId())].children.size());
}

int TSourceTreeModel::columnCount(const QModelIndex&) const { return 1; }

// Text and icon are read from the live record whenever the view asks, for instance during a
// repaint. A record must therefore leave the model before it is freed.
QVariant TSourceTreeModel::data(const QModelIndex& index, int role) const {
  TRecord* record = Record(index);
  if (!record) return {};
  switch (role) {
    case Qt::DisplayRole:
      return AnsiToQString(SourceTreeNodeText(record));
    case Qt::DecorationRole:
      return SourcesMenuImage(dynamic_cast<TRepository*>(record) ? ImageRepository : ImageSource);
    case Qt::UserRole:
      return QVariant::fromValue(static_cast<void*>(record));
    default:
      return {};
  }
}

Qt::ItemFlags TSourceTreeModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
  // Sources can be dragged but take no drops; a drop on a repository is what regroups a source.
  if (dynamic_cast<TRepository*>(Record(index))) flags |= Qt::ItemIsDropEnabled;
  return flags;
}

// ---------------------------------------------------------------------------------------
// The tree view

TSourceTreeView::TSourceTreeView(TSourcesForm* form, QWidget* parent) : QTreeView(parent), form_(form) {
  setHeaderHidden(true);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setAllColumnsShowFocus(true);
  // With in-place editing off, a double click is free to open the editor.
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setDragEnabled(true);
  setAcceptDrops(true);
  viewport()->setAcceptDrops(true);
  setDragDropMode(QAbstractItemView::DragDrop);
  setDefaultDropAction(Qt::MoveAction);
  setAutoScroll(true);
  setAutoScrollMargin(10);
  // Rows are one line of text each, so Qt may measure a single row instead of all of them, which
  // counts in a long tree.
  setUniformRowHeights(true);
}

void TSourceTreeView::keyboardSearch(const QString& search) {
  // The typed keys add up while they come quickly; each search starts at the first node.
  static QString typed;
  static QElapsedTimer since;
  // Two keys within the system's input interval search together, so "K" then "i" looks for "Ki";
  // after a longer pause "i" starts a new search. The timer is invalid before the first key.
  if (!since.isValid() || since.elapsed() > QApplication::keyboardInputInterval()) typed.clear();
  since.restart();
  typed += search;
  auto* model = qobject_cast<TSourceTreeModel*>(this->model());
  if (!model || typed.isEmpty()) return;
  // texts[i] belongs to all[i], so the position found in the texts leads straight back to the
  // index.
  const std::vector<QModelIndex> all = model->AllIndexes();
  std::vector<AnsiString> texts;
  texts.reserve(all.size());
  for (const QModelIndex& index : all) texts.push_back(SourceTreeNodeText(model->Record(index)));
  const int found = IncrementalSearchFind(texts, QStringToAnsi(typed));
  if (found < 0) return;
  const QModelIndex index = all[static_cast<std::size_t>(found)];
  setCurrentIndex(index);
  scrollTo(index);
}

// Drags the focused record alone, however many nodes are selected. The drop side reads the focused
// record again, so the focus must not move during the drag.
void TSourceTreeView::startDrag(Qt::DropActions) {
  TRecord* record = form_->FocusedRecord();
  if (!record) return;
  auto* payload = new TDragPayload(dynamic_cast<TRepository*>(record) ? 5 : 4, this);
  payload->record = record;
  auto* drag = new QDrag(this);
  // QDrag takes ownership of the payload.
  drag->setMimeData(payload);
  // Copy and link are offered for targets elsewhere; this view answers its own drags with a move.
  drag->exec(Qt::MoveAction | Qt::CopyAction | Qt::LinkAction, Qt::MoveAction);
}

// Lets in drags that started in this very view and refuses the rest. Whether the node under the
// pointer may take the drop is decided on each move.
void TSourceTreeView::dragEnterEvent(QDragEnterEvent* event) {
  const TDragPayload* payload = TDragPayload::From(event->mimeData());
  if (payload && payload->source == this) {
    event->setDropAction(Qt::MoveAction);
    event->accept();
  } else {
    event->ignore();
  }
}

void TSourceTreeView::dragMoveEvent(QDragMoveEvent* event) {
  // The base scrolls near the edges; whether the drop is allowed is this window's rule.
  QTreeView::dragMoveEvent(event);
  // This decision has to follow the base call, since accept or ignore here replaces what the base
  // has set. Over empty space the target is null and the drop is refused.
  const TDragPayload* payload = TDragPayload::From(event->mimeData());
  auto* model = qobject_cast<TSourceTreeModel*>(this->model());
  const TRecord* target = model ? model->Record(indexAt(event->position().toPoint())) : nullptr;
  if (payload && payload->source == this && SourceTreeDropAllowed(form_->FocusedRecord(), target)) {
    event->setDropAction(Qt::MoveAction);
    event->accept();
  } else {
    event->ignore();
  }
}

// The base class is not called, because Qt would then try to move rows itself. DropOnRepository
// changes the record and rebuilds the model instead.
void TSourceTreeView::dropEvent(QDropEvent* event) {
  const TDragPayload* payload = TDragPayload::From(event->mimeData());
  auto* model = qobject_cast<TSourceTreeModel*>(this->model());
  TRecord* target = model ? model->Record(indexAt(event->position().toPoint())) : nullptr;
  if (payload && payload->source == this && form_->DropOnRepository(target)) {
    event->setDropAction(Qt::MoveAction);
    event->accept();
  } else {
    event->ignore();
  }
  // The base normally ends scrolling and the dragging state after a drop. As it is bypassed, both
  // are ended here, after refused drops too.
  stopAutoScroll();
  setState(NoState);
}

// ---------------------------------------------------------------------------------------
// The window

TSourcesForm* SourcesWindow() { return qobject_cast<TSourcesForm*>(Windows().Get(TSingleWindow::SourcesWindow)); }

TSourcesForm::TSourcesForm(QWidget* parent)
    : TRecordWindowFrame(parent, "SourcesForm", TSingleWindow::SourcesWindow, SourcesWindowPlaceName) {
  TRecordFrameShape shape;
  shape.minimumSize = QSize(300, 330);
  shape.outerMargins = QMargins(6, 6, 6, 6);
  shape.outerSpacing = -1;
  shape.upperMargins = QMargins(0, 0, 0, 5);
  shape.lowerMargins = QMargins(0, 8, 0, 7);
  shape.sizeGrip = false;
  BuildUpperPanel(shape, "LabelMedia");
  // LabelMedia is a second name for the frame's heading, not a label of its own.
  LabelMedia = Heading;

  // Without a main window there are no image lists, and the buttons get empty icons.
  const TImageLists* images = MainForm() ? &MainForm()->Images() : nullptr;
  TreeModel = new TSourceTreeModel(this);
  TreeView = new TSourceTreeView(this, Panel1);
  TreeView->setObjectName(QStringLiteral("TreeView"));
  TreeView->setModel(TreeModel);
  TreeView->setContextMenuPolicy(Qt::CustomContextMenu);
  ButtonAddSource = MakeButton(Panel1, "ButtonAddSource", images ? images->AddDummy : QIcon());
  ButtonEditSource = MakeButton(Panel1, "ButtonEditSource", images ? images->EditDummy : QIcon());
  ButtonDeleteSource = MakeButton(Panel1, "ButtonDeleteSource", images ? images->DeleteDummy : QIcon());
  QHBoxLayout* treeRow = AddListRow(TreeView, {ButtonAddSource, nullptr, ButtonEditSource, nullptr, ButtonDeleteSource}, false);
  ProgressBar1 = new QProgressBar(Panel1);
  ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
  ProgressBar1->hide();
  // The bar shares the row with the tree and shows while HideTree has the tree hidden.
  treeRow->insertWidget(1, ProgressBar1, 1, Qt::AlignTop);
  // The call gets the addresses of the button members, so the buttons exist only after it; the
  // connects below depend on this.
  BuildUsersPanel({&ButtonGotoPerson, &ButtonAddPeople, &ButtonDeletePeople, nullptr});

  PopupMenu1 = new QMenu(this);
  // The captions stay empty here. ApplyLooks finds the items by their object names, so those names
  // must match its table.
  QAction* merge = PopupMenu1->addAction(QString(), this, [this] { MergeSourcesClick(); });
  merge->setObjectName(QStringLiteral("MergeSources"));
  QAction* mergeAll = PopupMenu1->addAction(QString(), this, [this] { Mergeallwithsamename1Click(); });
  mergeAll->setObjectName(QStringLiteral("Mergeallwithsamename1"));

  connect(ButtonAddSource, &QPushButton::clicked, this, [this] { ButtonAddSourceClick(); });
  connect(ButtonEditSource, &QPushButton::clicked, this, [this] { ButtonEditSourceClick(); });
  connect(ButtonDeleteSource, &QPushButton::clicked, this, [this] { ButtonDeleteSourceClick(); });
  connect(ButtonGotoPerson, &QPushButton::clicked, this, [this] { ButtonGotoPersonClick(); });
  connect(ButtonAddPeople, &QPushButton::clicked, this, [this] { ButtonAddPeopleClick(); });
  connect(ButtonDeletePeople, &QPushButton::clicked, this, [this] { ButtonDeletePeopleClick(); });
  connect(TreeView, &QTreeView::doubleClicked, this, [this] { ButtonEditSourceClick(); });
  // Setting the model above created this selection model, so the connects can't come earlier. Both
  // signals are needed: the focus can move without a change of selection, and the selection can
  // change under a resting focus.
  connect(TreeView->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
    if (!busy_) TreeViewClick();
  });
  connect(TreeView->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
    if (!busy_) TreeViewClick();
  });
  connect(TreeView, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { PopupMenu1->popup(TreeView->viewport()->mapToGlobal(at)); });
  connect(People, &QListWidget::currentItemChanged, this, [this] { PeopleClick(); });
  connect(People, &QListWidget::itemDoubleClicked, this, [this] { ButtonGotoPersonClick(); });
  // Hotkeys and double clicks run the same methods as the buttons but don't pass through the
  // buttons' enabled state, so those methods check source and person themselves.
  People->OnHotkeyEdit = [this] { ButtonGotoPersonClick(); };
  People->OnHotkeyAdd = [this] { ButtonAddPeopleClick(); };
  People->OnHotkeyDelete = [this] { ButtonDeletePeopleClick(); };

  // Comes last, because a refresh that reaches the window uses the tree, the list and the buttons.
  Register();
}

TSourcesForm::~TSourcesForm() = default;

void TSourcesForm::ApplyLooks() {
  ApplyFrameTexts(SourcesTextCaption);
  ButtonAddSource->setToolTip(TranslatedText(30410));
  ButtonEditSource->setToolTip(TranslatedText(30411));
  ButtonDeleteSource->setToolTip(TranslatedText(30412));
  // The merge items: caption and hint.
  const std::pair<const char*, std::pair<int, int>> mergeItems[] = {{"MergeSources", {30413, 30414}},
                                                                   {"Mergeallwithsamename1", {30415, 30416}}};
  for (const auto& [name, texts] : mergeItems) {
    if (auto* item = PopupMenu1->findChild<QAction*>(QLatin1String(name))) {
      item->setText(TranslatedText(texts.first));
      item->setStatusTip(TranslatedText(texts.second));
      item->setToolTip(item->statusTip());
    }
  }
  ApplyFrameLooks(SourcesOwnWindowColour);
}

void TSourcesForm::PostLanguageChange() {
  ApplyLooks();
  FillSourceTree();
}

void TSourcesForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Spontaneous events come from the window system, for instance when a minimized window returns,
  // and need no new fill.
  if (event->spontaneous()) return;
  ApplyLooks();
  // The stored place applies to the first showing; later ones leave the window where it is.
  if (!shownOnce_) {
    shownOnce_ = true;
    RestorePlace(minimumSize());
  }
  FillSourceTree();
}

void TSourcesForm::closeEvent(QCloseEvent* event) {
  // A merge of sources ends first; the window closes afterwards.
  if (PostponeCloseWhileRunning(this, false, [self = QPointer<TSourcesForm>(this)] {
        if (self) self->close();
      })) {
    event->ignore();
    return;
  }
  // Nothing may reach the records once the window is closed.
  busy_ = true;
  TreeModel->Clear();
  People->clear();
  peopleRecord_ = nullptr;
  StorePlaceAndLeave();
  event->accept();
}

// The current node need not be selected, so this record can be missing from SelectedRecords. Null
// when nothing is focused.
TRecord* TSourcesForm::FocusedRecord() const { return TreeModel->Record(TreeView->currentIndex()); }

// Walks the tree rather than asking Qt for the selected indexes, whose order follows the way the
// user selected. The tree order matters: a merge keeps the first source.
std::vector<TRecord*> TSourcesForm::SelectedRecords() const {
  std::vector<TRecord*> selected;
  const QItemSelectionModel* selection = TreeView->selectionModel();
  for (const QModelIndex& index : TreeModel->AllIndexes())
    if (selection->isSelected(index)) selected.push_back(TreeModel->Record(index));
  return selected;
}

// Replaces any multiple selection by this one node. A record without a node leaves focus and
// selection alone.
void TSourcesForm::SelectRecord(const TRecord* record) {
  const QModelIndex index = TreeModel->IndexOf(record);
  if (!index.isValid()) return;
  TreeView->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
  TreeView->scrollTo(index);
}

TRecord* TSourcesForm::SelectedPerson() const { return CurrentUser(); }

void TSourcesForm::FillSourceTree() {
  TFamTree* tree = SourcesShownTree();
  if (busy_ || !tree) return;
  busy_ = true;
  // A record handed off as deleted stays out until it has left the tree.
  if (leftOut_ && !ListsHold(tree, leftOut_)) leftOut_ = nullptr;
  // Has to be read before Fill, whose reset loses the current index.
  TRecord* focused = FocusedRecord();
  if (focused == leftOut_) focused = nullptr;
  TreeView->hide();
  TreeModel->Fill(tree, leftOut_);
  // A reset model comes back collapsed, so the sources would be hidden below their repositories.
  TreeView->expandAll();
  if (focused) SelectRecord(focused);
  // Without a remembered node the first one is focused, so its people show at once.
  if (!TreeView->currentIndex().isValid() && TreeModel->rowCount() > 0) {
    TreeView->selectionModel()->setCurrentIndex(TreeModel->index(0, 0), QItemSelectionModel::ClearAndSelect);
    TreeView->scrollToTop();
  }
  TreeView->show();
  busy_ = false;
  // Forgetting the listed record makes TreeViewClick fill the users list even when the same node
  // is focused again, as its citations may have changed.
  peopleRecord_ = nullptr;
  TreeViewClick();
}

// Sets the buttons from the selection and refills the users list when the focused record is
// another than the one listed. If the focus stays, the list is kept and just its buttons are
// updated.
void TSourcesForm::TreeViewClick() {
  const std::vector<TRecord*> selected = SelectedRecords();
  const TRecord* focused = FocusedRecord();
  ButtonEditSource->setEnabled(selected.size() == 1);
  ButtonDeleteSource->setEnabled(!selected.empty());
  // People can be added to a source but not to a repository, which is not cited itself.
  ButtonAddPeople->setEnabled(selected.size() == 1 && dynamic_cast<const TSource*>(focused));
  if (focused != peopleRecord_ || !focused) {
    FillPeopleList();
  } else {
    UpdatePeopleButtons();
  }
}

void TSourcesForm::FillPeopleList() {
  TFamTree* tree = SourcesShownTree();
  peopleRecord_ = FocusedRecord();
  // Must be read before the list is cleared, so FillUsers can be given the person that was
  // selected.
  TRecord* remembered = SelectedPerson();
  People->clear();
  const std::vector<TRecord*> selected = SelectedRecords();
  // A repository without sources ends here too: the selection isn't empty, but it names no source.
  if (!tree || SourcesOfSelection(tree, selected).empty()) {
    People->hide();
    UpdatePeopleButtons();
    return;
  }
  // The users of a repository of a large file are hundreds of thousands: a listing that takes
  // long shows its progress, and its Cancel leaves the list empty. The window's own commands
  // wait meanwhile.
  std::optional<TCancelableProgress> progress;
  QElapsedTimer since;
  since.start();
  const bool wasBusy = busy_;
  busy_ = true;
  const auto step = [this, &progress, &since](int percent) {
    // The progress window is created at the first report after 100 ms, so a short listing passes
    // without one.
    if (!progress && since.elapsed() >= 100) progress.emplace(this);
    if (progress) progress->Step(percent);
  };
  try {
    // The search gets the first 70 percent and filling the list box the rest: a report of 80
    // arrives as 56. The leading :: picks the free function over this method of the same name.
    std::vector<TSourceUserEntry> rows = ::FillPeopleList(tree, selected, [&step](int percent) { step(percent * 7 / 10); });
    step(70);
    FillUsers(rows, remembered);
  } catch (const TLongRunStopped&) {
    People->clear();
    People->hide();
  }
  // Restores the earlier value instead of false, so a caller that was already busy stays so.
  busy_ = wasBusy;
  UpdatePeopleButtons();
}

// Going to an entry needs a current item in a visible list; removing one also needs a focused
// source, because the citation to remove must name it.
void TSourcesForm::UpdatePeopleButtons() {
  const bool entry = People->isVisible() && People->currentItem() != nullptr;
  ButtonGotoPerson->setEnabled(entry);
  ButtonDeletePeople->setEnabled(entry && dynamic_cast<TSource*>(FocusedRecord()));
}

void TSourcesForm::PeopleClick() { UpdatePeopleButtons(); }

void TSourcesForm::ButtonAddSourceClick() { OpenNewSourceEditor(); }

// Works for repositories as well as sources. It takes the focused record, while the button's state
// goes by the selection.
void TSourcesForm::ButtonEditSourceClick() {
  if (TRecord* record = FocusedRecord(); record && MainForm()) MainForm()->EditRecord(record);
}

void TSourcesForm::HideTree() {
  // The view lets go of every node first: a question or a repaint between deletions must not
  // reach a record that is already freed.
  TreeView->hide();
  // From here on SelectedRecords is empty, so the commands collect their records before they call
  // HideTree.
  TreeModel->Clear();
  People->clear();
  People->hide();
  peopleRecord_ = nullptr;
}

// Shows a tree that is still empty; FillSourceTree has to follow.
void TSourcesForm::ShowTree() {
  ProgressBar1->hide();
  TreeView->show();
}

// Keys and clicks stay queued until normal processing resumes, so no second command can start in
// the middle of a merge.
void TSourcesForm::ProcessPaint() { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }

void TSourcesForm::ButtonDeleteSourceClick() {
  if (!SourcesShownTree()) return;
  const std::vector<TRecord*> selected = SelectedRecords();
  if (selected.empty()) return;
  // Set before HideTree, so neither the emptied selection nor a rebuild asked for by a notice
  // brings nodes back while records are going.
  busy_ = true;
  HideTree();
  // The questions go through the setup form if there is one, otherwise straight to ConfirmAction.
  // DeleteSelectedRecords asks each of them once at most.
  TSetupForm* setup = SetupForm();
  DeleteSelectedRecords(
      selected, [setup] { return setup ? setup->QueryDeleteSource() : ConfirmAction(8513); },
      [setup] { return setup ? setup->QueryDeleteRepository() : ConfirmAction(8515); }, MainWindowNotices());
  busy_ = false;
  ShowTree();
  FillSourceTree();
  // The rebuild has just listed the users of the focused node; after a deletion the list is
  // emptied again.
  People->clear();
}

void TSourcesForm::ButtonGotoPersonClick() {
  if (TRecord* record = SelectedPerson(); record && MainForm()) MainForm()->EditRecord(record);
}

void TSourcesForm::ButtonAddPeopleClick() {
  auto* source = dynamic_cast<TSource*>(FocusedRecord());
  if (!source || !SourcesShownTree()) return;
  TPersonSelectRequest request;
  request.mode = 2;
  request.sexPreset = 2;
  request.parent = this;
  const std::vector<TIndividual*> chosen = SelectOrCreateSeveralIndividuals(request);
  if (chosen.empty()) return;
  // Refuses records that can't hold citations or already cite this source.
  const auto filter = [source](const TRecord* record) { return CanTakeCitationOf(record, source); };
  const int count = static_cast<int>(chosen.size());
  for (int i = 0; i < count; ++i) {
    TIndividual* person = chosen[static_cast<std::size_t>(i)];
    std::vector<TRecord*> records;
    // Without a chooser the person is the one record that takes the citation, provided the filter
    // lets it through.
    if (SourceWindowHooks().ChooseRecords) {
      records = SourceWindowHooks().ChooseRecords(person, i, count, filter);
    } else if (filter(person)) {
      records.push_back(person);
    }
    for (TRecord* record : records) {
      auto* holder = dynamic_cast<TRecordWithMMandNotesAndSources*>(record);
      // Asked again right before adding: a family of two chosen partners can be offered for both,
      // and the second time it already cites the source.
      if (!holder || !filter(record)) continue;
      auto citation = std::make_unique<TSourceCit>();
      citation->SetSource(source);
      // The holder takes over ownership of the citation.
      holder->AddCitation(std::move(citation));
    }
  }
  FillSourceTree();
  if (MainForm()) MainForm()->SourcesChanged(source);
}

void TSourcesForm::ButtonDeletePeopleClick() {
  auto* source = dynamic_cast<TSource*>(FocusedRecord());
  TRecord* record = SelectedPerson();
  if (!source || !record) return;
  // For a person this also reaches names, events and families. FillPeopleList lists people for
  // those citations too, so a leftover one would bring the entry back at the next fill.
  RemoveSourceCitationsFrom(record, source, MainWindowNotices());
  if (MainForm()) MainForm()->SourcesChanged(source);
  FillSourceTree();
}

bool TSourcesForm::DropOnRepository(TRecord* target) {
  auto* source = dynamic_cast<TSource*>(FocusedRecord());
  // Once this passes, source is not null and target is a repository, which the static_cast below
  // relies on.
  if (!SourceTreeDropAllowed(source, target)) return false;
  RegroupSource(source, static_cast<TRepository*>(target));
  FillSourceTree();
  // An editor open on this source still shows the former repository until it is told to show the
  // source again.
  if (TEditSourceForm* editor = SourceEditor(); editor && editor->Source() == source) editor->ShowSource();
  return true;
}

void TSourcesForm::MergeSourcesClick() {
  TFamTree* tree = SourcesShownTree();
  if (!tree) return;
  std::vector<TSource*> sources;
  // Selected repositories are passed over. The first source in tree order becomes the one that is
  // kept.
  for (TRecord* record : SelectedRecords())
    if (auto* source = dynamic_cast<TSource*>(record)) sources.push_back(source);
  // Paints go on during the merge: a close of this window or of the program waits for its end.
  TLongRun run(this);
  busy_ = true;
  HideTree();
  ProgressBar1->setRange(0, static_cast<int>(sources.size()));
  ProgressBar1->setValue(0);
  ProgressBar1->show();
  ProcessPaint();
  // With fewer than two sources nothing is merged and the tree is simply rebuilt. MergeSources
  // reports no progress, so the bar goes from empty to full in one step.
  if (sources.size() >= 2) MergeSources(sources, MainWindowNotices());
  ProgressBar1->setValue(ProgressBar1->maximum());
  busy_ = false;
  ShowTree();
  FillSourceTree();
}

void TSourcesForm::Mergeallwithsamename1Click() {
  TFamTree* tree = SourcesShownTree();
  if (!tree) return;
  TLongRun run(this);
  busy_ = true;
  HideTree();
  ProgressBar1->setRange(0, 100);
  ProgressBar1->setValue(0);
  ProgressBar1->show();
  ProcessPaint();
  // The callback paints after each visited source. The tree is empty meanwhile, so a repaint can't
  // reach a source that has been merged away.
  MergeAllWithSameName(tree, MainWindowNotices(), [this](int percent) {
    ProgressBar1->setValue(percent);
    ProcessPaint();
  });
  busy_ = false;
  ShowTree();
  FillSourceTree();
}

void TSourcesForm::IndividualDeleted(TIndividual* individual) { RecordDeleted(individual); }

// Is called while the record still exists, as the type checks below need a living object. Records
// without a node here, such as citations, leave the tree as it is.
void TSourcesForm::RecordDeleted(TRecord* record) {
  if (!record) return;
  if (peopleRecord_ == record) peopleRecord_ = nullptr;
  RemoveUser(record);
  // At this moment the record is still in the tree's lists, so a rebuild would pick it up again
  // unless it is remembered as left out.
  if (dynamic_cast<TSource*>(record) || dynamic_cast<TRepository*>(record)) leftOut_ = record;
  // A record of the tree that goes empties the view until the next rebuild.
  if (TreeModel->IndexOf(record).isValid()) {
    TreeView->hide();
    TreeModel->Clear();
    // Queued, so the rebuild runs after the deletion has returned to the event loop. A busy window
    // skips it, because the running command rebuilds at its end.
    if (!busy_) QMetaObject::invokeMethod(this, [this] { FillSourceTree(); }, Qt::QueuedConnection);
  }
}

// ---------------------------------------------------------------------------------------
// Connections

void ConnectSourceWindows() {
  // The maker asks for MainForm() when the window is created, not now, so this may run before
  // there is a main window.
  Windows().SetMaker(TSingleWindow::SourcesWindow,
                     [] { return static_cast<QWidget*>(new TSourcesForm(MainForm())); });
  TRecordEditorEntryPoints& editors = RecordEditorEntryPoints();
  editors.OpenSourceEditor = [](TSource* source, TSourceCit* citation) { OpenSourceEditor(source, citation); };
  editors.OpenRepositoryEditor = [](TRepository* repository) { OpenRepositoryEditor(repository); };
  TEditorEntryPoints& entries = EditorEntryPoints();
  entries.SelectOrCreateSource = [](QWidget* parent) { return SelectOrCreateSource(parent); };
  entries.SelectOrCreateRepository = [](QWidget* parent) { return SelectOrCreateRepository(parent); };
}
