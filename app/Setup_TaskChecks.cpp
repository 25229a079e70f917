// The task-check page of the preferences.
#include "app/Setup_TaskChecks.h"

#include "app/Images.h"
#include "app/Main.h"
#include "app/Setup.h"
#include "app/controls/ListItems.h"
#include "model/Language.h"
#include "model/TaskChecks.h"
#include "model/qt/AnsiQString.h"
#include "model/qt/TranslateForm.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QString Q(AnsiView text) { return AnsiToQString(text); }

// Passes painting and measuring on to the page, because drawing a row also records where its links
// are, which the page needs for hovering and clicks.
class TTaskCheckDelegate final : public QStyledItemDelegate {
 public:
  TTaskCheckDelegate(TTaskCheckPage* page, QObject* parent) : QStyledItemDelegate(parent), page_(page) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    page_->DrawEntry(*painter, index.row(), option.rect, option.state & QStyle::State_Selected);
  }
  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override {
    // Uses the viewport's width, since an entry's height depends on the width its text may fill.
    const int width = page_->List()->viewport()->width();
    return {width, page_->EntryHeight(index.row(), width)};
  }

 private:
  // Not owned; the delegate belongs to the page's list and goes with it.
  TTaskCheckPage* page_;
};

// The date menu's items: text and code.
constexpr int DateItems[][2] = {{5041, 1}, {5043, 2}, {8308, 3}, {8300, 4}, {8301, 5}, {8302, 6}, {8303, 7}, {5045, 8}};

}  // namespace

// Without `checks` the page edits the program's shared list directly. spanEdit_ is a child of
// list_, so list_ must be declared before it in the class: members are initialised in declaration
// order.
TTaskCheckPage::TTaskCheckPage(TShellSettings* settings, QWidget* parent, TTaskCheckList* checks)
    : QWidget(parent),
      settings_(settings),
      checks_(checks ? checks : &TaskCheckList()),
      list_(new QListWidget(this)),
      add_(new QToolButton(this)),
      delete_(new QToolButton(this)),
      spanEdit_(new QLineEdit(list_)),
      dateMenu_(new QMenu(this)),
      comparisonMenu_(new QMenu(this)),
      unitsMenu_(new QMenu(this)),
      checkOnOpen_(new QCheckBox(this)),
      showOnOpen_(new QCheckBox(this)),
      advisor_(new QCheckBox(this)) {
  setObjectName(QStringLiteral("TaskChecksPage"));
  list_->setItemDelegate(new TTaskCheckDelegate(this, list_));
  list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // A bar that is always there keeps the viewport's width, and with it the row heights, from
  // changing with the number of entries.
  list_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  list_->setResizeMode(QListView::Adjust);
  // Without tracking, mouse moves arrive only while a button is held, and hoverTarget_ would not
  // follow the pointer.
  list_->viewport()->setMouseTracking(true);
  // The list's mouse events go to its viewport, so the filter has to sit there and not on the list
  // itself.
  list_->viewport()->installEventFilter(this);
  spanEdit_->hide();
  spanEdit_->setFixedWidth(60);
  spanEdit_->installEventFilter(this);
  // Also fires when the edit loses focus, so clicking elsewhere takes the typed span over.
  connect(spanEdit_, &QLineEdit::editingFinished, this, [this] { SpanEditDone(); });
  connect(list_, &QListWidget::itemSelectionChanged, this, [this] { delete_->setEnabled(!list_->selectedItems().isEmpty()); });

  // Without a main window the buttons stay without icons until SetButtonGlyphs is called.
  if (TMainForm* main = MainForm()) SetButtonGlyphs(main->Images().AddDummy, main->Images().DeleteDummy);
  for (QToolButton* button : {add_, delete_}) {
    button->setAutoRaise(true);
    button->setFixedSize(24, 24);
  }
  connect(add_, &QToolButton::clicked, this, [this] { AddTaskCheckClick(); });
  connect(delete_, &QToolButton::clicked, this, [this] { DeleteTaskCheckClick(); });

  // One menu serves all rows. The actions work on clickedEntry_ and clickedDate_ as ClickLink left
  // them, and start without text, which Retranslate fills in.
  for (const auto& item : DateItems) {
    QAction* action = dateMenu_->addAction(QString());
    SetTextTag(action, item[0]);
    const int code = item[1];
    connect(action, &QAction::triggered, this, [this, code] {
      // The index was stored when the menu opened, so it is checked again against the present
      // count.
      if (clickedEntry_ < 0 || clickedEntry_ >= checks_->Count()) return;
      checks_->SetDate(clickedEntry_, clickedDate_, code);
      Changed();
    });
  }
  for (int sentence = 8410; sentence <= 8415; ++sentence) {
    QAction* action = comparisonMenu_->addAction(QString());
    // Retranslate reads the number back to find the sentence and its hint.
    action->setData(sentence);
    connect(action, &QAction::triggered, this, [this, sentence] {
      if (clickedEntry_ < 0 || clickedEntry_ >= checks_->Count()) return;
      checks_->SetComparison(clickedEntry_, sentence);
      Changed();
    });
  }
  const std::pair<int, TTaskCheckUnit> units[] = {
      {5925, TTaskCheckUnit::Days}, {5924, TTaskCheckUnit::Months}, {5923, TTaskCheckUnit::Years}};
  for (const auto& [text, unit] : units) {
    QAction* action = unitsMenu_->addAction(QString());
    SetTextTag(action, text);
    connect(action, &QAction::triggered, this, [this, unit = unit] {
      if (clickedEntry_ < 0 || clickedEntry_ >= checks_->Count()) return;
      checks_->SetUnit(clickedEntry_, unit);
      Changed();
    });
  }

  SetTextTag(checkOnOpen_, 5760);
  SetTextTag(showOnOpen_, 5761);
  SetTextTag(advisor_, 5762);
  for (QCheckBox* box : {checkOnOpen_, showOnOpen_, advisor_}) connect(box, &QCheckBox::toggled, this, [this] { BoxClicked(); });

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(add_);
  buttons->addWidget(delete_);
  buttons->addStretch(1);
  layout->addLayout(buttons);
  layout->addWidget(list_, 1);
  layout->addWidget(checkOnOpen_);
  layout->addWidget(showOnOpen_);
  layout->addWidget(advisor_);

  // Has to come after the menus and text tags exist. It also fills the list for the first time.
  Retranslate();
  ShowSettings();
}

void TTaskCheckPage::SetButtonGlyphs(const QIcon& add, const QIcon& remove) {
  add_->setIcon(add);
  delete_->setIcon(remove);
}

void TTaskCheckPage::Retranslate() {
  TranslateOwnedComponents(this);
  add_->setToolTip(Q(LangText(30400)));
  delete_->setToolTip(Q(LangText(30401)));
  for (QMenu* menu : {dateMenu_, unitsMenu_}) {
    for (QAction* action : menu->actions()) TranslateComponent(action);
  }
  // Each sentence's hint says what the check reports: 30915 and on follow 8410 and on.
  for (QAction* action : comparisonMenu_->actions()) {
    // The hint number keeps the sentence's distance from 8410: sentence 8412 has hint 30917.
    const int sentence = action->data().toInt();
    action->setText(Q(MenuCaption(LangText(sentence))));
    const QString hint = TranslatedHint(sentence - 8410 + 30915, false);
    action->setStatusTip(hint);
    action->setToolTip(hint);
  }
  // The rows' texts and the indent depend on the language, so the rows are built anew to be
  // measured again.
  FillTaskChecks();
}

void TTaskCheckPage::ShowSettings() {
  if (!settings_) return;
  // setChecked emits toggled, which calls BoxClicked. Without this flag the first box to change
  // would write all three back and overwrite settings not yet shown.
  loading_ = true;
  checkOnOpen_->setChecked(settings_->TasksCheckOnOpen);
  showOnOpen_->setChecked(settings_->TasksShowOnOpen);
  advisor_->setChecked(settings_->TaskAdvisor);
  loading_ = false;
}

void TTaskCheckPage::BoxClicked() {
  if (loading_ || !settings_) return;
  settings_->TasksShowOnOpen = showOnOpen_->isChecked();
  settings_->TasksCheckOnOpen = checkOnOpen_->isChecked();
  settings_->TaskAdvisor = advisor_->isChecked();
}

void TTaskCheckPage::FillTaskChecks() {
  // Selection and scroll position are read before clear() loses them.
  const int selected = list_->currentRow();
  const int top = list_->verticalScrollBar()->value();
  list_->clear();
  // One empty link list per check; DrawEntry fills it when the row is painted. DrawEntry indexes
  // links_ by row, so whatever changes the number of checks must call this method before the next
  // paint.
  links_.assign(static_cast<std::size_t>(checks_->Count()), {});
  // The rows carry no text: the delegate draws it from the checks.
  for (int i = 0; i < checks_->Count(); ++i) AddListItem(list_, QString());
  // The row number is kept, not the check: deleting row 1 of 4 selects the check that followed it.
  // After deleting the last row nothing is selected, and Delete is disabled below.
  if (selected >= 0 && selected < list_->count()) list_->setCurrentRow(selected);
  list_->verticalScrollBar()->setValue(top);
  delete_->setEnabled(!list_->selectedItems().isEmpty());
}

// Measuring and drawing both take the indent from here; with different values the measured height
// would not fit the drawn text.
int TTaskCheckPage::Indent() const {
  return QFontMetrics(list_->font()).horizontalAdvance(Q(LangText(8400)) + QStringLiteral(":")) + 6;
}

int TTaskCheckPage::EntryHeight(int entry, int width) const {
  if (entry < 0 || entry >= checks_->Count()) return 20;
  const QStringList lines{Q(TaskCheckListEntry(checks_->Get(entry)))};
  // The 4 pixels off the width match the text rectangle in DrawEntry, and the 7 added cover its 3
  // above the text plus room for the separating line. A text 30 high gives a row of 37. The
  // minimum of 40 keeps the width positive in a very narrow list.
  return MeasureLinkText(list_->font(), QRect(0, 0, std::max(40, width - 4), 1000), Indent(), lines) + 7;
}

void TTaskCheckPage::DrawEntry(QPainter& painter, int entry, const QRect& rect, bool selected) {
  if (entry < 0 || entry >= checks_->Count()) return;
  painter.save();
  painter.fillRect(rect, selected ? palette().color(QPalette::Highlight) : palette().color(QPalette::Base));
  painter.setFont(list_->font());
  std::vector<TLink>& links = links_[static_cast<std::size_t>(entry)];
  // Each paint records the links afresh, otherwise those of earlier paints would pile up.
  links.clear();
  const QStringList lines{Q(TaskCheckListEntry(checks_->Get(entry)))};
  DrawLinkText(painter, links, selected, lines, Indent(), QRect(rect.left() + 2, rect.top() + 3, rect.width() - 4, rect.height() - 3));
  painter.setPen(palette().color(QPalette::Mid));
  painter.drawLine(rect.bottomLeft(), rect.bottomRight());
  painter.restore();
}

bool TTaskCheckPage::eventFilter(QObject* watched, QEvent* event) {
  if (watched == list_->viewport()) {
    if (event->type() == QEvent::MouseMove) {
      const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
      // Cleared before the search so that leaving a link or the rows also ends the hover, and a
      // release there opens nothing.
      hoverTarget_.clear();
      hoverEntry_ = -1;
      const QModelIndex index = list_->indexAt(at);
      if (index.isValid() && index.row() < static_cast<int>(links_.size())) {
        const QRect rect = list_->visualRect(index);
        const int lineHeight = QtLinkTextMetrics(list_->font()).LineHeight();
        // Link positions count from the text's corner, so the offsets 2 and 3 used in DrawEntry
        // are taken off. Change them in both places, and in ClickLink.
        hoverTarget_ = GetLinkAt(links_[static_cast<std::size_t>(index.row())], lineHeight, at.x() - rect.left() - 2,
                                 at.y() - rect.top() - 3);
        hoverEntry_ = index.row();
      }
      list_->viewport()->setCursor(hoverTarget_.isEmpty() ? Qt::ArrowCursor : Qt::PointingHandCursor);
    } else if (event->type() == QEvent::MouseButtonRelease && !hoverTarget_.isEmpty()) {
      // The release acts on the link found by the last mouse move. The event is passed on
      // afterwards, so the list still handles the click itself.
      ClickLink(hoverEntry_, hoverTarget_, static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
    }
  } else if (watched == spanEdit_ && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      SpanEditDone();
      // Consuming the key keeps Return from reaching the edit and from there a dialog's default
      // button.
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void TTaskCheckPage::ClickLink(int entry, const QString& target, const QPoint& screen) {
  if (entry < 0 || entry >= checks_->Count()) return;
  // popup() returns at once, so the entry has to be remembered for the menu action that runs
  // later.
  clickedEntry_ = entry;
  if (target == QLatin1String("DATE1") || target == QLatin1String("DATE2")) {
    clickedDate_ = target == QLatin1String("DATE1") ? 1 : 2;
    dateMenu_->popup(screen);
  } else if (target == QLatin1String("COMPARISON")) {
    comparisonMenu_->popup(screen);
  } else if (target == QLatin1String("TIMEUNITS")) {
    unitsMenu_->popup(screen);
  } else if (target == QLatin1String("TIMESPAN")) {
    const QRect rect = list_->visualRect(list_->model()->index(entry, 0));
    int left = 0, line = 0;
    for (const TLink& link : links_[static_cast<std::size_t>(entry)]) {
      if (link.target == target) {
        left = link.startX;
        line = link.startLine;
        break;
      }
    }
    const int lineHeight = QFontMetrics(list_->font()).height();
    spanEntry_ = entry;
    spanEdit_->setText(QString::number(TaskCheckSpanValue(checks_->Get(entry))));
    spanEdit_->move(rect.left() + 2 + left, rect.top() + 3 + line * lineHeight);
    spanEdit_->show();
    spanEdit_->raise();
    spanEdit_->setFocus();
    spanEdit_->selectAll();
  }
}

void TTaskCheckPage::SpanEditDone() {
  if (!spanEdit_->isVisible() && spanEntry_ < 0) return;
  const int entry = spanEntry_;
  // Reset before hiding: hiding takes the focus away, which can call this method again through
  // editingFinished. The nested call then finds no entry and the span is set only once.
  spanEntry_ = -1;
  spanEdit_->hide();
  if (entry < 0 || entry >= checks_->Count()) return;
  checks_->SetSpanText(entry, QStringToAnsi(spanEdit_->text().trimmed()));
  Changed();
}

void TTaskCheckPage::AddTaskCheckClick() {
  const int index = checks_->Add();
  // The rows are rebuilt first, since the new check has no row to select before that.
  Changed();
  list_->setCurrentRow(index);
}

void TTaskCheckPage::DeleteTaskCheckClick() {
  const int row = list_->currentRow();
  // A list can have a current row that is not selected, so both are checked before deleting.
  if (row < 0 || row >= checks_->Count() || list_->selectedItems().isEmpty()) return;
  checks_->Delete(row);
  Changed();
}

// The common end of each edit on this page: it marks the checks as changed and rebuilds the rows,
// whose heights may differ now.
void TTaskCheckPage::Changed() {
  checks_->SetChanged(true);
  FillTaskChecks();
}
