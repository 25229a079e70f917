#pragma once
// The one guard of every action, dialog and event handler: an exception that reaches it
// becomes a warning box titled "Zelm!" with the exception's message, and the program goes on.
#include <QApplication>

#include <functional>

// Runs the handler; an exception is shown (ShowWarning) and swallowed. False when one came.
bool RunGuarded(const std::function<void()>& handler);

// The application object: its event dispatch carries the same guard.
class TGuardedApplication final : public QApplication {
  Q_OBJECT
 public:
  TGuardedApplication(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;
};
