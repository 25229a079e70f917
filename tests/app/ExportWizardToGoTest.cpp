// The export wizard's portable copy: the drive page on a fixture volume list and the copy into
// a temporary folder that stands as a volume's mount point.
#include "app/ExportWizard.h"
#include "app/controls/GlyphButton.h"
#include "app/ExportWizard_ToGoPlan.h"
#include "app/Install.h"
#include "app/MountChanges.h"
#include "app/Questions.h"
#include "app/controls/KorpListBox.h"
#include "app/controls/KorpWizardLink.h"
#include "model/Language.h"
#include "model/MountedVolumes.h"
#include "tests/app/AppTestSupport.h"

#include "../model/RecordsTestSupport.h"

#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QToolButton>

namespace fs = std::filesystem;

namespace {

// Makes portable copies with the real wizard, using a temporary folder as the drive. The fixture
// lays out a program with a language file and a manual, a family file and two pictures of the same
// name, and points the install services at that program. Wizard() leads to the options page with
// everybody chosen. From there the tests either supply a volume list, select a drive and press
// Next, or call CopyToGo directly. They then compare the lines shown, the files in ZelmToGo and
// the settings written there.
class ExportWizardToGoTest : public RecordsTest {
 protected:
  void SetUp() override {
    TestApplication();
    SetQuestions(&questions_);
    // InstallServices() hands out shared state, so a copy is kept here and assigned back in
    // TearDown.
    services_ = InstallServices();
    program_ = settings_.root / "program/zelm";
    TTemporarySettings::Write(program_, "program");
    // The execute bits matter: the copied program is later expected to have the same 0755.
    fs::permissions(program_, fs::perms(0755));
    TTemporarySettings::Write(settings_.root / "program/french.lng", "[Customizer]\r\n1=francais\r\n");
    TTemporarySettings::Write(settings_.root / "program/zelm-manual.pdf", "manual");
    InstallServices().programPath = program_;
    familyFile_ = settings_.root / "family/Miller.ged";
    TTemporarySettings::Write(familyFile_, "0 HEAD\n0 TRLR\n");
    TTemporarySettings::Write(settings_.root / "family/one/ab.png", "first");
    TTemporarySettings::Write(settings_.root / "family/two/ab.png", "second");
    TIndividual* person = Person("Karl", "Miller", SexMale);
    AddEvent(person->events, EventBirth, "1800");
    // Both pictures are called ab.png, so a copy into one folder has to rename one of them. Their
    // contents, "first" and "second", tell which is which.
    for (const char* file : {"one/ab.png", "two/ab.png"}) {
      TMultimedia* medium = NewMultimedia();
      medium->format = "PNG";
      medium->fileName = file;  // beside the family file
      person->AddMedium(medium);
    }
    volume_ = settings_.root / "stick";
    fs::create_directories(volume_);
  }
  void TearDown() override {
    InstallServices() = services_;
    SetQuestions(nullptr);
  }

  // The wizard on the options page of the portable copy with every person.
  std::unique_ptr<TExportWizardForm> Wizard() {
    auto wizard = std::make_unique<TExportWizardForm>(nullptr, tree_, familyFile_);
    wizard->show();
    wizard->DiskExport->Click();
    wizard->SelectIndisAll->Click();
    EXPECT_EQ(wizard->Pages->currentWidget(), wizard->PanelOptions);
    return wizard;
  }

  static std::vector<QString> Lines(const QListWidget* list) {
    std::vector<QString> lines;
    for (int i = 0; i < list->count(); ++i) lines.push_back(list->item(i)->text());
    return lines;
  }

  TTemporarySettings settings_;
  TScriptedQuestions questions_;
  TInstallServices services_;
  fs::path program_, familyFile_, volume_;
};

TVolume Volume(std::string mountPoint, TVolumeKind kind, TVolumeBus bus, std::string label = {}) {
  TVolume volume;
  volume.mountPoint = std::move(mountPoint);
  volume.kind = kind;
  volume.bus = bus;
  volume.label = std::move(label);
  return volume;
}

}  // namespace

TEST_F(ExportWizardToGoTest, TheDrivePageListsRemovableAndExternalVolumes) {
  std::vector<TVolume> volumes = {Volume("/media/a/STICK", TVolumeKind::Removable, TVolumeBus::Usb, "STICK"),
                                  Volume("/media/a/disk", TVolumeKind::Fixed, TVolumeBus::Usb, "Backup"),
                                  Volume("/media/a/card", TVolumeKind::Fixed, TVolumeBus::Mmc),
                                  Volume("/media/floppy", TVolumeKind::Floppy, TVolumeBus::Other),
                                  Volume("/media/cdrom", TVolumeKind::Optical, TVolumeBus::Other),
                                  Volume("/", TVolumeKind::Fixed, TVolumeBus::Other)};
  auto wizard = Wizard();
  // The list is captured by reference, so each later change to volumes is what the wizard sees
  // when it lists them again. It is set before Next because entering the page already reads it.
  wizard->volumeSource = [&] { return volumes; };
  wizard->Next->click();
  ASSERT_EQ(wizard->Pages->currentWidget(), wizard->PanelDisk);
  EXPECT_EQ(Lines(wizard->DriveList),
            (std::vector<QString>{QStringLiteral("STICK"), QStringLiteral("Backup (USB) "), QStringLiteral("card (MMC) ")}));
  EXPECT_FALSE(wizard->Next->isEnabled());
  wizard->DriveList->setCurrentRow(0);
  EXPECT_TRUE(wizard->Next->isEnabled());
  // A mount change lists the volumes again.
  volumes.erase(volumes.begin());
  // The signal is sent by hand in place of a real mount. The stick has just been erased, which
  // leaves the disk and the card.
  Q_EMIT wizard->MountNotice->MountsChanged();
  EXPECT_EQ(wizard->DriveList->count(), 2);
  // Without a removable drive the empty list says why.
  volumes.clear();
  Q_EMIT wizard->MountNotice->MountsChanged();
  EXPECT_EQ(wizard->DriveList->count(), 0);
  // The text for an empty list belongs to TKorpListBox, so the cast is needed to reach it and is
  // checked before use.
  auto* drives = qobject_cast<TKorpListBox*>(wizard->DriveList);
  ASSERT_NE(drives, nullptr);
  EXPECT_TRUE(drives->NoItemsText().startsWith(QStringLiteral("No removable drive is connected"))) << drives->NoItemsText().toStdString();
  emit wizard->LinkBack->clicked();
  EXPECT_EQ(wizard->Pages->currentWidget(), wizard->PanelOptions);
}

TEST_F(ExportWizardToGoTest, TheCopyHoldsTheFamilyFileProgramCompanionsMediaAndSettings) {
  auto wizard = Wizard();
  wizard->OptionButton(4, 0)->click();  // copy all media
  ASSERT_TRUE(wizard->Choices().copyAllMedia);
  wizard->volumeSource = [&] { return std::vector<TVolume>{Volume(volume_.string(), TVolumeKind::Removable, TVolumeBus::Usb)}; };
  // This opens the drive page. After a row is selected, the second Next makes the whole copy
  // before it returns, so the results can be checked right away.
  wizard->Next->click();
  wizard->DriveList->setCurrentRow(0);
  wizard->Next->click();
  EXPECT_EQ(wizard->Pages->currentWidget(), wizard->PanelProgress);
  EXPECT_FALSE(wizard->Done->isHidden());

  const fs::path copy = volume_ / "ZelmToGo";
  // The lines follow the order of the plan and show the target names, so the second picture
  // already appears as "ab (2).png". The family file has no line of its own.
  EXPECT_EQ(Lines(wizard->CopyList),
            (std::vector<QString>{QStringLiteral("copying... zelm"), QStringLiteral("copying... french.lng"),
                                  QStringLiteral("copying... zelm-manual.pdf"), QStringLiteral("copying... ab.png"),
                                  QStringLiteral("copying... ab (2).png"), QStringLiteral("creating... Zelm.MobileSettings")}));
  for (const char* name : {"Miller To Go.ged", "zelm", "french.lng", "zelm-manual.pdf", "ab.png", "ab (2).png", "Zelm.MobileSettings"})
    EXPECT_TRUE(fs::is_regular_file(copy / name)) << name;
  EXPECT_FALSE(fs::exists(copy / "autorun.inf"));
  EXPECT_EQ(TTemporarySettings::Read(copy / "ab (2).png"), "second");
  EXPECT_EQ(fs::status(copy / "zelm").permissions(), fs::perms(0755));
  const std::string family = TTemporarySettings::Read(copy / "Miller To Go.ged");
  // In the copy the pictures lie beside the family file, so the FILE lines carry the new names
  // without the folders "one" and "two".
  EXPECT_NE(family.find("FILE ab.png"), std::string::npos) << family;
  EXPECT_NE(family.find("FILE ab (2).png"), std::string::npos) << family;
  // The new names are meant for the copy alone; no medium of the open tree may keep one
  // afterwards.
  for (TMultimedia* medium : tree_.media) EXPECT_TRUE(medium->exportFileName.empty());

  EXPECT_EQ(TTemporarySettings::Read(copy / "Zelm.MobileSettings"),
            "[Zelm]\r\nLastGedcomFile=*:\\ZelmToGo\\Miller To Go.ged\r\nLanguage=english\r\n"
            "LayoutDir=*:\\ZelmToGo\\\r\nPersonalDir=*:\\ZelmToGo\\\r\n");
  // Read back as the copy finds it where it runs.
  TSettingsLocations locations;
  locations.userFolder = settings_.root / "user";
  locations.machineFolder = settings_.root / "machine";
  locations.programPath = copy / "zelm";
  // With the stick as the program's mount point, "*:\ZelmToGo\" in the settings is resolved to the
  // ZelmToGo folder on that volume, wherever it is mounted.
  locations.programMountPoint = volume_;
  TFileSettingsBackend backend(locations);
  ScopedSettingsBackend scope(backend);
  EXPECT_TRUE(IsPortableSettings());
  EXPECT_EQ(ReadSettingPath("", "LastGedcomFile", {}), copy / "Miller To Go.ged");
  // Joining with an empty name adds a closing separator. It is needed because paths with and
  // without one compare as different, and the setting ends in a backslash.
  EXPECT_EQ(ReadSettingPath("", "LayoutDir", {}), copy / "");
}

TEST_F(ExportWizardToGoTest, WithoutCopiedMediaFailedFilesAndAFolderThatCannotBeMade) {
  auto wizard = Wizard();
  // The copier refuses french.lng before touching it and really copies the rest. Overwriting must
  // be allowed, since the second run below writes into the same folder and copy_file would
  // otherwise throw.
  wizard->toGoCopier = [](const fs::path& source, const fs::path& target) {
    return source.filename() != "french.lng" && fs::copy_file(source, target, fs::copy_options::overwrite_existing);
  };
  // A single failed file does not make the copy fail. It is reported in the list and the work goes
  // on, as the manual, which comes after french.lng, shows.
  EXPECT_TRUE(wizard->CopyToGo(volume_, ToGoSubfolder));
  const fs::path copy = volume_ / "ZelmToGo";
  const std::vector<QString> lines = Lines(wizard->CopyList);
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[1], QStringLiteral("copying... french.lng"));
  EXPECT_EQ(lines[2], QStringLiteral("... failed"));
  EXPECT_TRUE(fs::exists(copy / "zelm-manual.pdf"));
  EXPECT_FALSE(fs::exists(copy / "ab.png"));
  const std::string family = TTemporarySettings::Read(copy / "Miller To Go.ged");
  // Media were not chosen for copying, so no picture is taken along and the reference keeps its
  // path relative to the original family file.
  EXPECT_NE(family.find("FILE one/ab.png"), std::string::npos) << family;

  // A language file in use is named by its file name alone.
  ASSERT_TRUE(LoadLanguageFile(LanguageFromFile, settings_.root / "program/french.lng"));
  // A further run adds its lines to the list, so it is emptied first.
  wizard->CopyList->clear();
  EXPECT_TRUE(wizard->CopyToGo(volume_, ToGoSubfolder));
  const std::string settings = TTemporarySettings::Read(copy / "Zelm.MobileSettings");
  EXPECT_NE(settings.find("Language=<extern>\r\n"), std::string::npos) << settings;
  EXPECT_NE(settings.find("LanguageFile=french.lng\r\n"), std::string::npos) << settings;
  // The loaded language is shared by the process; English is restored for whatever runs next.
  LoadLanguageFile(LanguageEnglish, {});

  // A folder that cannot be made ends the copy with the reason.
  TTemporarySettings::Write(settings_.root / "blocked", "a file");
  wizard->CopyList->clear();
  // "blocked" is a plain file, so no folder can be made beneath it. The copy stops there and
  // returns false, with the reason as its single line.
  EXPECT_FALSE(wizard->CopyToGo(settings_.root / "blocked", ToGoSubfolder));
  ASSERT_EQ(wizard->CopyList->count(), 1);
  EXPECT_TRUE(wizard->CopyList->item(0)->text().startsWith(QStringLiteral("... failed: ")));
}
