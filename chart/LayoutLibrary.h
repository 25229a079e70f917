#pragma once
// The layout files of the layouts folder as the layout menu, the save-layout dialog and the
// layout manager see them: listing with the sections each file holds, the names a user may
// give, saving a layout into a named file, renaming and deleting. No widgets here.
#include "chart/ChartTypes.h"
#include "model/AnsiString.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <vector>

class ILocale;
class TRenderSettings;

// A layout file larger than this is not read: layouts are a few hundred kilobytes at most.
constexpr std::uintmax_t MaxLayoutFileBytes = 16u << 20;

// One layout file of the folder.
struct TLayoutFileInfo {
  AnsiString name;             // the file name without its extension, as on disk
  std::filesystem::path path;  // the file as it is on disk ("Old.LAYOUT" stays so)
  bool hasTrees = false;       // the "Trees" family section
  bool hasLists = false;       // the "Lists" family section
  // Index 1..28: the file holds the chart type's section. Index 0 is unused.
  std::array<bool, ChartTypeCount + 1> chartTypes{};

  // True for "Trees" or "Lists" (without regard to case) when the file has that section.
  bool HasFamily(AnsiView family) const;
  bool HasChartType(int chartType) const;
};

// Every regular file of the folder whose extension, upper-cased, is ".LAYOUT" and which reads
// as an ini file (not larger than MaxLayoutFileBytes, no zero byte outside a UTF-16 file),
// sorted by name with the locale's compare without regard to case. A folder that does not
// exist or cannot be read gives none.
std::vector<TLayoutFileInfo> ListLayoutFiles(const std::filesystem::path& folder);
std::vector<TLayoutFileInfo> ListLayoutFiles(const std::filesystem::path& folder, const ILocale& locale);
// The files that hold the family section ("Trees" or "Lists"), in their order.
std::vector<TLayoutFileInfo> LayoutFilesOfFamily(const std::vector<TLayoutFileInfo>& files, AnsiView family);
// The listed file whose name equals the name without regard to case; null when none.
const TLayoutFileInfo* FindListedLayoutFile(const std::vector<TLayoutFileInfo>& files, AnsiView name);

// The built-in layouts the layout menu offers, in its order: "Glow", "Pinned" and "Tahiti"
// only for a poster (a chart spanning sheets).
std::vector<AnsiString> MenuBuiltInLayoutNames(bool poster);

// Every "&" and every "..." removed.
AnsiString StripMenuAccelerators(AnsiView text);
// The name of a chart type in the save-layout dialog, without accelerators; types outside the
// captioned ones give their chart-type section key.
AnsiString ChartTypeCaption(int chartType);
// The caption of a family node in the save-layout dialog: "Charts" for "Trees", "Lists" for
// the rest.
AnsiString LayoutFamilyCaption(AnsiView family);

// The upper-case form of the name is that of one of the six built-in layouts: no file may be
// made under it, since the layout reader would never read it.
bool IsReservedLayoutName(AnsiView name);
// A name a new layout file may get: a file name (IsValidLayoutName), not reserved, and no
// listed file has it without regard to case.
bool IsNewLayoutNameAllowed(AnsiView name, const std::vector<TLayoutFileInfo>& files);

// The two choices of the save-layout dialog.
enum class TSaveLayoutChoice { NewFile, AddToFile };
// Whether OK is enabled: a new file needs an allowed new name; adding needs one of the
// listed files chosen (reserved names included: such a file may be added to).
bool SaveLayoutOkEnabled(AnsiView typedName, TSaveLayoutChoice choice, AnsiView chosenFile,
                         const std::vector<TLayoutFileInfo>& files);
// The name the layout is saved under for the choice.
AnsiString SaveLayoutTargetName(AnsiView typedName, TSaveLayoutChoice choice, AnsiView chosenFile);

// Whether a rename of the file to the answer does anything: the answer differs from the old
// name, is a file name, is not reserved, and no other file of the folder has it without
// regard to case (a change of case alone is allowed).
bool RenameLayoutAllowed(const TLayoutFileInfo& file, AnsiView newName, const std::vector<TLayoutFileInfo>& files);

// Writes the layout for the chart type (1..28) into the layout file of the name in the
// folder: an existing file (found without regard to case) is read and keeps every section but
// the chart type's, which is written anew, and its family section, which is updated; a copy of
// the old file is kept as "<file>.backup"; the new file goes into place atomically. A folder
// that does not exist is made. Returns the file written. Throws EInOutError naming the file
// and the reason when the name is no file name, the existing file cannot be read (nothing is
// written then) or the writing fails (the old file stays as it was).
std::filesystem::path SaveLayoutFile(const TRenderSettings& layout, int chartType, const std::filesystem::path& folder,
                                     AnsiView name);

// Renames a listed file to "<new name>.layout" in its folder when RenameLayoutAllowed, checked
// against the folder as it is now. True when renamed; otherwise nothing changes.
bool RenameLayoutFile(const TLayoutFileInfo& file, AnsiView newName);
// Deletes a listed file. A file that is gone is no failure; false when it could not be deleted.
bool DeleteLayoutFile(const TLayoutFileInfo& file);

// The rows of the layout manager: the files of the chart's family, and the unsaved working
// layout as "<name>*" when the layout is modified.
struct TLayoutManagerRows {
  std::vector<AnsiString> rows;
  int selected = -1;     // the working row, else the current layout's row, else 0; -1 when empty
  int workingRow = -1;   // the row of the unsaved working layout; -1 when none
};
TLayoutManagerRows LayoutManagerRows(const std::vector<TLayoutFileInfo>& familyFiles, AnsiView currentName,
                                     bool modified);
// Delete and Rename act on a selected row that is not the unsaved working layout.
bool LayoutManagerRowEditable(const TLayoutManagerRows& rows, int row);
