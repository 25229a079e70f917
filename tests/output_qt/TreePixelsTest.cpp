// Trees of the fixtures drawn on an image canvas under every built-in layout: each plainly
// filled box shows its fill, each connector its colour on its line.
#include "../chart/TreeTestSupport.h"

#include "chart/RenderCanvas.h"
#include "model/Numbers.h"
#include "output/qt/QPainterCanvas.h"
#include "TestApp.h"

#include <gtest/gtest.h>

#include <QImage>

namespace {

// The factory is declared before the scope that refers to it, so it is built first and destroyed
// last; swapping the two members would hand the scope an object that does not exist yet.
class TreePixels : public TreeTest {
 protected:
  TreePixels() : factoryScope_(factory_) { TestApp(); }
  QtCanvasFactory factory_;
  ScopedCanvasFactory factoryScope_;
};

// Rounds half to even rather than cutting off: at 96/25.4 pixels per mm, 10 mm is 37.8 and gives
// 38. The probes use the same function as the image size, so both round alike.
int Pixel(double mm, double scale) { return static_cast<int>(RoundHalfEvenToInt(mm * scale)); }

CanvasColor TreePixelsTestAt(const QImage& image, int x, int y) {
  const QRgb pixel = image.pixel(x, y);
  return CanvasColor::Rgb(qRed(pixel), qGreen(pixel), qBlue(pixel));
}

}  // namespace

TEST_F(TreePixels, BoxesShowTheirFillAndConnectorsTheirColour) {
  for (const char* fixture : {"pedigree.ged", "lanes.ged"}) {
    for (std::string_view layoutName : BuiltInLayoutNames) {
      SCOPED_TRACE(std::string(fixture) + " " + std::string(layoutName));
      Read(FixturePath(fixture));
      std::shared_ptr<TGraphOutput> output = Make(3, Person(1), std::string(layoutName).c_str());
      TChartWindowRun run;
      run.canvas = &canvas;
      run.render = false;
      BuildAndPaginate(*output, run);
      auto tree = std::dynamic_pointer_cast<TGraphTree>(output);
      ASSERT_TRUE(tree);
      const double scale = 96 / 25.4;
      // The size is known only after the layout run. The extra pixel keeps the far edge inside the
      // image: 100 mm rounds to pixel 378, which needs a width of 379.
      QImageCanvas image(Pixel(tree->chartWidth, scale) + 1, Pixel(tree->chartHeight, scale) + 1, 96);
      TDrawContext context;
      context.canvas = &image;
      context.xScale = context.yScale = scale;
      context.clip = {0, 0, tree->chartWidth, tree->chartHeight};
      tree->SetDrawContext(context);
      tree->Render(RenderFlags{}, 1);
      const QImage& picture = image.Image();

      int boxes = 0, connectors = 0;
      for (std::int32_t g = tree->LowestGeneration(); g <= tree->HighestGeneration(); ++g) {
        for (TIndiRep* person : PersonsOf(*tree, g)) {
          const TRenderFrame* frame = person->contents->FrameForRep(person);
          // Pictures and gradients are left out because their pixels need not have the plain fill
          // colour.
          if (!frame || !FrameFills(*frame, person) || frame->hasPicture || frame->gradient) continue;
          // Line widths are tenths of a millimetre: 2 is 0.2 mm, or 0.76 pixels, which rounds to
          // 1. A thinner line still counts as one pixel.
          const int lineWidth = frame->line ? std::max(1, Pixel(frame->lineWidth / 10.0, scale)) : 0;
          const int x = Pixel(person->left + person->width / 2, scale);
          // The probe stands just above the bottom line, where text is least likely. A bottom edge
          // at 20 mm is pixel 76; less 2 and a line of 1, the probe reads row 73.
          const int y = Pixel(person->top + person->height, scale) - 2 - lineWidth;
          EXPECT_EQ(TreePixelsTestAt(picture, x, y), frame->fillColor.ToCanvasColor()) << "box at " << person->left;
          ++boxes;
        }
        for (TRep* rep : tree->ConnectorRow(g)) {
          auto* connector = dynamic_cast<TConnectorRep*>(rep);
          if (!connector || connector->jump || connector->points.size() < 2) continue;
          const TConnectorPoint& a = connector->points[0];
          const TConnectorPoint& b = connector->points[1];
          const double radius = tree->Layout()->connector.cornerRadius;
          // Only upright segments are probed, at their middle, and only if that lies clear of the
          // rounded corners. With a radius of 2 mm a segment needs 5 mm, which puts its middle 2.5
          // mm from either end.
          if (a.x != b.x || std::abs(b.y - a.y) < 2 * radius + 1) continue;
          EXPECT_EQ(TreePixelsTestAt(picture, Pixel(a.x, scale), Pixel((a.y + b.y) / 2, scale)), connector->color.ToCanvasColor());
          ++connectors;
        }
      }
      // Without the counts, a tree whose boxes and connectors were all skipped would pass. Boxes
      // are demanded of one layout only, since the filter above may leave none in others.
      EXPECT_GT(connectors, 0);
      if (layoutName == "Standard") {
        EXPECT_GT(boxes, 0);
      }
    }
  }
}
