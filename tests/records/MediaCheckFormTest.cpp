// The media check offscreen on a tree built here: all present, missing media relinked by hand,
// and missing media removed.
#include "RecordsTestSupport.h"
#include "records/MediaCheck.h"

#include "app/controls/KorpWizardLink.h"
#include "app/FileDialogs.h"
#include "app/Questions.h"
#include "model/FileIO.h"
#include "records/MediaCheck_Workers.h"
#include "tests/model_qt/QtTestApplication.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

class MediaCheckFormTest : public RecordsTest {
 protected:
  MediaCheckFormTest() { TestApplication(); }
  // Makes only the record, not the file, so a path that was never written stands for a missing
  // medium. Pass the result of File() for one that is present.
  TMultimedia* Medium(const QString& file, AnsiView format = "JPEG") {
    TMultimedia* medium = NewMultimedia("@O1@");
    medium->fileName = PathToAnsi(std::filesystem::path(file.toStdString()));
    medium->format = AnsiString(format);
    medium->title = PathToAnsi(std::filesystem::path(file.toStdString()).stem());
    return medium;
  }
  // Writes exactly the given number of bytes, because the tests add these sizes up. The file is
  // closed on return, so its full size is on disk when the check looks.
  QString File(const char* name, int bytes) {
    const QString path = folder_.filePath(QString::fromLatin1(name));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(QByteArray(bytes, 'x'));
    return path;
  }
  // Starts the check and runs the event loop until the form leaves its scan page, for at most
  // three seconds. A failed ASSERT in here ends this helper but not the calling test, so the tests
  // check the page themselves afterwards.
  static void Check(TMediaCheckForm& form) {
    form.show();
    form.StartCheckBtnClick();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.Pages->currentWidget() != form.PanelScan; }, 3000));
  }

  QTemporaryDir folder_;
  TScriptedQuestions questions_;
  // Declared after questions_, so it is set up later and taken down earlier, and the scripted
  // answers exist for as long as they are in use.
  ScopedQuestions questionsScope_{questions_};
};

TEST_F(MediaCheckFormTest, AllPresentShowsTheSummedSizeAndMarksNothing) {
  Medium(File("a.jpg", 100));
  Medium(File("b.jpg", 23));
  // A web address is not looked up on disk: it is neither missing nor part of the size, which is
  // 100 + 23 = 123.
  Medium(QStringLiteral("https://example.org/"), "URL");
  Saved();
  TMediaCheckForm form;
  Check(form);
  EXPECT_EQ(form.Pages->currentWidget(), form.PanelAllOK);
  EXPECT_EQ(form.TotalSize(), 123u);
  EXPECT_TRUE(form.AllDone->isVisible());
  EXPECT_FALSE(Modified());
}

TEST_F(MediaCheckFormTest, MissingMediaAreRelinkedByHandOneAfterTheOther) {
  // Neither file is ever created, so both media count as missing, and the tests expect them in the
  // order in which they were added.
  TMultimedia* first = Medium(folder_.filePath("gone1.jpg"));
  TMultimedia* second = Medium(folder_.filePath("gone2.jpg"));
  Medium(File("here.jpg", 10));
  Saved();
  TScriptedFileDialogs dialogs;
  ScopedFileDialogs dialogsScope(dialogs);
  const QString found1 = File("found1.jpg", 5);
  const QString found2 = File("found2.jpg", 7);
  // One answer is used for each click on the locate button, in this order, so found1 goes to the
  // first medium and found2 to the second.
  dialogs.answers.push_back(TFileDialogAnswer{found1, 1});
  dialogs.answers.push_back(TFileDialogAnswer{found2, 1});

  TMediaCheckForm form;
  Check(form);
  ASSERT_EQ(form.Pages->currentWidget(), form.PanelMultiFaults);
  EXPECT_EQ(form.LabelMultipleFaults->text(), QStringLiteral("2 media files could not be found."));
  // The automatic search is offered first.
  EXPECT_EQ(form.focusWidget(), static_cast<QWidget*>(form.KorpWizardLink2));
  form.KorpWizardLink3Click();
  ASSERT_EQ(form.ListBox1->count(), 2);
  // The test selects no row: the button works on the row that is already current. A relinked
  // medium leaves the list, and the next click takes the one that remains.
  form.LocateFileButtonClick();
  EXPECT_EQ(first->fileName, PathToAnsi(std::filesystem::path(found1.toStdString())));
  EXPECT_TRUE(Modified());
  ASSERT_EQ(form.ListBox1->count(), 1);
  form.LocateFileButtonClick();
  EXPECT_EQ(second->fileName, PathToAnsi(std::filesystem::path(found2.toStdString())));
  // When the last missing medium is relinked, the form moves on to the success page by itself. The
  // total grows with each file found: 10 + 5 + 7 = 22.
  EXPECT_EQ(form.Pages->currentWidget(), form.PanelAllOK);
  EXPECT_EQ(form.TotalSize(), 22u);
}

TEST_F(MediaCheckFormTest, RemovingAsksAndFreesTheMissingMedia) {
  TIndividual* anna = Person("Anna");
  anna->AddMedium(Medium(folder_.filePath("gone.jpg")));
  Medium(File("here.jpg", 10));
  // The first answer confirms the removal, the second closes the message that reports it. Both
  // must be queued before the click, which asks them on its way.
  questions_.messageAnswers = {TMessageAnswer::Yes, TMessageAnswer::Ok};
  TMediaCheckForm form;
  Check(form);
  form.KorpWizardLink1Click();
  ASSERT_EQ(questions_.asked.size(), 2u);
  EXPECT_EQ(questions_.asked[1].text, QStringLiteral("Operation done."));
  // Only the medium whose file exists is left. The removed one has also been taken off Anna's
  // record, so no link to it remains.
  EXPECT_EQ(tree_.media.Count(), 1);
  EXPECT_EQ(anna->MediaCount(), 0);
  EXPECT_TRUE(Modified());
}

// Puts the window's volume and folder listers back after a test.
struct ScopedScanListers {
  // The listers are static and returned by reference, so copies are taken here. An instance must
  // be created before a test assigns its own listers, or it would save and restore the wrong ones.
  ScopedScanListers() : volumes(TMediaCheckForm::VolumeLister()), folders(TMediaCheckForm::ScanFolderLister()) {}
  ~ScopedScanListers() {
    TMediaCheckForm::VolumeLister() = volumes;
    TMediaCheckForm::ScanFolderLister() = folders;
  }
  std::function<std::vector<TVolume>()> volumes;
  TFolderLister folders;
};

TEST_F(MediaCheckFormTest, TheAutomaticSearchRelinksWhatItFindsOnTheCheckedDrivesOrTheFolder) {
  // Neither folder nor spelling matches the file made below: the search goes by the file name
  // alone, taken after the last backslash and compared without regard to case.
  TMultimedia* anna = Medium(QStringLiteral("D:\\photos\\Anna.JPG"));
  TMultimedia* berta = Medium(folder_.filePath("old/berta.png"), "PNG");
  Medium(File("here.jpg", 10));
  Saved();
  const QDir root(folder_.path());
  root.mkpath(QStringLiteral("drive/backup"));
  root.mkpath(QStringLiteral("elsewhere/deep"));
  // Creates an empty file, so finding Anna's picture adds 0 bytes to the total.
  QFile(folder_.filePath("drive/backup/anna.jpg")).open(QIODevice::WriteOnly);
  {
    QFile file(folder_.filePath("elsewhere/deep/BERTA.PNG"));
    file.open(QIODevice::WriteOnly);
    file.write(QByteArray(7, 'x'));
  }
  ScopedScanListers listers;
  // Both volumes are folders below folder_, so the search stays within files of this test and
  // never walks the machine's real drives.
  TMediaCheckForm::VolumeLister() = [this] {
    TVolume fixed;
    fixed.mountPoint = folder_.filePath("drive").toStdString();
    fixed.label = "Data";
    fixed.kind = TVolumeKind::Fixed;
    TVolume network;
    network.mountPoint = folder_.filePath("elsewhere").toStdString();
    network.kind = TVolumeKind::Network;
    return std::vector<TVolume>{fixed, network};
  };

  TMediaCheckForm form;
  Check(form);
  ASSERT_EQ(form.Pages->currentWidget(), form.PanelMultiFaults);
  form.KorpWizardLink2Click();
  ASSERT_EQ(form.Pages->currentWidget(), form.PanelAutoSeek);
  EXPECT_TRUE(form.RunAutoScan->isVisible());
  EXPECT_TRUE(form.LinkBack->isEnabled());
  ASSERT_EQ(form.DriveList->count(), 2);
  EXPECT_EQ(form.DriveList->item(0)->text(), QStringLiteral("Data (%1)").arg(folder_.filePath("drive")));
  EXPECT_EQ(form.DriveList->item(0)->checkState(), Qt::Checked);
  EXPECT_EQ(form.DriveList->item(1)->checkState(), Qt::Unchecked);  // network volumes start unchecked

  // The checked drive holds Anna's picture only.
  form.RunAutoScanClick();
  // The click returns while the search is still running, with the scan page showing. The results
  // may be read only after the wait that follows.
  EXPECT_EQ(form.Pages->currentWidget(), form.PanelScan);
  ASSERT_TRUE(QTest::qWaitFor([&] { return form.Pages->currentWidget() != form.PanelScan; }, 3000));
  EXPECT_EQ(anna->fileName, PathToAnsi(std::filesystem::path(folder_.filePath("drive/backup/anna.jpg").toStdString())));
  EXPECT_TRUE(Modified());
  // Berta's picture lies on the volume left unchecked, so one medium is still missing and the form
  // returns to the page with the faults.
  ASSERT_EQ(form.Pages->currentWidget(), form.PanelMultiFaults);
  EXPECT_EQ(form.LabelMultipleFaults->text(), QStringLiteral("1 media files could not be found."));
  EXPECT_FALSE(form.RunAutoScan->isVisible());

  // Typing a folder switches to the folder search, which finds Berta's in another case.
  form.KorpWizardLink2Click();
  // This is the folder of the unchecked network volume. The test calls the change handler itself
  // after setting the text, and that handler selects the folder search.
  form.Foldername->setText(folder_.filePath("elsewhere"));
  form.FoldernameChange();
  EXPECT_TRUE(form.FolderScan->isChecked());
  form.RunAutoScanClick();
  ASSERT_TRUE(QTest::qWaitFor([&] { return form.Pages->currentWidget() != form.PanelScan; }, 3000));
  EXPECT_EQ(berta->fileName,
            PathToAnsi(std::filesystem::path(folder_.filePath("elsewhere/deep/BERTA.PNG").toStdString())));
  EXPECT_EQ(form.Pages->currentWidget(), form.PanelAllOK);
  // The sum is 10 for here.jpg, 0 for the empty anna.jpg and 7 for BERTA.PNG.
  EXPECT_EQ(form.TotalSize(), 17u);  // the file found joins the total
  EXPECT_EQ(form.Label9->text(), QStringLiteral("Scan done"));
}

TEST_F(MediaCheckFormTest, CancellingTheSearchKeepsTheRelinksMadeSoFarAndShowsNoResult) {
  TMultimedia* first = Medium(folder_.filePath("old/a.jpg"));
  TMultimedia* second = Medium(folder_.filePath("old/b.jpg"));
  QDir(folder_.path()).mkpath(QStringLiteral("search/slow"));
  QFile(folder_.filePath("search/a.jpg")).open(QIODevice::WriteOnly);
  QFile(folder_.filePath("search/slow/b.jpg")).open(QIODevice::WriteOnly);
  ScopedScanListers listers;
  TMediaCheckForm::VolumeLister() = [] { return std::vector<TVolume>{}; };
  // The second folder takes long to list; the first one holds a.jpg.
  const TFolderLister files = FileSystemFolderLister();
  TMediaCheckForm::ScanFolderLister() = [files](const std::filesystem::path& folder, TFolderIdentity& identity,
                                               std::vector<TFolderEntry>& entries) {
    // The delay keeps the search busy after a.jpg has been found, which leaves the test time to
    // cancel before b.jpg turns up. Without it the search could finish first.
    if (folder.filename() == "slow") std::this_thread::sleep_for(std::chrono::milliseconds(300));
    return files(folder, identity, entries);
  };

  auto* form = new TMediaCheckForm;
  Check(*form);
  ASSERT_EQ(form->ListBox1->count(), 2);
  form->KorpWizardLink2Click();
  // The volume lister returns nothing, so there is no drive to check and a folder has to be
  // chosen.
  EXPECT_EQ(form->DriveList->count(), 0);
  // The folder comes from the folder chooser, titled "Scan this Folder".
  TScriptedFileDialogs dialogs;
  ScopedFileDialogs dialogsScope(dialogs);
  dialogs.folderAnswers.push_back(folder_.filePath("search"));
  form->SpeedButton1Click();
  ASSERT_EQ(dialogs.folderRequests.size(), 1u);
  EXPECT_EQ(dialogs.folderRequests[0].first, QStringLiteral("Scan this Folder"));
  EXPECT_EQ(form->Foldername->text(), folder_.filePath("search"));
  EXPECT_TRUE(form->FolderScan->isChecked());
  form->RunAutoScanClick();
  // The list shrinks as soon as a.jpg is relinked, during the search and not at its end. At this
  // moment the worker is still held up in the slow folder.
  ASSERT_TRUE(QTest::qWaitFor([&] { return form->ListBox1->count() == 1; }, 3000));
  EXPECT_TRUE(form->Scanning());
  // Since the click returns after the worker has ended, the file names below can be read without
  // racing it.
  form->Cancel->click();  // waits for the worker
  EXPECT_FALSE(form->isVisible());
  // Still the scan page: a cancelled search closes the form without moving to a result page. The
  // relink of the first medium stays, and the second keeps its old path.
  EXPECT_EQ(form->Pages->currentWidget(), form->PanelScan);
  EXPECT_EQ(first->fileName, PathToAnsi(std::filesystem::path(folder_.filePath("search/a.jpg").toStdString())));
  EXPECT_EQ(second->fileName, PathToAnsi(std::filesystem::path(folder_.filePath("old/b.jpg").toStdString())));
  // Closing only hides the form, so it can be inspected above and is freed here, while the
  // replaced listers are still in place.
  delete form;
}

}  // namespace
