#pragma once
// The saved places of the program's windows: one list for the whole run, loaded from the
// settings' section "Windows" at start and written back at exit. Each entry is stored as
// name=left,top,width,height,size1,size2,size3 in decimal.
#include "model/AnsiString.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

struct TWindowDimension {
  AnsiString formName;
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  // The sizes of the panes of the window's first three splitters; 0 = none stored.
  std::array<std::int32_t, 3> paneSizes{};

  bool operator==(const TWindowDimension&) const = default;
};

// "10,20,800,600,0,0,0". An entry whose left, top, width or height cannot be read as a number
// is not read (nullopt); pane sizes that are missing or unreadable are 0. Blanks around the
// numbers are allowed.
std::optional<TWindowDimension> ParseWindowDimension(AnsiView formName, AnsiView text);
AnsiString FormatWindowDimension(const TWindowDimension& place);

class TWindowDimensions {
 public:
  // The first entry of that name (exact comparison), or nullptr.
  TWindowDimension* Find(AnsiView formName);
  const TWindowDimension* Find(AnsiView formName) const;
  // The entry of that name, added when there is none.
  TWindowDimension& Obtain(AnsiView formName);
  const std::vector<TWindowDimension>& Entries() const { return entries_; }
  void Clear() { entries_.clear(); }

  // Replaces the list with the entries of section "Windows" of the settings store in use (the
  // portable file, else the per-user file); unreadable entries are dropped.
  void Load();
  // Writes every entry into section "Windows".
  void Save() const;

 private:
  std::vector<TWindowDimension> entries_;
};

// The program's one list.
TWindowDimensions& WindowDimensions();
