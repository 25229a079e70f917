#pragma once
// The installation below its window: what a per-user installation copies and writes, the
// record it keeps of that, and what the uninstall removes again.
#include "model/AnsiString.h"

#include <filesystem>
#include <optional>
#include <vector>

enum class TInstallType { Standard, Network };
// "Standard" / "Network"; anything else reads as Network (nothing was copied then).
AnsiString InstallTypeWord(TInstallType type);
TInstallType InstallTypeOfWord(AnsiView word);

// The folders the desktop integration writes into.
struct TDesktopFolders {
  std::filesystem::path applications;  // $XDG_DATA_HOME/applications
  std::filesystem::path icons;         // $XDG_DATA_HOME/icons/hicolor
  std::filesystem::path desktop;       // the user's desktop folder; empty when there is none
};

struct TInstallCopy {
  std::filesystem::path source;
  std::filesystem::path target;
};

struct TInstallPlan {
  TInstallType type = TInstallType::Standard;
  std::filesystem::path folder;         // the install folder (the program's own for Network)
  std::filesystem::path program;        // the program the menu entry starts
  std::vector<TInstallCopy> copies;     // Standard only
  std::filesystem::path menuEntry;      // korp-zelm.desktop in the applications folder
  std::filesystem::path launcher;       // its copy on the desktop; empty without a desktop folder
  std::vector<std::filesystem::path> icons;  // the icon at each size and the scalable one
};

// The pixel sizes of the installed icon.
inline constexpr int InstallIconSizes[] = {16, 32, 48, 64, 128};

// The plan: for Standard the running program under its own file name and every "*.lng" file
// (any case), "zelm-*.pdf" and "zelm-*.so" of the program's folder, each into the install folder
// (a source that is the target itself is left out); for both types the menu entry, the launcher
// when a desktop folder exists that is not the home folder, and the icons.
TInstallPlan MakeInstallPlan(TInstallType type, const std::filesystem::path& installFolder,
                             const std::filesystem::path& runningProgram, const TDesktopFolders& folders,
                             const std::filesystem::path& homeFolder);

// What an installation wrote, kept in the installation record.
struct TInstallationRecord {
  AnsiString version = "1.53";
  std::filesystem::path installDir;
  TInstallType type = TInstallType::Standard;
  AnsiString language;  // the language's settings word
  std::vector<std::filesystem::path> created;  // every file and folder made, in the order made
};

// Writes the record (section "Zelm" with Version, InstallDir, InstallType and Language; section
// "Created" with one numbered line per file or folder); EInOutError when that fails.
void WriteInstallationRecord(const std::filesystem::path& path, const TInstallationRecord& record);
// Reads it back; nullopt when the file does not exist or cannot be read.
std::optional<TInstallationRecord> ReadInstallationRecord(const std::filesystem::path& path);

// What the uninstall removes: the record's files that lie in the install folder (Standard
// only), the applications folder, the icon folder or the desktop folder, and its folders in
// those places or made as their parents, deepest first, each to go only when it is empty by
// then (so an install folder holding files of the user's stays with them).
struct TUninstallPlan {
  std::vector<std::filesystem::path> files;
  std::vector<std::filesystem::path> foldersIfEmpty;
};
TUninstallPlan MakeUninstallPlan(const TInstallationRecord& record, const TDesktopFolders& folders);
// Carries the plan out; answers the paths that could not be removed (empty folders only count).
std::vector<std::filesystem::path> RunUninstallPlan(const TUninstallPlan& plan);

// The network description's folder: up to 40 characters as it stands, else its beginning, "..."
// and the last folder name, 40 characters in all.
AnsiString ShortenedFolderText(AnsiView folder, std::size_t limit = 40);
