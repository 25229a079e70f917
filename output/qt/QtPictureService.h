#pragma once
// The picture service of the program: raster pictures through QImageReader (the formats of
// Qt and its image-format plug-ins, and PICT), SVG files as vector pictures, WMF and EMF
// converted to SVG; vector pictures rasterised with QSvgRenderer.
#include "output/PictureService.h"

class QtPictureService final : public IPictureService {
 public:
  // Larger files are refused.
  static constexpr std::uintmax_t MaxFileBytes = 256u << 20;
  // Largest bitmap RasterizeSvg makes.
  static constexpr std::int64_t MaxPixels = 100'000'000;

  QtPictureService();
  TPicture ReadPicture(const std::filesystem::path& file) override;
  Bitmap RasterizeSvg(std::string_view svg, int width, int height) override;
};
