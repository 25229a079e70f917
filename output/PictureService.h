#pragma once
// Pictures as the chart engine holds them, and the service that reads picture files.
//
// A picture is either a bitmap (JPEG, PNG, BMP, GIF, PICT and whatever else the readers know)
// or a vector picture: SVG data, which is what the built-in frame pictures are and what
// metafiles (WMF, EMF) are converted to. Pictures are immutable once made, so copies share
// their data.
//
// The service is an interface because reading and rasterising need Qt and the converters;
// output/qt/ holds the real one, tests use TRecordingPictureService.
#include "output/Bitmap.h"

#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// A picture that cannot be read or rasterised; the message is the reader's.
class EPictureError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TPicture {
 public:
  enum class Kind { None, Bitmap, Vector };

  TPicture() = default;
  static TPicture FromBitmap(Bitmap bitmap);
  static TPicture FromSvg(std::string svg);

  Kind GetKind() const { return kind_; }
  bool IsEmpty() const { return kind_ == Kind::None; }
  bool IsBitmap() const { return kind_ == Kind::Bitmap; }
  bool IsVector() const { return kind_ == Kind::Vector; }
  // Only for IsBitmap() and IsVector() respectively.
  const Bitmap& GetBitmap() const { return *bitmap_; }
  std::string_view Svg() const { return svg_ ? std::string_view(*svg_) : std::string_view(); }
  // True when both pictures share their data (a copy of the same picture).
  bool SharesDataWith(const TPicture& other) const;

 private:
  Kind kind_ = Kind::None;
  std::shared_ptr<const Bitmap> bitmap_;
  std::shared_ptr<const std::string> svg_;
};

class IPictureService {
 public:
  virtual ~IPictureService() = default;
  // Reads a picture file: pictures of raster formats into a bitmap, SVG files and metafiles
  // (converted to SVG) into a vector picture. EPictureError with the reader's message when
  // the file cannot be read, is damaged or has a format no reader knows.
  virtual TPicture ReadPicture(const std::filesystem::path& file) = 0;
  // Draws SVG data stretched to a bitmap of the given pixel size (Argb32, clear where the
  // picture draws nothing). EPictureError for data that does not parse or a size below 1.
  virtual Bitmap RasterizeSvg(std::string_view svg, int width, int height) = 0;
};

// A picture service for tests: answers the pictures it was given by file name (compared
// as the paths are given), fails with "unknown picture" for every other file, and records
// every file it was asked to read and every rasterising.
class TRecordingPictureService final : public IPictureService {
 public:
  TPicture ReadPicture(const std::filesystem::path& file) override;
  Bitmap RasterizeSvg(std::string_view svg, int width, int height) override;

  // The answer for a file: a picture, or a failure with the message.
  void Answer(const std::filesystem::path& file, TPicture picture);
  void Fail(const std::filesystem::path& file, std::string message);

  std::vector<std::filesystem::path> opened;
  std::vector<std::pair<int, int>> rasterised;

 private:
  std::map<std::filesystem::path, std::pair<TPicture, std::string>> answers_;
};
