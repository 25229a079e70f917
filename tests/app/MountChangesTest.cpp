/*
 * Checks that TMountChangeNotice watches only where its mount table exists, and that one mount and
 * one unmount each raise MountsChanged once. The second test makes both changes itself and counts
 * the signals while running the event loop.
 */
#include "app/MountChanges.h"
#include "tests/model_qt/QtTestApplication.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <filesystem>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {

TEST(MountChangeNotice, WatchesTheMountTableOnly) {
  TestApplication();
  TMountChangeNotice notice(nullptr, QStringLiteral("/nonexistent/mountinfo"));
  EXPECT_FALSE(notice.IsWatching());
  if (!std::filesystem::exists("/proc/self/mountinfo")) GTEST_SKIP() << "no mount table";
  TMountChangeNotice real;
  EXPECT_TRUE(real.IsWatching());
}

// Mounts a RAM disk in a private mount namespace of this test process (nothing outside it
// sees the mount); skipped where the process may not make one.
TEST(MountChangeNotice, AMountAndAnUnmountEachGiveANotice) {
  TestApplication();
  // The new namespace inherits the propagation of its mounts, so without the recursive MS_PRIVATE
  // a shared "/" would pass the test's mount on to the system.
  if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
    GTEST_SKIP() << "no private mount namespace here";
  std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("zelm-mount-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);

  TMountChangeNotice notice;
  ASSERT_TRUE(notice.IsWatching());
  int notices = 0;
  QObject::connect(&notice, &TMountChangeNotice::MountsChanged, [&] { ++notices; });
  // Returns at the wanted count or after about 3 seconds without failing; the EXPECT_EQ after each
  // call decides.
  auto waitFor = [&](int wanted) {
    QElapsedTimer clock;
    clock.start();
    while (notices < wanted && clock.elapsed() < 3000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  };

  QCoreApplication::processEvents();
  EXPECT_EQ(notices, 0);
  ASSERT_EQ(::mount("zelm-test", folder.c_str(), "tmpfs", 0, nullptr), 0);
  waitFor(1);
  EXPECT_EQ(notices, 1);
  ::umount(folder.c_str());
  // The count runs on: 1 from the mount plus 1 from the unmount.
  waitFor(2);
  EXPECT_EQ(notices, 2);
  std::filesystem::remove(folder);
}

}  // namespace
