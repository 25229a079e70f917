/*
 * Checks how file filters are handed to a QFileDialog and how the chosen one is read back as a
 * number, which picture formats reach the media filter, and how a mark is put on a tab and taken
 * off again.
 */
#include "model/qt/FileDialogFilters.h"

#include "model/Language.h"
#include "tests/model_qt/QtTestApplication.h"

#include <QFileDialog>
#include <QIcon>
#include <QPixmap>
#include <QTabWidget>
#include <gtest/gtest.h>

TEST(FileDialogFilters, TheDialogShowsAndReportsTheFilters) {
  TestApplication();
  LoadLanguageFile(LanguageEnglish, {});
  const TFileFilters filters = OpenFileFilter({"Korp family files (*.kff)|*.kff"});
  QFileDialog dialog;
  // Qt's own dialog is used, so the result does not hang on the file dialog of the platform.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  ApplyFileFilters(dialog, filters, 4);
  EXPECT_EQ(dialog.nameFilters(), QtNameFilters(filters));
  EXPECT_EQ(dialog.selectedNameFilter(), QString("Korp family files (*.kff)"));
  EXPECT_EQ(SelectedFilterIndex(filters, dialog.selectedNameFilter()), 4);
  EXPECT_FALSE(dialog.filter() & QDir::CaseSensitive);
  for (int index = 1; index <= 5; ++index) {
    // Filter numbers count from 1 and the list from 0, so number 4 is entry 3.
    dialog.selectNameFilter(QtNameFilters(filters)[index - 1]);
    EXPECT_EQ(SelectedFilterIndex(filters, dialog.selectedNameFilter()), index);
  }
  // A number past the end of the list selects the first filter.
  ApplyFileFilters(dialog, filters, 99);
  EXPECT_EQ(SelectedFilterIndex(filters, dialog.selectedNameFilter()), 1);
}

TEST(FileDialogFilters, QtReadersAndTheMediaFilter) {
  TestApplication();
  const std::set<AnsiString> formats = ReadablePictureFormats();
  EXPECT_TRUE(formats.count("png"));
  EXPECT_TRUE(formats.count("jpeg"));
  const AnsiString all = QtFilterEntry(MediaFileFilter(formats).front());
  EXPECT_NE(all.find("*.png"), AnsiString::npos);
  EXPECT_EQ(all.find("*.pcd"), AnsiString::npos);  // no reader here for Photo-CD pictures
}

TEST(FileDialogFilters, PageMark) {
  TestApplication();
  QTabWidget tabs;
  tabs.addTab(new QWidget, "a");
  tabs.addTab(new QWidget, "b");
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::red);
  const QIcon mark(pixmap);
  SetPageMark(&tabs, 1, true, mark);
  // Marking a page twice must count as one mark: the single removal below has to clear it.
  SetPageMark(&tabs, 1, true, mark);
  EXPECT_TRUE(HasPageMark(&tabs, 1));
  EXPECT_FALSE(HasPageMark(&tabs, 0));
  SetPageMark(&tabs, 1, false, mark);
  EXPECT_FALSE(HasPageMark(&tabs, 1));
  SetPageMark(&tabs, 5, true, mark);  // no such page
}
