#pragma once
// When a modal window closes (a dialog an editor opened: the date dialog, a picker, a
// question, a progress window), the window that was active before it is active again, with
// the focus in the field it was in; without this the window manager hands the activation to
// whichever window it likes (the main window), and the next keys go there.

// Installs the watch on the application, once; later calls do nothing.
void InstallModalFocusReturn();
