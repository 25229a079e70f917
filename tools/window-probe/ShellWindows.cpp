// The shell's windows: the main window, the splash, confirmation, progress and About windows.
#include "ProbeWindows.h"

#include "app/AboutForm.h"
#include "app/ConfirmForm.h"
#include "app/Main.h"
#include "app/ProgressForm.h"
#include "app/SplashForm.h"

namespace {

int ShellWindowsNoRecords(const TProbeContext&) { return 0; }

// Makes and shows nothing: the window to grab is the one the context already holds, and without a
// main form the result is null.
const TProbeWindowRegistration mainWindow({"TMainForm", ShellWindowsNoRecords, [](TProbeContext& context) -> QWidget* {
                                             return context.mainForm;
                                           }});

// The two load calls are not handed the splash, so it is created and shown before they run. The
// fixed text and position give each run the same picture.
const TProbeWindowRegistration splashWindow({"TSplashForm", ShellWindowsNoRecords, [](TProbeContext&) -> QWidget* {
                                               auto* splash = new TSplashForm;
                                               splash->show();
                                               ShowLoadStatus(QStringLiteral("Loading File"));
                                               ShowLoadProgress(40);
                                               return splash;
                                             }});

// The question is set before the form is shown, so that it does not first appear without one.
// show() returns at once, without waiting for an answer, and so the form can be handed back for
// grabbing.
const TProbeWindowRegistration confirmWindow({"TConfirmForm", ShellWindowsNoRecords, [](TProbeContext& context) -> QWidget* {
                                                auto* form = new TConfirmForm(context.mainForm);
                                                form->SetQuestion(8507, true);
                                                form->show();
                                                return form;
                                              }});

// SetProgressPosition takes no form either, so it comes after the form has been made and shown. No
// work runs behind the window: the position stays where this call puts it.
const TProbeWindowRegistration progressWindow({"TProgressForm", ShellWindowsNoRecords, [](TProbeContext& context) -> QWidget* {
                                                 auto* form = new TProgressForm(context.mainForm);
                                                 form->show();
                                                 SetProgressPosition(40);
                                                 return form;
                                               }});

// Created anew at each opening with the main form as its argument, and shown without waiting for
// the user to close it.
const TProbeWindowRegistration aboutWindow({"TAboutForm", ShellWindowsNoRecords, [](TProbeContext& context) -> QWidget* {
                                              auto* form = new TAboutForm(context.mainForm);
                                              form->show();
                                              return form;
                                            }});

}  // namespace
