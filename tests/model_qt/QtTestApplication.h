#pragma once
// The one QApplication of a Qt test program (offscreen), made on first use.
#include <QApplication>

inline QApplication& TestApplication() {
  if (!QCoreApplication::instance()) {
    static int argc = 1;
    static char name[] = "test";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
  }
  return *static_cast<QApplication*>(QCoreApplication::instance());
}
