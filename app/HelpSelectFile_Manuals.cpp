// Finding the manuals, and the main window's Manual command.
#include "app/HelpSelectFile.h"

#include "app/Main.h"
#include "app/SetupForm.h"
#include "app/ShellOpen.h"
#include "gedcom/UserFolders.h"
#include "model/Language.h"
#include "model/ShellServices.h"
#include "model/Windows1252.h"

#include <QAction>
#include <QApplication>

#include <algorithm>
#include <map>
#include <system_error>

namespace {

constexpr char ManualPrefix[] = "zelm-";
constexpr char ManualExtension[] = ".pdf";

// Folds just A to Z, by adding 32 ('K', 75, becomes 'k', 107). Other bytes, such as those of UTF-8
// letters, must match exactly, and the result does not depend on the locale.
bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : static_cast<char>(c); };
    if (lower(static_cast<unsigned char>(a[i])) != lower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

// "zelm-*.pdf", the letters of prefix and extension in either case.
bool IsManualName(const std::string& name) {
  // sizeof counts the closing zero of the array, so 1 is taken off: the prefix has 5 characters
  // and the extension 4.
  const std::size_t prefix = sizeof(ManualPrefix) - 1;
  const std::size_t extension = sizeof(ManualExtension) - 1;
  // The length test keeps prefix and extension from overlapping and the second substr from
  // wrapping below zero. The shortest name that passes is "zelm-.pdf" with 9 characters.
  return name.size() >= prefix + extension &&
         EqualsIgnoringAsciiCase(std::string_view(name).substr(0, prefix), ManualPrefix) &&
         EqualsIgnoringAsciiCase(std::string_view(name).substr(name.size() - extension), ManualExtension);
}

// The manual files of a folder by file name; a missing folder has none.
void AddManualsOf(const std::filesystem::path& folder, std::map<std::string, std::filesystem::path>& found) {
  if (folder.empty()) return;
  std::error_code error;
  std::filesystem::directory_iterator it(folder, error), end;
  // A folder that cannot be opened sets the error, and the loop does not start. An error while
  // moving on ends the scan but keeps what was found so far.
  for (; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (!IsManualName(name)) continue;
    // Has an error code of its own, so that one file whose type cannot be read is skipped without
    // ending the loop.
    std::error_code kindError;
    if (!it->is_regular_file(kindError)) continue;
    found.emplace(name, it->path());  // the folder read first keeps its copy
  }
}

bool Exists(const std::filesystem::path& file) {
  std::error_code error;
  return std::filesystem::is_regular_file(file, error);
}

}  // namespace

TManualFolders DefaultManualFolders() { return {UserDataFolder(), ProgramFolder()}; }

std::filesystem::path ManualFileName(AnsiView languageName) {
  if (languageName.empty() || languageName == "." || languageName == "..") return {};
  // The byte is taken as unsigned because a signed char would make letters from 0x80 up negative,
  // and the test for less than 0x20 would then refuse them.
  for (unsigned char c : languageName) {
    if (c < 0x20 || c == 0x7F || c == '/' || c == '\\') return {};
  }
  // The language name arrives in Windows-1252, while the file name is built from UTF-8.
  return std::filesystem::path(std::string(ManualPrefix) + Windows1252::ToUtf8(languageName) + "-1-53" + ManualExtension);
}

std::vector<std::filesystem::path> FindManuals(const TManualFolders& folders) {
  // The map sorts by the bytes of the name, capitals before small letters. Names that differ just
  // in case are two keys and are both listed.
  std::map<std::string, std::filesystem::path> found;
  // The user's folder has to be read first, as AddManualsOf does not replace a name it already
  // has.
  AddManualsOf(folders.user, found);
  AddManualsOf(folders.program, found);
  std::vector<std::filesystem::path> manuals;
  manuals.reserve(found.size());
  for (auto& [name, path] : found) manuals.push_back(path);
  return manuals;
}

QString ManualDisplayName(const std::filesystem::path& manual) {
  QString name = QString::fromStdString(manual.filename().string());
  if (name.startsWith(QLatin1String(ManualPrefix), Qt::CaseInsensitive)) name.remove(0, sizeof(ManualPrefix) - 1);
  // Cuts at the last dot, so "zelm-english-1-53.pdf" is shown as "english-1-53".
  const int dot = static_cast<int>(name.lastIndexOf(QLatin1Char('.')));
  if (dot >= 0) name.truncate(dot);
  return name;
}

TManualChoice ChooseManual(AnsiView languageName, const TManualFolders& folders) {
  const std::filesystem::path own = ManualFileName(languageName);
  if (!own.empty()) {
    // Asks for the exact file name in the user's folder first, then in the program's, which is the
    // same precedence as in FindManuals.
    for (const std::filesystem::path& folder : {folders.user, folders.program}) {
      if (!folder.empty() && Exists(folder / own)) return {TManualChoice::Open, folder / own};
    }
  }
  // Reached when the language name is unusable or its manual is in neither folder. With an English
  // interface and "zelm-dutch-1-53.pdf" as the sole manual, that one is opened without asking; two
  // others would lead to the chooser.
  const std::vector<std::filesystem::path> manuals = FindManuals(folders);
  if (manuals.size() == 1) return {TManualChoice::Open, manuals.front()};
  if (manuals.empty()) return {TManualChoice::Download, {}};
  return {TManualChoice::Choose, {}};
}

// ---------------------------------------------------------------------------------------
// Help > Manual

void TMainForm::HelpContentsExecute() {
  // The same folders go to ChooseManual and to the chooser, so both judge by the same places.
  const TManualFolders folders = DefaultManualFolders();
  const TManualChoice choice = ChooseManual(LanguageState().languageName, folders);
  switch (choice.kind) {
    case TManualChoice::Open:
      OpenLocalFile(choice.manual);
      return;
    case TManualChoice::Choose: {
      THelpSelectFileForm chooser(this, folders);
      chooser.exec();
      // An empty name means that the chooser was cancelled or had nothing to select.
      if (!chooser.FileName.empty()) OpenLocalFile(chooser.FileName);
      return;
    }
    case TManualChoice::Download: {
      const bool download = SetupForm() ? SetupForm()->QueryDownloadManual() : ConfirmAction(8540);
      if (!download) return;
      // Nothing happens when the action is missing or disabled, even after a yes.
      if (QAction* action = Action(QStringLiteral("HelpDownload")); action && action->isEnabled()) action->trigger();
      return;
    }
  }
}
