#pragma once
// The three small modal dialogs around event codes: the event-type change (a code and its type
// text), the event selection of the events chart, and the link chooser, which offers a
// person, its events, its partnerships and their events for a link (or makes a new event).
#include "model/GEDCOMclasses.h"
#include "records/EditEvent_ChoosersLogic.h"

#include <QDialog>

#include <functional>
#include <vector>

class QComboBox;
class QLabel;
class QPushButton;
class TKorpCheckListBox;
class TKorpSmartEdit;

class TEditEventTypeForm final : public QDialog {
  Q_OBJECT
 public:
  explicit TEditEventTypeForm(QWidget* parent = nullptr);

  // Set before showing, read after OK (result 1).
  int eventCode = 0;
  QString typeText;

  void EventCodeChange();

  QComboBox* EventCode = nullptr;
  TKorpSmartEdit* EventType = nullptr;
  QLabel* LabelOld = nullptr;
  QLabel* LabelOldTag = nullptr;
  QLabel* LabelNewTag = nullptr;
  QPushButton* Button1 = nullptr;
  QPushButton* CancelButton = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  std::vector<TEventCodeEntry> entries_;
  int oldCode_ = 0;
  bool filling_ = false;
};

class TSelectEventForm final : public QDialog {
  Q_OBJECT
 public:
  explicit TSelectEventForm(QWidget* parent = nullptr);

  // The chosen code, 0 none.
  int eventCode = 0;

  void EventCodeChange();
  // Rebuilds the code list in the current language, keeping the code.
  void FillCodes();

  QComboBox* EventCode = nullptr;
  QPushButton* OKbutton = nullptr;
  QPushButton* CancelButton = nullptr;

 protected:
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  std::vector<TEventCodeEntry> entries_;
  bool filling_ = false;
};

class TEventNewOrSelectForm final : public QDialog {
  Q_OBJECT
 public:
  explicit TEventNewOrSelectForm(QWidget* parent = nullptr);

  void FillForIndividual(TIndividual* individual, bool offerRecords, int count, int index,
                         const TChooserFilter& filter, bool withPartnerships);
  void ComboBox3Change();
  void SelectButtonClick();
  void CreateButtonClick();

  // After result 1: the ticked records, or the new event.
  std::vector<TRecord*> Result;

  TKorpCheckListBox* CheckListBox1 = nullptr;
  QPushButton* SelectButton = nullptr;
  QComboBox* ComboBox3 = nullptr;
  QComboBox* EventCode = nullptr;
  QPushButton* CreateButton = nullptr;
  QPushButton* CancelButton = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* Label3 = nullptr;
  QLabel* Label4 = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;

 private:
  void UpdateSelectButton();
  TChooserContents contents_;
  std::vector<TEventCodeEntry> codes_;
};

// One run of the link chooser: for one of the persons chosen (position index of count).
struct TLinkChooserRequest {
  TIndividual* individual = nullptr;
  bool offerRecords = true;
  int count = 1;
  int index = 0;
  TChooserFilter filter;
  bool withPartnerships = true;
  QWidget* parent = nullptr;
};
// The replaceable link chooser (tests put a scripted one in); empty: the dialog.
using TLinkChooser = std::function<std::vector<TRecord*>(const TLinkChooserRequest& request)>;
TLinkChooser& LinkChooser();
// The records chosen (empty when cancelled).
std::vector<TRecord*> ChooseLinkRecords(const TLinkChooserRequest& request);

// The event-type dialog on a code and type text: true for OK (both then hold the new ones).
bool EditEventTypeDialog(int& eventCode, QString& typeText, QWidget* parent = nullptr);
// The event selection of the events chart: the chosen code, 0 when cancelled or none.
int SelectEventDialog(QWidget* parent = nullptr);

// Fills the entries of the choosers: the event-type dialog, the event selection of the events
// chart and the record choosers of the media, sources and places windows.
void ConnectEventChoosers();
