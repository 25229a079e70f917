// The download manager against a scripted fetcher: the offered list, data files landing in
// their folders, plug-ins only with their hash, too large and cancelled transfers leaving no
// file behind.
#include "app/ComponentDownload.h"
#include "app/controls/KorpCheckListBox.h"
#include "model/RegistryFuncs.h"
#include "tests/app/AppTestSupport.h"

#include <QCryptographicHash>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTcpServer>
#include <QTest>
#include <QTcpSocket>
#include <QTimer>

#include <map>

namespace fs = std::filesystem;

namespace {

// A transfer that sends its bytes in two parts from the event loop, or holds them until told.
class TScriptedTransfer final : public IComponentTransfer {
 public:
  // Unless held, the bytes go out from a zero timer, so nothing is emitted inside Get and the
  // caller has time to connect its slots. The transfer is the timer's context object, so
  // destroying it first drops the call.
  TScriptedTransfer(QByteArray bytes, bool ok, bool held) : bytes_(std::move(bytes)), ok_(ok) {
    if (!held) QTimer::singleShot(0, this, [this] { Send(); });
  }
  void Send() {
    if (aborted_) return;
    // An odd byte goes to the second part: 3000 bytes travel as 1500 and 1500, 5 as 2 and 3. An
    // empty answer still emits two empty parts before the end.
    const qsizetype half = bytes_.size() / 2;
    Q_EMIT data(bytes_.left(half));
    // A slot on the data signal runs inside the emit and may call Abort there, so the flag is read
    // again after each part. After an abort neither more data nor the end is signalled.
    if (aborted_) return;
    Q_EMIT data(bytes_.mid(half));
    if (!aborted_) Q_EMIT finished(ok_);
  }
  void Abort() override {
    aborted_ = true;
    ++aborts;
  }
  // Static, so the count can still be read once the transfer is gone. The tests share it, and one
  // that checks it sets it to zero first.
  static inline int aborts = 0;

 private:
  QByteArray bytes_;
  bool ok_;
  bool aborted_ = false;
};

class TScriptedFetcher final : public IComponentFetcher {
 public:
  struct TAnswer {
    QByteArray bytes;
    bool ok = true;
    // A held transfer gets no timer, and no test calls Send for it, so it stays open until it is
    // aborted.
    bool held = false;
  };
  // The map is looked up at each Get, not copied, so a test may add or change answers after the
  // form exists. The map has to outlive the fetcher; here it is a member of the fixture while the
  // forms are locals of the test body.
  explicit TScriptedFetcher(std::map<QString, TAnswer>* answers) : answers_(answers) {}
  IComponentTransfer* Get(const QString& address) override {
    const auto found = answers_->find(address);
    // An address without an answer behaves like a failed transfer: no bytes, and its failure comes
    // from the event loop like other answers.
    if (found == answers_->end()) return new TScriptedTransfer({}, false, false);
    return new TScriptedTransfer(found->second.bytes, found->second.ok, found->second.held);
  }

 private:
  std::map<QString, TAnswer>* answers_;
};

QString Sha(const QByteArray& bytes) {
  return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

class ComponentDownloadTest : public ::testing::Test {
 protected:
  // The members are built before this body runs, so the temporary root is already there for the
  // folders.
  ComponentDownloadTest() {
    TestApplication();
    for (const char* folder : {"layouts", "data", "program"}) fs::create_directories(settings_.root / folder);
  }

  std::unique_ptr<TComponentDownloadForm> Form(const QString& server, const std::string& list) {
    TTemporarySettings::Write(settings_.UserFile(), "[Zelm]\r\nUpdateServer=" + server.toStdString() + "\r\n");
    // Replaces the whole answer, with ok and held back at their defaults. A test that wants the
    // list to fail changes the answer after this call.
    answers_[server + QStringLiteral("/ftp/zelm150.updateinfo")] = {QByteArray::fromStdString(list)};
    auto form = std::make_unique<TComponentDownloadForm>(nullptr, std::make_unique<TScriptedFetcher>(&answers_));
    form->layoutsFolder = settings_.root / "layouts";
    form->userDataFolder = settings_.root / "data";
    form->programFolder = settings_.root / "program";
    return form;
  }
  // Runs the event loop until the list or the downloads are done, and returns false after five
  // seconds without the signal. Connecting only now, after the click, is early enough because the
  // scripted transfers emit nothing before the loop runs.
  static bool Wait(TComponentDownloadForm& form, bool list) {
    bool done = false;
    const QMetaObject::Connection connection =
        list ? QObject::connect(&form, &TComponentDownloadForm::listDone, &form, [&] { done = true; })
             : QObject::connect(&form, &TComponentDownloadForm::downloadsDone, &form, [&] { done = true; });
    QTest::qWaitFor([&] { return done; }, 5000);
    // The slot writes to a local variable by reference, so it must not stay connected once this
    // function returns.
    QObject::disconnect(connection);
    return done;
  }
  // Group headers are rows too, and their texts are in the result. Row numbers given to SelectRow
  // and SetTicked therefore count the headers.
  static std::vector<QString> Texts(const TComponentDownloadForm& form) {
    std::vector<QString> texts;
    for (int i = 0; i < form.CheckListBox1->count(); ++i) texts.push_back(form.CheckListBox1->item(i)->text());
    return texts;
  }
  // Every file below the test folders (temporary files included).
  std::vector<std::string> Files() const {
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(settings_.root))
      if (entry.is_regular_file()) files.push_back(entry.path().lexically_relative(settings_.root).string());
    // Directory iteration has no set order, and the tests compare the result with a fixed list.
    std::sort(files.begin(), files.end());
    return files;
  }

  TTemporarySettings settings_;
  std::map<QString, TScriptedFetcher::TAnswer> answers_;
};

}  // namespace

TEST_F(ComponentDownloadTest, TheListOffersWhatIsMissingOrNewerInGroups) {
  TTemporarySettings::Write(settings_.root / "layouts/have.layout", "x");
  // Key 5 holds the version. It equals the 2.1 of the list, so this language file is current and
  // must not be offered.
  TTemporarySettings::Write(settings_.root / "data/deutsch2.lng", "[Customizer]\r\n5=2.1\r\n");
  // Most lines give one reason to be left out: a layout that exists, an equal version, another
  // interface language, an unknown kind, a file name that climbs out of its folder. The manual's
  // size "abc" is no number, yet it is still offered. Line endings are mixed on purpose, as both
  // kinds have to be read.
  const std::string list =
      "LAYOUT;*;Have;have.layout;1.0;http://h/have.layout;10;;\r\n"
      "LAYOUT;*;New layout;new.layout;1.0;http://h/new.layout;2048;;A layout\r\n"
      "LANGUAGE;*;Same language;deutsch2.lng;2.1;http://h/d.lng;10;;\n"
      "LANGUAGE;german;German only;de.lng;1.0;http://h/en.lng;10;;\n"
      "MANUAL;*;Manual;zelm-manual.pdf;1.05;http://h/m.pdf;abc;;\n"
      "PLUGIN;*;Plug-in over http list;zelm-x.so;1.5;https://h/x.so;10;SHA256=" + std::string(64, 'a') + ";\n"
      "WIDGET;*;Unknown;w.bin;1.0;http://h/w;1;;\n"
      "LAYOUT;*;Bad;../x.layout;1.0;http://h/x;1;;\n";
  auto form = Form(QStringLiteral("http://h"), list);
  form->show();
  EXPECT_TRUE(form->DownloadButton->isHidden());
  form->ConnectClick();
  ASSERT_TRUE(Wait(*form, true));
  // Under the English interface: the manual and the new layout (not the German language file); the plug-in of a list over http
  // is not offered.
  EXPECT_EQ(Texts(*form), (std::vector<QString>{QStringLiteral("Manual"), QStringLiteral("Manual"), QStringLiteral("Layout"),
                                                QStringLiteral("New layout")}));
  EXPECT_TRUE(form->CheckListBox1->Header(0));
  EXPECT_TRUE(form->ButtonConnect->isHidden());
  EXPECT_FALSE(form->DownloadButton->isHidden());
  EXPECT_FALSE(form->DownloadButton->isEnabled());
  // Row 3 is the new layout: header, manual, header, layout.
  form->SelectRow(3);
  EXPECT_EQ(form->Label1->text(), QStringLiteral("A layout"));
  // The row it describes is the highlighted one.
  EXPECT_EQ(form->CheckListBox1->currentRow(), 3);
  EXPECT_TRUE(form->CheckListBox1->item(3)->isSelected());
  EXPECT_EQ(form->LabelVer->text(), QStringLiteral("1.0"));
  // The layout is not in the folder yet, so there is no installed version to show.
  EXPECT_EQ(form->LabelIVer->text(), QStringLiteral("-"));
  // 2048 bytes divided by 1024.
  EXPECT_EQ(form->LabelSize->text(), QStringLiteral("2.0 kb"));
  form->SetTicked(3, true);
  EXPECT_EQ(form->LabelNumberOfFiles->text(), QStringLiteral("1"));
  EXPECT_TRUE(form->DownloadButton->isEnabled());

  // Everything current: text 5989 and the OK button.
  auto current = Form(QStringLiteral("http://g"), "LAYOUT;*;Have;have.layout;1.0;http://h/have.layout;10;;\n");
  current->ConnectClick();
  ASSERT_TRUE(Wait(*current, true));
  EXPECT_EQ(current->CheckListBox1->count(), 0);
  EXPECT_EQ(current->CheckListBox1->NoItemsText(), QStringLiteral("No additional modules available."));
  EXPECT_EQ(current->Button3->text(), QStringLiteral("&OK"));

  // A list that cannot be fetched leaves the connect button usable and shows nothing.
  auto refused = Form(QStringLiteral("http://refused"), "");
  // Has to follow Form, which has just stored this answer as a successful one.
  answers_[QStringLiteral("http://refused/ftp/zelm150.updateinfo")].ok = false;
  refused->ConnectClick();
  ASSERT_TRUE(Wait(*refused, true));
  EXPECT_TRUE(refused->ButtonConnect->isEnabled());
  EXPECT_EQ(refused->CheckListBox1->count(), 0);
}

TEST_F(ComponentDownloadTest, DataFilesLandAndCodeNeedsItsHash) {
  const QByteArray layout(3000, 'L');
  const QByteArray language("[Customizer]\r\n1=Test\r\n5=1.0\r\n");
  const QByteArray plugin("not really a library");
  // An older plug-in of the same name as the one with the wrong hash. Its content shows later
  // whether the failed download touched it.
  TTemporarySettings::Write(settings_.root / "data/plugins/zelm-old.so", "old");
  answers_[QStringLiteral("http://h/new.layout")] = {layout};
  answers_[QStringLiteral("http://h/t.lng")] = {language};
  answers_[QStringLiteral("https://h/good.so")] = {plugin};
  answers_[QStringLiteral("https://h/old.so")] = {plugin};
  // 100 bytes against the 50 that the list states. They arrive as 50 and 50, so the first part
  // just reaches the stated size and the second goes past it.
  answers_[QStringLiteral("http://h/big.layout")] = {QByteArray(100, 'B')};
  const std::string list =
      "LAYOUT;*;New layout;new.layout;1.0;http://h/new.layout;3000;;\n"
      "LANGUAGE;*;Test language;t.lng;1.0;http://h/t.lng;-;;\n"
      "PLUGIN;*;Good;zelm-good.so;1.0;https://h/good.so;20;SHA256=" + Sha(plugin).toStdString() + ";\n"
      "PLUGIN;*;Wrong;zelm-old.so;1.0;https://h/old.so;20;SHA256=" + std::string(64, 'b') + ";\n"
      "LAYOUT;*;Too big;big.layout;1.0;http://h/big.layout;50;;\n";
  // The list comes over https this time, which is what lets the two plug-ins be offered.
  auto form = Form(QStringLiteral("https://h"), list);
  form->ConnectClick();
  ASSERT_TRUE(Wait(*form, true));
  // Entries holds the five files without the headers, unlike the rows of the list box.
  ASSERT_EQ(form->Entries().size(), 5u);
  // The loop also ticks the header rows, which must not add anything to the downloads.
  for (int row = 0; row < form->CheckListBox1->count(); ++row) form->SetTicked(row, true);
  form->DownloadClick();
  ASSERT_TRUE(Wait(*form, false));

  // The results stand in the order of the groups, not of the list file, and the header rows are
  // gone. One failure does not stop the files after it.
  EXPECT_EQ(Texts(*form), (std::vector<QString>{QStringLiteral("Test language OK"), QStringLiteral("New layout OK"),
                                                QStringLiteral("Too big failed"), QStringLiteral("Good OK"),
                                                QStringLiteral("Wrong failed")}));
  EXPECT_EQ(TTemporarySettings::Read(settings_.root / "layouts/new.layout"), layout.toStdString());
  EXPECT_EQ(TTemporarySettings::Read(settings_.root / "data/t.lng"), language.toStdString());
  // The comparison is exact: the plug-in is readable by everyone, writable by its owner and not
  // executable.
  EXPECT_EQ(fs::status(settings_.root / "data/plugins/zelm-good.so").permissions(), fs::perms(0644));
  EXPECT_EQ(fs::status(settings_.root / "data/plugins").permissions(), fs::perms(0755));
  // The bytes received do not hash to the 64 times 'b' of the list, so the plug-in already there
  // keeps its content.
  EXPECT_EQ(TTemporarySettings::Read(settings_.root / "data/plugins/zelm-old.so"), "old");
  EXPECT_FALSE(fs::exists(settings_.root / "layouts/big.layout"));
  // The bar reaches its end and the remaining size falls to zero although two of the five files
  // failed.
  EXPECT_EQ(form->ProgressBar1->value(), 100);
  EXPECT_EQ(form->LabelTotalSize->text(), QStringLiteral("0.0 kb"));
  EXPECT_EQ(form->Button3->text(), QStringLiteral("&OK"));
  // No temporary file anywhere.
  EXPECT_EQ(Files(), (std::vector<std::string>{"data/plugins/zelm-good.so", "data/plugins/zelm-old.so", "data/t.lng",
                                               "layouts/new.layout", "user/Korp/Zelm.conf"}));
}

TEST_F(ComponentDownloadTest, CancelDuringATransferClosesAtOnceAndLeavesNoFile) {
  // Held, so the transfer is certainly still open when the cancel comes.
  answers_[QStringLiteral("http://h/slow.layout")] = {QByteArray(100, 'S'), true, true};
  auto form = Form(QStringLiteral("http://h"), "LAYOUT;*;Slow;slow.layout;1.0;http://h/slow.layout;100;;\n");
  form->show();
  form->ConnectClick();
  ASSERT_TRUE(Wait(*form, true));
  form->SetTicked(1, true);
  TScriptedTransfer::aborts = 0;
  form->DownloadClick();
  // No event has been processed since the click: the form is busy as soon as DownloadClick
  // returns, and free again as soon as CancelClick does.
  EXPECT_TRUE(form->Busy());
  form->CancelClick();
  EXPECT_FALSE(form->Busy());
  EXPECT_EQ(TScriptedTransfer::aborts, 1);
  EXPECT_EQ(form->result(), QDialog::Rejected);
  // The form goes first and the pending events run after it, so a late call into the destroyed
  // form would show up here.
  form.reset();
  QCoreApplication::processEvents();
  EXPECT_EQ(Files(), (std::vector<std::string>{"user/Korp/Zelm.conf"}));
}

namespace {

// A small HTTP server on loopback: answers every request with `body` (or, when `silent`,
// with nothing at all).
class TLoopbackServer : public QObject {
 public:
  TLoopbackServer(QByteArray body, bool silent) : body_(std::move(body)), silent_(silent) {
    // No port is given, so the system picks a free one, which Address then reads. The server
    // shares the test's thread and answers only while Wait runs the event loop.
    server_.listen(QHostAddress::LocalHost);
    QObject::connect(&server_, &QTcpServer::newConnection, this, [this] {
      // One signal may stand for several waiting connections, so the queue is emptied.
      while (QTcpSocket* socket = server_.nextPendingConnection()) {
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
          // The blank line ends the request's headers. A silent server reads the request and keeps
          // the connection open, which leaves the client to its own time limit.
          if (!socket->readAll().contains("\r\n\r\n") || silent_) return;
          socket->write("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body_.size()) +
                        "\r\nConnection: close\r\n\r\n" + body_);
          // Closes only after the written bytes have been sent.
          socket->disconnectFromHost();
        });
      }
    });
  }
  QString Address() const { return QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort()); }

 private:
  QTcpServer server_;
  QByteArray body_;
  bool silent_;
};

}  // namespace

TEST_F(ComponentDownloadTest, TheNetworkFetcherOnLoopback) {
  TLoopbackServer server("LAYOUT;*;Served;served.layout;1.0;http://h/s.layout;10;;\r\n", false);
  TTemporarySettings::Write(settings_.UserFile(), "[Zelm]\r\nUpdateServer=" + server.Address().toStdString() + "\r\n");
  TComponentDownloadForm form(nullptr, MakeNetworkFetcher(2000));
  form.layoutsFolder = settings_.root / "layouts";
  form.userDataFolder = settings_.root / "data";
  form.ConnectClick();
  ASSERT_TRUE(Wait(form, true));
  EXPECT_EQ(Texts(form), (std::vector<QString>{QStringLiteral("Layout"), QStringLiteral("Served")}));

  // A server that sends nothing fails after the idle time; a refused connection likewise.
  TLoopbackServer silent({}, true);
  TTemporarySettings::Write(settings_.UserFile(), "[Zelm]\r\nUpdateServer=" + silent.Address().toStdString() + "\r\n");
  // 300 ms is far below the five seconds of Wait, so the list ends by the fetcher's own limit and
  // not by the test giving up.
  TComponentDownloadForm waiting(nullptr, MakeNetworkFetcher(300));
  waiting.ConnectClick();
  ASSERT_TRUE(Wait(waiting, true));
  EXPECT_TRUE(waiting.ButtonConnect->isEnabled());
  EXPECT_EQ(waiting.CheckListBox1->count(), 0);
}
