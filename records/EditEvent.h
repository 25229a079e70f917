#pragma once
// The event editor: one event or attribute of a person or a family with its code and type
// text, date, place, ages, agency, cause, address, phones, e-mail and web address, the
// confidential flag and the LDS temple, and the pages of what hangs off the event (witnesses,
// citations, notes, media). There is one editor at a time, a tool window of the main window;
// it has no Cancel: closing it in any way stores the event.
#include "app/EntryPoints.h"
#include "app/WindowBase.h"
#include "model/GEDCOMclasses.h"
#include "records/EditEvent_Rules.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class QCheckBox;
class TDragPayload;
class QComboBox;
class QCompleter;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class TSizeGrip;
class QStringListModel;
class QTabWidget;
class QToolButton;

class TEditEventForm final : public QWidget, public IProgramWindow {
  Q_OBJECT
 public:
  explicit TEditEventForm(QWidget* parent = nullptr);
  ~TEditEventForm() override;

  // Opening steps 2 to 9: takes the arguments, translates, fills the fields and lists, shows.
  void Open(TEventEditorRequest request);
  TEvent* Event() const { return event_; }
  TRecordWithGUID* Owner() const { return owner_; }
  bool IsNewEvent() const { return newEvent_ != nullptr; }
  int EventCodeValue() const { return code_; }

  // Writes the editor into the event; a new event that is not empty joins its owner.
  void StoreEvent();

  // The pages of what hangs off the event.
  void FillWitnesses();
  void FillSourceCits();
  void FillNotes();
  void FillMedia();
  void UpdateAgeButtons();

  // Handlers.
  void EventCodeChange();
  void AnyChange();
  void EvTypeBuildItems();
  void LocationBuildItems();
  void DateExit();
  void EditorClick();
  void LocationExit();
  // A place renamed: the place field takes the new text when it holds exactly the old one.
  void ReplaceLocationText(const AnsiString& oldText, const AnsiString& newText);
  void AgencyExit();
  void DateToAgeClick(int row);
  void AgeToDateClick(int row);
  // The age-kind menu's choice for a row (0 exact .. 5 stillborn).
  void SetAgeKind(int row, int kind);
  // The age-kind menu of a row, as it pops up.
  QMenu* AgeKindMenu(int row);
  void ButtonGotoPersonClick();
  void ButtonRunEMailClick();
  void ButtonRunBrowserClick();
  void OKClick() { close(); }

  // IProgramWindow.
  void StorePendingEdits() override { StoreEvent(); }
  void PreLanguageChange() override;
  void PostLanguageChange() override;
  void RefreshNotes() override { FillNotes(); }
  void RefreshMedia() override { FillMedia(); }
  void RefreshSources() override { FillSourceCits(); }
  // The owner as the individual or family it is (the shell compares it with those).
  const void* ShownRecord() const override;

  // ---- What hangs off the event (EditEvent_Links.cpp)
  void ButtonAddWitnessClick();
  void WitnessesDblClick();
  void ButtonDeleteWitnessClick();
  void gotoperson1Click();
  void mark11Click();
  void mark21Click();
  void AddSourceClick();
  void EditSourceClick();
  void DeleteSourceClick();
  void ButtonAddNoteClick();
  void NotesDblClick();
  void ButtonDeleteNoteClick();
  void ButtonAddMediumClick();
  void DocumentsDblClick();
  void ButtonDeleteMediumClick();
  void MenuMediaPopup();
  void MoveMediumClick(bool up);
  // Moves the medium to the list's row (-1: the end), the media list's drop onto itself.
  void MoveMediumTo(TMultimedia* medium, int row);
  void MenuMediaListClick();
  void MenuMediaIconsClick();
  void ButtonEditLocationClick();
  // Drops from the places, notes, media and sources windows (by the payload's tag).
  bool DoDragOver(const TDragPayload& payload) const;
  void DoDragDrop(const TDragPayload& payload);
  TWitnessRecord* SelectedWitness() const;
  TSourceCit* SelectedCitation() const;
  TNote* SelectedNote() const;
  TMultimedia* SelectedMedium() const;
  // The witness dialog the editor runs (result 1 for OK, with the record changed); empty: the
  // program's dialog. Tests put a scripted one in.
  std::function<int(TWitnessRecord& record, int eventCode)> WitnessDialog;
  void IndividualDeleted(TIndividual* individual) override;
  void RecordDeleted(TRecord* record) override;

  // The type-text suggestions offered now.
  QStringList OfferedTypeTexts() const;

  QLabel* Panel1Label = nullptr;
  QComboBox* EventCode = nullptr;
  QLineEdit* EventType = nullptr;
  QPushButton* OK = nullptr;
  QPushButton* ButtonGotoPerson = nullptr;
  TSizeGrip* SizeGrip1 = nullptr;
  QTabWidget* PageControl = nullptr;
  QWidget* SheetDates = nullptr;
  QWidget* PhoneAndWeb = nullptr;
  QWidget* SheetWitnesses = nullptr;
  QWidget* SheetSources = nullptr;
  QWidget* SheetNotes = nullptr;
  QWidget* SheetMedia = nullptr;
  QLabel* DateLabel = nullptr;
  QLineEdit* Date = nullptr;
  QToolButton* DateEditButton = nullptr;
  struct TAgeRow {
    QLabel* label = nullptr;
    QLineEdit* fields[3] = {};
    QLabel* letters[3] = {};
    QToolButton* dateToAge = nullptr;
    QToolButton* ageToDate = nullptr;
  };
  TAgeRow AgeRows[2];
  QLabel* LDSTempleLabel = nullptr;
  QComboBox* LDSTemple = nullptr;
  QLabel* LocationLabel = nullptr;
  QLineEdit* Location = nullptr;
  QToolButton* ButtonEditLocation = nullptr;
  QLabel* AgencyLabel = nullptr;
  QLineEdit* Agency = nullptr;
  QLabel* CauseLabel = nullptr;
  QLineEdit* Cause = nullptr;
  QLabel* AddressLabel = nullptr;
  QPlainTextEdit* Address = nullptr;
  QCheckBox* Confidential = nullptr;
  QLineEdit* Phone[3] = {};
  QLineEdit* eMail = nullptr;
  QToolButton* ButtonRunEMail = nullptr;
  QLineEdit* WebURL = nullptr;
  QToolButton* ButtonRunBrowser = nullptr;
  QListWidget* Witnesses = nullptr;
  QListWidget* SourceCits = nullptr;
  QListWidget* Notes = nullptr;
  QListWidget* Documents = nullptr;
  // The add, edit and delete buttons of the four lists.
  std::array<QToolButton*, 3> WitnessButtons{};
  std::array<QToolButton*, 3> SourceButtons{};
  std::array<QToolButton*, 3> NoteButtons{};
  std::array<QToolButton*, 3> MediumButtons{};
  QMenu* PopupWitnesses = nullptr;
  QMenu* MenuMedia = nullptr;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool FamilyOwner() const;
  void BuildCodeList();
  void LayoutDatesSheet();
  void FormResize();
  void ApplyLooks();
  void UpdateButtons();
  void SelectTemple(const AnsiString& code);
  // replaced counts the characters that model text cannot hold.
  TEventEditorValues CollectValues(std::size_t* replaced = nullptr) const;
  std::array<AnsiString, 3> AgeFields(int row) const;
  // The person window, when it shows the owner (or a partner of a family owner).
  IProgramWindow* PersonWindowOfOwner() const;
  // The witness and media pop-ups in the current language.
  void RetranslatePopups();
  QWidget* MakeListPage(QListWidget*& list, const char* name, int emptyText, std::array<QToolButton*, 3>& listButtons);
  void ConnectLinkHandlers();
  void UpdateLinkButtons();
  void ShowMediaStyle();
  // A new event joins its owner before something is linked to it; LeaveOwnerWhenStillEmpty
  // takes it out again at closing when nothing stayed linked.
  void JoinOwner();
  void LeaveOwnerWhenStillEmpty();
  void AfterLinkChange();
  bool joinedForLink_ = false;
  int dropRow_ = -1;

  TEvent* event_ = nullptr;
  std::unique_ptr<TEvent> newEvent_;
  TRecordWithGUID* owner_ = nullptr;
  AnsiString ownerCaption_;
  std::uint32_t accentColour_ = 0x808000;
  bool codeChangeable_ = true;
  int code_ = 0;
  AnsiString typeText_;
  bool changed_ = false;
  bool filled_ = false;
  bool busy_ = false;
  bool inDateExit_ = false;
  int ageKinds_[2] = {0, 0};
  QStringListModel* typeSuggestions_ = nullptr;
  QStringListModel* placeSuggestions_ = nullptr;
  QCompleter* typeCompleter_ = nullptr;
  QCompleter* placeCompleter_ = nullptr;
  QMenu* ageMenu_ = nullptr;
  int ageMenuRow_ = 1;
};

// The open event editor, nullptr when none.
TEditEventForm* EventEditor();
// Opening step 1 and on: the open editor is stored and closed, then a new one opens on the
// request's event. No event: nothing.
TEditEventForm* OpenEventEditorWindow(TEventEditorRequest request);

// Fills the event entry points: the event editor's opening and closing and the date dialog.
void ConnectEventEditor();
