/*
 * Two lists for editing a toolbar: one offers the commands, the other shows the buttons now on the
 * toolbar. The toolbar itself is the master copy. Clicks and drops change it through helper
 * functions, and the button list is then refilled from it, so rows and stored pointers match it
 * again. A drag carries only a row number under a MIME type that names its source list, and the
 * editor turns that row back into an action or button. A null action stands for a separator
 * throughout. While filling_ is set, item changes are not taken for renames by the user.
 */
#include "app/SetupForm_Toolbars.h"

#include "app/Actions.h"
#include "app/CmdParam.h"
#include "app/Main.h"
#include "app/Main_Toolbar.h"
#include "app/controls/KorpSpeedButton.h"
#include "app/controls/ListItems.h"
#include "model/RegistryFuncs.h"
#include "model/qt/TranslateForm.h"

#include <QAction>
#include <QBoxLayout>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QGridLayout>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QToolBar>

namespace {

// Holds a plain QObject pointer: the action in the list of commands, the button in the list of
// toolbar buttons. It owns nothing and does not notice deletion, so entries must be rebuilt when
// the toolbar's buttons change.
constexpr int EntryRole = Qt::UserRole;
// Menu image shown for an entry without an action.
constexpr int SeparatorImage = 63;
// The edge bands of the toolbar list that scroll it during a drag.
constexpr int ScrollUpBand = 14;
constexpr int ScrollDownBand = 15;

}  // namespace

// ---------------------------------------------------------------------------------------
// The lists

TToolbarEditorList::TToolbarEditorList(const char* mimeType, QWidget* parent)
    : QListWidget(parent), mimeType_(QLatin1String(mimeType)) {
  setSelectionMode(QAbstractItemView::SingleSelection);
  setDragEnabled(true);
  setDragDropMode(QAbstractItemView::DragDrop);
  setDefaultDropAction(Qt::CopyAction);
}

QStringList TToolbarEditorList::mimeTypes() const { return {mimeType_}; }

// The payload is the row of the first item as decimal text, so row 12 travels as "12". It has
// meaning only while the source list keeps its order.
QMimeData* TToolbarEditorList::mimeData(const QList<QListWidgetItem*>& items) const {
  if (items.isEmpty()) return nullptr;
  auto* data = new QMimeData;
  data->setData(mimeType_, QByteArray::number(row(items.first())));
  return data;
}

// A list without an OnDrop handler refuses every drop, which also lets dropEvent call OnDrop
// without testing it again. Drags from elsewhere fail for lack of either format.
bool TToolbarEditorList::Accepts(const QMimeData* data) const {
  return OnDrop && data &&
         (data->hasFormat(QLatin1String(AvailableCommandMimeType)) || data->hasFormat(QLatin1String(ToolbarButtonMimeType)));
}

void TToolbarEditorList::dragEnterEvent(QDragEnterEvent* event) {
  if (Accepts(event->mimeData())) event->acceptProposedAction();
  else event->ignore();
}

// Does its own scrolling, since the base class handler is not called. Each move event inside an
// edge band shifts the bar by one step: with a viewport 200 pixels high, y from 0 to 13 scrolls up
// and y from 185 scrolls down. The scroll bar itself limits the value to its range.
void TToolbarEditorList::dragMoveEvent(QDragMoveEvent* event) {
  if (!Accepts(event->mimeData())) {
    event->ignore();
    return;
  }
  event->acceptProposedAction();
  const int y = event->position().toPoint().y();
  QScrollBar* bar = verticalScrollBar();
  if (y < ScrollUpBand) bar->setValue(bar->value() - 1);
  else if (y >= viewport()->height() - ScrollDownBand) bar->setValue(bar->value() + 1);
}

void TToolbarEditorList::dropEvent(QDropEvent* event) {
  const QMimeData* data = event->mimeData();
  if (!Accepts(data)) {
    event->ignore();
    return;
  }
  const QString type = data->hasFormat(QLatin1String(ToolbarButtonMimeType)) ? QString::fromLatin1(ToolbarButtonMimeType)
                                                                              : QString::fromLatin1(AvailableCommandMimeType);
  bool number = false;
  // Empty or non-numeric data clears the flag, and the drop is refused rather than read as row 0.
  const int sourceRow = data->data(type).toInt(&number);
  if (!number) {
    event->ignore();
    return;
  }
  // The entry under the pointer, before which the button goes; past the entries: the end.
  QListWidgetItem* under = itemAt(event->position().toPoint());
  const int insertRow = under ? row(under) : count();
  // The list is refilled by the handler; the view must not move items itself.
  event->setDropAction(Qt::CopyAction);
  event->accept();
  OnDrop(type, sourceRow, insertRow);
}

// ---------------------------------------------------------------------------------------
// The editor

TToolbarEditor::TToolbarEditor(QToolBar* toolbar, const QList<QAction*>* actions, QWidget* parent)
    : QWidget(parent), toolbar_(toolbar), actions_(actions) {
  setObjectName(QStringLiteral("ToolbarEditor"));
  Label7 = new QLabel(this);
  Label7->setObjectName(QStringLiteral("Label7"));
  SetTextTag(Label7, 5771);
  Label11 = new QLabel(this);
  Label11->setObjectName(QStringLiteral("Label11"));
  SetTextTag(Label11, 5772);
  AvailableActions = new TToolbarEditorList(AvailableCommandMimeType, this);
  AvailableActions->setObjectName(QStringLiteral("AvailableActions"));
  // Narrows the mode set by the list's constructor: commands can be dragged out, but nothing can
  // be dropped here.
  AvailableActions->setDragDropMode(QAbstractItemView::DragOnly);
  AvailableActions->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ToolbarActions = new TToolbarEditorList(ToolbarButtonMimeType, this);
  ToolbarActions->setObjectName(QStringLiteral("ToolbarActions"));
  // Renaming starts with the edit key or a click on an entry already selected; a double click does
  // not start it.
  ToolbarActions->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
  ToolbarActions->setAcceptDrops(true);
  ToolbarActions->viewport()->setAcceptDrops(true);
  ToolbarActions->OnDrop = [this](const QString& type, int source, int insert) {
    ToolbarActionsDragDrop(type, source, insert);
  };
  AddToolbarIcon = new TKorpSpeedButton(this);
  AddToolbarIcon->setObjectName(QStringLiteral("AddToolbarIcon"));
  DeleteToolbarIcon = new TKorpSpeedButton(this);
  DeleteToolbarIcon->setObjectName(QStringLiteral("DeleteToolbarIcon"));
  // Glyph buttons: their hints are the texts 1000 higher.
  SetTextTag(AddToolbarIcon, 3740);
  SetTextTag(DeleteToolbarIcon, 3742);
  for (TKorpSpeedButton* button : {AddToolbarIcon, DeleteToolbarIcon}) button->setFixedSize(26, 26);
  SpeedButton3 = new QPushButton(this);
  SpeedButton3->setObjectName(QStringLiteral("SpeedButton3"));
  SetTextTag(SpeedButton3, 3743);

  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(0, 6, 0, 0);
  grid->addWidget(Label7, 0, 0);
  grid->addWidget(Label11, 0, 2);
  grid->addWidget(AvailableActions, 1, 0);
  auto* middle = new QVBoxLayout;
  middle->addStretch(1);
  middle->addWidget(AddToolbarIcon);
  middle->addWidget(DeleteToolbarIcon);
  middle->addStretch(1);
  grid->addLayout(middle, 1, 1);
  grid->addWidget(ToolbarActions, 1, 2);
  auto* reset = new QHBoxLayout;
  reset->addStretch(1);
  reset->addWidget(SpeedButton3);
  grid->addLayout(reset, 2, 2);
  grid->setRowStretch(1, 1);
  grid->setColumnStretch(0, 1);
  grid->setColumnStretch(2, 1);

  connect(AvailableActions, &QListWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
  connect(ToolbarActions, &QListWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
  connect(AvailableActions, &QListWidget::itemDoubleClicked, this, [this] { AddToolbarIconClick(); });
  connect(AddToolbarIcon, &QAbstractButton::clicked, this, [this] { AddToolbarIconClick(); });
  connect(DeleteToolbarIcon, &QAbstractButton::clicked, this, [this] { DeleteToolbarIconClick(); });
  connect(SpeedButton3, &QPushButton::clicked, this, [this] { SpeedButton3Click(); });
  connect(ToolbarActions, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) { ToolbarActionsEdited(item); });
  // Both lists are still empty here, so the add and delete buttons start disabled.
  UpdateButtons();
}

void TToolbarEditor::SetGlyphs(const QImage& add, const QImage& remove) {
  AddToolbarIcon->SetGlyph(add);
  DeleteToolbarIcon->SetGlyph(remove);
}

// Looks for an icon in steps: the main form's menu image by the action's number, then the action's
// own icon. The second is used when the number is absent, negative or yields a null icon. Without
// a main form a separator gets an empty icon.
QIcon TToolbarEditor::MenuIconOf(QAction* action) const {
  const TMainForm* main = MainForm();
  if (!main) return action ? action->icon() : QIcon();
  if (!action) return main->Images().MenuIcon(SeparatorImage);
  bool numbered = false;
  const int image = action->property(ActionImageProperty).toInt(&numbered);
  if (numbered && image >= 0) {
    const QIcon icon = main->Images().MenuIcon(image);
    if (!icon.isNull()) return icon;
  }
  return action->icon();
}

// Null has two meanings here: no such row, or a separator. Callers that must tell them apart have
// to check the row first.
QAction* TToolbarEditor::EntryAction(int row) const {
  const QListWidgetItem* item = AvailableActions->item(row);
  return item ? qobject_cast<QAction*>(item->data(EntryRole).value<QObject*>()) : nullptr;
}

TToolbarButton* TToolbarEditor::EntryButton(int row) const {
  const QListWidgetItem* item = ToolbarActions->item(row);
  return item ? qobject_cast<TToolbarButton*>(item->data(EntryRole).value<QObject*>()) : nullptr;
}

// Rebuilds both lists. A separator is put wherever the category differs from that of the last
// action offered, so categories A, A, B give two entries, a separator and one more. Skipped
// actions leave the remembered category alone, and the first flag keeps a separator from heading
// the list.
void TToolbarEditor::FillToolbarActions() {
  if (!toolbar_) return;
  SpeedButton3->setText(TranslatedText(3743));
  filling_ = true;
  AvailableActions->clear();
  bool first = true;
  QVariant category;
  auto separator = [this] {
    auto* item = AddListItem(AvailableActions, MenuIconOf(nullptr), QString());
    item->setData(EntryRole, QVariant::fromValue<QObject*>(nullptr));
  };
  for (QAction* action : *actions_) {
    // Hidden commands, and those without a caption (Find Person, reached by its key only),
    // are not offered.
    if (!action->isVisible() || action->text().isEmpty()) continue;
    const QVariant actionCategory = action->property(ActionCategoryProperty);
    if (!first && actionCategory.toString() != category.toString()) separator();
    first = false;
    category = actionCategory;
    const QString caption = ToolbarCaption(action->text());
    // An action whose caption is a lone dash is listed as a separator, with a null pointer in
    // place of the action.
    if (caption == QStringLiteral("-")) {
      separator();
      continue;
    }
    auto* item = AddListItem(AvailableActions, MenuIconOf(action), caption);
    item->setData(EntryRole, QVariant::fromValue<QObject*>(action));
  }
  filling_ = false;
  FillToolbarList(-1);
}

// Refills the button list from the toolbar and selects the given row; a row out of range, such as
// -1, selects nothing.
void TToolbarEditor::FillToolbarList(int selectRow) {
  if (!toolbar_) return;
  // Setting data and flags on an item emits itemChanged, which would otherwise reach
  // ToolbarActionsEdited and store each caption as if the user had typed it.
  filling_ = true;
  ToolbarActions->clear();
  for (TToolbarButton* button : ToolbarButtons(toolbar_)) {
    QAction* action = button->Action();
    auto* item = AddListItem(ToolbarActions, MenuIconOf(action), action ? ToolbarCaption(button->text()) : QString());
    item->setData(EntryRole, QVariant::fromValue<QObject*>(button));
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
    // Separators have no caption to rename.
    if (action) flags |= Qt::ItemIsEditable;
    item->setFlags(flags);
  }
  if (selectRow >= 0 && selectRow < ToolbarActions->count()) ToolbarActions->setCurrentRow(selectRow);
  filling_ = false;
  UpdateButtons();
}

void TToolbarEditor::UpdateButtons() {
  AddToolbarIcon->setEnabled(!AvailableActions->selectedItems().isEmpty());
  DeleteToolbarIcon->setEnabled(!ToolbarActions->selectedItems().isEmpty());
}

void TToolbarEditor::AddToolbarIconClick() {
  if (!toolbar_) return;
  const QList<QListWidgetItem*> selected = AvailableActions->selectedItems();
  if (selected.isEmpty()) return;
  InsertToolbarButton(toolbar_, -1, EntryAction(AvailableActions->row(selected.first())));
  // The count is taken before the refill, so it is the row of the button just added: with 5
  // entries in rows 0 to 4, the new one is row 5.
  FillToolbarList(ToolbarActions->count());
}

void TToolbarEditor::DeleteToolbarIconClick() {
  if (!toolbar_) return;
  const QList<QListWidgetItem*> selected = ToolbarActions->selectedItems();
  if (selected.isEmpty()) return;
  const int row = ToolbarActions->row(selected.first());
  if (TToolbarButton* button = EntryButton(row)) RemoveToolbarButton(toolbar_, button);
  // The count is still the old one. Of 5 entries, deleting row 1 selects row 1, the entry that
  // followed; deleting row 4 selects row 3, the new last one. Deleting the sole entry gives -1 and
  // no selection.
  FillToolbarList(qMin(row, ToolbarActions->count() - 2));
}

void TToolbarEditor::ToolbarActionsDragDrop(const QString& mimeType, int sourceRow, int insertRow) {
  if (!toolbar_) return;
  insertRow = qBound(0, insertRow, ToolbarActions->count());
  if (mimeType == QLatin1String(AvailableCommandMimeType)) {
    // This check is needed because EntryAction returns null for a bad row too, and that would
    // insert a separator.
    if (sourceRow < 0 || sourceRow >= AvailableActions->count()) return;
    InsertToolbarButton(toolbar_, insertRow, EntryAction(sourceRow));
    FillToolbarList(insertRow);
    return;
  }
  if (mimeType != QLatin1String(ToolbarButtonMimeType)) return;
  TToolbarButton* moved = EntryButton(sourceRow);
  // Dropped onto itself or right behind itself: it stays where it is, caption and all.
  if (!moved || insertRow == sourceRow || insertRow == sourceRow + 1) return;
  // Read before the removal, after which the button is not touched again. It is null for a
  // separator, which is then inserted anew as one.
  QAction* action = moved->Action();
  RemoveToolbarButton(toolbar_, moved);
  // Taking the button out moves the later ones up by one. Row 1 dropped before row 4 therefore
  // goes in at 3, while row 4 dropped before row 1 goes in at 1.
  const int position = insertRow > sourceRow ? insertRow - 1 : insertRow;
  // The moved button takes its action's caption again.
  InsertToolbarButton(toolbar_, position, action);
  FillToolbarList(position);
}

// The list already shows the new text, so only the button's caption is set and no refill is
// needed. Separators are turned away by their null action.
void TToolbarEditor::ToolbarActionsEdited(QListWidgetItem* item) {
  if (filling_ || !item) return;
  TToolbarButton* button = EntryButton(ToolbarActions->row(item));
  if (!button || !button->Action()) return;
  SetOwnToolbarCaption(button, item->text());
}

void TToolbarEditor::SpeedButton3Click() {
  if (!toolbar_) return;
  if (HandsOffMode()) {
    // This mode writes no settings: only the default buttons are built.
    ::BuildToolbar(toolbar_, *actions_, "Main", true);
  } else {
    // Deleted before the rebuild, so that no saved layout is left for it to read.
    DeleteSettingsSection("Toolbars\\Main");
    // The main form rebuilds its own toolbar through its own method; for another toolbar the
    // general function is called directly.
    if (TMainForm* main = MainForm(); main && main->ToolBar2 == toolbar_) main->BuildToolbar();
    else ::BuildToolbar(toolbar_, *actions_, "Main", false);
  }
  // The rebuild may have replaced the buttons, so the pointers held by the entries have to be
  // renewed.
  FillToolbarActions();
}
