#pragma once
// Shared helpers of the layout tests: a layouts folder of their own, a context that keeps the
// log lines, and the picture fakes.
#include "chart/PictureCache.h"
#include "chart/RenderSettings.h"
#include "model/IniFile.h"
#include "model/Language.h"
#include "model/ShellServices.h"
#include "output/PictureService.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

class LayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LoadLanguageFile(LanguageEnglish, {});
    folder = std::filesystem::temp_directory_path() /
             ("zelm-layouts-" + std::to_string(::getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    context.pictures = &pictures;
    context.pictureCache = &cache;
    context.layoutsFolder = folder;
    context.log = [this](AnsiView line) { log.emplace_back(line); };
  }
  void TearDown() override {
    std::error_code error;
    std::filesystem::remove_all(folder, error);
    LoadLanguageFile(LanguageEnglish, {});
  }

  // Writes a file into the layouts folder; "\n" becomes CR LF when crlf is set.
  void WriteFile(const std::string& name, std::string bytes, bool crlf = false) {
    if (crlf) {
      std::string converted;
      for (char c : bytes) {
        if (c == '\n') converted += '\r';
        converted += c;
      }
      bytes = converted;
    }
    std::ofstream(folder / name, std::ios::binary) << bytes;
  }

  // Loads a layout for a chart type (1..28) into a new layout object.
  std::unique_ptr<TRenderSettings> Load(AnsiView name, int chartType, const TIniFile* ini = nullptr) {
    auto settings = std::make_unique<TRenderSettings>(&context);
    EXPECT_TRUE(settings->ReadLayoutForChartType(name, chartType, ini));
    return settings;
  }

  bool LogHas(const std::string& part) const {
    for (const auto& line : log)
      if (line.find(part) != std::string::npos) return true;
    return false;
  }

  std::filesystem::path folder;
  TRecordingPictureService pictures;
  TPictureCache cache{nullptr};
  TLayoutContext context;
  std::vector<std::string> log;
};

// Chart types by name.
enum : int {
  AncestorsTree = 1, DescendentsTree = 2, AncestorsAndDescendentsTree = 3, SingleFamilyTree = 4, FullFamilyTree = 5,
  AncestorsPage = 6, AncestorList = 7, DescendentOutline = 8, DescendentList = 9, IndividualList = 10,
  FamilyList = 11, TopOfLineList = 12, EventsList = 15, IndiPages = 16, FamilyGroupSheets = 17,
  IndividualGroupList = 18, FamilyGroupList = 19, BirthdayList = 21, TableOfContents = 27, WhitePage = 28,
};

inline std::vector<std::string> Infos(const TRenderContents& contents) {
  std::vector<std::string> infos;
  for (const auto& line : contents.Lines()) infos.push_back(line->newline && line->info.empty() ? "<break>" : line->info);
  return infos;
}
