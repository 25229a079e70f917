// Drags on the splitter handles of a TKorpSplitterPanes.
#include "app/controls/KorpSplitter.h"

#include "ControlsTestSupport.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Checks how dragging a handle between panes changes the pane sizes. The fixture stacks a line
// edit and three panes in one host window, and splitter is the handle between the first two panes.
// A press, some moves and a release sent to a handle make one drag; the tests then read the pane
// sizes, the drag bar and the count of Moved notices. A separate test drags the handle between two
// panes that lie one above the other.
class SplitterTest : public TControlsTest {
 protected:
  SplitterTest() {
    ControlsTestApp();
    host.resize(406, 200);
    auto* layout = new QVBoxLayout(&host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    edit = new QLineEdit(&host);
    layout->addWidget(edit);
    panes = new TKorpSplitterPanes(Qt::Horizontal, &host);
    layout->addWidget(panes);
    for (int i = 0; i < 3; ++i) {
      auto* pane = new QWidget;
      // The pane has no minimum of its own, so the limit of 30 seen in the tests comes from the
      // handle.
      pane->setMinimumSize(0, 0);
      panes->addWidget(pane);
    }
    host.show();
    // The host is 406 wide and the two handles take 3 each, so the three sizes must add up to 400
    // to come back exactly as set.
    panes->setSizes({100, 200, 100});
    splitter = panes->Splitter(1);
  }

  QList<int> Sizes() const { return panes->sizes(); }
  // A drag from the handle's middle by `dx` (the moves given in steps).
  void Drag(TKorpSplitter* handle, std::initializer_list<int> moves) {
    const QPoint start(1, 10);
    Press(handle, start);
    for (int dx : moves) Move(handle, start + QPoint(dx, 0));
    // The release is at the point of the last move and so adds no distance of its own; without
    // moves it is at the start, which makes a plain click.
    Release(handle, start + QPoint(moves.size() ? *(moves.end() - 1) : 0, 0));
  }

  QWidget host;
  QLineEdit* edit;
  TKorpSplitterPanes* panes;
  TKorpSplitter* splitter;
};

TEST_F(SplitterTest, NewHandles) {
  ASSERT_NE(splitter, nullptr);
  EXPECT_EQ(panes->handleWidth(), 3);
  EXPECT_EQ(splitter->MinSize(), 30);
  EXPECT_TRUE(splitter->AutoSnap());
  EXPECT_EQ(splitter->ResizeStyle(), krsPattern);
  EXPECT_EQ(Sizes(), (QList<int>{100, 200, 100}));
  // The handle resizes pane 0 and takes the space from pane 2 at the far end, not from the pane
  // beside it.
  EXPECT_EQ(splitter->NeighbourPane(), 0);
  EXPECT_EQ(splitter->GivingPane(), 2);
  splitter->SetAlign(TSplitterSide::Right);
  EXPECT_EQ(splitter->NeighbourPane(), 1);
  EXPECT_EQ(splitter->GivingPane(), 0);
}

TEST_F(SplitterTest, DragResizesTheNeighbourAtTheEnd) {
  QSignalSpy moved(splitter, &TKorpSplitter::Moved);
  Press(splitter, {1, 10});
  Move(splitter, {21, 10});
  EXPECT_EQ(Sizes(), (QList<int>{100, 200, 100}));  // the pattern style waits for the release
  ASSERT_NE(splitter->DragBar(), nullptr);
  EXPECT_TRUE(splitter->DragBar()->isVisible());
  // From 1 to 21 is 20 to the right, so the bar's left edge is 20 past the handle's, counted in
  // the host's coordinates.
  EXPECT_EQ(splitter->DragBar()->geometry().left(), splitter->mapTo(&host, QPoint(20, 0)).x());
  Release(splitter, {21, 10});
  EXPECT_EQ(Sizes(), (QList<int>{120, 200, 80}));
  EXPECT_EQ(splitter->DragBar(), nullptr);
  EXPECT_EQ(moved.count(), 2);  // applied, then stopped
  // A drag that changes nothing notices once.
  Drag(splitter, {});
  EXPECT_EQ(moved.count(), 3);
}

TEST_F(SplitterTest, SnapsBelowTheMinimumAndKeepsTheGivingPaneAtIt) {
  // 100 - 80 is 20, below the minimum of 30: with snapping the pane closes to 0, without it the
  // pane stops at 30.
  Drag(splitter, {-80});
  EXPECT_EQ(Sizes()[0], 0);
  panes->setSizes({100, 200, 100});
  splitter->SetAutoSnap(false);
  Drag(splitter, {-80});
  EXPECT_EQ(Sizes()[0], 30);
  panes->setSizes({100, 200, 100});
  // Pane 2 can give only 100 - 30 = 70, so pane 0 ends at 170 however far the pointer goes.
  Drag(splitter, {300});
  EXPECT_EQ(Sizes(), (QList<int>{170, 200, 30}));
}

TEST_F(SplitterTest, RefusingHandlerAndManualUpdates) {
  splitter->OnCanResize = [](TKorpSplitter*, int&) { return false; };
  Drag(splitter, {20, 40});
  EXPECT_EQ(Sizes(), (QList<int>{100, 200, 100}));

  splitter->OnCanResize = nullptr;
  splitter->SetResizeStyle(krsUpdateManual);
  QSignalSpy moved(splitter, &TKorpSplitter::Moved);
  Drag(splitter, {5, 10, 15});
  EXPECT_EQ(Sizes(), (QList<int>{100, 200, 100}));
  EXPECT_EQ(moved.count(), 4);  // each accepted move, then the end

  // Live updates resize at each move, from where the handle is now.
  splitter->SetResizeStyle(krsUpdate);
  Press(splitter, {1, 10});
  Move(splitter, {11, 10});
  EXPECT_EQ(Sizes()[0], 110);
  // The handle moved along: the pointer where it was on the screen is 1 in the handle again.
  Move(splitter, {1, 10});
  EXPECT_EQ(Sizes()[0], 110);
  Release(splitter, {1, 10});
  EXPECT_EQ(Sizes()[0], 110);
}

TEST_F(SplitterTest, ManualUpdatesFollowThePointerWhileTheOwnerMovesTheHandle) {
  // The owner lays out the panes itself at each notice, moving the handle under the pointer.
  splitter->SetResizeStyle(krsUpdateManual);
  int proposed = -1;
  splitter->OnCanResize = [&proposed](TKorpSplitter*, int& size) {
    proposed = size;
    return true;
  };
  QObject::connect(splitter, &TKorpSplitter::Moved, &host, [&] {
    // The guard skips a notice that comes before any size was proposed. The middle pane pays here:
    // the first two keep their sum of 300.
    if (proposed >= 0) panes->setSizes({proposed, 300 - proposed, 100});
  });
  // Pointer positions in the panes; the handle starts at 100.
  const auto at = [this](int x) { return splitter->mapFrom(panes, QPoint(x, 10)); };
  Press(splitter, at(101));
  // Each position is mapped when it is used, because the handle has moved since the one before.
  // The press at 101 holds the handle 1 pixel in, so a pointer at x asks for a pane of x - 1.
  for (int x : {111, 121, 131}) {
    Move(splitter, at(x));
    EXPECT_EQ(Sizes()[0], x - 1) << x;
  }
  Release(splitter, at(131));
  EXPECT_EQ(Sizes(), (QList<int>{130, 170, 100}));
}

TEST_F(SplitterTest, EscapeEndsThePatternDragWithoutChange) {
  host.activateWindow();
  edit->setFocus();
  QSignalSpy moved(splitter, &TKorpSplitter::Moved);
  Press(splitter, {1, 10});
  Move(splitter, {31, 10});
  ASSERT_NE(splitter->DragBar(), nullptr);
  // The key goes to the line edit, not to the handle, and must still end the drag.
  QTest::keyClick(edit, Qt::Key_Escape);
  EXPECT_FALSE(splitter->Dragging());
  EXPECT_EQ(splitter->DragBar(), nullptr);
  EXPECT_EQ(moved.count(), 1);
  // The drag is already over, so this late release must not apply the 30 pixels.
  Release(splitter, {31, 10});
  EXPECT_EQ(Sizes(), (QList<int>{100, 200, 100}));
  QTest::keyClicks(edit, QStringLiteral("ab"));
  QTest::keyClick(edit, Qt::Key_Escape);
  EXPECT_EQ(edit->text(), QStringLiteral("ab"));
}

TEST_F(SplitterTest, HiddenOrDisabledNeighbourMakesAPressDoNothing) {
  panes->widget(0)->hide();
  Press(splitter, {1, 10});
  EXPECT_FALSE(splitter->Dragging());
  Release(splitter, {1, 10});
  // Shown again before it is disabled, so that each cause is tested alone.
  panes->widget(0)->show();
  panes->widget(0)->setEnabled(false);
  Press(splitter, {1, 10});
  EXPECT_FALSE(splitter->Dragging());
  Release(splitter, {1, 10});
}

TEST_F(SplitterTest, RightAlignedHandleResizesThePaneAfterIt) {
  TKorpSplitter* second = panes->Splitter(2);
  second->SetAlign(TSplitterSide::Right);
  Drag(second, {-50});
  EXPECT_EQ(Sizes(), (QList<int>{50, 200, 150}));  // the first pane gives way
}

TEST(SplitterVerticalTest, TopHandleWithTheLineStyle) {
  ControlsTestApp();
  QWidget host;
  host.resize(200, 303);
  auto* layout = new QVBoxLayout(&host);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* panes = new TKorpSplitterPanes(Qt::Vertical, &host);
  layout->addWidget(panes);
  panes->addWidget(new QWidget);
  panes->addWidget(new QWidget);
  host.show();
  panes->setSizes({150, 150});
  TKorpSplitter* handle = panes->Splitter(1);
  EXPECT_EQ(handle->Align(), TSplitterSide::Top);
  handle->SetResizeStyle(krsLine);
  const QRect place = handle->geometry();
  Press(handle, {50, 1});
  Move(handle, {50, -39});
  ASSERT_NE(handle->DragBar(), nullptr);
  // Without margins the panes start at the host's corner, so the handle's place in the panes can
  // be compared with the bar's place in the host.
  EXPECT_EQ(handle->DragBar()->geometry(), place.translated(0, -40));
  Release(handle, {50, -39});
  EXPECT_EQ(panes->sizes(), (QList<int>{110, 190}));
  EXPECT_EQ(handle->DragBar(), nullptr);
}

}  // namespace
