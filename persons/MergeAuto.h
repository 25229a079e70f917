#pragma once
// The duplicate window: pairs of persons that may be one person, found when the window is
// shown. GUID pairs (a record brought in twice) are merged all at once; scored pairs one by one
// in the merge window, or hidden by marking the two as distinct persons.
#include "model/DuplicateFinder.h"
#include "model/GEDCOMclasses.h"

#include "app/WindowBase.h"

#include <QAbstractListModel>
#include <QWidget>

#include <functional>

class QLabel;
class QListView;
class QProgressBar;
class QPushButton;

// The couples as rows of a list view.
class TCoupleListModel : public QAbstractListModel {
  Q_OBJECT
 public:
  using QAbstractListModel::QAbstractListModel;
  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  const TMergeCouples& Couples() const { return couples_; }
  const TMergeCouple* Couple(int row) const;
  void SetCouples(TMergeCouples couples);
  // Drops every couple that names the person.
  void RemovePerson(const TIndividual* person);
  void RemoveRow(int row);

 private:
  TMergeCouples couples_;
};

class TMergeAutoForm : public QWidget, public IProgramWindow {
  Q_OBJECT
 public:
  explicit TMergeAutoForm(QWidget* parent = nullptr);
  ~TMergeAutoForm() override;

  // Searches the tree (under the progress window, which can stop it); false when stopped,
  // and then the window closes.
  bool Search();
  bool GuidCouples() const { return guidCouples_; }
  const TMergeCouples& Couples() const { return model_->Couples(); }
  void SelectRow(int row);

  void ManualMergeClick();
  void DistinctClick();
  void AutoMergeClick();

  void IndividualDeleted(TIndividual* individual) override;
  void PostLanguageChange() override;

  // Called with every progress report of the search (tests stop the search from it).
  static std::function<void(int percent)>& SearchProgressHook();
  // Set by the progress window's Cancel or by the hook.
  bool stopSearch = false;

  QLabel* Label1 = nullptr;
  QListView* ListBox1 = nullptr;
  TCoupleListModel* model_ = nullptr;
  QProgressBar* ProgressBar1 = nullptr;
  QPushButton* ManualMerge = nullptr;
  QPushButton* Distinct = nullptr;
  QPushButton* AutoMerge = nullptr;
  QPushButton* CancelButton = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void UpdateControls();
  int SelectedRow() const;
  // True when both persons of the couple are still in the tree.
  static bool CoupleInTree(const TMergeCouple& couple);

  bool guidCouples_ = false;
  bool searching_ = false;
};

TMergeAutoForm* MergeAutoForm();
TMergeAutoForm* ObtainMergeAutoForm();
// After a file was read into the open one: the duplicate window on the persons of both that
// share a GUID. False (and nothing shown) when there are none.
bool ShowSharedIdDuplicates();
