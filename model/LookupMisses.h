#pragma once
// The look-ups that found nothing: an image number without a picture, a text number in neither
// table, an action or picture-only button whose hint has no text. Each is noted once; the
// window checks (window-probe --strict) print them, so a gap shows before a user meets it.
#include <cstdint>
#include <mutex>
#include <set>
#include <string>
#include <vector>

enum class TLookupKind : std::uint8_t { Picture, Text, Hint };

struct TLookupMiss {
  TLookupKind kind;
  std::int32_t number;  // the image or text number; a hint's number (tag + 1000), or 0
  std::string where;    // for hints: the object's name and class
  auto operator<=>(const TLookupMiss&) const = default;
};

// Notes a miss (thread-safe; a miss already noted is kept once).
void NoteLookupMiss(TLookupKind kind, std::int32_t number, std::string where = {});
// The misses noted so far, sorted.
std::vector<TLookupMiss> LookupMisses();
void ClearLookupMisses();
// "picture 21", "text 5688", "hint 4131 (ButtonName QToolButton)".
std::string DescribeLookupMiss(const TLookupMiss& miss);
