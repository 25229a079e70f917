// The program zelm.
#include "app/Program.h"
#include "chartwindow/Graph.h"
#include "model/ProcessHeap.h"

int main(int argc, char** argv) {
  SetUpProcessHeap();
  ConnectChartWindow();
  return RunZelm(argc, argv);
}
