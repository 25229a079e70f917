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

// The storage of both list kinds: one block that holds a count, a capacity and the pointers,
// made on the first insertion. It owns the block, not what the pointers point to.
template <class T>
class TPointerBlock {
 public:
  TPointerBlock() = default;
  TPointerBlock(const TPointerBlock&) = delete;
  TPointerBlock& operator=(const TPointerBlock&) = delete;
  TPointerBlock(TPointerBlock&& other) noexcept : block_(std::exchange(other.block_, nullptr)) {}
  ~TPointerBlock() { Release(); }

  int Count() const { return block_ ? static_cast<int>(block_->count) : 0; }
  T** begin() const { return block_ ? Slots() : nullptr; }
  T** end() const { return block_ ? Slots() + block_->count : nullptr; }
  T*& operator[](int index) const { return Slots()[index]; }

  void Append(T* item) {
    Reserve(Count() + 1);
    Slots()[block_->count++] = item;
  }
  void InsertAt(int index, T* item) {
    Reserve(Count() + 1);
    T** cells = Slots();
    std::move_backward(cells + index, cells + block_->count, cells + block_->count + 1);
    cells[index] = item;
    ++block_->count;
  }
  void EraseAt(int index) {
    T** cells = Slots();
    std::move(cells + index + 1, cells + block_->count, cells + index);
    --block_->count;
  }
  // Keeps the first `count` pointers (count at most Count()).
  void Shorten(int count) {
    if (block_) block_->count = static_cast<std::uint32_t>(count);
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
  // Frees this block and takes over the other's.
  void TakeFrom(TPointerBlock& other) {
    Release();
    block_ = std::exchange(other.block_, nullptr);
  }
  void Release() {
    ::operator delete(block_);
    block_ = nullptr;
  }

 private:
  struct Block {
    std::uint32_t count;
    std::uint32_t capacity;
  };
  static_assert(sizeof(Block) % alignof(T*) == 0);

  T** Slots() const { return reinterpret_cast<T**>(block_ + 1); }

  Block* block_ = nullptr;
};

// References to records, in one block (TPointerBlock), so that reaching an item from its list
// costs one step.
template <class T>
class TRefList {
 public:
  TRefList() = default;
  TRefList(const TRefList& other) { CopyFrom(other); }
  TRefList& operator=(const TRefList& other) {
    if (this != &other) {
      items_.Release();
      CopyFrom(other);
    }
    return *this;
  }
  TRefList(TRefList&& other) noexcept = default;
  TRefList& operator=(TRefList&& other) noexcept {
    if (this != &other) items_.TakeFrom(other.items_);
    return *this;
  }

  int Count() const { return items_.Count(); }
  bool Empty() const { return Count() == 0; }
  T* GetItem(int index) const {
    if (index < 0 || index >= Count()) throw EListIndexError(index);
    return items_[index];
  }
  // Null for an index at or past the count; a negative index raises.
  T* GetItemOrNull(int index) const {
    if (index < 0) throw EListIndexError(index);
    return index < Count() ? items_[index] : nullptr;
  }
  int IndexOf(const T* item) const {
    T* const* found = std::find(begin(), end(), item);
    return found == end() ? -1 : static_cast<int>(found - begin());
  }
  bool Contains(const T* item) const { return IndexOf(item) >= 0; }
  void Add(T* item) { items_.Append(item); }
  // Appends unless present; true when appended.
  bool AddUnique(T* item) {
    if (Contains(item)) return false;
    Add(item);
    return true;
  }
  void Insert(int index, T* item) {
    if (index < 0 || index > Count()) throw EListIndexError(index);
    items_.InsertAt(index, item);
  }
  // Removes the first occurrence; true when there was one.
  bool Remove(const T* item) {
    int index = IndexOf(item);
    if (index < 0) return false;
    items_.EraseAt(index);
    return true;
  }
  // Removes every occurrence; answers how many.
  int RemoveAll(const T* item) {
    T** kept = std::remove(items_.begin(), items_.end(), item);
    const auto removed = static_cast<int>(items_.end() - kept);
    items_.Shorten(Count() - removed);
    return removed;
  }
  void Delete(int index) {
    GetItem(index);
    items_.EraseAt(index);
  }
  void Exchange(int i, int j) {
    GetItem(i);
    GetItem(j);
    std::swap(items_[i], items_[j]);
  }
  void Clear() { items_.Shorten(0); }
  template <class Compare>
  void Sort(Compare compare) {
    if (Count() < 2) return;
    std::vector<T*> items(begin(), end());
    StableMergeSort(items, compare);
    std::copy(items.begin(), items.end(), items_.begin());
  }

  T* const* begin() const { return items_.begin(); }
  T* const* end() const { return items_.end(); }
  // A copy of the items.
  std::vector<T*> Raw() const { return std::vector<T*>(begin(), end()); }

 private:
  void CopyFrom(const TRefList& other) {
    items_.Reserve(other.Count());
    for (T* item : other) items_.Append(item);
  }

  TPointerBlock<T> items_;
};

// The owned records, in one block (TPointerBlock) of their pointers.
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
  TOwnList(TOwnList&& other) noexcept = default;
  TOwnList& operator=(TOwnList&& other) noexcept {
    if (this != &other) {
      Clear();
      items_.TakeFrom(other.items_);
    }
    return *this;
  }

  int Count() const { return items_.Count(); }
  bool Empty() const { return Count() == 0; }
  T* GetItem(int index) const {
    if (index < 0 || index >= Count()) throw EListIndexError(index);
    return items_[index];
  }
  T* GetItemOrNull(int index) const {
    if (index < 0) throw EListIndexError(index);
    return index < Count() ? items_[index] : nullptr;
  }
  int IndexOf(const T* item) const {
    for (int i = 0; i < Count(); ++i)
      if (items_[i] == item) return i;
    return -1;
  }
  bool Contains(const T* item) const { return IndexOf(item) >= 0; }
  T* Add(std::unique_ptr<T> item) {
    T* raw = item.get();
    if (raw) {
      items_.Reserve(Count() + 1);
      items_.Append(item.release());
    }
    return raw;
  }
  T* Insert(int index, std::unique_ptr<T> item) {
    if (index < 0 || index > Count()) throw EListIndexError(index);
    T* raw = item.get();
    if (raw) {
      items_.Reserve(Count() + 1);
      items_.InsertAt(index, item.release());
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
    items_.EraseAt(index);
    return result;
  }
  // Takes every record out, in list order, leaving the list empty.
  Items ExtractAll() {
    Items result;
    result.reserve(static_cast<std::size_t>(Count()));
    for (int i = 0; i < Count(); ++i) result.emplace_back(items_[i]);
    items_.Shorten(0);
    return result;
  }
  // Frees the record at that place.
  void Delete(int index) { ExtractAt(index).reset(); }
  void Exchange(int i, int j) {
    GetItem(i);
    GetItem(j);
    std::swap(items_[i], items_[j]);
  }
  // Frees the records from the last to the first; each is out of the list when it is freed.
  void Clear() {
    while (Count() > 0) {
      T* last = items_[Count() - 1];
      items_.Shorten(Count() - 1);
      delete last;
    }
  }
  template <class Compare>
  void Sort(Compare compare) {
    if (Count() < 2) return;
    // A list in order stays as it is (as StableMergeSort leaves it), without a copy.
    bool inOrder = true;
    for (int i = 1; i < Count() && inOrder; ++i) inOrder = compare(items_[i], items_[i - 1]) >= 0;
    if (inOrder) return;
    std::vector<T*> items(items_.begin(), items_.end());
    StableMergeSort(items, [&](T* a, T* b) { return compare(a, b); });
    std::copy(items.begin(), items.end(), items_.begin());
  }

  Iterator begin() const { return Iterator(items_.begin()); }
  Iterator end() const { return Iterator(items_.end()); }
  // Where the pointers lie (null for an empty list that never held any), for a scan that asks
  // for memory ahead of its use; reading it touches no memory of the list's block.
  const void* Storage() const { return items_.begin(); }

  ~TOwnList() { Clear(); }

 private:
  TPointerBlock<T> items_;
};
