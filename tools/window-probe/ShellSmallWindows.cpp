// The shell's small windows: the welcome, status, error report and manual chooser windows.
#include "ProbeWindows.h"

#include "app/ErrorReport.h"
#include "app/HelpSelectFile.h"
#include "app/Main.h"
#include "app/Status.h"
#include "app/Welcome.h"
#include "app/WindowRegistry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

int ShellSmallWindowsNoRecords(const TProbeContext&) { return 0; }

// ShowWelcomeForm is not asked for a widget here, so the window to grab is looked up in the
// registry, after the call that shows it.
const TProbeWindowRegistration welcomeWindow({"TWelcomeForm", ShellSmallWindowsNoRecords, [](TProbeContext&) -> QWidget* {
                                                ShowWelcomeForm();
                                                return Windows().Get(TSingleWindow::WelcomeWindow);
                                              }});

// Runs the main form's own status command, so the context must hold a main form; the window is
// then looked up in the registry as for the welcome window.
const TProbeWindowRegistration statusWindow({"TStatusForm", ShellSmallWindowsNoRecords, [](TProbeContext& context) -> QWidget* {
                                               context.mainForm->FileStatusExecute();
                                               return Windows().Get(TSingleWindow::StatusWindow);
                                             }});

const TProbeWindowRegistration errorReportWindow({"TErrorReportForm", ShellSmallWindowsNoRecords, [](TProbeContext& context) -> QWidget* {
                                                    // Shown without waiting, so that it can be grabbed.
                                                    auto* form = new TErrorReportForm(context.mainForm);
                                                    // Qt deletes the form once it is closed, so the
                                                    // returned pointer must not be used after that.
                                                    form->setAttribute(Qt::WA_DeleteOnClose, true);
                                                    // Set before show(), because Qt does not apply a
                                                    // change of modality to a window that is already
                                                    // visible.
                                                    form->setModal(false);
                                                    form->show();
                                                    return form;
                                                  }});

// The chooser on two manuals of a folder of the probe's own.
const TProbeWindowRegistration helpSelectFileWindow(
    {"THelpSelectFileForm", ShellSmallWindowsNoRecords, [](TProbeContext& context) -> QWidget* {
       // Static, so that the folder and its files outlast this function while the form is open; a
       // local one would be removed on return. A second opening uses the same folder again.
       static QTemporaryDir folder;
       for (const char* name : {"zelm-english-1-53.pdf", "zelm-german-1-53.pdf"}) {
         // Opening for writing is enough to create an empty file, and the file closes at the end
         // of each round.
         QFile file(QDir(folder.path()).filePath(QString::fromLatin1(name)));
         if (!file.open(QIODevice::WriteOnly)) return nullptr;
       }
       auto* form = new THelpSelectFileForm(context.mainForm, {folder.path().toStdString(), {}});
       form->setAttribute(Qt::WA_DeleteOnClose, true);
       form->setModal(false);
       form->show();
       return form;
     }});

}  // namespace
