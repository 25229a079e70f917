#pragma once
// The window base: what every window of the program answers to. The main window's broadcasts,
// the language messages and the save question call these on the open windows; each window
// overrides what concerns it (the person window stores its person in StorePendingEdits, the
// notes window refills its list in RefreshNotes, ...). The defaults do nothing.
//
// Closing a window stores its edits (its closeEvent) and is the last moment it may touch
// records: a closed window is freed later (deleteLater), possibly after the tree is gone, so its
// destructor must not reach the records it showed.
#include "model/ShellServices.h"

class TIndividual;
class TMultimedia;
class TRecord;

class IProgramWindow : public ILanguageChangeAware {
 public:
  // Stores the edits not yet in the records (before a save, a close, a language change).
  virtual void StorePendingEdits() {}
  // The individual is about to be freed: let go of it (close, or clear the reference).
  virtual void IndividualDeleted(TIndividual* individual) { (void)individual; }
  // Any other record (a family, citation, note, source, repository or task) is about to be
  // freed: let go of it and of what it holds. Media are announced by the media broadcast.
  virtual void RecordDeleted(TRecord* record) { (void)record; }

  // Refreshes after one of the main window's broadcasts.
  virtual void RefreshNotes() {}
  virtual void RefreshMedia() {}
  virtual void RefreshSources() {}
  virtual void RefreshRepositories() {}
  // RefreshAllWindows: refills the window's list or shows its record again.
  virtual void RefreshAll() {}

  // The record the window edits or shows (the person window's individual, the event editor's
  // owner, a medium viewer's medium); nullptr when none.
  virtual const void* ShownRecord() const { return nullptr; }
};

// A chart window: listed in the main window's ChartWindowList.
class IChartWindow : public IProgramWindow {
 public:
  // Counts one more page when the page count is not known yet; true when nothing is left to do.
  virtual bool IdlePaginate() = 0;
  // Marks the individual and repaints when it differs from the marked one.
  virtual void SelectIndividual(TIndividual* individual) { (void)individual; }
  // Rebuilds and paginates anew.
  virtual void UpdateChart() {}
};
