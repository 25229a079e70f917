// Reads synthetic GEDCOM files of 10,000, 100,000 and 300,000 persons (made by the shared
// generator into a temporary folder) and prints the time per read and per million lines, so
// that a read that is not linear in the file size shows.
//   bench_GEDCOMRead [generator] [persons...]
#include "gedcom/GEDCOMfile.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

int main(int argc, char** argv) {
  // The generator lies in the shared folder beside the project, as the test corpus does.
  const std::filesystem::path shared = std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "shared";
  std::string generator = argc > 1 ? argv[1] : (shared / "tools" / "gen_gedcom.py").string();
  std::vector<int> sizes;
  for (int i = 2; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
  if (sizes.empty()) sizes = {10000, 100000, 300000};
  std::filesystem::path folder = std::filesystem::temp_directory_path() / ("zelm-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  for (int persons : sizes) {
    std::filesystem::path file = folder / ("synthetic-" + std::to_string(persons) + ".ged");
    std::string command = "python3 '" + generator + "' " + std::to_string(persons) + " > '" + file.string() + "'";
    if (std::system(command.c_str()) != 0) {
      std::fprintf(stderr, "cannot run the generator: %s\n", command.c_str());
      std::filesystem::remove_all(folder);
      return 1;
    }
    double best = 1e9;
    TGedcomReadSummary summary;
    int individuals = 0;
    for (int run = 0; run < 3; ++run) {
      TFamTree tree;
      TGedcomReadOptions options;
      options.keepUnknownAsNotes = false;
      TGedcomReader reader(tree, options);
      auto start = std::chrono::steady_clock::now();
      reader.ReadFile(file);
      double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      if (seconds < best) best = seconds;
      summary = reader.Summary();
      individuals = tree.individuals.Count();
    }
    std::printf("%7d persons: %6.1f MB, %9llu lines, %d individuals read in %.3f s (%.3f s per million lines)\n",
                persons, static_cast<double>(std::filesystem::file_size(file)) / 1e6,
                static_cast<unsigned long long>(summary.linesRead), individuals, best,
                best / static_cast<double>(summary.linesRead) * 1e6);
  }
  std::filesystem::remove_all(folder);
  return 0;
}
