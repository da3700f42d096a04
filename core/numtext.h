#pragma once
// Number text: the one text-to-number rule of the program and the formatter for shown numbers.
// All text is code page 936 bytes; widths count bytes.

#include <cfloat>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>

#include "core/model_error.h"

static_assert(LDBL_MANT_DIG == 64, "extended precision must be the x87 80-bit format");

namespace qentro {

// A text that is not a number (or a whole number out of range); what() quotes it, in code page
// 936 like the text.
class ConversionError final : public ModelError {
 public:
  explicit ConversionError(const std::string& text);
  const std::string& Text() const { return text_; }

 private:
  std::string text_;
};

// Blanks at both ends, optional sign, digits with at most one point, optional exponent; a lone
// point is 0. Result correctly rounded to extended precision. Throws ConversionError, also for a
// value beyond the extended range.
long double TextToFloat(std::string_view text);
// Same rule, the extended result rounded to single precision (what a stored value keeps); a value
// beyond the single range is a ConversionError.
float TextToSingle(std::string_view text);
// Blanks at both ends, optional sign, decimal digits; 32-bit range. Throws ConversionError.
int TextToInt(std::string_view text);

// Argument of Format: a number (extended), a whole number, or a text.
using FormatArg = std::variant<long double, long long, std::string_view>;

// printf-like patterns of the program: %s, %d and %f with flags (-, +, space, 0), width and
// precision, and %%. %.Nf first takes the value to 18 significant digits, then rounds the digit
// after the N-th decimal half away from zero (0.125 -> "0.13"). Widths count bytes.
// Throws std::invalid_argument when the pattern and the arguments do not match.
std::string Format(std::string_view pattern, std::initializer_list<FormatArg> args);

// "%.2f" of value; the formatter's rounding rule.
std::string Fixed2(long double value);
// "%.3f" of value, the same rounding: the prices of funds and bonds under today's rule.
std::string Fixed3(long double value);
// value with at most `decimals` decimals: the formatter's rounding, then trailing zeros and a
// trailing point dropped ("0.025", "0.0085", "5"). Today's rule shows the fee settings so, to four
// decimals.
std::string TrimmedFixed(long double value, int decimals);

// Text of a whole number ("%d").
std::string IntText(long long value);

}  // namespace qentro
