#include "model/PersonOrder.h"

#include "model/MergeSort.h"
#include "model/Platform.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <thread>

namespace {

// A quick hash of a text: its length and its first and last eight bytes (all of a text of up
// to 16 bytes). Texts alike in those are told apart by comparing them.
std::uint64_t PersonOrderTextHash(AnsiView text, std::uint64_t seed) {
  std::uint64_t head = 0, tail = 0;
  const std::size_t size = text.size();
  if (size > 0) std::memcpy(&head, text.data(), std::min<std::size_t>(size, 8));
  if (size > 8) std::memcpy(&tail, text.data() + (size > 16 ? size - 8 : 8), std::min<std::size_t>(size - 8, 8));
  std::uint64_t h = (seed ^ size) * 0x9e3779b97f4a7c15ULL;
  h = (h ^ head) * 0xff51afd7ed558ccdULL;
  h = (h ^ (h >> 29) ^ tail) * 0xc4ceb9fe1a85ec53ULL;
  return h ^ (h >> 32);
}

// Numbers the distinct pairs of surname and first names (a person's list name is made of them
// alone) in the order they are met: an open table, for a large file holds few distinct pairs
// many times over.
class TPersonOrderNamePairs {
 public:
  std::uint32_t NumberOf(const TIndividual* person) {
    const AnsiView last = person->LastName();
    const AnsiView first = person->FirstNames();
    const std::uint64_t hash = PersonOrderTextHash(first, PersonOrderTextHash(last, 0));
    if ((holders_.size() + 1) * 2 > slots_.size()) Grow();
    std::size_t at = static_cast<std::size_t>(hash) & (slots_.size() - 1);
    while (slots_[at].number != 0) {
      const TSlot& slot = slots_[at];
      if (slot.hash == hash) {
        const TIndividual* holder = holders_[slot.number - 1];
        if (AnsiView(holder->LastName()) == last && AnsiView(holder->FirstNames()) == first) return slot.number - 1;
      }
      at = (at + 1) & (slots_.size() - 1);
    }
    holders_.push_back(person);
    slots_[at] = {hash, static_cast<std::uint32_t>(holders_.size())};
    return static_cast<std::uint32_t>(holders_.size() - 1);
  }
  // One person of each pair, by number.
  const std::vector<const TIndividual*>& Holders() const { return holders_; }

 private:
  struct TSlot {
    std::uint64_t hash = 0;
    std::uint32_t number = 0;  // the pair's number + 1; 0: free
  };
  void Grow() {
    std::vector<TSlot> old = std::move(slots_);
    slots_.assign(std::max<std::size_t>(64, old.size() * 2), TSlot{});
    for (const TSlot& slot : old) {
      if (slot.number == 0) continue;
      std::size_t at = static_cast<std::size_t>(slot.hash) & (slots_.size() - 1);
      while (slots_[at].number != 0) at = (at + 1) & (slots_.size() - 1);
      slots_[at] = slot;
    }
  }
  std::vector<TSlot> slots_;
  std::vector<const TIndividual*> holders_;
};

// Numbers the pairs of the persons from `first` to `last` into `numberOf`, fetching the names a
// few persons ahead: the persons lie all over memory.
void NumberPersonNamePairs(TPersonOrderNamePairs& pairs, const std::vector<TIndividual*>& persons, std::size_t first,
                     std::size_t last, std::vector<std::uint32_t>& numberOf) {
  constexpr std::size_t Ahead = 16;
  for (std::size_t i = first; i < last; ++i) {
    if (i + Ahead < last) {
      const TIndividual* later = persons[i + Ahead];
      __builtin_prefetch(&later->LastName());
      __builtin_prefetch(&later->FirstNames());
    }
    numberOf[i] = pairs.NumberOf(persons[i]);
  }
}

}  // namespace

void SortPersonsByListName(std::vector<TIndividual*>& persons) {
  const std::size_t count = persons.size();
  if (count < 2) return;
  TPersonOrderNamePairs pairs;
  std::vector<std::uint32_t> numberOf(count);
  // Most of the time goes into fetching the persons' names, which several threads do side by
  // side for a long list, each numbering the pairs of its part; the parts' numbers then become
  // those of the whole, in the order the pairs are first met.
  constexpr std::size_t PartSize = 20000;
  const std::size_t processors = std::max(1u, std::thread::hardware_concurrency());
  const std::size_t threads = std::min<std::size_t>({count / PartSize, 8, processors});
  if (threads < 2) {
    NumberPersonNamePairs(pairs, persons, 0, count, numberOf);
  } else {
    std::vector<TPersonOrderNamePairs> partPairs(threads);
    std::vector<std::thread> running;
    const std::size_t step = (count + threads - 1) / threads;
    for (std::size_t t = 0; t < threads; ++t)
      running.emplace_back([&, t] {
        NumberPersonNamePairs(partPairs[t], persons, std::min(count, t * step), std::min(count, (t + 1) * step), numberOf);
      });
    for (std::thread& thread : running) thread.join();
    for (std::size_t t = 0; t < threads; ++t) {
      std::vector<std::uint32_t> whole;
      whole.reserve(partPairs[t].Holders().size());
      for (const TIndividual* holder : partPairs[t].Holders()) whole.push_back(pairs.NumberOf(holder));
      for (std::size_t i = std::min(count, t * step); i < std::min(count, (t + 1) * step); ++i)
        numberOf[i] = whole[numberOf[i]];
    }
  }
  const std::vector<const TIndividual*>& holders = pairs.Holders();
  std::vector<AnsiString> names;
  names.reserve(holders.size());
  for (const TIndividual* holder : holders) names.push_back(holder->GetListName());
  const ILocale& locale = CurrentLocale();
  std::vector<std::uint32_t> byName(names.size());
  for (std::size_t i = 0; i < byName.size(); ++i) byName[i] = static_cast<std::uint32_t>(i);
  StableMergeSort(byName,
                  [&](std::uint32_t a, std::uint32_t b) { return locale.CompareText(names[a], names[b], true); });
  // Names that compare equal share a rank.
  std::vector<std::uint32_t> rank(names.size());
  for (std::size_t i = 1; i < byName.size(); ++i)
    rank[byName[i]] =
        rank[byName[i - 1]] + (locale.CompareText(names[byName[i]], names[byName[i - 1]], true) == 0 ? 0 : 1);
  // The counting pass keeps the order of the persons within a rank.
  std::vector<std::size_t> start(names.size() + 1, 0);
  for (std::size_t i = 0; i < count; ++i) ++start[rank[numberOf[i]] + 1];
  for (std::size_t r = 1; r < start.size(); ++r) start[r] += start[r - 1];
  std::vector<TIndividual*> sorted(count);
  for (std::size_t i = 0; i < count; ++i) sorted[start[rank[numberOf[i]]]++] = persons[i];
  persons = std::move(sorted);
}

