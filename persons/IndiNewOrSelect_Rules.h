#pragma once
// The person selection window's rules below the window: which parts a mode shows, the event
// kinds of the search row and which of its fields an event condition shows, the rows of the
// preselection, type-ahead over the candidates and the rows the mark commands select. Nothing
// here touches a widget.
#include "gedcom/PersonCandidates.h"
#include "model/AnsiString.h"

#include <cstdint>
#include <vector>

class TFamTree;
class TIndividual;

// The selection modes.
enum TSelectionMode : std::uint8_t {
  SelectionCreateOrSelectOne = 0,
  SelectionCreateOnly = 1,
  SelectionSelectOne = 2,
  SelectionCreateOrSelectSeveral = 3,
  SelectionSelectSeveral = 4,
};

struct TSelectionModeParts {
  bool createPart = false;   // surname, first names, sex and Create
  bool selectPart = false;   // the search, the list and Select
  bool severalRows = false;  // several rows selectable, and the mark menu
};
// The parts of a mode; a mode past 4 shows what mode 2 shows.
TSelectionModeParts SelectionModeParts(int mode);

// The event kinds of the search row's list in the order they are added (the list sorts them
// by name): 1 to 36, with LDS support 47 to 50, then 37 to 45, then with LDS support 51.
std::vector<int> SearchEventKinds(bool ldsSupport);
// The kinds sorted by their names (text 9100 + kind) in the current locale's order.
std::vector<int> SortedSearchEventKinds(bool ldsSupport);

// Which fields of the search row an event condition shows.
struct TEventFields {
  bool kind = false;   // the event kind list
  bool words = false;  // the event words (other events and attributes)
  bool date = false;   // the date with its dialog button
};
TEventFields EventFieldsFor(int eventOption, int kind);

// The preselection: the rows to select and the row that gets the focus (-1 for none). In
// the modes with several rows every preselected person that has a row is selected, the first
// of them focused; in the one-row modes only the first preselected person that has a row.
// Without preselected persons the first row (when there is one).
struct TPreselection {
  std::vector<int> rows;
  int focus = -1;
};
TPreselection PreselectionRows(const TCandidates& candidates, const std::vector<TIndividual*>& preselected,
                               bool severalRows);

// Type-ahead: the first row from `start` on, and then from the top up to `start`, whose list
// name begins with the typed text (both upper-cased through the program's tables); -1 when
// none does.
int FindCandidateRow(const TCandidates& candidates, AnsiView typed, int start);

// The mark commands that walk relatives.
enum class TRelativesCommand { Ancestors, Descendants, AllRelatives, AllRelativesAndAttendants };
// The rows selected after the command, starting from the given persons (those of the rows
// selected before). The rows should hold every person of the tree (the list filled without a
// search); a person without a row is not walked. The persons' selection numbers are set to
// their rows.
std::vector<bool> MarkRelativesRows(TFamTree* tree, const TCandidates& rows, const std::vector<TIndividual*>& starts,
                                    TRelativesCommand command);
// "by Location": the rows whose persons use the place (own events and the events of their own
// families), compared by the literal name upper-cased.
std::vector<bool> LocationRows(const TCandidates& rows, AnsiView placeName);
