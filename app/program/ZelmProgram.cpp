// The program zelm.
#include "app/Program.h"
#include "model/ProcessHeap.h"
#include "persons/Indi.h"
#include "persons/IndiNewOrSelect.h"
#include "records/EditEvent.h"

int main(int argc, char** argv) {
  SetUpProcessHeap();
  ConnectPersonSelection();
  ConnectPersonWindow();
  ConnectEventEditor();
  return RunZelm(argc, argv);
}
