/*
 * Shows a small window with the record counts of the loaded tree and opens or closes it from the
 * main window's command. DataUpdate reads the global FamTree afresh at each call: once a second by
 * the timer, and also when the window is shown, activated or changes its language. The window
 * registry holds the current instance, entered by the constructor and cleared on closing; the
 * command relies on it to choose between opening and closing.
 */
#include "app/Status.h"

#include "app/Fonts.h"
#include "app/Main.h"
#include "app/WindowPlacement.h"
#include "app/WindowRegistry.h"
#include "model/GEDCOMclasses.h"
#include "model/qt/TranslateForm.h"

#include <QAction>
#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QShowEvent>

TStatusForm::TStatusForm(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("StatusForm"));
  // Closing frees the form, so no pointer to it may be used after that; other code reaches it
  // through the registry.
  setAttribute(Qt::WA_DeleteOnClose, true);
  if (!parent) PrepareToolWindow(this);
  SetTextTag(this, 1006);
  setWindowTitle(TranslatedText(1006));

  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(12, 10, 12, 10);
  grid->setHorizontalSpacing(24);
  grid->setVerticalSpacing(4);
  grid->setColumnStretch(0, 1);
  // Each row ties a caption's text number to the member that receives its count label. The first
  // row makes the caption "Label1" with text 5821 and stores its label in IndiCount, where
  // DataUpdate finds it.
  const struct {
    int tag;
    const char* name;
    QLabel* TStatusForm::*count;
  } rows[] = {
      {5821, "IndiCount", &TStatusForm::IndiCount},
      {5020, "FamilyCount", &TStatusForm::FamilyCount},
      {5200, "NotesCount", &TStatusForm::NotesCount},
      {5300, "MediaCount", &TStatusForm::MediaCount},
      {5150, "SourcesCount", &TStatusForm::SourcesCount},
      {5130, "RepositoriesCount", &TStatusForm::RepositoriesCount},
      {5100, "LocationsCount", &TStatusForm::LocationsCount},
      {5350, "TaskCount", &TStatusForm::TaskCount},
  };
  int row = 0;
  for (const auto& entry : rows) {
    auto* caption = new QLabel(this);
    caption->setObjectName(QStringLiteral("Label%1").arg(row + 1));
    SetTextTag(caption, entry.tag);
    auto* count = new QLabel(QStringLiteral("0"), this);
    count->setObjectName(QString::fromLatin1(entry.name));
    count->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(caption, row, 0);
    grid->addWidget(count, row, 1);
    this->*entry.count = count;
    ++row;
  }
  // Must follow the loop, as it uses all the count labels that the loop creates.
  FitCounts();
  Timer1.setInterval(1000);
  connect(&Timer1, &QTimer::timeout, this, [this] { DataUpdate(); });
  Timer1.start();
  Windows().Set(TSingleWindow::StatusWindow, this);
}

TStatusForm::~TStatusForm() {
  // By the time this form is destroyed a newer one may have been registered; the comparison keeps
  // its entry from being cleared.
  if (Windows().Get(TSingleWindow::StatusWindow) == this) Windows().Set(TSingleWindow::StatusWindow, nullptr);
}

void TStatusForm::FitCounts() {
  // Each count is as wide as the text that stands for a missing tree, in the language in use.
  for (QLabel* count : {IndiCount, FamilyCount, NotesCount, MediaCount, SourcesCount, RepositoriesCount, LocationsCount, TaskCount})
    count->setMinimumWidth(count->fontMetrics().horizontalAdvance(TranslatedText(30428)));
}

void TStatusForm::PostLanguageChange() {
  FitCounts();
  DataUpdate();
  if (!isVisible()) return;
  // A wider text widens the window, whose right edge stays where it stood.
  const int right = frameGeometry().right();
  // adjustSize() keeps the top left corner, so the right edge moves. If it goes from 500 to 530,
  // the move below shifts the window by 500 - 530 = -30.
  adjustSize();
  move(pos() + QPoint(right - frameGeometry().right(), 0));
}

void TStatusForm::DataUpdate() {
  // Read anew each time and not kept, because the tree may be replaced or closed between two
  // ticks.
  const TFamTree* tree = FamTree;
  if (!tree) {
    IndiCount->setText(TranslatedText(30428));
    FamilyCount->setText(TranslatedText(30428));
  } else {
    IndiCount->setNum(tree->individuals.Count());
    FamilyCount->setNum(tree->families.Count());
    NotesCount->setNum(tree->notes.Count());
    MediaCount->setNum(tree->media.Count());
    SourcesCount->setNum(tree->sources.Count());
    RepositoriesCount->setNum(tree->repositories.Count());
    LocationsCount->setNum(tree->places.Count());
    TaskCount->setNum(tree->tasks.Count());
  }
  repaint();
}

void TStatusForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // A spontaneous show comes from the window system, as when a minimised window is restored;
  // fonts, texts and position are then left as they are.
  if (event->spontaneous()) return;
  // Font, texts and counts come before adjustSize() below, so that the size and the position
  // worked out from it fit the final contents.
  ApplyInterfaceFont(this);
  TranslateForm(this);
  DataUpdate();
  // Placed at the first showing only; a later one leaves the window where the user has moved it.
  if (!placed_) {
    // Beside the windows the user works in, clear of the menus and the toolbar.
    placed_ = true;
    adjustSize();
    PlaceAtClientAreaRightEdge(this);
  }
}

void TStatusForm::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // The event comes on losing the focus as well; only becoming active refreshes the counts.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) DataUpdate();
}

void TStatusForm::closeEvent(QCloseEvent* event) {
  QWidget::closeEvent(event);
  // The form outlives this event for a moment, and the timer should not update it in that time.
  Timer1.stop();
  // The window is freed once its closing has finished; from now on Status opens a new one.
  if (Windows().Get(TSingleWindow::StatusWindow) == this) Windows().Set(TSingleWindow::StatusWindow, nullptr);
  // Done here so that the menu's check mark also goes when the user closes the window by its own
  // button.
  if (TMainForm* main = MainForm()) {
    if (QAction* status = main->Action(QStringLiteral("FileStatus"))) status->setChecked(false);
  }
}

// ---------------------------------------------------------------------------------------
// The main window's Status command

void TMainForm::FileStatusExecute() {
  CloseWelcomeWindow();
  QAction* status = Action(QStringLiteral("FileStatus"));
  // The command is a switch: with a window open it closes it and stops there.
  if (Windows().Exists(TSingleWindow::StatusWindow)) {
    Windows().Close(TSingleWindow::StatusWindow);
    if (status) status->setChecked(false);
    return;
  }
  // The pointer need not be kept: the constructor has registered the form, and closing it frees
  // it.
  auto* form = new TStatusForm;
  form->show();
  if (status) status->setChecked(true);
}
