// The add wizard offscreen: link existing only with a record and media, the file route with
// one and with several files, and the web route from a favourite and from typed fields.
#include "RecordsTestSupport.h"
#include "records/Media_AddWizard.h"

#include "app/FileDialogs.h"
#include "app/controls/KorpWizardLink.h"
#include "records/EditMultimedia.h"
#include "records/Media.h"
#include "records/Media_ScanDialog.h"
#include "records/Media_Scanner.h"
#include "model/qt/AnsiQString.h"
#include "tests/model_qt/QtTestApplication.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QComboBox>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Everything the tests write goes below folder_, which removes itself with the fixture. The files
// chooser is shared state reached by reference, so the fixture keeps a copy and puts it back, or a
// later test would get this one's fixed answer.
class MediaAddWizardFormTest : public RecordsTest {
 protected:
  // The Qt application must exist before any wizard does, because Qt cannot construct widgets
  // without one.
  MediaAddWizardFormTest() {
    TestApplication();
    previousChooser_ = MediaFilesChooser();
    TMediaAddWizardForm::FavoritesFolder() = std::filesystem::path(folder_.filePath("Favorites").toStdString());
  }
  ~MediaAddWizardFormTest() override { MediaFilesChooser() = previousChooser_; }

  // Saves a real 20 by 10 picture. QImage::save takes the format from the name's suffix, so the
  // name must end in one Qt can write, such as ".png".
  std::filesystem::path Picture(const char* name) {
    const QString file = folder_.filePath(QString::fromLatin1(name));
    QImage picture(20, 10, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    picture.save(file);
    return std::filesystem::path(file.toStdString());
  }
  // The list is captured by value, so the chooser can still return it after this call has ended,
  // and again on every later click.
  void Choose(std::vector<std::filesystem::path> files) {
    MediaFilesChooser() = [files](QWidget*) { return files; };
  }

  QTemporaryDir folder_;
  TMediaFilesChooser previousChooser_;
};

TEST_F(MediaAddWizardFormTest, LinkingAnExistingMediumNeedsARecordAndMedia) {
  TIndividual* anna = Person("Anna");
  {
    // Each state gets a wizard of its own, so what is checked is what construction makes of the
    // record and the tree's media.
    TMediaAddWizardForm wizard(anna);
    EXPECT_FALSE(wizard.StartLinkOnly->isEnabled());  // no media yet
  }
  TMultimedia* medium = NewMultimedia("@O1@");
  medium->title = "Photo";
  {
    TMediaAddWizardForm wizard(nullptr);
    EXPECT_FALSE(wizard.StartLinkOnly->isEnabled());  // no record
  }
  // Clears the modified mark left by adding the person and the medium, so Modified() at the end
  // can come from the linking alone.
  Saved();
  TMediaAddWizardForm wizard(anna);
  ASSERT_TRUE(wizard.StartLinkOnly->isEnabled());
  wizard.StartLinkOnlyClick();
  ASSERT_EQ(wizard.ListMedia->count(), 1);
  // No row is picked by the test, yet the link can be finished: the single medium counts as chosen
  // once the page opens.
  EXPECT_TRUE(wizard.LinkDone->isEnabled());
  EXPECT_TRUE(wizard.LinkBack->isEnabled());
  wizard.LinkDoneClick();
  ASSERT_EQ(anna->MediaCount(), 1);
  EXPECT_EQ(anna->GetMedium(0), medium);
  EXPECT_TRUE(Modified());
}

TEST_F(MediaAddWizardFormTest, SeveralFilesBecomeAddedMediaAndOneOpensAViewer) {
  TIndividual* anna = Person("Anna");
  Choose({Picture("first.png"), Picture("second.png")});
  {
    TMediaAddWizardForm wizard(anna);
    wizard.AddFromFileClick();
    // With two files nothing is opened for editing. Both are already media linked to the person
    // when the click returns.
    EXPECT_EQ(wizard.Viewer(), nullptr);
  }
  ASSERT_EQ(tree_.media.Count(), 2);
  EXPECT_EQ(tree_.media.GetItem(0)->identifier, "@ADDED@");
  // The title is the file name without folder and suffix: "first.png" gives "first". The order of
  // the media follows the order of the choice.
  EXPECT_EQ(tree_.media.GetItem(0)->title, "first");
  EXPECT_EQ(tree_.media.GetItem(1)->title, "second");
  EXPECT_EQ(anna->MediaCount(), 2);

  // One file: a viewer on a temporary medium that is gone when the viewer is cancelled.
  Choose({Picture("third.png")});
  TMediaAddWizardForm wizard(anna);
  wizard.AddFromFileClick();
  // The cast gives null for any other kind of window as well as for none, so the next line checks
  // both that a viewer opened and that it is the multimedia one.
  auto* viewer = qobject_cast<TEditMultimediaForm*>(wizard.Viewer());
  ASSERT_NE(viewer, nullptr);
  // Two media remain from the first wizard, so the temporary one makes three. Closing the viewer
  // without accepting takes it out together with its link, which brings the tree and the person
  // back to two.
  EXPECT_EQ(tree_.media.Count(), 3);
  viewer->close();
  EXPECT_EQ(tree_.media.Count(), 2);
  EXPECT_EQ(anna->MediaCount(), 2);
}

// Choose is not called here, so the chooser that was in place before the test runs and puts its
// request to the scripted dialogs.
TEST_F(MediaAddWizardFormTest, TheFilesComeFromTheSeveralFilesDialogWhichOpensWhereTheLastChoiceLay) {
  TIndividual* anna = Person("Anna");
  TScriptedFileDialogs dialogs;
  ScopedFileDialogs scope(dialogs);
  const QString first = QString::fromStdString(Picture("first.png").string());
  const QString second = QString::fromStdString(Picture("second.png").string());
  // The answers are used up in order, one for each click: first two files, then a cancelled
  // dialog, which must add nothing.
  dialogs.filesAnswers.push_back(std::vector<QString>{first, second});
  dialogs.filesAnswers.push_back(std::nullopt);  // cancelled
  {
    TMediaAddWizardForm wizard(anna);
    wizard.AddFromFileClick();
    wizard.AddFromFileClick();
  }
  ASSERT_EQ(dialogs.requests.size(), 2u);
  EXPECT_FALSE(dialogs.requests[0].filters.empty());
  // Both pictures lay directly in folder_, so the second request starts there. The folder is
  // remembered from the first choice, within the same wizard.
  EXPECT_EQ(dialogs.requests[1].initialFolder, folder_.path());
  ASSERT_EQ(tree_.media.Count(), 2);
  EXPECT_EQ(tree_.media.GetItem(1)->title, "second");
  EXPECT_EQ(anna->MediaCount(), 2);
}

TEST_F(MediaAddWizardFormTest, AFavouriteFillsTitleAndAddressAndTypedFieldsMakeAWebMedium) {
  // mkpath also creates the missing parent, so this one call makes both Favorites and Sub.
  QDir(folder_.path()).mkpath("Favorites/Sub");
  {
    // The block ends before the wizard is built, which closes the three files and so writes their
    // text to disk before anything reads them.
    QFile shortcut(folder_.filePath("Favorites/Archive.url"));
    shortcut.open(QIODevice::WriteOnly);
    shortcut.write("[InternetShortcut]\r\nURL=https://example.org/archive\r\n");
    QFile other(folder_.filePath("Favorites/notes.txt"));
    other.open(QIODevice::WriteOnly);
    other.write("no shortcut");
    QFile inner(folder_.filePath("Favorites/Sub/Inner.url"));
    inner.open(QIODevice::WriteOnly);
    inner.write("[InternetShortcut]\nURL=https://example.org/inner\n");
  }
  TIndividual* anna = Person("Anna");
  TMediaAddWizardForm wizard(anna);
  wizard.AddFromUrlClick();
  // The three rows are Archive, Sub and notes, in that order, and the tests below rely on these
  // positions. Inner is not counted, as it lies inside Sub.
  ASSERT_EQ(wizard.TreeView1->topLevelItemCount(), 3);
  QTreeWidgetItem* archive = wizard.TreeView1->topLevelItem(0);
  QTreeWidgetItem* sub = wizard.TreeView1->topLevelItem(1);
  EXPECT_EQ(archive->text(0), QStringLiteral("Archive"));
  EXPECT_EQ(sub->childCount(), 0);  // read only when it opens
  sub->setExpanded(true);
  ASSERT_EQ(sub->childCount(), 1);
  EXPECT_EQ(sub->child(0)->text(0), QStringLiteral("Inner"));

  // A file that is no shortcut still supplies a title, its name without the suffix, but no
  // address, and without an address the page cannot be finished.
  wizard.TreeView1->setCurrentItem(wizard.TreeView1->topLevelItem(2));
  EXPECT_EQ(wizard.Edit1->text(), QStringLiteral("notes"));
  EXPECT_TRUE(wizard.Edit2->text().isEmpty());
  EXPECT_FALSE(wizard.URLdone->isEnabled());
  wizard.TreeView1->setCurrentItem(archive);
  EXPECT_EQ(wizard.Edit2->text(), QStringLiteral("https://example.org/archive"));
  EXPECT_TRUE(wizard.URLdone->isEnabled());
  // Set after the favourite was picked, because picking one overwrites both fields. The address of
  // the favourite stays and is stored with the typed title.
  wizard.Edit1->setText(QStringLiteral("Town archive"));
  wizard.UrlDoneClick();
  ASSERT_EQ(tree_.media.Count(), 1);
  TMultimedia* medium = tree_.media.GetItem(0);
  EXPECT_EQ(medium->identifier, "@TEMP@");
  EXPECT_EQ(medium->format, "URL");
  EXPECT_EQ(medium->title, "Town archive");
  EXPECT_EQ(medium->fileName, "https://example.org/archive");
  ASSERT_EQ(anna->MediaCount(), 1);
  EXPECT_EQ(anna->GetMedium(0), medium);
}

TEST_F(MediaAddWizardFormTest, AFlatbedPageBecomesALinkedMediumAndOpensAViewerWhenTheDeviceCloses) {
  TIndividual* anna = Person("Anna");
  // Opening for writing creates an empty file, and the temporary QFile closes it at the end of the
  // statement. With "Scan.bmp" taken, the page must be stored as "Scan (2).bmp".
  QFile(folder_.filePath("Scan.bmp")).open(QIODevice::WriteOnly);  // taken already
  auto previous = WizardScannerFactory();
  TScriptedScanner* scanner = nullptr;
  // Stands in for a real device: one scanner, a flatbed as its one source and a single grey page
  // of 30 by 20. The lambda refers to the local variable scanner, so it must be replaced before
  // the test returns.
  WizardScannerFactory() = [&scanner](QObject* parent) {
    scanner = new TScriptedScanner(parent);
    scanner->devices = {{"test:0", "Noname", "frontend-tester"}};
    scanner->options.source = {true, {"Flatbed"}, "Flatbed"};
    QImage page(30, 20, QImage::Format_RGB32);
    page.fill(Qt::gray);
    scanner->pages = {page};
    return scanner;
  };
  {
    TMediaAddWizardForm wizard(anna);
    wizard.show();
    wizard.AddFromTwainClick();
    // The sources arrive while the event loop runs, not during the click, hence the wait of up to
    // two seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return wizard.ListTwainSources->count() == 1; }, 2000));
    EXPECT_TRUE(wizard.TwainNext->isEnabled());
    wizard.TwainNextClick();
    EXPECT_EQ(wizard.EditTwainTitle->text(), QStringLiteral("Scan"));
    // Set before going on, because the page is written to this folder. The default title "Scan" is
    // left as it is, since the clash of names depends on it.
    wizard.EditTwainFolder->setCurrentText(folder_.path());
    // The device's window: one press, then closed.
    QTimer::singleShot(20, [&wizard] {
      auto* dialog = wizard.findChild<TScanDialog*>();
      ASSERT_NE(dialog, nullptr);
      dialog->ScanClick();
      // The dialog is the timer's context object, so Qt drops the callback if the dialog is
      // destroyed within these 50 ms.
      QTimer::singleShot(50, dialog, [dialog] { dialog->CloseButton->click(); });
    });
    wizard.TwainNext2Click();
    // The viewer appears once the device's window has closed, so this wait covers the scan, the
    // close and the opening of the viewer.
    ASSERT_TRUE(QTest::qWaitFor([&] { return wizard.Viewer() != nullptr; }, 3000));
    EXPECT_TRUE(QFileInfo::exists(folder_.filePath("Scan (2).bmp")));
    // Reading the picture back shows that the scripted page itself was stored, and not just a file
    // of the right name.
    EXPECT_EQ(QImage(folder_.filePath("Scan (2).bmp")).size(), QSize(30, 20));
    ASSERT_EQ(tree_.media.Count(), 1);
    TMultimedia* medium = tree_.media.GetItem(0);
    EXPECT_EQ(medium->identifier, "@TEMP@");
    EXPECT_EQ(medium->format, "BMP");
    EXPECT_EQ(medium->title, "Scan (2)");
    ASSERT_EQ(anna->MediaCount(), 1);
    wizard.Viewer()->close();
  }
  // Put back after the block has destroyed the wizard, so no wizard of this test can ask the
  // restored factory for a device.
  WizardScannerFactory() = previous;
}

}  // namespace
