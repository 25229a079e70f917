// Any bytes as a GEDCOM file: the reader never crashes, always ends, resolves what it read
// and leaves a consistent tree (no load records, modified flag clear). Read once line by line
// and once with the lines read ahead on the second thread in small batches, the tree, the log
// and the summary are the same.
#include "gedcom/GEDCOMfile.h"
#include "gedcom/GEDCOMfile_Internal.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

std::string ReadAndCheck(std::string_view bytes, bool keepUnknownAsNotes, TReadAheadLimits limits) {
  const TReadAheadLimits old = SetReadAheadLimits(limits);
  TFamTree tree;
  TGedcomReadOptions options;
  options.keepUnknownAsNotes = keepUnknownAsNotes;
  TGedcomReader reader(tree, options);
  if (!reader.ReadBytes(bytes)) __builtin_trap();
  SetReadAheadLimits(old);
  if (tree.Modified() || tree.Loading()) __builtin_trap();
  if (reader.Log().Count() > TImportLog::MaxLines) __builtin_trap();
  for (TIndividual* person : tree.individuals)
    if (person->loadRecord) __builtin_trap();
  const TGedcomReadSummary& summary = reader.Summary();
  return DumpFamTree(tree) + reader.Log().Text() + std::to_string(summary.linesRead) + " " +
         std::to_string(summary.loss.count) + summary.loss.firstExample;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const bool keep = size % 2 == 0;
  const std::string lineByLine = ReadAndCheck(bytes, keep, {UINT64_MAX, 2048});
  const std::string ahead = ReadAndCheck(bytes, keep, {0, 1 + size % 5});
  if (ahead != lineByLine) __builtin_trap();
  return 0;
}
