#pragma once
// Single and extended values compared bit for bit, as texts that QCOMPARE prints in full when they
// differ: QCOMPARE of floats is fuzzy and would hide a wrong last bit, a truncated value or the
// sign of a zero. Only the types the model stores and computes in are accepted, so that a double
// cannot slip in and be rounded on the way.

#include <QByteArray>
#include <bit>
#include <cfloat>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>

static_assert(LDBL_MANT_DIG == 64, "extended precision must be the x87 80-bit format");

namespace qentro::test {

// The 32 bits of a single.
inline std::uint32_t Bits(float value) { return std::bit_cast<std::uint32_t>(value); }

// "0x41280000 (10.5)": the bits, and the shortest decimal that reads back as the value.
inline QByteArray Exact(float value) {
  char text[64];
  const int length = std::snprintf(text, sizeof text, "0x%08x (", Bits(value));
  const auto end = std::to_chars(text + length, text + sizeof text - 1, value).ptr;
  *end = ')';
  return QByteArray(text, end + 1 - text);
}

// "0x4002a800000000000000 (0xa.8p+0)": the 80 bits (sign and exponent, then the 64-bit significand
// with its explicit integer bit), and the value in hexadecimal; the padding bytes of a long double
// are not part of the value and are left out.
// A value that is a single exactly (what the classic rule stores in an extended field) is shown as
// that single, so that a stored value compares equal with the single it must hold, and with
// nothing else: an extended value that is no single keeps the long form.
inline QByteArray Exact(long double value) {
  unsigned char bytes[sizeof(long double)];
  std::memcpy(bytes, &value, sizeof bytes);
  const auto single = static_cast<float>(value);
  const long double back = single;
  unsigned char backBytes[sizeof(long double)];
  std::memcpy(backBytes, &back, sizeof backBytes);
  if (std::memcmp(bytes, backBytes, 10) == 0) return Exact(single);
  char text[96];
  int length = std::snprintf(text, sizeof text, "0x");
  for (int i = 9; i >= 0; --i)
    length += std::snprintf(text + length, sizeof text - static_cast<std::size_t>(length), "%02x",
                            static_cast<unsigned>(bytes[i]));
  length +=
      std::snprintf(text + length, sizeof text - static_cast<std::size_t>(length), " (%La)", value);
  return QByteArray(text, length);
}

// A double or a whole number is not a stored value: convert it on purpose first.
QByteArray Exact(double) = delete;
QByteArray Exact(int) = delete;
QByteArray Exact(long long) = delete;

}  // namespace qentro::test
