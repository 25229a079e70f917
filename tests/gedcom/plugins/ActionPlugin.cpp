// Test action plug-ins. With ZELM_TEST_FULL_ACTIONS: four commands with pictures, GetStatus
// and Free; otherwise one command without pictures, neither GetStatus nor Free, in the
// variant ZELM_TEST_VARIANT (its caption, version and result).
#include "gedcom/ZelmPlugin.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

const ZelmHostV1* host = nullptr;

void Copy(char* buffer, const char* text) { std::snprintf(buffer, ZELM_PLUGIN_TEXT_SIZE, "%s", text); }

#if ZELM_TEST_FULL_ACTIONS
std::vector<uint32_t> small;  // 16 x 16
std::vector<uint32_t> large;  // 24 x 24 with a stride of 26 pixels

void Log(const char* text) {
  if (const char* path = std::getenv("ZELM_TEST_PLUGIN_LOG")) {
    if (std::FILE* file = std::fopen(path, "ab")) {
      std::fputs(text, file);
      std::fclose(file);
    }
  }
}
#endif

}  // namespace

ZELM_PLUGIN_EXPORT void ZelmPluginV1SetHost(const ZelmHostV1* table) { host = table; }

ZELM_PLUGIN_EXPORT void ZelmPluginV1Info(ZelmPluginInfoV1* info) {
#if ZELM_TEST_FULL_ACTIONS
  info->major = 3;
  std::strcpy(info->description, "Test actions");
#else
  info->major = ZELM_TEST_VARIANT;
  std::strcpy(info->description, "Plain test actions");
#endif
  std::strcpy(info->companyName, "Korp Test");
}

#if ZELM_TEST_FULL_ACTIONS

ZELM_PLUGIN_EXPORT int32_t ZelmActionPluginV1Count(void) { return 4; }

ZELM_PLUGIN_EXPORT void ZelmActionPluginV1Get(int32_t index, char* name, char* caption, char* menuPath,
                                              ZelmBitmapV1* bitmap16, ZelmBitmapV1* bitmap24) {
  switch (index) {
    case 0:
      Copy(name, "TestHello");
      Copy(caption, "Hello \xC3\xA4");  // UTF-8
      Copy(menuPath, "Tools|Test|Hello");
      small.assign(16 * 16, 0xFFFF0000u);
      small[0] = 0xFF00FF00u;
      *bitmap16 = ZelmBitmapV1{16, 16, 16 * 4, small.data()};
      break;
    case 1:
      Copy(name, "TestBoth");
      Copy(caption, "Both");
      small.assign(16 * 16, 0xFF0000FFu);
      large.assign(26 * 24, 0xFF00FF00u);
      large[26 * 23 + 23] = 0xFF123456u;
      *bitmap16 = ZelmBitmapV1{16, 16, 16 * 4, small.data()};
      *bitmap24 = ZelmBitmapV1{24, 24, 26 * 4, large.data()};
      break;
    case 2:
      Copy(name, "TestReload");
      Copy(caption, "Reload");
      break;
    default:
      // Fills the whole buffer, without a terminating zero.
      Copy(name, "TestLong");
      std::memset(caption, 'x', ZELM_PLUGIN_TEXT_SIZE);
      break;
  }
}

ZELM_PLUGIN_EXPORT void ZelmActionPluginV1GetStatus(const char* action, uint8_t* enabled, uint8_t*) {
  // Only TestHello answers, and only for its enabled state.
  if (std::strcmp(action, "TestHello") == 0) *enabled = 0;
}

ZELM_PLUGIN_EXPORT int32_t ZelmActionPluginV1(const char* action, uintptr_t, uintptr_t, uintptr_t) {
  if (std::strcmp(action, "TestHello") == 0) {
    const char* file = host->CurrentGEDCOMfile(host->context);
    return static_cast<int32_t>(std::strlen(file)) * 10 + host->RequestSave(host->context);
  }
  if (std::strcmp(action, "TestReload") == 0) {
    host->ReloadActions(host->context);
    // The program may have read the commands again meanwhile; the name stays readable.
    return std::strcmp(action, "TestReload") == 0 ? 7 : -1;
  }
  return -1;
}

ZELM_PLUGIN_EXPORT void ZelmActionPluginV1Free(void) { Log("free\n"); }

#else

// Static data of an exported inline function: g++ makes it a "unique" symbol unless
// -fno-gnu-unique, and then the library can no longer be unloaded.
__attribute__((visibility("default"))) inline const std::string& VariantCaption() {
  static const std::string caption = ZELM_TEST_VARIANT == 1 ? "Plain v1" : "Plain v2";
  return caption;
}

ZELM_PLUGIN_EXPORT int32_t ZelmActionPluginV1Count(void) { return 1; }

ZELM_PLUGIN_EXPORT void ZelmActionPluginV1Get(int32_t, char* name, char* caption, char* menuPath, ZelmBitmapV1*,
                                              ZelmBitmapV1*) {
  Copy(name, "PlainAction");
  Copy(caption, VariantCaption().c_str());
  Copy(menuPath, "Tools|Plain");
}

ZELM_PLUGIN_EXPORT int32_t ZelmActionPluginV1(const char*, uintptr_t, uintptr_t, uintptr_t) { return ZELM_TEST_VARIANT; }

#endif
