#pragma once
// TStringHashTable: a byte trie from texts to values (small integers or object pointers).
// A lookup answers with the value of the node at which matching stops, so a key that runs on
// past the stored keys finds its longest matched prefix ("BIRTX" finds "BIRT"). Record
// identifiers use LookupExact, which answers only for a fully consumed, stored key.
#include "model/AnsiString.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

// Case-insensitive sort weights of the Windows-1252 bytes, used by TStringHashTable::Sort:
// the byte 0 lowest, then the other control bytes, then 30 and 31, the blank, punctuation and
// symbols, digits, letters (accented letters right after their base letter, capital and small
// letters of one weight), and 255 last. List charts build sort keys that rely on these places.
extern const std::array<unsigned char, 256> SortWeightTable;
inline unsigned char SortWeight(unsigned char byte) { return SortWeightTable[byte]; }

class TStringHashTable {
 public:
  using Value = std::uintptr_t;

  TStringHashTable();
  ~TStringHashTable();
  TStringHashTable(const TStringHashTable&) = delete;
  TStringHashTable& operator=(const TStringHashTable&) = delete;

  // Reserves one block of `count` nodes that later nodes are taken from, in order. Call at
  // most once, before the first Add.
  void AllocPool(std::int32_t count);

  void Add(AnsiView key, Value value);
  template <class T>
  void AddObject(AnsiView key, T* object) {
    Add(key, reinterpret_cast<Value>(object));
  }

  Value Lookup(AnsiView key) const;
  // The key ends at the first zero character.
  Value LookupPChar(const char* key) const;
  // Only a key that was stored whole: never a prefix answer.
  Value LookupExact(AnsiView key) const;

  template <class T>
  T* LookupObject(AnsiView key) const {
    return reinterpret_cast<T*>(Lookup(key));
  }
  template <class T>
  T* LookupObjectExact(AnsiView key) const {
    return reinterpret_cast<T*>(LookupExact(key));
  }

  // Orders every sibling chain of the trie by SortWeight, so that ForEach then visits the
  // values in ascending key order, a key before every longer key that begins with it.
  // Characters of equal weight (a and A) keep no defined order between them: the order is the
  // one the exchange sort in the .cpp produces, which the list charts' output depends on.
  void Sort();

  // Calls `visit(value)` for every node holding a non-zero value, depth first, in chain order.
  template <class Visit>
  void ForEach(Visit&& visit) const {
    ForEachNode(root_.child, visit);
  }

  std::int32_t NodeCount() const { return nodeCount_; }
  std::int32_t PoolSize() const { return poolSize_; }
  std::int32_t PoolFree() const { return poolFree_; }
  // Nodes allocated one by one (outside the pool).
  std::int32_t SingleNodeCount() const { return nodeCount_ - 1 - (poolSize_ - poolFree_); }

 private:
  struct Node {
    Node* sibling = nullptr;
    Node* child = nullptr;
    Value value = 0;
    unsigned char character = 0;
    bool pooled = false;
  };

  Node* MakeNode(unsigned char character);
  static void FreeChain(Node* node);
  template <class Visit>
  static void ForEachNode(const Node* node, Visit& visit) {
    // Siblings iteratively, children recursively: depth is bounded by the key length.
    for (; node; node = node->sibling) {
      if (node->value) visit(node->value);
      ForEachNode(node->child, visit);
    }
  }

  Node root_;
  std::int32_t nodeCount_ = 1;
  // Raw storage of the pool: a node is made in it when it is taken, so the part of the block
  // that no key needs is never touched and costs no memory.
  std::unique_ptr<std::byte[]> pool_;
  std::int32_t poolSize_ = 0;
  std::int32_t poolFree_ = 0;
};
