#pragma once
// The program's windows live in libraries above the shell (persons/, records/, chartwindow/),
// and they call one another. The shell and the windows reach each other through these tables
// of replaceable functions: each window library fills its entries at start (its Connect...
// routine, called by the program's entry point before the main window starts up), and tests
// put scripted answers in. An empty entry means that window is not in this build: the caller
// does nothing (or, for a question, takes the answer "cancelled").
#include "model/AnsiString.h"

#include <QColor>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class IChartWindow;
class QListWidget;
class QWidget;
class TEvent;
class TFamily;
class TGraphOutput;
class TIndividual;
class TLocation;
class TMultimedia;
class TNote;
class TRecord;
class TRecordWithMMandNotes;
class TRecordWithNotes;
class TRepository;
class TSource;
class TSourceCit;
class TTask;
class TRecordWithGUID;

// The arguments of the person selection (SelectOrCreateIndividuals and its two short forms).
struct TPersonSelectRequest {
  // 0 create or select one, 1 create only, 2 select one, 3 create or select several,
  // 4 select several.
  int mode = 2;
  QColor captionColour{0, 128, 128};
  QString caption;
  // Candidates must pass it; empty: everyone.
  std::function<bool(TIndividual&)> filter;
  // 0 male, 1 female, anything else: not chosen.
  int sexPreset = 2;
  std::vector<TIndividual*> preselected;
  AnsiString surnamePreset;
  bool openSearchRow = false;
  // The window that asks, over which the selection opens; nullptr: the active window.
  QWidget* parent = nullptr;
};

struct TPersonEntryPoints {
  // The chosen (or newly made) individuals; empty when the user cancelled.
  std::function<std::vector<TIndividual*>(const TPersonSelectRequest&)> SelectOrCreateIndividuals;
  // Shows the individual in the person window (creating it when missing) and brings it to the
  // front; nullptr: nothing.
  std::function<void(TIndividual*)> OpenPersonWindow;
  // The individual shown in the person window, nullptr when none or no person window.
  std::function<TIndividual*()> ShownIndividual;
};
TPersonEntryPoints& PersonEntryPoints();

// A chart window as its opener sees it: the window class lives in chartwindow/.
class IOpenedChartWindow {
 public:
  virtual ~IOpenedChartWindow() = default;
  virtual QWidget* Widget() = 0;
  virtual IChartWindow* Chart() = 0;
  // The output the window draws; borrowed: it belongs to someone else (a book composer).
  virtual void SetOutput(std::shared_ptr<TGraphOutput> output, bool borrowed) = 0;
  // The first build.
  virtual void InitChart() = 0;
  virtual void SetBusy(bool busy) = 0;
};

struct TChartEntryPoints {
  // Makes a new, hidden chart window owned by the main window (Qt parent), or nullptr.
  std::function<IOpenedChartWindow*()> CreateChartWindow;
  // The event-type selection of the events list, modal: the chosen event type (a row of the
  // event table); 0 when cancelled.
  std::function<int()> SelectEventType;
};
TChartEntryPoints& ChartEntryPoints();

// The record editors that TMainForm::EditRecord opens for another window's jump to a record.
struct TRecordEditorEntryPoints {
  // Closes an open place editor and shows the place in a new one, in front.
  std::function<void(TLocation*)> OpenPlaceEditor;
  std::function<void(TRepository*)> OpenRepositoryEditor;
  // The source, with the citation to show (nullptr: none).
  std::function<void(TSource*, TSourceCit*)> OpenSourceEditor;
  std::function<void(TTask*)> ShowTaskEditor;
  // The Submitter command: the tree's header submitter in the submitter editor (modal).
  std::function<void()> EditSubmitter;
};
TRecordEditorEntryPoints& RecordEditorEntryPoints();

// The arguments of the event editor's opening.
struct TEventEditorRequest {
  // The event edited; for a new event the one in newEvent (which the editor then owns until it
  // stores it non-empty into the owner's events; an empty new event is freed when it closes).
  TEvent* event = nullptr;
  std::unique_ptr<TEvent> newEvent;
  bool codeChangeable = true;
  AnsiString ownerCaption;
  // The caption colour, a Windows colour value $BBGGRR.
  std::uint32_t accentColour = 0x808000;
  // The person or family whose events hold the event.
  TRecordWithGUID* owner = nullptr;
};

struct TEventEntryPoints {
  // Opens the event editor (the open one is stored and closed first); no event: nothing.
  std::function<void(TEventEditorRequest request)> OpenEventEditor;
  // Closes the event editor (it stores first) when it edits that event.
  std::function<void(const TEvent* event)> CloseEventEditorOn;
  // Refills the open event editor's witness list.
  std::function<void()> RefreshEventEditorWitnesses;
  // The date dialog on a display text: 1 OK (result holds the new text), 2 Cancel, 0 closed
  // otherwise. The period form offers only exact, from, to and from-to.
  std::function<int(const AnsiString& text, AnsiString& result)> EditDateDialog;
  std::function<int(const AnsiString& text, AnsiString& result)> EditDatePeriodDialog;
  // Place names for a typed prefix (the places window's suggestions); empty: none.
  std::function<std::vector<AnsiString>(const AnsiString& typed)> SuggestPlaceNames;
  // The type texts of the events of that code that begin with the typed text, over the persons
  // (or the families) of the tree, as the event editor offers them; empty: none.
  std::function<std::vector<AnsiString>(int code, const TRecordWithGUID* owner, const AnsiString& typed)>
      SuggestEventTypeTexts;
};
TEventEntryPoints& EventEntryPoints();

// The calls through the table: nothing (or result 0) when the entry is empty.
void OpenEventEditor(TEventEditorRequest request);
int EditDateDialog(const AnsiString& text, AnsiString& result);
int EditDatePeriodDialog(const AnsiString& text, AnsiString& result);

// The editors and refills of the record windows that other windows call (the person window,
// the event editor, the task editor, the value index). The place editor, the source editor and
// the repository editor are those of TRecordEditorEntryPoints.
struct TEditorEntryPoints {
  // ---- Notes
  // A new note linked to the owner, edited in the note dialog; the owner's text and colour
  // head the dialog. The note, or nullptr when cancelled.
  std::function<TNote*(TRecordWithNotes* owner, const QString& ownerText, const QColor& colour)> NewNoteDialog;
  std::function<void(TNote* note, const QString& ownerText, const QColor& colour)> EditNoteDialog;
  // Refills the notes window's list.
  std::function<void()> RefillNotesWindow;

  // ---- Sources and repositories
  // The source picker (choose a source or make a new one), modal: the source, nullptr when
  // cancelled.
  std::function<TSource*(QWidget* parent)> SelectOrCreateSource;
  // The repository picker, modal: the repository, nullptr when cancelled.
  std::function<TRepository*(QWidget* parent)> SelectOrCreateRepository;
  // The event type dialog: edits an event code and its type text; true for OK.
  std::function<bool(int& eventCode, QString& typeText)> EditEventType;

  // ---- Media
  // The add-medium wizard for the record: the viewer it opened (brought to the front by the
  // caller), or nullptr.
  std::function<QWidget*(TRecordWithMMandNotes* record)> RunMediaAddWizard;
  // Opens the medium in its viewer; the list view it was opened from (may be nullptr).
  std::function<void(TMultimedia* medium, QListWidget* from)> OpenMedium;
  // A viewer on a temporary medium made for a dropped file, which keeps or frees it on closing.
  std::function<void(TMultimedia* medium)> ViewDroppedMedium;
  // Gives the list's items, whose data are media, large icons with thumbnails.
  std::function<void(QListWidget* list)> FillMediaLargeIcons;
  std::function<void()> RefillMediaWindow;
  // Refills the media window's list of the users of its selected medium.
  std::function<void()> RefillMediumUsers;

  // ---- Places
  std::function<void()> RefillPlacesWindow;

  // ---- Value index, names window and merge window
  // The value index's mode (what its entries are: 1 last names, 2 first names, 3 to 7 event
  // values); 0 when it is not open.
  std::function<int()> ValueIndexMode;
  std::function<void()> RefillNamesList;
  // Puts the person on the merge window's left or right side (making the window when there is
  // none), and refreshes its plan.
  std::function<void(TIndividual*)> SetMergeLeftPerson;
  std::function<void(TIndividual*)> SetMergeRightPerson;
  std::function<void()> RefreshMergeWindow;
};
TEditorEntryPoints& EditorEntryPoints();

// The duplicate finder, for the file merge.
struct TDuplicateEntryPoints {
  // After a file was read into the open one: opens the duplicate window when persons share a
  // GUID; false when there are none (nothing shown).
  std::function<bool()> ShowSharedIdDuplicates;
};
TDuplicateEntryPoints& DuplicateEntryPoints();

// One selection in the program's default form: mode, the teal caption colour, the caption.
std::vector<TIndividual*> SelectOrCreateIndividuals(const TPersonSelectRequest& request);
// The first of the chosen individuals, or nullptr.
TIndividual* SelectOrCreateIndividual(const TPersonSelectRequest& request);
// Several: mode 0 becomes 3 and mode 2 becomes 4; the search row never opens.
std::vector<TIndividual*> SelectOrCreateSeveralIndividuals(TPersonSelectRequest request);
