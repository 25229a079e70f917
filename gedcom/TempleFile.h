#pragma once
// The list of LDS temples (GEDCOM temple code and name) that the event editor offers for LDS
// ordinances. It is read from "TempleCodesLDS.ini" (section "LDS Temple Codes", lines
// CODE=Name): from the user's data folder when the file is there, else from beside the
// program; without any temple there, the built-in table of 128 temples is used. It is written
// to the user's data folder (beside the program in the portable mode).
#include "model/AnsiString.h"

#include <filesystem>
#include <span>
#include <vector>

struct TLDSTemple {
  AnsiString code;  // "SLAKE"
  AnsiString name;  // "Salt Lake, Utah"

  bool operator==(const TLDSTemple&) const = default;
};

using TLDSTempleList = std::vector<TLDSTemple>;

inline constexpr char TempleFileName[] = "TempleCodesLDS.ini";
inline constexpr char TempleSection[] = "LDS Temple Codes";

// The built-in table, in its order (ABA first, WINTE last).
std::span<const TLDSTemple> BuiltInLDSTemples();

// The file the list is read from: the user's when it exists, else the one beside the program.
std::filesystem::path TempleFileReadPath();
// The file the list is written to.
std::filesystem::path TempleFileWritePath();

// The global list; nullptr before LoadLDSTemples and after FreeLDSTemples.
TLDSTempleList* LDSTemples();

// Fills the global list (making it when there is none) from the file, or from the built-in
// table when the file holds no temple (a file that cannot be read counts as none, with a log
// line).
void LoadLDSTemples();
// Writes the global list into the file. An existing file is updated through the ini codec:
// the section gets the list's temples in list order and everything else of the file stays.
// When the user's file does not exist yet but the list came from the file beside the program,
// the save starts from that file. Otherwise the file is written anew with a comment header.
// EInOutError when the file cannot be written.
void SaveLDSTemples();
// Stores one temple in the file: deletes the key of `oldCode` when it is given and differs
// from `newCode`, then writes newCode=name. False (nothing written) for a code that an ini file
// cannot hold as a key (empty, with "=", a line break, or beginning with "[" or ";").
bool WriteLDSTempleCode(AnsiView oldCode, AnsiView newCode, AnsiView name);
// Deletes one temple's key from the file.
void DeleteLDSTempleCode(AnsiView code);
// Frees the list.
void FreeLDSTemples();

bool IsValidTempleCode(AnsiView code);
