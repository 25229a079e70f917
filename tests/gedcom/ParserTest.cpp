#include "FormulaTestSupport.h"

#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <memory>
#include <tuple>

namespace {

// Syntax and evaluation of the language itself, without a resolver.
const FormulaCase kSyntaxCases[] = {
    {"", ""},
    {"   ", "#ERROR expression is not valid"},
    {"1+2*3", "7"},
    {"(1+2)*3", "9"},
    {"2^3^2", "64"},
    {"8/4/2", "1"},
    {"-2^2", "-4"},
    // A minus directly after "^" negates the next operand, so this is 2^(-2). Reading it as
    // "-1 *" after the power, as a plain operator list would, gives (2^-1)*2 = 1.
    {"2^-2", "0.25"},
    {"2^--2", "4"},
    {"2^-(1+1)", "0.25"},
    {"2*-3", "-6"},
    {"-(2)", "-2"},
    {"50%", "0.5"},
    {"5%*2", "0.1"},
    {"1/0", ""},
    {"1/0+1", "#ERROR Cannot add non-numeric values"},
    {"0^0", "0"},
    {"0^-1", "0"},
    {"1/3", "0.333333333333333"},
    {"2/3", "0.666666666666667"},
    {"10^20", "1E20"},
    {"10^15", "1E15"},
    {"10^15-1", "999999999999999"},
    {"0.0001", "0.0001"},
    {"0.00001", "1E-5"},
    {"15/100000000", "1.5E-7"},
    {"-1.5", "-1.5"},
    {".5", "5"},
    {"1.2.3", "0"},
    {"1&2", "12"},
    {"TRUE&1", "TRUE1"},
    {"10<9", "FALSE"},
    {"\"10\"<\"9\"", "TRUE"},
    {"1=\"1\"", "TRUE"},
    {"\"a\"<\"B\"", "FALSE"},
    {"\"ab\"<\"abc\"", "TRUE"},
    {"1<>2", "TRUE"},
    {"2>=2", "TRUE"},
    {"\"a\"\"b\"", "a\"b"},
    {"\"abc", "#ERROR Unterminated String / Missing \""},
    {"(1+2", "#ERROR Mismatched ()"},
    {"1+2)", "#ERROR unexpected )"},
    {"1 2", "#ERROR expression is not valid"},
    {"1 2 +", "#ERROR unexpected operator: +"},
    {"1+", "#ERROR expression is not valid"},
    // A later message replaces an earlier one, and the final count check replaces them all.
    {"1 X", "#ERROR expression is not valid"},
    {"+\"a\" 1", "#ERROR unexpected string value: a"},
    {"+X 1", "#ERROR unexpected identifier: X"},
    {"+1 \"a\"", "#ERROR unexpected numeric value: 1"},
    {"1=>2", ""},
    {"true", "TRUE"},
    {"False", "FALSE"},
    {"X (1)", "#ERROR expression is not valid"},
    {"X", "#ERROR unknown variable: X"},
    {"\"x\"+1", "#ERROR Cannot add non-numeric values"},
    {"\"x\"-1", "#ERROR Cannot subtract non-numeric values"},
    {"\"x\"*1", "#ERROR Cannot multiply non-numeric values"},
    {"\"x\"/1", "#ERROR Cannot divide non-numeric values"},
    {"\"x\"^1", "#ERROR Cannot calculate the exponent of non-numeric values"},
    {"\" +5 \"+1", "6"},
    {"\"inf\"+1", "#ERROR Cannot add non-numeric values"},
    {"\"nan\"+1", "#ERROR Cannot add non-numeric values"},
    {"\"0x10\"+1", "#ERROR Cannot add non-numeric values"},
    {"\"+-1\"+1", "#ERROR Cannot add non-numeric values"},
    {"\"1e3\"+1", "1001"},
    // Overflow and NaN are error values, never exceptions.
    {"2^100000", "#ERROR calculation overflow"},
    {"(0-8)^(1/3)", "#ERROR calculation overflow"},
    {"10^4000*10^4000", "#ERROR calculation overflow"},
    {"1&(2^100000)", "#ERROR calculation overflow"},
    {"2^-100000", "0"},
};

class FormulaTable : public ::testing::TestWithParam<std::tuple<bool, FormulaCase>> {};

TEST_P(FormulaTable, GivesTheResult) {
  auto [german, row] = GetParam();
  FixedLocale locale = german ? GermanLocale() : EnglishLocale();
  ScopedLocale scope(locale);
  const char* expected = german && row.german ? row.german : row.english;
  EXPECT_EQ(Evaluate(row.formula), expected) << row.formula;
  EXPECT_EQ(EvaluateKept(row.formula), expected) << row.formula << " through a kept parse";
}

INSTANTIATE_TEST_SUITE_P(Syntax, FormulaTable,
                         ::testing::Combine(::testing::Bool(), ::testing::ValuesIn(kSyntaxCases)));

TEST(Formula, VariablesAreTextsFromTheResolver) {
  std::map<AnsiString, AnsiString> fields = {
      {"AGE", "12"}, {"NAME", "abc"}, {"EVENTS[1].DATE.YEAR", "1900"}, {"YOUNG", "9"}};
  std::vector<AnsiString> asked;
  TVariableResolver resolver = [&](const AnsiString& name) {
    asked.push_back(name);
    return fields[name];
  };
  EXPECT_EQ(Evaluate("AGE+1", resolver), "13");
  EXPECT_EQ(Evaluate("NAME+1", resolver), "#ERROR Cannot add non-numeric values");
  EXPECT_EQ(Evaluate("EVENTS[1].DATE.YEAR+100", resolver), "2000");
  EXPECT_EQ(asked.back(), "EVENTS[1].DATE.YEAR");
  // Variables are always texts, so this compares "9" with "10" character by character.
  EXPECT_EQ(Evaluate("YOUNG<10", resolver), "FALSE");
  EXPECT_EQ(Evaluate("ISNUMBER(AGE)", resolver), "FALSE");
  EXPECT_EQ(Evaluate("2^-AGE*4096", resolver), "1");
}

// A chart evaluates one parse of a content line for every box. Whatever one record's values did
// to the tree (conversions of constants, errors, branches taken) the next record gets what a
// fresh parse gives, and only the first evaluation parses.
TEST(Formula, AKeptParseEvaluatesForEachRecordAsAFreshParse) {
  const char* const formulas[] = {
      "A+1",
      "\"05\"+A",
      "IF(A>\"3\", A+1, A&\"!\")",
      "IF(ISNUMBER(VALUE(A)), 0.1234567890123456789&A, SQRT(-1))",
      "CHOOSE(A, \"one\", 1+1, 1/0)",
      "A/0+1",
      "TYPE(A+1)&UPPER(A)&LEN(A&A)",
      "AND(A, TRUE)",
      "SUM(A, \"2\", TRUE)&ROUND(A, 1)",
      "(A=\"\")&(A<>\"x\")&(1/A)",
  };
  const char* const records[] = {"5", "x", "", "TRUE", "2", "-1", "0.1234567890123456789", "3"};
  for (const char* formula : formulas) {
    TFormulaCache cache;
    for (int pass = 0; pass < 2; ++pass) {
      for (std::size_t i = 0; i < std::size(records); ++i) {
        const AnsiString value = records[pass == 0 ? i : std::size(records) - 1 - i];
        TVariableResolver resolver = [&](const AnsiString&) { return value; };
        const std::size_t parsed = FormulaParseCount();
        const AnsiString kept = cache.Evaluate(formula, resolver);
        EXPECT_EQ(FormulaParseCount() - parsed, pass == 0 && i == 0 ? 1u : 0u) << formula;
        EXPECT_EQ(kept, Evaluate(formula, resolver)) << formula << " with A = " << value;
      }
    }
    EXPECT_EQ(cache.Count(), 1u);
  }
  // A tree parsed elsewhere is kept as it is given; a text never parsed is parsed once.
  TFormulaCache cache;
  cache.Keep("1+2", std::make_unique<TParserTree>("1+2"));
  const std::size_t parsed = FormulaParseCount();
  EXPECT_EQ(cache.Evaluate("1+2"), "3");
  EXPECT_EQ(cache.Evaluate("1+2"), "3");
  EXPECT_EQ(FormulaParseCount(), parsed);
  EXPECT_EQ(cache.Evaluate(""), "");
  EXPECT_EQ(cache.Count(), 2u);
  // A formula that would take the cache beyond its bound is parsed for each evaluation and
  // still gives its value; the trees held stay.
  TFormulaCache small(100);
  EXPECT_EQ(small.Evaluate("SUM(1,2)"), "3");
  AnsiString sum = "SUM(1";
  for (int i = 0; i < 60; ++i) sum += ",1";
  sum += ")";
  for (int round = 1; round <= 2; ++round) {
    const std::size_t before = FormulaParseCount();
    EXPECT_EQ(small.Evaluate(sum), "61");
    EXPECT_EQ(FormulaParseCount() - before, 1u);
  }
  EXPECT_EQ(small.Count(), 1u);
  const std::size_t before = FormulaParseCount();
  EXPECT_EQ(small.Evaluate("SUM(1,2)"), "3");
  EXPECT_EQ(FormulaParseCount(), before);
}

TEST(Formula, ResolverFailureIsAnErrorValue) {
  TVariableResolver resolver = [](const AnsiString&) -> AnsiString { throw std::runtime_error("bad index"); };
  EXPECT_EQ(Evaluate("NOTES[0].TEXT", resolver), "#ERROR unknown variable: NOTES[0].TEXT");
}

TEST(Formula, ParseBuildsNodesByPrecedence) {
  TParserTree tree("1+2*X");
  EXPECT_EQ(tree.NodeKind, nkAdd);
  ASSERT_TRUE(tree.Right);
  EXPECT_EQ(tree.Right->NodeKind, nkMultiply);
  EXPECT_EQ(tree.Right->Right->NodeKind, nkVariable);
  EXPECT_EQ(tree.Right->Right->VariableName, "X");

  TParserTree call("F(1,,\"a,b\",(2,3))");
  EXPECT_EQ(call.NodeKind, nkCall);
  EXPECT_EQ(call.FunctionName, "F");
  ASSERT_EQ(call.ArgCount(), 4u);
  EXPECT_EQ(call.Arguments[1]->NodeKind, nkEmpty);
  EXPECT_EQ(call.Arguments[2]->Text, "a,b");
  EXPECT_EQ(TParserTree("F(1,)").ArgCount(), 1u);
  EXPECT_EQ(TParserTree("F()").ArgCount(), 0u);
  // A blank rest is an argument, and it is not a valid expression.
  TParserTree blank("F(1, )");
  ASSERT_EQ(blank.ArgCount(), 2u);
  EXPECT_EQ(blank.Arguments[1]->ValueKind, vkError);
}

TEST(Formula, DeepOrLongFormulasAreErrorsNotCrashes) {
  EXPECT_EQ(Evaluate(AnsiString(100000, '(') + "1" + AnsiString(100000, ')')), "#ERROR expression is too complex");
  EXPECT_EQ(Evaluate(AnsiString(100000, '(') + "1"), "#ERROR Mismatched ()");
  AnsiString calls;
  for (int i = 0; i < 5000; ++i) calls += "ABS(";
  EXPECT_EQ(Evaluate(calls + "1" + AnsiString(5000, ')')), "#ERROR expression is too complex");
  AnsiString chain = "1";
  for (int i = 0; i < 100000; ++i) chain += "+1";
  EXPECT_EQ(Evaluate(chain), "#ERROR expression is too complex");
  // Within the limits the same shapes work.
  EXPECT_EQ(Evaluate(AnsiString(50, '(') + "1" + AnsiString(50, ')')), "1");
  AnsiString shortChain = "1";
  for (int i = 0; i < 99; ++i) shortChain += "+1";
  EXPECT_EQ(Evaluate(shortChain), "100");
}

TEST(Formula, NumberTexts) {
  EXPECT_EQ(FormatFormulaNumber(0), "0");
  EXPECT_EQ(FormatFormulaNumber(-0.0L), "0");
  EXPECT_EQ(FormatFormulaNumber(123456789012345.0L), "123456789012345");
  EXPECT_EQ(FormatFormulaNumber(0.1L), "0.1");
  EXPECT_EQ(FormatFormulaNumber(-2.5e-10L), "-2.5E-10");
  TFormulaNumber value = 0;
  EXPECT_TRUE(ParseFormulaNumber("  -1.25E2\t", value));
  EXPECT_EQ(value, -125);
  EXPECT_TRUE(ParseFormulaNumber("+.5", value));
  EXPECT_EQ(value, 0.5L);
  for (const char* bad : {"", " ", "+", "-inf", "infinity", "NaN", "1e", "1,5", "1e99999", "--1", "1 2"})
    EXPECT_FALSE(ParseFormulaNumber(bad, value)) << bad;
}

}  // namespace
