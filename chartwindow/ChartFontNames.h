#pragma once
// The faces that the chart window's font-name box offers: the installed TrueType faces (those
// with TrueType outlines, which the PDF export can embed) that cover Latin text or are symbol
// faces, each face once, sorted by name, with the character set kept beside it.
#include <filesystem>
#include <string>
#include <vector>

struct TChartFontFace {
  std::string name;
  // The face's character set as layouts store it: 0 for a Latin face, 2 for a symbol face.
  int charSet = 0;
};

// With a configuration file only that fontconfig configuration is read (tests); without, the
// system's.
std::vector<TChartFontFace> ChartFontFaces(const std::filesystem::path& configFile = {});
