#pragma once
// The modal chooser with a question above a one-choice list or a check list, and the buttons
// OK and "No". OK is enabled while an entry is selected (list) or at least one is checked
// (check list); "No" is the cancel button.
#include "persons/CoSelect_Chooser.h"

#include <QDialog>

class QLabel;
class QPushButton;
class TKorpCheckListBox;
class TKorpListBox;

class TCoSelectForm final : public QDialog {
  Q_OBJECT
 public:
  explicit TCoSelectForm(QWidget* parent = nullptr);

  // Fills the form for the request: caption, question text number, the list in use and its
  // entries (translates the window).
  void Prepare(const TCoSelectRequest& request);
  // The chosen indices when the form was confirmed: the selected entry or the checked ones.
  std::vector<int> Chosen() const;
  bool CheckListMode() const { return checkList_; }

  void KorpListBox1Click();
  void KorpCheckListBox1Click();

  QLabel* Label1 = nullptr;
  TKorpListBox* KorpListBox1 = nullptr;
  TKorpCheckListBox* KorpCheckListBox1 = nullptr;
  QPushButton* Button1 = nullptr;  // "No"
  QPushButton* Button2 = nullptr;  // OK

 protected:
  void showEvent(QShowEvent* event) override;
  // Widens the window to the longest entry, within the screen.
  void FitToEntries();

 private:
  bool checkList_ = false;
};

// The real chooser: the modal form over the request's parent.
class TCoSelectFormChooser final : public ICoSelectChooser {
 public:
  std::vector<int> Choose(const TCoSelectRequest& request) override;
};
