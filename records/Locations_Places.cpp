#include "records/Locations_Places.h"

#include "model/GEDCOMclasses.h"
#include "model/MergeSort.h"
#include "model/Numbers.h"
#include "model/PersonOrder.h"
#include "model/Platform.h"
#include "model/TextRoutines.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <unordered_map>

namespace {

constexpr double MaximumDegrees = 1e9;

int Sign(double value) { return value > 0 ? 1 : value < 0 ? -1 : 0; }

int CompareTexts(AnsiView a, AnsiView b) { return CurrentLocale().CompareText(a, b, true); }

// Compared character by character: the suggestions look at every event's place.
bool SameStart(AnsiView text, const AnsiString& upperPrefix) {
  if (text.size() < upperPrefix.size()) return false;
  for (std::size_t i = 0; i < upperPrefix.size(); ++i)
    if (UpperCaseChar(text[i]) != upperPrefix[i]) return false;
  return true;
}

}  // namespace

TCoordinateParts SplitCoordinate(double value) {
  TCoordinateParts parts;
  // Beyond a billion degrees no value is meaningful, and the degrees would not fit an int.
  if (value == NoCoordinate || !std::isfinite(value) || std::fabs(value) > MaximumDegrees) return parts;
  double whole = static_cast<double>(RoundHalfEvenToInt(value * 3600.0)) / 3600.0;
  double shifted = whole + Sign(whole) / 7200.0;
  int sign = Sign(shifted);
  double magnitude = std::fabs(shifted);
  parts.factor = sign == 0 ? 1 : sign;
  // Signed degrees; the field shows their magnitude and the factor carries the hemisphere.
  parts.degrees = static_cast<int>(std::trunc(magnitude)) * sign;
  parts.minutes = static_cast<int>(static_cast<std::int64_t>(std::trunc(magnitude * 60.0)) % 60);
  parts.seconds = static_cast<int>(static_cast<std::int64_t>(std::trunc(magnitude * 3600.0)) % 60);
  return parts;
}

TCoordinatesShown ShowCoordinates(double latitude, double longitude) {
  return {SplitCoordinate(latitude), SplitCoordinate(longitude)};
}

int HemisphereText(const TCoordinateParts& parts, bool isLatitude) {
  bool negative = parts.factor < 0;
  if (isLatitude) return negative ? HemisphereSouth : HemisphereNorth;
  return negative ? HemisphereWest : HemisphereEast;
}

TCoordinateTexts CoordinateFieldTexts(const TCoordinateParts& parts) {
  if (!parts.HasValue()) return {};
  return {std::to_string(std::abs(parts.degrees)), std::to_string(parts.minutes), std::to_string(parts.seconds)};
}

void DegreesFieldExit(TCoordinateParts& parts, AnsiView text, bool negativeHemisphereShown) {
  AnsiString typed = TrimText(text);
  // A coordinate has no thousands grouping, so "." reads as the decimal point under any
  // locale.
  char separator = CurrentLocale().DecimalSeparator();
  for (char& character : typed)
    if (character == '.') character = separator;
  double value = typed.empty() ? NoCoordinate : ParseCoordinate(typed);
  if (value == NoCoordinate || !std::isfinite(value) || std::fabs(value) > MaximumDegrees) {
    parts.degrees = -1000;
    return;
  }
  parts.factor = negativeHemisphereShown ? -1 : 1;
  if (value < 0) parts.factor = -parts.factor;
  double magnitude = std::fabs(value);
  if (magnitude != std::trunc(magnitude)) {
    // Whole seconds, split by integer arithmetic so that no cut-off digit loses a second.
    std::int64_t seconds = RoundHalfEvenToInt(magnitude * 3600.0);
    parts.degrees = static_cast<int>(seconds / 3600);
    parts.minutes = static_cast<int>(seconds / 60 % 60);
    parts.seconds = static_cast<int>(seconds % 60);
  } else {
    parts.degrees = static_cast<int>(magnitude);
  }
}

int NumberFieldExit(AnsiView text) { return StrToIntDef(TrimText(text), 0); }

void ChooseHemisphere(TCoordinateParts& parts, bool negative) { parts.factor = negative ? -1 : 1; }

float StoredCoordinate(const TCoordinateParts& parts) {
  if (!parts.HasValue()) return NoCoordinate;
  double value = std::abs(parts.degrees) + parts.minutes / 60.0 + parts.seconds / 3600.0;
  return static_cast<float>(value * parts.factor);
}

bool MaidenheadToLatLon(AnsiView locator, double& longitude, double& latitude) {
  AnsiString text(locator);
  bool isShort = text.size() == 4;
  if (isShort) text += "MM";
  if (text.size() != 6) return false;
  text = UpperCaseText(text);
  auto letter = [](char character, char last) { return character >= 'A' && character <= last; };
  auto digit = [](char character) { return character >= '0' && character <= '9'; };
  if (!letter(text[0], 'R') || !letter(text[1], 'R') || !digit(text[2]) || !digit(text[3]) || !letter(text[4], 'X') ||
      !letter(text[5], 'X'))
    return false;
  double p = 10.0 * (text[0] - 'A') + (text[2] - '0') + (text[4] - 'A') / 24.0;
  double q = 10.0 * (text[1] - 'A') + (text[3] - '0') + (text[5] - 'A') / 24.0;
  if (!isShort) {
    p += 1.0 / 48.0;
    q += 1.0 / 48.0;
  }
  longitude = 2.0 * p - 180.0;
  latitude = q - 90.0;
  return true;
}

namespace {

// Gives `newName` to every event of the tree that `holds` picks; marks the tree modified when any
// changed, and returns how many did.
template <class Holds>
int NameEventPlaces(TFamTree& tree, AnsiView newName, Holds holds) {
  int changed = 0;
  auto name = [&](TEvents& events) {
    for (TEvent* event : events)
      if (holds(*event)) {
        event->place = AnsiString(newName);
        ++changed;
      }
  };
  for (TIndividual* person : tree.individuals) name(person->events);
  for (TFamily* family : tree.families) name(family->events);
  if (changed > 0) tree.SetModified(true);
  return changed;
}

}  // namespace

int RenamePlaceInEvents(TFamTree* tree, AnsiView oldName, AnsiView newName) {
  if (!tree || oldName.empty() || newName.empty() || oldName == newName) return 0;
  return NameEventPlaces(*tree, newName, [&](const TEvent& event) { return event.place == oldName; });
}

int NamePlaceOfEvents(TFamTree* tree, const TLocation* place, AnsiView newName) {
  if (!tree || !place || newName.empty()) return 0;
  return NameEventPlaces(*tree, newName,
                         [&](const TEvent& event) { return event.place.empty() && event.NamelessPlace() == place; });
}

AnsiString PlaceNameToStore(AnsiView oldName, AnsiView typedName) {
  AnsiString typed = TrimText(typedName);
  return typed.empty() ? AnsiString(oldName) : typed;
}

AnsiString PlaceSearchPattern(AnsiView searchText) {
  AnsiString pattern = UpperCaseText(TrimText(searchText));
  std::size_t stars = pattern.find_first_not_of('*');
  pattern.erase(0, stars == AnsiString::npos ? pattern.size() : stars);
  if (pattern.empty()) return pattern;
  pattern.insert(pattern.begin(), '*');
  if (pattern.back() != '*') pattern.push_back('*');
  return pattern;
}

namespace {

// The texts of CollectPlaceTexts without their persons, sorted by text.
std::vector<TPlaceEntry> CollectPlaceTextsAlone(TFamTree& tree, AnsiView pattern) {
  std::vector<TPlaceEntry> entries;
  // Keyed by views of the records' own texts, which stay put while the list is made; a text
  // that does not match the pattern is remembered too, so that it is matched once.
  std::unordered_map<AnsiView, bool> seen;
  auto take = [&](const AnsiString& text) {
    if (text.empty()) return;
    const auto [found, added] = seen.try_emplace(AnsiView(text), false);
    if (!added) return;
    if (!pattern.empty() && !MatchesWildcard(text, pattern)) return;
    found->second = true;
    entries.push_back({text, {}});
  };
  for (TIndividual* person : tree.individuals)
    for (const TEvent* event : person->events) take(event->place);
  for (TFamily* family : tree.families) {
    // A family without partners names nobody, and its places count as no place of a person.
    if (!family->husband && !family->wife) continue;
    for (const TEvent* event : family->events) take(event->place);
  }
  for (const TLocation* place : tree.places) take(place->name);
  StableMergeSort(entries, [](const TPlaceEntry& a, const TPlaceEntry& b) { return CompareTexts(a.text, b.text); });
  return entries;
}

}  // namespace

std::vector<TPlaceEntry> CollectPlaceTexts(TFamTree* tree, AnsiView pattern, bool withPersons) {
  std::vector<TPlaceEntry> entries;
  if (!tree) return entries;
  if (!withPersons) return CollectPlaceTextsAlone(*tree, pattern);
  // Keyed by views of the records' own texts, which stay put while the list is made.
  std::unordered_map<AnsiView, std::size_t> index;  // exact text -> entry
  auto entryOf = [&](const AnsiString& text) -> TPlaceEntry* {
    if (text.empty()) return nullptr;
    auto found = index.find(AnsiView(text));
    if (found != index.end()) return &entries[found->second];
    if (!pattern.empty() && !MatchesWildcard(text, pattern)) return nullptr;
    index.emplace(AnsiView(text), entries.size());
    entries.push_back({text, {}});
    return &entries.back();
  };
  // Each person by number: its list name is made once (a place of a large file lists tens of
  // thousands), and `mark` keeps it from being listed twice in an entry.
  struct TPersonState {
    TIndividual* person;
    std::size_t mark;
  };
  std::vector<TPersonState> states;
  std::unordered_map<const TIndividual*, int> numbers;
  numbers.reserve(static_cast<std::size_t>(tree->individuals.Count()));
  std::vector<std::vector<int>> listed;  // per entry: the persons' numbers in order of use, repeats kept
  auto add = [&](const AnsiString& text, TIndividual* person) {
    if (!person) return;
    TPlaceEntry* entry = entryOf(text);
    if (!entry) return;
    const std::size_t at = static_cast<std::size_t>(entry - entries.data());
    auto [found, added] = numbers.try_emplace(person, static_cast<int>(states.size()));
    if (added) states.push_back({person, SIZE_MAX});
    TPersonState& state = states[static_cast<std::size_t>(found->second)];
    if (state.mark == at) return;  // the same place as the person's last event
    state.mark = at;
    if (listed.size() <= at) listed.resize(at + 1);
    listed[at].push_back(found->second);
  };
  for (TIndividual* person : tree->individuals)
    for (const TEvent* event : person->events) add(event->place, person);
  for (TFamily* family : tree->families)
    for (const TEvent* event : family->events) {
      add(event->place, family->husband);
      add(event->place, family->wife);
    }
  for (const TLocation* place : tree->places) entryOf(place->name);
  listed.resize(entries.size());
  // The persons ranked by list name once (names that compare equal share a rank), so that each
  // text's list sorts by rank and keeps the order of use among equal names, as a sort by name
  // would. A large file holds the same names many times over: each distinct name is compared,
  // not each person.
  std::vector<AnsiString> names;
  std::vector<int> nameOf(states.size());
  {
    std::unordered_map<AnsiString, int> nameNumbers;
    for (std::size_t i = 0; i < states.size(); ++i) {
      AnsiString name = states[i].person->GetListName();
      auto [found, added] = nameNumbers.try_emplace(std::move(name), static_cast<int>(names.size()));
      if (added) names.push_back(found->first);
      nameOf[i] = found->second;
    }
  }
  std::vector<int> byName(names.size());
  for (std::size_t i = 0; i < names.size(); ++i) byName[i] = static_cast<int>(i);
  StableMergeSort(byName, [&](int a, int b) {
    return CompareTexts(names[static_cast<std::size_t>(a)], names[static_cast<std::size_t>(b)]);
  });
  std::vector<int> nameRank(names.size());
  for (std::size_t i = 0; i < byName.size(); ++i) {
    const std::size_t name = static_cast<std::size_t>(byName[i]);
    const std::size_t before = i > 0 ? static_cast<std::size_t>(byName[i - 1]) : 0;
    const bool same = i > 0 && CompareTexts(names[name], names[before]) == 0;
    nameRank[name] = i == 0 ? 0 : nameRank[before] + (same ? 0 : 1);
  }
  std::vector<int> rank(states.size());
  for (std::size_t i = 0; i < states.size(); ++i) rank[i] = nameRank[static_cast<std::size_t>(nameOf[i])];
  for (TPersonState& state : states) state.mark = SIZE_MAX;
  std::vector<std::pair<int, TIndividual*>> keyed;
  for (std::size_t e = 0; e < entries.size(); ++e) {
    keyed.clear();
    for (int number : listed[e]) {
      TPersonState& state = states[static_cast<std::size_t>(number)];
      if (state.mark == e) continue;  // listed here already, by an earlier event
      state.mark = e;
      keyed.emplace_back(rank[static_cast<std::size_t>(number)], state.person);
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    entries[e].persons.reserve(keyed.size());
    for (const auto& [order, person] : keyed) entries[e].persons.push_back(person);
  }
  StableMergeSort(entries, [](const TPlaceEntry& a, const TPlaceEntry& b) { return CompareTexts(a.text, b.text); });
  return entries;
}

std::vector<TIndividual*> PlaceUsers(TFamTree* tree, AnsiView text) {
  std::vector<TIndividual*> persons;
  if (!tree || text.empty()) return persons;
  // Each person's visited flag tells the families' pass whether it is listed already.
  for (TIndividual* person : tree->individuals) {
    person->islandMark = false;
    for (const TEvent* event : person->events)
      if (event->place == text) {
        person->islandMark = true;
        persons.push_back(person);
        break;
      }
  }
  auto add = [&](TIndividual* person) {
    if (!person || person->islandMark) return;
    person->islandMark = true;
    persons.push_back(person);
  };
  for (TFamily* family : tree->families)
    for (const TEvent* event : family->events)
      if (event->place == text) {
        add(family->husband);
        add(family->wife);
        break;
      }
  SortPersonsByListName(persons);
  return persons;
}

void SuggestPlaceNames(TFamTree* tree, std::vector<AnsiString>& items, AnsiView typedText) {
  if (!tree || typedText.size() <= 2) return;
  AnsiString prefix = UpperCaseText(typedText);
  std::set<AnsiString> found;
  auto take = [&](const AnsiString& text) {
    if (!text.empty() && SameStart(text, prefix)) found.insert(text);
  };
  for (TIndividual* person : tree->individuals) {
    if (found.size() >= 21) break;
    for (const TEvent* event : person->events) take(event->place);
  }
  for (TFamily* family : tree->families) {
    if (found.size() >= 21) break;
    for (const TEvent* event : family->events) take(event->place);
  }
  for (const TLocation* place : tree->places) {
    if (found.size() > 20) break;
    take(place->name);
  }
  if (found.empty() || found.size() >= 20) return;
  std::vector<AnsiString> sorted(found.begin(), found.end());
  StableMergeSort(sorted, [](const AnsiString& a, const AnsiString& b) { return CompareTexts(a, b); });
  items.insert(items.end(), sorted.begin(), sorted.end());
}

int SetPlaceOfEvents(const std::vector<TEvent*>& events, AnsiView place) {
  int changed = 0;
  for (TEvent* event : events)
    if (event && event->place != place) {
      event->place = AnsiString(place);
      ++changed;
    }
  if (changed > 0) MarkTreeModified();
  return changed;
}

int ClearPlaceOfPerson(TIndividual* person, AnsiView place) {
  if (!person || place.empty()) return 0;
  int changed = 0;
  auto clear = [&](TEvents& events) {
    for (TEvent* event : events)
      if (event->place == place) {
        event->place.clear();
        ++changed;
      }
  };
  clear(person->events);
  for (TFamily* family : person->Families()) clear(family->events);
  if (changed > 0) MarkTreeModified();
  return changed;
}
