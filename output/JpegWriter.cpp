/*
 * Turns a bitmap into rows of grey or RGB samples and has libjpeg compress them into memory.
 * Errors inside libjpeg return by longjmp to the setjmp in EncodeJpeg, which raises the exception
 * there, so that none is thrown through libjpeg's C frames.
 */
#include "output/JpegWriter.h"

#include <cstdio>
#include <csetjmp>
#include <cstdlib>
#include <stdexcept>
#include <vector>

#include <jpeglib.h>

namespace {

// The base must stay the first member: libjpeg keeps a pointer to it, and OnError casts that
// pointer back to the whole struct.
struct ErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

// libjpeg expects error_exit not to return, hence the jump.
void OnError(j_common_ptr info) {
  auto* errors = reinterpret_cast<ErrorManager*>(info->err);
  (*info->err->format_message)(info, errors->message);
  std::longjmp(errors->jump, 1);
}

// An empty palette passes as grey too; EncodeJpeg then writes 0 for the pixels.
bool IsGreyPalette(const Bitmap& bitmap) {
  if (bitmap.Format() != PixelFormat::Indexed8) return false;
  for (std::uint32_t entry : bitmap.Palette())
    if (ColorRed(entry) != ColorGreen(entry) || ColorGreen(entry) != ColorBlue(entry)) return false;
  return true;
}

}  // namespace

std::string EncodeJpeg(const Bitmap& bitmap) {
  if (bitmap.IsEmpty()) throw std::runtime_error("JPEG: empty picture");
  const bool grey = IsGreyPalette(bitmap);
  const int width = bitmap.Width(), height = bitmap.Height();
  const int components = grey ? 1 : 3;
  // Rows are prepared before libjpeg runs, so that nothing with a destructor lives across
  // its error jump.
  std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height * components);
  const std::vector<std::uint32_t>& palette = bitmap.Palette();
  for (int y = 0; y < height; ++y) {
    unsigned char* row = pixels.data() + static_cast<std::size_t>(y) * width * components;
    for (int x = 0; x < width; ++x) {
      if (grey) {
        const std::uint32_t index = bitmap.GetPixel(x, y);
        // Red stands for all three equal channels; an index beyond the palette becomes black.
        row[x] = index < palette.size() ? ColorRed(palette[index]) : 0;
      } else {
        const std::uint32_t color = bitmap.PixelColor(x, y);
        row[3 * x] = ColorRed(color);
        row[3 * x + 1] = ColorGreen(color);
        row[3 * x + 2] = ColorBlue(color);
      }
    }
  }

  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_compress_struct info{};
  ErrorManager errors{};
  info.err = jpeg_std_error(&errors.base);
  errors.base.error_exit = OnError;
  // Must come before jpeg_create_compress, which can already report an error and needs a valid
  // place to jump to.
  if (setjmp(errors.jump)) {
    jpeg_destroy_compress(&info);
    std::free(buffer);
    throw std::runtime_error(std::string("JPEG: ") + errors.message);
  }
  jpeg_create_compress(&info);
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = components;
  info.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
  // The defaults depend on in_color_space, so it is set first.
  jpeg_set_defaults(&info);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    JSAMPROW row = pixels.data() + static_cast<std::size_t>(info.next_scanline) * width * components;
    jpeg_write_scanlines(&info, &row, 1);
  }
  // Only after this call do buffer and size describe the complete file.
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::string out(reinterpret_cast<const char*>(buffer), size);
  std::free(buffer);
  return out;
}
