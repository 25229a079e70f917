// The program zelm.
#include "app/Program.h"
#include "model/ProcessHeap.h"
#include "program/Wiring.h"

int main(int argc, char** argv) {
  SetUpProcessHeap();
  ConnectProgram();
  return RunZelm(argc, argv);
}
