/*
 * Checks what fills the event choosers: the rows a person yields, the event codes on offer and the
 * event made from a chosen code. The row tests build persons and partnerships in the fixture's
 * tree, pass them to FillForIndividual and compare the flattened texts, the records behind the
 * rows and the possible targets. The code tests compare numerically sorted code lists with ranges,
 * since the entries themselves come ordered by text. No window is opened; all checks work on
 * returned data.
 */
#include "records/EditEvent_ChoosersLogic.h"

#include "RecordsTestSupport.h"

#include <algorithm>
#include <string>

namespace {

// Puts "# " before headers, so one comparison covers the text, the order and the kind of each row.
std::vector<std::string> Rows(const TChooserContents& contents) {
  std::vector<std::string> rows;
  for (const TChooserRow& row : contents.rows) rows.push_back((row.header ? "# " : "") + row.text);
  return rows;
}

// Entries arrive ordered by their text in the current language. Sorting the bare codes makes them
// comparable with Range whatever that language is.
std::vector<int> Codes(const std::vector<TEventCodeEntry>& entries) {
  std::vector<int> codes;
  for (const TEventCodeEntry& entry : entries) codes.push_back(entry.code);
  std::sort(codes.begin(), codes.end());
  return codes;
}

// Both ends are included: Range(47, 50) gives four codes.
std::vector<int> Range(int first, int last) {
  std::vector<int> codes;
  for (int code = first; code <= last; ++code) codes.push_back(code);
  return codes;
}

TEST_F(RecordsTest, ChooserOfAPersonWithoutEvents) {
  TIndividual* person = Person("Ann");
  TChooserContents offered = FillForIndividual(person, true, 1, 0, {}, true);
  EXPECT_EQ(Rows(offered), (std::vector<std::string>{"# Ann Doe", "Link to Person Directly"}));
  EXPECT_FALSE(offered.progressVisible);
  // The index counts from 0, so index 1 of 3 persons shows as "2/3". With direct links not offered
  // and no events, nothing would stand under the header, so the header is left out as well.
  TChooserContents notOffered = FillForIndividual(person, false, 3, 1, {}, true);
  EXPECT_TRUE(notOffered.rows.empty());
  EXPECT_EQ(notOffered.progress, "2/3");
  EXPECT_TRUE(notOffered.progressVisible);
}

TEST_F(RecordsTest, ChooserRowsOfPartnershipsAndTheFilter) {
  TIndividual* ann = Person("Ann");
  TEvent* birth = ann->events.AddNew(EventBirth);
  TIndividual* bob = Person("Bob");
  TFamily* single = Family(nullptr, ann);  // no second partner: not offered
  single->events.AddNew(EventMarriage);
  TFamily* couple = Family(bob, ann);
  TEvent* wedding = couple->events.AddNew(EventMarriage);
  // A mirror of an event the person witnesses.
  TEvent* mirror = ann->events.AddNew(EventWitnessLink);
  // The mirror sits in Ann's own event list, yet the expected rows below hold birth only once and
  // no row for the mirror.
  mirror->SetLinkedEvent(birth);

  TChooserContents all = FillForIndividual(ann, true, 1, 0, {}, true);
  std::vector<std::string> expected = {"# Ann Doe",          "Link to Person Directly",      birth->GetDisplayText(),
                                       "# Ann Doe & Bob Doe", "Link to Partnership Directly", wedding->GetDisplayText()};
  EXPECT_EQ(Rows(all), expected);
  // The targets are Ann and the couple; the family without a second partner is neither a target
  // nor a row.
  ASSERT_EQ(all.targets.size(), 2u);
  EXPECT_EQ(all.targets[1].record, couple);
  EXPECT_EQ(all.rows[5].record, wedding);

  // A filter that rejects the partnership's rows removes its header too.
  TChooserContents filtered = FillForIndividual(
      ann, true, 1, 0, [&](const TRecord* record) { return record == ann || record == birth; }, true);
  // The filter decides on the direct links too: Ann's stays because her record passes, the
  // couple's goes along with the wedding.
  EXPECT_EQ(Rows(filtered), (std::vector<std::string>{"# Ann Doe", "Link to Person Directly", birth->GetDisplayText()}));
  EXPECT_EQ(filtered.targets.size(), 2u);  // a new event may still go to the partnership

  // Without direct links Ann's header still stays, because her birth is left under it.
  TChooserContents withoutPartnerships = FillForIndividual(ann, false, 1, 0, {}, false);
  EXPECT_EQ(Rows(withoutPartnerships), (std::vector<std::string>{"# Ann Doe", birth->GetDisplayText()}));
}

TEST_F(RecordsTest, NewEventCodesByTargetAndLdsSupport) {
  struct Case {
    bool partnership, lds;
    std::vector<int> codes;
  };
  // Appends without sorting, so the parts must be given in ascending order to match the result of
  // Codes.
  auto join = [](std::vector<int> a, const std::vector<int>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  // Codes 1 and 2 are offered for both kinds of target. A partnership with LDS support gets 1, 2,
  // 37 to 45 and 51, which makes 12 codes; a person with it gets 36 + 4 = 40.
  const Case cases[] = {
      {false, false, Range(1, 36)},
      {false, true, join(Range(1, 36), Range(47, 50))},
      {true, false, join(Range(1, 2), Range(37, 45))},
      {true, true, join(join(Range(1, 2), Range(37, 45)), {51})},
  };
  for (const Case& c : cases) {
    std::vector<TEventCodeEntry> entries = NewEventCodes(c.partnership, c.lds);
    EXPECT_EQ(Codes(entries), c.codes) << c.partnership << c.lds;
    EXPECT_TRUE(std::is_sorted(entries.begin(), entries.end(), [](const TEventCodeEntry& a, const TEventCodeEntry& b) {
      return CurrentLocale().CompareText(a.text, b.text, true) < 0;
    }));
  }
}

TEST_F(RecordsTest, CreatedEventJoinsItsTargetAtOnce) {
  TIndividual* ann = Person("Ann");
  TFamily* family = Family(ann, Person("Bob"));
  // Called after the family is built, so that Modified() below speaks for the new event alone.
  Saved();
  TEvent* event = CreateChosenEvent(family, 40);
  ASSERT_NE(event, nullptr);
  EXPECT_EQ(family->events.GetItem(0), event);
  EXPECT_TRUE(Modified());
  // Code 0 creates nothing and gives null, so callers have to check the result.
  EXPECT_EQ(CreateChosenEvent(ann, 0), nullptr);
}

TEST_F(RecordsTest, EventTypeCodesOfferLdsOrdinancesOnlyWhenAsked) {
  // The event's present code stays on offer even when LDS codes are not asked for: 1 to 36 plus
  // 47, but not 48.
  std::vector<TEventCodeEntry> old47 = EventTypeCodes(47, false);
  EXPECT_EQ(Codes(old47), [&] {
    std::vector<int> codes = Range(1, 36);
    codes.push_back(47);
    return codes;
  }());
  int index = EventCodeIndex(old47, 47);
  ASSERT_GE(index, 0);
  EXPECT_EQ(old47[static_cast<std::size_t>(index)].code, 47);
  EXPECT_EQ(EventCodeIndex(old47, 48), -1);
  // Code 4 already lies within 1 to 36 and is not added twice: 36 + 4 LDS codes = 40.
  EXPECT_EQ(Codes(EventTypeCodes(4, true)).size(), 40u);
  EXPECT_EQ(Codes(SelectEventCodes()), Range(1, 45));
  // The second argument appears in the label for code 1; for a birth it is ignored.
  EXPECT_EQ(EventTypeTagLabel(1, "Journey"), "EVEN Journey");
  EXPECT_EQ(EventTypeTagLabel(EventBirth, "ignored"), "BIRT");
}

}  // namespace
