#pragma once
// Installing the program for the user and removing it again. A standard installation copies
// the program and its companion files into a folder of the user's; both it and a network
// installation (the program stays where it is) add a menu entry that opens family files, a
// desktop launcher and the program's icons, and keep an installation record of everything
// they made, which the uninstall removes again. Nothing is installed for other users.
#include "app/DesktopIntegration.h"
#include "app/Install_Plan.h"

#include <QDialog>
#include <QString>

#include <filesystem>
#include <functional>
#include <vector>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QToolButton;
class TGlyphButton;
class TKorpWizardLink;

// What the installation does to the system; the defaults are the real ones, tests replace
// members (see InstallServices()).
struct TInstallServices {
  // The program that is installed; empty: the running one ($APPIMAGE when it runs as one).
  std::filesystem::path programPath;
  // Copies a file into place (a temporary file in the target's folder, the source's
  // permissions, a rename); false when that failed.
  std::function<bool(const std::filesystem::path& source, const std::filesystem::path& target)> copyFile;
  // Whether the installation record can be written (the "administrator rights").
  std::function<bool()> recordWritable;
  // Starts a program detached in a working folder without arguments; false when it failed.
  std::function<bool(const QString& program, const QString& workingFolder)> startProgram;
  // Shows a message of the installation (a failed copy) with its caption.
  std::function<void(const QString& text, const QString& caption)> report;
};
TInstallServices& InstallServices();

// The real copy: through a temporary file beside the target, renamed into place with the
// source's permissions (a running older copy keeps its file). A source and target that are
// the same file succeed without copying.
bool CopyInstallFile(const std::filesystem::path& source, const std::filesystem::path& target);

// The running program (or the one the services name).
std::filesystem::path InstalledProgramSource();
// The desktop folders of the user from the environment ($XDG_DATA_HOME, the XDG desktop folder).
TDesktopFolders UserDesktopFolders();
// $HOME/.local/lib/Zelm.
std::filesystem::path DefaultInstallFolder();
// Whether the installation record can be written: its folder, or the nearest one of its parents
// that exists, is writable for us.
bool InstallationRecordWritable();

// The menu entry of an installation of the given type that starts `program`.
TDesktopEntry InstallationDesktopEntry(TInstallType type, const std::filesystem::path& program);
// The entry of the installation the record describes; nullopt without a record.
std::optional<TDesktopEntry> RecordedInstallationEntry();

// The program's icon as a PNG of `size` pixels and as an SVG.
QByteArray ProgramIconPng(int size);
QByteArray ProgramIconSvg();

struct TInstallResult {
  bool ok = true;                     // false when the record could not be written
  std::vector<QString> failedCopies;  // the sources that could not be copied
};
// The installation: for Standard the folder (with its parents) receives the program and its
// companion files; then the menu entry, the launcher, the icons, the desktop database and the
// record with the language's settings word. A failed copy is reported ("Cannot copy file ")
// and the next file follows.
TInstallResult InstallFiles(const std::filesystem::path& folder, TInstallType type, AnsiView languageWord);
// The silent installation of the command line ("Standard"/"Network", language, folder).
void InstallFilesSilently(AnsiView type, AnsiView languageWord, AnsiView folder);

// Removes what the recorded installation wrote, the record and the per-user settings file,
// then switches the hands-off mode on. False when there was no record.
bool UninstallFiles();

class TInstallForm final : public QDialog {
  Q_OBJECT
 public:
  // `uninstall`: the uninstall page instead of the language page.
  explicit TInstallForm(QWidget* parent, bool uninstall = false);

  // Whether the program goes on running after the wizard (hands off, or "Run Zelm! now" after
  // a network installation).
  bool GoOn() const { return goOn_; }
  int Page() const { return page_; }
  void ShowPage(int page);

  // The pages and controls, for tests.
  QStackedWidget* Pages = nullptr;
  QWidget *Page1 = nullptr, *Page2 = nullptr, *Page3 = nullptr, *Page9 = nullptr, *Page4 = nullptr,
          *Page10 = nullptr;
  QLabel* LabelTitle = nullptr;
  QLabel* LabelVersion = nullptr;
  QListWidget* LangCombo = nullptr;
  QPushButton* Continue = nullptr;
  QPushButton* Cancel = nullptr;
  TGlyphButton* LinkBack = nullptr;
  TKorpWizardLink *LinkStandard = nullptr, *LinkNetwork = nullptr, *LinkHandsoff = nullptr;
  QLabel* LabelNeedAdministratorRights = nullptr;
  QLineEdit* EditInstallTo = nullptr;
  QToolButton* ButtonSelectDirectory = nullptr;
  TKorpWizardLink* InstallLink = nullptr;
  TKorpWizardLink* DoneAndStart = nullptr;
  TKorpWizardLink* UninstallButton = nullptr;
  QRadioButton *RadioStandardInstall = nullptr, *RadioNetInstall = nullptr, *RadioHandsOff = nullptr;

  // The choices, as their links do them.
  void ChooseLanguage(int row);
  void ContinueClick();
  void StandardClick();
  void NetworkClick();
  void HandsOffClick();
  void InstallClick();
  void RunNowClick();
  void UninstallClick();
  void BackClick();

 private:
  void FillLanguages();
  void UpdatePage();
  void Translate();

  int page_ = 1;
  bool rights_ = true;
  bool goOn_ = false;
  std::filesystem::path installFolder_;
};

// The installer window, modal; false when this copy is not to go on (it then runs in the
// hands-off mode).
bool RunInstallForm(bool uninstall);
