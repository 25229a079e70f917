#pragma once
// The value index window: the distinct values of one kind in the family tree (surnames, first
// names, occupations, ..., event types, witness roles, marriage values) or its islands, and the
// persons that carry the selected entry. From it a value is renamed everywhere, given to chosen
// persons or removed, the case of all surnames or first names converted and a person opened.
// One window per mode; the logic lives in model/ValueIndex.
#include "model/GEDCOMclasses.h"
#include "model/ValueIndex.h"

#include "app/WindowBase.h"

#include <QWidget>

#include <vector>

class QLabel;
class QMenu;
class QToolButton;
class QPushButton;
class TDragPayload;
class TKorpListBox;
class TKorpListView;
class TKorpSplitterPanes;
class TSizeGrip;

class TNamesForm : public QWidget, public IProgramWindow {
  Q_OBJECT
 public:
  explicit TNamesForm(QWidget* parent = nullptr);
  ~TNamesForm() override;

  // Prepares the window for a mode (1-11) and shows it.
  void ShowList(int mode);
  // Rebuilds the value list, keeping the selected value, then the person list.
  void FillList();
  // Fills the person list with the persons of the selected entry.
  void ListboxClick();

  int Mode() const { return mode_; }
  const std::vector<TValueEntry>& Entries() const { return entries_; }
  const std::vector<TIndividual*>& ListedPersons() const { return persons_; }
  // The selected entry, or nullptr.
  const TValueEntry* SelectedEntry() const;
  // Selects the entry with that text (the shown list's row); false when not listed.
  bool SelectValue(AnsiView text);
  TIndividual* SelectedPerson() const;
  // The drag of the selected value (modes 1 to 7: tag 6 for names, 7 for event values, with
  // the mode and the value); nullptr in other modes or without a value.
  TDragPayload* NewValueDrag() const;

  void ButtonEditNameClick();
  void ButtonAddNameClick();
  void ButtonDeleteNameClick();
  void ButtonAddPeopleClick();
  void ButtonDeletePeopleClick();
  void ButtonGotoPersonClick();
  void ConvertCase(TCaseConversion conversion);

  void IndividualDeleted(TIndividual* individual) override;
  void RefreshAll() override { FillList(); }
  void PostLanguageChange() override;

  QLabel* LabelTitle = nullptr;
  TKorpListBox* Listbox = nullptr;
  QToolButton* ButtonAddName = nullptr;
  QToolButton* ButtonEditName = nullptr;
  QToolButton* ButtonDeleteName = nullptr;
  QPushButton* ConvertButton = nullptr;
  QMenu* ConvertMenu = nullptr;
  TKorpSplitterPanes* Splitter1 = nullptr;
  QLabel* LabelAssocIndis = nullptr;
  TKorpListView* People = nullptr;
  QToolButton* ButtonAddPeople = nullptr;
  QToolButton* ButtonDeletePeople = nullptr;
  QToolButton* ButtonGotoPerson = nullptr;
  TSizeGrip* SizeGrip = nullptr;

 protected:
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void ChangeSelectedEventKind(const TValueEntry& entry);
  void Build();
  void ApplyColours();
  void UpdateButtons();
  void ShowEntries(const AnsiString& keepText, int keepObject);
  // After a change: the person window shows its person again, the charts are rebuilt, the
  // lists are filled again.
  void RefreshAfterChange();
  void StorePersonWindow();

  int mode_ = 1;
  double upperShare_ = 0.5;
  bool filling_ = false;
  // Set by ShowList, which fills the lists, for the activation that follows the showing.
  bool filledForActivation_ = false;
  QPoint dragStart_;
  std::vector<TValueEntry> entries_;
  std::vector<TIndividual*> persons_;
  // Mode 8: every person in the order of the islands' walk of the last fill.
  std::vector<TIndividual*> islandWalk_;
};

// The value index window of a mode (1-11), made when missing; not shown.
TNamesForm* ObtainNamesForm(int mode);
// The value index windows that exist.
std::vector<TNamesForm*> NamesForms();
// Fills the value index windows that exist again.
void FillAllNamesForms();

// Registers the makers of the value index, merge and duplicate windows and fills the shell's
// entries that reach them.
void ConnectValueIndexWindows();
