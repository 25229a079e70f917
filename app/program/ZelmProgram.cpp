// The program zelm.
#include "app/Program.h"

int main(int argc, char** argv) { return RunZelm(argc, argv); }
