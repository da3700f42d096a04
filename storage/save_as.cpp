#include "storage/save_as.h"

#include <sys/stat.h>

#include <cerrno>
#include <optional>
#include <vector>

#include "storage/errors.h"
#include "storage/file_io.h"
#include "storage/history_log.h"
#include "storage/user_file.h"

namespace qentro {

namespace {

// The log of a user file, or nothing when it has none: also when its folder is missing, as after a
// first save that failed there.
std::string LogOf(const std::string& userFile) {
  if (userFile.empty()) return {};
  try {
    return ReadHistoryLog(LogPathFor(userFile));
  } catch (const FileOpenError& e) {
    if (e.Code() == ENOENT || e.Code() == ENOTDIR) return {};
    throw;
  }
}

std::string PendingText(const TStockList& list) {
  std::string text;
  for (const auto& record : list.PendingHistory) {
    text += record->Line;
    text += "\r\n";
  }
  return text;
}

void ForgetPending(TStockList& list) {
  while (!list.PendingHistory.empty()) list.PendingHistory.pop_back();
}

// The log (when there is one to write) first, then the user file. Once committed the records are
// in the log, or will be when the save is completed: they are pending no longer.
void PutInPlace(TStockList& list, std::optional<StagedReplacement>& log, StagedReplacement& user) {
  std::vector<StagedReplacement*> files;
  if (log) files.push_back(&*log);
  files.push_back(&user);
  try {
    ReplaceTogether(files);
  } catch (const UnfinishedReplacementError&) {
    ForgetPending(list);
    throw;
  }
  ForgetPending(list);
}

}  // namespace

std::string LogPathFor(const std::string& userFile) {
  return HistoryPathFor(ReplacedFile(userFile));
}

void CompleteInterruptedSave(const std::string& userFile) {
  CompleteInterruptedReplacements({LogPathFor(userFile), userFile});
}

void SavePortfolio(TStockList& list, const std::string& userFile) {
  const std::string user = UserFileBytes(list);
  CompleteInterruptedSave(userFile);
  // The user file is made first, so that a folder that takes no new file is reported under the
  // name the user knows.
  StagedReplacement stagedUser(userFile, user);
  std::optional<StagedReplacement> stagedLog;
  if (!list.PendingHistory.empty())
    stagedLog.emplace(LogPathFor(userFile), PendingText(list), FileStart::OldContent);
  PutInPlace(list, stagedLog, stagedUser);
}

void SaveAs(TStockList& list, const std::string& currentFile, const std::string& newFile) {
  const std::string user = UserFileBytes(list);
  CompleteInterruptedSave(newFile);
  const std::string newLog = LogPathFor(newFile);
  const std::string log = LogOf(currentFile) + PendingText(list);

  struct stat info {};
  const bool nameTaken = ::lstat(newLog.c_str(), &info) == 0;
  const bool writeLog = !log.empty() || (nameTaken && !S_ISDIR(info.st_mode));

  StagedReplacement stagedUser(newFile, user);
  std::optional<StagedReplacement> stagedLog;
  if (writeLog) stagedLog.emplace(newLog, log);
  PutInPlace(list, stagedLog, stagedUser);
}

}  // namespace qentro
