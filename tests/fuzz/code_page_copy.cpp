// Copies a UTF-8 source file to GB18030, so that a compiler without an execution character set of
// its own (clang takes only UTF-8) passes the string literals' bytes through as code page 936, as
// g++ makes them with -fexec-charset=GB18030. GB18030 and code page 936 give every character that
// code page 936 has the same bytes.
//
// A character whose second byte is 0x5C would put a backslash into the copy: inside a literal it
// would start an escape, at the end of a comment it would join the next line to it. The copy is
// refused then, naming the line; such a character is to be written as byte escapes.
//
//   code_page_copy IN OUT

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace {

int Fail(const char* in, const std::string& what) {
  std::fprintf(stderr, "code_page_copy: %s: %s\n", in, what.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: code_page_copy IN OUT\n");
    return 2;
  }
  const char* in = argv[1];
  const std::string out = argv[2];
  std::ifstream input(in, std::ios::binary);
  if (!input) return Fail(in, std::strerror(errno));
  std::string text((std::istreambuf_iterator<char>(input)), std::istreambuf_iterator<char>());

  const iconv_t converter = iconv_open("GB18030", "UTF-8");
  if (converter == reinterpret_cast<iconv_t>(-1)) return Fail(in, "no GB18030 converter");
  // Four bytes per character at most, as many as UTF-8 needs at least.
  std::string copy(text.size() * 4 + 4, '\0');
  char* from = text.data();
  std::size_t fromLeft = text.size();
  char* to = copy.data();
  std::size_t toLeft = copy.size();
  if (iconv(converter, &from, &fromLeft, &to, &toLeft) == static_cast<std::size_t>(-1)) {
    const std::size_t at = text.size() - fromLeft;
    const long line = 1 + std::count(text.begin(), text.begin() + static_cast<long>(at), '\n');
    iconv_close(converter);
    return Fail(in, "line " + std::to_string(line) + ": not UTF-8 (" + std::strerror(errno) + ")");
  }
  iconv_close(converter);
  copy.resize(copy.size() - toLeft);

  long line = 1;
  for (std::size_t i = 0; i < copy.size(); ++i) {
    const auto byte = static_cast<unsigned char>(copy[i]);
    if (byte == '\n') ++line;
    if (byte < 0x81 || byte == 0xFF || i + 1 == copy.size()) continue;
    const auto second = static_cast<unsigned char>(copy[i + 1]);
    if (second >= 0x30 && second <= 0x39) {
      i += 3;  // four-byte form: its second and fourth bytes are digits
    } else {
      if (second == '\\') {
        return Fail(in, "line " + std::to_string(line) +
                            ": a character whose code page 936 bytes hold a backslash");
      }
      i += 1;
    }
  }

  // Written beside the target and renamed, so that a failed copy never passes for a done one.
  const std::string temporary = out + ".part";
  {
    std::ofstream output(temporary, std::ios::binary | std::ios::trunc);
    output.write(copy.data(), static_cast<std::streamsize>(copy.size()));
    if (!output) return Fail(in, "cannot write " + temporary);
  }
  if (std::rename(temporary.c_str(), out.c_str()) != 0) {
    return Fail(in, "cannot write " + out + ": " + std::strerror(errno));
  }
  return 0;
}
