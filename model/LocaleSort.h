#pragma once
// Lists sorted by a text of each element as the user's language sorts texts (the current
// locale's CompareText): from one key per distinct text where the locale makes keys, so that a
// list of hundreds of thousands of names sorts in a fraction of the comparisons' time.
#include "model/MergeSort.h"
#include "model/Platform.h"

#include <cstdint>
#include <string_view>
#include <vector>

// The ranks of the texts under the locale's CompareText with the case rule: texts it finds
// equal share a rank, a smaller rank comes first.
std::vector<std::uint32_t> RankTextsByLocale(const std::vector<std::string_view>& texts, const ILocale& locale,
                                             bool ignoreCase);

// The order of StableMergeSortByText with the locale's CompareText (equal texts keep their
// order). `textOf` gives a view into the element.
template <class T, class TextOf>
void StableSortByLocaleText(std::vector<T>& items, TextOf textOf, bool ignoreCase,
                            const ILocale& locale = CurrentLocale()) {
  StableSortByTextRanks(items, textOf, [&locale, ignoreCase](const std::vector<std::string_view>& texts) {
    return RankTextsByLocale(texts, locale, ignoreCase);
  });
}
