#include "storage/value_stream.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>

#include "storage/errors.h"
#include "storage/file_io.h"

static_assert(LDBL_MANT_DIG == 64, "the stream's floats are the x87 80-bit format");

namespace qentro {

namespace {

void PutLittleEndian(std::string& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

std::uint32_t GetLittleEndian(const unsigned char* p, int bytes) {
  std::uint32_t value = 0;
  for (int i = bytes - 1; i >= 0; --i) value = (value << 8) | p[i];
  return value;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Extended floats

void EncodeExtended(long double value, unsigned char out[10]) {
  // The in-memory form of long double is the 10-byte x87 form (plus padding), little-endian.
  std::memcpy(out, &value, 10);
}

namespace {

// Encodings the x87 refuses as operands (unnormals, pseudo-infinities, pseudo-NaNs) would make
// every later use of the value an invalid operation; they are read as not-a-number instead. A
// pseudo-denormal means what its bits say, with the smallest normal exponent.
[[gnu::noinline]] long double DecodeOddExtended(std::uint64_t significand, unsigned word) {
  if ((word & 0x7FFF) != 0) return std::numeric_limits<long double>::quiet_NaN();
  const long double magnitude = std::ldexp(static_cast<long double>(significand), 1 - 16383 - 63);
  return (word & 0x8000) != 0 ? -magnitude : magnitude;
}

inline long double Decode(const char* bytes) {
  const auto* in = reinterpret_cast<const unsigned char*>(bytes);
  std::uint64_t significand;
  std::memcpy(&significand, in, 8);
  const unsigned word = in[8] | (in[9] << 8);
  // The integer bit is set exactly when the exponent is not zero, in every ordinary number.
  const bool integerBit = (significand >> 63) != 0;
  const bool zeroExponent = (word & 0x7FFF) == 0;
  if (integerBit == zeroExponent) [[unlikely]]
    return DecodeOddExtended(significand, word);
  long double value = 0;
  std::memcpy(&value, in, 10);
  return value;
}

// What this program writes for a single is that single widened exactly: a normal single's
// exponent and no significand bits below the single's 24. Gives such a value back bit for bit,
// without the x87; false for every other extended value.
inline bool ExactSingle(const char* bytes, float& single) {
  const auto* in = reinterpret_cast<const unsigned char*>(bytes);
  std::uint64_t significand;
  std::memcpy(&significand, in, 8);
  const unsigned word = in[8] | (in[9] << 8);
  const int exponent = static_cast<int>(word & 0x7FFF) - 16383;
  if ((significand >> 63) == 0 || (significand & 0xFFFFFFFFFFull) != 0 || exponent < -126 ||
      exponent > 127) {
    return false;
  }
  const std::uint32_t bits = ((word & 0x8000u) << 16) |
                             (static_cast<std::uint32_t>(exponent + 127) << 23) |
                             (static_cast<std::uint32_t>(significand >> 40) & 0x7FFFFFu);
  std::memcpy(&single, &bits, 4);
  return true;
}

}  // namespace

long double DecodeExtended(const unsigned char in[10]) {
  return Decode(reinterpret_cast<const char*>(in));
}

// ---------------------------------------------------------------------------------------------
// ValueWriter

void ValueWriter::BeginList() { bytes_.push_back(static_cast<char>(TagList)); }

void ValueWriter::EndList() { bytes_.push_back(static_cast<char>(TagEnd)); }

void ValueWriter::PutInteger(std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  if (value >= -128 && value <= 127) {
    bytes_.push_back(static_cast<char>(TagInt8));
    PutLittleEndian(bytes_, bits, 1);
  } else if (value >= -32768 && value <= 32767) {
    bytes_.push_back(static_cast<char>(TagInt16));
    PutLittleEndian(bytes_, bits, 2);
  } else {
    bytes_.push_back(static_cast<char>(TagInt32));
    PutLittleEndian(bytes_, bits, 4);
  }
}

void ValueWriter::PutFloat(long double value) {
  unsigned char raw[10];
  EncodeExtended(value, raw);
  bytes_.push_back(static_cast<char>(TagExtended));
  bytes_.append(reinterpret_cast<const char*>(raw), 10);
}

void ValueWriter::PutText(std::string_view text) {
  if (text.size() <= 255) {
    bytes_.push_back(static_cast<char>(TagShortString));
    PutLittleEndian(bytes_, static_cast<std::uint32_t>(text.size()), 1);
  } else {
    if (text.size() > 0x7FFFFFFFu) throw std::length_error("text too long for the value stream");
    bytes_.push_back(static_cast<char>(TagLongString));
    PutLittleEndian(bytes_, static_cast<std::uint32_t>(text.size()), 4);
  }
  bytes_.append(text);
}

// ---------------------------------------------------------------------------------------------
// ValueReader

namespace {

// Failures are rare; keeping the throwing code out of line keeps the reads short.
[[noreturn, gnu::noinline, gnu::cold]] void Fail(const char* what) { throw ReadError(what); }

// Large enough that a file of this program's size is one read, small enough to hold at any time.
constexpr std::size_t kBlock = 64 * 1024;

}  // namespace

ValueReader::ValueReader(std::string_view bytes) : data_(bytes.data()), size_(bytes.size()) {}

ValueReader::ValueReader(InputFile& file)
    : file_(&file), block_(std::make_unique_for_overwrite<char[]>(kBlock)), data_(block_.get()) {}

ValueReader::~ValueReader() = default;

void ValueReader::Refill(std::size_t n) {
  if (file_ == nullptr) Fail("value stream ends inside a value");
  // What is left of the block moves to its start; the file fills the rest.
  const std::size_t kept = size_ - pos_;
  std::memmove(block_.get(), data_ + pos_, kept);
  data_ = block_.get();
  size_ = kept;
  pos_ = 0;
  while (size_ < n) {
    const std::size_t got = file_->Read(block_.get() + size_, kBlock - size_);
    if (got == 0) Fail("value stream ends inside a value");
    size_ += got;
  }
}

std::uint8_t ValueReader::ReadTag() {
  Need(1);
  return static_cast<std::uint8_t>(data_[pos_++]);
}

Tag ValueReader::PeekTag() {
  Need(1);
  return static_cast<Tag>(static_cast<std::uint8_t>(data_[pos_]));
}

bool ValueReader::AtListEnd() { return PeekTag() == TagEnd; }

void ValueReader::ExpectListBegin() {
  if (ReadTag() != TagList) Fail("list begin expected");
}

void ValueReader::ExpectListEnd() {
  if (ReadTag() != TagEnd) Fail("list end expected");
}

std::int32_t ValueReader::GetInteger() {
  const std::uint8_t tag = ReadTag();
  int bytes = 0;
  switch (tag) {
    case TagInt8:
      bytes = 1;
      break;
    case TagInt16:
      bytes = 2;
      break;
    case TagInt32:
      bytes = 4;
      break;
    default:
      Fail("integer expected");
  }
  Need(static_cast<std::size_t>(bytes));
  const auto* p = reinterpret_cast<const unsigned char*>(data_ + pos_);
  pos_ += static_cast<std::size_t>(bytes);
  switch (bytes) {
    case 1:
      return static_cast<std::int8_t>(p[0]);
    case 2:
      return static_cast<std::int16_t>(GetLittleEndian(p, 2));
    default:
      return static_cast<std::int32_t>(GetLittleEndian(p, 4));
  }
}

long double ValueReader::GetFloat() {
  const Tag tag = PeekTag();
  if (tag != TagExtended) {
    if (tag == TagInt8 || tag == TagInt16 || tag == TagInt32) return GetInteger();
    Fail("float expected");
  }
  Need(11);
  const long double value = Decode(data_ + pos_ + 1);
  pos_ += 11;
  return value;
}

float ValueReader::GetSingle() {
  if (PeekTag() == TagExtended) {
    Need(11);
    float single;
    if (ExactSingle(data_ + pos_ + 1, single)) {
      pos_ += 11;
      return single;
    }
  }
  const long double value = GetFloat();
  if (std::isnan(value)) Fail("float is not a number");
  const auto single = static_cast<float>(value);
  // An infinity stays one; a finite value beyond the single range has no single to become.
  if (std::isinf(single) && !std::isinf(value)) Fail("float beyond single precision");
  return single;
}

void ValueReader::GetText(std::string& text) {
  const std::uint8_t tag = ReadTag();
  std::size_t length = 0;
  if (tag == TagShortString) {
    Need(1);
    length = static_cast<std::uint8_t>(data_[pos_++]);
  } else if (tag == TagLongString) {
    Need(4);
    const auto bits = GetLittleEndian(reinterpret_cast<const unsigned char*>(data_ + pos_), 4);
    pos_ += 4;
    const auto signedLength = static_cast<std::int32_t>(bits);
    if (signedLength < 0) Fail("negative text length");
    length = static_cast<std::size_t>(signedLength);
    if (length > size_ - pos_) return ReadTextBeyondBlock(text, length);
  } else {
    Fail("text expected");
  }
  Need(length);
  text.assign(data_ + pos_, length);
  pos_ += length;
}

void ValueReader::ReadTextBeyondBlock(std::string& text, std::size_t length) {
  const std::size_t inBlock = size_ - pos_;
  // A length is not trusted with memory before the file is known to hold that many bytes.
  if (file_ == nullptr || length - inBlock > file_->BytesLeft()) Fail("text beyond the stream");
  text.resize(length);
  std::memcpy(text.data(), data_ + pos_, inBlock);
  pos_ = size_;
  // The rest goes straight from the file into the text, in as many reads as the file needs.
  for (std::size_t done = inBlock; done < length;) {
    const std::size_t got = file_->Read(text.data() + done, length - done);
    if (got == 0) Fail("value stream ends inside a value");
    done += got;
  }
}

std::string ValueReader::GetText() {
  std::string text;
  GetText(text);
  return text;
}

}  // namespace qentro
