/*
 * Amounts travel as yuan in extended precision and are brought to the precision of the fee rule
 * whenever they are stored, added or read from text. The classic rule narrows to single precision;
 * today's rule goes through whole fen, so that sums are made on integers.
 */
#include "core/money.h"

#include <cmath>

#include "core/decimal.h"
#include "core/numtext.h"

namespace qentro {

namespace {

constexpr int kMaxPriceDecimals = 3;

long long ClampedFen(Int128 fen) {
  if (fen > kFenLimit) return kFenLimit;
  if (fen < -kFenLimit) return -kFenLimit;
  return static_cast<long long>(fen);
}

}  // namespace

// The bound itself is outside the range, and so are infinities and NaN.
bool InFenRange(long double yuan) {
  // Compared in fen, so that the bound is the one Fen keeps to.
  return std::isfinite(yuan) && std::fabs(yuan) * 100 < static_cast<long double>(kFenLimit);
}

long long Fen(long double yuan) {
  // NaN is caught first because it also fails InFenRange and would otherwise come out as the
  // limit.
  if (std::isnan(yuan)) return 0;
  if (!InFenRange(yuan)) return yuan < 0 ? -kFenLimit : kFenLimit;
  // Within the range the product cannot overflow.
  return ClampedFen(*RoundBinaryToDecimals(yuan, 2));
}

long double FromFen(long long fen) {
  // fen is a whole number below 2^63, exact in extended; one division rounds once, to nearest.
  return static_cast<long double>(fen) / 100;
}

// Single precision drops digits on purpose here: 100000.01 becomes 100000.0078125.
float ClassicValue(long double stored) { return static_cast<float>(stored); }

long double StoreAmount(FeeRule rule, long double yuan) {
  if (rule == FeeRule::Classic) return ClassicValue(yuan);
  // An amount beyond the range stays unrounded, as Fen would replace it with the limit.
  return InFenRange(yuan) ? FromFen(Fen(yuan)) : yuan;
}

long double StorePrice(FeeRule rule, long double price) {
  return rule == FeeRule::Classic ? ClassicValue(price) : price;
}

long double AddAmounts(FeeRule rule, long double a, long double b) {
  if (rule == FeeRule::Classic) {
    // Both terms are narrowed before the sum and the result once more, so extra digits in a or b
    // do not reach it.
    return ClassicValue(static_cast<long double>(ClassicValue(a)) + ClassicValue(b));
  }
  // 0.10 and 0.20 add as 10 + 20 fen and give 30, with no binary remainder carried along.
  if (InFenRange(a) && InFenRange(b)) return FromFen(Fen(a) + Fen(b));
  return StoreAmount(rule, a + b);
}

long double SubtractAmounts(FeeRule rule, long double a, long double b) {
  if (rule == FeeRule::Classic) {
    return ClassicValue(static_cast<long double>(ClassicValue(a)) - ClassicValue(b));
  }
  if (InFenRange(a) && InFenRange(b)) return FromFen(Fen(a) - Fen(b));
  return StoreAmount(rule, a - b);
}

long long TextToFen(std::string_view text) {
  // Rounding works on the decimal digits, not on a binary value: "12.347" gives 1235. The limit
  // itself is refused, in line with InFenRange.
  const auto fen = RoundToDecimals(ParseDecimal(text), 2);
  if (!fen || *fen >= kFenLimit || *fen <= -kFenLimit) throw ConversionError(std::string(text));
  return static_cast<long long>(*fen);
}

long double TextToAmount(FeeRule rule, std::string_view text) {
  if (rule == FeeRule::Classic) return TextToSingle(text);
  return FromFen(TextToFen(text));
}

long double TextToPrice(FeeRule rule, std::string_view text) {
  if (rule == FeeRule::Classic) return TextToSingle(text);
  // "1.234" passes and "1.2345" throws; a price is refused rather than rounded.
  if (DecimalPlaces(ParseDecimal(text)) > kMaxPriceDecimals)
    throw ConversionError(std::string(text));
  // Correctly rounded, so the nearest extended value to the decimal.
  return TextToFloat(text);
}

int PriceDecimals(FeeRule rule, int type) {
  // Types outside 2 to 8, -1 included, get two decimals under either rule.
  return rule == FeeRule::Today && type >= 2 && type <= 8 ? 3 : 2;
}

std::string PriceText(FeeRule rule, int type, long double price) {
  return PriceDecimals(rule, type) == 3 ? Fixed3(price) : Fixed2(price);
}

int DecimalPlacesOf(std::string_view text) { return DecimalPlaces(ParseDecimal(text)); }

const char* FeeRuleKey(FeeRule rule) { return rule == FeeRule::Today ? "today" : "classic"; }

FeeRule FeeRuleFromKey(std::string_view key) {
  // A key that is not "today", even an unknown one, reads as the classic rule without an error.
  return key == "today" ? FeeRule::Today : FeeRule::Classic;
}

}  // namespace qentro
