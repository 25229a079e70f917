/*
 * Does the arithmetic and the small decisions of a media viewer in free functions that work on
 * plain sizes, factors and flags, without touching a widget. The zoom functions pass a factor
 * through EffectiveZoom, and fitting asks ZoomedSize at each halving, so the fitted factor and the
 * shown size share one rounding. What must outlive a call stays with the caller: TRememberedClient
 * carries the changed sides from ClientForSound to ClientAfterSound, and TPanState keeps the press
 * position between moves. ApplyViewerTitle alone writes to the model.
 */
#include "records/EditMultimedia_Logic.h"

#include "model/FileIO.h"
#include "model/GEDCOMclasses.h"
#include "model/Language.h"
#include "model/Numbers.h"

#include <algorithm>
#include <cstdlib>
#include <string>

double EffectiveZoom(double factor) { return factor == 0 ? 1.0 : factor; }

AnsiString ZoomText(double factor) {
  factor = EffectiveZoom(factor);
  if (factor >= 1) return std::to_string(RoundHalfEvenToInt(factor)) + " : 1";
  // Below 1 the reciprocal is shown: 0.125 gives 1 / 0.125 = 8 and so "1 : 8".
  return "1 : " + std::to_string(RoundHalfEvenToInt(1 / factor));
}

bool ZoomInEnabled(int shownWidth, double factor) { return shownWidth < 1500 && EffectiveZoom(factor) < 8; }
bool ZoomOutEnabled(int shownWidth, double factor) { return shownWidth > 50 && EffectiveZoom(factor) > 0.125; }

TViewerSize ZoomedSize(TViewerSize natural, double factor) {
  factor = EffectiveZoom(factor);
  return {static_cast<int>(RoundHalfEvenToInt(natural.width * factor)),
          static_cast<int>(RoundHalfEvenToInt(natural.height * factor))};
}

TViewerSize RoomForContent(const TRoomInput& in) {
  // The gap right of the frame plus the present client width, less a margin of 4. Main width 1000,
  // frame left 100, frame width 400 and client width 390 give 1000 + 390 - 100 - 400 - 4 = 886.
  // The result is negative when the frame already overhangs far enough.
  return {in.mainClient.width + in.client.width - in.window.left - in.window.width - 4,
          in.mainClient.height + in.client.height - in.window.top - in.window.height - in.barsHeight - 7};
}

double FitZoomFactor(TViewerSize natural, TViewerSize room, bool fullScreen, TViewerSize screen) {
  if (natural.width <= 0 || natural.height <= 0) natural = screen;
  // The screen's size may be unknown too; 1.0 avoids the divisions by zero below.
  if (natural.width <= 0 || natural.height <= 0) return 1.0;
  if (fullScreen) {
    return std::min(static_cast<double>(screen.width) / natural.width,
                    static_cast<double>(screen.height) / natural.height);
  }
  constexpr double Lowest = 1.0 / 256;
  double factor = 1.0;
  // A 3000 x 2000 picture in a room of 800 x 600 becomes 1500 x 1000, then 750 x 500, which fits:
  // 0.25. Halving is exact in a double, so the loop meets 1/256 exactly.
  while (factor > Lowest) {
    TViewerSize zoomed = ZoomedSize(natural, factor);
    if (zoomed.width <= room.width && zoomed.height <= room.height) break;
    factor /= 2;
  }
  return factor;
}

// The centre, position + boxSize / 2, doubles, and half a box is taken off again. Position 100 in
// a box of 200 goes to 300, and zooming out brings (300 + 100) / 2 - 100 = 100 back.
int ScrollAfterZoomIn(int position, int boxSize) { return 2 * position + boxSize / 2; }
int ScrollAfterZoomOut(int position, int boxSize) { return (position + boxSize / 2) / 2 - boxSize / 2; }

std::optional<TViewerSize> ClientAfterZoomIn(TViewerSize content, TViewerSize box, TViewerSize room) {
  if (content.width <= box.width - 4 && content.height <= box.height - 4) return std::nullopt;
  // Where content + 4 reaches the room, the smaller value is the room itself: in a room of 800,
  // 500 gives 504 and 798 gives 800.
  auto side = [](int content, int room) { return content + 4 < room ? content + 4 : std::min(content + 20, room); };
  return TViewerSize{side(content.width, room.width), side(content.height, room.height)};
}

TViewerRect CenterContentRect(TViewerSize content, TViewerSize screen, int horizontalBarHeight, int verticalBarWidth) {
  TViewerRect rect;
  if (content.height + horizontalBarHeight < screen.height) {
    rect.top = (screen.height - content.height - horizontalBarHeight) / 2;
    // Content of 1000 x 400 on a screen of 800 x 600 with bars of 20: top (600 - 400 - 20) / 2 =
    // 90, and height 420 because the overflowing width needs a horizontal bar.
    rect.height = content.height + (content.width > screen.width ? horizontalBarHeight : 0);
  } else {
    rect.top = 0;
    rect.height = screen.height;
  }
  if (content.width + verticalBarWidth < screen.width) {
    rect.left = (screen.width - content.width - verticalBarWidth) / 2;
    rect.width = content.width + (content.height > screen.height ? verticalBarWidth : 0);
  } else {
    rect.left = 0;
    rect.width = screen.width;
  }
  return rect;
}

TViewerSize ClientForSound(TViewerSize client, int titleRowHeight, TRememberedClient& remembered) {
  if (client.width != 300) {
    if (remembered.width == 0) remembered.width = client.width;
    client.width = 300;
  }
  if (client.height != titleRowHeight) {
    if (remembered.height == 0) remembered.height = client.height;
    client.height = titleRowHeight;
  }
  return client;
}

std::optional<TViewerSize> ClientAfterSound(TViewerSize client, TRememberedClient& remembered) {
  if (remembered.width == 0 && remembered.height == 0) return std::nullopt;
  if (remembered.width) client.width = remembered.width;
  if (remembered.height) client.height = remembered.height;
  remembered = {};
  return client;
}

std::optional<int> NextHidingToolBarTop(int top, int height) {
  // A bar 30 high starting at 0 takes 15 steps to -30 and then ends.
  if (top + height <= 0) return std::nullopt;
  return top - 2;
}

TViewerRect MaximisedViewerRect(TViewerRect mainClient, int toolBarHeight) {
  return {mainClient.left, mainClient.top + toolBarHeight, mainClient.width,
          std::max(mainClient.height - toolBarHeight, 0)};
}

void TPanState::Press(int x, int y) {
  state_ = Pressed;
  pressX_ = x;
  pressY_ = y;
}

std::optional<TViewerSize> TPanState::Move(int x, int y, bool leftButtonHeld) {
  // A button released where Release is not called would otherwise leave the picture stuck to the
  // mouse.
  if (state_ == Panning && !leftButtonHeld) {
    state_ = Idle;
    return std::nullopt;
  }
  // Exactly 4 pixels still counts as a click. The move that passes the limit scrolls by the whole
  // way from the press: from (100, 100) to (95, 100) gives (5, 0).
  if (state_ == Pressed && (std::abs(x - pressX_) > 4 || std::abs(y - pressY_) > 4)) state_ = Panning;
  if (state_ != Panning) return std::nullopt;
  return TViewerSize{pressX_ - x, pressY_ - y};
}

int NextShowable(const std::vector<TMediaKind>& kinds, int current, const std::set<TMediaKind>& included,
                 bool forward) {
  const int count = static_cast<int>(kinds.size());
  if (current < 0 || current >= count) return -1;
  int index = current;
  for (int step = 0; step < count; ++step) {
    // Adding count - 1 instead of subtracting 1 keeps the remainder from going negative when
    // stepping back from 0.
    index = forward ? (index + 1) % count : (index + count - 1) % count;
    if (index == current) break;
    TMediaKind kind = kinds[static_cast<std::size_t>(index)];
    if (kind != MediaKindWebAddress && included.contains(kind)) return index;
  }
  return current;
}

bool SlideshowTickAdvances(const TSlideshowTick& tick) {
  if (tick.bannerShown || tick.videoPlaying) return false;
  if (tick.soundOrVideoPlaying && tick.nextPlaysAnotherFile) return false;
  return true;
}

AnsiString PlayLengthText(long long milliseconds) {
  if (milliseconds <= 0) return {};
  // 3723500 ms gives 3 seconds, 2 minutes and 1 hour, so "1:2:3"; 500 ms gives "0:0".
  long long seconds = milliseconds / 1000 % 60;
  long long minutes = milliseconds / 60000 % 60;
  long long hours = milliseconds / 3600000 % 255;
  AnsiString text = hours ? std::to_string(hours) + ":" : AnsiString();
  return text + std::to_string(minutes) + ":" + std::to_string(seconds);
}

AnsiString ShortenFileName(AnsiView name, const std::function<int(AnsiView)>& measure, int maxWidth) {
  if (!measure || measure(name) <= maxWidth) return AnsiString(name);
  std::size_t cut = name.find_last_of("\\/:");
  AnsiString front(cut == AnsiView::npos ? name : name.substr(0, cut));
  AnsiString back(cut == AnsiView::npos ? AnsiView() : name.substr(cut));
  AnsiString text = front + "..." + back;
  // "C:\media\photo.jpg" turns into "C:\media...\photo.jpg", then "C:\medi...\photo.jpg". With an
  // empty front the text may still be wider than maxWidth. A name without a separator is all front
  // and loses its own end.
  while (!front.empty() && measure(text) > maxWidth) {
    front.pop_back();
    text = front + "..." + back;
  }
  return text;
}

std::optional<int> NextBannerAlpha(int alpha) {
  if (alpha <= 40) return std::nullopt;
  return alpha - 40;
}

namespace {
constexpr int TextMedium = 5301;
constexpr int TextNoTitle = 8110;
}  // namespace

AnsiString ViewerTitleText(AnsiView title, AnsiView fileName, bool fileFound) {
  const AnsiString noTitle = LangText(TextNoTitle);
  if (!title.empty() && title != noTitle) return AnsiString(title);
  if (!fileFound || fileName.empty()) return noTitle;
  AnsiString slashes(fileName);
  std::replace(slashes.begin(), slashes.end(), '\\', '/');
  std::size_t cut = slashes.find_last_of('/');
  AnsiString name = cut == AnsiString::npos ? slashes : slashes.substr(cut + 1);
  std::size_t dot = name.find_last_of('.');
  // A dot in first place is part of the name, so ".cover" stays whole, while "photo.old.jpg"
  // becomes "photo.old".
  if (dot != AnsiString::npos && dot > 0) name.erase(dot);
  return name;
}

AnsiString ViewerCaption(AnsiView title) { return LangText(TextMedium) + " " + AnsiString(title); }

bool ApplyViewerTitle(TFamTree& tree, TMultimedia& medium, AnsiView editedTitle) {
  if (medium.title == editedTitle) return false;
  medium.title = AnsiString(editedTitle);
  tree.SetModified(true);
  return true;
}
