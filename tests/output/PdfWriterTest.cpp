/*
 * Checks what the PDF writer puts into a file apart from pictures: number formats, drawing
 * operators, gradients, fonts, information texts and the limits on page size and object count. The
 * fixture sets up fake fonts and a fixed clock but leaves BeginDoc to the tests, which first make
 * their own settings. Drawing calls take y from the top while the file counts it from the bottom,
 * so expected values are the page height minus y. Tests end the document through Finish and search
 * its bytes, and the golden test compares a whole file.
 */
#include "output/tnpdf.h"

#include "PdfTestSupport.h"
#include "model/Platform.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace pdf_test;

namespace {

// Blue is in the high byte and red in the low one.
constexpr TPDFColor red = 0x0000FF, green = 0x00FF00, blue = 0xFF0000;

// A writer on the fake fonts, uncompressed, under a fixed clock.
class PdfWriter : public ::testing::Test {
 protected:
  // The clock counts in days, so the time is added as a fraction: 13:04:05 is 47045 of 86400
  // seconds.
  PdfWriter() : clock_(EncodeDate(2024, 3, 5) + (13 * 3600 + 4 * 60 + 5) / 86400.0), scoped_(clock_) {
    pdf.FileName = TempFile(::testing::UnitTest::GetInstance()->current_test_info()->name() +
                            std::string(".pdf"));
    pdf.Compress = false;
  }
  // Leaves the cross-reference table unchecked; tests that want it call CheckXref on the result.
  std::string Finish() {
    pdf.EndDoc();
    return ReadFile(pdf.FileName);
  }
  // The operator lines of the first page.
  std::string FirstPage(const std::function<void()>& draw) {
    pdf.BeginDoc();
    draw();
    // Page contents are written ahead of the font files, so stream 0 is the first page.
    return StreamData(Finish(), 0);
  }

  FakeFontService fonts;
  // The order matters: scoped_ is built from clock_, and both exist before pdf and outlive it.
  FixedClock clock_;
  ScopedClock scoped_;
  TPrintPDF pdf{&fonts};
};

}  // namespace

TEST(PdfNumbers, FormatsNumbersColoursNamesAndTexts) {
  // -0.00001 loses its sign along with its digits, 0.00005 rounds up, and at 1234567890.5 the half
  // is dropped although four decimals are still written.
  struct Case {
    double value;
    const char* text;
  } numbers[] = {{0, "0.0000"},           {1.5, "1.5000"},        {-2.25, "-2.2500"},
                 {792, "792.0000"},       {1.0 / 3, "0.3333"},    {2.0 / 3, "0.6667"},
                 {-0.00001, "0.0000"},    {0.00005, "0.0001"},    {123456.789012, "123456.7890"},
                 {1234567890.5, "1234567890.0000"}};
  for (const auto& c : numbers) EXPECT_EQ(FormatPDFNumber(c.value), c.text) << c.value;
  EXPECT_EQ(FormatPDFColor(red), "1.0000 0.0000 0.0000");
  // The low byte comes first: 20 hex is 32, and 32 / 255 is 0.1255. The bytes 40 and 80 hex follow
  // as green and blue.
  EXPECT_EQ(FormatPDFColor(0x804020), "0.1255 0.2510 0.5020");
  // In a name, blanks, brackets, slashes and the escape sign # itself turn into # and two hex
  // digits. The comma before a style stays.
  EXPECT_EQ(EscapePDFName("Times New Roman,Bold"), "Times#20New#20Roman,Bold");
  EXPECT_EQ(EscapePDFName("A(b)#/\xE9"), "A#28b#29#23#2F#E9");
  // In a text, brackets and backslashes get a backslash in front instead.
  EXPECT_EQ(EscapePDFText("a(b)c\\d"), "a\\(b\\)c\\\\d");
}

TEST_F(PdfWriter, GoldenUncompressedDocument) {
  pdf.Title = "Family (1st) \\ M\xFCller";
  pdf.Author = "Anna \x80";
  pdf.Creator = "Zelm";
  pdf.Producer = "Zelm PDF";
  pdf.PageWidth = 400;
  pdf.PageHeight = 300;
  // The texts drawn below need Arial-Bold and Fake Face-Italic. Both are listed, so drawing adds
  // no font.
  pdf.FontsList = {"Arial", "Arial-Bold", "Fake Face-Italic", "ZapfDingBats"};
  pdf.BeginDoc();
  pdf.DrawLine(red, 10, 20, 110.5f, 20);
  pdf.LineWidth = 2;
  pdf.DrawRectangle(blue, green, 10, 30, 60, 80);
  pdf.FillGradientRect(red, blue, 100, 100, 200, 150, 90);
  pdf.Font.Name = "Arial";
  pdf.Font.Style = TPDFFont::Bold;
  pdf.Font.Size = 10;
  pdf.TextOut("Stra\xDF" "e (1) \\", 0, 20, 200);
  pdf.NewPage();
  pdf.DrawCircle(green, 50, 50, 20);
  pdf.FillGradientRect(red, blue, 0, 0, 10, 10, 0);
  pdf.Font.Name = "Fake Face";
  pdf.Font.Style = TPDFFont::Italic;
  pdf.TextOut("x", blue, 5, 5);
  std::string written = Finish();
  EXPECT_EQ(CheckXref(written), 22);

  auto golden = std::filesystem::path(ZELM_SOURCE_DIR) / "tests/output/data/golden-uncompressed.pdf";
  // With ZELM_UPDATE_GOLDEN set, the new output replaces the expected file first, so the
  // comparison below then holds for whatever was written. The changed file has to be judged by
  // hand.
  if (std::getenv("ZELM_UPDATE_GOLDEN")) std::filesystem::copy_file(pdf.FileName, golden,
      std::filesystem::copy_options::overwrite_existing);
  // Comparing byte for byte works because the clock, the metrics and the font data are fixed.
  EXPECT_EQ(written, ReadFile(golden)) << "compare " << pdf.FileName << " with " << golden;
}

TEST_F(PdfWriter, EmptyDocumentHasOneEmptyPage) {
  pdf.BeginDoc();
  std::string written = Finish();
  // BeginDoc has already opened the first page, without a call of NewPage.
  EXPECT_EQ(pdf.PageNumber(), 1);
  EXPECT_EQ(CheckXref(written), 8);
  // Object 1 is the information dictionary, numbered in a field of six places.
  EXPECT_EQ(written.substr(10, 22), "1      0 obj\r\n<<\r\n/Pro");
  // Plain objects are not padded; the empty content stream has length 0.
  EXPECT_NE(written.find("2 0 obj\r\n<<\r\n/Length 3 0 R\r\n>>\r\nstream\r\nendstream\r\nendobj\r\n"
                         "3 0 obj\r\n0\r\nendobj\r\n"),
            std::string::npos);
  EXPECT_NE(written.find("/Count 1\r\n"), std::string::npos);
  EXPECT_NE(written.find("/ModDate (D:20240305130405)"), std::string::npos);
  EXPECT_NE(written.find("/CreationDate (D:20240305130405)"), std::string::npos);
}

TEST_F(PdfWriter, PagesBeyondTheLimitOfPdf14GetAUserUnit) {
  // The unit is the longer side divided by 14400, rounded up: 331209 / 14400 is just over 23,
  // which gives 24. The box is then 331209 / 24 = 13800.375 by 915 / 24 = 38.125. A side of
  // exactly 14400 still needs no unit.
  struct Case {
    int width, height;
    const char* header;
    const char* mediaBox;  // nullptr: no user unit
    const char* unit;
    const char* matrix;
  } cases[] = {
      {14400, 14400, "%PDF-1.4", "/MediaBox [ 0 0 14400 14400]", nullptr, nullptr},
      {14401, 500, "%PDF-1.6", "/MediaBox [ 0 0 7200.5 250]", "/UserUnit 2", "0.5 0 0 0.5 0 0 cm"},
      {331209, 915, "%PDF-1.6", "/MediaBox [ 0 0 13800.375 38.125]", "/UserUnit 24",
       "0.04166666667 0 0 0.04166666667 0 0 cm"},
      {600, 30000, "%PDF-1.6", "/MediaBox [ 0 0 200 10000]", "/UserUnit 3", "0.3333333333 0 0 0.3333333333 0 0 cm"},
  };
  // One writer produces these documents in turn, so a unit left over from the case before would
  // show.
  for (const Case& c : cases) {
    pdf.PageWidth = c.width;
    pdf.PageHeight = c.height;
    pdf.BeginDoc();
    pdf.DrawLine(red, 0, 0, 10, 10);
    pdf.NewPage();
    const std::string written = Finish();
    EXPECT_EQ(written.substr(0, 8), c.header) << c.width;
    // An empty document has 8 objects; the second page adds its content, the content's length and
    // the page itself.
    EXPECT_EQ(CheckXref(written), 11) << c.width;
    if (!c.unit) {
      EXPECT_NE(written.find(c.mediaBox), std::string::npos) << c.width;
      EXPECT_EQ(written.find("/UserUnit"), std::string::npos) << c.width;
      EXPECT_NE(StreamData(written, 0).substr(0, 1), "q") << c.width;
      continue;
    }
    // Every page: the smaller MediaBox with its unit, and content drawn in points scaled into
    // the unit, the coordinates themselves unchanged.
    EXPECT_EQ(CountOf(written, std::string(c.mediaBox) + "\r\n" + c.unit + "\r\n"), 2u) << c.width;
    for (int page = 0; page < 2; ++page) {
      const std::string content = StreamData(written, page);
      // The scale has to come before any drawing: at unit 24 it is 1 / 24, or 0.04166666667. The q
      // in front and the Q at the end enclose it.
      EXPECT_EQ(content.substr(0, content.find("cm") + 2), std::string("q\r\n") + c.matrix) << c.width;
      EXPECT_EQ(content.substr(content.size() - 3), "Q\r\n") << c.width;
    }
    // The line starts at the top edge, so its y is the full page height in points and not the
    // height of the smaller box.
    EXPECT_NE(StreamData(written, 0).find("0.0000 " + std::to_string(c.height) + ".0000 m"), std::string::npos);
  }
}

TEST_F(PdfWriter, InformationTextsAreUtf16) {
  // FEFF marks the text as UTF-16 with two bytes a character, so the bracket becomes 0028 and the
  // byte FC becomes 00FC. In hex form brackets and backslashes need no escaping.
  pdf.Title = "(\xFC)\\";
  pdf.BeginDoc();
  std::string written = Finish();
  EXPECT_NE(written.find("/Title <FEFF002800FC0029005C>"), std::string::npos);
  // An author that was not set is written as a plain empty text, without the FEFF mark.
  EXPECT_NE(written.find("/Author ()"), std::string::npos);
}

TEST_F(PdfWriter, RectanglesArePaintedByTheirColoursAndLineWidth) {
  // The last operator tells what is painted: n nothing, S the outline, f the area, B both. The
  // outline needs a colour and a width above 0, so red at width 0 writes no RG and ends in n or f.
  struct Case {
    TPDFColor line, fill;
    int width;
    const char* lines;
  } cases[] = {
      {PDFColorNone, PDFColorNone, 1, "1.0000 w\r\n10.0000 290.0000 20.0000 -30.0000 re\r\nn\r\n"},
      {red, PDFColorNone, 1,
       "1.0000 w\r\n1.0000 0.0000 0.0000 RG\r\n10.0000 290.0000 20.0000 -30.0000 re\r\nS\r\n"},
      {red, PDFColorNone, 0, "0.0000 w\r\n10.0000 290.0000 20.0000 -30.0000 re\r\nn\r\n"},
      {red, green, 0,
       "0.0000 w\r\n0.0000 1.0000 0.0000 rg\r\n10.0000 290.0000 20.0000 -30.0000 re\r\nf\r\n"},
      {PDFColorNone, green, 3,
       "3.0000 w\r\n0.0000 1.0000 0.0000 rg\r\n10.0000 290.0000 20.0000 -30.0000 re\r\nf\r\n"},
      {red, green, 2,
       "2.0000 w\r\n1.0000 0.0000 0.0000 RG\r\n0.0000 1.0000 0.0000 rg\r\n"
       "10.0000 290.0000 20.0000 -30.0000 re\r\nB\r\n"},
  };
  for (const auto& c : cases) {
    // A new writer for each case gives it a page of its own, so stream 0 holds just this
    // rectangle.
    TPrintPDF writer(&fonts);
    writer.FileName = TempFile("rectangle.pdf");
    writer.Compress = false;
    writer.PageHeight = 300;
    writer.LineWidth = c.width;
    writer.BeginDoc();
    // On a page 300 high the top edge lies at 300 - 10 = 290, and the height from 10 to 40 is
    // written as -30 because it runs downwards.
    writer.DrawRectangle(c.line, c.fill, 10, 10, 30, 40);
    writer.EndDoc();
    EXPECT_EQ(StreamData(ReadFile(writer.FileName), 0), c.lines) << c.lines;
  }
}

TEST_F(PdfWriter, LinesCurvesAndCircles) {
  // With this height, the line's y values 2 and 4 become 98 and 96.
  pdf.PageHeight = 100;
  std::string page = FirstPage([&] {
    pdf.DrawLine(red, 1, 2, 3, 4);
    pdf.DrawCircle(blue, 50, 50, 10);
  });
  EXPECT_TRUE(page.starts_with("1.0000 w\r\n1.0000 0.0000 0.0000 RG\r\n1.0000 98.0000 m\r\n"
                               "3.0000 96.0000 l\r\nS\r\n"));
  // Four arcs, the first from the left point to the top one with its controls at half the
  // radius.
  EXPECT_EQ(Count(page, " c\r\nS\r\n"), 4u);
  EXPECT_NE(page.find("40.0000 50.0000 m\r\n40.0000 55.0000 45.0000 60.0000 50.0000 60.0000 c\r\n"),
            std::string::npos);
  // The arc from the bottom point, at y 40, back to the left point where the first one began.
  EXPECT_NE(page.find("50.0000 40.0000 m\r\n45.0000 40.0000 40.0000 45.0000 40.0000 50.0000 c\r\n"),
            std::string::npos);
}

TEST_F(PdfWriter, EqualGradientPairsShareOneShading) {
  pdf.BeginDoc();
  pdf.FillGradientRect(red, blue, 0, 0, 100, 50, 0);
  // Another angle but the same colours in the same order. The angle goes into the matrix where the
  // shading is used, so Sh1 serves again.
  pdf.FillGradientRect(red, blue, 0, 60, 100, 80, 270);
  // Swapped colours are a different pair and need Sh2.
  pdf.FillGradientRect(blue, red, 0, 60, 100, 80, 90);
  std::string written = Finish();
  // In the first gradient's matrix the start of the axis, 0 0, lands on 25 792 and its end, 1 0,
  // on 25 742, the lower edge. The clip set by W n is needed because sh paints the whole clipped
  // area.
  std::string page = StreamData(written, 0);
  EXPECT_EQ(Count(page, "/Sh1 sh"), 2u);
  EXPECT_EQ(Count(page, "/Sh2 sh"), 1u);
  EXPECT_EQ(Count(written, "/ShadingType 2"), 2u);
  EXPECT_NE(written.find("/C0 [1.0000 0.0000 0.0000 ]\r\n/C1 [ 0.0000 0.0000 1.0000]"),
            std::string::npos);
  // Angle 0 runs the axis from the top edge (first colour) straight down over the height.
  EXPECT_NE(page.find("q\r\n0.0000 792.0000 100.0000 -50.0000 re\r\nW n\r\n"
                      "0.0000 -50.0000 50.0000 0.0000 25.0000 792.0000 cm\r\n/Sh1 sh\r\nQ\r\n"),
            std::string::npos)
      << page;
}

TEST_F(PdfWriter, MirroredGradientsRunForthAndBackInAShadingOfTheirOwn) {
  pdf.BeginDoc();
  pdf.FillGradientRect(red, blue, 0, 0, 100, 50, 0);
  pdf.FillGradientRect(red, blue, 0, 0, 100, 50, 0, true);
  // Colours and mirroring agree with the call before, so both use Sh2 in spite of the angle.
  pdf.FillGradientRect(red, blue, 0, 60, 100, 80, 90, true);
  std::string written = Finish();
  std::string page = StreamData(written, 0);
  EXPECT_EQ(Count(page, "/Sh1 sh"), 1u);
  EXPECT_EQ(Count(page, "/Sh2 sh"), 2u);
  EXPECT_EQ(Count(written, "/ShadingType 2"), 2u);
  // The mirrored one stitches its blend twice: first colour, second in the middle, first.
  EXPECT_EQ(Count(written, "/FunctionType 3"), 1u);
  // The bound splits the axis in the middle. The first half runs the blend from 0 to 1 and the
  // second from 1 to 0, so the places 0.25 and 0.75 get the same colour.
  EXPECT_NE(written.find("/Bounds [0.5]\r\n/Encode [0.0 1.0 1.0 0.0]"), std::string::npos) << written;
}

TEST_F(PdfWriter, TextIsEscapedAndUnlistedFontsAreRegistered) {
  pdf.FontsList = {"Arial"};
  std::string written;
  pdf.BeginDoc();
  // Found as the listed Arial without regard to case, so the text uses F1 and the list does not
  // grow.
  pdf.Font.Name = "ARIAL";
  pdf.TextOut("a(b)\\", red, 10, 20);
  pdf.TextOut("", red, 10, 20);
  // This font is not listed. Its style joins the name as Fake Face-BoldItalic, which is appended
  // to FontsList and gets the next number, F2.
  pdf.Font.Name = "Fake Face";
  pdf.Font.Style = TPDFFont::Bold | TPDFFont::Italic;
  pdf.TextOut("c", red, 10, 20);
  written = Finish();
  std::string page = StreamData(written, 0);
  EXPECT_EQ(page,
            "BT\r\n/F1 12 Tf\r\n10.0000 772.0000 Td\r\n1.0000 0.0000 0.0000 rg\r\n(a\\(b\\)\\\\) Tj\r\nET\r\n"
            "BT\r\n/F2 12 Tf\r\n10.0000 772.0000 Td\r\n1.0000 0.0000 0.0000 rg\r\n(c) Tj\r\nET\r\n");
  EXPECT_EQ(pdf.FontsList, (std::vector<AnsiString>{"Arial", "Fake Face-BoldItalic"}));
  EXPECT_NE(written.find("/F2 "), std::string::npos);
  EXPECT_EQ(written.find("/F0"), std::string::npos);
  EXPECT_NE(written.find("/BaseFont /Fake9#28PS#29,BoldItalic"), std::string::npos);
  CheckXref(written);
}

TEST_F(PdfWriter, StandardFontsStayUnembeddedType1) {
  // Fonts are numbered by their position, from F1 to F8. Arial, Arial-Bold, Symbol and
  // ZapfDingBats become Type 1 fonts without a file; the other four are TrueType and take their
  // data from the font service.
  pdf.FontsList = {"Arial", "Arial-Bold", "Fake Face", "Symbol", "ZapfDingBats", "Wingdings",
                   "Wingdings-Bold", "arial"};
  pdf.BeginDoc();
  std::string written = Finish();
  CheckXref(written);
  EXPECT_NE(written.find("/Name /F1\r\n/Subtype /Type1\r\n/BaseFont /Helvetica\r\n"
                         "/Encoding /WinAnsiEncoding\r\n>>"),
            std::string::npos);
  EXPECT_NE(written.find("/Name /F2\r\n/Subtype /Type1\r\n/BaseFont /Helvetica-Bold\r\n"
                         "/Encoding /WinAnsiEncoding\r\n>>"),
            std::string::npos);
  // Symbol and ZapfDingbats have built-in encodings of their own, so no /Encoding is written.
  EXPECT_NE(written.find("/Name /F4\r\n/Subtype /Type1\r\n/BaseFont /Symbol\r\n>>"),
            std::string::npos);
  EXPECT_NE(written.find("/Name /F5\r\n/Subtype /Type1\r\n/BaseFont /ZapfDingbats\r\n>>"),
            std::string::npos);
  // "Wingdings" has nine characters like "Fake Face", hence Fake9 again. The plain face gets
  // MacRomanEncoding and the bold one below WinAnsiEncoding.
  EXPECT_NE(written.find("/Name /F6\r\n/Subtype /TrueType\r\n/BaseFont /Fake9#28PS#29\r\n"
                         "/Encoding /MacRomanEncoding\r\n"),
            std::string::npos);
  EXPECT_NE(written.find("/Name /F7\r\n/Subtype /TrueType\r\n/BaseFont /Fake9#28PS#29,Bold\r\n"
                         "/Encoding /WinAnsiEncoding\r\n"),
            std::string::npos);
  // The table is case-sensitive: "arial" is a TrueType font.
  EXPECT_NE(written.find("/Name /F8\r\n/Subtype /TrueType\r\n"), std::string::npos);
  // Five TrueType fonts, each with widths, descriptor and a file with two lengths.
  EXPECT_EQ(Count(written, "/FontFile2 "), 4u);
  EXPECT_EQ(Count(written, "/Length1 "), 4u);
  EXPECT_EQ(Count(written, "/Flags 262178 % Bits 2, 6, and 19\r\n"), 4u);
}

TEST_F(PdfWriter, TrueTypeFontObjects) {
  // The embedded font takes the six objects 5 to 10: the font, its widths, the descriptor, the
  // file and the file's two lengths.
  pdf.FontsList = {"Fake Face-Italic"};
  pdf.BeginDoc();
  std::string written = Finish();
  // Objects 1 to 5 are the information, the page content and its length, the outlines; the
  // font begins with 5.
  EXPECT_NE(written.find("5      0 obj\r\n<<\r\n/Type /Font\r\n/Name /F1\r\n/Subtype /TrueType\r\n"
                         "/BaseFont /Fake9#28PS#29,Italic\r\n/Encoding /WinAnsiEncoding\r\n"
                         "/FirstChar 0\r\n/LastChar 255\r\n/Widths 6 0 R\r\n"
                         "/FontDescriptor 7 0 R\r\n>>\r\nendobj\r\n6      0 obj\r\n[\r\n400\r\n450\r\n"),
            std::string::npos);
  // The numbers come from FakeFontService. CapHeight takes the cell height 1117, and Descent turns
  // 212 into -212, since PDF gives depths below the baseline as negative.
  EXPECT_NE(written.find("7      0 obj\r\n<<\r\n/Type /FontDescriptor\r\n/FontName /Fake9#28PS#29,Italic\r\n"
                         "/Flags 262178 % Bits 2, 6, and 19\r\n/FontBBox [-50 -210 1000 900]\r\n"
                         "/MissingWidth 500\r\n/StemV 550\r\n/CapHeight 1117\r\n/Ascent 905\r\n"
                         "/Descent -212\r\n/ItalicAngle -12.5\r\n/FontFile2 8 0 R\r\n>>\r\n"),
            std::string::npos);
  // The length argument is needed because of the zero byte in the font data. Unlike an image
  // stream, this one has no line break ahead of endstream.
  EXPECT_NE(written.find(std::string("8 0 obj\r\n<<\r\n/Length 9 0 R\r\n/Length1 10 0 R\r\n>>\r\n"
                                     "stream\r\nFAKE FONT DATA\0\x01\x02" "endstream\r\nendobj\r\n"
                                     "9 0 obj\r\n17\r\nendobj\r\n10 0 obj\r\n17\r\nendobj\r\n", 104)),
            std::string::npos);
  EXPECT_TRUE(pdf.Warnings.empty());
}

TEST_F(PdfWriter, FontsThatCannotBeEmbeddedAreWarnedAbout) {
  // The first face is reported as not embeddable and the second gives no data. Both keep their
  // descriptor but get no file, and the texts of the two warnings differ.
  pdf.FontsList = {"Restricted Face", "Refused Face-Bold"};
  pdf.BeginDoc();
  std::string written = Finish();
  CheckXref(written);
  EXPECT_EQ(pdf.Warnings,
            (std::vector<AnsiString>{"<Restricted Face> cannot be embedded.",
                                     "cannot embed Refused Face-Bold"}));
  EXPECT_EQ(written.find("/FontFile2"), std::string::npos);
  EXPECT_EQ(Count(written, "/Type /FontDescriptor"), 2u);
}

TEST_F(PdfWriter, CompressedStreamsInflateToTheOperators) {
  pdf.Compress = true;
  pdf.FontsList = {"Fake Face"};
  pdf.BeginDoc();
  pdf.DrawLine(red, 1, 2, 3, 4);
  pdf.NewPage();
  pdf.Font.Name = "Fake Face";
  pdf.TextOut("second", red, 1, 2);
  std::string written = Finish();
  // 8 objects for an empty document, 3 for the second page and 6 for the embedded font.
  EXPECT_EQ(CheckXref(written), 17);
  // The two page contents and the font file.
  EXPECT_EQ(Count(written, "/Filter [/FlateDecode]"), 3u);
  EXPECT_TRUE(Inflate(StreamData(written, 0)).starts_with("1.0000 w\r\n"));
  EXPECT_TRUE(Inflate(StreamData(written, 1)).starts_with("BT\r\n/F1 12 Tf\r\n"));
  EXPECT_EQ(Inflate(StreamData(written, 2)), std::string("FAKE FONT DATA\0\x01\x02", 17));
  // The length objects give the compressed sizes.
  std::size_t at = written.find("/Length 3 0 R");
  ASSERT_NE(at, std::string::npos);
  // Page content has no extra line break before endstream, so the data cut out is exactly as long
  // as object 3 says.
  std::size_t length = StreamData(written, 0).size();
  EXPECT_NE(written.find("3 0 obj\r\n" + std::to_string(length) + "\r\nendobj"), std::string::npos);
  EXPECT_EQ(pdf.PageNumber(), 2);
}

TEST_F(PdfWriter, RefusesMoreThan999999Objects) {
  // Keeps the many pages from filling the disk.
  pdf.FileName = "/dev/null";
  // 500000 further pages would need 1000000 objects, so the limit is reached before the loop ends.
  pdf.BeginDoc();
  // Each page takes two objects.
  EXPECT_THROW(
      {
        for (int page = 0; page < 500000; ++page) pdf.NewPage();
      },
      EPDFError);
  // The refused object is not counted. 999999 is also the largest number that fits the six places
  // of a padded object number.
  EXPECT_EQ(pdf.ObjectCount(), 999999u);
}

TEST_F(PdfWriter, AFileThatCannotBeCreatedRaises) {
  pdf.FileName = "/nonexistent-folder/x.pdf";
  // The file is created in BeginDoc, so a bad path shows before anything is drawn.
  EXPECT_THROW(pdf.BeginDoc(), EPDFError);
}
