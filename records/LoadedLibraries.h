#pragma once
// The program's own libraries that it loads on first use (records/loadable/Loadable.h): each is
// looked for where ProgramLibraryFolders (gedcom/PluginLib.h) says, loaded once, only when no
// one else can have replaced it (the rule of the plug-ins), and kept until the process ends.
#include <QString>

// The address of `entry` in `library`; nullptr, with the reason in `error`, when the library
// is missing, may not be loaded, cannot be loaded or lacks the entry.
void* LoadedLibraryEntry(const char* library, const char* entry, QString& error);
