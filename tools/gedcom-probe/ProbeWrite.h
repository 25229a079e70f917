#pragma once
// The writer's commands of gedcom-probe (save, roundtrip, export6).
#include <string>

bool IsWriterCommand(const std::string& command);
int RunWriterCommand(const std::string& command, int argc, char** argv);
