/*
 * Runs the media check and the folder scan as threads over a temporary folder and checks what
 * reaches the main thread. The check works on a snapshot of the tree's media and gives the total
 * size and the media without a file. The scan takes such media with their file names and the
 * folders to search, and a handler relinks each hit in the tree. Results arrive as queued signals,
 * so WaitFor must run the event loop. The second test cancels both threads and expects neither to
 * report a result.
 */
#include "records/MediaCheck_Workers.h"

#include "model/GEDCOMclasses.h"
#include "tests/model_qt/QtTestApplication.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <fstream>
#include <random>

namespace fs = std::filesystem;

namespace {

class MediaCheckWorkersTest : public ::testing::Test {
 protected:
  // treeScope_ is declared after tree_, so it starts when the tree exists and ends before the tree
  // is destroyed. Keep that order of the fields.
  MediaCheckWorkersTest() : treeScope_(&tree_) {
    TestApplication();
    root_ = fs::temp_directory_path() / ("zelm-workers-" + std::to_string(std::random_device{}()));
    fs::create_directories(root_ / "backup");
    // Five bytes, the total size the check must report: the other medium has no file and adds
    // nothing.
    std::ofstream(root_ / "here.jpg") << "12345";
    std::ofstream(root_ / "backup/anna.jpg") << "123";
  }
  ~MediaCheckWorkersTest() override { fs::remove_all(root_); }
  TMultimedia* Medium(AnsiView fileName) {
    TMultimedia* medium = NewMultimedia();
    medium->format = "JPEG";
    medium->fileName = AnsiString(fileName);
    return medium;
  }
  // Runs the event loop until the condition holds or ten seconds have passed. The condition is
  // asked once more at the end, so a timeout gives false.
  static bool WaitFor(const std::function<bool()>& done) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
  }
  TFamTree tree_;
  TCurrentTreeScope treeScope_;
  fs::path root_;
};

TEST_F(MediaCheckWorkersTest, TheCheckAndTheSearchReportToTheMainThread) {
  Medium("here.jpg");
  // A Windows path in other letter case than backup/anna.jpg: the scan has to match the bare file
  // name without regard to case.
  TMultimedia* missing = Medium("D:\\photos\\Anna.JPG");
  std::optional<TCheckResult> checked;
  int progress = 0;
  {
    TCheckThread check(SnapshotMedia(tree_, root_ / "family.ged"));
    QObject::connect(&check, &TCheckThread::Progress, &check, [&](int, int) { ++progress; });
    // The third argument makes the handler run in the thread the object lives in, which is this
    // one, and not in the worker that emits the signal.
    QObject::connect(&check, &TCheckThread::CheckDone, &check, [&](const TCheckResult& result) {
      EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
      checked = result;
    });
    check.start();
    ASSERT_TRUE(WaitFor([&] { return checked.has_value(); }));
  }
  EXPECT_GT(progress, 0);
  EXPECT_EQ(checked->totalSize, 5u);
  ASSERT_EQ(checked->missing, std::vector<TMultimedia*>{missing});

  QStringList statuses;
  std::vector<TFoundMedium> found;
  std::optional<TScanResult> scanned;
  {
    TScanThread scan({{missing, missing->fileName}}, {root_});
    QObject::connect(&scan, &TScanThread::Status, &scan, [&](const QString& text) { statuses << text; });
    QObject::connect(&scan, &TScanThread::Found, &scan, [&](const TFoundMedium& medium) {
      found.push_back(medium);
      // Changes the tree while the scan still runs, which is why the scan gets its own list of
      // names and the change is made here.
      RelinkMedium(tree_, medium.medium, medium.path);
    });
    QObject::connect(&scan, &TScanThread::ScanDone, &scan, [&](const TScanResult& result) { scanned = result; });
    scan.start();
    ASSERT_TRUE(WaitFor([&] { return scanned.has_value(); }));
    // Delivers what is still queued behind ScanDone. Notices not delivered before the block ends
    // are lost with their receiver.
    QCoreApplication::processEvents();
  }
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(missing->fileName, (root_ / "backup/anna.jpg").string());
  EXPECT_EQ(statuses.front(), "1");
  EXPECT_TRUE(statuses.contains("Scan starts"));
  EXPECT_EQ(statuses.back(), "Scan done");
}

TEST_F(MediaCheckWorkersTest, ACancelledWorkerTellsNoResult) {
  for (int i = 0; i < 2000; ++i) Medium("missing" + std::to_string(i) + ".jpg");
  bool done = false;
  {
    TCheckThread check(SnapshotMedia(tree_, root_ / "family.ged"));
    QObject::connect(&check, &TCheckThread::CheckDone, &check, [&](const TCheckResult&) { done = true; });
    // Cancelled before the start: the request has to survive start() for the check to stay silent.
    check.Cancel();
    check.start();
    check.wait();
    QCoreApplication::processEvents();
  }
  EXPECT_FALSE(done);
  std::atomic<int> listed = 0;
  // Each folder takes at least 20 ms, so the scan is unlikely to be through both folders before
  // Cancel is called.
  TFolderLister slow = [&](const fs::path& folder, TFolderIdentity& identity, std::vector<TFolderEntry>& entries) {
    ++listed;
    QThread::msleep(20);
    return FileSystemFolderLister()(folder, identity, entries);
  };
  {
    TScanThread scan({{nullptr, "nowhere.jpg"}}, {root_, root_ / "backup"}, slow);
    QObject::connect(&scan, &TScanThread::ScanDone, &scan, [&](const TScanResult&) { done = true; });
    scan.start();
    scan.Cancel();
  }  // the destructor waits
  QCoreApplication::processEvents();
  EXPECT_FALSE(done);
}

}  // namespace
