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

#include <functional>
#include <memory>
#include <vector>

class IChartWindow;
class QWidget;
class TFamily;
class TGraphOutput;
class TIndividual;
class TLocation;
class TRepository;
class TSource;
class TSourceCit;
class TTask;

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
};
TRecordEditorEntryPoints& RecordEditorEntryPoints();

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
