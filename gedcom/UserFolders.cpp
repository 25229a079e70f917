/*
 * Works out the program's data folders from the environment, the account database and the settings
 * backend; it only builds paths and creates nothing.
 */
#include "gedcom/UserFolders.h"

#include "model/RegistryFuncs.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

std::filesystem::path UserDataFolder() {
  std::filesystem::path base;
  // A relative XDG_DATA_HOME is invalid and ignored, as the base directory rules say.
  if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data == '/') {
    base = data;
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    // An empty HOME counts as unset, so the account's home directory is tried next.
    base = std::filesystem::path(home) / ".local" / "share";
  } else if (const passwd* user = ::getpwuid(::getuid()); user && user->pw_dir) {
    base = std::filesystem::path(user->pw_dir) / ".local" / "share";
  }
  return base / "Korp" / "Zelm";
}

std::filesystem::path ProgramFolder() { return CurrentSettingsBackend().ProgramFolder(); }
