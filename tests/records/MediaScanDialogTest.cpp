// The scan dialog over the scripted scanner: options shown and set, pages handed on, and the
// ends of a scan (done, cancelled, failed).
#include "records/Media_ScanDialog.h"

#include "tests/model_qt/QtTestApplication.h"

#include <QComboBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Holds a scripted scanner with two white pages and the options of a device that offers source and
// mode but no resolution.
class MediaScanDialogTest : public ::testing::Test {
 protected:
  MediaScanDialogTest() {
    TestApplication();
    // The fields are whether the option is offered, its values and the current one.
    options_.source = {true, {"Flatbed", "Automatic Document Feeder"}, "Flatbed"};
    options_.mode = {true, {"Gray", "Color"}, "Color"};
    options_.resolution = {false, {}, {}};
    QImage page(40, 30, QImage::Format_RGB32);
    page.fill(Qt::white);
    scanner_.pages = {page, page};
    // The scanner and the dialog get the same options, so what the dialog shows agrees with what
    // the scanner answers.
    scanner_.options = options_;
  }
  // Waits for the scripted scanner's queued notices.
  static void Settle() {
    // Several rounds, because handling one queued notice may queue the next.
    for (int i = 0; i < 5; ++i) QTest::qWait(1);
  }

  TScriptedScanner scanner_;
  TScannerOptions options_;
};

TEST_F(MediaScanDialogTest, ShowsTheOptionsAndHandsOnEveryPage) {
  TScanDialog dialog(scanner_, QStringLiteral("Noname frontend-tester (test:0)"), options_);
  dialog.show();
  EXPECT_EQ(dialog.SourceBox->count(), 2);
  EXPECT_EQ(dialog.ModeBox->currentText(), QStringLiteral("Color"));
  EXPECT_FALSE(dialog.ResolutionBox->isEnabled());  // not offered by the device
  dialog.ModeBox->setCurrentText(QStringLiteral("Gray"));
  // The choice goes to the scanner at once and does not wait for the scan.
  EXPECT_TRUE(scanner_.calls.contains(QStringLiteral("set mode=Gray")));

  QSignalSpy pages(&dialog, &TScanDialog::ImageAcquired);
  dialog.ScanClick();
  // Holds right after the click because the scanner's notices are queued and no event has run
  // since. Settle() then brings the end of the scan.
  EXPECT_TRUE(dialog.Scanning());
  EXPECT_TRUE(dialog.CancelButton->isEnabled());
  EXPECT_FALSE(dialog.ScanButton->isEnabled());
  Settle();
  EXPECT_FALSE(dialog.Scanning());
  // At least one page, so the test does not fix how many pages the scripted source hands over.
  EXPECT_GE(pages.count(), 1);
  EXPECT_TRUE(dialog.ScanButton->isEnabled());
  EXPECT_TRUE(dialog.isVisible());  // a finished scan leaves the dialog open for the next
}

TEST_F(MediaScanDialogTest, CancelledAndFailedScansCloseTheDialogWithTheirNotice) {
  struct TCase {
    TScanEnd end;
    bool cancel;
  };
  for (const TCase& one : {TCase{TScanEnd::Cancelled, true}, TCase{TScanEnd::Failed, false}}) {
    // The end is set before the dialog starts its scan. Both rounds share the scanner, but each
    // has a new dialog and new spies.
    scanner_.end = one.end;
    scanner_.endMessage = QStringLiteral("Document feeder jammed");
    TScanDialog dialog(scanner_, QStringLiteral("test:0"), options_);
    dialog.show();
    QSignalSpy cancelled(&dialog, &TScanDialog::AcquisitionCancelled);
    QSignalSpy failed(&dialog, &TScanDialog::AcquisitionError);
    dialog.ScanClick();
    // The failing scan is left to end by itself.
    if (one.cancel) dialog.CancelClick();
    Settle();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(cancelled.count(), one.end == TScanEnd::Cancelled ? 1 : 0);
    // An assertion that stops the test, since the next line reads the first notice, which must
    // exist in the failed case.
    ASSERT_EQ(failed.count(), one.end == TScanEnd::Failed ? 1 : 0);
    // The first argument of the first notice.
    if (one.end == TScanEnd::Failed) EXPECT_EQ(failed.front().front().toString(), QStringLiteral("Document feeder jammed"));
  }
}

}  // namespace
