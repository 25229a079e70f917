// Golden dumps of laid-out trees: the pedigree fixture for the five tree types under the
// "Standard" and "Glow" layouts, on fixed metrics. ZELM_UPDATE_GOLDENS=1 writes them anew.
#include "TreeTestSupport.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

}  // namespace

TEST_F(TreeTest, GoldenDumpsOfThePedigree) {
  Read(FixturePath("pedigree.ged"));
  const bool update = std::getenv("ZELM_UPDATE_GOLDENS") != nullptr;
  for (const char* layoutName : {"Standard", "Glow"})
    for (int type = 1; type <= 5; ++type) {
      // Carl for the trees with ancestors (his father married his aunt: a jump connector and a
      // grandparent couple shown once); his father Paul for the descendants and the one family.
      auto tree = Tree(type, Person(type == 2 || type == 4 ? 2 : 1), layoutName);
      const std::string dump = DumpGraphOutput(*tree);
      const std::string path = std::string(ZELM_SOURCE_DIR) + "/tests/chart/goldens/tree-pedigree-" + layoutName +
                               "-" + std::to_string(type) + ".txt";
      if (update) {
        std::ofstream(path, std::ios::binary) << dump;
        continue;
      }
      EXPECT_EQ(dump, ReadFile(path)) << path;
    }
}
