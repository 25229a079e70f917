// Filter matching and name search over a small family built in code.
#include "gedcom/FilterMatch.h"

#include "model/GEDCOMclasses.h"
#include "model/Platform.h"

#include <gtest/gtest.h>

namespace {

enum Who { Karl, Anna, Paul, Lone };

class FilterMatchTest : public ::testing::Test {
 protected:
  FilterMatchTest() : clock_(EncodeDate(2026, 6, 1)), clockScope_(clock_), localeScope_(locale_), treeScope_(&tree_) {
    // Karl Otto Berg (call name Otto), nicknamed Kalle Schmidt, a baron; born in "Bad (Ort)",
    // died in "Ort=Mitte". Married to Anna Maria Kurz; their son Paul is called Lang.
    people_[Karl] = Person("Karl _Otto_", "Berg", SexMale);
    people_[Anna] = Person("Anna Maria", "Kurz", SexFemale);
    people_[Paul] = Person("Paul", "Lang", SexMale);
    people_[Lone] = Person("", "", SexUnknown);
    TIndividual* karl = people_[Karl];
    karl->AddMoreName(NameNickname, "Kalle /Schmidt/");
    TEvent* birth = karl->events.AddNew(EventBirth);
    birth->place = "Bad (Ort)";
    karl->events.AddNew(EventDeath)->place = "Ort=Mitte";
    karl->events.AddNew(EventTagIndex("TITL"))->description = "Freiherr";
    karl->events.AddNew(EventOccupation)->description = "+3";

    TFamily* family = NewFamily();
    family->husband = karl;
    family->wife = people_[Anna];
    karl->AddFamily(family);
    people_[Anna]->AddFamily(family);
    family->children.Add(people_[Paul]);
    people_[Paul]->parentFamilies.Add(family);
    family->events.AddNew(EventMarriage)->place = "bad (ort)";
  }

  static TIndividual* Person(AnsiView first, AnsiView last, int sex) {
    TIndividual* person = NewIndividual();
    person->SetFirstNames(first);
    person->SetLastName(last);
    person->sex = static_cast<std::uint8_t>(sex);
    return person;
  }

  bool Matches(AnsiView text, Who who, const TNameSearchOptions& options = {}) {
    TFilter filter;
    filter.Parse(text);
    return FilterMatchesIndividual(*people_[who], filter, options);
  }

  FixedClock clock_;
  ScopedClock clockScope_;
  FixedLocale locale_;
  ScopedLocale localeScope_;
  TFamTree tree_;
  TCurrentTreeScope treeScope_;
  TIndividual* people_[4] = {};
};

TEST_F(FilterMatchTest, SurnamesSearchTheNamesTheOptionsAllow) {
  const TNameSearchOptions all = TNameSearchOptions::FromFlags(7, 0);
  const TNameSearchOptions none = TNameSearchOptions::FromFlags(0, 0);
  TNameSearchOptions noFurther = none;
  noFurther.furtherNames = false;
  struct Case {
    const char* text;
    Who who;
    const TNameSearchOptions& options;
    bool expected;
  } cases[] = {
      {"Berg", Karl, none, true},
      {"bERG", Karl, none, true},
      {"B*", Karl, none, true},
      {"Be?g", Karl, none, true},
      {"Ber", Karl, none, false},
      {"Berg Nobody", Karl, all, false},
      {"", Karl, none, true},
      {" ,-", Lone, none, true},
      {"Kurz", Karl, all, true},  // partner
      {"Kurz", Karl, none, false},
      {"Berg", Anna, all, true},  // partner, seen from the wife
      {"Lang", Karl, all, true},  // child
      {"Lang", Karl, TNameSearchOptions::FromFlags(1, 0), false},
      {"Lang", Karl, TNameSearchOptions::FromFlags(2, 0), true},
      {"Freiherr", Karl, all, true},  // title
      {"Freiherr", Karl, TNameSearchOptions::FromFlags(3, 0), false},
      {"Schmidt", Karl, none, true},  // further name
      {"Schmidt", Karl, noFurther, false},
      // Every word must be found, each anywhere in the allowed names.
      {"Berg-Kurz (Lang) \"Schmidt\" Freiherr", Karl, all, true},
      {"Berg Kurz", Karl, none, false},
      {"Berg", Paul, all, false},  // the parents are not searched
      // Precision: Schmitt and Schmidt meet from level 1 on; Mey* and Meyer part at level 2.
      {"Schmitt", Karl, TNameSearchOptions::FromFlags(0, 0), false},
      {"Schmitt", Karl, TNameSearchOptions::FromFlags(0, 1), true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SurnameMatches(*people_[c.who], c.text, c.options), c.expected) << c.text << " / " << c.who;
  }

  people_[Lone]->SetLastName("Meyer");
  EXPECT_TRUE(SurnameMatches(*people_[Lone], "Mey*", TNameSearchOptions::FromFlags(0, 1)));
  EXPECT_FALSE(SurnameMatches(*people_[Lone], "Mey*", TNameSearchOptions::FromFlags(0, 2)));
}

TEST_F(FilterMatchTest, FirstNamesSplitAtCallNameMarksAndTryFurtherNames) {
  TNameSearchOptions noFurther;
  noFurther.furtherNames = false;
  EXPECT_TRUE(FirstNamesMatches(*people_[Karl], "Otto", {}));
  EXPECT_TRUE(FirstNamesMatches(*people_[Karl], "otto karl", {}));
  EXPECT_TRUE(FirstNamesMatches(*people_[Karl], "Kalle Karl", {}));
  EXPECT_FALSE(FirstNamesMatches(*people_[Karl], "Kalle", noFurther));
  EXPECT_FALSE(FirstNamesMatches(*people_[Karl], "Berg", {}));  // last names are not first names
  EXPECT_FALSE(FirstNamesMatches(*people_[Karl], "Anna", {}));  // nor the partner's
  EXPECT_TRUE(FirstNamesMatches(*people_[Anna], "Mar*", {}));
}

TEST_F(FilterMatchTest, FiltersOverTheFamily) {
  struct Case {
    const char* filter;
    Who who;
    bool expected;
  } cases[] = {
      // Names: only the attributes in capitals search names; other spellings read the field.
      {"(LASTNAME=Berg)", Karl, true},
      {"(LASTNAME=berg)", Karl, true},
      {"(LASTNAME~=B*)", Karl, true},
      {"(LASTNAME=Berg)", Anna, true},  // through the partner, by the default options
      {"(LASTNAME=Berg)", Paul, false},
      {"(lastname=Berg)", Karl, true},
      {"(lastname=berg)", Karl, false},
      {"(lastname~=B*)", Karl, false},  // "~=" on a field is plain equality
      {"(FIRSTNAMES=Otto)", Karl, true},
      {"(FIRSTNAMES=Kalle)", Karl, true},
      {"(FIRSTNAMES=Karl Kurt)", Karl, false},
      {"(firstnames=Karl _Otto_)", Karl, true},
      // Fields compare exactly; places may hold brackets and "=".
      {"(SEX=M)", Karl, true},
      {"(sex=M)", Karl, true},
      {"(SEX=m)", Karl, false},
      {"(BIRT.LOCATION=Bad (Ort))", Karl, true},
      {"(DEAT.LOCATION=Ort=Mitte)", Karl, true},
      {"(BIRT.LOCATION=Bad (Ort) )", Karl, false},
      {"(LOCATIONUSE[Bad (Ort)]>=2)", Karl, true},  // the birth and the marriage
      {"(LOCATIONUSE[Bad (Ort)]>=3)", Karl, false},
      {"(LOCATIONUSE[Bad (Ort)]>=1)", Anna, true},
      {"(LOCATIONUSE[Bad (Ort)]>=1)", Paul, false},
      // A "=" in a place name is the comparison of the filter: the attribute ends there.
      {"(LOCATIONUSE[Ort=Mitte]>=1)", Karl, false},
      // Numbers: a missing number on either side never matches.
      {"(NUMBER_OF_CHILDREN>=1)", Karl, true},
      {"(NUMBER_OF_CHILDREN<=0)", Karl, false},
      {"(NUMBER_OF_CHILDREN<=1)", Karl, true},
      {"(NUMBER_OF_CHILDREN<=-1)", Lone, false},
      {"(NUMBER_OF_CHILDREN>=x)", Karl, true},  // value no number: 0
      {"(NUMBER_OF_CHILDREN<=x)", Lone, false},  // value no number: -1
      {"(SEX<=0)", Karl, true},                  // field no number: 0
      {"(SEX>=0)", Karl, false},                 // field no number: -1
      {"(SEX>=-1)", Karl, true},
      {"(OCCU.TYPE>=3)", Karl, true},           // "+3" is a number
      {"(OCCU.TYPE<=2)", Karl, false},
      {"(NUMBER_OF_CHILDREN<= 5)", Karl, false},  // " 5" is no number: the whole text counts
      {"(NUMBER_OF_CHILDREN<=99999999999)", Karl, false},  // out of range is no number
      // A bad index reads as empty text.
      {"(NOTES[0].TEXT~=)", Karl, true},
      {"(NOTES[x].TEXT<=0)", Karl, true},
      {"(NOTES[0]>=0)", Karl, false},
      {"(MARRIAGES[0].HUSBAND.LASTNAME=Berg)", Karl, false},
      {"(!(NOTES[-1]=x))", Karl, true},
      {"(MARRIAGES[1].WIFE.LASTNAME=Kurz)", Karl, true},
      // Operators.
      {"(&(SEX=M)(LASTNAME=Berg))", Karl, true},
      {"(&(SEX=M)(LASTNAME=Kurz))", Anna, false},
      {"(&(SEX=M) (LASTNAME=Nobody))", Karl, false},  // the blank does not drop the condition
      {"(|(SEX=F)(FIRSTNAMES=Paul))", Paul, true},
      {"(|(SEX=F)(FIRSTNAMES=Paul))", Karl, false},
      {"(!(SEX=M))", Anna, true},
      {"(!(SEX=M))", Karl, false},
      {"(!(SEX=F)(SEX=M))", Karl, true},  // only the first subfilter counts
      {"(&(!(|(SEX=F)(SEX=?)))(!(FIRSTNAMES=Paul)))", Karl, true},
      {"(&)", Lone, true},
      {"(|)", Lone, false},
      {"(!)", Lone, false},
      {"(!x)", Lone, false},
      // A failed parse selects everyone.
      {"", Lone, true},
      {"(A=)", Lone, true},
      {"(&(SEX=F)", Karl, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Matches(c.filter, c.who), c.expected) << c.filter << " / " << c.who;
  }
}

TEST_F(FilterMatchTest, OptionsReachTheNamesInsideFilters) {
  EXPECT_FALSE(Matches("(LASTNAME=Berg)", Anna, TNameSearchOptions::FromFlags(0, 0)));
  EXPECT_TRUE(Matches("(|(LASTNAME=Schmitt)(SEX=F))", Karl, TNameSearchOptions::FromFlags(0, 1)));
  EXPECT_FALSE(Matches("(|(LASTNAME=Schmitt)(SEX=F))", Karl, TNameSearchOptions::FromFlags(0, 0)));
}

TEST_F(FilterMatchTest, UnknownOperatorIsFalse) {
  TFilter filter;
  filter.Operator = 8;
  EXPECT_FALSE(FilterMatchesIndividual(*people_[Karl], filter, {}));
}

}  // namespace
