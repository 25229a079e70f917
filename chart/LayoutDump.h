#pragma once
// A stable text form of a loaded layout, every field of every kind, line, font and frame, for
// the developer tool chart-probe and for tests that compare layouts. Bytes outside printable
// ASCII are written as \xNN.
#include "chart/RenderSettings.h"

#include <string>

std::string DumpRenderSettings(const TRenderSettings& settings);
std::string DumpRenderFrame(const TRenderFrame& frame);
