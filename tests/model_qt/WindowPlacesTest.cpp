/*
 * Checks that a window's geometry and splitter sizes survive a round trip through the settings,
 * and that places outside the screens are brought back. StoreWindowDimension fills a named entry
 * of a TWindowDimensions list, Save and Load carry the list through the settings backend, and
 * RestoreWindowDimension applies the entry to a window. The fixture points XDG_CONFIG_HOME at a
 * temporary folder before it builds the backend, so the tests leave the user's own settings alone.
 * KeepOnScreens is tested on plain rectangles without any window.
 */
#include "model/qt/WindowPlaces.h"

#include "model/RegistryFuncs.h"
#include "tests/model_qt/QtTestApplication.h"

#include <QDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QSplitter>
#include <QWidget>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace fs = std::filesystem;

namespace {

// A window with a horizontal splitter of three panes (two handles) and, in its right pane, a
// vertical splitter of two panes (one handle): three slots.
struct SplitWindow {
  // The window is a member and the splitters are plain pointers: the layout makes them children of
  // the window, which deletes them with itself, so they must not be deleted here.
  QWidget window;
  QSplitter* outer;
  QSplitter* inner;

  explicit SplitWindow(int extraSplitters = 0) {
    auto* layout = new QHBoxLayout(&window);
    outer = new QSplitter(Qt::Horizontal);
    layout->addWidget(outer);
    outer->addWidget(new QLabel("a"));
    outer->addWidget(new QLabel("b"));
    inner = new QSplitter(Qt::Vertical);
    outer->addWidget(inner);
    inner->addWidget(new QLabel("c"));
    inner->addWidget(new QLabel("d"));
    // Each extra splitter becomes a further pane of inner, after "c" and "d". The three slots are
    // then already taken by the two handles of outer and the first of inner.
    for (int i = 0; i < extraSplitters; ++i) {
      auto* extra = new QSplitter(Qt::Vertical);
      extra->addWidget(new QLabel("e"));
      extra->addWidget(new QLabel("f"));
      inner->addWidget(extra);
    }
  }
};

// The settings in a temporary XDG_CONFIG_HOME.
class WindowPlacesTest : public ::testing::Test {
 protected:
  // The process id in the folder name keeps test programs running at the same time apart, and
  // remove_all clears what an earlier run with the same id may have left. The application must
  // exist before any test creates a widget.
  WindowPlacesTest() : root_(fs::temp_directory_path() / ("zelm-places-" + std::to_string(::getpid()))) {
    TestApplication();
    fs::remove_all(root_);
    fs::create_directories(root_ / "program");
    if (const char* old = std::getenv("XDG_CONFIG_HOME")) oldConfigHome_ = old;
    ::setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
    // XDG_CONFIG_HOME has to be set before this line, since the locations are taken from the
    // environment here.
    backend_ = std::make_unique<TFileSettingsBackend>(TSettingsLocations::FromEnvironment(root_ / "program" / "zelm"));
    scope_ = std::make_unique<ScopedSettingsBackend>(*backend_);
    list_.Clear();
  }
  ~WindowPlacesTest() override {
    // The scope goes first, while the backend it was given still exists and before the environment
    // and the folder are put back.
    scope_.reset();
    // An empty string stands for a variable that was not set before the test, so it is unset again
    // instead of being set to nothing.
    if (oldConfigHome_.empty()) {
      ::unsetenv("XDG_CONFIG_HOME");
    } else {
      ::setenv("XDG_CONFIG_HOME", oldConfigHome_.c_str(), 1);
    }
    fs::remove_all(root_);
  }

  static QRect Screen() { return QGuiApplication::primaryScreen()->availableGeometry(); }

  fs::path root_;
  std::string oldConfigHome_;
  std::unique_ptr<TFileSettingsBackend> backend_;
  std::unique_ptr<ScopedSettingsBackend> scope_;
  TWindowDimensions list_;
};

}  // namespace

TEST_F(WindowPlacesTest, StoresAndRestoresPlaceAndPanesThroughTheSettings) {
  {
    SplitWindow first;
    first.window.setGeometry(20, 30, 600, 400);
    first.window.show();
    first.outer->setSizes({150, 200, 230});
    first.inner->setSizes({120, 260});
    // The sizes are read back instead of reusing the numbers passed to setSizes, because a
    // QSplitter fits the requested sizes to the room it has.
    const QList<int> outer = first.outer->sizes();
    const QList<int> inner = first.inner->sizes();
    StoreWindowDimension("Indi", &first.window, list_);
    const TWindowDimension* entry = list_.Find("Indi");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->left, 20);
    EXPECT_EQ(entry->top, 30);
    EXPECT_EQ(entry->width, 600);
    EXPECT_EQ(entry->height, 400);
    // Each splitter contributes one size per handle: the first two panes of outer and the first of
    // inner. The last pane of each has no slot, as it takes the room that is left.
    EXPECT_EQ(entry->paneSizes, (std::array<std::int32_t, 3>{outer[0], outer[1], inner[0]}));
    list_.Save();
  }
  // Clearing the list before Load makes sure that the entry found next comes from the saved
  // settings and not from memory.
  list_.Clear();
  list_.Load();
  ASSERT_NE(list_.Find("Indi"), nullptr);
  const TWindowDimension stored = *list_.Find("Indi");

  // Restored before the window is shown, as windows do while they open.
  SplitWindow second;
  EXPECT_TRUE(RestoreWindowDimension("Indi", &second.window, list_));
  second.window.show();
  EXPECT_EQ(second.window.geometry(), QRect(20, 30, 600, 400));
  EXPECT_EQ(second.outer->sizes()[0], stored.paneSizes[0]);
  EXPECT_EQ(second.outer->sizes()[1], stored.paneSizes[1]);
  EXPECT_EQ(second.inner->sizes()[0], stored.paneSizes[2]);

  // And on a window that is shown.
  second.outer->setSizes({300, 100, 180});
  EXPECT_TRUE(RestoreWindowDimension("Indi", &second.window, list_));
  EXPECT_EQ(second.outer->sizes()[0], stored.paneSizes[0]);
  EXPECT_EQ(second.outer->sizes()[1], stored.paneSizes[1]);

  // A name never stored changes nothing.
  const QRect before = second.window.geometry();
  EXPECT_FALSE(RestoreWindowDimension("Never", &second.window, list_));
  EXPECT_EQ(second.window.geometry(), before);
}

TEST_F(WindowPlacesTest, EmptySlotsAndSplittersBeyondTheThird) {
  SplitWindow window(1);  // four handles: the fourth has no slot
  window.window.setGeometry(10, 10, 600, 400);
  window.window.show();
  TWindowDimension& entry = list_.Obtain("Sources");
  entry.left = 10;
  entry.top = 10;
  entry.width = 600;
  entry.height = 400;
  entry.paneSizes = {0, 170, 90};
  const int firstBefore = window.outer->sizes()[0];
  // Index 2 is the extra splitter, whose sizes must come through the restore unchanged because no
  // slot is left for it.
  const QList<int> extraBefore = WindowSplitters(&window.window)[2]->sizes();
  EXPECT_TRUE(RestoreWindowDimension("Sources", &window.window, list_));
  EXPECT_EQ(window.outer->sizes()[0], firstBefore);  // slot 0 holds no size
  EXPECT_EQ(window.outer->sizes()[1], 170);
  EXPECT_EQ(window.inner->sizes()[0], 90);
  EXPECT_EQ(WindowSplitters(&window.window)[2]->sizes(), extraBefore);

  // A hidden pane leaves its slot as it was.
  window.outer->widget(0)->hide();
  StoreWindowDimension("Sources", &window.window, list_);
  EXPECT_EQ(list_.Find("Sources")->paneSizes[0], 0);
}

TEST_F(WindowPlacesTest, APlaceOffTheScreensComesBackOnAScreen) {
  const QRect screen = Screen();
  TWindowDimension& entry = list_.Obtain("Map");
  entry.left = screen.right() + 3000;  // a second screen that is gone
  entry.top = screen.top() + 50;
  entry.width = 300;
  entry.height = 200;
  QWidget window;
  ASSERT_TRUE(RestoreWindowDimension("Map", &window, list_));
  EXPECT_TRUE(screen.contains(window.geometry())) << window.geometry().x();
  EXPECT_EQ(window.size(), QSize(300, 200));
  // Only the horizontal position lay outside, so the top edge keeps its stored value.
  EXPECT_EQ(window.geometry().top(), screen.top() + 50);
}

TEST(KeepOnScreens, Cases) {
  // Two screens side by side cover x 0 to 2000. A window at x = 2500 moves to 2000 - 300 = 1700,
  // while one at 900 stays although it spans both. A height of 3000 is cut to 800, and its top
  // then has to move from 50 to 0.
  const std::vector<QRect> screens = {QRect(0, 0, 1000, 800), QRect(1000, 0, 1000, 800)};
  struct Case {
    QRect place;
    QRect expected;
  } cases[] = {
      {QRect(100, 100, 300, 200), QRect(100, 100, 300, 200)},    // on the first screen
      {QRect(900, 100, 300, 200), QRect(900, 100, 300, 200)},    // across both screens
      {QRect(2500, 100, 300, 200), QRect(1700, 100, 300, 200)},  // right of the second
      {QRect(-500, -400, 300, 200), QRect(0, 0, 300, 200)},      // above left of the first
      {QRect(1900, 700, 300, 200), QRect(1700, 600, 300, 200)},  // partly outside
      {QRect(50, 50, 900, 3000), QRect(50, 0, 900, 800)},        // higher than a screen
  };
  for (const Case& c : cases) EXPECT_EQ(KeepOnScreens(c.place, screens), c.expected) << c.place.x();
  // With no screens there is nothing to fit the place to, so it comes back unchanged.
  EXPECT_EQ(KeepOnScreens(QRect(5000, 5000, 10, 10), {}), QRect(5000, 5000, 10, 10));
}
