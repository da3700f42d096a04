// The history file: its path beside the user file, and the all-or-nothing append of the save.

#include "storage/history_log.h"

#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <optional>

#include "storage/errors.h"
#include "storage_test_support.h"

using namespace qentro;
using namespace qentro::test;

Q_DECLARE_METATYPE(qentro::FileError::Op)

namespace {

// While set, fstat fails with EIO: a file whose size cannot be learned.
bool failFileStatus = false;

}  // namespace

// Stands in for the C library's fstat in this test program, so that the append step meets a
// failure it otherwise never sees.
extern "C" int fstat(int fd, struct stat* info) noexcept {
  if (failFileStatus) {
    errno = EIO;
    return -1;
  }
  return static_cast<int>(::syscall(SYS_fstat, fd, info));
}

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

 private slots:
  void pathLosesFourCharacters_data();
  void pathLosesFourCharacters();
  void nothingPendingTouchesNothing();
  void pendingLinesAreAppendedInOrder();
  void failedAppendChangesNothing_data();
  void failedAppendChangesNothing();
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
  QTest::newRow("size of a new file unknown") << "status new" << FileError::Op::Open;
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

QTEST_APPLESS_MAIN(HistoryLogTest)
#include "history_log.moc"
