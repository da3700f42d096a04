#include "storage/history_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>

#include "storage/errors.h"

namespace qentro {

namespace {

// Whether text is well-formed UTF-8: shortest forms only, no surrogates, nothing above U+10FFFF.
bool IsUtf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
    if (lead < 0x80) {
      ++i;
      continue;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    if (text.size() - i < length) return false;
    for (std::size_t k = 1; k < length; ++k) {
      const auto byte = static_cast<unsigned char>(text[i + k]);
      if (byte < (k == 1 ? low : 0x80) || byte > (k == 1 ? high : 0xBF)) return false;
    }
    i += length;
  }
  return true;
}

}  // namespace

std::string HistoryPathFor(const std::string& userFilePath) {
  // Paths are in the system's encoding. In UTF-8 a character is one code point, and cutting
  // bytes could split one; any other text is taken byte by byte.
  std::size_t keep = userFilePath.size();
  if (IsUtf8(userFilePath)) {
    for (int removed = 0; removed < 4; ++removed) {
      if (keep == 0) return ".hst";
      --keep;
      while (keep > 0 && (static_cast<unsigned char>(userFilePath[keep]) & 0xC0) == 0x80) --keep;
    }
  } else {
    if (keep < 4) return ".hst";
    keep -= 4;
  }
  return userFilePath.substr(0, keep) + ".hst";
}

namespace {

// Opens the history file for appending, creating it when there is none; tells whether it did.
int OpenForAppend(const std::string& path, bool& created) {
  for (;;) {
    int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd >= 0 || errno != ENOENT) {
      if (fd < 0) throw FileOpenError(path, errno);
      created = false;
      return fd;
    }
    fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      created = true;
      return fd;
    }
    if (errno != EEXIST) throw FileError(FileError::Op::Create, path, errno);
    // Someone created it between the two opens: append to theirs.
  }
}

}  // namespace

void AppendPendingHistory(TStockList& list, const std::string& userFilePath) {
  if (list.PendingHistory.empty()) return;
  const std::string path = HistoryPathFor(userFilePath);

  std::string text;
  for (const auto& record : list.PendingHistory) {
    text += record->Line;
    text += "\r\n";
  }

  bool created = false;
  const int fd = OpenForAppend(path, created);
  // The length to go back to on a failure. Until it is known nothing may be cut: the file is
  // given up as it is.
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    const int err = errno;
    ::close(fd);
    if (created) ::unlink(path.c_str());
    throw FileOpenError(path, err);
  }
  const off_t oldSize = info.st_size;
  bool open = true;
  // All or nothing: what this call wrote goes again, so that the records can stay pending.
  auto fail = [&](FileError::Op op, int err) {
    if (created) {
      if (open) ::close(fd);
      ::unlink(path.c_str());
    } else {
      // Nothing is left to do when even this fails; the caller hears of the first failure.
      [[maybe_unused]] const int ignored =
          open ? ::ftruncate(fd, oldSize) : ::truncate(path.c_str(), oldSize);
      if (open) ::close(fd);
    }
    throw FileError(op, path, err);
  };

  std::string_view rest = text;
  while (!rest.empty()) {
    const ssize_t n = ::write(fd, rest.data(), rest.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      fail(FileError::Op::Write, errno);
    }
    rest.remove_prefix(static_cast<std::size_t>(n));
  }
  if (::fsync(fd) != 0) fail(FileError::Op::Write, errno);
  open = false;
  if (::close(fd) != 0) fail(FileError::Op::Write, errno);

  while (!list.PendingHistory.empty()) list.PendingHistory.pop_back();
}

}  // namespace qentro
