// The co-selection chooser form and the chooser that shows it.
#include "persons/CoSelect.h"

#include "app/Fonts.h"
#include "app/Main.h"
#include "app/controls/KorpCheckListBox.h"
#include "app/controls/KorpListBox.h"
#include "model/qt/TranslateForm.h"

#include <algorithm>

#include <QApplication>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {
constexpr int UsualWidth = 340;
}  // namespace

// Builds both lists hidden, since only Prepare knows which one the request needs, and leaves OK
// off until an entry is chosen.
TCoSelectForm::TCoSelectForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("CoSelectForm"));
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  Label1 = new QLabel(this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setWordWrap(true);
  layout->addWidget(Label1);
  KorpListBox1 = new TKorpListBox(this);
  KorpListBox1->setObjectName(QStringLiteral("KorpListBox1"));
  KorpListBox1->setVisible(false);
  layout->addWidget(KorpListBox1, 1);
  KorpCheckListBox1 = new TKorpCheckListBox(this);
  KorpCheckListBox1->setObjectName(QStringLiteral("KorpCheckListBox1"));
  KorpCheckListBox1->setVisible(false);
  layout->addWidget(KorpCheckListBox1, 1);
  auto* buttons = new QHBoxLayout;
  Button2 = new QPushButton(this);
  Button2->setObjectName(QStringLiteral("Button2"));
  SetTextTag(Button2, 3000);
  Button2->setText(QStringLiteral("&OK"));
  Button2->setDefault(true);
  Button2->setEnabled(false);
  Button1 = new QPushButton(this);
  Button1->setObjectName(QStringLiteral("Button1"));
  SetTextTag(Button1, 3004);
  Button1->setText(QStringLiteral("No"));
  buttons->addStretch(1);
  buttons->addWidget(Button2);
  buttons->addWidget(Button1);
  layout->addLayout(buttons);
  resize(UsualWidth, 260);

  connect(Button2, &QPushButton::clicked, this, &QDialog::accept);
  connect(Button1, &QPushButton::clicked, this, &QDialog::reject);
  connect(KorpListBox1, &QListWidget::currentRowChanged, this, [this] { KorpListBox1Click(); });
  // Row and selection can change separately, so both signals lead to the same check, which only
  // recomputes the state and may run twice.
  connect(KorpListBox1, &QListWidget::itemSelectionChanged, this, [this] { KorpListBox1Click(); });
  connect(KorpCheckListBox1, &QListWidget::itemChanged, this, [this] { KorpCheckListBox1Click(); });
  connect(KorpCheckListBox1, &TKorpCheckListBox::clickCheck, this, [this] { KorpCheckListBox1Click(); });
}

// Has to run before the form is shown: FitToEntries and Chosen depend on the mode and the entries
// set here. Rows are added in request order, so a row number is also an index into
// request.entries.
void TCoSelectForm::Prepare(const TCoSelectRequest& request) {
  setWindowTitle(request.caption);
  checkList_ = request.checkList;
  SetTextTag(Label1, request.questionText);
  KorpListBox1->clear();
  KorpCheckListBox1->clear();
  KorpListBox1->setVisible(!checkList_);
  KorpCheckListBox1->setVisible(checkList_);
  for (const QString& entry : request.entries) {
    if (checkList_)
      KorpCheckListBox1->AddItem(entry);
    else
      KorpListBox1->addItem(entry);
  }
  // Drops a current row that filling may have set, so that the user has to choose.
  KorpListBox1->setCurrentRow(-1);
  KorpListBox1->clearSelection();
  TranslateForm(this);
  // The caption is the caller's, not a translated one.
  setWindowTitle(request.caption);
  // Comes last because the changes above can fire the click handlers, which switch the button too.
  Button2->setEnabled(false);
}

// The font goes in first, as FitToEntries measures the entries with it.
void TCoSelectForm::showEvent(QShowEvent* event) {
  ApplyInterfaceFont(this);
  FitToEntries();
  QDialog::showEvent(event);
}

void TCoSelectForm::FitToEntries() {
  // As wide as the longest entry with its check box and a scroll bar, at least the usual width
  // and at most the screen's.
  QListWidget* list = checkList_ ? static_cast<QListWidget*>(KorpCheckListBox1) : KorpListBox1;
  const int checkColumn = checkList_ ? KorpCheckListBox1->CheckWidth() : 0;
  int widest = 0;
  for (int row = 0; row < list->count(); ++row)
    widest = std::max(widest, list->fontMetrics().horizontalAdvance(list->item(row)->text()) + checkColumn + 8);
  const QMargins margins = layout()->contentsMargins();
  const int wanted = widest + 2 * list->frameWidth() + list->verticalScrollBar()->sizeHint().width() + margins.left() +
                     margins.right() + 4;
  const QScreen* screen = parentWidget() ? parentWidget()->screen() : this->screen();
  // Leaves 40 pixels of the screen free; with no screen known, the wanted width stands.
  const int room = screen ? screen->availableGeometry().width() - 40 : wanted;
  // On a screen 1920 wide the room is 1880: a wanted 200 becomes 340, 500 stays and 2500 becomes
  // 1880. The usual width wins even over a smaller room.
  resize(std::max(UsualWidth, std::min(wanted, room)), height());
}

// A row can be current without being selected, so OK needs both.
void TCoSelectForm::KorpListBox1Click() {
  if (checkList_) return;
  Button2->setEnabled(KorpListBox1->currentRow() >= 0 && !KorpListBox1->selectedItems().isEmpty());
}

void TCoSelectForm::KorpCheckListBox1Click() {
  if (!checkList_) return;
  bool any = false;
  // One checked row is enough, so the loop ends there.
  for (int row = 0; row < KorpCheckListBox1->count() && !any; ++row) any = KorpCheckListBox1->Checked(row);
  Button2->setEnabled(any);
}

// Repeats the tests that enable OK. Checked rows 0 and 2 give {0, 2}, a selected row 1 gives {1},
// no choice gives an empty vector.
std::vector<int> TCoSelectForm::Chosen() const {
  std::vector<int> chosen;
  if (checkList_) {
    for (int row = 0; row < KorpCheckListBox1->count(); ++row)
      if (KorpCheckListBox1->Checked(row)) chosen.push_back(row);
  } else if (KorpListBox1->currentRow() >= 0 && !KorpListBox1->selectedItems().isEmpty()) {
    chosen.push_back(KorpListBox1->currentRow());
  }
  return chosen;
}

// The form needs a window to lie over: the request's, else the active one, else the main form. It
// lives on the stack, so the indices are read before it goes.
std::vector<int> TCoSelectFormChooser::Choose(const TCoSelectRequest& request) {
  QWidget* parent = request.parent ? request.parent : QApplication::activeWindow();
  if (!parent) parent = MainForm();
  TCoSelectForm form(parent);
  form.Prepare(request);
  if (form.exec() != QDialog::Accepted) return {};
  return form.Chosen();
}

// Replaces, and so destroys, a chooser set earlier.
void ConnectCoSelectChooser() {
  CoSelectChooser() = std::make_unique<TCoSelectFormChooser>();
}
