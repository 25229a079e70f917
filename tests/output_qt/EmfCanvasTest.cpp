// The metafile canvas: its EMF read back by an independent reader (libemf2svg through
// ConvertEmfToSvg), then drawn by Qt's SVG renderer; the header's frame and counts; a page of a
// chart with the persons' names.
#include "../chart/TreeTestSupport.h"

#include "chart/ChartExport.h"
#include "chart/RenderCanvas.h"
#include "model/Numbers.h"
#include "output/EmfCanvas.h"
#include "output/qt/MetafileToSvg.h"
#include "output/qt/QPainterCanvas.h"
#include "output/qt/QtPictureService.h"
#include "TestApp.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QXmlStreamReader>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

// Reads a little-endian number by starting at its highest byte, at + 3, and shifting down to the
// lowest. The cast to unsigned char keeps bytes from 0x80 up from being sign-extended into the
// higher bits. The caller must make sure that four bytes are there.
std::uint32_t U32At(const std::string& data, std::size_t at) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(data[at + i]);
  return value;
}

// The reader is also at its end after a parse error, so the loop stops on bad XML too and hasError
// tells the two cases apart.
bool WellFormed(const std::string& xml) {
  QXmlStreamReader reader(QByteArray::fromStdString(xml));
  while (!reader.atEnd()) reader.readNext();
  return !reader.hasError();
}

// The SVG drawn by rsvg-convert (which knows clip paths); a null image without it.
QImage Draw(const std::string& svg, const std::string& name) {
  if (std::system("command -v rsvg-convert >/dev/null 2>&1") != 0) return {};
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "zelm-emf-tests";
  const std::filesystem::path in = folder / (name + ".svg"), out = folder / (name + ".png");
  // The stream is a temporary, closed at the end of this statement, so the file is complete before
  // the command reads it. The folder must exist by now; the tests call Keep first, which creates
  // it.
  std::ofstream(in, std::ios::binary) << svg;
  // The white background gives places that nothing was drawn on the colour 0xFFFFFF, which the
  // pixel checks rely on.
  const std::string command = "rsvg-convert -b white -o '" + out.string() + "' '" + in.string() + "'";
  if (std::system(command.c_str()) != 0) return {};
  return QImage(QString::fromStdString(out.string()));
}

void Keep(const std::string& name, const std::string& data) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "zelm-emf-tests";
  std::filesystem::create_directories(folder);
  std::ofstream(folder / name, std::ios::binary) << data;
}

class EmfCanvasTest : public TreeTest {
 protected:
  // Members are initialised in the order of their declaration, so factory_ has to stand before
  // factoryScope_, which is built from it and destroyed before it.
  EmfCanvasTest() : factoryScope_(factory_) { TestApp(); }
  QtCanvasFactory factory_;
  ScopedCanvasFactory factoryScope_;
};

}  // namespace

TEST_F(EmfCanvasTest, ShapesTextAndPicturesReadBackInTheirPlaces) {
  // 100 by 50 mm at 96 pixels per inch: 378 by 189 pixels.
  TEmfCanvas canvas(100, 50, 96);
  // 100 / 25.4 * 96 = 377.95 and 50 / 25.4 * 96 = 188.98, each rounded to the nearest pixel.
  EXPECT_EQ(canvas.DeviceBounds(), (CanvasRect{0, 0, 378, 189}));
  canvas.SetBrush({CanvasColor::Rgb(255, 0, 0), BrushStyle::Solid});
  canvas.FillRect({10, 10, 60, 40});
  canvas.SetPen({CanvasColor::Rgb(0, 0, 255), 3, PenStyle::Solid});
  canvas.SetBrush({CanvasColor::Rgb(0, 160, 0), BrushStyle::Solid});
  canvas.Rectangle({100, 10, 160, 60});
  canvas.Ellipse({200, 10, 260, 70});
  const CanvasPoint triangle[] = {{300, 60}, {340, 60}, {320, 10}};
  canvas.Polygon(triangle);
  canvas.SetPen({CanvasColor::Black(), 1, PenStyle::Solid});
  canvas.Line(10, 100, 200, 100);
  const CanvasPoint curve[] = {{10, 150}, {50, 110}, {90, 190}, {130, 150}};
  canvas.PolyBezier(curve);
  canvas.Arc({150, 110, 210, 170}, {210, 140}, {150, 140});
  canvas.SetBrush({CanvasColor::White(), BrushStyle::Clear});
  CanvasFont font;
  font.face = "Arial";
  font.size = 12;
  font.color = CanvasColor::Rgb(0, 0, 128);
  canvas.SetFont(font);
  // The literal is split before the e because a hex escape takes in every hex digit that follows:
  // \xDFe would be read as one character.
  canvas.TextOut(220, 120, "Gr\xFC\xDF" "e & <Zelm>");
  // A symbol face: its byte codes as they stand, with the symbol character set.
  CanvasFont symbols;
  symbols.face = "Wingdings";
  symbols.charset = SymbolCharset;
  canvas.SetFont(symbols);
  canvas.TextOut(220, 150, "\xA8\x6F");
  Bitmap picture(2, 2, PixelFormat::Argb32);
  picture.Fill(MakeColor(255, 200, 0));
  canvas.StretchDraw({300, 100, 340, 140}, picture);
  Bitmap clear(2, 2, PixelFormat::Argb32);
  clear.Fill(MakeColor(0, 0, 0, 255));
  canvas.StretchDraw({300, 150, 340, 180}, clear);  // written as a blend
  canvas.SetClipRect({0, 0, 30, 189});
  canvas.SetBrush({CanvasColor::Rgb(0, 0, 0), BrushStyle::Solid});
  canvas.FillRect({20, 170, 80, 185});  // cut at x = 30
  canvas.ResetClip();
  const std::string emf = canvas.Finish();
  Keep("shapes.emf", emf);

  // The header: type 1, the frame 100 x 50 mm in hundredths, " EMF", the byte and record counts.
  ASSERT_GE(emf.size(), 108u);
  EXPECT_EQ(U32At(emf, 0), 1u);
  // The frame is a rectangle of left, top, right and bottom; offsets 32 and 36 hold its right and
  // bottom, which equal the size when it starts at 0, 0.
  EXPECT_EQ(U32At(emf, 32), 10000u);
  EXPECT_EQ(U32At(emf, 36), 5000u);
  EXPECT_EQ(U32At(emf, 40), 0x464D4520u);
  EXPECT_EQ(U32At(emf, 48), emf.size());
  // The count has to include the end record, since the walk below counts that one too.
  EXPECT_EQ(U32At(emf, 52), canvas.RecordCount());
  // Every record's size steps to the next, the last is the end record.
  std::size_t at = 0, records = 0;
  while (at < emf.size()) {
    const std::uint32_t size = U32At(emf, at + 4);
    // A fatal check, because a size of 0 would keep the loop at the same record for ever. The
    // smallest record is its type and its size, four bytes each.
    ASSERT_GE(size, 8u);
    ASSERT_EQ(size % 4, 0u);
    if (at + size == emf.size()) EXPECT_EQ(U32At(emf, at), 14u);
    at += size;
    ++records;
  }
  // A last record whose size reaches beyond the data would also end the loop, but with at past the
  // end.
  EXPECT_EQ(at, emf.size());
  EXPECT_EQ(records, canvas.RecordCount());
  // The fonts (type 82): face, character set; the text (type 84): its characters and advances.
  std::vector<std::pair<std::string, int>> fonts;
  std::vector<std::u16string> texts;
  // This second walk steps by sizes that the first has already checked, so it needs no guard
  // against standing still.
  for (at = 0; at < emf.size(); at += U32At(emf, at + 4)) {
    const std::uint32_t type = U32At(emf, at);
    if (type == 82) {
      std::string face;
      // The font description starts 12 bytes into the record, after type, size and handle; its
      // face name is at 28 and its character set at 23. The name is UTF-16, and taking every
      // second byte is enough for these ASCII names.
      for (std::size_t i = at + 12 + 28; emf[i] != 0; i += 2) face.push_back(emf[i]);
      fonts.emplace_back(face, static_cast<unsigned char>(emf[at + 12 + 23]));
    } else if (type == 84) {
      // Both offsets count from the start of the record, not of the file, hence the at added
      // wherever they are used.
      const std::uint32_t count = U32At(emf, at + 44), offString = U32At(emf, at + 48), offDx = U32At(emf, at + 72);
      std::u16string text;
      for (std::uint32_t i = 0; i < count; ++i)
        text.push_back(static_cast<char16_t>(static_cast<unsigned char>(emf[at + offString + 2 * i]) |
                                             (static_cast<unsigned char>(emf[at + offString + 2 * i + 1]) << 8)));
      texts.push_back(text);
      for (std::uint32_t i = 0; i < count; ++i) EXPECT_GT(static_cast<int>(U32At(emf, at + offDx + 4 * i)), 0);
    }
  }
  // Comparing whole lists also fixes the order and the number: one font record for each font set,
  // and below one text record for each TextOut.
  EXPECT_EQ(fonts, (std::vector<std::pair<std::string, int>>{{"Arial", DefaultCharset}, {"Wingdings", SymbolCharset}}));
  EXPECT_EQ(texts, (std::vector<std::u16string>{u"Gr\u00FC\u00DFe & <Zelm>", u"\u00A8o"}));

  const std::string svg = ConvertEmfToSvg(emf);
  Keep("shapes.svg", svg);
  EXPECT_TRUE(WellFormed(svg));
  // The search text stops at the ampersand, so it also matches the escaped form &amp; that XML
  // requires.
  EXPECT_NE(svg.find("Gr\xC3\xBC\xC3\x9F" "e &"), std::string::npos) << svg.substr(0, 2000);
  const QImage image = Draw(svg, "shapes-drawn");
  if (image.isNull()) GTEST_SKIP() << "rsvg-convert is missing";
  // Fatal, so that the probes below read inside the image and canvas coordinates can be used as
  // pixel coordinates.
  ASSERT_EQ(image.width(), 378);
  ASSERT_EQ(image.height(), 189);
  // Masks the alpha byte away, leaving 0xRRGGBB.
  auto at_ = [&](int x, int y) { return image.pixel(x, y) & 0xFFFFFF; };
  EXPECT_EQ(at_(35, 25), 0xFF0000u) << "filled rectangle";
  EXPECT_EQ(at_(130, 35), 0x00A000u) << "rectangle's fill";
  EXPECT_EQ(at_(230, 40), 0x00A000u) << "ellipse's fill";
  // At y = 45 the triangle reaches 20 * 35 / 50 = 14 pixels to either side of x = 320, so the
  // probe is well clear of the blue outline.
  EXPECT_EQ(at_(320, 45), 0x00A000u) << "polygon's fill";
  EXPECT_EQ(at_(320, 120), 0xFFC800u) << "stretched bitmap";
  EXPECT_EQ(at_(25, 178), 0x000000u) << "inside the clip";
  // Both probes lie in the black rectangle from x = 20 to 80, so only the clip makes them differ.
  EXPECT_EQ(at_(60, 178), 0xFFFFFFu) << "outside the clip";
  EXPECT_EQ(at_(5, 5), 0xFFFFFFu);
}

TEST_F(EmfCanvasTest, APageOfATreeIsSizedToTheChartAndHoldsTheNames) {
  Read(FixturePath("pedigree.ged"));
  std::shared_ptr<TGraphOutput> output = Make(1, Person(1));
  // The check after the drawing expects output->canvas to point here again, so this canvas has to
  // outlive the drawing.
  QImageCanvas fonts(16, 16, 96);
  TChartWindowRun run;
  run.canvas = &fonts;
  PlayChartWindowCalls(*output, run);
  output->currentPage = 1;
  QtPictureService pictures;
  const std::string emf = DrawPageMetafile(*output, 96, 1, &pictures);
  EXPECT_EQ(output->canvas, &fonts) << "the drawing context is put back";
  Keep("pedigree.emf", emf);
  // The chart is measured in millimetres and the frame in hundredths of them, hence the factor
  // 100.
  EXPECT_EQ(U32At(emf, 32), static_cast<std::uint32_t>(RoundHalfEvenToInt(output->chartWidth * 100)));
  EXPECT_EQ(U32At(emf, 36), static_cast<std::uint32_t>(RoundHalfEvenToInt(output->chartHeight * 100)));
  const std::string svg = ConvertEmfToSvg(emf);
  Keep("pedigree.svg", svg);
  EXPECT_TRUE(WellFormed(svg));
  for (const char* name : {"Carl", "Greta", "Berg"}) EXPECT_NE(svg.find(name), std::string::npos) << name;
  QSvgRenderer renderer(QByteArray::fromStdString(svg));
  const QSizeF size = renderer.defaultSize();
  // The SVG's size is in pixels at 96 to the inch; the tolerance of one pixel allows for rounding
  // to whole ones.
  EXPECT_NEAR(size.width(), output->chartWidth * 96 / 25.4, 1.0);
  EXPECT_NEAR(size.height(), output->chartHeight * 96 / 25.4, 1.0);
  // The returned image is ignored, so the test does not depend on rsvg-convert; where it is
  // installed, a PNG is left beside the kept files.
  Draw(svg, "pedigree-drawn");
}

TEST_F(EmfCanvasTest, APageAsAPictureShowsTheBoxesAtTheirPixelsAtTheResolution) {
  Read(FixturePath("pedigree.ged"));
  std::shared_ptr<TGraphOutput> output = Make(3, Person(1));
  QImageCanvas fonts(16, 16, 96);
  TChartWindowRun run;
  run.canvas = &fonts;
  PlayChartWindowCalls(*output, run);
  auto tree = std::dynamic_pointer_cast<TGraphTree>(output);
  ASSERT_TRUE(tree);
  // The persons' boxes filled green, so that they stand out from the white page.
  for (std::int32_t g = tree->LowestGeneration(); g <= tree->HighestGeneration(); ++g)
    for (TIndiRep* person : PersonsOf(*tree, g))
      for (TRenderFrame* frame : {&person->contents->frame1, person->contents->frame2.get(), person->contents->frame3.get()})
        if (frame) frame->fillColor = TLayoutColor::Rgb(0, 170, 0);
  const std::int32_t page = output->currentPage;
  for (double dpi : {150.0, 48.0}) {
    SCOPED_TRACE(dpi);
    const Bitmap picture = DrawPagePicture(*output, dpi, 1);
    EXPECT_EQ(output->canvas, &fonts) << "the drawing context is put back";
    // The next resolution draws from the same output, so each drawing must leave the current page
    // as it was.
    EXPECT_EQ(output->currentPage, page);
    EXPECT_EQ(picture.Width(), RoundHalfEvenToInt(output->chartWidth * dpi / 25.4));
    EXPECT_EQ(picture.Height(), RoundHalfEvenToInt(output->chartHeight * dpi / 25.4));
    // Pixels per millimetre: about 5.91 at 150 dpi and 1.89 at 48.
    const double scale = dpi / 25.4;
    int boxes = 0;
    for (std::int32_t g = tree->LowestGeneration(); g <= tree->HighestGeneration(); ++g) {
      for (TIndiRep* person : PersonsOf(*tree, g)) {
        const TRenderFrame* frame = person->contents->FrameForRep(person);
        // Only plainly filled boxes can be probed for one exact colour; a picture, gradient or
        // shadow could change the pixel.
        if (!frame || !FrameFills(*frame, person) || frame->hasPicture || frame->gradient || frame->shadow) continue;
        // A point inside the box below its text: a fifth of the height above its bottom.
        const int x = static_cast<int>(RoundHalfEvenToInt((person->left + person->width / 2) * scale));
        // The point is at nine tenths of the height: a box with top 20 and height 10 gives 29 mm,
        // which at 150 dpi is 171.26, so row 171.
        const int y = static_cast<int>(RoundHalfEvenToInt((person->top + person->height * 0.9) * scale));
        const std::uint32_t color = picture.PixelColor(x, y);
        const CanvasColor fill = CanvasColor::Rgb(0, 170, 0);
        // Both sides are built from red, green and blue alone, so the pixel's transparency plays
        // no part.
        EXPECT_EQ(CanvasColor::Rgb(ColorRed(color), ColorGreen(color), ColorBlue(color)), fill)
            << "box at " << person->left << ", " << person->top;
        ++boxes;
      }
    }
    // Without this the test would pass even if every box had been skipped above.
    EXPECT_GT(boxes, 0);
    // Outside every box the page is white.
    EXPECT_EQ(picture.PixelColor(0, picture.Height() - 1) & 0xFFFFFF, 0xFFFFFFu);
  }
}
