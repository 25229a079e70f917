#pragma once
// The About window: the program's title and version, and an OK button.
#include "app/WindowBase.h"

#include <QDialog>

class TAboutForm final : public QDialog, public IProgramWindow {
  Q_OBJECT
 public:
  explicit TAboutForm(QWidget* parent = nullptr);
};

constexpr const char* ProgramVersion = "1.53";
