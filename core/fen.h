#pragma once
// Exact figures of the journal: money as a whole number of fen, prices as decimal texts.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qentro {

// An amount of money in fen (1/100 yuan).
using Fen = std::int64_t;

// The amount as "%.2f" shows yuan: taken to 18 significant digits, then a third decimal of 5 or
// more rounds away from zero, so a single-precision amount of the classic rule gives the fen its
// panels show. Nothing for a value that is no number or beyond ±10^16 yuan.
std::optional<Fen> FenOf(long double yuan);

// "-1234.50": the sign when negative, the yuan, a point and two decimals.
std::string FenText(Fen fen);

// An optional minus, digits, and at most two decimals after a point ("12", "12.5", "-0.05"),
// nothing else; nothing beyond ±10^16 yuan.
std::optional<Fen> ParseFenText(std::string_view text);

long double Yuan(Fen fen);

// A plain decimal: an optional minus, digits, and decimals after a point if any ("10.01", "7",
// "-0.5"); no blanks, no exponent.
bool IsPlainDecimal(std::string_view text);

// The number text the program reads (blanks at both ends, a sign, digits with at most one point,
// an exponent; a lone point is 0) as the same number written as a plain decimal, digit for digit:
// " +1.5e3" is "1500", ".50" is "0.50", "." is "0". Nothing when text is no number, or when the
// plain decimal would be longer than 400 characters.
std::optional<std::string> PlainDecimal(std::string_view text);

// The plain decimal with the fewest decimals that reads back as value in single precision ("12.34"
// for the single nearest 12.34; a whole number has all its digits); empty for an infinity or what
// is no number.
std::string ShortestDecimal(float value);

}  // namespace qentro
