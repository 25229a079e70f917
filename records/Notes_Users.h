#pragma once
// The notes window below the window: the search pattern and the notes it lists, the users of
// a note, and unlinking a user from it.
#include "model/AnsiString.h"
#include "records/RecordUsers.h"

#include <vector>

class TFamTree;
class TNote;
class TRecord;

// The search text trimmed and upper-cased, with "*" in front and behind unless it has them
// already; empty for an empty text ("abc", "*abc" and "  abc  " all give "*ABC*").
AnsiString NoteSearchPattern(AnsiView searchText);
// The notes the list shows, in tree order: with the search row shown and a pattern, each
// note with a line matching it; otherwise every note.
std::vector<TNote*> NotesToList(TFamTree* tree, AnsiView searchText, bool searchRowShown);
// The entry of a note in the list: its first line, of which a very long one shows its first
// NoteEntryLength characters followed by " ..." (no list row shows more).
constexpr std::size_t NoteEntryLength = 300;
AnsiString NoteListEntry(const TNote& note);
// The position to select after a refill or a delete: the same when the list still has it,
// else the last entry; -1 for an empty list (0 when nothing was selected before).
int ReselectPosition(int previousPosition, int count);

// One user of a note: its text and record (an individual, source, place, repository or task).
using TNoteUser = TRecordUser;
// The users of the note: individuals linking it themselves or by an event, the sources of
// their citations that link it; for a family linking it its partners and its citations'
// sources (its events then not examined), else for each event linking it the partners and
// that event's citations' sources; places, repositories, sources linking it themselves and
// tasks. Each record once, sorted by text.
std::vector<TNoteUser> NoteUsers(TFamTree* tree, const TNote* note);

// Removes every link of the user to the note: for an individual also from its events and
// their citations and from each of its families, their events and those events' citations
// (the individual's and the families' own citations keep theirs); for any other record only
// its own link. Marks the tree when a link went; answers whether one did.
bool UnlinkNoteUser(TFamTree* tree, TRecord* user, TNote* note);
