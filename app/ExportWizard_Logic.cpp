// The export wizard below its window.
#include "app/ExportWizard_Logic.h"

#include "model/GEDCOMclasses_Event.h"
#include "model/GEDCOMclasses_Individual.h"
#include "model/Platform.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

// Turns the wizard's choices into export marks and writer options, and works out the rows and
// heights its pages show. MarkForExportChoices changes the marks in the tree itself, so it has to
// run before the tree is written with the options from ExportWriteOptions. The other functions
// leave their input as it is and return new lists or numbers.
void MarkForExportChoices(TFamTree& tree, const TExportChoices& choices) {
  if (choices.living == LivingNotExported)
    for (TIndividual* individual : tree.individuals)
      if (individual->exportMark && individual->IsLiving()) individual->exportMark = false;
  // The unmarking above comes first because the marks spread from the persons who are still marked
  // here.
  MarkForExport(tree, choices.living == LivingNoProtection, choices.sources, choices.notes, choices.mediaMode,
                choices.confidential);
}

TGedcomWriteOptions ExportWriteOptions(const TExportChoices& choices, bool portableCopy) {
  TGedcomWriteOptions options;
  options.allRecords = false;
  // Choice 1 sets both this and givenNamesOfLiving, choice 2 sets only this; choices 0 and 3 set
  // neither.
  options.hideLiving = choices.living == LivingReducedToName || choices.living == LivingReducedToSurname;
  options.givenNamesOfLiving = choices.living == LivingReducedToName;
  options.furtherNames = true;
  options.alternativeMediaPath = portableCopy && choices.copyAllMedia;
  options.relock = false;
  return options;
}

std::vector<AnsiString> EmailListEntries(const TFamTree& tree) {
  const int residence = EventTagIndex("RESI");
  std::vector<AnsiString> entries;
  for (TIndividual* individual : tree.individuals) {
    // Only the one event FindByType returns is looked at, so a person gives at most one entry.
    const TEvent* event = individual->events.FindByType(residence);
    if (!event || !event->Address() || event->Address()->email.empty()) continue;
    entries.push_back(individual->GetFullName() + " (" + event->Address()->email + ")");
  }
  std::sort(entries.begin(), entries.end(),
            [](const AnsiString& a, const AnsiString& b) { return CurrentLocale().CompareText(a, b, true) < 0; });
  return entries;
}

std::vector<TDriveRow> DriveRows(const std::vector<TVolume>& volumes) {
  std::vector<TDriveRow> rows;
  for (const TVolume& volume : volumes) {
    std::string name = volume.label;
    // Without a label the last folder of the mount point serves: "/media/STICK" gives "STICK". "/"
    // has no last part, so the next line shows it whole.
    if (name.empty()) name = std::filesystem::path(volume.mountPoint).filename().string();
    if (name.empty()) name = volume.mountPoint;
    if (volume.kind == TVolumeKind::Removable) {
      rows.push_back({name, volume.mountPoint, 0});
    } else if (volume.kind == TVolumeKind::Fixed) {
      // Checked before the bus, so a fixed drive with an error gets its row whatever it is
      // connected to.
      if (!volume.error.empty()) {
        rows.push_back({"hdd: " + volume.error, volume.mountPoint, 1});
        continue;
      }
      // Any other bus gives nullptr, which keeps built-in disks off the list.
      const char* bus = volume.bus == TVolumeBus::Usb        ? " (USB) "
                        : volume.bus == TVolumeBus::Ieee1394 ? " (1394) "
                        : volume.bus == TVolumeBus::Mmc      ? " (MMC) "
                                                             : nullptr;
      if (bus) rows.push_back({name + bus, volume.mountPoint, 1});
    }
  }
  return rows;
}

std::vector<int> MorphHeights(int start, int target) {
  // From 0 to 300 n is 15; from 0 to 100 the 5 is raised to 8. The minimum also keeps the division
  // below away from zero when start equals target.
  const int n = std::max(static_cast<int>(std::lround(std::abs(target - start) / 20.0)), 8);
  std::vector<int> heights;
  // k = 0 gives exactly start and k = n exactly target. From 0 to 100 with n = 8, k = 1 gives
  // 12.5, rounded to 13.
  for (int k = 0; k <= n; ++k)
    heights.push_back(static_cast<int>(std::lround((static_cast<double>(start) * (n - k) + static_cast<double>(target) * k) / n)));
  return heights;
}

// At 96 pixels per inch this gives 157 for a tall group and 80 for the others.
int OpenOptionGroupHeight(bool tallGroup, double pixelsPerInch) {
  return static_cast<int>(std::lround(pixelsPerInch * (tallGroup ? 1.6354166 : 0.8333333)));
}

// At 96 pixels per inch the height never falls below 39: a radio bottom of 30 gives 39, one of 100
// gives 101.
int OptionGroupOuterHeight(int radioBottom, double pixelsPerInch) {
  return std::max(radioBottom + 1, static_cast<int>(std::lround(pixelsPerInch * 39.0 / 96.0)));
}
