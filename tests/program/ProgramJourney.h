#pragma once
// The program's fixture (tests/app/ProgramTest.h) with the program's wiring and the steps a user
// takes through its windows: a command of the main window, the person selection answered by
// its search row, a chart of the Charts menu, a context menu of a list or of a chart's box.
#include "program/Wiring.h"

#include "app/EntryPoints.h"
#include "app/Main.h"
#include "app/WindowRegistry.h"
#include "chart/ChartWindowCalls.h"
#include "chart/GraphRep.h"
#include "chartwindow/Graph.h"
#include "model/GEDCOMclasses.h"
#include "model/qt/AnsiQString.h"
#include "output/qt/KorpPrintPreview.h"
#include "persons/IndiNewOrSelect.h"
#include "persons/IndiNewOrSelect_List.h"
#include "records/EditSource.h"
#include "tests/app/ProgramTest.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QApplication>
#include <QTest>
#include <QUrl>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

// The record of the file that starts with that line ("0 @I1@ INDI"), up to the next record.
inline std::string RecordOf(const std::string& text, const std::string& head) {
  const std::size_t start = text.find(head);
  if (start == std::string::npos) return {};
  const std::size_t end = text.find("\n0 ", start + head.size());
  return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

class TProgramJourney : public TProgramTest {
 protected:
  void SetUp() override {
    TestApplication();
    ConnectProgram();
  }
  void TearDown() override {
    CancelPendingAnswers();
    StopProgram();
  }

  // A family file of the tests' own (tests/data), so that the journeys run in every clone.
  void StartOn(const char* dataFile) {
    StartProgram(std::filesystem::path(ZELM_SOURCE_DIR) / "tests" / "data" / dataFile);
    ASSERT_NE(main_->Tree(), nullptr);
  }
  void Trigger(const char* action) {
    QAction* found = main_->Action(QString::fromLatin1(action));
    ASSERT_NE(found, nullptr) << action;
    ASSERT_TRUE(found->isEnabled()) << action;
    found->trigger();
    Settle();
  }
  // The first person whose full name holds both words.
  TIndividual* Person(const char* first, const char* last) const {
    for (TIndividual* person : main_->Tree()->individuals) {
      const QString name = AnsiToQString(person->GetFullName());
      if (name.contains(QString::fromUtf8(first)) && name.contains(QString::fromUtf8(last))) return person;
    }
    return nullptr;
  }
  // Files dropped on the main window, as a file manager drops them; whether it took the drag.
  bool DropFilesOnTheMainWindow(const std::vector<std::filesystem::path>& files) {
    QList<QUrl> urls;
    for (const std::filesystem::path& file : files) urls.push_back(QUrl::fromLocalFile(QString::fromStdString(file.string())));
    QMimeData data;
    data.setUrls(urls);
    const QPoint at = main_->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(main_.get(), &enter);
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(main_.get(), &drop);
    Settle();
    return enter.isAccepted();
  }
  // Gives the widget's window the focus, as a click on it does.
  static bool Activate(QWidget* widget) {
    widget->activateWindow();
    return QTest::qWaitFor([widget] { return QGuiApplication::focusWindow() == widget->windowHandle(); });
  }
  // Answers the next person selection through its search row: the names are typed, the search
  // runs and the listed person is selected. `answered` tells that it came.
  static void AnswerPersonSelection(const char* first, const char* last, TIndividual* expected, bool* answered = nullptr) {
    const QString firstNames = QString::fromUtf8(first);
    const QString lastName = QString::fromUtf8(last);
    AnswerModal<TIndiNewOrSelectForm>([=](TIndiNewOrSelectForm* form) {
      if (answered) *answered = true;
      form->EditSearchFirstName->setText(firstNames);
      form->EditSearchLastName->setText(lastName);
      form->SearchButton->click();
      QTest::qWaitFor([&] {
        const auto rows = form->Rows();
        return std::find(rows.begin(), rows.end(), expected) != rows.end();
      });
      // The user looks at the list a moment: the refill the typed names asked for has run.
      QTest::qWait(700);
      const auto rows = form->Rows();
      const auto at = std::find(rows.begin(), rows.end(), expected);
      if (at == rows.end()) {
        form->CancelButton->click();
        return;
      }
      form->ListView1->selectionModel()->select(form->ListView1->model()->index(static_cast<int>(at - rows.begin()), 0),
                                                QItemSelectionModel::ClearAndSelect);
      form->SelectButton->click();
    });
  }
  // Finds a person through the Find Person command.
  void FindPerson(const char* first, const char* last, TIndividual* expected) {
    bool answered = false;
    AnswerPersonSelection(first, last, expected, &answered);
    Trigger("EditIndiFind");
    EXPECT_TRUE(answered);
  }
  // Answers the source picker with a new source of that title.
  static void AnswerSourcePicker(const char* title) {
    AnswerModal<TSourceNewOrSelectForm>([title](TSourceNewOrSelectForm* picker) {
      picker->EditTitle->setText(QString::fromUtf8(title));
      picker->CreateButton->click();
    });
  }

  // The chart of that Charts menu command on the person, chosen in the person selection; the
  // new chart window.
  TGraphForm* OpenChart(const char* action, const char* first, const char* last, TIndividual* person) {
    const qsizetype before = main_->ChartWindowList.size();
    AnswerPersonSelection(first, last, person);
    Trigger(action);
    if (main_->ChartWindowList.size() != before + 1) return nullptr;
    auto* chart = qobject_cast<TGraphForm*>(main_->ChartWindowList.back().data());
    if (chart) QTest::qWaitForWindowExposed(chart);
    Settle();
    return chart;
  }
  // The box of the person on the chart's first page.
  static TIndiRep* BoxOf(TGraphForm& chart, const TIndividual* person) {
    if (!chart.Output()) return nullptr;
    for (TRep* rep : NavigableReps(*chart.Output(), 1))
      if (auto* box = dynamic_cast<TIndiRep*>(rep); box && box->Individual() == person) return box;
    return nullptr;
  }
  // The pixel of the page view where the box lies, brought into view first; (-1, -1) when the
  // box shows nowhere.
  static QPoint PixelOfBox(TGraphForm& chart, const TIndiRep& box) {
    TKorpPrintPreview* preview = chart.KorpPrintPreview1;
    preview->CenterOn(box.left + box.width / 2, box.top + box.height / 2);
    Settle();
    const QRect view = preview->viewport()->rect();
    // The middle of the box's part in view: the page view's own mapping decides.
    QRect hits;
    for (int y = view.top(); y <= view.bottom(); y += 3) {
      for (int x = view.left(); x <= view.right(); x += 3) {
        const auto point = preview->PointToPage(x, y);
        const std::int32_t page = chart.SpansSheets() ? 1 : point.page;
        if (!point.outside && box.HitTest(page, point.x, point.y)) hits |= QRect(x, y, 1, 1);
      }
    }
    return hits.isEmpty() ? QPoint(-1, -1) : hits.center();
  }
  // The mouse moved over the widget to that point, no button held.
  static void MouseMoveTo(QWidget* widget, QPoint at) {
    QMouseEvent move(QEvent::MouseMove, QPointF(at), widget->mapToGlobal(QPointF(at)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &move);
    Settle();
  }
  // A right click on the person's box: the mouse comes to the box's middle and the context
  // menu opens there. The chart's context menu.
  static QMenu* ContextMenuOnBox(TGraphForm& chart, const TIndiRep& box) {
    const QPoint at = PixelOfBox(chart, box);
    if (at.x() < 0) return nullptr;
    QWidget* view = chart.KorpPrintPreview1->viewport();
    MouseMoveTo(view, at);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, view->mapToGlobal(at));
    QCoreApplication::sendEvent(view, &event);
    Settle();
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
  }
  // A click on the list's row, then a right click on it: the row's context menu.
  static QMenu* ContextMenuOnRow(QListWidget& list, int row) {
    const QPoint at = list.visualItemRect(list.item(row)).center();
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, at);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, list.viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(list.viewport(), &event);
    Settle();
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
  }
  // A right click inside the list, on no row: the list's context menu.
  static QMenu* ContextMenuOn(QListWidget& list) {
    const QPoint at = list.viewport()->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, list.viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(list.viewport(), &event);
    Settle();
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
  }
  // The item of the shown menu of that object name or text, chosen; false when the menu is not
  // shown or the item is missing or disabled.
  static bool Choose(QMenu* menu, const QString& item) {
    if (!menu || !menu->isVisible()) return false;
    for (QAction* action : menu->actions()) {
      if (action->objectName() != item && action->text() != item) continue;
      if (!action->isEnabled()) return false;
      menu->hide();
      action->trigger();
      Settle();
      return true;
    }
    return false;
  }
};
