// The export wizard's choices, lists and animation, and the portable copy's plan, without
// their windows.
#include "app/ExportWizard_Logic.h"
#include "app/ExportWizard_ToGoPlan.h"
#include "gedcom/PluginLib.h"

#include "../model/RecordsTestSupport.h"

#include <QTemporaryDir>

#include <fstream>

namespace fs = std::filesystem;

namespace {

// Checks the export wizard's decisions with no window open. The first three tests build persons in
// tree_, then either follow the wizard's order of person marks, MarkForExportChoices,
// ExportWriteOptions and finally the writer, or ask for the e-mail list. The drive rows and the
// animation heights come from plain values handed in by the test. The plan for the portable copy
// is computed from files laid out in a temporary folder, and nothing is copied there. The last
// test compares the settings text with its exact line ends.
class ExportWizardLogicTest : public RecordsTest {};

// The parent folders come first because an ofstream does not create them. The unnamed stream
// closes at the end of its statement, so the file is complete on return.
void Touch(const fs::path& path) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << "x";
}

}  // namespace

TEST_F(ExportWizardLogicTest, ChoicesBecomeMarksAndWriterOptions) {
  TIndividual* dead = Person("Karl", "Berg", SexMale);
  AddEvent(dead->events, EventBirth, "1800");
  TIndividual* living = Person("Eva", "Berg", SexFemale);
  AddEvent(living->events, EventBirth, "2000");
  for (std::uint8_t option : {LivingNotExported, LivingReducedToName, LivingReducedToSurname, LivingNoProtection}) {
    SCOPED_TRACE(int(option));
    // All four options run on the same two persons, so marks left by one round could carry over
    // into the next.
    ClearExportMarks(tree_);
    // These marks stand for the people chosen in the wizard. MarkForExportChoices starts from
    // them: it takes the living person's mark away under LivingNotExported and decides which
    // details go along.
    dead->exportMark = living->exportMark = true;
    TExportChoices choices;
    choices.living = option;
    MarkForExportChoices(tree_, choices);
    EXPECT_TRUE(dead->exportMark);
    EXPECT_EQ(living->exportMark, option != LivingNotExported);
    EXPECT_EQ(living->events.GetItem(0)->exportMark, option == LivingNoProtection);  // details only unprotected
    const TGedcomWriteOptions options = ExportWriteOptions(choices, false);
    EXPECT_FALSE(options.allRecords);
    // LivingNotExported needs no hiding in the writer, because the person's mark is already gone.
    // The two reducing options keep the person marked and leave the shortening to the writer.
    EXPECT_EQ(options.hideLiving, option == LivingReducedToName || option == LivingReducedToSurname);
    EXPECT_EQ(options.givenNamesOfLiving, option == LivingReducedToName);
    EXPECT_TRUE(options.furtherNames);
  }
  // The alternative media path needs both the choice to copy media and the second argument. Either
  // one alone gives false, as the first and the last check show.
  TExportChoices copying;
  copying.copyAllMedia = true;
  EXPECT_FALSE(ExportWriteOptions(copying, false).alternativeMediaPath);
  EXPECT_TRUE(ExportWriteOptions(copying, true).alternativeMediaPath);
  EXPECT_FALSE(ExportWriteOptions(TExportChoices(), true).alternativeMediaPath);
}

TEST_F(ExportWizardLogicTest, WrittenFileFollowsThePrivacyChoices) {
  TIndividual* father = Person("Karl Otto", "Berg", SexMale);
  AddEvent(father->events, EventBirth, "1800");
  TEvent* secret = AddEvent(father->events, EventDeath, "1870");
  // The restriction sits on a dead person's event, so its absence from the text can come from the
  // confidential choice alone and not from the protection of the living.
  secret->restriction = 1;
  TIndividual* child = Person("Eva Maria", "Berg", SexFemale);
  AddEvent(child->events, EventBirth, "2000")->place = "Koeln";
  TIndividual* grandchild = Person("Lena", "Berg", SexFemale);
  AddEvent(grandchild->events, EventBirth, "2020");
  AddChild(Couple(father, nullptr), child);
  AddChild(Couple(nullptr, child), grandchild);  // a family of living persons only
  // Each call clears the marks, marks everybody again and then applies the choices, so no text
  // depends on the call before it.
  auto write = [&](std::uint8_t living, bool confidential) {
    ClearExportMarks(tree_);
    for (TIndividual* individual : tree_.individuals) individual->exportMark = true;
    TExportChoices choices;
    choices.living = living;
    choices.confidential = confidential;
    MarkForExportChoices(tree_, choices);
    return WriteGEDCOMToString(tree_, "x.ged", ExportWriteOptions(choices, false));
  };
  std::string text = write(LivingNotExported, false);
  EXPECT_NE(text.find("Karl Otto"), std::string::npos);
  EXPECT_EQ(text.find("Eva"), std::string::npos);
  EXPECT_EQ(text.find("Lena"), std::string::npos);
  EXPECT_EQ(text.find("Koeln"), std::string::npos);
  EXPECT_EQ(text.find("1870"), std::string::npos);  // the confidential death
  // The first family stays although its child is left out, because the dead father still links to
  // it.
  EXPECT_NE(text.find("0 @F1@ FAM"), std::string::npos);
  EXPECT_EQ(text.find("@F2@"), std::string::npos);  // only living persons link to it

  // With confidential set, the death in 1870 comes back while the living child's birthplace stays
  // out, so the two settings work independently.
  text = write(LivingReducedToName, true);
  EXPECT_NE(text.find("1 NAME Eva Maria /Berg/"), std::string::npos) << text;
  EXPECT_EQ(text.find("Koeln"), std::string::npos);
  EXPECT_NE(text.find("1870"), std::string::npos);
  text = write(LivingReducedToSurname, false);
  EXPECT_EQ(text.find("Eva Maria"), std::string::npos);
  // The father's line reads "1 NAME Karl Otto /Berg/" and cannot match this text, so the match
  // must come from a living person cut down to the surname.
  EXPECT_NE(text.find("1 NAME /Berg/"), std::string::npos) << text;
  text = write(LivingNoProtection, false);
  EXPECT_NE(text.find("Koeln"), std::string::npos);
}

TEST_F(ExportWizardLogicTest, EmailListNamesPersonsWithAResidenceEmail) {
  auto reside = [&](TIndividual* person, const char* email) {
    TEvent* event = person->events.AddNew(EventTagIndex("RESI"));
    // Address() is used as a pointer here, so an address has to be set before its e-mail can be
    // filled in. NeedAddress() further down is used on an event without that step.
    event->SetAddress(std::make_unique<TAddress>());
    event->Address()->email = email;
  };
  reside(Person("Zoe", "Adler", SexFemale), "zoe@example.org");
  reside(Person("Anna", "Berg", SexFemale), "anna@example.org");
  // Three persons must stay off the list: one whose residence has an empty e-mail, one without a
  // residence, and one whose e-mail belongs to a birth.
  reside(Person("No", "Mail", SexMale), "");
  Person("No", "Residence", SexMale);
  TIndividual* other = Person("Other", "Event", SexMale);
  TEvent* birth = AddEvent(other->events, EventBirth, "1900");
  birth->NeedAddress().email = "birth@example.org";
  const auto entries = EmailListEntries(tree_);
  ASSERT_EQ(entries.size(), 2u);
  // Zoe Adler was added first and also comes first by surname, yet Anna leads. The entries are
  // therefore ordered by the text shown, which begins with the given name.
  EXPECT_NE(entries[0].find("(anna@example.org)"), std::string::npos);
  EXPECT_NE(entries[1].find("(zoe@example.org)"), std::string::npos);
  EXPECT_EQ(entries[0], tree_.individuals.GetItem(1)->GetFullName() + " (anna@example.org)");
}

TEST(ExportWizardDrivesTest, RowsFromTheVolumes) {
  auto volume = [](const char* mount, const char* label, TVolumeKind kind, TVolumeBus bus, const char* error = "") {
    TVolume v;
    v.mountPoint = mount;
    v.label = label;
    v.kind = kind;
    v.bus = bus;
    v.error = error;
    return v;
  };
  // Nine volumes give five rows. Floppy, optical and network volumes drop out, and so does the
  // fixed disk on the bus Other. Fixed disks on Usb, Mmc or Ieee1394 stay, as does the volume that
  // carries an error.
  const std::vector<TVolume> volumes{
      volume("/media/u/STICK", "STICK", TVolumeKind::Removable, TVolumeBus::Usb),
      volume("/media/u/disk", "", TVolumeKind::Fixed, TVolumeBus::Usb),
      volume("/media/u/card", "CARD", TVolumeKind::Fixed, TVolumeBus::Mmc),
      volume("/media/u/fw", "FW", TVolumeKind::Fixed, TVolumeBus::Ieee1394),
      volume("/media/floppy", "", TVolumeKind::Floppy, TVolumeBus::Other),
      volume("/media/cdrom", "CD", TVolumeKind::Optical, TVolumeBus::Other),
      volume("/", "", TVolumeKind::Fixed, TVolumeBus::Other),
      volume("/mnt/net", "", TVolumeKind::Network, TVolumeBus::Unknown),
      volume("/mnt/odd", "", TVolumeKind::Fixed, TVolumeBus::Unknown, "Permission denied"),
  };
  const auto rows = DriveRows(volumes);
  std::vector<std::tuple<std::string, std::string, int>> shown;
  for (const auto& row : rows) shown.emplace_back(row.caption, row.mountPoint, row.image);
  // A removable volume shows its bare label and image 0. A fixed one gets image 1 and its bus in
  // brackets, with a trailing space that belongs to the caption. Without a label the last part of
  // the mount point serves, so /media/u/disk becomes "disk (USB) ". An error takes the place of
  // the name.
  EXPECT_EQ(shown, (std::vector<std::tuple<std::string, std::string, int>>{
                       {"STICK", "/media/u/STICK", 0},
                       {"disk (USB) ", "/media/u/disk", 1},
                       {"CARD (MMC) ", "/media/u/card", 1},
                       {"FW (1394) ", "/media/u/fw", 1},
                       {"hdd: Permission denied", "/mnt/odd", 1}}));
}

TEST(ExportWizardMorphTest, HeightsOfTheAnimation) {
  const auto opening = MorphHeights(0, 157);
  // The list holds the starting height as well as one height per step, hence n + 1 entries.
  ASSERT_EQ(opening.size(), 9u);  // n = 8
  EXPECT_EQ(opening.front(), 0);
  EXPECT_EQ(opening[1], 20);  // round(157 / 8)
  EXPECT_EQ(opening.back(), 157);
  const auto far = MorphHeights(400, 0);
  EXPECT_EQ(far.size(), 21u);  // n = 20
  // Twenty steps from 400 to 0 are 20 each, so after ten of them 400 - 200 = 200 is left.
  EXPECT_EQ(far[10], 200);
  EXPECT_EQ(far.back(), 0);
  // Equal heights still give the full eight steps, so the list is not empty when nothing moves.
  EXPECT_EQ(MorphHeights(80, 80), std::vector<int>(9, 80));
  EXPECT_EQ(OpenOptionGroupHeight(true, 96), 157);
  EXPECT_EQ(OpenOptionGroupHeight(false, 96), 80);
  EXPECT_EQ(OptionGroupOuterHeight(10, 96), 39);
  // The difference between inner and outer height is not constant: 10 becomes 39, which adds 29,
  // while 100 becomes 101, which adds 1. One value alone would not pin the rule.
  EXPECT_EQ(OptionGroupOuterHeight(100, 96), 101);
}

TEST(ToGoPlanTest, FilesInOrderWithTheirTargets) {
  EXPECT_EQ(ToGoFamilyFileName("Miller"), "Miller To Go.ged");
  // An empty family name must not leave a blank at the start of the file name.
  EXPECT_EQ(ToGoFamilyFileName(""), "To Go.ged");

  QTemporaryDir temporary;
  const fs::path root = temporary.path().toStdString();
  for (const char* name : {"program/zelm", "program/deutsch.lng", "program/francais.lng", "program/zelm-manual.pdf",
                           "program/other.pdf", "user/francais.lng", "user/zelm-extra.pdf", "media/a/ab.png",
                           "media/b/ab.png", "plugins/zelm-test.so", "lib/zelm/libzelm-media.so"})
    Touch(root / name);
  TToGoSources sources;
  sources.program = root / "program/zelm";
  sources.programFolder = root / "program";
  sources.userDataFolder = root / "user";
  sources.plugins = {root / "plugins/zelm-test.so"};
  // This looks on the disk, so the files must exist by now. From the folder "program" it finds the
  // library in "lib/zelm" next to that folder.
  sources.programLibraries = ProgramLibraryFiles(sources.programFolder);
  // The third path names the first picture again by way of "./". It must not be copied twice, yet
  // it still needs a name in the plan.
  sources.media = {root / "media/a/ab.png", root / "media/b/ab.png", root / "media/a/./ab.png"};
  const fs::path target = root / "stick/ZelmToGo";
  const TToGoPlan plan = MakeToGoPlan(sources, target);
  std::vector<std::pair<fs::path, std::string>> copies;
  for (const auto& copy : plan.copies) copies.emplace_back(copy.source, copy.target.filename().string());
  // The order is program, plug-ins, libraries, language files, manuals, media. The file other.pdf
  // is not taken along. The two manuals are sorted by name across both folders, so the user's
  // zelm-extra.pdf comes before the program's zelm-manual.pdf.
  EXPECT_EQ(copies, (std::vector<std::pair<fs::path, std::string>>{
                        {root / "program/zelm", "zelm"},
                        {root / "plugins/zelm-test.so", "zelm-test.so"},
                        {root / "lib/zelm/libzelm-media.so", "libzelm-media.so"},  // beside the program
                        {root / "program/deutsch.lng", "deutsch.lng"},
                        {root / "user/francais.lng", "francais.lng"},  // the user's copy wins
                        {root / "user/zelm-extra.pdf", "zelm-extra.pdf"},  // by name
                        {root / "program/zelm-manual.pdf", "zelm-manual.pdf"},
                        {root / "media/a/ab.png", "ab.png"},
                        {root / "media/b/ab.png", "ab (2).png"}}));
  // Everything lands directly in one folder, which is why the second ab.png has to become "ab
  // (2).png".
  for (const auto& copy : plan.copies) EXPECT_EQ(copy.target.parent_path(), target);
  // The names run parallel to sources.media: three entries for three paths, although only two
  // pictures are copied.
  EXPECT_EQ(plan.mediaNames, (std::vector<AnsiString>{"ab.png", "ab (2).png", "ab.png"}));
}

TEST(ToGoPlanTest, SettingsFileLines) {
  // An empty language path writes no LanguageFile line. With a path, the line comes last and keeps
  // the file name without its folder.
  EXPECT_EQ(ToGoSettings("Miller To Go.ged", "english", {}).ToBytes(),
            "[Zelm]\r\nLastGedcomFile=*:\\ZelmToGo\\Miller To Go.ged\r\nLanguage=english\r\n"
            "LayoutDir=*:\\ZelmToGo\\\r\nPersonalDir=*:\\ZelmToGo\\\r\n");
  const std::string withFile = ToGoSettings("To Go.ged", "<extern>", "/usr/share/zelm/francais.lng").ToBytes();
  EXPECT_TRUE(withFile.ends_with("PersonalDir=*:\\ZelmToGo\\\r\nLanguageFile=francais.lng\r\n")) << withFile;
  EXPECT_NE(withFile.find("Language=<extern>\r\n"), std::string::npos);
}
