#pragma once
// The task advisor's pop-up: a small frameless window beside the person window naming the
// first new failed check of the person just stored. It fades in without taking the focus,
// then re-runs its check every second and closes itself once the data has been put right.
#include "model/GEDCOMclasses.h"

#include "app/WindowBase.h"

#include <QWidget>

class QPushButton;
class QTimer;
class THelpPanel;

class TTaskAdvisorForm final : public QWidget, public IProgramWindow {
  Q_OBJECT
 public:
  TTaskAdvisorForm(const TTask& task, QWidget* parent);
  ~TTaskAdvisorForm() override;

  void Timer1Timer();
  void HelpPanel1Hyperlink(const QString& target);
  // Whether the fade is still running (the opacity below 1).
  bool Blending() const { return blending_; }
  int BlendValue() const { return blendValue_; }
  QTimer* Timer() const { return Timer1; }
  THelpPanel* HelpPanel() const { return HelpPanel1; }
  const TRecordWithGUID* Record() const { return record_; }

  // IProgramWindow
  void IndividualDeleted(TIndividual* individual) override;
  void RecordDeleted(TRecord* record) override;
  const void* ShownRecord() const override { return record_; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  THelpPanel* HelpPanel1;
  QPushButton* OKbutton;
  QTimer* Timer1;
  std::uint32_t checkNumber_;
  TRecordWithGUID* record_;
  bool blending_ = true;
  int blendValue_ = 0;
};

bool IsTaskAdvisorOpen();
// Shows the pop-up at a place of the screen, giving the focus back to the window that had it.
TTaskAdvisorForm* ShowTaskAdvisor(const TTask& task, int left, int top);
// Shows the pop-up right of the person window, 120 pixels below its top, or at the top left
// when it would not fit within the main window's width.
TTaskAdvisorForm* ShowTaskAdvisorFor(TTask* task, QWidget* personWindow);
