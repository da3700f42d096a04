// The broker's statement: the same month of one account exported in each format and encoding
// (tests/fixtures/statements, written by make_statements.py) reads back as the same rows to the
// fen; header synonyms, title and total lines, the kinds of business, the rows that cannot be
// booked and why; spreadsheets refused; files that cannot be read.

#include "storage/statement_file.h"

#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <string>
#include <vector>

#include "allocation_limit.h"
#include "storage/errors.h"
#include "storage_test_support.h"

// Feeds statements to ReadStatementFile, from the fixture folder, and to ReadStatement, from text
// built in memory, and compares outcome, header row, rows and problems with hand-written values.
// The fixtures share one list of expected rows: Account() gives the figures, Expected() adds line
// numbers, kind texts and the split of fees for one file, and Text() flattens each row for
// comparison. The other tests append short rows to kHeader or write their own header. Table-driven
// tests carry enum and string values through QVariant, which is why these types are declared to
// the meta-type system at global scope, before any use in a column.
Q_DECLARE_METATYPE(qentro::TextEncoding)
Q_DECLARE_METATYPE(qentro::TableFormat)
Q_DECLARE_METATYPE(qentro::StatementEntry)
Q_DECLARE_METATYPE(qentro::SpreadsheetKind)
Q_DECLARE_METATYPE(std::string)

using namespace qentro;
using qentro::test::Local;

namespace {

// The trailing slash matters twice: file names are appended directly, and filesThatCannotBeRead
// passes this very string as the path of a folder.
const QString kFolder = QStringLiteral(QENTRO_FIXTURES "/statements/");

using E = StatementEntry;
using Fen = std::optional<std::int64_t>;

// A row as one line of text, every field in it, so that a failed comparison shows them all.
QByteArray Text(const StatementRow& r) {
  // An absent amount prints as "-" and a zero as "0", so a column the statement lacks can never
  // pass for one that shows 0.00.
  auto fen = [](const Fen& f) { return f ? QByteArray::number(qint64(*f)) : QByteArray("-"); };
  return QByteArray::number(r.line) + " [" + QByteArray::fromStdString(r.problem) + "] " +
         QByteArray::fromStdString(std::string(StatementEntryCaption(r.entry))) + " " +
         QByteArray::fromStdString(r.kindText) + " " + QByteArray::number(r.date) + " " +
         QByteArray::fromStdString(r.code) + " " + QByteArray::fromStdString(r.name) + " #" +
         QByteArray::fromStdString(r.tradeId) + " q" + QByteArray::number(qint64(r.quantity)) +
         " p" + QByteArray::number(qint64(r.price)) + " v" + fen(r.value) + " c" +
         fen(r.commission) + " s" + fen(r.stampTax) + " t" + fen(r.transferFee) + " o" +
         fen(r.otherFees) + " n" + fen(r.netAmount) + " b" + fen(r.balance);
}

// Comparing lists of byte arrays lets QCOMPARE name the index of the first differing row and print
// it in full, which StatementRow itself would not give.
QByteArrayList Texts(const std::vector<StatementRow>& rows) {
  QByteArrayList texts;
  for (const StatementRow& row : rows) texts << Text(row);
  return texts;
}

// Sets what is the same in every fixture. The line number, kind text, problem and other fees stay
// at their defaults here, because they depend on the file; Expected() fills them in.
StatementRow Row(E entry, int date, std::string code, std::string name, std::int64_t quantity,
                 std::int64_t price, Fen value, Fen commission, Fen stamp, Fen transfer, Fen net,
                 Fen balance, std::string id) {
  StatementRow r;
  r.entry = entry;
  r.date = date;
  r.code = std::move(code);
  r.name = std::move(name);
  r.quantity = quantity;
  r.price = price;
  r.value = value;
  r.commission = commission;
  r.stampTax = stamp;
  r.transferFee = transfer;
  r.netAmount = net;
  r.balance = balance;
  r.tradeId = std::move(id);
  return r;
}

// The account's month, as make_statements.py writes it: fees of a broker at 0.025 % (at least 5
// yuan), stamp duty 0.05 % on sales, transfer fee 0.001 %; the sale of 14 January charged 3 fen
// more commission (711 where the rule gives 708). Money in fen, prices in 1/10000 yuan.
std::vector<StatementRow> Account() {
  // Each balance is the one before plus the net amount, so a changed figure has to be carried
  // through all later rows. The first buy: 1000 × 39.85 yuan is 3985000 fen, commission 996.25
  // becomes 996, transfer fee 39.85 becomes 40, net −3986036, and 10000000 − 3986036 leaves
  // 6013964. The sale of 2400 on 14 January is the 2000 bought plus the 400 bonus shares.
  // Unsupported rows have net 0 and leave the balance alone.
  return {
      Row(E::Deposit, 20260105, "", "", 0, 0, 0, 0, 0, 0, 10000000, 10000000, "10001"),
      Row(E::Buy, 20260105, "600036", "招商银行", 1000, 398500, 3985000, 996, 0, 40, -3986036,
          6013964, "10002"),
      Row(E::Buy, 20260106, "000001", "平安银行", 2000, 113200, 2264000, 566, 0, 23, -2264589,
          3749375, "10003"),
      // 20580 × 0.025 % = 5.145, rounded half up.
      Row(E::Sell, 20260108, "600036", "招商银行", 500, 411600, 2058000, 515, 1029, 21, 2056435,
          5805810, "10004"),
      Row(E::Buy, 20260109, "300750", "宁德时代", 100, 1855000, 1855000, 500, 0, 19, -1855519,
          3950291, "10005"),
      Row(E::CashDividend, 20260112, "600036", "招商银行", 500, 0, 0, 0, 0, 0, 98600, 4048891,
          "10006"),
      Row(E::DividendTax, 20260112, "600036", "招商银行", 0, 0, 0, 0, 0, 0, -9860, 4039031,
          "10007"),
      Row(E::BonusShares, 20260113, "000001", "平安银行", 400, 0, 0, 0, 0, 0, 0, 4039031, "10008"),
      Row(E::Sell, 20260114, "000001", "平安银行", 2400, 118000, 2832000, 711, 1416, 28, 2829845,
          6868876, "10009"),
      Row(E::Unsupported, 20260115, "732888", "亿达申购", 1000, 100000, 0, 0, 0, 0, 0, 6868876,
          "10010"),
      Row(E::Unsupported, 20260116, "736888", "亿达配号", 2, 0, 0, 0, 0, 0, 0, 6868876, "10011"),
      Row(E::Unsupported, 20260116, "601318", "中国平安", 100, 450000, 450000, 500, 0, 5, 0,
          6868876, "10012"),
      Row(E::Withdrawal, 20260119, "", "", 0, 0, 0, 0, 0, 0, -1000000, 5868876, "10013"),
      Row(E::Sell, 20260120, "300750", "宁德时代", 100, 1900000, 1900000, 500, 950, 19, 1898531,
          7767407, "10014"),
  };
}

// The kind texts of the two vocabularies the fixtures use.
const std::vector<std::string> kKindsA = {
    "银行转存", "证券买入", "证券买入", "证券卖出", "证券买入", "红利入账", "股息红利税补缴",
    "红股入账", "证券卖出", "新股申购", "配号",     "融资买入", "银行转取", "证券卖出"};
// Matched by position with Account() and kKindsA. The twelfth entries are different businesses,
// 融资买入 there and 融券卖出 here, which works because both are unsupported and only the kind text and
// the problem built from it differ.
const std::vector<std::string> kKindsB = {
    "银证转入", "买入",       "担保品买入", "卖出", "买入",     "股息入账", "股息红利税补缴",
    "红股入账", "担保品卖出", "申购",       "配号", "融券卖出", "银证转出", "卖出"};

// How a fixture shows fees beyond commission, stamp duty and transfer fee: no such column, so the
// field stays empty; a column of zeros; or a column that takes 3 fen of one sale.
enum class OtherFees { None, Zero, Settlement };

// What a fixture holds: the account under its vocabulary, from its first line on.
std::vector<StatementRow> Expected(int firstLine, bool vocabularyB, OtherFees other) {
  // The kind lists are indexed without a bounds check, so a row added to Account() needs an entry
  // at the same position in both lists. Line numbers run on without gaps, which holds only while
  // the fixtures have no blank or title lines between entries.
  std::vector<StatementRow> rows = Account();
  const std::vector<std::string>& kinds = vocabularyB ? kKindsB : kKindsA;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    StatementRow& r = rows[i];
    r.line = firstLine + static_cast<int>(i);
    r.kindText = kinds[i];
    if (r.entry == E::Unsupported) r.problem = "不支持的业务：" + r.kindText;
    if (other != OtherFees::None) r.otherFees = 0;
    // The statement that shows 规费 and 结算费 puts the 3 fen into 结算费.
    if (other == OtherFees::Settlement && r.tradeId == "10009") {
      // 708 + 3 is the 711 of Account(), so the net amount and the balance stay valid for this
      // split.
      r.commission = 708;
      r.otherFees = 3;
    }
  }
  return rows;
}

Statement Read(const std::string& text) { return ReadStatement(text); }

// A statement of one header line and rows, as CSV.
const std::string kHeader =
    "成交日期,证券代码,证券名称,操作,成交数量,成交价格,成交金额,佣金,印花税,过户费,发生金额,"
    "资金余额\n";

}  // namespace

// Qt Test runs the private slots in the order declared and calls a slot ending in _data first, to
// fill the table for the slot of the same name. The column names and types there must match the
// QFETCH lines of the test, or the run aborts at that point.
class StatementFileTest final : public QObject {
  Q_OBJECT

 private slots:
  void fixturesReadAsTheAccount_data();
  void fixturesReadAsTheAccount();
  void gb18030CharacterOutsideTheCodePage();
  void spreadsheetsAreRefused_data();
  void spreadsheetsAreRefused();
  void missingColumnsAreNamed_data();
  void missingColumnsAreNamed();
  void headerRowIsTheFirstNamingTheRequiredColumns();
  void linesThatAreNoEntryAreLeftOut();
  void kinds_data();
  void kinds();
  void rowsThatCannotBeBookedSayWhy_data();
  void rowsThatCannotBeBookedSayWhy();
  void commissionAndOtherFeesFromTheirColumns_data();
  void commissionAndOtherFeesFromTheirColumns();
  void netAmountsTakeTheirSign_data();
  void netAmountsTakeTheirSign();
  void figuresRoundHalfUp();
  void filesThatCannotBeRead_data();
  void filesThatCannotBeRead();
  void fileTooLargeIsRefusedBeforeItIsRead();
};

// The rows vary encoding, table format, header position and header wording together, while the
// account stays the same. Two of the .xls files are really text or HTML, so the format must come
// from the content and not from the file extension.
void StatementFileTest::fixturesReadAsTheAccount_data() {
  QTest::addColumn<QString>("file");
  QTest::addColumn<TextEncoding>("encoding");
  QTest::addColumn<TableFormat>("format");
  QTest::addColumn<int>("headerLine");
  QTest::addColumn<bool>("vocabularyB");
  QTest::addColumn<OtherFees>("other");
  QTest::addColumn<QByteArrayList>("headers");  // date, kind, commission, net amount, balance

  QTest::newRow("GBK tab-separated .txt")
      << "gbk_tabbed.txt" << TextEncoding::Gbk << TableFormat::Tabbed << 4 << false
      << OtherFees::Zero << QByteArrayList{"成交日期", "操作", "佣金", "发生金额", "剩余金额"};
  QTest::newRow("GBK tab-separated .xls")
      << "gbk_tabbed.xls" << TextEncoding::Gbk << TableFormat::Tabbed << 1 << true
      << OtherFees::Zero
      << QByteArrayList{"发生日期", "买卖标志", "手续费", "清算金额", "资金余额"};
  QTest::newRow("UTF-8 CSV with its mark")
      << "utf8_bom.csv" << TextEncoding::Utf8Bom << TableFormat::Csv << 2 << false
      << OtherFees::Zero << QByteArrayList{"交收日期", "摘要", "佣金", "本次金额", "可用余额"};
  QTest::newRow("UTF-8 CSV") << "utf8.csv" << TextEncoding::Utf8 << TableFormat::Csv << 1 << true
                             << OtherFees::Settlement
                             << QByteArrayList{"委托日期", "业务名称", "净佣金", "发生金额",
                                               "资金余额"};
  QTest::newRow("UTF-16LE tab-separated")
      << "utf16le.txt" << TextEncoding::Utf16LeBom << TableFormat::Tabbed << 1 << false
      << OtherFees::None << QByteArrayList{"成交日期", "交易类别", "佣金", "发生金额", "资金余额"};
  QTest::newRow("HTML .xls") << "html.xls" << TextEncoding::Gbk << TableFormat::Html << 1 << false
                             << OtherFees::Zero
                             << QByteArrayList{"成交日期", "摘要", "佣金", "发生金额", "资金余额"};
}

void StatementFileTest::fixturesReadAsTheAccount() {
  QFETCH(QString, file);
  QFETCH(TextEncoding, encoding);
  QFETCH(TableFormat, format);
  QFETCH(int, headerLine);
  QFETCH(bool, vocabularyB);
  QFETCH(OtherFees, other);
  QFETCH(QByteArrayList, headers);

  const Statement statement = ReadStatementFile(Local(kFolder + file));
  QCOMPARE(statement.outcome, StatementOutcome::Read);
  QCOMPARE(statement.encoding, encoding);
  QCOMPARE(statement.format, format);
  QCOMPARE(statement.headerLine, headerLine);
  QVERIFY(statement.missingColumns.empty());
  // This order is that of the headers column in the table above; the loop below relies on both
  // having five entries.
  const StatementColumn shown[] = {StatementColumn::Date, StatementColumn::Kind,
                                   StatementColumn::Commission, StatementColumn::NetAmount,
                                   StatementColumn::Balance};
  for (int i = 0; i < 5; ++i) {
    // The header is reported as the file words it, for example 剩余金额 for the balance, and not under
    // one standard name.
    QCOMPARE(QByteArray::fromStdString(statement.headers[static_cast<int>(shown[i])]), headers[i]);
  }
  QCOMPARE(statement.Has(StatementColumn::OtherFees), other != OtherFees::None);
  QCOMPARE(Texts(statement.rows), Texts(Expected(headerLine + 1, vocabularyB, other)));
}

// A character that cannot be decoded becomes a single "?" and costs neither the rest of the name
// nor the row, which can still be booked. The encoding is still reported as Gbk.
void StatementFileTest::gb18030CharacterOutsideTheCodePage() {
  const Statement statement = ReadStatementFile(Local(kFolder + "gb18030.txt"));
  QCOMPARE(statement.encoding, TextEncoding::Gbk);
  QCOMPARE(statement.rows.size(), std::size_t(1));
  const StatementRow& row = statement.rows[0];
  QCOMPARE(QByteArray::fromStdString(row.name), QByteArray("?科技"));
  QCOMPARE(row.entry, E::Buy);
  QVERIFY(row.CanBeBooked());
  QCOMPARE(row.netAmount, Fen(-500505));
  // Fen() is the empty optional: commission and balance must be absent here, not zero.
  QCOMPARE(row.commission, Fen());
  QCOMPARE(row.balance, Fen());
}

void StatementFileTest::spreadsheetsAreRefused_data() {
  QTest::addColumn<QString>("file");
  QTest::addColumn<SpreadsheetKind>("kind");
  QTest::newRow("BIFF .xls") << "biff.xls" << SpreadsheetKind::Biff;
  QTest::newRow(".xlsx") << "zip.xlsx" << SpreadsheetKind::Zip;
}

// Refusal is an outcome and not an exception, and it names the kind of container found. No rows
// may come with it.
void StatementFileTest::spreadsheetsAreRefused() {
  QFETCH(QString, file);
  QFETCH(SpreadsheetKind, kind);
  const Statement statement = ReadStatementFile(Local(kFolder + file));
  QCOMPARE(statement.outcome, StatementOutcome::Spreadsheet);
  QCOMPARE(statement.spreadsheet, kind);
  QVERIFY(statement.rows.empty());
}

void StatementFileTest::missingColumnsAreNamed_data() {
  QTest::addColumn<std::string>("bytes");
  QTest::addColumn<int>("headerLine");
  QTest::addColumn<QByteArrayList>("missing");

  QTest::newRow("no code or price") << test::ReadFile(kFolder + "missing_columns.csv") << 1
                                    << QByteArrayList{"证券代码", "成交价格"};
  QTest::newRow("the row naming most of them counts")
      << std::string("日期,代码\r\n成交日期,证券代码,操作\r\n发生日期,成交数量\r\n") << 2
      << QByteArrayList{"成交数量", "成交价格"};
  // When no line names a required column, the header line is 0, which is no valid line number
  // since lines count from 1, and all five columns are missing.
  QTest::newRow("no header at all")
      << std::string("a\tb\n1\t2\n") << 0
      << QByteArrayList{"成交日期", "证券代码", "操作", "成交数量", "成交价格"};
  // Empty input is reported the same way as a text without a header; it is not a read error.
  QTest::newRow("empty") << std::string() << 0
                         << QByteArrayList{"成交日期", "证券代码", "操作", "成交数量", "成交价格"};
}

void StatementFileTest::missingColumnsAreNamed() {
  QFETCH(std::string, bytes);
  QFETCH(int, headerLine);
  QFETCH(QByteArrayList, missing);
  const Statement statement = ReadStatement(bytes);
  QCOMPARE(statement.outcome, StatementOutcome::MissingColumns);
  QCOMPARE(statement.headerLine, headerLine);
  QByteArrayList names;
  for (StatementColumn column : statement.missingColumns) {
    QVERIFY(IsRequiredColumn(column));
    // The first name in a column's list of synonyms is the one shown to the user, so reordering
    // that list changes the message. The order of the missing columns is compared as well.
    names << QByteArray::fromStdString(std::string(StatementHeaderNames(column).front()));
  }
  QCOMPARE(names, missing);
  QVERIFY(statement.rows.empty());
}

void StatementFileTest::headerRowIsTheFirstNamingTheRequiredColumns() {
  // Title lines, one naming some of the columns; headers with units; the columns in any order.
  const Statement statement = Read(
      "交割单查询\n证券代码,成交日期\n\n"
      "备注,成交价格(元),成交数量（股）,代码,成交日期,证券名称\n"
      "证券买入,10.00,100,600036,20260105,招商银行\n");
  QCOMPARE(statement.outcome, StatementOutcome::Read);
  QCOMPARE(statement.headerLine, 4);
  QCOMPARE(QByteArray::fromStdString(statement.headers[int(StatementColumn::Price)]),
           QByteArray("成交价格(元)"));
  QVERIFY(!statement.Has(StatementColumn::NetAmount));
  QCOMPARE(statement.rows.size(), std::size_t(1));
  // Amounts without a column read as "-", and the row is still free of problems. The price 10.00
  // is 100000 in units of 1/10000 yuan.
  QCOMPARE(Text(statement.rows[0]),
           QByteArray("5 [] 买入 证券买入 20260105 600036 招商银行 # q100 p100000 v- c- s- t- o- "
                      "n- b-"));
}

void StatementFileTest::linesThatAreNoEntryAreLeftOut() {
  const Statement statement =
      Read(kHeader +
           "20260105,600036,招商银行,证券买入,100,10.00,1000.00,5.00,0.00,0.01,-1005.01,8994.99\n"
           "\n,,,,,,,,,,,\n"
           "成交日期,证券代码,证券名称,操作,成交数量,成交价格,成交金额,佣金,印花税,过户费,发生金额,"
           "资金余额\n"
           "20260106,600036,招商银行,证券卖出,100,11.00,1100.00,5.00,0.55,0.01,1094.44,10089.43\n"
           ",,,,,,2100.00,10.00,0.55,0.02,,\n"
           "合计,,,,,,2100.00,10.00,0.55,0.02,,\n"
           ",小计：2笔,,,,,,,,,,\n"
           "以上数据仅供参考\n");
  QCOMPARE(statement.rows.size(), std::size_t(3));
  QCOMPARE(statement.rows[0].line, 2);
  QCOMPARE(statement.rows[1].line, 6);
  // A row of figures without a date, kind or code is no line of totals: it is shown, unbooked.
  QCOMPARE(statement.rows[2].line, 7);
  // The date is empty too, but a row carries one problem and the missing kind is reported first.
  QCOMPARE(QByteArray::fromStdString(statement.rows[2].problem), QByteArray("操作为空"));
}

void StatementFileTest::kinds_data() {
  QTest::addColumn<std::string>("kind");
  QTest::addColumn<StatementEntry>("entry");

  // Finding 买入 or 卖出 in the text is not enough: 担保品买入 is a plain buy, while 融资买入, 融券卖出 and a
  // cancelled 证券买入(撤单) must stay unsupported. Near twins differ by one character, such as 红利入账
  // (cash) and 红股入账 (shares). Spaces around the text are ignored, and a kind that fits no entry,
  // 买卖 or empty text included, is unsupported rather than guessed.
  const std::pair<const char*, E> cases[] = {
      {"证券买入", E::Buy},
      {"买入", E::Buy},
      {"担保品买入", E::Buy},
      {"普通买入", E::Buy},
      {"买", E::Buy},
      {" 证券买入 ", E::Buy},
      {"证券卖出", E::Sell},
      {"卖出", E::Sell},
      {"担保品卖出", E::Sell},
      {"卖", E::Sell},
      {"红利入账", E::CashDividend},
      {"红利入帐", E::CashDividend},
      {"股息入账", E::CashDividend},
      {"红股入账", E::BonusShares},
      {"送股入账", E::BonusShares},
      {"股息红利税补缴", E::DividendTax},
      {"股息红利差异扣税", E::DividendTax},
      {"银行转存", E::Deposit},
      {"银证转入", E::Deposit},
      {"银行转证券", E::Deposit},
      {"银行转取", E::Withdrawal},
      {"银证转出", E::Withdrawal},
      {"证券转银行", E::Withdrawal},
      {"新股申购", E::Unsupported},
      {"申购", E::Unsupported},
      {"配号", E::Unsupported},
      {"新股入帐", E::Unsupported},
      {"融资买入", E::Unsupported},
      {"融券卖出", E::Unsupported},
      {"卖券还款", E::Unsupported},
      {"买券还券", E::Unsupported},
      {"逆回购", E::Unsupported},
      {"质押回购拆出", E::Unsupported},
      {"拆出质押购回", E::Unsupported},
      {"证券买入(撤单)", E::Unsupported},
      {"红利再投资", E::Unsupported},
      {"利息归本", E::Unsupported},
      {"利息税", E::Unsupported},
      {"托管转入", E::Unsupported},
      {"买卖", E::Unsupported},
      {"", E::Unsupported},
  };
  for (const auto& [kind, entry] : cases) QTest::newRow(kind) << std::string(kind) << entry;
}

void StatementFileTest::kinds() {
  QFETCH(std::string, kind);
  QFETCH(StatementEntry, entry);
  QCOMPARE(ClassifyEntry(kind), entry);
}

void StatementFileTest::rowsThatCannotBeBookedSayWhy_data() {
  QTest::addColumn<std::string>("row");
  QTest::addColumn<QByteArray>("problem");

  // What a row must hold depends on its entry: trades need date, code, quantity and price; bonus
  // shares need no price; cash entries need an amount other than 0. A minus on the quantity is
  // accepted for a sale but contradicts a buy. "--" counts as blank. Optional amounts may be
  // blank, but if filled they must be numbers. A bad cell is quoted in the problem, cut after 20
  // characters, so the 21 numerals lose their last one and gain "...".
  const std::pair<const char*, const char*> cases[] = {
      {"20260105,600036,招商银行,证券买入,100,10.00,1000.00,5,0,0.01,-1005.01,0", ""},
      {"20260105,600036,招商银行,新股申购,1000,10.00,,,,,,", "不支持的业务：新股申购"},
      {"20260105,600036,招商银行,,100,10.00,,,,,,", "操作为空"},
      {",600036,招商银行,证券买入,100,10.00,,,,,,", "成交日期为空"},
      {"2026-02-30,600036,招商银行,证券买入,100,10.00,,,,,,", "成交日期无效：2026-02-30"},
      {"20260105,,,证券买入,100,10.00,,,,,,", "证券代码为空"},
      {"20260105,,平安银行,红股入账,400,,,,,,,", "证券代码为空"},
      {"20260105,000001,平安银行,红股入账,,,,,,,,", "成交数量为空"},
      {"20260105,600036,招商银行,证券买入,,10.00,,,,,,", "成交数量为空"},
      {"20260105,600036,招商银行,证券买入,0,10.00,,,,,,", "成交数量为0"},
      {"20260105,600036,招商银行,证券买入,100.5,10.00,,,,,,", "成交数量无效：100.5"},
      {"20260105,600036,招商银行,证券买入,-100,10.00,,,,,,", "成交数量为负，与证券买入不符"},
      {"20260105,600036,招商银行,证券卖出,-100,10.00,,,,,,", ""},
      {"20260105,600036,招商银行,证券卖出,100,--,,,,,,", "成交价格为空"},
      {"20260105,600036,招商银行,证券卖出,100,0.000,,,,,,", "成交价格无效：0.000"},
      {"20260105,600036,招商银行,证券卖出,100,-1,,,,,,", "成交价格无效：-1"},
      {"20260105,600036,招商银行,证券卖出,100,abc,,,,,,", "成交价格无效：abc"},
      {"20260105,600036,招商银行,证券卖出,100,10,x,,,,,", "成交金额无效：x"},
      {"20260105,600036,招商银行,证券卖出,100,10,,5..0,,,,", "佣金无效：5..0"},
      {"20260105,600036,招商银行,证券卖出,100,10,,,,,1 000,", "发生金额无效：1 000"},
      {"20260105,600036,招商银行,证券卖出,100,10,,,,,,12%", "资金余额无效：12%"},
      {"20260105,600036,招商银行,证券卖出,100,10,,,,,,"
       "一二三四五六七八九十一二三四五六七八九十一",
       "资金余额无效：一二三四五六七八九十一二三四五六七八九十..."},
      {"20260105,600036,招商银行,红利入账,,,,,,,,", "发生金额为空"},
      {"20260105,600036,招商银行,红利入账,,,,,,,0.00,", "发生金额为0"},
      {"20260105,,,银行转存,,,,,,,100,", ""},
      {"20260105,,,银行转存,,,100,,,,,", ""},
      {"20260105,600036,招商银行,红股入账,0,,,,,,,", "成交数量为0"},
      // Cells the entry does not need may hold anything.
      {"20260105,,,银行转取,abc,xyz,,,,,-100,", ""},
  };
  for (const auto& [row, problem] : cases) {
    QTest::newRow(row) << std::string(row) << QByteArray(problem);
  }
}

void StatementFileTest::rowsThatCannotBeBookedSayWhy() {
  QFETCH(std::string, row);
  QFETCH(QByteArray, problem);
  const Statement statement = Read(kHeader + row + "\n");
  QCOMPARE(statement.rows.size(), std::size_t(1));
  QCOMPARE(QByteArray::fromStdString(statement.rows[0].problem), problem);
  // The two must agree in both directions: a row can be booked exactly when it has no problem
  // text.
  QCOMPARE(statement.rows[0].CanBeBooked(), problem.isEmpty());
}

void StatementFileTest::commissionAndOtherFeesFromTheirColumns_data() {
  QTest::addColumn<std::string>("header");
  QTest::addColumn<std::string>("fees");
  QTest::addColumn<Fen>("commission");
  QTest::addColumn<Fen>("other");
  QTest::addColumn<QByteArray>("caption");

  QTest::newRow("佣金") << std::string("佣金") << std::string("5.00") << Fen(500) << Fen()
                        << QByteArray("佣金");
  QTest::newRow("手续费") << std::string("手续费") << std::string("5.00") << Fen(500) << Fen()
                          << QByteArray("手续费");
  // Both columns are present but only 佣金 counts: 500, not the 700 of 手续费 and not their sum.
  QTest::newRow("佣金 before 手续费") << std::string("手续费,佣金") << std::string("7.00,5.00")
                                      << Fen(500) << Fen() << QByteArray("佣金");
  // 规费 is part of the commission and is added to it: 4.00 + 1.00 = 500 fen. It does not go into
  // the other fees.
  QTest::newRow("佣金 and 规费") << std::string("佣金,规费") << std::string("4.00,1.00") << Fen(500)
                                 << Fen() << QByteArray("佣金");
  // Here 佣金 already contains the other two. 净佣金 + 规费 gives 4.00 + 1.00 = 500; adding 佣金 as well
  // would charge 1000. The amount alone would not show which columns were used, so the caption is
  // checked too.
  QTest::newRow("净佣金 and 规费 beside 佣金 that holds both")
      << std::string("佣金,净佣金,规费") << std::string("5.00,4.00,1.00") << Fen(500) << Fen()
      << QByteArray("净佣金");
  QTest::newRow("净佣金 alone") << std::string("净佣金") << std::string("4.00") << Fen(400) << Fen()
                                << QByteArray("净佣金");
  QTest::newRow("规费 alone") << std::string("规费") << std::string("1.00") << Fen(100) << Fen()
                              << QByteArray("规费");
  // 0.10 + 0.20 is 30 fen and "--" adds nothing. Without any commission column the commission is
  // absent and its caption empty.
  QTest::newRow("other fees added up")
      << std::string("其他费,其他杂费,结算费") << std::string("0.10,0.20,--") << Fen() << Fen(30)
      << QByteArray();
  QTest::newRow("fees shown negative are their size")
      << std::string("佣金,结算费") << std::string("-5.00,-0.02") << Fen(500) << Fen(2)
      << QByteArray("佣金");
  // The columns exist, so blank cells give 0 and not an absent fee, unlike the rows above where
  // the column itself is missing.
  QTest::newRow("blank fee cells are no fee")
      << std::string("佣金,规费,其他费") << std::string(",,") << Fen(0) << Fen(0)
      << QByteArray("佣金");
}

void StatementFileTest::commissionAndOtherFeesFromTheirColumns() {
  QFETCH(std::string, header);
  QFETCH(std::string, fees);
  QFETCH(Fen, commission);
  QFETCH(Fen, other);
  QFETCH(QByteArray, caption);
  // Only the five required columns stand beside the fee columns, so the row must be bookable
  // without a value, net amount or balance.
  const Statement statement = Read("成交日期,证券代码,操作,成交数量,成交价格," + header +
                                   "\n20260105,600036,证券买入,100,10.00," + fees + "\n");
  QCOMPARE(statement.rows.size(), std::size_t(1));
  QVERIFY(statement.rows[0].CanBeBooked());
  QCOMPARE(statement.rows[0].commission, commission);
  QCOMPARE(statement.rows[0].otherFees, other);
  QCOMPARE(QByteArray::fromStdString(statement.headers[int(StatementColumn::Commission)]), caption);
}

void StatementFileTest::netAmountsTakeTheirSign_data() {
  QTest::addColumn<std::string>("rows");
  QTest::addColumn<QList<qint64>>("net");

  // Outgoing amounts shown as sizes get the sign of their entry; where one of them is signed,
  // every amount keeps the sign the statement gives it.
  QTest::newRow("sizes") << std::string(
                                "20260105,,,银证转入,,,,,,,1000.00,\n"
                                "20260105,600036,,证券买入,100,10.00,1000.00,5,0,0,1005.00,\n"
                                "20260106,600036,,证券卖出,100,10.00,1000.00,5,0.5,0,994.50,\n"
                                "20260107,600036,,股息红利税补缴,,,,,,,9.86,\n"
                                "20260107,,,银证转出,,,,,,,100.00,\n")
                         << QList<qint64>{100000, -100500, 99450, -986, -10000};
  // The sale of one share at 0.10 yuan with a commission of 5.00 really nets 0.10 − 5.00 = −4.90.
  // Making every sale positive would turn this cost into income, so the sign shown has to be kept
  // here.
  QTest::newRow("signed") << std::string(
                                 "20260105,600036,,证券买入,100,10.00,1000.00,5,0,0,-1005.00,\n"
                                 "20260106,600036,,证券卖出,1,0.10,0.10,5,0,0,-4.90,\n"
                                 "20260107,,,银证转出,,,,,,,-100.00,\n")
                          << QList<qint64>{-100500, -490, -10000};
  // Without a net amount, a cash entry moves its value.
  QTest::newRow("value of cash entries") << std::string(
                                                "20260105,,,银证转入,,,1000.00,,,,,\n"
                                                "20260106,600036,,红利入账,,,12.30,,,,,\n"
                                                "20260107,600036,,股息红利税补缴,,,1.23,,,,,\n"
                                                "20260108,,,银证转出,,,100.00,,,,,\n")
                                         << QList<qint64>{100000, 1230, -123, -10000};
}

void StatementFileTest::netAmountsTakeTheirSign() {
  QFETCH(std::string, rows);
  QFETCH(QList<qint64>, net);
  const Statement statement = Read(kHeader + rows);
  QList<qint64> amounts;
  for (const StatementRow& row : statement.rows) {
    QVERIFY2(row.CanBeBooked(), row.problem.c_str());
    // −1 stands for an absent net amount; it occurs in none of the expected lists, so a missing
    // amount fails the comparison. A new row expecting −1 would break that.
    amounts << (row.netAmount ? qint64(*row.netAmount) : -1);
  }
  QCOMPARE(amounts, net);
}

void StatementFileTest::figuresRoundHalfUp() {
  // Quoted cells keep their thousands commas from splitting the row. Rounding is done once, at the
  // unit of each field: 12.34567 is 123456.7 and becomes 123457, 3.0849 becomes 308, 0.005 becomes
  // 1 and 0.0049 becomes 0. Negative amounts round by size: −12349.255 is −1234925.5 fen and
  // becomes −1234926.
  const Statement statement =
      Read(kHeader +
           "20260105,600036,招商银行,证券买入,\"1,000.00\",12.34567,\"12,345.675\",3.0849,0.005,"
           "0.0049,\"-12,349.255\",\"1,234.565\"\n");
  QCOMPARE(statement.rows.size(), std::size_t(1));
  QCOMPARE(
      Text(statement.rows[0]),
      QByteArray("2 [] 买入 证券买入 20260105 600036 招商银行 # q1000 p123457 v1234568 c308 s1 "
                 "t0 o- n-1234926 b123457"));
}

// A folder has to fail with EISDIR rather than read as an empty statement, which would be reported
// as missing columns.
void StatementFileTest::filesThatCannotBeRead_data() {
  QTest::addColumn<QString>("path");
  QTest::addColumn<int>("code");
  QTest::newRow("missing") << kFolder + "no such statement.txt" << ENOENT;
  QTest::newRow("folder") << kFolder << EISDIR;
}

void StatementFileTest::filesThatCannotBeRead() {
  QFETCH(QString, path);
  QFETCH(int, code);
  try {
    ReadStatementFile(Local(path));
    // Reached only when nothing was thrown; QFAIL records the failure and returns from the test.
    QFAIL("read");
  } catch (const FileOpenError& e) {
    // The error must carry the path as it was passed in, trailing slash of the folder included.
    QCOMPARE(QString::fromStdString(e.Path()), path);
    QCOMPARE(e.Code(), code);
  }
}

void StatementFileTest::fileTooLargeIsRefusedBeforeItIsRead() {
  QTemporaryDir dir;
  const QString path = dir.filePath("big.txt");
  // One byte over the limit. A sparse file reports this size without its blocks being written to
  // disk.
  test::WriteSparseFile(path, kHeader, qint64(kLargestTableFile) + 1);
  // No memory for the file's size: a read that allocated before looking would fail for that.
  const test::AllocationLimit limit(1 << 20);
  // The allocation limit, 1 MiB, is set up only after the file has been made, so that preparing it
  // does not count against the limit.
  try {
    ReadStatementFile(Local(path));
    QFAIL("read");
  } catch (const FileError& e) {
    // The file itself opens, so the failure is one of reading, with EFBIG, and not the
    // FileOpenError of the test above.
    QCOMPARE(e.Operation(), FileError::Op::Read);
    QCOMPARE(QString::fromStdString(e.Path()), path);
    QCOMPARE(e.Code(), EFBIG);
  }
}

// Runs the tests without an application object, so nothing here may depend on an event loop. The
// moc output is included below because a Q_OBJECT class defined in a .cpp file needs its
// meta-object code in the same translation unit.
QTEST_APPLESS_MAIN(StatementFileTest)
#include "statement_file.moc"
