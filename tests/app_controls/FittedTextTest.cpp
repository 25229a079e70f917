// Windows that widen for their tabs; fields that elide a cut text.
#include "ControlsTestSupport.h"

#include "app/controls/FittedText.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QToolTip>

namespace {

// A window whose tab widget gets three fifths of what the window widens by, beside a panel
// that takes the rest.
struct TTabsWindow {
  explicit TTabsWindow(const QStringList& captions) {
    auto* row = new QHBoxLayout(&window);
    row->addWidget(new QWidget(&window), 2);
    tabs = new QTabWidget(&window);
    for (const QString& caption : captions) tabs->addTab(new QWidget, caption);
    row->addWidget(tabs, 3);
    window.setMinimumWidth(300);
    window.resize(300, 200);
  }
  bool TabsFit() const { return tabs->tabBar()->sizeHint().width() <= tabs->width(); }

  QApplication& app = ControlsTestApp();  // made before the window
  QWidget window;
  QTabWidget* tabs = nullptr;
};

const QStringList LongCaptions = {QStringLiteral("Veröffentlichung"), QStringLiteral("Einträge"),
                                  QStringLiteral("Quellenangaben"), QStringLiteral("Notizen"),
                                  QStringLiteral("Medien")};

}  // namespace

TEST(WidenForTabsTest, TheWindowAndItsLeastWidthGrowUntilEveryTabShowsWhole) {
  TTabsWindow shown(LongCaptions);
  shown.window.show();
  ASSERT_FALSE(shown.TabsFit());
  WidenForTabs(shown.tabs);
  EXPECT_TRUE(shown.TabsFit());
  EXPECT_GT(shown.window.minimumWidth(), 300);
  // The default size, the least one, keeps them whole too.
  shown.window.resize(shown.window.minimumSize());
  EXPECT_TRUE(shown.TabsFit());
}

TEST(WidenForTabsTest, TabsThatFitAndWindowsNotShownAreLeftAlone) {
  TTabsWindow hidden(LongCaptions);
  WidenForTabs(hidden.tabs);
  EXPECT_EQ(hidden.window.minimumWidth(), 300);

  TTabsWindow fitting({QStringLiteral("A"), QStringLiteral("B")});
  fitting.window.show();
  ASSERT_TRUE(fitting.TabsFit());
  WidenForTabs(fitting.tabs);
  EXPECT_EQ(fitting.window.minimumWidth(), 300);
  EXPECT_EQ(fitting.window.width(), 300);
}

TEST(WidenForTabsTest, AKeptTabWidgetWidensWhenShownAndWhenItsTabsGrow) {
  TTabsWindow kept({QStringLiteral("Daten"), QStringLiteral("Einträge")});
  KeepTabsWhole(kept.tabs);
  kept.window.show();
  QCoreApplication::processEvents();
  EXPECT_EQ(kept.window.width(), 300);
  // A longer text and two more tabs come after the window was shown.
  kept.tabs->setTabText(1, QStringLiteral("Veröffentlichung"));
  kept.tabs->addTab(new QWidget, QStringLiteral("Quellenangaben"));
  kept.tabs->addTab(new QWidget, QStringLiteral("Notizen"));
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  EXPECT_TRUE(kept.TabsFit());
  EXPECT_GT(kept.window.minimumWidth(), 300);
}

// A field too narrow for its text shows its start and "..." while it lacks the focus, and its
// hint gives the whole text; a text that fits is shown and hinted as it is.
TEST(ElideWhenCutTest, ACutTextShowsItsStartWithDotsAndWholeInTheHint) {
  QApplication& app = ControlsTestApp();
  (void)app;
  QLineEdit field;
  field.resize(120, 24);
  ElideWhenCut(&field);
  const QString range = QStringLiteral("between 31 Dec 1997 and 31 Dec 1998");
  const int width = 100;
  const QString shown = ElidedFieldText(&field, range, width);
  EXPECT_TRUE(shown.endsWith(QStringLiteral("..."))) << shown.toStdString();
  EXPECT_TRUE(range.startsWith(shown.chopped(3))) << shown.toStdString();
  EXPECT_LE(field.fontMetrics().horizontalAdvance(shown), width);
  EXPECT_EQ(ElidedFieldText(&field, QStringLiteral("1850"), width), QStringLiteral("1850"));

  field.setText(range);
  field.show();
  QHelpEvent cut(QEvent::ToolTip, QPoint(5, 5), field.mapToGlobal(QPoint(5, 5)));
  QCoreApplication::sendEvent(&field, &cut);
  EXPECT_EQ(QToolTip::text(), range);
  QToolTip::hideText();
  // The field's own text is never changed.
  EXPECT_EQ(field.text(), range);
}

// A fitted label ends its text in an ellipsis when narrower than it, keeps the whole text, and
// shows it whole again once widened.
TEST(ElidedLabelTest, ALabelShowsItsTextWholeOrEllipsisedToItsWidth) {
  ControlsTestApp();
  QWidget window;
  auto* label = new QLabel(&window);
  const QString whole = QStringLiteral("Saxe-Coburg-Gotha, Albert Augustus Charles Emmanuel (1819-1861)");
  label->setGeometry(0, 0, 120, 20);
  window.resize(600, 40);
  window.show();
  QCoreApplication::processEvents();
  SetElidedLabelText(label, whole);
  EXPECT_EQ(WholeLabelText(label), whole);
  EXPECT_TRUE(label->text().endsWith(QChar(0x2026))) << label->text().toStdString();
  EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->contentsRect().width());
  label->resize(590, 20);
  QCoreApplication::processEvents();
  EXPECT_EQ(label->text(), whole);
  SetElidedLabelText(label, QStringLiteral("Berg, Otto"));
  label->resize(60, 20);
  QCoreApplication::processEvents();
  EXPECT_EQ(WholeLabelText(label), QStringLiteral("Berg, Otto"));
}
