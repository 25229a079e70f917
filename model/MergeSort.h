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
