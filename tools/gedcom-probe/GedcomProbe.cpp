// gedcom-probe: reads a GEDCOM file with the program's reader and prints what it found.
//   gedcom-probe load FILE   one JSON line of counts, character set, producer, log and timing
//   gedcom-probe log FILE    the import log as text
//   gedcom-probe dump FILE   the loaded tree in the stable dump form
//   save, roundtrip, export6, lint  the writer's commands (ProbeWrite.cpp)
//   gedcom-probe tasks FILE  the research tasks that the whole-tree date check makes (ProbeTasks.cpp)
// Exit 0 when the file was read (warnings included), 1 when it could not be, 2 for bad usage,
// 3 when save left a file alone that another program changed meanwhile.
#include "ProbeWrite.h"
#include "gedcom/GEDCOMfile.h"
#include "model/ProcessHeap.h"
#include "model/Windows1252.h"

#include <chrono>
#include <cstdio>
#include <string>

namespace {

std::string JsonString(const std::string& utf8) {
  std::string out = "\"";
  for (unsigned char c : utf8) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      char buffer[8];
      std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
      out += buffer;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

void Usage() {
  std::fputs("usage: gedcom-probe load|log|dump|tasks FILE | save [--overwrite] IN OUT | roundtrip IN | export6 IN OUT | lint FILE\n",
             stderr);
}

int Run(const std::string& command, const char* path, TFamTree& tree) {
  TGedcomReadOptions options;
  options.keepUnknownAsNotes = false;  // no one to ask
  TGedcomReader reader(tree, options);
  auto started = std::chrono::steady_clock::now();
  bool ok = reader.ReadFile(path);
  double milliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
  const TGedcomReadSummary& summary = reader.Summary();
  if (!ok && summary.linesRead == 0) {
    std::fprintf(stderr, "gedcom-probe: %s\n", summary.error.empty() ? "the file could not be read" : summary.error.c_str());
    return 1;
  }
  if (command == "load") {
    std::string json = "{";
    auto number = [&json](const char* name, std::uint64_t value) {
      json += "\"" + std::string(name) + "\":" + std::to_string(value) + ",";
    };
    number("individuals", static_cast<std::uint64_t>(tree.individuals.Count()));
    number("families", static_cast<std::uint64_t>(tree.families.Count()));
    number("sources", static_cast<std::uint64_t>(tree.sources.Count()));
    number("repositories", static_cast<std::uint64_t>(tree.repositories.Count()));
    number("notes", static_cast<std::uint64_t>(tree.notes.Count()));
    number("media", static_cast<std::uint64_t>(tree.media.Count()));
    number("tasks", static_cast<std::uint64_t>(tree.tasks.Count()));
    number("places", static_cast<std::uint64_t>(tree.places.Count()));
    number("submitters", static_cast<std::uint64_t>(tree.submitters.Count()));
    json += "\"charset\":" + JsonString(GedcomCharsetName(summary.charset)) + ",";
    json += "\"producer\":" + JsonString(Windows1252::ToUtf8(summary.producer)) + ",";
    number("logLevel", static_cast<std::uint64_t>(reader.Log().HighestLevel()));
    number("logLines", reader.Log().Count());
    number("linesRead", summary.linesRead);
    number("linesSkipped", summary.linesSkipped);
    number("charactersLost", summary.loss.count);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.1f", milliseconds);  // a display figure, not file data
    json += "\"milliseconds\":" + std::string(buffer) + "}";
    std::puts(json.c_str());
  } else if (command == "log") {
    for (const AnsiString& line : reader.Log().Lines()) std::puts(Windows1252::ToUtf8(line).c_str());
  } else {
    std::fputs(DumpFamTree(tree).c_str(), stdout);
  }
  if (!ok) {
    std::fprintf(stderr, "gedcom-probe: %s\n", summary.error.c_str());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  SetUpProcessHeap();
  if (argc >= 2 && IsWriterCommand(argv[1])) return RunWriterCommand(argv[1], argc, argv);
  if (argc >= 2 && IsTasksCommand(argv[1])) return RunTasksCommand(argc, argv);
  if (argc != 3) {
    Usage();
    return 2;
  }
  const std::string command = argv[1];
  if (command != "load" && command != "log" && command != "dump") {
    Usage();
    return 2;
  }
  TKeptUntilExit<TFamTree> tree;
  return Run(command, argv[2], *tree);
}
