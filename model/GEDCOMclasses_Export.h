#pragma once
// Export marks: an export of part of the tree marks individuals, then spreads the marks to
// everything they need, honouring the privacy options; the writers write only marked records.
#include "model/GEDCOMclasses.h"

#include <cstdint>
#include <unordered_map>

// Media modes of MarkForExport.
enum TExportMediaMode : std::uint8_t {
  ExportAllMedia = 0,
  ExportUrlMediaOnly = 1,  // only media of format "URL"
  ExportNoMedia = 2,
};

// Clears the marks of all individuals and families with their events, and of all notes,
// media, sources, repositories and places.
void ClearExportMarks(TFamTree& tree);

// Spreads the marks of the marked individuals. A person is open when living details are on
// or it does not count as living; the events, notes, media and citations of open persons and
// open families are marked, restricted events and notes (confidential or privacy) only with
// `confidential`; families take their marks from their partners; with `sources` the cited
// sources and their repositories, with `notes` the notes of what is marked. Marked events
// mark the place records of their place texts, making those that do not exist yet (which
// marks the tree modified); an empty place text names no place.
void MarkForExport(TFamTree& tree, bool livingDetails, bool sources, bool notes, std::uint8_t mediaMode,
                   bool confidential);

// Marks the person and every ancestor: father and mother of each family it is a child of,
// each person once.
void MarkAncestorsForExport(TIndividual* person);

// What descendant walks remember: for each person the most levels it had left below it when
// it was walked. A person reached again with no more levels adds no marks, so it is not walked
// again; where many lines of descent meet in one person the work stays bounded.
using TDescendantMemory = std::unordered_map<const TIndividual*, int>;

// How many levels below the selected person the descendants reach.
constexpr int DescendantExportLevels = 100;

// Marks the person, then for each of its own families the partner, and each child the same way,
// down to `levels` below the person (a person at the last level is marked without going further).
// A memory shared by several calls keeps their walks bounded; without one each call has its own.
void MarkDescendantsForExport(TIndividual* person, int levels = DescendantExportLevels,
                              TDescendantMemory* memory = nullptr);

// Marks the ancestors of the person, then passes once over the tree's list of individuals in
// its order and marks the descendants of every individual that is marked when the pass reaches
// it (a partner marked during the pass has its own descendants marked when it stands later in
// the list, not when it stands earlier).
void MarkRelativesForExport(TFamTree& tree, TIndividual* person);
