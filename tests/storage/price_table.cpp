// The price list: a trading program's quotes saved as a file (tests/fixtures/prices, written by
// statements/make_statements.py) or pasted, with or without a header, and the rows that give no
// price, with why.

#include "storage/price_table.h"

#include <QTest>
#include <cerrno>
#include <string>

#include "storage/errors.h"
#include "storage_test_support.h"

// Checks how price lists are read, from fixture files and from pasted text. The data functions
// fill rows of input and expected result, and the test of the same name runs once per row. Each
// result is turned into lists of short texts before it is compared, so quotes and problems are
// checked for content, order and line number together. The last tests cover input that yields no
// table: text without usable columns, a spreadsheet, and a missing file.
Q_DECLARE_METATYPE(qentro::TableFormat)
Q_DECLARE_METATYPE(std::string)

using namespace qentro;
using qentro::test::Local;

namespace {

const QString kFolder = QStringLiteral(QENTRO_FIXTURES "/prices/");

// "line code price" per quote and "line reason" per problem, so that a failure shows them all.
QByteArrayList Quotes(const PriceTable& table) {
  QByteArrayList texts;
  for (const PriceQuote& q : table.quotes) {
    // The price is a whole number of ten-thousandths, so 40.50 is shown as 405000. The cast picks
    // one overload of number().
    texts << QByteArray::number(q.line) + " " + QByteArray::fromStdString(q.code) + " " +
                 QByteArray::number(qint64(q.price));
  }
  return texts;
}

QByteArrayList Problems(const PriceTable& table) {
  QByteArrayList texts;
  for (const PriceProblem& p : table.problems) {
    texts << QByteArray::number(p.line) + " " + QByteArray::fromStdString(p.reason);
  }
  return texts;
}

}  // namespace

// Qt Test pairs a slot with its data function by the _data suffix, so the two must be renamed
// together.
class PriceTableTest final : public QObject {
  Q_OBJECT

 private slots:
  void files_data();
  void files();
  void pastedText_data();
  void pastedText();
  void noColumnsFound_data();
  void noColumnsFound();
  void spreadsheetIsRefused();
  void fileThatCannotBeRead();
};

void PriceTableTest::files_data() {
  QTest::addColumn<QString>("file");
  QTest::addColumn<TextEncoding>("encoding");
  QTest::addColumn<int>("headerLine");
  QTest::addColumn<int>("codeColumn");
  QTest::addColumn<int>("priceColumn");
  QTest::addColumn<QByteArrayList>("quotes");
  QTest::addColumn<QByteArrayList>("problems");

  QTest::newRow("GBK quote list with header")
      << "gbk_quotes.txt" << TextEncoding::Gbk << 1 << 0 << 3
      << QByteArrayList{"2 600036 405000", "3 000001 118600", "5 601318 10455000"}
      << QByteArrayList{"4 现价为空"};
  QTest::newRow("UTF-8 CSV without header")
      << "utf8_no_header.csv" << TextEncoding::Utf8 << 0 << 0 << 2
      << QByteArrayList{"2 600036 405000", "3 000001 118600"} << QByteArrayList{"4 现价无效：abc"};
}

void PriceTableTest::files() {
  QFETCH(QString, file);
  QFETCH(TextEncoding, encoding);
  QFETCH(int, headerLine);
  QFETCH(int, codeColumn);
  QFETCH(int, priceColumn);
  QFETCH(QByteArrayList, quotes);
  QFETCH(QByteArrayList, problems);
  const PriceTable table = ReadPriceFile(Local(kFolder + file));
  // QCOMPARE leaves the function at the first mismatch, so the outcome comes first: the other
  // fields say little if the file was not read.
  QCOMPARE(table.outcome, PriceTableOutcome::Read);
  QCOMPARE(table.encoding, encoding);
  QCOMPARE(table.headerLine, headerLine);
  QCOMPARE(table.codeColumn, codeColumn);
  QCOMPARE(table.priceColumn, priceColumn);
  QCOMPARE(Quotes(table), quotes);
  QCOMPARE(Problems(table), problems);
}

void PriceTableTest::pastedText_data() {
  QTest::addColumn<std::string>("text");
  QTest::addColumn<TableFormat>("format");
  QTest::addColumn<int>("headerLine");
  QTest::addColumn<QByteArrayList>("quotes");
  QTest::addColumn<QByteArrayList>("problems");

  QTest::newRow("header names") << std::string("证券代码\t最新价\n600036\t40.5\n")
                                << TableFormat::Tabbed << 1 << QByteArrayList{"2 600036 405000"}
                                << QByteArrayList{};
  // The price taken is 4.00, from the last column, so the name decides and not the position. The
  // unit in brackets does not stop the match.
  QTest::newRow("best price name of several")
      << std::string("收盘\t代码\t最新\t今收\t现价(元)\n1.00\t600036\t2.00\t3.00\t4.00\n")
      << TableFormat::Tabbed << 1 << QByteArrayList{"2 600036 40000"} << QByteArrayList{};
  QTest::newRow("title above the header, comma-separated")
      << std::string("自选股,2026-01-05\n股票代码,收盘价\n=\"000001\",\"1,011.86\"\n")
      << TableFormat::Csv << 2 << QByteArrayList{"3 000001 10118600"} << QByteArrayList{};
  QTest::newRow("rows that give no price")
      << std::string(
             "代码\t名称\t现价\n"
             "\t空\t1.00\n"
             "600036\t招商银行\t--\n"
             "600037\t\t0.00\n"
             "600038\t\t-1.00\n"
             "600039\t\tabc\n"
             "60004\t短\t1.5\n"
             "合计\t\t\n"
             "说明\n"
             "600040\n")
      << TableFormat::Tabbed << 1 << QByteArrayList{"7 60004 15000"}
      << QByteArrayList{"2 代码为空",        "3 现价为空",      "4 现价无效：0.00",
                        "5 现价无效：-1.00", "6 现价无效：abc", "10 现价为空"};
  // The row numbers are not taken for codes, nor the signed changes for prices. Of the two columns
  // that could be prices the first wins: 40.50, not 39.85.
  QTest::newRow("without header: the first columns of codes and prices")
      << std::string(
             "自选股\n"
             "1\t600036\t招商银行\t+1.25\t40.50\t39.85\n"
             "2\t000001\t平安银行\t-0.42\t11.86\t11.90\n"
             "3\t300750\t宁德时代\t0.00\t--\t185.50\n")
      << TableFormat::Tabbed << 0 << QByteArrayList{"2 600036 405000", "3 000001 118600"}
      << QByteArrayList{"4 现价为空"};
  // Unlike a title above the rows, a line between quotes that has a price but no valid code is
  // reported.
  QTest::newRow("without header: rows of other codes")
      << std::string("600036,40.50\nABC,1.00\n000001,11.86\n") << TableFormat::Csv << 0
      << QByteArrayList{"1 600036 405000", "3 000001 118600"} << QByteArrayList{"2 代码无效：ABC"};
  QTest::newRow("one pasted row") << std::string("600036\t40.50") << TableFormat::Tabbed << 0
                                  << QByteArrayList{"1 600036 405000"} << QByteArrayList{};
  // Both rows are kept in order; MatchPrices later lets the last one win.
  QTest::newRow("same code twice")
      << std::string("600036\t40.50\n600036\t40.60\n") << TableFormat::Tabbed << 0
      << QByteArrayList{"1 600036 405000", "2 600036 406000"} << QByteArrayList{};
  // The text has no line breaks, so the line numbers here count table rows. The non-breaking space
  // before the price is dropped.
  QTest::newRow("HTML table") << std::string(
                                     "<table><tr><td>代码</td><td>现价</td></tr><tr><td>600036</td>"
                                     "<td>&nbsp;40.50</td></tr></table>")
                              << TableFormat::Html << 1 << QByteArrayList{"2 600036 405000"}
                              << QByteArrayList{};
}

void PriceTableTest::pastedText() {
  QFETCH(std::string, text);
  QFETCH(TableFormat, format);
  QFETCH(int, headerLine);
  QFETCH(QByteArrayList, quotes);
  QFETCH(QByteArrayList, problems);
  const PriceTable table = ReadPriceText(text);
  QCOMPARE(table.outcome, PriceTableOutcome::Read);
  QCOMPARE(table.format, format);
  QCOMPARE(table.headerLine, headerLine);
  QCOMPARE(Quotes(table), quotes);
  QCOMPARE(Problems(table), problems);
}

void PriceTableTest::noColumnsFound_data() {
  QTest::addColumn<std::string>("text");
  QTest::newRow("empty") << std::string();
  QTest::newRow("prose") << std::string("今天的价格\n明天再说\n");
  QTest::newRow("codes without prices") << std::string("600036\t招商银行\n000001\t平安银行\n");
  QTest::newRow("prices without codes") << std::string("招商银行\t40.50\n平安银行\t11.86\n");
  // A recognised header name is not enough: without a price column nothing is read.
  QTest::newRow("header of one column") << std::string("代码\n600036\n");
}

void PriceTableTest::noColumnsFound() {
  QFETCH(std::string, text);
  const PriceTable table = ReadPriceText(text);
  QCOMPARE(table.outcome, PriceTableOutcome::NoColumns);
  // Rows are not reported one by one when the columns are unknown, even where they hold valid
  // codes.
  QVERIFY(table.quotes.empty());
  QVERIFY(table.problems.empty());
}

// A spreadsheet is reported through the outcome, with its kind, and not by an exception as a
// missing file is.
void PriceTableTest::spreadsheetIsRefused() {
  const PriceTable table =
      ReadPriceFile(Local(QStringLiteral(QENTRO_FIXTURES "/statements/zip.xlsx")));
  QCOMPARE(table.outcome, PriceTableOutcome::Spreadsheet);
  QCOMPARE(table.spreadsheet, SpreadsheetKind::Zip);
}

void PriceTableTest::fileThatCannotBeRead() {
  const QString path = kFolder + "no such list.txt";
  try {
    ReadPriceFile(Local(path));
    // Reached only if nothing was thrown; without it the test would pass when the error is
    // missing.
    QFAIL("read");
  } catch (const FileOpenError& e) {
    QCOMPARE(QString::fromStdString(e.Path()), path);
    QCOMPARE(e.Code(), ENOENT);
  }
}

QTEST_APPLESS_MAIN(PriceTableTest)
#include "price_table.moc"
