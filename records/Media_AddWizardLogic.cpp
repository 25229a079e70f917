/*
 * Turns what the user enters or picks in the add wizard into names, paths and addresses, and makes
 * the media that carry them. Titles and paths are adjusted or tested first; the media functions at
 * the end then create a medium, fill its fields and link it to a record when one is given. No
 * state is kept between calls, and a medium made without a record is handed back unlinked.
 */
#include "records/Media_AddWizardLogic.h"

#include "model/FileIO.h"
#include "model/GEDCOMclasses.h"
#include "model/IniFile.h"
#include "model/TextRoutines.h"
#include "model/Windows1252.h"
#include "records/Media_Users.h"

#include <algorithm>
#include <string>

namespace fs = std::filesystem;

// Separators are replaced before the dots are cut, so "../x" becomes ".._x" and then "_x". A title
// of dots alone ends up empty, as an empty title does, and takes the fallback name.
AnsiString ScanTitleAsFileName(AnsiView title) {
  AnsiString name(title);
  std::replace(name.begin(), name.end(), '/', '_');
  std::replace(name.begin(), name.end(), '\\', '_');
  std::size_t first = name.find_first_not_of('.');
  name.erase(0, first == AnsiString::npos ? name.size() : first);
  if (name.empty()) name = "Scan";
  return name;
}

// Counts upwards from the page number until a path is free. For a single page with pageCount 1 and
// "Scan.bmp" already there, k = 1 gives "Scan (2)"; a feeder's first page starts as "Scan (1)".
TScanPageName ScanPageFileName(const fs::path& folder, AnsiView title, int pageCount, bool singlePage,
                               const std::function<bool(const fs::path&)>& exists) {
  const AnsiString base = ScanTitleAsFileName(title);
  TScanPageName result;
  // The bound only guards against a predicate that never denies.
  for (int k = 0; k < 1'000'000; ++k) {
    int number = pageCount + k;
    result.name = number == 1 && singlePage ? base : base + " (" + std::to_string(number) + ")";
    result.path = folder / AnsiToPath(result.name + ".bmp");
    if (!exists || !exists(result.path)) break;
  }
  return result;
}

AnsiString ReadShortcutAddress(const fs::path& file) {
  AnsiString extension = LowerCaseText(file.extension().string());
  if (extension != ".url" && extension != ".desktop") return {};
  // Only a small regular file is read: a FIFO of that name would block for ever.
  std::error_code error;
  // The type is tested before the size, so a FIFO or folder is never measured. A size that cannot
  // be read comes back as the largest value and fails the limit of 1,048,576 bytes too.
  if (!fs::is_regular_file(file, error) || fs::file_size(file, error) > (1u << 20) || error) return {};
  try {
    std::string bytes = ReadFileBytes(file);
    TIniFile shortcut = TIniFile::FromBytes(bytes);
    if (extension == ".url") return shortcut.ReadString("InternetShortcut", "URL", "");
    if (shortcut.ReadString("Desktop Entry", "Type", "") != "Link") return {};
    AnsiString address = shortcut.ReadString("Desktop Entry", "URL", "");
    // Desktop entries are UTF-8; without a byte-order mark the ini codec took the bytes as
    // they are.
    return bytes.starts_with("\xEF\xBB\xBF") ? address : Windows1252::FromUtf8(address);
  } catch (const std::exception&) {
    return {};
  }
}

// With ten folders stored, pushing a new one drops the last, while pushing the third moves it to
// the top and keeps ten. The comparison is exact, so the same folder spelt differently stays as a
// second entry.
std::vector<AnsiString> PushRecentFolder(const std::vector<AnsiString>& folders, AnsiView folder) {
  std::vector<AnsiString> result;
  if (!folder.empty()) result.emplace_back(folder);
  for (const AnsiString& entry : folders) {
    if (result.size() >= 10) break;
    if (entry.empty() || entry == folder) continue;
    result.push_back(entry);
  }
  return result;
}

std::optional<AnsiString> StorableFileName(const fs::path& path) {
  std::size_t replaced = 0;
  AnsiString name = PathToAnsi(path, &replaced);
  if (replaced || name.empty()) return std::nullopt;
  return name;
}

namespace {

void LinkTo(TRecordWithMMandNotes* record, TMultimedia* medium) {
  if (!record) return;
  record->AddMedium(medium);
  MarkTreeModified();
}

TMultimedia* NewWizardMedium(AnsiView title, AnsiView fileName, AnsiView format, TRecordWithMMandNotes* record) {
  TMultimedia* medium = NewMultimedia(WizardMediumIdentifier);
  medium->title = AnsiString(title);
  medium->fileName = AnsiString(fileName);
  medium->format = AnsiString(format);
  // Linked last, so that the record receives a medium whose fields are already filled.
  LinkTo(record, medium);
  return medium;
}

}  // namespace

TAddedMedia AddMediaFromFileList(const std::vector<fs::path>& files, TRecordWithMMandNotes* record) {
  TAddedMedia result;
  for (const fs::path& file : files) {
    std::optional<AnsiString> name = StorableFileName(file);
    if (!name) {
      result.refused.push_back(file);
      continue;
    }
    TMultimedia* medium = NewTemporaryMedium(*name);
    medium->identifier = AddedMediumIdentifier;
    // The whole path has already converted without replacements, so its stem needs no count.
    // "photo.old.jpg" gives the title "photo.old".
    medium->title = PathToAnsi(file.stem());
    LinkTo(record, medium);
    result.added.push_back(medium);
  }
  return result;
}

TMultimedia* NewWebAddressMedium(AnsiView title, AnsiView address, TRecordWithMMandNotes* record) {
  return NewWizardMedium(title, address, "URL", record);
}

TMultimedia* NewScannedPageMedium(AnsiView title, AnsiView fileName, TRecordWithMMandNotes* record) {
  return NewWizardMedium(title, fileName, "BMP", record);
}

std::set<AnsiString> MediaReadableFormats(const std::set<AnsiString>& pictureFormats, bool mediaPlayerExists) {
  std::set<AnsiString> formats = pictureFormats;
  if (mediaPlayerExists) formats.insert("wav");
  return formats;
}
