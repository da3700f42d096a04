// Tables for spreadsheets: CSV quoting, cells a spreadsheet would run as formulas, the report's
// table and the sale log's, line by line; and the strict reading of CSV.

#include "core/csv.h"

#include <QtTest>

#include "core/sale_record.h"

using namespace qentro;

namespace {

// Checks the way from report fields and sale log lines to CSV text, and the strict reader that
// takes such text apart again. The table builders put a single quote before text that a
// spreadsheet would run, and CsvText then quotes cells only for the sake of the CSV form, so the
// two steps are tested apart and in sequence. Comparisons are made on raw bytes, since cells may
// hold a NUL or code page 936 text. The reader's tests also follow its line numbers, its faults
// and a missing last line end.
QByteArray Bytes(const std::string& text) { return QByteArray::fromStdString(text); }

// Turns a table into nested Qt lists so that QCOMPARE can set it against literals; rows of
// different lengths stay different.
QList<QByteArrayList> Cells(const std::vector<CsvRow>& table) {
  QList<QByteArrayList> cells;
  for (const CsvRow& row : table) {
    QByteArrayList list;
    for (const std::string& cell : row) list << Bytes(cell);
    cells << list;
  }
  return cells;
}

const QByteArrayList kLogHeader = {"股票名称", "买入价格", "卖出价格", "卖出数量",
                                   "盈亏",     "盈亏比",   "买入日期", "卖出日期"};

// Makes a log line with fixed figures in which only the name varies. The two amounts, 10,030 and
// 10,945, do not appear in the table, which shows the profit and its ratio instead.
std::string Record(const char* name) {
  return SaleRecordLine(
      {name, 10.0f, 11.0f, 1000, 10030.0f, 10945.0f, "2024年1月5日", "2024年2月10日"});
}

}  // namespace

class CsvTest final : public QObject {
  Q_OBJECT

 private slots:
  void quoting_data();
  void quoting();
  void spreadsheetText_data();
  void spreadsheetText();
  void reportTable();
  void saleLogTable_data();
  void saleLogTable();
  void readsWhatItWrites();
  void reader_data();
  void reader();
};

// A cell is put in quotes only when it holds a comma, a double quote, a carriage return or a line
// feed. Everything else, empty cells and blanks included, is written as it stands.
void CsvTest::quoting_data() {
  QTest::addColumn<QByteArrayList>("cells");
  QTest::addColumn<QByteArray>("expected");
  QTest::newRow("plain cells") << QByteArrayList{"浦发银行", "10.00", "-1.57%"}
                               << QByteArray("浦发银行,10.00,-1.57%\r\n");
  QTest::newRow("empty cells keep their places")
      << QByteArrayList{"", "x", ""} << QByteArray(",x,\r\n");
  QTest::newRow("comma") << QByteArrayList{"A,B", "1"} << QByteArray("\"A,B\",1\r\n");
  // The two inner quotes become four and one more pair encloses the cell.
  QTest::newRow("quotes are doubled")
      << QByteArrayList{"say \"hi\""} << QByteArray("\"say \"\"hi\"\"\"\r\n");
  QTest::newRow("line feed") << QByteArrayList{"a\nb"} << QByteArray("\"a\nb\"\r\n");
  QTest::newRow("carriage return") << QByteArrayList{"a\rb"} << QByteArray("\"a\rb\"\r\n");
  QTest::newRow("blanks and a single quote need no quotes")
      << QByteArrayList{" a b ", "'=1"} << QByteArray(" a b ,'=1\r\n");
}

void CsvTest::quoting() {
  QFETCH(QByteArrayList, cells);
  QFETCH(QByteArray, expected);
  CsvRow row;
  for (const QByteArray& cell : cells) row.push_back(cell.toStdString());
  // The row is written twice to show that each record ends with its own CR LF and that nothing
  // carries over from one to the next.
  QCOMPARE(Bytes(CsvText({row, row})), expected + expected);
}

// Only the first character decides. One that can start a formula gets a single quote in front, and
// the rest of the text is left as it is.
void CsvTest::spreadsheetText_data() {
  QTest::addColumn<QByteArray>("text");
  QTest::addColumn<QByteArray>("expected");
  QTest::newRow("equals") << QByteArray("=HYPERLINK(\"x\")") << QByteArray("'=HYPERLINK(\"x\")");
  QTest::newRow("plus") << QByteArray("+1+2") << QByteArray("'+1+2");
  // Text that looks like a negative number is changed too, so the function must not be used on
  // figures that should stay numbers.
  QTest::newRow("minus, even before digits") << QByteArray("-12.50") << QByteArray("'-12.50");
  QTest::newRow("at") << QByteArray("@SUM(A1)") << QByteArray("'@SUM(A1)");
  QTest::newRow("tab") << QByteArray("\t=1") << QByteArray("'\t=1");
  QTest::newRow("carriage return") << QByteArray("\r=1") << QByteArray("'\r=1");
  QTest::newRow("line feed") << QByteArray("\n=1") << QByteArray("'\n=1");
  // The length is given because QByteArray would otherwise stop at the NUL and hold nothing.
  QTest::newRow("NUL") << QByteArray("\0=1", 3) << QByteArray("'\0=1", 4);
  // Code page 936, as the model holds them: ＝ is A3 BD.
  QTest::newRow("full-width equals")
      << QByteArray("＝HYPERLINK(\"x\")") << QByteArray("'＝HYPERLINK(\"x\")");
  // The literal is split before the 1 because a hexadecimal escape takes in every hex digit that
  // follows, and \xBD1 would be read as one number.
  QTest::newRow("full-width equals, bytes") << QByteArray(
                                                   "\xA3\xBD"
                                                   "1")
                                            << QByteArray(
                                                   "'\xA3\xBD"
                                                   "1");
  QTest::newRow("full-width plus") << QByteArray("＋1") << QByteArray("'＋1");
  QTest::newRow("full-width minus") << QByteArray("－1") << QByteArray("'－1");
  QTest::newRow("full-width at") << QByteArray("＠SUM(A1)") << QByteArray("'＠SUM(A1)");
  QTest::newRow("full-width sign inside") << QByteArray("A＝1") << QByteArray("A＝1");
  // A3 is also the lead byte of the full-width letters and digits: only the signs count.
  QTest::newRow("full-width digit") << QByteArray("１") << QByteArray("１");
  QTest::newRow("Chinese name") << QByteArray("浦发银行") << QByteArray("浦发银行");
  QTest::newRow("sign inside") << QByteArray("A=1") << QByteArray("A=1");
  QTest::newRow("empty") << QByteArray() << QByteArray();
}

void CsvTest::spreadsheetText() {
  QFETCH(QByteArray, text);
  QFETCH(QByteArray, expected);
  QCOMPARE(Bytes(SpreadsheetText(text.toStdString())), expected);
}

// The name and the date are text and are made safe; the figures stay numbers, signs and all.
void CsvTest::reportTable() {
  ReportFields loss{"=1+2", "10.00", "1000",      "10079.00", "-14.00",
                    "0.00", "10.17", "-10093.00", "-100.14%", "2026年12月15日"};
  // The comma and the quotes in the name stay untouched in the table; they matter only once
  // CsvText writes the row. The date begins with @ to show that this column is guarded as well.
  ReportFields profit{"A,\"B\"", "10.00", "1000",    "10079.00", "10913.50",
                      "11.00",   "10.17", "+834.50", "+8.28%",   "@2026"};
  const std::vector<CsvRow> table = ReportTable({loss, profit});
  // The extra parentheses keep the commas inside the braces from being taken as separate macro
  // arguments.
  QCOMPARE(Cells(table), (QList<QByteArrayList>{
                             {"股票名称", "买入价格", "买入数量", "买入金额", "市值", "当前价",
                              "不亏价", "盈亏", "盈亏比", "买入日期"},
                             {"'=1+2", "10.00", "1000", "10079.00", "-14.00", "0.00", "10.17",
                              "-10093.00", "-100.14%", "2026年12月15日"},
                             {"A,\"B\"", "10.00", "1000", "10079.00", "10913.50", "11.00", "10.17",
                              "+834.50", "+8.28%", "'@2026"},
                         }));
  // The same table as text: the single quote is by now part of the cell, and the double quotes
  // around the second name are added last.
  QCOMPARE(
      Bytes(CsvText(table)),
      QByteArray("股票名称,买入价格,买入数量,买入金额,市值,当前价,不亏价,盈亏,盈亏比,买入日期\r\n"
                 "'=1+2,10.00,1000,10079.00,-14.00,0.00,10.17,-10093.00,-100.14%,"
                 "2026年12月15日\r\n"
                 "\"A,\"\"B\"\"\",10.00,1000,10079.00,10913.50,11.00,10.17,+834.50,+8.28%,"
                 "'@2026\r\n"));
}

void CsvTest::saleLogTable_data() {
  QTest::addColumn<QByteArray>("log");
  QTest::addColumn<QList<QByteArrayList>>("expected");
  // 10,945 - 10,030 = 915.00, and 915 / 10,030 = 9.12%.
  const QByteArrayList record = {"浦发银行", "10.00",  "11.00",        "1000",
                                 "+915.00",  "+9.12%", "2024年1月5日", "2024年2月10日"};
  const QByteArray line = Bytes(Record("浦发银行"));

  QTest::newRow("empty log: the column names only")
      << QByteArray() << QList<QByteArrayList>{kLogHeader};
  QTest::newRow("one record") << line + "\r\n" << QList<QByteArrayList>{kLogHeader, record};
  QTest::newRow("last line without its line end")
      << line + "\r\n" + line << QList<QByteArrayList>{kLogHeader, record, record};
  // CR LF, a lone LF and a lone CR all end a line, and the empty lines in between give no rows.
  QTest::newRow("empty lines and lone CR or LF line ends")
      << "\r\n" + line + "\n\n" + line + "\r" << QList<QByteArrayList>{kLogHeader, record, record};
  // The row is filled up with empty cells to the eight columns, so the rows after it keep their
  // places.
  QTest::newRow("a line not in record form goes whole into the first cell")
      << "以下为2023年, 共 1 笔\r\n" + line + "\r\n"
      << QList<QByteArrayList>{
             kLogHeader, {"以下为2023年, 共 1 笔", "", "", "", "", "", "", ""}, record};
  QTest::newRow("a whole line that a spreadsheet would run")
      << QByteArray("-1+2 not a record\r\n")
      << QList<QByteArrayList>{kLogHeader, {"'-1+2 not a record", "", "", "", "", "", "", ""}};
  QByteArrayList formula = record;
  formula[0] = "'=A1";
  QTest::newRow("a name that a spreadsheet would run")
      << Bytes(Record("=A1")) + "\r\n"
      << QList<QByteArrayList>{kLogHeader, formula};
  // The name comes back with single, undoubled quotes, because the table holds plain cells and the
  // doubling belongs to the CSV text.
  QByteArrayList spaced = record;
  spaced[0] = "A, \"B\"";
  QTest::newRow("a name with blanks, a comma and quotes")
      << Bytes(Record("A, \"B\"")) + "\r\n"
      << QList<QByteArrayList>{kLogHeader, spaced};
}

void CsvTest::saleLogTable() {
  QFETCH(QByteArray, log);
  QFETCH(QList<QByteArrayList>, expected);
  QCOMPARE(Cells(SaleLogTable(log.toStdString())), expected);
}

// Whatever cells CsvText writes, the reader gives back, on the lines where their records begin.
void CsvTest::readsWhatItWrites() {
  // Covers each reason for quoting, all three kinds of line break inside a cell, and a row of one
  // empty cell, which is written as an empty line and must come back as one cell.
  const std::vector<CsvRow> table = {
      {"plain", "", "浦发银行"},
      {"a,b", "say \"hi\"", "two\r\nlines", "cr\ronly", "lf\n"},
      {""},
      {"\"", ",", "\"\""},
      {"last"},
  };
  const std::string text = CsvText(table);
  CsvReader reader(text);
  std::vector<std::string> cells;
  QList<int> lines;
  std::vector<CsvRow> read;
  while (reader.Next(cells) == CsvReader::Step::Record) {
    QVERIFY(reader.Ended());
    lines << reader.Line();
    read.push_back(cells);
  }
  QCOMPARE(Cells(read), Cells(table));
  QCOMPARE(lines, (QList<int>{1, 2, 6, 7, 8}));
  // The loop also stops at a fault, so this call tells a proper end from one, and shows that End
  // is still returned when asked again.
  QCOMPARE(reader.Next(cells), CsvReader::Step::End);
}

void CsvTest::reader_data() {
  QTest::addColumn<QByteArray>("text");
  // The records read, then "!" and the line of the fault, or "$" when the last record had no line
  // end.
  QTest::addColumn<QList<QByteArrayList>>("expected");
  QTest::newRow("LF alone ends a record")
      << QByteArray("a,b\nc\n") << QList<QByteArrayList>{{"a", "b"}, {"c"}};
  QTest::newRow("an empty line is one empty cell")
      << QByteArray("\r\n\n") << QList<QByteArrayList>{{""}, {""}};
  QTest::newRow("no line end after the last record")
      << QByteArray("a\r\nb") << QList<QByteArrayList>{{"a"}, {"b"}, {"$"}};
  QTest::newRow("a quoted cell ends the text")
      << QByteArray("\"a\"") << QList<QByteArrayList>{{"a"}, {"$"}};
  QTest::newRow("blanks stay") << QByteArray(" a , b\r\n") << QList<QByteArrayList>{{" a ", " b"}};
  // Only a quote in the first place of a cell opens a quoted cell. The blank makes this one plain,
  // and the whole record is withheld, its good first cell included.
  QTest::newRow("a quote after a blank is inside a plain cell")
      << QByteArray("a, \"b\"\r\n") << QList<QByteArrayList>{{"!", "1"}};
  QTest::newRow("a quote inside a plain cell")
      << QByteArray("ok\r\na\"b\r\n") << QList<QByteArrayList>{{"ok"}, {"!", "2"}};
  QTest::newRow("text after a closing quote")
      << QByteArray("\"a\"b\r\n") << QList<QByteArrayList>{{"!", "1"}};
  QTest::newRow("a quote that nothing closes, on the line its record begins")
      << QByteArray("a\r\n\"b\r\nc\r\n") << QList<QByteArrayList>{{"a"}, {"!", "2"}};
  // The last two quotes stand for one quote inside the cell, so the cell is still open when the
  // text runs out.
  QTest::newRow("a last quote that is one of a doubled pair")
      << QByteArray("\"a\"\"") << QList<QByteArrayList>{{"!", "1"}};
  QTest::newRow("a carriage return alone outside quotes")
      << QByteArray("a\rb\r\n") << QList<QByteArrayList>{{"!", "1"}};
  QTest::newRow("lines inside quotes count") << QByteArray("\"1\n2\r3\r\n4\"\r\nx,\"\"\r\n")
                                             << QList<QByteArrayList>{{"1\n2\r3\r\n4"}, {"x", ""}};
  QTest::newRow("after a fault, nothing more")
      << QByteArray("\"\r\nno\r\n") << QList<QByteArrayList>{{"!", "1"}};
}

void CsvTest::reader() {
  QFETCH(QByteArray, text);
  QFETCH(QList<QByteArrayList>, expected);
  const std::string bytes = text.toStdString();
  CsvReader reader(bytes);
  // Starts with foreign cells, so a reader that appended to them instead of replacing them would
  // fail the first row.
  std::vector<std::string> cells = {"left", "from", "before"};
  QList<QByteArrayList> read;
  for (;;) {
    const CsvReader::Step step = reader.Next(cells);
    if (step == CsvReader::Step::End) break;
    if (step == CsvReader::Step::Fault) {
      read << QByteArrayList{"!", QByteArray::number(reader.Line())};
      // A fault is final: a further call reports it again and does not pick up at the next line.
      QCOMPARE(reader.Next(cells), CsvReader::Step::Fault);
      break;
    }
    QByteArrayList record;
    for (const std::string& cell : cells) record << Bytes(cell);
    read << record;
    // Ended is asked after the record is stored, so the mark stands behind the record that lacked
    // its line end.
    if (!reader.Ended()) read << QByteArrayList{"$"};
  }
  QCOMPARE(read, expected);
}

QTEST_APPLESS_MAIN(CsvTest)
#include "csv.moc"
