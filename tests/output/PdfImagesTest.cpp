/*
 * Checks how pictures end up in a written PDF: raster sizes, sample bytes, masks, reuse by name
 * and placement matrices. The fixture opens an uncompressed document in its constructor, so tests
 * can draw at once; Finish closes it, reads it back and checks its cross-reference table before
 * the test searches the raw bytes. StripeGraphic is a picture with clear parts that counts its
 * renderings, which shows whether a second placement drew it again. EncodeJpeg makes real JPEG
 * data in memory for the decoding test.
 */
#include "output/tnpdf.h"

#include "PdfTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <jpeglib.h>

using namespace pdf_test;
using namespace std::string_literals;

namespace {

// A picture that paints the left `painted` columns in one colour and leaves the rest clear.
class StripeGraphic final : public TPDFGraphic {
 public:
  StripeGraphic(bool vector, int width, int height, int painted)
      : vector_(vector), width_(width), height_(height), painted_(painted) {}
  bool IsVector() const override { return vector_; }
  // The size is filled in either way, but a vector picture returns false, so it offers no pixel
  // size to go by.
  bool PixelSize(int& width, int& height) const override {
    width = width_;
    height = height_;
    return !vector_;
  }
  void Render(Bitmap& target) const override {
    ++renders;
    for (int y = 0; y < target.Height(); ++y)
      for (int x = 0; x < painted_ && x < target.Width(); ++x)
        target.SetPixel(x, y, MakeColor(255, 0, 0));
  }
  // Lets the reuse tests count renderings; mutable because Render is const.
  mutable int renders = 0;

 private:
  bool vector_;
  int width_, height_, painted_;
};

std::string EncodeJpeg(int width, int height) {
  jpeg_compress_struct info;
  jpeg_error_mgr errors;
  // The error handler has to be in place before jpeg_create_compress, which may already report
  // through it.
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // libjpeg allocates the buffer, and buffer and size have their final values once
  // jpeg_finish_compress has run. jpeg_destroy_compress leaves the buffer alone, so it is freed by
  // hand after its bytes have been copied.
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = width;
  info.image_height = height;
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  // The defaults depend on in_color_space, so that is set first.
  jpeg_set_defaults(&info);
  jpeg_start_compress(&info, TRUE);
  std::vector<unsigned char> row(static_cast<std::size_t>(width) * 3, 0);
  for (int x = 0; x < width; ++x) row[x * 3 + 2] = 255;  // blue
  while (info.next_scanline < info.image_height) {
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  std::string data(reinterpret_cast<char*>(buffer), size);
  jpeg_destroy_compress(&info);
  std::free(buffer);
  return data;
}

class PdfImages : public ::testing::Test {
 protected:
  PdfImages() {
    // Naming the file after the running test keeps tests of this fixture from overwriting one
    // another's output.
    pdf.FileName = TempFile(::testing::UnitTest::GetInstance()->current_test_info()->name() +
                            std::string(".pdf"));
    // Uncompressed streams let the tests search for sample bytes and operators directly.
    pdf.Compress = false;
    // PDF measures y upwards, so a picture at y 20 and 40 high on this page has its lower edge at
    // 100 - 20 - 40 = 40.
    pdf.PageHeight = 100;
    pdf.BeginDoc();
  }
  std::string Finish() {
    pdf.EndDoc();
    std::string written = ReadFile(pdf.FileName);
    CheckXref(written);
    return written;
  }
  // Declared before pdf, which is built with its address, and therefore destroyed after it.
  FakeFontService fonts;
  TPrintPDF pdf{&fonts};
};

}  // namespace

TEST(PdfRaster, VectorPicturesAre300DpiWithinThePixelLimits) {
  // A point is 1/72 inch, so 72 points give 300 pixels. 1000 points would give 4167 a side; 2828
  // squared stays just below 8 million pixels. 10000 by 10 would give 41667 by 42 and is scaled
  // down to 5000 on the longer side in proportion. A tiny size still gets one pixel.
  struct Case {
    float width, height;
    int pixelWidth, pixelHeight;
  } cases[] = {{72, 72, 300, 300},
               {1000, 1000, 2828, 2828},
               {10000, 10, 5000, 5},
               {0.01f, 0.01f, 1, 1},
               {2000, 100, 5000, 250}};
  for (const auto& c : cases) {
    int w = 0, h = 0;
    VectorRasterSize(c.width, c.height, w, h);
    EXPECT_EQ(w, c.pixelWidth) << c.width << "x" << c.height;
    EXPECT_EQ(h, c.pixelHeight) << c.width << "x" << c.height;
  }
}

TEST_F(PdfImages, BitmapsAreRgbRowsFromTheTopAndReusedByName) {
  Bitmap bitmap(2, 2, PixelFormat::Argb32);
  // The alpha of 200 is dropped: this pixel is written as 01 02 03.
  bitmap.SetPixel(0, 0, MakeColor(1, 2, 3, 200));
  bitmap.SetPixel(1, 0, MakeColor(4, 5, 6));
  bitmap.SetPixel(0, 1, MakeColor(7, 8, 9));
  bitmap.SetPixel(1, 1, MakeColor(10, 11, 12));
  const Bitmap original = bitmap;
  pdf.DrawGraphic(bitmap, "photo.png", 10, 20, 30, 40);
  pdf.NewPage();
  pdf.DrawGraphic(bitmap, "photo.png", 0, 0, 300, 400);
  // This call does not go by the name photo.png, so the same pixels are stored again as Im2.
  pdf.DrawGraphic(bitmap, "", 0, 0, 1, 1);
  std::string written = Finish();
  EXPECT_EQ(bitmap, original);
  // Three placements but two images: photo.png is stored once and placed on both pages at
  // different sizes.
  EXPECT_EQ(Count(written, "/Subtype /Image"), 2u);
  // The image stream alone ends with a line break outside its length.
  EXPECT_NE(written.find("<< /Type /XObject\r\n/Subtype /Image\r\n/Width 2\r\n/Height 2\r\n"
                         "/Length 12\r\n/Name /Im1\r\n/BitsPerComponent 8\r\n"
                         "/ColorSpace /DeviceRGB\r\n>>\r\nstream\r\n"
                         "\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A\x0B\x0C\r\nendstream\r\n"),
            std::string::npos);
  EXPECT_NE(written.find("q\r\n30.0000 0 0 40.0000 10.0000 40.0000 cm\r\n/Im1 Do\r\nQ\r\n"),
            std::string::npos);
  EXPECT_EQ(Count(written, "/Im1 Do"), 2u);
  EXPECT_EQ(Count(written, "/Im2 Do"), 1u);
  EXPECT_NE(written.find("/XObject << \r\n/Im1 2 0 R\r\n/Im2 "), std::string::npos);
}

TEST_F(PdfImages, RecolouringWorksOnACopy) {
  Bitmap bitmap(1, 1, PixelFormat::Argb32);
  bitmap.SetPixel(0, 0, MakeColor(255, 0, 0));
  // Red becomes the first colour ($BBGGRR green).
  pdf.DrawGraphic(bitmap, "frame\\00FF00", 0, 0, 1, 1, true, 0x00FF00, 0xFFFFFF, 0x0000FF);
  std::string written = Finish();
  // The s suffix keeps the zero bytes; a plain literal would end at the first one and match the
  // start of any stream.
  EXPECT_NE(written.find("stream\r\n\x00\xFF\x00\r\nendstream"s), std::string::npos);
  EXPECT_EQ(bitmap.GetPixel(0, 0), MakeColor(255, 0, 0));
}

TEST_F(PdfImages, PicturesGetAOneBitMask) {
  // Mask rows start on a byte: four painted and four clear pixels make 00001111, or 0F, and the
  // clear ninth one makes 80 with zero padding. Two rows of two bytes give the length 4.
  StripeGraphic graphic(false, 9, 2, 4);
  pdf.DrawGraphic(graphic, "", 0, 0, 9, 2);
  std::string written = Finish();
  // Nine pixels a row are two bytes; painted pixels are 0 bits.
  EXPECT_NE(written.find("/Width 9\r\n/Height 2\r\n/Length 4\r\n/Name /Im1\r\n/ImageMask true\r\n"
                         "/BitsPerComponent 1\r\n>>\r\nstream\r\n\x0F\x80\x0F\x80\r\nendstream"),
            std::string::npos);
  // 9 by 2 pixels at 3 bytes each are 54. The mask took the name Im1 and object 2, and the picture
  // refers to it there.
  EXPECT_NE(written.find("/Length 54\r\n/Name /Im2\r\n/Mask 2 0 R\r\n/BitsPerComponent 8\r\n"),
            std::string::npos);
  EXPECT_NE(written.find("stream\r\n\xFF\x00\x00\xFF\x00\x00\xFF\x00\x00\xFF\x00\x00\x00\x00\x00"s),
            std::string::npos);
  EXPECT_EQ(Count(written, "/Im2 Do"), 1u);
  // The mask works through the picture's /Mask entry and is not painted itself.
  EXPECT_EQ(written.find("/Im1 Do"), std::string::npos);
}

TEST_F(PdfImages, NamedPicturesAreReusedOnlyWhenPlacedNoLarger) {
  // Both are vector pictures, so the raster depends on the placed size. Doubling frame.svg needs a
  // finer raster and a second rendering, while big.svg at 10 by 5 reuses what was made for 20 by
  // 20.
  StripeGraphic small(true, 0, 0, 1), large(true, 0, 0, 1);
  pdf.DrawGraphic(small, "frame.svg", 0, 0, 10, 10);
  pdf.DrawGraphic(small, "frame.svg", 0, 0, 20, 20);
  EXPECT_EQ(small.renders, 2);
  pdf.DrawGraphic(large, "big.svg", 0, 0, 20, 20);
  pdf.DrawGraphic(large, "big.svg", 0, 0, 10, 5);
  EXPECT_EQ(large.renders, 1);
  // One entry for each rendering: two of frame.svg and one of big.svg.
  EXPECT_EQ(pdf.Images().size(), 3u);
  Finish();
}

TEST_F(PdfImages, ColorMasksPaintOneColourThroughASoftMask) {
  // A sample of 0 paints fully and 255 not at all, so the soft mask holds the inverted sample
  // times the opacity: 255 * 0.5 is 127.5, written as 80 hex, and 0 * 0.5 stays 0.
  Bitmap mask(2, 1, PixelFormat::Indexed8);
  mask.SetPixel(0, 0, 0);
  mask.SetPixel(1, 0, 255);
  pdf.DrawColorMask(mask, "", 5, 5, 20, 10, 0x0000FF, 0.5);
  // An opacity out of range is clamped.
  pdf.DrawColorMask(mask, "", 5, 5, 20, 10, 0x0000FF, 1.7);
  std::string written = Finish();
  EXPECT_NE(written.find("/Name /Im1\r\n/BitsPerComponent 8\r\n/ColorSpace /DeviceGray\r\n>>\r\n"
                         "stream\r\n\x80\x00\r\nendstream"s),
            std::string::npos);
  // 1.7 counts as 1, so the sample 0 becomes FF.
  EXPECT_NE(written.find("stream\r\n\xFF\x00\r\nendstream"s), std::string::npos);
  // The colour takes a single pixel of 3 bytes; the shape comes from the soft mask stretched over
  // the same area.
  EXPECT_NE(written.find("/Width 1\r\n/Height 1\r\n/Length 3\r\n/Name /Im2\r\n/SMask 2 0 R\r\n"),
            std::string::npos);
  EXPECT_NE(written.find("q\r\n20.0000 0 0 10.0000 5.0000 85.0000 cm\r\n/Im2 Do\r\nQ\r\n"),
            std::string::npos);
  // A call adds a mask and a colour image, so the second call's image is Im4.
  EXPECT_NE(written.find("/Im4 Do"), std::string::npos);
}

TEST_F(PdfImages, LargeImagesPackedBesideThePagesAreWhereTheXrefSaysWithTheirSamples) {
  // Set after BeginDoc, yet it covers the first page too: its operators are found below only after
  // inflating.
  pdf.Compress = true;
  StripeGraphic picture(false, 400, 200, 100), small(false, 4, 2, 1);
  Bitmap shadow(300, 300, PixelFormat::Indexed8);
  shadow.Fill(0);
  pdf.DrawGraphic(picture, "stripe", 0, 0, 40, 20);
  pdf.DrawColorMask(shadow, "shadow", 5, 5, 30, 30, 0x0000FF, 0.5);
  pdf.NewPage();
  pdf.DrawGraphic(picture, "stripe", 0, 0, 40, 20);
  pdf.DrawGraphic(small, "", 0, 0, 4, 2);
  // Places the image stored under this name on the first page, without its pixels being handed
  // over again.
  EXPECT_TRUE(pdf.PlaceNamedImage("shadow", 0, 0, 30, 30));
  const std::string written = Finish();  // every object lies where the table says
  EXPECT_EQ(picture.renders, 1);
  std::string rgb, mask;
  // A mask row is 400 bits, or 50 bytes: 100 painted pixels fill 12 zero bytes and half of the
  // next, 0F, and 37 bytes of FF follow.
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 400; ++x) rgb += x < 100 ? "\xFF\x00\x00"s : "\x00\x00\x00"s;
    mask += std::string(12, '\x00') + "\x0F" + std::string(37, '\xFF');
  }
  const std::string grey(300 * 300, '\x80');
  int found = 0;
  std::string pages;
  for (int n = 0;; ++n) {
    std::string data = StreamData(written, n);
    if (data.empty()) break;
    if (data.ends_with("\r\n")) data.resize(data.size() - 2);  // an image stream's own line break
    const std::string samples = Inflate(data);
    // With the weights 1, 2 and 4, one match of each kind adds up to 7.
    found += (samples == rgb) + 2 * (samples == mask) + 4 * (samples == grey);
    if (samples.find(" Do\r\n") != std::string::npos) pages += samples;
  }
  EXPECT_EQ(found, 7);
  // The picture and the shadow's coloured image, each placed on both pages.
  EXPECT_EQ(Count(pages, "/Im2 Do"), 2u);
  EXPECT_EQ(Count(pages, "/Im4 Do"), 2u);
}

TEST_F(PdfImages, JpegPicturesAreDecodedAndBrokenOnesRaise) {
  TPDFJpegGraphic jpeg(EncodeJpeg(16, 8));
  int w = 0, h = 0;
  EXPECT_TRUE(jpeg.PixelSize(w, h));
  EXPECT_EQ(w, 16);
  EXPECT_EQ(h, 8);
  Bitmap decoded = jpeg.Decode();
  // JPEG is lossy, so the blue is checked within bounds and not exactly.
  EXPECT_GT(ColorBlue(decoded.GetPixel(3, 3)), 240);
  EXPECT_LT(ColorRed(decoded.GetPixel(3, 3)), 15);
  pdf.DrawGraphic(jpeg, "photo.jpg", 0, 0, 16, 8);
  EXPECT_EQ(pdf.Images().size(), 1u);

  // Begins with the JPEG marker FF D8, but no picture follows.
  TPDFJpegGraphic broken("\xFF\xD8 not really a picture");
  EXPECT_FALSE(broken.PixelSize(w, h));
  EXPECT_THROW(pdf.DrawGraphic(broken, "broken.jpg", 0, 0, 16, 8), EPDFError);
  // The document can still be finished after the refused picture, and its table has to be right.
  Finish();
}
