/*
 * Checks how the shell settings are loaded from and saved to an INI store kept in a temporary home
 * folder. Tests fill a TShellSettings through LoadSettings or Defaults, and several write the INI
 * text themselves or read it back after SaveSettings. Loading and saving also work on process-wide
 * objects: the date format, the window dimensions and the list of task checks. The fixture resets
 * parts of these around each test, because a value left there would leak into the next one.
 */
#include "app/Setup.h"

#include "model/GEDCOMclasses_Event.h"
#include "model/IniFile.h"
#include "model/RegistryFuncs.h"
#include "model/TaskChecks.h"
#include "model/WindowDimensions.h"
#include "tests/app/AppTestSupport.h"

namespace {

// The temporary store is a member, so it exists before SetUp runs and outlasts TearDown. Tests can
// therefore load and save at once without naming a store.
class SetupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestApplication();
    // LoadSettings can replace this global pattern, as the stored override yyyy-MM-dd does further
    // down, so each test starts from a known one.
    DateFormatSettings().pattern = "dd.MM.yyyy";
    WindowDimensions().Clear();
  }
  void TearDown() override {
    WindowDimensions().Clear();
    // Some tests shorten or empty the global list. The flag is cleared last, so that whatever
    // Assign does to it, the next SaveSettings sees an unchanged list.
    TaskCheckList().Assign(BuiltInTaskChecks());
    TaskCheckList().SetChanged(false);
  }

  // Loads the user file afresh through the backend, so it reports what was stored and not what is
  // in memory. A file that cannot be loaded gives an empty list, which then fails the comparison
  // instead of dereferencing null.
  std::vector<AnsiString> UserKeys() const {
    auto file = settings_.backend->Load(TSettingsFile::User);
    return file ? file->KeyNames("Zelm") : std::vector<AnsiString>{};
  }

  TTemporarySettings settings_;
};

}  // namespace

TEST_F(SetupTest, AnEmptyStoreGivesTheDefaults) {
  TShellSettings settings;
  // This and the layout name below differ from the defaults, which proves that loading overwrites
  // old values even when the store has no key for them.
  settings.ShowIconCaptions = false;
  settings.PreviewLayout = "Mine";
  LoadSettings(settings, TScreenFacts{24, 1920});
  EXPECT_TRUE(settings.LastGedcomFile.empty());
  EXPECT_FALSE(settings.ForceWinColorFrame);
  EXPECT_FALSE(settings.ForceWinColorFont);
  EXPECT_FALSE(settings.ForceWinColorBackground);
  EXPECT_TRUE(settings.ShowIconCaptions);
  EXPECT_TRUE(settings.TaskAdvisor);
  EXPECT_TRUE(settings.TasksShowOnOpen);
  EXPECT_TRUE(settings.TasksCheckOnOpen);
  EXPECT_FALSE(settings.DontShowWelcomeForm);
  EXPECT_EQ(settings.TasksSortOrder, 0);
  EXPECT_FALSE(settings.TasksShowDone);
  EXPECT_EQ(settings.Confirm, ConfirmSettings{});
  EXPECT_TRUE(settings.TwoDigitYearConvert);
  EXPECT_FALSE(settings.OverrideSystemFormat);
  EXPECT_TRUE(settings.LargeIcons);
  EXPECT_FALSE(settings.ShowMediaIcons);
  // A row holds the index of its event tag, and 0 stands for a row without an event. Four of the
  // eight person rows are filled by default.
  const std::array<int, 8> personRows = {EventTagIndex("BIRT"), EventTagIndex("CHR"), EventTagIndex("DEAT"),
                                         EventTagIndex("BURI"), 0, 0, 0, 0};
  EXPECT_EQ(settings.PersonEventRowKinds, personRows);
  const std::array<int, 4> familyRows = {EventTagIndex("MARR"), EventTagIndex("DIV"), 0, 0};
  EXPECT_EQ(settings.FamilyEventRowKinds, familyRows);
  // No documents folder in the temporary home: the home folder.
  EXPECT_EQ(settings.PersonalDir, settings_.root / "home");
  EXPECT_EQ(settings.LayoutDir, settings.PersonalDir);
  EXPECT_EQ(settings.PreviewLayout, "Standard");
  EXPECT_FALSE(settings.LDSSupport);
  EXPECT_EQ(settings.SlideshowDelay, 5);
  EXPECT_EQ(settings.SlideshowTextDelay, 3);
  EXPECT_EQ(settings.SlideshowMask, SlideshowImages | SlideshowVideo | SlideshowSound | SlideshowOle);
  EXPECT_TRUE(settings.MediaFolders.empty());

  TShellSettings lowDepth;
  // The default of LargeIcons depends on the colour depth: 24 bits gave true above, 8 bits give
  // false here.
  LoadSettings(lowDepth, TScreenFacts{8, 1920});
  EXPECT_FALSE(lowDepth.LargeIcons);
}

TEST_F(SetupTest, TheSaveListIsWrittenInItsOrderAndReadsBack) {
  TShellSettings written = TShellSettings::Defaults();
  written.ForceWinColorFrame = true;
  written.ShowIconCaptions = false;
  written.TasksSortOrder = 2;
  written.TasksShowDone = true;
  written.DontShowWelcomeForm = true;
  written.Confirm.ConfirmUnknownSexBox = true;
  written.Confirm.ConfirmTaskDelete = true;
  // The array counts from 0 and the keys from 1, so index 5 is stored as indi.event6 and family
  // index 3 as fam.event4.
  written.PersonEventRowKinds[5] = EventTagIndex("EMIG");
  written.FamilyEventRowKinds[3] = EventTagIndex("ENGA");
  written.PersonalDir = settings_.root / "personal";
  written.LayoutDir = settings_.root / "layouts";
  written.PreviewLayout = "Glow";
  written.LDSSupport = true;
  written.SlideshowDelay = 9;
  written.SlideshowMask = SlideshowImages | SlideshowOle;
  written.MediaFolders = {"/a", "/b"};
  WindowDimensions().Obtain("Main") = TWindowDimension{"Main", 10, 20, 800, 600, {}};
  // The last file has a saving call of its own. The path is not put into "written", yet it must
  // read back below, so SaveSettings has to leave that key as it is.
  SaveLastGedcomFile("/data/family.ged");
  SaveSettings(written);

  // The vectors are compared whole, so a key that is added, lost or moved fails the test. The
  // slideshow mask is spread over four keys, and each media folder gets a numbered one: two
  // folders give MRUmediaFolders0 and MRUmediaFolders1.
  const std::vector<AnsiString> expected = {
      "LastGedcomFile", "Language", "LayoutDir", "PersonalDir", "ShowIconCaptions", "ForceWinColorFrame",
      "ForceWinColorFont", "ForceWinColorBackground", "indi.event1", "indi.event2", "indi.event3", "indi.event4",
      "indi.event5", "indi.event6", "indi.event7", "indi.event8", "fam.event1", "fam.event2", "fam.event3",
      "fam.event4", "PreviewLayout", "LDS Support", "ShowMediaIcons", "TaskAdvisor", "TasksShowOnOpen",
      "TasksCheckOnOpen", "TasksSortOrder", "TasksShowDone", "DontShowWelcomeForm", "ConfirmIndividualDelete",
      "ConfirmMultipleIndividualDelete", "ConfirmPartnerDelete", "ConfirmParentChildDelete",
      "ConfirmIndividualUnkownSex", "ConfirmDeleteSource", "ConfirmDeleteSourceCitation", "ConfirmDeleteRepository",
      "ConfirmDeleteTask", "Date.OverrideSystemFormat", "Date.OverrideFormat", "Date.TwoDigitYearConvert",
      "SlideshowDelay", "SlideshowTextDelay", "Slideshow.Images", "Slideshow.Video", "Slideshow.Sound",
      "Slideshow.Ole", "MRUmediaFolders0", "MRUmediaFolders1"};
  EXPECT_EQ(UserKeys(), expected);
  const std::string text = TTemporarySettings::Read(settings_.UserFile());
  EXPECT_NE(text.find("[Windows]\r\nMain=10,20,800,600,0,0,0"), std::string::npos) << text;
  // Row five was left at 0 and is stored as dashes. A filled row stores the tag's text and not its
  // index, so the file does not depend on the order of the tag table.
  EXPECT_NE(text.find("indi.event5=----\r\n"), std::string::npos);
  EXPECT_NE(text.find("indi.event6=EMIG\r\n"), std::string::npos);
  EXPECT_EQ(text.find("LargeIcons"), std::string::npos);  // read, never written

  // A fresh object is filled, so the values below can only come from the store or the defaults.
  TShellSettings read;
  LoadSettings(read, TScreenFacts{});
  EXPECT_EQ(read.LastGedcomFile, "/data/family.ged");
  EXPECT_EQ(read.ForceWinColorFrame, written.ForceWinColorFrame);
  EXPECT_EQ(read.ShowIconCaptions, written.ShowIconCaptions);
  EXPECT_EQ(read.TasksSortOrder, 2);
  EXPECT_EQ(read.TasksShowDone, true);
  EXPECT_EQ(read.DontShowWelcomeForm, true);
  EXPECT_EQ(read.Confirm, written.Confirm);
  EXPECT_EQ(read.PersonEventRowKinds, written.PersonEventRowKinds);
  EXPECT_EQ(read.FamilyEventRowKinds, written.FamilyEventRowKinds);
  EXPECT_EQ(read.PersonalDir, written.PersonalDir);
  EXPECT_EQ(read.LayoutDir, written.LayoutDir);
  EXPECT_EQ(read.PreviewLayout, "Glow");
  EXPECT_TRUE(read.LDSSupport);
  EXPECT_EQ(read.SlideshowDelay, 9);
  EXPECT_EQ(read.SlideshowMask, SlideshowImages | SlideshowOle);
  EXPECT_EQ(read.MediaFolders, written.MediaFolders);
}

TEST_F(SetupTest, StoredValuesAndTheirRules) {
  TTemporarySettings::Write(settings_.UserFile(),
                            "[Zelm]\r\nindi.event6=XYZQ\r\nindi.event1=\r\nTaskAdvisor=7\r\nLDS Support=2\r\n"
                            "Date.TwoDigitYearConvert=3\r\nSlideshow.Video=5\r\nDate.OverrideSystemFormat=1\r\n"
                            "Date.OverrideFormat=yyyy-MM-dd\r\nMRUmediaFolders0=\r\nMRUmediaFolders3=/scans\r\n"
                            "[TaskCheck]\r\nCount=0\r\n");
  TShellSettings settings;
  LoadSettings(settings, TScreenFacts{});
  EXPECT_EQ(settings.PersonEventRowKinds[5], 0);  // an unknown tag
  // A key that is present but empty clears the row, whereas a missing key would give BIRT, as in
  // the first test.
  EXPECT_EQ(settings.PersonEventRowKinds[0], 0);  // an empty one
  EXPECT_TRUE(settings.TaskAdvisor);              // any non-zero value
  EXPECT_FALSE(settings.LDSSupport);              // only exactly 1
  // The stored 3 counts as off although the default is on, because this flag too needs exactly 1.
  // Loading also passes the result on to the global date settings.
  EXPECT_FALSE(settings.TwoDigitYearConvert);
  EXPECT_FALSE(DateFormatSettings().twoDigitYearConversion);
  // Slideshow.Video=5 is not 1 and clears its bit. The other three keys are missing and keep their
  // default, which is on.
  EXPECT_EQ(settings.SlideshowMask, SlideshowImages | SlideshowSound | SlideshowOle);
  EXPECT_EQ(DateFormatSettings().pattern, "yyyy-MM-dd");
  // Entry 0 is empty, 1 and 2 are missing and 3 has a folder: gaps are skipped and do not end the
  // list.
  EXPECT_EQ(settings.MediaFolders, std::vector<AnsiString>{"/scans"});

  SaveSettings(settings);
  const std::string text = TTemporarySettings::Read(settings_.UserFile());
  // The unknown tag became 0 when it was loaded, so saving replaces XYZQ with dashes.
  EXPECT_NE(text.find("indi.event6=----\r\n"), std::string::npos);
  EXPECT_NE(text.find("Date.OverrideFormat=yyyy-MM-dd\r\n"), std::string::npos);
  // A stored empty list replaces the built-in checks; unchanged, it is not written again.
  EXPECT_EQ(TaskCheckList().Count(), 0);
  EXPECT_NE(text.find("[TaskCheck]\r\nCount=0\r\n"), std::string::npos);
}

TEST_F(SetupTest, PortablePathsFollowTheProgramsVolume) {
  // "*:\ZelmToGo\" paths written on Windows, in Windows-1252.
  TTemporarySettings::Write(settings_.PortableFile(),
                            "[Zelm]\r\nLastGedcomFile=*:\\ZelmToGo\\Stammb\xE4ume\\family.ged\r\nPersonalDir=*:\\ZelmToGo\\\r\n");
  TShellSettings settings;
  LoadSettings(settings, TScreenFacts{});
  // The "*:" prefix is dropped, backslashes become slashes, and the Windows-1252 byte E4 turns
  // into the UTF-8 pair C3 A4.
  EXPECT_EQ(settings.LastGedcomFile, std::filesystem::path("/ZelmToGo/Stammb\xC3\xA4ume/family.ged"));
  // The closing slash matters: std::filesystem treats "/ZelmToGo/" and "/ZelmToGo" as different
  // paths.
  EXPECT_EQ(settings.PersonalDir, std::filesystem::path("/ZelmToGo/"));
}

TEST_F(SetupTest, DerivedValuesOfTheScreen) {
  // The first four fields are the screen and the stored settings, the last four the expected
  // results.
  struct TCase {
    int depth;
    int width;
    bool largeIconsKey;
    bool showIconCaptions;
    bool largeIcons;
    bool captions;
    bool winColorFrames;
    bool winColorBackground;
  };
  // At 8 bits large icons stay off whatever the key says, and the Windows colours come on. At 800
  // pixels the captions go although the setting asks for them.
  const TCase cases[] = {
      {16, 1920, true, true, true, true, false, false},
      {8, 1920, true, true, false, true, true, true},
      {8, 1920, false, true, false, true, true, true},
      {24, 800, true, true, true, false, false, false},
      {24, 851, true, false, true, false, false, false},
  };
  for (const TCase& c : cases) {
    TShellSettings settings = TShellSettings::Defaults(c.depth);
    settings.LargeIcons = c.largeIconsKey;
    settings.ShowIconCaptions = c.showIconCaptions;
    const TScreenFacts screen{c.depth, c.width};
    SCOPED_TRACE(testing::Message() << c.depth << " bits, " << c.width << " pixels");
    EXPECT_EQ(settings.UseLargeIcons(screen), c.largeIcons);
    EXPECT_EQ(settings.UseIconCaptions(screen), c.captions);
    EXPECT_EQ(settings.UseWinColorFrames(screen), c.winColorFrames);
    EXPECT_EQ(settings.UseWinColorBackground(screen), c.winColorBackground);
  }
  // 16 bits and no LargeIcons key: large icons by default.
  TShellSettings noKey;
  LoadSettings(noKey, TScreenFacts{16, 1920});
  EXPECT_TRUE(noKey.UseLargeIcons(TScreenFacts{16, 1920}));
}

TEST_F(SetupTest, TheLayoutsFolder) {
  const std::filesystem::path personal = settings_.root / "personal";
  // Neither a user value nor a machine-wide file: the personal folder.
  LoadLanguageConfig();
  EXPECT_EQ(ResolveLayoutDir({}, personal), personal);
  // Only the machine-wide file's value.
  TTemporarySettings::Write(settings_.MachineFile(), "[Zelm]\r\nVersion=1.53\r\nLayoutDir=/usr/share/zelm/layouts\r\n");
  // The configuration is loaded again because the machine-wide file was written after the first
  // call.
  LoadLanguageConfig();
  EXPECT_EQ(ResolveLayoutDir({}, personal), "/usr/share/zelm/layouts");
  // The user's value.
  EXPECT_EQ(ResolveLayoutDir("/home/me/layouts", personal), "/home/me/layouts");
}

// The task checks are read with the other settings and written at exit only when the
// preferences changed them; a stored list replaces the built-in one.
TEST_F(SetupTest, TaskChecksAreWrittenOnlyWhenChanged) {
  TShellSettings settings;
  LoadSettings(settings, TScreenFacts{});
  ASSERT_EQ(TaskCheckList().Count(), 14);
  SaveSettings(settings);
  // 65535 is the fallback handed in, so getting it back means that no Count was stored.
  EXPECT_EQ(ReadSettingInt(TaskCheckSection, "Count", 65535), 65535);

  // Deleting marks the list as changed, which makes the next save write it: 14 less one is 13.
  TaskCheckList().Delete(0);
  SaveSettings(settings);
  EXPECT_EQ(ReadSettingInt(TaskCheckSection, "Count", 65535), 13);

  // The full built-in list goes back into memory first, so the 13 below can only come from the
  // file. Loading must leave the list unchanged, or the next save would write it again.
  TaskCheckList().Assign(BuiltInTaskChecks());
  LoadSettings(settings, TScreenFacts{});
  EXPECT_EQ(TaskCheckList().Count(), 13);
  EXPECT_FALSE(TaskCheckList().Changed());
}
