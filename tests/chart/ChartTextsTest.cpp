// The texts a chart prints of its own: titles, generation headings, group headings, all from
// the language tables.
#include "TreeTestSupport.h"

#include "chart/ChartTypes.h"
#include "chart/GraphList.h"
#include "chart/RenderSettings.h"

#include "model/TextRoutines.h"

#include <algorithm>
#include <filesystem>
#include <regex>
#include <sstream>

namespace {

void UseA4(TRenderSettings& layout) {
  layout.paperWidth = 210;
  layout.paperHeight = 297;
  layout.printableWidth = 200;
  layout.printableHeight = 287;
}

// The sub-headers of a list with the event kinds of the reps under each.
std::vector<std::pair<AnsiString, std::vector<int>>> EventGroups(TGraphOutput& output) {
  std::vector<std::pair<AnsiString, std::vector<int>>> groups;
  for (TRep* rep : *output.ListReps()) {
    if (auto* header = dynamic_cast<TSubHeaderRep*>(rep)) groups.emplace_back(header->GetFieldText("TITLE"), std::vector<int>());
    else if (auto* event = dynamic_cast<TEventRep*>(rep); event && !groups.empty())
      groups.back().second.push_back(event->Event()->kind);
  }
  return groups;
}

}  // namespace

class ChartTextsTest : public TreeTest {
 protected:
  // Built and laid out on A4, with every event type and, when asked, generation headings.
  std::shared_ptr<TGraphOutput> Laid(int chartType, std::vector<TIndividual*> persons, const char* layoutName = "Standard",
                                     bool generationHeaders = false) {
    std::shared_ptr<TGraphOutput> output = CreateGraphOutput(chartType, persons, TEventTypeSet().set(), {}, &context);
    EXPECT_TRUE(output);
    if (!output || !output->LoadLayout(layoutName)) return nullptr;
    UseA4(*output->Layout());
    if (generationHeaders) output->Layout()->optionGenerationHeaders = true;
    Lay(*output);
    output->PreparePage(TGraphOutput::AllPages);
    return output;
  }
};

TEST_F(ChartTextsTest, NoChartPrintsATextNumberInEitherLanguage) {
  // A line of 69 ancestors and a line of 19 descendants reach every generation heading.
  Read(FixturePath("lines.ged"));
  const std::regex number("<[0-9]+>");
  for (TLanguage language : {LanguageEnglish, LanguageGerman}) {
    LoadLanguageFile(language, {});
    for (std::string_view layoutName : BuiltInLayoutNames)
      for (int type = 1; type <= ChartTypeCount; ++type)
        for (int start : {1, 71}) {
          std::shared_ptr<TGraphOutput> output = Laid(type, {Person(start)}, std::string(layoutName).c_str(), true);
          ASSERT_TRUE(output) << type;
          const std::string dump = DumpGraphOutput(*output);
          std::smatch found;
          EXPECT_FALSE(std::regex_search(dump, found, number))
              << layoutName << " type " << type << " start " << start << " language " << int(language) << ": "
              << found.str();
        }
  }
  LoadLanguageFile(LanguageEnglish, {});
}

TEST_F(ChartTextsTest, TitlesComeFromTheLanguageTablesWithoutMenuMarks) {
  Read(FixturePath("events.ged"));
  struct Case {
    int type;
    const char* english;
    const char* german;
  };
  const Case cases[] = {
      {15, "List of Events", "Ereignisliste"},
      {20, "Addresses", "Adressen"},
      {28, "Blank Page", "Leere Seite"},
      {18, "Family Book Style", "Ortsfamilienbuch"},
  };
  for (const Case& c : cases)
    for (TLanguage language : {LanguageEnglish, LanguageGerman}) {
      LoadLanguageFile(language, {});
      std::shared_ptr<TGraphOutput> output = Laid(c.type, {Person(1), Person(2)});
      ASSERT_TRUE(output);
      const char* expected = language == LanguageEnglish ? c.english : c.german;
      for (std::int32_t page : {0, 1}) EXPECT_EQ(output->Caption(page), expected) << c.type << " page " << page;
      std::ostringstream text;
      output->RenderTXT(text);
      EXPECT_NE(text.str().find(expected), std::string::npos) << text.str();
      EXPECT_EQ(text.str().find("test"), std::string::npos) << text.str();
    }
  LoadLanguageFile(LanguageEnglish, {});
  // The record sheets' title for a book's table of contents has no menu ellipsis either.
  EXPECT_EQ(Laid(16, {Person(1)})->Caption(0), "Personal Recordsheet");
  // A partner without surname leaves no stray blank in the sheets' titles.
  EXPECT_EQ(Laid(17, {Person(1)})->Caption(1), "Karl Brenner & Marie");
  EXPECT_EQ(Laid(16, {Person(3)})->Caption(1), "Marie");
}

TEST_F(ChartTextsTest, TheEventsListOfTheRoyalFileHasOneHeadingPerKindAndNoneThatIsAValue) {
  const std::string royal = std::string(ZELM_CORPUS_DIR) + "/gedcom/royal92.ged";
  if (!std::filesystem::exists(royal)) GTEST_SKIP() << "no corpus";
  Read(royal);
  std::vector<TIndividual*> everyone;
  for (TIndividual* individual : tree->individuals) everyone.push_back(individual);
  std::shared_ptr<TGraphOutput> output = Laid(15, everyone);
  ASSERT_TRUE(output);
  // Hundreds of titles ("3d Earl of Arran", "Abbess" ...) stand under one "Title" heading.
  std::vector<AnsiString> headings;
  for (const auto& [heading, kinds] : EventGroups(*output)) {
    ASSERT_FALSE(kinds.empty()) << heading;
    if (kinds.front() != EventOther) EXPECT_EQ(heading, EventKindName(kinds.front()));
    headings.push_back(heading);
  }
  EXPECT_EQ(std::count(headings.begin(), headings.end(), AnsiString("Title")), 1);
  EXPECT_LT(headings.size(), 12u);
}

TEST_F(ChartTextsTest, TheEventsListGroupsByKindUnderHeadingsThatNameIt) {
  Read(FixturePath("events.ged"));
  for (TLanguage language : {LanguageEnglish, LanguageGerman}) {
    LoadLanguageFile(language, {});
    std::shared_ptr<TGraphOutput> output = Laid(15, {Person(1), Person(2)});
    ASSERT_TRUE(output);
    const auto groups = EventGroups(*output);
    // Each group holds events of one kind; a generic event stands under its description, one
    // without a description and every other event and attribute (an occupation "Smith") under
    // the name of the kind, a witness's part under its role.
    std::vector<AnsiString> headings;
    for (const auto& [heading, kinds] : groups) {
      EXPECT_FALSE(heading.empty());
      ASSERT_FALSE(kinds.empty()) << heading;
      for (int kind : kinds) EXPECT_EQ(kind, kinds.front()) << heading;
      headings.push_back(heading);
    }
    const auto name = [](int kind) { return EventKindName(kind); };
    std::vector<AnsiString> expected = {name(EventBirth), name(EventBurial), name(EventDeath), "Godmother",
                                        "Jubilee", name(EventOther), name(EventOccupation)};
    std::sort(expected.begin(), expected.end(), [](const AnsiString& a, const AnsiString& b) {
      return UpperCaseText(a) < UpperCaseText(b);
    });
    EXPECT_EQ(headings, expected) << int(language);
    for (const auto& [heading, kinds] : groups) {
      if (heading == name(EventBirth)) {
        EXPECT_EQ(kinds.size(), 2u);  // both births
      }
    }
  }
  LoadLanguageFile(LanguageEnglish, {});
}
