// The tree exports: what SVG, HTML and PDF hold and in which frame; trees write no text and no RTF.
#include "TreeTestSupport.h"

#include "chart/BoxWriters.h"
#include "chart/ExportWriters.h"
#include "chart/GraphTree.h"
#include "output/tnpdf.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Counts matches that do not overlap, since each search resumes behind the last hit: "aa" is found
// twice in "aaaa". The part must not be empty, or the search would stay at the same place for
// ever.
std::size_t TreeExportTestCountOf(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
  return count;
}

class TreeExportTest : public TreeTest {
 protected:
  std::filesystem::path Temp(const std::string& name) {
    return std::filesystem::temp_directory_path() / ("zelm-tree-export-" + name);
  }
  // Read takes a path, so the text goes through a real file. The unnamed stream is destroyed at
  // the end of its statement, which flushes and closes the file before Read opens it. Binary mode
  // keeps the line ends as given.
  void ReadText(const std::string& name, const std::string& gedcom) {
    const std::filesystem::path file = Temp(name);
    std::ofstream(file, std::ios::binary) << gedcom;
    Read(file.string());
    std::filesystem::remove(file);
  }
  std::size_t ConnectorCount(const TGraphTree& tree) const {
    std::size_t count = 0;
    // Both ends belong to the range, and generations are signed: rows below the start person's can
    // be negative.
    for (std::int32_t g = tree.LowestGeneration(); g <= tree.HighestGeneration(); ++g)
      count += tree.ConnectorRow(g).size();
    return count;
  }
};

}  // namespace

TEST_F(TreeExportTest, AOnePersonTreeHasItsPagePartsAndOneBox) {
  ReadText("one.ged", "0 HEAD\n1 CHAR ANSI\n0 @I1@ INDI\n1 NAME Solo /Quist/\n0 TRLR\n");
  std::shared_ptr<TGraphTree> tree = Tree(1, Person(1));
  ASSERT_TRUE(tree);
  std::ostringstream svg;
  tree->RenderSVG(svg);
  const std::string text = svg.str();
  // A backward search from position 0 can match only there, so the result 0 means that the text
  // begins with this part; otherwise it is npos.
  EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?><!DOCTYPE svg PUBLIC "
                       "\"-//W3C//DTD SVG 1.0//EN\" \"http://www.w3.org/TR/2001/REC-SVG-20010904/DTD/svg10.dtd\"><svg width=\"" +
                           FloatText(tree->chartWidth) + "mm\" height=\"" + FloatText(tree->chartHeight) + "mm\" ",
                       0),
            0u);
  EXPECT_EQ(TreeExportTestCountOf(text, " viewBox=\"0 0 " + SvgLength(tree->chartWidth) + " " + SvgLength(tree->chartHeight) + "\">"),
            1u);
  EXPECT_EQ(text.substr(text.size() - 6), "</svg>");
  // A single person has no partner, parent or child to be joined to, so no connector path may
  // appear.
  EXPECT_EQ(TreeExportTestCountOf(text, "<path"), 0u);
  // Only one text element may begin with the first name, whether the name ends it or a space
  // follows.
  EXPECT_EQ(TreeExportTestCountOf(text, ">Solo<") + TreeExportTestCountOf(text, ">Solo "), 1u) << text;
  // The header names the person too: its caption and the box.
  EXPECT_GE(TreeExportTestCountOf(text, "Quist"), 2u);

  std::ostringstream html;
  tree->RenderHTML(html);
  EXPECT_EQ(html.str().rfind("<div style=\"position:relative; color:red; width:" + CssLength(tree->chartWidth) +
                                 "; height:" + CssLength(tree->chartHeight) + ";\">",
                             0),
            0u);

  // Trees write no text and no RTF.
  std::ostringstream other("kept", std::ios::ate);
  // The stream was opened at its end, so anything these two calls wrote would show up behind
  // "kept".
  tree->RenderTXT(other);
  tree->RenderRTF(other, {"Arial"}, {"000000"});
  EXPECT_EQ(other.str(), "kept");
}

TEST_F(TreeExportTest, HtmlTextStandsOnTheBaselineOfTheSvgText) {
  ReadText("one.ged", "0 HEAD\n1 CHAR ANSI\n0 @I1@ INDI\n1 NAME Solo /Quist/\n0 TRLR\n");
  std::shared_ptr<TGraphTree> tree = Tree(1, Person(1));
  ASSERT_TRUE(tree);
  std::ostringstream svg, html;
  tree->RenderSVG(svg);
  tree->RenderHTML(html);
  // The number of the attribute before the first text that begins with "Solo".
  auto valueBefore = [](const std::string& text, const std::string& attribute) {
    // Finds the text first, then goes back to the nearest attribute in front of it. A missing part
    // gives -1, which fails the checks below for either format.
    const std::size_t solo = text.find(">Solo");
    const std::size_t at = text.rfind(attribute, solo);
    if (solo == std::string::npos || at == std::string::npos) return -1.0;
    return std::stod(text.substr(at + attribute.size()));
  };
  // The HTML position is in millimetres and becomes pixels at 96 to the inch: 10 mm is about 37.8.
  const double baseline = valueBefore(svg.str(), " y=\""), top = valueBefore(html.str(), "top:") * 96 / 25.4;
  ASSERT_GT(top, 0) << html.str();
  // A positioned span's top is the top of its line: the baseline lies about the ascent of
  // the 9 to 12 pt text (12 to 16 px) below it.
  EXPECT_GT(baseline - top, 6) << baseline << " " << top;
  EXPECT_LT(baseline - top, 16) << baseline << " " << top;
  // Without this style a browser would collapse runs of spaces in the text.
  EXPECT_NE(html.str().find("white-space:pre"), std::string::npos);
}

TEST_F(TreeExportTest, ConnectorsArePathsInSvgAndInTheHtmlDrawingAndThePdfReportsItsProgress) {
  Read(FixturePath("families.ged"));
  std::shared_ptr<TGraphTree> tree = Tree(3, Person(1));
  ASSERT_TRUE(tree);
  const std::size_t connectors = ConnectorCount(*tree);
  // Keeps the counts below from agreeing merely because both are zero.
  ASSERT_GT(connectors, 0u);
  std::ostringstream svg, html;
  tree->RenderSVG(svg);
  tree->RenderHTML(html);
  EXPECT_EQ(TreeExportTestCountOf(svg.str(), "<path fill=\"none\""), connectors);
  // The HTML page draws the same connectors and every frame under its text.
  EXPECT_EQ(TreeExportTestCountOf(html.str(), "<path fill=\"none\""), connectors);
  EXPECT_EQ(TreeExportTestCountOf(html.str(), "<rect "), TreeExportTestCountOf(svg.str(), "<rect "));
  // Later elements paint over earlier ones, so the drawing has to be closed before the first text.
  EXPECT_LT(html.str().find("</svg>"), html.str().find("<span"));

  std::vector<int> percents;
  // Set only after SVG and HTML are written, so the list holds the PDF writer's reports alone.
  tree->progress = [&](int percent) { percents.push_back(percent); };
  TPrintPDF pdf;
  pdf.FileName = Temp("families.pdf");
  WritePdfDocument(*tree, pdf);
  std::filesystem::remove(pdf.FileName);
  // Counts both end rows: generations -1 to 1 make 3, with one report expected for each.
  const std::size_t generations = static_cast<std::size_t>(tree->HighestGeneration() - tree->LowestGeneration() + 1);
  ASSERT_EQ(percents.size(), generations);
  EXPECT_EQ(percents.front(), 0);
  // The last report stays below 100, so a listener cannot take 100 as the sign of completion.
  EXPECT_LT(percents.back(), 100);
  EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
  EXPECT_EQ(pdf.PageNumber(), 1);
}
