#pragma once
// The settings store: named settings in sections, read and written through six typed
// operations. They live in ini files (see TIniFile):
// - per user: $XDG_CONFIG_HOME/Korp/Zelm.conf (default ~/.config/Korp/Zelm.conf); its
//   sections are the sub-keys of the product's settings ("Windows", "TaskCheck",
//   "Toolbars\Main"), and the settings without a section are in section "Zelm";
// - the earlier product's file Korp/Pellimorant.conf beside it is read when Zelm.conf (for
//   settings without a section) or its section does not exist; its own section is
//   "Pellimorant". It is never written;
// - machine-wide, read only: Korp/Zelm.conf and Korp/Pellimorant.conf in the first folder of
//   $XDG_CONFIG_DIRS (default /etc/xdg), written by installers. Where no machine-wide
//   Zelm.conf exists, the per-user installation record Korp/ZelmInstallation.conf beside the
//   per-user file stands for it (a per-user installation writes it);
// - portable: a file "Zelm.MobileSettings" beside the program. While it exists, every read and
//   write goes to it instead of the per-user files (settings without a section in "Zelm").
// No operation reports an error: what is missing reads as the default, and a write that fails
// is lost for the user but logged on standard error.
#include "model/AnsiString.h"
#include "model/IniFile.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

// Machine is the machine-wide Zelm.conf, else the installation record; InstallationRecord is
// always the record (written by the installation, read only for the store).
enum class TSettingsFile { User, EarlierUser, Machine, EarlierMachine, Portable, InstallationRecord };

// Where the settings files are, and how they are read and written.
class ISettingsBackend {
 public:
  virtual ~ISettingsBackend() = default;
  virtual bool Exists(TSettingsFile file) const = 0;
  // The file's contents; nullopt when it does not exist or cannot be read.
  virtual std::optional<TIniFile> Load(TSettingsFile file) const = 0;
  // The same without a copy, for reading; null when it does not exist or cannot be read. A
  // backend may hand out one parsed copy for as long as the file stays unchanged.
  virtual std::shared_ptr<const TIniFile> Read(TSettingsFile file) const;
  // Replaces the file (User or Portable); EInOutError when that fails.
  virtual void Save(TSettingsFile file, const TIniFile& contents) = 0;
  // The folder the program runs from, and the mount point of its volume ("/" when it runs from
  // the root file system).
  virtual std::filesystem::path ProgramFolder() const = 0;
  virtual std::filesystem::path ProgramMountPoint() const = 0;
  // For messages.
  virtual std::filesystem::path Describe(TSettingsFile file) const = 0;
  // True when the machine key is the per-user installation record (no machine-wide file).
  virtual bool MachineKeyIsInstallationRecord() const { return false; }
};

// The places of the files on disk.
struct TSettingsLocations {
  std::filesystem::path userFolder;     // the per-user configuration folder (without "Korp")
  std::filesystem::path machineFolder;  // the machine-wide configuration folder
  std::filesystem::path programPath;    // the program's own file
  // The mount point of the program's volume; found from the file system when not given.
  std::optional<std::filesystem::path> programMountPoint;

  // From $XDG_CONFIG_HOME, $HOME and $XDG_CONFIG_DIRS, as the XDG base directory rules say.
  static TSettingsLocations FromEnvironment(const std::filesystem::path& programPath);
};

// The settings files on disk. Each file is kept parsed in memory and read again only when its
// time, size or identity on disk changed (another program, or a second copy of this one, may
// have written it); a file changed less than a few seconds before it was read is read again on
// every call until it has been quiet, as file times may be too coarse to show a second change.
// The portable file is looked for on every call, as another program may have put it there.
// Writes go through a temporary file and a rename, on every change.
class TFileSettingsBackend final : public ISettingsBackend {
 public:
  explicit TFileSettingsBackend(TSettingsLocations locations);
  ~TFileSettingsBackend() override;
  bool Exists(TSettingsFile file) const override;
  std::optional<TIniFile> Load(TSettingsFile file) const override;
  std::shared_ptr<const TIniFile> Read(TSettingsFile file) const override;
  void Save(TSettingsFile file, const TIniFile& contents) override;
  std::filesystem::path ProgramFolder() const override { return locations_.programPath.parent_path(); }
  std::filesystem::path ProgramMountPoint() const override { return mountPoint_; }
  std::filesystem::path Describe(TSettingsFile file) const override { return PathOf(file); }
  bool MachineKeyIsInstallationRecord() const override;
  std::filesystem::path PathOf(TSettingsFile file) const;

 private:
  struct Cache;
  TSettingsLocations locations_;
  std::filesystem::path mountPoint_;
  std::unique_ptr<Cache> cache_;
};

// The mount point of the volume that holds `path` ("/" when nothing else is mounted there).
std::filesystem::path MountPointOf(const std::filesystem::path& path);

// The backend in use. Until one is set, a TFileSettingsBackend from the environment with the
// running program's path.
ISettingsBackend& CurrentSettingsBackend();
void SetSettingsBackend(std::unique_ptr<ISettingsBackend> backend);
// Tests: uses `backend` while the guard lives.
class ScopedSettingsBackend {
 public:
  explicit ScopedSettingsBackend(ISettingsBackend& backend);
  ~ScopedSettingsBackend();
  ScopedSettingsBackend(const ScopedSettingsBackend&) = delete;
  ScopedSettingsBackend& operator=(const ScopedSettingsBackend&) = delete;

 private:
  ISettingsBackend* previous_;
};

// True while the portable settings file exists.
bool IsPortableSettings();

// The six operations. An empty section means the product's own settings.
AnsiString ReadSettingString(AnsiView section, AnsiView name, AnsiView fallback);
// A decimal number (or "0x" and hexadecimal digits); a missing or malformed value gives the
// fallback.
std::int32_t ReadSettingInt(AnsiView section, AnsiView name, std::int32_t fallback);
void WriteSettingString(AnsiView section, AnsiView name, AnsiView value);
void WriteSettingInt(AnsiView section, AnsiView name, std::int32_t value);
// Stores a path. In the portable file, a path on the volume the program runs from (when that
// is not the root file system) is stored with the volume's mount point replaced by "*:"
// ("/media/stick/Family/a.ged" as "*:/Family/a.ged"), so it stays valid when the volume is
// mounted elsewhere. Other paths, and every path in the per-user file, are stored unchanged.
void WriteSettingPath(AnsiView section, AnsiView name, const std::filesystem::path& path);
// Deletes the sub-key `subKey` of the section (its section in the per-user file, and every
// section below it). It acts on the per-user file also while the portable file exists.
void DeleteSettingsKey(AnsiView section, AnsiView subKey);
// Removes a section ("Toolbars\Main") and every section below it from the store in use: from
// the portable file while it exists (the per-user file then left alone), else from the per-user
// file (DeleteSettingsKey).
void DeleteSettingsSection(AnsiView section);

// Reading paths: a stored value that begins with "*:" gets the current mount point of the
// program's volume in its place; "\" in such a value (written on Windows, "*:\ZelmToGo\a.ged")
// reads as "/". Other values are taken as they stand.
std::filesystem::path ExpandSettingPath(AnsiView stored);
std::filesystem::path ReadSettingPath(AnsiView section, AnsiView name, const std::filesystem::path& fallback);

// All names and values of a section of the store in use (the portable file, else the per-user
// file; no fallback), in file order.
std::vector<std::pair<AnsiString, AnsiString>> ReadSettingSectionValues(AnsiView section);

// One file, without the store's choice and fallback: the value under `name` in `section` of
// that file (an empty section means the file's own section: "Zelm", or "Pellimorant" for the
// earlier product's files); nullopt when the file, the section or the value is missing.
// The language settings read the machine-wide files with it.
std::optional<AnsiString> ReadSettingFrom(TSettingsFile file, AnsiView section, AnsiView name);
bool SettingsFileExists(TSettingsFile file);
// Where the per-user installation record is (empty when the store has no files on disk).
std::filesystem::path InstallationRecordPath();

// The values of a section as the read operations above find them (the portable file, else
// the per-user file's section, else the earlier product's), in file order: one read of the
// store for the many numbered keys of a list.
std::vector<std::pair<AnsiString, AnsiString>> ReadSettingSection(AnsiView section);
// Writes several values into one section with one read and one save of the store in use.
void WriteSettingValues(AnsiView section, const std::vector<std::pair<AnsiString, AnsiString>>& values);
