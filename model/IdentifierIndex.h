#pragma once
// TIdentifierIndex: the records of one list by their GEDCOM identifiers while a file loads.
// Most files number their records: a letter or two and a number ("I1234", "F17"). Such keys,
// with the prefix of the first one and numbers up to about twice the count of numbered keys,
// lie in an array by their number: a lookup reads one word, and records that follow one
// another in the file lie side by side. Every other key lies in a hash table with open
// addressing: a hash, a slot or two and one compare of the key.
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
  std::size_t Count() const { return hashed_ + numbered_; }

 private:
  // A key of up to ShortKey bytes lies in its slot, so that a lookup touches one place of
  // memory; a longer one lies in keys_.
  static constexpr std::size_t ShortKey = 11;
  static constexpr std::uint8_t LongKey = 0xFF;
  struct Slot {
    void* object = nullptr;  // null: the slot is free
    std::uint32_t hash = 0;
    std::uint8_t length = 0;  // of a short key; LongKey for a longer one
    char bytes[ShortKey];     // a short key; else where the key lies in keys_ (4 bytes)
  };
  static_assert(sizeof(Slot) == 24);

  // A key of the array's form: some prefix, then 1 to 9 digits without a leading zero.
  static bool SplitNumber(AnsiView key, AnsiView& prefix, std::uint32_t& number);
  // The number of a key of that form with the prefix of the first such key added; false for any
  // other key.
  bool Numbered(AnsiView key, std::uint32_t& number) const;
  void* ReplaceNumbered(std::uint32_t number, void* object);

  static std::uint32_t Hash(AnsiView key);
  AnsiView KeyOf(const Slot& slot) const;
  bool Holds(const Slot& slot, std::uint32_t hash, AnsiView key) const;
  void* ReplaceHashed(AnsiView key, void* object);
  void* FindHashed(AnsiView key) const;
  // Puts a slot of a key not in the table into its first free place.
  void Place(const Slot& slot);
  void Grow();
  // Moves the numbered keys below the array's limit out of the hash table.
  void TakeInNumberedKeys();

  std::vector<Slot> slots_;  // a power of two long, at most three quarters used
  std::vector<char> keys_;   // the long keys: the length (4 bytes), then the bytes
  std::size_t hashed_ = 0;
  std::size_t parked_ = 0;  // numbered keys at or above the limit, in the hash table

  bool hasPrefix_ = false;
  AnsiString prefix_;
  std::vector<void*> numbers_;  // by number; never longer than the limit
  std::uint32_t limit_ = 0;     // numbered keys below it lie in numbers_, all of them
  std::size_t numbered_ = 0;
};
