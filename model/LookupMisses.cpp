/*
 * Keeps failed look-ups in one process-wide set behind a mutex, which the functions that note,
 * list and clear them share; the set's order by kind, number and place drops repeats and sorts the
 * list.
 */
#include "model/LookupMisses.h"

namespace {

struct TMisses {
  std::mutex lock;
  std::set<TLookupMiss> misses;
};

TMisses& Misses() {
  // Not freed, so a miss can still be noted while static objects are destroyed at exit.
  static TMisses* misses = new TMisses;
  return *misses;
}

}  // namespace

void NoteLookupMiss(TLookupKind kind, std::int32_t number, std::string where) {
  TMisses& all = Misses();
  std::lock_guard guard(all.lock);
  all.misses.insert({kind, number, std::move(where)});
}

std::vector<TLookupMiss> LookupMisses() {
  TMisses& all = Misses();
  std::lock_guard guard(all.lock);
  return {all.misses.begin(), all.misses.end()};
}

void ClearLookupMisses() {
  TMisses& all = Misses();
  std::lock_guard guard(all.lock);
  all.misses.clear();
}

std::string DescribeLookupMiss(const TLookupMiss& miss) {
  const char* kind = miss.kind == TLookupKind::Picture ? "picture" : miss.kind == TLookupKind::Text ? "text" : "hint";
  std::string text = std::string(kind) + " " + std::to_string(miss.number);
  if (!miss.where.empty()) text += " (" + miss.where + ")";
  return text;
}
