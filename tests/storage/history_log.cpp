// The history file: its path beside the user file, the all-or-nothing append of the save, and the
// viewer's reading and deleting.

#include "storage/history_log.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <csignal>
#include <optional>

#include "allocation_limit.h"
#include "storage/errors.h"
#include "storage/system_calls.h"
#include "storage_test_support.h"

using namespace qentro;
using namespace qentro::test;

Q_DECLARE_METATYPE(qentro::FileError::Op)

namespace {

// While set, fstat fails with EIO: a file whose size cannot be learned.
bool failFileStatus = false;

}  // namespace

namespace {

// Stands in for storage's fstat, so that the append step meets a failure it otherwise never sees.
int TestFileStatus(int fd, struct stat* info) {
  if (failFileStatus) {
    errno = EIO;
    return -1;
  }
  return RealSystemCalls().fstat(fd, info);
}

SystemCalls TestCalls() {
  SystemCalls calls = RealSystemCalls();
  calls.fstat = TestFileStatus;
  return calls;
}

}  // namespace

namespace {

class FailingFileStatus final {
 public:
  FailingFileStatus() { failFileStatus = true; }
  FailingFileStatus(const FailingFileStatus&) = delete;
  FailingFileStatus& operator=(const FailingFileStatus&) = delete;
  ~FailingFileStatus() { failFileStatus = false; }
};

void AddPending(TStockList& list, const std::string& line) {
  auto record = std::make_unique<THistory>();
  record->Line = line;
  list.PendingHistory.push_back(std::move(record));
}

QByteArray Utf8(const char8_t* text) { return QByteArray(reinterpret_cast<const char*>(text)); }

QByteArrayList Pending(const TStockList& list) {
  QByteArrayList lines;
  for (const auto& record : list.PendingHistory) lines << QByteArray::fromStdString(record->Line);
  return lines;
}

}  // namespace

class HistoryLogTest final : public QObject {
  Q_OBJECT

  ScopedSystemCalls calls_{TestCalls()};

 private slots:
  void pathLosesFourCharacters_data();
  void pathLosesFourCharacters();
  void nothingPendingTouchesNothing();
  void pendingLinesAreAppendedInOrder();
  void failedAppendChangesNothing_data();
  void failedAppendChangesNothing();
  void appendGoesToTheFileALinkLeadsTo_data();
  void appendGoesToTheFileALinkLeadsTo();
  void appendEndsWhateverThePathNames_data();
  void appendEndsWhateverThePathNames();
  void crashDuringAppendLeavesTheFileAsItWas();
  void logIsReadWhole();
  void logThatCannotBeReadIsReported_data();
  void logThatCannotBeReadIsReported();
  void deletingTheLog();
};

void HistoryLogTest::pathLosesFourCharacters_data() {
  QTest::addColumn<QByteArray>("userFile");
  QTest::addColumn<QByteArray>("history");
  QTest::newRow("windows path") << QByteArray("C:\\invest\\mine.usr")
                                << QByteArray("C:\\invest\\mine.hst");
  QTest::newRow("unix path") << QByteArray("/home/me/mine.usr") << QByteArray("/home/me/mine.hst");
  QTest::newRow("other extension") << QByteArray("mine.dat") << QByteArray("mine.hst");
  QTest::newRow("short extension") << QByteArray("mine.ab") << QByteArray("min.hst");
  QTest::newRow("no extension") << QByteArray("portfolio") << QByteArray("portf.hst");
  // This file's literals are code page 936; paths in the system's encoding, UTF-8, are spelled
  // as UTF-8 here.
  QTest::newRow("chinese name, code page 936") << QByteArray("投资.usr") << QByteArray("投资.hst");
  QTest::newRow("chinese name, UTF-8")
      << Utf8(u8"/home/张三/组合.usr") << Utf8(u8"/home/张三/组合.hst");
  QTest::newRow("chinese name without extension")
      << Utf8(u8"/home/张三/投资组合") << Utf8(u8"/home/张三/.hst");
  QTest::newRow("last four characters mixed") << Utf8(u8"/x/a组合") << Utf8(u8"/x.hst");
  QTest::newRow("characters of four bytes") << Utf8(u8"/x/y😀😀") << Utf8(u8"/x.hst");
  QTest::newRow("two chinese characters only") << Utf8(u8"组合") << QByteArray(".hst");
  QTest::newRow("three chinese characters only") << Utf8(u8"投资组") << QByteArray(".hst");
  QTest::newRow("four chinese characters only") << Utf8(u8"投资组合") << QByteArray(".hst");
  // Not UTF-8: counted in bytes.
  const QByteArray notUtf8("dir/\xFF\xFE");
  QTest::newRow("invalid UTF-8") << notUtf8 + "abcdef" << notUtf8 + "ab.hst";
  QTest::newRow("UTF-8 sequence cut short") << QByteArray("ab/c\xE7\xBB") << QByteArray("ab.hst");
  QTest::newRow("exactly four") << QByteArray(".usr") << QByteArray(".hst");
  QTest::newRow("three") << QByteArray("usr") << QByteArray(".hst");
  QTest::newRow("never saved") << QByteArray() << QByteArray(".hst");
}

void HistoryLogTest::pathLosesFourCharacters() {
  QFETCH(QByteArray, userFile);
  QFETCH(QByteArray, history);
  QCOMPARE(QByteArray::fromStdString(HistoryPathFor(userFile.toStdString())), history);
}

void HistoryLogTest::nothingPendingTouchesNothing() {
  QTemporaryDir dir;
  const QString user = dir.filePath("mine.usr");
  TStockList list;
  AppendPendingHistory(list, Local(user));
  QVERIFY(!QFileInfo::exists(dir.filePath("mine.hst")));

  // Not even opened: a history path that could not be opened is no failure then.
  QVERIFY(QDir(dir.path()).mkdir("blocked.hst"));
  AppendPendingHistory(list, Local(dir.filePath("blocked.usr")));
}

void HistoryLogTest::pendingLinesAreAppendedInOrder() {
  QTemporaryDir dir;
  const QString user = dir.filePath("mine.usr");
  const QString history = dir.filePath("mine.hst");

  TStockList list;
  AddPending(list, "  浦发银行   10.00    11.00       1000       +915.00    +9.12%");
  AddPending(list, "second sale");
  AppendPendingHistory(list, Local(user));
  QVERIFY(list.PendingHistory.empty());
  const std::string first =
      "  浦发银行   10.00    11.00       1000       +915.00    +9.12%\r\nsecond sale\r\n";
  QCOMPARE(Hex(ReadFile(history)), Hex(first));

  // A save with nothing new appends nothing; a later sale goes after what is there.
  AppendPendingHistory(list, Local(user));
  QCOMPARE(Hex(ReadFile(history)), Hex(first));
  AddPending(list, "third");
  AppendPendingHistory(list, Local(user));
  QCOMPARE(Hex(ReadFile(history)), Hex(first + "third\r\n"));
}

void HistoryLogTest::failedAppendChangesNothing_data() {
  QTest::addColumn<QString>("situation");
  QTest::addColumn<FileError::Op>("op");
  QTest::newRow("history path is a directory") << "directory" << FileError::Op::Open;
  QTest::newRow("folder is a plain file") << "plain parent" << FileError::Op::Open;
  QTest::newRow("write fails part-way into an existing file") << "existing" << FileError::Op::Write;
  QTest::newRow("write fails part-way into a new file") << "new" << FileError::Op::Write;
  QTest::newRow("size of an existing file unknown") << "status existing" << FileError::Op::Open;
  // A new file beside it that cannot be checked to be the one just made is not used.
  QTest::newRow("status of the new file unknown") << "status new" << FileError::Op::Create;
}

void HistoryLogTest::failedAppendChangesNothing() {
  QFETCH(QString, situation);
  QFETCH(FileError::Op, op);

  QTemporaryDir dir;
  QString user = dir.filePath("mine.usr");
  const QString history = dir.filePath("mine.hst");
  const std::string earlier = "an earlier sale\r\n";
  if (situation == "directory") {
    QVERIFY(QDir(dir.path()).mkdir("mine.hst"));
  } else if (situation == "plain parent") {
    WriteFile(dir.filePath("parent"), earlier);
    user = dir.filePath("parent/mine.usr");
  } else if (situation == "existing" || situation == "status existing") {
    WriteFile(history, earlier);
  }
  const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

  TStockList list;
  AddPending(list, std::string(40, 'a'));
  AddPending(list, std::string(40, 'b'));
  try {
    // Lets the first record through, but not the second.
    FileSizeLimit limit(situation == "existing" ? earlier.size() + 50 : 50);
    std::optional<FailingFileStatus> noStatus;
    if (situation.startsWith("status")) noStatus.emplace();
    AppendPendingHistory(list, Local(user));
    QFAIL("no error");
  } catch (const FileError& e) {
    QCOMPARE(e.Operation(), op);
    // A file that could not be opened is reported as such, whatever it was opened for.
    QCOMPARE(dynamic_cast<const FileOpenError*>(&e) != nullptr, op == FileError::Op::Open);
    QVERIFY(e.Path() == HistoryPathFor(Local(user)));
    QVERIFY(!e.Reason().empty());
  }

  QCOMPARE(Pending(list), (QByteArrayList{QByteArray(40, 'a'), QByteArray(40, 'b')}));
  QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
  if (situation.endsWith("existing")) QCOMPARE(Hex(ReadFile(history)), Hex(earlier));
  if (situation == "plain parent") QCOMPARE(ReadFile(dir.filePath("parent")), earlier);
}

void HistoryLogTest::appendGoesToTheFileALinkLeadsTo_data() {
  QTest::addColumn<QString>("history");  // the history path, a file or a link
  QTest::addColumn<QString>("file");     // the file that holds the lines
  QTest::newRow("a file") << "mine.hst"
                          << "mine.hst";
  QTest::newRow("a link into another folder") << "mine.hst"
                                              << "kept/sales.log";
}

// The log is replaced whole, yet stays what it was: the file a link leads to, with its
// permissions.
void HistoryLogTest::appendGoesToTheFileALinkLeadsTo() {
  QFETCH(QString, history);
  QFETCH(QString, file);
  QTemporaryDir dir;
  QVERIFY(QDir(dir.path()).mkdir("kept"));
  const std::string earlier = "an earlier sale\r\n";
  WriteFile(dir.filePath(file), earlier);
  QCOMPARE(::chmod(Local(dir.filePath(file)).c_str(), 0640), 0);
  if (history != file) {
    QCOMPARE(::symlink(Local(file).c_str(), Local(dir.filePath(history)).c_str()), 0);
  }

  TStockList list;
  AddPending(list, "a sale");
  AppendPendingHistory(list, Local(dir.filePath("mine.usr")));

  QVERIFY(list.PendingHistory.empty());
  QCOMPARE(Hex(ReadFile(dir.filePath(file))), Hex(earlier + "a sale\r\n"));
  QCOMPARE(QFileInfo(dir.filePath(history)).isSymLink(), history != file);
  struct stat info {};
  QCOMPARE(::stat(Local(dir.filePath(file)).c_str(), &info), 0);
  QCOMPARE(info.st_mode & 07777, 0640u);
  QCOMPARE(
      QDir(dir.filePath("kept")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
      history != file ? QStringList{"sales.log"} : QStringList{});
}

namespace {

// Ends the test program if what it runs has not returned by then: a save that hangs.
class Watchdog final {
 public:
  explicit Watchdog(unsigned seconds) { ::alarm(seconds); }
  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;
  ~Watchdog() { ::alarm(0); }
};

}  // namespace

void HistoryLogTest::appendEndsWhateverThePathNames_data() {
  QTest::addColumn<QString>("kind");
  QTest::addColumn<int>("code");  // of the FileError; 0: the append succeeds
  QTest::newRow("a pipe") << "pipe" << FileError::kNotRegularFile;
  QTest::newRow("a link to a pipe") << "link to pipe" << FileError::kNotRegularFile;
  QTest::newRow("a link to a device") << "link to device" << FileError::kNotRegularFile;
  // A link that leads nowhere names no file to keep: a new one takes its place.
  QTest::newRow("a link that leads nowhere") << "dangling link" << 0;
}

// Whatever the history path names, the save ends: with the lines written, or with an error that
// names the path and the reason while the lines stay pending.
void HistoryLogTest::appendEndsWhateverThePathNames() {
  QFETCH(QString, kind);
  QFETCH(int, code);
  QTemporaryDir dir;
  const std::string history = Local(dir.filePath("mine.hst"));
  const std::string pipe = Local(dir.filePath("pipe"));
  QCOMPARE(::mkfifo(pipe.c_str(), 0600), 0);
  if (kind == "pipe") {
    QCOMPARE(::rename(pipe.c_str(), history.c_str()), 0);
  } else if (kind == "link to pipe") {
    QCOMPARE(::symlink("pipe", history.c_str()), 0);
  } else if (kind == "link to device") {
    QCOMPARE(::symlink("/dev/null", history.c_str()), 0);
  } else {
    QCOMPARE(::symlink("gone/nowhere.hst", history.c_str()), 0);
  }
  const QStringList before =
      QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);

  TStockList list;
  AddPending(list, "a sale");
  try {
    Watchdog watchdog(60);
    AppendPendingHistory(list, Local(dir.filePath("mine.usr")));
    QCOMPARE(code, 0);
  } catch (const FileError& e) {
    QCOMPARE(e.Code(), code);
    QVERIFY(e.Path() == history);
    QVERIFY(dynamic_cast<const FileOpenError*>(&e) != nullptr);
  }

  QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
           before);
  if (code == 0) {
    QVERIFY(list.PendingHistory.empty());
    QVERIFY(QFileInfo(dir.filePath("mine.hst")).isFile());
    QCOMPARE(Hex(ReadFile(dir.filePath("mine.hst"))), Hex("a sale\r\n"));
    return;
  }
  QCOMPARE(Pending(list), QByteArrayList{"a sale"});
  QCOMPARE(QFileInfo(dir.filePath("mine.hst")).isSymLink(), kind.startsWith("link"));
  struct stat info {};
  QCOMPARE(::stat(Local(dir.filePath(kind == "pipe" ? "mine.hst" : "pipe")).c_str(), &info), 0);
  QVERIFY(S_ISFIFO(info.st_mode));
}

// A save killed while it writes the log (here by the limit on file sizes, whose signal ends the
// process) leaves the log as it was; the next save adds its lines whole and removes what the
// killed one left behind.
void HistoryLogTest::crashDuringAppendLeavesTheFileAsItWas() {
  QTemporaryDir dir;
  const QString user = dir.filePath("mine.usr");
  const QString history = dir.filePath("mine.hst");
  const std::string earlier = "an earlier sale\r\n";
  WriteFile(history, earlier);

  const pid_t child = ::fork();
  QVERIFY(child >= 0);
  if (child == 0) {
    std::signal(SIGXFSZ, SIG_DFL);
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = earlier.size() + 50;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    TStockList list;
    AddPending(list, std::string(40, 'a'));
    AddPending(list, std::string(40, 'b'));
    try {
      AppendPendingHistory(list, Local(user));
    } catch (...) {
      ::_exit(1);
    }
    ::_exit(0);
  }
  int status = 0;
  QCOMPARE(::waitpid(child, &status, 0), child);
  QVERIFY(WIFSIGNALED(status));
  QCOMPARE(WTERMSIG(status), SIGXFSZ);
  QCOMPARE(Hex(ReadFile(history)), Hex(earlier));

  TStockList list;
  AddPending(list, "a later sale");
  AppendPendingHistory(list, Local(user));
  QCOMPARE(Hex(ReadFile(history)), Hex(earlier + "a later sale\r\n"));
  QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
           QStringList{"mine.hst"});
}

void HistoryLogTest::logIsReadWhole() {
  QTemporaryDir dir;
  const QString history = dir.filePath("mine.hst");
  const std::string lines = "  浦发银行   10.00    11.00       1000\r\nsecond sale\r\n";
  WriteFile(history, lines);
  QCOMPARE(Hex(ReadHistoryLog(Local(history))), Hex(lines));
}

void HistoryLogTest::logThatCannotBeReadIsReported_data() {
  QTest::addColumn<QString>("kind");
  QTest::addColumn<FileError::Op>("op");
  QTest::addColumn<int>("code");
  QTest::newRow("missing") << "missing" << FileError::Op::Open << ENOENT;
  QTest::newRow("a directory") << "directory" << FileError::Op::Open << EISDIR;
  // A pipe without a writer would keep the viewer waiting for ever.
  QTest::newRow("a pipe") << "pipe" << FileError::Op::Open << FileError::kNotRegularFile;
  QTest::newRow("larger than memory") << "large" << FileError::Op::Read << ENOMEM;
}

void HistoryLogTest::logThatCannotBeReadIsReported() {
  QFETCH(QString, kind);
  QFETCH(FileError::Op, op);
  QFETCH(int, code);
  QTemporaryDir dir;
  const QString history = dir.filePath("mine.hst");
  if (kind == "directory") QVERIFY(QDir(dir.path()).mkdir("mine.hst"));
  if (kind == "pipe") QCOMPARE(::mkfifo(Local(history).c_str(), 0600), 0);
  if (kind == "large") WriteSparseFile(history, "a sale\r\n", qint64{200} << 20);
  try {
    Watchdog watchdog(60);
    AllocationLimit limit(16 << 20);
    ReadHistoryLog(Local(history));
    QFAIL("no error");
  } catch (const FileError& e) {
    QCOMPARE(e.Operation(), op);
    QCOMPARE(e.Code(), code);
    QVERIFY(e.Path() == Local(history));
  }
}

void HistoryLogTest::deletingTheLog() {
  QTemporaryDir dir;
  const QString history = dir.filePath("mine.hst");
  WriteFile(history, "a sale\r\n");
  DeleteHistoryLog(Local(history));
  QVERIFY(!QFileInfo::exists(history));
  try {
    DeleteHistoryLog(Local(history));
    QFAIL("no error");
  } catch (const FileError& e) {
    QCOMPARE(e.Operation(), FileError::Op::Delete);
    QCOMPARE(e.Code(), ENOENT);
    QVERIFY(e.Path() == Local(history));
  }
}

QTEST_APPLESS_MAIN(HistoryLogTest)
#include "history_log.moc"
