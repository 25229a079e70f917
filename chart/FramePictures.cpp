#include "chart/FramePictures.h"

#include "model/TextRoutines.h"

std::optional<std::string_view> BuiltInFramePictureSvg(AnsiView name) {
  const AnsiString wanted = UpperCaseText(name);
  for (const TFramePictureData& picture : BuiltInFramePictureData())
    if (UpperCaseText(picture.name) == wanted) return picture.svg;
  return std::nullopt;
}

const TFrameSlices* BuiltInFrameSlices(AnsiView name) {
  // The rounded frames: the band and the inner field's corners lie within 72 units of the
  // edge. The pinned notes: the edge and the pin within 30 units, the folded corner within 34;
  // the pin keeps its shape in a fixed column of its own.
  static const TFrameSlices rounded{{0, 72, 328, 400}, {0, 72, 128, 200}, 72};
  static const TFrameSlices pinned{{0, 30, 185, 215, 366, 400}, {0, 30, 166, 200}, 34};
  const AnsiString wanted = UpperCaseText(name);
  if (wanted == "FRAME05" || wanted == "CFRAME05") return &rounded;
  if (wanted == "FRAME07" || wanted == "CFRAME07") return &pinned;
  return nullptr;
}
