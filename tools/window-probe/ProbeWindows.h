#pragma once
// The windows that window-probe can show. Each window kind registers itself (a static
// TProbeWindowRegistration in its own file of this folder) with the way its command opens it.
#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QWidget;
class TMainForm;

struct TProbeContext {
  TMainForm* mainForm = nullptr;
  // The record, chart type or event (1-based); none: the first the window needs.
  std::optional<int> record;
  // Chart windows: the start person (position in the individual list from 1) and the layout
  // (a built-in one or NAME.layout of the layouts folder); none: the window's own choice.
  std::optional<int> person;
  std::optional<std::string> layout;
  // Why the window could not be opened, when it knows.
  std::string error;
};

struct TProbeWindow {
  QString name;  // the window's class name
  // How many records the window can be opened on (0: it takes none).
  std::function<int(const TProbeContext&)> recordCount;
  // Opens and shows the window; returns the window to grab.
  std::function<QWidget*(TProbeContext&)> open;
};

std::vector<TProbeWindow>& ProbeWindows();

struct TProbeWindowRegistration {
  explicit TProbeWindowRegistration(TProbeWindow window) { ProbeWindows().push_back(std::move(window)); }
};
