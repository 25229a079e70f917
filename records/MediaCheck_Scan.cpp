/*
 * Checks which media have their files, finds the missing ones by name in folder trees, and relinks
 * them. SnapshotMedia copies what CheckMedia needs from the records, and the media it reports
 * missing can be passed to ScanForMissing. Both loops treat a medium's pointer purely as a key and
 * poll a shared cancel flag, so they can run on a worker thread. SnapshotMedia and RelinkMedium
 * touch the tree itself and belong on the thread that owns it. The search sees folders solely
 * through the lister it is given.
 */
#include "records/MediaCheck_Scan.h"

#include "model/FileIO.h"
#include "model/GEDCOMclasses.h"
#include "model/MediumFilePath.h"
#include "model/TextRoutines.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <map>
#include <set>
#include <unordered_map>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Progress at most every 50 ms.
class TThrottle {
 public:
  // The 50 ms count from the last call that was let through. After one at 0 ms, a call at 30 is
  // refused and one at 60 passes; refused calls do not push the limit back.
  bool Due() {
    auto now = std::chrono::steady_clock::now();
    if (now - last_ < std::chrono::milliseconds(50)) return false;
    last_ = now;
    return true;
  }

 private:
  std::chrono::steady_clock::time_point last_{};
};

// The root already ends in a slash: "/" and "a" give "/a", while "/mnt" and "a" give "/mnt/a".
fs::path JoinOnce(const fs::path& folder, const std::string& name) {
  std::string text = folder.string();
  if (text.empty() || text.back() != '/') text += '/';
  return fs::path(text + name);
}

}  // namespace

std::uint64_t FileSizeOf(const fs::path& path) {
  if (path.empty()) return 0;
  struct stat status {};
  // stat follows symbolic links, so a link to a regular file gives the size of its target. Folders
  // and devices count 0.
  if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return 0;
  return static_cast<std::uint64_t>(status.st_size);
}

std::vector<TMediumSnapshot> SnapshotMedia(const TFamTree& tree, const fs::path& familyFile) {
  std::vector<TMediumSnapshot> snapshots;
  snapshots.reserve(static_cast<std::size_t>(tree.media.Count()));
  for (int i = 0; i < tree.media.Count(); ++i) {
    TMultimedia* medium = tree.media.GetItem(i);
    snapshots.push_back({medium, medium->format, MediumFilePath(*medium, familyFile)});
  }
  return snapshots;
}

TCheckResult CheckMedia(const std::vector<TMediumSnapshot>& snapshots, const std::atomic<bool>& cancel,
                        const TCheckReport& report) {
  TCheckResult result;
  TThrottle throttle;
  const int count = static_cast<int>(snapshots.size());
  for (int i = 0; i < count; ++i) {
    if (cancel.load()) {
      // The result keeps what was gathered so far, so after a cancel neither the total nor the
      // missing list is complete.
      result.cancelled = true;
      return result;
    }
    if (report.progress && throttle.Due()) report.progress(i, count);
    const TMediumSnapshot& snapshot = snapshots[static_cast<std::size_t>(i)];
    if (snapshot.format == "URL") continue;
    std::error_code error;
    // An empty path gets a default status, which exists() treats as not there, so the medium is
    // missing. The error code keeps a failing lookup from throwing.
    fs::file_status status = snapshot.path.empty() ? fs::file_status() : fs::status(snapshot.path, error);
    // A folder of that name does not count as the medium's file. A special file such as a pipe
    // counts as present but adds 0.
    if (fs::exists(status) && !fs::is_directory(status)) {
      result.totalSize += FileSizeOf(snapshot.path);
    } else {
      result.missing.push_back(snapshot.medium);
    }
  }
  if (report.progress) report.progress(count, count);
  return result;
}

TFolderLister FileSystemFolderLister() {
  return [](const fs::path& folder, TFolderIdentity& identity, std::vector<TFolderEntry>& entries) {
    entries.clear();
    // The folder is opened once, and both its identity and its entries come from this descriptor,
    // so they belong together even if the path is renamed meanwhile. O_DIRECTORY makes anything
    // but a folder fail.
    int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) return false;
    struct stat status {};
    if (::fstat(descriptor, &status) != 0) {
      ::close(descriptor);
      return false;
    }
    identity = {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
    // On success the stream owns the descriptor and closedir closes it; on failure it is still
    // ours to close.
    DIR* directory = ::fdopendir(descriptor);
    if (!directory) {
      ::close(descriptor);
      return false;
    }
    while (dirent* entry = ::readdir(directory)) {
      std::string name = entry->d_name;
      if (name == "." || name == "..") continue;
      struct stat entryStatus {};
      TFolderEntry item;
      item.name = name;
      // An entry whose status cannot be read stays in the list as Other, which the search passes
      // over.
      if (::fstatat(::dirfd(directory), entry->d_name, &entryStatus, AT_SYMLINK_NOFOLLOW) == 0) {
        if (S_ISREG(entryStatus.st_mode)) {
          item.kind = TFolderEntry::Kind::File;
          item.size = static_cast<std::uint64_t>(entryStatus.st_size);
        } else if (S_ISDIR(entryStatus.st_mode)) {
          item.kind = TFolderEntry::Kind::Folder;
          item.device = static_cast<std::uint64_t>(entryStatus.st_dev);
        }
      }
      entries.push_back(std::move(item));
    }
    ::closedir(directory);
    return true;
  };
}

AnsiString WantedFileName(AnsiView storedName) {
  std::size_t cut = storedName.find_last_of("\\/");
  AnsiView name = cut == AnsiView::npos ? storedName : storedName.substr(cut + 1);
  return UpperCaseText(name);
}

TScanResult ScanForMissing(const std::vector<TWantedMedium>& wanted, const std::vector<fs::path>& startFolders,
                           const TFolderLister& lister, const std::atomic<bool>& cancel, const TScanReport& report) {
  TScanResult result;
  // Name -> the media wanting it, in the order of the list.
  std::unordered_map<AnsiString, std::deque<TMultimedia*>> wanting;
  std::size_t stillWanted = 0;
  for (const TWantedMedium& entry : wanted) {
    AnsiString name = WantedFileName(entry.storedName);
    // An empty name matches no file, and counting it would keep stillWanted above 0 and the search
    // running to the last folder.
    if (name.empty()) continue;
    wanting[name].push_back(entry.medium);
    ++stillWanted;
  }

  struct TQueued {
    fs::path folder;
    std::uint64_t device;  // the volume of its start folder
    bool start;
  };
  std::deque<TQueued> queue;
  // The device 0 is a placeholder, replaced once the start folder has been listed and its volume
  // is known.
  for (const fs::path& start : startFolders) queue.push_back({start, 0, true});
  std::set<TFolderIdentity> listed;
  std::vector<TFolderEntry> entries;
  TThrottle throttle;

  while (!queue.empty() && stillWanted > 0) {
    if (cancel.load()) break;
    TQueued current = std::move(queue.front());
    queue.pop_front();
    TFolderIdentity identity;
    if (!lister(current.folder, identity, entries)) continue;
    // The identity is known only after listing, so a folder reached twice is listed again but its
    // entries are dropped here.
    if (!listed.insert(identity).second) continue;
    if (current.start) current.device = identity.device;
    ++result.foldersSearched;
    if (report.foldersSearched && throttle.Due()) report.foldersSearched(result.foldersSearched);
    // Directory order is arbitrary; sorting makes the same tree give the same matches.
    std::sort(entries.begin(), entries.end(),
              [](const TFolderEntry& a, const TFolderEntry& b) { return a.name < b.name; });
    for (const TFolderEntry& entry : entries) {
      if (cancel.load()) break;
      if (entry.kind == TFolderEntry::Kind::Folder) {
        if (entry.device == current.device) queue.push_back({JoinOnce(current.folder, entry.name), current.device, false});
        continue;
      }
      if (entry.kind != TFolderEntry::Kind::File) continue;
      std::size_t replaced = 0;
      AnsiString name = UpperCaseText(PathToAnsi(fs::path(entry.name), &replaced));
      // A name with replaced characters could match a different medium by accident.
      if (replaced) continue;
      auto match = wanting.find(name);
      if (match == wanting.end() || match->second.empty()) continue;
      fs::path path = JoinOnce(current.folder, entry.name);
      PathToAnsi(path, &replaced);
      if (replaced) continue;  // a "?" in the stored name would name no file after a save
      TFoundMedium found{match->second.front(), path, entry.size};
      // Each file serves one medium. If two want "ANNA.JPG", the first file found goes to the
      // first and the next to the second.
      match->second.pop_front();
      --stillWanted;
      result.found.push_back(found);
      if (report.found) report.found(found);
      if (stillWanted == 0) break;
    }
  }
  result.cancelled = cancel.load();
  if (report.foldersSearched) report.foldersSearched(result.foldersSearched);
  return result;
}

bool RelinkMedium(TFamTree& tree, TMultimedia* medium, const fs::path& path) {
  // The medium may have been removed since the search began, so the tree is asked before any of
  // its fields is read.
  if (!medium || !tree.media.Contains(medium)) return false;
  std::size_t replaced = 0;
  AnsiString name = PathToAnsi(path, &replaced);
  if (replaced || name.empty()) return false;
  if (medium->fileName != name) {
    medium->fileName = name;
    medium->thumbnail.reset();
    tree.SetModified(true);
  }
  // Also true when the name was already the same; the tree is then not marked modified.
  return true;
}

TMediaDriveRow DriveRowOf(const TVolume& volume) {
  TMediaDriveRow row;
  row.caption = volume.label.empty() ? volume.mountPoint : volume.label + " (" + volume.mountPoint + ")";
  row.folder = volume.mountPoint;
  // Kinds that do not set checked start unticked, so removable and network volumes are searched
  // only if the user picks them.
  switch (volume.kind) {
    case TVolumeKind::Removable: row.icon = 0; break;
    case TVolumeKind::Fixed: row.icon = 1; row.checked = true; break;
    case TVolumeKind::Optical: row.icon = 2; break;
    case TVolumeKind::Floppy: row.icon = 3; break;
    case TVolumeKind::Network: row.icon = 4; break;
    case TVolumeKind::RamDisk: row.icon = 1; row.checked = true; break;
  }
  return row;
}
