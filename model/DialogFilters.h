#pragma once
// The filters of the program's open and save dialogs. Each filter is a description and a list
// of masks ("*.ged"); a dialog shows them in Qt's form "description (*.a *.b)", joined by ";;",
// and the shell takes the chosen filter back as its 1-based position in the list.
#include "model/AnsiString.h"

#include <cstddef>
#include <set>
#include <vector>

struct TFileFilter {
  AnsiString description;         // a language text, without the masks in parentheses
  std::vector<AnsiString> masks;  // "*.ged", "*.ged.backup", "*.*"

  bool operator==(const TFileFilter&) const = default;
};
using TFileFilters = std::vector<TFileFilter>;

// Reads filters in the plug-ins' form: descriptions and mask lists alternating, joined by "|",
// the masks of a list separated by ";" ("GEDCOM (*.ged)|*.ged;*.gedx|All files|*.*"). Blanks
// around masks are dropped, as are empty masks and a description without any mask.
TFileFilters ParseBarFilter(AnsiView text);

// The description as a Qt filter shows it: a trailing part in parentheses that names masks
// ("family tree files (*.ged)") is replaced by the filter's own masks, so the text the user
// reads always says what the filter matches. Qt takes the masks from these parentheses.
AnsiString QtFilterEntry(const TFileFilter& filter);
// Every entry joined by ";;".
AnsiString QtFilterString(const TFileFilters& filters);
// The 1-based position of the filter whose entry (QtFilterEntry) is `selected`, or 0.
int FilterIndexOf(const TFileFilters& filters, AnsiView selected);

// True when the file name (without folder) matches one of the masks, ignoring case: "*" is
// any run of characters, "?" any one character.
bool FilterMatches(const TFileFilter& filter, AnsiView fileName);
bool MaskMatches(AnsiView mask, AnsiView fileName);

// Text 8610 with "*.ged", then text 8600 with "*.*".
TFileFilters GedcomOrAllFilter();
// Text 8610 with "*.ged".
TFileFilters GedcomFilter();
// The open dialog's filters: text 8620 with "*.ged" and the masks of every import plug-in;
// text 8610 with "*.ged"; text 8611 with "*.ged.backup"; one filter per import plug-in; text
// 8600 with "*.*". `importFilters` are the plug-ins' filter texts ("description|*.a;*.b"); a
// text without "|" is its own mask and description. The entries 1 to 3 are always the
// program's own GEDCOM filters.
TFileFilters OpenFileFilter(const std::vector<AnsiString>& importFilters);
// The save filters of a chart window: PDF; for text outputs RTF and TXT, else metafiles, Targa,
// bitmaps, JPEG and GIF.
TFileFilters ChartExportFilter(bool textOutput);

// The media dialog's filters: text 8620 with every readable type, the single types, text 8600.
// `readableFormats` are the lower-case format names that the picture and sound readers of this
// build handle ("bmp", "jpeg", "png", "tiff", "pict", "wmf", "emf", "wav", ...); a type whose
// format is not among them is left out, so the dialog offers only files that can be opened.
TFileFilters MediaFileFilter(const std::set<AnsiString>& readableFormats);
