/*
 * Pins down how filter strings in LDAP style are parsed into a tree and printed back, either as
 * filter text (AsString) or in readable form (AsText). A filter is either one comparison, with
 * attribute and value, or an operator over a list of subfilters. A part that cannot be parsed gets
 * a report and the operator foNone, and prints as nothing. Many cases therefore check a parse by
 * its printed text, which shows what was kept.
 */
#include "gedcom/LDAPfilter.h"

#include <gtest/gtest.h>

namespace {

TEST(Filter, ComparisonParsesAndPrintsBack) {
  TFilter filter;
  EXPECT_TRUE(filter.Parse("(LOCATIONUSE[12]>=1)"));
  EXPECT_EQ(filter.Operator, foGreaterOrEqual);
  EXPECT_EQ(filter.Attribute, "LOCATIONUSE[12]");
  EXPECT_EQ(filter.Value, "1");
  EXPECT_EQ(filter.AsString(), "(LOCATIONUSE[12]>=1)");
  EXPECT_EQ(filter.AsText(), " LOCATIONUSE[12]>=\"1\" ");

  // The first operator splits the text and later ones belong to the value: A=b=c gives A and b=c.
  // Blanks around the operator are kept on both sides, and an empty attribute is accepted. For >=
  // even an empty value is accepted, unlike a plain = in the next test.
  struct Case {
    const char* text;
    unsigned char op;
    const char* attribute;
    const char* value;
  } cases[] = {
      {"(A=1)", foEqual, "A", "1"},
      {"(LASTNAME~=M\xFCller*)", foLike, "LASTNAME", "M\xFCller*"},
      {"(AGE<=30)", foLessOrEqual, "AGE", "30"},
      {"(A>=)", foGreaterOrEqual, "A", ""},
      {"(=x)", foEqual, "", "x"},
      {"(A = b c)", foEqual, "A ", " b c"},
      {"(A=b=c)", foEqual, "A", "b=c"},
      {"(BIRTH.PLACE=Bad (Ort))", foEqual, "BIRTH.PLACE", "Bad (Ort)"},
  };
  for (const auto& c : cases) {
    TFilter f;
    EXPECT_TRUE(f.Parse(c.text)) << c.text;
    EXPECT_EQ(f.Operator, c.op) << c.text;
    EXPECT_EQ(f.Attribute, c.attribute) << c.text;
    EXPECT_EQ(f.Value, c.value) << c.text;
    EXPECT_EQ(f.AsString(), c.text);
  }
}

// The final bracket is checked before any subfilter is read, so an unfinished list ending in B=2
// fails as a whole instead of keeping A=1.
TEST(Filter, MalformedStringsReportAndSelectEveryone) {
  struct Case {
    const char* text;
    const char* report;
  } cases[] = {
      {"", "Filter is empty"},
      {"()", "Filter is empty"},
      {"A=1", "Filter must start with opening bracket"},
      {"(", "Filter must end with closing bracket"},
      {"(&(A=1)(B=2", "Filter must end with closing bracket"},
      {"(A=)", "simple comparison missing"},
      {"(A)", "simple comparison missing"},
  };
  for (const auto& c : cases) {
    TFilter f;
    EXPECT_FALSE(f.Parse(c.text)) << c.text;
    EXPECT_EQ(f.Report, c.report) << c.text;
    EXPECT_EQ(f.Operator, foNone) << c.text;
    EXPECT_EQ(f.AsString(), "") << c.text;
    EXPECT_EQ(f.AsText(), "") << c.text;
  }
}

TEST(Filter, ListsOfSubfilters) {
  TFilter filter;
  EXPECT_TRUE(filter.Parse("(&(A=x)(|(B~=y*)(C>=3)))"));
  EXPECT_EQ(filter.Operator, foAnd);
  ASSERT_EQ(filter.Subfilters.Count(), 2u);
  EXPECT_EQ(filter.Subfilters.GetItem(1)->Operator, foOr);
  // An index past the end gives null; the walk in the nesting test relies on this to stop.
  EXPECT_EQ(filter.Subfilters.GetItem(2), nullptr);
  EXPECT_EQ(filter.AsString(), "(&(A=x)(|(B~=y*)(C>=3)))");
  // A comparison brings its own blank on each side, hence the two blanks after OR.
  EXPECT_EQ(filter.AsText(), "( A=\"x\" AND ( B LIKE \"y*\" OR  C>=\"3\" ))");

  // One closing bracket short: the unbalanced rest ends the list.
  TFilter shortOne;
  // The last bracket is taken as the end of the whole filter, which leaves (B=2 without one, so
  // only A=1 is kept.
  shortOne.Parse("(&(A=1)(B=2)");
  EXPECT_EQ(shortOne.Operator, foAnd);
  ASSERT_EQ(shortOne.Subfilters.Count(), 1u);
  EXPECT_EQ(shortOne.AsString(), "(&(A=1))");

  // Text after the last filter of a list is ignored.
  TFilter trailing;
  trailing.Parse("(|(A=1)x)");
  EXPECT_EQ(trailing.AsString(), "(|(A=1))");

  // Blanks between subfilters are skipped; they do not lose the conditions after them.
  TFilter blanks;
  EXPECT_TRUE(blanks.Parse("(& (A=1) (B=2)\t(C=3) )"));
  EXPECT_EQ(blanks.AsString(), "(&(A=1)(B=2)(C=3))");

  // Brackets inside values count toward the nesting; there is no escaping.
  TFilter place;
  place.Parse("(&(PLACE=Bad (Ort))(X=1))");
  EXPECT_EQ(place.Subfilters.Count(), 2u);
  TFilter unbalancedValue;
  // The bracket after a closes the subfilter. The b that follows is then text after the last
  // filter, and X=1 is dropped with it.
  unbalancedValue.Parse("(&(PLACE=a)b)(X=1))");
  EXPECT_EQ(unbalancedValue.AsString(), "(&(PLACE=a))");

  // A failed subfilter keeps no operator (it selects everyone) and the parse reports it.
  TFilter failedSub;
  EXPECT_FALSE(failedSub.Parse("(&(A=1)(B))"));
  ASSERT_EQ(failedSub.Subfilters.Count(), 2u);
  EXPECT_EQ(failedSub.Subfilters.GetItem(1)->Report, "simple comparison missing");
  // The failed subfilter still counts as an item of the list but prints as nothing.
  EXPECT_EQ(failedSub.AsString(), "(&(A=1))");
}

TEST(Filter, OperatorsWithoutSubfilters) {
  struct Case {
    const char* text;
    unsigned char op;
    const char* string;
    const char* readable;
  } cases[] = {
      {"(&)", foAnd, "(&)", "()"},
      {"(|)", foOr, "(|)", "()"},
      {"(!)", foNot, "(!)", " NOT ()"},
      {"(!x)", foNot, "(!)", " NOT ()"},
  };
  for (const auto& c : cases) {
    TFilter f;
    f.Parse(c.text);
    EXPECT_EQ(f.Operator, c.op) << c.text;
    EXPECT_EQ(f.Subfilters.Count(), 0u) << c.text;
    EXPECT_EQ(f.AsString(), c.string) << c.text;
    EXPECT_EQ(f.AsText(), c.readable) << c.text;
  }
  TFilter negation;
  negation.Parse("(!(A=1)(B=2))");
  // NOT prints a single operand; the second one does not appear.
  EXPECT_EQ(negation.AsString(), "(!(A=1))");
  EXPECT_EQ(negation.AsText(), " NOT ( A=\"1\")");
}

TEST(Filter, DeepNestingIsBounded) {
  AnsiString deep;
  // Far more levels than the limit: parsing by unbounded recursion could exhaust the stack here.
  for (int i = 0; i < 100000; ++i) deep += "(!";
  deep += "(A=1)";
  deep += AnsiString(100000, ')');
  TFilter filter;
  EXPECT_FALSE(filter.Parse(deep));
  const TFilter* node = &filter;
  int depth = 0;
  // Walks down by a loop, so the test itself needs no stack for the depth.
  while (node->Subfilters.GetItem(0)) {
    node = node->Subfilters.GetItem(0);
    ++depth;
  }
  // The outermost filter is level 0, so the node that reports the limit lies exactly
  // kMaxFilterNesting steps below it.
  EXPECT_EQ(depth, kMaxFilterNesting);
  EXPECT_EQ(node->Report, "Filter is nested too deeply");
  // The innermost node prints as nothing, but the NOT levels around it still print.
  EXPECT_FALSE(filter.AsString().empty());
}

TEST(Filter, ListParseAppends) {
  TFilterList list;
  EXPECT_TRUE(list.Parse("(A=1)(B<=2)"));
  // A second parse adds to the list instead of clearing it, giving 2 + 1 items, and the leading
  // blank is skipped.
  EXPECT_TRUE(list.Parse(" (C=3)"));
  EXPECT_EQ(list.Count(), 3u);
  EXPECT_EQ(list.AsString(), "(A=1)(B<=2)(C=3)");
}

}  // namespace
