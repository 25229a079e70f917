#pragma once
// The command line of the program: a few switches that select an operating mode, and the
// family file to open.
//
// A parameter that begins with "-" is a switch. One that begins with "/" is a switch only when
// the rest is one of HANDSOFF, MOBILE, UNINSTALL, INSTALL, INSTANCEWAIT and no file or folder
// of that name exists; otherwise it is the file argument ("/home/user/family.ged"). Switch
// names compare without regard to case; unknown switches are ignored.
//
// - HANDSOFF: nothing is written to the settings at exit.
// - MOBILE: the portable settings file beside the program is created when it is missing.
// - UNINSTALL, INSTALL: the installer window shows at start. INSTALL followed by "Standard" or
//   "Network" takes that install type, a language and a target folder and installs silently.
// - INSTANCEWAIT: waits so that a copy still running can end, then the program ends.
// Any other parameter names the family file (the last one counts), made absolute against the
// working folder.
#include "model/AnsiString.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// The process-wide values of the command line.
struct TCommandLineValues {
  bool handsOffMode = false;
  bool uninstallRequested = false;
  bool installRequested = false;
  bool silentInstallDone = false;
  // The program ends at once after the command line (INSTANCEWAIT), with exit code 0.
  bool endProgram = false;
  std::filesystem::path commandLineFile;
  // The three install arguments.
  AnsiString installType;
  AnsiString installLanguage;
  AnsiString installFolder;
};

// What the switches do to the system, injectable for tests.
struct TCommandLineOperations {
  // Whether the file or folder exists (a "/NAME" parameter that names one is a file argument).
  std::function<bool(const std::filesystem::path&)> exists;
  // MOBILE: creates the portable settings file when it is missing; false when it cannot be made.
  std::function<bool()> createPortableSettings;
  // INSTANCEWAIT: waits before the program ends (five seconds).
  std::function<void()> waitForOtherInstance;
  // INSTALL with an install type: copies the program (the installer's silent mode).
  std::function<void(const TCommandLineValues&)> installFiles;

  // The real ones: the file system, the settings store's portable file, a sleep, and the
  // installer (not part of this build: one line on standard error).
  static TCommandLineOperations System();
};

// Examines the parameters (what Qt leaves after taking its own options, without the program's
// name) from the first to the last.
TCommandLineValues ParseCommandLine(const std::vector<std::string>& arguments,
                                    const std::filesystem::path& workingFolder,
                                    const TCommandLineOperations& operations);

// The values of this run, set once by the entry point.
TCommandLineValues& CommandLine();
inline bool HandsOffMode() { return CommandLine().handsOffMode; }

// Creates the portable settings file of the store in use when it does not exist; never
// changes an existing one. False, with one line on standard error, when it cannot be made.
bool CreatePortableSettingsFile();
