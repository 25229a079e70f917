// The save sequence of the GEDCOM writer: temporary file, sync, backup as a second name, one
// rename over the family file, folder sync, lock; and the clean-up of interrupted saves.
#include "gedcom/GEDCOMwrite_Internal.h"

#include "gedcom/GEDCOMfile.h"
#include "model/GEDCOMclasses.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The test switch of a save: the process dies right before the named step.
void StopBefore(const char* step) {
  const char* wanted = std::getenv(SaveStopVariable);
  if (wanted && std::strcmp(wanted, step) == 0) ::raise(SIGKILL);
}

std::int64_t Nanoseconds(const struct timespec& time) {
  return static_cast<std::int64_t>(time.tv_sec) * 1000000000 + time.tv_nsec;
}

TGedcomFileIdentity IdentityOf(const struct stat& info) {
  TGedcomFileIdentity identity;
  identity.device = static_cast<std::uint64_t>(info.st_dev);
  identity.inode = static_cast<std::uint64_t>(info.st_ino);
  identity.size = static_cast<std::int64_t>(info.st_size);
  identity.modifiedNanoseconds = Nanoseconds(info.st_mtim);
  return identity;
}

class TSystemOutputFile final : public IGedcomOutputFile {
 public:
  TSystemOutputFile(int fd, std::filesystem::path path) : fd_(fd), path_(std::move(path)) {}
  ~TSystemOutputFile() override {
    if (fd_ >= 0) ::close(fd_);
  }
  const std::filesystem::path& Path() const override { return path_; }
  void Write(std::string_view bytes) override {
    if (!wroteBefore_) {
      wroteBefore_ = true;
      if (const char* wanted = std::getenv(SaveStopVariable); wanted && std::strcmp(wanted, "write") == 0) {
        WriteAll(bytes.substr(0, bytes.size() / 2));
        ::raise(SIGKILL);
      }
    }
    WriteAll(bytes);
  }
  void SyncAndClose() override {
    if (fd_ < 0) return;
    StopBefore("sync");
    if (::fsync(fd_) != 0) throw EInOutError(DescribeFileError("Cannot write", path_, errno), errno);
    int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) throw EInOutError(DescribeFileError("Cannot write", path_, errno), errno);
  }

 private:
  void WriteAll(std::string_view bytes) {
    while (!bytes.empty()) {
      if (fd_ < 0) throw EInOutError(DescribeFileError("Cannot write", path_, EBADF), EBADF);
      ssize_t n = ::write(fd_, bytes.data(), bytes.size());
      if (n < 0) {
        if (errno == EINTR) continue;
        throw EInOutError(DescribeFileError("Cannot write", path_, errno), errno);
      }
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
  }

  int fd_;
  std::filesystem::path path_;
  bool wroteBefore_ = false;
};

// A new file that takes the owner, group and permissions of `like` where the process may set
// them (a save by root keeps the user's file the user's).
void TakeOwnerAndMode(int fd, const struct stat& like) {
  struct stat now {};
  if (::fstat(fd, &now) != 0) return;
  if (now.st_uid != like.st_uid || now.st_gid != like.st_gid) {
    // An ordinary user may still give the file the old group when the user belongs to it.
    if (::fchown(fd, like.st_uid, like.st_gid) != 0 && now.st_gid != like.st_gid) ::fchown(fd, static_cast<uid_t>(-1), like.st_gid);
  }
  // After the owner: a change of owner clears the set-id bits.
  ::fchmod(fd, like.st_mode & 07777);
}

// Copies the file `from` to the new file `to` and syncs it; the copy gets the owner, group and
// permissions of the original where the process may set them.
void CopyFile(const std::filesystem::path& from, const std::filesystem::path& to) {
  int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) throw EInOutError(DescribeFileError("Cannot read", from, errno), errno);
  struct stat info {};
  if (::fstat(in, &info) != 0) {
    int error = errno;
    ::close(in);
    throw EInOutError(DescribeFileError("Cannot read", from, error), error);
  }
  int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (out < 0) {
    int error = errno;
    ::close(in);
    throw EInOutError(DescribeFileError("Cannot create", to, error), error);
  }
  TSystemOutputFile copy(out, to);
  std::string block(1 << 16, '\0');
  while (true) {
    ssize_t n = ::read(in, block.data(), block.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      int error = errno;
      ::close(in);
      throw EInOutError(DescribeFileError("Cannot read", from, error), error);
    }
    if (n == 0) break;
    copy.Write(std::string_view(block.data(), static_cast<std::size_t>(n)));
  }
  ::close(in);
  TakeOwnerAndMode(out, info);
  copy.SyncAndClose();
}

class TSystemFileSystem final : public IGedcomFileSystem {
 public:
  std::unique_ptr<IGedcomOutputFile> CreateTemporary(const std::filesystem::path& target) override {
    static std::atomic<unsigned> counter{0};
    StopBefore("create");
    struct stat old {};
    bool replacing = ::stat(target.c_str(), &old) == 0;
    std::filesystem::path temporary;
    int fd = -1;
    int error = 0;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
      temporary = target;
      temporary += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
      fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      error = errno;
      if (fd < 0 && error != EEXIST) break;
    }
    if (fd < 0) throw EInOutError(DescribeFileError("Cannot create a file beside", target, error), error);
    if (replacing) TakeOwnerAndMode(fd, old);
    return std::make_unique<TSystemOutputFile>(fd, temporary);
  }
  bool Exists(const std::filesystem::path& path) override {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
  }
  void Rename(const std::filesystem::path& from, const std::filesystem::path& to) override {
    StopBefore(to.filename().string().ends_with(".backup") ? "backup" : "rename");
    if (::rename(from.c_str(), to.c_str()) != 0)
      throw EInOutError(DescribeFileError("Cannot rename", from, errno) + " to " + to.string(), errno);
  }
  void LinkOrCopy(const std::filesystem::path& from, const std::filesystem::path& to) override {
    StopBefore("link");
    if (::link(from.c_str(), to.c_str()) == 0) return;
    const int error = errno;
    // File systems without hard links (FAT, some network shares) get a copy.
    if (error != EPERM && error != EOPNOTSUPP && error != EMLINK && error != ENOSYS && error != EXDEV)
      throw EInOutError(DescribeFileError("Cannot link", from, error) + " to " + to.string(), error);
    CopyFile(from, to);
  }
  std::optional<TGedcomFileIdentity> Identity(const std::filesystem::path& path) override { return FileIdentity(path); }
  void Remove(const std::filesystem::path& path) noexcept override { ::unlink(path.c_str()); }
  void SyncFolder(const std::filesystem::path& folder) noexcept override {
    StopBefore("sync-folder");
    std::filesystem::path name = folder.empty() ? std::filesystem::path(".") : folder;
    int fd = ::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
      ::fsync(fd);
      ::close(fd);
    }
  }
  std::filesystem::path FileBehindLinks(const std::filesystem::path& path) override {
    return FollowSymbolicLinks(path);
  }
  void RemoveStaleTemporaries(const std::filesystem::path& target) noexcept override {
    RemoveStaleSaveTemporaries(target);
  }
};

// The program's family-file lock of the reader; it holds a file, not a name.
class TProgramFileLock final : public IGedcomFileLock {
 public:
  bool IsHeldOn(const std::filesystem::path& file) const override {
    if (!IsGEDCOMFileLocked()) return false;
    const std::optional<TGedcomFileIdentity> held = LockedGEDCOMFileIdentity();
    const std::optional<TGedcomFileIdentity> wanted = FileIdentity(file);
    return held && wanted && held->SameFile(*wanted);
  }
  void Release() override { UnlockGEDCOMFile(); }
  bool Take(const std::filesystem::path& file) override { return LockGEDCOMFile(file); }
};

// A temporary file name of a save: "<file>.tmp-<pid>-<n>", optionally followed by ".backup"
// (the backup's second name) or ".previous-backup" (left by older versions).
struct TTemporaryName {
  long pid = 0;
  bool backup = false;
};

std::optional<TTemporaryName> ParseTemporaryName(const std::string& name, const std::string& file) {
  const std::string prefix = file + ".tmp-";
  if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
  std::size_t i = prefix.size();
  long pid = 0;
  std::size_t digits = 0;
  while (i < name.size() && name[i] >= '0' && name[i] <= '9' && digits < 10) {
    pid = pid * 10 + (name[i++] - '0');
    ++digits;
  }
  if (digits == 0 || i >= name.size() || name[i++] != '-') return std::nullopt;
  std::size_t counter = 0;
  while (i < name.size() && name[i] >= '0' && name[i] <= '9') ++i, ++counter;
  if (counter == 0 || pid <= 0) return std::nullopt;
  const std::string rest = name.substr(i);
  if (!rest.empty() && rest != ".backup" && rest != ".previous-backup") return std::nullopt;
  return TTemporaryName{pid, !rest.empty()};
}

// True when the process is gone for certain: one of another user answers EPERM.
bool ProcessIsGone(long pid) {
  return pid != static_cast<long>(::getpid()) && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

// True when the file ends with a TRLR line (blanks, line ends and an end-of-file mark after it
// allowed).
bool EndsWithTrailer(const std::filesystem::path& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat info {};
  bool whole = false;
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
    char tail[64];
    const off_t length = std::min<off_t>(info.st_size, static_cast<off_t>(sizeof tail));
    if (length > 0 && ::pread(fd, tail, static_cast<std::size_t>(length), info.st_size - length) == length) {
      std::string_view text(tail, static_cast<std::size_t>(length));
      while (!text.empty() && (text.back() == '\r' || text.back() == '\n' || text.back() == ' ' || text.back() == '\t' ||
                               text.back() == '\x1A' || text.back() == '\0'))
        text.remove_suffix(1);
      whole = text.ends_with("TRLR");
    }
  }
  ::close(fd);
  return whole;
}

// A temporary file that is the last copy of a save: it holds a whole tree and is newer than
// the family file, or the family file is missing.
bool IsUnfinishedSave(const std::filesystem::path& temporary, const std::optional<TGedcomFileIdentity>& target,
                      std::int64_t* modified = nullptr) {
  const std::optional<TGedcomFileIdentity> own = FileIdentity(temporary);
  if (!own || !EndsWithTrailer(temporary)) return false;
  if (modified) *modified = own->modifiedNanoseconds;
  return !target || own->modifiedNanoseconds > target->modifiedNanoseconds;
}

// The temporaries of saves of `target` by processes that are gone.
std::vector<std::pair<std::filesystem::path, TTemporaryName>> StaleTemporaries(const std::filesystem::path& target) {
  std::vector<std::pair<std::filesystem::path, TTemporaryName>> found;
  const std::string file = target.filename().string();
  if (file.empty()) return found;
  std::filesystem::path folder = target.parent_path();
  if (folder.empty()) folder = ".";
  std::error_code error;
  std::filesystem::directory_iterator entries(folder, error);
  if (error) return found;
  for (const auto& entry : entries) {
    const std::optional<TTemporaryName> name = ParseTemporaryName(entry.path().filename().string(), file);
    if (!name || !ProcessIsGone(name->pid)) continue;
    if (!entry.is_regular_file(error) || error) continue;
    found.emplace_back(entry.path(), *name);
  }
  return found;
}

// Puts the synced file `temporary` over `target`; a `target` that exists becomes the backup
// first, through a second name that replaces the backup in one rename. At every moment the
// name `target` holds the old file or the new one, and the backup the older or the newer one.
void ReplaceKeepingBackup(IGedcomFileSystem& files, const std::filesystem::path& temporary,
                          const std::filesystem::path& target) {
  std::filesystem::path backup = target;
  backup += ".backup";
  std::filesystem::path newBackup = temporary;
  newBackup += ".backup";
  try {
    if (files.Exists(target)) {
      // A second name left by an earlier, killed run of this very save goes first.
      files.Remove(newBackup);
      files.LinkOrCopy(target, newBackup);
      files.Rename(newBackup, backup);
    }
    files.Rename(temporary, target);
  } catch (...) {
    files.Remove(newBackup);
    throw;
  }
  files.SyncFolder(target.parent_path());
}

}  // namespace

std::optional<TGedcomFileIdentity> FileIdentity(const std::filesystem::path& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  return IdentityOf(info);
}

std::optional<TGedcomFileIdentity> DescriptorIdentity(int fd) {
  struct stat info {};
  if (fd < 0 || ::fstat(fd, &info) != 0) return std::nullopt;
  return IdentityOf(info);
}

std::filesystem::path FollowSymbolicLinks(const std::filesystem::path& path) {
  std::filesystem::path current = path;
  // A loop of links ends like the system's own path look-up does.
  for (int step = 0; step < 40; ++step) {
    std::error_code error;
    if (!std::filesystem::is_symlink(std::filesystem::symlink_status(current, error)) || error) return current;
    std::filesystem::path next = std::filesystem::read_symlink(current, error);
    if (error) return current;
    current = next.is_absolute() ? next : current.parent_path() / next;
  }
  return current;
}

void RemoveStaleSaveTemporaries(const std::filesystem::path& target) noexcept {
  try {
    const std::optional<TGedcomFileIdentity> family = FileIdentity(target);
    for (const auto& [path, name] : StaleTemporaries(target)) {
      if (IsUnfinishedSave(path, family)) continue;
      ::unlink(path.c_str());
    }
  } catch (...) {
  }
}

std::optional<std::filesystem::path> FindUnfinishedSave(const std::filesystem::path& target) {
  const std::optional<TGedcomFileIdentity> family = FileIdentity(target);
  std::optional<std::filesystem::path> newest;
  std::int64_t newestTime = 0;
  for (const auto& [path, name] : StaleTemporaries(target)) {
    std::int64_t modified = 0;
    if (name.backup || !IsUnfinishedSave(path, family, &modified)) continue;
    if (!newest || modified > newestTime) {
      newest = path;
      newestTime = modified;
    }
  }
  return newest;
}

void FinishUnfinishedSave(const std::filesystem::path& temporary, const std::filesystem::path& target) {
  ReplaceKeepingBackup(SystemGedcomFileSystem(), temporary, target);
}

IGedcomFileSystem& SystemGedcomFileSystem() {
  static TSystemFileSystem files;
  return files;
}

IGedcomFileLock& DefaultGedcomFileLock() {
  static TProgramFileLock lock;
  return lock;
}

AnsiString WriteGEDCOMToString(TFamTree& tree, AnsiView fileName, const TGedcomWriteOptions& options,
                               std::vector<TGedcomCutValue>* cutValues) {
  gedcom_write::TGedcomLineWriter out;
  gedcom_write::WriteTree(tree, fileName, options, out);
  if (cutValues) *cutValues = out.CutValues();
  return out.Buffer();
}

std::vector<TGedcomCutValue> WriteGEDCOM(TFamTree& tree, const std::filesystem::path& fileName,
                                         const TGedcomWriteOptions& options) {
  IGedcomFileSystem& files = options.fileSystem ? *options.fileSystem : SystemGedcomFileSystem();
  IGedcomFileLock& lock = options.lock ? *options.lock : DefaultGedcomFileLock();
  // A save through a symbolic link replaces the file the link names; the link stays.
  const std::filesystem::path target = files.FileBehindLinks(fileName);
  files.RemoveStaleTemporaries(target);
  bool lockedHere = lock.IsHeldOn(fileName);

  std::unique_ptr<IGedcomOutputFile> temporary;
  try {
    temporary = files.CreateTemporary(target);
  } catch (...) {
    if (options.relock && !lockedHere && files.Exists(target)) lock.Take(fileName);
    throw;
  }
  const std::filesystem::path temporaryPath = temporary->Path();

  std::vector<TGedcomCutValue> cut;
  try {
    gedcom_write::TGedcomLineWriter out([&temporary](std::string_view bytes) { temporary->Write(bytes); });
    gedcom_write::WriteTree(tree, PathToAnsi(fileName.filename()), options, out);
    out.Flush();
    temporary->SyncAndClose();
    cut = out.CutValues();
    if (options.expectedOnDisk) {
      // Another program's version is not replaced unasked.
      const std::optional<TGedcomFileIdentity> now = files.Identity(target);
      if (now && *now != *options.expectedOnDisk)
        throw EGedcomFileChanged("The file " + target.string() + " was changed on disk by another program.");
    }
    ReplaceKeepingBackup(files, temporaryPath, target);
  } catch (...) {
    temporary.reset();
    files.Remove(temporaryPath);
    if (options.relock && !lockedHere && files.Exists(target)) lock.Take(fileName);
    throw;
  }

  // The old lock stays with the old file, which is the backup now.
  if (lockedHere) lock.Release();
  if (options.relock) lock.Take(fileName);
  return cut;
}
