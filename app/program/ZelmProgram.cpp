// The program zelm.
#include "app/Program.h"
#include "model/ProcessHeap.h"

int main(int argc, char** argv) {
  SetUpProcessHeap();
  return RunZelm(argc, argv);
}
