#pragma once
// The manuals and the manual chooser. Manuals are the files "zelm-*.pdf" of the user's data
// folder and of the program's folder; where both hold a file of the same name, the user's copy
// is the one used (downloads go to the user's folder, and a system installation's folder is
// read-only). Help > Manual opens the manual of the interface language, else the only manual
// there is, else lets the user choose one in THelpSelectFileForm; with no manual at all it
// asks whether to download one.
#include "app/WindowBase.h"
#include "model/AnsiString.h"

#include <QDialog>
#include <QString>

#include <filesystem>
#include <vector>

class QListWidget;
class QPushButton;
class QToolButton;

// The folders manuals are looked for in, the one that wins first.
struct TManualFolders {
  std::filesystem::path user;     // UserDataFolder()
  std::filesystem::path program;  // ProgramFolder()
};
TManualFolders DefaultManualFolders();

// The manual of a language and of this version: "zelm-" + language name + "-1-53.pdf"
// ("zelm-english-1-53.pdf"). Empty when the language name could not be part of a file name
// (empty, or holding a path separator or a control character: a language file's text).
std::filesystem::path ManualFileName(AnsiView languageName);

// The manuals of both folders sorted by file name, each name once (the user's copy winning).
std::vector<std::filesystem::path> FindManuals(const TManualFolders& folders);
// What the chooser lists for a manual: its file name without the "zelm-" prefix and without
// its extension.
QString ManualDisplayName(const std::filesystem::path& manual);

// What Help > Manual does.
struct TManualChoice {
  enum Kind { Open, Choose, Download } kind = Download;
  std::filesystem::path manual;  // Open: the manual to open
};
TManualChoice ChooseManual(AnsiView languageName, const TManualFolders& folders);

// The manual chooser: the manuals listed by their display names, sorted, the first selected.
class THelpSelectFileForm final : public QDialog, public IProgramWindow {
  Q_OBJECT
 public:
  explicit THelpSelectFileForm(QWidget* parent = nullptr, TManualFolders folders = DefaultManualFolders());
  ~THelpSelectFileForm() override;

  QListWidget* FileList = nullptr;
  QToolButton* AddHelp = nullptr;
  QToolButton* DeleteHelp = nullptr;
  QPushButton* Button1 = nullptr;  // OK
  QPushButton* Button2 = nullptr;  // Cancel

  // The manual chosen (empty: none). The caller reads it after the modal showing.
  std::filesystem::path FileName;
  const std::vector<std::filesystem::path>& Manuals() const { return manuals_; }

  void FillFileList();
  void FileListClick();
  void FileListDblClick();
  void AddHelpClick();
  void DeleteHelpClick();
  void Button2Click();
  // Cancel, Escape and the window's frame: no manual is chosen.
  void reject() override;

 private:
  TManualFolders folders_;
  std::vector<std::filesystem::path> manuals_;
};
