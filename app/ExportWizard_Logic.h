#pragma once
// The export wizard below its window: its choices as export marks and writer options, the
// e-mail list, the drive rows and the heights of the option groups' animation.
#include "gedcom/GEDCOMwrite.h"
#include "model/GEDCOMclasses.h"
#include "model/GEDCOMclasses_Export.h"
#include "model/MountedVolumes.h"

#include <cstdint>
#include <string>
#include <vector>

// The living-persons choice.
enum TLivingProtection : std::uint8_t {
  LivingNotExported = 0,
  LivingReducedToName = 1,
  LivingReducedToSurname = 2,
  LivingNoProtection = 3,
};

struct TExportChoices {
  std::uint8_t living = LivingNoProtection;
  bool confidential = false;
  bool sources = true;
  bool notes = true;
  std::uint8_t mediaMode = ExportAllMedia;
  bool copyAllMedia = false;  // only the portable copy offers it
};

// Spreads the marks of the marked persons under the choices: "not exported" first unmarks
// every living person.
void MarkForExportChoices(TFamTree& tree, const TExportChoices& choices);
// The writer's options: only marked records; living persons reduced for choices 1 and 2, with
// their given names for 1; further names of the others; media by their export name only when the
// portable copy copies them.
TGedcomWriteOptions ExportWriteOptions(const TExportChoices& choices, bool portableCopy);

// The e-mail page: the full name and " (" address ")" of every person whose residence event has
// an address with an e-mail, sorted.
std::vector<AnsiString> EmailListEntries(const TFamTree& tree);

// A row of the drive page: removable drives (but floppies) as they are named, and fixed drives
// on USB, FireWire or a memory card with " (USB) ", " (1394) " or " (MMC) "; a fixed drive that
// could not be examined as "hdd: " and the reason. Optical and other drives are not listed.
struct TDriveRow {
  std::string caption;
  std::string mountPoint;
  int image = 0;  // 0 removable, 1 fixed
};
std::vector<TDriveRow> DriveRows(const std::vector<TVolume>& volumes);

// The heights of an option group's animation from `start` to `target`: n + 1 steps for
// k = 0..n with n = max(round(|target - start| / 20), 8), each round(start (n-k)/n + target k/n).
std::vector<int> MorphHeights(int start, int target);
// The open height of a group's radio panel: the living-persons and media groups are taller.
int OpenOptionGroupHeight(bool tallGroup, double pixelsPerInch);
// The outer panel's height for a radio panel whose bottom is at `radioBottom`.
int OptionGroupOuterHeight(int radioBottom, double pixelsPerInch);
