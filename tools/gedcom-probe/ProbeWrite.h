#pragma once
// The writer's commands of gedcom-probe (save, roundtrip, export6) and the task check (tasks).
#include <string>

bool IsWriterCommand(const std::string& command);
int RunWriterCommand(const std::string& command, int argc, char** argv);

bool IsTasksCommand(const std::string& command);
int RunTasksCommand(int argc, char** argv);
