#pragma once
// The tagged binary value stream of the user file and of Cost.cst: its values in memory, read from
// bytes or from a file (storage/file_io.h).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace qentro {

class InputFile;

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

// Reads values from bytes in memory, or from a file a block at a time, so that a file is never
// held whole: the reader looks at no byte beyond the block that holds the last value asked for.
// Every malformed stream throws ReadError; the reader is then unusable. A file that fails while it
// is read throws FileError (Op::Read).
class ValueReader final {
 public:
  explicit ValueReader(std::string_view bytes);
  explicit ValueReader(InputFile& file);
  ValueReader(const ValueReader&) = delete;
  ValueReader& operator=(const ValueReader&) = delete;
  ~ValueReader();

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
  // Makes n bytes (at most a block) available at pos_; a ReadError when the stream ends first.
  void Need(std::size_t n) {
    if (size_ - pos_ < n) [[unlikely]]
      Refill(n);
  }
  void Refill(std::size_t n);
  void ReadTextBeyondBlock(std::string& text, std::size_t length);

  InputFile* file_ = nullptr;
  std::unique_ptr<char[]> block_;
  const char* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t pos_ = 0;
};

// The 10 bytes of the x87 extended form of value.
void EncodeExtended(long double value, unsigned char out[10]);
long double DecodeExtended(const unsigned char in[10]);

}  // namespace qentro
