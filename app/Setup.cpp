/*
 * Moves the program's settings between the stored keys and a TShellSettings, and works out from
 * them what the windows may use on the present screen. LoadSettings takes many of its fallbacks
 * from TShellSettings::Defaults and reads key by key; SaveSettings writes the values back. The
 * date format and the task checks live in shared objects outside the struct, so loading changes
 * more than its argument and saving reads more than its argument. Most keys are spelled out in
 * both functions, and a key renamed in one must be renamed in the other.
 */
#include "app/Setup.h"

#include "model/DateFormat.h"
#include "model/GEDCOMclasses_Event.h"
#include "model/Language.h"
#include "model/RegistryFuncs.h"
#include "model/TaskChecks.h"
#include "model/WindowDimensions.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStandardPaths>

#include <string>

namespace {

// Only the pointer is kept, so the facts given to SetScreenFactsOverride must outlive their use;
// nullptr goes back to the real screen.
const TScreenFacts* screenOverride = nullptr;

// Any number but 0 counts as true: a stored 2 is true here, yet false for ReadExactlyOne.
bool ReadBool(const char* key, bool fallback) { return ReadSettingInt("", key, fallback ? 1 : 0) != 0; }
// The keys that are true only for exactly 1.
bool ReadExactlyOne(const char* key, bool fallback) { return ReadSettingInt("", key, fallback ? 1 : 0) == 1; }
void WriteBool(const char* key, bool value) { WriteSettingInt("", key, value ? 1 : 0); }

// Turns a row's index into the tag text that is stored. Zero, a negative index and one past the
// table give the placeholder, so the table is never read out of bounds.
AnsiString EventRowTag(int kind) {
  if (kind <= 0 || kind >= static_cast<int>(EventTags.size())) return "----";
  return EventTags[static_cast<std::size_t>(kind)].tag;
}

// Indexed by row, and used both by Defaults and as fallbacks in LoadSettings. If a row count
// grows, its table must grow too, or the new entries are null pointers.
constexpr const char* DefaultPersonRows[PersonEventRowCount] = {"BIRT", "CHR", "DEAT", "BURI", "", "", "", ""};
constexpr const char* DefaultFamilyRows[FamilyEventRowCount] = {"MARR", "DIV", "", ""};

// Makes the keys of numbered settings: event rows count from 1 ("indi.event1"), media folders from
// 0 ("MRUmediaFolders0").
std::string Numbered(const char* prefix, int number) { return prefix + std::to_string(number); }

}  // namespace

// Ties each stored key to its member of ConfirmSettings. Loading and saving both run over this
// table, so one new entry is enough for both. The keys are the stored names and need not match the
// members (ConfirmMultipleIndividualDelete fills ConfirmMultipleIndiDelete); altering a key loses
// the value stored under it.
const std::array<TConfirmSettingKey, 9>& ConfirmSettingKeys() {
  static const std::array<TConfirmSettingKey, 9> keys = {{
      {"ConfirmIndividualDelete", &ConfirmSettings::ConfirmIndividualDelete},
      {"ConfirmMultipleIndividualDelete", &ConfirmSettings::ConfirmMultipleIndiDelete},
      {"ConfirmPartnerDelete", &ConfirmSettings::ConfirmPartnerDelete},
      {"ConfirmParentChildDelete", &ConfirmSettings::ConfirmParentChildDelete},
      {"ConfirmIndividualUnkownSex", &ConfirmSettings::ConfirmUnknownSexBox},
      {"ConfirmDeleteSource", &ConfirmSettings::ConfirmSourceDelete},
      {"ConfirmDeleteSourceCitation", &ConfirmSettings::ConfirmSourceCitDelete},
      {"ConfirmDeleteRepository", &ConfirmSettings::ConfirmRepositoryDelete},
      {"ConfirmDeleteTask", &ConfirmSettings::ConfirmTaskDelete},
  }};
  return keys;
}

TScreenFacts CurrentScreenFacts() {
  if (screenOverride) return *screenOverride;
  TScreenFacts facts;
  // A screen can be asked for only when a GUI application exists. With none, or with no primary
  // screen, the initial values of TScreenFacts are returned.
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
      facts.colorDepth = screen->depth();
      facts.width = screen->geometry().width();
    }
  }
  return facts;
}

void SetScreenFactsOverride(const TScreenFacts* facts) { screenOverride = facts; }

TShellSettings TShellSettings::Defaults(int colorDepth) {
  TShellSettings settings;
  // True from a depth of 15 up: 16 gives large icons, 8 does not.
  settings.LargeIcons = colorDepth > 14;
  for (int i = 0; i < PersonEventRowCount; ++i) settings.PersonEventRowKinds[i] = EventTagIndex(DefaultPersonRows[i]);
  for (int i = 0; i < FamilyEventRowCount; ++i) settings.FamilyEventRowKinds[i] = EventTagIndex(DefaultFamilyRows[i]);
  settings.PersonalDir = DefaultPersonalDir();
  // Needs PersonalDir from the line above, which is its last fallback.
  settings.LayoutDir = ResolveLayoutDir({}, settings.PersonalDir);
  settings.OverrideFormat = DateFormatSettings().pattern;
  return settings;
}

// With a depth of 8 or less the answer is always true; from 9 on, the setting or active theming
// decides. The background rule below differs only in leaving theming out.
bool TShellSettings::UseWinColorFrames(const TScreenFacts& screen) const {
  return ForceWinColorFrame || screen.colorDepth < 9 || ThemingActive();
}

bool TShellSettings::UseWinColorBackground(const TScreenFacts& screen) const {
  return ForceWinColorBackground || screen.colorDepth < 9;
}

// The depth can overrule the setting: at 8 bits the icons stay small even with LargeIcons set.
bool TShellSettings::UseLargeIcons(const TScreenFacts& screen) const { return LargeIcons && screen.colorDepth > 8; }

bool TShellSettings::UseIconCaptions(const TScreenFacts& screen) const {
  // Qt's tool buttons always draw captions: only the setting and the screen width decide.
  return ShowIconCaptions && screen.width > 850;
}

std::filesystem::path DefaultPersonalDir() {
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  std::error_code error;
  // The overload with an error code does not throw, so a folder that is missing or cannot be
  // examined simply leads to the home folder.
  if (!documents.isEmpty() && std::filesystem::is_directory(documents.toStdString(), error)) {
    return documents.toStdString();
  }
  return QStandardPaths::writableLocation(QStandardPaths::HomeLocation).toStdString();
}

// The first match wins: the user's own folder, then the layouts folder of the language state if a
// machine settings file exists, then the personal folder. No check is made that the chosen folder
// exists.
std::filesystem::path ResolveLayoutDir(const std::filesystem::path& userValue, const std::filesystem::path& personalDir) {
  if (!userValue.empty()) return userValue;
  if (SettingsFileExists(TSettingsFile::Machine) && !LanguageState().layoutsFolder.empty()) {
    return LanguageState().layoutsFolder;
  }
  return personalDir;
}

// Fills settings in place and also sets the shared date settings and task checks. The order
// matters where one value feeds another, as PersonalDir does LayoutDir.
void LoadSettings(TShellSettings& settings, const TScreenFacts& screen) {
  const TShellSettings defaults = TShellSettings::Defaults(screen.colorDepth);
  settings.LastGedcomFile = ReadSettingPath("", "LastGedcomFile", {});
  settings.ForceWinColorFrame = ReadBool("ForceWinColorFrame", defaults.ForceWinColorFrame);
  settings.ForceWinColorFont = ReadBool("ForceWinColorFont", defaults.ForceWinColorFont);
  settings.ForceWinColorBackground = ReadBool("ForceWinColorBackground", defaults.ForceWinColorBackground);
  settings.ShowIconCaptions = ReadBool("ShowIconCaptions", defaults.ShowIconCaptions);
  settings.TaskAdvisor = ReadBool("TaskAdvisor", defaults.TaskAdvisor);
  settings.TasksShowOnOpen = ReadBool("TasksShowOnOpen", defaults.TasksShowOnOpen);
  settings.TasksCheckOnOpen = ReadBool("TasksCheckOnOpen", defaults.TasksCheckOnOpen);
  settings.DontShowWelcomeForm = ReadBool("DontShowWelcomeForm", defaults.DontShowWelcomeForm);
  settings.TasksSortOrder = ReadSettingInt("", "TasksSortOrder", defaults.TasksSortOrder);
  settings.TasksShowDone = ReadBool("TasksShowDone", defaults.TasksShowDone);
  for (const TConfirmSettingKey& key : ConfirmSettingKeys()) {
    // A missing key means false here, whatever Defaults holds.
    settings.Confirm.*key.box = ReadBool(key.key, false);
  }
  settings.TwoDigitYearConvert = ReadExactlyOne("Date.TwoDigitYearConvert", true);
  // Put into the shared date settings at once, so the choice is in force as soon as the load is
  // done.
  DateFormatSettings().twoDigitYearConversion = settings.TwoDigitYearConvert;
  settings.OverrideSystemFormat = ReadExactlyOne("Date.OverrideSystemFormat", false);
  settings.OverrideFormat = DateFormatSettings().pattern;
  // The stored pattern is read and applied only when the override is on; otherwise OverrideFormat
  // just repeats the pattern already in force.
  if (settings.OverrideSystemFormat) {
    settings.OverrideFormat = ReadSettingString("", "Date.OverrideFormat", DateFormatSettings().pattern);
    SetDateFormat(settings.OverrideFormat);
  }
  settings.LargeIcons = ReadBool("LargeIcons", defaults.LargeIcons);
  settings.ShowMediaIcons = ReadBool("ShowMediaIcons", defaults.ShowMediaIcons);
  for (int i = 0; i < PersonEventRowCount; ++i) {
    // Rows are stored as tag text, not as numbers, so a stored row keeps its meaning if the order
    // of EventTags changes. Row 0 is read from "indi.event1".
    settings.PersonEventRowKinds[i] =
        EventTagIndex(ReadSettingString("", Numbered("indi.event", i + 1), DefaultPersonRows[i]));
  }
  for (int i = 0; i < FamilyEventRowCount; ++i) {
    settings.FamilyEventRowKinds[i] =
        EventTagIndex(ReadSettingString("", Numbered("fam.event", i + 1), DefaultFamilyRows[i]));
  }
  settings.PersonalDir = ReadSettingPath("", "PersonalDir", {});
  // An empty path counts as not set. This must be settled before ResolveLayoutDir, which may fall
  // back to it.
  if (settings.PersonalDir.empty()) settings.PersonalDir = DefaultPersonalDir();
  settings.LayoutDir = ResolveLayoutDir(ReadSettingPath("", "LayoutDir", {}), settings.PersonalDir);
  settings.PreviewLayout = ReadSettingString("", "PreviewLayout", defaults.PreviewLayout);
  settings.LDSSupport = ReadExactlyOne("LDS Support", false);
  settings.SlideshowDelay = ReadSettingInt("", "SlideshowDelay", defaults.SlideshowDelay);
  settings.SlideshowTextDelay = ReadSettingInt("", "SlideshowTextDelay", defaults.SlideshowTextDelay);
  // Built up from nothing, one key for each bit; a missing key leaves its kind switched on.
  settings.SlideshowMask = 0;
  if (ReadExactlyOne("Slideshow.Images", true)) settings.SlideshowMask |= SlideshowImages;
  if (ReadExactlyOne("Slideshow.Video", true)) settings.SlideshowMask |= SlideshowVideo;
  if (ReadExactlyOne("Slideshow.Sound", true)) settings.SlideshowMask |= SlideshowSound;
  if (ReadExactlyOne("Slideshow.Ole", true)) settings.SlideshowMask |= SlideshowOle;
  LoadTaskCheckSettings(TaskCheckList());
  // Emptied first, so that a second load does not append to the first. Empty entries are skipped:
  // with folders under 0 and 2 only, the list holds two, and the one from key 2 is at index 1.
  settings.MediaFolders.clear();
  for (int i = 0; i < MediaFolderCount; ++i) {
    AnsiString folder = ReadSettingString("", Numbered("MRUmediaFolders", i), "");
    if (!folder.empty()) settings.MediaFolders.push_back(std::move(folder));
  }
}

// Stored on its own, as SaveSettings does not write this key.
void SaveLastGedcomFile(const std::filesystem::path& fileName) { WriteSettingPath("", "LastGedcomFile", fileName); }

// The language comes from the shared language state, not from settings, so a change of language
// must be made there before saving.
void SaveSettings(const TShellSettings& settings, const std::function<void()>& saveToolbar) {
  const TLanguageState& language = LanguageState();
  WriteSettingString("", "Language", LanguageSettingWord(language.language));
  // The file name matters only for a language read from a file; for any other, the stored name is
  // left untouched.
  if (language.language == LanguageFromFile) {
    WriteSettingString("", "LanguageFile", language.fileName.string());
  }
  WriteSettingPath("", "LayoutDir", settings.LayoutDir);
  WriteSettingPath("", "PersonalDir", settings.PersonalDir);
  WriteBool("ShowIconCaptions", settings.ShowIconCaptions);
  WriteBool("ForceWinColorFrame", settings.ForceWinColorFrame);
  WriteBool("ForceWinColorFont", settings.ForceWinColorFont);
  WriteBool("ForceWinColorBackground", settings.ForceWinColorBackground);
  for (int i = 0; i < PersonEventRowCount; ++i) {
    WriteSettingString("", Numbered("indi.event", i + 1), EventRowTag(settings.PersonEventRowKinds[i]));
  }
  for (int i = 0; i < FamilyEventRowCount; ++i) {
    WriteSettingString("", Numbered("fam.event", i + 1), EventRowTag(settings.FamilyEventRowKinds[i]));
  }
  WindowDimensions().Save();
  WriteSettingString("", "PreviewLayout", settings.PreviewLayout);
  WriteSettingInt("", "LDS Support", settings.LDSSupport ? 1 : 0);
  WriteBool("ShowMediaIcons", settings.ShowMediaIcons);
  WriteBool("TaskAdvisor", settings.TaskAdvisor);
  WriteBool("TasksShowOnOpen", settings.TasksShowOnOpen);
  WriteBool("TasksCheckOnOpen", settings.TasksCheckOnOpen);
  WriteSettingInt("", "TasksSortOrder", settings.TasksSortOrder);
  WriteBool("TasksShowDone", settings.TasksShowDone);
  SaveTaskCheckSettings(TaskCheckList());
  WriteBool("DontShowWelcomeForm", settings.DontShowWelcomeForm);
  for (const TConfirmSettingKey& key : ConfirmSettingKeys()) WriteBool(key.key, settings.Confirm.*key.box);
  WriteSettingInt("", "Date.OverrideSystemFormat", settings.OverrideSystemFormat ? 1 : 0);
  // Taken from the shared date settings, not from settings.OverrideFormat, so the pattern in force
  // is what gets stored.
  WriteSettingString("", "Date.OverrideFormat", DateFormatSettings().pattern);
  WriteSettingInt("", "Date.TwoDigitYearConvert", settings.TwoDigitYearConvert ? 1 : 0);
  WriteSettingInt("", "SlideshowDelay", settings.SlideshowDelay);
  WriteSettingInt("", "SlideshowTextDelay", settings.SlideshowTextDelay);
  // The reverse of the load: each bit of the mask goes to its own key as 1 or 0.
  WriteSettingInt("", "Slideshow.Images", (settings.SlideshowMask & SlideshowImages) ? 1 : 0);
  WriteSettingInt("", "Slideshow.Video", (settings.SlideshowMask & SlideshowVideo) ? 1 : 0);
  WriteSettingInt("", "Slideshow.Sound", (settings.SlideshowMask & SlideshowSound) ? 1 : 0);
  WriteSettingInt("", "Slideshow.Ole", (settings.SlideshowMask & SlideshowOle) ? 1 : 0);
  // The callback is optional; calling an empty std::function would throw.
  if (saveToolbar) saveToolbar();
  // Stops at MediaFolderCount, the number of keys LoadSettings reads; folders further down a
  // longer list are not stored.
  for (std::size_t i = 0; i < settings.MediaFolders.size() && i < MediaFolderCount; ++i) {
    WriteSettingString("", Numbered("MRUmediaFolders", static_cast<int>(i)), settings.MediaFolders[i]);
  }
}
