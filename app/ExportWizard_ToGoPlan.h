#pragma once
// The portable copy below its window: which files go where, in the order the progress list
// shows them, and the lines of the copy's settings file.
#include "model/AnsiString.h"
#include "model/IniFile.h"

#include <filesystem>
#include <vector>

// The folder of the copy below the volume's mount point.
inline constexpr const char* ToGoSubfolder = "ZelmToGo";

// "<base name> To Go.ged"; an unnamed tree's file is "To Go.ged".
AnsiString ToGoFamilyFileName(AnsiView baseName);

struct TToGoCopy {
  std::filesystem::path source;
  std::filesystem::path target;
};

// What the copy takes besides the family file.
struct TToGoSources {
  std::filesystem::path program;  // the running program (or its AppImage)
  std::vector<std::filesystem::path> plugins;  // the loaded plug-ins
  std::vector<std::filesystem::path> programLibraries;  // those the program loads on first use
  std::filesystem::path programFolder;
  std::filesystem::path userDataFolder;  // downloads; its file wins over the program folder's of one name
  std::vector<std::filesystem::path> media;  // the files of the marked media, in list order (copy-all-media only)
};

struct TToGoPlan {
  std::vector<TToGoCopy> copies;  // the program, the plug-ins, the program's libraries, "*.lng", "zelm-*.pdf", the media
  // The export file name of each entry of `media` (the same file shares one name; another file
  // of a name already taken gets " (2)", " (3)", ... before its extension).
  std::vector<AnsiString> mediaNames;
};
TToGoPlan MakeToGoPlan(const TToGoSources& sources, const std::filesystem::path& targetFolder);

// The copy's settings file: [Zelm] with LastGedcomFile, Language, LayoutDir and PersonalDir,
// the folders as "*:\ZelmToGo\" (the volume's mount point where the copy runs), and LanguageFile
// with the language file's name alone when the language comes from one.
TIniFile ToGoSettings(AnsiView familyFileName, AnsiView languageWord, const std::filesystem::path& languageFile);
