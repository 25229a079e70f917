// The built-in functions of the formula language. Each one checks its argument count, evaluates
// and converts its arguments left to right (the first failure wins), makes its own checks and
// writes its result into the call node. The checks marked "always" also run after an earlier
// failure, read the argument's number field whatever it holds, and then replace the message.
#include "gedcom/Parser.h"

#include "gedcom/Parser_Internal.h"
#include "model/Numbers.h"
#include "model/Platform.h"
#include "model/Windows1252.h"

#include <sys/utsname.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <string>
#include <unordered_map>

using namespace FormulaInternal;

namespace {

using F = TParserTree;
using N = TFormulaNumber;

// One generator serves RAND, RANDBETWEEN and SeedFormulaRandom. It is created on the first call
// and seeded from the system's random source, so results differ from run to run unless a seed is
// set afterwards.
std::mt19937_64& RandomGenerator() {
  static std::mt19937_64 generator{std::random_device{}()};
  return generator;
}

// --- Argument access and whole numbers ---

N Num(F& c, std::size_t i) { return c.Arg(i).Number; }
const AnsiString& Txt(F& c, std::size_t i) { return c.Arg(i).Text; }

// Converts the leading arguments to numbers. The second bound keeps a call with too few arguments
// from reaching past the end of its list, since the count check before it does not return early.
void Numbers(F& c, std::size_t count) {
  for (std::size_t i = 0; i < count && i < c.ArgCount(); ++i) c.EvaluateArgAs(i, vkNumber);
}

// Whole numbers that must fit a signed 32-bit number; anything else ends the call.
std::int32_t Checked32(N whole) {
  // Written as a negated range test so that NaN fails too: every comparison with NaN is false.
  // Without this check the cast below would be undefined for NaN and for values outside the range.
  if (!(whole >= std::numeric_limits<std::int32_t>::min() && whole <= std::numeric_limits<std::int32_t>::max()))
    throw TCalculationFault{};
  return static_cast<std::int32_t>(whole);
}
std::int32_t Floor32(N x) { return Checked32(std::floor(x)); }
std::int32_t Ceil32(N x) { return Checked32(std::ceil(x)); }
std::int32_t Whole32(N x) { return Checked32(std::trunc(x)); }
// The bounds are -2^63 and 2^63. The lower one is a valid 64-bit number and is allowed; the upper
// one is one more than the largest, so that test is strict. NaN fails as in Checked32.
std::int64_t Trunc64(N x) {
  N whole = std::trunc(x);
  if (!(whole >= -9223372036854775808.0L && whole < 9223372036854775808.0L)) throw TCalculationFault{};
  return static_cast<std::int64_t>(whole);
}
// Gives 0 for zero, which makes the rounding functions that multiply by it return 0 for a zero
// argument. They work on the magnitude and put the sign back with this factor.
N Sign(N x) { return x > 0 ? 1 : (x < 0 ? -1 : 0); }

// The shared path of functions that take one number: fn runs only when the count and the
// conversion have succeeded. A fault thrown inside fn, for example by Floor32, leaves through here
// without a result being set.
template <class Fn>
void Unary(F& c, Fn fn) {
  c.CheckArgCount(1);
  c.EvaluateArgAs(0, vkNumber);
  if (c.Proceed) c.SetNumber(fn(Num(c, 0)));
}

// An "always" check of a one-number function: runs after a failure too, replacing its message.
template <class Fn, class Test>
void UnaryChecked(F& c, Test fails, const char* message, Fn fn) {
  c.CheckArgCount(1);
  c.EvaluateArgAs(0, vkNumber);
  // Read before Proceed is looked at, because the test has to run even after a failure. The
  // function itself is still guarded by the second test of Proceed, so it does not see a value
  // that was refused.
  N x = Num(c, 0);
  if (fails(x)) c.SetError(message);
  if (c.Proceed) c.SetNumber(fn(x));
}

// --- Mathematics ---

void fnAbs(F& c) { Unary(c, [](N x) { return std::fabs(x); }); }
void fnAcos(F& c) {
  UnaryChecked(c, [](N x) { return x < -1 || x > 1; }, "acos() is defined only between -1 and 1",
               [](N x) { return std::acos(x); });
}
void fnAcosh(F& c) {
  UnaryChecked(c, [](N x) { return x < 1; }, "acosh() is defined only for values >=1",
               [](N x) { return std::acosh(x); });
}
void fnAsin(F& c) {
  UnaryChecked(c, [](N x) { return x < -1 || x > 1; }, "asin() is defined only between -1 and 1",
               [](N x) { return std::asin(x); });
}
void fnAsinh(F& c) { Unary(c, [](N x) { return std::asinh(x); }); }
void fnAtan(F& c) { Unary(c, [](N x) { return std::atan(x); }); }
// The formula takes x first and y second, the reverse of std::atan2, hence the swapped arguments
// in the call. ATAN2(1, 0) gives 0 and ATAN2(0, 1) gives a quarter turn, about 1.5708.
void fnAtan2(F& c) {
  c.CheckArgCount(2);
  Numbers(c, 2);
  N x = Num(c, 0);
  N y = Num(c, 1);
  if (x == 0 && y == 0) c.SetError("atan2() needs at least one parameter <>0");
  if (c.Proceed) c.SetNumber(std::atan2(y, x));
}
void fnAtanh(F& c) {
  UnaryChecked(c, [](N x) { return x < -1 || x > 1; }, "atanh() is defined only between -1 and 1",
               [](N x) { return std::atanh(x); });
}
// Rounds the magnitude up to a multiple of s and restores the sign, so for a positive s the result
// moves away from zero: CEILING(-2.5, 2) takes Ceil32(1.25) = 2 and gives -4. The number of
// multiples must fit 32 bits, and a step of 0 is a fault even when x is 0.
void fnCeiling(F& c) {
  c.CheckArgCount(2);
  Numbers(c, 2);
  if (!c.Proceed) return;
  N x = Num(c, 0);
  N s = Num(c, 1);
  if (s == 0) throw TCalculationFault{};
  c.SetNumber(Ceil32(std::fabs(x) / s) * s * Sign(x));
}
void fnCombin(F& c) {
  c.CheckArgCount(2);
  Numbers(c, 2);
  if (!c.Proceed) return;
  std::int32_t n = Whole32(Num(c, 0));
  std::int32_t k = Whole32(Num(c, 1));
  if (n < 0) return c.SetError("combin() requires the first parameter to be >=0");
  if (k < 0) return c.SetError("combin() requires the second parameter to be >=0");
  if (n < k) return c.SetError("combin() requires the first parameter to be >= the second");
  // n! / (k! (n-k)!) as a running product, which stays exact while it is small and stops as
  // soon as it leaves the range.
  std::int32_t steps = std::min(k, n - k);
  // Choosing k or n - k gives the same count, so the smaller one keeps the loop short. For
  // COMBIN(5, 2) the product goes 1 * 4 / 1 = 4, then 4 * 5 / 2 = 10. Multiplying before dividing
  // matters: each intermediate value is then itself a whole binomial number.
  N result = 1;
  for (std::int32_t i = 1; i <= steps; ++i) {
    result = result * static_cast<N>(n - steps + i) / i;
    if (std::isinf(result)) throw TCalculationOverflow{};
  }
  // Once the product is too large to be held exactly, the divisions can leave a small fraction;
  // rounding removes it.
  c.SetNumber(std::round(result));
}
void fnCos(F& c) { Unary(c, [](N x) { return std::cos(x); }); }
void fnCosh(F& c) { Unary(c, [](N x) { return std::cosh(x); }); }
void fnDegrees(F& c) { Unary(c, [](N x) { return x * 57.29577951308232L; }); }
// Halves the magnitude, rounds that up and doubles it, so the result moves away from zero: EVEN(3)
// is 4 and EVEN(-1) is -2. Half the magnitude must fit 32 bits.
void fnEven(F& c) { Unary(c, [](N x) { return Sign(x) * 2 * Ceil32(std::fabs(x) / 2); }); }
void fnExp(F& c) { Unary(c, [](N x) { return std::exp(x); }); }
void fnFact(F& c) {
  c.CheckArgCount(1);
  c.EvaluateArgAs(0, vkNumber);
  N x = Num(c, 0);
  if (x < 0) c.SetError("fact() requires its parameter to be >= 0");
  if (!c.Proceed) return;
  N result = 1;
  // Counting up to x drops a fraction without a separate step: FACT(4.7) multiplies 2, 3 and 4 to
  // 24. For 0 and 1 the loop does not run and the result stays 1. The overflow test also ends the
  // loop early for a huge x.
  for (N i = 2; i <= x; ++i) {
    result *= i;
    if (std::isinf(result)) throw TCalculationOverflow{};
  }
  c.SetNumber(result);
}
void fnFactDouble(F& c) {
  c.CheckArgCount(1);
  c.EvaluateArgAs(0, vkNumber);
  N x = Num(c, 0);
  if (x < 0) c.SetError("factdouble() requires its parameter to be >= 0");
  if (!c.Proceed) return;
  N last = std::floor(x);
  N result = 1;
  // Starts at 2 or 1 so that the factors share the parity of the last one: 6 gives 2 * 4 * 6 = 48
  // and 7 gives 1 * 3 * 5 * 7 = 105. For 0 the start is already past the end, which leaves 1.
  for (N i = std::fmod(last, 2) == 0 ? 2 : 1; i <= last; i += 2) {
    result *= i;
    if (std::isinf(result)) throw TCalculationOverflow{};
  }
  c.SetNumber(result);
}
void fnFloor(F& c) {
  c.CheckArgCount(2);
  Numbers(c, 2);
  N x = Num(c, 0);
  N s = Num(c, 1);
  if (Sign(x) != Sign(s)) c.SetError("floor() requires both parameters to have the same sign");
  // Two zeros have equal signs and so pass the check above, yet 0 / 0 has no value. This throw
  // does not depend on Proceed, so it also ends a call that has already failed.
  if (x == 0 && s == 0) throw TCalculationFault{};
  if (c.Proceed) c.SetNumber(Floor32(std::fabs(x) / s) * s * Sign(x));
}
// Expects whole numbers that are not negative. For 12 and 18 the pairs (a, b) run (12, 18), (6,
// 12), (0, 6), and the result is 6. When one number is 0 the other is returned, and two zeros give
// 0.
N EuclidGcd(N a, N b) {
  // fmod is the exact b - a * Trunc(b / a).
  while (a != 0) {
    N r = std::fmod(b, a);
    b = a;
    a = r;
  }
  return b;
}
// Folds the arguments from left to right, with the result so far as one side of each step. The
// sign is tested before the fractions are cut off, so -0.5 is refused although it would truncate
// to 0. The message counts parameters from 1.
void GcdOrLcm(F& c, bool lcm) {
  c.CheckMinArgCount(2);
  Numbers(c, c.ArgCount());
  if (!c.Proceed) return;
  for (std::size_t i = 0; i < c.ArgCount(); ++i)
    if (Num(c, i) < 0)
      return c.SetError(AnsiString(lcm ? "lcm" : "gcd") + "() requires parameter " + std::to_string(i + 1) +
                        " to be >=0");
  N result = std::trunc(Num(c, 0));
  for (std::size_t i = 1; i < c.ArgCount(); ++i) {
    N d = std::trunc(Num(c, i));
    if (lcm) {
      // The divisor of two zeros is 0, and the division below would be 0 / 0. A single zero is
      // fine: the divisor is then the other number and the multiple is 0. Otherwise 4 and 6 give 4
      // * 6 / 2 = 12.
      if (result == 0 && d == 0) throw TCalculationFault{};
      result = result * d / EuclidGcd(d, result);
    } else {
      result = EuclidGcd(d, result);
    }
  }
  c.SetNumber(result);
}
void fnGcd(F& c) { GcdOrLcm(c, false); }
void fnLcm(F& c) { GcdOrLcm(c, true); }
// Rounds down, not toward zero: INT(-2.5) is -3 where TRUNC gives -2. The result is limited to 32
// bits, while TRUNC allows 64.
void fnInt(F& c) { Unary(c, [](N x) { return static_cast<N>(Floor32(x)); }); }
void fnLn(F& c) {
  UnaryChecked(c, [](N x) { return x <= 0; }, "ln() requires its parameter to be >0",
               [](N x) { return std::log(x); });
}
void fnLog(F& c) {
  c.CheckMinArgCount(1);
  if (c.ArgCount() > 2) c.SetError("log() requires one or two parameters");
  Numbers(c, 2);
  N x = Num(c, 0);
  // A missing base means 10. The range check below covers the default as well, which passes it.
  N base = c.ArgCount() >= 2 ? Num(c, 1) : 10;
  if (x <= 0 || base <= 0) c.SetError("log() requires both parameters to be >0");
  if (!c.Proceed) return;
  // The logarithm of 1 is 0 and would be the divisor below. Base 10 goes to log10 directly, which
  // spares the rounding of a quotient of two logarithms.
  if (base == 1) throw TCalculationFault{};
  c.SetNumber(base == 10 ? std::log10(x) : std::log(x) / std::log(base));
}
void fnLog10(F& c) {
  UnaryChecked(c, [](N x) { return x <= 0; }, "log10() requires its parameter to be >0",
               [](N x) { return std::log10(x); });
}
void fnMod(F& c) {
  c.CheckArgCount(2);
  Numbers(c, 2);
  N a = Num(c, 0);
  N b = Num(c, 1);
  if (b == 0) c.SetError("mod() requires the second parameter to be <>0");
  // Rounding the quotient down gives the remainder the sign of b: MOD(-7, 3) takes Floor32(-2.33)
  // = -3 and gives -7 + 9 = 2. The quotient must fit 32 bits, so a large a with a small b ends in
  // a fault.
  if (c.Proceed) c.SetNumber(a - b * Floor32(a / b));
}
void fnOdd(F& c) {
  Unary(c, [](N x) {
    if (x == 0) return N(0);
    // e is the smallest even number not below the magnitude. The odd number before it is used if
    // it is large enough, otherwise the one after: for 3, e is 4 and the result 3; for 4, e is 4
    // and the result 5; for 1.5, e is 2 and the result 3.
    N e = 2 * static_cast<N>(Ceil32(std::fabs(x) / 2));
    return Sign(x) * (e - 1 >= std::fabs(x) ? e - 1 : e + 1);
  });
}
void fnPi(F& c) {
  if (c.CheckArgCount(0)) c.SetNumber(3.1415926535897932385L);
}
void fnPower(F& c) {
  c.CheckArgCount(2);
  Numbers(c, 2);
  if (!c.Proceed) return;
  N result = 0;
  // RaisePower reports its outcome instead of throwing, and result is used only for Ok. The other
  // two outcomes become the same exceptions that the rest of the functions throw.
  switch (RaisePower(Num(c, 0), Num(c, 1), result)) {
    case TPowerOutcome::Ok:
      c.SetNumber(result);
      break;
    case TPowerOutcome::Overflow:
      throw TCalculationOverflow{};
    case TPowerOutcome::Undefined:
      throw TCalculationFault{};
  }
}
void fnProduct(F& c) {
  c.CheckMinArgCount(1);
  Numbers(c, c.ArgCount());
  if (!c.Proceed) return;
  N result = 1;
  for (std::size_t i = 0; i < c.ArgCount(); ++i) result *= Num(c, i);
  c.SetNumber(result);
}
void fnQuotient(F& c) {
  c.CheckArgCount(2);
  Numbers(c, 2);
  N a = Num(c, 0);
  N b = Num(c, 1);
  if (b == 0) c.SetError("quotient() requires the second parameter to be <>0");
  // Divides the magnitude of a and puts its sign back, so for a positive b the fraction is dropped
  // toward zero: QUOTIENT(-7, 2) is -3, where rounding down would give -4.
  if (c.Proceed) c.SetNumber(Sign(a) * Floor32(std::fabs(a) / b));
}
void fnRadians(F& c) { Unary(c, [](N x) { return x * 0.017453292519943295L; }); }
void fnRand(F& c) {
  // Keeps the upper 53 of the 64 random bits and scales them by 2^-53. The largest result is 1 -
  // 2^-53, so 0 can occur and 1 cannot.
  if (c.CheckArgCount(0)) c.SetNumber(static_cast<N>(RandomGenerator()() >> 11) * 0x1.0p-53L);
}
void fnRandBetween(F& c) {
  c.CheckArgCount(2);
  Numbers(c, 2);
  if (!c.Proceed) return;
  // Both limits are checked as 32-bit numbers but held in 64 bits, because their difference can
  // reach 2^32 - 1. Each is rounded down, so RANDBETWEEN(1.5, 3) can return 1.
  std::int64_t low = Floor32(Num(c, 0));
  std::int64_t high = Floor32(Num(c, 1));
  if (high < low) return c.SetError("randbetween() requires the second parameter to be >= the first");
  // Both ends are included. The standard leaves the algorithm of this distribution to the library,
  // so one seed can give different numbers on different standard libraries, unlike the raw
  // generator values that RAND uses.
  std::uniform_int_distribution<std::int64_t> distribution(0, high - low);
  c.SetNumber(static_cast<N>(low + distribution(RandomGenerator())));
}
void fnRoman(F& c) {
  c.CheckMinArgCount(1);
  c.EvaluateArgAs(0, vkNumber);
  if (c.ArgCount() >= 2) c.EvaluateArgAs(1, vkNumber);
  if (!c.Proceed) return;
  // Rounds to the nearest whole number, with halves going to the even neighbour in the default
  // rounding mode, so 2.5 counts as 2. Whatever rounds to less than 1, such as 0 or a negative
  // number, gives an empty text and not an error.
  N x = std::nearbyint(Num(c, 0));
  N form = c.ArgCount() >= 2 ? std::fabs(std::nearbyint(Num(c, 1))) : 0;
  if (x < 1) return c.SetText({});
  // Every thousand is one "M": beyond this the numeral would pass the longest text.
  if (x > static_cast<N>(kMaxFormulaText) * 1000) throw TCalculationFault{};
  c.SetText(RomanNumeral(static_cast<std::int64_t>(x), form > 4 ? 4 : static_cast<int>(form)));
}
// ROUND, ROUNDDOWN and ROUNDUP: in double precision, the halves away from zero.
enum class TRounding { Nearest, Down, Up };
void RoundFunction(F& c, TRounding rounding) {
  c.CheckArgCount(2);
  Numbers(c, 2);
  if (!c.Proceed) return;
  N digits = Num(c, 1);
  // The digit count is rounded in the same direction as the function itself: 1.5 digits means 2
  // for ROUND, 1 for ROUNDDOWN and 2 for ROUNDUP. The range test below also refuses NaN before the
  // cast to int.
  digits = rounding == TRounding::Nearest ? std::nearbyint(digits)
                                          : (rounding == TRounding::Down ? std::floor(digits) : std::ceil(digits));
  if (!(digits >= -37 && digits <= 37)) throw TCalculationFault{};
  // Negative digits round to the left of the decimal point: with -2 the factor is 100, so 1234 is
  // scaled to 12.34. ROUND and ROUNDDOWN make that 12 and return 1200, ROUNDUP makes it 13 and
  // returns 1300.
  double factor = std::pow(10.0, -static_cast<int>(digits));
  double x = static_cast<double>(Num(c, 0));
  double scaled = std::fabs(x) / factor;
  double whole = 0;
  switch (rounding) {
    // Works on the magnitude, so adding a half and cutting off moves halves away from zero: -2.5
    // with 0 digits becomes 3 and then -3. The scaled value may use 64 bits here, but only 32 in
    // the two other cases, so those reach their fault at smaller numbers.
    case TRounding::Nearest:
      whole = static_cast<double>(Trunc64(scaled + 0.5));
      break;
    case TRounding::Down:
      whole = Floor32(scaled);
      break;
    case TRounding::Up:
      whole = Ceil32(scaled);
      break;
  }
  c.SetNumber(static_cast<N>(static_cast<double>(Sign(x)) * whole * factor));
}
void fnRound(F& c) { RoundFunction(c, TRounding::Nearest); }
void fnRoundDown(F& c) { RoundFunction(c, TRounding::Down); }
void fnRoundUp(F& c) { RoundFunction(c, TRounding::Up); }
void fnSign(F& c) { Unary(c, [](N x) { return Sign(x); }); }
void fnSin(F& c) { Unary(c, [](N x) { return std::sin(x); }); }
void fnSinh(F& c) { Unary(c, [](N x) { return std::sinh(x); }); }
// The sign check comes after the test of Proceed, unlike in UnaryChecked, so an earlier failure
// keeps its own message. SQRTPI follows the same order, and both accept 0.
void fnSqrt(F& c) {
  c.CheckArgCount(1);
  c.EvaluateArgAs(0, vkNumber);
  if (!c.Proceed) return;
  if (Num(c, 0) < 0) return c.SetError("sqrt() requires its parameter to be positive");
  c.SetNumber(std::sqrt(Num(c, 0)));
}
void fnSqrtPi(F& c) {
  c.CheckArgCount(1);
  c.EvaluateArgAs(0, vkNumber);
  if (!c.Proceed) return;
  if (Num(c, 0) < 0) return c.SetError("sqrtpi() requires its parameter to be positive");
  c.SetNumber(std::sqrt(Num(c, 0) * 3.1415926535897932385L));
}
void fnSum(F& c) {
  c.CheckMinArgCount(1);
  Numbers(c, c.ArgCount());
  if (!c.Proceed) return;
  N result = 0;
  for (std::size_t i = 0; i < c.ArgCount(); ++i) result += Num(c, i);
  c.SetNumber(result);
}
void fnTan(F& c) { Unary(c, [](N x) { return std::tan(x); }); }
void fnTanh(F& c) { Unary(c, [](N x) { return std::tanh(x); }); }
void fnTrunc(F& c) { Unary(c, [](N x) { return static_cast<N>(Trunc64(x)); }); }

// --- Logic ---

void AndOr(F& c, bool isAnd) {
  c.CheckMinArgCount(1);
  for (std::size_t i = 0; i < c.ArgCount(); ++i) c.EvaluateArgAs(i, vkLogical);
  if (!c.Proceed) return;
  bool result = isAnd;
  for (std::size_t i = 0; i < c.ArgCount(); ++i) {
    if (isAnd)
      result = result && c.Arg(i).Logical;
    else
      result = result || c.Arg(i).Logical;
  }
  c.SetBoolean(result);
}
void fnAnd(F& c) { AndOr(c, true); }
void fnOr(F& c) { AndOr(c, false); }
void fnNot(F& c) {
  c.CheckArgCount(1);
  c.EvaluateArgAs(0, vkLogical);
  if (c.Proceed) c.SetBoolean(!c.Arg(0).Logical);
}
void fnTrue(F& c) {
  if (c.CheckArgCount(0)) c.SetBoolean(true);
}
void fnFalse(F& c) {
  if (c.CheckArgCount(0)) c.SetBoolean(false);
}
// Evaluates both branches before choosing between them, in contrast to CHOOSE. A RAND in the
// branch that is not taken therefore still advances the shared generator.
void fnIf(F& c) {
  c.CheckArgCount(3);
  c.EvaluateArgAs(0, vkLogical);
  c.EvaluateArg(1);
  c.EvaluateArg(2);
  if (c.Proceed) c.CopyValueFrom(c.Arg(0).Logical ? c.Arg(1) : c.Arg(2));
}
void fnChoose(F& c) {
  c.CheckMinArgCount(2);
  c.EvaluateArgAs(0, vkNumber);
  if (!c.Proceed) return;
  // The fraction is dropped, so 2.9 selects the second value. Argument 0 is the index itself,
  // which makes the number from 1 also the argument's position. The range is tested before the
  // cast, so NaN and huge values end in the message.
  N index = std::trunc(Num(c, 0));
  std::size_t values = c.ArgCount() - 1;
  if (!(index >= 1 && index <= static_cast<N>(values)))
    return c.SetError("first parameter of CHOOSE needs to be within 1 and " + std::to_string(values));
  std::size_t chosen = static_cast<std::size_t>(index);
  // Evaluates the chosen value alone; the others are left untouched.
  c.EvaluateArg(chosen);
  c.CopyValueFrom(c.Arg(chosen));
}

// --- Information ---

// A value of /proc/meminfo in bytes, 0 when it cannot be read.
N MemoryInfo(AnsiView key) {
  std::ifstream file("/proc/meminfo");
  std::string line;
  while (std::getline(file, line)) {
    // The colon has to follow the key directly, so a longer name that merely begins with the key
    // is skipped. The length is tested first, which keeps the index inside the line.
    if (line.compare(0, key.size(), key) != 0 || line.size() <= key.size() || line[key.size()] != ':') continue;
    std::size_t i = key.size() + 1;
    while (i < line.size() && line[i] == ' ') ++i;
    // Reads the digits after the spaces and stops at the unit. The file gives these values in
    // units of 1024 bytes: "MemTotal:  16384 kB" yields 16777216.
    N kilobytes = 0;
    while (i < line.size() && line[i] >= '0' && line[i] <= '9') kilobytes = kilobytes * 10 + (line[i++] - '0');
    return kilobytes * 1024;
  }
  return 0;
}

void fnInfo(F& c) {
  c.CheckArgCount(1);
  c.EvaluateArgAs(0, vkText);
  if (!c.Proceed) return;
  // Lower-casing makes the key independent of its spelling in the formula. An unknown key yields a
  // null value at the end of the chain, not an error.
  AnsiString key = LowerAscii(Txt(c, 0));
  if (key == "directory") {
    std::error_code error;
    auto folder = std::filesystem::current_path(error);
    c.SetText(error ? AnsiString() : Windows1252::FromUtf8(folder.string()));
  } else if (key == "numfile") {
    c.SetNumber(1);
  } else if (key == "origin") {
    c.SetText("$A:$A$1");
  } else if (key == "osversion") {
    struct utsname system {};
    c.SetText(uname(&system) == 0 ? Windows1252::FromUtf8(system.sysname) : AnsiString("Linux"));
  } else if (key == "recalc") {
    c.SetText("Automatic");
  } else if (key == "release") {
    c.SetText("11.0");
  } else if (key == "system") {
    c.SetText("pcdos");
  } else if (key == "totmem") {
    c.SetNumber(MemoryInfo("MemTotal"));
  } else if (key == "memused") {
    // Reads the file twice, so the two values come from slightly different moments. When the
    // available amount cannot be read it counts as 0, and the total is returned.
    c.SetNumber(MemoryInfo("MemTotal") - MemoryInfo("MemAvailable"));
  } else if (key == "memavail") {
    c.SetNumber(MemoryInfo("MemAvailable"));
  } else {
    c.SetNull();
  }
}
// Looks at the kind of the evaluated value without converting it; a conversion to the kind asked
// for would hide what the argument was. The function table creates one instance for each kind it
// tests.
template <unsigned char Kind>
void IsKind(F& c) {
  c.CheckArgCount(1);
  c.EvaluateArg(0);
  if (c.Proceed) c.SetBoolean(c.Arg(0).ValueKind == Kind);
}
void IsEvenOrOdd(F& c, bool even) {
  c.CheckArgCount(1);
  c.EvaluateArgAs(0, vkNumber);
  // Drops the fraction first, so ISEVEN(2.9) is true. Comparing the remainder with 0 works for
  // negative numbers too, as -3 % 2 is -1 and not 1.
  if (c.Proceed) c.SetBoolean((Trunc64(Num(c, 0)) % 2 == 0) == even);
}
void fnIsEven(F& c) { IsEvenOrOdd(c, true); }
void fnIsOdd(F& c) { IsEvenOrOdd(c, false); }
void fnType(F& c) {
  c.CheckArgCount(1);
  c.EvaluateArg(0);
  if (!c.Proceed) return;
  // Indexed by the value kind, so the order of the entries depends on the numbering of the vk
  // constants and must change with it. A kind above vkError is reported with the code of vkError.
  static const int codes[] = {0, 1, 2, 4, 16};
  unsigned kind = c.Arg(0).ValueKind;
  c.SetNumber(codes[kind <= vkError ? kind : unsigned{vkError}]);
}
// N and T evaluate their argument even after a count error.
void fnN(F& c) {
  c.CheckArgCount(1);
  F& a = c.Arg(0);
  a.Evaluate(*c.CurrentEvaluation());
  if (!c.Proceed) return;
  // Each kind is handled here instead of by EvaluateArgAs, so that an error keeps its own text and
  // a null stays null. A text must read as a number as a whole call to ParseFormulaNumber; if that
  // fails, the message quotes it.
  switch (a.ValueKind) {
    case vkNumber:
      return c.SetNumber(a.Number);
    case vkText: {
      N value = 0;
      if (ParseFormulaNumber(a.Text, value)) return c.SetNumber(value);
      return c.SetError("cannot convert " + a.Text + " to a number");
    }
    case vkLogical:
      return c.SetNumber(a.Logical ? 1 : 0);
    case vkError:
      return c.SetError(a.Text);
    default:
      return c.SetNull();
  }
}
void fnT(F& c) {
  c.CheckArgCount(1);
  F& a = c.Arg(0);
  a.Evaluate(*c.CurrentEvaluation());
  if (!c.Proceed) return;
  switch (a.ValueKind) {
    case vkNumber:
      return c.SetText(FormatFormulaNumber(a.Number));
    case vkText:
      return c.SetText(a.Text);
    case vkLogical:
      return c.SetText(a.Logical ? "TRUE" : "FALSE");
    case vkError:
      return c.SetError(a.Text);
    default:
      return c.SetNull();
  }
}
// The conversion in EvaluateArgAs does the work; the number is passed on unchanged.
void fnValue(F& c) { Unary(c, [](N x) { return x; }); }

// --- Dates and times ---

const N kFirstDate = EncodeDate(1, 1, 1);
const N kLastDate = EncodeDate(9999, 12, 31);

void DecodeChecked(N value, int& year, int& month, int& day) {
  // The last date stands for the start of that day, so the limit lies one day later and any time
  // on 31 December 9999 is accepted. The negated form refuses NaN as well.
  if (!(value >= kFirstDate && value < kLastDate + 1)) throw TCalculationFault{};
  DecodeDate(static_cast<double>(value), year, month, day);
}
// Rounds the quotient down where C++ division cuts toward zero: -1 / 12 is 0 with a remainder, so
// 1 is taken off and the result is -1. An exact -12 / 12 stays -1. b must not be 0.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0 && (a < 0) != (b < 0)) ? 1 : 0); }

// Part is an index into the decoded parts, 0 for the year, 1 for the month and 2 for the day;
// other values would read outside the array.
template <int Part>
void DatePart(F& c) {
  c.CheckArgCount(1);
  c.EvaluateArgAs(0, vkNumber);
  if (!c.Proceed) return;
  int parts[3];
  DecodeChecked(Num(c, 0), parts[0], parts[1], parts[2]);
  c.SetNumber(parts[Part]);
}
// Milliseconds of the time of day of a date number.
std::int64_t TimeOfDay(N value) {
  // The fraction is taken by magnitude, so the time runs forward for negative date numbers too:
  // -1.25 is 6:00, or 21600000 ms. A fraction that rounds up to a full day is held at the last
  // millisecond, which prevents a jump to 0:00 of the same day.
  N fraction = std::fabs(value - std::trunc(value));
  std::int64_t ms = std::llround(fraction * 86400000);
  return ms >= 86400000 ? 86399999 : ms;
}
template <int Divisor, int Modulo>
void TimePart(F& c) {
  c.CheckArgCount(1);
  c.EvaluateArgAs(0, vkNumber);
  // The divisor is the unit's length in milliseconds and the modulus removes the larger units. For
  // 0.75, 64800000 / 3600000 gives hour 18, and 64800000 / 60000 = 1080 gives minute 1080 % 60 =
  // 0.
  if (c.Proceed) c.SetNumber(static_cast<N>(TimeOfDay(Num(c, 0)) / Divisor % Modulo));
}
void fnDate(F& c) {
  c.CheckArgCount(3);
  Numbers(c, 3);
  if (!c.Proceed) return;
  std::int64_t year = Whole32(Num(c, 0));
  std::int64_t month = Whole32(Num(c, 1));
  std::int64_t day = Whole32(Num(c, 2));
  if (year < 1) return c.SetError("DATE() requires the year to be a positive number");
  if (year > 9999) return c.SetError("DATE() requires the year to be before 9999.");
  // Months outside 1..12 carry into the years, then days outside the month into the months.
  std::int64_t carriedYear = year + FloorDiv(month - 1, 12);
  // Counts months from 0 for the carry and from 1 again afterwards. Month 14 of 2023 carries 1 and
  // becomes February 2024; month 0 carries -1 and becomes December of the year before.
  std::int64_t carriedMonth = month - 1 - FloorDiv(month - 1, 12) * 12 + 1;
  if (carriedYear < 1 || carriedYear > 9999) throw TCalculationFault{};
  // Date numbers count days, so adding day - 1 to the first of the month carries by itself: day 32
  // of January is 1 February, and day 0 is the last day of the previous month.
  N date = EncodeDate(static_cast<int>(carriedYear), static_cast<int>(carriedMonth), 1) + static_cast<N>(day - 1);
  if (date < kFirstDate || date > kLastDate)
    return c.SetError(std::to_string(year) + "-" + std::to_string(month) + "-" + std::to_string(day) +
                      " is not a valid date.");
  c.SetNumber(date);
}
void fnEoMonth(F& c) {
  c.CheckArgCount(2);
  Numbers(c, 2);
  if (!c.Proceed) return;
  int year = 0, month = 0, day = 0;
  DecodeChecked(Num(c, 0), year, month, day);
  // Counts months from year 0 and adds one more, to reach the month after the target. Its first
  // day minus one is the wanted end, whatever the length of the month: January 2024 plus 1 leads
  // to 1 March, and so to 29 February.
  std::int64_t months = static_cast<std::int64_t>(year) * 12 + (month - 1) + Whole32(Num(c, 1)) + 1;
  std::int64_t nextYear = FloorDiv(months, 12);
  std::int64_t nextMonth = months - nextYear * 12 + 1;
  // January of the year 10000 is let through because it is the month after December 9999, whose
  // last day is still a permitted result.
  if (nextYear < 1 || nextYear > 10000 || (nextYear == 10000 && nextMonth > 1)) throw TCalculationFault{};
  c.SetNumber(EncodeDate(static_cast<int>(nextYear), static_cast<int>(nextMonth), 1) - 1);
}
void fnNow(F& c) {
  if (c.CheckArgCount(0)) c.SetNumber(CurrentClock().Now());
}
void fnToday(F& c) {
  if (c.CheckArgCount(0)) c.SetNumber(std::trunc(static_cast<N>(CurrentClock().Now())));
}
void fnTime(F& c) {
  c.CheckArgCount(3);
  Numbers(c, 3);
  if (!c.Proceed) return;
  std::int64_t hour = Whole32(Num(c, 0));
  std::int64_t minute = Whole32(Num(c, 1));
  std::int64_t second = Whole32(Num(c, 2));
  if (hour < 0 || minute < 0 || second < 0)
    return c.SetError(std::to_string(hour) + ":" + std::to_string(minute) + ":" + std::to_string(second) +
                      " is not a valid time.");
  // Computed in 64 bits, as the hours alone could overflow 32 bits when multiplied. Full days are
  // dropped: TIME(25, 90, 0) is 95400 seconds, of which 9000 remain, or 2:30.
  std::int64_t seconds = (hour * 3600 + minute * 60 + second) % 86400;
  c.SetNumber(static_cast<N>(seconds) / 86400);
}
void fnWeekday(F& c) {
  c.CheckMinArgCount(1);
  c.EvaluateArgAs(0, vkNumber);
  if (c.ArgCount() >= 2) c.EvaluateArgAs(1, vkNumber);
  if (!c.Proceed) return;
  N type = c.ArgCount() >= 2 ? std::trunc(Num(c, 1)) : 1;
  // A type outside 1 to 3 is moved to the nearest valid one instead of being refused.
  if (type < 1) type = 1;
  if (type > 3) type = 3;
  // Rounding down keeps a negative number with a fraction on the day it falls in. The limit below
  // makes sure the value can be cast to 64 bits and refuses NaN.
  N date = std::floor(Num(c, 0));
  if (!(std::fabs(date) < 1e15)) throw TCalculationFault{};
  // Day 0, 30 December 1899, was a Saturday; 0 is Sunday here.
  std::int64_t fromSunday = ((static_cast<std::int64_t>(date) + 6) % 7 + 7) % 7;
  std::int64_t fromMonday = (fromSunday + 6) % 7;
  // Type 1 counts Sunday as 1, type 2 Monday as 1 and type 3 Monday as 0. For day 0, a Saturday,
  // these give 7, 6 and 5. The added 7 in the remainder above keeps earlier dates from giving a
  // negative weekday.
  c.SetNumber(type == 1 ? fromSunday + 1 : (type == 2 ? fromMonday + 1 : fromMonday));
}

// --- Texts ---

void fnChar(F& c) {
  c.CheckArgCount(1);
  c.EvaluateArgAs(0, vkNumber);
  if (!c.Proceed) return;
  std::int32_t code = Whole32(Num(c, 0));
  if (code < 0) return c.SetError("CHAR() requires its parameter to be >=0");
  // Codes from 256 wrap around: 321 gives the same character as 65, an "A".
  c.SetText(AnsiString(1, static_cast<char>(code % 256)));
}
template <class Fn>
void TextToText(F& c, Fn fn) {
  c.CheckArgCount(1);
  c.EvaluateArgAs(0, vkText);
  if (c.Proceed) c.SetText(fn(Txt(c, 0)));
}
void fnClean(F& c) {
  TextToText(c, [](const AnsiString& t) {
    AnsiString out;
    for (char ch : t)
      if (AnsiByte(ch) >= 32) out += ch;
    return out;
  });
}
void fnCode(F& c) {
  c.CheckArgCount(1);
  c.EvaluateArgAs(0, vkText);
  if (!c.Proceed) return;
  if (Txt(c, 0).empty()) return c.SetError("code() requires its parameter to be at least 1 character long");
  c.SetNumber(AnsiByte(Txt(c, 0)[0]));
}
void fnConcatenate(F& c) {
  c.CheckMinArgCount(1);
  for (std::size_t i = 0; i < c.ArgCount(); ++i) c.EvaluateArgAs(i, vkText);
  if (!c.Proceed) return;
  AnsiString result;
  for (std::size_t i = 0; i < c.ArgCount(); ++i) {
    // Tested before appending, so the result does not grow past the limit even for a moment.
    if (result.size() + Txt(c, i).size() > kMaxFormulaText) throw TCalculationFault{};
    result += Txt(c, i);
  }
  c.SetText(std::move(result));
}
void fnExact(F& c) {
  c.CheckArgCount(2);
  c.EvaluateArgAs(0, vkText);
  c.EvaluateArgAs(1, vkText);
  if (c.Proceed) c.SetBoolean(Txt(c, 0) == Txt(c, 1));
}
void FindOrSearch(F& c, bool ignoreCase) {
  c.CheckMinArgCount(2);
  if (c.ArgCount() > 3)
    c.SetError(ignoreCase ? "search() requires two or three parameters" : "find() requires two or three parameters");
  c.EvaluateArgAs(0, vkText);
  c.EvaluateArgAs(1, vkText);
  if (c.ArgCount() >= 3) c.EvaluateArgAs(2, vkNumber);
  if (!c.Proceed) return;
  std::int64_t start = c.ArgCount() >= 3 ? Whole32(Num(c, 2)) : 1;
  AnsiString what = ignoreCase ? UpperAscii(Txt(c, 0)) : Txt(c, 0);
  AnsiString within = ignoreCase ? UpperAscii(Txt(c, 1)) : Txt(c, 1);
  // An empty search text or a start below 1 yields 0, the same answer as for a text that is not
  // found. The check also protects the subtraction below, where a negative offset would turn into
  // a huge unsigned one.
  if (what.empty() || start < 1) return c.SetNumber(0);
  std::size_t found = FindText(within, what, static_cast<std::size_t>(start - 1));
  c.SetNumber(found == AnsiString::npos ? 0 : static_cast<N>(found + 1));
}
void fnFind(F& c) { FindOrSearch(c, false); }
void fnSearch(F& c) { FindOrSearch(c, true); }
void fnFixed(F& c) {
  c.CheckMinArgCount(1);
  if (c.ArgCount() > 3) c.SetError("fixed() requires between one and three parameters");
  c.EvaluateArgAs(0, vkNumber);
  if (c.ArgCount() >= 2) c.EvaluateArgAs(1, vkNumber);
  if (c.ArgCount() >= 3) c.EvaluateArgAs(2, vkLogical);
  if (!c.Proceed) return;
  N decimals = c.ArgCount() >= 2 ? std::trunc(Num(c, 1)) : 2;
  // Decimals are limited to 0 to 18 without an error, and 2 are used when the argument is missing.
  // A true third argument leaves out the thousands separators.
  int places = decimals < 0 ? 0 : (decimals > 18 ? 18 : static_cast<int>(decimals));
  bool plain = c.ArgCount() >= 3 && c.Arg(2).Logical;
  TFixedDigits digits = RoundToFixed(Num(c, 0), 18, places);
  const ILocale& locale = CurrentLocale();
  AnsiString result = digits.Negative ? "-" : "";
  result += plain ? digits.Whole : GroupThousands(digits.Whole, locale.ThousandsSeparator());
  // Without decimals the separator is left out too, so the text does not end in a bare decimal
  // sign.
  if (places > 0) {
    result += locale.DecimalSeparator();
    result += digits.Fraction;
  }
  c.SetText(std::move(result));
}
void LeftOrRight(F& c, bool left) {
  c.CheckMinArgCount(1);
  if (c.ArgCount() > 2) c.SetError(left ? "left() requires one or two parameters" : "right() requires one or two parameters");
  c.EvaluateArgAs(0, vkText);
  if (c.ArgCount() >= 2) c.EvaluateArgAs(1, vkNumber);
  if (!c.Proceed) return;
  std::int64_t count = c.ArgCount() >= 2 ? Whole32(Num(c, 1)) : 1;
  if (count < 0)
    return c.SetError(left ? "left() requires the second parameter to be >=0" : "right() requires the second parameter to be >=0");
  const AnsiString& text = Txt(c, 0);
  // A count beyond the length takes the whole text, which also keeps the subtraction for RIGHT
  // from going below 0. RIGHT("abcd", 2) starts at 4 - 2 = 2 and gives "cd".
  std::size_t n = std::min(static_cast<std::size_t>(count), text.size());
  c.SetText(left ? text.substr(0, n) : text.substr(text.size() - n));
}
void fnLeft(F& c) { LeftOrRight(c, true); }
void fnRight(F& c) { LeftOrRight(c, false); }
void fnLen(F& c) {
  c.CheckArgCount(1);
  c.EvaluateArgAs(0, vkText);
  if (c.Proceed) c.SetNumber(static_cast<N>(Txt(c, 0).size()));
}
void fnLower(F& c) { TextToText(c, [](const AnsiString& t) { return LowerAscii(t); }); }
void fnUpper(F& c) { TextToText(c, [](const AnsiString& t) { return UpperAscii(t); }); }
void fnMid(F& c) {
  c.CheckArgCount(3);
  c.EvaluateArgAs(0, vkText);
  c.EvaluateArgAs(1, vkNumber);
  c.EvaluateArgAs(2, vkNumber);
  if (!c.Proceed) return;
  std::int64_t start = Whole32(Num(c, 1));
  std::int64_t count = Whole32(Num(c, 2));
  if (start < 1) return c.SetError("mid() requires the second parameter to be >=1");
  if (count < 0) return c.SetError("mid() requires the third parameter to be >=0");
  const AnsiString& text = Txt(c, 0);
  std::size_t from = static_cast<std::size_t>(start - 1);
  // substr throws when the start lies beyond the end, so that case gives an empty text here. A
  // count that is too large needs no check, as substr stops at the end.
  c.SetText(from < text.size() ? text.substr(from, static_cast<std::size_t>(count)) : AnsiString());
}
void fnProper(F& c) {
  TextToText(c, [](const AnsiString& t) {
    AnsiString out(t);
    bool inWord = false;
    for (char& ch : out) {
      unsigned char b = AnsiByte(ch);
      bool ascii = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z');
      // These bytes count as part of a word but are not changed themselves, so an ASCII letter
      // after one of them is lower-cased. Other characters end the word, digits and apostrophes
      // included: "o'neil 2nd" becomes "O'Neil 2Nd".
      bool other = (b >= 192 && b <= 214) || b >= 216;
      if (ascii) {
        if (!inWord && b >= 'a') ch = static_cast<char>(b - 'a' + 'A');
        if (inWord && b <= 'Z') ch = static_cast<char>(b - 'A' + 'a');
      }
      inWord = ascii || other;
    }
    return out;
  });
}
void fnReplace(F& c) {
  c.CheckArgCount(4);
  c.EvaluateArgAs(0, vkText);
  c.EvaluateArgAs(1, vkNumber);
  c.EvaluateArgAs(2, vkNumber);
  c.EvaluateArgAs(3, vkText);
  if (!c.Proceed) return;
  std::int64_t start = Whole32(Num(c, 1));
  std::int64_t count = Whole32(Num(c, 2));
  if (start < 1) return c.SetError("replace() requires the second parameter to be >=1");
  if (count < 0) return c.SetError("replace() requires the third parameter to be >=0");
  const AnsiString& text = Txt(c, 0);
  // Both cut points are limited to the length, so a start beyond the end appends the new text.
  // REPLACE("abcdef", 3, 2, "X") has head 2 and tail 4 and gives "abXef".
  std::size_t head = std::min(static_cast<std::size_t>(start - 1), text.size());
  std::size_t tail = std::min(static_cast<std::size_t>(start - 1 + count), text.size());
  if (head + Txt(c, 3).size() + (text.size() - tail) > kMaxFormulaText) throw TCalculationFault{};
  c.SetText(text.substr(0, head) + Txt(c, 3) + text.substr(tail));
}
void fnRept(F& c) {
  c.CheckArgCount(2);
  c.EvaluateArgAs(0, vkText);
  c.EvaluateArgAs(1, vkNumber);
  if (!c.Proceed) return;
  std::int64_t count = Whole32(Num(c, 1));
  if (count > 32768) return c.SetError("rept() requires the second parameter to be <32768");
  if (count <= 0) return c.SetText({});
  const AnsiString& text = Txt(c, 0);
  // Checked before reserve, so a refused call does not allocate the long text first.
  if (text.size() * static_cast<std::size_t>(count) > kMaxFormulaText) throw TCalculationFault{};
  AnsiString result;
  result.reserve(text.size() * static_cast<std::size_t>(count));
  for (std::int64_t i = 0; i < count; ++i) result += text;
  c.SetText(std::move(result));
}
void fnSubstitute(F& c) {
  c.CheckMinArgCount(3);
  if (c.ArgCount() > 4) c.SetError("substitute() expects three or four parameters");
  c.EvaluateArgAs(0, vkText);
  c.EvaluateArgAs(1, vkText);
  c.EvaluateArgAs(2, vkText);
  if (c.ArgCount() >= 4) c.EvaluateArgAs(3, vkNumber);
  if (!c.Proceed) return;
  const AnsiString& text = Txt(c, 0);
  const AnsiString& old = Txt(c, 1);
  const AnsiString& replacement = Txt(c, 2);
  std::int64_t instance = c.ArgCount() >= 4 ? Whole32(Num(c, 3)) : 0;
  // An empty search text must leave here: it would match without moving the position, and the loop
  // below would not end.
  if (old.empty()) return c.SetText(text);
  AnsiString result;
  std::size_t position = 0;
  std::int64_t occurrence = 0;
  for (;;) {
    std::size_t found = FindText(text, old, position);
    if (found == AnsiString::npos) break;
    ++occurrence;
    result.append(text, position, found - position);
    // Without an instance, or with one of 0 or less, each match is replaced; otherwise the matches
    // before the wanted one are copied back. SUBSTITUTE("a-b-c", "-", "+", 2) builds "a-", then
    // "b+", stops and appends "c".
    if (instance <= 0 || occurrence == instance)
      result += replacement;
    else
      result += old;
    // Continues behind the match in the source text, so matches do not overlap and inserted text
    // is not searched again.
    position = found + old.size();
    if (result.size() > kMaxFormulaText) throw TCalculationFault{};
    if (instance > 0 && occurrence == instance) break;
  }
  result.append(text, position, AnsiString::npos);
  c.SetText(std::move(result));
}
void fnText(F& c) {
  c.CheckArgCount(2);
  c.EvaluateArgAs(0, vkNumber);
  c.EvaluateArgAs(1, vkText);
  if (!c.Proceed) return;
  double value = static_cast<double>(Num(c, 0));
  // Tested after the conversion, since the converted value is what FormatText receives.
  if (!std::isfinite(value)) throw TCalculationFault{};
  AnsiString result, error;
  if (!FormatText(value, Txt(c, 1), result, error)) return c.SetError(error);
  c.SetText(std::move(result));
}
void fnTrim(F& c) {
  TextToText(c, [](const AnsiString& t) {
    // Cuts blanks and control characters at both ends and leaves those inside: "  a  b " becomes
    // "a  b". For a text of blanks alone the two positions meet and the result is empty.
    std::size_t first = 0, last = t.size();
    while (first < last && AnsiByte(t[first]) <= 32) ++first;
    while (last > first && AnsiByte(t[last - 1]) <= 32) --last;
    return t.substr(first, last - first);
  });
}

// Built on the first call and shared by the lookup and the count. The keys are views of string
// literals, which live as long as the program; a key made from a temporary string would dangle.
// Names are entered in upper case, and of two equal names only one would be kept.
const std::unordered_map<AnsiView, TFormulaFunction>& FunctionTable() {
  static const std::unordered_map<AnsiView, TFormulaFunction> table = {
      {"ABS", fnAbs},
      {"ACOS", fnAcos},
      {"ACOSH", fnAcosh},
      {"ASIN", fnAsin},
      {"ASINH", fnAsinh},
      {"ATAN", fnAtan},
      {"ATAN2", fnAtan2},
      {"ATANH", fnAtanh},
      {"CEILING", fnCeiling},
      {"COMBIN", fnCombin},
      {"COS", fnCos},
      {"COSH", fnCosh},
      {"DEGREES", fnDegrees},
      {"EVEN", fnEven},
      {"EXP", fnExp},
      {"FACT", fnFact},
      {"FACTDOUBLE", fnFactDouble},
      {"FLOOR", fnFloor},
      {"GCD", fnGcd},
      {"INT", fnInt},
      {"LCM", fnLcm},
      {"LN", fnLn},
      {"LOG", fnLog},
      {"LOG10", fnLog10},
      {"MOD", fnMod},
      {"ODD", fnOdd},
      {"PI", fnPi},
      {"POWER", fnPower},
      {"PRODUCT", fnProduct},
      {"QUOTIENT", fnQuotient},
      {"RADIANS", fnRadians},
      {"RAND", fnRand},
      {"RANDBETWEEN", fnRandBetween},
      {"ROMAN", fnRoman},
      {"ROUND", fnRound},
      {"ROUNDDOWN", fnRoundDown},
      {"ROUNDUP", fnRoundUp},
      {"SIGN", fnSign},
      {"SIN", fnSin},
      {"SINH", fnSinh},
      {"SQRT", fnSqrt},
      {"SQRTPI", fnSqrtPi},
      {"SUM", fnSum},
      {"TAN", fnTan},
      {"TANH", fnTanh},
      {"TRUNC", fnTrunc},
      {"AND", fnAnd},
      {"OR", fnOr},
      {"NOT", fnNot},
      {"TRUE", fnTrue},
      {"FALSE", fnFalse},
      {"IF", fnIf},
      {"IIF", fnIf},
      {"CHOOSE", fnChoose},
      {"INFO", fnInfo},
      {"ISERROR", IsKind<vkError>},
      {"ISLOGICAL", IsKind<vkLogical>},
      {"ISNUMBER", IsKind<vkNumber>},
      {"ISTEXT", IsKind<vkText>},
      {"ISEVEN", fnIsEven},
      {"ISODD", fnIsOdd},
      {"TYPE", fnType},
      {"N", fnN},
      {"T", fnT},
      {"VALUE", fnValue},
      {"DATE", fnDate},
      {"DAY", DatePart<2>},
      {"EOMONTH", fnEoMonth},
      {"HOUR", TimePart<3600000, 24>},
      {"MINUTE", TimePart<60000, 60>},
      {"MONTH", DatePart<1>},
      {"NOW", fnNow},
      {"SECOND", TimePart<1000, 60>},
      {"TIME", fnTime},
      {"TODAY", fnToday},
      {"WEEKDAY", fnWeekday},
      {"YEAR", DatePart<0>},
      {"CHAR", fnChar},
      {"CLEAN", fnClean},
      {"CODE", fnCode},
      {"CONCATENATE", fnConcatenate},
      {"EXACT", fnExact},
      {"FIND", fnFind},
      {"FIXED", fnFixed},
      {"LEFT", fnLeft},
      {"LEN", fnLen},
      {"LOWER", fnLower},
      {"MID", fnMid},
      {"PROPER", fnProper},
      {"REPLACE", fnReplace},
      {"REPT", fnRept},
      {"RIGHT", fnRight},
      {"SEARCH", fnSearch},
      {"SUBSTITUTE", fnSubstitute},
      {"TEXT", fnText},
      {"TRIM", fnTrim},
      {"UPPER", fnUpper},
  };
  return table;
}

}  // namespace

// Restarts the shared generator, so the RAND and RANDBETWEEN calls that follow repeat the same
// sequence for the same seed in the same order of evaluation.
void SeedFormulaRandom(std::uint64_t seed) { RandomGenerator().seed(seed); }

namespace FormulaInternal {

// Compares exactly, so the caller has to pass the name in upper case. An unknown name gives
// nullptr, which must be tested before the call.
TFormulaFunction FindFormulaFunction(AnsiView upperName) {
  const auto& table = FunctionTable();
  auto it = table.find(upperName);
  return it == table.end() ? nullptr : it->second;
}

// Counts names, not implementations: IF and IIF share one function and count as two.
std::size_t FormulaFunctionCount() { return FunctionTable().size(); }

}  // namespace FormulaInternal
