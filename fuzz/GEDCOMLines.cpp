// Any bytes as a GEDCOM file: the line reader and the splitter never fail and keep their
// promises; the wildcard match stays within polynomial time.
#include "model/GEDCOMLines.h"
#include "model/TextRoutines.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  TMemoryByteSource source(bytes);
  TLineReaderState state(source);
  AnsiString line;
  std::size_t total = 0;
  while (ReadBufferedLine(state, line)) {
    if (line.empty() || line.find_first_of(std::string_view("\r\n\0", 3)) != AnsiString::npos) __builtin_trap();
    total += line.size();
    int level = 0;
    AnsiView tag, value;
    if (!SplitGedcomLine(line, level, tag, value)) __builtin_trap();
    if (level != NoGedcomLevel && (level < 0 || level > MaxGedcomLevel)) __builtin_trap();
    if (level == NoGedcomLevel && !tag.empty()) __builtin_trap();
  }
  if (total > size || state.PercentRead != 100) __builtin_trap();

  // The first line as pattern, the rest as text.
  std::size_t cut = bytes.find('\n');
  if (cut != std::string_view::npos && cut < 200 && size - cut < 5000) {
    (void)MatchesWildcard(bytes.substr(cut + 1), bytes.substr(0, cut));
  }
  return 0;
}
