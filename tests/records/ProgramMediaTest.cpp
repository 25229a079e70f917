// The media windows inside the program started in process: pictures dropped on the main window.
#include "app/CmdParam.h"
#include "app/EntryPoints.h"
#include "app/FileDialogs.h"
#include "app/Questions.h"
#include "gedcom/GEDCOMfile.h"
#include "model/GEDCOMclasses.h"
#include "persons/Indi_Lists.h"
#include "records/Media.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/ProgramTest.h"

#include <QListWidget>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

class ProgramMediaTest : public TProgramTest {
 protected:
  void SetUp() override {
    TestApplication();
    SetQuestions(&questions_);
    SetFileDialogs(&dialogs_);
    CommandLine() = TCommandLineValues();
    ConnectMediaWindows();
    folder_ = settings_.root / "data";
    std::filesystem::create_directories(folder_);
    std::filesystem::copy_file(SampleFile(), folder_ / "sample.ged");
  }
  void TearDown() override {
    Stop();
    UnlockGEDCOMFile();
    SetFileDialogs(nullptr);
    SetQuestions(nullptr);
    CommandLine() = TCommandLineValues();
    // The media windows' wiring stays with this test.
    EditorEntryPoints() = editors_;
    MediaWindowHooks() = hooks_;
    Windows().SetMaker(TSingleWindow::MediaWindow, {});
  }

  TEditorEntryPoints editors_ = EditorEntryPoints();
  TMediaWindowHooks hooks_ = MediaWindowHooks();
  TTemporarySettings settings_;
  TScriptedQuestions questions_;
  TScriptedFileDialogs dialogs_;
  std::filesystem::path folder_;
};

// Several pictures dropped on the main window become media, and the media window opens and
// lists them.
TEST_F(ProgramMediaTest, DroppedPicturesBecomeMediaAndTheMediaWindowListsThem) {
  Start(folder_ / "sample.ged");
  // What the files hold does not matter to the drop.
  TTemporarySettings::Write(folder_ / "first.jpg", "picture");
  TTemporarySettings::Write(folder_ / "second.png", "picture");
  ASSERT_EQ(MediaWindow(), nullptr);
  const int before = main_->Tree()->media.Count();
  auto url = [](const std::filesystem::path& path) { return QUrl::fromLocalFile(QString::fromStdString(path.string())); };
  main_->DropFiles({url(folder_ / "first.jpg"), url(folder_ / "second.png")});
  EXPECT_EQ(main_->Tree()->media.Count(), before + 2);
  TMediaForm* window = MediaWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  QStringList titles;
  for (int i = 0; i < window->MediaList->count(); ++i) titles << window->MediaList->item(i)->text();
  EXPECT_TRUE(titles.contains(QStringLiteral("first"))) << titles.join(QLatin1Char('|')).toStdString();
  EXPECT_TRUE(titles.contains(QStringLiteral("second"))) << titles.join(QLatin1Char('|')).toStdString();
}

}  // namespace
