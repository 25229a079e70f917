#pragma once
// The media check: whether the file of every medium exists, the size of those found, and the
// repair of the missing ones by hand or by removing them.
#include "model/GEDCOMclasses.h"
#include "records/MediaCheck_Scan.h"

#include <QDialog>
#include <QPointer>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QToolButton;
class TCheckThread;
class TKorpWizardLink;
class TScanThread;

class TMediaCheckForm final : public QDialog {
  Q_OBJECT

 public:
  explicit TMediaCheckForm(QWidget* parent = nullptr);
  ~TMediaCheckForm() override;

  void StartCheckBtnClick();
  void StartCheck();
  void CheckDone(const TCheckResult& result);
  void KorpWizardLink1Click();  // remove the missing media
  void KorpWizardLink2Click();  // automatic search: the drive list
  void RunAutoScanClick();
  void StartScanDrives();
  void DriveListChange();
  void FoldernameChange();
  void SpeedButton1Click();
  void LinkBackClick();
  bool Scanning() const;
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
  QWidget* PanelAutoSeek = nullptr;
  QRadioButton* DriveScan = nullptr;
  QListWidget* DriveList = nullptr;
  QRadioButton* FolderScan = nullptr;
  QLineEdit* Foldername = nullptr;
  QToolButton* SpeedButton1 = nullptr;
  QLabel* Label9 = nullptr;  // the search's status
  QPushButton* LinkBack = nullptr;
  QPushButton* Cancel = nullptr;
  QPushButton* AllDone = nullptr;
  QPushButton* RunAutoScan = nullptr;

  // Where the drive list comes from (the mounted volumes); tests set their own.
  static std::function<std::vector<TVolume>()>& VolumeLister();
  // How the search lists a folder (the file system); tests set their own.
  static TFolderLister& ScanFolderLister();

 protected:
  void done(int result) override;

 private:
  void FormCreate();
  void ShowMissing();
  void StopWorker();
  void ApplyFound(const TFoundMedium& found);

  QPointer<TCheckThread> checker_;
  QPointer<TScanThread> scanner_;
  std::uint64_t totalSize_ = 0;
};
