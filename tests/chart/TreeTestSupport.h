#pragma once
// Shared helpers of the tree tests: a fixture family file read into a tree of its own, an
// output of a chart type laid out through the chart window's calls on fixed metrics.
#include "chart/ChartWindowCalls.h"
#include "chart/GraphFactory.h"
#include "chart/GraphTree.h"
#include "chart/OutputDump.h"
#include "chart/PictureCache.h"
#include "gedcom/GEDCOMfile.h"
#include "model/Language.h"
#include "output/FixedMetrics.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

inline std::string FixturePath(const std::string& name) {
  return std::string(ZELM_SOURCE_DIR) + "/tests/chart/fixtures/" + name;
}

class TreeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LoadLanguageFile(LanguageEnglish, {});
  }

  // Reads a fixture (or any file) into the tree, which becomes current.
  void Read(const std::string& path) {
    scope.reset();
    tree.reset();
    tree = std::make_unique<TFamTree>();
    TGedcomReadOptions options;
    options.keepUnknownAsNotes = false;
    TGedcomReader reader(*tree, options);
    ASSERT_TRUE(reader.ReadFile(path) || reader.Summary().linesRead > 0) << path;
    scope = std::make_unique<TCurrentTreeScope>(tree.get());
  }
  // The individual at a position of the list, from 1.
  TIndividual* Person(int position) { return tree->individuals.GetItem(position - 1); }

  // An output of the type for the individual, with the layout loaded; not built.
  std::shared_ptr<TGraphOutput> Make(int chartType, TIndividual* start, const char* layoutName = "Standard") {
    std::vector<TIndividual*> persons;
    if (start) persons.push_back(start);
    std::shared_ptr<TGraphOutput> output = CreateGraphOutput(chartType, persons, {}, {}, &context);
    EXPECT_TRUE(output);
    if (output) {
      EXPECT_TRUE(output->LoadLayout(layoutName));
    }
    return output;
  }
  // Built and laid out as the chart window does it.
  std::shared_ptr<TGraphTree> Tree(int chartType, TIndividual* start, const char* layoutName = "Standard") {
    std::shared_ptr<TGraphOutput> output = Make(chartType, start, layoutName);
    Lay(*output);
    return std::dynamic_pointer_cast<TGraphTree>(output);
  }
  void Lay(TGraphOutput& output) {
    TChartWindowRun run;
    run.canvas = &canvas;
    PlayChartWindowCalls(output, run);
  }

  FixedMetrics canvas{96};
  TPictureCache cache;
  TLayoutContext context{nullptr, &cache, {}, [](AnsiView) {}};
  std::unique_ptr<TFamTree> tree;
  std::unique_ptr<TCurrentTreeScope> scope;
};

// The individual of a rep (none for other reps).
inline TIndividual* IndividualOf(const TRep* rep) {
  auto* person = dynamic_cast<const TIndiRep*>(rep);
  return person ? person->Individual() : nullptr;
}

inline std::vector<TIndiRep*> PersonsOf(const TGraphTree& tree, std::int32_t generation) {
  std::vector<TIndiRep*> persons;
  for (TRep* rep : tree.PersonRow(generation))
    if (auto* person = dynamic_cast<TIndiRep*>(rep)) persons.push_back(person);
  return persons;
}
