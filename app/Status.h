#pragma once
// The status window: the record counts of the open tree (persons, families, notes, media,
// sources, repositories, places, tasks). It refreshes when shown, when activated, every second
// and when the current individual changes (the main window's CurrentIndividualChanged).
// Closing it by its frame unchecks the main window's Status command.
#include "app/WindowBase.h"

#include <QTimer>
#include <QWidget>

class QLabel;
class TFamTree;

class TStatusForm final : public QWidget, public IProgramWindow {
  Q_OBJECT
 public:
  explicit TStatusForm(QWidget* parent = nullptr);
  ~TStatusForm() override;

  QLabel* IndiCount = nullptr;
  QLabel* FamilyCount = nullptr;
  QLabel* NotesCount = nullptr;
  QLabel* MediaCount = nullptr;
  QLabel* SourcesCount = nullptr;
  QLabel* RepositoriesCount = nullptr;
  QLabel* LocationsCount = nullptr;
  QLabel* TaskCount = nullptr;
  QTimer Timer1;

  // Shows the counts of the current tree; without one, the person and family counts show
  // "<no tree>" and the others stay.
  void DataUpdate();
  void RefreshAll() override { DataUpdate(); }
  // The texts in the new language; the window widens for wider ones.
  void PostLanguageChange() override;

 protected:
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void FitCounts();
  bool placed_ = false;
};
