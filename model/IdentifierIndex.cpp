#include "model/IdentifierIndex.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <stdexcept>

TIdentifierIndex::TIdentifierIndex(std::size_t expected) {
  slots_.resize(std::bit_ceil(std::max<std::size_t>(16, expected + expected / 2 + 1)));
  keys_.reserve(expected * 12);
}

std::uint32_t TIdentifierIndex::Hash(AnsiView key) {
  // FNV-1a over the bytes, then a final mix, so that the slot (the low bits) depends on every
  // byte: identifiers differ mostly in their last digits.
  std::uint64_t hash = 0xcbf29ce484222325ULL;
  for (char c : key) hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3ULL;
  hash ^= hash >> 29;
  hash *= 0xbf58476d1ce4e5b9ULL;
  hash ^= hash >> 32;
  return static_cast<std::uint32_t>(hash);
}

AnsiView TIdentifierIndex::KeyAt(std::uint32_t offset) const {
  std::uint32_t length = 0;
  std::memcpy(&length, keys_.data() + offset, sizeof length);
  return AnsiView(keys_.data() + offset + sizeof length, length);
}

void* TIdentifierIndex::Replace(AnsiView key, void* object) {
  if (key.empty() || !object) return nullptr;
  if ((count_ + 1) * 4 > slots_.size() * 3) Grow();
  const std::uint32_t hash = Hash(key);
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
    Slot& slot = slots_[at];
    if (!slot.object) {
      if (keys_.size() + sizeof(std::uint32_t) + key.size() > UINT32_MAX)
        throw std::length_error("too many identifiers for one index");
      const auto length = static_cast<std::uint32_t>(key.size());
      slot.object = object;
      slot.hash = hash;
      slot.key = static_cast<std::uint32_t>(keys_.size());
      const char* lengthBytes = reinterpret_cast<const char*>(&length);
      keys_.insert(keys_.end(), lengthBytes, lengthBytes + sizeof length);
      keys_.insert(keys_.end(), key.begin(), key.end());
      ++count_;
      return nullptr;
    }
    if (slot.hash == hash && KeyAt(slot.key) == key) {
      void* before = slot.object;
      slot.object = object;
      return before;
    }
  }
}

void* TIdentifierIndex::Find(AnsiView key) const {
  if (key.empty()) return nullptr;
  const std::uint32_t hash = Hash(key);
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
    const Slot& slot = slots_[at];
    if (!slot.object) return nullptr;
    if (slot.hash == hash && KeyAt(slot.key) == key) return slot.object;
  }
}

void TIdentifierIndex::Grow() {
  std::vector<Slot> old(slots_.size() * 2);
  old.swap(slots_);
  const std::size_t mask = slots_.size() - 1;
  for (const Slot& slot : old) {
    if (!slot.object) continue;
    std::size_t at = slot.hash & mask;
    while (slots_[at].object) at = (at + 1) & mask;
    slots_[at] = slot;
  }
}
