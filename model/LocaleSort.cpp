/*
 * Ranks texts by the locale's order, from sort keys where the locale makes them and by pairwise
 * comparison otherwise. The keys are sorted by their first eight bytes and, on a tie, whole. The
 * ranks are then handed out in sorted order but stored at the texts' own positions.
 */
#include "model/LocaleSort.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace {

// The first eight bytes of a key as a number (missing bytes 0): when two of them differ, the
// keys differ in the same direction; when they are equal, the keys are compared whole.
std::uint64_t LocaleSortKeyPrefix(std::string_view key) {
  // The first byte ends up highest: the key "AB" gives 0x4142000000000000. The unsigned cast keeps
  // bytes from 0x80 up above the others.
  std::uint64_t prefix = 0;
  for (std::size_t i = 0; i < 8; ++i)
    prefix = (prefix << 8) | (i < key.size() ? static_cast<unsigned char>(key[i]) : 0u);
  return prefix;
}

}  // namespace

std::vector<std::uint32_t> RankTextsByLocale(const std::vector<std::string_view>& texts, const ILocale& locale,
                                             bool ignoreCase) {
  ILocale::TTextKeys keys;
  if (!locale.CompareTextKeys(texts, ignoreCase, keys)) {
    return RankTextsByComparison(
        texts, [&locale, ignoreCase](AnsiView a, AnsiView b) { return locale.CompareText(a, b, ignoreCase); });
  }
  const auto key = [&keys](std::uint32_t i) {
    // ends holds where each key stops: with ends 4 and 9, key 1 is the bytes 4 to 8.
    const std::size_t start = i == 0 ? 0 : keys.ends[i - 1];
    return std::string_view(keys.bytes).substr(start, keys.ends[i] - start);
  };
  struct TEntry {
    std::uint64_t prefix;
    std::uint32_t text;
  };
  std::vector<TEntry> entries(texts.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    entries[i].text = static_cast<std::uint32_t>(i);
    entries[i].prefix = LocaleSortKeyPrefix(key(entries[i].text));
  }
  const auto compare = [&key](const TEntry& a, const TEntry& b) {
    if (a.prefix != b.prefix) return a.prefix < b.prefix ? -1 : 1;
    const int order = key(a.text).compare(key(b.text));
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
  };
  // An unstable sort will do, since equal keys get the same rank below.
  std::sort(entries.begin(), entries.end(), [&compare](const TEntry& a, const TEntry& b) { return compare(a, b) < 0; });
  // Ranks start at 0 and rise only where the key changes: keys b, a, b give 1, 0, 1.
  std::vector<std::uint32_t> rank(texts.size());
  for (std::size_t i = 1; i < entries.size(); ++i)
    rank[entries[i].text] = rank[entries[i - 1].text] + (compare(entries[i], entries[i - 1]) == 0 ? 0 : 1);
  return rank;
}
