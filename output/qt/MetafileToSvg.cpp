/*
 * Converts the bytes of a WMF or EMF picture to SVG text by running a C library over a private
 * copy of them. In both functions the library's output is copied into a string and its memory
 * released before a failed conversion is reported by an exception.
 */
#include "output/qt/MetafileToSvg.h"

#include "output/PictureService.h"

#include <emf2svg.h>
#include <libwmf/api.h>
#include <libwmf/svg.h>

#include <cstdlib>
#include <cstring>
#include <vector>

std::string ConvertWmfToSvg(std::string_view data) {
  if (data.empty()) throw EPictureError("empty metafile");
  wmfAPI_Options options;
  std::memset(&options, 0, sizeof options);
  options.function = wmf_svg_function;
  // WMF_OPT_FUNCTION makes libwmf take the device layer named in options.function, here the SVG
  // writer.
  const unsigned long flags = WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL | WMF_OPT_NO_ERROR | WMF_OPT_NO_DEBUG;
  wmfAPI* api = nullptr;
  if (wmf_api_create(&api, flags, &options) != wmf_E_None || !api) {
    // An api handed back together with an error still has to be destroyed.
    if (api) wmf_api_destroy(api);
    throw EPictureError("the metafile reader could not be started");
  }
  // libwmf reads from a buffer it may not change; it gets its own copy.
  std::vector<unsigned char> bytes(data.begin(), data.end());
  std::string svg;
  bool ok = false;
  wmfD_Rect bounds;
  // The scan has to come before playing: it finds the bounds that the device and wmf_play need.
  if (wmf_mem_open(api, bytes.data(), static_cast<long>(bytes.size())) == wmf_E_None &&
      wmf_scan(api, 0, &bounds) == wmf_E_None) {
    wmf_svg_t* device = WMF_SVG_GetData(api);
    // Without a file the stream collects its output in memory, and wmf_stream_destroy hands that
    // buffer over.
    device->out = wmf_stream_create(api, nullptr);
    device->Description = const_cast<char*>("picture");
    device->bbox = bounds;
    unsigned int width = 0, height = 0;
    wmf_display_size(api, &width, &height, 72, 72);
    device->width = width;
    device->height = height;
    if (device->out && width > 0 && height > 0 && wmf_play(api, 0, &bounds) == wmf_E_None) ok = true;
    if (device->out) {
      char* buffer = nullptr;
      unsigned long length = 0;
      // The stream is closed after a failed play too, but its text is taken only when the play
      // succeeded.
      wmf_stream_destroy(api, device->out, &buffer, &length);
      if (ok && buffer) svg.assign(buffer, length);
    }
  }
  wmf_api_destroy(api);
  if (!ok || svg.empty()) throw EPictureError("the WMF file does not convert");
  return svg;
}

std::string ConvertEmfToSvg(std::string_view data) {
  if (data.empty()) throw EPictureError("empty metafile");
  std::vector<char> bytes(data.begin(), data.end());
  generatorOptions options;
  std::memset(&options, 0, sizeof options);
  char nameSpace[] = "";
  options.nameSpace = nameSpace;
  options.verbose = false;
  options.emfplus = true;
  options.svgDelimiter = true;
  char* out = nullptr;
  size_t length = 0;
  const int status = emf2svg(bytes.data(), bytes.size(), &out, &length, &options);
  std::string svg;
  // The output buffer is freed whatever the status says; a status of 0 counts as failure below.
  if (out) {
    svg.assign(out, length);
    std::free(out);
  }
  if (status == 0 || svg.empty()) throw EPictureError("the EMF file does not convert");
  return svg;
}
