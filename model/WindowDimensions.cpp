/*
 * Turns window places into a line of settings text and back, and keeps them in a list searched by
 * form name. Load fills the list through the parser and Save writes it through the formatter, so
 * both must keep the same order of the seven numbers. Find and Obtain hand out places inside a
 * vector: adding an entry, clearing or loading can leave such a pointer or reference dangling.
 */
#include "model/WindowDimensions.h"

#include "model/Numbers.h"
#include "model/RegistryFuncs.h"

#include <string>

namespace {

AnsiView WindowDimensionsTrimBlanks(AnsiView text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

}  // namespace

std::optional<TWindowDimension> ParseWindowDimension(AnsiView formName, AnsiView text) {
  std::array<std::optional<std::int32_t>, 7> numbers;
  std::size_t count = 0;
  // Reads at most seven fields; text after a seventh comma is ignored. "10,20,800,600" ends the
  // loop with count 4, so the last three numbers stay unset.
  while (count < numbers.size()) {
    std::size_t comma = text.find(',');
    numbers[count++] = ParseInt32(WindowDimensionsTrimBlanks(text.substr(0, comma)));
    if (comma == AnsiView::npos) break;
    text.remove_prefix(comma + 1);
  }
  for (std::size_t i = 0; i < 4; ++i) {
    if (!numbers[i]) return std::nullopt;
  }
  TWindowDimension place;
  place.formName = AnsiString(formName);
  place.left = *numbers[0];
  place.top = *numbers[1];
  place.width = *numbers[2];
  place.height = *numbers[3];
  for (std::size_t i = 0; i < 3; ++i) place.paneSizes[i] = numbers[4 + i].value_or(0);
  return place;
}

AnsiString FormatWindowDimension(const TWindowDimension& place) {
  AnsiString text;
  for (std::int32_t value : {place.left, place.top, place.width, place.height, place.paneSizes[0], place.paneSizes[1],
                             place.paneSizes[2]}) {
    if (!text.empty()) text += ',';
    text += std::to_string(value);
  }
  return text;
}

TWindowDimension* TWindowDimensions::Find(AnsiView formName) {
  for (TWindowDimension& entry : entries_) {
    if (entry.formName == formName) return &entry;
  }
  return nullptr;
}

const TWindowDimension* TWindowDimensions::Find(AnsiView formName) const {
  return const_cast<TWindowDimensions*>(this)->Find(formName);
}

TWindowDimension& TWindowDimensions::Obtain(AnsiView formName) {
  if (TWindowDimension* entry = Find(formName)) return *entry;
  TWindowDimension entry;
  entry.formName = AnsiString(formName);
  entries_.push_back(std::move(entry));
  return entries_.back();
}

void TWindowDimensions::Load() {
  entries_.clear();
  for (const auto& [name, value] : ReadSettingSectionValues("Windows")) {
    // The first readable entry of a name wins. An unreadable one is not added, so a later entry of
    // the same name can still take its place.
    if (Find(name)) continue;
    if (std::optional<TWindowDimension> place = ParseWindowDimension(name, value)) entries_.push_back(std::move(*place));
  }
}

void TWindowDimensions::Save() const {
  for (const TWindowDimension& entry : entries_) WriteSettingString("Windows", entry.formName, FormatWindowDimension(entry));
}

TWindowDimensions& WindowDimensions() {
  static TWindowDimensions list;
  return list;
}
