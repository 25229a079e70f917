#pragma once
// The task-check page of the preferences: the list of task checks, each drawn as its sentence
// with the clickable parts as links (dates, comparison, span and unit), Add and Delete, and the
// three boxes of the task settings. Every change of a check sets the list's changed flag, so
// that it is written at exit.
#include <QWidget>

#include <vector>

#include "output/qt/LinkText.h"

class QCheckBox;
class QLineEdit;
class QListWidget;
class QMenu;
class QToolButton;
class TTaskCheckList;
struct TShellSettings;

class TTaskCheckPage final : public QWidget {
  Q_OBJECT
 public:
  // Edits `checks` (the program's list by default) and the task settings of `settings`.
  explicit TTaskCheckPage(TShellSettings* settings, QWidget* parent = nullptr, TTaskCheckList* checks = nullptr);

  // The list again, keeping the selection and the top entry.
  void FillTaskChecks();
  // The three boxes show their settings (changing none of them).
  void ShowSettings();
  // The language changed: texts and list again.
  void Retranslate();
  // The add and delete buttons' glyphs (the main window's shared ones, copied at each showing).
  void SetButtonGlyphs(const QIcon& add, const QIcon& remove);
  QToolButton* AddButton() const { return add_; }
  QToolButton* DeleteButton() const { return delete_; }

  // For tests.
  QListWidget* List() const { return list_; }
  QLineEdit* SpanEdit() const { return spanEdit_; }
  QMenu* DateMenu() const { return dateMenu_; }
  QMenu* ComparisonMenu() const { return comparisonMenu_; }
  QMenu* UnitsMenu() const { return unitsMenu_; }
  QCheckBox* CheckOnOpenBox() const { return checkOnOpen_; }
  QCheckBox* ShowOnOpenBox() const { return showOnOpen_; }
  QCheckBox* AdvisorBox() const { return advisor_; }
  // A click on the link of the entry (as the mouse does it; menus pop up at `screen`).
  void ClickLink(int entry, const QString& target, const QPoint& screen);
  void AddTaskCheckClick();
  void DeleteTaskCheckClick();
  const std::vector<std::vector<TLink>>& Links() const { return links_; }
  int Indent() const;
  void DrawEntry(QPainter& painter, int entry, const QRect& rect, bool selected);
  int EntryHeight(int entry, int width) const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BoxClicked();
  void SpanEditDone();
  void Changed();

  TShellSettings* settings_;
  TTaskCheckList* checks_;
  QListWidget* list_;
  QToolButton* add_;
  QToolButton* delete_;
  QLineEdit* spanEdit_;
  QMenu* dateMenu_;
  QMenu* comparisonMenu_;
  QMenu* unitsMenu_;
  QCheckBox* checkOnOpen_;
  QCheckBox* showOnOpen_;
  QCheckBox* advisor_;
  std::vector<std::vector<TLink>> links_;
  bool loading_ = false;
  int clickedEntry_ = -1;
  int clickedDate_ = 0;
  int spanEntry_ = -1;
  QString hoverTarget_;
  int hoverEntry_ = -1;
};
