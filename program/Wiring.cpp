/*
 * Runs the connect routines of the window libraries one after the other and only then declares the
 * entries required, so that none counts as missing while the tables are still being filled.
 */
#include "program/Wiring.h"

#include "app/EntryPoints.h"
#include "chartwindow/Graph.h"
#include "persons/Indi.h"
#include "persons/IndiNewOrSelect.h"
#include "persons/Names.h"
#include "persons/TaskWindows.h"
#include "records/EditEvent.h"
#include "records/Locations.h"
#include "records/Media.h"
#include "records/Notes.h"
#include "records/Sources.h"

void ConnectProgram() {
  ConnectPersonSelection();
  ConnectPersonWindow();
  ConnectEventEditor();
  ConnectChartWindow();
  ConnectValueIndexWindows();
  ConnectMediaWindows();
  ConnectPlaceWindows();
  ConnectNoteWindows();
  ConnectTaskWindows();
  ConnectSourceWindows();
  SetEntriesRequired(true);
}
