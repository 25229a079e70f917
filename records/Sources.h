#pragma once
// The sources window: every repository of the family tree with its sources below it (sources
// without repository at the root), the persons and places citing the selected sources,
// regrouping by drag and drop, merging, and adding or removing a source's citations for
// chosen persons. One instance at a time, a tool window of the main window.
#include "app/WindowBase.h"
#include "model/GEDCOMclasses.h"
#include "records/RecordWindowFrame.h"
#include "records/Sources_Operations.h"

#include <QAbstractItemModel>
#include <QTreeView>
#include <QWidget>

#include <functional>
#include <vector>

class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class TKorpSplitterPanes;
class TKorpListBox;

// The deletion sequences' notices wired to the main window's broadcasts and hand-off (none
// when there is no main window).
TRecordNotices MainWindowNotices();

// What the sources window asks of windows that are not part of it; an empty entry takes the
// individual itself as the one chosen record (when it passes the filter).
struct TSourceWindowHooks {
  // The link chooser on the person (index and count of the chosen persons) offering names
  // and families; the chosen records that pass the filter; empty when cancelled.
  std::function<std::vector<TRecord*>(TIndividual* person, int index, int count,
                                      const std::function<bool(const TRecord*)>& filter)>
      ChooseRecords;
};
TSourceWindowHooks& SourceWindowHooks();

// The tree's model: the nodes of SourceTreeNodes, repositories and root sources at the top
// level, each repository's sources as its children. An item's record is on Qt::UserRole.
class TSourceTreeModel final : public QAbstractItemModel {
  Q_OBJECT
 public:
  using QAbstractItemModel::QAbstractItemModel;

  // Rebuilds from the tree, without the left-out record (and a left-out repository's
  // sources); empty without a tree.
  void Fill(TFamTree* tree, const TRecord* leftOut = nullptr);
  void Clear();
  TRecord* Record(const QModelIndex& index) const;
  QModelIndex IndexOf(const TRecord* record) const;
  // The nodes in display order.
  std::vector<QModelIndex> AllIndexes() const;

  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  Qt::DropActions supportedDragActions() const override { return Qt::MoveAction; }
  Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }

 private:
  struct TNode {
    TRecord* record = nullptr;
    int parent = -1;  // index of the root node, -1 for a root
    std::vector<int> children;
  };
  std::vector<TNode> nodes_;
  std::vector<int> roots_;
};

class TSourcesForm;

// The tree view: incremental search over all nodes with the window's compare, drags within
// itself onto repositories, drags out carrying the focused node's record.
class TSourceTreeView final : public QTreeView {
  Q_OBJECT
 public:
  explicit TSourceTreeView(TSourcesForm* form, QWidget* parent = nullptr);
  void keyboardSearch(const QString& search) override;

 protected:
  void startDrag(Qt::DropActions supportedActions) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  TSourcesForm* form_;
};

class TSourcesForm final : public TRecordWindowFrame {
  Q_OBJECT
 public:
  explicit TSourcesForm(QWidget* parent = nullptr);
  ~TSourcesForm() override;

  void FillSourceTree();
  void FillPeopleList();
  void TreeViewClick();

  // The commands.
  void ButtonAddSourceClick();
  void ButtonEditSourceClick();
  void ButtonDeleteSourceClick();
  void PeopleClick();
  void ButtonGotoPersonClick();
  void ButtonAddPeopleClick();
  void ButtonDeletePeopleClick();
  void MergeSourcesClick();
  void Mergeallwithsamename1Click();
  // The drop of the focused source onto the repository; false when refused.
  bool DropOnRepository(TRecord* target);

  // The record of the focused node; the records of the selected nodes in tree order.
  TRecord* FocusedRecord() const;
  std::vector<TRecord*> SelectedRecords() const;
  // Focuses and selects the node of the record.
  void SelectRecord(const TRecord* record);
  TRecord* SelectedPerson() const;
  bool Busy() const { return busy_; }

  // IProgramWindow.
  void RefreshSources() override { FillSourceTree(); }
  void RefreshRepositories() override { FillSourceTree(); }
  void RefreshAll() override { FillSourceTree(); }
  void IndividualDeleted(TIndividual* individual) override;
  void RecordDeleted(TRecord* record) override;
  void PreLanguageChange() override {}
  void PostLanguageChange() override;

  TSourceTreeView* TreeView = nullptr;
  TSourceTreeModel* TreeModel = nullptr;
  QProgressBar* ProgressBar1 = nullptr;
  QLabel* LabelMedia = nullptr;
  QPushButton* ButtonAddSource = nullptr;
  QPushButton* ButtonEditSource = nullptr;
  QPushButton* ButtonDeleteSource = nullptr;
  QMenu* PopupMenu1 = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void ApplyLooks();
  void UpdatePeopleButtons();
  // Empties the view before records go (nothing freed may be painted) and shows the bar.
  void HideTree();
  void ShowTree();
  // Lets the progress bar paint, without user input.
  void ProcessPaint();
  bool busy_ = false;
  bool shownOnce_ = false;
  TRecord* peopleRecord_ = nullptr;
  // The record last handed off as deleted; compared by address only.
  TRecord* leftOut_ = nullptr;
};

// The sources window while it exists.
TSourcesForm* SourcesWindow();

// Fills the entries of the sources windows: the sources window's maker, the source and
// repository editors of TMainForm::EditRecord and the source and repository pickers.
void ConnectSourceWindows();
