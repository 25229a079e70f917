/*
 * Builds what the event choosers show and finds or creates what was chosen, without touching a
 * widget. The code lists are put together from ranges of codes and then sorted by their text in
 * the current language, so a position in a list means nothing lasting and EventCodeIndex finds a
 * code again. FillForIndividual returns rows and targets in display order, and the dialog refers
 * back to them by index. CreateChosenEvent is the one function here that adds to the tree.
 */
#include "records/EditEvent_ChoosersLogic.h"

#include "model/GEDCOMclasses.h"
#include "model/Language.h"
#include "model/MergeSort.h"
#include "model/Platform.h"

#include <string>

namespace {

constexpr int TextLinkToPerson = 5406;
constexpr int TextLinkToPartnership = 5407;

// The sort is stable, so entries whose texts compare equal stay in the order of their codes.
void SortByText(std::vector<TEventCodeEntry>& entries) {
  const ILocale& locale = CurrentLocale();
  StableMergeSort(entries, [&locale](const TEventCodeEntry& a, const TEventCodeEntry& b) {
    return locale.CompareText(a.text, b.text, true);
  });
}

// Both ends are included: 51 to 51 adds one entry.
void AddCodes(std::vector<TEventCodeEntry>& entries, int first, int last) {
  for (int code = first; code <= last; ++code) entries.push_back({EventKindName(code), code});
}

}  // namespace

TChooserContents FillForIndividual(TIndividual* person, bool offerRecords, int count, int index,
                                   const TChooserFilter& filter, bool withPartnerships) {
  TChooserContents contents;
  contents.progress = std::to_string(index + 1) + "/" + std::to_string(count);
  contents.progressVisible = count > 1;
  // The progress text is already set, so a null person still gives it, with no rows or targets.
  if (!person) return contents;
  std::vector<TChooserRow> rows;
  auto addEvents = [&rows](const TEvents& events) {
    // A witness-link event mirrors another person's event and is never written to the file:
    // a link to it would vanish at the next save.
    for (TEvent* event : events)
      if (event->kind != EventWitnessLink) rows.push_back({event->GetDisplayText(), false, event});
  };
  AnsiString name = person->GetFullName();
  // The person has to be the first target, since the dialog treats every later one as a
  // partnership.
  contents.targets.push_back({name, person});
  rows.push_back({name, true, person});
  if (offerRecords) rows.push_back({LangText(TextLinkToPerson), false, person});
  addEvents(person->events);
  if (withPartnerships) {
    for (TFamily* family : person->Families()) {
      TIndividual* partner = family->husband == person ? family->wife : family->husband;
      // A family without a second partner gets neither rows nor a target, so its events are not
      // offered.
      if (!partner || partner == person) continue;
      AnsiString couple = name + " & " + partner->GetFullName();
      contents.targets.push_back({couple, family});
      rows.push_back({couple, true, family});
      if (offerRecords) rows.push_back({LangText(TextLinkToPartnership), false, family});
      addEvents(family->events);
    }
  }
  // Headers are spared here and judged by the next loop, once it is known which groups are empty.
  // Rows H1, a, H2, H3, b become H1, a, H3, b. The targets are not filtered.
  if (filter) std::erase_if(rows, [&filter](const TChooserRow& row) { return !row.header && !filter(row.record); });
  for (std::size_t i = 0; i < rows.size(); ++i) {
    bool last = i + 1 == rows.size();
    if (rows[i].header && (last || rows[i + 1].header)) continue;
    contents.rows.push_back(rows[i]);
  }
  return contents;
}

// With LDS support a person gets 40 codes and a partnership 12; without it 36 and 11.
std::vector<TEventCodeEntry> NewEventCodes(bool forPartnership, bool ldsSupport) {
  std::vector<TEventCodeEntry> entries;
  AddCodes(entries, 1, 2);
  if (forPartnership) {
    AddCodes(entries, 37, 45);
    if (ldsSupport) AddCodes(entries, 51, 51);
  } else {
    AddCodes(entries, 3, 36);
    if (ldsSupport) AddCodes(entries, 47, 50);
  }
  SortByText(entries);
  return entries;
}

TEvent* CreateChosenEvent(TRecordWithGUID* target, int code) {
  // Code 0 means nothing was selected.
  if (code <= 0 || code >= EventKindCount) return nullptr;
  TEvent* event = nullptr;
  if (auto* person = dynamic_cast<TIndividual*>(target))
    event = person->events.AddNew(code);
  else if (auto* family = dynamic_cast<TFamily*>(target))
    event = family->events.AddNew(code);
  if (event) MarkTreeModified();
  return event;
}

std::vector<TEventCodeEntry> EventTypeCodes(int oldCode, bool ldsSupport) {
  std::vector<TEventCodeEntry> entries;
  AddCodes(entries, 1, 36);
  // Tested code by code: with support off and old code 48, only 48 is added.
  for (int code = 47; code <= 50; ++code)
    if (ldsSupport || code == oldCode) AddCodes(entries, code, code);
  SortByText(entries);
  return entries;
}

AnsiString EventTypeTagLabel(int code, AnsiView typeText) {
  // Code 0 passes here, unlike in CreateChosenEvent; other codes outside the table give an empty
  // label.
  if (code < 0 || code >= EventKindCount) return {};
  AnsiString label = EventTags[static_cast<std::size_t>(code)].tag;
  if (code == EventOther) label += " " + AnsiString(typeText);
  return label;
}

std::vector<TEventCodeEntry> SelectEventCodes() {
  std::vector<TEventCodeEntry> entries;
  AddCodes(entries, 1, 45);
  SortByText(entries);
  return entries;
}

int EventCodeIndex(const std::vector<TEventCodeEntry>& entries, int code) {
  if (code == 0) return -1;
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (entries[i].code == code) return static_cast<int>(i);
  return -1;
}
