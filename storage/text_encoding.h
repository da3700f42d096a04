#pragma once
// Text that other programs wrote (a broker's export, a price list), in whatever encoding they
// chose, told apart from its bytes and turned into code page 936 text like the model's; and the
// model's text as UTF-8 and back, for the program's own UTF-8 files.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace qentro {

enum class TextEncoding {
  Gbk,         // GBK or GB18030: bytes that are not UTF-8 and have no byte order mark
  Utf8,        // UTF-8 without a byte order mark (plain ASCII too)
  Utf8Bom,     // UTF-8 that begins with its byte order mark
  Utf16LeBom,  // UTF-16, little-endian, that begins with its byte order mark FF FE
};

// What a spreadsheet program's own files begin with: such a file holds no text to read.
enum class SpreadsheetKind {
  None,
  Biff,  // an .xls workbook (OLE2 compound file: D0 CF 11 E0 A1 B1 1A E1)
  Zip,   // an .xlsx workbook (a ZIP archive: "PK" 03 04)
};
SpreadsheetKind SpreadsheetSignature(std::string_view bytes);

// A byte order mark decides; without one, bytes that are valid UTF-8 throughout are UTF-8 and
// anything else is GBK / GB18030.
TextEncoding DetectEncoding(std::string_view bytes);

// The text of bytes in encoding as code page 936, without the byte order mark. A character that
// code page 936 cannot hold (GB18030's four-byte characters among them), and a byte that is no
// text in that encoding, becomes "?". Lines and blanks stay as they are.
std::string ToCodePage936(std::string_view bytes, TextEncoding encoding);

// Unicode code points one at a time as code page 936 bytes ("?" for a character code page 936
// has no place for), through one converter kept open for the many characters of a file.
class Utf8Converter;
class CodePointEncoder final {
 public:
  CodePointEncoder();
  CodePointEncoder(const CodePointEncoder&) = delete;
  CodePointEncoder& operator=(const CodePointEncoder&) = delete;
  ~CodePointEncoder();
  void Append(char32_t codePoint, std::string& out);

 private:
  std::unique_ptr<Utf8Converter> converter_;
};

// Code page 936 text as UTF-8, character for character. A byte that begins no character of code
// page 936 (0xFF, a lead byte without its second byte, a pair that code page 936 leaves
// undefined) becomes the private-use character U+F700 + byte, which Utf8ToCodePage936Exactly
// turns back into the byte: any bytes go there and back unchanged.
std::string CodePage936ToUtf8(std::string_view text);

// UTF-8 as code page 936, exactly the inverse of CodePage936ToUtf8: nothing when the bytes are no
// well-formed UTF-8 or hold a character that code page 936 does not have (other than the
// stand-ins above); *badOffset then gets the offset of the first byte that does not convert.
std::optional<std::string> Utf8ToCodePage936Exactly(std::string_view bytes,
                                                    std::size_t* badOffset = nullptr);

// Decoded text and what it was decoded from.
struct DecodedText {
  TextEncoding encoding = TextEncoding::Utf8;
  std::string text;  // code page 936
};
DecodedText DecodeText(std::string_view bytes);

}  // namespace qentro
