#include "storage/save_as.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "storage/errors.h"
#include "storage/history_log.h"
#include "storage/user_file.h"
#include "storage/value_stream.h"

namespace qentro {

namespace {

// The log of a user file, or nothing when it has none: also when its folder is missing, as after a
// first save that failed there.
std::string LogOf(const std::string& userFile) {
  if (userFile.empty()) return {};
  try {
    return ReadHistoryLog(HistoryPathFor(userFile));
  } catch (const FileOpenError& e) {
    if (e.Code() == ENOENT || e.Code() == ENOTDIR) return {};
    throw;
  }
}

// Puts back what the log's name held before: the old bytes, or no file. A failure here leaves the
// new log in place; the user is told of the save's own failure all the same.
void PutBack(const std::string& log, const std::optional<std::string>& previous) noexcept {
  try {
    if (previous) {
      WriteFileReplacing(log, *previous);
    } else {
      ::unlink(log.c_str());
    }
  } catch (...) {
  }
}

}  // namespace

void SaveAs(TStockList& list, const std::string& currentFile, const std::string& newFile) {
  const std::string user = UserFileBytes(list);
  const std::string newLog = HistoryPathFor(newFile);

  std::string log = LogOf(currentFile);
  for (const auto& record : list.PendingHistory) {
    log += record->Line;
    log += "\r\n";
  }

  struct stat info {};
  const bool nameTaken = ::lstat(newLog.c_str(), &info) == 0;
  const bool writeLog = !log.empty() || (nameTaken && !S_ISDIR(info.st_mode));
  // Read before anything changes, so that it can be put back; a name that leads nowhere (a link
  // to a missing file) has nothing to keep.
  std::optional<std::string> previous;
  if (writeLog && nameTaken && !S_ISDIR(info.st_mode)) {
    try {
      previous = ReadWholeFile(newLog);
    } catch (const FileOpenError& e) {
      if (e.Code() != ENOENT) throw;
    }
  }

  std::optional<StagedReplacement> stagedLog;
  if (writeLog) stagedLog.emplace(newLog, log);
  StagedReplacement stagedUser(newFile, user);
  if (stagedLog) stagedLog->Commit();
  try {
    stagedUser.Commit();
  } catch (...) {
    if (stagedLog) PutBack(newLog, previous);
    throw;
  }
  while (!list.PendingHistory.empty()) list.PendingHistory.pop_back();
}

}  // namespace qentro
