#pragma once
// What the own controls' widget tests share: one offscreen application in the Fusion style,
// a fixed palette, grabs and mouse events sent straight to a widget.
#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPalette>
#include <QStyleFactory>
#include <QWidget>
#include <gtest/gtest.h>

inline QApplication& ControlsTestApp() {
  static QApplication* app = [] {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "test_app_controls";
    static char* argv[] = {name, nullptr};
    // A test that ran first may have made the application already: a second one would take
    // the first one's place and leave it unreachable.
    auto* made = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!made) made = new QApplication(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    return made;
  }();
  return *app;
}

// A palette whose face, light and dark colours are easy to tell apart.
inline QPalette TestPalette() {
  QPalette palette = QApplication::palette();
  for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    palette.setColor(group, QPalette::Button, QColor(0xC0, 0xC0, 0xC0));
    palette.setColor(group, QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    palette.setColor(group, QPalette::Light, QColor(0xFF, 0xFF, 0xFF));
    palette.setColor(group, QPalette::Dark, QColor(0x60, 0x60, 0x60));
    palette.setColor(group, QPalette::Base, QColor(0xFF, 0xFF, 0xFF));
  }
  palette.setColor(QPalette::Disabled, QPalette::Text, QColor(0x90, 0x90, 0x90));
  palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x90, 0x90, 0x90));
  palette.setColor(QPalette::Active, QPalette::Text, Qt::black);
  palette.setColor(QPalette::Inactive, QPalette::Text, Qt::black);
  return palette;
}

// A font without smoothing, so that text pixels have the pen's colour.
inline QFont SharpFont(int pointSize = 10) {
  QFont font(QStringLiteral("DejaVu Sans"), pointSize);
  font.setStyleStrategy(QFont::NoAntialias);
  return font;
}

inline QImage Grab(QWidget& widget) {
  return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

inline QColor Pixel(const QImage& image, int x, int y) { return image.pixelColor(x, y); }

inline void SendMouse(QWidget* widget, QEvent::Type type, QPoint pos,
                      Qt::MouseButton button = Qt::LeftButton,
                      Qt::MouseButtons buttons = Qt::LeftButton) {
  QMouseEvent event(type, QPointF(pos), QPointF(widget->mapToGlobal(pos)), button, buttons,
                    Qt::NoModifier);
  QApplication::sendEvent(widget, &event);
}

inline void Press(QWidget* widget, QPoint pos) { SendMouse(widget, QEvent::MouseButtonPress, pos); }
inline void Move(QWidget* widget, QPoint pos, bool held = true) {
  SendMouse(widget, QEvent::MouseMove, pos, Qt::NoButton, held ? Qt::LeftButton : Qt::NoButton);
}
inline void Release(QWidget* widget, QPoint pos) {
  SendMouse(widget, QEvent::MouseButtonRelease, pos, Qt::LeftButton, Qt::NoButton);
}
inline void Click(QWidget* widget, QPoint pos) {
  Press(widget, pos);
  Release(widget, pos);
}

// A fixture base that makes the application before the fixture's widgets.
class TControlsTest : public ::testing::Test {
 protected:
  TControlsTest() { ControlsTestApp(); }
};
