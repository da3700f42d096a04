#include "storage/journal_file.h"

#include <algorithm>
#include <cerrno>
#include <new>
#include <stdexcept>

#include "storage/errors.h"
#include "storage/file_io.h"
#include "storage/history_log.h"
#include "storage/text_encoding.h"

namespace qentro {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The line of the file on which offset stands, counting LF, CR LF and a lone CR as line ends.
int LineAt(std::string_view text, std::size_t offset) {
  int line = 1;
  for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
    if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))) {
      ++line;
    }
  }
  return line;
}

}  // namespace

std::string JournalPathFor(const std::string& userFilePath) {
  // The history file's rule, so that the three files of a portfolio always stand together.
  std::string path = HistoryPathFor(userFilePath);
  path.replace(path.size() - 4, 4, ".jnl");
  return path;
}

std::string DamagedJournalPathFor(const std::string& journalPath) { return journalPath + ".bak"; }

std::string JournalFileBytes(const Journal& journal) {
  std::string bytes(kByteOrderMark);
  bytes += CodePage936ToUtf8(JournalText(journal));
  return bytes;
}

JournalReading ReadJournalBytes(std::string_view bytes) {
  if (bytes.starts_with(kByteOrderMark)) bytes.remove_prefix(kByteOrderMark.size());
  std::size_t bad = 0;
  const std::optional<std::string> text = Utf8ToCodePage936Exactly(bytes, &bad);
  if (!text) {
    JournalReading reading;
    reading.error = JournalReadError{LineAt(bytes, bad), JournalFault::BadText, -1};
    return reading;
  }
  return ParseJournalText(*text);
}

std::string ReadJournalFile(const std::string& path) {
  return ReadBoundedFile(path, kLargestJournalFile);
}

}  // namespace qentro
