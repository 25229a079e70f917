// The chart window's exports offscreen on real charts of the test family: the save dialog and
// the format by extension, the resolution dialog, the pictures and the metafile, the PDF with
// its question, information and page progress, failures, and the quick exports.
#include "chartwindow/Graph.h"

#include "app/FileDialogs.h"
#include "app/Questions.h"
#include "app/ShellOpen.h"
#include "chart/ChartExport.h"
#include "chart/GraphBook.h"
#include "chartwindow/GraphExport.h"
#include "model/DialogFilters.h"
#include "model/FileIO.h"
#include "model/Platform.h"
#include "model/GEDCOMclasses_Individual.h"
#include "model/qt/AnsiQString.h"
#include "model/qt/TranslateForm.h"
#include "chart/ChartWindowCalls.h"
#include "chart/GraphRep.h"
#include "output/FontFuncs.h"
#include "output/qt/KorpPrintPreview.h"
#include "output/qt/MetafileToSvg.h"
#include "output/qt/QPainterCanvas.h"
#include "tests/chartwindow/ChartWindowTestSupport.h"
#include "tests/model_qt/QtTestApplication.h"

#include <QBuffer>
#include <QComboBox>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <array>
#include <map>
#include <set>

namespace {

// Binary mode keeps CR LF and picture bytes as they are in the file. A file that cannot be opened
// gives an empty string, so callers check the content or size.
std::string ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Puts four bytes together, lowest first: 96 00 00 00 in hexadecimal gives 150. The casts to
// std::uint8_t stop a byte above 7F from being sign-extended. The caller makes sure that at + 3
// lies inside the bytes.
std::uint32_t Le32(const std::string& bytes, std::size_t at) {
  return std::uint32_t(std::uint8_t(bytes[at])) | std::uint32_t(std::uint8_t(bytes[at + 1])) << 8 |
         std::uint32_t(std::uint8_t(bytes[at + 2])) << 16 | std::uint32_t(std::uint8_t(bytes[at + 3])) << 24;
}

// Standard output of a command (empty when it cannot run).
std::string Command(const std::string& command) {
  std::string out;
  // Only standard output comes through the pipe; a caller that wants the error messages adds 2>&1
  // to its command.
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    ::pclose(pipe);
  }
  return out;
}

// The number after "Pages:" in pdfinfo's answer, -1 without one.
int PdfPages(const std::string& info) {
  // Skips the six characters of "Pages:"; atoi() then passes over the blanks, so "Pages:   3"
  // gives 3.
  const std::size_t at = info.find("Pages:");
  return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 6);
}

// True if "which" finds the tool. The name goes into the shell command unquoted, so pass plain
// tool names. Checks with outside programs are skipped where the program is not installed.
bool Have(const char* tool) { return std::system(("which " + std::string(tool) + " >/dev/null 2>&1").c_str()) == 0; }

// The pixel (red, green, blue) of a picture read back from its file.
struct TReadPicture {
  int width = 0, height = 0;
  std::vector<std::array<int, 3>> pixels;
  // Rows lie one after another from the top: in a picture 100 wide, At(3, 2) is entry 203. There
  // is no range check, so compare the size first.
  std::array<int, 3> At(int x, int y) const { return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
};

// The 24-bit rows of a BMP or an uncompressed Targa, both from the bottom row up in BGR.
TReadPicture ReadBottomUp(const std::string& bytes, std::size_t data, int width, int height, std::size_t stride) {
  TReadPicture picture{width, height, {}};
  picture.pixels.resize(std::size_t(width) * std::size_t(height));
  for (int y = 0; y < height; ++y) {
    // The file's first row is the picture's lowest. With a height of 10, y = 0 is read from file
    // row 9. The stride is the length of a row in bytes, padding included.
    const std::size_t row = data + std::size_t(height - 1 - y) * stride;
    for (int x = 0; x < width; ++x) {
      const std::size_t at = row + std::size_t(x) * 3;
      // A file that is too short gives an empty 0 x 0 picture, which then fails the caller's
      // comparison of sizes.
      if (at + 2 >= bytes.size()) return {};
      picture.pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)] = {
          std::uint8_t(bytes[at + 2]), std::uint8_t(bytes[at + 1]), std::uint8_t(bytes[at])};
    }
  }
  return picture;
}

// For the formats not decoded by hand here. A file Qt cannot read gives a null image and so a
// picture of size 0 x 0.
TReadPicture ReadWithQt(const std::filesystem::path& file) {
  QImage image(QString::fromStdString(file.string()));
  TReadPicture picture{image.width(), image.height(), {}};
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb rgb = image.pixel(x, y);
      picture.pixels.push_back({qRed(rgb), qGreen(rgb), qBlue(rgb)});
    }
  return picture;
}

// 0 for white up to 765 (3 x 255) for black, so one number can be held against a tolerance.
int Darkness(const std::array<int, 3>& rgb) { return 765 - rgb[0] - rgb[1] - rgb[2]; }

// Every face as the system has it, but none may be embedded.
class TNoEmbeddingFonts final : public IFontService {
 public:
  // Made before it is installed: it asks the service that was there before.
  TNoEmbeddingFonts() : system_(DefaultFontService()) {}
  // Copies the system's description and changes only the embedding value. Each face and style has
  // its own map entry, and map entries do not move, so an earlier result stays valid when another
  // face is asked for.
  const TFontFaceInfo& Describe(AnsiView face, bool bold, bool italic) override {
    auto& info = faces_[std::make_tuple(AnsiString(face), bold, italic)];
    info = system_.Describe(face, bold, italic);
    info.Embedding = 2;
    return info;
  }
  std::optional<std::string> FontData(const TFontFaceInfo&) override { return std::nullopt; }

 private:
  // A reference only: the service that was there before has to outlive this one.
  IFontService& system_;
  std::map<std::tuple<AnsiString, bool, bool>, TFontFaceInfo> faces_;
};

// Fixture for exports into a temporary folder that goes with the test. The scripted questions and
// dialogs and the recording opener are installed as members, each scope below its object, and the
// form is declared last so that it is destroyed first.
class GraphExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestApplication();
    canvasScope = std::make_unique<ScopedCanvasFactory>(qtFactory);
    // Gives the tree a submitter, whose name the PDF test later looks for in the document's
    // information.
    auto submitter = std::make_unique<TSubmitter>("U1");
    submitter->name = "Hanna Submitter";
    family.tree->submitters.Add(std::move(submitter));
    ASSERT_TRUE(folder.isValid());
    dir = folder.path().toStdString();
  }
  // The window goes before the canvas factory that it was made under.
  void TearDown() override {
    form.reset();
    canvasScope.reset();
  }
  // Takes any output, so trees, lists, books and recording outputs all start alike. The window
  // stays hidden; a test that needs paint events shows it itself. A second call replaces the
  // window of the first.
  TGraphForm& Open(std::shared_ptr<TGraphOutput> output) {
    form = std::make_unique<TGraphForm>();
    // 96 pixels per inch over 25.4 mm is about 3.78 pixels per mm. With this and the fixed screen
    // resolution below, sizes do not depend on the machine's display.
    form->KorpPrintPreview1->SetPixelsPerMM(96 / 25.4, 96 / 25.4);
    form->SetOutput(std::move(output), false);
    form->InitChart();
    form->SetBusy(false);
    // Sends the personal folder to the temporary one, so no test writes into the user's real
    // folder.
    form->personalDirOverride = dir;
    form->screenDotsPerInch = 96;
    return *form;
  }
  // Chart type 1 is the tree and 10 the list; the two differ in the export formats they offer.
  std::shared_ptr<TGraphOutput> Tree() { return family.Make(1, family.Person(1)); }
  std::shared_ptr<TGraphOutput> List() { return family.Make(10, family.Person(1)); }

  QtCanvasFactory qtFactory;
  std::unique_ptr<ScopedCanvasFactory> canvasScope;
  TChartWindowFamily family;
  QTemporaryDir folder;
  std::filesystem::path dir;
  TScriptedQuestions questions;
  ScopedQuestions questionsScope{questions};
  TScriptedFileDialogs dialogs;
  ScopedFileDialogs dialogsScope{dialogs};
  TRecordingShellOpener opener;
  ScopedShellOpener openerScope{opener};
  std::unique_ptr<TGraphForm> form;
};

TEST_F(GraphExportTest, ToDiskAsksInThePersonalFolderAndAddsTheChosenFiltersExtension) {
  Open(Tree());
  // The answer has no extension and names filter 1, so ".pdf" has to be added to make chart.pdf.
  dialogs.answers.push_back(TFileDialogAnswer{QString::fromStdString((dir / "chart").string()), 1});
  form->SavePrintoutExecute();
  ASSERT_EQ(dialogs.requests.size(), 1u);
  EXPECT_EQ(dialogs.requests[0].initialFolder.toStdString(), dir.string());
  EXPECT_EQ(dialogs.requests[0].filters, ChartExportFilter(false));
  EXPECT_EQ(dialogs.requests[0].defaultSuffix, "pdf");
  EXPECT_EQ(ReadAll(dir / "chart.pdf").substr(0, 5), "%PDF-");
  EXPECT_FALSE(form->Exporting());

  // A list offers RTF and text; Cancel writes nothing.
  Open(List());
  // No answer is left in the script, which counts as Cancel.
  form->SavePrintoutExecute();
  EXPECT_EQ(dialogs.requests.back().filters, ChartExportFilter(true));
  // Only chart.pdf from the first half may be in the folder.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);
}

TEST_F(GraphExportTest, TheExtensionPicksTheFormatThatTheChartsKindWrites) {
  struct Case {
    bool list;
    const char* name;
    bool written;
    const char* begins;
  };
  // Each row pairs a chart kind with an extension. Rejected are text formats for the tree, SVG for
  // the list, and extensions that merely resemble a known one, such as "pdff". Mixed case shows
  // that the case of the letters does not matter.
  const Case cases[] = {
      {false, "tree.rtf", false, ""},       {false, "tree.txt", false, ""},
      {false, "tree.svg", true, "<"},       {false, "tree.HTML", true, "<?xml"},
      {false, "tree.pdff", false, ""},      {false, "tree.jpeg", false, ""},
      {true, "list.RTF", true, "{\\rtf1"},  {true, "list.txt", true, ""},
      {true, "list.svg", false, ""},        {true, "list.htm", true, "<?xml"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open(c.list ? List() : Tree());
    const std::filesystem::path file = dir / c.name;
    EXPECT_EQ(form->SaveToFile(file), c.written);
    // The return value and the file on disk must agree: a refused format may not leave an empty
    // file behind.
    EXPECT_EQ(std::filesystem::exists(file), c.written);
    if (!c.written) continue;
    const std::string bytes = ReadAll(file);
    // An empty expected beginning compares two empty strings and so checks nothing; the text file
    // is looked at after the loop.
    EXPECT_EQ(bytes.substr(0, std::string(c.begins).size()), c.begins);
    EXPECT_FALSE(form->Exporting());
  }
  const std::string rtf = ReadAll(dir / "list.RTF");
  EXPECT_NE(rtf.find("\\ansicpg1252"), std::string::npos);
  // The text is UTF-8 with the list's names and CR LF line ends.
  const std::string text = ReadAll(dir / "list.txt");
  EXPECT_NE(text.find("Roth"), std::string::npos);
  EXPECT_NE(text.find("\r\n"), std::string::npos);
  // A round trip through QString proves valid UTF-8: bytes that are not valid would come back as
  // replacement characters and differ.
  EXPECT_TRUE(QString::fromUtf8(text.data(), int(text.size())).toUtf8() == QByteArray(text.data(), int(text.size())));
  // The outside checkers run only where they are installed.
  if (std::system("which xmllint >/dev/null 2>&1") == 0) {
    EXPECT_EQ(std::system(("xmllint --noout '" + (dir / "tree.svg").string() + "'").c_str()), 0);
    EXPECT_EQ(std::system(("xmllint --noout '" + (dir / "tree.HTML").string() + "'").c_str()), 0);
  }
  if (std::system("which unrtf >/dev/null 2>&1") == 0)
    EXPECT_NE(Command("unrtf --text '" + (dir / "list.RTF").string() + "' 2>/dev/null").find("Roth"), std::string::npos);
}

TEST_F(GraphExportTest, ABookExportsAsAList) {
  auto book = std::make_shared<TGraphBook>();
  // Both sections are lists, made for different persons.
  book->sections.Add(List());
  book->sections.Add(family.Make(10, family.Person(2)));
  // The book's paper and margins are the first section's.
  const TRenderSettings& first = *book->sections.GetItem(0)->Layout();
  // The book has a layout of its own, so the paper size, printable area and margins are copied by
  // hand before the window opens on it.
  TRenderSettings& own = *book->Layout();
  own.paperWidth = first.paperWidth;
  own.paperHeight = first.paperHeight;
  own.printableWidth = first.printableWidth;
  own.printableHeight = first.printableHeight;
  own.pageMarginLeft = first.pageMarginLeft;
  own.pageMarginTop = first.pageMarginTop;
  own.pageMarginRight = first.pageMarginRight;
  own.pageMarginBottom = first.pageMarginBottom;
  Open(book);
  dialogs.answers.push_back(TFileDialogAnswer{QString::fromStdString((dir / "book.rtf").string()), 2});
  form->SavePrintoutExecute();
  EXPECT_EQ(dialogs.requests.back().filters, ChartExportFilter(true));
  EXPECT_EQ(ReadAll(dir / "book.rtf").substr(0, 6), "{\\rtf1");
  EXPECT_TRUE(form->SaveToFile(dir / "book.txt"));
  // SVG is refused for a book as it is for a single list, and nothing is written.
  EXPECT_FALSE(form->SaveToFile(dir / "book.svg"));
  EXPECT_FALSE(std::filesystem::exists(dir / "book.svg"));
}

TEST_F(GraphExportTest, PicturesAtTheResolutionOfTheDialog) {
  Open(Tree());
  const TGraphOutput& output = *form->Output();
  // The expected size comes from the chart's size in mm through the same function that the
  // dialog's fields are compared with.
  const int width = PagePicturePixels(output.chartWidth, 150), height = PagePicturePixels(output.chartHeight, 150);
  int dialogs = 0;
  // Stands in for running the dialog. It starts at the screen's 96 dpi, is set to 150, and its
  // pixel fields must follow at once; returning true means OK.
  form->runExportDialog = [&](TGraphExportForm& dialog) {
    ++dialogs;
    dialog.show();
    EXPECT_EQ(dialog.ComboDPI->currentText(), "96");
    dialog.ComboDPI->setEditText("150");
    EXPECT_EQ(dialog.EditPixWidth->text().toInt(), width);
    EXPECT_EQ(dialog.EditPixHeight->text().toInt(), height);
    return true;
  };
  for (const char* name : {"tree.bmp", "tree.tga", "tree.jpg", "tree.gif"}) ASSERT_TRUE(form->SaveToFile(dir / name));
  // Each picture format asks once for its resolution.
  EXPECT_EQ(dialogs, 4);
  const std::string bmp = ReadAll(dir / "tree.bmp");
  // 54 bytes are the two BMP headers, 14 and 40, so the reads at 18 and 22 lie inside the file.
  ASSERT_GT(bmp.size(), 54u);
  EXPECT_EQ(bmp.substr(0, 2), "BM");
  EXPECT_EQ(int(Le32(bmp, 18)), width);
  // A positive height also means that the rows are stored from the bottom up.
  EXPECT_EQ(int(Le32(bmp, 22)), height);
  const std::string tga = ReadAll(dir / "tree.tga");
  ASSERT_GT(tga.size(), 18u);
  // Type 2 in a Targa header is uncompressed true colour.
  EXPECT_EQ(tga[2], 2);
  // The width is a 16-bit number with its low byte first; each byte is made unsigned before the
  // two are joined.
  EXPECT_EQ(std::uint8_t(tga[12]) | std::uint8_t(tga[13]) << 8, width);
  EXPECT_EQ(ReadAll(dir / "tree.jpg").substr(0, 2), "\xFF\xD8");
  EXPECT_EQ(ReadAll(dir / "tree.gif").substr(0, 6), "GIF89a");

  // Cancel writes nothing.
  form->runExportDialog = [](TGraphExportForm&) { return false; };
  EXPECT_FALSE(form->SaveToFile(dir / "cancelled.bmp"));
  EXPECT_FALSE(std::filesystem::exists(dir / "cancelled.bmp"));
}

TEST_F(GraphExportTest, TheResolutionDialogFollowsTheTypedValues) {
  struct Case {
    char separator;
    const char* typed;
    const char* shown;
    bool ok;
  };
  // The typed separator is turned into the locale's own: "150,5" becomes "150.5" where the point
  // is set, and the reverse for the comma. Text that is no number stays as typed but switches OK
  // off.
  const Case cases[] = {{'.', "150,5", "150.5", true}, {',', "150.5", "150,5", true}, {'.', "abc", "abc", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    FixedLocale locale;
    locale.decimalSeparator = c.separator;
    // Lives for one round of the loop, so the separator of one case does not reach the next or the
    // checks after the loop.
    const ScopedLocale scope(locale);
    TGraphExportForm dialog(nullptr, 400, 300, dir / "x.bmp", 96);
    dialog.show();
    dialog.ComboDPI->setEditText(c.typed);
    EXPECT_EQ(dialog.ComboDPI->currentText(), c.shown);
    EXPECT_EQ(dialog.ButtonOK->isEnabled(), c.ok);
  }
  // 300 dpi over 400 x 300 mm is lowered by the size limit; a typed width sets the resolution.
  TGraphExportForm dialog(nullptr, 400, 300, dir / "x.bmp", 96);
  dialog.show();
  dialog.ComboDPI->setEditText("300");
  // 400 mm at 300 dpi would be 4724 pixels and 300 mm would be 3543, about 16.7 million together.
  // The limit brings this down to 4619 x 3464, about 16.0 million, with the sides still 4 to 3.
  EXPECT_EQ(dialog.EditPixWidth->text(), "4619");
  EXPECT_EQ(dialog.EditPixHeight->text(), "3464");
  dialog.EditPixWidth->setText("1000");
  // Called directly because setText() does not emit textEdited(), the signal of a user's typing.
  dialog.PixelWidthChanged("1000");
  // 1000 pixels over 400 mm are 1000 x 25.4 / 400 = 63.5 dpi, and 300 mm at that resolution are
  // 750 pixels.
  EXPECT_EQ(dialog.Resolution(), 63.5);
  EXPECT_EQ(dialog.EditPixHeight->text(), "750");
  EXPECT_EQ(dialog.ComboDPI->currentText(), "63.5");
  EXPECT_FALSE(dialog.LabelSize->text().isEmpty());
}

// The extension ".wmf" gets the same enhanced format as ".emf", so both files are checked for the
// same header.
TEST_F(GraphExportTest, MetafilesAreEnhancedMetafilesForBothExtensions) {
  Open(Tree());
  for (const char* name : {"tree.emf", "tree.wmf"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(form->SaveToFile(dir / name));
    const std::string bytes = ReadAll(dir / name);
    // The header record is at least 88 bytes long, which keeps the reads below inside the file.
    ASSERT_GT(bytes.size(), 88u);
    EXPECT_EQ(Le32(bytes, 0), 1u);             // EMR_HEADER
    EXPECT_EQ(bytes.substr(40, 4), " EMF");  // its signature
  }
}

TEST_F(GraphExportTest, PdfInformationPagesAndPaintsBetweenPages) {
  Open(List());
  // Lays out all pages first, so that the page count compared below is final.
  form->PrepareAllPages();
  const std::int32_t pages = form->Output()->pageCount;
  const std::int32_t currentBefore = form->Output()->currentPage;
  std::vector<std::int32_t> seen;
  // Runs for each page while the export is under way; the count must be the total from the start,
  // and the window must report that it is exporting.
  form->onPdfPage = [&](std::int32_t page, std::int32_t count) {
    seen.push_back(page);
    EXPECT_EQ(count, pages);
    EXPECT_TRUE(form->Exporting());
    // A paint of the page view meanwhile draws nothing into the writer's state.
    form->KorpPrintPreview1->viewport()->repaint();
  };
  const std::filesystem::path file = dir / "list.pdf";
  ASSERT_TRUE(form->SaveToFile(file));
  std::vector<std::int32_t> expected;
  for (std::int32_t p = 1; p <= pages; ++p) expected.push_back(p);
  // Each page is reported once and in order.
  EXPECT_EQ(seen, expected);
  // The export moves through the pages but has to leave the current page as it found it.
  EXPECT_EQ(form->Output()->currentPage, currentBefore);
  EXPECT_FALSE(form->Exporting());
  if (std::system("which pdfinfo >/dev/null 2>&1") == 0) {
    const std::string info = Command("pdfinfo '" + file.string() + "'");
    EXPECT_NE(info.find("Korp Zelm! 1.53"), std::string::npos) << info;
    EXPECT_NE(info.find("Hanna Submitter"), std::string::npos) << info;
    EXPECT_EQ(PdfPages(info), pages) << info;
  }
  // No temporary file is left beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);
}

TEST_F(GraphExportTest, PdfWiderThanViewersTakeAsksFirst) {
  // 5080 mm are exactly 200 inches, the customary page limit of PDF viewers. That width is still
  // written without a question; 5081 asks first.
  for (const double width : {5080.0, 5081.0}) {
    SCOPED_TRACE(width);
    Open(std::make_shared<TRecordingOutput>(1, width, 100));
    questions.asked.clear();
    // The answer No is queued in both rounds. Only the wider page uses it, and then no file may be
    // written.
    questions.messageAnswers.push_back(TMessageAnswer::No);
    const std::filesystem::path file = dir / ("wide" + std::to_string(int(width)) + ".pdf");
    const bool written = form->SaveAsPDF(file);
    const bool asked = !questions.asked.empty() && questions.asked[0].caption == "-> PDF";
    EXPECT_EQ(asked, width > 5080);
    EXPECT_EQ(written, width <= 5080);
    EXPECT_EQ(std::filesystem::exists(file), written);
    // Removes the answer that the first round left unused, so that each round starts with one.
    questions.messageAnswers.clear();
  }
}

TEST_F(GraphExportTest, AFailedExportWarnsOnceAndLeavesWhatWasThere) {
  Open(List());
  // The target is a folder: nothing can replace it.
  for (const char* name : {"taken.txt", "taken.pdf"}) {
    SCOPED_TRACE(name);
    std::filesystem::create_directory(dir / name);
    // A file inside keeps the folder from being empty, and shows afterwards that the failed export
    // did not touch what was there.
    WriteFileAtomically(dir / name / "inside", "kept");
    questions.asked.clear();
    EXPECT_FALSE(form->SaveToFile(dir / name));
    // Exactly one message for a failure, and it names the file concerned.
    ASSERT_EQ(questions.asked.size(), 1u);
    EXPECT_TRUE(questions.asked[0].text.contains(QString::fromLatin1(name)));
    EXPECT_EQ(ReadAll(dir / name / "inside"), "kept");
    EXPECT_FALSE(form->Exporting());
  }
  // A file replaced by an export is the new file, whole.
  WriteFileAtomically(dir / "old.txt", "old");
  ASSERT_TRUE(form->SaveToFile(dir / "old.txt"));
  EXPECT_NE(ReadAll(dir / "old.txt").find("Roth"), std::string::npos);
}

TEST_F(GraphExportTest, QuickExportsWriteIntoThePersonalFolderAndOpenThatFile) {
  Open(List());
  // The name is formed beforehand from the page's caption by the same function, so the test knows
  // where the file must appear; false stands for RTF and true for PDF.
  const std::filesystem::path rtf = QuickExportFileName(dir, form->Pager().PageCaption(), false);
  form->SaveToWordExecute();
  ASSERT_TRUE(std::filesystem::exists(rtf));
  EXPECT_EQ(rtf.extension(), ".RTF");
  const std::filesystem::path pdf = QuickExportFileName(dir, form->Pager().PageCaption(), true);
  form->SaveToPDFExecute();
  ASSERT_TRUE(std::filesystem::exists(pdf));
  ASSERT_EQ(opener.opened.size(), 2u);
  // The file that is opened must be the one just written, in the order of the two commands.
  EXPECT_EQ(opener.opened[0].toLocalFile().toStdString(), rtf.string());
  EXPECT_EQ(opener.opened[1].toLocalFile().toStdString(), pdf.string());
  EXPECT_FALSE(form->Exporting());
  EXPECT_TRUE(questions.asked.empty());

  // No program can open the written file: the file stays, and a message box names it.
  opener.answer = false;
  // Removed so that its presence below can only come from the second export.
  std::filesystem::remove(pdf);
  form->SaveToPDFExecute();
  EXPECT_TRUE(std::filesystem::exists(pdf));
  ASSERT_EQ(questions.asked.size(), 1u);
  // With the opener failing, the message has to carry the full path, so that the user can find the
  // file by hand.
  EXPECT_TRUE(questions.asked[0].text.contains(QString::fromStdString(pdf.string()))) << questions.asked[0].text.toStdString();
  EXPECT_TRUE(questions.asked[0].text.contains(TranslatedText(30102)));
  opener.answer = true;

  // "-> Word" is hidden for a poster.
  Open(Tree());
  // Written as an equality, so the check holds whether or not this tree spreads over several
  // sheets.
  EXPECT_EQ(form->SaveToWord->isVisible(), !form->SpansSheets());
}

// The pictures read back from their files: their size, the white paper round the chart, and
// the line of a person's box at the pixel its place in mm gives at 150 dpi.
TEST_F(GraphExportTest, PicturesReadBackShowTheBoxesWhereTheChartHasThem) {
  Open(Tree());
  TGraphOutput& output = *form->Output();
  const double dpi = 150;
  const int width = PagePicturePixels(output.chartWidth, dpi), height = PagePicturePixels(output.chartHeight, dpi);
  form->runExportDialog = [&](TGraphExportForm& dialog) {
    dialog.show();
    dialog.ComboDPI->setEditText("150");
    return true;
  };
  TRep* box = nullptr;
  // Takes the first person's box on page 1 as the landmark to look for in the pictures.
  for (TRep* rep : NavigableReps(output, 1))
    if (dynamic_cast<TIndiRep*>(rep)) {
      box = rep;
      break;
    }
  ASSERT_TRUE(box);
  // About 5.9 pixels per mm at 150 dpi, so a box that begins at 20 mm has its left line near pixel
  // 118.
  const double px = dpi / 25.4;
  const int left = int(std::lround(box->left * px)), right = int(std::lround((box->left + box->width) * px));
  const int top = int(std::lround(box->top * px)), bottom = int(std::lround((box->top + box->height) * px));
  // Half-way down the box a horizontal scan crosses its left and right lines, clear of the top and
  // bottom ones.
  const int middleY = (top + bottom) / 2;

  for (const char* name : {"tree.bmp", "tree.tga", "tree.jpg", "tree.gif"}) {
    SCOPED_TRACE(name);
    const std::filesystem::path file = dir / name;
    ASSERT_TRUE(form->SaveToFile(file));
    const std::string bytes = ReadAll(file);
    TReadPicture picture;
    const std::string extension = file.extension().string();
    if (extension == ".bmp") {
      // The pixels begin directly after the two headers, without a colour table; the reader below
      // relies on this.
      ASSERT_EQ(Le32(bytes, 10), 54u);
      // BMP rows are filled up to a multiple of four bytes: 101 pixels take 303 bytes and are
      // stored in 304.
      picture = ReadBottomUp(bytes, 54, int(Le32(bytes, 18)), int(Le32(bytes, 22)), (std::size_t(width) * 3 + 3) / 4 * 4);
      // Its resolution in pixels per metre.
      EXPECT_EQ(Le32(bytes, 38), std::uint32_t(std::lround(dpi / 0.0254)));
    } else if (extension == ".tga") {
      const int w = std::uint8_t(bytes[12]) | std::uint8_t(bytes[13]) << 8;
      const int h = std::uint8_t(bytes[14]) | std::uint8_t(bytes[15]) << 8;
      EXPECT_EQ(bytes[16], 24);
      // Targa rows have no padding, so the stride is simply three bytes for each pixel.
      picture = ReadBottomUp(bytes, 18, w, h, std::size_t(w) * 3);
    } else {
      picture = ReadWithQt(file);
    }
    ASSERT_EQ(picture.width, width);
    ASSERT_EQ(picture.height, height);
    // JPEG loses detail and GIF is limited to a palette, so both get some room. BMP and Targa must
    // give pure white.
    const int tolerance = extension == ".jpg" ? 60 : extension == ".gif" ? 30 : 0;
    // The paper's corner is white.
    EXPECT_LE(Darkness(picture.At(0, 0)), tolerance);
    EXPECT_LE(Darkness(picture.At(width - 1, height - 1)), tolerance);
    // The box's left and right lines at mid-height, a little outside them paper.
    auto darkest = [&](int x0, int x1) {
      int most = 0;
      // Clamped to the picture, since a box at the edge would otherwise lead the scan outside. The
      // two pixels allowed on each side cover rounding and the width of the line.
      for (int x = std::max(x0, 0); x <= std::min(x1, width - 1); ++x) most = std::max(most, Darkness(picture.At(x, middleY)));
      return most;
    };
    EXPECT_GT(darkest(left - 2, left + 2), 200) << "left line at " << left;
    EXPECT_GT(darkest(right - 2, right + 2), 200) << "right line at " << right;
    // Ten pixels left of the line must be paper again. A box too near the edge has no room for
    // this, so it is skipped there.
    if (left >= 12) EXPECT_LE(Darkness(picture.At(left - 10, middleY)), tolerance + 20);
  }
  // The other programs read them as well.
  if (Have("identify")) {
    for (const char* name : {"tree.bmp", "tree.tga", "tree.jpg", "tree.gif"}) {
      const std::string size = Command("identify -format '%w %h' '" + (dir / name).string() + "'");
      EXPECT_EQ(size, std::to_string(width) + " " + std::to_string(height)) << name;
    }
  }
  if (Have("tgatoppm") && Have("bmptopnm")) {
    for (const std::string& command : {"tgatoppm '" + (dir / "tree.tga").string() + "'",
                                       "bmptopnm '" + (dir / "tree.bmp").string() + "'"}) {
      const std::string ppm = Command(command + " 2>/dev/null");
      // The reply must begin with the PPM signature and the expected size.
      EXPECT_EQ(ppm.rfind("P6\n" + std::to_string(width) + " " + std::to_string(height), 0), 0u) << command;
    }
    // Both readers see the same pixels.
    EXPECT_EQ(Command("tgatoppm '" + (dir / "tree.tga").string() + "' 2>/dev/null | md5sum"),
              Command("bmptopnm '" + (dir / "tree.bmp").string() + "' 2>/dev/null | md5sum"));
  }
  if (Have("giftext")) {
    const std::string gif = Command("giftext '" + (dir / "tree.gif").string() + "'");
    // The palette has to be the global one, and the looping extension of animated files must be
    // absent.
    EXPECT_NE(gif.find("Global Color Map"), std::string::npos) << gif;
    EXPECT_EQ(gif.find("NETSCAPE"), std::string::npos);
  }
}

// chart-probe writes the window's files: the same chart of the test family and of the sample
// family file, measured with the real fonts on a screen of 96 pixels per inch, as pictures at
// 150 dpi and as a metafile.
TEST_F(GraphExportTest, ChartProbeWritesTheWindowsPicturesAndMetafile) {
  for (const std::string file : {"tests/chartwindow/data/family.ged", "data/samples/sample.ged"}) {
    SCOPED_TRACE(file);
    const std::string path = std::string(ZELM_SOURCE_DIR) + "/" + file;
    // A family of its own for each file, local to this round of the loop, which is why the form
    // has to be reset at the round's end.
    TChartWindowFamily persons(path);
    Open(persons.Make(1, persons.Person(1)));
    form->runExportDialog = [](TGraphExportForm& dialog) {
      dialog.ComboDPI->setEditText("150");
      return true;
    };
    for (const char* format : {"bmp", "tga", "jpg", "gif", "emf"}) {
      SCOPED_TRACE(format);
      const std::filesystem::path window = dir / ("window." + std::string(format));
      const std::filesystem::path probe = dir / ("probe." + std::string(format));
      ASSERT_TRUE(form->SaveToFile(window));
      // The window's metafile has the screen's resolution; the pictures the dialog's.
      const std::string dpi = std::string(format) == "emf" ? "96" : "150";
      const std::string command = std::string("'") + ZELM_CHART_PROBE + "' build '" + path +
                                  "' --type 1 --persons 1 --layout Standard --metrics fonts --format " + format +
                                  " --dpi " + dpi + " --out '" + probe.string() + "' 2>/dev/null";
      ASSERT_EQ(std::system(command.c_str()), 0) << command;
      const std::string windowBytes = ReadAll(window), probeBytes = ReadAll(probe);
      // Guards the comparison: two empty files would also be equal.
      EXPECT_GT(windowBytes.size(), 100u);
      EXPECT_EQ(windowBytes.size(), probeBytes.size());
      // EXPECT_TRUE on the comparison keeps the raw bytes out of the failure message.
      EXPECT_TRUE(windowBytes == probeBytes) << "the files differ";
    }
    form.reset();  // before the family's tree goes
  }
}

TEST_F(GraphExportTest, MetafilesConvertToSvgOfTheChartsSizeWithTheNames) {
  Open(Tree());
  const TGraphOutput& output = *form->Output();
  ASSERT_TRUE(form->SaveToFile(dir / "tree.emf"));
  std::string svg;
  // An exception from the converter is reported with its text as a failure of this test.
  try {
    svg = ConvertEmfToSvg(ReadAll(dir / "tree.emf"));
  } catch (const std::exception& error) {
    FAIL() << error.what();
  }
  // The names must survive as text in the SVG, not just as drawn shapes.
  for (const char* name : {"Anna", "Roth", "Paul"}) EXPECT_NE(svg.find(name), std::string::npos) << name;
  const std::filesystem::path svgFile = dir / "tree.svg";
  WriteFileAtomically(svgFile, svg);
  if (Have("xmllint")) EXPECT_EQ(std::system(("xmllint --noout '" + svgFile.string() + "' 2>/dev/null").c_str()), 0);
  // Its frame in hundredths of a millimetre is the chart's size.
  const std::string emf = ReadAll(dir / "tree.emf");
  // Reads a signed number from the header. The frame lies at 24 to 36 as left, top, right, bottom,
  // so the width is 32 minus 24 and the height 36 minus 28.
  const auto frame = [&](std::size_t at) { return int(std::int32_t(Le32(emf, at))); };
  // A chart 297 mm wide has to give 29700, with 2 hundredths allowed for rounding.
  EXPECT_NEAR(frame(32) - frame(24), output.chartWidth * 100, 2);
  EXPECT_NEAR(frame(36) - frame(28), output.chartHeight * 100, 2);
  if (Have("rsvg-convert")) {
    const std::string size = Command("rsvg-convert '" + svgFile.string() + "' | identify -format '%w %h' - 2>/dev/null");
    int w = 0, h = 0;
    // Compared only if two numbers came back, since "identify" may be missing even where the
    // converter is installed.
    if (std::sscanf(size.c_str(), "%d %d", &w, &h) == 2) {
      // The SVG is drawn at 96 pixels per inch: 297 mm come to about 1122.5 pixels.
      EXPECT_NEAR(w, output.chartWidth * 96 / 25.4, 1.5);
      EXPECT_NEAR(h, output.chartHeight * 96 / 25.4, 1.5);
    }
  }
}

TEST_F(GraphExportTest, PdfToAnUnwritablePlaceWarnsAndReportsFailure) {
  Open(List());
  // A path below a file can be written by no one, root included.
  WriteFileAtomically(dir / "plain", "kept");
  // The parent of this path is a plain file, so creating the PDF fails whatever rights the user
  // has.
  const std::filesystem::path file = dir / "plain" / "chart.pdf";
  questions.asked.clear();
  EXPECT_FALSE(form->SaveToFile(file));
  ASSERT_EQ(questions.asked.size(), 1u);
  EXPECT_TRUE(questions.asked[0].text.contains(QStringLiteral("chart.pdf"))) << questions.asked[0].text.toStdString();
  EXPECT_FALSE(form->Exporting());
  EXPECT_EQ(ReadAll(dir / "plain"), "kept");
  // Only "plain" may be in the folder: no partial or temporary file is left by the failure.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);
  // The quick export opens nothing after such a failure.
  form->personalDirOverride = dir / "plain";
  form->SaveToPDFExecute();
  EXPECT_TRUE(opener.opened.empty());
}

TEST_F(GraphExportTest, PdfPassesQpdfAndShowsOneBoxPerFaceThatMayNotBeEmbedded) {
  Open(List());
  const std::filesystem::path file = dir / "list.pdf";
  ASSERT_TRUE(form->SaveAsPDF(file));
  // With the layout's own faces no message appears, so those further down come from the changed
  // face and font service.
  EXPECT_TRUE(questions.asked.empty());
  if (Have("qpdf")) {
    const std::string check = Command("qpdf --check '" + file.string() + "' 2>&1");
    EXPECT_NE(check.find("No syntax or stream encoding errors"), std::string::npos) << check;
  }
  if (Have("pdfinfo")) {
    const std::string info = Command("pdfinfo '" + file.string() + "'");
    EXPECT_NE(info.find(AnsiToQString(StripUnderlineMarks(form->Output()->Caption(1))).toStdString()),
              std::string::npos)
        << info;
  }

  // The layout's lines in a face that the PDF must embed (Arial is one of the standard fonts).
  TRenderSettings& layout = *form->Output()->Layout();
  // Changes each existing font in all kinds, so that no line keeps a face which needs no
  // embedding.
  for (int kind = 0; kind < TRenderSettings::KindCount; ++kind)
    for (auto& line : layout.Contents(kind).Lines())
      for (int n = 1; n <= 3; ++n)
        if (TRenderFont* font = line->Font(n)) font->EditFont().face = "DejaVu Sans";
  // The chart was laid out with the old faces and has to be built again before the export.
  form->RebuildChart();
  // Made before its scope, so that it picks up the previous service and outlives the scope that
  // installs it.
  TNoEmbeddingFonts fonts;
  const ScopedFontService fontScope(fonts);
  const std::filesystem::path plain = dir / "plain.pdf";
  // A face that cannot be embedded is reported, but the PDF is still written and the export
  // succeeds.
  ASSERT_TRUE(form->SaveAsPDF(plain));
  ASSERT_FALSE(questions.asked.empty());
  std::set<QString> texts;
  for (const auto& asked : questions.asked) {
    EXPECT_EQ(asked.caption, "PDF Error");
    EXPECT_TRUE(asked.text.contains(QStringLiteral("cannot be embedded"))) << asked.text.toStdString();
    texts.insert(asked.text);
  }
  // One box for each face, each face once.
  EXPECT_EQ(texts.size(), questions.asked.size());
  if (Have("qpdf")) {
    const std::string check = Command("qpdf --check '" + plain.string() + "' 2>&1");
    EXPECT_NE(check.find("No syntax or stream encoding errors"), std::string::npos) << check;
  }
}

// The previews draw nothing while an export runs; afterwards they show the chart again.
TEST_F(GraphExportTest, ThePreviewsAreDrawnAgainAfterAnExport) {
  Open(List());
  form->resize(1000, 800);
  form->show();
  // Paint events reach a window only once it is exposed, and the whole test rests on counting
  // them.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  struct TPaintCounter : QObject {
    int paints = 0;
    // Only counts the paint events; false lets each one go on to the view.
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::Paint) ++paints;
      return false;
    }
  } counter;
  // Asks for a paint in the middle of each PDF page, the moment when the view must not draw the
  // chart.
  form->onPdfPage = [&](std::int32_t, std::int32_t) { form->KorpPrintPreview1->viewport()->repaint(); };
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    // Clears paints still pending from showing the window or from the previous round before the
    // counting starts.
    QCoreApplication::processEvents();
    form->KorpPrintPreview1->viewport()->installEventFilter(&counter);
    counter.paints = 0;
    if (run == 0)
      form->SaveToPDFExecute();
    else
      ASSERT_TRUE(form->SaveToFile(dir / "list.txt"));
    // Paints up to the export's end. More must follow once events are processed, which shows that
    // the view was asked to draw itself anew.
    const int during = counter.paints;
    QCoreApplication::processEvents();
    EXPECT_GT(counter.paints, during);
    // Removed in each round, so that the filter is installed only while paints are being counted.
    form->KorpPrintPreview1->viewport()->removeEventFilter(&counter);
  }
}

}  // namespace
