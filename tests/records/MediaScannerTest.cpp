/*
 * Checks the scanner layer twice: against the real SANE library with its test backend, and with a
 * scripted scanner that needs no device. Requests return at once and the answers come as signals,
 * which the fixture stores in its fields while MediaScannerTestWaitFor runs the event loop. The
 * order is list, open, set options, scan, and each step waits for the answer of the one before.
 * The configuration folder has to be in place before the first scanner is made and is shared by
 * the tests of the process.
 */
#include "records/Media_Scanner.h"

#include "tests/model_qt/QtTestApplication.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>

namespace fs = std::filesystem;

namespace {

// Gives false on timeout. The condition is asked once more after the loop, so an answer that came
// in the last round counts.
bool MediaScannerTestWaitFor(const std::function<bool()>& done, int milliseconds = 10000) {
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < milliseconds) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  return done();
}

TEST(ScannerEntryText, VendorModelAndDeviceName) {
  EXPECT_EQ(ScannerEntryText({"test:0", "Noname", "frontend-tester"}), "Noname frontend-tester (test:0)");
  // The vendor "Standard" is left out as it tells the user nothing, and so are blank names in the
  // next case, without stray spaces before the bracket.
  EXPECT_EQ(ScannerEntryText({"hp:1", "Standard", "Flatbed"}), "Flatbed (hp:1)");
  EXPECT_EQ(ScannerEntryText({"x", " ", " "}), "(x)");
  EXPECT_TRUE(IsFeederSource("Automatic Document Feeder"));
  EXPECT_TRUE(IsFeederSource("ADF Duplex"));
  EXPECT_FALSE(IsFeederSource("Flatbed"));
}

// The configuration folder of SANE for this test program, holding a dll.conf that loads the
// "test" backend alone. SANE reads the folder's name once per process, so it stays.
const fs::path& SaneConfigFolder() {
  // The function body of the lambda runs once, on the first call. Later calls get the same folder.
  static const fs::path folder = [] {
    // The test backend leaks a buffer per scan in its reader thread. Loaded here for good, it
    // stays mapped after SANE lets go of it, so the leak checker can name the library (and the
    // suppressions file silence it) instead of an unknown module.
    ::dlopen(ZELM_SANE_BACKEND, RTLD_NOW | RTLD_NODELETE);
    fs::path made = fs::temp_directory_path() / ("zelm-sane-" + std::to_string(std::random_device{}()));
    fs::create_directories(made);
    // A test may overwrite this file to hide the backend, and the fixture's destructor writes the
    // line back.
    std::ofstream(made / "dll.conf") << "test\n";
    // The test backend's settings: without its file its page would be 1 by 1 pixel.
    std::ofstream(made / "test.conf") << "number_of_devices 2\nmode Gray\ndepth 8\nresolution_min 1.0\n"
                                         "resolution_max 1200.0\nresolution_quant 1.0\nresolution 50.0\n"
                                         "test-picture \"Grid\"\nread-limit false\nread-limit-size 1\n"
                                         "read-delay false\nread-delay-duration 1000\nread-status-code \"Default\"\n"
                                         "geometry_min 0.0\ngeometry_max 200.0\ngeometry_quant 1.0\n"
                                         "tl_x 0.0\ntl_y 0.0\nbr_x 80.0\nbr_y 100.0\n";
    ::setenv("SANE_CONFIG_DIR", made.c_str(), 1);
    std::atexit([] { fs::remove_all(SaneConfigFolder()); });
    return made;
  }();
  return folder;
}

// The real SANE library with only its "test" backend.
class SaneScannerTest : public ::testing::Test {
 protected:
  // The folder is asked for in the initializer, so the environment variable is set before
  // CreateSaneScanner runs in the body.
  SaneScannerTest() : folder_(SaneConfigFolder()) {
    TestApplication();
    scanner_ = CreateSaneScanner();
    QObject::connect(scanner_.get(), &IScanner::DevicesListed, [this](const QList<TScannerDevice>& d, const QString&) {
      devices_ = d;
      listed_ = true;
    });
    // Keeps a refusal (0) apart from no answer yet (-1), so OpenFirst can stop waiting in both
    // cases.
    QObject::connect(scanner_.get(), &IScanner::Opened, [this](bool opened, const QString&, const TScannerOptions& o) {
      opened_ = opened ? 1 : 0;
      options_ = o;
    });
    QObject::connect(scanner_.get(), &IScanner::OptionsChanged, [this](const TScannerOptions& o, const QString& error) {
      options_ = o;
      optionError_ = error;
      ++optionsChanged_;
    });
    QObject::connect(scanner_.get(), &IScanner::Progress, [this](int) { ++progress_; });
    QObject::connect(scanner_.get(), &IScanner::PageScanned, [this](const QImage& page, bool single) {
      pages_.push_back(page);
      single_.push_back(single);
    });
    QObject::connect(scanner_.get(), &IScanner::ScanEnded, [this](TScanEnd end, const QString& message) {
      end_ = end;
      message_ = message;
      ended_ = true;
    });
  }
  ~SaneScannerTest() override {
    // The scanner goes first, while the fields its handlers write to still exist. Left to the
    // member order it would be destroyed after the lists declared below it. Then dll.conf is
    // restored for the next test.
    scanner_.reset();
    std::ofstream(folder_ / "dll.conf", std::ios::trunc) << "test\n";
  }

  // Lists the devices and opens the first. It reports by ADD_FAILURE and a bool because gtest's
  // ASSERT macros cannot be used in a function that returns a value, so callers wrap it in
  // ASSERT_TRUE.
  bool OpenFirst() {
    scanner_->ListDevices();
    if (!MediaScannerTestWaitFor([&] { return listed_; }) || devices_.isEmpty()) {
      ADD_FAILURE() << "no devices listed";
      return false;
    }
    scanner_->Open(devices_.front().name);
    if (!MediaScannerTestWaitFor([&] { return opened_ >= 0; }) || opened_ != 1) {
      ADD_FAILURE() << "not opened: " << opened_;
      return false;
    }
    return true;
  }
  void Set(const char* name, const char* value) {
    // The answer comes later as a signal, so the count is taken before the request. An answer to
    // an earlier request cannot be taken for this one once that was waited for.
    int before = optionsChanged_;
    scanner_->SetOption(QString::fromLatin1(name), QString::fromLatin1(value));
    ASSERT_TRUE(MediaScannerTestWaitFor([&] { return optionsChanged_ > before; }));
    // A failed assertion leaves this helper but not the test that called it.
    ASSERT_TRUE(optionError_.isEmpty()) << name << ": " << optionError_.toStdString();
  }
  void ScanAndWait() {
    // Cleared before Scan, or the end of an earlier scan would satisfy the wait at once and its
    // pages would be counted again.
    ended_ = false;
    pages_.clear();
    single_.clear();
    scanner_->Scan();
    ASSERT_TRUE(MediaScannerTestWaitFor([&] { return ended_; }, 30000));
  }

  const fs::path& folder_;
  std::unique_ptr<IScanner> scanner_;
  QList<TScannerDevice> devices_;
  bool listed_ = false;
  // -1 until the scanner answers, then 0 for refused or 1 for opened.
  int opened_ = -1;
  TScannerOptions options_;
  QString optionError_;
  int optionsChanged_ = 0;
  int progress_ = 0;
  std::vector<QImage> pages_;
  std::vector<bool> single_;
  bool ended_ = false;
  TScanEnd end_ = TScanEnd::Done;
  QString message_;
};

TEST_F(SaneScannerTest, ListsTheTestDevicesAndTheirOptions) {
  ASSERT_TRUE(OpenFirst());
  // Two, as number_of_devices in test.conf says.
  ASSERT_EQ(devices_.size(), 2);
  EXPECT_EQ(ScannerEntryText(devices_[0]), "Noname frontend-tester (test:0)");
  EXPECT_EQ(devices_[1].name, "test:1");
  EXPECT_TRUE(options_.source.offered);
  EXPECT_TRUE(options_.source.values.contains("Automatic Document Feeder"));
  EXPECT_EQ(options_.source.current, "Flatbed");
  EXPECT_TRUE(options_.mode.values.contains("Color"));
  EXPECT_TRUE(options_.resolution.offered);
  EXPECT_TRUE(options_.resolution.values.contains(options_.resolution.current));
  Set("resolution", "75");
  EXPECT_EQ(options_.resolution.current, "75");
  scanner_->SetOption("no-such-option", "1");
  // Set() has just left the error empty, so a text here can only come from the unknown option.
  EXPECT_TRUE(MediaScannerTestWaitFor([&] { return !optionError_.isEmpty(); }));
}

TEST_F(SaneScannerTest, AFlatbedGivesOnePagePerPress) {
  ASSERT_TRUE(OpenFirst());
  ScanAndWait();
  EXPECT_EQ(end_, TScanEnd::Done);
  ASSERT_EQ(pages_.size(), 1u);
  EXPECT_TRUE(single_[0]);
  // 80 / 25.4 * 50 = 157.5 and 100 / 25.4 * 50 = 196.9, both cut to whole pixels.
  EXPECT_EQ(pages_[0].size(), QSize(157, 196));  // 80 by 100 mm at 50 dpi
  EXPECT_GT(progress_, 0);
  ScanAndWait();  // a second press
  // One and not two, since ScanAndWait clears the pages of the first press.
  EXPECT_EQ(pages_.size(), 1u);
}

// The test backend's feeder is empty after ten pages (counted from the device's opening).
TEST_F(SaneScannerTest, AFeederGivesTenPages) {
  ASSERT_TRUE(OpenFirst());
  // The source is set before the scan: it decides whether one press gives one page or runs until
  // the feeder is empty.
  Set("source", "Automatic Document Feeder");
  Set("mode", "Color");
  ScanAndWait();
  EXPECT_EQ(end_, TScanEnd::FeederEmpty);
  EXPECT_EQ(pages_.size(), 10u);
  // Pages from a feeder are not marked as single, because more may follow.
  EXPECT_FALSE(single_[0]);
}

TEST_F(SaneScannerTest, AJamEndsTheScanWithSanesText) {
  ASSERT_TRUE(OpenFirst());
  // An option of the test backend that makes reading fail with this status, so no page is
  // completed.
  Set("read-return-value", "SANE_STATUS_JAMMED");
  ScanAndWait();
  EXPECT_EQ(end_, TScanEnd::Failed);
  EXPECT_TRUE(pages_.empty());
  EXPECT_FALSE(message_.isEmpty());
  EXPECT_TRUE(message_.contains("jam", Qt::CaseInsensitive)) << message_.toStdString();
}

TEST_F(SaneScannerTest, CancellingASlowScanLeavesNoPage) {
  ASSERT_TRUE(OpenFirst());
  Set("read-delay", "1");
  Set("read-delay-duration", "100000");
  // Small reads with a pause slow the scan down. A gray page of 157 by 196 bytes takes about 481
  // reads of 64 bytes, which leaves time to cancel.
  Set("read-limit", "1");
  Set("read-limit-size", "64");
  ended_ = false;
  scanner_->Scan();
  // Cancel should meet a scan that is under way, so progress is awaited first. A scan that ends
  // early also stops the wait and then fails on the kind of end.
  ASSERT_TRUE(MediaScannerTestWaitFor([&] { return progress_ > 0 || ended_; }));
  scanner_->Cancel();
  ASSERT_TRUE(MediaScannerTestWaitFor([&] { return ended_; }, 20000));
  EXPECT_EQ(end_, TScanEnd::Cancelled);
  EXPECT_TRUE(pages_.empty());
}

TEST_F(SaneScannerTest, WithoutDevicesTheListIsEmpty) {
  // Written after the scanner was made but before the list is asked for, so the first listing
  // finds no backend.
  std::ofstream(folder_ / "dll.conf", std::ios::trunc) << "# nothing\n";
  scanner_->ListDevices();
  ASSERT_TRUE(MediaScannerTestWaitFor([&] { return listed_; }));
  EXPECT_TRUE(devices_.isEmpty());
}

// Shows that the scripted scanner keeps the habits of a real one: answers come through the event
// loop, a flatbed gives one page and a feeder gives them all.
TEST(ScriptedScanner, DeliversItsPagesQueued) {
  TestApplication();
  TScriptedScanner scanner;
  scanner.devices = {{"fake:0", "Acme", "Flat"}};
  scanner.options.source = {true, {"Flatbed", "ADF"}, "Flatbed"};
  scanner.pages = {QImage(10, 10, QImage::Format_RGB888), QImage(20, 20, QImage::Format_RGB888)};
  std::vector<bool> single;
  bool ended = false;
  QObject::connect(&scanner, &IScanner::PageScanned, [&](const QImage&, bool one) { single.push_back(one); });
  QObject::connect(&scanner, &IScanner::ScanEnded, [&](TScanEnd, const QString&) { ended = true; });
  scanner.Scan();
  EXPECT_TRUE(single.empty());  // nothing before the event loop runs
  ASSERT_TRUE(MediaScannerTestWaitFor([&] { return ended; }));
  // Two pages are scripted, but the flatbed hands over the first alone and marks it single.
  EXPECT_EQ(single, std::vector<bool>{true});
  ended = false;
  single.clear();
  // The source is read at the next Scan, which now delivers both pages, neither marked single.
  scanner.SetOption("source", "ADF");
  scanner.Scan();
  ASSERT_TRUE(MediaScannerTestWaitFor([&] { return ended; }));
  EXPECT_EQ(single, (std::vector<bool>{false, false}));
}

}  // namespace
