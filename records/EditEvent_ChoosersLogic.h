#pragma once
// The event choosers below the window: the link chooser's rows and targets, the code lists
// of new events, of the event-type dialog and of the event-selection dialog.
#include "model/AnsiString.h"

#include <functional>
#include <vector>

class TEvent;
class TIndividual;
class TRecord;
class TRecordWithGUID;

// A row of the link chooser: a header row (a person or a partnership, not tickable) or a row
// carrying the individual, family or event that can be ticked.
struct TChooserRow {
  AnsiString text;
  bool header = false;
  TRecord* record = nullptr;
};
// A target of a new event: the person, then each partnership with a second partner.
struct TChooserTarget {
  AnsiString text;
  TRecordWithGUID* record = nullptr;
};
struct TChooserContents {
  std::vector<TChooserRow> rows;
  std::vector<TChooserTarget> targets;
  AnsiString progress;  // index + 1, "/" and count
  bool progressVisible = false;
};
// Says whether a record may be offered; an empty filter offers every record.
using TChooserFilter = std::function<bool(const TRecord* record)>;

// The chooser's contents for one person: a header row with the full name, "Link to Person
// Directly" when the records themselves are offered, the person's events; with partnerships,
// for each family with a second partner a header row ("name & partner"), "Link to
// Partnership Directly" when offered, the family's events. Witness-link events are never
// offered. Then the filter removes the rows it rejects, and header rows followed by another
// header or ending the list go.
TChooserContents FillForIndividual(TIndividual* person, bool offerRecords, int count, int index,
                                   const TChooserFilter& filter, bool withPartnerships);

// An entry of a code list.
struct TEventCodeEntry {
  AnsiString text;
  int code = 0;
};
// The codes of a new event: 1 and 2, then for a person 3-36 (47-50 with LDS support), for a
// partnership 37-45 (51 with LDS support); sorted by text.
std::vector<TEventCodeEntry> NewEventCodes(bool forPartnership, bool ldsSupport);
// The code a new event's list starts with ("other Event").
constexpr int NewEventDefaultCode = 1;
// Appends a new event of the code to the person's or partnership's events at once.
TEvent* CreateChosenEvent(TRecordWithGUID* target, int code);

// The event-type dialog: codes 1 to 36 always, the LDS ordinances 47-50 only with LDS
// support or when one is the old code; sorted by text.
std::vector<TEventCodeEntry> EventTypeCodes(int oldCode, bool ldsSupport);
// A code's GEDCOM tag, for code 1 followed by a blank and the type text.
AnsiString EventTypeTagLabel(int code, AnsiView typeText);
// The event-selection dialog: codes 1 to 45, sorted by text.
std::vector<TEventCodeEntry> SelectEventCodes();
// The position of a code in a list; -1 when absent (and for code 0).
int EventCodeIndex(const std::vector<TEventCodeEntry>& entries, int code);
