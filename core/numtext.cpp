#include "core/numtext.h"

#include <locale.h>
#include <stdlib.h>

#include <cmath>
#include <cstdio>
#include <limits>

namespace qentro {

ConversionError::ConversionError(const std::string& text)
    : ModelError("not a number: [" + text + "]"), text_(text) {}

namespace {

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 0x20; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// The user's locale may use a decimal comma (Qt sets the locale from the environment), but the
// program's number texts always use a point.
locale_t ClassicLocale() {
  static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return locale;
}

}  // namespace

long double TextToFloat(std::string_view text) {
  const std::string_view body = TrimBlanks(text);
  size_t i = 0;
  bool negative = false;
  if (i < body.size() && (body[i] == '+' || body[i] == '-')) {
    negative = body[i] == '-';
    ++i;
  }
  const size_t mantissaStart = i;
  size_t digits = 0;
  bool point = false;
  for (; i < body.size(); ++i) {
    if (IsDigit(body[i])) {
      ++digits;
    } else if (body[i] == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (digits == 0) {
    // A lone point (with or without sign) reads as zero; nothing else without digits is a number.
    if (point && i == body.size() && i == mantissaStart + 1) return negative ? -0.0L : 0.0L;
    throw ConversionError(std::string(text));
  }
  if (i < body.size() && (body[i] == 'e' || body[i] == 'E')) {
    ++i;
    if (i < body.size() && (body[i] == '+' || body[i] == '-')) ++i;
    const size_t exponentStart = i;
    while (i < body.size() && IsDigit(body[i])) ++i;
    if (i == exponentStart) throw ConversionError(std::string(text));
  }
  if (i != body.size()) throw ConversionError(std::string(text));

  const std::string copy(body);
  const long double value = strtold_l(copy.c_str(), nullptr, ClassicLocale());
  // Beyond the extended range there is no number to give; a silent infinity would poison sums.
  if (std::isinf(value)) throw ConversionError(std::string(text));
  return value;
}

float TextToSingle(std::string_view text) {
  const float value = static_cast<float>(TextToFloat(text));
  if (std::isinf(value)) throw ConversionError(std::string(text));
  return value;
}

int TextToInt(std::string_view text) {
  const std::string_view body = TrimBlanks(text);
  size_t i = 0;
  bool negative = false;
  if (i < body.size() && (body[i] == '+' || body[i] == '-')) {
    negative = body[i] == '-';
    ++i;
  }
  if (i == body.size()) throw ConversionError(std::string(text));
  // The most negative int has no positive counterpart, so the bound depends on the sign.
  const long long limit = negative ? -static_cast<long long>(std::numeric_limits<int>::min())
                                   : std::numeric_limits<int>::max();
  long long magnitude = 0;
  for (; i < body.size(); ++i) {
    if (!IsDigit(body[i])) throw ConversionError(std::string(text));
    magnitude = magnitude * 10 + (body[i] - '0');
    if (magnitude > limit) throw ConversionError(std::string(text));
  }
  return static_cast<int>(negative ? -magnitude : magnitude);
}

namespace {

constexpr int kSignificantDigits = 18;
// Patterns are the program's own; a larger width or precision is a mistake in the pattern.
constexpr int kMaxWidth = 4096;

// One %-conversion of a pattern: flags, width, precision and its letter.
struct Conversion {
  bool left = false;
  bool plus = false;
  bool space = false;
  bool zero = false;
  int width = 0;
  int precision = -1;
  char conversion = 0;
};

// Digits of |value| rounded to `precision` decimals: first to 18 significant digits (nearest),
// then the digit after the last kept decimal rounds half away from zero. Returns the digits of
// value * 10^precision as a whole number, without leading zeros ("" for zero).
std::string ScaledDigits(long double value, int precision) {
  if (value == 0) return {};
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*Le", kSignificantDigits - 1, std::fabs(value));
  // buffer: d.ddddddddddddddddde[+-]x...
  std::string digits;
  digits.reserve(kSignificantDigits);
  const char* p = buffer;
  for (; *p != 'e'; ++p) {
    if (IsDigit(*p)) digits.push_back(*p);
  }
  const int exponent = std::atoi(p + 1);
  // Digit i of `digits` stands for 10^(exponent - i); keep those down to 10^-precision.
  const long keep = static_cast<long>(exponent) + precision + 1;
  if (keep >= kSignificantDigits) {
    digits.append(static_cast<size_t>(keep - kSignificantDigits), '0');
    return digits;
  }
  if (keep < 0) return {};
  const bool roundUp = digits[static_cast<size_t>(keep)] >= '5';
  digits.resize(static_cast<size_t>(keep));
  if (roundUp) {
    size_t i = digits.size();
    while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
    if (i == 0) {
      digits.insert(digits.begin(), '1');
    } else {
      ++digits[i - 1];
    }
  }
  return digits;
}

std::string FixedText(long double value, int precision, bool& negative) {
  negative = std::signbit(value);
  if (std::isnan(value)) {
    negative = false;
    return "NAN";
  }
  if (std::isinf(value)) return "INF";
  std::string digits = ScaledDigits(value, precision);
  // What rounds to zero is shown without a sign: "-0.00" would read as a loss of nothing.
  if (digits.empty()) negative = false;
  if (digits.size() <= static_cast<size_t>(precision)) {
    digits.insert(0, static_cast<size_t>(precision) + 1 - digits.size(), '0');
  }
  if (precision > 0) digits.insert(digits.size() - static_cast<size_t>(precision), 1, '.');
  return digits;
}

void AppendPadded(std::string& out, const Conversion& conv, std::string_view sign,
                  std::string_view body, bool zeroAllowed) {
  const size_t length = sign.size() + body.size();
  const size_t pad =
      static_cast<size_t>(conv.width) > length ? static_cast<size_t>(conv.width) - length : 0;
  if (conv.left) {
    out.append(sign);
    out.append(body);
    out.append(pad, ' ');
  } else if (conv.zero && zeroAllowed) {
    out.append(sign);
    out.append(pad, '0');
    out.append(body);
  } else {
    out.append(pad, ' ');
    out.append(sign);
    out.append(body);
  }
}

std::string_view SignText(const Conversion& conv, bool negative) {
  if (negative) return "-";
  if (conv.plus) return "+";
  if (conv.space) return " ";
  return {};
}

int ReadNumber(std::string_view pattern, size_t& i) {
  int number = 0;
  while (i < pattern.size() && IsDigit(pattern[i])) {
    number = number * 10 + (pattern[i] - '0');
    if (number > kMaxWidth) throw std::invalid_argument("width or precision too large in pattern");
    ++i;
  }
  return number;
}

}  // namespace

std::string Format(std::string_view pattern, std::initializer_list<FormatArg> args) {
  std::string out;
  const FormatArg* arg = args.begin();
  size_t i = 0;
  while (i < pattern.size()) {
    const char c = pattern[i++];
    if (c != '%') {
      out.push_back(c);
      continue;
    }
    if (i < pattern.size() && pattern[i] == '%') {
      out.push_back('%');
      ++i;
      continue;
    }
    Conversion conv;
    for (; i < pattern.size(); ++i) {
      const char flag = pattern[i];
      if (flag == '-') {
        conv.left = true;
      } else if (flag == '+') {
        conv.plus = true;
      } else if (flag == ' ') {
        conv.space = true;
      } else if (flag == '0') {
        conv.zero = true;
      } else {
        break;
      }
    }
    conv.width = ReadNumber(pattern, i);
    if (i < pattern.size() && pattern[i] == '.') {
      ++i;
      conv.precision = ReadNumber(pattern, i);
    }
    if (i == pattern.size()) throw std::invalid_argument("incomplete conversion in pattern");
    conv.conversion = pattern[i++];
    if (arg == args.end()) throw std::invalid_argument("too few arguments for pattern");
    switch (conv.conversion) {
      case 'f': {
        const auto* value = std::get_if<long double>(arg);
        if (value == nullptr) throw std::invalid_argument("%f needs a number");
        bool negative = false;
        const std::string body =
            FixedText(*value, conv.precision < 0 ? 6 : conv.precision, negative);
        AppendPadded(out, conv, SignText(conv, negative), body, std::isfinite(*value));
        break;
      }
      case 'd': {
        const auto* value = std::get_if<long long>(arg);
        if (value == nullptr) throw std::invalid_argument("%d needs a whole number");
        const bool negative = *value < 0;
        // Through unsigned so that the most negative value has a magnitude.
        unsigned long long magnitude = negative ? 0ULL - static_cast<unsigned long long>(*value)
                                                : static_cast<unsigned long long>(*value);
        std::string body;
        do {
          body.insert(body.begin(), static_cast<char>('0' + magnitude % 10));
          magnitude /= 10;
        } while (magnitude != 0);
        if (conv.precision >= 0 && body.size() < static_cast<size_t>(conv.precision)) {
          body.insert(0, static_cast<size_t>(conv.precision) - body.size(), '0');
        }
        AppendPadded(out, conv, SignText(conv, negative), body, conv.precision < 0);
        break;
      }
      case 's': {
        const auto* value = std::get_if<std::string_view>(arg);
        if (value == nullptr) throw std::invalid_argument("%s needs a text");
        std::string_view body = *value;
        if (conv.precision >= 0 && body.size() > static_cast<size_t>(conv.precision)) {
          body = body.substr(0, static_cast<size_t>(conv.precision));
        }
        AppendPadded(out, conv, {}, body, false);
        break;
      }
      default:
        throw std::invalid_argument("unknown conversion in pattern");
    }
    ++arg;
  }
  if (arg != args.end()) throw std::invalid_argument("too many arguments for pattern");
  return out;
}

std::string Fixed2(long double value) { return Format("%.2f", {value}); }

std::string Fixed3(long double value) { return Format("%.3f", {value}); }

std::string TrimmedFixed(long double value, int decimals) {
  std::string text = Format("%." + std::to_string(decimals) + "f", {value});
  // An infinity or NaN has no point; a whole number keeps its zeros.
  if (text.find('.') == std::string::npos) return text;
  while (text.back() == '0') text.pop_back();
  if (text.back() == '.') text.pop_back();
  return text;
}

std::string IntText(long long value) { return Format("%d", {value}); }

}  // namespace qentro
