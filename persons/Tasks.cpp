// The task window: its controls, rows, commands and timer.
#include "persons/Tasks.h"

#include "model/DateFormat.h"
#include "model/Language.h"
#include "model/Platform.h"
#include "model/ResearchTasks.h"
#include "model/TaskAdvisor.h"
#include "model/WindowDimensions.h"
#include "model/qt/AnsiQString.h"
#include "model/qt/TranslateForm.h"
#include "model/qt/WindowPlaces.h"
#include "persons/EditTask.h"

#include "app/EntryPoints.h"
#include "app/Fonts.h"
#include "app/Images.h"
#include "app/Main.h"
#include "app/SetupForm.h"
#include "app/WindowRegistry.h"
#include "app/controls/SizeGrip.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QAbstractListModel>
#include <QItemSelectionModel>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr char TasksWindowPlaceName[] = "Tasks";
// Shared by DrawRow, RowHeight and the link lookup in eventFilter. They must agree on where the
// text starts, or the heights and the clickable areas drift from what is drawn.
constexpr int TextLeft = 28;
constexpr int TasksRecheckMilliseconds = 3000;
// Has to stay below the 1000 that Timer1Timer compares with: the interval is the sole sign that a
// pause in typing, not the regular recheck, made Timer1 fire.
constexpr int SearchMilliseconds = 300;

QString TasksQ(AnsiView text) { return AnsiToQString(text); }

AnsiString TaskDateText(const TTask& task) {
  // A date of 0 means that none is set and gives an empty text.
  if (task.date == 0) return {};
  int year = 0, month = 0, day = 0;
  DecodeDate(task.date, year, month, day);
  return FormatDatePart(day, month, year, false, false, 0);
}

// Forwards painting and sizing to the form, which owns the rows. The paint step measures before it
// draws, because that is when a row outside the first screen gets its real height.
class TTaskRowDelegate final : public QStyledItemDelegate {
 public:
  TTaskRowDelegate(TTaskForm* form, QObject* parent) : QStyledItemDelegate(parent), form_(form) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    // The list places a row from the heights it had when it laid the rows out, but asks for its
    // size anew; the next row's top tells the height the row was laid out at.
    int laidOut = option.rect.height();
    const QModelIndex next = index.sibling(index.row() + 1, 0);
    // With this row's top at 100 and the next at 160, the row was given 60 pixels. The last row
    // has no next one and keeps the height of its rectangle.
    if (next.isValid()) laidOut = form_->List()->visualRect(next).top() - option.rect.top();
    form_->MeasureDrawnRow(index.row(), form_->List()->viewport()->width(), laidOut);
    form_->DrawRow(*painter, index.row(), option.rect, option.state & QStyle::State_Selected);
  }
  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override {
    const int width = form_->List()->viewport()->width();
    return {width, form_->ListedRowHeight(index.row(), width)};
  }

 private:
  TTaskForm* form_;
};

}  // namespace

// The list's rows as a model of as many rows as the window lists tasks: the delegate draws
// and measures each row from the window's own rows, so the model holds no data of its own and
// a list of many thousand tasks makes nothing per row until the row is shown.
class TTaskRowModel final : public QAbstractListModel {
 public:
  using QAbstractListModel::QAbstractListModel;
  int rowCount(const QModelIndex& parent = QModelIndex()) const override { return parent.isValid() ? 0 : count_; }
  QVariant data(const QModelIndex&, int) const override { return {}; }
  // A model reset makes the view ask for the rows again and drops the selection without a
  // selectionChanged signal, so callers have to refresh the buttons themselves.
  void SetRowCount(int count) {
    beginResetModel();
    count_ = count;
    endResetModel();
  }

 private:
  int count_ = 0;
};

// Builds the controls and registers the window, but lists no tasks: the first showEvent does that,
// once font, texts and size are settled.
TTaskForm::TTaskForm(QWidget* parent)
    : QWidget(parent),
      Label1(new QLabel(this)),
      ListBox1(new QListView(this)),
      rowModel_(new TTaskRowModel(this)),
      AddTask(new QToolButton(this)),
      EditTask(new QToolButton(this)),
      DeleteTask(new QToolButton(this)),
      SearchButton(new QToolButton(this)),
      EditSearch(new QLineEdit(this)),
      OrderbyLabel(new QLabel(this)),
      OrderBy(new QToolButton(this)),
      PopupMenu1(new QMenu(this)),
      PopupMenu2(new QMenu(this)),
      IncludeDone(nullptr),
      Timer1(new QTimer(this)) {
  setObjectName(QStringLiteral("TTaskForm"));
  PrepareToolWindow(this);
  // closeEvent schedules the deletion itself, so Qt must not do it as well.
  setAttribute(Qt::WA_DeleteOnClose, false);
  SetTextTag(this, 5350);
  setMinimumSize(300, 350);
  resize(340, 460);

  SetTextTag(Label1, 5350);
  QFont heading = Label1->font();
  heading.setBold(true);
  heading.setPointSizeF(heading.pointSizeF() * 1.4);
  Label1->setFont(heading);

  if (TMainForm* main = MainForm()) {
    const TImageLists& images = main->Images();
    AddTask->setIcon(images.AddDummy);
    EditTask->setIcon(images.EditDummy);
    DeleteTask->setIcon(images.DeleteDummy);
    SearchButton->setIcon(images.SearchDummy);
  }
  for (QToolButton* button : {AddTask, EditTask, DeleteTask, SearchButton}) {
    button->setAutoRaise(true);
    button->setFixedSize(26, 26);
  }
  SetTextTag(SearchButton, 3012);
  SetTextTag(AddTask, 29480);
  SetTextTag(EditTask, 29481);
  SetTextTag(DeleteTask, 29482);
  SearchButton->setToolButtonStyle(Qt::ToolButtonIconOnly);
  EditSearch->hide();

  // The same three orders stand in two menus. An exclusive group allows one checked action, so
  // each menu needs a group of its own to show its own tick.
  auto* group1 = new QActionGroup(this);
  auto* group2 = new QActionGroup(this);
  struct TOrderItem {
    int text;
    int order;
  };
  const TOrderItem orders[] = {{5361, TaskOrderPriority}, {5131, TaskOrderRepository}, {5362, TaskOrderDate}};
  for (const TOrderItem& item : orders) {
    QAction* action = PopupMenu1->addAction(QString());
    SetTextTag(action, item.text);
    action->setCheckable(true);
    action->setData(item.order);
    group1->addAction(action);
    // The order is copied into the lambda, since item no longer exists when the action is
    // triggered.
    connect(action, &QAction::triggered, this, [this, order = item.order] { SetSortOrder(order); });
  }
  IncludeDone = PopupMenu2->addAction(QString());
  SetTextTag(IncludeDone, 5368);
  IncludeDone->setCheckable(true);
  connect(IncludeDone, &QAction::triggered, this, [this] { FillTaskList(); });
  QMenu* orderMenu = PopupMenu2->addMenu(QString());
  SetTextTag(orderMenu, 5360);
  for (const TOrderItem& item : orders) {
    QAction* action = orderMenu->addAction(QString());
    SetTextTag(action, item.text);
    action->setCheckable(true);
    action->setData(item.order);
    group2->addAction(action);
    connect(action, &QAction::triggered, this, [this, order = item.order] { SetSortOrder(order); });
  }
  SetTextTag(OrderbyLabel, 5360);
  OrderBy->setPopupMode(QToolButton::InstantPopup);
  OrderBy->setMenu(PopupMenu1);
  OrderBy->setAutoRaise(true);
  QFont link = OrderBy->font();
  link.setUnderline(true);
  OrderBy->setFont(link);

  // setModel gives the view a new selection model, so it must come before the connection to
  // selectionModel() further down.
  ListBox1->setModel(rowModel_);
  ListBox1->setSelectionMode(QAbstractItemView::ExtendedSelection);
  ListBox1->setItemDelegate(new TTaskRowDelegate(this, ListBox1));
  // Rows are as high as their wrapped texts, which a change of width changes.
  ListBox1->setResizeMode(QListView::Adjust);
  ListBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  ListBox1->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  ListBox1->setContextMenuPolicy(Qt::CustomContextMenu);
  // Without tracking, moves arrive only while a button is held, and the cursor would not change
  // over links. The filter sits on the viewport because that widget receives the list's mouse
  // events.
  ListBox1->viewport()->setMouseTracking(true);
  ListBox1->viewport()->installEventFilter(this);
  connect(ListBox1, &QListView::customContextMenuRequested, this,
          [this](const QPoint& at) { PopupMenu2->popup(ListBox1->viewport()->mapToGlobal(at)); });
  connect(ListBox1->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { UpdateButtons(); });
  connect(ListBox1, &QListView::doubleClicked, this, [this] { EditTaskClick(); });

  connect(AddTask, &QToolButton::clicked, this, [this] { AddTaskClick(); });
  connect(EditTask, &QToolButton::clicked, this, [this] { EditTaskClick(); });
  connect(DeleteTask, &QToolButton::clicked, this, [this] { DeleteTaskClick(); });
  connect(SearchButton, &QToolButton::clicked, this, [this] { SearchButtonClick(); });
  SearchButton->setCheckable(false);
  // Each change restarts the timer, so the list is filled once, 300 ms after the last keystroke.
  // This replaces the running recheck, which FillTaskList starts again.
  connect(EditSearch, &QLineEdit::textChanged, this, [this] { Timer1->start(SearchMilliseconds); });
  connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 6, 8, 2);
  layout->setSpacing(4);
  layout->addWidget(Label1);
  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(2);
  for (QToolButton* button : {AddTask, EditTask, DeleteTask}) buttons->addWidget(button);
  buttons->addStretch(1);
  buttons->addWidget(SearchButton);
  layout->addLayout(buttons);
  layout->addWidget(EditSearch);
  layout->addWidget(ListBox1, 1);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(OrderbyLabel);
  bottom->addWidget(OrderBy);
  bottom->addStretch(1);
  auto* grip = new TSizeGrip(this);
  bottom->addWidget(grip, 0, Qt::AlignBottom | Qt::AlignRight);
  layout->addLayout(bottom);

  if (TSetupForm* setup = SetupForm()) {
    order_ = setup->Settings.TasksSortOrder;
    IncludeDone->setChecked(setup->Settings.TasksShowDone);
  }
  // order_ indexes three-element text tables, so a stored value outside 0 to 2 falls back to 0
  // here. SetSortOrder keeps the same rule.
  if (order_ < 0 || order_ > 2) order_ = 0;
  for (QMenu* menu : {PopupMenu1, orderMenu}) {
    // setChecked does not emit triggered, so ticking the stored order starts no fill.
    for (QAction* action : menu->actions()) action->setChecked(action->data().toInt() == order_);
  }
  Windows().Set(TSingleWindow::TaskWindow, this);
  // The callback goes through the free function, which looks the window up at each call, so it
  // holds no pointer to this form.
  SetNewAutoTaskCallback([] { ::FillTaskList(); });
}

TTaskForm::~TTaskForm() {
  // After closeEvent the place is already empty, and a new task window may have taken it before
  // this one is destroyed. The test keeps that window's registration and callback intact.
  if (Windows().Get(TSingleWindow::TaskWindow) == this) {
    Windows().Set(TSingleWindow::TaskWindow, nullptr);
    SetNewAutoTaskCallback({});
  }
}

void TTaskForm::SetSortOrder(int order) {
  order_ = (order >= 0 && order <= 2) ? order : 0;
  // Relies on the order submenu being the second entry of PopupMenu2, right after IncludeDone. An
  // entry inserted before it would leave the submenu's ticks out of date.
  for (QMenu* menu : {PopupMenu1, PopupMenu2->actions().size() > 1 ? PopupMenu2->actions()[1]->menu() : nullptr}) {
    if (!menu) continue;
    for (QAction* action : menu->actions()) action->setChecked(action->data().toInt() == order_);
  }
  FillTaskList();
}

// Lets go of the task pointers without freeing the tasks, and leaves the buttons matching an empty
// selection.
void TTaskForm::ClearRows() {
  rows_.clear();
  rowModel_->SetRowCount(0);
  UpdateButtons();
}

// Returns the rows as the selection model lists them, which need not be from top to bottom.
// Indexes beyond rows_ are left out, so callers can use the results directly.
std::vector<int> TTaskForm::SelectedRows() const {
  std::vector<int> rows;
  for (const QModelIndex& index : ListBox1->selectionModel()->selectedIndexes())
    if (index.row() >= 0 && index.row() < static_cast<int>(rows_.size())) rows.push_back(index.row());
  return rows;
}

// Rebuilds the rows from the tree, the search text, the done filter and the order. The selection
// is lost, because the model is reset.
void TTaskForm::FillTaskList() {
  // Indexed by order_, whose numbering differs from the sequence of the menu entries.
  static const int orderTexts[] = {5361, 5362, 5131};
  OrderBy->setText(TasksQ(LangText(orderTexts[order_])));
  const AnsiString pattern = TaskSearchPattern(searchShown_, QStringToAnsi(EditSearch->text()));
  ClearRows();
  // While records are being freed (a refill is pending), no row takes up a task again.
  if (refillPending_) {
    UpdateButtons();
    return;
  }
  if (FamTree) {
    // Runs before ListedTasks so that the rows already show what it changes.
    CloseFixedAutoTasks();
    const std::vector<TTask*> tasks = ListedTasks(*FamTree, IncludeDone->isChecked(), pattern, order_);
    rows_.reserve(tasks.size());
    for (TTask* task : tasks) rows_.push_back(TTaskRef{task, {}});
    rowModel_->SetRowCount(static_cast<int>(rows_.size()));
  }
  UpdateButtons();
  // Also sets the interval back from 300 to 3000, so the next timeout counts as a recheck and not
  // as typing.
  Timer1->start(TasksRecheckMilliseconds);
}

void TTaskForm::UpdateButtons() {
  const int selected = static_cast<int>(ListBox1->selectionModel()->selectedIndexes().size());
  AddTask->setEnabled(FamTree != nullptr);
  EditTask->setEnabled(selected == 1);
  DeleteTask->setEnabled(selected >= 1);
}

void TTaskForm::DrawRow(QPainter& painter, int row, const QRect& rect, bool selected) {
  if (row < 0 || row >= static_cast<int>(rows_.size())) return;
  TTaskRef& ref = rows_[static_cast<std::size_t>(row)];
  // The link areas belong to the last drawing of the row: they are emptied here, filled again by
  // DrawLinkText and read by eventFilter. A row that has not been drawn has none.
  ref.links.clear();
  const TTask& task = *ref.task;
  painter.save();
  painter.fillRect(rect, selected ? palette().color(QPalette::Highlight) : palette().color(QPalette::Base));
  if (TMainForm* main = MainForm()) {
    const QIcon icon = main->Images().MenuIcon(TaskPictureIndex(task));
    icon.paint(&painter, QRect(rect.left() + 2, rect.top() + 2, 16, 16));
  }
  if (TaskShowsProgressBar(task)) {
    const QRect box(rect.left() + 1, rect.top() + 27, 27, 6);
    painter.fillRect(box, QColor(0xC0, 0xC0, 0xC0));
    painter.setPen(Qt::white);
    // drawRect with a one-pixel pen covers one pixel more than the rectangle's width and height,
    // so it is shrunk by one to keep the frame inside the box.
    painter.drawRect(box.adjusted(0, 0, -1, -1));
    const int green = TaskProgressBarWidth(task.progress);
    if (green > 0) painter.fillRect(QRect(box.left() + 1, box.top() + 1, green, box.height() - 2), QColor(0, 0xA0, 0));
  }
  QStringList lines;
  for (const AnsiString& line : TaskRowLines(task, TaskDateText(task))) lines << TasksQ(line);
  painter.setFont(ListBox1->font());
  DrawLinkText(painter, ref.links, selected, lines, 0, QRect(rect.left() + TextLeft, rect.top() + 2, rect.width() - TextLeft - 2, rect.height() - 2));
  painter.restore();
}

int TTaskForm::LeastRowHeight() const {
  // The list lays out every row with this height before it is measured: the metrics are kept
  // for the list's font, so that a list of many thousand rows asks for them once.
  const QFont& font = ListBox1->font();
  if (leastRowHeight_ <= 0 || !(font == leastRowFont_)) {
    leastRowFont_ = font;
    // Four text lines are the minimum: a font 15 pixels high gives 60.
    leastRowHeight_ = 4 * QFontMetrics(font).height();
  }
  return leastRowHeight_;
}

// Measures the texts anew at each call; ListedRowHeight and MeasureDrawnRow keep the result in the
// row.
int TTaskForm::RowHeight(int row, int width) const {
  const int least = LeastRowHeight();
  if (row < 0 || row >= static_cast<int>(rows_.size())) return least;
  QStringList lines;
  for (const AnsiString& line : TaskRowLines(*rows_[static_cast<std::size_t>(row)].task, TaskDateText(*rows_[static_cast<std::size_t>(row)].task)))
    lines << TasksQ(line);
  // The text's rectangle of DrawRow, 2 pixels from the top.
  const int textWidth = std::max(1, width - TextLeft - 2);
  // At width 300 the text gets 300 - 28 - 2 = 270 pixels. If it wraps to a height of 70, the row
  // is 74 high, or the least height if that is more.
  return std::max(least, MeasureLinkText(ListBox1->font(), QRect(0, 0, textWidth, 1), 0, lines) + 4);
}

// Gives the list a height without measuring thousands of texts: rows that can lie on the first
// screen are measured, the others get the least height until they are drawn.
int TTaskForm::ListedRowHeight(int row, int width) {
  if (row < 0 || row >= static_cast<int>(rows_.size())) return RowHeight(row, width);
  // Texts wrap differently at another width, so all kept heights go; 0 marks a row as not
  // measured.
  if (width != measuredWidth_) {
    for (TTaskRef& ref : rows_) ref.height = 0;
    measuredWidth_ = width;
  }
  TTaskRef& ref = rows_[static_cast<std::size_t>(row)];
  if (ref.height > 0) return ref.height;
  const int least = LeastRowHeight();
  // Every row is at least `least` high: no row past this one starts on the first screen.
  const int firstScreenRows = ListBox1->viewport()->height() / std::max(1, least) + 1;
  // With a viewport 400 high and a least height of 60, firstScreenRows is 400 / 60 + 1 = 7, so
  // rows 0 to 6 are measured. The estimate for row 7 onwards is not stored, which leaves the
  // measuring to MeasureDrawnRow.
  if (row >= firstScreenRows) return least;
  ref.height = RowHeight(row, width);
  return ref.height;
}

// Corrects the estimates of ListedRowHeight. A row laid out at 60 that measures 74 keeps the 74
// and asks for a new layout, in which ListedRowHeight returns 74, so the next painting finds that
// it fits.
void TTaskForm::MeasureDrawnRow(int row, int width, int laidOutHeight) {
  if (row < 0 || row >= static_cast<int>(rows_.size())) return;
  // The row is compared with the room the list laid out for it, not with what the list was told
  // last: the list may have laid it out before it was measured, or for another width.
  bool fits = width == measuredWidth_;
  if (fits) {
    TTaskRef& ref = rows_[static_cast<std::size_t>(row)];
    if (ref.height <= 0) ref.height = RowHeight(row, width);
    fits = ref.height == laidOutHeight;
  }
  if (fits || relayoutPending_) return;
  relayoutPending_ = true;
  // The call comes from painting, so the layout waits for the event loop. The flag lets many
  // unfitting rows share one layout, and with this as context the call is dropped if the window is
  // destroyed first.
  QTimer::singleShot(0, this, [this] {
    relayoutPending_ = false;
    ListBox1->doItemsLayout();
    ListBox1->viewport()->update();
  });
}

bool TTaskForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ListBox1->viewport()) {
    if (event->type() == QEvent::MouseMove) {
      auto* mouse = static_cast<QMouseEvent*>(event);
      const QPoint at = mouse->position().toPoint();
      hoverTarget_.clear();
      const QModelIndex index = ListBox1->indexAt(at);
      if (index.isValid() && index.row() < static_cast<int>(rows_.size())) {
        const QRect rect = ListBox1->visualRect(index);
        const int lineHeight = QtLinkTextMetrics(ListBox1->font()).LineHeight();
        // Turns the position into one relative to the text's corner in DrawRow. For a row at left
        // 0 and top 120, a pointer at 50, 140 becomes 22, 18.
        hoverTarget_ = GetLinkAt(rows_[static_cast<std::size_t>(index.row())].links, lineHeight, at.x() - rect.left() - TextLeft,
                                 at.y() - rect.top() - 2);
      }
      ListBox1->viewport()->setCursor(hoverTarget_.isEmpty() ? Qt::ArrowCursor : Qt::PointingHandCursor);
    } else if (event->type() == QEvent::MouseButtonRelease) {
      // The filter sees the release before the list does. Waiting for the event loop lets the list
      // finish its selection first.
      QTimer::singleShot(0, this, [this] { ListBox1Click(); });
    } else if (event->type() == QEvent::Leave) {
      hoverTarget_.clear();
    }
  }
  // The filter only watches: the event goes on to the list, which still needs it for selecting and
  // scrolling.
  return QWidget::eventFilter(watched, event);
}

void TTaskForm::ListBox1Click() {
  UpdateButtons();
  // Uses the link found at the last mouse move, not the place of the click.
  if (hoverTarget_.startsWith(QLatin1String("UID")) && FamTree) {
    if (TIndividual* person = FindLinkedPerson(*FamTree, QStringToAnsi(hoverTarget_))) {
      if (PersonEntryPoints().OpenPersonWindow) PersonEntryPoints().OpenPersonWindow(person);
    }
  }
}

void TTaskForm::AddTaskClick() {
  if (!FamTree) return;
  std::unique_ptr<TTask> made = NewTask();
  made->priority = 1;
  made->progress = 0;
  // The tree takes over the task; the plain pointer is kept for opening the editor.
  TTask* task = FamTree->AddTask(std::move(made));
  MarkTreeModified();
  FillTaskList();
  ShowTaskEditor(task);
}

void TTaskForm::EditTaskClick() {
  const std::vector<int> selected = SelectedRows();
  // A double click arrives here without regard to the Edit button's state, so an empty selection
  // has to be handled.
  if (!selected.empty()) ShowTaskEditor(rows_[static_cast<std::size_t>(selected.front())].task);
}

void TTaskForm::DeleteTaskClick() {
  if (!FamTree) return;
  std::vector<TTask*> tasks;
  // The pointers are collected now because ClearRows empties rows_ before the tasks are deleted.
  for (int row : SelectedRows()) tasks.push_back(rows_[static_cast<std::size_t>(row)].task);
  if (tasks.empty()) return;
  const bool yes = SetupForm() ? SetupForm()->QueryDeleteTask() : ConfirmAction(8516);
  if (!yes) return;
  // From here on no repaint can reach a task that is about to be freed.
  ClearRows();
  for (TTask* task : tasks) {
    DiscardTaskEditorOf(task);
    // The windows that hold the task (the notes window's users list) let go of it first.
    AnnounceRecordDeleted(task);
    if (FamTree) FamTree->DeleteTask(task);
  }
  MarkTreeModified();
  // The tasks are freed: the list may fill at once.
  refillPending_ = false;
  FillTaskList();
}

void TTaskForm::SearchButtonClick() {
  searchShown_ = !searchShown_;
  SearchButton->setChecked(searchShown_);
  EditSearch->setVisible(searchShown_);
  if (searchShown_) EditSearch->setFocus();
  // searchShown_ goes into the search pattern, so showing or hiding the field can change the list
  // even though its text stays the same.
  FillTaskList();
}

void TTaskForm::Timer1Timer() {
  const bool typed = Timer1->interval() < 1000;
  const int changed = CloseFixedAutoTasks();
  // FillTaskList restarts the timer itself. When nothing has changed, only the timer is restarted,
  // so the selection and scroll position stay as they are.
  if (changed > 0 || typed) FillTaskList();
  else Timer1->start(TasksRecheckMilliseconds);
}

void TTaskForm::IndividualDeleted(TIndividual*) {
  // Freeing a person frees the tasks about it: let go of every row now, fill again later.
  FillLater();
}

// The rows are dropped at once, while the records may still be in the middle of being freed, and
// filled from the event loop afterwards. Five notices in a row lead to one refill.
void TTaskForm::FillLater() {
  ClearRows();
  if (refillPending_) return;
  refillPending_ = true;
  QTimer::singleShot(0, this, [this] {
    refillPending_ = false;
    FillTaskList();
  });
}

void TTaskForm::RecordDeleted(TRecord* record) {
  // A task, or a family whose tasks go with it: the rows let go now and fill again later.
  if (!dynamic_cast<TTask*>(record) && !dynamic_cast<TFamily*>(record)) return;
  FillLater();
}

void TTaskForm::PostLanguageChange() {
  static const int orderTexts[] = {5361, 5362, 5131};
  OrderBy->setText(TasksQ(LangText(orderTexts[order_])));
  // The rows show their dates in the language, so their heights may change with it.
  measuredWidth_ = -1;
  // No viewport is -1 wide, so the first size request for a listed row in this layout clears the
  // kept heights.
  ListBox1->doItemsLayout();
  ListBox1->viewport()->update();
}

void TTaskForm::showEvent(QShowEvent* event) {
  // Done for the first show only; a show event after hiding or minimising keeps the place, rows
  // and selection.
  if (!placed_) {
    placed_ = true;
    ApplyInterfaceFont(this);
    TranslateForm(this);
    RestoreWindowDimension(TasksWindowPlaceName, this);
    FillTaskList();
  }
  QWidget::showEvent(event);
}

void TTaskForm::closeEvent(QCloseEvent* event) {
  Timer1->stop();
  // The window lives on until the event loop deletes it, so it gives up its task pointers here.
  ClearRows();
  StoreWindowDimension(TasksWindowPlaceName, this);
  if (TSetupForm* setup = SetupForm()) {
    setup->Settings.TasksSortOrder = order_;
    setup->Settings.TasksShowDone = IncludeDone->isChecked();
  }
  event->accept();
  if (Windows().Get(TSingleWindow::TaskWindow) == this) {
    // Taken out of the registry now and not just in the destructor, so that ShowTaskWindow makes a
    // new window instead of finding the closing one.
    Windows().Set(TSingleWindow::TaskWindow, nullptr);
    SetNewAutoTaskCallback({});
  }
  deleteLater();
}

TTaskForm* TaskWindow() { return qobject_cast<TTaskForm*>(Windows().Get(TSingleWindow::TaskWindow)); }

TTaskForm* ShowTaskWindow() {
  TTaskForm* form = TaskWindow();
  // The constructor registers the form, so the next call finds it through TaskWindow.
  if (!form) form = new TTaskForm(MainForm());
  form->show();
  form->raise();
  form->activateWindow();
  return form;
}

void FillTaskList() {
  // With no task window open this does nothing.
  if (TTaskForm* form = TaskWindow()) form->FillTaskList();
}

// Tells the open windows to let go of a record, so it has to be called while the record still
// exists. The main window passes the news on if there is one; otherwise the registered windows are
// told directly.
void AnnounceRecordDeleted(TRecord* record) {
  if (!record) return;
  if (TMainForm* main = MainForm()) {
    main->RecordDeleted(record);
    return;
  }
  TWindowRegistry& windows = Windows();
  // The windows are copied to a list of their own first, because one that closes on the news, as
  // the task advisor does, takes itself out of the registry's lists. A window destroyed meanwhile
  // reads as null and is passed over.
  QList<QPointer<QWidget>> open;
  for (int i = 0; i < SingleWindowCount; ++i) {
    if (QWidget* window = windows.Get(static_cast<TSingleWindow>(i))) open.append(window);
  }
  open += windows.MediumViewers;
  open += windows.RepositoryEditors;
  open += windows.TaskAdvisors;
  open += windows.NoteEditors;
  for (const QPointer<QWidget>& window : open) {
    if (auto* program = dynamic_cast<IProgramWindow*>(window.data())) program->RecordDeleted(record);
  }
}
