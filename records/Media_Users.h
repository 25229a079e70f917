#pragma once
// The media window below the window: the media it lists, the users of a medium, unlinking a
// user, the neighbour that a delete selects, and what becomes of a medium when its viewer is
// confirmed or closed.
#include "model/AnsiString.h"
#include "records/RecordUsers.h"

#include <vector>

class TFamTree;
class TMultimedia;
class TRecord;
class TRecordWithMMandNotes;

inline constexpr const char* AddedMediumIdentifier = "@ADDED@";
inline constexpr const char* WizardMediumIdentifier = "@TEMP@";

// The media the lists show, in tree order: all but temporary media ("@TEMPORARY@") and media
// marked removed (a negative use count).
std::vector<TMultimedia*> MediaToList(TFamTree* tree);

// Sorts by title, the locale's comparison without regard to case (stable: equal titles keep
// their tree order).
void SortMediaByTitle(std::vector<TMultimedia*>& media);

// Links the medium to each record that does not link it yet; marks the tree when one was
// linked. Answers how many were.
int LinkMediumToRecords(TFamTree* tree, const std::vector<TRecordWithMMandNotes*>& records, TMultimedia* medium);
// Removes each medium from every record and frees it (the missing media of the media check);
// media no longer in the tree are passed over. Answers how many went.
int RemoveMedia(TFamTree* tree, const std::vector<TMultimedia*>& media);

// One user of a medium: its text and record (an individual, a source or a place).
using TMediumUser = TRecordUser;
// The users of the medium, each record once, sorted by text (the locale's comparison without
// regard to case): individuals linking it themselves or by an event, and the sources of their
// citations and their events' citations that link it (whether or not the event does); for a
// family linking it its partners and its citations' sources, and for each event of a family
// linking it (also when the family does) the partners and that event's citations' sources;
// places linking it ("Location: name"); sources linking it themselves.
std::vector<TMediumUser> MediumUsers(TFamTree* tree, const TMultimedia* medium);

// Removes every link of the user to the medium: for an individual also from its events and
// their citations and from each of its families, their events and those events' citations;
// for a source from the source and from every citation of that source that links it (the
// entry stands for all of them); for any other record its own link. Marks the tree when a
// link went; answers whether one did.
bool UnlinkMediumUser(TFamTree* tree, TRecord* user, TMultimedia* medium);

// The item to select after the item at `deletedIndex` of a list of `count` items was deleted,
// as an index of the list before the delete: none (-1) for the first item; else the next
// item, or the previous one for the last.
int DeleteNeighbourIndex(int deletedIndex, int count);

// What a viewer's outcome makes of its medium. Confirmed: a temporary medium becomes "@ADDED@"
// and, when the record is still one of the tree's, the medium is linked to it (the tree is
// marked when the link is new). Cancelled: a temporary medium is freed; any other is left
// alone. Answers the medium for the media-changed notice, or none when it was freed (or was
// no longer in the tree).
TMultimedia* SettleViewedMedium(TFamTree* tree, bool cancelled, TRecordWithMMandNotes* record, TMultimedia* medium);
