#pragma once
// The folders the program's own data files live in.
#include <filesystem>

// The user's data folder of the program: $XDG_DATA_HOME/Korp/Zelm (by default
// ~/.local/share/Korp/Zelm). It may not exist yet.
std::filesystem::path UserDataFolder();
// The folder the program runs from (the settings backend's).
std::filesystem::path ProgramFolder();
