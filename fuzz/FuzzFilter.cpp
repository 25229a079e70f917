// Fuzz target of filter strings: any text parses, and a parsed filter prints and reads back to
// the same string.
#include "gedcom/LDAPfilter.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  AnsiView text(reinterpret_cast<const char*>(data), size);
  TFilter filter;
  filter.Parse(text);
  AnsiString written = filter.AsString();
  (void)filter.AsText();
  TFilter again;
  again.Parse(written);
  if (again.AsString() != written) std::abort();
  return 0;
}
