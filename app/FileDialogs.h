#pragma once
// The program's open and save dialogs. Every file dialog goes through the current
// IFileDialogs, so that tests answer them from a script.
#include "model/DialogFilters.h"

#include <QString>

#include <deque>
#include <optional>
#include <utility>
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
  // An open dialog that takes several existing files; nullopt when cancelled. By default the
  // single open dialog's one file.
  virtual std::optional<std::vector<QString>> OpenFiles(const TFileDialogRequest& request) {
    std::optional<TFileDialogAnswer> answer = OpenFile(request);
    if (!answer) return std::nullopt;
    return std::vector<QString>{answer->fileName};
  }
  // A folder browser with `caption` starting at `initialFolder`; nullopt when cancelled.
  virtual std::optional<QString> ChooseFolder(const QString& caption, const QString& initialFolder) {
    (void)caption;
    (void)initialFolder;
    return std::nullopt;
  }
};

// QFileDialog with the program's filters (ApplyFileFilters, SelectedFilterIndex).
class TQtFileDialogs final : public IFileDialogs {
 public:
  std::optional<TFileDialogAnswer> OpenFile(const TFileDialogRequest& request) override;
  std::optional<TFileDialogAnswer> SaveFile(const TFileDialogRequest& request) override;
  std::optional<std::vector<QString>> OpenFiles(const TFileDialogRequest& request) override;
  std::optional<QString> ChooseFolder(const QString& caption, const QString& initialFolder) override;
};

// Answers from a script (an empty script cancels) and records the requests.
class TScriptedFileDialogs final : public IFileDialogs {
 public:
  std::optional<TFileDialogAnswer> OpenFile(const TFileDialogRequest& request) override;
  std::optional<TFileDialogAnswer> SaveFile(const TFileDialogRequest& request) override;

  std::deque<std::optional<TFileDialogAnswer>> answers;
  // The answers of the several-files dialog (an empty script takes one of `answers`); its
  // requests join `requests`.
  std::deque<std::optional<std::vector<QString>>> filesAnswers;
  std::optional<std::vector<QString>> OpenFiles(const TFileDialogRequest& request) override;
  std::vector<TFileDialogRequest> requests;
  std::vector<bool> requestWasSave;
  // The folder browser's answers (an empty script cancels) and its requests (caption, start).
  std::deque<std::optional<QString>> folderAnswers;
  std::vector<std::pair<QString, QString>> folderRequests;
  std::optional<QString> ChooseFolder(const QString& caption, const QString& initialFolder) override;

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
