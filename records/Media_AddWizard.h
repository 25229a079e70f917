#pragma once
// The add wizard: link a medium of the family tree, add files, or enter a web address (typed
// or taken from a favourites shortcut file).
#include "model/GEDCOMclasses.h"

#include <QDialog>
#include <QPointer>

#include <filesystem>
#include <functional>
#include <vector>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TKorpWizardLink;
class IScanner;
class QComboBox;
class QImage;
struct TScannerOptions;

// Makes the wizard's scanner (SANE in the program); tests replace it.
using TScannerFactory = std::function<IScanner*(QObject* parent)>;
TScannerFactory& WizardScannerFactory();

// The chooser of the files to add (several at once): the chosen files, none when cancelled.
// Tests replace it; the program's asks through a file dialog with the media filter.
using TMediaFilesChooser = std::function<std::vector<std::filesystem::path>(QWidget* parent)>;
TMediaFilesChooser& MediaFilesChooser();

// The file route: one file opens a viewer on a temporary medium (kept only when confirmed),
// several become "@ADDED@" media at once. The viewer, or none.
QWidget* AddMediaFromFiles(TRecordWithMMandNotes* record);

class TMediaAddWizardForm final : public QDialog {
  Q_OBJECT

 public:
  explicit TMediaAddWizardForm(TRecordWithMMandNotes* record, QWidget* parent = nullptr);
  ~TMediaAddWizardForm() override;
  void done(int result) override;

  // The viewer the wizard opened, or none.
  QWidget* Viewer() const { return viewer_.data(); }

  void StartLinkOnlyClick();
  void ListMediaClick();
  void LinkDoneClick();
  void AddFromFileClick();
  void AddFromUrlClick();
  void TreeView1Expanding(QTreeWidgetItem* item);
  void TreeView1Change();
  void Edit1Change();
  void UrlDoneClick();
  void LinkBackClick();
  void AddFromTwainClick();
  void Button1Click();
  void TwainNextClick();
  void Button2Click();
  void TwainNext2Click();

  // The favourites folder the web page shows (default: "Favorites" in the home folder).
  static std::filesystem::path& FavoritesFolder();

  QStackedWidget* Pages = nullptr;
  QWidget* PanelStart = nullptr;
  QWidget* PanelLinkOnly = nullptr;
  QWidget* PanelHTTPlink = nullptr;
  QWidget* PanelTwainSource = nullptr;
  QWidget* PanelTwainFolder = nullptr;
  QListWidget* ListTwainSources = nullptr;
  QLabel* NoTwain2 = nullptr;
  QPushButton* Button1 = nullptr;
  QLineEdit* EditTwainTitle = nullptr;
  QComboBox* EditTwainFolder = nullptr;
  QPushButton* Button2 = nullptr;
  QPushButton* TwainNext = nullptr;
  QPushButton* TwainNext2 = nullptr;
  TKorpWizardLink* StartLinkOnly = nullptr;
  TKorpWizardLink* AddFromFile = nullptr;
  TKorpWizardLink* AddFromTwain = nullptr;
  TKorpWizardLink* AddFromURL = nullptr;
  QListWidget* ListMedia = nullptr;
  QTreeWidget* TreeView1 = nullptr;
  QLineEdit* Edit1 = nullptr;
  QLineEdit* Edit2 = nullptr;
  QPushButton* LinkBack = nullptr;
  QPushButton* Cancel = nullptr;
  QPushButton* LinkDone = nullptr;
  QPushButton* URLdone = nullptr;

 private:
  void FormCreate();
  void ShowPage(QWidget* page);
  void FillFolder(QTreeWidgetItem* parent, const std::filesystem::path& folder);
  void CreateScannerPages();
  void DevicesListed();
  void DeviceOpened(bool opened, const QString& error, const TScannerOptions& options);
  void ImageAcquired(const QImage& page, bool singlePageScan);
  void BackToStart();

  TRecordWithMMandNotes* record_;
  QPointer<QWidget> viewer_;
  IScanner* scanner_ = nullptr;
  int pageCount_ = 0;
  QString scanTitle_;
  QString scanFolder_;
  TMultimedia* lastScanned_ = nullptr;
};
