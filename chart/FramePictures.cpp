#include "chart/FramePictures.h"

#include "model/TextRoutines.h"

std::optional<std::string_view> BuiltInFramePictureSvg(AnsiView name) {
  const AnsiString wanted = UpperCaseText(name);
  for (const TFramePictureData& picture : BuiltInFramePictureData())
    if (UpperCaseText(picture.name) == wanted) return picture.svg;
  return std::nullopt;
}
