#pragma once
// The start's record of its steps on standard error, for measuring the start from outside. It
// is off unless the environment variable ZELM_START_STEPS is set to a value other than "" and
// "0"; it then writes one line per step,
//   zelm-start 0.123456 splash painted
// with the seconds since the process began (the kernel's start time of the process, which a
// parent that started it measures from too). It changes nothing else the program does.
#include <string_view>

// True when the environment asks for the start's steps.
bool StartStepsReported();

// Writes the step's line when the steps are reported.
void ReportStartStep(std::string_view step);

// The seconds since the process began.
double SecondsSinceProcessStart();
