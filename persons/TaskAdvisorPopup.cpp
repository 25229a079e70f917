// The task advisor's pop-up.
#include "persons/TaskAdvisorPopup.h"

#include "model/Language.h"
#include "model/ResearchTasks.h"
#include "model/TaskAdvisor.h"
#include "model/qt/AnsiQString.h"
#include "model/qt/TranslateForm.h"

#include "app/EntryPoints.h"
#include "app/Fonts.h"
#include "app/Main.h"
#include "app/Questions.h"
#include "app/WindowRegistry.h"
#include "app/controls/HelpPanel.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int PopupWidth = 203;
constexpr int PopupHeight = 222;
constexpr int FadeMilliseconds = 50;
constexpr int RecheckMilliseconds = 1000;

}  // namespace

// Takes the check number and the subject from the task and keeps no pointer to the task itself.
// The subject stays a bare pointer, which IndividualDeleted and RecordDeleted clear. The timer is
// left stopped for ShowTaskAdvisor to start.
TTaskAdvisorForm::TTaskAdvisorForm(const TTask& task, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      HelpPanel1(new THelpPanel(this)),
      OKbutton(new QPushButton(this)),
      Timer1(new QTimer(this)),
      checkNumber_(task.checkNumber),
      record_(task.subject) {
  setObjectName(QStringLiteral("TTaskAdvisorForm"));
  setAttribute(Qt::WA_ShowWithoutActivating);
  setAutoFillBackground(true);
  QPalette colours = palette();
  colours.setColor(QPalette::Window, colours.color(QPalette::ToolTipBase));
  colours.setColor(QPalette::Base, colours.color(QPalette::ToolTipBase));
  colours.setColor(QPalette::WindowText, colours.color(QPalette::ToolTipText));
  colours.setColor(QPalette::Text, colours.color(QPalette::ToolTipText));
  setPalette(colours);
  resize(PopupWidth, PopupHeight);

  HelpPanel1->SetBrowserMode(bmBrowseOnly);
  HelpPanel1->setPalette(colours);
  AnsiString text;
  for (std::size_t i = 0; i < task.text.size(); ++i) {
    if (i > 0) text += "\r\n";
    text += task.text[i];
  }
  HelpPanel1->SetContent(AnsiToQString(task.title), AnsiToQString(text));
  HelpPanel1->OnHyperlink = [this](const QString& target) { HelpPanel1Hyperlink(target); };
  OKbutton->setText(QStringLiteral("OK"));
  SetTextTag(OKbutton, 3000);
  // Without this, a click on the button would move the keyboard focus to it.
  OKbutton->setFocusPolicy(Qt::NoFocus);
  connect(OKbutton, &QPushButton::clicked, this, [this] { close(); });

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->setSpacing(2);
  layout->addWidget(HelpPanel1, 1);
  auto* bottom = new QHBoxLayout;
  bottom->addStretch(1);
  bottom->addWidget(OKbutton);
  layout->addLayout(bottom);

  connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
  // Puts the window where IsTaskAdvisorOpen and AnnounceRecordDeleted look for it; closeEvent and
  // the destructor take it out again.
  Windows().TaskAdvisors.append(this);
  ApplyInterfaceFont(this);
  TranslateForm(this);
  // Comes after TranslateForm so that it works on the final text; with the & gone, Qt makes no
  // mnemonic for the button.
  OKbutton->setText(OKbutton->text().remove(u'&'));
}

TTaskAdvisorForm::~TTaskAdvisorForm() { Windows().TaskAdvisors.removeAll(this); }

// One timer serves two phases. Eight ticks raise blendValue_ from 0 to 240 in steps of 30, and the
// ninth sets full opacity and slows the timer to the recheck pace: about 450 ms of fading in all.
void TTaskAdvisorForm::Timer1Timer() {
  if (blending_) {
    if (blendValue_ <= 224) {
      blendValue_ += 30;
      setWindowOpacity(std::min(255, blendValue_) / 255.0);
    } else {
      blending_ = false;
      setWindowOpacity(1.0);
      Timer1->setInterval(RecheckMilliseconds);
    }
    return;
  }
  if (!record_ || EvaluateCheckByNumber(static_cast<std::int32_t>(checkNumber_), record_)) close();
}

void TTaskAdvisorForm::HelpPanel1Hyperlink(const QString& target) {
  if (target.startsWith(QLatin1String("UID"))) {
    if (!FamTree) return;
    if (TIndividual* person = FindLinkedPerson(*FamTree, QStringToAnsi(target))) {
      if (PersonEntryPoints().OpenPersonWindow) PersonEntryPoints().OpenPersonWindow(person);
    }
    return;
  }
  ShowMessageBox(TranslatedText(30435), TranslatedText(30436), TMessageButtons::Ok);
}

void TTaskAdvisorForm::IndividualDeleted(TIndividual* individual) {
  // A check made on one of the person's families ends with the person too, so the families are
  // compared as well.
  if (!individual) return;
  bool going = record_ == individual;
  for (TFamily* family : individual->Families()) {
    if (record_ == family) going = true;
  }
  if (going) {
    // The pointer is cleared and the timer stopped before closing, so that no later tick evaluates
    // a record that is being freed.
    record_ = nullptr;
    Timer1->stop();
    CloseAndFree(this);
  }
}

void TTaskAdvisorForm::RecordDeleted(TRecord* record) {
  if (!record || static_cast<TRecord*>(record_) != record) return;
  record_ = nullptr;
  Timer1->stop();
  CloseAndFree(this);
}

void TTaskAdvisorForm::closeEvent(QCloseEvent* event) {
  Timer1->stop();
  Windows().TaskAdvisors.removeAll(this);
  event->accept();
  // close() can be called from the timer's or the button's own signal, so the deletion waits for
  // the event loop.
  deleteLater();
}

bool IsTaskAdvisorOpen() {
  for (const QPointer<QWidget>& window : Windows().TaskAdvisors) {
    // The list holds QPointers, which turn null when their window is destroyed.
    if (window && window->isVisible()) return true;
  }
  return false;
}

TTaskAdvisorForm* ShowTaskAdvisor(const TTask& task, int left, int top) {
  // Read before show(), so that the window in use can be raised and activated again afterwards.
  QWidget* active = QApplication::activeWindow();
  auto* form = new TTaskAdvisorForm(task, MainForm());
  form->move(left, top);
  // Set before show(), otherwise the window would flash at full opacity before the first fade
  // step.
  form->setWindowOpacity(0.0);
  form->Timer()->start(FadeMilliseconds);
  form->show();
  if (active && active != form) {
    active->raise();
    active->activateWindow();
  }
  return form;
}

TTaskAdvisorForm* ShowTaskAdvisorFor(TTask* task, QWidget* personWindow) {
  if (!task) return nullptr;
  int left = 0, top = 0;
  if (personWindow) {
    const QRect frame = personWindow->frameGeometry();
    // This is the first pixel past the frame. With a main window 1200 wide, a left of 900 fits
    // (900 + 203 = 1103), while 1000 gives 1203 and sends the pop-up to 0, 0.
    left = frame.left() + frame.width();
    const int mainWidth = MainForm() ? MainForm()->width() : 0;
    if (left + PopupWidth < mainWidth) {
      top = frame.top() + 120;
    } else {
      left = 0;
      top = 0;
    }
  }
  return ShowTaskAdvisor(*task, left, top);
}
