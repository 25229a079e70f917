// Writes the descendants tree of about 10,000 boxes of the tree benchmarks as PDF and as SVG,
// as BMP, Targa, JPEG and GIF at the largest resolution the export dialog allows and as EMF,
// and a book of royal92.ged (an individual list, family group sheets and a table of contents of
// all its persons) as PDF, with real fonts, and prints the times and file sizes. Without the
// generator the tree is made in memory (each couple with three children).
//
//   bench_Exports [generator]
#include "BenchTargets.h"
#include "chart/ChartExport.h"
#include "chart/ChartWindowCalls.h"
#include "chart/ExportWriters.h"
#include "chart/GraphBook.h"
#include "chart/GraphFactory.h"
#include "chart/PictureCache.h"
#include "model/GEDCOMclasses.h"
#include "model/Language.h"
#include "model/Platform.h"
#include "model/FileIO.h"
#include "output/qt/QPainterCanvas.h"
#include "output/qt/QtPictureService.h"
#include "output/tnpdf.h"
#include "SyntheticTree.h"

#include <QGuiApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

double Seconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The number makes the surname unique and spreads the birth years over 1700 to 1999: person 299 is
// born in 1999, person 300 in 1700 again.
TIndividual* NewPerson(int number, int sex) {
  TIndividual* person = NewIndividual();
  person->sex = static_cast<std::uint8_t>(sex);
  person->SetFirstNames(sex == SexMale ? "Johann Georg" : "Anna Maria");
  person->SetLastName("Person" + std::to_string(number));
  person->events.AddNew(EventBirth)->date.year = static_cast<std::uint16_t>(1700 + number % 300);
  return person;
}

// Grows the tree generation by generation through a queue of persons who have no family yet.
// Partners count towards the target too. With a target of 5, the founder is 1, the partner 2 and
// the children 3 to 5, and the loop ends. The result has exactly the target number of persons, or
// just the founder for a target below 2.
TIndividual* MakeTreeInMemory(int target) {
  int persons = 0;
  TIndividual* root = NewPerson(++persons, SexMale);
  std::deque<TIndividual*> open{root};
  while (!open.empty() && persons < target) {
    TIndividual* parent = open.front();
    open.pop_front();
    TIndividual* partner = NewPerson(++persons, SexFemale);
    TFamily* family = NewFamily();
    family->husband = parent;
    family->wife = partner;
    family->status = StatusMarried;
    // Links go both ways: the family names its partners and each partner lists the family. The
    // children below are tied in the same manner.
    parent->AddFamily(family);
    partner->AddFamily(family);
    // Checks the target before each child, so the last family may have fewer than three.
    for (int c = 0; c < 3 && persons < target; ++c) {
      TIndividual* child = NewPerson(++persons, c % 2 ? SexFemale : SexMale);
      family->children.Add(child);
      child->parentFamilies.Add(family);
      open.push_back(child);
    }
  }
  return root;
}

// Gives -1 for a file that cannot be looked up instead of throwing, so the report goes on and
// shows -1 bytes.
long FileSize(const std::filesystem::path& file) {
  std::error_code error;
  const auto size = std::filesystem::file_size(file, error);
  return error ? -1 : static_cast<long>(size);
}

// Prepares all pages at once, before a writer's clock starts. The tree's layout is left out of the
// times, while the book's is timed as a figure of its own.
void LayOut(TGraphOutput& output, Canvas& canvas) {
  TChartWindowRun run;
  run.canvas = &canvas;
  run.render = false;
  run.maximumIdleRounds = 1000000;
  BuildAndPaginate(output, run);
  output.PreparePage(TGraphOutput::AllPages);
}

// An export the user waits for: each within 10 s.
TBenchTargets targets;
constexpr double ExportSeconds = 10.0;

void WritePdf(const char* what, TGraphOutput& output, const std::filesystem::path& file) {
  TPrintPDF pdf;
  // The file name must be set before writing starts.
  pdf.FileName = file;
  const auto start = std::chrono::steady_clock::now();
  WritePdfDocument(output, pdf);
  // Stops the clock before the file size is looked up and the line is printed.
  const double seconds = Seconds(start);
  std::printf("%-28s PDF  %4d pages  %.3f s  %10ld bytes\n", what, pdf.PageNumber(), seconds, FileSize(file));
  targets.AtMost(std::string(what) + ", PDF", seconds, ExportSeconds, "s");
}

}  // namespace

int main(int argc, char** argv) {
  const std::string generator = argc > 1 ? argv[1] : DefaultGenerator().string();
  // Must come before QGuiApplication, which picks its platform when constructed. The offscreen one
  // needs no display; a value already set in the environment is kept.
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // Shows Qt the program name alone, without the generator argument. QGuiApplication keeps a
  // reference to this variable, so it has to live as long as the application.
  int qtArgc = 1;
  QGuiApplication application(qtArgc, argv);
  LoadLanguageFile(LanguageEnglish, {});
  // A fixed date keeps output that reads this clock the same from run to run.
  FixedClock clock(EncodeDate(2026, 1, 1));
  ScopedClock clockScope(clock);
  QtCanvasFactory factory;
  ScopedCanvasFactory factoryScope(factory);
  QImageCanvas canvas(16, 16, 96);
  TPictureCache cache;
  // Holds a pointer to the cache, which is declared first and so outlives it.
  TLayoutContext context{nullptr, &cache, {}, [](AnsiView) {}};

  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("zelm-bench-exports-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  {
    TFamTree tree;
    TCurrentTreeScope current(&tree);
    TIndividual* founder = nullptr;
    const std::filesystem::path file = folder / "big.ged";
    // Reads the file just when the generator succeeded. If either step fails, or no founder is
    // found, founder stays null and the tree is made in memory below.
    if (WriteSyntheticFile(generator, 100000, file) && ReadBenchmarkFile(tree, file)) {
      long founderBoxes = 0;
      founder = FindFounder(tree, 10000, founderBoxes);
    }
    if (!founder) founder = MakeTreeInMemory(10000);
    std::shared_ptr<TGraphOutput> output = CreateGraphOutput(2, {founder}, {}, {}, &context);
    output->LoadLayout("Standard");
    // Laid out once; the PDF, SVG, picture and EMF exports below all draw from this one output.
    LayOut(*output, canvas);
    WritePdf("descendants tree", *output, folder / "tree.pdf");
    const auto start = std::chrono::steady_clock::now();
    {
      // The inner block closes the stream before the clock is read, so the time includes flushing
      // and the size printed afterwards is that of the whole file.
      std::ofstream svg(folder / "tree.svg", std::ios::binary);
      output->RenderSVG(svg);
    }
    const double svgSeconds = Seconds(start);
    std::printf("%-28s SVG             %.3f s  %10ld bytes\n", "descendants tree", svgSeconds,
                FileSize(folder / "tree.svg"));
    targets.AtMost("descendants tree, SVG", svgSeconds, ExportSeconds, "s");
    // The pictures at the largest resolution within the dialog's limits (64,000,000 bytes).
    const TExportResolution resolution(output->chartWidth, output->chartHeight, 1e6);
    std::printf("descendants tree %.0f x %.0f mm: pictures at %.3f dpi, %d x %d pixels\n", output->chartWidth,
                output->chartHeight, resolution.Resolution(), resolution.PixelWidth(), resolution.PixelHeight());
    auto startPicture = std::chrono::steady_clock::now();
    // Drawn once and shared by the four formats. Its time is added to each encoding, since a user
    // exporting one format waits for both: 1.2 s drawn and 0.8 s encoded count as 2.0 s.
    const Bitmap picture = DrawPagePicture(*output, resolution.Resolution(), 1);
    const double drawn = Seconds(startPicture);
    std::printf("%-28s page drawn      %.3f s\n", "descendants tree", drawn);
    // The name serves both as the label in the report and as the file's extension.
    const struct {
      TChartExportFormat format;
      const char* name;
    } pictures[] = {{TChartExportFormat::Bitmap, "BMP"}, {TChartExportFormat::Targa, "TGA"},
                    {TChartExportFormat::Jpeg, "JPG"}, {TChartExportFormat::Gif, "GIF"}};
    for (const auto& [format, name] : pictures) {
      startPicture = std::chrono::steady_clock::now();
      const std::string bytes = EncodePagePicture(picture, format, resolution.Resolution());
      WriteFileAtomically(folder / (std::string("tree.") + name), bytes);
      // Includes writing the file as well as encoding it.
      const double encoded = Seconds(startPicture);
      std::printf("%-28s %-4s (encoded)  %.3f s  %10zu bytes\n", "descendants tree", name, encoded, bytes.size());
      targets.AtMost(std::string("descendants tree, ") + name + " drawn and encoded", drawn + encoded, ExportSeconds,
                     "s");
    }
    startPicture = std::chrono::steady_clock::now();
    QtPictureService pictureService;
    // Drawn from the output itself, not from the finished picture, so its time stands alone and
    // includes creating the picture service and writing the file.
    const std::string emf = DrawPageMetafile(*output, 96, 1, &pictureService);
    WriteFileAtomically(folder / "tree.emf", emf);
    const double emfSeconds = Seconds(startPicture);
    std::printf("%-28s EMF             %.3f s  %10zu bytes\n", "descendants tree", emfSeconds, emf.size());
    targets.AtMost("descendants tree, EMF", emfSeconds, ExportSeconds, "s");
  }
  {
    TFamTree tree;
    TCurrentTreeScope current(&tree);
    const std::filesystem::path royal = std::filesystem::path(ZELM_SHARED_DIR) / "corpus" / "gedcom" / "royal92.ged";
    // Without the corpus file the book is skipped with a message, and its two targets are missing
    // from the count in the last line.
    if (ReadBenchmarkFile(tree, royal)) {
      std::vector<TIndividual*> persons;
      for (TIndividual* person : tree.individuals) persons.push_back(person);
      auto book = std::make_shared<TGraphBook>();
      // Each section is given all the persons, and the book keeps the sections in the order of
      // this list.
      for (int type : {10, 17, 27}) {
        std::shared_ptr<TGraphOutput> section = CreateGraphOutput(type, persons, {}, {}, &context);
        section->LoadLayout("Standard");
        book->sections.Add(section);
      }
      // The book has a layout of its own and takes its page size from the first section. Each
      // measure that is not positive falls back separately to A4, 210 x 297, with a printable area
      // 10 smaller each way.
      const TRenderSettings& first = *book->sections.Shared(0)->Layout();
      book->Layout()->paperWidth = first.paperWidth > 0 ? first.paperWidth : 210;
      book->Layout()->paperHeight = first.paperHeight > 0 ? first.paperHeight : 297;
      book->Layout()->printableWidth = first.printableWidth > 0 ? first.printableWidth : 200;
      book->Layout()->printableHeight = first.printableHeight > 0 ? first.printableHeight : 287;
      const auto start = std::chrono::steady_clock::now();
      LayOut(*book, canvas);
      // Read before WritePdf starts its own clock, so layout and writing are judged separately,
      // each against the 10 s.
      const double laidOut = Seconds(start);
      std::printf("royal92 book: %zu persons, %d pages laid out in %.3f s\n", persons.size(), book->pageCount, laidOut);
      targets.AtMost("royal92 book, layout", laidOut, ExportSeconds, "s");
      WritePdf("royal92 book", *book, folder / "book.pdf");
    } else {
      std::printf("royal92.ged not found in %s\n", royal.string().c_str());
    }
  }
  // Both blocks have ended, so their trees and outputs are gone before the folder is removed.
  std::filesystem::remove_all(folder);
  return targets.Finish();
}
