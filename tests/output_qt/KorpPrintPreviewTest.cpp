#include "output/qt/KorpPrintPreview.h"
#include "TestApp.h"

#include <QDir>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <QtTest/qtestspontaneevent.h>

#include <gtest/gtest.h>

namespace {

class Owner : public QWidget {
 public:
  int wheels = 0;

 protected:
  void wheelEvent(QWheelEvent* event) override {
    ++wheels;
    event->accept();
  }
};

void Send(QWidget* target, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons) {
  QMouseEvent event(type, QPointF(at), target->mapToGlobal(QPointF(at)), button, buttons, Qt::NoModifier);
  QApplication::sendEvent(target, &event);
}

// Three pages in a column, each 180 x 100 mm on 100 x 100 mm paper with margins of 10 and an
// overlap of 5: three sheets across (step 75), pictures of 250 x 100 mm, at 2 pixels per mm
// 500 x 200 pixels, 360 pixels apart down.
struct ApplicationFirst {
  ApplicationFirst() { TestApp(); }
};

struct PreviewFixture : ::testing::Test, ApplicationFirst {
  Owner owner;
  TKorpPrintDocument document;
  TKorpPrintPreview* preview = nullptr;
  std::vector<int> rendered;
  int marginChanges = 0;

  void SetUp() override {
    TestApp();
    document.SetWidth(180);
    document.SetHeight(100);
    document.SetPaperWidth(100);
    document.SetPaperHeight(100);
    document.SetLeftMargin(10);
    document.SetRightMargin(10);
    document.SetTopMargin(10);
    document.SetBottomMargin(10);
    document.SetPageOverlap(5);
    document.SetNumPages(3);
    document.onMarginChange = [this] { ++marginChanges; };
    document.onRender = [this](const void*, Canvas& canvas, int page, CanvasPoint offset, double, double, double) {
      rendered.push_back(page);
      // A blue mark at the page's origin.
      canvas.SetBrush({CanvasColor::Rgb(0, 0, 255), BrushStyle::Solid});
      canvas.FillRect({offset.x, offset.y, offset.x + 4, offset.y + 4});
    };
    owner.resize(600, 500);
    preview = new TKorpPrintPreview(&owner);
    preview->setGeometry(0, 0, 600, 500);
    preview->SetBackgroundColor(QColor(176, 176, 176));
    preview->SetPixelsPerMM(2, 2);
    preview->SetDocument(&document);
    preview->SetTileVertical(true);
    preview->SetShowFullPages(true);
    preview->SetShowMargins(true);
    preview->SetShowBackgroundPageNumbers(true);
    preview->SetTrackMargins(true);
    owner.show();
    QApplication::processEvents();
  }

  QWidget* View() { return preview->viewport(); }
  QImage Grab() { return View()->grab().toImage().convertToFormat(QImage::Format_RGB32); }
};

bool IsRed(QRgb p) { return qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60; }

// Whether any pixel of a column (or row) segment is red: the dotted lines leave gaps.
bool RedAlongColumn(const QImage& image, int x, int y0, int y1) {
  int red = 0;
  for (int y = y0; y < y1; ++y) red += IsRed(image.pixel(x, y));
  return red > (y1 - y0) / 3;
}

bool RedAlongRow(const QImage& image, int y, int x0, int x1) {
  int red = 0;
  for (int x = x0; x < x1; ++x) red += IsRed(image.pixel(x, y));
  return red > (x1 - x0) / 3;
}

}  // namespace

TEST_F(PreviewFixture, DrawsSheetsMarginsAndPagesWhereTheGeometrySays) {
  rendered.clear();
  const QImage image = Grab();
  const QString artefact = QDir::current().filePath("preview-three-pages.png");
  image.save(artefact);

  EXPECT_EQ(preview->FirstVisiblePage(), 0);
  EXPECT_EQ(preview->LastVisiblePage(), 1);  // page 3 starts below the view
  EXPECT_EQ(rendered, (std::vector<int>{1, 2}));

  // Page origins: the render handler's marks.
  EXPECT_EQ(image.pixel(25, 25), qRgb(0, 0, 255));
  EXPECT_EQ(image.pixel(25, 25 + 360), qRgb(0, 0, 255));
  EXPECT_EQ(image.pixel(450, 25), qRgb(0, 0, 0));  // outline of the sheets beside the document
  EXPECT_EQ(image.pixel(24, 390), qRgb(176, 176, 176));

  // Margin lines of the three sheets: left at 45, 195, 345; right at 205, 355, 505; top 45,
  // bottom 205, as the geometry computes them.
  const PreviewGeometry::MarginLines lines = preview->Geometry().MarginLinesOf(0);
  EXPECT_EQ(lines.left, (std::vector<int>{45, 195, 345}));
  EXPECT_EQ(lines.right, (std::vector<int>{205, 355, 505}));
  for (int x : {45, 195, 345, 205, 355, 505}) {
    EXPECT_TRUE(RedAlongColumn(image, x, 60, 180)) << x;
    EXPECT_FALSE(RedAlongColumn(image, x + 2, 60, 180)) << x;
  }
  EXPECT_TRUE(RedAlongRow(image, 45, 60, 180));
  EXPECT_TRUE(RedAlongRow(image, 205, 60, 180));
  EXPECT_TRUE(RedAlongRow(image, 45 + 360, 60, 180));

  // The document area is white, the rest of the sheets light grey, the shadow grey, and the
  // background shows beside it.
  EXPECT_EQ(image.pixel(60, 60), qRgb(255, 255, 255));
  EXPECT_EQ(image.pixel(515, 30), qRgb(224, 224, 224));
  EXPECT_EQ(image.pixel(535, 125), qRgb(128, 128, 128));
  EXPECT_EQ(image.pixel(560, 20), qRgb(176, 176, 176));
}

TEST_F(PreviewFixture, ClickSelectsAPageAndPanningScrolls) {
  int pageChanges = 0;
  QObject::connect(preview, &TKorpPrintPreview::PageChange, [&] { ++pageChanges; });
  EXPECT_EQ(preview->CurrentPage(), 0);
  QTest::mouseClick(View(), Qt::LeftButton, Qt::NoModifier, QPoint(300, 25 + 360 + 100));
  EXPECT_EQ(preview->CurrentPage(), 2);
  EXPECT_EQ(pageChanges, 1);

  // A press and release 3 pixels apart still selects; 4 pixels apart does not.
  Send(View(), QEvent::MouseButtonPress, {300, 100}, Qt::LeftButton, Qt::LeftButton);
  Send(View(), QEvent::MouseButtonRelease, {303, 100}, Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(preview->CurrentPage(), 1);
  Send(View(), QEvent::MouseButtonPress, {300, 25 + 720 + 50}, Qt::LeftButton, Qt::LeftButton);
  EXPECT_TRUE(preview->IsDragging());
  EXPECT_FALSE(preview->IsDraggingMargin());
  Send(View(), QEvent::MouseButtonRelease, {300, 25 + 720 + 54}, Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(preview->CurrentPage(), 1);
  EXPECT_FALSE(preview->IsDragging());

  // Panning: dragging up by 50 pixels scrolls down by 50.
  EXPECT_EQ(preview->ScrollVPosition(), 0);
  Send(View(), QEvent::MouseButtonPress, {300, 300}, Qt::LeftButton, Qt::LeftButton);
  Send(View(), QEvent::MouseMove, {300, 250}, Qt::NoButton, Qt::LeftButton);
  EXPECT_EQ(preview->ScrollVPosition(), 50);
  EXPECT_EQ(preview->ScrollHPosition(), 0);  // no horizontal room
  Send(View(), QEvent::MouseButtonRelease, {300, 250}, Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(preview->verticalScrollBar()->value(), 50);
}

TEST_F(PreviewFixture, DraggingAMarginGoesThroughTheDocument) {
  // Press on the left margin line of page 1 and drag it to 5 mm from the picture's left edge.
  Send(View(), QEvent::MouseButtonPress, {46, 120}, Qt::LeftButton, Qt::LeftButton);
  EXPECT_TRUE(preview->IsDraggingMargin());
  Send(View(), QEvent::MouseMove, {25 + 10, 120}, Qt::NoButton, Qt::LeftButton);
  EXPECT_DOUBLE_EQ(document.LeftMargin(), 5);
  EXPECT_EQ(marginChanges, 1);
  // Far to the right: the document keeps it within paper - opposite - 1.
  Send(View(), QEvent::MouseMove, {590, 120}, Qt::NoButton, Qt::LeftButton);
  EXPECT_DOUBLE_EQ(document.LeftMargin(), 100 - 10 - 1);
  Send(View(), QEvent::MouseButtonRelease, {590, 120}, Qt::LeftButton, Qt::NoButton);
  EXPECT_FALSE(preview->IsDragging());
  document.SetLeftMargin(10);

  // With arrows only, the left margin is hot above the picture, and while it is dragged the
  // lines show although margins are switched off.
  preview->SetShowMargins(false);
  preview->SetShowBackgroundPageNumbers(false);
  preview->SetShowMarginArrows(true);
  EXPECT_FALSE(RedAlongColumn(Grab(), 45, 60, 180));
  Send(View(), QEvent::MouseButtonPress, {45, 120}, Qt::LeftButton, Qt::LeftButton);
  EXPECT_FALSE(preview->IsDraggingMargin());  // inside the picture: panning
  Send(View(), QEvent::MouseButtonRelease, {45, 120}, Qt::LeftButton, Qt::NoButton);
  Send(View(), QEvent::MouseButtonPress, {45, 10}, Qt::LeftButton, Qt::LeftButton);
  EXPECT_TRUE(preview->IsDraggingMargin());
  Send(View(), QEvent::MouseMove, {25 + 30, 10}, Qt::NoButton, Qt::LeftButton);
  EXPECT_DOUBLE_EQ(document.LeftMargin(), 15);
  EXPECT_TRUE(RedAlongColumn(Grab(), 55, 60, 180));
  Send(View(), QEvent::MouseButtonRelease, {55, 10}, Qt::LeftButton, Qt::NoButton);
}

TEST_F(PreviewFixture, WheelGoesToTheOwnerAndZoomKeepsTheCentre) {
  // Delivered as the window system delivers it, so that an ignored event goes to the parent.
  QWheelEvent wheel(QPointF(300, 300), View()->mapToGlobal(QPointF(300, 300)), QPoint(), QPoint(0, 120),
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QSpontaneKeyEvent::setSpontaneous(&wheel);
  qApp->notify(View(), &wheel);  // as QTest delivers its own events: sendEvent would not propagate
  EXPECT_EQ(owner.wheels, 1);
  EXPECT_EQ(preview->ScrollVPosition(), 0);

  preview->SetZoom(2);
  EXPECT_EQ(preview->ScrollVPosition(), 250);  // Round(0 + (2 - 1) * 500 / 2)
  EXPECT_EQ(preview->ScrollHPosition(), 300);
  preview->SetZoom(0);  // nothing to scroll at zoom 0
  EXPECT_EQ(preview->ScrollVPosition(), 0);
  preview->SetZoom(1);  // from zoom 0 the positions stay
  EXPECT_EQ(preview->ScrollVPosition(), 0);
  EXPECT_EQ(preview->Zoom(), 1);
  EXPECT_GT(preview->GetFitZoom(1, 1), 0);
  preview->ScrollPageIntoView(0);
  EXPECT_FALSE(preview->IsPageVisible(0));
}
