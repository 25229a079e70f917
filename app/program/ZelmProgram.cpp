// The program zelm.
#include "app/Program.h"
#include "model/ProcessHeap.h"
#include "persons/Indi.h"
#include "persons/IndiNewOrSelect.h"
#include "persons/TaskWindows.h"

int main(int argc, char** argv) {
  SetUpProcessHeap();
  ConnectPersonSelection();
  ConnectPersonWindow();
  ConnectTaskWindows();
  return RunZelm(argc, argv);
}
