// Any bytes as a GEDCOM file: the reader never crashes, always ends, resolves what it read
// and leaves a consistent tree (no load records, modified flag clear).
#include "gedcom/GEDCOMfile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  TFamTree tree;
  TGedcomReadOptions options;
  options.keepUnknownAsNotes = size % 2 == 0;
  TGedcomReader reader(tree, options);
  if (!reader.ReadBytes(bytes)) __builtin_trap();
  if (tree.Modified() || tree.Loading()) __builtin_trap();
  if (reader.Log().Lines().size() > TImportLog::MaxLines) __builtin_trap();
  for (TIndividual* person : tree.individuals)
    if (person->loadRecord) __builtin_trap();
  (void)DumpFamTree(tree);
  return 0;
}
