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
  InputFile file(path);
  // The size is known before anything is allocated: a file too large is refused unread.
  if (file.BytesLeft() > kLargestJournalFile) throw FileError(FileError::Op::Read, path, EFBIG);
  std::string bytes;
  try {
    // One spare byte, so that the read which meets the end needs no more room; a file that grew
    // since it was measured is still held to the bound.
    bytes.resize(file.BytesLeft() + 1);
    std::size_t used = 0;
    for (;;) {
      if (used == bytes.size()) {
        if (used > kLargestJournalFile) throw FileError(FileError::Op::Read, path, EFBIG);
        bytes.resize(std::min<std::uint64_t>(bytes.size() * 2, kLargestJournalFile + 1));
      }
      const std::size_t got = file.Read(bytes.data() + used, bytes.size() - used);
      if (got == 0) break;
      used += got;
    }
    bytes.resize(used);
  } catch (const std::bad_alloc&) {
    throw FileError(FileError::Op::Read, path, ENOMEM);
  } catch (const std::length_error&) {
    throw FileError(FileError::Op::Read, path, ENOMEM);
  }
  return bytes;
}

}  // namespace qentro
