// A save meets a full or failing disk at any of its system calls: every call of every kind that a
// save of the user file, of Cost.cst and of the history file makes is failed in turn. Before the
// new file has taken the old one's place, the save reports the failure with the path and the
// reason, the old file is as it was, nothing of the save is left beside it and the sale records
// stay pending; after that, the save has succeeded. A disk that takes a write only in part is
// written to until it has taken everything. A save of a portfolio with its sale log (and its
// journal), under its own
// name or over another portfolio, meets the same: before its commit record is in place it fails
// and changes nothing; after, it either has both files in place or reports that it did not
// finish, and the next open completes the pair.

#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "storage/errors.h"
#include "storage/fee_settings_file.h"
#include "storage/history_log.h"
#include "storage/journal_file.h"
#include "storage/save_as.h"
#include "storage/system_calls.h"
#include "storage/user_file.h"
#include "storage/user_file_digest.h"
#include "storage_test_support.h"

using namespace qentro;
using namespace qentro::test;

Q_DECLARE_METATYPE(qentro::FileError::Op)

namespace {

enum class Call { Open, Read, Write, Fsync, Close, Rename, Fstat, Fchmod, Unlink, Count };

const char* CallName(Call call) {
  static const char* const kNames[] = {"open",   "read",  "write",  "fsync", "close",
                                       "rename", "fstat", "fchmod", "unlink"};
  return kNames[static_cast<int>(call)];
}

// What the calls below do to the save under test.
struct Plan {
  Call call = Call::Count;  // the kind of call that fails; Count: none
  int nth = 0;              // the how-manieth call of that kind
  int err = 0;
  std::size_t writeChunk = 0;  // when not 0, a write takes at most this many bytes
  bool writeTakesNothing = false;
};

// What happened during the save.
struct Record {
  int counts[static_cast<int>(Call::Count)] = {};
  bool renamed = false;    // a rename has put the new file in place
  bool committed = false;  // a rename has put a commit record in place
  bool injected = false;
  bool injectedAfterRename = false;
  std::string injectedPath;  // the file of the failed call, as it was opened
  std::map<int, std::string> openFiles;
};

Plan plan;
Record record;

std::string PathOf(int fd) {
  const auto it = record.openFiles.find(fd);
  return it == record.openFiles.end() ? std::string() : it->second;
}

// Counts the call; true when it is the one to fail, with errno set.
bool Fails(Call call, const std::string& path) {
  if (++record.counts[static_cast<int>(call)] != plan.nth || call != plan.call) return false;
  record.injected = true;
  record.injectedAfterRename = record.renamed;
  record.injectedPath = path;
  errno = plan.err;
  return true;
}

int Open(const char* path, int flags, mode_t mode) {
  if (Fails(Call::Open, path)) return -1;
  const int fd = RealSystemCalls().open(path, flags, mode);
  if (fd >= 0) record.openFiles[fd] = path;
  return fd;
}

int OpenAt(int folderFd, const char* path, int flags, mode_t mode) {
  if (Fails(Call::Open, path)) return -1;
  const int fd = RealSystemCalls().openat(folderFd, path, flags, mode);
  if (fd >= 0) record.openFiles[fd] = path;
  return fd;
}

ssize_t Read(int fd, void* buffer, std::size_t n) {
  if (Fails(Call::Read, PathOf(fd))) return -1;
  return RealSystemCalls().read(fd, buffer, n);
}

ssize_t Write(int fd, const void* buffer, std::size_t n) {
  if (Fails(Call::Write, PathOf(fd))) return -1;
  if (plan.writeTakesNothing) return 0;
  if (plan.writeChunk != 0 && n > plan.writeChunk) n = plan.writeChunk;
  return RealSystemCalls().write(fd, buffer, n);
}

int Fsync(int fd) {
  if (Fails(Call::Fsync, PathOf(fd))) return -1;
  return RealSystemCalls().fsync(fd);
}

int Close(int fd) {
  const std::string path = PathOf(fd);
  record.openFiles.erase(fd);
  if (Fails(Call::Close, path)) {
    // The descriptor is gone all the same, as on Linux.
    const int err = errno;
    RealSystemCalls().close(fd);
    errno = err;
    return -1;
  }
  return RealSystemCalls().close(fd);
}

int Rename(const char* from, const char* to) {
  if (Fails(Call::Rename, from)) return -1;
  const int result = RealSystemCalls().rename(from, to);
  if (result == 0) record.renamed = true;
  if (result == 0 && std::string_view(to).ends_with(".tmp-commit")) record.committed = true;
  return result;
}

int Unlink(const char* path) {
  if (Fails(Call::Unlink, path)) return -1;
  return RealSystemCalls().unlink(path);
}

int UnlinkAt(int folderFd, const char* path, int flags) {
  if (Fails(Call::Unlink, path)) return -1;
  return RealSystemCalls().unlinkat(folderFd, path, flags);
}

int Fstat(int fd, struct stat* info) {
  if (Fails(Call::Fstat, PathOf(fd))) return -1;
  return RealSystemCalls().fstat(fd, info);
}

int Fchmod(int fd, mode_t mode) {
  if (Fails(Call::Fchmod, PathOf(fd))) return -1;
  return RealSystemCalls().fchmod(fd, mode);
}

SystemCalls FaultyCalls() {
  SystemCalls calls = RealSystemCalls();
  calls.open = Open;
  calls.openat = OpenAt;
  calls.read = Read;
  calls.write = Write;
  calls.fsync = Fsync;
  calls.close = Close;
  calls.rename = Rename;
  calls.fstat = Fstat;
  calls.fchmod = Fchmod;
  calls.unlink = Unlink;
  calls.unlinkat = UnlinkAt;
  return calls;
}

// The file each save writes, in a folder of its own.
QString FileName(const QString& saver) {
  if (saver == "user file") return "mine.usr";
  if (saver == "Cost.cst") return "Cost.cst";
  return "mine.hst";
}

bool IsTemporaryOf(const QString& entry, const QString& file) {
  return entry.startsWith(file + ".tmp-");
}

TStockList Portfolio(const std::string& user, int holdings) {
  TStockList list;
  list.Invested = 10000;
  list.Available = 2079.5f;
  list.UserName = user;
  list.PasswordVerifier = "$argon2id$v=19$m=65536,t=2,p=1$c2FsdHNhbHRzYWx0c2FsdA$aGFzaA";
  for (int i = 0; i < holdings; ++i) {
    auto stock = std::make_unique<TStock>();
    stock->Name = "浦发银行";
    stock->Code = std::to_string(600000 + i);
    stock->BuyPrice = 10.5f + static_cast<float>(i);
    stock->Quantity = 100 * (i + 1);
    stock->TypeIndex = i % 9;
    stock->CurrentPrice = 12.34f;
    stock->BuyDate = "2026年12月15日";
    list.Stocks.push_back(std::move(stock));
  }
  return list;
}

FeeScheduleTable ChangedSchedule() {
  FeeScheduleTable boxes;
  boxes.SetSettingText(1, "0.25");
  boxes.SetSettingText(31, "0.01");
  return boxes;
}

const std::string kOldLog = "  浦发银行   10.00    11.00       1000       +915.00    +9.12%\r\n";
const char* const kNewLines[] = {"a sale of the day", "another sale, of 500 shares"};

void AddPending(TStockList& list) {
  for (const char* line : kNewLines) {
    auto sale = std::make_unique<THistory>();
    sale->Line = line;
    list.PendingHistory.push_back(std::move(sale));
  }
}

QByteArrayList Pending(const TStockList& list) {
  QByteArrayList lines;
  for (const auto& r : list.PendingHistory) lines << QByteArray::fromStdString(r->Line);
  return lines;
}

// A folder with the file as it was before the save (or none), and what the save should write.
struct Scene {
  QTemporaryDir dir;
  QString file;
  std::optional<std::string> oldBytes;
  std::string newBytes;
  TStockList history;  // holds the pending records of a history save

  Scene(const QString& saver, const QString& situation) : file(dir.filePath(FileName(saver))) {
    const bool old = situation != "no file yet";
    if (saver == "user file") {
      if (old) oldBytes = UserFileBytes(Portfolio("张三", 2));
      newBytes = UserFileBytes(Portfolio("张三", 5));
    } else if (saver == "Cost.cst") {
      if (old) oldBytes = CostFileBytes(FeeScheduleTable());
      newBytes = CostFileBytes(ChangedSchedule());
    } else {
      if (old) oldBytes = kOldLog;
      newBytes = oldBytes.value_or("");
      for (const char* line : kNewLines) newBytes += std::string(line) + "\r\n";
      AddPending(history);
    }
    if (oldBytes) WriteFile(file, *oldBytes);
    // Something beside it that no save may touch.
    WriteFile(dir.filePath("other.usr"), "another user's file");
    if (situation == "abandoned new file beside it") {
      WriteFile(dir.filePath(FileName(saver) + ".tmp-0a1b2c3d"), "left by a save that died");
    }
  }

  void Save(const QString& saver) {
    const std::string path = Local(file);
    if (saver == "user file") {
      SaveToFile(Portfolio("张三", 5), path);
    } else if (saver == "Cost.cst") {
      SaveCostFile(ChangedSchedule(), path);
    } else {
      AppendPendingHistory(history, Local(dir.filePath("mine.usr")));
    }
  }

  QStringList Entries() const {
    return QDir(dir.path())
        .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
  }
};

// What a failure of a call before the new file is in place is reported as.
FileError::Op ExpectedOp(Call call, const std::string& path) {
  const bool newFile = path.find(".tmp-") != std::string::npos;
  switch (call) {
    case Call::Open:
    case Call::Fstat:
      // The new file could not be made, or the old one (whose lines a history save copies)
      // could not be opened.
      return newFile ? FileError::Op::Create : FileError::Op::Open;
    case Call::Read:
      return FileError::Op::Read;
    case Call::Fchmod:
      return FileError::Op::Create;
    case Call::Rename:
      return FileError::Op::Replace;
    default:
      return FileError::Op::Write;
  }
}

// A portfolio saved with its sale log (and, for the savers "... with its journal", its journal):
// under its own name ("plain save"), or under the name of another portfolio ("save as"), whose
// files it replaces. The folder holds the files as they were before the save, and what the save
// should make of them.
struct PairScene {
  QTemporaryDir dir;
  QString user;
  QString log;
  QString journalFile;
  bool saveAs;
  bool withJournal;
  std::optional<std::string> oldUser;
  std::optional<std::string> oldLog;
  std::optional<std::string> oldJournal;
  std::string newUser;
  std::string newLog;
  std::string newJournal;
  TStockList list = Portfolio("张三", 5);
  Journal journal;

  PairScene(const QString& saver, const QString& situation)
      : user(dir.filePath("mine.usr")),
        log(dir.filePath("mine.hst")),
        journalFile(dir.filePath("mine.jnl")),
        saveAs(saver.startsWith("save as")),
        withJournal(saver.endsWith("with its journal")) {
    if (situation != "no files yet") {
      oldUser = UserFileBytes(Portfolio(saveAs ? "李四" : "张三", 2));
      oldLog = saveAs ? "another portfolio's sale\r\n" : kOldLog;
      WriteFile(user, *oldUser);
      WriteFile(log, *oldLog);
      if (withJournal) {
        oldJournal = "the journal of the files before\r\n";
        WriteFile(journalFile, *oldJournal);
      }
    }
    if (situation == "abandoned new files beside them") {
      WriteFile(dir.filePath("mine.usr.tmp-0a1b2c3d"), "left by a save that died");
      WriteFile(dir.filePath("mine.hst.tmp-0a1b2c3d"), "left by a save that died");
      if (withJournal) WriteFile(dir.filePath("mine.jnl.tmp-0a1b2c3d"), "left by a save that died");
    }
    // The portfolio saved as another comes from a file of its own, with its own log.
    WriteFile(dir.filePath("current.usr"), "the current user file");
    WriteFile(dir.filePath("current.hst"), kOldLog);
    AddPending(list);
    newUser = UserFileBytes(list);
    newLog = (saveAs ? kOldLog : oldLog.value_or("")) + std::string(kNewLines[0]) + "\r\n" +
             kNewLines[1] + "\r\n";
    JournalEntry deposit;
    deposit.date = {2026, 12, 18};
    deposit.kind = JournalKind::Deposit;
    deposit.cashMoved = deposit.cashAfter = 500;
    journal.entries.push_back(deposit);
    Journal saved = journal;
    saved.marks.userFile = UserFileDigest(newUser);
    newJournal = JournalFileBytes(saved);
  }

  void Save(const QString&) {
    Journal copy = journal;
    if (saveAs && withJournal)
      SaveAs(list, Local(dir.filePath("current.usr")), Local(user), copy);
    else if (saveAs)
      SaveAs(list, Local(dir.filePath("current.usr")), Local(user));
    else if (withJournal)
      SavePortfolio(list, Local(user), copy);
    else
      SavePortfolio(list, Local(user));
  }

  QStringList Entries() const {
    return QDir(dir.path())
        .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
  }
};

}  // namespace

class SaveFaultsTest final : public QObject {
  Q_OBJECT

 private slots:
  void everyFailingCallOfASave_data();
  void everyFailingCallOfASave();
  void partialWritesAreCompleted_data();
  void partialWritesAreCompleted();
  void writeThatTakesNothingIsADiskFull_data();
  void writeThatTakesNothingIsADiskFull();
  void everyFailingCallOfAPairSave_data();
  void everyFailingCallOfAPairSave();
};

namespace {

void AddSaverRows(const std::function<void(const QString&, const QString&, const QString&)>& add) {
  for (const char* saver : {"user file", "Cost.cst", "history file"}) {
    for (const char* situation : {"old file", "no file yet", "abandoned new file beside it"}) {
      add(saver, situation, QString("%1, %2").arg(saver, situation));
    }
  }
}

}  // namespace

void SaveFaultsTest::everyFailingCallOfASave_data() {
  QTest::addColumn<QString>("saver");
  QTest::addColumn<QString>("situation");
  QTest::addColumn<int>("call");
  QTest::addColumn<int>("err");
  QTest::addColumn<int>("writeChunk");
  AddSaverRows([](const QString& saver, const QString& situation, const QString& name) {
    for (Call call : {Call::Open, Call::Read, Call::Write, Call::Fsync, Call::Close, Call::Rename,
                      Call::Fstat, Call::Fchmod}) {
      // Only a history save reads its old file; the permissions are copied from an old file.
      if (call == Call::Read && (saver != "history file" || situation == "no file yet")) continue;
      if (call == Call::Fchmod && situation == "no file yet") continue;
      for (int err : {ENOSPC, EIO}) {
        QTest::addRow("%s, %s fails with %s", qPrintable(name), CallName(call),
                      err == ENOSPC ? "ENOSPC" : "EIO")
            << saver << situation << static_cast<int>(call) << err << 0;
      }
    }
    // A disk that takes a few bytes at a time, then is full.
    QTest::addRow("%s, short writes, then ENOSPC", qPrintable(name))
        << saver << situation << static_cast<int>(Call::Write) << ENOSPC << 7;
  });
}

void SaveFaultsTest::everyFailingCallOfASave() {
  QFETCH(QString, saver);
  QFETCH(QString, situation);
  QFETCH(int, call);
  QFETCH(int, err);
  QFETCH(int, writeChunk);
  const Call failing = static_cast<Call>(call);

  int reached = 0;
  for (int nth = 1;; ++nth) {
    Scene scene(saver, situation);
    const QStringList before = scene.Entries();
    const QByteArrayList pendingBefore = Pending(scene.history);
    const QString name = QFileInfo(scene.file).fileName();
    const std::string path = Local(scene.file);

    plan = Plan{failing, nth, err, static_cast<std::size_t>(writeChunk), false};
    record = Record{};
    std::optional<FileError> error;
    bool openError = false;
    {
      ScopedSystemCalls faulty(FaultyCalls());
      try {
        scene.Save(saver);
      } catch (const FileError& e) {
        error = e;
        openError = dynamic_cast<const FileOpenError*>(&e) != nullptr;
      }
    }
    if (!record.injected) {
      // Every call of this kind has failed once; this save made no further one.
      QVERIFY(!error);
      break;
    }
    ++reached;
    const QByteArray where = QByteArray(CallName(failing)) + " #" + QByteArray::number(nth) + " (" +
                             QByteArray::fromStdString(record.injectedPath) + ")";

    if (!record.injectedAfterRename) {
      if (!error) QFAIL(("no error reported when " + where + " failed").constData());
      const FileError::Op op = ExpectedOp(failing, record.injectedPath);
      QCOMPARE(error->Operation(), op);
      QCOMPARE(openError, op == FileError::Op::Open);
      QCOMPARE(error->Code(), err);
      QCOMPARE(QString::fromStdString(error->Path()), QString::fromStdString(path));
      if (scene.oldBytes) {
        QCOMPARE(Hex(ReadFile(scene.file)), Hex(*scene.oldBytes));
      } else {
        QVERIFY2(!QFileInfo::exists(scene.file), where.constData());
      }
      // Nothing of this save is left; what an earlier save left is left for a later one.
      QCOMPARE(scene.Entries(), before);
      QCOMPARE(Pending(scene.history), pendingBefore);
    } else {
      // The new file was in place: what failed afterwards only made it durable or tidied up.
      if (error) {
        QFAIL(("error reported when " + where + " failed after the new file was in place")
                  .constData());
      }
      QCOMPARE(Hex(ReadFile(scene.file)), Hex(scene.newBytes));
      QVERIFY(Pending(scene.history).isEmpty());
      for (const QString& entry : scene.Entries()) {
        QVERIFY2(entry == name || before.contains(entry), qPrintable(entry));
      }
    }

    // The next save, on a sound disk, succeeds and leaves nothing of any earlier one.
    if (saver == "history file") AddPending(scene.history);
    scene.Save(saver);
    for (const QString& entry : scene.Entries()) {
      QVERIFY2(!IsTemporaryOf(entry, name), qPrintable(entry));
    }
    QVERIFY(scene.Entries().contains("other.usr"));
  }
  QVERIFY2(reached > 0, "the save made no such call");
}

void SaveFaultsTest::partialWritesAreCompleted_data() {
  QTest::addColumn<QString>("saver");
  QTest::addColumn<QString>("situation");
  QTest::addColumn<int>("writeChunk");
  AddSaverRows([](const QString& saver, const QString& situation, const QString& name) {
    for (int chunk : {1, 7, 100}) {
      QTest::addRow("%s, %d bytes per write", qPrintable(name), chunk)
          << saver << situation << chunk;
    }
  });
}

void SaveFaultsTest::partialWritesAreCompleted() {
  QFETCH(QString, saver);
  QFETCH(QString, situation);
  QFETCH(int, writeChunk);
  Scene scene(saver, situation);
  plan = Plan{Call::Count, 0, 0, static_cast<std::size_t>(writeChunk), false};
  record = Record{};
  {
    ScopedSystemCalls faulty(FaultyCalls());
    scene.Save(saver);
  }
  QCOMPARE(Hex(ReadFile(scene.file)), Hex(scene.newBytes));
  QVERIFY(record.counts[static_cast<int>(Call::Write)] >=
          static_cast<int>(scene.newBytes.size()) / writeChunk);
  QVERIFY(Pending(scene.history).isEmpty());
  for (const QString& entry : scene.Entries()) {
    QVERIFY2(!IsTemporaryOf(entry, QFileInfo(scene.file).fileName()), qPrintable(entry));
  }
}

void SaveFaultsTest::writeThatTakesNothingIsADiskFull_data() {
  QTest::addColumn<QString>("saver");
  QTest::addColumn<QString>("situation");
  AddSaverRows([](const QString& saver, const QString& situation, const QString& name) {
    QTest::newRow(qPrintable(name)) << saver << situation;
  });
}

// A write that takes no byte would take none the next time either: the save ends with the disk
// full instead of trying for ever.
void SaveFaultsTest::writeThatTakesNothingIsADiskFull() {
  QFETCH(QString, saver);
  QFETCH(QString, situation);
  Scene scene(saver, situation);
  const QStringList before = scene.Entries();
  plan = Plan{Call::Count, 0, 0, 0, true};
  record = Record{};
  try {
    ScopedSystemCalls faulty(FaultyCalls());
    scene.Save(saver);
    QFAIL("no error");
  } catch (const FileError& e) {
    QCOMPARE(e.Operation(), FileError::Op::Write);
    QCOMPARE(e.Code(), ENOSPC);
  }
  QCOMPARE(record.counts[static_cast<int>(Call::Write)], 1);
  if (scene.oldBytes) {
    QCOMPARE(Hex(ReadFile(scene.file)), Hex(*scene.oldBytes));
  } else {
    QVERIFY(!QFileInfo::exists(scene.file));
  }
  QCOMPARE(scene.Entries(), before);
  if (saver == "history file") QCOMPARE(Pending(scene.history).size(), 2);
}

void SaveFaultsTest::everyFailingCallOfAPairSave_data() {
  QTest::addColumn<QString>("saver");
  QTest::addColumn<QString>("situation");
  QTest::addColumn<int>("call");
  for (const char* saver :
       {"plain save", "save as", "plain save with its journal", "save as with its journal"}) {
    for (const char* situation : {"old pair", "no files yet", "abandoned new files beside them"}) {
      for (Call call : {Call::Open, Call::Read, Call::Write, Call::Fsync, Call::Close, Call::Rename,
                        Call::Fstat, Call::Fchmod, Call::Unlink}) {
        // Without old files nothing is read of them, nor are their permissions copied; a save as
        // reads the current portfolio's log all the same.
        const bool noFiles = QByteArray(situation) == "no files yet";
        if (noFiles && call == Call::Fchmod) continue;
        if (noFiles && call == Call::Read && QByteArray(saver).startsWith("plain save")) continue;
        QTest::addRow("%s, %s, %s fails", saver, situation, CallName(call))
            << saver << situation << static_cast<int>(call);
      }
    }
  }
}

// Each call of the kind fails in turn, as a full or failing disk would fail it. Whatever fails,
// the pair on disk is never a mixture once the save has returned and the next open has run: the
// old pair after a reported failure, the new pair after a success or a save that reported it did
// not finish, its records then no longer pending.
void SaveFaultsTest::everyFailingCallOfAPairSave() {
  QFETCH(QString, saver);
  QFETCH(QString, situation);
  QFETCH(int, call);
  const Call failing = static_cast<Call>(call);

  int failed = 0, unfinished = 0, done = 0;
  for (int nth = 1;; ++nth) {
    PairScene scene(saver, situation);
    const QStringList before = scene.Entries();
    plan = Plan{failing, nth, EIO, 0, false};
    record = Record{};
    std::optional<FileError> error;
    bool unfinishedError = false;
    {
      ScopedSystemCalls faulty(FaultyCalls());
      try {
        scene.Save(saver);
      } catch (const FileError& e) {
        error = e;
        unfinishedError = dynamic_cast<const UnfinishedReplacementError*>(&e) != nullptr;
      }
    }
    if (!record.injected) {
      QVERIFY(!error);
      break;
    }
    const QByteArray where = QByteArray(CallName(failing)) + " #" + QByteArray::number(nth) + " (" +
                             QByteArray::fromStdString(record.injectedPath) + ")";

    if (error && !unfinishedError) {
      // Reported before anything changed: the old pair, nothing of this save left, the records
      // pending.
      ++failed;
      const std::string named = error->Path();
      QVERIFY2(named == Local(scene.user) || named == Local(scene.log) ||
                   (scene.withJournal && named == Local(scene.journalFile)) ||
                   (scene.saveAs && named == Local(scene.dir.filePath("current.hst"))),
               (where + " reported for " + QByteArray::fromStdString(named)).constData());
      QCOMPARE(error->Code(), EIO);
      QCOMPARE(ReadFile(scene.user), scene.oldUser.value_or("<unreadable>"));
      QCOMPARE(ReadFile(scene.log), scene.oldLog.value_or("<unreadable>"));
      if (scene.withJournal)
        QCOMPARE(ReadFile(scene.journalFile), scene.oldJournal.value_or("<unreadable>"));
      for (const QString& entry : scene.Entries())
        QVERIFY2(before.contains(entry), (where + " left " + entry.toUtf8()).constData());
      QCOMPARE(scene.list.PendingHistory.size(), std::size_t(2));
    } else {
      // Committed: the records are in the log; a save that did not finish is completed by the
      // next open.
      QVERIFY2(record.committed, where.constData());
      QVERIFY(scene.list.PendingHistory.empty());
      if (unfinishedError) {
        ++unfinished;
        QCOMPARE(error->Code(), EIO);
        CompleteInterruptedSave(Local(scene.user));
      } else {
        ++done;
      }
      QCOMPARE(Hex(ReadFile(scene.user)), Hex(scene.newUser));
      QCOMPARE(ReadFile(scene.log), scene.newLog);
      if (scene.withJournal) QCOMPARE(Hex(ReadFile(scene.journalFile)), Hex(scene.newJournal));
    }

    // The next save, on a sound disk, succeeds and leaves nothing of any earlier one.
    AddPending(scene.list);
    scene.Save(saver);
    QCOMPARE(Hex(ReadFile(scene.user)), Hex(UserFileBytes(scene.list)));
    for (const QString& entry : scene.Entries())
      QVERIFY2(!entry.contains(".tmp-"), (where + ": " + entry.toUtf8()).constData());
  }
  qInfo("%d failures reported before the commit, %d after it, %d saves done all the same", failed,
        unfinished, done);
  QVERIFY2(failed + unfinished + done > 0, "the save made no such call");
  // A rename fails before the commit (the record's), between (the log's: nothing is in place yet)
  // and after the first file is in place.
  if (failing == Call::Rename) {
    QVERIFY(failed >= 2);
    QVERIFY(unfinished >= 1);
  }
  // The commit record's removal fails after both files are in place: no failure of the save.
  if (failing == Call::Unlink) QVERIFY(done >= 1);
}

QTEST_APPLESS_MAIN(SaveFaultsTest)
#include "save_faults.moc"
