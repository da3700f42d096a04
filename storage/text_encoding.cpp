#include "storage/text_encoding.h"

#include <iconv.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>

namespace qentro {

namespace {

using Byte = unsigned char;

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeMark = "\xFF\xFE";

// The length of the well-formed UTF-8 sequence at p (overlong forms, surrogates and code points
// beyond U+10FFFF are not), 0 when there is none.
std::size_t Utf8Length(const Byte* p, std::size_t left) {
  const unsigned c = p[0];
  if (c < 0x80) return 1;
  if (c < 0xC2) return 0;
  auto follows = [&](std::size_t i) { return (p[i] & 0xC0) == 0x80; };
  if (c < 0xE0) return left >= 2 && follows(1) ? 2 : 0;
  if (c < 0xF0) {
    if (left < 3) return 0;
    const unsigned low = c == 0xE0 ? 0xA0 : 0x80;
    const unsigned high = c == 0xED ? 0x9F : 0xBF;
    return p[1] >= low && p[1] <= high && follows(2) ? 3 : 0;
  }
  if (c < 0xF5) {
    if (left < 4) return 0;
    const unsigned low = c == 0xF0 ? 0x90 : 0x80;
    const unsigned high = c == 0xF4 ? 0x8F : 0xBF;
    return p[1] >= low && p[1] <= high && follows(2) && follows(3) ? 4 : 0;
  }
  return 0;
}

bool IsUtf8(std::string_view bytes) {
  const auto* p = reinterpret_cast<const Byte*>(bytes.data());
  std::size_t i = 0;
  const std::size_t n = bytes.size();
  while (i < n) {
    // Most of a statement is ASCII: eight bytes at a time while no high bit is set.
    if (n - i >= 8) {
      std::uint64_t word;
      std::memcpy(&word, p + i, 8);
      if ((word & 0x8080808080808080ull) == 0) {
        i += 8;
        continue;
      }
    }
    const std::size_t length = Utf8Length(p + i, n - i);
    if (length == 0) return false;
    i += length;
  }
  return true;
}

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

}  // namespace

// One conversion from UTF-8 to code page 936 (glibc's GBK, which like the program's own code
// page has the euro sign at 0x80), closed when it goes.
class Utf8Converter final {
 public:
  Utf8Converter() : cd_(::iconv_open("GBK", "UTF-8")) {}
  Utf8Converter(const Utf8Converter&) = delete;
  Utf8Converter& operator=(const Utf8Converter&) = delete;
  ~Utf8Converter() {
    if (Open()) ::iconv_close(cd_);
  }

  // Appends the conversion of run, which holds no ASCII byte, to out.
  void Convert(std::string_view run, std::string& out) {
    const auto* start = reinterpret_cast<const Byte*>(run.data());
    std::size_t i = 0;
    while (i < run.size()) {
      const std::size_t left = run.size() - i;
      if (Open()) {
        // A character of two to four UTF-8 bytes never needs more than two in code page 936.
        const std::size_t base = out.size();
        out.resize(base + left);
        char* in = const_cast<char*>(run.data() + i);
        std::size_t inLeft = left;
        char* to = out.data() + base;
        std::size_t toLeft = left;
        const std::size_t result = ::iconv(cd_, &in, &inLeft, &to, &toLeft);
        const int err = errno;
        out.resize(base + (left - toLeft));
        i = static_cast<std::size_t>(in - run.data());
        if (result != static_cast<std::size_t>(-1)) return;
        if (err == E2BIG) continue;
      }
      // A character code page 936 does not hold is skipped whole; a byte that begins no
      // character, alone.
      const std::size_t length = Utf8Length(start + i, run.size() - i);
      out.push_back('?');
      i += length == 0 ? 1 : length;
    }
  }

 private:
  bool Open() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
  iconv_t cd_;
};

namespace {

std::string Utf8ToCodePage936(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  Utf8Converter converter;
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t j = i;
    while (j < text.size() && static_cast<Byte>(text[j]) < 0x80) ++j;
    out.append(text, i, j - i);
    i = j;
    while (j < text.size() && static_cast<Byte>(text[j]) >= 0x80) ++j;
    if (j > i) converter.Convert(text.substr(i, j - i), out);
    i = j;
  }
  return out;
}

std::string Utf16LeToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 2);
  const auto* p = reinterpret_cast<const Byte*>(bytes.data());
  const std::size_t units = bytes.size() / 2;
  for (std::size_t i = 0; i < units; ++i) {
    const char32_t unit = p[2 * i] | (p[2 * i + 1] << 8);
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < units) {
      const char32_t next = p[2 * i + 2] | (p[2 * i + 3] << 8);
      if (next >= 0xDC00 && next <= 0xDFFF) {
        AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00));
        ++i;
        continue;
      }
    }
    // A surrogate without its partner is no character; U+FFFD becomes "?" like any other
    // character code page 936 lacks.
    AppendUtf8(out, unit >= 0xD800 && unit <= 0xDFFF ? char32_t{0xFFFD} : unit);
  }
  if (bytes.size() % 2 != 0) AppendUtf8(out, 0xFFFD);
  return out;
}

// GBK and GB18030 share their one- and two-byte characters with code page 936, which keep their
// bytes; the four-byte ones are exactly the characters outside it.
std::string GbkToCodePage936(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  const auto* p = reinterpret_cast<const Byte*>(bytes.data());
  const std::size_t n = bytes.size();
  std::size_t i = 0;
  while (i < n) {
    const Byte c = p[i];
    if (c < 0x80 || c == 0x80) {  // 0x80 is the euro sign of code page 936
      out.push_back(static_cast<char>(c));
      ++i;
    } else if (c == 0xFF || i + 1 == n) {
      out.push_back('?');
      ++i;
    } else if (const Byte t = p[i + 1]; (t >= 0x40 && t <= 0x7E) || (t >= 0x80 && t <= 0xFE)) {
      out.push_back(static_cast<char>(c));
      out.push_back(static_cast<char>(t));
      i += 2;
    } else if (t >= 0x30 && t <= 0x39 && i + 3 < n && p[i + 2] >= 0x81 && p[i + 2] <= 0xFE &&
               p[i + 3] >= 0x30 && p[i + 3] <= 0x39) {
      out.push_back('?');
      i += 4;
    } else {
      // A lead byte without its second byte: the byte after it (a tab, a line end) stays.
      out.push_back('?');
      ++i;
    }
  }
  return out;
}

}  // namespace

SpreadsheetKind SpreadsheetSignature(std::string_view bytes) {
  if (bytes.starts_with("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")) return SpreadsheetKind::Biff;
  if (bytes.starts_with(std::string_view("PK\x03\x04", 4))) return SpreadsheetKind::Zip;
  return SpreadsheetKind::None;
}

TextEncoding DetectEncoding(std::string_view bytes) {
  if (bytes.starts_with(kUtf16LeMark)) return TextEncoding::Utf16LeBom;
  if (bytes.starts_with(kUtf8Mark)) return TextEncoding::Utf8Bom;
  return IsUtf8(bytes) ? TextEncoding::Utf8 : TextEncoding::Gbk;
}

std::string ToCodePage936(std::string_view bytes, TextEncoding encoding) {
  switch (encoding) {
    case TextEncoding::Gbk:
      return GbkToCodePage936(bytes);
    case TextEncoding::Utf8:
      return Utf8ToCodePage936(bytes);
    case TextEncoding::Utf8Bom:
      if (bytes.starts_with(kUtf8Mark)) bytes.remove_prefix(kUtf8Mark.size());
      return Utf8ToCodePage936(bytes);
    case TextEncoding::Utf16LeBom:
      if (bytes.starts_with(kUtf16LeMark)) bytes.remove_prefix(kUtf16LeMark.size());
      return Utf8ToCodePage936(Utf16LeToUtf8(bytes));
  }
  return {};
}

CodePointEncoder::CodePointEncoder() : converter_(std::make_unique<Utf8Converter>()) {}

CodePointEncoder::~CodePointEncoder() = default;

void CodePointEncoder::Append(char32_t codePoint, std::string& out) {
  if (codePoint < 0x80) {
    out.push_back(static_cast<char>(codePoint));
  } else if (codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
    out.push_back('?');
  } else {
    std::string utf8;
    AppendUtf8(utf8, codePoint);
    converter_->Convert(utf8, out);
  }
}

namespace {

// Where the bytes of code page 936 that begin no character stand in UTF-8: U+F780 to U+F7FF.
constexpr char32_t kStrayByteBase = 0xF700;

// Every character of code page 936 and its Unicode code point, both ways, from glibc's GBK
// converter (whose characters round-trip one to one): made once, on first use.
class CodePage936Table final {
 public:
  static const CodePage936Table& Get() {
    static const CodePage936Table table;
    return table;
  }

  // The code point of the two bytes lead, trail; 0 when they are no character.
  char32_t Pair(unsigned lead, unsigned trail) const { return pairs_[(lead << 8) | trail]; }
  // The code page 936 bytes of a code point of the Basic Multilingual Plane above ASCII: a pair
  // (lead << 8 | trail), a single byte (0x80, the euro sign), or 0 when there is none.
  std::uint16_t Bytes(char32_t codePoint) const {
    return codePoint < 0x10000 ? bytes_[codePoint] : 0;
  }

 private:
  CodePage936Table() : pairs_(), bytes_() {
    iconv_t cd = ::iconv_open("UTF-8", "GBK");
    if (cd == reinterpret_cast<iconv_t>(-1)) return;
    auto convert = [&](const char* in, std::size_t length) -> char32_t {
      char out[8];
      char* from = const_cast<char*>(in);
      char* to = out;
      std::size_t fromLeft = length, toLeft = sizeof out;
      ::iconv(cd, nullptr, nullptr, nullptr, nullptr);
      if (::iconv(cd, &from, &fromLeft, &to, &toLeft) == static_cast<std::size_t>(-1) ||
          fromLeft != 0) {
        return 0;
      }
      const auto* p = reinterpret_cast<const Byte*>(out);
      const std::size_t n = static_cast<std::size_t>(to - out);
      if (n == 0 || Utf8Length(p, n) != n || n == 1) return 0;
      char32_t c = p[0] & (0xFF >> (n + 1));
      for (std::size_t i = 1; i < n; ++i) c = (c << 6) | (p[i] & 0x3F);
      return c;
    };
    const char euro = '\x80';
    if (const char32_t c = convert(&euro, 1); c != 0 && c < 0x10000) bytes_[c] = 0x80;
    for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
      for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
        if (trail == 0x7F) continue;
        const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
        const char32_t c = convert(pair, 2);
        // A character of the private-use stand-ins, or one that another pair already gives, would
        // not come back as these bytes: such a pair is written byte by byte.
        if (c == 0 || c >= 0x10000 || bytes_[c] != 0 ||
            (c >= kStrayByteBase + 0x80 && c <= kStrayByteBase + 0xFF)) {
          continue;
        }
        pairs_[(lead << 8) | trail] = c;
        bytes_[c] = static_cast<std::uint16_t>((lead << 8) | trail);
      }
    }
    ::iconv_close(cd);
  }

  std::array<char32_t, 0x10000> pairs_;
  std::array<std::uint16_t, 0x10000> bytes_;
};

}  // namespace

std::string CodePage936ToUtf8(std::string_view text) {
  const CodePage936Table& table = CodePage936Table::Get();
  std::string out;
  out.reserve(text.size() + text.size() / 2);
  const auto* p = reinterpret_cast<const Byte*>(text.data());
  const std::size_t n = text.size();
  std::size_t i = 0;
  while (i < n) {
    // Most of the program's files are figures: ASCII eight bytes at a time.
    if (n - i >= 8) {
      std::uint64_t word;
      std::memcpy(&word, p + i, 8);
      if ((word & 0x8080808080808080ull) == 0) {
        out.append(text.data() + i, 8);
        i += 8;
        continue;
      }
    }
    const Byte c = p[i];
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
      ++i;
      continue;
    }
    if (c == 0x80 && table.Bytes(0x20AC) == 0x80) {
      AppendUtf8(out, 0x20AC);
      ++i;
      continue;
    }
    if (i + 1 < n) {
      if (const char32_t pair = table.Pair(c, p[i + 1]); pair != 0) {
        AppendUtf8(out, pair);
        i += 2;
        continue;
      }
    }
    AppendUtf8(out, kStrayByteBase + c);
    ++i;
  }
  return out;
}

std::optional<std::string> Utf8ToCodePage936Exactly(std::string_view bytes,
                                                    std::size_t* badOffset) {
  const CodePage936Table& table = CodePage936Table::Get();
  std::string out;
  out.reserve(bytes.size());
  const auto* p = reinterpret_cast<const Byte*>(bytes.data());
  const std::size_t n = bytes.size();
  std::size_t i = 0;
  auto fail = [&]() -> std::optional<std::string> {
    if (badOffset != nullptr) *badOffset = i;
    return std::nullopt;
  };
  while (i < n) {
    if (n - i >= 8) {
      std::uint64_t word;
      std::memcpy(&word, p + i, 8);
      if ((word & 0x8080808080808080ull) == 0) {
        out.append(bytes.data() + i, 8);
        i += 8;
        continue;
      }
    }
    const std::size_t length = Utf8Length(p + i, n - i);
    if (length == 0) return fail();
    if (length == 1) {
      out.push_back(static_cast<char>(p[i]));
      ++i;
      continue;
    }
    char32_t c = p[i] & (0xFF >> (length + 1));
    for (std::size_t k = 1; k < length; ++k) c = (c << 6) | (p[i + k] & 0x3F);
    if (c >= kStrayByteBase + 0x80 && c <= kStrayByteBase + 0xFF) {
      out.push_back(static_cast<char>(c - kStrayByteBase));
    } else if (const std::uint16_t code = table.Bytes(c); code > 0xFF) {
      out.push_back(static_cast<char>(code >> 8));
      out.push_back(static_cast<char>(code & 0xFF));
    } else if (code != 0) {
      out.push_back(static_cast<char>(code));
    } else {
      return fail();
    }
    i += length;
  }
  return out;
}

DecodedText DecodeText(std::string_view bytes) {
  DecodedText decoded;
  decoded.encoding = DetectEncoding(bytes);
  decoded.text = ToCodePage936(bytes, decoded.encoding);
  return decoded;
}

}  // namespace qentro
