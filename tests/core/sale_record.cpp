// The sale record line: field widths in code page 936 bytes, the signed profit form and its
// placement, and the plain form for break-even and loss.

#include "core/sale_record.h"

#include <QByteArray>
#include <QTest>
#include <cmath>

using qentro::ParseSaleRecordLine;
using qentro::SaleRecord;
using qentro::SaleRecordLine;

namespace {

// A line that was not parsed gives an empty list, while a parsed one gives an entry for each field
// even when the field is blank. The two outcomes therefore stay distinct in a QCOMPARE, which also
// prints the lists when they differ.
QByteArrayList Fields(const std::optional<qentro::SaleRecordFields>& fields) {
  QByteArrayList list;
  if (fields)
    for (const std::string& field : *fields) list << QByteArray::fromStdString(field);
  return list;
}

}  // namespace

class SaleRecordTest final : public QObject {
  Q_OBJECT

 private slots:
  void line_data();
  void line();
  void longNameShiftsTheRestOfTheLine();
  void parsesTheLinesRecordsWrite_data();
  void parsesTheLinesRecordsWrite();
  void linesNotInRecordForm_data();
  void linesNotInRecordForm();
};

// The expected lines are spelled out byte for byte, one literal per column, so a change of one
// blank shows. Chinese characters count two bytes each, which is how a name of four characters
// fills a column of eight.
void SaleRecordTest::line_data() {
  QTest::addColumn<QByteArray>("name");
  QTest::addColumn<float>("buyPrice");
  QTest::addColumn<float>("sellPrice");
  QTest::addColumn<int>("quantity");
  QTest::addColumn<float>("costBasis");
  QTest::addColumn<float>("proceeds");
  QTest::addColumn<QByteArray>("expected");

  // Fields: name %8s | buy %8.2f_ | sell %8.2f_ | shares %10d_ | profit 12_ | ratio 10 |
  // buy date %15s | sale date %15s. The dates are fixed below: 12 and 13 bytes.
  const QByteArray dates = "   2024年1月5日  2024年2月10日";

  // 10945 - 10030 = 915, and 915 / 10030 is 9.12 per cent. Profit and ratio come from the cost
  // basis and the proceeds, fees included, not from the two prices, which would give 10 per cent.
  QTest::newRow("profit carries plus signs, right-aligned")
      << QByteArray("浦发银行") << 10.0f << 11.0f << 1000 << 10030.0f << 10945.0f
      << QByteArray(
             "浦发银行"
             "   10.00 "
             "   11.00 "
             "      1000 "
             "     +915.00 "
             "    +9.12%") +
             dates;
  // Proceeds equal to the cost basis are not a profit, so neither figure has a plus.
  QTest::newRow("break-even has no sign")
      << QByteArray("浦发银行") << 10.0f << 10.0f << 1000 << 10030.0f << 10030.0f
      << QByteArray(
             "浦发银行"
             "   10.00 "
             "   10.00 "
             "      1000 "
             "        0.00 "
             "     0.00%") +
             dates;
  // The prices are equal, yet the fees on both sides make a loss: 9921 - 10079 = -158, and -158 /
  // 10079 is -1.57 per cent.
  QTest::newRow("loss shows its minus sign")
      << QByteArray("浦发银行") << 10.0f << 10.0f << 1000 << 10079.0f << 9921.0f
      << QByteArray(
             "浦发银行"
             "   10.00 "
             "   10.00 "
             "      1000 "
             "     -158.00 "
             "    -1.57%") +
             dates;
  // Two bytes of name take six blanks in front. The ratio is -51.50 / 263, or -19.58 per cent.
  QTest::newRow("short name is padded on the left")
      << QByteArray("ST") << 5.0f << 4.5f << 50 << 263.0f << 211.5f
      << QByteArray(
             "      ST"
             "    5.00 "
             "    4.50 "
             "        50 "
             "      -51.50 "
             "   -19.58%") +
             dates;
  // Half a cent shows as the next cent up, for the profit and the ratio alike.
  QTest::newRow("halfway values round up")
      << QByteArray("浦发银行") << 1.0f << 1.0f << 100 << 100.0f << 100.125f
      << QByteArray(
             "浦发银行"
             "    1.00 "
             "    1.00 "
             "       100 "
             "       +0.13 "
             "    +0.13%") +
             dates;
  // Strictly above decides the form, even when the profit shows as zero.
  QTest::newRow("tiny profit keeps the plus form") << QByteArray("浦发银行") << 1.0f << 1.0f << 1000
                                                   << 1000.0f << std::nextafter(1000.0f, 2000.0f)
                                                   << QByteArray(
                                                          "浦发银行"
                                                          "    1.00 "
                                                          "    1.00 "
                                                          "      1000 "
                                                          "       +0.00 "
                                                          "    +0.00%") +
                                                          dates;
  // The profit of 4,000,000,000.00 needs fourteen characters with its sign, two more than its
  // column. Nothing is cut off; what follows moves right by two, and the blank after the figure
  // stays. The price 99999.99 just fills its eight.
  QTest::newRow("figures wider than their column push the line")
      << QByteArray("浦发银行") << 99999.99f << 5.0f << 999999900 << 1.0e9f << 5.0e9f
      << QByteArray(
             "浦发银行"
             "99999.99 "
             "    5.00 "
             " 999999900 "
             "+4000000000.00 "
             "  +400.00%") +
             dates;
  // Dividing by a cost basis of zero has no result, so the ratio is written as zero. The proceeds
  // are still above the basis, which is why even this zero carries a plus.
  QTest::newRow("zero cost basis gives a zero ratio")
      << QByteArray("浦发银行") << 0.0f << 1.0f << 100 << 0.0f << 100.0f
      << QByteArray(
             "浦发银行"
             "    0.00 "
             "    1.00 "
             "       100 "
             "     +100.00 "
             "    +0.00%") +
             dates;
}

void SaleRecordTest::line() {
  QFETCH(QByteArray, name);
  QFETCH(float, buyPrice);
  QFETCH(float, sellPrice);
  QFETCH(int, quantity);
  QFETCH(float, costBasis);
  QFETCH(float, proceeds);
  QFETCH(QByteArray, expected);

  // The values are given by position. Buy and sell price, like cost basis and proceeds, have the
  // same type, so swapping a pair would still compile and only the expected text would tell.
  const SaleRecord record{name.toStdString(), buyPrice, sellPrice,      quantity,
                          costBasis,          proceeds, "2024年1月5日", "2024年2月10日"};
  QCOMPARE(QByteArray::fromStdString(SaleRecordLine(record)), expected);
}

// Checks that a name too long for its column is kept whole and moves the later columns without
// altering them.
void SaleRecordTest::longNameShiftsTheRestOfTheLine() {
  // Not const, because only the name is changed between the two lines; any other difference
  // between them would then come from the writer.
  SaleRecord record{"浦发银行", 10.0f,    11.0f,          1000,
                    10030.0f,   10945.0f, "2024年1月5日", "2024年2月10日"};
  const QByteArray eight = QByteArray::fromStdString(SaleRecordLine(record));
  record.name = "中国石油化工";
  const QByteArray twelve = QByteArray::fromStdString(SaleRecordLine(record));

  // The columns with their trailing blanks add up to 90 bytes, the length of a line in which
  // nothing overflows.
  QCOMPARE(eight.size(), 8 + 9 + 9 + 11 + 13 + 10 + 15 + 15);
  // Six characters are twelve bytes, four beyond the column of eight.
  QCOMPARE(twelve.size(), eight.size() + 4);
  // Past the name, both lines have to agree byte for byte, which shows that the overflow is not
  // taken back from the padding of a later column.
  QCOMPARE(twelve.mid(12), eight.mid(8));
  QCOMPARE(twelve.left(12), QByteArray("中国石油化工"));
}

// What the record writer puts on a line comes back field by field, unpadded, however the values
// fill or overflow their columns.
void SaleRecordTest::parsesTheLinesRecordsWrite_data() {
  QTest::addColumn<QByteArray>("name");
  QTest::addColumn<float>("buyPrice");
  QTest::addColumn<float>("sellPrice");
  QTest::addColumn<int>("quantity");
  QTest::addColumn<float>("costBasis");
  QTest::addColumn<float>("proceeds");
  QTest::addColumn<QByteArray>("buyDate");
  QTest::addColumn<QByteArray>("saleDate");
  // The eight fields in line order, without padding but with the signs and the per cent sign,
  // since the parser returns text and not numbers.
  QTest::addColumn<QByteArrayList>("expected");

  const QByteArray d1 = "2024年1月5日";
  const QByteArray d2 = "2024年12月10日";
  QTest::newRow("profit, four-character name fills its column")
      << QByteArray("浦发银行") << 10.0f << 11.0f << 1000 << 10030.0f << 10945.0f << d1 << d2
      << QByteArrayList{"浦发银行", "10.00", "11.00", "1000", "+915.00", "+9.12%", d1, d2};
  QTest::newRow("break-even, no signs")
      << QByteArray("浦发银行") << 10.0f << 10.0f << 1000 << 10030.0f << 10030.0f << d1 << d2
      << QByteArrayList{"浦发银行", "10.00", "10.00", "1000", "0.00", "0.00%", d1, d2};
  // The name's six blanks of padding are dropped, and the minus signs stay part of the fields.
  QTest::newRow("loss") << QByteArray("ST") << 5.0f << 4.5f << 50 << 263.0f << 211.5f << d1 << d2
                        << QByteArrayList{"ST", "5.00", "4.50", "50", "-51.50", "-19.58%", d1, d2};
  // Only the padding in front goes; blanks inside the name belong to it, so the line cannot simply
  // be split at blanks.
  QTest::newRow("name with blanks")
      << QByteArray("A B C") << 5.0f << 4.5f << 50 << 263.0f << 211.5f << d1 << d2
      << QByteArrayList{"A B C", "5.00", "4.50", "50", "-51.50", "-19.58%", d1, d2};
  // The name takes seven bytes and ends in a number of its own. Reading 50 as the first figure
  // would shift every field after it.
  QTest::newRow("name with blanks ending in digits")
      << QByteArray("上证 50") << 10.0f << 11.0f << 1000 << 10030.0f << 10945.0f << d1 << d2
      << QByteArrayList{"上证 50", "10.00", "11.00", "1000", "+915.00", "+9.12%", d1, d2};
  QTest::newRow("name with a comma, quotes and a per cent sign")
      << QByteArray("\"A\",5%") << 10.0f << 11.0f << 1000 << 10030.0f << 10945.0f << d1 << d2
      << QByteArrayList{"\"A\",5%", "10.00", "11.00", "1000", "+915.00", "+9.12%", d1, d2};
  // A search from the left for the first price or the first per cent sign would stop inside this
  // name; the figures have to be matched as a whole sequence.
  QTest::newRow("name that looks like a record's figures")
      << QByteArray("1.00 2%") << 10.0f << 11.0f << 1000 << 10030.0f << 10945.0f << d1 << d2
      << QByteArrayList{"1.00 2%", "10.00", "11.00", "1000", "+915.00", "+9.12%", d1, d2};
  // Twelve bytes of name mean that the price does not start at byte 8, so fixed offsets alone
  // cannot take the line apart.
  QTest::newRow("six-character name wider than its column")
      << QByteArray("中国石油化工") << 10.0f << 11.0f << 1000 << 10030.0f << 10945.0f << d1 << d2
      << QByteArrayList{"中国石油化工", "10.00", "11.00", "1000", "+915.00", "+9.12%", d1, d2};
  // The name takes fourteen bytes and the price fills all eight of its column, so they touch. The
  // last character of the name is no digit, which still shows where the price begins.
  QTest::newRow("long name with blanks against a wide price")
      << QByteArray("中国 石油 化工") << 12345.67f << 11.0f << 1000 << 10030.0f << 10945.0f << d1
      << d2
      << QByteArrayList{"中国 石油 化工", "12345.67", "11.00", "1000", "+915.00", "+9.12%", d1, d2};
  // No blank between the name and the price: the name keeps its whole column.
  QTest::newRow("name ending in digits against a wide price")
      << QByteArray("ABC12") << 12345.67f << 11.0f << 1000 << 10030.0f << 10945.0f << d1 << d2
      << QByteArrayList{"ABC12", "12345.67", "11.00", "1000", "+915.00", "+9.12%", d1, d2};
  QTest::newRow("every figure wider than its column")
      << QByteArray("浦发银行") << 99999.99f << 123456.0f << 999999900 << 1.0e9f << 5.0e9f << d1
      << d2 << QByteArrayList{"浦发银行",       "99999.99", "123456.00", "999999900",
                              "+4000000000.00", "+400.00%", d1,          d2};
  // The loss of 9,000,000,000.00 takes fourteen characters with its sign in a column of twelve,
  // and the minus has to survive in both figures.
  QTest::newRow("loss wider than its column")
      << QByteArray("浦发银行") << 10.0f << 1.0f << 999999900 << 1.0e10f << 1.0e9f << d1 << d2
      << QByteArrayList{"浦发银行",       "10.00",   "1.00", "999999900",
                        "-9000000000.00", "-90.00%", d1,     d2};
  const QByteArray wideDate = "2024年12月10日星期二";  // 20 bytes in a column of 15
  // The sale date, fourteen bytes and a blank, still fills its own column of 15, so the rest of
  // the tail can be given to the buy date.
  QTest::newRow("buy date wider than its column")
      << QByteArray("浦发银行") << 10.0f << 11.0f << 1000 << 10030.0f << 10945.0f << wideDate << d2
      << QByteArrayList{"浦发银行", "10.00", "11.00", "1000", "+915.00", "+9.12%", wideDate, d2};
  // Here the buy date keeps its 15 bytes, three of them padding, and what remains is the sale
  // date.
  QTest::newRow("sale date wider than its column")
      << QByteArray("浦发银行") << 10.0f << 11.0f << 1000 << 10030.0f << 10945.0f << d1 << wideDate
      << QByteArrayList{"浦发银行", "10.00", "11.00", "1000", "+915.00", "+9.12%", d1, wideDate};
  // Fourteen bytes and a letter make 15, so no blank separates the two dates and only the column
  // width divides them.
  QTest::newRow("dates exactly as wide as their columns")
      << QByteArray("浦发银行") << 10.0f << 11.0f << 1000 << 10030.0f << 10945.0f
      << QByteArray("2024年12月10日A") << QByteArray("2024年12月10日B")
      << QByteArrayList{"浦发银行", "10.00",  "11.00",           "1000",
                        "+915.00",  "+9.12%", "2024年12月10日A", "2024年12月10日B"};
  // A date is free text to the parser: one with blanks and a comma comes back unchanged.
  QTest::newRow("date with blanks") << QByteArray("浦发银行") << 10.0f << 11.0f << 1000 << 10030.0f
                                    << 10945.0f << QByteArray("Jan 5, 2024") << d2
                                    << QByteArrayList{"浦发银行", "10.00",  "11.00",       "1000",
                                                      "+915.00",  "+9.12%", "Jan 5, 2024", d2};
  // Blank columns are still columns. They come back as empty fields, and the list keeps its eight
  // entries.
  QTest::newRow("empty name and dates")
      << QByteArray() << 10.0f << 11.0f << 1000 << 10030.0f << 10945.0f << QByteArray()
      << QByteArray() << QByteArrayList{"", "10.00", "11.00", "1000", "+915.00", "+9.12%", "", ""};
}

void SaleRecordTest::parsesTheLinesRecordsWrite() {
  QFETCH(QByteArray, name);
  QFETCH(float, buyPrice);
  QFETCH(float, sellPrice);
  QFETCH(int, quantity);
  QFETCH(float, costBasis);
  QFETCH(float, proceeds);
  QFETCH(QByteArray, buyDate);
  QFETCH(QByteArray, saleDate);
  QFETCH(QByteArrayList, expected);
  const SaleRecord record{name.toStdString(),
                          buyPrice,
                          sellPrice,
                          quantity,
                          costBasis,
                          proceeds,
                          buyDate.toStdString(),
                          saleDate.toStdString()};
  // The line is made by the writer and not typed in, so the test ties the two functions together:
  // a change of layout in one alone fails here.
  const std::string line = SaleRecordLine(record);
  QCOMPARE(Fields(ParseSaleRecordLine(line)), expected);
}

// A line that is not what the record writer makes is not taken apart, however close it comes.
void SaleRecordTest::linesNotInRecordForm_data() {
  QTest::addColumn<QByteArray>("line");
  // The pattern for the rows below, most of which change one thing in it.
  const QByteArray good =
      "浦发银行   10.00    11.00       1000      +915.00     +9.12%   2024年1月5日 2024年12月10日";
  // If the pattern itself were not accepted, each refusal below would pass for the wrong reason.
  // The check stands in the data function so that it runs before the rows are used.
  QVERIFY(ParseSaleRecordLine(good.toStdString()).has_value());
  QTest::newRow("empty") << QByteArray();
  QTest::newRow("a note") << QByteArray("以下为2023年的记录");
  // Longer than the 90 bytes of an ordinary record, so length alone must not be enough.
  QTest::newRow("blanks only") << QByteArray(120, ' ');
  // The per cent sign is what tells the ratio from the profit; without it the line has two plain
  // amounts.
  QTest::newRow("no ratio") << QByteArray(
      "浦发银行   10.00    11.00       1000      +915.00      +9.12   2024年1月5日"
      " 2024年12月10日");
  // What follows the ratio is a single column of 15 bytes, where a record has two.
  QTest::newRow("sale date missing")
      << QByteArray("浦发银行   10.00    11.00       1000      +915.00     +9.12%   2024年1月5日");
  // Four bytes of name without the padding that would bring it to eight. The writer pads, so it
  // cannot have made this line.
  QTest::newRow("name shorter than its column") << QByteArray(
      "浦发   10.00    11.00       1000      +915.00     +9.12%   2024年1月5日"
      " 2024年12月10日");
  // A figure that fits is padded to its exact width, so one extra blank already rules the line
  // out.
  QTest::newRow("one blank too many between two figures") << QByteArray(
      "浦发银行   10.00     11.00       1000      +915.00     +9.12%   2024年1月5日"
      " 2024年12月10日");
  // The writer puts a blank after a price even when the price overflows, so two prices never
  // touch.
  QTest::newRow("no blank between the prices") << QByteArray(
      "浦发银行   10.0012345.67       1000      +915.00     +9.12%   2024年1月5日"
      " 2024年12月10日");
  // Padded to the right width, so it is the number of decimals that refuses it.
  QTest::newRow("a price with one decimal") << QByteArray(
      "浦发银行    10.0    11.00       1000      +915.00     +9.12%   2024年1月5日"
      " 2024年12月10日");
  // The column width is right here too; a count of shares is digits only.
  QTest::newRow("shares with a point") << QByteArray(
      "浦发银行   10.00    11.00     1000.0      +915.00     +9.12%   2024年1月5日"
      " 2024年12月10日");
  // The writer uses the signed form for both figures or for neither, so a plus on one alone is not
  // its work.
  QTest::newRow("plus on the profit only") << QByteArray(
      "浦发银行   10.00    11.00       1000      +915.00      9.12%   2024年1月5日"
      " 2024年12月10日");
  QTest::newRow("plus on the ratio only") << QByteArray(
      "浦发银行   10.00    11.00       1000       915.00     +9.12%   2024年1月5日"
      " 2024年12月10日");
  // The characters after the 1 are capital letters O, not zeros.
  QTest::newRow("letters in the shares") << QByteArray(
      "浦发银行   10.00    11.00       1OOO      +915.00     +9.12%   2024年1月5日"
      " 2024年12月10日");
  // Neither date shows where it ends.
  QTest::newRow("both dates wider than their columns") << QByteArray(
      "浦发银行   10.00    11.00       1000      +915.00     +9.12%"
      "2024年12月10日星期二2024年12月10日星期三");
}

void SaleRecordTest::linesNotInRecordForm() {
  QFETCH(QByteArray, line);
  // The empty list stands for no result at all; a record with blank fields would give eight empty
  // or filled entries instead.
  QCOMPARE(Fields(ParseSaleRecordLine(line.toStdString())), QByteArrayList());
}

QTEST_APPLESS_MAIN(SaleRecordTest)
#include "sale_record.moc"
