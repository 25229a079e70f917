// Chart boxes, gradients, pictures and symbol texts drawn on image canvases at fixed pixel
// densities, checked with a few pixel probes.
#include "chart/PictureCache.h"
#include "chart/RenderCanvas.h"
#include "chart/RenderCanvasPictures.h"
#include "chart/RenderContent.h"
#include "model/Language.h"
#include "model/Numbers.h"
#include "output/FontSubstitution.h"
#include "output/qt/QPainterCanvas.h"
#include "TestApp.h"

#include <gtest/gtest.h>

#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QRawFont>

#include <cstdlib>
#include <span>
#include <vector>

namespace {

struct RenderPixelsTestNoOutput : IRepOutput {
  int BookPageOffset() const override { return 0; }
};

CanvasColor At(const QImageCanvas& canvas, int x, int y) {
  const QRgb pixel = canvas.Image().pixel(x, y);
  return CanvasColor::Rgb(qRed(pixel), qGreen(pixel), qBlue(pixel));
}

bool Near(CanvasColor a, CanvasColor b, int tolerance = 3) {
  return std::abs(a.red - b.red) <= tolerance && std::abs(a.green - b.green) <= tolerance &&
         std::abs(a.blue - b.blue) <= tolerance;
}

std::string Text(CanvasColor c) {
  return std::to_string(c.red) + "," + std::to_string(c.green) + "," + std::to_string(c.blue);
}

TDrawPlacement Scales(double zoom, double scale, double xOffset = 0, double yOffset = 0) {
  TDrawPlacement placement;
  placement.zoom = zoom;
  placement.xScale = placement.yScale = scale;
  placement.xOffset = xOffset;
  placement.yOffset = yOffset;
  return placement;
}

class RenderPixels : public ::testing::Test {
 protected:
  RenderPixels() : factoryScope_(factory_) { TestApp(); }
  QtCanvasFactory factory_;
  ScopedCanvasFactory factoryScope_;
};

// The length of the run of pixels of the colour in row y that holds x.
int RunLength(const QImageCanvas& canvas, int x, int y, CanvasColor color) {
  if (!(At(canvas, x, y) == color)) return 0;
  int left = x, right = x;
  while (left > 0 && At(canvas, left - 1, y) == color) --left;
  while (right + 1 < canvas.Image().width() && At(canvas, right + 1, y) == color) ++right;
  return right - left + 1;
}

}  // namespace

TEST_F(RenderPixels, FrameEdgesAreOnePixelAtZoomOneAndFourAtZoomTen) {
  TRenderFrame frame;
  frame.fill = false;
  frame.lineWidth = 2;
  // 2 pixels per mm: 50.8 pixels per inch.
  for (double zoom : {1.0, 10.0}) {
    QImageCanvas canvas(700, 500, 50.8);
    const TFrameBox box{2 * zoom, 2 * zoom, 30 * zoom, 20 * zoom};
    DrawFrame(frame, canvas, Scales(zoom, 2), box, true, "", false, nullptr);
    const int left = static_cast<int>(4 * zoom), right = static_cast<int>(64 * zoom);
    const int middle = static_cast<int>(24 * zoom);
    const int expected = zoom == 1 ? 1 : 4;
    EXPECT_EQ(RunLength(canvas, left, middle, CanvasColor::Black()), expected) << zoom;
    EXPECT_EQ(RunLength(canvas, right - 1, middle, CanvasColor::Black()), expected) << zoom;
    EXPECT_EQ(At(canvas, (left + right) / 2, middle), CanvasColor::White());
  }
}

TEST_F(RenderPixels, GradientModesAndAngles) {
  const CanvasColor red = CanvasColor::Rgb(255, 0, 0), blue = CanvasColor::Rgb(0, 0, 255);
  {
    QImageCanvas canvas(100, 100, 96);
    DrawGradient(canvas, {0, 0, 100, 100}, 1, blue, red, 0);
    EXPECT_EQ(At(canvas, 50, 0), red);
    EXPECT_TRUE(Near(At(canvas, 50, 99), blue)) << Text(At(canvas, 50, 99));
    EXPECT_TRUE(Near(At(canvas, 0, 50), At(canvas, 99, 50), 0)) << "rows are one colour";
  }
  {
    QImageCanvas canvas(100, 100, 96);
    DrawGradient(canvas, {0, 0, 100, 100}, 1, blue, red, 90);
    EXPECT_TRUE(Near(At(canvas, 99, 50), red)) << Text(At(canvas, 99, 50));
    EXPECT_EQ(At(canvas, 0, 50), blue);
  }
  {
    QImageCanvas canvas(100, 100, 96);
    DrawGradient(canvas, {0, 0, 100, 100}, 0, blue, red, 0);
    EXPECT_EQ(At(canvas, 50, 0), red);
    EXPECT_EQ(At(canvas, 50, 50), blue);
    EXPECT_TRUE(Near(At(canvas, 50, 99), red, 6)) << Text(At(canvas, 50, 99));
  }
  // 180 degrees is 0 degrees with the colours exchanged, pixel for pixel.
  for (int mode : {0, 1}) {
    QImageCanvas turned(60, 40, 96), exchanged(60, 40, 96);
    DrawGradient(turned, {0, 0, 60, 40}, mode, blue, red, 180);
    DrawGradient(exchanged, {0, 0, 60, 40}, mode, red, blue, 0);
    EXPECT_EQ(turned.Image(), exchanged.Image()) << mode;
  }
  // A slanted gradient fills its rectangle and nothing outside it.
  QImageCanvas canvas(100, 100, 96);
  DrawGradient(canvas, {10, 10, 90, 60}, 1, blue, red, 30);
  EXPECT_EQ(At(canvas, 5, 30), CanvasColor::White());
  EXPECT_EQ(At(canvas, 50, 65), CanvasColor::White());
  EXPECT_NE(At(canvas, 50, 30), CanvasColor::White());
}

TEST_F(RenderPixels, TransparentPicturePixelsShowWhatLiesBelow) {
  Bitmap picture(4, 2, PixelFormat::Argb32);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) picture.SetPixel(x, y, x < 2 ? TransparentWhite : MakeColor(0, 160, 0));
  TPictureCache cache;
  cache.CachePicture("half.png", TPicture::FromBitmap(picture));
  TLayoutContext context{nullptr, &cache, {}, [](AnsiView) {}};

  // The template frame of a picture run fills yellow; the picture lies over it.
  TRenderFrame yellow(&context);
  yellow.line = false;
  yellow.fillColor = TLayoutColor::FromRRGGBB(0xFFFF00);
  yellow.SetMargins(0, 0, 0, 0);
  QImageCanvas canvas(200, 100, 96);
  DrawPictureRun(canvas, "@half.png@", false, &yellow, &context, Scales(1, 4), 40, 80, 10, 10);
  EXPECT_EQ(At(canvas, 20, 30), CanvasColor::Rgb(255, 255, 0)) << "the fill shows through";
  EXPECT_EQ(At(canvas, 80, 30), CanvasColor::Rgb(0, 160, 0));
  EXPECT_EQ(At(canvas, 150, 30), CanvasColor::White());
}

TEST_F(RenderPixels, ShadedFramePictureTakesTheLayoutsColours) {
  LoadLanguageFile(LanguageEnglish, {});
  TPictureCache cache;
  TLayoutContext context{nullptr, &cache, {}, [](AnsiView) {}};
  TRenderSettings layout(&context);
  ASSERT_TRUE(layout.ReadLayoutForChartType("Glow", 1));
  const TRenderFrame& frame = layout.Contents(TRenderSettings::KindIndi).frame1;
  ASSERT_TRUE(frame.shading);
  ASSERT_TRUE(frame.Picture().IsVector());
  QImageCanvas canvas(200, 100, 96);
  canvas.SetBrush({CanvasColor::Black(), BrushStyle::Solid});
  canvas.FillRect({0, 0, 200, 100});
  // A box of 160 x 80 pixels: the picture's red centre becomes the fill colour, its blue
  // ornament the line colour.
  DrawFrame(frame, canvas, Scales(1, 4), {0, 0, 40, 20}, true, "", false, nullptr);
  EXPECT_TRUE(Near(At(canvas, 80, 40), frame.fillColor.ToCanvasColor())) << Text(At(canvas, 80, 40));
  EXPECT_TRUE(Near(At(canvas, 12, 40), frame.lineColor.ToCanvasColor())) << Text(At(canvas, 12, 40));
  EXPECT_EQ(At(canvas, 190, 40), CanvasColor::Black());
}

TEST_F(RenderPixels, APictureLargerThanTheVisiblePartAtZoomTen) {
  Bitmap picture(4, 4, PixelFormat::Argb32);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) picture.SetPixel(x, y, MakeColor(static_cast<std::uint8_t>(60 * x), 0, static_cast<std::uint8_t>(60 * y)));
  TPictureCache cache;
  cache.CachePicture("grid.png", TPicture::FromBitmap(picture));
  TLayoutContext context{nullptr, &cache, {}, [](AnsiView) {}};
  TRenderFrame frame(&context);
  frame.line = false;
  frame.hasPicture = true;
  frame.SetPictureFileName("grid.png");
  ASSERT_TRUE(frame.Picture().IsBitmap());
  // 40 x 40 mm at zoom 10 and 4 pixels per mm: 1600 pixels, of which 300 show.
  QImageCanvas canvas(300, 300, 96);
  DrawFrame(frame, canvas, Scales(10, 4, -300, -700), {0, 0, 400, 400}, true, "", false, nullptr);
  // Canvas x 50 is picture pixel (350 x 4 / 1601) = 0, x 150 is 1; y 50 is (750 x 4 / 1601) = 1,
  // y 250 is 2.
  EXPECT_EQ(At(canvas, 50, 50), CanvasColor::Rgb(0, 0, 60));
  EXPECT_EQ(At(canvas, 150, 50), CanvasColor::Rgb(60, 0, 60));
  EXPECT_EQ(At(canvas, 150, 250), CanvasColor::Rgb(60, 0, 120));
}

TEST_F(RenderPixels, WingdingsBytesAreDrawnAsTheirMappedCharacters) {
  LoadLanguageFile(LanguageEnglish, {});
  TRenderContents contents(ContentIndividual, false);
  contents.Add(TRenderContent::Create(false, "\"x\"", AlignLeft));
  contents.frame1.line = contents.frame1.fill = false;
  RenderPixelsTestNoOutput output;
  TRepList list;

  // Draws one run through the box drawing; answers the picture.
  auto drawRun = [&](AnsiView face, AnsiView text) {
    QImageCanvas canvas(120, 60, 96);
    TIndiRep rep(nullptr, &contents, &output, &list, 0);
    rep.left = rep.top = 0;
    rep.width = rep.height = 30;
    auto runs = std::make_unique<TRenderList>();
    auto run = std::make_unique<TRenderListEntry>();
    run->text = AnsiString(text);
    run->fontFace = AnsiString(face);
    run->size = 24;
    run->x = 2;
    run->y = 2;
    run->ascent = 8;
    run->height = 10;
    // The run's width is that of its whole-pixel advances, so nothing is spread.
    CanvasFont font;
    font.face = AnsiString(face);
    font.size = 24;
    font.charset = IsSymbolFace(face) ? SymbolCharset : DefaultCharset;
    canvas.SetFont(font);
    run->width = static_cast<float>(canvas.TextWidth(text) / (96 / 25.4));
    runs->Add(std::move(run));
    rep.SetRenderList(std::move(runs));
    DrawRepText(contents, canvas, &rep, Scales(1, 96 / 25.4), false, false, true);
    return canvas.Image().convertToFormat(QImage::Format_RGB32);
  };
  // The same characters placed directly in the substitute family.
  auto drawDirect = [&](AnsiView face, std::u32string characters) {
    QImageCanvas canvas(120, 60, 96);
    CanvasFont font;
    font.face = AnsiString(face);
    font.size = 24;
    font.charset = IsSymbolFace(face) ? SymbolCharset : DefaultCharset;
    canvas.SetFont(font);
    QRawFont raw = canvas.CurrentRawFont();
    const QList<quint32> glyphs =
        raw.glyphIndexesForString(QString::fromUcs4(characters.data(), static_cast<qsizetype>(characters.size())));
    QList<QPointF> positions;
    const double scale = 96 / 25.4;
    double x = RoundHalfEvenToInt(scale * 2);
    const double baseline = RoundHalfEvenToInt(scale * 2) + RoundHalfEvenToInt(scale * 8);
    const QList<QPointF> glyphAdvances = raw.advancesForGlyphIndexes(glyphs, QRawFont::UseDesignMetrics);
    for (qsizetype i = 0; i < glyphs.size(); ++i) {
      positions << QPointF(x, baseline);
      x += RoundHalfEvenToInt(glyphAdvances[i].x());
    }
    QGlyphRun run;
    run.setRawFont(raw);
    run.setGlyphIndexes(glyphs);
    run.setPositions(positions);
    canvas.Painter().setPen(Qt::black);
    canvas.Painter().drawGlyphRun(QPointF(0, 0), run);
    return canvas.Image().convertToFormat(QImage::Format_RGB32);
  };

  const AnsiString pins = "\xD0\xD1";
  const std::u32string mapped = {FaceCharacter(TSymbolEncoding::Wingdings, 0xD0),
                                 FaceCharacter(TSymbolEncoding::Wingdings, 0xD1)};
  const QImage drawn = drawRun("Wingdings", pins);
  EXPECT_EQ(drawn, drawDirect("Wingdings", mapped));
  EXPECT_NE(drawn, drawDirect("Wingdings", U"\u00D0\u00D1")) << "not the Windows-1252 characters of the bytes";

  const QImage dagger = drawRun("Arial", "\x86");
  EXPECT_EQ(dagger, drawDirect("Arial", U"\u2020"));
  EXPECT_NE(dagger, QImage(drawRun("Arial", "x"))) << "something is drawn";
}

// A canvas on real fonts that keeps where each glyph of its texts goes and the em it is drawn at.
class RenderPixelsGlyphOrigins final : public QPainterCanvas {
 public:
  explicit RenderPixelsGlyphOrigins(QPainter& painter) : QPainterCanvas(painter, 96, 96) {}
  std::vector<double> origins;
  int em = 0;

 protected:
  void DrawTextRun(int x, int baseline, AnsiView text, std::span<const int> advances, int total) override {
    double pen = x;
    for (std::size_t i = 0; i < text.size(); ++i) {
      origins.push_back(pen);
      pen += advances[i];
    }
    em = FontEmPixels(Font(), 96);
    QPainterCanvas::DrawTextRun(x, baseline, text, advances, total);
  }
  void DrawPlacedTextRun(int x, int baseline, AnsiView text, std::span<const double> offsets, int total) override {
    for (std::size_t i = 0; i < text.size(); ++i) origins.push_back(x + offsets[i]);
    em = FontEmPixels(Font(), 96);
    QPainterCanvas::DrawPlacedTextRun(x, baseline, text, offsets, total);
  }
};

TEST_F(RenderPixels, TextKeepsItsLayoutAtEveryZoom) {
  LoadLanguageFile(LanguageEnglish, {});
  TRenderContents contents(ContentIndividual, false);
  contents.Add(TRenderContent::Create(false, "NAME", AlignLeft));
  contents.frame1.line = contents.frame1.fill = false;
  RenderPixelsTestNoOutput output;
  TRepList list;
  const double scale = 96 / 25.4;
  const AnsiString text = "Windsor Castle, Robert Wilhelmina Ill";

  // The run is laid out at zoom 1 in 9 points (an em of 12 pixels), as a box measures it;
  // answers the glyph origins from the run's start and the em drawn at the zoom.
  auto draw = [&](double zoom, int& em) {
    QImage image(800, 100, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    RenderPixelsGlyphOrigins canvas(painter);
    CanvasFont font;
    font.face = "Arial";
    font.size = 9;
    canvas.SetFont(font);
    TIndiRep rep(nullptr, &contents, &output, &list, 0);
    rep.left = rep.top = 0;
    rep.width = 200;
    rep.height = 20;
    auto runs = std::make_unique<TRenderList>();
    auto run = std::make_unique<TRenderListEntry>();
    run->text = text;
    run->fontFace = "Arial";
    run->size = 9;
    run->x = 1.3f;
    run->y = 1;
    run->ascent = 3;
    run->height = 4;
    run->width = static_cast<float>(canvas.TextWidth(text) / scale);
    runs->Add(std::move(run));
    rep.SetRenderList(std::move(runs));
    DrawRepText(contents, canvas, &rep, Scales(zoom, scale), false, false, true);
    em = canvas.em;
    std::vector<double> fromStart;
    for (double origin : canvas.origins) fromStart.push_back(origin - canvas.origins.front());
    return fromStart;
  };

  int em = 0;
  const std::vector<double> atOne = draw(1, em);
  ASSERT_EQ(atOne.size(), text.size());
  EXPECT_EQ(em, 12);
  for (const double zoom : {0.33, 0.5, 0.75, 1.5, 2.5}) {
    const std::vector<double> atZoom = draw(zoom, em);
    ASSERT_EQ(atZoom.size(), text.size()) << zoom;
    EXPECT_EQ(em, RoundHalfEvenToInt(12 * zoom)) << "the glyphs have the layout's size at zoom " << zoom;
    // Every glyph sits where the layout put it, scaled: no letter runs into the next one or
    // leaves a gap that the layout did not have.
    for (std::size_t i = 0; i < text.size(); ++i)
      EXPECT_NEAR(atZoom[i], zoom * atOne[i], 0.5) << "character " << i << " ('" << text[i] << "') at zoom " << zoom;
  }
}

TEST_F(RenderPixels, FramePictureBandsStayWithinTheMarginsAtEveryBoxSize) {
  LoadLanguageFile(LanguageEnglish, {});
  TPictureCache cache;
  TLayoutContext context{nullptr, &cache, {}, [](AnsiView) {}};
  // Tree boxes and list boxes (the whole width of the page) of both layouts with frame pictures.
  for (const char* name : {"Glow", "Pinned"}) {
    for (int chartType : {1, 10}) {
      TRenderSettings layout(&context);
      ASSERT_TRUE(layout.ReadLayoutForChartType(name, chartType)) << name;
      const TRenderFrame& frame = layout.Contents(TRenderSettings::KindIndi).frame1;
      ASSERT_TRUE(frame.Picture().IsVector()) << name;
      const int margin = frame.GetMarginLeft();
      ASSERT_GT(margin, 0);
      const struct {
        double width, height;
      } boxes[] = {{40, 20}, {60, 35}, {120, 25}, {190, 12 + 2 * double(margin)}, {190, 60}};
      for (const auto& box : boxes) {
        constexpr double scale = 4;  // pixels per mm
        ClearPictureRasterCache();
        QImageCanvas canvas(int(box.width * scale) + 20, int(box.height * scale) + 20, 96);
        DrawFrame(frame, canvas, Scales(1, scale, 10, 10), {0, 0, box.width, box.height}, true, "", false, nullptr);
        // Inside the margins only the fill colour shows: the text stands on the field.
        const int inset = int(margin * scale) + 2;
        const CanvasColor fill = frame.fillColor.ToCanvasColor();
        int wrong = 0;
        for (int y = 10 + inset; y < 10 + int(box.height * scale) - inset; ++y)
          for (int x = 10 + inset; x < 10 + int(box.width * scale) - inset; ++x)
            if (!Near(At(canvas, x, y), fill, 8)) ++wrong;
        EXPECT_EQ(wrong, 0) << name << " " << chartType << ": " << box.width << " x " << box.height << " mm";
        // The band itself is there, within the left margin.
        bool band = false;
        for (int x = 10; x < 10 + int(margin * scale); ++x)
          band = band || !Near(At(canvas, x, 10 + int(box.height * scale / 2)), fill, 8);
        EXPECT_TRUE(band) << name;
      }
    }
  }
}

TEST_F(RenderPixels, HamburgByNightKeepsWhiteNamesReadableAndItsDrawingInsideTheBackground) {
  TPictureCache cache;
  const std::optional<TPicture> picture = cache.GetCachedPicture("*HAMBURGBYNIGHT");
  ASSERT_TRUE(picture && picture->IsVector());
  // The picture of 2100 x 2970 units stretched to 210 x 297 pixels, on white with room around.
  QImageCanvas canvas(250, 340, 96);
  const CanvasRect target{20, 20, 230, 317};
  DrawPictureInto(canvas, *picture, target, std::nullopt);
  int outside = 0;
  for (int y = 0; y < 340; ++y)
    for (int x = 0; x < 250; ++x)
      if ((x < target.left || x >= target.right || y < target.top || y >= target.bottom) &&
          !(At(canvas, x, y) == CanvasColor::White()))
        ++outside;
  EXPECT_EQ(outside, 0) << "the drawing runs past the background";
  // Nothing in the sky is bright enough to swallow white text: the moon stays dim.
  int brightest = 0;
  for (int y = target.top; y < target.top + 150; ++y)
    for (int x = target.left; x < target.right; ++x) {
      const CanvasColor c = At(canvas, x, y);
      // Stars are single small dots; the moon is the only large bright shape.
      const bool star = At(canvas, x - 2, y).red < 90 || At(canvas, x + 2, y).red < 90 ||
                        At(canvas, x, y - 2).red < 90 || At(canvas, x, y + 2).red < 90;
      if (!star) brightest = std::max(brightest, (c.red * 299 + c.green * 587 + c.blue * 114) / 1000);
    }
  EXPECT_LE(brightest, 110);
  // The crescent has no disc of its own: inside the moon's hollow the sky shows as beside it.
  const CanvasColor hollow = At(canvas, target.left + 173, target.top + 40);
  const CanvasColor sky = At(canvas, target.left + 195, target.top + 40);
  EXPECT_TRUE(Near(hollow, sky, 6)) << Text(hollow) << " against " << Text(sky);
}

TEST_F(RenderPixels, BoxesShareAShadowOnlyWhenTheirTextLiesOnTheFramesBlack) {
  LoadLanguageFile(LanguageEnglish, {});
  TRenderContents contents(ContentIndividual, false);
  contents.Add(TRenderContent::Create(false, "\"x\"", AlignLeft));
  RenderPixelsTestNoOutput output;
  TRepList list;
  constexpr double scale = 4;  // pixels per mm
  // A box of 40 x 20 mm whose one run of text lies at (x, y) mm within it.
  auto box = [&](const char* text, double x, double y) {
    auto rep = std::make_unique<TIndiRep>(nullptr, &contents, &output, &list, 0);
    rep->left = rep->top = 0;
    rep->width = 40;
    rep->height = 20;
    auto runs = std::make_unique<TRenderList>();
    auto run = std::make_unique<TRenderListEntry>();
    run->text = text;
    run->fontFace = "Arial";
    run->size = 10;
    run->x = static_cast<float>(x);
    run->y = static_cast<float>(y);
    run->ascent = 3;
    run->height = 4;
    run->width = 20;
    runs->Add(std::move(run));
    rep->SetRenderList(std::move(runs));
    return rep;
  };
  auto shadow = [&](const TRenderFrame& frame, TRep* rep, std::uint64_t& shared) {
    const TDrawPlacement placement = Scales(1, scale);
    return BoxShadowMask(contents, frame, rep, placement, 160, 80, 0, 0, 160, 80, 6, 2, 96, false, false, &shared);
  };
  // The mask as the box's own: the same drawn with an empty cache.
  auto own = [&](const TRenderFrame& frame, TRep* rep) {
    ClearShadowMaskCache();
    std::uint64_t shared = 0;
    return shadow(frame, rep, shared);
  };
  auto same = [](const Bitmap& a, const Bitmap& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
    for (int y = 0; y < a.Height(); ++y)
      for (int x = 0; x < a.Width(); ++x)
        if (a.GetPixel(x, y) != b.GetPixel(x, y)) return false;
    return true;
  };

  // A filled frame: text inside it changes nothing, so two boxes share one mask.
  TRenderFrame filled;
  filled.fill = true;
  filled.line = false;
  ClearShadowMaskCache();
  const auto first = box("Anna", 5, 5), second = box("Wilhelmina", 8, 10);
  std::uint64_t id1 = 0, id2 = 0;
  const auto mask1 = shadow(filled, first.get(), id1);
  const auto mask2 = shadow(filled, second.get(), id2);
  EXPECT_NE(id1, 0u);
  EXPECT_EQ(id1, id2);
  EXPECT_EQ(mask1.get(), mask2.get());
  EXPECT_TRUE(same(*mask2, *own(filled, second.get())));

  // A frame with only a line: the text casts its own shadow, never shared, and each box's
  // mask is the one it has alone.
  TRenderFrame lined;
  lined.fill = false;
  lined.line = true;
  ClearShadowMaskCache();
  std::uint64_t id3 = 0, id4 = 0;
  const auto mask3 = shadow(lined, first.get(), id3);
  const auto mask4 = shadow(lined, second.get(), id4);
  EXPECT_EQ(id4, 0u);
  EXPECT_FALSE(same(*mask3, *mask4));
  EXPECT_TRUE(same(*mask4, *own(lined, second.get())));
  EXPECT_TRUE(same(*mask3, *own(lined, first.get())));
}

TEST_F(RenderPixels, PicturesOfOneTextShareTheirDrawingAndOthersDoNot) {
  ClearPictureRasterCache();
  const std::string red = "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'>"
                          "<rect width='10' height='10' fill='#FF0000'/></svg>";
  std::string blue = red;
  blue.replace(blue.find("FF0000"), 6, "0000FF");
  // Two frames with their own copies of one picture, and one with another of the same size.
  const TPicture first = TPicture::FromSvg(red), second = TPicture::FromSvg(red), other = TPicture::FromSvg(blue);
  const auto a = CachedPictureRaster(first, 40, 20, 96, std::nullopt, {});
  const auto b = CachedPictureRaster(second, 40, 20, 96, std::nullopt, {});
  const auto c = CachedPictureRaster(other, 40, 20, 96, std::nullopt, {});
  EXPECT_EQ(a.get(), b.get());
  ASSERT_NE(a.get(), c.get());
  EXPECT_EQ(a->PixelColor(20, 10), MakeColor(255, 0, 0));
  EXPECT_EQ(c->PixelColor(20, 10), MakeColor(0, 0, 255));
  // Shaded alike are shared as well, shaded otherwise are not.
  const TShading shading{TLayoutColor::Rgb(0, 128, 0), TLayoutColor::Rgb(0, 0, 0)};
  EXPECT_EQ(CachedPictureRaster(first, 40, 20, 96, shading, {}).get(),
            CachedPictureRaster(second, 40, 20, 96, shading, {}).get());
  EXPECT_NE(CachedPictureRaster(first, 40, 20, 96, shading, {}).get(), a.get());
}
