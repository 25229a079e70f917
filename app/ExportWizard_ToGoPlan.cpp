// The portable copy below its window.
#include "app/ExportWizard_ToGoPlan.h"

#include "model/FileIO.h"
#include "model/TextRoutines.h"

#include <algorithm>
#include <map>
#include <set>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Works out what a portable copy consists of without copying anything. MakeToGoPlan lists the
// source and target of each file and gives every medium a name that is free in the target folder,
// reading only the two companion folders from disk. The order in which it adds files matters,
// because the first one to claim a target keeps it and the media have to avoid the names already
// taken. ToGoFamilyFileName and ToGoSettings supply the name of the family file and the settings
// that refer to it.
bool EndsWithNoCase(const std::string& text, std::string_view end) {
  return text.size() >= end.size() && LowerCaseText(AnsiView(text).substr(text.size() - end.size())) == end;
}

// The "*.lng" and "zelm-*.pdf" files of a folder by name, "*.lng" first.
std::vector<fs::path> Companions(const fs::path& folder, bool languages) {
  std::vector<fs::path> found;
  std::error_code error;
  if (folder.empty()) return found;
  // A folder that cannot be opened or read further ends the loop quietly, and the files found so
  // far are returned.
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    // A separate error variable, so that an entry that cannot be examined is skipped without
    // ending the loop over the folder.
    std::error_code typeError;
    if (!it->is_regular_file(typeError)) continue;
    const std::string name = it->path().filename().string();
    // Language files match in any case, such as "FR.LNG", while the PDF names must match exactly.
    const bool wanted = languages ? EndsWithNoCase(name, ".lng") : (name.starts_with("zelm-") && name.ends_with(".pdf"));
    if (wanted) found.push_back(it->path());
  }
  std::sort(found.begin(), found.end());
  return found;
}

}  // namespace

// A base name of "Family" gives "Family To Go.ged".
AnsiString ToGoFamilyFileName(AnsiView baseName) {
  return baseName.empty() ? AnsiString("To Go.ged") : AnsiString(baseName) + " To Go.ged";
}

TToGoPlan MakeToGoPlan(const TToGoSources& sources, const fs::path& targetFolder) {
  TToGoPlan plan;
  std::set<fs::path> targets;
  auto add = [&](const fs::path& source, const fs::path& name) {
    const fs::path target = targetFolder / name;
    // A second file with the same target is dropped, so the program goes before plugins, plugins
    // before libraries, and those before the language and PDF files.
    if (targets.insert(target).second) plan.copies.push_back({source, target});
  };
  if (!sources.program.empty()) add(sources.program, sources.program.filename());
  for (const fs::path& plugin : sources.plugins) add(plugin, plugin.filename());
  // Beside the copied program, where it looks for them.
  for (const fs::path& library : sources.programLibraries) add(library, library.filename());
  for (bool languages : {true, false}) {
    // The user's copy of a name wins over the program folder's.
    std::map<fs::path, fs::path> byName;
    for (const fs::path& file : Companions(sources.programFolder, languages)) byName[file.filename()] = file;
    for (const fs::path& file : Companions(sources.userDataFolder, languages)) byName[file.filename()] = file;
    for (const auto& [name, file] : byName) add(file, name);
  }
  std::map<fs::path, AnsiString> nameOfFile;
  std::set<std::string> usedNames;
  // Names are compared in lower case, because a removable drive's file system may not tell "A.jpg"
  // from "a.jpg".
  for (const auto& copy : plan.copies) usedNames.insert(LowerCaseText(PathToAnsi(copy.target.filename())));
  // CopyToGo saves the settings after the copies, so a medium of that name would be overwritten.
  usedNames.insert(LowerCaseText("Zelm.MobileSettings"));
  for (const fs::path& medium : sources.media) {
    const fs::path key = medium.lexically_normal();
    // Several media records can point to one file; they share its name and it is copied once.
    if (auto known = nameOfFile.find(key); known != nameOfFile.end()) {
      plan.mediaNames.push_back(known->second);
      continue;
    }
    const AnsiString stem = PathToAnsi(medium.stem());
    const AnsiString extension = PathToAnsi(medium.extension());
    AnsiString name = stem + extension;
    // With "photo.jpg" taken, "Photo.JPG" becomes "Photo (2).JPG", and another "photo.jpg" from a
    // different folder becomes "photo (3).jpg".
    for (int n = 2; usedNames.count(LowerCaseText(name)); ++n) name = stem + " (" + std::to_string(n) + ")" + extension;
    usedNames.insert(LowerCaseText(name));
    nameOfFile.emplace(key, name);
    // Each entry of sources.media adds exactly one name, repeated files included, because CopyToGo
    // matches the names to its media by index.
    plan.mediaNames.push_back(name);
    plan.copies.push_back({medium, targetFolder / AnsiToPath(name)});
  }
  return plan;
}

TIniFile ToGoSettings(AnsiView familyFileName, AnsiView languageWord, const fs::path& languageFile) {
  const AnsiString folder = AnsiString("*:\\") + ToGoSubfolder + "\\";
  TIniFile ini;
  ini.WriteString("Zelm", "LastGedcomFile", folder + AnsiString(familyFileName));
  ini.WriteString("Zelm", "Language", languageWord);
  ini.WriteString("Zelm", "LayoutDir", folder);
  ini.WriteString("Zelm", "PersonalDir", folder);
  // Only the bare file name is stored, without its folder on this computer; any other language
  // word leaves the entry out.
  if (languageWord == "<extern>" && !languageFile.empty())
    ini.WriteString("Zelm", "LanguageFile", PathToAnsi(languageFile.filename()));
  return ini;
}
