#pragma once
// The tagged binary value stream of the user file and of Cost.cst.

#include <cstdint>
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

 private:
  std::uint8_t ReadTag();
  void Need(std::size_t n) const;
  std::string_view data_;
  std::size_t pos_ = 0;
};

// The 10 bytes of the x87 extended form of value.
void EncodeExtended(long double value, unsigned char out[10]);
long double DecodeExtended(const unsigned char in[10]);

// Reads a whole regular file. Throws FileOpenError when it cannot be opened or is no regular file,
// FileError (Op::Read) when reading it fails.
std::string ReadWholeFile(const std::string& path);
// Replaces path safely with bytes: writes a new file beside it, flushes it to disk, renames it over
// the old one. On failure the old file is whole and FileError names path and the reason. A file
// this process may not write is refused (Op::Write); a symbolic link keeps leading to the file,
// which is the one replaced.
void WriteFileReplacing(const std::string& path, std::string_view bytes);

}  // namespace qentro
