// The layout files of the layouts folder: listing, the naming rules, saving, renaming, deleting.
#include "chart/LayoutLibrary.h"

#include "chart/RenderSettings.h"
#include "model/FileIO.h"
#include "model/IniFile.h"
#include "model/Language.h"
#include "model/Platform.h"
#include "model/TextRoutines.h"

#include <algorithm>
#include <cerrno>
#include <exception>
#include <system_error>

namespace {

// Compared with upper-cased extensions only. New files get the lower-case ".layout", which passes
// the same test.
const AnsiString LayoutExtension = ".LAYOUT";

// Includes the extension, so it has to be compared with a whole file name and not with a bare
// layout name.
AnsiString UpperFileName(const std::filesystem::path& path) { return UpperCaseText(PathToAnsi(path.filename())); }

bool HasLayoutExtension(const std::filesystem::path& path) {
  const AnsiString upper = UpperCaseText(PathToAnsi(path.extension()));
  return upper == LayoutExtension;
}

// A file that holds zero bytes and is no UTF-16 file is binary, not an ini file.
bool LooksLikeIniText(std::string_view bytes) {
  // The byte order marks have to be tested before the search for zero bytes, because UTF-16 text
  // is full of them: "A" is 41 00 in little-endian order. An empty file counts as text.
  if (bytes.size() >= 2) {
    const auto b0 = static_cast<unsigned char>(bytes[0]);
    const auto b1 = static_cast<unsigned char>(bytes[1]);
    if ((b0 == 0xFF && b1 == 0xFE) || (b0 == 0xFE && b1 == 0xFF)) return true;
  }
  return bytes.find('\0') == std::string_view::npos;
}

// Reads a layout file, or nothing when it is too large, unreadable or binary.
std::optional<TIniFile> ReadLayoutIni(const std::filesystem::path& path) {
  // The size is asked first so that a huge file is not loaded, and tested again after reading
  // because the file may have grown in between. Any failure, including an exception while parsing,
  // gives nothing, so one bad file cannot stop a listing.
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  if (error || size > MaxLayoutFileBytes) return std::nullopt;
  try {
    const std::string bytes = ReadFileBytes(path);
    if (bytes.size() > MaxLayoutFileBytes || !LooksLikeIniText(bytes)) return std::nullopt;
    return TIniFile::FromBytes(bytes);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

TLayoutFileInfo DescribeLayoutFile(const std::filesystem::path& path, const TIniFile& ini) {
  TLayoutFileInfo info;
  info.path = path;
  info.name = PathToAnsi(path.stem());
  info.hasTrees = ini.SectionExists("Trees");
  info.hasLists = ini.SectionExists("Lists");
  // Chart types count from 1, so they index the array directly and entry 0 stays false. Only the
  // presence of a section is recorded, not whether its contents can be used.
  for (int type = 1; type <= ChartTypeCount; ++type) {
    info.chartTypes[static_cast<std::size_t>(type)] = ini.SectionExists(ChartTypeRow(type).sectionKey);
  }
  return info;
}

bool SameNameIgnoringCase(AnsiView a, AnsiView b) { return UpperCaseText(a) == UpperCaseText(b); }

[[noreturn]] void ThrowFileError(std::string_view what, const std::filesystem::path& path, const std::error_code& code) {
  throw EInOutError(DescribeFileError(what, path, code.value()), code.value());
}

// Another entry of the folder (any kind) whose name equals the file name without regard to
// case; `self` is the file being renamed, which does not count.
bool FolderHasOtherEntry(const std::filesystem::path& folder, AnsiView fileName, const std::filesystem::path& self) {
  const AnsiString wanted = UpperCaseText(fileName);
  std::error_code error;
  // The iterator is advanced by hand because a range-based for would throw on a read error. Here
  // an error ends the loop and is still set for the return below.
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    if (UpperFileName(it->path()) != wanted) continue;
    // The entry being renamed is recognised by its exact spelling, so changing "old.layout" to
    // "Old.layout" does not collide with itself.
    if (it->path().filename() == self.filename()) continue;
    return true;
  }
  // A folder that cannot be read may hold the name: refuse then.
  return static_cast<bool>(error);
}

}  // namespace

bool TLayoutFileInfo::HasFamily(AnsiView family) const {
  if (SameNameIgnoringCase(family, "Trees")) return hasTrees;
  if (SameNameIgnoringCase(family, "Lists")) return hasLists;
  return false;
}

// The range is tested before the array is indexed, so 0, negative and too large numbers give
// false.
bool TLayoutFileInfo::HasChartType(int chartType) const {
  return chartType >= 1 && chartType <= ChartTypeCount && chartTypes[static_cast<std::size_t>(chartType)];
}

std::vector<TLayoutFileInfo> ListLayoutFiles(const std::filesystem::path& folder) {
  return ListLayoutFiles(folder, CurrentLocale());
}

std::vector<TLayoutFileInfo> ListLayoutFiles(const std::filesystem::path& folder, const ILocale& locale) {
  std::vector<TLayoutFileInfo> files;
  std::error_code error;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    // A separate error code for the entry: putting its failure into `error` would end the whole
    // loop instead of skipping one entry. If the iteration itself fails midway, the files found up
    // to then are returned.
    std::error_code kindError;
    if (!it->is_regular_file(kindError) || !HasLayoutExtension(it->path())) continue;
    std::optional<TIniFile> ini = ReadLayoutIni(it->path());
    if (!ini) continue;
    files.push_back(DescribeLayoutFile(it->path(), *ini));
  }
  // Directory order is not defined, so names that compare equal are ordered by their file names;
  // the list then comes out the same each time.
  std::stable_sort(files.begin(), files.end(), [&locale](const TLayoutFileInfo& a, const TLayoutFileInfo& b) {
    const int order = locale.CompareText(a.name, b.name, true);
    if (order != 0) return order < 0;
    return a.path.filename() < b.path.filename();  // the same name in two cases: a fixed order
  });
  return files;
}

std::vector<TLayoutFileInfo> LayoutFilesOfFamily(const std::vector<TLayoutFileInfo>& files, AnsiView family) {
  std::vector<TLayoutFileInfo> kept;
  for (const TLayoutFileInfo& file : files) {
    if (file.HasFamily(family)) kept.push_back(file);
  }
  return kept;
}

// Returns a pointer into the vector, which is valid only until the vector changes or goes away.
const TLayoutFileInfo* FindListedLayoutFile(const std::vector<TLayoutFileInfo>& files, AnsiView name) {
  // The exact spelling first, so of "a" and "A" each finds its own file.
  for (const TLayoutFileInfo& file : files) {
    if (file.name == name) return &file;
  }
  for (const TLayoutFileInfo& file : files) {
    if (SameNameIgnoringCase(file.name, name)) return &file;
  }
  return nullptr;
}

// A poster gets Standard, Color, Glow, Hamburg by Night, Pinned, Tahiti; other charts get
// Standard, Color, Hamburg by Night.
std::vector<AnsiString> MenuBuiltInLayoutNames(bool poster) {
  std::vector<AnsiString> names = {"Standard", "Color"};
  if (poster) names.emplace_back("Glow");
  names.emplace_back("Hamburg by Night");
  if (poster) {
    names.emplace_back("Pinned");
    names.emplace_back("Tahiti");
  }
  return names;
}

AnsiString StripMenuAccelerators(AnsiView text) {
  AnsiString out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] == '&') {
      ++i;
    } else if (text.substr(i, 3) == "...") {
      i += 3;
    } else {
      out += text[i++];
    }
  }
  return out;
}

AnsiString ChartTypeCaption(int chartType) {
  AnsiString text;
  // The text numbers do not follow the chart types (5 uses 1415 but 6 uses 1414), so they cannot
  // be computed from the type. Types 27 and 28 take the default branch.
  switch (chartType) {
    case 1: text = LangText(1410); break;
    case 2: text = LangText(1411); break;
    case 3: text = LangText(1412); break;
    case 4: text = LangText(1413); break;
    case 5: text = LangText(1415); break;
    case 6: text = LangText(1414); break;
    case 7: text = LangText(1310); break;
    case 8: text = LangText(1311); break;
    case 9: text = LangText(1319); break;
    case 10: text = LangText(1312); break;
    case 11: text = LangText(1320); break;
    case 12: text = LangText(1313); break;
    case 13: text = LangText(1317); break;
    case 14: text = LangText(1318); break;
    case 15: text = "(Events)"; break;
    case 16: text = LangText(1314); break;
    case 17: text = LangText(1321); break;
    case 18: text = "(" + LangText(1315) + ")"; break;
    case 19: text = LangText(1316); break;
    case 20: text = "(Addresses)"; break;
    case 21: text = LangText(1333); break;
    case 22: text = LangText(1334); break;
    case 23: text = LangText(11015); break;
    case 24: text = LangText(1330); break;
    case 25: text = LangText(1331); break;
    case 26: text = LangText(1332); break;
    default: text = AnsiString(ChartTypeRow(chartType).sectionKey); break;
  }
  return StripMenuAccelerators(text);
}

AnsiString LayoutFamilyCaption(AnsiView family) {
  return StripMenuAccelerators(LangText(SameNameIgnoringCase(family, "Trees") ? 1400 : 1300));
}

bool IsReservedLayoutName(AnsiView name) {
  const AnsiString upper = UpperCaseText(name);
  return std::any_of(BuiltInLayoutNames.begin(), BuiltInLayoutNames.end(),
                     [&upper](std::string_view builtIn) { return UpperCaseText(builtIn) == upper; });
}

// The list is compared without regard to case, so with "Family" listed, "FAMILY" is refused. The
// answer is only as fresh as the list passed in.
bool IsNewLayoutNameAllowed(AnsiView name, const std::vector<TLayoutFileInfo>& files) {
  if (!IsValidLayoutName(name) || IsReservedLayoutName(name)) return false;
  return std::none_of(files.begin(), files.end(),
                      [name](const TLayoutFileInfo& file) { return SameNameIgnoringCase(file.name, name); });
}

// Only the input that belongs to the choice is looked at: a bad typed name does not block adding
// to a file, and a chosen file does not matter for a new one.
bool SaveLayoutOkEnabled(AnsiView typedName, TSaveLayoutChoice choice, AnsiView chosenFile,
                         const std::vector<TLayoutFileInfo>& files) {
  if (choice == TSaveLayoutChoice::NewFile) return IsNewLayoutNameAllowed(typedName, files);
  return !chosenFile.empty() && IsValidLayoutName(chosenFile) && FindListedLayoutFile(files, chosenFile) != nullptr;
}

AnsiString SaveLayoutTargetName(AnsiView typedName, TSaveLayoutChoice choice, AnsiView chosenFile) {
  return AnsiString(choice == TSaveLayoutChoice::AddToFile ? chosenFile : typedName);
}

bool RenameLayoutAllowed(const TLayoutFileInfo& file, AnsiView newName, const std::vector<TLayoutFileInfo>& files) {
  if (newName == AnsiView(file.name)) return false;
  if (!IsValidLayoutName(newName) || IsReservedLayoutName(newName)) return false;
  return std::none_of(files.begin(), files.end(), [&](const TLayoutFileInfo& other) {
    // The file itself is left out by its path, which is what lets "old" become "Old". The
    // identical name was already refused above.
    return other.path != file.path && SameNameIgnoringCase(other.name, newName);
  });
}

// Everything that can be refused is checked before the target is touched: the chart type and the
// name first, then the existing file's kind, size and contents. The new text is put together in
// memory, the old file is copied, and only then is the target replaced.
std::filesystem::path SaveLayoutFile(const TRenderSettings& layout, int chartType, const std::filesystem::path& folder,
                                     AnsiView name) {
  const TChartTypeRow& row = ChartTypeRow(chartType);
  if (row.family.empty()) {
    throw EInOutError("A layout is saved for a chart type; a book has none.");
  }
  if (!IsValidLayoutName(name)) {
    throw EInOutError("\"" + std::string(name) + "\" is not a layout name that can be a file name.");
  }
  std::error_code error;
  if (!std::filesystem::is_directory(folder, error)) {
    std::filesystem::create_directories(folder, error);
    if (error) ThrowFileError("Cannot make the layouts folder", folder, error);
  }

  // The file of the name: the exact spelling, else a layout file whose name matches without
  // regard to case (as the layout reader finds it), else a new file.
  const AnsiString fileName = AnsiString(name) + ".layout";
  std::filesystem::path target = folder / AnsiToPath(fileName);
  // With "Old.LAYOUT" on disk and the name "old", the search finds that file and keeps its
  // spelling. Without it, a case-sensitive file system would get a second file, "old.layout",
  // beside it.
  if (!std::filesystem::exists(target, error)) {
    const AnsiString wanted = UpperCaseText(fileName);
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
      std::error_code kindError;
      if (it->is_regular_file(kindError) && UpperFileName(it->path()) == wanted) {
        target = it->path();
        break;
      }
    }
  }

  TIniFile ini;
  // Remembered from before the write, since it decides both whether old sections are read in and
  // whether a backup is made. A new file starts from the empty ini.
  const bool exists = std::filesystem::exists(target, error);
  if (exists) {
    // A folder may bear the name too; it is refused here, before any attempt to read it as a file.
    if (!std::filesystem::is_regular_file(target, error)) {
      throw EInOutError(DescribeFileError("Cannot read the layout file", target, EISDIR), EISDIR);
    }
    const std::uintmax_t size = std::filesystem::file_size(target, error);
    if (error) ThrowFileError("Cannot read the layout file", target, error);
    if (size > MaxLayoutFileBytes) {
      throw EInOutError(DescribeFileError("The layout file is too large to be a layout", target, EFBIG), EFBIG);
    }
    const std::string bytes = ReadFileBytes(target);  // EInOutError names the file and the reason
    if (!LooksLikeIniText(bytes)) {
      throw EInOutError(DescribeFileError("The file is no layout file", target, EINVAL), EINVAL);
    }
    ini = TIniFile::FromBytes(bytes);
  }

  // This changes only the ini in memory. The sections read from the old file are still in it and
  // go back to disk with Save.
  layout.WriteLayout(ini, row.family, row.sectionKey);

  // The copy must be made before Save replaces the file, and a failed copy stops the saving.
  // "Old.LAYOUT" is copied to "Old.LAYOUT.backup", whose extension keeps it out of
  // ListLayoutFiles. An earlier backup is overwritten, so one older state is kept.
  if (exists) {
    std::filesystem::path backup = target;
    backup += ".backup";
    std::filesystem::copy_file(target, backup, std::filesystem::copy_options::overwrite_existing, error);
    if (error) ThrowFileError("Cannot keep a copy of the layout file as", backup, error);
  }
  ini.Save(target);  // a temporary file renamed into place; the old file stays on failure
  return target;
}

bool RenameLayoutFile(const TLayoutFileInfo& file, AnsiView newName) {
  const std::filesystem::path folder = file.path.parent_path();
  // The folder is listed again because the caller's list may be out of date.
  const std::vector<TLayoutFileInfo> files = ListLayoutFiles(folder);
  if (!RenameLayoutAllowed(file, newName, files)) return false;
  const AnsiString newFileName = AnsiString(newName) + ".layout";
  // Also files that are not listed (unreadable, binary or of another kind) are never replaced.
  if (FolderHasOtherEntry(folder, newFileName, file.path)) return false;
  const std::filesystem::path target = folder / AnsiToPath(newFileName);
  std::error_code error;
  std::filesystem::rename(file.path, target, error);
  return !error;
}

bool DeleteLayoutFile(const TLayoutFileInfo& file) {
  std::error_code error;
  std::filesystem::remove(file.path, error);
  // When the file is already gone, remove reports no error and merely returns false, so its return
  // value is not used and the error code decides.
  return !error || error == std::errc::no_such_file_or_directory;
}

TLayoutManagerRows LayoutManagerRows(const std::vector<TLayoutFileInfo>& familyFiles, AnsiView currentName,
                                     bool modified) {
  TLayoutManagerRows result;
  for (const TLayoutFileInfo& file : familyFiles) result.rows.push_back(file.name);
  if (modified) {
    // The working row goes after the files, so its index is the number of files: with two files it
    // is row 2. It is selected whatever the saved rows are called.
    result.workingRow = static_cast<int>(result.rows.size());
    result.rows.push_back(AnsiString(currentName) + "*");
    result.selected = result.workingRow;
    return result;
  }
  // The name is compared with its exact case. When no row has it, the first row is selected, or -1
  // if there are no rows.
  for (std::size_t i = 0; i < result.rows.size(); ++i) {
    if (result.rows[i] == currentName) {
      result.selected = static_cast<int>(i);
      return result;
    }
  }
  result.selected = result.rows.empty() ? -1 : 0;
  return result;
}

// The lower bound also covers the case without a working row: workingRow is then -1, which no
// accepted row can equal.
bool LayoutManagerRowEditable(const TLayoutManagerRows& rows, int row) {
  return row >= 0 && row < static_cast<int>(rows.rows.size()) && row != rows.workingRow;
}
