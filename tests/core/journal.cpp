// The journal's text: each kind of line as it is written, byte for byte; what it reads back; and
// every way a line can fail to read, reported with its line.

#include "core/journal.h"

#include <QtTest>
#include <limits>
#include <stdexcept>

#include "plain_fee_schedule.h"

using namespace qentro;

// The macro makes these types storable in a QVariant, which QTest::addColumn and QFETCH need in
// order to carry them from a data slot to its test. It specializes a Qt template, so it stands at
// global scope and takes qualified names.
Q_DECLARE_METATYPE(qentro::JournalFault)
Q_DECLARE_METATYPE(qentro::JournalEntry)
Q_DECLARE_METATYPE(qentro::Journal)

namespace {

// The conversion goes by the string's length, so a NUL inside the text survives, and QCOMPARE can
// print both sides when two byte arrays differ.
QByteArray Bytes(const std::string& text) { return QByteArray::fromStdString(text); }

// Both marks have the one shape the reader takes: 64 hexadecimal digits with the letters in lower
// case. Rows further down show 63 characters or capitals refused as BadMarks.
const std::string kDigestA(64, 'a');
const std::string kDigestB = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";

// The order of these 20 names is also the numbering of the cells. The column in a fault counts
// from zero along this line, so 0 is 日期, 12 is 资金变动 and 19 is 发生金额.
const QByteArray kHeader =
    "日期,类别,代码,名称,类型,数量,价格,成交金额,佣金,印花税,过户费,其他费用,资金变动,资金余额,"
    "计费规则,来源,来源文件,来源行,成交编号,发生金额\r\n";

// An empty digest stands for a mark that is not set and leaves its cell empty. The count says how
// many entries the journal had at the save before, so it may be smaller than the number of entry
// lines that follow, but not larger.
QByteArray FirstLine(const std::string& digest, const std::string& previous, int entries) {
  return "Qentro交易流水,格式版本,1,用户文件SHA-256," + Bytes(digest) +
         ",上次保存的用户文件SHA-256," + Bytes(previous) + ",上次保存时的行数," +
         QByteArray::number(entries) + "\r\n";
}

// The start of a journal's text: its first line with empty marks, and the column names.
QByteArray Head() { return FirstLine("", "", 0) + kHeader; }

// Amounts are whole fen, so 5000000 is written as 50000.00. The rule and source keep their
// defaults, which the expected lines show as classic and 录入, and the cells of a trade stay empty.
JournalEntry Cash(JournalKind kind, CivilDate date, long long moved, long long after) {
  JournalEntry e;
  e.date = date;
  e.kind = kind;
  e.cashMoved = moved;
  e.cashAfter = after;
  return e;
}

// The figures agree with each other: 1000 x 39.85 is 3985000 fen, the fees add 1000 + 40, and the
// cash moves by -3986040. Starting from 5000000 that leaves 1013960, so this entry can follow the
// opening line in wholeText.
JournalEntry Buy() {
  JournalEntry e;
  e.date = {2026, 1, 6};
  e.kind = JournalKind::Buy;
  e.code = "600036";
  e.name = "招商银行";
  e.type = 0;
  e.quantity = 1000;
  e.price = "39.85";
  e.value = 3985000;
  e.commission = 1000;
  e.stampDuty = 0;
  e.transferFee = 40;
  e.otherFee = 0;
  e.cashMoved = -3986040;
  e.cashAfter = 1013960;
  e.rule = FeeRule::Today;
  return e;
}

// An entry from a statement has to name its row, which a typed entry must not. The comma in the
// trade id forces that cell into quotes. The cash follows on from Buy(): 1013960 + 97200 =
// 1111160.
JournalEntry Imported() {
  JournalEntry e;
  e.date = {2026, 6, 20};
  e.kind = JournalKind::CashDividend;
  e.code = "600036";
  e.name = "招商银行";
  e.type = 0;
  e.cashMoved = 97200;
  e.cashAfter = 1111160;
  e.rule = FeeRule::Today;
  e.source = JournalSource::Statement;
  e.sourceFile = "对账单2026.csv";
  e.sourceRow = 12;
  e.tradeId = "T,1";
  e.netAmount = 97200;
  return e;
}

// A valid entry line, cell by cell, for the table of cells that do not read.
QByteArrayList ValidCells() {
  // The cells hold the same trade as Buy() and stand in the order of kHeader, so a test can spoil
  // one of them by its column number and expect that same number in the fault.
  return {"2026-01-06", "买入",  "600036", "招商银行", "上海A股", "1000",      "39.85",
          "39850.00",   "10.00", "0.00",   "0.40",     "0.00",    "-39860.40", "10139.60",
          "today",      "录入",  "",       "",         "",        ""};
}

// Cells are joined as they are, without quoting. A cell that holds a comma, a quote or a line end
// has to bring its own quotes, as the one with the thousands separator does.
QByteArray Line(const QByteArrayList& cells) { return cells.join(',') + "\r\n"; }

}  // namespace

class JournalTest final : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test runs the private slots as tests. A slot whose name ends in _data fills the table for
  // the slot of the same name, which then runs once for each row.
  void entryLine_data();
  void entryLine();
  void wholeText();
  void readsBackEqual();
  void readsWhatPeopleAndSpreadsheetsWrite();
  void lineThatDoesNotRead_data();
  void lineThatDoesNotRead();
  void faultTexts();
  void tradeFigures();
  void refusesEntriesItCouldNotReadBack_data();
  void refusesEntriesItCouldNotReadBack();
};

// Each row stands alone in a journal of one entry, so its balance need not follow from an earlier
// line. The same line serves for writing and for reading back.
void JournalTest::entryLine_data() {
  QTest::addColumn<JournalEntry>("entry");
  QTest::addColumn<QByteArray>("line");

  QTest::newRow("期初: the cash")
      << Cash(JournalKind::Opening, {2026, 1, 5}, 5000000, 5000000)
      << QByteArray("2026-01-05,期初,,,,,,,,,,,50000.00,50000.00,classic,录入,,,,\r\n");
  // The value is 3547.70 and not 300 x 11.86 = 3558.00, because the selling fees are already off
  // it. The four fees are unset and give empty cells, while the cash moved, also left alone, is a
  // plain number and is written as 0.00.
  JournalEntry holding;
  holding.date = {2026, 1, 5};
  holding.kind = JournalKind::Opening;
  holding.code = "000001";
  holding.name = "平安银行";
  holding.type = 1;
  holding.quantity = 300;
  holding.price = "11.86";
  holding.value = 354770;
  holding.cashAfter = 5000000;
  QTest::newRow("期初: a holding at its value net of the selling fees")
      << holding
      << QByteArray(
             "2026-01-05,期初,000001,平安银行,深圳A股,300,11.86,3547.70,,,,,0.00,50000.00,classic,"
             "录入,,,,\r\n");
  JournalEntry external = Cash(JournalKind::OpeningExternal, {2026, 2, 1}, -1234, 998766);
  QTest::newRow("期初（外部修改）: the cash that changed outside")
      << external
      << QByteArray("2026-02-01,期初（外部修改）,,,,,,,,,,,-12.34,9987.66,classic,录入,,,,\r\n");
  QTest::newRow("存入") << Cash(JournalKind::Deposit, {2026, 3, 9}, 1000005, 2000005)
                        << QByteArray(
                               "2026-03-09,存入,,,,,,,,,,,10000.05,20000.05,classic,录入,,,,\r\n");
  // Five fen must keep both the sign and the padding zeros, -0.05, although the part in whole yuan
  // is zero and has no sign of its own.
  QTest::newRow("取出") << Cash(JournalKind::Withdrawal, {2026, 3, 10}, -5, 0)
                        << QByteArray("2026-03-10,取出,,,,,,,,,,,-0.05,0.00,classic,录入,,,,\r\n");
  QTest::newRow("修正") << Cash(JournalKind::Correction, {2026, 3, 11}, -100000000, -1)
                        << QByteArray(
                               "2026-03-11,修正,,,,,,,,,,,-1000000.00,-0.01,classic,录入,,,,\r\n");
  QTest::newRow("买入 under today's rule, every fee")
      << Buy()
      << QByteArray(
             "2026-01-06,买入,600036,招商银行,上海A股,1000,39.85,39850.00,10.00,0.00,0.40,0.00,"
             "-39860.40,10139.60,today,录入,,,,\r\n");
  JournalEntry sale = Buy();
  sale.kind = JournalKind::Sell;
  sale.type = 7;
  sale.price = "11";
  sale.value = 1100000;
  sale.commission = 3850;
  sale.stampDuty = 4400;
  // An unset fee and a fee of zero are different facts: this one gives an empty cell, while the
  // zero stamp duty in Buy() gives 0.00. The cash still adds up: 11000.00 - 38.50 - 44.00 - 3.00 =
  // 10914.50.
  sale.transferFee.reset();
  sale.otherFee = 300;
  sale.cashMoved = 1091450;
  sale.cashAfter = 2105410;
  sale.rule = FeeRule::Classic;
  QTest::newRow("卖出 under the classic rule, a fee it does not charge left empty")
      << sale
      << QByteArray(
             "2026-01-06,卖出,600036,招商银行,深圳转债,1000,11,11000.00,38.50,44.00,,3.00,"
             "10914.50,21054.10,classic,录入,,,,\r\n");
  JournalEntry exRights = Buy();
  exRights.kind = JournalKind::ExRights;
  exRights.quantity = 300;
  exRights.price = "27.1234";
  exRights.value.reset();
  exRights.commission.reset();
  exRights.stampDuty.reset();
  exRights.transferFee.reset();
  exRights.otherFee.reset();
  exRights.cashMoved = -120000;
  exRights.cashAfter = 893960;
  QTest::newRow("除权: the shares added and the rights paid")
      << exRights
      << QByteArray(
             "2026-01-06,除权,600036,招商银行,上海A股,300,27.1234,,,,,,-1200.00,8939.60,today,"
             "录入,,,,\r\n");
  QTest::newRow("红利 from a statement: its file, row, trade id and net amount")
      << Imported()
      << QByteArray(
             "2026-06-20,红利,600036,招商银行,上海A股,,,,,,,,972.00,11111.60,today,对账单,"
             "对账单2026.csv,12,\"T,1\",972.00\r\n");
  JournalEntry bonus = Imported();
  bonus.kind = JournalKind::BonusShares;
  bonus.quantity = 400;
  bonus.cashMoved = 0;
  bonus.netAmount.reset();
  bonus.tradeId.clear();
  QTest::newRow("红股") << bonus
                        << QByteArray(
                               "2026-06-20,红股,600036,招商银行,上海A股,400,,,,,,,0.00,11111.60,"
                               "today,对账单,对账单2026.csv,12,,\r\n");
  JournalEntry tax = Imported();
  tax.kind = JournalKind::DividendTax;
  tax.cashMoved = -9720;
  tax.netAmount = -9720;
  tax.tradeId.clear();
  QTest::newRow("红利税") << tax
                          << QByteArray(
                                 "2026-06-20,红利税,600036,招商银行,上海A股,,,,,,,,-97.20,11111.60,"
                                 "today,对账单,对账单2026.csv,12,,-97.20\r\n");
  // A text that already begins with an apostrophe gets another, '600 becoming ''600. The reader
  // can then take off exactly one and return the original. Without the second, '600 would come
  // back as 600 and the comparison in entryLine would fail.
  JournalEntry edit;
  edit.date = {2026, 7, 1};
  edit.kind = JournalKind::Edit;
  edit.code = "'600";
  edit.name = "=1+1";
  edit.type = 8;
  edit.quantity = 1000;
  edit.cashAfter = 1111160;
  QTest::newRow("编辑, texts a spreadsheet would run get an apostrophe")
      << edit
      << QByteArray(
             "2026-07-01,编辑,''600,'=1+1,柜台基金,1000,,,,,,,0.00,11111.60,classic,录入,,,,\r\n");
  // A quote inside a quoted cell is doubled, and a line end inside it is kept as it is. One entry
  // can therefore cover several lines of text, which matters for the line numbers in faults.
  JournalEntry quoted = edit;
  quoted.code = "600\"1";
  quoted.name = "招商\r\n银行";
  QTest::newRow("quotes and line ends in quotes")
      << quoted
      << QByteArray(
             "2026-07-01,编辑,\"600\"\"1\",\"招商\r\n银行\",柜台基金,1000,,,,,,,0.00,11111.60,"
             "classic,录入,,,,\r\n");
}

// Each row is checked in both directions: the entry must give exactly these bytes, and the bytes
// must give an equal journal. The marks are left empty, which is why the expected text starts with
// Head().
void JournalTest::entryLine() {
  QFETCH(JournalEntry, entry);
  QFETCH(QByteArray, line);
  const Journal journal{{}, {entry}};
  QCOMPARE(Bytes(JournalText(journal)), Head() + line);
  const JournalReading reading = ParseJournalText(JournalText(journal));
  QVERIFY(!reading.error);
  QVERIFY(reading.journal == journal);
}

void JournalTest::wholeText() {
  Journal journal;
  // The marks are the digest of the user file, the digest of the one before, and the count at that
  // earlier save. One is a valid count here because two entries follow.
  journal.marks = {kDigestB, kDigestA, 1};
  journal.entries = {Cash(JournalKind::Opening, {2026, 1, 5}, 5000000, 5000000), Buy()};
  QCOMPARE(Bytes(JournalText(journal)),
           FirstLine(kDigestB, kDigestA, 1) + kHeader +
               "2026-01-05,期初,,,,,,,,,,,50000.00,50000.00,classic,录入,,,,\r\n"
               "2026-01-06,买入,600036,招商银行,上海A股,1000,39.85,39850.00,10.00,0.00,0.40,0.00,"
               "-39860.40,10139.60,today,录入,,,,\r\n");
  QCOMPARE(Bytes(JournalText(Journal{})), Head());
  const JournalReading empty = ParseJournalText(Head().toStdString());
  QVERIFY(!empty.error);
  QVERIFY(empty.journal == Journal{});
}

// The figures at their limits and texts of any bytes come back as they went.
void JournalTest::readsBackEqual() {
  Journal journal;
  journal.marks = {kDigestA, "", 2};
  JournalEntry extremes = Buy();
  // A quantity uses the whole 64-bit range, with this lowest value here and the highest in the
  // next entry. Money stops earlier, at kFenLimit on either side of zero, and the limit itself
  // still belongs to the range.
  extremes.quantity = std::numeric_limits<std::int64_t>::min();
  extremes.value = kFenLimit;
  extremes.commission = -kFenLimit;
  extremes.cashMoved = -1;
  extremes.cashAfter = 0;
  // The price is kept as text, so a decimal this small returns digit for digit, with no rounding
  // through a binary number.
  extremes.price = "-0.000000000000000000001";
  // This is the earliest year the journal takes; a date in the year 999 is refused when writing.
  // The next entry has the last day that fits a year of four digits.
  extremes.date = {1000, 1, 1};
  JournalEntry texts = Imported();
  texts.date = {9999, 12, 31};
  texts.quantity = std::numeric_limits<std::int64_t>::max();
  // The length has to be given because the first byte is NUL. Without it the constructor would
  // stop there and the test would use an empty string.
  texts.code = std::string("\0,\"\r\n'", 6);
  // The last two bytes are not valid UTF-8. They come back only if the text passes through as
  // bytes and is not decoded on the way.
  texts.name = "'''＝\xFF\x81";
  texts.sourceFile = "-1";
  texts.sourceRow = std::numeric_limits<int>::max();
  texts.tradeId = "@";
  // An entry with nothing set must be writable too, so the defaults of JournalEntry have to
  // satisfy the same checks as filled-in values.
  JournalEntry blank;
  journal.entries = {extremes, texts, blank};
  const JournalReading reading = ParseJournalText(JournalText(journal));
  QVERIFY(!reading.error);
  QCOMPARE(reading.journal.entries.size(), journal.entries.size());
  for (std::size_t i = 0; i < journal.entries.size(); ++i) {
    QVERIFY2(reading.journal.entries[i] == journal.entries[i], qPrintable(QString::number(i)));
  }
  QVERIFY(reading.journal.marks == journal.marks);
}

// The reader takes more than the writer produces: LF line ends mixed with CR LF, an apostrophe in
// front of a text, and money with one decimal or none. 50000.5 is read as 5000050 fen. Such a text
// gives a good journal but would not be written back byte for byte.
void JournalTest::readsWhatPeopleAndSpreadsheetsWrite() {
  const QByteArray text = FirstLine(kDigestA, "", 0).replace("\r\n", "\n") + kHeader +
                          "2026-01-05,期初,'abc,,,,,,,,,,50000,50000.5,classic,录入,,,,\n";
  const JournalReading reading = ParseJournalText(text.toStdString());
  QVERIFY(!reading.error);
  QCOMPARE(reading.journal.entries.size(), std::size_t{1});
  const JournalEntry& e = reading.journal.entries[0];
  QCOMPARE(Bytes(e.code), QByteArray("abc"));
  QCOMPARE(e.cashMoved, 5000000LL);
  QCOMPARE(e.cashAfter, 5000050LL);
}

// The line counts from 1 in the whole text and is the one where the failing record starts. The
// column is -1 unless a single cell is to blame, which is the case for BadCell alone.
void JournalTest::lineThatDoesNotRead_data() {
  QTest::addColumn<QByteArray>("text");
  QTest::addColumn<int>("line");
  QTest::addColumn<JournalFault>("fault");
  QTest::addColumn<int>("column");

  const QByteArray valid = Line(ValidCells());
  const QByteArray head = Head();
  QTest::newRow("empty text") << QByteArray() << 1 << JournalFault::NotJournal << -1;
  QTest::newRow("the sale log") << QByteArray("  浦发银行    10.00 ...\r\n") << 1
                                << JournalFault::NotJournal << -1;
  QTest::newRow("a later version")
      << QByteArray(FirstLine("", "", 0).replace(",1,", ",2,") + kHeader) << 1
      << JournalFault::UnknownVersion << -1;
  QTest::newRow("a digest in capitals")
      << QByteArray(FirstLine(std::string(64, 'A'), "", 0) + kHeader) << 1 << JournalFault::BadMarks
      << -1;
  QTest::newRow("a digest too short")
      << QByteArray(FirstLine("", std::string(63, 'a'), 0) + kHeader) << 1 << JournalFault::BadMarks
      << -1;
  QTest::newRow("more previous entries than there are")
      << QByteArray(FirstLine("", "", 2) + kHeader + valid) << 1 << JournalFault::BadMarks << -1;
  // -0 equals zero as a number but is refused all the same: a count is written without a sign.
  QTest::newRow("a negative count of entries")
      << QByteArray(FirstLine("", "", 0).replace(",0\r\n", ",-0\r\n") + kHeader) << 1
      << JournalFault::BadMarks << -1;
  QTest::newRow("the first line cut short")
      << FirstLine("", "", 0).chopped(2) << 1 << JournalFault::NoLineEnd << -1;
  QTest::newRow("no column names") << FirstLine("", "", 0) << 2 << JournalFault::BadHeader << -1;
  QTest::newRow("other column names")
      << QByteArray(FirstLine("", "", 0) + QByteArray(kHeader).replace("佣金", "手续费")) << 2
      << JournalFault::BadHeader << -1;
  // The first 20 bytes are the date and its comma (11), 买入 in UTF-8 and its comma (7), and 60. The
  // quote thus lands inside the code, 60"0036, a cell that did not open with one.
  QTest::newRow("a quote in a plain cell")
      << QByteArray(head + valid + valid.left(20) + "\"" + valid.mid(20)) << 4
      << JournalFault::BadCsv << -1;
  QTest::newRow("a quote that nothing closes")
      << QByteArray(head + "\"2026-01-06" + valid.mid(10)) << 3 << JournalFault::BadCsv << -1;
  // Cutting six bytes takes the last four commas as well as CR LF. The line is then short of cells
  // too, but the absent line end is what gets reported.
  QTest::newRow("the last line cut short")
      << QByteArray(head + valid + valid.chopped(6)) << 4 << JournalFault::NoLineEnd << -1;
  QTest::newRow("an empty line") << QByteArray(head + valid + "\r\n" + valid) << 4
                                 << JournalFault::CellCount << -1;
  QTest::newRow("a cell too many")
      << QByteArray(head + valid.chopped(2) + ",\r\n") << 3 << JournalFault::CellCount << -1;
  QByteArrayList twoLineName = ValidCells();
  twoLineName[3] = "\"招商\n\n银行\"";
  QTest::newRow("lines inside quotes count")
      << QByteArray(head + Line(twoLineName) + valid.chopped(4) + "\r\n") << 6
      << JournalFault::CellCount << -1;

  struct Bad {
    const char* name;
    int column;
    QByteArray cell;
  };
  // Each row changes one cell of a line that otherwise reads, so nothing else can cause the fault.
  // 2026 is not a leap year, and 9223372036854775808 is one more than a signed 64-bit number
  // holds. 46116860184273879.05 is 4611686018427387905 fen, which does fit in 64 bits, so it is
  // the journal's own limit that turns it down. The cash cells must be filled, unlike the fees.
  const Bad cells[] = {
      {"a day that is not in the calendar", 0, "2026-02-29"},
      {"a date in the long format", 0, "2026年1月6日"},
      {"a date without its zeros", 0, "2026-1-6"},
      {"no date", 0, ""},
      {"a kind the journal does not have", 1, "转账"},
      {"the kind in half-width parentheses", 1, "期初(外部修改)"},
      {"a type that is not one of the nine", 4, "港股"},
      {"a fractional quantity", 5, "1.5"},
      {"a quantity beyond 64 bits", 5, "9223372036854775808"},
      {"a quantity with a plus", 5, "+1"},
      {"a price with an exponent", 6, "1e3"},
      {"a price with a blank", 6, " 39.85"},
      {"a price with a lone point", 6, "39."},
      {"a fee with three decimals", 8, "10.005"},
      {"a value with a thousands separator", 7, "\"39,850.00\""},
      {"money beyond the range of fen", 11, "46116860184273879.05"},
      {"no cash moved", 12, ""},
      {"no cash after", 13, ""},
      {"a rule the program does not know", 14, "Today"},
      {"a source the program does not know", 15, "导入"},
      {"a typed line that names a file", 16, "a.csv"},
      {"a typed line that names a row", 17, "3"},
      {"a net amount that is no amount", 19, "972.00元"},
  };
  // The bad line stands between two good ones, so the expected line is 4: two lines of head, one
  // good entry, then this one.
  for (const Bad& bad : cells) {
    QByteArrayList line = ValidCells();
    line[bad.column] = bad.cell;
    QTest::newRow(bad.name) << QByteArray(head + valid + Line(line) + valid) << 4
                            << JournalFault::BadCell << bad.column;
  }
  // The source decides what the cells after it may hold. A statement needs a row of 1 or more, and
  // the fault points at the row in column 17, not at the source in column 15 that asks for it.
  QByteArrayList imported = ValidCells();
  imported[15] = "对账单";
  imported[16] = "a.csv";
  QTest::newRow("an imported line without its row")
      << QByteArray(head + Line(imported)) << 3 << JournalFault::BadCell << 17;
  imported[17] = "0";
  QTest::newRow("an imported line at row 0")
      << QByteArray(head + Line(imported)) << 3 << JournalFault::BadCell << 17;
}

void JournalTest::lineThatDoesNotRead() {
  QFETCH(QByteArray, text);
  QFETCH(int, line);
  QFETCH(JournalFault, fault);
  QFETCH(int, column);
  const JournalReading reading = ParseJournalText(text.toStdString());
  // This check must come first: QVERIFY leaves the test when it fails, so the lines below do not
  // look into an error that is not there.
  QVERIFY(reading.error);
  QCOMPARE(reading.error->line, line);
  QCOMPARE(reading.error->fault, fault);
  QCOMPARE(reading.error->column, column);
}

// For a bad cell the text is the column's name from the header followed by 无效. The line number is
// not part of the text, so a caller that wants to show it has to add it.
void JournalTest::faultTexts() {
  QCOMPARE(Bytes(JournalFaultText({3, JournalFault::BadCell, 0})), QByteArray("日期无效"));
  QCOMPARE(Bytes(JournalFaultText({3, JournalFault::BadCell, 19})), QByteArray("发生金额无效"));
  QCOMPARE(Bytes(JournalFaultText({1, JournalFault::UnknownVersion, -1})),
           QByteArray("格式版本不支持"));
  QCOMPARE(Bytes(JournalFaultText({9, JournalFault::NoLineEnd, -1})), QByteArray("最后一行不完整"));
}

// A priced trade's figures: today's in the rule's own fen, the classic rule's unrounded terms as
// the panels would show them.
void JournalTest::tradeFigures() {
  FeeRates rates;
  const PlainFeeSchedule classic;
  JournalEntry e;
  // 1000 x 10.01: a commission of 35.035 and a little (from the single nearest 10.01), a stamp
  // duty of 40.04, the transfer fee of a thousand shares, the other fee.
  SetTradeFigures(e, PriceTrade(FeeRule::Classic, rates, classic, 1000, 0, true, 10.01L));
  QCOMPARE(e.value, std::optional<long long>(1001000));
  QCOMPARE(e.commission, std::optional<long long>(3504));
  QCOMPARE(e.stampDuty, std::optional<long long>(4004));
  QCOMPARE(e.transferFee, std::optional<long long>(100));
  QCOMPARE(e.otherFee, std::optional<long long>(300));
  // Today's terms: 万2.5 at least 5, stamp duty 0.05 % on sales, transfer 0.001 %.
  SetTradeFigures(e, PriceTrade(FeeRule::Today, rates, TodaysTerms(), 1000, 0, false, 39.855L));
  // 39855.00 x 0.025 % is 9.96375, above the least commission of 5, and rounds to 996 fen. The
  // stamp duty of 19.9275 gives 1993 and the transfer fee of 0.39855 gives 40.
  QCOMPARE(e.value, std::optional<long long>(3985500));
  QCOMPARE(e.commission, std::optional<long long>(996));
  QCOMPARE(e.stampDuty, std::optional<long long>(1993));
  QCOMPARE(e.transferFee, std::optional<long long>(40));
  // The entry still held 300 from the classic trade, so a zero here also shows that
  // SetTradeFigures overwrites every figure and leaves none from an earlier call.
  QCOMPARE(e.otherFee, std::optional<long long>(0));
}

void JournalTest::refusesEntriesItCouldNotReadBack_data() {
  QTest::addColumn<Journal>("journal");
  // Each row starts from a fresh journal with the valid Buy() entry and spoils one thing in it, so
  // an exception can have no other cause.
  auto with = [](auto change) {
    Journal journal{{}, {Buy()}};
    change(journal);
    return journal;
  };
  QTest::newRow("a day not in the calendar") << with([](Journal& j) {
    j.entries[0].date = {2026, 2, 29};
  });
  QTest::newRow("a year before 1000") << with([](Journal& j) { j.entries[0].date = {999, 1, 1}; });
  QTest::newRow("a price as typed, not yet a plain decimal")
      << with([](Journal& j) { j.entries[0].price = " 1e1"; });
  QTest::newRow("a type beyond the nine") << with([](Journal& j) { j.entries[0].type = 9; });
  QTest::newRow("money beyond the range of fen")
      << with([](Journal& j) { j.entries[0].cashAfter = kFenLimit + 1; });
  QTest::newRow("a typed entry with a row") << with([](Journal& j) { j.entries[0].sourceRow = 1; });
  QTest::newRow("an imported entry without its row")
      << with([](Journal& j) { j.entries[0].source = JournalSource::Statement; });
  QTest::newRow("marks with a digest in capitals")
      << with([](Journal& j) { j.marks.userFile = std::string(64, 'F'); });
  QTest::newRow("marks naming more entries than there are")
      << with([](Journal& j) { j.marks.previousEntries = 2; });
}

// JournalText checks before it hands out any text and throws std::invalid_argument. The rows
// mirror faults that ParseJournalText reports, so a journal that could not be opened again does
// not get written in the first place.
void JournalTest::refusesEntriesItCouldNotReadBack() {
  QFETCH(Journal, journal);
  QVERIFY_THROWS_EXCEPTION(std::invalid_argument, JournalText(journal));
}

// The tests need no application object, so this main makes none. The include after it brings in
// the code moc generates for a Q_OBJECT class that is defined in a .cpp file.
QTEST_APPLESS_MAIN(JournalTest)
#include "journal.moc"
