#pragma once
// A stable text form of a rep and its runs, for golden tests and chart-probe: the rep's class,
// its record (kind and position in its list), page and rectangle to 0.001 mm, then one line
// per run with every field that the writers use. Bytes above 127 are written as \xNN.
#include "model/AnsiString.h"

#include <string>

class TRep;
class TRenderList;

std::string DumpRep(const TRep& rep);
std::string DumpRenderList(const TRenderList& list);

// The pieces of the dumps: a length to 0.001 mm ("-0.000" as "0.000"), and a text in double
// quotes with bytes outside 32..127, quotes and backslashes as \xNN.
std::string DumpMillimetres(double value);
std::string DumpQuoted(AnsiView text);
