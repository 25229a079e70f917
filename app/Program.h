#pragma once
// The program's entry: the command line, the application object, the program's seams (clock,
// locale, canvas factory, questions, file dialogs), the main window with its start-up, the
// splash window and the hidden preferences window, and the event loop.
#include <memory>
#include <string>
#include <vector>

class TMainForm;
class TSetupForm;

// Runs the program; the exit code (0).
int RunZelm(int argc, char** argv);

// The windows of the program's start, as RunZelm makes them once the command line is read:
// the splash, the hidden preferences window (made into `setupForm`, the caller's), and the main
// window shown and started up on the command line's file. False when the start-up ended the
// program.
bool StartProgramWindows(TMainForm& mainForm, std::unique_ptr<TSetupForm>& setupForm);

// The program's seams, installed for the lifetime of the object (the entry point and the
// window probe make one before any window). The language configuration is read afterwards.
class TProgramSeams {
 public:
  TProgramSeams();
  ~TProgramSeams();
  TProgramSeams(const TProgramSeams&) = delete;
  TProgramSeams& operator=(const TProgramSeams&) = delete;

 private:
  struct TImpl;
  TImpl* impl_;
};
