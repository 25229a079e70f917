/*
 * Stores object pointers under text keys while an import runs, in one of two places chosen from
 * the shape of the key. Replace splits the key first: a number under the shared prefix and below
 * limit_ goes to the array, anything else to the hash table. Find repeats the same decision, so a
 * key must lie exactly where the current limit_ puts it. That is why raising limit_ in
 * ReplaceNumbered goes together with TakeInNumberedKeys, which moves the keys now below it. Keys
 * are not removed one by one, which the probing in the hash table relies on.
 */
#include "model/IdentifierIndex.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <stdexcept>

namespace {
constexpr std::uint32_t SmallestLimit = 4096;
// Above 999999999, the largest number SplitNumber accepts, so at this limit no numbered key is
// left to the hash table. Doubling up to it also stays within 32 bits.
constexpr std::uint32_t LargestLimit = 1u << 30;
}  // namespace

// For 10000 expected keys the limit is 20000 and the table gets 2048 slots (1250 rounded up to a
// power of two). The array itself stays empty until the first numbered key.
TIdentifierIndex::TIdentifierIndex(std::size_t expected)
    : limit_(static_cast<std::uint32_t>(std::clamp<std::size_t>(2 * expected, SmallestLimit, LargestLimit))) {
  // The hash table holds the keys of other forms: few in most files, all in some.
  slots_.resize(std::bit_ceil(std::max<std::size_t>(16, expected / 8)));
}

bool TIdentifierIndex::SplitNumber(AnsiView key, AnsiView& prefix, std::uint32_t& number) {
  std::size_t digits = 0;
  while (digits < key.size() && key[key.size() - 1 - digits] >= '0' && key[key.size() - 1 - digits] <= '9') ++digits;
  // "I1234" splits into "I" and 1234. "I007" is refused because it would share a number with "I7",
  // and ten digits because they could overflow 32 bits.
  if (digits == 0 || digits > 9 || key[key.size() - digits] == '0') return false;
  prefix = key.substr(0, key.size() - digits);
  number = 0;
  for (char c : key.substr(key.size() - digits)) number = number * 10 + static_cast<std::uint32_t>(c - '0');
  return true;
}

// May write the number even when it answers false, so callers use it only after true.
bool TIdentifierIndex::Numbered(AnsiView key, std::uint32_t& number) const {
  AnsiView prefix;
  return hasPrefix_ && SplitNumber(key, prefix, number) && prefix == prefix_;
}

void* TIdentifierIndex::Replace(AnsiView key, void* object) {
  if (key.empty() || !object) return nullptr;
  AnsiView prefix;
  std::uint32_t number = 0;
  if (SplitNumber(key, prefix, number)) {
    // The first key of this form fixes the prefix for the life of the index; numbered keys with
    // another prefix go to the hash table.
    if (!hasPrefix_) {
      hasPrefix_ = true;
      prefix_ = AnsiString(prefix);
    }
    if (prefix == prefix_) {
      if (number < limit_) return ReplaceNumbered(number, object);
      void* before = ReplaceHashed(key, object);
      // Counted only when new, so parked_ stays the exact count of such keys and tells whether a
      // raised limit has anything to move.
      if (!before) ++parked_;
      return before;
    }
  }
  return ReplaceHashed(key, object);
}

void* TIdentifierIndex::ReplaceNumbered(std::uint32_t number, void* object) {
  // Grows at least to double, so that rising numbers do not resize the array at each key. The
  // caller has checked number < limit_, so the cap still leaves room for it.
  if (number >= numbers_.size())
    numbers_.resize(std::min<std::size_t>(limit_, std::max<std::size_t>(number + 1, numbers_.size() * 2)), nullptr);
  void* before = numbers_[number];
  numbers_[number] = object;
  if (before) return before;
  // The limit stays at about twice the count of numbered keys, so that the array holds few
  // empty places; keys it passes over meanwhile come in from the hash table.
  ++numbered_;
  // From a limit of 4096, the 2049th numbered key raises it to 8192. A loop, because the keys
  // taken in raise numbered_ too and may call for another doubling.
  while (numbered_ * 2 > limit_ && limit_ < LargestLimit) {
    limit_ = std::min<std::uint32_t>(limit_ * 2, LargestLimit);
    if (parked_ > 0) TakeInNumberedKeys();
  }
  return nullptr;
}

void* TIdentifierIndex::Find(AnsiView key) const {
  if (key.empty()) return nullptr;
  std::uint32_t number = 0;
  // Below the limit the array alone decides; an empty place there means the key is unknown, and
  // the hash table need not be asked.
  if (Numbered(key, number) && number < limit_) return number < numbers_.size() ? numbers_[number] : nullptr;
  return FindHashed(key);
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

// The view points into the slot or into keys_, so it holds only until that storage changes. The
// copies by memcpy are needed because the numbers lie at unaligned places.
AnsiView TIdentifierIndex::KeyOf(const Slot& slot) const {
  if (slot.length != LongKey) return AnsiView(slot.bytes, slot.length);
  std::uint32_t offset = 0, length = 0;
  std::memcpy(&offset, slot.bytes, sizeof offset);
  std::memcpy(&length, keys_.data() + offset, sizeof length);
  return AnsiView(keys_.data() + offset + sizeof length, length);
}

bool TIdentifierIndex::Holds(const Slot& slot, std::uint32_t hash, AnsiView key) const {
  // The stored hash turns away nearly all other keys before any bytes are compared, which for a
  // long key saves the jump into keys_.
  if (slot.hash != hash) return false;
  if (key.size() <= ShortKey) return slot.length == key.size() && std::memcmp(slot.bytes, key.data(), key.size()) == 0;
  return slot.length == LongKey && KeyOf(slot) == key;
}

void* TIdentifierIndex::ReplaceHashed(AnsiView key, void* object) {
  // With 16 slots the 13th key doubles the table. Some slot thus stays free, and without one the
  // probing loops here and in FindHashed would not end on an unknown key.
  if ((hashed_ + 1) * 4 > slots_.size() * 3) Grow();
  const std::uint32_t hash = Hash(key);
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
    Slot& slot = slots_[at];
    if (!slot.object) {
      if (key.size() <= ShortKey) {
        slot.length = static_cast<std::uint8_t>(key.size());
        std::memcpy(slot.bytes, key.data(), key.size());
      } else {
        // Offsets into keys_ are stored in 4 bytes, so its size must stay within 32 bits.
        if (keys_.size() + sizeof(std::uint32_t) + key.size() > UINT32_MAX)
          throw std::length_error("too many identifiers for one index");
        const auto length = static_cast<std::uint32_t>(key.size());
        const auto offset = static_cast<std::uint32_t>(keys_.size());
        slot.length = LongKey;
        std::memcpy(slot.bytes, &offset, sizeof offset);
        const char* lengthBytes = reinterpret_cast<const char*>(&length);
        keys_.insert(keys_.end(), lengthBytes, lengthBytes + sizeof length);
        keys_.insert(keys_.end(), key.begin(), key.end());
      }
      // Set after the key is stored: a slot counts as taken by its object, so an exception above
      // leaves it free.
      slot.object = object;
      slot.hash = hash;
      ++hashed_;
      return nullptr;
    }
    if (Holds(slot, hash, key)) {
      void* before = slot.object;
      slot.object = object;
      return before;
    }
  }
}

void* TIdentifierIndex::FindHashed(AnsiView key) const {
  const std::uint32_t hash = Hash(key);
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
    const Slot& slot = slots_[at];
    // A free slot proves the key absent, since adding it would have used this slot.
    if (!slot.object) return nullptr;
    if (Holds(slot, hash, key)) return slot.object;
  }
}

// Compares no keys and counts nothing; callers pass keys known to be absent and keep hashed_ right
// themselves.
void TIdentifierIndex::Place(const Slot& slot) {
  const std::size_t mask = slots_.size() - 1;
  std::size_t at = slot.hash & mask;
  while (slots_[at].object) at = (at + 1) & mask;
  slots_[at] = slot;
}

// Uses the stored hashes, so no key is read again. Long keys stay where they are in keys_, and the
// copied slots keep their offsets.
void TIdentifierIndex::Grow() {
  std::vector<Slot> old(slots_.size() * 2);
  old.swap(slots_);
  for (const Slot& slot : old)
    if (slot.object) Place(slot);
}

void TIdentifierIndex::TakeInNumberedKeys() {
  // Rare (a file whose numbers start high): the hash table is built again without them.
  std::vector<Slot> old(slots_.size());
  old.swap(slots_);
  // Both counts start again and are rebuilt as the old slots are sorted into array or table.
  hashed_ = 0;
  parked_ = 0;
  for (const Slot& slot : old) {
    if (!slot.object) continue;
    std::uint32_t number = 0;
    if (Numbered(KeyOf(slot), number)) {
      if (number < limit_) {
        if (number >= numbers_.size()) numbers_.resize(std::min<std::size_t>(limit_, number + 1), nullptr);
        numbers_[number] = slot.object;
        ++numbered_;
        continue;
      }
      // Still at or above the new limit: it goes back to the hash table and waits for a later
      // doubling.
      ++parked_;
    }
    Place(slot);
    ++hashed_;
  }
}
