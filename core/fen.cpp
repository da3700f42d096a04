#include "core/fen.h"

#include <charconv>
#include <cmath>
#include <system_error>

#include "core/numtext.h"

namespace qentro {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 0x20; }

// The range of fen of today's rule: far beyond any account, and the sum or difference of two
// amounts stays within 64 bits.
constexpr long long kLargestFen = kFenLimit;

constexpr std::size_t kLongestPlainDecimal = 400;

}  // namespace

std::optional<long long> FenOf(long double yuan) {
  if (!InFenRange(yuan)) return std::nullopt;
  return ParseFenText(Fixed2(yuan));
}

std::string FenText(long long fen) {
  // Through unsigned so that the most negative value has a magnitude.
  const bool negative = fen < 0;
  const unsigned long long magnitude =
      negative ? 0ULL - static_cast<unsigned long long>(fen) : static_cast<unsigned long long>(fen);
  char buffer[32];
  char* end = buffer + sizeof buffer;
  char* p = end;
  unsigned long long rest = magnitude;
  for (int i = 0; i < 2; ++i) {
    *--p = static_cast<char>('0' + rest % 10);
    rest /= 10;
  }
  *--p = '.';
  do {
    *--p = static_cast<char>('0' + rest % 10);
    rest /= 10;
  } while (rest > 0);
  if (negative) *--p = '-';
  return std::string(p, end);
}

std::optional<long long> ParseFenText(std::string_view text) {
  std::size_t i = 0;
  const bool negative = !text.empty() && text[0] == '-';
  if (negative) ++i;
  long long fen = 0;
  // Each digit only while the amount stays within the bound, which also keeps it from overflowing.
  auto push = [&fen](char digit) {
    if (fen > kLargestFen / 10) return false;
    fen = fen * 10 + (digit - '0');
    return fen <= kLargestFen;
  };
  const std::size_t start = i;
  for (; i < text.size() && IsDigit(text[i]); ++i) {
    if (!push(text[i])) return std::nullopt;
  }
  if (i == start) return std::nullopt;
  int decimals = 0;
  if (i < text.size() && text[i] == '.') {
    for (++i; i < text.size() && IsDigit(text[i]); ++i) {
      if (++decimals > 2 || !push(text[i])) return std::nullopt;
    }
    if (decimals == 0) return std::nullopt;
  }
  if (i != text.size()) return std::nullopt;
  for (; decimals < 2; ++decimals) {
    if (!push('0')) return std::nullopt;
  }
  return negative ? -fen : fen;
}

bool IsPlainDecimal(std::string_view text) {
  std::size_t i = !text.empty() && text[0] == '-' ? 1 : 0;
  const std::size_t start = i;
  while (i < text.size() && IsDigit(text[i])) ++i;
  if (i == start) return false;
  if (i < text.size() && text[i] == '.') {
    const std::size_t decimals = ++i;
    while (i < text.size() && IsDigit(text[i])) ++i;
    if (i == decimals) return false;
  }
  return i == text.size();
}

std::optional<std::string> PlainDecimal(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  // The digits without the point, and how many of them stand before it.
  std::string digits;
  long long whole = -1;
  for (; i < text.size(); ++i) {
    if (IsDigit(text[i])) {
      if (digits.size() > kLongestPlainDecimal) return std::nullopt;
      digits.push_back(text[i]);
    } else if (text[i] == '.' && whole < 0) {
      whole = static_cast<long long>(digits.size());
    } else {
      break;
    }
  }
  if (whole < 0) whole = static_cast<long long>(digits.size());
  if (digits.empty()) {
    // A lone point, signed or not, is zero; nothing else without digits is a number.
    if (i == text.size() && text.ends_with('.') && text.size() <= 2 && whole == 0)
      return std::string(negative ? "-0" : "0");
    return std::nullopt;
  }
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    bool down = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) down = text[i++] == '-';
    const std::size_t start = i;
    long long exponent = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
      // Any exponent this large makes a decimal longer than is ever given.
      if (exponent < 100000) exponent = exponent * 10 + (text[i] - '0');
    }
    if (i == start) return std::nullopt;
    whole += down ? -exponent : exponent;
  }
  if (i != text.size()) return std::nullopt;
  // Leading zeros of the whole part go; the decimals stay as written, trailing zeros too.
  if (whole < 0) {
    if (-whole + digits.size() > kLongestPlainDecimal) return std::nullopt;
    digits.insert(0, static_cast<std::size_t>(-whole), '0');
    whole = 0;
  } else if (whole > static_cast<long long>(digits.size())) {
    if (whole > static_cast<long long>(kLongestPlainDecimal)) return std::nullopt;
    digits.append(static_cast<std::size_t>(whole) - digits.size(), '0');
  }
  std::size_t first = 0;
  while (first + 1 < static_cast<std::size_t>(whole) && digits[first] == '0') ++first;
  std::string plain = negative ? "-" : "";
  if (whole == 0) {
    plain += '0';
  } else {
    plain.append(digits, first, static_cast<std::size_t>(whole) - first);
  }
  if (static_cast<std::size_t>(whole) < digits.size()) {
    plain += '.';
    plain.append(digits, static_cast<std::size_t>(whole), std::string::npos);
  }
  if (plain.size() > kLongestPlainDecimal) return std::nullopt;
  return plain;
}

std::string PriceDecimal(FeeRule rule, long double price) {
  if (!std::isfinite(price)) return {};
  char buffer[100];
  const auto result =
      rule == FeeRule::Classic
          ? std::to_chars(buffer, buffer + sizeof buffer, ClassicValue(price),
                          std::chars_format::fixed)
          : std::to_chars(buffer, buffer + sizeof buffer, price, std::chars_format::fixed);
  if (result.ec != std::errc()) return {};
  return std::string(buffer, result.ptr);
}

}  // namespace qentro
