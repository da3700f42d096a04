// The journal file beside the user file: its path, its bytes (UTF-8 behind a byte order mark),
// what it reads back, the line that does not read, and the files that cannot be read.

#include "storage/journal_file.h"

#include <QTemporaryDir>
#include <QtTest>

#include "allocation_limit.h"
#include "storage/errors.h"
#include "storage/user_file_digest.h"
#include "storage_test_support.h"

using namespace qentro;
using namespace qentro::test;

// Pins the journal's stored form from both sides: one sample journal and the exact text it must
// become, so that writing is compared with the text and reading with the sample. A change to
// either needs the same change in the other, and the damaged texts are made by searching the
// sample text for certain words. The tests share only these constants and do their file work in
// temporary folders, so they may run in any order. The metatype declaration lets a fault be a
// column of a data table.
Q_DECLARE_METATYPE(qentro::JournalFault)

namespace {

// Measures the text up to its terminating zero, so a literal with a zero byte inside would be cut
// there.
QByteArray Utf8(const char8_t* text) { return QByteArray(reinterpret_cast<const char*>(text)); }

QByteArray Bytes(const std::string& text) { return QByteArray::fromStdString(text); }

const QByteArray kMark = "\xEF\xBB\xBF";

// Amounts are in hundredths: 1000 at 39.85 is 3985000, plus 1000 commission and 40 transfer fee
// makes 3986040 paid, and 5000000 less that leaves 1013960. The first entry leaves most fields at
// their defaults, which shows how unset ones are written.
Journal Sample() {
  Journal journal;
  journal.marks = {std::string(64, 'b'), std::string(64, 'a'), 1};
  JournalEntry cash;
  cash.date = {2026, 1, 5};
  cash.kind = JournalKind::OpeningExternal;
  cash.cashMoved = 5000000;
  cash.cashAfter = 5000000;
  JournalEntry buy;
  buy.date = {2026, 1, 6};
  buy.kind = JournalKind::Buy;
  buy.code = "600036";
  // A plain literal, in code page 936 like the model's text; the expected file text spells the
  // same name with u8.
  buy.name = "招商银行";
  buy.type = 0;
  buy.quantity = 1000;
  buy.price = "39.85";
  buy.value = 3985000;
  buy.commission = 1000;
  buy.transferFee = 40;
  buy.cashMoved = -3986040;
  buy.cashAfter = 1013960;
  buy.rule = FeeRule::Today;
  buy.source = JournalSource::Statement;
  buy.sourceFile = "交割单.xls";
  buy.sourceRow = 7;
  buy.tradeId = "0012345";
  buy.netAmount = -3986040;
  journal.entries = {cash, buy};
  return journal;
}

// Hundredths appear with two decimals, so 40 becomes 0.40, and fields left unset, such as the
// stamp duty of the purchase, become empty columns. Every line, the last included, ends in CR LF.
const QByteArray kSampleText = Utf8(
    u8"Qentro交易流水,格式版本,1,用户文件SHA-256,"
    u8"bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb,"
    u8"上次保存的用户文件SHA-256,"
    u8"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa,上次保存时的行数,1\r\n"
    u8"日期,类别,代码,名称,类型,数量,价格,成交金额,佣金,印花税,过户费,其他费用,资金变动,资金余额,"
    u8"计费规则,来源,来源文件,来源行,成交编号,发生金额\r\n"
    u8"2026-01-05,期初（外部修改）,,,,,,,,,,,50000.00,50000.00,classic,录入,,,,\r\n"
    u8"2026-01-06,买入,600036,招商银行,上海A股,1000,39.85,39850.00,10.00,,0.40,,-39860.40,10139.60,"
    u8"today,对账单,交割单.xls,7,0012345,-39860.40\r\n");

}  // namespace

// Qt Test runs each function ending in _data first and then its namesake once for each row.
class JournalFileTest final : public QObject {
  Q_OBJECT

 private slots:
  void pathBesideTheUserFile_data();
  void pathBesideTheUserFile();
  void bytes();
  void readsBackEqual();
  void readsWithoutTheByteOrderMark();
  void textThatDoesNotConvert_data();
  void textThatDoesNotConvert();
  void readsTheFile();
  void filesThatCannotBeRead_data();
  void filesThatCannotBeRead();
  void fileTooLargeIsRefusedBeforeItIsRead();
  void userFileDigest();
};

void JournalFileTest::pathBesideTheUserFile_data() {
  QTest::addColumn<QByteArray>("userFile");
  QTest::addColumn<QByteArray>("journal");
  QTest::newRow("unix path") << QByteArray("/home/me/mine.usr") << QByteArray("/home/me/mine.jnl");
  QTest::newRow("other extension") << QByteArray("mine.dat") << QByteArray("mine.jnl");
  // Four characters go whatever they are: "portfolio" keeps "portf".
  QTest::newRow("no extension") << QByteArray("portfolio") << QByteArray("portf.jnl");
  QTest::newRow("chinese name, UTF-8")
      << Utf8(u8"/home/张三/组合.usr") << Utf8(u8"/home/张三/组合.jnl");
  // Characters are counted, not bytes: the slash, the "a" and the two Chinese characters go, which
  // leaves "/x".
  QTest::newRow("last four characters mixed") << Utf8(u8"/x/a组合") << Utf8(u8"/x.jnl");
  QTest::newRow("three") << QByteArray("usr") << QByteArray(".jnl");
  QTest::newRow("never saved") << QByteArray() << QByteArray(".jnl");
}

void JournalFileTest::pathBesideTheUserFile() {
  QFETCH(QByteArray, userFile);
  QFETCH(QByteArray, journal);
  QCOMPARE(Bytes(JournalPathFor(userFile.toStdString())), journal);
  // The suffix is added to the whole journal path, so mine.jnl gives mine.jnl.bak.
  QCOMPARE(Bytes(DamagedJournalPathFor(JournalPathFor(userFile.toStdString()))), journal + ".bak");
}

void JournalFileTest::bytes() { QCOMPARE(Bytes(JournalFileBytes(Sample())), kMark + kSampleText); }

// Any text of the model, characters of code page 936 or stray bytes, comes back unchanged.
void JournalFileTest::readsBackEqual() {
  Journal journal = Sample();
  // Stray bytes at both ends: 0xFF starts no character, and 0x81 is a lead byte with nothing after
  // it.
  journal.entries[1].name = "\xFF招商\x81";
  journal.entries[1].code = "\xAA\xA1\x80";
  journal.entries[1].sourceFile = "\xB0";
  const JournalReading reading = ReadJournalBytes(JournalFileBytes(journal));
  QVERIFY(!reading.error);
  QVERIFY(reading.journal == journal);
  QVERIFY(ReadJournalBytes(JournalFileBytes(Sample())).journal == Sample());
}

void JournalFileTest::readsWithoutTheByteOrderMark() {
  const JournalReading reading = ReadJournalBytes(kSampleText.toStdString());
  QVERIFY(!reading.error);
  QVERIFY(reading.journal == Sample());
}

void JournalFileTest::textThatDoesNotConvert_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<int>("line");
  QTest::addColumn<JournalFault>("fault");
  QByteArray emoji = kSampleText;
  emoji.replace(Utf8(u8"招商银行"), Utf8(u8"招商😀"));
  QTest::newRow("a character code page 936 does not have") << emoji << 4 << JournalFault::BadText;
  QByteArray broken = kMark + kSampleText;
  broken.replace(Utf8(u8"录入"), QByteArray("\xE5\xBD"));
  QTest::newRow("bytes that are no UTF-8") << broken << 3 << JournalFault::BadText;
  QTest::newRow("saved again in GBK by an editor")
      << QByteArray("Qentro交易流水,格式版本,1,...\r\n") << 1 << JournalFault::BadText;
  QByteArray cut = kMark + kSampleText;
  // Takes off CR LF and the last digit, so the text ends in "-39860.4".
  cut.chop(3);
  QTest::newRow("cut short inside its last character")
      << cut.left(cut.lastIndexOf(',') + 1) + "\xE5" << 4 << JournalFault::BadText;
  QTest::newRow("cut short after a character") << cut << 4 << JournalFault::NoLineEnd;
}

void JournalFileTest::textThatDoesNotConvert() {
  QFETCH(QByteArray, bytes);
  QFETCH(int, line);
  QFETCH(JournalFault, fault);
  const JournalReading reading = ReadJournalBytes(bytes.toStdString());
  // Ends the test if there is no error, before the lines below look into it.
  QVERIFY(reading.error);
  QCOMPARE(reading.error->line, line);
  QCOMPARE(reading.error->fault, fault);
}

void JournalFileTest::readsTheFile() {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("组合.jnl"));
  WriteFile(path, JournalFileBytes(Sample()));
  const std::string bytes = ReadJournalFile(Local(path));
  // The mark is still there: reading the file hands over its bytes as they are, and
  // ReadJournalBytes deals with the mark.
  QCOMPARE(Bytes(bytes), kMark + kSampleText);
  QVERIFY(ReadJournalBytes(bytes).journal == Sample());
}

void JournalFileTest::filesThatCannotBeRead_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<int>("code");
  QTest::newRow("missing") << QStringLiteral("none.jnl") << ENOENT;
  QTest::newRow("folder") << QString() << EISDIR;
}

void JournalFileTest::filesThatCannotBeRead() {
  QFETCH(QString, name);
  QFETCH(int, code);
  QTemporaryDir dir;
  // An empty name stands for the folder itself.
  const QString path = name.isEmpty() ? dir.path() : dir.filePath(name);
  try {
    ReadJournalFile(Local(path));
    QFAIL("read");
  } catch (const FileOpenError& e) {
    QCOMPARE(QString::fromStdString(e.Path()), path);
    QCOMPARE(e.Code(), code);
  }
}

void JournalFileTest::fileTooLargeIsRefusedBeforeItIsRead() {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("big.jnl"));
  // Starts with a valid journal and asks for one byte more than the limit, so the size is the only
  // ground for refusal.
  WriteSparseFile(path, JournalFileBytes(Sample()), qint64(kLargestJournalFile) + 1);
  // No memory for the file's size: a read that allocated before looking would fail for that.
  const AllocationLimit limit(1 << 20);
  try {
    ReadJournalFile(Local(path));
    QFAIL("read");
  } catch (const FileError& e) {
    QCOMPARE(e.Operation(), FileError::Op::Read);
    QCOMPARE(QString::fromStdString(e.Path()), path);
    // EFBIG tells the refusal by size from a failed allocation, which the history log's reader
    // reports as ENOMEM.
    QCOMPARE(e.Code(), EFBIG);
  }
}

// SHA-256 as sha256sum shows it.
void JournalFileTest::userFileDigest() {
  QCOMPARE(Bytes(UserFileDigest("")),
           QByteArray("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"));
  QCOMPARE(Bytes(UserFileDigest("abc")),
           QByteArray("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
  // The length is given because the text starts with a zero byte and would otherwise count as
  // empty. Only the digest's form is checked here.
  QVERIFY(IsDigestText(UserFileDigest(std::string("\0\x01", 2))));
}

// Starts the tests without an application object, as they need no event loop.
QTEST_APPLESS_MAIN(JournalFileTest)
#include "journal_file.moc"
