#pragma once
// The export wizard: a part of the family file exported as a new GEDCOM file, to a file the
// user names or as the attachment of a new e-mail. The user chooses the way, the persons and
// the privacy and content options; the persons become the tree's export marks and the options
// the arguments of the export marking and of the GEDCOM writer.
#include "app/ExportWizard_Logic.h"

#include <QDialog>
#include <QString>

#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QStackedWidget;
class QTimer;
class QToolButton;
class TGlyphButton;
class TKorpWizardLink;
class TMountChangeNotice;
struct TVolume;

// How the mail program is started: the program and its arguments, answering its exit status
// (nullopt when it could not be started or did not end in time).
using TMailStarter = std::function<std::optional<int>(const QString& program, const QStringList& arguments)>;

// A fresh folder of mode 0700 in the system's temporary folder and the export's name in it,
// "send.ged". Raises std::system_error when the folder cannot be made.
std::filesystem::path GetExportTempFileName();
// Hands the file to the mail program (xdg-email --attach); false, with a warning naming the
// file, when there is none or it failed.
bool SendFileByMail(const std::filesystem::path& file, const TMailStarter& starter = {});
// No CD recording on this system: always empty.
std::filesystem::path GetCDBurnFolder();
// U3 drives do not exist on this system: nothing is loaded.
void LoadU3Api();

class TExportWizardForm final : public QDialog {
  Q_OBJECT
 public:
  enum TExportWay { WayFile = 0, WayMail = 1, WayToGo = 2 };
  struct TOptionGroup;

  TExportWizardForm(QWidget* parent, TFamTree& tree, std::filesystem::path familyFile);
  ~TExportWizardForm() override;

  void ShowPeoplePage();
  void ShowOptionsPage();
  // Writes the marked part under the options; false (with a message) when it is not written.
  bool ExportGEDCOM(const std::filesystem::path& fileName);

  // The drive page: the mounted volumes a portable copy can go to, listed again on every
  // mount change.
  void ScanDrives();
  // The portable copy into root/subfolder, its progress lines in CopyList; false when an error
  // ended it (its last line then says why).
  bool CopyToGo(const std::filesystem::path& root, const std::string& subfolder);

  // Replaceable for tests.
  TMailStarter mailStarter;
  std::function<std::vector<TVolume>()> volumeSource;  // empty: MountedVolumes()
  std::function<bool(const std::filesystem::path& source, const std::filesystem::path& target)> toGoCopier;

  // The pages and controls, for tests.
  QStackedWidget* Pages = nullptr;
  QWidget *PanelStart = nullptr, *PanelPeople = nullptr, *PanelPeopleExtended = nullptr, *PanelOptions = nullptr,
          *PanelEMail = nullptr, *PanelProgress = nullptr;
  QLabel* Label2 = nullptr;
  TGlyphButton* LinkBack = nullptr;
  QPushButton *Next = nullptr, *Done = nullptr, *Cancel = nullptr;
  TKorpWizardLink *GEDCOMexport = nullptr, *EMailExport = nullptr, *DiskExport = nullptr;
  TKorpWizardLink *SelectIndisAll = nullptr, *SelectIndisDescendents = nullptr, *SelectIndisRelatives = nullptr,
                  *SelectIndisAncestors = nullptr, *SelectindisExtended = nullptr;
  QListWidget* IndiList = nullptr;
  QToolButton *SpeedButton2 = nullptr, *SpeedButton3 = nullptr;
  QListWidget* EMailList = nullptr;
  QListWidget* CopyList = nullptr;
  QWidget* PanelDisk = nullptr;
  QListWidget* DriveList = nullptr;
  QPushButton* Button1 = nullptr;
  TMountChangeNotice* MountNotice = nullptr;
  QScrollArea* OptionsScroll = nullptr;
  std::vector<TOptionGroup*> groups;

  const TExportChoices& Choices() const { return choices_; }
  int ExportWay() const { return way_; }
  // The radio button of a group (0 living, 1 confidential, 2 notes, 3 sources, 4 media).
  QRadioButton* OptionButton(int group, int index) const;
  // Opens or closes a group's radio panel, animated.
  void ToggleGroup(int group);
  void Morph(QWidget* panel, int targetHeight);
  // Takes the running animation to its end at once.
  void FinishMorph();

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void ChooseWay(int way);
  void ChoosePeople(int kind);
  void GoBack();
  void SetBackEnabled(bool enabled);
  void GoNext();
  void FillIndiList();
  void AddPersons();
  void RemovePersons();
  void UpdateGroupLabels();
  void MorphStep();
  void LayOutGroups();
  void ExportForMail();
  void BuildDiskPage();
  void CopyToSelectedDrive();

  TFamTree& tree_;
  std::filesystem::path familyFile_;
  TExportChoices choices_;
  int way_ = WayFile;
  QTimer* morphTimer_ = nullptr;
  QWidget* morphPanel_ = nullptr;
  std::vector<int> morphHeights_;
  std::size_t morphStep_ = 0;
};

// The Export command: the wizard over the main window for its tree and family file, modal.
void RunExportWizard();
