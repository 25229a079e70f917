// The family file between programs on a real desktop. Each program is the real zelm in a process
// of its own (the same user, so the same HOME), driven by keys typed on the X server; what the
// programs did is read from the files on disk:
// - a second program on a file the first holds is told so, its Ctrl+S offers another name, and
//   a Save As to the first's file is refused; the first's own save goes through;
// - a file replaced on disk behind a program's back (cp over it, or a new file renamed over it)
//   is not overwritten at the next save without a question: Cancel leaves the other version
//   whole, Overwrite writes and the other version becomes the backup.
#include "tests/desktop/DesktopTest.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Titles of the program's windows: the in-use warning, the boxes about the family file on disk,
// and the toolkit's file dialog for saving (its question before replacing a file has its title).
const QString InUseBoxTitle = QStringLiteral("Zelm!");
const QString FileBoxTitle = QStringLiteral("Korp Zelm!");
const QString SaveDialogTitle = QStringLiteral("Save As");

// Runs at the end of its scope.
struct TBetweenProgramsAtEnd {
  std::function<void()> run;
  ~TBetweenProgramsAtEnd() { run(); }
};

void WriteBytes(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

}  // namespace

class FileBetweenProgramsTest : public TDesktopTest {
 protected:
  struct TClientWindow {
    xcb_window_t id = 0;
    QString title;
    bool dialog = false;
  };

  void SetUp() override {
    TDesktopTest::SetUp();
    ASSERT_TRUE(home_.isValid());
    fs::create_directories(Home() / "runtime");
    fs::permissions(Home() / "runtime", fs::perms::owner_all, fs::perm_options::replace);
  }
  void TearDown() override {
    for (const std::unique_ptr<QProcess>& program : programs_) End(*program);
    programs_.clear();
    TDesktopTest::TearDown();
  }

  fs::path Home() const { return fs::path(home_.path().toStdString()); }

  // zelm on the file, started as the user starts it, in the tests' HOME.
  QProcess& StartZelm(const fs::path& file) {
    auto program = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home_.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home_.path() + QStringLiteral("/.config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home_.path() + QStringLiteral("/.local/share"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home_.path() + QStringLiteral("/.cache"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home_.path() + QStringLiteral("/runtime"));
    program->setProcessEnvironment(environment);
    program->setProcessChannelMode(QProcess::MergedChannels);
    program->start(QStringLiteral(ZELM_PROGRAM), {QString::fromStdString(file.string())});
    EXPECT_TRUE(program->waitForStarted(10000)) << "zelm could not be started: " << ZELM_PROGRAM;
    programs_.push_back(std::move(program));
    return *programs_.back();
  }
  // Ends the program by its process id (nothing is saved); its output is shown when the test failed.
  void End(QProcess& program) {
    if (program.state() != QProcess::NotRunning) {
      program.kill();
      program.waitForFinished(5000);
    }
    const QByteArray output = program.readAll();
    if (HasFailure() && !output.isEmpty()) std::printf("zelm %lld said:\n%s\n", program.processId(), output.constData());
  }

  // The windows the window manager manages for that process.
  std::vector<TClientWindow> WindowsOf(const QProcess& program) {
    std::vector<TClientWindow> windows;
    const auto pid = static_cast<std::uint32_t>(program.processId());
    if (pid == 0) return windows;
    const xcb_atom_t dialogType = Atom("_NET_WM_WINDOW_TYPE_DIALOG");
    for (const xcb_window_t window : Values(RootWindow(), "_NET_CLIENT_LIST", XCB_ATOM_WINDOW)) {
      if (WindowProperty(window, "_NET_WM_PID", XCB_ATOM_CARDINAL) != pid) continue;
      TClientWindow client;
      client.id = window;
      client.title = Text(window, "_NET_WM_NAME");
      for (const std::uint32_t type : Values(window, "_NET_WM_WINDOW_TYPE", XCB_ATOM_ATOM))
        client.dialog = client.dialog || type == dialogType;
      windows.push_back(client);
    }
    return windows;
  }
  std::optional<TClientWindow> MainWindowOf(const QProcess& program) {
    for (const TClientWindow& window : WindowsOf(program))
      if (!window.dialog && window.title.endsWith(QStringLiteral(" - Zelm!"))) return window;
    return std::nullopt;
  }
  bool HasDialog(const QProcess& program) {
    for (const TClientWindow& window : WindowsOf(program))
      if (window.dialog) return true;
    return false;
  }
  ::testing::AssertionResult WaitForNoDialog(const QProcess& program) {
    return WaitUntil([&] { return !HasDialog(program); }, "the program's boxes and dialogs closed");
  }
  // The program's main window, shown with the family file read (its name in the title).
  ::testing::AssertionResult WaitForMainWindow(const QProcess& program, const QString& fileTitle) {
    return WaitUntil(
        [&] {
          const std::optional<TClientWindow> main = MainWindowOf(program);
          return main && main->title == fileTitle + QStringLiteral(" - Zelm!");
        },
        "the main window of zelm on " + fileTitle.toStdString(), 30000);
  }
  // Waits until the active window is a dialog of the program with that title, other than
  // `besides`; its X window (0 when none came).
  xcb_window_t WaitForActiveDialog(const QProcess& program, const QString& title, xcb_window_t besides = 0,
                                   int milliseconds = 15000) {
    xcb_window_t found = 0;
    ::testing::AssertionResult came = WaitUntil(
        [&] {
          const xcb_window_t active = ActiveXWindow();
          for (const TClientWindow& window : WindowsOf(program))
            if (window.id == active && window.id != besides && window.dialog && window.title == title) found = window.id;
          return found != 0;
        },
        "the active window: the box \"" + title.toStdString() + "\"", milliseconds);
    if (!came) {
      QStringList open;
      for (const TClientWindow& window : WindowsOf(program))
        open << (window.title + (window.id == ActiveXWindow() ? QStringLiteral(" (active)") : QString()));
      ADD_FAILURE() << came.message() << "; the program's windows: " << open.join(QStringLiteral(", ")).toStdString();
    }
    return found;
  }
  // The program's main window made the active one, as a click on its task bar button does.
  ::testing::AssertionResult ActivateMainWindow(const QProcess& program) {
    const std::optional<TClientWindow> main = MainWindowOf(program);
    if (!main) return ::testing::AssertionFailure() << "the program has no main window";
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = main->id;
    message.type = Atom("_NET_ACTIVE_WINDOW");
    message.data.data32[0] = 2;  // from a pager or task bar
    message.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(XConnection(), 0, RootWindow(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(XConnection());
    return WaitUntil([&] { return ActiveXWindow() == main->id; }, "the main window active");
  }
  // The text of the field that has the focus, as Ctrl+A and Ctrl+C copy it.
  QString CopiedField() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText(QString());
    if (!PressKeys({QStringLiteral("ctrl+a"), QStringLiteral("ctrl+c")})) return QString();
    QString text;
    WaitUntil([&] { return !(text = clipboard->text()).isEmpty(); }, "the copied field", 5000);
    return text;
  }

 private:
  std::vector<std::uint32_t> Values(xcb_window_t window, const char* name, xcb_atom_t type) {
    std::vector<std::uint32_t> values;
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        XConnection(), xcb_get_property(XConnection(), 0, window, Atom(name), type, 0, 1024), nullptr);
    if (reply && reply->format == 32) {
      const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
      values.assign(data, data + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
    return values;
  }
  QString Text(xcb_window_t window, const char* name) {
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        XConnection(), xcb_get_property(XConnection(), 0, window, Atom(name), Atom("UTF8_STRING"), 0, 1024), nullptr);
    QString text;
    if (reply && reply->format == 8)
      text = QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(reply)),
                               xcb_get_property_value_length(reply));
    std::free(reply);
    return text;
  }

  QTemporaryDir home_;
  std::vector<std::unique_ptr<QProcess>> programs_;
};

TEST_F(FileBetweenProgramsTest, ASecondProgramOnOneFileCannotReplaceTheFirstsFile) {
  const fs::path file = Home() / "family.ged";
  const fs::path backup = Home() / "family.ged.backup";
  const fs::path otherName = Home() / "family (2).ged";
  fs::copy_file(SampleFile(), file);
  const std::string original = ReadFile(file);

  QProcess& first = StartZelm(file);
  ASSERT_TRUE(WaitForMainWindow(first, QStringLiteral("family")));
  Settle(300);
  EXPECT_FALSE(HasDialog(first)) << "the first program holds its file without a question";

  // The second program on the same file is told that the file is in use (at the end of a start
  // that may take as long as the first's).
  QProcess& second = StartZelm(file);
  ASSERT_NE(WaitForActiveDialog(second, InUseBoxTitle, 0, 30000), 0u) << "the box saying the file is in use";
  ASSERT_TRUE(PressKeys(QStringLiteral("Return")));
  ASSERT_TRUE(WaitForNoDialog(second));

  // Its Ctrl+S offers Save As with another name.
  ASSERT_TRUE(ActivateMainWindow(second));
  ASSERT_TRUE(PressKeys(QStringLiteral("ctrl+s")));
  const xcb_window_t saveDialog = WaitForActiveDialog(second, SaveDialogTitle);
  ASSERT_NE(saveDialog, 0u);
  EXPECT_EQ(CopiedField().toStdString(), otherName.filename().string());
  // The first program's file chosen all the same, and its replacement confirmed: refused.
  ASSERT_TRUE(TypeText(QStringLiteral("family.ged")));
  ASSERT_TRUE(PressKeys(QStringLiteral("Return")));
  ASSERT_NE(WaitForActiveDialog(second, SaveDialogTitle, saveDialog), 0u) << "the question before replacing a file";
  ASSERT_TRUE(PressKeys(QStringLiteral("y")));
  const bool refused = WaitForActiveDialog(second, FileBoxTitle) != 0;
  EXPECT_TRUE(refused) << "the refusal of the first program's file";
  if (refused) ASSERT_TRUE(PressKeys(QStringLiteral("Return")));
  ASSERT_TRUE(WaitForNoDialog(second));
  Settle(200);
  EXPECT_TRUE(ReadFile(file) == original) << "the first program's file changed";
  EXPECT_FALSE(fs::exists(backup));

  // The name it offers takes the second program's tree.
  ASSERT_TRUE(ActivateMainWindow(second));
  ASSERT_TRUE(PressKeys(QStringLiteral("ctrl+s")));
  ASSERT_NE(WaitForActiveDialog(second, SaveDialogTitle), 0u);
  ASSERT_TRUE(PressKeys(QStringLiteral("Return")));
  EXPECT_TRUE(WaitUntil([&] { return ReadFile(otherName).ends_with("0 TRLR\r\n"); }, "the save under the other name"));
  EXPECT_TRUE(WaitForNoDialog(second));
  EXPECT_TRUE(ReadFile(file) == original) << "the first program's file changed";
  EXPECT_FALSE(fs::exists(backup));

  // The first program's save goes through, without a question; the file as it was is the backup.
  ASSERT_TRUE(ActivateMainWindow(first));
  ASSERT_TRUE(PressKeys(QStringLiteral("ctrl+s")));
  EXPECT_TRUE(WaitUntil([&] { return ReadFile(file) != original; }, "the first program's save"));
  Settle(300);
  EXPECT_FALSE(HasDialog(first));
  EXPECT_TRUE(ReadFile(file).ends_with("0 TRLR\r\n"));
  EXPECT_TRUE(ReadFile(backup) == original) << "the backup is not the file as it was";
  EXPECT_EQ(first.state(), QProcess::Running);
  EXPECT_EQ(second.state(), QProcess::Running);
}

TEST_F(FileBetweenProgramsTest, AFileReplacedOnDiskIsNotOverwrittenWithoutAQuestion) {
  const std::string other = "0 HEAD\r\n1 CHAR UTF-8\r\n0 @I1@ INDI\r\n1 NAME Paul /Green/\r\n0 TRLR\r\n";
  const std::string olderBackup = "0 HEAD\r\n1 CHAR UTF-8\r\n0 @I1@ INDI\r\n1 NAME Older /Backup/\r\n0 TRLR\r\n";
  // cp writes into the file the program read (the same inode); a sync tool renames a new file
  // over its name.
  // Each round ends its program, also where it stops early.
  const auto round = [&](const bool byCopy) {
    const fs::path folder = Home() / (byCopy ? "copied" : "renamed");
    fs::create_directories(folder);
    const fs::path file = folder / "family.ged";
    const fs::path backup = folder / "family.ged.backup";
    fs::copy_file(SampleFile(), file);
    WriteBytes(backup, olderBackup);
    WriteBytes(folder / "other.ged", other);

    QProcess& program = StartZelm(file);
    const TBetweenProgramsAtEnd end{[&] { End(program); }};
    ASSERT_TRUE(WaitForMainWindow(program, QStringLiteral("family")));
    if (byCopy) {
      ASSERT_EQ(QProcess::execute(QStringLiteral("cp"), {QString::fromStdString((folder / "other.ged").string()),
                                                         QString::fromStdString(file.string())}),
                0);
    } else {
      fs::rename(folder / "other.ged", file);
    }

    // Cancel: the other version stays whole, and so does the backup.
    ASSERT_TRUE(ActivateMainWindow(program));
    ASSERT_TRUE(PressKeys(QStringLiteral("ctrl+s")));
    const bool asked = WaitForActiveDialog(program, FileBoxTitle) != 0;
    EXPECT_TRUE(asked) << "the question about the changed file";
    if (asked) ASSERT_TRUE(PressKeys(QStringLiteral("Escape")));
    ASSERT_TRUE(WaitForNoDialog(program));
    Settle(200);
    EXPECT_TRUE(ReadFile(file) == other) << "the other version was replaced";
    EXPECT_TRUE(ReadFile(backup) == olderBackup) << "the older backup was replaced";
    ASSERT_TRUE(asked);

    // Overwrite (the button after the default Save As): the tree is written, and the other
    // version replaces the older backup.
    ASSERT_TRUE(ActivateMainWindow(program));
    ASSERT_TRUE(PressKeys(QStringLiteral("ctrl+s")));
    ASSERT_NE(WaitForActiveDialog(program, FileBoxTitle), 0u) << "the question about the changed file";
    ASSERT_TRUE(PressKeys({QStringLiteral("Tab"), QStringLiteral("space")}));
    EXPECT_TRUE(WaitUntil([&] { return ReadFile(file) != other; }, "the save after Overwrite"));
    EXPECT_TRUE(WaitForNoDialog(program));
    EXPECT_NE(ReadFile(file).find("Karl /Brenner/"), std::string::npos);
    EXPECT_TRUE(ReadFile(file).ends_with("0 TRLR\r\n"));
    EXPECT_TRUE(ReadFile(backup) == other) << "the backup is not the other version";

    // The next save replaces the file it wrote without a question.
    const std::string written = ReadFile(file);
    ASSERT_TRUE(ActivateMainWindow(program));
    ASSERT_TRUE(PressKeys(QStringLiteral("ctrl+s")));
    EXPECT_TRUE(WaitUntil([&] { return ReadFile(backup) == written; }, "the save over the program's own file"));
    Settle(200);
    EXPECT_FALSE(HasDialog(program));
  };
  for (const bool byCopy : {true, false}) {
    SCOPED_TRACE(byCopy ? "cp over the file" : "a new file renamed over it");
    round(byCopy);
  }
}
