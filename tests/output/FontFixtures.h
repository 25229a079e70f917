#pragma once
// The test fonts of tests/output/fonts, found through a private fontconfig configuration so
// that matching does not depend on the fonts of the machine.
#include "output/FontFuncs.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace test_fonts {

inline std::filesystem::path FixtureFolder() {
  return std::filesystem::path(ZELM_SOURCE_DIR) / "tests/output/fonts";
}

// Writes a fonts.conf listing the given folders and returns its path.
inline std::filesystem::path WriteConfig(const std::string& name,
                                         const std::vector<std::filesystem::path>& folders) {
  auto folder = std::filesystem::temp_directory_path() / ("zelm-fonts-" + name);
  std::filesystem::create_directories(folder);
  auto file = folder / "fonts.conf";
  std::ofstream out(file);
  out << "<?xml version=\"1.0\"?>\n<fontconfig>\n";
  for (const auto& dir : folders) out << "  <dir>" << dir.string() << "</dir>\n";
  out << "  <cachedir>" << (folder / "cache").string() << "</cachedir>\n</fontconfig>\n";
  return file;
}

// A service that finds the fixture fonts and the DejaVu and Liberation fonts of the system.
inline FontconfigFontService& FixtureService() {
  static FontconfigFontService service(
      WriteConfig("fixtures", {FixtureFolder(), "/usr/share/fonts/truetype/dejavu",
                               "/usr/share/fonts/truetype/liberation2"}));
  return service;
}

}  // namespace test_fonts
