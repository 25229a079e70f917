#pragma once
// The synthetic family file of the tree benchmarks and the founder whose descendants tree has
// about the wanted number of boxes (found by one walk over the family data, not by building
// trees).
#include "gedcom/GEDCOMfile.h"
#include "model/GEDCOMclasses.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

// Writes the synthetic family file of `persons` persons with the project's generator into
// `file`; false when the generator cannot run.
inline bool WriteSyntheticFile(const std::string& generator, int persons, const std::filesystem::path& file) {
  const std::string command = "python3 '" + generator + "' " + std::to_string(persons) + " > '" + file.string() + "'";
  return std::system(command.c_str()) == 0;
}

// Reads a benchmark's family file without asking about unknown data; true when lines were read.
inline bool ReadBenchmarkFile(TFamTree& tree, const std::filesystem::path& file) {
  TGedcomReadOptions options;
  options.keepUnknownAsNotes = false;
  TGedcomReader reader(tree, options);
  return reader.ReadFile(file) || reader.Summary().linesRead > 0;
}

// The boxes of each person's descendants tree, estimated bottom-up: the person, a partner per
// family and the estimate of every child (a child of two lines counts twice).
inline std::unordered_map<const TIndividual*, double> DescendantBoxes(const TFamTree& tree) {
  std::unordered_map<const TIndividual*, double> boxes;
  std::unordered_map<const TIndividual*, int> state;  // 1 open, 2 done
  for (TIndividual* root : tree.individuals) {
    if (state[root] == 2) continue;
    std::vector<std::pair<TIndividual*, bool>> stack{{root, false}};
    while (!stack.empty()) {
      auto [person, childrenDone] = stack.back();
      stack.pop_back();
      if (childrenDone) {
        double count = 1;
        for (TFamily* family : person->Families()) {
          if (!family) continue;
          if (person->GetSpouse(person->Families().IndexOf(family))) count += 1;
          for (int c = 0; c < family->children.GetCount(); ++c)
            if (TIndividual* child = family->children.GetChild(c)) count += boxes[child];
        }
        boxes[person] = count;
        state[person] = 2;
        continue;
      }
      if (state[person] != 0) continue;  // done, or a cycle in damaged data
      state[person] = 1;
      stack.push_back({person, true});
      for (TFamily* family : person->Families())
        if (family)
          for (int c = 0; c < family->children.GetCount(); ++c)
            if (TIndividual* child = family->children.GetChild(c); child && state[child] == 0)
              stack.push_back({child, false});
    }
  }
  return boxes;
}

// The boxes of a person's descendants tree exactly: each descendant and partner once.
inline long UniqueDescendantBoxes(TIndividual* founder) {
  std::unordered_map<const TIndividual*, bool> seen{{founder, true}};
  std::vector<TIndividual*> stack{founder};
  while (!stack.empty()) {
    TIndividual* person = stack.back();
    stack.pop_back();
    for (int i = 0; i < person->GetFamilyCount(); ++i) {
      TFamily* family = person->GetFamily(i);
      if (!family) continue;
      if (TIndividual* spouse = person->GetSpouse(i)) seen.emplace(spouse, true);
      for (int c = 0; c < family->children.GetCount(); ++c)
        if (TIndividual* child = family->children.GetChild(c); child && seen.emplace(child, true).second)
          stack.push_back(child);
    }
  }
  return static_cast<long>(seen.size());
}

// The founder (a person without parents) whose descendants tree comes nearest to `wanted`
// boxes; none when no founder is near. `founderBoxes` receives its exact box count.
inline TIndividual* FindFounder(const TFamTree& tree, double wanted, long& founderBoxes) {
  const auto boxes = DescendantBoxes(tree);
  // The estimate counts a child of two lines twice; the founders it puts near the size (up
  // to four times above it) are counted exactly.
  TIndividual* founder = nullptr;
  founderBoxes = 0;
  double best = 1e300;
  for (TIndividual* person : tree.individuals) {
    if (!person->parentFamilies.Empty()) continue;
    auto it = boxes.find(person);
    if (it == boxes.end() || it->second < wanted * 0.8 || it->second > wanted * 4) continue;
    const long exact = UniqueDescendantBoxes(person);
    const double distance = std::abs(static_cast<double>(exact) - wanted);
    if (distance < best) {
      best = distance;
      founder = person;
      founderBoxes = exact;
    }
  }
  return founder;
}

// The project's generator, in the shared folder beside the source folder (the build gives every
// benchmark its path, since __FILE__ may be relative).
inline std::filesystem::path DefaultGenerator() {
  return std::filesystem::path(ZELM_SHARED_DIR) / "tools" / "gen_gedcom.py";
}


