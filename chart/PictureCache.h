#pragma once
// The picture cache of the layouts: the pictures loaded from files, by name, so that a chart
// with many frames naming one file reads it once. At most 31 entries are kept, the oldest
// going first; names compare without regard to case. Names beginning with "*" are the
// built-in frame pictures: they are never stored but answered from the frame-picture list.
#include "model/AnsiString.h"
#include "output/PictureService.h"

#include <optional>
#include <utility>
#include <vector>

class IFramePictureList;

class TPictureCache {
 public:
  static constexpr std::size_t MaxEntries = 31;

  // `framePictures` says which built-in pictures the program has; none: the shell's list.
  explicit TPictureCache(const IFramePictureList* framePictures = nullptr) : framePictures_(framePictures) {}

  void ClearPictureCache() { entries_.clear(); }
  // True for every "*" name, else whether the name is cached.
  bool IsPictureCached(AnsiView name) const;
  // Nothing for "*" names and empty pictures. A name already cached moves to the end and keeps
  // its picture; a new one is added at the end after the oldest entry went, when the cache
  // already held more than 30.
  void CachePicture(AnsiView name, const TPicture& picture);
  // A copy of the cached picture, or of the built-in frame picture for "*name"; nullopt when
  // the name is neither cached nor a built-in picture the frame-picture list holds.
  std::optional<TPicture> GetCachedPicture(AnsiView name) const;

  // Names in the order of the cache, oldest first.
  std::vector<AnsiString> Names() const;
  std::size_t Count() const { return entries_.size(); }

 private:
  const IFramePictureList& FramePictures() const;
  std::size_t IndexOf(AnsiView name) const;

  const IFramePictureList* framePictures_;
  std::vector<std::pair<AnsiString, TPicture>> entries_;
};
