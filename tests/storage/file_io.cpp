// Reading a file, and replacing a file so that neither a failure nor a killed save leaves it
// damaged, nor anything of the save behind for good; files replaced together, and what the next
// open completes of such a save that stopped; which file a path writes.

#include "storage/file_io.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>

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

// While set, read fails with EIO: a disk that fails part-way through a file.
bool failReads = false;
// Run once, just before the next read: what happens to a file between its measuring and its
// reading.
std::function<void()> beforeRead;
// While not empty, a rename onto a name with this ending fails with EIO.
std::string failRenameOnto;

}  // namespace

namespace {

// Stands in for storage's read, so that a test can change a file just before it is read, or make
// the read fail after the file was opened.
ssize_t TestRead(int fd, void* buffer, size_t count) {
  if (beforeRead) {
    const std::function<void()> hook = std::move(beforeRead);
    beforeRead = nullptr;
    hook();
  }
  if (failReads) {
    errno = EIO;
    return -1;
  }
  return RealSystemCalls().read(fd, buffer, count);
}

int TestRename(const char* from, const char* to) {
  if (!failRenameOnto.empty() && std::string_view(to).ends_with(failRenameOnto)) {
    errno = EIO;
    return -1;
  }
  return RealSystemCalls().rename(from, to);
}

SystemCalls TestCalls() {
  SystemCalls calls = RealSystemCalls();
  calls.read = TestRead;
  calls.rename = TestRename;
  return calls;
}

class FailingRename final {
 public:
  explicit FailingRename(std::string ending) { failRenameOnto = std::move(ending); }
  FailingRename(const FailingRename&) = delete;
  FailingRename& operator=(const FailingRename&) = delete;
  ~FailingRename() { failRenameOnto.clear(); }
};

}  // namespace

namespace {

QStringList Entries(const QString& dir) {
  return QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

// What a child process that tried to replace a file reports to the test.
struct ReplaceOutcome {
  enum Kind { Replaced, Refused, OtherError, NoSuchIdentity } kind = OtherError;
  std::string report;  // operation, path and reason of a refusal, one to a line
};

// Tries WriteFileReplacing in a child process that runs as the user nobody, for whom
// permissions count (they stop nothing for root). NoSuchIdentity when the child cannot become a
// user that path's folder lets in but path's file keeps out.
ReplaceOutcome ReplaceAsAnotherUser(const std::string& path, const std::string& folder) {
  int channel[2];
  if (::pipe(channel) != 0) return {};
  const pid_t child = ::fork();
  if (child < 0) return {};
  if (child == 0) {
    ::close(channel[0]);
    const uid_t nobody = 65534;
    if (::geteuid() == 0 &&
        (::setgroups(0, nullptr) != 0 || ::setresgid(nobody, nobody, nobody) != 0 ||
         ::setresuid(nobody, nobody, nobody) != 0)) {
      ::_exit(ReplaceOutcome::NoSuchIdentity);
    }
    if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0 ||
        ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0) {
      ::_exit(ReplaceOutcome::NoSuchIdentity);
    }
    try {
      WriteFileReplacing(path, "replaced");
      ::_exit(ReplaceOutcome::Replaced);
    } catch (const FileError& e) {
      const std::string report =
          std::to_string(static_cast<int>(e.Operation())) + "\n" + e.Path() + "\n" + e.Reason();
      [[maybe_unused]] const ssize_t n = ::write(channel[1], report.data(), report.size());
      ::_exit(ReplaceOutcome::Refused);
    } catch (...) {
      ::_exit(ReplaceOutcome::OtherError);
    }
  }
  ::close(channel[1]);
  ReplaceOutcome outcome;
  char buffer[512];
  for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;)
    outcome.report.append(buffer, n);
  ::close(channel[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  outcome.kind = WIFEXITED(status) ? static_cast<ReplaceOutcome::Kind>(WEXITSTATUS(status))
                                   : ReplaceOutcome::OtherError;
  return outcome;
}

std::string SomeBytes(std::size_t n) {
  std::string bytes(n, '\0');
  for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<char>((i * 131 + 7) % 256);
  return bytes;
}

}  // namespace

class FileIoTest final : public QObject {
  Q_OBJECT

  ScopedSystemCalls calls_{TestCalls()};

 private slots:
  void readsTheWholeFile_data();
  void readsTheWholeFile();
  void readsAFileThatGrowsWhileItIsRead();
  void unreadableFileIsOpenError_data();
  void unreadableFileIsOpenError();
  void failedReadIsNoOpenError();
  void openFileIsReadFromWhereItStands();
  void openDescriptorOfNoRegularFileIsRefused();
  void replacementHoldsExactlyTheNewBytes();
  void replacementKeepsThePermissions();
  void stagedReplacementChangesNothingUntilCommitted_data();
  void stagedReplacementChangesNothingUntilCommitted();
  void readOnlyFileIsNotReplaced_data();
  void readOnlyFileIsNotReplaced();
  void linkKeepsLeadingToTheReplacedFile_data();
  void linkKeepsLeadingToTheReplacedFile();
  void failedReplacementLeavesTheOldFileWhole_data();
  void failedReplacementLeavesTheOldFileWhole();
  void saveRefusesWhatIsNoRegularFile_data();
  void saveRefusesWhatIsNoRegularFile();
  void saveRemovesWhatKilledSavesLeft_data();
  void saveRemovesWhatKilledSavesLeft();
  void longestNamesAreSaved_data();
  void longestNamesAreSaved();
  void failedReadWhileStreamingIsNoInvalidFile();
  void writtenFileComparesFilesNotNames_data();
  void writtenFileComparesFilesNotNames();
  void filesReplacedTogether_data();
  void filesReplacedTogether();
  void stoppedSaveIsCompletedByTheNextOpen_data();
  void stoppedSaveIsCompletedByTheNextOpen();
  void stoppedSaveOfAnotherProgramIsLeftAlone();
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

// Another program may append to a file while it is read: what it added is read too, the buffer
// growing past the size the file had when it was measured and keeping what came before.
void FileIoTest::readsAFileThatGrowsWhileItIsRead() {
  QTemporaryDir dir;
  const std::string path = Local(dir.filePath("growing.usr"));
  const std::string first = SomeBytes(10);
  const std::string more = SomeBytes(300 * 1000 + 5);
  WriteFile(dir.filePath("growing.usr"), first);
  beforeRead = [&] {
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    QVERIFY(fd >= 0);
    QCOMPARE(::write(fd, more.data(), more.size()), static_cast<ssize_t>(more.size()));
    ::close(fd);
  };
  const std::string read = ReadWholeFile(path);
  QVERIFY(!beforeRead);
  QCOMPARE(read.size(), first.size() + more.size());
  QVERIFY(read == first + more);
}

void FileIoTest::unreadableFileIsOpenError_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("reason");
  QTest::newRow("missing") << "missing.usr" << QString::fromLocal8Bit(std::strerror(ENOENT));
  QTest::newRow("a directory") << "folder" << QString::fromLocal8Bit(std::strerror(EISDIR));
  QTest::newRow("below a plain file")
      << "plain/x.usr" << QString::fromLocal8Bit(std::strerror(ENOTDIR));
  // Neither may be read as a file: a pipe without a writer would wait for ever, a device may
  // never end.
  QTest::newRow("a named pipe") << "pipe"
                                << "not a regular file";
  QTest::newRow("a device") << "/dev/null"
                            << "not a regular file";
}

void FileIoTest::unreadableFileIsOpenError() {
  QFETCH(QString, name);
  QFETCH(QString, reason);
  QTemporaryDir dir;
  QVERIFY(QDir(dir.path()).mkdir("folder"));
  WriteFile(dir.filePath("plain"), "x");
  QCOMPARE(::mkfifo(Local(dir.filePath("pipe")).c_str(), 0600), 0);
  const std::string path = Local(QDir(dir.path()).filePath(name));
  try {
    ReadWholeFile(path);
    QFAIL("no error");
  } catch (const FileOpenError& e) {
    QVERIFY(e.Path() == path);
    QCOMPARE(QString::fromStdString(e.Reason()), reason);
    QCOMPARE(e.Operation(), FileError::Op::Open);
  }
}

void FileIoTest::failedReadIsNoOpenError() {
  QTemporaryDir dir;
  const QString path = dir.filePath("mine.usr");
  WriteFile(path, "content");
  try {
    failReads = true;
    const std::string bytes = ReadWholeFile(Local(path));
    failReads = false;
    QFAIL("no error");
  } catch (const FileError& e) {
    failReads = false;
    QVERIFY(dynamic_cast<const FileOpenError*>(&e) == nullptr);
    QCOMPARE(e.Operation(), FileError::Op::Read);
    QVERIFY(e.Path() == Local(path));
    QCOMPARE(QString::fromStdString(e.Reason()), QString::fromLocal8Bit(std::strerror(EIO)));
  }
}

// A file handed over already open (the fuzz targets hand over files in memory) is read from its
// position on, and what is left of it is measured from there.
void FileIoTest::openFileIsReadFromWhereItStands() {
  QTemporaryDir dir;
  const QString path = dir.filePath("mine.usr");
  WriteFile(path, "headTEXT");
  const int fd = ::open(Local(path).c_str(), O_RDONLY | O_CLOEXEC);
  QVERIFY(fd >= 0);
  QCOMPARE(::lseek(fd, 4, SEEK_SET), static_cast<off_t>(4));
  InputFile file(fd, "named file");
  QVERIFY(file.Path() == "named file");
  QCOMPARE(file.BytesLeft(), std::uint64_t{4});
  char buffer[16] = {};
  QCOMPARE(file.Read(buffer, sizeof buffer), std::size_t{4});
  QCOMPARE(QByteArray(buffer), QByteArray("TEXT"));
  QCOMPARE(file.BytesLeft(), std::uint64_t{0});
}

void FileIoTest::openDescriptorOfNoRegularFileIsRefused() {
  int ends[2];
  QCOMPARE(::pipe(ends), 0);
  try {
    InputFile file(ends[0], "a pipe");
    QFAIL("no error");
  } catch (const FileOpenError& e) {
    QVERIFY(e.Path() == "a pipe");
    QCOMPARE(e.Code(), FileError::kNotRegularFile);
  }
  // The refused descriptor was closed: the pipe has no reader left.
  const auto previous = std::signal(SIGPIPE, SIG_IGN);
  const ssize_t written = ::write(ends[1], "x", 1);
  const int err = errno;
  std::signal(SIGPIPE, previous);
  ::close(ends[1]);
  QCOMPARE(written, static_cast<ssize_t>(-1));
  QCOMPARE(err, EPIPE);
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

void FileIoTest::stagedReplacementChangesNothingUntilCommitted_data() {
  QTest::addColumn<bool>("commit");
  QTest::newRow("committed") << true;
  QTest::newRow("dropped") << false;
}

// A replacement written and waiting for its companion leaves the old file as it is; another save
// of the same file meanwhile takes it for no dead writer's leftover, and only the commit puts the
// new bytes in place.
void FileIoTest::stagedReplacementChangesNothingUntilCommitted() {
  QFETCH(bool, commit);
  QTemporaryDir dir;
  const QString path = dir.filePath("mine.usr");
  WriteFile(path, "old");
  {
    StagedReplacement staged(Local(path), "staged");
    QCOMPARE(ReadFile(path), std::string("old"));
    QCOMPARE(Entries(dir.path()).size(), 2);

    WriteFileReplacing(Local(path), "meanwhile");
    QCOMPARE(Entries(dir.path()).size(), 2);
    if (commit) staged.Commit();
  }
  QCOMPARE(ReadFile(path), std::string(commit ? "staged" : "meanwhile"));
  QCOMPARE(Entries(dir.path()), QStringList{"mine.usr"});
}

void FileIoTest::readOnlyFileIsNotReplaced_data() {
  QTest::addColumn<QString>("name");
  QTest::newRow("read-only file") << "mine.usr";
  QTest::newRow("read-only file behind a link") << "link.usr";
}

void FileIoTest::readOnlyFileIsNotReplaced() {
  QFETCH(QString, name);
  QTemporaryDir dir;
  const std::string folder = Local(dir.path());
  const std::string oldBytes = "a file its owner made read-only";
  WriteFile(dir.filePath("mine.usr"), oldBytes);
  QCOMPARE(::symlink("mine.usr", Local(dir.filePath("link.usr")).c_str()), 0);
  QCOMPARE(::chmod(Local(dir.filePath("mine.usr")).c_str(), 0444), 0);
  // The folder lets everyone in: only the file's own permission stands in the way.
  QCOMPARE(::chmod(folder.c_str(), 0777), 0);
  const QStringList before = Entries(dir.path());

  const std::string path = Local(dir.filePath(name));
  const ReplaceOutcome outcome = ReplaceAsAnotherUser(path, folder);
  if (outcome.kind == ReplaceOutcome::NoSuchIdentity) {
    QSKIP("no user here for whom the file is read-only");
  }
  QCOMPARE(outcome.kind, ReplaceOutcome::Refused);
  QCOMPARE(QString::fromStdString(outcome.report),
           QString::number(static_cast<int>(FileError::Op::Write)) + "\n" +
               QString::fromStdString(path) + "\n" + QString::fromLocal8Bit(std::strerror(EACCES)));

  QCOMPARE(ReadFile(dir.filePath("mine.usr")), oldBytes);
  QVERIFY(QFileInfo(dir.filePath("link.usr")).isSymLink());
  QCOMPARE(Entries(dir.path()), before);
}

void FileIoTest::linkKeepsLeadingToTheReplacedFile_data() {
  QTest::addColumn<QString>("link");
  QTest::addColumn<QString>("target");  // as the link names it
  QTest::addColumn<QString>("file");    // the file it leads to
  QTest::newRow("link beside its file") << "mine.usr"
                                        << "real.usr"
                                        << "real.usr";
  QTest::newRow("link into another folder") << "mine.usr"
                                            << "sub/real.usr"
                                            << "sub/real.usr";
  QTest::newRow("link to a link") << "mine.usr"
                                  << "middle.usr"
                                  << "sub/real.usr";
}

void FileIoTest::linkKeepsLeadingToTheReplacedFile() {
  QFETCH(QString, link);
  QFETCH(QString, target);
  QFETCH(QString, file);
  QTemporaryDir dir;
  QVERIFY(QDir(dir.path()).mkdir("sub"));
  WriteFile(dir.filePath(file), "old");
  QCOMPARE(::chmod(Local(dir.filePath(file)).c_str(), 0640), 0);
  if (target == "middle.usr") {
    QCOMPARE(::symlink("sub/real.usr", Local(dir.filePath("middle.usr")).c_str()), 0);
  }
  QCOMPARE(::symlink(Local(target).c_str(), Local(dir.filePath(link)).c_str()), 0);
  const QStringList before = Entries(dir.path());
  const QStringList beforeSub = Entries(dir.filePath("sub"));

  WriteFileReplacing(Local(dir.filePath(link)), "new");

  QVERIFY(QFileInfo(dir.filePath(link)).isSymLink());
  QCOMPARE(QFileInfo(dir.filePath(link)).symLinkTarget(),
           QFileInfo(dir.filePath(target)).absoluteFilePath());
  QCOMPARE(ReadFile(dir.filePath(file)), std::string("new"));
  struct stat info {};
  QCOMPARE(::stat(Local(dir.filePath(file)).c_str(), &info), 0);
  QCOMPARE(info.st_mode & 07777, 0640u);
  // The new file was written beside the one it replaced, and nothing else is left over.
  QCOMPARE(Entries(dir.path()), before);
  QCOMPARE(Entries(dir.filePath("sub")), beforeSub);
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

namespace {

// Saves path as the named file of the system does.
void Save(const QString& saver, const std::string& path) {
  if (saver == "user file") {
    TStockList list;
    SaveToFile(list, path);
  } else if (saver == "Cost.cst") {
    SaveCostFile(FeeScheduleTable(), path);
  } else {
    TStockList list;
    auto record = std::make_unique<THistory>();
    record->Line = "a sale";
    list.PendingHistory.push_back(std::move(record));
    // The history file is beside the user file, named by its first part.
    AppendPendingHistory(list, path.substr(0, path.size() - 4) + ".usr");
  }
}

struct Kind {
  dev_t device;
  ino_t inode;
  mode_t type;
};

std::optional<Kind> KindOf(const std::string& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return std::nullopt;
  return Kind{info.st_dev, info.st_ino, static_cast<mode_t>(info.st_mode & S_IFMT)};
}

bool operator==(const Kind& a, const Kind& b) {
  return a.device == b.device && a.inode == b.inode && a.type == b.type;
}

}  // namespace

void FileIoTest::saveRefusesWhatIsNoRegularFile_data() {
  QTest::addColumn<QString>("saver");
  QTest::addColumn<QString>("kind");
  QTest::addColumn<FileError::Op>("op");
  // The history file is opened to be read first; the others are looked at before they are
  // replaced.
  for (const char* saver : {"user file", "Cost.cst", "history file"}) {
    const FileError::Op op =
        QByteArray(saver) == "history file" ? FileError::Op::Open : FileError::Op::Replace;
    for (const char* kind : {"pipe", "link to a pipe", "device", "link to a device", "socket"}) {
      QTest::addRow("%s over a %s", saver, kind) << saver << kind << op;
    }
  }
}

// A save puts no file in the place of a pipe, a device or a socket, neither at the path nor where
// a link leads: it is refused with the path and the reason, and changes nothing.
void FileIoTest::saveRefusesWhatIsNoRegularFile() {
  QFETCH(QString, saver);
  QFETCH(QString, kind);
  QFETCH(FileError::Op, op);

  QTemporaryDir dir;
  const std::string special = Local(dir.filePath("special"));
  if (kind.endsWith("pipe")) {
    QCOMPARE(::mkfifo(special.c_str(), 0600), 0);
  } else if (kind.endsWith("device")) {
    // The null device's numbers, made here: nothing of the system's is ever at stake.
    if (::mknod(special.c_str(), S_IFCHR | 0600, makedev(1, 3)) != 0) {
      QSKIP("cannot make a device here");
    }
  } else {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    QVERIFY(fd >= 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    QVERIFY(special.size() < sizeof address.sun_path);
    std::strcpy(address.sun_path, special.c_str());
    QCOMPARE(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
  }
  const std::string path = Local(dir.filePath(saver == "history file" ? "mine.hst" : "mine.usr"));
  if (kind.startsWith("link")) {
    QCOMPARE(::symlink("special", path.c_str()), 0);
  } else {
    QCOMPARE(::rename(special.c_str(), path.c_str()), 0);
  }
  const std::optional<Kind> at = KindOf(path);
  const std::optional<Kind> behind = KindOf(special);
  const QStringList before = Entries(dir.path());

  try {
    Save(saver, path);
    QFAIL("no error");
  } catch (const FileError& e) {
    QCOMPARE(e.Operation(), op);
    QCOMPARE(e.Code(), FileError::kNotRegularFile);
    QCOMPARE(QString::fromStdString(e.Reason()), QStringLiteral("not a regular file"));
    QVERIFY(e.Path() == path);
  }
  QVERIFY(KindOf(path) == at);
  QVERIFY(KindOf(special) == behind);
  QCOMPARE(Entries(dir.path()), before);
}

void FileIoTest::saveRemovesWhatKilledSavesLeft_data() {
  QTest::addColumn<QString>("saver");
  QTest::addColumn<QString>("file");
  QTest::newRow("user file") << "user file"
                             << "mine.usr";
  QTest::newRow("Cost.cst") << "Cost.cst"
                            << "Cost.cst";
  QTest::newRow("history file") << "history file"
                                << "mine.hst";
}

// A save writes its new file under the old one's name, ".tmp-" and eight letters or digits, and
// holds a lock on it while it writes. A save killed before its rename leaves that file, unlocked;
// the next save of the same file removes it, and nothing else.
void FileIoTest::saveRemovesWhatKilledSavesLeft() {
  QFETCH(QString, saver);
  QFETCH(QString, file);
  QTemporaryDir dir;
  QVERIFY(QDir(dir.path()).mkdir("sub"));
  WriteFile(dir.filePath("sub/kept"), "kept");
  auto make = [&](const QString& name) { WriteFile(dir.filePath(name), "left over"); };

  // Left by saves that died.
  const QStringList abandoned = {file + ".tmp-0a1b2c3d", file + ".tmp-zzzzzzzz"};
  for (const QString& name : abandoned) make(name);
  // Left by one that died in a child process, its lock gone with it.
  const QString killed = file + ".tmp-k1lled00";
  const pid_t child = ::fork();
  QVERIFY(child >= 0);
  if (child == 0) {
    const int fd = ::open(Local(dir.filePath(killed)).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd < 0 || ::flock(fd, LOCK_EX) != 0) ::_exit(1);
    ::kill(::getpid(), SIGKILL);
  }
  int status = 0;
  QCOMPARE(::waitpid(child, &status, 0), child);
  QVERIFY(WIFSIGNALED(status));
  QVERIFY(QFileInfo::exists(dir.filePath(killed)));

  // Not to be touched: a save still at work, names of another pattern or of another file, and
  // what is not a plain file.
  const QString busy = file + ".tmp-b0sy0000";
  make(busy);
  const int busyFd = ::open(Local(dir.filePath(busy)).c_str(), O_RDONLY | O_CLOEXEC);
  QVERIFY(busyFd >= 0);
  QCOMPARE(::flock(busyFd, LOCK_EX), 0);
  QStringList others = {busy,
                        file + ".tmp-ABCDEFGH",
                        file + ".tmp-abcdefg",
                        file + ".tmp-abcdefghi",
                        file + ".tmp-abcdefg_",
                        file + ".tmp-abcdefgh.bak",
                        file + ".tmpabcdefghi",
                        "x" + file + ".tmp-abcdefgh",
                        "other.usr.tmp-abcdefgh",
                        "mine.tmp-abcdefgh"};
  for (const QString& name : others.mid(1)) make(name);
  const QString folder = file + ".tmp-d1rector";
  QVERIFY(QDir(dir.path()).mkdir(folder));
  const QString link = file + ".tmp-l1nk0000";
  QCOMPARE(::symlink("sub/kept", Local(dir.filePath(link)).c_str()), 0);
  others << folder << link;
  // The other files of the folder, named as their saves name their new files.
  for (const QString& other :
       {QStringLiteral("mine.usr"), QStringLiteral("mine.hst"), QStringLiteral("Cost.cst")}) {
    if (other != file) {
      make(other + ".tmp-abcdefgh");
      others << other + ".tmp-abcdefgh";
    }
  }

  Save(saver, Local(dir.filePath(file)));
  ::close(busyFd);

  QStringList expected = others;
  expected << file << "sub";
  expected.sort();
  QCOMPARE(Entries(dir.path()), expected);
  QCOMPARE(ReadFile(dir.filePath("sub/kept")), std::string("kept"));
}

// A value stream that the disk fails to deliver is a failure to read the file, with its reason,
// not a file found invalid.
void FileIoTest::failedReadWhileStreamingIsNoInvalidFile() {
  TStockList list;
  for (int i = 0; i < 5000; ++i) {
    auto stock = std::make_unique<TStock>();
    stock->Name = "holding " + std::to_string(i);
    list.Stocks.push_back(std::move(stock));
  }
  QTemporaryDir dir;
  const QString path = dir.filePath("mine.usr");
  SaveToFile(list, Local(path));
  QVERIFY(QFileInfo(path).size() > 2 * 64 * 1024);

  // The first block comes, the second does not.
  beforeRead = [] { beforeRead = [] { failReads = true; }; };
  TStockList loaded;
  try {
    LoadFromFile(loaded, Local(path));
    failReads = false;
    QFAIL("no error");
  } catch (const FileError& e) {
    failReads = false;
    beforeRead = nullptr;
    QVERIFY(dynamic_cast<const FileOpenError*>(&e) == nullptr);
    QCOMPARE(e.Operation(), FileError::Op::Read);
    QCOMPARE(e.Code(), EIO);
    QVERIFY(e.Path() == Local(path));
  }
  QVERIFY(!loaded.Stocks.empty());
}

void FileIoTest::longestNamesAreSaved_data() {
  QTest::addColumn<QString>("name");
  // The first part of the names of the new files beside it: the name, or as much of it as leaves
  // room for ".tmp-" and eight letters within 255 bytes, in whole characters.
  QTest::addColumn<QString>("stem");
  const QString wide = QStringLiteral("股");
  QTest::newRow("242 bytes: room for the new file's name")
      << QString(238, 'a') + ".usr" << QString(238, 'a') + ".usr";
  QTest::newRow("243 bytes") << QString(239, 'a') + ".usr" << QString(239, 'a') + ".us";
  QTest::newRow("255 bytes") << QString(251, 'a') + ".usr" << QString(242, 'a');
  QTest::newRow("254 bytes, cut inside a character") << "a" + wide.repeated(83) + ".usr"
                                                     << "a" + wide.repeated(80);
}

// A name the file system takes for a file is saved under, the new file beside it being named to
// fit; what a killed save of it left is found and removed; two such files go in place together,
// their commit record's name fitting too.
void FileIoTest::longestNamesAreSaved() {
  QFETCH(QString, name);
  QFETCH(QString, stem);
  QTemporaryDir dir;
  const QString log = name.chopped(4) + ".hst";
  const QString path = dir.filePath(name);
  WriteFile(dir.filePath(stem + ".tmp-0a1b2c3d"), "left by a save that died");

  WriteFileReplacing(Local(path), "first");
  QCOMPARE(ReadFile(path), std::string("first"));
  QCOMPARE(Entries(dir.path()), QStringList{name});

  StagedReplacement stagedLog(Local(dir.filePath(log)), "log");
  StagedReplacement stagedUser(Local(path), "second");
  StagedReplacement* const files[] = {&stagedLog, &stagedUser};
  ReplaceTogether(files);
  QCOMPARE(ReadFile(path), std::string("second"));
  QCOMPARE(ReadFile(dir.filePath(log)), std::string("log"));
  QCOMPARE(Entries(dir.path()), (QStringList{log, name}));
}

void FileIoTest::writtenFileComparesFilesNotNames_data() {
  QTest::addColumn<QString>("first");
  QTest::addColumn<QString>("second");
  QTest::addColumn<bool>("same");
  QTest::newRow("a link and the file it leads to") << "link.usr"
                                                   << "real.usr" << true;
  QTest::newRow("through a link to the folder") << "dl/real.usr"
                                                << "real.usr" << true;
  QTest::newRow("a file not yet made, through a link to the folder") << "dl/new.hst"
                                                                     << "new.hst" << true;
  QTest::newRow("up and down again") << "sub/../real.usr"
                                     << "real.usr" << true;
  QTest::newRow("through a folder that is not there") << "gone/../new.hst"
                                                      << "new.hst" << true;
  // Writing replaces the link itself.
  QTest::newRow("a link that leads nowhere") << "dangling.usr"
                                             << "missing.usr" << false;
  // Writing gives the name a file of its own; the other name keeps the old one.
  QTest::newRow("a hard link") << "hard.usr"
                               << "real.usr" << false;
  QTest::newRow("another file") << "real.usr"
                                << "other.usr" << false;
}

void FileIoTest::writtenFileComparesFilesNotNames() {
  QFETCH(QString, first);
  QFETCH(QString, second);
  QFETCH(bool, same);
  QTemporaryDir dir;
  const auto at = [&dir](const QString& name) { return Local(dir.filePath(name)); };
  QVERIFY(QDir(dir.path()).mkdir("sub"));
  WriteFile(dir.filePath("real.usr"), "real");
  WriteFile(dir.filePath("other.usr"), "other");
  QCOMPARE(::symlink("real.usr", at("link.usr").c_str()), 0);
  QCOMPARE(::symlink(".", at("dl").c_str()), 0);
  QCOMPARE(::symlink("missing.usr", at("dangling.usr").c_str()), 0);
  QCOMPARE(::link(at("real.usr").c_str(), at("hard.usr").c_str()), 0);

  QCOMPARE(WrittenFile(at(first)) == WrittenFile(at(second)), same);
  QVERIFY(WrittenFile(at(first)).starts_with('/'));
}

namespace {

// A pair of files as a save of a portfolio writes them, the log first, each named from dir: a name
// of a link is made a link to the file in "sub".
struct Pair {
  QTemporaryDir dir;
  QString first;
  QString last;

  Pair(const QString& firstName, const QString& lastName, bool old) {
    QVERIFY(QDir(dir.path()).mkdir("sub"));
    first = dir.filePath(firstName);
    last = dir.filePath(lastName);
    if (firstName.startsWith("link")) {
      QCOMPARE(::symlink("sub/real.hst", Local(first).c_str()), 0);
      if (old) WriteFile(dir.filePath("sub/real.hst"), "old first");
    } else if (old) {
      WriteFile(first, "old first");
    }
    if (old) WriteFile(last, "old last");
  }

  void Replace() {
    StagedReplacement stagedFirst(Local(first), "new first");
    StagedReplacement stagedLast(Local(last), "new last");
    StagedReplacement* const files[] = {&stagedFirst, &stagedLast};
    ReplaceTogether(files);
  }

  QStringList Entries() const { return ::Entries(dir.path()) + ::Entries(dir.filePath("sub")); }
};

}  // namespace

void FileIoTest::filesReplacedTogether_data() {
  QTest::addColumn<QString>("first");
  QTest::addColumn<QString>("last");
  QTest::addColumn<bool>("old");
  QTest::newRow("over an old pair") << "mine.hst"
                                    << "mine.usr" << true;
  QTest::newRow("no files yet") << "mine.hst"
                                << "mine.usr" << false;
  QTest::newRow("the first through a link into another folder") << "link.hst"
                                                                << "mine.usr" << true;
}

void FileIoTest::filesReplacedTogether() {
  QFETCH(QString, first);
  QFETCH(QString, last);
  QFETCH(bool, old);
  Pair pair(first, last, old);
  const QStringList before = pair.Entries();
  pair.Replace();
  QCOMPARE(ReadFile(pair.first), std::string("new first"));
  QCOMPARE(ReadFile(pair.last), std::string("new last"));
  // Nothing of the save is left: no new file, no commit record.
  QStringList expected = before;
  if (!old) expected << first << last;
  expected.sort();
  QStringList after = pair.Entries();
  after.sort();
  QCOMPARE(after, expected);
}

void FileIoTest::stoppedSaveIsCompletedByTheNextOpen_data() {
  QTest::addColumn<QString>("first");
  QTest::addColumn<QString>("failingRename");  // the ending of the name whose rename fails
  QTest::addColumn<bool>("committed");         // the failure came after the commit point
  QTest::addColumn<QString>("openedAs");       // which of the files the next open names
  QTest::newRow("the last file's rename fails") << "mine.hst"
                                                << ".usr" << true << "both";
  QTest::newRow("completed when the first file alone is named") << "mine.hst"
                                                                << ".usr" << true << "first";
  QTest::newRow("completed when the last file alone is named") << "mine.hst"
                                                               << ".usr" << true << "last";
  QTest::newRow("the first through a link into another folder") << "link.hst"
                                                                << ".usr" << true << "both";
  QTest::newRow("the folder renamed before the next open") << "mine.hst"
                                                           << ".usr" << true << "moved";
  QTest::newRow("the first file's rename fails: nothing changes") << "mine.hst"
                                                                  << ".hst" << false << "both";
  QTest::newRow("the record's rename fails: nothing changes") << "mine.hst"
                                                              << ".tmp-commit" << false << "both";
}

// A save that stops after its commit record is in place, as a crash would stop it, is completed
// by the next open of its files, from the record: the rest of the new files are put in place,
// the record goes, and the pair is new. One that stops before changes nothing.
void FileIoTest::stoppedSaveIsCompletedByTheNextOpen() {
  QFETCH(QString, first);
  QFETCH(QString, failingRename);
  QFETCH(bool, committed);
  QFETCH(QString, openedAs);
  Pair pair(first, "mine.usr", true);
  const QStringList before = pair.Entries();
  WriteFile(pair.dir.filePath("mine.usr.tmp-d3adbeef"), "left by a save that died");

  try {
    FailingRename failing(failingRename.toStdString());
    pair.Replace();
    QFAIL("no error");
  } catch (const FileError& e) {
    const bool unfinished = dynamic_cast<const UnfinishedReplacementError*>(&e) != nullptr;
    QCOMPARE(unfinished, committed);
    QCOMPARE(e.Operation(), FileError::Op::Replace);
    QCOMPARE(e.Code(), EIO);
    const QString failed = failingRename == ".hst" ? pair.first : pair.last;
    QCOMPARE(QString::fromStdString(e.Path()), failed);
  }
  QCOMPARE(ReadFile(pair.first), std::string(committed ? "new first" : "old first"));
  QCOMPARE(ReadFile(pair.last), std::string("old last"));
  QCOMPARE(pair.Entries().contains("mine.usr.tmp-commit"), committed);

  QString folder = pair.dir.path();
  if (openedAs == "moved") {
    folder = pair.dir.path() + "-moved";
    QCOMPARE(::rename(Local(pair.dir.path()).c_str(), Local(folder).c_str()), 0);
  }
  const std::string firstPath = Local(QDir(folder).filePath(first));
  const std::string lastPath = Local(QDir(folder).filePath("mine.usr"));
  std::vector<std::string> opened;
  if (openedAs != "last") opened.push_back(firstPath);
  if (openedAs != "first") opened.push_back(lastPath);
  CompleteInterruptedReplacements(opened);
  if (openedAs == "moved") {
    QCOMPARE(::rename(Local(folder).c_str(), Local(pair.dir.path()).c_str()), 0);
  }

  QCOMPARE(ReadFile(pair.first), std::string(committed ? "new first" : "old first"));
  QCOMPARE(ReadFile(pair.last), std::string(committed ? "new last" : "old last"));
  // The record, the new files and what the dead save left have gone; where the last file alone
  // was named the first file's folder is not looked through.
  QStringList expected = before;
  if (openedAs == "first") expected << "mine.usr.tmp-d3adbeef";
  expected.sort();
  QStringList after = pair.Entries();
  after.sort();
  QCOMPARE(after, expected);
}

// While the save that wrote a record is at work (it holds the record's lock) the record, and the
// new files it names, are left as they are; a file named like a record that is none is never
// touched.
void FileIoTest::stoppedSaveOfAnotherProgramIsLeftAlone() {
  Pair pair("mine.hst", "mine.usr", true);
  WriteFile(pair.dir.filePath("other.usr.tmp-commit"), "not a record of this program's");
  try {
    FailingRename failing(".usr");
    pair.Replace();
    QFAIL("no error");
  } catch (const UnfinishedReplacementError&) {
  }
  const QString record = pair.dir.filePath("mine.usr.tmp-commit");
  const int fd = ::open(Local(record).c_str(), O_RDONLY | O_CLOEXEC);
  QVERIFY(fd >= 0);
  QCOMPARE(::flock(fd, LOCK_EX), 0);
  const QStringList before = pair.Entries();

  CompleteInterruptedReplacements({Local(pair.first), Local(pair.last)});
  QCOMPARE(pair.Entries(), before);
  QCOMPARE(ReadFile(pair.last), std::string("old last"));
  // Nor does another save of the pair begin while the record is there.
  try {
    pair.Replace();
    QFAIL("no error");
  } catch (const FileError& e) {
    QCOMPARE(e.Operation(), FileError::Op::Create);
    QCOMPARE(e.Code(), EEXIST);
    QCOMPARE(QString::fromStdString(e.Path()), record);
  }
  QCOMPARE(pair.Entries(), before);

  ::close(fd);
  CompleteInterruptedReplacements({Local(pair.first), Local(pair.last)});
  QCOMPARE(ReadFile(pair.last), std::string("new last"));
  QCOMPARE(pair.Entries(), (QStringList{"mine.hst", "mine.usr", "other.usr.tmp-commit", "sub"}));
  QCOMPARE(ReadFile(pair.dir.filePath("other.usr.tmp-commit")),
           std::string("not a record of this program's"));
}

QTEST_APPLESS_MAIN(FileIoTest)
#include "file_io.moc"
