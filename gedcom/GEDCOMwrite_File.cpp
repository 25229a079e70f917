// The save sequence of the GEDCOM writer: temporary file, sync, backup rotation, rename, lock.
#include "gedcom/GEDCOMwrite_Internal.h"

#include "gedcom/GEDCOMfile.h"
#include "model/GEDCOMclasses.h"

#include <atomic>
#include <cerrno>
#include <string>
#include <system_error>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class TSystemOutputFile final : public IGedcomOutputFile {
 public:
  TSystemOutputFile(int fd, std::filesystem::path path) : fd_(fd), path_(std::move(path)) {}
  ~TSystemOutputFile() override {
    if (fd_ >= 0) ::close(fd_);
  }
  const std::filesystem::path& Path() const override { return path_; }
  void Write(std::string_view bytes) override {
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
  void SyncAndClose() override {
    if (fd_ < 0) return;
    if (::fsync(fd_) != 0) throw EInOutError(DescribeFileError("Cannot write", path_, errno), errno);
    int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) throw EInOutError(DescribeFileError("Cannot write", path_, errno), errno);
  }

 private:
  int fd_;
  std::filesystem::path path_;
};

class TSystemFileSystem final : public IGedcomFileSystem {
 public:
  std::unique_ptr<IGedcomOutputFile> CreateTemporary(const std::filesystem::path& target) override {
    static std::atomic<unsigned> counter{0};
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
    if (replacing) ::fchmod(fd, old.st_mode & 07777);
    return std::make_unique<TSystemOutputFile>(fd, temporary);
  }
  bool Exists(const std::filesystem::path& path) override {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
  }
  void Rename(const std::filesystem::path& from, const std::filesystem::path& to) override {
    if (::rename(from.c_str(), to.c_str()) != 0)
      throw EInOutError(DescribeFileError("Cannot rename", from, errno) + " to " + to.string(), errno);
  }
  void Remove(const std::filesystem::path& path) noexcept override { ::unlink(path.c_str()); }
  void SyncFolder(const std::filesystem::path& folder) noexcept override {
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

// The program's family-file lock of the reader.
class TProgramFileLock final : public IGedcomFileLock {
 public:
  bool IsHeldOn(const std::filesystem::path& file) const override {
    if (!IsGEDCOMFileLocked()) return false;
    std::error_code error;
    auto held = std::filesystem::weakly_canonical(LockedGEDCOMFileName(), error);
    if (error) return false;
    auto wanted = std::filesystem::weakly_canonical(file, error);
    return !error && held == wanted;
  }
  void Release() override { UnlockGEDCOMFile(); }
  bool Take(const std::filesystem::path& file) override { return LockGEDCOMFile(file); }
};

// The process number of a temporary file name "<file>.tmp-<pid>-<n>" (with or without
// ".previous-backup"), 0 for any other name.
long TemporaryOwner(const std::string& name, const std::string& file) {
  const std::string prefix = file + ".tmp-";
  if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return 0;
  std::size_t i = prefix.size();
  long pid = 0;
  std::size_t digits = 0;
  while (i < name.size() && name[i] >= '0' && name[i] <= '9' && digits < 10) {
    pid = pid * 10 + (name[i++] - '0');
    ++digits;
  }
  if (digits == 0 || i >= name.size() || name[i++] != '-') return 0;
  std::size_t counter = 0;
  while (i < name.size() && name[i] >= '0' && name[i] <= '9') ++i, ++counter;
  if (counter == 0) return 0;
  const std::string rest = name.substr(i);
  if (!rest.empty() && rest != ".previous-backup") return 0;
  return pid;
}

// Renames back, for the way out of a failed rotation; a failure there cannot be mended.
void TryRename(IGedcomFileSystem& files, const std::filesystem::path& from, const std::filesystem::path& to) noexcept {
  try {
    files.Rename(from, to);
  } catch (...) {
  }
}

}  // namespace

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
    const std::string file = target.filename().string();
    if (file.empty()) return;
    std::filesystem::path folder = target.parent_path();
    if (folder.empty()) folder = ".";
    std::error_code error;
    std::filesystem::directory_iterator entries(folder, error);
    if (error) return;
    for (const auto& entry : entries) {
      const std::string name = entry.path().filename().string();
      long pid = TemporaryOwner(name, file);
      if (pid <= 0 || pid == static_cast<long>(::getpid())) continue;
      // Only a process that is gone for certain: one of another user answers EPERM.
      if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
      if (!entry.is_regular_file(error) || error) continue;
      ::unlink(entry.path().c_str());
    }
  } catch (...) {
  }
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
  std::filesystem::path backup = target;
  backup += ".backup";
  bool lockedHere = lock.IsHeldOn(fileName);

  std::unique_ptr<IGedcomOutputFile> temporary;
  try {
    temporary = files.CreateTemporary(target);
  } catch (...) {
    if (options.relock && !lockedHere && files.Exists(target)) lock.Take(fileName);
    throw;
  }
  const std::filesystem::path temporaryPath = temporary->Path();
  std::filesystem::path aside = temporaryPath;
  aside += ".previous-backup";

  std::vector<TGedcomCutValue> cut;
  try {
    gedcom_write::TGedcomLineWriter out([&temporary](std::string_view bytes) { temporary->Write(bytes); });
    gedcom_write::WriteTree(tree, PathToAnsi(fileName.filename()), options, out);
    out.Flush();
    temporary->SyncAndClose();
    cut = out.CutValues();

    // The older backup steps aside until the new file is in place, so that a failure can put
    // every file back.
    bool hadBackup = files.Exists(backup);
    if (hadBackup) files.Rename(backup, aside);
    bool hadTarget = files.Exists(target);
    if (hadTarget) {
      try {
        files.Rename(target, backup);
      } catch (...) {
        if (hadBackup) TryRename(files, aside, backup);
        throw;
      }
    }
    try {
      files.Rename(temporaryPath, target);
    } catch (...) {
      if (hadTarget) TryRename(files, backup, target);
      if (hadBackup) TryRename(files, aside, backup);
      throw;
    }
    if (hadBackup) files.Remove(aside);
    files.SyncFolder(target.parent_path());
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
