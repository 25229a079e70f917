#pragma once
// The book composer: on the left the lists and diagrams a book can take, on the right the
// sections of the book. One composer exists at a time (the window registry's slot); the main
// window's book command opens it without waiting on a new empty book, a chart window's Convert
// to Book runs its own modally on the chart's book. The composer holds its book through a
// shared pointer: a chart window that shows the book keeps it alive after the composer closed.
//
// Every change of the sections reaches the chart windows that show the book: they let go of
// their selection and of the reps under the mouse before the change and rebuild after it.
#include "app/WindowBase.h"
#include "chart/GraphBook.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
class TGraphForm;
class TIndividual;

// The small question of a register list: which earlier section it indexes.
class TBookSectionOptionsForm final : public QDialog {
  Q_OBJECT
 public:
  explicit TBookSectionOptionsForm(QWidget* parent = nullptr);
  // Lists the sections (by index in the book) under their captions of page 0.
  void SetSections(TGraphBook& book, const std::vector<std::size_t>& sections);
  // The chosen section's index in the book; -1 when none is selected.
  int SelectedSection() const;
  void ListSectionsClick();

  QLabel* Label1 = nullptr;
  QListWidget* ListSections = nullptr;
  QPushButton* OK = nullptr;

 private:
  std::vector<std::size_t> sections_;
};

class TBookForm final : public QDialog, public IProgramWindow {
  Q_OBJECT
 public:
  explicit TBookForm(QWidget* parent = nullptr);
  ~TBookForm() override;

  // A new empty book (10 mm margins); the old one goes when nobody else holds it.
  void NewBook();
  void SetBook(std::shared_ptr<TGraphBook> book);
  TGraphBook* Book() const { return book_.get(); }
  const std::shared_ptr<TGraphBook>& SharedBook() const { return book_; }

  // ---- Handlers
  void FormShow();
  void PostLanguageChange() override;
  void AvailableOutputClick();
  // Adds a section of the selected entry's chart type (nothing without a book, a chosen entry
  // or the start persons).
  void AddButtonClick();
  void RemoveButtonClick();
  void MoveUpClick();
  void MoveDownClick();
  void ListBox1Click();
  void CheckIncludeInTOCClick();
  // View Book: a chart window on the book, or the one that shows it brought to the front.
  void Button3Click();
  void ViewSectionButtonClick() {}
  // Refills the section list, the section at `select` selected (-1: none).
  void FillSectionList(int select);

  // The selected section (-1: none).
  int SelectedSection() const;
  // The chart windows of the main window's list that show the book.
  std::vector<TGraphForm*> WindowsShowingBook() const;

  // ---- Seams (tests script them; empty: the main window's question and a modal dialog)
  // What a section starts from: the start persons and, for an events list, the event type;
  // false when cancelled.
  std::function<bool(int chartType, std::vector<TIndividual*>& start, int& eventType)> selectIndividualsForKind;
  // Runs the register-list question; its result as QDialog::exec gives it.
  std::function<int(TBookSectionOptionsForm&)> runSectionOptions;
  // The chart window whose conversion runs this composer: it rebuilds itself when the
  // composer is done, so the composer's changes leave it alone.
  TGraphForm* convertingWindow = nullptr;

  // ---- Controls
  QLabel* Label1 = nullptr;
  QLabel* Label2 = nullptr;
  QListWidget* AvailableOutput = nullptr;
  QPushButton* AddButton = nullptr;
  QPushButton* RemoveButton = nullptr;
  QListWidget* ListBox1 = nullptr;
  QPushButton* MoveUp = nullptr;
  QPushButton* MoveDown = nullptr;
  QCheckBox* CheckIncludeInTOC = nullptr;
  QPushButton* Button4 = nullptr;
  QPushButton* ViewSectionButton = nullptr;
  QPushButton* Button3 = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  // Around a change of the sections: the windows showing the book let go of their pointers
  // into it before, and rebuild after.
  std::vector<TGraphForm*> BeginSectionChange();
  // The captions and hints in the current language.
  void ShowTexts();
  void EndSectionChange(const std::vector<TGraphForm*>& windows);
  void MoveSelected(int step);

  std::shared_ptr<TGraphBook> book_;
  int lastAvailableRow_ = -1;
};

// The composer of the window registry; none when it is not open.
TBookForm* BookForm();
// Registers the main window's composer (a tool window above the main window, with View Book,
// on a new empty book each time it is made).
void ConnectBookComposer();
