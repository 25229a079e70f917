// The program zelm.
#include "app/Program.h"
#include "model/ProcessHeap.h"
#include "persons/Indi.h"
#include "persons/Names.h"
#include "persons/IndiNewOrSelect.h"

int main(int argc, char** argv) {
  SetUpProcessHeap();
  ConnectPersonSelection();
  ConnectPersonWindow();
  ConnectValueIndexWindows();
  return RunZelm(argc, argv);
}
