#pragma once
// The typed record lists: TRefList holds references it does not own, TOwnList owns its
// records. Both raise EListIndexError for an index outside 0..count-1. Most lists of a record
// stay empty (the notes, media and citations of an event), so a list is one pointer while it
// has never held anything; its items are made on the first insertion.
#include "model/MergeSort.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>
#include <stdexcept>
#include <utility>
#include <vector>

class EListIndexError : public std::out_of_range {
 public:
  explicit EListIndexError(std::int64_t index);
  std::int64_t Index() const { return index_; }

 private:
  std::int64_t index_;
};

// The references sit in one block, as those of TOwnList: a count, a capacity and the
// pointers, so that reaching an item from its list costs one step.
template <class T>
class TRefList {
 public:
  TRefList() = default;
  TRefList(const TRefList& other) { CopyFrom(other); }
  TRefList& operator=(const TRefList& other) {
    if (this != &other) {
      Release();
      CopyFrom(other);
    }
    return *this;
  }
  TRefList(TRefList&& other) noexcept : block_(std::exchange(other.block_, nullptr)) {}
  TRefList& operator=(TRefList&& other) noexcept {
    if (this != &other) {
      Release();
      block_ = std::exchange(other.block_, nullptr);
    }
    return *this;
  }
  ~TRefList() { Release(); }

  int Count() const { return block_ ? static_cast<int>(block_->count) : 0; }
  bool Empty() const { return Count() == 0; }
  T* GetItem(int index) const {
    if (index < 0 || index >= Count()) throw EListIndexError(index);
    return Slots()[index];
  }
  // Null for an index at or past the count; a negative index raises.
  T* GetItemOrNull(int index) const {
    if (index < 0) throw EListIndexError(index);
    return index < Count() ? Slots()[index] : nullptr;
  }
  int IndexOf(const T* item) const {
    T* const* first = begin();
    T* const* last = end();
    T* const* found = std::find(first, last, item);
    return found == last ? -1 : static_cast<int>(found - first);
  }
  bool Contains(const T* item) const { return IndexOf(item) >= 0; }
  void Add(T* item) {
    Reserve(Count() + 1);
    Slots()[block_->count++] = item;
  }
  // Appends unless present; true when appended.
  bool AddUnique(T* item) {
    if (Contains(item)) return false;
    Add(item);
    return true;
  }
  void Insert(int index, T* item) {
    if (index < 0 || index > Count()) throw EListIndexError(index);
    Reserve(Count() + 1);
    T** cells = Slots();
    std::move_backward(cells + index, cells + block_->count, cells + block_->count + 1);
    cells[index] = item;
    ++block_->count;
  }
  // Removes the first occurrence; true when there was one.
  bool Remove(const T* item) {
    int index = IndexOf(item);
    if (index < 0) return false;
    Erase(index);
    return true;
  }
  // Removes every occurrence; answers how many.
  int RemoveAll(const T* item) {
    if (!block_) return 0;
    T** cells = Slots();
    T** kept = std::remove(cells, cells + block_->count, item);
    const auto removed = static_cast<int>(cells + block_->count - kept);
    block_->count = static_cast<std::uint32_t>(kept - cells);
    return removed;
  }
  void Delete(int index) {
    GetItem(index);
    Erase(index);
  }
  void Exchange(int i, int j) {
    GetItem(i);
    GetItem(j);
    std::swap(Slots()[i], Slots()[j]);
  }
  void Clear() {
    if (block_) block_->count = 0;
  }
  template <class Compare>
  void Sort(Compare compare) {
    if (Count() < 2) return;
    std::vector<T*> items(begin(), end());
    StableMergeSort(items, compare);
    std::copy(items.begin(), items.end(), Slots());
  }

  T* const* begin() const { return block_ ? Slots() : nullptr; }
  T* const* end() const { return block_ ? Slots() + block_->count : nullptr; }
  // A copy of the items.
  std::vector<T*> Raw() const { return std::vector<T*>(begin(), end()); }

 private:
  struct Block {
    std::uint32_t count;
    std::uint32_t capacity;
  };
  static_assert(sizeof(Block) % alignof(T*) == 0);

  T** Slots() const { return reinterpret_cast<T**>(block_ + 1); }
  void Erase(int index) {
    T** cells = Slots();
    std::move(cells + index + 1, cells + block_->count, cells + index);
    --block_->count;
  }
  void Reserve(int wanted) {
    const auto needed = static_cast<std::uint32_t>(wanted);
    if (block_ && block_->capacity >= needed) return;
    std::uint32_t capacity = block_ ? block_->capacity * 2 : 1;
    if (capacity < needed) capacity = needed;
    auto* grown = static_cast<Block*>(::operator new(sizeof(Block) + capacity * sizeof(T*)));
    grown->count = block_ ? block_->count : 0;
    grown->capacity = capacity;
    if (block_) std::copy(Slots(), Slots() + block_->count, reinterpret_cast<T**>(grown + 1));
    Release();
    block_ = grown;
  }
  void CopyFrom(const TRefList& other) {
    if (other.Empty()) return;
    Reserve(other.Count());
    std::copy(other.begin(), other.end(), Slots());
    block_->count = other.block_->count;
  }
  void Release() {
    ::operator delete(block_);
    block_ = nullptr;
  }

  Block* block_ = nullptr;
};

// The owned records sit in one block: a count, a capacity and the record pointers.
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
    explicit Iterator(T* const* at) : at_(at) {}
    T* operator*() const { return *at_; }
    Iterator& operator++() {
      ++at_;
      return *this;
    }
    bool operator==(const Iterator& other) const { return at_ == other.at_; }
    bool operator!=(const Iterator& other) const { return at_ != other.at_; }

   private:
    T* const* at_;
  };

  TOwnList() = default;
  TOwnList(const TOwnList&) = delete;
  TOwnList& operator=(const TOwnList&) = delete;
  TOwnList(TOwnList&& other) noexcept : block_(std::exchange(other.block_, nullptr)) {}
  TOwnList& operator=(TOwnList&& other) noexcept {
    if (this != &other) {
      Clear();
      Release();
      block_ = std::exchange(other.block_, nullptr);
    }
    return *this;
  }

  int Count() const { return block_ ? static_cast<int>(block_->count) : 0; }
  bool Empty() const { return Count() == 0; }
  T* GetItem(int index) const {
    if (index < 0 || index >= Count()) throw EListIndexError(index);
    return Slots()[index];
  }
  T* GetItemOrNull(int index) const {
    if (index < 0) throw EListIndexError(index);
    return index < Count() ? Slots()[index] : nullptr;
  }
  int IndexOf(const T* item) const {
    for (int i = 0; i < Count(); ++i)
      if (Slots()[i] == item) return i;
    return -1;
  }
  bool Contains(const T* item) const { return IndexOf(item) >= 0; }
  T* Add(std::unique_ptr<T> item) {
    T* raw = item.get();
    if (raw) {
      Reserve(Count() + 1);
      Slots()[block_->count++] = item.release();
    }
    return raw;
  }
  T* Insert(int index, std::unique_ptr<T> item) {
    if (index < 0 || index > Count()) throw EListIndexError(index);
    T* raw = item.get();
    if (raw) {
      Reserve(Count() + 1);
      T** cells = Slots();
      std::move_backward(cells + index, cells + block_->count, cells + block_->count + 1);
      cells[index] = item.release();
      ++block_->count;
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
    std::unique_ptr<T> result(GetItem(index));
    T** cells = Slots();
    std::move(cells + index + 1, cells + block_->count, cells + index);
    --block_->count;
    return result;
  }
  // Takes every record out, in list order, leaving the list empty.
  Items ExtractAll() {
    Items result;
    result.reserve(static_cast<std::size_t>(Count()));
    for (int i = 0; i < Count(); ++i) result.emplace_back(Slots()[i]);
    if (block_) block_->count = 0;
    return result;
  }
  // Frees the record at that place.
  void Delete(int index) { ExtractAt(index).reset(); }
  void Exchange(int i, int j) {
    GetItem(i);
    GetItem(j);
    std::swap(Slots()[i], Slots()[j]);
  }
  // Frees the records from the last to the first; each is out of the list when it is freed.
  void Clear() {
    while (Count() > 0) {
      T* last = Slots()[block_->count - 1];
      --block_->count;
      delete last;
    }
  }
  template <class Compare>
  void Sort(Compare compare) {
    if (Count() < 2) return;
    // A list in order stays as it is (as StableMergeSort leaves it), without a copy.
    bool inOrder = true;
    for (int i = 1; i < Count() && inOrder; ++i) inOrder = compare(Slots()[i], Slots()[i - 1]) >= 0;
    if (inOrder) return;
    std::vector<T*> items(Slots(), Slots() + Count());
    StableMergeSort(items, [&](T* a, T* b) { return compare(a, b); });
    std::copy(items.begin(), items.end(), Slots());
  }

  Iterator begin() const { return Iterator(block_ ? Slots() : nullptr); }
  Iterator end() const { return Iterator(block_ ? Slots() + block_->count : nullptr); }

  ~TOwnList() {
    Clear();
    Release();
  }

 private:
  struct Block {
    std::uint32_t count;
    std::uint32_t capacity;
  };
  static_assert(sizeof(Block) % alignof(T*) == 0);

  T** Slots() const { return reinterpret_cast<T**>(block_ + 1); }
  void Reserve(int wanted) {
    const auto needed = static_cast<std::uint32_t>(wanted);
    if (block_ && block_->capacity >= needed) return;
    std::uint32_t capacity = block_ ? block_->capacity * 2 : 1;
    if (capacity < needed) capacity = needed;
    auto* grown = static_cast<Block*>(::operator new(sizeof(Block) + capacity * sizeof(T*)));
    grown->count = block_ ? block_->count : 0;
    grown->capacity = capacity;
    if (block_) std::copy(Slots(), Slots() + block_->count, reinterpret_cast<T**>(grown + 1));
    Release();
    block_ = grown;
  }
  void Release() {
    ::operator delete(block_);
    block_ = nullptr;
  }

  Block* block_ = nullptr;
};
