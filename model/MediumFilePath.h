#pragma once
// Where a medium's file lies: the one rule by which the program finds the file that a stored
// medium names (thumbnails, the viewer, the portrait, the media check, the portable copy).
#include "model/AnsiString.h"

#include <filesystem>

class TKorpMedium;

// The file that `storedName` names on this system: "\" reads as a folder separator, a relative
// name lies in the folder of `familyFile`; a name with a drive letter ("D:\photos\Anna.JPG"), a
// network name ("\\server\share\a.jpg") and a relative name while no family file has a name
// name no file here and give an empty path, so that such a medium counts as missing. The
// stored name is never changed.
std::filesystem::path StoredFilePath(AnsiView storedName, const std::filesystem::path& familyFile);

// StoredFilePath of the medium's file name; empty for a web address (format "URL").
std::filesystem::path MediumFilePath(const TKorpMedium& medium, const std::filesystem::path& familyFile);
