// The media check offscreen on a tree built here: all present, missing media relinked by hand,
// and missing media removed.
#include "RecordsTestSupport.h"
#include "records/MediaCheck.h"

#include "app/FileDialogs.h"
#include "app/Questions.h"
#include "model/FileIO.h"
#include "records/MediaCheck_Workers.h"
#include "tests/model_qt/QtTestApplication.h"

#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class MediaCheckFormTest : public RecordsTest {
 protected:
  MediaCheckFormTest() { TestApplication(); }
  TMultimedia* Medium(const QString& file, AnsiView format = "JPEG") {
    TMultimedia* medium = NewMultimedia("@O1@");
    medium->fileName = PathToAnsi(std::filesystem::path(file.toStdString()));
    medium->format = AnsiString(format);
    medium->title = PathToAnsi(std::filesystem::path(file.toStdString()).stem());
    return medium;
  }
  QString File(const char* name, int bytes) {
    const QString path = folder_.filePath(QString::fromLatin1(name));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(QByteArray(bytes, 'x'));
    return path;
  }
  static void Check(TMediaCheckForm& form) {
    form.show();
    form.StartCheckBtnClick();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.Pages->currentWidget() != form.PanelScan; }, 3000));
  }

  QTemporaryDir folder_;
  TScriptedQuestions questions_;
  ScopedQuestions questionsScope_{questions_};
};

TEST_F(MediaCheckFormTest, AllPresentShowsTheSummedSizeAndMarksNothing) {
  Medium(File("a.jpg", 100));
  Medium(File("b.jpg", 23));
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
  TMultimedia* first = Medium(folder_.filePath("gone1.jpg"));
  TMultimedia* second = Medium(folder_.filePath("gone2.jpg"));
  Medium(File("here.jpg", 10));
  Saved();
  TScriptedFileDialogs dialogs;
  ScopedFileDialogs dialogsScope(dialogs);
  const QString found1 = File("found1.jpg", 5);
  const QString found2 = File("found2.jpg", 7);
  dialogs.answers.push_back(TFileDialogAnswer{found1, 1});
  dialogs.answers.push_back(TFileDialogAnswer{found2, 1});

  TMediaCheckForm form;
  Check(form);
  ASSERT_EQ(form.Pages->currentWidget(), form.PanelMultiFaults);
  EXPECT_EQ(form.LabelMultipleFaults->text(), QStringLiteral("2 media files could not be found."));
  form.KorpWizardLink3Click();
  ASSERT_EQ(form.ListBox1->count(), 2);
  form.LocateFileButtonClick();
  EXPECT_EQ(first->fileName, PathToAnsi(std::filesystem::path(found1.toStdString())));
  EXPECT_TRUE(Modified());
  ASSERT_EQ(form.ListBox1->count(), 1);
  form.LocateFileButtonClick();
  EXPECT_EQ(second->fileName, PathToAnsi(std::filesystem::path(found2.toStdString())));
  EXPECT_EQ(form.Pages->currentWidget(), form.PanelAllOK);
  EXPECT_EQ(form.TotalSize(), 22u);
}

TEST_F(MediaCheckFormTest, RemovingAsksAndFreesTheMissingMedia) {
  TIndividual* anna = Person("Anna");
  anna->AddMedium(Medium(folder_.filePath("gone.jpg")));
  Medium(File("here.jpg", 10));
  questions_.messageAnswers = {TMessageAnswer::Yes, TMessageAnswer::Ok};
  TMediaCheckForm form;
  Check(form);
  form.KorpWizardLink1Click();
  ASSERT_EQ(questions_.asked.size(), 2u);
  EXPECT_EQ(questions_.asked[1].text, QStringLiteral("Operation done."));
  EXPECT_EQ(tree_.media.Count(), 1);
  EXPECT_EQ(anna->MediaCount(), 0);
  EXPECT_TRUE(Modified());
}

}  // namespace
