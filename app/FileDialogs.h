#pragma once
// The program's open and save dialogs. Every file dialog goes through the current
// IFileDialogs, so that tests answer them from a script.
#include "model/DialogFilters.h"

#include <QString>

#include <deque>
#include <optional>
#include <vector>

class QWidget;

struct TFileDialogRequest {
  QString caption;
  TFileFilters filters;
  int filterIndex = 1;  // 1-based
  QString initialFolder;
  QString fileName;  // preset name (save)
  QString defaultSuffix;
};

struct TFileDialogAnswer {
  QString fileName;
  int filterIndex = 1;  // 1-based position of the filter chosen
};

class IFileDialogs {
 public:
  virtual ~IFileDialogs() = default;
  // nullopt when cancelled.
  virtual std::optional<TFileDialogAnswer> OpenFile(const TFileDialogRequest& request) = 0;
  virtual std::optional<TFileDialogAnswer> SaveFile(const TFileDialogRequest& request) = 0;
};

// QFileDialog with the program's filters (ApplyFileFilters, SelectedFilterIndex).
class TQtFileDialogs final : public IFileDialogs {
 public:
  std::optional<TFileDialogAnswer> OpenFile(const TFileDialogRequest& request) override;
  std::optional<TFileDialogAnswer> SaveFile(const TFileDialogRequest& request) override;
};

// Answers from a script (an empty script cancels) and records the requests.
class TScriptedFileDialogs final : public IFileDialogs {
 public:
  std::optional<TFileDialogAnswer> OpenFile(const TFileDialogRequest& request) override;
  std::optional<TFileDialogAnswer> SaveFile(const TFileDialogRequest& request) override;

  std::deque<std::optional<TFileDialogAnswer>> answers;
  std::vector<TFileDialogRequest> requests;
  std::vector<bool> requestWasSave;

 private:
  std::optional<TFileDialogAnswer> TakeAnswer();
};

// Until the program sets its own, every dialog is cancelled.
IFileDialogs& CurrentFileDialogs();
void SetFileDialogs(IFileDialogs* dialogs);
class ScopedFileDialogs {
 public:
  explicit ScopedFileDialogs(IFileDialogs& dialogs);
  ~ScopedFileDialogs();
  ScopedFileDialogs(const ScopedFileDialogs&) = delete;
  ScopedFileDialogs& operator=(const ScopedFileDialogs&) = delete;

 private:
  IFileDialogs* previous_;
};
