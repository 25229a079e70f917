/*
 * Keeps loaded pictures in a small vector whose order is the order of use by CachePicture, the
 * front being dropped first. IndexOf does the name lookup for the other methods, while names with
 * a star bypass the vector and are answered from the frame pictures.
 */
#include "chart/PictureCache.h"

#include "chart/FramePictures.h"
#include "model/ShellServices.h"
#include "model/TextRoutines.h"

namespace {
bool IsBuiltInName(AnsiView name) { return !name.empty() && name[0] == '*'; }
}  // namespace

// The shell is asked on each call instead of being remembered, so a change of the current shell
// takes effect at once.
const IFramePictureList& TPictureCache::FramePictures() const {
  return framePictures_ ? *framePictures_ : CurrentShell().FramePictures();
}

std::size_t TPictureCache::IndexOf(AnsiView name) const {
  const AnsiString wanted = UpperCaseText(name);
  for (std::size_t i = 0; i < entries_.size(); ++i)
    if (UpperCaseText(entries_[i].first) == wanted) return i;
  // The entry count stands for "not found"; callers must compare before indexing.
  return entries_.size();
}

bool TPictureCache::IsPictureCached(AnsiView name) const {
  return IsBuiltInName(name) || IndexOf(name) < entries_.size();
}

void TPictureCache::CachePicture(AnsiView name, const TPicture& picture) {
  if (IsBuiltInName(name) || name.empty()) return;
  if (entries_.size() > MaxEntries - 1) entries_.erase(entries_.begin());
  // The lookup must follow the eviction, because erasing the front moves the other entries down by
  // one.
  std::size_t at = IndexOf(name);
  if (at < entries_.size()) {
    auto entry = std::move(entries_[at]);
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(at));
    entries_.push_back(std::move(entry));
    return;
  }
  if (picture.IsEmpty()) return;
  entries_.emplace_back(AnsiString(name), picture);
}

std::optional<TPicture> TPictureCache::GetCachedPicture(AnsiView name) const {
  if (IsBuiltInName(name)) {
    const AnsiView bare = name.substr(1);
    if (!FramePictures().Contains(bare)) return std::nullopt;
    std::optional<std::string_view> svg = BuiltInFramePictureSvg(bare);
    if (!svg) return std::nullopt;
    // The picture is built anew from its SVG text on each call.
    return TPicture::FromSvg(std::string(*svg));
  }
  std::size_t at = IndexOf(name);
  if (at == entries_.size()) return std::nullopt;
  return entries_[at].second;
}

std::vector<AnsiString> TPictureCache::Names() const {
  std::vector<AnsiString> names;
  for (const auto& entry : entries_) names.push_back(entry.first);
  return names;
}
