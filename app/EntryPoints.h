#pragma once
// The program's windows live in libraries above the shell (persons/, records/, chartwindow/),
// and they call one another. The shell and the windows reach each other through these tables
// of replaceable functions: each window library fills its entries in its Connect... routine,
// and the program's wiring (program/Wiring.h) calls every one of them before the main window
// starts up. In the program every entry is filled: an empty entry found there is a fault of the
// program, written on standard error naming the entry (and asserted in a debug build), never a
// command that silently does nothing. A unit test of one window, which runs no wiring, may
// leave entries empty: the caller then does nothing (or, for a question, takes the answer
// "cancelled"). Tests that need a scripted answer replace an entry with TScopedEntry.
#include "model/AnsiString.h"

#include <QColor>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

// Whether the program's wiring ran: from then on an empty entry is a fault (ReportEmptyEntry).
bool EntriesRequired();
void SetEntriesRequired(bool required);
// One line on standard error naming the empty entry; asserts in a debug build.
void ReportEmptyEntry(const char* name);

// One entry of a table: a replaceable function that knows its own name. Testing it ("if
// (entry)") reports an empty entry once the program's wiring ran.
template <class Signature>
class TEntry : public std::function<Signature> {
 public:
  using TFunction = std::function<Signature>;
  explicit TEntry(const char* name) : name_(name) {}
  TEntry(const TEntry&) = default;
  TEntry& operator=(const TEntry&) = default;
  template <class F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, TEntry>)
  TEntry& operator=(F&& function) {
    TFunction::operator=(std::forward<F>(function));
    return *this;
  }

  const char* Name() const { return name_; }
  bool Filled() const { return static_cast<bool>(static_cast<const TFunction&>(*this)); }
  explicit operator bool() const {
    if (Filled()) return true;
    if (EntriesRequired()) ReportEmptyEntry(name_);
    return false;
  }

 private:
  const char* name_;
};

// Replaces an entry for the lifetime of the object and puts the previous function back at its
// end, so that one test's scripted answer cannot leak into the next test.
template <class Signature>
class TScopedEntry {
 public:
  template <class F>
  TScopedEntry(TEntry<Signature>& entry, F&& replacement)
      : entry_(entry), previous_(static_cast<const std::function<Signature>&>(entry)) {
    entry_ = std::function<Signature>(std::forward<F>(replacement));
  }
  ~TScopedEntry() { entry_ = previous_; }
  TScopedEntry(const TScopedEntry&) = delete;
  TScopedEntry& operator=(const TScopedEntry&) = delete;

 private:
  TEntry<Signature>& entry_;
  std::function<Signature> previous_;
};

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
  TEntry<std::vector<TIndividual*>(const TPersonSelectRequest&)> SelectOrCreateIndividuals{"PersonEntryPoints().SelectOrCreateIndividuals"};
  // Shows the individual in the person window (creating it when missing) and brings it to the
  // front; nullptr: nothing.
  TEntry<void(TIndividual*)> OpenPersonWindow{"PersonEntryPoints().OpenPersonWindow"};
  // The individual shown in the person window, nullptr when none or no person window.
  TEntry<TIndividual*()> ShownIndividual{"PersonEntryPoints().ShownIndividual"};

  // Every entry of the table, in order, for the wiring test.
  static constexpr int EntryCount = 3;
  template <class Visitor>
  void ForEachEntry(Visitor&& visit) const {
    visit(SelectOrCreateIndividuals);
    visit(OpenPersonWindow);
    visit(ShownIndividual);
  }
};
TPersonEntryPoints& PersonEntryPoints();
static_assert(sizeof(TPersonEntryPoints) == TPersonEntryPoints::EntryCount * sizeof(TEntry<void()>));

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
  TEntry<IOpenedChartWindow*()> CreateChartWindow{"ChartEntryPoints().CreateChartWindow"};
  // The event-type selection of the events list, modal: the chosen event type (a row of the
  // event table); 0 when cancelled.
  TEntry<int()> SelectEventType{"ChartEntryPoints().SelectEventType"};

  // Every entry of the table, in order, for the wiring test.
  static constexpr int EntryCount = 2;
  template <class Visitor>
  void ForEachEntry(Visitor&& visit) const {
    visit(CreateChartWindow);
    visit(SelectEventType);
  }
};
TChartEntryPoints& ChartEntryPoints();
static_assert(sizeof(TChartEntryPoints) == TChartEntryPoints::EntryCount * sizeof(TEntry<void()>));

// The record editors that TMainForm::EditRecord opens for another window's jump to a record.
struct TRecordEditorEntryPoints {
  // Closes an open place editor and shows the place in a new one, in front.
  TEntry<void(TLocation*)> OpenPlaceEditor{"RecordEditorEntryPoints().OpenPlaceEditor"};
  TEntry<void(TRepository*)> OpenRepositoryEditor{"RecordEditorEntryPoints().OpenRepositoryEditor"};
  // The source, with the citation to show (nullptr: none).
  TEntry<void(TSource*, TSourceCit*)> OpenSourceEditor{"RecordEditorEntryPoints().OpenSourceEditor"};
  TEntry<void(TTask*)> ShowTaskEditor{"RecordEditorEntryPoints().ShowTaskEditor"};
  // The Submitter command: the tree's header submitter in the submitter editor (modal).
  TEntry<void()> EditSubmitter{"RecordEditorEntryPoints().EditSubmitter"};

  // Every entry of the table, in order, for the wiring test.
  static constexpr int EntryCount = 5;
  template <class Visitor>
  void ForEachEntry(Visitor&& visit) const {
    visit(OpenPlaceEditor);
    visit(OpenRepositoryEditor);
    visit(OpenSourceEditor);
    visit(ShowTaskEditor);
    visit(EditSubmitter);
  }
};
TRecordEditorEntryPoints& RecordEditorEntryPoints();
static_assert(sizeof(TRecordEditorEntryPoints) == TRecordEditorEntryPoints::EntryCount * sizeof(TEntry<void()>));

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
  TEntry<void(TEventEditorRequest request)> OpenEventEditor{"EventEntryPoints().OpenEventEditor"};
  // Closes the event editor (it stores first) when it edits that event.
  TEntry<void(const TEvent* event)> CloseEventEditorOn{"EventEntryPoints().CloseEventEditorOn"};
  // Refills the open event editor's witness list.
  TEntry<void()> RefreshEventEditorWitnesses{"EventEntryPoints().RefreshEventEditorWitnesses"};
  // The date dialog on a display text: 1 OK (result holds the new text), 2 Cancel, 0 closed
  // otherwise. The period form offers only exact, from, to and from-to.
  TEntry<int(const AnsiString& text, AnsiString& result)> EditDateDialog{"EventEntryPoints().EditDateDialog"};
  TEntry<int(const AnsiString& text, AnsiString& result)> EditDatePeriodDialog{"EventEntryPoints().EditDatePeriodDialog"};
  // Place names for a typed prefix (the places window's suggestions); empty: none.
  TEntry<std::vector<AnsiString>(const AnsiString& typed)> SuggestPlaceNames{"EventEntryPoints().SuggestPlaceNames"};
  // The type texts of the events of that code that begin with the typed text, over the persons
  // (or the families) of the tree, as the event editor offers them; empty: none.
  TEntry<std::vector<AnsiString>(int code, const TRecordWithGUID* owner, const AnsiString& typed)> SuggestEventTypeTexts{"EventEntryPoints().SuggestEventTypeTexts"};

  // Every entry of the table, in order, for the wiring test.
  static constexpr int EntryCount = 7;
  template <class Visitor>
  void ForEachEntry(Visitor&& visit) const {
    visit(OpenEventEditor);
    visit(CloseEventEditorOn);
    visit(RefreshEventEditorWitnesses);
    visit(EditDateDialog);
    visit(EditDatePeriodDialog);
    visit(SuggestPlaceNames);
    visit(SuggestEventTypeTexts);
  }
};
TEventEntryPoints& EventEntryPoints();
static_assert(sizeof(TEventEntryPoints) == TEventEntryPoints::EntryCount * sizeof(TEntry<void()>));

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
  TEntry<TNote*(TRecordWithNotes* owner, const QString& ownerText, const QColor& colour)> NewNoteDialog{"EditorEntryPoints().NewNoteDialog"};
  TEntry<void(TNote* note, const QString& ownerText, const QColor& colour)> EditNoteDialog{"EditorEntryPoints().EditNoteDialog"};
  // Refills the notes window's list.
  TEntry<void()> RefillNotesWindow{"EditorEntryPoints().RefillNotesWindow"};

  // ---- Sources and repositories
  // The source picker (choose a source or make a new one), modal: the source, nullptr when
  // cancelled.
  TEntry<TSource*(QWidget* parent)> SelectOrCreateSource{"EditorEntryPoints().SelectOrCreateSource"};
  // The repository picker, modal: the repository, nullptr when cancelled.
  TEntry<TRepository*(QWidget* parent)> SelectOrCreateRepository{"EditorEntryPoints().SelectOrCreateRepository"};
  // The event type dialog: edits an event code and its type text; true for OK.
  TEntry<bool(int& eventCode, QString& typeText)> EditEventType{"EditorEntryPoints().EditEventType"};

  // ---- Media
  // The add-medium wizard for the record: the viewer it opened (brought to the front by the
  // caller), or nullptr.
  TEntry<QWidget*(TRecordWithMMandNotes* record)> RunMediaAddWizard{"EditorEntryPoints().RunMediaAddWizard"};
  // Opens the medium in its viewer; the list view it was opened from (may be nullptr).
  TEntry<void(TMultimedia* medium, QListWidget* from)> OpenMedium{"EditorEntryPoints().OpenMedium"};
  // A viewer on a temporary medium made for a dropped file, which keeps or frees it on closing.
  TEntry<void(TMultimedia* medium)> ViewDroppedMedium{"EditorEntryPoints().ViewDroppedMedium"};
  // Gives the list's items, whose data are media, large icons with thumbnails.
  TEntry<void(QListWidget* list)> FillMediaLargeIcons{"EditorEntryPoints().FillMediaLargeIcons"};
  TEntry<void()> RefillMediaWindow{"EditorEntryPoints().RefillMediaWindow"};
  // Refills the media window's list of the users of its selected medium.
  TEntry<void()> RefillMediumUsers{"EditorEntryPoints().RefillMediumUsers"};

  // ---- Places
  TEntry<void()> RefillPlacesWindow{"EditorEntryPoints().RefillPlacesWindow"};

  // ---- Value index, names window and merge window
  // The value index's mode (what its entries are: 1 last names, 2 first names, 3 to 7 event
  // values); 0 when it is not open.
  TEntry<int()> ValueIndexMode{"EditorEntryPoints().ValueIndexMode"};
  TEntry<void()> RefillNamesList{"EditorEntryPoints().RefillNamesList"};
  // Puts the person on the merge window's left or right side (making the window when there is
  // none), and refreshes its plan.
  TEntry<void(TIndividual*)> SetMergeLeftPerson{"EditorEntryPoints().SetMergeLeftPerson"};
  TEntry<void(TIndividual*)> SetMergeRightPerson{"EditorEntryPoints().SetMergeRightPerson"};
  TEntry<void()> RefreshMergeWindow{"EditorEntryPoints().RefreshMergeWindow"};

  // Every entry of the table, in order, for the wiring test.
  static constexpr int EntryCount = 18;
  template <class Visitor>
  void ForEachEntry(Visitor&& visit) const {
    visit(NewNoteDialog);
    visit(EditNoteDialog);
    visit(RefillNotesWindow);
    visit(SelectOrCreateSource);
    visit(SelectOrCreateRepository);
    visit(EditEventType);
    visit(RunMediaAddWizard);
    visit(OpenMedium);
    visit(ViewDroppedMedium);
    visit(FillMediaLargeIcons);
    visit(RefillMediaWindow);
    visit(RefillMediumUsers);
    visit(RefillPlacesWindow);
    visit(ValueIndexMode);
    visit(RefillNamesList);
    visit(SetMergeLeftPerson);
    visit(SetMergeRightPerson);
    visit(RefreshMergeWindow);
  }
};
TEditorEntryPoints& EditorEntryPoints();
static_assert(sizeof(TEditorEntryPoints) == TEditorEntryPoints::EntryCount * sizeof(TEntry<void()>));

// The duplicate finder, for the file merge.
struct TDuplicateEntryPoints {
  // After a file was read into the open one: opens the duplicate window when persons share a
  // GUID; false when there are none (nothing shown).
  TEntry<bool()> ShowSharedIdDuplicates{"DuplicateEntryPoints().ShowSharedIdDuplicates"};

  // Every entry of the table, in order, for the wiring test.
  static constexpr int EntryCount = 1;
  template <class Visitor>
  void ForEachEntry(Visitor&& visit) const {
    visit(ShowSharedIdDuplicates);
  }
};
TDuplicateEntryPoints& DuplicateEntryPoints();
static_assert(sizeof(TDuplicateEntryPoints) == TDuplicateEntryPoints::EntryCount * sizeof(TEntry<void()>));

// One selection in the program's default form: mode, the teal caption colour, the caption.
std::vector<TIndividual*> SelectOrCreateIndividuals(const TPersonSelectRequest& request);
// The first of the chosen individuals, or nullptr.
TIndividual* SelectOrCreateIndividual(const TPersonSelectRequest& request);
// Several: mode 0 becomes 3 and mode 2 becomes 4; the search row never opens.
std::vector<TIndividual*> SelectOrCreateSeveralIndividuals(TPersonSelectRequest request);
