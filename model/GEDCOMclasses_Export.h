#pragma once
// Export marks: an export of part of the tree marks individuals, then spreads the marks to
// everything they need, honouring the privacy options; the writers write only marked records.
#include "model/GEDCOMclasses.h"

#include <cstdint>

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
