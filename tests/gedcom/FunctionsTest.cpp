/*
 * Checks the formula functions by the text a whole formula shows, so parsing, evaluation and
 * number formatting are tested together. One table of formulas runs under an English and a German
 * locale, each row through a fresh parse and again through a kept one. What a fixed table cannot
 * hold has its own tests: the clock, random numbers, system information, and the limits on size
 * and running time. Clock and locale are put in place by scope objects, which must be alive while
 * a formula is evaluated.
 */
#include "FormulaTestSupport.h"
#include "gedcom/Parser_Internal.h"

#include <gtest/gtest.h>

#include <sys/utsname.h>

#include <chrono>
#include <cmath>
#include <tuple>

namespace {

// A row without a third text expects the same result in both locales; only results with separators
// need one. Errors are compared as full text, so changing a message, even its casing or final full
// stop, means changing its rows. Division by zero is no error here: ISERROR(1/0) is FALSE,
// TYPE(1/0) is 0 and N(1/0) shows nothing, but a function that needs a number rejects it, as
// SQRT(1/0) does. Literals such as "\xE4" "BC" are split because a hex escape would otherwise
// swallow the letters B and C as further digits.
const FormulaCase kFunctionCases[] = {
    // Call machinery and the three casings of messages: as written, upper-cased, fixed.
    {"SUM(1, \"2\", TRUE)", "4"},
    {"SUM()", "#ERROR SUM() requires at least one parameter"},
    {"sum(1, \"x\")", "#ERROR sum() requires parameter 2 to be a numeric value"},
    {"SUM(1,)", "1"},
    {"SUM(,1)", "#ERROR SUM() requires parameter 1 to be a numeric value"},
    {"SUM(1, )", "#ERROR expression is not valid"},
    {"ROUND(1)", "#ERROR ROUND() requires exactly 2 parameters"},
    {"Abs()", "#ERROR Abs() requires exactly one parameter"},
    {"pi(1)", "#ERROR pi() does not require parameters"},
    {"GCD(1)", "#ERROR GCD() requires at least 2 parameters"},
    {"FOO(1)", "#ERROR function FOO() unknown"},
    {"foo(1)", "#ERROR function FOO() unknown"},
    {"Ceiling(7, 0)", "#ERROR function CEILING() could not be calculated."},
    {"SQRT(\"x\")", "#ERROR SQRT() requires parameter 1 to be a numeric value"},
    {"SQRT(1/0)", "#ERROR SQRT() requires parameter 1 to be a numeric value"},
    {"ABS(SQRT(-1))", "#ERROR sqrt() requires its parameter to be positive"},
    // "Always" checks run after a failed conversion and replace its message.
    {"LN(\"x\")", "#ERROR ln() requires its parameter to be >0"},
    {"ACOS(\"x\")", "#ERROR ACOS() requires parameter 1 to be a numeric value"},
    {"ACOS()", "#ERROR function ACOS() could not be calculated."},
    {"FACT()", "#ERROR function FACT() could not be calculated."},
    {"N()", "#ERROR function N() could not be calculated."},
    {"T()", "#ERROR function T() could not be calculated."},
    {"N(1, 2)", "#ERROR N() requires exactly one parameter"},
    // Logic.
    {"AND(TRUE, 1)", "TRUE"},
    {"AND(TRUE, 0)", "FALSE"},
    {"OR(0, \"TRUE\")", "TRUE"},
    {"OR(\"x\")", "#ERROR OR() requires parameter 1 to be a logical value"},
    {"NOT(0)", "TRUE"},
    {"TRUE()", "TRUE"},
    {"FALSE()", "FALSE"},
    {"IF(1>2, 1/0, \"b\")", "b"},
    {"IIF(1<2, \"a\", \"b\")", "a"},
    {"IF(TRUE, SQRT(-1), 0)", "#ERROR sqrt() requires its parameter to be positive"},
    {"IF(\"x\", 1, 2)", "#ERROR IF() requires parameter 1 to be a logical value"},
    {"CHOOSE(2, \"a\", 1+1)", "2"},
    {"CHOOSE(3, \"a\", \"b\")", "#ERROR first parameter of CHOOSE needs to be within 1 and 2"},
    {"CHOOSE(1, SQRT(-1), 1)", "#ERROR sqrt() requires its parameter to be positive"},
    // Information.
    {"TYPE(1+1)", "1"},
    {"TYPE(\"x\"&1)", "2"},
    {"TYPE(1/0)", "0"},
    {"TYPE(TRUE)", "4"},
    {"TYPE(SQRT(-1))", "16"},
    {"ISODD(-3)", "TRUE"},
    {"ISEVEN(-3)", "FALSE"},
    {"ISEVEN(2.9)", "TRUE"},
    {"ISERROR(SQRT(-1))", "TRUE"},
    {"ISERROR(1/0)", "FALSE"},
    {"ISNUMBER(1)", "TRUE"},
    {"ISTEXT(\"1\")", "TRUE"},
    {"ISLOGICAL(1=1)", "TRUE"},
    {"N(\"12.5\")", "12.5"},
    {"N(\"x\")", "#ERROR cannot convert x to a number"},
    {"N(TRUE)", "1"},
    {"N(1/0)", ""},
    {"T(1.5)", "1.5"},
    {"T(FALSE)", "FALSE"},
    {"VALUE(\" +12 \")", "12"},
    {"VALUE(\"inf\")", "#ERROR VALUE() requires parameter 1 to be a numeric value"},
    {"INFO(\"other\")", ""},
    {"INFO(\"numfile\")", "1"},
    {"INFO(\"origin\")", "$A:$A$1"},
    {"INFO(\"Release\")", "11.0"},
    {"INFO(\"recalc\")", "Automatic"},
    {"INFO(\"system\")", "pcdos"},
    // Dates and times.
    {"DATE(2000, 1, 1)", "36526"},
    {"DATE(2000, 13, 1)=DATE(2001, 1, 1)", "TRUE"},
    {"DATE(2000, 0, 1)=DATE(1999, 12, 1)", "TRUE"},
    {"DATE(2000, -1, 1)=DATE(1999, 11, 1)", "TRUE"},
    {"DATE(2000, 1, 32)=DATE(2000, 2, 1)", "TRUE"},
    {"DATE(2000, 3, 0)=DATE(2000, 2, 29)", "TRUE"},
    {"DATE(0, 1, 1)", "#ERROR DATE() requires the year to be a positive number"},
    {"DATE(10000, 1, 1)", "#ERROR DATE() requires the year to be before 9999."},
    {"DATE(9999, 13, 1)", "#ERROR function DATE() could not be calculated."},
    {"DATE(9999, 12, 32)", "#ERROR 9999-12-32 is not a valid date."},
    {"EOMONTH(DATE(2000, 1, 15), 1)=DATE(2000, 2, 29)", "TRUE"},
    {"EOMONTH(DATE(2000, 1, 15), -1)=DATE(1999, 12, 31)", "TRUE"},
    {"YEAR(36526)&\"-\"&MONTH(36526)&\"-\"&DAY(36526)", "2000-1-1"},
    {"YEAR(10^10)", "#ERROR function YEAR() could not be calculated."},
    {"TIME(0, 0, 60)=TIME(0, 1, 0)", "TRUE"},
    {"TIME(25, 0, 0)=TIME(1, 0, 0)", "TRUE"},
    {"TIME(12, 0, 0)", "0.5"},
    {"TIME(0, -1, 0)", "#ERROR 0:-1:0 is not a valid time."},
    {"HOUR(TIME(13, 45, 30))&\":\"&MINUTE(TIME(13, 45, 30))&\":\"&SECOND(TIME(13, 45, 30))", "13:45:30"},
    {"WEEKDAY(DATE(2024, 1, 1))", "2"},
    {"WEEKDAY(DATE(2024, 1, 7), 2)", "7"},
    {"WEEKDAY(DATE(2024, 1, 1), 3)", "0"},
    {"WEEKDAY(DATE(2024, 1, 6), 0, \"ignored\")", "7"},
    // Mathematics.
    {"ROUND(2.5, 0)", "3"},
    {"ROUND(-2.5, 0)", "-3"},
    {"ROUND(-2.4, 0)", "-2"},
    {"ROUND(1234.5678, -2)", "1200"},
    {"ROUND(1.2345, 2)", "1.23"},
    {"ROUND(1, 38)", "#ERROR function ROUND() could not be calculated."},
    {"ROUNDDOWN(-2.9, 0)", "-2"},
    {"ROUNDUP(2.1, 0)", "3"},
    {"0^0", "0"},
    {"POWER(0, 0)", "1"},
    {"POWER(-2, 3)", "-8"},
    {"POWER(2, -2)", "0.25"},
    {"POWER(2, 0.5)", "1.4142135623731"},
    {"POWER(-8, 1/3)", "#ERROR function POWER() could not be calculated."},
    {"POWER(0, -1)", "#ERROR function POWER() could not be calculated."},
    {"POWER(10, 5000)", "#ERROR calculation overflow"},
    {"MOD(-7, 2)", "1"},
    {"MOD(7, -2)", "-1"},
    {"MOD(7, 0)", "#ERROR mod() requires the second parameter to be <>0"},
    {"QUOTIENT(-7, 2)", "-3"},
    {"QUOTIENT(7, -2)", "-4"},
    {"FLOOR(7, 2)", "6"},
    {"FLOOR(-7, 2)", "#ERROR floor() requires both parameters to have the same sign"},
    {"FLOOR(0, 0)", "#ERROR function FLOOR() could not be calculated."},
    {"CEILING(7, 2)", "8"},
    {"CEILING(7, 0)", "#ERROR function CEILING() could not be calculated."},
    {"INT(-1.5)", "-2"},
    {"INT(10^10)", "#ERROR function INT() could not be calculated."},
    {"TRUNC(-1.5)", "-1"},
    {"TRUNC(10^10)", "10000000000"},
    {"EVEN(1.5)", "2"},
    {"EVEN(-1.5)", "-2"},
    {"ODD(1.5)", "3"},
    {"ODD(2)", "3"},
    {"ODD(-2)", "-3"},
    {"ODD(0)", "0"},
    {"GCD(12, 18, 8)", "2"},
    {"GCD(0, 5)", "5"},
    {"GCD(4, -2)", "#ERROR gcd() requires parameter 2 to be >=0"},
    {"LCM(4, 6)", "12"},
    {"LCM(0, 0)", "#ERROR function LCM() could not be calculated."},
    {"LOG(100)", "2"},
    {"LOG(0)", "#ERROR log() requires both parameters to be >0"},
    {"LOG(8, 2)", "3"},
    {"LOG(8, 1)", "#ERROR function LOG() could not be calculated."},
    {"LOG10(1000)", "3"},
    {"LN(EXP(2))", "2"},
    {"ROMAN(1999)", "MCMXCIX"},
    {"ROMAN(1999, 4)", "MIM"},
    {"ROMAN(499, 4)", "ID"},
    {"ROMAN(499)", "CDXCIX"},
    {"ROMAN(5000)", "MMMMM"},
    {"ROMAN(0)", ""},
    {"ROMAN(2.5)", "II"},
    {"COMBIN(5, 2)", "10"},
    {"COMBIN(2000, 1)", "2000"},
    {"COMBIN(-1, 0)", "#ERROR combin() requires the first parameter to be >=0"},
    {"COMBIN(1, -1)", "#ERROR combin() requires the second parameter to be >=0"},
    {"COMBIN(2, 3)", "#ERROR combin() requires the first parameter to be >= the second"},
    {"FACT(5)", "120"},
    {"FACT(-1)", "#ERROR fact() requires its parameter to be >= 0"},
    {"FACTDOUBLE(7)", "105"},
    {"FACTDOUBLE(6)", "48"},
    {"ACOS(2)", "#ERROR acos() is defined only between -1 and 1"},
    {"ACOSH(0)", "#ERROR acosh() is defined only for values >=1"},
    {"ASIN(-2)", "#ERROR asin() is defined only between -1 and 1"},
    {"ATANH(2)", "#ERROR atanh() is defined only between -1 and 1"},
    {"ATANH(1)", "#ERROR function ATANH() could not be calculated."},
    {"ATAN2(0, 0)", "#ERROR atan2() needs at least one parameter <>0"},
    {"ATAN2(1, 1)", "0.785398163397448"},
    {"SQRTPI(-1)", "#ERROR sqrtpi() requires its parameter to be positive"},
    {"DEGREES(PI())", "180"},
    {"RADIANS(180)", "3.14159265358979"},
    {"SIGN(-3)", "-1"},
    {"PRODUCT(2, 3, 4)", "24"},
    {"EXP(100000)", "#ERROR function EXP() could not be calculated."},
    // Texts.
    {"RIGHT(\"abc\", 2)", "bc"},
    {"RIGHT(\"abc\", 5)", "abc"},
    {"LEFT(\"abc\")", "a"},
    {"LEFT(\"abc\", -1)", "#ERROR left() requires the second parameter to be >=0"},
    {"LEFT(\"abc\", 1, 2)", "#ERROR left() requires one or two parameters"},
    {"MID(\"abc\", 0, 2)", "#ERROR mid() requires the second parameter to be >=1"},
    {"MID(\"abcdef\", 2, 3)", "bcd"},
    {"MID(\"abc\", 5, 1)", ""},
    {"LEN(\"abc\")", "3"},
    {"CHAR(65)", "A"},
    {"CHAR(321)", "A"},
    {"CHAR(-1)", "#ERROR CHAR() requires its parameter to be >=0"},
    {"CODE(\"\")", "#ERROR code() requires its parameter to be at least 1 character long"},
    {"CODE(\"\xE4\")", "228"},
    {"CLEAN(\"a\" & CHAR(9) & \"b\")", "ab"},
    {"TRIM(\"  a b \" & CHAR(10))", "a b"},
    {"UPPER(\"a\xE4z\")", "A\xE4Z"},
    {"LOWER(\"A\xC4Z\")", "a\xC4z"},
    {"PROPER(\"o'neil mcDONALD 2nd\")", "O'Neil Mcdonald 2Nd"},
    {"PROPER(\"\xE4" "BC d\xC4" "F\")", "\xE4" "bc D\xC4" "f"},
    {"EXACT(\"a\", \"A\")", "FALSE"},
    {"CONCATENATE(\"a\", 1, TRUE)", "a1TRUE"},
    {"CONCATENATE(\"a\", 1/0)", "#ERROR CONCATENATE() requires parameter 2 to be a text"},
    {"REPLACE(\"abcdef\", 2, 3, \"X\")", "aXef"},
    {"REPLACE(\"abc\", 0, 1, \"X\")", "#ERROR replace() requires the second parameter to be >=1"},
    {"REPT(\"ab\", 3)", "ababab"},
    {"REPT(\"ab\", 0)", ""},
    {"REPT(\"a\", 32769)", "#ERROR rept() requires the second parameter to be <32768"},
    {"SUBSTITUTE(\"aaa\", \"a\", \"b\")", "bbb"},
    {"SUBSTITUTE(\"aaa\", \"a\", \"b\", 2)", "aba"},
    {"SUBSTITUTE(\"aaaa\", \"aa\", \"b\")", "bb"},
    {"SUBSTITUTE(\"abc\", \"\", \"x\")", "abc"},
    {"SUBSTITUTE(\"a\", \"a\", \"b\", 1, 2)", "#ERROR substitute() expects three or four parameters"},
    {"FIND(\"b\", \"abcb\", 3)", "4"},
    {"FIND(\"B\", \"abc\")", "0"},
    {"FIND(\"\", \"abc\")", "0"},
    {"FIND(\"a\", \"abc\", 1, 1)", "#ERROR find() requires two or three parameters"},
    {"SEARCH(\"B\", \"abc\")", "2"},
    {"FIXED(1234567.891)", "1,234,567.89", "1.234.567,89"},
    {"FIXED(-123456, 0)", "-123,456", "-123.456"},
    {"FIXED(1234.5, 1, TRUE)", "1234.5", "1234,5"},
    {"FIXED(2.5, 0)", "3"},
    {"FIXED(0.125, 2)", "0.13", "0,13"},
    {"FIXED(-0.001, 2)", "0.00", "0,00"},
    {"FIXED(1, 2, TRUE, 1)", "#ERROR fixed() requires between one and three parameters"},
    {"TEXT(1234.5, \"#,##0.00\")", "1,234.50", "1.234,50"},
    {"TEXT(0.25, \"0%\")", "25%"},
    {"TEXT(-5, \"0;(0)\")", "(-5)"},
    {"TEXT(1, \"dd\")", "xx"},
    {"TEXT(0, \"0;-0;\"\"zero\"\"\")", "zero"},
    {"TEXT(1, \"a;b;c;d;e\")", "#ERROR text() cannot handle more than four sections in its format string"},
    {"TEXT(1234.5678, \"0.00E+00\")", "1.23E+03", "1,23E+03"},
    {"TEXT(0.5, \"#.##\")", ".5", ",5"},
    {"TEXT(1234567, \"#,##0,\")", "1,235", "1.235"},
    {"TEXT(3, \"[Red]0 \"\"pcs\"\"_)\")", "3 pcs"},
    {"TEXT(7, \"00\")", "07"},
};

// The flag comes first in the tuple and picks the locale, true for German; the order must match
// the generators in the instantiation below.
class FunctionTable : public ::testing::TestWithParam<std::tuple<bool, FormulaCase>> {};

// Both ways of evaluating must give the same text, so a function that leaves something behind in
// its parse tree fails here even when its first result is right.
TEST_P(FunctionTable, GivesTheResult) {
  auto [german, row] = GetParam();
  // Declared before the scope, so that it is destroyed after it.
  FixedLocale locale = german ? GermanLocale() : EnglishLocale();
  ScopedLocale scope(locale);
  // Falls back to the English text when the row has no German one: FIXED(0.125, 2) expects "0,13"
  // in German, while SUM(1, "2", TRUE) expects "4" in both.
  const char* expected = german && row.german ? row.german : row.english;
  EXPECT_EQ(Evaluate(row.formula), expected) << row.formula;
  // If a later round differs from the first, the helper returns a note instead of the value, and
  // that note then appears as the actual result of this comparison.
  EXPECT_EQ(EvaluateKept(row.formula), expected) << row.formula << " through a kept parse";
}

// Combine pairs each row with false and with true, so a new row is tested in both locales without
// further work.
INSTANTIATE_TEST_SUITE_P(Functions, FunctionTable,
                         ::testing::Combine(::testing::Bool(), ::testing::ValuesIn(kFunctionCases)));

// Adding or removing a function changes this count, so the number has to be updated together with
// the function list.
TEST(FormulaFunctions, NinetySevenNames) { EXPECT_EQ(FormulaInternal::FormulaFunctionCount(), 97u); }

// The fixed clock makes the results exact. Day 36526 is 1 January 2000, as the DATE row of the
// table shows, and the fraction is the time of day.
TEST(FormulaFunctions, ClockGivesNowAndToday) {
  // Three quarters of a day is 18:00, because 0.75 * 24 = 18; that is the hour expected below,
  // while TODAY() drops the fraction.
  FixedClock clock(EncodeDate(2000, 1, 1) + 0.75);
  ScopedClock scope(clock);
  EXPECT_EQ(Evaluate("NOW()"), "36526.75");
  EXPECT_EQ(Evaluate("TODAY()"), "36526");
  EXPECT_EQ(Evaluate("HOUR(NOW())"), "18");
  EXPECT_EQ(Evaluate("NOW(1)"), "#ERROR NOW() does not require parameters");
}

// Random results cannot be compared with fixed values, so the test checks range and kind over many
// draws, then repeatability from a seed.
TEST(FormulaFunctions, RandomNumbersStayInRange) {
  // A fixed seed makes the 200 draws the same on each run, so a failure can be repeated.
  SeedFormulaRandom(7);
  for (int i = 0; i < 200; ++i) {
    // The tree is used directly because the checks need the kind and the number of the result, not
    // its shown text, which is rounded.
    TParserTree rand("RAND()");
    rand.Evaluate();
    // Stops the test if the result is an error or a text, since the range checks below only mean
    // something for a number.
    ASSERT_EQ(rand.ValueKind, vkNumber);
    EXPECT_GE(rand.Number, 0);
    // The upper end is excluded: RAND() may give 0 but not 1.
    EXPECT_LT(rand.Number, 1);
    TParserTree dice("RANDBETWEEN(1.5, 6)");
    dice.Evaluate();
    ASSERT_EQ(dice.ValueKind, vkNumber);
    // The lower bound 1.5 is deliberately not whole: the result must still be a whole number, and
    // the check accepts 1 to 6, so it does not settle whether 1.5 counts as 1 or 2.
    EXPECT_TRUE(dice.Number >= 1 && dice.Number <= 6 && dice.Number == std::trunc(dice.Number));
  }
  // Bounds in the wrong order are an error; they are not swapped.
  EXPECT_EQ(Evaluate("RANDBETWEEN(6, 1)"), "#ERROR randbetween() requires the second parameter to be >= the first");
  // Seeding again before each of the two calls must restart the sequence, so both give the same
  // first number. Without the second seeding the next number of the sequence would be compared.
  SeedFormulaRandom(7);
  AnsiString first = Evaluate("RAND()");
  SeedFormulaRandom(7);
  EXPECT_EQ(Evaluate("RAND()"), first);
}

// These values depend on the machine, so they are compared with the system's own answer or only
// checked for being plausible.
TEST(FormulaFunctions, InfoFromTheSystem) {
  struct utsname system {};
  // The name is only filled in when the call succeeds, so a failure ends the test before it is
  // compared.
  ASSERT_EQ(uname(&system), 0);
  EXPECT_EQ(Evaluate("INFO(\"OSVERSION\")"), system.sysname);
  // The working directory differs from run to run, so only an empty answer counts as wrong.
  EXPECT_FALSE(Evaluate("INFO(\"directory\")").empty());
  TParserTree total("INFO(\"totmem\")"), available("INFO(\"memavail\")"), used("INFO(\"memused\")");
  total.Evaluate();
  available.Evaluate();
  used.Evaluate();
  ASSERT_EQ(total.ValueKind, vkNumber);
  EXPECT_GT(total.Number, 0);
  EXPECT_GT(available.Number, 0);
  EXPECT_LE(available.Number, total.Number);
  // The three figures come from separate evaluations, and memory use can change between them, so
  // used plus available may miss the total by up to 5 percent.
  EXPECT_NEAR(static_cast<double>(used.Number + available.Number), static_cast<double>(total.Number),
              static_cast<double>(total.Number) * 0.05);
}

// Formulas come from layout files of other people: none may hang or take unbounded memory.
TEST(FormulaFunctions, CapsFailFast) {
  // The steady clock is not moved by changes to the system time, which could otherwise spoil the
  // time limit at the end.
  auto started = std::chrono::steady_clock::now();
  // Multiplying 10^18 times would not finish in any useful time, so the error has to come early.
  // The operator and the function must agree on it.
  EXPECT_EQ(Evaluate("POWER(2, 10^18)"), "#ERROR calculation overflow");
  EXPECT_EQ(Evaluate("2^(10^18)"), "#ERROR calculation overflow");
  // A base below 1 shrinks instead of growing, so a huge exponent ends at 0 and is not reported as
  // an overflow.
  EXPECT_EQ(Evaluate("POWER(0.5, 10^18)"), "0");
  EXPECT_EQ(Evaluate("FACT(10^9)"), "#ERROR calculation overflow");
  EXPECT_EQ(Evaluate("FACTDOUBLE(10^9)"), "#ERROR calculation overflow");
  EXPECT_EQ(Evaluate("COMBIN(2^30, 2^29)"), "#ERROR calculation overflow");
  EXPECT_EQ(Evaluate("ROMAN(10^12)"), "#ERROR function ROMAN() could not be calculated.");
  // This text has 102,400 characters. Ten copies, 1,024,000 characters, must still be accepted,
  // and eleven, 1,126,400, must be refused, so the limit for one text lies between the two.
  AnsiString big(100 * 1024, 'x');
  // Returns the long text for whatever name is asked. T without brackets is therefore a variable
  // here, although T() is also a function.
  TVariableResolver resolver = [&](const AnsiString&) { return big; };
  // The result would have 102,400 * 32,768 characters, over three billion, so the size must be
  // judged before the text is built. The count itself is allowed, as only 32,769 and more break
  // the rule on the second parameter.
  EXPECT_EQ(Evaluate("REPT(T, 32768)", resolver), "#ERROR function REPT() could not be calculated.");
  EXPECT_EQ(Evaluate("LEN(REPT(T, 10))", resolver), "1024000");
  // Joining with & meets the same limit as the functions but reports it as a calculation overflow,
  // while REPT, SUBSTITUTE and CONCATENATE name themselves.
  EXPECT_EQ(Evaluate("LEN(T&T&T&T&T&T&T&T&T&T&T)", resolver), "#ERROR calculation overflow");
  // Each of the 102,400 characters becomes eleven, so a short replacement alone can push the
  // result over the limit.
  EXPECT_EQ(Evaluate("SUBSTITUTE(T, \"x\", \"yyyyyyyyyyy\")", resolver),
            "#ERROR function SUBSTITUTE() could not be calculated.");
  EXPECT_EQ(Evaluate("CONCATENATE(T, T, T, T, T, T, T, T, T, T, T)", resolver),
            "#ERROR function CONCATENATE() could not be calculated.");
  // The format has 60,000 characters, 30,000 digit places each followed by a blank, and the value
  // has 301 digits before the separator.
  EXPECT_EQ(Evaluate("TEXT(10^300, REPT(\"0 \", 30000))"), "#ERROR function TEXT() could not be calculated.");
  // Searching is linear even for texts of one repeated character.
  EXPECT_EQ(Evaluate("FIND(REPT(REPT(\"a\", 1000), 500)&\"b\", REPT(REPT(\"a\", 1000), 1000))"), "0");
  // The searched text has 1,000,001 characters and the wanted one 30,001, which fits only at the
  // very end: 1,000,001 - 30,001 + 1 = 970,001. SEARCH ignores case, so "B" finds the final "b".
  EXPECT_EQ(Evaluate("SEARCH(REPT(\"a\", 30000)&\"B\", REPT(REPT(\"a\", 1000), 1000)&\"b\")"), "970001");
  // All texts of one evaluation are bounded too, not only each one.
  AnsiString many = "SUM(";
  // The first term gets no comma, which keeps the parameter list valid. Each term builds a text of
  // 1,048,576 characters but keeps only its length, so 80 terms build over 80 million characters
  // in all.
  for (int i = 0; i < 80; ++i) many += AnsiString(i ? "," : "") + "LEN(REPT(REPT(\"x\", 1024), 1024))";
  many += ")";
  // The error of the inner REPT comes through LEN and SUM unchanged.
  EXPECT_EQ(Evaluate(many), "#ERROR function REPT() could not be calculated.");
  // Covers all evaluations above together and is wide enough for slow machines; it is meant to
  // catch endless work, not small slowdowns.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
}

}  // namespace
