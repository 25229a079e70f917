// The exports below the chart window: the format a file name asks for, the resolution of the
// picture exports, the quick-export name and the PDF size check.
#include "chart/ChartExport.h"

#include "TreeTestSupport.h"
#include "chart/ExportWriters.h"
#include "chart/GraphBook.h"
#include "output/tnpdf.h"

#include <fstream>
#include <iterator>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using F = TChartExportFormat;

}  // namespace

// The format a name asks for and the formats a chart can write are separate checks, and a caller
// needs both: chart.txt gives Text for a tree and chart.svg gives Svg for a list, though
// ChartKindWrites refuses both. A tree's .rtf is the exception, already None by the name.
TEST(ChartExport, FormatOfAFileNameByItsExtensionForEachKindOfChart) {
  struct Case {
    const char* name;
    F tree, list;  // a book exports as a list
  };
  // The last extension of the file part counts, in either letter case: dir/a.b.gif is Gif,
  // my.pdf/chart is None. JPEG goes by .jpg alone, HTML by .htm and .html.
  const std::vector<Case> cases = {
      {"chart.rtf", F::None, F::Rtf},      {"chart.RTF", F::None, F::Rtf},      {"chart.txt", F::Text, F::Text},
      {"CHART.TXT", F::Text, F::Text},     {"chart.pdf", F::Pdf, F::Pdf},       {"chart.Pdf", F::Pdf, F::Pdf},
      {"chart.bmp", F::Bitmap, F::Bitmap}, {"chart.BMP", F::Bitmap, F::Bitmap}, {"chart.gif", F::Gif, F::Gif},
      {"chart.GIF", F::Gif, F::Gif},       {"chart.jpg", F::Jpeg, F::Jpeg},     {"chart.JPG", F::Jpeg, F::Jpeg},
      {"chart.jpeg", F::None, F::None},    {"chart.JPEG", F::None, F::None},    {"chart.tga", F::Targa, F::Targa},
      {"chart.TGA", F::Targa, F::Targa},   {"chart.emf", F::Metafile, F::Metafile},
      {"chart.EMF", F::Metafile, F::Metafile}, {"chart.wmf", F::Metafile, F::Metafile},
      {"chart.WMF", F::Metafile, F::Metafile}, {"chart.svg", F::Svg, F::Svg},  {"chart.SVG", F::Svg, F::Svg},
      {"chart.htm", F::Html, F::Html},     {"chart.HTM", F::Html, F::Html},     {"chart.html", F::Html, F::Html},
      {"chart.HTML", F::Html, F::Html},    {"chart", F::None, F::None},         {"chart.pdff", F::None, F::None},
      {"chart.PDFF", F::None, F::None},    {"my.pdf/chart", F::None, F::None},  {"dir/a.b.gif", F::Gif, F::Gif},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ChartExportFormatOf(c.name, false), c.tree);
    EXPECT_EQ(ChartExportFormatOf(c.name, true), c.list);
  }
  // What each kind writes: no text for a tree, no SVG for a list or a book.
  EXPECT_FALSE(ChartKindWrites(F::Text, false));
  EXPECT_TRUE(ChartKindWrites(F::Text, true));
  EXPECT_TRUE(ChartKindWrites(F::Svg, false));
  EXPECT_FALSE(ChartKindWrites(F::Svg, true));
  EXPECT_TRUE(ChartKindWrites(F::Rtf, true));
  for (F format : {F::Pdf, F::Bitmap, F::Gif, F::Jpeg, F::Targa, F::Metafile, F::Html}) {
    EXPECT_TRUE(ChartKindWrites(format, false));
    EXPECT_TRUE(ChartKindWrites(format, true));
  }
  EXPECT_FALSE(ChartKindWrites(F::None, true));
}

// The size in millimetres is kept and the resolution gives way: a picture too wide, too high or
// too large in bytes gets the highest dpi that fits, cut to three decimals, and both pixel counts
// follow from it. For 3000 mm, 32767 x 25.4 / 3000 = 277.4273 becomes 277.427, and the 10 mm side
// then has 109 pixels.
TEST(ChartExport, ResolutionKeepsWithinTheLimits) {
  struct Case {
    double widthMm, heightMm, dpi;
    double expectedDpi;
    int width, height;
  };
  // The first row is bound by its area at 4 bytes a pixel: sqrt(16,000,000 x 25.4 x 25.4 / (400 x
  // 300)) = 293.2939 dpi. Pixel counts are rounded to the nearest, so 377.95 gives 378.
  const std::vector<Case> cases = {
      {400, 300, 300, 293.293, 4619, 3464},  // above 64,000,000 bytes
      {3000, 10, 300, 277.427, 32767, 109},  // above 32767 pixels across
      {10, 3000, 300, 277.427, 109, 32767},  // and down
      {100, 50, 96, 96, 378, 189},           // within both
      {254, 127, 150, 150, 1500, 750},
      {100, 0, 150, 150, 591, 1},            // a chart of zero height: at least 1 pixel
      {0, 0, 300, 300, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.widthMm) + " x " + std::to_string(c.heightMm) + " at " + std::to_string(c.dpi));
    TExportResolution resolution(c.widthMm, c.heightMm, c.dpi);
    EXPECT_DOUBLE_EQ(resolution.Resolution(), c.expectedDpi);
    EXPECT_EQ(resolution.PixelWidth(), c.width);
    EXPECT_EQ(resolution.PixelHeight(), c.height);
    EXPECT_EQ(resolution.UncompressedBytes(), std::int64_t(c.width) * c.height * 4);
  }
}

// One object runs through the steps, so each starts from the size the last one left. A typed pixel
// count becomes a dpi value and the other side follows: 63.5 dpi makes the 200 mm side 500 pixels.
TEST(ChartExport, PixelSizesTypedGiveTheResolution) {
  TExportResolution resolution(400, 200, 96);
  ASSERT_TRUE(resolution.SetPixelWidth("1000"));
  EXPECT_DOUBLE_EQ(resolution.Resolution(), 63.5);  // Trunc(1000 x 25.4 / 400 x 1000) / 1000
  EXPECT_EQ(resolution.PixelWidth(), 1000);
  EXPECT_EQ(resolution.PixelHeight(), 500);
  // 0 and a text that is no number keep the current size; above 32767 counts as 32767, which
  // the byte limit then lowers.
  for (const char* text : {"0", "abc", "", "-5", "12.5"}) {
    SCOPED_TRACE(text);
    // True although the text is ignored: it tells that the chart has a size in this direction, not
    // that the text was accepted.
    ASSERT_TRUE(resolution.SetPixelWidth(text));
    EXPECT_EQ(resolution.PixelWidth(), 1000);
    EXPECT_DOUBLE_EQ(resolution.Resolution(), 63.5);
  }
  ASSERT_TRUE(resolution.SetPixelHeight("700"));
  EXPECT_DOUBLE_EQ(resolution.Resolution(), 88.9);
  EXPECT_EQ(resolution.PixelWidth(), 1400);
  // Taken as 32767 this is about 2081 dpi and over 2,000,000,000 bytes; the byte limit brings it
  // down to about 359 dpi, or 5657 x 2828 pixels.
  ASSERT_TRUE(resolution.SetPixelWidth("99999"));
  EXPECT_LE(resolution.UncompressedBytes(), 64000000);
  EXPECT_LE(resolution.PixelWidth(), 32767);
  // Nothing happens while the chart has no size in that direction.
  TExportResolution flat(100, 0, 96);
  // The dpi is pixels x 25.4 divided by the side in millimetres, which a zero height can't give,
  // so the call returns false and 96 stays. The width still works: 200 x 25.4 / 100 = 50.8.
  EXPECT_FALSE(flat.SetPixelHeight("50"));
  EXPECT_DOUBLE_EQ(flat.Resolution(), 96);
  EXPECT_TRUE(flat.SetPixelWidth("200"));
  EXPECT_DOUBLE_EQ(flat.Resolution(), 50.8);
}

TEST(ChartExport, ResolutionTextInTheUsersFormat) {
  struct Case {
    const char* typed;
    char separator;
    const char* normalized;
    double value;  // 0: no number
  };
  // A point or a comma becomes the user's separator and the rest is kept, blanks included. The
  // parser then wants a plain number above zero with at most one separator: 1.000,5 turns into
  // 1,000,5 and is refused, as are -96, 1e3 and inf.
  const std::vector<Case> cases = {
      {"150", '.', "150", 150},      {"150", ',', "150", 150},      {"72.5", '.', "72.5", 72.5},
      {"72,5", '.', "72.5", 72.5},   {"72,5", ',', "72,5", 72.5},   {"72.5", ',', "72,5", 72.5},
      {"abc", '.', "abc", 0},        {"", ',', "", 0},              {"0", '.', "0", 0},
      {"-96", '.', "-96", 0},        {"1.000,5", ',', "1,000,5", 0}, {"1e3", '.', "1e3", 0},
      {"inf", '.', "inf", 0},        {" 96 ", '.', " 96 ", 96},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.typed) + " with " + c.separator);
    const AnsiString normalized = NormalizeResolutionText(c.typed, c.separator);
    EXPECT_EQ(normalized, c.normalized);
    const std::optional<double> value = ParseResolutionText(normalized, c.separator);
    if (c.value == 0) {
      EXPECT_FALSE(value);
    } else {
      ASSERT_TRUE(value);
      EXPECT_DOUBLE_EQ(*value, c.value);
    }
  }
  EXPECT_EQ(ResolutionText(293.293, ','), "293,293");
  EXPECT_EQ(ResolutionText(63.5, '.'), "63.5");
  EXPECT_EQ(ResolutionText(96, ','), "96");
}

// Characters that are not allowed are dropped, not replaced, so A/B becomes AB; a slash left in
// would start a directory. The flag picks the ending, .PDF for true and .RTF for false.
TEST(ChartExport, QuickExportNameAndPdfSizeCheck) {
  EXPECT_EQ(QuickExportFileName("/home/me/Documents", "Ancestors of A/B (Color*)", true),
            std::filesystem::path("/home/me/Documents/Ancestors of AB (Color).PDF"));
  EXPECT_EQ(QuickExportFileName("/home/me", "\"a*b/c:d<e>f?g\\h|i\" (List)", false),
            std::filesystem::path("/home/me/abcdefghi (List).RTF"));
  // Windows-1252 letters become UTF-8 in the file name.
  EXPECT_EQ(QuickExportFileName("/tmp", "M\xFCller", true), std::filesystem::path("/tmp/M\xC3\xBCller.PDF"));

  // Either side alone can make the page too large; 5080 itself still fits.
  EXPECT_FALSE(PdfPageTooLarge(5080, 5080));
  EXPECT_TRUE(PdfPageTooLarge(5081, 10));
  EXPECT_TRUE(PdfPageTooLarge(10, 5081));
  EXPECT_FALSE(PdfPageTooLarge(0, 0));
}

TEST_F(TreeTest, TreesListsAndBooksExportAsTheirKind) {
  Read(FixturePath("pedigree.ged"));
  std::shared_ptr<TGraphOutput> tree = Make(3, Person(1));
  std::shared_ptr<TGraphOutput> list = Make(10, Person(1));
  auto book = std::make_shared<TGraphBook>();
  book->sections.Add(Make(10, Person(1)));
  ASSERT_TRUE(tree && list);
  // This answer is passed on below as the list flag of ChartExportFormatOf.
  EXPECT_FALSE(ExportsAsList(*tree));
  EXPECT_TRUE(ExportsAsList(*list));
  EXPECT_TRUE(ExportsAsList(*book));
  // ".rtf" is RTF for the list and the book, nothing for the tree.
  EXPECT_EQ(ChartExportFormatOf("a.rtf", ExportsAsList(*tree)), F::None);
  EXPECT_EQ(ChartExportFormatOf("a.rtf", ExportsAsList(*list)), F::Rtf);
  EXPECT_EQ(ChartExportFormatOf("a.rtf", ExportsAsList(*book)), F::Rtf);
}

TEST_F(TreeTest, ThePdfDocumentCallsBackBeforeEachPageAndKeepsTheCallersProducerAndAuthor) {
  Read(std::string(ZELM_SOURCE_DIR) + "/tests/chart/data/lists.ged");
  TEventTypeSet events;
  events.set();
  // Three persons fill at least two pages, which the checks of the call order and of the restored
  // page need.
  std::shared_ptr<TGraphOutput> output = CreateGraphOutput(16, {Person(1), Person(2), Person(3)}, events, {}, &context);
  ASSERT_TRUE(output && output->LoadLayout("Standard"));
  TRenderSettings& layout = *output->Layout();
  layout.paperWidth = 210;
  layout.paperHeight = 297;
  layout.printableWidth = 200;
  layout.printableHeight = 287;
  TChartWindowRun run;
  run.canvas = &canvas;
  run.render = false;
  BuildAndPaginate(*output, run);
  output->PreparePage(TGraphOutput::AllPages);
  ASSERT_GE(output->pageCount, 2);
  // The writer's last page is 2 or higher, so finding 1 afterwards proves that it was put back.
  output->currentPage = 1;

  TPrintPDF pdf;
  pdf.Compress = false;
  // The process id keeps test runs side by side off each other's file.
  pdf.FileName = std::filesystem::temp_directory_path() / ("zelm-pdf-callback-" + std::to_string(getpid()) + ".pdf");
  pdf.Producer = "Korp Zelm! 1.53";
  pdf.Author = "Ada Brenner";
  std::vector<std::pair<std::int32_t, std::int32_t>> calls;
  WritePdfDocument(*output, pdf, [&](std::int32_t page, std::int32_t count) { calls.emplace_back(page, count); });
  // Comparing whole vectors checks the order, the number of calls and the count at once: two pages
  // give (1, 2), (2, 2).
  std::vector<std::pair<std::int32_t, std::int32_t>> expected;
  for (std::int32_t page = 1; page <= output->pageCount; ++page) expected.emplace_back(page, output->pageCount);
  EXPECT_EQ(calls, expected);
  EXPECT_EQ(output->currentPage, 1) << "the current page is put back";
  std::ifstream file(pdf.FileName, std::ios::binary);
  // Without the extra parentheses around the first iterator this would declare a function.
  const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // The information texts are UTF-16 in hexadecimal.
  auto utf16 = [](const std::string& text) {
    std::string hex = "<FEFF";
    static constexpr char digits[] = "0123456789ABCDEF";
    // A zero high byte, then the character's own two digits: K is 4B and gives 004B. That is
    // enough for ASCII texts like these; unsigned char keeps the index from going negative for
    // bytes above 7F.
    for (unsigned char c : text) hex += std::string("00") + digits[c >> 4] + digits[c & 15];
    return hex + ">";
  };
  EXPECT_NE(bytes.find("/Producer " + utf16("Korp Zelm! 1.53")), std::string::npos);
  EXPECT_NE(bytes.find("/Author " + utf16("Ada Brenner")), std::string::npos);
  // A failed EXPECT above does not end the test, so the file is removed after a mismatch too.
  std::filesystem::remove(pdf.FileName);
}
