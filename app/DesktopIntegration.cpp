/*
 * Turns a TDesktopEntry into the text of a desktop entry, stores it in the user's applications
 * folder and has the XDG tools make it the default for GEDCOM files. Text passes through Exec
 * quoting first and key-file escaping second; xdg-mime runs once the entry is on disk. A step that
 * fails ends the association with a message, and what earlier steps wrote stays in place. The
 * service in use and the source of the installed entry are process-wide state that can be
 * replaced.
 */
#include "app/DesktopIntegration.h"

#include "app/Install.h"

#include "model/Language.h"
#include "model/qt/AnsiQString.h"

#include <algorithm>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

// Not owned: whoever sets it keeps the object alive until another one, or nullptr, is set.
IDesktopIntegration* currentIntegration = nullptr;

// The function-local static is built on the first call, so a source can be set at any time, even
// while other globals are being initialised. It starts empty.
std::function<std::optional<TDesktopEntry>()>& InstalledEntrySource() {
  static std::function<std::optional<TDesktopEntry>()> source;
  return source;
}

// Values of the key file: line breaks and backslashes escaped, ";" in lists escaped.
std::string KeyValue(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\\': out += "\\\\"; break;
      default: out += c;
    }
  }
  return out;
}

// Each item ends with ";", the last one too: {"a;b", "c"} gives a\;b;c; in the file. KeyValue has
// to run before the ";" is escaped, or it would double the backslash put in front of it.
std::string ListValue(const std::vector<std::string>& items) {
  std::string out;
  for (const std::string& item : items) {
    for (char c : KeyValue(item)) {
      if (c == ';') out += '\\';
      out += c;
    }
    out += ';';
  }
  return out;
}

// One quoted argument of an Exec line; the program path rule serves every argument.
std::optional<std::string> ExecCommand(const std::string& program, const std::vector<std::string>& arguments,
                                       bool withFile) {
  std::optional<std::string> line = DesktopExecLine(program, false);
  if (!line) return std::nullopt;
  for (const std::string& argument : arguments) {
    const std::optional<std::string> quoted = DesktopExecLine(argument, false);
    // One argument that cannot be quoted rejects the whole line, so a command is never written
    // with an argument left out.
    if (!quoted) return std::nullopt;
    *line += ' ' + *quoted;
  }
  // Added last, so that the file follows the arguments and the field code is not quoted as if it
  // were one of them.
  if (withFile) *line += " %f";
  return line;
}

struct TToolRun {
  bool started = false;
  bool ok = false;
  QString output;
};

// Blocks the caller until the tool ends, for up to 10 seconds to start and 30 to finish. `started`
// stays false when the tool is not on the PATH or does not start; `ok` needs a normal exit with
// code 0.
TToolRun RunTool(const QString& tool, const QStringList& arguments) {
  TToolRun run;
  const QString program = QStandardPaths::findExecutable(tool);
  if (program.isEmpty()) return run;
  QProcess process;
  // Error output joins the normal output, so that ToolProblem can show what the tool complained
  // about.
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(program, arguments);
  if (!process.waitForStarted(10000)) return run;
  run.started = true;
  if (!process.waitForFinished(30000)) {
    // A process ended by the kill reports a crash exit, so `ok` stays false; the short wait lets
    // that status arrive before it is read below.
    process.kill();
    process.waitForFinished(1000);
  }
  run.output = QString::fromUtf8(process.readAll()).trimmed();
  run.ok = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
  return run;
}

QString Text(int number) { return AnsiToQString(LangText(number)); }

// The message of a tool that is missing or failed; empty when it worked.
QString ToolProblem(const QString& tool, const TToolRun& run) {
  if (!run.started) return Text(5873) + QLatin1Char('\n') + tool;
  if (run.ok) return {};
  QString message = Text(5874) + QLatin1Char('\n') + tool;
  if (!run.output.isEmpty()) message += QStringLiteral("\n\n") + run.output;
  return message;
}

// QSaveFile writes to a temporary file and puts it in place on commit, so a failure leaves an
// existing file as it was. A failed write is remembered and makes commit return false, which is
// why the result of write is not looked at.
bool WriteFile(const QString& path, const std::string& contents) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  file.write(contents.data(), static_cast<qint64>(contents.size()));
  return file.commit();
}

}  // namespace

std::optional<std::string> DesktopEntryText(const TDesktopEntry& entry) {
  // Only an entry with MIME types takes a file: its Exec line ends in %f, while one without types
  // gets the bare program.
  const std::optional<std::string> exec = ExecCommand(entry.program, {}, !entry.mimeTypes.empty());
  if (!exec) return std::nullopt;
  std::string text = "[Desktop Entry]\nType=Application\nName=" + KeyValue(entry.name) + "\n";
  if (!entry.comment.empty()) text += "Comment=" + KeyValue(entry.comment) + "\n";
  if (!entry.icon.empty()) text += "Icon=" + KeyValue(entry.icon) + "\n";
  // The Exec line is escaped once more as a key value: a backslash that the quoting left in it is
  // written as two, and reading the key file turns them back into one.
  text += "Exec=" + KeyValue(*exec) + "\n";
  if (!entry.mimeTypes.empty()) text += "MimeType=" + ListValue(entry.mimeTypes) + "\n";
  text += "Terminal=false\n";
  if (!entry.categories.empty()) text += "Categories=" + ListValue(entry.categories) + "\n";
  if (!entry.actions.empty()) {
    std::vector<std::string> ids;
    for (const TDesktopEntry::Action& action : entry.actions) ids.push_back(action.id);
    text += "Actions=" + ListValue(ids) + "\n";
    for (const TDesktopEntry::Action& action : entry.actions) {
      const std::optional<std::string> actionExec = ExecCommand(action.program, action.arguments, false);
      // An action that cannot be written fails the whole entry, as its id already stands in the
      // Actions list above.
      if (!actionExec) return std::nullopt;
      text += "\n[Desktop Action " + action.id + "]\nName=" + KeyValue(action.name) + "\nExec=" +
              KeyValue(*actionExec) + "\n";
    }
  }
  return text;
}

// The type is spelled out in the text, so it has to change together with GedcomMimeType.
std::string GedcomMimePackageText() {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
         "  <mime-type type=\"application/x-gedcom\">\n"
         "    <comment>GEDCOM</comment>\n"
         "    <glob pattern=\"*.ged\"/>\n"
         "  </mime-type>\n"
         "</mime-info>\n";
}

std::filesystem::path UserApplicationsFolder() {
  QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
  // A relative XDG_DATA_HOME counts as unset: "data" gives ~/.local/share/applications, "/data"
  // gives /data/applications.
  if (dataHome.isEmpty() || !QDir::isAbsolutePath(dataHome)) {
    dataHome = QDir::homePath() + QStringLiteral("/.local/share");
  }
  return std::filesystem::path(dataHome.toStdString()) / "applications";
}

TXdgDesktopIntegration::TXdgDesktopIntegration(std::filesystem::path programPath)
    : programPath_(std::move(programPath)) {}

// A missing or failing xdg-mime gives None, the same as no association, and no message reaches the
// caller.
TGedcomAssociation TXdgDesktopIntegration::GedcomAssociation() {
  const TToolRun run = RunTool(QStringLiteral("xdg-mime"),
                               {QStringLiteral("query"), QStringLiteral("default"), QLatin1String(GedcomMimeType)});
  if (!run.ok) return TGedcomAssociation::None;
  return AssociationFromAnswer(run.output.toStdString());
}

TDesktopResult TXdgDesktopIntegration::AssociateGedcom() {
  TDesktopEntry entry;
  if (std::optional<TDesktopEntry> installed = InstalledDesktopEntry()) {
    entry = std::move(*installed);
    // The association needs the type, whatever else the installation's entry lists.
    if (std::find(entry.mimeTypes.begin(), entry.mimeTypes.end(), GedcomMimeType) == entry.mimeTypes.end()) {
      entry.mimeTypes.emplace_back(GedcomMimeType);
    }
  }
  // The plain entry starts without a program, so it gets the constructor's path or else the
  // running executable; an installed entry keeps its own unless that is empty.
  if (entry.program.empty()) {
    entry.program = programPath_.empty() ? QCoreApplication::applicationFilePath().toStdString() : programPath_.string();
  }
  const std::optional<std::string> text = DesktopEntryText(entry);
  // Nothing has been written yet when the program path is refused.
  if (!text) return {false, Text(5875) + QLatin1Char('\n') + QString::fromStdString(entry.program)};

  const std::filesystem::path folder = UserApplicationsFolder();
  const QString folderText = QString::fromStdString(folder.string());
  const QString entryPath = QDir(folderText).filePath(QLatin1String(ZelmDesktopEntryName));
  if (!QDir().mkpath(folderText) || !WriteFile(entryPath, *text)) {
    return {false, AnsiToQString(LangText(5874)) + QLatin1Char('\n') + entryPath};
  }

  // The folder is deleted when this function returns; RunTool waits for xdg-mime, so the package
  // is there while it is being installed.
  QTemporaryDir packageFolder;
  const QString packagePath = packageFolder.filePath(QLatin1String(ZelmMimePackageName));
  if (!packageFolder.isValid() || !WriteFile(packagePath, GedcomMimePackageText())) {
    return {false, Text(5874) + QLatin1Char('\n') + packagePath};
  }
  const QString xdgMime = QStringLiteral("xdg-mime");
  QString problem = ToolProblem(
      xdgMime, RunTool(xdgMime, {QStringLiteral("install"), QStringLiteral("--mode"), QStringLiteral("user"), packagePath}));
  // The default is set only after the type is installed, and it names the entry by file name
  // alone, so the entry must already be in the applications folder.
  if (problem.isEmpty()) {
    problem = ToolProblem(xdgMime, RunTool(xdgMime, {QStringLiteral("default"), QLatin1String(ZelmDesktopEntryName),
                                                     QLatin1String(GedcomMimeType)}));
  }
  if (!problem.isEmpty()) return {false, problem};
  // The desktop's cache of MIME types per entry, when the desktop has the tool.
  const QString updater = QStringLiteral("update-desktop-database");
  if (!QStandardPaths::findExecutable(updater).isEmpty()) {
    problem = ToolProblem(updater, RunTool(updater, {folderText}));
    if (!problem.isEmpty()) return {false, problem};
  }
  return {};
}

void SetInstalledDesktopEntrySource(std::function<std::optional<TDesktopEntry>()> source) {
  InstalledEntrySource() = std::move(source);
}

std::optional<TDesktopEntry> InstalledDesktopEntry() {
  const auto& source = InstalledEntrySource();
  // A source that returns nullopt means no installation; the installer's record is read only when
  // no source is set.
  return source ? source() : RecordedInstallationEntry();
}

IDesktopIntegration& CurrentDesktopIntegration() {
  static TXdgDesktopIntegration real;
  return currentIntegration ? *currentIntegration : real;
}

void SetDesktopIntegration(IDesktopIntegration* integration) { currentIntegration = integration; }
