// The program zelm.
#include "app/Program.h"
#include "model/ProcessHeap.h"
#include "program/Wiring.h"

#include <fontconfig/fontconfig.h>

#include <thread>

int main(int argc, char** argv) {
  SetUpProcessHeap();
  // The first text the splash measures has the font configuration read (some fifty files of
  // rules and the font caches): a thread reads it meanwhile, while the toolkit starts, and the
  // font lookups find it ready. Qt would read the same configuration on first use; a lookup
  // made before this thread is done reads its own, and the first finished is kept.
  std::jthread fontConfiguration([] { FcInit(); });
  ConnectProgram();
  return RunZelm(argc, argv);
}
