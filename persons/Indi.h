#pragma once
// The person window: one individual of the current tree with its names, sex, event rows,
// parents, partnerships and the children of the selected partnership, and the lists of its
// events, sources, notes and media. It edits in place: typing changes nothing in the records
// until StoreIndividual writes the fields back (when the window loses the focus, before another
// person is shown, before the language changes and when it closes). At most one exists; it is
// held in the window registry and holds plain pointers into the tree, which it never owns.
//
// The handlers of the parents, partners, children, lists, further names, portrait and drops
// are connected by the code of those parts of the window; here the controls are built, placed
// and filled.
#include "model/GEDCOMclasses.h"
#include "persons/Indi_Layout.h"
#include "persons/Indi_Links.h"

#include "app/EntryPoints.h"
#include "app/WindowBase.h"
#include "app/controls/KorpSmartEdit.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <QImage>

#include <array>
#include <atomic>
#include <memory>
#include <functional>
#include <vector>

class QLabel;
class QLineEdit;
class QMenu;
class TDragPayload;
class QListWidget;
class QPushButton;
class TSizeGrip;
class TKorpSplitterPanes;
class QTabWidget;
class QWindow;
class QToolButton;
class TKorpListBox;
class TRichEditLine;

class QFontMetrics;

// The width a date field needs to show a qualified date ("about 30 Dec 1997") of the user's date
// format and language in the font of the metrics.
int QualifiedDateFieldWidth(const QFontMetrics& metrics);

// The controls of one event row, in the row's order.
struct EventRow {
  QLabel* label = nullptr;
  QLineEdit* date = nullptr;
  QLineEdit* place = nullptr;
  QLineEdit* description = nullptr;
  QToolButton* detail = nullptr;
  QLabel* inLabel = nullptr;
};

// The window's view of the task advisor: the first failed check's task of a record, whether a
// pop-up is open, and the pop-up beside the window. Empty entries find nothing.
struct TTaskAdvisorHooks {
  std::function<TTask*(TRecordWithGUID* record, bool onlyNew)> CheckRecord;
  std::function<bool()> IsTaskAdvisorOpen;
  std::function<void(TTask* task, QWidget* window)> ShowTaskAdvisorFor;
};
TTaskAdvisorHooks& TaskAdvisorHooks();

// The event kinds of the person rows (8) and partnership rows (4) and the settings the window
// reads; they come from the preferences window when it exists, else from the defaults.
struct TIndiSettings {
  std::array<int, 8> personRowKinds{};
  std::array<int, 4> familyRowKinds{};
  bool taskAdvisor = true;
  bool showMediaIcons = false;
  bool systemFrameColour = false;
  bool systemFontColours = false;
};
TIndiSettings CurrentIndiSettings();

class TIndiForm final : public QWidget, public IProgramWindow {
  Q_OBJECT
 public:
  explicit TIndiForm(QWidget* parent = nullptr);
  ~TIndiForm() override;

  // ---- What other windows call
  // Fills the window with the individual (nullptr: none, which hides the window), selecting
  // the family among its partnerships when given.
  void ShowIndividual(TIndividual* individual, TFamily* family = nullptr);
  // Writes the edited fields back into the shown individual and the selected partnership.
  void StoreIndividual();
  TIndividual* Shown() const { return shown_; }
  // The partnership of the selected entry of Marriages, nullptr when none.
  TFamily* GetSelectedFamily() const;
  void UpdateNotes();
  void UpdateMedia();
  void UpdateSources();

  // ---- IProgramWindow
  void StorePendingEdits() override { StoreIndividual(); }
  void IndividualDeleted(TIndividual* individual) override;
  void RefreshNotes() override { UpdateNotes(); }
  void RefreshMedia() override { UpdateMedia(); }
  void RefreshSources() override { UpdateSources(); }
  void RefreshAll() override;
  const void* ShownRecord() const override { return shown_; }
  void RecordDeleted(TRecord* record) override;
  // Messages 1000 and 2000.
  void PreLanguageChange() override;
  void PostLanguageChange() override;

  // ---- Inside the window (used by its other parts)
  void FillEventRow(int group, int number);
  void FillMarriages(TFamily* select);
  void ShowMarriage();
  void FillChildren(TIndividual* select);
  void FillIndiNotes();
  void FillMarriageNotes();
  void FillIndiSources();
  void FillMarriageSources();
  void FillIndiMedia(TMultimedia* keep);
  void FillMarriageMedia();
  void CheckEventDates(QLineEdit* edit, bool storeFirst);
  void ArrangePanels();

  // ---- The event rows' detail buttons and date edits (Indi_Events.cpp)
  // The detail button of person row 1 to 8 and of partnership row 1 to 4.
  void IndiEventDetailClick(int row);
  void FamEventDetailClick(int row);
  // The event editor on the person's (the selected partnership's) event of that kind, with the
  // code fixed; a new event of the kind when there is none.
  void EditFirstEvent(int kind);
  void EditFirstMarriageEvent(int kind);
  // Leaving a date edit: the date in the user's format, or the date dialog on text that is no
  // date; then the window is stored and the plausibility colours renewed.
  void DayExit(QLineEdit* edit);
  // The event lists: the editor on the selected event (a witness link opens the witnessed
  // event for its owner); delete closes an editor on the event and frees it without asking.
  void IndiEventsDblClick();
  void MarriageEventsDblClick();
  void IndiDeleteEventClick();
  void MarriageDeleteEventClick();
  // Edit and delete follow the selection of the list.
  void IndiEventsClick();
  void MarriageEventsClick();
  // A right-button press on an entry selects it (the event menus then work on it).
  void IndiEventsMouseDown(const QPoint& point);
  void MarriageEventsMouseDown(const QPoint& point);
  // The event editor on a new "other event" of the person (the selected partnership).
  void IndiAddEventClick();
  void MarriageAddEventClick();
  // Enables the items of both event menus for the selected entries.
  void MenuIndiEventsPopup();
  // The selected event becomes the preferred one of its kind.
  void MenuIndiSetPrimaryEventClick();
  void MenuMarrSetPrimaryEventClick();
  // A selected witness link shows the person whose event is witnessed.
  void MenuIndiGotoWitnessedClick();
  class QMenu* MenuIndiEvents = nullptr;
  class QAction* MenuIndiAddEvent = nullptr;
  class QAction* MenuIndiEditEvent = nullptr;
  class QAction* MenuIndiDeleteEvent = nullptr;
  class QAction* MenuIndiSetPrimaryEvent = nullptr;
  class QAction* MenuIndiGotoWitnessed = nullptr;
  class QMenu* MenuMarrEvents = nullptr;
  class QAction* MenuMarrAddEvent = nullptr;
  class QAction* MenuMarrEditEvent = nullptr;
  class QAction* MenuMarrDeleteEvent = nullptr;
  class QAction* MenuMarrSetPrimaryEvent = nullptr;
  void ShowPortraitButton();

  // ---- The note, source, media and further-name lists (Indi_Lists.cpp)
  void IndiAddNoteClick();
  void MarriageAddNoteClick();
  void IndiNotesDblClick();
  void MarriageNotesDblClick();
  void IndiDeleteNoteClick();
  void MarriageDeleteNoteClick();
  // A note dropped from the notes window is linked unless it is linked already.
  void IndiNoteDragDrop(TNote* note);
  void MarriageNoteDragDrop(TNote* note);
  void IndiAddSourceClick();
  void MarriageAddSourceClick();
  void IndiEditSourceClick();
  void MarrEditSourceClick();
  void IndiDeleteSourceClick();
  void MarrDeleteSourceClick();
  // A source dropped from the sources window gets a new citation.
  void IndiSourceDragDrop(TSource* source);
  void MarriageSourceDragDrop(TSource* source);
  void IndiAddMultimediaClick();
  void MarriageAddMultimediaClick();
  void IndiDocumentsDblClick();
  void MarriageDocumentsDblClick();
  void IndiDeleteMultimediaClick();
  void MarriageDeleteMultimediaClick();
  void MenuIndiMediaPopup();
  void MenuItem9Click();
  void MenuIndiEditMediumClick();
  void MenuIndiDeleteMediumClick();
  void MenuIndiMoveUpMediumClick();
  void MenuIndiMoveDownMediumClick();
  void MenuIndiMediaListClick();
  void MenuIndiMediaIconsClick();
  // Reorders within the record's own media (a drag inside the list): true when it moved.
  bool IndiDocumentsReorder(int from, int to);
  bool MarriageDocumentsReorder(int from, int to);
  // A medium dropped from the media window is linked unless it is linked already.
  void IndiDocumentsDragDrop(TMultimedia* medium);
  void MarriageDocumentsDragDrop(TMultimedia* medium);
  void MoreNamesClick();
  void AddNameButtonClick();
  void EditNameButtonClick();
  void EditMainNameButtonClick();
  void DeleteNameButtonClick();
  // A drag inside Names: the name moves to the entry under the point (-1: below the last).
  bool NamesReorder(int from, int to);
  void ButtonUnderlineNameClick();
  // The list the media menu works on (the one it was opened over).
  void SetMediaMenuList(QListWidget* list) { mediaMenuList_ = list; }
  // ---- The portrait (Indi_PortraitButton.cpp)
  enum class TPortraitSource { Placeholder, Loading, Portrait };
  TPortraitSource PortraitSource() const;
  // The loaded picture of the wanted file, on the main thread.
  void PortraitArrived(const QString& file, const QImage& image, int width, int height);
  void MainImageButtonClick();
  QImage PortraitBitmap;
  int PortraitWidth = 0;
  int PortraitHeight = 0;

  class QMenu* MenuIndiMedia = nullptr;
  class QAction* MenuItem9 = nullptr;
  class QAction* MenuIndiEditMedium = nullptr;
  class QAction* MenuIndiDeleteMedium = nullptr;
  class QAction* MenuIndiMoveUpMedium = nullptr;
  class QAction* MenuIndiMoveDownMedium = nullptr;
  class QAction* MenuIndiMediaList = nullptr;
  class QAction* MenuIndiMediaIcons = nullptr;

  // The rows: 0 to 7 the person rows, 8 to 11 the partnership rows.
  std::array<EventRow, 12> EventRows{};
  // The event kind of a row (0 to 11).
  int RowKind(int row) const;
  // Overrides the settings' kinds (tests and the preferences' apply).
  void SetRowKinds(const std::array<int, 8>& person, const std::array<int, 4>& family);

  bool FirstNamesChanged = false;
  bool Closing = false;
  int HighestPersonRow = 4;
  int HighestPartnershipRow = 0;
  int ChildrenAreaHeight = 0;
  QString WantedPortraitFile;
  QString LoadedPortraitFile;
  TPanelMinimumHeights MinimumHeights{65, 132, 108, 60};
  TPanelHeights SplitterTargets;
  // The pixels per inch the layout uses: the screen's logical vertical dots per inch, or the
  // value set for tests (above 0).
  double PixelsPerInchOverride = 0;
  double PixelsPerInch() const;

  // ---- Asking for persons
  // The person selection the window asks through; empty: the program's (SelectOrCreateIndividual
  // and SelectOrCreateSeveralIndividuals). Tests put a scripted answer in.
  std::function<std::vector<TIndividual*>(const TPersonSelectRequest& request, bool several)> AskForPersons;
  std::vector<TIndividual*> AskPersons(const TPersonSelectRequest& request, bool several);
  // The hand-off before a family, citation or note is freed (the main window's RecordDeleted).
  void AnnounceRecordFreeing(TRecord* record);

  // ---- Parents and sex
  void ButtonSelectFatherClick();
  void ButtonSelectMotherClick();
  void GotoFatherClick();
  void GotoMotherClick();
  void ButtonDeleteFatherClick();
  void ButtonDeleteMotherClick();
  void FatherRelationClick();
  void MotherRelationClick();
  void FatherRelationMenuClick(int tag);
  void MotherRelationMenuClick(int tag);
  void OtherParentsClick();
  void AddParentsClick();
  void DeleteParentsClick();
  void ParentsMoveUpClick();
  void ParentsMoveDownClick();
  void MenuOtherParentsPopup();
  void OtherParentsDragDrop(int from, int to);
  void GenderClick();
  void MaleClick();
  void FemaleClick();
  void UnknownClick();
  // Makes the pair the parents of the parent family at the position and shows the person again.
  void SetParentsOf(const TParentsChoice& choice);
  // Offers the partner of the chosen parent of the parent family at the position as the other
  // parent.
  void OfferOtherParent(int position);
  // The selected parent family's position (-1 without parent families).
  int SelectedParentPosition() const;

  // ---- Partners and children
  void MarriageStatusClick();
  void MarriageStatusMenuClick(int tag);
  void ButtonAddMarriageClick();
  void ButtonDeleteMarriageClick();
  void ButtonGotoMarriedClick();
  void MarriageMoveUpClick();
  void MarriageMoveDownClick();
  void MenuEditMarriagesPopup();
  void MarriagesDragDrop(int from, int to);
  void OfferChildrenForPartnership(TFamily* family);
  void ButtonAddChildClick();
  void ButtonDeleteChildClick();
  void ButtonGotoChildClick();
  void MoveChildUpClick();
  void MoveChildDownClick();
  void MenuEditChildrenPopup();
  void ChildrenDragDrop(int from, int to);
  // The partner of the selected partnership (mark11, mark21) or the selected child (mark12,
  // mark22) as the merge window's left or right person.
  void mark11Click();
  void mark21Click();
  void mark12Click();
  void mark22Click();
  // A new family of a and b; listed and selected when one of them is the shown individual.
  TFamily* CreateFamilyOf(TIndividual* a, TIndividual* b);

  // ---- Drops, place fields and the editing menu
  // Drops on the person panel, the partnership panel and the place edits (by the payload's
  // tag); a drop that is not a TDragPayload is refused.
  bool IndiDragOver(const TDragPayload& payload) const;
  void IndiDragDrop(const TDragPayload& payload);
  bool MarriageDragOver(const TDragPayload& payload) const;
  void MarriageDragDrop(const TDragPayload& payload);
  void IndiNameDragDrop(const TDragPayload& payload);
  void IndiEventDragDrop(const TDragPayload& payload);
  void LocationDragDrop(QLineEdit* edit, const TDragPayload& payload);
  // Leaving a place edit: stores and shows again only when a place differs from its event's.
  void LocationExit();
  // The editing menu of the date and place edits, Lastname and FirstName, for that field.
  void MenuDateEditPopup(QWidget* field);
  // The surnames of the tree that begin with the typed text, for the surname field.
  void LastnameBuildItems(TKorpSmartEdit* edit, const QString& typed);
  // The type texts offered while typing into the description edit of an event row: those of
  // the row's event kind over the persons of the tree (the partnership rows get none).
  QStringList IndiEvent1TypeBuildItems(int row, const QString& typed) const;
  QMenu* MenuDateEdit = nullptr;
  // The row (0 to 11) whose date or place edit the widget is, -1 when none.
  int DateEditRow(const QWidget* widget) const;
  int PlaceEditRow(const QWidget* widget) const;

  QMenu* FatherRelationMenu = nullptr;
  QMenu* MotherRelationMenu = nullptr;
  QMenu* SexMenu = nullptr;
  QMenu* MenuOtherParents = nullptr;
  QMenu* MarriageStatusMenu = nullptr;
  QMenu* MenuEditMarriages = nullptr;
  QMenu* MenuEditChildren = nullptr;

  // ---- The components
  TKorpSplitterPanes* Splitter = nullptr;  // its handles 1 to 3 are Splitter1 .. Splitter3
  QWidget* Panel1 = nullptr;
  QWidget* Panel2 = nullptr;
  QWidget* Panel3 = nullptr;
  QWidget* ChildrenArea = nullptr;
  TSizeGrip* SizeGrip = nullptr;

  QLabel* LabelFather = nullptr;
  QLabel* Father = nullptr;
  QToolButton* ButtonSelectFather = nullptr;
  QToolButton* ButtonGotoFather = nullptr;
  QToolButton* ButtonDeleteFather = nullptr;
  QToolButton* FatherRelation = nullptr;
  QLabel* LabelMother = nullptr;
  QLabel* Mother = nullptr;
  QToolButton* ButtonSelectMother = nullptr;
  QToolButton* ButtonGotoMother = nullptr;
  QToolButton* ButtonDeleteMother = nullptr;
  QToolButton* MotherRelation = nullptr;
  QPushButton* MoreParents = nullptr;
  TKorpListBox* OtherParents = nullptr;
  QToolButton* AddParents = nullptr;
  QToolButton* DeleteParents = nullptr;

  QLabel* LabelPerson = nullptr;
  QLabel* LabelLastname = nullptr;
  TKorpSmartEdit* Lastname = nullptr;
  QToolButton* EditMainNameButton = nullptr;
  QLabel* LabelFirstName = nullptr;
  TRichEditLine* FirstName = nullptr;
  QToolButton* ButtonUnderlineName = nullptr;
  QToolButton* Gender = nullptr;
  QPushButton* MoreNames = nullptr;
  QWidget* NamesPanel = nullptr;
  TKorpListBox* Names = nullptr;
  QToolButton* AddNameButton = nullptr;
  QToolButton* EditNameButton = nullptr;
  QToolButton* DeleteNameButton = nullptr;
  QPushButton* MainImageButton = nullptr;
  QTabWidget* IndiPageControl = nullptr;
  QWidget* SheetDates = nullptr;
  QWidget* SheetFacts = nullptr;
  QWidget* SheetSources = nullptr;
  QWidget* SheetNotes = nullptr;
  QWidget* SheetMedia = nullptr;
  TKorpListBox* IndiEvents = nullptr;
  QToolButton* IndiAddEvent = nullptr;
  QToolButton* IndiEditEvent = nullptr;
  QToolButton* IndiDeleteEvent = nullptr;
  TKorpListBox* IndiSources = nullptr;
  QToolButton* IndiAddSource = nullptr;
  QToolButton* IndiEditSource = nullptr;
  QToolButton* IndiDeleteSource = nullptr;
  TKorpListBox* IndiNotes = nullptr;
  QToolButton* IndiAddNote = nullptr;
  QToolButton* IndiEditNote = nullptr;
  QToolButton* IndiDeleteNote = nullptr;
  QListWidget* IndiDocuments = nullptr;
  QToolButton* IndiAddMultimedia = nullptr;
  QToolButton* IndiEditMedia = nullptr;
  QToolButton* IndiDeleteMultimedia = nullptr;

  QLabel* LabelMarriages = nullptr;
  TKorpListBox* Marriages = nullptr;
  QToolButton* ButtonAddMarriage = nullptr;
  QToolButton* ButtonDeleteMarriage = nullptr;
  QToolButton* ButtonGotoMarried = nullptr;
  QLabel* LabelMarriageStatus = nullptr;
  QToolButton* MarriageStatus = nullptr;
  QTabWidget* MarriagePageControl = nullptr;
  QWidget* SheetMDates = nullptr;
  QWidget* SheetMFacts = nullptr;
  QWidget* SheetMSources = nullptr;
  QWidget* SheetMNotes = nullptr;
  QWidget* SheetMMedia = nullptr;
  TKorpListBox* MarriageEvents = nullptr;
  QToolButton* MarriageAddEvent = nullptr;
  QToolButton* MarriageEditEvent = nullptr;
  QToolButton* MarriageDeleteEvent = nullptr;
  TKorpListBox* MarrSources = nullptr;
  QToolButton* MarrAddSource = nullptr;
  QToolButton* MarrEditSource = nullptr;
  QToolButton* MarrDeleteSource = nullptr;
  TKorpListBox* MarriageNotes = nullptr;
  QToolButton* MarriageAddNote = nullptr;
  QToolButton* MarriageEditNote = nullptr;
  QToolButton* MarriageDeleteNote = nullptr;
  QListWidget* MarriageDocuments = nullptr;
  QToolButton* MarriageAddMultimedia = nullptr;
  QToolButton* MarriageEditMedia = nullptr;
  QToolButton* MarriageDeleteMultimedia = nullptr;

  QLabel* LabelChildren = nullptr;
  QLabel* NumChildren = nullptr;
  TKorpListBox* Children = nullptr;
  QToolButton* ButtonAddChild = nullptr;
  QToolButton* ButtonDeleteChild = nullptr;
  QToolButton* ButtonGotoChild = nullptr;

  // The entries' objects of the lists, replaced at every refill.
  std::vector<TListItem<TRecordNoteRef>> IndiNoteItems, MarriageNoteItems;
  std::vector<TListItem<TRecordSourceCitRef>> IndiSourceItems, MarriageSourceItems;
  std::vector<TListItem<TKorpMediaRef>> IndiMediaItems, MarriageMediaItems;

  // The partnership whose rows the window shows (the selected one once it is shown).
  TFamily* RowsFamily = nullptr;
  // The scores of the last CheckEventDates.
  TEventDateScores LastScores{};

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void FormCreate();
  void ConnectParentHandlers();
  void ConnectPartnerHandlers();
  void ConnectDropHandlers();
  void ConnectEventHandlers();
  bool dayExitRunning_ = false;
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool ReorderListEvent(QListWidget* list, QEvent* event);
  // The lists whose entries move by dragging inside the list.
  std::vector<QListWidget*> ReorderLists() const;
  bool locationExitRunning_ = false;
  QPoint dragStart_;
  QPointer<QWidget> menuField_;
  void BuildParentsPanel();
  void BuildPersonPanel();
  void BuildPartnershipPanel();
  void BuildChildrenArea();
  QWidget* BuildEventRowsPage(int firstRow, int rowCount);
  QWidget* BuildListPage(QWidget* list, QToolButton*& add, QToolButton*& edit, QToolButton*& remove, std::array<int, 3> tags);
  void LayoutEventRows(int firstRow, int rowCount, QWidget* page);
  void PlaceEventRowColumns();
  // At the default size (no stored place): wider until a qualified date fits the date field.
  void WidenForQualifiedDates();
  // A drag of splitter 1 to 3 proposes the height of the panel above it: clamped, and the
  // three panel heights it leads to noted in SplitterTargets.
  bool SplitterCanResize(int index, int& newSize);
  // Takes the noted heights and lays out again.
  void SplitterMoved();
  void SetSplitterLimits();
  void ShowSex();
  void ShowRelation(QToolButton* button, QLabel* label, int textBase, int code, bool present);
  void MoreParentsClick();
  void NamesClick();
  void UpdateButtonsOfLists();
  void IndiPageControlChange();
  void Deactivated();
  void FocusWindowChanged(QWindow* focusWindow);
  void ApplyColoursAndFonts();
  void ClearPartnershipRows();
  void ConnectListHandlers();
  void DeleteNoteOfEntry(QListWidget* list);
  void DeleteSourceOfEntry(QListWidget* list);
  void DeleteMediumOfEntry(QListWidget* list);
  TRecordWithMMandNotes* MediaMenuRecord() const;
  void MoveMediumOfMenu(bool up);
  void SetShowMediaIcons(bool icons);
  QListWidget* mediaMenuList_ = nullptr;
  void RequestPortrait();
  void CancelPortraitRequests();
  std::vector<std::shared_ptr<std::atomic<bool>>> portraitRequests_;

  TIndividual* shown_ = nullptr;
  // Raised while the window fills its own controls: their change handlers do nothing.
  bool Busy = false;
  bool arranging_ = false;
  bool shownOnce_ = false;
  int dateColumnShortfall_ = 0;  // what the date column's share lacks for a qualified date
  bool splitterTargetsPending_ = false;  // a drag proposed heights not taken yet
  bool hasFocus_ = false;
  bool rowKindsOverridden_ = false;
  std::array<int, 8> personRowKinds_{};
  std::array<int, 4> familyRowKinds_{};
  std::array<int, 3> panelHeights_{80, 180, 140};
  int labelColumnWidth_ = 58;
};

// The person window while it exists (the registry's), nullptr when none.
TIndiForm* PersonWindow();
// The person window, made when there is none (hidden, a tool window of the main window).
TIndiForm* ObtainPersonWindow();
// Fills the person window's entries of the shell's tables.
void ConnectPersonWindow();
