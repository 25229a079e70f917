/*
 * Checks what records share (links to notes and media, GUIDs, identifiers, lookup in the tree's
 * lists) and the stable merge sorts. The record tests run on a fixture whose tree is the current
 * one, so records made by the New functions land in tree_ and are checked through it. The sort
 * tests need no tree: they number the elements or sort again, so that a changed order of equal
 * elements shows up.
 */
#include "RecordsTestSupport.h"

#include "model/LocaleSort.h"
#include "model/MergeSort.h"
#include "model/Platform.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

TEST_F(RecordsTest, NoteLinksCountEachRecordOnce) {
  TNote* note = NewNote("@N1@");
  TIndividual* person = NewIndividual();
  person->AddNote(note);
  // Adding the same note again or adding null changes nothing, so the single RemoveNote below
  // brings the use count from 1 to 0.
  person->AddNote(note);
  person->AddNote(nullptr);
  EXPECT_EQ(note->UseCount(), 1);
  EXPECT_EQ(person->NoteCount(), 1);
  // One past the end reads as null, but a negative index throws.
  EXPECT_EQ(person->GetNote(1), nullptr);
  EXPECT_THROW(person->GetNote(-1), EListIndexError);
  person->RemoveNote(note);
  EXPECT_EQ(note->UseCount(), 0);
  EXPECT_TRUE(person->IsEmpty());
}

TEST_F(RecordsTest, EmptinessOfTheBaseChain) {
  TIndividual* person = NewIndividual();
  EXPECT_TRUE(person->IsEmpty());
  person->AddRefNumber("17", "AFN");
  EXPECT_FALSE(person->IsEmpty());
  TFamily* family = NewFamily();
  // A GUID alone, without members or events, already makes a record count as not empty.
  family->NewGUID();
  EXPECT_FALSE(family->IsEmpty());
}

TEST_F(RecordsTest, RecordsMarkTheTreeAndJoinOnlyThroughFactories) {
  // Cleared first, so that the flag checked below can only come from the new record.
  tree_.SetModified(false);
  NewIndividual();
  EXPECT_TRUE(tree_.Modified());
  EXPECT_EQ(tree_.individuals.Count(), 1);
  {
    // Takes the current tree away until the closing brace; the factory then has nowhere to put a
    // record and throws.
    TCurrentTreeScope none(nullptr);
    EXPECT_THROW(NewIndividual(), std::logic_error);
    auto loose = std::make_unique<TIndividual>();  // no tree: joins nothing, marks nothing
  }
  tree_.SetModified(false);
  // Item 0 is the person from the first call, as neither the failed call nor the loose record
  // joined the list.
  tree_.DeleteIndividual(tree_.individuals.GetItem(0));
  EXPECT_TRUE(tree_.Modified());
  EXPECT_EQ(tree_.individuals.Count(), 0);
}

TEST_F(RecordsTest, GUIDTexts) {
  TIndividual* person = NewIndividual();
  EXPECT_EQ(person->GetGUIDText(0), "");
  // Asking for the first GUID text creates the GUID if there is none: index 0 was empty just
  // before, and the second call returns the same text. The 36 characters are 32 hex digits and
  // four more, here zeros.
  AnsiString first = person->GetFirstGUIDText();
  ASSERT_EQ(first.size(), 36u);
  EXPECT_EQ(first.substr(32), "0000");
  EXPECT_EQ(person->GetFirstGUIDText(), first);
  EXPECT_EQ(person->GetGUIDCount(), 1);
  // A GUID the record already has and an empty text are both ignored, so the count stays 1.
  person->AddGUIDText(first);
  person->AddGUIDText("");
  EXPECT_EQ(person->GetGUIDCount(), 1);
  // 32 hex digits without the last four are accepted too; they are stored in upper case and
  // completed with "0000".
  person->AddGUIDText(AnsiString(32, 'a'));
  ASSERT_EQ(person->GetGUIDCount(), 2);
  EXPECT_EQ(person->GetGUIDText(1), AnsiString(32, 'A') + "0000");
  EXPECT_EQ(tree_.individuals.FindByUID(person->GetGUID(1)), person);
  // An index past the end gives a zeroed block and does not throw.
  EXPECT_EQ(person->GetGUID(5), TGUIDBlock{});
  // Texts of other lengths or with other characters are other programs' identifiers: kept as
  // written, once each.
  for (const AnsiString& text : {AnsiString(30, 'a'), AnsiString("1B2C3D4E-5F60-4A1B-9C2D-3E4F5A6B7C8D"),
                                 AnsiString("A1B2C3D4E5F6G7H8"), AnsiString("A1B2C3D4E5F6G7H8")})
    person->AddGUIDText(text);
  // None of the four became a GUID: the first is too short, the second has dashes, the third
  // contains a G. The fourth repeats the third, which leaves three texts.
  EXPECT_EQ(person->GetGUIDCount(), 2);
  EXPECT_EQ(person->UidTexts(), (std::vector<AnsiString>{AnsiString(30, 'a'), "1B2C3D4E-5F60-4A1B-9C2D-3E4F5A6B7C8D",
                                                          "A1B2C3D4E5F6G7H8"}));
}

TEST(HexToBytes, IsLenient) {
  struct Case {
    const char* hex;
    std::array<std::uint8_t, 3> bytes;
  } cases[] = {
      {"0aFf10", {0x0A, 0xFF, 0x10}},
      {"zz1", {0x00, 0x00, 0x00}},   // non-hex counts as 0; the odd last digit is dropped
      {"1G2", {0x10, 0x00, 0x00}},
      {"123456789", {0x12, 0x34, 0x56}},  // the maximum runs out
  };
  for (const Case& c : cases) {
    // Filled with 9 so that bytes left untouched would show. "1G2" yields one byte, 0x10, and the
    // other two must be set to 0.
    std::array<std::uint8_t, 3> buffer{9, 9, 9};
    HexToBytes(c.hex, buffer.data(), 3);
    EXPECT_EQ(buffer, c.bytes) << c.hex;
  }
}

TEST_F(RecordsTest, ListIndexErrorsCarryTheIndex) {
  try {
    tree_.individuals.GetItem(3);
    // Reached only if GetItem returned instead of throwing.
    FAIL();
  } catch (const EListIndexError& error) {
    EXPECT_EQ(error.Index(), 3);
  }
  TIndividual* person = NewIndividual();
  EXPECT_THROW(person->GetFamily(0), EListIndexError);
  EXPECT_THROW(person->GetMoreName(0), EListIndexError);
  // Unlike the two calls above, GetSpouse answers a missing entry with null.
  EXPECT_EQ(person->GetSpouse(0), nullptr);
}

TEST_F(RecordsTest, IdentifierIndexesMatchExactKeysOnly) {
  TIndividual* i12 = NewIndividual();
  i12->loadRecord = std::make_unique<TXrefRecord>();
  i12->loadRecord->identifier = "I12";
  TIndividual* i1 = NewIndividual();
  i1->loadRecord = std::make_unique<TXrefRecord>();
  i1->loadRecord->identifier = "I1";
  NewIndividual();  // no load record: not indexed
  // Individuals are found only after BuildIndex; sources, further down, are found without it.
  EXPECT_EQ(tree_.individuals.FindByID("I12"), nullptr);  // no index yet
  tree_.individuals.BuildIndex();
  EXPECT_EQ(tree_.individuals.FindByID("I12"), i12);
  EXPECT_EQ(tree_.individuals.FindByID("I1"), i1);
  EXPECT_EQ(tree_.individuals.FindByID("I123"), nullptr);
  EXPECT_EQ(tree_.individuals.FindByID("I"), nullptr);

  TNote* note = NewNote("N7");
  tree_.notes.BuildIndex();
  EXPECT_EQ(tree_.notes.FindByID("N7"), note);
  // The note is found by "N7" although this field is empty, so the lookup key does not come from
  // here.
  EXPECT_EQ(note->identifier, "");

  TSource* source = NewSource();
  source->loadRecord = std::make_unique<TXrefRecord>();
  source->loadRecord->identifier = "S3";
  EXPECT_EQ(tree_.sources.FindByID("S3"), source);  // linear without index
  EXPECT_EQ(tree_.sources.FindByID("S"), nullptr);

  NewSubmitter("SUBM1");
  // Blanks around the identifier do not prevent a match for submitters.
  EXPECT_NE(tree_.submitters.FindByID(" SUBM1 "), nullptr);
}

TEST(StableMergeSort, KeepsOrderOfEqualsAndCopesWithAnyComparison) {
  // The second number is the starting position. Equal first numbers must keep it ascending: 1
  // before 4, and 0 before 2.
  std::vector<std::pair<int, int>> items{{2, 0}, {1, 1}, {2, 2}, {0, 3}, {1, 4}};
  StableMergeSort(items, [](auto& a, auto& b) { return a.first - b.first; });
  EXPECT_EQ(items, (std::vector<std::pair<int, int>>{{0, 3}, {1, 1}, {1, 4}, {2, 0}, {2, 2}}));
  // A comparison that is no ordering at all still ends with every element kept.
  std::vector<int> values;
  // 7919 and 1000 have no common factor, so this yields each number from 0 to 999 once, and the
  // check after std::sort finds any lost or doubled element.
  for (int i = 0; i < 1000; ++i) values.push_back((i * 7919) % 1000);
  // For 0 and 2 this says "greater" in both directions, and 0 even comes before itself.
  StableMergeSort(values, [](int a, int b) { return (a * 31 + b) % 3 - 1; });
  std::sort(values.begin(), values.end());
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(values[static_cast<std::size_t>(i)], i);
}

TEST(StableMergeSort, SortingTwiceGivesTheFirstResultAlsoForACircle) {
  // 0 before 1, 1 before 2, 2 before 0, as undated and dated events can be; 3 comes last.
  auto circle = [](int a, int b) {
    if (a == b) return 0;
    if (a == 3 || b == 3) return a == 3 ? 1 : -1;
    // Adding 3 keeps the remainder from going negative. For 2 and 0, (0 - 2 + 3) % 3 is 1, so 2
    // comes first; for 0 and 2 it is 2, so 0 comes later.
    return (b - a + 3) % 3 == 1 ? -1 : 1;
  };
  // Must start in ascending order, or next_permutation would not reach all 24 arrangements.
  std::vector<int> items{0, 1, 2, 3};
  do {
    std::vector<int> once = items;
    StableMergeSort(once, circle);
    // Only neighbours are compared, because in a circle some pair further apart is bound to be in
    // the wrong order, such as 0 and 2 in 0, 1, 2.
    for (std::size_t i = 1; i < once.size(); ++i) EXPECT_GE(circle(once[i], once[i - 1]), 0);
    std::vector<int> twice = once;
    StableMergeSort(twice, circle);
    EXPECT_EQ(twice, once);
  } while (std::next_permutation(items.begin(), items.end()));
}

TEST(StableMergeSort, ByTextGivesTheOrderOfTheSortOfEveryElement) {
  // Texts that compare equal without being the same (case), repeats, the empty text, and
  // lists already in order: each way gives the order of StableMergeSort on the elements.
  auto caseless = [](std::string_view a, std::string_view b) {
    std::string x(a), y(b);
    // tolower is undefined for negative values, which a plain char above 0x7F can have.
    for (char& c : x) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (char& c : y) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return x < y ? -1 : (x > y ? 1 : 0);
  };
  const std::vector<std::vector<std::string>> lists{
      {},
      {"b"},
      {"b", "B", "a", "b", "", "A", "c", "a", "B", ""},
      {"a", "A", "a", "b", "B"},
      {"Meier", "Bauer", "meier", "Zahn", "bauer", "Meier", "Bauer"},
  };
  for (const std::vector<std::string>& texts : lists) {
    // The number beside each text tells "b" at one position from "b" at another, so the comparison
    // also covers the order of equal texts.
    std::vector<std::pair<std::string, int>> expected, byText;
    for (std::size_t i = 0; i < texts.size(); ++i) expected.emplace_back(texts[i], static_cast<int>(i));
    byText = expected;
    StableMergeSort(expected, [&](const auto& a, const auto& b) { return caseless(a.first, b.first); });
    // The item is taken by reference because the returned view points into its string; a copy
    // would be gone when the lambda returns.
    StableMergeSortByText(byText, [](const auto& item) { return std::string_view(item.first); }, caseless);
    EXPECT_EQ(byText, expected);
  }
}

namespace {

// A locale that compares without regard to case and makes no keys.
class RecordBaseKeylessLocale final : public ILocale {
 public:
  AnsiString ShortDatePattern() const override { return "dd.MM.yyyy"; }
  int TwoDigitYearMax() const override { return 2029; }
  char DecimalSeparator() const override { return '.'; }
  char ThousandsSeparator() const override { return ','; }
  AnsiString CurrencySymbol() const override { return "$"; }
  AnsiString LanguageCode() const override { return "en"; }
  // Forwards to the same comparison the keyed locale uses, so both must lead to the same order.
  int CompareText(AnsiView a, AnsiView b, bool ignoreCase) const override { return fixed_.CompareText(a, b, ignoreCase); }

 private:
  FixedLocale fixed_;
};

}  // namespace

TEST(StableMergeSort, ByLocaleTextGivesTheOrderOfTheLocalesComparison) {
  // From the locale's keys, and from its comparison where it makes none, with either case
  // rule: the order of StableMergeSort under the locale's CompareText.
  const FixedLocale keyed;
  const RecordBaseKeylessLocale keyless;
  // The two escaped bytes lie outside ASCII and are a lower-case and upper-case pair in Latin-1.
  const std::vector<std::string> texts{"b", "B", "a", "\xE4", "", "A", "c", "\xC4", "a", "B", "", "ab", "Ab", "a"};
  // The casts give both pointers one type, without which the braced list could not be deduced.
  for (const ILocale* locale : {static_cast<const ILocale*>(&keyed), static_cast<const ILocale*>(&keyless)}) {
    for (const bool ignoreCase : {true, false}) {
      std::vector<std::pair<std::string, int>> expected, byLocale;
      for (std::size_t i = 0; i < texts.size(); ++i) expected.emplace_back(texts[i], static_cast<int>(i));
      byLocale = expected;
      StableMergeSort(expected, [&](const auto& a, const auto& b) {
        return locale->CompareText(a.first, b.first, ignoreCase);
      });
      StableSortByLocaleText(byLocale, [](const auto& item) { return std::string_view(item.first); }, ignoreCase,
                             *locale);
      EXPECT_EQ(byLocale, expected);
    }
  }
}

TEST_F(RecordsTest, FillListsSortLinksAndFitTexts) {
  TIndividual* person = NewIndividual();
  // Created and linked before "alpha", so the list is in order only if FillNotesList sorts it.
  TNote* b = NewNote();
  b->text = {"beta"};
  TNote* a = NewNote();
  a->text = {"alpha and more", "second line"};
  person->AddNote(b);
  person->AddNote(a);
  // Ten units for each byte make the widths easy to work out by hand.
  TTextWidth width = [](AnsiView text) { return static_cast<int>(text.size()) * 10; };
  auto items = person->FillNotesList("  ", 1000, width);
  ASSERT_EQ(items.size(), 2u);
  // The dots stand for the second line here, as the width of 1000 is ample for the first.
  EXPECT_EQ(items[0].text, "alpha and more ...");
  EXPECT_EQ(items[0].ref.note, a);
  EXPECT_EQ(person->GetNote(0), a);  // the links keep the sorted order
  // "N: " is 30 wide, so 140 - 30 - 15 leaves 95: "alpha ..." (90) fits, "alpha a ..." not.
  items = person->FillNotesList("N:", 140, width);
  EXPECT_EQ(items[0].text, "N: alpha ...");
  EXPECT_EQ(items[1].text, "N: beta");

  TMultimedia* medium = NewMultimedia();
  medium->title = "Portrait";
  person->AddMedium(medium);
  // With an empty prefix the separating blank remains, while the prefix of two blanks above left
  // none.
  auto media = person->FillMediaList("");
  ASSERT_EQ(media.size(), 1u);
  EXPECT_EQ(media[0].text, " Portrait");
}
