#pragma once
// The research-task windows in the program: the task window for the Tasks command and the
// check after opening a file, the task editor for the main window's record editing, and the
// task advisor's pop-up for the person window.
void ConnectTaskWindows();
