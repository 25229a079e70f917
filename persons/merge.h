#pragma once
// The merge window: the person to keep (left), the person to merge and delete (right), and
// the merge plan as a check list of its actions. Merge carries out the checked actions and
// frees the person to merge. One window at a time, not modal.
#include "model/GEDCOMclasses.h"
#include "model/MergePlan.h"

#include "app/WindowBase.h"

#include <QWidget>

class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QToolButton;

class TMergeForm : public QWidget, public IProgramWindow {
  Q_OBJECT
 public:
  explicit TMergeForm(QWidget* parent = nullptr);
  ~TMergeForm() override;

  TIndividual* KeepPerson() const { return keep_; }
  TIndividual* MergePerson() const { return merge_; }
  // Sets the person to keep or to merge (nullptr: none) and rebuilds the plan.
  void SetKeepPerson(TIndividual* person);
  void SetMergePerson(TIndividual* person);
  void SetPersons(TIndividual* keep, TIndividual* merge);
  // Rebuilds the plan of the two persons and shows it, every action checked.
  void UpdatePlan();
  const TMergePlan& Plan() const { return plan_; }

  void SelectKeepIndiClick();
  void SelectMergeIndiClick();
  void ButtonGotoKeepClick();
  void ButtonGotoMergeClick();
  // Asks, builds the plan again from the tree of this moment and carries it out when it is the
  // plan the list shows; otherwise shows the new plan and merges nothing. True when merged.
  bool ButtonMergeClick();

  void IndividualDeleted(TIndividual* individual) override;
  void RefreshAll() override { UpdatePlan(); }
  void PostLanguageChange() override;

  QGroupBox* PanelKeep = nullptr;
  QGroupBox* PanelMerge = nullptr;
  QLabel* LabelKeepName = nullptr;
  QLabel* LabelMergeName = nullptr;
  QLabel* MergeArrow = nullptr;
  QToolButton* SelectKeepIndi = nullptr;
  QToolButton* SelectMergeIndi = nullptr;
  QToolButton* ButtonGotoKeep = nullptr;
  QToolButton* ButtonGotoMerge = nullptr;
  QLabel* LabelChanges = nullptr;
  QListWidget* TaskList = nullptr;
  // Why the two persons cannot be merged, when that is not plain from the window.
  QLabel* LabelRefusal = nullptr;
  QPushButton* ButtonMerge = nullptr;
  QPushButton* Button1 = nullptr;

 protected:
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void ApplyColours();
  void ShowRefusal();
  TIndividual* AskPerson(int captionText);

  TIndividual* keep_ = nullptr;
  TIndividual* merge_ = nullptr;
  TMergePlan plan_;
};

// The merge window, made (hidden) when there is none.
TMergeForm* ObtainMergeForm();
TMergeForm* MergeForm();
// The sources that the person, its events, names and own families (with their events) cite.
std::vector<TSource*> SourcesCitedAround(TIndividual* person);
// Carries out a plan of the tree with the announcements of the windows: the person to merge
// and each medium the merge frees reach the windows before they are freed; afterwards every
// window is refreshed, and each source the merged person cited is announced, unless `refresh`
// is false.
void ExecuteMergeWithWindows(TFamTree& tree, TMergePlan& plan, TIndividual* keep, TIndividual* merge, bool refresh = true);
// The announcements of a merge made with the windows open.
TMergeCallbacks WindowMergeCallbacks();
