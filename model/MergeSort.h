#pragma once
// A stable merge sort driven by a three-way comparison (negative, 0, positive). It is well
// defined for any comparison, also one that is not a strict weak ordering (the date
// comparisons of the program treat unknown parts as equal): every step only decides which of
// two elements comes first, so it never reads outside the range and always ends.
//
// The result is "in order" in the sense that no element compares below the one before it, and
// a list that is already in order in that sense is left as it is. So sorting twice gives the
// result of sorting once, also when the comparison is not transitive: an undated event equals
// every dated one by date and goes by its rank, while dated events go by date, so three events
// can each come before the next in a circle. Without this, a file that was written in sorted
// order and read again (which sorts again) could come back in another order every time.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

template <class T, class Compare>
void StableMergeSort(std::vector<T>& items, Compare compare) {
  const std::size_t count = items.size();
  if (count < 2) return;
  bool inOrder = true;
  for (std::size_t i = 1; i < count && inOrder; ++i) inOrder = compare(items[i], items[i - 1]) >= 0;
  if (inOrder) return;

  std::vector<T> buffer(count);
  std::vector<T>* source = &items;
  std::vector<T>* target = &buffer;
  for (std::size_t width = 1; width < count; width *= 2) {
    for (std::size_t left = 0; left < count; left += 2 * width) {
      std::size_t middle = std::min(left + width, count);
      std::size_t right = std::min(left + 2 * width, count);
      std::size_t i = left, j = middle, k = left;
      while (i < middle && j < right) {
        // Take from the right run only when it really comes first: equal keeps the order.
        if (compare((*source)[j], (*source)[i]) < 0)
          (*target)[k++] = std::move((*source)[j++]);
        else
          (*target)[k++] = std::move((*source)[i++]);
      }
      while (i < middle) (*target)[k++] = std::move((*source)[i++]);
      while (j < right) (*target)[k++] = std::move((*source)[j++]);
    }
    std::swap(source, target);
  }
  if (source != &items) items = std::move(*source);

  // With a transitive comparison the merged list is in order and this pass only compares
  // neighbours. Otherwise a neighbour may still come first; a stable insertion pass moves each
  // such element back behind the first one it does not come before. The pass is bounded, so
  // that no comparison, however odd, makes the sort quadratic on a long list.
  std::size_t budget = 64 * count + 4096;
  for (std::size_t i = 1; i < count && budget > 0; ++i) {
    if (compare(items[i], items[i - 1]) >= 0) continue;
    T moving = std::move(items[i]);
    std::size_t j = i;
    while (j > 0 && budget > 0 && compare(moving, items[j - 1]) < 0) {
      items[j] = std::move(items[j - 1]);
      --j;
      --budget;
    }
    items[j] = std::move(moving);
  }
}

// The order of a stable sort by a text of each element, made from ranks of the distinct texts:
// a list of a large file holds the same names many times over. `textOf` gives a view into the
// element; `rankTexts` answers for the distinct texts (in the order first met) each one's rank,
// texts that sort alike sharing one and a smaller rank coming first.
template <class T, class TextOf, class RankTexts>
void StableSortByTextRanks(std::vector<T>& items, TextOf textOf, RankTexts rankTexts) {
  const std::size_t count = items.size();
  if (count < 2) return;
  std::unordered_map<std::string_view, std::uint32_t> numbers;
  std::vector<std::string_view> texts;
  std::vector<std::uint32_t> numberOf(count);
  numbers.reserve(count);
  texts.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const std::string_view text = textOf(items[i]);
    const auto [found, added] = numbers.try_emplace(text, static_cast<std::uint32_t>(texts.size()));
    if (added) texts.push_back(text);
    numberOf[i] = found->second;
  }
  const std::vector<std::uint32_t> rank = rankTexts(static_cast<const std::vector<std::string_view>&>(texts));
  // A counting sort by rank keeps the elements of one rank in their order.
  std::uint32_t ranks = 0;
  for (const std::uint32_t r : rank) ranks = std::max(ranks, r + 1);
  std::vector<std::size_t> start(static_cast<std::size_t>(ranks) + 1);
  for (std::size_t i = 0; i < count; ++i) ++start[rank[numberOf[i]] + 1];
  for (std::size_t r = 1; r < start.size(); ++r) start[r] += start[r - 1];
  std::vector<T> sorted(count);
  for (std::size_t i = 0; i < count; ++i) sorted[start[rank[numberOf[i]]]++] = std::move(items[i]);
  items = std::move(sorted);
}

// The ranks of the texts under a transitive three-way comparison of texts (a collation), from
// one comparison sort: texts that compare equal share a rank.
template <class CompareTexts>
std::vector<std::uint32_t> RankTextsByComparison(const std::vector<std::string_view>& texts, CompareTexts compare) {
  std::vector<std::uint32_t> byText(texts.size());
  for (std::size_t i = 0; i < byText.size(); ++i) byText[i] = static_cast<std::uint32_t>(i);
  StableMergeSort(byText, [&](std::uint32_t a, std::uint32_t b) { return compare(texts[a], texts[b]); });
  std::vector<std::uint32_t> rank(texts.size());
  for (std::size_t i = 1; i < byText.size(); ++i)
    rank[byText[i]] = rank[byText[i - 1]] + (compare(texts[byText[i]], texts[byText[i - 1]]) == 0 ? 0 : 1);
  return rank;
}

// The order of StableMergeSort by a text of each element under a transitive three-way
// comparison of texts, made with one comparison sort of the distinct texts.
template <class T, class TextOf, class CompareTexts>
void StableMergeSortByText(std::vector<T>& items, TextOf textOf, CompareTexts compare) {
  StableSortByTextRanks(items, textOf, [&compare](const std::vector<std::string_view>& texts) {
    return RankTextsByComparison(texts, compare);
  });
}
