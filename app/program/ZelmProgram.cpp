// The program zelm.
#include "app/Program.h"
#include "chartwindow/Graph.h"
#include "model/ProcessHeap.h"
#include "persons/Indi.h"
#include "persons/IndiNewOrSelect.h"
#include "persons/Names.h"
#include "persons/TaskWindows.h"
#include "records/EditEvent.h"
#include "records/Locations.h"
#include "records/Media.h"
#include "records/Notes.h"
#include "records/Sources.h"

int main(int argc, char** argv) {
  // Runs ahead of everything else in main, so the calls below already work with its settings.
  SetUpProcessHeap();
  // The Connect calls must all come before RunZelm, which returns just when the program ends, with
  // its exit code.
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
  return RunZelm(argc, argv);
}
