// A save killed at any moment (the program crashes, the machine's owner ends it) leaves the file
// as one whole version: the one before the save or the one the save wrote, never a mixture and
// never a part. What a killed save left beside the file is removed by the next save. A portfolio
// saved with its sale log (and its journal), under its own name or over another portfolio, is a
// pair (or three): after a kill and the next open, user file, log and journal are one version
// together, never one file of each, and the journal names the user file it belongs with.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <thread>

#include "storage/fee_settings_file.h"
#include "storage/history_log.h"
#include "storage/journal_file.h"
#include "storage/save_as.h"
#include "storage/user_file.h"
#include "storage/user_file_digest.h"
#include "storage_test_support.h"

using namespace qentro;
using namespace qentro::test;

namespace {

// Kills per kind of file: enough for every stage of a save to be hit many times, few enough for a
// second or two.
constexpr int kKills = 100;
// The longest a save is left to run before its kill; a save takes about a millisecond here.
constexpr int kLongestRunMicroseconds = 3000;

// Version n of each file. Versions differ in length, so that a file cut short or mixed from two
// never passes for one.
std::unique_ptr<TStockList> PortfolioVersion(int n) {
  auto list = std::make_unique<TStockList>();
  list->Invested = static_cast<float>(n);
  list->UserName = "user " + std::to_string(n);
  list->PasswordVerifier = "$argon2id$v=19$m=65536,t=2,p=1$c2FsdHNhbHRzYWx0c2FsdA$aGFzaA";
  for (int i = 0; i < n % 11; ++i) {
    auto stock = std::make_unique<TStock>();
    stock->Name = "holding " + std::to_string(i);
    stock->Code = std::to_string(600000 + n);
    stock->BuyPrice = static_cast<float>(n) / 4;
    stock->Quantity = 100 * n;
    stock->TypeIndex = i % 9;
    stock->BuyDate = std::string(static_cast<std::size_t>(n % 300), 'd');
    list->Stocks.push_back(std::move(stock));
  }
  return list;
}

std::string UserFileVersion(int n) { return UserFileBytes(*PortfolioVersion(n)); }

FeeScheduleTable CostVersionBoxes(int n) {
  FeeScheduleTable boxes;
  for (int k = 1; k <= kFeeSettingCount; ++k) boxes.SetSettingText(k, std::to_string(n + k));
  return boxes;
}

std::string CostVersion(int n) { return CostFileBytes(CostVersionBoxes(n)); }

std::string SaleLine(int i) { return "sale number " + std::to_string(i); }

// The history file after n appends of one line each.
std::string HistoryVersion(int n) {
  std::string bytes;
  for (int i = 0; i < n; ++i) bytes += SaleLine(i) + "\r\n";
  return bytes;
}

std::string Version(const QString& kind, int n) {
  if (kind == "user file") return UserFileVersion(n);
  if (kind == "Cost.cst") return CostVersion(n);
  return HistoryVersion(n);
}

// Saves version n of the file at path; a history file gets the line that makes it version n
// from version n - 1.
void SaveVersion(const QString& kind, const std::string& folder, int n) {
  if (kind == "user file") {
    WriteFileReplacing(folder + "/mine.usr", UserFileVersion(n));
  } else if (kind == "Cost.cst") {
    SaveCostFile(CostVersionBoxes(n), folder + "/Cost.cst");
  } else {
    TStockList list;
    auto record = std::make_unique<THistory>();
    record->Line = SaleLine(n - 1);
    list.PendingHistory.push_back(std::move(record));
    AppendPendingHistory(list, folder + "/mine.usr");
  }
}

QString FileName(const QString& kind) {
  if (kind == "user file") return "mine.usr";
  if (kind == "Cost.cst") return "Cost.cst";
  return "mine.hst";
}

// Which version the file at path holds, byte for byte; none when it holds none.
std::optional<int> WhichVersion(const QString& kind, const QString& path) {
  const std::string bytes = ReadFile(path);
  int n = -1;
  if (kind == "user file") {
    TStockList list;
    if (LoadFromFile(list, Local(path)) && list.UserName.starts_with("user ")) {
      n = std::atoi(list.UserName.c_str() + 5);
    }
  } else if (kind == "Cost.cst") {
    const CostFileContent content = LoadCostFile(Local(path));
    if (content.valid) n = std::atoi(content.texts[0].c_str()) - 1;
  } else {
    n = 0;
    for (std::size_t at = 0; (at = bytes.find("\r\n", at)) != std::string::npos; at += 2) ++n;
  }
  if (n < 0 || Version(kind, n) != bytes) return std::nullopt;
  return n;
}

// The journal of version n: n deposits.
Journal JournalVersion(int n) {
  Journal journal;
  for (int i = 1; i <= n; ++i) {
    JournalEntry deposit;
    deposit.date = {2026, 12, 18};
    deposit.kind = JournalKind::Deposit;
    deposit.cashMoved = 100;
    deposit.cashAfter = 100LL * i;
    journal.entries.push_back(deposit);
  }
  return journal;
}

// The journal file of version n, saved with the user file of version n.
std::string JournalFileVersion(int n) {
  Journal journal = JournalVersion(n);
  journal.marks.userFile = UserFileDigest(UserFileVersion(n));
  return JournalFileBytes(journal);
}

// Saves version n of the pair mine.usr and mine.hst (with mine.jnl for the savers "... with its
// journal"): under its own name the log gets the line that makes it version n from version n - 1;
// saved as another portfolio over the pair, the log is made whole from the records.
void SavePairVersion(const QString& saver, const std::string& folder, int n) {
  const std::unique_ptr<TStockList> list = PortfolioVersion(n);
  const bool plain = saver.startsWith("plain save");
  for (int i = plain ? n - 1 : 0; i < n; ++i) {
    list->PendingHistory.push_back(std::make_unique<THistory>());
    list->PendingHistory.back()->Line = SaleLine(i);
  }
  Journal journal = JournalVersion(n);
  const bool withJournal = saver.endsWith("with its journal");
  if (plain && withJournal)
    SavePortfolio(*list, folder + "/mine.usr", journal);
  else if (plain)
    SavePortfolio(*list, folder + "/mine.usr");
  else if (withJournal)
    SaveAs(*list, {}, folder + "/mine.usr", journal);
  else
    SaveAs(*list, {}, folder + "/mine.usr");
}

// Runs save(n) for one version after another in a child process, from current + 1 on, and kills
// it after a random moment of up to longestRun microseconds.
template <typename Save>
void KillWhileSaving(int current, std::mt19937& random, Save save,
                     int longestRun = kLongestRunMicroseconds) {
  std::uniform_int_distribution<int> runFor(0, longestRun);
  int ready[2];
  QCOMPARE(::pipe(ready), 0);
  const pid_t child = ::fork();
  QVERIFY(child >= 0);
  if (child == 0) {
    // Saves one version after another until it is killed.
    ::close(ready[0]);
    const char go = 1;
    if (::write(ready[1], &go, 1) != 1) ::_exit(2);
    try {
      for (int n = current + 1; n < current + 100000; ++n) save(n);
    } catch (...) {
      ::_exit(3);
    }
    ::_exit(4);
  }
  ::close(ready[1]);
  char go = 0;
  QCOMPARE(::read(ready[0], &go, 1), static_cast<ssize_t>(1));
  ::close(ready[0]);
  std::this_thread::sleep_for(std::chrono::microseconds(runFor(random)));
  QCOMPARE(::kill(child, SIGKILL), 0);
  int status = 0;
  QCOMPARE(::waitpid(child, &status, 0), child);
  // Had the child stopped by itself, a save would have failed.
  QVERIFY2(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL,
           qPrintable(QString("child ended with status %1").arg(status)));
}

}  // namespace

class SaveKillsTest final : public QObject {
  Q_OBJECT

 private slots:
  void killedSaveLeavesOneWholeVersion_data();
  void killedSaveLeavesOneWholeVersion();
  void killedPairSaveLeavesAWholePair_data();
  void killedPairSaveLeavesAWholePair();
};

void SaveKillsTest::killedSaveLeavesOneWholeVersion_data() {
  QTest::addColumn<QString>("kind");
  QTest::newRow("user file") << "user file";
  QTest::newRow("Cost.cst") << "Cost.cst";
  QTest::newRow("history file") << "history file";
}

void SaveKillsTest::killedSaveLeavesOneWholeVersion() {
  QFETCH(QString, kind);
  QTemporaryDir dir;
  const std::string folder = Local(dir.path());
  const QString name = FileName(kind);
  const QString file = dir.filePath(name);

  const unsigned seed = std::random_device{}();
  qInfo("random seed %u", seed);
  std::mt19937 random(seed);

  // The kills come within the time of a few saves, however long a save takes here (a slow disk,
  // a sanitizer build), so that every stage of one is hit.
  int current = 1;  // the version on disk
  const auto start = std::chrono::steady_clock::now();
  for (; current <= 3; ++current) SaveVersion(kind, folder, current);
  --current;
  const auto took = std::chrono::duration_cast<std::chrono::microseconds>(
                        std::chrono::steady_clock::now() - start)
                        .count();
  const int longestRun = static_cast<int>(std::max<long long>(kLongestRunMicroseconds, took));
  int killedWithLeftovers = 0;
  int killedAfterNewVersions = 0;

  for (int kill = 0; kill < kKills; ++kill) {
    KillWhileSaving(
        current, random, [&](int n) { SaveVersion(kind, folder, n); }, longestRun);
    if (QTest::currentTestFailed()) return;

    // The file is one version, the one before or one the child wrote, whole.
    const std::optional<int> version = WhichVersion(kind, file);
    QVERIFY2(version, qPrintable(QString("after kill %1 the file holds no whole version (%2 bytes)")
                                     .arg(kill)
                                     .arg(QFileInfo(file).size())));
    QVERIFY(*version >= current);
    if (*version > current) ++killedAfterNewVersions;
    current = *version;

    const QStringList entries = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    bool leftovers = false;
    for (const QString& entry : entries) {
      if (entry != name) {
        QVERIFY2(entry.startsWith(name + ".tmp-"), qPrintable(entry));
        leftovers = true;
      }
    }
    if (leftovers) ++killedWithLeftovers;

    // The next save removes what killed saves left.
    SaveVersion(kind, folder, ++current);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{name});
    QCOMPARE(Hex(ReadFile(file)), Hex(Version(kind, current)));
  }
  qInfo("%d kills: %d inside a save, %d after new versions were written", kKills,
        killedWithLeftovers, killedAfterNewVersions);
  // Otherwise no kill struck a save at work, and the test has shown nothing.
  QVERIFY(killedWithLeftovers > 0);
  QVERIFY(killedAfterNewVersions > 0);
}

void SaveKillsTest::killedPairSaveLeavesAWholePair_data() {
  QTest::addColumn<QString>("saver");
  QTest::newRow("plain save") << "plain save";
  QTest::newRow("save as over another portfolio") << "save as";
  QTest::newRow("plain save with its journal") << "plain save with its journal";
  QTest::newRow("save as with its journal") << "save as with its journal";
}

void SaveKillsTest::killedPairSaveLeavesAWholePair() {
  QFETCH(QString, saver);
  QTemporaryDir dir;
  const std::string folder = Local(dir.path());
  const QString user = dir.filePath("mine.usr");
  const QString log = dir.filePath("mine.hst");
  const QString journal = dir.filePath("mine.jnl");
  const bool withJournal = saver.endsWith("with its journal");
  const QStringList pair = withJournal ? QStringList{"mine.hst", "mine.jnl", "mine.usr"}
                                       : QStringList{"mine.hst", "mine.usr"};

  const unsigned seed = std::random_device{}();
  qInfo("random seed %u", seed);
  std::mt19937 random(seed);

  // A pair takes several waits for the disk: the kills come within the time of a few saves, so
  // that every stage of one is hit however fast the disk is.
  int current = 1;  // the version of the pair on disk
  const auto start = std::chrono::steady_clock::now();
  for (; current <= 3; ++current) SavePairVersion(saver, folder, current);
  --current;
  const auto took = std::chrono::duration_cast<std::chrono::microseconds>(
                        std::chrono::steady_clock::now() - start)
                        .count();
  const int longestRun = static_cast<int>(std::max<long long>(kLongestRunMicroseconds, took));
  int killedWithLeftovers = 0;
  int killedAfterCommit = 0;
  int killedAfterNewVersions = 0;

  for (int kill = 0; kill < kKills; ++kill) {
    KillWhileSaving(
        current, random, [&](int n) { SavePairVersion(saver, folder, n); }, longestRun);
    if (QTest::currentTestFailed()) return;
    const QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    if (left != pair) ++killedWithLeftovers;
    if (left.contains("mine.usr.tmp-commit")) ++killedAfterCommit;

    // The open of the portfolio completes what the killed save committed and removes the rest.
    CompleteInterruptedSave(Local(user));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), pair);
    const std::optional<int> userVersion = WhichVersion("user file", user);
    const std::optional<int> logVersion = WhichVersion("history file", log);
    QVERIFY2(userVersion && logVersion && *userVersion == *logVersion,
             qPrintable(QString("after kill %1 the user file is version %2, the log version %3")
                            .arg(kill)
                            .arg(userVersion.value_or(-1))
                            .arg(logVersion.value_or(-1))));
    // The journal is the one saved with this user file, never one save ahead or behind.
    if (withJournal) QCOMPARE(Hex(ReadFile(journal)), Hex(JournalFileVersion(*userVersion)));
    QVERIFY(*userVersion >= current);
    if (*userVersion > current) ++killedAfterNewVersions;
    current = *userVersion;

    SavePairVersion(saver, folder, ++current);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), pair);
    QCOMPARE(Hex(ReadFile(user)), Hex(UserFileVersion(current)));
    QCOMPARE(Hex(ReadFile(log)), Hex(HistoryVersion(current)));
    if (withJournal) QCOMPARE(Hex(ReadFile(journal)), Hex(JournalFileVersion(current)));
  }
  qInfo("%d kills: %d inside a save, %d after its commit, %d after new versions were written",
        kKills, killedWithLeftovers, killedAfterCommit, killedAfterNewVersions);
  QVERIFY(killedWithLeftovers > 0);
  QVERIFY(killedAfterCommit > 0);
  QVERIFY(killedAfterNewVersions > 0);
}

QTEST_APPLESS_MAIN(SaveKillsTest)
#include "save_kills.moc"
