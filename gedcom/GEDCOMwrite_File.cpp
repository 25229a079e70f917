// The save sequence of the GEDCOM writer: temporary file, sync, backup rotation, rename, lock.
#include "gedcom/GEDCOMwrite_Internal.h"

#include "gedcom/GEDCOMfile.h"
#include "model/GEDCOMclasses.h"

#include <atomic>
#include <cerrno>
#include <string>
#include <system_error>

#include <fcntl.h>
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

// Renames back, for the way out of a failed rotation; a failure there cannot be mended.
void TryRename(IGedcomFileSystem& files, const std::filesystem::path& from, const std::filesystem::path& to) noexcept {
  try {
    files.Rename(from, to);
  } catch (...) {
  }
}

}  // namespace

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
  const std::filesystem::path& target = fileName;
  std::filesystem::path backup = target;
  backup += ".backup";
  bool lockedHere = lock.IsHeldOn(target);

  std::unique_ptr<IGedcomOutputFile> temporary;
  try {
    temporary = files.CreateTemporary(target);
  } catch (...) {
    if (options.relock && !lockedHere && files.Exists(target)) lock.Take(target);
    throw;
  }
  const std::filesystem::path temporaryPath = temporary->Path();
  std::filesystem::path aside = temporaryPath;
  aside += ".previous-backup";

  std::vector<TGedcomCutValue> cut;
  try {
    gedcom_write::TGedcomLineWriter out([&temporary](std::string_view bytes) { temporary->Write(bytes); });
    gedcom_write::WriteTree(tree, PathToAnsi(target.filename()), options, out);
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
    if (options.relock && !lockedHere && files.Exists(target)) lock.Take(target);
    throw;
  }

  // The old lock stays with the old file, which is the backup now.
  if (lockedHere) lock.Release();
  if (options.relock) lock.Take(target);
  return cut;
}
