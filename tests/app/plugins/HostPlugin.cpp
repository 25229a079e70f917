// A test action plug-in without a description, for the main window's plug-in commands: a
// second command on an existing menu path, one in the File menu, one with a one-part path, one
// whose visible state follows a file, one logging the callbacks' answers, one reloading the
// commands from its menu entry, and one asking to save from a thread of its own.
#include "gedcom/ZelmPlugin.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

const ZelmHostV1* host = nullptr;
std::vector<uint32_t> picture;

void Copy(char* buffer, const char* text) { std::snprintf(buffer, ZELM_PLUGIN_TEXT_SIZE, "%s", text); }

void Log(const std::string& text) {
  if (const char* path = std::getenv("ZELM_TEST_CALLBACK_LOG")) {
    if (std::FILE* file = std::fopen(path, "ab")) {
      std::fputs(text.c_str(), file);
      std::fclose(file);
    }
  }
}

struct TCommand {
  const char* name;
  const char* caption;
  const char* menuPath;
};
const TCommand Commands[] = {
    {"SecondHello", "Hello again", "Tools|Test|Hello"},
    {"ExportTest", "Export Test", "File|Export Test"},
    {"OnePart", "Solo", "Solo"},
    {"Follow", "Follow", "Extras|Follow"},
    {"LogCallbacks", "Log callbacks", "Tools|Log callbacks"},
    {"ReloadFromMenu", "Reload from menu", "Tools|Reload from menu"},
    {"SaveFromThread", "Save from a thread", "Tools|Save from a thread"},
};
constexpr int CommandCount = sizeof(Commands) / sizeof(Commands[0]);

}  // namespace

ZELM_PLUGIN_EXPORT void ZelmPluginV1SetHost(const ZelmHostV1* table) { host = table; }

ZELM_PLUGIN_EXPORT void ZelmPluginV1Info(ZelmPluginInfoV1* info) { info->major = 1; }

ZELM_PLUGIN_EXPORT int32_t ZelmActionPluginV1Count(void) { return CommandCount; }

ZELM_PLUGIN_EXPORT void ZelmActionPluginV1Get(int32_t index, char* name, char* caption, char* menuPath,
                                              ZelmBitmapV1* bitmap16, ZelmBitmapV1*) {
  if (index < 0 || index >= CommandCount) return;
  Copy(name, Commands[index].name);
  Copy(caption, Commands[index].caption);
  Copy(menuPath, Commands[index].menuPath);
  if (std::strcmp(Commands[index].name, "ReloadFromMenu") == 0) {
    // Half transparent: it keeps its alpha.
    picture.assign(16 * 16, 0x800000FFu);
    *bitmap16 = ZelmBitmapV1{16, 16, 16 * 4, picture.data()};
  }
}

ZELM_PLUGIN_EXPORT void ZelmActionPluginV1GetStatus(const char* action, uint8_t*, uint8_t* visible) {
  if (std::strcmp(action, "Follow") != 0) return;
  const char* path = std::getenv("ZELM_TEST_VISIBLE_FILE");
  struct stat status {};
  *visible = path && ::stat(path, &status) == 0 ? 1 : 0;
}

ZELM_PLUGIN_EXPORT int32_t ZelmActionPluginV1(const char* action, uintptr_t, uintptr_t, uintptr_t) {
  if (std::strcmp(action, "LogCallbacks") == 0) {
    const std::string file = host->CurrentGEDCOMfile(host->context);
    const int saved = host->RequestSave(host->context);
    Log("file=" + file + "\nsave=" + std::to_string(saved) + "\n");
    return 1;
  }
  if (std::strcmp(action, "ReloadFromMenu") == 0) {
    host->ReloadActions(host->context);
    return 1;
  }
  if (std::strcmp(action, "SaveFromThread") == 0) {
    int saved = -1;
    std::string file = "-";
    std::thread other([&] {
      file = host->CurrentGEDCOMfile(host->context);
      saved = host->RequestSave(host->context);
      host->ReloadActions(host->context);
    });
    other.join();
    Log("thread file=" + file + "\nthread save=" + std::to_string(saved) + "\n");
    return 1;
  }
  return 0;
}
