/*
 * Shows a grid of characters in a tool window and types the double-clicked one into another
 * window. The constructor fills the grid and registers the window in the single-window registry;
 * the target is looked up there and again when the table is activated, so it is known before a
 * double click asks for it. Typing hides the table, activates the target, sends it key events and
 * shows the table again. Closing and destruction both clear the registry entry.
 */
#include "app/CharacterSet.h"

#include "app/Fonts.h"
#include "app/Main.h"
#include "app/WindowPlacement.h"
#include "app/WindowRegistry.h"
#include "model/qt/AnsiQString.h"
#include "model/qt/TranslateForm.h"
#include "model/qt/WindowPlaces.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QShowEvent>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
constexpr int Columns = 16;
constexpr int Rows = 14;
constexpr int CodeRole = Qt::UserRole;
const char* const WindowPlaceName = "CharSet";
}  // namespace

// The first cell gives 32 and the last, column 15 of row 13, gives 32 + 208 + 15 = 255.
int CharacterTableCode(int column, int row) { return 32 + 16 * row + column; }

bool CharacterTableInserts(int code) {
  if (code < 32 || code > 255) return false;
  switch (code) {
    case 127:
    case 0x81:
    case 0x8D:
    case 0x8F:
    case 0x90:
    case 0x9D: return false;
    default: return true;
  }
}

TCharacterSetForm::TCharacterSetForm(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("CharacterSetForm"));
  setAttribute(Qt::WA_DeleteOnClose, true);
  if (!parent) PrepareToolWindow(this);
  SetTextTag(this, 1710);
  setWindowTitle(TranslatedText(1710));

  StringGrid1 = new QTableWidget(Rows, Columns, this);
  StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
  StringGrid1->horizontalHeader()->hide();
  StringGrid1->verticalHeader()->hide();
  StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
  StringGrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  StringGrid1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  for (int row = 0; row < Rows; ++row) {
    for (int column = 0; column < Columns; ++column) {
      const int code = CharacterTableCode(column, row);
      auto* cell = new QTableWidgetItem;
      if (CharacterTableInserts(code)) cell->setText(AnsiToQString(std::string(1, static_cast<char>(code))));
      cell->setData(CodeRole, code);
      cell->setTextAlignment(Qt::AlignCenter);
      StringGrid1->setItem(row, column, cell);
    }
  }
  connect(StringGrid1, &QTableWidget::cellDoubleClicked, this,
          [this](int row, int column) { StringGrid1DblClick(row, column); });

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(StringGrid1);
  resize(Columns * 26, Rows * 24);

  Windows().Set(TSingleWindow::CharacterTable, this);
  TakeTarget();
}

TCharacterSetForm::~TCharacterSetForm() {
  // Clears the entry only when it still names this window, so a table registered since then keeps
  // its place.
  if (Windows().Get(TSingleWindow::CharacterTable) == this) Windows().Set(TSingleWindow::CharacterTable, nullptr);
}

void TCharacterSetForm::TakeTarget() {
  TMainForm* main = MainForm();
  QWidget* last = main ? main->LastActiveWindow() : nullptr;
  // Without a suitable window the earlier target stays. The QPointer turns null by itself when the
  // target is deleted.
  if (last && last != this && last != main) target_ = last;
}

void TCharacterSetForm::FitCells() {
  const QSize area = StringGrid1->viewport()->size();
  // One pixel less than the even share keeps the cells inside the area, as the scroll bars are
  // off: a width of 416 gives 416 / 16 - 1 = 25. The minimum of 1 keeps the size positive in a
  // very small area.
  const int width = qMax(1, area.width() / Columns - 1);
  const int height = qMax(1, area.height() / Rows - 1);
  for (int column = 0; column < Columns; ++column) StringGrid1->setColumnWidth(column, width);
  for (int row = 0; row < Rows; ++row) StringGrid1->setRowHeight(row, height);
}

void TCharacterSetForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Placement, font and translation happen at the first show only. Later shows, such as the one
  // after typing, must leave the window where the user has put it.
  if (event->spontaneous() || shownOnce_) {
    FitCells();
    return;
  }
  shownOnce_ = true;
  if (!RestoreWindowDimension(WindowPlaceName, this))
    PlaceAtClientAreaRightEdge(this, Windows().Get(TSingleWindow::StatusWindow));
  ApplyInterfaceFont(this);
  TranslateForm(this);
  FitCells();
}

void TCharacterSetForm::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  FitCells();
}

void TCharacterSetForm::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) TakeTarget();
}

void TCharacterSetForm::StringGrid1DblClick(int row, int column) {
  const int code = CharacterTableCode(column, row);
  // The range is tested beside the code, since column 16 of row 0 would also give a valid code,
  // 48.
  if (row < 0 || row >= Rows || column < 0 || column >= Columns || !CharacterTableInserts(code)) return;
  const QPointer<QWidget> target = target_;
  if (!target) return;
  const QString text = AnsiToQString(std::string(1, static_cast<char>(code)));
  // The handlers run below may delete this window, so it is tested before its members are touched
  // again.
  const QPointer<TCharacterSetForm> self = this;
  setUpdatesEnabled(false);
  hide();
  target->raise();
  target->activateWindow();
  // The character arrives as typed text without a key code, so every field inserts it as it
  // stands and none takes it for a command key.
  QPointer<QWidget> focus = target->focusWidget() ? target->focusWidget() : target.data();
  QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, text);
  QApplication::sendEvent(focus, &press);
  // The key press may have deleted the field; then no release is sent.
  if (focus) {
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, text);
    QApplication::sendEvent(focus, &release);
  }
  QCoreApplication::processEvents();
  if (!self) return;
  // Back in front, leaving the activation with the target.
  setAttribute(Qt::WA_ShowWithoutActivating, true);
  show();
  setAttribute(Qt::WA_ShowWithoutActivating, false);
  setUpdatesEnabled(true);
}

void TCharacterSetForm::closeEvent(QCloseEvent* event) {
  StoreWindowDimension(WindowPlaceName, this);
  QWidget::closeEvent(event);
  // WA_DeleteOnClose deletes later, so the entry goes now and a new table can be made in the
  // meantime.
  if (Windows().Get(TSingleWindow::CharacterTable) == this) Windows().Set(TSingleWindow::CharacterTable, nullptr);
}

void ConnectCharacterTable() {
  Windows().SetMaker(TSingleWindow::CharacterTable, [] { return new TCharacterSetForm; });
}
