// Saving a portfolio with its sale log: under a new name the user file and its log are made as a
// pair, from the current file's log and the pending records; under its own name the records are
// added to its log. Either the pair is made or nothing changes, or the next open completes it; the
// log goes with the file the user file really is.

#include "storage/save_as.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <cstring>
#include <limits>

#include "storage/errors.h"
#include "storage/user_file.h"
#include "storage_test_support.h"

using namespace qentro;
using namespace qentro::test;

Q_DECLARE_METATYPE(qentro::FileError::Op)

namespace {

// While not empty, renaming a file onto a name with this ending fails with EIO: a user file that
// cannot be put in place after its log was.
std::string failRenameOnto;

}  // namespace

// Stands in for the C library's rename in this test program.
extern "C" int rename(const char* from, const char* to) noexcept {
  const std::size_t length = std::strlen(to);
  if (!failRenameOnto.empty() && length >= failRenameOnto.size() &&
      std::strcmp(to + length - failRenameOnto.size(), failRenameOnto.c_str()) == 0) {
    errno = EIO;
    return -1;
  }
  return static_cast<int>(::syscall(SYS_rename, from, to));
}

namespace {

class FailingRename final {
 public:
  explicit FailingRename(std::string ending) { failRenameOnto = std::move(ending); }
  FailingRename(const FailingRename&) = delete;
  FailingRename& operator=(const FailingRename&) = delete;
  ~FailingRename() { failRenameOnto.clear(); }
};

std::unique_ptr<TStockList> Portfolio(const QStringList& pending) {
  auto list = std::make_unique<TStockList>();
  list->UserName = "zhang";
  list->PasswordVerifier = "verifier";
  list->Invested = 1000;
  list->Available = 250.5f;
  for (const QString& line : pending) {
    list->PendingHistory.push_back(std::make_unique<THistory>());
    list->PendingHistory.back()->Line = line.toStdString();
  }
  return list;
}

QStringList Pending(const TStockList& list) {
  QStringList lines;
  for (const auto& record : list.PendingHistory) lines << QString::fromStdString(record->Line);
  return lines;
}

QStringList Entries(const QString& dir) {
  return QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

// A file's bytes, or "<none>" when there is no file.
QByteArray Bytes(const QString& path) {
  if (!QFileInfo(path).isFile()) return "<none>";
  return QByteArray::fromStdString(ReadFile(path));
}

// Puts bytes under name in dir: "<none>" for nothing, "<folder>" for a folder.
void Make(const QString& dir, const QString& name, const QByteArray& bytes) {
  if (bytes == "<none>") return;
  const QString path = QDir(dir).filePath(name);
  QVERIFY(QDir().mkpath(QFileInfo(path).path()));
  if (bytes == "<folder>") {
    QVERIFY(QDir().mkpath(path));
    return;
  }
  WriteFile(path, bytes.toStdString());
}

}  // namespace

class SaveAsTest final : public QObject {
  Q_OBJECT

 private slots:
  void newNameGetsTheUserFileAndTheLog_data();
  void newNameGetsTheUserFileAndTheLog();
  void failureLeavesTheNewNamesAsTheyWere_data();
  void failureLeavesTheNewNamesAsTheyWere();
  void unsavablePortfolioTouchesNothing();
  void plainSaveAddsThePendingRecords_data();
  void plainSaveAddsThePendingRecords();
  void logGoesWithTheFileALinkLeadsTo_data();
  void logGoesWithTheFileALinkLeadsTo();
  void saveStoppedAfterItsCommitIsCompletedAtTheNextOpen_data();
  void saveStoppedAfterItsCommitIsCompletedAtTheNextOpen();
  void longestNamesAreSavedAsAPair();
};

void SaveAsTest::newNameGetsTheUserFileAndTheLog_data() {
  QTest::addColumn<QString>("current");  // the current user file; empty: never saved
  QTest::addColumn<QByteArray>("currentLog");
  QTest::addColumn<QStringList>("pending");
  QTest::addColumn<QString>("chosen");
  QTest::addColumn<QByteArray>("logBefore");  // under the new name
  QTest::addColumn<QByteArray>("logAfter");
  const QByteArray none = "<none>";
  QTest::newRow("log copied, pending records after it")
      << "old.usr" << QByteArray("sale 1\r\n") << QStringList{"sale 2", "sale 3"} << "new.usr"
      << none << QByteArray("sale 1\r\nsale 2\r\nsale 3\r\n");
  QTest::newRow("log copied, nothing pending")
      << "old.usr" << QByteArray("sale 1\r\n") << QStringList() << "new.usr" << none
      << QByteArray("sale 1\r\n");
  QTest::newRow("no log, pending records only") << "old.usr" << none << QStringList{"sale 2"}
                                                << "new.usr" << none << QByteArray("sale 2\r\n");
  QTest::newRow("no log, nothing pending: no log made")
      << "old.usr" << none << QStringList() << "new.usr" << none << none;
  // The bare ".hst" of the working directory belongs to no portfolio.
  QTest::newRow("never saved: a .hst here is not copied")
      << "" << QByteArray("stray\r\n") << QStringList{"sale 2"} << "new.usr" << none
      << QByteArray("sale 2\r\n");
  QTest::newRow("first save failed in a missing folder")
      << "gone/old.usr" << none << QStringList{"sale 2"} << "new.usr" << none
      << QByteArray("sale 2\r\n");
  QTest::newRow("another portfolio's log replaced")
      << "old.usr" << QByteArray("sale 1\r\n") << QStringList() << "new.usr"
      << QByteArray("other's sale\r\n") << QByteArray("sale 1\r\n");
  QTest::newRow("another portfolio's log emptied when there is nothing to put there")
      << "old.usr" << none << QStringList() << "new.usr" << QByteArray("other's sale\r\n")
      << QByteArray("");
  QTest::newRow("a folder under the log's name is nothing to replace")
      << "old.usr" << none << QStringList() << "new.usr" << QByteArray("<folder>") << none;
  QTest::newRow("into another folder")
      << "old.usr" << QByteArray("sale 1\r\n") << QStringList{"sale 2"} << "sub/new.usr" << none
      << QByteArray("sale 1\r\nsale 2\r\n");
  // Two user files of one first part share the log: the records are added to it once.
  QTest::newRow("same log for both names")
      << "old.usr" << QByteArray("sale 1\r\n") << QStringList{"sale 2"} << "old.dat"
      << QByteArray("sale 1\r\n") << QByteArray("sale 1\r\nsale 2\r\n");
}

void SaveAsTest::newNameGetsTheUserFileAndTheLog() {
  QFETCH(QString, current);
  QFETCH(QByteArray, currentLog);
  QFETCH(QStringList, pending);
  QFETCH(QString, chosen);
  QFETCH(QByteArray, logBefore);
  QFETCH(QByteArray, logAfter);

  QTemporaryDir dir;
  const QString previousDir = QDir::currentPath();
  QVERIFY(QDir::setCurrent(dir.path()));
  const auto restore = qScopeGuard([&] { QDir::setCurrent(previousDir); });

  const QString currentPath = current.isEmpty() ? QString() : dir.filePath(current);
  const QString currentLogName =
      current.isEmpty() ? QStringLiteral(".hst") : current.chopped(4) + QStringLiteral(".hst");
  if (!current.isEmpty() && !current.startsWith(QLatin1String("gone/")))
    Make(dir.path(), current, "old user file");
  Make(dir.path(), currentLogName, currentLog);
  QVERIFY(QDir().mkpath(dir.filePath("sub")));
  const QString newPath = dir.filePath(chosen);
  const QString newLogName = chosen.chopped(4) + QStringLiteral(".hst");
  const QString newLog = dir.filePath(newLogName);
  const bool sharedLog = currentLogName == newLogName;
  if (!sharedLog) Make(dir.path(), newLogName, logBefore);

  auto list = Portfolio(pending);
  const std::string expectedUser = UserFileBytes(*list);
  SaveAs(*list, Local(currentPath), Local(newPath));

  QVERIFY(list->PendingHistory.empty());
  QCOMPARE(Hex(ReadFile(newPath)), Hex(expectedUser));
  QCOMPARE(Bytes(newLog), logAfter);
  // The current file and its log are only read.
  if (!current.isEmpty() && !current.startsWith(QLatin1String("gone/")))
    QCOMPARE(Bytes(currentPath), QByteArray("old user file"));
  if (!sharedLog && currentLog != "<none>")
    QCOMPARE(Bytes(dir.filePath(currentLogName)), currentLog);
  // Nothing of the writing stays behind.
  for (const QString& folder : {dir.path(), dir.filePath("sub")})
    for (const QString& entry : Entries(folder))
      QVERIFY2(!entry.contains(".tmp-"), qPrintable(entry));
}

void SaveAsTest::failureLeavesTheNewNamesAsTheyWere_data() {
  QTest::addColumn<QByteArray>("currentLog");  // "<folder>": a log that cannot be read
  QTest::addColumn<QString>("chosen");
  QTest::addColumn<QByteArray>("userBefore");  // under the new name
  QTest::addColumn<QByteArray>("logBefore");
  QTest::addColumn<QString>("failingRename");  // the ending of names whose rename fails
  QTest::addColumn<QString>("failing");        // the file the error names
  QTest::addColumn<FileError::Op>("op");
  QTest::addColumn<int>("code");
  const QByteArray none = "<none>", log = "sale 1\r\n";
  // The user file is named, which the user chose: not the log, which the save makes.
  QTest::newRow("missing folder, with a log to write")
      << log << "gone/new.usr" << none << none << ""
      << "gone/new.usr" << FileError::Op::Create << ENOENT;
  QTest::newRow("a folder under the user file's name")
      << log << "new.usr" << QByteArray("<folder>") << QByteArray("other's sale\r\n") << ""
      << "new.usr" << FileError::Op::Replace << EISDIR;
  QTest::newRow("a folder under the log's name, with a log to write")
      << log << "new.usr" << QByteArray("another user") << QByteArray("<folder>") << ""
      << "new.hst" << FileError::Op::Replace << EISDIR;
  QTest::newRow("the current log cannot be read")
      << QByteArray("<folder>") << "new.usr" << none << none << ""
      << "old.hst" << FileError::Op::Open << EISDIR;
  QTest::newRow("the log not put in place")
      << log << "new.usr" << QByteArray("another user") << QByteArray("other's sale\r\n") << ".hst"
      << "new.hst" << FileError::Op::Replace << EIO;
  QTest::newRow("the commit record not put in place")
      << log << "new.usr" << QByteArray("another user") << QByteArray("other's sale\r\n")
      << ".tmp-commit"
      << "new.usr" << FileError::Op::Replace << EIO;
}

void SaveAsTest::failureLeavesTheNewNamesAsTheyWere() {
  QFETCH(QByteArray, currentLog);
  QFETCH(QString, chosen);
  QFETCH(QByteArray, userBefore);
  QFETCH(QByteArray, logBefore);
  QFETCH(QString, failingRename);
  QFETCH(QString, failing);
  QFETCH(FileError::Op, op);
  QFETCH(int, code);

  QTemporaryDir dir;
  const QString current = dir.filePath("old.usr");
  Make(dir.path(), "old.usr", "old user file");
  Make(dir.path(), "old.hst", currentLog);
  const QString newPath = dir.filePath(chosen);
  const QString newLog = newPath.chopped(4) + QStringLiteral(".hst");
  Make(dir.path(), chosen, userBefore);
  Make(dir.path(), chosen.chopped(4) + QStringLiteral(".hst"), logBefore);
  const QStringList before = Entries(dir.path());

  auto list = Portfolio({"sale 2"});
  try {
    FailingRename failingRenames(failingRename.toStdString());
    SaveAs(*list, Local(current), Local(newPath));
    QFAIL("no error");
  } catch (const FileError& e) {
    QCOMPARE(e.Operation(), op);
    QCOMPARE(e.Code(), code);
    QCOMPARE(QString::fromStdString(e.Path()), dir.filePath(failing));
  }

  QCOMPARE(Pending(*list), QStringList{"sale 2"});
  QCOMPARE(Entries(dir.path()), before);
  if (userBefore != "<folder>") QCOMPARE(Bytes(newPath), userBefore);
  if (logBefore != "<folder>") QCOMPARE(Bytes(newLog), logBefore);
  QCOMPARE(Bytes(current), QByteArray("old user file"));
  if (currentLog != "<folder>") QCOMPARE(Bytes(dir.filePath("old.hst")), currentLog);
}

void SaveAsTest::unsavablePortfolioTouchesNothing() {
  QTemporaryDir dir;
  auto list = Portfolio({"sale 2"});
  list->Available = std::numeric_limits<float>::quiet_NaN();
  QVERIFY_THROWS_EXCEPTION(UnsavableDataError, SaveAs(*list, {}, Local(dir.filePath("new.usr"))));
  QCOMPARE(Entries(dir.path()), QStringList());
  QCOMPARE(Pending(*list), QStringList{"sale 2"});
}

void SaveAsTest::plainSaveAddsThePendingRecords_data() {
  QTest::addColumn<QByteArray>("logBefore");
  QTest::addColumn<QStringList>("pending");
  QTest::addColumn<QByteArray>("logAfter");
  const QByteArray none = "<none>";
  QTest::newRow("records added to the log")
      << QByteArray("sale 1\r\n") << QStringList{"sale 2", "sale 3"}
      << QByteArray("sale 1\r\nsale 2\r\nsale 3\r\n");
  QTest::newRow("the first records make the log")
      << none << QStringList{"sale 1"} << QByteArray("sale 1\r\n");
  QTest::newRow("nothing pending: the log as it was")
      << QByteArray("sale 1\r\n") << QStringList() << QByteArray("sale 1\r\n");
  QTest::newRow("nothing pending, no log: none made") << none << QStringList() << none;
}

void SaveAsTest::plainSaveAddsThePendingRecords() {
  QFETCH(QByteArray, logBefore);
  QFETCH(QStringList, pending);
  QFETCH(QByteArray, logAfter);
  QTemporaryDir dir;
  Make(dir.path(), "zhang.usr", "old user file");
  Make(dir.path(), "zhang.hst", logBefore);
  auto list = Portfolio(pending);
  const std::string expectedUser = UserFileBytes(*list);

  SavePortfolio(*list, Local(dir.filePath("zhang.usr")));

  QVERIFY(list->PendingHistory.empty());
  QCOMPARE(Hex(ReadFile(dir.filePath("zhang.usr"))), Hex(expectedUser));
  QCOMPARE(Bytes(dir.filePath("zhang.hst")), logAfter);
  QStringList expected{"zhang.usr"};
  if (logAfter != "<none>") expected.prepend("zhang.hst");
  QCOMPARE(Entries(dir.path()), expected);
}

void SaveAsTest::logGoesWithTheFileALinkLeadsTo_data() {
  QTest::addColumn<bool>("saveAs");
  QTest::newRow("save as onto a link to another portfolio") << true;
  QTest::newRow("save of a portfolio opened through a link") << false;
}

// A user file written through a link is the file the link leads to, and its log is the one beside
// that file: the pair stays a pair, and no log is made beside the link.
void SaveAsTest::logGoesWithTheFileALinkLeadsTo() {
  QFETCH(bool, saveAs);
  QTemporaryDir dir;
  Make(dir.path(), "sub/real.usr", "another portfolio");
  Make(dir.path(), "sub/real.hst", "other's sale\r\n");
  QCOMPARE(::symlink("sub/real.usr", Local(dir.filePath("link.usr")).c_str()), 0);
  auto list = Portfolio({"sale 2"});
  const std::string expectedUser = UserFileBytes(*list);

  if (saveAs)
    SaveAs(*list, {}, Local(dir.filePath("link.usr")));
  else
    SavePortfolio(*list, Local(dir.filePath("link.usr")));

  QCOMPARE(Hex(ReadFile(dir.filePath("sub/real.usr"))), Hex(expectedUser));
  QCOMPARE(Bytes(dir.filePath("sub/real.hst")),
           saveAs ? QByteArray("sale 2\r\n") : QByteArray("other's sale\r\nsale 2\r\n"));
  QVERIFY(QFileInfo(dir.filePath("link.usr")).isSymLink());
  QCOMPARE(Entries(dir.path()), (QStringList{"link.usr", "sub"}));
  QCOMPARE(Entries(dir.filePath("sub")), (QStringList{"real.hst", "real.usr"}));
  QCOMPARE(LogPathFor(Local(dir.filePath("link.usr"))), Local(dir.filePath("sub/real.hst")));
}

void SaveAsTest::saveStoppedAfterItsCommitIsCompletedAtTheNextOpen_data() {
  QTest::addColumn<bool>("saveAs");
  QTest::newRow("save as over another portfolio") << true;
  QTest::newRow("save under its own name") << false;
}

// The user file's rename fails after the log is in place (a crash at that moment leaves the
// same): the save is committed, its records pending no longer, and the next open of the file
// puts the user file in place beside its log. The other portfolio's log is never lost from beside
// its user file.
void SaveAsTest::saveStoppedAfterItsCommitIsCompletedAtTheNextOpen() {
  QFETCH(bool, saveAs);
  QTemporaryDir dir;
  Make(dir.path(), "old.usr", "old user file");
  Make(dir.path(), "old.hst", "sale 1\r\n");
  Make(dir.path(), "other.usr", "another user");
  Make(dir.path(), "other.hst", "other's sale\r\n");
  const QString saved = dir.filePath(saveAs ? "other.usr" : "old.usr");
  const QString savedLog = saved.chopped(4) + ".hst";
  auto list = Portfolio({"sale 2"});
  const std::string expectedUser = UserFileBytes(*list);
  const QByteArray oldUser = Bytes(saved);

  try {
    FailingRename failingRenames(".usr");
    if (saveAs)
      SaveAs(*list, Local(dir.filePath("old.usr")), Local(saved));
    else
      SavePortfolio(*list, Local(saved));
    QFAIL("no error");
  } catch (const UnfinishedReplacementError& e) {
    QCOMPARE(e.Operation(), FileError::Op::Replace);
    QCOMPARE(e.Code(), EIO);
    QCOMPARE(QString::fromStdString(e.Path()), saved);
  }
  QVERIFY(list->PendingHistory.empty());
  QCOMPARE(Bytes(saved), oldUser);
  QCOMPARE(Bytes(savedLog), QByteArray("sale 1\r\nsale 2\r\n"));

  CompleteInterruptedSave(Local(saved));
  QCOMPARE(Hex(ReadFile(saved)), Hex(expectedUser));
  QCOMPARE(Bytes(savedLog), QByteArray("sale 1\r\nsale 2\r\n"));
  QCOMPARE(Entries(dir.path()), (QStringList{"old.hst", "old.usr", "other.hst", "other.usr"}));
}

// Names of up to 255 bytes, which the file system takes, are saved with their logs; so is the
// plain save of such a file.
void SaveAsTest::longestNamesAreSavedAsAPair() {
  QTemporaryDir dir;
  const QString name = QString(251, 'n') + ".usr";
  const QString log = QString(251, 'n') + ".hst";
  auto list = Portfolio({"sale 1"});
  SaveAs(*list, {}, Local(dir.filePath(name)));
  QCOMPARE(Bytes(dir.filePath(log)), QByteArray("sale 1\r\n"));
  list->PendingHistory.push_back(std::make_unique<THistory>());
  list->PendingHistory.back()->Line = "sale 2";
  SavePortfolio(*list, Local(dir.filePath(name)));
  QCOMPARE(Bytes(dir.filePath(log)), QByteArray("sale 1\r\nsale 2\r\n"));
  QCOMPARE(Hex(ReadFile(dir.filePath(name))), Hex(UserFileBytes(*list)));
  QCOMPARE(Entries(dir.path()), (QStringList{log, name}));
}

QTEST_APPLESS_MAIN(SaveAsTest)
#include "save_as.moc"
