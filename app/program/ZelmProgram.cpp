// The program zelm.
#include "app/Program.h"
#include "model/ProcessHeap.h"
#include "records/EditEvent.h"

int main(int argc, char** argv) {
  SetUpProcessHeap();
  ConnectEventEditor();
  return RunZelm(argc, argv);
}
