#pragma once
// The two accounting rules and how each keeps money and prices. The portfolio holds every amount
// and price in extended precision; the rule in force decides what a stored value is rounded to
// and how it is read back:
// - classic: single precision, at the points the classic arithmetic rounds (every stored amount
//   and price is a single; a value computed under today's rule is read as its nearest single);
// - today's: amounts exact in fen (the field holds the extended value nearest to fen / 100, which
//   is also what the user file stores), prices exact decimals (a typed price is the extended value
//   nearest to its text; an average keeps full extended precision).

#include <string>
#include <string_view>

namespace qentro {

enum class FeeRule {
  Classic,  // single precision, the classic fees
  Today,    // money to the fen, today's fees
};

// Amounts under today's rule are whole fen within +-2^62 fen (about 4.6 x 10^16 yuan), so that
// the sum of two never leaves 64 bits. A stored value beyond (only a hand-made file holds one) is
// kept as it is and computed with in extended precision.
inline constexpr long long kFenLimit = 1LL << 62;

// Whether yuan lies within the range of whole fen above (an infinity or NaN does not).
bool InFenRange(long double yuan);
// yuan in whole fen, rounded half away from zero, from its exact binary value. Saturates at
// +-kFenLimit outside the range; NaN gives 0.
long long Fen(long double yuan);
// The extended value nearest to fen / 100 yuan.
long double FromFen(long long fen);

// A stored value as the classic rule reads it: its nearest single.
float ClassicValue(long double stored);

// The value an amount takes when it is stored, and is read as, under rule: classic its nearest
// single; today's the extended value nearest to its whole fen (half away from zero), or the value
// itself where it lies beyond the range of fen.
long double StoreAmount(FeeRule rule, long double yuan);
// The same for a price: classic its nearest single; today's the value itself.
long double StorePrice(FeeRule rule, long double price);

// a + b and a - b of two amounts, stored under rule. Classic: the two singles added in extended
// precision and rounded to single; today's: exact in fen (each read as StoreAmount first).
long double AddAmounts(FeeRule rule, long double a, long double b);
long double SubtractAmounts(FeeRule rule, long double a, long double b);

// A typed amount in whole fen, from its exact decimal value: a third decimal and beyond round half
// away from zero (1,234,567.885 gives 123456789 fen). Throws ConversionError for a text that is no
// number (the number rule) and for an amount beyond the range of fen.
long long TextToFen(std::string_view text);
// A typed amount as rule stores it: classic TextToSingle; today's FromFen(TextToFen(text)).
long double TextToAmount(FeeRule rule, std::string_view text);

// A typed price as rule holds it: classic TextToSingle; today's the extended value nearest to the
// text's exact decimal, which may have at most three decimals (a fourth is a ConversionError: no
// exchange quotes one). Throws ConversionError for a text that is no number.
long double TextToPrice(FeeRule rule, std::string_view text);

// How many decimals a price of a security type shows under rule: three for funds and bonds
// (types 2 to 8) under today's rule, two otherwise.
int PriceDecimals(FeeRule rule, int type);
// "%.2f" or "%.3f" of price, by PriceDecimals; the formatter's rounding.
std::string PriceText(FeeRule rule, int type, long double price);

// The number of decimals of a number text's exact value ("0.0250" has 3, "5" none). Throws
// ConversionError for a text that is no number.
int DecimalPlacesOf(std::string_view text);

// The texts the settings store keeps for a rule, "classic" and "today"; an unknown text reads as
// the classic rule.
const char* FeeRuleKey(FeeRule rule);
FeeRule FeeRuleFromKey(std::string_view key);

}  // namespace qentro
