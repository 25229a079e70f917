// Layout files are outside input: every number a file gives is held to a safe range, so that no
// value crashes an export, overflows the layout's arithmetic or makes a chart cost more than
// the largest values the dialogs set.
#include "TreeTestSupport.h"

#include "chart/ChartExport.h"
#include "chart/ExportWriters.h"
#include "chart/LayoutDump.h"
#include "model/IniFile.h"
#include "output/qt/QPainterCanvas.h"
#include "output/tnpdf.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

// The numbers of a frame's keys, with the largest value the dialogs give each.
struct TNumberKey {
  const char* key;
  const char* largest;
};
constexpr TNumberKey FrameNumbers[] = {
    {"margin.top", "100"},    {"margin.bottom", "100"},   {"margin.left", "100"},       {"margin.right", "100"},
    {"indent", "100"},        {"width", "100"},           {"height", "100"},            {"line.width", "16"},
    {"shadow.xoffset", "100"}, {"shadow.yoffset", "100"}, {"shadow.blurradius", "5"},   {"shadow.alpha", "1"},
};
constexpr TNumberKey FamilyNumbers[] = {
    {"limit.generations.perpage", "10"},  {"limit.generations.ancestors", "100"},
    {"limit.generations.descendents", "100"}, {"spacing.partnership.top", "100"},
    {"spacing.partnership.bottom", "100"}, {"spacing.partnership.left", "100"},
    {"spacing.partnership.right", "100"}, {"spacing.indi.horizontal", "100"},
    {"spacing.lines.top", "100"},          {"spacing.lines.bottom", "100"},
    {"lines.width", "16"},                 {"lines.radius", "20"},
};

// A layout whose every number is `value` (or, with largest set, the dialogs' largest value) on
// the framed, shadowed boxes of trees and lists: the page, the header, the persons, the
// sub-headers and the own frame of the name line.
std::string LayoutText(const std::string& value, bool largest) {
  std::string text;
  auto frame = [&](const std::string& prefix) {
    text += prefix + "line.color=000000\n" + prefix + "fill.color=FFFFCC\n" + prefix + "fill.gradientcolor=0000FF\n" +
            prefix + "shadow.color=000000\n";
    // An angle is a direction: the largest value's direction is that of 2147483647 degrees.
    text += prefix + "fill.gradientangle=" + (largest ? std::string("127") : value) + "\n";
    for (const TNumberKey& number : FrameNumbers) text += prefix + number.key + "=" + (largest ? number.largest : value) + "\n";
  };
  for (const char* family : {"Trees", "Lists"}) {
    text += std::string("[") + family + "]\n";
    for (const char* kind : {"background.", "header.", "indi.", "subheader."}) frame(std::string(kind) + "frame.1.");
    frame("indi.\"LASTNAME\".frame.");
    text += "indi.\"LASTNAME\".font.1.face=Arial\nindi.\"LASTNAME\".font.1.size=" + (largest ? std::string("500") : value) +
            "\n";
    for (const TNumberKey& number : FamilyNumbers) text += std::string(number.key) + "=" + (largest ? number.largest : value) + "\n";
  }
  for (const char* section : {"AncestorsTree", "IndividualList"}) {
    text += std::string("[") + section + "]\nindi.count=2\nindi.1.info=LASTNAME\nindi.1.alignment=3\nindi.1.tab=" +
            (largest ? std::string("1000") : value) + "\nindi.2.info=FIRSTNAMES\nindi.2.alignment=" +
            (largest ? std::string("0") : value) + "\nsort.count=1\nsort.1.info=LASTNAME\nsort.1.nullhandling=" +
            (largest ? std::string("0") : value) + "\n";
  }
  return text;
}

class LayoutSafetyTest : public TreeTest {
 protected:
  void SetUp() override {
    TreeTest::SetUp();
    // The pictures are drawn on Qt's canvases.
    if (!QCoreApplication::instance()) {
      static int argc = 1;
      static char name[] = "test_chart";
      static char* argv[] = {name, nullptr};
      static QGuiApplication* application = new QGuiApplication(argc, argv);
      (void)application;
    }
    folder = std::filesystem::temp_directory_path() / ("zelm-layout-safety-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    context.layoutsFolder = folder;
  }
  void TearDown() override {
    std::error_code error;
    std::filesystem::remove_all(folder, error);
  }

  void WriteLayout(const std::string& name, const std::string& text) {
    std::ofstream(folder / (name + ".layout"), std::ios::binary) << text;
  }

  // Builds the chart under the layout and exports it as PDF, as a picture and (a tree) as SVG;
  // the seconds it took.
  double Export(int chartType, const std::string& layoutName) {
    const auto begin = std::chrono::steady_clock::now();
    std::shared_ptr<TGraphOutput> output = Make(chartType, Person(3), layoutName.c_str());
    EXPECT_TRUE(output);
    if (!output) return 0;
    TRenderSettings& layout = *output->Layout();
    layout.paperWidth = 210;
    layout.paperHeight = 297;
    layout.printableWidth = 200;
    layout.printableHeight = 287;
    Lay(*output);
    output->PreparePage(TGraphOutput::AllPages);
    EXPECT_GT(output->chartWidth, 0) << layoutName;
    EXPECT_LT(output->chartWidth, 100000) << layoutName;

    TPrintPDF pdf;
    pdf.FileName = folder / (layoutName + "-" + std::to_string(chartType) + ".pdf");
    WritePdfDocument(*output, pdf);
    EXPECT_GT(std::filesystem::file_size(pdf.FileName), 0u) << layoutName;

    output->currentPage = 1;
    QtCanvasFactory factory;
    ScopedCanvasFactory scope(factory);
    const Bitmap picture = DrawPagePicture(*output, 48, 1);
    EXPECT_FALSE(picture.IsEmpty()) << layoutName;
    if (chartType <= 5) {
      std::ostringstream svg;
      output->RenderSVG(svg);
      EXPECT_NE(svg.str().find("</svg>"), std::string::npos) << layoutName;
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  }

  std::filesystem::path folder;
};

}  // namespace

TEST_F(LayoutSafetyTest, HostileNumbersExportAsPdfPictureAndSvgWithinTheCostOfTheLargestDialogValues) {
  // A couple and their child: three boxes, each with a frame and a shadow.
  Read(FixturePath("unmarried.ged"));
  WriteLayout("Largest", LayoutText("", true));
  const struct {
    const char* name;
    const char* value;
  } cases[] = {{"MinusOne", "-1"}, {"MinusHalf", "-0.5"}, {"ThreeThousand", "3000"}, {"IntMax", "2147483647"}};
  for (const auto& c : cases) WriteLayout(c.name, LayoutText(c.value, false));
  // The ancestor tree under each layout, against the cost of the largest values.
  const double largest = Export(1, "Largest");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_LT(Export(1, c.name), 3 * largest + 2.0);
  }
  // The list under the negative ones (its page has a shadow of its own).
  for (const char* name : {"MinusOne", "MinusHalf"}) {
    SCOPED_TRACE(name);
    Export(10, name);
  }
}

TEST_F(LayoutSafetyTest, EveryNumberIsHeldToItsRange) {
  for (const int chartType : {1, 10}) {
    TIniFile hostile = TIniFile::FromBytes(LayoutText("2147483647", false));
    TIniFile largest = TIniFile::FromBytes(LayoutText("", true));
    TRenderSettings a(&context), b(&context);
    a.ReadLayoutForChartType("Hostile", chartType, &hostile);
    b.ReadLayoutForChartType("Largest", chartType, &largest);
    // The largest integer gives the chart of the dialogs' largest values, except for the
    // alignment and null handling that it does not name (they read as the first choice).
    EXPECT_EQ(DumpRenderSettings(a), DumpRenderSettings(b)) << chartType;

    TIniFile negative = TIniFile::FromBytes(LayoutText("-1", false));
    TRenderSettings n(&context);
    n.ReadLayoutForChartType("Negative", chartType, &negative);
    const TRenderFrame& frame = n.Contents(TRenderSettings::KindIndi).frame1;
    EXPECT_EQ(frame.shadowBlurRadius, 0.0f);
    EXPECT_EQ(frame.shadowAlpha, 0.0f);
    EXPECT_EQ(frame.width, 0);
    EXPECT_EQ(frame.lineWidth, 0);
    EXPECT_EQ(frame.gradientAngle, 359);
    EXPECT_EQ(n.limitGenerationsAncestors, 0);
    EXPECT_EQ(n.spacingPartnershipTop, -1);
    EXPECT_EQ(n.spacingIndiHorizontal, 0);
    EXPECT_EQ(n.Contents(TRenderSettings::KindIndi).GetItem(0)->tabPosition, 0.0f);
    EXPECT_EQ(n.Contents(TRenderSettings::KindIndi).GetItem(0)->font1.Font().size, 9);

    TIniFile notANumber = TIniFile::FromBytes(LayoutText("nan", false));
    TRenderSettings nan(&context);
    nan.ReadLayoutForChartType("NaN", chartType, &notANumber);
    EXPECT_EQ(nan.Contents(TRenderSettings::KindIndi).frame1.shadowBlurRadius, 0.5f);
  }
}
