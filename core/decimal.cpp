/*
 * Does decimal arithmetic on a 128-bit whole coefficient and a power of ten, so that sums and
 * products are exact or are not given at all. Text is parsed into that form, and results leave it
 * as whole counts of a chosen decimal place or as an extended floating value. Most steps work on
 * unsigned magnitudes and put the sign back last, which makes rounding symmetric about zero. A
 * result that does not fit comes back as nothing, so callers must test each optional before using
 * it. Binary values have their own rounding path, which works on their exact bits.
 */
#include "core/decimal.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "core/numtext.h"

namespace qentro {

namespace {

// With 36 digits the coefficient is at most 10^36 even after rounding up, well inside an Int128,
// which ends near 1.7 x 10^38.
constexpr int kMaxSignificantDigits = 36;
// Far beyond any exponent a number of the extended range has; keeps the sums of exponents in int.
constexpr long kExponentLimit = 1000000;
constexpr UInt128 kMaxMagnitude = ~UInt128(0) >> 1;  // the largest Int128
constexpr int kMaxPower = 38;                        // 10^38 is the largest power in an Int128

UInt128 Power10(int n) {
  UInt128 p = 1;
  for (int i = 0; i < n; ++i) p *= 10;
  return p;
}

// Subtracting from an unsigned zero also works for the lowest Int128, whose plain negation would
// overflow.
UInt128 Magnitude(Int128 value) {
  return value < 0 ? UInt128(0) - static_cast<UInt128>(value) : static_cast<UInt128>(value);
}

// The lowest Int128 is never produced, since its magnitude is one above the limit. Negating any
// result is therefore always possible.
std::optional<Int128> Signed(UInt128 magnitude, bool negative) {
  if (magnitude > kMaxMagnitude) return std::nullopt;
  const auto value = static_cast<Int128>(magnitude);
  return negative ? -value : value;
}

// The compilers' overflow built-ins need a runtime routine for 128 bits that not every runtime
// library has; magnitudes are checked by hand instead.
std::optional<UInt128> MultiplyMagnitudes(UInt128 a, UInt128 b) {
  // Dividing the limit first tells whether the product would pass it, without ever forming a
  // product that wraps.
  if (a != 0 && b > kMaxMagnitude / a) return std::nullopt;
  return a * b;
}

std::optional<Int128> MultiplyChecked(Int128 a, Int128 b) {
  const auto product = MultiplyMagnitudes(Magnitude(a), Magnitude(b));
  if (!product) return std::nullopt;
  return Signed(*product, (a < 0) != (b < 0));
}

std::optional<Int128> ScaleUp(Int128 value, int power) {
  if (value == 0) return Int128(0);
  if (power > kMaxPower) return std::nullopt;
  return MultiplyChecked(value, static_cast<Int128>(Power10(power)));
}

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 0x20; }

// value / 10^power, rounded half away from zero or cut toward zero.
Int128 ScaleDown(Int128 value, int power, bool round) {
  // Every magnitude is below 2 x 10^38, so beyond 10^38 nothing reaches one half.
  if (power > kMaxPower) return 0;
  const UInt128 divisor = Power10(power);
  const UInt128 magnitude = Magnitude(value);
  UInt128 quotient = magnitude / divisor;
  const UInt128 remainder = magnitude % divisor;
  // The remainder is at least half the divisor when it is no smaller than what is missing to the
  // next multiple. For -125 and power 1 the quotient is 12 with remainder 5, and 5 >= 5 makes it
  // 13, so the result is -13; cut instead of rounded it is -12.
  if (round && remainder >= divisor - remainder) ++quotient;
  const auto result = static_cast<Int128>(quotient);
  return value < 0 ? -result : result;
}

std::optional<Int128> ToDecimals(const Decimal& value, int decimals, bool round) {
  // The shift is what remains between the stored exponent and the wanted place: 12.345 is 12345
  // with exponent -3, so two decimals leave -1, and 12345 scaled down by one digit rounds to 1235.
  const long shift = static_cast<long>(value.exponent) + decimals;
  if (shift >= 0) {
    if (value.coefficient == 0) return Int128(0);
    if (shift > kMaxPower) return std::nullopt;
    return ScaleUp(value.coefficient, static_cast<int>(shift));
  }
  if (-shift > kMaxPower) return Int128(0);
  return ScaleDown(value.coefficient, static_cast<int>(-shift), round);
}

Decimal Normalized(Decimal value) {
  // Zero has to leave first: it divides by ten forever, and the loop below would not end.
  if (value.coefficient == 0) return {};
  while (value.coefficient % 10 == 0) {
    value.coefficient /= 10;
    ++value.exponent;
  }
  return value;
}

std::string DigitsOf(UInt128 magnitude) {
  std::string digits;
  do {
    digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(magnitude % 10)));
    magnitude /= 10;
  } while (magnitude != 0);
  return digits;
}

}  // namespace

// The binary conversion is called only for the errors it raises; its result is dropped. The loops
// below rely on that check and take each character as a digit, the point or the exponent sign
// without testing it again.
Decimal ParseDecimal(std::string_view text) {
  // The same texts are numbers as for the binary conversion, and the same errors are raised.
  TextToFloat(text);
  std::string_view body = text;
  while (!body.empty() && IsBlank(body.front())) body.remove_prefix(1);
  while (!body.empty() && IsBlank(body.back())) body.remove_suffix(1);

  std::size_t i = 0;
  bool negative = false;
  if (i < body.size() && (body[i] == '+' || body[i] == '-')) negative = body[i++] == '-';
  Int128 coefficient = 0;
  long scale = 0;
  int significant = 0;
  int firstDropped = -1;
  bool afterPoint = false;
  for (; i < body.size() && body[i] != 'e' && body[i] != 'E'; ++i) {
    if (body[i] == '.') {
      afterPoint = true;
      continue;
    }
    const int digit = body[i] - '0';
    // Leading zeros use up no significant digits but still move the scale behind the point.
    // "0.0120" becomes 120 with scale -4, which is normalized to 12 with exponent -3.
    if (significant == 0 && digit == 0) {
      if (afterPoint) --scale;
    } else if (significant < kMaxSignificantDigits) {
      coefficient = coefficient * 10 + digit;
      ++significant;
      if (afterPoint) --scale;
    } else {
      // Of the digits beyond the limit only the first decides the rounding. Those before the point
      // still raise the scale, because each stands for a factor of ten.
      if (firstDropped < 0) firstDropped = digit;
      if (!afterPoint) ++scale;
    }
  }
  if (firstDropped >= 5) ++coefficient;
  long exponent = 0;
  if (i < body.size()) {
    ++i;  // the 'e'
    bool exponentNegative = false;
    if (i < body.size() && (body[i] == '+' || body[i] == '-')) exponentNegative = body[i++] == '-';
    for (; i < body.size(); ++i) {
      // Digits past the limit are read but not added, so a very long exponent cannot overflow.
      if (exponent < kExponentLimit) exponent = exponent * 10 + (body[i] - '0');
    }
    if (exponentNegative) exponent = -exponent;
  }
  if (coefficient == 0) return {};
  Decimal value;
  value.coefficient = negative ? -coefficient : coefficient;
  value.exponent = static_cast<int>(scale + exponent);
  return Normalized(value);
}

// Trailing zeros do not count: 1.50 has one place and 1200 has none.
int DecimalPlaces(const Decimal& value) {
  const Decimal normal = Normalized(value);
  return normal.exponent < 0 ? -normal.exponent : 0;
}

std::optional<Decimal> Multiply(const Decimal& a, const Decimal& b) {
  const auto product = MultiplyChecked(a.coefficient, b.coefficient);
  if (!product) return std::nullopt;
  // The product is not normalized: 1.5 times 0.20, held as 15 and 20, gives 300 with exponent -3.
  return Decimal{*product, a.exponent + b.exponent};
}

std::optional<Decimal> Add(const Decimal& a, const Decimal& b) {
  if (a.coefficient == 0) return b;
  if (b.coefficient == 0) return a;
  // Both operands are brought to the smaller exponent, which loses no digit: 1.5 + 0.25 becomes
  // 150 + 25 with exponent -2. Operands too far apart in size fail in the scaling.
  const int exponent = a.exponent < b.exponent ? a.exponent : b.exponent;
  const auto x = ScaleUp(a.coefficient, a.exponent - exponent);
  const auto y = ScaleUp(b.coefficient, b.exponent - exponent);
  if (!x || !y) return std::nullopt;
  const Int128 max = static_cast<Int128>(kMaxMagnitude);
  // The room left is tested before adding, since overflow of a signed sum is undefined.
  if ((*y > 0 && *x > max - *y) || (*y < 0 && *x < -max - *y)) return std::nullopt;
  return Decimal{*x + *y, exponent};
}

std::optional<Int128> RoundToDecimals(const Decimal& value, int decimals) {
  return ToDecimals(value, decimals, true);
}

std::optional<Int128> TruncateToDecimals(const Decimal& value, int decimals) {
  return ToDecimals(value, decimals, false);
}

long double ToExtended(const Decimal& value) {
  if (value.coefficient == 0) return 0.0L;
  // A coefficient of 64 bits is exact in extended, and so is 10^n up to 10^27: one division then
  // rounds once, to nearest. Trade values and fen take this way.
  const UInt128 magnitude = Magnitude(value.coefficient);
  if (magnitude >> 64 == 0 && value.exponent <= 0 && value.exponent >= -27) {
    const auto whole = static_cast<long double>(static_cast<std::uint64_t>(magnitude));
    long double divisor = 1;
    for (int i = 0; i < -value.exponent; ++i) divisor *= 10;
    const long double result = whole / divisor;
    return value.coefficient < 0 ? -result : result;
  }
  // Other values are written out as digits and exponent, such as "-15e2", and the text conversion
  // does the rounding.
  const std::string text = (value.coefficient < 0 ? "-" : "") +
                           DigitsOf(Magnitude(value.coefficient)) + "e" +
                           std::to_string(value.exponent);
  try {
    return TextToFloat(text);
  } catch (const ConversionError&) {
    // Beyond the extended range.
    const long double inf = std::numeric_limits<long double>::infinity();
    return value.coefficient < 0 ? -inf : inf;
  }
}

// Gives value * factor * 10^decimals as a whole number, rounded half away from zero. The binary
// value is taken exactly, so a half is a true half. For 0.125 with factor 1 and two decimals the
// significand is 2^63 and the shift -66; 100 * 2^63 / 2^66 is 12.5, which gives 13.
std::optional<Int128> RoundBinaryToDecimals(long double value, int decimals, long long factor) {
  if (!std::isfinite(value) || decimals < 0 || decimals > kMaxPower) return std::nullopt;
  if (value == 0 || factor == 0) return Int128(0);
  // value = significand x 2^(exponent - 64), the significand a whole number of 64 bits.
  int exponent = 0;
  const long double fraction = std::frexp(std::fabs(value), &exponent);
  const auto significand = static_cast<std::uint64_t>(std::ldexp(fraction, 64));
  // Widened before the sign is changed, because the lowest long long has no positive counterpart
  // in its own type.
  const auto factorMagnitude =
      static_cast<UInt128>(factor < 0 ? -static_cast<Int128>(factor) : static_cast<Int128>(factor));
  auto scaled = MultiplyMagnitudes(significand, factorMagnitude);
  if (scaled) scaled = MultiplyMagnitudes(*scaled, Power10(decimals));
  // The limit applies to the product before the shift down, so a large factor with many decimals
  // can give nothing even for a small value.
  if (!scaled) return std::nullopt;
  UInt128 n = *scaled;
  const int shift = exponent - 64;
  if (shift >= 0) {
    if (shift >= 127 || n > (kMaxMagnitude >> shift)) return std::nullopt;
    n <<= shift;
  } else {
    const int down = -shift;
    // Shifting a 128-bit number by 128 or more is undefined, so such distances are kept away from
    // the general case.
    if (down > 128) {
      n = 0;
    } else if (down == 128) {
      n = n >> 127;  // one exactly when n reaches one half of 2^128
    } else {
      const UInt128 half = UInt128(1) << (down - 1);
      // The mask keeps exactly the bits that the shift drops; they must be taken before n changes.
      const UInt128 remainder = n & ((half << 1) - 1);
      n >>= down;
      if (remainder >= half) ++n;
    }
  }
  return Signed(n, (value < 0) != (factor < 0));
}

}  // namespace qentro
