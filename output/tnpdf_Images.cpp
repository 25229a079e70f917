// The PDF writer's image XObjects and their placing on the page.
#include "output/tnpdf.h"

#include <charconv>

namespace {

AnsiString Decimal(std::int64_t value) {
  char buffer[24];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return AnsiString(buffer, result.ptr);
}

void AddLine(std::string& buffer, AnsiView text) {
  buffer.append(text);
  buffer.append("\r\n");
}

}  // namespace

std::uint32_t TPrintPDF::WriteImageXObject(const TPDFImageData& image, int kind,
                                           std::uint32_t maskObject,
                                           std::uint32_t softMaskObject) {
  const int number = ++imageCount_;
  std::string data = StreamData(image.Bytes);
  std::string buffer = BeginObject(2);
  AddLine(buffer, "<< /Type /XObject");
  AddLine(buffer, "/Subtype /Image");
  AddLine(buffer, "/Width " + Decimal(image.Width));
  AddLine(buffer, "/Height " + Decimal(image.Height));
  AddLine(buffer, "/Length " + Decimal(static_cast<std::int64_t>(data.size())));
  AddLine(buffer, "/Name /Im" + Decimal(number));
  if (kind == 1) AddLine(buffer, "/ImageMask true");
  if (maskObject > 0) AddLine(buffer, "/Mask " + Decimal(maskObject) + " 0 R");
  if (softMaskObject > 0) AddLine(buffer, "/SMask " + Decimal(softMaskObject) + " 0 R");
  switch (image.PixelFormat) {
    case TPDFImageData::Format::Rgb8:
      AddLine(buffer, "/BitsPerComponent 8");
      AddLine(buffer, "/ColorSpace /DeviceRGB");
      break;
    case TPDFImageData::Format::Gray1:
      AddLine(buffer, "/BitsPerComponent 1");
      if (kind != 1) AddLine(buffer, "/ColorSpace /DeviceGray");
      break;
    case TPDFImageData::Format::Gray8:
      AddLine(buffer, "/BitsPerComponent 8");
      AddLine(buffer, "/ColorSpace /DeviceGray");
      break;
  }
  if (Compress) AddLine(buffer, "/Filter [/FlateDecode]");
  AddLine(buffer, ">>");
  AddLine(buffer, "stream");
  buffer.append(data);
  // This stream alone has a line break before "endstream", outside its length.
  AddLine(buffer, "");
  AddLine(buffer, "endstream");
  EndObject(buffer, 2);
  return objectCount_;
}

void TPrintPDF::PlaceImage(int imageNumber, float x, float y, float width, float height) {
  Line("q");
  Line(FormatPDFNumber(width) + " 0 0 " + FormatPDFNumber(height) + " " + FormatPDFNumber(x) +
       " " + FormatPDFNumber(PageHeight - static_cast<double>(y) - height) + " cm");
  Line("/Im" + Decimal(imageNumber) + " Do");
  Line("Q");
}

const TPDFImage* TPrintPDF::FindImage(AnsiView name, bool sizeMatters, float width,
                                      float height) const {
  if (name.empty()) return nullptr;
  const TPDFImage* found = nullptr;
  for (const auto& image : images_)
    if (image.Name == name && (!sizeMatters || (image.Width >= width && image.Height >= height)))
      found = &image;
  return found;
}
