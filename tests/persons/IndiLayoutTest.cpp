/*
 * Checks the layout arithmetic and the date plausibility scoring declared in Indi_Layout.h, mostly
 * with tables of named cases that SCOPED_TRACE reports on failure. The layout tests are pure
 * calculation: PanelMinimumHeights yields four minimums, and the shrinking and splitter tests feed
 * such a set to the functions that divide a client height between the panels. The event row tests
 * map a kind to text numbers and visible fields. The scoring tests use the PersonsTest fixture,
 * because they build records and confirm that scoring leaves the tree unmodified.
 */
#include "persons/Indi_Layout.h"

#include "PersonsTestSupport.h"

#include <string>

namespace {

using Heights = std::array<int, 3>;

// Rows add a fixed step: at 96 dots four more person rows raise 132 to 228, so 24 each, and two
// partnership rows raise 60 to 108. With the small flag the step is 22 (121 to 209 for four rows),
// and the first and last heights stay 53 and 50 at both 96 and 120 dots.
TEST(IndiLayout, PanelMinimumHeights) {
  struct Case {
    const char* name;
    double dots;
    int personRow, partnershipRow;
    bool small;
    TPanelMinimumHeights expected;
  };
  const Case cases[] = {
      {"default rows", 96, 4, 2, false, {65, 132, 108, 60}},
      {"person row 8 in use", 96, 8, 2, false, {65, 228, 108, 60}},
      {"fewer than four person rows count four", 96, 1, 0, false, {65, 132, 60, 60}},
      {"120 pixels per inch", 120, 4, 2, false, {81, 156, 126, 75}},
      {"144 pixels per inch, four partnership rows", 144, 4, 4, false, {98, 180, 216, 90}},
      {"small screen", 96, 4, 2, true, {53, 121, 99, 50}},
      {"small screen, eight rows", 120, 8, 4, true, {53, 209, 143, 50}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PanelMinimumHeights(c.dots, c.personRow, c.partnershipRow, c.small), c.expected);
  }
  // The sum takes 20 once, 4 twice, the four minimums (65 + 132 + 108 + 60 = 365) and 9, the same
  // 9 pixels that the arranged heights lose from the client height.
  EXPECT_EQ(MinimumWindowHeight({65, 132, 108, 60}, 20, 4), 20 + 8 + 365 + 9);
}

// The children get what the three panels and 9 pixels leave over. At 450 the panels may use 450 -
// 9 - 60 = 381, which is 69 less than they have: the partnerships fall from 150 to 108 and give
// 42, and the person gives the other 27 and ends at 173.
TEST(IndiLayout, ShrinkingTakesFromThePartnershipsFirst) {
  const TPanelMinimumHeights minimums{65, 132, 108, 60};
  struct Case {
    const char* name;
    Heights current;
    int clientHeight;
    Heights panels;
    int children;
  };
  const Case cases[] = {
      {"room enough", {100, 200, 150}, 600, {100, 200, 150}, 141},
      {"partnerships give up all they can, then the person", {100, 200, 150}, 450, {100, 173, 108}, 60},
      {"only the partnerships give", {100, 200, 150}, 500, {100, 200, 131}, 60},
      {"all three at their minimums", {100, 200, 150}, 300, {65, 132, 108}, -14},
      {"panels below their minimums are raised", {10, 10, 10}, 600, {65, 132, 108}, 286},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TPanelHeights result = ArrangePanelHeights(c.current, c.clientHeight, minimums);
    EXPECT_EQ(result.panels, c.panels);
    EXPECT_EQ(result.children, c.children);
    // The children are left out of this check: at height 300 the three minimums and the 9 pixels
    // need 314, so the remainder is -14 and a caller has to cope with a negative value.
    for (int i = 0; i < 3; ++i) EXPECT_GE(result.panels[i], minimums[i]);
  }
}

TEST(IndiLayout, SplitterDrags) {
  const TPanelMinimumHeights minimums{65, 132, 108, 60};
  const Heights current{100, 200, 150};
  const int clientHeight = 600;
  const int children = 141;  // 600 - 450 - 9
  struct Case {
    const char* name;
    int splitter, proposal;
    int clamped;
    Heights panels;
    int children;
  };
  // An upper limit reserves what the other panels need: splitter 1 stops at 600 - 9 - 132 - 108 -
  // 60 = 291. A lower limit counts what the panels above can still give: splitter 3 may go down to
  // 5, because the 103 pixels missing to 108 are covered by 68 from the person and 35 from the
  // parents. With splitter 2 at 120 the partnerships gain the person's 68, while the 12 given by
  // the parents go to the children, 141 to 153.
  const Case cases[] = {
      {"parents panel up to what the others need", 1, 300, 291, {291, 132, 108}, 60},
      {"parents panel not below its minimum", 1, 10, 65, {65, 235, 150}, 141},
      {"parents panel grows, the person panel gives", 1, 150, 150, {150, 150, 150}, 141},
      {"person panel below its minimum: the parents give", 2, 120, 120, {88, 132, 218}, 153},
      {"person panel: the parents only down to theirs", 2, 50, 97, {65, 132, 218}, 176},
      {"person panel grows, the partnerships give", 2, 250, 250, {100, 250, 108}, 133},
      {"person panel up to what is below needs", 2, 400, 323, {100, 323, 108}, 60},
      {"partnerships below their minimum: the person gives", 3, 50, 50, {100, 142, 108}, 241},
      {"then the parents give the rest", 3, 5, 5, {65, 132, 108}, 286},
      {"partnerships up to what the children need", 3, 1000, 231, {100, 200, 231}, 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ClampSplitterProposal(c.splitter, c.proposal, current, clientHeight, minimums), c.clamped);
    TPanelHeights result = SplitterTargetHeights(c.splitter, c.proposal, current, children, clientHeight, minimums);
    EXPECT_EQ(result.panels, c.panels);
    EXPECT_EQ(result.children, c.children);
    for (int i = 0; i < 3; ++i) EXPECT_GE(result.panels[i], minimums[i]);
    EXPECT_GE(result.children, minimums[PanelChildren]);
  }

  struct Limits {
    int splitter, minimum, maximum;
  };
  // The minimums equal the clamp's lower limits 65, 97 and 5. The maximums are wider than the
  // clamp's, 361, 332 and 240 against 291, 323 and 231, so a size within these limits still has to
  // pass through ClampSplitterProposal.
  for (const Limits& l : {Limits{1, 65, 600 - 65 - 108 - 60 - 6}, Limits{2, 65 + 132 - 100, 600 - 100 - 108 - 60},
                          Limits{3, 65 + 132 + 108 - 300, 600 - 300 - 60}}) {
    SCOPED_TRACE(l.splitter);
    TSplitterLimits limits = SplitterSizeLimits(l.splitter, current, clientHeight, minimums);
    EXPECT_EQ(limits.minimum, l.minimum);
    EXPECT_EQ(limits.maximum, l.maximum);
  }
  // A window too small for every minimum keeps the panels above at theirs.
  EXPECT_EQ(ClampSplitterProposal(1, 200, {65, 132, 108}, 300, minimums), 65);
}

TEST(IndiLayout, ParentsPanelColumns) {
  // The columns start 200 pixels apart at 3, 203 and 403. A name is 10 narrower than its column,
  // the mother's buttons follow in steps of 24, and the last buttons start 6 pixels after the
  // third column ends at 603.
  TParentsColumns columns = ParentsPanelColumns(640);
  EXPECT_EQ(columns.columnWidth, 200);
  EXPECT_EQ(columns.fatherLeft, 3);
  EXPECT_EQ(columns.nameWidth, 190);
  EXPECT_EQ(columns.motherLeft, 203);
  EXPECT_EQ(columns.motherButtons, (std::array<int, 4>{203, 227, 251, 275}));
  EXPECT_EQ(columns.otherParentsLeft, 403);
  EXPECT_EQ(columns.otherParentsWidth, 200);
  EXPECT_EQ(columns.otherParentsButtonsLeft, 609);
  EXPECT_EQ(ParentsPanelColumns(624 + 2).columnWidth, 195);  // whole pixels
}

TEST(IndiLayout, EventRowTextNumbers) {
  struct Case {
    int kind;
    std::array<int, 4> numbers;  // label, date, place, detail
  };
  const Case cases[] = {
      {EventBirth, {5041, 6041, 6051, 3290}},    {EventChristening, {5042, 6042, 6052, 3291}},
      {EventDeath, {5043, 6043, 6053, 3292}},    {EventBurial, {5044, 6044, 6054, 3293}},
      {EventMarriage, {5045, 6045, 6055, 3294}}, {EventDivorce, {5046, 6046, 6056, 3295}},
      {EventOccupation, {9131, 5411, 5101, 8131}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    // The role doubles as the index into numbers, so RowLabel to RowDetail have to stay
    // consecutive from 0 in the order label, date, place, detail.
    for (int role = RowLabel; role <= RowDetail; ++role)
      EXPECT_EQ(EventRowTextNumber(role, c.kind), c.numbers[static_cast<std::size_t>(role)]) << "role " << role;
  }
}

TEST(IndiLayout, EventRowVisibility) {
  struct Case {
    const char* name;
    int kind;
    // label, "in" label, date, place, description, detail
    std::array<bool, 6> shown;
  };
  // A row shows either date and place or a description, not both. RESI has number 34, inside the
  // attribute range 24 to 36, yet is laid out like an event. EVEN has a description but keeps the
  // "in" label, so that label does not follow from the description alone.
  const Case cases[] = {
      {"off", EventNone, {false, false, false, false, false, false}},
      {"BIRT", EventBirth, {true, true, true, true, false, true}},
      {"EVEN", EventOther, {true, true, false, false, true, true}},
      {"OCCU", EventOccupation, {true, false, false, false, true, true}},
      {"RESI", 34, {true, true, true, true, false, true}},
      {"CAST, the first attribute", 24, {true, false, false, false, true, true}},
      {"TITL, the last attribute", 36, {true, false, false, false, true, true}},
      {"MARR", EventMarriage, {true, true, true, true, false, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TEventRowVisibility v = EventRowVisibility(c.kind);
    // The extra parentheses are needed because the preprocessor would otherwise split the macro
    // argument at the comma in the template arguments.
    EXPECT_EQ((std::array<bool, 6>{v.label, v.inLabel, v.date, v.place, v.description, v.detail}), c.shown);
  }
}

TEST_F(PersonsTest, ScoreEventPair) {
  struct Case {
    const char* name;
    const char* a;
    const char* b;
    int years;
    int score;  // added to both
  };
  // A pair passes when b does not lie before a and follows within the given years, counted to the
  // day: one year from 3 MAR 1900 still admits 1 FEB 1901 but not 1 APR 1901. A pass lowers both
  // scores by 2, a failure raises both by 9.
  const Case cases[] = {
      {"in order and near", "1900", "1950", 120, -2},
      {"b before a", "1900", "1850", 120, 9},
      {"b too far after a", "1800", "1950", 120, 9},
      {"a qualifier of a counts as exact", "ABT 1800", "1950", 120, 9},
      {"within a year", "3 MAR 1900", "1 FEB 1901", 1, -2},
      {"more than a year", "3 MAR 1900", "1 APR 1901", 1, 9},
      {"b without a date passes", "1900", "", 120, -2},
      {"a range of b", "1900", "BET 1800 AND 1950", 120, -2},
  };
  TIndividual* person = Person("P");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TEvents events;
    TEvent* a = events.AddNew(EventBirth);
    ParseGedcomDate(a->date, c.a);
    TEvent* b = events.AddNew(EventDeath);
    ParseGedcomDate(b->date, c.b);
    Saved();
    // Starting at 5 instead of 0 shows that the score is added to the old value and does not
    // replace it: a pass leaves 3, a failure 14.
    int scoreA = 5, scoreB = 0;
    ScoreEventPair(a, b, c.years, scoreA, scoreB);
    EXPECT_EQ(scoreA, 5 + c.score);
    EXPECT_EQ(scoreB, c.score);
    EXPECT_EQ(a->date.qualifier == DateExact, std::string(c.a).find("ABT") == std::string::npos);  // a unchanged
    EXPECT_FALSE(Modified());
  }
  int scoreA = 0, scoreB = 0;
  TEvent event(EventBirth);
  ScoreEventPair(&event, nullptr, 120, scoreA, scoreB);
  ScoreEventPair(nullptr, &event, 120, scoreA, scoreB);
  EXPECT_EQ(scoreA, 0);
  EXPECT_EQ(scoreB, 0);
  (void)person;
}

TEST_F(PersonsTest, ImplausibleDatesAreTheHighestScores) {
  struct Case {
    const char* name;
    const char* birth;
    const char* death;
    const char* burial;
    const char* marriage;  // of the partnership, "" none
    std::array<bool, 4> red;  // birth, death, burial, marriage
  };
  // An event is red when its score reaches the threshold, which is the highest score but at least
  // 1. That lower bound keeps the plausible case free of red, where otherwise the best of several
  // negative scores would be marked.
  const Case cases[] = {
      {"plausible", "1800", "1850", "1850", "1825", {false, false, false, false}},
      {"born after the death", "1900", "1850", "", "", {true, true, false, false}},
      {"buried more than a year after the death", "1800", "1850", "1855", "", {false, true, true, false}},
      {"married before the birth", "1800", "1850", "", "1790", {true, false, false, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TIndividual* person = Person("P");
    Dated(person->events, EventBirth, c.birth);
    Dated(person->events, EventDeath, c.death);
    if (*c.burial) Dated(person->events, EventBurial, c.burial);
    TFamily* family = Family(person, nullptr);
    if (*c.marriage) Dated(family->events, EventMarriage, c.marriage);
    Saved();
    TEventDateScores scores = ScoreEventDates(person, family);
    EXPECT_EQ(IsDateImplausible(EventBirth, scores), c.red[0]);
    EXPECT_EQ(IsDateImplausible(EventDeath, scores), c.red[1]);
    EXPECT_EQ(IsDateImplausible(EventBurial, scores), c.red[2]);
    EXPECT_EQ(IsDateImplausible(EventMarriage, scores), c.red[3]);
    EXPECT_FALSE(IsDateImplausible(EventChristening, scores));  // no such event
    EXPECT_FALSE(IsDateImplausible(EventOccupation, scores));   // not scored
    EXPECT_FALSE(Modified());
  }
  // Born after the death: both score 9 and set the threshold.
  TIndividual* person = Person("Q");
  Dated(person->events, EventBirth, "1900");
  Dated(person->events, EventDeath, "1850");
  TEventDateScores scores = ScoreEventDates(person, nullptr);
  EXPECT_EQ(scores[ScoredBirth], 9);
  EXPECT_EQ(scores[ScoredDeath], 9);
  EXPECT_EQ(DateScoreThreshold(scores), 9);
  EXPECT_EQ(DateScoreThreshold(TEventDateScores{-2, -4, 0, 0, 0, 0}), 1);
  EXPECT_EQ(ScoredEventOfKind(EventDivorce), ScoredDivorce);
  EXPECT_EQ(ScoredEventOfKind(EventOther), -1);
}

}  // namespace
