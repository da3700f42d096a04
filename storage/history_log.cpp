#include "storage/history_log.h"

#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "storage/errors.h"
#include "storage/file_io.h"
#include "storage/system_calls.h"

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

void AppendPendingHistory(TStockList& list, const std::string& userFilePath) {
  if (list.PendingHistory.empty()) return;
  std::string text;
  for (const auto& record : list.PendingHistory) {
    text += record->Line;
    text += "\r\n";
  }
  WriteFileReplacing(HistoryPathFor(userFilePath), text, FileStart::OldContent);
  while (!list.PendingHistory.empty()) list.PendingHistory.pop_back();
}

std::string ReadHistoryLog(const std::string& path) { return ReadWholeFile(path); }

void DeleteHistoryLog(const std::string& path) {
  if (Sys().unlink(path.c_str()) != 0) throw FileError(FileError::Op::Delete, path, errno);
}

}  // namespace qentro
