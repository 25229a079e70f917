#pragma once
// The media check below its window: which media's files are present and how large they are,
// the search for the missing ones through folder trees, and the drive rows of the search.
// Plain C++ on the file system; the workers of the window run these functions and hand what
// they report to the main thread.
#include "model/AnsiString.h"
#include "model/MountedVolumes.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

class TFamTree;
class TMultimedia;

// The size of the file at `path` (one stat of that path, no wildcard search); 0 when it does
// not exist or is no regular file.
std::uint64_t FileSizeOf(const std::filesystem::path& path);

// What the check needs of one medium, copied on the main thread so that the worker touches no
// record: the medium (an opaque key for the results), its format and the path its file is
// looked for at (empty when the stored name names no file here).
struct TMediumSnapshot {
  TMultimedia* medium = nullptr;
  AnsiString format;
  std::filesystem::path path;
};
// The snapshots of every medium of the tree, in tree order.
std::vector<TMediumSnapshot> SnapshotMedia(const TFamTree& tree, const std::filesystem::path& familyFile);

struct TCheckReport {
  // (media checked, media in all), at most every 50 ms and once at the end; may be empty.
  std::function<void(int, int)> progress;
};
struct TCheckResult {
  std::uint64_t totalSize = 0;                // of the files found; web addresses count 0
  std::vector<TMultimedia*> missing;          // in tree order
  bool cancelled = false;
};
// Checks each medium in turn until `cancel` is set: a web address ("URL") counts as present
// with size 0, any other medium is present when its file exists.
TCheckResult CheckMedia(const std::vector<TMediumSnapshot>& snapshots, const std::atomic<bool>& cancel,
                        const TCheckReport& report);

// One entry of a folder, as the lister saw it without following symbolic links.
struct TFolderEntry {
  enum class Kind { File, Folder, Other };  // a symbolic link is Other, whatever it names
  std::string name;
  Kind kind = Kind::Other;
  std::uint64_t size = 0;    // of a file
  std::uint64_t device = 0;  // of a folder: the volume it lies on (another below a mount point)
};
// The identity of a folder: its device and inode.
struct TFolderIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  bool operator<(const TFolderIdentity& other) const {
    return device != other.device ? device < other.device : inode < other.inode;
  }
};
// Lists a folder: its identity and entries ("." and ".." left out); false when it cannot be
// listed. Injected so that tests can make a folder fail to list.
using TFolderLister = std::function<bool(const std::filesystem::path& folder, TFolderIdentity& identity,
                                         std::vector<TFolderEntry>& entries)>;
// The lister of the file system (opendir and lstat).
TFolderLister FileSystemFolderLister();

// The part of a stored name that names the file: after the last "\" or "/", upper-cased with
// the program's table ("D:\photos\Anna.JPG" gives "ANNA.JPG").
AnsiString WantedFileName(AnsiView storedName);

struct TWantedMedium {
  TMultimedia* medium = nullptr;
  AnsiString storedName;
};
struct TFoundMedium {
  TMultimedia* medium = nullptr;
  std::filesystem::path path;  // the folder and the name as found, joined by one "/"
  std::uint64_t size = 0;
};
struct TScanReport {
  std::function<void(int)> foldersSearched;            // may be empty
  std::function<void(const TFoundMedium&)> found;      // as each is found; may be empty
};
struct TScanResult {
  std::vector<TFoundMedium> found;
  int foldersSearched = 0;
  bool cancelled = false;
};
// Searches the start folders breadth first (entries of a folder in name order) for files
// whose names, in model text and upper-cased, are wanted; each file found relinks the first
// medium still wanting that name. It follows no symbolic link, stays on the volume of the
// folder it started from, lists no folder twice (by device and inode: symlink loops, bind
// mounts and start folders inside one another end), skips folders the lister fails on and
// files whose path cannot be written in Windows-1252, and ends when nothing is wanted any
// more or `cancel` is set.
TScanResult ScanForMissing(const std::vector<TWantedMedium>& wanted,
                           const std::vector<std::filesystem::path>& startFolders, const TFolderLister& lister,
                           const std::atomic<bool>& cancel, const TScanReport& report);

// Makes `path` the medium's file name when the tree still holds the medium and the path can
// be written in Windows-1252; marks the tree modified. Answers whether it did.
bool RelinkMedium(TFamTree& tree, TMultimedia* medium, const std::filesystem::path& path);

// A row of the drive list of the search: caption (the label and the mount point in brackets,
// or the mount point alone), icon by kind (removable 0, fixed 1, optical 2, floppy 3, network
// 4, RAM disk 1) and whether it starts checked (fixed volumes and RAM disks).
struct TMediaDriveRow {
  std::string caption;
  int icon = 0;
  bool checked = false;
  std::filesystem::path folder;  // where its search starts: the mount point
};
TMediaDriveRow DriveRowOf(const TVolume& volume);
