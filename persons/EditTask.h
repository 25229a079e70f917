#pragma once
// The task editor: one research task's title and text (a help panel with person links), its
// priority, progress, due date, expenses, repository and notes. It stores its task whenever it
// closes (OK, the close box, another task opened); there is no cancel. The title and the text
// are written back only when the panel reports a change, so merely viewing a task keeps its
// stored mark-up byte for byte. At most one exists, held in the window registry.
#include "model/GEDCOMclasses.h"

#include "app/WindowBase.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSlider;
class QTabWidget;
class QToolButton;
class QMimeData;
class TDragPayload;
class THelpPanel;

class TEditTaskForm final : public QWidget, public IProgramWindow {
  Q_OBJECT
 public:
  explicit TEditTaskForm(TTask* task, QWidget* parent = nullptr);
  ~TEditTaskForm() override;

  TTask* Task() const { return task_; }
  // Shows the repository and the notes again.
  void UpdateLinks();
  // Writes the controls back into the task (the list fills again, the tree is marked).
  void StoreTask();
  // Closes without storing (the task is about to be freed).
  void Discard();

  // IProgramWindow
  void StorePendingEdits() override { StoreTask(); }
  void IndividualDeleted(TIndividual* individual) override;
  void RecordDeleted(TRecord* record) override;
  void RefreshNotes() override { UpdateLinks(); }
  void RefreshRepositories() override { UpdateLinks(); }
  void PostLanguageChange() override;
  const void* ShownRecord() const override { return task_; }

  // For tests.
  THelpPanel* HelpPanel() const { return HelpPanel1; }
  QSlider* TrackBar() const { return ProgressTrackBar; }
  QComboBox* PriorityBox() const { return Priority; }
  QLabel* ProgressLabel() const { return LabelProgress; }
  QLineEdit* ExpensesField() const { return Expenses; }
  QTabWidget* Pages() const { return Tabs; }
  void SpeedButton1Click();
  void HelpPanel1Hyperlink(const QString& target);
  void ExpensesExit();
  void ProgressTrackBarChange();
  void AddRepositoryButtonClick();
  void ButtonAddNoteClick();
  void ButtonEditNoteClick();
  void ButtonDeleteNoteClick();
  // A dragged note (tag 2) is linked once; false when the payload is no note of the tree.
  bool LinkDroppedNote(const TDragPayload& payload);
  QListWidget* NotesList() const { return Notes; }
  QToolButton* AddRepositoryTool() const { return AddRepositoryButton; }
  QToolButton* AddNoteTool() const { return ButtonAddNote; }
  QToolButton* EditNoteTool() const { return ButtonEditNote; }
  QToolButton* DeleteNoteTool() const { return ButtonDeleteNote; }
  QLabel* RepositoryLabel() const { return LabelRepository; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void ShowTask();
  void ApplyDateFormat();
  TNote* SelectedNote() const;
  bool AcceptsDrag(const QMimeData* data) const;

  TTask* task_;
  bool discarded_ = false;
  bool stored_ = false;
  QTabWidget* Tabs;
  THelpPanel* HelpPanel1;
  QToolButton* SpeedButton1;
  QComboBox* Priority;
  QLabel* PriorityLabel;
  QCheckBox* HasDate;
  QDateEdit* DateTimePicker1;
  QSlider* ProgressTrackBar;
  QLabel* LabelProgress;
  QLabel* RepositoryCaption;
  QLabel* LabelRepository;
  QToolButton* AddRepositoryButton;
  QToolButton* EditRepository;
  QToolButton* DeleteRepository;
  QLineEdit* Expenses;
  QLabel* LabelCurr;
  QListWidget* Notes;
  QToolButton* ButtonAddNote;
  QToolButton* ButtonEditNote;
  QToolButton* ButtonDeleteNote;
  QPushButton* OKbutton;
};

TEditTaskForm* TaskEditor();
// Closes an open editor (storing its task) and opens a new one on the task.
TEditTaskForm* ShowTaskEditor(TTask* task);
// Frees the editor without storing when it shows the task.
void DiscardTaskEditorOf(const TTask* task);
