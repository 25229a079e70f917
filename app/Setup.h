#pragma once
// The shell's settings: one plain object with every setting the shell reads at start and
// writes at exit, their defaults, their read order and the save list, and the display values
// derived from them. No widgets: the preferences window edits this object.
//
// Booleans are numbers that read as true when not 0; the keys marked "= 1" below
// (Date.TwoDigitYearConvert, Date.OverrideSystemFormat, LDS Support, Slideshow.*) are true
// only for exactly 1. Key names are kept exactly as stored, misspellings included.
#include "model/AnsiString.h"

#include <array>
#include <filesystem>
#include <functional>
#include <vector>

// The nine confirmation options: ticked means the action is done without asking. The
// preferences' confirmation page binds its boxes to these.
struct ConfirmSettings {
  bool ConfirmIndividualDelete = false;
  bool ConfirmMultipleIndiDelete = false;
  bool ConfirmPartnerDelete = false;
  bool ConfirmParentChildDelete = false;
  bool ConfirmUnknownSexBox = false;
  bool ConfirmSourceDelete = false;
  bool ConfirmSourceCitDelete = false;
  bool ConfirmRepositoryDelete = false;
  bool ConfirmTaskDelete = false;

  bool operator==(const ConfirmSettings&) const = default;
};

// The one mapping from an option box to its settings key, in the save order.
struct TConfirmSettingKey {
  const char* key;
  bool ConfirmSettings::*box;
};
const std::array<TConfirmSettingKey, 9>& ConfirmSettingKeys();

// What the screen offers; injected so that tests can set a depth of 8 or 16 bits.
struct TScreenFacts {
  int colorDepth = 24;  // bits per pixel
  int width = 1920;     // pixels
};
// The main screen's facts (or the ones set for tests).
TScreenFacts CurrentScreenFacts();
void SetScreenFactsOverride(const TScreenFacts* facts);  // nullptr: the screen's own
// Bits per pixel of the main screen.
inline int ScreenColorDepth() { return CurrentScreenFacts().colorDepth; }

constexpr int PersonEventRowCount = 8;
constexpr int FamilyEventRowCount = 4;
constexpr int MediaFolderCount = 10;

// The slide-show mask bits.
enum TSlideshowMask : int {
  SlideshowImages = 1,
  SlideshowSound = 2,
  SlideshowOle = 4,
  SlideshowVideo = 8,
};

struct TShellSettings {
  std::filesystem::path LastGedcomFile;
  bool ForceWinColorFrame = false;
  bool ForceWinColorFont = false;
  bool ForceWinColorBackground = false;
  bool ShowIconCaptions = true;
  bool TaskAdvisor = true;
  bool TasksShowOnOpen = true;
  bool TasksCheckOnOpen = true;
  bool DontShowWelcomeForm = false;
  int TasksSortOrder = 0;  // 0 priority, 1 date, 2 repository
  bool TasksShowDone = false;
  ConfirmSettings Confirm;
  bool TwoDigitYearConvert = true;
  bool OverrideSystemFormat = false;
  AnsiString OverrideFormat;  // the date pattern in use when the override is off
  bool LargeIcons = true;     // default: more than 14 bits per pixel
  bool ShowMediaIcons = false;
  // Event kinds of the person window's rows (EventTagIndex; 0 for an empty or unknown tag).
  std::array<int, PersonEventRowCount> PersonEventRowKinds{};
  std::array<int, FamilyEventRowCount> FamilyEventRowKinds{};
  std::filesystem::path PersonalDir;
  std::filesystem::path LayoutDir;
  AnsiString PreviewLayout = "Standard";
  bool LDSSupport = false;
  int SlideshowDelay = 5;
  int SlideshowTextDelay = 3;
  int SlideshowMask = SlideshowImages | SlideshowVideo | SlideshowSound | SlideshowOle;
  // Most recent first.
  std::vector<AnsiString> MediaFolders;

  // The defaults of a first start on a screen of that colour depth.
  static TShellSettings Defaults(int colorDepth = 24);

  // Derived values.
  // Linux offers no visual-styles state to query: the program keeps its own colours.
  static bool ThemingActive() { return false; }
  bool UseWinColorFrames(const TScreenFacts& screen) const;
  bool UseWinColorFonts() const { return ForceWinColorFont; }
  bool UseWinColorBackground(const TScreenFacts& screen) const;
  bool UseLargeIcons(const TScreenFacts& screen) const;
  bool UseIconCaptions(const TScreenFacts& screen) const;
};

// The personal folder when none is stored: the desktop's documents folder when it exists, else
// the home folder.
std::filesystem::path DefaultPersonalDir();

// Reads every setting from the settings store in use, in the read order; the date settings
// are applied through SetDateFormat. `screen` gives the default of LargeIcons.
void LoadSettings(TShellSettings& settings, const TScreenFacts& screen);
// Writes the save list in its order (LastGedcomFile is written apart, before it). The window
// places come from WindowDimensions(), the language from LanguageState(). The task checks are
// not written here; `saveToolbar` stores the main toolbar in its place of the list (before the
// media folders).
void SaveSettings(const TShellSettings& settings, const std::function<void()>& saveToolbar = {});
// The first shutdown write: the family file name (empty for an unnamed tree) as a path.
void SaveLastGedcomFile(const std::filesystem::path& fileName);

// The layouts folder: the user's value, else the machine-wide one (when the machine-wide
// settings file exists), else the personal folder.
std::filesystem::path ResolveLayoutDir(const std::filesystem::path& userValue,
                                       const std::filesystem::path& personalDir);
