#include "gedcom/GEDCOM6file.h"
#include "WriterTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace writer_test;

namespace {

class Gedcom6Test : public KitchenSinkTest {};

TEST_F(Gedcom6Test, KitchenSinkMatchesItsGoldenFile) {
  std::string xml = ExportGEDCOM6ToString(tree_, true);
  ExpectGolden(xml, "kitchen-sink.xml");
  // Texts are escaped in elements and attributes; control characters are dropped.
  EXPECT_NE(xml.find("<Information>Bauer &amp; Schmied &lt;Meister&gt;</Information>"), std::string::npos);
  EXPECT_NE(xml.find("Type=\"Milit\xC3\xA4rdienst &quot;Garde&quot;\""), std::string::npos);
  EXPECT_EQ(xml.find('\x07'), std::string::npos);
  // Every line ends in CR LF.
  for (std::size_t at = xml.find('\n'); at != std::string::npos; at = xml.find('\n', at + 1)) ASSERT_EQ(xml[at - 1], '\r');
  // The export only writes: the records keep their identifiers.
  EXPECT_EQ(johann_->loadRecord, nullptr);
}

TEST_F(Gedcom6Test, MarkedExportLinksOnlyWrittenPersons) {
  MarkSome();
  std::string xml = ExportGEDCOM6ToString(tree_, false);
  ExpectGolden(xml, "kitchen-sink-marked.xml");
  // Johann (IN1), Karl (IN2) and Lena (IN3); no link points past them.
  EXPECT_NE(xml.find("<IndividualRec Id=\"IN3\">"), std::string::npos);
  EXPECT_EQ(xml.find("IN4"), std::string::npos);
  EXPECT_EQ(xml.find("Anna"), std::string::npos);
}

TEST_F(Gedcom6Test, EmptyTreeHasHeaderAndContactsOnly) {
  TFamTree empty;
  std::string xml = ExportGEDCOM6ToString(empty, true);
  EXPECT_EQ(xml.find("Rec Id=\"IN"), std::string::npos);
  EXPECT_NE(xml.find("<FileCreation Date=\"14 DEC 2026\" Time=\"9:5:3\">"), std::string::npos);
  EXPECT_TRUE(xml.ends_with("<ContactRec Id=\"CONSUBM\">\r\n<Name></Name>\r\n</ContactRec>\r\n</GEDCOM>\r\n"));
}

TEST_F(Gedcom6Test, ExportWritesTheFileAndReportsFailures) {
  auto path = std::filesystem::temp_directory_path() / "zelm-gedcom6-test.xml";
  ExportGEDCOM6(tree_, path, true);
  EXPECT_EQ(ReadAll(path), ExportGEDCOM6ToString(tree_, true));
  std::filesystem::remove(path);
  EXPECT_THROW(ExportGEDCOM6(tree_, "/nonexistent-folder/x.xml", true), EInOutError);
}

}  // namespace
