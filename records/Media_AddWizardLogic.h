#pragma once
// The add wizard below its window: the file names of scanned pages, the address of a
// favourites shortcut file and the list of recent media folders.
#include "model/AnsiString.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <vector>

class TMultimedia;
class TRecordWithMMandNotes;

// The title as a file name: "/" and "\" become "_", leading dots go, and an empty result is
// "Scan", so that no title names a file outside the chosen folder.
AnsiString ScanTitleAsFileName(AnsiView title);

struct TScanPageName {
  AnsiString name;              // without extension: "Scan", "Scan (2)"
  std::filesystem::path path;   // folder / name + ".bmp"
};
// The file of the page `pageCount` (from 1) of a scan: for k = 0, 1, ... the name is the
// title alone for the first page of a scan that delivers a single page (count + k = 1), else
// the title and " (count + k)"; the first path that `exists` denies is taken.
TScanPageName ScanPageFileName(const std::filesystem::path& folder, AnsiView title, int pageCount, bool singlePage,
                               const std::function<bool(const std::filesystem::path&)>& exists);

// The web address of a shortcut file: a ".url" file's key "URL" of section
// "InternetShortcut"; a ".desktop" file of "Type=Link" its key "URL" of section
// "Desktop Entry" (UTF-8, converted to model text). Empty for any other file and for a file
// that cannot be read.
AnsiString ReadShortcutAddress(const std::filesystem::path& file);

// The recent folders with `folder` on top (removed from further down), empty entries left
// out, at most ten.
std::vector<AnsiString> PushRecentFolder(const std::vector<AnsiString>& folders, AnsiView folder);

// The path as a medium's file name (model text), none when it holds a character that
// Windows-1252 lacks: a "?" in the stored name would name no file after the next save.
std::optional<AnsiString> StorableFileName(const std::filesystem::path& path);

struct TAddedMedia {
  std::vector<TMultimedia*> added;
  std::vector<std::filesystem::path> refused;  // paths that cannot be stored (for the warning)
};
// Several chosen files in the current tree: each an "@ADDED@" medium of its format, titled by
// its file name without extension and linked to `record` when one is given (the tree is
// marked). Files whose paths cannot be stored are refused.
TAddedMedia AddMediaFromFileList(const std::vector<std::filesystem::path>& files, TRecordWithMMandNotes* record);

// A medium the wizard makes itself ("@TEMP@"), linked to `record` when one is given: a web
// address (format "URL", the address as its file name) or a scanned page (format "BMP").
TMultimedia* NewWebAddressMedium(AnsiView title, AnsiView address, TRecordWithMMandNotes* record);
TMultimedia* NewScannedPageMedium(AnsiView title, AnsiView fileName, TRecordWithMMandNotes* record);

// The formats the media dialog offers (MediaFileFilter): the picture formats the readers know
// and, while there is a media player, "wav".
std::set<AnsiString> MediaReadableFormats(const std::set<AnsiString>& pictureFormats, bool mediaPlayerExists);
