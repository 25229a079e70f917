#pragma once
// The source editor below the window: the list of every citation of a source in the tree,
// the recorded-event codes and the role entries a citation is offered, and the removal of a
// citation from the record that owns it.
#include "model/AnsiString.h"
#include "model/GEDCOMclasses_Base.h"

#include <functional>
#include <vector>

class TFamTree;
class TRecord;
class TSource;
class TSourceCit;

// One entry of the citation list: its text and the citation with the record that owns it
// (the individual for its own, its names' and its events' citations; the family for its own
// and its events'; the place).
struct TSourceCitationEntry {
  AnsiString text;
  TRecordSourceCitRef ref;
};
// Every citation of the source in the tree: a person's own (list name), its names' (list
// name, " - ", "additional Name"; main name first), its events' (list name, " - ", the
// event's name); a family's own (couple name) and its events' (couple name, " - ", event
// name); a place's own (its name); each with " (" page ")" when it has a page. Sorted by text.
std::vector<TSourceCitationEntry> SourceCitationList(TFamTree* tree, const TSource* source);

// An entry of a code list: its text and its code (0 for the blank entry).
struct TCodeEntry {
  AnsiString text;
  int code = 0;
};
// The recorded-event codes offered for a citation: the codes 1 to 45 that the source records
// (all of them when it records none), the citation's own code when it is another one, and a
// blank entry; sorted by text, the blank first.
std::vector<TCodeEntry> CitationEventCodes(const TSource* source, int citationCode);

// The role entries: a blank one (no role, code -1), "other Function" (code 0, own text) and
// the six roles with their codes (Child 1, Husband 2, Wife 3, Mother 4, Father 5, Partner 6),
// sorted by text, the blank first.
constexpr int NoRoleCode = -1;
std::vector<TCodeEntry> CitationRoleEntries();
// The entry a citation's role selects: the one of its role code, "other Function" for a role
// text with code 0; -1 (nothing) without role code and text.
int CitationRoleEntryIndex(const std::vector<TCodeEntry>& entries, int roleCode, AnsiView roleText);

// Takes the citation out of whichever of the record's lists owns it (its own, an event's, a
// name's) and frees it once, after `freeing` was told about it. Answers whether it was found.
bool RemoveCitationFrom(TRecord* record, TSourceCit* citation,
                        const std::function<void(TRecord* record)>& freeing = {});
