/*
 * Each appearance command writes one choice into every frame of the list it is given, by assigning
 * the frame's fields directly. The frames are borrowed and dereferenced untested, so the list may
 * be empty but must hold no null pointer. No command asks for a redraw or records a modification;
 * that stays with the caller. The remaining functions compute the texts and tags that identify the
 * items of the decorative and shadow grids.
 */
#include "chartwindow/Graph_FramesRules.h"

#include <cctype>
#include <charconv>

void SetFramesTransparent(const TFrameList& frames) {
  for (TRenderFrame* frame : frames) {
    frame->fill = false;
    frame->gradient = false;
    frame->hasPicture = false;
  }
}

void SetFramesSolid(const TFrameList& frames) {
  for (TRenderFrame* frame : frames) {
    frame->fill = true;
    frame->gradient = false;
    frame->hasPicture = false;
  }
}

void SetFramesGradient(const TFrameList& frames) {
  for (TRenderFrame* frame : frames) {
    frame->fill = true;
    frame->gradient = true;
    frame->hasPicture = false;
  }
}

void SetFramesOwnPicture(const TFrameList& frames, AnsiView fileName) {
  for (TRenderFrame* frame : frames) {
    frame->line = false;
    frame->fill = true;
    frame->gradient = false;
    frame->hasPicture = true;
    frame->shading = false;
    frame->SetPictureFileName(fileName);
  }
}

void SetFramesFillColor(const TFrameList& frames, TLayoutColor color) {
  for (TRenderFrame* frame : frames) {
    frame->fillColor = color;
    frame->fill = true;
    frame->gradient = false;
  }
}

// Only the fill flag is cleared: the colours and the gradient flag keep their values.
void SetFramesNoFill(const TFrameList& frames) {
  for (TRenderFrame* frame : frames) frame->fill = false;
}

// The first gradient colour shares its field with the solid fill, so setting either one replaces
// the other; gradientColor belongs to the gradient alone.
void SetFramesGradientColor1(const TFrameList& frames, TLayoutColor color) {
  for (TRenderFrame* frame : frames) {
    frame->fillColor = color;
    frame->fill = true;
    frame->gradient = true;
  }
}

void SetFramesGradientColor2(const TFrameList& frames, TLayoutColor color) {
  for (TRenderFrame* frame : frames) {
    frame->gradientColor = color;
    frame->fill = true;
    frame->gradient = true;
  }
}

void SetFramesGradientAngle(const TFrameList& frames, int angle) {
  for (TRenderFrame* frame : frames) frame->gradientAngle = angle;
}

void SetFramesLineColor(const TFrameList& frames, TLayoutColor color) {
  for (TRenderFrame* frame : frames) frame->lineColor = color;
}

void SetFramesNoLine(const TFrameList& frames) {
  for (TRenderFrame* frame : frames) frame->line = false;
}

void SetFramesNoShadow(const TFrameList& frames) {
  for (TRenderFrame* frame : frames) frame->shadow = false;
}

void SetFramesShadowColor(const TFrameList& frames, TLayoutColor color) {
  for (TRenderFrame* frame : frames) frame->shadowColor = color;
}

void SetFramesIndent(const TFrameList& frames, AnsiView answer) {
  std::size_t begin = 0, end = answer.size();
  while (begin < end && std::isspace(static_cast<unsigned char>(answer[begin]))) ++begin;
  while (end > begin && std::isspace(static_cast<unsigned char>(answer[end - 1]))) --end;
  int value = 0;
  const auto [ptr, error] = std::from_chars(answer.data() + begin, answer.data() + end, value);
  // The whole trimmed answer must be a number: " 12 " gives 12 and "-3" gives -3, but "12 mm"
  // stops at the space and gives 0, as do a blank answer and one too large for an int.
  if (begin == end || error != std::errc() || ptr != answer.data() + end) value = 0;
  for (TRenderFrame* frame : frames) frame->indent = value;
}

const std::array<const char*, DecorativeColumns>& DecorativeColumnColors() {
  static const std::array<const char*, DecorativeColumns> colors = {"3a618a", "618ec0", "c46762", "a3bf6a",
                                                                    "8a74a8", "5eb2c9", "f2a059"};
  return colors;
}

AnsiString DecorativeItemText(int column, int row) {
  // Column 2 and row 3 give "CFRAME03-c46762". A column outside 0 to 6 makes at() throw, while the
  // row goes in unchecked.
  return "CFRAME0" + std::to_string(row) + "-" + DecorativeColumnColors().at(static_cast<std::size_t>(column));
}

std::array<std::array<int, 3>, 3> ShadowGridTags(bool soft) {
  const int base = soft ? -1 : -11;
  // Row 0 (y = -1 mm) holds the highest places: -17, -18, -19 for the hard grid.
  std::array<std::array<int, 3>, 3> tags{};
  // Tags fall along a row and rise from one row to the next: the soft grid starts at -1 - 6 = -7
  // in row 0 and at -1 in row 2.
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 3; ++column) tags[row][column] = base - ((2 - row) * 3 + column);
  return tags;
}
