/*
 * Checks the calculations behind a multimedia viewer without opening a window: zoom, fitting,
 * scrolling, placement, panning, slideshow order, texts and fading. Most of the functions tested
 * depend on their arguments alone, so their expectations can be read in isolation. TPanState,
 * TRememberedClient and the family tree carry state from one call to the next, and in those tests
 * the order of the statements is part of what is checked. An empty optional stands for "nothing to
 * do" or "finished", which lets two of the tests step through a whole animation in a loop.
 */
#include "records/EditMultimedia_Logic.h"

#include "model/GEDCOMclasses.h"
#include "model/Language.h"

#include <gtest/gtest.h>

namespace {

// The factor is reached by doubling and halving from 1, so 4 and 0.25 are exact. A factor of 0
// falls back to "1 : 1" instead of dividing by zero.
TEST(ViewerZoom, TextAndEnabling) {
  double factor = 1;
  factor *= 2;
  factor *= 2;
  EXPECT_EQ(ZoomText(factor), "4 : 1");
  factor = 1;
  factor /= 2;
  factor /= 2;
  EXPECT_EQ(ZoomText(factor), "1 : 4");
  EXPECT_EQ(ZoomText(0), "1 : 1");
  EXPECT_EQ(ZoomText(1.0 / 3), "1 : 3");
  EXPECT_EQ(ZoomText(2.5), "2 : 1");  // half to even

  // Both conditions must hold: zooming in needs a size below 1500 and a factor below 8, zooming
  // out a size above 50 and a factor above 0.125. Each refused case breaks just one of the limits.
  EXPECT_TRUE(ZoomInEnabled(1499, 4));
  EXPECT_FALSE(ZoomInEnabled(1499, 8));
  EXPECT_FALSE(ZoomInEnabled(1500, 4));
  EXPECT_TRUE(ZoomOutEnabled(51, 0.25));
  EXPECT_FALSE(ZoomOutEnabled(51, 0.125));
  EXPECT_FALSE(ZoomOutEnabled(50, 1));
  EXPECT_EQ(ZoomedSize({101, 33}, 0.5), (TViewerSize{50, 16}));  // 50.5 and 16.5 to even
}

TEST(ViewerFit, HalvesUntilItFitsAndEndsWithoutRoom) {
  const TViewerSize screen{1920, 1080};
  EXPECT_EQ(FitZoomFactor({800, 600}, {1000, 700}, false, screen), 1.0);
  // 3000 x 2000 halves to 1500 x 1000, still too large, then to 750 x 500, which fits in 1000 x
  // 700: two halvings give 0.25.
  EXPECT_EQ(FitZoomFactor({3000, 2000}, {1000, 700}, false, screen), 0.25);
  EXPECT_EQ(FitZoomFactor({1000, 700}, {1000, 700}, false, screen), 1.0);  // exactly fits
  // No room at all: the halving still ends.
  EXPECT_EQ(FitZoomFactor({800, 600}, {-50, -10}, false, screen), 1.0 / 256);
  // Eight halvings are the floor, 1/256. Without it an image could never fit into an empty or
  // negative room and the loop would not end.
  EXPECT_EQ(FitZoomFactor({800, 600}, {0, 0}, false, screen), 1.0 / 256);
  // Full screen: the smaller ratio.
  EXPECT_DOUBLE_EQ(FitZoomFactor({960, 270}, {10, 10}, true, screen), 2.0);
  // The ratios are 1920 / 3840 = 0.5 and 1080 / 1080 = 1; the smaller one keeps the whole picture
  // visible. The window's own room of 10 x 10 plays no part in full screen.
  EXPECT_DOUBLE_EQ(FitZoomFactor({3840, 1080}, {10, 10}, true, screen), 0.5);
  // No natural size: the screen's.
  EXPECT_DOUBLE_EQ(FitZoomFactor({0, 100}, {10, 10}, true, screen), 1.0);
}

TEST(ViewerRoom, GrowsToTheMainWindowsClientEdges) {
  TRoomInput input;
  input.mainClient = {1200, 800};
  input.client = {400, 300};
  input.window = {100, 50, 410, 380};
  input.barsHeight = 70;
  // Width: 1200 - 100 leaves 1100 right of the window's left edge, the frame takes 410 - 400 = 10
  // and a margin 4, giving 1086. Height: 800 - 50 = 750, less 80 of frame, 70 of bars and a margin
  // of 7, gives 593.
  EXPECT_EQ(RoomForContent(input), (TViewerSize{1200 + 400 - 100 - 410 - 4, 800 + 300 - 50 - 380 - 70 - 7}));
}

TEST(ViewerScroll, ZoomingKeepsTheViewsCentre) {
  const int box = 300;
  // The results are not clamped: at position 0 the centre is 150, so zooming out gives 75 - 150 =
  // -75. At 151 the centre 301 is odd and the halving drops the remainder, which the integer
  // division in the expectation mirrors.
  for (int position : {0, 40, 151, 600}) {
    int centre = position + box / 2;
    EXPECT_EQ(ScrollAfterZoomIn(position, box) + box / 2, 2 * centre) << position;
    int out = ScrollAfterZoomOut(position, box);
    EXPECT_EQ(out + box / 2, centre / 2) << position;
  }
  // 100 goes to 2 * 250 - 150 = 350 and back to 250 - 150 = 100, so zooming in and out again does
  // not drift.
  EXPECT_EQ(ScrollAfterZoomOut(ScrollAfterZoomIn(100, box), box), 100);

  // The client size a zoom in asks for.
  EXPECT_EQ(ClientAfterZoomIn({200, 100}, {300, 300}, {1000, 800}), std::nullopt);
  // One side too large for the client is enough to ask for a new size, and then both sides follow
  // the content plus 4. The height therefore shrinks from 300 to 204 while the width grows.
  EXPECT_EQ(ClientAfterZoomIn({400, 200}, {300, 300}, {1000, 800}), (TViewerSize{404, 204}));
  EXPECT_EQ(ClientAfterZoomIn({1200, 900}, {300, 300}, {1000, 800}), (TViewerSize{1000, 800}));
  EXPECT_EQ(ClientAfterZoomIn({990, 200}, {300, 300}, {1000, 800}), (TViewerSize{994, 204}));
  // 996 + 4 meets the limit of 1000 exactly, whereas 990 + 4 above stays below it. Each side is
  // capped on its own.
  EXPECT_EQ(ClientAfterZoomIn({996, 200}, {300, 300}, {1000, 800}), (TViewerSize{1000, 204}));
}

TEST(ViewerCenterContent, CentredWhereItFitsElseTheWholeSide) {
  const TViewerSize screen{1000, 800};
  // (1000 - 400) / 2 = 300, less half of the 16 pixel bar, gives 292; the height works out the
  // same way. The size itself stays that of the content.
  EXPECT_EQ(CenterContentRect({400, 200}, screen, 16, 16), (TViewerRect{292, 292, 400, 200}));
  // Too wide: the whole width, centred in height one bar higher.
  EXPECT_EQ(CenterContentRect({1200, 200}, screen, 16, 16), (TViewerRect{0, 292, 1000, 216}));
  // Too high: the whole height, one bar wider.
  EXPECT_EQ(CenterContentRect({400, 900}, screen, 16, 16), (TViewerRect{292, 0, 416, 800}));
  EXPECT_EQ(CenterContentRect({2000, 2000}, screen, 16, 16), (TViewerRect{0, 0, 1000, 800}));
}

TEST(ViewerFullScreen, TheToolBarHidesAndMaximisingKeepsTheMainToolBar) {
  std::vector<int> tops;
  // The loop feeds each top back in until the result is empty. From -1 the bar moves up two pixels
  // a step and stops once it is hidden by its full height of 5.
  for (std::optional<int> top = -1; top; top = NextHidingToolBarTop(*top, 5)) tops.push_back(*top);
  EXPECT_EQ(tops, (std::vector<int>{-1, -3, -5}));
  EXPECT_EQ(MaximisedViewerRect({10, 60, 1200, 800}, 40), (TViewerRect{10, 100, 1200, 760}));
  // A tool bar of 40 in an area only 20 high would leave -20, so the height is held at 0.
  EXPECT_EQ(MaximisedViewerRect({0, 0, 100, 20}, 40), (TViewerRect{0, 40, 100, 0}));
}

// Walks one TPanState through idle, pressed, panning and back to idle. A move without a press
// yields nothing, whether or not the button is reported as down.
TEST(ViewerPan, StartsBeyondFourPixels) {
  TPanState pan;
  EXPECT_EQ(pan.Move(10, 10, false), std::nullopt);
  pan.Press(100, 100);
  EXPECT_EQ(pan.GetState(), TPanState::Pressed);
  EXPECT_EQ(pan.Move(104, 96, true), std::nullopt);  // 4 does not pan
  EXPECT_EQ(pan.GetState(), TPanState::Pressed);
  EXPECT_EQ(pan.Move(105, 100, true), (TViewerSize{-5, 0}));  // 5 does
  EXPECT_EQ(pan.GetState(), TPanState::Panning);
  // The offset is counted from the press at (100, 100), not from the previous move: 100 - 90 = 10
  // and 100 - 120 = -20. Adding up successive results would therefore scroll too far.
  EXPECT_EQ(pan.Move(90, 120, true), (TViewerSize{10, -20}));
  EXPECT_EQ(pan.Move(90, 120, false), std::nullopt);  // the button is up: panning ends
  EXPECT_EQ(pan.GetState(), TPanState::Idle);
  pan.Press(0, 0);
  EXPECT_TRUE(pan.Move(0, -5, true).has_value());
  pan.Release();
  EXPECT_EQ(pan.GetState(), TPanState::Idle);
  // After Release a move far beyond the threshold still gives nothing, because a new pan needs a
  // new Press.
  EXPECT_EQ(pan.Move(50, 50, true), std::nullopt);
}

// The search starts beside the given index, runs round the list in either direction and skips
// kinds not in the set. It may come back to its start, and gives -1 when the index lies outside
// the list.
TEST(ViewerSlideshow, NextShowableWrapsAndSkips) {
  const std::vector<TMediaKind> kinds = {MediaKindPicture, MediaKindSound,  MediaKindWebAddress,
                                         MediaKindPicture, MediaKindOther,  MediaKindVideo};
  const std::set<TMediaKind> all = {MediaKindPicture, MediaKindSound, MediaKindOther, MediaKindVideo};
  const std::set<TMediaKind> noPictures = {MediaKindSound, MediaKindOther, MediaKindVideo};
  EXPECT_EQ(NextShowable(kinds, 1, all, true), 3);     // the web address never takes part
  EXPECT_EQ(NextShowable(kinds, 5, all, true), 0);     // wraps
  EXPECT_EQ(NextShowable(kinds, 0, all, false), 5);    // wraps backwards
  EXPECT_EQ(NextShowable(kinds, 3, all, false), 1);
  EXPECT_EQ(NextShowable(kinds, 0, noPictures, true), 1);
  EXPECT_EQ(NextShowable(kinds, 3, noPictures, true), 4);
  // Going back from 1, the picture at 0 is skipped and the search wraps to the video at 5.
  EXPECT_EQ(NextShowable(kinds, 1, noPictures, false), 5);
  EXPECT_EQ(NextShowable(kinds, 3, {}, true), 3);       // all excluded: stays
  EXPECT_EQ(NextShowable(kinds, 1, {MediaKindSound}, true), 1);  // back at itself
  EXPECT_EQ(NextShowable(kinds, 6, all, true), -1);
  EXPECT_EQ(NextShowable({}, 0, all, true), -1);

  EXPECT_TRUE(SlideshowTickAdvances({}));
  EXPECT_FALSE(SlideshowTickAdvances({.bannerShown = true}));
  EXPECT_FALSE(SlideshowTickAdvances({.videoPlaying = true, .soundOrVideoPlaying = true}));
  // Running sound holds the show only if the next item would play a file of its own; otherwise the
  // tick may advance while the sound goes on. A shown banner or a playing video holds it
  // regardless.
  EXPECT_FALSE(SlideshowTickAdvances({.soundOrVideoPlaying = true, .nextPlaysAnotherFile = true}));
  EXPECT_TRUE(SlideshowTickAdvances({.soundOrVideoPlaying = true}));
}

TEST(ViewerTexts, PlayLengthAndShortenedFileName) {
  // Parts are not padded with zeros, and hours appear only from 3600000 ms on. Fractions of a
  // second are cut, so 999 ms reads "0:0", while a length of 0 gives no text at all.
  struct {
    long long milliseconds;
    const char* text;
  } lengths[] = {{0, ""}, {999, "0:0"}, {1000, "0:1"}, {61000, "1:1"}, {3723000, "1:2:3"}, {3600000, "1:0:0"}};
  for (const auto& c : lengths) EXPECT_EQ(PlayLengthText(c.milliseconds), c.text) << c.milliseconds;

  auto measure = [](AnsiView text) { return static_cast<int>(text.size()); };  // one pixel per byte
  EXPECT_EQ(ShortenFileName("/home/anna/a.jpg", measure, 40), "/home/anna/a.jpg");
  // "/home/.../a.jpg" is exactly 15 bytes, so a text as wide as the limit still counts as fitting.
  // Directories give way first, the file name never does.
  EXPECT_EQ(ShortenFileName("/home/anna/pictures/a.jpg", measure, 15), "/home/.../a.jpg");
  EXPECT_EQ(ShortenFileName("D:\\photos\\Anna.JPG", measure, 12), "...\\Anna.JPG");
  EXPECT_EQ(ShortenFileName("D:\\photos\\Anna.JPG", measure, 5), "...\\Anna.JPG");  // as short as it gets
  // The colon counts as a separator too. The result has 12 bytes against the 10 of the original,
  // so shortening can exceed both the limit and the input.
  EXPECT_EQ(ShortenFileName("C:file.txt", measure, 8), "...:file.txt");
}

// The remembered size is written when the first sound shrinks the window and used up by the next
// picture. A second sound must not overwrite it with 300 x 41, or the picture's 640 x 480 would be
// lost.
TEST(ViewerSound, ShrinksToTheTitleRowAndTheNextPictureRestores) {
  TRememberedClient remembered;
  EXPECT_EQ(ClientAfterSound({640, 480}, remembered), std::nullopt);
  EXPECT_EQ(ClientForSound({640, 480}, 41, remembered), (TViewerSize{300, 41}));
  EXPECT_EQ(ClientForSound({300, 41}, 41, remembered), (TViewerSize{300, 41}));  // a second sound
  EXPECT_EQ(ClientAfterSound({300, 41}, remembered), (TViewerSize{640, 480}));
  EXPECT_EQ(ClientAfterSound({300, 41}, remembered), std::nullopt);
  // A window already 300 wide keeps its width and remembers only its height.
  ClientForSound({300, 200}, 41, remembered);
  EXPECT_EQ(ClientAfterSound({300, 41}, remembered), (TViewerSize{300, 200}));
}

TEST(ViewerTitle, TextCaptionAndOk) {
  const AnsiString noTitle = LangText(8110);
  EXPECT_EQ(ViewerTitleText("Wedding", "/p/w.jpg", true), "Wedding");
  EXPECT_EQ(ViewerTitleText("", "/p/wedding.photo.jpg", true), "wedding.photo");
  EXPECT_EQ(ViewerTitleText("", "D:\\p\\Anna.JPG", true), "Anna");
  // The placeholder text counts as no title, so the file name is still used. Only the last
  // extension is cut, which is why "wedding.photo.jpg" keeps its inner dot.
  EXPECT_EQ(ViewerTitleText(noTitle, "/p/x.png", true), "x");
  EXPECT_EQ(ViewerTitleText("", "/p/x.png", false), noTitle);  // the file was not found
  EXPECT_EQ(ViewerTitleText("", "", true), noTitle);
  EXPECT_EQ(ViewerCaption("Wedding"), LangText(5301) + " Wedding");

  TFamTree tree;
  TCurrentTreeScope scope(&tree);
  TMultimedia* medium = NewMultimedia();
  medium->title = "Old";
  // Building the medium may already have marked the tree, so the flag is cleared before testing
  // that an equal title leaves it alone.
  tree.SetModified(false);
  EXPECT_FALSE(ApplyViewerTitle(tree, *medium, "Old"));
  EXPECT_FALSE(tree.Modified());
  EXPECT_TRUE(ApplyViewerTitle(tree, *medium, "New"));
  EXPECT_EQ(medium->title, "New");
  EXPECT_TRUE(tree.Modified());
}

TEST(ViewerBanner, FadesInStepsOfForty) {
  std::vector<int> steps;
  // 255 less six steps of 40 is 15; the next step would fall below zero, so the result is empty
  // and the fade ends.
  for (std::optional<int> alpha = 255; alpha; alpha = NextBannerAlpha(*alpha)) steps.push_back(*alpha);
  EXPECT_EQ(steps, (std::vector<int>{255, 215, 175, 135, 95, 55, 15}));
}

}  // namespace
