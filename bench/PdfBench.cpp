// Times the PDF writer: a 200-page document with an embedded TrueType font, 60 text lines,
// rectangles and a gradient on each page, compressed and uncompressed, each beside its target.
#include "BenchTargets.h"

#include "output/tnpdf.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

// Returns the seconds from creating the writer to reading the finished file's size, so font
// set-up, all drawing and EndDoc count; the size in bytes goes back through `size`.
double WriteDocument(const std::filesystem::path& file, bool compress, std::uintmax_t& size) {
  auto start = std::chrono::steady_clock::now();
  TPrintPDF pdf;
  pdf.FileName = file;
  pdf.Compress = compress;
  pdf.FontsList = {"DejaVu Sans", "Arial"};
  pdf.BeginDoc();
  for (int page = 0; page < 200; ++page) {
    // The first page is drawn without a NewPage call, so 199 calls give the 200 pages.
    if (page > 0) pdf.NewPage();
    pdf.FillGradientRect(0xFFEEDD, 0x8899AA, 20, 20, 592, 60, 0);
    pdf.Font.Name = "DejaVu Sans";
    pdf.Font.Size = 9;
    for (int line = 0; line < 60; ++line) {
      // Baselines run from 80 to 758.5 (80 + 59 * 11.5); each box is 11 high, which leaves a gap
      // of 0.5 before the next.
      float y = 80 + line * 11.5f;
      pdf.DrawRectangle(0x404040, 0xF8F8F8, 20, y - 9, 300, y + 2);
      // The number runs from 0 to 11999, so no two lines of the document are alike; the umlauts
      // are single bytes, not UTF-8.
      pdf.TextOut("Person " + std::to_string(page * 60 + line) + " M\xFCller, born 1850 in K\xF6ln",
                  0, 24, y);
    }
  }
  pdf.EndDoc();
  // Read only after EndDoc, when the document is complete; file_size throws if the file does not
  // exist.
  size = std::filesystem::file_size(file);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main() {
  auto file = std::filesystem::temp_directory_path() / "zelm-bench.pdf";
  TBenchTargets targets;
  // Both passes write to the same path and face the same limit of 2 s, so one removal at the end
  // is enough.
  for (bool compress : {true, false}) {
    std::uintmax_t size = 0;
    double seconds = WriteDocument(file, compress, size);
    const std::string what = std::string("200 pages, embedded font, ") + (compress ? "compressed" : "uncompressed");
    std::printf("%s: %ju bytes\n", what.c_str(), size);
    targets.AtMost(what, seconds, 2.0, "s");
  }
  std::filesystem::remove(file);
  return targets.Finish();
}
