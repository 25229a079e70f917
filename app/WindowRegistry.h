#pragma once
// The program's single windows: one slot per kind, held as a QPointer that clears itself when
// the window is destroyed, plus the lists of windows that exist once per record (medium
// viewers, repository editors, task advisor pop-ups, note editors). A window registers itself when it is
// made (Windows().Set(TSingleWindow::NotesWindow, this)); the main window's broadcasts,
// CloseAllToolWindows and the Window menu walk the registry. Chart windows are in the main
// window's ChartWindowList.
#include <QList>
#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>

class IProgramWindow;

// In the order in which CloseAllToolWindows closes them; the kinds after TaskEditor are not
// closed by it.
enum class TSingleWindow {
  WelcomeWindow,
  EventEditor,
  PersonWindow,
  FurtherNameEditor,
  TaskWindow,
  PlacesWindow,
  PlaceEditor,
  NotesWindow,
  MediaWindow,
  SourcesWindow,
  SourceEditor,
  LastNamesIndex,
  FirstNamesIndex,
  OccupationsIndex,
  ReligionsIndex,
  NationalitiesIndex,
  EducationsIndex,
  TitlesIndex,
  IslandsIndex,
  EventTypesIndex,
  WitnessRolesIndex,
  MarriageTypesIndex,
  MapWindow,
  MergeWindow,
  BookComposer,
  AutoMergeWindow,
  TaskEditor,
  // Not closed with the tree.
  StatusWindow,
  CharacterTable,
  Count
};
constexpr int SingleWindowCount = static_cast<int>(TSingleWindow::Count);
constexpr int ToolWindowCount = static_cast<int>(TSingleWindow::TaskEditor) + 1;

class TWindowRegistry {
 public:
  QWidget* Get(TSingleWindow kind) const { return singles_[Index(kind)].data(); }
  IProgramWindow* Window(TSingleWindow kind) const;
  void Set(TSingleWindow kind, QWidget* window) { singles_[Index(kind)] = window; }
  // True when it exists; Visible: when it is shown.
  bool Exists(TSingleWindow kind) const { return Get(kind) != nullptr; }
  bool Visible(TSingleWindow kind) const { return Get(kind) && Get(kind)->isVisible(); }

  QList<QPointer<QWidget>> MediumViewers;
  QList<QPointer<QWidget>> RepositoryEditors;
  QList<QPointer<QWidget>> TaskAdvisors;
  // The note editors (any number, each on one note).
  QList<QPointer<QWidget>> NoteEditors;

  // The single tool windows that main-window commands open: each window's library registers
  // the maker of its window (which makes it, registers it with Set and gives it what it needs
  // on creation). A kind without a maker is not in this build.
  using TWindowMaker = std::function<QWidget*()>;
  void SetMaker(TSingleWindow kind, TWindowMaker maker) { makers_[Index(kind)] = std::move(maker); }
  bool HasMaker(TSingleWindow kind) const { return static_cast<bool>(makers_[Index(kind)]); }
  // The window of that kind, made by its maker when it does not exist, then shown and brought
  // to the front; nullptr when there is none and no maker.
  QWidget* Open(TSingleWindow kind);

  // Closes and frees the window of that kind when it exists; its slot is cleared.
  void Close(TSingleWindow kind) { CloseAndFreeSlot(singles_[Index(kind)]); }
  // Closes and frees every window of the registry (used by tests).
  void Clear();

 private:
  static void CloseAndFreeSlot(QPointer<QWidget>& window);
  static std::size_t Index(TSingleWindow kind) { return static_cast<std::size_t>(kind); }
  std::array<QPointer<QWidget>, SingleWindowCount> singles_;
  std::array<TWindowMaker, SingleWindowCount> makers_;
};

TWindowRegistry& Windows();

// Makes the window a tool window of the main window: a Qt::Tool window with the main window as
// its parent (so it stays above it, never above other programs, and hides with it).
void PrepareToolWindow(QWidget* window);

// Closes the window (its close handler stores its edits), frees it later and clears the
// pointer. Nothing when it is null.
void CloseAndFree(QPointer<QWidget>& window);
void CloseAndFree(QWidget* window);
