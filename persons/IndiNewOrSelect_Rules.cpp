/*
 * Decides what the selection window offers and which of its rows become selected, without keeping
 * state between calls. Row results are row numbers or one flag per row, so they fit only the
 * candidate list they were made from, in the same order. The mark functions answer a whole
 * selection that replaces the previous one, which matters to a caller that wants to add to it.
 */
#include "persons/IndiNewOrSelect_Rules.h"

#include "model/GEDCOMclasses.h"
#include "model/Language.h"
#include "model/Platform.h"
#include "model/TextRoutines.h"

#include <algorithm>
#include <unordered_map>

TSelectionModeParts SelectionModeParts(int mode) {
  switch (mode) {
    case SelectionCreateOrSelectOne: return {true, true, false};
    case SelectionCreateOnly: return {true, false, false};
    case SelectionCreateOrSelectSeveral: return {true, true, true};
    case SelectionSelectSeveral: return {false, true, true};
    default: return {false, true, false};
  }
}

std::vector<int> SearchEventKinds(bool ldsSupport) {
  std::vector<int> kinds;
  for (int kind = 1; kind <= 36; ++kind) kinds.push_back(kind);
  if (ldsSupport) {
    for (int kind = 47; kind <= 50; ++kind) kinds.push_back(kind);
  }
  for (int kind = 37; kind <= 45; ++kind) kinds.push_back(kind);
  if (ldsSupport) kinds.push_back(51);
  return kinds;
}

std::vector<int> SortedSearchEventKinds(bool ldsSupport) {
  std::vector<int> kinds = SearchEventKinds(ldsSupport);
  const ILocale& locale = CurrentLocale();
  // The stable sort keeps kinds whose names compare equal in the order SearchEventKinds added
  // them.
  std::stable_sort(kinds.begin(), kinds.end(), [&](int a, int b) {
    return locale.CompareText(LangText(9100 + a), LangText(9100 + b), true) < 0;
  });
  return kinds;
}

TEventFields EventFieldsFor(int eventOption, int kind) {
  TEventFields fields;
  if (eventOption == SearchFindEvent) {
    fields.kind = true;
    // Words and date exclude each other: kind 30 lies in 24 to 36 and shows the words, while a
    // kind outside that range, other than EventOther and 0, shows the date.
    fields.words = kind == EventOther || (kind >= 24 && kind <= 36);
    fields.date = !fields.words && kind != 0;
  } else if (eventOption == SearchMissingEvent) {
    fields.kind = true;
  }
  return fields;
}

TPreselection PreselectionRows(const TCandidates& candidates, const std::vector<TIndividual*>& preselected,
                               bool severalRows) {
  TPreselection result;
  if (preselected.empty()) {
    if (!candidates.empty()) {
      result.rows.push_back(0);
      result.focus = 0;
    }
    return result;
  }
  // The first row of each preselected person, by one pass over the list: the preselection is
  // a few persons, the list may hold a million.
  std::unordered_map<const TIndividual*, int> rowOf;
  rowOf.reserve(preselected.size());
  // A person listed twice gets one entry, so open counts different persons and the pass below can
  // stop when it reaches 0.
  for (const TIndividual* individual : preselected) rowOf.emplace(individual, -1);
  std::size_t open = rowOf.size();
  for (std::size_t row = 0; row < candidates.size() && open > 0; ++row) {
    auto found = rowOf.find(candidates[row].individual);
    if (found != rowOf.end() && found->second < 0) {
      found->second = static_cast<int>(row);
      --open;
    }
  }
  // Walks the preselection, not the list, so its order decides: persons at rows 7 and 3 give rows
  // 7, 3 and focus 7, or only row 7 in a one-row mode.
  for (const TIndividual* individual : preselected) {
    auto found = rowOf.find(individual);
    if (found == rowOf.end() || found->second < 0) continue;
    if (std::find(result.rows.begin(), result.rows.end(), found->second) == result.rows.end())
      result.rows.push_back(found->second);
    if (result.focus < 0) result.focus = found->second;
    if (!severalRows) break;
  }
  return result;
}

int FindCandidateRow(const TCandidates& candidates, AnsiView typed, int start) {
  const int count = static_cast<int>(candidates.size());
  if (count == 0 || typed.empty()) return -1;
  const AnsiString wanted = UpperCaseText(typed);
  // The upper limit is count, not count - 1: a start past the end leaves the first loop empty and
  // the second scans the whole list.
  start = std::clamp(start, 0, count);
  auto begins = [&](int row) {
    const TIndividual* individual = candidates[static_cast<std::size_t>(row)].individual;
    if (!individual) return false;
    const AnsiString name = individual->GetListName();
    if (name.size() < wanted.size()) return false;
    return UpperCaseText(AnsiView(name).substr(0, wanted.size())) == wanted;
  };
  for (int row = start; row < count; ++row) {
    if (begins(row)) return row;
  }
  for (int row = 0; row < start; ++row) {
    if (begins(row)) return row;
  }
  return -1;
}

std::vector<bool> MarkRelativesRows(TFamTree* tree, const TCandidates& rows, const std::vector<TIndividual*>& starts,
                                    TRelativesCommand command) {
  // The walk writes into marks, which has one place per row, so the persons need their row numbers
  // before it starts.
  NumberCandidateRows(tree, rows);
  std::vector<int> marks(rows.size(), 0);
  // AllRelatives goes up with spread set; down stays reserved for Descendants.
  const bool up = command != TRelativesCommand::Descendants;
  const bool down = command == TRelativesCommand::Descendants;
  const bool spread = command == TRelativesCommand::AllRelatives || command == TRelativesCommand::AllRelativesAndAttendants;
  const bool attendants = command == TRelativesCommand::AllRelativesAndAttendants;
  // The starts share one marks list, so their results add up; without starts no row is selected.
  for (TIndividual* start : starts) MarkRelatives(start, marks, up, down, spread, attendants);
  std::vector<bool> selected(rows.size());
  for (std::size_t row = 0; row < rows.size(); ++row) selected[row] = marks[row] != 0;
  return selected;
}

std::vector<bool> LocationRows(const TCandidates& rows, AnsiView placeName) {
  std::vector<bool> selected(rows.size());
  const AnsiString wanted = UpperCaseText(placeName);
  for (std::size_t row = 0; row < rows.size(); ++row) {
    // A row without a person stays unselected, and the test keeps the null from being
    // dereferenced.
    selected[row] = rows[row].individual && CountUpperLocationUse(*rows[row].individual, wanted) >= 1;
  }
  return selected;
}
