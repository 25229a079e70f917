// The installation below its window.
#include "app/Install_Plan.h"

#include "gedcom/PluginLib.h"

#include "model/FileIO.h"
#include "model/IniFile.h"
#include "model/TextRoutines.h"

#include <algorithm>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// The size test comes first: with a text shorter than the ending, the unsigned subtraction would
// wrap and substr would throw.
bool InstallPlanEndsWithNoCase(AnsiView text, AnsiView end) {
  return text.size() >= end.size() && LowerCaseText(text.substr(text.size() - end.size())) == LowerCaseText(end);
}
bool StartsWith(AnsiView text, AnsiView start) { return text.substr(0, start.size()) == start; }

// Only the ".lng" ending ignores case: "German.LNG" is taken, "zelm-help.PDF" is not.
bool IsInstalledCompanion(const std::string& name) {
  return InstallPlanEndsWithNoCase(name, ".lng") || (StartsWith(name, "zelm-") && (name.ends_with(".pdf") || name.ends_with(".so")));
}

// Compares the files on disk, not the spelling of the paths. A target that does not exist yet is
// not the same file, so its copy stays in the plan.
bool InstallPlanSameFile(const fs::path& a, const fs::path& b) {
  std::error_code error;
  return fs::equivalent(a, b, error) && !error;
}

// Whether `path` is `folder` or lies inside it (as written, without following links).
bool LiesIn(const fs::path& path, const fs::path& folder) {
  // An empty folder would match at once below and so contain every path; TDesktopFolders::desktop
  // is empty when there is none.
  if (folder.empty()) return false;
  const fs::path p = path.lexically_normal();
  const fs::path f = folder.lexically_normal();
  // Compares whole path elements, so "/opt/zelm2" does not lie in "/opt/zelm". For the folder
  // "/opt/zelm/" and the path "/opt/zelm/a" the mismatch is at the folder's empty last element,
  // which still counts as inside.
  auto [folderEnd, pathAt] = std::mismatch(f.begin(), f.end(), p.begin(), p.end());
  // A trailing separator gives an empty last element.
  return folderEnd == f.end() || (std::next(folderEnd) == f.end() && folderEnd->empty());
}

constexpr const char* EntryName = "korp-zelm.desktop";

}  // namespace

AnsiString InstallTypeWord(TInstallType type) { return type == TInstallType::Standard ? "Standard" : "Network"; }

// A missing or damaged word reads as Network, which keeps MakeUninstallPlan from accepting a path
// merely because it lies in installDir.
TInstallType InstallTypeOfWord(AnsiView word) {
  return LowerCaseText(word) == "standard" ? TInstallType::Standard : TInstallType::Network;
}

// Only works out paths and looks at the disk; nothing is copied or created here.
TInstallPlan MakeInstallPlan(TInstallType type, const fs::path& installFolder, const fs::path& runningProgram,
                             const TDesktopFolders& folders, const fs::path& homeFolder) {
  TInstallPlan plan;
  plan.type = type;
  const fs::path programFolder = runningProgram.parent_path();
  // For Network installFolder is ignored: the menu entry starts the program where it already lies.
  plan.folder = type == TInstallType::Standard ? installFolder : programFolder;
  plan.program = type == TInstallType::Standard ? installFolder / runningProgram.filename() : runningProgram;
  if (type == TInstallType::Standard) {
    auto add = [&](const fs::path& source) {
      TInstallCopy copy{source, installFolder / source.filename()};
      if (!InstallPlanSameFile(copy.source, copy.target)) plan.copies.push_back(std::move(copy));
    };
    add(runningProgram);
    std::vector<fs::path> companions;
    std::error_code error;
    // A folder that cannot be listed ends the loop without an exception, and the companions found
    // so far are still planned.
    for (fs::directory_iterator it(programFolder, error), end; !error && it != end; it.increment(error)) {
      std::error_code typeError;
      if (!it->is_regular_file(typeError)) continue;
      const std::string name = it->path().filename().string();
      // The running program was added above; leaving it out here avoids a second copy if its own
      // name looks like a companion's.
      if (it->path().filename() != runningProgram.filename() && IsInstalledCompanion(name)) companions.push_back(it->path());
    }
    // Directory order is unspecified; sorting gives the same plan for the same files.
    std::sort(companions.begin(), companions.end());
    for (const fs::path& companion : companions) add(companion);
    // The libraries the program loads on first use go beside the installed program; a program
    // installed into its own folder finds them where they are.
    if (!InstallPlanSameFile(installFolder, programFolder))
      for (const fs::path& library : ProgramLibraryFiles(programFolder)) add(library);
  }
  plan.menuEntry = folders.applications / EntryName;
  std::error_code error;
  // With an empty homeFolder the comparison is skipped and an existing desktop folder is enough.
  // In the other cases plan.launcher stays empty.
  if (!folders.desktop.empty() && fs::is_directory(folders.desktop, error) &&
      !(homeFolder.empty() ? false : InstallPlanSameFile(folders.desktop, homeFolder)))
    plan.launcher = folders.desktop / EntryName;
  // Size 16 gives "16x16/apps/korp-zelm.png" below the icons folder.
  for (int size : InstallIconSizes) {
    const std::string name = std::to_string(size) + "x" + std::to_string(size);
    plan.icons.push_back(folders.icons / name / "apps" / "korp-zelm.png");
  }
  plan.icons.push_back(folders.icons / "scalable" / "apps" / "korp-zelm.svg");
  return plan;
}

void WriteInstallationRecord(const fs::path& path, const TInstallationRecord& record) {
  TIniFile ini;
  ini.WriteString("Zelm", "Version", record.version);
  ini.WriteString("Zelm", "InstallDir", PathToAnsi(record.installDir));
  ini.WriteString("Zelm", "InstallType", InstallTypeWord(record.type));
  ini.WriteString("Zelm", "Language", record.language);
  ini.WriteInteger("Created", "Count", static_cast<std::int32_t>(record.created.size()));
  // The keys start at 1, as ReadInstallationRecord expects: three paths give Count 3 and the keys
  // 1, 2 and 3.
  for (std::size_t i = 0; i < record.created.size(); ++i)
    ini.WriteString("Created", std::to_string(i + 1), PathToAnsi(record.created[i]));
  std::error_code error;
  // An error here is not reported by itself; the Save that follows is the step that fails.
  fs::create_directories(path.parent_path(), error);
  ini.Save(path);
}

std::optional<TInstallationRecord> ReadInstallationRecord(const fs::path& path) {
  std::error_code error;
  if (!fs::is_regular_file(path, error)) return std::nullopt;
  TIniFile ini;
  try {
    ini = TIniFile::Load(path);
  } catch (const std::exception&) {
    return std::nullopt;
  }
  TInstallationRecord record;
  // A missing key gives an empty version, not the default of TInstallationRecord.
  record.version = ini.ReadString("Zelm", "Version", "");
  record.installDir = AnsiToPath(ini.ReadString("Zelm", "InstallDir", ""));
  record.type = InstallTypeOfWord(ini.ReadString("Zelm", "InstallType", "Network"));
  record.language = ini.ReadString("Zelm", "Language", "");
  const int count = ini.ReadInteger("Created", "Count", 0);
  for (int i = 1; i <= count; ++i) {
    const AnsiString value = ini.ReadString("Created", std::to_string(i), "");
    // Gaps are tolerated: Count 3 without a key 2 gives two paths, still in the order made.
    if (!value.empty()) record.created.push_back(AnsiToPath(value));
  }
  return record;
}

// Being recorded is not enough for removal: each path must also pass one of the two location tests
// below and still exist.
TUninstallPlan MakeUninstallPlan(const TInstallationRecord& record, const TDesktopFolders& folders) {
  TUninstallPlan plan;
  auto ours = [&](const fs::path& path) {
    // A relative path would depend on the current folder, so it is never accepted.
    if (!path.is_absolute()) return false;
    return (record.type == TInstallType::Standard && LiesIn(path, record.installDir)) ||
           LiesIn(path, folders.applications) || LiesIn(path, folders.icons) || LiesIn(path, folders.desktop);
  };
  // The parents that were made for those folders go as well when empty.
  auto parentOfOurs = [&](const fs::path& path) {
    if (!path.is_absolute()) return false;
    // Here the test is turned round: the path must contain one of our folders. With icons at
    // "/home/u/.local/share/icons/hicolor", a recorded "/home/u/.local/share/icons" passes. The
    // desktop folder is not in the list, so its parents do not qualify through it.
    for (const fs::path* folder : {&record.installDir, &folders.applications, &folders.icons})
      if (LiesIn(*folder, path) && !(record.type != TInstallType::Standard && folder == &record.installDir)) return true;
    return false;
  };
  for (const fs::path& path : record.created) {
    std::error_code statusError;
    // symlink_status does not follow links, so a link to a folder counts as a file: the link is
    // removed, not what it points to.
    const bool folder = fs::is_directory(fs::symlink_status(path, statusError));
    if (!ours(path) && !(folder && parentOfOurs(path))) continue;
    std::error_code error;
    const auto status = fs::symlink_status(path, error);
    // What is already gone is left out of the plan.
    if (error || !fs::exists(status)) continue;
    if (fs::is_directory(status)) {
      if (fs::is_symlink(status)) continue;
      plan.foldersIfEmpty.push_back(path);
    } else {
      plan.files.push_back(path);
    }
  }
  // Deepest first, so a folder's sub-folders go before it.
  std::stable_sort(plan.foldersIfEmpty.begin(), plan.foldersIfEmpty.end(), [](const fs::path& a, const fs::path& b) {
    // More path elements means deeper: "/home/u/a/b" has five and goes before "/home/u/a" with
    // four. Folders of equal depth keep the record's order.
    return std::distance(a.begin(), a.end()) > std::distance(b.begin(), b.end());
  });
  return plan;
}

std::vector<fs::path> RunUninstallPlan(const TUninstallPlan& plan) {
  std::vector<fs::path> failed;
  // Files go first, as a folder can only be empty once they are gone. Removing a file that has
  // vanished meanwhile is no error and is not reported.
  for (const fs::path& file : plan.files) {
    std::error_code error;
    fs::remove(file, error);
    if (error) failed.push_back(file);
  }
  for (const fs::path& folder : plan.foldersIfEmpty) {
    std::error_code error;
    // Tested at this moment and not in the plan, because removing a deeper folder may just have
    // emptied this one. A folder that cannot be examined is skipped too, without being reported.
    if (!fs::is_empty(folder, error) || error) continue;  // it keeps what is not ours
    fs::remove(folder, error);
    if (error) failed.push_back(folder);
  }
  return failed;
}

AnsiString ShortenedFolderText(AnsiView folder, std::size_t limit) {
  if (folder.size() <= limit) return AnsiString(folder);
  // Trailing separators are dropped for the search, or the last name would be the separator alone.
  AnsiView trimmed = folder;
  while (trimmed.size() > 1 && (trimmed.back() == '/' || trimmed.back() == '\\')) trimmed.remove_suffix(1);
  const std::size_t slash = trimmed.find_last_of("/\\");
  const AnsiView last = slash == AnsiView::npos ? trimmed : trimmed.substr(slash);  // with its separator
  // The last name alone fills the limit, so only its end is kept: "/a/longfoldername" with limit
  // 10 gives "...dername".
  if (last.size() + 3 >= limit) return "..." + AnsiString(trimmed.substr(trimmed.size() - (limit - 3)));
  // The beginning gets what the dots and the last name leave. With limit 20,
  // "/home/user/projects/zelm" keeps 20 - 3 - 5 = 12 characters and becomes
  // "/home/user/p.../zelm".
  return AnsiString(folder.substr(0, limit - 3 - last.size())) + "..." + AnsiString(last);
}
