// The installation's work on the disk: copies, the menu entry, the launcher, the icons, the
// desktop database, the record, and the uninstall.
#include "app/Install.h"

#include "app/CmdParam.h"
#include "app/Questions.h"
#include "model/FileIO.h"
#include "model/Language.h"
#include "model/RegistryFuncs.h"
#include "model/qt/AnsiQString.h"

#include <QApplication>
#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Writes an installation to the disk and removes it again, with the installation record as the
// link between the two. InstallFiles collects the paths it makes in the record's created list and
// writes the record last; UninstallFiles reads that list back and deletes by it, so a file that is
// made but not remembered would stay behind. Most helpers answer with a bool or an error code
// instead of throwing, which lets the work go on after a failed step. Copying, reporting and
// starting programs go through the shared InstallServices object, whose members can be replaced.
constexpr const char* InstallerCaption = "Zelm! Installer";
constexpr const char* EntryComment = "Zelm Family Tree Database";
constexpr const char* IconName = "korp-zelm";

QString InstallFilesPathText(const fs::path& path) { return QString::fromStdString(path.string()); }

// Compares the files themselves and not the spelling, so a path through a link equals its target.
// A target that does not exist yet gives false.
bool InstallFilesSameFile(const fs::path& a, const fs::path& b) {
  std::error_code error;
  return fs::equivalent(a, b, error) && !error;
}

// Does not follow links: a link that points nowhere still counts as existing, because its name is
// taken.
bool InstallFilesExists(const fs::path& path) {
  std::error_code error;
  return fs::exists(fs::symlink_status(path, error));
}

// A relative $XDG_DATA_HOME is ignored like an empty one, and ~/.local/share is used.
fs::path DataHome() {
  const QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
  if (!dataHome.isEmpty() && QDir::isAbsolutePath(dataHome)) return fs::path(dataHome.toStdString());
  return fs::path(QDir::homePath().toStdString()) / ".local/share";
}

// Runs a desktop tool when it exists; false when it is missing or failed.
bool RunDesktopTool(const QString& tool, const QStringList& arguments) {
  const QString program = QStandardPaths::findExecutable(tool);
  if (program.isEmpty()) return false;
  QProcess process;
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(program, arguments);
  // The limits keep a hanging tool from blocking the installation for good: 10 seconds to start
  // and 30 to run. After a kill one more second is given for the process to end.
  if (!process.waitForStarted(10000)) return false;
  if (!process.waitForFinished(30000)) {
    process.kill();
    process.waitForFinished(1000);
    return false;
  }
  return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// The tool's result is dropped, so a system without it is still installed to. Call this after menu
// entries were written or removed, since the tool reads the folder as it is then.
void UpdateDesktopDatabase(const fs::path& applications) {
  std::error_code error;
  if (fs::is_directory(applications, error))
    RunDesktopTool(QStringLiteral("update-desktop-database"), {InstallFilesPathText(applications)});
}

// Whether the desktop database file lists no MIME type.
bool CacheListsNothing(const fs::path& cache) {
  // A file that cannot be opened gives no lines and so counts as listing nothing.
  std::ifstream file(cache);
  std::string line;
  while (std::getline(file, line)) {
    // A line such as "text/plain=a.desktop;" is an entry and settles the answer; section heads,
    // comments and lines without "=" are passed over.
    if (!line.empty() && line[0] != '[' && line[0] != '#' && line.find('=') != std::string::npos) return false;
  }
  return true;
}

// QSaveFile writes to a temporary file and puts it in place on commit, so a failure leaves an
// earlier file whole. A write error also makes commit fail, which is why write is not checked
// itself. Empty permissions leave the file's own.
bool WriteWholeFile(const fs::path& path, const QByteArray& contents, QFileDevice::Permissions permissions = {}) {
  QSaveFile file(InstallFilesPathText(path));
  if (!file.open(QIODevice::WriteOnly)) return false;
  file.write(contents);
  if (!file.commit()) return false;
  if (permissions) QFile::setPermissions(InstallFilesPathText(path), permissions);
  return true;
}

// Creates a folder with its parents and adds every folder it made to `created`.
bool MakeFolders(const fs::path& folder, std::vector<fs::path>& created) {
  // The missing folders are noted before anything is created, since afterwards new and old ones
  // look alike. For /h/a/b with only /h present this holds /h/a/b, then /h/a.
  std::vector<fs::path> missing;
  for (fs::path at = folder; !at.empty() && !InstallFilesExists(at); at = at.parent_path()) {
    missing.push_back(at);
    // The root is its own parent, so the walk has to stop there.
    if (at == at.parent_path()) break;
  }
  std::error_code error;
  fs::create_directories(folder, error);
  // Backwards, so parents enter the list before their subfolders. Only folders that exist now are
  // added, in case the creation stopped half way.
  for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
    if (InstallFilesExists(*it) && std::find(created.begin(), created.end(), *it) == created.end()) created.push_back(*it);
  }
  return !error || fs::is_directory(folder);
}

// Adds a path once. The list may start with an earlier installation's paths, so a repeated
// installation meets the same ones again.
void Remember(std::vector<fs::path>& created, const fs::path& path) {
  if (std::find(created.begin(), created.end(), path) == created.end()) created.push_back(path);
}

// A message box needs a QApplication; with a plain core application, or none, the text goes to
// standard error.
void DefaultReport(const QString& text, const QString& caption) {
  if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
    ShowMessageBox(text, caption, TMessageButtons::Ok, TMessageIcon::Error);
  } else {
    std::fprintf(stderr, "zelm: %s\n", text.toLocal8Bit().constData());
  }
}

bool DefaultStartProgram(const QString& program, const QString& workingFolder) {
  return QProcess::startDetached(program, {}, workingFolder);
}

}  // namespace

TInstallServices& InstallServices() {
  // The values follow the order of the struct's members. There is one object for the whole
  // program, so a replaced member stays replaced until it is set back.
  static TInstallServices services{{}, CopyInstallFile, InstallationRecordWritable, DefaultStartProgram, DefaultReport};
  return services;
}

// Copies in steps that each run only if the one before succeeded; a failure removes the temporary
// file and leaves the old target in place. The target's folder must exist already.
bool CopyInstallFile(const fs::path& source, const fs::path& target) {
  if (InstallFilesSameFile(source, target)) return true;
  std::error_code error;
  const fs::perms permissions = fs::status(source, error).permissions();
  if (error) return false;
  // Beside the target because a rename works only within one file system: /opt/x/zelm is first
  // written as /opt/x/.zelm.part.
  const fs::path temporary = target.parent_path() / ("." + target.filename().string() + ".part");
  fs::copy_file(source, temporary, fs::copy_options::overwrite_existing, error);
  // Set before the rename, so the program never stands under its final name without its permission
  // to run.
  if (!error) fs::permissions(temporary, permissions, fs::perm_options::replace, error);
  if (!error) fs::rename(temporary, target, error);
  if (error) {
    std::error_code ignored;
    fs::remove(temporary, ignored);
    return false;
  }
  return true;
}

// Tries the sources in order of precedence: the service's path, the AppImage, Qt's own answer and
// last the link in /proc, which works without an application object.
fs::path InstalledProgramSource() {
  if (!InstallServices().programPath.empty()) return InstallServices().programPath;
  // Inside an AppImage Qt's path points into a temporary mount, so the AppImage file itself has to
  // be the one copied.
  const QString appImage = qEnvironmentVariable("APPIMAGE");
  std::error_code error;
  if (!appImage.isEmpty() && fs::is_regular_file(appImage.toStdString(), error)) return appImage.toStdString();
  if (QCoreApplication::instance()) return QCoreApplication::applicationFilePath().toStdString();
  return fs::read_symlink("/proc/self/exe", error);
}

TDesktopFolders UserDesktopFolders() {
  TDesktopFolders folders;
  folders.applications = UserApplicationsFolder();
  folders.icons = DataHome() / "icons/hicolor";
  const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
  if (!desktop.isEmpty()) folders.desktop = desktop.toStdString();
  return folders;
}

fs::path DefaultInstallFolder() { return fs::path(QDir::homePath().toStdString()) / ".local/lib/Zelm"; }

// Tests without creating anything. An existing record must be writable itself; otherwise the
// nearest existing parent folder is tested.
bool InstallationRecordWritable() {
  const fs::path record = InstallationRecordPath();
  if (record.empty()) return false;
  if (InstallFilesExists(record)) return ::access(record.c_str(), W_OK) == 0;
  fs::path at = record.parent_path();
  while (!at.empty() && !InstallFilesExists(at) && at != at.parent_path()) at = at.parent_path();
  // Making a new entry in a folder takes both the right to write and the right to enter it.
  return !at.empty() && ::access(at.c_str(), W_OK | X_OK) == 0;
}

TDesktopEntry InstallationDesktopEntry(TInstallType type, const fs::path& program) {
  TDesktopEntry entry;
  entry.program = program.string();
  entry.comment = EntryComment;
  entry.icon = IconName;
  // Only a standard installation offers its own removal in the menu; the action starts the same
  // program with "-uninstall".
  if (type == TInstallType::Standard) entry.actions.push_back({"uninstall", "Uninstall", program.string(), {"-uninstall"}});
  return entry;
}

std::optional<TDesktopEntry> RecordedInstallationEntry() {
  const fs::path path = InstallationRecordPath();
  if (path.empty()) return std::nullopt;
  const std::optional<TInstallationRecord> record = ReadInstallationRecord(path);
  if (!record) return std::nullopt;
  const fs::path running = InstalledProgramSource();
  // The record holds the folder but not the program's name, so the name comes from the running
  // copy: /opt/x and /tmp/zelm give /opt/x/zelm.
  const fs::path program = record->type == TInstallType::Standard ? record->installDir / running.filename() : running;
  return InstallationDesktopEntry(record->type, program);
}

// A tree of our own: a green crown over a brown trunk on a clear ground.
QByteArray ProgramIconPng(int size) {
  QImage image(size, size, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The shapes are given on a ground of 64 by 64 units. At size 16 the factor is 0.25, so the
    // trunk, 10 units wide, becomes 2.5 pixels.
    painter.scale(size / 64.0, size / 64.0);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x8B, 0x5A, 0x2B));
    painter.drawRect(QRectF(27, 36, 10, 24));
    painter.setBrush(QColor(0x2E, 0x8B, 0x3E));
    painter.drawEllipse(QRectF(8, 4, 48, 40));
    painter.setBrush(QColor(0x4C, 0xB0, 0x5A));
    painter.drawEllipse(QRectF(16, 10, 22, 18));
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

// The same shapes as in ProgramIconPng, with centres and radii in place of rectangles: the crown
// at 8, 4 with size 48 by 40 becomes centre 32, 24 and radii 24 and 20. A change to one picture
// belongs in the other too.
QByteArray ProgramIconSvg() {
  return QByteArrayLiteral(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"64\" viewBox=\"0 0 64 64\">\n"
      "  <rect x=\"27\" y=\"36\" width=\"10\" height=\"24\" fill=\"#8b5a2b\"/>\n"
      "  <ellipse cx=\"32\" cy=\"24\" rx=\"24\" ry=\"20\" fill=\"#2e8b3e\"/>\n"
      "  <ellipse cx=\"27\" cy=\"19\" rx=\"11\" ry=\"9\" fill=\"#4cb05a\"/>\n"
      "</svg>\n");
}

// Works through folder and copies, menu entry and launcher, icons, database and record. A failed
// copy does not end the work; the result's ok tells only whether the record was written.
TInstallResult InstallFiles(const fs::path& folder, TInstallType type, AnsiView languageWord) {
  TInstallResult result;
  TInstallServices& services = InstallServices();
  const fs::path recordPath = InstallationRecordPath();
  const TDesktopFolders folders = UserDesktopFolders();
  const fs::path program = InstalledProgramSource();
  const TInstallPlan plan =
      MakeInstallPlan(type, folder, program, folders, fs::path(QDir::homePath().toStdString()));

  TInstallationRecord record;
  // A new installation over an earlier one keeps what the earlier one made.
  if (std::optional<TInstallationRecord> earlier = ReadInstallationRecord(recordPath)) record.created = earlier->created;
  record.installDir = plan.folder;
  record.type = type;
  record.language = AnsiString(languageWord);
  // A reference into the record, so whatever is added here is part of what gets written at the
  // end.
  std::vector<fs::path>& created = record.created;

  auto report = [&](const QString& text) {
    if (services.report) services.report(text, QLatin1String(InstallerCaption));
  };

  // A network installation copies nothing; all the steps after this block are done for both types.
  if (type == TInstallType::Standard) {
    MakeFolders(folder, created);
    for (const TInstallCopy& copy : plan.copies) {
      const bool ok = services.copyFile ? services.copyFile(copy.source, copy.target) : CopyInstallFile(copy.source, copy.target);
      if (ok) {
        Remember(created, copy.target);
      } else {
        result.failedCopies.push_back(InstallFilesPathText(copy.source));
        report(QStringLiteral("Cannot copy file ") + InstallFilesPathText(copy.source));
      }
    }
  }

  const TDesktopEntry entry = InstallationDesktopEntry(type, plan.program);
  // Without a text for the entry neither the menu entry nor the launcher is written; the user is
  // told and the icons still follow.
  if (const std::optional<std::string> text = DesktopEntryText(entry)) {
    const QByteArray bytes = QByteArray::fromStdString(*text);
    MakeFolders(plan.menuEntry.parent_path(), created);
    if (WriteWholeFile(plan.menuEntry, bytes)) Remember(created, plan.menuEntry);
    // A desktop launcher has to be executable to be started from the desktop.
    if (!plan.launcher.empty() &&
        WriteWholeFile(plan.launcher, bytes,
                       QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup |
                           QFile::ReadOther | QFile::ExeOther))
      Remember(created, plan.launcher);
  } else {
    report(AnsiToQString(LangText(5875)) + QLatin1Char('\n') + InstallFilesPathText(plan.program));
  }

  for (const fs::path& icon : plan.icons) {
    MakeFolders(icon.parent_path(), created);
    // The size is the name of the folder two levels up: in 48x48/apps/a.png that is "48x48", of
    // which stoi reads 48. An SVG's folder name is not parsed, so it needs no number.
    const std::string folderName = icon.parent_path().parent_path().filename().string();
    const QByteArray bytes = icon.extension() == ".svg" ? ProgramIconSvg() : ProgramIconPng(std::stoi(folderName));
    if (WriteWholeFile(icon, bytes)) Remember(created, icon);
  }

  const fs::path cache = folders.applications / "mimeinfo.cache";
  // Asked before the tool runs: a database that was there already is not ours, and remembering it
  // would let an uninstall delete it.
  const bool cacheExisted = InstallFilesExists(cache);
  UpdateDesktopDatabase(folders.applications);
  if (!cacheExisted && InstallFilesExists(cache)) Remember(created, cache);

  try {
    std::vector<fs::path> recordFolders;
    MakeFolders(recordPath.parent_path(), recordFolders);
    for (const fs::path& made : recordFolders) Remember(created, made);
    // Comes last because the list is complete only now. It is written even after failed copies, so
    // that an uninstall can still remove what was made.
    WriteInstallationRecord(recordPath, record);
  } catch (const std::exception& error) {
    result.ok = false;
    std::fprintf(stderr, "zelm: the installation record %s cannot be written: %s\n", recordPath.string().c_str(),
                 error.what());
  }
  return result;
}

void InstallFilesSilently(AnsiView type, AnsiView languageWord, AnsiView folder) {
  // No window: a failed copy is a line on standard error.
  TInstallServices& services = InstallServices();
  // Kept so that the shared service can be put back once the silent installation is done.
  const auto report = services.report;
  services.report = [](const QString& text, const QString&) {
    std::fprintf(stderr, "zelm: %s\n", text.toLocal8Bit().constData());
  };
  fs::path target = folder.empty() ? DefaultInstallFolder() : AnsiToPath(folder);
  // A relative folder is taken from the working folder here, whereas the window takes it from the
  // home folder.
  if (target.is_relative()) {
    std::error_code error;
    target = fs::absolute(target, error);
  }
  InstallFiles(target, InstallTypeOfWord(type), languageWord.empty() ? AnsiView("english") : languageWord);
  services.report = report;
}

// Removes files first, then lets the database forget the entry, and only then removes empty
// folders. The record and the per-user settings file go even when no record could be read; the
// return value tells whether there was one.
bool UninstallFiles() {
  const fs::path recordPath = InstallationRecordPath();
  const std::optional<TInstallationRecord> record = ReadInstallationRecord(recordPath);
  const TDesktopFolders folders = UserDesktopFolders();
  if (record) {
    const fs::path cache = folders.applications / "mimeinfo.cache";
    // The database file is kept out of the plan because the tool is still to update it. Whether it
    // was in the list is remembered for the test below.
    TInstallationRecord withoutCache = *record;
    const bool cacheOurs = std::erase(withoutCache.created, cache) > 0;
    const TUninstallPlan plan = MakeUninstallPlan(withoutCache, folders);
    // Only the files; the folders wait until the database file in one of them has been dealt with.
    RunUninstallPlan({plan.files, {}});
    // The desktop database forgets the entry; a database file the installation made goes
    // when it then lists nothing.
    UpdateDesktopDatabase(folders.applications);
    if (cacheOurs && InstallFilesExists(cache) && CacheListsNothing(cache)) {
      std::error_code error;
      fs::remove(cache, error);
    }
    RunUninstallPlan({{}, plan.foldersIfEmpty});
  }
  std::error_code error;
  if (!recordPath.empty()) fs::remove(recordPath, error);
  // Only settings kept in files have a file to delete; with another kind of backend the cast gives
  // null and nothing happens.
  if (auto* files = dynamic_cast<TFileSettingsBackend*>(&CurrentSettingsBackend())) {
    fs::remove(files->PathOf(TSettingsFile::User), error);
  }
  // A second pass is needed: the record itself lay in these folders until a moment ago, so they
  // were not yet empty when the plan's folders were removed.
  if (record) {
    // The record's folders, when the installation made them and they are empty now.
    std::vector<fs::path> recordFolders;
    for (const fs::path& made : record->created) {
      const fs::path parent = recordPath.parent_path();
      // The added "/" keeps a mere common beginning from matching: /h/ze is no parent of /h/zelm,
      // but /h is.
      if (parent == made || (parent.string().starts_with(made.string() + "/"))) recordFolders.push_back(made);
    }
    // A subfolder's path is longer than its parent's, so the longest go first and each parent can
    // be empty by its turn.
    std::sort(recordFolders.begin(), recordFolders.end(),
              [](const fs::path& a, const fs::path& b) { return a.string().size() > b.string().size(); });
    for (const fs::path& made : recordFolders) {
      if (fs::is_directory(made, error) && fs::is_empty(made, error)) fs::remove(made, error);
    }
  }
  // Nothing writes the settings again.
  CommandLine().handsOffMode = true;
  return record.has_value();
}
