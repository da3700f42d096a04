#pragma once
// Exact decimal numbers for today's accounting: a setting's text, a typed amount or price, a trade
// value. Binary floating point cannot hold 0.001 or 0.025, and a fee that lands on half a fen has
// to round as the broker rounds it, so these figures are worked out on whole numbers of a power of
// ten. Every operation reports an overflow instead of wrapping round; the callers then fall back
// to extended precision.

#include <optional>
#include <string_view>

namespace qentro {

// 128-bit whole numbers: the product of a trade value and a rate passes 64 bits.
__extension__ typedef __int128 Int128;
__extension__ typedef unsigned __int128 UInt128;

// coefficient x 10^exponent, exactly.
struct Decimal {
  Int128 coefficient = 0;
  int exponent = 0;
};

// The exact decimal value of a text that the number rule accepts (TextToFloat): blanks at both
// ends, sign, digits with at most one point, exponent; a lone point is 0. Trailing zeros of the
// digits go into the exponent. Beyond 36 significant digits the rest rounds half away from zero
// (no setting or amount comes near). Throws ConversionError for what TextToFloat refuses.
Decimal ParseDecimal(std::string_view text);

// The number of decimals of the value (0.0250 has 3, 1e3 has 0).
int DecimalPlaces(const Decimal& value);

// a x b exactly; nothing on overflow.
std::optional<Decimal> Multiply(const Decimal& a, const Decimal& b);
// a + b exactly; nothing on overflow.
std::optional<Decimal> Add(const Decimal& a, const Decimal& b);
// The value in units of 10^-decimals, rounded half away from zero; nothing on overflow.
std::optional<Int128> RoundToDecimals(const Decimal& value, int decimals);
// The same, cut toward zero.
std::optional<Int128> TruncateToDecimals(const Decimal& value, int decimals);
// The extended value nearest to the decimal (correctly rounded).
long double ToExtended(const Decimal& value);

// factor x value, taken exactly as the binary number value is (no detour through a decimal
// text), in units of 10^-decimals, rounded half away from zero; nothing on overflow or for a value
// that is not finite.
std::optional<Int128> RoundBinaryToDecimals(long double value, int decimals, long long factor = 1);

}  // namespace qentro
