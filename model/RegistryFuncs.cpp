/*
 * Finds the ini files that hold the settings, keeps each one parsed between calls, and reads and
 * writes single values, paths and whole sections in them. The free functions work on the current
 * backend and choose one of its files, the portable one whenever it exists. Reads look into a
 * shared parsed copy, while writes change a copy of their own and hand it back to Save as a whole.
 * The file backend compares a stamp of the file with the one kept beside the parsed copy to decide
 * whether to parse again. A mutex guards that cache, but the pointer to the current backend is a
 * plain global, so it has to be set before other threads use the store.
 */
#include "model/RegistryFuncs.h"

#include "model/FileIO.h"
#include "model/TextRoutines.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <string>
#include <system_error>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// These names stand in for an empty section argument, so a setting without a section still lands
// in a named section of the ini file.
constexpr AnsiView ProductSection = "Zelm";
constexpr AnsiView EarlierProductSection = "Pellimorant";

// The line is put together first and goes out in one call, so that messages from several threads
// do not mix within a line.
void LogSettingsProblem(const std::string& message) {
  std::string line = "zelm: settings: " + message + "\n";
  std::fputs(line.c_str(), stderr);
}

// The portable file and the installation record count as the product's own and use its section
// too.
AnsiView OwnSection(TSettingsFile file) {
  return file == TSettingsFile::EarlierUser || file == TSettingsFile::EarlierMachine ? EarlierProductSection
                                                                                   : ProductSection;
}

std::filesystem::path FromEnvironment(const char* name) {
  const char* value = std::getenv(name);
  if (!value || !*value) return {};
  std::filesystem::path path(value);
  // A relative value counts as unset: "config" gives an empty path, and the caller goes on to its
  // default.
  return path.is_absolute() ? path : std::filesystem::path();
}

// HOME wins over the user database, so a process started with another HOME keeps its settings
// there.
std::filesystem::path HomeFolder() {
  std::filesystem::path home = FromEnvironment("HOME");
  if (!home.empty()) return home;
  struct passwd entry {};
  struct passwd* found = nullptr;
  char buffer[4096];
  // A result of 0 with a null `found` means that the user has no entry, so both are checked. The
  // folder name points into `buffer`; the path copies it before the buffer goes.
  if (::getpwuid_r(::getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found && found->pw_dir) {
    return std::filesystem::path(found->pw_dir);
  }
  return {};
}

std::filesystem::path RunningProgramPath() {
  std::error_code error;
  std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
  // An empty path is a valid answer: the backend then has no portable file and takes "/" as its
  // mount point.
  return error ? std::filesystem::path() : path;
}

// What identifies one state of a file on disk.
struct FileStamp {
  dev_t device = 0;
  // A file replaced through a rename normally gets another inode, so the replacement shows even
  // when size and time are the same.
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{};
  // The status change time also moves when a program sets the modification time back, which
  // `modified` alone would not show.
  timespec changed{};

  bool operator==(const FileStamp& other) const {
    auto same = [](const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; };
    return device == other.device && inode == other.inode && size == other.size && same(modified, other.modified) &&
           same(changed, other.changed);
  }
};

// The stamp of a regular file; nullopt when there is none at the path.
std::optional<FileStamp> StampOf(const std::filesystem::path& path) {
  struct stat info {};
  // stat follows symbolic links, so a link to a regular file counts, with the stamp of its target.
  if (path.empty() || ::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  FileStamp stamp;
  stamp.device = info.st_dev;
  stamp.inode = info.st_ino;
  stamp.size = info.st_size;
  stamp.modified = info.st_mtim;
  stamp.changed = info.st_ctim;
  return stamp;
}

// A file whose last change is this recent may change again without a new time (file systems
// keep times in ticks, FAT in two seconds), so its parsed copy is not trusted yet.
constexpr std::time_t QuietSeconds = 3;

bool IsQuiet(const FileStamp& stamp) {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  // The later of the two times counts. With a change at second 100, the file is not yet quiet at
  // 103 (3 is not more than 3) and is quiet at 104. A time in the future gives a negative
  // difference, so such a file is parsed on every read.
  std::time_t latest = std::max(stamp.modified.tv_sec, stamp.changed.tv_sec);
  return now.tv_sec - latest > QuietSeconds;
}

// The backend in use, null until the first call needs one. It differs from `installedBackend`,
// which only owns, while a ScopedSettingsBackend lives.
ISettingsBackend* currentBackend = nullptr;
std::unique_ptr<ISettingsBackend> installedBackend;

}  // namespace

TSettingsLocations TSettingsLocations::FromEnvironment(const std::filesystem::path& programPath) {
  TSettingsLocations locations;
  // The leading :: picks the helper above; without it the name would mean this member function.
  locations.userFolder = ::FromEnvironment("XDG_CONFIG_HOME");
  if (locations.userFolder.empty()) {
    std::filesystem::path home = HomeFolder();
    if (!home.empty()) locations.userFolder = home / ".config";
  }
  if (const char* dirs = std::getenv("XDG_CONFIG_DIRS")) {
    std::string list(dirs);
    // Only the first folder of the list is looked at: "/a:/b" gives "/a". Without a colon `end` is
    // npos and substr takes the whole text. A relative first entry leads to the default below.
    std::size_t end = list.find(':');
    std::filesystem::path first(list.substr(0, end));
    if (first.is_absolute()) locations.machineFolder = first;
  }
  if (locations.machineFolder.empty()) locations.machineFolder = "/etc/xdg";
  locations.programPath = programPath;
  return locations;
}

std::filesystem::path MountPointOf(const std::filesystem::path& path) {
  std::error_code error;
  // Links are resolved first, so that the answer is the volume where the path really lies, not the
  // one that holds the link. Parts that do not exist yet are allowed.
  std::filesystem::path current = std::filesystem::weakly_canonical(path, error);
  if (error || current.empty() || !current.is_absolute()) return "/";
  struct stat info {};
  // Start from the deepest part that exists.
  while (::stat(current.c_str(), &info) != 0) {
    if (current == current.root_path()) return "/";
    current = current.parent_path();
  }
  for (;;) {
    std::filesystem::path parent = current.parent_path();
    if (parent == current) return current;
    struct stat parentInfo {};
    // A folder whose parent is on another device is where a volume is mounted. With
    // /media/stick/App on device 2 and /media on device 1, the walk stops at /media/stick. At the
    // root, which is its own parent, the check above ends the loop.
    if (::stat(parent.c_str(), &parentInfo) != 0 || parentInfo.st_dev != info.st_dev) return current;
    current = parent;
  }
}

// For backends that keep no parsed copy: each call loads the file anew and hands the result over
// without copying it again.
std::shared_ptr<const TIniFile> ISettingsBackend::Read(TSettingsFile file) const {
  std::optional<TIniFile> ini = Load(file);
  if (!ini) return nullptr;
  return std::make_shared<const TIniFile>(std::move(*ini));
}

struct TFileSettingsBackend::Cache {
  struct Entry {
    // Kept because Machine can stand for different files from one call to the next; a copy made
    // from the other path must not answer.
    std::filesystem::path path;
    FileStamp stamp;
    bool trusted = false;  // the stamp shows every change since the copy was made
    // Shared with the readers: one that still holds the pointer keeps its contents when the entry
    // is replaced.
    std::shared_ptr<const TIniFile> contents;
  };
  std::mutex mutex;
  // The size must match the number of values in TSettingsFile, as Of uses the value as an index
  // without a check.
  std::array<Entry, 6> entries;  // by TSettingsFile

  Entry& Of(TSettingsFile file) { return entries[static_cast<std::size_t>(file)]; }
};

// Defined here because the unique_ptr member can destroy a Cache only where that type is complete.
TFileSettingsBackend::~TFileSettingsBackend() = default;

TFileSettingsBackend::TFileSettingsBackend(TSettingsLocations locations)
    : locations_(std::move(locations)), cache_(std::make_unique<Cache>()) {
  // The mount point is settled once, here. A given one wins over the file system, and it stays the
  // same for the life of the backend.
  if (locations_.programMountPoint) {
    mountPoint_ = *locations_.programMountPoint;
  } else if (!locations_.programPath.empty()) {
    mountPoint_ = MountPointOf(locations_.programPath.parent_path());
  } else {
    mountPoint_ = "/";
  }
}

std::filesystem::path TFileSettingsBackend::PathOf(TSettingsFile file) const {
  auto inFolder = [](const std::filesystem::path& folder, const char* name) {
    // An unknown folder must give an empty path; joining it would make "Korp/..." relative to the
    // working directory.
    return folder.empty() ? std::filesystem::path() : folder / "Korp" / name;
  };
  switch (file) {
    case TSettingsFile::User:
      return inFolder(locations_.userFolder, "Zelm.conf");
    case TSettingsFile::EarlierUser:
      return inFolder(locations_.userFolder, "Pellimorant.conf");
    case TSettingsFile::Machine: {
      std::filesystem::path machineWide = inFolder(locations_.machineFolder, "Zelm.conf");
      std::error_code error;
      // Looked up on disk at every call, so the answer changes when a machine-wide file appears or
      // goes. When neither file exists, the machine-wide path is returned.
      if (machineWide.empty() || !std::filesystem::is_regular_file(machineWide, error)) {
        std::filesystem::path record = inFolder(locations_.userFolder, "ZelmInstallation.conf");
        if (!record.empty() && std::filesystem::is_regular_file(record, error)) return record;
      }
      return machineWide;
    }
    case TSettingsFile::InstallationRecord:
      return inFolder(locations_.userFolder, "ZelmInstallation.conf");
    case TSettingsFile::EarlierMachine:
      return inFolder(locations_.machineFolder, "Pellimorant.conf");
    case TSettingsFile::Portable:
      if (locations_.programPath.empty()) return {};
      return locations_.programPath.parent_path() / "Zelm.MobileSettings";
  }
  return {};
}

bool TFileSettingsBackend::MachineKeyIsInstallationRecord() const {
  const std::filesystem::path record = PathOf(TSettingsFile::InstallationRecord);
  // The check for an empty record matters: with no folders known, both paths are empty and would
  // compare equal.
  return !record.empty() && PathOf(TSettingsFile::Machine) == record;
}

bool TFileSettingsBackend::Exists(TSettingsFile file) const {
  std::filesystem::path path = PathOf(file);
  std::error_code error;
  // The overload with an error code does not throw for a file it cannot examine; that file counts
  // as missing.
  return !path.empty() && std::filesystem::is_regular_file(path, error);
}

std::optional<TIniFile> TFileSettingsBackend::Load(TSettingsFile file) const {
  std::shared_ptr<const TIniFile> ini = Read(file);
  if (!ini) return std::nullopt;
  // Copies the parsed contents, so that the caller can change them without touching the cached
  // copy other readers share.
  return *ini;
}

std::shared_ptr<const TIniFile> TFileSettingsBackend::Read(TSettingsFile file) const {
  std::filesystem::path path = PathOf(file);
  std::optional<FileStamp> stamp = StampOf(path);
  std::lock_guard lock(cache_->mutex);
  Cache::Entry& entry = cache_->Of(file);
  if (!stamp) {
    // Drops the copy of a file that is gone, so that its old contents cannot come back later.
    entry = Cache::Entry();
    return nullptr;
  }
  // All of these must hold. An entry that was not quiet when read has `trusted` false and is
  // parsed again even if its stamp is equal.
  if (entry.contents && entry.trusted && entry.path == path && entry.stamp == *stamp) return entry.contents;
  try {
    // Parsing happens under the lock, so a second thread that wants a file waits and can then use
    // the fresh copy.
    auto contents = std::make_shared<const TIniFile>(TIniFile::Load(path));
    entry.path = path;
    entry.stamp = *stamp;  // taken before the read: a change during it shows at the next call
    entry.trusted = IsQuiet(*stamp);
    entry.contents = contents;
    return contents;
  } catch (const EInOutError& error) {
    entry = Cache::Entry();
    LogSettingsProblem(error.what());
    return nullptr;
  }
}

void TFileSettingsBackend::Save(TSettingsFile file, const TIniFile& contents) {
  std::filesystem::path path = PathOf(file);
  // Refused before anything is touched on disk. The write functions below pass only User or
  // Portable.
  if (file != TSettingsFile::User && file != TSettingsFile::Portable) {
    throw EInOutError("The settings file " + path.string() + " is read only");
  }
  if (path.empty()) throw EInOutError("No folder for the settings file is known");
  std::error_code error;
  std::filesystem::create_directories(path.parent_path(), error);
  if (error) throw EInOutError(DescribeFileError("Cannot create the folder", path.parent_path(), error.value()));
  std::lock_guard lock(cache_->mutex);
  Cache::Entry& entry = cache_->Of(file);
  // Emptied before the write: if Save throws, the next Read goes to the disk and not to a copy
  // that may no longer match it.
  entry = Cache::Entry();
  contents.Save(path);
  // The file now holds what was written, under a new identity (the rename).
  if (std::optional<FileStamp> stamp = StampOf(path)) {
    entry.path = path;
    entry.stamp = *stamp;
    // Set without waiting for the quiet time, so that a run of writes finds its contents in memory
    // and need not parse the file before each one.
    entry.trusted = true;
    entry.contents = std::make_shared<const TIniFile>(contents);
  }
}

std::filesystem::path InstallationRecordPath() {
  // Only the file backend has paths; with any other the cast gives null and the answer is empty.
  if (auto* files = dynamic_cast<TFileSettingsBackend*>(&CurrentSettingsBackend()))
    return files->PathOf(TSettingsFile::InstallationRecord);
  return {};
}

ISettingsBackend& CurrentSettingsBackend() {
  if (!currentBackend) {
    installedBackend = std::make_unique<TFileSettingsBackend>(TSettingsLocations::FromEnvironment(RunningProgramPath()));
    currentBackend = installedBackend.get();
  }
  return *currentBackend;
}

// Destroys the backend installed before, so no reference to it may be kept. Passing null brings
// back the default, which the next CurrentSettingsBackend call makes.
void SetSettingsBackend(std::unique_ptr<ISettingsBackend> backend) {
  installedBackend = std::move(backend);
  currentBackend = installedBackend.get();
}

// Does not own the backend, which must outlive the guard. Guards may nest if they end in reverse
// order, as each restores the pointer it found.
ScopedSettingsBackend::ScopedSettingsBackend(ISettingsBackend& backend) : previous_(currentBackend) {
  currentBackend = &backend;
}

ScopedSettingsBackend::~ScopedSettingsBackend() { currentBackend = previous_; }

bool IsPortableSettings() { return CurrentSettingsBackend().Exists(TSettingsFile::Portable); }

namespace {

std::optional<AnsiString> ReadValue(AnsiView section, AnsiView name) {
  ISettingsBackend& backend = CurrentSettingsBackend();
  if (backend.Exists(TSettingsFile::Portable)) {
    std::shared_ptr<const TIniFile> ini = backend.Read(TSettingsFile::Portable);
    // An unreadable portable file still ends the search: the per-user files are not asked in its
    // place.
    if (!ini) return std::nullopt;
    return ini->Find(section.empty() ? ProductSection : section, name);
  }
  // The product's key, else the earlier product's: a key "opens" when its file (for the own
  // settings) or its section exists, whether or not it holds the value.
  for (TSettingsFile file : {TSettingsFile::User, TSettingsFile::EarlierUser}) {
    std::shared_ptr<const TIniFile> ini = backend.Read(file);
    if (!ini) continue;
    // The first file that can be read decides alone. A name missing from Zelm.conf gives nullopt
    // here, even when Pellimorant.conf holds it.
    if (section.empty()) return ini->Find(OwnSection(file), name);
    // For a named section the section decides: with "Windows" only in Pellimorant.conf, its values
    // come from there. Once Zelm.conf has that section too, even with a single value, the earlier
    // file's values in it no longer show.
    if (ini->SectionExists(section)) return ini->Find(section, name);
  }
  return std::nullopt;
}

void WriteValue(AnsiView section, AnsiView name, AnsiView value) {
  ISettingsBackend& backend = CurrentSettingsBackend();
  TSettingsFile target = backend.Exists(TSettingsFile::Portable) ? TSettingsFile::Portable : TSettingsFile::User;
  // A missing file starts as an empty one, while a file that exists must load; nullopt therefore
  // means only that reading failed.
  std::optional<TIniFile> ini = backend.Exists(target) ? backend.Load(target) : std::optional<TIniFile>(TIniFile());
  if (!ini) {
    // Never replace a file that could not be read: it would lose every other setting.
    LogSettingsProblem("cannot read " + backend.Describe(target).string() + "; \"" + AnsiString(name) +
                       "\" was not stored");
    return;
  }
  ini->WriteString(section.empty() ? ProductSection : section, name, value);
  // Without a change the file is left alone, which spares a rewrite and keeps its stamp and the
  // cached copy valid.
  if (!ini->Modified()) return;
  try {
    backend.Save(target, *ini);
  } catch (const EInOutError& error) {
    LogSettingsProblem(error.what());
  }
}

}  // namespace

AnsiString ReadSettingString(AnsiView section, AnsiView name, AnsiView fallback) {
  std::optional<AnsiString> value = ReadValue(section, name);
  // Only a value that was not found gives the fallback; one found empty comes back empty.
  return value ? *value : AnsiString(fallback);
}

std::int32_t ReadSettingInt(AnsiView section, AnsiView name, std::int32_t fallback) {
  std::optional<AnsiString> value = ReadValue(section, name);
  if (!value) return fallback;
  return ParseIniInteger(*value).value_or(fallback);
}

void WriteSettingString(AnsiView section, AnsiView name, AnsiView value) { WriteValue(section, name, value); }

void WriteSettingInt(AnsiView section, AnsiView name, std::int32_t value) {
  // The temporary string lives until the call returns, so the view that WriteValue gets stays
  // valid.
  WriteValue(section, name, std::to_string(value));
}

void WriteSettingPath(AnsiView section, AnsiView name, const std::filesystem::path& path) {
  ISettingsBackend& backend = CurrentSettingsBackend();
  std::size_t replaced = 0;
  AnsiString text = PathToAnsi(path, &replaced);
  if (replaced) {
    LogSettingsProblem("the path " + path.string() + " has characters that the settings cannot hold; \"" +
                       AnsiString(name) + "\" is stored with \"?\" in their place");
  }
  std::filesystem::path mount = backend.ProgramMountPoint();
  // A mount point of "/" is left out because every absolute path would lie under it and would gain
  // the "*:" mark for nothing.
  if (backend.Exists(TSettingsFile::Portable) && path.is_absolute() && !mount.empty() && mount != mount.root_path()) {
    // Dots are resolved before comparing: "/media/stick/../disk/a.ged" becomes "/media/disk/a.ged"
    // and is not taken for a path on the stick.
    std::filesystem::path normal = path.lexically_normal();
    auto [mountEnd, pathPart] = std::mismatch(mount.begin(), mount.end(), normal.begin(), normal.end());
    // The comparison goes by whole path parts, so "/media/stick2/a.ged" does not match the mount
    // "/media/stick". A mount written with a slash at its end has an empty last part, which the
    // second condition lets pass.
    if (mountEnd == mount.end() || (std::next(mountEnd) == mount.end() && mountEnd->empty())) {
      std::filesystem::path rest = normal.lexically_relative(mount);
      // The mount point itself gives "." and is stored as "*:/", which ExpandSettingPath turns
      // back into the mount point.
      AnsiString restText = rest.empty() || rest == "." ? AnsiString() : PathToAnsi(rest);
      text = "*:/" + restText;
    }
  }
  WriteValue(section, name, text);
}

void DeleteSettingsKey(AnsiView section, AnsiView subKey) {
  // An empty sub-key would otherwise lead to a key that ends in a backslash, or to one with no
  // name at all.
  if (subKey.empty()) return;
  AnsiString key = section.empty() ? AnsiString(subKey) : AnsiString(section) + "\\" + AnsiString(subKey);
  // The backslash at the end keeps neighbours apart: deleting "Toolbars" takes "Toolbars\Main"
  // along but leaves "ToolbarsOld". Both sides are put in upper case, so the case of the names
  // does not matter.
  AnsiString below = UpperCaseText(key) + "\\";
  ISettingsBackend& backend = CurrentSettingsBackend();
  std::optional<TIniFile> ini = backend.Load(TSettingsFile::User);
  if (!ini) return;
  ini->EraseSection(key);
  for (const AnsiString& name : ini->SectionNames()) {
    if (UpperCaseText(name).starts_with(below)) ini->EraseSection(name);
  }
  if (!ini->Modified()) return;
  try {
    backend.Save(TSettingsFile::User, *ini);
  } catch (const EInOutError& error) {
    LogSettingsProblem(error.what());
  }
}

void DeleteSettingsSection(AnsiView section) {
  if (section.empty()) return;
  ISettingsBackend& backend = CurrentSettingsBackend();
  if (!backend.Exists(TSettingsFile::Portable)) {
    // An empty section with the whole name as sub-key makes the key exactly `section`, with
    // nothing put before it.
    DeleteSettingsKey("", section);
    return;
  }
  std::optional<TIniFile> ini = backend.Load(TSettingsFile::Portable);
  // Nothing is written when the portable file cannot be read, and the per-user file is not touched
  // instead.
  if (!ini) return;
  const AnsiString below = UpperCaseText(section) + "\\";
  ini->EraseSection(section);
  for (const AnsiString& name : ini->SectionNames()) {
    if (UpperCaseText(name).starts_with(below)) ini->EraseSection(name);
  }
  if (!ini->Modified()) return;
  try {
    backend.Save(TSettingsFile::Portable, *ini);
  } catch (const EInOutError& error) {
    LogSettingsProblem(error.what());
  }
}

std::filesystem::path ExpandSettingPath(AnsiView stored) {
  if (!stored.starts_with("*:")) return AnsiToPath(stored);
  AnsiString rest(stored.substr(2));
  std::replace(rest.begin(), rest.end(), '\\', '/');
  // The slashes in front must go: joining a path that begins with "/" would replace the mount
  // point. With the mount "/media/stick", "*:\ZelmToGo\a.ged" gives "/media/stick/ZelmToGo/a.ged".
  std::size_t start = rest.find_first_not_of('/');
  std::filesystem::path mount = CurrentSettingsBackend().ProgramMountPoint();
  if (mount.empty()) mount = "/";
  // Nothing but the mark and slashes, such as "*:" or "*:/", means the mount point itself.
  if (start == AnsiString::npos) return mount;
  return mount / AnsiToPath(AnsiView(rest).substr(start));
}

std::filesystem::path ReadSettingPath(AnsiView section, AnsiView name, const std::filesystem::path& fallback) {
  std::optional<AnsiString> value = ReadValue(section, name);
  // The fallback is returned as given; a "*:" at its start is not expanded.
  return value ? ExpandSettingPath(*value) : fallback;
}

std::vector<std::pair<AnsiString, AnsiString>> ReadSettingSectionValues(AnsiView section) {
  ISettingsBackend& backend = CurrentSettingsBackend();
  TSettingsFile file = backend.Exists(TSettingsFile::Portable) ? TSettingsFile::Portable : TSettingsFile::User;
  std::shared_ptr<const TIniFile> ini = backend.Read(file);
  if (!ini) return {};
  return ini->SectionValues(section.empty() ? ProductSection : section);
}

std::optional<AnsiString> ReadSettingFrom(TSettingsFile file, AnsiView section, AnsiView name) {
  std::shared_ptr<const TIniFile> ini = CurrentSettingsBackend().Read(file);
  if (!ini) return std::nullopt;
  return ini->Find(section.empty() ? OwnSection(file) : section, name);
}

bool SettingsFileExists(TSettingsFile file) { return CurrentSettingsBackend().Exists(file); }

// Chooses the file by the same steps as ReadValue. The two must stay alike, or a list read as a
// whole would differ from its values read one by one.
std::vector<std::pair<AnsiString, AnsiString>> ReadSettingSection(AnsiView section) {
  ISettingsBackend& backend = CurrentSettingsBackend();
  if (backend.Exists(TSettingsFile::Portable)) {
    std::shared_ptr<const TIniFile> ini = backend.Read(TSettingsFile::Portable);
    if (!ini) return {};
    return ini->SectionValues(section.empty() ? ProductSection : section);
  }
  for (TSettingsFile file : {TSettingsFile::User, TSettingsFile::EarlierUser}) {
    std::shared_ptr<const TIniFile> ini = backend.Read(file);
    if (!ini) continue;
    if (section.empty()) return ini->SectionValues(OwnSection(file));
    // The first file with the section supplies all the values; those of the two files are not
    // merged.
    if (ini->SectionExists(section)) return ini->SectionValues(section);
  }
  return {};
}

void WriteSettingValues(AnsiView section, const std::vector<std::pair<AnsiString, AnsiString>>& values) {
  ISettingsBackend& backend = CurrentSettingsBackend();
  TSettingsFile target = backend.Exists(TSettingsFile::Portable) ? TSettingsFile::Portable : TSettingsFile::User;
  std::optional<TIniFile> ini = backend.Exists(target) ? backend.Load(target) : std::optional<TIniFile>(TIniFile());
  if (!ini) {
    LogSettingsProblem("cannot read " + backend.Describe(target).string() + "; section \"" + AnsiString(section) +
                       "\" was not stored");
    return;
  }
  // The values gather in one copy in memory, in the given order, and reach the disk with the
  // single Save below; if that fails, the problem is logged and the caller is not told.
  for (const auto& [name, value] : values) ini->WriteString(section.empty() ? ProductSection : section, name, value);
  if (!ini->Modified()) return;
  try {
    backend.Save(target, *ini);
  } catch (const EInOutError& error) {
    LogSettingsProblem(error.what());
  }
}
