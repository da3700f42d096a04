#pragma once
// Exact figures of the journal: money as a whole number of fen (long long), prices as decimal
// texts.

#include <optional>
#include <string>
#include <string_view>

#include "core/money.h"

namespace qentro {

// The amount in fen as "%.2f" shows yuan: taken to 18 significant digits, then a third decimal of
// 5 or more rounds away from zero, so a single-precision amount of the classic rule gives the fen
// its panels show; an amount of today's rule, its own fen. Nothing for a value that is no number or
// beyond the range of fen (kFenLimit).
std::optional<long long> FenOf(long double yuan);

// "-1234.50": the sign when negative, the yuan, a point and two decimals.
std::string FenText(long long fen);

// An optional minus, digits, and at most two decimals after a point ("12", "12.5", "-0.05"),
// nothing else; nothing beyond the range of fen (kFenLimit).
std::optional<long long> ParseFenText(std::string_view text);

// A plain decimal: an optional minus, digits, and decimals after a point if any ("10.01", "7",
// "-0.5"); no blanks, no exponent.
bool IsPlainDecimal(std::string_view text);

// The number text the program reads (blanks at both ends, a sign, digits with at most one point,
// an exponent; a lone point is 0) as the same number written as a plain decimal, digit for digit:
// " +1.5e3" is "1500", ".50" is "0.50", "." is "0". Nothing when text is no number, or when the
// plain decimal would be longer than 400 characters.
std::optional<std::string> PlainDecimal(std::string_view text);

// A price as the portfolio holds it under rule, as the plain decimal with the fewest decimals that
// reads back as it: classic, as its single ("12.34" for the single nearest 12.34); today's, as its
// extended value (the text typed, for a typed price). A whole number has all its digits. Empty for
// an infinity, what is no number, and a price that needs more than 100 characters.
std::string PriceDecimal(FeeRule rule, long double price);

}  // namespace qentro
