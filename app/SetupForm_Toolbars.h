#pragma once
// The toolbar editor of the preferences' Toolbars page. It edits the main window's toolbar
// directly: the commands that can go on it (AvailableActions), its buttons in order
// (ToolbarActions), Add (also a double click on a command), Delete, dragging commands onto the
// toolbar list and buttons within it, renaming a button in place (its own caption from then
// on) and Reset to the default toolbar. The toolbar itself is stored at exit.
#include <QImage>
#include <QListWidget>
#include <QPointer>
#include <QToolBar>
#include <QWidget>

#include <functional>

class QAction;
class QLabel;
class QPushButton;
class TKorpSpeedButton;
class TToolbarButton;

// The drag data types of the two lists: a drop knows where it came from by them.
inline constexpr char AvailableCommandMimeType[] = "application/x-zelm-available-command";
inline constexpr char ToolbarButtonMimeType[] = "application/x-zelm-toolbar-button";

// One of the editor's lists: its drags carry the dragged row under the list's own data type;
// the toolbar list takes drops of both types.
class TToolbarEditorList final : public QListWidget {
  Q_OBJECT
 public:
  TToolbarEditorList(const char* mimeType, QWidget* parent);
  std::function<void(const QString& mimeType, int sourceRow, int insertRow)> OnDrop;

 protected:
  QStringList mimeTypes() const override;
  QMimeData* mimeData(const QList<QListWidgetItem*>& items) const override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  bool Accepts(const QMimeData* data) const;
  QString mimeType_;
};

class TToolbarEditor final : public QWidget {
  Q_OBJECT
 public:
  // Edits `toolbar`, whose buttons take their commands from `actions`.
  TToolbarEditor(QToolBar* toolbar, const QList<QAction*>* actions, QWidget* parent);

  QLabel* Label7 = nullptr;
  QLabel* Label11 = nullptr;
  TToolbarEditorList* AvailableActions = nullptr;
  TToolbarEditorList* ToolbarActions = nullptr;
  TKorpSpeedButton* AddToolbarIcon = nullptr;
  TKorpSpeedButton* DeleteToolbarIcon = nullptr;
  QPushButton* SpeedButton3 = nullptr;

  QToolBar* Toolbar() const { return toolbar_.data(); }
  // Fills both lists from the action list and the toolbar.
  void FillToolbarActions();
  void AddToolbarIconClick();
  void DeleteToolbarIconClick();
  // A drop on the toolbar list: from the available commands or a move of a button.
  void ToolbarActionsDragDrop(const QString& mimeType, int sourceRow, int insertRow);
  void SpeedButton3Click();
  // The glyphs of Add and Delete (once the image lists exist).
  void SetGlyphs(const QImage& add, const QImage& remove);

  // The action of an available entry (nullptr: a separator entry) and the button of a toolbar
  // entry.
  QAction* EntryAction(int row) const;
  TToolbarButton* EntryButton(int row) const;

 private:
  void FillToolbarList(int selectRow);
  void UpdateButtons();
  void ToolbarActionsEdited(QListWidgetItem* item);
  QIcon MenuIconOf(QAction* action) const;

  QPointer<QToolBar> toolbar_;
  const QList<QAction*>* actions_;
  bool filling_ = false;
};
