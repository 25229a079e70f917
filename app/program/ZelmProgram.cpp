// The program zelm.
#include "app/Program.h"
#include "model/ProcessHeap.h"
#include "persons/Indi.h"

int main(int argc, char** argv) {
  SetUpProcessHeap();
  ConnectPersonWindow();
  return RunZelm(argc, argv);
}
