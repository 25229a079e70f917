#pragma once
// Shared pieces of the chart window tests: a recording fake output (its calls, a known number
// of pages, a poster or paged size, reps at known places) and the hand-written test family.
#include "chart/GraphFactory.h"
#include "chart/GraphOutput.h"
#include "chart/GraphRep.h"
#include "chart/PictureCache.h"
#include "gedcom/GEDCOMfile.h"
#include "model/Language.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

// Calls are logged as "Throw", "Build", "Geometry <scale>" (the canvas and scales seen at the
// layout pass), "ThrowDisplayLists", "PreparePage <n>", "Render <page>".
class TRecordingOutput final : public TGraphOutput {
 public:
  explicit TRecordingOutput(std::int32_t pages = 1, double posterWidth = 0, double posterHeight = 0)
      : pages_(pages), posterWidth_(posterWidth), posterHeight_(posterHeight) {
    SetLayout(std::make_unique<TRenderSettings>());
    layoutName = "Layout";
    chartType = posterWidth > 0 ? 1 : 7;
    isList = posterWidth <= 0;
  }

  AnsiString Caption(std::int32_t) override { return "Title"; }
  TRep* RepAt(std::int32_t page, double x, double y) override {
    for (auto& rep : reps)
      if (rep->HitTest(page, x, y)) return rep.get();
    return nullptr;
  }

  std::vector<std::string> calls;
  std::vector<std::unique_ptr<TRep>> reps;
  std::int32_t renderedPage = 0;
  RenderFlags renderedFlags;
  RectMm renderedClip;

  // Only the calls that the layout passes make.
  std::vector<std::string> PassCalls() const {
    std::vector<std::string> out;
    for (const std::string& call : calls)
      if (call.rfind("Render", 0) != 0) out.push_back(call);
    return out;
  }

 protected:
  void DoBuild() override { calls.push_back("Build"); }
  void DoThrow() override { calls.push_back("Throw"); }
  void DoThrowDisplayLists() override {
    calls.push_back("Geometry " + std::to_string(canvas != nullptr) + " " + std::to_string(int(xScale * 1000)));
    calls.push_back("ThrowDisplayLists");
    TGraphOutput::DoThrowDisplayLists();
  }
  void DoPreparePage(std::int32_t page) override {
    calls.push_back("PreparePage " + std::to_string(page));
    if (page <= pagesPrepared) return;
    pagesPrepared = std::min(page, pages_);
    if (pagesPrepared == pages_) pageCount = pages_;
    chartWidth = posterWidth_ > 0 ? posterWidth_ : paperWidth;
    chartHeight = posterHeight_ > 0 ? posterHeight_ : paperHeight;
  }
  void DoRender(RenderFlags flags, double) override {
    renderedPage = currentPage;
    renderedFlags = flags;
    renderedClip = visible;
    calls.push_back("Render " + std::to_string(currentPage));
  }

 private:
  std::int32_t pages_;
  double posterWidth_, posterHeight_;
};

// A person rep of the fake output at a place of page 1.
class TFakeRep final : public TRep {
 public:
  TFakeRep(TRenderContents* contents, double x, double y, double w, double h) : TRep(contents, nullptr, nullptr, 0) {
    page = 1;
    left = x;
    top = y;
    width = w;
    height = h;
  }
  AnsiString GetFieldText(AnsiView) override { return AnsiString(); }
  std::int32_t GetFieldCount(AnsiView) override { return 0; }
};

// The test family (twelve persons over four generations), or another family file, read into a
// tree of its own, which is the current tree while it lives.
class TChartWindowFamily {
 public:
  explicit TChartWindowFamily(const std::string& file = std::string(ZELM_SOURCE_DIR) + "/tests/chartwindow/data/family.ged") {
    LoadLanguageFile(LanguageEnglish, {});
    tree = std::make_unique<TFamTree>();
    TGedcomReadOptions options;
    options.keepUnknownAsNotes = false;
    TGedcomReader reader(*tree, options);
    reader.ReadFile(file);
    scope = std::make_unique<TCurrentTreeScope>(tree.get());
    context.pictureCache = &cache;
  }
  TIndividual* Person(int position) { return tree->individuals.GetItem(position - 1); }
  std::shared_ptr<TGraphOutput> Make(int chartType, TIndividual* start) {
    std::vector<TIndividual*> persons;
    if (start) persons.push_back(start);
    std::shared_ptr<TGraphOutput> output = CreateGraphOutput(chartType, persons, {}, {}, &context);
    if (output) output->LoadLayout("Standard");
    return output;
  }

  std::unique_ptr<TFamTree> tree;
  std::unique_ptr<TCurrentTreeScope> scope;
  TPictureCache cache;
  TLayoutContext context;
};
