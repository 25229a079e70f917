/*
 * Reads whole files into memory, replaces files by way of a temporary sibling, and turns paths
 * into 8-bit text and back. A failed open, read or write becomes an EInOutError with the system's
 * error number, its text built by DescribeFileError. A write creates the temporary file, fills it
 * through WriteAll, flushes, closes and renames it, in that order; an exception on the way removes
 * the temporary file and leaves the target as it was.
 */
#include "model/FileIO.h"

#include "model/Windows1252.h"

#include <atomic>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int Get() const { return fd_; }
  // Gives up ownership: the destructor then finds -1 and closes nothing, so the caller can close
  // the descriptor itself and look at the result.
  int Release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

void WriteAll(int fd, std::string_view bytes, const std::filesystem::path& path) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      throw EInOutError(DescribeFileError("Cannot write", path, errno), errno);
    }
    // write may take fewer bytes than asked for: when it takes 4096 of 10000, the next round
    // offers the other 5904.
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

}  // namespace

std::string DescribeFileError(std::string_view what, const std::filesystem::path& path, int code) {
  std::string text(what);
  text += ' ';
  text += path.string();
  if (code) {
    text += ": ";
    text += std::strerror(code);
  }
  return text;
}

std::string ReadFileBytes(const std::filesystem::path& path) {
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.Get() < 0) throw EInOutError(DescribeFileError("Cannot open", path, errno), errno);
  std::string bytes;
  struct stat info {};
  // The size is only a hint for the allocation. The loop reads until read returns 0, so a file
  // that grows meanwhile, or reports size 0, is still read to its end.
  if (::fstat(fd.Get(), &info) == 0 && info.st_size > 0) bytes.reserve(static_cast<std::size_t>(info.st_size));
  char buffer[65536];
  for (;;) {
    ssize_t n = ::read(fd.Get(), buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw EInOutError(DescribeFileError("Cannot read", path, errno), errno);
    }
    if (n == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  return bytes;
}

void WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes) {
  static std::atomic<unsigned> counter{0};
  std::filesystem::path folder = path.parent_path();
  if (folder.empty()) folder = ".";

  struct stat old {};
  bool replacing = ::stat(path.c_str(), &old) == 0;

  std::filesystem::path temporary;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temporary = path;
    temporary += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    // O_EXCL refuses a name that already exists. Only that failure (EEXIST) is tried again, with
    // the next counter value; any other ends the loop at once.
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) throw EInOutError(DescribeFileError("Cannot create a file beside", path, errno), errno);
  FileDescriptor file(fd);
  try {
    if (replacing) ::fchmod(file.Get(), old.st_mode & 07777);
    WriteAll(file.Get(), bytes, temporary);
    // The data must be on disk before the rename; otherwise a crash could leave the final name on
    // a file whose contents never arrived.
    if (::fsync(file.Get()) != 0) throw EInOutError(DescribeFileError("Cannot write", temporary, errno), errno);
    if (::close(file.Release()) != 0) throw EInOutError(DescribeFileError("Cannot write", temporary, errno), errno);
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
      throw EInOutError(DescribeFileError("Cannot replace", path, errno), errno);
    }
  } catch (...) {
    ::unlink(temporary.c_str());
    throw;
  }
  // Make the rename itself durable; a failure here loses nothing that is not already written.
  FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.Get() >= 0) ::fsync(dir.Get());
}

AnsiString PathToAnsi(const std::filesystem::path& path, std::size_t* replaced) {
  return Windows1252::FromUtf8(path.native(), replaced);
}

std::filesystem::path AnsiToPath(AnsiView text) { return std::filesystem::path(Windows1252::ToUtf8(text)); }
