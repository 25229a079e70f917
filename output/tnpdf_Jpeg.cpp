// JPEG pictures for the PDF writer, decoded with libjpeg. The data comes from picture files,
// so errors end the decoding with an exception and the size is capped.
#include "output/tnpdf.h"

#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>

namespace {

// 67,108,864 pixels, so the RGB buffer stays within 192 MiB at 3 bytes each. A picture of 8192 x
// 8192 just passes.
constexpr std::uint64_t maxJpegPixels = 64u << 20;

// `base` has to stay the first member: libjpeg hands back only a pointer to it, which ExitOnError
// casts to the whole struct.
struct TnpdfJpegErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

// libjpeg requires that this handler does not return. The text is formatted while `info` is still
// alive, then the jump lands in the setjmp branch of DecodeJpeg.
void ExitOnError(j_common_ptr info) {
  auto* errors = reinterpret_cast<TnpdfJpegErrorManager*>(info->err);
  (*info->err->format_message)(info, errors->message);
  std::longjmp(errors->jump, 1);
}

void IgnoreMessage(j_common_ptr) {}

// Decodes into `pixels` (RGB, 3 bytes a pixel); false with `message` on an error. Only plain
// data lives in this function, since libjpeg leaves it by longjmp on errors.
bool DecodeJpeg(const std::string& data, bool headerOnly, int& width, int& height,
                std::vector<unsigned char>& pixels, std::string& message) {
  jpeg_decompress_struct info;
  TnpdfJpegErrorManager errors;
  info.err = jpeg_std_error(&errors.base);
  errors.base.error_exit = ExitOnError;
  errors.base.output_message = IgnoreMessage;
  errors.message[0] = '\0';
  // Armed before jpeg_create_decompress, since the calls below may jump here. After an error the
  // outputs may already be partly filled, so they count only when the result is true.
  if (setjmp(errors.jump)) {
    message = errors.message;
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(data.data()),
               static_cast<unsigned long>(data.size()));
  jpeg_read_header(&info, TRUE);
  width = static_cast<int>(info.image_width);
  height = static_cast<int>(info.image_height);
  // Leaves before the pixel cap, so PixelSize also reports the size of a picture that Decode
  // refuses.
  if (headerOnly) {
    jpeg_destroy_decompress(&info);
    return true;
  }
  if (static_cast<std::uint64_t>(info.image_width) * info.image_height > maxJpegPixels) {
    message = "the picture has more than 64 million pixels";
    jpeg_destroy_decompress(&info);
    return false;
  }
  // Has to come between jpeg_read_header, which sets a default, and jpeg_start_decompress; the 3
  // bytes a pixel below rely on it.
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  const std::size_t rowBytes = static_cast<std::size_t>(info.output_width) * 3;
  pixels.resize(rowBytes * info.output_height);
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = pixels.data() + rowBytes * info.output_scanline;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return true;
}

}  // namespace

bool TPDFJpegGraphic::PixelSize(int& width, int& height) const {
  std::vector<unsigned char> pixels;
  std::string message;
  return DecodeJpeg(data_, true, width, height, pixels, message);
}

Bitmap TPDFJpegGraphic::Decode() const {
  int width = 0, height = 0;
  std::vector<unsigned char> pixels;
  std::string message;
  if (!DecodeJpeg(data_, false, width, height, pixels, message))
    throw EPDFError("The JPEG picture cannot be read: " + message);
  Bitmap bitmap(width, height, PixelFormat::Argb32);
  const unsigned char* source = pixels.data();
  for (int y = 0; y < height; ++y) {
    std::uint32_t* row = bitmap.Row32(y);
    for (int x = 0; x < width; ++x, source += 3) row[x] = MakeColor(source[0], source[1], source[2]);
  }
  return bitmap;
}

void TPDFJpegGraphic::Render(Bitmap& target) const {
  Bitmap picture = Decode();
  if (picture.IsEmpty() || target.IsEmpty()) return;
  // Stretched to the target by nearest pixel.
  for (int y = 0; y < target.Height(); ++y) {
    // The 64-bit product cannot overflow, and the index stays below the picture's height: with 100
    // rows stretched to 300, y = 299 gives 29900 / 300 = 99.
    const std::uint32_t* source = picture.Row32(
        static_cast<int>(static_cast<std::int64_t>(y) * picture.Height() / target.Height()));
    std::uint32_t* row = target.Row32(y);
    for (int x = 0; x < target.Width(); ++x)
      row[x] = source[static_cast<std::int64_t>(x) * picture.Width() / target.Width()];
  }
}
