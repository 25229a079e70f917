// The descendant list (chart type 9) of a looped family file: 60 persons, every couple's two
// children the next couple and the last couple the children of the first, so that each line
// of descent doubles until the list reaches its cap. Prints the entries, the seconds of the
// build and of the first page as the chart window makes them, the peak memory of the process
// and the seconds of freeing the list; the list should stop within 2 s and 100 MB. With
// royal92.ged in the corpus, the list of its person 2018 (real pedigree collapse) follows for
// comparison.
//   bench_DescendantLoop
#include "BenchTargets.h"
#include "chart/ChartWindowCalls.h"
#include "chart/GraphFactory.h"
#include "chart/GraphListKinds.h"
#include "chart/PictureCache.h"
#include "gedcom/GEDCOMfile.h"
#include "model/Language.h"
#include "model/ProcessHeap.h"
#include "output/qt/QPainterCanvas.h"

#include <QGuiApplication>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

double Seconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The peak of the process's resident memory since the last ResetPeakMemory.
double PeakMegabytes() {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
  return 0;
}

void ResetPeakMemory() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
}

void WriteLoopedFile(const std::filesystem::path& file) {
  std::ofstream out(file, std::ios::binary);
  out << "0 HEAD\r\n1 CHAR UTF-8\r\n";
  for (int g = 1; g <= 30; ++g)
    for (int k = 0; k < 2; ++k) {
      const int id = 2 * (g - 1) + k + 1;
      out << "0 @I" << id << "@ INDI\r\n1 NAME P" << id << " /Gen" << g << "/\r\n1 SEX " << (k == 0 ? 'M' : 'F')
          << "\r\n1 FAMS @F" << g << "@\r\n1 FAMC @F" << g % 30 + 1 << "@\r\n";
    }
  for (int g = 1; g <= 30; ++g) {
    const int children = g == 1 ? 30 : g - 1;
    out << "0 @F" << g << "@ FAM\r\n1 HUSB @I" << 2 * g - 1 << "@\r\n1 WIFE @I" << 2 * g << "@\r\n1 CHIL @I"
        << 2 * children - 1 << "@\r\n1 CHIL @I" << 2 * children << "@\r\n";
  }
  out << "0 TRLR\r\n";
}

void Run(TBenchTargets& targets, const char* what, const std::filesystem::path& file, int position, Canvas& canvas, TLayoutContext& context) {
  TFamTree tree;
  TGedcomReadOptions options;
  TGedcomReader reader(tree, options);
  if (!reader.ReadFile(file) || static_cast<int>(tree.individuals.Count()) < position) {
    std::fprintf(stderr, "cannot read %s\n", file.string().c_str());
    return;
  }
  TCurrentTreeScope current(&tree);
  ResetPeakMemory();  // each list's own peak
  const double before = PeakMegabytes();
  const auto started = std::chrono::steady_clock::now();
  std::shared_ptr<TGraphOutput> output =
      CreateGraphOutput(9, {tree.individuals.GetItem(position - 1)}, {}, {}, &context);
  output->LoadLayout("Standard");
  TRenderSettings& layout = *output->Layout();
  layout.paperWidth = 210;
  layout.paperHeight = 297;
  layout.printableWidth = 200;
  layout.printableHeight = 287;
  output->Throw();
  output->Build();
  const double build = Seconds(started);
  SetLayoutPassGeometry(*output, &canvas);
  output->ThrowDisplayLists();
  output->PreparePage(1);
  const double total = Seconds(started);
  auto* list = dynamic_cast<TAncList*>(output.get());
  std::printf("%-28s entries %8zu  stopped after %8zu  build %.3f s  peak before %.0f MB\n", what,
              output->ListReps() ? output->ListReps()->size() : 0, list ? list->StoppedAfter() : 0, build, before);
  targets.AtMost(std::string(what) + ", build with the first page", total, 2.0, "s");
  // Above what the process held before: the allocator may keep an earlier list's memory.
  targets.AtMost(std::string(what) + ", peak memory above the start", PeakMegabytes() - before, 100, "MB");
  // Freeing the list unregisters every rep from its person.
  const auto freeing = std::chrono::steady_clock::now();
  output.reset();
  std::printf("%-28s freed in %.3f s\n", what, Seconds(freeing));
}

}  // namespace

int main(int, char** argv) {
  SetUpProcessHeap();
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  int qtArgc = 1;
  QGuiApplication application(qtArgc, argv);
  LoadLanguageFile(LanguageEnglish, {});
  QImageCanvas canvas(16, 16, 96);
  QtCanvasFactory factory;
  ScopedCanvasFactory factoryScope(factory);
  TPictureCache cache;
  TLayoutContext context;
  context.pictureCache = &cache;
  context.log = [](AnsiView) {};

  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("zelm-bench-loop-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const std::filesystem::path looped = folder / "looped.ged";
  WriteLoopedFile(looped);
  TBenchTargets targets;
  Run(targets, "looped 60 persons: person 1", looped, 1, canvas, context);
  std::filesystem::remove_all(folder);
  const std::filesystem::path royal = std::filesystem::path(ZELM_SHARED_DIR) / "corpus" / "gedcom" / "royal92.ged";
  if (std::filesystem::exists(royal)) Run(targets, "royal92: person 2018", royal, 2018, canvas, context);
  return targets.Finish();
}
