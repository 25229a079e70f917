#pragma once
// The picture service of the program: raster pictures through QImageReader (the formats of
// Qt and its image-format plug-ins, and PICT), SVG files as vector pictures, WMF and EMF
// converted to SVG; vector pictures rasterised with QSvgRenderer.
#include "output/PictureService.h"

#include <cstdint>
#include <filesystem>

// Why a picture file gives no picture, for a message that names the real reason.
struct TPictureFileProblem {
  enum Kind {
    None,            // it reads
    NotRegularFile,  // a pipe, a device or a folder
    Unreadable,      // no permission, or reading fails
    TooLarge,        // more bytes than are read (`bytes`)
    TooManyPixels,   // more pixels than are decoded (`width` x `height`)
    Incomplete,      // the file ends before the picture does (a cut download or copy)
    UnknownFormat,   // no reader knows its format
    Damaged,         // the reader knows the format and fails in the data
  };
  Kind kind = None;
  std::uintmax_t bytes = 0;
  int width = 0;
  int height = 0;
};

// Looks at a raster picture file that gave no picture (WMF, EMF and SVG files are not looked
// at and answer None when they are regular files of a readable size).
TPictureFileProblem DiagnosePictureFile(const std::filesystem::path& file);

class QtPictureService final : public IPictureService {
 public:
  // Larger files are refused.
  static constexpr std::uintmax_t MaxFileBytes = 256u << 20;
  // Largest bitmap RasterizeSvg makes, and the most pixels a raster picture may have.
  static constexpr std::int64_t MaxPixels = 100'000'000;
  // A raster picture of more pixels is decoded at a size of about this many (its aspect
  // kept): more than a chart box or a screen shows of it.
  static constexpr std::int64_t MaxDecodedPixels = 16'000'000;

  QtPictureService();
  TPicture ReadPicture(const std::filesystem::path& file) override;
  Bitmap RasterizeSvg(std::string_view svg, int width, int height) override;
};
