// A save meets a full or failing disk at any of its system calls: every call of every kind that a
// save of the user file, of Cost.cst and of the history file makes is failed in turn. Before the
// new file has taken the old one's place, the save reports the failure with the path and the
// reason, the old file is as it was, nothing of the save is left beside it and the sale records
// stay pending; after that, the save has succeeded. A disk that takes a write only in part is
// written to until it has taken everything.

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
#include "storage/system_calls.h"
#include "storage/user_file.h"
#include "storage_test_support.h"

using namespace qentro;
using namespace qentro::test;

Q_DECLARE_METATYPE(qentro::FileError::Op)

namespace {

enum class Call { Open, Read, Write, Fsync, Close, Rename, Fstat, Fchmod, Count };

const char* CallName(Call call) {
  static const char* const kNames[] = {"open",  "read",   "write", "fsync",
                                       "close", "rename", "fstat", "fchmod"};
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
  bool renamed = false;  // a rename has put the new file in place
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
  return result;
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

QTEST_APPLESS_MAIN(SaveFaultsTest)
#include "save_faults.moc"
