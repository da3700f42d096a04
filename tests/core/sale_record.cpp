// The sale record line: field widths in code page 936 bytes, the signed profit form and its
// placement, and the plain form for break-even and loss.

#include "core/sale_record.h"

#include <QByteArray>
#include <QTest>
#include <cmath>

using qentro::SaleRecord;
using qentro::SaleRecordLine;

class SaleRecordTest final : public QObject {
  Q_OBJECT

 private slots:
  void line_data();
  void line();
  void longNameShiftsTheRestOfTheLine();
};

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

  const SaleRecord record{name.toStdString(), buyPrice, sellPrice,      quantity,
                          costBasis,          proceeds, "2024年1月5日", "2024年2月10日"};
  QCOMPARE(QByteArray::fromStdString(SaleRecordLine(record)), expected);
}

void SaleRecordTest::longNameShiftsTheRestOfTheLine() {
  SaleRecord record{"浦发银行", 10.0f,    11.0f,          1000,
                    10030.0f,   10945.0f, "2024年1月5日", "2024年2月10日"};
  const QByteArray eight = QByteArray::fromStdString(SaleRecordLine(record));
  record.name = "中国石油化工";
  const QByteArray twelve = QByteArray::fromStdString(SaleRecordLine(record));

  QCOMPARE(eight.size(), 8 + 9 + 9 + 11 + 13 + 10 + 15 + 15);
  QCOMPARE(twelve.size(), eight.size() + 4);
  QCOMPARE(twelve.mid(12), eight.mid(8));
  QCOMPARE(twelve.left(12), QByteArray("中国石油化工"));
}

QTEST_APPLESS_MAIN(SaleRecordTest)
#include "sale_record.moc"
