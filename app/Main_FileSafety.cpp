// The main window's care for the family file on disk: the copy that an unfinished save left,
// a file cut off when it was read, and the choice of another name where a save may not replace
// the file (another program holds it, or changed it behind the program's back).
#include "app/FileDialogs.h"
#include "app/Main.h"
#include "app/Questions.h"
#include "app/SetupForm.h"
#include "gedcom/FamilyFileSafety.h"
#include "gedcom/GEDCOMfile.h"
#include "gedcom/GEDCOMwrite.h"
#include "model/DialogFilters.h"
#include "model/Language.h"
#include "model/qt/AnsiQString.h"

#include <QStatusBar>

#include <cstddef>
#include <exception>
#include <vector>

namespace {

const QString Caption = QStringLiteral("Korp Zelm!");

// Lines of the import log shown in the box about a cut-off file.
constexpr std::size_t CutLogLines = 8;

}  // namespace

QString FileSafetyText(int number, const std::filesystem::path& first, const std::filesystem::path& second) {
  // Each "%s" takes the next file name.
  QString text = AnsiToQString(LangText(number));
  for (const std::filesystem::path* path : {&first, &second}) {
    const int at = text.indexOf(QStringLiteral("%s"));
    if (at < 0) break;
    text.replace(at, 2, QString::fromStdString(path->string()));
  }
  return text;
}

void TMainForm::OfferUnfinishedSave(const std::filesystem::path& file) {
  const std::filesystem::path target = FollowSymbolicLinks(file);
  const std::optional<std::filesystem::path> newer = FindUnfinishedSave(target);
  if (!newer) return;
  const QString text = QString::fromStdString(file.string()) + QStringLiteral("\n\n") + FileSafetyText(31200) +
                       QStringLiteral("\n\n") + FileSafetyText(31201, newer->filename());
  if (ShowMessageBox(text, Caption, TMessageButtons::YesNo, TMessageIcon::Question) != TMessageAnswer::Yes) return;
  try {
    FinishUnfinishedSave(*newer, target);
  } catch (const std::exception& error) {
    ShowMessageBox(QString::fromStdString(newer->string()) + QStringLiteral("\n\n") + QString::fromUtf8(error.what()),
                   QStringLiteral("Error"), TMessageButtons::Ok, TMessageIcon::Error);
  }
}

void TMainForm::WarnIfFileIsCut(const std::filesystem::path& file) {
  if (!LogSaysFileIsCut(ImportLog())) {
    if (auto* bar = findChild<QStatusBar*>(QString(), Qt::FindDirectChildrenOnly)) bar->clearMessage();
    return;
  }
  statusBar()->showMessage(FileSafetyText(31208));
  QString text = FileSafetyText(31207, file) + QStringLiteral("\n");
  const std::vector<AnsiString> lines = ImportLog().Lines();
  for (std::size_t i = 0; i < lines.size() && i < CutLogLines; ++i) text += QStringLiteral("\n") + AnsiToQString(lines[i]);
  if (lines.size() > CutLogLines) text += QStringLiteral("\n...");
  ShowMessageBox(text, Caption, TMessageButtons::Ok, TMessageIcon::Warning);
}

std::optional<std::filesystem::path> TMainForm::AskAnotherSaveName() {
  TFileDialogRequest request;
  request.filters = GedcomFilter();
  request.defaultSuffix = QStringLiteral("ged");
  if (TSetupForm* setup = SetupForm()) request.initialFolder = QString::fromStdString(setup->Settings.PersonalDir.string());
  if (!CurrentFileName.empty() && CurrentFileName != UnnamedFileName)
    request.fileName = QString::fromStdString(FreeNameBeside(CurrentFileName).string());
  const std::optional<TFileDialogAnswer> chosen = CurrentFileDialogs().SaveFile(request);
  if (!chosen) return std::nullopt;
  return std::filesystem::path(chosen->fileName.toStdString());
}

TMainForm::TTargetAnswer TMainForm::AskBeforeReplacing(const std::filesystem::path& fileName, bool changedDuringSave) {
  TSaveTarget state = changedDuringSave ? TSaveTarget::Changed : CheckSaveTarget(fileName);
  switch (state) {
    case TSaveTarget::Free:
    case TSaveTarget::Held: return TTargetAnswer::Write;
    case TSaveTarget::HeldElsewhere:
      if (IsLockedName(fileName)) {
        // The file of this tree was replaced by another program, which holds it now.
        ShowMessageBox(FileSafetyText(31204, fileName), Caption, TMessageButtons::Ok, TMessageIcon::Warning);
        return TTargetAnswer::AnotherName;
      }
      ShowMessageBox(FileSafetyText(31203, fileName), Caption, TMessageButtons::Ok, TMessageIcon::Warning);
      return TTargetAnswer::Cancel;
    case TSaveTarget::Changed: break;
  }
  std::filesystem::path backup = FollowSymbolicLinks(fileName);
  backup += ".backup";
  switch (ShowMessageBox(FileSafetyText(31206, fileName, backup), Caption, TMessageButtons::SaveAsOverwriteCancel,
                         TMessageIcon::Warning)) {
    case TMessageAnswer::SaveAs: return TTargetAnswer::AnotherName;
    case TMessageAnswer::Overwrite: return TTargetAnswer::Overwrite;
    default: return TTargetAnswer::Cancel;
  }
}
