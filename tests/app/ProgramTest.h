#pragma once
// Tests of the program started in process, as the user starts it: the hidden settings window
// and the main window, on the family file named on the command line or on none.
#include "app/CmdParam.h"
#include "app/Main.h"
#include "app/SetupForm.h"
#include "app/WindowRegistry.h"

#include <QCoreApplication>
#include <QEvent>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

class TProgramTest : public ::testing::Test {
 protected:
  void Start(const std::filesystem::path& file = {}) {
    CommandLine().commandLineFile = file;
    setup_ = std::make_unique<TSetupForm>();
    main_ = std::make_unique<TMainForm>();
    main_->show();
    ASSERT_TRUE(main_->StartUp());
  }
  // Ends it as the user does (the settings are stored).
  void Stop() {
    if (main_) main_->close();
    main_.reset();
    setup_.reset();
    Windows().Clear();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  std::unique_ptr<TSetupForm> setup_;
  std::unique_ptr<TMainForm> main_;
};
