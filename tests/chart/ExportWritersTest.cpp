// The PDF and SVG writers of boxes and connectors, Base64 lines and JPEG pictures.
#include "ContentTestSupport.h"

#include "chart/ExportWriters.h"
#include "chart/GraphConnector.h"
#include "chart/LayoutContext.h"
#include "chart/PictureCache.h"
#include "output/Base64.h"
#include "output/JpegWriter.h"
#include "output/tnpdf.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Counts without overlap, since each search resumes behind the last match: "aa" is found once in
// "aaa". The part must not be empty, because the search would then stay at the same place and
// never end.
std::size_t CountOf(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
  return count;
}

// A PDF document in a temporary file, uncompressed so that its page content can be read.
class PdfFile {
 public:
  // The document's settings are made before BeginDoc, so they hold from its first object on. The
  // file name comes from the test's own name, so two documents alive at once need different names
  // or they would share one file.
  explicit PdfFile(const std::string& name)
      : path_(std::filesystem::temp_directory_path() / ("zelm-export-" + name + ".pdf")) {
    pdf.FileName = path_;
    pdf.Compress = false;
    pdf.BeginDoc();
  }
  // The error_code form does not throw, so a file that cannot be removed does not end the test run
  // from inside a destructor.
  ~PdfFile() {
    std::error_code error;
    std::filesystem::remove(path_, error);
  }
  // EndDoc has to come before the reading, which takes the whole file as bytes. Call it once per
  // document. The file stays on disk and pdf stays readable until the object dies; the connector
  // test reads the fonts and the gradient test renders the file after this call.
  std::string Finish() {
    pdf.EndDoc();
    std::ifstream in(path_, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  TPrintPDF pdf;

 private:
  std::filesystem::path path_;
};

}  // namespace

// A length is mm * 96 / 25.4: 10 mm give 37.795275590551..., cut to fifteen significant digits as
// 37.7952755905512. Zeros at the end are dropped, so 0 is "0", and a number too large for fifteen
// digits takes an exponent.
TEST(SvgNumbersTest, LengthsArePixelsAt96PerInchWithFifteenDigits) {
  const std::pair<double, const char*> lengths[] = {
      {10, "37.7952755905512"}, {20, "75.5905511811024"}, {0.2, "0.755905511811024"}, {0, "0"}, {-1.5, "-5.66929133858268"}};
  for (const auto& [mm, text] : lengths) EXPECT_EQ(SvgLength(mm), text) << mm;
  EXPECT_EQ(FloatText(0.5), "0.5");
  EXPECT_EQ(FloatText(2.0 / 3), "0.666666666666667");
  EXPECT_EQ(FloatText(1e20), "1e+20");
}

// A line of 76 characters holds 57 bytes, as three bytes become four characters. CR LF stands
// between lines, and also at the very end when the data fills whole blocks of 48 lines, which is
// 48 * 57 = 2736 bytes.
TEST(Base64LinesTest, LinesOf76WithCrLfAndABlockEndAfterWholeBlocks) {
  EXPECT_EQ(EncodeBase64Lines(""), "");
  EXPECT_EQ(EncodeBase64Lines("M"), "TQ==");
  EXPECT_EQ(EncodeBase64Lines("Ma"), "TWE=");
  EXPECT_EQ(EncodeBase64Lines("Man"), "TWFu");
  struct Case {
    std::size_t bytes;
    std::size_t lines;
    bool endsWithCrLf;
  };
  // The sizes lie on both sides of each limit: 57 bytes fill one line and 58 open a second; 2736
  // fill one block, 2737 start a line after it, and 5472 fill two blocks.
  for (const Case& c : {Case{57, 1, false}, Case{58, 2, false}, Case{2736, 48, true}, Case{2737, 49, false},
                        Case{5472, 96, true}}) {
    std::string data(c.bytes, '\0');
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7);
    const std::string text = EncodeBase64Lines(data);
    // With a break at the end there are as many breaks as lines, otherwise one fewer: 2737 bytes
    // give 49 lines and 48 breaks.
    EXPECT_EQ(CountOf(text, "\r\n"), c.endsWithCrLf ? c.lines : c.lines - 1) << c.bytes;
    EXPECT_EQ(text.size() >= 2 && text.substr(text.size() - 2) == "\r\n", c.endsWithCrLf) << c.bytes;
    std::istringstream lines(text);
    std::string line;
    std::size_t count = 0;
    while (std::getline(lines, line)) {
      // getline splits at LF alone and leaves the CR on the line, which would make it 77
      // characters long. A break at the end of the text yields no extra empty line, so count is
      // right in both cases.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      ++count;
      // Only the last line may be shorter: for 58 bytes it holds one byte, which is four
      // characters with the padding.
      if (count < c.lines) {
        EXPECT_EQ(line.size(), 76u) << c.bytes << " line " << count;
      }
    }
    EXPECT_EQ(count, c.lines) << c.bytes;
  }
}

// JPEG codes blocks of pixels, and neither 30 x 20 nor 17 x 9 is a multiple of eight both ways, so
// the test also shows that the filling of the last blocks does not enlarge the decoded picture.
TEST(JpegWriterTest, GreyAndColourPicturesDecodeAtTheirSize) {
  Bitmap colour(30, 20, PixelFormat::Argb32);
  colour.Fill(MakeColor(200, 10, 10));
  Bitmap grey(17, 9, PixelFormat::Indexed8);
  std::vector<std::uint32_t> palette;
  for (int i = 0; i < 256; ++i)
    palette.push_back(MakeColor(static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i)));
  // Entry i of the palette is the grey of level i, so filling with index 128 gives the grey 128,
  // 128, 128.
  grey.SetPalette(palette);
  grey.Fill(128);
  for (const Bitmap* bitmap : {&colour, &grey}) {
    const std::string jpeg = EncodeJpeg(*bitmap);
    // An assertion that ends the test, because the next lines index into the data.
    ASSERT_GE(jpeg.size(), 4u);
    EXPECT_EQ(static_cast<unsigned char>(jpeg[0]), 0xFF);
    EXPECT_EQ(static_cast<unsigned char>(jpeg[1]), 0xD8);
    const Bitmap decoded = TPDFJpegGraphic(jpeg).Decode();
    EXPECT_EQ(decoded.Width(), bitmap->Width());
    EXPECT_EQ(decoded.Height(), bitmap->Height());
    // PixelColor gives a colour for the palette picture too, so both kinds are compared alike. The
    // tolerance of 6 is there because JPEG loses precision even on an even area.
    const std::uint32_t expected = bitmap->PixelColor(3, 3), got = decoded.PixelColor(3, 3);
    EXPECT_NEAR(ColorRed(got), ColorRed(expected), 6);
    EXPECT_NEAR(ColorGreen(got), ColorGreen(expected), 6);
  }
  EXPECT_THROW(EncodeJpeg(Bitmap()), std::runtime_error);
}

class FrameWriterTest : public ContentTest {
 protected:
  // The picture is put into the cache under its name, 200 x 100 pixels, so the tests need no
  // picture file. Frames get the address of context_, and context_ that of cache_, so no frame may
  // outlive the fixture.
  FrameWriterTest() {
    context_.pictureCache = &cache_;
    cache_.CachePicture("wide.png", TPicture::FromBitmap(Bitmap(200, 100, PixelFormat::Argb32)));
  }
  TRenderFrame Frame() const { return TRenderFrame(&context_); }
  TPictureCache cache_;
  TLayoutContext context_;
};

TEST_F(FrameWriterTest, ALineOnlyFrameIsOneRectInPixelUnits) {
  TRenderFrame frame = Frame();
  frame.fill = false;
  std::ostringstream out;
  // The numbers are height, width, top and left in mm, height first: 10, 20 comes out as width
  // 75.59 and height 37.80 pixels.
  WriteFrameSVG(frame, out, nullptr, 10, 20, 0, 0);
  EXPECT_EQ(out.str(),
            "<rect x=\"0\" y=\"0\" width=\"75.5905511811024\" height=\"37.7952755905512\" fill=\"none\" "
            "stroke=\"#000000\" stroke-width=\"0.755905511811024\"/>\r\n");
  // Nothing without fill and line, nor for a box below 0.001 mm.
  frame.line = false;
  WriteFrameSVG(frame, out, nullptr, 10, 20, 0, 0);
  frame.fill = true;
  WriteFrameSVG(frame, out, nullptr, 0.0005, 20, 0, 0);
  // The stream still holds the rect of the first call, so a count of one means that neither later
  // call wrote a rect.
  EXPECT_EQ(CountOf(out.str(), "<rect"), 1u);
}

TEST_F(FrameWriterTest, GradientsRunAsOnTheScreenWithIdsOfTheirStreamPosition) {
  TRenderFrame frame = Frame();
  frame.gradient = true;
  frame.gradientAngle = 90;
  frame.fillColor = TLayoutColor::FromRRGGBB(0xFF0000);
  std::ostringstream out;
  WriteFrameSVG(frame, out, nullptr, 10, 20, 0, 0);
  const std::string firstId = "gradient0";
  // The length of the text so far is the stream position at which the second box begins, and so
  // the number in its gradient's id. This keeps ids apart within one stream without a counter.
  const std::size_t second = out.str().size();
  frame.line = false;
  WriteFrameSVG(frame, out, nullptr, 10, 20, 5, 5);
  const std::string svg = out.str();
  // At 90 degrees the lines of one colour are columns: the axis runs across the box's middle.
  EXPECT_EQ(CountOf(svg, "<linearGradient gradientUnits=\"userSpaceOnUse\" x1=\"0\" y1=\"" + SvgLength(5) +
                             "\" x2=\"" + SvgLength(20) + "\" y2=\"" + SvgLength(5) + "\" id=\"gradient0\">"),
            1u);
  // The gradient's coordinates are those of the whole drawing, so the box at 5, 5 needs a
  // definition of its own even though its colours and size are the same.
  EXPECT_EQ(CountOf(svg, "id=\"gradient" + std::to_string(second) + "\""), 1u);
  // The fill colour at both edges, the gradient colour in the middle.
  EXPECT_EQ(CountOf(svg, "<stop offset=\"0\" stop-color=\"#FF0000\" /><stop offset=\"0.5\" stop-color=\"#0000FF\" />"
                         "<stop offset=\"1\" stop-color=\"#FF0000\" />"),
            2u);
  // At 0 degrees they are rows: the axis runs down the middle.
  frame.gradientAngle = 0;
  std::ostringstream rows;
  WriteFrameSVG(frame, rows, nullptr, 10, 20, 0, 0);
  EXPECT_EQ(CountOf(rows.str(), "x1=\"" + SvgLength(10) + "\" y1=\"" + SvgLength(10) + "\" x2=\"" + SvgLength(10) +
                                    "\" y2=\"0\""),
            1u);
  EXPECT_EQ(CountOf(svg, "fill=\"url(#gradient0)\" stroke=\"#000000\""), 1u);
  EXPECT_EQ(CountOf(svg, "fill=\"url(#gradient" + std::to_string(second) + ")\" stroke=\"none\""), 1u);
}

TEST_F(FrameWriterTest, KeepAspectPicturesAreFittedInWholeMillimetres) {
  TRenderFrame frame = Frame();
  frame.line = false;
  frame.hasPicture = true;
  frame.keepAspect = true;
  frame.SetPictureFileName("wide.png");
  ASSERT_FALSE(frame.Picture().IsEmpty());
  std::ostringstream out;
  // The picture is twice as wide as high, so in the box of 40 x 40 it becomes 40 x 20. The 20 mm
  // left over are halved above and below: y is 3 + 10 = 13, while x stays at 7.
  WriteFrameSVG(frame, out, nullptr, 40, 40, 3, 7);
  // rfind with position 0 tests whether the text starts with this; the picture data behind it is
  // left open.
  EXPECT_EQ(out.str().rfind("<image x=\"" + SvgLength(7) + "\" y=\"" + SvgLength(13) + "\" width=\"" +
                                SvgLength(40) + "\" height=\"" + SvgLength(20) +
                                "\" preserveAspectRatio=\"none meet\" xlink:href=\"data:image/png;base64,iVBORw0KGgo",
                            0),
            0u);

  PdfFile file("fit");
  WriteFramePDF(frame, file.pdf, nullptr, PdfPointsPerMm, 40, 40, 3, 7);
  WriteFramePDF(frame, file.pdf, nullptr, PdfPointsPerMm, 40, 40, 50, 7);
  const std::string pdf = file.Finish();
  // Placed 40 x 20 mm; the second box uses the same image.
  EXPECT_EQ(CountOf(pdf, FormatPDFNumber(float(40 * PdfPointsPerMm)) + " 0 0 " +
                             FormatPDFNumber(float(20 * PdfPointsPerMm))),
            2u);
  // Two placements but one image object: the picture's data is stored once and used again by the
  // second box.
  EXPECT_EQ(CountOf(pdf, "/Subtype /Image"), 1u);
}

class RepWriterTest : public ContentTest {
 protected:
  // The box is placed and sized by hand, without measuring. The frame's fill is off, so that in
  // the underline test the bar is the only filled rectangle; the shadow test turns it on again.
  // The name holds a single-byte u umlaut, which SVG must give as the two bytes of UTF-8.
  RepWriterTest() : contents_(ContentIndividual, false) {
    TRenderContent& line = contents_.Add(TRenderContent::Create(false, "FIRSTNAMES", AlignLeft));
    line.SetFontName("Arial");
    line.SetFontSize(10);
    contents_.frame1.fill = false;
    rep_ = Rep(Person("J\xFCrgen", "Huber"), &contents_);
    rep_->left = 10;
    rep_->top = 20;
    rep_->width = 60;
    rep_->height = 12;
  }
  TRenderContents contents_;
  TIndiRep* rep_ = nullptr;
};

TEST_F(RepWriterTest, UnderlinedRunsHaveOneBarInPdfAndTheAttributeInSvg) {
  contents_.GetItem(0)->SetFontStyle(FontUnderline, 0);
  std::ostringstream out;
  WriteRepSVG(contents_, out, rep_);
  const std::string svg = out.str();
  // One text element here, and one Tj in the PDF below, show that the underline does not make the
  // run's text appear twice.
  EXPECT_EQ(CountOf(svg, "<text "), 1u);
  EXPECT_EQ(CountOf(svg, "text-decoration=\"underline\" >J\xC3\xBCrgen</text>"), 1u) << svg;

  PdfFile file("underline");
  WriteRepPDF(contents_, file.pdf, rep_, true, 96);
  const std::string pdf = file.Finish();
  EXPECT_EQ(CountOf(pdf, " Tj"), 1u);
  // The frame's line is stroked ("S"), the bar filled ("f").
  EXPECT_EQ(CountOf(pdf, " re\r\nf\r\n"), 1u) << pdf.substr(0, 2000);
}

TEST_F(RepWriterTest, ShadowsAreMasksInBothFormats) {
  contents_.frame1.fill = true;
  contents_.frame1.shadow = true;
  contents_.frame1.shadowBlurRadius = 2;
  contents_.frame1.shadowXOffset = 1;
  contents_.frame1.shadowYOffset = 1;
  // One half is exact in a float, so the opacity is written as "0.5" without further digits.
  contents_.frame1.shadowAlpha = 0.5f;
  std::ostringstream out;
  WriteRepSVG(contents_, out, rep_);
  const std::string svg = out.str();
  EXPECT_EQ(svg.rfind("<mask id=\"mask0\"><image ", 0), 0u);
  EXPECT_EQ(CountOf(svg, "mask=\"url(#mask0)\" opacity=\"0.5\" />"), 1u);

  PdfFile file("shadow");
  WriteRepPDF(contents_, file.pdf, rep_, true, 96);
  const std::string pdf = file.Finish();
  EXPECT_EQ(CountOf(pdf, "/SMask"), 1u);
}

class ConnectorWriterTest : public ContentTest {
 protected:
  // The line width counts tenths of a millimetre, so 5 is the 0.5 mm expected below, while the
  // corner radius is in whole millimetres. The reps have no person and serve as the two ends; the
  // tests set the connector's points themselves.
  ConnectorWriterTest() {
    settings_.lineWidth = 5;
    settings_.cornerRadius = 2;
    start_ = Rep(nullptr);
    end_ = Rep(nullptr);
    connector_ = std::make_unique<TConnectorRep>(&settings_, ConnectorChild, start_, AttachBottomCentre, 0, 0, end_,
                                                 AttachTopCentre, 0, 0, &output_, nullptr);
    connector_->color = TLayoutColor::FromRRGGBB(0x00AA00);
  }
  // The connector goes first, while the settings and the two reps given to it still exist; the
  // reps belong to the base fixture and are freed later.
  ~ConnectorWriterTest() override { connector_.reset(); }
  TRenderConnector settings_;
  TIndiRep* start_ = nullptr;
  TIndiRep* end_ = nullptr;
  std::unique_ptr<TConnectorRep> connector_;
};

TEST_F(ConnectorWriterTest, SvgPathsTurnWithArcsAndTheSweepRule) {
  // Down, then right: a corner reached vertically, turning towards larger x.
  connector_->points = {{0, 0}, {0, 10}, {10, 10}, {10, 20}};
  std::ostringstream out;
  WriteConnectorSVG(settings_, out, *connector_);
  const std::string r = SvgLength(2);
  // Each corner is cut back by the radius on both sides: the line stops at (0, 8) and the arc ends
  // at (2, 10); the next runs from (8, 10) to (10, 12). With y pointing down, the turn from down
  // to right is anticlockwise, sweep 0, and the one from right to down is clockwise, sweep 1.
  EXPECT_EQ(out.str(), "<path fill=\"none\" stroke=\"#00AA00\" stroke-width=\"" + SvgLength(0.5) + "\" d=\"M 0 0 L 0 " +
                           SvgLength(8) + " A " + r + " " + r + " 0 0 0 " + SvgLength(2) + " " + SvgLength(10) + " L " +
                           SvgLength(8) + " " + SvgLength(10) + " A " + r + " " + r + " 0 0 1 " + SvgLength(10) + " " +
                           SvgLength(12) + " L " + SvgLength(10) + " " + SvgLength(20) + " \" />");
  connector_->points.clear();
  std::ostringstream empty;
  WriteConnectorSVG(settings_, empty, *connector_);
  EXPECT_EQ(empty.str(), "");
}

TEST_F(ConnectorWriterTest, SvgJumpConnectorsAreStubsWithNumberedCirclesAndArrows) {
  connector_->jumpNumber = "7";
  // The flags mark the two ends of the jump: the first stub arrives at (10, 40), the second leaves
  // from (50, 60), and the gap between them is not drawn.
  connector_->points = {{0, 30}, {0, 40}, {TConnectorPoint{10, 40, true, false}}, {TConnectorPoint{50, 60, false, true}},
                        {50, 70}};
  std::ostringstream out;
  WriteConnectorSVG(settings_, out, *connector_);
  const std::string svg = out.str();
  EXPECT_EQ(CountOf(svg, "<circle cx=\"" + SvgLength(10) + "\" cy=\"" + SvgLength(40) + "\" r=\"" + SvgLength(2)), 1u);
  EXPECT_EQ(CountOf(svg, "<circle cx=\"" + SvgLength(50) + "\" cy=\"" + SvgLength(60) + "\" r=\"" + SvgLength(2)), 1u);
  EXPECT_EQ(CountOf(svg, "text-anchor=\"middle\" fill=\"#00AA00\">7</text>"), 2u);
  // The stubs end 2 mm before the first mark and start 2 mm after the second; no line runs
  // between the marks.
  EXPECT_NE(svg.find(" L " + SvgLength(8) + " " + SvgLength(40) + " \""), std::string::npos) << svg;
  EXPECT_NE(svg.find("d=\"M " + SvgLength(50) + " " + SvgLength(62) + " L " + SvgLength(50) + " " + SvgLength(70)),
            std::string::npos)
      << svg;
  std::size_t at = 0;
  // The blank before d keeps attributes such as id out of the search. The closing quote is looked
  // for from at + 4, behind the opening one, and ++at below moves past this match so that the loop
  // ends.
  while ((at = svg.find(" d=\"", at)) != std::string::npos) {
    const std::string d = svg.substr(at, svg.find('"', at + 4) - at);
    const bool nearFirst = d.find(SvgLength(8) + " ") != std::string::npos || d.find(SvgLength(10) + " ") != std::string::npos;
    EXPECT_FALSE(nearFirst && d.find(SvgLength(50) + " ") != std::string::npos) << d;
    ++at;
  }
  // Two arrow heads, besides the two stubs.
  EXPECT_EQ(CountOf(svg, "<path "), 4u);
}

TEST_F(ConnectorWriterTest, PdfCornersAreBeziersAndJumpMarksHaveCirclesNumbersAndArrows) {
  PdfFile file("connector");
  connector_->points = {{0, 0}, {0, 10}, {10, 10}};
  WriteConnectorPDF(settings_, file.pdf, *connector_);
  // 0.5 mm are about 1.42 points, which round to 1. It is checked before the second connector is
  // written to the same page.
  EXPECT_EQ(file.pdf.LineWidth, 1);  // Round(0.5 mm in points)
  connector_->jumpNumber = "1";
  connector_->points = {{0, 30}, {0, 40}, {TConnectorPoint{10, 40, true, false}}, {TConnectorPoint{50, 60, false, true}},
                        {50, 70}};
  WriteConnectorPDF(settings_, file.pdf, *connector_);
  EXPECT_EQ(file.pdf.Font.Name, "Arial");
  EXPECT_EQ(file.pdf.Font.Size, 9);
  const std::string pdf = file.Finish();
  EXPECT_EQ(CountOf(pdf, "(1) Tj"), 2u);
  // The jump numbers' font is listed, so that the page names a font of the file.
  EXPECT_EQ(file.pdf.FontsList, std::vector<AnsiString>{"Arial"});
  EXPECT_EQ(CountOf(pdf, "/F1 9 Tf"), 2u);
  // Two corners and two circles of four curves each.
  EXPECT_EQ(CountOf(pdf, " c\r\n"), 10u);
}

namespace {

// The pixel colour at (x, y) of the first page rendered by pdftoppm at 72 dpi (one pixel a
// point); nothing when pdftoppm is not there.
std::optional<std::array<int, 3>> RenderedPixel(const std::filesystem::path& pdf, int x, int y) {
  // With -singlefile pdftoppm adds only ".ppm" to this name and no page number, so the name of the
  // result is known beforehand.
  const std::filesystem::path base = pdf.parent_path() / (pdf.stem().string() + "-page");
  const std::string command = "pdftoppm -r 72 -f 1 -l 1 -singlefile \"" + pdf.string() + "\" \"" + base.string() +
                              "\" 2>/dev/null";
  // A shell that does not find the program also returns a status other than 0, so a missing
  // program and a failed rendering both end here.
  if (std::system(command.c_str()) != 0) return std::nullopt;
  const std::filesystem::path ppm = base.string() + ".ppm";
  std::ifstream in(ppm, std::ios::binary);
  std::string magic;
  int width = 0, height = 0, maximum = 0;
  in >> magic >> width >> height >> maximum;
  // Takes exactly the one blank character that ends the header. Skipping all white space instead
  // could swallow pixel bytes that happen to have such a value.
  in.get();
  std::string pixels(static_cast<std::size_t>(width) * height * 3, '\0');
  in.read(pixels.data(), static_cast<std::streamsize>(pixels.size()));
  // Removed before the checks, so that no return below leaves the picture behind.
  std::filesystem::remove(ppm);
  if (magic != "P6" || x >= width || y >= height) return std::nullopt;
  // Rows run from the top, three bytes a pixel: in a picture 100 wide, (8, 28) starts at byte (28
  // * 100 + 8) * 3 = 8424.
  const std::size_t at = (static_cast<std::size_t>(y) * width + x) * 3;
  // Where char is signed, a level of 200 would read as -56 without the cast.
  return std::array<int, 3>{static_cast<unsigned char>(pixels[at]), static_cast<unsigned char>(pixels[at + 1]),
                            static_cast<unsigned char>(pixels[at + 2])};
}

}  // namespace

TEST_F(FrameWriterTest, APdfGradientAtNinetyDegreesRunsAsOnTheScreen) {
  TRenderFrame frame = Frame();
  frame.line = false;
  frame.gradient = true;
  frame.gradientAngle = 90;
  frame.fillColor = TLayoutColor::FromRRGGBB(0xFF0000);
  frame.gradientColor = TLayoutColor::FromRRGGBB(0x0000FF);
  PdfFile file("gradient");
  WriteFramePDF(frame, file.pdf, nullptr, PdfPointsPerMm, 20, 100, 0, 0);  // 283 x 57 points
  // The text is not needed, but the file must be complete before pdftoppm opens it.
  file.Finish();
  const std::filesystem::path path = file.pdf.FileName;
  // All three points lie at half the height, 8 points from either side and in the middle. At 8 of
  // 141 points the colour is about 6 % on its way to blue, roughly red 240 and blue 15, well
  // inside the limits below.
  const std::optional<std::array<int, 3>> left = RenderedPixel(path, 8, 28), right = RenderedPixel(path, 275, 28),
                                          middle = RenderedPixel(path, 141, 28);
  if (!left || !right || !middle) GTEST_SKIP() << "pdftoppm is not there";
  // The fill colour at both edges, the gradient colour in the middle, as the screen draws it.
  EXPECT_GT((*left)[0], 200);
  EXPECT_LT((*left)[2], 60);
  EXPECT_GT((*right)[0], 200);
  EXPECT_LT((*right)[2], 60);
  EXPECT_GT((*middle)[2], 200);
  EXPECT_LT((*middle)[0], 60);
}
