// The writer's commands of gedcom-probe:
//   gedcom-probe save [--overwrite] IN OUT
//                                 reads IN and writes it to OUT with the GEDCOM writer (all
//                                 records, no privacy options, no lock); when another program
//                                 changes or replaces OUT meanwhile, OUT is left alone and the
//                                 exit code is 3, unless --overwrite is given

//   gedcom-probe roundtrip IN     reads IN, writes it to a temporary file, reads that and
//                                 compares the two dumps; prints the differences and exits 1
//                                 when there are any (known differences that lose no data
//                                 are printed as notes and do not count)
//   gedcom-probe export6 IN OUT   reads IN and writes it as GEDCOM 6 XML
//   gedcom-probe lint FILE        checks a saved file for what GEDCOM 5.5.1 forbids in a line:
//                                 prints each control character but the tab and exits 1
//                                 when there is one
#include "ProbeWrite.h"

#include "gedcom/GEDCOM6file.h"
#include "gedcom/GEDCOMfile.h"
#include "gedcom/GEDCOMwrite.h"
#include "model/ProcessHeap.h"
#include "model/Windows1252.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

bool Read(TFamTree& tree, const char* path) {
  TGedcomReadOptions options;
  options.keepUnknownAsNotes = false;
  TGedcomReader reader(tree, options);
  bool ok = reader.ReadFile(path);
  if (!ok) {
    const std::string& error = reader.Summary().error;
    std::fprintf(stderr, "gedcom-probe: %s: %s\n", path, error.empty() ? "the file could not be read" : error.c_str());
  }
  return ok;
}

void ReportCuts(const std::vector<TGedcomCutValue>& cut) {
  for (const TGedcomCutValue& value : cut)
    std::fprintf(stderr, "gedcom-probe: cut %s %s\n", Windows1252::ToUtf8(value.record).c_str(), value.tag.c_str());
}

int Save(const char* in, const char* out, bool overwrite) {
  TKeptUntilExit<TFamTree> kept;
  TFamTree& tree = *kept;
  // The file as it was before the read: the save replaces only that one.
  TGedcomWriteOptions options;
  if (!overwrite) options.expectedOnDisk = FileIdentity(FollowSymbolicLinks(out));
  if (!Read(tree, in)) return 1;
  try {
    auto started = std::chrono::steady_clock::now();
    ReportCuts(WriteGEDCOM(tree, out, options));
    double milliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    std::printf("{\"individuals\":%d,\"families\":%d,\"milliseconds\":%.1f}\n", tree.individuals.Count(),
                tree.families.Count(), milliseconds);
  } catch (const EGedcomFileChanged& error) {
    std::fprintf(stderr, "gedcom-probe: %s It was left as it is; --overwrite replaces it.\n", error.what());
    return 3;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "gedcom-probe: %s\n", error.what());
    return 1;
  }
  return 0;
}

int RoundTrip(const char* in) {
  TKeptUntilExit<TFamTree> keptFirst;
  TFamTree& first = *keptFirst;
  if (!Read(first, in)) return 1;
  auto folder = std::filesystem::temp_directory_path() / ("gedcom-probe-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  auto written = folder / std::filesystem::path(in).filename();
  int result = 0;
  try {
    ReportCuts(WriteGEDCOM(first, written, TGedcomWriteOptions{}));
    // Dumped after the save, which gives persons without GUID one.
    std::string before = DumpFamTree(first);
    TKeptUntilExit<TFamTree> keptSecond;
    TFamTree& second = *keptSecond;
    if (!Read(second, written.c_str())) {
      result = 1;
    } else {
      TDumpComparison comparison = CompareRoundTripDumps(before, DumpFamTree(second));
      for (const std::string& note : comparison.notes) std::printf("note %s\n", note.c_str());
      std::size_t shown = 0;
      for (const std::string& line : comparison.differences)
        if (shown++ < 60) std::printf("%s\n", line.c_str());
      if (!comparison.Same()) {
        result = 1;
        std::printf("%zu differing lines\n", comparison.differences.size());
      }
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "gedcom-probe: %s\n", error.what());
    result = 1;
  }
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  return result;
}

int Lint(const char* path) {
  std::FILE* file = std::fopen(path, "rb");
  if (!file) {
    std::fprintf(stderr, "gedcom-probe: %s cannot be opened\n", path);
    return 2;
  }
  // Lines as an editor counts them: CR LF is one line end, a CR or LF alone is one.
  std::uint64_t line = 1, found = 0;
  bool afterCarriageReturn = false;
  for (int c; (c = std::fgetc(file)) != EOF;) {
    if (c == '\n') {
      if (!afterCarriageReturn) ++line;
      afterCarriageReturn = false;
      continue;
    }
    if (afterCarriageReturn) afterCarriageReturn = false;
    if (c == '\r') {
      ++line;
      afterCarriageReturn = true;
      continue;
    }
    if (c < 0x20 && c != '\t') {
      if (found++ < 20) std::printf("%s:%llu: control character 0x%02X\n", path, static_cast<unsigned long long>(line), c);
    }
  }
  std::fclose(file);
  if (found > 0) std::printf("%s: %llu control characters\n", path, static_cast<unsigned long long>(found));
  return found > 0 ? 1 : 0;
}

int Export6(const char* in, const char* out) {
  TKeptUntilExit<TFamTree> kept;
  TFamTree& tree = *kept;
  if (!Read(tree, in)) return 1;
  try {
    ExportGEDCOM6(tree, out, true);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "gedcom-probe: %s\n", error.what());
    return 1;
  }
  return 0;
}

}  // namespace

bool IsWriterCommand(const std::string& command) {
  return command == "save" || command == "roundtrip" || command == "export6" || command == "lint";
}

int RunWriterCommand(const std::string& command, int argc, char** argv) {
  if (command == "roundtrip" && argc == 3) return RoundTrip(argv[2]);
  if (command == "save" && argc == 4) return Save(argv[2], argv[3], false);
  if (command == "save" && argc == 5 && std::string(argv[2]) == "--overwrite") return Save(argv[3], argv[4], true);
  if (command == "export6" && argc == 4) return Export6(argv[2], argv[3]);
  if (command == "lint" && argc == 3) return Lint(argv[2]);
  std::fputs("usage: gedcom-probe save [--overwrite] IN OUT | roundtrip IN | export6 IN OUT | lint FILE\n", stderr);
  return 2;
}
