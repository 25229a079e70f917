/*
 * Turns picture files into TPicture values and SVG text into bitmaps, and throws EPictureError
 * where either cannot be done. WMF, EMF and SVG files end as SVG text that QSvgRenderer has
 * accepted; other files are decoded by QImageReader. The diagnosis goes from cheap checks on the
 * file to a full trial read, and the first check that fails names the problem. It sets up its
 * reader just as the reading code does, so both settle on the same format.
 */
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

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// The result keeps its dot and is upper case, so "a.wmf" gives ".WMF". A file without an extension
// gives an empty text and is taken for a raster picture.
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

namespace {

// Whether the file's last bytes end the picture, for the formats whose end is marked: JPEG
// (the end-of-image marker), PNG (the IEND chunk) and GIF (the trailer byte). Other formats
// count as ended.
bool EndsItsPicture(const std::filesystem::path& file, const QByteArray& format) {
  // A file that cannot be opened or searched here counts as ended, which leaves the verdict to the
  // trial read that follows in DiagnosePictureFile.
  QFile in(QFile::decodeName(file.c_str()));
  if (!in.open(QIODevice::ReadOnly)) return true;
  const qint64 size = in.size();
  const qint64 tail = std::min<qint64>(size, 4096);
  if (!in.seek(size - tail)) return true;
  QByteArray last = in.read(tail);
  // Bytes of zero or blanks that a copy appended are no part of the picture.
  while (!last.isEmpty() && (last.back() == '\0' || last.back() == '\n' || last.back() == '\r')) last.chop(1);
  // JPEG and GIF must end on their marker once the padding is gone. In a PNG a checksum follows
  // the letters IEND, so they are looked for anywhere in the tail.
  if (format == "jpeg" || format == "jpg") return last.endsWith("\xFF\xD9");
  if (format == "png") return last.contains("IEND");
  if (format == "gif") return last.endsWith(";");
  return true;
}

}  // namespace

TPictureFileProblem DiagnosePictureFile(const std::filesystem::path& file) {
  TPictureFileProblem problem;
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(file, error);
  if (error || !std::filesystem::exists(status)) {
    problem.kind = TPictureFileProblem::Unreadable;
    return problem;
  }
  if (!std::filesystem::is_regular_file(status)) {
    problem.kind = std::filesystem::is_directory(status) ? TPictureFileProblem::Unreadable : TPictureFileProblem::NotRegularFile;
    return problem;
  }
  // From here on the size is in the answer whatever the verdict, so a message can name it.
  problem.bytes = std::filesystem::file_size(file, error);
  if (error) {
    problem.kind = TPictureFileProblem::Unreadable;
    return problem;
  }
  if (problem.bytes > QtPictureService::MaxFileBytes) {
    problem.kind = TPictureFileProblem::TooLarge;
    return problem;
  }
  const std::string extension = Extension(file);
  if (extension == ".WMF" || extension == ".EMF" || extension == ".SVG") return problem;
  // Opening the file first tells a missing permission from an unknown format: canRead would answer
  // false to both.
  QFile probe(QFile::decodeName(file.c_str()));
  if (!probe.open(QIODevice::ReadOnly)) {
    problem.kind = TPictureFileProblem::Unreadable;
    return problem;
  }
  probe.close();
  QImageReader reader(QFile::decodeName(file.c_str()));
  reader.setDecideFormatFromContent(true);
  PreferOwnPictureReader(reader);
  if (!reader.canRead()) {
    problem.kind = TPictureFileProblem::UnknownFormat;
    return problem;
  }
  const QByteArray format = reader.format().toLower();
  // The size comes from the picture's header, without decoding. Where the format does not tell it,
  // width and height stay 0 and the pixel limit is not tested here.
  const QSize own = reader.size();
  if (own.isValid()) {
    problem.width = own.width();
    problem.height = own.height();
    if (static_cast<std::int64_t>(own.width()) * own.height() > QtPictureService::MaxPixels) {
      problem.kind = TPictureFileProblem::TooManyPixels;
      return problem;
    }
  }
  // This comes before the trial read because a decoder may accept a cut file and fill in the rest,
  // or fail and make it look Damaged.
  if (!EndsItsPicture(file, format)) {
    problem.kind = TPictureFileProblem::Incomplete;
    return problem;
  }
  try {
    // The picture is decoded in full and dropped; only whether it throws matters.
    QtPictureService().ReadPicture(file);
  } catch (const EPictureError&) {
    problem.kind = TPictureFileProblem::Damaged;
  }
  return problem;
}

QtPictureService::QtPictureService() { RegisterPICTFormat(); }

TPicture QtPictureService::ReadPicture(const std::filesystem::path& file) {
  const std::string extension = Extension(file);
  if (extension == ".WMF" || extension == ".EMF" || extension == ".SVG") {
    const std::string data = ReadBytes(file);
    // An SVG file is passed on as it stands; converted metafiles go through the same validity
    // check.
    std::string svg = extension == ".WMF" ? ConvertWmfToSvg(data) : extension == ".EMF" ? ConvertEmfToSvg(data) : data;
    if (!IsValidSvg(svg)) throw EPictureError("the picture is no readable SVG");
    return TPicture::FromSvg(std::move(svg));
  }
  std::error_code error;
  // A pipe or a device is not read: it may never end.
  if (!std::filesystem::is_regular_file(file, error)) throw EPictureError("the file is not a regular file");
  const std::uintmax_t size = std::filesystem::file_size(file, error);
  if (error) throw EPictureError("the file cannot be read");
  if (size > MaxFileBytes) throw EPictureError("the file is too large (" + std::to_string(size) + " bytes)");
  QImageReader reader(QFile::decodeName(file.c_str()));
  reader.setDecideFormatFromContent(true);
  PreferOwnPictureReader(reader);
  // A photo of many megapixels is decoded at the size that is drawn of it: JPEG decodes at a
  // fraction of its size, other formats are scaled after decoding.
  const QSize own = reader.size();
  if (own.isValid() && !own.isEmpty()) {
    // Widened before multiplying: 50,000 x 50,000 is 2.5 billion, more than an int holds.
    const std::int64_t pixels = static_cast<std::int64_t>(own.width()) * own.height();
    if (pixels > MaxPixels)
      throw EPictureError("the picture is too large to decode (" + std::to_string(own.width()) + " x " +
                          std::to_string(own.height()) + " pixels)");
    if (pixels > MaxDecodedPixels) {
      // The root spreads the reduction over both sides: 8,000 x 8,000 is 64 million pixels, so the
      // scale is sqrt(16/64) = 0.5 and 4,000 x 4,000 are decoded. The lower bound of 1 keeps a
      // very thin picture from losing a side.
      const double scale = std::sqrt(static_cast<double>(MaxDecodedPixels) / static_cast<double>(pixels));
      reader.setScaledSize(QSize(std::max(1, static_cast<int>(own.width() * scale)),
                                 std::max(1, static_cast<int>(own.height() * scale))));
    }
  }
  QImage image = reader.read();
  if (image.isNull()) throw EPictureError(PictureReadError(reader).toStdString());
  return TPicture::FromBitmap(QImageToBitmap(image));
}

Bitmap QtPictureService::RasterizeSvg(std::string_view svg, int width, int height) {
  // Both limits are tested before the image is allocated.
  if (width < 1 || height < 1) throw EPictureError("no pixels to draw into");
  if (static_cast<std::int64_t>(width) * height > MaxPixels) throw EPictureError("the picture is too large");
  QSvgRenderer renderer(QByteArray(svg.data(), static_cast<qsizetype>(svg.size())));
  if (!renderer.isValid()) throw EPictureError("the picture is no readable SVG");
  // The drawing fills the whole target, stretched if its proportions differ.
  renderer.setAspectRatioMode(Qt::IgnoreAspectRatio);
  QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
  // A new QImage holds undefined pixels, and what the SVG leaves bare must stay transparent.
  image.fill(Qt::transparent);
  {
    // The inner block ends the painter before the image is converted.
    QPainter painter(&image);
    renderer.render(&painter, QRectF(0, 0, width, height));
  }
  return QImageToBitmap(image.convertToFormat(QImage::Format_ARGB32));
}
