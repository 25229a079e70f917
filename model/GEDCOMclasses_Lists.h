#pragma once
// The typed record lists: TRefList holds references it does not own, TOwnList owns its
// records. Both raise EListIndexError for an index outside 0..count-1. Most lists of a record
// stay empty (the notes, media and citations of an event), so a list is one pointer while it
// has never held anything; its items are made on the first insertion.
#include "model/MergeSort.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

class EListIndexError : public std::out_of_range {
 public:
  explicit EListIndexError(std::int64_t index);
  std::int64_t Index() const { return index_; }

 private:
  std::int64_t index_;
};

template <class T>
class TRefList {
 public:
  using Items = std::vector<T*>;

  TRefList() = default;
  TRefList(const TRefList& other) : items_(other.items_ && !other.items_->empty() ? std::make_unique<Items>(*other.items_) : nullptr) {}
  TRefList& operator=(const TRefList& other) {
    if (this != &other) items_ = other.items_ && !other.items_->empty() ? std::make_unique<Items>(*other.items_) : nullptr;
    return *this;
  }
  TRefList(TRefList&&) noexcept = default;
  TRefList& operator=(TRefList&&) noexcept = default;

  int Count() const { return items_ ? static_cast<int>(items_->size()) : 0; }
  bool Empty() const { return !items_ || items_->empty(); }
  T* GetItem(int index) const {
    if (index < 0 || index >= Count()) throw EListIndexError(index);
    return (*items_)[static_cast<std::size_t>(index)];
  }
  // Null for an index at or past the count; a negative index raises.
  T* GetItemOrNull(int index) const {
    if (index < 0) throw EListIndexError(index);
    return index < Count() ? (*items_)[static_cast<std::size_t>(index)] : nullptr;
  }
  int IndexOf(const T* item) const {
    if (!items_) return -1;
    auto it = std::find(items_->begin(), items_->end(), item);
    return it == items_->end() ? -1 : static_cast<int>(it - items_->begin());
  }
  bool Contains(const T* item) const { return IndexOf(item) >= 0; }
  void Add(T* item) { Made().push_back(item); }
  // Appends unless present; true when appended.
  bool AddUnique(T* item) {
    if (Contains(item)) return false;
    Made().push_back(item);
    return true;
  }
  void Insert(int index, T* item) {
    if (index < 0 || index > Count()) throw EListIndexError(index);
    Items& items = Made();
    items.insert(items.begin() + index, item);
  }
  // Removes the first occurrence; true when there was one.
  bool Remove(const T* item) {
    int index = IndexOf(item);
    if (index < 0) return false;
    items_->erase(items_->begin() + index);
    return true;
  }
  // Removes every occurrence; answers how many.
  int RemoveAll(const T* item) {
    if (!items_) return 0;
    auto old = items_->size();
    items_->erase(std::remove(items_->begin(), items_->end(), item), items_->end());
    return static_cast<int>(old - items_->size());
  }
  void Delete(int index) {
    GetItem(index);
    items_->erase(items_->begin() + index);
  }
  void Exchange(int i, int j) {
    GetItem(i);
    GetItem(j);
    std::swap((*items_)[static_cast<std::size_t>(i)], (*items_)[static_cast<std::size_t>(j)]);
  }
  void Clear() {
    if (items_) items_->clear();
  }
  template <class Compare>
  void Sort(Compare compare) {
    if (items_) StableMergeSort(*items_, compare);
  }

  typename Items::const_iterator begin() const { return Raw().begin(); }
  typename Items::const_iterator end() const { return Raw().end(); }
  const Items& Raw() const { return items_ ? *items_ : NoItems(); }

 private:
  static const Items& NoItems() {
    static const Items none;
    return none;
  }
  Items& Made() {
    if (!items_) items_ = std::make_unique<Items>();
    return *items_;
  }

  std::unique_ptr<Items> items_;
};

template <class T>
class TOwnList {
 public:
  using Items = std::vector<std::unique_ptr<T>>;

  class Iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = T*;
    using difference_type = std::ptrdiff_t;
    using pointer = T**;
    using reference = T*;
    explicit Iterator(typename Items::const_iterator it) : it_(it) {}
    T* operator*() const { return it_->get(); }
    Iterator& operator++() {
      ++it_;
      return *this;
    }
    bool operator==(const Iterator& other) const { return it_ == other.it_; }
    bool operator!=(const Iterator& other) const { return it_ != other.it_; }

   private:
    typename Items::const_iterator it_;
  };

  TOwnList() = default;
  TOwnList(const TOwnList&) = delete;
  TOwnList& operator=(const TOwnList&) = delete;
  TOwnList(TOwnList&&) noexcept = default;
  TOwnList& operator=(TOwnList&&) noexcept = default;

  int Count() const { return items_ ? static_cast<int>(items_->size()) : 0; }
  bool Empty() const { return !items_ || items_->empty(); }
  T* GetItem(int index) const {
    if (index < 0 || index >= Count()) throw EListIndexError(index);
    return (*items_)[static_cast<std::size_t>(index)].get();
  }
  T* GetItemOrNull(int index) const {
    if (index < 0) throw EListIndexError(index);
    return index < Count() ? (*items_)[static_cast<std::size_t>(index)].get() : nullptr;
  }
  int IndexOf(const T* item) const {
    for (int i = 0; i < Count(); ++i)
      if ((*items_)[static_cast<std::size_t>(i)].get() == item) return i;
    return -1;
  }
  bool Contains(const T* item) const { return IndexOf(item) >= 0; }
  T* Add(std::unique_ptr<T> item) {
    T* raw = item.get();
    if (raw) Made().push_back(std::move(item));
    return raw;
  }
  T* Insert(int index, std::unique_ptr<T> item) {
    if (index < 0 || index > Count()) throw EListIndexError(index);
    T* raw = item.get();
    if (raw) {
      Items& items = Made();
      items.insert(items.begin() + index, std::move(item));
    }
    return raw;
  }
  // Takes the record out of the list and hands its ownership to the caller (null when absent).
  std::unique_ptr<T> Extract(const T* item) {
    int index = IndexOf(item);
    if (index < 0) return nullptr;
    return ExtractAt(index);
  }
  std::unique_ptr<T> ExtractAt(int index) {
    GetItem(index);
    std::unique_ptr<T> result = std::move((*items_)[static_cast<std::size_t>(index)]);
    items_->erase(items_->begin() + index);
    return result;
  }
  // Takes every record out, in list order, leaving the list empty.
  Items ExtractAll() {
    if (!items_) return Items();
    Items result = std::move(*items_);
    items_->clear();
    return result;
  }
  // Frees the record at that place.
  void Delete(int index) { ExtractAt(index).reset(); }
  void Exchange(int i, int j) {
    GetItem(i);
    GetItem(j);
    std::swap((*items_)[static_cast<std::size_t>(i)], (*items_)[static_cast<std::size_t>(j)]);
  }
  // Frees the records from the last to the first.
  void Clear() {
    if (!items_) return;
    while (!items_->empty()) {
      std::unique_ptr<T> last = std::move(items_->back());
      items_->pop_back();
      last.reset();
    }
  }
  template <class Compare>
  void Sort(Compare compare) {
    if (!items_) return;
    StableMergeSort(*items_, [&](const std::unique_ptr<T>& a, const std::unique_ptr<T>& b) {
      return compare(a.get(), b.get());
    });
  }

  // A list without items gives two equal empty iterators.
  Iterator begin() const { return Iterator(items_ ? items_->cbegin() : typename Items::const_iterator()); }
  Iterator end() const { return Iterator(items_ ? items_->cend() : typename Items::const_iterator()); }

  ~TOwnList() { Clear(); }

 private:
  Items& Made() {
    if (!items_) items_ = std::make_unique<Items>();
    return *items_;
  }

  std::unique_ptr<Items> items_;
};
