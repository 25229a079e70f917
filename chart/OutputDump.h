#pragma once
// A stable text form of a laid-out chart output, for golden tests and chart-probe: per page
// every rep in the output's order (header, footer, background, then for every generation from
// the lowest up its persons, partnerships and connectors), each with its runs; every connector
// with its type, its end reps, jump flag and number, colour, lane values and points.
// Timings never appear in it.
#include <cstdint>
#include <string>

class TGraphOutput;

std::string DumpGraphOutputPage(TGraphOutput& output, std::int32_t page);
// Every page that is prepared.
std::string DumpGraphOutput(TGraphOutput& output);
