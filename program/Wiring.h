#pragma once
// The program's composition: the one place that knows every window library. Each library
// below fills its entries of the tables in app/EntryPoints.h and registers the makers of its
// windows; this routine calls them all, in an order that works, so that every command of one
// window reaches the window it opens.

// Connects every window library; the zelm executable, the window probe and the program's
// tests call it once before the main window starts up (calling it again fills the same
// entries again). From then on an empty entry is a fault of the program (see EntryPoints.h).
void ConnectProgram();
