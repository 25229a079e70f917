/*
 * Turns the program's arguments into a set of values and carries out the switches that act at
 * once. The parser goes through the arguments once from left to right and reaches the system only
 * through the functions it is given, each of which may be empty; System supplies the real ones.
 * CommandLine holds the values for the whole process, and the portable settings file is made at
 * the place the settings store in use gives.
 */
#include "app/CmdParam.h"

#include "app/Install.h"

#include "model/RegistryFuncs.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>

namespace {

constexpr const char* SwitchNames[] = {"HANDSOFF", "MOBILE", "UNINSTALL", "INSTALL", "INSTANCEWAIT"};

// Changes only a to z, so the result does not depend on the locale and other bytes stay as they
// are.
AnsiString UpperAscii(std::string_view text) {
  AnsiString result(text);
  for (char& c : result) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return result;
}

bool IsKnownSwitch(const AnsiString& name) {
  for (const char* known : SwitchNames) {
    if (name == known) return true;
  }
  return false;
}

bool IsInstallType(std::string_view text) {
  const AnsiString upper = UpperAscii(text);
  return upper == "STANDARD" || upper == "NETWORK";
}

}  // namespace

TCommandLineOperations TCommandLineOperations::System() {
  TCommandLineOperations operations;
  operations.exists = [](const std::filesystem::path& path) {
    std::error_code error;
    // The error code overload makes a failed check count as not found instead of throwing.
    return std::filesystem::exists(path, error);
  };
  operations.createPortableSettings = [] { return CreatePortableSettingsFile(); };
  operations.waitForOtherInstance = [] { std::this_thread::sleep_for(std::chrono::seconds(5)); };
  operations.installFiles = [](const TCommandLineValues& values) {
    InstallFilesSilently(values.installType, values.installLanguage, values.installFolder);
  };
  return operations;
}

TCommandLineValues ParseCommandLine(const std::vector<std::string>& arguments,
                                    const std::filesystem::path& workingFolder,
                                    const TCommandLineOperations& operations) {
  TCommandLineValues values;
  auto exists = [&](const std::filesystem::path& path) {
    return operations.exists ? operations.exists(path) : false;
  };
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& parameter = arguments[i];
    if (parameter.empty()) continue;
    bool isSwitch = false;
    AnsiString name;
    if (parameter[0] == '-') {
      isSwitch = true;
      name = UpperAscii(std::string_view(parameter).substr(1, 255));
    } else if (parameter[0] == '/') {
      name = UpperAscii(std::string_view(parameter).substr(1, 255));
      // With no file of that name, /mobile is a switch; /home/user/a.ged is a file, its name being
      // unknown.
      isSwitch = IsKnownSwitch(name) && !exists(parameter);
    }
    if (!isSwitch) {
      std::filesystem::path file(parameter);
      if (file.is_relative()) file = workingFolder / file;
      // Only the text of the path is tidied, so the file need not exist: ../a.ged in /home/user
      // gives /home/a.ged.
      values.commandLineFile = file.lexically_normal();
      continue;
    }
    if (name == "HANDSOFF") {
      values.handsOffMode = true;
    } else if (name == "MOBILE") {
      if (operations.createPortableSettings) operations.createPortableSettings();
    } else if (name == "UNINSTALL") {
      values.uninstallRequested = true;
    } else if (name == "INSTALL") {
      values.installRequested = true;
      // Only a known install type starts the silent installation; the language and the target
      // folder follow it when the command line has them.
      if (i + 1 < arguments.size() && IsInstallType(arguments[i + 1])) {
        // Each ++i consumes an argument, so the loop does not read it as a file name. After
        // Standard, two more are taken as they stand, if present.
        values.installType = arguments[++i];
        if (i + 1 < arguments.size()) values.installLanguage = arguments[++i];
        if (i + 1 < arguments.size()) values.installFolder = arguments[++i];
        // Set before the copy, so the values are the same whether it succeeds, throws or has no
        // function.
        values.installRequested = false;
        values.silentInstallDone = true;
        if (operations.installFiles) {
          try {
            operations.installFiles(values);
          } catch (...) {
            // A failed copy ends the program silently, as a successful one does.
          }
        }
      }
    } else if (name == "INSTANCEWAIT") {
      if (operations.waitForOtherInstance) operations.waitForOtherInstance();
      values.endProgram = true;
      // Ends the scan: arguments after this switch are not read, while values from earlier ones
      // are kept.
      return values;
    }
  }
  return values;
}

TCommandLineValues& CommandLine() {
  static TCommandLineValues values;
  return values;
}

bool CreatePortableSettingsFile() {
  ISettingsBackend& backend = CurrentSettingsBackend();
  std::filesystem::path path;
  if (auto* files = dynamic_cast<TFileSettingsBackend*>(&backend)) {
    path = files->PathOf(TSettingsFile::Portable);
  } else {
    path = backend.ProgramFolder() / "Zelm.MobileSettings";
  }
  std::error_code error;
  if (std::filesystem::exists(path, error)) return true;
  std::ofstream file(path, std::ios::binary);
  if (!file) {
    std::fprintf(stderr, "zelm: the portable settings file %s cannot be created; the ordinary settings are used\n",
                 path.string().c_str());
    return false;
  }
  return true;
}
