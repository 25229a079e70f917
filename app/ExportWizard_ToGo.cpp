// The export wizard's portable copy: the drive page and the copy onto the chosen volume.
#include "app/ExportWizard.h"

#include "app/ExportWizard_ToGoPlan.h"
#include "app/Install.h"
#include "app/Main.h"
#include "app/MountChanges.h"
#include "app/controls/FittedText.h"
#include "app/controls/KorpListBox.h"
#include "app/controls/ListItems.h"
#include "gedcom/GEDCOMwrite.h"
#include "gedcom/PluginLib.h"
#include "gedcom/UserFolders.h"
#include "model/FileIO.h"
#include "model/GEDCOMclasses.h"
#include "model/Language.h"
#include "model/MediumFilePath.h"
#include "model/MountedVolumes.h"
#include "model/qt/AnsiQString.h"
#include "model/qt/TranslateForm.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <system_error>

namespace fs = std::filesystem;

namespace {

// What the drive page says while no removable drive is connected.
constexpr int NoRemovableDriveText = 31310;

// Lets the user pick a volume and puts a portable copy of the program and the marked part of the
// tree on it. BuildDiskPage creates the page, ScanDrives fills it and keeps each mount point in
// its row, and CopyToSelectedDrive reads that mount point back and starts CopyToGo. CopyToGo marks
// the tree, plans the file names, writes the GEDCOM file, copies the planned files and saves the
// settings, in that order. It runs to its end inside the button's handler and reports through
// CopyList.
QString ExportWizardToGoPathText(const fs::path& path) { return QString::fromStdString(path.string()); }

bool CopyOneFile(const fs::path& source, const fs::path& target) {
  std::error_code error;
  // Source and target can be one file, for instance when the program already runs from the target
  // folder. copy_file reports an error in that case, so it counts as copied here.
  if (fs::equivalent(source, target, error) && !error) return true;
  error.clear();
  fs::copy_file(source, target, fs::copy_options::overwrite_existing, error);
  return !error;
}

// The volume that holds `path`: the one with the longest mount point above it.
const TVolume* VolumeOf(const std::vector<TVolume>& volumes, const fs::path& path) {
  const TVolume* found = nullptr;
  // The comparison is on the text of the path alone; symbolic links are not resolved.
  const std::string text = path.lexically_normal().string();
  for (const TVolume& volume : volumes) {
    const std::string& mount = volume.mountPoint;
    // The added slash keeps "/media/usb" from matching "/media/usb2/x". The root needs its own
    // test, since "/" plus a slash would match no normalized path.
    const bool above = text == mount || mount == "/" || text.starts_with(mount + "/");
    // For "/media/usb/x" both "/" and "/media/usb" match, and the longer one wins. The result
    // points into the caller's vector, so that must outlive it.
    if (above && (!found || mount.size() > found->mountPoint.size())) found = &volume;
  }
  return found;
}

}  // namespace

void LoadU3Api() {}

// Pages must exist already, because the new page is added to it here without being shown. The list
// stays empty until ScanDrives runs.
void TExportWizardForm::BuildDiskPage() {
  PanelDisk = new QWidget;
  PanelDisk->setObjectName(QStringLiteral("PanelDisk"));
  auto* diskLayout = new QVBoxLayout(PanelDisk);
  // An empty list says why: no removable drive is connected.
  auto* drives = new TKorpListBox(PanelDisk);
  drives->SetNoItemsText(TranslatedText(NoRemovableDriveText));
  // The field is a plain QListWidget pointer, but ScanDrives casts it back to TKorpListBox, so the
  // list has to stay of that class.
  DriveList = drives;
  DriveList->setObjectName(QStringLiteral("DriveList"));
  DriveList->setIconSize(QSize(24, 24));
  diskLayout->addWidget(DriveList, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  Button1 = new QPushButton(TranslatedText(3024), PanelDisk);
  Button1->setObjectName(QStringLiteral("Button1"));
  PadButtonCaption(Button1);
  buttons->addWidget(Button1);
  diskLayout->addLayout(buttons);
  Pages->addWidget(PanelDisk);
  connect(Button1, &QPushButton::clicked, this, &TExportWizardForm::ScanDrives);
  connect(DriveList, &QListWidget::itemSelectionChanged, this, [this] {
    // Next is shared by the wizard's pages, so a selection change behind another page must not
    // touch it.
    if (Pages->currentWidget() == PanelDisk) Next->setEnabled(!DriveList->selectedItems().isEmpty());
  });
  MountNotice = new TMountChangeNotice(this);
  connect(MountNotice, &TMountChangeNotice::MountsChanged, this, [this] {
    // While a copy runs from the wizard the progress page is current, so a mount change then
    // leaves the list alone.
    if (Pages->currentWidget() == PanelDisk) ScanDrives();
  });
}

void TExportWizardForm::ScanDrives() {
  SetBackEnabled(true);
  Next->show();
  LoadU3Api();
  DriveList->clear();
  static_cast<TKorpListBox*>(DriveList)->SetNoItemsText(TranslatedText(NoRemovableDriveText));
  const std::vector<TVolume> volumes = volumeSource ? volumeSource() : MountedVolumes();
  for (const TDriveRow& row : DriveRows(volumes)) {
    auto* item = AddListItem(DriveList, QString::fromStdString(row.caption));
    item->setIcon(style()->standardIcon(row.image == 0 ? QStyle::SP_DriveFDIcon : QStyle::SP_DriveHDIcon));
    // The caption is only for reading and may be a label or an error text; CopyToSelectedDrive
    // takes the folder from here.
    item->setData(Qt::UserRole, QString::fromStdString(row.mountPoint));
  }
  // The rebuilt list has no selection, so Next waits for a new choice even if the drive chosen
  // before is still there.
  Next->setEnabled(false);
}

void TExportWizardForm::CopyToSelectedDrive() {
  const QList<QListWidgetItem*> selected = DriveList->selectedItems();
  if (selected.isEmpty()) return;
  // Read before the page changes and the copy starts.
  const fs::path root = selected.front()->data(Qt::UserRole).toString().toStdString();
  Pages->setCurrentWidget(PanelProgress);
  Next->hide();
  Cancel->hide();
  SetBackEnabled(false);
  CopyToGo(root, ToGoSubfolder);
  // Shown after success and failure alike, since Next, Cancel and Back are all out of use by now;
  // the lines in CopyList tell how it went.
  Done->show();
}

// An exception ends the copy with false. A single file that cannot be copied only adds a line, and
// the remaining files still follow.
bool TExportWizardForm::CopyToGo(const fs::path& root, const std::string& subfolder) {
  auto line = [this](const QString& text) {
    AddListItem(CopyList, text);
    CopyList->scrollToBottom();
    // The copy does not return to the event loop between files, so each line is painted at once
    // instead of waiting for the end.
    CopyList->repaint();
  };
  const fs::path target = subfolder.empty() ? root : root / subfolder;
  // Declared outside the try block so that the loop at the end can clear the export names after an
  // exception too.
  std::vector<TMultimedia*> copiedMedia;
  bool ok = true;
  try {
    fs::create_directories(target);
    AnsiString baseName;
    // An unnamed family file leaves baseName empty, and the export is then called "To Go.ged".
    if (!familyFile_.empty() && familyFile_ != UnnamedFileName) baseName = QStringToAnsi(FamilyDisplayName(familyFile_));
    const AnsiString familyName = ToGoFamilyFileName(baseName);

    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // Has to come before the media are collected, because the loop below picks them by their
    // export marks.
    MarkForExportChoices(tree_, choices_);
    TToGoSources sources;
    sources.program = InstalledProgramSource();
    for (const auto& plugin : PlugIns().Plugins()) sources.plugins.push_back(plugin->FileName());
    sources.programFolder = ProgramFolder();
    sources.programLibraries = ProgramLibraryFiles(sources.programFolder);
    sources.userDataFolder = UserDataFolder();
    if (choices_.copyAllMedia) {
      for (TMultimedia* medium : tree_.media) {
        if (!medium->exportMark) continue;
        // Both lists grow together, so a medium and its path share one index; the plan returns its
        // names in the same order.
        copiedMedia.push_back(medium);
        sources.media.push_back(MediumFilePath(*medium, familyFile_));
      }
    }
    const TToGoPlan plan = MakeToGoPlan(sources, target);
    // The names must be in place before WriteGEDCOM runs, since with copyAllMedia the written file
    // refers to the media by them.
    for (std::size_t i = 0; i < copiedMedia.size() && i < plan.mediaNames.size(); ++i)
      copiedMedia[i]->exportFileName = plan.mediaNames[i];
    try {
      WriteGEDCOM(tree_, target / AnsiToPath(familyName), ExportWriteOptions(choices_, true));
    } catch (...) {
      QGuiApplication::restoreOverrideCursor();
      throw;
    }
    QGuiApplication::restoreOverrideCursor();

    for (const TToGoCopy& copy : plan.copies) {
      line(QStringLiteral("copying... ") + ExportWizardToGoPathText(copy.target.filename()));
      const bool copied = toGoCopier ? toGoCopier(copy.source, copy.target) : CopyOneFile(copy.source, copy.target);
      if (!copied) line(QStringLiteral("... failed"));
    }
    line(QStringLiteral("creating... Zelm.MobileSettings"));
    const TLanguageState& language = LanguageState();
    ToGoSettings(familyName, LanguageSettingWord(language.language), language.fileName)
        .Save(target / "Zelm.MobileSettings");

    // A volume mounted without the right to run programs cannot start the copy.
    const std::vector<TVolume> volumes = volumeSource ? volumeSource() : MountedVolumes();
    if (const TVolume* volume = VolumeOf(volumes, target); volume && volume->noExec)
      line(TranslatedText(30453));
  } catch (const std::exception& error) {
    line(QStringLiteral("... failed: ") + QString::fromLocal8Bit(error.what()));
    ok = false;
  }
  // The export names are the copy's only.
  for (TMultimedia* medium : copiedMedia) medium->exportFileName.clear();
  return ok;
}
