#pragma once
// The media check: whether the file of every medium exists, the size of those found, and the
// repair of the missing ones by hand or by removing them.
#include "model/GEDCOMclasses.h"

#include <QDialog>
#include <QPointer>

#include <cstdint>

class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class TCheckThread;
class TKorpWizardLink;
struct TCheckResult;

class TMediaCheckForm final : public QDialog {
  Q_OBJECT

 public:
  explicit TMediaCheckForm(QWidget* parent = nullptr);
  ~TMediaCheckForm() override;

  void StartCheckBtnClick();
  void StartCheck();
  void CheckDone(const TCheckResult& result);
  void KorpWizardLink1Click();  // remove the missing media
  void KorpWizardLink3Click();  // manual search
  void ListBox1Click();
  void LocateFileButtonClick();
  bool Checking() const;
  std::uint64_t TotalSize() const { return totalSize_; }

  QStackedWidget* Pages = nullptr;
  QWidget* PanelScan = nullptr;
  QWidget* PanelAllOK = nullptr;
  QWidget* PanelMultiFaults = nullptr;
  QWidget* PanelManualSeek = nullptr;
  QPushButton* StartCheckBtn = nullptr;
  QProgressBar* ProgressBar1 = nullptr;
  QLabel* Label1 = nullptr;
  QLabel* LabelTotalSize = nullptr;
  QLabel* LabelMultipleFaults = nullptr;
  TKorpWizardLink* KorpWizardLink1 = nullptr;
  TKorpWizardLink* KorpWizardLink2 = nullptr;
  TKorpWizardLink* KorpWizardLink3 = nullptr;
  QListWidget* ListBox1 = nullptr;
  QLabel* Label8 = nullptr;
  QPushButton* LocateFileButton = nullptr;
  QPushButton* LinkBack = nullptr;
  QPushButton* Cancel = nullptr;
  QPushButton* AllDone = nullptr;

 protected:
  void done(int result) override;

 private:
  void FormCreate();
  void ShowMissing();
  void StopWorker();

  QPointer<TCheckThread> checker_;
  std::uint64_t totalSize_ = 0;
};
