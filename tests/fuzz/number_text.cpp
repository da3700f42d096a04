// Fuzz target: the text-to-number rule and the "%.2f" formatter.
//
// Input: a text, whose first ten bytes are also taken as an extended float. The rule accepts a
// text exactly when it has the rule's form (blanks at both ends, a sign, digits with at most one
// point, an exponent; a lone point) and its number is within the extended range, as a grammar
// written here from the rule's wording decides; it throws nothing but its conversion error. The
// "%.2f" text of every number has its form and converts back to within half a cent, or to within
// half a unit of the number's 18th significant digit where that is more (plus the half cent that
// the rounding of the third decimal may add to it), and the text of that is the same text again.

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "core/numtext.h"
#include "fuzz_support.h"
#include "storage/password.h"
#include "storage/value_stream.h"

using namespace qentro;

namespace {

bool Blank(char c) { return static_cast<unsigned char>(c) <= 0x20; }
bool Digit(char c) { return c >= '0' && c <= '9'; }

std::string_view Trim(std::string_view text) {
  while (!text.empty() && Blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && Blank(text.back())) text.remove_suffix(1);
  return text;
}

// What the rule's form says about a text that has it: the sign, and the decimal exponent of its
// first non-zero digit (none for a zero).
struct Shape {
  bool negative = false;
  std::optional<long> magnitude;
};

std::optional<Shape> NumberShape(std::string_view text) {
  std::string_view body = Trim(text);
  Shape shape;
  if (!body.empty() && (body.front() == '+' || body.front() == '-')) {
    shape.negative = body.front() == '-';
    body.remove_prefix(1);
  }
  if (body == ".") return shape;
  std::size_t i = 0;
  long digits = 0, beforePoint = 0;
  bool point = false;
  std::optional<long> firstNonZero;  // index among the digits
  for (; i < body.size(); ++i) {
    if (Digit(body[i])) {
      if (body[i] != '0' && !firstNonZero) firstNonZero = digits;
      ++digits;
      if (!point) ++beforePoint;
    } else if (body[i] == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (digits == 0) return std::nullopt;
  long exponent = 0;
  if (i < body.size()) {
    if (body[i] != 'e' && body[i] != 'E') return std::nullopt;
    ++i;
    bool negativeExponent = false;
    if (i < body.size() && (body[i] == '+' || body[i] == '-')) {
      negativeExponent = body[i] == '-';
      ++i;
    }
    if (i == body.size()) return std::nullopt;
    for (; i < body.size(); ++i) {
      if (!Digit(body[i])) return std::nullopt;
      if (exponent < 1000000000) exponent = exponent * 10 + (body[i] - '0');
    }
    if (negativeExponent) exponent = -exponent;
  }
  if (firstNonZero) shape.magnitude = beforePoint - 1 - *firstNonZero + exponent;
  return shape;
}

// The largest extended number is 1.18973...e4932.
constexpr long kSurelyInRange = 4931;
constexpr long kSurelyOutOfRange = 4933;

void CheckTextToFloat(std::string_view text) {
  const std::optional<Shape> shape = NumberShape(text);
  std::optional<long double> value;
  try {
    value = TextToFloat(text);
  } catch (const ConversionError& e) {
    FUZZ_CHECK(e.Text() == text);
  }
  if (!shape) {
    FUZZ_CHECK(!value);
    return;
  }
  if (!shape->magnitude || *shape->magnitude <= kSurelyInRange) FUZZ_CHECK(value);
  if (shape->magnitude && *shape->magnitude >= kSurelyOutOfRange) FUZZ_CHECK(!value);
  if (!value) return;
  FUZZ_CHECK(std::isfinite(*value));
  FUZZ_CHECK(std::signbit(*value) == shape->negative);
  if (!shape->magnitude) FUZZ_CHECK(*value == 0);

  // The single is the extended number rounded, unless that is beyond the single range.
  const auto rounded = static_cast<float>(*value);
  try {
    const float single = TextToSingle(text);
    FUZZ_CHECK(std::memcmp(&single, &rounded, sizeof single) == 0);
  } catch (const ConversionError&) {
    FUZZ_CHECK(std::isinf(rounded));
  }
}

void CheckTextToInt(std::string_view text) {
  std::optional<long long> expected;
  std::string_view body = Trim(text);
  bool negative = false;
  if (!body.empty() && (body.front() == '+' || body.front() == '-')) {
    negative = body.front() == '-';
    body.remove_prefix(1);
  }
  bool digitsOnly = !body.empty();
  for (char c : body) digitsOnly = digitsOnly && Digit(c);
  if (digitsOnly) {
    while (body.size() > 1 && body.front() == '0') body.remove_prefix(1);
    if (body.size() <= 10) {
      const long long magnitude = std::stoll(std::string(body));
      const long long number = negative ? -magnitude : magnitude;
      if (number >= INT32_MIN && number <= INT32_MAX) expected = number;
    }
  }
  std::optional<int> value;
  try {
    value = TextToInt(text);
  } catch (const ConversionError& e) {
    FUZZ_CHECK(e.Text() == text);
  }
  FUZZ_CHECK(value.has_value() == expected.has_value());
  if (value) FUZZ_CHECK(*value == *expected);
}

// What every number's "%.2f" text has to be.
void CheckFixed2(long double value) {
  const std::string text = Fixed2(value);
  if (std::isnan(value)) {
    FUZZ_CHECK(text == "NAN");
    return;
  }
  if (std::isinf(value)) {
    FUZZ_CHECK(text == (value < 0 ? "-INF" : "INF"));
    return;
  }
  FUZZ_CHECK(fuzz::IsFixed2Text(text));
  const long double magnitude = std::fabs(value);

  long double back = 0;
  try {
    back = TextToFloat(text);
  } catch (const ConversionError&) {
    // Only a number whose 18 digits round up past the largest extended number has a text that
    // does not convert back.
    FUZZ_CHECK(magnitude >= 1.1897314953572317e4932L);
    return;
  }
  if (magnitude != 0) {
    // The decimal exponent of the number's first digit: printf's is exact for a long double,
    // and with 31 digits no rounding can carry into the next power of ten.
    char digits[64];
    std::snprintf(digits, sizeof digits, "%.30Le", magnitude);
    const int exponent = std::atoi(std::strchr(digits, 'e') + 1) - 17;  // of the 18th digit
    long double bound = std::pow(10.0L, exponent) / 2;
    // Where the 18 digits reach below the cents, the third decimal's rounding adds its half cent.
    if (exponent < -2) bound += 0.005L;
    // The text's own conversion back rounds once more; pow may be off in its last bit.
    bound = bound * (1 + 1e-15L) + magnitude * LDBL_EPSILON;
    FUZZ_CHECK(std::fabs(back - value) <= bound);
  } else {
    FUZZ_CHECK(text == "0.00");
  }
  // The text of a number read from a "%.2f" text is that text.
  FUZZ_CHECK(Fixed2(back) == text);

  // Widths pad the same text.
  const std::string padded = Format("%12.2f|%-9.2f%%", {value, value});
  const std::string right = std::string(text.size() < 12 ? 12 - text.size() : 0, ' ') + text;
  const std::string left = text + std::string(text.size() < 9 ? 9 - text.size() : 0, ' ');
  FUZZ_CHECK(padded == right + "|" + left + "%");
  const std::string plus = Format("+%.2f", {value});
  FUZZ_CHECK(plus == "+" + text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = fuzz::Bytes(data, size);
  CheckTextToFloat(text);
  CheckTextToInt(text);
  try {
    CheckFixed2(TextToFloat(text));
  } catch (const ConversionError&) {
  }
  if (size >= 10) {
    unsigned char raw[10];
    std::memcpy(raw, data, 10);
    CheckFixed2(DecodeExtended(raw));
  }
  // Typed password digits: the same rule's whole numbers, any length.
  try {
    const std::string canonical = CanonicalPasswordText(text);
    FUZZ_CHECK(!canonical.empty() && (canonical == "0" || canonical.front() != '0'));
  } catch (const ConversionError&) {
  }
  return 0;
}
