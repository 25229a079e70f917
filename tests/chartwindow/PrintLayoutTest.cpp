// The print set-up and the print run offscreen on real charts with a fake printer, and one run
// through a real QPrinter writing PDF.
#include "chartwindow/PrintLayout.h"

#include "app/Questions.h"
#include "chart/RenderSettings.h"
#include "chartwindow/Graph.h"
#include "chart/ChartExport.h"
#include "chart/ChartWindowCalls.h"
#include "chart/GraphRep.h"
#include "chartwindow/PrintPlan.h"
#include "output/PrinterService.h"
#include "output/qt/KorpPrintPreview.h"
#include "output/qt/QPainterCanvas.h"
#include "output/qt/QtPrinterService.h"
#include "tests/chartwindow/ChartWindowTestSupport.h"
#include "tests/model_qt/QtTestApplication.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPageSize>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <cstdlib>

namespace {

// Runs the command through the shell and collects its standard output, byte for byte. The exit
// status is dropped and a pipe that can't be opened gives an empty string, so callers judge by the
// text alone: an empty answer from "which" means that the tool is not there.
std::string PrintLayoutTestCommand(const std::string& command) {
  std::string out;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    ::pclose(pipe);
  }
  return out;
}

// Two printers, A4 and A7, unprintable margins of 4 mm.
TFakePrinterService MakePrinter() {
  TFakePrinterService printer(210, 297, {4, 4, 4, 4});
  printer.printers = {"Office", "Cellar"};
  // The second value is the paper's id. The dialog's page size box carries it as item data, which
  // is how a test finds A7 by 11.
  printer.papers = {{"A4", 9, 210, 297}, {"A7", 11, 74, 105}};
  printer.paperId = 9;
  return printer;
}

// The number after "Pages:" in pdfinfo's answer, -1 without one.
int PrintLayoutTestPdfPages(const std::string& info) {
  const std::size_t at = info.find("Pages:");
  // Skips the six characters of "Pages:"; atoi then passes over the blanks before the number.
  return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 6);
}

// A page of a PDF drawn by pdftoppm at 96 dpi: its width, height and RGB bytes.
struct TPpm {
  int width = 0, height = 0;
  // Three bytes a pixel, row after row from the top.
  std::string rgb;
  // Packs a pixel as 0xRRGGBB. The caller keeps x and y inside the picture, as nothing is checked
  // here. In a picture 10 wide, pixel (2, 1) starts at byte (10 + 2) * 3 = 36. The bytes go
  // through uint8_t first because a signed char of 0xFF would otherwise spread ones over the
  // higher bits.
  std::uint32_t At(int x, int y) const {
    const std::size_t at = (std::size_t(y) * width + x) * 3;
    return std::uint32_t(std::uint8_t(rgb[at])) << 16 | std::uint32_t(std::uint8_t(rgb[at + 1])) << 8 |
           std::uint8_t(rgb[at + 2]);
  }
};

// With -singlefile the tool writes prefix.ppm without a page number, so each call replaces the
// picture of the call before. If the tool fails or the file is cut short, the result is an empty
// picture of width 0.
TPpm PdfPage(const QString& pdf, int page, const QString& folder) {
  const std::string prefix = (folder + QStringLiteral("/page")).toStdString();
  PrintLayoutTestCommand("pdftoppm -r 96 -f " + std::to_string(page) + " -l " + std::to_string(page) + " -singlefile '" +
          pdf.toStdString() + "' '" + prefix + "'");
  std::ifstream in(prefix + ".ppm", std::ios::binary);
  TPpm ppm;
  std::string magic;
  int maximum = 0;
  in >> magic >> ppm.width >> ppm.height >> maximum;
  // Exactly one whitespace byte stands between the header and the pixels. Left unread, it would
  // shift each colour by a byte.
  in.get();
  ppm.rgb.resize(std::size_t(ppm.width) * ppm.height * 3);
  in.read(ppm.rgb.data(), std::streamsize(ppm.rgb.size()));
  if (magic != "P6" || !in) ppm = TPpm{};
  return ppm;
}

// Compares red, green and blue separately, each of which may differ by up to 48: 0x000000 is near
// 0x300000 but not 0x310000.
bool Near(std::uint32_t a, std::uint32_t b) {
  for (int shift : {0, 8, 16})
    if (std::abs(int(a >> shift & 255) - int(b >> shift & 255)) > 48) return false;
  return true;
}

// The text of each page (pdftotext splits pages by form feeds).
std::vector<std::string> PdfPageTexts(const QString& pdf) {
  const std::string text = PrintLayoutTestCommand("pdftotext -layout '" + pdf.toStdString() + "' -");
  std::vector<std::string> pages;
  std::size_t start = 0;
  // A page counts once its form feed is found, and what follows the last one is dropped, so the
  // size of the result is the number of pages.
  for (std::size_t at; (at = text.find('\f', start)) != std::string::npos; start = at + 1)
    pages.push_back(text.substr(start, at - start));
  return pages;
}

// Millimetres to pixels at 96 dpi, the resolution PdfPage draws at: 74 mm are 279.7, rounded to
// 280.
int Px(double mm) { return int(std::lround(mm * 96 / 25.4)); }

class PrintLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Qt needs its application object before a widget is made, so this comes before anything that
    // opens a form.
    TestApplication();
    canvasScope = std::make_unique<ScopedCanvasFactory>(qtFactory);
  }
  // The form is destroyed first, while the canvas factory it was opened under is still in place.
  void TearDown() override {
    form.reset();
    canvasScope.reset();
  }
  // Replaces the form of an earlier call, so a dialog built on that form has to be gone by then.
  // The chart is laid out before the form is returned, and the preview works at 96 dpi, the
  // resolution of the picture comparisons.
  TGraphForm& Open(std::shared_ptr<TGraphOutput> output) {
    form = std::make_unique<TGraphForm>();
    form->KorpPrintPreview1->SetPixelsPerMM(96 / 25.4, 96 / 25.4);
    form->SetOutput(std::move(output), false);
    form->InitChart();
    form->SetBusy(false);
    return *form;
  }
  // Types into a box and leaves it.
  static void Type(QLineEdit* box, const QString& text) {
    // setText does not emit editingFinished, so the signal is sent by hand; the dialog takes over
    // the value on it.
    box->setText(text);
    Q_EMIT box->editingFinished();
  }

  QtCanvasFactory qtFactory;
  std::unique_ptr<ScopedCanvasFactory> canvasScope;
  TChartWindowFamily family;
  TScriptedQuestions questions;
  // Declared after the questions it refers to, so that it is destroyed before them.
  ScopedQuestions questionsScope{questions};
  std::unique_ptr<TGraphForm> form;
};

TEST_F(PrintLayoutTest, PostersShowTheOverlapAndListsDoNot) {
  TFakePrinterService printer = MakePrinter();
  ScopedPrinterService scope(printer);
  Open(family.Make(1, family.Person(1)));
  ASSERT_TRUE(form->SpansSheets());
  // Set before the dialog is built, which reads its boxes from the layout.
  form->Output()->Layout()->overlap = 7;
  {
    TPrintLayoutForm dialog(form.get(), form.get());
    EXPECT_EQ(PrintLayoutForm(), &dialog);
    dialog.show();
    EXPECT_TRUE(dialog.OverlapGroup->isVisibleTo(&dialog));
    EXPECT_TRUE(dialog.OrientationAutoCheckbox->isVisibleTo(&dialog));
    EXPECT_EQ(dialog.OverlapMM->text(), "7.0");
    // Opening the dialog must not write a rounded or limited value back.
    EXPECT_EQ(form->Output()->Layout()->overlap, 7);
    EXPECT_EQ(dialog.PrinterSelect->count(), 2);
    // An overlap as large as the sheet is kept below it.
    Type(dialog.OverlapMM, "500");
    // A reference to the live layout, so it shows the value the dialog has just stored.
    const TRenderSettings& layout = *form->Output()->Layout();
    EXPECT_LT(layout.overlap, std::min(layout.printableWidth, layout.printableHeight));
    EXPECT_EQ(dialog.OverlapMM->text(), MillimetreText(layout.overlap));
  }
  // The dialog's block has ended, which clears the global pointer and lets Open replace the form
  // the dialog was built on.
  EXPECT_EQ(PrintLayoutForm(), nullptr);
  Open(family.Make(10, family.Person(1)));
  TPrintLayoutForm dialog(form.get(), form.get());
  dialog.show();
  EXPECT_FALSE(dialog.OverlapGroup->isVisibleTo(&dialog));
  EXPECT_FALSE(dialog.OrientationAutoCheckbox->isVisibleTo(&dialog));
}

TEST_F(PrintLayoutTest, ChangesInTheDialogReachThePrinterAndTheChart) {
  TFakePrinterService printer = MakePrinter();
  ScopedPrinterService scope(printer);
  Open(family.Make(10, family.Person(1)));
  // Starts in landscape, so that the portrait found after choosing A7 is a real change.
  printer.SetOrientation(TPrinterOrientation::Landscape);
  TPrintLayoutForm dialog(form.get(), form.get());
  // Choosing an item in code does not emit activated, which Qt keeps for the user's choice; the
  // test emits it itself, here and for the printer box.
  dialog.show();
  // A7 turns the printer to portrait and lays the chart out on it.
  dialog.PageSizes->setCurrentIndex(dialog.PageSizes->findData(11));
  Q_EMIT dialog.PageSizes->activated(dialog.PageSizes->currentIndex());
  EXPECT_EQ(printer.Orientation(), TPrinterOrientation::Portrait);
  EXPECT_EQ(form->Document().PaperWidth(), 74);
  EXPECT_EQ(form->Output()->Layout()->paperWidth, 74);
  // Below the printer's margin the margin is raised to it; a text that is no number puts the
  // last value back.
  Type(dialog.LeftMarginMM, "2");
  // The fake printer can't print on the outer 4 mm, so 2 becomes 4 in the box and in the layout.
  EXPECT_EQ(dialog.LeftMarginMM->text(), "4.0");
  EXPECT_EQ(form->Output()->Layout()->pageMarginLeft, 4);
  Type(dialog.LeftMarginMM, "6.5");
  EXPECT_EQ(form->Output()->Layout()->pageMarginLeft, 6.5);
  Type(dialog.LeftMarginMM, "abc");
  EXPECT_EQ(dialog.LeftMarginMM->text(), "6.5");
  EXPECT_EQ(form->Output()->Layout()->pageMarginLeft, 6.5);
  // The driver's page set-up, and the other printer.
  dialog.Button1->click();
  EXPECT_EQ(printer.pageSetups, 1);
  dialog.PrinterSelect->setCurrentIndex(dialog.PrinterSelect->findData(1));
  Q_EMIT dialog.PrinterSelect->activated(dialog.PrinterSelect->currentIndex());
  EXPECT_EQ(printer.PrinterIndex(), 1);
  // The orientation buttons turn the printer and end the automatic orientation.
  form->Output()->Layout()->automaticOrientation = true;
  dialog.OrientationLandscapeButton->click();
  EXPECT_EQ(printer.Orientation(), TPrinterOrientation::Landscape);
  EXPECT_FALSE(form->Output()->Layout()->automaticOrientation);
}

TEST_F(PrintLayoutTest, ToPageWaitsForThePageCount) {
  TFakePrinterService printer = MakePrinter();
  ScopedPrinterService scope(printer);
  Open(std::make_shared<TRecordingOutput>(3));
  TPrintLayoutForm dialog(form.get(), form.get());
  dialog.show();
  EXPECT_FALSE(dialog.ToPage->isEnabled());
  EXPECT_TRUE(dialog.ToPage->text().isEmpty());
  // Each call does a part of the pagination and returns true when it is finished. Only then is the
  // number of pages known, and the open dialog fills in its last page.
  while (!form->IdlePaginate()) {
  }
  EXPECT_TRUE(dialog.ToPage->isEnabled());
  EXPECT_EQ(dialog.ToPage->text(), "3");
}

TEST_F(PrintLayoutTest, WithoutAPrinterNothingCanBePrinted) {
  // A service without printers: the dialog falls back to A4 with no unprintable margin, so a chart
  // can still be laid out.
  TFakePrinterService none;
  ScopedPrinterService scope(none);
  Open(family.Make(10, family.Person(1)));
  TPrintLayoutForm dialog(form.get(), form.get());
  dialog.show();
  EXPECT_FALSE(dialog.PrintButton->isEnabled());
  EXPECT_EQ(dialog.PaperWidth(), 210);
  EXPECT_EQ(dialog.PaperHeight(), 297);
  EXPECT_EQ(dialog.PrinterMarginLeft(), 0);
}

TEST_F(PrintLayoutTest, PrintNowPrintsThePlansSheetsInOrder) {
  TFakePrinterService printer = MakePrinter();
  ScopedPrinterService scope(printer);
  auto output = std::make_shared<TRecordingOutput>(3);
  Open(output);
  struct Case {
    bool collate;
    std::vector<std::string> renders;
  };
  const Case cases[] = {{true, {"Render 1", "Render 2", "Render 1", "Render 2", "Render 1", "Render 2"}},
                        {false, {"Render 1", "Render 1", "Render 1", "Render 2", "Render 2", "Render 2"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.collate);
    // Stands in for the modal dialog: PrintExecute hands over the dialog it has built, and the
    // returned code decides whether anything is printed. A range of pages 1 to 2 in 3 copies makes
    // 6 sheets.
    form->runPrintDialog = [&](TPrintLayoutForm& dialog) {
      dialog.show();
      dialog.PrintRange->setChecked(true);
      dialog.FromPage->setText("1");
      dialog.ToPage->setText("2");
      dialog.Copies->setValue(3);
      dialog.Collate->setChecked(c.collate);
      return TPrintLayoutForm::PrintNow;
    };
    printer.jobs.clear();
    form->PrintExecute();
    ASSERT_EQ(printer.jobs.size(), 1u);
    EXPECT_EQ(printer.jobs[0].title, "Title");
    EXPECT_TRUE(printer.jobs[0].ended);
    EXPECT_EQ(printer.jobs[0].sheets.size(), 6u);
    // The drawing calls after the pre-rendering of every page.
    std::vector<std::string> renders;
    for (const std::string& call : output->calls)
      if (call.rfind("Render", 0) == 0) renders.push_back(call);
    ASSERT_GE(renders.size(), 6u);
    // The output's calls pile up over both cases, and PrintExecute also renders pages ahead of the
    // job. The last six are therefore the ones that belong to the printed sheets.
    EXPECT_EQ(std::vector<std::string>(renders.end() - 6, renders.end()), c.renders);
    EXPECT_TRUE(printer.jobs[0].sheets[0].clipped);
    EXPECT_FALSE(form->Exporting());
  }
  // "Close" and a range beyond the chart print nothing.
  printer.jobs.clear();
  form->runPrintDialog = [](TPrintLayoutForm&) { return int(QDialog::Accepted); };
  form->PrintExecute();
  // The chart has 3 pages, so a range of 5 to 9 leaves no sheet and no job is begun.
  form->runPrintDialog = [](TPrintLayoutForm& dialog) {
    dialog.PrintRange->setChecked(true);
    dialog.FromPage->setText("5");
    dialog.ToPage->setText("9");
    return TPrintLayoutForm::PrintNow;
  };
  form->PrintExecute();
  EXPECT_TRUE(printer.jobs.empty());
}

TEST_F(PrintLayoutTest, AJobThatCannotBeginIsReported) {
  TFakePrinterService printer = MakePrinter();
  printer.failToBegin = true;
  ScopedPrinterService scope(printer);
  Open(family.Make(10, family.Person(1)));
  form->runPrintDialog = [](TPrintLayoutForm&) { return TPrintLayoutForm::PrintNow; };
  form->PrintExecute();
  // One message naming the printer, and the form must have left its exporting state although the
  // job never ran.
  ASSERT_EQ(questions.asked.size(), 1u);
  EXPECT_TRUE(questions.asked[0].text.contains("Office"));
  EXPECT_FALSE(form->Exporting());
  EXPECT_TRUE(printer.jobs.empty());
}

TEST_F(PrintLayoutTest, APosterThroughARealPrinterWritingPdf) {
  if (PrintLayoutTestCommand("which pdfinfo").empty()) GTEST_SKIP() << "pdfinfo is not installed";
  QTemporaryDir folder;
  const QString file = folder.filePath("poster.pdf");
  QtPrinterService printer(file, QPageSize(QPageSize::A7));
  ScopedPrinterService scope(printer);
  Open(family.Make(1, family.Person(1)));
  TRenderSettings& layout = *form->Output()->Layout();
  // On A7 these margins leave 54 x 85 mm for the chart. With the overlap of 5, neighbouring sheets
  // are 49 mm apart across and 80 mm down.
  layout.pageMarginLeft = layout.pageMarginRight = layout.pageMarginTop = layout.pageMarginBottom = 10;
  layout.overlap = 5;
  // The settings were changed directly and not through the dialog, so the chart is rebuilt before
  // the document's sheet counts are read.
  form->RebuildChart();
  const int sheets = form->Document().GetPagesAcross() * form->Document().GetPagesDown();
  // With a single sheet the placing of the others would go untested.
  ASSERT_GE(sheets, 2);
  form->runPrintDialog = [](TPrintLayoutForm&) { return TPrintLayoutForm::PrintNow; };
  form->PrintExecute();
  EXPECT_TRUE(questions.asked.empty());
  const std::string info = PrintLayoutTestCommand("pdfinfo '" + file.toStdString() + "'");
  EXPECT_EQ(PrintLayoutTestPdfPages(info), sheets) << info;
  // A7 is 74 x 105 mm: 209.76 x 297.64 points.
  EXPECT_NE(info.find("210 x 297 pts"), std::string::npos) << info;
  if (!PrintLayoutTestCommand("which qpdf").empty()) {
    // The error output is joined in because the helper reads standard output only.
    const std::string check = PrintLayoutTestCommand("qpdf --check '" + file.toStdString() + "' 2>&1");
    EXPECT_NE(check.find("No syntax or stream encoding errors"), std::string::npos) << check;
  }

  // Each sheet has white margins; a person's box shows its fill on the sheet that holds it, at
  // the place the sheet's origin gives.
  if (PrintLayoutTestCommand("which pdftoppm").empty()) return;
  const TKorpPrintDocument& document = form->Document();
  // The whole chart at the same 96 dpi as the PDF pages, so that one pixel here is one pixel
  // there.
  const Bitmap chart = DrawPagePicture(*form->Output(), 96, 1);
  for (int page = 1; page <= sheets; ++page) {
    const TPpm ppm = PdfPage(file, page, folder.path());
    ASSERT_EQ(ppm.width, Px(74));
    // Two points 4 mm in from the top left and the bottom right corner, well within the 10 mm
    // margins.
    EXPECT_EQ(ppm.At(Px(4), Px(4)), 0xFFFFFFu);
    EXPECT_EQ(ppm.At(Px(70), Px(101)), 0xFFFFFFu);
  }
  // Each sheet's printable area shows its part of the chart: of the pixels with ink in either
  // picture, nearly all find their colour in the chart picture within a pixel (antialiasing
  // differs at edges; a sheet out of place by 2 pixels already differs in a fifth of them).
  const double firstX = SheetOriginX(document, true, 1), firstY = SheetOriginY(document, true, 1);
  // Beyond the edge of the chart picture the paper counts as white, since the last sheets can
  // reach past the chart. The mask drops the alpha byte.
  const auto chartAt = [&chart](int x, int y) -> std::uint32_t {
    return x >= 0 && y >= 0 && x < chart.Width() && y < chart.Height() ? chart.PixelColor(x, y) & 0xFFFFFFu
                                                                       : 0xFFFFFFu;
  };
  // Ink is a pixel whose blue or green is below 200; white and very pale colours do not count.
  const auto inked = [](std::uint32_t colour) { return (colour & 255) < 200 || (colour >> 8 & 255) < 200; };
  for (int sheet = 1; sheet <= sheets; ++sheet) {
    SCOPED_TRACE(sheet);
    const int shiftX = Px(SheetOriginX(document, true, sheet) - firstX);
    const int shiftY = Px(SheetOriginY(document, true, sheet) - firstY);
    const TPpm ppm = PdfPage(file, sheet, folder.path());
    int ink = 0, differing = 0;
    // Stays 1 mm inside the printable area, which runs from 10 to 64 mm across and from 10 to 95
    // mm down, so that the clipped edge plays no part.
    for (int y = Px(11); y < Px(94); ++y) {
      for (int x = Px(11); x < Px(63); ++x) {
        const int cx = x + shiftX, cy = y + shiftY;
        const std::uint32_t seen = ppm.At(x, y);
        // Skips a pixel only if it is blank in both pictures. Blank paper would otherwise hide the
        // differences, while ink found in just one of the two still counts.
        if (!inked(seen) && !inked(chartAt(cx, cy))) continue;
        ++ink;
        bool found = false;
        // Searches the pixel and its eight neighbours and stops at the first match.
        for (int dy = -1; dy <= 1 && !found; ++dy)
          for (int dx = -1; dx <= 1 && !found; ++dx) found = Near(chartAt(cx + dx, cy + dy), seen);
        if (!found) ++differing;
      }
    }
    // A blank sheet fails here. Below, 5000 inked pixels allow at most 499 without a match.
    EXPECT_GT(ink, 0);
    EXPECT_LT(differing, ink / 10) << differing << " of " << ink;
  }
  // If the variable is set, it names the path where a copy of the PDF is kept, since the temporary
  // folder is deleted at the end of the test.
  if (std::getenv("KEEP_PRINT_PDF")) std::filesystem::copy_file(file.toStdString(), std::getenv("KEEP_PRINT_PDF"), std::filesystem::copy_options::overwrite_existing);
}

TEST_F(PrintLayoutTest, CollatedCopiesOfAListThroughARealPrinter) {
  if (PrintLayoutTestCommand("which pdftotext").empty()) GTEST_SKIP() << "pdftotext is not installed";
  QTemporaryDir folder;
  // Prints the same list to a file of its own, with the choices made by the given function, and
  // returns the text of each page. Printer and scope are local, so each run starts with a fresh
  // printer.
  auto print = [&](const QString& name, std::function<int(TPrintLayoutForm&)> choose) {
    const QString file = folder.filePath(name);
    QtPrinterService printer(file, QPageSize(QPageSize::A7));
    ScopedPrinterService scope(printer);
    Open(family.Make(10, family.Person(1)));
    form->runPrintDialog = std::move(choose);
    form->PrintExecute();
    // The form goes while the printer service is still in place, as both end with this call.
    form.reset();
    return PdfPageTexts(file);
  };
  const std::vector<std::string> all = print("all.pdf", [](TPrintLayoutForm&) { return TPrintLayoutForm::PrintNow; });
  // The second run prints pages 2 and 3, so the list must have at least three.
  ASSERT_GE(all.size(), 3u);
  const std::vector<std::string> copies = print("copies.pdf", [](TPrintLayoutForm& dialog) {
    dialog.PrintRange->setChecked(true);
    dialog.FromPage->setText("2");
    dialog.ToPage->setText("3");
    dialog.Copies->setValue(2);
    dialog.Collate->setChecked(true);
    return TPrintLayoutForm::PrintNow;
  });
  // Compared with the texts of the full print, whose pages 2 and 3 are at index 1 and 2. Collated,
  // the pair comes twice in a row: 2, 3, 2, 3.
  EXPECT_EQ(copies, (std::vector<std::string>{all[1], all[2], all[1], all[2]}));
}

}  // namespace
