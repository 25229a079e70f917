#include "output/qt/QtPictureService.h"

#include "model/TextRoutines.h"
#include "output/FontFuncs.h"
#include "output/qt/BitmapQImage.h"
#include "output/qt/MetafileToSvg.h"
#include "output/qt/PICTformat.h"
#include "output/qt/TargaFormat.h"

#include <QByteArray>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>

namespace {

std::string Extension(const std::filesystem::path& file) { return UpperCaseText(file.extension().string()); }

std::string ReadBytes(const std::filesystem::path& file) {
  std::optional<std::string> data = ReadWholeFile(file, QtPictureService::MaxFileBytes);
  if (!data) throw EPictureError("the file cannot be read");
  return std::move(*data);
}

bool IsValidSvg(std::string_view svg) {
  QSvgRenderer renderer(QByteArray(svg.data(), static_cast<qsizetype>(svg.size())));
  return renderer.isValid();
}

}  // namespace

QtPictureService::QtPictureService() { RegisterPICTFormat(); }

TPicture QtPictureService::ReadPicture(const std::filesystem::path& file) {
  const std::string extension = Extension(file);
  if (extension == ".WMF" || extension == ".EMF" || extension == ".SVG") {
    const std::string data = ReadBytes(file);
    std::string svg = extension == ".WMF" ? ConvertWmfToSvg(data) : extension == ".EMF" ? ConvertEmfToSvg(data) : data;
    if (!IsValidSvg(svg)) throw EPictureError("the picture is no readable SVG");
    return TPicture::FromSvg(std::move(svg));
  }
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(file, error);
  if (error) throw EPictureError("the file cannot be read");
  if (size > MaxFileBytes) throw EPictureError("the file is too large");
  QImageReader reader(QFile::decodeName(file.c_str()));
  reader.setDecideFormatFromContent(true);
  PreferOwnPictureReader(reader);
  QImage image = reader.read();
  if (image.isNull()) throw EPictureError(PictureReadError(reader).toStdString());
  return TPicture::FromBitmap(QImageToBitmap(image));
}

Bitmap QtPictureService::RasterizeSvg(std::string_view svg, int width, int height) {
  if (width < 1 || height < 1) throw EPictureError("no pixels to draw into");
  if (static_cast<std::int64_t>(width) * height > MaxPixels) throw EPictureError("the picture is too large");
  QSvgRenderer renderer(QByteArray(svg.data(), static_cast<qsizetype>(svg.size())));
  if (!renderer.isValid()) throw EPictureError("the picture is no readable SVG");
  renderer.setAspectRatioMode(Qt::IgnoreAspectRatio);
  QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  {
    QPainter painter(&image);
    renderer.render(&painter, QRectF(0, 0, width, height));
  }
  return QImageToBitmap(image.convertToFormat(QImage::Format_ARGB32));
}
