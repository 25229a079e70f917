/*
 * Works out, from the file on disk and the program's lock, what a save would replace and which
 * name is free beside it. CheckSaveTarget compares file identities first and asks IsLockedName
 * only when neither identity nor another lock has settled the matter.
 */
#include "gedcom/FamilyFileSafety.h"

#include "gedcom/GEDCOMwrite.h"

#include <string>
#include <system_error>

#include <sys/stat.h>

bool IsLockedName(const std::filesystem::path& file) {
  if (!IsGEDCOMFileLocked()) return false;
  std::error_code error;
  const std::filesystem::path held = std::filesystem::weakly_canonical(FollowSymbolicLinks(LockedGEDCOMFileName()), error);
  if (error) return false;
  const std::filesystem::path wanted = std::filesystem::weakly_canonical(FollowSymbolicLinks(file), error);
  return !error && held == wanted;
}

TSaveTarget CheckSaveTarget(const std::filesystem::path& file) {
  const std::optional<TGedcomFileIdentity> onDisk = FileIdentity(file);
  if (!onDisk) return TSaveTarget::Free;
  const std::optional<TGedcomFileIdentity> held = LockedGEDCOMFileIdentity();
  // The same file with an unequal identity has been written since, so it counts as Changed.
  if (held && held->SameFile(*onDisk)) return *held == *onDisk ? TSaveTarget::Held : TSaveTarget::Changed;
  if (IsGEDCOMFileLockedElsewhere(file)) return TSaveTarget::HeldElsewhere;
  return IsLockedName(file) ? TSaveTarget::Changed : TSaveTarget::Free;
}

std::filesystem::path FreeNameBeside(const std::filesystem::path& file) {
  const std::filesystem::path folder = file.parent_path();
  const std::string stem = file.stem().string();
  const std::string extension = file.extension().string();
  for (int number = 2;; ++number) {
    std::filesystem::path candidate = folder / (stem + " (" + std::to_string(number) + ")" + extension);
    std::error_code error;
    // The link itself is tested, so a dangling link also takes its name. At 10000 the search ends
    // and that name is returned untested.
    if (!std::filesystem::exists(std::filesystem::symlink_status(candidate, error)) || number >= 10000) return candidate;
  }
}

bool LogSaysFileIsCut(const TImportLog& log) { return log.Has(LogNoTrailer) || log.Has(LogLinksToMissingRecords); }

bool IsSpecialFile(const std::filesystem::path& path) {
  struct stat info {};
  // Links are followed, so a link to a folder is special; a path that cannot be examined is not.
  return ::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode);
}
