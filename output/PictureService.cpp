/*
 * Builds pictures on shared immutable data and plays back prepared answers in place of real file
 * reading. Answer and Fail keep one entry per path, the later call replacing the earlier, and
 * ReadPicture logs the request, then returns or throws what is stored.
 */
#include "output/PictureService.h"

TPicture TPicture::FromBitmap(Bitmap bitmap) {
  TPicture picture;
  picture.kind_ = Kind::Bitmap;
  picture.bitmap_ = std::make_shared<const Bitmap>(std::move(bitmap));
  return picture;
}

TPicture TPicture::FromSvg(std::string svg) {
  TPicture picture;
  picture.kind_ = Kind::Vector;
  picture.svg_ = std::make_shared<const std::string>(std::move(svg));
  return picture;
}

// Compares pointers, not contents: two pictures made from equal SVG text do not share, two empty
// ones do.
bool TPicture::SharesDataWith(const TPicture& other) const {
  if (kind_ != other.kind_) return false;
  switch (kind_) {
    case Kind::Bitmap: return bitmap_ == other.bitmap_;
    case Kind::Vector: return svg_ == other.svg_;
    case Kind::None: return true;
  }
  return false;
}

TPicture TRecordingPictureService::ReadPicture(const std::filesystem::path& file) {
  opened.push_back(file);
  auto found = answers_.find(file);
  if (found == answers_.end()) throw EPictureError("unknown picture");
  if (!found->second.second.empty()) throw EPictureError(found->second.second);
  return found->second.first;
}

Bitmap TRecordingPictureService::RasterizeSvg(std::string_view svg, int width, int height) {
  // Logged before the check, so refused sizes are recorded too.
  rasterised.emplace_back(width, height);
  if (svg.empty() || width < 1 || height < 1) throw EPictureError("nothing to rasterise");
  Bitmap bitmap(width, height, PixelFormat::Argb32);
  bitmap.Fill(MakeColor(255, 0, 0));
  return bitmap;
}

void TRecordingPictureService::Answer(const std::filesystem::path& file, TPicture picture) {
  answers_[file] = {std::move(picture), std::string()};
}

void TRecordingPictureService::Fail(const std::filesystem::path& file, std::string message) {
  // An empty text marks success in answers_, so a failure without one would be returned as an
  // empty picture.
  if (message.empty()) message = "failed";
  answers_[file] = {TPicture(), std::move(message)};
}
