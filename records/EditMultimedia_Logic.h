#pragma once
// The medium viewer below its window: zoom text and enabling, the room the window may grow
// into, fitting, the scroll arithmetic of zooming, the full-screen placement, panning, the
// slide show's steps, the play length, the shortened file name and the banner's fading.
#include "model/AnsiString.h"
#include "records/Media_Kinds.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <vector>

struct TViewerSize {
  int width = 0;
  int height = 0;
  bool operator==(const TViewerSize&) const = default;
};
struct TViewerRect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  bool operator==(const TViewerRect&) const = default;
};

// A factor of 0 counts as 1.
double EffectiveZoom(double factor);
// "4 : 1" for factors of at least 1, "1 : 4" below (rounded to whole numbers, halves to even).
AnsiString ZoomText(double factor);
// Zoom in while the picture is narrower than 1500 pixels and the factor below 8; zoom out
// while it is wider than 50 pixels and the factor above 0.125.
bool ZoomInEnabled(int shownWidth, double factor);
bool ZoomOutEnabled(int shownWidth, double factor);
// natural size x factor, rounded.
TViewerSize ZoomedSize(TViewerSize natural, double factor);

// The size the viewer's content may grow to: until the window's right edge reaches the main
// window's client width and its bottom the client height (less the viewer's bars).
struct TRoomInput {
  TViewerSize mainClient;  // the main window's client size
  TViewerSize client;      // the viewer's client size
  TViewerRect window;      // the viewer's frame: position and outer size
  int barsHeight = 0;      // control bar, title row and status bar
};
TViewerSize RoomForContent(const TRoomInput& input);

// The factor that fits: in full screen the smaller of the screen's and the natural size's
// ratios; otherwise 1 halved until the zoomed natural size fits the room, giving up at 1/256
// when there is no room at all. A natural size with a 0 side counts as the screen's size.
double FitZoomFactor(TViewerSize natural, TViewerSize room, bool fullScreen, TViewerSize screen);

// Scroll positions that keep the centre of the view when the factor doubles or halves.
int ScrollAfterZoomIn(int position, int boxSize);
int ScrollAfterZoomOut(int position, int boxSize);
// The client size a zoom in asks for, none while the content still fits the box less 4
// pixels: per side the content plus 4 when that is below the room, else the smaller of the
// content plus 20 and the room.
std::optional<TViewerSize> ClientAfterZoomIn(TViewerSize content, TViewerSize box, TViewerSize room);

// Where the scroll box lies in full screen: centred on a side where the content and the
// other side's scroll bar fit the screen (one bar higher or wider when the content overflows
// the other side), else the screen's whole side.
TViewerRect CenterContentRect(TViewerSize content, TViewerSize screen, int horizontalBarHeight, int verticalBarWidth);

// The full-screen tool bar hides itself 2 pixels at a time: its next top, none once it is
// wholly above the screen.
std::optional<int> NextHidingToolBarTop(int top, int height);
// Maximised outside full screen, the viewer covers the main window's client area below its
// tool bar (`mainClient` in screen coordinates).
TViewerRect MaximisedViewerRect(TViewerRect mainClient, int toolBarHeight);

// Dragging the picture: a press, then a move of more than 4 pixels in x or y, pans; while
// panning each move scrolls by the press position less the current one (positions in the
// picture's coordinates, which move with it). A move without the button ends panning.
// A sound shows the title row alone, 300 pixels wide; the sides it changed are remembered
// (0: not changed) and come back with the next picture.
struct TRememberedClient {
  int width = 0;
  int height = 0;
};
// The client size for a sound outside full screen, remembering each side that changes (a
// second sound in a row keeps what the first remembered).
TViewerSize ClientForSound(TViewerSize client, int titleRowHeight, TRememberedClient& remembered);
// The client size after a sound for the next picture (the remembered sides, the others as
// they are), none when nothing was remembered; forgets what was remembered.
std::optional<TViewerSize> ClientAfterSound(TViewerSize client, TRememberedClient& remembered);

class TPanState {
 public:
  enum State { Idle = 0, Pressed = 1, Panning = 2 };
  void Press(int x, int y);
  // The scroll to apply, if any.
  std::optional<TViewerSize> Move(int x, int y, bool leftButtonHeld);
  void Release() { state_ = Idle; }
  State GetState() const { return state_; }

 private:
  State state_ = Idle;
  int pressX_ = 0;
  int pressY_ = 0;
};

// The next medium to show from `current` of a list of media kinds, forwards or backwards with
// wrapping: the first whose kind is included (web addresses never are); `current` when the
// walk comes back to it; -1 for a current outside the list.
int NextShowable(const std::vector<TMediaKind>& kinds, int current, const std::set<TMediaKind>& included,
                 bool forward);

// What a tick of the slide show's timer does.
struct TSlideshowTick {
  bool bannerShown = false;
  bool videoPlaying = false;
  bool soundOrVideoPlaying = false;
  // The next medium is a sound or video with another file than the playing one.
  bool nextPlaysAnotherFile = false;
};
// True: go on to the next medium; false: wait for the next tick.
bool SlideshowTickAdvances(const TSlideshowTick& tick);

// The play length: hours ":" (only when not 0), minutes ":" seconds, without leading zeros
// ("0:1", "1:1", "1:2:3"); empty for no length.
AnsiString PlayLengthText(long long milliseconds);

// The file name fitted to `maxWidth` by `measure`: cut at the last "\", "/" or ":", "..."
// put between the part before and the part from there on, then characters dropped from the
// end of the front part until it fits or the front part is empty.
AnsiString ShortenFileName(AnsiView name, const std::function<int(AnsiView)>& measure, int maxWidth);

// The title banner's opacity after one fade step from `alpha`; none when the banner closes
// (at 40 or less): 255, 215, 175, 135, 95, 55, 15, closed.
std::optional<int> NextBannerAlpha(int alpha);

class TFamTree;
class TMultimedia;
// The title field's text: the medium's title; without one (or with the text "no title") the
// file name without its extension once the file was found, else the text "no title".
AnsiString ViewerTitleText(AnsiView title, AnsiView fileName, bool fileFound);
// The window caption: "Medium" and the title.
AnsiString ViewerCaption(AnsiView title);
// OK: the edited title becomes the medium's; the tree is marked only for a change. Answers
// whether the title changed.
bool ApplyViewerTitle(TFamTree& tree, TMultimedia& medium, AnsiView editedTitle);
