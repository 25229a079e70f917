// A test import plug-in: converts a "*.tff" file (one person per line, "Given Surname") into
// a GEDCOM file.
#include "gedcom/ZelmPlugin.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {
const ZelmHostV1* host = nullptr;
}

ZELM_PLUGIN_EXPORT void ZelmPluginV1SetHost(const ZelmHostV1* table) { host = table; }

#if !ZELM_TEST_NO_INFO
ZELM_PLUGIN_EXPORT void ZelmPluginV1Info(ZelmPluginInfoV1* info) {
  if (info->size < sizeof(ZelmPluginInfoV1)) return;
  info->major = 1;
  info->minor = 2;
  info->release = 3;
  info->build = 4;
  std::strcpy(info->companyName, "Korp Test");
  // Tells the test whether the program handed over its callbacks first.
  std::strcpy(info->description, host ? "Test import" : "Test import without host");
}
#endif

ZELM_PLUGIN_EXPORT void ZelmImportPluginV1GetFilter(char* buffer, int32_t size) {
  std::snprintf(buffer, static_cast<std::size_t>(size), "Test family files (*.tff)|*.tff");
}

ZELM_PLUGIN_EXPORT uint8_t ZelmImportPluginV1CanHandleFile(const char* path) {
#if ZELM_TEST_LEAVE_NO_FILE
  // Claims every file, so that a test sees which files are offered to plug-ins at all.
  (void)path;
  return 1;
#endif
  const std::size_t length = std::strlen(path);
  return length > 4 && std::strcmp(path + length - 4, ".tff") == 0;
}

ZELM_PLUGIN_EXPORT int32_t ZelmImportPluginV1(const char* source, const char* target, uintptr_t) {
  std::FILE* in = std::fopen(source, "rb");
  if (!in) return 1;
  std::FILE* out = std::fopen(target, "wb");
  if (!out) {
    std::fclose(in);
    return 1;
  }
  std::fputs("0 HEAD\r\n1 CHAR UTF-8\r\n", out);
  char line[256];
  int number = 0;
  while (std::fgets(line, sizeof line, in)) {
    std::string text(line);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    const std::size_t blank = text.rfind(' ');
    if (text.empty() || blank == std::string::npos) continue;
    std::fprintf(out, "0 @I%d@ INDI\r\n1 NAME %s /%s/\r\n", ++number, text.substr(0, blank).c_str(),
                 text.substr(blank + 1).c_str());
  }
  std::fputs("0 TRLR\r\n", out);
  std::fclose(out);
  std::fclose(in);
#if ZELM_TEST_LEAVE_NO_FILE
  // A plug-in that gives up and removes what it began.
  std::remove(target);
#endif
  return 0;
}
