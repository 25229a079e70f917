#include "model/LocaleSort.h"

#include <algorithm>
#include <optional>
#include <string>

std::vector<std::uint32_t> RankTextsByLocale(const std::vector<std::string_view>& texts, const ILocale& locale,
                                             bool ignoreCase) {
  std::vector<std::string> keys;
  keys.reserve(texts.size());
  for (const std::string_view text : texts) {
    std::optional<std::string> key = locale.CompareTextKey(text, ignoreCase);
    if (!key) {
      return RankTextsByComparison(
          texts, [&locale, ignoreCase](AnsiView a, AnsiView b) { return locale.CompareText(a, b, ignoreCase); });
    }
    keys.push_back(std::move(*key));
  }
  std::vector<std::uint32_t> byKey(texts.size());
  for (std::size_t i = 0; i < byKey.size(); ++i) byKey[i] = static_cast<std::uint32_t>(i);
  std::sort(byKey.begin(), byKey.end(), [&keys](std::uint32_t a, std::uint32_t b) { return keys[a] < keys[b]; });
  std::vector<std::uint32_t> rank(texts.size());
  for (std::size_t i = 1; i < byKey.size(); ++i)
    rank[byKey[i]] = rank[byKey[i - 1]] + (keys[byKey[i]] == keys[byKey[i - 1]] ? 0 : 1);
  return rank;
}
