#pragma once
// A stable merge sort driven by a three-way comparison (negative, 0, positive). It is well
// defined for any comparison, also one that is not a strict weak ordering (the date
// comparisons of the program treat unknown parts as equal): every step only decides which of
// two elements comes first, so it never reads outside the range and always ends.
#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

template <class T, class Compare>
void StableMergeSort(std::vector<T>& items, Compare compare) {
  const std::size_t count = items.size();
  if (count < 2) return;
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
}
