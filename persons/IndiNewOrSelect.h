#pragma once
// The person selection: the entry points through which every window asks the user to name one
// or several persons (or to make a new one), and the modal window they run,
// TIndiNewOrSelectForm. Its upper part selects from a list of every person, narrowed by a
// search row (surname, first names and an event condition); its lower part makes a new person
// from a surname, first names and a sex. In the modes that select several persons a mark menu
// selects whole groups. The search and its options live for the run (gedcom/PersonCandidates.h),
// so the next selection starts with the last search.
#include "app/EntryPoints.h"
#include "app/WindowBase.h"
#include "gedcom/PersonCandidates.h"

#include <QDialog>
#include <QTimer>

#include <utility>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class TSizeGrip;
class QToolButton;
class QWidget;
class TCandidateListModel;
class TCandidateListView;
class TKorpSmartEdit;

// Fills the person entry points (PersonEntryPoints().SelectOrCreateIndividuals) with the
// selection window. The program calls it once before its main window starts up.
void ConnectPersonSelection();

// The opening of every selection: makes the window for the request, runs it modally over the
// window that asked (the request's parent, else the active window) and answers the chosen or
// newly made individuals; empty when the user cancelled.
std::vector<TIndividual*> RunPersonSelection(const TPersonSelectRequest& request);

// The date dialog on the date's display text (the program's, else a text input): 1 with the
// edited text on OK, 2 on Cancel, 0 when closed otherwise.
int EditDateDialog(QString& text);

class TIndiNewOrSelectForm final : public QDialog, public IProgramWindow {
  Q_OBJECT
 public:
  explicit TIndiNewOrSelectForm(QWidget* parent = nullptr);
  ~TIndiNewOrSelectForm() override;

  // The opening steps: mode, flags, colours, fonts, caption, the sex preset, the search fields
  // from the last search, the surname preset. Call before showing.
  void Prepare(const TPersonSelectRequest& request);
  // After OK: the chosen individuals in list order, or the one created.
  const std::vector<TIndividual*>& Chosen() const { return chosen_; }

  // The window's parts, named as in its layout.
  QWidget* PanelNew = nullptr;
  QLabel* LabelCreate = nullptr;
  QLabel* LabelLastname = nullptr;
  QLabel* LabelFirstname = nullptr;
  TKorpSmartEdit* Lastname = nullptr;
  QLineEdit* Firstname = nullptr;
  QToolButton* Gender = nullptr;
  QMenu* SexMenu = nullptr;
  QPushButton* CreateButton = nullptr;

  QWidget* Panel1 = nullptr;
  QWidget* PanelSelTop = nullptr;
  QLabel* LabelSelect = nullptr;
  QWidget* SearchRow = nullptr;
  QLabel* LabelSearchLastName = nullptr;
  QLabel* LabelSearchFirstName = nullptr;
  QLineEdit* EditSearchLastName = nullptr;
  QLineEdit* EditSearchFirstName = nullptr;
  QPushButton* SearchButton = nullptr;
  QPushButton* OptionsButton = nullptr;
  QToolButton* EventOption = nullptr;
  QMenu* PopupMenu2 = nullptr;
  QComboBox* EventCode = nullptr;
  QLineEdit* EventType = nullptr;
  QLabel* LabelEventDate = nullptr;
  QLineEdit* EventDate = nullptr;
  QToolButton* DateEditButton = nullptr;

  QWidget* PanelSelect = nullptr;
  TCandidateListView* ListView1 = nullptr;
  QProgressBar* ProgressBar = nullptr;
  QLabel* CountLabel = nullptr;
  QLabel* LabelCountText = nullptr;
  QPushButton* SelectButton = nullptr;
  QPushButton* MarkMenuButton = nullptr;
  QMenu* PopupMenu1 = nullptr;
  QPushButton* CancelButton = nullptr;
  TSizeGrip* SizeGrip1 = nullptr;
  QTimer FillTimer;

  // The state a test or the probe looks at.
  bool SearchRowOpen() const { return searchRowOpen_; }
  bool PreselectionPending() const { return preselectionPending_; }
  char SexLetter() const { return sexLetter_; }
  int RowCount() const;
  // The rows' individuals, and those of the selected rows, in row order.
  std::vector<TIndividual*> Rows() const;
  std::vector<TIndividual*> SelectedIndividuals() const;

  // The handlers, public for the tests and the probe.
  void FillTimerTimer();
  void FillListBox();
  void OpenSearchRow();
  void CloseSearchRow(bool fromMarkCommand);
  void SearchButtonClick();
  void OptionsButtonClick();
  void RestartSearch();
  void SetEventOption(int option);  // N1Click, N11Click, N21Click
  void EventCodeChange();
  void EventDateExit();
  void DateEditButtonClick();
  void SelectButtonClick();
  void CreateButtonClick();
  void SetSex(char letter);  // MaleClick, FemaleClick, UnknownClick ('M', 'F', '-')
  void MarkAll();
  void InvertSelection();
  void MarkByLocation();
  void MarkRelativesOf(int command);  // TRelativesCommand
  void ApplyPreselection();

  void PostLanguageChange() override;

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildControls();
  void FormShow();
  void FillEventCodes();
  void UpdateSelectionState();
  void UpdateCount();
  // The selected rows as ranges of first and last row, in order, apart and not touching.
  std::vector<std::pair<int, int>> SelectedRowRanges() const;
  void SetRowSelection(const std::vector<bool>& selected);
  void ShowSexPicture();
  void ShowEventOptionText();
  bool SearchIsSet() const;
  void FillProgress();

  TFamTree* tree_ = nullptr;
  int mode_ = SelectionModeDefault;
  bool openSearchRowAtStart_ = false;
  std::function<bool(TIndividual&)> candidateFilter_;  // kept, not applied
  int sexPreset_ = 2;
  char sexLetter_ = '?';
  std::vector<TIndividual*> chosen_;
  TCandidates candidates_;
  TCandidateListModel* model_ = nullptr;
  int eventKind_ = 0;
  int eventOption_ = SearchNoEvent;
  bool searchRowOpen_ = false;
  bool preselectionPending_ = false;
  bool fillPending_ = false;
  bool checkingDate_ = false;
  bool fillingEventCodes_ = false;
  bool shownOnce_ = false;
  static constexpr int SelectionModeDefault = 2;
};
