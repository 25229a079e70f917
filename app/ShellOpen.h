#pragma once
// Opening addresses and files in the desktop's programs.
//
// - OpenAddress: an address that comes from data (a family file, a web or e-mail field, a
//   help text, a web medium). Only http, https and mailto addresses open without asking; any
//   other scheme (file: included) is shown in a question first (text 5798).
// - OpenLocalFile: a local file that the program itself names (a manual it found, a file it
//   has just written, a medium's document). It opens in its own program without a question,
//   unless it is executable or a desktop entry (".desktop"), which is asked about first
//   (text 5799).
#include <QString>
#include <QUrl>

#include <filesystem>
#include <vector>

class IShellOpener {
 public:
  virtual ~IShellOpener() = default;
  // Hands the address to the desktop; false when nothing could open it.
  virtual bool OpenUrl(const QUrl& url) = 0;
};

// QDesktopServices::openUrl.
class TDesktopShellOpener final : public IShellOpener {
 public:
  bool OpenUrl(const QUrl& url) override;
};

// True unless the desktop names no program for files of that MIME type (xdg-mime finds no
// default application); also true for an unknown type or when that cannot be asked.
bool DesktopHasProgramForType(const QString& mimeType);

// Records the addresses, opening nothing.
class TRecordingShellOpener final : public IShellOpener {
 public:
  bool OpenUrl(const QUrl& url) override {
    opened.push_back(url);
    return answer;
  }
  std::vector<QUrl> opened;
  bool answer = true;
};

IShellOpener& CurrentShellOpener();  // the desktop's until another is set
void SetShellOpener(IShellOpener* opener);
class ScopedShellOpener {
 public:
  explicit ScopedShellOpener(IShellOpener& opener);
  ~ScopedShellOpener();
  ScopedShellOpener(const ScopedShellOpener&) = delete;
  ScopedShellOpener& operator=(const ScopedShellOpener&) = delete;

 private:
  IShellOpener* previous_;
};

// True when the address opens without a question (http, https, mailto).
bool IsSafeAddressScheme(const QUrl& url);
// True when opening the file asks first (executable, or a desktop entry).
bool NeedsQuestionToOpen(const std::filesystem::path& file);

// False when it was not opened (refused by the user, or nothing could open it). An empty
// address opens nothing.
bool OpenAddress(const QString& address);
bool OpenLocalFile(const std::filesystem::path& file);
// A file the program has just written for the user to look at (a chart exported as PDF or
// RTF): opened as OpenLocalFile does; when nothing could open it a message box says so and
// names the file, so the user knows where it is.
bool OpenWrittenFile(const std::filesystem::path& file);
