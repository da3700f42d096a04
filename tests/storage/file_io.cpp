// Reading a whole file, and replacing a file so that a failure never leaves it damaged.

#include <sys/stat.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <cstring>
#include <thread>

#include "storage/errors.h"
#include "storage/value_stream.h"
#include "storage_test_support.h"

using namespace qentro;
using namespace qentro::test;

Q_DECLARE_METATYPE(qentro::FileError::Op)

namespace {

QStringList Entries(const QString& dir) {
  return QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

std::string SomeBytes(std::size_t n) {
  std::string bytes(n, '\0');
  for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<char>((i * 131 + 7) % 256);
  return bytes;
}

}  // namespace

class FileIoTest final : public QObject {
  Q_OBJECT

 private slots:
  void readsTheWholeFile_data();
  void readsTheWholeFile();
  void readsAFileThatDoesNotTellItsSize();
  void unreadableFileIsOpenError_data();
  void unreadableFileIsOpenError();
  void replacementHoldsExactlyTheNewBytes();
  void replacementKeepsThePermissions();
  void failedReplacementLeavesTheOldFileWhole_data();
  void failedReplacementLeavesTheOldFileWhole();
};

void FileIoTest::readsTheWholeFile_data() {
  QTest::addColumn<int>("size");
  QTest::newRow("empty") << 0;
  QTest::newRow("one byte") << 1;
  QTest::newRow("a few MB") << 3 * 1024 * 1024 + 17;
}

void FileIoTest::readsTheWholeFile() {
  QFETCH(int, size);
  QTemporaryDir dir;
  const QString path = dir.filePath("data.bin");
  const std::string bytes = SomeBytes(static_cast<std::size_t>(size));
  WriteFile(path, bytes);
  QVERIFY(ReadWholeFile(Local(path)) == bytes);
}

// A pipe gives no size beforehand and its bytes arrive in pieces: the reading buffer grows as
// they come, and keeps what came before.
void FileIoTest::readsAFileThatDoesNotTellItsSize() {
  QTemporaryDir dir;
  const std::string path = Local(dir.filePath("pipe"));
  QCOMPARE(::mkfifo(path.c_str(), 0600), 0);
  const std::string bytes = SomeBytes(300 * 1000 + 5);
  std::thread writer([&] {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return;
    for (std::size_t at = 0; at < bytes.size(); at += 4096)
      std::fwrite(bytes.data() + at, 1, std::min<std::size_t>(4096, bytes.size() - at), f);
    std::fclose(f);
  });
  const std::string read = ReadWholeFile(path);
  writer.join();
  QCOMPARE(read.size(), bytes.size());
  QVERIFY(read == bytes);
}

void FileIoTest::unreadableFileIsOpenError_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<int>("err");
  QTest::newRow("missing") << "missing.usr" << ENOENT;
  QTest::newRow("a directory") << "folder" << EISDIR;
  QTest::newRow("below a plain file") << "plain/x.usr" << ENOTDIR;
}

void FileIoTest::unreadableFileIsOpenError() {
  QFETCH(QString, name);
  QFETCH(int, err);
  QTemporaryDir dir;
  QVERIFY(QDir(dir.path()).mkdir("folder"));
  WriteFile(dir.filePath("plain"), "x");
  const std::string path = Local(dir.filePath(name));
  try {
    ReadWholeFile(path);
    QFAIL("no error");
  } catch (const FileOpenError& e) {
    QVERIFY(e.Path() == path);
    QCOMPARE(QString::fromStdString(e.Reason()), QString::fromLocal8Bit(std::strerror(err)));
    QCOMPARE(e.Operation(), FileError::Op::Open);
  }
}

void FileIoTest::replacementHoldsExactlyTheNewBytes() {
  QTemporaryDir dir;
  const QString path = dir.filePath("mine.usr");

  WriteFileReplacing(Local(path), "first content, rather long");
  QCOMPARE(ReadFile(path), std::string("first content, rather long"));

  // A shorter replacement leaves nothing of the longer file behind.
  WriteFileReplacing(Local(path), "second");
  QCOMPARE(ReadFile(path), std::string("second"));

  WriteFileReplacing(Local(path), "");
  QCOMPARE(QFileInfo(path).size(), 0);

  // The new file is written beside the old one; nothing else remains there.
  QCOMPARE(Entries(dir.path()), QStringList{"mine.usr"});
}

void FileIoTest::replacementKeepsThePermissions() {
  QTemporaryDir dir;
  const QString path = dir.filePath("mine.usr");
  WriteFile(path, "old");
  QCOMPARE(::chmod(Local(path).c_str(), 0640), 0);

  WriteFileReplacing(Local(path), "new");
  struct stat info {};
  QCOMPARE(::stat(Local(path).c_str(), &info), 0);
  QCOMPARE(info.st_mode & 07777, 0640u);
}

void FileIoTest::failedReplacementLeavesTheOldFileWhole_data() {
  QTest::addColumn<QString>("situation");
  QTest::addColumn<FileError::Op>("op");
  QTest::addColumn<int>("err");
  QTest::newRow("target is a directory") << "directory" << FileError::Op::Replace << EISDIR;
  QTest::newRow("folder missing") << "no folder" << FileError::Op::Create << ENOENT;
  QTest::newRow("folder is a plain file") << "plain parent" << FileError::Op::Create << ENOTDIR;
  QTest::newRow("write fails part-way") << "too large" << FileError::Op::Write << EFBIG;
}

void FileIoTest::failedReplacementLeavesTheOldFileWhole() {
  QFETCH(QString, situation);
  QFETCH(FileError::Op, op);
  QFETCH(int, err);

  QTemporaryDir dir;
  const std::string oldBytes = "the old file, which must survive";
  const std::string newBytes = SomeBytes(4096);
  QString path = dir.filePath("mine.usr");
  if (situation == "directory") {
    QVERIFY(QDir(dir.path()).mkdir("mine.usr"));
    WriteFile(dir.filePath("mine.usr/inside"), oldBytes);
  } else if (situation == "no folder") {
    path = dir.filePath("gone/mine.usr");
  } else if (situation == "plain parent") {
    WriteFile(dir.filePath("parent"), oldBytes);
    path = dir.filePath("parent/mine.usr");
  } else {
    WriteFile(path, oldBytes);
  }
  const QStringList before = Entries(dir.path());

  try {
    FileSizeLimit limit(situation == "too large" ? 1000 : RLIM_INFINITY);
    WriteFileReplacing(Local(path), newBytes);
    QFAIL("no error");
  } catch (const FileError& e) {
    QCOMPARE(e.Operation(), op);
    QVERIFY(e.Path() == Local(path));
    QCOMPARE(QString::fromStdString(e.Reason()), QString::fromLocal8Bit(std::strerror(err)));
    QVERIFY(QString::fromLocal8Bit(e.what()).contains(path));
  }

  // Whatever was there before is there still, and no half-written file is left behind.
  QCOMPARE(Entries(dir.path()), before);
  if (situation == "directory") {
    QCOMPARE(ReadFile(dir.filePath("mine.usr/inside")), oldBytes);
  } else if (situation == "plain parent") {
    QCOMPARE(ReadFile(dir.filePath("parent")), oldBytes);
  } else if (situation == "too large") {
    QCOMPARE(ReadFile(path), oldBytes);
  }
}

QTEST_APPLESS_MAIN(FileIoTest)
#include "file_io.moc"
