/*
 * Reports how far a long task has come and lets it be stopped from within its own loop, on the
 * same thread. The task calls TCancelableProgress::Step over and over; Step moves the bar, lets
 * waiting events run, and turns a cancel flag or a stop request into an exception that ends the
 * work. While a form is shown, it is also remembered in one file-wide pointer that
 * ShownProgressForm hands out.
 */
#include "app/ProgressForm.h"

#include "app/Fonts.h"
#include "model/qt/TranslateForm.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Holds the form shown last. A form clears it only when it still points to itself, so hiding an
// older form does not forget a newer one.
QPointer<TProgressForm> shownForm;
}

TProgressForm::TProgressForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint) {
  setObjectName(QStringLiteral("ProgressForm"));
  SetTextTag(this, 5910);
  setWindowTitle(QStringLiteral("Progress"));
  auto* layout = new QVBoxLayout(this);
  LabelProgress = new QLabel(QStringLiteral("Progress"), this);
  LabelProgress->setObjectName(QStringLiteral("LabelProgress"));
  SetTextTag(LabelProgress, 5910);
  ProgressBar = new QProgressBar(this);
  ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
  ProgressBar->setRange(0, 100);
  ProgressBar->setValue(0);
  ProgressBar->setMinimumWidth(300);
  layout->addWidget(LabelProgress);
  layout->addWidget(ProgressBar);
  CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
  CancelButton->setObjectName(QStringLiteral("CancelButton"));
  SetTextTag(CancelButton, 3001);
  CancelButton->hide();
  connect(CancelButton, &QPushButton::clicked, this, [this] { cancelled_ = true; });
  layout->addWidget(CancelButton, 0, Qt::AlignHCenter);
}

void TProgressForm::SetCancelable(bool cancelable) { CancelButton->setVisible(cancelable); }

void TProgressForm::reject() {
  // Escape or the close box stop the work only when it can be stopped; the work hides the form.
  if (CancelButton->isVisible()) {
    cancelled_ = true;
  } else {
    QDialog::reject();
  }
}

TProgressForm::~TProgressForm() {
  // Needed besides hideEvent: when the base destructor hides a visible dialog, the hideEvent of
  // this class is no longer called.
  if (shownForm == this) shownForm = nullptr;
}

void TProgressForm::SetPosition(int percent) {
  ProgressBar->setValue(percent);
  ProgressBar->repaint();
}

void TProgressForm::showEvent(QShowEvent* event) {
  // Done at each show, so a form made earlier picks up the language and font in force now.
  TranslateForm(this);
  ApplyInterfaceFont(this);
  shownForm = this;
  QDialog::showEvent(event);
}

void TProgressForm::hideEvent(QHideEvent* event) {
  if (shownForm == this) shownForm = nullptr;
  QDialog::hideEvent(event);
}

TProgressForm* ShownProgressForm() { return shownForm.data(); }

TCancelableProgress::TCancelableProgress(QWidget* parent) : form_(parent) {
  form_.SetCancelable(true);
  // Must be set before the form shows; Qt ignores a change of modality on a visible window.
  form_.setWindowModality(Qt::ApplicationModal);
  sinceStart_.start();
  sinceEvents_.start();
}

TCancelableProgress::~TCancelableProgress() { form_.hide(); }

int& TCancelableProgress::ShowDelay() {
  static int delay = 300;
  return delay;
}

void TCancelableProgress::Step(int percent) {
  // shown_ starts at -1, so even a first Step(0) counts as a move.
  bool moved = percent != shown_;
  if (moved) {
    shown_ = percent;
    form_.SetPosition(percent);
  }
  // Checked only inside Step, with no timer behind it: at a delay of 300, steps at 100 and 250 ms
  // only move the hidden bar, and the first step from 300 ms on shows the form.
  if (!form_.isVisible() && sinceStart_.elapsed() >= ShowDelay()) {
    form_.show();
    moved = true;
  }
  if (moved || sinceEvents_.elapsed() >= 50) {
    // Until the window shows, nothing may start another command: paint and timers only.
    QCoreApplication::processEvents(form_.isVisible() ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    sinceEvents_.restart();
  }
  // Tested after the events ran, so a click handled just above stops the work in this same step.
  if (form_.Cancelled() || run_.StopRequested()) throw TLongRunStopped{};
}
