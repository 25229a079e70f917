#pragma once
// TIdentifierIndex: the records of one list by their GEDCOM identifiers while a file loads.
// A hash table with open addressing: a lookup costs a hash, a slot or two and one compare of
// the key, where a byte trie walks a chain of sibling nodes for every character.
#include "model/AnsiString.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class TIdentifierIndex {
 public:
  // Sized for `expected` keys; it grows beyond that.
  explicit TIdentifierIndex(std::size_t expected = 0);

  // Makes the key name the object; a key already there is given the new object. An empty key
  // or a null object changes nothing.
  void Add(AnsiView key, void* object) { Replace(key, object); }
  // Add that answers the object the key named before: null for a new key.
  void* Replace(AnsiView key, void* object);
  // The object of exactly that key; null for none (and for an empty key).
  void* Find(AnsiView key) const;
  template <class T>
  T* FindObject(AnsiView key) const {
    return static_cast<T*>(Find(key));
  }
  std::size_t Count() const { return count_; }

 private:
  struct Slot {
    void* object = nullptr;  // null: the slot is free
    std::uint32_t hash = 0;
    std::uint32_t key = 0;   // where the key lies in keys_: its length (4 bytes), then its bytes
  };

  static std::uint32_t Hash(AnsiView key);
  AnsiView KeyAt(std::uint32_t offset) const;
  void Grow();

  std::vector<Slot> slots_;  // a power of two long, at most three quarters used
  std::vector<char> keys_;
  std::size_t count_ = 0;
};
