#pragma once
// The tagged binary value stream of the user file and of Cost.cst.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace qentro {

enum Tag : std::uint8_t {
  TagEnd = 0,
  TagList = 1,
  TagInt8 = 2,
  TagInt16 = 3,
  TagInt32 = 4,
  TagExtended = 5,
  TagShortString = 6,
  TagLongString = 12,
};

// Writes values into memory; the caller stores Bytes() (see WriteFileReplacing).
class ValueWriter final {
 public:
  void BeginList();
  void EndList();
  // Shortest of TagInt8, TagInt16, TagInt32 that holds value.
  void PutInteger(std::int32_t value);
  // TagExtended and the 10-byte x87 form of value (exact).
  void PutFloat(long double value);
  // TagShortString up to 255 bytes, TagLongString beyond.
  void PutText(std::string_view text);
  const std::string& Bytes() const { return bytes_; }
  void Reserve(std::size_t n) { bytes_.reserve(n); }

 private:
  std::string bytes_;
};

// Reads values from bytes held in memory. Every failure throws ReadError; the reader is then
// unusable.
class ValueReader final {
 public:
  explicit ValueReader(std::string_view bytes) : data_(bytes) {}
  void ExpectListBegin();
  void ExpectListEnd();
  Tag PeekTag();
  bool AtListEnd();
  std::int32_t GetInteger();
  // TagExtended, or any integer tag converted exactly.
  long double GetFloat();
  // GetFloat rounded to single precision; a value that is not a number or too large for single
  // precision is a ReadError.
  float GetSingle();
  std::string GetText();
  // GetText into an existing text, reusing its storage.
  void GetText(std::string& text);

  // The bytes not read yet, for a caller that decodes a run of values itself, and moving past
  // the bytes it decoded.
  std::string_view Unread() const { return data_.substr(pos_); }
  void Skip(std::size_t n);

 private:
  std::uint8_t ReadTag();
  void Need(std::size_t n) const;
  std::string_view data_;
  std::size_t pos_ = 0;
};

// The 10 bytes of the x87 extended form of value.
void EncodeExtended(long double value, unsigned char out[10]);
long double DecodeExtended(const unsigned char in[10]);
// What this program writes for a single is that single widened exactly: a normal single's
// exponent and no significand bits below the single's 24. Gives such a value back bit for bit;
// false for every other extended value. Inline: a large portfolio holds two per holding.
inline bool ExactSingle(const unsigned char in[10], float& single) {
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

// The bytes of a whole file. Unlike a std::string, the buffer is not cleared before the read fills
// it, which a large portfolio would notice.
class FileBytes final {
 public:
  std::string_view View() const { return {data_.get(), size_}; }

 private:
  friend FileBytes ReadFileBytes(const std::string& path);
  std::unique_ptr<char[]> data_;
  std::size_t size_ = 0;
};

// Reads a whole regular file. Throws FileOpenError when it cannot be opened or is no regular file,
// FileError (Op::Read) when reading it fails.
FileBytes ReadFileBytes(const std::string& path);
std::string ReadWholeFile(const std::string& path);
// Replaces path safely with bytes: writes a new file beside it, flushes it to disk, renames it over
// the old one. On failure the old file is whole and FileError names path and the reason. A file
// this process may not write is refused (Op::Write); a symbolic link keeps leading to the file,
// which is the one replaced.
void WriteFileReplacing(const std::string& path, std::string_view bytes);

}  // namespace qentro
