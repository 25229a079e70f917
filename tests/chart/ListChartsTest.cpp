// List charts: sort keys and sub-headers, pagination, the list kinds, the ancestor pages and
// the descendant outline, under fixed metrics.
#include "ContentTestSupport.h"
#include "chart/BoxWriters.h"
#include "chart/ChartWindowCalls.h"
#include "chart/GraphFactory.h"
#include "chart/GraphListKinds.h"
#include "chart/OutputDump.h"
#include "gedcom/GEDCOMfile.h"
#include "gedcom/Parser.h"
#include "model/StringHashTable.h"
#include "model/TextRoutines.h"
#include "model/Windows1252.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>

namespace {

// A rep whose field paths are given by the test.
class ValueRep : public TRep {
 public:
  // The base gets null pointers and a zero, so a rep of this class stands without a chart, a
  // layout or a person; everything a sort key asks of it comes from the map.
  ValueRep(AnsiString name_, std::map<AnsiString, AnsiString> values_)
      : TRep(nullptr, nullptr, nullptr, 0), name(std::move(name_)), values(std::move(values_)) {}
  // The path must match a map key exactly. An unlisted path reads as an empty text, which is how
  // the tests present a missing value to the null handling of a sort entry.
  AnsiString GetFieldText(AnsiView path) override {
    auto it = values.find(AnsiString(path));
    return it == values.end() ? AnsiString() : it->second;
  }
  // The count is 1 for any path, even one that the map does not hold.
  std::int32_t GetFieldCount(AnsiView) override { return 1; }
  AnsiString name;
  std::map<AnsiString, AnsiString> values;
};

// A list of boxes placed where the test says.
class BoxList : public TGraphList {
 public:
  struct Box {
    double left, width;
    bool ownPage = false;
  };
  std::vector<Box> boxes;
  AnsiString Caption(std::int32_t) override { return "Boxes"; }

 protected:
  // Only the left edge and width come from the test; top and page are left to the layout pass,
  // which is what the tests look at. The old list is thrown before the new reps are appended, and
  // the list is marked as not laid out last, when it is complete.
  void DoBuild() override {
    DoThrow();
    for (const Box& box : boxes) {
      TFreeRep* rep = Append(std::make_unique<TFreeRep>(this, Kind(TRenderSettings::KindUser), &reps_));
      rep->buildLeft = box.left;
      rep->buildWidth = box.width;
    }
    MarkNotLaidOut();
  }
};

}  // namespace

class ListChartsTest : public ContentTest {
 protected:
  // Lengths are in millimetres. The printable area is 10 mm smaller than the paper in both
  // directions, so expectations can count on a body of at most 200 by 287.
  static void A4(TRenderSettings& layout) {
    layout.paperWidth = 210;
    layout.paperHeight = 297;
    layout.printableWidth = 200;
    layout.printableHeight = 287;
  }
  // The paper is set after the layout is loaded, so its measures win over those of the loaded
  // layout. An empty person list leaves the choice of records to the chart, as the lists over the
  // whole tree do here. Layout changes of a test belong between this call and Lay.
  std::shared_ptr<TGraphOutput> Make(int type, std::vector<TIndividual*> persons, TEventTypeSet events = {}) {
    std::shared_ptr<TGraphOutput> output = CreateGraphOutput(type, persons, events);
    EXPECT_TRUE(output);
    output->LoadLayout("Standard");
    A4(*output->Layout());
    return output;
  }
  // With the default the whole chart is laid out and every page prepared. Any other value only
  // starts the layout, with no idle rounds, and returns before preparing anything further: the
  // number itself is not used as a page, so the caller goes on with PreparePage.
  void Lay(TGraphOutput& output, std::int32_t upTo = TGraphOutput::AllPages) {
    TChartWindowRun run;
    run.canvas = &canvas_;
    run.render = false;
    run.maximumIdleRounds = upTo == TGraphOutput::AllPages ? 100000 : 0;
    BuildAndPaginate(output, run);
    if (upTo != TGraphOutput::AllPages) return;
    output.PreparePage(TGraphOutput::AllPages);
  }
  // Returns the person reps in list order, leaving out sub-headers, page parts and other reps. The
  // pointers belong to the output, so the tests fetch them again after a new layout pass instead
  // of keeping them.
  static std::vector<TIndiRep*> Persons(TGraphOutput& output) {
    std::vector<TIndiRep*> persons;
    for (TRep* rep : *output.ListReps())
      if (auto* person = dynamic_cast<TIndiRep*>(rep)) persons.push_back(person);
    return persons;
  }
  static std::vector<AnsiString> Names(TGraphOutput& output) {
    std::vector<AnsiString> names;
    for (TIndiRep* person : Persons(output)) names.push_back(person->Individual()->FirstNames());
    return names;
  }
  // A line of fathers from the person up, `generations` long (the person included).
  TIndividual* MaleLine(int generations) {
    // G0 is the start and each further name is the father of the one before. MaleLine(5) gives G0
    // to G4, linked through families without a wife, so each person but the last has exactly one
    // parent.
    TIndividual* child = Person("G0", "Line");
    TIndividual* start = child;
    for (int g = 1; g < generations; ++g) {
      TIndividual* father = Person("G" + std::to_string(g), "Line");
      AddChild(Couple(father, nullptr), child);
      child = father;
    }
    return start;
  }
  // Every ancestor up to that many generations above the person.
  TIndividual* FullPedigree(int generations, std::vector<std::vector<TIndividual*>>& byGeneration) {
    // Generation g holds 2^g persons, with fathers at even and mothers at odd places: the parents
    // of entry i are entries 2i and 2i+1 of the next generation. Tests rely on this order when
    // they pick somebody by index.
    byGeneration.assign(1, {Person("P", "Root")});
    for (int g = 1; g <= generations; ++g) {
      // The new generation is added before the loop takes its reference to the previous one.
      // Growing the outer vector inside the loop could move the list that is being walked.
      byGeneration.emplace_back();
      for (TIndividual* child : byGeneration[static_cast<std::size_t>(g - 1)]) {
        TIndividual* father = Person("F" + std::to_string(g), "Tree");
        TIndividual* mother = Person("M" + std::to_string(g), "Tree", SexFemale);
        AddChild(Couple(father, mother), child);
        byGeneration.back().push_back(father);
        byGeneration.back().push_back(mother);
      }
    }
    return byGeneration[0][0];
  }

  // One set of metrics serves each layout pass of a test, so differences between two passes come
  // from the chart and not from measuring text.
  FixedMetrics canvas_;
};

// ---------------------------------------------------------------------------------------
// Sort keys

TEST_F(ListChartsTest, TheWeightTableHoldsThePlacesTheKeysRelyOn) {
  // The zero byte must weigh least because it ends the value within a key: "A" then sorts before
  // "AB", since the end mark is compared with B. Byte 31 takes the place of a minus sign and must
  // stay below the blank, so that "  -1" comes before "   1".
  EXPECT_LT(SortWeight(0), SortWeight(30));
  EXPECT_LT(SortWeight(30), SortWeight(31));
  EXPECT_LT(SortWeight(31), SortWeight(' '));
  EXPECT_LT(SortWeight(' '), SortWeight('!'));
  for (unsigned char c : AnsiString("!-.,/()")) EXPECT_LT(SortWeight(c), SortWeight('0')) << c;
  EXPECT_LT(SortWeight('0'), SortWeight('9'));
  EXPECT_LT(SortWeight('9'), SortWeight('A'));
  // Equal weights for both cases make the order ignore case; two values that differ only in case
  // are then told apart by what follows them in the key.
  EXPECT_EQ(SortWeight('a'), SortWeight('A'));
  EXPECT_EQ(SortWeight('z'), SortWeight('Z'));
  EXPECT_LT(SortWeight('Z'), SortWeight(255));
}

TEST_F(ListChartsTest, SortKeysOrderTheRepsAsTheTableSays) {
  // One row of the table: the reps are given in index order, and `order` names the ones expected
  // back. A dropped rep is simply absent from `order`.
  struct Case {
    const char* what;
    // In this table 0 puts empty values first, 1 puts them last and 2 drops the rep. Value 3,
    // which passes on to the next entry, needs two entries and is tested separately.
    std::uint8_t nullHandling;
    bool ascending;
    std::vector<std::pair<const char*, const char*>> reps;  // name, value
    std::vector<const char*> order;
  };
  // Descending order reverses the characters but not the rule for prefixes: "A" still stands
  // before "AB". Empty values with handling 1 stay last in both directions. For negatives -2 must
  // come before -1, so their digits have to order the opposite way from those of positive values.
  const std::vector<Case> cases = {
      {"descending letters and digits", 0, false, {{"a", "A"}, {"z", "Z"}, {"n0", "0"}, {"n9", "9"}}, {"n9", "n0", "z", "a"}},
      {"a descending prefix first", 0, false, {{"ab", "AB"}, {"a", "A"}}, {"a", "ab"}},
      {"equal values by index", 0, true, {{"first", "X"}, {"second", "X"}, {"third", "X"}}, {"first", "second", "third"}},
      {"empty first", 0, true, {{"b", "B"}, {"empty", ""}}, {"empty", "b"}},
      {"empty last", 1, true, {{"empty", ""}, {"zz", "ZZZZ"}}, {"zz", "empty"}},
      {"empty last descending", 1, false, {{"empty", ""}, {"a", "A"}}, {"a", "empty"}},
      {"empty dropped", 2, true, {{"empty", ""}, {"a", "A"}}, {"a"}},
      {"case folded", 0, true, {{"B", "b"}, {"a", "A"}}, {"a", "B"}},
      {"generations ascending", 0, true, {{"plus", "   1"}, {"minus", "  -1"}, {"minus2", "  -2"}}, {"minus2", "minus", "plus"}},
      {"generations descending", 0, false, {{"minus", "  -1"}, {"plus2", "   2"}, {"plus", "   1"}}, {"plus2", "plus", "minus"}},
      {"blanks at the end and underlines", 0, true, {{"b", "B_"}, {"a", "A  "}}, {"a", "b"}},
  };
  for (const Case& c : cases) {
    TSortList list;
    // AddEntry returns the new entry, which is how the direction is set after the entry is made.
    list.AddEntry("V", c.nullHandling, false, "").ascending = c.ascending;
    std::vector<std::unique_ptr<ValueRep>> reps;
    TStringHashTable trie;
    std::vector<const char*> order;
    for (std::size_t i = 0; i < c.reps.size(); ++i) {
      reps.push_back(std::make_unique<ValueRep>(c.reps[i].first, std::map<AnsiString, AnsiString>{{"V", c.reps[i].second}}));
      // The flag is reset for each rep, so a rep dropped earlier cannot take the following ones
      // with it.
      bool dropped = false;
      const AnsiString key = SortKeyOfRep(list, reps.back().get(), static_cast<std::int64_t>(i), dropped);
      if (!dropped) trie.AddObject(key + std::to_string(i), reps.back().get());
    }
    trie.Sort();
    std::vector<AnsiString> got;
    // The trie hands its values back untyped, so the cast has to name the very type whose pointer
    // was put in. The order comes from the keys alone; the name only identifies the rep.
    trie.ForEach([&](TStringHashTable::Value v) { got.push_back(reinterpret_cast<ValueRep*>(v)->name); });
    EXPECT_EQ(got, std::vector<AnsiString>(c.order.begin(), c.order.end())) << c.what;
  }
}

// A key is the value, a zero byte and the index in ten digits. The padding makes index 7 sort
// before index 10, so reps with equal values keep their order.
TEST_F(ListChartsTest, KeyTextOfNegativesNullsAndPairs) {
  TSortList list;
  list.AddEntry("A", 3, false, "");
  list.AddEntry("B", 0, false, "");
  // This rep has both values, so entry A answers and B must leave no trace in the key; the next
  // one lacks A, and its key must look as if B were the only entry.
  ValueRep both("r", {{"A", "x"}, {"B", "y"}});
  ValueRep second("r", {{"B", "y"}});
  bool dropped = false;
  // Null handling 3 with a value skips the follower; without one the follower is used.
  EXPECT_EQ(SortKeyOfRep(list, &both, 7, dropped), AnsiString("x") + '\0' + "0000000007");
  EXPECT_EQ(SortKeyOfRep(list, &second, 7, dropped), AnsiString("y") + '\0' + "0000000007");
  TSortList single;
  single.AddEntry("A", 0, false, "");
  ValueRep negative("r", {{"A", "-500"}});
  // The literal is split after \x1F because a hexadecimal escape takes in all digits that follow
  // it, so "\x1F500" would be one character. The zero is added as a char since a string literal
  // would end at it.
  EXPECT_EQ(SortKeyOfRep(single, &negative, 0, dropped), AnsiString("\x1F") + "500" + '\0' + "0000000000");
}

TEST_F(ListChartsTest, IndividualListGroupsBySurnameWithTheNamelessLast) {
  Person("Karl", "Brenner");
  Person("Anna", "Adler", SexFemale);
  Person("Lisa", "", SexFemale);
  Person("Otto", "Brenner");
  // No persons are given, so the list takes everybody from the tree, whatever order they were
  // created in.
  auto output = Make(10, {});
  Lay(*output);
  std::vector<AnsiString> titles;
  auto collect = [&] {
    // The titles are cleared and the list is fetched again at each call, so the same lambda can
    // compare the list before and after another layout pass.
    titles.clear();
    for (TRep* rep : *output->ListReps())
      if (auto* header = dynamic_cast<TSubHeaderRep*>(rep)) titles.push_back(header->title);
  };
  collect();
  EXPECT_EQ(titles, (std::vector<AnsiString>{"Adler", "Brenner", ""}));
  EXPECT_EQ(Names(*output), (std::vector<AnsiString>{"Anna", "Karl", "Otto", "Lisa"}));
  // Numbers follow the finished order of the list: Lisa was created third but stands last and gets
  // 4.
  EXPECT_EQ(Persons(*output).back()->individualNumber, 4);
  // A second pass must rebuild the list and not add to it; sub-headers left over from the first
  // pass would show up as repeated titles.
  Lay(*output);
  const std::vector<AnsiString> first = titles;
  collect();
  EXPECT_EQ(titles, first);
}

TEST_F(ListChartsTest, OneValueGivesOneSubHeaderAndNullHandlingThreeGroupsUnderTheFollower) {
  Person("A", "Same");
  Person("B", "Same");
  auto output = Make(10, {});
  Lay(*output);
  int headers = 0;
  // The comparison counts as 0 or 1, so the sum is the number of sub-headers.
  for (TRep* rep : *output->ListReps()) headers += dynamic_cast<TSubHeaderRep*>(rep) != nullptr;
  EXPECT_EQ(headers, 1);

  // The keys are changed in the output's own layout after it was laid out once, so the next pass
  // must read them afresh. Neither person has a birth place, so the first entry is empty for both
  // and the surname has to supply the group's title.
  TSortList& keys = output->Layout()->sortList;
  keys.Clear();
  keys.AddEntry("BIRT.PLAC", 3, true, "");
  keys.AddEntry("LASTNAME", 0, false, "");
  Lay(*output);
  std::vector<AnsiString> titles;
  for (TRep* rep : *output->ListReps())
    if (auto* header = dynamic_cast<TSubHeaderRep*>(rep)) titles.push_back(header->title);
  EXPECT_EQ(titles, std::vector<AnsiString>{"Same"});
}

// Each formula of the layout is parsed once for the whole chart, not once per box: a content
// line, a line whose [ALL] reads as its first item, and a frame margin's expression; laying the
// chart out again parses nothing.
TEST_F(ListChartsTest, EachFormulaOfTheLayoutIsParsedOnceForAllBoxes) {
  // Sixty persons share seven surnames, which gives many boxes and several groups. Parsing per box
  // or per group would push the count far above the three formulas in the layout.
  for (int i = 0; i < 60; ++i) {
    TIndividual* person = Person("P" + std::to_string(i), "Name" + std::to_string(i % 7));
    AddEvent(person->events, EventBirth, "1 JAN 1900", "Aach");
    AddEvent(person->events, EventDeath, "2 FEB 1970", "Bern");
  }
  auto output = Make(10, {});
  TRenderContents& persons = output->Layout()->Contents(TRenderSettings::KindIndi);
  persons.Clear();
  persons.Add(TRenderContent::Create(true, "\"=UPPER(LASTNAME)&\"!\"\"", AlignLeft));
  persons.Add(TRenderContent::Create(true, "\"=\"<\"&EVENTS[ALL].LOCATION&\">\"\"", AlignLeft));
  // The expression reads a field of each person yet always comes to 2, so it must be evaluated box
  // by box while the expected first y stays 2.
  persons.frame1.marginTop.expression = "LEN(FIRSTNAMES)-LEN(FIRSTNAMES)+2";
  // The count runs on across tests, so only the difference from here means anything.
  const std::size_t before = FormulaParseCount();
  Lay(*output);
  EXPECT_EQ(FormulaParseCount() - before, 3u);
  const std::vector<TIndiRep*> reps = Persons(*output);
  ASSERT_EQ(reps.size(), 60u);
  // The first and the last box are checked to show that the shared formula is still evaluated for
  // each person. Both events have a place, but [ALL] without an aggregate reads as the first, so
  // the text has "<Aach>" and no Bern.
  for (TIndiRep* rep : {reps.front(), reps.back()}) {
    ASSERT_TRUE(rep->RenderList());
    std::string texts;
    for (std::size_t i = 0; i < rep->RenderList()->Count(); ++i) texts += rep->RenderList()->GetItem(i)->text + " ";
    EXPECT_EQ(texts, UpperCaseText(rep->Individual()->LastName()) + "! <Aach> ");
    EXPECT_EQ(rep->RenderList()->GetItem(0)->y, 2.0f);
  }
  Lay(*output);
  EXPECT_EQ(FormulaParseCount() - before, 3u);
}

// ---------------------------------------------------------------------------------------
// Pagination

TEST_F(ListChartsTest, AnEmptyListHasOnePageOfPageParts) {
  // With an empty tree there is still one page, and the three reps in the list are its page parts.
  // A chart without entries can therefore be shown and printed like any other.
  auto output = Make(24, {});
  Lay(*output);
  EXPECT_EQ(output->pageCount, 1);
  ASSERT_EQ(output->ListReps()->size(), 3u);
  for (TRep* rep : *output->ListReps()) {
    EXPECT_TRUE(IsPagePartRep(rep));
    EXPECT_EQ(rep->page, 1);
  }
}

// The same list is prepared in two ways, first to page 3 and on to page 5, then straight to page
// 5. Any state lost between two PreparePage calls would make the dumps of some page differ.
TEST_F(ListChartsTest, PaginationResumesWhereItStopped) {
  for (int i = 0; i < 400; ++i) Person("P" + std::to_string(i), "Name" + std::to_string(i % 40));
  auto stepwise = Make(10, {});
  Lay(*stepwise, 1);
  stepwise->PreparePage(3);
  EXPECT_EQ(stepwise->pagesPrepared, 3);
  // A page count of -1 means that the end has not been reached, so the total is still unknown even
  // though three pages are ready.
  EXPECT_EQ(stepwise->pageCount, -1);
  stepwise->PreparePage(5);
  auto direct = Make(10, {});
  Lay(*direct, 1);
  // The display lists are thrown so that the direct output starts its pages from nothing and does
  // not profit from what Lay already prepared.
  direct->ThrowDisplayLists();
  direct->PreparePage(5);
  ASSERT_EQ(direct->pagesPrepared, 5);
  for (std::int32_t page = 1; page <= 5; ++page)
    EXPECT_EQ(DumpGraphOutputPage(*stepwise, page), DumpGraphOutputPage(*direct, page)) << page;
  direct->PreparePage(TGraphOutput::AllPages);
  EXPECT_GT(direct->pageCount, 5);
  EXPECT_EQ(direct->pagesPrepared, direct->pageCount);
}

TEST_F(ListChartsTest, NewPagePerBoxStartsAPageForEachBoxWhetherPreparedOneByOneOrAtOnce) {
  for (int i = 0; i < 5; ++i) Person("P" + std::to_string(i), "Same");
  for (bool oneByOne : {true, false}) {
    auto output = Make(10, {});
    // The setting has to be in place before Lay, because pagination may begin there.
    output->Layout()->Contents(TRenderSettings::KindIndi).newPagePerBox = true;
    Lay(*output, 1);
    // The page count stays at -1 until the last page is known, so it ends the loop; each round
    // asks for just one page more than is ready. A last page that never set the count would keep
    // the loop running.
    if (oneByOne)
      while (output->pageCount == -1) output->PreparePage(output->pagesPrepared + 1);
    else
      output->PreparePage(TGraphOutput::AllPages);
    // The sub-header stands first on page 1; each person then starts a page.
    std::set<std::int32_t> pages;
    for (TIndiRep* person : Persons(*output)) pages.insert(person->page);
    EXPECT_EQ(pages, (std::set<std::int32_t>{2, 3, 4, 5, 6})) << oneByOne;
    EXPECT_EQ(output->pageCount, 6);
  }
}

TEST_F(ListChartsTest, TheRestOfALineMovesWithItsRepAndHitTestsPreferBoxes) {
  auto output = std::make_shared<BoxList>();
  // This output is made directly and not through CreateGraphOutput, so the test must supply the
  // settings and the chart type before a layout can be loaded into it.
  output->SetLayout(std::make_unique<TRenderSettings>());
  output->chartType = 28;
  output->LoadLayout("Standard");
  A4(*output->Layout());
  TRenderContents& user = output->Layout()->Contents(TRenderSettings::KindUser);
  user.Clear();
  // The boxes get a single fixed text, so they all come out equally high and a line breaks only
  // for lack of room on the page.
  user.Add(TRenderContent::Create(false, "\"Box\"", AlignLeft));
  // Lines of two boxes side by side until the page is full.
  for (int i = 0; i < 200; ++i) output->boxes.push_back({i % 2 == 0 ? 0.0 : 100.0, 80.0});
  Lay(*output);
  const TRepList& reps = *output->ListReps();
  std::vector<TRep*> boxes;
  for (TRep* rep : reps)
    if (dynamic_cast<TFreeRep*>(rep)) boxes.push_back(rep);
  ASSERT_EQ(boxes.size(), 200u);
  // Without this flag the test could pass on a single page, where no line ever has to move. It
  // compares the first box of a line with the last box of the line before.
  bool crossed = false;
  for (std::size_t i = 0; i < boxes.size(); i += 2) {
    EXPECT_EQ(boxes[i]->top, boxes[i + 1]->top) << i;
    EXPECT_EQ(boxes[i]->page, boxes[i + 1]->page) << i;
    if (i > 0 && boxes[i]->page != boxes[i - 1]->page) crossed = true;
  }
  EXPECT_TRUE(crossed);
  TRep* box = boxes[0];
  // One millimetre inside the box the box itself is found. Exactly on its left edge it is not, and
  // the page part behind it answers, so the edge does not belong to the box.
  EXPECT_EQ(output->RepAt(1, box->left + 1, box->top + box->height / 2), box);
  TRep* atEdge = output->RepAt(1, box->left, box->top + box->height / 2);
  EXPECT_TRUE(IsPagePartRep(atEdge));

  // RTF: page borders only when the background frame draws a line; HTML only when every page
  // is laid out.
  auto rtf = [&] {
    // Each call renders again, so it sees the current state of the background frame, which the
    // test changes through a reference into the layout.
    std::ostringstream out;
    output->RenderRTF(out, {}, {});
    return out.str();
  };
  TRenderFrame& background = output->Layout()->Contents(TRenderSettings::KindBackground).frame1;
  background.line = false;
  EXPECT_EQ(rtf().find("\\pgbrdr"), std::string::npos);
  background.line = true;
  EXPECT_NE(rtf().find("\\pgbrdrt"), std::string::npos);
  // Throwing the display lists and preparing only the first page leaves the later pages open. The
  // boxes fill more than one page, so the output is incomplete and HTML must write nothing at all.
  output->ThrowDisplayLists();
  output->PreparePage(1);
  output->currentPage = 1;
  std::ostringstream html;
  output->RenderHTML(html);
  EXPECT_EQ(html.str(), "");
}

TEST_F(ListChartsTest, ChildIndentsSurviveAnotherLayoutPassAndAChangeOfPaper) {
  TIndividual* man = Person("Karl", "Brenner");
  TIndividual* wife = Person("Anna", "Adler", SexFemale);
  TFamily* family = Couple(man, wife);
  AddChild(family, Person("Kind", "Brenner"));
  // Both chart types indent children, but they take the amount from different contents: type 16
  // from those of persons, type 19 from those of partnerships.
  for (int type : {16, 19}) {
    auto output = Make(type, {man});
    TRenderSettings& layout = *output->Layout();
    const std::size_t kind = type == 16 ? TRenderSettings::KindIndi : TRenderSettings::KindPartnership;
    layout.Contents(kind).frame1.indent = 15;
    Lay(*output);
    // The expected left edge is the page margin plus the background frame's left margin. It does
    // not depend on the paper width, so the same value serves for both passes.
    const double bodyLeft = layout.pageMarginLeft + layout.Contents(TRenderSettings::KindBackground).frame1.GetMarginLeft();
    auto child = [&]() -> TIndiRep* {
      // The child is searched again at each use, because another pass may have replaced the reps.
      for (TIndiRep* person : Persons(*output))
        if (person->Individual()->FirstNames() == "Kind") return person;
      return nullptr;
    };
    ASSERT_TRUE(child());
    EXPECT_DOUBLE_EQ(child()->left, bodyLeft + 15) << type;
    // The paper becomes narrower between the passes. The child must stay at 15 mm from the body's
    // edge; an indent added to an already indented position would give 30.
    layout.paperWidth = 148;
    layout.printableWidth = 140;
    Lay(*output);
    output->ThrowDisplayLists();
    output->PreparePage(TGraphOutput::AllPages);
    EXPECT_DOUBLE_EQ(child()->left, bodyLeft + 15) << type;
  }
  auto group = Make(18, {man});
  Lay(*group);
  const TRenderSettings& layout = *group->Layout();
  // The width is computed before the layout is changed. `layout` refers to the same object that is
  // narrowed next, so reading it later would already include the change.
  const double body = layout.printableWidth - layout.Contents(TRenderSettings::KindBackground).frame1.GetMarginLeft() -
                      layout.Contents(TRenderSettings::KindBackground).frame1.GetMarginRight();
  group->Layout()->printableWidth -= 40;
  // The new printable width reaches the reps through the pass geometry, without building the list
  // again; the pages are then thrown and prepared anew. The person's box must shrink by the same
  // 40 mm.
  SetLayoutPassGeometry(*group, &canvas_);
  group->ThrowDisplayLists();
  group->PreparePage(TGraphOutput::AllPages);
  EXPECT_DOUBLE_EQ(Persons(*group).front()->width, body - 40);
}

// ---------------------------------------------------------------------------------------
// The kinds

TEST_F(ListChartsTest, AncestorListsShowEachAncestorOnceWithItsSmallestNumber) {
  // Father and mother are brother and sister, so the grandparents are reached twice: the
  // grandfather as 4 and as 6, the grandmother as 5 and as 7. One entry each must remain, with the
  // smaller number.
  TIndividual* grandfather = Person("Grandfather", "G");
  TIndividual* grandmother = Person("Grandmother", "G", SexFemale);
  TFamily* old = Couple(grandfather, grandmother);
  TIndividual* father = Person("Father", "G");
  TIndividual* mother = Person("Mother", "G", SexFemale);
  AddChild(old, father);
  AddChild(old, mother);
  TIndividual* child = Person("Child", "G");
  AddChild(Couple(father, mother), child);
  auto output = Make(7, {child});
  Lay(*output);
  std::map<AnsiString, std::int64_t> numbers;
  for (TIndiRep* person : Persons(*output)) {
    // The insertion fails for a name already present, which is how a person listed twice is
    // caught.
    EXPECT_TRUE(numbers.emplace(person->Individual()->FirstNames(), person->kekuleNumber).second);
  }
  EXPECT_EQ(numbers, (std::map<AnsiString, std::int64_t>{
                         {"Child", 1}, {"Father", 2}, {"Mother", 3}, {"Grandfather", 4}, {"Grandmother", 5}}));

  // In a line of fathers the number doubles at each step, so five generations give 1, 2, 4, 8 and
  // 16.
  TIndividual* line = MaleLine(5);
  auto fathers = Make(13, {line});
  Lay(*fathers);
  std::vector<std::int64_t> kekule;
  for (TIndiRep* person : Persons(*fathers)) kekule.push_back(person->kekuleNumber);
  EXPECT_EQ(kekule, (std::vector<std::int64_t>{1, 2, 4, 8, 16}));
}

TEST_F(ListChartsTest, TopOfLineListsShowNoOneWithBothParentsAndNoTwoSubHeadersInARow) {
  std::vector<std::vector<TIndividual*>> generations;
  TIndividual* root = FullPedigree(3, generations);
  // One of the eight great-grandparents gets a father but no mother. Such a person still ends a
  // line, so the condition below must exclude only those with both parents.
  AddChild(Couple(Person("Top", "Father"), nullptr), generations[3][0]);
  auto output = Make(12, {root});
  Lay(*output);
  ASSERT_FALSE(Persons(*output).empty());
  for (TIndiRep* person : Persons(*output))
    EXPECT_FALSE(person->Individual()->GetFather() && person->Individual()->GetMother());
  const TRepList& reps = *output->ListReps();
  // Two sub-headers in a row would mean a group without entries under the first of them.
  for (std::size_t i = 1; i < reps.size(); ++i)
    EXPECT_FALSE(dynamic_cast<TSubHeaderRep*>(reps[i]) && dynamic_cast<TSubHeaderRep*>(reps[i - 1])) << i;
}

TEST_F(ListChartsTest, EventListsKeepEveryEventAndRegisterListsCoverTheTree) {
  TIndividual* man = Person("Karl", "Brenner");
  // Seven occupations share one year and one person, so they differ only in their descriptions.
  // Together with the teacher below they must give eight entries; merging events of equal date
  // would lose some.
  for (const char* job : {"Farmer", "Miller", "Mayor", "Brewer", "Smith", "Carter", "Weaver"})
    AddEvent(man->events, EventOccupation, "1880")->description = job;
  TEvent* residence = AddEvent(man->events, EventTagIndex("RESI"), "1890", "Oberdorf");
  AddEvent(man->events, EventTagIndex("RESI"), "1890", "Unterdorf");
  TIndividual* other = Person("Otto", "Other");
  AddEvent(other->events, EventOccupation, "1900")->description = "Teacher";
  auto occupations = Make(22, {});
  Lay(*occupations);
  int events = 0;
  for (TRep* rep : *occupations->ListReps()) events += dynamic_cast<TEventRep*>(rep) != nullptr;
  EXPECT_EQ(events, 8);
  EXPECT_EQ(occupations->Caption(0), "Occupations");

  auto addresses = Make(20, {man});
  // Without sort keys the two residences of the same date have to keep the order of the person's
  // record, so the first one added must come first.
  addresses->Layout()->sortList.Clear();
  Lay(*addresses);
  std::vector<const TEvent*> listed;
  for (TRep* rep : *addresses->ListReps())
    if (auto* event = dynamic_cast<TEventRep*>(rep)) listed.push_back(event->Event());
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(listed[0], residence);
  EXPECT_EQ(Make(23, {})->Caption(0), "Causes of Death");
  EXPECT_EQ(Make(28, {})->Caption(0), "Blank Page");
}

TEST_F(ListChartsTest, TasksPlacesAndFamiliesAsTheKindsSay) {
  auto task = [&](const char* title, int progress) {
    // The tree's task list takes the new task over and returns a plain pointer to it, through
    // which the fields are filled. A task at 100 percent is finished and must not be listed.
    TTask* made = tree_.tasks.Add(std::make_unique<TTask>());
    made->title = title;
    made->progress = progress;
  };
  task("Open", 20);
  task("Done", 100);
  auto tasks = Make(26, {});
  Lay(*tasks);
  int listed = 0;
  for (TRep* rep : *tasks->ListReps())
    if (auto* item = dynamic_cast<TTaskRep*>(rep)) {
      ++listed;
      EXPECT_EQ(item->Task()->title, "Open");
    }
  EXPECT_EQ(listed, 1);

  TIndividual* man = Person("Karl", "Brenner");
  AddEvent(man->events, EventBirth, "1850", "Oberdorf");
  // The same place is written in two ways. The list compares places without regard to case and
  // shows the spelling met first, so one entry remains.
  AddEvent(man->events, EventDeath, "1920", "OBERDORF");
  auto places = Make(25, {});
  Lay(*places);
  std::vector<AnsiString> names;
  for (TRep* rep : *places->ListReps())
    if (auto* place = dynamic_cast<TLocationRep*>(rep)) names.push_back(place->PlaceName());
  EXPECT_EQ(names, std::vector<AnsiString>{"Oberdorf"});

  // A man with two wives: one numbered rep before his first family; the children of every
  // family stay in their order.
  TIndividual* first = Person("Anna", "Adler", SexFemale);
  TIndividual* second = Person("Berta", "Bauer", SexFemale);
  TFamily* one = Couple(man, first);
  TFamily* two = Couple(man, second);
  TIndividual* younger = Person("Younger", "Brenner");
  AddEvent(younger->events, EventBirth, "1890");
  TIndividual* older = Person("Older", "Brenner");
  AddEvent(older->events, EventBirth, "1880");
  // The younger child is added first, so the family's own order differs from the order of birth
  // and the two can be told apart.
  AddChild(one, younger);
  AddChild(one, older);
  AddChild(two, Person("Third", "Brenner"));
  auto book = Make(19, {man});
  Lay(*book);
  // Laying out the book must not change the records: the family still holds its children as they
  // were added, although the list shows them by birth.
  EXPECT_EQ(one->children.GetChild(0), younger);
  int numbered = 0;
  std::vector<AnsiString> order;
  for (TIndiRep* person : Persons(*book)) {
    // The man may appear again with his second family, but only one of his reps may carry a
    // number.
    if (person->Individual() == man && person->individualNumber > 0) ++numbered;
    order.push_back(person->Individual()->FirstNames());
  }
  EXPECT_EQ(numbered, 1);
  // Gives the first place of a name, which matters because one person can have several reps in the
  // book.
  const auto at = [&](const char* name) { return std::find(order.begin(), order.end(), name) - order.begin(); };
  EXPECT_LT(at("Karl"), at("Anna"));
  EXPECT_LT(at("Older"), at("Younger"));  // the copy is sorted by birth
  EXPECT_LT(at("Anna"), at("Berta"));
}

// ---------------------------------------------------------------------------------------
// Ancestor pages and descendant outline

TEST_F(ListChartsTest, AncestorPagesStackTheFirstGenerationsAndStartLaterPages) {
  std::vector<std::vector<TIndividual*>> generations;
  TIndividual* root = FullPedigree(5, generations);
  auto output = Make(6, {root});
  TRenderSettings& layout = *output->Layout();
  // Five generations per page put generations 0 to 4 on the first page and leave generation 5 to
  // later ones.
  layout.limitGenerationsPerPage = 5;
  layout.limitGenerationsAncestors = 20;
  layout.optionFamilyFrames = false;
  // A missing grandparent: the first grandmother's slot stays empty.
  TIndividual* father = generations[1][0];
  // Without the father's mother, her whole branch goes too: three grandparents and twelve persons
  // of generation 4 remain. Each of those twelve has parents, so there are 1 + 12 = 13 pages.
  father->parentFamilies.GetItem(0)->wife = nullptr;
  Lay(*output);
  auto page1 = [&](std::int32_t generation) {
    std::vector<TIndiRep*> found;
    for (TIndiRep* person : Persons(*output))
      if (person->page == 1 && person->generation == generation) found.push_back(person);
    return found;
  };
  const double left0 = page1(0).at(0)->left;
  // The first three generations stand in one stack, each 10 mm further in than the one before;
  // from generation 3 on each generation gets a column further right.
  EXPECT_DOUBLE_EQ(page1(1).at(0)->left - left0, 10);
  EXPECT_DOUBLE_EQ(page1(2).at(0)->left - left0, 20);
  EXPECT_GT(page1(3).at(0)->left, page1(2).at(0)->left + 10);
  EXPECT_GT(page1(4).at(0)->left, page1(3).at(0)->left);
  // Generation 5 lives on later pages, one per great-great-grandparent with parents.
  EXPECT_EQ(output->pageCount, 1 + static_cast<int>(page1(4).size()));
  const std::vector<TIndiRep*> grandparents = page1(2);
  ASSERT_EQ(grandparents.size(), 3u);  // one slot empty
  // The three are the father's father and the mother's parents. The empty slot lies between the
  // first two, so their distance covers two slots against one between the others; 1.5 separates
  // the cases with room for rounding.
  EXPECT_GT(grandparents[1]->top - grandparents[0]->top, 1.5 * (grandparents[2]->top - grandparents[1]->top));
  std::set<const TIndividual*> starters;
  // A later page begins again with a person of generation 4, shown once on the first page already.
  // Each of them may start only one such page.
  for (TIndiRep* person : Persons(*output))
    if (person->page > 1 && person->generation == 4) {
      EXPECT_TRUE(starters.insert(person->Individual()).second);
    }
}

TEST_F(ListChartsTest, EmptyGenerationHeadersGoAndOddLimitsStayBounded) {
  std::vector<std::vector<TIndividual*>> generations;
  // The tree ends one generation above the root while the limits allow twenty, so headers prepared
  // for further generations have nobody under them and must go. Generation 0 has no header.
  TIndividual* root = FullPedigree(1, generations);
  auto output = Make(6, {root});
  output->Layout()->optionGenerationHeaders = true;
  output->Layout()->limitGenerationsPerPage = 5;
  output->Layout()->limitGenerationsAncestors = 20;
  Lay(*output);
  std::vector<std::int32_t> values;
  for (TRep* rep : *output->ListReps())
    if (auto* header = dynamic_cast<TSubHeaderRep*>(rep)) values.push_back(header->value);
  EXPECT_EQ(values, std::vector<std::int32_t>{1});

  // A line of 70 goes beyond what ancestor numbers can hold: the 64th person would have 2^63, one
  // more than the largest signed 64-bit value. Lists and pages must still come to an end.
  TIndividual* line = MaleLine(70);
  // One value above the usual five and the smallest one possible are tried as well. No exact page
  // count is expected, only that pagination ends with every page prepared.
  for (int perPage : {12, 1, 5}) {
    auto pages = Make(6, {line});
    pages->Layout()->limitGenerationsPerPage = perPage;
    pages->Layout()->limitGenerationsAncestors = 100;
    pages->Layout()->optionGenerationHeaders = true;
    Lay(*pages);
    EXPECT_GT(pages->pageCount, 1) << perPage;
    EXPECT_EQ(pages->pagesPrepared, pages->pageCount);
  }
  for (int type : {7, 8, 9, 12, 13}) {
    auto list = Make(type, {line});
    list->Layout()->limitGenerationsAncestors = 100;
    list->Layout()->limitGenerationsDescendents = 100;
    Lay(*list);
    EXPECT_GT(list->pageCount, 0) << type;
  }
}

TEST_F(ListChartsTest, DamagedDataWithAPersonWhoIsTheirOwnDescendantEnds) {
  TIndividual* a = Person("A", "Loop");
  TIndividual* b = Person("B", "Loop");
  // A is B's parent and B is A's parent, so a walk in either direction returns to its start. The
  // high generation limits below keep the limit from being what ends the walk early.
  AddChild(Couple(a, nullptr), b);
  AddChild(Couple(b, nullptr), a);
  for (int type : {6, 7, 8, 9, 12, 13, 14, 16, 18, 19}) {
    auto output = Make(type, {a});
    output->Layout()->limitGenerationsAncestors = 100;
    output->Layout()->limitGenerationsDescendents = 100;
    Lay(*output);
    EXPECT_GT(output->pageCount, 0) << type;
  }
  // The outline lists the repeated person once more, without descendants.
  auto outline = Make(8, {a});
  outline->Layout()->limitGenerationsDescendents = 100;
  Lay(*outline);
  EXPECT_EQ(Names(*outline), (std::vector<AnsiString>{"A", "B", "A"}));
}

TEST_F(ListChartsTest, ADescendantListCutAtItsCapSaysSoInALineAtItsEnd) {
  // Thirty couples, each couple's two children the next couple, the last couple the children
  // of the first: every line of descent doubles, generation after generation.
  std::vector<std::pair<TIndividual*, TIndividual*>> couples;
  for (int g = 1; g <= 30; ++g)
    couples.emplace_back(Person("H" + std::to_string(g), "Gen"), Person("W" + std::to_string(g), "Gen", SexFemale));
  for (std::size_t g = 0; g < couples.size(); ++g) {
    TFamily* family = Couple(couples[g].first, couples[g].second);
    // Couple 0 has couple 29 as its children, couple 29 has couple 28, and so on until couple 1
    // closes the ring with couple 0. Adding the size before subtracting 1 keeps the unsigned index
    // from wrapping at g = 0.
    const auto& children = couples[(g + couples.size() - 1) % couples.size()];
    AddChild(family, children.first);
    AddChild(family, children.second);
  }
  auto output = Make(9, {couples[0].first});
  auto* list = dynamic_cast<TAncList*>(output.get());
  ASSERT_TRUE(list);
  // Only two persons exist per generation, yet each line of descent gives an entry of its own, so
  // the entries double each time: 1, 2, 4, 8. The low cap lets the test reach the limit quickly.
  list->descendantCap = 500;
  Lay(*output);
  EXPECT_EQ(list->StoppedAfter(), 500u);
  // The last entry, after it only the page parts.
  auto lastEntry = [&]() -> TRep* {
    const TRepList* reps = output->ListReps();
    // The walk goes backwards past the page parts, which stand at the end of the list, to the last
    // entry proper. The pointer is null if there is none.
    for (auto it = reps->rbegin(); it != reps->rend(); ++it)
      if (!dynamic_cast<TOutputRep*>(*it)) return *it;
    return nullptr;
  };
  ASSERT_TRUE(output->ListReps());
  auto* last = dynamic_cast<TSubHeaderRep*>(lastEntry());
  ASSERT_TRUE(last);
  EXPECT_EQ(last->GetFieldText("TITLE"), "The list stopped after 500 entries.");
  // The closing line is not a person and does not count towards the cap, so all 500 persons are
  // there.
  EXPECT_EQ(Persons(*output).size(), 500u);

  // A list below its cap is whole and says nothing.
  list->descendantCap = 100000;
  output->Layout()->limitGenerationsDescendents = 5;
  // The built list is thrown so that the next pass starts afresh under the new cap and generation
  // limit. A notice or count left from the first pass would fail the checks below.
  output->Throw();
  Lay(*output);
  EXPECT_EQ(list->StoppedAfter(), 0u);
  EXPECT_FALSE(dynamic_cast<TSubHeaderRep*>(lastEntry()));
  EXPECT_EQ(Persons(*output).size(), 63u);  // 1 + 2 + 4 + ... + 32
}

TEST_F(ListChartsTest, TheDescendantListIsTheSameWhetherItsKeysAreMadeBeforeItsRepsOrAfter) {
  // Sam's grandchildren Dirk and Eva are cousins and a couple: their son Finn is listed once
  // through each of Sam's first two children, Finn's son Gus, whom Sam's son Hal adopted, once
  // more. Eva, Finn and Gus have birth dates.
  TIndividual* sam = Person("Sam", "Ahn");
  TIndividual* bert = Person("Bert", "Ahn");
  TIndividual* clara = Person("Clara", "Ahn", SexFemale);
  TIndividual* dirk = Person("Dirk", "Ahn");
  TIndividual* eva = Person("Eva", "Bel", SexFemale);
  TIndividual* finn = Person("Finn", "Ahn");
  TIndividual* gus = Person("Gus", "Ahn");
  TIndividual* hal = Person("Hal", "Ahn");
  TFamily* first = Couple(sam, nullptr);
  AddChild(first, bert);
  AddChild(first, clara);
  AddChild(first, hal);
  AddChild(Couple(hal, nullptr), gus);
  AddChild(Couple(bert, nullptr), dirk);
  AddChild(Couple(nullptr, clara), eva);
  AddChild(Couple(dirk, eva), finn);
  AddChild(Couple(finn, nullptr), gus);
  AddEvent(eva->events, EventBirth, "1900");
  AddEvent(finn->events, EventBirth, "1925");
  AddEvent(gus->events, EventBirth, "1950");

  // Per entry in list order: the name, numbering, generation, number and the numberings of
  // the person's other entries in their order; sub-headers by their titles.
  auto listed = [&](TGraphOutput& output) {
    std::vector<AnsiString> lines;
    for (TRep* rep : *output.ListReps()) {
      if (auto* person = dynamic_cast<TIndiRep*>(rep)) {
        // Built this way, Gus's entry through Hal reads "Gus 1.3.1 -2", then "#" with his place in
        // the list, then "=1.1.1.1.1 =1.2.1.1.1". Descendants have negative generations, so a
        // grandchild is at -2.
        AnsiString line = person->Individual()->FirstNames() + " " + person->numbering + " " +
                          std::to_string(person->generation) + " #" + std::to_string(person->individualNumber);
        for (TIndiRep* other : person->SelfRefs()) line += " =" + other->numbering;
        lines.push_back(line);
      } else if (auto* subheader = dynamic_cast<TSubHeaderRep*>(rep)) {
        lines.push_back("[" + subheader->GetFieldText("TITLE") + "]");
      }
    }
    return lines;
  };
  // A key that reads a person's other entries (here empty for everyone, so that it orders
  // nothing) makes the list make every rep before its keys. Without it, the list sorts its
  // entries in groups of equal keys (the standard keys, and the name alone, which puts each
  // person's entries in one group), or by whole keys where the start's key is dropped.
  enum { Standard, ByBirth, ByName };
  auto build = [&](bool keysReadOtherEntries, int form) {
    auto output = Make(9, {sam});
    TSortList& keys = output->Layout()->sortList;
    if (form == ByBirth) {
      keys.Clear();
      keys.AddEntry("BIRT.DATE", NullsDropped, true, "");
      keys.AddEntry("SARAGOSSA", NullsFirst, false, "").ascending = false;
    } else if (form == ByName) {
      keys.Clear();
      keys.AddEntry("NAME", NullsFirst, false, "");
    }
    // The extra key comes last and asks for an entry far beyond the two others that a person has
    // at most here. It is therefore empty for everybody and changes only the way the list is
    // built.
    if (keysReadOtherEntries) keys.AddEntry("SELFREFS[9].NAME", NullsFirst, false, "");
    Lay(*output);
    return listed(*output);
  };
  // The persons' lines in alphabetical order, without the numbers that follow the list order.
  auto entries = [](const std::vector<AnsiString>& lines) {
    std::vector<AnsiString> persons;
    for (const AnsiString& line : lines) {
      if (line[0] == '[') continue;
      const std::size_t number = line.find(" #");
      const std::size_t others = line.find(" =");
      // The part from " #" to " =" is cut out because that number depends on the list order. A
      // line without other entries has no " =", and taking a substring from npos would throw.
      persons.push_back(line.substr(0, number) + (others == AnsiString::npos ? AnsiString() : line.substr(others)));
    }
    std::sort(persons.begin(), persons.end());
    return persons;
  };
  const std::vector<AnsiString> standard = build(false, Standard);
  // Both ways must agree line by line, numbers and sub-headers included; the sorted comparison
  // further down only shows which entries there are.
  EXPECT_EQ(standard, build(true, Standard));
  const std::vector<AnsiString> byName = build(false, ByName);
  EXPECT_EQ(byName, build(true, ByName));
  // A person's other entries stand in the order of the walk, whatever the order of the list.
  const std::vector<AnsiString> gus3 = {"Gus 1.1.1.1.1 -4 =1.2.1.1.1 =1.3.1", "Gus 1.2.1.1.1 -4 =1.1.1.1.1 =1.3.1",
                                        "Gus 1.3.1 -2 =1.1.1.1.1 =1.2.1.1.1"};
  std::vector<AnsiString> expected = {"Bert 1.1 -1", "Clara 1.2 -1", "Dirk 1.1.1 -2", "Eva 1.2.1 -2",
                                      "Finn 1.1.1.1 -3 =1.2.1.1", "Finn 1.2.1.1 -3 =1.1.1.1"};
  // The expected lines are written in alphabetical order, as `entries` returns them, so those of
  // Gus go between Finn and Hal.
  expected.insert(expected.end(), gus3.begin(), gus3.end());
  expected.insert(expected.end(), {"Hal 1.3 -1", "Sam 1 0"});
  EXPECT_EQ(entries(standard), expected);
  EXPECT_EQ(entries(byName), expected);
  // Entries without a birth date are dropped, except the start; the rest by numbering, the
  // last first.
  const std::vector<AnsiString> byBirth = build(false, ByBirth);
  EXPECT_EQ(byBirth, build(true, ByBirth));
  expected = {"Eva 1.2.1 -2", "Finn 1.1.1.1 -3 =1.2.1.1", "Finn 1.2.1.1 -3 =1.1.1.1"};
  expected.insert(expected.end(), gus3.begin(), gus3.end());
  expected.push_back("Sam 1 0");
  EXPECT_EQ(entries(byBirth), expected);
  std::vector<AnsiString> later;
  for (const AnsiString& line : byBirth)
    if (line[0] == 'F' || line[0] == 'G') later.push_back(line.substr(0, line.find(" -")));
  EXPECT_EQ(later, (std::vector<AnsiString>{"Finn 1.2.1.1", "Finn 1.1.1.1", "Gus 1.3.1", "Gus 1.2.1.1.1",
                                            "Gus 1.1.1.1.1"}));
}

TEST_F(ListChartsTest, TheOutlineExpandsADescendantFirstListedAsAPartner) {
  // Dirk, a grandson, marries his cousin Clara, whose line comes first: he is listed as her
  // partner before he is reached as Bert's son, and his second marriage must still show.
  TIndividual* sam = Person("Sam", "Ahn");
  TIndividual* anna = Person("Anna", "Ahn", SexFemale);
  TIndividual* bert = Person("Bert", "Ahn");
  AddChild(Couple(sam, nullptr), anna);
  AddChild(Couple(sam, nullptr), bert);
  TIndividual* clara = Person("Clara", "Born", SexFemale);
  AddChild(Couple(Person("Xaver", "Born"), anna), clara);
  TIndividual* dirk = Person("Dirk", "Ahn");
  AddChild(Couple(bert, Person("Yvonne", "Cord", SexFemale)), dirk);
  // Greta can be reached twice, through Clara and through Dirk. Fritz can be reached only through
  // Dirk's own entry, so he would be missing if Dirk counted as done once he was listed as a
  // partner.
  AddChild(Couple(dirk, clara), Person("Greta", "Ahn", SexFemale));
  AddChild(Couple(dirk, Person("Erna", "Dorn", SexFemale)), Person("Fritz", "Ahn"));
  auto outline = Make(8, {sam});
  Lay(*outline);
  std::vector<AnsiString> descendants;
  for (TIndiRep* person : Persons(*outline))
    if (person->directLine) descendants.push_back(person->Individual()->FirstNames() + " " + person->numbering);
  // Dirk's own entry lists both families; Greta, already listed under Clara, comes again
  // without descendants.
  EXPECT_EQ(descendants, (std::vector<AnsiString>{"Sam 1", "Anna 1.1", "Clara 1.1.1", "Greta 1.1.1.1", "Bert 1.2",
                                                  "Dirk 1.2.1", "Greta 1.2.1.1", "Fritz 1.2.1.2"}));
  // With the partners included, each partner stands before the children of that marriage. Dirk
  // comes once under Clara and once under Bert, and there Clara and Greta follow again before Erna
  // and Fritz.
  EXPECT_EQ(Names(*outline), (std::vector<AnsiString>{"Sam", "Anna", "Xaver", "Clara", "Dirk", "Greta", "Bert", "Yvonne",
                                                      "Dirk", "Clara", "Greta", "Erna", "Fritz"}));
}

TEST_F(ListChartsTest, TheOutlineOfTheRoyalFileListsEveryoneTheDescendantListLists) {
  const std::filesystem::path file = std::filesystem::path(ZELM_CORPUS_DIR) / "gedcom" / "royal92.ged";
  if (!std::filesystem::exists(file)) GTEST_SKIP() << "no corpus";
  TFamTree royal;
  // The charts read the current tree, so it is switched to the file's for this test. The scope is
  // declared after the tree and so ends before it, which keeps the current tree from pointing to a
  // destroyed one.
  TCurrentTreeScope scope(&royal);
  TGedcomReadOptions options;
  options.keepUnknownAsNotes = false;
  TGedcomReader reader(royal, options);
  ASSERT_TRUE(reader.ReadFile(file));
  // Queen Victoria and Louis XIV.
  for (int position : {1, 1341}) {
    // The positions count from 1 as in the file, the list from 0.
    TIndividual* start = royal.individuals.GetItem(position - 1);
    auto outline = Make(8, {start});
    auto list = Make(9, {start});
    Lay(*outline);
    Lay(*list);
    // Sets are used because the descendant list can hold one person several times, once for each
    // line of descent.
    std::set<const TIndividual*> inOutline, inList;
    for (TIndiRep* person : Persons(*outline))
      if (person->directLine) inOutline.insert(person->Individual());
    for (TIndiRep* person : Persons(*list)) inList.insert(person->Individual());
    std::vector<std::string> missing;
    for (const TIndividual* individual : inList)
      if (!inOutline.count(individual)) missing.push_back(Windows1252::ToUtf8(PlainFullName(individual)));
    // The names are compared as a list, so that a failure prints who is missing. Nobody missing
    // and equal sizes together mean that the two sets are the same.
    EXPECT_EQ(missing, std::vector<std::string>()) << position;
    // Nobody else: the outline lists descendants and their partners only.
    EXPECT_EQ(inOutline.size(), inList.size()) << position;
    EXPECT_GT(inList.size(), 30u);
  }
}

TEST_F(ListChartsTest, DeepOutlinesOnNarrowPaperGetASmallerIndent) {
  TIndividual* top = Person("D0", "Deep");
  TIndividual* parent = top;
  for (int g = 1; g < 20; ++g) {
    TIndividual* child = Person("D" + std::to_string(g), "Deep");
    AddChild(Couple(parent, nullptr), child);
    parent = child;
  }
  auto outline = Make(8, {top});
  TRenderSettings& layout = *outline->Layout();
  layout.limitGenerationsDescendents = 100;
  layout.printableWidth = 100;
  layout.paperWidth = 110;
  // The indent asked for is kept here because the layout pass writes the reduced one back into the
  // layout.
  const int asked = layout.outlineIndent;
  Lay(*outline);
  EXPECT_LT(layout.outlineIndent, asked);
  const std::vector<TIndiRep*> persons = Persons(*outline);
  ASSERT_EQ(persons.size(), 20u);
  // The twenty persons form a single line, so the last stands 19 steps to the right of the first.
  // All steps have the same reduced width, so the reduction applies to the whole outline and not
  // only to the deep levels.
  EXPECT_DOUBLE_EQ(persons[19]->left - persons[0]->left, 19.0 * layout.outlineIndent);
}

TEST_F(ListChartsTest, AncestorPagesOfTheRoyalFileEndWithEachIndividualStartingOnePageAtMost) {
  const std::filesystem::path file = std::filesystem::path(ZELM_CORPUS_DIR) / "gedcom" / "royal92.ged";
  if (!std::filesystem::exists(file)) GTEST_SKIP() << "no corpus";
  TFamTree royal;
  TCurrentTreeScope scope(&royal);
  TGedcomReadOptions options;
  options.keepUnknownAsNotes = false;
  TGedcomReader reader(royal, options);
  ASSERT_TRUE(reader.ReadFile(file));
  auto output = Make(6, {royal.individuals.GetItem(0)});
  output->Layout()->limitGenerationsAncestors = 100;
  Lay(*output);
  EXPECT_GT(output->pageCount, 1);
  // Pages are collected for each individual who starts one. Related ancestors recur in this tree,
  // and starting a page at each recurrence would repeat whole branches; the set therefore has to
  // hold a single page for everyone.
  std::map<const TIndividual*, std::set<std::int32_t>> pagesStarted;
  std::map<std::int32_t, bool> seen;
  for (TRep* rep : *output->ListReps()) {
    auto* person = dynamic_cast<TIndiRep*>(rep);
    // A page not yet met reads as false, since the map creates its entry on first use. Later
    // persons of the same page are passed over.
    if (!person || seen[person->page]) continue;
    seen[person->page] = true;  // the first person of a page starts it
    pagesStarted[person->Individual()].insert(person->page);
  }
  for (const auto& [individual, pages] : pagesStarted) EXPECT_EQ(pages.size(), 1u);
}

// ---------------------------------------------------------------------------------------
// Writers of boxes

// An RTF export keeps the boxes' colours: the colour table holds the frames' line and fill
// colours after the fonts', and every box fill names its own entry.
TEST_F(ListChartsTest, RtfExportsKeepTheBoxColours) {
  Person("Karl", "Brenner");
  Person("Anna", "Adler", SexFemale);
  auto output = Make(10, {});
  TRenderContents& persons = output->Layout()->Contents(TRenderSettings::KindIndi);
  // The first frame is used for the man's box and the second for the woman's. They get different
  // fills, so a writer that used one frame for both would be noticed.
  persons.frame1.fill = true;
  persons.frame1.fillColor = TLayoutColor::FromRRGGBB(0xC0C0C0);
  persons.frame1.line = true;
  persons.frame1.lineColor = TLayoutColor::FromRRGGBB(0x0000FF);
  persons.frame2->fill = true;
  persons.frame2->fillColor = TLayoutColor::FromRRGGBB(0xFFE0E0);
  persons.frame2->line = false;
  persons.frame2->lineColor = TLayoutColor::FromRRGGBB(0x00FF00);  // drawn by no frame: not listed
  Lay(*output);
  const std::vector<AnsiString> colors = output->EnumColors();
  auto number = [&](const char* rrggbb) {
    const auto it = std::find(colors.begin(), colors.end(), rrggbb);
    // Colour numbers in RTF start at 1, as entry 0 is the default colour. That leaves 0 free to
    // mean that a colour is not in the table.
    return it == colors.end() ? 0 : static_cast<int>(it - colors.begin()) + 1;
  };
  for (const char* color : {"C0C0C0", "0000FF", "FFE0E0"}) EXPECT_GT(number(color), 0) << color;
  EXPECT_EQ(number("00FF00"), 0);
  // The frames' colours come after the fonts' colours of the same kind.
  EXPECT_LT(number("000000"), number("C0C0C0"));

  std::ostringstream out;
  WriteRtfDocument(*output, out);
  const std::string rtf = out.str();
  // The table gives the parts in decimal, and hexadecimal C0 is 192.
  EXPECT_NE(rtf.find("\\red192\\green192\\blue192;"), std::string::npos);
  // The blank at the end belongs to the search text: without it, entry 1 would also be found in
  // the control word of entry 12.
  EXPECT_NE(rtf.find("\\cbpat" + std::to_string(number("C0C0C0")) + " "), std::string::npos) << "the man's box";
  EXPECT_NE(rtf.find("\\cbpat" + std::to_string(number("FFE0E0")) + " "), std::string::npos) << "the woman's box";
  EXPECT_NE(rtf.find("\\brdrcf" + std::to_string(number("0000FF"))), std::string::npos);
  EXPECT_EQ(rtf.find("\\cbpat0 "), std::string::npos) << "no fill falls back to the default colour";
}

TEST_F(ListChartsTest, WritersOfBoxes) {
  TIndividual* person = Person("Anna", "Brenner");
  TRenderContents contents(ContentIndividual, false);
  contents.frame1.SetMargins(2, 3, 2, 3);
  contents.frame1.line = false;
  contents.frame1.fill = false;
  // Two runs in bold followed by a plain one show whether the writer switches the style only where
  // it changes.
  contents.Add(TRenderContent::Create(false, "FIRSTNAMES", AlignLeft)).font1.EditFont().style = FontBold;
  contents.Add(TRenderContent::Create(false, "LASTNAME", AlignLeft)).font1.EditFont().style = FontBold;
  contents.Add(TRenderContent::Create(false, "\"plain\"", AlignLeft));
  TIndiRep* rep = Rep(person, &contents);
  rep->width = 50;
  rep->height = 20;
  rep->top = 0;

  // Text: one blank per 4 mm, halves to even; an empty line for a top margin; no page number.
  for (auto [left, blanks] : {std::pair{10.0, 2}, {11.0, 2}, {12.0, 3}}) {
    rep->left = left;
    // Each left edge gets a stream of its own. At 10 and 11 mm two blanks are written, at 12 mm
    // three, and the text after them stays the same.
    std::ostringstream out;
    WriteRepTXT(contents, out, rep, 0);
    EXPECT_EQ(out.str(), "\r\n" + std::string(static_cast<std::size_t>(blanks), ' ') + "Anna Brenner plain \r\n") << left;
  }
  // RTF: bold once, plain before the third run, the page number field, frame spacing and indents.
  rep->left = 0;
  rep->width = 0;  // reaching to the right edge: not positioned
  std::ostringstream rtf;
  WriteRepRTF(contents, rtf, {"Arial"}, false, false, 200, 0, true, rep, {"000000", "FF0000"});
  const std::string text = rtf.str();
  // The margins come in twips, 1440 to the inch: 2 mm above and below give 113, 3 mm at the sides
  // give 170.
  EXPECT_NE(text.find("\\sb113\\sa113\\fi0\\li170\\ri170"), std::string::npos) << text;
  // The first and the last place found are the same, so bold is switched on exactly once for two
  // runs.
  EXPECT_EQ(text.find("\\b "), text.rfind("\\b "));
  EXPECT_LT(text.find("Brenner"), text.find("\\b0 "));
  EXPECT_LT(text.find("\\b0 "), text.find("plain"));
  EXPECT_EQ(text.find("\\cf"), std::string::npos);  // black from the start
  // Only the third run turns red. In the colour table handed over red is the second entry, so the
  // run must name colour 2, while black, the first, is never written.
  contents.GetItem(2)->font1.EditFont().color = TLayoutColor::FromRRGGBB(0xFF0000);
  std::ostringstream red;
  WriteRepRTF(contents, red, {"Arial"}, false, false, 200, 0, true, rep, {"000000", "FF0000"});
  EXPECT_NE(red.str().find("\\cf2 "), std::string::npos);

  // The page number: a field in RTF, nothing in text.
  TRenderContents header(ContentPagePart, false);
  // Without margins no empty line is written above the part, so the text output can be checked to
  // be completely empty.
  header.frame1.SetMargins(0, 0, 0, 0);
  header.Add(TRenderContent::Create(false, "PAGENO", AlignLeft));
  // The blank page only supplies the output that the page part refers to. It is declared first and
  // so outlives the part.
  auto page = Make(28, {});
  TOutputRep part(page.get(), &header, nullptr);
  std::ostringstream pageText, pageRtf;
  WriteRepTXT(header, pageText, &part, 0);
  WriteRepRTF(header, pageRtf, {}, false, false, 200, 0, true, &part, {});
  EXPECT_EQ(pageText.str(), "");
  EXPECT_NE(pageRtf.str().find("\\chpgn "), std::string::npos) << pageRtf.str();

  // Record data never opens a group or a field.
  EXPECT_EQ(RtfEscapeText("{\\field}\t\x01\x80"), "\\{\\\\field\\}\\tab \\'80");
  // Markup characters become entities, the control character disappears, and the byte FC of the
  // single-byte text becomes the two UTF-8 bytes C3 BC.
  EXPECT_EQ(XmlEscapeText("a<b&c\"d\x01\xFC"), "a&lt;b&amp;c&quot;d\xC3\xBC");
  // Quotes, semicolons, braces and backslashes are taken out of the font name, so it cannot end
  // the quoted text or the style rule it stands in.
  EXPECT_EQ(CssFontFamily("Ar;ial'{}\\"), "'Arial', sans-serif");
  EXPECT_EQ(CssLength(12.5), "12.5mm");
  EXPECT_EQ(MmToTwips(2), 113);
}
