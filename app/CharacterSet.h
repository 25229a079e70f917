#pragma once
// The character table: a tool window of the main window with a 16 by 14 grid of the
// Windows-1252 characters 32 to 255. A double click types the character into the focused field
// of the target window: the last active window of the program other than the main window and
// the table. There is one table; closing it stores its place ("CharSet") and frees it.
#include "app/WindowBase.h"

#include <QPointer>
#include <QWidget>

class QTableWidget;

// The code a cell shows: 32 + 16 * row + column.
int CharacterTableCode(int column, int row);
// False for the codes that type nothing: 127 and those Windows-1252 leaves undefined. Their
// cells stay empty.
bool CharacterTableInserts(int code);

class TCharacterSetForm final : public QWidget, public IProgramWindow {
  Q_OBJECT
 public:
  explicit TCharacterSetForm(QWidget* parent = nullptr);
  ~TCharacterSetForm() override;

  QTableWidget* StringGrid1 = nullptr;

  // The window the characters go to; nullptr when none (or it was closed).
  QWidget* Target() const { return target_.data(); }
  // Types the character of the cell into the target's focused field.
  void StringGrid1DblClick(int row, int column);

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void TakeTarget();
  void FitCells();
  QPointer<QWidget> target_;
  bool shownOnce_ = false;
};

// Lets the CharacterTable command open the table.
void ConnectCharacterTable();
