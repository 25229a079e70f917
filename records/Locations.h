#pragma once
// The places window: every place text in use (the places of the events of persons and families
// and the names of the place records), each with the persons whose events name it. The user
// searches the list, opens the place editor, goes to a person, gives events of chosen persons
// the selected place or clears it from a person's events. One window for the whole program.
#include "model/GEDCOMclasses.h"
#include "records/EditEvent_ChoosersLogic.h"
#include "records/Locations_Places.h"
#include "records/RecordWindowFrame.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class TDragPayload;
class TKorpListBox;

// What the places window needs from windows outside it; an empty entry does nothing.
struct TPlacesWindowHooks {
  // The link chooser for one of several chosen persons (index of count): the records ticked
  // among the rows of FillForIndividual with these arguments; empty when cancelled.
  std::function<std::vector<TRecord*>(TIndividual* person, bool offerRecords, int count, int index,
                                      const TChooserFilter& filter, bool withPartnerships)>
      ChooseRecords;
};
TPlacesWindowHooks& PlacesWindowHooks();

class TLocationsForm final : public TRecordWindowFrame {
  Q_OBJECT
 public:
  explicit TLocationsForm(QWidget* parent = nullptr);
  ~TLocationsForm() override;

  void FillLocationList();
  // Marks the list to be filled when the window is next shown or activated.
  void MarkStale() { stale_ = true; }
  bool IsStale() const { return stale_; }

  // The handlers.
  void SearchButtonClick();
  void Edit1Change();
  void FillTimerTimer();
  void ListboxClick();
  void PeopleClick();
  void PeopleDblClick();
  void ButtonEditLocationClick();
  void ButtonAddPeopleClick();
  void ButtonDeletePeopleClick();

  // The selected place text (empty when none) and person.
  AnsiString SelectedPlace() const;
  TIndividual* SelectedPerson() const;
  // The payload a drag from the place list carries: tag 1 and the selected place text;
  // nullptr without a selection.
  TDragPayload* MakeListboxDrag() const;

  // IProgramWindow.
  void RefreshAll() override { FillLocationList(); }
  void IndividualDeleted(TIndividual* individual) override;
  void PreLanguageChange() override {}
  void PostLanguageChange() override;

  QLabel* LabelLocations = nullptr;
  QPushButton* SearchButton = nullptr;
  QLineEdit* Edit1 = nullptr;
  TKorpListBox* Listbox = nullptr;
  QPushButton* ButtonEditLocation = nullptr;
  QTimer* FillTimer = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FormCreate();
  void ApplyTexts();
  void ApplyLooks();
  // After adding or clearing places: the person window again, the charts, the list.
  void AfterPeopleChange();

  std::vector<TPlaceEntry> entries_;
  bool stale_ = true;
  bool filling_ = false;
  bool shownOnce_ = false;
  AnsiString pattern_;
  QPoint dragStart_;
};

// The places window while it exists.
TLocationsForm* LocationsWindow();

// Fills the entries of the places, the place editor and the map: the Locations and Map
// commands, the place editor behind the record opener, the places window's refill, the place
// suggestions of the place fields.
void ConnectPlaceWindows();
