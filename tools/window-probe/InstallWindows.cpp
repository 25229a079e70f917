// The installer, shown on its language page, on the page of the installation types and on the
// uninstall page; the download manager with a list of its own (no network here); the export
// wizard's drive page on a list of volumes of its own ("--record 2": on no volume at all).
#include "ProbeWindows.h"

#include "app/ComponentDownload.h"
#include "app/ExportWizard.h"
#include "app/Install.h"
#include "app/Main.h"
#include "app/controls/KorpWizardLink.h"
#include "model/MountedVolumes.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QTimer>

namespace {

// Count callback for the installer pages and the download manager, which have no numbered records.
// The drive page has its own callback, since its record number picks a case.
int InstallWindowsNoRecords(const TProbeContext&) { return 0; }

// Common opener of the three installer entries; the flag selects between installing and
// uninstalling. The form comes back already shown, so a caller can go on to operate it, as the
// types entry does.
TInstallForm* OpenInstaller(TProbeContext& context, bool uninstall) {
  // Shown without waiting, so that it can be grabbed.
  auto* form = new TInstallForm(context.mainForm, uninstall);
  // The form deletes itself when it is closed, so the returned pointer is good only until then.
  form->setAttribute(Qt::WA_DeleteOnClose, true);
  form->setModal(false);
  form->show();
  return form;
}

const TProbeWindowRegistration installer({"TInstallForm", InstallWindowsNoRecords, [](TProbeContext& context) -> QWidget* {
                                            return OpenInstaller(context, false);
                                          }});

const TProbeWindowRegistration installerTypes({"TInstallForm.Types", InstallWindowsNoRecords, [](TProbeContext& context) -> QWidget* {
                                                 TInstallForm* form = OpenInstaller(context, false);
                                                 // The form opens on its language page, and one
                                                 // Continue step brings it to the installation types.
                                                 form->ContinueClick();
                                                 return form;
                                               }});

const TProbeWindowRegistration uninstaller({"TInstallForm.Uninstall", InstallWindowsNoRecords, [](TProbeContext& context) -> QWidget* {
                                              return OpenInstaller(context, true);
                                            }});

// Serves a small update list at once.
class TSampleTransfer final : public IComponentTransfer {
 public:
  TSampleTransfer() {
    // The signals wait for the next turn of the event loop. Sent straight from the constructor
    // they would be lost, because nobody can connect to the transfer before Get has returned it.
    // Passing this as the context drops the call if the transfer is destroyed first.
    QTimer::singleShot(0, this, [this] {
      // Three entries in one block, each ended by CR LF and split by semicolons into nine fields.
      // The eighth field is empty in each of them, so the doubled semicolon must stay or the
      // description would move up a place.
      Q_EMIT data(QByteArrayLiteral(
          "LANGUAGE;*;Nederlands;nederlands.lng;1.0;http://zelm.example/nederlands.lng;48213;;Dutch texts\r\n"
          "MANUAL;*;Manual (English);zelm-english-1-53.pdf;1.53;http://zelm.example/m.pdf;2311520;;The manual\r\n"
          "LAYOUT;*;Wall chart;wall chart.layout;1.0;http://zelm.example/w.layout;5120;;A large chart\r\n"));
      // Sent after the data, so that the receiver has the whole list when it hears of the success.
      Q_EMIT finished(true);
    });
  }
  // There is no connection to break off. A call made before the timer fires does not hold the two
  // signals back.
  void Abort() override {}
};
class TSampleFetcher final : public IComponentFetcher {
 public:
  // The requested address is ignored: each call makes a new transfer that delivers the same list.
  IComponentTransfer* Get(const QString&) override { return new TSampleTransfer; }
};

const TProbeWindowRegistration download({"TComponentDownloadForm", InstallWindowsNoRecords, [](TProbeContext& context) -> QWidget* {
                                           // The form takes over the fetcher through the
                                           // unique_ptr, so nothing here has to release it.
                                           auto* form = new TComponentDownloadForm(context.mainForm,
                                                                                   std::make_unique<TSampleFetcher>());
                                           form->setAttribute(Qt::WA_DeleteOnClose, true);
                                           form->setModal(false);
                                           form->show();
                                           form->ConnectClick();
                                           // The sample list arrives through a zero timer, which
                                           // fires only while events are processed. Running the
                                           // loop by hand lets the list come in before a row is
                                           // selected below; the further rounds serve events that
                                           // the earlier ones queued.
                                           for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
                                           form->SelectRow(1);
                                           return form;
                                         }});

// Two records: 1 shows the page with the two volumes below, 2 shows it with none.
const TProbeWindowRegistration drives({"TExportWizardForm.Drives", [](const TProbeContext&) { return 2; }, [](TProbeContext& context) -> QWidget* {
                                         // The wizard takes the tree by reference, so there must
                                         // be one before the constructor is called.
                                         if (!context.mainForm || !context.mainForm->Tree()) return nullptr;
                                         auto* form = new TExportWizardForm(context.mainForm, *context.mainForm->Tree(),
                                                                            context.mainForm->CurrentFileName);
                                         form->setAttribute(Qt::WA_DeleteOnClose, true);
                                         form->setModal(false);
                                         const bool none = context.record.value_or(1) == 2;
                                         // Replaces the source of volumes before the wizard is
                                         // shown and led to its drive page, so that the page does
                                         // not depend on the drives of this machine. The flag is
                                         // captured by value because the form keeps the function
                                         // after this opener has returned.
                                         form->volumeSource = [none] {
                                           if (none) return std::vector<TVolume>{};
                                           TVolume stick;
                                           stick.mountPoint = "/media/user/STICK";
                                           stick.label = "STICK";
                                           stick.kind = TVolumeKind::Removable;
                                           // The second volume covers another case than the stick:
                                           // a fixed disk on the USB bus, with no label set.
                                           TVolume disk;
                                           disk.mountPoint = "/media/user/Backup";
                                           disk.kind = TVolumeKind::Fixed;
                                           disk.bus = TVolumeBus::Usb;
                                           return std::vector<TVolume>{stick, disk};
                                         };
                                         form->show();
                                         // Walks the wizard as a user would: choose the export to
                                         // disk, mark all persons, then go on to the next page.
                                         // The order counts, since each step builds on the one
                                         // before.
                                         form->DiskExport->Click();
                                         form->SelectIndisAll->Click();
                                         form->Next->click();
                                         return form;
                                       }});

}  // namespace
