// A test library with the info function but neither plug-in interface.
#include "gedcom/ZelmPlugin.h"

#include <cstring>

ZELM_PLUGIN_EXPORT void ZelmPluginV1Info(ZelmPluginInfoV1* info) {
  info->major = 9;
  std::strcpy(info->description, "No interface");
}
