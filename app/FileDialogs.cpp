/*
 * Runs the open, save and folder dialogs behind one interface, once with Qt's own dialogs and once
 * from scripted queues of answers. Callers reach an implementation through CurrentFileDialogs,
 * which reads a single global pointer and falls back to a built-in object that cancels while the
 * pointer is null. The Qt open and save calls share RunDialog, whereas the scripted calls record
 * the request before they take the next answer. ScopedFileDialogs swaps the pointer and puts the
 * old one back, so nested scopes must end in the reverse order of their start.
 */
#include "app/FileDialogs.h"

#include "app/SplashForm.h"
#include "model/qt/FileDialogFilters.h"

#include <QApplication>
#include <QFileDialog>

namespace {

// Two overrides are enough to cancel the other dialogs too: the inherited OpenFiles goes through
// OpenFile, and the inherited ChooseFolder returns nullopt.
class TCancelledFileDialogs final : public IFileDialogs {
 public:
  std::optional<TFileDialogAnswer> OpenFile(const TFileDialogRequest&) override { return std::nullopt; }
  std::optional<TFileDialogAnswer> SaveFile(const TFileDialogRequest&) override { return std::nullopt; }
};

TCancelledFileDialogs cancelledDialogs;
// Not owned: nothing here deletes the object, so whoever sets it must keep it alive until the
// pointer is changed.
IFileDialogs* currentDialogs = nullptr;

std::optional<TFileDialogAnswer> RunDialog(const TFileDialogRequest& request, bool save) {
  // Lives until the function returns, so it spans the whole of dialog.exec().
  TSplashHider hider;
  QFileDialog dialog(QApplication::activeWindow(), request.caption, request.initialFolder);
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  if (!request.filters.empty()) ApplyFileFilters(dialog, request.filters, request.filterIndex);
  if (!request.defaultSuffix.isEmpty()) {
    dialog.setDefaultSuffix(request.defaultSuffix);
    // A name typed without an extension gets that of the filter chosen, before the dialog
    // looks for an existing file of that name.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog, &request](const QString& filter) {
      // The index is 1-based, hence the - 1 and the range check. A first mask "*.ged" gives the
      // suffix "ged"; "*.*" has a star after its last dot and leaves the suffix as it was.
      // Capturing by reference works because the dialog and the request both outlive exec().
      const int index = SelectedFilterIndex(request.filters, filter);
      if (index < 1 || index > int(request.filters.size()) || request.filters[index - 1].masks.empty()) return;
      const QString mask = QString::fromLatin1(request.filters[index - 1].masks.front().c_str());
      const int dot = mask.lastIndexOf(QLatin1Char('.'));
      if (dot >= 0 && !mask.mid(dot + 1).contains(QLatin1Char('*'))) dialog.setDefaultSuffix(mask.mid(dot + 1));
    });
  }
  if (!request.fileName.isEmpty()) dialog.selectFile(request.fileName);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  TFileDialogAnswer answer;
  answer.fileName = dialog.selectedFiles().front();
  answer.filterIndex = SelectedFilterIndex(request.filters, dialog.selectedNameFilter());
  // The answer's index is 1-based, so 0 is no valid position and becomes the first filter.
  if (answer.filterIndex == 0) answer.filterIndex = 1;
  return answer;
}

}  // namespace

std::optional<TFileDialogAnswer> TQtFileDialogs::OpenFile(const TFileDialogRequest& request) {
  return RunDialog(request, false);
}

std::optional<TFileDialogAnswer> TQtFileDialogs::SaveFile(const TFileDialogRequest& request) {
  return RunDialog(request, true);
}

// A queued nullopt is used up and scripts one cancelled dialog; an empty queue cancels too,
// without limit.
std::optional<TFileDialogAnswer> TScriptedFileDialogs::TakeAnswer() {
  std::optional<TFileDialogAnswer> answer;
  if (!answers.empty()) {
    answer.swap(answers.front());
    answers.pop_front();
  }
  return answer;
}

std::optional<TFileDialogAnswer> TScriptedFileDialogs::OpenFile(const TFileDialogRequest& request) {
  requests.push_back(request);
  requestWasSave.push_back(false);
  return TakeAnswer();
}

std::optional<std::vector<QString>> TQtFileDialogs::OpenFiles(const TFileDialogRequest& request) {
  TSplashHider hider;
  QFileDialog dialog(QApplication::activeWindow(), request.caption, request.initialFolder);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFiles);
  if (!request.filters.empty()) ApplyFileFilters(dialog, request.filters, request.filterIndex);
  // The preset name and default suffix of the request play no part here, since the user can pick
  // existing files only.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  const QStringList chosen = dialog.selectedFiles();
  return std::vector<QString>(chosen.begin(), chosen.end());
}

std::optional<std::vector<QString>> TScriptedFileDialogs::OpenFiles(const TFileDialogRequest& request) {
  // This must come before the recording: the inherited version calls OpenFile of this class, which
  // records the request itself, so recording first would list it twice.
  if (filesAnswers.empty()) return IFileDialogs::OpenFiles(request);
  requests.push_back(request);
  requestWasSave.push_back(false);
  std::optional<std::vector<QString>> answer = std::move(filesAnswers.front());
  filesAnswers.pop_front();
  return answer;
}

std::optional<TFileDialogAnswer> TScriptedFileDialogs::SaveFile(const TFileDialogRequest& request) {
  requests.push_back(request);
  requestWasSave.push_back(true);
  return TakeAnswer();
}

IFileDialogs& CurrentFileDialogs() { return currentDialogs ? *currentDialogs : cancelledDialogs; }
void SetFileDialogs(IFileDialogs* dialogs) { currentDialogs = dialogs; }
// The initializer saves the old pointer before the body overwrites it.
ScopedFileDialogs::ScopedFileDialogs(IFileDialogs& dialogs) : previous_(currentDialogs) { currentDialogs = &dialogs; }
ScopedFileDialogs::~ScopedFileDialogs() { currentDialogs = previous_; }

std::optional<QString> TQtFileDialogs::ChooseFolder(const QString& caption, const QString& initialFolder) {
  const QString folder = QFileDialog::getExistingDirectory(QApplication::activeWindow(), caption, initialFolder);
  // Qt reports a cancelled folder browser as an empty string.
  if (folder.isEmpty()) return std::nullopt;
  return folder;
}

std::optional<QString> TScriptedFileDialogs::ChooseFolder(const QString& caption, const QString& initialFolder) {
  folderRequests.emplace_back(caption, initialFolder);
  if (folderAnswers.empty()) return std::nullopt;
  std::optional<QString> answer = folderAnswers.front();
  folderAnswers.pop_front();
  return answer;
}
