/*
 * Turns a medium's stored name into a path on this system, or an empty path when it names no file
 * here.
 */
#include "model/MediumFilePath.h"

#include "model/FileIO.h"
#include "model/GEDCOMclasses.h"

#include <algorithm>

namespace {

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

std::filesystem::path StoredFilePath(AnsiView storedName, const std::filesystem::path& familyFile) {
  if (storedName.empty()) return {};
  // Tested by hand because a POSIX path would take "D:\photos" for a relative name.
  if (storedName.size() >= 2 && IsAsciiLetter(storedName[0]) && storedName[1] == ':') return {};
  AnsiString slashes(storedName);
  // Done before the test for "//", so that both spellings of a network name are caught.
  std::replace(slashes.begin(), slashes.end(), '\\', '/');
  if (slashes.starts_with("//")) return {};
  std::filesystem::path file = AnsiToPath(slashes);
  if (file.is_absolute()) return file;
  if (familyFile.empty()) return {};
  return familyFile.parent_path() / file;
}

std::filesystem::path MediumFilePath(const TKorpMedium& medium, const std::filesystem::path& familyFile) {
  if (medium.format == "URL") return {};
  return StoredFilePath(medium.fileName, familyFile);
}
