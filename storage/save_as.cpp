#include "storage/save_as.h"

#include <sys/stat.h>

#include <cerrno>
#include <optional>
#include <vector>

#include "storage/errors.h"
#include "storage/file_io.h"
#include "storage/history_log.h"
#include "storage/journal_file.h"
#include "storage/user_file.h"
#include "storage/user_file_digest.h"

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

// The journal and the log (when there is one to write) first, then the user file. Once committed
// the records are in the log, or will be when the save is completed: they are pending no longer.
void PutInPlace(TStockList& list, std::optional<StagedReplacement>& journal,
                std::optional<StagedReplacement>& log, StagedReplacement& user) {
  std::vector<StagedReplacement*> files;
  if (journal) files.push_back(&*journal);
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

// The journal's bytes for a save that writes user as the user file at userFile; nothing when the
// journal's name is the user file's own.
std::optional<std::string> JournalBytesFor(const std::string& userFile, const std::string& user,
                                           Journal* journal) {
  if (!journal || WrittenFile(JournalFileFor(userFile)) == WrittenFile(userFile)) return {};
  // The marks change in place: a journal of 100,000 lines is not copied for them.
  const std::string previous = journal->marks.userFile;
  journal->marks.userFile = UserFileDigest(user);
  try {
    return JournalFileBytes(*journal);
  } catch (...) {
    journal->marks.userFile = previous;
    throw;
  }
}

void StageJournal(std::optional<StagedReplacement>& staged, const std::string& userFile,
                  const std::optional<std::string>& bytes) {
  if (bytes) staged.emplace(JournalFileFor(userFile), *bytes);
}

void Save(TStockList& list, const std::string& userFile, Journal* journal) {
  const std::string user = UserFileBytes(list);
  const std::optional<std::string> journalBytes = JournalBytesFor(userFile, user, journal);
  CompleteInterruptedSave(userFile);
  // The user file is made first, so that a folder that takes no new file is reported under the
  // name the user knows.
  StagedReplacement stagedUser(userFile, user);
  std::optional<StagedReplacement> stagedLog;
  if (!list.PendingHistory.empty())
    stagedLog.emplace(LogPathFor(userFile), PendingText(list), FileStart::OldContent);
  std::optional<StagedReplacement> stagedJournal;
  StageJournal(stagedJournal, userFile, journalBytes);
  PutInPlace(list, stagedJournal, stagedLog, stagedUser);
}

void SaveUnder(TStockList& list, const std::string& currentFile, const std::string& newFile,
               Journal* journal) {
  const std::string user = UserFileBytes(list);
  CompleteInterruptedSave(newFile);
  const std::string newLog = LogPathFor(newFile);
  const std::string log = LogOf(currentFile) + PendingText(list);

  struct stat info {};
  const bool nameTaken = ::lstat(newLog.c_str(), &info) == 0;
  const bool writeLog = !log.empty() || (nameTaken && !S_ISDIR(info.st_mode));

  const std::optional<std::string> journalBytes = JournalBytesFor(newFile, user, journal);
  StagedReplacement stagedUser(newFile, user);
  std::optional<StagedReplacement> stagedLog;
  if (writeLog) stagedLog.emplace(newLog, log);
  std::optional<StagedReplacement> stagedJournal;
  StageJournal(stagedJournal, newFile, journalBytes);
  PutInPlace(list, stagedJournal, stagedLog, stagedUser);
}

}  // namespace

std::string LogPathFor(const std::string& userFile) {
  return HistoryPathFor(ReplacedFile(userFile));
}

std::string JournalFileFor(const std::string& userFile) {
  return JournalPathFor(ReplacedFile(userFile));
}

void CompleteInterruptedSave(const std::string& userFile) {
  CompleteInterruptedReplacements({JournalFileFor(userFile), LogPathFor(userFile), userFile});
}

void SavePortfolio(TStockList& list, const std::string& userFile) { Save(list, userFile, nullptr); }

void SavePortfolio(TStockList& list, const std::string& userFile, Journal& journal) {
  Save(list, userFile, &journal);
}

void SaveAs(TStockList& list, const std::string& currentFile, const std::string& newFile) {
  SaveUnder(list, currentFile, newFile, nullptr);
}

void SaveAs(TStockList& list, const std::string& currentFile, const std::string& newFile,
            Journal& journal) {
  SaveUnder(list, currentFile, newFile, &journal);
}

}  // namespace qentro
