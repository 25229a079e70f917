/*
 * Hands web addresses and local files over to the desktop, with a Yes/No question first where the
 * scheme or the kind of file calls for one. OpenAddress, OpenLocalFile and OpenWrittenFile turn
 * their input into a URL, ask if needed and pass it to CurrentShellOpener(). Which opener that is
 * depends on one pointer shared by the whole program; the pointer does not own its object, so an
 * opener that is set must live until it is replaced.
 */
#include "app/ShellOpen.h"

#include "app/Questions.h"
#include "model/Language.h"
#include "model/qt/AnsiQString.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>

namespace {

TDesktopShellOpener desktopOpener;
IShellOpener* currentOpener = nullptr;

bool AskToOpen(int textNumber, const QString& what) {
  // The text's CR LF breaks become plain LF, to match the blank line put before the address or
  // file name.
  const QString question = AnsiToQString(WrapHintText(LangText(textNumber))).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return ShowMessageBox(question + QStringLiteral("\n\n") + what, QStringLiteral("Zelm!"), TMessageButtons::YesNo,
                        TMessageIcon::Question) == TMessageAnswer::Yes;
}

}  // namespace

bool DesktopHasProgramForType(const QString& mimeType) {
  if (mimeType.isEmpty()) return true;
  // This blocks the caller for up to five seconds. A tool that cannot be started also makes
  // waitForFinished return false, so it ends in the same branch as one that hangs.
  QProcess query;
  query.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), mimeType});
  // Without the query tool (or when it hangs) the desktop's opener decides.
  if (!query.waitForFinished(5000) || query.exitStatus() != QProcess::NormalExit || query.exitCode() != 0) {
    // A query that is still running is ended here, since a QProcess must not be destroyed while
    // its process runs.
    query.kill();
    query.waitForFinished(1000);
    return true;
  }
  // With no default program the tool may succeed and print nothing, or just a line break, hence
  // the trimming before the test.
  return !query.readAllStandardOutput().trimmed().isEmpty();
}

bool TDesktopShellOpener::OpenUrl(const QUrl& url) {
  // The desktop's opener starts its helper and reports success whether or not any program
  // takes the file: a local file whose type no program opens is not handed over.
  if (url.isLocalFile() && !DesktopHasProgramForType(QMimeDatabase().mimeTypeForFile(url.toLocalFile()).name()))
    return false;
  return QDesktopServices::openUrl(url);
}

IShellOpener& CurrentShellOpener() { return currentOpener ? *currentOpener : desktopOpener; }
void SetShellOpener(IShellOpener* opener) { currentOpener = opener; }
// Remembers the opener set before, so that nested scopes work as long as they end in reverse
// order; a null one brings the desktop's back.
ScopedShellOpener::ScopedShellOpener(IShellOpener& opener) : previous_(currentOpener) { currentOpener = &opener; }
ScopedShellOpener::~ScopedShellOpener() { currentOpener = previous_; }

bool IsSafeAddressScheme(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  return scheme == QStringLiteral("http") || scheme == QStringLiteral("https") || scheme == QStringLiteral("mailto");
}

bool NeedsQuestionToOpen(const std::filesystem::path& file) {
  const QFileInfo info(QString::fromStdString(file.string()));
  // Judged by the name alone, so it holds for a file that does not exist too; "Tool.DESKTOP" also
  // counts.
  if (info.suffix().compare(QStringLiteral("desktop"), Qt::CaseInsensitive) == 0) return true;
  // Folders usually carry the execute permission as well; isFile() keeps them from being asked
  // about.
  return info.isFile() && info.isExecutable();
}

bool OpenAddress(const QString& address) {
  const QString trimmed = address.trimmed();
  if (trimmed.isEmpty()) return false;
  // An absolute path such as "/tmp/a.txt" becomes a file: URL here and so leads to the question
  // below.
  const QUrl url = QUrl::fromUserInput(trimmed);
  if (!url.isValid()) return false;
  // A bare "www.example.org" becomes an http address; only what names its scheme otherwise
  // (file:, javascript:, smb:, ...) is asked about.
  if (!IsSafeAddressScheme(url) && !AskToOpen(5798, url.toDisplayString())) return false;
  return CurrentShellOpener().OpenUrl(url);
}

bool OpenLocalFile(const std::filesystem::path& file) {
  const QString name = QString::fromStdString(file.string());
  if (name.isEmpty()) return false;
  if (NeedsQuestionToOpen(file) && !AskToOpen(5799, name)) return false;
  return CurrentShellOpener().OpenUrl(QUrl::fromLocalFile(name));
}

bool OpenWrittenFile(const std::filesystem::path& file) {
  const QString name = QString::fromStdString(file.string());
  if (name.isEmpty()) return false;
  if (NeedsQuestionToOpen(file) && !AskToOpen(5799, name)) return false;
  // A refusal has already returned above, so the warning below appears only when the opening
  // itself failed.
  if (CurrentShellOpener().OpenUrl(QUrl::fromLocalFile(name))) return true;
  ShowMessageBox(AnsiToQString(LangText(30102)) + QStringLiteral("\n\n") + name, QStringLiteral("Zelm!"),
                 TMessageButtons::Ok, TMessageIcon::Warning);
  return false;
}
