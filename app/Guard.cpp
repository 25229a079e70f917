/*
 * Catches exceptions at the edge of handlers and of Qt's event dispatch and shows them as a
 * warning, because Qt does not support exceptions that travel through its event loop.
 */
#include "app/Guard.h"

#include "app/DeferredIcons.h"
#include "app/Questions.h"

#include <exception>

namespace {

void ShowException(const char* what) {
  // The catch-all handlers have no message and pass null, which reads as "unknown error", as does
  // an empty text.
  ShowWarning(QString::fromUtf8(what && *what ? what : "unknown error"));
}

}  // namespace

bool RunGuarded(const std::function<void()>& handler) {
  try {
    handler();
    return true;
  } catch (const std::exception& error) {
    ShowException(error.what());
  } catch (...) {
    ShowException(nullptr);
  }
  return false;
}

TGuardedApplication::TGuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {
  InstallDeferredIconStyle();
}

bool TGuardedApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& error) {
    ShowException(error.what());
  } catch (...) {
    ShowException(nullptr);
  }
  // After an exception the event counts as not handled.
  return false;
}
