#pragma once
// The program on a real desktop: an X server with a window manager, focus and a task bar's
// requests, which the offscreen tests cannot see.
//
// How the group runs:
// - Every tests/desktop/*.cpp is a source of the one program test_desktop (CTest label
//   `desktop`; `ctest --test-dir build -L desktop` runs it alone). CTest starts it through
//   tests/desktop/desktop-session, which starts Xvfb on a free display and openbox on it, sets
//   DISPLAY and QT_QPA_PLATFORM=xcb, and ends both by their process ids afterwards. One case
//   alone: `tests/desktop/desktop-session build/bin/test_desktop --gtest_filter='DesktopSessionTest.*'`.
// - The cases run one after the other in that program (they share the window manager, the
//   focus and the keyboard). Each wait here is bounded and fails with a message that names what
//   it waited for; nothing waits for ever.
//
// A test file derives its suite from the fixture (class MinimiseTest : public TDesktopTest {};).
//
// What the fixture TDesktopTest gives (it is a TProgramJourney, so Trigger, Person, OpenChart,
// AnswerModal and the rest are there too):
// - StartOnDesktop(file): the program as its entry point starts it, on a copy of the file, in a
//   temporary HOME, on the xcb platform; it returns once the main window is managed (WM_STATE
//   Normal) and painted. CorpusFile(name) is a file of the corpus, or empty where the corpus is
//   missing (the test then skips: `if (path.empty()) GTEST_SKIP()`).
// - WmState(widget): the window's WM_STATE as the window manager set it on the X server
//   (Normal, Iconic, or Withdrawn when it has none); Viewable(widget): mapped on the X server.
// - Minimise(widget): minimised through the window manager (QWidget::showMinimized, which on xcb
//   asks the window manager to iconify it), waiting until it is Iconic.
// - RestoreFromTaskBar(widget): the _NET_ACTIVE_WINDOW request a task bar sends on a click on the
//   window's button (sent from a connection of the fixture's own, as another client does),
//   waiting until it is Normal again. SendActivationRequest(widget) only sends it.
// - ActiveXWindow() / ActiveWidget(): the root window's _NET_ACTIVE_WINDOW, the X window and the
//   top-level widget it belongs to; WaitForActiveWindow(widget). StackedAbove(a, b): the window
//   manager's stacking order (_NET_CLIENT_LIST_STACKING).
// - TypeText(text) and PressKeys("ctrl+s", "Escape", ...): real key events (xdotool through the
//   XTest extension) into the window that has the focus on the X server (the X server's
//   keyboard is a US one: characters it has no key for, such as umlauts, may not arrive);
//   ClickAt(widget, point): a real click of the left button there; DoubleClickAt a double one.
// - WaitUntil(condition, what, milliseconds): runs the event loop until the condition holds;
//   use it as EXPECT_TRUE(WaitUntil(...)) or ASSERT_TRUE(...).
// - WaitForWmState(widget, state): the same for a WM_STATE.
// - XFrameGeometry(widget): the window's place with its frame, read from the X server.
#include "tests/program/ProgramJourney.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QRect>
#include <QScreen>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The window's state in WM_STATE (ICCCM); Withdrawn also where the window has none.
enum class TWmState { Withdrawn = 0, Normal = 1, Iconic = 3 };

inline const char* WmStateName(TWmState state) {
  switch (state) {
    case TWmState::Normal:
      return "Normal";
    case TWmState::Iconic:
      return "Iconic";
    case TWmState::Withdrawn:
      break;
  }
  return "Withdrawn";
}

class TDesktopTest : public TProgramJourney {
 protected:
  void SetUp() override {
    TProgramJourney::SetUp();
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"))
        << "the desktop tests run on an X server with a window manager: run them through "
           "tests/desktop/desktop-session (ctest -L desktop does)";
    int screenNumber = 0;
    connection_ = xcb_connect(nullptr, &screenNumber);
    ASSERT_EQ(xcb_connection_has_error(connection_), 0) << "no X server at DISPLAY";
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection_));
    for (int i = 0; i < screenNumber; ++i) xcb_screen_next(&screens);
    root_ = screens.data->root;
    ASSERT_NE(WindowProperty(root_, "_NET_SUPPORTING_WM_CHECK", XCB_ATOM_WINDOW), 0u)
        << "no window manager runs on the X server (desktop-session starts openbox)";
  }
  void TearDown() override {
    TProgramJourney::TearDown();
    Settle(50);
    if (connection_) xcb_disconnect(connection_);
    connection_ = nullptr;
  }

  // The program as its entry point starts it, on a copy of the file; the main window is managed
  // by the window manager and painted.
  void StartOnDesktop(const std::filesystem::path& file) {
    StartProgram(file);
    ASSERT_NE(main_, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main_.get(), 10000)) << "the main window was never shown";
    ASSERT_TRUE(WaitForWmState(main_.get(), TWmState::Normal));
    Settle(100);
  }
  // A file of the corpus; empty where the corpus is missing.
  static std::filesystem::path CorpusFile(const char* name) {
    const std::filesystem::path path = std::filesystem::path(ZELM_CORPUS_DIR) / "gedcom" / name;
    return std::filesystem::exists(path) ? path : std::filesystem::path();
  }

  // Runs the event loop until the condition holds, at most that long.
  static ::testing::AssertionResult WaitUntil(const std::function<bool()>& condition, const std::string& what,
                                              int milliseconds = 10000) {
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
      if (clock.elapsed() > milliseconds)
        return ::testing::AssertionFailure() << "waited " << milliseconds << " ms in vain for: " << what;
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      QTest::qSleep(5);
    }
    return ::testing::AssertionSuccess();
  }

  // The X window of the widget's window; 0 where it has none yet.
  static xcb_window_t XWindow(const QWidget* widget) {
    if (!widget) return 0;
    return static_cast<xcb_window_t>(widget->window()->internalWinId());
  }
  TWmState WmState(const QWidget* widget) {
    const xcb_window_t window = XWindow(widget);
    if (!window) return TWmState::Withdrawn;
    const xcb_atom_t state = Atom("WM_STATE");
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(connection_, xcb_get_property(connection_, 0, window, state, state, 0, 2), nullptr);
    TWmState result = TWmState::Withdrawn;
    if (reply && reply->type == state && reply->format == 32 && xcb_get_property_value_length(reply) >= 4) {
      const auto value = *static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
      if (value == 1) result = TWmState::Normal;
      if (value == 3) result = TWmState::Iconic;
    }
    std::free(reply);
    return result;
  }
  // The window is mapped on the X server and all its ancestors are.
  bool Viewable(const QWidget* widget) {
    const xcb_window_t window = XWindow(widget);
    if (!window) return false;
    xcb_get_window_attributes_reply_t* reply =
        xcb_get_window_attributes_reply(connection_, xcb_get_window_attributes(connection_, window), nullptr);
    const bool viewable = reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(reply);
    return viewable;
  }
  ::testing::AssertionResult WaitForWmState(const QWidget* widget, TWmState state, int milliseconds = 10000) {
    const std::string name = widget ? widget->window()->metaObject()->className() : "no window";
    ::testing::AssertionResult result =
        WaitUntil([&] { return WmState(widget) == state; },
                  name + " in WM_STATE " + WmStateName(state), milliseconds);
    if (!result) result << " (it is " << WmStateName(WmState(widget)) << ")";
    return result;
  }

  // Minimised through the window manager, as the title bar's button does.
  ::testing::AssertionResult Minimise(QWidget* widget) {
    widget->window()->showMinimized();
    return WaitForWmState(widget, TWmState::Iconic);
  }
  // The request a task bar sends when the user clicks the window's button: activate it (which
  // de-iconifies a minimised window).
  void SendActivationRequest(const QWidget* widget) {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = XWindow(widget);
    message.type = Atom("_NET_ACTIVE_WINDOW");
    message.data.data32[0] = 2;  // from a pager or task bar
    message.data.data32[1] = XCB_CURRENT_TIME;
    message.data.data32[2] = 0;
    xcb_send_event(connection_, 0, root_, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection_);
  }
  ::testing::AssertionResult RestoreFromTaskBar(const QWidget* widget) {
    SendActivationRequest(widget);
    return WaitForWmState(widget, TWmState::Normal);
  }

  // The root window's _NET_ACTIVE_WINDOW.
  xcb_window_t ActiveXWindow() { return WindowProperty(root_, "_NET_ACTIVE_WINDOW", XCB_ATOM_WINDOW); }
  // The top-level widget whose X window is the active one; nullptr for none of the program's.
  QWidget* ActiveWidget() {
    const xcb_window_t active = ActiveXWindow();
    if (!active) return nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (XWindow(widget) == active) return widget;
    return nullptr;
  }
  ::testing::AssertionResult WaitForActiveWindow(const QWidget* widget, int milliseconds = 10000) {
    const std::string name = widget ? widget->window()->metaObject()->className() : "no window";
    ::testing::AssertionResult result = WaitUntil(
        [&] { return widget && ActiveXWindow() == XWindow(widget); }, name + " the active window", milliseconds);
    if (!result) {
      QWidget* active = ActiveWidget();
      result << " (active: " << (active ? active->metaObject()->className() : "none of the program's") << ")";
    }
    return result;
  }

  // Real key events into the window that has the focus on the X server: the text typed, or
  // xdotool's key names ("ctrl+s", "Escape", "Return", "alt+f").
  ::testing::AssertionResult TypeText(const QString& text) { return Xdotool({"type", "--delay", "20", "--", text}); }
  ::testing::AssertionResult PressKeys(const QStringList& keys) {
    QStringList arguments{"key", "--delay", "40", "--"};
    arguments += keys;
    return Xdotool(arguments);
  }
  ::testing::AssertionResult PressKeys(const QString& key) { return PressKeys(QStringList{key}); }
  // A real click of the left mouse button at that point of the screen (device-independent
  // pixels, as Qt's global positions are), or at that point of the widget.
  ::testing::AssertionResult ClickAt(QPoint global) {
    const qreal ratio = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->devicePixelRatio() : 1.0;
    return Xdotool({"mousemove", QString::number(qRound(global.x() * ratio)),
                    QString::number(qRound(global.y() * ratio)), "click", "1"});
  }
  ::testing::AssertionResult ClickAt(const QWidget* widget, QPoint at) { return ClickAt(widget->mapToGlobal(at)); }
  // A real double click of the left button there.
  ::testing::AssertionResult DoubleClickAt(const QWidget* widget, QPoint at) {
    const QPoint global = widget->mapToGlobal(at);
    const qreal ratio = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->devicePixelRatio() : 1.0;
    return Xdotool({"mousemove", QString::number(qRound(global.x() * ratio)), QString::number(qRound(global.y() * ratio)),
                    "click", "--repeat", "2", "--delay", "80", "1"});
  }

  // The windows the window manager manages, from the bottom to the top of its stacking order
  // (_NET_CLIENT_LIST_STACKING); StackedAbove(a, b): a lies above b.
  std::vector<xcb_window_t> StackingOrder() {
    std::vector<xcb_window_t> windows;
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection_, xcb_get_property(connection_, 0, root_, Atom("_NET_CLIENT_LIST_STACKING"), XCB_ATOM_WINDOW, 0, 1024),
        nullptr);
    if (reply && reply->format == 32) {
      const auto* values = static_cast<const xcb_window_t*>(xcb_get_property_value(reply));
      windows.assign(values, values + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
    return windows;
  }
  bool StackedAbove(const QWidget* upper, const QWidget* lower) {
    const std::vector<xcb_window_t> order = StackingOrder();
    const auto up = std::find(order.begin(), order.end(), XWindow(upper));
    const auto down = std::find(order.begin(), order.end(), XWindow(lower));
    return up != order.end() && down != order.end() && up > down;
  }

  // The window's place on the screen with the frame the window manager gave it, as the X server
  // has it (the outermost window below the root that holds the widget's window); empty where
  // the window has none.
  QRect XFrameGeometry(const QWidget* widget) {
    xcb_window_t window = XWindow(widget);
    if (!window) return {};
    for (;;) {
      xcb_query_tree_reply_t* tree = xcb_query_tree_reply(connection_, xcb_query_tree(connection_, window), nullptr);
      if (!tree) return {};
      const xcb_window_t parent = tree->parent;
      std::free(tree);
      if (parent == root_ || parent == XCB_WINDOW_NONE) break;
      window = parent;
    }
    xcb_get_geometry_reply_t* geometry =
        xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr);
    if (!geometry) return {};
    const int border = geometry->border_width;
    const QRect frame(geometry->x, geometry->y, geometry->width + 2 * border, geometry->height + 2 * border);
    std::free(geometry);
    return frame;
  }

  xcb_connection_t* XConnection() const { return connection_; }
  xcb_window_t RootWindow() const { return root_; }
  xcb_atom_t Atom(const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection_, xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : XCB_ATOM_NONE;
    std::free(reply);
    return atom;
  }
  // The first value of a 32-bit property of that type; 0 where it is missing.
  std::uint32_t WindowProperty(xcb_window_t window, const char* name, xcb_atom_t type) {
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection_, xcb_get_property(connection_, 0, window, Atom(name), type, 0, 1), nullptr);
    std::uint32_t value = 0;
    if (reply && reply->format == 32 && xcb_get_property_value_length(reply) >= 4)
      value = *static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
    std::free(reply);
    return value;
  }

 private:
  // xdotool, at most ten seconds; the program then handles the events that came.
  static ::testing::AssertionResult Xdotool(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    if (!process.waitForStarted(5000))
      return ::testing::AssertionFailure() << "xdotool did not start (scripts/setup installs it)";
    if (!process.waitForFinished(10000)) {
      process.kill();
      process.waitForFinished(1000);
      return ::testing::AssertionFailure() << "xdotool " << arguments.join(' ').toStdString() << " did not end";
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
      return ::testing::AssertionFailure() << "xdotool " << arguments.join(' ').toStdString()
                                           << " failed: " << process.readAllStandardError().toStdString();
    Settle(100);
    return ::testing::AssertionSuccess();
  }

  xcb_connection_t* connection_ = nullptr;
  xcb_window_t root_ = 0;
};
