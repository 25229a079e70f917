/*
 * Passes filter lists to Qt's file dialogs and the chosen filter back as a position, lists the
 * readable picture formats, and puts a mark on tabs. Filters reach the dialog as texts in list
 * order, so position 1 is the first text. The mark sits in the tab's right-hand button slot and is
 * known only by its object name, which setting, clearing and testing it all rely on.
 */
#include "model/qt/FileDialogFilters.h"

#include "model/qt/AnsiQString.h"

#include <QFileDialog>
#include <QIcon>
#include <QImageReader>
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>

namespace {

constexpr char PageMarkName[] = "zelmPageMark";
constexpr int PageMarkSize = 16;

}  // namespace

QStringList QtNameFilters(const TFileFilters& filters) {
  QStringList names;
  for (const TFileFilter& filter : filters) names << AnsiToQString(QtFilterEntry(filter));
  return names;
}

int SelectedFilterIndex(const TFileFilters& filters, const QString& selectedNameFilter) {
  return FilterIndexOf(filters, QStringToAnsi(selectedNameFilter));
}

void ApplyFileFilters(QFileDialog& dialog, const TFileFilters& filters, int selectedIndex) {
  const QStringList names = QtNameFilters(filters);
  dialog.setNameFilters(names);
  if (names.isEmpty()) return;
  if (selectedIndex < 1 || selectedIndex > names.size()) selectedIndex = 1;
  dialog.selectNameFilter(names[selectedIndex - 1]);
  dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);
}

std::set<AnsiString> ReadablePictureFormats() {
  std::set<AnsiString> formats;
  for (const QByteArray& format : QImageReader::supportedImageFormats()) {
    formats.insert(format.toLower().toStdString());
  }
  return formats;
}

void SetPageMark(QTabWidget* tabs, int index, bool highlighted, const QIcon& mark) {
  QTabBar* bar = tabs->tabBar();
  if (index < 0 || index >= bar->count()) return;
  QWidget* current = bar->tabButton(index, QTabBar::RightSide);
  const bool hasMark = current && current->objectName() == QLatin1String(PageMarkName);
  if (!highlighted) {
    // Another widget in the slot, such as a close button, has a different name and stays.
    if (hasMark) {
      bar->setTabButton(index, QTabBar::RightSide, nullptr);
      // Emptying the slot only hides the label, so it is freed here, once control is back in the
      // event loop.
      current->deleteLater();
    }
    return;
  }
  // A mark already there is reused with the new picture. The cast relies on this name being given
  // to labels only.
  QLabel* label = hasMark ? static_cast<QLabel*>(current) : new QLabel(bar);
  label->setObjectName(QLatin1String(PageMarkName));
  label->setPixmap(mark.pixmap(PageMarkSize, PageMarkSize));
  if (!hasMark) bar->setTabButton(index, QTabBar::RightSide, label);
}

bool HasPageMark(const QTabWidget* tabs, int index) {
  const QTabBar* bar = tabs->tabBar();
  if (index < 0 || index >= bar->count()) return false;
  const QWidget* button = bar->tabButton(index, QTabBar::RightSide);
  return button && button->objectName() == QLatin1String(PageMarkName);
}
