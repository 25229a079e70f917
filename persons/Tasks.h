#pragma once
// The task window: the research tasks of the current tree as owner-drawn rows (picture, progress
// bar, date, title and text with person links), filtered by the search field and whether done
// tasks are shown, in one of three orders. Every 3 seconds it closes the automatic tasks whose
// check passes again. At most one exists, held in the window registry.
#include "model/GEDCOMclasses.h"
#include "output/qt/LinkText.h"

#include "app/WindowBase.h"

#include <QFont>
#include <QWidget>

#include <vector>

class QAction;
class QLabel;
class QLineEdit;
class QListView;
class QMenu;
class QTimer;
class QToolButton;
class TTaskRowModel;

// One row: the task, the link areas drawn in it (made while drawing) and its height as last
// measured for the list's width (0 until it is measured).
struct TTaskRef {
  TTask* task = nullptr;
  std::vector<TLink> links;
  int height = 0;
};

class TTaskForm final : public QWidget, public IProgramWindow {
  Q_OBJECT
 public:
  explicit TTaskForm(QWidget* parent = nullptr);
  ~TTaskForm() override;

  // Refreshes, filters and sorts the list.
  void FillTaskList();

  // IProgramWindow
  void IndividualDeleted(TIndividual* individual) override;
  void RecordDeleted(TRecord* record) override;
  void RefreshAll() override { FillTaskList(); }
  void PostLanguageChange() override;

  // For tests.
  QListView* List() const { return ListBox1; }
  const std::vector<TTaskRef>& Rows() const { return rows_; }
  QLineEdit* SearchField() const { return EditSearch; }
  QTimer* Timer() const { return Timer1; }
  QAction* IncludeDoneAction() const { return IncludeDone; }
  int SortOrder() const { return order_; }
  void SetSortOrder(int order);
  void SearchButtonClick();
  void DeleteTaskClick();
  void EditTaskClick();
  void AddTaskClick();
  void Timer1Timer();
  // Draws a row into an image of the list's width (tests and the delegate).
  void DrawRow(QPainter& painter, int row, const QRect& rect, bool selected);
  // The height of a row in a list of that width: as high as its wrapped title and text need,
  // at least four lines.
  int RowHeight(int row, int width) const;
  // The height the list lays the row out with: RowHeight for the rows of the first screen and
  // for every row drawn since the width last changed; four lines for a row not measured yet.
  // Measuring wraps text, so a list of many thousand tasks measures only what it shows.
  int ListedRowHeight(int row, int width);
  // Measures a row about to be drawn in a room `laidOutHeight` high; a row whose text needs
  // another height (or that was laid out for another width) has the list laid out again at the
  // next turn of the event loop.
  void MeasureDrawnRow(int row, int width, int laidOutHeight);

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Four lines of the list's font: the least height of a row.
  int LeastRowHeight() const;
  void UpdateButtons();
  void ListBox1Click();
  void ClearRows();
  // The rows of the list selected, in the order the selection holds them.
  std::vector<int> SelectedRows() const;
  // Empties the rows now and fills them at the next turn of the event loop.
  void FillLater();

  QLabel* Label1;
  QListView* ListBox1;
  TTaskRowModel* rowModel_;
  QToolButton* AddTask;
  QToolButton* EditTask;
  QToolButton* DeleteTask;
  QToolButton* SearchButton;
  QLineEdit* EditSearch;
  QLabel* OrderbyLabel;
  QToolButton* OrderBy;
  QMenu* PopupMenu1;
  QMenu* PopupMenu2;
  QAction* IncludeDone;
  QTimer* Timer1;
  std::vector<TTaskRef> rows_;
  int measuredWidth_ = -1;  // the list width of the rows' measured heights
  mutable QFont leastRowFont_;
  mutable int leastRowHeight_ = 0;
  bool relayoutPending_ = false;
  int order_ = 0;
  QString hoverTarget_;
  bool placed_ = false;
  bool searchShown_ = false;
  bool refillPending_ = false;
};

TTaskForm* TaskWindow();
// Opens the task window (making it when missing) and brings it to the front.
TTaskForm* ShowTaskWindow();
// Fills the task window's list when it exists.
void FillTaskList();
// Tells the open windows that the record is about to be freed (through the main window when
// there is one), so that none keeps it.
void AnnounceRecordDeleted(TRecord* record);
