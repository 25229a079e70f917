#pragma once
// The GEDCOM 5.5.1 writer: the family tree, or the records marked for export, as a file in the
// ANSI character set (Windows-1252) with CR LF line ends, lines of at most 250 characters of
// text and CONC/CONT pieces of 70.
//
// A save never destroys the last good copy, and a crash at any moment leaves the family file's
// name holding either the old file or the new one, whole: the file is written to a temporary
// file in the same folder and synced; when the family file exists, a second name of it (a hard
// link, or a synced copy where links are impossible) replaces "<name>.backup" in one rename;
// then one rename puts the temporary file over the name, and the folder is synced. A folder
// without the family file keeps its backup. Any failure removes the temporary files, leaves the
// family file as it was and raises EInOutError.
#include "model/AnsiString.h"
#include "model/FileIO.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

class TFamTree;

// ---------------------------------------------------------------------------------------
// Seams of a save

// What tells whether a file on disk is still the one the program read or wrote: the file
// itself (device and inode), its size and its modification time.
struct TGedcomFileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t size = 0;
  std::int64_t modifiedNanoseconds = 0;
  bool operator==(const TGedcomFileIdentity&) const = default;
  bool SameFile(const TGedcomFileIdentity& other) const { return device == other.device && inode == other.inode; }
};

// The identity of the file that `path` names (links followed); nullopt when there is none.
std::optional<TGedcomFileIdentity> FileIdentity(const std::filesystem::path& path);
// The identity of an open file.
std::optional<TGedcomFileIdentity> DescriptorIdentity(int fd);

// The family file on disk is no longer the one that was read or last written (another program
// wrote or replaced it); nothing was changed.
class EGedcomFileChanged : public EInOutError {
 public:
  using EInOutError::EInOutError;
};

// A file being written. Every operation raises EInOutError on failure.
class IGedcomOutputFile {
 public:
  virtual ~IGedcomOutputFile() = default;
  virtual const std::filesystem::path& Path() const = 0;
  virtual void Write(std::string_view bytes) = 0;
  // Flushes the file to the disk and closes it.
  virtual void SyncAndClose() = 0;
};

// The file-system operations of a save.
class IGedcomFileSystem {
 public:
  virtual ~IGedcomFileSystem() = default;
  // A new, empty file of a name of its own in the folder of `target`; a file that replaces an
  // existing `target` gets its permissions. Raises EInOutError.
  virtual std::unique_ptr<IGedcomOutputFile> CreateTemporary(const std::filesystem::path& target) = 0;
  virtual bool Exists(const std::filesystem::path& path) = 0;
  // Renames, replacing `to` when it exists. Raises EInOutError.
  virtual void Rename(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
  // Makes the new name `to` a second name of the file `from` (a hard link), or, where the
  // file system has no links, a copy of it synced to disk. Raises EInOutError.
  virtual void LinkOrCopy(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
  // The identity of the file at `path`; nullopt when there is none (or it cannot be told).
  virtual std::optional<TGedcomFileIdentity> Identity(const std::filesystem::path& /*path*/) { return std::nullopt; }
  // Removes a file; failures are ignored.
  virtual void Remove(const std::filesystem::path& path) noexcept = 0;
  // Makes the renames in the folder durable; failures are ignored.
  virtual void SyncFolder(const std::filesystem::path& folder) noexcept = 0;
  // The file that a save to `path` replaces: the end of the chain of symbolic links that
  // `path` is, or `path` itself. A save replaces that file so that the links stay links.
  virtual std::filesystem::path FileBehindLinks(const std::filesystem::path& path) { return path; }
  // Removes the temporary files of saves of `target` whose process no longer runs (see
  // RemoveStaleSaveTemporaries).
  virtual void RemoveStaleTemporaries(const std::filesystem::path& /*target*/) noexcept {}
};

// The real file system.
IGedcomFileSystem& SystemGedcomFileSystem();
// The end of the chain of symbolic links that `path` is (relative links read from their own
// folder), or `path` itself when it is no link.
std::filesystem::path FollowSymbolicLinks(const std::filesystem::path& path);
// Removes the temporary files "<target>.tmp-<pid>-<n>" (and their ".backup") that saves of
// processes no longer running left beside `target`. A temporary file that holds a whole tree
// (it ends with TRLR) and is newer than `target` (or `target` is missing) is the last copy of
// an unfinished save and stays (see FindUnfinishedSave).
void RemoveStaleSaveTemporaries(const std::filesystem::path& target) noexcept;
// The newest temporary file of an unfinished save of `target` by a process that no longer
// runs, that holds a whole tree and is newer than `target` (or `target` is missing).
std::optional<std::filesystem::path> FindUnfinishedSave(const std::filesystem::path& target);
// Ends the unfinished save: `target` (when it exists) becomes the backup, and the temporary
// file takes its place, as a save does it. Raises EInOutError.
void FinishUnfinishedSave(const std::filesystem::path& temporary, const std::filesystem::path& target);

// A test switch: when the environment variable ZELM_SAVE_STOP_BEFORE names a step of a save on
// the real file system, the process kills itself (SIGKILL) right before that step. The steps:
// "create", "write" (half of the first block written), "sync", "link" (the backup's second
// name), "backup" (its rename over the backup), "rename" (the new file over the family file)
// and "sync-folder".
inline constexpr const char* SaveStopVariable = "ZELM_SAVE_STOP_BEFORE";

// The lock that keeps the open family file from being changed by other programs.
class IGedcomFileLock {
 public:
  virtual ~IGedcomFileLock() = default;
  // True when the lock is held on the file that `file` names now: the same file on disk, not
  // only the same name (a file put in its place by another program is not held).
  virtual bool IsHeldOn(const std::filesystem::path& file) const = 0;
  // Releases the lock when one is held.
  virtual void Release() = 0;
  // Takes the lock on the file (releasing any other first); true when it is held afterwards.
  virtual bool Take(const std::filesystem::path& file) = 0;
};

// The program's family-file lock.
IGedcomFileLock& DefaultGedcomFileLock();

// The 16 bytes of a new GUID.
using TGUIDSource = std::function<std::array<std::uint8_t, 16>()>;

// ---------------------------------------------------------------------------------------
// Writing

struct TGedcomWriteOptions {
  // Off: only records whose export mark is set, and only links to such records.
  bool allRecords = true;
  // Living persons are written without details (their name as the surname only, no name
  // citations, further names, associations or sex).
  bool hideLiving = false;
  // With hideLiving: the living person's name keeps its given names and the sex is written.
  bool givenNamesOfLiving = false;
  // Further names (nickname, alias, married name, variation) are written.
  bool furtherNames = true;
  // The FILE line of a medium holds its export file name in place of its stored path.
  bool alternativeMediaPath = false;
  // The written file becomes the lock afterwards.
  bool relock = false;
  // When set, the family file is replaced only while it is still the file of this identity
  // (or missing); otherwise the save raises EGedcomFileChanged and changes nothing.
  std::optional<TGedcomFileIdentity> expectedOnDisk;

  // Percent of the records written (0..100), when the percentage changes; an exception thrown
  // by it ends the save, which then removes what it wrote and leaves the family file as it was.
  std::function<void(int percent)> progress;

  // Seams; null or empty means the system's.
  IGedcomFileSystem* fileSystem = nullptr;
  IGedcomFileLock* lock = nullptr;
  TGUIDSource newGUID;
};

// A value that had to be cut because its line allows no continuation.
struct TGedcomCutValue {
  AnsiString record;  // the record's identifier ("@I3@"), "HEAD" or the record tag
  AnsiString tag;
  bool operator==(const TGedcomCutValue&) const = default;
};

// Saves the tree to `fileName` (see above). Identifiers are given anew, each kind counted from
// 1 in list order: @I n@, @F n@, @N n@, @S n@, @R n@, @L n@, and @O n@ by the medium's list
// position; they stay in the records (notes and media in their identifier, the others in
// their load record) until the next load clears them. A person without GUID gets one.
// Answers the values that were cut. Raises EInOutError when the file cannot be written.
std::vector<TGedcomCutValue> WriteGEDCOM(TFamTree& tree, const std::filesystem::path& fileName,
                                         const TGedcomWriteOptions& options);

// The same lines into memory, without file handling or lock (`fileName` names the file in the
// header).
AnsiString WriteGEDCOMToString(TFamTree& tree, AnsiView fileName, const TGedcomWriteOptions& options,
                               std::vector<TGedcomCutValue>* cutValues = nullptr);

// ---------------------------------------------------------------------------------------
// Value formats

// The hemisphere letter (zero counts as positive) and the absolute value in the fewest digits
// that read back to it, "." as decimal separator and never an exponent: 52.51f gives N52.51.
AnsiString FormatGedcomCoordinate(char negativeLetter, char positiveLetter, float value);
// Two decimals with ".": "12.50". Not-a-number and infinities give "0.00".
AnsiString FormatGedcomAmount(double value);
// "hh:mm:ss" of a stamp's time of day, with ".mmm" when it has milliseconds.
AnsiString FormatGedcomTime(double stamp);
