#pragma once
// What a save or an opening must know about the family file on disk before it goes on: whether
// the file a save would replace is the one the program holds, one that another program holds,
// or one that changed behind the program's back; whether a read ended in a cut-off file.
#include "gedcom/GEDCOMfile.h"

#include <filesystem>

// What a save to a file would replace, seen from the program's lock.
enum class TSaveTarget {
  Free,           // no file, or one that no program holds and the lock knows nothing of
  Held,           // the file the lock holds, as it was read or last written
  Changed,        // the file the lock holds, written by another program since; or a file that
                  // took its place under the held name and that nobody holds
  HeldElsewhere,  // a file that another program holds
};
TSaveTarget CheckSaveTarget(const std::filesystem::path& file);

// True when `file` names the file whose name the lock was taken under (links followed).
bool IsLockedName(const std::filesystem::path& file);

// A name beside `file` that no file has: "family (2).ged", "family (3).ged", ...
std::filesystem::path FreeNameBeside(const std::filesystem::path& file);

// True when the log of a read says the file was cut off: it ended without TRLR, or links
// point to records that are missing.
bool LogSaysFileIsCut(const TImportLog& log);

// True when `path` exists and is no regular file (a device, a pipe, a socket, a folder).
bool IsSpecialFile(const std::filesystem::path& path);
