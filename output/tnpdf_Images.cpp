// The PDF writer's image XObjects and their placing on the page.
#include "output/tnpdf.h"

#include "model/Numbers.h"
#include "output/ShadowFuncs.h"
#include "output/tnpdf_Packer.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

// The conversion does not depend on the locale, and 24 characters hold a 64-bit number with its
// sign, so the result needs no check.
AnsiString TnpdfImagesDecimal(std::int64_t value) {
  char buffer[24];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return AnsiString(buffer, result.ptr);
}

void TnpdfImagesAddLine(std::string& buffer, AnsiView text) {
  buffer.append(text);
  buffer.append("\r\n");
}

}  // namespace

namespace {

// The whole text of an image object: its dictionary and its samples as packed.
std::string ImageObjectText(std::uint32_t object, int imageNumber, const TPDFImageData& image, int kind,
                            std::uint32_t maskObject, std::uint32_t softMaskObject, const std::string& data,
                            bool compressed) {
  // The text is built from the arguments alone, without the writer's state, so it can be made on
  // the helper thread as well. Width, height and format come from `image`, the samples from
  // `data`; image.Bytes is not read here.
  std::string buffer;
  TnpdfImagesAddLine(buffer, TnpdfImagesDecimal(object) + " 0 obj");
  TnpdfImagesAddLine(buffer, "<< /Type /XObject");
  TnpdfImagesAddLine(buffer, "/Subtype /Image");
  TnpdfImagesAddLine(buffer, "/Width " + TnpdfImagesDecimal(image.Width));
  TnpdfImagesAddLine(buffer, "/Height " + TnpdfImagesDecimal(image.Height));
  // The length counts the bytes as they stand in the file, so after packing when the samples are
  // compressed.
  TnpdfImagesAddLine(buffer, "/Length " + TnpdfImagesDecimal(static_cast<std::int64_t>(data.size())));
  TnpdfImagesAddLine(buffer, "/Name /Im" + TnpdfImagesDecimal(imageNumber));
  if (kind == 1) TnpdfImagesAddLine(buffer, "/ImageMask true");
  if (maskObject > 0) TnpdfImagesAddLine(buffer, "/Mask " + TnpdfImagesDecimal(maskObject) + " 0 R");
  if (softMaskObject > 0) TnpdfImagesAddLine(buffer, "/SMask " + TnpdfImagesDecimal(softMaskObject) + " 0 R");
  switch (image.PixelFormat) {
    case TPDFImageData::Format::Rgb8:
      TnpdfImagesAddLine(buffer, "/BitsPerComponent 8");
      TnpdfImagesAddLine(buffer, "/ColorSpace /DeviceRGB");
      break;
    case TPDFImageData::Format::Gray1:
      TnpdfImagesAddLine(buffer, "/BitsPerComponent 1");
      // PDF allows an image mask no colour space: its samples say paint or leave, not a colour.
      if (kind != 1) TnpdfImagesAddLine(buffer, "/ColorSpace /DeviceGray");
      break;
    case TPDFImageData::Format::Gray8:
      TnpdfImagesAddLine(buffer, "/BitsPerComponent 8");
      TnpdfImagesAddLine(buffer, "/ColorSpace /DeviceGray");
      break;
  }
  // The caller must pass `compressed` in step with how `data` was made, or readers would decode
  // the samples wrongly.
  if (compressed) TnpdfImagesAddLine(buffer, "/Filter [/FlateDecode]");
  TnpdfImagesAddLine(buffer, ">>");
  TnpdfImagesAddLine(buffer, "stream");
  buffer.append(data);
  // This stream alone has a line break before "endstream", outside its length.
  TnpdfImagesAddLine(buffer, "");
  TnpdfImagesAddLine(buffer, "endstream");
  TnpdfImagesAddLine(buffer, "endobj");
  return buffer;
}

}  // namespace

std::uint32_t TPrintPDF::WriteImageXObject(const TPDFImageData& image, int kind,
                                           std::uint32_t maskObject,
                                           std::uint32_t softMaskObject) {
  // Image numbers and object numbers are separate counts: the first names the picture in page
  // content ("/Im3"), the second is what /Mask, /SMask and the resources refer to.
  const int number = ++imageCount_;
  const std::uint32_t object = NextObjectNumber();
  // Compress decides both whether StreamData packs and whether the filter is named, which keeps
  // the two in agreement.
  AppendObject(ImageObjectText(object, number, image, kind, maskObject, softMaskObject,
                               StreamData(image.Bytes, true), Compress));
  return object;
}

void TPrintPDF::PlaceImage(int imageNumber, float x, float y, float width, float height) {
  // The saved graphics state keeps the matrix below from moving whatever is drawn afterwards.
  Line("q");
  // PDF draws an image into the unit square with its origin at the lower left, so the matrix
  // scales by the size and moves to the rectangle's lower left corner. On a page 792 high, a
  // picture at y = 100 with height 50 has its lower edge at 792 - 100 - 50 = 642.
  Line(FormatPDFNumber(width) + " 0 0 " + FormatPDFNumber(height) + " " + FormatPDFNumber(x) +
       " " + FormatPDFNumber(PageHeight - static_cast<double>(y) - height) + " cm");
  Line("/Im" + TnpdfImagesDecimal(imageNumber) + " Do");
  Line("Q");
}

const TPDFImage* TPrintPDF::FindImage(AnsiView name, bool sizeMatters, float width,
                                      float height) const {
  // Pictures without a name never match, so each drawing of one writes it again.
  if (name.empty()) return nullptr;
  const TPDFImage* found = nullptr;
  // The search runs on after a match so that the latest entry wins. DrawColorMask relies on this,
  // as it records two images under one name. The pointer returned leads into images_ and may
  // dangle after the next AddImage.
  for (const auto& image : images_)
    if (image.Name == name && (!sizeMatters || (image.Width >= width && image.Height >= height)))
      found = &image;
  return found;
}

namespace {

// The bitmap's samples into `image`, whose memory is reused.
void ImageDataInto(const Bitmap& bitmap, double opacity, TPDFImageData& image) {
  // Clearing keeps the allocated memory, which the next image can then fill without a new
  // allocation.
  image.Bytes.clear();
  image.Width = bitmap.Width();
  image.Height = bitmap.Height();
  const std::size_t width = static_cast<std::size_t>(bitmap.Width());
  switch (bitmap.Format()) {
    case PixelFormat::Argb32:
      // Transparency is dropped here; a picture that needs it must bring it in a mask object.
      image.PixelFormat = TPDFImageData::Format::Rgb8;
      image.Bytes.resize(width * 3 * static_cast<std::size_t>(bitmap.Height()));
      {
        char* out = image.Bytes.data();
        for (int y = 0; y < bitmap.Height(); ++y) {
          const std::uint32_t* row = bitmap.Row32(y);
          for (std::size_t x = 0; x < width; ++x) {
            *out++ = static_cast<char>(ColorRed(row[x]));
            *out++ = static_cast<char>(ColorGreen(row[x]));
            *out++ = static_cast<char>(ColorBlue(row[x]));
          }
        }
      }
      break;
    case PixelFormat::Mono1:
      // The bits go out unchanged. In an image mask a 0 bit is painted and a 1 bit leaves the
      // background, which is how DrawOnBlack sets them.
      image.PixelFormat = TPDFImageData::Format::Gray1;
      for (int y = 0; y < bitmap.Height(); ++y)
        image.Bytes.append(reinterpret_cast<const char*>(bitmap.Row(y)), bitmap.BytesPerRow());
      break;
    case PixelFormat::Indexed8: {
      image.PixelFormat = TPDFImageData::Format::Gray8;
      const double o = ClampOpacity(opacity);
      char levels[256];
      // All 256 results are worked out once, and each pixel is then a lookup. At opacity 0.5,
      // index 55 gives (255 - 55) x 0.5 = 100, and index 255 gives 0. Opacity has no effect on the
      // other two formats.
      for (int index = 0; index < 256; ++index) levels[index] = static_cast<char>(RoundHalfEvenToInt((255 - index) * o));
      image.Bytes.resize(width * static_cast<std::size_t>(bitmap.Height()));
      char* out = image.Bytes.data();
      for (int y = 0; y < bitmap.Height(); ++y) {
        const std::uint8_t* row = bitmap.Row(y);
        for (std::size_t x = 0; x < width; ++x) *out++ = levels[row[x]];
      }
      break;
    }
  }
}

// The mask is black (painted) where the picture covers at least half of a pixel, white where
// the background shows; the picture itself becomes the picture as drawn onto black, in place.
void DrawOnBlack(Bitmap& picture, Bitmap& mask) {
  // Pictures are mostly runs of one colour: a pixel like the one before it takes its result.
  std::uint32_t last = 0, lastOnBlack = MakeColor(0, 0, 0);
  unsigned lastCover = 0;
  for (int y = 0; y < picture.Height(); ++y) {
    std::uint32_t* row = picture.Row32(y);
    for (int x = 0; x < picture.Width(); ++x) {
      const std::uint32_t pixel = row[x];
      // The first pixel is always worked out, because it may happen to equal the starting value of
      // `last` without the starting results being right for it.
      if (pixel != last || (x == 0 && y == 0)) {
        // Cover runs from 0, fully transparent, to 255, opaque. Adding 127 before the division
        // rounds to the nearest value: channel 200 at cover 128 gives (25600 + 127) / 255 = 100.
        // The largest case, 255 at 255, stays 255, so the result fits a byte.
        const unsigned cover = 255u - ColorTransparency(pixel);
        auto over = [cover](unsigned channel) {
          return static_cast<std::uint8_t>((channel * cover + 127) / 255);
        };
        last = pixel;
        lastCover = cover;
        lastOnBlack = MakeColor(over(ColorRed(pixel)), over(ColorGreen(pixel)), over(ColorBlue(pixel)));
      }
      row[x] = lastOnBlack;
      // The mask has one bit a pixel, so the edge is hard: cover 127 gives 1 and leaves the
      // background, cover 128 gives 0 and is painted.
      mask.SetPixel(x, y, lastCover < 128 ? 1 : 0);
    }
  }
}

// Images of at least this many pixels are packed on the writer's helper thread.
constexpr std::int64_t kPackedPixels = 64 * 1024;

// The lower bound of 1 keeps a very thin or empty picture from getting a bitmap without pixels.
int RoundToPixels(double value) {
  return static_cast<int>(std::max<std::int64_t>(1, RoundHalfEvenToInt(value)));
}

}  // namespace

void VectorRasterSize(float width, float height, int& pixelWidth, int& pixelHeight) {
  constexpr double maxPixels = 8000000;
  constexpr int maxSide = 5000;
  // There are 72 points to an inch, so 612 by 792 points become 2550 by 3300 pixels. The sign of a
  // size is ignored.
  int w = RoundToPixels(std::fabs(width) / 72.0 * 300);
  int h = RoundToPixels(std::fabs(height) / 72.0 * 300);
  double pixels = static_cast<double>(w) * h;
  // Both sides shrink by the square root of the excess, which keeps the proportions. 2550 x 3300 =
  // 8,415,000 pixels gives a scale of about 0.975 and a bitmap of 2486 by 3218.
  if (pixels > maxPixels) {
    double scale = std::sqrt(maxPixels / pixels);
    w = RoundToPixels(w * scale);
    h = RoundToPixels(h * scale);
  }
  // A long, narrow picture can pass the pixel limit and still be too long: 1440 by 72 points give
  // 6000 by 300 pixels, cut here to 5000 by 250. After the pixel limit at most one side can exceed
  // 5000, so at most one of these two steps applies.
  if (w > maxSide) {
    h = RoundToPixels(h * static_cast<double>(maxSide) / w);
    w = maxSide;
  }
  if (h > maxSide) {
    w = RoundToPixels(w * static_cast<double>(maxSide) / h);
    h = maxSide;
  }
  pixelWidth = w;
  pixelHeight = h;
}

std::uint32_t TPrintPDF::WriteImageXObject(const Bitmap& bitmap, int kind,
                                           std::uint32_t maskObject, double opacity,
                                           std::uint32_t softMaskObject) {
  // The samples of one image at a time, in memory kept between images.
  static thread_local TPDFImageData image;
  ImageDataInto(bitmap, opacity, image);
  const std::uint32_t object = WriteImageXObject(image, kind, maskObject, softMaskObject);
  // Clearing would keep the memory, so after an image of more than 64 MiB the string is swapped
  // for an empty one to release it.
  if (image.Bytes.capacity() > (std::size_t(64) << 20)) std::string().swap(image.Bytes);
  return object;
}

std::uint32_t TPrintPDF::WriteImage(const Bitmap& bitmap, int kind, std::uint32_t maskObject,
                                    double opacity, std::uint32_t softMaskObject, bool recolor,
                                    TPDFColor colorForRed, TPDFColor colorForGreen,
                                    TPDFColor colorForBlue) {
  // Kind, masks and opacity count only without recolouring; a recoloured bitmap is written as a
  // plain colour image.
  if (!recolor) return WriteImageXObject(bitmap, kind, maskObject, opacity, softMaskObject);
  // RecolorBitmap works in place, so it is given a copy and the caller's bitmap stays as it was.
  Bitmap copy = bitmap.ConvertedTo(PixelFormat::Argb32);
  RecolorBitmap(copy, colorForRed, colorForGreen, colorForBlue);
  return WriteImageXObject(copy, 0, 0, 1.0, 0);
}

std::uint32_t TPrintPDF::WriteImage(const TPDFGraphic& graphic, bool recolor,
                                    TPDFColor colorForRed, TPDFColor colorForGreen,
                                    TPDFColor colorForBlue, float width, float height) {
  int pixelWidth = 1, pixelHeight = 1;
  if (graphic.IsVector()) {
    VectorRasterSize(width, height, pixelWidth, pixelHeight);
  } else if (!graphic.PixelSize(pixelWidth, pixelHeight) || pixelWidth <= 0 ||
             pixelHeight <= 0) {
    // A picture that cannot tell its size is drawn into a single pixel, so there is still an image
    // to place.
    pixelWidth = pixelHeight = 1;
  }
  Bitmap picture(pixelWidth, pixelHeight, PixelFormat::Argb32);
  // Pixels that Render leaves untouched stay transparent, and DrawOnBlack then marks them as
  // background.
  picture.Fill(TransparentWhite);
  graphic.Render(picture);

  // Small pictures are not worth handing over; 256 by 256 pixels is the first square size that is.
  // Compress must be set because the task below packs its streams unconditionally.
  if (Compress && std::int64_t(pixelWidth) * pixelHeight >= kPackedPixels) {
    // Packed on the helper thread while the pages go on: the numbers are given out now.
    const int maskNumber = ++imageCount_;
    // The mask takes its numbers before the picture, here and in the direct branch, so that
    // imageCount_ ends as the picture's number. DrawGraphic records that value after the call.
    const std::uint32_t maskObject = NextObjectNumber();
    const int imageNumber = ++imageCount_;
    const std::uint32_t imageObject = NextObjectNumber();
    TPDFImagePacker& packer = Packer();
    // The task owns the bitmap and copies of the colours and numbers, and does not touch the
    // writer, which goes on changing its counters meanwhile. It is mutable because the picture is
    // altered in place.
    packer.Post([&packer, picture = std::move(picture), recolor, colorForRed, colorForGreen, colorForBlue, maskNumber,
                 maskObject, imageNumber, imageObject]() mutable {
      Bitmap mask(picture.Width(), picture.Height(), PixelFormat::Mono1);
      // This must come before recolouring: the mask is taken from the picture's own transparency,
      // and the recolouring then works on the opaque result.
      DrawOnBlack(picture, mask);
      if (recolor) RecolorBitmap(picture, colorForRed, colorForGreen, colorForBlue);
      std::vector<TPDFPackedObject> objects;
      TPDFImageData data;
      data.Bytes = packer.Buffer();
      ImageDataInto(mask, 1.0, data);
      objects.push_back({maskObject, ImageObjectText(maskObject, maskNumber, data, 1, 0, 0,
                                                     PackedStream(data.Bytes, true), true)});
      // The mask's object text is already complete, so its sample memory can be overwritten with
      // the picture's samples.
      ImageDataInto(picture, 1.0, data);
      objects.push_back({imageObject, ImageObjectText(imageObject, imageNumber, data, 0, maskObject, 0,
                                                      PackedStream(data.Bytes, true), true)});
      packer.GiveBack(std::move(data.Bytes));
      return objects;
    });
    // The object may not be in the file yet; its number is enough, since PDF objects refer to each
    // other by number and may stand in any order.
    return imageObject;
  }
  Bitmap mask(pixelWidth, pixelHeight, PixelFormat::Mono1);
  DrawOnBlack(picture, mask);
  // The mask is written first because the picture's dictionary needs its object number.
  const std::uint32_t maskObject = WriteImageXObject(mask, 1, 0, 1.0, 0);
  if (recolor) RecolorBitmap(picture, colorForRed, colorForGreen, colorForBlue);
  return WriteImageXObject(picture, 0, maskObject, 1.0, 0);
}

void TPrintPDF::DrawGraphic(const Bitmap& bitmap, AnsiView name, float x, float y, float width,
                            float height, bool recolor, TPDFColor colorForRed,
                            TPDFColor colorForGreen, TPDFColor colorForBlue) {
  // Size does not matter, as a bitmap is written with its own pixels whatever the rectangle. The
  // colours are not compared either: a name already used brings back the image in its first
  // colours.
  const TPDFImage* image = FindImage(name, false, width, height);
  if (!image) {
    // Bitmaps are written in 24 bits; the conversion works on a copy.
    Bitmap copy = bitmap.ConvertedTo(PixelFormat::Argb32);
    std::uint32_t object =
        WriteImage(copy, 0, 0, 1.0, 0, recolor, colorForRed, colorForGreen, colorForBlue);
    AddImage({object, imageCount_, AnsiString(name), width, height});
    // The entry is fetched after AddImage, as adding may move the stored images.
    image = &images_.back();
  }
  PlaceImage(image->ImageNumber, x, y, width, height);
}

void TPrintPDF::DrawGraphic(const TPDFGraphic& graphic, AnsiView name, float x, float y,
                            float width, float height, bool recolor, TPDFColor colorForRed,
                            TPDFColor colorForGreen, TPDFColor colorForBlue) {
  // A vector picture's pixels depend on the size at which it was first placed, so a larger placing
  // needs a new image. First placed at 100 by 50, it is written again for 200 by 100, and a later
  // 50 by 25 uses that larger one.
  const TPDFImage* image = FindImage(name, true, width, height);
  if (!image) {
    std::uint32_t object =
        WriteImage(graphic, recolor, colorForRed, colorForGreen, colorForBlue, width, height);
    AddImage({object, imageCount_, AnsiString(name), width, height});
    image = &images_.back();
  }
  PlaceImage(image->ImageNumber, x, y, width, height);
}

bool TPrintPDF::PlaceNamedImage(AnsiView name, float x, float y, float width, float height) {
  const TPDFImage* image = FindImage(name, false, width, height);
  if (!image) return false;
  PlaceImage(image->ImageNumber, x, y, width, height);
  return true;
}

void TPrintPDF::DrawColorMask(const Bitmap& mask, AnsiView name, float x, float y, float width,
                              float height, TPDFColor color, double opacity) {
  // A mask that is already Indexed8 is used where it is; another format is converted into a local
  // bitmap that must live as long as `grey` points to it.
  const Bitmap* grey = &mask;
  Bitmap converted;
  if (mask.Format() != PixelFormat::Indexed8) {
    converted = mask.ConvertedTo(PixelFormat::Indexed8);
    grey = &converted;
  }
  std::uint32_t maskObject = 0;
  if (Compress && std::int64_t(grey->Width()) * grey->Height() >= kPackedPixels) {
    const int maskNumber = ++imageCount_;
    maskObject = NextObjectNumber();
    TPDFImagePacker& packer = Packer();
    // The task takes its own copy of the mask, because the caller's bitmap or the local conversion
    // may be gone by the time the helper thread reads it.
    packer.Post([&packer, grey = Bitmap(*grey), opacity = ClampOpacity(opacity), maskNumber, maskObject] {
      TPDFImageData data;
      data.Bytes = packer.Buffer();
      ImageDataInto(grey, opacity, data);
      std::vector<TPDFPackedObject> objects;
      objects.push_back({maskObject, ImageObjectText(maskObject, maskNumber, data, 2, 0, 0,
                                                     PackedStream(data.Bytes, true), true)});
      packer.GiveBack(std::move(data.Bytes));
      return objects;
    });
  } else {
    maskObject = WriteImageXObject(*grey, 2, 0, ClampOpacity(opacity), 0);
  }
  // The mask is recorded before the coloured image, so that FindImage, which returns the last
  // match, finds the coloured one.
  AddImage({maskObject, imageCount_, AnsiString(name), width, height});

  // One pixel of the colour is enough: PlaceImage stretches it over the rectangle, and the shape
  // comes from the soft mask, which keeps its own resolution.
  Bitmap pixel(1, 1, PixelFormat::Argb32);
  pixel.Fill(MakeColor(WinColorRed(color), WinColorGreen(color), WinColorBlue(color)));
  // This image may reach the file before its mask, which can still be with the helper thread; the
  // reference by object number holds either way.
  const std::uint32_t colorObject = WriteImageXObject(pixel, 0, 0, 1.0, maskObject);
  AddImage({colorObject, imageCount_, AnsiString(name), width, height});
  PlaceImage(imageCount_, x, y, width, height);
}
